// Class levels by package: hit points, first-level scripts, ability raises, skill points, feat
// picks, spells and starting equipment, over hand-made class, package and preference tables.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gamerules/qdbaseitem.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtcreaturelistfiles.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "tavbase/tavbase.h"
#include "tavbase/tlktable.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace {

// Builds the text of a 2DA: the version line, a blank line, the column names, then the rows. Cells
// are split at white space, so each row needs its number, one cell per column and a closing
// newline; a cell left out would shift the ones after it.
std::string LevelsTable(const std::string& a_sColumns, const std::string& a_sRows)
{
    return "2DA V2.0\n\n" + a_sColumns + "\n" + a_sRows;
}

// Class rows: 0 Fighter (d8 player class, 2 skill points, STR), 1 Capped (MaxLevel 2), 2 Cleric,
// 9 Sorcerer (spontaneous), 10 Wizard (prepared). Packages: 0 fighter, 1 capped, 2 cleric,
// 3 wizard, 4 sorcerer, 5 a fighter package that raises DEX.
class ClassLevels : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and, in TearDown, taken down last, so everything below
        // lives inside it.
        ToolsetFixture::SetUp();
        // The content flags are a program-wide value: the old one is kept here and put back in
        // TearDown, or later tests would run with 0.
        m_nContentFlags = g_pTavBase->m_nContentFlags;
        g_pTavBase->m_nContentFlags = 0;
        // The two %d texts let a test read the limit back out of the message, as in "max level 2"
        // and "total 60".
        const std::map<uint32_t, std::string> l_texts = {
            {40553, "max level %d"}, {83296, "total %d"}, {100, "Fighter"}, {101, "Capped"},
            {102, "Cleric"},         {109, "Sorcerer"},   {110, "Wizard"}};
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(84000, l_texts)));
        m_pTalkTable = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalkTable->OpenMainTable("HD0:dialog"), 1);

        std::string l_sClasses =
            "0 Fighter 100 **** 8 1 2 STR cls_skill cls_bfeat cls_feat **** **** 15 14 13 12 11 10\n"
            "1 Capped 101 2 6 0 2 STR **** **** **** **** **** **** **** **** **** **** ****\n"
            "2 Cleric 102 **** 8 1 2 WIS **** **** **** cls_spgn_cle **** **** **** **** **** **** ****\n";
        // A class id is its row number. Rows 3 to 8 are fillers that put Sorcerer at 9 and Wizard
        // at 10, the ids the packages table and GetCasterColumn use.
        for (int i = 3; i <= 8; ++i) {
            l_sClasses += std::to_string(i) + " Filler" + std::to_string(i) +
                          " 100 **** 6 0 2 **** **** **** **** **** **** **** **** **** **** **** ****\n";
        }
        // Both casters share one gain table; only the Sorcerer row also names a table of known
        // spells.
        l_sClasses +=
            "9 Sorcerer 109 **** 4 1 2 CHA **** **** **** cls_spgn_wiz cls_spkn_sor **** **** **** **** **** ****\n"
            "10 Wizard 110 **** 4 1 2 INT **** **** **** cls_spgn_wiz **** **** **** **** **** **** ****\n";
        // Feat 30 is succeeded by 31, 40 by 41.
        std::string l_sFeats;
        // Rows 0 to 41 are made because 41 is the highest feat number the tables and tests refer
        // to.
        for (int i = 0; i < 42; ++i) {
            const char* l_pSuccessor = i == 30 ? "31" : i == 40 ? "41" : "****";
            l_sFeats += std::to_string(i) + " F" + std::to_string(i) + " **** " + l_pSuccessor + "\n";
        }
        // Cells such as cls_skill or pkg_feat name another entry of this list, without the .2da
        // ending. Renaming an entry means changing each cell that points to it.
        const struct {
            const char* m_pName;
            std::string m_sText;
        } l_tables[] = {
            {"classes", LevelsTable("Label Name MaxLevel HitDie PlayerClass SkillPointBase PrimaryAbil SkillsTable "
                                    "BonusFeatsTable FeatsTable SpellGainTable SpellKnownTable Str Dex Con Wis Int Cha",
                                    l_sClasses)},
            {"packages",
             LevelsTable("Label ClassID Attribute Domain1 Domain2 SkillPref2DA FeatPref2DA SpellPref2DA Equip2DA",
                         "0 Fighter 0 **** **** **** pkg_skill pkg_feat **** pkg_equip\n"
                         "1 Capped 1 **** **** **** **** **** **** ****\n"
                         "2 Cleric 2 WIS 0 1 **** **** pkg_spell ****\n"
                         "3 Wizard 10 INT **** **** **** **** pkg_spell ****\n"
                         "4 Sorcerer 9 CHA **** **** **** **** pkg_spell ****\n"
                         "5 Nimble 0 DEX **** **** **** **** **** ****\n")},
            {"racialtypes", LevelsTable("Label Name", "0 Human 0\n")},
            {"gender", LevelsTable("Label Name GENDER", "0 Male **** M\n")},
            {"appearance", LevelsTable("LABEL STRING_REF MODELTYPE", "0 Man **** P\n")},
            {"skills", LevelsTable("Label Name", "0 Jump ****\n1 Swim ****\n2 Hide ****\n")},
            {"feat", LevelsTable("LABEL FEAT SUCCESSOR", l_sFeats)},
            {"spells", LevelsTable("Label Wiz_Sorc Cleric Innate",
                                   "0 Ray 0 **** 0\n1 Missile 1 **** 1\n"
                                   "2 Bless **** 1 1\n3 Cure **** 1 1\n"
                                   "4 Light 0 0 0\n5 Aid **** **** 2\n")},
            {"domains", LevelsTable("Label GrantedFeat Level_1", "0 Air 20 ****\n1 Good 21 5\n")},
            {"cls_skill", LevelsTable("SkillIndex ClassSkill", "0 0 1\n1 1 1\n2 2 0\n")},
            {"pkg_skill", LevelsTable("SkillIndex", "0 0\n1 1\n2 2\n")},
            {"cls_bfeat", LevelsTable("Bonus", "0 0\n1 0\n2 1\n3 0\n")},
            {"cls_feat", LevelsTable("FeatIndex List GrantedOnLevel",
                                     "0 20 0 0\n1 21 2 0\n2 22 1 0\n3 31 3 3\n"
                                     "4 41 0 0\n")},
            {"pkg_feat", LevelsTable("FEATINDEX", "0 20\n1 21\n2 22\n")},
            {"cls_spgn_wiz", LevelsTable("SpellLevel0 SpellLevel1", "0 3 2\n1 4 2\n")},
            {"cls_spkn_sor", LevelsTable("SpellLevel0 SpellLevel1", "0 3 2\n1 4 2\n")},
            {"cls_spgn_cle", LevelsTable("SpellLevel0 SpellLevel1", "0 0 1\n")},
            {"pkg_spell", LevelsTable("SpellIndex", "0 0\n1 1\n2 4\n")},
            {"pkg_equip", LevelsTable("Label", "0 blade\n1 shield\n2 missing\n")},
        };
        for (const auto& l_table : l_tables) {
            ASSERT_TRUE(WriteWorkFile(std::string(l_table.m_pName) + ".2da", l_table.m_sText));
        }
        // EquipableSlots is a bit mask whose bit number is the slot index: 0x10 is bit 4 for base
        // item 2, 0x20 is bit 5 for base item 15. The other rows fit no slot.
        std::string l_sBaseItems;
        for (int i = 0; i < 20; ++i) {
            const char* l_pSlots = i == 2 ? "0x10" : i == 15 ? "0x20" : "0";
            l_sBaseItems += std::to_string(i) + " 1 1 0 it_misc " + l_pSlots + " 0\n";
        }
        ASSERT_TRUE(WriteWorkFile("baseitems.2da", LevelsTable("InvSlotWidth InvSlotHeight ModelType ItemClass "
                                                               "EquipableSlots WeaponType",
                                                               l_sBaseItems)));
        // The load has to follow the writing of baseitems.2da. The global then points into this
        // fixture, which is why TearDown sets it back to null.
        m_baseItems.Load();
        SetToolsetBaseItems(&m_baseItems);
        // Blueprints are saved for two of the three names in pkg_equip. The third, "missing", gets
        // none, which the equipment test relies on.
        for (const auto& [l_sName, l_nBase] : {std::pair<std::string, int32_t>{"blade", 2}, {"shield", 15}}) {
            TQDItemTemplate l_item;
            l_item.BaseItem = l_nBase;
            l_item.TemplateResRef = l_sName.c_str();
            l_item.m_nResType = 2025;
            ASSERT_NE(l_item.Save(CTavString(GetWorkFolderFile((l_sName + ".uti").c_str()).c_str())), 0);
        }
        // Only the heartbeat and spawn keys are present; the absent death key is what clears
        // m_aScripts[10] in the first test.
        ASSERT_TRUE(WriteWorkFile("class_fighter.ini",
                                  "[FIGHTER 1 Primary]\nONHEARTBEAT=NW_C2_Default1\n"
                                  "ONSPAWN=NW_C2_Default9\n"));
        // The arrays are built from the files, so this comes after the tables above have been
        // written.
        RebuildTwoDimArrays(nullptr);
        // One rank for each of the three rows of the skills table.
        m_creature.m_lSkills.assign(3, 0);
        // Intelligence 8 gives a modifier of 8 / 2 - 5 = -1, which the skill point test counts on.
        m_creature.Int = 8;
    }
    void TearDown() override
    {
        // The arrays go first, while the talk table and the base fixture still exist. A failed
        // ASSERT in SetUp skips the test body but still runs TearDown, so resetting a talk table
        // that was never made must work, and on a null unique_ptr it does.
        DestroyTwoDimArrays();
        SetToolsetBaseItems(nullptr);
        g_pTavBase->m_nContentFlags = m_nContentFlags;
        m_pTalkTable.reset();
        ToolsetFixture::TearDown();
    }

    // Copies the numbers out of the owning pointers in stored order, so a comparison checks the
    // order of the feats as well as which ones are there.
    std::vector<uint16_t> Feats() const
    {
        std::vector<uint16_t> l_feats;
        for (const auto& l_pFeat : m_creature.m_lFeats) {
            l_feats.push_back(*l_pFeat);
        }
        return l_feats;
    }
    // Gives the spell ids of one spell level in stored order and keeps repeats, which is how a
    // spell prepared twice shows up. The level must be a valid index of m_aSpells.
    static std::vector<uint16_t> Spells(const TQDClass& a_class, int32_t a_nLevel)
    {
        std::vector<uint16_t> l_spells;
        for (const auto& l_pSpell : a_class.m_aSpells[a_nLevel]) {
            l_spells.push_back(l_pSpell->m_nSpellId);
        }
        return l_spells;
    }

    std::unique_ptr<CTlkTable> m_pTalkTable;
    // The global set by SetToolsetBaseItems points here, so this must outlive its use.
    CQDBaseItemArray m_baseItems;
    // gtest makes a new fixture object for each test, so no test sees the levels, feats or items
    // another one added.
    TQDCreatureTemplate m_creature;
    int32_t m_nContentFlags = 0;
};

TEST_F(ClassLevels, FirstClassGivesFullHitDieThenAveragesAndTheClassFileScripts)
{
    // A script set beforehand shows that the class file replaces old scripts even where it has no
    // key for them.
    m_creature.m_aScripts[10] = CResRef("old_death");
    TCreatureListFiles l_rules(&m_creature, nullptr);
    float l_fHitPoints = 0.0f;
    // The last argument counts class slots from 1 while GetClass counts from 0, so slot 1 fills
    // GetClass(0). The hit points come back through the third argument.
    ASSERT_EQ(l_rules.AddClassLevels(CTavString("Fighter"), 3, l_fHitPoints, 1), 0) << l_rules.GetMessages().CStr();
    // The first level gives the whole die, 8, and each later one its average, (8 + 1) / 2 = 4.5,
    // so three levels make 17.
    EXPECT_FLOAT_EQ(l_fHitPoints, 8.0f + 4.5f + 4.5f);
    EXPECT_EQ(m_creature.GetClass(0).m_nClassId, 0);
    EXPECT_EQ(m_creature.GetClass(0).m_nLevel, 3);
    EXPECT_EQ(m_creature.m_nCharacterLevelCount, 3);
    // Package rows 0 and 5 both belong to class 0; the name "Fighter" leads to row 0.
    EXPECT_EQ(m_creature.StartingPackage, 0);
    // Three levels stay below the first ability raise at level 4, so the table's 15 is still
    // unchanged.
    EXPECT_EQ(m_creature.Str, 15) << "the class's first-level scores";
    EXPECT_EQ(m_creature.Cha, 10);
    EXPECT_EQ(m_creature.m_aScripts[0].GetResRefStr(), CTavString("nw_c2_default1")) << "heartbeat, lower-cased";
    EXPECT_EQ(m_creature.m_aScripts[8].GetResRefStr(), CTavString("nw_c2_default9")) << "spawn";
    EXPECT_TRUE(m_creature.m_aScripts[10].GetResRefStr().IsEmpty()) << "a missing key empties the script";

    // A second class in slot 2 adds the average from its first level on and keeps the scripts.
    l_fHitPoints = 0.0f;
    ASSERT_EQ(l_rules.AddClassLevels(CTavString("Wizard"), 2, l_fHitPoints, 2), 0);
    // A d4 averages (4 + 1) / 2 = 2.5. Only the creature's very first level gets the full die, not
    // the first level of each class.
    EXPECT_FLOAT_EQ(l_fHitPoints, 2 * 2.5f);
    EXPECT_EQ(m_creature.GetClass(1).m_nLevel, 2);
    EXPECT_EQ(m_creature.m_aScripts[0].GetResRefStr(), CTavString("nw_c2_default1"));
}

TEST_F(ClassLevels, LevelLimitsAnswerFourWithTheirMessage)
{
    TCreatureListFiles l_rules(&m_creature, nullptr);
    m_creature.GetClass(0).m_nClassId = 1;
    m_creature.GetClass(0).m_nLevel = 2;
    float l_fHitPoints = 0.0f;
    // The class already stands at its MaxLevel of 2, so no level fits and the hit points stay at
    // 0.
    EXPECT_EQ(l_rules.AddClassLevels(CTavString("Capped"), 1, l_fHitPoints, 1), 4);
    EXPECT_EQ(l_rules.GetMessages(), CTavString("\nmax level 2"));
    EXPECT_EQ(m_creature.GetClass(0).m_nLevel, 2) << "nothing added";
    EXPECT_FLOAT_EQ(l_fHitPoints, 0.0f);

    m_creature.GetClass(0).m_nLevel = 1;
    // Three levels are asked for and one fits. It is added before the call answers 4, so a caller
    // must not take 4 to mean that nothing changed. The level is not the first, hence the average
    // (6 + 1) / 2 = 3.5.
    EXPECT_EQ(l_rules.AddClassLevels(CTavString("Capped"), 3, l_fHitPoints, 1), 4);
    EXPECT_EQ(m_creature.GetClass(0).m_nLevel, 2) << "the one level left is added";
    EXPECT_FLOAT_EQ(l_fHitPoints, 3.5f);
    // The message appears once although the call before gave the same one, so each call starts
    // with an empty message text.
    EXPECT_EQ(l_rules.GetMessages(), CTavString("\nmax level 2"));

    // Sixty levels in total are the most, whatever the classes allow.
    m_creature.GetClass(0).m_nClassId = 0;
    // 59 Fighter levels and 1 Wizard level make 60. The Fighter row has no MaxLevel, so only the
    // total can stop this call.
    m_creature.GetClass(0).m_nLevel = 59;
    m_creature.GetClass(1).m_nClassId = 10;
    m_creature.GetClass(1).m_nLevel = 1;
    EXPECT_EQ(l_rules.AddClassLevels(CTavString("Fighter"), 1, l_fHitPoints, 1), 4);
    EXPECT_EQ(l_rules.GetMessages(), CTavString("\ntotal 60"));
}

TEST_F(ClassLevels, SkillPointsFollowBaseAndIntelligenceAndSpreadOverPreferences)
{
    TCreatureListFiles l_rules(&m_creature, nullptr);
    m_creature.GetClass(0).m_nClassId = 0;
    // 2 + (8 / 2 - 5) = 1 point, four times at the first level: two class skills get two each.
    l_rules.AddLevelSkills(0, 1, true, 0, 1);
    // The four points are dealt out one at a time in preference order, 1-1 and then 2-2. Hide is
    // no class skill and gets nothing while class skills can still rise.
    EXPECT_EQ(m_creature.m_lSkills, (std::vector<uint8_t>{2, 2, 0}));
    // The single point of level 2 goes to the first preferred skill again: each call starts at the
    // head of the list.
    l_rules.AddLevelSkills(0, 2, false, 0, 2);
    EXPECT_EQ(m_creature.m_lSkills, (std::vector<uint8_t>{3, 2, 0}));
    // With the class skills at total level + 3 the points go to the non-class skill, two for a rank.
    m_creature.Int = 16;
    m_creature.m_lSkills = {7, 7, 0};
    // Intelligence 16 gives 2 + 3 = 5 points. The class skills are at their limit of 4 + 3 = 7, so
    // Hide takes two ranks for four points and the fifth buys nothing.
    l_rules.AddLevelSkills(0, 4, false, 0, 4);
    EXPECT_EQ(m_creature.m_lSkills, (std::vector<uint8_t>{7, 7, 2}));
    // Ranks stay at 255 instead of wrapping.
    m_creature.m_lSkills = {255, 255, 0};
    // At total level 255 the limit would be 258, more than a uint8_t can hold, so the limit alone
    // would not stop a rank from going from 255 to 0.
    l_rules.AddLevelSkills(0, 1, true, 0, 255);
    EXPECT_EQ(m_creature.m_lSkills[0], 255);
}

TEST_F(ClassLevels, EveryFourthLevelRaisesThePackageOrPrimaryAbility)
{
    TCreatureListFiles l_rules(&m_creature, nullptr);
    struct Case {
        const char* m_pName;
        int32_t m_nTotal;
        // A row of the packages table, or -1 for none.
        int32_t m_nPackage;
        int32_t m_nStr;
        int32_t m_nDex;
        int32_t m_nWis;
    };
    // The class is 0, with STR as primary ability. Package 2 names WIS but belongs to class 2, so
    // it is ignored and STR rises; package 5 belongs to class 0, so its DEX wins.
    const Case l_cases[] = {
        {"PackageOfAnotherClassGivesPrimary", 4, 2, 11, 10, 10},
        {"OwnPackageGivesItsAttribute", 8, 5, 10, 11, 10},
        {"NoPackageGivesPrimary", 12, -1, 11, 10, 10},
        {"NotAMultipleOfFour", 5, 5, 10, 10, 10},
    };
    for (const Case& l_case : l_cases) {
        // The scores are set back for each case because the call changes the creature itself.
        m_creature.Str = m_creature.Dex = m_creature.Wis = 10;
        l_rules.ApplyLevelAbilities(0, l_case.m_nTotal, false, l_case.m_nPackage);
        EXPECT_EQ(m_creature.Str, l_case.m_nStr) << l_case.m_pName;
        EXPECT_EQ(m_creature.Dex, l_case.m_nDex) << l_case.m_pName;
        EXPECT_EQ(m_creature.Wis, l_case.m_nWis) << l_case.m_pName;
    }
}

TEST_F(ClassLevels, FeatPicksFillTheBonusPickFirstAndSuccessorsReplaceTheirPredecessors)
{
    m_creature.GetClass(0).m_nClassId = 0;
    m_creature.GetClass(0).m_nLevel = 3;
    m_creature.m_lFeats.push_back(std::make_unique<uint16_t>(30));
    TCreatureListFiles l_rules(&m_creature, nullptr);
    // Total level 3: one general pick, and the bonus table gives one at class level 3. Feat 20
    // (general only) is passed over for the bonus pick and not taken back for the general one.
    l_rules.AddLevelFeats(0, 3, 0, 3);
    EXPECT_EQ(Feats(), (std::vector<uint16_t>{31, 21, 22})) << "31 granted at level 3 replaces 30";

    // A preferred feat that succeeds an owned one replaces it.
    m_creature.ClearFeats();
    m_creature.m_lFeats.push_back(std::make_unique<uint16_t>(40));
    // The arrays are not rebuilt after this, so the result depends on the package's feat table
    // being read anew at the call.
    ASSERT_TRUE(WriteWorkFile("pkg_feat.2da", LevelsTable("FEATINDEX", "0 41\n")));
    // Class level 1 has no bonus pick, so 41 is taken with the general one. Feat 31 stays out
    // because the level passed in counts, not the 3 stored in the class.
    l_rules.AddLevelFeats(0, 1, 0, 1);
    EXPECT_EQ(Feats(), (std::vector<uint16_t>{41}));
}

TEST_F(ClassLevels, SpellsFromGainAndKnownTablesAndDomains)
{
    TCreatureListFiles l_rules(&m_creature, nullptr);
    // Scores of 10 give a modifier of 0, so no bonus spells are added to the counts in the tables.
    m_creature.Int = 10;
    m_creature.Cha = 10;
    // A prepared caster prepares the listed spells again until the need is met.
    TQDClass& r_wizard = m_creature.GetClass(0);
    r_wizard.m_nClassId = 10;
    r_wizard.m_nLevel = 1;
    // Row 0 of the gain table asks for three spells of level 0 and two of level 1. The package
    // lists 0, 1 and 4, of which 0 and 4 are level 0 for a wizard, so 0 comes round again; spell 1
    // fills both places of level 1.
    l_rules.AddLevelSpells(r_wizard, 3);
    EXPECT_EQ(Spells(r_wizard, 0), (std::vector<uint16_t>{0, 4, 0}));
    EXPECT_EQ(Spells(r_wizard, 1), (std::vector<uint16_t>{1, 1}));
    EXPECT_TRUE(r_wizard.m_aSpells[0][0]->m_nFlags == 1 && r_wizard.m_aSpells[0][0]->m_nMetaMagic == 0);

    // A spontaneous caster learns each spell once.
    TQDClass& r_sorcerer = m_creature.GetClass(1);
    r_sorcerer.m_nClassId = 9;
    r_sorcerer.m_nLevel = 1;
    // The known table allows three and two spells, but the package offers only two and one, and
    // the rest stays open since nothing is learned twice.
    l_rules.AddLevelSpells(r_sorcerer, 4);
    EXPECT_EQ(Spells(r_sorcerer, 0), (std::vector<uint16_t>{0, 4}));
    EXPECT_EQ(Spells(r_sorcerer, 1), (std::vector<uint16_t>{1}));

    // The first domain has no first-level spell: the second domain's stands in.
    TQDClass& r_cleric = m_creature.GetClass(2);
    r_cleric.m_nClassId = 2;
    r_cleric.m_nLevel = 1;
    // None of the preferred spells 0, 1 and 4 is a first-level cleric spell, so the one gained
    // place stays empty. Spell 5 has no Cleric level and can only come from Level_1 of domain row
    // 1. Light is level 0 for a cleric, but the gain there is 0.
    l_rules.AddLevelSpells(r_cleric, 2);
    EXPECT_EQ(Spells(r_cleric, 1), (std::vector<uint16_t>{5}));
    EXPECT_TRUE(r_cleric.m_aSpells[0].empty());
}

// The method is static and needs no tables, so this runs without the fixture.
TEST(ClassLevelsColumns, CasterColumnByClassRow)
{
    // Row 0, a class with no column of its own, shows the fallback to Innate.
    const std::pair<int32_t, const char*> l_cases[] = {{1, "Bard"},     {2, "Cleric"},    {3, "Druid"},
                                                       {4, "Innate"},   {6, "Paladin"},   {7, "Ranger"},
                                                       {9, "Wiz_Sorc"}, {10, "Wiz_Sorc"}, {0, "Innate"}};
    for (const auto& [l_nClass, l_pColumn] : l_cases) {
        // The function returns a C string, so the text is compared and not the pointer.
        EXPECT_STREQ(TCreatureListFiles::GetCasterColumn(l_nClass), l_pColumn) << l_nClass;
    }
}

TEST_F(ClassLevels, StartingEquipmentIsWornOrCarried)
{
    m_creature.ClearEquipment();
    TCreatureListFiles l_rules(&m_creature, nullptr);
    // The first argument is the package and the second the class level; only level 1 hands out
    // equipment.
    l_rules.AddPackageEquipment(0, 1);
    ASSERT_NE(m_creature.m_lEquipped, nullptr);
    const auto& l_equipped = *m_creature.m_lEquipped;
    // ASSERT rather than EXPECT, because the lines below index slots 4 and 5 and must not run on a
    // shorter list.
    ASSERT_GT(l_equipped.size(), 5u);
    ASSERT_NE(l_equipped[4], nullptr) << "the right-hand blade is held";
    EXPECT_EQ(l_equipped[4]->m_pResRef->GetResRefStr(), CTavString("blade"));
    // The shield's mask names slot 5, yet the item ends up in the carried list checked below.
    EXPECT_EQ(l_equipped[5], nullptr) << "a left-hand-only item of base item 15 is not held";
    ASSERT_NE(m_creature.m_lItems, nullptr);
    ASSERT_EQ(m_creature.m_lItems->size(), 1u) << "the missing blueprint is skipped";
    EXPECT_EQ((*m_creature.m_lItems)[0]->m_pResRef->GetResRefStr(), CTavString("shield"));
    // A later level of a class brings nothing.
    l_rules.AddPackageEquipment(0, 2);
    EXPECT_EQ(m_creature.m_lItems->size(), 1u);
}

}  // namespace
