// The journal's merge by plot tag: the flagged fields, the moves between the active and the
// completed list, the three sort orders, the bound on new tags, and the note list.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <tuple>
#include <string>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientgui/qdcjournal.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"

namespace {

// The name equals the tag in language 0, so sorting by name gives the order of the tags. Rank,
// text and entry word keep the values of a new entry unless a test sets them.
CQDJournalEntry Entry(const char* a_pTag, uint32_t a_nDay, uint32_t a_nTime, int32_t a_bCompleted)
{
    CQDJournalEntry l_entry;
    l_entry.m_sTag = a_pTag;
    l_entry.m_nDay = a_nDay;
    l_entry.m_nTimeOfDay = a_nTime;
    l_entry.m_bCompleted = a_bCompleted;
    l_entry.m_nState = 1;
    l_entry.m_sName.AddString(0, CTavString(a_pTag));
    return l_entry;
}

// Reads through GetSorted, so the result shows the display order and not the storage order. The
// loop relies on a null pointer past the last entry.
std::vector<std::string> Tags(CQDJournalEntryList& r_list)
{
    std::vector<std::string> l_tags;
    for (int32_t i = 0; CQDJournalEntry* l_pEntry = r_list.GetSorted(i); ++i) {
        l_tags.emplace_back(l_pEntry->m_sTag.CStr());
    }
    return l_tags;
}

CTavString Text(const CTavLocString& a_sText)
{
    CTavString l_sText;
    a_sText.GetString(0, l_sText);
    return l_sText;
}

TEST(QDCJournal, EntriesSortNewestFirstAndMoveListsWithTheirCompletedFlag)
{
    CQDCJournal l_journal;
    l_journal.AddOrUpdateEntry(Entry("late", 3, 10, 0), CQDCJournal::kFullEntry);
    l_journal.AddOrUpdateEntry(Entry("early", 2, 50, 0), CQDCJournal::kFullEntry);
    l_journal.AddOrUpdateEntry(Entry("same_day", 3, 5, 0), CQDCJournal::kFullEntry);
    // The day decides before the time of day: "early" has the largest time, 50, but day 2 puts it
    // last. Within day 3, time 10 comes before 5.
    EXPECT_EQ(Tags(l_journal.m_activeList), (std::vector<std::string>{"late", "same_day", "early"}));

    // Only the flagged fields change: a completed value without its flag leaves the entry in place.
    CQDJournalEntry l_change = Entry("late", 1, 0, 1);
    l_change.m_nState = 9;
    l_journal.AddOrUpdateEntry(l_change, CQDCJournal::kState);
    EXPECT_EQ(Tags(l_journal.m_activeList), (std::vector<std::string>{"late", "same_day", "early"}));
    EXPECT_EQ(l_journal.FindEntry("late")->m_nState, 9);
    EXPECT_EQ(l_journal.FindEntry("late")->m_nDay, 3u);
    // The same change as before, now with the flags for the completed value and the day. The entry
    // changes lists and its day drops from 3 to 1.
    l_journal.AddOrUpdateEntry(l_change, CQDCJournal::kCompleted | CQDCJournal::kDay);
    EXPECT_EQ(Tags(l_journal.m_activeList), (std::vector<std::string>{"same_day", "early"}));
    EXPECT_EQ(Tags(l_journal.m_completedList), std::vector<std::string>{"late"});
    EXPECT_EQ(l_journal.FindEntry("late")->m_bCompleted, 1);
    EXPECT_EQ(l_journal.FindEntry("late")->m_nDay, 1u);
    // A finished quest's later change that does not carry the completed value (its field 0 as in
    // a new entry) keeps it finished in the completed list, not moved to the active one.
    CQDJournalEntry l_later;
    l_later.m_sTag = "late";
    l_later.m_nState = 11;
    l_journal.AddOrUpdateEntry(l_later, CQDCJournal::kState);
    EXPECT_EQ(Tags(l_journal.m_completedList), std::vector<std::string>{"late"});
    EXPECT_EQ(Tags(l_journal.m_activeList), (std::vector<std::string>{"same_day", "early"}));
    EXPECT_EQ(l_journal.FindEntry("late")->m_nState, 11);
    EXPECT_EQ(l_journal.FindEntry("late")->m_bCompleted, 1);

    // With sorting off a new entry waits at the end until SortAll.
    l_journal.DisableSorting();
    l_journal.AddOrUpdateEntry(Entry("newest", 9, 0, 0), CQDCJournal::kFullEntry);
    // Day 9 is the newest date, so a sorted list would have it in front straight away.
    EXPECT_EQ(Tags(l_journal.m_activeList).back(), "newest");
    l_journal.SortAll();
    EXPECT_EQ(Tags(l_journal.m_activeList).front(), "newest");
}

TEST(QDCJournal, AFullListTakesNoNewTagButStillMerges)
{
    CQDCJournal l_journal;
    l_journal.DisableSorting();
    for (size_t i = 0; i < CQDCJournal::kMaxEntriesPerList; ++i) {
        // A result of 1 means the entry was taken. All of these are active, so the active list
        // ends exactly at its limit.
        ASSERT_EQ(l_journal.AddOrUpdateEntry(Entry(std::to_string(i).c_str(), 1, 1, 0), CQDCJournal::kFullEntry), 1);
    }
    EXPECT_EQ(l_journal.AddOrUpdateEntry(Entry("one_more", 1, 1, 0), CQDCJournal::kFullEntry), 0);
    EXPECT_EQ(l_journal.FindEntry("one_more"), nullptr);
    CQDJournalEntry l_change = Entry("7", 1, 1, 0);
    l_change.m_nState = 5;
    // The limit concerns tags that are not yet in the journal. Tag "7" is found, so the change is
    // merged and returns 1 although the list is full.
    EXPECT_EQ(l_journal.AddOrUpdateEntry(l_change, CQDCJournal::kState), 1);
    EXPECT_EQ(l_journal.FindEntry("7")->m_nState, 5);
    // The completed list has room of its own.
    EXPECT_EQ(l_journal.AddOrUpdateEntry(Entry("other", 1, 1, 1), CQDCJournal::kFullEntry), 1);
}

TEST(QDCJournal, CompletingAnActiveQuestByItsFlagAloneMovesItWithItsNameAndText)
{
    CQDCJournal l_journal;
    CQDJournalEntry l_quest = Entry("rats", 4, 100, 0);
    l_quest.m_sText.AddString(0, CTavString("Kill the rats"));
    l_quest.m_nEntryWord = 7;
    l_journal.AddOrUpdateEntry(l_quest, CQDCJournal::kFullEntry);
    // Cleared by hand, so that the 1 checked at the end must come from the completing change.
    l_journal.FindEntry("rats")->m_bUpdated = 0;

    CQDJournalEntry l_done;
    l_done.m_sTag = "rats";
    l_done.m_bCompleted = 1;
    l_done.m_nEntryWord = 99;
    // Apart from the tag, only the completed flag is taken from l_done. Its empty name and text,
    // its day and its entry word of 99 must not overwrite the stored entry, which moves over with
    // day 4 and word 7.
    l_journal.AddOrUpdateEntry(l_done, CQDCJournal::kCompleted);
    EXPECT_EQ(l_journal.GetActiveCount(), 0);
    ASSERT_EQ(l_journal.GetCompletedCount(), 1);
    const CQDJournalEntry& r_moved = *l_journal.GetCompletedEntry(0);
    EXPECT_STREQ(Text(r_moved.m_sName).CStr(), "rats");
    EXPECT_STREQ(Text(r_moved.m_sText).CStr(), "Kill the rats");
    EXPECT_EQ(r_moved.m_nDay, 4u);
    EXPECT_EQ(r_moved.m_nEntryWord, 7) << "the entry word has its own message";
    EXPECT_EQ(r_moved.m_bUpdated, 1);
}

TEST(QDCJournal, RemovingAnUnknownTagChangesNothing)
{
    CQDCJournal l_journal;
    l_journal.AddOrUpdateEntry(Entry("a", 1, 1, 0), CQDCJournal::kFullEntry);
    l_journal.AddOrUpdateEntry(Entry("b", 1, 1, 1), CQDCJournal::kFullEntry);
    // Both flags are cleared after the setup, so a 1 further down could come only from the calls
    // with the unknown tag.
    l_journal.m_activeList.m_bChanged = 0;
    l_journal.m_completedList.m_bChanged = 0;
    EXPECT_EQ(l_journal.RemoveEntry("nobody"), 0);
    EXPECT_EQ(l_journal.SetEntryWord("nobody", 3), 0);
    EXPECT_EQ(l_journal.m_activeList.m_bChanged, 0);
    EXPECT_EQ(l_journal.m_completedList.m_bChanged, 0);
    EXPECT_EQ(l_journal.GetActiveCount() + l_journal.GetCompletedCount(), 2);

    // A removal keeps the order of the others: the indices above the removed one move down.
    l_journal.AddOrUpdateEntry(Entry("c", 3, 1, 0), CQDCJournal::kFullEntry);
    l_journal.AddOrUpdateEntry(Entry("d", 2, 1, 0), CQDCJournal::kFullEntry);
    // With a, c and d stored at 0, 1 and 2, the display order is 1, 2, 0. Removing index 0 has to
    // leave 0, 1; an index that was not moved down would point past the end.
    EXPECT_EQ(l_journal.RemoveEntry("a"), 1);
    EXPECT_EQ(Tags(l_journal.m_activeList), (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(l_journal.m_activeList.m_bChanged, 1);
}

// The name becomes the suffix of the generated test name, so it has to be unique in the suite and
// made of letters and digits.
struct SortCase {
    const char* name;
    int32_t mode;
    std::vector<std::string> order;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const SortCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.name;
}

class JournalSortTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(JournalSortTest, OrdersTheActiveList)
{
    CQDCJournal l_journal;
    // Tag, day, rank: "b" and "c" share a rank, "c" is newer.
    struct {
        const char* tag;
        uint32_t day;
        uint32_t rank;
    } const l_aEntries[] = {{"b", 2, 5}, {"d", 1, 1}, {"a", 3, 9}, {"c", 4, 5}};
    for (const auto& r_entry : l_aEntries) {
        CQDJournalEntry l_entry = Entry(r_entry.tag, r_entry.day, 0, 0);
        l_entry.m_nRank = r_entry.rank;
        l_journal.AddOrUpdateEntry(l_entry, CQDCJournal::kFullEntry);
    }
    // Setting the mode sorts at once; no SortAll follows.
    l_journal.SetActiveSortMode(GetParam().mode);
    EXPECT_EQ(Tags(l_journal.m_activeList), GetParam().order);
}

// By rank, d has 1, b and c share 5 and a has 9; c on day 4 goes before b on day 2. Mode 3 is
// refused by the setter, so the list keeps its order by date.
INSTANTIATE_TEST_SUITE_P(
    QDCJournal, JournalSortTest,
    ::testing::Values(SortCase{"NewestFirst", 0, {"c", "a", "b", "d"}}, SortCase{"ByName", 1, {"a", "b", "c", "d"}},
                      SortCase{"ByRankThenNewest", 2, {"d", "c", "b", "a"}},
                      SortCase{"ModeThreeIsIgnored", 3, {"c", "a", "b", "d"}}),
    [](const ::testing::TestParamInfo<SortCase>& a_info) { return std::string(a_info.param.name); });

TEST(QDCJournal, APartialUpdateOfAnUnknownTagIsAppendedWithNewEntryValues)
{
    CQDCJournal l_journal;
    l_journal.AddOrUpdateEntry(Entry("known", 5, 5, 0), CQDCJournal::kFullEntry);
    CQDJournalEntry l_partial = Entry("ghost", 8, 8, 0);
    l_partial.m_nState = 42;
    // Only the state is flagged, so day 8 is not taken over: the appended entry has state 42,
    // while day and rank keep the new-entry value 0xFFFFFFFF.
    l_journal.AddOrUpdateEntry(l_partial, CQDCJournal::kState);
    ASSERT_EQ(l_journal.GetActiveCount(), 2);
    const CQDJournalEntry* l_pGhost = l_journal.FindEntry("ghost");
    ASSERT_NE(l_pGhost, nullptr);
    EXPECT_EQ(l_pGhost->m_nState, 42);
    EXPECT_EQ(l_pGhost->m_nDay, 0xFFFFFFFFu);
    EXPECT_EQ(l_pGhost->m_nRank, 0xFFFFFFFFu);
    EXPECT_EQ(l_journal.FindEntry("known")->m_nState, 1) << "never merged into another entry";
}

TEST(QDCJournal, NotesSortByDateOrTitleAndGoByKeyAndKind)
{
    CQDJournalNoteList l_notes;
    // Two notes share key 1, which the removal below depends on. By date Gamma leads with 5, and
    // of the two notes dated 2 Alpha comes out ahead of Beta.
    l_notes.AddNote(1, "Beta", "x", 2, 0);
    l_notes.AddNote(2, "Alpha", "y", 2, 0);
    l_notes.AddNote(1, "Gamma", "z", 5, 0);
    const auto l_titles = [&l_notes] {
        std::vector<std::string> l_aTitles;
        for (int32_t i = 0; const CQDJournalNote* l_pNote = l_notes.GetSorted(i); ++i) {
            l_aTitles.emplace_back(l_pNote->m_sTitle.CStr());
        }
        return l_aTitles;
    };
    EXPECT_EQ(l_titles(), (std::vector<std::string>{"Gamma", "Alpha", "Beta"}));
    l_notes.SetSortMode(1);
    EXPECT_EQ(l_titles(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    // Mode 2 is refused and the list stays in title order.
    l_notes.SetSortMode(2);
    EXPECT_EQ(l_notes.m_nSortMode, 1);

    // The removal of notes built from references leaves the text notes of the same key.
    l_notes.m_bChanged = 0;
    // Key 1 exists only as text notes here, so this call finds nothing and leaves the changed flag
    // alone. RemoveTextNote then takes Beta and Gamma in one call and returns 2.
    EXPECT_EQ(l_notes.RemoveNote(1), 0);
    EXPECT_EQ(l_notes.m_bChanged, 0);
    EXPECT_EQ(l_notes.RemoveTextNote(1), 2);
    EXPECT_EQ(l_titles(), std::vector<std::string>{"Alpha"});
    EXPECT_EQ(l_notes.m_bChanged, 1);
    l_notes.ClearNotes();
    EXPECT_EQ(l_notes.GetCount(), 0);
}


// The store's sort as the journal panel uses it, on a client whose world timer judges the times.
class JournalStoreTest : public ::testing::Test {
protected:
    JournalStoreTest()
    {
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        // The client borrows the fixture's timer; it does not own it.
        GetQDClientApp()->GetInternal()->m_pWorldTimer = &m_timer;
    }
    ~JournalStoreTest() override
    {
        // The borrowed timer is detached while the client app still exists, so its teardown cannot
        // touch a member of the fixture. The global is cleared last, because after the reset it
        // would point to a destroyed manager.
        GetQDClientApp()->GetInternal()->m_pWorldTimer = nullptr;
        m_pManager.reset();
        g_pAppManager = nullptr;
    }
    // Entries appended without sorting: tag, day, time of day, rank.
    void Fill(CQDJournalEntryList& r_list, std::initializer_list<std::tuple<const char*, uint32_t, uint32_t, uint32_t>> a_rows)
    {
        for (const auto& [l_pTag, l_nDay, l_nTime, l_nRank] : a_rows) {
            CQDJournalEntry l_entry = Entry(l_pTag, l_nDay, l_nTime, 0);
            l_entry.m_nRank = l_nRank;
            // Append goes past AddOrUpdateEntry: nothing is merged by tag or sorted, and the rows
            // stay in the order given until SortEntries runs.
            r_list.Append(l_entry);
        }
    }
    CQDWorldTimer m_timer;
    std::unique_ptr<CQDAppManager> m_pManager;
};

struct StoreSortCase {
    const char* name;
    int32_t mode;
    std::vector<std::string> order;
};

void PrintTo(const StoreSortCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.name;
}

// The parameter comes from WithParamInterface because TestWithParam would bring in a second
// ::testing::Test base beside the one in JournalStoreTest.
class JournalStoreSortTest : public JournalStoreTest, public ::testing::WithParamInterface<StoreSortCase> {};

TEST_P(JournalStoreSortTest, PermutesOnlyTheOrderArray)
{
    CQDJournalEntryList l_list;
    // "b" and "c" share rank 5 and day 4, "c" later in the day; "B" sorts before "a" byte-wise.
    Fill(l_list, {{"b", 4, 100, 5}, {"d", 1, 0, 1}, {"a", 3, 0, 9}, {"c", 4, 200, 5}, {"B", 2, 0, 7}});
    // The mode is written straight to the field, past the check in SetActiveSortMode. That is how
    // 5 and -1 reach SortEntries.
    l_list.m_nSortMode = GetParam().mode;
    CQDCJournal::SortEntries(l_list);
    EXPECT_EQ(Tags(l_list), GetParam().order);
    EXPECT_EQ(l_list.m_bChanged, 1);
    // The entries keep their places.
    const std::vector<std::string> l_stored = {"b", "d", "a", "c", "B"};
    for (size_t i = 0; i < l_stored.size(); ++i) {
        EXPECT_STREQ(l_list.m_aEntries[i].m_sTag.CStr(), l_stored[i].c_str());
    }
}

// By date, c and b share day 4 and the time 200 puts c first, followed by days 3, 2 and 1. By
// priority the ranks run 1, 5, 5, 7, 9, with c ahead of b on the later time. The cases 5 and -1
// show that a mode other than 0 or 1 is treated as priority.
INSTANTIATE_TEST_SUITE_P(
    QDCJournal, JournalStoreSortTest,
    ::testing::Values(StoreSortCase{"DateNewestFirst", 0, {"c", "b", "a", "B", "d"}},
                      StoreSortCase{"NameAscendingBytes", 1, {"B", "a", "b", "c", "d"}},
                      StoreSortCase{"PriorityAscendingNewestFirst", 2, {"d", "c", "b", "B", "a"}},
                      StoreSortCase{"ModeFiveSortsAsPriority", 5, {"d", "c", "b", "B", "a"}},
                      StoreSortCase{"NegativeModeSortsAsPriority", -1, {"d", "c", "b", "B", "a"}}),
    [](const ::testing::TestParamInfo<StoreSortCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(JournalStoreTest, ComparatorsAnswerAsTheSortNeedsThem)
{
    const CQDJournalEntry l_early = Entry("early", 3, 10, 0);
    const CQDJournalEntry l_late = Entry("late", 3, 20, 0);
    CQDJournalEntry l_invalid = Entry("invalid", 3, 0xFFFFFFFEu, 0);
    // By date, 1 means the first entry is newer, -1 that it is older and 0 that both are equal. An
    // invalid time on either side gives -2, so a caller must not read every negative result as
    // older.
    EXPECT_EQ(CQDCJournal::CompareByDate(l_late, l_early), 1);
    EXPECT_EQ(CQDCJournal::CompareByDate(l_early, l_late), -1);
    EXPECT_EQ(CQDCJournal::CompareByDate(l_early, l_early), 0);
    EXPECT_EQ(CQDCJournal::CompareByDate(l_late, l_invalid), -2);
    EXPECT_EQ(CQDCJournal::CompareByDate(l_invalid, l_late), -2);
    // The codes differ from those of the date: 1 for equal names, -1 when the first name sorts
    // after the second and 0 when it sorts before. The two comparators cannot be swapped for each
    // other.
    EXPECT_EQ(CQDCJournal::CompareByName(l_early, l_early), 1);
    EXPECT_EQ(CQDCJournal::CompareByName(l_late, l_early), -1);
    EXPECT_EQ(CQDCJournal::CompareByName(l_early, l_late), 0);
    // Both entries get rank 4, so the answer comes from the date comparison, and its -2 for the
    // invalid time is passed through unchanged.
    l_invalid.m_nRank = 4;
    CQDJournalEntry l_ranked = l_late;
    l_ranked.m_nRank = 4;
    EXPECT_EQ(CQDCJournal::CompareByPriority(l_ranked, l_invalid), -2) << "equal ranks fall to the date";
}

TEST_F(JournalStoreTest, AnInvalidTimeOfDayReplacesTheChoice)
{
    // Under date order the newest would stay first; an invalid time makes every candidate win.
    for (const int32_t l_nMode : {0, 2}) {
        CQDJournalEntryList l_list;
        // All ranks are 1, so mode 2 falls to the date as well and both modes must agree.
        Fill(l_list, {{"newest", 9, 0, 1}, {"broken", 1, 0xFFFFFFFFu, 1}, {"old", 2, 0, 1}});
        l_list.m_nSortMode = l_nMode;
        CQDCJournal::SortEntries(l_list);
        // A selection sort with swaps gives this order. For the first place broken beats newest
        // and then old beats broken, so old and newest change places. For the second place newest
        // beats broken, and broken ends last although "newest" has the latest day.
        EXPECT_EQ(Tags(l_list), (std::vector<std::string>{"old", "newest", "broken"})) << "mode " << l_nMode;
    }
}

TEST_F(JournalStoreTest, AnEmptyListStillSetsItsChangedFlag)
{
    CQDJournalEntryList l_list;
    // Set to 0 explicitly, so the 1 below can come only from SortEntries, which reports a change
    // even with nothing to sort.
    l_list.m_bChanged = 0;
    CQDCJournal::SortEntries(l_list);
    EXPECT_EQ(l_list.m_bChanged, 1);
    EXPECT_TRUE(l_list.m_aOrder.empty());
}

TEST_F(JournalStoreTest, ANewJournalSortsOnChangeWithBothListsByDate)
{
    CQDCJournal l_journal;
    EXPECT_EQ(l_journal.IsSortingEnabled(), 1);
    for (CQDJournalEntryList* l_pList : {&l_journal.GetActiveList(), &l_journal.GetCompletedList()}) {
        EXPECT_EQ(l_pList->m_nSortMode, 0);
        // A new journal reports no change before its first entry, in contrast to SortEntries,
        // which sets this flag even on an empty list.
        EXPECT_EQ(l_pList->m_bChanged, 0);
        EXPECT_EQ(l_pList->GetCount(), 0);
    }
}

}  // namespace
