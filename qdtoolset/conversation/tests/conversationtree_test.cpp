// The conversation tree: built from fixture files written with the conversation file code, edited
// through its commands, keys, mouse and drops, and saved back.
#include "qdtoolset/conversationtree.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qdtoolset/conversationfile.h"
#include "qdtoolset/conversationtest.h"
#include "qdtoolset/dlgconfirm.h"
#include "qdtoolset/journalfile.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/spellcheck.h"
#include "tavbase/resgff.h"
#include "tavbase/tlktable.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace conversationtree_test {

// The text goes in under language 0, the language the overload below reads by default, so a string
// stored here comes back through it unchanged.
CTavLocString English(const std::string& a_sText)
{
    CTavLocString l_sText;
    l_sText.AddString(0, CTavString(a_sText.c_str()));
    return l_sText;
}

// Language and gender can be chosen so that a test can read one translation of a line, for example
// the language 2 strings of the spelling tests.
std::string English(const CTavLocString& a_sText, int a_nLanguage = 0, uint8_t a_nGender = 0)
{
    CTavString l_sText;
    a_sText.GetLanguageString(a_nLanguage, l_sText, a_nGender);
    return l_sText.CStr();
}

// The parent is an index into the list of the other kind: a reply names an entry, an entry names a
// reply, and -1 makes a starting entry. So Add(data, true, 0, ...) hangs a reply under entry 0.
// The node moves into the data, and the returned pointer lets the caller fill in more fields.
SyncStruct* Add(TDataFile& r_data, bool a_bReply, int32_t a_nParent, const std::string& a_sText,
                const char* a_pSpeaker = "")
{
    auto l_pNode = std::make_unique<SyncStruct>(nullptr, a_nParent, -1, a_bReply ? uint8_t{1} : uint8_t{0});
    l_pNode->Dialogue->Text = English(a_sText);
    l_pNode->Dialogue->Speaker = CTavString(a_pSpeaker);
    return r_data.AddNode(l_pNode, true);
}

// The demo conversation:
//   A "Alpha" (elder)         entry 0
//     R1 "Ask"                reply 0
//       E "Answer" (elder)    entry 3, quest q_main
//     R2 "Bye"                reply 1
//     R3 ""                   reply 2
//       -> E                  a link
//   B "Beta" (no speaker)     entry 1, condition "may_talk"
//   C 300 x                   entry 2
void BuildDemo(TDataFile& r_data)
{
    // The order of the calls fixes the indices used further down and in the tests. Parents come
    // before their children, and the three starting entries take 0 to 2, which is why "Answer"
    // becomes entry 3.
    Add(r_data, false, -1, "Alpha", "elder");
    Add(r_data, false, -1, "Beta")->Dialogue->Active = CResRef("may_talk");
    // Three hundred characters are more than a caption can show, so this line exercises the cut at
    // 255.
    Add(r_data, false, -1, std::string(300, 'x'));
    Add(r_data, true, 0, "Ask");
    Add(r_data, true, 0, "Bye");
    Add(r_data, true, 0, "");
    SyncStruct* l_pAnswer = Add(r_data, false, 0, "Answer", "elder");
    l_pAnswer->Dialogue->Quest = CTavString("q_main");
    l_pAnswer->Dialogue->QuestEntry = 2;
    // The link is placed under reply 2, the one with empty text. This gives the demo a reply whose
    // caption has neither words nor an end marker.
    r_data.CreateLink(l_pAnswer, 2);
    // The delays are set to values other than zero so that the save test can tell a tree that
    // drops them from one that merely found zeros.
    r_data.DelayEntry = 7;
    r_data.DelayReply = 9;
}

// Takes the direct children only, in display order, so an expected list also fixes the number of
// children and their sequence.
std::vector<std::string> Captions(const QTreeWidgetItem* a_pNode)
{
    std::vector<std::string> l_captions;
    for (int i = 0; i < a_pNode->childCount(); ++i) {
        l_captions.push_back(a_pNode->child(i)->text(0).toStdString());
    }
    return l_captions;
}

// Answers every modal dialog of the type that opens, until the object goes.
template <class Dialog>
class ModalAnswerer {
public:
    // A modal dialog blocks the test inside its own event loop, so the answer has to come from a
    // timer that keeps running there. Create the object before the call that opens the dialog, and
    // keep it alive until that call returns.
    explicit ModalAnswerer(std::function<void(Dialog&)> a_answer) : m_answer(std::move(a_answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The cast yields null when no modal window is open and also when it is one of another
            // type, so such a dialog is left alone and polled again on the next tick.
            auto* l_pDialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
            if (l_pDialog != nullptr && l_pDialog->isVisible() && !l_pDialog->property("answered").toBool()) {
                // The mark is set before the callback runs. The timer fires every 5 ms and the
                // dialog may still be visible on a later tick, or the callback may run events
                // itself; without the mark the same dialog could be answered twice.
                l_pDialog->setProperty("answered", true);
                ++m_nShown;
                m_answer(*l_pDialog);
            }
        });
        m_timer.start(5);
    }
    int m_nShown = 0;

private:
    std::function<void(Dialog&)> m_answer;
    // Declared after the callback and therefore destroyed before it, which ends the connection
    // while the function it calls still exists.
    QTimer m_timer;
};

// Shared ground for the suites here: a talk table, conversation options whose editor window is a
// lambda, and the trees made by the test. The lambda records the messages and plays the editor's
// part in a cut, so trees can be tested without the real window.
class ConversationTreeBase : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        // Widgets and timers need the application object, so it comes before the rest of the
        // setup.
        qdv::test::EnsureToolsetApplication();
        ToolsetFixture::SetUp();
        // Built once for the whole run, since it is large and the same for each test. The string
        // with number n reads "#n", which is why the expected captions look like "#8277". The size
        // must stay above the highest number a test expects, such as 83467.
        static const std::string s_talkTable = qdv::test::BuildNumberedTalkTable(84000);
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", s_talkTable));
        m_pTable = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTable->OpenMainTable("HD0:dialog"), 1);
        m_options.TextPopup = 0;
        m_conv.EditorWindow = [this](int a_nMessage, TfraConversationTree* a_pSender, intptr_t a_nArgument) {
            m_messages.push_back(a_nMessage);
            // The sender is compared so that a cut inside the Scrap tree does not make that tree
            // take in its own node. With no Scrap tree, a cut is recorded as a message and nothing
            // else happens.
            if (a_nMessage == WM_CONV_NODECUT && m_pScrap != nullptr && a_pSender != m_pScrap) {
                // As the editor window does: the Scrap tree keeps a copy, the copied node on request.
                m_pScrap->actGetDeleteExecute();
                // With the argument 1 the cut is also a copy. The Scrap tree has just selected the
                // node it took in, so the selection is the way to reach it, and the copied node
                // then points at something that outlives the node being cut.
                if (a_nArgument == 1) {
                    m_conv.CopiedNode = m_pScrap->GetSelectedNode();
                }
                m_nCutArgument = a_nArgument;
            }
        };
    }
    void TearDown() override
    {
        // The trees go first, because they work with the options and the talk table, which must
        // still be there while they are destroyed.
        m_trees.clear();
        m_pTable.reset();
        ToolsetFixture::TearDown();
    }
    // The builder fills an empty TDataFile and the result is saved under the given name. An
    // assertion that fails in this void helper leaves only the helper, and the test body goes on
    // to its own load.
    void WriteDemo(const char* a_pName = "demo", const std::function<void(TDataFile&)>& a_build = BuildDemo)
    {
        TDataFile l_data;
        a_build(l_data);
        TDialogueFile l_file;
        ASSERT_TRUE(l_file.SaveConversationFile(&l_data, a_pName));
    }
    void WriteJournal(const char* a_pTag)
    {
        TJournalFile l_journal;
        l_journal.AddCategory()->Tag = CTavString(a_pTag);
        ASSERT_TRUE(l_journal.Save());
    }
    // The tree belongs to m_trees and the caller gets a plain pointer. That pointer stays good
    // when more trees are added, since the vector moves the unique_ptrs and not the trees. Options
    // and the kind of tree are set before anything is loaded.
    TfraConversationTree* MakeTree(bool a_bConversation = true)
    {
        m_trees.push_back(std::make_unique<TfraConversationTree>(nullptr));
        TfraConversationTree* l_pTree = m_trees.back().get();
        l_pTree->SetOptions(&m_conv);
        l_pTree->IsConversationTree = a_bConversation;
        return l_pTree;
    }
    // A tree on the demo, its quest known to the journal.
    TfraConversationTree* LoadDemo()
    {
        // The journal must exist before the load, which asks about each quest it cannot find
        // there. The tag differs from the demo's "q_main" in case alone, so this also relies on
        // the comparison ignoring case.
        WriteJournal("Q_MAIN");
        WriteDemo();
        TfraConversationTree* l_pTree = MakeTree();
        // An EXPECT because the fatal ASSERT macros return without a value and cannot be used in a
        // function that returns a pointer.
        EXPECT_TRUE(l_pTree->LoadConversation("demo", nullptr));
        return l_pTree;
    }
    // The node by child indices from the root.
    static TConversationNode* At(TfraConversationTree* a_pTree, std::initializer_list<int> a_path)
    {
        // An empty path gives the root, and {0, 2, 0} in the demo gives the link under Alpha's
        // third reply. Once a step yields null the rest of the path is passed over, so a wrong
        // path ends as null.
        TConversationNode* l_pNode = a_pTree->GetRootNode();
        for (int l_nIndex : a_path) {
            l_pNode = l_pNode != nullptr ? l_pNode->ChildNode(l_nIndex) : nullptr;
        }
        return l_pNode;
    }
    void MakeScrap()
    {
        m_pScrap = MakeTree(false);
        // There is no file of this name, and the result is ignored on purpose: the tree is left
        // with its root alone, which is the empty Scrap tree the tests start from.
        m_pScrap->LoadConversation("no_scrap_file", nullptr);
    }

    std::unique_ptr<CTlkTable> m_pTable;
    TConversationOptions m_conv;
    // Declared after the options, so that even without TearDown the trees would be destroyed
    // before the options they point to.
    std::vector<std::unique_ptr<TfraConversationTree>> m_trees;
    // Not owned, it points into m_trees. Null until MakeScrap, and the editor lambda takes null to
    // mean that cuts are not kept.
    TfraConversationTree* m_pScrap = nullptr;
    std::vector<int> m_messages;
    // Stays -1 until a cut has reached the Scrap tree, so a test can tell "no cut" from each
    // argument a cut may carry.
    intptr_t m_nCutArgument = -1;
};

class ConversationTree : public ConversationTreeBase {};

TEST_F(ConversationTree, LoadShowsTheFileInOrderWithItsCaptionsPicturesAndColours)
{
    TfraConversationTree* l_pTree = LoadDemo();
    TConversationNode* l_pRoot = l_pTree->GetRootNode();
    EXPECT_EQ(l_pRoot->text(0).toStdString(), "#8277");
    EXPECT_EQ(l_pTree->GetNodeImage(l_pRoot), -1);
    // An entry without a speaker shows string 8281 in the speaker's place. The prefix "[#8281] - "
    // has 10 characters, so of the 300 letters 245 remain in a caption of 255.
    const std::string l_sLong = "[#8281] - " + std::string(300, 'x');
    EXPECT_EQ(Captions(l_pRoot), (std::vector<std::string>{"[elder] - Alpha", "[#8281] - Beta", l_sLong.substr(0, 255)}));
    TConversationNode* l_pAlpha = At(l_pTree, {0});
    // "Ask" has a child and shows its text alone. "Bye" has none and gets the end marker 8319. The
    // empty reply holds a link, so it is not an end and shows 8318 in place of its missing text.
    EXPECT_EQ(Captions(l_pAlpha), (std::vector<std::string>{"Ask", "Bye[#8319]", "[#8318]"}));
    // The last entry of its siblings, an entry without and one with a condition, a reply.
    EXPECT_EQ(l_pTree->GetNodeImage(At(l_pTree, {2})), 1);
    EXPECT_EQ(l_pTree->GetNodeImage(l_pAlpha), 2);
    EXPECT_EQ(l_pTree->GetNodeImage(At(l_pTree, {1})), 3);
    EXPECT_EQ(l_pTree->GetNodeImage(At(l_pTree, {0, 1})), 2);

    TConversationNode* l_pAnswer = At(l_pTree, {0, 0, 0});
    TConversationNode* l_pLink = At(l_pTree, {0, 2, 0});
    ASSERT_TRUE(l_pLink->IsLinkNode());
    EXPECT_EQ(l_pLink->Link->TargetNode, l_pAnswer);
    EXPECT_EQ(l_pLink->text(0), l_pAnswer->text(0));
    // The link repeats its target's caption but not its children. Links may point back to a line
    // above them, and showing the children there would have no end.
    EXPECT_EQ(l_pLink->childCount(), 0);

    // Selected white, root black, links grey, entries and replies in the preferences' colours.
    EXPECT_EQ(l_pTree->GetNodeColor(l_pRoot), 16777215);
    // The load left the root selected, so its own black can be seen only after the selection has
    // moved elsewhere.
    l_pTree->SelectNode(l_pAlpha);
    EXPECT_EQ(l_pTree->GetNodeColor(l_pRoot), 0);
    EXPECT_EQ(l_pTree->GetNodeColor(l_pLink), 0x808080);
    // These numbers hold red in the lowest byte: 255 is pure red, as the QColor check below
    // confirms, and 16711680, which is 0xFF0000, is pure blue.
    EXPECT_EQ(l_pTree->GetNodeColor(l_pAnswer), 255);
    EXPECT_EQ(l_pTree->GetNodeColor(At(l_pTree, {0, 0})), 16711680);
    EXPECT_EQ(l_pAnswer->foreground(0).color(), QColor(255, 0, 0));
    EXPECT_EQ(l_pLink->foreground(0).color(), QColor(128, 128, 128));

    // A double click on the link selects its target.
    l_pTree->resize(400, 400);
    l_pTree->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(l_pTree));
    // The link lies in the third level. Unless its parents are expanded it has no rectangle in the
    // view, and the clicks would miss it.
    l_pTree->actExpandAllExecute();
    const QPoint l_at = l_pTree->tvMain->visualItemRect(l_pLink).center();
    QTest::mouseClick(l_pTree->tvMain->viewport(), Qt::LeftButton, {}, l_at);
    QTest::mouseDClick(l_pTree->tvMain->viewport(), Qt::LeftButton, {}, l_at);
    EXPECT_EQ(l_pTree->GetSelectedNode(), l_pAnswer);
    // Selecting, expanding and following a link are not edits.
    EXPECT_FALSE(l_pTree->IsModified());
}

TEST_F(ConversationTree, SavedConversationKeepsTheOrderAndTheLinkAndHasNoDelays)
{
    TfraConversationTree* l_pTree = LoadDemo();
    ASSERT_TRUE(l_pTree->SaveConversation("saved", false));
    TDataFile l_data;
    TDialogueFile l_file;
    ASSERT_EQ(l_file.LoadConversationFile(&l_data, "saved"), 2);
    std::vector<SyncStruct*> l_starting;
    // A null parent asks for the starting entries. They come back last first: Alpha, the top line
    // of the tree, is at index 2 and Beta in the middle.
    l_data.GetChildren(nullptr, l_starting);
    ASSERT_EQ(l_starting.size(), 3u);
    EXPECT_EQ(English(l_starting[2]->Dialogue->Text), "Alpha");
    EXPECT_EQ(English(l_starting[1]->Dialogue->Text), "Beta");
    // BuildDemo wrote 7 and 9 into the file, so these zeros come from the tree's own save.
    EXPECT_EQ(l_data.DelayEntry, 0);
    EXPECT_EQ(l_data.DelayReply, 0);
    int l_nLinks = 0;
    // A link to an entry takes a place of its own in the entry list, and AsLink gives null for an
    // ordinary line. The target is an index into the same list, so reading its text proves that
    // the index was renumbered correctly for the saved order.
    for (int32_t i = 0; i < l_data.Entries->GetCount(); ++i) {
        if (const LinkSyncStruct* l_pLink = l_data.GetEntry(i)->AsLink()) {
            ++l_nLinks;
            EXPECT_EQ(English(l_data.GetEntry(l_pLink->TargetIndex)->Dialogue->Text), "Answer");
        }
    }
    EXPECT_EQ(l_nLinks, 1);
    // A successful save also gives the tree the new name.
    EXPECT_EQ(l_pTree->ConversationName, CTavString("saved"));
    // A save lends the nodes' content to the file it writes: after it, and after a save that
    // failed, every node holds its content again and the next save writes the same file.
    ASSERT_FALSE(l_pTree->SaveConversation("../outside", false));
    ASSERT_NE(At(l_pTree, {0})->Link->Dialogue, nullptr);
    EXPECT_EQ(English(At(l_pTree, {0})->Link->Dialogue->Text), "Alpha");
    EXPECT_EQ(English(At(l_pTree, {0, 0, 0})->Link->Dialogue->Text), "Answer");
    ASSERT_TRUE(l_pTree->SaveConversation("again", false));
    // Two files that could not be read would compare as equal, so the first must be shown to have
    // content before the comparison means anything.
    EXPECT_FALSE(ReadWorkFile("saved.dlg").empty());
    EXPECT_EQ(ReadWorkFile("again.dlg"), ReadWorkFile("saved.dlg"));
}

// A link into lines that no starting entry reaches (an entry and a reply that hold each other)
// has no node to stand for in the tree and is dropped; its parent and siblings show what is left.
TEST_F(ConversationTree, ALinkWithoutATargetInTheTreeGoesAndItsParentShowsWhatIsLeft)
{
    // E0 "Alpha" starts, with R0 "Ask" (only a link to E2) and R1 "Tell" (E1 "Two", then a link to
    // E2). E2 "Loop" and R2 "Back" hold each other.
    CResGFF l_gff;
    CResGFFStructRef l_top;
    ASSERT_EQ(l_gff.CreateGFFFile(&l_top, CTavString("DLG "), CTavString("V3.2")), 1);
    // Writes one line with its children. Each pair holds an index into the list of the other kind
    // and the link flag: {2, 1} under a reply is a link to entry 2, {2, 0} makes entry 2 a real
    // child. The file is written field by field here so that two lines can name each other as
    // children.
    auto l_line = [&l_gff](CResGFFListRef& r_list, const char* a_pText, const char* a_pChildren,
                           std::initializer_list<std::pair<uint32_t, uint8_t>> a_children) {
        CResGFFStructRef l_struct;
        l_gff.AddListElement(&l_struct, &r_list, 0);
        l_gff.WriteFieldCTavLocString(&l_struct, English(a_pText), "Text");
        CResGFFListRef l_children;
        l_gff.AddList(&l_children, &l_struct, a_pChildren);
        for (const auto& [l_nIndex, l_nIsLink] : a_children) {
            CResGFFStructRef l_child;
            l_gff.AddListElement(&l_child, &l_children, 0);
            l_gff.WriteFieldDWORD(&l_child, l_nIndex, "Index");
            l_gff.WriteFieldBYTE(&l_child, l_nIsLink, "IsChild");
        }
    };
    CResGFFListRef l_entries;
    l_gff.AddList(&l_entries, &l_top, "EntryList");
    l_line(l_entries, "Alpha", "RepliesList", {{0, 0}, {1, 0}});
    l_line(l_entries, "Two", "RepliesList", {});
    l_line(l_entries, "Loop", "RepliesList", {{2, 0}});
    CResGFFListRef l_replies;
    l_gff.AddList(&l_replies, &l_top, "ReplyList");
    l_line(l_replies, "Ask", "EntriesList", {{2, 1}});
    l_line(l_replies, "Tell", "EntriesList", {{1, 0}, {2, 1}});
    l_line(l_replies, "Back", "EntriesList", {{2, 0}});
    CResGFFListRef l_starting;
    // Only entry 0 starts the conversation. "Loop" and "Back" can be reached through each other
    // and through links, but not by real children from a start, so neither gets a node.
    l_gff.AddList(&l_starting, &l_top, "StartingList");
    CResGFFStructRef l_start;
    l_gff.AddListElement(&l_start, &l_starting, 0);
    l_gff.WriteFieldDWORD(&l_start, 0, "Index");
    std::vector<uint8_t> l_bytes;
    ASSERT_EQ(l_gff.SaveToBuffer(l_bytes), 1);
    // The length is passed along because the binary file may contain zero bytes, at which a string
    // built from the pointer alone would end.
    ASSERT_TRUE(
        WriteWorkFile("looped.dlg", std::string(reinterpret_cast<const char*>(l_bytes.data()), l_bytes.size())));

    TfraConversationTree* l_pTree = MakeTree();
    ASSERT_TRUE(l_pTree->LoadConversation("looped", nullptr));
    TConversationNode* l_pAlpha = At(l_pTree, {0});
    ASSERT_EQ(l_pTree->GetRootNode()->childCount(), 1);
    // "Ask" had nothing but the dropped link and is now an end, so it shows the marker. "Tell"
    // still has "Two" and shows none.
    EXPECT_EQ(Captions(l_pAlpha), (std::vector<std::string>{"Ask[#8319]", "Tell"}));
    TConversationNode* l_pTell = At(l_pTree, {0, 1});
    ASSERT_EQ(Captions(l_pTell), (std::vector<std::string>{"[#8281] - Two"}));
    // The entry is the last of its siblings now.
    EXPECT_EQ(l_pTree->GetNodeImage(At(l_pTree, {0, 1, 0})), 1);
    // The stored index is checked besides the computed one. "Two" was followed by the link when
    // the file was read, so its picture has to be set again after the link has gone.
    EXPECT_EQ(At(l_pTree, {0, 1, 0})->ImageIndex, 1);
}

// The speakers a loaded tree offers: the empty one, then each tag in the order the tree shows it.
TEST_F(ConversationTree, LoadingCollectsTheSpeakersInTheOrderTheTreeShowsThem)
{
    auto l_tags = [](const TfraConversationTree* a_pTree) {
        std::vector<std::string> l_tags;
        for (const TConversationSpeaker& r_speaker : a_pTree->Speakers) {
            l_tags.push_back(r_speaker.Tag.CStr());
        }
        return l_tags;
    };
    // "elder" speaks two lines of the demo and is listed once. "Beta" has no speaker and adds
    // nothing beyond the empty first item.
    EXPECT_EQ(l_tags(LoadDemo()), (std::vector<std::string>{"", "elder"}));
    WriteDemo("several", [](TDataFile& r_data) {
        Add(r_data, false, -1, "First", "bob");
        Add(r_data, false, -1, "Second");
        Add(r_data, false, -1, "Third", "al");
        // The reply hangs under "Second", so "Deep" with "cy" is shown above "Third" with "al",
        // although "Third" has the lower index in the file. A collection in file order would give
        // bob, al, cy and fail the check below.
        Add(r_data, true, 1, "Ask");
        Add(r_data, false, 0, "Deep", "cy");
        SyncStruct* l_pAgain = Add(r_data, false, 0, "Again", "bob");
        r_data.CreateLink(l_pAgain, 0);
    });
    TfraConversationTree* l_pTree = MakeTree();
    ASSERT_TRUE(l_pTree->LoadConversation("several", nullptr));
    EXPECT_EQ(l_tags(l_pTree), (std::vector<std::string>{"", "bob", "cy", "al"}));
}

TEST_F(ConversationTree, HighlightsSearchResultsAndFindingTheNextNode)
{
    WriteJournal("q_main");
    WriteDemo("demo", [](TDataFile& r_data) {
        BuildDemo(r_data);
        r_data.GetEntry(1)->Dialogue->Quest = CTavString("q_main");
    });
    // The flag tells entries from replies. Entry 3 is "Answer" and is found; the demo's replies
    // end at index 2, so reply 3 matches no node.
    std::vector<TSearchResult> l_results{{"demo", true, 3, nullptr}, {"demo", false, 3, nullptr}};
    TfraConversationTree* l_pTree = MakeTree();
    ASSERT_TRUE(l_pTree->LoadConversation("demo", &l_results));
    TConversationNode* l_pAnswer = At(l_pTree, {0, 0, 0});
    EXPECT_EQ(l_results[0].TreeNode, l_pAnswer);
    // Once a result has its node, the name and the index are cleared and the node alone identifies
    // it. The result without a match keeps both, as the checks below show.
    EXPECT_EQ(l_results[0].NodeIndex, -1);
    EXPECT_TRUE(l_results[0].ConversationName.IsEmpty());
    EXPECT_EQ(l_results[1].TreeNode, nullptr);
    EXPECT_EQ(l_results[1].NodeIndex, 3);

    // "Beta" was given a quest above in addition to its condition, so under this filter there is a
    // node with both, one with a quest alone and one with neither.
    l_pTree->SetHighlightFilter(4);
    EXPECT_EQ(l_pTree->GetNodeImage(At(l_pTree, {1})), 6);  // a condition and a quest
    EXPECT_EQ(l_pAnswer->ImageIndex, 4);                    // the last entry with a quest
    EXPECT_EQ(l_pTree->GetNodeImage(At(l_pTree, {0})), 2);

    // A null start searches from the beginning, and the lower-case word finds "Answer", so this
    // search ignores case. The node found is also selected.
    EXPECT_EQ(l_pTree->FindNextNode("answer", false, nullptr, true, false), l_pAnswer);
    EXPECT_EQ(l_pTree->GetSelectedNode(), l_pAnswer);
    // From the last node there is nothing more; nothing is selected then.
    EXPECT_EQ(l_pTree->FindNextNode("Alpha", false, At(l_pTree, {2}), true, false), nullptr);
    EXPECT_EQ(l_pTree->GetSelectedNode(), l_pAnswer);
}

TEST_F(ConversationTree, TheBackupTimerWritesABackupAndLeavesTheTreeModified)
{
    TfraConversationTree* l_pTree = LoadDemo();
    l_pTree->tMainTimer();
    EXPECT_FALSE(WorkFileExists("demo.bak"));  // nothing changed, nothing written
    // The root takes a new entry as its child, which is the change that makes the next tick of the
    // timer write something.
    l_pTree->SelectNode(l_pTree->GetRootNode());
    l_pTree->actAddExecute();
    l_pTree->tMainTimer();
    EXPECT_TRUE(WorkFileExists("demo.bak"));
    // The backup is not a save: the user's own file is still behind the tree, so the modified
    // state must survive.
    EXPECT_TRUE(l_pTree->IsModified());
    // A backup that cannot be written changes nothing else.
    l_pTree->ConversationName = "../outside";
    l_pTree->tMainTimer();
    EXPECT_TRUE(l_pTree->IsModified());
    // Unlike a save under another name, a failed backup leaves the tree's name as it was.
    EXPECT_EQ(l_pTree->ConversationName, CTavString("../outside"));
}

// The quest check: entries 0 and 1 name one missing tag in two spellings, entry 2 a tag of the
// journal, the reply another missing tag. The first question is answered by the case, every later
// one with No.
struct QuestCase {
    const char* pName;
    int nFirstAnswer;  // a TdlgConfirmation answer
    // Counts all questions of the load, the first one included.
    int nQuestions;
    std::vector<bool> removed;  // entry 0, entry 1, entry 2, reply 0
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of the struct.
// Failures then show the case's name in place of its raw bytes.
void PrintTo(const QuestCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName;
}

class ConversationTreeQuest : public ConversationTreeBase, public ::testing::WithParamInterface<QuestCase> {
protected:
    int m_nAsked = 0;
};

TEST_P(ConversationTreeQuest, RemovesOrKeepsTheMissingQuestsAsAnswered)
{
    WriteJournal("Known");
    WriteDemo("quests", [](TDataFile& r_data) {
        // Each line's text is its own quest tag, so the trace in the loop below names the line
        // whose check failed.
        for (const char* l_pQuest : {"lost_a", "LOST_A", "known"}) {
            Add(r_data, false, -1, l_pQuest)->Dialogue->Quest = CTavString(l_pQuest);
        }
        SyncStruct* l_pReply = Add(r_data, true, 0, "reply");
        l_pReply->Dialogue->Quest = CTavString("lost_b");
        for (int32_t i = 0; i < 3; ++i) {
            // The number is set to 1 everywhere so that a removal, which puts it back to -1, can
            // be seen in it as well as in the empty tag.
            r_data.GetEntry(i)->Dialogue->QuestEntry = 1;
        }
        l_pReply->Dialogue->QuestEntry = 1;
    });
    // Must exist before the load, because the questions are asked while LoadConversation is still
    // running.
    ModalAnswerer<TdlgConfirmation> l_answerer([this](TdlgConfirmation& r_dialog) {
        const int l_nAnswer = m_nAsked++ == 0 ? GetParam().nFirstAnswer : TdlgConfirmation::kNo;
        QPushButton* l_pButton = l_nAnswer == TdlgConfirmation::kYes      ? r_dialog.bYes
                                 : l_nAnswer == TdlgConfirmation::kYesAll ? r_dialog.bYesAll
                                 : l_nAnswer == TdlgConfirmation::kNoAll  ? r_dialog.bNoAll
                                 : l_nAnswer == TdlgConfirmation::kCancel ? r_dialog.bCancel
                                                                          : r_dialog.bNo;
        l_pButton->click();
    });
    TfraConversationTree* l_pTree = MakeTree();
    ASSERT_TRUE(l_pTree->LoadConversation("quests", nullptr));
    EXPECT_EQ(m_nAsked, GetParam().nQuestions);
    // The order matches QuestCase::removed: the three entries, then the reply under entry 0.
    const std::vector<TConversationNode*> l_nodes{At(l_pTree, {0}), At(l_pTree, {1}), At(l_pTree, {2}),
                                                  At(l_pTree, {0, 0})};
    bool l_bAnyRemoved = false;
    for (size_t i = 0; i < l_nodes.size(); ++i) {
        const TDialogue& r_dialogue = *l_nodes[i]->Link->Dialogue;
        SCOPED_TRACE(English(r_dialogue.Text));
        EXPECT_EQ(r_dialogue.Quest.IsEmpty(), GetParam().removed[i]);
        EXPECT_EQ(r_dialogue.QuestEntry, GetParam().removed[i] ? -1 : 1);
        l_bAnyRemoved = l_bAnyRemoved || GetParam().removed[i];
    }
    // Removing a quest changes the conversation and has to be saved; answering without a removal
    // must not mark the tree.
    EXPECT_EQ(l_pTree->IsModified(), l_bAnyRemoved);
}

// Yes clears entry 0 alone, and the questions for "LOST_A" and "lost_b" follow, which makes three.
// Yes to all covers the tag in both spellings, so entry 1 is cleared without a question and only
// "lost_b" is still asked, which makes two. Cancel counts as No for the one question and does not
// stop the load.
INSTANTIATE_TEST_SUITE_P(
    Answers, ConversationTreeQuest,
    ::testing::Values(QuestCase{"Yes", TdlgConfirmation::kYes, 3, {true, false, false, false}},
                      QuestCase{"YesToAll", TdlgConfirmation::kYesAll, 2, {true, true, false, false}},
                      QuestCase{"No", TdlgConfirmation::kNo, 3, {false, false, false, false}},
                      QuestCase{"NoToAll", TdlgConfirmation::kNoAll, 2, {false, false, false, false}},
                      QuestCase{"Cancel", TdlgConfirmation::kCancel, 3, {false, false, false, false}}),
    [](const ::testing::TestParamInfo<QuestCase>& a_info) { return a_info.param.pName; });

// Which commands the selection and the copied node enable.
struct ActionCase {
    const char* pName;
    std::vector<int> selected;  // path from the root; {-1}: nothing selected
    std::vector<int> copied;    // {-1}: nothing copied; {-2, ...}: a node of a second tree
    const char* pEnabled;       // "a" add, "c" copy and both cuts, "p" paste, "l" paste as link
};

// Same purpose as the printer of QuestCase, for the cases of the command table.
void PrintTo(const ActionCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName;
}

class TreeLinkActions : public ConversationTreeBase, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(TreeLinkActions, EnabledByTheSelectionAndTheCopiedNode)
{
    TfraConversationTree* l_pTree = LoadDemo();
    TfraConversationTree* l_pOther = MakeTree();
    ASSERT_TRUE(l_pOther->LoadConversation("demo", nullptr));
    // Like At, but with the marker {-1} for "no node", and it takes a vector because the paths
    // come from the test parameters.
    auto l_find = [](TfraConversationTree* a_pTree, std::vector<int> a_path) -> TConversationNode* {
        if (!a_path.empty() && a_path[0] == -1) {
            return nullptr;
        }
        TConversationNode* l_pNode = a_pTree->GetRootNode();
        for (int l_nIndex : a_path) {
            l_pNode = l_pNode->ChildNode(l_nIndex);
        }
        return l_pNode;
    };
    std::vector<int> l_copied = GetParam().copied;
    TfraConversationTree* l_pCopiedTree = l_pTree;
    // The marker -2 is taken off and the rest is an ordinary path: {-2, 1} is "Beta" in the second
    // tree, which shows the same file but has nodes of its own.
    if (!l_copied.empty() && l_copied[0] == -2) {
        l_copied.erase(l_copied.begin());
        l_pCopiedTree = l_pOther;
    }
    l_pTree->SelectNode(l_find(l_pTree, GetParam().selected));
    m_conv.CopiedNode = l_find(l_pCopiedTree, l_copied);
    // The copied node was set directly in the shared options, which the tree has no notice of, so
    // the commands are brought up to date by hand.
    l_pTree->UpdateActions();
    std::string l_sEnabled;
    if (l_pTree->actAdd->isEnabled()) {
        l_sEnabled += "a";
    }
    // Copy and the two cuts depend on the same condition. The letter needs all three, so one that
    // falls out of step fails each case that expects a "c".
    if (l_pTree->actCopy->isEnabled() && l_pTree->actDelete->isEnabled() && l_pTree->actDeleteWithCopy->isEnabled()) {
        l_sEnabled += "c";
    }
    if (l_pTree->actPaste->isEnabled()) {
        l_sEnabled += "p";
    }
    if (l_pTree->actPasteAsLink->isEnabled()) {
        l_sEnabled += "l";
    }
    EXPECT_EQ(l_sEnabled, GetParam().pEnabled);
    // The empty path is the root, which counts as a selection, and it has to be tested first
    // because there is no element 0 to look at.
    const bool l_bSelected = GetParam().selected.empty() || GetParam().selected[0] != -1;
    EXPECT_EQ(l_pTree->actTest->isEnabled(), l_bSelected);
    EXPECT_EQ(l_pTree->actSetBookmark->isEnabled(), l_bSelected);
}

// Entries go under the root or a reply, replies under an entry, and nothing goes under a link. A
// link also needs a target of its own tree that is a real line: "Bye" with "Beta" copied gives
// "acpl", but "Beta" from the second tree or a copied link gives "acp". The root cannot be copied
// or cut, hence its lone "a".
INSTANTIATE_TEST_SUITE_P(
    Table, TreeLinkActions,
    ::testing::Values(ActionCase{"NothingSelected", {-1}, {0}, ""},
                      ActionCase{"Root", {}, {-1}, "a"},
                      ActionCase{"Entry", {0}, {-1}, "ac"},
                      ActionCase{"LinkWithAnEntryCopied", {0, 2, 0}, {0, 0, 0}, "c"},
                      ActionCase{"RootWithAnEntryCopied", {}, {1}, "ap"},
                      ActionCase{"RootWithAReplyCopied", {}, {0, 1}, "a"},
                      ActionCase{"ReplyWithAnEntryCopied", {0, 1}, {1}, "acpl"},
                      ActionCase{"ReplyWithAnEntryOfAnotherTree", {0, 1}, {-2, 1}, "acp"},
                      ActionCase{"ReplyWithALinkCopied", {0, 1}, {0, 2, 0}, "acp"},
                      ActionCase{"EntryWithAnEntryCopied", {0}, {1}, "ac"}),
    [](const ::testing::TestParamInfo<ActionCase>& a_info) { return a_info.param.pName; });

class TreeLink : public ConversationTreeBase {};

TEST_F(TreeLink, AddPutsTheOtherKindUnderTheSelectionButNothingUnderALink)
{
    TfraConversationTree* l_pTree = LoadDemo();
    const int32_t l_nWords = l_pTree->WordCount;
    struct Step {
        std::vector<int> at;
        bool bReply;
        const char* pSpeaker;
    };
    // The steps build on each other in one tree. The root takes an entry, "Alpha" a reply, and the
    // reply "Bye" an entry that comes with the speaker "elder", the same as Alpha above it.
    for (const Step& r_step : {Step{{}, false, ""}, Step{{0}, true, ""}, Step{{0, 1}, false, "elder"}}) {
        TConversationNode* l_pParent = l_pTree->GetRootNode();
        for (int l_nIndex : r_step.at) {
            l_pParent = l_pParent->ChildNode(l_nIndex);
        }
        l_pTree->SelectNode(l_pParent);
        const int l_nChildren = l_pParent->childCount();
        l_pTree->actAddExecute();
        ASSERT_EQ(l_pParent->childCount(), l_nChildren + 1);
        const TConversationNode* l_pNew = l_pParent->ChildNode(l_nChildren);
        EXPECT_EQ(l_pNew->Link->IsReply != 0, r_step.bReply);
        EXPECT_EQ(English(l_pNew->Link->Dialogue->Text), "#10336");
        EXPECT_EQ(l_pNew->Link->Dialogue->Speaker, CTavString(r_step.pSpeaker));
        // The selection stays on the parent, so repeating the command adds siblings and does not
        // go one level deeper each time.
        EXPECT_EQ(l_pTree->GetSelectedNode(), l_pParent);
    }
    // The reply "Bye" has its first line: its end marker goes.
    EXPECT_EQ(At(l_pTree, {0, 1})->text(0).toStdString(), "Bye");
    // The new text "#10336" counts as one word, so three added lines raise the count by three.
    EXPECT_EQ(l_pTree->WordCount, l_nWords + 3);
    EXPECT_TRUE(l_pTree->IsModified());

    TConversationNode* l_pLink = At(l_pTree, {0, 2, 0});
    l_pTree->SelectNode(l_pLink);
    l_pTree->actAddExecute();
    EXPECT_EQ(l_pLink->childCount(), 0);
}

TEST_F(TreeLink, PasteAppendsEntriesToTheRootButRefusesRepliesThereAndAnythingOnALink)
{
    TfraConversationTree* l_pTree = LoadDemo();
    TConversationNode* l_pRoot = l_pTree->GetRootNode();
    l_pTree->SelectNode(At(l_pTree, {0}));
    l_pTree->actCopyExecute();
    l_pTree->SelectNode(l_pRoot);
    l_pTree->actPasteExecute();
    ASSERT_EQ(l_pRoot->childCount(), 4);
    TConversationNode* l_pCopy = At(l_pTree, {3});
    EXPECT_EQ(Captions(l_pCopy), Captions(At(l_pTree, {0})));
    // Equal captions could also come from two nodes sharing one line. The copy must have its own,
    // or an edit to one would change both.
    EXPECT_NE(l_pCopy->Link.get(), At(l_pTree, {0})->Link.get());
    // The picture for the last entry moves to the pasted one, and the entry that was last before
    // it goes back to the plain picture.
    EXPECT_EQ(l_pTree->GetNodeImage(l_pCopy), 1);
    EXPECT_EQ(l_pTree->GetNodeImage(At(l_pTree, {2})), 2);
    // The copy's link still points at the original line of this tree.
    EXPECT_EQ(At(l_pTree, {3, 2, 0})->Link->TargetNode, At(l_pTree, {0, 0, 0}));

    // "Ask" is a reply, and the root takes entries only, so the command runs without effect and
    // the count stays at 4.
    l_pTree->SelectNode(At(l_pTree, {0, 0}));
    l_pTree->actCopyExecute();
    l_pTree->SelectNode(l_pRoot);
    l_pTree->actPasteExecute();
    EXPECT_EQ(l_pRoot->childCount(), 4);

    l_pTree->SelectNode(At(l_pTree, {1}));
    l_pTree->actCopyExecute();
    l_pTree->SelectNode(At(l_pTree, {0, 2, 0}));
    l_pTree->actPasteExecute();
    EXPECT_EQ(At(l_pTree, {0, 2, 0})->childCount(), 0);
}

TEST_F(TreeLink, CuttingALineTwoLinksPointToAsksOnceAndNoKeepsThemAll)
{
    TfraConversationTree* l_pTree = LoadDemo();
    MakeScrap();
    TConversationNode* l_pAnswer = At(l_pTree, {0, 0, 0});
    // The first argument is the target and the second the parent of the new link. With the demo's
    // own link there are now two pointing to "Answer".
    l_pTree->LinkNodes(l_pAnswer, At(l_pTree, {0, 1}), true);
    ASSERT_TRUE(At(l_pTree, {0, 1, 0})->IsLinkNode());
    qdv::test::ScriptedPrompter l_prompter;
    // The answer is queued before the command, since the question is put and answered inside it.
    l_prompter.Answer(qdv::forms::Answer::kNo);
    l_pTree->SelectNode(l_pAnswer);
    l_pTree->actDeleteWithCopyExecute();
    EXPECT_EQ(l_prompter.Texts(), QStringList{"#10433"});
    EXPECT_EQ(At(l_pTree, {0, 0, 0}), l_pAnswer);
    // After No the line and both of its links are still there, so the question came before
    // anything was removed.
    EXPECT_EQ(l_pTree->CollectLinksTo(l_pAnswer, nullptr, true), 2);

    l_prompter.Answer(qdv::forms::Answer::kYes);
    l_pTree->actDeleteWithCopyExecute();
    // The list also holds the question from the refused cut, so two texts mean that the second cut
    // asked once as well.
    EXPECT_EQ(l_prompter.Texts().size(), 2);
    // The reply lost its only line and shows its end marker again; so do the two that held links.
    EXPECT_EQ(Captions(At(l_pTree, {0})), (std::vector<std::string>{"Ask[#8319]", "Bye[#8319]", "[#8319]"}));
    // The Scrap tree took in a copy, which became the copied node.
    EXPECT_EQ(m_nCutArgument, 1);
    // The node kept stands beside the root as a top-level item, not under it, which is why it is
    // found at index 1.
    ASSERT_EQ(m_pScrap->tvMain->topLevelItemCount(), 2);
    auto* l_pKept = static_cast<TConversationNode*>(m_pScrap->tvMain->topLevelItem(1));
    EXPECT_EQ(m_pScrap->GetSelectedNode(), l_pKept);
    EXPECT_EQ(l_pKept->text(0).toStdString(), "[elder] - Answer");
    EXPECT_EQ(m_conv.CopiedNode, l_pKept);
    EXPECT_EQ(m_conv.CutNode, nullptr);
}

TEST_F(TreeLink, CtrlDragOfAnEntryOntoAReplyLinksByTheLinkMode)
{
    for (uint8_t l_nMode : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(l_nMode);
        m_options.ConvLinkLinkMode = l_nMode;
        TfraConversationTree* l_pTree = LoadDemo();
        TConversationNode* l_pBeta = At(l_pTree, {1});
        TConversationNode* l_pBye = At(l_pTree, {0, 1});
        l_pTree->SelectNode(l_pBeta);
        l_pTree->tvMainStartDrag(true);
        ASSERT_TRUE(l_pTree->tvMainDragOver(l_pTree->tvMain, l_pBye));
        // Drags from another view are refused.
        EXPECT_FALSE(l_pTree->tvMainDragOver(nullptr, l_pBye));
        ASSERT_TRUE(l_pTree->tvMainDragDrop(l_pTree->tvMain, l_pBye));
        // Mode 0 puts the link under the dragged node: "Beta" gets a link to "Bye". Mode 1 puts it
        // under the node dropped on: "Bye" gets a link to "Beta". Both are allowed because the two
        // are of different kinds.
        TConversationNode* l_pParent = l_nMode == 0 ? l_pBeta : l_pBye;
        ASSERT_EQ(l_pParent->childCount(), 1);
        EXPECT_EQ(l_pParent->ChildNode(0)->Link->TargetNode, l_nMode == 0 ? l_pBye : l_pBeta);
        EXPECT_EQ((l_nMode == 0 ? l_pBye : l_pBeta)->childCount(), 0);
        EXPECT_TRUE(l_pTree->IsModified());
    }
}

TEST_F(TreeLink, DropsInsertBeforeAnEntryAppendToAReplyAndNeverEnterTheirOwnSubtree)
{
    TfraConversationTree* l_pTree = LoadDemo();
    TConversationNode* l_pAlpha = At(l_pTree, {0});
    TConversationNode* l_pBeta = At(l_pTree, {1});
    TConversationNode* l_pLong = At(l_pTree, {2});
    TConversationNode* l_pBye = At(l_pTree, {0, 1});
    // Runs the same steps as a mouse drag without the control key: the node is selected first,
    // because the drag starts from the selection. Returns whether the drop was accepted.
    auto l_drop = [l_pTree](TConversationNode* a_pDragged, TConversationNode* a_pUnder) {
        l_pTree->SelectNode(a_pDragged);
        l_pTree->tvMainStartDrag(false);
        return l_pTree->tvMainDragDrop(l_pTree->tvMain, a_pUnder);
    };
    // Both are entries, so the dragged one is placed before the other as its sibling, and the
    // order becomes the long line, "Alpha", "Beta".
    ASSERT_TRUE(l_drop(l_pLong, l_pAlpha));
    EXPECT_EQ(At(l_pTree, {0}), l_pLong);
    EXPECT_EQ(At(l_pTree, {1}), l_pAlpha);
    EXPECT_EQ(m_conv.DragMode, 3);
    // An entry on a reply becomes its last child. "Bye" had none, so it also loses its end marker,
    // and the root is left with two entries.
    ASSERT_TRUE(l_drop(l_pBeta, l_pBye));
    EXPECT_EQ(l_pBye->ChildNode(l_pBye->childCount() - 1), l_pBeta);
    EXPECT_EQ(l_pBye->text(0).toStdString(), "Bye");
    EXPECT_EQ(l_pTree->GetRootNode()->childCount(), 2);

    // Into its own subtree, onto a link of the other kind, a reply onto the root: nothing changes.
    const std::vector<std::string> l_before = Captions(l_pAlpha);
    // "Alpha" is at index 1 since the first drop, so this path is "Answer", below Alpha itself.
    // Accepting it would cut the whole branch off from the root.
    EXPECT_FALSE(l_drop(l_pAlpha, At(l_pTree, {1, 0, 0})));
    EXPECT_FALSE(l_drop(At(l_pTree, {1, 0}), At(l_pTree, {1, 2, 0})));
    EXPECT_FALSE(l_drop(At(l_pTree, {1, 0}), l_pTree->GetRootNode()));
    EXPECT_EQ(Captions(l_pAlpha), l_before);
    EXPECT_EQ(At(l_pTree, {1}), l_pAlpha);
}

TEST_F(TreeLink, KeysAndTheMouseRunTheCommandsWhileTheyAreEnabled)
{
    TfraConversationTree* l_pTree = LoadDemo();
    l_pTree->resize(400, 400);
    l_pTree->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(l_pTree));
    QWidget* l_pView = l_pTree->tvMain->viewport();
    // Clicks at the place where the node is drawn, so the event takes the view's own path to the
    // node and its parents have to be expanded.
    auto l_click = [l_pTree, l_pView](QTreeWidgetItem* a_pNode, Qt::MouseButton a_button = Qt::LeftButton) {
        QTest::mouseClick(l_pView, a_button, {}, l_pTree->tvMain->visualItemRect(a_pNode).center());
    };
    // The commands' captions come from the talk table.
    EXPECT_EQ(l_pTree->actCopy->text(), "#61625");
    EXPECT_EQ(l_pTree->actSpellCheck->text(), "#83467");
    TConversationNode* l_pRoot = l_pTree->GetRootNode();
    l_click(At(l_pTree, {1}));
    EXPECT_EQ(l_pTree->GetSelectedNode(), At(l_pTree, {1}));
    EXPECT_EQ(m_messages.back(), WM_CONV_SELECT);
    QTest::keyClick(l_pTree->tvMain, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(m_conv.CopiedNode, At(l_pTree, {1}));
    l_click(l_pRoot);
    // The root is selected and "Beta" copied, so the key for pasting in full adds a fourth entry
    // with Beta's caption.
    QTest::keyClick(l_pTree->tvMain, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(l_pRoot->childCount(), 4);
    EXPECT_EQ(At(l_pTree, {3})->text(0).toStdString(), "[#8281] - Beta");
    // The paste left the root selected, so the add key gives it a fifth entry, which is the one
    // cut further down.
    QTest::keyClick(l_pTree->tvMain, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(l_pRoot->childCount(), 5);
    // Cut needs a line: on the root Delete does nothing.
    QTest::keyClick(l_pTree->tvMain, Qt::Key_Delete);
    EXPECT_EQ(l_pRoot->childCount(), 5);
    l_click(At(l_pTree, {4}));
    QTest::keyClick(l_pTree->tvMain, Qt::Key_Delete);
    EXPECT_EQ(l_pRoot->childCount(), 4);
    // A right click selects and shows the menu.
    l_click(At(l_pTree, {2}), Qt::RightButton);
    EXPECT_EQ(l_pTree->GetSelectedNode(), At(l_pTree, {2}));
    EXPECT_TRUE(l_pTree->pmMain->isVisible());
    // An open popup takes the mouse and keyboard input, so it is closed before the test goes on.
    l_pTree->pmMain->hide();
    l_pTree->actCollapseAllExecute();
    // The root stays open, otherwise collapsing would hide the whole conversation.
    EXPECT_TRUE(l_pRoot->isExpanded());
    EXPECT_FALSE(At(l_pTree, {0})->isExpanded());
    // Test opens the test dialog on the selected line.
    QString l_sShown;
    // Made before the command because the test dialog is modal. The callback reads the text first
    // and then closes the dialog, which lets actTestExecute return.
    ModalAnswerer<TdlgConversationTest> l_tester([&l_sShown](TdlgConversationTest& r_test) {
        l_sShown = r_test.lCurrentText->text();
        QTest::mouseClick(r_test.bDone, Qt::LeftButton);
    });
    l_pTree->SelectNode(At(l_pTree, {0, 0}));
    l_pTree->actTestExecute();
    EXPECT_EQ(l_sShown, "Ask");
    l_pTree->actSaveExecute();
    l_pTree->actSetBookmarkExecute();
    l_pTree->actCloseExecute();
    // Selections and edits sent messages too, so only the last three are compared. These commands
    // leave the work to the editor window.
    EXPECT_EQ(std::vector<int>(m_messages.end() - 3, m_messages.end()),
              (std::vector<int>{WM_CONV_SAVE, WM_CONV_BOOKMARK, WM_CONV_CLOSE}));
}

class CopySyncList : public ConversationTreeBase {};

// Has a suite name of its own because GoogleTest does not allow TEST and TEST_F in one suite. The
// nodes belong to no tree, as the map compares only their addresses.
TEST(CopySyncListMap, AddRefusesRecordedNodesAndLookupsAnswerTheFirstTriple)
{
    TConversationNode l_old1;
    TConversationNode l_old2;
    TConversationNode l_new1;
    TConversationNode l_new2;
    SyncStruct l_model;
    TCopySyncList l_map;
    // A triple without any node is refused, even with a model, as there would be nothing to look
    // up by.
    EXPECT_FALSE(l_map.Add(nullptr, nullptr, &l_model));
    EXPECT_TRUE(l_map.Add(&l_old1, &l_new1, &l_model));
    EXPECT_FALSE(l_map.Add(&l_old1, &l_new2, nullptr));
    EXPECT_FALSE(l_map.Add(&l_old2, &l_new1, nullptr));
    // An old node may be missing, as for a node that is new without being a copy; the second new
    // node is free because its earlier triple was refused.
    EXPECT_TRUE(l_map.Add(nullptr, &l_new2, &l_model));
    EXPECT_EQ(l_map.NewForOld(&l_old1), &l_new1);
    EXPECT_EQ(l_map.OldForNew(&l_new1), &l_old1);
    EXPECT_EQ(l_map.SyncForNode(&l_new2), &l_model);
    // The model is in two triples, and the first one recorded answers.
    EXPECT_EQ(l_map.NodeForSync(&l_model), &l_new1);
    EXPECT_EQ(l_map.NewForOld(&l_old2), nullptr);
    // There is a triple whose old node is null, but a lookup by null must not return its new node.
    EXPECT_EQ(l_map.NewForOld(nullptr), nullptr);
}

TEST_F(CopySyncList, APastedSubtreeLinksToItsOwnCopiesAndCopiesWhatLiesInAnotherTree)
{
    TfraConversationTree* l_pFirst = LoadDemo();
    // Inside Alpha's subtree the answer gets a link back to "Ask"; "Bye" a link to Beta outside it.
    l_pFirst->LinkNodes(At(l_pFirst, {0, 0}), At(l_pFirst, {0, 0, 0}), true);
    // This target lies outside the copied branch, so there will be no copy of it for the pasted
    // link to point to.
    l_pFirst->LinkNodes(At(l_pFirst, {1}), At(l_pFirst, {0, 1}), true);
    TfraConversationTree* l_pSecond = MakeTree();
    // The missing file leaves a root to paste under, so every other line in this tree comes from
    // the paste.
    l_pSecond->LoadConversation("no_such_file", nullptr);
    l_pFirst->SelectNode(At(l_pFirst, {0}));
    l_pFirst->actCopyExecute();
    l_pSecond->SelectNode(l_pSecond->GetRootNode());
    l_pSecond->actPasteExecute();
    TConversationNode* l_pCopy = At(l_pSecond, {0});
    ASSERT_NE(l_pCopy, nullptr);
    EXPECT_EQ(Captions(l_pCopy), Captions(At(l_pFirst, {0})));
    TConversationNode* l_pBack = At(l_pSecond, {0, 0, 0, 0});
    ASSERT_TRUE(l_pBack->IsLinkNode());
    // The first tree has a line at the same place, so the comparison is with the node of the
    // second tree: the link followed its target into the copy.
    EXPECT_EQ(l_pBack->Link->TargetNode, At(l_pSecond, {0, 0}));
    EXPECT_EQ(At(l_pSecond, {0, 2, 0})->Link->TargetNode, At(l_pSecond, {0, 0, 0}));
    // The link to Beta became a full copy of Beta, in the link's place.
    TConversationNode* l_pBeta = At(l_pSecond, {0, 1, 0});
    EXPECT_FALSE(l_pBeta->IsLinkNode());
    EXPECT_EQ(l_pBeta->text(0).toStdString(), "[#8281] - Beta");
    // Goes through every item at every depth. A link that still pointed into the first tree would
    // refer to a node that goes when that tree is closed.
    for (QTreeWidgetItemIterator l_it(l_pSecond->tvMain); *l_it != nullptr; ++l_it) {
        const auto* l_pNode = static_cast<TConversationNode*>(*l_it);
        if (l_pNode->IsLinkNode()) {
            EXPECT_TRUE(l_pSecond->OwnsNode(l_pNode->Link->TargetNode));
        }
    }
}

TEST_F(CopySyncList, AScrapLinkIntoAClosedTabBecomesAFullCopy)
{
    TfraConversationTree* l_pTab = LoadDemo();
    MakeScrap();
    m_pScrap->SelectNode(m_pScrap->GetRootNode());
    // Copies the empty reply with its link but without "Answer", the link's target. The Scrap tree
    // lets the link point into the tab for as long as the tab is open.
    TConversationNode* l_pKept = m_pScrap->PasteNode(At(l_pTab, {0, 2}));
    ASSERT_NE(l_pKept, nullptr);
    ASSERT_TRUE(l_pKept->ChildNode(0)->IsLinkNode());
    EXPECT_FALSE(m_pScrap->OwnsNode(l_pKept->ChildNode(0)->Link->TargetNode));
    m_conv.CopiedNode = At(l_pTab, {0, 0, 0});
    // The demo tree was made first and is the first element; the Scrap tree after it stays alive,
    // and so does l_pKept.
    m_trees.erase(m_trees.begin());  // the tab closes
    // The copied node belonged to the closed tree, so it is cleared and a later paste finds
    // nothing where it would otherwise follow a stale pointer.
    EXPECT_EQ(m_conv.CopiedNode, nullptr);
    TConversationNode* l_pCopy = l_pKept->ChildNode(0);
    EXPECT_FALSE(l_pCopy->IsLinkNode());
    EXPECT_EQ(m_pScrap->GetNodeText(l_pCopy).CStr(), std::string("[elder] - Answer"));
    EXPECT_EQ(English(l_pCopy->Link->Dialogue->Text), "Answer");
    m_pScrap->SelectNode(l_pCopy);
    // The former link must behave as an ordinary line now: a double click has no target to jump
    // to, and the selection stays where it is.
    m_pScrap->tvMainDblClick(l_pCopy);
    m_pScrap->RefreshNodeImages();
    EXPECT_EQ(m_pScrap->GetSelectedNode(), l_pCopy);
}

// The spelling check over a dictionary of two words.
class ConversationTreeSpelling : public ConversationTreeBase {
protected:
    void SetUp() override
    {
        ConversationTreeBase::SetUp();
        m_install.WriteFile("dict/en_US.aff", "SET UTF-8\nTRY ehlowrd\n");
        // The first line of a word list gives the number of words. With just these two, every
        // other word in the fixture is a spelling mistake.
        m_install.WriteFile("dict/en_US.dic", "2\nhello\nworld\n");
        ASSERT_TRUE(SpellCheckInitialize(CTavString(m_install.Path("dict").c_str()), 1, false, 0));
        WriteDemo("spell", [](TDataFile& r_data) {
            // The tree is "helo world" with the replies "wrold", above "hello wordl", and "world",
            // followed by a second entry "hellp" without children. Correct and wrong words are
            // mixed in one line to show that only the wrong one is offered.
            Add(r_data, false, -1, "helo world");
            SyncStruct* l_pOther = Add(r_data, false, -1, "hellp");
            // Two more wrong texts in another language, one for each gender. They must be neither
            // offered nor changed by a check in language 0.
            l_pOther->Dialogue->Text.AddString(2, CTavString("hellp"), 0);
            l_pOther->Dialogue->Text.AddString(2, CTavString("hellq"), 1);
            Add(r_data, true, 0, "wrold");
            Add(r_data, false, 0, "hello wordl");
            Add(r_data, true, 0, "world");
        });
        m_pTree = MakeTree();
        ASSERT_TRUE(m_pTree->LoadConversation("spell", nullptr));
    }
    void TearDown() override
    {
        // The checker works on the dictionary files of the test's install, so it is shut down
        // before the base class clears up.
        SpellCheckShutdown();
        ConversationTreeBase::TearDown();
    }
    std::string Text(std::initializer_list<int> a_path) { return English(At(m_pTree, a_path)->Link->Dialogue->Text); }

    TfraConversationTree* m_pTree = nullptr;
    QStringList m_words;
};

TEST_F(ConversationTreeSpelling, WalksTheSubtreeDepthFirstAndACancelLeavesTheRestAlone)
{
    // Corrects every word except "wordl", where it cancels. Words beginning with "h" become
    // "hello" and the others "world".
    ModalAnswerer<TdlgSpellCheck> l_answerer([this](TdlgSpellCheck& r_dialog) {
        m_words << r_dialog.lWord->text();
        if (r_dialog.lWord->text() == "wordl") {
            r_dialog.bCancel->click();
            return;
        }
        r_dialog.eChangeTo->setText(r_dialog.lWord->text().startsWith("h") ? "hello" : "world");
        r_dialog.bChange->click();
    });
    qdv::test::ScriptedPrompter l_prompter;
    m_pTree->SelectNode(m_pTree->GetRootNode());
    m_pTree->actSpellCheckExecute();
    // The order shows the walk: the entry, its first reply, then the entry below that. The second
    // starting entry "hellp" comes after the cancel and is not offered.
    EXPECT_EQ(m_words, (QStringList{"helo", "wrold", "wordl"}));
    EXPECT_EQ(l_prompter.Texts(), QStringList{"#83455"});
    // Corrections made before the cancel are kept; the cancel leaves alone the word it was given
    // for and all that follows.
    EXPECT_EQ(Text({0}), "hello world");
    EXPECT_EQ(Text({0, 0}), "world");
    EXPECT_EQ(Text({0, 0, 0}), "hello wordl");
    EXPECT_EQ(Text({1}), "hellp");
    EXPECT_EQ(m_options.AutoSpellCheckConv, 0);
}

TEST_F(ConversationTreeSpelling, ANodeWithoutChildrenIsCheckedAloneInItsEditingLanguage)
{
    ModalAnswerer<TdlgSpellCheck> l_answerer([this](TdlgSpellCheck& r_dialog) {
        m_words << r_dialog.lWord->text();
        r_dialog.eChangeTo->setText("hello");
        r_dialog.bChange->click();
    });
    qdv::test::ScriptedPrompter l_prompter;
    m_pTree->SelectNode(At(m_pTree, {1}));
    m_pTree->actSpellCheckExecute();
    // One word in one language is offered, although the node holds three wrong texts.
    EXPECT_EQ(m_words, QStringList{"hellp"});
    EXPECT_EQ(l_prompter.Texts(), QStringList{"#63221"});
    const CTavLocString& r_text = At(m_pTree, {1})->Link->Dialogue->Text;
    EXPECT_EQ(English(r_text), "hello");
    EXPECT_EQ(English(r_text, 2, 0), "hellp");
    EXPECT_EQ(English(r_text, 2, 1), "hellq");
    // The caption is checked too, because it has to be rebuilt after the correction and not just
    // the text behind it.
    EXPECT_EQ(m_pTree->GetNodeText(At(m_pTree, {1})).CStr(), std::string("[#8281] - hello"));
}

}  // namespace conversationtree_test
