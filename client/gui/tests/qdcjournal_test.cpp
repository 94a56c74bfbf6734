// The journal's merge by plot tag: the fields of the change mask, the move between its two lists,
// the order by day and time, and the bound on new tags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clientgui/qdcjournal.h"

namespace {

CQDCJournalEntry Entry(const char* a_pTag, uint32_t a_nDay, uint32_t a_nTime, int32_t a_bSecond)
{
    CQDCJournalEntry l_entry;
    l_entry.m_sPlotTag = a_pTag;
    l_entry.m_nDay = a_nDay;
    l_entry.m_nTime = a_nTime;
    l_entry.m_bSecondList = a_bSecond;
    l_entry.m_nNumber = 1;
    return l_entry;
}

std::vector<std::string> Tags(const CQDCJournal& a_journal, int32_t a_bSecond)
{
    std::vector<std::string> l_tags;
    for (const CQDCJournalEntry& r_entry : a_journal.GetList(a_bSecond)) {
        l_tags.emplace_back(r_entry.m_sPlotTag.CStr());
    }
    return l_tags;
}

TEST(QDCJournal, EntriesSortByDayThenTimeAndMoveListsWithTheirListFlag)
{
    CQDCJournal l_journal;
    l_journal.AddOrMerge(Entry("late", 3, 10, 0), CQDCJournal::kEverything);
    l_journal.AddOrMerge(Entry("early", 2, 50, 0), CQDCJournal::kEverything);
    l_journal.AddOrMerge(Entry("same_day", 3, 5, 0), CQDCJournal::kEverything);
    EXPECT_EQ(Tags(l_journal, 0), (std::vector<std::string>{"early", "same_day", "late"}));

    // Only the fields of the mask change: the list flag without its bit leaves the entry where it is.
    CQDCJournalEntry l_change = Entry("late", 1, 0, 1);
    l_change.m_nNumber = 9;
    l_journal.AddOrMerge(l_change, CQDCJournal::kNumber);
    EXPECT_EQ(Tags(l_journal, 0), (std::vector<std::string>{"early", "same_day", "late"}));
    EXPECT_EQ(l_journal.FindEntry("late")->m_nNumber, 9);
    EXPECT_EQ(l_journal.FindEntry("late")->m_nDay, 3u);
    l_journal.AddOrMerge(l_change, CQDCJournal::kListFlag | CQDCJournal::kDay);
    EXPECT_EQ(Tags(l_journal, 0), (std::vector<std::string>{"early", "same_day"}));
    EXPECT_EQ(Tags(l_journal, 1), std::vector<std::string>{"late"});
    EXPECT_EQ(l_journal.FindEntry("late")->m_bSecondList, 1);

    // With sorting switched off a merge keeps the order until the lists are sorted.
    l_journal.SetSortOnChange(0);
    l_journal.AddOrMerge(Entry("first", 0, 0, 0), CQDCJournal::kEverything);
    EXPECT_EQ(Tags(l_journal, 0).back(), "first");
    l_journal.SortLists();
    EXPECT_EQ(Tags(l_journal, 0).front(), "first");
}

TEST(QDCJournal, AFullListTakesNoNewTagButStillMerges)
{
    CQDCJournal l_journal;
    l_journal.SetSortOnChange(0);
    for (size_t i = 0; i < CQDCJournal::kMaxEntriesPerList; ++i) {
        ASSERT_EQ(l_journal.AddOrMerge(Entry(std::to_string(i).c_str(), 1, 1, 0), CQDCJournal::kEverything), 1);
    }
    EXPECT_EQ(l_journal.AddOrMerge(Entry("one_more", 1, 1, 0), CQDCJournal::kEverything), 0);
    EXPECT_EQ(l_journal.FindEntry("one_more"), nullptr);
    CQDCJournalEntry l_change = Entry("7", 1, 1, 0);
    l_change.m_nNumber = 5;
    EXPECT_EQ(l_journal.AddOrMerge(l_change, CQDCJournal::kNumber), 1);
    EXPECT_EQ(l_journal.FindEntry("7")->m_nNumber, 5);
    // The second list has room of its own.
    EXPECT_EQ(l_journal.AddOrMerge(Entry("other", 1, 1, 1), CQDCJournal::kEverything), 1);
}

}  // namespace
