// Conversation files written and read in the work folder: the field layout the game expects, the
// file indices around links, the defaults of missing fields, round trips and the backups.
#include "qdtoolset/conversationfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <string>
#include <vector>

#include "qdtoolset/conversationclasses.h"
#include "tavbase/resgff.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/toolsetfixture.h"

namespace conversationfile_test {

using qdv::test::ScriptedPrompter;
using qdv::test::ToolsetFixture;

// The text goes in under string id 0 alone, so every line built here carries one string in the
// same slot, and texts compare equal whenever their characters do.
CTavLocString English(const char* a_pText)
{
    CTavLocString l_sText;
    l_sText.AddString(0, CTavString(a_pText));
    return l_sText;
}

// Builds an entry or a reply and hands it to AddNode. The parent index points into the opposite
// list: a reply's parent is an entry, an entry's parent is a reply, and -1 stands for a starting
// entry without a parent. The returned pointer is not owned by the caller; the tests keep it while
// they add further nodes and pass it to CreateLink later, so nodes must not move in memory when
// the lists grow.
SyncStruct* Add(TDataFile& r_data, bool a_bReply, int32_t a_nParent, const char* a_pText, const char* a_pActive = "")
{
    auto l_pNode = std::make_unique<SyncStruct>(nullptr, a_nParent, -1, a_bReply ? uint8_t{1} : uint8_t{0});
    l_pNode->Dialogue->Text = English(a_pText);
    l_pNode->Dialogue->Active = CResRef(a_pActive);
    return r_data.AddNode(l_pNode, true);
}

// Every node of both lists, one line each, in list order.
std::string Dump(const TDataFile& a_data)
{
    // Tests compare two conversations by comparing these strings, so a field that is not printed
    // here is not covered by those comparisons. For the entry "answer" in the round trip test the
    // line reads E2 'answer' p0, then its position, then a= s=give_gold q=q_main/0 d=7.
    std::string l_sDump;
    for (const TDialogueList* l_pList : {a_data.Entries.get(), a_data.Replies.get()}) {
        // The printed index is the place in the in-memory list, where links take up slots too. It
        // can therefore be higher than the index the same line has in the written file.
        for (int32_t i = 0; i < l_pList->GetCount(); ++i) {
            const SyncStruct* l_pNode = l_pList->Get(i);
            const TDialogue& r_line = *l_pNode->Dialogue;
            l_sDump += std::string(l_pNode->IsReply != 0 ? "R" : "E") + std::to_string(i) + " '" +
                       GetDialogueText(r_line).CStr() + "' p" + std::to_string(l_pNode->ParentIndex) + " @" +
                       std::to_string(l_pNode->Position) + " a=" + r_line.Active.GetResRefStr().CStr();
            // A link is printed with its target and comment, and without script, quest and delay,
            // which are printed for the nodes that hold a line of their own.
            if (const LinkSyncStruct* l_pLink = l_pNode->AsLink()) {
                l_sDump += " ->" + std::to_string(l_pLink->TargetIndex) + " c=" + r_line.Comment.CStr();
            } else {
                l_sDump += std::string(" s=") + r_line.Script.GetResRefStr().CStr() + " q=" + r_line.Quest.CStr() +
                           "/" + std::to_string(r_line.QuestEntry) + " d=" + std::to_string(r_line.Delay);
            }
            l_sDump += "\n";
        }
    }
    return l_sDump;
}

// GoogleTest builds a new fixture object for each test, so m_file brings no state from one test
// into the next. The helpers fall into two groups: Parse and the static readers look at a written
// file field by field without going through the loader, and WriteHandMade feeds the loader files
// that did not come from the saver.
class DialogueFileTest : public ToolsetFixture {
protected:
    // The written file of the conversation, parsed.
    bool Parse(const char* a_pName, CResGFF& r_gff, CResGFFStructRef& r_top)
    {
        // Empty content, a failed parse and a missing top-level struct all give false, which the
        // callers turn into a fatal failure. The struct filled in here is read together with
        // r_gff, so both have to live in the calling test.
        const std::string l_sBytes = ReadWorkFile(std::string(a_pName) + ".dlg");
        if (l_sBytes.empty() || r_gff.LoadFromMemory(l_sBytes.data(), static_cast<uint32_t>(l_sBytes.size())) != 1) {
            return false;
        }
        return r_gff.GetTopLevelStruct(&r_top) != 0;
    }
    // A hand-made file: the builder fills the top-level struct.
    template <class Build>
    void WriteHandMade(const char* a_pName, Build a_build)
    {
        // The ASSERT macros return from the enclosing function, which must be void. Here that ends
        // only this helper: the failure is recorded, but the calling test carries on with its next
        // statement.
        CResGFF l_gff;
        CResGFFStructRef l_top;
        // The type tag is four characters long, so the space after DLG is part of it.
        ASSERT_EQ(l_gff.CreateGFFFile(&l_top, CTavString("DLG "), CTavString("V3.2")), 1);
        a_build(l_gff, l_top);
        std::vector<uint8_t> l_bytes;
        ASSERT_EQ(l_gff.SaveToBuffer(l_bytes), 1);
        // The length is passed along because the binary data can contain zero bytes, at which a
        // string built from the bare pointer would end.
        ASSERT_TRUE(WriteWorkFile(std::string(a_pName) + ".dlg",
                                  std::string(reinterpret_cast<const char*>(l_bytes.data()), l_bytes.size())));
    }
    void SetFileTime(const std::string& a_sFile, time_t a_nTime)
    {
        // Access and modification time get the same value, in whole seconds. The backup tests set
        // both files this way because two saves in a row can fall into the same second and would
        // leave their order to chance.
        utimbuf l_times{a_nTime, a_nTime};
        ASSERT_EQ(::utime(m_install.Path(std::string(kWorkFolder) + "/" + a_sFile).c_str(), &l_times), 0);
    }
    // Uses EXPECT and not ASSERT because a fatal assertion cannot stand in a function that returns
    // a value. After a failure the caller still gets a struct reference, left as the failed calls
    // left it, and the printed list name and index tell which lookup went wrong.
    static CResGFFStructRef Element(CResGFF& r_gff, CResGFFStructRef& r_struct, const char* a_pList, uint32_t a_nIndex)
    {
        CResGFFListRef l_list;
        CResGFFStructRef l_element;
        EXPECT_EQ(r_gff.GetList(&l_list, &r_struct, a_pList), 1) << a_pList;
        EXPECT_EQ(r_gff.GetListElement(&l_element, &l_list, a_nIndex), 1) << a_pList << " " << a_nIndex;
        return l_element;
    }
    // A list that is missing gives 0xFFFFFFFF and one that is present but empty gives 0. A check
    // for 0 therefore also proves that the list was written.
    static uint32_t Count(CResGFF& r_gff, CResGFFStructRef& r_struct, const char* a_pList)
    {
        CResGFFListRef l_list;
        return r_gff.GetList(&l_list, &r_struct, a_pList) != 0 ? r_gff.GetListCount(&l_list) : 0xFFFFFFFFu;
    }
    // A missing field reads as 12345, a value no test expects, so a check such as "Index is 0"
    // cannot pass on a field that is not there. Callers that want to know about presence itself
    // pass r_pFound.
    static uint32_t Dword(CResGFF& r_gff, CResGFFStructRef& r_struct, const char* a_pLabel, int32_t* r_pFound = nullptr)
    {
        int32_t l_bFound = 0;
        const uint32_t l_nValue = r_gff.ReadFieldDWORD(&r_struct, a_pLabel, &l_bFound, 12345);
        if (r_pFound != nullptr) {
            *r_pFound = l_bFound;
        }
        return l_nValue;
    }
    // The default of 9 lies outside the 0 and 1 that the tests expect of a flag, so a missing flag
    // fails either comparison.
    static int Byte(CResGFF& r_gff, CResGFFStructRef& r_struct, const char* a_pLabel)
    {
        int32_t l_bFound = 0;
        return r_gff.ReadFieldBYTE(&r_struct, a_pLabel, &l_bFound, 9);
    }
    // No default is given for strings, so presence is judged by the found flag and not by the
    // returned text.
    static std::string Text(CResGFF& r_gff, CResGFFStructRef& r_struct, const char* a_pLabel,
                            int32_t* r_pFound = nullptr)
    {
        int32_t l_bFound = 0;
        const CTavString l_sValue = r_gff.ReadFieldCTavString(&r_struct, a_pLabel, &l_bFound);
        if (r_pFound != nullptr) {
            *r_pFound = l_bFound;
        }
        return l_sValue.CStr();
    }
    static std::string Ref(CResGFF& r_gff, CResGFFStructRef& r_struct, const char* a_pLabel)
    {
        int32_t l_bFound = 0;
        return r_gff.ReadFieldCResRef(&r_struct, a_pLabel, &l_bFound).GetResRefStr().CStr();
    }

    TDialogueFile m_file;
};

TEST_F(DialogueFileTest, OneEntryWithoutRepliesWritesEmptyChildLists)
{
    TDataFile l_data;
    Add(l_data, false, -1, "hello", "may_talk");
    // The signed -1 ends up in an unsigned 32-bit field, which is why the check below expects
    // 4294967295.
    l_data.GetEntry(0)->Dialogue->Delay = -1;
    ASSERT_TRUE(m_file.SaveConversationFile(&l_data, "lonely"));
    CResGFF l_gff;
    CResGFFStructRef l_top;
    ASSERT_TRUE(Parse("lonely", l_gff, l_top));
    EXPECT_EQ(Dword(l_gff, l_top, "NumWords"), 1u);
    ASSERT_EQ(Count(l_gff, l_top, "EntryList"), 1u);
    CResGFFStructRef l_entry = Element(l_gff, l_top, "EntryList", 0);
    // Count gives 0 only for a list that exists, so the entry must carry an empty RepliesList and
    // not leave it out.
    EXPECT_EQ(Count(l_gff, l_entry, "RepliesList"), 0u);
    EXPECT_EQ(Dword(l_gff, l_entry, "Delay"), 4294967295u);
    int32_t l_bFound = 1;
    Dword(l_gff, l_entry, "QuestEntry", &l_bFound);
    EXPECT_EQ(l_bFound, 0) << "no quest, no QuestEntry";
    // The empty ReplyList has to be there: the loader returns 0 for a file that lacks it, so a
    // conversation without replies could otherwise not be read back.
    EXPECT_EQ(Count(l_gff, l_top, "ReplyList"), 0u);
    ASSERT_EQ(Count(l_gff, l_top, "StartingList"), 1u);
    CResGFFStructRef l_start = Element(l_gff, l_top, "StartingList", 0);
    EXPECT_EQ(Dword(l_gff, l_start, "Index"), 0u);
    // The condition set on the entry is expected in the starting struct that points to it. The
    // same line can be reached from several places, each with its own condition.
    EXPECT_EQ(Ref(l_gff, l_start, "Active"), "may_talk");
}

TEST_F(DialogueFileTest, TwoUsesOfOneReplyWriteItOnceAndOneLink)
{
    TDataFile l_data;
    Add(l_data, false, -1, "first");
    Add(l_data, false, -1, "second");
    SyncStruct* l_pReply = Add(l_data, true, 0, "shared", "cond_own");
    // The link hangs under entry 1 and points to the reply owned by entry 0. It is a node of its
    // own in the in-memory reply list, yet the file holds a single reply.
    LinkSyncStruct* l_pLink = l_data.CreateLink(l_pReply, 1);
    ASSERT_NE(l_pLink, nullptr);
    // Condition and comment are set on the link's own Dialogue, so they must not change the reply
    // it points to; "cond_own" is checked again below.
    l_pLink->Dialogue->Active = CResRef("cond_link");
    l_pLink->Dialogue->Comment = CTavString("again");
    ASSERT_TRUE(m_file.SaveConversationFile(&l_data, "shared"));

    CResGFF l_gff;
    CResGFFStructRef l_top;
    ASSERT_TRUE(Parse("shared", l_gff, l_top));
    EXPECT_EQ(Count(l_gff, l_top, "ReplyList"), 1u);
    // The second entry added is shown first, so it is the first starting struct.
    CResGFFStructRef l_first = Element(l_gff, l_top, "EntryList", 0);
    CResGFFStructRef l_own = Element(l_gff, l_first, "RepliesList", 0);
    // IsChild is 0 where an entry owns the reply and 1 where it only links to it. Both structs
    // carry Index 0, so this flag is what tells them apart.
    EXPECT_EQ(Byte(l_gff, l_own, "IsChild"), 0);
    EXPECT_EQ(Ref(l_gff, l_own, "Active"), "cond_own");
    int32_t l_bFound = 1;
    Text(l_gff, l_own, "LinkComment", &l_bFound);
    // LinkComment belongs to links alone; a struct that points to an owned reply must not have the
    // field at all.
    EXPECT_EQ(l_bFound, 0);
    CResGFFStructRef l_second = Element(l_gff, l_top, "EntryList", 1);
    CResGFFStructRef l_linked = Element(l_gff, l_second, "RepliesList", 0);
    EXPECT_EQ(Dword(l_gff, l_linked, "Index"), 0u);
    EXPECT_EQ(Byte(l_gff, l_linked, "IsChild"), 1);
    EXPECT_EQ(Ref(l_gff, l_linked, "Active"), "cond_link");
    EXPECT_EQ(Text(l_gff, l_linked, "LinkComment"), "again");
}

TEST_F(DialogueFileTest, LinksBeforeANodeShiftItsFileIndex)
{
    TDataFile l_data;
    Add(l_data, false, -1, "one");
    Add(l_data, false, -1, "two");
    SyncStruct* l_pR0 = Add(l_data, true, 0, "r0");
    l_data.CreateLink(l_pR0, 1);                     // reply index 1
    SyncStruct* l_pR2 = Add(l_data, true, 0, "r2");  // reply index 2
    l_data.CreateLink(l_pR2, 1);                     // reply index 3
    Add(l_data, true, 0, "r4");                      // reply index 4
    // Guards the layout that the numbers below rest on: slots 1 and 3 of the reply list are links,
    // slots 0, 2 and 4 are real replies.
    ASSERT_NE(l_data.GetReply(3)->AsLink(), nullptr);
    ASSERT_TRUE(m_file.SaveConversationFile(&l_data, "shifted"));
    CResGFF l_gff;
    CResGFFStructRef l_top;
    ASSERT_TRUE(Parse("shifted", l_gff, l_top));
    EXPECT_EQ(Count(l_gff, l_top, "ReplyList"), 3u);
    CResGFFStructRef l_entry = Element(l_gff, l_top, "EntryList", 0);
    ASSERT_EQ(Count(l_gff, l_entry, "RepliesList"), 3u);
    // Display order: r0 (added first) at the top, r4 last.
    CResGFFStructRef l_last = Element(l_gff, l_entry, "RepliesList", 2);
    // A file index is the list index less the number of links before it. r4 sits in slot 4 behind
    // two links, so it becomes 4 - 2 = 2; r2 in slot 2 has one link before it and becomes 1.
    // Writing the list index unchanged would point past the end of the three-reply list.
    EXPECT_EQ(Dword(l_gff, l_last, "Index"), 2u);
    CResGFFStructRef l_middle = Element(l_gff, l_entry, "RepliesList", 1);
    EXPECT_EQ(Dword(l_gff, l_middle, "Index"), 1u);
}

TEST_F(DialogueFileTest, ReadWriteReadGivesTheSameLists)
{
    TDataFile l_data;
    // The top-level fields get values of their own, so that they can be checked separately after
    // loading; Dump prints only the nodes.
    l_data.DelayEntry = 3;
    l_data.EndConversation = CResRef("at_end");
    l_data.PreventZoomIn = 1;
    Add(l_data, false, -1, "greet", "if_day");
    Add(l_data, false, -1, "night", "if_night");
    SyncStruct* l_pAsk = Add(l_data, true, 0, "ask", "can_ask");
    Add(l_data, true, 0, "leave");
    Add(l_data, false, 0, "answer");
    l_data.GetEntry(2)->Dialogue->Quest = CTavString("q_main");
    // Quest entry 0 is a real value and must come back as 0, unlike -1, which the loader gives to
    // a line without a quest.
    l_data.GetEntry(2)->Dialogue->QuestEntry = 0;
    l_data.GetEntry(2)->Dialogue->Script = CResRef("give_gold");
    l_data.GetEntry(2)->Dialogue->Delay = 7;
    // Together with the link to entry 0 below, this closes two loops: ask, answer, ask and greet,
    // leave, greet. Code that walked through links as if they were owned children would go round
    // without end.
    LinkSyncStruct* l_pBack = l_data.CreateLink(l_pAsk, 2);
    l_pBack->Dialogue->Comment = CTavString("loop");
    l_pBack->Dialogue->Active = CResRef("again");
    l_data.CreateLink(l_data.GetEntry(0), 1);
    ASSERT_TRUE(m_file.SaveConversationFile(&l_data, "trip"));

    TDataFile l_first;
    // The result tells the source: 2 for the conversation file, 1 for the backup and 0 when
    // nothing was read.
    ASSERT_EQ(m_file.LoadConversationFile(&l_first, "trip"), 2);
    EXPECT_EQ(l_first.DelayEntry, 3);
    EXPECT_EQ(l_first.PreventZoomIn, 1);
    EXPECT_EQ(std::string(l_first.EndConversation.GetResRefStr().CStr()), "at_end");
    // Dump includes list order, parents, positions and link targets, so the loader has to rebuild
    // the same in-memory indices, links included, from a file that numbers only the real lines.
    EXPECT_EQ(Dump(l_first), Dump(l_data));
    ASSERT_TRUE(m_file.SaveConversationFile(&l_first, "trip2"));
    TDataFile l_second;
    ASSERT_EQ(m_file.LoadConversationFile(&l_second, "trip2"), 2);
    EXPECT_EQ(Dump(l_second), Dump(l_first));
    // Comparing the bytes also covers the fields that Dump leaves out, as well as the order in
    // which fields and structs are written.
    EXPECT_EQ(ReadWorkFile("trip2.dlg"), ReadWorkFile("trip.dlg"));
}

TEST_F(DialogueFileTest, MissingFieldsTakeTheirDefaults)
{
    // One entry with a quest but no "QuestEntry", one without a quest; the second entry's link to
    // the reply has no "IsChild" and so is a link.
    WriteHandMade("defaults", [](CResGFF& r_gff, CResGFFStructRef& r_top) {
        CResGFFListRef l_entries, l_replies, l_starting, l_links;
        CResGFFStructRef l_entry, l_reply, l_link, l_start;
        r_gff.AddList(&l_entries, &r_top, "EntryList");
        r_gff.AddListElement(&l_entry, &l_entries, 0);
        r_gff.WriteFieldCTavString(&l_entry, CTavString("q_side"), "Quest");
        r_gff.AddList(&l_links, &l_entry, "RepliesList");
        r_gff.AddListElement(&l_link, &l_links, 0);
        r_gff.WriteFieldDWORD(&l_link, 0, "Index");
        r_gff.WriteFieldBYTE(&l_link, 0, "IsChild");
        // l_entry, l_links and l_link are reused and refer to the second entry from here on, so
        // all that belongs to the first entry must be written above.
        r_gff.AddListElement(&l_entry, &l_entries, 1);
        r_gff.AddList(&l_links, &l_entry, "RepliesList");
        r_gff.AddListElement(&l_link, &l_links, 0);
        r_gff.WriteFieldDWORD(&l_link, 0, "Index");
        r_gff.WriteFieldCTavString(&l_link, CTavString("no flag"), "LinkComment");
        r_gff.AddList(&l_replies, &r_top, "ReplyList");
        r_gff.AddListElement(&l_reply, &l_replies, 0);
        r_gff.AddList(&l_starting, &r_top, "StartingList");
        r_gff.AddListElement(&l_start, &l_starting, 0);
        r_gff.WriteFieldDWORD(&l_start, 0, "Index");
        r_gff.AddListElement(&l_start, &l_starting, 1);
        r_gff.WriteFieldDWORD(&l_start, 1, "Index");
    });
    TDataFile l_data;
    ASSERT_EQ(m_file.LoadConversationFile(&l_data, "defaults"), 2);
    // The default depends on the quest: a line with a quest but no QuestEntry gets 0, and a line
    // without a quest gets -1.
    EXPECT_EQ(l_data.GetEntry(0)->Dialogue->QuestEntry, 0);
    EXPECT_EQ(l_data.GetEntry(1)->Dialogue->QuestEntry, -1);
    EXPECT_EQ(l_data.GetEntry(0)->Dialogue->Delay, -1);
    EXPECT_EQ(l_data.GetEntry(0)->Dialogue->AnimLoop, 1);
    // The file has one reply but the list gets two nodes. Entry 0 names it with IsChild 0 and
    // becomes its owner, giving node 0 with parent 0; entry 1 names it without the flag, giving
    // node 1, a link with parent 1 and target 0.
    ASSERT_EQ(l_data.Replies->GetCount(), 2);
    EXPECT_EQ(l_data.GetReply(0)->ParentIndex, 0);
    const LinkSyncStruct* l_pLink = l_data.GetReply(1)->AsLink();
    ASSERT_NE(l_pLink, nullptr);
    EXPECT_EQ(l_pLink->TargetIndex, 0);
    EXPECT_EQ(l_pLink->ParentIndex, 1);
    EXPECT_EQ(std::string(l_pLink->Dialogue->Comment.CStr()), "no flag");
}

// The count is set once the lines are written: it covers entries and replies but no link, and
// the top-level struct still holds its one field in its place.
TEST_F(DialogueFileTest, TheWordCountCoversEveryLineButLinksInItsOneField)
{
    TDataFile l_data;
    SyncStruct* l_pGreeting = Add(l_data, false, -1, "one two");
    Add(l_data, true, 0, "three four five");
    Add(l_data, false, 0, "six");
    l_data.CreateLink(l_pGreeting, 0);
    // The lines have 2 + 3 + 1 = 6 words. Counting the link to the greeting as well would give 8.
    ASSERT_EQ(l_data.NumWords(), 6);
    ASSERT_TRUE(m_file.SaveConversationFile(&l_data, "counted"));
    CResGFF l_gff;
    CResGFFStructRef l_top;
    ASSERT_TRUE(Parse("counted", l_gff, l_top));
    EXPECT_EQ(Dword(l_gff, l_top, "NumWords"), 6u);
    // If setting the count at the end added a second field in place of changing the first, there
    // would be 10 fields here. The label at place 2 shows that the field kept its position.
    EXPECT_EQ(l_gff.GetFieldCount(&l_top), 9u);
    EXPECT_STREQ(l_gff.GetFieldLabel(&l_top, 2), "NumWords");
}

TEST_F(DialogueFileTest, LinkIndicesOutsideTheListAreDropped)
{
    // Two link structs name reply 1 of a one-reply list (the count itself) and reply 4294967295.
    WriteHandMade("edges", [](CResGFF& r_gff, CResGFFStructRef& r_top) {
        CResGFFListRef l_entries, l_replies, l_starting, l_links;
        CResGFFStructRef l_entry, l_reply, l_link, l_start;
        r_gff.AddList(&l_entries, &r_top, "EntryList");
        r_gff.AddListElement(&l_entry, &l_entries, 0);
        r_gff.AddList(&l_links, &l_entry, "RepliesList");
        // 1 equals the list size and is the first index that is out of range. 0xFFFFFFFF becomes
        // -1 as a signed 32-bit number, so it would slip through a test that only compares a
        // signed index with the count. The good index comes last, so a bad one must be skipped
        // without ending the loop.
        for (uint32_t l_nIndex : {1u, 0xFFFFFFFFu, 0u}) {
            r_gff.AddListElement(&l_link, &l_links, 0);
            r_gff.WriteFieldDWORD(&l_link, l_nIndex, "Index");
            r_gff.WriteFieldBYTE(&l_link, 0, "IsChild");
        }
        r_gff.AddList(&l_replies, &r_top, "ReplyList");
        r_gff.AddListElement(&l_reply, &l_replies, 0);
        r_gff.AddList(&l_links, &l_reply, "EntriesList");
        r_gff.AddListElement(&l_link, &l_links, 0);
        // The same limit is tested from the other side: the file has one entry, so a reply that
        // points to entry 1 must add nothing to the entry list.
        r_gff.WriteFieldDWORD(&l_link, 1, "Index");
        r_gff.AddList(&l_starting, &r_top, "StartingList");
        r_gff.AddListElement(&l_start, &l_starting, 0);
        r_gff.WriteFieldDWORD(&l_start, 1, "Index");
        r_gff.AddListElement(&l_start, &l_starting, 0);
        r_gff.WriteFieldDWORD(&l_start, 0, "Index");
    });
    TDataFile l_data;
    ASSERT_EQ(m_file.LoadConversationFile(&l_data, "edges"), 2);
    EXPECT_EQ(l_data.Entries->GetCount(), 1);
    ASSERT_EQ(l_data.Replies->GetCount(), 1);
    EXPECT_EQ(l_data.GetReply(0)->ParentIndex, 0);
    // Of the two starting structs only the one with Index 0 counts, and it makes entry 0 a
    // starting entry with parent -1.
    EXPECT_EQ(l_data.GetEntry(0)->ParentIndex, -1);
}

TEST_F(DialogueFileTest, AFileWithoutReplyOrStartingListReadsNothing)
{
    for (const char* l_pMissing : {"ReplyList", "StartingList"}) {
        SCOPED_TRACE(l_pMissing);
        // Each pass gets its own file name, noreply or nostart, so the second pass does not read
        // what the first one wrote.
        const std::string l_sName = std::string("no") + (l_pMissing[0] == 'R' ? "reply" : "start");
        WriteHandMade(l_sName.c_str(), [&](CResGFF& r_gff, CResGFFStructRef& r_top) {
            CResGFFListRef l_list;
            CResGFFStructRef l_element;
            r_gff.AddList(&l_list, &r_top, "EntryList");
            r_gff.AddListElement(&l_element, &l_list, 0);
            for (const char* l_pList : {"ReplyList", "StartingList"}) {
                // Compares contents, since two equal string literals need not share one address.
                if (std::string(l_pList) != l_pMissing) {
                    r_gff.AddList(&l_list, &r_top, l_pList);
                }
            }
        });
        TDataFile l_data;
        // The file does hold an entry, but one missing list is enough to give 0, the same result
        // as for a file that does not exist.
        EXPECT_EQ(m_file.LoadConversationFile(&l_data, CTavString(l_sName.c_str())), 0);
    }
    TDataFile l_data;
    EXPECT_EQ(m_file.LoadConversationFile(&l_data, "nosuchfile"), 0);
}

TEST_F(DialogueFileTest, AReadOnlyFileIsNotReplaced)
{
    TDataFile l_data;
    Add(l_data, false, -1, "kept");
    ASSERT_TRUE(m_file.SaveConversationFile(&l_data, "locked"));
    const std::string l_sBefore = ReadWorkFile("locked.dlg");
    const std::string l_sPath = m_install.Path(std::string(kWorkFolder) + "/locked.dlg");
    ASSERT_EQ(::chmod(l_sPath.c_str(), 0444), 0);
    Add(l_data, false, -1, "changed");
    // No answer is scripted, as the prompter is only needed to count: the refused save must show
    // exactly one message.
    ScriptedPrompter l_prompter;
    EXPECT_FALSE(m_file.SaveConversationFile(&l_data, "locked"));
    EXPECT_EQ(l_prompter.Prompts().size(), 1u);
    // The mode bits alone do not guarantee this. On POSIX systems a rename over a file depends on
    // the rights of its folder, and root may write in spite of the mode, so the saver itself has
    // to respect the read-only state.
    EXPECT_EQ(ReadWorkFile("locked.dlg"), l_sBefore);
    struct stat l_info {};
    ASSERT_EQ(::stat(l_sPath.c_str(), &l_info), 0);
    // The mask drops the file type bits that st_mode also holds. An unchanged mode shows that the
    // file was not made writable or replaced by a new one.
    EXPECT_EQ(l_info.st_mode & 0777, 0444u);
    ::chmod(l_sPath.c_str(), 0644);
}

TEST_F(DialogueFileTest, NamesOutsideTheWorkFolderTouchNothing)
{
    TDataFile l_data;
    Add(l_data, false, -1, "escape");
    // This file is the witness for the calls below: it must survive both the restore and the
    // delete, and the latter returns nothing that could be checked.
    ASSERT_TRUE(m_install.WriteFile("modules/x.bak", "outside"));
    // The names cover a step upwards, a subfolder, an absolute path, the empty name and one of 17
    // characters, one more than a resource name can hold. Cutting the last to 16 would quietly
    // address a different file, so it has to be refused.
    for (const char* l_pName : {"../x", "a/b", "/tmp/x", "", "seventeen_chars_x"}) {
        SCOPED_TRACE(l_pName);
        EXPECT_FALSE(m_file.SaveConversationFile(&l_data, l_pName));
        EXPECT_FALSE(m_file.SaveConversationBackup(&l_data, l_pName));
        EXPECT_FALSE(m_file.RestoreConversationBackup(&l_data, l_pName));
        m_file.DeleteConversationBackup(l_pName);
        EXPECT_EQ(m_file.LoadConversationFile(&l_data, l_pName), 0);
    }
    EXPECT_FALSE(m_install.Exists("modules/x.dlg"));
    EXPECT_EQ(m_install.ReadFile("modules/x.bak"), "outside");
}

using ConversationBackupTest = DialogueFileTest;

TEST_F(ConversationBackupTest, ANewerBackupIsReadAfterYesAndStaysInPlace)
{
    TDataFile l_saved;
    Add(l_saved, false, -1, "saved");
    ASSERT_TRUE(m_file.SaveConversationFile(&l_saved, "talk"));
    TDataFile l_edited;
    Add(l_edited, false, -1, "edited");
    ASSERT_TRUE(m_file.SaveConversationBackup(&l_edited, "talk"));
    ASSERT_TRUE(WorkFileExists("talk.bak"));
    // Puts the backup 60 seconds after the file, which makes it clearly the newer one.
    SetFileTime("talk.dlg", 1000000);
    SetFileTime("talk.bak", 1000060);

    ScriptedPrompter l_prompter;
    l_prompter.Answer(qdv::forms::Answer::kYes);
    TDataFile l_data;
    // The 1 says that the lines came from the backup, and the Dump comparison confirms it with the
    // edited text.
    EXPECT_EQ(m_file.LoadConversationFile(&l_data, "talk"), 1);
    EXPECT_EQ(Dump(l_data), Dump(l_edited));
    EXPECT_EQ(l_prompter.Prompts().size(), 1u);
    // Loading a backup does not use it up: it stays until DeleteConversationBackup is called, and
    // no temporary file is left behind.
    EXPECT_TRUE(WorkFileExists("talk.bak"));
    EXPECT_FALSE(WorkFileExists("tempin0001.dlg"));

    m_file.DeleteConversationBackup("talk");
    EXPECT_FALSE(WorkFileExists("talk.bak"));
}

TEST_F(ConversationBackupTest, AnOlderBackupOrNoReadsTheFile)
{
    struct Case {
        const char* pName;
        time_t nBackupTime;
        bool bAsked;
    };
    // The backup is 60 seconds older, of the same age, and 60 seconds newer. Only a strictly newer
    // one leads to a question, so equal times read the file without asking. All passes use the
    // name talk, so each save must also overwrite the file and backup of the pass before.
    for (const Case& r_case :
         {Case{"older", 999940, false}, Case{"equal", 1000000, false}, Case{"no", 1000060, true}}) {
        SCOPED_TRACE(r_case.pName);
        TDataFile l_saved;
        Add(l_saved, false, -1, "saved");
        ASSERT_TRUE(m_file.SaveConversationFile(&l_saved, "talk"));
        TDataFile l_edited;
        Add(l_edited, false, -1, "edited");
        ASSERT_TRUE(m_file.SaveConversationBackup(&l_edited, "talk"));
        SetFileTime("talk.dlg", 1000000);
        SetFileTime("talk.bak", r_case.nBackupTime);
        ScriptedPrompter l_prompter;
        // An answer is scripted only where a question is due; the prompt count at the end of the
        // pass shows whether one was asked.
        if (r_case.bAsked) {
            l_prompter.Answer(qdv::forms::Answer::kNo);
        }
        TDataFile l_data;
        EXPECT_EQ(m_file.LoadConversationFile(&l_data, "talk"), 2);
        EXPECT_EQ(Dump(l_data), Dump(l_saved));
        EXPECT_EQ(l_prompter.Prompts().size(), r_case.bAsked ? 1u : 0u);
    }
}

TEST_F(ConversationBackupTest, ATakenTemporaryNameIsLeftAlone)
{
    // Occupies a temporary name beforehand. The backup must still succeed, without overwriting
    // this file and without leaving a tempout0002.dlg of its own.
    ASSERT_TRUE(WriteWorkFile("tempout0001.dlg", "someone else's"));
    TDataFile l_data;
    Add(l_data, false, -1, "backed up");
    ASSERT_TRUE(m_file.SaveConversationBackup(&l_data, "talk"));
    EXPECT_EQ(ReadWorkFile("tempout0001.dlg"), "someone else's");
    EXPECT_FALSE(WorkFileExists("tempout0002.dlg"));
    ASSERT_TRUE(WorkFileExists("talk.bak"));
    // The backup is copied to a .dlg name to be read as an ordinary conversation. There is no
    // check.bak, so the load asks nothing and returns 2.
    ASSERT_TRUE(WriteWorkFile("check.dlg", ReadWorkFile("talk.bak")));
    TDataFile l_read;
    ASSERT_EQ(m_file.LoadConversationFile(&l_read, "check"), 2);
    EXPECT_EQ(Dump(l_read), Dump(l_data));
}

}  // namespace conversationfile_test
