/*
 * Works the toolset's windows with simulated clicks and typing: writes a conversation of one line
 * and one reply with a script each, names it on the area's last creature, and adds a journal quest
 * that the reply sets. Dialogs are handled by callbacks queued on the ScriptedPrompter before the
 * click that opens them. WriteConversation has to run before AddJournalEntry, which opens the same
 * conversation again by name. The Check functions take nothing from the windows but the module's
 * path and read the archive at that path, so they see only what has reached that file.
 */
#include "byhand_talk.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "byhand_harness.h"
#include "byhand_talk_input.h"
#include "qdtoolset/conversationeditor.h"
#include "qdtoolset/conversationclasses.h"
#include "qdtoolset/conversationinput.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/conversationtree.h"
#include "qdtoolset/creatureedit.h"
#include "qdtoolset/dlgresopen.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/journaleditor.h"
#include "qdtoolset/portraitdialog.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/scriptwizard.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/erffile.h"
#include "tavbase/resgff.h"
#include "tavbase/tavlocstring.h"
#include "testsupport/scriptedprompter.h"

namespace qdv::test::byhand {

namespace {

// Resource types as the archive's keys carry them. A name alone does not identify a resource, so
// lookups pass name and type together, as for a script's compiled form under kTypeNcs.
constexpr uint16_t kTypeGit = 2023;
constexpr uint16_t kTypeNcs = 2010;
constexpr uint16_t kTypeDlg = 2029;
constexpr uint16_t kTypeJrl = 2056;

// A GFF resource of the module archive as the game reads it.
struct ModuleGff {
    CResGFF gff;
    // The root struct as a handle: reads hand it back to gff, so it means something only together
    // with the gff beside it.
    CResGFFStructRef top;
    // Starts false, and LoadFromModule sets it once the archive has been read. When the archive
    // itself cannot be read, it keeps its earlier value.
    bool loaded = false;
};

// Reads the archive from disk on each call, so a caller sees the file's present state. False
// covers an unreadable archive, an absent resource and data that does not parse as a GFF; the
// caller cannot tell these apart.
bool LoadFromModule(const std::string& a_sArchive, const std::string& a_sName, uint16_t a_nType, ModuleGff& r_gff)
{
    TERFFile l_module;
    if (!l_module.ReadFromFile(a_sArchive)) {
        return false;
    }
    const int l_nIndex = l_module.IndexOf(a_sName, a_nType);
    // IndexOf gives a negative index for a name and type the archive lacks; that becomes a null
    // pointer here, which the next condition tests.
    const TERFResource* l_pResource = l_nIndex >= 0 ? l_module.GetResource(l_nIndex) : nullptr;
    // The order of the tests matters: the resource's data is touched only when the resource was
    // found, and the top struct is asked for only after the data has loaded.
    r_gff.loaded = l_pResource != nullptr &&
                   r_gff.gff.LoadFromMemory(l_pResource->m_data.data(), static_cast<uint32_t>(l_pResource->m_data.size())) != 0 &&
                   r_gff.gff.GetTopLevelStruct(&r_gff.top) != 0;
    return r_gff.loaded;
}

// Tells only that a resource of this name and type is listed; its content is not looked at. An
// unreadable archive gives false as well.
bool ModuleHolds(const std::string& a_sArchive, const std::string& a_sName, uint16_t a_nType)
{
    TERFFile l_module;
    return l_module.ReadFromFile(a_sArchive) && l_module.IndexOf(a_sName, a_nType) >= 0;
}

// Names of the archive's resources of one type, in key order. An unreadable archive gives an empty
// list, the same as an archive with none of that type.
std::vector<std::string> ModuleNames(const std::string& a_sArchive, uint16_t a_nType)
{
    std::vector<std::string> l_names;
    TERFFile l_module;
    if (!l_module.ReadFromFile(a_sArchive)) {
        return l_names;
    }
    // There is no count to run to: GetKey returns null past the last key, and that ends the loop.
    for (int i = 0; l_module.GetKey(i) != nullptr; ++i) {
        if (l_module.GetKey(i)->m_nType == a_nType) {
            l_names.push_back(l_module.GetKey(i)->GetName());
        }
    }
    return l_names;
}

// Returned as a std::string so that the EXPECT_EQ checks compare characters and not pointers.
std::string Text(const CTavLocString& a_sText)
{
    CTavString l_sText;
    a_sText.GetString(0, l_sText);
    return l_sText.CStr();
}

// The select mode's Objects button of the main window's tool bar.
void ChooseObjectMode(TfrmFrame& r_frame)
{
    QAction* l_pObjects = r_frame.Action("actSelectObjects");
    // The button is found through the action it stands for, and hidden ones are passed over, since
    // a person could not click them. Finding none is recorded as a failure without stopping the
    // caller.
    for (QToolButton* l_pButton : r_frame.findChildren<QToolButton*>()) {
        if (l_pButton->defaultAction() == l_pObjects && l_pButton->isVisible()) {
            Click(l_pButton);
            return;
        }
    }
    ADD_FAILURE() << "no Select Objects button";
}

// The conversation editor's tree of the active tab.
TfraConversationTree* ActiveTree(TdlgConversationEditor& r_editor)
{
    // Looked up anew at each call, because opening or adding a conversation can change the active
    // tab. Callers check the result for null before using it.
    return r_editor.TreeOfSheet(r_editor.ActiveTab());
}

// A new line under the selected node, by the tree tool bar's Add button: its text typed into the
// input box the editor asks with, or, when its preferences ask nothing, into the node page's text
// box; the new line is selected.
void AddLine(TdlgConversationEditor& r_editor, ScriptedPrompter& r_prompter, const QString& a_sText)
{
    TfraConversationTree* l_pTree = ActiveTree(r_editor);
    ASSERT_NE(l_pTree, nullptr);
    // The preferences say whether the editor asks; the box comes through the prompter.
    const bool l_bAsked = g_pQDTOptions != nullptr && g_pQDTOptions->TextPopup != 0;
    // The count before queueing is the mark to return to. With none waiting it goes 0, then 1 once
    // the answer is queued, and must be 0 again after the click; a 1 left over means that Add
    // opened no input box. Comparing with the mark instead of zero lets other answers wait in the
    // queue meanwhile.
    const size_t l_nPending = r_prompter.PendingAnswers();
    if (l_bAsked) {
        // Queued before the click on Add, which is what brings up the box. The text is captured by
        // value, so the callback holds its own copy.
        r_prompter.AnswerDialog(DriveShown([a_sText](QDialog* a_pDialog) {
            auto* l_pInput = dynamic_cast<TdlgConversationInput*>(a_pDialog);
            ASSERT_NE(l_pInput, nullptr) << "not the line's input box";
            TypeInto(l_pInput->TextMemo, a_sText);
            Click(l_pInput->OKButton);
        }));
    }
    TConversationNode* l_pParent = l_pTree->GetSelectedNode();
    ASSERT_NE(l_pParent, nullptr);
    // The old child count is also the index of the new line: under a parent with 0 children the
    // new one is child(0), and the count must then be 1.
    const int l_nChildren = l_pParent->childCount();
    const bool l_bClicked = ClickToolButton(r_editor.tlbTree, r_editor.actConversationAdd);
    ASSERT_TRUE(l_bClicked) << "the Add button is not enabled";
    ASSERT_EQ(r_prompter.PendingAnswers(), l_nPending) << "the line's input box was not asked";
    ASSERT_EQ(l_pParent->childCount(), l_nChildren + 1) << "no line was added";
    // The new line is the parent's last child; Add leaves the parent selected.
    ClickTreeItem(l_pTree->tvMain, l_pParent->child(l_nChildren));
    ASSERT_NE(r_editor.CurrentNode(), nullptr) << "the new line is not selected";
    if (!l_bAsked) {
        TypeInto(r_editor.mText, a_sText);
        // The text is taken when the box is left, as a person leaves it for the next control.
        QTest::keyClick(r_editor.mText, Qt::Key_Tab, Qt::NoModifier);
    }
    QApplication::processEvents();
    // Read from the editor's current node and not from the text box, so it proves that the typed
    // text reached the conversation's data by either route.
    ASSERT_EQ(GetDialogueText(*r_editor.CurrentNode()->Dialogue), QStringToTav(a_sText)) << "the line lost its text";
}

// The script wizard as the node page's wizard button opens it: the condition "Strength above 8",
// or the action "give gold"; named on the last page, then Finish.
int RunScriptWizard(QDialog* a_pDialog, bool a_bCondition)
{
    // Checks here are EXPECT or ADD_FAILURE, because gtest's ASSERT macros return without a value
    // and do not compile in a function returning int. A failed check is therefore recorded and the
    // clicking goes on to Finish.
    auto* l_pWizard = dynamic_cast<TdlgScriptWizard*>(a_pDialog);
    if (l_pWizard == nullptr) {
        ADD_FAILURE() << "not the script wizard: " << a_pDialog->objectName().toStdString();
        return QDialog::Rejected;
    }
    l_pWizard->show();
    QApplication::processEvents();
    if (a_bCondition) {
        Click(l_pWizard->xbCondOptions_Ability);
        EXPECT_TRUE(l_pWizard->xbCondOptions_Ability->isChecked());
        Click(l_pWizard->bNext);
        // The operator box is used only after its row is ticked; the check below requires that the
        // tick has enabled it.
        Click(l_pWizard->xbCondAbility[0]);
        EXPECT_TRUE(l_pWizard->cbCondAbility_Operator[0]->isEnabled()) << "the strength test's controls stay off";
        // ">" is the fourth operator.
        ChooseEntry(l_pWizard->cbCondAbility_Operator[0], 3);
        EXPECT_EQ(l_pWizard->cbCondAbility_Operator[0]->currentIndex(), 3);
        TypeInto(l_pWizard->udCondAbility[0], QString::number(TalkWritten::kStrengthAbove));
    } else {
        Click(l_pWizard->xbActionOptions_Rewards);
        Click(l_pWizard->bNext);
        TypeInto(l_pWizard->eActionRewards_Gold, QString::number(TalkWritten::kGold));
    }
    // Both branches have clicked Next once, from the options page to the chosen option's page.
    // This second Next must lead to the naming page, index 13, for the condition and the action
    // alike.
    Click(l_pWizard->bNext);
    EXPECT_EQ(l_pWizard->pcSteps->currentIndex(), 13) << "the wizard is not on its last page";
    TypeInto(l_pWizard->eDone_ScriptName,
             QString::fromLatin1(a_bCondition ? TalkWritten::kCondition : TalkWritten::kAction));
    EXPECT_TRUE(l_pWizard->bFinish->isEnabled());
    Click(l_pWizard->bFinish);
    const int l_nResult = l_pWizard->result();
    // Hidden with hide() and not close(): closing a visible QDialog rejects it, while hide()
    // leaves the result that Finish has set.
    l_pWizard->hide();
    return l_nResult;
}

// The conversation editor's node page tab that holds the widget, brought to the front by a click
// on its tab.
void ShowPageOf(TdlgConversationEditor& r_editor, QWidget* a_pWidget)
{
    // Page i belongs to tab i, so the page's index gives the tab to click. When no page contains
    // the widget nothing is clicked and no failure is recorded here.
    QTabWidget* l_pPages = r_editor.pcData;
    for (int i = 0; i < l_pPages->count(); ++i) {
        // isAncestorOf looks through all levels, so a widget inside group boxes or panels of the
        // page is found too.
        if (l_pPages->widget(i)->isAncestorOf(a_pWidget)) {
            QTabBar* l_pBar = l_pPages->tabBar();
            // tabRect is in the tab bar's own coordinates, so the click goes to the bar and not to
            // the tab widget.
            QTest::mouseClick(l_pBar, Qt::LeftButton, Qt::NoModifier, l_pBar->tabRect(i).center());
            return;
        }
    }
}

// The creature the stage talks to: the area's last placed one.
TQDCreatureInstance* LastCreature(TfrmFrame& r_frame)
{
    TfrmViewerArea* l_pView = r_frame.AreaView;
    if (l_pView == nullptr || l_pView->GitFile == nullptr || l_pView->GitFile->Creatures.empty()) {
        return nullptr;
    }
    // A borrowed pointer: the area's list keeps the creature, and the pointer is good only as long
    // as the creature stays in it.
    return l_pView->GitFile->Creatures.back().get();
}

// The creature's property sheet from the area view's context menu: a click selects it, a right
// click opens the menu and Properties is clicked in it.
void OpenCreatureSheet(TfrmFrame& r_frame, TQDCreatureInstance* a_pCreature)
{
    TfrmViewerArea* l_pView = r_frame.AreaView;
    ChooseObjectMode(r_frame);
    l_pView->FormPaint();
    ClickWorld(*l_pView, a_pCreature->m_vPosition);
    // Exactly one object, and this very creature, has to be selected; otherwise Properties could
    // open the sheet of a neighbour and the conversation would be named on the wrong object.
    ASSERT_EQ(l_pView->Selection.size(), 1u) << "the click selected no creature";
    ASSERT_EQ(l_pView->Selection.front(), a_pCreature) << "the click selected something else";
    ClickWorld(*l_pView, a_pCreature->m_vPosition, Qt::RightButton);
    QMenu* l_pMenu = l_pView->pmViewerArea;
    // The menu may take a moment to appear, so up to 5000 ms are allowed before its absence counts
    // as a failure.
    ASSERT_TRUE(WaitFor([&] { return l_pMenu->isVisible(); }, 5000)) << "no context menu";
    QAction* l_pProperties = l_pView->PopupAction("actInstanceProperties");
    ASSERT_TRUE(l_pProperties != nullptr && l_pProperties->isVisible() && l_pProperties->isEnabled());
    // The action is clicked at its place inside the menu, in the menu's coordinates. This click
    // opens the sheet, so the caller must have queued the sheet's answer beforehand.
    QTest::mouseClick(l_pMenu, Qt::LeftButton, Qt::NoModifier, l_pMenu->actionGeometry(l_pProperties).center());
}

// The journal tree's Add button with the node selected: the node's child that was not there before.
TJournalNode* AddedJournalNode(TdlgJournalEditor& r_editor, TJournalNode* a_pParent)
{
    // The children before the click are kept so that the new one is recognised wherever the editor
    // inserts it, while AddLine counts on the last place. With children A and B before and A, C
    // and B after, C is returned.
    std::vector<QTreeWidgetItem*> l_before;
    for (int i = 0; i < a_pParent->childCount(); ++i) {
        l_before.push_back(a_pParent->child(i));
    }
    if (!ClickToolButton(r_editor.tbTree, r_editor.actAdd)) {
        ADD_FAILURE() << "the journal's Add button is not enabled";
        return nullptr;
    }
    for (int i = 0; i < a_pParent->childCount(); ++i) {
        if (std::find(l_before.begin(), l_before.end(), a_pParent->child(i)) == l_before.end()) {
            return static_cast<TJournalNode*>(a_pParent->child(i));
        }
    }
    // Add was clicked but no child appeared; the caller's assertion on the null pointer reports
    // it.
    return nullptr;
}

}  // namespace

void WriteConversation(TfrmFrame& r_frame, ScriptedPrompter& r_prompter)
{
    TQDCreatureInstance* l_pCreature = LastCreature(r_frame);
    ASSERT_NE(l_pCreature, nullptr) << "the open area has no creature to talk to";
    // Set as the last step inside the editor. A fatal assertion leaves only the lambda it stands
    // in, so this flag is how the outer function learns that the steps stopped early.
    bool l_bWritten = false;
    // The callback captures locals by reference. It is expected to run inside the ClickMenuItem
    // call below, while they are still alive.
    r_prompter.AnswerDialog([&](QDialog* a_pDialog) {
        auto* l_pEditor = dynamic_cast<TdlgConversationEditor*>(a_pDialog);
        if (l_pEditor == nullptr) {
            ADD_FAILURE() << "not the conversation editor: " << a_pDialog->objectName().toStdString();
            return int(QDialog::Rejected);
        }
        l_pEditor->resize(1000, 760);
        l_pEditor->show();
        QApplication::processEvents();
        // ASSERT macros need a function returning void, but the callback has to return the
        // dialog's result. The steps therefore sit in an inner lambda, and after a failed step
        // control still reaches the OK click that ends the dialog.
        [&] {
            TfraConversationTree* l_pTree = ActiveTree(*l_pEditor);
            ASSERT_NE(l_pTree, nullptr) << "the editor opened no new conversation";
            // With the root selected the first line becomes its child. AddLine leaves each new
            // line selected, so the reply added later lands under that first line without another
            // click in the tree.
            ClickTreeItem(l_pTree->tvMain, l_pTree->GetRootNode());
            ASSERT_NO_FATAL_FAILURE(AddLine(*l_pEditor, r_prompter, QString::fromLatin1(TalkWritten::kNpcLine)));
            // The line's condition by the wizard.
            ShowPageOf(*l_pEditor, l_pEditor->bConditionWizard);
            // The answer has to be waiting before the wizard button is clicked, since the click
            // opens the wizard.
            r_prompter.AnswerDialog([](QDialog* a_pWizard) { return RunScriptWizard(a_pWizard, true); });
            Click(l_pEditor->bConditionWizard);
            // The wizard's script name must have come back into the node page, which shows that
            // Finish attached the script to the line.
            ASSERT_EQ(l_pEditor->cbCondition->currentText().toStdString(), TalkWritten::kCondition);
            ASSERT_NO_FATAL_FAILURE(AddLine(*l_pEditor, r_prompter, QString::fromLatin1(TalkWritten::kReply)));
            // The selected node is now the reply, so the action script goes to the reply and not
            // to the first line.
            ShowPageOf(*l_pEditor, l_pEditor->bActionWizard);
            r_prompter.AnswerDialog([](QDialog* a_pWizard) { return RunScriptWizard(a_pWizard, false); });
            Click(l_pEditor->bActionWizard);
            ASSERT_EQ(l_pEditor->cbActionScript->currentText().toStdString(), TalkWritten::kAction);
            // Back to the first line, so that the picture shows the page with its condition.
            ClickTreeItem(l_pTree->tvMain, l_pTree->GetRootNode()->child(0));
            ShowPageOf(*l_pEditor, l_pEditor->cbCondition);
            SavePicture(l_pEditor, QStringLiteral("conversation_editor"));
            // Save names the new conversation in the resource dialog.
            r_prompter.AnswerDialog([](QDialog* a_pDialog) {
                auto* l_pSave = dynamic_cast<TdlgResOpen*>(a_pDialog);
                if (l_pSave == nullptr) {
                    ADD_FAILURE() << "no save dialog";
                    return int(QDialog::Rejected);
                }
                l_pSave->show();
                TypeInto(l_pSave->cbResRef, QString::fromLatin1(TalkWritten::kConversation));
                Click(l_pSave->bOK);
                l_pSave->hide();
                return l_pSave->result();
            });
            ASSERT_TRUE(ClickToolButton(l_pEditor->tlbText, l_pEditor->actSave));
            // The tree is fetched again after saving, and its name shows that the text typed into
            // the dialog was taken.
            ASSERT_EQ(std::string(ActiveTree(*l_pEditor)->ConversationName.CStr()), TalkWritten::kConversation);
            l_bWritten = true;
        }();
        Click(l_pEditor->bOK);
        l_pEditor->hide();
        return l_pEditor->result();
    });
    ASSERT_TRUE(ClickMenuItem(r_frame, "miConvEditor"));
    ASSERT_TRUE(l_bWritten);
    // A leftover answer would mean that an expected dialog never opened, and it would be handed to
    // the next dialog instead.
    ASSERT_EQ(r_prompter.PendingAnswers(), 0u);

    // The creature's sheet names the conversation.
    r_prompter.AnswerDialog([&](QDialog* a_pDialog) {
        auto* l_pSheet = dynamic_cast<TdlgCreatureEdit*>(a_pDialog);
        if (l_pSheet == nullptr) {
            ADD_FAILURE() << "not the creature sheet: " << a_pDialog->objectName().toStdString();
            return int(QDialog::Rejected);
        }
        l_pSheet->show();
        QApplication::processEvents();
        QTabWidget* l_pPages = l_pSheet->pcProperties;
        for (int i = 0; i < l_pPages->count(); ++i) {
            if (l_pPages->widget(i)->isAncestorOf(l_pSheet->cbConversation)) {
                QTest::mouseClick(l_pPages->tabBar(), Qt::LeftButton, Qt::NoModifier, l_pPages->tabBar()->tabRect(i).center());
            }
        }
        // Typed only after the tab holding the box has been brought to the front, as a person
        // would reach it.
        TypeInto(l_pSheet->cbConversation, QString::fromLatin1(TalkWritten::kConversation));
        // The sheet takes a creature only with a portrait: one chosen where none is, as the sheet asks.
        if (l_pSheet->PortraitId == 0) {
            r_prompter.AnswerDialog([](QDialog* a_pDialog) {
                auto* l_pPortraits = dynamic_cast<TdlgPortrait*>(a_pDialog);
                if (l_pPortraits == nullptr) {
                    ADD_FAILURE() << "not the portrait chooser";
                    return int(QDialog::Rejected);
                }
                l_pPortraits->show();
                QApplication::processEvents();
                // The race and gender filters off, where they leave nothing to choose.
                for (QCheckBox* l_pFilter : {l_pPortraits->xbRace, l_pPortraits->xbGender}) {
                    if (l_pPortraits->lvPortraits->count() == 0 && l_pFilter->isChecked() && l_pFilter->isEnabled()) {
                        Click(l_pFilter);
                    }
                }
                if (l_pPortraits->lvPortraits->count() == 0) {
                    ADD_FAILURE() << "no portrait to choose";
                    return int(QDialog::Rejected);
                }
                QListWidget* l_pList = l_pPortraits->lvPortraits;
                // visualItemRect is in the viewport's coordinates, so the click is sent to the
                // viewport and not to the list widget.
                QTest::mouseClick(l_pList->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  l_pList->visualItemRect(l_pList->item(0)).center());
                Click(l_pPortraits->bOK);
                l_pPortraits->hide();
                return l_pPortraits->result();
            });
            Click(l_pSheet->bPortrait);
            EXPECT_NE(l_pSheet->PortraitId, 0) << "no portrait was chosen";
        }
        Click(l_pSheet->bOK);
        EXPECT_EQ(l_pSheet->result(), int(QDialog::Accepted)) << r_prompter.Texts().join('|').toStdString();
        l_pSheet->hide();
        return l_pSheet->result();
    });
    ASSERT_NO_FATAL_FAILURE(OpenCreatureSheet(r_frame, l_pCreature));
    EXPECT_EQ(r_prompter.PendingAnswers(), 0u) << r_prompter.Texts().join('|').toStdString();
    // The creature is fetched from the area again, so the check reads what the area now holds and
    // not the pointer taken at the start.
    EXPECT_EQ(std::string(LastCreature(r_frame)->Conversation.GetResRefStr().CStr()), TalkWritten::kConversation);
}

void AddJournalEntry(TfrmFrame& r_frame, ScriptedPrompter& r_prompter)
{
    // The journal editor comes through the prompter.
    bool l_bMade = false;
    r_prompter.AnswerDialog([&](QDialog* a_pWindow) {
        // May be null. The window is still shown and its result returned through the QDialog
        // pointer; the inner lambda reports the wrong type, and the OK click is skipped.
        auto* l_pEditor = dynamic_cast<TdlgJournalEditor*>(a_pWindow);
        a_pWindow->show();
        QApplication::processEvents();
        [&] {
            ASSERT_NE(l_pEditor, nullptr) << "not the journal editor";
            TJournalNode* l_pRoot = l_pEditor->Root();
            ClickTreeItem(l_pEditor->tvMain, l_pRoot);
            TJournalNode* l_pCategory = AddedJournalNode(*l_pEditor, l_pRoot);
            // A node with Category set is a quest and one with Entry set is an entry; the two
            // checks make sure that Add made the right kind for the selected parent.
            ASSERT_TRUE(l_pCategory != nullptr && l_pCategory->Category != nullptr) << "no new quest";
            ClickTreeItem(l_pEditor->tvMain, l_pCategory);
            ASSERT_EQ(l_pEditor->Selected(), l_pCategory);
            TypeInto(l_pEditor->eCatName, QString::fromLatin1(TalkWritten::kQuestName));
            TypeInto(l_pEditor->eTag, QString::fromLatin1(TalkWritten::kQuestTag));
            // Leaving the tag stores the page.
            QTest::keyClick(l_pEditor->eTag, Qt::Key_Tab);
            TJournalNode* l_pEntry = AddedJournalNode(*l_pEditor, l_pCategory);
            ASSERT_TRUE(l_pEntry != nullptr && l_pEntry->Entry != nullptr) << "no new entry";
            // A child of a collapsed item is not displayed, so the quest has to be open before its
            // entry can be clicked.
            l_pCategory->setExpanded(true);
            ClickTreeItem(l_pEditor->tvMain, l_pEntry);
            ASSERT_EQ(l_pEditor->Selected(), l_pEntry);
            TypeInto(l_pEditor->mEntryText, QString::fromLatin1(TalkWritten::kEntryText));
            SavePicture(l_pEditor, QStringLiteral("journal_editor"));
            l_bMade = true;
        }();
        if (l_pEditor != nullptr) {
            Click(l_pEditor->bOk);
        }
        // Read before the window is closed, because closing a QDialog that is still visible
        // rejects it and would overwrite the result.
        const int l_nResult = a_pWindow->result();
        if (a_pWindow->isVisible()) {
            a_pWindow->close();
        }
        return l_nResult;
    });
    ASSERT_TRUE(ClickMenuItem(r_frame, "JournalEditor1"));
    ASSERT_TRUE(l_bMade);

    // The reply sets the entry: the conversation opened again, its reply's quest and entry chosen.
    bool l_bSet = false;
    r_prompter.AnswerDialog([&](QDialog* a_pDialog) {
        auto* l_pEditor = dynamic_cast<TdlgConversationEditor*>(a_pDialog);
        if (l_pEditor == nullptr) {
            ADD_FAILURE() << "not the conversation editor";
            return int(QDialog::Rejected);
        }
        l_pEditor->resize(1000, 760);
        l_pEditor->show();
        QApplication::processEvents();
        [&] {
            // Queued from within the editor's own answer: the open dialog comes up on top of the
            // editor when its Open button is clicked below.
            r_prompter.AnswerDialog([](QDialog* a_pDialog) {
                auto* l_pOpen = dynamic_cast<TdlgResOpen*>(a_pDialog);
                if (l_pOpen == nullptr) {
                    ADD_FAILURE() << "no open dialog";
                    return int(QDialog::Rejected);
                }
                l_pOpen->show();
                QApplication::processEvents();
                // MatchFixedString compares the whole text without regard to case, so a name that
                // merely contains the conversation's name is not taken.
                const QList<QListWidgetItem*> l_found =
                    l_pOpen->lvResources->findItems(QString::fromLatin1(TalkWritten::kConversation), Qt::MatchFixedString);
                if (l_found.isEmpty()) {
                    ADD_FAILURE() << "the open dialog does not list the conversation";
                    return int(QDialog::Rejected);
                }
                QListWidget* l_pList = l_pOpen->lvResources;
                // Scrolled into view first; the rectangle of an entry further down would lie
                // outside the viewport and the click would miss it.
                l_pList->scrollToItem(l_found.front());
                QTest::mouseClick(l_pList->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  l_pList->visualItemRect(l_found.front()).center());
                Click(l_pOpen->bOK);
                l_pOpen->hide();
                return l_pOpen->result();
            });
            ASSERT_TRUE(ClickToolButton(l_pEditor->tlbText, l_pEditor->actOpen));
            TfraConversationTree* l_pTree = ActiveTree(*l_pEditor);
            ASSERT_TRUE(l_pTree != nullptr && std::string(l_pTree->ConversationName.CStr()) == TalkWritten::kConversation);
            TConversationNode* l_pRoot = l_pTree->GetRootNode();
            // One line with one reply is what WriteConversation left. Checking it first makes the
            // child(0)->child(0) below valid.
            ASSERT_TRUE(l_pRoot->childCount() == 1 && l_pRoot->child(0)->childCount() == 1) << "the lines are not there";
            l_pRoot->child(0)->setExpanded(true);
            ClickTreeItem(l_pTree->tvMain, l_pRoot->child(0)->child(0));
            ShowPageOf(*l_pEditor, l_pEditor->cbQuest);
            // The box lists quests by name, while the saved reply stores the quest's tag, which
            // CheckJournal compares. findText gives -1 for a missing name.
            const int l_nQuest = l_pEditor->cbQuest->findText(QString::fromLatin1(TalkWritten::kQuestName));
            ASSERT_GE(l_nQuest, 0) << "the reply's quest list lacks the new quest";
            // The quest comes first: the entry box is read only after this choice, as its IDs
            // belong to the chosen quest.
            ChooseEntry(l_pEditor->cbQuest, l_nQuest);
            ASSERT_GT(l_pEditor->cbQuestEntry->count(), 0);
            // The entries are offered by their IDs; the quest's first entry is 1.
            const int l_nEntry = l_pEditor->cbQuestEntry->findText(QStringLiteral("1"));
            // gtest evaluates the streamed message only on failure, so this lambda lists the
            // offered items just when the entry is missing.
            ASSERT_GE(l_nEntry, 0) << "the quest's entry is not offered: " << [&] {
                std::string l_sItems;
                for (int i = 0; i < l_pEditor->cbQuestEntry->count(); ++i) {
                    l_sItems += l_pEditor->cbQuestEntry->itemText(i).toStdString() + "|";
                }
                return l_sItems;
            }();
            ChooseEntry(l_pEditor->cbQuestEntry, l_nEntry);
            // No answer is queued for this save: the conversation already has its name, so no
            // naming dialog is expected.
            ASSERT_TRUE(ClickToolButton(l_pEditor->tlbText, l_pEditor->actSave));
            l_bSet = true;
        }();
        Click(l_pEditor->bOK);
        l_pEditor->hide();
        return l_pEditor->result();
    });
    ASSERT_TRUE(ClickMenuItem(r_frame, "miConvEditor"));
    ASSERT_TRUE(l_bSet);
    EXPECT_EQ(r_prompter.PendingAnswers(), 0u);
}

void CheckConversation(TfrmFrame& r_frame)
{
    const std::string l_sArchive = r_frame.ModulePath.CStr();
    ModuleGff l_dlg;
    // Fatal, because everything below reads through this GFF.
    ASSERT_TRUE(LoadFromModule(l_sArchive, TalkWritten::kConversation, kTypeDlg, l_dlg))
        << "the saved module holds no conversation " << TalkWritten::kConversation;
    CResGFF& r_gff = l_dlg.gff;
    int32_t l_bRead = 0;
    CResGFFListRef l_entries;
    CResGFFListRef l_replies;
    CResGFFListRef l_starts;
    // These GFF calls report success by a non-zero value, hence the comparisons with 0.
    ASSERT_NE(r_gff.GetList(&l_entries, &l_dlg.top, "EntryList"), 0);
    ASSERT_NE(r_gff.GetList(&l_replies, &l_dlg.top, "ReplyList"), 0);
    ASSERT_NE(r_gff.GetList(&l_starts, &l_dlg.top, "StartingList"), 0);
    // Exactly one of each, so that element 0 below is surely the line that was written, and a line
    // added twice is noticed.
    ASSERT_EQ(r_gff.GetListCount(&l_entries), 1u);
    ASSERT_EQ(r_gff.GetListCount(&l_replies), 1u);
    ASSERT_EQ(r_gff.GetListCount(&l_starts), 1u);
    CResGFFStructRef l_start;
    CResGFFStructRef l_entry;
    CResGFFStructRef l_reply;
    ASSERT_NE(r_gff.GetListElement(&l_start, &l_starts, 0), 0);
    ASSERT_NE(r_gff.GetListElement(&l_entry, &l_entries, 0), 0);
    ASSERT_NE(r_gff.GetListElement(&l_reply, &l_replies, 0), 0);
    // The condition stands on the link that starts the conversation, the action on the reply.
    EXPECT_EQ(std::string(r_gff.ReadFieldCResRef(&l_start, "Active", &l_bRead).GetResRefStr().CStr()), TalkWritten::kCondition);
    EXPECT_EQ(Text(r_gff.ReadFieldCTavLocString(&l_entry, "Text", &l_bRead)), TalkWritten::kNpcLine);
    EXPECT_EQ(Text(r_gff.ReadFieldCTavLocString(&l_reply, "Text", &l_bRead)), TalkWritten::kReply);
    EXPECT_EQ(std::string(r_gff.ReadFieldCResRef(&l_reply, "Script", &l_bRead).GetResRefStr().CStr()), TalkWritten::kAction);
    // Both scripts are compiled into the module.
    EXPECT_TRUE(ModuleHolds(l_sArchive, TalkWritten::kCondition, kTypeNcs));
    EXPECT_TRUE(ModuleHolds(l_sArchive, TalkWritten::kAction, kTypeNcs));
    std::string l_sArea;
    // An empty name stands for not found, so the creature must also have a first name for this
    // check to pass.
    EXPECT_FALSE(TalkingCreatureName(l_sArchive, &l_sArea).empty()) << "no creature of the module holds the conversation";
}

void CheckJournal(TfrmFrame& r_frame)
{
    const std::string l_sArchive = r_frame.ModulePath.CStr();
    ModuleGff l_jrl;
    ASSERT_TRUE(LoadFromModule(l_sArchive, "module", kTypeJrl, l_jrl)) << "the saved module holds no journal";
    CResGFF& r_gff = l_jrl.gff;
    int32_t l_bRead = 0;
    CResGFFListRef l_categories;
    ASSERT_NE(r_gff.GetList(&l_categories, &l_jrl.top, "Categories"), 0);
    bool l_bFound = false;
    for (uint32_t i = 0; i < r_gff.GetListCount(&l_categories); ++i) {
        CResGFFStructRef l_category;
        // The tag is read only when the element was obtained. Quests are matched by tag, so others
        // in the journal are passed over and the new one may stand anywhere in the list.
        if (r_gff.GetListElement(&l_category, &l_categories, i) == 0 ||
            std::string(r_gff.ReadFieldCTavString(&l_category, "Tag", &l_bRead).CStr()) != TalkWritten::kQuestTag) {
            continue;
        }
        l_bFound = true;
        EXPECT_EQ(Text(r_gff.ReadFieldCTavLocString(&l_category, "Name", &l_bRead)), TalkWritten::kQuestName);
        CResGFFListRef l_list;
        ASSERT_NE(r_gff.GetList(&l_list, &l_category, "EntryList"), 0);
        ASSERT_EQ(r_gff.GetListCount(&l_list), 1u);
        CResGFFStructRef l_entry;
        ASSERT_NE(r_gff.GetListElement(&l_entry, &l_list, 0), 0);
        EXPECT_EQ(Text(r_gff.ReadFieldCTavLocString(&l_entry, "Text", &l_bRead)), TalkWritten::kEntryText);
    }
    EXPECT_TRUE(l_bFound) << "the journal has no quest " << TalkWritten::kQuestTag;
    // The reply sets it.
    ModuleGff l_dlg;
    ASSERT_TRUE(LoadFromModule(l_sArchive, TalkWritten::kConversation, kTypeDlg, l_dlg));
    CResGFFListRef l_replies;
    CResGFFStructRef l_reply;
    ASSERT_NE(l_dlg.gff.GetList(&l_replies, &l_dlg.top, "ReplyList"), 0);
    ASSERT_NE(l_dlg.gff.GetListElement(&l_reply, &l_replies, 0), 0);
    EXPECT_EQ(std::string(l_dlg.gff.ReadFieldCTavString(&l_reply, "Quest", &l_bRead).CStr()), TalkWritten::kQuestTag);
    // The default for an absent field is 0xFFFFFFFF, so a missing QuestEntry cannot pass as entry
    // 1. The flag checked next belongs to this read, the last one made.
    EXPECT_EQ(l_dlg.gff.ReadFieldDWORD(&l_reply, "QuestEntry", &l_bRead, 0xFFFFFFFFu), 1u);
    EXPECT_EQ(l_bRead, 1);
}

std::string TalkingCreatureName(const std::string& a_sModuleArchive, std::string* r_pArea)
{
    // Goes through the areas in archive order and returns at the first creature whose conversation
    // matches; later ones are not looked at.
    for (const std::string& r_sArea : ModuleNames(a_sModuleArchive, kTypeGit)) {
        ModuleGff l_git;
        CResGFFListRef l_creatures;
        // An area that does not load or has no creature list is skipped without a failure, since
        // another area may still hold the creature.
        if (!LoadFromModule(a_sModuleArchive, r_sArea, kTypeGit, l_git) ||
            l_git.gff.GetList(&l_creatures, &l_git.top, "Creature List") == 0) {
            continue;
        }
        for (uint32_t i = 0; i < l_git.gff.GetListCount(&l_creatures); ++i) {
            CResGFFStructRef l_creature;
            int32_t l_bRead = 0;
            if (l_git.gff.GetListElement(&l_creature, &l_creatures, i) != 0 &&
                std::string(l_git.gff.ReadFieldCResRef(&l_creature, "Conversation", &l_bRead).GetResRefStr().CStr()) ==
                    TalkWritten::kConversation) {
                // The area's name is optional: callers may pass null, and without a match the
                // string is left untouched.
                if (r_pArea != nullptr) {
                    *r_pArea = r_sArea;
                }
                return Text(l_git.gff.ReadFieldCTavLocString(&l_creature, "FirstName", &l_bRead));
            }
        }
    }
    // No creature holds the conversation. A matching creature with an empty first name gives the
    // same result, though the area's name is then filled in.
    return std::string();
}

}  // namespace qdv::test::byhand
