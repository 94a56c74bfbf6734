// TfraPlotManager: the plot tab of the main palette, a tree of every plot file (.ptm) of the module.
//
//   Plots                 (the plots made with the plot wizard)
//     <plot>                Cast > Plot Giver / Villain / Extras > <blueprint>;  Props > <item>
//   Non-plots             (named groups of blueprints without nodes, written as "_<n>ptm")
//     <non-plot>            the same levels
//
// Its context menu creates, edits and deletes plots (through the plot wizard), creates non-plots
// and adds or removes their blueprints, and selects a listed blueprint for painting. The tree owns
// the plots it shows; a plot's blueprints belong to the plot.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "tavbase/tavstring.h"

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TPlotSummary;
class TQDTemplate;

class TfraPlotManager : public QWidget {
public:
    explicit TfraPlotManager(QWidget* a_pOwner);
    ~TfraPlotManager() override;

    void Localize();
    void SetOnSelectBlueprint(std::function<void(TQDTemplate*)> a_handler) { m_onSelect = std::move(a_handler); }
    void SetOnPlotsChanged(std::function<void()> a_handler) { m_onPlotsChanged = std::move(a_handler); }
    void Reload();
    // False when a non-plot's file could not be written (the others still are).
    bool SaveNonPlots();
    // Non-empty when a plot of the tree has the blueprint among its cast or props (case ignored).
    CTavString FindPlotUsingBlueprint(const CTavString& a_sResRef, int32_t a_nResType) const;

    // The visible actions for a node (the context menu's table); false for no node (no menu).
    bool PrepareContextMenu(QTreeWidgetItem* a_pNode);
    void tvMainContextPopup(const QPoint& a_pos);
    void actNewExecute();
    void actEditExecute();
    void actSelectExecute();
    void actDeleteExecute();
    void actNewNonPlotExecute();
    void actAddToNonPlotExecute();
    void actSetModified();

    TPlotSummary* PlotOfNode(const QTreeWidgetItem* a_pNode) const;
    TQDTemplate* BlueprintOfNode(const QTreeWidgetItem* a_pNode) const;
    bool IsPlotNode(const QTreeWidgetItem* a_pNode) const;
    QTreeWidgetItem* PlotsRoot() const { return m_pPlotsRoot; }
    QTreeWidgetItem* NonPlotsRoot() const { return m_pNonPlotsRoot; }

    // The module's item-acquired script name, set by the palette before each reload.
    CTavString AcquireScriptName;
    // How many progress windows the reloads opened.
    int32_t ProgressWindowsShown = 0;

    QTreeWidget* tvMain = nullptr;
    QMenu* pmMain = nullptr;
    QAction* actNew = nullptr;
    QAction* actNewNonPlot = nullptr;
    QAction* actEdit = nullptr;
    QAction* actSelect = nullptr;
    QAction* actDelete = nullptr;
    QAction* actAddToNonPlot = nullptr;

private:
    QTreeWidgetItem* AddPlotNode(TPlotSummary* a_pPlot);
    QTreeWidgetItem* AddBlueprintNode(QTreeWidgetItem* a_pParent, TQDTemplate* a_pBlueprint);
    bool IsUnder(const QTreeWidgetItem* a_pNode, const QTreeWidgetItem* a_pRoot) const;
    bool IsCastBlueprintNode(const QTreeWidgetItem* a_pNode) const;
    bool IsPropNode(const QTreeWidgetItem* a_pNode) const;
    bool IsNonPlotRoleNode(const QTreeWidgetItem* a_pNode) const;
    bool IsNonPlotPropsNode(const QTreeWidgetItem* a_pNode) const;
    QTreeWidgetItem* SelectedPlotNode() const;
    void EditPlot(QTreeWidgetItem* a_pNode);
    void PlotsChanged();
    void FreePlot(TPlotSummary* a_pPlot);

    QTreeWidgetItem* m_pPlotsRoot = nullptr;
    QTreeWidgetItem* m_pNonPlotsRoot = nullptr;
    std::vector<std::unique_ptr<TPlotSummary>> m_plots;
    std::function<void(TQDTemplate*)> m_onSelect;
    std::function<void()> m_onPlotsChanged;
};
