// The window procedure: activation and the in-process server's pause, full-screen switches,
// closing, key routing, and the console line with its history and Tab completion.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "clientapp/clientime.h"
#include "clientapp/clientprogram.h"
#include "clientapp/qdclientwindowproc.h"
#include "clientfixture.h"
#include "testsupport/guirecorder.h"
#include "clientgui/panel.h"
#include "clientpanels/paneloptionsmain.h"
#include "clientgui/guiime.h"
#include "lumarin/consolefunc.h"
#include "lumarin/debugfont.h"
#include "lumarin/engineswitches.h"
#include "lumarin/lumarin.h"
#include "lumarin/lumhost.h"
#include "platform/gldispatch.h"
#include "serverapp/servertavapp.h"
#include "tavbase/tlktable.h"
#include "tavinput/tavinput.h"

namespace qdv::test {
namespace {

using qdv::window::Event;
using qdv::window::EventKind;

// Every event of these tests starts here; fields not set keep the defaults of Event.
Event MakeEvent(EventKind a_eKind, int32_t a_nKey = 0, bool a_bAlt = false)
{
    Event l_event;
    l_event.m_eKind = a_eKind;
    l_event.m_nVirtualKey = a_nKey;
    l_event.m_bAltDown = a_bAlt;
    return l_event;
}

Event Activation(uint32_t a_nParam)
{
    Event l_event = MakeEvent(EventKind::kAppActivate);
    // 0 means the application loses the foreground and 1 that it gets it back.
    l_event.m_nParam = a_nParam;
    return l_event;
}

// The kind can be changed because the same character value also arrives as a system character or
// from the input method.
Event Character(uint32_t a_nCharacter, EventKind a_eKind = EventKind::kChar)
{
    Event l_event = MakeEvent(a_eKind);
    l_event.m_nCharacter = a_nCharacter;
    return l_event;
}

// The client with input devices and a GUI manager, as start-up leaves them, but no renderer.
class WindowProcTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        // The host kind is global, so TearDown sets it back after the client is gone; otherwise it
        // would carry over into the tests that follow in the same process.
        SetLumHostKind(LumHostKind::kClient);
        Program().m_pInput = std::make_unique<CTavInput>();
        Program().m_pGuiMan = std::make_unique<CGuiMan>();
        App().SetActive(1);
        // Posted strings and the console history outlive a single test as well. They are cleared
        // on both sides, so that neither earlier leftovers nor this test's own lines disturb a
        // count.
        ClearPostedStrings();
        ClearConsoleHistory();
    }
    void TearDown() override
    {
        ClearPostedStrings();
        ClearConsoleHistory();
        ClientTest::TearDown();
        SetLumHostKind(LumHostKind::kEditor);
    }

    // Both accessors dereference the program's pointers, so they must not be used after a test has
    // reset those.
    CTavInput& Input() { return *Program().m_pInput; }
    CGuiMan& Gui() { return *Program().m_pGuiMan; }
    // The text control that takes the keyboard focus, and an object holding the capture that hears
    // the keys no focused control took.
    RecordingGuiObject m_text;
    RecordingGuiObject m_keys;
    void HearKeys()
    {
        // With the answer 0 the recorder notes the key and the window procedure still gives its
        // default answer, as GuiKeyTest expects.
        m_keys.m_nKeyAnswer = 0;
        Gui().SetCapture(&m_keys, 0);
    }
    CQDConsoleLine& Line() { return GetConsoleLine(); }
    WindowAnswer Send(const Event& a_event, ClientWindow a_eWindow = ClientWindow::kRender)
    {
        // Calls the window procedure directly. DispatchWindowEvent, used by a few tests, feeds the
        // input devices first and is needed where a key must reach their buffer.
        return MainWindowProc(a_eWindow, a_event);
    }
    void Type(const std::string& a_sText)
    {
        for (char l_c : a_sText) {
            // The cast keeps bytes above 0x7F positive: where char is signed, 0x82 would otherwise
            // widen to 0xFFFFFF82. Backspace, Tab, Enter and Escape are sent this way too, as
            // characters.
            Send(Character(static_cast<uint8_t>(l_c)));
        }
    }
    // Arrow keys produce no character, so they go in as key presses. No release is sent.
    void Key(int32_t a_nKey) { Send(MakeEvent(EventKind::kKeyDown, a_nKey)); }
    void OpenConsole() { ASSERT_EQ(Send(Character('`')), WindowAnswer::kZero); }
    // The text posted on a row, "<none>" when nothing is.
    static std::string Posted(int a_nRow, int a_nColumn = -1, float* r_pSeconds = nullptr)
    {
        const List<PostedString*>& l_posted = GetPostedStrings();
        for (int32_t i = 0; i < l_posted.Num(); ++i) {
            // The first match wins, and a negative column accepts any. The lifetime is written
            // only when something is found, so the caller's value survives a miss.
            if (l_posted[i]->m_nRow == a_nRow && (a_nColumn < 0 || l_posted[i]->m_nColumn == a_nColumn)) {
                if (r_pSeconds != nullptr) {
                    *r_pSeconds = l_posted[i]->m_fLifetime;
                }
                return l_posted[i]->m_aText;
            }
        }
        return "<none>";
    }
    static void Record(const std::vector<std::string>& a_lines)
    {
        // Lines enter the history only while this switch is on, so the old setting is kept and put
        // back. Unknown commands are recorded as well, which lets the tests use made-up names.
        const int l_bWas = SetConsoleHistory(1);
        for (const std::string& l_sLine : a_lines) {
            RunConsoleCommand(l_sLine.c_str());
        }
        SetConsoleHistory(l_bWas);
    }
};

// ---- Activation ----

struct ActivationCase {
    const char* m_pName;
    bool m_bMultiplayer;
    // The pause under flag 2 as it stood before the window lost the foreground.
    bool m_bPausedBefore;
    bool m_bPausedWhileAway;
    bool m_bPausedOnReturn;
};

void PrintTo(const ActivationCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class ActivationTest : public WindowProcTest, public ::testing::WithParamInterface<ActivationCase> {};

TEST_P(ActivationTest, TheServerPausesWhileAwayOnlyInSinglePlayerAndKeepsAnEarlierPause)
{
    const ActivationCase& l_case = GetParam();
    m_pManager->m_bMultiplayer = l_case.m_bMultiplayer;
    // Handed to the manager on the next line and not deleted by the test.
    auto* l_pServer = new CServerTavApp();
    m_pManager->AdoptServerApp(l_pServer);
    // Sets the earlier pause under the same flag that deactivation uses. That makes the cases hard
    // to tell apart: on return the procedure must know whether the pause was its own.
    l_pServer->SetPauseState(2, l_case.m_bPausedBefore ? 1 : 0);
    RecordingGuiObject l_holder;
    Gui().SetCapture(&l_holder, 0);

    EXPECT_EQ(Send(Activation(0)), WindowAnswer::kDefault);
    EXPECT_EQ(l_pServer->TestPauseFlags(2), l_case.m_bPausedWhileAway);
    EXPECT_EQ(Input().IsActive(), 0);
    EXPECT_EQ(Gui().GetCapture(), nullptr) << "the capture goes with the focus";
    // The holder is told once, so it can drop what it was dragging or tracking.
    EXPECT_EQ(l_holder.m_nCaptureLost, 1);

    EXPECT_EQ(Send(Activation(1)), WindowAnswer::kDefault);
    EXPECT_EQ(l_pServer->TestPauseFlags(2), l_case.m_bPausedOnReturn);
    EXPECT_EQ(Input().IsActive(), 1);
}

// The second row is the reason for the set: a game paused before stays paused on return, so the
// return undoes just a pause that leaving caused. A networked game is not paused at any point.
INSTANTIATE_TEST_SUITE_P(
    Games, ActivationTest,
    ::testing::Values(ActivationCase{"SinglePlayer", false, false, true, false},
                      ActivationCase{"SinglePlayerPausedBefore", false, true, true, true},
                      ActivationCase{"Networked", true, false, false, false}),
    [](const ::testing::TestParamInfo<ActivationCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(WindowProcTest, EventsBeforeTheRootObjectsGetTheDefaultAnswer)
{
    // Leaves the program as it is before start-up has made these objects. Every event below must
    // get by without them.
    Program().m_pInput.reset();
    Program().m_pGuiMan.reset();
    auto* l_pServer = new CServerTavApp();
    m_pManager->AdoptServerApp(l_pServer);
    for (const Event& l_event : {Activation(0), Activation(1), MakeEvent(EventKind::kFocusLost),
                                 MakeEvent(EventKind::kKeyDown, kVirtualKeyLeft),
                                 MakeEvent(EventKind::kSize), MakeEvent(EventKind::kMouseMove)}) {
        EXPECT_EQ(Send(l_event), WindowAnswer::kDefault) << static_cast<int>(l_event.m_eKind);
    }
    EXPECT_FALSE(l_pServer->TestPauseFlags(2)) << "no devices, no pause";
}

// ---- Full screen, size and close ----

class DisplaySwitchTest : public WindowProcTest {
protected:
    void Start(const char* a_pIni)
    {
        // The settings must be on disk before StartClient, which reads them.
        ASSERT_TRUE(WriteIni("qdv.ini", a_pIni));
        ASSERT_TRUE(StartClient());
        ASSERT_NE(Program().m_pLumarin, nullptr);
        App().SetActive(1);
        // Drops a request left by start-up, so the tests see only what their own key press asks
        // for.
        Program().m_nDisplayModeRequest = kDisplayRequestNone;
    }
    WindowAnswer AltEnter()
    {
        // The press does nothing but answer zero; the switch happens on the release, whose answer
        // the caller checks.
        EXPECT_EQ(Send(MakeEvent(EventKind::kSysKeyDown, kVirtualKeyReturn, true)), WindowAnswer::kZero)
            << "no beep on the press";
        return Send(MakeEvent(EventKind::kSysKeyUp, kVirtualKeyReturn, true));
    }
};

TEST_F(DisplaySwitchTest, AltEnterInFullScreenAsksForAWindowWithPermission)
{
    Start("[Display Options]\nFullScreen=1\nAllowWindowedMode=1\n");
    ASSERT_EQ(Program().m_pLumarin->IsFullScreen(), 1);
    EXPECT_EQ(AltEnter(), WindowAnswer::kZero);
    // Only a request is left here. The window procedure does not change the mode itself.
    EXPECT_EQ(Program().m_nDisplayModeRequest, kDisplayRequestWindowed);
    EXPECT_EQ(Program().m_bMinimised, 0);
}

TEST_F(DisplaySwitchTest, AltEnterInAWindowAsksForFullScreen)
{
    Start("[Display Options]\nFullScreen=0\nAllowWindowedMode=1\n");
    ASSERT_EQ(Program().m_pLumarin->IsFullScreen(), 0);
    EXPECT_EQ(AltEnter(), WindowAnswer::kZero);
    EXPECT_EQ(Program().m_nDisplayModeRequest, kDisplayRequestFullScreen);
}

TEST_F(DisplaySwitchTest, AltEnterWithoutPermissionMinimisesInsteadOfSwitching)
{
    Start("[Display Options]\nFullScreen=1\n");
    // Without the line in the settings the permission is off, which this test depends on.
    ASSERT_EQ(Program().m_bAllowWindowedMode, 0);
    EXPECT_EQ(AltEnter(), WindowAnswer::kDefault);
    EXPECT_EQ(Program().m_nDisplayModeRequest, kDisplayRequestNone);
    // Without permission the window is minimised at once and the devices are released, with no
    // request left for later.
    EXPECT_EQ(Program().m_bMinimised, 1);
    EXPECT_EQ(Input().IsActive(), 0);
    qdv::window::DisplayMode l_mode;
    EXPECT_FALSE(m_desktop.GetSwitched(l_mode)) << "back to the desktop";

    // Coming back restores the game's mode through a full-screen request.
    EXPECT_EQ(Send(Activation(1)), WindowAnswer::kDefault);
    EXPECT_EQ(Program().m_bMinimised, 0);
    // The mode was given back to the desktop, so it has to be asked for again.
    EXPECT_EQ(Program().m_nDisplayModeRequest, kDisplayRequestFullScreen);
    EXPECT_EQ(Input().IsActive(), 1);
}

TEST_F(DisplaySwitchTest, AModeChangeKeepsTheClearColourOfTheGame)
{
    Start("[Display Options]\nFullScreen=0\nAllowWindowedMode=1\n");
    // The clear colour belongs to the GL context, and a new context begins with all four values at
    // zero. Four different values show a lost or swapped component after the mode change.
    qdv::gl::GL().glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    SetDisplayMode(800, 600, 32, 0);
    ASSERT_NE(qdv::window::GetCurrentContext(), nullptr);
    float l_aClear[4] = {};
    qdv::gl::GL().glGetFloatv(GL_COLOR_CLEAR_VALUE, l_aClear);
    EXPECT_FLOAT_EQ(l_aClear[0], 0.25f);
    EXPECT_FLOAT_EQ(l_aClear[1], 0.5f);
    EXPECT_FLOAT_EQ(l_aClear[2], 0.75f);
    EXPECT_FLOAT_EQ(l_aClear[3], 1.0f);
}

TEST_F(DisplaySwitchTest, TheCursorIsDrawnBehindTheTypedTextOnTheTopRow)
{
    Start("[Display Options]\nFullScreen=0\nAllowWindowedMode=1\n");
    const uint32_t l_nWidth = static_cast<uint32_t>(Program().m_pRenderWindow->GetClientWidth());
    const uint32_t l_nHeight = static_cast<uint32_t>(Program().m_pRenderWindow->GetClientHeight());
    OpenConsole();
    Type("ab");
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    // Clearing to zero makes any non-zero pixel something that the overlay drew.
    r_gl.glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    r_gl.glClear(GL_COLOR_BUFFER_BIT);
    DrawConsoleOverlay(l_nWidth, l_nHeight, 0.0f);
    // One text cell high, just the top row of the console.
    constexpr int32_t kRows = kPostedCellHeight;
    std::vector<uint8_t> l_pixels(static_cast<size_t>(l_nWidth) * kRows * 4);
    // GL counts rows from the bottom of the window, so the top row starts at the height less
    // kRows. Four bytes are read for each pixel.
    r_gl.glReadPixels(0, static_cast<GLint>(l_nHeight) - kRows, static_cast<GLsizei>(l_nWidth), kRows, GL_RGBA,
                      GL_UNSIGNED_BYTE, l_pixels.data());
    int l_nLit = 0;
    for (size_t i = 0; i < l_pixels.size(); i += 4) {
        if (l_pixels[i] == 0 && l_pixels[i + 1] == 0 && l_pixels[i + 2] == 0) {
            continue;
        }
        // i counts bytes; divided by 4 it is the pixel's index, and the remainder by the width is
        // its horizontal position.
        const int32_t l_nX = static_cast<int32_t>((i / 4) % l_nWidth);
        // Column 4 (the cursor at 2, behind "> "); nothing else is posted.
        if (l_nX < 4 * kPostedCellWidth || l_nX >= 5 * kPostedCellWidth) {
            continue;
        }
        ++l_nLit;
        // 178 and 76 are close to 0.7 and 0.3 of 255, which is 178.5 and 76.5. The tolerance of 2
        // leaves room for rounding.
        EXPECT_NEAR(l_pixels[i], 178, 2);
        EXPECT_NEAR(l_pixels[i + 1], 178, 2);
        EXPECT_NEAR(l_pixels[i + 2], 76, 2);
    }
    // Without this check the loop would also pass if no cursor had been drawn.
    EXPECT_GT(l_nLit, 0);

    // Hidden: no cursor.
    Type("`");
    r_gl.glClear(GL_COLOR_BUFFER_BIT);
    DrawConsoleOverlay(l_nWidth, l_nHeight, 0.0f);
    r_gl.glReadPixels(0, static_cast<GLint>(l_nHeight) - kRows, static_cast<GLsizei>(l_nWidth), kRows, GL_RGBA,
                      GL_UNSIGNED_BYTE, l_pixels.data());
    // Covers the alpha bytes too, which works because the clear colour above has alpha 0.
    EXPECT_TRUE(std::all_of(l_pixels.begin(), l_pixels.end(), [](uint8_t a_n) { return a_n == 0; }));
}

TEST_F(WindowProcTest, AltEnterWithoutARendererChangesNothing)
{
    // The permission is given, so the missing renderer is the one thing left that can stop the
    // switch.
    Program().m_bAllowWindowedMode = 1;
    EXPECT_EQ(Send(MakeEvent(EventKind::kSysKeyUp, kVirtualKeyReturn, true)), WindowAnswer::kDefault);
    EXPECT_EQ(Program().m_nDisplayModeRequest, kDisplayRequestNone);
}

TEST_F(WindowProcTest, MaximisingAndResizingReachOnlyTheRenderWindowsReceivers)
{
    EXPECT_EQ(Send(MakeEvent(EventKind::kMaximized), ClientWindow::kMain), WindowAnswer::kDefault);
    EXPECT_EQ(Program().m_nDisplayModeRequest, kDisplayRequestNone);
    // Send uses the render window by default. The same event for the main window, above, asks for
    // nothing.
    EXPECT_EQ(Send(MakeEvent(EventKind::kMaximized)), WindowAnswer::kZero);
    EXPECT_EQ(Program().m_nDisplayModeRequest, kDisplayRequestFullScreen);

    Event l_size = MakeEvent(EventKind::kSize);
    l_size.m_nWidth = 1024;
    l_size.m_nHeight = 700;
    EXPECT_EQ(Send(l_size, ClientWindow::kMain), WindowAnswer::kDefault);
    // Still the width from start-up: the size of the main window does not reach the GUI.
    EXPECT_EQ(Gui().m_nScreenWidth, 800);
    EXPECT_EQ(Send(l_size), WindowAnswer::kDefault);
    EXPECT_EQ(Gui().m_nScreenWidth, 1024);
    EXPECT_EQ(Gui().m_nScreenHeight, 700);
}

TEST_F(WindowProcTest, ClosingEndsTheProgramUntilTheMainMenuIsUpThenAsksThroughTheOptionsMenu)
{
    EXPECT_EQ(Send(MakeEvent(EventKind::kClose)), WindowAnswer::kDefault);
    CQDClientWindowMessage l_message;
    // Taking the message also removes it, so the HasMessage check further down speaks about the
    // second close.
    ASSERT_TRUE(Program().TakeMessage(l_message));
    EXPECT_EQ(l_message.m_nMessage, kClientMessageQuit);
    EXPECT_EQ(l_message.m_nWParam, 0);
    EXPECT_EQ(Internal().m_pInGameOptions.get(), nullptr);

    // The main menu is up (the shell's logo sequence would open it later).
    App().ShowMainMenu();
    App().SetPendingPanel(new CPanel());
    // A confirmation left over from before. The close has to clear it, or the new question would
    // count as answered.
    Internal().m_abQuitFlags[1] = 1;
    EXPECT_EQ(Send(MakeEvent(EventKind::kClose)), WindowAnswer::kZero);
    // With the main menu up, closing posts no quit message; the question has to be answered first.
    EXPECT_FALSE(Program().HasMessage());
    CPanelOptionsMain* l_pMenu = Internal().m_pInGameOptions.get();
    ASSERT_NE(l_pMenu, nullptr);
    EXPECT_FALSE(l_pMenu->IsOpen()) << "only the question shows";
    ASSERT_NE(l_pMenu->GetQuitPrompt(), nullptr);
    EXPECT_EQ(Internal().m_pPendingPanel, nullptr) << "the pending panel goes";
    EXPECT_EQ(Internal().m_abQuitFlags[0], 1) << "quit asked";
    EXPECT_EQ(Internal().m_abQuitFlags[1], 0) << "not confirmed yet";
    // A second close while the question is up asks nothing more.
    CPanelOkCancel* l_pPrompt = l_pMenu->GetQuitPrompt();
    Send(MakeEvent(EventKind::kClose));
    // The same pointer means the open question was kept and no second one was stacked on it.
    EXPECT_EQ(l_pMenu->GetQuitPrompt(), l_pPrompt);
    // Cancel: both flags clear and the window stays.
    l_pPrompt->CloseOnTopWithCancel();
    EXPECT_EQ(Internal().m_abQuitFlags[0], 0);
    EXPECT_EQ(Internal().m_abQuitFlags[1], 0);
    // Made once: the next close asks through the same menu; OK without a game confirms the quit.
    Send(MakeEvent(EventKind::kClose));
    // The menu made by the first close is used again, so the pointer is unchanged.
    EXPECT_EQ(Internal().m_pInGameOptions.get(), l_pMenu);
    ASSERT_NE(l_pMenu->GetQuitPrompt(), nullptr);
    l_pMenu->GetQuitPrompt()->CloseOnTopWithOk();
    // Flag 0 records that quitting was asked for and flag 1 that it was confirmed. Cancel clears
    // both and OK leaves both set.
    EXPECT_EQ(Internal().m_abQuitFlags[0], 1);
    EXPECT_EQ(Internal().m_abQuitFlags[1], 1);
}

// ---- System keys and focus ----

struct SysKeyCase {
    const char* m_pName;
    Event m_event;
    bool m_bActiveBefore;
    WindowAnswer m_eAnswer;
    bool m_bActiveAfter;
};

void PrintTo(const SysKeyCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class SysKeyTest : public WindowProcTest, public ::testing::WithParamInterface<SysKeyCase> {};

TEST_P(SysKeyTest, AnswersAndActivation)
{
    // Starting from the opposite state where a change is expected proves that the event caused it.
    App().SetActive(GetParam().m_bActiveBefore ? 1 : 0);
    EXPECT_EQ(Send(GetParam().m_event), GetParam().m_eAnswer);
    EXPECT_EQ(Input().IsActive() != 0, GetParam().m_bActiveAfter);
}

// Alt alone switches the devices off on the press and on again on the release. Releasing another
// key while Alt is held also switches them on, so they do not stay off after a key combination;
// without Alt that release changes nothing. The Enter character here carries no Alt flag and gets
// the default answer.
INSTANTIATE_TEST_SUITE_P(
    Keys, SysKeyTest,
    ::testing::Values(
        SysKeyCase{"EnterWithoutAltDown", MakeEvent(EventKind::kSysKeyDown, kVirtualKeyReturn), true,
                   WindowAnswer::kDefault, true},
        SysKeyCase{"AltDown", MakeEvent(EventKind::kSysKeyDown, kVirtualKeyMenu), true, WindowAnswer::kZero, false},
        SysKeyCase{"AltUp", MakeEvent(EventKind::kSysKeyUp, kVirtualKeyMenu), false, WindowAnswer::kZero, true},
        SysKeyCase{"AltF4Down", MakeEvent(EventKind::kSysKeyDown, kVirtualKeyF4, true), false, WindowAnswer::kDefault,
                   true},
        SysKeyCase{"F10Down", MakeEvent(EventKind::kSysKeyDown, kVirtualKeyF10), true, WindowAnswer::kZero, true},
        SysKeyCase{"F10Up", MakeEvent(EventKind::kSysKeyUp, kVirtualKeyF10), true, WindowAnswer::kZero, true},
        SysKeyCase{"OtherKeyUpWithAlt", MakeEvent(EventKind::kSysKeyUp, 'X', true), false, WindowAnswer::kDefault,
                   true},
        SysKeyCase{"OtherKeyUpWithoutAlt", MakeEvent(EventKind::kSysKeyUp, 'X'), false, WindowAnswer::kDefault, false},
        SysKeyCase{"AltEnterCharacter", Character(13, EventKind::kSysChar), true, WindowAnswer::kDefault, true},
        SysKeyCase{"FocusLost", MakeEvent(EventKind::kFocusLost), true, WindowAnswer::kDefault, false},
        SysKeyCase{"FocusGained", MakeEvent(EventKind::kFocusGained), false, WindowAnswer::kDefault, true},
        SysKeyCase{"F10KeyDown", MakeEvent(EventKind::kKeyDown, kVirtualKeyF10), true, WindowAnswer::kZero, true}),
    [](const ::testing::TestParamInfo<SysKeyCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(WindowProcTest, AltEnterTypedAsACharacterIsSwallowed)
{
    Event l_event = Character(13, EventKind::kSysChar);
    // The flag makes the difference to the AltEnterCharacter row above: with Alt down the
    // character is answered with zero.
    l_event.m_bAltDown = true;
    EXPECT_EQ(Send(l_event), WindowAnswer::kZero);
}

// ---- Keys for the GUI ----

struct GuiKeyCase {
    const char* m_pName;
    int32_t m_nKey;
    bool m_bShift;
    // True when the keyboard has been released to the window messages, false while the input
    // device holds it.
    bool m_bFromMessages;
    // The codes the GUI should hear, empty when the key must not reach it.
    std::vector<int32_t> m_guiKeys;
};

void PrintTo(const GuiKeyCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class GuiKeyTest : public WindowProcTest, public ::testing::WithParamInterface<GuiKeyCase> {};

TEST_P(GuiKeyTest, ReachesTheGuiAsItsCode)
{
    HearKeys();
    if (GetParam().m_bFromMessages) {
        Input().ReleaseKeyboard();
    }
    Event l_event = MakeEvent(EventKind::kKeyDown, GetParam().m_nKey);
    l_event.m_bShiftDown = GetParam().m_bShift;
    EXPECT_EQ(Send(l_event), WindowAnswer::kDefault);
    EXPECT_EQ(m_keys.m_aKeys, GetParam().m_guiKeys);
}

// Navigation keys arrive as 0x100 plus the Windows virtual-key code, so Left, 0x25, becomes 0x125,
// whoever holds the keyboard. Pasting arrives as 0x16 and only while the keyboard comes from
// messages. Insert without Shift and plain letters give nothing on this path.
INSTANTIATE_TEST_SUITE_P(
    Keys, GuiKeyTest,
    ::testing::Values(GuiKeyCase{"Left", kVirtualKeyLeft, false, false, {0x125}},
                      GuiKeyCase{"Down", kVirtualKeyDown, false, true, {0x128}},
                      GuiKeyCase{"Home", kVirtualKeyHome, false, false, {0x124}},
                      GuiKeyCase{"End", kVirtualKeyEnd, false, false, {0x123}},
                      GuiKeyCase{"Delete", kVirtualKeyDelete, false, false, {0x12E}},
                      GuiKeyCase{"ShiftInsertPastes", kVirtualKeyInsert, true, true, {0x16}},
                      GuiKeyCase{"ShiftInsertFromTheDevice", kVirtualKeyInsert, true, false, {}},
                      GuiKeyCase{"InsertAlone", kVirtualKeyInsert, false, true, {}},
                      GuiKeyCase{"ControlV", 0x16, false, true, {0x16}},
                      GuiKeyCase{"ControlVFromTheDevice", 0x16, false, false, {}},
                      GuiKeyCase{"Letter", 'A', false, true, {}}),
    [](const ::testing::TestParamInfo<GuiKeyCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(WindowProcTest, KeysAndCharactersDuringPlaybackGetTheDefaultUntouched)
{
    Internal().m_bPlayingBackInput = 1;
    HearKeys();
    // With the keyboard given to the messages, F10, Left and the console key would all normally
    // have an effect. Playback must override each of them.
    Input().ReleaseKeyboard();
    EXPECT_EQ(Send(MakeEvent(EventKind::kKeyDown, kVirtualKeyF10)), WindowAnswer::kDefault);
    EXPECT_EQ(Send(MakeEvent(EventKind::kKeyDown, kVirtualKeyLeft)), WindowAnswer::kDefault);
    EXPECT_EQ(Send(Character('`')), WindowAnswer::kDefault);
    EXPECT_TRUE(m_keys.m_aKeys.empty());
    EXPECT_EQ(Line().m_bShown, 0);
}

// ---- The console line ----

TEST_F(WindowProcTest, TheConsoleKeyFollowsTheLanguageAndLendsTheKeyboardToTheLine)
{
    // Language 0 opens the line with 0x60 and language 2 with 0xB0. Each round also sends the
    // other language's key, which must not open it.
    for (const auto& [l_nLanguage, l_nKey, l_nOther] : {std::tuple{0, 0x60u, 0xB0u}, {2, 0xB0u, 0x60u}}) {
        SCOPED_TRACE(l_nLanguage);
        Internal().m_nLanguage = l_nLanguage;
        Input().AcquireKeyboard();
        // Plays a key held down at the moment the line opens. Its release would go to the messages
        // and not to the device, so the state must be cleared or the key would stay down.
        Input().GetKeyState()[4] = 1;
        EXPECT_EQ(Send(Character(l_nOther)), WindowAnswer::kDefault) << "the device has the keyboard";
        EXPECT_EQ(Line().m_bShown, 0);

        EXPECT_EQ(Send(Character(l_nKey)), WindowAnswer::kZero);
        EXPECT_EQ(Line().m_bShown, 1);
        EXPECT_EQ(Input().IsKeyboardFromMessages(), 1);
        EXPECT_EQ(Input().GetKeyState()[4], 0) << "held movement is forgotten";

        EXPECT_EQ(Send(Character(l_nKey)), WindowAnswer::kZero);
        EXPECT_EQ(Line().m_bShown, 0);
        EXPECT_EQ(Input().IsKeyboardFromMessages(), 0) << "given back to the device";
    }
}

TEST_F(WindowProcTest, EnterThatNoControlTakesOpensTheLineAndKeepsTheKeyboardWithTheMessages)
{
    // The keyboard already belongs to the messages before the line opens, so closing the line must
    // not give it to the device.
    Input().ReleaseKeyboard();
    Gui().SetFocus(&m_text);
    EXPECT_EQ(Send(Character('\r')), WindowAnswer::kDefault);
    EXPECT_EQ(Line().m_bShown, 0);
    // The focused control took Enter, so the line stayed shut. With the focus cleared below, the
    // same key opens it.
    EXPECT_EQ(m_text.m_aCharacters, (std::vector<uint32_t>{'\r'}));

    Gui().ClearFocus(&m_text);
    EXPECT_EQ(Send(Character('q')), WindowAnswer::kDefault);
    // Line feed opens the line like carriage return does, and the line starts empty: the earlier q
    // was not kept.
    EXPECT_EQ(Send(Character('\n')), WindowAnswer::kZero);
    EXPECT_EQ(Line().m_bShown, 1);
    EXPECT_STREQ(Line().m_aLine, "");
    Type("\x1b");
    EXPECT_EQ(Line().m_bShown, 0);
    EXPECT_EQ(Input().IsKeyboardFromMessages(), 1) << "it never came from the device";
}

TEST_F(WindowProcTest, TheLineEditsAtTheCursorAndRunsWhenEntered)
{
    HearKeys();
    OpenConsole();
    Type("abc");
    Key(kVirtualKeyLeft);
    Type("X");
    // Left moves the cursor from 3 to 2, and X goes in there and leaves the cursor behind it at 3.
    EXPECT_STREQ(Line().m_aLine, "abXc");
    EXPECT_EQ(Line().m_nCursor, 3);
    Type("\b\b");
    // The two backspaces remove X and then b, the characters before the cursor, and leave c in
    // place.
    EXPECT_STREQ(Line().m_aLine, "ac");
    EXPECT_EQ(Line().m_nCursor, 1);
    // More presses than characters, to show that the cursor stops at 0.
    for (int i = 0; i < 4; ++i) {
        Key(kVirtualKeyLeft);
    }
    Type("\b");
    EXPECT_STREQ(Line().m_aLine, "ac") << "nothing before the cursor";
    for (int i = 0; i < 4; ++i) {
        Key(kVirtualKeyRight);
    }
    // The cursor stops at the end, after both characters. The history is empty here, so Right has
    // no line to recall.
    EXPECT_EQ(Line().m_nCursor, 2);
    // One Left, then four Left and four Right make nine, including the presses that moved nothing.
    EXPECT_EQ(m_keys.m_aKeys.size(), 9u) << "the GUI hears the arrows too";

    // Escape forgets the line.
    Type("\x1b");
    EXPECT_EQ(Line().m_bShown, 0);
    EXPECT_STREQ(Line().m_aLine, "");

    // Enter shows it, the loop runs it and shows the answer.
    OpenConsole();
    Type("windowproc.nothing 1\r");
    EXPECT_EQ(Line().m_bShown, 0);
    // Enter only marks the line as entered and hides it; UpdateConsoleOverlay runs it later. In
    // between the text has to stay in m_aLine.
    EXPECT_EQ(Line().m_bLineEntered, 1);
    // An entered line is shown behind an asterisk, an open one behind the > prompt.
    EXPECT_EQ(Posted(0, 0), "* ");
    EXPECT_EQ(Posted(0, 2), "windowproc.nothing 1");
    UpdateConsoleOverlay();
    EXPECT_EQ(Line().m_bLineEntered, 0);
    EXPECT_STREQ(Line().m_aLine, "");
    EXPECT_EQ(Posted(1), "Function windowproc.nothing not found");
    ASSERT_EQ(GetConsoleHistory().Num(), 1) << "typed lines are the history";
    EXPECT_STREQ(GetConsoleHistory()[0], "windowproc.nothing 1");
}

TEST_F(WindowProcTest, ALoadingFrameKeepsTheOpenLineOnTheScreenWithoutRunningIt)
{
    OpenConsole();
    Type("say hi");
    // The last argument tells whether the frame skips drawing: 1 here, 0 in the frame below.
    DrawLoadingFrame(1.0f / 30.0f, 0, 1);
    EXPECT_EQ(Posted(0), "<none>") << "a frame that does not draw posts nothing";
    DrawLoadingFrame(1.0f / 30.0f, 0, 0);
    EXPECT_EQ(Posted(0, 0), ">");
    EXPECT_EQ(Posted(0, 2), "say hi");
    Type("\r");
    // Enter has posted the line itself, so that must be cleared to see whether the loading frame
    // posts anything.
    ClearPostedStrings();
    DrawLoadingFrame(1.0f / 30.0f, 0, 0);
    // Running a command in the middle of loading is what this prevents: the mark stays set and no
    // answer appears on row 1.
    EXPECT_EQ(Line().m_bLineEntered, 1) << "the line runs at the loop's next pass";
    EXPECT_EQ(Posted(0), "<none>");
    EXPECT_EQ(Posted(1), "<none>");
}

TEST_F(WindowProcTest, TheLineHoldsAtMost501Characters)
{
    OpenConsole();
    Type(std::string(501, 'a'));
    // Fills the line to its limit, so the next character meets the full-line case.
    EXPECT_EQ(std::string(Line().m_aLine).size(), 501u);
    Type("b");
    EXPECT_EQ(std::string(Line().m_aLine), std::string(501, 'a')) << "typed at the end: dropped";
    EXPECT_EQ(Line().m_nCursor, 501);

    // Set directly, in place of 501 presses of Left.
    Line().m_nCursor = 0;
    Type("c");
    // An insertion shifts the rest to the right, and what passes the limit is lost: c and 500 of
    // the 501 letters remain.
    EXPECT_EQ(std::string(Line().m_aLine), "c" + std::string(500, 'a')) << "the last one falls off";
    EXPECT_EQ(Line().m_nCursor, 1);

    // A double-byte character takes two places, lead byte first.
    Type("\x1b");
    OpenConsole();
    // Sent as one value, since Type would break it into bytes. 0x82A0 is stored as 0x82 and then
    // 0xA0.
    Send(Character(0x82A0));
    EXPECT_STREQ(Line().m_aLine, "\x82\xA0");
}

TEST_F(WindowProcTest, HistoryStepsBackAndOnAndRightRecallsTheLastLine)
{
    OpenConsole();
    // Neither key may read an entry from an empty history.
    Key(kVirtualKeyUp);
    Key(kVirtualKeyRight);
    EXPECT_STREQ(Line().m_aLine, "") << "nothing to recall";

    // 16 characters plus 100 make 116, more than the 80 that a recall copies; the first 80 are the
    // name, the blank and 64 letters.
    const std::string l_sLong = "windowproc.long " + std::string(100, 'z');
    Record({"windowproc.one", "windowproc.two", l_sLong});
    Key(kVirtualKeyUp);
    EXPECT_EQ(std::string(Line().m_aLine), l_sLong.substr(0, 80));
    EXPECT_EQ(Line().m_nCursor, 80);
    Key(kVirtualKeyUp);
    Key(kVirtualKeyUp);
    Key(kVirtualKeyUp);
    // Four presses for three entries: the positions are 2, 1, 0 and 0 again, so stepping back
    // stops at the oldest.
    EXPECT_STREQ(Line().m_aLine, "windowproc.one");
    EXPECT_EQ(GetConsoleHistoryPosition(), 0);
    Key(kVirtualKeyDown);
    EXPECT_STREQ(Line().m_aLine, "windowproc.two");
    Key(kVirtualKeyDown);
    Key(kVirtualKeyDown);
    EXPECT_STREQ(Line().m_aLine, "") << "past the last entry";
    EXPECT_EQ(Line().m_nCursor, 0);
    // Position 3 is one past the last entry and shows an empty line, the place for new text.
    EXPECT_EQ(GetConsoleHistoryPosition(), 3);
    Key(kVirtualKeyRight);
    EXPECT_EQ(std::string(Line().m_aLine), l_sLong.substr(0, 80));

    // While hidden the keys leave the line alone.
    Type("`");
    Key(kVirtualKeyUp);
    // Right recalled the last entry and left the position at 2. A hidden line that still listened
    // to Up would have moved it to 1.
    EXPECT_EQ(GetConsoleHistoryPosition(), 2);
}

TEST_F(WindowProcTest, TabShowsFifteenOfTwentyCandidatesAndRotatesByFive)
{
    // The commands must stay alive while Tab searches for them, so the list holds them until the
    // test ends.
    std::vector<std::unique_ptr<ConsoleFunc>> l_commands;
    int l_nValue = 0;
    for (int i = 0; i < 20; ++i) {
        // The leading zero makes alphabetical and numerical order the same: c02 comes before c10.
        const std::string l_sName = "wptab.c" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        l_commands.push_back(std::make_unique<ConsoleFunc>(l_sName.c_str(), &l_nValue));
    }
    OpenConsole();
    Type("wptab\t");
    // Tab fills in what all candidates share. The prefix is 7 characters long, which is why the
    // cursor is at 7 and the helper below cuts 7 characters from each name.
    EXPECT_STREQ(Line().m_aLine, "wptab.c");
    EXPECT_EQ(Line().m_nCursor, 7);
    float l_fSeconds = 0.0f;
    EXPECT_EQ(Posted(1, 0, &l_fSeconds), "wptab.c");
    EXPECT_FLOAT_EQ(l_fSeconds, 1.0f);
    const auto l_shown = [&](float* r_pSeconds) {
        std::vector<std::string> l_names;
        // Sixteen rows are searched for fifteen names, so one candidate too many would be noticed.
        for (int l_nRow = 6; l_nRow <= 21; ++l_nRow) {
            const std::string l_sText = Posted(l_nRow, 4, r_pSeconds);
            if (l_sText != "<none>") {
                l_names.push_back(l_sText.substr(7));
            }
        }
        return l_names;
    };
    const std::vector<std::string> l_first = {"00", "01", "02", "03", "04", "05", "06", "07",
                                              "08", "09", "10", "11", "12", "13", "14"};
    EXPECT_EQ(l_shown(&l_fSeconds), l_first);
    EXPECT_FLOAT_EQ(l_fSeconds, 4.0f);
    Type("\t");
    // Each further Tab starts five names later: first at 00, then at 05, then at 10, where the
    // list wraps from 19 to 00 and ends at 04.
    EXPECT_EQ(l_shown(nullptr), (std::vector<std::string>{"05", "06", "07", "08", "09", "10", "11", "12", "13", "14",
                                                          "15", "16", "17", "18", "19"}));
    Type("\t");
    EXPECT_EQ(l_shown(nullptr), (std::vector<std::string>{"10", "11", "12", "13", "14", "15", "16", "17", "18", "19",
                                                          "00", "01", "02", "03", "04"}));

    // Few candidates start from the first, for a second.
    ClearPostedStrings();
    Type("1\t");
    EXPECT_STREQ(Line().m_aLine, "wptab.c1");
    // The typed 1 leaves c10 to c19. Ten names fit at once, so there is nothing to rotate and they
    // stay for one second instead of four.
    EXPECT_EQ(l_shown(&l_fSeconds).size(), 10u);
    EXPECT_EQ(l_shown(nullptr).front(), "10");
    EXPECT_FLOAT_EQ(l_fSeconds, 1.0f);

    // One candidate completes the name and lists nothing.
    ClearPostedStrings();
    Type("7\t");
    // With 7 added only c17 matches.
    EXPECT_STREQ(Line().m_aLine, "wptab.c17");
    EXPECT_TRUE(l_shown(nullptr).empty());
}

// ---- Mouse and composed text ----

Event Pointer(EventKind a_eKind, int32_t a_nX, int32_t a_nY)
{
    Event l_event = MakeEvent(a_eKind);
    l_event.m_nX = a_nX;
    l_event.m_nY = a_nY;
    return l_event;
}

TEST_F(WindowProcTest, SystemPointerMessagesReachTheInputDevicesWithYFromTheBottom)
{
    // The height sets the expected Y: 600 - 1 - 20 = 579 for a press 20 pixels below the top.
    Gui().OnScreenResize(800, 600);
    // Mode 0 takes the mouse from window messages, and mode 1, used further down, from the device.
    Input().SetMouseMode(0);
    Input().AddControl("Left Mouse Button", 0, 0, 1, 0, 1, 0);
    Input().AddControl("Mouse X", 2, 1, 1, 0, 1, 3);
    Input().AddControl("Mouse Y", 3, 1, 1, 0, 1, 4);
    // Reads the buffered events and keeps their values. Reading also empties the buffer, so each
    // call returns only what came since the last one.
    auto l_read = [this]() {
        std::vector<int32_t> l_values;
        int32_t l_nCount = 0;
        const CTavInputEvent* l_pEvents = Input().ReadInputBuffer(&l_nCount, 0, 1);
        for (int32_t i = 0; l_pEvents != nullptr && i < l_nCount; ++i) {
            l_values.push_back(l_pEvents[i].m_nValue);
        }
        return l_values;
    };
    EXPECT_EQ(Send(Pointer(EventKind::kLeftButtonDown, 10, 20)), WindowAnswer::kDefault);
    // One press gives three events, X, Y and then the button, so the position is known before the
    // click.
    EXPECT_EQ(l_read(), (std::vector<int32_t>{10, 579, 1}));

    Input().SetMouseMode(1);
    Send(Pointer(EventKind::kLeftButtonDown, 10, 20));
    // Back to message mode before reading, so an empty buffer shows that the press itself was
    // dropped.
    Input().SetMouseMode(0);
    EXPECT_TRUE(l_read().empty()) << "the device mouse does not take window messages";
    App().SetActive(0);
    Send(Pointer(EventKind::kMouseMove, 1, 1));
    App().SetActive(1);
    EXPECT_TRUE(l_read().empty()) << "inactive devices take nothing";

    // The loop's dispatch feeds the devices first: a key reaches the keyboard's buffer.
    Input().AddControl("1 Key", 25, 0, 1, 0, 0, 31);
    Event l_key = MakeEvent(EventKind::kKeyDown, '1');
    l_key.m_nScanCode = 2;
    // Goes through the dispatch and not through Send, because the dispatch is what hands the key
    // to the devices.
    DispatchWindowEvent(l_key);
    EXPECT_EQ(l_read(), (std::vector<int32_t>{1}));
}

TEST_F(WindowProcTest, APressedKeyOrButtonMakesAnUnattendedRunAttended)
{
    // A pointer that only moves is nobody choosing; a press is.
    for (const Event& l_press : {MakeEvent(EventKind::kKeyDown, '1'), Pointer(EventKind::kLeftButtonDown, 5, 5),
                                 Pointer(EventKind::kRightButtonDown, 5, 5)}) {
        // Set again in each round, since the press of the round before has cleared it.
        Program().m_bUnattended = true;
        DispatchWindowEvent(Pointer(EventKind::kMouseMove, 3, 3));
        EXPECT_TRUE(Program().m_bUnattended);
        DispatchWindowEvent(l_press);
        EXPECT_FALSE(Program().m_bUnattended) << static_cast<int>(l_press.m_eKind);
    }
}

TEST_F(WindowProcTest, InputMethodEventsWhileDoubleByteTextIsOn)
{
    Event l_composition = MakeEvent(EventKind::kImeComposition);
    // Marks the event as carrying composed text, given in m_nCharacter as two bytes in one value.
    l_composition.m_nParam = kImeCompositionString;
    l_composition.m_nCharacter = 0xD2BB;
    Event l_imeChar = Character(0xD2BB, EventKind::kImeChar);

    // First with double-byte text off: composition messages are swallowed with zero and the
    // composed character is left to the default handling.
    ResetDoubleByteText();
    EXPECT_EQ(Send(l_composition), WindowAnswer::kZero);
    EXPECT_EQ(Send(MakeEvent(EventKind::kImeStartComposition)), WindowAnswer::kZero);
    EXPECT_EQ(Send(l_imeChar), WindowAnswer::kDefault);

    // Double-byte text needs a talk table of a double-byte language.
    CTlkTable l_talkTable;
    // The talk table, the shown composition and the locale variable are process-wide and are put
    // back at the end. The first two point at locals here, so they must not stay set when the test
    // returns.
    CTlkTable* l_pOldTable = g_pTlkTable;
    g_pTlkTable = &l_talkTable;
    SetDoubleByteText();
    Internal().m_nLanguage = 130;
    Input().ReleaseKeyboard();
    Gui().SetFocus(&m_text);
    SetImeContext(std::make_unique<CQDImeContext>());
    CGuiImeComposition l_shown;
    g_pGuiImeComposition = &l_shown;
    // The window procedure treats composed characters differently by locale, so the test runs once
    // with this one and once with en_GB.
    setenv("LC_ALL", "zh_TW.UTF-8", 1);

    EXPECT_EQ(Send(MakeEvent(EventKind::kImeStartComposition)), WindowAnswer::kDefault);
    EXPECT_EQ(Send(l_composition), WindowAnswer::kDefault);
    // The value 0xD2BB is split with the high byte first, giving D2 and BB.
    EXPECT_EQ(l_shown.GetText(), "\xD2\xBB");
    EXPECT_EQ(Send(l_imeChar), WindowAnswer::kZero);
    // The text control gets the bytes the other way round: 0xD2BB arrives as 0xBBD2.
    EXPECT_EQ(m_text.m_aCharacters, (std::vector<uint32_t>{0xBBD2})) << "typed with the lead byte swapped low";
    EXPECT_EQ(Send(MakeEvent(EventKind::kImeEndComposition)), WindowAnswer::kDefault);
    EXPECT_EQ(l_shown.GetText(), "");

    setenv("LC_ALL", "en_GB.UTF-8", 1);
    EXPECT_EQ(Send(l_imeChar), WindowAnswer::kZero);
    // The message is still answered with zero, but the count stays at 1, so the character is not
    // entered twice.
    EXPECT_EQ(m_text.m_aCharacters.size(), 1u) << "elsewhere the composition's result typed it already";

    Event l_layout = MakeEvent(EventKind::kInputLanguageChange);
    l_layout.m_nParam = 1;
    Send(l_layout);
    EXPECT_EQ(l_shown.IsShown(), 1);

    // The device gets the keyboard back first, so that opening the console line has to take it
    // over as in play.
    Input().AcquireKeyboard();
    OpenConsole();
    EXPECT_EQ(GetImeContext()->m_bOpen, 0) << "the console line closes the input method";

    // Reached even if OpenConsole fails, because its ASSERT returns from that helper and not from
    // the test.
    unsetenv("LC_ALL");
    g_pGuiImeComposition = nullptr;
    SetImeContext(nullptr);
    ResetDoubleByteText();
    g_pTlkTable = l_pOldTable;
}

}  // namespace
}  // namespace qdv::test
