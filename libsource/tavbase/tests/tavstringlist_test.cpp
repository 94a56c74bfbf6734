/*
 * Checks CTavStringList through its public calls: ordering, duplicate modes, slot growth,
 * insertion by position, merging and clearing. The fixture routes assertion reports and message
 * boxes into two global vectors, so a test can compare both the resulting texts and what was said
 * on the way. Strings go in through AddText, which settles who owns them, and come back through
 * Texts, which compares by content instead of by pointer. The vectors and hooks outlive a single
 * test, so SetUp has to empty and install them each time.
 */
#include "tavbase/tavstringlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tavbase/tavassert.h"

namespace tavstringlist_test {

// The collectors below receive no context argument, so what they gather has to live at namespace
// scope.
std::vector<std::string> g_lReports;
std::vector<std::string> g_lMessages;

// The first two arguments are ignored, so expectations rest on the condition text alone, such as
// "a_nSize > 0".
void CollectReport(const char*, int, const char* a_pMessage) { g_lReports.emplace_back(a_pMessage); }

void CollectMessage(const char* a_pText, const char* a_pCaption)
{
    // The caption goes first although it arrives second, giving entries like "Error:
    // TavStringList|Duplicate string found."
    g_lMessages.push_back(std::string(a_pCaption) + "|" + a_pText);
}

class TavStringList : public testing::Test {
protected:
    void SetUp() override
    {
        g_lReports.clear();
        g_lMessages.clear();
        TavSetAssertHook(CollectReport);
        TavSetMessageBoxHook(CollectMessage);
    }
    void TearDown() override
    {
        // A null hook brings the default handling back; the last test shows what that is for the
        // message box.
        TavSetAssertHook(nullptr);
        TavSetMessageBoxHook(nullptr);
    }

    // Adds a copy of the text; answers whether the list took it (a refused string is deleted).
    static bool AddText(CTavStringList& a_list, const std::string& a_sText)
    {
        // The unique_ptr holds the string until Add has answered. On refusal it deletes the
        // string; on success release() hands it over, since otherwise both it and the list would
        // delete the same object.
        auto l_pString = std::make_unique<CTavString>(a_sText.c_str());
        if (!a_list.Add(l_pString.get())) {
            return false;
        }
        l_pString.release();
        return true;
    }

    static std::vector<std::string> Texts(const CTavStringList& a_list)
    {
        std::vector<std::string> l_lOut;
        for (int32_t i = 0; i < a_list.GetCount(); ++i) {
            // Copies the text, so the result stays valid when the list is changed or cleared
            // later.
            l_lOut.emplace_back(a_list[i]->CStr());
        }
        return l_lOut;
    }
};


TEST_F(TavStringList, SortedListDropsDuplicatesSilentlyInModeOne)
{
    CTavStringList l_list(CTavStringList::ORDER_SORTED, CTavStringList::DUPLICATES_DROP, 10);
    EXPECT_TRUE(AddText(l_list, "b"));
    EXPECT_TRUE(AddText(l_list, "a"));
    EXPECT_FALSE(AddText(l_list, "b"));
    EXPECT_TRUE(AddText(l_list, "c"));
    EXPECT_FALSE(AddText(l_list, "a"));
    EXPECT_FALSE(AddText(l_list, "c"));
    EXPECT_EQ(Texts(l_list), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(g_lMessages.empty());
}

TEST_F(TavStringList, SortedOrderIsByteWiseSoUpperCaseComesFirst)
{
    // The default constructor has to give a sorted list for the expectation below to hold.
    CTavStringList l_list;
    for (const char* l_pText : {"a", "B", "\xE9", "Z", "ab", ""}) {
        AddText(l_list, l_pText);
    }
    // Bytes compare as unsigned: "Z" (90) precedes "a" (97), and "\xE9" (233) comes last. With
    // signed characters it would be negative and land ahead of "B". A prefix precedes the longer
    // text, so "" is first and "a" comes before "ab".
    EXPECT_EQ(Texts(l_list), (std::vector<std::string>{"", "B", "Z", "a", "ab", "\xE9"}));
}

TEST_F(TavStringList, SortedInsertionAgreesWithASortForManySizesAndOrders)
{
    // A small linear congruential sequence gives repeatable orders with duplicates.
    uint32_t l_nSeed = 12345;
    // The unsigned product wraps modulo 2^32, which is well defined. The result is taken from the
    // upper bits because the low bits of such a generator repeat after short periods.
    auto l_next = [&l_nSeed]() {
        l_nSeed = l_nSeed * 1103515245u + 12345u;
        return (l_nSeed >> 16) & 0x7FFF;
    };
    for (int l_nSize = 1; l_nSize <= 60; ++l_nSize) {
        for (int32_t l_nMode : {CTavStringList::DUPLICATES_KEEP, CTavStringList::DUPLICATES_DROP}) {
            // Starting with one slot makes the list outgrow its slots at the second accepted
            // string, so insertion and growth are tested together.
            CTavStringList l_list(CTavStringList::ORDER_SORTED, l_nMode, 1);
            std::vector<std::string> l_lExpected;
            for (int i = 0; i < l_nSize; ++i) {
                // Only 40 texts are possible, so sizes above 40 must contain duplicates. The
                // numbers sort as text: "s10" comes before "s2".
                const std::string l_sText = "s" + std::to_string(l_next() % 40);
                const bool l_bPresent = std::find(l_lExpected.begin(), l_lExpected.end(), l_sText) != l_lExpected.end();
                const bool l_bAdded = AddText(l_list, l_sText);
                EXPECT_EQ(l_bAdded, l_nMode == CTavStringList::DUPLICATES_KEEP || !l_bPresent);
                if (l_bAdded) {
                    // The model records just what the list accepted, so in the dropping mode both
                    // hold each text once.
                    l_lExpected.push_back(l_sText);
                }
            }
            std::sort(l_lExpected.begin(), l_lExpected.end());
            EXPECT_EQ(Texts(l_list), l_lExpected) << "size " << l_nSize << " mode " << l_nMode;
        }
    }
    EXPECT_TRUE(g_lReports.empty());
}

TEST_F(TavStringList, ModeTwoRefusesDuplicatesWithAMessage)
{
    // The wording depends on the order: an arrival list says "found", a sorted one says
    // "detected".
    CTavStringList l_arrival(CTavStringList::ORDER_ARRIVAL, CTavStringList::DUPLICATES_DROP_AND_SAY, 4);
    EXPECT_TRUE(AddText(l_arrival, "x"));
    EXPECT_TRUE(AddText(l_arrival, "a"));
    EXPECT_TRUE(g_lMessages.empty());
    EXPECT_FALSE(AddText(l_arrival, "x"));
    EXPECT_EQ(g_lMessages, (std::vector<std::string>{"Error: TavStringList|Duplicate string found."}));
    EXPECT_EQ(Texts(l_arrival), (std::vector<std::string>{"x", "a"}));

    // Emptied so that the count of four below covers the sorted list alone.
    g_lMessages.clear();
    CTavStringList l_sorted(CTavStringList::ORDER_SORTED, CTavStringList::DUPLICATES_DROP_AND_SAY, 4);
    for (const char* l_pText : {"m", "a", "z", "q"}) {
        EXPECT_TRUE(AddText(l_sorted, l_pText));
    }
    EXPECT_TRUE(g_lMessages.empty());
    for (const char* l_pText : {"a", "z", "m", "q"}) {  // first, last and bisected duplicates
        EXPECT_FALSE(AddText(l_sorted, l_pText));
    }
    EXPECT_EQ(g_lMessages.size(), 4u);
    EXPECT_EQ(g_lMessages[0], "Error: TavStringList|Duplicate string detected.");
    EXPECT_EQ(Texts(l_sorted), (std::vector<std::string>{"a", "m", "q", "z"}));
}

TEST_F(TavStringList, ArrivalOrderKeepsOrderAndDuplicatesInModeZero)
{
    CTavStringList l_list(CTavStringList::ORDER_ARRIVAL, CTavStringList::DUPLICATES_KEEP, 2);
    for (const char* l_pText : {"c", "a", "c", "b"}) {
        EXPECT_TRUE(AddText(l_list, l_pText));
    }
    EXPECT_EQ(Texts(l_list), (std::vector<std::string>{"c", "a", "c", "b"}));

    CTavStringList l_dropping(CTavStringList::ORDER_ARRIVAL, CTavStringList::DUPLICATES_DROP, 2);
    for (const char* l_pText : {"c", "a", "c", "C"}) {
        AddText(l_dropping, l_pText);
    }
    // "C" is kept beside "c", so duplicates are matched case-sensitively; only the second "c" is
    // missing.
    EXPECT_EQ(Texts(l_dropping), (std::vector<std::string>{"c", "a", "C"}));
    EXPECT_TRUE(g_lMessages.empty());
}

TEST_F(TavStringList, SlotsGrowByFiveAndPositionsAreChecked)
{
    // A default list owns no slots until the first string arrives, then goes from 0 to 5, and to
    // 10 with the sixth string.
    CTavStringList l_list;
    EXPECT_EQ(l_list.GetCapacity(), 0);
    AddText(l_list, "a");
    EXPECT_EQ(l_list.GetCapacity(), 5);
    for (const char* l_pText : {"b", "c", "d", "e"}) {
        AddText(l_list, l_pText);
    }
    EXPECT_EQ(l_list.GetCapacity(), 5);
    AddText(l_list, "f");
    EXPECT_EQ(l_list.GetCapacity(), 10);

    // A successful InsertAt takes ownership, so there is no delete here. Position 3 lies between
    // "c" and "d", which keeps the sorted order and moves "d", "e" and "f" up by one.
    CTavString* l_pMiddle = new CTavString("cc");
    EXPECT_TRUE(l_list.InsertAt(l_pMiddle, 3));
    EXPECT_EQ(l_list.GetString(3), l_pMiddle);
    EXPECT_EQ(Texts(l_list), (std::vector<std::string>{"a", "b", "c", "cc", "d", "e", "f"}));
    EXPECT_TRUE(g_lReports.empty());

    // A string on the stack works because a refused InsertAt leaves it with the caller.
    CTavString l_sRefused("x");
    EXPECT_FALSE(l_list.InsertAt(&l_sRefused, 8));
    EXPECT_FALSE(l_list.InsertAt(&l_sRefused, -1));
    // With seven strings, 7 is already out of range for reading, whereas inserting allows a
    // position equal to the count. Negative positions fail with the same condition text as those
    // that are too large.
    EXPECT_EQ(l_list.GetString(7), nullptr);
    EXPECT_EQ(l_list.GetString(-1), nullptr);
    EXPECT_EQ(g_lReports, (std::vector<std::string>{"a_nPosition <= m_nCount", "a_nPosition <= m_nCount",
                                                    "a_nPosition < m_nCount", "a_nPosition < m_nCount"}));
    EXPECT_EQ(l_list.GetCount(), 7);

    g_lReports.clear();
    // A size of 0 is reported, yet the list stays usable and gets its five slots with the first
    // string.
    CTavStringList l_noSlots(CTavStringList::ORDER_SORTED, CTavStringList::DUPLICATES_KEEP, 0);
    EXPECT_EQ(g_lReports, (std::vector<std::string>{"a_nSize > 0"}));
    EXPECT_TRUE(AddText(l_noSlots, "a"));
    EXPECT_EQ(l_noSlots.GetCapacity(), 5);
}

TEST_F(TavStringList, MergeCopiesBothListsUnderTheNewRules)
{
    CTavStringList l_first(CTavStringList::ORDER_ARRIVAL, CTavStringList::DUPLICATES_KEEP, 7);
    CTavStringList l_second(CTavStringList::ORDER_SORTED, CTavStringList::DUPLICATES_KEEP, 3);
    for (const char* l_pText : {"d", "b", "d"}) {
        AddText(l_first, l_pText);
    }
    for (const char* l_pText : {"a", "b"}) {
        AddText(l_second, l_pText);
    }

    // Merge returns a new list that the caller must delete. The strings d, b, d and a, b go in;
    // the second "d" and the second "b" are dropped, and sorting leaves a, b, d.
    std::unique_ptr<CTavStringList> l_pMerged(
        l_first.Merge(&l_second, CTavStringList::ORDER_SORTED, CTavStringList::DUPLICATES_DROP));
    EXPECT_EQ(Texts(*l_pMerged), (std::vector<std::string>{"a", "b", "d"}));
    // The 7 matches l_first; growing from the 3 slots of l_second would have given 8.
    EXPECT_EQ(l_pMerged->GetCapacity(), 7);
    // Both lists hold "a" at position 0, so differing pointers prove a copy. A shared string would
    // be deleted by both lists.
    EXPECT_NE(l_pMerged->GetString(0), l_second.GetString(0));

    // A null second list is accepted and yields a copy of the first alone.
    std::unique_ptr<CTavStringList> l_pAlone(
        l_first.Merge(nullptr, CTavStringList::ORDER_ARRIVAL, CTavStringList::DUPLICATES_KEEP));
    EXPECT_EQ(Texts(*l_pAlone), (std::vector<std::string>{"d", "b", "d"}));

    CTavStringList l_empty;
    std::unique_ptr<CTavStringList> l_pFromEmpty(
        l_empty.Merge(&l_first, CTavStringList::ORDER_ARRIVAL, CTavStringList::DUPLICATES_DROP_AND_SAY));
    // The second "d" of l_first is refused while merging, which causes the single message checked
    // next.
    EXPECT_EQ(Texts(*l_pFromEmpty), (std::vector<std::string>{"d", "b"}));
    EXPECT_EQ(g_lMessages, (std::vector<std::string>{"Error: TavStringList|Duplicate string found."}));

    EXPECT_EQ(Texts(l_first), (std::vector<std::string>{"d", "b", "d"}));
    EXPECT_TRUE(g_lReports.empty());
}

TEST_F(TavStringList, ClearDeletesTheStringsButKeepsTheSlots)
{
    CTavStringList l_list(CTavStringList::ORDER_SORTED, CTavStringList::DUPLICATES_DROP, 3);
    for (const char* l_pText : {"a", "b", "c", "d"}) {
        AddText(l_list, l_pText);
    }
    l_list.Clear();
    EXPECT_EQ(l_list.GetCount(), 0);
    // The fourth string raised the slots from 3 to 8, and Clear leaves them there.
    EXPECT_EQ(l_list.GetCapacity(), 8);
    // Accepting "b" again in a dropping list shows that no cleared string still counts as a
    // duplicate.
    EXPECT_TRUE(AddText(l_list, "b"));
    EXPECT_EQ(Texts(l_list), (std::vector<std::string>{"b"}));
}

TEST_F(TavStringList, DefaultMessageBoxWritesCaptionAndTextToStandardError)
{
    // SetUp installed the collector, so it must be removed for the default output to appear.
    TavSetMessageBoxHook(nullptr);
    testing::internal::CaptureStderr();
    TavMessageBox("Duplicate string found.", "Error: TavStringList");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: TavStringList: Duplicate string found.\n");
}

}  // namespace tavstringlist_test
