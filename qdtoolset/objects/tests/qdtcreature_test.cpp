/*
 * Checks the creature blueprint: derived numbers such as hit points, attack bonus and saves,
 * copying, reading and writing files, and the challenge rating. The fixture writes a small set of
 * rule tables into the work folder and rebuilds the global table cache from them. Creatures take
 * their lookups from that cache and the length of their skill list from SkillCount, so both must
 * be in place before a creature is made. File tests send a blueprint through Save, or write the
 * fields by hand, then rescan the folder and read the result with Load. A test that changes a
 * table must rebuild or replace the cache itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "qdtoolset/qdtutil.h"
#include "tavbase/resgff.h"
#include "testsupport/toolsetfixture.h"

namespace {

uint32_t Bits(float a_fValue)
{
    // The bytes are copied rather than read through a cast pointer, which the aliasing rules
    // forbid. Comparing bit patterns finds a difference in the last place that a tolerant float
    // comparison would pass.
    uint32_t l_nBits = 0;
    std::memcpy(&l_nBits, &a_fValue, sizeof l_nBits);
    return l_nBits;
}

// The creature a test works on; the blueprint is the simplest concrete form.
class TestCreature : public TQDCreatureTemplate {};

class CreatureFixture : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        ToolsetFixture::SetUp();
        // SkillCount is global and the rebuild below changes it to the three rows of the skills
        // table, so the former value is kept for TearDown to restore.
        m_nSkillCount = SkillCount;
        WriteRuleTables();
        RebuildTwoDimArrays(nullptr);
        ASSERT_EQ(SkillCount, 3);
    }
    void TearDown() override
    {
        DestroyTwoDimArrays();
        SkillCount = m_nSkillCount;
        ToolsetFixture::TearDown();
    }

    void WriteRuleTables()
    {
        // The rows are picked for their edge cases, and four asterisks mark an empty cell. Class 2
        // names its saves table in lower case, classes 3 and 5 name none, and class 4 has a hit
        // die of 0. Race 1 carries a rating factor and race 2 a Con adjustment. Spells 0, 1 and 2
        // each lack a level for one class. Changing a cell can change the numbers expected in the
        // tests below.
        const struct {
            const char* m_pName;
            const char* m_pText;
        } l_tables[] = {
            {"appearance", "   LABEL  MODELTYPE MOVERATE\n0  Human P NORM\n1  Goblin F NORM\n2  Drake FW DEFAULT\n"},
            {"gender", "   Label\n0  Male\n1  Female\n"},
            {"surfacemat", "   Label\n0  Dirt\n"},
            {"visualeffects", "   Label\n0  None\n"},
            {"capart", "   Label\n0  Part\n"},
            {"racialtypes", "   Label ConAdjust CRModifier\n0  Human 0 1.0\n1  Odd 0 1.5\n2  Dwarf 2 ****\n"},
            {"statescripts", "   Label\n0  None\n"},
            {"classes", "   Label   HitDie AttackBonusTable SavingThrowTable\n"
                        "0  Fighter 10 CLS_ATK_1 CLS_SAVTHR_FIGHT\n"
                        "1  Bard    6  CLS_ATK_2 CLS_SAVTHR_WIZ\n"
                        "2  Cleric  8  CLS_ATK_2 cls_savthr_wiz\n"
                        "3  Rogue   6  CLS_ATK_3 ****\n"
                        "4  Empty   0  CLS_ATK_1 ****\n"
                        "5  Plain   8  ****      ****\n"},
            {"creaturesize", "   Label\n0  Small\n"},
            {"creaturespeed", "   Label   2DAName WALKRATE\n0  PC PLAYER 2.0\n1  Normal NORM 1.75\n2  Default DEFAULT 0\n"},
            {"spells", "   Label Innate Bard Wiz_Sorc Cleric\n0  A 1 8 3 ****\n1  B 0 2 **** 5\n2  C 3 **** 5 3\n"},
            {"fractionalcr", "   Label Min Denominator\n0  1/2 0.5 2\n1  1/3 0.3 3\n2  1/8 0.0 8\n"},
            {"feat", "   Label CRValue\n0  Alertness 0.5\n1  Blank ****\n"},
            {"skills", "   Label\n0  A\n1  B\n2  C\n"},
            {"cls_savthr_fight", "   Level FortSave RefSave WillSave\n0  1 2 0 0\n1  2 3 0 0\n2  3 3 1 1\n"},
            {"cls_savthr_wiz", "   Level FortSave RefSave WillSave\n0  1 0 0 2\n1  2 0 0 3\n2  3 1 1 3\n"},
            {"metamagic", "   Label LevelAdjustment\n0  None 0\n1  Empower 2\n"},
        };
        for (const auto& l_table : l_tables) {
            ASSERT_TRUE(WriteWorkFile(std::string(l_table.m_pName) + ".2da", std::string("2DA V2.0\n\n") + l_table.m_pText));
        }
    }

    // Saves, rescans and loads the blueprint under the name.
    void SaveAndLoad(TQDCreatureTemplate& r_creature, const char* a_pName, TQDCreatureTemplate& r_read)
    {
        ASSERT_NE(r_creature.Save(CTavString(GetWorkFolderFile(CTavString(a_pName) + ".utc").c_str())), 0);
        RescanWorkFolder();
        ASSERT_EQ(r_read.Load(CTavString(a_pName), kNoResType), 1);
    }

    // Writes a hand-made blueprint file and loads it.
    template <class Write>
    void LoadWritten(const char* a_pName, Write a_write, TQDCreatureTemplate& r_read)
    {
        CResGFF l_out;
        CResGFFStructRef l_top;
        ASSERT_TRUE(l_out.CreateGFFFile(&l_top, "UTC ", "V3.2"));
        a_write(l_out, l_top);
        ASSERT_NE(l_out.WriteGFFToPath(CTavString(GetWorkFolderFile(CTavString(a_pName) + ".utc").c_str())), 0);
        RescanWorkFolder();
        ASSERT_EQ(r_read.Load(CTavString(a_pName), kNoResType), 1);
    }

    int32_t m_nSkillCount = 0;
};

using ToolsetCreatureData = CreatureFixture;
using ToolsetCreatureTemplate = CreatureFixture;
using ToolsetChallengeRating = CreatureFixture;

TEST_F(ToolsetCreatureData, AbilityModifiersHitPointsAndAttackBonus)
{
    // The score minus ten is halved and rounded down, not towards zero: 9 gives -0.5 and so -1, 1
    // gives -4.5 and so -5.
    const int32_t l_expected[][2] = {{9, -1}, {10, 0}, {11, 0}, {12, 1}, {1, -5}};
    for (const auto& l_case : l_expected) {
        EXPECT_EQ(GetAbilityModifier(l_case[0]), l_case[1]) << "score " << l_case[0];
    }
    TestCreature l_creature;
    l_creature.HitPoints = 1;
    l_creature.Con = 8;
    l_creature.GetClass(0).m_nClassId = 3;
    l_creature.GetClass(0).m_nLevel = 2;
    EXPECT_EQ(l_creature.ComputeHitPoints(), 2) << "1 - 2 is raised to one point per level";
    l_creature.m_lFeats.push_back(std::make_unique<uint16_t>(40));
    // The feat adds a point per level after the minimum is applied: 2 + 2 = 4. Added before it, 1
    // - 2 + 2 = 1 would have been raised to 2 again.
    EXPECT_EQ(l_creature.ComputeHitPoints(), 4);

    // At level 5, CLS_ATK_1 gives the full 5, CLS_ATK_2 gives 3, as in 5 * 3 / 4 cut down, and
    // CLS_ATK_3 gives 2, as in 5 / 2. An empty table name, a class of -1 and a level of 0 each
    // give 0.
    struct {
        int32_t m_nClass;
        int16_t m_nLevel;
        int32_t m_nBonus;
    } const l_attacks[] = {{1, 5, 3}, {3, 5, 2}, {0, 5, 5}, {5, 5, 0}, {-1, 5, 0}, {0, 0, 0}};
    for (const auto& l_case : l_attacks) {
        TestCreature l_fighter;
        l_fighter.GetClass(0).m_nClassId = l_case.m_nClass;
        l_fighter.GetClass(0).m_nLevel = l_case.m_nLevel;
        EXPECT_EQ(l_fighter.GetBaseAttackBonus(), l_case.m_nBonus) << "class " << l_case.m_nClass;
    }
}

TEST_F(ToolsetCreatureData, BaseSavesSumTheClassTablesAndSkipAClassWithoutOne)
{
    TQDClassModifiers l_modifiers;
    l_modifiers.m_aClassId[0] = 0;
    l_modifiers.m_aClassLevel[0] = 3;
    l_modifiers.m_aClassId[1] = 2;  // its table name in lower case is the wizard's table
    l_modifiers.m_aClassLevel[1] = 1;
    l_modifiers.m_aClassId[2] = 3;  // no table
    l_modifiers.m_aClassLevel[2] = 4;
    l_modifiers.m_nRace = 2;
    // The row read is the level minus one. Class 0 at level 3 gives 3, 1, 1 and class 2 at level 1
    // gives 0, 0, 2, which add up to Fort 3, Reflex 1 and Will 3; class 3 adds nothing for its
    // four levels. ConAdjust comes from race 2.
    ComputeBaseSavingThrows(l_modifiers);
    EXPECT_EQ(l_modifiers.m_nBaseFort, 3);
    EXPECT_EQ(l_modifiers.m_nBaseReflex, 1);
    EXPECT_EQ(l_modifiers.m_nBaseWill, 3);
    EXPECT_EQ(l_modifiers.ConAdjust, 2);
}

TEST_F(ToolsetCreatureData, CopiesKeepTheLevelCountAndTemplateMetamagicWhichAFileLoses)
{
    TestCreature l_creature;
    l_creature.m_nCharacterLevelCount = 4;
    l_creature.GetClass(0).m_nClassId = 0;
    l_creature.GetClass(0).m_nLevel = 4;
    auto l_pAbility = std::make_unique<TQDSpecialAbility>();
    l_pAbility->m_nSpellId = 2;
    l_pAbility->m_nMetaMagic = 8;
    l_pAbility->m_nCasterLevel = 5;
    l_creature.m_lSpecialAbilities.push_back(std::move(l_pAbility));

    TestCreature l_copy;
    // The abilities are held by unique pointers, so the copy gets objects of its own, and it is
    // this copy that is saved below. In memory metamagic 8 survives; through the file it comes
    // back as 0.
    l_copy.CopyFrom(l_creature);
    EXPECT_TRUE(l_copy.IsEqual(l_creature));
    EXPECT_EQ(l_copy.m_nCharacterLevelCount, 4);
    ASSERT_EQ(l_copy.m_lSpecialAbilities.size(), 1U);
    EXPECT_EQ(l_copy.m_lSpecialAbilities[0]->m_nMetaMagic, 8);

    TQDCreatureTemplate l_read;
    SaveAndLoad(l_copy, "copied", l_read);
    EXPECT_EQ(l_read.m_nCharacterLevelCount, 0) << "no file field holds the level count";
    ASSERT_EQ(l_read.m_lSpecialAbilities.size(), 1U);
    EXPECT_EQ(l_read.m_lSpecialAbilities[0]->m_nMetaMagic, 0);
    EXPECT_EQ(l_read.m_lSpecialAbilities[0]->m_nFlags, 1);
    EXPECT_EQ(l_read.m_lSpecialAbilities[0]->m_nCasterLevel, 5);
}

TEST_F(ToolsetCreatureData, SkillsAndAppearance)
{
    TestCreature l_creature;
    ASSERT_EQ(l_creature.m_lSkills.size(), 3U);
    l_creature.SetSkillRank(2, 7);
    // Valid indices run from 0 to 2. Setting past either end changes nothing, and reading there
    // gives 0, not the 9 that was offered.
    l_creature.SetSkillRank(3, 9);
    l_creature.SetSkillRank(-1, 9);
    EXPECT_EQ(l_creature.GetSkillRank(2), 7);
    EXPECT_EQ(l_creature.GetSkillRank(3), 0);
    EXPECT_EQ(l_creature.GetSkillRank(-1), 0);
    // Appearance 0 has model type P and gets nineteen body parts, so 18 is the last index.
    // Appearance 1 has type F, which takes the count back to 0 and the pointer to null; the two
    // must change together.
    l_creature.SetAppearance(0);
    EXPECT_EQ(l_creature.m_nPartCount, 19);
    ASSERT_NE(l_creature.m_pBodyParts, nullptr);
    EXPECT_EQ(l_creature.m_pBodyParts[18], 0);
    l_creature.SetAppearance(1);
    EXPECT_EQ(l_creature.m_nPartCount, 0);
    EXPECT_EQ(l_creature.m_pBodyParts, nullptr);
}

TEST_F(ToolsetCreatureTemplate, ASavedBlueprintReadsBackEqual)
{
    TQDCreatureTemplate l_creature;
    l_creature.FirstName.AddString(0, CTavString("Grask"));
    l_creature.Tag = CTavString("GRASK");
    // Has to come before the loop, because it creates the nineteen parts that the loop fills. The
    // parts get different values so that two swapped labels would show.
    l_creature.SetAppearance(0);
    for (int32_t i = 0; i < 19; ++i) {
        l_creature.m_pBodyParts[i] = static_cast<uint8_t>(i == 18 ? 0 : i + 1);
    }
    l_creature.m_pColors = std::make_unique<uint8_t[]>(4);
    l_creature.m_pColors[2] = 9;
    l_creature.AppearanceHead = 4;
    l_creature.Str = 14;
    l_creature.Con = 12;
    // More than a byte can hold, so the value comes back intact only through a wider field.
    l_creature.Wings = 300;
    l_creature.HitPoints = 12;
    l_creature.CurrentHitPoints = 12;
    l_creature.GetClass(0).m_nClassId = 1;
    l_creature.GetClass(0).m_nLevel = 3;
    // Spell 1 is of level 2 for class 1 in the spells table. Load files spells by that level, so
    // another index here would not read back equal.
    l_creature.GetClass(0).m_aSpells[2].push_back(std::make_unique<TQDSpell>(TQDSpell{1, 0, 1}));
    l_creature.GetClass(1).m_nClassId = 0;
    l_creature.GetClass(1).m_nLevel = 1;
    l_creature.m_lFeats.push_back(std::make_unique<uint16_t>(1));
    l_creature.m_lTemplates.push_back(3);
    l_creature.SetSkillRank(1, 4);
    l_creature.m_aScripts[12] = CResRef("on_blocked");
    l_creature.MaxHitPoints = l_creature.ComputeHitPoints();

    TQDCreatureTemplate l_read;
    SaveAndLoad(l_creature, "grask", l_read);
    // A load stores the name and type it found the blueprint under, while this creature was filled
    // by hand; the two are matched first so that the comparison covers the rest.
    l_creature.TemplateResRef = CResRef("grask");
    l_creature.m_nResType = l_read.m_nResType;
    EXPECT_TRUE(l_read.IsEqual(l_creature));
    EXPECT_STREQ(l_read.m_sDisplayName.CStr(), "Grask");
}

TEST_F(ToolsetCreatureTemplate, ALegacyFileReadsByTheOldRulesAndIsWrittenTheNewWay)
{
    TQDCreatureTemplate l_read;
    LoadWritten(
        "legacy",
        [](CResGFF& r_gff, CResGFFStructRef& r_top) {
            r_gff.WriteFieldWORD(&r_top, 1, "Appearance_Type");
            // Old labels and types: wings and tail as bytes, the faction as a DWORD, subrace and
            // deity as localized strings. The reader accepts these as well as the forms checked
            // after the save.
            r_gff.WriteFieldBYTE(&r_top, 7, "Wings");
            r_gff.WriteFieldBYTE(&r_top, 2, "Tail");
            r_gff.WriteFieldDWORD(&r_top, 5, "FactionID");
            CTavLocString l_subrace;
            l_subrace.AddString(0, CTavString("Hill"));
            r_gff.WriteFieldCTavLocString(&r_top, l_subrace, "Subrace");
            CTavLocString l_deity;
            l_deity.AddString(0, CTavString("Gruumsh"));
            r_gff.WriteFieldCTavLocString(&r_top, l_deity, "Deity");
            r_gff.WriteFieldINT(&r_top, 1, "Phenotype");
            CResGFFListRef l_list;
            CResGFFStructRef l_element;
            r_gff.AddList(&l_list, &r_top, "SpecAbilityList");
            r_gff.AddListElement(&l_element, &l_list, 4);
            r_gff.WriteFieldWORD(&l_element, 2, "Spell");
            // Above the highest caster level that is kept: 20 is read as 15.
            r_gff.WriteFieldBYTE(&l_element, 20, "SpellCasterLevel");
            r_gff.AddList(&l_list, &r_top, "SkillList");
            for (int i = 0; i < 5; ++i) {  // longer than the skill count
                r_gff.AddListElement(&l_element, &l_list, 0);
                r_gff.WriteFieldBYTE(&l_element, static_cast<uint8_t>(i + 1), "Rank");
            }
        },
        l_read);
    EXPECT_EQ(l_read.Wings, 7U);
    EXPECT_EQ(l_read.Tail, 2U);
    EXPECT_EQ(l_read.FactionID, 5);
    EXPECT_STREQ(l_read.Subrace.CStr(), "Hill");
    EXPECT_STREQ(l_read.Deity.CStr(), "Gruumsh");
    EXPECT_EQ(l_read.Phenotype, 0);
    ASSERT_EQ(l_read.m_lSpecialAbilities.size(), 1U);
    EXPECT_EQ(l_read.m_lSpecialAbilities[0]->m_nCasterLevel, 15);
    EXPECT_EQ(l_read.m_lSkills, (std::vector<uint8_t>{1, 2, 3}));
    // The file holds no walk rate. Appearance 1 has the MOVERATE NORM, which is the 2DAName of row
    // 1 in creaturespeed.
    EXPECT_EQ(l_read.WalkRate, 1) << "from the appearance's MOVERATE";
    EXPECT_EQ(l_read.m_nPartCount, 0);

    ASSERT_NE(l_read.Save(CTavString(GetWorkFolderFile(CTavString("legacy.utc")).c_str())), 0);
    RescanWorkFolder();
    // Opens the saved file as plain GFF, since Load would hide which labels and types were
    // written. kInvalid is the answer for a label that is not there.
    CResGFF l_gff(kCreatureResType, "UTC ", CResRef("legacy"));
    ASSERT_TRUE(l_gff.m_bLoaded);
    CResGFFStructRef l_top;
    l_gff.GetTopLevelStruct(&l_top);
    EXPECT_EQ(l_gff.GetFieldType(&l_top, "Wings_New", 0), CResGFF::FIELD_DWORD);
    EXPECT_EQ(l_gff.GetFieldType(&l_top, "Wings", 0), CResGFF::kInvalid);
    EXPECT_EQ(l_gff.GetFieldType(&l_top, "PortraitId", 0), CResGFF::FIELD_WORD);
    EXPECT_EQ(l_gff.GetFieldType(&l_top, "FactionID", 0), CResGFF::FIELD_WORD);
    EXPECT_EQ(l_gff.GetFieldType(&l_top, "Subrace", 0), CResGFF::FIELD_CTAVSTRING);
    EXPECT_EQ(l_gff.GetFieldType(&l_top, "Deity", 0), CResGFF::FIELD_CTAVSTRING);
    // Without body parts none of the part, head or colour fields is written.
    for (const char* l_pLabel : kCreatureBodyPartLabels) {
        EXPECT_EQ(l_gff.GetFieldType(&l_top, l_pLabel, 0), CResGFF::kInvalid) << l_pLabel;
    }
    EXPECT_EQ(l_gff.GetFieldType(&l_top, "Appearance_Head", 0), CResGFF::kInvalid);
    EXPECT_EQ(l_gff.GetFieldType(&l_top, "Color_Skin", 0), CResGFF::kInvalid);
    int32_t l_bFound = 0;
    // The default of 9 separates a written 0 from a field that is absent.
    EXPECT_EQ(l_gff.ReadFieldINT(&l_top, "Phenotype", &l_bFound, 9), 0);
    CResGFFListRef l_list;
    CResGFFStructRef l_element;
    ASSERT_TRUE(l_gff.GetList(&l_list, &l_top, "SpecAbilityList"));
    ASSERT_TRUE(l_gff.GetListElement(&l_element, &l_list, 0));
    EXPECT_EQ(l_gff.ReadFieldBYTE(&l_element, "SpellCasterLevel", &l_bFound, 0), 15);
}

TEST_F(ToolsetCreatureTemplate, ClassListTakesThreeSlotsAndFilesSpellsByTheirLevel)
{
    TQDCreatureTemplate l_read;
    LoadWritten(
        "classes",
        [](CResGFF& r_gff, CResGFFStructRef& r_top) {
            CResGFFListRef l_list;
            r_gff.AddList(&l_list, &r_top, "ClassList");
            // Level -1 is skipped, so classes 5, 2 and 1 fill the three slots in file order and
            // class 3 is left over.
            const int16_t l_levels[] = {-1, 0, 2, 3, 4};
            const int32_t l_classes[] = {0, 5, 2, 1, 3};
            for (int i = 0; i < 5; ++i) {
                CResGFFStructRef l_element;
                r_gff.AddListElement(&l_element, &l_list, 2);
                r_gff.WriteFieldINT(&l_element, l_classes[i], "Class");
                r_gff.WriteFieldSHORT(&l_element, l_levels[i], "ClassLevel");
                CResGFFListRef l_spells;
                CResGFFStructRef l_spell;
                if (l_classes[i] == 2) {
                    // Spell 2 is of level 3 for a cleric, wherever the file put it; spell 0 has none.
                    r_gff.AddList(&l_spells, &l_element, "MemorizedList5");
                    r_gff.AddListElement(&l_spell, &l_spells, 3);
                    r_gff.WriteFieldWORD(&l_spell, 2, "Spell");
                    r_gff.AddListElement(&l_spell, &l_spells, 3);
                    r_gff.WriteFieldWORD(&l_spell, 0, "Spell");
                    r_gff.AddList(&l_spells, &l_element, "MemorizedList77");
                    r_gff.AddListElement(&l_spell, &l_spells, 3);
                    // Spell 1 is of level 5 for a cleric, so it would turn up at that level if a
                    // list numbered 77 were read; the test expects level 5 to be empty.
                    r_gff.WriteFieldWORD(&l_spell, 1, "Spell");
                }
                if (l_classes[i] == 1) {
                    // A bard spell of level 8 made level 10 by its metamagic is not kept.
                    r_gff.AddList(&l_spells, &l_element, "KnownList8");
                    r_gff.AddListElement(&l_spell, &l_spells, 3);
                    r_gff.WriteFieldWORD(&l_spell, 0, "Spell");
                    r_gff.WriteFieldBYTE(&l_spell, 1, "SpellMetaMagic");
                    r_gff.AddListElement(&l_spell, &l_spells, 3);
                    r_gff.WriteFieldWORD(&l_spell, 1, "Spell");
                }
            }
        },
        l_read);
    EXPECT_EQ(l_read.GetClass(0).m_nClassId, 5) << "level 0 takes a slot, -1 does not";
    EXPECT_EQ(l_read.GetClass(0).m_nLevel, 0);
    EXPECT_EQ(l_read.GetClass(1).m_nClassId, 2);
    EXPECT_EQ(l_read.GetClass(2).m_nClassId, 1);
    const TQDClass& l_cleric = l_read.GetClass(1);
    ASSERT_EQ(l_cleric.m_aSpells[3].size(), 1U);
    EXPECT_EQ(l_cleric.m_aSpells[3][0]->m_nSpellId, 2);
    EXPECT_EQ(l_cleric.m_aSpells[3][0]->m_nFlags, 1);
    EXPECT_TRUE(l_cleric.m_aSpells[5].empty());
    EXPECT_NE(l_cleric.FindSpell(2, 3), nullptr);
    EXPECT_EQ(l_cleric.FindSpell(2, 11), nullptr);
    const TQDClass& l_bard = l_read.GetClass(2);
    ASSERT_EQ(l_bard.m_aSpells[2].size(), 1U);
    EXPECT_EQ(l_bard.m_aSpells[2][0]->m_nSpellId, 1);
    EXPECT_TRUE(l_bard.m_aSpells[8].empty());
}

TEST_F(ToolsetChallengeRating, RoundingBranchesAndTheFractionalTable)
{
    // Each point of natural AC adds 0.1 to the base of 0.3: 7 points make 1.0, 2 make 0.5 and 8
    // make 1.1. In the fractional table 0.75 reaches the first Min of 0.5, and 0.40 the second of
    // 0.3. A raw -0.05 lies below the lowest Min; it is still stored as 1/8, the last row's
    // fraction, but the text stays empty.
    struct {
        const char* m_pName;
        uint8_t m_nNaturalAC;
        uint8_t m_nRace;
        uint32_t m_nRawBits;
        float m_fStored;
        const char* m_pText;
    } const l_cases[] = {
        // Level 1, nothing else: 0.15 (levels) + 0.15 (saves, T = 1) = 0.3, low branch - 0.35.
        {"plain", 0, 0, 0xbd4cccc8, 0.125f, ""},
        // Natural AC 7 makes exactly 1.0: minus 0.25 is 0.75, which is not above 0.75.
        {"exactly one", 7, 0, 0x3f400000, 0.5f, "1/2"},
        // 0.5 times the race's 1.5 is 0.75: the low branch gives 0.40 and n = 0.
        {"three quarters", 2, 1, 0x3ecccccd, 1.0f / 3.0f, "1/3"},
        // 1.1 - 0.25 = 0.85, stored as n = 1.
        {"above one", 8, 0, 0x3f59999a, 1.0f, "1"},
    };
    for (const auto& l_case : l_cases) {
        TestCreature l_creature;
        l_creature.GetClass(0).m_nClassId = 5;
        l_creature.GetClass(0).m_nLevel = 1;
        l_creature.NaturalAC = l_case.m_nNaturalAC;
        l_creature.Race = l_case.m_nRace;
        float l_fRaw = -1.0f;
        CTavString l_sText;
        l_creature.ComputeChallengeRating(&l_fRaw, nullptr, &l_sText);
        // Exact bits matter because 0.75 sits on the boundary: one step higher in the last place
        // and the case would be stored as 1 instead of 1/2.
        EXPECT_EQ(Bits(l_fRaw), l_case.m_nRawBits) << l_case.m_pName << " raw " << l_fRaw;
        EXPECT_FLOAT_EQ(l_creature.ChallengeRating, l_case.m_fStored) << l_case.m_pName;
        EXPECT_STREQ(l_sText.CStr(), l_case.m_pText) << l_case.m_pName;
    }
}

TEST_F(ToolsetChallengeRating, NoLevelsKeepsTheStoredRatingAndZeroDivisorsStayFinite)
{
    TestCreature l_none;
    l_none.ChallengeRating = 4.0f;
    float l_fRaw = -1.0f;
    l_none.ComputeChallengeRating(&l_fRaw);
    EXPECT_EQ(l_none.ChallengeRating, 4.0f);

    // "HitDie" 0 at level 1 makes the hit-die sum trunc(0.5) = 0; with "Default" speed and an
    // appearance whose speed row has WALKRATE 0 the speed is 0 too.
    TestCreature l_zero;
    l_zero.GetClass(0).m_nClassId = 4;
    l_zero.GetClass(0).m_nLevel = 1;
    l_zero.HitPoints = 10;
    l_zero.ComputeChallengeRating(&l_fRaw);
    EXPECT_TRUE(std::isfinite(l_fRaw));
    EXPECT_TRUE(std::isfinite(l_zero.ChallengeRating));

    // A reference speed of 0 and a fractional row without a denominator.
    ASSERT_TRUE(WriteWorkFile("creaturespeed.2da", "2DA V2.0\n\n   Label 2DAName WALKRATE\n0  PC PLAYER 0\n1  N NORM 1.5\n"));
    ASSERT_TRUE(WriteWorkFile("fractionalcr.2da", "2DA V2.0\n\n   Label Min Denominator\n0  zero 0.0 0\n"));
    // The cache holds the tables of SetUp until it is rebuilt, so without this call the changed
    // files would have no effect.
    RebuildTwoDimArrays(nullptr);
    TestCreature l_fast;
    l_fast.GetClass(0).m_nClassId = 0;
    l_fast.GetClass(0).m_nLevel = 1;
    l_fast.HitPoints = 10;
    l_fast.WalkRate = 1;
    l_fast.ComputeChallengeRating(&l_fRaw);
    EXPECT_TRUE(std::isfinite(l_fRaw));
    EXPECT_TRUE(std::isfinite(l_fast.ChallengeRating));
    // Same class and level as the plain case of the rounding test, low enough to be looked up in
    // the fractional table, where the denominator is now 0.
    TestCreature l_small;
    l_small.GetClass(0).m_nClassId = 5;
    l_small.GetClass(0).m_nLevel = 1;
    l_small.ComputeChallengeRating(&l_fRaw);
    EXPECT_TRUE(std::isfinite(l_small.ChallengeRating));
}

TEST_F(ToolsetChallengeRating, AComputationAgainstAbsentTablesRunsToTheEnd)
{
    // The global is overwritten below, so the cache from SetUp is destroyed while TwoDimArrays
    // still points to it.
    DestroyTwoDimArrays();
    TTwoDimArrays* l_pCache = new TTwoDimArrays();  // nothing loads: every table is absent or empty
    ASSERT_TRUE(WriteWorkFile("appearance.2da", "not a table"));
    // Must run after appearance.2da has been spoiled. The other tables of SetUp still lie in the
    // folder, yet with this one unreadable class 0 gets an attack bonus of 0 below, where
    // CLS_ATK_1 would give 3.
    l_pCache->Load();
    TwoDimArrays = l_pCache;
    TestCreature l_creature;
    l_creature.GetClass(0).m_nClassId = 0;
    l_creature.GetClass(0).m_nLevel = 3;
    l_creature.HitPoints = 20;
    // Con was not set, which costs five points a level over three levels; the 5 points left are
    // above the minimum of 3.
    EXPECT_EQ(l_creature.ComputeHitPoints(), 20 - 15);
    EXPECT_EQ(l_creature.GetBaseAttackBonus(), 0);
    l_creature.ComputeChallengeRating();
    EXPECT_TRUE(std::isfinite(l_creature.ChallengeRating));
}

}  // namespace
