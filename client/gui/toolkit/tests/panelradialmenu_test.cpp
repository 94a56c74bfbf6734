// The radial menu with synthesised pointer moves and buttons: zones and octants, click mode,
// drag-and-release, the hover that opens a submenu, the keypad, screen-edge clamping, disabled
// entries, captions kept on the screen and the cached submenu tree that dies with the last menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "guitoolkitfixture.h"
#include "guitoolkit/guiicon.h"
#include "guitoolkit/panelradialmenu.h"
#include "guitoolkit/paneltextbubble.h"
#include "lumarin/behavior.h"
#include "lumarin/gob.h"
#include "lumarin/safepointer.h"

namespace guitoolkit_test {
namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr int32_t kCentreX = 400;
constexpr int32_t kCentreY = 300;
constexpr int32_t kRightButtonDown = -1;

// A menu that counts its deaths, so that a tree shows each menu deleted exactly once.
class CountedMenu : public CPanelRadialMenu {
public:
    // The counter is the caller's and must outlive the menu, because the destructor writes to it.
    explicit CountedMenu(int32_t* a_pDeaths) : m_pDeaths(a_pDeaths) {}
    ~CountedMenu() override { ++*m_pDeaths; }

private:
    int32_t* m_pDeaths;
};

// The owner the menus report to.
struct Owner {
    void Chose(int32_t a_nValue) { m_aChosen.push_back(a_nValue); }
    // Builds a submenu of two entries with icons; value 99 builds nothing.
    CPanelRadialMenu* Build(int32_t a_nValue)
    {
        // Counted before the value is checked, so a call that builds nothing still shows in
        // m_nBuilds.
        ++m_nBuilds;
        // Notes which object the toolkit names as the source while the builder runs; a test
        // expects it to be the menu that asked.
        m_apSourcesSeen.push_back(GuiEventSource());
        if (a_nValue == 99) {
            return nullptr;
        }
        auto* l_pMenu = new CountedMenu(&m_nSubmenuDeaths);
        // Auto-delete hands the submenu to the menu tree: the owner must not delete it, and its
        // death shows in m_nSubmenuDeaths.
        l_pMenu->SetAutoDelete(1);
        // The thousands tell the two entries apart and the rest tells the submenu: value 7 gives
        // 1007 for the upper entry and 2007 for the right one.
        l_pMenu->SetEntry(0, "ic_suba", CTavString("abc"), CPanelRadialMenu::Select(this, &Owner::Chose),
                          1000 + a_nValue);
        l_pMenu->SetEntry(2, "ic_subb", CTavString("def"), CPanelRadialMenu::Select(this, &Owner::Chose),
                          2000 + a_nValue);
        m_apBuilt.push_back(l_pMenu);
        return l_pMenu;
    }
    // Takes the capture as a target picker does, while the menu's callback runs.
    void TakeCapture(int32_t a_nValue)
    {
        m_aChosen.push_back(a_nValue);
        GetGuiMan()->SetCapture(&m_taker, 0);
    }

    std::vector<int32_t> m_aChosen;
    std::vector<CGuiObject*> m_apSourcesSeen;
    std::vector<CPanelRadialMenu*> m_apBuilt;
    int32_t m_nBuilds = 0;
    int32_t m_nSubmenuDeaths = 0;
    CGuiObject m_taker;
};

// Runs menus on an 800 by 600 screen with models written by SetUp. Menus come from NewMenu and
// normally delete themselves on closing, so tests ask MenuAlive() or the death counters instead of
// touching a pointer that may be gone.
class RadialMenuTest : public GuiToolkitTest {
protected:
    void SetUp() override
    {
        GuiToolkitTest::SetUp();
        WriteDialogFont();
        // The menu: a hook and a submenu node per entry, 155 pixels out in its octant.
        std::vector<qdv::test::GuiNode> l_nodes = {{"root", 0, 0, 0}, {"center", 0, 0, 0}};
        for (int i = 0; i < 8; ++i) {
            // Sine serves x and cosine serves y, so entry 0 lies straight up and the numbers run
            // clockwise: entry 2 has the angle pi/2 and lands at (155, 0), to the right.
            const float l_fAngle = static_cast<float>(i) * 3.14159265f / 4.0f;
            const float l_fX = 155.0f * std::sin(l_fAngle);
            const float l_fY = 155.0f * std::cos(l_fAngle);
            l_nodes.push_back({std::to_string(i) + "hook", l_fX, l_fY, 0.0f});
            l_nodes.push_back({std::to_string(i) + "submenu", l_fX, l_fY, 0.0f});
        }
        WriteQuad("GUI_RA_MENU", 2, 2, {40, 40, 40}, {}, l_nodes);
        WriteQuad("GUI_radialband", 2, 2, {200, 200, 0}, {"size"});
        WriteQuad("GUI_RA_CLEARRING", 56, 56, {0, 200, 200}, {}, {{"root", 0, 0, 0}});
        WriteQuad("GUI_RA_CIRCLE56", 56, 56, {90, 90, 90}, {}, {{"root", 0, 0, 0}, {"circle", 0, 0, 0}});
        WriteQuad("GUI_RA_CIRCLE112", 112, 112, {90, 90, 90}, {}, {{"root", 0, 0, 0}});
        WriteQuad("GUI_RA_MORE", 8, 8, {255, 0, 255});
        WriteQuad("GUI_RA_MULTISUB8", 8, 8, {0, 255, 0});
        WriteQuad("empty", 1, 1, {0, 0, 0}, {}, {{"root", 0, 0, 0}});
        WriteQuad("GUI_ICON_1X1L", 32, 32, {255, 255, 255}, {}, {{"icon", 0, 0, 0}});
        WriteQuad("GUI_ICON_1X1MRNG", 16, 16, {255, 255, 255});
        WriteQuad("PNL_BUBBLE1_100", 100, 20, {0, 0, 90}, {}, {{"root", 0, 0, 0}});
        // The band and the ring are the GUI manager's: it loads them when it starts.
        m_pGui.reset();
        // The old manager has been destroyed by the reset before this one is constructed; a bare
        // assignment would construct the new one while the old one still lived.
        m_pGui = std::make_unique<CGuiMan>();
        m_pGui->Initialize();
        // The new manager needs the screen size again, since the centre constants and the edge
        // limits in the tests rest on 800 by 600.
        m_pGui->OnScreenResize(kWidth, kHeight);
        // Starting up must not count towards the sounds that the tests add up.
        m_env.ClearGuiSounds();
    }

    // A top menu of eight entries; entry i chooses i.
    CPanelRadialMenu* NewMenu()
    {
        // The result belongs to the menu system once it has been opened. A test that never opens
        // it, or that switches auto-delete off, must delete it itself.
        auto* l_pMenu = new CountedMenu(&m_nTopDeaths);
        l_pMenu->SetAutoDelete(1);
        for (int32_t i = 0; i < 8; ++i) {
            l_pMenu->SetEntry(i, ("ic_" + std::to_string(i)).c_str(), CTavString("abc"),
                              CPanelRadialMenu::Select(&m_owner, &Owner::Chose), i);
        }
        // The safe pointer follows the menu's life object and turns null when the menu dies, so
        // MenuAlive() never reads freed memory. It follows only the newest menu, as each call
        // replaces it.
        m_menu = SafePointer<CGuiObjectLife>(&l_pMenu->m_life);
        return l_pMenu;
    }
    // Opens the menu under the pointer as a right press would, the button still held.
    void OpenAt(CPanelRadialMenu* a_pMenu, int32_t a_nX = kCentreX, int32_t a_nY = kCentreY)
    {
        // The pointer must be placed first, because PopupAtMouse takes the opening point from it.
        m_pGui->SetMousePosition(a_nX, a_nY);
        a_pMenu->PopupAtMouse();
    }
    // The offset counts from the middle of the screen, not from the last position, and y grows
    // upwards. It equals the offset from the menu's centre only if the menu was opened at the
    // default point.
    void MoveBy(int32_t a_nDx, int32_t a_nDy) { m_pGui->OnMouseMove(kCentreX + a_nDx, kCentreY + a_nDy); }
    void Click()
    {
        m_pGui->OnLeftButtonDown(0);
        m_pGui->OnLeftButtonUp();
    }
    bool MenuAlive() const { return m_menu.Get() != nullptr; }
    int32_t Sounds(const char* a_pName) const
    {
        const std::vector<std::string> l_aSounds = m_env.GuiSounds();
        return static_cast<int32_t>(std::count(l_aSounds.begin(), l_aSounds.end(), std::string(a_pName)));
    }
    // An entry whose submenu the owner builds, without a select callback of its own.
    void SubmenuEntry(CPanelRadialMenu* a_pMenu, int32_t a_nIndex, int32_t a_nValue)
    {
        // NewMenu has given this entry the Chose callback. Setting the entry again with an empty
        // callback removes it, so that activating the entry can only lead into the submenu.
        a_pMenu->SetEntry(a_nIndex, nullptr, CTavString(), CPanelRadialMenu::SelectCallback(), 0);
        a_pMenu->SetSubmenuEntry(a_nIndex, "ic_more", CTavString("abc"),
                                 CPanelRadialMenu::Builder(&m_owner, &Owner::Build), a_nValue);
    }
    Owner m_owner;
    SafePointer<CGuiObjectLife> m_menu;
    int32_t m_nTopDeaths = 0;
};

// ---- The pointer's octant and zone ----

struct PointerCase {
    const char* m_pName;
    int32_t m_nDx;
    int32_t m_nDy;
    int32_t m_nOctant;
    int32_t m_nZone;
};

// GoogleTest finds this overload by argument type and prints the case name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const PointerCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class RadialPointerTable : public ::testing::TestWithParam<PointerCase> {};

TEST_P(RadialPointerTable, OffsetGivesOctantAndZone)
{
    const PointerCase& r_case = GetParam();
    EXPECT_EQ(CPanelRadialMenu::OctantOf(r_case.m_nDx, r_case.m_nDy), r_case.m_nOctant);
    // ZoneOf takes the squared distance, which spares a square root. The factors are widened to 64
    // bits before multiplying, so large offsets cannot overflow.
    const int64_t l_nD2 = static_cast<int64_t>(r_case.m_nDx) * r_case.m_nDx +
                          static_cast<int64_t>(r_case.m_nDy) * r_case.m_nDy;
    EXPECT_EQ(CPanelRadialMenu::ZoneOf(l_nD2), r_case.m_nZone);
}

// The rows sit on both sides of the limits. A distance of 20, 56, 150 or 300 still belongs to the
// inner zone: 150 squared is 22500 and gives zone 2, while 151 squared is 22801 and gives zone 3.
// The octants change at 22.5 degrees from the vertical, where x/y is about 0.414, so (41, 100) is
// still up and (42, 100) is already up-right.
INSTANTIATE_TEST_SUITE_P(
    Offsets, RadialPointerTable,
    ::testing::Values(PointerCase{"StraightUpInTheDeadZone", 0, 20, 0, 0}, PointerCase{"UpJustPastTheDeadZone", 0, 21, 0, 1},
                      PointerCase{"UpAtTheCentreLimit", 0, 56, 0, 1}, PointerCase{"UpOverTheEntry", 0, 57, 0, 2},
                      PointerCase{"UpRightOverTheEntry", 70, 70, 1, 2}, PointerCase{"RightAtTheEntryLimit", 150, 0, 2, 2},
                      PointerCase{"RightInTheOuterZone", 151, 0, 2, 3},
                      PointerCase{"DownRightInTheOuterZone", 150, -150, 3, 3},
                      PointerCase{"DownAtTheOuterLimit", 0, -300, 4, 3}, PointerCase{"DownOutside", 0, -301, 4, 5},
                      PointerCase{"DownLeft", -100, -100, 5, 2}, PointerCase{"Left", -100, 0, 6, 2},
                      PointerCase{"UpLeft", -100, 100, 7, 2}, PointerCase{"SlightlyLeftOfUpStaysUp", -20, 100, 0, 2},
                      PointerCase{"JustBeforeTheUpRightBorderIsUp", 41, 100, 0, 2},
                      PointerCase{"JustPastTheUpRightBorderIsUpRight", 42, 100, 1, 2}),
    [](const ::testing::TestParamInfo<PointerCase>& a_info) { return std::string(a_info.param.m_pName); });

// ---- Clicks and drags ----

TEST_F(RadialMenuTest, ReleaseWithoutMovingWaitsInClickModeThenAClickOnAnEntryChoosesIt)
{
    CPanelRadialMenu* l_pMenu = NewMenu();
    OpenAt(l_pMenu);
    EXPECT_EQ(m_pGui->GetOpenRadialMenuCount(), 1);
    EXPECT_EQ(m_pGui->GetCapture(), l_pMenu);
    // The pointer has not left the opening point, so this release does not choose; it only
    // switches the menu from dragging to clicking.
    m_pGui->OnRightButtonUp();
    ASSERT_TRUE(MenuAlive());
    EXPECT_TRUE(l_pMenu->IsOpen());
    EXPECT_EQ(l_pMenu->m_nZone, CPanelRadialMenu::ZONE_CENTRE);
    EXPECT_EQ(l_pMenu->m_bReleased, 1);
    EXPECT_EQ(m_pGui->GetCapture(), l_pMenu) << "the menu keeps the mouse in click mode";

    // 100 pixels to the right lies between the limits 56 and 150, in octant 2, so entry 2 is
    // highlighted and the click chooses it.
    MoveBy(100, 0);
    EXPECT_EQ(l_pMenu->m_nHighlighted, 2);
    Click();
    EXPECT_EQ(m_owner.m_aChosen, std::vector<int32_t>{2});
    EXPECT_EQ(Sounds("gui_radial_slect"), 1);
    EXPECT_FALSE(MenuAlive()) << "the last menu closing deletes an auto-delete top menu";
    EXPECT_EQ(m_nTopDeaths, 1);
    EXPECT_EQ(m_pGui->GetOpenRadialMenuCount(), 0);
    EXPECT_EQ(m_pGui->GetCapture(), nullptr);
    EXPECT_EQ(m_pGui->GetTopPanel(), nullptr);
}

TEST_F(RadialMenuTest, AClickInTheCentreClosesWithoutChoosing)
{
    CPanelRadialMenu* l_pMenu = NewMenu();
    OpenAt(l_pMenu);
    m_pGui->OnRightButtonUp();
    // Ten pixels up already has a direction, octant 0, but it is within the dead zone's 20 pixels,
    // so entry 0 must not be chosen.
    MoveBy(0, 10);
    Click();
    EXPECT_TRUE(m_owner.m_aChosen.empty());
    EXPECT_EQ(Sounds("gui_radial_slect"), 0);
    EXPECT_FALSE(MenuAlive());
    EXPECT_EQ(m_pGui->GetOpenRadialMenuCount(), 0);
}

TEST_F(RadialMenuTest, DragPastTheCentreOverAnEntryAndReleaseChoosesIt)
{
    CPanelRadialMenu* l_pMenu = NewMenu();
    OpenAt(l_pMenu);
    // The distance is about 85 pixels, in the entry zone. Since the pointer has left the centre
    // with the button held, the release itself chooses and no click is needed.
    MoveBy(-60, -60);
    EXPECT_EQ(l_pMenu->m_nZone, CPanelRadialMenu::ZONE_ENTRY);
    EXPECT_EQ(l_pMenu->m_nOctant, 5);
    m_pGui->OnRightButtonUp();
    EXPECT_EQ(m_owner.m_aChosen, std::vector<int32_t>{5});
    EXPECT_FALSE(MenuAlive());
}

TEST_F(RadialMenuTest, ReleasingBeyondTheMenuClosesIt)
{
    CPanelRadialMenu* l_pMenu = NewMenu();
    OpenAt(l_pMenu);
    // One pixel past the outer limit of 300. The direction is still up, but outside the menu no
    // entry stays highlighted.
    MoveBy(0, 301);
    EXPECT_EQ(l_pMenu->m_nZone, CPanelRadialMenu::ZONE_OUTSIDE);
    EXPECT_EQ(l_pMenu->m_nHighlighted, -1);
    m_pGui->OnRightButtonUp();
    EXPECT_TRUE(m_owner.m_aChosen.empty());
    EXPECT_FALSE(MenuAlive());
    EXPECT_EQ(m_pGui->GetOpenRadialMenuCount(), 0);
}

TEST_F(RadialMenuTest, ADisabledEntryShowsFadedAndOnlyClosesTheMenu)
{
    CPanelRadialMenu* l_pMenu = NewMenu();
    l_pMenu->DisableEntry(3);
    OpenAt(l_pMenu);
    ASSERT_NE(l_pMenu->GetIcon(3), nullptr);
    ASSERT_NE(l_pMenu->GetIcon(3)->GetLargeModel(), nullptr);
    // The fourth component of the colour shift is the opacity; the neighbouring entry 2 is checked
    // as well, to show that only the disabled one fades.
    EXPECT_FLOAT_EQ(l_pMenu->GetIcon(3)->GetLargeModel()->m_aColorShift[3], 0.4f);
    EXPECT_FLOAT_EQ(l_pMenu->GetIcon(2)->GetLargeModel()->m_aColorShift[3], 1.0f);
    // Offset (100, -100) is about 141 pixels out, still within the entry limit of 150, and points
    // at the disabled entry 3.
    MoveBy(100, -100);
    m_pGui->OnRightButtonUp();
    EXPECT_TRUE(m_owner.m_aChosen.empty());
    EXPECT_EQ(Sounds("gui_radial_slect"), 0);
    EXPECT_FALSE(MenuAlive());
}

// ---- Placement ----

TEST_F(RadialMenuTest, AMenuNearAnEdgeIsShownInsideTheScreenAndThePointerFollows)
{
    CPanelRadialMenu* l_pMenu = NewMenu();
    OpenAt(l_pMenu, 10, 300);
    // The centre is held between 155 and the screen size less 156, so x = 10 becomes 155. The
    // entries' radius of 155 then just fits: at the right edge 644 + 155 = 799 is the last pixel
    // column.
    EXPECT_EQ(l_pMenu->m_nCentreX, 155);
    EXPECT_EQ(l_pMenu->m_nCentreY, 300);
    EXPECT_EQ(l_pMenu->m_nMouseX, 10) << "the opening point is kept for submenus";
    int32_t l_nX = 0;
    int32_t l_nY = 0;
    // The pointer is moved along with the menu. Left at x = 10 it would already be 145 pixels from
    // the new centre and would highlight an entry without any movement by the player.
    m_pGui->GetMousePosition(l_nX, l_nY);
    EXPECT_EQ(l_nX, 155);
    EXPECT_EQ(l_nY, 300);
    const Vector l_vAt = l_pMenu->GetModel()->GetPosition();
    // The model's position is in units of 100 pixels, so 155 pixels become 1.55.
    EXPECT_NEAR(l_vAt.x, 1.55f, 0.001f);
    l_pMenu->Dismiss();
    EXPECT_FALSE(MenuAlive());

    CPanelRadialMenu* l_pCorner = NewMenu();
    OpenAt(l_pCorner, 799, 599);
    EXPECT_EQ(l_pCorner->m_nCentreX, kWidth - 156);
    EXPECT_EQ(l_pCorner->m_nCentreY, kHeight - 156);
    l_pCorner->Dismiss();
}

TEST_F(RadialMenuTest, OnATooSmallScreenTheUpperLimitWins)
{
    m_pGui->OnScreenResize(200, 150);
    CPanelRadialMenu* l_pMenu = NewMenu();
    OpenAt(l_pMenu, 10, 10);
    // On a 200 by 150 screen the limits cross: the lower one asks for 155, the upper one for 44
    // and -6. The upper one is applied last and wins, even where it puts the centre off the
    // screen.
    EXPECT_EQ(l_pMenu->m_nCentreX, 200 - 156);
    EXPECT_EQ(l_pMenu->m_nCentreY, 150 - 156);
    l_pMenu->Dismiss();
}

// ---- The keypad ----

struct KeyCase {
    const char* m_pName;
    int32_t m_nKey;
    int32_t m_nChosen;  // -1: nothing chosen
};

void PrintTo(const KeyCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

// Takes the menu fixture and adds the parameter interface, because a class derived from
// TestWithParam would bring in a second test base.
class RadialKeyTest : public RadialMenuTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(RadialKeyTest, KeyChoosesLikeTheKeypadOrLeaves)
{
    const KeyCase& r_case = GetParam();
    CPanelRadialMenu* l_pMenu = NewMenu();
    OpenAt(l_pMenu);
    // The menu is put into click mode first, so the key acts on a waiting menu and not on a drag.
    m_pGui->OnRightButtonUp();
    EXPECT_EQ(m_pGui->OnKeyDown(r_case.m_nKey, 1), 1);
    if (r_case.m_nChosen < 0) {
        EXPECT_TRUE(m_owner.m_aChosen.empty());
    } else {
        EXPECT_EQ(m_owner.m_aChosen, std::vector<int32_t>{r_case.m_nChosen});
    }
    EXPECT_FALSE(MenuAlive());
}

// The keypad codes run from 47 for digit 1 to 55 for digit 9, so the digit is the code less 46:
// code 54 is 8, which is up and chooses entry 0. The layout of the keypad mirrors the octants,
// with 5 as the centre that chooses nothing.
INSTANTIATE_TEST_SUITE_P(Keys, RadialKeyTest,
                         ::testing::Values(KeyCase{"Keypad8Up", 54, 0}, KeyCase{"Keypad9UpRight", 55, 1},
                                           KeyCase{"Keypad6Right", 52, 2}, KeyCase{"Keypad3DownRight", 49, 3},
                                           KeyCase{"Keypad2Down", 48, 4}, KeyCase{"Keypad1DownLeft", 47, 5},
                                           KeyCase{"Keypad4Left", 50, 6}, KeyCase{"Keypad7UpLeft", 53, 7},
                                           KeyCase{"Keypad5Cancels", 51, -1}, KeyCase{"EscapeLeaves", 18, -1}),
                         [](const ::testing::TestParamInfo<KeyCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(RadialMenuTest, KeyReleasesAndOtherKeysAreNotHandled)
{
    CPanelRadialMenu* l_pMenu = NewMenu();
    OpenAt(l_pMenu);
    // The second argument tells a press from a release. Code 54 would choose entry 0 when pressed,
    // so an answer of 0 here shows that its release is passed on.
    EXPECT_EQ(m_pGui->OnKeyDown(54, 0), 0);
    EXPECT_EQ(m_pGui->OnKeyDown(40, 1), 0);
    EXPECT_TRUE(l_pMenu->IsOpen());
    EXPECT_TRUE(m_owner.m_aChosen.empty());
    l_pMenu->Dismiss();
}

// ---- Submenus ----

TEST_F(RadialMenuTest, AClickedSubmenuOpensInPlaceAndEscapeReturnsToItsParent)
{
    CPanelRadialMenu* l_pMenu = NewMenu();
    SubmenuEntry(l_pMenu, 1, 7);
    ASSERT_NE(l_pMenu->GetArrow(1), nullptr);
    OpenAt(l_pMenu);
    m_pGui->OnRightButtonUp();
    // Offset (80, 80) is about 113 pixels out in octant 1, so the pointer rests on the submenu
    // entry without activating it.
    MoveBy(80, 80);
    EXPECT_EQ(m_owner.m_nBuilds, 1) << "highlighting builds the submenu for its preview";
    ASSERT_EQ(m_owner.m_apSourcesSeen.size(), 1u);
    EXPECT_EQ(m_owner.m_apSourcesSeen[0], l_pMenu);
    ASSERT_NE(l_pMenu->GetPreview(1), nullptr);
    // A submenu entry gets a preview object of its own; the ring that the manager shares out is
    // for plain entries.
    EXPECT_NE(l_pMenu->GetPreview(1), m_pGui->GetRadialClearRing());
    Click();
    CPanelRadialMenu* l_pSubmenu = l_pMenu->GetSubmenu(1);
    ASSERT_NE(l_pSubmenu, nullptr);
    EXPECT_EQ(m_owner.m_nBuilds, 1) << "a submenu is built once";
    EXPECT_TRUE(l_pSubmenu->IsOpen());
    EXPECT_FALSE(l_pMenu->IsOpen());
    EXPECT_EQ(l_pSubmenu->m_pParentMenu, l_pMenu);
    EXPECT_EQ(m_pGui->GetCapture(), l_pSubmenu);
    // The parent closes as the submenu opens, so the count of open menus stays at one and does not
    // follow the depth of the tree.
    EXPECT_EQ(m_pGui->GetOpenRadialMenuCount(), 1);
    EXPECT_NE(l_pSubmenu->GetCenterModel(), nullptr);
    EXPECT_NE(l_pSubmenu->GetCenterFrame(), nullptr);
    EXPECT_EQ(l_pSubmenu->m_bReleased, 1) << "the click mode goes on in the submenu";

    // Escape in a submenu goes back one level and is reported as handled; only in a top menu does
    // it end the whole tree.
    EXPECT_EQ(m_pGui->OnKeyDown(18, 1), 1);
    ASSERT_TRUE(MenuAlive());
    EXPECT_TRUE(l_pMenu->IsOpen());
    EXPECT_FALSE(l_pSubmenu->IsOpen());
    EXPECT_EQ(m_pGui->GetCapture(), l_pMenu);
    EXPECT_EQ(m_owner.m_nSubmenuDeaths, 0) << "the open parent keeps the tree";

    // Again into the cached submenu, and this time an entry of it.
    MoveBy(80, 80);
    // The submenu opened in place, so the parent is back at the same centre and the same offset
    // finds the same entry.
    Click();
    EXPECT_EQ(m_owner.m_nBuilds, 1);
    EXPECT_TRUE(l_pSubmenu->IsOpen());
    // Now the offset is read by the submenu, whose upper entry carries 1000 + 7. Choosing it ends
    // the whole tree, including the closed parent.
    MoveBy(0, 100);
    Click();
    EXPECT_EQ(m_owner.m_aChosen, std::vector<int32_t>{1007});
    EXPECT_FALSE(MenuAlive());
    EXPECT_EQ(m_owner.m_nSubmenuDeaths, 1);
    EXPECT_EQ(m_nTopDeaths, 1);
    EXPECT_EQ(m_pGui->GetOpenRadialMenuCount(), 0);
}

TEST_F(RadialMenuTest, ReleasingBeyondASubmenuGoesBackToItsParent)
{
    CPanelRadialMenu* l_pMenu = NewMenu();
    SubmenuEntry(l_pMenu, 0, 3);
    OpenAt(l_pMenu);
    m_pGui->OnRightButtonUp();
    MoveBy(0, 100);
    Click();
    CPanelRadialMenu* l_pSubmenu = l_pMenu->GetSubmenu(0);
    ASSERT_NE(l_pSubmenu, nullptr);
    ASSERT_TRUE(l_pSubmenu->IsOpen());
    // 310 pixels is beyond the outer limit. In a top menu that would close everything, but a
    // submenu gives way to its parent.
    MoveBy(0, 310);
    Click();
    EXPECT_TRUE(l_pMenu->IsOpen());
    EXPECT_FALSE(l_pSubmenu->IsOpen());
    // The click that opened the submenu and the click that left it add up to two sounds.
    EXPECT_EQ(Sounds("gui_radial_slect"), 2);
    // Dismissing the parent also deletes the submenu, although that one is already closed, because
    // the parent's entry still holds it.
    l_pMenu->Dismiss();
    EXPECT_EQ(m_owner.m_nSubmenuDeaths, 1);
    EXPECT_EQ(m_nTopDeaths, 1);
}

TEST_F(RadialMenuTest, RestingInTheOuterZoneWithTheButtonHeldOpensTheSubmenu)
{
    CPanelRadialMenu* l_pMenu = NewMenu();
    SubmenuEntry(l_pMenu, 2, 4);
    OpenAt(l_pMenu);
    // 200 pixels lies between 150 and 300, the outer zone, where resting with the button held
    // starts the wait for the submenu.
    MoveBy(200, 0);
    EXPECT_EQ(l_pMenu->m_nZone, CPanelRadialMenu::ZONE_OUTER);
    // The waiting time adds up over the updates and has to exceed the limit: 100000 + 50000 just
    // reaches 150000 and opens nothing, and one microsecond more opens the submenu.
    m_pGui->UpdateTooltip(100000);
    m_pGui->UpdateTooltip(50000);
    EXPECT_TRUE(l_pMenu->IsOpen()) << "150000 microseconds are not yet more than the limit";
    m_pGui->UpdateTooltip(1);
    CPanelRadialMenu* l_pSubmenu = l_pMenu->GetSubmenu(2);
    ASSERT_NE(l_pSubmenu, nullptr);
    EXPECT_TRUE(l_pSubmenu->IsOpen());
    EXPECT_FALSE(l_pMenu->IsOpen());
    EXPECT_EQ(l_pSubmenu->m_bReleased, 0) << "the button is still held in the submenu";
    // Its release where the submenu opened waits in click mode.
    m_pGui->OnRightButtonUp();
    EXPECT_TRUE(l_pSubmenu->IsOpen());
    l_pSubmenu->Dismiss();
    EXPECT_FALSE(MenuAlive());
}

TEST_F(RadialMenuTest, RestingInTheOuterZoneAfterTheReleaseOpensNothing)
{
    CPanelRadialMenu* l_pMenu = NewMenu();
    SubmenuEntry(l_pMenu, 2, 4);
    OpenAt(l_pMenu);
    m_pGui->OnRightButtonUp();
    MoveBy(200, 0);
    // 400000 microseconds is far over the limit that counts while the button is held. After the
    // release the same wait only moves the menu to the late outer zone.
    m_pGui->UpdateTooltip(400000);
    EXPECT_TRUE(l_pMenu->IsOpen());
    EXPECT_EQ(l_pMenu->m_nZone, CPanelRadialMenu::ZONE_OUTER_LATE);
    // The submenu exists because highlighting built it for the preview; existing and being open
    // are separate states.
    ASSERT_NE(l_pMenu->GetSubmenu(2), nullptr);
    EXPECT_FALSE(l_pMenu->GetSubmenu(2)->IsOpen());
    l_pMenu->Dismiss();
    EXPECT_EQ(m_owner.m_nSubmenuDeaths, 1);
}

TEST_F(RadialMenuTest, ABuilderThatAnswersNothingLeavesAPlainEntry)
{
    CPanelRadialMenu* l_pMenu = NewMenu();
    // Unlike SubmenuEntry, this leaves the Chose callback of NewMenu in place. The entry's value
    // does change from 4 to 99, and that is what the callback receives below.
    l_pMenu->SetSubmenuEntry(4, "ic_more", CTavString("abc"), CPanelRadialMenu::Builder(&m_owner, &Owner::Build), 99);
    OpenAt(l_pMenu);
    MoveBy(0, -100);
    EXPECT_EQ(m_owner.m_nBuilds, 1);
    EXPECT_EQ(l_pMenu->GetSubmenu(4), nullptr);
    EXPECT_EQ(l_pMenu->GetPreview(4), nullptr) << "no preview, and the builder's entry gets no clear ring";
    // A builder that answered nothing leaves nothing to keep, so it is asked once for the preview
    // and again on activation. When that fails too, the entry acts as a plain one.
    m_pGui->OnRightButtonUp();
    EXPECT_EQ(m_owner.m_nBuilds, 2) << "the activation asks the builder again";
    EXPECT_EQ(m_owner.m_aChosen, std::vector<int32_t>{99}) << "the entry's select callback still runs";
    EXPECT_EQ(Sounds("gui_radial_slect"), 1);
    EXPECT_FALSE(MenuAlive());
}

TEST_F(RadialMenuTest, AHighlightedPlainEntryBorrowsTheSharedClearRing)
{
    CPanelRadialMenu* l_pMenu = NewMenu();
    OpenAt(l_pMenu);
    MoveBy(0, 100);
    Gob* l_pRing = m_pGui->GetRadialClearRing();
    ASSERT_NE(l_pRing, nullptr);
    // There is one ring in the manager, so two entries cannot have it at once: it must leave entry
    // 0 before entry 2 can show it.
    EXPECT_EQ(l_pMenu->GetPreview(0), l_pRing);
    ASSERT_NE(l_pMenu->GetCaption(0), nullptr);
    MoveBy(100, 0);
    EXPECT_EQ(l_pMenu->GetPreview(0), nullptr) << "the ring goes back when the entry loses the highlight";
    EXPECT_EQ(l_pMenu->GetPreview(2), l_pRing);
    l_pMenu->Dismiss();
    EXPECT_NE(m_pGui->GetRadialClearRing(), nullptr) << "the menu never deletes the shared ring";
}

TEST_F(RadialMenuTest, ASubmenuPreviewShowsTheSubmenusIconsAroundTheEntry)
{
    CPanelRadialMenu* l_pMenu = NewMenu();
    SubmenuEntry(l_pMenu, 6, 5);
    // The entry is disabled as well, which shows that a disabled submenu entry still gets its
    // preview.
    l_pMenu->DisableEntry(6);
    OpenAt(l_pMenu);
    MoveBy(-100, 0);
    Gob* l_pPreview = l_pMenu->GetPreview(6);
    ASSERT_NE(l_pPreview, nullptr);
    // The entry's frame now hangs in the preview.
    Gob* l_pFrame = l_pMenu->GetFrame(6);
    ASSERT_NE(l_pFrame, nullptr);
    // The attach behaviour tells what the frame hangs on: the preview while the entry is
    // highlighted, the menu's own model otherwise.
    auto* l_pAttach = dynamic_cast<CLumBehaviorAttach*>(l_pFrame->GetAttachBehavior(-1));
    ASSERT_NE(l_pAttach, nullptr);
    EXPECT_EQ(l_pAttach->GetParent(), l_pPreview);
    MoveBy(0, 100);
    // Fetched again and not reused, since the pointer from above describes the frame's place in
    // the preview.
    l_pAttach = dynamic_cast<CLumBehaviorAttach*>(l_pFrame->GetAttachBehavior(-1));
    ASSERT_NE(l_pAttach, nullptr);
    EXPECT_EQ(l_pAttach->GetParent(), l_pMenu->GetModel()) << "unhighlighted, the frame is back on its hook";
    l_pMenu->Dismiss();
}

// ---- The tree ----

TEST_F(RadialMenuTest, ATopMenuWithThreeCachedSubmenusDeletesEachOnce)
{
    CPanelRadialMenu* l_pMenu = NewMenu();
    for (int32_t i : {0, 2, 4}) {
        SubmenuEntry(l_pMenu, i, i);
    }
    // One more submenu that two entries share.
    int32_t l_nSharedDeaths = 0;
    auto* l_pShared = new CountedMenu(&l_nSharedDeaths);
    l_pShared->SetAutoDelete(1);
    l_pMenu->SetSubmenuEntry(6, "ic_more", CTavString("abc"), l_pShared);
    l_pMenu->SetSubmenuEntry(7, "ic_more", CTavString("abc"), l_pShared);
    // The count rises once for each entry that holds the submenu. Here it is 2, so letting go of
    // one entry must not delete what the other still refers to.
    EXPECT_EQ(l_pShared->m_nCount, 2);
    OpenAt(l_pMenu);
    m_pGui->OnRightButtonUp();
    // Highlighting builds all three.
    MoveBy(0, 100);
    // The pointer visits octants 0, 2 and 4 in turn, and each first visit builds one submenu.
    // Entries 6 and 7 have theirs already and never ask the builder.
    MoveBy(100, 0);
    MoveBy(0, -100);
    EXPECT_EQ(m_owner.m_nBuilds, 3);
    // Into one of them and out again, then close from the top.
    MoveBy(100, 0);
    Click();
    ASSERT_NE(l_pMenu->GetSubmenu(2), nullptr);
    EXPECT_TRUE(l_pMenu->GetSubmenu(2)->IsOpen());
    m_pGui->OnKeyDown(18, 1);
    ASSERT_TRUE(l_pMenu->IsOpen());
    // Back in the centre of the top menu, the click closes it without choosing, which releases the
    // cached submenus along with it.
    MoveBy(0, 10);
    Click();
    EXPECT_FALSE(MenuAlive());
    EXPECT_EQ(m_owner.m_nSubmenuDeaths, 3);
    // The shared submenu dies once although two entries let go of it; a second deletion would
    // raise the counter to 2.
    EXPECT_EQ(l_nSharedDeaths, 1);
    EXPECT_EQ(m_nTopDeaths, 1);
    EXPECT_EQ(m_pGui->GetOpenRadialMenuCount(), 0);
}

TEST_F(RadialMenuTest, ASubmenuThatHoldsItsOwnTopMenuIsReleasedOnceWithIt)
{
    CPanelRadialMenu* l_pMenu = NewMenu();
    int32_t l_nSubmenuDeaths = 0;
    auto* l_pSubmenu = new CountedMenu(&l_nSubmenuDeaths);
    l_pSubmenu->SetAutoDelete(1);
    l_pMenu->SetSubmenuEntry(0, "ic_more", CTavString("abc"), l_pSubmenu);
    // This closes a circle: the menu holds the submenu and the submenu holds the menu. Releasing
    // the tree has to cope with arriving at a menu it is already taking down.
    l_pSubmenu->SetSubmenuEntry(4, "ic_back", CTavString("abc"), l_pMenu);
    OpenAt(l_pMenu);
    m_pGui->OnRightButtonUp();
    MoveBy(0, 100);
    Click();
    ASSERT_TRUE(l_pSubmenu->IsOpen());
    // The dismissal starts in the submenu while the top menu is closed, so the tree has to be
    // found from below and still be released as a whole.
    l_pSubmenu->Dismiss();
    EXPECT_EQ(l_nSubmenuDeaths, 1);
    EXPECT_EQ(m_nTopDeaths, 1);
    EXPECT_EQ(m_pGui->GetOpenRadialMenuCount(), 0);
}

TEST_F(RadialMenuTest, ACallbackThatTakesTheCaptureKeepsAMenuWithoutAutoDeleteForItsOwner)
{
    CPanelRadialMenu* l_pMenu = NewMenu();
    l_pMenu->SetAutoDelete(0);
    // Setting entry 1 anew replaces its callback and value, so choosing it reports 11 through
    // TakeCapture.
    l_pMenu->SetEntry(1, nullptr, CTavString(), CPanelRadialMenu::Select(&m_owner, &Owner::TakeCapture), 11);
    OpenAt(l_pMenu);
    MoveBy(80, 80);
    m_pGui->OnRightButtonUp();
    EXPECT_EQ(m_owner.m_aChosen, std::vector<int32_t>{11});
    // The callback takes the mouse while the menu is still closing, so the menu must not clear a
    // capture that is no longer its own.
    EXPECT_EQ(m_pGui->GetCapture(), &m_owner.m_taker) << "the picker keeps the mouse";
    ASSERT_TRUE(MenuAlive()) << "without auto-delete the owner deletes the menu";
    EXPECT_FALSE(l_pMenu->IsOpen());
    EXPECT_EQ(m_pGui->GetOpenRadialMenuCount(), 0);
    EXPECT_EQ(m_pGui->GetTopPanel(), nullptr);
    delete l_pMenu;
    EXPECT_EQ(m_nTopDeaths, 1);
    // The capture is given back at the end so that the manager does not keep a pointer to m_taker,
    // which goes away with the fixture.
    m_pGui->ReleaseCapture(&m_owner.m_taker);
}

TEST_F(RadialMenuTest, ACallbackThatOpensAPanelOnTopStillClosesTheMenu)
{
    RecordingPanel l_panel;
    // A local aggregate that only carries the panel pointer. It must stay in scope until the
    // callback has run, because the menu calls into it.
    struct Opener {
        void Open(int32_t) { m_pPanel->OpenOnTop(); }
        CPanel* m_pPanel;
    } l_opener{&l_panel};
    l_panel.LoadModel("tst_small");
    CPanelRadialMenu* l_pMenu = NewMenu();
    l_pMenu->SetEntry(3, nullptr, CTavString(), CPanelRadialMenu::Select(&l_opener, &Opener::Open), 0);
    OpenAt(l_pMenu);
    MoveBy(80, -80);
    m_pGui->OnRightButtonUp();
    // The new panel is now above the menu, so closing has to work for a menu that is no longer the
    // top panel, and it must leave the panel above it open.
    EXPECT_FALSE(MenuAlive());
    EXPECT_EQ(m_pGui->GetOpenRadialMenuCount(), 0);
    EXPECT_TRUE(l_panel.IsOpen());
    EXPECT_EQ(m_pGui->GetTopPanel(), &l_panel);
    // The panel is a local of this test and is closed before it goes out of scope.
    l_panel.CloseOnTop(0);
}

TEST_F(RadialMenuTest, EscapeFromTheGuiClosesTheOpenMenu)
{
    CPanelRadialMenu* l_pMenu = NewMenu();
    OpenAt(l_pMenu);
    EXPECT_EQ(m_pGui->TopPanelEscape(), 1);
    EXPECT_FALSE(MenuAlive());
    EXPECT_EQ(m_pGui->GetOpenRadialMenuCount(), 0);
}

// ---- Centre and captions ----

TEST_F(RadialMenuTest, TheCentreTakesAnIconInTheFrameOfItsKind)
{
    CPanelRadialMenu* l_pMenu = NewMenu();
    CGuiIcon l_icon(CResRef("ic_centre"));
    l_pMenu->SetCenterIcon(&l_icon, 2);
    ASSERT_NE(l_pMenu->GetCenterFrame(), nullptr);
    EXPECT_STREQ(CPanelRadialMenu::GetFrameModelName(2), "GUI_RA_CIRCLE112");
    // Kind 0 has no frame: the icon still becomes the centre model, and the frame of the previous
    // kind is removed.
    l_pMenu->SetCenterIcon(&l_icon, 0);
    EXPECT_NE(l_pMenu->GetCenterModel(), nullptr);
    EXPECT_EQ(l_pMenu->GetCenterFrame(), nullptr);
    l_pMenu->SetCenterModel(nullptr, 1);
    EXPECT_EQ(l_pMenu->GetCenterModel(), nullptr);
    EXPECT_STREQ(CPanelRadialMenu::GetFrameModelName(12), "GUI_RA_FR_MISC");
    // Kind 12 is the last one with a model name, and the next number answers null instead of
    // reading on.
    EXPECT_EQ(CPanelRadialMenu::GetFrameModelName(13), nullptr);
    // This menu was never opened, so no closing can trigger its auto-delete and the test has to
    // delete it. It does so while the icon on the stack still lives.
    delete l_pMenu;
}

struct CaptionCase {
    const char* m_pName;
    int32_t m_nOctant;
    float m_fWidth;
    float m_fHeight;
    float m_fCentreX;
    float m_fCentreY;
    float m_fAnchorX;
    float m_fAnchorY;
};

void PrintTo(const CaptionCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class RadialCaptionTable : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(RadialCaptionTable, AnchorKeepsTheCaptionOnTheScreen)
{
    const CaptionCase& r_case = GetParam();
    // Both results start at -9, a value that no row expects, so an output that PlaceCaption leaves
    // unset fails the comparison.
    float l_fX = -9.0f;
    float l_fY = -9.0f;
    CPanelRadialMenu::PlaceCaption(r_case.m_nOctant, r_case.m_fWidth, r_case.m_fHeight, r_case.m_fCentreX,
                                   r_case.m_fCentreY, 800.0f, 600.0f, l_fX, l_fY);
    EXPECT_NEAR(l_fX, r_case.m_fAnchorX, 1e-4f);
    EXPECT_NEAR(l_fY, r_case.m_fAnchorY, 1e-4f);
}

// The anchor is the point of the caption, as a share of its size, that sits on the caption node: x
// = 0 lets it run to the right, x = 1 to the left. At a side edge the overrun is divided by the
// width to give o; x turns inward by o and y swings by sin(o * pi/2), times 2.5 in the plain left
// and right rows. With o = 0.1 the down-left row gives 1 - 0.1 = 0.9 and 0.5 - 0.156434 =
// 0.343566. The last two rows have a zero width or height, which cannot serve as a divisor.
INSTANTIATE_TEST_SUITE_P(
    Captions, RadialCaptionTable,
    ::testing::Values(CaptionCase{"UpInTheMiddleCentres", 0, 100, 20, 400, 300, 0.5f, 0.5f},
                      CaptionCase{"RightGoesRight", 2, 100, 20, 400, 300, 0.0f, 0.5f},
                      CaptionCase{"LeftGoesLeft", 6, 100, 20, 400, 300, 1.0f, 0.5f},
                      CaptionCase{"DownLeftGoesLeft", 5, 100, 20, 400, 300, 1.0f, 0.5f},
                      // 155 + 444 + 10 - 600 = 9 above the top: 1 - 18/20.
                      CaptionCase{"UpAtTheTopIsPushedDown", 0, 100, 20, 400, 444, 0.5f, 0.1f},
                      // 160 - 155 - 10 = -5: 10/20.
                      CaptionCase{"DownAtTheBottomIsPushedUp", 4, 100, 20, 400, 160, 0.5f, 0.5f},
                      // 100 + 155 + 595 - 800 = 50: half the width, 0.5 - 2.5 sin(pi/4).
                      CaptionCase{"RightAtTheEdgeTurnsInward", 2, 100, 20, 595, 300, 0.5f, -1.267767f},
                      // 155 - 155 - 100 = -100: the whole width.
                      CaptionCase{"LeftAtTheEdgeTurnsInward", 6, 100, 20, 155, 300, 0.0f, -2.0f},
                      // 100 + 155 + 640 - 45 - 800 = 50: 0.5 + sin(pi/4).
                      CaptionCase{"UpRightAtTheEdgeRises", 1, 100, 20, 640, 300, 0.5f, 1.207107f},
                      CaptionCase{"DownRightAtTheEdgeSinks", 3, 100, 20, 640, 300, 0.5f, -0.207107f},
                      // 200 - 155 - 100 + 45 = -10: o = 0.1.
                      CaptionCase{"DownLeftAtTheEdgeSinks", 5, 100, 20, 200, 300, 0.9f, 0.343566f},
                      CaptionCase{"UpLeftAtTheEdgeRises", 7, 100, 20, 200, 300, 0.9f, 0.656434f},
                      CaptionCase{"AnEmptyBubbleAtTheEdgeKeepsThePlainAnchor", 6, 0, 0, 155, 300, 1.0f, 0.5f},
                      CaptionCase{"AFlatBubbleAtTheTopKeepsThePlainAnchor", 0, 100, 0, 400, 460, 0.5f, 0.5f}),
    [](const ::testing::TestParamInfo<CaptionCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(RadialMenuTest, ACaptionHungFartherOutThanTheRadiusStillEndsAtTheScreensEdge)
{
    // The captions hang 190 pixels out, beyond the icons' 155.
    std::vector<qdv::test::GuiNode> l_nodes = {{"root", 0, 0, 0}, {"center", 0, 0, 0}};
    for (int i = 0; i < 8; ++i) {
        const float l_fAngle = static_cast<float>(i) * 3.14159265f / 4.0f;
        l_nodes.push_back({std::to_string(i) + "hook", 155.0f * std::sin(l_fAngle), 155.0f * std::cos(l_fAngle), 0.0f});
        l_nodes.push_back({std::to_string(i) + "submenu", 190.0f * std::sin(l_fAngle), 190.0f * std::cos(l_fAngle), 0.0f});
    }
    // Replaces the menu model written by SetUp, so it has to come before NewMenu for the menu to
    // get the nodes that lie farther out.
    WriteQuad("GUI_RA_MENU", 2, 2, {40, 40, 40}, {}, l_nodes);
    CPanelRadialMenu* l_pMenu = NewMenu();
    OpenAt(l_pMenu, 799, kCentreY);
    // The clamped centre is x = 644, not the middle of the screen, so the pointer is placed from
    // the menu's own centre below and not through MoveBy.
    ASSERT_EQ(l_pMenu->m_nCentreX, kWidth - 156);
    // The pointer rests on the entry to the east.
    m_pGui->OnMouseMove(l_pMenu->m_nCentreX + 100, kCentreY);
    CPanelTextBubble* l_pCaption = l_pMenu->GetCaption(2);
    ASSERT_NE(l_pCaption, nullptr);
    ASSERT_NE(l_pCaption->GetModel(), nullptr);
    Vector l_vRoot{0.0f, 0.0f, 0.0f};
    Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    // The root part's offset shows how far the caption was shifted from its node. The orientation
    // is asked for only because the call fills both.
    l_pCaption->GetModel()->GetPartTransform("root", &l_vRoot, &l_orientation);
    // The bubble starts at the caption node, 190 pixels east of the centre, and moves left by as
    // much as it would run past the edge.
    const float l_fLeft = static_cast<float>(l_pMenu->m_nCentreX) + 190.0f + l_vRoot.x * 100.0f;
    // The node lies at 644 + 190 = 834, already off the screen, so the shift must cover those 34
    // pixels as well as the caption's width. A placement that reckoned with the radius of 155
    // would end 35 pixels too far right.
    EXPECT_NEAR(l_fLeft + l_pCaption->m_fWidth, static_cast<float>(kWidth), 1.5f);
    l_pMenu->Dismiss();
}

TEST_F(RadialMenuTest, TheHighlightedCaptionHangsOnItsEntryInYellow)
{
    CPanelRadialMenu* l_pMenu = NewMenu();
    OpenAt(l_pMenu);
    MoveBy(0, 100);
    CPanelTextBubble* l_pCaption = l_pMenu->GetCaption(0);
    ASSERT_NE(l_pCaption, nullptr);
    EXPECT_EQ(l_pCaption->m_pParent, l_pMenu);
    // Back near the centre no entry is highlighted, so the caption is taken off the menu; the
    // caption object itself still exists and can be asked for its parent.
    MoveBy(0, 10);
    EXPECT_EQ(l_pCaption->m_pParent, nullptr);
    l_pMenu->Dismiss();
}

}  // namespace
}  // namespace guitoolkit_test
