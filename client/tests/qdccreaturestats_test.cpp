/*
 * Checks what a statistics record does with its own fields alone: its starting values, the access
 * to drained levels, the search for a class and the joined name. The tests set the public fields
 * directly and load no rules. The class count is the state they share: it decides which of the
 * three slots the methods see, whatever the other slots hold.
 */
#include "client/qdccreaturestats.h"

#include <gtest/gtest.h>

#include <string>

namespace qdccreaturestats_test {

// The count is given apart from the three classes, so a case can put a class in a slot that the
// count excludes.
CQDCCreatureStats Stats(uint8_t a_nCount, uint8_t a_nClass0, uint8_t a_nClass1, uint8_t a_nClass2)
{
    CQDCCreatureStats l_stats;
    l_stats.m_nNumClasses = a_nCount;
    l_stats.m_ClassInfo[0].m_nClass = a_nClass0;
    l_stats.m_ClassInfo[1].m_nClass = a_nClass1;
    l_stats.m_ClassInfo[2].m_nClass = a_nClass2;
    return l_stats;
}

TEST(CQDCCreatureStats, NewRecordHoldsOneClassOfLevelOne)
{
    const CQDCCreatureStats l_stats;
    EXPECT_EQ(l_stats.m_nNumClasses, 1);
    EXPECT_EQ(l_stats.m_ClassInfo[0].m_nClass, 4);
    EXPECT_EQ(l_stats.m_ClassInfo[0].m_nLevel, 1);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(l_stats.m_ClassInfo[i].m_nClass, 255);
        EXPECT_EQ(l_stats.m_ClassInfo[i].m_nLevel, 0);
    }
    for (const CQDCClassSlot& l_slot : l_stats.m_ClassInfo) {
        EXPECT_EQ(l_slot.m_nDrainedLevels, 0);
        EXPECT_EQ(l_slot.m_nSchool, 0);
        EXPECT_EQ(l_slot.m_nDomain1, 255);
        EXPECT_EQ(l_slot.m_nDomain2, 255);
    }
}

TEST(CQDCCreatureStats, DrainedLevelsAreBoundByTheClassCount)
{
    CQDCCreatureStats l_stats;
    l_stats.m_ClassInfo[1].m_nDrainedLevels = 7;  // a slot past the count
    EXPECT_EQ(l_stats.GetClassDrainedLevels(1), 0);
    l_stats.SetClassDrainedLevels(1, 3);
    // Writing past the count is ignored, so the value planted above is still there.
    EXPECT_EQ(l_stats.m_ClassInfo[1].m_nDrainedLevels, 7);
    l_stats.SetClassDrainedLevels(0, 2);
    EXPECT_EQ(l_stats.GetClassDrainedLevels(0), 2);

    l_stats.m_nNumClasses = 3;
    // Raising the count brings the old value back into view: a slot past the count is hidden, not
    // cleared.
    EXPECT_EQ(l_stats.GetClassDrainedLevels(1), 7);
    l_stats.SetClassDrainedLevels(2, 5);
    EXPECT_EQ(l_stats.GetClassDrainedLevels(2), 5);
    // With the count at its full 3, index 3 lies outside the slots themselves; it is ignored when
    // set and reads as 0.
    l_stats.SetClassDrainedLevels(3, 9);
    EXPECT_EQ(l_stats.GetClassDrainedLevels(3), 0);
    EXPECT_EQ(l_stats.GetClassDrainedLevels(255), 0);
}

TEST(CQDCCreatureStats, ClassLookupFindsTheLowestSlotWithinTheCount)
{
    struct Case {
        const char* m_pName;
        CQDCCreatureStats m_stats;
        uint8_t m_nClass;
        uint8_t m_nSlot;
    };
    // 255 is both the answer for not found and the class of an empty slot. Looking for 255 in the
    // classes 3, 255, 255 gives slot 1 with a count of 2, but not found with a count of 1.
    const Case l_aCases[] = {
        {"slots 0 and 2 hold it", Stats(3, 7, 1, 7), 7, 0},
        {"only slot 2, count 2", Stats(2, 1, 2, 7), 7, 255},
        {"only slot 2, count 3", Stats(3, 1, 2, 7), 7, 2},
        {"count 0", Stats(0, 7, 7, 7), 7, 255},
        {"count 0, lookup of 255", Stats(0, 255, 255, 255), 255, 255},
        {"255 in slot 1 within the count", Stats(2, 3, 255, 255), 255, 1},
        {"255 only past the count", Stats(1, 3, 255, 255), 255, 255},
    };
    for (const Case& l_case : l_aCases) {
        EXPECT_EQ(l_case.m_stats.GetClassIndexById(l_case.m_nClass), l_case.m_nSlot) << l_case.m_pName;
    }
}

TEST(CQDCCreatureStats, FullNameJoinsTheNamesThatAreThere)
{
    struct Case {
        const char* m_pFirst;
        const char* m_pLast;
        const char* m_pFull;
    };
    // The blank belongs to the pair: it appears when both names are there.
    const Case l_aCases[] = {{"Mira", "Vell", "Mira Vell"}, {"Mira", "", "Mira"}, {"", "Vell", "Vell"}, {"", "", ""}};
    for (const Case& l_case : l_aCases) {
        CQDCCreatureStats l_stats;
        l_stats.m_sFirstName = l_case.m_pFirst;
        l_stats.m_sLastName = l_case.m_pLast;
        EXPECT_EQ(std::string(l_stats.GetFullName().CStr()), l_case.m_pFull) << l_case.m_pFirst << "|" << l_case.m_pLast;
    }
}

}  // namespace qdccreaturestats_test
