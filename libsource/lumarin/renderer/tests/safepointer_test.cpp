#include "lumarin/safepointer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Target : SafePointerList<Target> {
    // What the target's own destructor sees of the safe pointers still aimed at it.
    ~Target()
    {
        if (m_pLinkedAtDeath != nullptr) {
            *m_pLinkedAtDeath = pointers.Num();
        }
    }
    int32_t* m_pLinkedAtDeath = nullptr;
};

std::vector<std::string>& PointerReports()
{
    static std::vector<std::string> s_reports;
    return s_reports;
}

void RecordPointerReport(const char* a_pCondition, const char* a_pModule, int)
{
    PointerReports().push_back(std::string(a_pModule) + ": " + a_pCondition);
}

class SafePointerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PointerReports().clear();
        LumSetAssertHook(RecordPointerReport);
    }
    void TearDown() override { LumSetAssertHook(nullptr); }
};

TEST_F(SafePointerTest, ATargetsDeathNullsEveryPointerAimedAtIt)
{
    for (bool l_bDropOneFirst : {false, true}) {
        SCOPED_TRACE(l_bDropOneFirst);
        int32_t l_nLinkedAtDeath = -1;
        auto l_pTarget = std::make_unique<Target>();
        l_pTarget->m_pLinkedAtDeath = &l_nLinkedAtDeath;
        SafePointer<Target> l_first(l_pTarget.get());
        auto l_pSecond = std::make_unique<SafePointer<Target>>(l_pTarget.get());
        SafePointer<Target> l_third;
        l_third.Assign(l_pTarget.get());
        ASSERT_EQ(l_pTarget->pointers.Num(), 3);
        EXPECT_EQ(l_pTarget->pointers[0], &l_first);
        EXPECT_EQ(l_pTarget->pointers[2], &l_third);

        if (l_bDropOneFirst) {
            l_pSecond.reset();
            EXPECT_EQ(l_pTarget->pointers.Num(), 2);
            EXPECT_EQ(l_pTarget->pointers.Contains(&l_third), 1);
        }
        l_pTarget.reset();
        // The target's own destructor ran while the pointers were still linked.
        EXPECT_EQ(l_nLinkedAtDeath, l_bDropOneFirst ? 2 : 3);
        EXPECT_EQ(l_first.Get(), nullptr);
        EXPECT_EQ(l_third.Get(), nullptr);
        if (l_pSecond) {
            EXPECT_EQ(l_pSecond->Get(), nullptr);
        }
    }
    EXPECT_TRUE(PointerReports().empty());
}

TEST_F(SafePointerTest, AssignMovesTheLinkAndKeepsItOnce)
{
    Target l_a;
    Target l_b;
    SafePointer<Target> l_pointer(&l_a);

    EXPECT_TRUE(l_pointer.Assign(&l_a));
    EXPECT_EQ(l_a.pointers.Contains(&l_pointer), 1);
    EXPECT_EQ(l_a.pointers.Num(), 1);

    EXPECT_TRUE(l_pointer.Assign(&l_b));
    EXPECT_EQ(l_a.pointers.Num(), 0);
    EXPECT_EQ(l_b.pointers.Contains(&l_pointer), 1);
    EXPECT_EQ(l_pointer->pointers.Num(), 1);

    {
        // A copied pointer links on its own and unlinks as it goes out of scope.
        const SafePointer<Target> l_copy(l_pointer);
        EXPECT_EQ(l_copy.Get(), &l_b);
        EXPECT_EQ(l_b.pointers.Num(), 2);
    }
    EXPECT_EQ(l_b.pointers.Num(), 1);

    // A copied target is another object: the pointers stay with the original.
    const Target l_copyOfB(l_b);
    EXPECT_EQ(l_copyOfB.pointers.Num(), 0);
    EXPECT_EQ(l_b.pointers.Num(), 1);

    EXPECT_TRUE(l_pointer.Assign(nullptr));
    EXPECT_EQ(l_b.pointers.Num(), 0);
    EXPECT_EQ(static_cast<Target*>(l_pointer), nullptr);
    EXPECT_TRUE(PointerReports().empty());
}

TEST_F(SafePointerTest, BrokenLinksAreReportedAndNeverDoubled)
{
    Target l_a;
    Target l_b;
    SafePointer<Target> l_pointer(&l_a);

    // The target lost track of the pointer: unlinking reports it and the pointer lets go.
    l_a.pointers.SetCount(0);
    EXPECT_TRUE(l_pointer.Assign(nullptr));
    EXPECT_EQ(l_pointer.Get(), nullptr);

    // The target lists the pointer already: linking reports it and leaves one entry.
    l_b.pointers.Add(&l_pointer);
    EXPECT_FALSE(l_pointer.Assign(&l_b));
    EXPECT_EQ(l_pointer.Get(), &l_b);
    EXPECT_EQ(l_b.pointers.Contains(&l_pointer), 1);

    const std::vector<std::string> l_expected = {"lumpointer: pointers.Contains( ptr )",
                                                 "lumpointer: !pointers.Contains( ptr )"};
    EXPECT_EQ(PointerReports(), l_expected);
}

}  // namespace
