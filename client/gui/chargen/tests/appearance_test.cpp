// The appearance screen: the tattoo table, tattoos under clothing, the head arrows' wrap, the
// picker cells, the clothing list in both modes and without a usable row, and the preview's
// turning from the input's held keys.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "chargenfixture.h"
#include "clientchargen/panelchargenappearance.h"
#include "tavinput/tavinput.h"

namespace chargen_test {
namespace {

using Data = CQDCAppearanceData;

// Files have to be written before Start, so a test that needs more of them fills m_files in its
// fixture's constructor, which runs before SetUp.
class AppearanceTest : public CharGenTest {
protected:
    void SetUp() override
    {
        CharGenTest::SetUp();
        // Three heads of the human male body.
        for (const char* l_pName : {"pmo0_head001", "pmo0_head002", "pmo0_head003"}) {
            // The content is no real model: these files only make heads 1 to 3 exist, which is
            // what the head arrows go by.
            ASSERT_TRUE(m_install.WriteFile(std::string("override/") + l_pName + ".mdl", "# no model\n"));
        }
        for (const auto& [r_sPath, r_sText] : m_files) {
            ASSERT_TRUE(m_install.WriteFile(r_sPath, r_sText));
        }
        Start();
        OpenMain();
        Stats().m_nRace = 6;
        Stats().m_nGender = 0;
        Stats().m_nAppearanceType = 6;
    }
    // Files a test adds to the installation before the start: (path, text).
    std::vector<std::pair<std::string, std::string>> m_files;
    // Edit mode 0 is the creation of a new character, with clothing; 1 is the mode without it.
    CPanelCharGenAppearance& Open(int32_t a_nEditMode = 0)
    {
        return OpenStep(new CPanelCharGenAppearance(Main().m_oidCreature, a_nEditMode));
    }
};

// PatternParts is static, so no game is started. The array is not initialised on purpose of the
// check: every part is compared, so the function must fill them all.
TEST(AppearanceTattoo, PatternFiveTattoosTheTorsoAndBothShinsOnly)
{
    uint8_t l_anParts[Data::kBodyParts];
    CPanelCharGenAppearance::PatternParts(5, l_anParts);
    for (int p = 0; p < Data::kBodyParts; ++p) {
        // 1 is the plain part, 2 the tattooed one, and 0 stands where the body has no part of its
        // own: belt, shoulders and robe.
        uint8_t l_nExpected = 1;
        if (p == Data::kPartTorso || p == Data::kPartRightShin || p == Data::kPartLeftShin) {
            l_nExpected = 2;
        } else if (p == Data::kPartBelt || p == Data::kPartRightShoulder || p == Data::kPartLeftShoulder ||
                   p == Data::kPartRobe) {
            l_nExpected = 0;
        }
        EXPECT_EQ(l_anParts[p], l_nExpected) << "part " << p;
    }
}

TEST_F(AppearanceTest, ANewCharacterStartsInTheFirstClothesOfTheList)
{
    CPanelCharGenAppearance& r_screen = Open();
    ASSERT_EQ(r_screen.m_clothes.size(), 3u);
    EXPECT_STREQ(r_screen.GetClothing().GetResRefStr().CStr(), "qd_cloth_travel");
    // The clothes' colours go into the screen's working looks and from there to the creature, so
    // both are checked.
    EXPECT_EQ(r_screen.m_working.m_nLeatherColor1, 2);
    EXPECT_EQ(Main().GetCharacter()->m_appearance.m_nClothColor1, 10) << "the creature wears it at once";
    r_screen.OnClothingLeft();
    EXPECT_STREQ(r_screen.GetClothing().GetResRefStr().CStr(), "qd_cloth_leather") << "left wraps to the last";
    r_screen.OnClothingRight();
    EXPECT_STREQ(r_screen.GetClothing().GetResRefStr().CStr(), "qd_cloth_travel");
    r_screen.OnOk();
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0x8002}));
}

TEST_F(AppearanceTest, ATattooUnderClothingChangesTheBodyButNotTheCoveringPart)
{
    CPanelCharGenAppearance& r_screen = Open();
    // One step left from the first clothes wraps to the last, the leather ones, whose torso part
    // is 3.
    r_screen.OnClothingLeft();
    ASSERT_EQ(r_screen.m_working.m_anArmorParts[Data::kPartTorso], 3) << "the leather jerkin covers the torso";
    // Set directly so that one step right gives pattern 5, the torso and both shins.
    r_screen.m_nPattern = 4;
    r_screen.OnTattooRight();
    EXPECT_EQ(r_screen.m_nPattern, 5);
    // The body keeps the tattoo under the clothes, ready to show once they come off, while the
    // worn torso part stays 3.
    EXPECT_EQ(r_screen.m_working.m_anBodyParts[Data::kPartTorso], 2);
    EXPECT_EQ(r_screen.m_working.m_anArmorParts[Data::kPartTorso], 3);
    EXPECT_EQ(r_screen.m_working.m_anArmorParts[Data::kPartRightShin], 2) << "bare shins show the tattoo";
    // Left from pattern 0 wraps to 15, so there are sixteen patterns counting 0.
    r_screen.m_nPattern = 0;
    r_screen.OnTattooLeft();
    EXPECT_EQ(r_screen.m_nPattern, 15);
}

TEST_F(AppearanceTest, TheHeadArrowsWrapOverTheHeadsThatExist)
{
    CPanelCharGenAppearance& r_screen = Open();
    ASSERT_EQ(r_screen.m_working.m_nHead, 1);
    // From head 1 of the three written in SetUp, left wraps to 3.
    r_screen.OnHeadLeft();
    EXPECT_EQ(r_screen.m_working.m_nHead, 3) << "the highest head there is";
    r_screen.OnHeadRight();
    EXPECT_EQ(r_screen.m_working.m_nHead, 1) << "past the last head comes the first";
    r_screen.OnHeadRight();
    EXPECT_EQ(r_screen.m_working.m_nHead, 2);
    // The body arrow knows two builds, 0 and 2: it steps over 1 and wraps from 2 to 0.
    r_screen.OnBodyRight();
    EXPECT_EQ(r_screen.m_working.m_nPhenotype, 2);
    r_screen.OnBodyRight();
    EXPECT_EQ(r_screen.m_working.m_nPhenotype, 0);
}

// A point on the screen and the colour expected there, or -1 outside the grid.
struct CellCase {
    std::string name;
    float x;
    float y;
    int32_t colour;
};

void PrintTo(const CellCase& r_case, std::ostream* a_pOut) { *a_pOut << r_case.name; }

class PickerCell : public ::testing::TestWithParam<CellCase> {};

TEST_P(PickerCell, GivesTheColourOfTheCellOrNone)
{
    // A grid whose lower left corner is at (1, 2).
    EXPECT_EQ(CCharGenColourGrid::CellAt(GetParam().x, GetParam().y, 1.0f, 2.0f, 11), GetParam().colour);
}

// The points fit cells of 0.16 in 16 columns and 11 rows, numbered from the top left while y grows
// upwards. The grid ends at x = 1 + 2.56 and y = 2 + 1.76, so 3.55 is inside and 3.57 outside.
// Bottom left is 10 * 16 + 0 = 160; the second row's third column is 16 + 2 = 18.
INSTANTIATE_TEST_SUITE_P(Points, PickerCell,
                         ::testing::Values(CellCase{"BottomLeft", 1.01f, 2.01f, 160},
                                           CellCase{"TopLeft", 1.01f, 3.75f, 0},
                                           CellCase{"TopRight", 3.55f, 3.75f, 15},
                                           CellCase{"SecondRowThirdColumn", 1.33f, 3.55f, 18},
                                           CellCase{"RightOfTheGrid", 3.57f, 2.5f, -1},
                                           CellCase{"AboveTheGrid", 1.5f, 3.77f, -1},
                                           CellCase{"LeftOfTheGrid", 0.95f, 2.5f, -1},
                                           CellCase{"BelowTheGrid", 1.5f, 1.95f, -1}),
                         [](const ::testing::TestParamInfo<CellCase>& r_info) { return r_info.param.name; });

TEST_F(AppearanceTest, AClickOutsideThePickerKeepsTheColour)
{
    CPanelCharGenAppearance& r_screen = Open();
    r_screen.m_working.m_nSkinColor = 7;
    r_screen.OnSkinButton();
    EXPECT_EQ(r_screen.m_skinGrid.m_bShown, 1);
    // A click far outside closes the picker without choosing a colour.
    r_screen.m_skinGrid.ClickAt(-50.0f, -50.0f);
    EXPECT_EQ(r_screen.m_skinGrid.m_bShown, 0);
    EXPECT_EQ(r_screen.m_working.m_nSkinColor, 7);
    // Opening the hair picker decides where the next chosen colour goes, so 33 lands in the hair
    // and leaves the skin alone.
    r_screen.OnHairButton();
    r_screen.OnColourChosen(33);
    EXPECT_EQ(r_screen.m_working.m_nHairColor, 33);
    EXPECT_EQ(Main().GetCharacter()->m_appearance.m_nHairColor, 33);
}

TEST_F(AppearanceTest, PlayCopiesTheFinalLooksIntoTheStatistics)
{
    CPanelCharGenAppearance& r_screen = Open();
    r_screen.OnBodyRight();
    r_screen.OnHeadRight();
    r_screen.OnTattooRight();
    // Stands in for opening a picker: with 3 the chosen colour goes to the second tattoo colour.
    r_screen.m_nPicking = 3;
    r_screen.OnColourChosen(44);
    r_screen.OnOk();
    // The screen changes only the creature's looks; this call carries them into the statistics, so
    // it has to come after the last change.
    CPanelCharGenMain::CopyLooks(*Main().GetCharacter());
    EXPECT_EQ(Stats().m_nAppearanceType, 6);
    EXPECT_EQ(Stats().m_nPhenotype, 2);
    EXPECT_EQ(Stats().m_nHead, 2);
    EXPECT_EQ(Stats().m_nTattooColor2, 44);
    EXPECT_EQ(Stats().m_nGender, 0);
}

TEST_F(AppearanceTest, EditModeHasNoClothingAndReadsNoList)
{
    CPanelCharGenAppearance& r_screen = Open(1);
    EXPECT_TRUE(r_screen.m_clothes.empty());
    EXPECT_EQ(r_screen.m_clothingButton.IsEnabled(), 0);
    // Index 1 is the clothing row of the arrows.
    EXPECT_EQ(r_screen.m_leftArrows[1].IsEnabled(), 0);
    EXPECT_EQ(r_screen.m_rightArrows[1].IsEnabled(), 0);
    // A direct call gets past the disabled arrow, and stepping through an empty list must do
    // nothing.
    r_screen.OnClothingRight();
    EXPECT_TRUE(r_screen.GetClothing().IsEmpty());
}

// The table is added in the constructor because the inherited SetUp writes m_files out; adding it
// after that would be too late.
class NoClothesTest : public AppearanceTest {
protected:
    NoClothesTest()
    {
        // Neither row is usable: the first names an item that does not exist, and **** marks an
        // empty cell in a 2DA table.
        m_files.emplace_back("override/chargenclothes.2da",
                             "2DA V2.0\n\n   Label  ItemResRef\n0  Gone  qd_no_such_item\n1  Empty  ****\n");
    }
};

TEST_F(NoClothesTest, WithoutAUsableRowThereIsNoClothingToStepThrough)
{
    CPanelCharGenAppearance& r_screen = Open();
    EXPECT_TRUE(r_screen.m_clothes.empty());
    r_screen.OnClothingRight();
    r_screen.OnClothingLeft();
    EXPECT_TRUE(r_screen.GetClothing().IsEmpty());
    EXPECT_EQ(r_screen.m_rightArrows[1].IsEnabled(), 0);
    // Missing clothes do not hold up the step: OK ends it with the same result as usual.
    r_screen.OnOk();
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0x8002}));
}

TEST(AppearancePreview, TurnsAndTiltsWithTheHeldKeysWithinTheirLimits)
{
    CCharGenModelViewer l_viewer;
    int32_t l_anHeld[CTavInput::kKeyStates] = {};
    EXPECT_FLOAT_EQ(l_viewer.m_fYaw, 180.0f);
    EXPECT_FLOAT_EQ(l_viewer.m_fPitch, -70.0f);
    // One key is held at a time and released before the next, so each check sees a single
    // movement. Turning runs at 300 degrees a second: half a second to the left takes 180 down to
    // 30.
    l_anHeld[CCharGenModelViewer::kTurnLeftState] = 1;
    l_viewer.Turn(l_anHeld, 0.5f);
    EXPECT_FLOAT_EQ(l_viewer.m_fYaw, 30.0f);
    l_anHeld[CCharGenModelViewer::kTurnLeftState] = 0;
    l_anHeld[CCharGenModelViewer::kTiltUpState] = 1;
    l_viewer.Turn(l_anHeld, 1.0f);
    EXPECT_FLOAT_EQ(l_viewer.m_fPitch, 0.0f) << "no higher than level";
    l_anHeld[CCharGenModelViewer::kTiltUpState] = 0;
    l_anHeld[CCharGenModelViewer::kTiltDownState] = 1;
    // Two seconds are more than enough to pass the limit from 0, so the check sees the clamp and
    // not the speed.
    l_viewer.Turn(l_anHeld, 2.0f);
    EXPECT_FLOAT_EQ(l_viewer.m_fPitch, -90.0f) << "no lower than straight down";

    // Each frame reads the input it is given.
    CTavInput l_input;
    // Update reads the held keys from this input itself, where Turn was handed an array. A tenth
    // of a second to the right adds 30 degrees, from 30 to 60.
    l_viewer.m_pInput = &l_input;
    l_input.GetKeyState()[CCharGenModelViewer::kTurnRightState] = 1;
    l_viewer.Update(0.1f);
    EXPECT_FLOAT_EQ(l_viewer.m_fYaw, 60.0f);
}

}  // namespace
}  // namespace chargen_test
