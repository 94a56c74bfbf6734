// The conversation tree's dialogs: the test dialog clicked through a demo tree, the token selector
// over fixture 2DAs and the text input box driven through its keys.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <memory>
#include <string>

#include "qdtoolset/conversationinput.h"
#include "qdtoolset/conversationtest.h"
#include "qdtoolset/conversationtree.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tokenselector.h"
#include "tavbase/tlktable.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace conversationdialogs_test {

// The application object is made in the constructor, not in SetUp, because derived fixtures hold
// widgets as members and Qt needs a QApplication before the first widget. A base constructor runs
// before the derived members are built, so the order holds. The talk table comes later, in SetUp,
// so a member widget is built while no table is open.
class DialogFixture : public qdv::test::ToolsetFixture {
protected:
    // Before the widgets of the derived fixtures.
    DialogFixture() { qdv::test::EnsureToolsetApplication(); }
    void SetUp() override
    {
        ToolsetFixture::SetUp();
        // The listed ids get the given words and the cases expect "#" and the number from others,
        // such as "#67058" and "#8281". The 70000 lies above the largest number looked up here.
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(
                                                          70000, {{101, "Human"}, {102, "Elf"}, {201, "Fighter"},
                                                                 {301, "Lore"}, {302, "Spot"}, {400, "his"}})));
        m_pTable = std::make_unique<CTlkTable>();
        // A failed ASSERT leaves only this function: a derived SetUp goes on to its next line, and
        // it is the test body that is then skipped.
        ASSERT_EQ(m_pTable->OpenMainTable("HD0:dialog"), 1);
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the table goes while the install it was opened from is still set
        // up.
        m_pTable.reset();
        ToolsetFixture::TearDown();
    }
    std::unique_ptr<CTlkTable> m_pTable;
};

// The link starts with a Dialogue of its own, whose text is stored under language 0. The node
// takes the link over and the parent item takes the node over, so the returned pointer is only
// borrowed and ends with the tree.
TConversationNode* AddNode(QTreeWidgetItem* a_pParent, bool a_bReply, const char* a_pText, const char* a_pSpeaker = "")
{
    auto l_pLink = std::make_unique<TTreeLink>();
    l_pLink->IsReply = a_bReply ? 1 : 0;
    l_pLink->Dialogue->Text.AddString(0, CTavString(a_pText));
    l_pLink->Dialogue->Speaker = CTavString(a_pSpeaker);
    auto* l_pNode = new TConversationNode(std::move(l_pLink));
    a_pParent->addChild(l_pNode);
    return l_pNode;
}

// Builds a node that stands for another one. TargetNode is set after Assign, so that it ends as
// a_pTarget whatever Assign copies from the target's own link.
TConversationNode* AddLink(QTreeWidgetItem* a_pParent, TConversationNode* a_pTarget)
{
    auto l_pLink = std::make_unique<TTreeLink>();
    l_pLink->Assign(*a_pTarget->Link);
    l_pLink->TargetNode = a_pTarget;
    auto* l_pNode = new TConversationNode(std::move(l_pLink));
    a_pParent->addChild(l_pNode);
    return l_pNode;
}

// Comparing the whole list checks the number and the order of the options together with their
// texts.
QStringList Texts(const std::vector<QLabel*>& a_labels)
{
    QStringList l_texts;
    for (const QLabel* l_pLabel : a_labels) {
        l_texts << l_pLabel->text();
    }
    return l_texts;
}

// root: "Greetings" (elder) -> "<StartAction>[bow]</Start>" -> "Welcome" (guard)
//                           -> "Again?" -> link to "Greetings"
//                           -> "Leave"
//       "Bye"
class ConversationTestDialog : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        m_pRoot = new TConversationNode();
        // The view owns the root from here on, and through it every node added below.
        m_view.addTopLevelItem(m_pRoot);
        m_pGreet = AddNode(m_pRoot, false, "Greetings", "elder");
        m_pBow = AddNode(m_pGreet, true, "<StartAction>[bow]</Start>");
        AddNode(m_pBow, false, "Welcome", "guard");
        m_pAgain = AddNode(m_pGreet, true, "Again?");
        // The link leads back to the node above its parent, so the walk Greetings, Again?,
        // Greetings can go round without end and the history can hold one node twice.
        m_pLink = AddLink(m_pAgain, m_pGreet);
        AddNode(m_pGreet, true, "Leave");
        AddNode(m_pRoot, false, "Bye");
        // The first speaker has an empty tag, the second is "elder" with a portrait. "guard" is
        // left out, which gives the cases a speaker that the list does not know.
        m_speakers.emplace_back();
        m_speakers.push_back({"elder", std::make_unique<CResRef>("po_elder")});
        m_dialog.SetSpeakers(&m_speakers);
    }
    // Sends a real click to the middle of the label, so the label's own mouse handling is tested.
    // A click changes the options, which is why the cases fetch the label from OptionLabels() anew
    // each time.
    void Click(QLabel* a_pLabel) { QTest::mouseClick(a_pLabel, Qt::LeftButton); }

    QTreeWidget m_view;
    TConversationNode* m_pRoot = nullptr;
    TConversationNode* m_pGreet = nullptr;
    TConversationNode* m_pBow = nullptr;
    TConversationNode* m_pAgain = nullptr;
    TConversationNode* m_pLink = nullptr;
    std::vector<TConversationSpeaker> m_speakers;
    // Declared last and so destroyed first, before the speaker list it was given and before the
    // view deletes the nodes in its history.
    TdlgConversationTest m_dialog{nullptr};
};

TEST_F(ConversationTestDialog, OnTheRootShowsNoTextAndTheStartingEntriesAndClicksOn)
{
    m_dialog.ShowNode(m_pRoot);
    m_dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
    EXPECT_TRUE(m_dialog.lCurrentText->text().isEmpty());
    EXPECT_EQ(Texts(m_dialog.OptionLabels()), (QStringList{"Greetings", "Bye"}));
    // The root is the only step so far, so there is nothing to go back to.
    EXPECT_FALSE(m_dialog.bBack->isEnabled());

    Click(m_dialog.OptionLabels().at(0));
    EXPECT_EQ(m_dialog.lCurrentText->text(), "Greetings");
    EXPECT_EQ(m_dialog.lPortrait->text(), "elder");
    // A portrait name without a picture in either form shows none.
    EXPECT_TRUE(m_dialog.imgPortrait->pixmap().isNull());
    EXPECT_EQ(Texts(m_dialog.OptionLabels()), (QStringList{"<StartAction>[bow]</Start>", "Again?", "Leave"}));
    // With QLabel's default format the tags could be taken for rich text and vanish from the
    // label; plain text keeps them readable.
    EXPECT_EQ(m_dialog.OptionLabels().at(0)->textFormat(), Qt::PlainText);
    EXPECT_TRUE(m_dialog.bBack->isEnabled());

    // A reply without children: its text and no options.
    Click(m_dialog.OptionLabels().at(2));
    EXPECT_EQ(m_dialog.lCurrentText->text(), "Leave");
    EXPECT_TRUE(m_dialog.OptionLabels().empty());
    m_dialog.bBackClick();
    EXPECT_EQ(m_dialog.lCurrentText->text(), "Greetings");
    // Markup from the file shows as written; a speaker the list lacks has no portrait.
    Click(m_dialog.OptionLabels().at(0));
    EXPECT_EQ(m_dialog.lCurrentText->text(), "<StartAction>[bow]</Start>");
    EXPECT_EQ(m_dialog.lCurrentText->textFormat(), Qt::PlainText);
    Click(m_dialog.OptionLabels().at(0));
    EXPECT_EQ(m_dialog.lCurrentText->text(), "Welcome");
    EXPECT_EQ(m_dialog.lPortrait->text(), "guard");
    EXPECT_TRUE(m_dialog.imgPortrait->pixmap().isNull());
}

// The speaker's portrait is po_elder, but only po_elderm.tga exists, so a picture here can come
// from nothing but the second name tried.
TEST_F(ConversationTestDialog, APortraitMissingUnderItsNameIsTakenWithTheMSuffix)
{
    // A 2 x 2 uncompressed true-colour TGA, only under the suffixed name.
    std::string l_sTga(18, '\0');
    // In the 18-byte TGA header, byte 2 is the image type, bytes 12 and 14 the low bytes of width
    // and height, and byte 16 the bits per pixel. The pixels then take 2 x 2 x 3 = 12 bytes.
    l_sTga[2] = 2;
    l_sTga[12] = 2;
    l_sTga[14] = 2;
    l_sTga[16] = 24;
    l_sTga += std::string(12, '\x7f');
    ASSERT_TRUE(WriteWorkFile("po_elderm.tga", l_sTga));
    m_dialog.ShowNode(m_pGreet);
    EXPECT_FALSE(m_dialog.imgPortrait->pixmap().isNull());
}

// The history grows as Greetings; Greetings, Again?; Greetings, Again?, Greetings, and each Back
// takes one step off the end. The link itself never enters it, only its target.
TEST_F(ConversationTestDialog, ALinkShowsItsTargetAndBackReturnsAndDisablesItself)
{
    m_dialog.ShowNode(m_pLink);
    EXPECT_EQ(m_dialog.History(), std::vector<TConversationNode*>{m_pGreet});
    m_dialog.ShowNode(m_pAgain);
    EXPECT_EQ(Texts(m_dialog.OptionLabels()), QStringList{"Greetings"});
    m_dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
    // Showing builds the options again, the same ones.
    EXPECT_EQ(Texts(m_dialog.OptionLabels()), QStringList{"Greetings"});
    Click(m_dialog.OptionLabels().at(0));
    EXPECT_EQ(m_dialog.History().back(), m_pGreet);
    QTest::mouseClick(m_dialog.bBack, Qt::LeftButton);
    EXPECT_EQ(m_dialog.History().back(), m_pAgain);
    QTest::mouseClick(m_dialog.bBack, Qt::LeftButton);
    EXPECT_EQ(m_dialog.History().back(), m_pGreet);
    EXPECT_FALSE(m_dialog.bBack->isEnabled());
    // The disabled button would swallow a click, so the handler is called directly: with one step
    // left it must keep that step.
    m_dialog.bBackClick();
    EXPECT_EQ(m_dialog.History().size(), 1u);
    EXPECT_FALSE(m_dialog.bBack->isEnabled());
}

class TokenSelector : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        // Token rows: 7 "Class" is row 6, 49 "race" row 48; the rest fill in.
        std::string l_sTokens = "2DA V2.0\n\n   Token StrRef1 StrRef2 StrRef3 StrRef4\n";
        // Row i holds token number i + 1, so the 49 rows reach just as far as "race" at row 48.
        for (int i = 0; i < 49; ++i) {
            const std::string l_sName = i == 6 ? "Class" : i == 48 ? "race" : i == 0 ? "HeShe" : "T" + std::to_string(i);
            // Of row 0's four references, 400 gives "his", -1 is passed over, and both the empty
            // cell and 401 count, which makes the three examples expected below.
            const std::string l_sExamples = i == 0 ? "400 -1 **** 401" : "-1 -1 -1 -1";
            l_sTokens += std::to_string(i) + " " + l_sName + " " + l_sExamples + "\n";
        }
        ASSERT_TRUE(WriteWorkFile("stringtokens.2da", l_sTokens));
        // The third race has an empty name cell. Unlike an empty StrRef cell above, it must yield
        // no example.
        ASSERT_TRUE(WriteWorkFile("racialtypes.2da", "2DA V2.0\n\n   Label Name\n0  human 101\n1  elf   102\n"
                                                     "2  none  ****\n"));
        ASSERT_TRUE(WriteWorkFile("skills.2da", "2DA V2.0\n\n   Label Name\n0  lore  301\n1  spot  302\n"));
    }
    static QStringList Items(const QListWidget* a_pList)
    {
        QStringList l_items;
        for (int i = 0; i < a_pList->count(); ++i) {
            l_items << a_pList->item(i)->text();
        }
        return l_items;
    }
};

TEST_F(TokenSelector, StandardTokensGiveTheirTagAndLoadTheRaceNamesOnce)
{
    TdlgTokenSelector l_selector(nullptr);
    l_selector.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l_selector));
    ASSERT_EQ(l_selector.Tokens().size(), 49u);
    EXPECT_EQ(l_selector.Tokens()[0]->number, 1);
    // Examples from StrRef1..4 where the reference is 0 or more (an empty cell reads as 0).
    EXPECT_EQ(l_selector.Tokens()[0]->ExampleCount(), 3);
    EXPECT_EQ(l_selector.Tokens()[0]->GetExample(0), CTavString("his"));
    EXPECT_EQ(l_selector.Tokens()[0]->GetExample(7), CTavString());
    EXPECT_EQ(l_selector.GetTokenText(), CTavString());

    QListWidgetItem* l_pRace = l_selector.lbTokens->item(48);
    // visualItemRect gives a point inside the viewport only for a visible row; without scrolling
    // the click on row 48 could land outside it.
    l_selector.lbTokens->scrollToItem(l_pRace);
    // The second click checks that the names are not loaded again: a second load would give four
    // examples instead of two.
    for (int i = 0; i < 2; ++i) {
        // An item view receives its mouse events on the viewport, not on the list widget itself.
        QTest::mouseClick(l_selector.lbTokens->viewport(), Qt::LeftButton, {},
                          l_selector.lbTokens->visualItemRect(l_pRace).center());
    }
    // Read once, lower-cased, the unnamed row skipped; the list sorts them.
    EXPECT_EQ(l_selector.Tokens()[48]->ExampleCount(), 2);
    EXPECT_EQ(Items(l_selector.lbExamples), (QStringList{"elf", "human"}));
    EXPECT_EQ(l_selector.GetTokenText(), CTavString("<race>"));
    // A class token with no classes table adds nothing.
    l_selector.lbTokens->setCurrentRow(6);
    l_selector.actLoadExamplesExecute();
    EXPECT_EQ(l_selector.lbExamples->count(), 0);
}

// Each kind of highlight has its own start tag, while the end tag is shared. The typed "look" goes
// into the highlight tag, but a skill check takes the chosen skill instead, here the first one,
// Lore.
TEST_F(TokenSelector, HighlightTagsAndTheSkillListFollowTheCheckedKind)
{
    TdlgTokenSelector l_selector(nullptr);
    l_selector.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l_selector));
    l_selector.pcMain->setCurrentWidget(l_selector.tsHighlight);
    EXPECT_EQ(l_selector.GetTokenText(), CTavString("<StartAction>[]</Start>"));
    EXPECT_FALSE(l_selector.cbHighlightSkill->isEnabled());
    EXPECT_EQ(l_selector.cbHighlightSkill->count(), 2);
    QTest::mouseClick(l_selector.rbHighlight, Qt::LeftButton);
    EXPECT_FALSE(l_selector.cbHighlightSkill->isEnabled());
    QTest::keyClicks(l_selector.eHighlight, "look");
    EXPECT_EQ(l_selector.GetTokenText(), CTavString("<StartHighlight>[look]</Start>"));
    QTest::mouseClick(l_selector.rbHighlightSkillCheck, Qt::LeftButton);
    EXPECT_TRUE(l_selector.cbHighlightSkill->isEnabled());
    EXPECT_EQ(l_selector.GetTokenText(), CTavString("<StartCheck>[Lore]</Start>"));
}

class ConversationInput : public DialogFixture {};

TEST_F(ConversationInput, ThePresetIsSelectedAndEnterClosesWithOk)
{
    TdlgConversationInput l_input(nullptr);
    l_input.SetMode(2);
    l_input.SetText("New line", true);
    // open() returns at once where exec() would block, so the test can send keys to the box
    // itself.
    l_input.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l_input));
    EXPECT_EQ(l_input.InputLabel->text(), "#67058");
    EXPECT_EQ(l_input.TextMemo->textCursor().selectedText(), "New line");
    // The preset is selected, so the first key replaces it. The result is "Hi" without a line
    // break, as Return is taken for OK before the text box can insert one.
    QTest::keyClicks(l_input.TextMemo, "Hi");
    QTest::keyClick(l_input.TextMemo, Qt::Key_Return);
    EXPECT_EQ(l_input.result(), QDialog::Accepted);
    EXPECT_EQ(l_input.GetText(), "Hi");
}

// Add with the input box: OK takes the typed text, Cancel adds nothing. The box is shown through
// the editor's prompter, so that a script answers it as it answers every other window; a box that
// ran its own modal loop instead is closed and fails the case.
TEST_F(ConversationInput, TheTreeAddsTheTypedLineOnOkAndNothingOnCancel)
{
    // With this option on, adding a node asks for its text through the input box.
    m_options.TextPopup = 1;
    TConversationOptions l_options;
    TfraConversationTree l_tree(nullptr);
    l_tree.SetOptions(&l_options);
    l_tree.LoadConversation("none", nullptr);
    TConversationNode* l_pRoot = l_tree.GetRootNode();
    qdv::test::ScriptedPrompter l_prompter;
    QTimer l_guard;
    // The timer fires only while an event loop runs. Should the box start its own loop, the timer
    // finds it as the active modal widget and rejects it, so the case fails instead of hanging.
    QObject::connect(&l_guard, &QTimer::timeout, [] {
        if (auto* l_pInput = dynamic_cast<TdlgConversationInput*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "the input box ran its own modal loop";
            l_pInput->reject();
        }
    });
    l_guard.start(5);
    const auto l_answer = [](bool a_bCancel) {
        // Both returns must have type int, hence the cast of the enum value: a lambda with a
        // deduced return type accepts no mix.
        return [a_bCancel](QDialog* a_pDialog) {
            auto* l_pInput = dynamic_cast<TdlgConversationInput*>(a_pDialog);
            EXPECT_NE(l_pInput, nullptr);
            if (l_pInput == nullptr) {
                return int(QDialog::Rejected);
            }
            l_pInput->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(l_pInput));
            EXPECT_EQ(l_pInput->GetMode(), 2);
            if (a_bCancel) {
                QTest::mouseClick(l_pInput->CancelButton, Qt::LeftButton);
            } else {
                QTest::keyClicks(l_pInput->TextMemo, "Well met");
                // This is the keypad Enter; the case above covers the main Return key.
                QTest::keyClick(l_pInput->TextMemo, Qt::Key_Enter);
            }
            return l_pInput->result();
        };
    };
    // The answer is queued before the command that needs it. PendingAnswers() falling to 0 then
    // proves that the box really was asked for through the prompter.
    l_prompter.AnswerDialog(l_answer(false));
    l_tree.SelectNode(l_pRoot);
    l_tree.actAddExecute();
    EXPECT_EQ(l_prompter.PendingAnswers(), 0u);
    ASSERT_EQ(l_pRoot->childCount(), 1);
    EXPECT_EQ(l_pRoot->child(0)->text(0).toStdString(), "[#8281] - Well met");
    l_prompter.AnswerDialog(l_answer(true));
    l_tree.actAddExecute();
    EXPECT_EQ(l_prompter.PendingAnswers(), 0u);
    EXPECT_EQ(l_pRoot->childCount(), 1);
}

}  // namespace conversationdialogs_test
