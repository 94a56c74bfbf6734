#include "tavbase/tavlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tavbase/tavassert.h"

namespace tavlist_test {

std::vector<std::string> g_lReports;

void CollectReport(const char*, int, const char* a_pMessage) { g_lReports.emplace_back(a_pMessage); }

class TavLinkedList : public testing::Test {
protected:
    void SetUp() override
    {
        g_lReports.clear();
        TavSetAssertHook(CollectReport);
    }
    void TearDown() override { TavSetAssertHook(nullptr); }

    // The data in order, walked from the head and, reversed, from the tail; checks the count too.
    static std::string Forward(const CTavLinkedListInternal& a_list)
    {
        std::string l_sOut;
        for (TavListPos l_pPos = a_list.m_pHead; l_pPos != nullptr; a_list.GetNext(l_pPos)) {
            l_sOut += *static_cast<const char*>(a_list.GetAtPos(l_pPos));
        }
        std::string l_sBack;
        for (TavListPos l_pPos = a_list.m_pTail; l_pPos != nullptr; a_list.GetPrevious(l_pPos)) {
            l_sBack.insert(l_sBack.begin(), *static_cast<const char*>(a_list.GetAtPos(l_pPos)));
        }
        EXPECT_EQ(l_sOut, l_sBack) << "links disagree";
        EXPECT_EQ(static_cast<size_t>(a_list.m_nCount), l_sOut.size());
        return l_sOut;
    }

    char a = 'a', b = 'b', c = 'c', d = 'd', e = 'e';
};


TEST_F(TavLinkedList, AddingAtBothEndsAndAroundPositionsKeepsTheLinksConsistent)
{
    CTavLinkedListInternal l_list;
    TavListPos l_pC = l_list.AddTail(&c);
    EXPECT_EQ(l_list.m_pHead, l_pC);
    EXPECT_EQ(l_list.m_pTail, l_pC);
    l_list.AddHead(&a);
    TavListPos l_pB = l_list.AddBefore(&b, l_pC);
    EXPECT_EQ(Forward(l_list), "abc");
    TavListPos l_pE = l_list.AddAfter(&e, l_pC);
    EXPECT_EQ(l_list.m_pTail, l_pE);
    l_list.AddAfter(&d, l_pC);
    EXPECT_EQ(Forward(l_list), "abcde");

    // AddBefore at the head makes a new head.
    TavListPos l_pNewHead = l_list.AddBefore(&e, l_list.m_pHead);
    EXPECT_EQ(l_list.m_pHead, l_pNewHead);
    EXPECT_EQ(Forward(l_list), "eabcde");

    EXPECT_EQ(l_list.Remove(l_pB), &b);
    EXPECT_EQ(l_list.Remove(l_pNewHead), &e);
    EXPECT_EQ(l_list.Remove(l_pE), &e);
    EXPECT_EQ(Forward(l_list), "acd");
    EXPECT_TRUE(g_lReports.empty());
}

TEST_F(TavLinkedList, RemovingTheOnlyNodeFromEitherEndEmptiesTheList)
{
    for (bool l_bFromHead : {true, false}) {
        CTavLinkedListInternal l_list;
        l_list.AddTail(&a);
        EXPECT_EQ(l_bFromHead ? l_list.RemoveHead() : l_list.RemoveTail(), &a);
        EXPECT_EQ(l_list.m_pHead, nullptr);
        EXPECT_EQ(l_list.m_pTail, nullptr);
        EXPECT_EQ(l_list.m_nCount, 0);
    }

    CTavLinkedListInternal l_list;
    l_list.AddTail(&a);
    l_list.AddTail(&b);
    l_list.AddTail(&c);
    EXPECT_EQ(l_list.RemoveHead(), &a);
    EXPECT_EQ(l_list.m_pHead->m_pPrev, nullptr);
    EXPECT_EQ(l_list.RemoveTail(), &c);
    EXPECT_EQ(l_list.m_pTail->m_pNext, nullptr);
    EXPECT_EQ(Forward(l_list), "b");
}

TEST_F(TavLinkedList, StepsPastEitherEndGiveANullPositionAndNullData)
{
    CTavLinkedListInternal l_list;
    l_list.AddTail(&a);
    l_list.AddTail(&b);
    TavListPos l_pPos = l_list.m_pTail;
    EXPECT_EQ(l_list.GetNext(l_pPos), nullptr);
    EXPECT_EQ(l_pPos, nullptr);
    l_pPos = l_list.m_pHead;
    EXPECT_EQ(l_list.GetNext(l_pPos), &b);
    EXPECT_EQ(l_pPos, l_list.m_pTail);
    l_pPos = l_list.m_pHead;
    EXPECT_EQ(l_list.GetPrevious(l_pPos), nullptr);
    EXPECT_EQ(l_pPos, nullptr);
    EXPECT_TRUE(g_lReports.empty());
}

TEST_F(TavLinkedList, MisuseAnswersNullLeavesTheListAloneAndNamesTheOperation)
{
    CTavLinkedListInternal l_empty;
    CTavLinkedListInternal l_list;
    l_list.AddTail(&a);
    TavListPos l_pNull = nullptr;

    struct Case {
        void* m_pResult;
        const char* m_pMessage;
    };
    const Case l_aCases[] = {
        {l_list.AddBefore(&b, nullptr), "CTavLinkedListInternal::AddBefore() Position parameter is NULL"},
        {l_list.AddAfter(&b, nullptr), "CTavLinkedListInternal::AddAfter() Position parameter is NULL"},
        {l_list.GetAtPos(nullptr), "CTavLinkedListInternal::GetAtPos() Position paramter is NULL"},
        {l_list.GetNext(l_pNull), "CTavLinkedListInternal::GetNext() Position paramter is NULL"},
        {l_list.GetPrevious(l_pNull), "CTavLinkedListInternal::GetPreviousg() Position paramter is NULL"},
        {l_list.Remove(nullptr), "CTavLinkedListInternal::Remove() Position paramter is NULL"},
        {l_empty.RemoveHead(), "CTavLinkedListInternal::RemoveHead() Removing from empty List"},
        {l_empty.RemoveTail(), "CTavLinkedListInternal::RemoveTail() Removing from empty List"},
    };
    ASSERT_EQ(g_lReports.size(), std::size(l_aCases));
    for (size_t i = 0; i < std::size(l_aCases); ++i) {
        EXPECT_EQ(l_aCases[i].m_pResult, nullptr) << i;
        EXPECT_EQ(g_lReports[i], l_aCases[i].m_pMessage);
    }
    EXPECT_EQ(Forward(l_list), "a");
    EXPECT_EQ(l_empty.m_nCount, 0);
    EXPECT_EQ(l_empty.m_pHead, nullptr);
}

TEST_F(TavLinkedList, TypedListForwardsAndCastsTheData)
{
    CTavLinkedList<char> l_list;
    l_list.AddTail(&b);
    l_list.AddHead(&a);
    TavListPos l_pPos = l_list.GetHeadPos();
    EXPECT_EQ(l_list.GetAtPos(l_pPos), &a);
    EXPECT_EQ(l_list.GetNext(l_pPos), &b);
    EXPECT_EQ(l_pPos, l_list.GetTailPos());
    EXPECT_EQ(l_list.Count(), 2);
    EXPECT_EQ(l_list.RemoveTail(), &b);
    EXPECT_EQ(l_list.Count(), 1);
}

}  // namespace tavlist_test
