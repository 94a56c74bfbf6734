/*
 * Tests the script event record, which holds a type and separate lists of integers, floats,
 * strings and object ids. Setters grow a list to the index they are given, up to a fixed cap, and
 * getters fall back to a default outside it. The save and load tests pass a record through a GFF
 * file and compare the two, checking the type on its own because equality leaves it out.
 */
#include "serverobject/qdscriptevent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamerules/qdgameobject.h"
#include "tavbase/resgff.h"
#include "testobjects.h"

namespace qdscriptevent_test {

using qdv::test::GffRoundTrip;

// Returns the labels in stored order, so a comparison checks both which fields were written and
// their sequence.
std::vector<std::string> FieldLabels(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    std::vector<std::string> l_labels;
    for (uint32_t i = 0; i < a_pGFF->GetFieldCount(a_pStruct); ++i) {
        l_labels.emplace_back(a_pGFF->GetFieldLabel(a_pStruct, i));
    }
    return l_labels;
}

TEST(QDScriptEvent, ReadsOutsideTheListsGiveTheDefaults)
{
    CQDScriptEvent l_event;
    // Setting index 1 of an empty list also creates index 0, which then reads as 0.
    l_event.SetInteger(1, 7);
    EXPECT_STREQ(l_event.GetString(0).CStr(), "");
    EXPECT_EQ(l_event.GetObjectID(3), QD_OBJECT_INVALID);
    EXPECT_EQ(l_event.GetInteger(0), 0);
    EXPECT_EQ(l_event.GetInteger(1), 7);
    EXPECT_EQ(l_event.GetInteger(-1), 0);
    EXPECT_EQ(l_event.GetFloat(2), 0.0f);
}

TEST(QDScriptEvent, SettingPastTheEndGrowsToTheIndexAndTheCapHolds)
{
    CQDScriptEvent l_event;
    l_event.SetFloat(4, 1.5f);
    ASSERT_EQ(l_event.m_lstFloats.num, 5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(l_event.m_lstFloats[i], 0.0f);
    }
    EXPECT_EQ(l_event.m_lstFloats[4], 1.5f);

    // A script chooses the index: a negative or huge one stores nothing and allocates nothing.
    for (const int32_t l_nIndex : {-1, CQDScriptEvent::kMaxParameters, 0x7fffffff}) {
        l_event.SetString(l_nIndex, "x");
        l_event.SetInteger(l_nIndex, 1);
    }
    EXPECT_EQ(l_event.m_lstStrings.num, 0);
    EXPECT_EQ(l_event.m_lstIntegers.num, 0);
}

TEST(QDScriptEvent, OnlyListsWithEntriesAreSavedAndALoadGivesAnEqualRecord)
{
    CQDScriptEvent l_empty;
    l_empty.m_nType = 9;
    CQDScriptEvent l_strings;
    l_strings.m_nType = 12;
    l_strings.SetString(0, "alpha");
    // Index 1 is skipped on purpose: the empty string in between must be saved too, or "gamma"
    // would load at index 1 and the records would differ.
    l_strings.SetString(2, "gamma");
    CQDScriptEvent l_full;
    l_full.SetInteger(0, -4);
    l_full.SetFloat(1, 2.5f);
    l_full.SetString(0, "s");
    l_full.SetObject(2, 0x44);

    struct Case {
        CQDScriptEvent* m_pEvent;
        std::vector<std::string> m_labels;
    };
    for (const Case& l_case : {Case{&l_empty, {"EventType"}}, Case{&l_strings, {"EventType", "StringList"}},
                               Case{&l_full, {"EventType", "IntList", "FloatList", "StringList", "ObjectList"}}}) {
        GffRoundTrip l_file;
        ASSERT_EQ(l_case.m_pEvent->SaveData(l_file.Writer(), l_file.WriteRoot()), 1);
        CResGFF* l_pRead = l_file.Read();
        EXPECT_EQ(FieldLabels(l_pRead, l_file.ReadRoot()), l_case.m_labels);
        EXPECT_EQ(l_pRead->GetFieldType(l_file.ReadRoot(), "EventType", 0), static_cast<uint32_t>(CResGFF::FIELD_WORD));
        CQDScriptEvent l_loaded;
        ASSERT_EQ(l_loaded.LoadData(l_pRead, l_file.ReadRoot()), 1);
        EXPECT_TRUE(l_loaded.IsEqual(*l_case.m_pEvent));
        EXPECT_EQ(l_loaded.m_nType, l_case.m_pEvent->m_nType);
    }
}

TEST(QDScriptEvent, LoadingAppendsToWhatTheRecordHoldsUpToTheCap)
{
    GffRoundTrip l_file;
    CQDScriptEvent l_saved;
    l_saved.SetInteger(0, 10);
    l_saved.SetInteger(1, 11);
    ASSERT_EQ(l_saved.SaveData(l_file.Writer(), l_file.WriteRoot()), 1);
    CResGFF* l_pRead = l_file.Read();

    CQDScriptEvent l_event;
    l_event.SetInteger(0, 1);
    ASSERT_EQ(l_event.LoadData(l_pRead, l_file.ReadRoot()), 1);
    ASSERT_EQ(l_event.m_lstIntegers.num, 3);
    EXPECT_EQ(l_event.GetInteger(0), 1);
    EXPECT_EQ(l_event.GetInteger(2), 11);

    CQDScriptEvent l_nearlyFull;
    // This leaves room for exactly one more entry. Loading 10 and 11 stores 10 in the last place
    // and drops 11, and LoadData still returns 1.
    l_nearlyFull.SetInteger(CQDScriptEvent::kMaxParameters - 2, 5);
    ASSERT_EQ(l_nearlyFull.LoadData(l_pRead, l_file.ReadRoot()), 1);
    EXPECT_EQ(l_nearlyFull.m_lstIntegers.num, CQDScriptEvent::kMaxParameters);
    EXPECT_EQ(l_nearlyFull.GetInteger(CQDScriptEvent::kMaxParameters - 1), 10);
}

TEST(QDScriptEvent, ListElementsWithoutAParameterLoadAsZero)
{
    GffRoundTrip l_file;
    CResGFF* l_pWriter = l_file.Writer();
    for (const char* l_pLabel : {"IntList", "ObjectList"}) {
        CResGFFListRef l_list;
        CResGFFStructRef l_element;
        ASSERT_TRUE(l_pWriter->AddList(&l_list, l_file.WriteRoot(), l_pLabel));
        ASSERT_TRUE(l_pWriter->AddListElement(&l_element, &l_list, CQDScriptEvent::kElementStructId));
    }
    CQDScriptEvent l_event;
    ASSERT_EQ(l_event.LoadData(l_file.Read(), l_file.ReadRoot()), 1);
    ASSERT_EQ(l_event.m_lstIntegers.num, 1);
    ASSERT_EQ(l_event.m_lstObjects.num, 1);
    EXPECT_EQ(l_event.GetInteger(0), 0);
    // A stored element without a value gives 0, whereas reading past the end of the list gives
    // QD_OBJECT_INVALID.
    EXPECT_EQ(l_event.GetObjectID(0), 0u);
}

TEST(QDScriptEvent, EqualityIgnoresTheTypeAndCopiesMatch)
{
    CQDScriptEvent l_left;
    l_left.m_nType = 1;
    l_left.SetObject(0, 0x10);
    l_left.SetFloat(0, 0.5f);
    CQDScriptEvent l_right;
    l_right.m_nType = 2;
    l_right.SetObject(0, 0x10);
    l_right.SetFloat(0, 0.5f);
    EXPECT_TRUE(l_left.IsEqual(l_right));
    // The added 0.0 equals what a read past the end returns, but the list lengths now differ, and
    // that alone makes the records unequal.
    l_right.SetFloat(1, 0.0f);
    EXPECT_FALSE(l_left.IsEqual(l_right));

    CQDScriptEvent l_copy;
    // Absent from the source, so the copy must replace this list and not merge into it.
    l_copy.SetString(3, "dropped");
    l_copy.CopyFrom(&l_left);
    EXPECT_TRUE(l_copy.IsEqual(l_left));
    EXPECT_EQ(l_copy.m_nType, 1u);
    EXPECT_EQ(l_copy.m_lstStrings.num, 0);
    // Copying from null leaves the record as it was.
    l_copy.CopyFrom(nullptr);
    EXPECT_TRUE(l_copy.IsEqual(l_left));
}

}  // namespace qdscriptevent_test
