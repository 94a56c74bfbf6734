/*
 * Tests the compass, the portrait names and the load screen's choice of a hint. The compass
 * heading and pitch are worked out from a camera quaternion alone, while its viewport and tooltip
 * need the HUD fixture. The hint tests replace the C runtime's random source with a counter, so
 * the order of the draws is known and their number shows how many tries were made.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "clienthud/panelcompass.h"
#include "clienthud/panelloadscreen.h"
#include "clienthud/portraits.h"
#include "platform/crtrand.h"
#include "tavbase/twoda.h"
#include "clientworld/qdcmodule.h"
#include "hudfixture.h"
#include "lumarin/camera.h"
#include "math3d/quaternion.h"
#include "tavbase/tlktable.h"
#include "testsupport/tlkwriter.h"

namespace hud_test {
namespace {

struct HeadingCase {
    const char* m_pName;
    float m_fTurnDegrees;
    float m_fAngle;
};

void PrintTo(const HeadingCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class CompassHeading : public ::testing::TestWithParam<HeadingCase> {};

// A camera turned about the vertical axis: the needle's frozen "angle" is (360 - heading) / 30.
TEST_P(CompassHeading, FreezesTheNeedleAtTheHeading)
{
    const HeadingCase& r_case = GetParam();
    // A quaternion holds half the turn, in radians: 90 degrees become 45, and 45 / 57.29578 is
    // about 0.785. Only w and z are set, which makes it a turn about the vertical axis.
    const float l_fHalf = r_case.m_fTurnDegrees * 0.5f / 57.29578f;
    const Quaternion l_turn{std::cos(l_fHalf), 0.0f, 0.0f, std::sin(l_fHalf)};
    const float l_fHeading = CPanelCompass::HeadingOf(l_turn);
    EXPECT_NEAR((360.0f - l_fHeading) * 0.033333335f, r_case.m_fAngle, 1e-4f);
    EXPECT_NEAR(CPanelCompass::PitchOf(l_turn), 0.0f, 1e-4f);
}

// East works out as (360 - 90) / 30 = 9. West gives 15, which needs a heading of -90: the heading
// is not wrapped into 0 to 360, and a change that wraps it to 270 would give 3.
INSTANTIATE_TEST_SUITE_P(Hud, CompassHeading,
                         ::testing::Values(HeadingCase{"North", 0.0f, 12.0f}, HeadingCase{"East", 90.0f, 9.0f},
                                           HeadingCase{"West", -90.0f, 15.0f}),
                         [](const ::testing::TestParamInfo<HeadingCase>& a_info) { return a_info.param.m_pName; });

TEST(CompassHeadingEdge, AStraightUpOrDownCameraHasNoHeading)
{
    // f and g both vanish: the formula's w and y components are 1/sqrt(2), the others 0.
    const float l_fR = std::sqrt(0.5f);
    EXPECT_EQ(CPanelCompass::HeadingOf(Quaternion{0.0f, 0.0f, l_fR, l_fR}), 0.0f);
}

TEST_F(HudTest, TheCompassStandsInTheTopRightCornerAndNeedsAModule)
{
    ASSERT_EQ(Hud().Build(), 1);
    CPanelCompass& r_compass = *Hud().m_pCompass;
    Camera* l_pCamera = r_compass.m_viewport.GetCamera();
    ASSERT_NE(l_pCamera, nullptr);
    int32_t l_aRect[4] = {0, 0, 0, 0};
    l_pCamera->GetViewportInUse(l_aRect);
    // The left edge of 944 and the width of 80 add up to 1024, so the compass ends at that column.
    EXPECT_EQ(l_aRect[0], 944);
    EXPECT_EQ(l_aRect[1], 56);
    EXPECT_EQ(l_aRect[2], 80);
    EXPECT_EQ(l_aRect[3], 75);
    EXPECT_NE(r_compass.m_nFlags & CGuiObject::kFlagRefreshingTooltip, 0u) << "the tooltip is refreshed while up";

    // Without a module nothing moves and no tooltip shows.
    EXPECT_EQ(r_compass.Update(0.1f), 0);
    r_compass.ShowTooltip();
    EXPECT_EQ(m_pGui->GetTooltip(), nullptr);
}

TEST_F(HudTest, TheCompassTooltipNamesTheMonthDayAndHour)
{
    // The table is filled only at the three ids the calendar text looks up, so a wrong id would
    // show as a missing word.
    ASSERT_TRUE(m_install.WriteFile(
        "dialog.tlk", qdv::test::BuildNumberedTalkTable(70000, {{68671, "Month"}, {68672, "Day"}, {68673, "Hour"}})));
    CTlkTable l_talk;
    ASSERT_EQ(l_talk.OpenMainTable("HD0:dialog"), 1);
    g_pTlkTable = &l_talk;
    CQDCModule l_module;
    l_module.m_nMonth = 3;
    l_module.m_nDay = 14;
    // Hour 0 is a real hour and has to be printed, not treated as unset.
    l_module.m_nHour = 0;
    EXPECT_STREQ(CPanelCompass::CalendarText(l_module).CStr(), "Month 3, Day 14, Hour 0");
    // The table is a local object, so the global pointer has to be cleared before the test ends
    // and the table is destroyed.
    g_pTlkTable = nullptr;
}

struct SizeCase {
    const char* m_pName;
    const char* m_pBase;
    int m_nSize;
    const char* m_pResult;
};

void PrintTo(const SizeCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class PortraitSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PortraitSize, AppendsTheSizeLetter)
{
    const SizeCase& r_case = GetParam();
    EXPECT_EQ(std::string(PortraitResRefForSize(CResRef(r_case.m_pBase), r_case.m_nSize).GetResRefStr().CStr()),
              r_case.m_pResult);
}

// The letter is added only for a known size: 0 and 9 leave the name as it is. A resref holds 16
// characters, so the 16 of "po_abcdefghijklm" leave no room and the letter is lost. An empty name
// stays empty and does not become "m", and capitals come out in lower case.
INSTANTIATE_TEST_SUITE_P(
    Hud, PortraitSize,
    ::testing::Values(SizeCase{"Medium", "po_hu_m_99_", 3, "po_hu_m_99_m"}, SizeCase{"Base", "po_hu_m_99_", 0, "po_hu_m_99_"},
                      SizeCase{"Huge", "po_hu_m_99_", 5, "po_hu_m_99_h"}, SizeCase{"Tiny", "PO_ELF_", 1, "po_elf_t"},
                      SizeCase{"OutsideTheSizes", "po_hu_m_99_", 9, "po_hu_m_99_"},
                      SizeCase{"CutAtSixteen", "po_abcdefghijklm", 3, "po_abcdefghijklm"},
                      SizeCase{"Empty", "", 3, ""}),
    [](const ::testing::TestParamInfo<SizeCase>& a_info) { return a_info.param.m_pName; });

TEST(PortraitId, TheTwoHighestIdsNameNoPortrait)
{
    CResRef l_cPortrait("po_kept");
    // The two refused ids have to leave the resref untouched, which is why it starts with a name.
    // Id 12 is accepted and empties it, so a true result does not promise a usable portrait.
    EXPECT_FALSE(PortraitResRefFromId(l_cPortrait, 0xFFFF));
    EXPECT_FALSE(PortraitResRefFromId(l_cPortrait, 0xFFFE));
    EXPECT_EQ(std::string(l_cPortrait.GetResRefStr().CStr()), "po_kept");
    // Without a table every other id names an empty portrait.
    EXPECT_TRUE(PortraitResRefFromId(l_cPortrait, 12));
    EXPECT_TRUE(l_cPortrait.IsEmpty());
}

}  // namespace
}  // namespace hud_test

namespace hud_test {
namespace {

// Counts the draws and answers them in turn from 0 up.
class CountingDraws : public qdv::CrtRandSource {
public:
    int Next() override { return m_nDraws++; }
    int m_nDraws = 0;
};

class LoadHint : public ::testing::Test {
public:
    LoadHint() { qdv::SetCrtRandSource(&m_draws); }
    // The source is global and m_draws is a member. The destructor's body runs before the members
    // go, so the pointer is taken back in time.
    ~LoadHint() override { qdv::SetCrtRandSource(nullptr); }
    void Load(const std::string& a_sText) { ASSERT_EQ(m_hints.Load2DArrayFromText(a_sText.c_str(), a_sText.size()), 1); }

    CountingDraws m_draws;
    C2DA m_hints;
    CPanelLoadScreen m_screen{2, CTavString("ls_load")};
};

TEST_F(LoadHint, RowsOfAnotherCampaignLeaveTheTipAfterTenTriesARow)
{
    Load("\n\n   CAMPAIGNONLY HINT\n0 2 100\n1 3 101\n2 2 102\n");
    m_screen.m_sTip = CTavString("kept");
    m_screen.ChooseHintFrom(&m_hints, 1);
    EXPECT_STREQ(m_screen.m_sTip.CStr(), "kept");
    // The campaign is 1 and the rows are for 2, 3 and 2, so every try fails. 3 rows at 10 tries
    // each make 30 draws, after which the search gives up and the old tip stays.
    EXPECT_EQ(m_draws.m_nDraws, 30);
}

TEST_F(LoadHint, AnEmptyTableDrawsNothing)
{
    Load("\n\n   CAMPAIGNONLY HINT\n");
    m_screen.m_sTip = CTavString("kept");
    m_screen.ChooseHintFrom(&m_hints, 0);
    // A null table has to end as early as one without rows, before the first draw.
    m_screen.ChooseHintFrom(nullptr, 0);
    EXPECT_STREQ(m_screen.m_sTip.CStr(), "kept");
    EXPECT_EQ(m_draws.m_nDraws, 0);
}

TEST_F(LoadHint, TheFirstRowOfTheCampaignOrOfEveryCampaignGivesTheTip)
{
    Load("\n\n   CAMPAIGNONLY HINT\n0 2 100\n1 **** 101\n2 0 102\n");
    m_screen.ChooseHintFrom(&m_hints, 1);
    // Row 0 belongs to another campaign and row 1 has no campaign value; row 2 is every campaign's.
    EXPECT_EQ(m_draws.m_nDraws, 3);
    EXPECT_TRUE(m_screen.m_sTip.IsEmpty()) << "without a talk table the hint's text is empty";
}

}  // namespace
}  // namespace hud_test
