/*
 * Runs the conversation editor dialog, with one tab per open conversation behind a fixed scrap tab
 * at index 0. OpenConversation leads to OpenConversationTab, which loads a tree into a new sheet;
 * the trees share m_options and report back through its EditorWindow callback into Dispatch.
 * SelectionChanged moves the current tree and node, and with them the node view, word counts and
 * enabled actions. Saving goes from SaveSheet to WriteSheet, closing through CloseSheet, which
 * drops pointers into a tree before it is deleted. EditConversation starts it all from the main
 * frame.
 */
#include "qdtoolset/conversationeditor.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/ini.h"
#include "platform/localize.h"
#include "platform/path.h"
#include "platform/prompter.h"
#include "qdtoolset/conversationfile.h"
#include "qdtoolset/dlgoptions.h"
#include "qdtoolset/dlgresopen.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/journalfile.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/portraits.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/viewerarea.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "sound/tavsoundsource.h"
#include "tavbase/resgff.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"

namespace conversationeditor_cpp {

using qdv::forms::LocalizeRow;
using qdv::forms::SetTag;

constexpr uint16_t kTypeDlg = 2029;
constexpr int32_t kTitle = 7838;
constexpr int32_t kNewBase = 7219;
constexpr int32_t kQuestionCaption = 63391;
constexpr int32_t kErrorCaption = 63838;
constexpr const char* kSection = "Conversation";

// Caption rows by Tag (0 and 1 leave a control as designed).
// clang-format off
const LocalizeRow kCaptions[] = {
    {-1, -1, -1}, {-1, -1, -1}, {7838, -1, -1},
    {-1, 62476, 62476}, {-1, 61625, 61625}, {-1, 61624, 61624}, {-1, 61626, 61626}, {-1, 7900, 7900},
    {-1, 6657, 6657}, {-1, 10356, 10356}, {-1, 7346, 7346}, {-1, 63266, 63266}, {-1, 63267, 63267},
    {-1, 8265, 8265}, {-1, 8266, 8266}, {-1, 8267, 8267}, {-1, 8268, 8268}, {-1, 10434, 10434},
    {-1, 63268, 63268}, {-1, 10564, 10564},
    {-1, 63269, 63269}, {-1, 63270, 63270}, {-1, 63271, 63271}, {-1, 63272, 63272}, {-1, 63273, 63273},
    {7905, -1, -1}, {63274, -1, -1}, {63275, -1, -1}, {63276, -1, -1}, {63277, -1, -1}, {7094, -1, -1},
    {53063, -1, -1}, {63278, -1, -1}, {7260, -1, -1}, {7355, -1, -1},
    {68651, -1, -1}, {7304, -1, -1}, {7183, 7276, -1}, {7304, 7118, 7117}, {63279, -1, -1}, {62478, -1, -1},
    {63280, -1, -1}, {63281, -1, -1}, {63282, -1, -1}, {63283, -1, -1}, {63284, -1, -1}, {7636, -1, -1},
    {7183, -1, -1}, {10562, -1, -1}, {63285, -1, -1}, {63286, -1, -1}, {5545, -1, -1}, {63638, -1, -1},
    {83467, -1, -1}, {63666, -1, -1}, {-1, 63411, 63411}, {3695, -1, 3696}, {-1, 63666, 63666},
};
// clang-format on
constexpr int kCaptionRows = static_cast<int>(sizeof(kCaptions) / sizeof(kCaptions[0]));

QString Tlk(int32_t a_nStrRef)
{
    return TavToQString(GetTlkString(a_nStrRef));
}

// Lets callers read preferences without a null check: when no options object exists, they get one
// shared set of defaults that lives as long as the process.
TQDTOptions& Prefs()
{
    static TQDTOptions s_defaults;
    return g_pQDTOptions != nullptr ? *g_pQDTOptions : s_defaults;
}

template <class T>
T* Named(T* a_pControl, const char* a_pName, int a_nTag)
{
    a_pControl->setObjectName(QString::fromLatin1(a_pName));
    SetTag(a_pControl, a_nTag);
    return a_pControl;
}

QAction* MakeAction(QWidget* a_pOwner, const char* a_pName, const char* a_pCaption, int a_nTag)
{
    QAction* l_pAction = Named(new QAction(QString::fromLatin1(a_pCaption), a_pOwner), a_pName, a_nTag);
    // Adding the action to its owner is what makes LocalizeWindow find it through actions(), and
    // it lets the shortcut work without a menu.
    a_pOwner->addAction(l_pAction);
    return l_pAction;
}

// Compares without regard to case, so "Guard01" and "guard01" count as one conversation when
// looking for open tabs and search hits.
bool SameName(const CTavString& a_sOne, const CTavString& a_sOther)
{
    return QString::compare(TavToQString(a_sOne), TavToQString(a_sOther), Qt::CaseInsensitive) == 0;
}

bool ResourceExists(const CTavString& a_sName, uint16_t a_nType)
{
    // The name is checked for validity before a CResRef is built from it. A missing resource
    // manager or an empty name counts as "does not exist".
    return g_pTavResMan != nullptr && !a_sName.IsEmpty() && IsValidResRef(a_sName) &&
           g_pTavResMan->Exists(CResRef(a_sName), a_nType, nullptr) != 0;
}

int RunChild(QDialog& r_dialog)
{
    return qdv::forms::CPrompter::Current().RunDialog(&r_dialog);
}

// A tag of the open area with the portrait base name of its object.
struct TAreaSpeaker {
    CTavString Tag;
    CTavString Portrait;
};

// The creatures', doors' and placeables' tags of the area open in the main window, in that order.
std::vector<TAreaSpeaker> OpenAreaSpeakers()
{
    std::vector<TAreaSpeaker> l_speakers;
    if (frmFrame == nullptr || frmFrame->AreaView == nullptr || frmFrame->AreaView->GitFile == nullptr) {
        return l_speakers;
    }
    const TGITFile& r_git = *frmFrame->AreaView->GitFile;
    for (int32_t l_nCode : {TGITFile::kCodeCreature, TGITFile::kCodeDoor, TGITFile::kCodePlaceable}) {
        const auto l_list = r_git.GetInstanceList(l_nCode);
        if (!l_list) {
            continue;
        }
        for (TQDBase* l_pInstance : *l_list) {
            const auto* l_pObject = dynamic_cast<const TQDObject*>(l_pInstance);
            if (l_pObject == nullptr || l_pObject->Tag.IsEmpty()) {
                continue;
            }
            uint16_t l_nPortrait = 0;
            if (const auto* l_pCreature = dynamic_cast<const TQDCreature*>(l_pInstance)) {
                l_nPortrait = l_pCreature->PortraitId;
            } else if (const auto* l_pSituated = dynamic_cast<const TQDSituated*>(l_pInstance)) {
                l_nPortrait = l_pSituated->PortraitId;
            }
            // A portrait number of 0 means none here and gives an empty name, which
            // AddAreaSpeakers then does not apply.
            l_speakers.push_back(
                {l_pObject->Tag, l_nPortrait != 0 ? GetPortraitBaseResRef(l_nPortrait, 0) : CTavString()});
        }
    }
    return l_speakers;
}

}  // namespace conversationeditor_cpp

using namespace conversationeditor_cpp;

// Pairs of caption string and stored number, in the order they appear in cbAnimation. The row is
// not the stored number: the second row shows string 3559 and carries 88 as its item data, so code
// should read the data and not the index.
const TdlgConversationEditor::AnimationItem TdlgConversationEditor::kAnimations[19] = {
    {63795, 0},  {3559, 88},  {342, 28},   {66502, 29}, {275, 30},   {66504, 33}, {703, 34},
    {699, 35},   {66505, 37}, {66506, 38}, {66507, 39}, {66508, 40}, {66509, 41}, {66510, 44},
    {66511, 45}, {66512, 46}, {66513, 48}, {66514, 70}, {66515, 71},
};

TdlgConversationEditor::TdlgConversationEditor(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    // Held off until the controls exist and the scrap tree is loaded, so that changes made while
    // building are not taken for edits by the user.
    m_bHandlersEnabled = false;
    CreateControls();
    LocalizeWindow();
    // The callback must be in place before a tree receives m_options, because the trees keep using
    // this one object to report cuts, saves, selections and closing.
    m_options.EditorWindow = [this](int a_nMessage, TfraConversationTree* a_pTree, intptr_t a_nArgument) {
        Dispatch(a_nMessage, a_pTree, a_nArgument);
    };
    // This tree is the scrap area: it loads with no name, its backup timer is stopped, and
    // ApplyBackupTimer later passes over it because of this flag.
    fraConversationTree1->IsConversationTree = false;
    fraConversationTree1->SetOptions(&m_options);
    fraConversationTree1->Language = GetLanguage();
    fraConversationTree1->LoadConversation(CTavString(), nullptr);
    fraConversationTree1->tMain->stop();
    m_bHandlersEnabled = true;
    m_pCurrentNode = nullptr;
    m_pCurrentTree = nullptr;
    m_sResultName = CTavString();
    // While this is true, the name of the conversation in tab 1 is the one the dialog hands back
    // to its caller.
    m_bResultFollows = true;
    pcData->setCurrentIndex(0);
    pcBottom->setCurrentWidget(tsData);
    FillWithModuleResources(cbSound, 4);
    ClearNodeView();
    const std::string l_sIni = IniFile();
    qdv::ini::Document l_ini;
    // Without a readable settings file, m_bSetToZero keeps the value it already has.
    if (!l_sIni.empty() && l_ini.Open(l_sIni)) {
        m_bSetToZero = l_ini.ReadBool("Options", "SetToZero", true);
    }
    LoadWindowSettings();
    for (const AnimationItem& r_item : kAnimations) {
        cbAnimation->addItem(Tlk(r_item.nStrRef), QVariant::fromValue(r_item.nValue));
    }
    FillScriptCombos();
    miSpelling->setVisible(Prefs().EnableSpellCheck != 0);
    UpdateFileActions();
}

TdlgConversationEditor::~TdlgConversationEditor()
{
    m_bHandlersEnabled = false;
    m_pSoundPreview.reset();
    // Saved while the controls still exist, since the sizes are read from them.
    SaveWindowSettings();
    // The trees go before the options they share. A tree still modified here was never asked
    // about (the close query did not run): its backup stays for the next session.
    while (pcMainText->count() > 1) {
        const int l_nTab = pcMainText->count() - 1;
        TfraConversationTree* l_pTree = TreeOfSheet(l_nTab);
        if (l_pTree != nullptr && l_pTree->IsModified()) {
            // CloseSheet would delete the backup, so a modified tree is taken down by hand here.
            // m_bClosing keeps the tab change from selecting a tree that is about to go.
            l_pTree->CloseTree();
            QWidget* l_pSheet = pcMainText->widget(l_nTab);
            m_bClosing = true;
            pcMainText->removeTab(l_nTab);
            delete l_pSheet;
        } else {
            CloseSheet(l_nTab);
        }
    }
    // Deleted by hand because members are destroyed before QDialog deletes its child widgets: left
    // to that, the tree would outlive the m_options it points to.
    delete fraConversationTree1;
    fraConversationTree1 = nullptr;
}

// Builds the window in code: actions first, as the tool bars take them, then the tabs, the lower
// pages, the status bar and the button. Captions given here are the fallback that LocalizeWindow
// replaces.
void TdlgConversationEditor::CreateControls()
{
    setObjectName(QStringLiteral("dlgConversationEditor"));
    SetTag(this, 2);
    setWindowTitle(QStringLiteral("Conversation Editor"));
    setMinimumSize(700, 575);
    resize(718, 575);
    setSizeGripEnabled(true);
    QVBoxLayout* l_pMain = new QVBoxLayout(this);

    actConversationAdd = MakeAction(this, "actConversationAdd", "Add", 3);
    actConversationCopy = MakeAction(this, "actConversationCopy", "Copy", 4);
    actConversationCut = MakeAction(this, "actConversationCut", "Cut", 5);
    actConversationPaste = MakeAction(this, "actConversationPaste", "Paste", 6);
    actFindText = MakeAction(this, "actFindText", "Find", 7);
    actFindNextText = MakeAction(this, "actFindNextText", "Find Next", 8);
    actFindInFiles = MakeAction(this, "actFindInFiles", "Find In Files", 9);
    actReplace = MakeAction(this, "actReplace", "Replace", 10);
    actExpandConvTree = MakeAction(this, "actExpandConvTree", "Expand All", 11);
    actCollapseConvTree = MakeAction(this, "actCollapseConvTree", "Compress All", 12);
    actNew = MakeAction(this, "actNew", "New", 13);
    actOpen = MakeAction(this, "actOpen", "Open", 14);
    actClose = MakeAction(this, "actClose", "Close File", 15);
    actSave = MakeAction(this, "actSave", "Save File", 16);
    actSaveAs = MakeAction(this, "actSaveAs", "Save As", 17);
    actSaveAll = MakeAction(this, "actSaveAll", "Save All", 18);
    actShowOptionsDlg = MakeAction(this, "actShowOptionsDlg", "Options", 19);
    actFindText->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    actFindNextText->setShortcut(QKeySequence(Qt::Key_F3));
    actReplace->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    connect(actNew, &QAction::triggered, this, [this] { actNewExecute(); });
    connect(actOpen, &QAction::triggered, this, [this] { actOpenExecute(); });
    connect(actClose, &QAction::triggered, this, [this] { actCloseExecute(); });
    connect(actSave, &QAction::triggered, this, [this] { actSaveExecute(); });
    connect(actSaveAs, &QAction::triggered, this, [this] { actSaveAsExecute(); });
    connect(actSaveAll, &QAction::triggered, this, [this] { actSaveAllExecute(); });
    connect(actShowOptionsDlg, &QAction::triggered, this, [this] { actShowOptionsDlgExecute(); });
    connect(actFindText, &QAction::triggered, this, [this] { actFindTextExecute(); });
    connect(actFindNextText, &QAction::triggered, this, [this] { actFindNextTextExecute(); });
    connect(actFindInFiles, &QAction::triggered, this, [this] { actFindInFilesExecute(); });
    connect(actReplace, &QAction::triggered, this, [this] { actReplaceExecute(); });
    // Makes a handler that looks up the tree when the command runs, not when it is connected, so
    // one tool bar button serves whichever tab is current. The tree's own action decides whether
    // the command is allowed.
    auto l_treeCommand = [this](QAction* TfraConversationTree::*a_pAction) {
        return [this, a_pAction] {
            if (m_pCurrentTree != nullptr && (m_pCurrentTree->*a_pAction)->isEnabled()) {
                (m_pCurrentTree->*a_pAction)->trigger();
            }
        };
    };
    connect(actConversationAdd, &QAction::triggered, this, l_treeCommand(&TfraConversationTree::actAdd));
    connect(actConversationCopy, &QAction::triggered, this, l_treeCommand(&TfraConversationTree::actCopy));
    connect(actConversationCut, &QAction::triggered, this, l_treeCommand(&TfraConversationTree::actDeleteWithCopy));
    connect(actConversationPaste, &QAction::triggered, this, l_treeCommand(&TfraConversationTree::actPaste));
    connect(actExpandConvTree, &QAction::triggered, this, l_treeCommand(&TfraConversationTree::actExpandAll));
    connect(actCollapseConvTree, &QAction::triggered, this, l_treeCommand(&TfraConversationTree::actCollapseAll));

    tlbText = Named(new QToolBar(this), "tlbText", 1);
    for (QAction* l_pAction : {actNew, actOpen, actClose, actSave, actSaveAs, actSaveAll, actShowOptionsDlg}) {
        tlbText->addAction(l_pAction);
    }
    tlbText->addSeparator();
    struct Filter {
        QToolButton** ppButton;
        const char* pName;
        const char* pHint;
        int nTag;
    };
    // Each row holds the address of the member that receives the button, so one loop can create
    // all five. They are checkable because ApplyFilters reads their state instead of a separate
    // flag.
    for (const Filter& r_filter :
         {Filter{&tbFilterComment, "tbFilterComment", "Comment", 20},
          Filter{&tbFilterAction, "tbFilterAction", "Action", 21}, Filter{&tbFilterQuest, "tbFilterQuest", "Quest", 22},
          Filter{&tbFilterAnimation, "tbFilterAnimation", "Animation", 23},
          Filter{&tbFilterSound, "tbFilterSound", "Sound", 24}}) {
        QToolButton* l_pButton = Named(new QToolButton(tlbText), r_filter.pName, r_filter.nTag);
        l_pButton->setCheckable(true);
        l_pButton->setText(QString::fromLatin1(r_filter.pHint));
        l_pButton->setToolTip(QString::fromLatin1(r_filter.pHint));
        connect(l_pButton, &QToolButton::clicked, this, [this] { tbFilterClick(); });
        tlbText->addWidget(l_pButton);
        *r_filter.ppButton = l_pButton;
    }
    tlbTree = Named(new QToolBar(this), "tlbTree", 1);
    for (QAction* l_pAction :
         {actConversationAdd, actConversationCopy, actConversationCut, actConversationPaste, actFindText,
          actFindNextText, actFindInFiles, actReplace, actExpandConvTree, actCollapseConvTree}) {
        tlbTree->addAction(l_pAction);
    }
    QHBoxLayout* l_pBars = new QHBoxLayout;
    l_pBars->addWidget(tlbText);
    l_pBars->addWidget(tlbTree);
    l_pBars->addStretch(1);
    l_pMain->addLayout(l_pBars);

    splMain = Named(new QSplitter(Qt::Vertical, this), "splMain", 1);
    QWidget* l_pTree = Named(new QWidget(splMain), "pTree", 1);
    l_pTree->setMinimumHeight(275);
    QVBoxLayout* l_pTreeLayout = new QVBoxLayout(l_pTree);
    l_pTreeLayout->setContentsMargins(0, 0, 0, 0);
    pcMainText = Named(new QTabWidget(l_pTree), "pcMainText", 1);
    tsScrap = Named(new QWidget(pcMainText), "tsScrap", 32);
    QVBoxLayout* l_pScrapLayout = new QVBoxLayout(tsScrap);
    l_pScrapLayout->setContentsMargins(0, 0, 0, 0);
    fraConversationTree1 = new TfraConversationTree(tsScrap);
    fraConversationTree1->setObjectName(QStringLiteral("fraConversationTree1"));
    l_pScrapLayout->addWidget(fraConversationTree1);
    // Goes in first and so gets index 0. Much of the code below relies on that: a tab index above
    // 0 means a conversation, 0 the scrap area.
    pcMainText->addTab(tsScrap, QStringLiteral("Scrap"));
    l_pTreeLayout->addWidget(pcMainText);
    // Connected after the scrap tab was added, so that adding it does not run the handler. Code
    // that adds or removes sheets sets m_bClosing to keep the handler from seeing a half-built or
    // dying tree.
    connect(pcMainText, &QTabWidget::currentChanged, this, [this](int a_nTab) {
        if (!m_bClosing && a_nTab >= 0) {
            TfraConversationTree* l_pTree = TreeOfSheet(a_nTab);
            if (l_pTree != nullptr) {
                SelectionChanged(l_pTree, l_pTree->GetSelectedLink());
            }
        }
    });

    QWidget* l_pBottom = Named(new QWidget(splMain), "pBottom", 1);
    QVBoxLayout* l_pBottomLayout = new QVBoxLayout(l_pBottom);
    l_pBottomLayout->setContentsMargins(0, 0, 0, 0);
    pcBottom = Named(new QTabWidget(l_pBottom), "pcBottom", 1);
    tsData = Named(new QWidget(pcBottom), "tsData", 26);
    QHBoxLayout* l_pDataLayout = new QHBoxLayout(tsData);
    l_pDataLayout->setContentsMargins(2, 2, 2, 2);
    l_pDataLayout->addWidget(CreateNodePages());
    tsBookmarks = Named(new QWidget(pcBottom), "tsBookmarks", 25);
    QVBoxLayout* l_pBookmarkLayout = new QVBoxLayout(tsBookmarks);
    lbBookmarks = Named(new QListWidget(tsBookmarks), "lbBookmarks", 1);
    l_pBookmarkLayout->addWidget(lbBookmarks);
    connect(lbBookmarks, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* a_pItem) { lbBookmarksDblClick(a_pItem); });
    tsSearch = Named(new QWidget(pcBottom), "tsSearch", 33);
    QVBoxLayout* l_pSearchLayout = new QVBoxLayout(tsSearch);
    lbSearchResults = Named(new QListWidget(tsSearch), "lbSearchResults", 1);
    l_pSearchLayout->addWidget(lbSearchResults);
    connect(lbSearchResults, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* a_pItem) { lbSearchResultsDblClick(lbSearchResults->row(a_pItem)); });
    pcBottom->addTab(tsData, QStringLiteral("Data"));
    pcBottom->addTab(tsBookmarks, QStringLiteral("Bookmarks"));
    pcBottom->addTab(tsSearch, QStringLiteral("Search"));
    l_pBottomLayout->addWidget(pcBottom);
    // Keeps the user from dragging the tree pane shut.
    splMain->setCollapsible(0, false);
    l_pMain->addWidget(splMain, 1);

    RightViewStatusBar = Named(new QStatusBar(this), "RightViewStatusBar", 1);
    RightViewStatusBar->setSizeGripEnabled(false);
    const char* const l_aPanels[] = {"File Word Count : 0", "Line Word Count : 0", "Line Letter Count : 0",
                                     "Module Word Count : 0"};
    const int l_aWidths[] = {125, 125, 125, 50};
    for (int i = 0; i < 4; ++i) {
        sbPanels[i] = new QLabel(QString::fromLatin1(l_aPanels[i]), RightViewStatusBar);
        sbPanels[i]->setMinimumWidth(l_aWidths[i]);
        RightViewStatusBar->addWidget(sbPanels[i], i == 3 ? 1 : 0);
    }
    RightViewStatusBar->installEventFilter(this);
    // The labels cover the bar and receive the double click themselves, so each needs the filter
    // as well for the recount to start.
    for (QLabel* l_pPanel : sbPanels) {
        l_pPanel->installEventFilter(this);
    }
    l_pMain->addWidget(RightViewStatusBar);
    QWidget* l_pButtonBase = Named(new QWidget(this), "pButtonBase", 1);
    QHBoxLayout* l_pButtons = new QHBoxLayout(l_pButtonBase);
    l_pButtons->addStretch(1);
    bOK = Named(new QPushButton(QStringLiteral("Done"), l_pButtonBase), "bOK", 34);
    // Runs through done, which asks about unsaved conversations and may keep the dialog open.
    connect(bOK, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    l_pButtons->addWidget(bOK);
    l_pMain->addWidget(l_pButtonBase);
}

void TdlgConversationEditor::LocalizeWindow()
{
    // Looks up each control's row in kCaptions by its tag; the Add action with tag 3 takes the row
    // at index 3. Inserting a row in the middle would therefore shift the captions of every later
    // tag.
    LocalizeControls(this, kCaptions, kCaptionRows);
    for (QAction* l_pAction : actions()) {
        LocalizeAction(l_pAction, kCaptions, kCaptionRows);
    }
    // Tool bar commands and the wizard and token buttons carry no caption of their own, only a hint,
    // and the editor draws no pictures for them: without a caption they would show as blank buttons.
    for (QAction* l_pAction : actions()) {
        if (l_pAction->text().isEmpty() && l_pAction->icon().isNull() && !l_pAction->toolTip().isEmpty()) {
            l_pAction->setText(l_pAction->toolTip());
        }
    }
    for (QAbstractButton* l_pButton : findChildren<QAbstractButton*>()) {
        if (l_pButton->text().isEmpty() && l_pButton->icon().isNull() && !l_pButton->toolTip().isEmpty()) {
            l_pButton->setText(l_pButton->toolTip());
        }
    }
    // Tab titles belong to the tab widget and not to the page, so they are set by hand. An empty
    // string from the table falls back to the built-in title.
    pcMainText->setTabText(0, Tlk(63278).isEmpty() ? QStringLiteral("Scrap") : Tlk(63278));
    const QWidget* const l_aPages[] = {tsData, tsBookmarks, tsSearch};
    const int32_t l_aTexts[] = {63274, 7905, 7260};
    for (int i = 0; i < 3; ++i) {
        const QString l_sText = Tlk(l_aTexts[i]);
        if (!l_sText.isEmpty()) {
            // The cast is needed only because indexOf takes a non-const pointer; the page is not
            // changed.
            pcBottom->setTabText(pcBottom->indexOf(const_cast<QWidget*>(l_aPages[i])), l_sText);
        }
    }
}

int32_t TdlgConversationEditor::GetLanguage() const
{
    return GetTextLanguage();
}

// Returns an empty path while the alias table or the folder is missing, which the callers treat as
// having no settings. The file name is joined directly to the folder, so the alias path has to end
// with its separator.
std::string TdlgConversationEditor::IniFile() const
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr) {
        return {};
    }
    const CTavString& r_sFolder = g_pTavBase->m_pAliases->GetAliasPath("HD0");
    if (r_sFolder.IsEmpty()) {
        return {};
    }
    return qdv::path::ToNative((r_sFolder + "qdforge.ini").CStr());
}

int TdlgConversationEditor::ShowModal()
{
    return RunChild(*this);
}

// Accepts a name with or without extension: "inn.dlg" becomes "inn". An empty or invalid name
// makes it return false with no tab opened, upon which EditConversation starts a new conversation.
bool TdlgConversationEditor::OpenConversation(const CTavString& a_sWorkFolder, const CTavString& a_sName)
{
    m_sWorkFolder = a_sWorkFolder;
    QString l_sName = TavToQString(a_sName);
    const int l_nDot = l_sName.lastIndexOf(QLatin1Char('.'));
    if (l_nDot >= 0) {
        l_sName.truncate(l_nDot);
    }
    // A name a caller hands in (a blueprint's "Conversation") must be a resource name before any
    // file is touched under it.
    if (!l_sName.isEmpty() && !IsValidResRef(QStringToTav(l_sName))) {
        l_sName.clear();
    }
    m_sLastName = QStringToTav(l_sName);
    m_nFileWords = 0;
    // Counted before the tab opens, so the total comes from the files of the work folder and any
    // tabs that are open already.
    m_nModuleWords = CountModuleWords();
    SetWindowCaption(m_sLastName);
    LoadQuests();
    // Only the first conversation opened into an empty editor sets the result name; later ones do
    // not replace it.
    if (pcMainText->count() == 1 && !m_sLastName.IsEmpty()) {
        m_sResultName = m_sLastName;
        m_bResultFollows = true;
    }
    // A difference of 0 changes no total and just redraws the panels.
    AddToWordCounts(0);
    return OpenConversationTab(m_sLastName);
}

void TdlgConversationEditor::SetWindowCaption(const CTavString& a_sName)
{
    setWindowTitle(QStringLiteral("%1 - %2").arg(Tlk(kTitle), TavToQString(a_sName)));
}

int TdlgConversationEditor::TabCount() const
{
    return pcMainText->count();
}

int TdlgConversationEditor::ActiveTab() const
{
    return pcMainText->currentIndex();
}

// Finds the tree among the sheet's direct children, so a new layout must keep it there. A negative
// or too large index gives null, which lets callers pass on a failed lookup unchecked.
TfraConversationTree* TdlgConversationEditor::TreeOfSheet(int a_nTab) const
{
    QWidget* l_pSheet = a_nTab >= 0 ? pcMainText->widget(a_nTab) : nullptr;
    if (l_pSheet == nullptr) {
        return nullptr;
    }
    for (QObject* l_pChild : l_pSheet->children()) {
        if (auto* l_pTree = dynamic_cast<TfraConversationTree*>(l_pChild)) {
            return l_pTree;
        }
    }
    return nullptr;
}

// Returns 0 for the scrap tree and -1 for null or a tree that sits in no tab, so callers that want
// a conversation test for more than 0.
int TdlgConversationEditor::SheetOfTree(const TfraConversationTree* a_pTree) const
{
    for (int i = 0; i < pcMainText->count(); ++i) {
        if (a_pTree != nullptr && TreeOfSheet(i) == a_pTree) {
            return i;
        }
    }
    return -1;
}

// Resolves a node pointer kept in a list back to its tree by asking each tree in turn; null means
// that no open tree owns it.
TfraConversationTree* TdlgConversationEditor::TreeOfNode(const QTreeWidgetItem* a_pNode) const
{
    for (int i = 0; i < pcMainText->count(); ++i) {
        TfraConversationTree* l_pTree = TreeOfSheet(i);
        if (l_pTree != nullptr && a_pNode != nullptr && l_pTree->OwnsNode(a_pNode)) {
            return l_pTree;
        }
    }
    return nullptr;
}

CTavString TdlgConversationEditor::ConversationNameOfSheet(int a_nTab) const
{
    if (a_nTab < 0 || a_nTab >= pcMainText->count()) {
        return CTavString();
    }
    QString l_sCaption = pcMainText->tabText(a_nTab);
    TfraConversationTree* l_pTree = TreeOfSheet(a_nTab);
    // The marker is removed only for a modified tree, since UpdateSheetCaption adds it only then:
    // "inn *" gives "inn". The caption, and so this result, depends on that method being called
    // after a change of name or state.
    if (l_pTree != nullptr && l_pTree->IsModified() && l_sCaption.length() > 1 &&
        l_sCaption.endsWith(QStringLiteral(" *"))) {
        l_sCaption.chop(2);
    }
    return QStringToTav(l_sCaption);
}

// Fills r_pTab even on failure, with -1. The scrap tab is left out of the search, so a found index
// is at least 1.
bool TdlgConversationEditor::FindOpenConversation(const CTavString& a_sName, int* r_pTab) const
{
    const int l_nTab = SheetOfConversation(a_sName);
    if (r_pTab != nullptr) {
        *r_pTab = l_nTab;
    }
    return l_nTab > 0;
}

int TdlgConversationEditor::SheetOfConversation(const CTavString& a_sName) const
{
    for (int i = 1; i < pcMainText->count(); ++i) {
        if (SameName(ConversationNameOfSheet(i), a_sName)) {
            return i;
        }
    }
    return -1;
}

void TdlgConversationEditor::UpdateSheetCaption(int a_nTab)
{
    TfraConversationTree* l_pTree = TreeOfSheet(a_nTab);
    // Leaves the scrap tab alone, as its title is not a conversation name.
    if (a_nTab <= 0 || l_pTree == nullptr) {
        return;
    }
    QString l_sCaption = TavToQString(l_pTree->ConversationName);
    if (l_pTree->IsModified()) {
        l_sCaption += QStringLiteral(" *");
    }
    pcMainText->setTabText(a_nTab, l_sCaption);
}

void TdlgConversationEditor::ApplyBackupTimer(TfraConversationTree* a_pTree) const
{
    if (a_pTree == nullptr || !a_pTree->IsConversationTree) {
        return;
    }
    const TQDTOptions& r_prefs = Prefs();
    // The preference is in minutes and the timer takes milliseconds: 5 gives 300000. The floor of
    // one minute keeps a setting of 0 from firing the timer without pause.
    a_pTree->tMain->setInterval(std::max(1, r_prefs.AutoBackupInterval) * 60000);
    if (r_prefs.AutoBackup != 0) {
        a_pTree->tMain->start();
    } else {
        a_pTree->tMain->stop();
    }
}

// Shows the conversation, loading it only if no tab holds it yet. Names that are empty or no valid
// resource name are refused before a sheet is made.
bool TdlgConversationEditor::OpenConversationTab(const CTavString& a_sName)
{
    if (a_sName.IsEmpty() || !IsValidResRef(a_sName)) {
        UpdateFileActions();
        return false;
    }
    int l_nTab = -1;
    if (!FindOpenConversation(a_sName, &l_nTab)) {
        int32_t l_nFree = 1;
        ConfirmResourceOverride(CResRef(a_sName), kTypeDlg, false, false, l_nFree);
        QWidget* l_pSheet = new QWidget(pcMainText);
        QVBoxLayout* l_pLayout = new QVBoxLayout(l_pSheet);
        l_pLayout->setContentsMargins(0, 0, 0, 0);
        auto* l_pTree = new TfraConversationTree(l_pSheet);
        l_pLayout->addWidget(l_pTree);
        l_pTree->SetOptions(&m_options);
        l_pTree->IsConversationTree = true;
        l_pTree->Language = GetLanguage();
        l_pTree->ConversationName = a_sName;
        // Adding a sheet may change the current tab, and the tree has nothing loaded yet, so the
        // selection handler is held off.
        m_bClosing = true;
        l_nTab = pcMainText->addTab(l_pSheet, TavToQString(a_sName));
        m_bClosing = false;
        std::vector<TSearchResult> l_results;
        std::vector<int> l_rows;
        for (int i = 0; i < static_cast<int>(m_hits.size()); ++i) {
            const TConversationSearchHit& r_hit = m_hits[static_cast<size_t>(i)];
            // Gathers the search hits of this conversation that do not point to a tree node yet,
            // so that loading can tie them to nodes. l_rows remembers which hit each result came
            // from.
            if (r_hit.TreeNode == nullptr && SameName(r_hit.ConversationName, a_sName)) {
                TSearchResult l_result;
                l_result.ConversationName = r_hit.ConversationName;
                l_result.IsEntry = r_hit.EntryFlag != 0;
                l_result.NodeIndex = r_hit.Index;
                l_results.push_back(l_result);
                l_rows.push_back(i);
            }
        }
        // The loop below matches results to l_rows by index, so it relies on the load leaving the
        // number and order of the results as they were.
        l_pTree->LoadConversation(a_sName, &l_results);
        l_pTree->ConversationName = a_sName;
        for (size_t i = 0; i < l_results.size(); ++i) {
            TConversationSearchHit& r_hit = m_hits[static_cast<size_t>(l_rows[i])];
            if (l_results[i].TreeNode != nullptr) {
                // From here on the node identifies the hit, so the index and name used to find it
                // are cleared.
                r_hit.TreeNode = l_results[i].TreeNode;
                r_hit.Index = -1;
                r_hit.ConversationName = CTavString();
            }
        }
        ApplyBackupTimer(l_pTree);
        UpdateSheetCaption(l_nTab);
        // Done before the tab is selected, because SelectionChanged fills the speaker box from the
        // tree's Speakers.
        AddAreaSpeakers(l_pTree);
    }
    ActivateSheet(l_nTab);
    // Passing null first makes the next call see a change of tree even if this one was current
    // already, so that the speaker box and caption are rebuilt.
    SelectionChanged(nullptr, nullptr);
    SelectionChanged(TreeOfSheet(l_nTab), nullptr);
    UpdateFileActions();
    return true;
}

void TdlgConversationEditor::ActivateSheet(int a_nTab)
{
    if (a_nTab < 0 || a_nTab >= pcMainText->count()) {
        return;
    }
    // Setting the index that is already current sends no signal, so the selection handling is
    // called directly in that case.
    if (pcMainText->currentIndex() != a_nTab) {
        pcMainText->setCurrentIndex(a_nTab);  // runs the selection handling
    } else if (TfraConversationTree* l_pTree = TreeOfSheet(a_nTab)) {
        SelectionChanged(l_pTree, l_pTree->GetSelectedLink());
    }
}

void TdlgConversationEditor::actNewExecute()
{
    QString l_sBase = TavToQString(MakeValidResRef(GetTlkString(kNewBase), 0, CTavString()).GetResRefStr());
    if (l_sBase.isEmpty()) {
        l_sBase = QStringLiteral("untitled");
    }
    // Leaves room for the three digits: 13 + 3 gives at most 16 characters, as in
    // "conversation000" for a shorter base.
    l_sBase = l_sBase.left(13);
    CTavString l_sCandidate;
    for (int n = 0; n < 1000; ++n) {
        l_sCandidate = QStringToTav(l_sBase + QString::asprintf("%03d", n));
        // A candidate must be free both among the open tabs and among the resources, since a new
        // conversation has no resource until it is saved.
        if (SheetOfConversation(l_sCandidate) < 0 && !ResourceExists(l_sCandidate, kTypeDlg)) {
            break;
        }
    }
    OpenConversationTab(l_sCandidate);
    // A count of 2 means the scrap tab and this one, so only the first new conversation becomes
    // the result.
    if (m_sResultName.IsEmpty() && m_bResultFollows && pcMainText->count() == 2) {
        m_sResultName = l_sCandidate;
    }
}

void TdlgConversationEditor::actOpenExecute()
{
    TdlgResOpen l_dialog(this);
    l_dialog.AddResType(kTypeDlg);
    l_dialog.SelectResType(kTypeDlg);
    l_dialog.SetMultiSelect(true);
    if (RunChild(l_dialog) != QDialog::Accepted) {
        return;
    }
    QStringList l_names;
    l_dialog.GetSelectedResources(l_names);
    for (const QString& r_sName : l_names) {
        // Each name goes through the usual open path, so one that is already open is just brought
        // to the front. The last name that opens ends up current.
        OpenConversationTab(QStringToTav(r_sName));
    }
}

void TdlgConversationEditor::actSaveExecute()
{
    SaveSheet(ActiveTab());
}

// Goes on with the next tab when one save fails or is cancelled.
void TdlgConversationEditor::actSaveAllExecute()
{
    for (int i = 1; i < pcMainText->count(); ++i) {
        SaveSheet(i);
    }
}

void TdlgConversationEditor::actSaveAsExecute()
{
    const int l_nTab = ActiveTab();
    if (l_nTab <= 0) {
        return;
    }
    CTavString l_sName;
    // The present name is passed as the current one, so confirming it unchanged is accepted
    // without further questions.
    if (ChooseSaveName(ConversationNameOfSheet(l_nTab), l_sName, l_nTab)) {
        WriteSheet(l_nTab, l_sName);
    }
}

// Returns true only if the conversation was written; a cancelled name prompt gives false, and the
// closing code then keeps the tab. The scrap tab cannot be saved.
bool TdlgConversationEditor::SaveSheet(int a_nTab)
{
    TfraConversationTree* l_pTree = a_nTab > 0 ? TreeOfSheet(a_nTab) : nullptr;
    if (l_pTree == nullptr) {
        return false;
    }
    if (ResourceExists(l_pTree->ConversationName, kTypeDlg)) {
        return WriteSheet(a_nTab, l_pTree->ConversationName);
    }
    CTavString l_sName = l_pTree->ConversationName;
    // For a name without a resource the current name is passed as empty. The shortcut for an
    // unchanged name then does not apply, and the suggested name goes through all the checks.
    if (ChooseSaveName(CTavString(), l_sName, a_nTab)) {
        return WriteSheet(a_nTab, l_sName);
    }
    return false;
}

bool TdlgConversationEditor::WriteSheet(int a_nTab, const CTavString& a_sName)
{
    TfraConversationTree* l_pTree = TreeOfSheet(a_nTab);
    if (a_nTab <= 0 || l_pTree == nullptr) {
        return false;
    }
    // Another tab showing the name keeps its unsaved work: the write is refused rather than that
    // tab dropped.
    for (int i = 1; i < pcMainText->count(); ++i) {
        if (i != a_nTab && SameName(ConversationNameOfSheet(i), a_sName)) {
            qdv::forms::CPrompter::Current().Show(this, Tlk(57963), Tlk(66517), qdv::forms::Icon::kWarning,
                                                  qdv::forms::Buttons::kOk, qdv::forms::Answer::kOk);
            return false;
        }
    }
    // Remembered because SaveConversation may already have put the new name into the tree when it
    // fails.
    const CTavString l_sOldName = l_pTree->ConversationName;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool l_bWritten = l_pTree->SaveConversation(a_sName, false);
    QApplication::restoreOverrideCursor();
    if (!l_bWritten) {
        // The tab keeps the name its backups go under.
        l_pTree->ConversationName = l_sOldName;
        return false;
    }
    if (g_pTavResMan != nullptr) {
        // Makes the resource manager take notice of the written file, which ResourceExists depends
        // on at the next save.
        g_pTavResMan->UpdateResourceDirectory("WORKTEMP:");
    }
    UpdateSheetCaption(a_nTab);
    SetWindowCaption(a_sName);
    // Saving tab 1 under a new name changes what the dialog returns, as long as that tab still
    // stands for the result.
    if (a_nTab == 1 && m_bResultFollows) {
        m_sResultName = a_sName;
    }
    if (frmFrame != nullptr) {
        // Also tells EditConversation that something was written, since it clears this flag before
        // the dialog opens.
        frmFrame->SetModified(true);
    }
    return true;
}

// Loops until a name passes each check or the user cancels, which empties r_sName and returns
// false. On entry r_sName is the suggestion, with a_sCurrentName used if it is empty. After a
// refusal the typed name stays as the next suggestion.
bool TdlgConversationEditor::ChooseSaveName(const CTavString& a_sCurrentName, CTavString& r_sName, int a_nTab)
{
    for (;;) {
        TdlgResOpen l_dialog(this);
        l_dialog.AddResType(kTypeDlg);
        l_dialog.SelectResType(kTypeDlg);
        l_dialog.SetSaveMode(true);
        l_dialog.SetResRefText(!r_sName.IsEmpty() ? r_sName : a_sCurrentName);
        r_sName = RunChild(l_dialog) == QDialog::Accepted ? l_dialog.GetResRefText() : CTavString();
        if (r_sName.IsEmpty()) {
            return false;
        }
        if (r_sName == a_sCurrentName) {
            return true;
        }
        const CTavString l_sValid = MakeValidResRef(r_sName, 0, CTavString()).GetResRefStr();
        // A difference in case alone is accepted as typed. For anything else the user may take the
        // corrected form, and if nothing valid is left of the name the prompt starts over whatever
        // the answer.
        if (!SameName(l_sValid, r_sName) || l_sValid.IsEmpty()) {
            if (!qdv::forms::CPrompter::Current().YesNo(this, Tlk(67085), Tlk(kErrorCaption),
                                                        qdv::forms::Icon::kQuestion, qdv::forms::Answer::kNo) ||
                l_sValid.IsEmpty()) {
                continue;
            }
            r_sName = l_sValid;
        }
        int32_t l_nFree = 1;
        if (!ConfirmReservedResRefPrefix(CResRef(r_sName), false, l_nFree)) {
            continue;
        }
        const int l_nOther = SheetOfConversation(r_sName);
        // a_nTab itself is exempt, so a conversation may be saved again under the name its own tab
        // shows. WriteSheet makes the same check for callers that skip this prompt.
        if (l_nOther > 0 && l_nOther != a_nTab) {
            qdv::forms::CPrompter::Current().Show(this, Tlk(57963), Tlk(66517), qdv::forms::Icon::kWarning,
                                                  qdv::forms::Buttons::kOk, qdv::forms::Answer::kOk);
            continue;
        }
        // Set again because the prefix check above was given the same variable.
        l_nFree = 1;
        if (!ConfirmResourceOverride(CResRef(r_sName), kTypeDlg, true, false, l_nFree)) {
            continue;
        }
        // The overwrite question is left out if the check set l_nFree to 0 or no such resource
        // exists.
        if (l_nFree == 0 || !ResourceExists(r_sName, kTypeDlg)) {
            return true;
        }
        if (qdv::forms::CPrompter::Current().YesNo(this, TavToQString(FormatTlkString(10388, r_sName)),
                                                   Tlk(kQuestionCaption), qdv::forms::Icon::kQuestion,
                                                   qdv::forms::Answer::kNo)) {
            return true;
        }
    }
}

// Closes the sender's tab, or the active one when called without a sender. The scrap tab is not
// closed.
void TdlgConversationEditor::actCloseExecute(TfraConversationTree* a_pSender)
{
    const int l_nTab = a_pSender != nullptr ? SheetOfTree(a_pSender) : ActiveTab();
    TfraConversationTree* l_pTree = TreeOfSheet(l_nTab);
    if (l_nTab <= 0 || l_pTree == nullptr) {
        return;
    }
    // The conditions run in order: a save is tried only after Yes. With No the changes are
    // dropped, and CloseSheet deletes their backup too.
    if (l_pTree->IsModified() &&
        qdv::forms::CPrompter::Current().YesNo(this, Tlk(10391), Tlk(kQuestionCaption), qdv::forms::Icon::kQuestion,
                                               qdv::forms::Answer::kYes) &&
        !SaveSheet(l_nTab)) {
        // A conversation that could not be written stays open with its backup.
        return;
    }
    if (l_nTab == 1 && m_bResultFollows) {
        m_sResultName = CTavString();
    }
    if (l_nTab == 1) {
        // Once the first tab is closed, the conversation that moves into index 1 must not take
        // over the result name.
        m_bResultFollows = false;
    }
    if (l_nTab == ActiveTab()) {
        m_bClosing = true;
        // Moves to the next tab, wrapping round, before the sheet goes: with 3 tabs, closing 1
        // shows 2 and closing 2 shows 0. The handler is held off because the old tree is still
        // current at that moment.
        pcMainText->setCurrentIndex((l_nTab + 1) % pcMainText->count());
        m_bClosing = false;
        m_pCurrentTree = nullptr;
        m_pCurrentNode = nullptr;
        ClearNodeView();
    }
    CloseSheet(l_nTab);
    UpdateFileActions();
    if (TfraConversationTree* l_pActive = TreeOfSheet(ActiveTab())) {
        SelectionChanged(l_pActive, l_pActive->GetSelectedLink());
    }
}

// Closes without asking, so unsaved work must be settled by the caller. Everything pointing into
// the tree is let go first, as the nodes are deleted with it.
void TdlgConversationEditor::CloseSheet(int a_nTab)
{
    TfraConversationTree* l_pTree = TreeOfSheet(a_nTab);
    QWidget* l_pSheet = pcMainText->widget(a_nTab);
    if (a_nTab <= 0 || l_pSheet == nullptr) {
        return;
    }
    if (l_pTree != nullptr) {
        if (!l_pTree->ConversationName.IsEmpty()) {
            // The backup goes with the tab, whether or not the changes were saved; the destructor
            // goes round this method to keep one.
            TDialogueFile().DeleteConversationBackup(l_pTree->ConversationName);
        }
        if (m_pCurrentTree == l_pTree) {
            m_pCurrentTree = nullptr;
            m_pCurrentNode = nullptr;
        }
        // Runs from the end because taking out a row moves the later ones up. takeItem hands the
        // item over, so it must be deleted here.
        for (int i = lbBookmarks->count() - 1; i >= 0; --i) {
            auto* l_pNode =
                reinterpret_cast<QTreeWidgetItem*>(lbBookmarks->item(i)->data(Qt::UserRole).value<quintptr>());
            if (l_pTree->OwnsNode(l_pNode)) {
                delete lbBookmarks->takeItem(i);
            }
        }
        for (TConversationSearchHit& r_hit : m_hits) {
            if (r_hit.TreeNode != nullptr && l_pTree->OwnsNode(r_hit.TreeNode)) {
                r_hit.TreeNode = nullptr;
            }
        }
        l_pTree->CloseTree();
    }
    m_bClosing = true;
    pcMainText->removeTab(a_nTab);
    m_bClosing = false;
    // removeTab only takes the page out and does not delete it. Deleting the sheet deletes the
    // tree inside as its child.
    delete l_pSheet;
}

// Settles and closes the conversations one after another; true means that only the scrap tab is
// left. The loop always handles tab 1, since each closed sheet moves the next one there. After a
// Cancel, conversations closed earlier in the loop stay closed.
bool TdlgConversationEditor::FormCloseQuery()
{
    bool l_bAsk = true;
    while (pcMainText->count() > 1) {
        TfraConversationTree* l_pTree = TreeOfSheet(1);
        if (l_bAsk && l_pTree != nullptr && l_pTree->IsModified()) {
            QStringList l_buttons{QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")};
            if (pcMainText->count() > 2) {
                l_buttons << QStringLiteral("Yes to All") << QStringLiteral("No to All");
            }
            // The answer is the index of the button: 0 Yes, 1 No, 2 Cancel, 3 Yes to All, 4 No to
            // All. The last two are offered only with more than one conversation left. No has no
            // branch of its own and simply goes on to the closing below.
            const int l_nAnswer = qdv::forms::CPrompter::Current().Choose(
                this, TavToQString(FormatTlkString(10398, ConversationNameOfSheet(1))), Tlk(kQuestionCaption),
                qdv::forms::Icon::kQuestion, l_buttons, 0, 2);
            if (l_nAnswer == 2 || l_nAnswer < 0) {
                ActivateSheet(1);
                return false;
            }
            if (l_nAnswer == 0) {
                if (l_pTree->ConversationName.IsEmpty() || !SaveSheet(1)) {
                    ActivateSheet(1);
                    return false;
                }
            } else if (l_nAnswer == 3) {
                // Saves all open conversations before the first one is closed, so that a failed
                // save leaves the rest open for the user.
                for (int i = 1; i < pcMainText->count(); ++i) {
                    if (!SaveSheet(i)) {
                        ActivateSheet(i);
                        return false;
                    }
                }
                l_bAsk = false;
            } else if (l_nAnswer == 4) {
                l_bAsk = false;
            }
        }
        if (ActiveTab() == 1 && l_pTree != nullptr) {
            // Keeps the name of the conversation that was in front before its tab is gone.
            m_sLastName = l_pTree->ConversationName;
        }
        if (m_pCurrentTree == l_pTree) {
            m_pCurrentTree = nullptr;
            m_pCurrentNode = nullptr;
            ClearNodeView();
        }
        CloseSheet(1);
    }
    return true;
}

// Accepting and rejecting both end here, so neither the Done button nor Escape gets round the
// question about unsaved work.
void TdlgConversationEditor::done(int a_nResult)
{
    if (!FormCloseQuery()) {
        return;
    }
    QDialog::done(a_nResult);
}

void TdlgConversationEditor::reject()
{
    done(QDialog::Rejected);
}

void TdlgConversationEditor::closeEvent(QCloseEvent* a_pEvent)
{
    if (!FormCloseQuery()) {
        a_pEvent->ignore();
        return;
    }
    // The base class calls reject for a visible dialog, which runs the close query a second time.
    // Only the scrap tab is left by then, so it returns at once without asking.
    QDialog::closeEvent(a_pEvent);
}

void TdlgConversationEditor::UpdateFileActions()
{
    const bool l_bConversation = ActiveTab() > 0;
    actClose->setEnabled(l_bConversation);
    actSave->setEnabled(l_bConversation);
    actSaveAs->setEnabled(l_bConversation);
    // The scrap tree cannot be saved or closed. UpdateActions may switch these two on again when
    // that tree is active, so they are switched off once more after it.
    fraConversationTree1->actSave->setEnabled(false);
    fraConversationTree1->actClose->setEnabled(false);
    TfraConversationTree* l_pTree = TreeOfSheet(ActiveTab());
    if (l_pTree != nullptr) {
        l_pTree->UpdateActions();
        if (l_pTree == fraConversationTree1) {
            fraConversationTree1->actSave->setEnabled(false);
            fraConversationTree1->actClose->setEnabled(false);
        }
    }
    // The tool bar commands mirror the active tree's own actions, so UpdateActions has to run
    // first.
    actConversationAdd->setEnabled(l_pTree != nullptr && l_pTree->actAdd->isEnabled());
    actConversationCut->setEnabled(l_pTree != nullptr && l_pTree->actDelete->isEnabled());
    actConversationCopy->setEnabled(l_pTree != nullptr && l_pTree->actCopy->isEnabled());
    actConversationPaste->setEnabled(l_pTree != nullptr && l_pTree->actPaste->isEnabled());
}

void TdlgConversationEditor::tbFilterClick()
{
    if (m_pCurrentTree != nullptr) {
        ApplyFilters(m_pCurrentTree);
    }
}

void TdlgConversationEditor::ApplyFilters(TfraConversationTree* a_pTree)
{
    // Each button adds one bit: Comment and Sound together give 1 + 8 = 9, and none pressed gives
    // 0.
    uint32_t l_nBits = 0;
    l_nBits |= tbFilterComment->isChecked() ? 1U : 0U;
    l_nBits |= tbFilterAction->isChecked() ? 2U : 0U;
    l_nBits |= tbFilterQuest->isChecked() ? 4U : 0U;
    l_nBits |= tbFilterSound->isChecked() ? 8U : 0U;
    l_nBits |= tbFilterAnimation->isChecked() ? 16U : 0U;
    if (a_pTree != nullptr) {
        a_pTree->SetHighlightFilter(l_nBits);
    }
}

// Must come before the conversation is opened, because AddAreaSpeakers reads these values when the
// tab is created.
void TdlgConversationEditor::SetOwner(const CTavString& a_sTag, const CTavString& a_sBlueprint,
                                      const CTavString& a_sPortrait)
{
    m_sOwnerTag = a_sTag;
    m_sOwnerBlueprint = a_sBlueprint;
    m_sOwnerPortrait = a_sPortrait;
}

// Adds choices without replacing any: a speaker that already has a portrait keeps it, so the
// conversation's own data goes before the owner, and the owner before the area's objects.
void TdlgConversationEditor::AddAreaSpeakers(TfraConversationTree* a_pTree)
{
    if (a_pTree == nullptr) {
        return;
    }
    // The owner: its lines (no speaker tag) show its portrait, and its tag can be chosen.
    if (!m_sOwnerPortrait.IsEmpty()) {
        for (TConversationSpeaker& r_speaker : a_pTree->Speakers) {
            if ((r_speaker.Tag.IsEmpty() || (!m_sOwnerTag.IsEmpty() && r_speaker.Tag == m_sOwnerTag)) &&
                r_speaker.Portrait == nullptr) {
                r_speaker.Portrait = std::make_unique<CResRef>(m_sOwnerPortrait);
            }
        }
    }
    if (!m_sOwnerTag.IsEmpty() &&
        std::none_of(a_pTree->Speakers.begin(), a_pTree->Speakers.end(),
                     [this](const TConversationSpeaker& a_s) { return a_s.Tag == m_sOwnerTag; })) {
        TConversationSpeaker l_owner;
        l_owner.Tag = m_sOwnerTag;
        if (!m_sOwnerPortrait.IsEmpty()) {
            l_owner.Portrait = std::make_unique<CResRef>(m_sOwnerPortrait);
        }
        a_pTree->Speakers.push_back(std::move(l_owner));
    }
    for (const TAreaSpeaker& r_speaker : OpenAreaSpeakers()) {
        auto l_it = std::find_if(a_pTree->Speakers.begin(), a_pTree->Speakers.end(),
                                 [&r_speaker](const TConversationSpeaker& a_s) { return a_s.Tag == r_speaker.Tag; });
        // The first object with a tag creates the speaker; later ones can only supply a portrait
        // that is still lacking. The iterator is fetched anew because push_back may move the
        // vector's storage.
        if (l_it == a_pTree->Speakers.end()) {
            TConversationSpeaker l_new;
            l_new.Tag = r_speaker.Tag;
            a_pTree->Speakers.push_back(std::move(l_new));
            l_it = std::prev(a_pTree->Speakers.end());
        }
        if (l_it->Portrait == nullptr && !r_speaker.Portrait.IsEmpty()) {
            l_it->Portrait = std::make_unique<CResRef>(r_speaker.Portrait);
        }
    }
}

// Receives the messages the trees send through m_options.EditorWindow. The message decides what
// a_nArgument is: a yes-or-no value for a cut, a node pointer for selecting and bookmarking. Only
// the bookmark case returns a result, 1 when a bookmark was added.
intptr_t TdlgConversationEditor::Dispatch(int a_nMessage, TfraConversationTree* a_pTree, intptr_t a_nArgument)
{
    switch (a_nMessage) {
    case WM_CONV_NODECUT:
        // A cut from a conversation is taken into the scrap tree while the node still exists. A
        // cut within the scrap tree only has to forget the copied node if it is the one going
        // away.
        if (a_pTree != fraConversationTree1) {
            fraConversationTree1->actGetDeleteExecute();
            if (a_nArgument != 0) {
                fraConversationTree1->actCopyExecute();
            }
        } else if (m_options.CopiedNode == m_options.CutNode) {
            m_options.CopiedNode = nullptr;
        }
        // The tree deletes the node once this returns; nothing here may keep pointing into it.
        m_pCurrentNode = nullptr;
        ClearNodeView();
        UpdateFileActions();
        return 0;
    case WM_CONV_SAVE:
        if (a_pTree != nullptr) {
            SaveSheet(SheetOfTree(a_pTree));
        }
        return 0;
    case WM_CONV_SELECT:
        SelectionChanged(a_pTree, reinterpret_cast<TTreeLink*>(a_nArgument));
        return 0;
    case WM_CONV_CLOSE:
        if (SheetOfTree(a_pTree) > 0) {
            actCloseExecute(a_pTree);
        }
        return 0;
    case WM_CONV_BOOKMARK:
        return ToggleBookmark(reinterpret_cast<TConversationNode*>(a_nArgument)) ? 1 : 0;
    default:
        return 0;
    }
}

// The one place that changes the current tree and node together. A null tree clears the selection
// and leaves the speaker box empty.
void TdlgConversationEditor::SelectionChanged(TfraConversationTree* a_pTree, TTreeLink* a_pNode)
{
    const bool l_bTreeChanged = a_pTree != m_pCurrentTree;
    if (l_bTreeChanged) {
        m_pCurrentTree = a_pTree;
        // Filling the box changes its current item, which must not be taken for the user choosing
        // another speaker.
        m_bHandlersEnabled = false;
        cbSpeakers->clear();
        if (a_pTree != nullptr) {
            for (const TConversationSpeaker& r_speaker : a_pTree->Speakers) {
                cbSpeakers->addItem(TavToQString(r_speaker.Tag),
                                    r_speaker.Portrait != nullptr
                                        ? QVariant(TavToQString(r_speaker.Portrait->GetResRefStr()))
                                        : QVariant());
            }
            cbSpeakers->setCurrentIndex(cbSpeakers->count() > 0 ? 0 : -1);
            SetWindowCaption(ConversationNameOfSheet(SheetOfTree(a_pTree)));
            ApplyFilters(a_pTree);
        }
        m_bHandlersEnabled = true;
    }
    const bool l_bNodeChanged = a_pNode != m_pCurrentNode;
    if (l_bNodeChanged && !l_bTreeChanged && m_pCurrentNode != nullptr && Prefs().InteractiveCheckOnExitConv != 0) {
        // Runs before m_pCurrentNode is replaced, while the node being left is still current. It
        // is skipped when the tree changed, as the old tree may be closing.
        SpellCheckText(true);
    }
    m_pCurrentNode = a_pNode;
    ShowNode(a_pNode);
    if (l_bNodeChanged && !l_bTreeChanged && a_pNode != nullptr) {
        SpellCheckText(Prefs().InteractiveCheckOnEnterConv != 0);
    }
    const int l_nTab = SheetOfTree(a_pTree);
    // The scrap tab has no word count, so it shows 0. For an open conversation the count comes
    // from its tree, including unsaved edits.
    m_nFileWords = l_nTab > 0 ? GetConversationWordCount(ConversationNameOfSheet(l_nTab), false) : 0;
    AddToWordCounts(0);
    UpdateFileActions();
    UpdateLineCounts(m_pCurrentNode);
    UpdateSheetCaption(l_nTab);
}

void TdlgConversationEditor::actSetModifiedExecute()
{
    if (m_pCurrentTree == nullptr) {
        return;
    }
    const bool l_bWasModified = m_pCurrentTree->IsModified();
    // The tree's own action says whether it may be marked at present; if it is disabled the flag
    // stays as it was.
    if (m_pCurrentTree->actSetModified->isEnabled()) {
        m_pCurrentTree->Modified = true;
    }
    // The marker in the caption needs redrawing only on the first change, not at each key press.
    if (!l_bWasModified) {
        UpdateSheetCaption(SheetOfTree(m_pCurrentTree));
    }
}

void TdlgConversationEditor::MarkModified()
{
    actSetModifiedExecute();
}

// The node must belong to an open tree, and it must not be null. The scrap tab's title is read
// directly, as it carries no change marker; the result looks like "[inn] - Hello".
CTavString TdlgConversationEditor::BookmarkCaption(TConversationNode* a_pNode) const
{
    TfraConversationTree* l_pTree = TreeOfNode(a_pNode);
    const int l_nTab = SheetOfTree(l_pTree);
    const QString l_sName = l_nTab == 0 ? pcMainText->tabText(0) : TavToQString(ConversationNameOfSheet(l_nTab));
    return QStringToTav(QStringLiteral("[%1] - %2").arg(l_sName, a_pNode->text(0)));
}

// Returns true only when a bookmark was added. A second call for the same node takes it out again,
// and a node without text is not listed, since its row would say nothing.
bool TdlgConversationEditor::ToggleBookmark(TConversationNode* a_pNode)
{
    if (a_pNode == nullptr) {
        return false;
    }
    for (int i = 0; i < lbBookmarks->count(); ++i) {
        if (lbBookmarks->item(i)->data(Qt::UserRole).value<quintptr>() == reinterpret_cast<quintptr>(a_pNode)) {
            delete lbBookmarks->takeItem(i);
            return false;
        }
    }
    if (a_pNode->text(0).isEmpty()) {
        return false;
    }
    auto* l_pItem = new QListWidgetItem(TavToQString(BookmarkCaption(a_pNode)), lbBookmarks);
    // Only the address is stored, so it is valid as long as the tree lives; CloseSheet removes the
    // rows of a tree before deleting it.
    l_pItem->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(a_pNode)));
    return true;
}

void TdlgConversationEditor::lbBookmarksDblClick(QListWidgetItem* a_pItem)
{
    if (a_pItem == nullptr) {
        return;
    }
    auto* l_pNode = reinterpret_cast<TConversationNode*>(a_pItem->data(Qt::UserRole).value<quintptr>());
    TfraConversationTree* l_pTree = TreeOfNode(l_pNode);
    if (l_pTree == nullptr) {
        return;
    }
    // The sheet comes to the front first, so that the node is selected in the tree that is current
    // by then.
    ActivateSheet(SheetOfTree(l_pTree));
    l_pTree->SelectNode(l_pNode);
}

// Follows the same rule as CountDialogueWords, with space and newline as the only separators, so
// that a line's count agrees with its share of the file total. "a  b" gives 2.
int32_t TdlgConversationEditor::CountWords(const CTavString& a_sText)
{
    int32_t l_nWords = 0;
    bool l_bInWord = false;
    for (int i = 0; i < a_sText.GetLength(); ++i) {
        const char l_c = a_sText.CStr()[i];
        const bool l_bSeparator = l_c == ' ' || l_c == '\n';
        if (!l_bSeparator && !l_bInWord) {
            ++l_nWords;
        }
        l_bInWord = !l_bSeparator;
    }
    return l_nWords;
}

void TdlgConversationEditor::UpdateLineCounts(TTreeLink* a_pNode)
{
    CTavString l_sText;
    // Shows the text of the editor's language only; no node, or one without content, counts as 0.
    if (a_pNode != nullptr && a_pNode->Dialogue != nullptr) {
        a_pNode->Dialogue->Text.GetLanguageString(GetLanguage(), l_sText);
    }
    sbPanels[0]->setText(QStringLiteral("%1 : %2").arg(Tlk(52991)).arg(a_pNode != nullptr ? l_sText.GetLength() : 0));
    sbPanels[1]->setText(QStringLiteral("%1 : %2").arg(Tlk(52990)).arg(a_pNode != nullptr ? CountWords(l_sText) : 0));
}

// Takes the change and not the new total: an edit from 10 to 12 words passes 2. File, module and
// tree counts move together, so reselecting the conversation shows the same number.
void TdlgConversationEditor::AddToWordCounts(int32_t a_nDifference)
{
    m_nFileWords += a_nDifference;
    m_nModuleWords += a_nDifference;
    if (m_pCurrentTree != nullptr && a_nDifference != 0) {
        m_pCurrentTree->WordCount += a_nDifference;
    }
    sbPanels[2]->setText(QStringLiteral("%1 : %2").arg(Tlk(52989)).arg(m_nFileWords));
    sbPanels[3]->setText(QStringLiteral("%1 : %2").arg(Tlk(52992)).arg(m_nModuleWords));
}

// An open conversation answers from its tree, even when counting by loading was asked for. For the
// others the stored number is read, or the whole file is parsed if a_bCountByLoading is set.
// Whatever cannot be found or read counts as 0.
int32_t TdlgConversationEditor::GetConversationWordCount(const CTavString& a_sName, bool a_bCountByLoading)
{
    const int l_nTab = SheetOfConversation(a_sName);
    if (TfraConversationTree* l_pTree = TreeOfSheet(l_nTab); l_nTab > 0 && l_pTree != nullptr) {
        return l_pTree->WordCount;
    }
    if (!IsPlainConversationName(a_sName) || !ResourceExists(a_sName, kTypeDlg)) {
        return 0;
    }
    CResGFF l_gff(kTypeDlg, "DLG ", CResRef(a_sName));
    if (l_gff.m_bLoaded == 0) {
        return 0;
    }
    if (a_bCountByLoading) {
        // Counted from what the file holds; the file itself is never rewritten by a count.
        TDataFile l_data;
        if (TDialogueFile().ReadConversation(l_gff, &l_data) == 0) {
            return 0;
        }
        return l_data.NumWords();
    }
    CResGFFStructRef l_top;
    l_gff.GetTopLevelStruct(&l_top);
    int32_t l_bFound = 0;
    // Quick, as no nodes are read, but only as good as the number last saved; RecountModuleWords
    // takes the slow way instead.
    return static_cast<int32_t>(l_gff.ReadFieldDWORD(&l_top, "NumWords", &l_bFound, 0));
}

QStringList TdlgConversationEditor::ConversationFilesOfWorkFolder() const
{
    QStringList l_names;
    if (m_sWorkFolder.IsEmpty()) {
        return l_names;
    }
    const QDir l_folder(QString::fromStdString(qdv::path::ToNative(m_sWorkFolder.CStr())));
    for (const QString& r_sFile : l_folder.entryList(QDir::Files, QDir::Name)) {
        if (r_sFile.endsWith(QStringLiteral(".dlg"), Qt::CaseInsensitive)) {
            // Drops the four characters of ".dlg", giving "inn" for "inn.DLG" as the ending is
            // matched without regard to case.
            l_names << r_sFile.left(r_sFile.length() - 4);
        }
    }
    return l_names;
}

int32_t TdlgConversationEditor::CountModuleWords()
{
    int32_t l_nWords = 0;
    for (const QString& r_sName : ConversationFilesOfWorkFolder()) {
        l_nWords += GetConversationWordCount(QStringToTav(r_sName), false);
    }
    return l_nWords;
}

// Parses every conversation of the work folder, which can take long, so it asks first and shows
// the wait cursor. The sum replaces the running total instead of being added to it.
void TdlgConversationEditor::RecountModuleWords()
{
    if (!qdv::forms::CPrompter::Current().YesNo(this, Tlk(57920), Tlk(kQuestionCaption))) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int32_t l_nWords = 0;
    for (const QString& r_sName : ConversationFilesOfWorkFolder()) {
        l_nWords += GetConversationWordCount(QStringToTav(r_sName), true);
    }
    m_nModuleWords = l_nWords;
    QApplication::restoreOverrideCursor();
    AddToWordCounts(0);
}

// Returning true swallows the event; otherwise it goes on to the watched control. The filter runs
// before that control does, so the text box has not yet changed when mTextKeyPress is called.
bool TdlgConversationEditor::eventFilter(QObject* a_pWatched, QEvent* a_pEvent)
{
    if (a_pEvent->type() == QEvent::MouseButtonDblClick &&
        (a_pWatched == RightViewStatusBar ||
         std::find(std::begin(sbPanels), std::end(sbPanels), a_pWatched) != std::end(sbPanels))) {
        RecountModuleWords();
        return true;
    }
    if (a_pWatched == mText) {
        if (a_pEvent->type() == QEvent::KeyPress) {
            auto* l_pKey = static_cast<QKeyEvent*>(a_pEvent);
            if (l_pKey->key() == Qt::Key_F3) {
                actFindNextTextExecute();
                return true;
            }
            // Keys such as the arrows produce no text and are not treated as edits; Backspace and
            // Delete are named because they change the text regardless.
            if (!l_pKey->text().isEmpty() || l_pKey->key() == Qt::Key_Backspace || l_pKey->key() == Qt::Key_Delete) {
                mTextKeyPress();
            }
        } else if (a_pEvent->type() == QEvent::FocusOut) {
            mTextExit();
        }
    }
    if (a_pWatched == mComment && a_pEvent->type() == QEvent::KeyPress) {
        MarkModified();
    }
    if (a_pWatched == pCondition && a_pEvent->type() == QEvent::ContextMenu && pmConditional != nullptr &&
        pCondition->property("uniqueMenu").toBool()) {
        pmConditional->popup(static_cast<QContextMenuEvent*>(a_pEvent)->globalPos());
        return true;
    }
    return QDialog::eventFilter(a_pWatched, a_pEvent);
}

void TdlgConversationEditor::LoadWindowSettings()
{
    const std::string l_sIni = IniFile();
    qdv::ini::Document l_ini;
    if (l_sIni.empty() || !l_ini.Open(l_sIni)) {
        return;
    }
    // With a parent window the default place is 0, 0; without one the place the window already has
    // is kept.
    const bool l_bOwned = parentWidget() != nullptr;
    const int l_nX = l_ini.ReadInteger(kSection, "X", l_bOwned ? 0 : x());
    const int l_nY = l_ini.ReadInteger(kSection, "Y", l_bOwned ? 0 : y());
    const int l_nWidth = l_ini.ReadInteger(kSection, "Width", width());
    const int l_nHeight = l_ini.ReadInteger(kSection, "Height", height());
    setGeometry(l_nX, l_nY, std::max(l_nWidth, minimumWidth()), std::max(l_nHeight, minimumHeight()));
    const int l_nRight = l_ini.ReadInteger(kSection, "RightWidth", pcData->width());
    // The stored width is capped so that 150 pixels remain beside it: for a window 718 wide the
    // limit is 568.
    pcData->setMinimumWidth(std::max(0, std::min(l_nRight, l_nWidth - 150)));
    const QList<int> l_sizes = splMain->sizes();
    const int l_nBottom = l_ini.ReadInteger(kSection, "BottomHeight", l_sizes.value(1));
    if (l_sizes.size() == 2 && l_nBottom > 0) {
        // The upper pane gets what the lower one leaves, but at least 275: a total of 500 with 200
        // below gives 300.
        splMain->setSizes({std::max(275, l_sizes[0] + l_sizes[1] - l_nBottom), l_nBottom});
    }
    // Taken before maximizing, so it holds the normal place and not the full screen.
    m_normalPlace = geometry();
    if (l_ini.ReadBool(kSection, "Maximized", false)) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void TdlgConversationEditor::SaveWindowSettings()
{
    const std::string l_sIni = IniFile();
    qdv::ini::Document l_ini;
    if (l_sIni.empty() || !l_ini.Open(l_sIni)) {
        return;
    }
    // A maximized window writes only that flag. Its size would otherwise overwrite the normal
    // place stored earlier, and there would be nothing sensible to return to.
    if (isMaximized() || (windowState() & Qt::WindowMaximized) != 0) {
        l_ini.WriteBool(kSection, "Maximized", true);
    } else {
        l_ini.WriteBool(kSection, "Maximized", false);
        const QRect l_place = geometry();
        l_ini.WriteInteger(kSection, "X", l_place.x());
        l_ini.WriteInteger(kSection, "Y", l_place.y());
        l_ini.WriteInteger(kSection, "Width", l_place.width());
        l_ini.WriteInteger(kSection, "Height", l_place.height());
        l_ini.WriteInteger(kSection, "RightWidth", pcData->width());
        l_ini.WriteInteger(kSection, "BottomHeight", splMain->sizes().value(1));
    }
    l_ini.Flush();
}

void TdlgConversationEditor::actShowOptionsDlgExecute()
{
    if (g_pQDTOptions == nullptr) {
        return;
    }
    // Read before the dialog writes into the same options object, to tell afterwards whether node
    // captions have to be rebuilt.
    const uint8_t l_nShowNames = g_pQDTOptions->ShowNames;
    TdlgOptions l_dialog(this);
    l_dialog.LoadFromOptions(g_pQDTOptions);
    l_dialog.KeepOnlyPages({TdlgOptions::kConvEditor, TdlgOptions::kSpellCheck});
    l_dialog.RestrictToPage(TdlgOptions::kConvEditor, false);
    if (RunChild(l_dialog) != QDialog::Accepted) {
        return;
    }
    l_dialog.SaveToOptions();
    miSpelling->setVisible(g_pQDTOptions->EnableSpellCheck != 0);
    if (m_pCurrentTree != nullptr) {
        m_pCurrentTree->InvalidateTree();
    }
    // Starts at 0 because the scrap tree shares captions and the spelling command;
    // ApplyBackupTimer leaves that tree out by itself.
    for (int i = 0; i < pcMainText->count(); ++i) {
        TfraConversationTree* l_pTree = TreeOfSheet(i);
        if (l_pTree == nullptr) {
            continue;
        }
        if (l_nShowNames != g_pQDTOptions->ShowNames) {
            l_pTree->RefreshNodeCaptions();
        }
        ApplyBackupTimer(l_pTree);
        l_pTree->actSpellCheck->setVisible(g_pQDTOptions->EnableSpellCheck != 0);
    }
}

void TfrmFrame::actEditorConversationExecute()
{
    // An empty name opens nothing, so EditConversation goes on to create a new conversation.
    EditConversation(CTavString());
}

// Runs the editor modally and returns the conversation name it ended with, for the caller to
// store.
CTavString TfrmFrame::EditConversation(const CTavString& a_sName)
{
    const bool l_bWasModified = IsModified();
    // The frame's flag is borrowed as a signal: cleared here, it is set by WriteSheet, so
    // afterwards it shows whether the editor saved anything.
    SetModified(false);
    TdlgConversationEditor l_editor(this);
    CTavString l_sFolder;
    if (g_pTavBase != nullptr && g_pTavBase->m_pAliases != nullptr) {
        l_sFolder = g_pTavBase->m_pAliases->GetAliasPath("WORKTEMP");
    }
    if (!l_editor.OpenConversation(l_sFolder, a_sName)) {
        l_editor.actNewExecute();
    }
    l_editor.ShowModal();
    if (IsModified()) {
        if (fraInventory != nullptr) {
            // A written conversation may be new, so the list is refreshed. The flag stays set in
            // this branch; if nothing was saved, the earlier state is put back.
            fraInventory->actRefreshConversations->trigger();
        }
    } else {
        SetModified(l_bWasModified);
    }
    return l_editor.GetConversationName();
}
