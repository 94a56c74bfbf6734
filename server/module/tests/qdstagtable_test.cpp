/*
 * Checks a table that keeps object ids sorted by tag, with the newest first among equal tags. Each
 * test fills its own table and reads it back by tag and position or entry by entry. The table
 * stores tags and ids alone, so the lookups by type are handed an object array that tells which
 * ids exist and what they are.
 */
#include "servermodule/qdstagtable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gamerules/qdgameobject.h"
#include "gamerules/qdgameobjectarray.h"

namespace {

// What the lookups give when nothing matches. It cannot be 0, which the growth test uses as an
// ordinary id.
constexpr uint32_t kInvalid = 0x7f000000;

// Copies the tags in table order and repeats equal ones, so a comparison checks order and count at
// once.
std::vector<std::string> Tags(const CQDSTagTable& a_table)
{
    std::vector<std::string> l_tags;
    for (int32_t i = 0; i < a_table.GetCount(); ++i) {
        l_tags.push_back(a_table.GetEntry(i)->m_sTag);
    }
    return l_tags;
}

// The array deletes what is still registered when it goes.
void Register(CQDGameObjectArray& r_objects, uint32_t a_nId, uint8_t a_nType)
{
    // The id is given twice because the slot in the array and the object's own id have to agree.
    ASSERT_EQ(r_objects.AddObjectAtPos(a_nId, new CQDGameObject(a_nType, a_nId)), 0);
}

TEST(QDSTagTable, OrdersKeysByteWiseAndCaseSensitively)
{
    CQDSTagTable l_table;
    // By byte value 'D' is 0x44, 'Z' 0x5A, 'a' 0x61, 'd' 0x64, and the accented letter 0xE9.
    // Compared as signed characters, 0xE9 would be -23 and come first. "Door" precedes "Doors"
    // because a prefix sorts before the longer tag.
    for (const char* l_pTag : {"door", "Zed", "Door", "\xe9t\xe9", "a", "Doors"}) {
        EXPECT_EQ(l_table.AddObjectToTagTable(l_pTag, 1), 1);
    }
    // High bytes sort after ASCII, as unsigned bytes do.
    EXPECT_EQ(Tags(l_table), (std::vector<std::string>{"Door", "Doors", "Zed", "a", "door", "\xe9t\xe9"}));
    EXPECT_EQ(l_table.FindObjectByTag("DOOR", 0), kInvalid);
}

TEST(QDSTagTable, LastAddedStandsFirstAmongEqualTags)
{
    CQDSTagTable l_table;
    l_table.AddObjectToTagTable("Guard", 10);
    l_table.AddObjectToTagTable("Bell", 5);
    l_table.AddObjectToTagTable("Guard", 11);
    l_table.AddObjectToTagTable("Tower", 7);
    // The table now reads Bell 5, Guard 11, Guard 10, Tower 7. The position counts from the first
    // Guard, so -1 would land on Bell.
    EXPECT_EQ(l_table.FindObjectByTag("Guard", 0), 11u);
    EXPECT_EQ(l_table.FindObjectByTag("Guard", 1), 10u);
    EXPECT_EQ(l_table.FindObjectByTag("Guard", 2), kInvalid);  // would be "Tower"'s entry
    EXPECT_EQ(l_table.FindObjectByTag("Guard", -1), kInvalid);
    EXPECT_EQ(l_table.FindObjectByTag("", 0), kInvalid);
    EXPECT_EQ(l_table.FindObjectByTag("Tower", 1), kInvalid);  // past the end of the table
    EXPECT_EQ(l_table.FindObjectByTag("Bell", 0), 5u);
}

TEST(QDSTagTable, KeyIsTheFirst64Characters)
{
    const std::string l_sBase(64, 'k');
    CQDSTagTable l_table;
    l_table.AddObjectToTagTable((l_sBase + "one").c_str(), 1);
    EXPECT_EQ(std::string(l_table.GetEntry(0)->m_sTag), l_sBase);
    EXPECT_EQ(l_table.FindObjectByTag(l_sBase.c_str(), 0), 1u);
    // The lookup cuts its argument as the add did, so tags that differ only after character 64 are
    // one key.
    EXPECT_EQ(l_table.FindObjectByTag((l_sBase + "two").c_str(), 0), 1u);
    // 63 characters are another key.
    EXPECT_EQ(l_table.FindObjectByTag(l_sBase.substr(0, 63).c_str(), 0), kInvalid);
    EXPECT_EQ(l_table.RemoveObjectFromTagTable((l_sBase + "three").c_str(), 1), 1);
    EXPECT_EQ(l_table.GetCount(), 0);
}

TEST(QDSTagTable, RemovesOnlyUnderTheTagTheObjectWasAddedWith)
{
    CQDSTagTable l_table;
    l_table.AddObjectToTagTable("Chest", 3);
    l_table.AddObjectToTagTable("Apple", 4);
    l_table.AddObjectToTagTable("Barrel", 3);
    l_table.AddObjectToTagTable("Apple", 5);

    // Object 3 is in the table, but not under "Apple"; nor is object 6.
    EXPECT_EQ(l_table.RemoveObjectFromTagTable("Apple", 3), 0);
    EXPECT_EQ(l_table.RemoveObjectFromTagTable("Apple", 6), 0);
    EXPECT_EQ(l_table.RemoveObjectFromTagTable("apple", 4), 0);
    EXPECT_EQ(l_table.RemoveObjectFromTagTable("Zebra", 3), 0);
    EXPECT_EQ(Tags(l_table), (std::vector<std::string>{"Apple", "Apple", "Barrel", "Chest"}));

    // Takes the second of the two Apple entries: the id decides, not the place.
    EXPECT_EQ(l_table.RemoveObjectFromTagTable("Apple", 4), 1);
    EXPECT_EQ(l_table.FindObjectByTag("Apple", 0), 5u);
    EXPECT_EQ(l_table.FindObjectByTag("Apple", 1), kInvalid);
    EXPECT_EQ(l_table.RemoveObjectFromTagTable("Chest", 3), 1);
    // Object 3 is gone from "Chest" only; its entry under "Barrel" stays.
    EXPECT_EQ(l_table.FindObjectByTag("Barrel", 0), 3u);
    EXPECT_EQ(Tags(l_table), (std::vector<std::string>{"Apple", "Barrel"}));
}

TEST(QDSTagTable, SameTagAndIdTwiceNeedsTwoRemovals)
{
    CQDSTagTable l_table;
    // Equal pairs are not merged; each add makes an entry and each removal takes one away.
    l_table.AddObjectToTagTable("Twin", 8);
    l_table.AddObjectToTagTable("Twin", 8);
    EXPECT_EQ(l_table.RemoveObjectFromTagTable("Twin", 8), 1);
    EXPECT_EQ(l_table.FindObjectByTag("Twin", 0), 8u);
    EXPECT_EQ(l_table.RemoveObjectFromTagTable("Twin", 8), 1);
    EXPECT_EQ(l_table.RemoveObjectFromTagTable("Twin", 8), 0);
}

TEST(QDSTagTable, GrowsFrom16ByDoublingAndKeepsOrder)
{
    CQDSTagTable l_table;
    // No room is set aside before the first add.
    EXPECT_EQ(l_table.GetCapacity(), 0);
    // Descending insertion makes every add shift the whole table.
    for (int i = 39; i >= 0; --i) {
        char l_sTag[8];
        // Two digits keep text order equal to number order; without the padding "t5" would sort
        // after "t10".
        std::snprintf(l_sTag, sizeof(l_sTag), "t%02d", i);
        l_table.AddObjectToTagTable(l_sTag, static_cast<uint32_t>(i));
        if (l_table.GetCount() == 16) {
            EXPECT_EQ(l_table.GetCapacity(), 16);
        }
        if (l_table.GetCount() == 17) {
            EXPECT_EQ(l_table.GetCapacity(), 32);
        }
    }
    // The 17th entry raised the room from 16 to 32 and the 33rd to 64, which is enough for all 40.
    EXPECT_EQ(l_table.GetCapacity(), 64);
    for (int i = 0; i < 40; ++i) {
        char l_sTag[8];
        std::snprintf(l_sTag, sizeof(l_sTag), "t%02d", i);
        EXPECT_EQ(l_table.FindObjectByTag(l_sTag, 0), static_cast<uint32_t>(i)) << l_sTag;
    }
}

TEST(QDSTagTable, FindsByTypeAmongExistingObjectsOnly)
{
    CQDGameObjectArray l_objects;
    Register(l_objects, 20, QD_OBJECT_TYPE_WAYPOINT);
    Register(l_objects, 21, QD_OBJECT_TYPE_CREATURE);
    Register(l_objects, 22, QD_OBJECT_TYPE_WAYPOINT);
    CQDSTagTable l_table;
    l_table.AddObjectToTagTable("Spot", 20);
    l_table.AddObjectToTagTable("Spot", 21);
    l_table.AddObjectToTagTable("Spot", 99);  // gone: skipped by type lookups, counted by n
    l_table.AddObjectToTagTable("Spot", 22);
    // Sorts right behind the "Spot" entries, so a match on the first letters alone would run on
    // into it.
    l_table.AddObjectToTagTable("Spotz", 12);

    // Order within "Spot": 22, 99, 21, 20.
    EXPECT_EQ(l_table.FindObjectByTag("Spot", 1), 99u);
    EXPECT_EQ(l_table.FindObjectByTagAndType("Spot", QD_OBJECT_TYPE_WAYPOINT, 0, &l_objects), 22u);
    // 22 is match 0, 99 does not exist, 21 is a creature, so 20 is match 1.
    EXPECT_EQ(l_table.FindObjectByTagAndType("Spot", QD_OBJECT_TYPE_WAYPOINT, 1, &l_objects), 20u);
    EXPECT_EQ(l_table.FindObjectByTagAndType("Spot", QD_OBJECT_TYPE_WAYPOINT, 2, &l_objects), kInvalid);
    EXPECT_EQ(l_table.FindObjectByTagAndType("Spot", QD_OBJECT_TYPE_CREATURE, 0, &l_objects), 21u);
    EXPECT_EQ(l_table.FindObjectByTagAndType("Spot", QD_OBJECT_TYPE_DOOR, 0, &l_objects), kInvalid);
    EXPECT_EQ(l_table.FindObjectByTagAndType("Spot", QD_OBJECT_TYPE_WAYPOINT, -1, &l_objects), kInvalid);
    EXPECT_EQ(l_table.FindWaypointByTag("Spot", &l_objects), 22u);
    EXPECT_EQ(l_table.FindWaypointByTag("Spo", &l_objects), kInvalid);
    // Without an array no type can be checked, and the answer is the invalid id.
    EXPECT_EQ(l_table.FindWaypointByTag("Spot", nullptr), kInvalid);
}

}  // namespace
