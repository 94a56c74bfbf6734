/*
 * Runs the wizard that builds or edits a plot: names, plot giver, villain, extras, props and plot
 * nodes, then saves it as a plot or a template. The page handlers change one TPlotSummary,
 * m_pPlot, and then refill the grids, lists and buttons from it, so the widgets mirror the plot
 * and are not a second store; the two names are the exception and stay in their editors until
 * SavePlot copies them over. New and browsed blueprints are held in memory by the plot. SavePlot
 * picks a resource name and a plot number, removes what a replaced plot had generated, and then
 * writes the new one. The module's acquire script is shared between plots, so it is bound to a
 * plot before that plot merges, removes or writes.
 */
#include "qdtoolset/plotwizard.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/creatureedit.h"
#include "qdtoolset/creaturewizard.h"
#include "qdtoolset/dlglocstring.h"
#include "qdtoolset/dlgresopen.h"
#include "qdtoolset/doordialog.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/itemdialog.h"
#include "qdtoolset/itemwizard.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/objectwizards.h"
#include "qdtoolset/placeabledialog.h"
#include "qdtoolset/plotfile.h"
#include "qdtoolset/plotmodel.h"
#include "qdtoolset/plotnodewizard.h"
#include "qdtoolset/progress.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/resourceselection.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "tavbase/tavresman.h"
#include "tavbase/tavstringlist.h"

namespace plotwizard_cpp {

constexpr int32_t kQuestionCaption = 63391;
constexpr int32_t kWarningCaption = 63840;
constexpr int32_t kErrorCaption = 63838;
constexpr int32_t kDeleteCaption = 58002;
// These four numbers are the resource types given to the pickers and also the wizard's own mark
// for the kind of a blueprint. A further kind would need a branch in MakeBlueprintOfType,
// TypeOfBlueprint, RunCreationWizard, EditBlueprint and FillCastRow.
constexpr int32_t kCreatureType = 2027;
constexpr int32_t kDoorType = 2042;
constexpr int32_t kPlaceableType = 2044;
constexpr int32_t kItemType = 2025;
// Index into the module's EventScripts of the slot that the two acquire script functions below
// read and write.
constexpr int kAcquireEvent = 6;

// Holds the script name while no module is open. The getter and the setter test the same three
// pointers, so a name set without a module is found again by the next get without one.
CTavString g_sAcquireScriptName;

QString Tlk(int32_t a_nStrRef)
{
    return TavToQString(GetTlkString(a_nStrRef));
}

// Makes an empty blueprint for the caller to load. Null marks a type the wizard does not handle,
// and bCast_BrowseClick tests for it before it loads anything.
std::unique_ptr<TQDTemplate> MakeBlueprintOfType(int32_t a_nResType)
{
    switch (a_nResType) {
    case kCreatureType:
        return std::make_unique<TQDCreatureTemplate>();
    case kDoorType:
        return std::make_unique<TQDDoorTemplate>();
    case kPlaceableType:
        return std::make_unique<TQDPlaceableTemplate>();
    case kItemType:
        return std::make_unique<TQDItemTemplate>();
    default:
        return nullptr;
    }
}

// The reverse of MakeBlueprintOfType. A null blueprint fails each cast and gives -1, which
// bCast_NewClick takes as "kind not known, ask the user".
int32_t TypeOfBlueprint(const TQDTemplate* a_pBlueprint)
{
    if (dynamic_cast<const TQDCreatureTemplate*>(a_pBlueprint) != nullptr) {
        return kCreatureType;
    }
    if (dynamic_cast<const TQDDoorTemplate*>(a_pBlueprint) != nullptr) {
        return kDoorType;
    }
    if (dynamic_cast<const TQDPlaceableTemplate*>(a_pBlueprint) != nullptr) {
        return kPlaceableType;
    }
    if (dynamic_cast<const TQDItemTemplate*>(a_pBlueprint) != nullptr) {
        return kItemType;
    }
    return -1;
}

QPushButton* AddButton(QWidget* a_pPage, QLayout* a_pRow, const char* a_pName, const char* a_pText)
{
    auto* l_pButton = new QPushButton(QString::fromLatin1(a_pText), a_pPage);
    l_pButton->setObjectName(QString::fromLatin1(a_pName));
    // In a dialog Qt makes push buttons auto-default, so Enter in a name field would press one of
    // them. Turning this off keeps Enter from moving a page or opening a dialog.
    l_pButton->setAutoDefault(false);
    a_pRow->addWidget(l_pButton);
    return l_pButton;
}

// Makes a grid of two rows: row 0 holds the captions as plain cells, since the real headers are
// hidden, and row 1 is the first entry row or the blank row. The page must already have its
// layout, because the grid is added to it here.
QTableWidget* AddGrid(QWidget* a_pPage, const char* a_pName, int a_nColumns)
{
    auto* l_pGrid = new QTableWidget(2, a_nColumns, a_pPage);
    l_pGrid->setObjectName(QString::fromLatin1(a_pName));
    l_pGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l_pGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    l_pGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    l_pGrid->verticalHeader()->setVisible(false);
    l_pGrid->horizontalHeader()->setVisible(false);
    a_pPage->layout()->addWidget(l_pGrid);
    return l_pGrid;
}

void SetCell(QTableWidget* a_pGrid, int a_nRow, int a_nColumn, const QString& a_sText)
{
    // Columns the grid lacks are dropped quietly. FillCastRow counts on this: it writes column 3,
    // the rating, for each cast grid, but the plot giver's grid has columns 0 to 2.
    if (a_nColumn >= a_pGrid->columnCount()) {
        return;
    }
    QTableWidgetItem* l_pItem = a_pGrid->item(a_nRow, a_nColumn);
    if (l_pItem == nullptr) {
        l_pItem = new QTableWidgetItem();
        // The table takes ownership of the item, so it is created once for a cell and later calls
        // just change its text.
        a_pGrid->setItem(a_nRow, a_nColumn, l_pItem);
    }
    l_pItem->setText(a_sText);
}

}  // namespace plotwizard_cpp

using namespace plotwizard_cpp;

// Reads the slot from the open module, or the name kept in g_sAcquireScriptName when the frame,
// the module or its info is missing.
CTavString GetPlotAcquireScriptName()
{
    if (frmFrame != nullptr && frmFrame->Module != nullptr && frmFrame->Module->Info != nullptr) {
        return frmFrame->Module->Info->EventScripts[kAcquireEvent].GetResRefStr();
    }
    return g_sAcquireScriptName;
}

void SetPlotAcquireScriptName(const CTavString& a_sName)
{
    if (frmFrame != nullptr && frmFrame->Module != nullptr && frmFrame->Module->Info != nullptr) {
        frmFrame->Module->Info->EventScripts[kAcquireEvent] = CResRef(a_sName);
        return;
    }
    g_sAcquireScriptName = a_sName;
}

// Runs the wizard modally for a new plot, with the plot node page shown.
void RunPlotWizard(QWidget* a_pOwner)
{
    bool l_bSaved = false;
    {
        TdlgPlotWizard l_wizard(a_pOwner, true);
        qdv::forms::CPrompter::Current().RunDialog(&l_wizard);
        l_bSaved = l_wizard.SavedAsPlot;
    }
    // A save as a template leaves SavedAsPlot unset, so the palettes are notified just for real
    // plots.
    if (l_bSaved && frmFrame != nullptr && frmFrame->fraPalettes != nullptr) {
        frmFrame->fraPalettes->NotifyPlotsChanged();
    }
}

// Builds the form, starts with an empty plot that the wizard owns, and sets up the name editors,
// the two resource pickers and the progress steps. The order matters: the widgets must exist
// before they are filled, and m_pPlot must exist before FillBasicPage and UpdateCastButtons read
// it.
TdlgPlotWizard::TdlgPlotWizard(QWidget* a_pOwner, bool a_bShowPlotNodes)
    : QDialog(a_pOwner), m_bShowPlotNodes(a_bShowPlotNodes)
{
    BuildForm();
    mDescFinish->setPlainText(Tlk(3689));
    m_pPlot = new TPlotSummary();
    m_bOwnsPlot = true;
    BindAcquireScript(*m_pPlot);
    const int32_t l_nMerge = m_pPlot->MergeAcquireScript();
    // Results 2 and 3 of the merge stop the wizard, each with its own message. The constructor
    // returns early here, so the name editors and pickers stay null and the wizard must not be
    // used further; the plot is still freed by the destructor.
    if (l_nMerge == 2 || l_nMerge == 3) {
        qdv::forms::CPrompter::Current().Error(this, Tlk(l_nMerge == 2 ? 3614 : 3616),
                                               TavToQString(FormatTlkString(kErrorCaption)));
        m_bConstructionFailed = true;
        // Calling done inside the constructor would come before the dialog is run and could not
        // end it. A timer of 0 ms fires once the event loop turns, so the dialog closes as soon as
        // it is shown.
        QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
        return;
    }
    // The editor keeps the whole localized string behind the line edit. SavePlot takes the name
    // from LocString, not from the text of the QLineEdit.
    m_pPlotNameEditor = std::make_unique<TQDTLocEdit>();
    m_pPlotNameEditor->m_nLanguage = GetTextLanguage();
    m_pPlotNameEditor->AttachEdit(ePlotName);
    m_pPlotNameEditor->AttachButton(bPlotName);
    m_pJournalNameEditor = std::make_unique<TQDTLocEdit>();
    m_pJournalNameEditor->m_nLanguage = GetTextLanguage();
    m_pJournalNameEditor->AttachEdit(ePlot_JournalName);
    m_pJournalNameEditor->AttachButton(bPlot_JournalName);
    // Connected after the editors are attached, so that setting them up does not count as typing
    // by the user.
    connect(ePlotName, &QLineEdit::textChanged, this, [this] { ePlotNameChange(); });
    connect(ePlot_JournalName, &QLineEdit::textChanged, this, [this] { ePlot_JournalNameChange(); });

    // The pickers live as long as the wizard, so they are reused from one Browse to the next. The
    // cast picker offers creatures, doors and placeables; the prop picker offers items alone,
    // which bCast_BrowseClick relies on when it casts the result.
    m_pCastSelection = std::make_unique<TdlgResourceSelection>(nullptr);
    m_pCastSelection->DisableAllResTypes();
    for (int32_t l_nType : {kCreatureType, kDoorType, kPlaceableType}) {
        m_pCastSelection->EnableResType(l_nType, true);
    }
    m_pCastSelection->SetResourceType(kCreatureType, false);
    m_pPropSelection = std::make_unique<TdlgResourceSelection>(nullptr);
    m_pPropSelection->DisableAllResTypes();
    m_pPropSelection->EnableResType(kItemType, true);
    m_pPropSelection->SetResourceType(kItemType, false);

    ShowPage(kName);
    FillBasicPage();
    UpdateCastButtons();
    // One line of the progress panel: its key, the string number of its caption, and the key of
    // its parent step, or -1 for a top step. Steps 2, 3 and 4 sit under step 1 and stand for the
    // three cast pages.
    struct Step {
        int32_t m_nKey;
        int32_t m_nText;
        int32_t m_nParent;
    };
    for (const Step& r_step : {Step{0, 3599, -1}, Step{1, 3601, -1}, Step{2, 2421, 1}, Step{3, 2422, 1},
                               Step{4, 2423, 1}, Step{5, 3605, -1}, Step{6, 3606, -1}, Step{7, 7731, -1}}) {
        // Without the node page its step is left out, and UpdateProgress skips key 6 under the
        // same condition.
        if (r_step.m_nKey == 6 && !m_bShowPlotNodes) {
            continue;
        }
        fraProgress->AddStep(GetTlkString(r_step.m_nText), r_step.m_nKey, r_step.m_nParent);
        // State 2 is "not done yet" and state 1 is "done", as the lambda in UpdateProgress shows.
        fraProgress->SetStepState(r_step.m_nKey, 2);
    }
    // ShowPage chose step 0 above before any step had been added, so the choice is made again now
    // that the panel is filled.
    fraProgress->SetCurrentStep(0);
    bNext->setEnabled(IsNamePageComplete());
    // Cleared last, so nothing done while filling the form makes Close ask about unsaved changes.
    m_bModified = false;
}

TdlgPlotWizard::~TdlgPlotWizard()
{
    ReleasePlot();
}

// Deletes the plot if the wizard owns it and drops the pointer either way. A plot handed to
// SetPlot with a_bOwns false belongs to its caller and is left alone.
void TdlgPlotWizard::ReleasePlot()
{
    if (m_bOwnsPlot) {
        delete m_pPlot;
    }
    m_pPlot = nullptr;
}

// Tells the plot which acquire script the module uses now. The name can change after a save, so it
// is read afresh at each binding and not kept in the wizard.
void TdlgPlotWizard::BindAcquireScript(TPlotSummary& r_plot) const
{
    r_plot.SetAcquireScript(GetPlotAcquireScriptName());
}

// Creates the widgets and connects their signals. The plot does not exist yet at this point, so
// nothing here may make a grid cell current: that would reach UpdateCastButtons, which reads
// m_pPlot.
void TdlgPlotWizard::BuildForm()
{
    setObjectName(QStringLiteral("dlgPlotWizard"));
    setWindowTitle(Tlk(2420));
    resize(640, 420);
    auto* l_pMain = new QHBoxLayout(this);
    fraProgress = new TfraProgress(this);
    fraProgress->setObjectName(QStringLiteral("fraProgress"));
    fraProgress->setFixedWidth(160);
    l_pMain->addWidget(fraProgress);
    auto* l_pRight = new QVBoxLayout();
    l_pMain->addLayout(l_pRight, 1);
    pcMain = new QStackedWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    l_pRight->addWidget(pcMain, 1);
    mHelp = new QPlainTextEdit(this);
    mHelp->setObjectName(QStringLiteral("mHelp"));
    mHelp->setReadOnly(true);
    mHelp->setMaximumHeight(60);
    l_pRight->addWidget(mHelp);
    auto* l_pButtons = new QHBoxLayout();
    l_pRight->addLayout(l_pButtons);
    bBack = AddButton(this, l_pButtons, "bBack", "&Back");
    bNext = AddButton(this, l_pButtons, "bNext", "&Next");
    bSave = AddButton(this, l_pButtons, "bSave", "&Save");
    bClose = AddButton(this, l_pButtons, "bClose", "&Close");
    bBack->setEnabled(false);

    // Adds an empty page with a vertical layout to the stack. CurrentPage casts the stack index
    // straight to Page, so the pages must be made in the order of that enum: name, cast, villain,
    // extras, props, plot, summary.
    const auto l_page = [this](const char* a_pName) {
        auto* l_pPage = new QWidget(pcMain);
        l_pPage->setObjectName(QString::fromLatin1(a_pName));
        new QVBoxLayout(l_pPage);
        pcMain->addWidget(l_pPage);
        return l_pPage;
    };
    const auto l_row = [](QWidget* a_pPage) {
        auto* l_pRow = new QHBoxLayout();
        static_cast<QVBoxLayout*>(a_pPage->layout())->addLayout(l_pRow);
        return l_pRow;
    };
    tsName = l_page("tsName");
    {
        QHBoxLayout* l_pRow = l_row(tsName);
        l_pRow->addWidget(new QLabel(Tlk(154), tsName));
        ePlotName = new QLineEdit(tsName);
        ePlotName->setObjectName(QStringLiteral("ePlotName"));
        l_pRow->addWidget(ePlotName);
        bPlotName = AddButton(tsName, l_pRow, "bPlotName", "...");
        QHBoxLayout* l_pJournal = l_row(tsName);
        l_pJournal->addWidget(new QLabel(Tlk(3733), tsName));
        ePlot_JournalName = new QLineEdit(tsName);
        ePlot_JournalName->setObjectName(QStringLiteral("ePlot_JournalName"));
        l_pJournal->addWidget(ePlot_JournalName);
        bPlot_JournalName = AddButton(tsName, l_pJournal, "bPlot_JournalName", "...");
        tsName->layout()->addWidget(new QLabel(Tlk(3690), tsName));
        lbBasic_Templates = new QListWidget(tsName);
        lbBasic_Templates->setObjectName(QStringLiteral("lbBasic_Templates"));
        // The list sorts itself, while m_templateNames is a separate vector read by row number.
        // FillBasicPage therefore sorts its entries before adding them, so that both have the same
        // order.
        lbBasic_Templates->setSortingEnabled(true);
        tsName->layout()->addWidget(lbBasic_Templates);
        bBasic_ApplyTemplate = AddButton(tsName, tsName->layout(), "bBasic_ApplyTemplate", "Apply Template");
        bBasic_ApplyTemplate->setEnabled(false);
        connect(lbBasic_Templates, &QListWidget::currentRowChanged, this,
                [this](int a_nRow) { bBasic_ApplyTemplate->setEnabled(a_nRow >= 0); });
        connect(bBasic_ApplyTemplate, &QPushButton::clicked, this, [this] { actApplyTemplateExecute(); });
        connect(lbBasic_Templates, &QListWidget::itemDoubleClicked, this, [this] { actApplyTemplateExecute(); });
    }
    // Builds a page with a grid and a row of buttons, and hands the widgets back through the
    // pointers. A null pointer means the page has no such button. The inner lambdas capture a_page
    // by value, because it is gone when a click arrives. The object names, such as "bNew", repeat
    // from page to page, so a lookup by name must start from the page.
    const auto l_castPage = [&](const char* a_pName, QTableWidget** r_ppGrid, const char* a_pGrid, int a_nColumns,
                                QPushButton** r_ppNew, QPushButton** r_ppBrowse, QPushButton** r_ppEdit,
                                QPushButton** r_ppDelete, QPushButton** r_ppConversation, Page a_page) {
        QWidget* l_pPage = l_page(a_pName);
        *r_ppGrid = AddGrid(l_pPage, a_pGrid, a_nColumns);
        QHBoxLayout* l_pRow = l_row(l_pPage);
        if (r_ppNew != nullptr) {
            *r_ppNew = AddButton(l_pPage, l_pRow, "bNew", "New");
            connect(*r_ppNew, &QPushButton::clicked, this,
                    [this, a_page] { a_page == kProps ? bProps_NewClick() : bCast_NewClick(); });
        }
        *r_ppBrowse = AddButton(l_pPage, l_pRow, "bBrowse", "Browse");
        // Browse, Edit and Delete take no page argument: their handlers ask CurrentPage, which is
        // the page whose button was clicked.
        connect(*r_ppBrowse, &QPushButton::clicked, this, [this] { bCast_BrowseClick(); });
        *r_ppEdit = AddButton(l_pPage, l_pRow, "bEdit", "Edit");
        connect(*r_ppEdit, &QPushButton::clicked, this, [this] { bCast_EditClick(); });
        if (r_ppDelete != nullptr) {
            *r_ppDelete = AddButton(l_pPage, l_pRow, "bDelete", "Delete");
            connect(*r_ppDelete, &QPushButton::clicked, this, [this] { bCast_RemoveClick(); });
        }
        if (r_ppConversation != nullptr) {
            *r_ppConversation = AddButton(l_pPage, l_pRow, "bEditPlotlessConversation", "Conversation");
            connect(*r_ppConversation, &QPushButton::clicked, this,
                    [this, a_page] { bEditPlotlessConversationClick(a_page); });
        }
        // Whether Edit, Delete and Conversation can be used depends on the current row, so the
        // buttons are worked out again at each move in a grid.
        connect(*r_ppGrid, &QTableWidget::currentCellChanged, this, [this] { UpdateCastButtons(); });
        return l_pPage;
    };
    // The plot giver has no Delete button: it can be replaced but not removed, and
    // bCast_RemoveClick has no branch for this page.
    tsCast = l_castPage("tsCast", &sgCast_PlotGiver, "sgCast_PlotGiver", 3, &bCast_PlotGiverNew,
                        &bCast_PlotGiverBrowse, &bCast_PlotGiverEdit, nullptr, &bPlotGiverConversation, kCast);
    tsVillain = l_castPage("tsVillain", &sgCast_Villain, "sgCast_Villain", 4, &bCast_VillainNew,
                           &bCast_VillainBrowse, &bCast_VillainEdit, &bCast_VillainDelete, &bVillainConversation,
                           kVillain);
    tsExtras = l_castPage("tsExtras", &sgCast_Extras, "sgCast_Extras", 4, &bCast_ExtrasNew, &bCast_ExtrasBrowse,
                          &bCast_ExtrasEdit, &bCast_ExtrasDelete, &bExtrasConversation, kExtras);
    // Props are items and hold no conversation, hence the null in place of the conversation
    // button.
    tsProps = l_castPage("tsProps", &sgProps, "sgProps", 2, &bProps_New, &bProps_Browse, &bProps_Edit,
                         &bProps_Delete, nullptr, kProps);
    for (QTableWidget* l_pGrid : {sgCast_Extras, sgProps}) {
        connect(l_pGrid, &QTableWidget::cellDoubleClicked, this, [this] { bCast_EditClick(); });
    }
    // A caption cell in row 0 of a grid: the column, the string number of the text, and the column
    // width in pixels.
    struct Header {
        QTableWidget* m_pGrid;
        int m_nColumn;
        int32_t m_nText;
        int m_nWidth;
    };
    for (const Header& r_header :
         {Header{sgCast_PlotGiver, 0, 966, 87}, Header{sgCast_PlotGiver, 1, 154, 132},
          Header{sgCast_PlotGiver, 2, 7123, 132}, Header{sgCast_Villain, 0, 966, 87},
          Header{sgCast_Villain, 1, 154, 132}, Header{sgCast_Villain, 2, 7123, 132},
          Header{sgCast_Villain, 3, 7242, 25}, Header{sgCast_Extras, 0, 966, 87}, Header{sgCast_Extras, 1, 154, 132},
          Header{sgCast_Extras, 2, 7123, 132}, Header{sgCast_Extras, 3, 7242, 25}, Header{sgProps, 0, 154, 189},
          Header{sgProps, 1, 7123, 189}}) {
        SetCell(r_header.m_pGrid, 0, r_header.m_nColumn, Tlk(r_header.m_nText));
        r_header.m_pGrid->setColumnWidth(r_header.m_nColumn, r_header.m_nWidth);
    }
    tsPlot = l_page("tsPlot");
    {
        tsPlot->layout()->addWidget(new QLabel(Tlk(2654), tsPlot));
        lbPlotNodes = new QListWidget(tsPlot);
        lbPlotNodes->setObjectName(QStringLiteral("lbPlotNodes"));
        tsPlot->layout()->addWidget(lbPlotNodes);
        QHBoxLayout* l_pRow = l_row(tsPlot);
        bPlot_NodeNew = AddButton(tsPlot, l_pRow, "bPlot_NodeNew", "New");
        bPlot_NodeEdit = AddButton(tsPlot, l_pRow, "bPlot_NodeEdit", "Edit");
        bPlot_NodeDelete = AddButton(tsPlot, l_pRow, "bPlot_NodeDelete", "Delete");
        bPlotNodeMoveUp = AddButton(tsPlot, l_pRow, "bPlotNodeMoveUp", "Move Up");
        bPlotNodeMoveDown = AddButton(tsPlot, l_pRow, "bPlotNodeMoveDown", "Move Down");
        connect(bPlot_NodeNew, &QPushButton::clicked, this, [this] { bPlot_NodeNewClick(); });
        connect(bPlot_NodeEdit, &QPushButton::clicked, this, [this] { bPlot_NodeEditClick(); });
        connect(lbPlotNodes, &QListWidget::itemDoubleClicked, this, [this] { bPlot_NodeEditClick(); });
        connect(bPlot_NodeDelete, &QPushButton::clicked, this, [this] { bPlot_NodeDeleteClick(); });
        connect(bPlotNodeMoveUp, &QPushButton::clicked, this, [this] { bPlotNodeMoveUpClick(); });
        connect(bPlotNodeMoveDown, &QPushButton::clicked, this, [this] { bPlotNodeMoveDownClick(); });
        connect(lbPlotNodes, &QListWidget::currentRowChanged, this, [this] { NodeButtonsChanged(); });
    }
    tsSummary = l_page("tsSummary");
    tsSummary->layout()->addWidget(new QLabel(Tlk(7731), tsSummary));
    mDescFinish = new QPlainTextEdit(tsSummary);
    mDescFinish->setObjectName(QStringLiteral("mDescFinish"));
    mDescFinish->setReadOnly(true);
    tsSummary->layout()->addWidget(mDescFinish);

    connect(bNext, &QPushButton::clicked, this, [this] { bNextClick(); });
    connect(bBack, &QPushButton::clicked, this, [this] { bBackClick(); });
    connect(bSave, &QPushButton::clicked, this, [this] { bSaveClick(); });
    connect(bClose, &QPushButton::clicked, this, [this] { bCloseClick(); });
}

// Valid as long as the stack holds the pages in the order of the Page enum; see the page lambda in
// BuildForm.
TdlgPlotWizard::Page TdlgPlotWizard::CurrentPage() const
{
    return static_cast<Page>(pcMain->currentIndex());
}

// Both names must have text before the user can leave the first page.
bool TdlgPlotWizard::IsNamePageComplete() const
{
    return !ePlotName->text().isEmpty() && !ePlot_JournalName->text().isEmpty();
}

// Switches the stack, the progress panel and the help text together. It does not touch Back or
// Next, because their state depends on the direction of the move; the callers set them.
void TdlgPlotWizard::ShowPage(Page a_page)
{
    static const int32_t s_anHelp[kPageCount] = {3634, 3635, 3681, 3684, 3686, 3687, 3688};
    // Indexed by Page. Step 1 is missing because it is the parent of the cast steps and has no
    // page of its own, so kCast is index 1 but step 2, and from there on each step number is the
    // page index plus one.
    static const int32_t s_anStep[kPageCount] = {0, 2, 3, 4, 5, 6, 7};
    pcMain->setCurrentIndex(a_page);
    fraProgress->SetCurrentStep(s_anStep[a_page]);
    mHelp->setPlainText(Tlk(s_anHelp[a_page]));
}

// ---- moving between the pages ----

void TdlgPlotWizard::bNextClick()
{
    switch (CurrentPage()) {
    case kName:
        fraProgress->SetStepState(0, 1);
        ShowPage(kCast);
        bBack->setEnabled(true);
        // The plot giver is required, so Next stays off on the cast page until there is one.
        // Villain, extras and props may be left empty.
        bNext->setEnabled(m_pPlot->GetPlotGiver() != nullptr);
        break;
    case kCast:
        fraProgress->SetStepState(2, 1);
        ShowPage(kVillain);
        bNext->setEnabled(true);
        break;
    case kVillain:
        fraProgress->SetStepState(3, 1);
        ShowPage(kExtras);
        bNext->setEnabled(true);
        break;
    case kExtras:
        // Leaving the extras page finishes the last of the three cast steps, so the parent step 1
        // is marked done along with step 4.
        fraProgress->SetStepState(1, 1);
        fraProgress->SetStepState(4, 1);
        ShowPage(kProps);
        bNext->setEnabled(true);
        break;
    case kProps:
        fraProgress->SetStepState(5, 1);
        // With the node page hidden the way leads from the props straight to the summary;
        // bBackClick mirrors this on the way back.
        if (m_bShowPlotNodes) {
            ShowPage(kPlot);
            bNext->setEnabled(true);
        } else {
            ShowPage(kSummary);
            bNext->setEnabled(false);
        }
        break;
    case kPlot:
        fraProgress->SetStepState(6, 1);
        fraProgress->SetStepState(7, 1);
        ShowPage(kSummary);
        bNext->setEnabled(false);
        break;
    default:
        break;
    }
    UpdateCastButtons();
}

// Goes back one page without undoing the done marks. Back is switched off on the first page and
// Next is set again for the page shown.
void TdlgPlotWizard::bBackClick()
{
    switch (CurrentPage()) {
    case kCast:
        ShowPage(kName);
        bBack->setEnabled(false);
        bNext->setEnabled(IsNamePageComplete());
        break;
    case kVillain:
        ShowPage(kCast);
        // The villain page can be reached just with a plot giver in place, so Next needs no new
        // test here.
        bNext->setEnabled(true);
        UpdateCastButtons();
        break;
    case kExtras:
        ShowPage(kVillain);
        bNext->setEnabled(true);
        UpdateCastButtons();
        break;
    case kProps:
        ShowPage(kExtras);
        bNext->setEnabled(true);
        break;
    case kPlot:
        ShowPage(kProps);
        bNext->setEnabled(true);
        break;
    case kSummary:
        if (m_bShowPlotNodes) {
            ShowPage(kPlot);
            bNext->setEnabled(m_pPlot->GetNodeCount() > 0);
        } else {
            ShowPage(kProps);
            bNext->setEnabled(true);
        }
        break;
    default:
        break;
    }
}

// Copies the plot name into the journal name until the user edits the journal name, and marks the
// plot as modified.
void TdlgPlotWizard::ePlotNameChange()
{
    if (m_bSettingNames) {
        return;
    }
    SetModifiedFlag();
    if (!m_bJournalNameEdited) {
        // Setting the journal text fires its own change signal. Without the guard
        // ePlot_JournalNameChange would set m_bJournalNameEdited, and after typing "R" of "Rescue"
        // the journal name would stop following and stay "R".
        m_bSettingNames = true;
        m_pJournalNameEditor->SetLocString(m_pPlotNameEditor->LocString());
        m_bSettingNames = false;
    }
    if (CurrentPage() == kName) {
        bNext->setEnabled(IsNamePageComplete());
    }
}

// A change by the user ends the copying from the plot name; changes made by the code are kept out
// by m_bSettingNames. SetPlot works the flag out anew for another plot.
void TdlgPlotWizard::ePlot_JournalNameChange()
{
    if (m_bSettingNames) {
        return;
    }
    SetModifiedFlag();
    m_bJournalNameEdited = true;
    if (CurrentPage() == kName) {
        bNext->setEnabled(IsNamePageComplete());
    }
}

// ---- the grids ----

bool TdlgPlotWizard::OnEntryRow(const QTableWidget* a_pGrid)
{
    const int l_nRow = a_pGrid->currentRow();
    return l_nRow >= 1 && l_nRow < a_pGrid->rowCount() - 1;
}

// Writes one blueprint into a grid row, or blanks the row when the blueprint is null. The kind is
// found by cast, since the plot hands out blueprints by their base type.
void TdlgPlotWizard::FillCastRow(QTableWidget* a_pGrid, int a_nRow, const TQDTemplate* a_pBlueprint) const
{
    QString l_sKind;
    QString l_sName;
    QString l_sTag;
    QString l_sRating = QStringLiteral("0.0");
    if (const auto* l_pCreature = dynamic_cast<const TQDCreatureTemplate*>(a_pBlueprint)) {
        l_sKind = Tlk(7241);
        l_sName = TavToQString(PlotLocText(l_pCreature->FirstName));
        CTavString l_sText;
        // One decimal place, so a rating of 3 shows as "3.0". Doors and placeables have no rating
        // and keep the "0.0" set above.
        l_sText.Format("%.1f", static_cast<double>(l_pCreature->ChallengeRating));
        l_sRating = TavToQString(l_sText);
    } else if (const auto* l_pDoor = dynamic_cast<const TQDDoorTemplate*>(a_pBlueprint)) {
        l_sKind = Tlk(62019);
        l_sName = TavToQString(PlotLocText(l_pDoor->LocalizedName));
    } else if (const auto* l_pPlaceable = dynamic_cast<const TQDPlaceableTemplate*>(a_pBlueprint)) {
        l_sKind = Tlk(6591);
        l_sName = TavToQString(PlotLocText(l_pPlaceable->LocalizedName));
    } else if (const auto* l_pItem = dynamic_cast<const TQDItemTemplate*>(a_pBlueprint)) {
        l_sName = TavToQString(PlotLocText(l_pItem->LocalizedName));
    }
    if (a_pBlueprint != nullptr) {
        if (const auto* l_pObject = dynamic_cast<const TQDObject*>(a_pBlueprint)) {
            l_sTag = TavToQString(l_pObject->Tag);
        }
    } else {
        // A null blueprint leaves kind, name and tag empty already, but the rating starts as "0.0"
        // and must be cleared for the row to look blank.
        l_sRating.clear();
    }
    // The props grid has two columns, name and tag, so its columns mean something else than those
    // of the cast grids.
    if (a_pGrid == sgProps) {
        SetCell(a_pGrid, a_nRow, 0, l_sName);
        SetCell(a_pGrid, a_nRow, 1, l_sTag);
        return;
    }
    SetCell(a_pGrid, a_nRow, 0, l_sKind);
    SetCell(a_pGrid, a_nRow, 1, l_sName);
    SetCell(a_pGrid, a_nRow, 2, l_sTag);
    SetCell(a_pGrid, a_nRow, 3, l_sRating);
}

// Rebuilds the grid from the plot: one caption row, one row for each extra, and a blank row. The
// extra with index i stands in row i + 1, so other methods subtract 1 from the current row to get
// the index.
void TdlgPlotWizard::FillExtrasGrid()
{
    const int32_t l_nCount = m_pPlot->GetExtraCount();
    sgCast_Extras->setRowCount(l_nCount + 2);
    for (int32_t i = 0; i < l_nCount; ++i) {
        FillCastRow(sgCast_Extras, i + 1, m_pPlot->GetExtraBlueprint(i));
    }
    // setRowCount keeps the cells of the rows that remain, so the last row may show an old entry.
    // Going from 3 extras to 2 leaves rows 0 to 3, and row 3 held the third extra until it is
    // blanked here.
    FillCastRow(sgCast_Extras, l_nCount + 1, nullptr);
}

// Same layout as FillExtrasGrid: prop i in row i + 1 and a blank last row.
void TdlgPlotWizard::FillPropsGrid()
{
    const int32_t l_nCount = m_pPlot->GetPropCount();
    sgProps->setRowCount(l_nCount + 2);
    for (int32_t i = 0; i < l_nCount; ++i) {
        FillCastRow(sgProps, i + 1, m_pPlot->GetPropItem(i));
    }
    FillCastRow(sgProps, l_nCount + 1, nullptr);
}

// Row and node index are equal here, with no caption row, and the node handlers use the current
// row as the index. Clearing the list also loses the current row, so a caller that needs it must
// set it again.
void TdlgPlotWizard::FillNodeList()
{
    lbPlotNodes->clear();
    for (int32_t i = 0; i < m_pPlot->GetNodeCount(); ++i) {
        lbPlotNodes->addItem(TavToQString(m_pPlot->GetNode(i)->GetNameText()));
    }
}

// Sets the buttons of all the cast and prop pages at once from the plot and the current rows. It
// needs m_pPlot, and it has to run after a change to the cast, the props or the selection.
void TdlgPlotWizard::UpdateCastButtons()
{
    const auto l_conversing = [](const TPlotCastMember* a_pMember) {
        return a_pMember != nullptr && a_pMember->ConversationNodeCount > 0;
    };
    bCast_PlotGiverEdit->setEnabled(m_pPlot->GetPlotGiver() != nullptr);
    bCast_VillainEdit->setEnabled(m_pPlot->GetVillain() != nullptr);
    bCast_VillainDelete->setEnabled(m_pPlot->GetVillain() != nullptr);
    bPlotGiverConversation->setEnabled(l_conversing(m_pPlot->GetPlotGiver()));
    bVillainConversation->setEnabled(l_conversing(m_pPlot->GetVillain()));
    const bool l_bExtra = OnEntryRow(sgCast_Extras);
    // GetExtra is called with the grid row itself, while GetExtraBlueprint takes the row less 1:
    // row 2 is GetExtra(2) but GetExtraBlueprint(1). The test of l_bExtra comes first, so the
    // caption and blank rows are never looked up.
    bExtrasConversation->setEnabled(l_bExtra && l_conversing(m_pPlot->GetExtra(sgCast_Extras->currentRow())));
    bCast_ExtrasEdit->setEnabled(l_bExtra);
    bCast_ExtrasDelete->setEnabled(l_bExtra);
    const bool l_bProp = OnEntryRow(sgProps);
    bProps_Edit->setEnabled(l_bProp);
    bProps_Delete->setEnabled(l_bProp);
    NodeButtonsChanged();
}

// A node can move up unless it is first and down unless it is last. With no current row the value
// is -1 and both buttons go off.
void TdlgPlotWizard::NodeButtonsChanged()
{
    const int l_nRow = lbPlotNodes->currentRow();
    bPlotNodeMoveUp->setEnabled(l_nRow > 0);
    bPlotNodeMoveDown->setEnabled(l_nRow >= 0 && l_nRow < lbPlotNodes->count() - 1);
}

// Returns 1 to add, 0 to replace the current entry and -1 to cancel. Off an entry row there is
// nothing to replace, so the answer is 1 without a question. In the prompt Yes means add and No
// means replace.
int TdlgPlotWizard::AskAddOrReplace(const QTableWidget* a_pGrid, bool a_bCaption)
{
    if (!OnEntryRow(a_pGrid)) {
        return 1;
    }
    const qdv::forms::Answer l_answer = qdv::forms::CPrompter::Current().YesNoCancel(
        this, Tlk(3632), a_bCaption ? Tlk(kQuestionCaption) : QString());
    if (l_answer == qdv::forms::Answer::kYes) {
        return 1;
    }
    return l_answer == qdv::forms::Answer::kNo ? 0 : -1;
}

// Runs the wizard for the kind and takes over the blueprint it made. Null means that the user
// cancelled or that the kind has no wizard here. The options to launch an editor are hidden, and
// writing to disk is turned off so that the blueprint stays in memory with the plot.
std::unique_ptr<TQDTemplate> TdlgPlotWizard::RunCreationWizard(int32_t a_nResType)
{
    std::unique_ptr<TQDTemplate> l_pBlueprint;
    qdv::forms::CPrompter& r_prompter = qdv::forms::CPrompter::Current();
    if (a_nResType == kCreatureType) {
        TdlgCreatureWizard l_wizard(this);
        l_wizard.xbLaunchCreatureEditor->setVisible(false);
        l_wizard.WriteFile = false;
        l_wizard.SetFaction(2);
        if (r_prompter.RunDialog(&l_wizard) == QDialog::Accepted) {
            l_pBlueprint = l_wizard.TakeTemplate();
        }
    } else if (a_nResType == kDoorType) {
        TdlgDoorWizard l_wizard(this, 255);
        l_wizard.xbLaunchPropertiesDialog->setVisible(false);
        l_wizard.SaveToWorkFolder = false;
        if (r_prompter.RunDialog(&l_wizard) == QDialog::Accepted) {
            l_pBlueprint = l_wizard.TakeBlueprint();
        }
    } else if (a_nResType == kPlaceableType) {
        TdlgPlaceableWizard l_wizard(this, 255);
        l_wizard.xbLaunchPropertiesDialog->setVisible(false);
        l_wizard.SaveToWorkFolder = false;
        if (r_prompter.RunDialog(&l_wizard) == QDialog::Accepted) {
            l_pBlueprint = l_wizard.TakeBlueprint();
        }
    }
    // Done after the wizard has been destroyed, and whether it was accepted or not. EditBlueprint
    // and bProps_NewClick do the same after their dialogs.
    if (frmFrame != nullptr) {
        frmFrame->RestoreIdleHandler();
    }
    return l_pBlueprint;
}

// Creates a cast member with a creation wizard. It settles in turn whether to add or replace,
// which kind to make and whether the present member may go, and changes the plot's cast just when
// a blueprint comes back.
void TdlgPlotWizard::bCast_NewClick()
{
    const Page l_page = CurrentPage();
    int l_nAdd = 1;
    int32_t l_nType = -1;
    if (l_page == kExtras) {
        l_nAdd = AskAddOrReplace(sgCast_Extras, true);
        if (l_nAdd < 0) {
            return;
        }
        if (l_nAdd == 0) {
            // A replaced extra keeps its kind, so the user is not asked for one: with row 3
            // current, the type of extra 2 is used.
            l_nType = TypeOfBlueprint(m_pPlot->GetExtraBlueprint(sgCast_Extras->currentRow() - 1));
        }
    }
    // On this page New makes a creature without asking. Otherwise the kind is asked for unless the
    // replaced extra has given it.
    if (l_page == kVillain) {
        l_nType = kCreatureType;
    } else if (l_nType < 0) {
        TdlgResTypeSelector l_selector(this);
        for (int32_t l_nKind : {kCreatureType, kDoorType, kPlaceableType}) {
            l_selector.AddResType(l_nKind);
        }
        l_selector.CheckResType(kCreatureType);
        if (qdv::forms::CPrompter::Current().RunDialog(&l_selector) != QDialog::Accepted) {
            return;
        }
        l_nType = l_selector.GetCheckedResType();
    }
    SetModifiedFlag();
    // The plot has one plot giver and one villain, so a new one pushes out the old and the user
    // must agree first. For extras AskAddOrReplace has asked already.
    if ((l_page == kCast && m_pPlot->GetPlotGiver() != nullptr) ||
        (l_page == kVillain && m_pPlot->GetVillain() != nullptr)) {
        if (MessageBoxHidingPreview(this, Tlk(2419), Tlk(kQuestionCaption), qdv::forms::Icon::kQuestion,
                                    qdv::forms::Buttons::kYesNo) != qdv::forms::Answer::kYes) {
            return;
        }
    }
    std::unique_ptr<TQDTemplate> l_pBlueprint = RunCreationWizard(l_nType);
    if (l_pBlueprint != nullptr) {
        if (l_page == kCast) {
            m_pPlot->SetPlotGiverBlueprint(std::move(l_pBlueprint));
            m_pPlot->SetPlotGiverNewBlueprint(false);
            FillCastRow(sgCast_PlotGiver, 1, m_pPlot->GetPlotGiverBlueprint());
        } else if (l_page == kVillain) {
            m_pPlot->SetVillainBlueprint(std::move(l_pBlueprint));
            m_pPlot->SetVillainNewBlueprint(false);
            FillCastRow(sgCast_Villain, 1, m_pPlot->GetVillainBlueprint());
        } else if (l_page == kExtras) {
            if (l_nAdd == 1) {
                m_pPlot->InsertExtra(std::move(l_pBlueprint), -1, false);
                FillExtrasGrid();
                // The blank last row becomes current, so a further New or Browse adds another
                // extra without asking whether to replace.
                sgCast_Extras->setCurrentCell(sgCast_Extras->rowCount() - 1, 0);
            } else {
                const int32_t l_nIndex = sgCast_Extras->currentRow() - 1;
                m_pPlot->SetExtraBlueprint(std::move(l_pBlueprint), l_nIndex);
                m_pPlot->SetExtraNewBlueprint(true, l_nIndex);
                FillExtrasGrid();
            }
        }
    }
    if (l_page == kCast) {
        bNext->setEnabled(m_pPlot->GetPlotGiver() != nullptr);
    }
    UpdateCastButtons();
}

// Picks an existing blueprint and puts it into the plot, for the cast pages and for the props. The
// user is asked to add or replace before the picker opens, and cancelling there leaves before the
// shared picker has been altered.
void TdlgPlotWizard::bCast_BrowseClick()
{
    const Page l_page = CurrentPage();
    const bool l_bProps = l_page == kProps;
    int l_nAdd = 1;
    if (l_page == kExtras || l_bProps) {
        l_nAdd = AskAddOrReplace(l_bProps ? sgProps : sgCast_Extras, false);
        if (l_nAdd < 0) {
            return;
        }
    }
    TdlgResourceSelection* l_pSelection = l_bProps ? m_pPropSelection.get() : m_pCastSelection.get();
    if (l_page == kExtras && l_nAdd == 0) {
        const int32_t l_nType = TypeOfBlueprint(m_pPlot->GetExtraBlueprint(sgCast_Extras->currentRow() - 1));
        // When an extra is replaced the picker is narrowed to that extra's kind. The picker is
        // shared by the cast pages, so it must be widened again below.
        l_pSelection->DisableAllResTypes();
        l_pSelection->EnableResType(l_nType, true);
        l_pSelection->SetResourceType(l_nType, false);
    }
    if (qdv::forms::CPrompter::Current().RunDialog(l_pSelection) == QDialog::Accepted) {
        CTavString l_sResRef;
        const int32_t l_nType = l_pSelection->GetSelectedResType();
        std::unique_ptr<TQDTemplate> l_pBlueprint = MakeBlueprintOfType(l_nType);
        // Nothing changes unless the picker gives a name and the type is one that
        // MakeBlueprintOfType knows.
        if (l_pSelection->GetSelectedResRef(l_sResRef) && l_pBlueprint != nullptr) {
            SetModifiedFlag();
            l_pBlueprint->Load(l_sResRef, l_nType);
            if (l_bProps) {
                // The static cast holds because the prop picker has items as its one enabled type,
                // so MakeBlueprintOfType has made a TQDItemTemplate. Ownership passes through
                // release into the new pointer.
                std::unique_ptr<TQDItemTemplate> l_pItem(static_cast<TQDItemTemplate*>(l_pBlueprint.release()));
                if (l_nAdd == 1 || !OnEntryRow(sgProps)) {
                    auto l_pProp = std::make_unique<TPlotProp>();
                    l_pProp->Item = std::move(l_pItem);
                    l_pProp->NewItem = true;
                    m_pPlot->InsertProp(std::move(l_pProp), -1);
                    FillPropsGrid();
                    sgProps->setCurrentCell(sgProps->rowCount() - 1, 0);
                } else {
                    const int32_t l_nIndex = sgProps->currentRow() - 1;
                    m_pPlot->SetPropItem(std::move(l_pItem), l_nIndex);
                    m_pPlot->SetPropNewItem(l_nIndex, true);
                    FillPropsGrid();
                }
            } else if (l_page == kCast) {
                m_pPlot->SetPlotGiverBlueprint(std::move(l_pBlueprint));
                m_pPlot->SetPlotGiverNewBlueprint(true);
                FillCastRow(sgCast_PlotGiver, 1, m_pPlot->GetPlotGiverBlueprint());
            } else if (l_page == kVillain) {
                m_pPlot->SetVillainBlueprint(std::move(l_pBlueprint));
                m_pPlot->SetVillainNewBlueprint(true);
                FillCastRow(sgCast_Villain, 1, m_pPlot->GetVillainBlueprint());
            } else if (l_page == kExtras) {
                if (l_nAdd == 1) {
                    m_pPlot->InsertExtra(std::move(l_pBlueprint), -1, true);
                    FillExtrasGrid();
                    sgCast_Extras->setCurrentCell(sgCast_Extras->rowCount() - 1, 0);
                } else {
                    const int32_t l_nIndex = sgCast_Extras->currentRow() - 1;
                    m_pPlot->SetExtraBlueprint(std::move(l_pBlueprint), l_nIndex);
                    m_pPlot->SetExtraNewBlueprint(true, l_nIndex);
                    FillExtrasGrid();
                }
            }
        }
    }
    UpdateCastButtons();
    // Offers the three cast kinds again, whether the picker was accepted or cancelled. Without
    // this a Browse that replaced a door would leave the next one showing doors alone.
    if (!l_bProps) {
        m_pCastSelection->DisableAllResTypes();
        for (int32_t l_nType : {kCreatureType, kDoorType, kPlaceableType}) {
            m_pCastSelection->EnableResType(l_nType, true);
        }
        m_pCastSelection->SetResourceType(kCreatureType, false);
    }
    if (l_page == kCast) {
        bNext->setEnabled(m_pPlot->GetPlotGiver() != nullptr);
    }
}

// Shows the editor for the blueprint's kind and returns a new blueprint with the result, or null
// on Cancel, on a failed write or for an unknown kind. The blueprint passed in stays the plot's;
// the caller swaps in the new one, which is of the same kind.
std::unique_ptr<TQDTemplate> TdlgPlotWizard::EditBlueprint(TQDTemplate* a_pBlueprint)
{
    std::unique_ptr<TQDTemplate> l_pResult;
    if (auto* l_pCreature = dynamic_cast<TQDCreatureTemplate*>(a_pBlueprint)) {
        TdlgCreatureEdit l_dialog(this, false, false, nullptr, nullptr);
        l_dialog.SetLoadedBlueprint(l_pCreature);
        l_dialog.WriteToDisk = false;
        if (l_dialog.ShowModal() == QDialog::Accepted) {
            auto l_pNew = std::make_unique<TQDCreatureTemplate>();
            if (l_dialog.WriteBlueprint(l_pNew.get())) {
                l_pResult = std::move(l_pNew);
            }
        }
        // The creature editor was given the plot's own blueprint. The pointer is taken back before
        // the dialog is destroyed, since the plot remains the owner.
        l_dialog.SetLoadedBlueprint(nullptr);
    } else if (auto* l_pItem = dynamic_cast<TQDItemTemplate*>(a_pBlueprint)) {
        TdlgItemEdit l_dialog(this, false, nullptr, nullptr);
        // The sheet takes the blueprint it shows; it works on a copy so that Cancel leaves the prop.
        // A prop may exist only in memory: the copy is made from it, not read from a file.
        auto l_pCopy = std::make_unique<TQDItemTemplate>();
        l_pCopy->TQDItem::CopyFrom(*l_pItem);
        l_pCopy->m_nPaletteID = l_pItem->m_nPaletteID;
        l_pCopy->m_sDisplayName = l_pItem->m_sDisplayName;
        // The dialog becomes the owner of the copy, so it is released here and must not be used by
        // this method afterwards.
        l_dialog.SetBlueprint(l_pCopy.release());
        if (l_dialog.ShowModal() == QDialog::Accepted) {
            auto l_pNew = std::make_unique<TQDItemTemplate>();
            if (l_dialog.SaveBlueprint(l_pNew.get(), false)) {
                l_pResult = std::move(l_pNew);
            }
        }
    } else if (auto* l_pDoor = dynamic_cast<TQDDoorTemplate*>(a_pBlueprint)) {
        // A member may exist only in memory: the sheet shows the plot's own blueprint, not a file.
        TdlgDoorEdit l_dialog(this, 0, nullptr, CResRef(), TdlgDoorEdit::OpenAreaTilesetName(), nullptr);
        l_dialog.ShowBlueprint(*l_pDoor);
        if (l_dialog.ShowModal() == QDialog::Accepted && l_dialog.WorkingBlueprint != nullptr) {
            auto l_pNew = std::make_unique<TQDDoorTemplate>();
            l_pNew->TQDDoor::CopyFrom(*l_dialog.WorkingBlueprint);
            const CTavString l_sName = PlotLocText(l_pNew->LocalizedName);
            // The display name follows the edited name, but an empty name keeps the old display
            // name, so the entry does not lose its label. Placeables are treated the same way
            // below.
            l_pNew->m_sDisplayName = l_sName.IsEmpty() ? l_pDoor->m_sDisplayName : l_sName;
            l_pNew->m_nPaletteID = l_dialog.PaletteId;
            l_pResult = std::move(l_pNew);
        }
    } else if (auto* l_pPlaceable = dynamic_cast<TQDPlaceableTemplate*>(a_pBlueprint)) {
        TdlgPlaceableEdit l_dialog(this, 0, 0, nullptr, CResRef(), nullptr);
        l_dialog.ShowBlueprint(*l_pPlaceable);
        if (l_dialog.ShowModal() == QDialog::Accepted && l_dialog.WorkingBlueprint != nullptr) {
            auto l_pNew = std::make_unique<TQDPlaceableTemplate>();
            l_pNew->TQDPlaceable::CopyFrom(*l_dialog.WorkingBlueprint);
            const CTavString l_sName = PlotLocText(l_pNew->LocalizedName);
            l_pNew->m_sDisplayName = l_sName.IsEmpty() ? l_pPlaceable->m_sDisplayName : l_sName;
            l_pNew->m_nPaletteID = l_dialog.PaletteId;
            l_pResult = std::move(l_pNew);
        }
    }
    if (frmFrame != nullptr) {
        frmFrame->RestoreIdleHandler();
    }
    return l_pResult;
}

// Finds the blueprint of the current page and row, lets EditBlueprint work on it and swaps in the
// result. Leaving the editor by Cancel changes nothing and does not mark the plot as modified.
void TdlgPlotWizard::bCast_EditClick()
{
    const Page l_page = CurrentPage();
    TQDTemplate* l_pBlueprint = nullptr;
    int32_t l_nIndex = -1;
    switch (l_page) {
    case kCast:
        l_pBlueprint = m_pPlot->GetPlotGiverBlueprint();
        break;
    case kVillain:
        l_pBlueprint = m_pPlot->GetVillainBlueprint();
        break;
    case kExtras:
        if (OnEntryRow(sgCast_Extras)) {
            l_nIndex = sgCast_Extras->currentRow() - 1;
            l_pBlueprint = m_pPlot->GetExtraBlueprint(l_nIndex);
        }
        break;
    case kProps:
        if (OnEntryRow(sgProps)) {
            l_nIndex = sgProps->currentRow() - 1;
            l_pBlueprint = m_pPlot->GetPropItem(l_nIndex);
        }
        break;
    default:
        break;
    }
    if (l_pBlueprint == nullptr) {
        return;
    }
    std::unique_ptr<TQDTemplate> l_pNew = EditBlueprint(l_pBlueprint);
    if (l_pNew == nullptr) {
        return;
    }
    SetModifiedFlag();
    if (l_page == kCast) {
        TPlotCastMember* l_pMember = m_pPlot->GetPlotGiver();
        // The blueprint is changed on the existing member, so the member object stays and the
        // CastMember pointers of the nodes can be used in the loop at the end.
        l_pMember->SetBlueprint(std::move(l_pNew));
        FillCastRow(sgCast_PlotGiver, 1, m_pPlot->GetPlotGiverBlueprint());
    } else if (l_page == kVillain) {
        m_pPlot->GetVillain()->SetBlueprint(std::move(l_pNew));
        FillCastRow(sgCast_Villain, 1, m_pPlot->GetVillainBlueprint());
    } else if (l_page == kExtras) {
        // l_nIndex counts from 0 while GetExtra is called with the grid row, hence the added 1.
        m_pPlot->GetExtra(l_nIndex + 1)->SetBlueprint(std::move(l_pNew));
        FillExtrasGrid();
    } else if (l_page == kProps) {
        std::unique_ptr<TQDItemTemplate> l_pItem(static_cast<TQDItemTemplate*>(l_pNew.release()));
        TPlotProp* l_pProp = m_pPlot->GetProp(l_nIndex);
        // Read before the item is swapped and set again afterwards, so an edit does not change the
        // prop's flag.
        const bool l_bNew = l_pProp->NewItem;
        m_pPlot->SetPropItem(std::move(l_pItem), l_nIndex);
        m_pPlot->SetPropNewItem(l_nIndex, l_bNew);
        FillPropsGrid();
    }
    // Nodes point at the member's blueprint views: they follow the replaced blueprint.
    for (int32_t i = 0; i < m_pPlot->GetNodeCount(); ++i) {
        TPlotNode* l_pNode = m_pPlot->GetNode(i);
        // Setting the same member again makes the node take up the views of the member's new
        // blueprint.
        l_pNode->SetCastMember(l_pNode->CastMember);
    }
}

// Removes the villain, an extra or a prop, unless plot nodes still use it. In that case the user
// gets the names of those nodes and nothing is changed.
void TdlgPlotWizard::bCast_RemoveClick()
{
    const Page l_page = CurrentPage();
    std::vector<TPlotNode*> l_nodes;
    int l_nRow = -1;
    if (l_page == kVillain) {
        TQDTemplate* l_pBlueprint = m_pPlot->GetVillainBlueprint();
        if (l_pBlueprint == nullptr) {
            return;
        }
        m_pPlot->FindNodesOfBlueprint(l_pBlueprint, &l_nodes);
    } else if (l_page == kExtras && OnEntryRow(sgCast_Extras)) {
        l_nRow = sgCast_Extras->currentRow();
        m_pPlot->FindNodesOfBlueprint(m_pPlot->GetExtraBlueprint(l_nRow - 1), &l_nodes);
    } else if (l_page == kProps && OnEntryRow(sgProps)) {
        l_nRow = sgProps->currentRow();
        m_pPlot->FindNodesOfItem(m_pPlot->GetPropItem(l_nRow - 1), &l_nodes);
    } else {
        return;
    }
    // Nodes point at cast members and items, so an entry in use must not go; the nodes have to be
    // changed or deleted first.
    if (!l_nodes.empty()) {
        CTavString l_sList;
        for (const TPlotNode* l_pNode : l_nodes) {
            l_sList = l_sList + l_pNode->GetNameText() + CTavString("\n");
        }
        MessageBoxHidingPreview(this, TavToQString(FormatTlkString(3631, l_sList)), Tlk(kWarningCaption),
                                qdv::forms::Icon::kWarning, qdv::forms::Buttons::kOk);
        return;
    }
    SetModifiedFlag();
    if (l_page == kVillain) {
        // Setting a null blueprint is the way to clear a member, and a null item does the same for
        // a prop.
        m_pPlot->SetVillainBlueprint(nullptr);
        FillCastRow(sgCast_Villain, 1, nullptr);
    } else if (l_page == kExtras) {
        m_pPlot->SetExtraBlueprint(nullptr, l_nRow - 1);
        FillExtrasGrid();
        // The rebuilt grid may be shorter, so the row is limited to its last one. With 2 rows left
        // and row 2 removed, row 1 becomes current.
        sgCast_Extras->setCurrentCell(std::min(l_nRow, sgCast_Extras->rowCount() - 1), 0);
    } else {
        m_pPlot->SetPropItem(nullptr, l_nRow - 1);
        FillPropsGrid();
        sgProps->setCurrentCell(std::min(l_nRow, sgProps->rowCount() - 1), 0);
    }
    UpdateCastButtons();
}

// Creates an item with the item wizard and adds it as a prop or replaces the current one. The item
// is built in memory from the wizard's settings and not written to the work folder.
void TdlgPlotWizard::bProps_NewClick()
{
    const int l_nAdd = AskAddOrReplace(sgProps, false);
    if (l_nAdd < 0) {
        return;
    }
    TdlgItemWizard l_wizard(this, 255);
    l_wizard.cbLaunch->setVisible(false);
    l_wizard.SaveToWorkFolder = false;
    const bool l_bOk = qdv::forms::CPrompter::Current().RunDialog(&l_wizard) == QDialog::Accepted;
    if (frmFrame != nullptr) {
        frmFrame->RestoreIdleHandler();
    }
    if (!l_bOk) {
        return;
    }
    SetModifiedFlag();
    auto l_pItem = std::make_unique<TQDItemTemplate>();
    if (!l_wizard.BuildItem(*l_pItem)) {
        return;
    }
    if (l_nAdd == 1) {
        auto l_pProp = std::make_unique<TPlotProp>();
        l_pProp->Item = std::move(l_pItem);
        l_pProp->NewItem = false;
        m_pPlot->InsertProp(std::move(l_pProp), -1);
        FillPropsGrid();
        // The blank row becomes current, so the next New adds a prop without a question.
        sgProps->setCurrentCell(sgProps->rowCount() - 1, 0);
    } else {
        const int32_t l_nIndex = sgProps->currentRow() - 1;
        m_pPlot->SetPropItem(std::move(l_pItem), l_nIndex);
        m_pPlot->SetPropNewItem(l_nIndex, false);
        FillPropsGrid();
    }
    UpdateCastButtons();
}

// Opens the node wizard for the part of a member's conversation that belongs to no plot node,
// which is why it gets a null node. The button is enabled just for members whose
// ConversationNodeCount is above 0.
void TdlgPlotWizard::bEditPlotlessConversationClick(Page a_page)
{
    TPlotCastMember* l_pMember = nullptr;
    if (a_page == kCast) {
        l_pMember = m_pPlot->GetPlotGiver();
    } else if (a_page == kVillain) {
        l_pMember = m_pPlot->GetVillain();
    } else if (a_page == kExtras && OnEntryRow(sgCast_Extras)) {
        l_pMember = m_pPlot->GetExtra(sgCast_Extras->currentRow());
    }
    if (l_pMember == nullptr) {
        return;
    }
    TdlgPlotNodeWizard l_wizard(this, m_pPlot->GetNodeCount(), nullptr, m_pPlot);
    l_wizard.EditNonPlotConversation(l_pMember);
    if (qdv::forms::CPrompter::Current().RunDialog(&l_wizard) == QDialog::Accepted) {
        SetModifiedFlag();
    }
}

// ---- the nodes ----

void TdlgPlotWizard::bPlot_NodeNewClick()
{
    TdlgPlotNodeWizard l_wizard(this, m_pPlot->GetNodeCount(), nullptr, m_pPlot);
    l_wizard.SetFirstNode(lbPlotNodes->count() == 0);
    if (qdv::forms::CPrompter::Current().RunDialog(&l_wizard) == QDialog::Accepted) {
        SetModifiedFlag();
        std::unique_ptr<TPlotNode> l_pNode = l_wizard.TakeNode();
        // The name is read first, because the node pointer is empty after the move into the plot.
        const CTavString l_sName = l_pNode->GetNameText();
        const int32_t l_nIndex = m_pPlot->InsertNode(std::move(l_pNode), -1);
        // The row comes from InsertNode, which keeps list rows and node indexes equal.
        lbPlotNodes->insertItem(l_nIndex, TavToQString(l_sName));
    }
    bNext->setEnabled(m_pPlot->GetNodeCount() > 0);
    UpdateCastButtons();
}

// The wizard works on the plot's own node, so after OK the list row just takes the new name. With
// no current row the index is -1, and the handler relies on GetNode giving null for it.
void TdlgPlotWizard::bPlot_NodeEditClick()
{
    const int l_nRow = lbPlotNodes->currentRow();
    TPlotNode* l_pNode = m_pPlot->GetNode(l_nRow);
    if (l_pNode == nullptr) {
        return;
    }
    SetModifiedFlag();
    TdlgPlotNodeWizard l_wizard(this, l_nRow, l_pNode, m_pPlot);
    if (qdv::forms::CPrompter::Current().RunDialog(&l_wizard) == QDialog::Accepted) {
        lbPlotNodes->item(l_nRow)->setText(TavToQString(l_pNode->GetNameText()));
    }
    UpdateCastButtons();
}

// Asks first, with No as the default answer, then deletes the node from the plot and its row from
// the list. Both must go together, or later rows would point at the wrong nodes.
void TdlgPlotWizard::bPlot_NodeDeleteClick()
{
    const int l_nRow = lbPlotNodes->currentRow();
    if (m_pPlot->GetNode(l_nRow) == nullptr) {
        return;
    }
    if (qdv::forms::CPrompter::Current().YesNo(this, TavToQString(FormatTlkString(9060)),
                                               TavToQString(FormatTlkString(kDeleteCaption)),
                                               qdv::forms::Icon::kQuestion, qdv::forms::Answer::kNo)) {
        SetModifiedFlag();
        m_pPlot->DeleteNode(l_nRow);
        // takeItem hands the item over to the caller, so it has to be deleted here.
        delete lbPlotNodes->takeItem(l_nRow);
    }
    bNext->setEnabled(m_pPlot->GetNodeCount() > 0);
    UpdateCastButtons();
}

// The plot decides whether the node may move; a refusal shows a message and leaves the list as it
// is.
void TdlgPlotWizard::bPlotNodeMoveUpClick()
{
    const int l_nRow = lbPlotNodes->currentRow();
    if (!m_pPlot->MoveNodeUp(l_nRow)) {
        MessageBoxHidingPreview(this, Tlk(3629), Tlk(kWarningCaption), qdv::forms::Icon::kWarning,
                                qdv::forms::Buttons::kOk);
        return;
    }
    SetModifiedFlag();
    FillNodeList();
    // The refill lost the current row. Selecting the moved node lets the user press the button
    // again: a node from row 2 is now in row 1.
    lbPlotNodes->setCurrentRow(l_nRow - 1);
}

// The counterpart of bPlotNodeMoveUpClick: the moved node is selected again one row further down.
void TdlgPlotWizard::bPlotNodeMoveDownClick()
{
    const int l_nRow = lbPlotNodes->currentRow();
    if (!m_pPlot->MoveNodeDown(l_nRow)) {
        MessageBoxHidingPreview(this, Tlk(3630), Tlk(kWarningCaption), qdv::forms::Icon::kWarning,
                                qdv::forms::Buttons::kOk);
        return;
    }
    SetModifiedFlag();
    FillNodeList();
    lbPlotNodes->setCurrentRow(l_nRow + 1);
}

// ---- refreshing ----

void TdlgPlotWizard::RefreshAllPages()
{
    // The guard keeps the two change handlers from marking the plot as modified and from taking
    // the loaded journal name for one typed by the user.
    m_bSettingNames = true;
    m_pPlotNameEditor->SetLocString(m_pPlot->Name);
    m_pJournalNameEditor->SetLocString(m_pPlot->JournalName);
    m_bSettingNames = false;
    FillCastRow(sgCast_PlotGiver, 1, m_pPlot->GetPlotGiverBlueprint());
    FillCastRow(sgCast_Villain, 1, m_pPlot->GetVillainBlueprint());
    FillExtrasGrid();
    FillPropsGrid();
    FillNodeList();
    UpdateCastButtons();
    UpdateProgress();
    if (CurrentPage() == kName) {
        bNext->setEnabled(IsNamePageComplete());
    }
}

void TdlgPlotWizard::UpdateProgress()
{
    const bool l_bName = IsNamePageComplete();
    const bool l_bGiver = m_pPlot->GetPlotGiver() != nullptr;
    const bool l_bNodes = m_pPlot->GetNodeCount() > 0;
    const auto l_state = [](bool a_bDone) { return a_bDone ? 1 : 2; };
    fraProgress->SetStepState(0, l_state(l_bName));
    fraProgress->SetStepState(1, l_state(l_bGiver));
    fraProgress->SetStepState(2, l_state(l_bGiver));
    // Villain, extras and props are optional, so their steps count as done from the start for a
    // loaded plot.
    fraProgress->SetStepState(3, 1);
    fraProgress->SetStepState(4, 1);
    fraProgress->SetStepState(5, 1);
    if (m_bShowPlotNodes) {
        fraProgress->SetStepState(6, l_state(l_bNodes));
    }
    fraProgress->SetStepState(7, l_state(l_bName && l_bGiver && l_bNodes));
}

// ---- templates, saving and closing ----

void TdlgPlotWizard::FillBasicPage()
{
    m_bSettingNames = true;
    m_pPlotNameEditor->SetLocString(m_pPlot->Name);
    m_bSettingNames = false;
    lbBasic_Templates->clear();
    m_templateNames.clear();
    if (g_pTavResMan == nullptr) {
        return;
    }
    std::vector<std::pair<QString, CTavString>> l_entries;
    // The list returned by the resource manager is owned here. It may be null, which the loop
    // condition tests at each turn.
    std::unique_ptr<CTavStringList> l_pNames(g_pTavResMan->GetResourceNamesOfType(kPlotTemplateResType, 0));
    TPlotFile l_file;
    for (int32_t i = 0; l_pNames != nullptr && i < l_pNames->GetCount(); ++i) {
        const CTavString l_sName = *l_pNames->GetString(i);
        const CTavString l_sDisplay = l_file.ReadName(l_sName, true);
        // Templates whose name cannot be read, or is empty, are left out, as there would be
        // nothing to show.
        if (!l_sDisplay.IsEmpty()) {
            l_entries.emplace_back(TavToQString(l_sDisplay), l_sName);
        }
    }
    // The list is sorted; the names stay at the index of their display name.
    std::stable_sort(l_entries.begin(), l_entries.end(),
                     [](const auto& a_left, const auto& a_right) { return a_left.first < a_right.first; });
    for (const auto& r_entry : l_entries) {
        lbBasic_Templates->addItem(r_entry.first);
        m_templateNames.push_back(r_entry.second);
    }
}

// Reads the chosen template into a new plot and offers it to SetPlot, which may ask the user
// before the current plot is dropped.
void TdlgPlotWizard::actApplyTemplateExecute()
{
    const int l_nRow = lbBasic_Templates->currentRow();
    if (l_nRow < 0 || l_nRow >= static_cast<int>(m_templateNames.size())) {
        return;
    }
    const CTavString l_sName = MakeValidResRef(m_templateNames[static_cast<size_t>(l_nRow)], 0, CTavString())
                                   .GetResRefStr();
    auto l_pPlot = std::make_unique<TPlotSummary>();
    TPlotFile l_file;
    l_file.ReadTemplate(l_pPlot.get(), l_sName);
    // SetPlot takes a raw pointer and may refuse it, so ownership is given up here. Comparing
    // m_pPlot with l_pRaw afterwards tells whether the wizard or this method has to delete the
    // plot.
    TPlotSummary* l_pRaw = l_pPlot.release();
    // The opened plot is passed on unchanged, so SavePlot can still recognise a save over it after
    // a template has been applied.
    SetPlot(l_pRaw, true, m_pOpenedPlot, true);
    if (m_pPlot != l_pRaw) {
        // Refused: the wizard did not take the template's plot.
        delete l_pRaw;
    }
}

// Puts another plot into the wizard. With a_bAsk the user can refuse if there are unsaved changes,
// and then nothing is altered, m_pPlot included. a_bOwns tells whether the wizard deletes the
// plot; a_pOpenedPlot is the plot that a save may replace.
void TdlgPlotWizard::SetPlot(TPlotSummary* a_pPlot, bool a_bAsk, TPlotSummary* a_pOpenedPlot, bool a_bOwns)
{
    if (a_bAsk && m_pPlot != nullptr && m_bModified &&
        MessageBoxHidingPreview(this, Tlk(9156), Tlk(kQuestionCaption), qdv::forms::Icon::kQuestion,
                                qdv::forms::Buttons::kYesNo) != qdv::forms::Answer::kYes) {
        return;
    }
    // Given the same plot again, the wizard must not release it, or m_pPlot would point at freed
    // memory.
    if (m_pPlot != a_pPlot) {
        ReleasePlot();
    }
    m_pPlot = a_pPlot;
    m_bOwnsPlot = a_bOwns;
    m_pOpenedPlot = a_pOpenedPlot;
    BindAcquireScript(*m_pPlot);
    m_pPlot->MergeAcquireScript();
    // If the two names are equal the journal name goes on following the plot name; if they differ
    // it counts as edited and is left alone.
    m_bJournalNameEdited = !(m_pPlot->JournalName == m_pPlot->Name);
    RefreshAllPages();
    // Set after the refresh. A plot the wizard owns, such as an applied template, has not been
    // saved yet and counts as modified; one that belongs to the caller starts unmodified.
    m_bModified = a_bOwns;
}

// Saves under a name and type chosen by the user, with a_nType as the first suggestion. The order
// is name, plot number, removal of the replaced plot, Prepare, then writing. Returns false if the
// user cancels, no number is left, Prepare fails or a file cannot be written. Once the replaced
// plot's output has been removed, a later failure does not bring it back.
bool TdlgPlotWizard::SavePlot(int32_t a_nType)
{
    qdv::forms::CPrompter& r_prompter = qdv::forms::CPrompter::Current();
    CTavString l_sProposed = m_pPlot->ResRef.GetResRefStr();
    // A plot saved before offers its old resource name. Otherwise one is made from the plot name,
    // with "plot" passed along as a further argument.
    if (l_sProposed.IsEmpty()) {
        l_sProposed = MakeValidResRef(m_pPlotNameEditor->GetText(), 0, CTavString("plot")).GetResRefStr();
    }
    TdlgResOpen l_dialog(this);
    l_dialog.AddResType(kPlotResType);
    l_dialog.AddResType(kPlotTemplateResType);
    l_dialog.SelectResType(static_cast<uint16_t>(a_nType));
    l_dialog.SetSaveMode(true);
    l_dialog.SetResRefText(l_sProposed);
    CTavString l_sName;
    int32_t l_nType = a_nType;
    bool l_bReplace = false;
    // The same dialog is shown again after a bad name or a refused replacement, and cancelling it
    // is the way out without a name.
    for (;;) {
        if (r_prompter.RunDialog(&l_dialog) != QDialog::Accepted) {
            return false;
        }
        l_nType = l_dialog.GetSelectedResType();
        l_sName = l_dialog.GetResRefText();
        // Names are kept in lower case and at most 16 characters: "MyVeryLongPlotName01" becomes
        // "myverylongplotna".
        l_sName = l_sName.LowerCase().Left(16);
        if (l_sName.IsEmpty() || !IsValidResRef(l_sName)) {
            continue;
        }
        int32_t l_nFree = 1;
        if (!ConfirmResourceOverride(CResRef(l_sName), static_cast<uint16_t>(l_nType), true, false, l_nFree)) {
            continue;
        }
        // Zero means that the check above has already settled a replacement, so the user is not
        // asked a second time.
        if (l_nFree == 0) {
            l_bReplace = true;
            break;
        }
        // The first check did not report a replacement, but the resource manager knows this name
        // and type. The user is asked here, with No as the default.
        if (g_pTavResMan != nullptr && g_pTavResMan->Exists(CResRef(l_sName), static_cast<uint16_t>(l_nType),
                                                            nullptr) != 0) {
            if (MessageBoxHidingPreview(this, TavToQString(FormatTlkString(10388, l_sName)), Tlk(kWarningCaption),
                                        qdv::forms::Icon::kQuestion, qdv::forms::Buttons::kYesNo,
                                        qdv::forms::Answer::kNo) != qdv::forms::Answer::kYes) {
                continue;
            }
            l_bReplace = true;
        }
        break;
    }
    const bool l_bPlot = l_nType == kPlotResType;
    const bool l_bResave =
        l_bPlot && m_pOpenedPlot != nullptr && m_pOpenedPlot->ResRef.GetResRefStr().CompareNoCase(l_sName);
    TPlotFile l_file;
    // The replaced plot is read before anything goes: its number counts as free, and nothing is
    // removed when no number is left for the new plot.
    std::unique_ptr<TPlotSummary> l_pReplaced;
    TPlotSummary* l_pRemoved = nullptr;
    if (l_bPlot && l_bReplace) {
        // When the opened plot is saved over, it is in memory already and need not be read. Any
        // other plot is read from its file, and if that fails l_pRemoved stays null and nothing is
        // removed.
        if (l_bResave) {
            l_pRemoved = m_pOpenedPlot;
        } else {
            l_pReplaced = std::make_unique<TPlotSummary>();
            if (l_file.ReadPlot(l_pReplaced.get(), l_sName)) {
                l_pRemoved = l_pReplaced.get();
            }
        }
    }
    int32_t l_nID = l_file.GetFreeID();
    // The lower number wins, and just 0 to 999 is accepted from the replaced plot. With 7 free and
    // 3 replaced the result is 3; with 4 free and 9 replaced it stays 4; with none free (-1) and 9
    // replaced it is 9.
    if (l_pRemoved != nullptr && l_pRemoved->ID >= 0 && l_pRemoved->ID < 1000 && (l_nID < 0 || l_pRemoved->ID < l_nID)) {
        l_nID = l_pRemoved->ID;
    }
    // Kept in a member because bSaveClick closes the wizard for this failure but stays open after
    // others.
    m_bNoFreeNumber = l_nID < 0;
    if (m_bNoFreeNumber) {
        r_prompter.Error(this, QStringLiteral("Every plot number of the module is taken."),
                         TavToQString(FormatTlkString(kErrorCaption)));
        return false;
    }
    if (l_pRemoved != nullptr) {
        // Both plots share the module's acquire script. The old plot is bound to the current
        // script before its generated parts are removed, and the new plot is bound and merged
        // again after that.
        BindAcquireScript(*l_pRemoved);
        l_pRemoved->RemoveGenerated();
        BindAcquireScript(*m_pPlot);
        m_pPlot->MergeAcquireScript();
    }
    // From here on l_pRemoved may point at a deleted plot and must not be used.
    l_pReplaced.reset();
    m_pPlot->ResRef = CResRef(l_sName);
    m_pPlot->SetID(l_nID);
    // The names live in the editors until now. They are copied before Prepare and the writing,
    // which work on the plot.
    m_pPlot->Name = m_pPlotNameEditor->LocString();
    m_pPlot->JournalName = m_pJournalNameEditor->LocString();
    m_pPlot->JournalTag = m_pPlot->Prefix;
    CTavString l_sMessage;
    if (!m_pPlot->Prepare(&l_sMessage)) {
        r_prompter.Error(this, TavToQString(l_sMessage), TavToQString(FormatTlkString(kErrorCaption)));
        return false;
    }
    bool l_bWritten = false;
    if (l_bPlot) {
        // A plot also generates its content in the module, while a template is written with false.
        // The generating comes before the plot file is written.
        const bool l_bGenerated = m_pPlot->Write(true);
        // The module runs the script the plot's lines went into (a module without one gets it now).
        SetPlotAcquireScriptName(m_pPlot->AcquireScript.GetResRefStr());
        // WritePlot stands first in the condition, so the plot file is written even when
        // generating failed; the save still counts as failed then.
        l_bWritten = l_file.WritePlot(m_pPlot, l_sName) && l_bGenerated;
    } else {
        m_pPlot->Write(false);
        l_bWritten = l_file.WriteTemplate(m_pPlot, l_sName);
    }
    if (frmFrame != nullptr) {
        frmFrame->SetModified(true);
    }
    // Makes the resource manager take in the work folder again, so the files just written can be
    // found. This runs after a failed write too, as some files may have changed.
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    }
    if (!l_bWritten) {
        // The module is changed already; the plot is not saved until its files are.
        r_prompter.Error(this, QStringLiteral("The plot %1 could not be written.").arg(TavToQString(l_sName)),
                         TavToQString(FormatTlkString(kErrorCaption)));
        return false;
    }
    // Set for plots and templates alike. SavedAsPlot is the narrower mark that RunPlotWizard uses
    // to decide whether the palettes need to be told.
    Saved = true;
    if (l_bPlot) {
        SavedAsPlot = true;
    }
    if (l_bResave) {
        SavedOverOpenedPlot = true;
    }
    m_bModified = false;
    return true;
}

// Stays open after a successful save, a cancelled one and most failures. If no plot number is
// left, another try would not help, so the wizard closes as rejected.
void TdlgPlotWizard::bSaveClick()
{
    if (!SavePlot(kPlotResType) && m_bNoFreeNumber) {
        done(QDialog::Rejected);
    }
}

// Closes at once when nothing has changed. Otherwise Yes saves and closes only if the save worked,
// No closes without saving, and Cancel keeps the wizard open.
void TdlgPlotWizard::bCloseClick()
{
    if (!m_bModified) {
        done(QDialog::Accepted);
        return;
    }
    const qdv::forms::Answer l_answer = qdv::forms::CPrompter::Current().YesNoCancel(
        this, Tlk(3633), Tlk(kQuestionCaption), qdv::forms::Icon::kQuestion);
    if (l_answer == qdv::forms::Answer::kYes) {
        if (SavePlot(kPlotResType)) {
            done(QDialog::Accepted);
        }
    } else if (l_answer == qdv::forms::Answer::kNo) {
        done(QDialog::Rejected);
    }
}
