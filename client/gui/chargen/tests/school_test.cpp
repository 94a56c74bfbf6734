// The wizard's school screen: "General" and its introduction at first, OK clearing the spells
// (with the slots of the school before) and storing the school, then the spell screen.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "domain_fixture.h"

namespace chargen_test {
namespace {

// Fixture for the school screen of a wizard. The character must exist before the screen, which is
// given its id and finds the statistics through it. Tests call the screen's handlers directly and
// read the codes it reports from m_stepResults.
class SchoolTest : public ClassScreenTest {
protected:
    CPanelCharGenSchool& OpenSchool(int32_t a_bLevelUp = 0)
    {
        MakeCharacter(kWizard, 1, 10);
        return OpenStep(new CPanelCharGenSchool(m_oid, a_bLevelUp));
    }
};

TEST_F(SchoolTest, OpensWithGeneralSelectedAndTheIntroduction)
{
    auto& r_screen = OpenSchool();
    EXPECT_EQ(r_screen.m_group.m_nSelected, 0);
    EXPECT_STREQ(r_screen.m_help.GetTitleText().CStr(), Text(381).c_str());
    EXPECT_STREQ(r_screen.m_help.GetBodyText().CStr(), Text(381).c_str());
    // Guards the two checks above: if the talk table lacked the text, they would compare empty
    // with empty and pass.
    EXPECT_FALSE(Text(381).empty());
}

// The row selected in the group is also the school number that OK must store.
struct SchoolOkCase {
    std::string name;
    int32_t selected;
    int32_t levelUp;
};

void PrintTo(const SchoolOkCase& r_case, std::ostream* a_pOut)
{
    *a_pOut << r_case.name;
}

// Runs the same OK path while creating a character and in level up, which differ in the code a
// later cancel reports.
class SchoolOk : public SchoolTest, public ::testing::WithParamInterface<SchoolOkCase> {};

TEST_P(SchoolOk, ClearsTheSpellsStoresTheSchoolAndOpensTheSpellScreen)
{
    auto& r_screen = OpenSchool(GetParam().levelUp);
    // A known and a memorized spell are planted first, so that the clearing done by OK can be
    // seen.
    Stats().AddKnownSpell(0, 2);
    Stats().SetMemorizedSpellChecked(0, 1, 0, 2, 0, 0);
    // Counted while the school is still 0, for comparison with the number of slots after OK.
    const uint8_t l_nSlotsOfGeneral = Stats().GetNumMemorizedSpells(0, 1);
    // Select moves the selection and OnSchoolSelected shows the help; the test calls both, as no
    // real click takes place.
    r_screen.m_group.Select(GetParam().selected);
    r_screen.OnSchoolSelected(GetParam().selected);
    r_screen.OnOk();
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0x800f}));
    EXPECT_EQ(Stats().GetSchool(0), GetParam().selected);
    EXPECT_EQ(Stats().GetNumKnownSpells(0, 1), 0);
    // The value -1 stands for a slot without a spell.
    EXPECT_EQ(Stats().GetMemorizedSpell(0, 1, 0), -1);
    // The slots were counted before the school was stored: a specialist's extra slot is not there.
    EXPECT_EQ(Stats().GetNumMemorizedSpells(0, 1), l_nSlotsOfGeneral);
    auto* l_pSpells = TopPanel<CPanelCharGenSpells>();
    ASSERT_NE(l_pSpells, nullptr);
    EXPECT_EQ(l_pSpells->m_oidCharacter, m_oid);
    EXPECT_EQ(l_pSpells->m_bLevelUp, GetParam().levelUp);
    // The spell screen reports to the school screen's opener.
    l_pSpells->CancelStep();
    // Cancelling gives 3 while creating, which the main screen takes as a cancelled package step,
    // and 2 in level up. For TransmutationInLevelUp the list is therefore 0x800f, 2.
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0x800f, GetParam().levelUp != 0 ? 2u : 3u}));
}

// The first case makes sure that General is stored as 0 like any other choice, and does not skip
// the clearing.
INSTANTIATE_TEST_SUITE_P(Schools, SchoolOk,
                         ::testing::Values(SchoolOkCase{"GeneralStoresZero", 0, 0}, SchoolOkCase{"Abjuration", 1, 0},
                                           SchoolOkCase{"TransmutationInLevelUp", 8, 1}),
                         [](const ::testing::TestParamInfo<SchoolOkCase>& r_info) { return r_info.param.name; });

TEST_F(SchoolTest, SelectingASchoolShowsItsHelp)
{
    auto& r_screen = OpenSchool();
    r_screen.OnSchoolSelected(6);
    // For school 6 the title and the description are two different texts, unlike the introduction,
    // which uses one text for both.
    EXPECT_STREQ(r_screen.m_help.GetTitleText().CStr(), Text(378).c_str());
    EXPECT_STREQ(r_screen.m_help.GetBodyText().CStr(), Text(10326).c_str());
}

// The starting package, the school held before, and the row that must be selected afterwards.
struct SchoolRecommendCase {
    std::string name;
    uint8_t package;
    uint8_t current;
    int32_t selected;
};

void PrintTo(const SchoolRecommendCase& r_case, std::ostream* a_pOut)
{
    *a_pOut << r_case.name;
}

class SchoolRecommend : public SchoolTest, public ::testing::WithParamInterface<SchoolRecommendCase> {};

TEST_P(SchoolRecommend, SelectsThePackagesSchoolOrKeepsTheCurrentOne)
{
    auto& r_screen = OpenSchool();
    // Set after the screen is open, so the recommendation has to read the package and the school
    // when it is asked for.
    Stats().m_nStartingPackage = GetParam().package;
    Stats().SetSchool(0, GetParam().current);
    r_screen.OnRecommend();
    EXPECT_EQ(r_screen.m_group.m_nSelected, GetParam().selected);
    // The rows of kSchoolRows stand in the order of the school numbers, so the selection indexes
    // them directly.
    EXPECT_STREQ(r_screen.m_help.GetTitleText().CStr(),
                 Text(CPanelCharGenSchool::kSchoolRows[GetParam().selected].m_nTitle).c_str());
}

// Package 1 names school 1, which replaces 0. Package 0 names none, so the current 5 stays
// selected.
INSTANTIATE_TEST_SUITE_P(Packages, SchoolRecommend,
                         ::testing::Values(SchoolRecommendCase{"WizardPackageAbjuration", 1, 0, 1},
                                           SchoolRecommendCase{"NoSchoolInThePackage", 0, 5, 5}),
                         [](const ::testing::TestParamInfo<SchoolRecommendCase>& r_info) { return r_info.param.name; });

TEST_F(SchoolTest, OkForACharacterThatIsGoneOpensNoSpellScreen)
{
    auto& r_screen = OpenSchool();
    // The id the screen holds finds nothing any more. OK must still report its code, but must not
    // open a spell screen for a missing character.
    Main().DeleteCharacter();
    r_screen.OnOk();
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0x800f}));
    EXPECT_EQ(TopPanel<CPanelCharGenSpells>(), nullptr);
}

}  // namespace
}  // namespace chargen_test
