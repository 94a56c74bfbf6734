// The alignment screen on the character being built: the selection it opens with, the
// alignments each class allows and suggests, OK's two values and a press on a greyed box.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "chargenfixture.h"
#include "clientchargen/panelchargenalignment.h"
#include "tavbase/tlktable.h"

namespace chargen_test {
namespace {

// Brings the game up to the main creation screen; the alignment screen is opened by each test
// through Open.
class AlignmentTest : public CharGenTest {
protected:
    void SetUp() override
    {
        CharGenTest::SetUp();
        Start();
        OpenMain();
    }
    // The class goes into slot 0 before the screen is made, because the screen decides by class
    // which boxes are enabled.
    CPanelCharGenAlignment& Open(uint8_t a_nClass)
    {
        Stats().SetClassId(0, a_nClass);
        return OpenStep(new CPanelCharGenAlignment(Main().m_oidCreature));
    }
};

// Two values from 0 to 100 and the box they should select. Up to 30 is chaotic or evil, 31 to 69
// neutral, 70 and more lawful or good.
struct OpeningCase {
    std::string name;
    uint8_t lawChaos;
    uint8_t goodEvil;
    int32_t selected;
};

void PrintTo(const OpeningCase& r_case, std::ostream* a_pOut) { *a_pOut << r_case.name; }

// AlignmentTest is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class AlignmentOpening : public AlignmentTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(AlignmentOpening, SelectsTheBandOfTheValues)
{
    // Both values must be in place before Open, since the selection is made from them on opening.
    // The class is the same in all cases, so only the values differ.
    Stats().m_nLawfulChaotic = GetParam().lawChaos;
    Stats().m_nGoodEvil = GetParam().goodEvil;
    CPanelCharGenAlignment& r_screen = Open(8);
    EXPECT_EQ(r_screen.m_group.m_nSelected, GetParam().selected);
}

// The index is three times the law step plus the good step, each counted 0, 1, 2 from lawful or
// good. 50 and 30 are neutral and evil: 3 * 1 + 2 = 5.
INSTANTIATE_TEST_SUITE_P(Values, AlignmentOpening,
                         ::testing::Values(OpeningCase{"LawfulHundredNeutralFifty", 100, 50, 1},
                                           OpeningCase{"ThirtyIsEvil", 50, 30, 5},
                                           OpeningCase{"SeventyIsGood", 50, 70, 3},
                                           OpeningCase{"ThirtyOneToSixtyNineNeutral", 31, 69, 4},
                                           OpeningCase{"ZeroZeroChaoticEvil", 0, 0, 8}),
                         [](const ::testing::TestParamInfo<OpeningCase>& r_info) { return r_info.param.name; });

struct ClassCase {
    std::string name;
    uint8_t classId;
    // '1' for an enabled box, in group order LG LN LE NG TN NE CG CN CE.
    std::string allowed;
    int32_t recommended;
};

void PrintTo(const ClassCase& r_case, std::ostream* a_pOut) { *a_pOut << r_case.name; }

class AlignmentByClass : public AlignmentTest, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(AlignmentByClass, EnablesTheAllowedAndRecommendsTheSuggested)
{
    CPanelCharGenAlignment& r_screen = Open(GetParam().classId);
    std::string l_sAllowed;
    // Turns the nine boxes into a string of digits, so a failure shows the whole pattern at once.
    for (const CGuiTextSelectButton& r_button : r_screen.m_buttons) {
        l_sAllowed += r_button.IsEnabled() != 0 ? '1' : '0';
    }
    EXPECT_EQ(l_sAllowed, GetParam().allowed);
    r_screen.OnRecommend();
    EXPECT_EQ(r_screen.m_group.m_nSelected, GetParam().recommended);
    // The help texts of the group indexes, LG to CE.
    static constexpr uint32_t s_anHelp[9] = {452, 453, 451, 455, 456, 454, 449, 450, 448};
    // Recommend must move the help text along with the selection.
    EXPECT_EQ(r_screen.m_help.GetBodyText(), g_pTlkTable->FetchText(s_anHelp[GetParam().recommended]));
}

// The druid's "010111010" enables boxes 1, 3, 4, 5 and 7, those with at least one neutral part.
// Class 40 checks an id without restrictions: every box is open and the first is recommended.
INSTANTIATE_TEST_SUITE_P(Classes, AlignmentByClass,
                         ::testing::Values(ClassCase{"Barbarian", 0, "000111111", 7},
                                           ClassCase{"Bard", 1, "000111111", 6},
                                           ClassCase{"Druid", 3, "010111010", 4},
                                           ClassCase{"Monk", 5, "111000000", 1},
                                           ClassCase{"Paladin", 6, "100000000", 0},
                                           ClassCase{"Wizard", 10, "111111111", 1},
                                           ClassCase{"UnknownClass", 40, "111111111", 0}),
                         [](const ::testing::TestParamInfo<ClassCase>& r_info) { return r_info.param.name; });

TEST_F(AlignmentTest, OkWritesTheRowAndColumnValues)
{
    CPanelCharGenAlignment& r_screen = Open(8);
    // Box 5 is 3 * 1 + 2: the middle law step writes 50, and the last good step, evil, writes 15.
    r_screen.m_group.Select(5);
    r_screen.OnOk();
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0x8001}));
    EXPECT_EQ(Stats().m_nLawfulChaotic, 50);
    EXPECT_EQ(Stats().m_nGoodEvil, 15);
}

TEST_F(AlignmentTest, APressOnAForbiddenAlignmentChangesNothing)
{
    Stats().m_nLawfulChaotic = 85;
    Stats().m_nGoodEvil = 85;
    // Class 6 allows box 0 alone, and 85 with 85 already selects it.
    CPanelCharGenAlignment& r_screen = Open(6);
    const CTavString l_sHelp = r_screen.m_help.GetBodyText();
    // The press goes through the driver, as a player's click would, so it meets the disabled state
    // of the box; calling Select would bypass it.
    ASSERT_TRUE(m_pDriver->Press("CG_ALIGNMENT", "CEButton"));
    EXPECT_EQ(r_screen.m_group.m_nSelected, 0);
    EXPECT_EQ(r_screen.m_help.GetBodyText(), l_sHelp);
    ASSERT_TRUE(m_pDriver->Press("CG_ALIGNMENT", "OkButton"));
    // OK writes the values of the box still selected, so both stay at 85.
    EXPECT_EQ(Stats().m_nGoodEvil, 85);
    EXPECT_EQ(Stats().m_nLawfulChaotic, 85);
}

}  // namespace
}  // namespace chargen_test
