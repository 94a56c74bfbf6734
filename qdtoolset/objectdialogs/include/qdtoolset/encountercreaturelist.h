// TfraEncounterCreatureList: the frame that edits an encounter's creature list. On its left the
// standard and custom creature palettes (copies of the main window's trees), on its right a grid
// of the chosen creature blueprints: challenge rating, name, tag, resref and the single-spawn flag
// (column 4, toggled by selecting its cell). The list stays sorted by challenge rating, then name,
// then resref (both without regard to case) and holds no two equal entries. The host owns the list
// and its entries; the frame creates the entries it adds and deletes those it removes or replaces.
//
// Grid rows: the header, then one row per entry; an empty list shows one empty row, which removes
// nothing.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

#include "qdtoolset/qdtencounter.h"

class QAction;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmFrame;

class TfraEncounterCreatureList : public QWidget {
public:
    // Called with its data, the number of entries and the frame before the grid is refilled.
    using OnChange = std::function<void(void* a_pData, int32_t a_nCount, TfraEncounterCreatureList* a_pFrame)>;

    explicit TfraEncounterCreatureList(QWidget* a_pOwner);
    ~TfraEncounterCreatureList() override;

    void LocalizeFrame();
    // The list to edit (not owned); shown at once.
    void SetCreatureList(TQDEncounterCreatureList* a_pList);
    // Copies the main window's standard and custom creature trees (none: both stay empty).
    void SetMainWindow(TfrmFrame* a_pFrame);
    void SetOnChange(OnChange a_handler, void* a_pData);
    void ShowCreatures(TQDEncounterCreatureList* a_pList);

    // Handlers.
    void bAddCreatureClick();
    void bRemoveCreatureClick();
    // "&Edit Creature" (a_bCopy false) and "Edit &Copy" (true).
    void EditCreature(bool a_bCopyCommand);
    void sgCreatureListSelectCell(int a_nRow, int a_nColumn);
    void pcCreaturePalettesChange();

    QTabWidget* pcCreaturePalettes = nullptr;
    QWidget* tsStandardPalette = nullptr;
    QWidget* tsCustomPalette = nullptr;
    QTreeWidget* tvStandardCreatures = nullptr;
    QTreeWidget* tvCustomCreatures = nullptr;
    QPushButton* bAddCreature = nullptr;
    QPushButton* bRemoveCreature = nullptr;
    QTableWidget* sgCreatureList = nullptr;
    QAction* actAddCreature = nullptr;
    QAction* actEditCreature = nullptr;
    QAction* actEditCopy = nullptr;
    QMenu* pmAvailableCreatures = nullptr;
    // Tests answer the pop-up instead of showing it; it gets the point it would open at.
    std::function<void(const QPoint&)> PopupRunner;

protected:
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override;

private:
    void SetupGrid();
    QTreeWidget* ActiveTree() const;
    QTreeWidget* MainTree(bool a_bCustom) const;
    static void CopyTree(const QTreeWidget* a_pSource, QTreeWidget* a_pTarget);

    TQDEncounterCreatureList* m_pList = nullptr;
    TfrmFrame* m_pFrame = nullptr;
    OnChange m_onChange;
    void* m_pChangeData = nullptr;
};
