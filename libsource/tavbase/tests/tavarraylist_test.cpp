/*
 * Checks a growing array whose fields are open to its users: element points to a block with room
 * for array_size elements, of which the first num are in use. Broken preconditions go to an assert
 * hook, so the fixture gathers the report texts in a global list, and the tests compare that list
 * as well as the contents. Numbers, pointers and strings are all tried, since strings need
 * construction and copying and are searched in another direction on removal. Indexing outside the
 * elements ends the process and is therefore tested in child processes.
 */
#include "tavbase/tavarraylist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tavbase/tavassert.h"
#include "tavbase/tavstring.h"

namespace tavarraylist_test {

// Global so that the free function CollectReport can reach it; SetUp empties it before each test.
std::vector<std::string> g_lReports;

void CollectReport(const char*, int, const char* a_pMessage) { g_lReports.emplace_back(a_pMessage); }

// For the death tests: EXPECT_DEATH matches its pattern against what the dying child writes to
// stderr, while a list filled in that child would be lost with it.
void PrintReport(const char*, int, const char* a_pMessage) { fprintf(stderr, "report: %s\n", a_pMessage); }

class TavArrayList : public testing::Test {
protected:
    void SetUp() override
    {
        g_lReports.clear();
        // While this hook is set, Insert, RemoveAt, Allocate, SetSize and Add report a bad
        // argument or state and return, so a test can go on to check that the list is unchanged.
        TavSetAssertHook(CollectReport);
    }
    void TearDown() override { TavSetAssertHook(nullptr); }
};

// Copies the num elements in use, not the whole block. A list without a block has a null element
// and num 0, which makes an empty range.
template <class T>
std::vector<T> Elements(const CTavArrayList<T>& a_list)
{
    return std::vector<T>(a_list.element, a_list.element + a_list.num);
}

std::vector<std::string> Texts(const CTavArrayList<CTavString>& a_list)
{
    std::vector<std::string> l_lOut;
    for (int32_t i = 0; i < a_list.num; ++i) {
        l_lOut.emplace_back(a_list[i].CStr());
    }
    return l_lOut;
}


TEST_F(TavArrayList, BlockStartsAtSixteenElementsAndDoublesWhenFull)
{
    CTavArrayList<int32_t> l_list;
    EXPECT_EQ(l_list.element, nullptr);
    EXPECT_EQ(l_list.array_size, 0);
    EXPECT_EQ(l_list.Add(100), 1);
    EXPECT_EQ(l_list.array_size, 16);
    for (int32_t i = 1; i < 16; ++i) {
        l_list.Add(100 + i);
    }
    EXPECT_EQ(l_list.array_size, 16);
    // Add answers the new count. The seventeenth element does not fit into 16, so the block
    // doubles to 32 and the earlier values must survive the move.
    EXPECT_EQ(l_list.Add(116), 17);
    EXPECT_EQ(l_list.array_size, 32);
    for (int32_t i = 0; i < 17; ++i) {
        EXPECT_EQ(l_list[i], 100 + i);
    }

    // A given size is taken exactly and adds no elements. The sixth Add then doubles 5 to 10; the
    // minimum of 16 applies only to a list without a block.
    CTavArrayList<int32_t> l_sized(5);
    EXPECT_EQ(l_sized.array_size, 5);
    EXPECT_EQ(l_sized.num, 0);
    for (int32_t i = 0; i < 6; ++i) {
        l_sized.Add(i);
    }
    EXPECT_EQ(l_sized.array_size, 10);
    EXPECT_TRUE(g_lReports.empty());
}

TEST_F(TavArrayList, InsertPutsTheValueAtItsIndexAndRejectsIndexesPastTheEnd)
{
    CTavArrayList<int32_t> l_list;
    l_list.Insert(2, 0);
    l_list.Insert(3, 1);  // at num: appends
    l_list.Insert(1, 0);  // at 0: everything moves up
    // The list is 1, 2, 3 at this point, so the 9 pushes the 3 to index 3.
    l_list.Insert(9, 2);
    EXPECT_EQ(Elements(l_list), (std::vector<int32_t>{1, 2, 9, 3}));

    // With four elements, indexes 0 to 4 are allowed. 5 and -1 are each reported and leave the
    // list as it was.
    l_list.Insert(7, 5);
    l_list.Insert(7, -1);
    EXPECT_EQ(Elements(l_list), (std::vector<int32_t>{1, 2, 9, 3}));
    // A report carries the text of the failed condition, so rewording a check or renaming its
    // variables in the list changes what is compared here.
    EXPECT_EQ(g_lReports, (std::vector<std::string>{"k>=0 && k<num+1", "k>=0 && k<num+1"}));
}

TEST_F(TavArrayList, InsertAtGrowsTheBlockFromNothingToSixteenThenThirtyTwo)
{
    CTavArrayList<int32_t> l_list;
    EXPECT_EQ(l_list.array_size, 0);
    l_list.InsertAt(0, 0);
    EXPECT_EQ(l_list.array_size, 16);
    for (int32_t i = 1; i < 16; ++i) {
        l_list.InsertAt(i, 0);  // always at the front: the whole block moves up each time
    }
    EXPECT_EQ(l_list.array_size, 16);
    l_list.InsertAt(99, 8);
    EXPECT_EQ(l_list.array_size, 32);
    ASSERT_EQ(l_list.num, 17);
    // Inserting at the front left 15 down to 0, so index i held 15 - i. The 99 at index 8 pushes
    // the 7 that stood there to 9 and the final 0 to 16.
    EXPECT_EQ(l_list[0], 15);
    EXPECT_EQ(l_list[8], 99);
    EXPECT_EQ(l_list[9], 7);
    EXPECT_EQ(l_list[16], 0);
    EXPECT_TRUE(g_lReports.empty());
}

TEST_F(TavArrayList, IndexOfFindsTheFirstPositionOrAnswersMinusOne)
{
    CTavArrayList<int32_t> l_list;
    EXPECT_EQ(l_list.IndexOf(4), -1);
    for (int32_t l_nValue : {4, 5, 4}) {
        l_list.Add(l_nValue);
    }
    EXPECT_EQ(l_list.IndexOf(4), 0);
    EXPECT_EQ(l_list.IndexOf(5), 1);
    EXPECT_EQ(l_list.IndexOf(6), -1);
}

TEST_F(TavArrayList, RemoveTakesTheLastEqualNumberButTheFirstEqualString)
{
    CTavArrayList<int32_t> l_numbers;
    for (int32_t l_nValue : {1, 2, 1, 3}) {
        l_numbers.Add(l_nValue);
    }
    // Numbers are searched from the end, so 1 2 1 3 loses its second 1; from the front it would
    // become 2 1 3. Strings below are searched from the front: a b a c becomes b a c. The
    // difference matters to callers whose lists hold duplicates.
    l_numbers.Remove(1);
    EXPECT_EQ(Elements(l_numbers), (std::vector<int32_t>{1, 2, 3}));
    l_numbers.Remove(42);
    EXPECT_EQ(Elements(l_numbers), (std::vector<int32_t>{1, 2, 3}));

    CTavArrayList<CTavString> l_strings;
    for (const char* l_pText : {"a", "b", "a", "c"}) {
        l_strings.Add(CTavString(l_pText));
    }
    l_strings.Remove(CTavString("a"));
    EXPECT_EQ(Texts(l_strings), (std::vector<std::string>{"b", "a", "c"}));
    l_strings.Remove(CTavString("zz"));
    EXPECT_EQ(Texts(l_strings), (std::vector<std::string>{"b", "a", "c"}));

    l_strings.RemoveAt(0);
    EXPECT_EQ(Texts(l_strings), (std::vector<std::string>{"a", "c"}));
    l_strings.RemoveAt(2);
    EXPECT_EQ(Texts(l_strings), (std::vector<std::string>{"a", "c"}));
    // Only RemoveAt(2) on the two remaining strings is reported. Remove with a value that is not
    // there stays silent.
    EXPECT_EQ(g_lReports, (std::vector<std::string>{"k>=0 && k<num"}));
}

TEST_F(TavArrayList, ContainsCountsEqualElements)
{
    CTavArrayList<void*> l_pointers;
    int l_nA = 0, l_nB = 0;
    for (void* l_pValue : {static_cast<void*>(&l_nA), static_cast<void*>(&l_nB), static_cast<void*>(&l_nA),
                           static_cast<void*>(&l_nA)}) {
        l_pointers.Add(l_pValue);
    }
    // The answer is a count, not just yes or no, so a caller must not compare it with 1 to test
    // for presence.
    EXPECT_EQ(l_pointers.Contains(&l_nA), 3);
    EXPECT_EQ(l_pointers.Contains(&l_nB), 1);
    EXPECT_EQ(l_pointers.Contains(nullptr), 0);
}

TEST_F(TavArrayList, AllocateAndSetSizeCheckTheirSizes)
{
    CTavArrayList<int16_t> l_list;
    for (int16_t l_nValue : {1, 2, 3}) {
        l_list.Add(l_nValue);
    }
    // Zero, and a size below the three elements in use, are refused and the block stays at 16. A
    // size equal to the count is accepted and trims the block to fit.
    l_list.Allocate(0);
    l_list.Allocate(2);
    EXPECT_EQ(l_list.array_size, 16);
    EXPECT_EQ(g_lReports, (std::vector<std::string>{"s>0", "s>=num"}));

    l_list.Allocate(3);
    EXPECT_EQ(l_list.array_size, 3);
    EXPECT_EQ(Elements(l_list), (std::vector<int16_t>{1, 2, 3}));

    l_list.SetSize(5);  // new elements are zero
    EXPECT_EQ(Elements(l_list), (std::vector<int16_t>{1, 2, 3, 0, 0}));
    l_list.SetSize(2);  // shrinking keeps the first elements
    EXPECT_EQ(Elements(l_list), (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(l_list.array_size, 2);
    g_lReports.clear();
    // A negative size is reported and changes nothing. Zero passes despite the wording of that
    // report: it drops the block and returns the list to its initial state, from which Add starts
    // again with 16.
    l_list.SetSize(-1);
    EXPECT_EQ(Elements(l_list), (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(g_lReports, (std::vector<std::string>{"s>0"}));
    l_list.SetSize(0);
    EXPECT_EQ(l_list.element, nullptr);
    EXPECT_EQ(l_list.num, 0);
    EXPECT_EQ(l_list.array_size, 0);
    EXPECT_EQ(l_list.Add(4), 1);
    EXPECT_EQ(l_list.array_size, 16);
}

TEST_F(TavArrayList, AddRefusesAListWhoseCountExceedsItsBlock)
{
    CTavArrayList<int32_t> l_list(2);
    // num can be written from outside, so a caller can break num <= array_size. Add then stores
    // nothing and answers the unchanged count.
    l_list.num = 3;
    EXPECT_EQ(l_list.Add(1), 3);
    EXPECT_EQ(g_lReports, (std::vector<std::string>{"num<=array_size"}));
    // Restores a count that fits the block before the list is destroyed.
    l_list.num = 0;
}

TEST_F(TavArrayList, StringElementsAreConstructedForTheBlockAndCopiedSafely)
{
    CTavArrayList<CTavString> l_list;
    l_list.SetSize(3);
    EXPECT_EQ(l_list.num, 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(l_list[i].IsEmpty());
    }
    // The first of these doubles the block from 3 to 6 and the third fills it, so the next Add has
    // to move everything.
    for (int32_t i = 3; i < 6; ++i) {
        l_list.Add(CTavString(i));
    }
    ASSERT_EQ(l_list.num, 6);
    ASSERT_EQ(l_list.array_size, 6);
    // The added value lives in the block that has to move.
    l_list.Add(l_list[5]);
    ASSERT_EQ(l_list.array_size, 12);
    for (int32_t i = 7; i < 12; ++i) {
        EXPECT_TRUE(l_list.element[i].IsNull());  // the rest of the new block holds empty strings
    }
    // The argument is again one of the list's own elements, which moves up to index 7 while room
    // is made at the front. Its value must reach index 0 all the same.
    l_list.Insert(l_list[6], 0);
    EXPECT_EQ(l_list[0], "5");
    EXPECT_EQ(l_list[7], "5");
    EXPECT_EQ(l_list.num, 8);
}

TEST_F(TavArrayList, AssignmentEmptiesTheTargetKeepsItsBlockAndCopiesInOrder)
{
    CTavArrayList<CTavString> l_source;
    l_source.Add(CTavString("one"));
    l_source.Add(CTavString("two"));
    CTavArrayList<CTavString> l_target(40);
    l_target.Add(CTavString("old"));
    CTavString* l_pBlock = l_target.element;

    l_target = l_source;
    EXPECT_EQ(Texts(l_target), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(l_target.element, l_pBlock);
    EXPECT_EQ(l_target.array_size, 40);

    // Assigns the list to itself. Assignment empties its target, so without a check for this case
    // the source would be emptied with it.
    const CTavArrayList<CTavString>& l_sameList = l_target;
    l_target = l_sameList;
    EXPECT_EQ(Texts(l_target), (std::vector<std::string>{"one", "two"}));

    CTavArrayList<CTavString> l_copy(l_source);
    EXPECT_EQ(Texts(l_copy), (std::vector<std::string>{"one", "two"}));
}

TEST(TavArrayListDeathTest, IndexOutsideTheElementsStopsTheProcess)
{
    // This style runs the test program afresh for each death statement instead of continuing in a
    // forked copy.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CTavArrayList<int32_t> l_list;
    l_list.Add(1);
    // The statement runs in the child, so the printing hook is set there and the parent's hook
    // stays as it was. Indexing stops the process even though this hook returns. With one element
    // only index 0 is valid, hence the tries with 1 and -1.
    EXPECT_DEATH(
        {
            TavSetAssertHook(PrintReport);
            (void)l_list[1];
        },
        "i>=0 && i<num");
    EXPECT_DEATH(
        {
            TavSetAssertHook(PrintReport);
            (void)l_list[-1];
        },
        "i>=0 && i<num");
    EXPECT_EQ(l_list[0], 1);
}

}  // namespace tavarraylist_test
