// Level-up requests checked rule by rule (each refusal with its string reference and nothing
// changed), the class questions asked first, applying and removing a level as an inverse pair,
// and the automatic level-up from the data set's packages.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "gamerules/qdfeat.h"
#include "gamerules/qdtwodimarrays.h"
#include "spellbookfixture.h"

namespace qdv::test {
namespace levelup_test {

constexpr uint8_t kRogue = 8;
constexpr uint8_t kChampion = 11;
// Repeated at namespace scope because the refusal table and its lambdas stand outside any fixture
// class and need the short names.
constexpr uint8_t kFighter = SpellBookTest::kFighter;
constexpr uint8_t kCleric = SpellBookTest::kCleric;
constexpr uint8_t kSorcerer = SpellBookTest::kSorcerer;
constexpr uint8_t kWizard = SpellBookTest::kWizard;

// Shared base of the tests below. Creature builds a character whose levels, history and hit points
// agree, Request and Validate handle who owns a level record, and Log gives access to the messages
// of the automatic level-up.
class LevelUpTest : public SpellBookTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first: the loop changes spells in the rules that g_pRules
        // points to.
        SpellBookTest::SetUp();
        // Level 1 arcane spells: Bless, Ward and Plain for sorcerers and wizards.
        for (uint32_t l_nSpell : {kBless, kWard, kPlain}) {
            // Sets both arcane columns of spells 1, 5 and 8, so sorcerer and wizard tests have
            // three level 1 spells to choose from.
            CQDSpell* l_pSpell = g_pRules->m_pSpellArray->GetSpell(static_cast<int32_t>(l_nSpell));
            l_pSpell->m_lstSpellLevel[CQDSpell::LEVEL_SORCERER] = 1;
            l_pSpell->m_lstSpellLevel[CQDSpell::LEVEL_WIZARD] = 1;
        }
    }

    // A creature (no player character, race human) with the class entries, one history record
    // per level, every ability at the score, and 10 hit points a level.
    StatsCreature* Creature(std::initializer_list<std::pair<uint8_t, uint8_t>> a_entries, uint8_t a_nScore = 14)
    {
        StatsCreature* l_pCreature = Caster(a_entries);
        CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
        for (uint8_t a = 0; a < CQDSCreatureStats::kAbilities; ++a) {
            r_stats.m_aAbilityScores[a] = a_nScore;
            // Writing a score does not update its stored modifier. Refreshing it here, before the
            // slots and the maximum hit points are worked out, keeps those from using the old
            // score.
            r_stats.RefreshAbilityModifier(a);
        }
        r_stats.RecomputeSpellSlots();
        r_stats.RecomputeSpontaneousSlots();
        // Every record gets the class of the first entry, so {fighter 10, rogue 9} has 19 fighter
        // records; the tests rely on their number more than on their class. The size check keeps
        // begin() from being read on an empty list, where fighter stands in.
        SetHistory(r_stats, a_entries.size() > 0 ? a_entries.begin()->first : kFighter, r_stats.GetLevel(0));
        l_pCreature->m_nBaseMaxHitPoints = static_cast<int16_t>(10 * r_stats.GetLevel(0));
        // Starts at the full maximum. A test that needs room between current and maximum lowers
        // this value itself.
        l_pCreature->m_nCurrentHitPoints = l_pCreature->GetMaxHitPoints(1);
        return l_pCreature;
    }

    // The default hit die of 4 passes for any class used here; fighter requests mostly ask for 10.
    // The unique_ptr frees the record when the request is refused.
    static std::unique_ptr<CQDSLevelStats> Request(uint8_t a_nClass, uint8_t a_nHitDie = 4)
    {
        auto l_pRecord = std::make_unique<CQDSLevelStats>();
        l_pRecord->m_nClass = a_nClass;
        l_pRecord->m_nHitDie = a_nHitDie;
        return l_pRecord;
    }

    // Validates; on acceptance the history owns the record.
    static uint32_t Validate(CQDSCreatureStats& r_stats, std::unique_ptr<CQDSLevelStats>& r_pRecord, uint8_t a_nDomain1 = 0,
                             uint8_t a_nDomain2 = 1, uint8_t a_nSchool = 0)
    {
        const uint32_t l_nAnswer = r_stats.ValidateLevelUp(r_pRecord.get(), a_nDomain1, a_nDomain2, a_nSchool);
        if (l_nAnswer == 0) {
            // release, not reset: the history now holds the pointer, so deleting the record here
            // would leave it dangling. The caller's unique_ptr is null afterwards, and a test that
            // wants to look at the record must keep a raw pointer beforehand.
            r_pRecord.release();
        }
        return l_nAnswer;
    }

    std::string Log()
    {
        // Flushed first, since lines still in the buffer would be missing from the file. The whole
        // log comes back, so tests search it for a distinct message.
        m_base.m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }
};

// What a refused request must leave alone.
std::string Fingerprint(const CQDSCreatureStats& a_stats)
{
    // Covers class entries, known spells, ability scores, skill ranks, feats, the number of
    // history records and unspent skill points. Hit points and memorised slots are not part of it,
    // so tests that care about those compare them separately.
    std::string l_s;
    // Runs over all entries and not just those in use, so data left behind in an entry that was
    // given up again changes the text.
    for (int i = 0; i < CQDSCreatureStats::kClassEntries; ++i) {
        const CQDSCreatureClass& l_entry = a_stats.m_aClasses[i];
        l_s += std::to_string(l_entry.m_nClass) + ":" + std::to_string(l_entry.m_nLevel) + ":" +
               std::to_string(l_entry.m_nDomain1) + std::to_string(l_entry.m_nDomain2) + std::to_string(l_entry.m_nSchool);
        for (int n = 0; n < CQDSCreatureClass::kSpellLevels; ++n) {
            for (uint32_t l_nSpell : l_entry.m_lstKnownSpells[n]) {
                l_s += "k" + std::to_string(l_nSpell);
            }
        }
        l_s += " ";
    }
    for (int a = 0; a < CQDSCreatureStats::kAbilities; ++a) {
        l_s += std::to_string(a_stats.m_aAbilityScores[a]) + ",";
    }
    for (uint16_t s = 0; s < a_stats.m_nNumSkills; ++s) {
        l_s += std::to_string(a_stats.GetBaseSkillRank(s)) + ",";
    }
    for (int32_t i = 0; i < a_stats.m_lstFeats.num; ++i) {
        l_s += "f" + std::to_string(a_stats.m_lstFeats[i]);
    }
    return l_s + " h" + std::to_string(a_stats.m_lstLevelStats.num) + " p" + std::to_string(a_stats.m_nSkillPoints);
}

// ---- Refusals ----

struct RefusalCase {
    const char* m_pName;
    // Takes the base fixture because LevelUpRefusalTest is declared further down and itself needs
    // this struct as its parameter type.
    std::function<StatsCreature*(LevelUpTest&)> m_make;
    // Runs on a record that already has its class and hit die, so a case can also overwrite those,
    // as the one with hit die 11 does.
    std::function<void(CQDSLevelStats&)> m_fill;
    uint8_t m_nClass;
    uint32_t m_nExpected;
    // Two different domains by default, so a cleric request that tests something else is not
    // refused for its domains.
    uint8_t m_nDomain1 = 0;
    uint8_t m_nDomain2 = 1;
    uint8_t m_nSchool = 0;
};

void PrintTo(const RefusalCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

// The helpers are public because the lambdas of the table call them from outside; Creature is
// protected in the base.
class LevelUpRefusalTest : public LevelUpTest, public testing::WithParamInterface<RefusalCase> {
public:
    StatsCreature* Fighter2() { return Creature({{kFighter, 2}}); }
    StatsCreature* Sorcerer1(uint8_t a_nCharisma = 18)
    {
        StatsCreature* l_pCreature = Creature({{kSorcerer, 1}});
        // A charisma of 10 is too low for a level 1 spell, which one case depends on. The default
        // of 18 keeps that rule out of the other sorcerer cases.
        l_pCreature->m_pStats->m_aAbilityScores[CQDSCreatureStats::kAbilityCHA] = a_nCharisma;
        l_pCreature->m_pStats->m_aClasses[0].AddKnownSpell(0, kAcid);
        // Spell 1 is known from the start: one case asks to learn it again, and the case for too
        // many spells counts on it.
        l_pCreature->m_pStats->m_aClasses[0].AddKnownSpell(1, kBless);
        return l_pCreature;
    }
};

TEST_P(LevelUpRefusalTest, RefusesWithItsReferenceAndChangesNothing)
{
    const RefusalCase& l_case = GetParam();
    // A chosen feat that no one can meet.
    g_pRules->m_lstFeats[41].m_nMinSTR = 30;
    StatsCreature* l_pCreature = l_case.m_make(*this);
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    // The hit die fits the class, so it cannot be the cause of the refusal unless m_fill changes
    // it.
    auto l_pRecord = Request(l_case.m_nClass, l_case.m_nClass == kFighter ? 10 : 4);
    l_case.m_fill(*l_pRecord);
    // Taken after the creature and the request are complete, so any difference later comes from
    // Validate.
    const std::string l_sBefore = Fingerprint(r_stats);
    // Compared on its own, as the fingerprint leaves hit points out.
    const int32_t l_nHitPoints = l_pCreature->GetMaxHitPoints(1);
    EXPECT_EQ(Validate(r_stats, l_pRecord, l_case.m_nDomain1, l_case.m_nDomain2, l_case.m_nSchool), l_case.m_nExpected);
    EXPECT_EQ(Fingerprint(r_stats), l_sBefore);
    EXPECT_EQ(l_pCreature->GetMaxHitPoints(1), l_nHitPoints);
}

// The cast holds because these lambdas are run by the LevelUpRefusalTest body, which passes
// itself. Calling one with another LevelUpTest would be undefined behaviour.
const auto kFighter2 = [](LevelUpTest& r_test) { return static_cast<LevelUpRefusalTest&>(r_test).Fighter2(); };
const auto kSorcerer1 = [](LevelUpTest& r_test) { return static_cast<LevelUpRefusalTest&>(r_test).Sorcerer1(); };
const auto kNothing = [](CQDSLevelStats&) {};

// Fighter2 may have 2 + 4 = 6 ranks in a class skill and half of that, 3, in a cross-class one, so
// 7 and 4 answer 66165. Its new level brings 2 + 2 = 4 points, so 5 ranks within the limit answer
// 66155. Seven ranks would overspend too, yet the answer is 66165: the rank limit outranks the
// budget.
INSTANTIATE_TEST_SUITE_P(
    Requests, LevelUpRefusalTest,
    testing::Values(
        RefusalCase{"UnknownClass", kFighter2, kNothing, 200, 57924},
        RefusalCase{"ClassPrerequisitesUnmet", kFighter2, kNothing, kChampion, 57924},
        RefusalCase{"SkillTheClassCannotUse", kFighter2, [](CQDSLevelStats& r) { r.SetSkillRank(0, 1); }, kFighter, 63815},
        RefusalCase{"ClassSkillAboveLevelPlusFour", kFighter2, [](CQDSLevelStats& r) { r.SetSkillRank(3, 7); }, kFighter,
                    66165},
        RefusalCase{"CrossClassSkillAboveHalf", kFighter2, [](CQDSLevelStats& r) { r.SetSkillRank(5, 4); }, kFighter,
                    66165},
        RefusalCase{"MoreSkillPointsThanAvailable", kFighter2, [](CQDSLevelStats& r) { r.SetSkillRank(3, 5); }, kFighter,
                    66155},
        RefusalCase{"FeatRequirementsUnmet", kFighter2, [](CQDSLevelStats& r) { r.m_lstFeats.Add(41); }, kFighter, 66182},
        RefusalCase{"FeatThatDoesNotExist", kFighter2, [](CQDSLevelStats& r) { r.m_lstFeats.Add(4000); }, kFighter,
                    66182},
        RefusalCase{"MoreFeatsThanSlots",
                    kFighter2,
                    [](CQDSLevelStats& r) {
                        // Feats 40 and 42 are each open to a fighter, as an accepted request later
                        // on shows. Together they exceed the single slot of this level.
                        r.m_lstFeats.Add(40);
                        r.m_lstFeats.Add(42);
                    },
                    kFighter, 66222},
        RefusalCase{"DuplicateFeat",
                    kFighter2,
                    [](CQDSLevelStats& r) {
                        // A repeated feat gets the same answer as one feat too many.
                        r.m_lstFeats.Add(40);
                        r.m_lstFeats.Add(40);
                    },
                    kFighter, 66222},
        RefusalCase{"HitDieAboveTheClass", kFighter2, [](CQDSLevelStats& r) { r.m_nHitDie = 11; }, kFighter, 3109},
        RefusalCase{"AbilityOffTheFourthLevel", kFighter2, [](CQDSLevelStats& r) { r.m_nAbilityGain = 0; }, kFighter,
                    63761},
        RefusalCase{"AbilityByteOutOfRange", kFighter2, [](CQDSLevelStats& r) { r.m_nAbilityGain = 7; }, kFighter, 63761},
        RefusalCase{"SpellThatDoesNotExist", kSorcerer1, [](CQDSLevelStats& r) { r.m_lstKnownList[1].Add(99); }, kSorcerer,
                    57924},
        RefusalCase{"SpellHugeId", kSorcerer1, [](CQDSLevelStats& r) { r.m_lstKnownList[1].Add(0xffffffffu); }, kSorcerer,
                    57924},
        RefusalCase{"SpellOfAnotherLevel", kSorcerer1, [](CQDSLevelStats& r) { r.m_lstKnownList[1].Add(2); }, kSorcerer,
                    57924},
        RefusalCase{"SpellAlreadyKnown", kSorcerer1, [](CQDSLevelStats& r) { r.m_lstKnownList[1].Add(1); }, kSorcerer,
                    57924},
        RefusalCase{"SpellTwice",
                    kSorcerer1,
                    [](CQDSLevelStats& r) {
                        r.m_lstKnownList[1].Add(8);
                        r.m_lstKnownList[1].Add(8);
                    },
                    kSorcerer, 57924},
        RefusalCase{"MoreSpellsThanTheClassKnows",
                    kSorcerer1,
                    [](CQDSLevelStats& r) {
                        // A level 2 sorcerer has room for two level 1 spells. Bless is already
                        // known, so spells 8 and 5 would make three.
                        r.m_lstKnownList[1].Add(8);
                        r.m_lstKnownList[1].Add(5);
                    },
                    kSorcerer, 57924},
        RefusalCase{"SpellAboveTheAbility",
                    [](LevelUpTest& r_test) { return static_cast<LevelUpRefusalTest&>(r_test).Sorcerer1(10); },
                    [](CQDSLevelStats& r) { r.m_lstKnownList[1].Add(8); }, kSorcerer, 57924},
        RefusalCase{"GivingUpAnUnknownSpell", kSorcerer1, [](CQDSLevelStats& r) { r.m_lstKnownRemoveList[1].Add(8); },
                    kSorcerer, 57924},
        RefusalCase{"SpellsForAClassThatLearnsNone", kFighter2, [](CQDSLevelStats& r) { r.m_lstKnownList[1].Add(1); },
                    kCleric, 57924},
        RefusalCase{"SameDomainTwice", kFighter2, kNothing, kCleric, 57924, 0, 0},
        RefusalCase{"DomainNotInTheTable", kFighter2, kNothing, kCleric, 57924, 0, 9},
        RefusalCase{"SchoolNotInTheTable", kFighter2, kNothing, kWizard, 57924, 0, 1, 9}),
    [](const testing::TestParamInfo<RefusalCase>& a_info) { return std::string(a_info.param.m_pName); });

// ---- Accepted requests ----

TEST_F(LevelUpTest, AValidRequestIsAppliedAndTheUnspentPointsAreWhatTheLevelLeaves)
{
    StatsCreature* l_pCreature = Creature({{kFighter, 2}});
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    const int32_t l_nHitPoints = l_pCreature->m_nCurrentHitPoints;
    const int32_t l_nMaximum = l_pCreature->GetMaxHitPoints(1);
    auto l_pRecord = Request(kFighter, 10);
    // Kept to prove identity: the history must hold this very record and not a copy, and Validate
    // empties the unique_ptr.
    CQDSLevelStats* l_pKept = l_pRecord.get();
    // The costs add up to 2 * 1 + 1 * 2 = 4, exactly what a fighter with intelligence 14 gets (2 +
    // 2), so nothing may be left over. The 500 written below must be replaced by that 0.
    l_pRecord->SetSkillRank(3, 2);  // class skill, 1 point a rank
    l_pRecord->SetSkillRank(5, 1);  // cross-class, 2 points
    l_pRecord->m_lstFeats.Add(40);
    l_pRecord->m_nSkillPoints = 500;  // a client's claim
    ASSERT_EQ(Validate(r_stats, l_pRecord), 0u);
    EXPECT_EQ(r_stats.GetLevel(0), 3);
    ASSERT_EQ(r_stats.m_lstLevelStats.num, 3);
    EXPECT_EQ(r_stats.m_lstLevelStats[2], l_pKept);
    EXPECT_EQ(r_stats.GetBaseSkillRank(3), 2);
    EXPECT_EQ(r_stats.GetBaseSkillRank(5), 1);
    EXPECT_EQ(r_stats.HasFeat(40), 1);
    EXPECT_EQ(r_stats.m_nSkillPoints, 0);
    // The hit die and more; the current hit points follow the maximum.
    EXPECT_GE(l_pCreature->GetMaxHitPoints(1), l_nMaximum + 10);
    // Compares the two gains, not the values, so the check holds whatever the constitution bonus
    // and the feat add.
    EXPECT_EQ(l_pCreature->m_nCurrentHitPoints - l_nHitPoints, l_pCreature->GetMaxHitPoints(1) - l_nMaximum);
}

TEST_F(LevelUpTest, SkillPointsFollowTheIntelligenceModifierAndTheFirstLevelGetsFourTimes)
{
    struct Case {
        const char* m_pName;
        std::vector<std::pair<uint8_t, uint8_t>> m_entries;
        uint8_t m_nClass;
        uint8_t m_nIntelligence;
        std::vector<std::pair<uint16_t, uint8_t>> m_ranks;
        uint32_t m_nExpected;
    };
    // Rogues get 8 a level, fighters 2, at least 1.
    const Case kCases[] = {
        {"Int9Gives7", {{kFighter, 1}}, kRogue, 9, {{1, 5}, {5, 2}}, 0},
        {"Int8Gives7", {{kFighter, 1}}, kRogue, 8, {{1, 5}, {5, 2}}, 0},
        {"Int7Gives6", {{kFighter, 1}}, kRogue, 7, {{1, 5}, {5, 2}}, 66155},
        {"AtLeastOne", {{kFighter, 1}}, kFighter, 7, {{3, 1}}, 0},
        {"NoMoreThanOne", {{kFighter, 1}}, kFighter, 7, {{3, 2}}, 66155},
        {"FirstLevel16", {}, kFighter, 14, {{3, 4}, {18, 4}, {5, 2}, {4, 2}}, 0},
        {"FirstLevel12", {}, kFighter, 12, {{3, 4}, {18, 4}, {5, 2}, {4, 2}}, 66155},
    };
    // Intelligence 9 or 8 gives a rogue 8 - 1 = 7 points, just enough for 5 + 2; intelligence 7
    // gives 6. A fighter with 7 would get 2 - 2 = 0 and is raised to 1. At the first level a
    // fighter with 14 gets (2 + 2) * 4 = 16: two class skills cost 8, and two cross-class skills
    // with 2 ranks cost 4 each. With 12 there are 12 points.
    for (const Case& l_case : kCases) {
        SCOPED_TRACE(l_case.m_pName);
        StatsCreature* l_pCreature = Creature({});
        CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
        // Creature takes an initializer_list, which cannot be made from the case's vector. The
        // entries are cleared here and appended one at a time below.
        SetClasses(r_stats, {});
        for (const auto& l_entry : l_case.m_entries) {
            r_stats.m_aClasses[r_stats.m_nNumClasses].m_nClass = l_entry.first;
            // The increment belongs to this second assignment; the line above must still see the
            // old index so that both write to the same entry.
            r_stats.m_aClasses[r_stats.m_nNumClasses++].m_nLevel = l_entry.second;
        }
        SetHistory(r_stats, kFighter, r_stats.GetLevel(0));
        // The stored modifier still belongs to 14, so the expected answers hold only if the points
        // are worked out from the score itself.
        r_stats.m_aAbilityScores[CQDSCreatureStats::kAbilityINT] = l_case.m_nIntelligence;
        auto l_pRecord = Request(l_case.m_nClass);
        for (const auto& [l_nSkill, l_nRanks] : l_case.m_ranks) {
            l_pRecord->SetSkillRank(l_nSkill, l_nRanks);
        }
        EXPECT_EQ(Validate(r_stats, l_pRecord), l_case.m_nExpected);
    }
}

TEST_F(LevelUpTest, FreeFeatsDoNotUseSlots)
{
    // First level: the race's feats (dwarf: 10 and 0) come free beside a general and a bonus feat.
    StatsCreature* l_pFirst = Creature({});
    SetClasses(*l_pFirst->m_pStats, {});
    SetHistory(*l_pFirst->m_pStats, kFighter, 0);
    l_pFirst->m_pStats->m_nRace = 0;
    auto l_pRecord = Request(kFighter, 10);
    // Four feats against two slots: 10 and 0 come with race 0, which leaves 40 and 42 for the
    // general and the bonus slot.
    for (uint16_t l_nFeat : {10, 0, 40, 42}) {
        l_pRecord->m_lstFeats.Add(l_nFeat);
    }
    EXPECT_EQ(Validate(*l_pFirst->m_pStats, l_pRecord), 0u);

    // From level 20 to 21 the epic feat is free; a second chosen feat would not be.
    StatsCreature* l_pEpic = Creature({{kFighter, 20}});
    // The refused request comes first. It leaves the creature at level 20, so the second request
    // starts from the same state; in reverse order it would be checked at level 21. 0xffff stands
    // for no second feat.
    for (auto [l_nSecond, l_nExpected] : {std::pair{uint16_t{43}, 66222u}, std::pair{uint16_t{0xffff}, 0u}}) {
        auto l_pEpicRecord = Request(kFighter, 10);
        l_pEpicRecord->m_lstFeats.Add(1001);
        l_pEpicRecord->m_lstFeats.Add(40);
        if (l_nSecond != 0xffff) {
            l_pEpicRecord->m_lstFeats.Add(l_nSecond);
        }
        EXPECT_EQ(Validate(*l_pEpic->m_pStats, l_pEpicRecord), l_nExpected);
    }
    EXPECT_EQ(l_pEpic->m_pStats->HasFeat(1001), 1);
}

TEST_F(LevelUpTest, AnAbilityOnEveryFourthLevel)
{
    // What counts is the level being gained: 7 leads to 8, a multiple of four, while 6 leads to 7
    // and is refused.
    for (auto [l_nLevel, l_nExpected] : {std::pair{uint8_t{7}, 0u}, std::pair{uint8_t{6}, 63761u}}) {
        StatsCreature* l_pCreature = Creature({{kFighter, l_nLevel}});
        auto l_pRecord = Request(kFighter, 10);
        l_pRecord->m_nAbilityGain = CQDSCreatureStats::kAbilitySTR;
        EXPECT_EQ(Validate(*l_pCreature->m_pStats, l_pRecord), l_nExpected) << int{l_nLevel};
    }
}

TEST_F(LevelUpTest, SpellsGivenUpMakeRoomAndDomainsAndSchoolAreChosenOnlyAtTheFirstLevel)
{
    StatsCreature* l_pSorcerer = Creature({{kSorcerer, 1}});
    l_pSorcerer->m_pStats->m_aClasses[0].AddKnownSpell(1, kBless);
    auto l_pSwap = Request(kSorcerer);
    // Without giving up Bless, the two new spells would make three where level 2 allows two. The
    // removal must be counted before the room for new spells is.
    l_pSwap->m_lstKnownRemoveList[1].Add(kBless);
    l_pSwap->m_lstKnownList[1].Add(kPlain);
    l_pSwap->m_lstKnownList[1].Add(kWard);
    ASSERT_EQ(Validate(*l_pSorcerer->m_pStats, l_pSwap), 0u);
    EXPECT_EQ(l_pSorcerer->m_pStats->m_aClasses[0].m_lstKnownSpells[1], (std::vector<uint32_t>{kPlain, kWard}));

    StatsCreature* l_pCleric = Creature({{kFighter, 2}});
    auto l_pFirst = Request(kCleric);
    ASSERT_EQ(Validate(*l_pCleric->m_pStats, l_pFirst, 1, 0), 0u);
    auto l_pSecond = Request(kCleric);
    // The second cleric level names the domains the other way round. It is accepted, but entry 1
    // keeps 1 and 0 from the first.
    ASSERT_EQ(Validate(*l_pCleric->m_pStats, l_pSecond, 0, 1), 0u);
    EXPECT_EQ(l_pCleric->m_pStats->m_aClasses[1].m_nDomain1, 1);
    EXPECT_EQ(l_pCleric->m_pStats->m_aClasses[1].m_nDomain2, 0);

    StatsCreature* l_pWizard = Creature({{kFighter, 2}});
    auto l_pSchool = Request(kWizard);
    ASSERT_EQ(Validate(*l_pWizard->m_pStats, l_pSchool, 0, 1, 5), 0u);
    EXPECT_EQ(l_pWizard->m_pStats->m_aClasses[1].m_nSchool, 5);
}

// ---- Class questions ----

TEST_F(LevelUpTest, PrerequisiteTablesCollectRaceFeatOrAndClassOrRows)
{
    // RACE rows are alternatives: race 0 or race 3 is enough, while the fixture's own race fails.
    WriteTable("qd_pre_race", "   ReqType  ReqParam1  ReqParam2\n0  RACE  0  ****\n1  RACE  3  ****\n");
    // CLASSNOT turns away a creature that has class 8, the rogue. The BAB row is met by two
    // fighter levels, so only the class decides.
    WriteTable("qd_pre_not", "   ReqType  ReqParam1  ReqParam2\n0  CLASSNOT  8  ****\n1  BAB  1  ****\n");
    // One FEATOR row and one CLASSOR row have to match, and the SKILL row has to hold as well. The
    // cases take away the feat, then the class. The row for save 9 and the row of an unheard type
    // do not stand in the way, since the full set is expected to pass.
    WriteTable("qd_pre_or",
               "   ReqType  ReqParam1  ReqParam2\n0  FEATOR  40  ****\n1  FEATOR  41  ****\n2  CLASSOR  9  ****\n"
               "3  CLASSOR  8  ****\n4  SKILL  3  2\n5  SAVE  1  2\n6  SAVE  9  99\n7  Unheard  1  1\n");
    WriteTable("qd_pre_var", "   ReqType  ReqParam1  ReqParam2\n0  VAR  Chosen  3\n");
    // The tables have just been written, and the resource manager finds them only after rereading
    // the directory.
    ASSERT_EQ(m_pResMan->UpdateResourceDirectory("OVERRIDE:"), 1);
    CQDClass& r_class = g_pRules->m_lstClasses[kFighter];
    struct Case {
        const char* m_pTable;
        std::function<void(StatsCreature&)> m_setUp;
        int m_bExpected;
    };
    const Case kCases[] = {
        {"qd_pre_race", [](StatsCreature& r) { r.m_pStats->m_nRace = 0; }, 1},
        {"qd_pre_race", [](StatsCreature& r) { r.m_pStats->m_nRace = 3; }, 1},
        {"qd_pre_race", [](StatsCreature&) {}, 0},
        {"qd_pre_not", [](StatsCreature&) {}, 1},
        {"qd_pre_not", [](StatsCreature& r) { SetClasses(*r.m_pStats, {{kFighter, 2}, {kRogue, 1}}); }, 0},
        {"qd_pre_or", [](StatsCreature& r) {
             SetClasses(*r.m_pStats, {{kFighter, 2}, {kRogue, 1}});
             r.m_pStats->AddFeat(41);
             r.m_pStats->SetBaseSkillRank(3, 2);
         }, 1},
        {"qd_pre_or", [](StatsCreature& r) {
             SetClasses(*r.m_pStats, {{kFighter, 2}, {kRogue, 1}});
             r.m_pStats->SetBaseSkillRank(3, 2);
         }, 0},
        {"qd_pre_or", [](StatsCreature& r) {
             r.m_pStats->AddFeat(41);
             r.m_pStats->SetBaseSkillRank(3, 2);
         }, 0},
        {"qd_pre_var", [](StatsCreature& r) { r.m_cLocalVariables.SetInt(CTavString("Chosen"), 3); }, 1},
        {"qd_pre_var", [](StatsCreature&) {}, 0},
        {"../qd_pre_race", [](StatsCreature& r) { r.m_pStats->m_nRace = 0; }, 0},
        {"qd_pre_missing", [](StatsCreature&) {}, 1},
    };
    for (const Case& l_case : kCases) {
        SCOPED_TRACE(l_case.m_pTable);
        StatsCreature* l_pCreature = Creature({{kFighter, 2}});
        l_case.m_setUp(*l_pCreature);
        // The same class is pointed at a different table for each case. A name with a path in it
        // answers 0 even for a fitting race, whereas a plain name without a table answers 1: no
        // table, no requirement.
        r_class.m_sPreReqTable = CTavString(l_case.m_pTable);
        EXPECT_EQ(l_pCreature->m_pStats->MeetsClassPrerequisites(&r_class), l_case.m_bExpected);
    }
}

TEST_F(LevelUpTest, AClassWithAnEpicLevelWaitsForTotalLevelTwenty)
{
    // Once the fighter has 10 levels, the total decides: 10 + 9 = 19 is refused and 10 + 10 = 20
    // passes. With 9 fighter levels the rule does not apply yet, so a total of 18 is enough.
    g_pRules->m_lstClasses[kFighter].m_nEpicLevel = 10;
    EXPECT_EQ(Creature({{kFighter, 10}, {kRogue, 9}})->m_pStats->CanTakeClass(kFighter), 0);
    EXPECT_EQ(Creature({{kFighter, 10}, {kRogue, 10}})->m_pStats->CanTakeClass(kFighter), 1);
    EXPECT_EQ(Creature({{kFighter, 9}, {kRogue, 9}})->m_pStats->CanTakeClass(kFighter), 1);
}

// ---- Applying and removing ----

TEST_F(LevelUpTest, LevelDownUndoesLevelUp)
{
    StatsCreature* l_pCreature = Creature({{kSorcerer, 3}, {kFighter, 1}});
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    r_stats.m_aClasses[0].AddKnownSpell(1, kBless);
    r_stats.SetBaseSkillRank(1, 2);
    // Well below the maximum, so the checks see the change itself and not a value cut off at the
    // top.
    l_pCreature->m_nCurrentHitPoints = 25;
    const std::string l_sBefore = Fingerprint(r_stats);
    const int32_t l_nMaximum = l_pCreature->GetMaxHitPoints(1);

    auto* l_pRecord = new CQDSLevelStats;
    l_pRecord->m_nClass = kRogue;
    l_pRecord->m_nHitDie = 6;
    // This is the step from level 4 to 5, where a validated request could not raise an ability.
    // LevelUp applies the record as it stands, without those checks.
    l_pRecord->m_nAbilityGain = CQDSCreatureStats::kAbilityCHA;
    l_pRecord->SetSkillRank(1, 2);
    l_pRecord->m_lstFeats.Add(764);  // charisma +1
    l_pRecord->m_lstFeats.Add(40);
    r_stats.LevelUp(l_pRecord, 0, 1, 0, 1);
    EXPECT_EQ(r_stats.m_nNumClasses, 3);
    // 14 plus one for the record's ability and one for feat 764.
    EXPECT_EQ(r_stats.m_aAbilityScores[CQDSCreatureStats::kAbilityCHA], 16);
    EXPECT_EQ(r_stats.GetBaseSkillRank(1), 4);
    EXPECT_EQ(l_pCreature->m_nCurrentHitPoints, 25 + l_pCreature->GetMaxHitPoints(1) - l_nMaximum);

    auto* l_pSpells = new CQDSLevelStats;
    l_pSpells->m_nClass = kSorcerer;
    l_pSpells->m_nHitDie = 4;
    l_pSpells->m_lstKnownRemoveList[1].Add(kBless);
    l_pSpells->m_lstKnownList[1].Add(kPlain);
    r_stats.LevelUp(l_pSpells, 0, 1, 0, 1);
    EXPECT_EQ(r_stats.m_aClasses[0].m_lstKnownSpells[1], std::vector<uint32_t>{kPlain});

    // Taken back in reverse order, the latest record first, so each LevelDown starts from the
    // state its LevelUp left behind.
    r_stats.LevelDown(l_pSpells);
    r_stats.LevelDown(l_pRecord);
    // The rogue's only level went, and its entry with it.
    EXPECT_EQ(r_stats.m_nNumClasses, 2);
    EXPECT_EQ(Fingerprint(r_stats), l_sBefore);
    EXPECT_EQ(l_pCreature->GetMaxHitPoints(1), l_nMaximum);
    EXPECT_EQ(l_pCreature->m_nCurrentHitPoints, 25);

    // Losing more than the creature has left keeps one hit point.
    auto* l_pLast = new CQDSLevelStats;
    l_pLast->m_nClass = kFighter;
    l_pLast->m_nHitDie = 50;
    r_stats.LevelUp(l_pLast, 0, 1, 0, 1);
    // Three points left against a loss of at least the hit die of 50; the result stops at 1 and
    // not below zero.
    l_pCreature->m_nCurrentHitPoints = 3;
    r_stats.LevelDown(l_pLast);
    EXPECT_EQ(l_pCreature->m_nCurrentHitPoints, 1);
}

TEST_F(LevelUpTest, GainingOrLosingALevelRebuildsTheCombatSummary)
{
    StatsCreature* l_pCreature = Creature({{kFighter, 2}}, 13);
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    // Built once by hand for a starting value. The tests below do not call it again, so the new
    // values must come from LevelUp and LevelDown themselves.
    r_stats.UpdateCombatInformation();
    ASSERT_EQ(r_stats.m_pCombatInformation->m_nOnHandAttackModifier, 1);

    auto* l_pRecord = new CQDSLevelStats;
    l_pRecord->m_nClass = kFighter;
    // Strength goes from 13 (+1) to 14 (+2), the smallest step that changes the modifier.
    l_pRecord->m_nAbilityGain = CQDSCreatureStats::kAbilitySTR;
    r_stats.LevelUp(l_pRecord, 0, 1, 0, 1);
    EXPECT_EQ(r_stats.m_pCombatInformation->m_nOnHandAttackModifier, 2);
    r_stats.LevelDown(l_pRecord);
    EXPECT_EQ(r_stats.m_pCombatInformation->m_nOnHandAttackModifier, 1);
}

TEST_F(LevelUpTest, LevelDownEmptiesOnlyTheSlotsOfTheSpellsItTakesBack)
{
    StatsCreature* l_pCreature = Creature({{kWizard, 3}});
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    r_stats.m_aClasses[0].AddKnownSpell(1, kPlain);
    auto* l_pRecord = new CQDSLevelStats;
    l_pRecord->m_nClass = kWizard;
    l_pRecord->m_lstKnownList[2].Add(kHold);
    r_stats.LevelUp(l_pRecord, 0, 1, 0, 1);
    // Refreshes the slots for wizard level 4, so that level 2 has a slot for Hold; the assertion
    // below makes sure of it.
    r_stats.RecomputeSpellSlots();
    ASSERT_GE(r_stats.GetNumMemorizedSlots(0, 2), 1);
    ASSERT_EQ(r_stats.SetMemorizedSpell(0, 0, kPlain, 0, 0, 1), 1);
    // Slot numbers count within a spell's own level, so Plain and Hold can both take slot 0 while
    // Acid goes into slot 1 of level 0.
    ASSERT_EQ(r_stats.SetMemorizedSpell(0, 0, kHold, 0, 0, 1), 1);
    ASSERT_EQ(r_stats.SetMemorizedSpell(0, 1, kAcid, 0, 0, 1), 1);

    r_stats.LevelDown(l_pRecord);
    // Hold came with the record and loses its slot. Plain was known before and Acid was not in the
    // record, so both keep theirs.
    EXPECT_EQ(r_stats.GetMemorizedSpellId(0, 2, 0), -1);
    EXPECT_EQ(r_stats.GetMemorizedSpellId(0, 1, 0), static_cast<int32_t>(kPlain));
    EXPECT_EQ(r_stats.GetMemorizedSpellId(0, 0, 1), static_cast<int32_t>(kAcid));
    EXPECT_EQ(r_stats.m_aClasses[0].GetNumKnownSpells(2), 0);
}

TEST_F(LevelUpTest, TheFastestMovementFeatWinsAndLosingItClearsTheBonus)
{
    struct Case {
        std::vector<uint16_t> m_feats;
        float m_fValue;
    };
    // Feat 485 alone gives 2 and together with 486 gives 4, not 6: the highest bonus counts and
    // they do not add up. Feat 40 has no effect on movement, so it checks the case without a
    // bonus.
    const Case kCases[] = {{{486, 488}, 18.288f}, {{485, 486}, 4.0f}, {{485}, 2.0f}, {{40}, 0.0f}};
    for (const Case& l_case : kCases) {
        StatsCreature* l_pCreature = Creature({{kFighter, 2}});
        CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
        auto* l_pRecord = new CQDSLevelStats;
        l_pRecord->m_nClass = kFighter;
        for (uint16_t l_nFeat : l_case.m_feats) {
            l_pRecord->m_lstFeats.Add(l_nFeat);
        }
        r_stats.LevelUp(l_pRecord, 0, 1, 0, 1);
        EXPECT_FLOAT_EQ(r_stats.m_fMovementBonus, l_case.m_fValue) << l_case.m_feats.front();
        EXPECT_EQ(r_stats.m_bMovementBonus, l_case.m_fValue > 0.0f ? 1 : 0);
        r_stats.LevelDown(l_pRecord);
        EXPECT_EQ(r_stats.m_bMovementBonus, 0);
        EXPECT_FLOAT_EQ(r_stats.m_fMovementBonus, 0.0f);
    }
}

TEST_F(LevelUpTest, FeatAbilityBonusesCountFeatsAndOneDragonLevel)
{
    CTavArrayList<uint16_t> l_feats;
    for (uint16_t l_nFeat : {814, 823, 784, 774, 794, 804, 764, 773, 824, 40}) {
        l_feats.Add(l_nFeat);
    }
    // Filled with 9 to show that the function overwrites the array and does not add to what is
    // there. The same array is passed to all three calls.
    int32_t l_aAmounts[6] = {9, 9, 9, 9, 9, 9};
    CQDSCreatureStats::GetFeatAbilityBonuses(l_feats, l_aAmounts, 0);
    // Ten feats go in but the amounts add up to 8, so two of the ids grant nothing. Several feats
    // for the same ability add up, as the 2 at either end shows.
    EXPECT_EQ(std::vector<int32_t>(l_aAmounts, l_aAmounts + 6), (std::vector<int32_t>{2, 1, 1, 1, 1, 2}));
    CQDSCreatureStats::GetFeatAbilityBonuses(CTavArrayList<uint16_t>(), l_aAmounts, 10);
    // The last argument is a level whose bonuses stand alone: 10 gives 4 and 2, without the 2 at
    // index 3 that 9 gives below.
    EXPECT_EQ(std::vector<int32_t>(l_aAmounts, l_aAmounts + 6), (std::vector<int32_t>{4, 0, 0, 0, 0, 2}));
    CQDSCreatureStats::GetFeatAbilityBonuses(CTavArrayList<uint16_t>(), l_aAmounts, 9);
    EXPECT_EQ(std::vector<int32_t>(l_aAmounts, l_aAmounts + 6), (std::vector<int32_t>{0, 0, 0, 2, 0, 0}));
}

// ---- Automatic level-up ----

TEST_F(LevelUpTest, AnNpcLevelsUpFromItsPackage)
{
    StatsCreature* l_pCreature = Creature({{kFighter, 1}});
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    r_stats.m_nStartingPackage = 4;  // the fighter's own row
    // 255 for the class and for the package means the creature's own: it goes on as a fighter and
    // uses the starting package set above.
    ASSERT_TRUE(r_stats.AutoLevelUp(255, 1, 255));
    EXPECT_EQ(r_stats.GetLevel(0), 2);
    ASSERT_EQ(r_stats.m_lstLevelStats.num, 2);
    const CQDSLevelStats* l_pRecord = r_stats.m_lstLevelStats[1];
    EXPECT_EQ(l_pRecord->m_nHitDie, 10);
    // The step from level 1 to 2 is not a fourth level, so the record names no ability.
    EXPECT_EQ(l_pRecord->m_nAbilityGain, CQDSLevelStats::kNoAbility);
    // Four points (2 + Intelligence 14) all go into the first skill of the table.
    EXPECT_EQ(r_stats.GetBaseSkillRank(3), 4);
    EXPECT_EQ(r_stats.GetBaseSkillRank(6), 0);
    // The class grants Toughness at its second level.
    EXPECT_EQ(r_stats.HasFeat(10), 1);
}

TEST_F(LevelUpTest, APreferenceTableNameMustBeAPlainResourceName)
{
    const std::string l_sPackages =
        "   Label  ClassID  Attribute  SkillPref2DA  FeatPref2DA  SpellPref2DA  School  Domain1  Domain2\n"
        "0  Fighter  4  STR  ../qd_pkskill_fig  ****  ****  ****  ****  ****\n";
    ASSERT_EQ(g_pRules->m_p2DArrays->m_pPackages->Load2DArrayFromText(l_sPackages.data(),
                                                                      static_cast<uint32_t>(l_sPackages.size())),
              1);
    StatsCreature* l_pCreature = Creature({{kFighter, 1}});
    // Package 0 is the row loaded above. A preference table that cannot be used does not stop the
    // level-up; it only leaves the choices unmade.
    ASSERT_TRUE(l_pCreature->m_pStats->AutoLevelUp(255, 1, 0));
    // No table was read: the four points stay unspent.
    EXPECT_EQ(l_pCreature->m_pStats->GetBaseSkillRank(3), 0);
    EXPECT_EQ(l_pCreature->m_pStats->m_nSkillPoints, 4);
}

TEST_F(LevelUpTest, AnotherClassesPackageFallsBackToTheFirstPackageOfTheClass)
{
    StatsCreature* l_pCreature = Creature({{kFighter, 1}});
    // Package 9 belongs to another class. The level is still gained, with package 4 in its place,
    // and the log records the switch.
    ASSERT_TRUE(l_pCreature->m_pStats->AutoLevelUp(kFighter, 1, 9));
    EXPECT_NE(Log().find("AutoLevelUp: Package 9 not valid for class 4- using package 4\n"), std::string::npos);

    // ---- a class without a package ----
    const std::string l_sNoRogue =
        "   Label  ClassID  Attribute  SkillPref2DA  FeatPref2DA  SpellPref2DA  School  Domain1  Domain2\n"
        "0  Fighter  4  STR  qd_pkskill_fig  qd_pkfeat_fig  ****  ****  ****  ****\n";
    // Replaces the package table with one that has only a fighter row, so no fallback exists for
    // the rogue.
    ASSERT_EQ(g_pRules->m_p2DArrays->m_pPackages->Load2DArrayFromText(l_sNoRogue.data(),
                                                                      static_cast<uint32_t>(l_sNoRogue.size())),
              1);
    // ---- end a class without a package ----
    StatsCreature* l_pRogue = Creature({{kFighter, 1}});
    const std::string l_sBefore = Fingerprint(*l_pRogue->m_pStats);
    EXPECT_FALSE(l_pRogue->m_pStats->AutoLevelUp(kRogue, 1, 0));
    EXPECT_NE(Log().find("AutoLevelUp: Unable to find a valid package for class: 8\n"), std::string::npos);
    // The request fails before any class entry is added, so neither the fingerprint nor the number
    // of classes may change.
    EXPECT_EQ(Fingerprint(*l_pRogue->m_pStats), l_sBefore);
    EXPECT_EQ(l_pRogue->m_pStats->m_nNumClasses, 1);
}

TEST_F(LevelUpTest, ThePackageAbilityOnlyOnEveryFourthLevel)
{
    // From 3 to 4 the package raises ability 0, strength, from 14 to 15. From 4 to 5 the record
    // holds 6, the value for no ability, and strength stays at 14.
    for (auto [l_nLevel, l_nAbility] : {std::pair{uint8_t{3}, uint8_t{0}}, std::pair{uint8_t{4}, uint8_t{6}}}) {
        StatsCreature* l_pCreature = Creature({{kFighter, l_nLevel}});
        CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
        ASSERT_TRUE(r_stats.AutoLevelUp(255, 1, 4)) << int{l_nLevel};
        EXPECT_EQ(r_stats.m_lstLevelStats[r_stats.m_lstLevelStats.num - 1]->m_nAbilityGain, l_nAbility);
        EXPECT_EQ(r_stats.m_aAbilityScores[0], l_nAbility == 0 ? 15 : 14);
    }
}

TEST_F(LevelUpTest, AutoLevelUpRefusesWhatItCannotDoAndSaysWhy)
{
    StatsCreature* l_pShort = Creature({{kFighter, 2}});
    // Cuts the history to one record for a level 2 creature. The mismatch is what makes
    // AutoLevelUp refuse.
    SetHistory(*l_pShort->m_pStats, kFighter, 1);
    EXPECT_FALSE(l_pShort->m_pStats->AutoLevelUp(255, 1, 0));
    EXPECT_NE(Log().find("AutoLevelUp: Level is too high, cannot proceed with levelup.\n"), std::string::npos);

    StatsCreature* l_pFull = Creature({{kFighter, 1}, {kRogue, 1}, {kSorcerer, 1}});
    // All three entries are taken and the wizard is not among them, so the new class has nowhere
    // to go.
    EXPECT_FALSE(l_pFull->m_pStats->AutoLevelUp(kWizard, 1, 1));
    EXPECT_NE(Log().find("AutoLevelUp: Too many classes.\n"), std::string::npos);

    StatsCreature* l_pBarred = Creature({{kFighter, 1}});
    EXPECT_FALSE(l_pBarred->m_pStats->AutoLevelUp(kChampion, 1, 0));
    EXPECT_NE(Log().find("AutoLevelUp: Cannot levelup, levelup or class not available\n"), std::string::npos);
}

TEST_F(LevelUpTest, AWizardLearnsFromThePackageAndCantripsDoNotCount)
{
    StatsCreature* l_pCreature = Creature({{kFighter, 2}}, 18);
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    WriteTable("qd_pkspell_arc", "   Label  SpellIndex\n0  Acid  0\n1  Bless  1\n2  Ward  5\n3  Plain  8\n4  Hold  2\n");
    ASSERT_EQ(m_pResMan->UpdateResourceDirectory("OVERRIDE:"), 1);
    // Needed after the directory update: a table cached earlier would otherwise be used instead of
    // the one just written.
    g_pRules->m_p2DArrays->ClearCached2DAs();
    ASSERT_TRUE(r_stats.AutoLevelUp(kWizard, 1, 10));
    const CQDSCreatureClass& l_entry = r_stats.m_aClasses[1];
    EXPECT_EQ(l_entry.m_nSchool, 1);
    EXPECT_EQ(l_entry.m_lstKnownSpells[0], std::vector<uint32_t>{kAcid});
    // Abjuration's opposite school is 6; the fixture's spells are of school 0, so all three level 1
    // spells fit within 3 + 4.
    EXPECT_EQ(l_entry.m_lstKnownSpells[1], (std::vector<uint32_t>{kBless, kWard, kPlain}));
}

TEST_F(LevelUpTest, ADuplicatePreparedSlotIsRefilledFromThePackage)
{
    WriteTable("qd_pkspell_div", "   Label  SpellIndex\n0  Bless  1\n1  Plain  8\n2  Hold  2\n");
    ASSERT_EQ(m_pResMan->UpdateResourceDirectory("OVERRIDE:"), 1);
    g_pRules->m_p2DArrays->ClearCached2DAs();
    StatsCreature* l_pCreature = Caster({{kCleric, 1}});
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    r_stats.m_nStartingPackage = 2;
    const uint8_t l_nSlots = r_stats.GetNumMemorizedSlots(0, 1);
    // The duplicate below needs two slots at level 1, so the test stops here if the fixture grants
    // fewer.
    ASSERT_GE(l_nSlots, 2);
    ASSERT_EQ(r_stats.SetMemorizedSpell(0, 0, kBless, 0, 0, 1), 1);
    ASSERT_EQ(r_stats.SetMemorizedSpell(0, 1, kBless, 0, 0, 1), 1);
    EXPECT_EQ(r_stats.MemorizePackageSpells(1), 1);
    // The first Bless stays where it is; only the repeated copy is treated as free to replace.
    EXPECT_EQ(r_stats.GetMemorizedSpellId(0, 1, 0), static_cast<int32_t>(kBless));
    std::vector<int32_t> l_spells;
    for (uint8_t s = 0; s < l_nSlots; ++s) {
        l_spells.push_back(r_stats.GetMemorizedSpellId(0, 1, s));
        EXPECT_EQ(r_stats.GetMemorizedSpellReady(0, 1, s), 1);
    }
    // -1 marks an empty slot, so the refill must have left none. The loop above also requires
    // every copy to be ready.
    EXPECT_EQ(std::count(l_spells.begin(), l_spells.end(), -1), 0);
    // Plain was not prepared: it takes the last free slot.
    EXPECT_EQ(l_spells.back(), static_cast<int32_t>(kPlain));
}

}  // namespace levelup_test
}  // namespace qdv::test
