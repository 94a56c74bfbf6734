// The record, its class entries, experience and the level history.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "statsfixture.h"

namespace qdv::test {
namespace {

class StatsRecordTest : public StatsTest {};

// The record is built without a creature, so these values owe nothing to one.
TEST_F(StatsRecordTest, NewRecordHasItsDefaults)
{
    CQDSCreatureStats l_stats(nullptr);
    EXPECT_EQ(l_stats.GetNumClasses(), 1);
    EXPECT_EQ(l_stats.GetClass(0), 0);
    EXPECT_EQ(l_stats.GetClassLevel(0, 0), 1);
    EXPECT_EQ(l_stats.GetLevel(0), 1);
    EXPECT_EQ(l_stats.GetClass(1), 255);
    EXPECT_EQ(l_stats.GetClass(2), 255);
    // GetClass answers 255 for an entry not in use, so the raw field is read as well to show what
    // the entry itself holds.
    EXPECT_EQ(l_stats.m_aClasses[2].m_nClass, 255);
    EXPECT_EQ(l_stats.GetClassInfo(1), nullptr);
    // One class level goes with one history record. The assertion is fatal because the record is
    // dereferenced next.
    ASSERT_EQ(l_stats.m_lstLevelStats.num, 1);
    const CQDSLevelStats* l_pRecord = l_stats.GetLevelStats(0);
    EXPECT_EQ(l_pRecord->m_lstFeats.num, 0);
    EXPECT_EQ(l_pRecord->m_nAbilityGain, 6);
    EXPECT_EQ(l_pRecord->m_nNumSkills, g_pRules->m_nNumSkills);
    EXPECT_EQ(l_stats.GetLevelStats(1), nullptr);
    for (int a = 0; a < CQDSCreatureStats::kAbilities; ++a) {
        EXPECT_EQ(l_stats.m_aAbilityScores[a], 0) << a;
        EXPECT_EQ(l_stats.GetAbilityMod(static_cast<uint8_t>(a)), 0) << a;
    }
    EXPECT_EQ(l_stats.m_nRace, 6);
    EXPECT_EQ(l_stats.m_bIsPC, 1);
    EXPECT_EQ(l_stats.m_nFactionId, -1);
    EXPECT_EQ(l_stats.m_aClasses[0].m_nDomain2, 1);
    EXPECT_EQ(l_stats.m_nExperience, 0u);
}

TEST_F(StatsRecordTest, ClassQueriesStayWithinTheEntriesInUse)
{
    CQDSCreatureStats l_stats(nullptr);
    SetClasses(l_stats, {{4, 3}, {10, 2}});
    l_stats.m_aClasses[0].m_nNegativeLevels = 5;  // more than the entry's levels
    l_stats.m_aClasses[2].m_nClass = 4;           // not in use
    // Without negative levels counted the total is 3 + 2 = 5. With them, the first entry stops at
    // 0 instead of going to -2, so the second still contributes its full 2; a plain sum would give
    // 0.
    EXPECT_EQ(l_stats.GetLevel(0), 5);
    EXPECT_EQ(l_stats.GetLevel(1), 2);
    EXPECT_EQ(l_stats.GetClassLevel(0, 1), 0);
    EXPECT_EQ(l_stats.GetClassIndexById(10), 1);
    EXPECT_EQ(l_stats.GetClassIndexById(5), 255);
    EXPECT_EQ(l_stats.GetClassLevelById(4), 3);
    EXPECT_EQ(l_stats.GetClassNegativeLevels(2), 0);
    // Setting an entry that is not in use is ignored, so nothing is left behind in it.
    l_stats.SetClassNegativeLevels(2, 3);
    EXPECT_EQ(l_stats.m_aClasses[2].m_nNegativeLevels, 0);
    l_stats.SetClassNegativeLevels(1, 1);
    EXPECT_EQ(l_stats.GetClassLevel(1, 1), 1);
}

TEST_F(StatsRecordTest, FullNameJoinsTheNamesWithOneBlank)
{
    CQDSCreatureStats l_stats(nullptr);
    l_stats.m_sFirstName.AddString(0, CTavString("Brakk"));
    // With no last name there must be no trailing blank.
    EXPECT_EQ(std::string(l_stats.GetFullName().CStr()), "Brakk");
    l_stats.m_sLastName.AddString(0, CTavString("Stonefist"));
    EXPECT_EQ(std::string(l_stats.GetFullName().CStr()), "Brakk Stonefist");
}

TEST_F(StatsRecordTest, PlayerIsToldOfGainLossAndAnAvailableLevel)
{
    StatsCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    r_stats.m_bIsPC = 1;
    auto* l_pPlayer = new CQDSPlayer(3);
    // The player is tied to the creature by object id and has to be in the player list for the
    // record to find whom to tell.
    l_pPlayer->m_nGameObjectId = l_pCreature->m_idSelf;
    m_app.GetInternal()->AddPlayerToList(l_pPlayer);
    l_pCreature->m_bPlayerCharacter = 1;

    r_stats.SetExperience(1500, 1);
    r_stats.SetExperience(1700, 1);  // the level was available already
    r_stats.SetExperience(200, 1);
    r_stats.SetExperience(200, 1);  // unchanged: nothing to tell
    using Sent = std::pair<uint16_t, int32_t>;
    // Going from 0 to 1500 sends the gain (182) and the available level (11), 1500 to 1700 only
    // the gain of 200, and 1700 to 200 the loss (183) as a positive 1500.
    EXPECT_EQ(l_pCreature->m_feedback, (std::vector<Sent>{{182, 1500}, {11, 0}, {182, 200}, {183, 1500}}));
}

// The floor is the server's minimum level, and the record count is the length of the history
// before the loss, which may be shorter than the creature's level.
struct LossCase {
    const char* m_pName;
    int32_t m_nFloor;
    int m_nRecords;
    uint8_t m_nLevelAfter;
};

// GoogleTest finds this through the namespace of the argument and prints the case name instead of
// the bytes of the struct.
void PrintTo(const LossCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.m_pName;
}

class ExperienceLossTest : public StatsTest, public ::testing::WithParamInterface<LossCase> {};

// A level-5 fighter set to 4000 experience (level 3 reached, 4 not) loses levels from the top, one
// record each, down to the server's floor; a level without its record ends the loss.
TEST_P(ExperienceLossTest, LevelsLeaveDownToTheFloor)
{
    const LossCase& l_case = GetParam();
    StatsCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    SetClasses(r_stats, {{4, 5}});
    SetHistory(r_stats, 4, l_case.m_nRecords);
    // The feat is noted in the last history record as well as in the creature's own list, so
    // losing that level has to take it away again.
    r_stats.m_lstLevelStats[r_stats.m_lstLevelStats.num - 1]->AddFeat(3);
    r_stats.AddFeat(3);
    r_stats.m_nExperience = 10000;
    // Five levels of 8 hit points each, which is why every lost level is expected to cost 8.
    l_pCreature->m_nBaseMaxHitPoints = 40;
    l_pCreature->m_nCurrentHitPoints = 40;
    m_pOptions->m_nMinLevel = l_case.m_nFloor;

    r_stats.SetExperience(4000, 1);

    EXPECT_EQ(r_stats.m_nExperience, 4000u);
    EXPECT_EQ(r_stats.GetLevel(0), l_case.m_nLevelAfter);
    const int l_nLost = 5 - l_case.m_nLevelAfter;
    EXPECT_EQ(r_stats.m_lstLevelStats.num, l_case.m_nRecords - l_nLost);
    EXPECT_EQ(l_pCreature->m_nBaseMaxHitPoints, 40 - 8 * l_nLost);
    // The conditional covers the whole condition: the feat goes only if a level was lost. In
    // FloorFour one level goes, leaving 4 records, 32 hit points and no feat.
    EXPECT_EQ(r_stats.HasFeat(3), l_nLost > 0 && l_case.m_nRecords == 5 ? 0 : 1);
}

// Experience of 4000 supports level 3, so FloorOne loses two levels and FloorFour one. A floor at
// or above the current level keeps level 5 and does not raise it. With a single record level 5 has
// none to undo, so nothing is lost.
INSTANTIATE_TEST_SUITE_P(Cases, ExperienceLossTest,
                         ::testing::Values(LossCase{"FloorOne", 1, 5, 3}, LossCase{"FloorFour", 4, 5, 4},
                                           LossCase{"FloorFive", 5, 5, 5}, LossCase{"FloorAbove", 9, 5, 5},
                                           LossCase{"NoRecordsBeyondTheFirst", 1, 1, 5}),
                         [](const ::testing::TestParamInfo<LossCase>& a_info) {
                             // GoogleTest builds the test names from these, so they must be unique
                             // and free of blanks and punctuation.
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(StatsRecordTest, GameMasterAndSilentChangesKeepTheLevels)
{
    StatsCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    SetClasses(r_stats, {{4, 5}});
    SetHistory(r_stats, 4, 5);
    r_stats.m_nExperience = 10000;
    r_stats.m_bIsDM = 1;
    // For a game master the call changes nothing at all, not even the experience.
    r_stats.SetExperience(0, 1);
    EXPECT_EQ(r_stats.m_nExperience, 10000u);
    r_stats.m_bIsDM = 0;
    // With 0 as the second argument the experience is written but the levels stay, although 0
    // experience would not support level 5.
    r_stats.SetExperience(0, 0);
    EXPECT_EQ(r_stats.m_nExperience, 0u);
    EXPECT_EQ(r_stats.GetLevel(0), 5);
}

// Entries are pairs of class and level; the last field is what remains of a gain of 1000 after the
// penalty.
struct PenaltyCase {
    const char* m_pName;
    uint16_t m_nRace;
    std::pair<uint8_t, uint8_t> m_aEntries[3];
    uint32_t m_nGained;
};

void PrintTo(const PenaltyCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.m_pName;
}

class MulticlassPenaltyTest : public StatsTest, public ::testing::WithParamInterface<PenaltyCase> {};

// The favoured class is left out and the others are compared with each other. With levels 6, 5 and
// 3 and the 6 favoured, 3 lies two behind 5 and costs a fifth: 1000 becomes 800. With 6, 5 and 4
// the gap is one and the gain stays whole, even though 4 is two behind the favoured class.
TEST_P(MulticlassPenaltyTest, LaggingClassesCostAFifthEach)
{
    const PenaltyCase& l_case = GetParam();
    StatsCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    SetClasses(r_stats, {l_case.m_aEntries[0], l_case.m_aEntries[1], l_case.m_aEntries[2]});
    r_stats.m_nRace = l_case.m_nRace;
    // Starting above zero shows that the gain is added to what is there, and that the penalty
    // touches only the gain.
    r_stats.m_nExperience = 500;
    r_stats.AddExperience(1000);
    EXPECT_EQ(r_stats.m_nExperience, 500 + l_case.m_nGained);
}

// Every class of the data set has the experience penalty. Race 0 favours class 4, race 7 none.
INSTANTIATE_TEST_SUITE_P(
    Cases, MulticlassPenaltyTest,
    ::testing::Values(PenaltyCase{"OneLaggingBesideTheFavoured", 0, {{4, 6}, {10, 5}, {8, 3}}, 800},
                      PenaltyCase{"WithinOneLevel", 0, {{4, 6}, {10, 5}, {8, 4}}, 1000},
                      PenaltyCase{"HighestLevelCountsAsFavoured", 7, {{0, 2}, {4, 7}, {8, 5}}, 800},
                      PenaltyCase{"TwoLagging", 0, {{10, 9}, {8, 3}, {4, 1}}, 800},
                      PenaltyCase{"FarBehindTheOtherPenaltyClass", 0, {{4, 9}, {10, 1}, {8, 8}}, 800}),
    [](const ::testing::TestParamInfo<PenaltyCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(StatsRecordTest, ExperienceIsDroppedWithTheMarkAndNeverWraps)
{
    StatsCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    l_pCreature->m_bNoExperience = 1;
    r_stats.AddExperience(1000);
    EXPECT_EQ(r_stats.m_nExperience, 0u);
    l_pCreature->m_bNoExperience = 0;
    // Only 15 points fit below the 32-bit limit. Plain unsigned addition would wrap to 984, so the
    // sum has to stop at the maximum.
    r_stats.m_nExperience = 0xfffffff0u;
    r_stats.AddExperience(1000);
    EXPECT_EQ(r_stats.m_nExperience, 0xffffffffu);
}

TEST_F(StatsRecordTest, LevelFromExperienceAndEffectiveLevel)
{
    StatsCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    SetClasses(r_stats, {{4, 3}});
    r_stats.m_nExperience = 10000;  // enough for level 5
    // Without the player mark the experience is ignored and the class levels are the answer.
    EXPECT_EQ(r_stats.GetLevelFromExperience(), 3);  // not a player character
    EXPECT_EQ(r_stats.GetEffectiveCRLevel(), 3);
    r_stats.m_bIsPC = 1;
    EXPECT_EQ(r_stats.GetExperienceForNextLevel(), 6000u);
    EXPECT_EQ(r_stats.GetLevelFromExperience(), 5);
    // Two levels waiting, plus the class's effective level for level 3 (2).
    EXPECT_EQ(r_stats.GetEffectiveCRLevel(), 4);
    // The server's maximum caps the result: 10000 experience would give level 5, but 4 is
    // reported.
    m_pOptions->m_nMaxLevel = 4;
    EXPECT_EQ(r_stats.GetLevelFromExperience(), 4);
}

TEST_F(StatsRecordTest, LevelUpNeedsExperienceRoomAndNoBarringAssociation)
{
    StatsCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    SetClasses(r_stats, {{4, 3}});
    EXPECT_EQ(r_stats.CanLevelUp(), 1);  // not a player character
    r_stats.m_bIsPC = 1;
    // One point short of the 6000 that level 4 needs; reaching the threshold exactly is enough.
    r_stats.m_nExperience = 5999;
    EXPECT_EQ(r_stats.CanLevelUp(), 0);
    r_stats.m_nExperience = 6000;
    EXPECT_EQ(r_stats.CanLevelUp(), 1);
    // The creature already stands at level 3, so a maximum of 3 leaves no room however much
    // experience it has.
    m_pOptions->m_nMaxLevel = 3;
    EXPECT_EQ(r_stats.CanLevelUp(), 0);
    // The maximum is raised again so that the next refusal can only come from the association.
    m_pOptions->m_nMaxLevel = 40;
    l_pCreature->m_nAssociateType = 3;
    EXPECT_EQ(r_stats.CanLevelUp(), 0);
}

TEST_F(StatsRecordTest, LevelUpAndDownOfOneRecordLeaveTheCreatureAsItWas)
{
    StatsCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    SetClasses(r_stats, {{4, 2}});
    SetHistory(r_stats, 4, 2);
    r_stats.SetSTRBase(14);
    r_stats.SetBaseSkillRank(1, 2);
    l_pCreature->m_nBaseMaxHitPoints = 20;
    l_pCreature->m_nCurrentHitPoints = 20;

    // The test does not delete the record: LevelUp appends it to the history, which grows from 2
    // to 3, and LevelDown takes it out again.
    auto* l_pRecord = new CQDSLevelStats;
    l_pRecord->m_nClass = 10;
    l_pRecord->m_nHitDie = 4;
    l_pRecord->m_nAbilityGain = CQDSCreatureStats::kAbilitySTR;
    l_pRecord->SetSkillRank(1, 3);
    l_pRecord->AddFeat(3);
    l_pRecord->AddFeat(816);  // one more strength
    // Class 10 is new to the creature, so a second entry is opened for it, and the 7 ends up as
    // that entry's school.
    r_stats.LevelUp(l_pRecord, 0, 0, 7, 1);
    EXPECT_EQ(r_stats.GetNumClasses(), 2);
    EXPECT_EQ(r_stats.GetClassLevel(1, 0), 1);
    EXPECT_EQ(r_stats.m_aClasses[1].m_nSchool, 7);
    EXPECT_EQ(r_stats.m_nLevelUpClassEntry, 1);
    // Base 14, plus one for the record's ability gain and one for feat 816, makes 16, which lifts
    // the modifier from 2 to 3.
    EXPECT_EQ(r_stats.m_aAbilityScores[0], 16);
    EXPECT_EQ(r_stats.GetAbilityMod(0), 3);
    // The record holds the ranks gained at this level, not the total: 2 + 3 = 5.
    EXPECT_EQ(r_stats.GetBaseSkillRank(1), 5);
    EXPECT_EQ(r_stats.HasFeat(3), 1);
    EXPECT_EQ(l_pCreature->m_nCurrentHitPoints, 24);
    EXPECT_EQ(r_stats.m_lstLevelStats.num, 3);

    r_stats.LevelDown(l_pRecord);
    EXPECT_EQ(r_stats.GetNumClasses(), 1);  // the only level of the second class emptied it
    EXPECT_EQ(r_stats.GetClass(1), 255);
    // Both sources of strength must be taken back, the ability gain and the feat; undoing just one
    // would leave 15.
    EXPECT_EQ(r_stats.m_aAbilityScores[0], 14);
    EXPECT_EQ(r_stats.GetAbilityMod(0), 2);
    EXPECT_EQ(r_stats.GetBaseSkillRank(1), 2);
    EXPECT_EQ(r_stats.HasFeat(3), 0);
    EXPECT_EQ(r_stats.HasFeat(816), 0);
    EXPECT_EQ(l_pCreature->m_nBaseMaxHitPoints, 20);
    EXPECT_EQ(l_pCreature->m_nCurrentHitPoints, 20);
    EXPECT_EQ(r_stats.m_lstLevelStats.num, 2);
    // The entry noted at level-up was 1, which no longer exists, so it must fall back to the
    // remaining class.
    EXPECT_EQ(r_stats.m_nLevelUpClassEntry, 0);
}

}  // namespace
}  // namespace qdv::test
