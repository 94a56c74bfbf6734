// The creature rules: the dialogs' lists, the class and feat requirements, alignment fitting and
// the spell questions, over hand-made rule tables and a talk table whose texts show their
// arguments.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtcreaturelistfiles.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "tavbase/tavbase.h"
#include "tavbase/tlktable.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace {

// Lays out a 2DA with the column names on the third line. The rows passed in must bring their own
// numbers and newlines.
std::string RulesTwoDA(const std::string& a_sColumns, const std::string& a_sRows)
{
    return "2DA V2.0\n\n" + a_sColumns + "\n" + a_sRows;
}

// Class rows 3 to 5 differ only in their alignment cells and rows 8 to 10 only in label and
// primary ability, so a test that picks one of them tries a single rule.
class ToolsetCreatureRules : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        ToolsetFixture::SetUp();
        // SkillCount and the content flags are globals shared with the other tests of the program;
        // both are kept here and restored in TearDown.
        m_nSkillCount = SkillCount;
        m_nContentFlags = g_pTavBase->m_nContentFlags;
        // No expansion: class row 27 and feat row 400 belong to one.
        g_pTavBase->m_nContentFlags = 0;
        // The texts with %d and %s repeat their arguments, so a message shows which numbers and
        // names the rules passed. Text 500 exists but is empty, for the class that has to fall
        // back to its label.
        const std::map<uint32_t, std::string> l_texts = {
            {40553, "max level %d"}, {40554, "alignment"},   {40555, "skill %d %s"}, {40556, "feat %s"},
            {40557, "bab %d of %d"}, {40559, "one of %s"},   {40560, "race %s"},     {40561, " or "},
            {100, "Fighter"},        {500, ""},              {600, "Human"},         {1010, "Cleave"},
            {1011, "Dodge"},         {2000, "Elf"},          {2001, "Dwarf"},        {3000, "Jump"},
        };
        // The number passed in stays above 40561, the highest text number in the map.
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(41000, l_texts)));
        m_pTalkTable = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalkTable->OpenMainTable("HD0:dialog"), 1);

        // In the alignment cells GoodOnly has 8 and Never 24, which is 8 plus one more bit. With
        // the restriction inverted, Never demands both bands at once, and no value lies in both.
        std::string l_sClasses =
            "0 Fighter 100 0 0 0 0 **** **** CLS_ATK_1 ****\n"
            "1 Invalid **** 0 0 0 0 **** **** CLS_ATK_1 ****\n"
            "2 Blank 500 0 0 0 0 **** **** CLS_ATK_1 ****\n"
            "3 GoodOnly 100 0 8 2 1 **** **** CLS_ATK_1 ****\n"
            "4 NoNeutral 100 0 1 2 0 **** **** CLS_ATK_1 ****\n"
            "5 Never 100 0 24 2 1 **** **** CLS_ATK_1 ****\n"
            "6 Prestige 100 10 0 0 0 cls_pres_t **** CLS_ATK_1 ****\n"
            "7 Paladin 100 0 8 2 1 cls_pres_t **** CLS_ATK_1 ****\n"
            "8 Wizard 100 0 0 0 0 **** INT CLS_ATK_3 cls_spgn_wiz\n"
            "9 Sorcerer 100 0 0 0 0 **** CHA CLS_ATK_3 cls_spgn_wiz\n"
            "10 Odd 100 0 0 0 0 **** STR CLS_ATK_3 cls_spgn_wiz\n";
        // The fillers run past the expansion rows 27 to 38, so row 39 can show that the lists go
        // on after the gap.
        for (int i = 11; i <= 39; ++i) {
            l_sClasses += std::to_string(i) + " Filler" + std::to_string(i) + " 100 0 0 0 0 **** **** **** ****\n";
        }
        std::string l_sFeats;
        // The rows go beyond 400 so that an expansion feat exists. Feat 5 is epic; 10 can be taken
        // once and is succeeded by 12; 13 needs feat 10.
        for (int i = 0; i < 410; ++i) {
            const std::string l_sStrRef = i == 10 ? "1010" : i == 11 ? "1011" : "****";
            const std::string l_sEpic = i == 5 ? "1" : "****";
            const std::string l_sSuccessor = i == 10 ? "12" : "****";
            const std::string l_sMultiple = i == 10 ? "0" : "****";
            const std::string l_sOr = i == 13 ? "10" : "****";
            l_sFeats += std::to_string(i) + " Feat" + std::to_string(i) + " " + l_sStrRef + " " + l_sEpic + " " +
                        l_sSuccessor + " " + l_sMultiple + " " + l_sOr + "\n";
        }
        const struct {
            const char* m_pName;
            std::string m_sText;
        } l_tables[] = {
            {"appearance", RulesTwoDA("LABEL STRING_REF MODELTYPE", "0 Ogre **** F\n1 Zero 0 F\n2 None -1 F\n3 Man 600 P\n"
                                                               "4 **** **** F\n")},
            {"gender", RulesTwoDA("Label Name GENDER", "0 Male **** M\n1 Female **** F\n")},
            {"surfacemat", RulesTwoDA("Label", "0 Dirt\n")},
            {"visualeffects", RulesTwoDA("Label", "0 None\n")},
            {"capart", RulesTwoDA("Label", "0 Part\n")},
            {"racialtypes", RulesTwoDA("Label Name", "0 Elf 2000\n1 Dwarf 2001\n2 Nobody 0\n")},
            {"statescripts", RulesTwoDA("Label", "0 None\n")},
            {"classes", RulesTwoDA("Label Name MaxLevel AlignRestrict AlignRstrctType InvertRestrict PreReqTable "
                              "PrimaryAbil AttackBonusTable SpellGainTable",
                              l_sClasses)},
            {"creaturesize", RulesTwoDA("Label", "0 Small\n")},
            {"creaturespeed", RulesTwoDA("Label", "0 Normal\n")},
            {"spells", RulesTwoDA("Label", "0 Acid\n1 Bless\n")},
            {"fractionalcr", RulesTwoDA("Label", "0 Half\n")},
            {"feat", RulesTwoDA("LABEL FEAT PreReqEpic SUCCESSOR GAINMULTIPLE OrReqFeat0", l_sFeats)},
            {"skills", RulesTwoDA("Label Name", "0 Jump 3000\n1 Swim ****\n")},
            {"cls_pres_t", RulesTwoDA("ReqType ReqParam1 ReqParam2",
                                 "0 FEATOR 10 ****\n1 FEATOR 11 ****\n2 BAB 5 ****\n3 SKILL 0 4\n")},
            {"cls_spgn_wiz", RulesTwoDA("NumSpellLevels SpellLevel0 SpellLevel1 SpellLevel2",
                                   "0 2 3 1 ****\n1 3 4 2 0\n")},
        };
        for (const auto& l_table : l_tables) {
            ASSERT_TRUE(WriteWorkFile(std::string(l_table.m_pName) + ".2da", l_table.m_sText));
        }
        // Comes after the tables are written, since the arrays are filled from them.
        RebuildTwoDimArrays(nullptr);
    }
    void TearDown() override
    {
        // The arrays are dropped while the talk table and the base fixture are still there.
        DestroyTwoDimArrays();
        SkillCount = m_nSkillCount;
        g_pTavBase->m_nContentFlags = m_nContentFlags;
        m_pTalkTable.reset();
        ToolsetFixture::TearDown();
    }

    // Copies only the texts, in list order, into a plain vector that gtest can compare and print;
    // the row numbers held as objects are left out.
    static std::vector<std::string> Texts(const TQDRowNames& a_list)
    {
        std::vector<std::string> l_texts;
        for (int32_t i = 0; i < a_list.Count(); ++i) {
            l_texts.emplace_back(a_list.Text(i).CStr());
        }
        return l_texts;
    }

    std::unique_ptr<CTlkTable> m_pTalkTable;
    TQDCreatureTemplate m_creature;
    int32_t m_nSkillCount = 0;
    int32_t m_nContentFlags = 0;
};

TEST_F(ToolsetCreatureRules, ListsKeepNamesAndLabelsParallelAndSkipRowsNotOffered)
{
    // No call but the constructor fills the lists, so the tables have to be ready before this
    // line.
    const TCreatureListFiles l_rules(&m_creature, nullptr);
    // Rows 0 to 39 less the twelve from 27 to 38 leave 28 entries.
    ASSERT_EQ(l_rules.m_slClassNames.Count(), 40 - 12) << "rows 27 to 38 need an expansion";
    ASSERT_EQ(l_rules.m_slClassLabels.Count(), l_rules.m_slClassNames.Count());
    EXPECT_EQ(l_rules.m_slClassNames.Text(0), CTavString("Fighter"));
    EXPECT_EQ(l_rules.m_slClassNames.Text(1), CTavString("--INVALID--")) << "a \"****\" name";
    EXPECT_EQ(l_rules.m_slClassNames.Text(2), CTavString("Blank")) << "an empty talk text gives the label";
    EXPECT_EQ(l_rules.m_slClassNames.IndexOf(CTavString("Filler27")), -1) << "an expansion's class";
    EXPECT_EQ(l_rules.m_slClassLabels.IndexOf(CTavString("Filler27")), -1);
    // "filler39" finds the label "Filler39", so the search ignores case.
    const int32_t l_nAfter = l_rules.m_slClassLabels.IndexOf(CTavString("filler39"));
    ASSERT_GE(l_nAfter, 0);
    // The object holds the table row. Row 39 sits at position 27 because twelve rows were left
    // out, so a position must never be used as a class id.
    EXPECT_EQ(l_rules.m_slClassNames.Object(l_nAfter), 39);
    EXPECT_EQ(l_rules.m_slClassLabels.Object(l_nAfter), 39);

    // Row 0 has no text number and shows its label, row 3 shows text 600. Rows 1 and 2, with 0 and
    // -1, and row 4, without a label, are not offered.
    EXPECT_EQ(Texts(l_rules.m_slAppearanceNames), (std::vector<std::string>{"Ogre", "Human"}));
    EXPECT_EQ(l_rules.m_slAppearanceNames.Object(1), 3);
    EXPECT_EQ(Texts(l_rules.m_slRaceNames), (std::vector<std::string>{"Elf", "Dwarf"}));
    // The race labels keep "Nobody", whose name number is 0, while the names drop it. An index
    // into one of these two lists does not always fit the other.
    EXPECT_EQ(Texts(l_rules.m_slRaceLabels), (std::vector<std::string>{"Elf", "Dwarf", "Nobody"}));
    EXPECT_EQ(Texts(l_rules.m_slGenderCodes), (std::vector<std::string>{"M", "F"}));
    // Feat 400 is in this list although it belongs to an expansion; CanTakeFeat is what refuses
    // it.
    EXPECT_EQ(l_rules.m_slFeatLabels.Count(), 410);
    EXPECT_EQ(l_rules.m_slSkillLabels.Text(1), CTavString("Swim"));
}

TEST_F(ToolsetCreatureRules, AlignmentIsFittedByTheClassRestriction)
{
    TCreatureListFiles l_rules(&m_creature, nullptr);
    struct Case {
        const char* m_pName;
        int32_t m_nClass;
        int32_t m_nGoodEvil;
        // Whether the call may move the value. Without it a value that does not fit is only
        // reported.
        bool m_bApply;
        bool m_bFits;
        int32_t m_nFitted;
    };
    // A value of 50 that may move goes to 70, the lowest above the band from 31 to 69. Values of
    // 30 and 70 lie just outside that band and stay. Where nothing can fit, the call gives false
    // and leaves the value alone even though it may move it.
    const Case l_cases[] = {
        {"OnlyGoodMovesNeutralUp", 3, 50, true, true, 70},
        {"OnlyGoodRefusesAMoveWithoutApply", 3, 50, false, false, 50},
        {"NoNeutralMovesUp", 4, 50, true, true, 70},
        {"NoNeutralKeepsEvil", 4, 30, true, true, 30},
        {"NoNeutralKeepsGood", 4, 70, true, true, 70},
        {"GoodAndEvilOnlyIsEmpty", 5, 50, true, false, 50},
        {"GoodAndEvilOnlyIsEmptyForGood", 5, 90, true, false, 90},
        {"NoRestriction", 0, 10, false, true, 10},
    };
    for (const Case& l_case : l_cases) {
        // The values are passed by reference and may be changed, so each case works on its own
        // copies.
        int32_t l_nGoodEvil = l_case.m_nGoodEvil;
        int32_t l_nLawChaos = 50;
        EXPECT_EQ(l_rules.FitAlignmentToClass(l_case.m_nClass, l_nGoodEvil, l_case.m_bApply, l_nLawChaos),
                  l_case.m_bFits)
            << l_case.m_pName;
        EXPECT_EQ(l_nGoodEvil, l_case.m_nFitted) << l_case.m_pName;
        EXPECT_EQ(l_nLawChaos, 50) << l_case.m_pName;
    }
    // The axis alone: a forbidden band with no room above falls back below it.
    int32_t l_nValue = 60;
    // The allowed range ends at 69 and so does the forbidden band, so moving up to 70 is ruled out
    // and 60 drops to 31 - 1 = 30.
    EXPECT_TRUE(TCreatureListFiles::FitAlignmentAxis(TIntRange(0, 69), TIntRange(31, 69), l_nValue));
    EXPECT_EQ(l_nValue, 30);
    EXPECT_TRUE(TIntRange().IsEmpty());
    // The distance is signed and measured from the nearer end: 20 - 31 = -11 for a value below the
    // range.
    EXPECT_EQ(TIntRange(31, 69).Distance(20), -11);
}

TEST_F(ToolsetCreatureRules, ClassRequirementsGiveFlagsAndMessages)
{
    m_creature.GetClass(0).m_nClassId = 0;
    m_creature.GetClass(0).m_nLevel = 3;
    m_creature.m_lSkills.assign(2, 0);
    {
        TCreatureListFiles l_rules(&m_creature, nullptr);
        // The second argument is the number of levels already held in the class; 0 means a new
        // class, whose prerequisites are examined. Three of them fail, and their flags are joined
        // in one answer.
        EXPECT_EQ(l_rules.CheckClassRequirements(6, 0), 0x01 | 0x02 | 0x10);
        // Each message starts with a newline. The feat message comes last although its rows are
        // first in the table, because the FEATOR rows are collected and reported as one choice.
        EXPECT_EQ(l_rules.GetMessages(), CTavString("\nbab 3 of 5\nskill 4 Jump\none of Cleave or Dodge"));
    }
    {
        // Feat 11 alone is enough, since the FEATOR rows ask for one of their feats and not for
        // all.
        m_creature.m_lFeats.push_back(std::make_unique<uint16_t>(11));
        m_creature.SetSkillRank(0, 4);
        m_creature.GetClass(0).m_nLevel = 5;
        TCreatureListFiles l_rules(&m_creature, nullptr);
        EXPECT_EQ(l_rules.CheckClassRequirements(6, 0), 0) << "one FEATOR feat owned, BAB 5";
        // Ten levels are held and MaxLevel is 10, so only the level limit is reported.
        EXPECT_EQ(l_rules.CheckClassRequirements(6, 10), 0x04);
        EXPECT_EQ(l_rules.GetMessages(), CTavString("\nmax level 10"));
    }
    {
        // A class already taken that no longer fits the alignment: no prerequisite is examined.
        TCreatureListFiles l_rules(&m_creature, nullptr);
        // Without feat 11 the prerequisite table shared with class 6 would fail, so the lone 0x20
        // below shows that it was not read. The neutral value of 50 does not fit a class for good
        // creatures only.
        m_creature.m_lFeats.clear();
        EXPECT_EQ(l_rules.CheckClassRequirements(7, 1), 0x20);
        EXPECT_EQ(l_rules.GetMessages(), CTavString("\nalignment"));
        EXPECT_EQ(m_creature.GoodEvil, 50) << "the check does not change the creature";
    }
}

TEST_F(ToolsetCreatureRules, FeatRequirementsAndTheSuccessor)
{
    TCreatureListFiles l_rules(&m_creature, nullptr);
    // Set by CanTakeFeat to the position of the owned feat that the new one would replace, or to
    // -1.
    int32_t l_nReplaced = 0;
    // The count is set directly; the epic rule reads it and needs no class levels here.
    m_creature.m_nCharacterLevelCount = 20;
    EXPECT_FALSE(l_rules.CanTakeFeat(5, l_nReplaced)) << "an epic feat below level 21";
    m_creature.m_nCharacterLevelCount = 21;
    EXPECT_TRUE(l_rules.CanTakeFeat(5, l_nReplaced));
    EXPECT_FALSE(l_rules.CanTakeFeat(400, l_nReplaced)) << "an expansion's feat";
    EXPECT_FALSE(l_rules.CanTakeFeat(13, l_nReplaced)) << "its one-of feat 10 is not owned";

    // Feat 3 goes in first so that feat 10 stands at position 1. The 1 expected below is thus a
    // place in the list and neither a feat number nor a plain yes.
    m_creature.m_lFeats.push_back(std::make_unique<uint16_t>(3));
    m_creature.m_lFeats.push_back(std::make_unique<uint16_t>(10));
    EXPECT_FALSE(l_rules.CanTakeFeat(10, l_nReplaced)) << "taken once only";
    EXPECT_TRUE(l_rules.CanTakeFeat(13, l_nReplaced));
    EXPECT_TRUE(l_rules.CanTakeFeat(12, l_nReplaced));
    EXPECT_EQ(l_nReplaced, 1) << "feat 12 succeeds the owned feat 10";
    EXPECT_TRUE(l_rules.CanTakeFeat(7, l_nReplaced));
    // The value was 1 from the call before, so a feat that replaces nothing must write -1 itself.
    EXPECT_EQ(l_nReplaced, -1);
}

TEST_F(ToolsetCreatureRules, SpellLevelsAndBonusSpells)
{
    // Each row holds spell level, modifier and expected count. At spell level 1 a modifier of 5
    // still gives one bonus spell and 6 gives two. A modifier below the spell level gives none,
    // and neither does spell level 0.
    const int32_t l_bonus[][3] = {{1, 5, 1}, {1, 6, 2}, {2, 1, 0}, {0, 5, 0}, {1, 0, 0}, {3, 13, 3}};
    for (const auto& l_case : l_bonus) {
        EXPECT_EQ(TCreatureListFiles::GetBonusSpellCount(l_case[0], l_case[1]), l_case[2])
            << "level " << l_case[0] << " modifier " << l_case[1];
    }
    // Intelligence 12 gives +1 and Charisma 8 gives -1. Strength 18 would give +4, which makes the
    // 0 expected for class 10 a real check.
    m_creature.Int = 12;
    m_creature.Cha = 8;
    m_creature.Str = 18;
    m_creature.GetClass(0).m_nClassId = 8;
    m_creature.GetClass(0).m_nLevel = 1;
    TCreatureListFiles l_rules(&m_creature, nullptr);
    EXPECT_EQ(l_rules.GetSpellAbilityModifier(8), 1);
    EXPECT_EQ(l_rules.GetSpellAbilityModifier(9), -1);
    EXPECT_EQ(l_rules.GetSpellAbilityModifier(10), 0) << "any other ability counts as 10";
    // Class level 1 reads row 0 of the gain table: three spells of level 0, one of level 1 and no
    // entry for level 2.
    EXPECT_EQ(l_rules.GetMaxCastableSpellLevel(), 1) << "level 1 has one spell of level 1";
    // Level 2 lists no level-2 spell and a modifier of 1 gives no bonus one: the level below counts.
    m_creature.GetClass(0).m_nLevel = 2;
    EXPECT_EQ(l_rules.GetMaxCastableSpellLevel(), 1);
    // The same rules object is asked again after the score changes, so the modifier is worked out
    // at the call and not kept from construction.
    m_creature.Int = 14;
    EXPECT_EQ(l_rules.GetMaxCastableSpellLevel(), 2) << "a modifier of 2 gives a bonus level-2 spell";
    // A class id of -1 marks an empty slot. With no caster left the answer is -1, since 0 would
    // mean that level-0 spells can be cast.
    m_creature.GetClass(0).m_nClassId = -1;
    EXPECT_EQ(l_rules.GetMaxCastableSpellLevel(), -1);
}

TEST_F(ToolsetCreatureRules, TemplateHitDieEquipmentAndRaceModifiers)
{
    // Written after the arrays were built but before the first rules object of this test, which
    // reads it.
    ASSERT_TRUE(WriteWorkFile("crtemplates.2da", RulesTwoDA("NAME STRREF", "0 GHOST 600\n1 ../evil ****\n"
                                                                      "2 AVERYLONGNAME ****\n")));
    // The file name is "tmlt_" and the template's NAME, and the section is that NAME again.
    ASSERT_TRUE(WriteWorkFile("tmlt_ghost.ini", "[GHOST]\nNEWHD=12\n"));
    // A rules object without a creature can still answer questions that need only the tables.
    const TCreatureListFiles l_none(nullptr, nullptr);
    EXPECT_EQ(l_none.GetTemplateNewHitDie(0), 12);
    EXPECT_EQ(l_none.GetTemplateNewHitDie(1), 0) << "a name that is no resource name";
    // The 5 characters of the prefix and the 13 of the name make 18.
    EXPECT_EQ(l_none.GetTemplateNewHitDie(2), 0) << "TMLT_ + the name is longer than 16 characters";
    // The table ends at row 2, and a row past its end gives 0 just like a name that cannot be
    // used.
    EXPECT_EQ(l_none.GetTemplateNewHitDie(3), 0);
    EXPECT_EQ(l_none.m_slTemplateDisplayNames.Text(0), CTavString("Human"));
    // Row 1 counts as 0 and row 0 as 12; the larger wins although it comes second.
    EXPECT_EQ(GetLargestTemplateNewHitDie({1, 0}), 12);

    std::unique_ptr<TQDItemTemplate> l_pLoaded;
    // No creature, a slot number outside the list, an empty slot and a blueprint that is not found
    // all give null, so a caller cannot tell them apart by the result.
    EXPECT_EQ(l_none.GetEquippedItemData(4, l_pLoaded), nullptr) << "no creature";
    TCreatureListFiles l_rules(&m_creature, nullptr);
    EXPECT_EQ(l_rules.GetEquippedItemData(-1, l_pLoaded), nullptr);
    EXPECT_EQ(l_rules.GetEquippedItemData(22, l_pLoaded), nullptr);
    EXPECT_EQ(l_rules.GetEquippedItemData(4, l_pLoaded), nullptr) << "an empty slot";
    // The slot takes ownership of the entry when it is moved in, and l_pEntry is null after that.
    auto l_pEntry = std::make_unique<QDInventoryObjectRef>();
    l_pEntry->m_pResRef = std::make_unique<CResRef>("nosuchitem");
    (*m_creature.m_lEquipped)[4] = std::move(l_pEntry);
    EXPECT_EQ(l_rules.GetEquippedItemData(4, l_pLoaded), nullptr) << "a blueprint that does not exist";
    // Slots 14 to 16 map to 0 to 2 by taking away 14; slot 17 lies past them and gives -1.
    EXPECT_EQ(TCreatureListFiles::GetCreatureWeaponIndex(14), 0);
    EXPECT_EQ(TCreatureListFiles::GetCreatureWeaponIndex(16), 2);
    EXPECT_EQ(TCreatureListFiles::GetCreatureWeaponIndex(17), -1);

    // Nothing written by the fixture gives race 1 any modifiers. The loaded flag is set all the
    // same, and the first class id stays at -1.
    l_rules.LoadRaceModifiers(1);
    EXPECT_TRUE(l_rules.m_bRaceModifiersLoaded);
    EXPECT_EQ(l_rules.m_raceModifiers.m_nRace, 1);
    EXPECT_EQ(l_rules.m_raceModifiers.m_aClassId[0], -1);
}

}  // namespace
