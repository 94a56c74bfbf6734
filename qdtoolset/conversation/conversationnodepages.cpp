// The node pages of the conversation editor: the selected line's text, speaker, condition, action,
// animation, sound, quest entry and comment, and the conversation's ending scripts.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/conversationeditor.h"
#include "qdtoolset/dlglocstring.h"
#include "qdtoolset/dlgresopen.h"
#include "qdtoolset/journaleditor.h"
#include "qdtoolset/journalfile.h"
#include "qdtoolset/pictures.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/scripteditor.h"
#include "qdtoolset/scriptwizard.h"
#include "qdtoolset/spellcheck.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/tokenselector.h"
#include "sound/tavsound.h"
#include "sound/tavsoundsource.h"
#include "tavbase/res.h"
#include "tavbase/resnss.h"
#include "tavbase/reswave.h"
#include "tavbase/tavresman.h"

namespace conversationnodepages_cpp {

using qdv::forms::SetTag;

constexpr uint16_t kTypeTga = 3;
constexpr uint16_t kTypeWav = 4;
constexpr uint16_t kTypeNss = 2009;
// Bits of the tree's HighlightFilter, one for each kind of data a line can be highlighted by.
// RefreshCurrentNode tests them, so each must stay a separate power of two.
constexpr uint32_t kFilterComment = 1;
constexpr uint32_t kFilterAction = 2;
constexpr uint32_t kFilterQuest = 4;
constexpr uint32_t kFilterSound = 8;
constexpr uint32_t kFilterAnimation = 16;

TQDTOptions& Prefs()
{
    // Stands in while the program has no options object. It is static, so the returned reference
    // stays valid after the call.
    static TQDTOptions s_defaults;
    return g_pQDTOptions != nullptr ? *g_pQDTOptions : s_defaults;
}

QString Tlk(int32_t a_nStrRef)
{
    return TavToQString(GetTlkString(a_nStrRef));
}

// Hands the control back, so that creating, naming, tagging and placing it fit into one
// expression.
template <class T>
T* Named(T* a_pControl, const char* a_pName, int a_nTag)
{
    a_pControl->setObjectName(QString::fromLatin1(a_pName));
    SetTag(a_pControl, a_nTag);
    return a_pControl;
}

QComboBox* ScriptBox(QWidget* a_pParent, const char* a_pName)
{
    QComboBox* l_pBox = Named(new QComboBox(a_pParent), a_pName, 1);
    l_pBox->setEditable(true);
    // A name typed by the user is used but not added to the list. The limit of 16 characters
    // matches the cut in LowerResRef, so what is typed is not shortened later.
    l_pBox->setInsertPolicy(QComboBox::NoInsert);
    l_pBox->lineEdit()->setMaxLength(16);
    return l_pBox;
}

QPlainTextEdit* Preview(QWidget* a_pParent, const char* a_pName)
{
    QPlainTextEdit* l_pMemo = Named(new QPlainTextEdit(a_pParent), a_pName, 1);
    l_pMemo->setReadOnly(true);
    return l_pMemo;
}

bool ResourceExists(const CTavString& a_sName, uint16_t a_nType)
{
    // The order matters: the manager, an empty name and the name's form are checked before a
    // resource reference is built from it.
    return g_pTavResMan != nullptr && !a_sName.IsEmpty() && IsValidResRef(a_sName) &&
           g_pTavResMan->Exists(CResRef(a_sName), a_nType, nullptr) != 0;
}

CResRef LowerResRef(const QString& a_sText)
{
    // Lower case, at most 16 characters: "MyVeryLongScriptName" becomes "myverylongscript". The
    // handlers compare this form with the stored one to tell whether anything changed.
    return CResRef(QStringToTav(a_sText.toLower().left(16)));
}

QString ResRefText(const CResRef& a_cName)
{
    return TavToQString(a_cName.GetResRefStr());
}

// The colour as the editor stores it (0x00BBGGRR).
QColor StoredColor(int32_t a_nColor)
{
    // Red sits in the lowest byte, the reverse of Qt's own order. 0x000080FF gives red 255, green
    // 128 and blue 0.
    return QColor(a_nColor & 0xFF, (a_nColor >> 8) & 0xFF, (a_nColor >> 16) & 0xFF);
}

}  // namespace conversationnodepages_cpp

using namespace conversationnodepages_cpp;

// Builds the text panel on the left and the data tabs on the right, then connects the handlers,
// and returns the pane for the caller to place. The controls are children of the pane, so Qt
// deletes them with it. The other methods use these controls without null checks, so this has to
// run before them.
QWidget* TdlgConversationEditor::CreateNodePages()
{
    QWidget* l_pPane = new QWidget(this);
    QHBoxLayout* l_pPaneLayout = new QHBoxLayout(l_pPane);
    l_pPaneLayout->setContentsMargins(0, 0, 0, 0);

    QWidget* l_pSpoken = Named(new QWidget(l_pPane), "pSpokenText", 1);
    QGridLayout* l_pSpokenLayout = new QGridLayout(l_pSpoken);
    l_pSpokenLayout->addWidget(Named(new QLabel(QStringLiteral("Speaker Tag"), l_pSpoken), "lSpeakerTag", 39), 0, 0);
    cbSpeakers = Named(new QComboBox(l_pSpoken), "cbSpeakers", 1);
    l_pSpokenLayout->addWidget(cbSpeakers, 0, 1);
    // The action holds the command and the button merely triggers it; UpdateAddSpeakerAction
    // switches both together.
    actAddNPCTagToList = Named(new QAction(QStringLiteral("Add"), this), "actAddNPCTagToList", 35);
    addAction(actAddNPCTagToList);
    bAddNPCTag = Named(new QPushButton(QStringLiteral("Add"), l_pSpoken), "bAddNPCTag", 35);
    l_pSpokenLayout->addWidget(bAddNPCTag, 0, 2);
    l_pSpokenLayout->addWidget(Named(new QLabel(QStringLiteral("Text"), l_pSpoken), "lText", 40), 1, 0);
    mText = Named(new QPlainTextEdit(l_pSpoken), "mText", 1);
    // Replaces the box's built-in menu by the one with the token and spelling commands.
    mText->setContextMenuPolicy(Qt::CustomContextMenu);
    l_pSpokenLayout->addWidget(mText, 2, 0, 1, 3);
    bEditText = Named(new QPushButton(QStringLiteral("..."), l_pSpoken), "bEditText", 38);
    bInsertToken = Named(new QPushButton(QStringLiteral("Insert Token"), l_pSpoken), "bInsertToken", 57);
    l_pSpokenLayout->addWidget(bEditText, 3, 1);
    l_pSpokenLayout->addWidget(bInsertToken, 3, 2);
    imSpeaker = Named(new QLabel(l_pSpoken), "imSpeaker", 1);
    imSpeaker->setFixedSize(64, 100);
    l_pSpokenLayout->addWidget(imSpeaker, 0, 3, 4, 1);
    l_pPaneLayout->addWidget(l_pSpoken, 1);
    actGetToken = Named(new QAction(QStringLiteral("Insert Token"), this), "miInsertToken", 54);
    miSpelling = Named(new QAction(QStringLiteral("Spelling"), this), "miSpelling", 53);
    QMenu* l_pLowerText = new QMenu(mText);
    l_pLowerText->setObjectName(QStringLiteral("pmLowerText"));
    l_pLowerText->addAction(actGetToken);
    l_pLowerText->addAction(miSpelling);
    connect(mText, &QPlainTextEdit::customContextMenuRequested, this,
            [this, l_pLowerText](const QPoint& a_point) { l_pLowerText->popup(mText->mapToGlobal(a_point)); });

    pcData = Named(new QTabWidget(l_pPane), "pcData", 1);
    // "Text Appears When ..."
    QWidget* l_pTab1 = Named(new QWidget(pcData), "tsDataTab1", 27);
    QGridLayout* l_pTab1Layout = new QGridLayout(l_pTab1);
    pCondition = Named(new QWidget(l_pTab1), "pCondition", 1);
    QGridLayout* l_pCondition = new QGridLayout(pCondition);
    lConditionScript = Named(new QLabel(QStringLiteral("Script"), pCondition), "lConditionScript", 41);
    cbCondition = ScriptBox(pCondition, "cbCondition");
    bConditionWizard = Named(new QPushButton(QStringLiteral("Wizard"), pCondition), "bConditionWizard", 55);
    bConditionEdit = Named(new QPushButton(QStringLiteral("Edit"), pCondition), "bConditionEdit", 37);
    bConditionBrowse = Named(new QPushButton(QStringLiteral("..."), pCondition), "bConditionBrowse", 36);
    lUnique = Named(new QLabel(QStringLiteral("UNIQUE"), pCondition), "lUnique", 43);
    // Hidden until ShowNode or a changed condition finds a link whose condition differs from that
    // of its target.
    lUnique->hide();
    mConditionScript = Preview(pCondition, "mConditionScript");
    l_pCondition->addWidget(lConditionScript, 0, 0);
    l_pCondition->addWidget(cbCondition, 0, 1);
    l_pCondition->addWidget(bConditionWizard, 0, 2);
    l_pCondition->addWidget(bConditionEdit, 0, 3);
    l_pCondition->addWidget(bConditionBrowse, 0, 4);
    l_pCondition->addWidget(lUnique, 0, 5);
    l_pCondition->addWidget(mConditionScript, 1, 0, 1, 6);
    l_pTab1Layout->addWidget(pCondition, 0, 0);
    pmConditional = new QMenu(pCondition);
    pmConditional->setObjectName(QStringLiteral("pmConditional"));
    miUniqueScript = Named(new QAction(QStringLiteral("Unique Script"), pmConditional), "miUniqueScript", 43);
    pmConditional->addAction(miUniqueScript);
    pCondition->installEventFilter(this);
    pcData->addTab(l_pTab1, QStringLiteral("Text Appears When ..."));
    // "Action Taken"
    QWidget* l_pTab2 = Named(new QWidget(pcData), "tsDataTab2", 28);
    QGridLayout* l_pTab2Layout = new QGridLayout(l_pTab2);
    l_pTab2Layout->addWidget(Named(new QLabel(QStringLiteral("Script"), l_pTab2), "lRunScript", 41), 0, 0);
    cbActionScript = ScriptBox(l_pTab2, "cbActionScript");
    bActionWizard = Named(new QPushButton(QStringLiteral("Wizard"), l_pTab2), "bActionWizard", 55);
    bEditScript = Named(new QPushButton(QStringLiteral("Edit"), l_pTab2), "bEditScript", 37);
    bBrowseActionScript = Named(new QPushButton(QStringLiteral("..."), l_pTab2), "bBrowseActionScript", 36);
    mActionScriptPreview = Preview(l_pTab2, "mActionScriptPreview");
    l_pTab2Layout->addWidget(cbActionScript, 0, 1);
    l_pTab2Layout->addWidget(bActionWizard, 0, 2);
    l_pTab2Layout->addWidget(bEditScript, 0, 3);
    l_pTab2Layout->addWidget(bBrowseActionScript, 0, 4);
    l_pTab2Layout->addWidget(mActionScriptPreview, 1, 0, 1, 5);
    pcData->addTab(l_pTab2, QStringLiteral("Action Taken"));
    // "Other Actions"
    QWidget* l_pTab3 = Named(new QWidget(pcData), "tsDataTab3", 29);
    QGridLayout* l_pTab3Layout = new QGridLayout(l_pTab3);
    l_pTab3Layout->addWidget(Named(new QLabel(QStringLiteral("Animation"), l_pTab3), "lPlayAnim", 44), 0, 0);
    cbAnimation = Named(new QComboBox(l_pTab3), "cbAnimation", 1);
    xbAnimLoop = Named(new QCheckBox(QStringLiteral("Loop"), l_pTab3), "xbAnimLoop", 52);
    xbAnimLoop->hide();
    l_pTab3Layout->addWidget(cbAnimation, 0, 1);
    l_pTab3Layout->addWidget(Named(new QLabel(QStringLiteral("Sound"), l_pTab3), "lPlaySound", 45), 1, 0);
    cbSound = ScriptBox(l_pTab3, "cbSound");
    bSoundPlay = Named(new QPushButton(QStringLiteral("Play"), l_pTab3), "bSoundPlay", 46);
    l_pTab3Layout->addWidget(cbSound, 1, 1);
    l_pTab3Layout->addWidget(bSoundPlay, 1, 2);
    l_pTab3Layout->addWidget(Named(new QLabel(QStringLiteral("Quest"), l_pTab3), "lQuest", 48), 2, 0);
    cbQuest = Named(new QComboBox(l_pTab3), "cbQuest", 1);
    cbQuestEntry = Named(new QComboBox(l_pTab3), "cbQuestEntry", 1);
    bJournalEditor = Named(new QPushButton(QStringLiteral("Edit"), l_pTab3), "bJournalEditor", 47);
    l_pTab3Layout->addWidget(cbQuest, 2, 1);
    l_pTab3Layout->addWidget(cbQuestEntry, 2, 2);
    l_pTab3Layout->addWidget(bJournalEditor, 2, 3);
    pcData->addTab(l_pTab3, QStringLiteral("Other Actions"));
    // "Comments"
    QWidget* l_pTab4 = Named(new QWidget(pcData), "tsDataTab4", 30);
    QVBoxLayout* l_pTab4Layout = new QVBoxLayout(l_pTab4);
    mComment = Named(new QPlainTextEdit(l_pTab4), "mComment", 1);
    mComment->installEventFilter(this);
    l_pTab4Layout->addWidget(mComment);
    pcData->addTab(l_pTab4, QStringLiteral("Comments"));
    // "File"
    QWidget* l_pTab5 = Named(new QWidget(pcData), "tsDataTab5", 31);
    QGridLayout* l_pTab5Layout = new QGridLayout(l_pTab5);
    l_pTab5Layout->addWidget(
        Named(new QLabel(QStringLiteral("End Conversation Script - Normal"), l_pTab5), "lEndScriptNormal", 51), 0, 0);
    cbEndConvScript = ScriptBox(l_pTab5, "cbEndConvScript");
    l_pTab5Layout->addWidget(cbEndConvScript, 0, 1);
    l_pTab5Layout->addWidget(
        Named(new QLabel(QStringLiteral("End Conversation Script - Aborted"), l_pTab5), "lEndScriptAbort", 50), 1, 0);
    cbEndConvAbortScript = ScriptBox(l_pTab5, "cbEndConvAbortScript");
    l_pTab5Layout->addWidget(cbEndConvAbortScript, 1, 1);
    // These four buttons are local, as nothing but the connections below needs them; the handlers
    // are told which box they serve.
    QPushButton* l_pBrowseEnd = Named(new QPushButton(QStringLiteral("..."), l_pTab5), "bBrowseEndScript", 36);
    QPushButton* l_pEditEnd = Named(new QPushButton(QStringLiteral("Edit"), l_pTab5), "bEditEndScript", 37);
    QPushButton* l_pBrowseAbort = Named(new QPushButton(QStringLiteral("..."), l_pTab5), "bBrowseAbortScript", 36);
    QPushButton* l_pEditAbort = Named(new QPushButton(QStringLiteral("Edit"), l_pTab5), "bEditAbortScript", 37);
    l_pTab5Layout->addWidget(l_pBrowseEnd, 0, 2);
    l_pTab5Layout->addWidget(l_pEditEnd, 0, 3);
    l_pTab5Layout->addWidget(l_pBrowseAbort, 1, 2);
    l_pTab5Layout->addWidget(l_pEditAbort, 1, 3);
    mFileScriptPreview = Preview(l_pTab5, "mFileScriptPreview");
    l_pTab5Layout->addWidget(mFileScriptPreview, 2, 0, 1, 4);
    xbFileZoomIn = Named(new QCheckBox(QStringLiteral("Stop Camera Zoom In"), l_pTab5), "xbFileZoomIn", 56);
    l_pTab5Layout->addWidget(xbFileZoomIn, 3, 0, 1, 4);
    pcData->addTab(l_pTab5, QStringLiteral("File"));
    l_pPaneLayout->addWidget(pcData, 1);

    // The handlers.
    mText->installEventFilter(this);
    connect(mText, &QPlainTextEdit::textChanged, this, [this] { mTextChange(); });
    connect(bEditText, &QPushButton::clicked, this, [this] { bEditTextClick(); });
    connect(bInsertToken, &QPushButton::clicked, this, [this] { actGetTokenExecute(); });
    connect(actGetToken, &QAction::triggered, this, [this] { actGetTokenExecute(); });
    connect(miSpelling, &QAction::triggered, this, [this] { actCheckSpellingExecute(); });
    // activated is emitted only when the user picks an item, so ShowNode can set the index freely
    // and this handler needs no m_bHandlersEnabled check. The same holds for the animation and
    // quest boxes below.
    connect(cbSpeakers, &QComboBox::activated, this, [this] { cbSpeakersChange(); });
    connect(bAddNPCTag, &QPushButton::clicked, actAddNPCTagToList, &QAction::trigger);
    connect(actAddNPCTagToList, &QAction::triggered, this, [this] { actAddNPCTagToListExecute(); });
    // currentTextChanged is also emitted when the program sets the text, so the flag is tested
    // here. The method itself has no such test, which lets other methods call it directly.
    connect(cbCondition, &QComboBox::currentTextChanged, this, [this] {
        if (m_bHandlersEnabled) {
            actUpdateCondtionScriptExecute();
        }
    });
    connect(miUniqueScript, &QAction::triggered, this, [this] { miUniqueScriptClick(); });
    for (QComboBox* l_pBox : {cbActionScript, cbEndConvScript, cbEndConvAbortScript}) {
        // The box is captured by value, so the shared handler knows which of the three has
        // changed. It tests the flag itself.
        connect(l_pBox, &QComboBox::currentTextChanged, this, [this, l_pBox] { actUpdateScriptExecute(l_pBox); });
    }
    connect(bConditionEdit, &QPushButton::clicked, this, [this] { actLaunchScriptEditorExecute(true); });
    connect(bEditScript, &QPushButton::clicked, this, [this] { actLaunchScriptEditorExecute(false); });
    connect(l_pEditEnd, &QPushButton::clicked, this, [this] { bScriptEditorClick(cbEndConvScript); });
    connect(l_pEditAbort, &QPushButton::clicked, this, [this] { bScriptEditorClick(cbEndConvAbortScript); });
    connect(bConditionBrowse, &QPushButton::clicked, this, [this] { bBrowseScriptClick(cbCondition); });
    connect(bBrowseActionScript, &QPushButton::clicked, this, [this] { bBrowseScriptClick(cbActionScript); });
    connect(l_pBrowseEnd, &QPushButton::clicked, this, [this] { bBrowseScriptClick(cbEndConvScript); });
    connect(l_pBrowseAbort, &QPushButton::clicked, this, [this] { bBrowseScriptClick(cbEndConvAbortScript); });
    connect(bConditionWizard, &QPushButton::clicked, this, [this] { bWizardClick(true); });
    connect(bActionWizard, &QPushButton::clicked, this, [this] { bWizardClick(false); });
    connect(cbAnimation, &QComboBox::activated, this, [this] { cbAnimationChange(); });
    connect(cbSound, &QComboBox::currentTextChanged, this, [this] {
        if (m_bHandlersEnabled) {
            cbSoundChange();
        }
    });
    connect(bSoundPlay, &QPushButton::clicked, this, [this] { bSoundPlayClick(); });
    connect(cbQuest, &QComboBox::activated, this, [this] { actQuestChangeExecute(); });
    connect(cbQuestEntry, &QComboBox::activated, this, [this] { cbQuestEntryChange(); });
    connect(bJournalEditor, &QPushButton::clicked, this, [this] { bJournalEditorClick(); });
    connect(mComment, &QPlainTextEdit::textChanged, this, [this] { mCommentChange(); });
    // clicked, unlike toggled, is not emitted by setChecked, so ShowNode does not run this
    // handler.
    connect(xbFileZoomIn, &QCheckBox::clicked, this, [this] { xbFileZoomInClick(); });
    return l_pPane;
}

// Finds the tree node that shows the current data node. Null when there is no conversation or no
// current node, so callers must test the result.
TConversationNode* TdlgConversationEditor::CurrentTreeNode() const
{
    return m_pCurrentTree != nullptr && m_pCurrentNode != nullptr ? m_pCurrentTree->NodeOfData(m_pCurrentNode)
                                                                  : nullptr;
}

void TdlgConversationEditor::SetConditionControlsEnabled(bool a_bEnabled)
{
    for (QWidget* l_pControl : std::initializer_list<QWidget*>{mConditionScript, bConditionBrowse, bConditionEdit,
                                                               bConditionWizard, lConditionScript, cbCondition}) {
        l_pControl->setEnabled(a_bEnabled);
    }
}

// Fills the pages from a line, or empties them for null. m_pCurrentNode must already be a_pNode,
// because UpdateAddSpeakerAction and LoadQuestEntries read the member and not the argument.
void TdlgConversationEditor::ShowNode(TTreeLink* a_pNode)
{
    if (m_pCurrentTree != nullptr) {
        // Off while the boxes are filled and on again at the end. Triggering a disabled QAction
        // does nothing, so filling can't mark the conversation as changed through it.
        m_pCurrentTree->actSetModified->setEnabled(false);
    }
    // The old value is kept and put back instead of true, since a caller may have switched the
    // handlers off already.
    const bool l_bOldHandlers = m_bHandlersEnabled;
    m_bHandlersEnabled = false;
    if (a_pNode == nullptr || a_pNode->Dialogue == nullptr) {
        ClearNodeView();
    } else {
        const bool l_bLink = a_pNode->TargetNode != nullptr;
        const bool l_bPlayer = a_pNode->IsReply != 0;
        // A link shows the text, script, animation and sound of the line it points to, but has its
        // own speaker, condition, quest and comment. For an ordinary line both references below
        // are the same object.
        const TTreeLink* l_pTarget =
            l_bLink && a_pNode->TargetNode->GetLink() != nullptr ? a_pNode->TargetNode->GetLink() : a_pNode;
        const TDialogue& r_own = *a_pNode->Dialogue;
        const TDialogue& r_target = *l_pTarget->Dialogue;
        CTavString l_sText;
        r_target.Text.GetLanguageString(GetLanguage(), l_sText);
        // The box keeps its caret when it already shows the text (a re-show after an edit).
        if (mText->toPlainText() != TavToQString(l_sText)) {
            mText->setPlainText(TavToQString(l_sText));
        }
        mText->setEnabled(!l_bLink);
        mText->setReadOnly(l_bLink);
        const int l_nSpeaker = cbSpeakers->findText(TavToQString(r_own.Speaker), Qt::MatchFixedString);
        // An unknown speaker falls back to the first item, or to none in an empty list. Only the
        // display changes; the node keeps its stored speaker.
        cbSpeakers->setCurrentIndex(l_nSpeaker >= 0 ? l_nSpeaker : (cbSpeakers->count() > 0 ? 0 : -1));
        cbSpeakers->setEnabled(!l_bPlayer);

        cbCondition->setEditText(ResRefText(r_own.Active));
        ShowScriptPreview(mConditionScript, r_own.Active.GetResRefStr());
        lUnique->hide();
        pCondition->setProperty("uniqueMenu", false);
        // Three cases: an ordinary line can be edited; a link whose condition differs from its
        // target's can be edited and is labelled unique; a link with the same condition is locked
        // and gets the uniqueMenu property. With "c_a" on the link and "c_b" on the target, the
        // label shows.
        if (!l_bLink) {
            SetConditionControlsEnabled(true);
        } else if (!(r_own.Active == r_target.Active)) {
            SetConditionControlsEnabled(true);
            lUnique->show();
        } else {
            SetConditionControlsEnabled(false);
            pCondition->setProperty("uniqueMenu", true);
        }
        if (l_bPlayer) {
            imSpeaker->setPixmap(QPixmap());
        } else {
            // Has to follow the choice of the speaker above, as the portrait is the data of the
            // selected item.
            const QVariant l_portrait = cbSpeakers->currentData();
            ShowPortrait(l_portrait.isValid() ? QStringToTav(l_portrait.toString()) : CTavString());
        }
        imSpeaker->show();
        UpdateAddSpeakerAction();
        bEditText->setEnabled(!l_bLink);
        bInsertToken->setEnabled(!l_bLink);

        cbActionScript->setEditText(ResRefText(r_target.Script));
        for (QWidget* l_pControl : std::initializer_list<QWidget*>{cbActionScript, bBrowseActionScript,
                                                                   mActionScriptPreview, bEditScript, bActionWizard}) {
            l_pControl->setEnabled(!l_bLink);
        }
        ShowScriptPreview(mActionScriptPreview, r_target.Script.GetResRefStr());

        cbAnimation->setEnabled(!l_bLink);
        xbAnimLoop->setEnabled(!l_bLink);
        xbAnimLoop->setChecked(false);
        // findData gives -1 for a value not in the list, which leaves the box blank and the stored
        // animation as it is.
        cbAnimation->setCurrentIndex(cbAnimation->findData(QVariant::fromValue(r_target.Animation)));

        cbSound->setEnabled(!l_bLink);
        bSoundPlay->setEnabled(!l_bLink);
        cbSound->setEditText(ResRefText(r_target.Sound));

        cbQuest->setEnabled(!l_bLink);
        cbQuest->setCurrentIndex(IndexOfQuest(r_own.Quest));
        bJournalEditor->setEnabled(!l_bLink);
        // Reads the quest selected just before, so the order counts. It also enables the entry box
        // for any quest, and the next line takes that back for links and empty lists.
        LoadQuestEntries();
        cbQuestEntry->setEnabled(!l_bLink && cbQuestEntry->count() > 0);

        // The comment is the link's own, so unlike the text it can be edited there too.
        mComment->setEnabled(true);
        if (mComment->toPlainText() != TavToQString(r_own.Comment)) {
            mComment->setPlainText(TavToQString(r_own.Comment));
        }
    }
    if (m_pCurrentTree != nullptr) {
        m_pCurrentTree->actSetModified->setEnabled(true);
        // The ending scripts and the zoom setting belong to the conversation, so they are shown
        // even when no line is selected. The handlers are still off, or these calls would count as
        // edits.
        cbEndConvScript->setEditText(TavToQString(m_pCurrentTree->EndConversationScript));
        cbEndConvAbortScript->setEditText(TavToQString(m_pCurrentTree->EndConverAbortScript));
        xbFileZoomIn->setChecked(m_pCurrentTree->PreventZoomIn != 0);
    }
    m_bHandlersEnabled = l_bOldHandlers;
}

// Empties and locks the pages that belong to a line. It also drops m_pCurrentNode, so
// ShowNode(nullptr) leaves the editor without a current line. The boxes on the file page are left
// alone.
void TdlgConversationEditor::ClearNodeView()
{
    const bool l_bOldHandlers = m_bHandlersEnabled;
    m_bHandlersEnabled = false;
    imSpeaker->hide();
    cbSpeakers->setCurrentIndex(-1);
    cbSpeakers->setEnabled(false);
    // Must come before UpdateAddSpeakerAction, which decides by this member.
    m_pCurrentNode = nullptr;
    UpdateAddSpeakerAction();
    mText->clear();
    mText->setEnabled(false);
    for (QComboBox* l_pBox : {cbCondition, cbActionScript, cbSound}) {
        l_pBox->setEditText(QString());
        l_pBox->setEnabled(false);
    }
    for (QPlainTextEdit* l_pMemo : {mConditionScript, mActionScriptPreview}) {
        l_pMemo->clear();
    }
    SetConditionControlsEnabled(false);
    for (QWidget* l_pControl : std::initializer_list<QWidget*>{
             bBrowseActionScript, mActionScriptPreview, bEditScript, bActionWizard, cbAnimation, xbAnimLoop, bSoundPlay,
             cbQuest, cbQuestEntry, bJournalEditor, bEditText, bInsertToken, bAddNPCTag, mComment}) {
        l_pControl->setEnabled(false);
    }
    cbAnimation->setCurrentIndex(-1);
    cbQuest->setCurrentIndex(-1);
    cbQuestEntry->setCurrentIndex(-1);
    lUnique->hide();
    pCondition->setProperty("uniqueMenu", false);
    mComment->clear();
    m_bHandlersEnabled = l_bOldHandlers;
}

void TdlgConversationEditor::UpdateAddSpeakerAction()
{
    // Only lines that are not replies have a speaker to choose.
    const bool l_bNpc = m_pCurrentNode != nullptr && m_pCurrentNode->IsReply == 0;
    actAddNPCTagToList->setEnabled(l_bNpc);
    bAddNPCTag->setEnabled(l_bNpc);
}

// With bit 0 the row is redrawn in any case, otherwise only if the tree highlights that kind of
// data. With a filter of 6 (action 2 and quest 4), a changed comment gives 6 & 1 = 0 and no
// redraw, a changed script 6 & 2 = 2 and a redraw.
void TdlgConversationEditor::RefreshCurrentNode(uint32_t a_nFilterBit)
{
    if (m_pCurrentTree != nullptr && m_pCurrentNode != nullptr &&
        (a_nFilterBit == 0 || (m_pCurrentTree->HighlightFilter & a_nFilterBit) != 0)) {
        m_pCurrentTree->RefreshNode(m_pCurrentNode);
    }
}

// Stores the text of the box in the current line and brings the row and the counts up to date. It
// is run by the box's signal, and actReplaceExecute calls it directly after its own insertion.
void TdlgConversationEditor::mTextChange()
{
    if (!m_bHandlersEnabled) {
        return;
    }
    if (m_pCurrentTree == nullptr || m_pCurrentNode == nullptr || m_pCurrentNode->Dialogue == nullptr ||
        m_pCurrentNode->TargetNode != nullptr) {
        if (m_pCurrentNode == nullptr) {
            // Without a current line the box must stay empty. The flag stops clear() from running
            // this method again; it was true on entry, so setting it back to true is right.
            m_bHandlersEnabled = false;
            mText->clear();
            mText->setEnabled(false);
            m_bHandlersEnabled = true;
        }
        return;
    }
    TDialogue& r_dialogue = *m_pCurrentNode->Dialogue;
    CTavString l_sOld;
    r_dialogue.Text.GetLanguageString(GetLanguage(), l_sOld);
    // Taken before the new text is stored, because the total is adjusted by the difference below:
    // from 2 words to 3 adds 1.
    const int32_t l_nOldWords = CountWords(l_sOld);
    const CTavString l_sTyped = QStringToTav(mText->toPlainText());
    const CTavString l_sText = Prefs().CheckBadCharsConv != 0 ? ToPlainText(l_sTyped) : StripCarriageReturns(l_sTyped);
    // Also catches text that differs only until it is cleaned, so a character that is stripped
    // again does not count as an edit.
    if (l_sText == l_sOld) {
        return;
    }
    r_dialogue.Text.AddString(GetLanguage(), l_sText);
    m_pCurrentNode->WordCount = CountWords(l_sText);
    if (l_sText != l_sTyped) {
        // The box shows what was stored.
        m_bHandlersEnabled = false;
        mText->setPlainText(TavToQString(l_sText));
        // setPlainText puts the caret at the start, where the user's next character would land.
        mText->moveCursor(QTextCursor::End);
        m_bHandlersEnabled = true;
    }
    RefreshCurrentNode(0);
    UpdateLineCounts(m_pCurrentNode);
    AddToWordCounts(CountWords(l_sText) - l_nOldWords);
    // Every change of a line's text counts as an edit, typed or inserted.
    MarkModified();
}

void TdlgConversationEditor::mTextKeyPress()
{
    MarkModified();
}

void TdlgConversationEditor::mTextExit()
{
    SpellCheckText(Prefs().InteractiveCheckOnExitConv != 0);
    // An entry left without text loses its delay if m_bSetToZero asks for it. The test for a delay
    // other than 0 keeps a mere visit from marking the conversation as changed.
    if (m_pCurrentNode != nullptr && m_pCurrentNode->IsReply == 0 && m_pCurrentNode->Dialogue != nullptr &&
        m_bSetToZero && mText->toPlainText().isEmpty() && m_pCurrentNode->Dialogue->Delay != 0) {
        m_pCurrentNode->Dialogue->Delay = 0;
        MarkModified();
    }
}

void TdlgConversationEditor::bEditTextClick()
{
    if (m_pCurrentNode == nullptr || m_pCurrentNode->Dialogue == nullptr || m_pCurrentNode->TargetNode != nullptr) {
        return;
    }
    // The dialog works on a copy and its result is not used: comparing the copy with the stored
    // text tells whether there is anything to take over.
    CTavLocString l_copy = m_pCurrentNode->Dialogue->Text;
    EditLocStringModal(&l_copy, GetLanguage(), mText);
    if (!(l_copy == m_pCurrentNode->Dialogue->Text)) {
        m_pCurrentNode->Dialogue->Text = l_copy;
        CTavString l_sText;
        l_copy.GetLanguageString(GetLanguage(), l_sText);
        // The whole string with all its languages is stored already, so the box is updated without
        // mTextChange running over it.
        m_bHandlersEnabled = false;
        mText->setPlainText(TavToQString(l_sText));
        m_bHandlersEnabled = true;
        RefreshCurrentNode(0);
        UpdateLineCounts(m_pCurrentNode);
        MarkModified();
    }
}

void TdlgConversationEditor::InsertText(const QString& a_sText)
{
    mText->textCursor().insertText(a_sText);  // runs the text change handling
}

void TdlgConversationEditor::actGetTokenExecute()
{
    // The text of a link belongs to its target, so no token goes in here.
    if (m_pCurrentNode == nullptr || m_pCurrentNode->TargetNode != nullptr) {
        return;
    }
    TdlgTokenSelector l_selector(this);
    if (qdv::forms::CPrompter::Current().RunDialog(&l_selector) == QDialog::Accepted) {
        InsertText(TavToQString(l_selector.GetTokenText()));
    }
}

void TdlgConversationEditor::SpellCheckText(bool a_bInteractive)
{
    const TQDTOptions& r_prefs = Prefs();
    // Checks the line only if spell checking, its automatic use and at least one kind of check are
    // on. Otherwise the text goes back to the normal colour, so that an earlier error colour does
    // not stay after the options have changed.
    if (r_prefs.EnableSpellCheck != 0 && r_prefs.AutoSpellCheckConv != 0 &&
        (r_prefs.CheckSpellingConv != 0 || r_prefs.CheckGrammarConv != 0) && m_pCurrentNode != nullptr) {
        SpellCheckNode(m_pCurrentNode, true, a_bInteractive);
        return;
    }
    QPalette l_palette = mText->palette();
    l_palette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    mText->setPalette(l_palette);
}

// Checks one line in the editor's language. An interactive run may write corrections into the
// line; any other run only colours the text box by the kinds of errors found. a_bWriteBack matters
// in the interactive case alone.
void TdlgConversationEditor::SpellCheckNode(TTreeLink* a_pNode, bool a_bWriteBack, bool a_bInteractive)
{
    if (a_pNode == nullptr || a_pNode->Dialogue == nullptr) {
        return;
    }
    const TQDTOptions& r_prefs = Prefs();
    CTavString l_sText;
    a_pNode->Dialogue->Text.GetLanguageString(GetLanguage(), l_sText);
    bool l_bSuccess = true;
    // These defaults hold when spelling is not checked: no errors, and a corrected text equal to
    // the original, so nothing is written back and the colour is normal.
    int32_t l_nSpelling = 0;
    int32_t l_nGrammar = 0;
    CTavString l_sCorrected = l_sText;
    if (r_prefs.CheckSpellingConv != 0) {
        l_bSuccess = SpellCheckString(this, l_sText, a_bInteractive, l_nSpelling, l_nGrammar, l_sCorrected);
    }
    QPalette l_palette = mText->palette();
    if (!l_bSuccess) {
        l_palette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
        mText->setPalette(l_palette);
        return;
    }
    if (a_bInteractive) {
        if (a_bWriteBack && l_sCorrected != l_sText) {
            // Changes the stored line but not the text box; actCheckSpellingExecute shows the node
            // again for that reason.
            a_pNode->Dialogue->Text.AddString(GetLanguage(), l_sCorrected);
            MarkModified();
        }
        if (r_prefs.ClearIgnoreChangeAllLists != 0) {
            ClearTemporaryWordLists();
        }
        return;
    }
    QColor l_color = palette().color(QPalette::WindowText);
    // Both kinds together have a colour of their own, so this case must be tested before the
    // single ones.
    if (l_nSpelling > 0 && l_nGrammar > 0) {
        l_color = StoredColor(r_prefs.TextColorSpellingAndGrammaticalError);
    } else if (l_nSpelling > 0) {
        l_color = StoredColor(r_prefs.TextColorSpellingError);
    } else if (l_nGrammar > 0) {
        l_color = StoredColor(r_prefs.TextColorGrammaticalError);
    }
    l_palette.setColor(QPalette::Text, l_color);
    mText->setPalette(l_palette);
}

void TdlgConversationEditor::actCheckSpellingExecute()
{
    if (Prefs().EnableSpellCheck == 0) {
        return;
    }
    if (m_pCurrentNode == nullptr) {
        ShowNode(nullptr);
        return;
    }
    SpellCheckNode(m_pCurrentNode, true, true);
    // Brings corrections into the box before the message appears.
    ShowNode(m_pCurrentNode);
    qdv::forms::CPrompter::Current().Show(this, Tlk(63221), Tlk(66516), qdv::forms::Icon::kInformation,
                                          qdv::forms::Buttons::kOk, qdv::forms::Answer::kOk);
}

void TdlgConversationEditor::ShowPortrait(const CTavString& a_sBase)
{
    QImage l_image;
    if (!a_sBase.IsEmpty()) {
        // Tries the name as given, then with "m" added: "po_guard", then "po_guardm". If neither
        // exists, the empty image clears the old portrait.
        if (ResourceExists(a_sBase, kTypeTga)) {
            l_image = LoadTgaBitmap(64, 100, a_sBase);
        } else if (ResourceExists(a_sBase + "m", kTypeTga)) {
            l_image = LoadTgaBitmap(64, 100, a_sBase + "m");
        }
    }
    imSpeaker->setPixmap(l_image.isNull() ? QPixmap() : QPixmap::fromImage(l_image));
}

void TdlgConversationEditor::cbSpeakersChange()
{
    const QVariant l_portrait = cbSpeakers->currentData();
    ShowPortrait(l_portrait.isValid() ? QStringToTav(l_portrait.toString()) : CTavString());
    if (m_pCurrentNode == nullptr || m_pCurrentNode->Dialogue == nullptr) {
        return;
    }
    const QString l_sSpeaker = cbSpeakers->currentText();
    // A difference in case alone is no edit, so the stored spelling of the tag is kept.
    if (QString::compare(l_sSpeaker, TavToQString(m_pCurrentNode->Dialogue->Speaker), Qt::CaseInsensitive) != 0) {
        m_pCurrentNode->Dialogue->Speaker = QStringToTav(l_sSpeaker);
        RefreshCurrentNode(0);
        MarkModified();
    }
}

// Loads the blueprint as a creature (2027), door (2042) or placeable (2044) just to read its tag.
// Another type, a bad name or a failed load gives an empty string.
CTavString TdlgConversationEditor::GetTemplateTag(const CTavString& a_sName, uint16_t a_nResType) const
{
    std::unique_ptr<TQDTemplate> l_pTemplate;
    if (a_nResType == 2027) {
        l_pTemplate = std::make_unique<TQDCreatureTemplate>();
    } else if (a_nResType == 2042) {
        l_pTemplate = std::make_unique<TQDDoorTemplate>();
    } else if (a_nResType == 2044) {
        l_pTemplate = std::make_unique<TQDPlaceableTemplate>();
    } else {
        return CTavString();
    }
    if (!IsValidResRef(a_sName) || l_pTemplate->Load(a_sName, a_nResType) == 0) {
        return CTavString();
    }
    // The tag is read through TQDObject, so the template is cast to it; the cast gives null if the
    // template is not one.
    const auto* l_pObject = dynamic_cast<const TQDObject*>(l_pTemplate.get());
    return l_pObject != nullptr ? l_pObject->Tag : CTavString();
}

void TdlgConversationEditor::actAddNPCTagToListExecute()
{
    if (m_pCurrentTree == nullptr || m_pCurrentNode == nullptr) {
        return;
    }
    TdlgResOpen l_dialog(this);
    for (uint16_t l_nType : {uint16_t{2027}, uint16_t{2042}, uint16_t{2044}}) {
        l_dialog.AddResType(l_nType);
    }
    l_dialog.SelectResType(2027);
    if (qdv::forms::CPrompter::Current().RunDialog(&l_dialog) != QDialog::Accepted) {
        return;
    }
    const CTavString l_sTag = GetTemplateTag(l_dialog.GetResRefText(), l_dialog.GetSelectedResType());
    TConversationSpeaker l_speaker;
    l_speaker.Tag = l_sTag;
    // The speaker goes into the conversation's own list as well as the box, which holds just a
    // display copy.
    m_pCurrentTree->Speakers.push_back(std::move(l_speaker));
    cbSpeakers->addItem(TavToQString(l_sTag));
    cbSpeakers->setCurrentIndex(cbSpeakers->count() - 1);
    // setCurrentIndex does not emit activated, so the handler is called by hand to store the new
    // speaker in the line.
    cbSpeakersChange();
    MarkModified();
}

// Stores a changed condition. On a link it affects that link alone; on an ordinary line, links
// that shared the old condition follow.
void TdlgConversationEditor::actUpdateCondtionScriptExecute()
{
    if (m_pCurrentTree == nullptr || m_pCurrentNode == nullptr || m_pCurrentNode->Dialogue == nullptr) {
        return;
    }
    TDialogue& r_own = *m_pCurrentNode->Dialogue;
    const QString l_sText = cbCondition->currentText();
    if (QString::compare(l_sText, ResRefText(r_own.Active), Qt::CaseInsensitive) == 0) {
        return;
    }
    // Kept because the links are compared with the old condition after the line already has the
    // new one.
    const CResRef l_cOld = r_own.Active;
    r_own.Active = LowerResRef(l_sText);
    ShowScriptPreview(mConditionScript, r_own.Active.GetResRefStr());
    if (m_pCurrentNode->TargetNode != nullptr) {
        const TTreeLink* l_pTarget = m_pCurrentNode->TargetNode->GetLink();
        lUnique->setVisible(l_pTarget != nullptr && !(r_own.Active == l_pTarget->Dialogue->Active));
    } else if (TConversationNode* l_pNode = CurrentTreeNode()) {
        std::vector<TConversationNode*> l_links;
        m_pCurrentTree->CollectLinksTo(l_pNode, &l_links, false);
        for (TConversationNode* l_pLink : l_links) {
            // If the line and link A have "c_old" and link B has "c_other", changing the line to
            // "c_new" changes A too and leaves B with its own condition.
            if (l_pLink->GetLink() != nullptr && l_pLink->GetLink()->Dialogue->Active == l_cOld) {
                l_pLink->GetLink()->Dialogue->Active = r_own.Active;
                m_pCurrentTree->RefreshNode(l_pLink->GetLink());
            }
        }
    }
    RefreshCurrentNode(0);
    MarkModified();
}

void TdlgConversationEditor::miUniqueScriptClick()
{
    if (qdv::forms::CPrompter::Current().YesNo(this, Tlk(66501), Tlk(63391))) {
        // Only unlocks the controls. The link still shares its target's condition until another
        // one is entered.
        SetConditionControlsEnabled(true);
    }
}

void TdlgConversationEditor::actUpdateScriptExecute(QComboBox* a_pBox)
{
    // Tested here because the method is connected directly to the signal and also called by other
    // methods; with the handlers off, both do nothing.
    if (!m_bHandlersEnabled || m_pCurrentTree == nullptr || a_pBox == nullptr) {
        return;
    }
    const QString l_sText = a_pBox->currentText();
    // Ending scripts are strings of the conversation, compared and stored as typed. The action
    // script below belongs to the line and is first brought into resource name form, so a change
    // of case alone is no edit there.
    if (a_pBox == cbEndConvScript || a_pBox == cbEndConvAbortScript) {
        CTavString& r_sScript =
            a_pBox == cbEndConvScript ? m_pCurrentTree->EndConversationScript : m_pCurrentTree->EndConverAbortScript;
        if (TavToQString(r_sScript) == l_sText) {
            return;
        }
        r_sScript = QStringToTav(l_sText);
        ShowScriptPreview(mFileScriptPreview, r_sScript);
    } else if (a_pBox == cbActionScript) {
        if (m_pCurrentNode == nullptr || m_pCurrentNode->Dialogue == nullptr || m_pCurrentNode->TargetNode != nullptr) {
            return;
        }
        const CResRef l_cScript = LowerResRef(l_sText);
        if (l_cScript == m_pCurrentNode->Dialogue->Script) {
            return;
        }
        m_pCurrentNode->Dialogue->Script = l_cScript;
        ShowScriptPreview(mActionScriptPreview, l_cScript.GetResRefStr());
        RefreshCurrentNode(kFilterAction);
    } else {
        // Any other box changes nothing, so it must not reach MarkModified.
        return;
    }
    MarkModified();
}

void TdlgConversationEditor::ShowScriptPreview(QPlainTextEdit* a_pMemo, const CTavString& a_sName)
{
    // Cleared first, so a missing or unreadable script leaves an empty preview and not the
    // previous one.
    a_pMemo->clear();
    if (!ResourceExists(a_sName, kTypeNss)) {
        return;
    }
    CResHelper<CResNSS, kTypeNss> l_script;
    l_script.SetResRef(CResRef(a_sName));
    if (l_script.m_pRes == nullptr || l_script.m_pRes->Demand() == nullptr) {
        return;
    }
    if (l_script.m_pRes->GetNSSDataPtr() != nullptr) {
        // The size is passed along, so the source needs no terminating zero.
        a_pMemo->setPlainText(QString::fromLatin1(l_script.m_pRes->GetNSSDataPtr(),
                                                  static_cast<qsizetype>(l_script.m_pRes->GetNSSSize())));
    }
    // Balances the successful Demand above; setPlainText has its own copy of the text by now.
    l_script.m_pRes->Release();
}

void TdlgConversationEditor::FillScriptCombos()
{
    const bool l_bOldHandlers = m_bHandlersEnabled;
    // Refilling can change the current text of a box, which would otherwise be stored as an edit.
    m_bHandlersEnabled = false;
    for (QComboBox* l_pBox : {cbCondition, cbActionScript, cbEndConvScript, cbEndConvAbortScript}) {
        FillWithModuleResources(l_pBox, kTypeNss);
    }
    m_bHandlersEnabled = l_bOldHandlers;
}

void TdlgConversationEditor::actLaunchScriptEditorExecute(bool a_bCondition)
{
    QComboBox* l_pBox = a_bCondition ? cbCondition : cbActionScript;
    const CTavString l_sOld = QStringToTav(l_pBox->currentText());
    CTavString l_sName;
    // The name comes back in l_sName; empty means there is nothing to take over.
    EditScriptModal(this, l_sOld, false, l_sName, true, a_bCondition);
    if (!l_sName.IsEmpty()) {
        if (l_sName != l_sOld) {
            l_pBox->setEditText(TavToQString(l_sName));
            if (a_bCondition) {
                // With the handlers on, setEditText has already stored the name through the
                // signal, and this call finds no difference and returns.
                actUpdateCondtionScriptExecute();
            } else {
                actUpdateScriptExecute(cbActionScript);
            }
        }
        // Also done for an unchanged name, as the source may have been edited.
        ShowScriptPreview(a_bCondition ? mConditionScript : mActionScriptPreview, l_sName);
    }
    // The lists are refilled in any case, since scripts may have been added in the editor.
    FillScriptCombos();
}

void TdlgConversationEditor::bScriptEditorClick(QComboBox* a_pBox)
{
    CTavString l_sName;
    EditScriptModal(this, QStringToTav(a_pBox->currentText()), false, l_sName, true, false);
    if (!l_sName.IsEmpty()) {
        a_pBox->setEditText(TavToQString(l_sName));
        actUpdateScriptExecute(a_pBox);
    }
    FillScriptCombos();
}

void TdlgConversationEditor::bBrowseScriptClick(QComboBox* a_pBox)
{
    const bool l_bOldHandlers = m_bHandlersEnabled;
    // Off while the browser works on the box, so its changes are not stored one by one; the call
    // at the end takes over the final name.
    m_bHandlersEnabled = false;
    BrowseResourceForCombo(
        this, a_pBox, kTypeNss, QString(), [](QWidget*, const QStringList&) {}, nullptr);
    m_bHandlersEnabled = l_bOldHandlers;
    if (a_pBox == cbCondition) {
        actUpdateCondtionScriptExecute();
    } else {
        actUpdateScriptExecute(a_pBox);
    }
}

void TdlgConversationEditor::bWizardClick(bool a_bCondition)
{
    TdlgScriptWizard l_wizard(this);
    l_wizard.SetFolder(m_sWorkFolder);
    l_wizard.SetScriptKind(a_bCondition ? 0 : 1);
    if (qdv::forms::CPrompter::Current().RunDialog(&l_wizard) != QDialog::Accepted) {
        return;
    }
    if (g_pTavResMan != nullptr) {
        // The resource manager has to learn of the new script file first, or the lists and the
        // preview would not find it.
        g_pTavResMan->UpdateResourceDirectory("WORKTEMP:");
    }
    FillScriptCombos();
    QComboBox* l_pBox = a_bCondition ? cbCondition : cbActionScript;
    const bool l_bOldHandlers = m_bHandlersEnabled;
    m_bHandlersEnabled = false;
    // Set before the editor is started, because actLaunchScriptEditorExecute takes the name from
    // the box. It is stored by the call at the end, which does nothing if the editor path has
    // stored it already.
    l_pBox->setEditText(TavToQString(l_wizard.GetScriptName()));
    m_bHandlersEnabled = l_bOldHandlers;
    if (l_wizard.GetStartEditor()) {
        actLaunchScriptEditorExecute(a_bCondition);
    }
    if (a_bCondition) {
        actUpdateCondtionScriptExecute();
    } else {
        actUpdateScriptExecute(cbActionScript);
    }
}

void TdlgConversationEditor::cbAnimationChange()
{
    if (m_pCurrentNode == nullptr || m_pCurrentNode->Dialogue == nullptr) {
        cbAnimation->setCurrentIndex(0);
        cbAnimation->setEnabled(false);
        return;
    }
    const uint32_t l_nValue = cbAnimation->currentData().toUInt();
    // Picking the same animation again is no edit.
    if (l_nValue != m_pCurrentNode->Dialogue->Animation) {
        m_pCurrentNode->Dialogue->Animation = l_nValue;
        MarkModified();
        RefreshCurrentNode(kFilterAnimation);
    }
}

void TdlgConversationEditor::cbSoundChange()
{
    if (m_pCurrentNode == nullptr || m_pCurrentNode->Dialogue == nullptr) {
        ShowNode(nullptr);
        return;
    }
    // The sound shown for a link is that of its target and must not be changed from here.
    if (m_pCurrentNode->TargetNode != nullptr) {
        return;
    }
    const CResRef l_cSound = LowerResRef(cbSound->currentText());
    if (l_cSound == m_pCurrentNode->Dialogue->Sound) {
        return;
    }
    m_pCurrentNode->Dialogue->Sound = l_cSound;
    MarkModified();
    RefreshCurrentNode(kFilterSound);
}

// Gives the number of channels, or 0 when the wave is missing or can't be read, so a caller needs
// just one test.
int TdlgConversationEditor::WaveChannelCount(const CTavString& a_sName)
{
    if (!ResourceExists(a_sName, kTypeWav)) {
        return 0;
    }
    // The wave's parse step checks its header and format before any field is taken from it.
    CResHelper<CResWave, kTypeWav> l_wave;
    l_wave.SetResRef(CResRef(a_sName));
    if (l_wave.m_pRes == nullptr || l_wave.m_pRes->Demand() == nullptr) {
        return 0;
    }
    CTavWaveInfo l_info;
    // Copied out before Release, after which the resource's data may no longer be there.
    const int l_nChannels = l_wave.m_pRes->GetWaveInfo(l_info) != 0 ? l_info.m_nChannels : 0;
    l_wave.m_pRes->Release();
    return l_nChannels;
}

void TdlgConversationEditor::bSoundPlayClick()
{
    const CTavString l_sName = QStringToTav(cbSound->currentText());
    if (g_pTavSound == nullptr || l_sName.IsEmpty() || !ResourceExists(l_sName, kTypeWav)) {
        return;
    }
    const int l_nChannels = WaveChannelCount(l_sName);
    // A broken wave plays nothing.
    if (l_nChannels <= 0) {
        return;
    }
    // More than one channel brings a warning, but the sound is played all the same.
    if (l_nChannels > 1) {
        qdv::forms::CPrompter::Current().Show(this, Tlk(3598), Tlk(63840), qdv::forms::Icon::kWarning,
                                              qdv::forms::Buttons::kOk, qdv::forms::Answer::kOk);
    }
    // One source is made on first use and kept. Later sounds stop it before its resource is
    // exchanged, so two previews don't overlap.
    if (m_pSoundPreview == nullptr) {
        m_pSoundPreview = std::make_unique<CTavSoundSource>(CResRef(l_sName));
        m_pSoundPreview->SetPriorityGroup(0);
        m_pSoundPreview->SetVolume(127);
        m_pSoundPreview->Set3D(0);
    } else {
        m_pSoundPreview->Stop();
        m_pSoundPreview->SetResRef(CResRef(l_sName), 0);
    }
    m_pSoundPreview->Play();
}

void TdlgConversationEditor::LoadQuests()
{
    // Remembered as texts, because the category pointers behind the items are replaced below.
    const QString l_sQuest = cbQuest->currentText();
    const QString l_sEntry = cbQuestEntry->currentText();
    // The items hold raw pointers to the categories in m_quests, so the box is emptied before its
    // owners are.
    cbQuest->clear();
    m_quests.clear();
    TJournalFile l_journal;
    l_journal.Load("module");
    // Item 0 stands for no quest and has no data, so SelectedCategory gives null for it.
    // IndexOfQuest therefore starts at 1.
    cbQuest->addItem(QString());
    for (int32_t i = 0; i < l_journal.GetCategoryCount(); ++i) {
        const TJournalCategory* l_pCategory = l_journal.GetCategory(i);
        if (l_pCategory == nullptr || l_pCategory->GetEntryCount() == 0) {
            continue;
        }
        // A copy is needed because the journal is local to this method. The item keeps the address
        // of the copy, which stays the same when the unique_ptr is moved into m_quests.
        auto l_pCopy = std::make_unique<TJournalCategory>();
        l_pCopy->Assign(*l_pCategory);
        CTavString l_sName;
        l_pCopy->Name.GetLanguageString(GetLanguage(), l_sName);
        cbQuest->addItem(TavToQString(l_sName), QVariant::fromValue(reinterpret_cast<quintptr>(l_pCopy.get())));
        m_quests.push_back(std::move(l_pCopy));
    }
    const int l_nQuest = cbQuest->findText(l_sQuest);
    // Index 0 is the blank item and -1 means not found; both leave the entry box empty and locked.
    if (l_nQuest > 0) {
        cbQuest->setCurrentIndex(l_nQuest);
        LoadQuestEntries();
        cbQuestEntry->setCurrentIndex(cbQuestEntry->findText(l_sEntry));
    } else {
        cbQuestEntry->clear();
        cbQuestEntry->setEnabled(false);
    }
}

TJournalCategory* TdlgConversationEditor::SelectedCategory() const
{
    const QVariant l_data = cbQuest->currentData();
    return l_data.isValid() ? reinterpret_cast<TJournalCategory*>(l_data.value<quintptr>()) : nullptr;
}

void TdlgConversationEditor::LoadQuestEntries()
{
    cbQuestEntry->clear();
    const TJournalCategory* l_pCategory = SelectedCategory();
    if (l_pCategory == nullptr) {
        cbQuestEntry->setCurrentIndex(-1);
        cbQuestEntry->setEnabled(false);
        return;
    }
    QStringList l_ids;
    for (int32_t i = 0; i < l_pCategory->GetEntryCount(); ++i) {
        l_ids << QString::number(l_pCategory->GetEntry(i)->GetID());
    }
    // Sorted as text, not by value: 1, 2 and 10 are listed as 1, 10, 2. The number is kept as item
    // data, so the lookup below works by value.
    l_ids.sort();
    for (const QString& r_sId : l_ids) {
        cbQuestEntry->addItem(r_sId, r_sId.toInt());
    }
    cbQuestEntry->setEnabled(true);
    const int32_t l_nEntry =
        m_pCurrentNode != nullptr && m_pCurrentNode->Dialogue != nullptr ? m_pCurrentNode->Dialogue->QuestEntry : -1;
    const int l_nIndex = cbQuestEntry->findData(l_nEntry);
    // The node keeps its entry until the author picks one: showing never changes it.
    cbQuestEntry->setCurrentIndex(l_nIndex >= 0 ? l_nIndex : 0);
}

// Compares tags, as that is what a line stores; the box shows the category's name. -1 for an
// unknown tag leaves the quest box blank.
int TdlgConversationEditor::IndexOfQuest(const CTavString& a_sTag) const
{
    for (int i = 1; i < cbQuest->count(); ++i) {
        const auto* l_pCategory = reinterpret_cast<const TJournalCategory*>(cbQuest->itemData(i).value<quintptr>());
        if (l_pCategory != nullptr &&
            QString::compare(TavToQString(l_pCategory->Tag), TavToQString(a_sTag), Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

void TdlgConversationEditor::actQuestChangeExecute()
{
    if (m_pCurrentNode == nullptr || m_pCurrentNode->Dialogue == nullptr || m_pCurrentNode->TargetNode != nullptr) {
        return;
    }
    const TJournalCategory* l_pCategory = SelectedCategory();
    m_pCurrentNode->Dialogue->Quest = l_pCategory != nullptr ? l_pCategory->Tag : CTavString();
    LoadQuestEntries();
    if (l_pCategory != nullptr && cbQuestEntry->count() > 0) {
        // LoadQuestEntries has selected the line's old entry if the new quest has that number,
        // else the first one. With old entry 10, a quest with 1 and 10 keeps 10, and one with 1
        // and 5 gives 1. Without a quest the stored number is left as it is.
        m_pCurrentNode->Dialogue->QuestEntry = cbQuestEntry->currentData().toInt();
    }
    RefreshCurrentNode(kFilterQuest);
    cbQuest->setToolTip(cbQuest->currentText());
    MarkModified();
}

void TdlgConversationEditor::cbQuestEntryChange()
{
    if (m_pCurrentNode == nullptr || m_pCurrentNode->Dialogue == nullptr) {
        return;
    }
    MarkModified();
    bool l_bNumber = false;
    const int l_nEntry = cbQuestEntry->currentText().toInt(&l_bNumber);
    // A blank or non-numeric text leaves the stored entry alone.
    if (l_bNumber) {
        m_pCurrentNode->Dialogue->QuestEntry = l_nEntry;
    }
}

void TdlgConversationEditor::bJournalEditorClick()
{
    TdlgJournalEditor l_editor(this);
    l_editor.Prepare();
    if (qdv::forms::CPrompter::Current().RunDialog(&l_editor) == QDialog::Accepted) {
        // Reads the journal again, since quests may have been added, renamed or removed. The
        // current choice is restored by its text.
        LoadQuests();
    }
}

void TdlgConversationEditor::mCommentChange()
{
    // Links are not turned away here, because each has a comment of its own.
    if (!m_bHandlersEnabled || m_pCurrentNode == nullptr || m_pCurrentNode->Dialogue == nullptr) {
        return;
    }
    const CTavString l_sComment = QStringToTav(mComment->toPlainText());
    if (l_sComment == m_pCurrentNode->Dialogue->Comment) {
        return;
    }
    m_pCurrentNode->Dialogue->Comment = l_sComment;
    RefreshCurrentNode(kFilterComment);
    MarkModified();
}

void TdlgConversationEditor::xbFileZoomInClick()
{
    if (m_pCurrentTree == nullptr) {
        return;
    }
    // A setting of the conversation, so it needs no current line.
    m_pCurrentTree->PreventZoomIn = xbFileZoomIn->isChecked() ? 1 : 0;
    MarkModified();
}
