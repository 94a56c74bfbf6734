/*
 * Checks which spell a creature's record offers when asked for a talent of some category, and how
 * spell-like abilities and prepared spells are spent. The Wizard helper replaces the creature's
 * record with one whose PvP setting a test can dictate, then fills and readies its spell slots.
 * Queries write their answer into a Talent passed by reference and return 1 when they found one.
 * Spent spells and abilities stay spent in the record, so the order of calls within a test
 * matters.
 */
#include <gtest/gtest.h>

#include "spellbookfixture.h"

namespace qdv::test {
namespace {

// The record with the area's PvP setting under the test's control (-1: not in an area).
class ArenaStats : public CQDSCreatureStats {
public:
    using CQDSCreatureStats::CQDSCreatureStats;
    int32_t GetAreaPvPSetting() const override { return m_nPvP; }
    int32_t m_nPvP = -1;
};

class TalentQueryTest : public SpellBookTest {
protected:
    // A wizard 9 (intelligence 18) with the spells prepared and ready.
    StatsCreature* Wizard(std::initializer_list<uint32_t> a_spells)
    {
        StatsCreature* l_pCreature = Caster({{kWizard, 9}});
        // The replacement starts from a new record's defaults, so race, classes and abilities must
        // all be set again before any slot can be filled.
        delete l_pCreature->m_pStats;
        auto* l_pStats = new ArenaStats(l_pCreature);
        l_pCreature->m_pStats = l_pStats;
        l_pStats->m_nRace = 7;
        SetClasses(*l_pStats, {{kWizard, 9}});
        // Writing a score directly does not bring its modifier along, hence the refresh after each
        // one.
        for (uint8_t a = 0; a < CQDSCreatureStats::kAbilities; ++a) {
            l_pStats->m_aAbilityScores[a] = 18;
            l_pStats->RefreshAbilityModifier(a);
        }
        // Has to follow the class and ability setup, so that the slots are computed from those and
        // not from the new record's defaults.
        l_pStats->RecomputeSpellSlots();
        uint8_t l_nSlot = 0;
        for (uint32_t l_nSpell : a_spells) {
            // The slot index runs on across the whole list, whatever the levels of the spells:
            // Hold gets 0 and Fireball 1.
            EXPECT_EQ(l_pStats->SetMemorizedSpell(0, l_nSlot++, l_nSpell, 0, 0, 1), 1) << l_nSpell;
        }
        // Readying all levels from 0 to 9 spares the caller from saying which levels its spells
        // have.
        for (uint8_t l_nLevel = 0; l_nLevel < 10; ++l_nLevel) {
            l_pStats->ReadySpellLevel(l_nLevel);
        }
        return l_pCreature;
    }
    // Valid only for creatures made by Wizard; the cast is unchecked, and another creature's
    // record is not an ArenaStats.
    static ArenaStats& Arena(StatsCreature* a_pCreature) { return *static_cast<ArenaStats*>(a_pCreature->m_pStats); }
};

TEST_F(TalentQueryTest, MaximumChallengeRatingKeepsTwiceTheInnateLevelLessOneAndRanksByInnate)
{
    StatsCreature* l_pCreature = Wizard({kHold, kFireball});
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    const CQDSpell* l_pFireball = g_pRules->m_pSpellArray->GetSpell(kFireball);
    uint8_t l_nMeta = 0;
    // Fireball's innate level 3: 2 * 3 - 1 = 5.
    EXPECT_EQ(r_stats.CanUseTalentSpell(kFireball, l_pFireball, 11, 5, 3, 0, 0, 1, l_nMeta, -1), 1);
    EXPECT_EQ(r_stats.CanUseTalentSpell(kFireball, l_pFireball, 11, 4, 3, 0, 0, 1, l_nMeta, -1), 0);
    // A maximum of 4 shuts out Fireball at 5 and leaves Hold; at 5 both qualify and the ranking
    // decides.
    CQDSCreatureStats::Talent l_talent;
    ASSERT_EQ(r_stats.GetTalentSpell(11, 4, l_talent), 1);
    EXPECT_EQ(l_talent.m_nId, static_cast<int32_t>(kHold));
    ASSERT_EQ(r_stats.GetTalentSpell(11, 5, l_talent), 1);
    EXPECT_EQ(l_talent.m_nId, static_cast<int32_t>(kFireball));  // the higher innate level wins
    EXPECT_EQ(l_talent.m_nKind, 0);
    EXPECT_EQ(l_talent.m_nClassEntry, 0);
    // A maximum of 0 is a real limit, which neither spell meets. The limit is lifted by -1, as the
    // other tests pass it.
    EXPECT_EQ(r_stats.GetTalentSpell(11, 0, l_talent), 0);
}

TEST_F(TalentQueryTest, OutsideFullPvPCategoriesOneAndElevenSwap)
{
    StatsCreature* l_pCreature = Wizard({kAcid, kFireball});
    ArenaStats& r_stats = Arena(l_pCreature);
    CQDSCreatureStats::Talent l_talent;
    // With setting 0 Fireball answers category 1 and Acid category 11; setting 2 puts Acid back
    // under category 1.
    r_stats.m_nPvP = 0;
    ASSERT_EQ(r_stats.GetTalentSpell(1, -1, l_talent), 1);
    EXPECT_EQ(l_talent.m_nId, static_cast<int32_t>(kFireball));
    ASSERT_EQ(r_stats.GetTalentSpell(11, -1, l_talent), 1);
    EXPECT_EQ(l_talent.m_nId, static_cast<int32_t>(kAcid));
    r_stats.m_nPvP = 2;
    ASSERT_EQ(r_stats.GetTalentSpell(1, -1, l_talent), 1);
    EXPECT_EQ(l_talent.m_nId, static_cast<int32_t>(kAcid));
    // Not in an area, no category rule applies: a lone category-1 spell answers category 11.
    StatsCreature* l_pLone = Wizard({kAcid});
    Arena(l_pLone).m_nPvP = -1;
    ASSERT_EQ(l_pLone->m_pStats->GetTalentSpell(11, -1, l_talent), 1);
    EXPECT_EQ(l_talent.m_nId, static_cast<int32_t>(kAcid));
}

TEST_F(TalentQueryTest, RandomTalentAsksSpellLikeAbilitiesBeforePreparedSpells)
{
    StatsCreature* l_pCreature = Wizard({kFireball});
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    // The arguments are the spell, its ready state and the caster level, which comes back in the
    // talent below.
    ASSERT_EQ(r_stats.AddSpecialAbility(kStorm, 1, 9), 1);
    CQDSCreatureStats::Talent l_talent;
    ASSERT_EQ(r_stats.GetRandomTalent(11, -1, l_talent), 1);
    EXPECT_EQ(l_talent.m_nId, static_cast<int32_t>(kStorm));
    EXPECT_EQ(l_talent.m_nClassEntry, CQDSCreatureStats::kSpellLikeEntry);
    EXPECT_EQ(l_talent.m_nCasterLevel, 9);
    // Spent, the ability gives way to the prepared spell; spent too, nothing is left.
    ASSERT_EQ(r_stats.SpellLikeAbilityReady(kStorm, 0, 9), 1);
    ASSERT_EQ(r_stats.GetRandomTalent(11, -1, l_talent), 1);
    EXPECT_EQ(l_talent.m_nId, static_cast<int32_t>(kFireball));
    EXPECT_EQ(l_talent.m_nClassEntry, 0);
    ASSERT_EQ(r_stats.UseSpell(kFireball, 0, 0, 0), 1);
    EXPECT_EQ(r_stats.GetRandomTalent(11, -1, l_talent), 0);
    // The talent still held Fireball from the query before, so a failed search must reset it.
    EXPECT_EQ(l_talent.m_nKind, -1);
}

TEST_F(TalentQueryTest, SpellLikeAbilitiesChangeOnlyWhenTheStateDiffers)
{
    StatsCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    ASSERT_EQ(r_stats.AddSpecialAbility(kStorm, 1, 9), 1);
    // The same spell at another caster level is a second entry, at index 1, and is spent
    // independently of the first.
    ASSERT_EQ(r_stats.AddSpecialAbility(kStorm, 1, 5), 1);
    EXPECT_EQ(r_stats.SpellLikeAbilityReady(kStorm, 1, 9), 0);  // already ready
    EXPECT_EQ(r_stats.SpellLikeAbilityReady(kStorm, 0, 7), 0);  // no such caster level
    EXPECT_EQ(r_stats.SpellLikeAbilityReady(kStorm, 0, 5), 1);
    EXPECT_EQ(r_stats.m_lstSpecialAbilities[1].m_nFlags, 0u);
    // Only the level 5 entry is spent, so the one at level 9 still makes the spell ready.
    EXPECT_EQ(r_stats.HasSpellLikeAbilityReady(kStorm), 1);
    EXPECT_EQ(r_stats.GetSpellLikeAbilityCasterLevel(kStorm), 9);
    EXPECT_EQ(r_stats.GetSpellLikeAbilityCasterLevel(kAcid), 255);
    EXPECT_EQ(r_stats.SpellLikeAbilityReady(kStorm, 0, 9), 1);
    EXPECT_EQ(r_stats.HasSpellLikeAbilityReady(kStorm), 0);
    r_stats.ReadyAllSpellLikeAbilities();
    EXPECT_EQ(r_stats.HasSpellLikeAbilityReady(kStorm), 1);
    // The list holds what its count byte can: 255 abilities.
    while (r_stats.m_lstSpecialAbilities.num < CQDSCreatureStats::kMaxSpecialAbilities) {
        // The assertion also ends the loop: if an add were refused early, the count would stop
        // growing and the loop would not finish. Identical entries are accepted, so one spell can
        // fill the list.
        ASSERT_EQ(r_stats.AddSpecialAbility(kAcid, 1, 1), 1);
    }
    EXPECT_EQ(r_stats.AddSpecialAbility(kAcid, 1, 1), 0);
}

// Only the parent spell is memorized, yet the talent names one of its sub-spells. Either is
// accepted, so the test does not fix which one is picked.
TEST_F(TalentQueryTest, SpellsWithSubSpellsOfferTheSubSpells)
{
    StatsCreature* l_pCreature = Wizard({kWard});
    CQDSCreatureStats::Talent l_talent;
    ASSERT_EQ(l_pCreature->m_pStats->GetTalentSpell(1, -1, l_talent), 1);
    EXPECT_TRUE(l_talent.m_nId == static_cast<int32_t>(kWardFire) || l_talent.m_nId == static_cast<int32_t>(kWardCold))
        << l_talent.m_nId;
}

}  // namespace
}  // namespace qdv::test
