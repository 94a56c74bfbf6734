// The conversation in memory: sibling places, parents, links, texts, word counts and grafting one
// conversation into another.
#include "qdtoolset/conversationclasses.h"

#include <gtest/gtest.h>

#include <time.h>

#include <functional>
#include <string>
#include <vector>

namespace conversationclasses_test {

// A table of cases, each run on its own empty TDataFile, fixes how indexes, parents, sibling
// places and links must behave, and a separate test limits the time of node lookups. A ParentIndex
// counts in the opposite list, with -1 for a start, while a link lives in the same list as its
// target. Position runs downwards in display order, so the last child shown has 0. Add and Shown
// keep the cases short by building nodes from plain text and turning a parent's children into one
// string.
CTavLocString English(const char* a_pText)
{
    CTavLocString l_sText;
    l_sText.AddString(0, CTavString(a_pText));
    return l_sText;
}

// A null node gives a marker text, so a failed lookup shows as a mismatch instead of a crash. A
// node that is not null must still hold its Dialogue.
std::string TextOf(const SyncStruct* a_pNode)
{
    return a_pNode == nullptr ? std::string("<null>") : std::string(GetDialogueText(*a_pNode->Dialogue).CStr());
}

// With the default a_nPosition of -1 the node becomes the last child shown: it gets Position 0 and
// its siblings move up by one. The result is null if AddNode refuses the parent.
SyncStruct* Add(TDataFile& r_data, bool a_bReply, int32_t a_nParent, const char* a_pText, int32_t a_nPosition = -1)
{
    auto l_pNode = std::make_unique<SyncStruct>(nullptr, a_nParent, a_nPosition, a_bReply ? uint8_t{1} : uint8_t{0});
    l_pNode->Dialogue->Text = English(a_pText);
    return r_data.AddNode(l_pNode, true);
}

// Texts in display order: highest Position first.
std::string Shown(const TDataFile& a_data, const SyncStruct* a_pParent)
{
    std::vector<SyncStruct*> l_children;
    a_data.GetChildren(a_pParent, l_children);
    std::string l_sShown;
    for (auto l_it = l_children.rbegin(); l_it != l_children.rend(); ++l_it) {
        // The number stands beside the text so that a gap or a repeated Position shows up even
        // when the order is right.
        l_sShown += (l_sShown.empty() ? "" : ",") + TextOf(*l_it) + "@" + std::to_string((*l_it)->Position);
    }
    return l_sShown;
}

// run holds the case's own expectations. A failing ASSERT in it leaves only that function, and
// pName must be unique because it becomes part of the test's name.
struct ModelCase {
    const char* pName;
    std::function<void(TDataFile&)> run;
};

// Lets GoogleTest print the case by name instead of as raw bytes.
void PrintTo(const ModelCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName;
}

class DialogueListCases : public ::testing::TestWithParam<ModelCase> {};

TEST_P(DialogueListCases, Behaves)
{
    // A new model for each case, so indexes start at 0 in both lists.
    TDataFile l_data;
    GetParam().run(l_data);
}

const ModelCase kModelCases[] = {
    {"ThreeNewChildrenShowInTheirOrder",
     [](TDataFile& r_data) {
         SyncStruct* l_pEntry = Add(r_data, false, -1, "greet");
         Add(r_data, true, 0, "first");
         Add(r_data, true, 0, "second");
         Add(r_data, true, 0, "third");
         // first starts at 0, goes to 1 when second is added and to 2 when third is added.
         EXPECT_EQ(Shown(r_data, l_pEntry), "first@2,second@1,third@0");
     }},
    {"MoveBeyondTheSiblingsClamps",
     [](TDataFile& r_data) {
         SyncStruct* l_pEntry = Add(r_data, false, -1, "greet");
         Add(r_data, true, 0, "a");
         Add(r_data, true, 0, "b");
         SyncStruct* l_pLast = Add(r_data, true, 0, "c");
         ASSERT_EQ(l_pLast->Position, 0);
         // Three siblings have places 0 to 2, so 5 becomes 2. c goes to the top, while a drops
         // from 2 to 1 and b from 1 to 0.
         EXPECT_TRUE(r_data.SetPosition(l_pLast, 5));
         EXPECT_EQ(Shown(r_data, l_pEntry), "c@2,a@1,b@0");
     }},
    {"SetParentToTheSameParentOnlyRenumbers",
     [](TDataFile& r_data) {
         SyncStruct* l_pEntry = Add(r_data, false, -1, "greet");
         SyncStruct* l_pA = Add(r_data, true, 0, "a");
         Add(r_data, true, 0, "b");
         l_pA->Position = 7;  // a gap, as a graft leaves one
         // With the parent unchanged the node keeps its rank: 7 is above b's 0, so a becomes 1 and
         // is not sent to the last place as it would be under a new parent.
         EXPECT_TRUE(r_data.SetParent(l_pA, 0));
         EXPECT_EQ(Shown(r_data, l_pEntry), "a@1,b@0");
     }},
    {"SetParentMovesToTheLastChildAndClosesTheGap",
     [](TDataFile& r_data) {
         SyncStruct* l_pOne = Add(r_data, false, -1, "one");
         SyncStruct* l_pTwo = Add(r_data, false, -1, "two");
         SyncStruct* l_pA = Add(r_data, true, 0, "a");
         Add(r_data, true, 0, "b");
         Add(r_data, true, 0, "c");
         Add(r_data, true, 1, "x");
         // Before the move a, b and c have 2, 1 and 0 under one, and x has 0 under two. The old
         // siblings stay closed up at 1 and 0, and x rises to 1 to make room for a at 0.
         EXPECT_TRUE(r_data.SetParent(l_pA, 1));
         EXPECT_EQ(Shown(r_data, l_pOne), "b@1,c@0");
         EXPECT_EQ(Shown(r_data, l_pTwo), "x@1,a@0");
         EXPECT_FALSE(r_data.SetParent(l_pA, 2));  // no such entry
         // A refused move leaves the old parent in place.
         EXPECT_EQ(l_pA->ParentIndex, 1);
     }},
    {"LinkOfALinkTargetsTheFinalNode",
     [](TDataFile& r_data) {
         Add(r_data, false, -1, "one");
         Add(r_data, false, -1, "two");
         SyncStruct* l_pReply = Add(r_data, true, 0, "r");
         LinkSyncStruct* l_pLink = r_data.CreateLink(l_pReply, 1);
         ASSERT_NE(l_pLink, nullptr);
         // The source is the link at index 1 of the replies, yet the new link's TargetIndex is 0,
         // the reply itself, so links do not form chains.
         LinkSyncStruct* l_pSecond = r_data.CreateLink(l_pLink, 0);
         ASSERT_NE(l_pSecond, nullptr);
         EXPECT_EQ(l_pSecond->TargetIndex, 0);
         EXPECT_EQ(r_data.ResolveLink(l_pSecond), l_pReply);
         EXPECT_EQ(l_pSecond->ParentIndex, 0);
         // The new link joins its own target under entry 0 as the last child, which pushes the
         // reply from 0 to 1.
         EXPECT_EQ(l_pSecond->Position, 0);
         EXPECT_EQ(l_pReply->Position, 1);
     }},
    {"SetTextOnANodeReachesItsLinksOnALinkOnlyThatLink",
     [](TDataFile& r_data) {
         Add(r_data, false, -1, "one");
         Add(r_data, false, -1, "two");
         SyncStruct* l_pReply = Add(r_data, true, 0, "old");
         LinkSyncStruct* l_pLink = r_data.CreateLink(l_pReply, 1);
         LinkSyncStruct* l_pOther = r_data.CreateLink(l_pReply, 0);
         // A link has a Dialogue of its own, so a new text on the target has to be carried over to
         // each link.
         EXPECT_TRUE(r_data.SetText(l_pReply, English("new")));
         EXPECT_EQ(TextOf(l_pLink), "new");
         EXPECT_EQ(TextOf(l_pOther), "new");
         // The other direction stays local: neither the target nor its other link takes over a
         // text set on a link.
         EXPECT_TRUE(r_data.SetText(l_pLink, English("own")));
         EXPECT_EQ(TextOf(l_pLink), "own");
         EXPECT_EQ(TextOf(l_pReply), "new");
         EXPECT_EQ(TextOf(l_pOther), "new");
         EXPECT_FALSE(r_data.SetText(nullptr, English("x")));
     }},
    {"NumWordsCountsRunsAndSkipsLinks",
     [](TDataFile& r_data) {
         // Two spaces in a row make one gap and the line feed separates too, which gives three
         // words.
         Add(r_data, false, -1, "one  two\nthree");
         SyncStruct* l_pReply = Add(r_data, true, 0, "\r");
         r_data.CreateLink(l_pReply, 0);
         EXPECT_EQ(CountDialogueWords(*r_data.GetEntry(0)->Dialogue), 3);
         // Three words in the entry and one in the reply. The link to that reply would bring the
         // total to 5 if it were counted.
         EXPECT_EQ(r_data.NumWords(), 4);  // a carriage return is a word character
     }},
    {"OutOfRangeLookupsAreNull",
     [](TDataFile& r_data) {
         Add(r_data, false, -1, "one");
         Add(r_data, true, 0, "r");
         // The count is the first index past the end.
         EXPECT_EQ(r_data.GetEntry(r_data.Entries->GetCount()), nullptr);
         EXPECT_EQ(r_data.GetReply(-1), nullptr);
         EXPECT_EQ(r_data.IndexOf(nullptr), -1);
         // An entry is not in the reply list, so the search for links to it there ends with -1,
         // here without a list to collect them.
         EXPECT_EQ(r_data.Replies->GetLinksTo(r_data.GetEntry(0), nullptr), -1);
         EXPECT_EQ(r_data.CreateLink(nullptr, 0), nullptr);
         SyncStruct l_stranger;
         EXPECT_EQ(r_data.ResolveLink(&l_stranger), nullptr);
         EXPECT_FALSE(r_data.SetPosition(&l_stranger, 0));
     }},
    {"AddNodeRefusesAParentOutsideTheOtherList",
     [](TDataFile& r_data) {
         Add(r_data, false, -1, "one");
         // With a single entry, 1 is just past the end and -2 lies below the -1 that marks a
         // start.
         for (int32_t l_nParent : {1, -2}) {
             auto l_pNode = std::make_unique<SyncStruct>(nullptr, l_nParent, -1, uint8_t{1});
             EXPECT_EQ(r_data.AddNode(l_pNode, true), nullptr) << l_nParent;
             // AddNode takes the pointer by reference, and a refused add does not move the node
             // out of it.
             EXPECT_NE(l_pNode, nullptr);  // still the caller's
         }
         EXPECT_EQ(r_data.Replies->GetCount(), 0);
     }},
    {"MergeUnderAReplyHangsTheStartsBelowIt",
     [](TDataFile& r_data) {
         Add(r_data, false, -1, "greet");
         SyncStruct* l_pReply = Add(r_data, true, 0, "ask");
         TDataFile l_other;
         Add(l_other, false, -1, "o1");
         Add(l_other, true, 0, "o1r");
         l_other.CreateLink(l_other.GetReply(0), 0);
         // Both lists of r_data already hold one node, so each index from l_other shifts by 1: o1
         // becomes entry 1, o1r becomes reply 1 with parent 1, and the link becomes reply 2 with
         // target 1.
         EXPECT_TRUE(r_data.Merge(l_pReply, &l_other));
         ASSERT_EQ(r_data.Entries->GetCount(), 2);
         ASSERT_EQ(r_data.Replies->GetCount(), 3);
         EXPECT_EQ(r_data.GetEntry(1)->ParentIndex, 0);
         EXPECT_EQ(Shown(r_data, l_pReply), "o1@0");
         EXPECT_EQ(r_data.GetReply(1)->ParentIndex, 1);
         ASSERT_NE(r_data.GetReply(2)->AsLink(), nullptr);
         EXPECT_EQ(r_data.GetReply(2)->AsLink()->TargetIndex, 1);
     }},
    {"MergeUnderAnEntryInsertsOneEmptyReply",
     [](TDataFile& r_data) {
         SyncStruct* l_pEntry = Add(r_data, false, -1, "greet");
         TDataFile l_other;
         Add(l_other, false, -1, "o1");
         Add(l_other, false, -1, "o2");
         // Entries and replies alternate, so the starts of l_other cannot hang directly under an
         // entry. Both go under the same inserted reply.
         EXPECT_TRUE(r_data.Merge(l_pEntry, &l_other));
         ASSERT_EQ(r_data.Replies->GetCount(), 1);
         EXPECT_EQ(TextOf(r_data.GetReply(0)), "");
         // This 0 is entry 0, greet; the 0 in the next two checks is reply 0, the inserted one.
         EXPECT_EQ(r_data.GetReply(0)->ParentIndex, 0);
         EXPECT_EQ(r_data.GetEntry(1)->ParentIndex, 0);
         EXPECT_EQ(r_data.GetEntry(2)->ParentIndex, 0);
     }},
    {"MergeUnderNullKeepsTheStartsOnTop",
     [](TDataFile& r_data) {
         Add(r_data, false, -1, "greet");
         TDataFile l_other;
         Add(l_other, false, -1, "o1");
         Add(l_other, true, 0, "o1r");
         EXPECT_TRUE(r_data.Merge(nullptr, &l_other));
         EXPECT_EQ(r_data.GetEntry(1)->ParentIndex, -1);
         // The reply list was empty, so o1r keeps index 0, but its parent shifts from 0 to 1
         // because greet already holds entry 0.
         EXPECT_EQ(r_data.GetReply(0)->ParentIndex, 1);
         EXPECT_FALSE(r_data.Merge(nullptr, nullptr));
     }},
    {"ANodeIsFoundInItsOwnListOnly",
     [](TDataFile& r_data) {
         SyncStruct* l_pEntry = Add(r_data, false, -1, "greet");
         SyncStruct* l_pReply = Add(r_data, true, 0, "answer");
         LinkSyncStruct* l_pLink = r_data.CreateLink(l_pReply, 0);
         EXPECT_EQ(r_data.Entries->IndexOf(l_pEntry), 0);
         EXPECT_EQ(r_data.Replies->IndexOf(l_pEntry), -1);
         // The link comes after its target in the reply list and has an index of its own, separate
         // from the target's 0.
         EXPECT_EQ(r_data.Replies->IndexOf(l_pLink), 1);
         EXPECT_EQ(r_data.IndexOf(l_pReply), 0);
         for (TDialogueList* l_pList : {r_data.Entries.get(), r_data.Replies.get()}) {
             for (int32_t i = 0; i < l_pList->GetCount(); ++i) {
                 // Looking up by node and by content must agree for each node, links included.
                 EXPECT_EQ(l_pList->IndexOf(l_pList->Get(i)), l_pList->IndexOfDialogue(l_pList->Get(i)->Dialogue.get()));
             }
         }
         // A node no list holds, and a held node whose content was taken away, are in none.
         SyncStruct l_free;
         EXPECT_EQ(r_data.IndexOf(&l_free), -1);
         EXPECT_EQ(r_data.ResolveLink(&l_free), nullptr);
         EXPECT_FALSE(r_data.SetParent(&l_free, 0));
         // l_pTaken keeps the content alive, so the lookup by its address below uses a valid
         // pointer although the node has given it up.
         std::unique_ptr<TDialogue> l_pTaken = std::move(l_pEntry->Dialogue);
         EXPECT_EQ(r_data.IndexOf(l_pEntry), -1);
         EXPECT_EQ(r_data.Entries->IndexOfDialogue(l_pTaken.get()), -1);
     }},
};

// Every operation on a node finds the node first: in a long conversation walked node by node
// that must not be a pass over both lists each time.
TEST(DialogueListSpeed, FindingEachNodeOfALongConversationTakesNoPassOverTheLists)
{
    constexpr int32_t kNodes = 60000;
    TDataFile l_data;
    for (int32_t i = 0; i < kNodes; ++i) {
        auto l_pEntry = std::make_unique<SyncStruct>(nullptr, -1, -1, uint8_t{0});
        l_data.Entries->Add(std::move(l_pEntry));
        // Reply i hangs under entry i, which is already in its list at this point.
        auto l_pReply = std::make_unique<SyncStruct>(nullptr, i, -1, uint8_t{1});
        l_data.Replies->Add(std::move(l_pReply));
    }
    timespec l_start{};
    // CPU time of this thread, so waiting for other processes does not count. The clock starts
    // after the lists are filled, which leaves the building out.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &l_start);
    int64_t l_nSum = 0;
    for (int32_t i = 0; i < kNodes; ++i) {
        SyncStruct* l_pEntry = l_data.GetEntry(i);
        // A node that is no link resolves to itself.
        ASSERT_EQ(l_data.ResolveLink(l_pEntry), l_pEntry);
        l_nSum += l_data.IndexOf(l_pEntry);
    }
    timespec l_end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &l_end);
    // The nanosecond part can be negative: from 1.9 s to 2.1 s it is 1 - 0.8 = 0.2 s.
    const double l_fSeconds =
        static_cast<double>(l_end.tv_sec - l_start.tv_sec) + static_cast<double>(l_end.tv_nsec - l_start.tv_nsec) * 1e-9;
    // The indexes 0 to 59999 add up to 1799970000. The product before halving is 3599940000, too
    // large for 32 signed bits, hence int64_t.
    EXPECT_EQ(l_nSum, int64_t{kNodes} * (kNodes - 1) / 2);
    // A pass over the lists per node is some 5e9 steps (seconds); a direct lookup is microseconds.
    EXPECT_LT(l_fSeconds, 0.5) << "each node was looked for in the lists";
}

INSTANTIATE_TEST_SUITE_P(DataFile, DialogueListCases, ::testing::ValuesIn(kModelCases),
                         [](const ::testing::TestParamInfo<ModelCase>& a_info) { return a_info.param.pName; });

}  // namespace conversationclasses_test
