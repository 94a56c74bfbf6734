// The step screens on the character being built: gender's two results, race resetting the scores
// and the subrace prompt, the portrait screen's placeholder and preview, and the class screen in
// both modes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "chargenfixture.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdrules.h"
#include "guitoolkit/panelmessage.h"

namespace chargen_test {
namespace {

// Runs single step screens against the character that the main screen is building. SetUp starts
// the client and opens the main screen; a test then prepares the character's stats, opens a step
// through OpenStep, makes a choice and usually presses OK. What comes out is checked in two
// places: the stats the step wrote, and the result codes collected in m_stepResults. Stats have to
// be set before the step opens wherever its first selection is taken from them.
class StepScreenTest : public CharGenTest {
protected:
    void SetUp() override
    {
        CharGenTest::SetUp();
        WriteTga("portraits", "po_hu_m_01_m");
        Start();
        OpenMain();
        // Kept apart from the main screen because some tests delete the character and still need
        // its id to open or confirm a step.
        m_oid = Main().m_oidCreature;
    }
    uint32_t m_oid = 0;
};

// ---- Gender ----

struct GenderCase {
    std::string name;
    uint8_t before;
    int32_t selected;
    // 0x8017 reports a changed gender, 0x800d an unchanged one.
    uint32_t result;
    uint8_t after;
};

void PrintTo(const GenderCase& r_case, std::ostream* a_pOut) { *a_pOut << r_case.name; }

class GenderResult : public StepScreenTest, public ::testing::WithParamInterface<GenderCase> {};

TEST_P(GenderResult, TellsWhetherTheGenderChanged)
{
    Stats().m_nGender = GetParam().before;
    auto& r_gender = OpenStep(new CPanelCharGenGender(m_oid));
    // Just 0 and 1 have a button. Any other stored value, such as the 7 of NoneSelected, opens
    // with nothing selected, which is -1.
    EXPECT_EQ(r_gender.m_group.m_nSelected, GetParam().before <= 1 ? GetParam().before : -1);
    r_gender.m_group.Select(GetParam().selected);
    r_gender.OnOk();
    // Comparing the whole vector also proves that the step reported exactly once.
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{GetParam().result}));
    EXPECT_EQ(Stats().m_nGender, GetParam().after);
}

// NoneSelected shows that OK without a selection leaves even an odd stored value alone: 7 stays 7
// and the step reports no change.
INSTANTIATE_TEST_SUITE_P(Choices, GenderResult,
                         ::testing::Values(GenderCase{"SameGender", 0, 0, 0x800d, 0},
                                           GenderCase{"OtherGender", 0, 1, 0x8017, 1},
                                           GenderCase{"BackToMale", 1, 0, 0x8017, 0},
                                           GenderCase{"NoneSelected", 7, -1, 0x800d, 7}),
                         [](const ::testing::TestParamInfo<GenderCase>& r_info) { return r_info.param.name; });

TEST_F(StepScreenTest, GenderOkForACharacterThatIsGoneClosesAsUnchanged)
{
    auto& r_gender = OpenStep(new CPanelCharGenGender(m_oid));
    r_gender.m_group.Select(1);
    // The selection of 1 would otherwise count as a change. With no character left to write to, OK
    // still has to close the step, and does so with the unchanged code.
    Main().DeleteCharacter();
    r_gender.OnOk();
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0x800d}));
}

// ---- Race ----

TEST_F(StepScreenTest, RaceOkResetsScoresPointsAgeAndBiographyEvenForTheSameRace)
{
    Stats().m_nRace = 6;
    Stats().SetSTRBase(16);
    Stats().SetCHABase(14);
    Stats().m_nAbilityPointsLeft = 2;
    Stats().m_nAge = 99;
    Stats().SetDescription("old text");
    auto& r_race = OpenStep(new CPanelCharGenRace(m_oid));
    EXPECT_EQ(r_race.m_group.m_nSelected, 6);
    // Confirming race 6 again is enough to undo the 16, the 14 and the 2 set above: every base
    // score returns to 8 and the points to 30.
    r_race.OnOk();
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0x800a}));
    EXPECT_EQ(Stats().m_nAbilityPointsLeft, 30);
    for (uint8_t l_nBase : Stats().m_anBaseAbilities) {
        EXPECT_EQ(l_nBase, 8);
    }
    // Guards the index below; race 6 needs at least seven races loaded.
    ASSERT_GT(g_pRules->m_nNumRaces, 6);
    const CQDRace& r_human = g_pRules->m_lstRaces[6];
    EXPECT_EQ(r_human.m_nBiographyStrref, 436);
    EXPECT_EQ(Stats().m_nAge, r_human.m_nAge);
    EXPECT_STREQ(Stats().GetDescription().CStr(), "Humans settle wherever the land allows.");
}

struct SubRaceCase {
    std::string name;
    uint16_t raceBefore;
    int32_t chosen;
    // True stands for a subrace confirmed in the prompt during this visit to the race screen.
    bool entered;
    std::string subRace;
};

void PrintTo(const SubRaceCase& r_case, std::ostream* a_pOut) { *a_pOut << r_case.name; }

class SubRaceKept : public StepScreenTest, public ::testing::WithParamInterface<SubRaceCase> {};

TEST_P(SubRaceKept, OnlyARaceChangeWithoutAnEntryClearsIt)
{
    Stats().m_nRace = GetParam().raceBefore;
    Stats().m_sSubRace = "Hill";
    auto& r_race = OpenStep(new CPanelCharGenRace(m_oid));
    r_race.m_group.Select(GetParam().chosen);
    // Sets the flag directly instead of going through the prompt, so "Hill" counts as freshly
    // entered and survives the change from race 0 to 1.
    if (GetParam().entered) {
        r_race.m_bSubRaceEntered = 1;
    }
    r_race.OnOk();
    EXPECT_EQ(Stats().m_nRace, GetParam().chosen);
    // The race at creation follows the chosen race, also when the race stays the same.
    EXPECT_EQ(Stats().m_nRaceAtCreation, GetParam().chosen);
    EXPECT_STREQ(Stats().m_sSubRace.CStr(), GetParam().subRace.c_str());
}

INSTANTIATE_TEST_SUITE_P(Races, SubRaceKept,
                         ::testing::Values(SubRaceCase{"RaceChanged", 0, 1, false, ""},
                                           SubRaceCase{"RaceKept", 0, 0, false, "Hill"},
                                           SubRaceCase{"RaceChangedWithAnEntry", 0, 1, true, "Hill"}),
                         [](const ::testing::TestParamInfo<SubRaceCase>& r_info) { return r_info.param.name; });

TEST_F(StepScreenTest, TheSubracePromptTakesTwentyCharactersAndItsOkConfirmsTheRaceAfterItHasClosed)
{
    Stats().m_nRace = 0;
    Stats().m_sSubRace = "Hill";
    auto& r_race = OpenStep(new CPanelCharGenRace(m_oid));
    r_race.m_group.Select(1);
    r_race.OnSubRace();
    ASSERT_NE(r_race.m_pPrompt, nullptr);
    CPanelEditPopup& r_prompt = *r_race.m_pPrompt;
    EXPECT_EQ(r_prompt.m_editBox.m_nMaxLength, 20);
    EXPECT_STREQ(r_prompt.m_editBox.GetText().CStr(), "Hill");
    r_prompt.SetText("Moon");
    // The prompt's OK writes the subrace at once, but the race is confirmed later, when the client
    // next runs. Both moments are checked: no result yet here, 0x800a after the run.
    r_prompt.OnOk();
    EXPECT_STREQ(Stats().m_sSubRace.CStr(), "Moon");
    EXPECT_TRUE(m_stepResults.empty()) << "the race screen waits for the prompt to be gone";
    ASSERT_TRUE(m_pDriver->Run(0.1));
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0x800a}));
    EXPECT_EQ(Stats().m_nRace, 1);
    EXPECT_STREQ(Stats().m_sSubRace.CStr(), "Moon") << "an entered subrace stays with a new race";
}

TEST_F(StepScreenTest, RecommendSelectsHumanWithoutClosing)
{
    // Starts from another race, so that the selection has to move to 6.
    Stats().m_nRace = 0;
    auto& r_race = OpenStep(new CPanelCharGenRace(m_oid));
    r_race.OnRecommend();
    EXPECT_EQ(r_race.m_group.m_nSelected, 6);
    EXPECT_TRUE(m_stepResults.empty());
    // With a start position of 0, rfind can match only at the beginning, so this checks the
    // opening words of the help text.
    EXPECT_EQ(std::string(r_race.m_help.GetBodyText().CStr()).rfind("Humans are the most common", 0), 0u);
}

// ---- Portrait ----

TEST_F(StepScreenTest, ThePlaceholderKeepsOkDisabledUntilAPortraitIsPicked)
{
    Stats().m_nRace = 6;
    Stats().m_nGender = 0;
    auto& r_portrait = OpenStep(new CPanelCharGenPortrait(m_oid));
    ASSERT_GT(r_portrait.m_list.GetCount(), 0);
    EXPECT_EQ(r_portrait.m_okButton.IsEnabled(), 0);
    EXPECT_STREQ(r_portrait.m_cPreview.GetResRefStr().CStr(), "gui_po_qdvlogo_h");
    // Calls OK directly although the button is disabled: the handler itself has to refuse while
    // the placeholder is shown.
    r_portrait.OnOk();
    EXPECT_TRUE(m_stepResults.empty()) << "nothing chosen, nothing to confirm";
    r_portrait.m_list.m_group.Select(0);
    // The preview takes the portrait's name plus "h", so "po_hu_m_01_" shows "po_hu_m_01_h". The
    // character later receives the name without that letter.
    r_portrait.OnPortraitSelected(0);
    EXPECT_EQ(r_portrait.m_okButton.IsEnabled(), 1);
    EXPECT_STREQ(r_portrait.m_cPreview.GetResRefStr().CStr(), "po_hu_m_01_h");
    r_portrait.OnOk();
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0x8009}));
    EXPECT_STREQ(Main().GetCharacter()->GetPortraitResRef(0).GetResRefStr().CStr(), "po_hu_m_01_");
}

TEST_F(StepScreenTest, RaceAndPortraitOkForACharacterThatIsGoneStillClose)
{
    // Deleted before either step opens, so opening as well as OK has to cope with a missing
    // character. Both still report their usual codes.
    Main().DeleteCharacter();
    OpenStep(new CPanelCharGenRace(m_oid)).OnOk();
    OpenStep(new CPanelCharGenPortrait(m_oid)).OnOk();
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0x800a, 0x8009}));
}

TEST_F(StepScreenTest, AChosenPortraitIsSelectedAgainAndAHalfElfSeesTheHumanPortraitsFirst)
{
    Stats().m_nRace = 4;
    Stats().m_nGender = 0;
    // Set before the step opens, so that the list can find it and OK is enabled without a new
    // pick.
    Main().GetCharacter()->SetPortraitResRef(CResRef("po_hu_m_02_"));
    auto& r_portrait = OpenStep(new CPanelCharGenPortrait(m_oid));
    EXPECT_STREQ(r_portrait.m_list.GetResRef(0).GetResRefStr().CStr(), "po_hu_m_01_");
    EXPECT_STREQ(r_portrait.m_list.GetSelectedResRef().GetResRefStr().CStr(), "po_hu_m_02_");
    EXPECT_EQ(r_portrait.m_okButton.IsEnabled(), 1);
}

// ---- Class ----

TEST_F(StepScreenTest, AWizardOfARaceWithIntelligenceTwoGetsBaseNineAndTwentyNinePoints)
{
    Stats().m_nRace = 1;
    // The adjustment comes on top of the base: 9 + 2 makes the 11 checked below. Raising the base
    // from 8 to 9 costs one of the 30 points, which leaves 29.
    g_pRules->m_lstRaces[1].m_nINTAdjust = 2;
    auto& r_class = OpenStep(new CPanelCharGenClass(m_oid, 0));
    // FindEntry turns a class number into its row in the list; the two needn't be equal.
    const int32_t l_nWizard = r_class.FindEntry(10);
    ASSERT_GE(l_nWizard, 0);
    r_class.m_list.m_tabs.Select(l_nWizard);
    r_class.OnOk();
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0x8004}));
    EXPECT_EQ(Stats().m_anBaseAbilities[CQDCCreatureStats::kIntelligence], 9);
    EXPECT_EQ(Stats().m_anAbilities[CQDCCreatureStats::kIntelligence], 11);
    EXPECT_EQ(Stats().m_nAbilityPointsLeft, 29);
    EXPECT_EQ(Stats().GetClass(0), 10);
    EXPECT_EQ(Stats().m_nLawfulChaotic, 85);
    EXPECT_EQ(Stats().m_nGoodEvil, 50);
}

TEST_F(StepScreenTest, ANewCharacterSeesClassesAboveTenGreyAndCannotTakeThem)
{
    auto& r_class = OpenStep(new CPanelCharGenClass(m_oid, 0));
    const int32_t l_nChampion = r_class.FindEntry(11);
    ASSERT_GE(l_nChampion, 0);
    EXPECT_FALSE(r_class.m_entries[static_cast<size_t>(l_nChampion)].m_bSelectable);
    EXPECT_TRUE(r_class.m_entries[static_cast<size_t>(r_class.FindEntry(10))].m_bSelectable);
    // A grey entry can still be selected in the list. The protection lies in the disabled button
    // and in OnOk, which reports nothing when called anyway.
    r_class.m_list.m_tabs.Select(l_nChampion);
    r_class.OnClassSelected(l_nChampion);
    EXPECT_EQ(r_class.m_okButton.IsEnabled(), 0);
    r_class.OnOk();
    EXPECT_TRUE(m_stepResults.empty());
    r_class.OnRecommend();
    EXPECT_EQ(r_class.m_list.GetSelection(), r_class.FindEntry(4));
    EXPECT_EQ(r_class.m_okButton.IsEnabled(), 1);
}

TEST_F(StepScreenTest, WithThreeClassesALevelUpMayOnlyGoOnInOneOfThem)
{
    CQDCCreatureStatsFull& r_stats = Stats();
    r_stats.m_nNumClasses = 3;
    r_stats.SetClass(0, 4);
    r_stats.SetClass(1, 0);
    r_stats.SetClass(2, 8);
    for (uint8_t l_nSlot = 0; l_nSlot < 3; ++l_nSlot) {
        r_stats.SetClassLevel(l_nSlot, 2);
    }
    // Allows all twelve classes, so that an entry can be grey only because three classes are
    // already held, not for want of an allowance.
    r_stats.SetClassAllowances(12, nullptr);
    for (uint8_t l_nClass = 0; l_nClass < 12; ++l_nClass) {
        r_stats.SetClassAllowance(l_nClass, 1);
    }
    auto& r_class = OpenStep(new CPanelCharGenClass(m_oid, 1));
    for (const CPanelCharGenClass::Entry& r_entry : r_class.m_entries) {
        const bool l_bHeld = r_entry.m_nClass == 4 || r_entry.m_nClass == 0 || r_entry.m_nClass == 8;
        EXPECT_EQ(r_entry.m_bSelectable, l_bHeld) << int(r_entry.m_nClass);
    }
    EXPECT_EQ(r_class.m_list.GetSelection(), r_class.FindEntry(4)) << "the slot being taken";
    r_class.m_list.m_tabs.Select(r_class.FindEntry(8));
    r_class.OnOk();
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0x8004}));
    // Class 8 sits in slot 2, so that slot rises from level 2 to 3. m_nLevelUpClass holds the
    // slot, 2, and not the class number 8.
    EXPECT_EQ(r_stats.GetClassLevel(2), 3);
    EXPECT_EQ(r_stats.m_nLevelUpClass, 2);
}

TEST_F(StepScreenTest, ClassOkForACharacterThatIsGoneOnlyDeletesTheScreen)
{
    auto& r_class = OpenStep(new CPanelCharGenClass(m_oid, 0));
    r_class.m_list.m_tabs.Select(0);
    // Unlike race and portrait, the class step doesn't report its own code, 0x8004, once the
    // character is gone; the callback receives just the destroyed result.
    Main().DeleteCharacter();
    r_class.OnOk();
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{CPanel::kResultDestroyed}));
}

}  // namespace
}  // namespace chargen_test
