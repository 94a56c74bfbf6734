// The conversation editor window on a work folder of fixture conversations: its tabs and file
// commands, the node pages, the search box and the find, replace and find-in-files commands,
// with every message box and child dialog answered by the test.
#include "qdtoolset/conversationeditor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ini.h"
#include "platform/path.h"
#include "qdtoolset/appwindows.h"
#include "qdtoolset/conversationfile.h"
#include "qdtoolset/dlgoptions.h"
#include "qdtoolset/dlgresopen.h"
#include "qdtoolset/journalfile.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/searchdialogs.h"
#include "sound/openaldevice.h"
#include "sound/tavsound.h"
#include "sound/tavsoundsource.h"
#include "tavbase/tavalias.h"
#include "tavbase/tlktable.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace conversationeditor_test {

using qdv::forms::Answer;
using qdv::test::PromptKind;

// Wraps a plain text as language 0, the one language these fixtures use. The overload below does
// the reverse, so a text can be written and read back in the same form.
CTavLocString English(const std::string& a_sText)
{
    CTavLocString l_sText;
    l_sText.AddString(0, CTavString(a_sText.c_str()));
    return l_sText;
}

std::string English(const CTavLocString& a_sText)
{
    CTavString l_sText;
    a_sText.GetLanguageString(0, l_sText);
    return l_sText.CStr();
}

// Parent -1 puts the line at the top level. Otherwise the number is an index into the opposite
// list: a reply names its parent entry, an entry its parent reply. Callers go on with the pointer
// AddNode returns.
SyncStruct* Add(TDataFile& r_data, bool a_bReply, int32_t a_nParent, const std::string& a_sText)
{
    auto l_pNode = std::make_unique<SyncStruct>(nullptr, a_nParent, -1, a_bReply ? uint8_t{1} : uint8_t{0});
    l_pNode->Dialogue->Text = English(a_sText);
    return r_data.AddNode(l_pNode, true);
}

// "Hello abc" -> "Sure abc" ; "Bye"; "Other xyz abc".
void BuildAlpha(TDataFile& r_data)
{
    // Entries and replies are numbered apart, in the order added: "Hello abc" is entry 0, "Other
    // xyz abc" entry 1, "Sure abc" reply 0 and "Bye" reply 1. Later cases address lines by these
    // numbers, so the order must stay.
    Add(r_data, false, -1, "Hello abc");
    Add(r_data, false, -1, "Other xyz abc");
    Add(r_data, true, 0, "Sure abc");
    Add(r_data, true, 0, "Bye");
}

// Holds a single "abc", at position 0 of its entry, which the whole-word search and the
// find-in-files cases rely on.
void BuildBeta(TDataFile& r_data)
{
    Add(r_data, false, -1, "abc at the start");
    Add(r_data, true, 0, "nothing here");
}

// Runs a real editor over files in the work folder, with a scripted prompter in place of the user.
// A case first queues its answers, then runs the command that asks for them, and last reads the
// recorded prompts.
class EditorBase : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        ToolsetFixture::SetUp();
        // Static, because a table of 84000 texts is costly to build; it is made once and written
        // out anew for each case.
        static const std::string s_talkTable = qdv::test::BuildNumberedTalkTable(84000);
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", s_talkTable));
        m_pTable = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTable->OpenMainTable("HD0:dialog"), 1);
        // The popup and both spell-check options are off before any editor exists, so adding or
        // showing a line opens no box that the case has not queued an answer for.
        m_options.TextPopup = 0;
        m_options.AutoSpellCheckConv = 0;
        m_options.EnableSpellCheck = 0;
        m_pPrompter = std::make_unique<qdv::test::ScriptedPrompter>();
    }
    void TearDown() override
    {
        // The editor goes first, while the prompter, the talk table and the base fixture it may
        // still use are alive.
        m_pEditor.reset();
        // The search box is a global that outlives an editor. Deleting it and clearing the pointer
        // keeps one case's search history out of the next.
        delete dlgConversationSearch;
        dlgConversationSearch = nullptr;
        // An answer still queued means that an expected question was never asked, which fails the
        // case even if its own checks passed.
        EXPECT_EQ(m_pPrompter->PendingAnswers(), 0U);
        m_pPrompter.reset();
        m_pTable.reset();
        ToolsetFixture::TearDown();
    }
    // Builds the data in memory and stores it with the real file writer. The rescan makes the new
    // file known to the resource lookup; without it the editor might not find the conversation.
    void WriteConversation(const char* a_pName, void (*a_build)(TDataFile&))
    {
        TDataFile l_data;
        a_build(l_data);
        ASSERT_TRUE(TDialogueFile().SaveConversationFile(&l_data, a_pName));
        RescanWorkFolder();
    }
    static CTavString WorkFolder() { return g_pTavBase->m_pAliases->GetAliasPath("WORKTEMP"); }
    // Sheet 0 is the Scrap tree, so the opened conversation lands in sheet 1. If the name cannot
    // be opened, as with "", a new conversation takes that place. The reference holds until
    // m_pEditor is replaced or reset.
    TdlgConversationEditor& Open(const char* a_pName)
    {
        m_pEditor = std::make_unique<TdlgConversationEditor>(nullptr);
        if (!m_pEditor->OpenConversation(WorkFolder(), CTavString(a_pName))) {
            m_pEditor->actNewExecute();
        }
        return *m_pEditor;
    }
    // A save-mode or open picker answered with the names.
    void AnswerPicker(const QStringList& a_names, bool a_bOpen = false)
    {
        // The names are captured by value, since the lambda runs only when the picker is asked
        // for, after the caller's list is gone.
        m_pPrompter->AnswerDialog([a_names, a_bOpen](QDialog* a_pDialog) {
            auto* l_pPicker = dynamic_cast<TdlgResOpen*>(a_pDialog);
            if (l_pPicker == nullptr) {
                ADD_FAILURE() << "no resource picker";
                return static_cast<int>(QDialog::Rejected);
            }
            // When saving, the typed name is the whole answer, so the dialog is accepted without
            // its own OK step.
            l_pPicker->SetResRefText(QStringToTav(a_names.first()));
            if (!a_bOpen) {
                return static_cast<int>(QDialog::Accepted);
            }
            // Open mode: the names are chosen in the list.
            l_pPicker->Refresh();
            // MatchFixedString compares without case, and each hit is added to the selection, so
            // several names can be chosen at once.
            for (const QString& r_sName : a_names) {
                for (QListWidgetItem* l_pItem : l_pPicker->lvResources->findItems(r_sName, Qt::MatchFixedString)) {
                    l_pItem->setSelected(true);
                }
            }
            // OK is pressed through the picker's own handler, so its result decides and a refused
            // choice is not reported as accepted.
            l_pPicker->bOKClick();
            return l_pPicker->result();
        });
    }
    void CancelDialog()
    {
        m_pPrompter->AnswerDialog([](QDialog*) { return static_cast<int>(QDialog::Rejected); });
    }
    // The node under the root by child indices.
    static TConversationNode* At(TfraConversationTree* a_pTree, std::initializer_list<int> a_path)
    {
        // An empty path gives the root. A step that does not exist yields null and the remaining
        // steps keep it, so a case can test for an absent node without a crash.
        TConversationNode* l_pNode = a_pTree->GetRootNode();
        for (int l_nIndex : a_path) {
            l_pNode = l_pNode != nullptr ? l_pNode->ChildNode(l_nIndex) : nullptr;
        }
        return l_pNode;
    }
    // Works for a node of any open tree, as the editor is asked which tree holds it. The second
    // check makes sure that the editor's pages follow the selection, since the cases edit through
    // those pages.
    void Select(TConversationNode* a_pNode)
    {
        TfraConversationTree* l_pTree = m_pEditor->TreeOfNode(a_pNode);
        ASSERT_NE(l_pTree, nullptr);
        l_pTree->SelectNode(a_pNode);
        ASSERT_EQ(m_pEditor->CurrentNode(), a_pNode->GetLink());
    }
    // The ini reader opens the file by itself and not through the aliases, so it needs the
    // resolved native path.
    static std::string IniFile()
    {
        return qdv::path::ToNative((g_pTavBase->m_pAliases->GetAliasPath("HD0") + "qdforge.ini").CStr());
    }
    std::string FileBytes(const char* a_pFile) const { return ReadWorkFile(a_pFile); }

    std::unique_ptr<CTlkTable> m_pTable;
    std::unique_ptr<qdv::test::ScriptedPrompter> m_pPrompter;
    std::unique_ptr<TdlgConversationEditor> m_pEditor;
};

class ConversationEditor : public EditorBase {};

// Names are tried from 000 upward. The first new conversation takes 7219000; the second passes
// 000, held by tab 1, and 001, held by a file, and takes 7219002. The result name stays with tab 1
// although tab 2 is active.
TEST_F(ConversationEditor, NewSkipsNamesOpenInTabsAndNamesOfConversations)
{
    // The base is the talk-table text "#7219" made a resource name.
    WriteConversation("7219001", BuildBeta);
    TdlgConversationEditor& r_editor = Open("");
    ASSERT_EQ(r_editor.TabCount(), 2);
    EXPECT_EQ(std::string(r_editor.ConversationNameOfSheet(1).CStr()), "7219000");
    EXPECT_EQ(std::string(r_editor.GetResultName().CStr()), "7219000");
    // 000 is open though never saved, 001 a conversation of the module.
    r_editor.actNewExecute();
    ASSERT_EQ(r_editor.TabCount(), 3);
    EXPECT_EQ(std::string(r_editor.ConversationNameOfSheet(2).CStr()), "7219002");
    EXPECT_EQ(r_editor.ActiveTab(), 2);
    EXPECT_EQ(std::string(r_editor.GetResultName().CStr()), "7219000");
}

TEST_F(ConversationEditor, ACallersNameIsCheckedAsAResourceNameBeforeAnyFileIsTouched)
{
    WriteConversation("alpha", BuildAlpha);
    // Made directly and not with Open(), which would answer a refusal with a new conversation and
    // so hide that only the Scrap tab is left.
    m_pEditor = std::make_unique<TdlgConversationEditor>(nullptr);
    EXPECT_FALSE(m_pEditor->OpenConversation(WorkFolder(), "../../alpha"));
    EXPECT_EQ(m_pEditor->TabCount(), 1);
    EXPECT_TRUE(m_pEditor->GetConversationName().IsEmpty());
    // A name with its extension opens the conversation.
    EXPECT_TRUE(m_pEditor->OpenConversation(WorkFolder(), "alpha.dlg"));
    EXPECT_EQ(std::string(m_pEditor->ConversationNameOfSheet(1).CStr()), "alpha");
    EXPECT_EQ(At(m_pEditor->TreeOfSheet(1), {0})->text(0).isEmpty(), false);
}

TEST_F(ConversationEditor, OpeningAnOpenConversationActivatesItsTab)
{
    WriteConversation("alpha", BuildAlpha);
    WriteConversation("beta", BuildBeta);
    TdlgConversationEditor& r_editor = Open("alpha");
    // The answer has to be queued before the command, because actOpenExecute asks for the picker
    // while it runs.
    AnswerPicker({QStringLiteral("beta")}, true);
    r_editor.actOpenExecute();
    ASSERT_EQ(r_editor.TabCount(), 3);
    EXPECT_EQ(r_editor.ActiveTab(), 2);
    // The upper-case name checks that open tabs are matched without regard to case; otherwise a
    // second tab with the same conversation would appear.
    EXPECT_TRUE(r_editor.OpenConversationTab("ALPHA"));
    EXPECT_EQ(r_editor.TabCount(), 3);
    EXPECT_EQ(r_editor.ActiveTab(), 1);
    EXPECT_EQ(r_editor.CurrentTree(), r_editor.TreeOfSheet(1));
    // An empty name opens nothing.
    EXPECT_FALSE(r_editor.OpenConversationTab(CTavString()));
}

TEST_F(ConversationEditor, TheScrapTabIsNeverSavedOrClosedOrAskedAbout)
{
    WriteConversation("alpha", BuildAlpha);
    TdlgConversationEditor& r_editor = Open("alpha");
    EXPECT_TRUE(r_editor.actSaveAs->isEnabled());
    r_editor.ActivateSheet(0);
    EXPECT_FALSE(r_editor.actClose->isEnabled());
    EXPECT_FALSE(r_editor.actSave->isEnabled());
    EXPECT_FALSE(r_editor.actSaveAs->isEnabled());
    EXPECT_FALSE(r_editor.ScrapTree()->actSave->isEnabled());
    EXPECT_FALSE(r_editor.ScrapTree()->actClose->isEnabled());
    // Marked as changed, so that the missing question later is due to its being the Scrap tree and
    // not to its being unmodified.
    r_editor.ScrapTree()->Modified = true;
    // Called directly, past the disabled action, to show that the handler itself refuses to close
    // the Scrap tab.
    r_editor.actCloseExecute();
    EXPECT_EQ(r_editor.TabCount(), 2);
    // The unmodified conversation closes without a question; the Scrap tree is never asked about.
    EXPECT_TRUE(r_editor.FormCloseQuery());
    EXPECT_EQ(r_editor.TabCount(), 1);
    EXPECT_TRUE(m_pPrompter->Prompts().empty());
}

// Two tabs writing one file would overwrite each other's work, so a name held by another tab must
// be refused. The result name is that of tab 1 and follows it through Save As until the tab is
// closed.
TEST_F(ConversationEditor, SaveAsUnderAnotherTabsNameIsRefusedAndTheResultFollowsTabOne)
{
    WriteConversation("alpha", BuildAlpha);
    WriteConversation("beta", BuildBeta);
    TdlgConversationEditor& r_editor = Open("alpha");
    ASSERT_TRUE(r_editor.OpenConversationTab("beta"));
    // The change in beta is a marker: still being there after the refusal, it shows that beta's
    // tree was neither saved nor reloaded.
    r_editor.TreeOfSheet(2)->Modified = true;
    r_editor.ActivateSheet(1);
    // Two dialogs are queued because the refusal leads back to the picker: the first answer names
    // beta, the message follows, and the second answer cancels.
    AnswerPicker({QStringLiteral("beta")});
    CancelDialog();
    r_editor.actSaveAsExecute();
    ASSERT_EQ(m_pPrompter->Texts(), QStringList{QStringLiteral("#57963")});
    EXPECT_EQ(r_editor.TabCount(), 3);
    EXPECT_TRUE(r_editor.TreeOfSheet(2)->IsModified());
    // Writing under the other tab's name directly is refused the same way, the other tab kept.
    EXPECT_FALSE(r_editor.WriteSheet(1, "beta"));
    EXPECT_EQ(r_editor.TabCount(), 3);

    m_pPrompter->Clear();
    AnswerPicker({QStringLiteral("gamma")});
    r_editor.actSaveAsExecute();
    EXPECT_TRUE(WorkFileExists("gamma.dlg"));
    EXPECT_EQ(std::string(r_editor.GetResultName().CStr()), "gamma");
    EXPECT_EQ(std::string(r_editor.ConversationNameOfSheet(1).CStr()), "gamma");
    // Once tab 1 is closed the result stays empty, whatever opens later.
    r_editor.actCloseExecute();
    // Beta has moved up to sheet 1 by now, yet its name must not become the result.
    EXPECT_TRUE(r_editor.GetResultName().IsEmpty());
    r_editor.actNewExecute();
    EXPECT_TRUE(r_editor.GetResultName().IsEmpty());
    m_pPrompter->AnswerChoice(4);  // No to All: beta's changes go
    EXPECT_TRUE(r_editor.FormCloseQuery());
    EXPECT_EQ(r_editor.TabCount(), 1);
}

TEST_F(ConversationEditor, TheCloseQueryOffersToAllOnlyForSeveralAndKeepsATabWhoseSaveFails)
{
    WriteConversation("alpha", BuildAlpha);
    WriteConversation("beta", BuildBeta);
    TdlgConversationEditor& r_editor = Open("alpha");
    ASSERT_TRUE(r_editor.OpenConversationTab("beta"));
    r_editor.actNewExecute();
    // Starts at 1 to leave out the Scrap tree, which gives three changed conversations.
    for (int i = 1; i < r_editor.TabCount(); ++i) {
        r_editor.TreeOfSheet(i)->Modified = true;
    }
    // The number counts the offered choices from 0. In the five-choice question 2 is Cancel and 4
    // No to All; with three choices 0 is Yes and 1 No.
    m_pPrompter->AnswerChoice(2);  // Cancel
    EXPECT_FALSE(r_editor.FormCloseQuery());
    ASSERT_EQ(m_pPrompter->Prompts().size(), 1U);
    EXPECT_EQ(m_pPrompter->Prompts()[0].choices.size(), 5);
    EXPECT_EQ(r_editor.ActiveTab(), 1);

    // One conversation: Yes, No and Cancel; Yes with a file that cannot be written keeps the
    // window open on that tab.
    for (int i = 3; i > 1; --i) {
        m_pPrompter->Answer(Answer::kNo);
        r_editor.ActivateSheet(i);
        r_editor.actCloseExecute();
    }
    ASSERT_EQ(r_editor.TabCount(), 2);
    // Moves off sheet 1 first, so that finding it active afterwards shows that the query brought
    // the failing tab to the front.
    r_editor.ActivateSheet(0);
    const std::string l_sFile = std::string(m_install.Root()) + "/" + kWorkFolder + "/alpha.dlg";
    // A read-only file makes the save fail while the conversation itself stays valid.
    QFile::setPermissions(QString::fromStdString(l_sFile), QFileDevice::ReadOwner);
    m_pPrompter->Clear();
    m_pPrompter->AnswerChoice(0);
    EXPECT_FALSE(r_editor.FormCloseQuery());
    // At least one and not exactly one, because the failed save may report itself in a further
    // message.
    ASSERT_GE(m_pPrompter->Prompts().size(), 1U);
    EXPECT_EQ(m_pPrompter->Prompts()[0].choices.size(), 3);
    EXPECT_EQ(r_editor.TabCount(), 2);
    EXPECT_EQ(r_editor.ActiveTab(), 1);
    EXPECT_TRUE(r_editor.TreeOfSheet(1)->IsModified());
    // Close File on a failed save keeps the tab too.
    m_pPrompter->Clear();
    m_pPrompter->Answer(Answer::kYes);
    r_editor.actCloseExecute();
    EXPECT_EQ(r_editor.TabCount(), 2);
    // The file is made writable again before the case ends, so it is left as the fixture wrote it.
    QFile::setPermissions(QString::fromStdString(l_sFile), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_pPrompter->Clear();
    m_pPrompter->AnswerChoice(1);  // No
    EXPECT_TRUE(r_editor.FormCloseQuery());
    EXPECT_EQ(r_editor.TabCount(), 1);
}

TEST_F(ConversationEditor, ABookmarkToggledTwiceIsGoneAndAnEmptyCaptionIsNone)
{
    WriteConversation("alpha", BuildAlpha);
    TdlgConversationEditor& r_editor = Open("alpha");
    TfraConversationTree* l_pTree = r_editor.TreeOfSheet(1);
    TConversationNode* l_pHello = At(l_pTree, {0});
    ASSERT_NE(l_pHello, nullptr);
    // The node travels as an integer argument. The result is 1 if a bookmark was added, and 0 if
    // one was removed or nothing was done, as with an empty caption or a null node.
    EXPECT_EQ(r_editor.Dispatch(WM_CONV_BOOKMARK, l_pTree, reinterpret_cast<intptr_t>(l_pHello)), 1);
    ASSERT_EQ(r_editor.lbBookmarks->count(), 1);
    EXPECT_EQ(r_editor.lbBookmarks->item(0)->text(), QStringLiteral("[alpha] - ") + l_pHello->text(0));
    EXPECT_EQ(r_editor.Dispatch(WM_CONV_BOOKMARK, l_pTree, reinterpret_cast<intptr_t>(l_pHello)), 0);
    EXPECT_EQ(r_editor.lbBookmarks->count(), 0);
    l_pHello->setText(0, QString());
    EXPECT_EQ(r_editor.Dispatch(WM_CONV_BOOKMARK, l_pTree, reinterpret_cast<intptr_t>(l_pHello)), 0);
    EXPECT_EQ(r_editor.Dispatch(WM_CONV_BOOKMARK, l_pTree, 0), 0);
    EXPECT_EQ(r_editor.lbBookmarks->count(), 0);
}

TEST_F(ConversationEditor, BackupTimersFollowThePreferencesInEveryTree)
{
    WriteConversation("alpha", BuildAlpha);
    WriteConversation("beta", BuildBeta);
    // Alpha opens with backups off, so its timer has to be started later by the options dialog.
    // This shows that the dialog reaches trees that are already open.
    m_options.AutoBackup = 0;
    TdlgConversationEditor& r_editor = Open("alpha");
    EXPECT_FALSE(r_editor.TreeOfSheet(1)->tMain->isActive());
    m_options.AutoBackup = 1;
    m_options.AutoBackupInterval = 3;
    ASSERT_TRUE(r_editor.OpenConversationTab("beta"));
    EXPECT_TRUE(r_editor.TreeOfSheet(2)->tMain->isActive());
    // The preference is in minutes and the timer in milliseconds: 3 x 60 x 1000 = 180000, and 7
    // minutes below give 420000.
    EXPECT_EQ(r_editor.TreeOfSheet(2)->tMain->interval(), 180000);
    // The options dialog, answered OK with a new interval, reaches every tree at once.
    m_pPrompter->AnswerDialog([](QDialog* a_pDialog) {
        auto* l_pOptions = dynamic_cast<TdlgOptions*>(a_pDialog);
        if (l_pOptions == nullptr) {
            ADD_FAILURE() << "no options dialog";
            return static_cast<int>(QDialog::Rejected);
        }
        // Only the control is changed; the editor has to carry the value into the options after
        // the dialog returns Accepted.
        l_pOptions->eAutoBackup->setValue(7);
        return static_cast<int>(QDialog::Accepted);
    });
    r_editor.actShowOptionsDlgExecute();
    EXPECT_EQ(m_options.AutoBackupInterval, 7);
    for (int i = 1; i < 3; ++i) {
        EXPECT_TRUE(r_editor.TreeOfSheet(i)->tMain->isActive());
        EXPECT_EQ(r_editor.TreeOfSheet(i)->tMain->interval(), 420000);
    }
}

// A maximised window has the size of the screen. Were that stored as the normal place, restoring
// the window later would lose the size the user had chosen.
TEST_F(ConversationEditor, AMaximisedWindowWritesOnlyMaximizedAndKeepsTheLastPlace)
{
    {
        qdv::ini::Document l_ini;
        ASSERT_TRUE(l_ini.Open(IniFile()));
        l_ini.WriteInteger("Conversation", "X", 40);
        l_ini.WriteInteger("Conversation", "Width", 800);
        l_ini.WriteBool("Options", "SetToZero", false);
        ASSERT_TRUE(l_ini.Flush());
    }
    {
        // The inner scope ends the editor, and its end writes the placement. The ini file is read
        // only after that.
        TdlgConversationEditor l_editor(nullptr);
        l_editor.setWindowState(Qt::WindowMaximized);
    }
    qdv::ini::Document l_ini;
    ASSERT_TRUE(l_ini.Open(IniFile()));
    EXPECT_TRUE(l_ini.ReadBool("Conversation", "Maximized", false));
    EXPECT_EQ(l_ini.ReadInteger("Conversation", "X", -1), 40);
    EXPECT_EQ(l_ini.ReadInteger("Conversation", "Width", -1), 800);
    // No height was in the file before, so the default -1 shows that the maximised window added
    // none.
    EXPECT_EQ(l_ini.ReadInteger("Conversation", "Height", -1), -1);
    {
        TdlgConversationEditor l_editor(nullptr);
        l_editor.setWindowState(Qt::WindowNoState);
        l_editor.setGeometry(10, 20, 720, 600);
    }
    // Opened again because the document still holds the values read before the second editor was
    // closed.
    ASSERT_TRUE(l_ini.Open(IniFile()));
    EXPECT_FALSE(l_ini.ReadBool("Conversation", "Maximized", true));
    EXPECT_EQ(l_ini.ReadInteger("Conversation", "Width", -1), 720);
    EXPECT_EQ(l_ini.ReadInteger("Conversation", "Height", -1), 600);
}

TEST_F(ConversationEditor, TheModuleCountSumsTheStoredCountsAndTheRecountRewritesNothing)
{
    WriteConversation("alpha", BuildAlpha);
    WriteConversation("beta", BuildBeta);
    // The expected counts come from the same builders as the files, so the sum is checked against
    // data the editor has not touched.
    TDataFile l_alpha;
    BuildAlpha(l_alpha);
    TDataFile l_beta;
    BuildBeta(l_beta);
    // The bytes are kept from before the recount. Comparing them afterwards shows that the files
    // were not rewritten, not even with equal content.
    const std::string l_sAlpha = FileBytes("alpha.dlg");
    const std::string l_sBeta = FileBytes("beta.dlg");
    TdlgConversationEditor& r_editor = Open("");
    EXPECT_EQ(r_editor.ModuleWordCount(), l_alpha.NumWords() + l_beta.NumWords());
    m_pPrompter->Answer(Answer::kYes);
    r_editor.RecountModuleWords();
    EXPECT_EQ(m_pPrompter->Texts(), QStringList{QStringLiteral("#57920")});
    EXPECT_EQ(r_editor.ModuleWordCount(), l_alpha.NumWords() + l_beta.NumWords());
    EXPECT_EQ(FileBytes("alpha.dlg"), l_sAlpha);
    EXPECT_EQ(FileBytes("beta.dlg"), l_sBeta);
    EXPECT_EQ(r_editor.sbPanels[3]->text(), QStringLiteral("#52992 : %1").arg(r_editor.ModuleWordCount()));
}

TEST_F(ConversationEditor, ACutNodeGoesToTheScrapTreeAndAClosedTabLeavesNoBookmark)
{
    WriteConversation("alpha", BuildAlpha);
    TdlgConversationEditor& r_editor = Open("alpha");
    TfraConversationTree* l_pTree = r_editor.TreeOfSheet(1);
    TConversationNode* l_pOther = At(l_pTree, {1});
    ASSERT_NE(l_pOther, nullptr);
    Select(l_pOther);
    // trigger() does nothing on a disabled action, so this also checks that cutting is enabled for
    // the selected node.
    r_editor.actConversationCut->trigger();
    EXPECT_EQ(At(l_pTree, {1}), nullptr);
    // The Scrap tree takes the cut line in at its top level.
    QTreeWidget* l_pScrapView = r_editor.ScrapTree()->tvMain;
    // The last top-level item is taken, since the Scrap tree may hold others before the new one.
    auto* l_pScrapCopy =
        static_cast<TConversationNode*>(l_pScrapView->topLevelItem(l_pScrapView->topLevelItemCount() - 1));
    ASSERT_NE(l_pScrapCopy, nullptr);
    ASSERT_NE(l_pScrapCopy->GetLink(), nullptr);
    EXPECT_EQ(English(l_pScrapCopy->GetLink()->Dialogue->Text), "Other xyz abc");
    EXPECT_TRUE(l_pTree->IsModified());
    r_editor.ToggleBookmark(At(l_pTree, {0}));
    ASSERT_EQ(r_editor.lbBookmarks->count(), 1);
    // The cut marked the conversation as changed, so closing asks whether to save it.
    m_pPrompter->Answer(Answer::kNo);
    r_editor.actCloseExecute();
    EXPECT_EQ(r_editor.TabCount(), 1);
    EXPECT_EQ(r_editor.lbBookmarks->count(), 0);
}

// ---- Node pages ----

class NodePages : public EditorBase {
protected:
    // Alpha with a link under "Sure abc" to "Other xyz abc", two links to it in all, and the
    // quest "q_main" with entries 20 and 10; "q_empty" without entries.
    static void BuildLinked(TDataFile& r_data)
    {
        BuildAlpha(r_data);
        // Entry 1 is "Other xyz abc". Its fields are all filled so that a link can be checked for
        // showing its target's values.
        SyncStruct* l_pOther = r_data.GetEntry(1);
        l_pOther->Dialogue->Active = CResRef("cond_a");
        l_pOther->Dialogue->Script = CResRef("act_a");
        l_pOther->Dialogue->Sound = CResRef("snd_a");
        // The upper-case tag differs from the journal's "q_main" on purpose: the quest must be
        // found without regard to case.
        l_pOther->Dialogue->Quest = CTavString("Q_MAIN");
        // The quest has only the entries 20 and 10, so 30 matches neither.
        l_pOther->Dialogue->QuestEntry = 30;
        l_pOther->Dialogue->Delay = 5;
        // The second argument is the parent reply's number: one link goes under "Sure abc" and one
        // under "Bye". With two links a case can make one unique and watch the other.
        r_data.CreateLink(l_pOther, 0);
        r_data.CreateLink(l_pOther, 1);
        r_data.GetReply(1)->Dialogue->Delay = 4;
    }
    void SetUp() override
    {
        EditorBase::SetUp();
        // The journal is saved and rescanned before the editor opens, as the quest list is filled
        // from it. The entries are added as 20, then 10, so that a sorted list can be told from
        // one in stored order.
        TJournalFile l_journal;
        TJournalCategory* l_pMain = l_journal.AddCategory();
        l_pMain->Tag = CTavString("q_main");
        l_pMain->Name = English("Main quest");
        l_pMain->AddEntry()->SetID(20);
        l_pMain->AddEntry()->SetID(10);
        TJournalCategory* l_pEmpty = l_journal.AddCategory();
        l_pEmpty->Tag = CTavString("q_empty");
        l_pEmpty->Name = English("Empty quest");
        ASSERT_TRUE(l_journal.Save());
        RescanWorkFolder();
        WriteConversation("alpha", BuildLinked);
        Open("alpha");
        m_pTree = m_pEditor->TreeOfSheet(1);
    }
    TfraConversationTree* m_pTree = nullptr;
};

// One node to show: the child indices leading to it from the root, whether it is a link, and the
// text the page must hold.
struct NodeCase {
    const char* pName;
    std::vector<int> path;
    bool bLink;
    const char* pText;
};

// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const NodeCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.pName;
}

class NodePagesTable : public NodePages, public ::testing::WithParamInterface<NodeCase> {};

// A link has no text, script, sound, quest or animation of its own, so those controls show the
// target's and are locked. The comment stays editable for both kinds.
TEST_P(NodePagesTable, ALinkShowsItsTargetReadOnlyAndItsOwnConditionAndComment)
{
    const NodeCase& r_case = GetParam();
    TConversationNode* l_pNode = m_pTree->GetRootNode();
    for (int l_nIndex : r_case.path) {
        l_pNode = l_pNode->ChildNode(l_nIndex);
    }
    ASSERT_NE(l_pNode, nullptr);
    ASSERT_EQ(l_pNode->IsLinkNode(), r_case.bLink);
    Select(l_pNode);
    TdlgConversationEditor& r_editor = *m_pEditor;
    EXPECT_EQ(r_editor.mText->toPlainText().toStdString(), r_case.pText);
    EXPECT_EQ(r_editor.mText->isReadOnly(), r_case.bLink);
    EXPECT_EQ(r_editor.cbActionScript->isEnabled(), !r_case.bLink);
    EXPECT_EQ(r_editor.cbSound->isEnabled(), !r_case.bLink);
    EXPECT_EQ(r_editor.cbQuest->isEnabled(), !r_case.bLink);
    EXPECT_EQ(r_editor.cbAnimation->isEnabled(), !r_case.bLink);
    EXPECT_TRUE(r_editor.mComment->isEnabled());
    if (r_case.bLink) {
        EXPECT_EQ(r_editor.cbActionScript->currentText(), QStringLiteral("act_a"));
        EXPECT_EQ(r_editor.cbSound->currentText(), QStringLiteral("snd_a"));
        // The link shares its target's condition: the box is off until "Unique Script".
        EXPECT_FALSE(r_editor.cbCondition->isEnabled());
        EXPECT_FALSE(r_editor.lUnique->isVisible());
    } else {
        EXPECT_TRUE(r_editor.cbCondition->isEnabled());
    }
    // Filling the controls raises the same change signals as typing does. Merely showing a node
    // must not count as an edit, or closing would ask to save an untouched file.
    EXPECT_FALSE(m_pTree->IsModified());
}

INSTANTIATE_TEST_SUITE_P(Nodes, NodePagesTable,
                         ::testing::Values(NodeCase{"Entry", {1}, false, "Other xyz abc"},
                                           NodeCase{"Reply", {0, 0}, false, "Sure abc"},
                                           NodeCase{"LinkUnderReply", {0, 0, 0}, true, "Other xyz abc"}),
                         [](const ::testing::TestParamInfo<NodeCase>& a_info) { return a_info.param.pName; });

// Link A gets its own condition, link B goes on sharing. Changing the target from cond_a to
// cond_new must then reach B but leave A at cond_own.
TEST_F(NodePages, AUniqueConditionStaysWhenTheTargetsChangesAndSharedOnesFollow)
{
    TdlgConversationEditor& r_editor = *m_pEditor;
    TConversationNode* l_pLinkA = At(m_pTree, {0, 0, 0});
    TConversationNode* l_pLinkB = At(m_pTree, {0, 1, 0});
    TConversationNode* l_pTarget = At(m_pTree, {1});
    ASSERT_TRUE(l_pLinkA != nullptr && l_pLinkB != nullptr && l_pTarget != nullptr);
    ASSERT_TRUE(l_pLinkB->IsLinkNode());
    Select(l_pLinkA);
    // Making the condition unique is confirmed first, so the answer is queued ahead of the click.
    m_pPrompter->Answer(Answer::kYes);
    r_editor.miUniqueScriptClick();
    EXPECT_EQ(m_pPrompter->Texts(), QStringList{QStringLiteral("#66501")});
    ASSERT_TRUE(r_editor.cbCondition->isEnabled());
    r_editor.cbCondition->setEditText(QStringLiteral("cond_own"));
    // isHidden reads the label's own flag, so it can be checked although the window is never
    // shown.
    EXPECT_FALSE(r_editor.lUnique->isHidden());
    EXPECT_EQ(std::string(l_pLinkA->GetLink()->Dialogue->Active.GetResRefStr().CStr()), "cond_own");
    EXPECT_TRUE(m_pTree->IsModified());

    Select(l_pTarget);
    // Typed in upper case and expected back in lower case, as the name is stored as a resource
    // reference.
    r_editor.cbCondition->setEditText(QStringLiteral("COND_NEW"));
    EXPECT_EQ(std::string(l_pTarget->GetLink()->Dialogue->Active.GetResRefStr().CStr()), "cond_new");
    EXPECT_EQ(std::string(l_pLinkA->GetLink()->Dialogue->Active.GetResRefStr().CStr()), "cond_own");
    EXPECT_EQ(std::string(l_pLinkB->GetLink()->Dialogue->Active.GetResRefStr().CStr()), "cond_new");
    // Selecting the link again shows that its being unique is kept with the node and is not just a
    // state of the controls.
    Select(l_pLinkA);
    EXPECT_FALSE(r_editor.lUnique->isHidden());
    EXPECT_TRUE(r_editor.cbCondition->isEnabled());
}

TEST_F(NodePages, TypingAndTokenInsertsMarkModifiedAndUpdateTheWordCounts)
{
    TdlgConversationEditor& r_editor = *m_pEditor;
    Select(At(m_pTree, {0}));
    const int32_t l_nFileWords = r_editor.FileWordCount();
    r_editor.mText->setFocus();
    r_editor.mText->moveCursor(QTextCursor::End);
    // The keys arrive one at a time, so the counts are updated at each letter. " there" adds one
    // word: the file count rises by 1 and the node count becomes 3.
    QTest::keyClicks(r_editor.mText, " there");
    EXPECT_EQ(English(At(m_pTree, {0})->GetLink()->Dialogue->Text), "Hello abc there");
    EXPECT_TRUE(m_pTree->IsModified());
    EXPECT_EQ(r_editor.FileWordCount(), l_nFileWords + 1);
    EXPECT_EQ(r_editor.sbPanels[1]->text(), QStringLiteral("#52990 : 3"));
    EXPECT_TRUE(r_editor.TabCount() > 1 && r_editor.pcMainText->tabText(1).endsWith(QStringLiteral(" *")));

    // The mark is cleared so that the next check can only be met by InsertText itself.
    m_pTree->Modified = false;
    r_editor.mText->moveCursor(QTextCursor::End);
    r_editor.InsertText(QStringLiteral(" <FirstName>"));
    EXPECT_EQ(English(At(m_pTree, {0})->GetLink()->Dialogue->Text), "Hello abc there <FirstName>");
    EXPECT_TRUE(m_pTree->IsModified());
    // A token counts as one word, which makes two more than at the start.
    EXPECT_EQ(r_editor.FileWordCount(), l_nFileWords + 2);
}

// The pasted text is UTF-8, but the stored one is in the 8-bit code page of the conversation text,
// so the two are written with different bytes.
struct BadCharCase {
    const char* pName;
    bool bCheck;
    const char* pPasted;
    const char* pStored;
};

void PrintTo(const BadCharCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.pName;
}

class NodePagesBadChars : public NodePages, public ::testing::WithParamInterface<BadCharCase> {};

TEST_P(NodePagesBadChars, APastedTextLosesItsBadCharactersAsThePreferenceSays)
{
    const BadCharCase& r_case = GetParam();
    // Set before the text is changed, since the setting decides what the change handler stores.
    m_options.CheckBadCharsConv = r_case.bCheck ? 1 : 0;
    Select(At(m_pTree, {0}));
    m_pEditor->mText->setPlainText(QString::fromUtf8(r_case.pPasted));
    EXPECT_EQ(English(At(m_pTree, {0})->GetLink()->Dialogue->Text), r_case.pStored);
    EXPECT_TRUE(m_pTree->IsModified());
}

// The curly quote U+201C becomes a plain quote when checked and its Windows-1252 byte 0x93 when
// not, while the carriage return goes either way. The literals are split before "b" because a hex
// escape would take that letter in as another digit.
INSTANTIATE_TEST_SUITE_P(Texts, NodePagesBadChars,
                         ::testing::Values(BadCharCase{"CheckedReturn", true, "a\r\nb", "a\nb"},
                                           BadCharCase{"CheckedQuote", true,
                                                       "a\xe2\x80\x9c"
                                                       "b",
                                                       "a\"b"},
                                           BadCharCase{"UncheckedReturn", false, "a\r\nb", "a\nb"},
                                           BadCharCase{"UncheckedQuoteStays", false,
                                                       "a\xe2\x80\x9c"
                                                       "b",
                                                       "a\x93"
                                                       "b"}),
                         [](const ::testing::TestParamInfo<BadCharCase>& a_info) { return a_info.param.pName; });

// The entry starts with delay 5 and the reply with 4. After both texts are emptied only the entry
// drops to 0, so the rule depends on who speaks the line.
TEST_F(NodePages, AnEmptiedNpcLineGetsDelayZeroAndAPlayerLineKeepsItsDelay)
{
    TdlgConversationEditor& r_editor = *m_pEditor;
    TConversationNode* l_pEntry = At(m_pTree, {1});
    TConversationNode* l_pReply = At(m_pTree, {0, 1});
    ASSERT_EQ(l_pReply->GetLink()->Dialogue->Delay, 4);
    for (TConversationNode* l_pNode : {l_pEntry, l_pReply}) {
        Select(l_pNode);
        r_editor.mText->clear();
        // The rule is applied on leaving the text box. No focus moves here, so the exit handler is
        // called by hand.
        r_editor.mTextExit();
    }
    EXPECT_EQ(l_pEntry->GetLink()->Dialogue->Delay, 0);
    EXPECT_EQ(l_pReply->GetLink()->Dialogue->Delay, 4);
}

TEST_F(NodePages, QuestsWithoutEntriesAreNotListedAndShowingKeepsTheNodesEntry)
{
    TdlgConversationEditor& r_editor = *m_pEditor;
    QStringList l_quests;
    for (int i = 0; i < r_editor.cbQuest->count(); ++i) {
        l_quests << r_editor.cbQuest->itemText(i);
    }
    // The empty first item stands for no quest and puts "Main quest" at index 1. An empty tag
    // still gives -1 and not the index of that item.
    EXPECT_EQ(l_quests, (QStringList{QString(), QStringLiteral("Main quest")}));
    EXPECT_EQ(r_editor.IndexOfQuest("Q_MAIN"), 1);
    EXPECT_EQ(r_editor.IndexOfQuest(""), -1);
    TConversationNode* l_pOther = At(m_pTree, {1});
    Select(l_pOther);
    EXPECT_EQ(r_editor.cbQuest->currentIndex(), 1);
    // The entries are listed in rising order, 10 and then 20, although the journal has them the
    // other way round.
    EXPECT_EQ(r_editor.cbQuestEntry->currentText(), QStringLiteral("10"));
    // Entry 30 is none of the quest's: shown as the first, kept in the node.
    EXPECT_EQ(l_pOther->GetLink()->Dialogue->QuestEntry, 30);
    EXPECT_FALSE(m_pTree->IsModified());
    r_editor.cbQuestEntry->setCurrentIndex(1);
    // Setting the index from code does not emit the signal for a user's choice, so the handler is
    // called explicitly.
    r_editor.cbQuestEntryChange();
    EXPECT_EQ(l_pOther->GetLink()->Dialogue->QuestEntry, 20);
    EXPECT_TRUE(m_pTree->IsModified());
}

TEST_F(NodePages, SwitchingBetweenConversationsWithOtherZoomSettingsMarksNeither)
{
    TDataFile l_data;
    BuildBeta(l_data);
    // Only beta has the setting on, so the box has to change at each switch of tabs. That change
    // comes from the program and must not be written back to either tree.
    l_data.PreventZoomIn = 1;
    ASSERT_TRUE(TDialogueFile().SaveConversationFile(&l_data, "beta"));
    RescanWorkFolder();
    TdlgConversationEditor& r_editor = *m_pEditor;
    ASSERT_TRUE(r_editor.OpenConversationTab("beta"));
    EXPECT_TRUE(r_editor.xbFileZoomIn->isChecked());
    r_editor.ActivateSheet(1);
    EXPECT_FALSE(r_editor.xbFileZoomIn->isChecked());
    r_editor.ActivateSheet(2);
    EXPECT_TRUE(r_editor.xbFileZoomIn->isChecked());
    EXPECT_FALSE(r_editor.TreeOfSheet(1)->IsModified());
    EXPECT_FALSE(r_editor.TreeOfSheet(2)->IsModified());
    // A real click in turn is an edit: the setting goes from 1 to 0 and the tree is marked as
    // changed.
    QTest::mouseClick(r_editor.xbFileZoomIn, Qt::LeftButton);
    EXPECT_EQ(r_editor.TreeOfSheet(2)->PreventZoomIn, 0);
    EXPECT_TRUE(r_editor.TreeOfSheet(2)->IsModified());
}

// An uncompressed 24-bit picture of one colour.
std::string Tga(int a_nWidth, int a_nHeight)
{
    // Width and height are split into a low and a high byte, as TGA stores them little-endian. An
    // 8 x 8 picture takes 18 + 8 x 8 x 3 = 210 bytes.
    std::string l_sTga(18, '\0');
    l_sTga[2] = 2;
    l_sTga[12] = static_cast<char>(a_nWidth & 0xFF);
    l_sTga[13] = static_cast<char>(a_nWidth >> 8);
    l_sTga[14] = static_cast<char>(a_nHeight & 0xFF);
    l_sTga[15] = static_cast<char>(a_nHeight >> 8);
    l_sTga[16] = 24;
    for (int i = 0; i < a_nWidth * a_nHeight; ++i) {
        l_sTga += std::string("\x20\x40\x80", 3);
    }
    return l_sTga;
}

TEST_F(NodePages, ASpeakerWithAPortraitShowsItsMediumPictureAndOneWithoutShowsNone)
{
    // Only the name with the suffix "m" exists, while the speaker names po_test, so the picture
    // proves that the suffix was added.
    ASSERT_TRUE(WriteWorkFile("po_testm.tga", Tga(8, 8)));
    TConversationSpeaker l_elder;
    l_elder.Tag = CTavString("elder");
    l_elder.Portrait = std::make_unique<CResRef>("po_test");
    m_pTree->Speakers.push_back(std::move(l_elder));
    // This speaker keeps a null Portrait, which the page has to accept as having no picture.
    TConversationSpeaker l_plain;
    l_plain.Tag = CTavString("plain");
    m_pTree->Speakers.push_back(std::move(l_plain));
    // The speaker list is taken when the tree becomes current.
    m_pEditor->ActivateSheet(0);
    m_pEditor->ActivateSheet(1);
    TConversationNode* l_pHello = At(m_pTree, {0});
    l_pHello->GetLink()->Dialogue->Speaker = CTavString("elder");
    Select(l_pHello);
    EXPECT_EQ(m_pEditor->cbSpeakers->currentText(), QStringLiteral("elder"));
    EXPECT_FALSE(m_pEditor->imSpeaker->pixmap().isNull());
    // Going from a speaker with a portrait to one without must clear the old picture and not leave
    // it standing beside the new name.
    m_pEditor->cbSpeakers->setCurrentIndex(m_pEditor->cbSpeakers->findText(QStringLiteral("plain")));
    m_pEditor->cbSpeakersChange();
    EXPECT_TRUE(m_pEditor->imSpeaker->pixmap().isNull());
    EXPECT_EQ(std::string(l_pHello->GetLink()->Dialogue->Speaker.CStr()), "plain");
    EXPECT_TRUE(m_pTree->IsModified());
}

// A wave of the channel count: RIFF header, 16-byte "fmt " chunk, a short "data" chunk.
std::string Wave(uint16_t a_nChannels)
{
    std::string l_sWave;
    // WAVE numbers are little-endian. Writing them byte by byte gives the same file whatever the
    // byte order of the machine.
    auto l_put32 = [&l_sWave](uint32_t a_n) {
        for (int i = 0; i < 4; ++i) {
            l_sWave.push_back(static_cast<char>((a_n >> (8 * i)) & 0xFF));
        }
    };
    auto l_put16 = [&l_sWave](uint16_t a_n) {
        l_sWave.push_back(static_cast<char>(a_n & 0xFF));
        l_sWave.push_back(static_cast<char>(a_n >> 8));
    };
    // Gives 32 samples of 16 bits per channel. For two channels that is 128 data bytes, and the
    // RIFF size becomes 36 + 128 = 164, all that follows the size field.
    const uint32_t l_nData = 64U * a_nChannels;
    l_sWave += "RIFF";
    l_put32(36 + l_nData);
    l_sWave += "WAVEfmt ";
    l_put32(16);
    l_put16(1);
    l_put16(a_nChannels);
    l_put32(22050);
    // Bytes per second are rate x 2 bytes x channels, 88200 for stereo; the block size after it is
    // 4 bytes for one stereo sample.
    l_put32(22050U * 2U * a_nChannels);
    l_put16(static_cast<uint16_t>(2 * a_nChannels));
    l_put16(16);
    l_sWave += "data";
    l_put32(l_nData);
    l_sWave.append(l_nData, '\0');
    return l_sWave;
}

TEST_F(NodePages, AStereoWaveWarnsAndPlaysAndABrokenOneIsSilent)
{
    ASSERT_TRUE(WriteWorkFile("stereo.wav", Wave(2)));
    // The "fmt " chunk claims 0x7FFFFFFF bytes in a file that ends after 20, so a reader trusting
    // the size would run past the end. The length is passed explicitly because the text contains
    // zero bytes, where a plain literal would stop.
    ASSERT_TRUE(WriteWorkFile("broken.wav", std::string("RIFF\x04\x00\x00\x00WAVEfmt \xff\xff\xff\x7f", 20)));
    EXPECT_EQ(TdlgConversationEditor::WaveChannelCount("stereo"), 2);
    EXPECT_EQ(TdlgConversationEditor::WaveChannelCount("broken"), 0);
    // The null device lets sounds be started on a machine without audio hardware.
    CTavSound l_sound(8, 8, CTavString(qdv::sound::kDefaultProviderName), qdv::sound::CreateNullSoundDevice());
    g_pTavSound = &l_sound;
    TdlgConversationEditor& r_editor = *m_pEditor;
    Select(At(m_pTree, {0}));
    r_editor.cbSound->setEditText(QStringLiteral("broken"));
    r_editor.bSoundPlayClick();
    EXPECT_EQ(r_editor.SoundPreview(), nullptr);
    r_editor.cbSound->setEditText(QStringLiteral("stereo"));
    r_editor.bSoundPlayClick();
    // Only the stereo wave brings up a message; the broken one gives neither a message nor a
    // preview.
    EXPECT_EQ(m_pPrompter->Texts(), QStringList{QStringLiteral("#3598")});
    ASSERT_NE(r_editor.SoundPreview(), nullptr);
    EXPECT_TRUE(m_pTree->IsModified());
    r_editor.SoundPreview()->Stop();
    // The editor and its preview must end before the local sound system goes out of scope, and the
    // global must not be left pointing at it.
    m_pEditor.reset();
    g_pTavSound = nullptr;
}

// ---- The search box ----

class ConversationSearch : public EditorBase {
protected:
    void SetUp() override
    {
        EditorBase::SetUp();
        // The box is tested alone, without an editor. It is created after the base SetUp so that
        // the talk table is already open.
        m_pDialog = std::make_unique<TdlgConversationSearch>(nullptr);
    }
    void TearDown() override
    {
        m_pDialog.reset();
        EditorBase::TearDown();
    }
    std::unique_ptr<TdlgConversationSearch> m_pDialog;
};

// A repeated text moves to the front instead of being added again: abc; abc; xyz, abc; abc, xyz. A
// cancelled text does not enter the history, so the find text stays at the last one accepted.
TEST_F(ConversationSearch, TheHistoryKeepsEachTextOnceNewestFirst)
{
    for (const char* l_pText : {"abc", "abc", "xyz", "abc"}) {
        m_pDialog->cbSearch->setEditText(QString::fromLatin1(l_pText));
        m_pDialog->bOKClick();
        EXPECT_EQ(m_pDialog->result(), QDialog::Accepted);
    }
    EXPECT_EQ(m_pDialog->History(), (QStringList{QStringLiteral("abc"), QStringLiteral("xyz")}));
    m_pDialog->cbSearch->setEditText(QStringLiteral("typed"));
    m_pDialog->bCancelClick();
    EXPECT_EQ(m_pDialog->GetFindText(), CTavString("abc"));
}

TEST_F(ConversationSearch, AnEmptyTextIsRefusedAndTheLastGenderStaysChecked)
{
    // A known start value, so that the check below can tell that OK did not accept the dialog.
    m_pDialog->setResult(0);
    m_pDialog->cbSearch->setEditText(QString());
    m_pDialog->bOKClick();
    EXPECT_EQ(m_pDialog->result(), 0);
    m_pDialog->xbFemale->setChecked(false);
    // A check box reacts only on its mark and label, so the click goes 5 pixels from the left
    // edge; the centre of a wide box could miss both.
    QTest::mouseClick(m_pDialog->xbMale, Qt::LeftButton, {}, QPoint(5, m_pDialog->xbMale->height() / 2));
    // With Female already off, taking Male off too would leave no text to search, so the box is
    // checked again and a message shown.
    EXPECT_TRUE(m_pDialog->xbMale->isChecked());
    EXPECT_EQ(m_pPrompter->Texts(), (QStringList{QStringLiteral("#10428"), QStringLiteral("#66253")}));
}

// Replacing locks the choice of scope. The scope set before is kept meanwhile and still holds once
// the box returns to plain search.
TEST_F(ConversationSearch, ReplaceModeFixesTheScope)
{
    m_pDialog->SetScope(2);
    m_pDialog->SetReplaceMode(true);
    EXPECT_FALSE(m_pDialog->rbCurrentFile->isEnabled());
    EXPECT_FALSE(m_pDialog->rbAllFiles->isEnabled());
    EXPECT_FALSE(m_pDialog->cbReplace->isHidden());
    m_pDialog->SetReplaceMode(false);
    EXPECT_TRUE(m_pDialog->rbCurrentlyOpen->isEnabled());
    EXPECT_TRUE(m_pDialog->cbReplace->isHidden());
    EXPECT_EQ(m_pDialog->GetScope(), 2);
}

// ---- Find, replace and find in files ----

class FindReplace : public EditorBase {
protected:
    void SetUp() override
    {
        EditorBase::SetUp();
        // Alpha is opened in sheet 1 while beta stays a file only, so the cases can tell a hit in
        // an open tree from one read from disk.
        WriteConversation("alpha", BuildAlpha);
        WriteConversation("beta", BuildBeta);
        Open("alpha");
        m_pTree = m_pEditor->TreeOfSheet(1);
    }
    // The search box answered OK with the text (and the replace text in replace mode).
    void AnswerSearch(const char* a_pFind, const char* a_pReplace = "", bool a_bWholeWord = false)
    {
        // The texts are captured as bare pointers and read when the box is asked for, so callers
        // must pass literals or other strings that live that long.
        m_pPrompter->AnswerDialog([a_pFind, a_pReplace, a_bWholeWord](QDialog* a_pDialog) {
            auto* l_pSearch = dynamic_cast<TdlgConversationSearch*>(a_pDialog);
            if (l_pSearch == nullptr) {
                ADD_FAILURE() << "no search box";
                return static_cast<int>(QDialog::Rejected);
            }
            l_pSearch->cbSearch->setEditText(QString::fromLatin1(a_pFind));
            l_pSearch->cbReplace->setEditText(QString::fromLatin1(a_pReplace));
            l_pSearch->xbWholeWord->setChecked(a_bWholeWord);
            // OK goes through the box's own handler, so its checks run and the text enters its
            // history as with a real user.
            l_pSearch->bOKClick();
            return l_pSearch->result();
        });
    }
    std::string Selected() const { return m_pEditor->mText->textCursor().selectedText().toStdString(); }
    // Reads the text from the node and not from the edit box, so it shows where the search has
    // moved to. Without a current node it gives an empty text.
    std::string Current() const
    {
        return m_pEditor->CurrentNode() != nullptr ? English(m_pEditor->CurrentNode()->Dialogue->Text) : "";
    }
    TfraConversationTree* m_pTree = nullptr;
};

// "xyz" occurs once, so the next search reaches the end and asks whether to start over. Yes comes
// round to the same match; No ends the search after the second question.
TEST_F(FindReplace, FindNextWrapsAfterTheLastMatchWhenTheAuthorSaysYes)
{
    AnswerSearch("xyz");
    m_pEditor->actFindTextExecute();
    EXPECT_EQ(Current(), "Other xyz abc");
    EXPECT_EQ(Selected(), "xyz");
    m_pPrompter->Answer(Answer::kYes);
    m_pEditor->actFindNextTextExecute();
    EXPECT_EQ(m_pPrompter->Texts(), QStringList{QStringLiteral("#10429")});
    EXPECT_EQ(Current(), "Other xyz abc");
    EXPECT_EQ(Selected(), "xyz");
    m_pPrompter->Answer(Answer::kNo);
    m_pEditor->actFindNextTextExecute();
    EXPECT_EQ(m_pPrompter->Texts().size(), 2);
}

// A match at position 0 has no character before it, so the word-boundary test must accept the
// start of the text as a boundary.
TEST_F(FindReplace, AWholeWordIsFoundAtTheVeryStartOfAText)
{
    ASSERT_TRUE(m_pEditor->OpenConversationTab("beta"));
    AnswerSearch("abc", "", true);
    m_pEditor->actFindTextExecute();
    EXPECT_EQ(Current(), "abc at the start");
    EXPECT_EQ(m_pEditor->mText->textCursor().selectionStart(), 0);
    EXPECT_EQ(Selected(), "abc");
}

TEST_F(FindReplace, YesToAllReplacesEveryFurtherMatchAndStillAsksToWrap)
{
    AnswerSearch("abc", "ABC!");
    // The first of the three matches is asked about, and choice 3 settles it and the other two
    // without another question. The wrap question is a separate one and needs its own answer.
    m_pPrompter->AnswerChoice(3);      // Yes to All
    m_pPrompter->Answer(Answer::kNo);  // no wrap
    m_pEditor->actReplaceExecute();
    EXPECT_EQ(m_pPrompter->Texts(), (QStringList{QStringLiteral("#7259"), QStringLiteral("#10429")}));
    TDataFile l_data;
    // The texts are read from data rebuilt out of the tree, as saving would do, so the replaced
    // text is known to be in the nodes and not only on the page.
    m_pTree->BuildDataFile(l_data);
    std::vector<std::string> l_texts;
    for (int32_t i = 0; i < l_data.Entries->GetCount(); ++i) {
        l_texts.push_back(English(l_data.GetEntry(i)->Dialogue->Text));
    }
    for (int32_t i = 0; i < l_data.Replies->GetCount(); ++i) {
        l_texts.push_back(English(l_data.GetReply(i)->Dialogue->Text));
    }
    // Sorted because the order in which the rebuilt data numbers its lines does not matter here.
    std::sort(l_texts.begin(), l_texts.end());
    EXPECT_EQ(l_texts, (std::vector<std::string>{"Bye", "Hello ABC!", "Other xyz ABC!", "Sure ABC!"}));
    EXPECT_TRUE(m_pTree->IsModified());
}

TEST_F(FindReplace, FindInFilesListsOpenConversationsOnceFromTheirTreesAndOpensAFileMatch)
{
    // An unsaved change in the open tree is what the search finds.
    Select(At(m_pTree, {0}));
    // The file still has "Hello abc" while the tree no longer does. A search of the file would
    // list that line, so its absence shows that the tree was used.
    m_pEditor->mText->setPlainText(QStringLiteral("Hello there"));
    AnswerSearch("abc");
    m_pEditor->actFindInFilesExecute();
    QStringList l_lines;
    for (int i = 0; i < m_pEditor->lbSearchResults->count(); ++i) {
        l_lines << m_pEditor->lbSearchResults->item(i)->text();
    }
    // The hits follow the tree from the top down: "Sure abc", below the first line, comes before
    // the second top-level line. Beta follows from its file.
    EXPECT_EQ(l_lines, (QStringList{QStringLiteral("<alpha> - Sure abc"), QStringLiteral("<alpha> - Other xyz abc"),
                                    QStringLiteral("<beta> - abc at the start")}));
    ASSERT_EQ(m_pEditor->SearchHitCount(), 3);
    // A hit from a file has no node yet. It keeps the kind of line and its number instead, here
    // entry 0, from which the node can be found once the file is open.
    EXPECT_EQ(m_pEditor->SearchHit(2).TreeNode, nullptr);
    EXPECT_EQ(m_pEditor->SearchHit(2).EntryFlag, 1);
    EXPECT_EQ(m_pEditor->SearchHit(2).Index, 0);
    // Opening the hit loads beta into a new sheet, selects the line and marks the match. The hit
    // then gets its node, as the last check shows.
    m_pEditor->lbSearchResultsDblClick(2);
    ASSERT_EQ(m_pEditor->TabCount(), 3);
    EXPECT_EQ(m_pEditor->ActiveTab(), 2);
    EXPECT_EQ(Current(), "abc at the start");
    EXPECT_EQ(Selected(), "abc");
    EXPECT_NE(m_pEditor->SearchHit(2).TreeNode, nullptr);
}

}  // namespace conversationeditor_test
