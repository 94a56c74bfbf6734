/*
 * Checks the spell records that the rules set builds from its installed spell table. The test
 * class installs the tables and then makes the rules before each test, so the tests only read
 * finished records through m_pRules and its spell array. Expected numbers pair with the cell texts
 * quoted beside them, so a changed row of the test data needs a changed expectation here. The last
 * test uses no rules at all and pins the defaults that a cell without a value may leave standing.
 */
#include "gamerules/qdspell.h"

#include <gtest/gtest.h>

#include "gamerules/qdrules.h"
#include "testsupport/rulestest.h"

namespace qdspell_test {

using qdv::test::RulesTest;

class SpellTest : public RulesTest {
protected:
    void SetUp() override
    {
        // The tables have to be installed before MakeRules, because the rules are built from them.
        RulesTest::SetUp();
        InstallRules();
        MakeRules();
    }
    // Looks a spell up by id and reports a missing one without ending the test. A method that
    // returns a value cannot use the ASSERT macros, so a failed lookup falls back to a static
    // default record, which also keeps the returned reference valid.
    const CQDSpell& Spell(int32_t a_nId)
    {
        const CQDSpell* l_pSpell = m_pRules->m_pSpellArray->GetSpell(a_nId);
        EXPECT_NE(l_pSpell, nullptr) << a_nId;
        static const CQDSpell s_empty;
        return l_pSpell != nullptr ? *l_pSpell : s_empty;
    }
};

TEST_F(SpellTest, LookupsAnswerIdsZeroToCountMinusOne)
{
    const CQDSpellArray& r_spells = *m_pRules->m_pSpellArray;
    // The id checks below depend on this count: with 346 spells the last valid id is 345, and 346
    // is the first one past the end.
    ASSERT_EQ(r_spells.m_nNumSpells, 346);
    EXPECT_EQ(r_spells.GetSpell(-1), nullptr);
    EXPECT_NE(r_spells.GetSpell(345), nullptr);
    EXPECT_EQ(r_spells.GetSpell(346), nullptr);
    EXPECT_EQ(Spell(11).m_sLabel, "EdgeHowl");
    EXPECT_EQ(Spell(6).GetNameText(), "Fireball");
    EXPECT_EQ(Spell(6).m_nDescription, 60136);
    EXPECT_EQ(Spell(0).m_cIcon, CResRef("qdsp_acidsplash"));
}

TEST_F(SpellTest, InnateLevelsGiveTheInnateCasterLevel)
{
    // The expected values fit twice the innate level minus one: 2 * 0 - 1 = -1 and 2 * 3 - 1 = 5.
    // Spell 11 has no innate level, so 255 is stored as its level and the caster level is -1 as
    // well, not a number worked out from 255.
    EXPECT_EQ(Spell(0).m_nInnateCasterLevel, -1);  // "Innate" 0
    EXPECT_EQ(Spell(6).m_nInnateCasterLevel, 5);   // 3
    EXPECT_EQ(Spell(11).m_nInnateCasterLevel, -1);  // "****"
    EXPECT_EQ(Spell(11).m_lstSpellLevel[CQDSpell::LEVEL_INNATE], 255);
}

TEST_F(SpellTest, TheSchoolIsTheFirstUpperCaseLetter)
{
    // Pairs of spell id and expected school number. 0 is the answer for an empty cell, for a
    // letter that names no school and for a lower-case letter, so case matters here, unlike in the
    // word cells of the next test.
    const std::pair<int32_t, uint8_t> l_aCases[] = {
        {0, 2}, {1, 4}, {2, 5}, {3, 1}, {7, 7},
        {8, 0},   // "G"
        {9, 0},   // "****"
        {10, 4},  // "Evocation": only the first letter counts
        {11, 0},  // "evocation"
    };
    for (const auto& [l_nSpell, l_nSchool] : l_aCases) {
        EXPECT_EQ(Spell(l_nSpell).m_nSchool, l_nSchool) << l_nSpell;
    }
}

TEST_F(SpellTest, WordCellsAreComparedLowerCased)
{
    struct Case {
        int32_t m_nSpell;
        uint16_t m_nCastAnim;
        uint16_t m_nConjAnim;
        int32_t m_nProjType;
        uint8_t m_nSpawn;
        uint8_t m_nOrientation;
    };
    // A numbered monster spawn point is 3 plus the number, held to 0 to 9: "Monster3" gives 6,
    // "monster12" gives 3 + 9 = 12, "monster-4" gives 3 + 0, the same as plain "monster".
    const Case l_aCases[] = {
        {0, 6, 1, 1, 1, 2},     // "touch", "hand", "homing", "hand", "path"
        {2, 6, 1, 1, 1, 0},     // "Point"
        {3, 2, 0, 1, 0, 0},     // "self", ConjAnim "****"; no projectile
        {6, 4, 1, 3, 1, 2},     // "area", "highballistic"
        {7, 8, 1, 1, 0, 0},     // "creature"
        {8, 7, 1, 7, 12, 0},    // "attack", "linked", "monster12" (cut to 9)
        {9, 0, 1, 9, 3, 0},     // "unknown", "Burst", "monster"
        {10, 6, 1, 50, 3, 0},   // "Touch", "test", "monster-4" (raised to 0)
        {11, 6, 1, 6, 6, 0},    // "point", "spiral", "Monster3", orientation "other"
    };
    for (const Case& l_case : l_aCases) {
        const CQDSpell& r_spell = Spell(l_case.m_nSpell);
        EXPECT_EQ(r_spell.m_nCastAnimation, l_case.m_nCastAnim) << l_case.m_nSpell;
        EXPECT_EQ(r_spell.m_nConjAnimation, l_case.m_nConjAnim) << l_case.m_nSpell;
        EXPECT_EQ(r_spell.m_nProjectileType, l_case.m_nProjType) << l_case.m_nSpell;
        EXPECT_EQ(r_spell.m_nProjectileSpawnPoint, l_case.m_nSpawn) << l_case.m_nSpell;
        EXPECT_EQ(r_spell.m_nProjectileOrientation, l_case.m_nOrientation) << l_case.m_nSpell;
    }
    EXPECT_EQ(Spell(1).m_nConjAnimation, 2);  // "head"
    EXPECT_EQ(Spell(1).m_nCastAnimation, 3);  // "up"
}

TEST_F(SpellTest, ASpellWithoutProjectileKeepsTheStandardProjectile)
{
    // "Proj" 0 with projectile cells of its own.
    const CQDSpell& r_bless = Spell(1);
    // The values expected for this spell are the ones a new record holds, so the row's own
    // projectile cells must not reach the record when "Proj" is 0.
    EXPECT_EQ(r_bless.m_nProjectile, 0);
    EXPECT_EQ(r_bless.m_cProjectileModel, CResRef("sp_sumfire"));
    EXPECT_EQ(r_bless.m_cProjectileSound, CResRef("amb_e14"));
    EXPECT_EQ(r_bless.m_nProjectileType, 1);
    EXPECT_EQ(r_bless.m_nProjectileSpawnPoint, 0);
    EXPECT_EQ(r_bless.m_nProjectileOrientation, 0);
    const CQDSpell& r_acid = Spell(0);
    EXPECT_EQ(r_acid.m_cProjectileModel, CResRef("qdpr_acid"));
    EXPECT_EQ(r_acid.m_cProjectileSound, CResRef("qdps_acid"));
    EXPECT_EQ(r_acid.m_bHasProjectile, 1);
}

TEST_F(SpellTest, MasterAndCounterSpellsDefaultToItselfAndMinusOne)
{
    // A new record holds -1 as its master; loading replaces that with the spell's own id when the
    // row names none. Spell 4 names spell 3, which in turn lists 4 as a sub-radial spell.
    EXPECT_EQ(Spell(2).m_nMasterSpell, 2);
    EXPECT_EQ(Spell(4).m_nMasterSpell, 3);
    EXPECT_EQ(Spell(0).m_nCounterSpell1, -1);
    EXPECT_EQ(Spell(0).m_nCounterSpell2, -1);
    EXPECT_EQ(Spell(2).m_nCounterSpell1, 3);
    EXPECT_EQ(Spell(2).m_nCounterSpell2, 6);
    EXPECT_EQ(Spell(6).m_nCounterSpell1, 7);
    EXPECT_EQ(Spell(6).m_nCounterSpell2, -1);
}

TEST_F(SpellTest, SpellLevelsByClassId)
{
    // Spell 3: "Cleric" 3, "Druid" 3, "Ranger" 2, "Wiz_Sorc" 3, "Innate" 3, no bard or paladin level.
    const CQDSpell& r_spell = Spell(3);
    // The index is the class id, for example 1 for the bard, 6 for the paladin and 7 for the
    // ranger, the single 2 in the list. 255 means that the class has no level for the spell, while
    // 0 is a real level, as the bard check on spell 0 shows.
    const uint8_t l_aLevels[] = {255, 255, 3, 3, 255, 255, 255, 2, 255, 3, 3, 3, 3, 3};
    for (uint8_t l_nClass = 0; l_nClass < sizeof(l_aLevels); ++l_nClass) {
        EXPECT_EQ(r_spell.GetSpellLevel(l_nClass), l_aLevels[l_nClass]) << int(l_nClass);
    }
    EXPECT_EQ(r_spell.GetSpellLevel(255), 3);
    EXPECT_EQ(Spell(1).GetSpellLevel(6), 1);  // "Paladin"
    EXPECT_EQ(Spell(0).GetSpellLevel(1), 0);  // "Bard" 0
    EXPECT_EQ(Spell(0).GetSpellLevel(4), 255);
}

TEST_F(SpellTest, SubRadialSpellsCloseTheGapsBetweenTheirColumns)
{
    // Filled columns are packed in order, so columns 2 and 4 become indexes 0 and 1, and an index
    // at or past the count answers -1.
    const CQDSpell& r_spell = Spell(3);  // columns 2 and 4
    ASSERT_EQ(r_spell.m_nSubRadialSpellCount, 2);
    EXPECT_EQ(r_spell.GetSubSpell(0), 4);
    EXPECT_EQ(r_spell.GetSubSpell(1), 5);
    EXPECT_EQ(r_spell.GetSubSpell(2), -1);
    EXPECT_EQ(Spell(0).m_nSubRadialSpellCount, 0);
    EXPECT_EQ(Spell(0).GetSubSpell(0), -1);
}

TEST_F(SpellTest, OtherCellsOfARow)
{
    EXPECT_EQ(Spell(1).HasVerbalComponent(), 1);
    EXPECT_EQ(Spell(1).HasSomaticComponent(), 0);
    EXPECT_EQ(Spell(3).HasVerbalComponent(), 0);
    EXPECT_EQ(Spell(3).HasSomaticComponent(), 1);
    EXPECT_EQ(Spell(0).GetComponentsText(), "vs");
    EXPECT_EQ(Spell(2).m_sRange, "M");  // the first character of "Medium"
    EXPECT_EQ(Spell(7).m_sImpactScript, "");  // "****" replaces the default script
    EXPECT_EQ(Spell(0).m_sImpactScript, "qdsp_acidsplash");
    // The cell holds 5, but the record keeps just 1 for a hostile spell.
    EXPECT_EQ(Spell(7).m_bHostile, 1);  // 5
    EXPECT_EQ(Spell(1).m_bHostile, 0);
    EXPECT_EQ(Spell(0).m_nAllowedMetamagic, 0x3f);
    EXPECT_EQ(Spell(1).m_nAllowedMetamagic, 0x0c);
    EXPECT_EQ(Spell(3).m_nTargetType, 1);
    EXPECT_EQ(Spell(0).m_nConjureTime, 1500);
    EXPECT_EQ(Spell(0).m_nCastTime, 1000);
    EXPECT_EQ(Spell(0).m_cConjSoundMale, CResRef("qd_chant_m"));
    EXPECT_EQ(Spell(0).m_cConjHandVisual, CResRef("qd_conj_hand"));
    EXPECT_TRUE(Spell(0).m_cConjHeadVisual.IsEmpty());
    EXPECT_EQ(Spell(6).m_nAltMessage, 515);
    EXPECT_EQ(Spell(7).m_nFeatId, 12);
    EXPECT_EQ(Spell(7).m_nCategory, 11);
    EXPECT_EQ(Spell(7).m_bUseConcentration, 0);
    EXPECT_EQ(Spell(8).m_nUserType, 2);
}

// Runs without the rules test class, as a bare record and an empty array need no installed tables.
// Changing a default here also changes what loaded spells show where their cells give no value.
TEST(SpellRecord, ANewRecordHoldsTheDefaults)
{
    CQDSpell l_spell;
    EXPECT_EQ(l_spell.m_sImpactScript, "default");
    EXPECT_EQ(l_spell.m_nConjureTime, 3000);
    EXPECT_EQ(l_spell.m_cConjSoundMale, CResRef("amb_e08b"));
    EXPECT_EQ(l_spell.m_cConjSoundFemale, CResRef("amb_e09a"));
    EXPECT_EQ(l_spell.m_cProjectileModel, CResRef("sp_sumfire"));
    EXPECT_EQ(l_spell.m_nProjectileType, 1);
    EXPECT_EQ(l_spell.m_bUseConcentration, 1);
    EXPECT_EQ(l_spell.m_bHasProjectile, 1);
    EXPECT_EQ(l_spell.m_nMasterSpell, -1);
    EXPECT_EQ(l_spell.m_nCounterSpell1, -1);
    EXPECT_EQ(l_spell.GetSpellLevel(1), 255);
    EXPECT_EQ(l_spell.GetSubSpell(0), -1);
    CQDSpellArray l_array;
    EXPECT_EQ(l_array.GetSpell(0), nullptr);
}

}  // namespace qdspell_test
