// TfraBlueprintSelect: picks one blueprint of one resource type from copies of the main palette's
// standard and custom trees, on two tabs. Every change of the selection is reported to the owner
// (activated for a double click, Enter or Select); New runs the main window's creation wizard of
// the type and Edit Copy edits a copy of the selected blueprint.
//
//   type  kind         New
//   2025  items        actWizardItem         2040  encounters  actWizardEncounter
//   2027  creatures    actWizardCreature     2042  doors       actWizardDoor
//   2032  triggers     actWizardTrigger      2044  placeables  actWizardPlaceable
//   2035  sounds       actWizardSound        2051  stores      actWizardStore
//   2058  waypoints    actWizardWaypoint
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

#include "tavbase/tavstring.h"

class QAction;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmFrame;

class TfraBlueprintSelect : public QWidget {
public:
    using SelectionCallback = std::function<void(QWidget* a_pOwner, bool a_bActivated, const CTavString& a_sResRef)>;

    explicit TfraBlueprintSelect(QWidget* a_pOwner);

    // For a type of the table: the palette's two trees of the kind copied, each top-level node
    // expanded one level. Any other type: both copies emptied.
    void SetResType(uint16_t a_nResType);
    uint16_t GetResType() const { return m_nResType; }
    void SetSelectionCallback(SelectionCallback a_callback) { m_callback = std::move(a_callback); }
    CTavString GetSelectedResRef() const { return m_sSelectedResRef; }
    // The main window the trees and the wizards come from (the editor's one main window unless set).
    void SetMainWindow(TfrmFrame* a_pFrame) { m_pFrame = a_pFrame; }

    void SelectionChanged(bool a_bActivated);
    void actNewExecute();
    void actEditCopyExecute();
    // The wizard action of a type; null outside the table.
    static const char* WizardActionName(uint16_t a_nResType);

    QTabWidget* pcPalettes = nullptr;
    QWidget* tsStandard = nullptr;
    QWidget* tsCustom = nullptr;
    QTreeWidget* tvStandard = nullptr;
    QTreeWidget* tvCustom = nullptr;
    QPushButton* bNew = nullptr;
    QPushButton* bEditCopy = nullptr;
    QMenu* pmBlueprints = nullptr;
    QAction* miSelect = nullptr;
    QAction* miNew = nullptr;
    QAction* miEditCopy = nullptr;
    QAction* actNew = nullptr;
    QAction* actEditCopy = nullptr;
    // Tests answer the popup instead of showing it; it gets the point it would open at.
    std::function<void(const QPoint&)> PopupRunner;

protected:
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override;

private:
    QTreeWidget* ActiveTree() const;
    QTreeWidget* PaletteTree(bool a_bCustom) const;
    void CopyTree(QTreeWidget* a_pSource, QTreeWidget* a_pTarget);
    void RecopyCustomAndSelect(QTreeWidget* a_pPaletteTree);

    TfrmFrame* m_pFrame = nullptr;
    uint16_t m_nResType = 65535;
    QTreeWidget* m_pPaletteStandard = nullptr;
    QTreeWidget* m_pPaletteCustom = nullptr;
    CTavString m_sSelectedResRef;
    SelectionCallback m_callback;
};

// The index of a node counted through the whole tree in display order (-1 for none), and back.
int AbsoluteNodeIndex(const QTreeWidget* a_pTree, const QTreeWidgetItem* a_pNode);
QTreeWidgetItem* NodeAtAbsoluteIndex(const QTreeWidget* a_pTree, int a_nIndex);
