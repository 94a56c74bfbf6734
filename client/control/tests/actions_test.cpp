// Input actions: the modal filters, pointer motion, the wheel and the hat, modifiers and the quick
// bar, movement keys in cutscenes, numbers outside the table and screenshot names.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "clientpanels/paneloptionsmain.h"
#include "clienthud/qdquickchat.h"
#include "clientgui/panelinventory.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "controlfixture.h"
#include "guitoolkit/guiman.h"
#include "net/networklayer.h"

namespace qdv::test {
namespace {

// Major numbers of the messages the tests count. Count takes one of them with a minor number, so
// Count(kInputMajor, 33) is the number of messages sent for movement keys.
constexpr uint8_t kInputMajor = 6;
constexpr uint8_t kCutsceneMajor = 51;

// Drives CQDClientAppInternal::HandleInputAction with bare action numbers and then reads the
// client's fields, the key-state array or the recorded messages. For key and button actions the
// value is 1 on the press and 0 on the release; for the pointer, the wheel and the hat it is a
// distance, a position or an angle.
class ActionTest : public ControlTest {
protected:
    // The base fixture comes first because In() and the client program are used right after it.
    // The GUI manager exists before the HUD is built.
    void SetUp() override
    {
        ControlTest::SetUp();
        GetClientProgram().m_pGuiMan = std::make_unique<CGuiMan>();
        In().m_pGuiInGame = new CQDGuiInGame();
        // The built HUD has its quick bar.
        In().m_pGuiInGame->Build();
    }
    // Gives back in the opposite order to SetUp: the options menu, then the HUD, then the module,
    // and the base fixture last because the steps before it still go through In(). A test may
    // therefore leave its module in m_pModule, but must itself clear any pointer to one of its
    // local objects.
    void TearDown() override
    {
        In().m_pInGameOptions.reset();
        delete In().m_pGuiInGame;
        In().m_pGuiInGame = nullptr;
        delete In().m_pModule;
        In().m_pModule = nullptr;
        ControlTest::TearDown();
    }
    // a_bMoved says whether an earlier action of the same frame already moved the pointer. The
    // result is that flag carried on, raised to 1 when this action is itself a motion.
    int32_t Act(int32_t a_nAction, int32_t a_nValue, int32_t a_bMoved = 0)
    {
        return In().HandleInputAction(a_nAction, a_nValue, a_bMoved);
    }
    bool OptionsOpen() const
    {
        return GetQDClientApp()->GetInternal()->m_bOptionsMenuOpen != 0;
    }
    int32_t* Held() { return Input().GetKeyState(); }
};

// Action 70 toggles the menu, 89 is walking forward, 19 is shift and 18 is escape. While the menu
// is open, 89 and 19 must leave no trace in the drive or key state, since a key taken then would
// still count as held after the menu closes.
TEST_F(ActionTest, WithTheOptionsMenuOpenOnlyItsActionsPassAnd70ClosesIt)
{
    Act(70, 1);
    ASSERT_TRUE(OptionsOpen());
    Act(89, 1);
    EXPECT_EQ(In().m_abKeyboardDrive[CQDClientAppInternal::kKeyForwardWalk], 0) << "forward is filtered";
    Act(19, 1);
    EXPECT_EQ(Held()[2], 0) << "shift is filtered";
    Act(70, 1);
    EXPECT_FALSE(OptionsOpen());
    // Escape reaches the GUI and, with no top panel, toggles the menu.
    Act(18, 1);
    EXPECT_TRUE(OptionsOpen());
    Act(18, 1);
    EXPECT_FALSE(OptionsOpen());
}

// The message count shows that a press of 18 sends the skip and its release does not: press,
// release, press gives two messages.
TEST_F(ActionTest, InACutsceneEscapeSkipsOncePerPressAndOnlyMovementReleasesPass)
{
    In().m_nCutsceneMode = 1;
    Act(18, 1);
    Act(18, 0);
    Act(18, 1);
    EXPECT_EQ(m_pMessage->Count(kCutsceneMajor, 2), 2u);
    // The drive key is set by hand because a cutscene ignores presses. It stands for a key already
    // down when the cutscene began, whose release must still get through, or the creature would
    // keep walking. The release clears the entry and sends one message.
    In().m_abKeyboardDrive[CQDClientAppInternal::kKeyForwardWalk] = 1;
    Act(89, 1);
    EXPECT_FALSE(In().m_bDriveChanged) << "the press is ignored";
    Act(89, 0);
    EXPECT_EQ(In().m_abKeyboardDrive[CQDClientAppInternal::kKeyForwardWalk], 0);
    EXPECT_EQ(m_pMessage->Count(kInputMajor, 33), 1u);
    Act(70, 1);
    EXPECT_FALSE(OptionsOpen());
}

// An unknown number must return a_bMoved as it came in, so that it neither invents a motion nor
// hides an earlier one, and it must send nothing. The list tries one number below zero and several
// above the highest action used in these tests, 113.
TEST_F(ActionTest, NumbersOutsideTheTableChangeNothing)
{
    for (int32_t l_nAction : {-1, 114, 255, 100000}) {
        EXPECT_EQ(Act(l_nAction, 1, 1), 1) << l_nAction;
        EXPECT_EQ(Act(l_nAction, 1, 0), 0) << l_nAction;
    }
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
}

struct WheelCase {
    const char* name;
    int32_t value;
    float zoom;
};

// GoogleTest finds this overload through the type's own namespace and prints the case name in
// failures in place of the raw bytes of the struct.
void PrintTo(const WheelCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class WheelAction : public ActionTest, public ::testing::WithParamInterface<WheelCase> {};

// The value is divided by 120 and cut towards zero, then multiplied by 7.5 and by the zoom speed.
// With a speed of 3, 240 gives 2 * 7.5 * 3 = 45 and -120 gives -22.5, while -119 is less than a
// notch and gives 0.
TEST_P(WheelAction, WholeNotchesZoomByTheZoomSpeed)
{
    In().m_pOptions->m_fZoomSpeed = 3.0f;
    Act(112, GetParam().value);
    EXPECT_FLOAT_EQ(In().m_fCameraZoomImpulse, GetParam().zoom);
}

INSTANTIATE_TEST_SUITE_P(Values, WheelAction,
                         ::testing::Values(WheelCase{"TwoNotches", 240, 45.0f}, WheelCase{"LessThanANotch", -119, 0.0f},
                                           WheelCase{"OneNotchBack", -120, -22.5f}),
                         [](const ::testing::TestParamInfo<WheelCase>& a_info) { return a_info.param.name; });

struct HatCase {
    const char* name;
    int32_t angle;
    // The key-state entry held afterwards, -1 for none.
    int held;
};

void PrintTo(const HatCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class HatAction : public ActionTest, public ::testing::WithParamInterface<HatCase> {};

// All four camera entries start as held, so the test also proves that the keys not chosen are
// released. A centred hat, angle -1, must release all four.
TEST_P(HatAction, TheAngleSelectsOneCameraKey)
{
    Held()[4] = Held()[5] = Held()[6] = Held()[7] = 1;
    Act(4, GetParam().angle);
    for (int i = 4; i <= 7; ++i) {
        EXPECT_EQ(Held()[i], i == GetParam().held ? 1 : 0) << i;
    }
}

// The quarters are open at their borders: 45 and 315 degrees select no key, while 46 already
// belongs to entry 5 and 316 to entry 6. Up at 0 lies inside the quarter that runs from 316
// through 0 to 44.
INSTANTIATE_TEST_SUITE_P(Angles, HatAction,
                         ::testing::Values(HatCase{"Centred", -1, -1}, HatCase{"Up", 0, 6}, HatCase{"Diagonal45", 45, -1},
                                           HatCase{"Right46", 46, 5}, HatCase{"Down", 180, 7},
                                           HatCase{"Diagonal315", 315, -1}, HatCase{"Left", 270, 4},
                                           HatCase{"UpLeft316", 316, 6}),
                         [](const ::testing::TestParamInfo<HatCase>& a_info) { return a_info.param.name; });

// Bar 1 belongs to shift, bar 2 to control and bar 0 to neither. With both held shift wins, and
// letting go of shift falls back to 2 because control is still down. Control is pressed through
// action 21 and released through 22, so both must feed the same state.
TEST_F(ActionTest, ShiftAndControlPickTheQuickBarShiftFirst)
{
    CPanelQuickBar& r_bar = *In().m_pGuiInGame->m_pQuickBar;
    Act(19, 1);
    EXPECT_EQ(r_bar.GetBar(), 1);
    Act(21, 1);
    EXPECT_EQ(r_bar.GetBar(), 1);
    Act(19, 0);
    EXPECT_EQ(r_bar.GetBar(), 2);
    Act(22, 0);
    EXPECT_EQ(r_bar.GetBar(), 0);
}

// In mode 1 the value is a distance: x goes from 100 to 105, and a huge step stops at the last
// column, the screen width less one. In mode 0 the value is the position itself, so repeating 40
// reports no motion unless a_bMoved was already set.
TEST_F(ActionTest, PointerMotionIsRelativeInDrawnModeAndAbsoluteInSystemMode)
{
    CGuiMan& r_gui = *GetClientProgram().m_pGuiMan;
    In().m_nMouseX = 100;
    In().m_nMouseY = 100;
    Input().SetMouseMode(1);
    EXPECT_EQ(Act(2, 5), 1);
    EXPECT_EQ(Act(3, 5), 1);
    EXPECT_EQ(In().m_nMouseX, 105);
    EXPECT_EQ(In().m_nMouseY, 95) << "down lowers y, which counts from the bottom";
    EXPECT_EQ(Act(2, 100000), 1);
    EXPECT_EQ(In().m_nMouseX, r_gui.m_nScreenWidth - 1);

    Input().SetMouseMode(0);
    EXPECT_EQ(Act(2, 40), 1);
    EXPECT_EQ(In().m_nMouseX, 40);
    EXPECT_EQ(Act(2, 40), 0) << "the same position is no motion";
    EXPECT_EQ(Act(2, 40, 1), 1) << "an earlier motion of the frame stays reported";
}

// While frames wait to be sent, a held select button repeats its click less often so that the
// repeats do not pile up behind them.
TEST_F(ActionTest, TheSelectButtonRepeatsSlowerWhileFramesWaitToBeSent)
{
    CNetworkLayer l_layer;
    In().m_pNetworkLayer = &l_layer;
    for (const bool l_bWaiting : {true, false}) {
        l_layer.GetInternal()->m_bFramesQueued = l_bWaiting;
        Act(0, 0);
        EXPECT_EQ(m_pCreature->m_nClickRepeatDelay, l_bWaiting ? 750000u : 200000u) << l_bWaiting;
    }
    // The layer is a local of this test, so the pointer is cleared before the layer goes out of
    // scope and TearDown runs.
    In().m_pNetworkLayer = nullptr;
}

// The HUD's keys open their panels while no panel is on top; the chat key opens the prompt.
TEST_F(ActionTest, PanelKeysOpenTheHudsPanelsOnlyWithNoPanelOnTop)
{
    CQDGuiInGame& r_hud = *In().m_pGuiInGame;
    const auto IsOpen = [](const CPanel* a_pPanel) { return a_pPanel != nullptr && a_pPanel->IsOpen(); };
    // Each panel is fetched through a function, so its pointer is read afresh before and after the
    // key. The check asks only that the open state changes and assumes nothing about the state a
    // panel starts in.
    const struct {
        int32_t action;
        std::function<const CPanel*()> panel;
    } l_cases[] = {
        {63, [&] { return r_hud.m_pInventoryPanel.get(); }}, {65, [&] { return r_hud.m_pJournalPanel.get(); }},
        {66, [&] { return r_hud.m_pCharacterSheet.get(); }}, {67, [&] { return r_hud.m_pSpellBook.get(); }},
        {69, [&] { return r_hud.m_pPvpPanel.get(); }},
    };
    for (const auto& r_case : l_cases) {
        const bool l_bBefore = IsOpen(r_case.panel());
        Act(r_case.action, 1);
        EXPECT_NE(IsOpen(r_case.panel()), l_bBefore) << "action " << r_case.action;
    }
    Act(17, 1);
    EXPECT_TRUE(IsOpen(r_hud.m_pChatPrompt.get()));

    // A panel on top keeps the keys from the HUD.
    CPanel l_top;
    CGuiMan& r_gui = *GetClientProgram().m_pGuiMan;
    r_gui.AddTopPanel(&l_top, nullptr);
    const bool l_bInventory = IsOpen(r_hud.m_pInventoryPanel.get());
    Act(63, 1);
    EXPECT_EQ(IsOpen(r_hud.m_pInventoryPanel.get()), l_bInventory);
    // The panel is a local, so the GUI manager has to let go of it before the test returns.
    r_gui.RemoveTopPanel(&l_top);
}

// Page keys turn the open inventory's pages and stop at the first and the last.
TEST_F(ActionTest, PageKeysTurnTheOpenInventorysPagesAndWrapAround)
{
    // Starting on page 0, key 105 goes round to kPages - 1 and key 106 comes back to 0. Eight more
    // steps end on 8 % kPages. The last check goes back one page without wrapping, so it holds
    // only while kPages does not divide 8.
    CPanelInventory* l_pInventory = In().m_pGuiInGame->m_pInventoryPanel.get();
    ASSERT_NE(l_pInventory, nullptr);
    if (!l_pInventory->IsOpen()) {
        Act(63, 1);
    }
    ASSERT_TRUE(l_pInventory->IsOpen());
    Act(105, 1);
    EXPECT_EQ(l_pInventory->GetPage(), CPanelInventory::kPages - 1u) << "before the first page the last";
    Act(106, 1);
    EXPECT_EQ(l_pInventory->GetPage(), 0u) << "after the last page the first";
    for (int i = 0; i < 8; ++i) {
        Act(106, 1);
    }
    EXPECT_EQ(l_pInventory->GetPage(), 8u % CPanelInventory::kPages);
    Act(105, 1);
    EXPECT_EQ(l_pInventory->GetPage(), 8u % CPanelInventory::kPages - 1u);
}

// A request stays pending until its flag is cleared, which the test does in the frame's place. The
// request refused while one is pending uses up no number, since the next name is 0001. Numbers 0,
// 1 and 2 are then spent, the last without a picture, which leaves the counter at 3.
TEST_F(ActionTest, ScreenshotsAreNumberedAndTakeALetterWhenTheNameIsTaken)
{
    Act(94, 1);
    ASSERT_EQ(In().m_bScreenshotRequested, 1);
    const std::string l_sFirst = In().m_sScreenshotName.CStr();
    EXPECT_NE(l_sFirst.find("QDV_0000.tga"), std::string::npos) << l_sFirst;
    Act(94, 1);
    EXPECT_EQ(In().m_sScreenshotName.CStr(), l_sFirst) << "one at a time";

    In().m_bScreenshotRequested = 0;
    ASSERT_TRUE(m_install.WriteFile("screenshots/QDV_0001.tga", "x"));
    Act(94, 1);
    const std::string l_sSecond = In().m_sScreenshotName.CStr();
    EXPECT_NE(l_sSecond.find("QDV_0001a.tga"), std::string::npos) << l_sSecond;

    // Every letter taken: the request is given up and the counter still moves on.
    In().m_bScreenshotRequested = 0;
    ASSERT_TRUE(m_install.WriteFile("screenshots/QDV_0002.tga", "x"));
    for (char l_c = 'a'; l_c <= 'z'; ++l_c) {
        ASSERT_TRUE(m_install.WriteFile(std::string("screenshots/QDV_0002") + l_c + ".tga", "x"));
    }
    Act(94, 1);
    EXPECT_EQ(In().m_bScreenshotRequested, 0);
    EXPECT_EQ(In().m_nScreenshotCounter, 3);
}

struct StemCase {
    const char* name;
    const char* module;
    const char* stem;
};

void PrintTo(const StemCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class ScreenshotStem : public ::testing::TestWithParam<StemCase> {};

// Letters, digits, underscore and hyphen stay; dots, slashes, backslashes, colons and spaces go,
// so a module name cannot lead out of the screenshot folder. When nothing is left, as with an
// empty name or "../..", the stem is QDV. Of the 26 letters the first twenty, a to t, remain.
TEST_P(ScreenshotStem, KeepsOnlyPlainNameCharactersOfTheFirstTwenty)
{
    EXPECT_STREQ(CQDClientAppInternal::MakeScreenshotStem(CTavString(GetParam().module)).CStr(), GetParam().stem);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ScreenshotStem,
    ::testing::Values(StemCase{"Plain", "Chapter_1-a", "Chapter_1-a"}, StemCase{"PathParts", "a/../b", "ab"},
                      StemCase{"BackslashesAndDrive", "C:\\x\\y", "Cxy"}, StemCase{"Empty", "", "QDV"},
                      StemCase{"OnlySeparators", "../..", "QDV"},
                      StemCase{"CutAtTwenty", "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrst"},
                      StemCase{"SpacesGo", "My Module", "MyModule"}),
    [](const ::testing::TestParamInfo<StemCase>& a_info) { return a_info.param.name; });

TEST_F(ActionTest, TheModuleNameGivesTheStem)
{
    In().m_pModule = new CQDCModule();
    In().m_pModule->SetName(CTavString("a/../b"));
    Act(94, 1);
    const std::string l_sName = In().m_sScreenshotName.CStr();
    EXPECT_NE(l_sName.find("ab_0000.tga"), std::string::npos) << l_sName;
    EXPECT_EQ(l_sName.find(".."), std::string::npos);
}

// Mode 1 makes the pointer values distances, so they add up: 2 + 3 = 5 across and 4 down. Motion
// after the release leaves the sum at 5. ClearCameraDrag must both zero the sums and end the hold,
// or the next motion of 2 would show up in them.
TEST_F(ActionTest, TheMiddleButtonDragsTheCameraOnlyWhileHeld)
{
    In().m_pModule = new CQDCModule();
    Input().SetMouseMode(1);
    Act(113, 1);
    EXPECT_EQ(In().m_bMiddleButtonHeld, 1);
    // The frame's drag in pixels, for the frame's camera input to turn and tilt by.
    Act(2, 2);
    Act(2, 3);
    Act(3, 4);
    EXPECT_EQ(In().m_nCameraDragX, 5);
    EXPECT_EQ(In().m_nCameraDragY, 4);
    Act(113, 0);
    Act(2, 2);
    EXPECT_EQ(In().m_nCameraDragX, 5);
    // The window's mouse going away ends the drag and what it had moved.
    Act(113, 1);
    In().ClearCameraDrag();
    Act(2, 2);
    EXPECT_EQ(In().m_nCameraDragX, 0);
    EXPECT_EQ(In().m_nCameraDragY, 0);
}

// The quick-chat key opens the menu only for a player's creature standing in an area, and only on
// the press.
TEST_F(ActionTest, TheQuickChatKeyOpensTheMenuForACreatureInAnArea)
{
    In().m_pQuickChatMenu = new CQDQuickChat();
    Act(64, 1);
    EXPECT_FALSE(In().m_pQuickChatMenu->IsOpen()) << "the creature stands in no area";
    CQDCArea l_area;
    m_pCreature->m_pArea = &l_area;
    Act(64, 0);
    EXPECT_FALSE(In().m_pQuickChatMenu->IsOpen()) << "a release opens nothing";
    Act(64, 1);
    EXPECT_TRUE(In().m_pQuickChatMenu->IsOpen());
    // The area is a local and the menu was made by this test, so the creature's pointer is reset
    // and the menu deleted here; TearDown handles neither.
    m_pCreature->m_pArea = nullptr;
    delete In().m_pQuickChatMenu;
    In().m_pQuickChatMenu = nullptr;
}

// The rest key asks the server only where the area lets the party rest and the creature may.
TEST_F(ActionTest, TheRestKeyIsRefusedInAnAreaWithoutRestAndWhileTheCreatureMayNotRest)
{
    In().m_pModule = App().CreateModule();
    In().m_pModule->SetCurrentArea(new CQDCArea());
    CQDCArea* l_pArea = In().m_pModule->GetCurrentArea();
    struct Case {
        int32_t m_bNoRest;
        uint8_t m_bCreatureBlocked;
        size_t m_nSent;
    };
    // Either obstacle alone must stop the request, and only the case with both clear sends one
    // message. Clearing the recorder in each round keeps the counts apart. The trace number reads
    // as two digits: 10 for the area's ban, 1 for the creature's, 0 for neither.
    for (const Case& r_case : {Case{1, 0, 0}, Case{0, 1, 0}, Case{0, 0, 1}}) {
        SCOPED_TRACE(r_case.m_bNoRest * 10 + r_case.m_bCreatureBlocked);
        m_pMessage->Clear();
        l_pArea->m_bNoRest = r_case.m_bNoRest;
        m_pCreature->m_abStatusFlags[12] = r_case.m_bCreatureBlocked;
        Act(107, 1);
        EXPECT_EQ(m_pMessage->Count(kInputMajor, 13), r_case.m_nSent);
    }
    m_pCreature->m_abStatusFlags[12] = 0;
}

}  // namespace
}  // namespace qdv::test
