// TdlgLoadScreen: the picker of the loading screen shown when the game loads an area or follows a
// transition. It lists the rows of "loadscreens" as 128-pixel-wide thumbnails (the picture's
// "BMPResRef" + "s"), optionally only those of one tileset (compared ignoring case), previews the
// chosen picture, and offers the random screen, which is number 0.
//
// Callers: the area properties (SetTileSetFilter, SetSelection, then GetSelection without the
// transition flag) and the door and trigger sheets (SetTransitionMode first, and GetSelection with
// the transition flag, under which 0 is named by 63795).
#pragma once

#include <QDialog>
#include <QImage>
#include <QStringList>

#include <cstdint>
#include <memory>

#include "tavbase/tavstring.h"

class C2DA;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

// The name of a loading screen: with the transition flag and row 0 the text of 63795, otherwise
// the row's "StrRef" text, or its "Label".
CTavString GetLoadScreenName(int32_t a_nRow, bool a_bTransition);

class TdlgLoadScreen : public QDialog {
public:
    static constexpr int kThumbnailWidth = 128;

    explicit TdlgLoadScreen(QWidget* a_pOwner);
    ~TdlgLoadScreen() override;

    void SetTransitionMode(bool a_bTransition);
    void SetTileSetFilter(const CTavString& a_sTileSet);
    void SetSelection(int32_t a_nRow);
    int32_t GetSelection(CTavString* r_pName, bool a_bTransition) const;
    // Shows the picker modally (FormShow first); 1 for OK.
    int ShowModal();

    // Handlers.
    void FormShow();
    void xbFilterTileSetClick();
    void cbTileSetChange();
    void lvLoadScreensSelectItem();
    void lvLoadScreensDblClick();
    void xbRandomClick();

    void FillTileSets();
    void LoadTable();
    void FillList();
    void ShowPreview();
    void EnableBrowsing(bool a_bEnabled);
    const QImage& PreviewImage() const { return m_preview; }
    int32_t CurrentRow() const { return m_nCurrentRow; }

    QLabel* imgLoadScreen = nullptr;
    QListWidget* lvLoadScreens = nullptr;
    QGroupBox* gbFilters = nullptr;
    QCheckBox* xbFilterTileSet = nullptr;
    QComboBox* cbTileSet = nullptr;
    QCheckBox* xbRandom = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

private:
    std::unique_ptr<C2DA> m_pTable;
    int32_t m_nCurrentRow = 0;
    QStringList m_tileSetResRefs;
    bool m_bFirstShow = true;
    bool m_bTransition = false;
    bool m_bVisible = false;
    QImage m_preview;
};
