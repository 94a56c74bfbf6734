/*
 * Checks encounters: their sorted creature lists, creatures whose blueprint cannot be found, the
 * difficulty table, and the outline and spawn points of placed ones. The fixture saves a
 * difficulty table and three creature blueprints, and list entries are then either resolved from
 * those files or made directly by Entry. Encounters are written to GFF and read back to show what
 * survives. Since equality covers the creature list, lists have to be brought to the same state
 * before two encounters are compared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lumarin/scene.h"
#include "placedfixture.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtencounter.h"
#include "tavbase/resgff.h"

namespace {

class ToolsetEncounter : public qdv::test::PlacedFixture {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, because the lines below already write files
        // through it.
        PlacedFixture::SetUp();
        WriteTable("encdifficulty", "Label VALUE", {"0 Easy 2", "1 Normal 7", "2 Hard 11"});
        // rat_b and rat_c share a rating and rat_a and rat_c share a name, so neither value alone
        // settles the order of the three.
        SaveCreature("rat_a", "A", 1.0f, 3);
        SaveCreature("rat_b", "B", 2.0f, 4);
        SaveCreature("rat_c", "A", 2.0f, 5);
        // One rescan after the last save is enough for all three to be found by name.
        RescanWorkFolder();
    }
    void SaveCreature(const char* a_pResRef, const char* a_pName, float a_fCR, uint16_t a_nAppearance)
    {
        TQDCreatureTemplate l_creature;
        l_creature.FirstName.AddString(0, CTavString(a_pName));
        l_creature.Tag = a_pResRef;
        l_creature.ChallengeRating = a_fCR;
        l_creature.AppearanceType = a_nAppearance;
        ASSERT_NE(l_creature.Save(CTavString(WorkPath(std::string(a_pResRef) + ".utc").c_str())), 0);
    }
    // Turns the list into one string, so a single comparison covers order, content and length. %g
    // drops trailing zeros: a rating of 2.0 is printed as "2". Text past 63 characters would be
    // cut off, so names must stay short.
    static std::string Order(const TQDEncounterCreatureList& a_list)
    {
        std::string l_sText;
        for (const auto& l_pEntry : a_list) {
            char l_aText[64];
            std::snprintf(l_aText, sizeof l_aText, "%g %s %s;", l_pEntry->CR, l_pEntry->m_sName.CStr(),
                          l_pEntry->ResRef.GetResRefStr().CStr());
            l_sText += l_aText;
        }
        return l_sText;
    }
    static std::unique_ptr<TQDEncounterCreature> Entry(float a_fCR, const char* a_pName, const char* a_pResRef)
    {
        auto l_pEntry = std::make_unique<TQDEncounterCreature>();
        l_pEntry->CR = a_fCR;
        l_pEntry->m_sName = a_pName;
        l_pEntry->ResRef = CResRef(a_pResRef);
        // Marked as resolved by hand, since no blueprint is read here; that is why a name such as
        // rat_z works without a file.
        l_pEntry->m_bResolved = 1;
        return l_pEntry;
    }
};

TEST_F(ToolsetEncounter, CreatureListsStaySortedWithoutDuplicates)
{
    TQDEncounterCreatureList l_list;
    // Given out of order on purpose: 2 B, 1 A, 2 A has to end as 1 A, 2 A, 2 B, by rating first
    // and then by name.
    std::unique_ptr<TQDEncounterCreature> l_entries[] = {Entry(2.0f, "B", "rat_b"), Entry(1.0f, "A", "rat_a"),
                                                          Entry(2.0f, "A", "rat_c")};
    for (auto& r_pEntry : l_entries) {
        // The pointer is passed by reference and not moved, so that a refused entry can remain
        // with its owner.
        EXPECT_TRUE(InsertEncounterCreature(r_pEntry, l_list));
    }
    EXPECT_EQ(Order(l_list), "1 A rat_a;2 A rat_c;2 B rat_b;");
    // Differs from the stored rat_c only in the case of its name, which must not make it a new
    // entry.
    auto l_pSame = Entry(2.0f, "a", "rat_c");
    EXPECT_FALSE(InsertEncounterCreature(l_pSame, l_list));
    EXPECT_NE(l_pSame, nullptr) << "a refused entry stays with the caller";
    EXPECT_EQ(l_list.size(), 3u);

    TQDEncounter l_source;
    // push_back goes around the sorted insert, which is how the list gets its duplicate; CopyFrom
    // then has to drop it, leaving one of two.
    l_source.m_lCreatures->push_back(Entry(1.0f, "A", "rat_a"));
    l_source.m_lCreatures->push_back(Entry(1.0f, "A", "rat_a"));
    TQDEncounter l_copy;
    l_copy.CopyFrom(l_source);
    EXPECT_EQ(l_copy.m_lCreatures->size(), 1u);

    TQDEncounter l_longer;
    l_longer.CopyFrom(l_copy);
    EXPECT_TRUE(l_longer.IsEqual(l_copy));
    l_longer.m_lCreatures->push_back(Entry(5.0f, "Z", "rat_z"));
    EXPECT_FALSE(l_longer.IsEqual(l_copy));
    // Asked in both directions, since a comparison that walks only its own list would miss the
    // extra entry of the longer one.
    EXPECT_FALSE(l_copy.IsEqual(l_longer));
}

TEST_F(ToolsetEncounter, EntriesComeFromTheirBlueprintsAndMissingOnesAreKept)
{
    // With true as second argument the entry fills its name, tag, appearance and rating from the
    // saved blueprint.
    TQDEncounterCreature l_resolved(CResRef("rat_b"), true);
    EXPECT_EQ(l_resolved.m_bResolved, 1);
    EXPECT_EQ(std::string(l_resolved.m_sName.CStr()), "B");
    EXPECT_EQ(std::string(l_resolved.m_sTag.CStr()), "rat_b");
    EXPECT_EQ(l_resolved.Appearance, 4u);
    EXPECT_EQ(l_resolved.CR, 2.0f);

    CResGFF l_gff;
    CResGFFStructRef l_top;
    ASSERT_TRUE(l_gff.CreateGFFFile(&l_top, CTavString("UTE "), CTavString("V3.2")));
    CResGFFListRef l_list;
    l_gff.AddList(&l_list, &l_top, "CreatureList");
    CResGFFStructRef l_element;
    l_gff.AddListElement(&l_element, &l_list, 0);
    l_gff.WriteFieldCResRef(&l_element, CResRef("rat_a"), "ResRef");
    // Any value but 0 counts as set: the 5 must come out as 1.
    l_gff.WriteFieldBYTE(&l_element, 5, "SingleSpawn");
    // l_element moves on to the new element here, so the fields of the first one have to be
    // written before this.
    l_gff.AddListElement(&l_element, &l_list, 0);
    // No such blueprint is saved by the fixture, so this entry stays unresolved and must live on
    // the values in the list.
    l_gff.WriteFieldCResRef(&l_element, CResRef("hak_wolf"), "ResRef");
    l_gff.WriteFieldINT(&l_element, 77, "Appearance");
    l_gff.WriteFieldBYTE(&l_element, 1, "SingleSpawn");
    TQDEncounterTemplate l_encounter;
    l_encounter.ReadGFF(&l_gff);
    ASSERT_EQ(l_encounter.m_lCreatures->size(), 2u);
    EXPECT_EQ(l_encounter.m_bAllResolved, 0);
    EXPECT_EQ((*l_encounter.m_lCreatures)[0]->SingleSpawn, 1);
    const TQDEncounterCreature& r_missing = *(*l_encounter.m_lCreatures)[1];
    EXPECT_EQ(r_missing.m_bResolved, 0);
    // The struct has no CR, so 1 is the fallback, while the appearance 77 is taken from the
    // struct.
    EXPECT_EQ(r_missing.CR, 1.0f);
    EXPECT_EQ(r_missing.Appearance, 77u);

    // Written back as it was read, so that a save without the hak pak loses nothing.
    ASSERT_NE(l_encounter.Save(CTavString(WorkPath("pack.ute").c_str())), 0);
    std::unique_ptr<CResGFF> l_pWritten = ReadBack(ReadWorkFile("pack.ute"));
    ASSERT_NE(l_pWritten, nullptr);
    // The three refs are reused and now point into the written file, no longer into l_gff.
    l_pWritten->GetTopLevelStruct(&l_top);
    ASSERT_TRUE(l_pWritten->GetList(&l_list, &l_top, "CreatureList"));
    ASSERT_EQ(l_pWritten->GetListCount(&l_list), 2u);
    ASSERT_TRUE(l_pWritten->GetListElement(&l_element, &l_list, 1));
    int32_t l_bFound = 0;
    EXPECT_EQ(std::string(l_pWritten->ReadFieldCResRef(&l_element, "ResRef", &l_bFound).GetResRefStr().CStr()),
              "hak_wolf");
    EXPECT_EQ(l_pWritten->ReadFieldFLOAT(&l_element, "CR", &l_bFound), 1.0f);
    EXPECT_EQ(l_pWritten->ReadFieldINT(&l_element, "Appearance", &l_bFound), 77);
    EXPECT_EQ(l_pWritten->ReadFieldBYTE(&l_element, "SingleSpawn", &l_bFound), 1);

    // Returns the number of entries removed. With hak_wolf gone, the list counts as fully resolved
    // again.
    EXPECT_EQ(l_encounter.RemoveUnresolvedCreatures(), 1);
    EXPECT_EQ(l_encounter.m_lCreatures->size(), 1u);
    EXPECT_EQ(l_encounter.m_bAllResolved, 1);

    RescanWorkFolder();
    TQDEncounterTemplate l_reloaded;
    ASSERT_EQ(l_reloaded.Load("pack", kNoResType), 1);
    // The file was saved before the removal and still holds hak_wolf, so it has to be dropped here
    // too before the two can be equal.
    l_reloaded.RemoveUnresolvedCreatures();
    // The struct read above had no TemplateResRef, so the name the file was loaded under is filled
    // in by hand.
    l_encounter.TemplateResRef = CResRef("pack");
    EXPECT_TRUE(l_reloaded.IsEqual(l_encounter));
    uint32_t l_nId = 0;
    CTavLocString l_lsName;
    EXPECT_TRUE(ReadEncounterPaletteInfo("pack", l_nId, l_lsName));
}

TEST_F(ToolsetEncounter, ResetTakesTheDifficultyOfItsRow)
{
    TQDEncounter l_encounter;
    // A new encounter starts at row 1, whose VALUE is 7 in the fixture's table.
    EXPECT_EQ(l_encounter.DifficultyIndex, 1);
    EXPECT_EQ(l_encounter.Difficulty, 7);
    EXPECT_EQ(l_encounter.MaxCreatures, 4);
    EXPECT_EQ(l_encounter.SpawnOption, 1);
    // 3 is not among the table's values 2, 7 and 11, so finding it afterwards shows that Reset did
    // not touch it.
    l_encounter.Difficulty = 3;
    ASSERT_TRUE(WriteWorkFile("encdifficulty.2da", "2DA V2.0\n\n   Label\n0 Easy\n"));
    l_encounter.Reset();
    EXPECT_EQ(l_encounter.Difficulty, 3) << "a table without the value leaves it";
}

TEST_F(ToolsetEncounter, PlacedEncountersKeepOutlineAndSpawnPoints)
{
    qdv::test::PlacedFixture::InstallModel("spawnpoint");
    Scene l_scene;
    TQDEncounterTemplate l_blueprint;
    l_blueprint.Tag = "rats";
    TQDEncounterInstance l_placed(&l_scene, &l_blueprint, 1.0f, 0.0f, 0.0f, 0.0f, 10.0f, 20.0f, 0.0f);
    l_placed.m_lPoints = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}};
    // A quaternion holds half the angle: for a turn of 1.5707964 it takes w = cos(0.7853982) and z
    // = sin(0.7853982).
    const float l_fHalf = 0.7853982f;  // a quarter turn about z
    l_placed.AddSpawnPoint(std::cos(l_fHalf), 0.0f, 0.0f, std::sin(l_fHalf), 11.0f, 21.0f, 0.0f);
    l_placed.AddSpawnPoint(1.0f, 0.0f, 0.0f, 0.0f, 12.0f, 21.0f, 0.0f);
    l_placed.AddSpawnPoint(1.0f, 0.0f, 0.0f, 0.0f, 13.0f, 21.0f, 0.0f);
    ASSERT_NE(l_placed.m_lSpawnPoints[0]->m_pModel, nullptr);
    EXPECT_EQ(l_placed.m_lSpawnPoints[0]->m_pModel->GetUserData2(), reinterpret_cast<void*>(7));
    // The model is built at once but belongs to no scene until the spawn points are shown.
    EXPECT_EQ(l_placed.m_lSpawnPoints[0]->m_pModel->GetScene(), nullptr);
    l_placed.ShowSpawnPoints(true);
    EXPECT_EQ(l_placed.m_lSpawnPoints[0]->m_pModel->GetScene(), &l_scene);
    l_placed.ShowModel(true);
    EXPECT_EQ(l_placed.m_bShown, 1);
    EXPECT_EQ(l_placed.m_lSpawnPoints[2]->m_pModel->GetScene(), nullptr) << "showing the encounter hides them";

    CResGFF l_git;
    CResGFFStructRef l_struct;
    ASSERT_TRUE(l_git.CreateGFFFile(&l_struct, CTavString("GIT "), CTavString("V3.2")));
    l_placed.WriteGITFields(&l_git, &l_struct, nullptr, nullptr);
    CResGFFListRef l_list;
    ASSERT_TRUE(l_git.GetList(&l_list, &l_struct, "SpawnPointList"));
    ASSERT_EQ(l_git.GetListCount(&l_list), 3u);
    CResGFFStructRef l_element;
    ASSERT_TRUE(l_git.GetListElement(&l_element, &l_list, 0));
    // Spawn points are stored with struct id 2, the points of the outline with id 1.
    EXPECT_EQ(l_git.GetStructId(&l_element), 2u);
    int32_t l_bFound = 0;
    // Stored as the full angle in radians, so twice the half angle used above: 2 * 0.7853982 =
    // 1.5707964.
    EXPECT_NEAR(l_git.ReadFieldFLOAT(&l_element, "Orientation", &l_bFound), 1.5707964f, 1e-5f);
    ASSERT_TRUE(l_git.GetList(&l_list, &l_struct, "Geometry"));
    ASSERT_TRUE(l_git.GetListElement(&l_element, &l_list, 2));
    EXPECT_EQ(l_git.GetStructId(&l_element), 1u);

    TQDEncounterInstance l_read(&l_scene, nullptr);
    l_read.ReadGITFields(&l_git, &l_struct, nullptr, nullptr);
    ASSERT_EQ(l_read.m_lSpawnPoints.size(), 3u);
    // The same quarter turn after the trip through the file, now in degrees.
    EXPECT_NEAR(QuaternionHeadingDegrees(l_read.m_lSpawnPoints[0]->m_qOrientation), 90.0f, 1e-3f);
    EXPECT_EQ(l_read.m_lSpawnPoints[1]->m_vPosition.x, 12.0f);
    // The back pointer must lead to the encounter that was read, not to l_placed, which wrote the
    // file.
    EXPECT_EQ(l_read.m_lSpawnPoints[1]->m_pEncounter, &l_read);
    EXPECT_EQ(l_read.m_lPoints.size(), 3u);
    EXPECT_EQ(l_read.m_vPosition.y, 20.0f);

    TQDEncounterInstance l_settings(&l_scene, nullptr);
    l_settings.CopySettingsAndSpawnPoints(l_read);
    EXPECT_EQ(l_settings.m_lSpawnPoints.size(), 3u);
    EXPECT_TRUE(l_settings.m_lPoints.empty()) << "the outline is not taken";
    EXPECT_EQ(std::string(l_settings.Tag.CStr()), "rats");

    CResGFF l_bare;
    ASSERT_TRUE(l_bare.CreateGFFFile(&l_struct, CTavString("GIT "), CTavString("V3.2")));
    // A struct without a SpawnPointList is accepted and gives an empty list.
    TQDEncounterInstance l_none(&l_scene, nullptr);
    l_none.ReadGITFields(&l_bare, &l_struct, nullptr, nullptr);
    EXPECT_TRUE(l_none.m_lSpawnPoints.empty());
}

}  // namespace
