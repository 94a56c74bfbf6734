// The skill screen: rank costs and caps, the start-rank floor of a level-up, Recommend's fresh
// start, the usable-skill mask, the entries (order, suffix, greyed skills), Cancel, and the table
// of the screen that follows the skill and feat steps.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "clientchargen/panelchargenfeats.h"
#include "clientchargen/panelchargenskills.h"
#include "levelup_fixture.h"

namespace chargen_test {
namespace {

// ---- The next screen, by mode, class and class level ----

struct NextCase {
    const char* m_pName;
    bool m_bLevelUp;
    uint8_t m_nClass;
    // The class level reached; the cases of a new character pass 0.
    uint8_t m_nLevel;
    chargen::NextScreen m_screen;
    // 1 is a placeholder for the confirm code of the screen that asks; 0 and 0x8016 are compared
    // as they stand.
    uint32_t m_nClose;
};

// Has to stay in the namespace of NextCase for gtest to find it and print the name.
void PrintTo(const NextCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

// Needs no screen or rules fixture: the decision depends on the four arguments alone.
class NextScreenTable : public ::testing::TestWithParam<NextCase> {};

TEST_P(NextScreenTable, FollowsTheModeClassAndLevel)
{
    const NextCase& r_case = GetParam();
    // Every row is checked for the skill step and for the feat step, as both use the same table
    // and differ only in the code they confirm with.
    for (uint32_t l_nConfirm : {chargen::kResultSkillsDone, chargen::kResultFeatsDone}) {
        const chargen::NextStep l_next =
            chargen::DecideNextScreen(r_case.m_bLevelUp, r_case.m_nClass, r_case.m_nLevel, l_nConfirm);
        EXPECT_EQ(l_next.m_screen, r_case.m_screen);
        // The table's own codes stand; "confirm" stands for the screen's.
        const uint32_t l_nExpected = r_case.m_nClose == 1 ? l_nConfirm : r_case.m_nClose;
        EXPECT_EQ(l_next.m_nClose, l_nExpected) << std::hex << l_nConfirm;
    }
}

using chargen::NextScreen;
// The paired rows hold the thresholds. A wizard's first level leads to the school with the code 0,
// later levels to the spells; a ranger has no next screen at 5 and the companion at 6; a cleric
// chooses domains at 1 and is finished from 2 on. Where a level-up has no further screen the code
// is 0x8016, whereas a new character keeps the confirm code.
INSTANTIATE_TEST_SUITE_P(
    Steps, NextScreenTable,
    ::testing::Values(NextCase{"NewBard", false, 1, 0, NextScreen::Spells, 1},
                      NextCase{"NewSorcerer", false, 9, 0, NextScreen::Spells, 1},
                      NextCase{"NewCleric", false, 2, 0, NextScreen::Domain, 1},
                      NextCase{"NewDruid", false, 3, 0, NextScreen::Companion, 1},
                      NextCase{"NewWizard", false, 10, 0, NextScreen::School, 1},
                      NextCase{"NewFighter", false, 4, 0, NextScreen::None, 1},
                      NextCase{"NewRangerHasNoCompanionYet", false, 7, 0, NextScreen::None, 1},
                      NextCase{"WizardFirstLevelGoesToSchoolSilently", true, 10, 1, NextScreen::School, 0},
                      NextCase{"WizardLaterLevel", true, 10, 2, NextScreen::Spells, 1},
                      NextCase{"BardLevelUp", true, 1, 5, NextScreen::Spells, 1},
                      NextCase{"DruidLevelUp", true, 3, 2, NextScreen::Companion, 1},
                      NextCase{"RangerAtSix", true, 7, 6, NextScreen::Companion, 1},
                      NextCase{"RangerAtFive", true, 7, 5, NextScreen::None, 0x8016},
                      NextCase{"ClericFirstLevelGoesToDomainsSilently", true, 2, 1, NextScreen::Domain, 0},
                      NextCase{"ClericLater", true, 2, 2, NextScreen::None, 0x8016},
                      NextCase{"FighterLevelUp", true, 4, 3, NextScreen::None, 0x8016}),
    [](const ::testing::TestParamInfo<NextCase>& a_info) { return std::string(a_info.param.m_pName); });

// ---- The screen ----

class SkillScreenTest : public LevelUpScreenTest {
protected:
    // OpenStep() takes the new screen for the fixture's creature, and the reference returned lets
    // a case press its buttons and read its labels.
    CPanelCharGenSkills& Open(int32_t a_bLevelUp)
    {
        return OpenStep(new CPanelCharGenSkills(m_oid, a_bLevelUp));
    }
    // Presses the entry's up (or down) button a_nTimes.
    void Press(CPanelCharGenSkills& r_screen, uint16_t a_nSkill, bool a_bUp, int a_nTimes = 1)
    {
        // Looked up by skill id, not by list position, as the list is sorted by caption. The
        // ASSERT ends Press() alone; the calling test carries on.
        CCharGenSkillEntry* l_pEntry = r_screen.FindEntry(a_nSkill);
        ASSERT_NE(l_pEntry, nullptr) << a_nSkill;
        for (int i = 0; i < a_nTimes; ++i) {
            // Calls the handlers directly, so a greyed entry receives the press too and the
            // refusal has to come from the screen's rules, not from the button.
            a_bUp ? l_pEntry->OnUp() : l_pEntry->OnDown();
        }
    }
    // Reads the label rather than the statistics, so that a test can check that the two agree.
    std::string Points(const CPanelCharGenSkills& a_screen) const
    {
        return a_screen.m_pointsLabel.m_text.GetAllText().CStr();
    }
};

struct CostCase {
    const char* m_pName;
    uint16_t m_nSkill;
    // The points available before the single press; m_nRank and m_nLeft are what is expected after
    // it.
    uint16_t m_nPoints;
    int8_t m_nRank;
    uint16_t m_nLeft;
};

void PrintTo(const CostCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class SkillCost : public SkillScreenTest, public ::testing::WithParamInterface<CostCase> {};

TEST_P(SkillCost, AClassRankCostsOneAndAnotherTwo)
{
    const CostCase& r_case = GetParam();
    // Set before the screen is opened, so the screen starts out with this budget.
    Stats().m_nSkillPoints = r_case.m_nPoints;
    CPanelCharGenSkills& r_screen = Open(0);
    Press(r_screen, r_case.m_nSkill, true);
    EXPECT_EQ(Stats().GetSkillRank(r_case.m_nSkill), r_case.m_nRank);
    EXPECT_EQ(Stats().m_nSkillPoints, r_case.m_nLeft);
    EXPECT_EQ(Points(r_screen), std::to_string(r_case.m_nLeft));
}

// Skill 3 is a class skill and takes the only point. Skill 5 costs two: with one point it is
// refused and the point stays, with two it takes both. Skill 4 with three points leaves one. Skill
// 0 is refused even with eight points, so that refusal is not about cost.
INSTANTIATE_TEST_SUITE_P(Ranks, SkillCost,
                         ::testing::Values(CostCase{"ClassSkillWithOnePoint", 3, 1, 1, 0},
                                           CostCase{"OtherSkillRefusedWithOnePoint", 5, 1, 0, 1},
                                           CostCase{"OtherSkillTakesBothOfTwo", 5, 2, 1, 0},
                                           CostCase{"UsableNonClassSkillCostsTwo", 4, 3, 1, 1},
                                           CostCase{"SkillTheClassCannotUseIsRefused", 0, 8, 0, 8}),
                         [](const ::testing::TestParamInfo<CostCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(SkillScreenTest, AtTotalLevelOneRanksStopAtFourAndTwo)
{
    // More than both skills can take, so the ten presses are stopped by the rank cap and not by
    // lack of points.
    Stats().m_nSkillPoints = 40;
    CPanelCharGenSkills& r_screen = Open(0);
    Press(r_screen, kDiscipline, true, 10);
    Press(r_screen, kHide, true, 10);
    EXPECT_EQ(Stats().GetSkillRank(kDiscipline), 4);
    EXPECT_EQ(Stats().GetSkillRank(kHide), 2);
    // Four ranks at one point and two ranks at two points cost 8, which leaves 32; presses beyond
    // the cap must cost nothing.
    EXPECT_EQ(Stats().m_nSkillPoints, 40 - 4 - 2 * 2);
    // The cost label follows the selected skill.
    EXPECT_EQ(std::string(r_screen.m_costLabel.m_text.GetAllText().CStr()), "2");
}

TEST_F(SkillScreenTest, ALevelUpAddsTheLevelsPointsAndNeverSellsBelowTheStartRank)
{
    MakeClass(kFighter, 2);
    Stats().SetSkillRank(kDiscipline, 2);
    // With nothing left over, the points found after opening are those the new level brought.
    Stats().m_nSkillPoints = 0;
    CPanelCharGenSkills& r_screen = Open(1);
    // Read after Open(), which is what adds the points; their number depends on the character, so
    // it is compared and not written out.
    const uint16_t l_nStart = Stats().m_nSkillPoints;
    ASSERT_GT(l_nStart, 0) << "the new level's points";
    EXPECT_EQ(r_screen.m_nStartPoints, l_nStart);
    Press(r_screen, kDiscipline, true);
    EXPECT_EQ(Stats().GetSkillRank(kDiscipline), 3);
    // Of three presses the first takes back the rank just bought; the other two meet the start
    // rank 2 and must neither lower it nor refund points.
    Press(r_screen, kDiscipline, false, 3);
    EXPECT_EQ(Stats().GetSkillRank(kDiscipline), 2);
    EXPECT_EQ(Stats().m_nSkillPoints, l_nStart);
}

TEST_F(SkillScreenTest, RecommendForANewCharacterStartsFromTheFirstLevelsPoints)
{
    // Package row 0: Discipline, Taunt, Hide. A human fighter with intelligence 8 has
    // (2 - 1) x 4 + 4 = 8 points: four ranks each of the two class skills.
    Stats().m_nStartingPackage = 0;
    // Deliberately not the 8 points of a first level: a Recommend that spent what is at hand would
    // fall short of the ranks expected below.
    Stats().m_nSkillPoints = 3;
    CPanelCharGenSkills& r_screen = Open(0);
    // Heal is not a class skill, so the rank costs two of the three points.
    Press(r_screen, kHeal, true);
    ASSERT_EQ(Stats().GetSkillRank(kHeal), 1);
    r_screen.OnRecommend();
    EXPECT_EQ(Stats().GetSkillRank(kHeal), 0) << "the ranks bought by hand went first";
    EXPECT_EQ(Stats().GetSkillRank(kDiscipline), 4);
    EXPECT_EQ(Stats().GetSkillRank(kTaunt), 4);
    // Hide is third in the package; the two class skills at four ranks have used up all 8 points
    // before its turn.
    EXPECT_EQ(Stats().GetSkillRank(kHide), 0);
    EXPECT_EQ(Stats().m_nSkillPoints, 0);
    EXPECT_EQ(Points(r_screen), "0");
    EXPECT_EQ(std::string(r_screen.FindEntry(kDiscipline)->m_pRank->m_text.GetAllText().CStr()), "4");
}

TEST_F(SkillScreenTest, RecommendInALevelUpRestoresTheOpeningState)
{
    MakeClass(kFighter, 3);
    Stats().m_nStartingPackage = 0;
    // Ranks from earlier levels, one below the cap and one on it. Recommend may add to them but
    // has to leave them as a floor.
    Stats().SetSkillRank(kDiscipline, 5);
    Stats().SetSkillRank(kTaunt, 6);
    Stats().m_nSkillPoints = 0;
    CPanelCharGenSkills& r_screen = Open(1);
    // The state to which Recommend returns before it spends anything, so the points put into Heal
    // below come back.
    const uint16_t l_nStart = Stats().m_nSkillPoints;
    Press(r_screen, kHeal, true);
    ASSERT_EQ(Stats().GetSkillRank(kHeal), 1);
    r_screen.OnRecommend();
    EXPECT_EQ(Stats().GetSkillRank(kHeal), 0);
    // At total level 3 class skills go up to 6: Discipline takes one rank, Taunt none.
    EXPECT_EQ(Stats().GetSkillRank(kDiscipline), 6);
    EXPECT_EQ(Stats().GetSkillRank(kTaunt), 6);
    // One point goes into Discipline and none into Taunt; what Hide receives costs two a rank. Its
    // rank is read back because it depends on how many points the level gave.
    EXPECT_EQ(Stats().m_nSkillPoints, l_nStart - 1 - 2 * Stats().GetSkillRank(kHide));
}

TEST_F(SkillScreenTest, RecommendWithoutAPreferenceTableChangesNothing)
{
    // No preference table goes with this package number, so Recommend has to stop before it resets
    // anything.
    Stats().m_nStartingPackage = 200;
    Stats().m_nSkillPoints = 5;
    CPanelCharGenSkills& r_screen = Open(0);
    Press(r_screen, kDiscipline, true);
    r_screen.OnRecommend();
    // The rank bought by hand is kept and paid for once: 5 - 1 = 4 points.
    EXPECT_EQ(Stats().GetSkillRank(kDiscipline), 1);
    EXPECT_EQ(Stats().m_nSkillPoints, 4);
}

TEST_F(SkillScreenTest, EntriesAreInCaptionOrderWithTheClassSuffixAndUnusableSkillsGrey)
{
    CPanelCharGenSkills& r_screen = Open(0);
    // Skills the class cannot use are listed as well, so the count does not depend on the class.
    ASSERT_EQ(r_screen.m_list.GetItemCount(), 23);
    std::vector<std::string> l_captions;
    for (int32_t i = 0; i < r_screen.m_list.GetItemCount(); ++i) {
        l_captions.push_back(static_cast<CCharGenSkillEntry*>(r_screen.m_list.GetItem(i))->m_text.GetAllText().CStr());
    }
    for (size_t i = 1; i < l_captions.size(); ++i) {
        // The order ignores case, and equal captions are allowed next to each other.
        EXPECT_LE(strcasecmp(l_captions[i - 1].c_str(), l_captions[i].c_str()), 0) << l_captions[i];
    }
    const std::string l_sDiscipline = r_screen.FindEntry(kDiscipline)->m_text.GetAllText().CStr();
    EXPECT_EQ(l_sDiscipline, "Discipline (Class Skill)");
    EXPECT_EQ(std::string(r_screen.FindEntry(kHeal)->m_text.GetAllText().CStr()), "Heal");
    // FindEntry() finds the entry although it is greyed: an unusable skill is switched off, not
    // left out.
    CCharGenSkillEntry* l_pEmpathy = r_screen.FindEntry(kAnimalEmpathy);
    EXPECT_FALSE(l_pEmpathy->m_bEnabled);
    EXPECT_EQ(l_pEmpathy->IsEnabled(), 0);
    // ShowSkillHelp() takes a list position, which is found here by comparing pointers.
    for (int32_t i = 0; i < r_screen.m_list.GetItemCount(); ++i) {
        if (r_screen.m_list.GetItem(i) == l_pEmpathy) {
            r_screen.ShowSkillHelp(i);
        }
    }
    EXPECT_EQ(std::string(r_screen.m_help.GetTitleText().CStr()), "Unavailable Skill");
    // An enabled entry's help: rank, modifier, total, then the description.
    Stats().m_nSkillPoints = 1;
    // A press on an entry also brings up its help, so ShowSkillHelp() is not called here.
    Press(r_screen, kDiscipline, true);
    // rfind() with position 0 can match at the very start only, which makes it a test for a
    // prefix; the modifier's value and the description are left open.
    EXPECT_EQ(std::string(r_screen.m_help.GetBodyText().CStr()).rfind("Rank: 1\nAbility Modifier: ", 0), 0u)
        << r_screen.m_help.GetBodyText().CStr();
}

TEST_F(SkillScreenTest, OkStoresTheUsableSkillsAndOpensTheFeatsWhenFeatsAreToBeChosen)
{
    Stats().m_nSkillPoints = 4;
    CPanelCharGenSkills& r_screen = Open(0);
    // Gives Disable Trap a rank, since a trained skill counts as usable only once it has one.
    // Animal Empathy gets none, for contrast.
    Press(r_screen, kDisableTrap, true);
    r_screen.OnOk();
    EXPECT_TRUE(Stats().IsSkillUsable(kHeal)) << "untrained and the fighter can use it";
    EXPECT_TRUE(Stats().IsSkillUsable(kDisableTrap)) << "trained, with a rank";
    EXPECT_FALSE(Stats().IsSkillUsable(kAnimalEmpathy)) << "trained, without a rank";
    // OK reports the skill step's code and then puts the feat screen on top in the same call.
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0x8010}));
    auto* l_pFeats = TopAs<CPanelCharGenFeats>();
    ASSERT_NE(l_pFeats, nullptr) << "a first level always has a feat to choose";
    EXPECT_EQ(l_pFeats->m_nGeneral, 2) << "a human's first level: two general feats";
    EXPECT_EQ(l_pFeats->m_pOwner, m_pMain);
    // The feat screen reports to the same callback.
    l_pFeats->OnCancel();
    // The list has grown by the feat screen's cancel, which shows that its callback is the one
    // given to the skill screen.
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0x8010, 3}));
}

TEST_F(SkillScreenTest, ALevelUpWithoutFeatsOfAClassWithoutItsOwnScreenEndsTheLevel)
{
    // Class 8 at level 2 brings no feat to choose and has no screen of its own, so OK goes
    // straight to 0x8016 and the main screen is on top again.
    MakeClass(8, 2);
    CPanelCharGenSkills& r_screen = Open(1);
    r_screen.OnOk();
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0x8016}));
    EXPECT_EQ(TopPanel(), m_pMain);
}

struct CancelCase {
    const char* m_pName;
    int32_t m_bLevelUp;
    // True when the character is deleted while the screen is open.
    bool m_bGone;
    uint32_t m_nResult;
};

void PrintTo(const CancelCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class SkillCancel : public SkillScreenTest, public ::testing::WithParamInterface<CancelCase> {};

// A cancel has to undo what the screen and later steps put into the statistics, and must still
// report when there are no statistics left.
TEST_P(SkillCancel, ClearsThePackageChoicesAndReportsByMode)
{
    const CancelCase& r_case = GetParam();
    Stats().m_nSkillPoints = 4;
    CPanelCharGenSkills& r_screen = Open(r_case.m_bLevelUp);
    Press(r_screen, kDiscipline, true);
    // Put in behind the screen's back, as a choice from a later step that Cancel has to clear.
    Stats().m_aFeats.push_back(3);
    if (r_case.m_bGone) {
        Main().DeleteCharacter();
    } else {
        Stats().AddKnownSpell(0, 0);
    }
    // Escape takes the same way out as Cancel.
    r_screen.OnEscape();
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{r_case.m_nResult}));
    // With the character deleted there are no statistics to look at, so that case checks the
    // result alone.
    if (!r_case.m_bGone) {
        EXPECT_EQ(Stats().GetSkillRank(kDiscipline), 0);
        EXPECT_EQ(Stats().m_nSkillPoints, 0);
        EXPECT_TRUE(Stats().m_aFeats.empty());
        // 255 marks a school or domain that has not been chosen.
        EXPECT_EQ(Stats().GetSchool(0), 255);
        EXPECT_EQ(Stats().GetDomain1(0), 255);
    }
}

// The code tells the main screen what was given up: 3 for a new character, 2 for a level-up and 0
// when the character is gone, whatever the mode.
INSTANTIATE_TEST_SUITE_P(Modes, SkillCancel,
                         ::testing::Values(CancelCase{"NewCharacter", 0, false, 3}, CancelCase{"LevelUp", 1, false, 2},
                                           CancelCase{"CharacterGone", 0, true, 0}),
                         [](const ::testing::TestParamInfo<CancelCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(SkillScreenTest, WithTheCharacterGoneUpDownAndRecommendDoNothing)
{
    CPanelCharGenSkills& r_screen = Open(0);
    // Deleted after opening, so the screen is left with the id of a creature that no longer exists
    // and every handler has to cope with that.
    Main().DeleteCharacter();
    // The entries themselves survive the deletion; Press() would fail its ASSERT if they did not.
    Press(r_screen, kDiscipline, true);
    Press(r_screen, kDiscipline, false);
    r_screen.OnRecommend();
    r_screen.OnOk();
    EXPECT_TRUE(m_stepResults.empty()) << "OK only lets the start ranks go";
    EXPECT_TRUE(r_screen.m_anStartRanks.empty());
}

// ---- Tables from outside ----

// The demo's skills with rows up to 20, the first skill of the first expansion.
class ExpansionSkillTest : public SkillScreenTest {
protected:
    // The tables are queued in the constructor because gtest runs it before SetUp(), where a
    // fixture prepares its installation.
    ExpansionSkillTest()
    {
        std::string l_sText =
            "2DA V2.0\n\n   Label  Name  Description  Icon  Untrained  KeyAbility  ArmorCheckPenalty  AllClassesCanUse  "
            "Category  MaxCR  HostileSkill\n";
        // Rows 0 to 20 make 21 skills, with 20 the last. All are alike except for label and name,
        // 200 + i, so a difference between 19 and 20 comes from the id.
        for (int i = 0; i <= 20; ++i) {
            l_sText += std::to_string(i) + "  Skill" + std::to_string(i) + "  " + std::to_string(200 + i) +
                       "  1  ****  1  DEX  0  1  1  1  0\n";
        }
        m_overrides.emplace_back("skills", l_sText);
        // Out-of-range ids before one the rules hold.
        m_overrides.emplace_back("qd_pkskill_fig", "2DA V2.0\n\n   Label  SkillIndex\n0  A  -1\n1  B  70000\n2  C  300\n3  D  21\n4  E  3\n");
    }
};

TEST_F(ExpansionSkillTest, ASkillOfAnExpansionThatIsNotInstalledIsGreyAndItsHelpSaysWhy)
{
    // The greyed entry depends on this, so an installation that has the expansion stops the test
    // here.
    ASSERT_FALSE(chargen::HasExpansion(1));
    CPanelCharGenSkills& r_screen = Open(0);
    ASSERT_EQ(r_screen.m_list.GetItemCount(), 21);
    CCharGenSkillEntry* l_pEntry = r_screen.FindEntry(20);
    ASSERT_NE(l_pEntry, nullptr);
    EXPECT_FALSE(l_pEntry->m_bEnabled);
    // The neighbour just below the expansion's first skill stays enabled, although its row has the
    // same settings.
    EXPECT_TRUE(r_screen.FindEntry(19)->m_bEnabled);
    for (int32_t i = 0; i < r_screen.m_list.GetItemCount(); ++i) {
        if (r_screen.m_list.GetItem(i) == l_pEntry) {
            r_screen.ShowSkillHelp(i);
        }
    }
    EXPECT_EQ(std::string(r_screen.m_help.GetBodyText().CStr()),
              std::string(chargen::TalkText(83293).CStr()) + "\n\nYour class cannot learn this skill.");
    Stats().m_nSkillPoints = 4;
    // Points are at hand, so the refusal comes from the missing expansion and not from the price.
    Press(r_screen, 20, true);
    EXPECT_EQ(Stats().GetSkillRank(20), 0);
}

// The package table lists -1, 70000, 300 and 21 before 3, which is Discipline. The rules hold 0 to
// 20, so 21 is just one too many. Each bad row has to be skipped without ending the walk, or
// Discipline would not reach 4.
TEST_F(ExpansionSkillTest, RecommendPassesOverPreferenceRowsTheRulesDoNotHold)
{
    Stats().m_nStartingPackage = 0;
    CPanelCharGenSkills& r_screen = Open(0);
    r_screen.OnRecommend();
    EXPECT_EQ(Stats().GetSkillRank(kDiscipline), 4);
}

// ---- The package configured by hand ----

TEST_F(SkillScreenTest, ThePackagesByHandResultOpensTheSkillsAndTheChainReportsToTheMainScreen)
{
    // Starts the chain as the main screen does when the package step returns with this result.
    Main().OnStepDone(CPanelCharGenMain::kResultConfigurePackage);
    auto* l_pSkills = TopAs<CPanelCharGenSkills>();
    ASSERT_NE(l_pSkills, nullptr);
    EXPECT_EQ(l_pSkills->m_bLevelUp, 0);
    // The owner is passed from screen to screen, so the feats still report to the main screen and
    // not to the skill screen that opened them.
    EXPECT_EQ(l_pSkills->m_pOwner, m_pMain);
    l_pSkills->OnOk();
    auto* l_pFeats = TopAs<CPanelCharGenFeats>();
    ASSERT_NE(l_pFeats, nullptr);
    EXPECT_EQ(l_pFeats->m_pOwner, m_pMain);
    // Stands in for choosing the feats, so that OK finds nothing left to pick.
    l_pFeats->m_nRemaining = 0;
    l_pFeats->OnOk();
    EXPECT_EQ(TopPanel(), m_pMain);
    EXPECT_EQ(Main().m_packagesButton.IsDone(), 1) << "the fighter's chain ends with the feats' 0x800e";
    EXPECT_EQ(Main().m_customizeButton.IsEnabled(), 1);
}

TEST_F(SkillScreenTest, AChainScreenStillOpenGoesWithTheMainScreen)
{
    Main().OnStepDone(CPanelCharGenMain::kResultConfigurePackage);
    TopAs<CPanelCharGenSkills>()->OnOk();
    auto* l_pFeats = TopAs<CPanelCharGenFeats>();
    ASSERT_NE(l_pFeats, nullptr);
    // Follows the screen's life member and turns null when the screen is destroyed; l_pFeats
    // itself may not be used after the delete.
    SafePointer<CGuiObjectLife> l_life(&l_pFeats->m_life);
    delete m_pMain;
    // Cleared so that the fixture does not touch the deleted screen when it cleans up.
    m_pMain = nullptr;
    EXPECT_EQ(l_life.Get(), nullptr);
}

TEST_F(SkillScreenTest, WithTheCharacterGoneTheByHandResultOpensNothing)
{
    // Deleted before the result arrives, so there is no character for a skill screen to work on
    // and the main screen stays on top.
    Main().DeleteCharacter();
    Main().OnStepDone(CPanelCharGenMain::kResultConfigurePackage);
    EXPECT_EQ(TopPanel(), m_pMain);
}

}  // namespace
}  // namespace chargen_test
