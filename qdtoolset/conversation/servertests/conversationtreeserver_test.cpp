// A conversation edited through the tree's own commands (keys, the input box, a Ctrl drag) and
// saved loads in the server's reader with its links.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

#include "qdtoolset/conversationfile.h"
#include "qdtoolset/conversationinput.h"
#include "qdtoolset/conversationtree.h"
#include "serverobject/qdsdialog.h"
#include "testsupport/toolsetfixture.h"

namespace conversationtreeserver_test {

// One test writes a small conversation to a file named demo, opens it in a real tree widget,
// drives that widget with mouse and key events, saves the result as edited and reads that with
// CQDSDialog. The editor and the server side share only the saved file, so a pass shows that the
// links are right on disk and not merely in the widget. ServerLines flattens the loaded dialog
// into sorted strings, which frees the comparison from the order in which the lines are stored.
std::string English(const CTavLocString& a_sText)
{
    CTavString l_sText;
    a_sText.GetLanguageString(0, l_sText);
    return l_sText.CStr();
}

// Every line of the server's conversation with the lines it leads to, sorted.
std::vector<std::string> ServerLines(const CQDSDialog& a_dialog)
{
    std::vector<std::string> l_lines;
    for (const CQDSDialogLink& r_start : a_dialog.m_lstStarting) {
        l_lines.push_back("start " + English(a_dialog.m_lstEntries.at(r_start.m_nIndex).m_sText));
    }
    // A link's index counts in the opposite list: an entry leads to replies and a reply to
    // entries. The at() calls throw on an index out of range, so a broken link fails the test
    // instead of reading past the list.
    for (const auto* l_pLines : {&a_dialog.m_lstEntries, &a_dialog.m_lstReplies}) {
        const auto& r_targets = l_pLines == &a_dialog.m_lstEntries ? a_dialog.m_lstReplies : a_dialog.m_lstEntries;
        for (const CQDSDialogLine& r_line : *l_pLines) {
            std::string l_sLine = English(r_line.m_sText) + ":";
            for (const CQDSDialogLink& r_link : r_line.m_lstLinks) {
                l_sLine += " " + English(r_targets.at(r_link.m_nIndex).m_sText);
            }
            l_lines.push_back(l_sLine);
        }
    }
    // Equal strings are kept, so a line that exists twice must also be expected twice.
    std::sort(l_lines.begin(), l_lines.end());
    return l_lines;
}

class ConversationTreeServer : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is created.
        qdv::test::EnsureToolsetApplication();
        ToolsetFixture::SetUp();
    }
};

TEST_F(ConversationTreeServer, AnEditedAndSavedTreeLoadsInTheGameWithItsLinks)
{
    {
        // Alpha -> Ask -> Answer; Beta.
        TDataFile l_data;
        // a_nParent is an index in the opposite list, -1 for a start. Ask gets 0 for entry Alpha,
        // and Answer gets 0 for reply Ask, not for Alpha.
        auto l_add = [&l_data](bool a_bReply, int32_t a_nParent, const char* a_pText) {
            auto l_pNode = std::make_unique<SyncStruct>(nullptr, a_nParent, -1, a_bReply ? uint8_t{1} : uint8_t{0});
            l_pNode->Dialogue->Text.AddString(0, CTavString(a_pText));
            l_data.AddNode(l_pNode, true);
        };
        l_add(false, -1, "Alpha");
        l_add(false, -1, "Beta");
        l_add(true, 0, "Ask");
        l_add(false, 0, "Answer");
        TDialogueFile l_file;
        ASSERT_TRUE(l_file.SaveConversationFile(&l_data, "demo"));
    }
    m_options.ConvLinkLinkMode = 1;
    m_options.TextPopup = 1;
    TConversationOptions l_options;
    TfraConversationTree l_tree(nullptr);
    l_tree.SetOptions(&l_options);
    ASSERT_TRUE(l_tree.LoadConversation("demo", nullptr));
    l_tree.resize(400, 300);
    l_tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l_tree));
    // visualItemRect gives no usable rectangle for an item inside a collapsed parent, so the
    // clicks below need each node expanded.
    l_tree.actExpandAllExecute();
    QTimer l_typist;
    // The input box is modal and keeps the key click that opens it waiting. The timer still fires
    // in the box's event loop and types the answer from there.
    QObject::connect(&l_typist, &QTimer::timeout, [] {
        auto* l_pInput = dynamic_cast<TdlgConversationInput*>(QApplication::activeModalWidget());
        if (l_pInput != nullptr && l_pInput->isVisible() && !l_pInput->property("answered").toBool()) {
            // Marked before typing, so that a later tick does not type into the same box again.
            l_pInput->setProperty("answered", true);
            QTest::keyClicks(l_pInput->TextMemo, "Later");
            QTest::keyClick(l_pInput->TextMemo, Qt::Key_Return);
        }
    });
    l_typist.start(5);
    auto l_click = [&l_tree](QTreeWidgetItem* a_pNode) {
        QTest::mouseClick(l_tree.tvMain->viewport(), Qt::LeftButton, {}, l_tree.tvMain->visualItemRect(a_pNode).center());
    };
    TConversationNode* l_pRoot = l_tree.GetRootNode();
    TConversationNode* l_pAlpha = l_pRoot->ChildNode(0);
    TConversationNode* l_pBeta = l_pRoot->ChildNode(1);
    // A new reply under Alpha, typed in the input box.
    l_click(l_pAlpha);
    QTest::keyClick(l_tree.tvMain, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(l_pAlpha->childCount(), 2);
    TConversationNode* l_pLater = l_pAlpha->ChildNode(1);
    // Ask with its answer copied under Beta.
    l_click(l_pAlpha->ChildNode(0));
    QTest::keyClick(l_tree.tvMain, Qt::Key_C, Qt::ControlModifier);
    l_click(l_pBeta);
    QTest::keyClick(l_tree.tvMain, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(l_pBeta->childCount(), 1);
    // Beta dragged with Ctrl onto the new reply: the reply links to Beta.
    l_click(l_pBeta);
    // The preceding click makes Beta the current node, which is the one this drag picks up.
    l_tree.tvMainStartDrag(true);
    ASSERT_TRUE(l_tree.tvMainDragDrop(l_tree.tvMain, l_pLater));
    ASSERT_TRUE(l_pLater->ChildNode(0)->IsLinkNode());
    EXPECT_TRUE(l_tree.IsModified());
    // The new name ensures that the server cannot pass by reading the unedited demo.
    ASSERT_TRUE(l_tree.SaveConversation("edited", false));
    EXPECT_FALSE(l_tree.IsModified());

    CQDSDialog l_dialog;
    ASSERT_EQ(l_dialog.LoadDialogResource(CResRef("edited"), 1), 1);
    // The pasted copy gives a second Ask and a second Answer. Beta has one line and is still a
    // start, so the drag added a link under Later and did not move or copy Beta.
    EXPECT_EQ(ServerLines(l_dialog), (std::vector<std::string>{"Alpha: Ask Later", "Answer:", "Answer:", "Ask: Answer",
                                                               "Ask: Answer", "Beta: Ask", "Later: Beta", "start Alpha",
                                                               "start Beta"}));
}

}  // namespace conversationtreeserver_test
