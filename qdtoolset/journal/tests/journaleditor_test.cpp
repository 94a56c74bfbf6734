// The journal editor window driven through its tree and page controls with Qt's own input
// events, on the offscreen platform, with every message box answered by a script.
#include "qdtoolset/journaleditor.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ini.h"
#include "platform/safewrite.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/journalfile.h"
#include "qdtoolset/qtext.h"
#include "tavbase/tlktable.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace journaleditor_test {

using qdv::forms::Answer;
using qdv::test::ScriptedPrompter;

// Long enough to force the tag to be cut: without its blanks it has 39 letters, and the first 32
// end exactly after "Long", so the counter added to the name never reaches the tag.
constexpr const char* kLongName = "New Quest Category Name For A Very Long Default";

CTavLocString English(const char* a_pText)
{
    CTavLocString l_sText;
    l_sText.AddString(0, CTavString(a_pText));
    return l_sText;
}

// Adds to the toolset fixture a talk table with known texts, so that cases can compare titles,
// labels and messages word for word, and helpers to write a journal, open the editor and send it
// keys.
class JournalEditorTest : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        // The base comes first: it sets up the install folder that the talk table is written into.
        ToolsetFixture::SetUp();
        // Pairs of string number and text. The cases expect these very words, so a text changed
        // here must be changed in them too.
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(
                                                          70000, {{7210, kLongName},
                                                                  {8277, "Journal"},
                                                                  {61907, "Entry"},
                                                                  {62475, "Journal Editor"},
                                                                  {66768, "Entry %d is taken: the pasted entry is %d"},
                                                                  {63222, "No name"},
                                                                  {63224, "Tag taken"},
                                                                  {63226, "No tag"},
                                                                  {63838, "Error"},
                                                                  {7207, "Discard the changes?"},
                                                                  {7654, "Delete"},
                                                                  {52980, "Delete %s?"},
                                                                  {63263, "Delete the entry?"}})));
        m_pTable = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTable->OpenMainTable("HD0:dialog"), 1);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the table goes while the folder its file lies in
        // is still there.
        m_pTable.reset();
        ToolsetFixture::TearDown();
    }

    // A journal in the work folder: categories by tag with their entry IDs.
    void WriteJournal(const std::vector<std::pair<const char*, std::vector<int32_t>>>& a_categories)
    {
        TJournalFile l_journal;
        for (const auto& [l_pTag, l_ids] : a_categories) {
            TJournalCategory* l_pCategory = l_journal.AddCategory();
            l_pCategory->Name = English(l_pTag);
            l_pCategory->Tag = CTavString(l_pTag);
            for (int32_t l_nId : l_ids) {
                TJournalEntry* l_pEntry = l_pCategory->AddEntry();
                // Replaces the ID AddEntry gave. Only positive IDs work here, as SetID ignores the
                // rest.
                l_pEntry->SetID(l_nId);
                l_pEntry->Text = English(("text " + std::to_string(l_nId)).c_str());
            }
        }
        // A failed ASSERT leaves only this helper; the calling case would carry on without its
        // journal.
        ASSERT_TRUE(l_journal.Save());
    }
    // The caller owns the window, and several cases close a scope to destroy it before they look
    // at what it left behind. A case that needs a journal must write it before this call.
    std::unique_ptr<TdlgJournalEditor> Open()
    {
        auto l_pEditor = std::make_unique<TdlgJournalEditor>(nullptr);
        l_pEditor->Prepare();
        l_pEditor->show();
        return l_pEditor;
    }
    static TJournalNode* Child(QTreeWidgetItem* a_pNode, int a_nIndex)
    {
        // Unchecked cast: it relies on the tree holding nothing but journal nodes. An index out of
        // range gives null.
        return static_cast<TJournalNode*>(a_pNode->child(a_nIndex));
    }
    static std::vector<std::string> Texts(QTreeWidgetItem* a_pNode)
    {
        // Labels of the direct children only, in the order the tree shows them, so a comparison
        // also checks the sorting.
        std::vector<std::string> l_texts;
        for (int i = 0; i < a_pNode->childCount(); ++i) {
            l_texts.push_back(a_pNode->child(i)->text(0).toStdString());
        }
        return l_texts;
    }
    static void Key(TdlgJournalEditor& r_editor, Qt::Key a_key, Qt::KeyboardModifiers a_modifiers = Qt::ControlModifier)
    {
        // The key goes to the tree and acts on the selected node: Ctrl+A on the root adds a
        // category, on a category an entry. Delete is sent without a modifier, so its callers pass
        // NoModifier.
        QTest::keyClick(r_editor.tvMain, a_key, a_modifiers);
    }
    static void TypeInto(QLineEdit* a_pEdit, const char* a_pText)
    {
        // Selecting all and pressing Backspace empties the field first, so an empty text just
        // clears it. Real key clicks pass through the field's input filter, which setText would
        // bypass, and Return ends the edit.
        a_pEdit->selectAll();
        QTest::keyClick(a_pEdit, Qt::Key_Backspace);
        QTest::keyClicks(a_pEdit, QString::fromLatin1(a_pText));
        QTest::keyClick(a_pEdit, Qt::Key_Return);
    }

    // Held by the fixture so that the table stays open for the whole case.
    std::unique_ptr<CTlkTable> m_pTable;
};

TEST_F(JournalEditorTest, NewCategoriesCountUpPastNamesInAnyCase)
{
    auto l_pEditor = Open();
    TJournalNode* l_pRoot = l_pEditor->Root();
    EXPECT_EQ(l_pRoot->text(0).toStdString(), "Journal");
    Key(*l_pEditor, Qt::Key_A);
    ASSERT_EQ(l_pRoot->childCount(), 1);
    // Counting starts at 000, even when no other category has the name.
    const std::string l_sFirst = std::string(kLongName) + "000";
    EXPECT_EQ(l_pRoot->child(0)->text(0).toStdString(), l_sFirst);
    // The tag keeps the name's letters and digits, at most 32.
    EXPECT_EQ(std::string(Child(l_pRoot, 0)->Category->Tag.CStr()), "NewQuestCategoryNameForAVeryLong");
    EXPECT_TRUE(l_pEditor->IsJournalModified());
    EXPECT_EQ(l_pEditor->windowTitle().toStdString(), "Journal Editor *");

    // The name in upper case still counts as taken.
    l_pEditor->tvMain->setCurrentItem(l_pRoot->child(0));
    // Set without Return, so it is the change of selection below that has to take the edit over
    // into the category.
    l_pEditor->eCatName->setText(QString::fromStdString(l_sFirst).toUpper());
    l_pEditor->tvMain->setCurrentItem(l_pRoot);
    // The editor can refuse to leave a page; the next key would then add an entry instead of a
    // category.
    ASSERT_EQ(l_pEditor->Selected(), l_pRoot);
    Key(*l_pEditor, Qt::Key_A);
    // The upper-case name holds number 000, so the new category goes on to 001.
    EXPECT_EQ(Texts(l_pRoot), (std::vector<std::string>{QString::fromStdString(l_sFirst).toUpper().toStdString(),
                                                        std::string(kLongName) + "001"}));
}

// Copies through the editor's own Ctrl+C and Ctrl+V, once for a whole category and once for a
// single entry, where tags and IDs would otherwise clash.
TEST_F(JournalEditorTest, PastedCategoriesGetFreeTagsAndPastedEntriesFreeIDs)
{
    WriteJournal({{"t", {1, 2}}, {"u", {1}}});
    auto l_pEditor = Open();
    ScriptedPrompter l_prompter;
    TJournalNode* l_pRoot = l_pEditor->Root();
    ASSERT_EQ(Texts(l_pRoot), (std::vector<std::string>{"t", "u"}));
    l_pEditor->tvMain->setCurrentItem(l_pRoot->child(0));
    Key(*l_pEditor, Qt::Key_C);
    l_pEditor->tvMain->setCurrentItem(l_pRoot);
    Key(*l_pEditor, Qt::Key_V);
    // The second paste meets both "t" and "t_0", and so has to go on to "t_1".
    Key(*l_pEditor, Qt::Key_V);
    std::vector<std::string> l_tags;
    for (int i = 0; i < l_pRoot->childCount(); ++i) {
        l_tags.push_back(Child(l_pRoot, i)->Category->Tag.CStr());
        // A pasted category brings its entries along: "t" and both its copies have two, "u" has
        // one.
        EXPECT_EQ(Child(l_pRoot, i)->Category->GetEntryCount(), l_tags.back() == "u" ? 1 : 2) << l_tags.back();
    }
    // Sorted because only the set of tags matters here, not where the tree puts the copies.
    std::sort(l_tags.begin(), l_tags.end());
    EXPECT_EQ(l_tags, (std::vector<std::string>{"t", "t_0", "t_1", "u"}));

    // Entry 1 of "u" pasted into "t", which has 1 and 2: it becomes 3, and the author is told.
    TJournalNode* l_pU = nullptr;
    TJournalNode* l_pT = nullptr;
    for (int i = 0; i < l_pRoot->childCount(); ++i) {
        // Picks the nodes by tag, since the copies may stand anywhere. The left side chooses the
        // pointer to set and the right side the node; for "t_0" or "t_1" it only assigns l_pU to
        // itself.
        const std::string l_sTag = Child(l_pRoot, i)->Category->Tag.CStr();
        (l_sTag == "u"   ? l_pU
         : l_sTag == "t" ? l_pT
                         : l_pU) = l_sTag == "u" || l_sTag == "t" ? Child(l_pRoot, i) : l_pU;
    }
    ASSERT_NE(l_pU, nullptr);
    ASSERT_NE(l_pT, nullptr);
    l_pEditor->tvMain->setCurrentItem(l_pU->child(0));
    Key(*l_pEditor, Qt::Key_C);
    l_pEditor->tvMain->setCurrentItem(l_pT);
    Key(*l_pEditor, Qt::Key_V);
    // The prompter has been listening since before the categories were pasted, so this also shows
    // that those pastes raised no message.
    EXPECT_EQ(l_prompter.Texts(), QStringList{"Entry 1 is taken: the pasted entry is 3"});
    // Only the ID changes: the pasted entry is listed as 3 but keeps its text "text 1".
    EXPECT_EQ(Texts(l_pT), (std::vector<std::string>{"[0001] - text 1", "[0002] - text 2", "[0003] - text 1"}));
}

TEST_F(JournalEditorTest, PageEditsAreFilteredAndChecked)
{
    WriteJournal({{"q", {5, 11, 13}}});
    auto l_pEditor = Open();
    ScriptedPrompter l_prompter;
    TJournalNode* l_pCategory = Child(l_pEditor->Root(), 0);
    l_pEditor->tvMain->setCurrentItem(l_pCategory);
    l_pEditor->eXP->clear();
    QTest::keyClicks(l_pEditor->eXP, "12a3");
    // The letter is dropped as it is typed, and the digits around it close up.
    EXPECT_EQ(l_pEditor->eXP->text().toStdString(), "123");

    // The ID 5 becomes 12: the node moves after 11.
    l_pEditor->tvMain->setCurrentItem(l_pCategory->child(0));
    TypeInto(l_pEditor->eEntryID, "12");
    // The label keeps "text 5" because the text was never touched; only the number and the
    // position follow the new ID.
    EXPECT_EQ(Texts(l_pCategory),
              (std::vector<std::string>{"[0011] - text 11", "[0012] - text 5", "[0013] - text 13"}));
    EXPECT_TRUE(l_prompter.Texts().isEmpty());

    // A sibling's ID is refused, and the selection stays.
    TJournalNode* l_pMoved = Child(l_pCategory, 1);
    ASSERT_EQ(l_pEditor->Selected(), l_pMoved);
    // No Return here: the check has to happen when the selection tries to leave the entry.
    l_pEditor->eEntryID->setText("13");
    l_pEditor->tvMain->setCurrentItem(l_pCategory);
    EXPECT_EQ(l_prompter.Texts(), QStringList{"Bad ID"});
    EXPECT_EQ(l_pEditor->Selected(), l_pMoved);
    // The refused 13 is gone from the field as well, back to the ID the entry really has.
    EXPECT_EQ(l_pEditor->eEntryID->text().toStdString(), "12");
    EXPECT_EQ(l_pMoved->Entry->GetID(), 12);

    // An empty tag keeps the selection on the category.
    l_pEditor->tvMain->setCurrentItem(l_pCategory);
    // With a valid ID in the field again, the same move that was refused above goes through.
    ASSERT_EQ(l_pEditor->Selected(), l_pCategory);
    TypeInto(l_pEditor->eTag, "");
    // Drops "Bad ID" and anything said while typing, so that the list below holds only what
    // leaving the page raises.
    l_prompter.Clear();
    l_pEditor->tvMain->setCurrentItem(l_pEditor->Root());
    EXPECT_EQ(l_prompter.Texts(), QStringList{"No tag"});
    EXPECT_EQ(l_pEditor->Selected(), l_pCategory);
}

// Runs two sessions on one file: the first deletes a category and cancels, the second deletes the
// same one, adds an entry and presses OK.
TEST_F(JournalEditorTest, CancelAfterADeleteAsksAndOkWritesTheJournal)
{
    WriteJournal({{"gone", {1}}, {"kept", {1}}});
    {
        auto l_pEditor = Open();
        ScriptedPrompter l_prompter;
        l_pEditor->tvMain->setCurrentItem(l_pEditor->Root()->child(0));
        // Answers are queued before the action that asks, because the prompt comes up and is
        // answered inside the key click.
        l_prompter.Answer(Answer::kYes);
        Key(*l_pEditor, Qt::Key_Delete, Qt::NoModifier);
        EXPECT_EQ(Texts(l_pEditor->Root()), std::vector<std::string>{"kept"});
        l_prompter.Answer(Answer::kNo);
        QTest::mouseClick(l_pEditor->bCancel, Qt::LeftButton);
        // No to the question keeps the window open with the deletion still pending, so a second
        // Cancel has to ask again.
        EXPECT_TRUE(l_pEditor->isVisible());
        l_prompter.Answer(Answer::kYes);
        QTest::mouseClick(l_pEditor->bCancel, Qt::LeftButton);
        EXPECT_EQ(l_prompter.Texts(), (QStringList{"Delete gone?", "Discard the changes?", "Discard the changes?"}));
        EXPECT_FALSE(l_pEditor->isVisible());
        EXPECT_EQ(l_pEditor->ModalResult(), TdlgJournalEditor::kResultCancel);
    }
    TJournalFile l_unchanged;
    ASSERT_TRUE(l_unchanged.Load(""));
    // The deletion lived only in the editor's memory: the file still has both categories.
    EXPECT_EQ(l_unchanged.GetCategoryCount(), 2);

    auto l_pEditor = Open();
    ScriptedPrompter l_prompter;
    l_prompter.Answer(Answer::kYes);
    l_pEditor->tvMain->setCurrentItem(l_pEditor->Root()->child(0));
    Key(*l_pEditor, Qt::Key_Delete, Qt::NoModifier);
    // With "gone" deleted, "kept" has moved up to index 0.
    l_pEditor->tvMain->setCurrentItem(l_pEditor->Root()->child(0));
    Key(*l_pEditor, Qt::Key_A);  // an entry for "kept"
    QTest::mouseClick(l_pEditor->bOk, Qt::LeftButton);
    EXPECT_EQ(l_pEditor->ModalResult(), TdlgJournalEditor::kResultOk);
    EXPECT_FALSE(l_pEditor->isVisible());
    TJournalFile l_written;
    ASSERT_TRUE(l_written.Load(""));
    ASSERT_EQ(l_written.GetCategoryCount(), 1);
    EXPECT_EQ(std::string(l_written.GetCategory(0)->Tag.CStr()), "kept");
    ASSERT_EQ(l_written.GetCategory(0)->GetEntryCount(), 2);
    // One above the existing entry's ID 1.
    EXPECT_EQ(l_written.GetCategory(0)->GetEntry(1)->GetID(), 2);
    CTavString l_sText;
    l_written.GetCategory(0)->GetEntry(1)->Text.GetLanguageString(GetTextLanguage(), l_sText);
    // The new entry's text is made of talk table text 61907, "Entry", and its ID with three
    // digits.
    EXPECT_STREQ(l_sText.CStr(), "Entry002");
}

// A save that breaks must lose neither the edit nor the window, and pressing OK again must then
// succeed.
TEST_F(JournalEditorTest, AFailedSaveIsReportedAndTheWindowStays)
{
    auto l_pEditor = Open();
    ScriptedPrompter l_prompter;
    Key(*l_pEditor, Qt::Key_A);
    {
        // In force only inside these braces, so the second click on OK below meets a working
        // rename.
        qdv::safewrite::ScopedFailure l_failure(qdv::safewrite::FailurePoint::kRename);
        QTest::mouseClick(l_pEditor->bOk, Qt::LeftButton);
    }
    EXPECT_EQ(l_prompter.Prompts().size(), 1u);
    EXPECT_TRUE(l_pEditor->isVisible());
    EXPECT_TRUE(l_pEditor->IsJournalModified());
    // The rename was the step that failed, so nothing may stand under the final name yet.
    EXPECT_FALSE(WorkFileExists("module.jrl"));
    QTest::mouseClick(l_pEditor->bOk, Qt::LeftButton);
    EXPECT_FALSE(l_pEditor->isVisible());
    EXPECT_TRUE(WorkFileExists("module.jrl"));
}

TEST_F(JournalEditorTest, TheWindowRemembersItsPlace)
{
    const std::string l_sIni = m_install.Path("qdforge.ini");
    {
        auto l_pEditor = Open();
        l_pEditor->setGeometry(40, 50, 600, 500);
    }
    // Read after the braces have destroyed the first window, so its size must have been stored by
    // then.
    std::string l_sValue;
    ASSERT_TRUE(qdv::ini::ReadValue(l_sIni, "Journal", "Width", l_sValue));
    EXPECT_EQ(l_sValue, "600");
    {
        auto l_pEditor = Open();
        EXPECT_EQ(l_pEditor->width(), 600);
        EXPECT_EQ(l_pEditor->height(), 500);
    }
    // Clears the size stored above, or its keys would show up in the list checked below.
    ASSERT_TRUE(qdv::ini::DeleteSection(l_sIni, "Journal"));
    {
        auto l_pEditor = Open();
        l_pEditor->showMaximized();
        ASSERT_TRUE(l_pEditor->isMaximized());
    }
    // A maximized window stores only the flag, not the screen-filling size as if it were the
    // normal one.
    EXPECT_EQ(qdv::ini::ListKeys(l_sIni, "Journal"), std::vector<std::string>{"Maximized"});
    ASSERT_TRUE(qdv::ini::ReadValue(l_sIni, "Journal", "Maximized", l_sValue));
    EXPECT_EQ(l_sValue, "1");
}

// The step answers the journal editor that the editor's prompter is asked to show: the editor
// shown, driven by the step, and its result answered.
std::function<int(QDialog*)> DriveEditor(const std::function<void(TdlgJournalEditor&)>& a_step)
{
    // The step is captured by copy: the returned function runs later, when the argument it was
    // made from may be gone.
    return [a_step](QDialog* a_pDialog) {
        auto* l_pEditor = dynamic_cast<TdlgJournalEditor*>(a_pDialog);
        // EXPECT with a return of its own, because ASSERT can't be used in a function that returns
        // a value.
        EXPECT_NE(l_pEditor, nullptr);
        if (l_pEditor == nullptr) {
            return int(QDialog::Rejected);
        }
        l_pEditor->show();
        // Waits until the window is really on screen, so that the step's keys and clicks reach it.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(l_pEditor));
        a_step(*l_pEditor);
        return l_pEditor->result();
    };
}

// A journal editor that ran its own modal loop, out of the prompter's reach, fails the case and
// is closed, so that the case ends instead of waiting.
class OwnLoopGuard {
public:
    OwnLoopGuard()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            // Gives null when no modal widget is active or it is another dialog, so the timer then
            // does nothing.
            if (auto* l_pEditor = dynamic_cast<TdlgJournalEditor*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "the journal editor ran its own modal loop";
                // The qualified call goes straight to QDialog and past any override, so closing
                // can't raise a further question.
                l_pEditor->QDialog::done(QDialog::Rejected);
            }
        });
        // Timers fire only while events are processed, which a modal loop does, so a stuck editor
        // is caught within a few milliseconds.
        m_timer.start(5);
    }

private:
    // Destroying the guard stops the timer and drops its connection.
    QTimer m_timer;
};

TEST_F(JournalEditorTest, TheMainWindowsCommandMarksTheModuleModifiedAfterOk)
{
    TfrmFrame l_frame;
    ScriptedPrompter l_prompter;
    // Must outlive both commands below, so it stands at the top of the case.
    const OwnLoopGuard l_guard;
    l_prompter.AnswerDialog(DriveEditor([](TdlgJournalEditor& r_editor) {
        Key(r_editor, Qt::Key_A);
        QTest::mouseClick(r_editor.bCancel, Qt::LeftButton);
    }));
    // Cancel asks whether the changes go.
    l_prompter.Answer(Answer::kYes);
    l_frame.actJournalEditExecute();
    // Nothing left in the queue shows that the editor and its question both went through the
    // prompter.
    EXPECT_EQ(l_prompter.PendingAnswers(), 0u);
    EXPECT_FALSE(l_frame.IsModified());
    EXPECT_FALSE(WorkFileExists("module.jrl"));
    l_prompter.AnswerDialog(DriveEditor([](TdlgJournalEditor& r_editor) {
        Key(r_editor, Qt::Key_A);
        // OK asks nothing, so no further answer is queued for this run.
        QTest::mouseClick(r_editor.bOk, Qt::LeftButton);
    }));
    l_frame.actJournalEditExecute();
    EXPECT_EQ(l_prompter.PendingAnswers(), 0u);
    EXPECT_TRUE(l_frame.IsModified());
    TJournalFile l_written;
    ASSERT_TRUE(l_written.Load(""));
    // One category, not two: the one added before Cancel did not reach the second run.
    EXPECT_EQ(l_written.GetCategoryCount(), 1);
}

}  // namespace journaleditor_test
