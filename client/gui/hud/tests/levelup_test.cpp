/*
 * Checks the level-up from the hit-point arithmetic up to the message sent to the server. The
 * first two suites call the static roll and gain functions without rules. LevelUpTest adds a small
 * rules table and a talk table, then covers the summary text, the copy of the statistics and the
 * flow. In the flow, StartLevelUp makes a temporary creature, the screens change it, a summary
 * opens once the chain finishes, and accepting that sends 29/0. A single-player game is paused by
 * message 6/25 for as long as the level-up lasts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "clientchargen/panellevelup.h"
#include "clientchargen/panelchargenfeats.h"
#include "clientchargen/panelchargenskills.h"
#include "clientchargen/panelchargensteps.h"
#include "clienthud/qdlevelup.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdskill.h"
#include "gamerules/qdspell.h"
#include "hudflowsfixture.h"
#include "lumarin/consolefunc.h"
#include "platform/crtrand.h"

namespace hud_test {
namespace {

using qdv::test::RecordedMessageReader;

// The screen the level-up shows closes as the chain's last screen does when the level is complete.
void FinishChain(CQDLevelUp& r_levelUp)
{
    // The cast gives null both when no screen is open and when the screen is no chain step. The
    // assertion then leaves only this helper, so callers check for the summary themselves.
    auto* l_pStep = dynamic_cast<CPanelCharGenStep*>(r_levelUp.GetCurrentScreen());
    ASSERT_NE(l_pStep, nullptr);
    l_pStep->Finish(0x8016);
}

constexpr uint8_t kFighter = 4;
constexpr uint8_t kWizard = 10;
constexpr uint8_t kClass34 = 34;
// Lies inside the ten feats the rules table below holds, so its name can be looked up for the
// summary.
constexpr uint16_t kCleave = 7;
constexpr uint16_t kToughness = 40;
constexpr uint16_t kClassHitPointFeat = 891;

// ---- The roll and the shown gain, without rules ----

struct RollCase {
    // One die and level with the exact lowest and highest roll expected.
    const char* m_pName;
    int32_t m_nDie;
    uint32_t m_nNewLevel;
    bool m_bFullHitDie;
    int32_t m_nLowest;
    int32_t m_nHighest;
};

void PrintTo(const RollCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class LevelUpRoll : public ::testing::TestWithParam<RollCase> {};

// The fixed seed makes the 400 rolls repeatable. Both ends must actually turn up, so a range that
// is too narrow fails as surely as one too wide.
TEST_P(LevelUpRoll, StaysInItsRangeAndReachesBothEnds)
{
    const RollCase& r_case = GetParam();
    qdv::CrtSrand(1234);
    std::set<int32_t> l_seen;
    for (int i = 0; i < 400; ++i) {
        l_seen.insert(CQDLevelUp::RollHitPoints(r_case.m_nDie, r_case.m_nNewLevel, r_case.m_bFullHitDie));
    }
    // The set is sorted, so its first and last elements are the lowest and highest rolls seen.
    EXPECT_EQ(*l_seen.begin(), r_case.m_nLowest);
    EXPECT_EQ(*l_seen.rbegin(), r_case.m_nHighest);
}

// A die of 8 gives 8 up to level 3 and 4 to 8 at level 5, unless the flag forces the whole die. A
// die of 0 is treated as 1, and a die of -6 yields 0.
INSTANTIATE_TEST_SUITE_P(Hud, LevelUpRoll,
                         ::testing::Values(RollCase{"ToLevelThreeTheWholeDie", 8, 3, false, 8, 8},
                                           RollCase{"ToLevelFiveHalfToWhole", 8, 5, false, 4, 8},
                                           RollCase{"FullHitDieFlag", 8, 5, true, 8, 8},
                                           RollCase{"NoDieCountsAsOne", 0, 2, false, 1, 1},
                                           RollCase{"NegativeDieHasNoNegativeModulo", -6, 9, false, 0, 0}),
                         [](const ::testing::TestParamInfo<RollCase>& a_info) { return a_info.param.m_pName; });

// The shown gain for one roll, given the statistics before and after the level.
struct GainCase {
    const char* m_pName;
    int32_t m_nRoll;
    uint8_t m_nOldConstitution;
    uint8_t m_nNewConstitution;
    // Toughness: 1 the new statistics only, 2 both.
    int32_t m_nToughness;
    // The class in slot 0 of both statistics; the class feat adds nothing unless this is class 34.
    uint8_t m_nClass;
    uint8_t m_nNewClassLevel;
    bool m_bClassFeat;
    int32_t m_nGain;
};

void PrintTo(const GainCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class LevelUpGain : public ::testing::TestWithParam<GainCase> {};

TEST_P(LevelUpGain, AddsModifierAndFeats)
{
    const GainCase& r_case = GetParam();
    CQDCCreatureStats l_old;
    CQDCCreatureStats l_new;
    // Four levels before, the fifth taken in slot 0.
    l_old.m_ClassInfo[0].m_nClass = r_case.m_nClass;
    // The old level is one below the new, so 4 for a new level of 5 and 14 for 15.
    l_old.m_ClassInfo[0].m_nLevel = static_cast<uint8_t>(r_case.m_nNewClassLevel - 1);
    l_new.m_ClassInfo[0].m_nClass = r_case.m_nClass;
    l_new.m_ClassInfo[0].m_nLevel = r_case.m_nNewClassLevel;
    l_old.m_anAbilities[CQDCCreatureStats::kConstitution] = r_case.m_nOldConstitution;
    l_new.m_anAbilities[CQDCCreatureStats::kConstitution] = r_case.m_nNewConstitution;
    if (r_case.m_nToughness >= 1) {
        l_new.m_aFeats.push_back(kToughness);
    }
    // Held on both sides the feat is not new, so it brings no points for earlier levels.
    if (r_case.m_nToughness == 2) {
        l_old.m_aFeats.push_back(kToughness);
    }
    if (r_case.m_bClassFeat) {
        l_new.m_aFeats.push_back(kClassHitPointFeat);
    }
    // The new statistics come first and the old second; swapping them would turn gained feats and
    // abilities into lost ones.
    EXPECT_EQ(CQDLevelUp::ShownGain(r_case.m_nRoll, l_new, l_old), r_case.m_nGain);
}

// Constitution 4 has a modifier of -3, so a roll of 2 would give -1 and is raised to 1. Going from
// 13 to 14 lifts the modifier from 1 to 2: 5 + 2 and 1 for each of four earlier levels make 11.
// New Toughness gives 5 + 4 = 9, Toughness held before 5 + 1 = 6. The class feat adds 3 at class
// level 5, 5 at level 15 and nothing at level 14.
INSTANTIATE_TEST_SUITE_P(
    Hud, LevelUpGain,
    ::testing::Values(GainCase{"LowConstitutionStillGainsOne", 2, 4, 4, 0, kFighter, 5, false, 1},
                      GainCase{"PlainRollWithModifier", 5, 14, 14, 0, kFighter, 5, false, 7},
                      GainCase{"BetterModifierCountsForEarlierLevels", 5, 13, 14, 0, kFighter, 5, false, 11},
                      GainCase{"NewToughnessCountsForEarlierLevels", 5, 10, 10, 1, kFighter, 5, false, 9},
                      GainCase{"ToughnessHeldAddsOne", 5, 10, 10, 2, kFighter, 5, false, 6},
                      GainCase{"ClassFeatUpToTen", 5, 10, 10, 0, kClass34, 5, true, 8},
                      GainCase{"ClassFeatEveryFifthAboveTen", 5, 10, 10, 0, kClass34, 15, true, 10},
                      GainCase{"ClassFeatBetween", 5, 10, 10, 0, kClass34, 14, true, 5},
                      GainCase{"ClassFeatNeedsTheClass", 5, 10, 10, 0, kFighter, 5, true, 5}),
    [](const ::testing::TestParamInfo<GainCase>& a_info) { return a_info.param.m_pName; });

// ---- The copy, the summary and the flow, on a few rules rows ----

class LevelUpTest : public HudFlowsTest {
public:
    // Sets up just enough rules for the names and dice the summary reads. The HUD itself is not
    // built, as the level-up screens do not need it here.
    void SetUp() override
    {
        HudFlowsTest::SetUp();
        m_pRules = std::make_unique<CQDRules>();
        // Each count must match the array allocated with it. Forty classes leave room for the
        // fighter at index 4 and the wizard at 10.
        m_pRules->m_nNumClasses = 40;
        m_pRules->m_lstClasses = std::make_unique<CQDClass[]>(40);
        m_pRules->m_lstClasses[kFighter].m_nName = 60000;
        // The hit dice are 10 for the fighter and 4 for the wizard, which is where the gains of
        // +10 and +4 in the tests come from.
        m_pRules->m_lstClasses[kFighter].m_nHitDie = 10;
        m_pRules->m_lstClasses[kWizard].m_nName = 60001;
        m_pRules->m_lstClasses[kWizard].m_nHitDie = 4;
        m_pRules->m_nNumSkills = 2;
        m_pRules->m_lstSkills = std::make_unique<CQDSkill[]>(2);
        m_pRules->m_lstSkills[0].m_nNameStrref = 60010;
        m_pRules->m_lstSkills[1].m_nNameStrref = 60011;
        // Ten feats cover the indices 0 to 9; only index 7 is marked valid.
        m_pRules->m_nNumFeats = 10;
        m_pRules->m_lstFeats = std::make_unique<CQDFeat[]>(10);
        m_pRules->m_lstFeats[kCleave].m_bValid = 1;
        m_pRules->m_lstFeats[kCleave].m_nNameStrref = 60020;
        m_pRules->m_pSpellArray = std::make_unique<CQDSpellArray>();
        m_pRules->m_pSpellArray->m_nNumSpells = 3;
        m_pRules->m_pSpellArray->m_pSpells = std::make_unique<CQDSpell[]>(3);
        // Only spell 2 has a name of its own, and the wizard's test learns exactly that one.
        m_pRules->m_pSpellArray->m_pSpells[2].m_nName = 60030;
        // The global only borrows the rules, which stay owned by the fixture, so TearDown has to
        // clear it.
        g_pRules = m_pRules.get();
        // Ids not listed here read as "#n" with their number, so a wrong lookup shows up in the
        // text.
        UseTalkTable({{6388, "Class"},
                      {6389, "Hit Points"},
                      {6390, "Spells Gained"},
                      {10587, "Spells Lost"},
                      {6391, "Skills"},
                      {6392, "Feats"},
                      {68687, "None"},
                      {134, "Intelligence"},
                      {60000, "Fighter"},
                      {60001, "Wizard"},
                      {60010, "Climb"},
                      {60011, "Lore"},
                      {60020, "Cleave"},
                      {60030, "Magic Missile"}});
    }
    void TearDown() override
    {
        // Goes first because ending a level-up removes its creature and may send the message that
        // unpauses the game; the rules and the recording message must still be there for that.
        App().EndLevelUp();
        g_pAppManager->m_bMultiplayer = false;
        g_pRules = nullptr;
        HudFlowsTest::TearDown();
    }

    // A character of one class at a level, with the level-up going to slot 0.
    static void MakeCharacter(CQDCCreatureStats& r_stats, uint8_t a_nClass, uint8_t a_nLevel)
    {
        r_stats.m_nNumClasses = 1;
        r_stats.m_ClassInfo[0].m_nClass = a_nClass;
        r_stats.m_ClassInfo[0].m_nLevel = a_nLevel;
        r_stats.m_nLevelUpClass = 0;
        // A constitution of 10 has a modifier of 0, so a gain equals the roll unless a test
        // changes something.
        r_stats.m_anAbilities[CQDCCreatureStats::kConstitution] = 10;
        r_stats.m_anBaseAbilities[CQDCCreatureStats::kConstitution] = 10;
    }

    std::unique_ptr<CQDRules> m_pRules;
};

TEST_F(LevelUpTest, TheSummaryOfAFighterReadsAsTheTalkTableSays)
{
    CQDCCreatureStats l_old;
    MakeCharacter(l_old, kFighter, 2);
    // The new statistics start as a copy of the old, so the summary lists just what is changed
    // from here on.
    CQDCCreatureStats l_new = l_old;
    l_new.m_ClassInfo[0].m_nLevel = 3;
    l_new.SetSkillRank(0, 2);
    l_new.m_aFeats.push_back(kCleave);
    // Taken before the call, because BuildSummary also adds the gain to the new statistics it is
    // given.
    const int16_t l_nBefore = l_new.m_nMaxHitPoints;
    // The third argument stands for a networked game and the fourth for the full hit die. Level 3
    // gives the whole die of 10, so no seed is needed for an exact text.
    EXPECT_EQ(CQDLevelUp::BuildSummary(l_new, l_old, false, false),
              "Class : Fighter\n\nHit Points : +10\n\nSkills :\nClimb+2\n\nFeats :\nCleave\n");
    EXPECT_EQ(l_new.m_nMaxHitPoints - l_nBefore, 10) << "the whole die up to level 3 goes into the hit points";

    // A networked game shows no gain; an empty list reads as none.
    CQDCCreatureStats l_same = l_old;
    l_same.m_ClassInfo[0].m_nLevel = 3;
    EXPECT_EQ(CQDLevelUp::BuildSummary(l_same, l_old, true, false),
              "Class : Fighter\n\nHit Points : ?\n\nSkills :\nNone\n\nFeats :\nNone\n");
}

TEST_F(LevelUpTest, AWizardsSummaryListsSpellsAndTheAbilityOfTheFourthLevel)
{
    CQDCCreatureStats l_old;
    MakeCharacter(l_old, kWizard, 3);
    l_old.m_anAbilities[CQDCCreatureStats::kIntelligence] = 16;
    CQDCCreatureStats l_new = l_old;
    l_new.m_ClassInfo[0].m_nLevel = 4;
    // Intelligence rises from 16 to 17, which the summary shows as a line of its own with the
    // difference, +1.
    l_new.m_anAbilities[CQDCCreatureStats::kIntelligence] = 17;
    // The value pushed is an index into the spell array, 2, whose name is Magic Missile. The list
    // it goes into is that of spell level 1.
    l_new.m_ClassInfo[0].m_aKnownSpells[1].push_back(2);
    qdv::CrtSrand(7);
    // Above level 3 the die would be rolled between 2 and 4; the flag in the last argument pins it
    // at 4. The spell sections appear for the wizard, while the fighter's text has none.
    const std::string l_sText = CQDLevelUp::BuildSummary(l_new, l_old, false, true);
    // The full-hit-die flag: the whole wizard die of 4 with a modifier of 0.
    EXPECT_EQ(l_sText, "Class : Wizard\n\nIntelligence: +1\n\nHit Points : +4\n\nSpells Gained :\nMagic Missile\n\n"
                       "Spells Lost :\nNone\n\nSkills :\nNone\n\nFeats :\nNone\n");

    // With the hit-die debugging switch at 1 the die and the roll show for five seconds.
    CQDLevelUp::HitDieDebugging() = 1;
    CQDCCreatureStats l_again = l_old;
    l_again.m_ClassInfo[0].m_nLevel = 4;
    // The posted strings are shared by the whole program, so the test counts from what is already
    // there.
    const int32_t l_nBefore = GetPostedStrings().Num();
    CQDLevelUp::BuildSummary(l_again, l_old, false, true);
    // The switch is shared too. It is turned off before the first assertion that could leave the
    // test, so it never stays on for later tests.
    CQDLevelUp::HitDieDebugging() = 0;
    ASSERT_EQ(GetPostedStrings().Num(), l_nBefore + 2);
    const PostedString* l_pDie = GetPostedStrings()[l_nBefore];
    const PostedString* l_pRoll = GetPostedStrings()[l_nBefore + 1];
    EXPECT_STREQ(l_pDie->m_aText, "HitDie: 4");
    EXPECT_EQ(l_pDie->m_nRow, 1);
    EXPECT_STREQ(l_pRoll->m_aText, "HitDie Roll: 4");
    EXPECT_EQ(l_pRoll->m_nRow, 2);
    EXPECT_EQ(l_pRoll->m_nColumn, 0);
    EXPECT_FLOAT_EQ(l_pRoll->m_fLifetime, 5.0f);
}

TEST_F(LevelUpTest, TheCopyTakesTheEpicFeatOnceAtLevelTwentyAndClampsTheAlignment)
{
    // Level 20 must end with exactly one epic feat, whether the copy adds it or the player brings
    // it.
    for (bool l_bHeld : {false, true}) {
        SCOPED_TRACE(l_bHeld ? "held already" : "not held");
        CQDCCreatureStats l_player;
        MakeCharacter(l_player, kFighter, 20);
        l_player.m_sFirstName = CTavString("Ana");
        l_player.m_cPortrait = CResRef("po_hu_f_01_");
        // Above the upper limit of 100, to which the copy brings it down.
        l_player.m_nGoodEvil = 150;
        // The feat is listed twice on purpose; the copy must hold it once.
        l_player.m_aFeats = {kCleave, kCleave};
        if (l_bHeld) {
            l_player.m_aFeats.push_back(CQDLevelUp::kEpicCharacterFeat);
        }
        l_player.SetSkillRank(1, 5);
        l_player.m_aLevelUpFlags = {1, 0};
        CQDCCreatureStats l_copy;
        CQDLevelUp::CopyStatistics(l_player, l_copy);
        EXPECT_EQ(std::count(l_copy.m_aFeats.begin(), l_copy.m_aFeats.end(), CQDLevelUp::kEpicCharacterFeat), 1);
        EXPECT_EQ(std::count(l_copy.m_aFeats.begin(), l_copy.m_aFeats.end(), kCleave), 1);
        EXPECT_EQ(l_copy.m_nGoodEvil, 100);
        EXPECT_STREQ(l_copy.m_sFirstName.CStr(), "Ana");
        EXPECT_EQ(l_copy.m_cPortrait, CResRef("po_hu_f_01_"));
        EXPECT_EQ(l_copy.GetTotalLevel(), 20u);
        EXPECT_EQ(l_copy.GetSkillRank(1), 5);
        EXPECT_EQ(l_copy.m_aLevelUpFlags, l_player.m_aLevelUpFlags);
    }
    // Below level 20 no feat is added.
    CQDCCreatureStats l_player;
    MakeCharacter(l_player, kFighter, 19);
    CQDCCreatureStats l_copy;
    CQDLevelUp::CopyStatistics(l_player, l_copy);
    EXPECT_FALSE(l_copy.HasFeat(CQDLevelUp::kEpicCharacterFeat, true));
}

TEST_F(LevelUpTest, ASinglePlayerLevelUpPausesTheGameUntilItEnds)
{
    // The statistics have to be in place before the level-up starts, since it copies them at that
    // moment.
    MakeCharacter(*m_pCreature->GetStats(), kFighter, 2);
    ASSERT_EQ(App().StartLevelUp(), 1);
    CQDLevelUp* l_pLevelUp = App().GetLevelUp();
    ASSERT_NE(l_pLevelUp, nullptr);
    // The boolean in message 6/25 is 1 for pausing and 0 for going on, as the second message at
    // the end shows.
    ASSERT_EQ(Sent(6, 25), 1u);
    EXPECT_EQ(RecordedMessageReader(m_pMessage->Sent(6, 25)[0]).ReadBool(), 1);
    CQDCCreature* l_pCopy = l_pLevelUp->GetTemporaryCreature();
    ASSERT_NE(l_pCopy, nullptr);
    // Kept in a local because the level-up is gone when the id is looked up again at the end.
    const uint32_t l_oidCopy = l_pLevelUp->m_oidTemporary;
    EXPECT_NE(l_oidCopy, kPlayer);
    auto* l_pClass = dynamic_cast<CPanelCharGenClass*>(l_pLevelUp->GetCurrentScreen());
    ASSERT_NE(l_pClass, nullptr) << "the class screen opens first";
    EXPECT_EQ(l_pClass->m_oidCharacter, l_oidCopy);
    EXPECT_EQ(l_pClass->m_bLevelUp, 1);

    // The GUI's shutdown keeps everything.
    l_pLevelUp->OnPanelClosed(0x80000002u);
    EXPECT_EQ(App().GetLevelUp(), l_pLevelUp);
    EXPECT_EQ(l_pLevelUp->GetCurrentScreen(), l_pClass);

    // The chain finishes: the hit points are rolled and the summary opens.
    l_pCopy->GetStats()->m_ClassInfo[0].m_nLevel = 3;
    FinishChain(*l_pLevelUp);
    EXPECT_EQ(l_pLevelUp->GetCurrentScreen(), nullptr);
    ASSERT_NE(l_pLevelUp->m_pSummary, nullptr);
    EXPECT_TRUE(l_pLevelUp->m_pSummary->IsOpen());
    // Level 3 takes the whole die of 10 with a modifier of 0. The gain lands on the copy, and the
    // player's creature keeps its old maximum.
    EXPECT_EQ(l_pCopy->GetStats()->m_nMaxHitPoints - m_pCreature->GetStats()->m_nMaxHitPoints, 10);
    EXPECT_NE(std::string(l_pLevelUp->m_pSummary->m_sSummary.CStr()).find("+10"), std::string::npos)
        << l_pLevelUp->m_pSummary->m_sSummary.CStr();

    // Leaving the summary ends the level-up: the copy goes and the game goes on.
    l_pLevelUp->m_pSummary->OnCancel();
    EXPECT_EQ(App().GetLevelUp(), nullptr);
    EXPECT_EQ(App().GetClientCreature(l_oidCopy), nullptr);
    ASSERT_EQ(Sent(6, 25), 2u);
    EXPECT_EQ(RecordedMessageReader(m_pMessage->Sent(6, 25)[1]).ReadBool(), 0);
}

// Accepting sends the request but does not finish the level-up, unlike cancelling, which ends it
// at once.
TEST_F(LevelUpTest, TheSummarysAcceptSendsTheLevelUp)
{
    MakeCharacter(*m_pCreature->GetStats(), kFighter, 2);
    ASSERT_EQ(App().StartLevelUp(), 1);
    CQDLevelUp* l_pLevelUp = App().GetLevelUp();
    l_pLevelUp->GetTemporaryCreature()->GetStats()->m_ClassInfo[0].m_nLevel = 3;
    FinishChain(*l_pLevelUp);
    ASSERT_NE(l_pLevelUp->m_pSummary, nullptr);
    l_pLevelUp->m_pSummary->OnOk();
    ASSERT_EQ(Sent(29, 0), 1u);
    // The message begins with the class as one byte, followed by the hit points gained. Reading in
    // another order would mix them up.
    RecordedMessageReader l_reader(m_pMessage->Sent(29, 0)[0]);
    EXPECT_EQ(l_reader.ReadByte(8), kFighter);
    EXPECT_EQ(l_reader.ReadByte(8), 10) << "the hit points gained";
    EXPECT_EQ(App().GetLevelUp(), l_pLevelUp) << "the server's answer ends the level-up";
}

TEST_F(LevelUpTest, AMultiplayerLevelUpDoesNotPauseAndShowsNoGain)
{
    // Must be set before the start, since that is when the level-up decides whether to pause.
    g_pAppManager->m_bMultiplayer = true;
    MakeCharacter(*m_pCreature->GetStats(), kFighter, 2);
    ASSERT_EQ(App().StartLevelUp(), 1);
    CQDLevelUp* l_pLevelUp = App().GetLevelUp();
    EXPECT_EQ(l_pLevelUp->m_bPausedByLevelUp, 0);
    l_pLevelUp->GetTemporaryCreature()->GetStats()->m_ClassInfo[0].m_nLevel = 3;
    // The summary still opens in a networked game, only with a question mark in place of the gain.
    FinishChain(*l_pLevelUp);
    ASSERT_NE(l_pLevelUp->m_pSummary, nullptr);
    EXPECT_NE(std::string(l_pLevelUp->m_pSummary->m_sSummary.CStr()).find("Hit Points : ?"), std::string::npos);
    App().EndLevelUp();
    // Counted after the end, so this covers both the missing pause and the missing message to go
    // on.
    EXPECT_EQ(Sent(6, 25), 0u);
}

TEST_F(LevelUpTest, LeavingTheGameEndsTheLevelUpWithItsCreature)
{
    MakeCharacter(*m_pCreature->GetStats(), kFighter, 2);
    ASSERT_EQ(App().StartLevelUp(), 1);
    // Only the id is kept, because ClearGame destroys both the level-up and the creature behind
    // it.
    const uint32_t l_oidCopy = App().GetLevelUp()->m_oidTemporary;
    ASSERT_NE(App().GetClientCreature(l_oidCopy), nullptr);
    App().ClearGame();
    EXPECT_EQ(App().GetLevelUp(), nullptr);
    EXPECT_EQ(App().GetClientCreature(l_oidCopy), nullptr);
}

TEST_F(LevelUpTest, LongNamesStandWholeInTheSummary)
{
    const std::string l_sLong(3000, 'x');
    // Replaces the table from SetUp. Headings not given here read as "#n", so the checks look only
    // at the start and the end of the text.
    UseTalkTable({{6388, "Class"}, {60000, l_sLong}, {60020, l_sLong}});
    CQDCCreatureStats l_old;
    MakeCharacter(l_old, kFighter, 2);
    CQDCCreatureStats l_new = l_old;
    l_new.m_ClassInfo[0].m_nLevel = 3;
    l_new.m_aFeats.push_back(kCleave);
    const std::string l_sText = CQDLevelUp::BuildSummary(l_new, l_old, false, false);
    EXPECT_EQ(l_sText.find("Class : " + l_sLong + "\n\n"), 0u);
    // From the last long name to the end there must be 3000 letters and one line break, 3001
    // characters, so nothing is cut off and nothing follows.
    EXPECT_EQ(l_sText.size() - l_sText.rfind(l_sLong + "\n"), l_sLong.size() + 1) << "the feat list ends the text";
}

TEST_F(LevelUpTest, WithoutAPlayerCreatureNothingStarts)
{
    // An id under which no creature was added, so the start finds nothing to copy.
    App().SetPlayerCreatureId(0x7f000000);
    EXPECT_EQ(App().StartLevelUp(), 0);
    EXPECT_EQ(App().GetLevelUp(), nullptr);
    // The pause the level-up began with ended with it.
    ASSERT_EQ(Sent(6, 25), 2u);
}

}  // namespace
}  // namespace hud_test

namespace hud_test {
namespace {

// The whole chain on the real screens: class, skills, feats, then the summary that sends.
TEST_F(LevelUpTest, TheChainRunsOnTheRealScreensAndItsRecordFollowsThem)
{
    // Both classes are marked as player classes, so that the wizard is listed and only the
    // server's flags can rule it out.
    m_pRules->m_lstClasses[kFighter].m_bIsPlayerClass = 1;
    m_pRules->m_lstClasses[kWizard].m_bIsPlayerClass = 1;
    MakeCharacter(*m_pCreature->GetStats(), kFighter, 2);
    // The server allows the fighter only.
    m_pCreature->GetStats()->ResetLevelUpFlags(kWizard + 1);
    m_pCreature->GetStats()->SetLevelUpFlag(kFighter, 1);
    ASSERT_EQ(App().StartLevelUp(), 1);
    CQDLevelUp* l_pLevelUp = App().GetLevelUp();
    auto* l_pClass = dynamic_cast<CPanelCharGenClass*>(l_pLevelUp->GetCurrentScreen());
    ASSERT_NE(l_pClass, nullptr);
    // The fighter is preselected, which is why OnOk below can be pressed without choosing
    // anything.
    ASSERT_EQ(l_pClass->m_list.GetSelection(), l_pClass->FindEntry(kFighter)) << "the server's allowance reached it";
    const int32_t l_nWizard = l_pClass->FindEntry(kWizard);
    // The wizard has to be in the list for the next check: a class that is not allowed is shown
    // but cannot be picked. A negative index would also be no valid subscript.
    ASSERT_GE(l_nWizard, 0);
    EXPECT_FALSE(l_pClass->m_entries[static_cast<size_t>(l_nWizard)].m_bSelectable);
    // Each OnOk replaces the current screen, so the next one is fetched again from the level-up
    // and the old pointer is not used further.
    l_pClass->OnOk();

    auto* l_pSkills = dynamic_cast<CPanelCharGenSkills*>(l_pLevelUp->GetCurrentScreen());
    ASSERT_NE(l_pSkills, nullptr) << "total level 3: the skills come next";
    // The class screen has raised the copy from level 2 to 3 by itself, the step other tests do by
    // hand.
    EXPECT_EQ(l_pLevelUp->GetTemporaryCreature()->GetStats()->GetClassLevel(0), 3);
    l_pSkills->OnOk();
    auto* l_pFeats = dynamic_cast<CPanelCharGenFeats*>(l_pLevelUp->GetCurrentScreen());
    ASSERT_NE(l_pFeats, nullptr) << "a general feat at total level 3";
    EXPECT_EQ(l_pLevelUp->m_pSummary, nullptr);
    // With the feats confirmed the chain is complete; up to here no summary may exist.
    l_pFeats->OnOk();

    EXPECT_EQ(l_pLevelUp->GetCurrentScreen(), nullptr);
    ASSERT_NE(l_pLevelUp->m_pSummary, nullptr);
    EXPECT_TRUE(l_pLevelUp->m_pSummary->IsOpen());
    l_pLevelUp->m_pSummary->OnOk();
    // Pressed twice on purpose: the request must go out once, however often the summary is
    // accepted.
    l_pLevelUp->m_pSummary->OnOk();
    ASSERT_EQ(Sent(29, 0), 1u);
    EXPECT_EQ(RecordedMessageReader(m_pMessage->Sent(29, 0)[0]).ReadByte(8), kFighter);
}

TEST_F(LevelUpTest, EndingTheLevelUpDeletesTheScreenStillOpenWithoutHearingFromIt)
{
    m_pRules->m_lstClasses[kFighter].m_bIsPlayerClass = 1;
    MakeCharacter(*m_pCreature->GetStats(), kFighter, 2);
    ASSERT_EQ(App().StartLevelUp(), 1);
    CPanel* l_pScreen = App().GetLevelUp()->GetCurrentScreen();
    ASSERT_NE(l_pScreen, nullptr);
    // Watches the screen's life object and turns null when the screen is destroyed. The raw
    // pointer would dangle and could not show this.
    SafePointer<CGuiObjectLife> l_life(&l_pScreen->m_life);
    // The screen is still open here, so the level-up has to delete it on its own way out.
    App().EndLevelUp();
    EXPECT_EQ(l_life.Get(), nullptr);
    EXPECT_EQ(App().GetLevelUp(), nullptr);
}

}  // namespace
}  // namespace hud_test

namespace hud_test {
namespace {

TEST_F(LevelUpTest, WhatTheServerSaysOfThePlayerMeanwhileIsNoPartOfTheRequest)
{
    MakeCharacter(*m_pCreature->GetStats(), kFighter, 2);
    ASSERT_EQ(App().StartLevelUp(), 1);
    CQDLevelUp* l_pLevelUp = App().GetLevelUp();
    // An update of the player's creature arrives while the screens are open.
    m_pCreature->GetStats()->m_nMaxHitPoints = 2;
    // The player's live creature now has the same feat the copy is about to take. A comparison
    // with the live statistics would find nothing new and leave it out of the summary.
    m_pCreature->GetStats()->m_aFeats.push_back(kCleave);
    l_pLevelUp->GetTemporaryCreature()->GetStats()->m_ClassInfo[0].m_nLevel = 3;
    l_pLevelUp->GetTemporaryCreature()->GetStats()->m_aFeats.push_back(kCleave);
    FinishChain(*l_pLevelUp);
    ASSERT_NE(l_pLevelUp->m_pSummary, nullptr);
    l_pLevelUp->m_pSummary->OnOk();
    ASSERT_EQ(Sent(29, 0), 1u);
    RecordedMessageReader l_reader(m_pMessage->Sent(29, 0)[0]);
    EXPECT_EQ(l_reader.ReadByte(8), kFighter);
    // The byte is the level's own gain of 10 and does not follow the maximum of 2 set on the
    // player above.
    EXPECT_EQ(l_reader.ReadByte(8), 10) << "the hit points gained are the roll";
    EXPECT_NE(std::string(l_pLevelUp->m_pSummary->m_sSummary.CStr()).find("Cleave"), std::string::npos)
        << "the feat the level took is new against the statistics the level-up began with";
}

}  // namespace
}  // namespace hud_test
