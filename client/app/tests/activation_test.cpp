// Activation with the window's focus, forgetting held input, the load screen's close, cutscene mode
// and the slots of the internal object.
#include "tavinput/tavinput.h"
#include "clientfixture.h"
#include "clientcontrol/guitargetpicker.h"
#include "clientgui/panel.h"
#include "clientprotocol/qdcmessage.h"
#include "testsupport/guirecorder.h"

namespace qdv::test {
namespace {

// An open panel that counts the escapes the GUI manager's walk of open panels gives it.
class EscapeCounter : public CPanel {
public:
    int OnEscape() override
    {
        ++m_nEscapes;
        return 0;
    }
    int32_t m_nEscapes = 0;
};

// Builds the input, the GUI manager and the internal objects that the activation code reaches
// through pointers, fresh for each test. The GUI manager gets the same input object that Input()
// returns.
class ActivationTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        Program().m_pInput = std::make_unique<CTavInput>();
        Program().m_pGuiMan = std::make_unique<CGuiMan>();
        Program().m_pGuiMan->m_pInput = Program().m_pInput.get();
        CQDClientAppInternal& r_in = Internal();
        r_in.m_pOptions = new CQDClientOptions();
        r_in.m_pGuiInGame = new CQDGuiInGame();
        r_in.m_pModule = new CQDCModule();
        r_in.m_pModule->SetCurrentArea(new CQDCArea());
        r_in.m_pClientMessage = new CQDCMessage(&App());
    }
    void TearDown() override
    {
        // The fixture made these with new, so it deletes them, and it clears the pointers before
        // the base teardown so that nothing there can meet a dangling one.
        CQDClientAppInternal& r_in = Internal();
        delete r_in.m_pOptions;
        delete r_in.m_pGuiInGame;
        delete r_in.m_pModule;
        delete r_in.m_pClientMessage;
        r_in.m_pOptions = nullptr;
        r_in.m_pGuiInGame = nullptr;
        r_in.m_pModule = nullptr;
        r_in.m_pClientMessage = nullptr;
        ClientTest::TearDown();
    }

    CTavInput& Input() { return *Program().m_pInput; }
    CGuiMan& Gui() { return *Program().m_pGuiMan; }
    CQDClientOptions& Options() { return *Internal().m_pOptions; }
    CQDCArea& Area() { return *Internal().m_pModule->GetCurrentArea(); }
    // The header-only message last given to the core sender, then forgotten.
    std::vector<uint8_t> TakeHeaderOnlySent()
    {
        // Zeroing the three bytes after the copy lets the next call tell a new message from an old
        // one: 0, 0, 0 then means that nothing was sent in between.
        uint8_t* l_pHeader = Internal().m_pClientMessage->m_aHeaderOnly;
        std::vector<uint8_t> l_bytes(l_pHeader, l_pHeader + 3);
        std::fill(l_pHeader, l_pHeader + 3, 0);
        return l_bytes;
    }
};

// ---- Held input ----

TEST_F(ActivationTest, LeavingKeyboardDriveIsSentOnce)
{
    CQDClientAppInternal& r_in = Internal();
    // One driving entry out of the array is enough to make the message go out. The other fields
    // start away from their cleared values so that each change can be seen.
    r_in.m_abKeyboardDrive[4] = 1;
    r_in.m_nForwardPressTime = 1234;
    r_in.m_bMiddleButtonHeld = 1;
    r_in.m_nControlFlags = 0x7;
    Gui().m_nTooltipDelay = 500;
    Gui().m_nHoverDelay = 1;
    Area().HighlightAllObjects(1);
    Input().GetKeyState()[4] = 1;

    EXPECT_EQ(r_in.ClearHeldInput(), 0);  // no quick bar
    EXPECT_EQ(TakeHeaderOnlySent(), (std::vector<uint8_t>{'p', 6, 33}));
    for (int32_t l_bDrive : r_in.m_abKeyboardDrive) {
        EXPECT_EQ(l_bDrive, 0);
    }
    EXPECT_EQ(r_in.m_nForwardPressTime, 0u);
    EXPECT_EQ(r_in.m_bDriveChanged, 1);
    EXPECT_EQ(r_in.m_bMiddleButtonHeld, 0);
    // Only the 0x2 bit goes: 0x7 without 0x2 is 0x5, so the other two flags survive.
    EXPECT_EQ(r_in.m_nControlFlags, 0x5u);
    EXPECT_EQ(Gui().m_nHoverDelay, 500);
    EXPECT_EQ(Area().m_bObjectHighlights, 0);
    EXPECT_EQ(Input().GetKeyState()[4], 0);

    // Not driving any more: nothing further goes to the server.
    r_in.ClearHeldInput();
    EXPECT_EQ(TakeHeaderOnlySent(), (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(ActivationTest, TheQuickBarIsRefreshedWithTheModifiersAsForgotten)
{
    CPanelQuickBar* l_pQuickBar = new CPanelQuickBar();
    Internal().m_pGuiInGame->m_pQuickBar = l_pQuickBar;
    // Bar 1 is chosen first so that the 0 expected below can only come from the refresh.
    l_pQuickBar->SelectBar(1);
    // Held input is forgotten first, the held Shift and Control with it: the plain bar shows.
    Input().GetKeyState()[2] = 1;
    Input().GetKeyState()[3] = 1;
    // The result is 1 here because there is a quick bar to refresh; the test above gets 0 without
    // one.
    EXPECT_EQ(Internal().ClearHeldInput(), 1);
    EXPECT_EQ(l_pQuickBar->GetBar(), 0);
    EXPECT_EQ(Input().GetKeyState()[2], 0);
    EXPECT_EQ(Input().GetKeyState()[3], 0);
}

TEST_F(ActivationTest, DeactivationForgetsHeldInputAndTheMouseCapture)
{
    CQDClientAppInternal& r_in = Internal();
    r_in.m_abKeyboardDrive[0] = 1;
    r_in.m_nPendingClick = 5;
    r_in.m_bMiddleButtonHeld = 1;
    // Counts the calls it gets, so the test can tell a lost capture from a button release: the
    // capture must end once, with no release delivered.
    RecordingGuiObject l_holder;
    Gui().SetCapture(&l_holder, 0x4);
    // Activation must leave the held drive and the capture alone; checking that first shows that
    // the losses further down come from the deactivation.
    App().SetActive(1);
    EXPECT_EQ(Input().IsActive(), 1);
    EXPECT_EQ(r_in.m_abKeyboardDrive[0], 1);
    EXPECT_EQ(l_holder.m_nCaptureLost, 0);

    App().SetActive(0);
    EXPECT_EQ(Input().IsActive(), 0);
    EXPECT_EQ(TakeHeaderOnlySent(), (std::vector<uint8_t>{'p', 6, 33}));
    EXPECT_EQ(r_in.m_nPendingClick, 0);
    EXPECT_EQ(r_in.m_bMiddleButtonHeld, 0) << "the camera drag ends with the window's mouse";
    EXPECT_EQ(Gui().GetCapture(), nullptr);
    EXPECT_EQ(l_holder.m_nCaptureLost, 1) << "the capture went once";
    EXPECT_EQ(l_holder.m_nRightUps, 0) << "the right button's release found no holder";
}

TEST_F(ActivationTest, CloseLoadScreenOnlyWhileItIsUp)
{
    CQDLoadSaveRequest* l_pRequest = m_pManager->GetLoadSaveRequest();
    // All three flags are set with no load screen up, so the first CloseLoadScreen has something
    // to disturb: it must leave them, the pointer and the inactive input as they are.
    l_pRequest->m_bPending = 1;
    l_pRequest->m_bStarted = 1;
    l_pRequest->m_bFinished = 1;
    // The system pointer (mouse mode 0), hidden until the load screen closes.
    Gui().m_bSystemCursorShown = 0;
    App().CloseLoadScreen();
    EXPECT_EQ(l_pRequest->m_bPending, 1);
    EXPECT_EQ(Gui().m_bSystemCursorShown, 0);
    EXPECT_EQ(Input().IsActive(), 0);

    ASSERT_NE(App().ShowLoadScreen(1, CTavString(), 0), nullptr);
    App().CloseLoadScreen();
    EXPECT_EQ(Internal().m_bLoadScreenUp, 0);
    EXPECT_EQ(App().GetLoadScreen(), nullptr) << "the panel goes with the flag";
    EXPECT_EQ(Input().IsActive(), 1);
    EXPECT_EQ(l_pRequest->m_bPending, 0);
    EXPECT_EQ(l_pRequest->m_bStarted, 0);
    EXPECT_EQ(l_pRequest->m_bFinished, 0);
    EXPECT_EQ(Gui().m_bSystemCursorShown, 1);
}

// ---- The debugger's wait panel ----

TEST_F(ActivationTest, TheDebuggerWaitPanelHoldsTheGameOnTopUntilTheDebuggerEndsIt)
{
    // In a multiplayer game the request is ignored, and no panel is made or opened. The same call
    // with the flag off makes one.
    m_pManager->m_bMultiplayer = true;
    m_pManager->ShowDebuggerWaitPanel();
    EXPECT_EQ(Internal().m_pDebuggerWaitPanel.get(), nullptr);
    EXPECT_EQ(Gui().GetTopPanel(), nullptr);
    m_pManager->m_bMultiplayer = false;
    m_pManager->ShowDebuggerWaitPanel();
    CPanelOk* l_pPanel = Internal().m_pDebuggerWaitPanel.get();
    ASSERT_NE(l_pPanel, nullptr);
    EXPECT_EQ(Gui().GetTopPanel(), l_pPanel);
    EXPECT_EQ(l_pPanel->m_nStrRef, 2935u);
    EXPECT_EQ(Program().m_nLoadingFrames, 1u) << "drawn at once";
    // The player cannot dismiss it: the button is out of use and Escape leaves it up.
    EXPECT_EQ(l_pPanel->m_okButton.IsEnabled(), 0);
    Gui().TopPanelEscape();
    EXPECT_EQ(Gui().GetTopPanel(), l_pPanel);
    m_pManager->HideDebuggerWaitPanel();
    EXPECT_EQ(Internal().m_pDebuggerWaitPanel.get(), nullptr);
    EXPECT_EQ(Gui().GetTopPanel(), nullptr);
    // Hiding again, with no panel, does nothing.
    m_pManager->HideDebuggerWaitPanel();
}

// ---- Cutscene mode ----

TEST_F(ActivationTest, EnteringTwiceChangesNothingAndLeavingRestoresTheOptions)
{
    // The file says 2, the cutscene uses 1 and a missing key gives 0, so each value seen below
    // shows its source. Leaving must read the file again, as the 1 has replaced the option by
    // then.
    ASSERT_TRUE(WriteIni("qdvplayer.ini", "[Game Options]\nHide SecondStoryTiles=2\n"));
    CQDClientAppInternal& r_in = Internal();
    Options().m_bScreenEdgeCameraTurn = 1;
    // With this at 0 the limit applied on leaving is 50; the next test sets it to 1 and gets 62.
    Options().m_bUnlockCamera = 0;
    r_in.m_abKeyboardDrive[2] = 1;
    r_in.m_nPendingClick = 4;
    EscapeCounter l_panel;
    // The panel has to be open, since the escape walk visits open panels; the count shows that
    // entering sent it exactly one escape.
    l_panel.Open();

    App().SetCutsceneMode(1, 7);
    EXPECT_EQ(App().IsCutsceneMode(), 1);
    EXPECT_EQ(r_in.m_pGuiInGame->ArePanelsShown(), 0);
    EXPECT_EQ(Options().m_bScreenEdgeCameraTurn, 0);
    EXPECT_EQ(Options().m_nSecondStoryTiles, 1);
    EXPECT_EQ(Area().m_nSecondStoryTiles, 1);
    EXPECT_EQ(l_panel.m_nEscapes, 1);
    EXPECT_EQ(r_in.m_abKeyboardDrive[2], 0);
    EXPECT_EQ(r_in.m_nPendingClick, 0);
    EXPECT_EQ(r_in.m_nCutsceneValue, 7);
    // Entering is not leaving keyboard drive: the server hears nothing.
    EXPECT_EQ(TakeHeaderOnlySent(), (std::vector<uint8_t>{0, 0, 0}));

    // A second entry would save the option that the first one switched off.
    App().SetCutsceneMode(1, 9);
    EXPECT_EQ(r_in.m_nCutsceneValue, 7);
    EXPECT_EQ(l_panel.m_nEscapes, 1);

    App().SetCutsceneMode(0, 0);
    EXPECT_EQ(App().IsCutsceneMode(), 0);
    EXPECT_EQ(r_in.m_pGuiInGame->ArePanelsShown(), 1);
    // The option returns as 1, its value from before the first entry; a second save would have
    // brought back 0.
    EXPECT_EQ(Options().m_bScreenEdgeCameraTurn, 1);
    EXPECT_EQ(Options().m_nSecondStoryTiles, 2);
    EXPECT_EQ(Area().m_nSecondStoryTiles, 2);
    EXPECT_EQ(r_in.m_pModule->m_nCameraLimitsApplied, 1);
    EXPECT_EQ(r_in.m_pModule->m_afCameraLimits[0], 50.0f);
    EXPECT_EQ(r_in.m_nCutsceneValue, 0);
    // Only read: the key is not written back.
    EXPECT_EQ(IniValue("qdvplayer.ini", "Game Options", "Hide SecondStoryTiles"), "2");
}

TEST_F(ActivationTest, LeavingKeepsHiddenPanelsHiddenAndAMissingKeyShowsTheTiles)
{
    Internal().m_pGuiInGame->HideAll();
    Options().m_bUnlockCamera = 1;
    App().SetCutsceneMode(3, 0);
    App().SetCutsceneMode(0, 0);
    EXPECT_EQ(Internal().m_pGuiInGame->ArePanelsShown(), 0);
    EXPECT_EQ(Options().m_nSecondStoryTiles, 0);
    EXPECT_EQ(Internal().m_pModule->m_afCameraLimits[0], 62.0f);
    // The key is still absent: falling back to the default must not write it to the file.
    EXPECT_EQ(IniValue("qdvplayer.ini", "Game Options", "Hide SecondStoryTiles"), "<missing>");
}

// ---- Slots ----

TEST_F(ActivationTest, CollectTextsListsTheNonEmptyOnes)
{
    std::vector<std::pair<int32_t, CTavString>> l_list;
    // The result is 1 for an empty list too, so a caller must look at the list and not at the
    // result to learn whether there are texts.
    EXPECT_EQ(App().CollectTexts(l_list), 1);
    EXPECT_TRUE(l_list.empty());
    App().SetText(0, CTavString("first"));
    // Slot 1 stays empty, so the list must carry the slot numbers: its second entry is slot 2, not
    // slot 1.
    App().SetText(2, CTavString("third"));
    EXPECT_EQ(App().CollectTexts(l_list), 1);
    ASSERT_EQ(l_list.size(), 2u);
    EXPECT_EQ(l_list[0].first, 0);
    EXPECT_EQ(l_list[0].second, "first");
    EXPECT_EQ(l_list[1].first, 2);
    EXPECT_EQ(l_list[1].second, "third");
}

TEST_F(ActivationTest, ChapterFlagsHoldThreeIndexes)
{
    for (int32_t i = 0; i < 3; ++i) {
        // Index i holds i + 1, so no stored flag is 0 and the 0 read from an index out of range
        // cannot be mistaken for one.
        App().SetChapterFlag(i, static_cast<uint8_t>(i + 1));
    }
    // The writes just outside both ends are dropped; the flags next to them, 0 and 2, still read 1
    // and 3.
    App().SetChapterFlag(3, 9);
    App().SetChapterFlag(-1, 9);
    EXPECT_EQ(App().GetChapterFlag(0), 1);
    EXPECT_EQ(App().GetChapterFlag(2), 3);
    EXPECT_EQ(App().GetChapterFlag(3), 0);
    EXPECT_EQ(App().GetChapterFlag(-1), 0);
}

struct PickerOwner {
    void OnCancel() { ++m_nCancelled; }
    int m_nCancelled = 0;
};

TEST_F(ActivationTest, TheSlotsOwnWhatTheyHoldAndAMenuEndsTheTargetChoice)
{
    // A menu opening over the game (the options, the death panel) ends a target choice under way.
    CGuiTargetPicker l_picker;
    PickerOwner l_owner;
    l_picker.m_onCancel.Set(&l_owner, &PickerOwner::OnCancel);
    // Begin enters the picker in the application's slot, which is where ClearTargetPicker finds
    // it.
    l_picker.Begin();
    ASSERT_EQ(Internal().m_pCurrentTargetPicker, &l_picker);
    App().ClearTargetPicker();
    EXPECT_EQ(l_owner.m_nCancelled, 1);
    EXPECT_EQ(Internal().m_pCurrentTargetPicker, nullptr);
    EXPECT_EQ(CGuiTargetPicker::GetActive(), nullptr) << "the mouse is the GUI's again";
    // With the slot empty the call does nothing, so the owner is not told of a second cancel.
    App().ClearTargetPicker();
    EXPECT_EQ(l_owner.m_nCancelled, 1);

    // Made with new because the slot takes it over: DeletePendingPanel deletes it, and the test
    // must not.
    CPanel* l_pPanel = new CPanel();
    l_pPanel->Open();
    App().SetPendingPanel(l_pPanel);
    Internal().DeletePendingPanel();
    EXPECT_EQ(Internal().m_pPendingPanel, nullptr);
    // The first call cleared the slot, so this one has nothing to delete; a pointer left behind
    // would be deleted twice.
    Internal().DeletePendingPanel();
}

}  // namespace
}  // namespace qdv::test
