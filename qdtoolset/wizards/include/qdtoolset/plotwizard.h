// TdlgPlotWizard: the dialog in which an author composes one plot and saves it. Seven pages, moved
// between by Back and Next:
//
//   tsName     plot name, journal name, the plot templates
//   tsCast     the plot giver       tsVillain  the villain      tsExtras  any number of extras
//   tsProps    the items that change hands
//   tsPlot     the nodes, each edited in the plot node wizard
//   tsSummary  the finish text
//
// Cast members are made by the creature, door and placeable wizards (with writing off: the plot
// writes them) or picked from the palettes; props by the item wizard or the palettes. Save writes
// the plot file (.ptm) after removing the plot it replaces from the module and regenerating the
// plot's conversations, scripts, journal category, blueprints and acquire-item lines; or only a
// template (.ptt). The free plot number is found before anything is removed, and a save counts
// only when every file was written.
#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>
#include <vector>

#include "tavbase/tavstring.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class TdlgResourceSelection;
class TfraProgress;
class TPlotCastMember;
class TPlotSummary;
class TQDItemTemplate;
class TQDTemplate;
class TQDTLocEdit;

// The module's item-acquired script ("Mod_OnAcquirItem" of the module info): the main window's
// open module, else the name given for a program without main window. Setting it names the
// script in the open module's info.
CTavString GetPlotAcquireScriptName();
void SetPlotAcquireScriptName(const CTavString& a_sName);

// The main window's plot wizard: a new plot; a saved one reaches the palettes.
void RunPlotWizard(QWidget* a_pOwner);

class TdlgPlotWizard : public QDialog {
public:
    enum Page { kName, kCast, kVillain, kExtras, kProps, kPlot, kSummary, kPageCount };

    TdlgPlotWizard(QWidget* a_pOwner, bool a_bShowPlotNodes);
    ~TdlgPlotWizard() override;

    void SetPlot(TPlotSummary* a_pPlot, bool a_bAsk, TPlotSummary* a_pOpenedPlot, bool a_bOwns);
    TPlotSummary* GetPlot() const { return m_pPlot; }
    bool SavePlot(int32_t a_nType);
    void FillBasicPage();
    void RefreshAllPages();
    void UpdateProgress();
    void UpdateCastButtons();
    // The construction stopped (the acquire script cannot take the plot's lines): the dialog closes
    // as soon as its event loop runs.
    bool ConstructionFailed() const { return m_bConstructionFailed; }
    Page CurrentPage() const;
    bool IsNamePageComplete() const;
    bool IsModified() const { return m_bModified; }

    // ---- handlers, as a click runs them ----
    void bNextClick();
    void bBackClick();
    void bSaveClick();
    void bCloseClick();
    void bCast_NewClick();
    void bCast_BrowseClick();
    void bCast_EditClick();
    void bCast_RemoveClick();
    void bProps_NewClick();
    void bEditPlotlessConversationClick(Page a_page);
    void bPlot_NodeNewClick();
    void bPlot_NodeEditClick();
    void bPlot_NodeDeleteClick();
    void bPlotNodeMoveUpClick();
    void bPlotNodeMoveDownClick();
    void actApplyTemplateExecute();
    void ePlotNameChange();
    void ePlot_JournalNameChange();

    // Read by the callers after the dialog closed.
    bool Saved = false;
    bool SavedAsPlot = false;
    bool SavedOverOpenedPlot = false;

    QStackedWidget* pcMain = nullptr;
    QWidget* tsName = nullptr;
    QWidget* tsCast = nullptr;
    QWidget* tsVillain = nullptr;
    QWidget* tsExtras = nullptr;
    QWidget* tsProps = nullptr;
    QWidget* tsPlot = nullptr;
    QWidget* tsSummary = nullptr;
    TfraProgress* fraProgress = nullptr;
    QPlainTextEdit* mHelp = nullptr;
    QPushButton* bBack = nullptr;
    QPushButton* bNext = nullptr;
    QPushButton* bSave = nullptr;
    QPushButton* bClose = nullptr;

    QLineEdit* ePlotName = nullptr;
    QPushButton* bPlotName = nullptr;
    QLineEdit* ePlot_JournalName = nullptr;
    QPushButton* bPlot_JournalName = nullptr;
    QListWidget* lbBasic_Templates = nullptr;
    QPushButton* bBasic_ApplyTemplate = nullptr;

    QTableWidget* sgCast_PlotGiver = nullptr;
    QTableWidget* sgCast_Villain = nullptr;
    QTableWidget* sgCast_Extras = nullptr;
    QTableWidget* sgProps = nullptr;
    QPushButton* bCast_PlotGiverNew = nullptr;
    QPushButton* bCast_PlotGiverBrowse = nullptr;
    QPushButton* bCast_PlotGiverEdit = nullptr;
    QPushButton* bPlotGiverConversation = nullptr;
    QPushButton* bCast_VillainNew = nullptr;
    QPushButton* bCast_VillainBrowse = nullptr;
    QPushButton* bCast_VillainEdit = nullptr;
    QPushButton* bCast_VillainDelete = nullptr;
    QPushButton* bVillainConversation = nullptr;
    QPushButton* bCast_ExtrasNew = nullptr;
    QPushButton* bCast_ExtrasBrowse = nullptr;
    QPushButton* bCast_ExtrasEdit = nullptr;
    QPushButton* bCast_ExtrasDelete = nullptr;
    QPushButton* bExtrasConversation = nullptr;
    QPushButton* bProps_New = nullptr;
    QPushButton* bProps_Browse = nullptr;
    QPushButton* bProps_Edit = nullptr;
    QPushButton* bProps_Delete = nullptr;

    QListWidget* lbPlotNodes = nullptr;
    QPushButton* bPlot_NodeNew = nullptr;
    QPushButton* bPlot_NodeEdit = nullptr;
    QPushButton* bPlot_NodeDelete = nullptr;
    QPushButton* bPlotNodeMoveUp = nullptr;
    QPushButton* bPlotNodeMoveDown = nullptr;
    QPlainTextEdit* mDescFinish = nullptr;

    TdlgResourceSelection* CastSelection() const { return m_pCastSelection.get(); }
    TdlgResourceSelection* PropSelection() const { return m_pPropSelection.get(); }

private:
    void BuildForm();
    void ShowPage(Page a_page);
    void BindAcquireScript(TPlotSummary& r_plot) const;
    void FillCastRow(QTableWidget* a_pGrid, int a_nRow, const TQDTemplate* a_pBlueprint) const;
    void FillExtrasGrid();
    void FillPropsGrid();
    void FillNodeList();
    void SetModifiedFlag() { m_bModified = true; }
    // Whether the grid's current row is an entry (above the empty last row).
    static bool OnEntryRow(const QTableWidget* a_pGrid);
    // The blueprint a creation wizard of the kind (2027, 2042, 2044) built, or null.
    std::unique_ptr<TQDTemplate> RunCreationWizard(int32_t a_nResType);
    std::unique_ptr<TQDTemplate> EditBlueprint(TQDTemplate* a_pBlueprint);
    // Add (Yes), replace (No) or stop (Cancel) on a grid whose current row is an entry.
    int AskAddOrReplace(const QTableWidget* a_pGrid, bool a_bCaption);
    void NodeButtonsChanged();
    void ReleasePlot();

    TPlotSummary* m_pPlot = nullptr;
    bool m_bOwnsPlot = true;
    TPlotSummary* m_pOpenedPlot = nullptr;
    bool m_bShowPlotNodes = true;
    bool m_bModified = false;
    bool m_bConstructionFailed = false;
    bool m_bNoFreeNumber = false;
    bool m_bJournalNameEdited = false;
    bool m_bSettingNames = false;
    std::unique_ptr<TQDTLocEdit> m_pPlotNameEditor;
    std::unique_ptr<TQDTLocEdit> m_pJournalNameEditor;
    std::unique_ptr<TdlgResourceSelection> m_pCastSelection;
    std::unique_ptr<TdlgResourceSelection> m_pPropSelection;
    std::vector<CTavString> m_templateNames;
};
