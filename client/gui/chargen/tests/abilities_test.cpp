// The ability score screen: point-buy costs, the casting ability's floor, the value labels and
// help header, OK only with every point spent, and Recommend from the class table.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "chargenfixture.h"
#include "clientchargen/panelchargenabilities.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdrules.h"

namespace chargen_test {
namespace {

// Each test opens the screen itself, so it can first choose the class, scores and points that the
// screen starts from.
class AbilitiesTest : public CharGenTest {
protected:
    void SetUp() override
    {
        CharGenTest::SetUp();
        Start();
        OpenMain();
        // A human (no adjustments) with every score 8 and 30 points.
        Stats().m_nRace = 6;
        for (int i = 0; i < 6; ++i) {
            Stats().m_anBaseAbilities[i] = 8;
        }
        Stats().SetSTRBase(8);
        Stats().SetDEXBase(8);
        Stats().SetCONBase(8);
        Stats().SetINTBase(8);
        Stats().SetWISBase(8);
        Stats().SetCHABase(8);
        // The totals in the tests count down from this: 30 less 16 for a score of 18 leaves 14,
        // and less 10 for a score of 16 leaves 4.
        Stats().m_nAbilityPointsLeft = 30;
    }
    CPanelCharGenAbilities& Open() { return OpenStep(new CPanelCharGenAbilities(Main().m_oidCreature)); }
    // Copies into a std::string so that EXPECT_EQ compares the characters and not two pointers.
    static std::string Text(const CGuiText& a_text) { return a_text.GetAllText().CStr(); }
};

TEST_F(AbilitiesTest, EighteenCostsSixteenAndSixteenCostsTen)
{
    CPanelCharGenAbilities& r_screen = Open();
    // Ten presses take Strength from 8 to 18.
    for (int i = 0; i < 10; ++i) {
        r_screen.OnUp(CQDCCreatureStats::kStrength);
    }
    EXPECT_EQ(Stats().m_anBaseAbilities[CQDCCreatureStats::kStrength], 18);
    EXPECT_EQ(Stats().m_nAbilityPointsLeft, 14);
    EXPECT_EQ(Text(r_screen.m_costEdit.m_text), "3") << "the next raise from 18 is still shown as 3";
    // An eleventh press at the top must change nothing, although 14 points are left and would pay
    // for it.
    r_screen.OnUp(CQDCCreatureStats::kStrength);
    EXPECT_EQ(Stats().m_anBaseAbilities[CQDCCreatureStats::kStrength], 18) << "18 is the top";
    // Eight presses take Dexterity from 8 to 16 for 10 points, so 14 falls to 4.
    for (int i = 0; i < 8; ++i) {
        r_screen.OnUp(CQDCCreatureStats::kDexterity);
    }
    EXPECT_EQ(Stats().m_anBaseAbilities[CQDCCreatureStats::kDexterity], 16);
    EXPECT_EQ(Stats().m_nAbilityPointsLeft, 4);
    EXPECT_EQ(Text(r_screen.m_pointsEdit.m_text), "4");
    // Lowering refunds the cost of the raise below: 16 -> 15 gives back 2.
    r_screen.OnDown(CQDCCreatureStats::kDexterity);
    EXPECT_EQ(Stats().m_nAbilityPointsLeft, 6);
    EXPECT_EQ(Stats().m_anAbilities[CQDCCreatureStats::kDexterity], 15);
}

TEST_F(AbilitiesTest, APressWithTooFewPointsOnlyShowsTheHelp)
{
    CPanelCharGenAbilities& r_screen = Open();
    // Set after the screen has opened: the press must go by the statistics as they are now. The
    // raises from 16 to 18 cost 16 - 10 = 6 together, 3 each, so 2 points do not pay for one.
    Stats().SetCONBase(16);
    Stats().m_nAbilityPointsLeft = 2;
    EXPECT_EQ(r_screen.m_nHelp, CPanelCharGenAbilities::kGeneralHelp);
    r_screen.OnUp(CQDCCreatureStats::kConstitution);
    EXPECT_EQ(Stats().m_anBaseAbilities[CQDCCreatureStats::kConstitution], 16);
    EXPECT_EQ(Stats().m_nAbilityPointsLeft, 2);
    // The refused press still moves the help from the general text to the ability.
    EXPECT_EQ(r_screen.m_nHelp, CQDCCreatureStats::kConstitution);
    EXPECT_STREQ(r_screen.m_help.GetTitleText().CStr(), "Constitution");
}

TEST_F(AbilitiesTest, AWizardsIntelligenceStopsAtEleven)
{
    // The class is set before opening. Class 10 casts by Intelligence, which may fall from 12 to
    // 11 but no further.
    Stats().SetClass(0, 10);
    Stats().SetINTBase(12);
    Stats().SetSTRBase(9);
    CPanelCharGenAbilities& r_screen = Open();
    r_screen.OnDown(CQDCCreatureStats::kIntelligence);
    EXPECT_EQ(Stats().m_anAbilities[CQDCCreatureStats::kIntelligence], 11);
    r_screen.OnDown(CQDCCreatureStats::kIntelligence);
    r_screen.OnDown(CQDCCreatureStats::kIntelligence);
    EXPECT_EQ(Stats().m_anAbilities[CQDCCreatureStats::kIntelligence], 11);
    // Strength has no such floor for this class: the first press takes it from 9 to 8, and the
    // second is stopped by the general minimum of 8.
    r_screen.OnDown(CQDCCreatureStats::kStrength);
    r_screen.OnDown(CQDCCreatureStats::kStrength);
    EXPECT_EQ(Stats().m_anBaseAbilities[CQDCCreatureStats::kStrength], 8);
}

// One row of the value table. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct ValueCase {
    std::string name;
    int32_t score;
    int32_t modifier;
    std::string text;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of ValueCase; otherwise
// a failure prints the raw bytes of the struct.
void PrintTo(const ValueCase& r_case, std::ostream* a_pOut) { *a_pOut << r_case.name; }

// ValueText is a static function, so these cases need no running game and skip the CharGenTest
// fixture.
class AbilityValueText : public ::testing::TestWithParam<ValueCase> {};

TEST_P(AbilityValueText, SignsOnlyTheNonNegativeModifier)
{
    EXPECT_STREQ(CPanelCharGenAbilities::ValueText(GetParam().score, GetParam().modifier).CStr(),
                 GetParam().text.c_str());
}

// Zero is the edge case: it takes the plus sign too, as "10 (+0)".
INSTANTIATE_TEST_SUITE_P(Values, AbilityValueText,
                         ::testing::Values(ValueCase{"Negative", 8, -1, "8 (-1)"}, ValueCase{"Zero", 10, 0, "10 (+0)"},
                                           ValueCase{"Positive", 18, 4, "18 (+4)"}),
                         [](const ::testing::TestParamInfo<ValueCase>& r_info) { return r_info.param.name; });

TEST_F(AbilitiesTest, TheHelpHeaderCarriesBaseAdjustmentScoreAndModifier)
{
    CPanelCharGenAbilities& r_screen = Open();
    EXPECT_EQ(Text(r_screen.m_valueLabels[CQDCCreatureStats::kWisdom].m_text), "8 (-1)");
    r_screen.ShowHelp(CQDCCreatureStats::kWisdom);
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // beginning of the text and leaves the rest of the description free.
    EXPECT_EQ(std::string(r_screen.m_help.GetBodyText().CStr()).rfind(
                  "Base Score: 8\nRacial Adjustment: +0\nScore: 8\nModifier: -1\n\nWisdom describes", 0),
              0u)
        << r_screen.m_help.GetBodyText().CStr();
    r_screen.ShowHelp(CPanelCharGenAbilities::kGeneralHelp);
    // The general help belongs to no ability, so there is no raise to price and the cost reads 0.
    EXPECT_EQ(Text(r_screen.m_costEdit.m_text), "0");
}

TEST_F(AbilitiesTest, OkWaitsForTheLastPointAndRecommendSpendsThemAll)
{
    // The class must be known before Recommend, which takes its scores from that class's row.
    Stats().SetClass(0, 4);
    CPanelCharGenAbilities& r_screen = Open();
    EXPECT_EQ(r_screen.m_okButton.IsEnabled(), 0);
    r_screen.OnRecommend();
    EXPECT_EQ(r_screen.m_okButton.IsEnabled(), 1);
    EXPECT_EQ(Stats().m_nAbilityPointsLeft, 0);
    const CQDClass& r_fighter = g_pRules->m_lstClasses[4];
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Stats().m_anBaseAbilities[i], r_fighter.m_lstRecommendedAbilities[i]) << i;
    }
    // This needs a recommended Charisma above 8 for class 4: at the minimum the press would free
    // no point and OK would stay enabled.
    r_screen.OnDown(CQDCCreatureStats::kCharisma);
    EXPECT_EQ(r_screen.m_okButton.IsEnabled(), 0) << "a point to spend again";
    r_screen.OnUp(CQDCCreatureStats::kCharisma);
    EXPECT_EQ(r_screen.m_okButton.IsEnabled(), 1);
    ASSERT_TRUE(m_pDriver->Press("CG_ATTRIBUTES", "OkButton"));
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0x8003}));
}

TEST_F(AbilitiesTest, ACharacterThatIsGoneClosesTheScreenWithZero)
{
    // The character goes before the screen opens, so the screen is built on an id that no longer
    // leads to one.
    Main().DeleteCharacter();
    Open();
    EXPECT_TRUE(m_stepResults.empty()) << "not while the screen is still opening";
    // The closing waits for the main loop, so the loop has to run a little before the result shows
    // up.
    ASSERT_TRUE(m_pDriver->Run(0.1));
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0}));
    EXPECT_FALSE(IsOnTop("CG_ATTRIBUTES"));
}

// Every class's recommended scores are what 30 points buy from 8, as the server counts them.
TEST_F(AbilitiesTest, EveryRecommendationIsALegalThirtyPointBuy)
{
    for (int32_t l_nClass = 0; l_nClass < g_pRules->m_nNumClasses; ++l_nClass) {
        if (g_pRules->m_lstClasses[l_nClass].m_nName <= 0) {
            continue;  // an empty row before a class the programs name by number
        }
        int32_t l_nSpent = 0;
        for (const uint8_t l_nScore : g_pRules->m_lstClasses[l_nClass].m_lstRecommendedAbilities) {
            // Adds the price of every single raise: a score of 10 costs RaiseCost(8) +
            // RaiseCost(9). A score of 8 or less adds nothing, so it shows up only as a total that
            // misses 30.
            for (uint8_t b = 8; b < l_nScore; ++b) {
                l_nSpent += CPanelCharGenAbilities::RaiseCost(b);
            }
            // Checked apart from the sum, since a score above 18 could still add up to 30 with the
            // others.
            EXPECT_LE(l_nScore, 18) << l_nClass;
        }
        EXPECT_EQ(l_nSpent, 30) << "class " << l_nClass;
    }
}

}  // namespace
}  // namespace chargen_test
