/*
 * Checks how List grows, edits, copies and refuses misuse. The fixture installs an assertion hook
 * that stores reports in one shared vector, so a test can demand that correct use reports nothing
 * or that a wrong call reports exactly one condition. Two helpers convert between List and plain
 * values to keep the expectations readable. Element access out of range ends the process, so it is
 * tested apart, as a death test without the fixture.
 */
#include "math3d/list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "math3d/plane.h"

namespace {

// Holds its own copies of the texts, so a later comparison does not depend on the pointers the
// hook was given.
struct Report {
    std::string m_sCondition;
    std::string m_sModule;
};

// The vector lives as long as the process and is shared by all tests, which is why it has to be
// cleared before each use.
std::vector<Report>& Reports()
{
    static std::vector<Report> s_reports;
    return s_reports;
}

// Returns normally, so the failing List call goes on and can give its failure result to the test.
void RecordReport(const char* a_pCondition, const char* a_pModule, int)
{
    Reports().push_back({a_pCondition, a_pModule});
}

class ListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Reports().clear();
        LumSetAssertHook(RecordReport);
    }
    void TearDown() override { LumSetAssertHook(nullptr); }
};

std::vector<int> Values(const List<int>& a_list)
{
    std::vector<int> l_values;
    for (int32_t i = 0; i < a_list.Num(); ++i) {
        l_values.push_back(a_list[i]);
    }
    return l_values;
}

// Starts from a default list, so up to 16 values leave it at capacity 16; other tests count on
// that number.
List<int> ListOf(std::initializer_list<int> a_values)
{
    List<int> l_list;
    for (int l_nValue : a_values) {
        l_list.Add(l_nValue);
    }
    return l_list;
}

TEST_F(ListTest, GrowsFromItsStartingCapacityByDoublingAndKeepsOrder)
{
    struct Case {
        int32_t m_nStart;
        int32_t m_nFirstCapacity;
    };
    // A list started at 0 gets room for 16 on its first Add, while one started at 5 fills those 5
    // first. One element more then doubles them to 32 and 10.
    for (const Case& l_case : {Case{0, 16}, Case{5, 5}}) {
        SCOPED_TRACE(l_case.m_nStart);
        List<int> l_list(l_case.m_nStart);
        EXPECT_EQ(l_list.Capacity(), l_case.m_nStart);
        for (int i = 0; i < l_case.m_nFirstCapacity; ++i) {
            EXPECT_EQ(l_list.Add(100 + i), i);
        }
        // Kept to compare addresses and not read through, because the Add that grows the list
        // moves the elements to another array.
        const int* l_pFirstArray = l_list.Data();
        EXPECT_EQ(l_list.Capacity(), l_case.m_nFirstCapacity);
        EXPECT_EQ(l_list.Add(-1), l_case.m_nFirstCapacity);
        EXPECT_EQ(l_list.Capacity(), 2 * l_case.m_nFirstCapacity);
        EXPECT_NE(l_list.Data(), l_pFirstArray);
        for (int i = 0; i < l_case.m_nFirstCapacity; ++i) {
            EXPECT_EQ(l_list[i], 100 + i);
        }
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(ListTest, EditsKeepOrderAndRemoveTheLastOccurrence)
{
    List<int> l_list = ListOf({1, 2, 1, 3});
    // Contains answers the number of occurrences, not just yes or no.
    EXPECT_EQ(l_list.Contains(1), 2);
    EXPECT_EQ(l_list.Contains(9), 0);
    EXPECT_EQ(l_list.IndexOf(1), 0);
    EXPECT_EQ(l_list.IndexOf(9), -1);

    // Takes out the 1 at index 2; removing the first one would leave {2, 1, 3}.
    EXPECT_TRUE(l_list.Remove(1));
    EXPECT_EQ(Values(l_list), (std::vector<int>{1, 2, 3}));

    EXPECT_EQ(l_list.Insert(7, 0), 0);
    EXPECT_EQ(Values(l_list), (std::vector<int>{7, 1, 2, 3}));
    // An index equal to the count appends.
    EXPECT_EQ(l_list.Insert(8, 4), 4);
    EXPECT_EQ(l_list.Insert(9, 2), 2);
    EXPECT_EQ(Values(l_list), (std::vector<int>{7, 1, 9, 2, 3, 8}));

    EXPECT_TRUE(l_list.RemoveAt(0));
    // Index 4 refers to the list after the first removal, {1, 9, 2, 3, 8}, so the 8 goes.
    EXPECT_TRUE(l_list.RemoveAt(4));
    EXPECT_EQ(Values(l_list), (std::vector<int>{1, 9, 2, 3}));

    // A value already present adds nothing and gives its existing index; a new one gives the index
    // it was appended at.
    EXPECT_EQ(l_list.AddUnique(9), 1);
    EXPECT_EQ(l_list.AddUnique(5), 4);
    EXPECT_EQ(Values(l_list), (std::vector<int>{1, 9, 2, 3, 5}));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(ListTest, SetCountGivesDefaultElementsAndZeroFreesTheArray)
{
    List<Plane> l_planes;
    ASSERT_TRUE(l_planes.SetCount(6));
    EXPECT_EQ(l_planes.Num(), 6);
    // SetCount on an empty list allocates exactly what was asked, not the 16 that a first Add
    // would.
    EXPECT_EQ(l_planes.Capacity(), 6);
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(l_planes[i].n, (Vector{0.0f, 0.0f, 0.0f}));
        EXPECT_EQ(l_planes[i].d, 0.0f);
    }

    List<int> l_list = ListOf({4, 5});
    ASSERT_TRUE(l_list.SetCount(4));
    EXPECT_EQ(Values(l_list), (std::vector<int>{4, 5, 0, 0}));

    ASSERT_TRUE(l_list.SetCount(0));
    EXPECT_EQ(l_list.Num(), 0);
    EXPECT_EQ(l_list.Capacity(), 0);
    EXPECT_EQ(l_list.Data(), nullptr);
    // After the array was freed, the list grows again like a new one.
    l_list.Add(1);
    EXPECT_EQ(l_list.Capacity(), 16);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(ListTest, CopyReplacesTheElementsAndKeepsALargeEnoughArray)
{
    List<int> l_target(40);
    l_target.Add(99);
    const int* l_pArray = l_target.Data();
    const List<int> l_source = ListOf({1, 2, 3});

    ASSERT_TRUE(l_target.Copy(l_source));
    EXPECT_EQ(Values(l_target), (std::vector<int>{1, 2, 3}));
    // Three elements fit in the 40 places, so the array is reused and pointers from Data stay
    // usable.
    EXPECT_EQ(l_target.Data(), l_pArray);
    EXPECT_EQ(l_target.Capacity(), 40);

    // Copying a list onto itself must not clear the elements before reading them.
    ASSERT_TRUE(l_target.Copy(l_target));
    EXPECT_EQ(Values(l_target), (std::vector<int>{1, 2, 3}));

    const List<int> l_copy(l_source);
    EXPECT_EQ(Values(l_copy), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(l_copy.Capacity(), 16);
}

TEST_F(ListTest, ClassElementsSurviveGrowthAndAnAddOfTheirOwnElement)
{
    List<std::string> l_list;
    for (int i = 0; i < 16; ++i) {
        // Forty characters are more than the usual string implementations store inline, so each
        // element owns heap memory and a wrong copy or early release would show.
        l_list.Add(std::string(40, static_cast<char>('a' + i)));
    }
    // The array is full: the value added lives in the array that the growth gives back.
    EXPECT_EQ(l_list.Add(l_list[0]), 16);
    // The argument refers to an element that the insertion itself shifts. The 'p' string must
    // arrive at index 0 intact, pushing the two 'a' strings to 1 and 17.
    EXPECT_EQ(l_list.Insert(l_list[15], 0), 0);
    EXPECT_EQ(l_list[17], std::string(40, 'a'));
    EXPECT_EQ(l_list[0], std::string(40, 'p'));
    EXPECT_EQ(l_list[1], std::string(40, 'a'));
    EXPECT_TRUE(l_list.Remove(std::string(40, 'a')));
    EXPECT_EQ(l_list.Num(), 17);
    EXPECT_EQ(l_list.IndexOf(std::string(40, 'a')), 1);
}

TEST_F(ListTest, MisuseAnswersFailureWithItsConditionAndLeavesTheListAlone)
{
    struct Case {
        const char* m_pName;
        std::function<bool(List<int>&)> m_call;
        const char* m_pCondition;
    };
    // Each call runs on {1, 2, 3}. SetCount(2) fails because the count cannot be lowered to
    // anything but zero, and inserting at 4 fails because 3 is the last position that appends.
    const std::vector<Case> l_cases = {
        {"remove absent", [](List<int>& l) { return l.Remove(9); }, "i>=0"},
        {"remove at -1", [](List<int>& l) { return l.RemoveAt(-1); }, "i>=0"},
        {"remove at count", [](List<int>& l) { return l.RemoveAt(3); }, "i<num"},
        {"capacity 0", [](List<int>& l) { return l.SetCapacity(0); }, "s>0"},
        {"capacity below count", [](List<int>& l) { return l.SetCapacity(2); }, "s>=num"},
        {"count below count", [](List<int>& l) { return l.SetCount(2); }, "s>=num"},
        {"negative count", [](List<int>& l) { return l.SetCount(-1); }, "s>0"},
        {"insert past end", [](List<int>& l) { return l.Insert(5, 4) >= 0; }, "i>=0 && i<num"},
        {"insert before start", [](List<int>& l) { return l.Insert(5, -1) >= 0; }, "i>=0 && i<num"},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pName);
        // SetUp runs once for the whole test, so each row has to drop the reports of the row
        // before.
        Reports().clear();
        List<int> l_list = ListOf({1, 2, 3});
        EXPECT_FALSE(l_case.m_call(l_list));
        EXPECT_EQ(Values(l_list), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(l_list.Capacity(), 16);
        // ASSERT rather than EXPECT, because the next lines read element 0 and must not run on an
        // empty vector.
        ASSERT_EQ(Reports().size(), 1u);
        EXPECT_EQ(Reports()[0].m_sCondition, l_case.m_pCondition);
        EXPECT_EQ(Reports()[0].m_sModule, "lumlist");
    }
}

TEST(ListDeathTest, ElementAccessOutsideTheCountStops)
{
    const List<int> l_list = ListOf({1, 2, 3});
    // The count is the limit, not the capacity: index 3 lies within the 16 allocated places but
    // beyond the three elements.
    EXPECT_DEATH(l_list[3], "Assertion failed: i>=0 && i<num, file lumlist");
    EXPECT_DEATH(l_list[-1], "i>=0 && i<num");
}

}  // namespace
