/*
 * Exercises how a creature's stats and class entries hold spells: slots per day, prepared slots,
 * known spells, casts left and domain spells. Most tests get a creature from the fixture's Caster,
 * change its stats or class entry, then read the result back through the same objects. Prepared
 * spells follow a fixed path: SetMemorizedSpell places a copy, ReadySpellLevel makes that level's
 * copies castable, and UseSpell spends one. Spontaneous casters go from AddKnownSpell through
 * ReadySpellLevel to a count of casts left. The refused calls matter as much as the successful
 * ones, since they pin down the neutral answers for bad entries, levels and slots.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "spellbookfixture.h"

namespace qdv::test {
namespace {


struct SlotCase {
    // Doubles as the suffix of the generated test name, so it must be unique in the list and hold
    // only letters, digits or underscores.
    const char* m_pName;
    uint8_t m_nClass;
    uint8_t m_nLevel;
    uint8_t m_nAbility;
    uint8_t m_nScore;
    uint8_t m_nSchool;
    uint8_t m_nSpellLevel;
    uint8_t m_nSlots;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// SlotCase. Without it, a parameter would be printed as raw bytes.
void PrintTo(const SlotCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class SpellSlotsTest : public SpellBookTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(SpellSlotsTest, SlotsPerDayAddTheAbilityBonusFromLevelOne)
{
    const SlotCase& l_case = GetParam();
    StatsCreature* l_pCreature = Caster({{l_case.m_nClass, l_case.m_nLevel}}, l_case.m_nAbility, l_case.m_nScore);
    // The school is written after the creature is built and still changes the answer, so
    // GetSpellSlotsPerDay must read it at call time. With intelligence 11 there is no ability
    // bonus, so any extra level-1 slot in that case comes from the school.
    l_pCreature->m_pStats->m_aClasses[0].m_nSchool = l_case.m_nSchool;
    // The casting ability must reach 10 plus the spell level, or the result is 0 whatever the
    // table holds: wisdom 12 is short of the 13 that level 3 needs. Large modifiers add more than
    // one slot at low levels: wisdom 20 (+5) turns the cleric's 2 level-1 slots into 4.
    EXPECT_EQ(l_pCreature->m_pStats->GetSpellSlotsPerDay(0, l_case.m_nSpellLevel), l_case.m_nSlots);
}

// Cleric 5 has table slots 3, 2, 2, 2 at levels 0-3; wisdom 14 (+2) adds 1 to levels 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    Slots, SpellSlotsTest,
    ::testing::Values(SlotCase{"Wis14Level0NoBonus", SpellBookTest::kCleric, 5, CQDSCreatureStats::kAbilityWIS, 14, 0, 0, 3},
                      SlotCase{"Wis14Level1", SpellBookTest::kCleric, 5, CQDSCreatureStats::kAbilityWIS, 14, 0, 1, 3},
                      SlotCase{"Wis14Level2", SpellBookTest::kCleric, 5, CQDSCreatureStats::kAbilityWIS, 14, 0, 2, 3},
                      SlotCase{"Wis14Level3NoBonus", SpellBookTest::kCleric, 5, CQDSCreatureStats::kAbilityWIS, 14, 0, 3, 2},
                      SlotCase{"Wis12TooLowForLevel3", SpellBookTest::kCleric, 5, CQDSCreatureStats::kAbilityWIS, 12, 0, 3, 0},
                      SlotCase{"Wis20Level1TwoBonus", SpellBookTest::kCleric, 5, CQDSCreatureStats::kAbilityWIS, 20, 0, 1, 4},
                      SlotCase{"SchoolAddsFromLevel1", SpellBookTest::kWizard, 3, CQDSCreatureStats::kAbilityINT, 11, 4, 1, 3},
                      SlotCase{"SchoolNotAtLevel0", SpellBookTest::kWizard, 3, CQDSCreatureStats::kAbilityINT, 10, 4, 0, 3},
                      SlotCase{"NoTableEntryNoSlots", SpellBookTest::kCleric, 5, CQDSCreatureStats::kAbilityWIS, 18, 0, 4, 0},
                      SlotCase{"FighterCastsNothing", SpellBookTest::kFighter, 5, CQDSCreatureStats::kAbilityWIS, 18, 0, 0, 0}),
    [](const ::testing::TestParamInfo<SlotCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(SpellBookTest, SlotListsGrowAndShrinkFromTheEndAndAnswerNeutralOutside)
{
    CQDSCreatureClass l_entry;
    l_entry.m_nClass = kCleric;
    l_entry.SetNumberMemorizedSpellSlots(2, 3);
    l_entry.SetMemorizedSpellSlot(2, 0, kHold, 0, 0);
    l_entry.SetMemorizedSpellSlot(2, 2, kBless, 1, 2);
    EXPECT_EQ(l_entry.GetMemorizedSpellReadyState(2, 2), 0);  // placed slots wait for rest
    // Shrinking from 3 to 1 drops slots 1 and 2 and leaves slot 0 alone. Growing back must not
    // bring Bless back in slot 2.
    l_entry.SetNumberMemorizedSpellSlots(2, 1);
    l_entry.SetNumberMemorizedSpellSlots(2, 3);
    EXPECT_EQ(l_entry.GetMemorizedSpellInSlot(2, 0), static_cast<int32_t>(kHold));
    EXPECT_EQ(l_entry.GetMemorizedSpellSlot(2, 2), nullptr);  // freed, then grown back empty
    // Out of range and empty slots.
    EXPECT_EQ(l_entry.GetMemorizedSpellInSlot(2, 7), -1);
    // 255 means no spell here. It has to differ from 0, which is a real answer: a spell prepared
    // without metamagic.
    EXPECT_EQ(l_entry.GetMemorizedSpellInSlotMetaType(2, 7), 255);
    EXPECT_EQ(l_entry.GetMemorizedSpellInSlotMetaType(2, 1), 255);
    EXPECT_EQ(l_entry.GetMemorizedSpellReadyState(12, 0), 0);
    EXPECT_EQ(l_entry.GetMemorizedSpellInSlotDomain(2, 9), 0);
    EXPECT_EQ(l_entry.GetNumberMemorizedSpellSlots(10), 0);
    EXPECT_EQ(l_entry.GetKnownSpell(0, 0), -1);
    // Known spells keep their order when one is removed.
    for (uint32_t l_nSpell : {kAcid, kHold, kAcid, kFireball}) {
        l_entry.AddKnownSpell(1, l_nSpell);
    }
    // Removes the first match only: Acid, Hold, Acid, Fireball becomes Hold, Acid, Fireball.
    l_entry.RemoveKnownSpell(1, kAcid);
    ASSERT_EQ(l_entry.GetNumKnownSpells(1), 3);
    EXPECT_EQ(l_entry.GetKnownSpell(1, 0), static_cast<int32_t>(kHold));
    EXPECT_EQ(l_entry.GetKnownSpell(1, 1), static_cast<int32_t>(kAcid));
}

TEST_F(SpellBookTest, MetamagicRaisesTheSlotLevelAndNeedsItsFeatAndRoom)
{
    StatsCreature* l_pCreature = Caster({{kCleric, 15}});
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    r_stats.AddFeat(12);
    r_stats.AddFeat(25);
    // Hold (cleric 2) with metamagic 2 (cost 1) lands in a level-3 slot.
    ASSERT_EQ(r_stats.SetMemorizedSpell(0, 0, kHold, 0, 2, 1), 1);
    EXPECT_EQ(r_stats.GetMemorizedSpellId(0, 3, 0), static_cast<int32_t>(kHold));
    EXPECT_EQ(r_stats.GetMemorizedSpellMetaMagic(0, 3, 0), 2);
    // The level to ready is that of the slot, 3, not Hold's own level 2.
    r_stats.ReadySpellLevel(3);
    uint8_t l_nLevel = 0;
    uint8_t l_nSlot = 0;
    // The search reports where it found the copy through the two pointers. The metamagic must
    // match exactly, while FindReadySpell below accepts the same copy without being told its
    // metamagic.
    EXPECT_EQ(r_stats.FindReadySpellWithMetaMagic(0, kHold, &l_nLevel, &l_nSlot, 2), 1);
    EXPECT_EQ(l_nLevel, 3);
    EXPECT_EQ(r_stats.FindReadySpell(0, kHold, &l_nLevel, &l_nSlot), 1);
    EXPECT_EQ(r_stats.FindReadySpellWithMetaMagic(0, kHold, &l_nLevel, &l_nSlot, 0), 0);
    // A failed search overwrites the level with 255, so the 3 from the earlier hit does not
    // linger.
    EXPECT_EQ(l_nLevel, 255);

    // Storm is level 7: metamagic 4 (cost 3) would need level 10.
    EXPECT_EQ(r_stats.SetMemorizedSpell(0, 0, kStorm, 0, 4, 0), 0);
    // Metamagic 8 needs feat 29; a spell whose mask has no metamagic takes none.
    EXPECT_EQ(r_stats.SetMemorizedSpell(0, 1, kBless, 0, 8, 0), 0);
    EXPECT_EQ(r_stats.SetMemorizedSpell(0, 1, kPlain, 0, 2, 0), 0);
    // A slot beyond the level's count is refused rather than lost.
    EXPECT_EQ(r_stats.SetMemorizedSpell(0, 200, kBless, 0, 0, 0), 0);
    // Level 3, slot 0 of entry 0 holds metamagic 2, so a 0 shows that the spell-like index is not
    // answered from that class entry.
    EXPECT_EQ(r_stats.GetMemorizedSpellMetaMagic(CQDSCreatureStats::kSpellLikeEntry, 3, 0), 0);
}

TEST_F(SpellBookTest, PreparedCastsCountReadySlotsAndSpendTheMatchingOne)
{
    StatsCreature* l_pCreature = Caster({{kCleric, 5}});
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    r_stats.AddFeat(12);
    ASSERT_EQ(r_stats.SetMemorizedSpell(0, 0, kBless, 0, 0, 1), 1);
    ASSERT_EQ(r_stats.SetMemorizedSpell(0, 1, kBless, 0, 0, 1), 1);
    r_stats.ReadySpellLevel(1);
    EXPECT_EQ(r_stats.UseSpell(kBless, 0, 0, 0), 1);
    EXPECT_EQ(r_stats.GetSpellUsesLeft(kBless, 0, 0, 0), 1);
    EXPECT_EQ(r_stats.GetMemorizedSpellReady(0, 1, 0), 0);  // slot order: the first went
    // Metamagic 2 puts Bless at level 2, where nothing is prepared.
    EXPECT_EQ(r_stats.UseSpell(kBless, 0, 0, 2), 0);
    // The refused cast left the remaining plain copy at level 1 untouched.
    EXPECT_EQ(r_stats.GetSpellUsesLeft(kBless, 0, 0, 0), 1);
    EXPECT_EQ(r_stats.GetSpellUsesLeft(kBless, 3, 0, 0), 0);  // no such entry
    // A ready copy prepared with metamagic at the same level is not spent by a plain cast.
    ASSERT_EQ(r_stats.SetMemorizedSpell(0, 0, kHold, 0, 0, 1), 1);
    // Bless is level 1 and metamagic 2 costs 1, so this copy sits at level 2 beside Hold. The cast
    // below must skip Hold in slot 0 and spend slot 1, and a second cast then finds nothing.
    ASSERT_EQ(r_stats.SetMemorizedSpell(0, 1, kBless, 0, 2, 1), 1);
    r_stats.ReadySpellLevel(2);
    EXPECT_EQ(r_stats.UseSpell(kBless, 0, 0, 2), 1);
    EXPECT_EQ(r_stats.UseSpell(kBless, 0, 0, 2), 0);
    EXPECT_EQ(r_stats.GetMemorizedSpellReady(0, 2, 0), 1);
    // Unlimited spells: always available, nothing spent.
    l_pCreature->m_bUnlimitedSpells = 1;
    // Storm was never prepared, yet it counts as one use while the flag is set.
    EXPECT_EQ(r_stats.GetSpellUsesLeft(kStorm, 0, 0, 0), 1);
    EXPECT_EQ(r_stats.UseSpell(kBless, 0, 0, 0), 1);
    // The flag must be cleared before counting, because with it set the count would be 1 whether
    // or not the cast had spent a slot.
    l_pCreature->m_bUnlimitedSpells = 0;
    EXPECT_EQ(r_stats.GetSpellUsesLeft(kBless, 0, 0, 0), 1);
}

TEST_F(SpellBookTest, SpontaneousCastsComeFromKnownSpellsAndCastsLeft)
{
    // Charisma 12 (+1): level 2 without a bonus, level 3 out of reach.
    StatsCreature* l_pCreature = Caster({{kSorcerer, 5}}, CQDSCreatureStats::kAbilityCHA, 12);
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    r_stats.AddKnownSpell(0, kHold);
    r_stats.AddKnownSpell(0, kFireball);
    r_stats.AddKnownSpell(0, kFireball);
    EXPECT_EQ(r_stats.GetNumKnownSpells(0, 3), 2);  // no duplicate check
    EXPECT_EQ(r_stats.GetHighestKnownSpellLevel(), 3);
    for (uint8_t l_nLevel = 0; l_nLevel < 10; ++l_nLevel) {
        // Casts left are filled by readying a level, so this loop stands in for a full rest over
        // levels 0 to 9.
        r_stats.ReadySpellLevel(l_nLevel);
    }
    EXPECT_EQ(r_stats.MeetsSpellAbility(0, 2), 1);
    EXPECT_EQ(r_stats.MeetsSpellAbility(0, 3), 0);
    EXPECT_EQ(r_stats.GetSpellsRemaining(0, 2), 2);
    EXPECT_EQ(r_stats.GetSpellUsesLeft(kHold, 0, 0, 0), 2);
    // Fireball is known, but level 3 needs charisma 13 and the creature has 12.
    EXPECT_EQ(r_stats.GetSpellUsesLeft(kFireball, 0, 0, 0), 0);
    EXPECT_EQ(r_stats.GetSpellUsesLeft(kAcid, 0, 0, 0), 0);  // not known
    EXPECT_EQ(r_stats.UseSpell(kHold, 0, 0, 0), 1);
    EXPECT_EQ(r_stats.GetSpellsRemaining(0, 2), 1);
    // A bonus cast counts from the next rest; a lower ability lowers the casts left at once.
    r_stats.ModifyBonusSpellSlots(0, 2, 1);
    r_stats.ReadySpellLevel(2);
    EXPECT_EQ(r_stats.GetSpellsRemaining(0, 2), 3);
    // Charisma 11 is below the 12 that level 2 needs, so the class's own 2 casts vanish and only
    // the bonus cast remains. The casts left are cut from 3 to 1 without a rest.
    r_stats.SetCHABase(11);
    EXPECT_EQ(r_stats.m_aClasses[0].m_aSpellsPerDay[2], 1);
    EXPECT_EQ(r_stats.GetSpellsRemaining(0, 2), 1);
    r_stats.DecrementSpellsRemaining(0, 2);
    // The second call starts from 0. An unsigned count that wrapped would leave a huge number of
    // casts.
    r_stats.DecrementSpellsRemaining(0, 2);
    EXPECT_EQ(r_stats.GetSpellsRemaining(0, 2), 0);  // stays at 0
    // The race's adjustment counts: a dwarf (charisma -2) with 12 casts only level 0.
    r_stats.m_nRace = 0;
    r_stats.SetCHABase(12);
    EXPECT_EQ(r_stats.MeetsSpellAbility(0, 0), 1);
    EXPECT_EQ(r_stats.MeetsSpellAbility(0, 1), 0);
}

TEST_F(SpellBookTest, BonusSlotsNeverWrapBelowZero)
{
    StatsCreature* l_pCreature = Caster({{kCleric, 5}});
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    const uint8_t l_nSlots = r_stats.GetNumMemorizedSlots(0, 1);
    // The stored bonus is already 0 and stays there, but the slot list still loses one slot.
    r_stats.ModifyBonusSpellSlots(0, 1, -1);
    EXPECT_EQ(r_stats.m_aClasses[0].m_aBonusSpells[1], 0);
    EXPECT_EQ(r_stats.GetNumMemorizedSlots(0, 1), l_nSlots - 1);
    r_stats.ModifyBonusSpellSlots(0, 1, 2);
    EXPECT_EQ(r_stats.m_aClasses[0].m_aBonusSpells[1], 2);
    // The recount works from the stored bonus, so the earlier removal leaves no trace: the result
    // is the starting count plus 2, not plus 1.
    r_stats.RecomputeSpellSlots();
    EXPECT_EQ(r_stats.GetNumMemorizedSlots(0, 1), l_nSlots + 2);
    r_stats.ModifyBonusSpellSlots(3, 1, 5);  // no such entry
    // Spell levels run from 0 to 9, so level 10 is ignored just like an unknown entry.
    r_stats.ModifyBonusSpellSlots(0, 10, 5);
    EXPECT_EQ(r_stats.GetNumMemorizedSlots(0, 1), l_nSlots + 2);
}

// Reports that nothing may be learned, so any spell that a player character still gains must have
// bypassed the limit.
class LimitedStats : public CQDSCreatureStats {
public:
    using CQDSCreatureStats::CQDSCreatureStats;
    uint8_t GetSpellsToLearn(uint8_t /*a_nEntry*/, uint8_t /*a_nLevel*/) const override { return 0; }
};

TEST_F(SpellBookTest, PlayerCharactersLearnWithinTheirLimitExceptWizards)
{
    StatsCreature* l_pCreature = NewCreature();
    delete l_pCreature->m_pStats;
    // The creature holds its stats by raw pointer, so the old object is deleted before being
    // replaced. Classes are set afterwards because the new object starts without those of the old
    // one.
    l_pCreature->m_pStats = new LimitedStats(l_pCreature);
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    r_stats.m_bIsPC = 1;
    SetClasses(r_stats, {{kSorcerer, 5}, {kWizard, 5}});
    r_stats.AddKnownSpell(0, kHold);
    r_stats.AddKnownSpell(1, kHold);
    r_stats.AddKnownSpell(1, 99);  // not in the spell table
    r_stats.AddKnownSpell(2, kHold);  // no such entry
    // Both classes tried to learn Hold under a limit of 0: the sorcerer was refused and the wizard
    // was not.
    EXPECT_EQ(r_stats.GetNumKnownSpells(0, 2), 0);
    EXPECT_EQ(r_stats.GetNumKnownSpells(1, 2), 1);
    // Once the creature is no longer a player character, the same call for the sorcerer succeeds
    // although the limit is still 0.
    r_stats.m_bIsPC = 0;
    r_stats.AddKnownSpell(0, kHold);
    r_stats.AddKnownSpell(0, kBless);  // sorcerers cannot cast it
    EXPECT_EQ(r_stats.GetNumKnownSpells(0, 2), 1);
    EXPECT_EQ(r_stats.GetNumKnownSpells(0, 1), 0);
}

TEST_F(SpellBookTest, ClericFindsDomainSpellsAtTheirDomainLevel)
{
    StatsCreature* l_pCreature = Caster({{kCleric, 9}});
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    r_stats.m_aClasses[0].m_nDomain1 = 0;
    // Bless is level 1 for clerics and level 2 in the Air domain.
    EXPECT_EQ(r_stats.SetMemorizedSpell(0, 0, kBless, 3, 0, 0), 0);  // not granted at 3
    // The fourth argument is the level at which a domain grants the spell, and it decides the
    // slot: Bless goes to level 2, not the cleric's level 1.
    ASSERT_EQ(r_stats.SetMemorizedSpell(0, 0, kBless, 2, 0, 0), 1);
    EXPECT_EQ(r_stats.GetMemorizedSpellIsDomain(0, 2, 0), 1);
    r_stats.ReadySpellLevel(2);
    uint8_t l_nLevel = 0;
    uint8_t l_nSlot = 0;
    EXPECT_EQ(r_stats.FindReadySpell(0, kBless, &l_nLevel, &l_nSlot), 1);
    EXPECT_EQ(l_nLevel, 2);
    EXPECT_EQ(r_stats.GetSpellUsesLeft(kBless, 0, 2, 0), 1);
    EXPECT_EQ(r_stats.GetReadySpellCount(0, 2), 0);  // domain slots not counted
    // A druid has no domains.
    r_stats.m_aClasses[0].m_nClass = kDruid;
    // The domain field is left as it was, so the refusal comes from the class alone.
    EXPECT_EQ(r_stats.m_aClasses[0].IsDomainSpell(2, kBless), 0);
    EXPECT_EQ(r_stats.GetDomain1(3), 0);
}

TEST_F(SpellBookTest, SubSpellsCountUnderTheirParentsLevelAndUnlearningClearsSlots)
{
    StatsCreature* l_pCreature = Caster({{kWizard, 9}});
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    r_stats.AddFeat(12);
    CQDSCreatureClass& r_entry = r_stats.m_aClasses[0];
    // WardFire has no wizard level: its parent's (3) decides.
    r_entry.SetMemorizedSpellSlot(3, 0, kWardFire, 0, 0);
    // A placed slot starts out not ready, so it must be marked before the count can see it.
    r_entry.SetMemorizedSpellReadyState(3, 0, 1);
    EXPECT_EQ(r_entry.GetReadyMemorizedSpellCount(kWardFire, nullptr, nullptr, kAny), 1);
    ASSERT_EQ(r_stats.SetMemorizedSpell(0, 0, kHold, 0, 0, 0), 1);
    ASSERT_EQ(r_stats.SetMemorizedSpell(0, 1, kHold, 0, 2, 0), 1);
    ASSERT_EQ(r_stats.SetMemorizedSpell(0, 1, kAcid, 0, 0, 0), 1);
    // Hold is at level 2 slot 0 and, raised by metamagic 2, at level 3 slot 1. Clearing must
    // therefore search beyond the spell's own level, while leaving other spells such as Acid in
    // place.
    r_entry.ClearMemorizedSpell(kHold);
    EXPECT_EQ(r_entry.GetMemorizedSpellSlot(2, 0), nullptr);
    EXPECT_EQ(r_entry.GetMemorizedSpellSlot(3, 1), nullptr);
    EXPECT_EQ(r_entry.GetMemorizedSpellInSlot(0, 1), static_cast<int32_t>(kAcid));
}
}  // namespace
}  // namespace qdv::test
