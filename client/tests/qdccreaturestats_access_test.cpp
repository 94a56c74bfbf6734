// The statistics accessors over the rules data set: out-of-range answers, feats and their uses,
// skills, known and memorized spells, spell uses, allowances, portrait and names.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/qdccreaturestats.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdcombatinformation.h"
#include "testsupport/rulestest.h"

namespace qdccreaturestats_access_test {

// These ids and the levels noted beside them belong to the data set that InstallRules puts in
// place. They do not carry over to the tables of creaturestats_fixture, where Fireball is row 10
// instead of 6.
constexpr uint8_t kCleric = 2;
constexpr uint8_t kSorcerer = 9;
constexpr uint8_t kWizard = 10;
constexpr int32_t kBless = 1;             // cleric 1
constexpr int32_t kMagicMissile = 2;      // wizard and sorcerer 1
constexpr int32_t kProtection = 3;        // wizard 3, cleric 3
constexpr int32_t kProtectionFire = 4;    // master spell 3
constexpr int32_t kFireball = 6;          // wizard 3; the air domain's level-1 spell
constexpr uint8_t kAirDomain = 0;
constexpr uint8_t kWarDomain = 2;

// Gives each test freshly made rules over the installed data set. The data goes in before
// MakeRules, and the statistics are created in the test bodies, after both steps.
class StatsAccessTest : public qdv::test::RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        InstallRules();
        MakeRules();
    }

    // A wizard in slot 0 and a cleric in slot 1, both in use.
    static CQDCCreatureStats WizardCleric()
    {
        CQDCCreatureStats l_stats;
        // The class count is set apart from the slots, because readers such as GetTotalLevel and
        // GetSpellUsesAvailable stop at it whatever the later slots hold.
        l_stats.m_nNumClasses = 2;
        l_stats.SetClassId(0, kWizard);
        l_stats.SetClassLevelValue(0, 5);
        l_stats.SetClassId(1, kCleric);
        l_stats.SetClassLevelValue(1, 3);
        return l_stats;
    }
};

// One out-of-range read and its expected answer. The reader returns int64_t so that 255, 0xffff
// and -1, which come from getters of different widths, can share one table and compare without
// wrapping.
struct AbsentCase {
    const char* name;
    std::function<int64_t(CQDCCreatureStats&)> read;
    int64_t absent;
};

// Runs a table of reads against one prepared object. Slot 3 lies beyond the slots themselves,
// while slot 2 can be written but lies beyond the class count of 2, so the two limits are tested
// apart.
TEST_F(StatsAccessTest, OutOfRangeSlotsLevelsAndIndexesGiveTheAbsentValue)
{
    const AbsentCase l_aCases[] = {
        {"class of slot 3", [](CQDCCreatureStats& s) { return s.GetClass(3); }, 255},
        {"level of slot 3", [](CQDCCreatureStats& s) { return s.GetClassLevel(3); }, 0},
        {"school of slot 3", [](CQDCCreatureStats& s) { return s.GetSchool(3); }, 0},
        {"domain of slot 3", [](CQDCCreatureStats& s) { return s.GetDomain1(3); }, 0},
        {"feat beyond the count", [](CQDCCreatureStats& s) { return s.GetFeat(2); }, 0xffff},
        {"bonus feat beyond the count", [](CQDCCreatureStats& s) { return s.GetBonusFeat(0); }, 0xffff},
        {"rank beyond the skills", [](CQDCCreatureStats& s) { return s.GetSkillRank(s.GetNumSkills()); }, 0},
        {"total beyond the skills", [](CQDCCreatureStats& s) { return s.GetSkillTotal(s.GetNumSkills()); }, 0},
        {"usable beyond the skills", [](CQDCCreatureStats& s) { return s.IsSkillUsable(s.GetNumSkills()); }, 0},
        {"known spell of slot 3", [](CQDCCreatureStats& s) { return s.GetKnownSpell(3, 1, 0); }, -1},
        {"known spell of level 10", [](CQDCCreatureStats& s) { return s.GetKnownSpell(0, 10, 0); }, -1},
        {"known spell past the list", [](CQDCCreatureStats& s) { return s.GetKnownSpell(0, 1, 1); }, -1},
        {"known count of slot 3", [](CQDCCreatureStats& s) { return s.GetNumKnownSpells(3, 1); }, 0},
        {"memorized count of slot 3", [](CQDCCreatureStats& s) { return s.GetNumMemorizedSpells(3, 1); }, 0},
        {"memorized spell of an empty slot", [](CQDCCreatureStats& s) { return s.GetMemorizedSpell(0, 1, 1); }, -1},
        {"memorized spell past the slots", [](CQDCCreatureStats& s) { return s.GetMemorizedSpell(0, 1, 2); }, -1},
        {"ready of an empty slot", [](CQDCCreatureStats& s) { return s.GetMemorizedSpellReady(0, 1, 1); }, 0},
        {"metamagic past the slots", [](CQDCCreatureStats& s) { return s.GetMemorizedSpellMetaMagic(0, 1, 5); }, 0},
        {"domain level past the class count",
         [](CQDCCreatureStats& s) { return s.GetMemorizedSpellDomainLevel(2, 1, 0); }, 0},
        {"spells left of level 10", [](CQDCCreatureStats& s) { return s.GetSpellsLeft(0, 10); }, 0},
        {"spell uses past the class count",
         [](CQDCCreatureStats& s) { return s.GetSpellUsesAvailable(kMagicMissile, 2, 0, 0); }, 0},
    };
    CQDCCreatureStats l_stats = WizardCleric();
    // Two feats make index 2 the first one past the end. In the same way, the single known spell
    // added next makes index 1 of level 1 the first one past that list.
    l_stats.m_aFeats = {7, 8};
    l_stats.AddKnownSpell(0, kMagicMissile);
    // Two memorized slots with just the first filled give both kinds of miss: index 1 exists but
    // is empty, index 2 does not exist.
    l_stats.SetNumMemorizedSpells(0, 1, 2);
    // Slot 2 gets a real record with domain level 1, so the two cases that expect 0 from it show
    // that the class count stops the read, not a lack of data.
    l_stats.SetNumMemorizedSpells(2, 1, 1);
    ASSERT_EQ(l_stats.SetMemorizedSpellChecked(0, 1, 0, kMagicMissile, 0, 0), 1);
    ASSERT_EQ(l_stats.SetMemorizedSpellChecked(2, 1, 0, kMagicMissile, 1, 0), 1);
    for (const AbsentCase& l_case : l_aCases) {
        EXPECT_EQ(l_case.read(l_stats), l_case.absent) << l_case.name;
    }
    // Writes to slot 3 change nothing.
    const CQDCCreatureStats l_before = l_stats;
    l_stats.SetClassId(3, 1);
    l_stats.SetSchool(3, 1);
    l_stats.SetNumMemorizedSpells(3, 1, 4);
    l_stats.SetSpellsLeft(3, 1, 4);
    l_stats.ClearMemorizedSpell(3, 1, 0);
    EXPECT_EQ(l_stats.SetMemorizedSpellChecked(3, 1, 0, kMagicMissile, 0, 0), 0);
    // Slot 0 stands in for the neighbouring data: its class is compared with the copy taken before
    // the writes, its spell with the value stored during set-up.
    EXPECT_EQ(l_stats.GetClass(0), l_before.GetClass(0));
    EXPECT_EQ(l_stats.GetMemorizedSpell(0, 1, 0), kMagicMissile);
}

TEST_F(StatsAccessTest, FeatsAndTheirUses)
{
    CQDCCreatureStats l_stats;
    l_stats.m_aFeats = {3, 5};
    l_stats.m_aBonusFeats = {9};
    EXPECT_TRUE(l_stats.HasFeat(5, false));
    // The last argument decides whether the bonus feats are searched too: feat 9 is in that list
    // alone, so it is found with true and missed with false.
    EXPECT_FALSE(l_stats.HasFeat(9, false));
    EXPECT_TRUE(l_stats.HasFeat(9, true));
    // The pending list carries 0xffff, the value GetFeat gives for no feat, to check that such an
    // entry never matches as a feat.
    const std::vector<uint16_t> l_pending = {11, 0xffff};
    EXPECT_TRUE(l_stats.HasFeatOrPending(11, &l_pending, false));
    EXPECT_FALSE(l_stats.HasFeatOrPending(11, nullptr, true));
    EXPECT_FALSE(l_stats.HasFeatOrPending(0xffff, &l_pending, true));
    // A feat without a uses record is unlimited; one the creature lacks has none.
    EXPECT_EQ(l_stats.GetFeatUses(5), 100);
    // Feat 9 is a bonus feat, so the uses count looks at both lists before it answers 0 for a feat
    // the creature lacks.
    EXPECT_EQ(l_stats.GetFeatUses(9), 100);
    EXPECT_EQ(l_stats.GetFeatUses(4), 0);
    l_stats.SetFeatUses(5, 2);
    // A second call for the same feat overwrites its record: feat 5 ends at 1, and with feat 4
    // there are two records, not three.
    l_stats.SetFeatUses(5, 1);
    // Feat 4 is in neither list, yet its record is what GetFeatUses returns, so a record takes
    // precedence over having the feat.
    l_stats.SetFeatUses(4, 3);
    EXPECT_EQ(l_stats.GetFeatUses(5), 1);
    EXPECT_EQ(l_stats.GetFeatUses(4), 3);
    EXPECT_EQ(l_stats.m_aFeatUses.size(), 2u);
    // Clearing the feats drops the uses records as well; otherwise feat 4 would still answer 3.
    l_stats.ClearFeats();
    EXPECT_EQ(l_stats.GetFeat(0), 0xffff);
    EXPECT_EQ(l_stats.GetFeatUses(4), 0);
}

TEST_F(StatsAccessTest, SkillTotalsAndTheAllSkillsFlag)
{
    CQDCCreatureStats l_stats;
    // The test indexes skills up to 3, so a smaller skill table has to stop it here.
    ASSERT_GT(l_stats.GetNumSkills(), 3);
    l_stats.SetSkillTotal(2, 9);
    EXPECT_EQ(l_stats.GetSkillTotal(2), 9);
    EXPECT_FALSE(l_stats.IsSkillUsable(3));
    l_stats.SetSkillUsable(3, true);
    EXPECT_TRUE(l_stats.IsSkillUsable(3));
    // The flag overrides the stored values without changing them: any total in range reads 127 and
    // skill 0 becomes usable though it was never marked.
    l_stats.m_bAllSkillsUsable = 1;
    EXPECT_EQ(l_stats.GetSkillTotal(1), 127) << "even for a skill without ranks";
    EXPECT_TRUE(l_stats.IsSkillUsable(0));
    // The flag must be off before the check after ClearSkills, or the total of skill 2 would read
    // 127 instead of the cleared 0.
    l_stats.m_bAllSkillsUsable = 0;
    l_stats.m_anSkillRanks[2] = 4;
    l_stats.ClearSkills();
    EXPECT_EQ(l_stats.GetSkillRank(2), 0);
    EXPECT_EQ(l_stats.GetSkillTotal(2), 0);
}

// AddKnownSpell takes no level: it looks up the spell's level for the class in the slot. For the
// wizard Fireball goes to level 3 and Magic Missile to level 1, and a spell without such a level
// is dropped.
TEST_F(StatsAccessTest, KnownSpellsGoToTheLevelOfTheSlotsClass)
{
    CQDCCreatureStats l_stats = WizardCleric();
    l_stats.AddKnownSpell(0, kFireball);
    l_stats.AddKnownSpell(0, kMagicMissile);
    // Duplicates are kept, so level 3 now holds Fireball twice. RemoveKnownSpell later takes out a
    // single copy and leaves one.
    l_stats.AddKnownSpell(0, kFireball);
    l_stats.AddKnownSpell(0, kBless);  // no wizard level
    l_stats.AddKnownSpell(0, 999);     // not in the table
    l_stats.AddKnownSpell(1, kBless);
    EXPECT_EQ(l_stats.GetNumKnownSpells(0, 3), 2);
    EXPECT_EQ(l_stats.GetKnownSpell(0, 1, 0), kMagicMissile);
    EXPECT_EQ(l_stats.GetKnownSpell(1, 1, 0), kBless);
    // Walks the remaining levels to show that the two rejected spells did not land somewhere else,
    // such as level 0.
    for (uint8_t j = 0; j < 10; ++j) {
        if (j != 1 && j != 3) {
            EXPECT_EQ(l_stats.GetNumKnownSpells(0, j), 0) << "level " << int{j};
        }
    }
    l_stats.RemoveKnownSpell(0, kFireball);
    EXPECT_EQ(l_stats.GetNumKnownSpells(0, 3), 1) << "one of the two goes";
    l_stats.AddKnownSpell(3, kMagicMissile);
    EXPECT_EQ(l_stats.GetNumKnownSpells(3, 1), 0);
    l_stats.ClearAllKnownSpells();
    EXPECT_EQ(l_stats.GetNumKnownSpells(0, 3), 0);
    EXPECT_EQ(l_stats.GetNumKnownSpells(1, 1), 0);
}

// Follows one level's slots through growing, filling, shrinking and clearing. The slot count and
// the records in the slots are separate: a slot can exist and hold no spell.
TEST_F(StatsAccessTest, MemorizedSlotsGrowShrinkAndClear)
{
    CQDCCreatureStats l_stats = WizardCleric();
    l_stats.SetNumMemorizedSpells(0, 3, 3);
    // The arguments are class slot, spell level, index, spell, domain level and metamagic. The
    // last slot is filled on purpose, since shrinking cuts from the end.
    ASSERT_EQ(l_stats.SetMemorizedSpellChecked(0, 3, 2, kFireball, 0, 4), 1);
    // A spell missing from the table is refused with 0, and the slot stays empty.
    EXPECT_EQ(l_stats.SetMemorizedSpellChecked(0, 3, 1, 999, 0, 0), 0);
    EXPECT_EQ(l_stats.GetMemorizedSpell(0, 3, 1), -1);
    const CQDCMemorizedSpell* l_pRecord = l_stats.GetMemorizedSpellRecord(0, 3, 2);
    ASSERT_NE(l_pRecord, nullptr);
    // A newly memorized spell starts out not ready; SetMemorizedSpellReady has to mark it before
    // it counts.
    EXPECT_EQ(l_pRecord->m_bReady, 0);
    EXPECT_EQ(l_pRecord->m_nMade, 1);
    EXPECT_EQ(l_pRecord->m_nMetaMagic, 4);
    l_stats.SetMemorizedSpellReady(kFireball, 0, 3, 2, 1);
    l_stats.SetMemorizedSpellReady(kFireball, 0, 3, 0, 1);  // an empty slot stays empty
    EXPECT_EQ(l_stats.GetMemorizedSpellReady(0, 3, 2), 1);
    EXPECT_EQ(l_stats.GetMemorizedSpell(0, 3, 0), -1);
    EXPECT_TRUE(l_stats.HasReadyMemorizedSpell(0, 3));
    // Going from three slots to two removes index 2, which held the one ready record, so the level
    // has nothing ready afterwards.
    l_stats.SetNumMemorizedSpells(0, 3, 2);
    EXPECT_EQ(l_stats.GetMemorizedSpell(0, 3, 2), -1) << "the last slot went";
    EXPECT_FALSE(l_stats.HasReadyMemorizedSpell(0, 3));
    l_stats.SetNumMemorizedSpells(0, 3, 4);
    // This record has domain level 3, unlike the earlier one with 0, and that alone keeps
    // HasReadyMemorizedSpell from counting it.
    ASSERT_EQ(l_stats.SetMemorizedSpellChecked(0, 3, 3, kFireball, 3, 0), 1);
    l_stats.SetMemorizedSpellReady(kFireball, 0, 3, 3, 1);
    EXPECT_FALSE(l_stats.HasReadyMemorizedSpell(0, 3)) << "a ready domain spell does not count";
    // Clearing empties the records but keeps the slots, so the count is still 4 while index 3
    // reads -1.
    l_stats.ClearAllMemorizedSpells();
    EXPECT_EQ(l_stats.GetNumMemorizedSpells(0, 3), 4);
    EXPECT_EQ(l_stats.GetMemorizedSpell(0, 3, 3), -1);
}

// One query to GetSpellUsesAvailable: the class placed in slot 0, the spell, domain level and
// metamagic asked for, and the number of uses expected.
struct UsesCase {
    const char* name;
    uint8_t slotClass;
    int32_t spell;
    int32_t domainLevel;
    uint8_t metaMagic;
    uint8_t uses;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// UsesCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const UsesCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class SpellUses : public StatsAccessTest, public ::testing::WithParamInterface<UsesCase> {};

// A slot whose level-1 and level-3 lists hold: three ready magic missiles (one with metamagic 4), one
// spent; two ready protections, one a domain record; and spells left 5 at level 1, 7 at level 3.
TEST_P(SpellUses, CountReadyRecordsOrSpellsLeft)
{
    const UsesCase& l_case = GetParam();
    CQDCCreatureStats l_stats;
    l_stats.SetClassId(0, l_case.slotClass);
    // Both domains are set for wizards and sorcerers too, so a case such as Fireball at domain
    // level 1 shows that a wizard gets no use out of them.
    l_stats.SetDomain1(0, kWarDomain);
    l_stats.SetDomain2(0, kAirDomain);
    l_stats.SetNumMemorizedSpells(0, 1, 4);
    l_stats.SetNumMemorizedSpells(0, 3, 2);
    const struct {
        uint8_t level;
        int32_t spell;
        int32_t ready;
        uint8_t metaMagic;
    } l_aRecords[] = {{1, kMagicMissile, 1, 0}, {1, kMagicMissile, 1, 4}, {1, kMagicMissile, 0, 0},
                      {1, kMagicMissile, 1, 0}, {3, kProtection, 1, 0},   {3, kProtection, 1, 0}};
    // Holds the next free index of each spell level. The four missiles take 0 to 3 at level 1 and
    // the two protections 0 and 1 at level 3, which fills exactly the slots sized above.
    uint8_t l_anIndex[10] = {};
    for (const auto& r_record : l_aRecords) {
        const uint8_t l_nIndex = l_anIndex[r_record.level]++;
        // All six records are stored with domain level 0, so the cleric queries with a domain
        // level find no matching record and expect 0.
        CQDCCreatureStats::SetMemorizedSpell(l_stats.m_ClassInfo[0], r_record.level, l_nIndex, r_record.spell, 0,
                                             r_record.metaMagic);
        l_stats.SetMemorizedSpellReady(r_record.spell, 0, r_record.level, l_nIndex, r_record.ready);
    }
    // The values 5 and 7 differ from the ready counts of 3 and 2, so the result shows whether
    // records or spells left were read, and at which level.
    l_stats.SetSpellsLeft(0, 1, 5);
    l_stats.SetSpellsLeft(0, 3, 7);
    EXPECT_EQ(l_stats.GetSpellUsesAvailable(l_case.spell, 0, l_case.domainLevel, l_case.metaMagic), l_case.uses);
}

// A wizard asking without metamagic gets 3, because the ready missile stored with metamagic 4
// counts as well. Protection from fire has no record of its own and gets the 2 of its master
// spell. The sorcerer's 0 with metamagic 16 means the level read was neither 1 nor 3, which hold 5
// and 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpellUses,
    ::testing::Values(UsesCase{"PreparedCountsReadyRecords", kWizard, kMagicMissile, 0, 0, 3},
                      UsesCase{"MetamagicRaisesTheLevelAndFilters", kWizard, kMagicMissile, 0, 1, 0},
                      UsesCase{"SubSpellCountsItsMaster", kWizard, kProtectionFire, 0, 0, 2},
                      UsesCase{"SorcererIgnoresRecordsAndGivesSpellsLeft", kSorcerer, kMagicMissile, 0, 0, 5},
                      UsesCase{"SorcererMetamagicShiftsTheLevel", kSorcerer, kMagicMissile, 0, 16, 0},
                      UsesCase{"NoLevelForTheClass", kWizard, kBless, 0, 0, 0},
                      UsesCase{"NotInTheTable", kWizard, 999, 0, 0, 0},
                      UsesCase{"DomainSpellWithoutARecordOfIt", kCleric, kBless, 1, 0, 0},
                      UsesCase{"DomainLevelThatNoDomainLists", kCleric, kBless, 2, 0, 0},
                      UsesCase{"DomainSpellOfAWizardIsNone", kWizard, kFireball, 1, 0, 0}),
    [](const ::testing::TestParamInfo<UsesCase>& a_info) { return a_info.param.name; });

// Fireball is a level 3 spell for a wizard, but the air domain lists it at level 1. A cleric's
// record therefore sits in the level 1 list with domain level 1, and the query must name that same
// domain level.
TEST_F(StatsAccessTest, ADomainSpellCountsAtItsDomainLevel)
{
    CQDCCreatureStats l_stats;
    l_stats.SetClassId(0, kCleric);
    l_stats.SetDomain1(0, kAirDomain);
    l_stats.SetNumMemorizedSpells(0, 1, 2);
    CQDCCreatureStats::SetMemorizedSpell(l_stats.m_ClassInfo[0], 1, 0, kFireball, 1, 0);
    // Needed for the count of 1, since a record that is not ready gives no use.
    l_stats.SetMemorizedSpellReady(kFireball, 0, 1, 0, 1);
    EXPECT_TRUE(l_stats.IsDomainSpell(0, kFireball, 1));
    EXPECT_FALSE(l_stats.IsDomainSpell(0, kFireball, 3));
    EXPECT_EQ(l_stats.GetSpellUsesAvailable(kFireball, 0, 1, 0), 1);
}

TEST_F(StatsAccessTest, ClassAllowancesOfTheFullForm)
{
    CQDCCreatureStatsFull l_stats;
    const int32_t l_anValues[] = {1, 0, 4};
    // Replaces the whole list with three values, so index 3 is the first one past the end and
    // reads 0.
    l_stats.SetClassAllowances(3, l_anValues);
    EXPECT_EQ(l_stats.GetClassAllowance(2), 4);
    EXPECT_EQ(l_stats.GetClassAllowance(3), 0);
    l_stats.SetClassAllowance(1, 9);
    // Index 5 lies outside the three entries; the write is ignored and does not extend the list.
    l_stats.SetClassAllowance(5, 9);
    EXPECT_EQ(l_stats.GetClassAllowance(1), 9);
    EXPECT_EQ(l_stats.GetClassAllowance(5), 0);
    // A null array is accepted even with a count of 2, and index 0, which held 1, then reads 0.
    l_stats.SetClassAllowances(2, nullptr);
    EXPECT_EQ(l_stats.GetClassAllowance(0), 0);
    // A count of 0 leaves no entries even though the array holds values.
    l_stats.SetClassAllowances(0, l_anValues);
    for (uint8_t i = 0; i < 4; ++i) {
        EXPECT_EQ(l_stats.GetClassAllowance(i), 0);
    }
}

TEST_F(StatsAccessTest, CombatSummaryValuesAndItsReplacement)
{
    CQDCCreatureStats l_stats;
    EXPECT_EQ(l_stats.GetOffHandAttacks(), 0);
    auto l_pInfo = std::make_unique<CQDCombatInformation>();
    l_pInfo->m_nNumAttacks = 3;
    l_pInfo->m_bOffHandWeaponEquipped = 1;
    // Ownership passes to the statistics and l_pInfo is null from here on, so later changes have
    // to go through m_pCombatInformation.
    l_stats.SetCombatInformation(std::move(l_pInfo));
    EXPECT_EQ(l_stats.m_bCombatInformationReplaced, 1);
    EXPECT_EQ(l_stats.GetNumAttacks(), 3);
    EXPECT_EQ(l_stats.GetOffHandAttacks(), 1);
    // Bonus feat 20 raises the off-hand attacks from 1 to 2 with the summary unchanged, so the
    // value is worked out from the feats on each call rather than stored.
    l_stats.m_aBonusFeats = {20};
    EXPECT_EQ(l_stats.GetOffHandAttacks(), 2);
    // A copy owns a summary of its own.
    CQDCCreatureStats l_copy = l_stats;
    l_copy.m_pCombatInformation->m_nNumAttacks = 1;
    EXPECT_EQ(l_stats.GetNumAttacks(), 3);
    // Null removes the summary, and the getters then answer 0. The copy keeps its own summary and
    // still reports 1.
    l_stats.SetCombatInformation(nullptr);
    EXPECT_EQ(l_stats.GetNumAttacks(), 0);
    EXPECT_EQ(l_copy.GetNumAttacks(), 1);
}

TEST_F(StatsAccessTest, ModeArmourClassBonusOfTheNinthAndTenthModes)
{
    CQDCCreatureStats l_stats;
    CQDCCreature l_creature(0x100);
    EXPECT_EQ(l_stats.GetModeArmourClassBonus(nullptr), 0);
    EXPECT_EQ(l_stats.GetModeArmourClassBonus(&l_creature), 0);
    l_creature.m_abActionModes[9] = 1;
    EXPECT_EQ(l_stats.GetModeArmourClassBonus(&l_creature), 10);
    // With both modes on the answer is 5, not 15 or 10: index 8 takes precedence over index 9 and
    // the bonuses do not add up.
    l_creature.m_abActionModes[8] = 1;
    EXPECT_EQ(l_stats.GetModeArmourClassBonus(&l_creature), 5);
}

TEST_F(StatsAccessTest, PortraitIdAndValidation)
{
    CQDCCreatureStats l_stats;
    l_stats.m_cPortrait = CResRef("po_mine_");
    // Setting this id leaves the portrait name alone, so both values are checked.
    l_stats.SetPortraitId(0xfffe);
    EXPECT_EQ(l_stats.m_nPortraitId, 0xfffe);
    EXPECT_STREQ(l_stats.m_cPortrait.GetResRefStr().CStr(), "po_mine_");
    // ValidatePortrait changes its argument in place: for a portrait it rejects it returns false
    // and writes a default name, the f form for 1 and the m form for 0.
    EXPECT_FALSE(CQDCCreatureStats::ValidatePortrait(l_stats.m_cPortrait, 1));
    EXPECT_STREQ(l_stats.m_cPortrait.GetResRefStr().CStr(), "po_hu_f_99_");
    CResRef l_cOther("po_x_");
    EXPECT_FALSE(CQDCCreatureStats::ValidatePortrait(l_cOther, 0));
    EXPECT_STREQ(l_cOther.GetResRefStr().CStr(), "po_hu_m_99_");
}

TEST_F(StatsAccessTest, NamesRaceTextAndExperience)
{
    CQDCCreatureStats l_stats;
    // With the first name still empty the full name is the last name alone, without a leading
    // space.
    l_stats.m_sLastName = "Lee";
    EXPECT_STREQ(l_stats.GetFullName().CStr(), "Lee");
    l_stats.m_sFirstName = "Ann";
    EXPECT_STREQ(l_stats.GetFullName().CStr(), "Ann Lee");
    l_stats.m_nRace = 8;
    EXPECT_STREQ(l_stats.GetRaceText().CStr(), "Goblin");
    // A subrace replaces the race's name in the text instead of being added to it.
    l_stats.m_sSubRace = "Hill";
    EXPECT_STREQ(l_stats.GetRaceText().CStr(), "Hill");
    // Total level 3 within the count reads row 3 of the experience table.
    l_stats.m_nNumClasses = 2;
    l_stats.SetClassLevelValue(0, 1);
    l_stats.SetClassLevelValue(1, 2);
    // Slot 2 lies past the class count of 2, so its 9 levels are left out: the total is 1 + 2 = 3,
    // not 12.
    l_stats.SetClassLevelValue(2, 9);
    EXPECT_EQ(l_stats.GetTotalLevel(), 3u);
    EXPECT_EQ(l_stats.GetExperienceForLevel(), 6000);
}

TEST_F(StatsAccessTest, TheFullFormStartsAtBase8With30Points)
{
    const CQDCCreatureStatsFull l_stats;
    EXPECT_EQ(l_stats.m_nAbilityPointsLeft, 30);
    EXPECT_EQ(l_stats.m_nCompanionType, -1);
    EXPECT_EQ(l_stats.m_nFamiliarType, -1);
    for (int i = 0; i < CQDCCreatureStats::kAbilities; ++i) {
        EXPECT_EQ(l_stats.m_anBaseAbilities[i], 8);
    }
    const CQDCCreatureStats l_plain;
    EXPECT_EQ(l_plain.m_nRace, 6);
    EXPECT_EQ(l_plain.m_nGoodEvil, 85);
    EXPECT_EQ(l_plain.m_nLawfulChaotic, 15);
    EXPECT_EQ(l_plain.m_nBaseAttackBonus, 255);
    EXPECT_EQ(l_plain.m_nPortraitId, 0xffff);
    EXPECT_FLOAT_EQ(l_plain.m_fChallengeRating, 6.0f);
    // The rank list has its full size from construction, which lets the skill test write
    // m_anSkillRanks[2] directly.
    EXPECT_EQ(l_plain.m_anSkillRanks.size(), l_plain.GetNumSkills());
    // A new object already owns a combat summary; the missing one in the combat test comes from
    // setting null.
    EXPECT_NE(l_plain.m_pCombatInformation.get(), nullptr);
}

}  // namespace qdccreaturestats_access_test
