// The game reads the conversations the editor writes: each file loads in the server's own reader
// with its links, and the server finds the same starting entries, entries and replies, linked the
// same way and with the same conditions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "qdtoolset/conversationclasses.h"
#include "qdtoolset/conversationfile.h"
#include "serverobject/qdsdialog.h"
#include "tavbase/resgff.h"
#include "testsupport/toolsetfixture.h"

namespace dialogueserver_test {

// Each case builds a conversation in a TDataFile, saves it, loads the file with CQDSDialog and
// compares two texts: EditorView of the model and ServerView of the loaded dialog. Both views
// write starts, then entries, then replies in the same format, so one string comparison covers
// order, links and conditions, and a change to one view needs the same change in the other. The
// model keeps links as nodes among the real ones, while the server keeps them inside each line,
// and EditorView evens out that difference. Last, the file is read into a fresh TDataFile and
// viewed again.
CTavLocString English(const char* a_pText)
{
    CTavLocString l_sText;
    l_sText.AddString(0, CTavString(a_pText));
    return l_sText;
}

// Reads language 0, the one the overload above writes; the two have to agree on it.
std::string English(const CTavLocString& a_sText)
{
    CTavString l_sText;
    a_sText.GetLanguageString(0, l_sText);
    return l_sText.CStr();
}

// a_nParent is an index in the opposite list, or -1 for a start. The returned pointer refers to
// the node now held by r_data, so a case can go on changing it.
SyncStruct* Add(TDataFile& r_data, bool a_bReply, int32_t a_nParent, const char* a_pText, const char* a_pActive = "")
{
    auto l_pNode = std::make_unique<SyncStruct>(nullptr, a_nParent, -1, a_bReply ? uint8_t{1} : uint8_t{0});
    l_pNode->Dialogue->Text = English(a_pText);
    l_pNode->Dialogue->Active = CResRef(a_pActive);
    return r_data.AddNode(l_pNode, true);
}

// The conversation as the game walks it: every line with the lines it leads to in display order.
std::string EditorView(const TDataFile& a_data)
{
    std::string l_sView;
    std::vector<SyncStruct*> l_starting;
    a_data.Entries->GetChildren(-1, &l_starting);
    // GetChildren delivers the lowest Position first, and the highest is displayed first, hence
    // the walk from the back.
    for (auto l_it = l_starting.rbegin(); l_it != l_starting.rend(); ++l_it) {
        // The text comes from the link's target but the condition from the node itself, because a
        // link has an Active of its own.
        l_sView += "start " + English(a_data.ResolveLink(*l_it)->Dialogue->Text) + " if " +
                   (*l_it)->Dialogue->Active.GetResRefStr().CStr() + "\n";
    }
    for (const TDialogueList* l_pList : {a_data.Entries.get(), a_data.Replies.get()}) {
        for (int32_t i = 0; i < l_pList->GetCount(); ++i) {
            const SyncStruct* l_pNode = l_pList->Get(i);
            // A link takes a place in the list but is no line for the server; it shows up only
            // among its parent's children.
            if (l_pNode->AsLink() != nullptr) {
                continue;
            }
            l_sView += English(l_pNode->Dialogue->Text) + ":";
            std::vector<SyncStruct*> l_children;
            a_data.GetChildren(l_pNode, l_children);
            for (auto l_it = l_children.rbegin(); l_it != l_children.rend(); ++l_it) {
                l_sView += " " + English(a_data.ResolveLink(*l_it)->Dialogue->Text) + "/" +
                           (*l_it)->Dialogue->Active.GetResRefStr().CStr();
            }
            l_sView += "\n";
        }
    }
    return l_sView;
}

std::string ServerView(const CQDSDialog& a_dialog)
{
    std::string l_sView;
    for (const CQDSDialogLink& r_start : a_dialog.m_lstStarting) {
        // On this side the condition belongs to the link that leads to a line, so two links to one
        // line can differ in it.
        l_sView += "start " + English(a_dialog.m_lstEntries.at(r_start.m_nIndex).m_sText) + " if " +
                   r_start.m_cActive.GetResRefStr().CStr() + "\n";
    }
    for (const auto* l_pLines : {&a_dialog.m_lstEntries, &a_dialog.m_lstReplies}) {
        const auto& r_targets = l_pLines == &a_dialog.m_lstEntries ? a_dialog.m_lstReplies : a_dialog.m_lstEntries;
        for (const CQDSDialogLine& r_line : *l_pLines) {
            l_sView += English(r_line.m_sText) + ":";
            for (const CQDSDialogLink& r_link : r_line.m_lstLinks) {
                l_sView +=
                    " " + English(r_targets.at(r_link.m_nIndex).m_sText) + "/" + r_link.m_cActive.GetResRefStr().CStr();
            }
            l_sView += "\n";
        }
    }
    return l_sView;
}

// pName serves as the resource name of the saved file and as the test's name suffix, so it must be
// unique and made of characters that suit both.
struct Conversation {
    const char* pName;
    std::function<void(TDataFile&)> build;
};

// GoogleTest finds this by argument lookup and prints the name; otherwise a failure would show the
// raw bytes of the struct.
void PrintTo(const Conversation& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName;
}

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from ToolsetFixture.
class DialogueFileServer : public qdv::test::ToolsetFixture, public ::testing::WithParamInterface<Conversation> {};

TEST_P(DialogueFileServer, TheGameReadsTheSameConversation)
{
    TDataFile l_data;
    GetParam().build(l_data);
    TDialogueFile l_file;
    ASSERT_TRUE(l_file.SaveConversationFile(&l_data, GetParam().pName));
    CQDSDialog l_dialog;
    ASSERT_EQ(l_dialog.LoadDialogResource(CResRef(GetParam().pName), 1), 1);
    // Two empty views would be equal, so the comparison needs at least one start to mean
    // something.
    EXPECT_NE(l_dialog.m_lstStarting.size(), 0u);
    EXPECT_EQ(ServerView(l_dialog), EditorView(l_data));
    // And what the editor reads back is what it wrote.
    TDataFile l_read;
    ASSERT_EQ(l_file.LoadConversationFile(&l_read, GetParam().pName), 2);
    EXPECT_EQ(EditorView(l_read), EditorView(l_data));
}

const Conversation kConversations[] = {
    {"lonely", [](TDataFile& r_data) { Add(r_data, false, -1, "hello", "may_talk"); }},
    {"shared",
     [](TDataFile& r_data) {
         Add(r_data, false, -1, "first");
         Add(r_data, false, -1, "second");
         SyncStruct* l_pReply = Add(r_data, true, 0, "shared", "cond_own");
         // One reply reached from two entries under different conditions: the views show "first:
         // shared/cond_own" and "second: shared/cond_link".
         LinkSyncStruct* l_pLink = r_data.CreateLink(l_pReply, 1);
         l_pLink->Dialogue->Active = CResRef("cond_link");
         l_pLink->Dialogue->Comment = CTavString("again");
     }},
    {"shifted",
     [](TDataFile& r_data) {
         Add(r_data, false, -1, "one");
         Add(r_data, false, -1, "two");
         // The names give the places in the reply list: the links take 1 and 3, so r2 and r4 sit
         // at 2 and 4 but are the second and third real replies. Indexes that counted the links
         // would lead the server to wrong lines.
         SyncStruct* l_pR0 = Add(r_data, true, 0, "r0");
         r_data.CreateLink(l_pR0, 1);
         SyncStruct* l_pR2 = Add(r_data, true, 0, "r2");
         r_data.CreateLink(l_pR2, 1);
         Add(r_data, true, 1, "r4", "last");
     }},
    {"trip",
     [](TDataFile& r_data) {
         Add(r_data, false, -1, "greet", "if_day");
         Add(r_data, false, -1, "night", "if_night");
         SyncStruct* l_pAsk = Add(r_data, true, 0, "ask", "can_ask");
         Add(r_data, true, 0, "leave");
         Add(r_data, false, 0, "answer");
         r_data.GetEntry(2)->Dialogue->Quest = CTavString("q_main");
         // This closes a loop, ask to answer and back to ask, and the next link leads from leave
         // to the start greet. The views list lines flat and do not descend, so loops cannot trap
         // them.
         r_data.CreateLink(l_pAsk, 2)->Dialogue->Active = CResRef("again");
         r_data.CreateLink(r_data.GetEntry(0), 1);
     }},
};

INSTANTIATE_TEST_SUITE_P(Written, DialogueFileServer, ::testing::ValuesIn(kConversations),
                         [](const ::testing::TestParamInfo<Conversation>& a_info) { return a_info.param.pName; });

}  // namespace dialogueserver_test
