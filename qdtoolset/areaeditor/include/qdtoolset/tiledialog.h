// TdlgTileProperties: the light colours and animation loops of one or more placed tiles. Main
// lights are rows 0-31 of "lightcolor" (the palette's wide layout); source lights are indices
// 0-15 of its narrow layout, whose left-half cell 8 * (i div 4) + (i mod 4) shows row 2i. Only what
// a tile model has is offered: its nodes "<model>ml1", "ml2", "sl1", "sl2" and its animations
// "AnimLoop01" to "AnimLoop03"; the first tile of the list that has one supplies its value.
#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class TAreaTile;

class TdlgTileProperties : public QDialog {
public:
    TdlgTileProperties(QWidget* a_pOwner, std::vector<TAreaTile*>* a_pTiles);

    // The dialog run modally through the prompter in force; QDialog::Accepted after OK.
    int ShowModal();

    void ResetControls();
    void ReadTile(const TAreaTile& a_tile);
    // A click on one of the four swatches: the palette, and the chosen colour on OK.
    void PickLight(QFrame* a_pSwatch);
    void bDefaultsClick();
    void bOKClick();

    // The source-light index of a left-half cell and back.
    static int SourceIndexToCell(int a_nIndex) { return 8 * (a_nIndex / 4) + a_nIndex % 4; }
    static int CellToSourceIndex(int a_nCell) { return 2 * (a_nCell / 4) + a_nCell % 4; }

    QLabel* lMainLight1 = nullptr;
    QLabel* lMainLight2 = nullptr;
    QLabel* lSourceLight1 = nullptr;
    QLabel* lSourceLight2 = nullptr;
    QFrame* pMainLight1 = nullptr;
    QFrame* pMainLight2 = nullptr;
    QFrame* pSourceLight1 = nullptr;
    QFrame* pSourceLight2 = nullptr;
    QCheckBox* xbAnimLoop1 = nullptr;
    QCheckBox* xbAnimLoop2 = nullptr;
    QCheckBox* xbAnimLoop3 = nullptr;
    QPushButton* bDefaults = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

    // The chosen values: main lights as cells 0-31, source lights as indices 0-15.
    int32_t MainLight1 = 0;
    int32_t MainLight2 = 0;
    int32_t SourceLight1 = 0;
    int32_t SourceLight2 = 0;

protected:
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override;
    void showEvent(QShowEvent* a_pEvent) override;

private:
    void PaintSwatch(QFrame* a_pSwatch, bool a_bKnown, uint32_t a_nColor);
    int32_t* ValueOf(QFrame* a_pSwatch);

    std::vector<TAreaTile*>* m_pTiles;
};
