// The game, feedback, controls and key options and the front end's options menu on a client that
// is not started: what each reads from and writes to the player settings, what it changes at
// once, the violence lock and its password, key capture and binding.
#include "clientpanels/paneloptionsgame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "clientapp/clientprogram.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "client/qdcplayer.h"
#include "clientpanels/paneloptionscontrols.h"
#include "clientpanels/paneloptionsmain.h"
#include "clientpanels/paneloptionssound.h"
#include "clientpanels/paneloptionsvideo.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdgameobjectarray.h"
#include "sound/tavsound.h"
#include "clientpanels/paneloptionskeys.h"
#include "clientpanels/paneloptionspregame.h"
#include "clientpanels/panelspeechbubble.h"
#include "gamerules/programkind.h"
#include "guitoolkit/guiman.h"
#include "net/qdmessagemajors.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tlktable.h"
#include "tavinput/tavinput.h"
#include "tavinput/tavinputinternal.h"
#include "optionsfixture.h"
#include "testsupport/recordingmessage.h"
#include "testsupport/guienvironment.h"
#include "testsupport/resloadfixture.h"
#include "testsupport/tlkwriter.h"

namespace paneloptionsgame_test {

// Actions 37 to 40: 37 and 38 on page 0, 39 on page 1, 40 with a page but no default key; the
// German column (language 2) has no key the player may map.
constexpr const char* kKeymap =
    "2DA V2.0\n\n"
    "          ActionStrRef  Page  Language0  Language2\n"
    "Action37  20001         0     52         5\n"
    "Action38  20002         0     0x0235     6\n"
    "Action39  20003         1     60         ****\n"
    "Action40  20004         2     ****       ****\n";

// The talk table, the key table and a message recorder are made here, and the settings file is
// written and read as text. The recorder is not connected at first; tests that look at messages
// set In().m_pClientMessage themselves.
class OptionsPanelsTest : public options_test::OptionsClientTest {
protected:
    void SetUp() override
    {
        OptionsClientTest::SetUp();
        m_pMessage = std::make_unique<qdv::test::RecordingClientMessage>(GetQDClientApp());
        ASSERT_TRUE(m_install.WriteFile(
            "dialog.tlk", qdv::test::BuildNumberedTalkTable(
                              64800, {{2367, "sec"}, {10623, "K52"}, {10630, "K53"}, {20001, "Walk"},
                                      {20002, "Run"}, {20003, "Talk"}, {52919, "Ctrl"},
                                      {CPanelOptionsKeys::kKeyTakenText, "<key> is the key of <action>"}})));
        ASSERT_EQ(m_talk.OpenMainTable("HD0:dialog"), 1);
        g_pTlkTable = &m_talk;
        Put("keymap.2da", kKeymap);
    }
    // The talk table pointer, bubble mode and sound flag are global and would carry over into the
    // next test. The client's message pointer is cleared before the recorder it may point to is
    // freed.
    void TearDown() override
    {
        g_pTlkTable = nullptr;
        CPanelSpeechBubble::SetMode(1);
        GetClientProgram().m_bSoundDisabled = 0;
        In().m_pClientMessage = nullptr;
        m_pMessage.reset();
        OptionsClientTest::TearDown();
    }
    void WritePlayerIni(const std::string& a_sText) { ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", a_sText)); }
    std::string PlayerIni() { return m_install.ReadFile("qdvplayer.ini"); }
    // The added newline makes the value match to its end, so "Action37=5" does not pass for a line
    // "Action37=52". The start is not tied to a line start, so pass the whole key.
    bool Has(const std::string& a_sLine) { return PlayerIni().find(a_sLine + "\n") != std::string::npos; }
    // The panel is owned by nobody here: it deletes itself when closed. Every panel made this way
    // has to be ended with OnOk() or OnCancel(), and the pointer must not be used afterwards.
    template <class T, class... A>
    T* Make(A... a_args)
    {
        auto* l_pPanel = new T(a_args...);
        // Opened, as its owner opens it: a panel that deletes itself at its close must have opened.
        l_pPanel->OpenOnTop();
        return l_pPanel;
    }

    std::unique_ptr<qdv::test::RecordingClientMessage> m_pMessage;
    CTlkTable m_talk;
};

// Delays are in microseconds: 2,700,000 shows as 2.7 sec. Position 0 means 100,000 and not zero,
// and a delay of 0 also lands on position 0. The slider changes the GUI's delay as it moves; the
// file waits for OK.
TEST_F(OptionsPanelsTest, TheTooltipDelayConvertsToPositionsAndShowsInSeconds)
{
    EXPECT_EQ(CPanelOptionsFeedback::DelayPosition(100000), 0);
    EXPECT_EQ(CPanelOptionsFeedback::PositionDelay(0), 100000);
    EXPECT_EQ(CPanelOptionsFeedback::PositionDelay(9), 2700000);
    EXPECT_EQ(CPanelOptionsFeedback::DelayPosition(2700000), 9);
    EXPECT_EQ(CPanelOptionsFeedback::DelayPosition(0), 0);
    auto* l_pPanel = Make<CPanelOptionsFeedback>(0);
    EXPECT_EQ(l_pPanel->m_tooltipSlider.m_nPosition, 0);
    EXPECT_STREQ(l_pPanel->m_tooltipLabel.m_text.GetAllText().CStr(), "0.1 sec");
    l_pPanel->m_tooltipSlider.SetPosition(9, 1);
    EXPECT_EQ(m_pGui->m_nTooltipDelay, 2700000);
    EXPECT_STREQ(l_pPanel->m_tooltipLabel.m_text.GetAllText().CStr(), "2.7 sec");
    l_pPanel->OnOk();
    EXPECT_TRUE(Has("TooltipDelay uSec=2700000"));
}

TEST_F(OptionsPanelsTest, FeedbackReadsOutOfRangeModesAsTheirDefaultsAndChangesNothingLiveBeforeAGame)
{
    // 7 and -1 are outside the modes and read as 1 and 2. The live bubble mode is set to 2 so that
    // it differs from the 1 shown, and an unwanted change would be seen.
    WritePlayerIni("[Game Options]\nTextBubbleMode=7\nTargetingFeedbackMode=-1\nMouseoverFeedback=0\n");
    CPanelSpeechBubble::SetMode(2);
    auto* l_pPanel = Make<CPanelOptionsFeedback>(0);
    EXPECT_EQ(l_pPanel->m_bubbleTabs.m_nSelected, 1);
    EXPECT_EQ(l_pPanel->m_targetingTabs.m_nSelected, 2);
    EXPECT_EQ(l_pPanel->m_mouseoverBox.IsChecked(), 0);
    l_pPanel->OnBubblesChanged(0);
    EXPECT_EQ(CPanelSpeechBubble::GetMode(), 2) << "without the feedback flag bubbles only go to the file";
    l_pPanel->OnTargetingChanged(1);
    EXPECT_EQ(m_options.m_nTargetingFeedbackMode, 1) << "targeting always acts at once";
    l_pPanel->OnCancel();
    EXPECT_EQ(m_options.m_nTargetingFeedbackMode, 2);

    // In a game the bubbles change at once.
    l_pPanel = Make<CPanelOptionsFeedback>(1);
    // In a game the tab follows the live mode, 2, and not the file, which still reads as 1. That
    // difference is what makes the effect of Cancel below visible.
    EXPECT_EQ(l_pPanel->m_bubbleTabs.m_nSelected, 2);
    l_pPanel->OnBubblesChanged(0);
    EXPECT_EQ(CPanelSpeechBubble::GetMode(), 0);
    l_pPanel->OnCancel();
    EXPECT_EQ(CPanelSpeechBubble::GetMode(), 1) << "Cancel applies the file's (corrected) mode";
}

// Mouse-over feedback is the name tag of the object under the pointer: in a game the box turns it
// on and off at once, and Cancel puts back what the file holds.
TEST_F(OptionsPanelsTest, InAGameTheMouseoverBoxSwitchesTheNameTagsAtOnce)
{
    WritePlayerIni("[Game Options]\nMouseoverFeedback=1\n");
    GetQDClientApp()->SetShowNamesOnSelection(1);
    auto* l_pPanel = Make<CPanelOptionsFeedback>(1);
    EXPECT_EQ(l_pPanel->m_mouseoverBox.IsChecked(), 1);
    l_pPanel->OnMouseoverToggled(0);
    EXPECT_EQ(GetQDClientApp()->GetShowNamesOnSelection(), 0);
    l_pPanel->OnCancel();
    EXPECT_EQ(GetQDClientApp()->GetShowNamesOnSelection(), 1);

    // Before a game the box only goes to the file.
    l_pPanel = Make<CPanelOptionsFeedback>(0);
    l_pPanel->OnMouseoverToggled(0);
    EXPECT_EQ(GetQDClientApp()->GetShowNamesOnSelection(), 1);
    l_pPanel->m_mouseoverBox.SetChecked(0);
    l_pPanel->OnOk();
    EXPECT_TRUE(Has("MouseoverFeedback=0"));
}

TEST_F(OptionsPanelsTest, FeedbackCancelSetsTheFilesDelayAndAddsAMissingOne)
{
    // The file has no delay yet. Cancel has to replace the live 900,000 by the default of 100,000
    // and write that default, so the key exists from then on.
    m_pGui->m_nTooltipDelay = 900000;
    auto* l_pPanel = Make<CPanelOptionsFeedback>(0);
    l_pPanel->OnCancel();
    EXPECT_EQ(m_pGui->m_nTooltipDelay, 100000);
    EXPECT_TRUE(Has("TooltipDelay uSec=100000"));

    WritePlayerIni("[Game Options]\nTooltipDelay uSec=0\n");
    l_pPanel = Make<CPanelOptionsFeedback>(0);
    l_pPanel->OnCancel();
    EXPECT_EQ(m_pGui->m_nTooltipDelay, 1);
    EXPECT_EQ(m_pGui->m_nTooltipCountdown, 1);
}

// Without a "Memory Level" line the slider is not offered and OK leaves "Memory Access" alone.
// With it, the out-of-range access 3 reads as position 0. The first part also shows the default
// difficulty, level 2, being written to a file that had none.
TEST_F(OptionsPanelsTest, TheViolenceFilterIsOfferedOnlyWithAMemoryLevel)
{
    WritePlayerIni("[Game Options]\nMemory Access=2\n");
    auto* l_pPanel = Make<CPanelOptionsGame>(0);
    EXPECT_EQ(l_pPanel->m_bViolenceOffered, 0);
    l_pPanel->OnOk();
    EXPECT_TRUE(Has("Memory Access=2")) << "left as it was";
    EXPECT_TRUE(Has("Difficulty Level=2"));

    WritePlayerIni("[Game Options]\nMemory Level=1\nMemory Access=3\n");
    l_pPanel = Make<CPanelOptionsGame>(0);
    EXPECT_EQ(l_pPanel->m_bViolenceOffered, 1);
    EXPECT_EQ(l_pPanel->m_violenceSlider.m_nPosition, 0);
    EXPECT_EQ(l_pPanel->m_bLocked, 0);
    l_pPanel->m_violenceSlider.SetPosition(1, 1);
    EXPECT_EQ(m_options.m_nViolenceLevel, 1);
    l_pPanel->OnOk();
    EXPECT_TRUE(Has("Memory Access=1"));
}

TEST_F(OptionsPanelsTest, ALockedSliderSnapsBackAndAsksForThePassword)
{
    // Checks the digest against the well-known MD5 value of "abc" first, so that the checksum
    // lines the tests build with the same function mean plain MD5.
    ASSERT_STREQ(m_base.GetDigestHex(CTavString("abc")).CStr(), "900150983cd24fb0d6963f7d28e17f72");
    WritePlayerIni("[Game Options]\nMemory Level=1\nMemory Access=0\nMemory Checksum=" +
                   std::string(m_base.GetDigestHex(CTavString("secret")).CStr()) + "\n");
    m_options.m_nViolenceLevel = 0;
    auto* l_pPanel = Make<CPanelOptionsGame>(0);
    ASSERT_EQ(l_pPanel->m_bLocked, 1);
    // The lock undoes the move at once, but the level asked for is remembered while the prompt is
    // open, so that the right password can apply it.
    l_pPanel->m_violenceSlider.SetPosition(2, 1);
    EXPECT_EQ(l_pPanel->m_violenceSlider.m_nPosition, 0);
    ASSERT_NE(l_pPanel->GetUnlockPrompt(), nullptr);
    EXPECT_EQ(l_pPanel->m_bPromptPending, 1);
    // A wrong password: the message, and the level stays.
    l_pPanel->GetUnlockPrompt()->SetText(CTavString("guess"));
    l_pPanel->GetUnlockPrompt()->OnOk();
    ASSERT_NE(l_pPanel->GetMessage(), nullptr);
    EXPECT_EQ(l_pPanel->GetMessage()->m_nStrRef, 66108u);
    EXPECT_EQ(m_options.m_nViolenceLevel, 0);
    // A prompt cancelled: the next move asks again.
    l_pPanel->m_violenceSlider.SetPosition(1, 1);
    ASSERT_NE(l_pPanel->GetUnlockPrompt(), nullptr);
    l_pPanel->GetUnlockPrompt()->OnEscape();
    EXPECT_EQ(l_pPanel->m_bPromptPending, 0);
    // The earlier attempts leave nothing behind: the move to 1 was cancelled, so the password
    // given next applies the 2 that was asked for last.
    l_pPanel->m_violenceSlider.SetPosition(2, 1);
    ASSERT_NE(l_pPanel->GetUnlockPrompt(), nullptr);
    // The right one applies the level asked for.
    l_pPanel->GetUnlockPrompt()->SetText(CTavString("secret"));
    l_pPanel->GetUnlockPrompt()->OnOk();
    EXPECT_EQ(m_options.m_nViolenceLevel, 2);
    EXPECT_EQ(l_pPanel->m_violenceSlider.m_nPosition, 2);
    l_pPanel->OnCancel();
    EXPECT_EQ(m_options.m_nViolenceLevel, 0) << "Cancel puts the stored level back";
}

TEST_F(OptionsPanelsTest, ThePasswordPanelSetsChangesAndClearsTheDigestOnly)
{
    // Returns the panel for the sake of the refused cases. After a successful save it has already
    // deleted itself, so the pointer is dangling and the callers below ignore it. A refused panel
    // stays open and must be closed with OnCancel().
    const auto l_run = [this](const char* a_pOld, const char* a_pNew, const char* a_pConfirm) {
        auto* l_pPanel = new CPanelGorePassword();
        l_pPanel->BindControls();
        l_pPanel->m_oldPassword.SetText(CTavString(a_pOld));
        l_pPanel->m_newPassword.SetText(CTavString(a_pNew));
        l_pPanel->m_confirmPassword.SetText(CTavString(a_pConfirm));
        l_pPanel->OpenOnTop();
        // A refusal leaves the panel open with its message; a save deletes it.
        l_pPanel->OnOk();
        return l_pPanel;
    };
    const std::string l_sPw = m_base.GetDigestHex(CTavString("pw")).CStr();
    const std::string l_sNew = m_base.GetDigestHex(CTavString("new")).CStr();
    WritePlayerIni("[Game Options]\nMemory Level=1\n");
    l_run("", "pw", "pw");
    EXPECT_TRUE(Has("Memory Checksum=" + l_sPw));
    EXPECT_EQ(PlayerIni().find("=pw\n"), std::string::npos) << "the password itself is never written";

    CPanelGorePassword* l_pRefused = l_run("wrong", "new", "new");
    EXPECT_EQ(l_pRefused->m_nLastMessage, CPanelGorePassword::kWrongPassword);
    EXPECT_TRUE(Has("Memory Checksum=" + l_sPw));
    l_pRefused->OnCancel();
    l_pRefused = l_run("pw", "new", "other");
    EXPECT_EQ(l_pRefused->m_nLastMessage, CPanelGorePassword::kMismatch);
    EXPECT_TRUE(Has("Memory Checksum=" + l_sPw));
    l_pRefused->OnCancel();

    l_run("pw", "new", "new");
    EXPECT_TRUE(Has("Memory Checksum=" + l_sNew));
    l_run("new", "", "");
    EXPECT_TRUE(Has("Memory Checksum="));
}

TEST_F(OptionsPanelsTest, DifficultyAndSecondStoryGoToTheFileAndTheServer)
{
    In().m_pClientMessage = m_pMessage.get();
    WritePlayerIni("[Game Options]\nDifficulty Level=3\n");
    auto* l_pPanel = Make<CPanelOptionsGame>(0);
    // Levels start at 1 and positions at 0: level 3 sits at position 2, and moving to position 3
    // sends and stores level 4.
    EXPECT_EQ(l_pPanel->m_difficultySlider.m_nPosition, 2);
    m_pMessage->m_aSent.clear();
    l_pPanel->m_difficultySlider.SetPosition(3, 1);
    const auto l_sent = m_pMessage->Sent(QD_MAJOR_PVP, 4);
    ASSERT_EQ(l_sent.size(), 1u);
    EXPECT_EQ(qdv::test::RecordedMessageReader(l_sent[0]).ReadInt(), 4);
    // Tab order and stored values differ: tab 0 stores 1, tab 1 stores 0 and tab 2 stores 2.
    // Writing the tab number to the file would swap the first two.
    for (const auto& [l_nTab, l_pLine] : {std::pair{0, "Hide SecondStoryTiles=1"}, std::pair{1, "Hide SecondStoryTiles=0"},
                                          std::pair{2, "Hide SecondStoryTiles=2"}}) {
        l_pPanel->OnSecondStoryChanged(l_nTab);
        // The handler changes the live option and Select() sets the tab; SaveSettings() then
        // writes the file without closing the panel, so one panel serves all three rounds.
        l_pPanel->m_storyTabs.Select(l_nTab);
        EXPECT_EQ(m_options.m_nSecondStoryTiles, CPanelOptionsGame::TabToSecondStory(l_nTab));
        l_pPanel->SaveSettings();
        EXPECT_TRUE(Has(l_pLine)) << l_nTab;
    }
    l_pPanel->OnOk();
    EXPECT_TRUE(Has("Difficulty Level=4"));

    // A multiplayer game on another's server: the difficulty is not shown, and OK still writes it.
    m_pManager->m_bMultiplayer = true;
    EXPECT_FALSE(CPanelOptionsGame::OwnsDifficulty());
    l_pPanel = Make<CPanelOptionsGame>(0);
    l_pPanel->OnOk();
    EXPECT_TRUE(Has("Difficulty Level=1"));
}

TEST_F(OptionsPanelsTest, ControlsKeepWholeSpeedsAndCancelRestoresThem)
{
    // Speeds are whole numbers: 4.7 is cut to 4, which is position 3, and position 8 is 9. Cancel
    // therefore gives back 4.0 and not the 4.7 the test began with.
    m_options.m_fCameraTurnSpeed = 4.7f;
    m_options.m_nCameraMode = 0;
    WritePlayerIni("[Control Options]\nEnableDialogZoom=0\nCameraMode=5\n");
    auto* l_pPanel = Make<CPanelOptionsControls>();
    EXPECT_EQ(l_pPanel->m_turnSpeedSlider.m_nPosition, 3);
    EXPECT_EQ(l_pPanel->m_dialogZoomBox.IsChecked(), 0);
    EXPECT_EQ(m_options.m_bDialogZoom, 0);
    // The tab shows the live mode 0, while the file's 5 is out of range. Cancel takes the file's
    // side: it corrects the 5 to 1, applies it and writes it back.
    EXPECT_EQ(l_pPanel->m_cameraTabs.m_nSelected, 0);
    l_pPanel->m_turnSpeedSlider.SetPosition(8, 1);
    EXPECT_FLOAT_EQ(m_options.m_fCameraTurnSpeed, 9.0f);
    l_pPanel->OnCancel();
    EXPECT_FLOAT_EQ(m_options.m_fCameraTurnSpeed, 4.0f);
    EXPECT_EQ(m_options.m_nCameraMode, 1);
    EXPECT_TRUE(Has("CameraMode=1"));
    EXPECT_TRUE(Has("Enable ScreenEdgeCameraTurn=1"));

    l_pPanel = Make<CPanelOptionsControls>();
    l_pPanel->m_turnSpeedSlider.SetPosition(4, 1);
    l_pPanel->OnOk();
    EXPECT_TRUE(Has("CameraTurnSpeed=5.000000"));
}

class KeyOptionsTest : public OptionsPanelsTest {
protected:
    // The input object is handed over before Open(), so that capture acts on m_input, where the
    // test can read its flag. The caller ends the panel, as with Make().
    CPanelOptionsKeys* MakeKeys()
    {
        auto* l_pPanel = new CPanelOptionsKeys();
        l_pPanel->SetInput(&m_input);
        l_pPanel->Open();
        return l_pPanel;
    }
    int32_t Capturing() const { return m_input.m_pInternal->m_bKeyCapture; }
    std::string KeyText(CPanelOptionsKeys& r_panel, int32_t a_nPage, int32_t a_nRow)
    {
        return r_panel.GetEntry(a_nPage, a_nRow)->m_keyLabel.m_text.GetAllText().CStr();
    }

    CTavInput m_input;
};

TEST_F(KeyOptionsTest, KeyNamesTakeTheModifierOnlyForItsOwnHighBytes)
{
    // A code is the key in the low byte and the modifier above it: 0x234 is 0x200 for Ctrl plus
    // 0x34, key 52. 0x134 has other high bytes, so it gets no "Ctrl +", and the low byte 5 of
    // 0x105 names no key.
    CPanelOptionsKeys* l_pPanel = MakeKeys();
    EXPECT_STREQ(l_pPanel->GetKeyName(0x234).CStr(), "Ctrl + K52");
    EXPECT_STREQ(l_pPanel->GetKeyName(0x134).CStr(), "K52");
    EXPECT_STREQ(l_pPanel->GetKeyName(0x34).CStr(), "K52");
    EXPECT_STREQ(l_pPanel->GetKeyName(0x105).CStr(), "") << "not a key of the table";
    l_pPanel->OnCancel();
}

TEST_F(KeyOptionsTest, WithoutAMappableKeyInTheLanguageColumnTheDefaultsComeFromLanguageZero)
{
    // Column 2 has the keys 5 and 6, which cannot be mapped, and no others, so the defaults come
    // from column 0. Action 37 then gets 52, and action 38 gets 0x235, which is Ctrl with 53.
    In().m_nLanguage = 2;
    CPanelOptionsKeys* l_pPanel = MakeKeys();
    ASSERT_EQ(l_pPanel->GetPage(0).m_list.GetItemCount(), 2);
    EXPECT_EQ(l_pPanel->GetKeyCode(37), 52);
    EXPECT_EQ(l_pPanel->GetKeyCode(38), 0x235);
    EXPECT_EQ(KeyText(*l_pPanel, 0, 1), "Ctrl + K53");
    EXPECT_EQ(l_pPanel->GetKeyCode(40), -1) << "a page but no key: not listed";
    EXPECT_EQ(l_pPanel->GetPage(2).m_list.GetItemCount(), 0);
    l_pPanel->OnCancel();
}

TEST_F(KeyOptionsTest, AKeyIsBoundToOneActionAndCaptureEndsOnEveryWayOut)
{
    WritePlayerIni("[Keymapping]\nAction39=53\n");
    CPanelOptionsKeys* l_pPanel = MakeKeys();
    EXPECT_EQ(l_pPanel->GetKeyCode(39), 53) << "the file before the table";
    // Row 1 of page 0 is action 38. Selecting it starts capture and empties its label until a key
    // comes or the selection is left.
    l_pPanel->OnEntrySelected(1);
    EXPECT_EQ(Capturing(), 1);
    EXPECT_EQ(KeyText(*l_pPanel, 0, 1), "");
    // A page change gives the label back.
    l_pPanel->OnPageSelected(1);
    EXPECT_EQ(Capturing(), 0);
    EXPECT_EQ(KeyText(*l_pPanel, 0, 1), "Ctrl + K53");
    l_pPanel->OnPageSelected(0);
    // A key another action has is refused with a message that names it; both keep their keys.
    l_pPanel->OnEntrySelected(0);
    // 53 is held by action 39 on the other page, so the search has to look beyond the page shown.
    // Action 38 has 0x235, the same key with Ctrl, which counts as a different code; that is why
    // the message names Talk and not Run.
    l_pPanel->AssignKey(53);
    EXPECT_EQ(l_pPanel->GetKeyCode(37), 52);
    EXPECT_EQ(l_pPanel->GetKeyCode(39), 53);
    EXPECT_EQ(KeyText(*l_pPanel, 0, 0), "K52");
    EXPECT_EQ(KeyText(*l_pPanel, 1, 0), "K53");
    EXPECT_EQ(l_pPanel->GetLastRefusal(), "K53 is the key of Talk");
    ASSERT_NE(l_pPanel->GetMessage(), nullptr);
    EXPECT_STREQ(l_pPanel->GetMessage()->m_sText.CStr(), "K53 is the key of Talk");
    l_pPanel->GetMessage()->CloseOnTopWithOk();
    // Its own key again changes nothing; a free key is taken.
    l_pPanel->OnEntrySelected(0);
    l_pPanel->AssignKey(52);
    EXPECT_EQ(l_pPanel->GetKeyCode(37), 52);
    l_pPanel->OnEntrySelected(0);
    l_pPanel->AssignKey(0x50);
    EXPECT_EQ(l_pPanel->GetKeyCode(37), 0x50);
    l_pPanel->OnEntrySelected(1);
    ASSERT_EQ(Capturing(), 1);
    // Closing during a capture has to end it and still save. Action 40 has no key and is written
    // as 0, although GetKeyCode() gives -1 for such an action, and the lines go on to action 107,
    // far past the table's last row.
    l_pPanel->OnClose();
    EXPECT_EQ(Capturing(), 0);
    EXPECT_TRUE(Has("Action37=80"));
    EXPECT_TRUE(Has("Action39=53"));
    EXPECT_TRUE(Has("Action40=0"));
    EXPECT_TRUE(Has("Action107=0"));

    // Deleting a capturing panel switches capture off too.
    l_pPanel = MakeKeys();
    l_pPanel->OnEntrySelected(0);
    ASSERT_EQ(Capturing(), 1);
    delete l_pPanel;
    EXPECT_EQ(Capturing(), 0);
}

TEST_F(KeyOptionsTest, AfterCloseTheNewlyBoundKeyTriggersItsAction)
{
    // The game's own input, with the bindings the client registers at start-up.
    GetClientProgram().m_pInput = std::make_unique<CTavInput>();
    // This is a second input object: r_game stands for the running game and triggers actions,
    // while the panel captures on m_input. RegisterInputControls() binds the table's keys first,
    // so the test can tell old bindings from new.
    CTavInput& r_game = *GetClientProgram().m_pInput;
    r_game.SetActive(1);
    In().RegisterInputControls();
    const uint32_t l_nScanCode = r_game.m_pInternal->m_aKeyTable[53];
    // Sends a press and a release and returns the controls that the press triggered. Both may end
    // up in the buffer, so just the events with value 1 are kept. A null buffer ends the loop at
    // once.
    auto l_press = [&] {
        qdv::window::Event l_event;
        l_event.m_eKind = qdv::window::EventKind::kKeyDown;
        l_event.m_nScanCode = static_cast<int32_t>(l_nScanCode);
        r_game.ReceiveDeviceEvent(l_event);
        l_event.m_eKind = qdv::window::EventKind::kKeyUp;
        r_game.ReceiveDeviceEvent(l_event);
        std::vector<int32_t> l_actions;
        int32_t l_nCount = 0;
        const CTavInputEvent* l_pEvents = r_game.ReadInputBuffer(&l_nCount, 0, 1);
        for (int32_t i = 0; l_pEvents != nullptr && i < l_nCount; ++i) {
            if (l_pEvents[i].m_nValue == 1) {
                l_actions.push_back(l_pEvents[i].m_pControl->m_nId);
            }
        }
        return l_actions;
    };
    // Key 53 is in the table only with Ctrl, as 0x235 for action 38, so the bare key must do
    // nothing.
    EXPECT_TRUE(l_press().empty()) << "before: the table binds no action to the plain key";

    CPanelOptionsKeys* l_pPanel = MakeKeys();
    l_pPanel->OnEntrySelected(0);
    l_pPanel->AssignKey(53);
    EXPECT_TRUE(l_press().empty()) << "nothing changes until the panel closes";
    // Closing is what passes the new binding to the game's input. A control's id is the action
    // number, so 37 comes back.
    l_pPanel->OnClose();
    EXPECT_EQ(l_press(), std::vector<int32_t>{37});
    GetClientProgram().m_pInput.reset();
}

TEST_F(OptionsPanelsTest, ThePregameMenuGreysSoundWhenItIsOffAndStaysHiddenAtShutdown)
{
    GetClientProgram().m_bSoundDisabled = 1;
    auto* l_pMenu = new CPanelOptionsPregame();
    l_pMenu->Open();
    EXPECT_EQ(l_pMenu->m_soundButton.IsEnabled(), 0);
    l_pMenu->OnGame();
    EXPECT_NE(l_pMenu->m_nOpenState & CPanel::kHidden, 0u);
    // A child closed by a shutdown must not bring the menu back on screen, while the ordinary
    // result 0 does. Hidden is one bit of m_nOpenState, so it is tested with a mask.
    l_pMenu->OnChildClosed(CPanel::kResultShutdown);
    EXPECT_NE(l_pMenu->m_nOpenState & CPanel::kHidden, 0u);
    l_pMenu->OnChildClosed(0);
    EXPECT_EQ(l_pMenu->m_nOpenState & CPanel::kHidden, 0u);
    l_pMenu->OnClose();
}

class OptionsMenuTest : public OptionsPanelsTest {
protected:
    void SetUp() override
    {
        OptionsPanelsTest::SetUp();
        In().m_pClientMessage = m_pMessage.get();
    }
    // Undoes HostWithAnotherPlayer(), and does no harm after tests that did not call it. The
    // object array is deleted before the base fixture is torn down, and the pointer is cleared so
    // that it is not left dangling.
    void TearDown() override
    {
        m_pManager->SetServerApp(nullptr);
        m_pManager->m_bMultiplayer = false;
        if (In().m_pGameObjects != nullptr) {
            delete In().m_pGameObjects;
            In().m_pGameObjects = nullptr;
        }
        OptionsPanelsTest::TearDown();
    }
    // The pause requests sent, in order.
    std::vector<int32_t> Pauses()
    {
        std::vector<int32_t> l_values;
        for (const qdv::test::RecordedMessage& r_sent : m_pMessage->Sent(QD_MAJOR_INPUT, 25)) {
            l_values.push_back(qdv::test::RecordedMessageReader(r_sent).ReadBool());
        }
        return l_values;
    }
    CPanelOptionsMain* OpenMenu()
    {
        auto* l_pMenu = new CPanelOptionsMain();
        l_pMenu->OpenOnTop();
        return l_pMenu;
    }
    // Hosting a multiplayer game with the player's creature and another player's.
    void HostWithAnotherPlayer()
    {
        // The address of an int serves as a server pointer that is not null. It can be compared
        // but must not be called through, so code reached by these tests must do no more than ask
        // whether a server exists.
        m_pManager->SetServerApp(reinterpret_cast<CServerTavApp*>(&m_fakeServer));
        m_pManager->m_bMultiplayer = true;
        In().m_pGameObjects = new CQDGameObjectArray(1);
        // The array owns the objects it holds.
        In().m_pGameObjects->AddObjectAtPos(0x101, new CQDCCreature(0x101));
        GetQDClientApp()->SetPlayerCreatureId(0x101);
        // Player 1 owns creature 0x101, the one set as the player's own; player 2 has 0x202 and so
        // counts as another player. The list entry is enough: no creature 0x202 is put in the
        // array.
        In().m_aPlayerList.push_back(std::make_unique<CQDCPlayer>(1, 0x101));
        In().m_aPlayerList.push_back(std::make_unique<CQDCPlayer>(2, 0x202));
        ASSERT_TRUE(GetQDClientApp()->IsHostingMultiplayer());
        ASSERT_NE(GetQDClientApp()->GetPlayerCreature(), nullptr);
    }

    int m_fakeServer = 0;
};

TEST_F(OptionsMenuTest, ASinglePlayerGamePausesWhileTheMenuIsOpen)
{
    CPanelOptionsMain* l_pMenu = OpenMenu();
    EXPECT_EQ(Pauses(), (std::vector<int32_t>{1}));
    l_pMenu->OnResume();
    EXPECT_EQ(Pauses(), (std::vector<int32_t>{1, 0}));

    // Paused by the server already: neither.
    m_pMessage->m_aSent.clear();
    // A pause that the server set is not the menu's to lift, so with this flag the menu sends
    // neither the 1 at opening nor the 0 at Resume.
    In().m_nPauseFlags = CPanelOptionsMain::kPauseFlagServer;
    l_pMenu = OpenMenu();
    l_pMenu->OnResume();
    EXPECT_TRUE(Pauses().empty());

    // A close at shutdown leaves the game paused.
    In().m_nPauseFlags = 0;
    l_pMenu = OpenMenu();
    l_pMenu->CloseOnTop(CPanel::kResultShutdown);
    EXPECT_EQ(Pauses(), (std::vector<int32_t>{1}));
}

TEST_F(OptionsMenuTest, ExitAsksAloneOrWithOthersAndEndsASinglePlayerGameAtOnce)
{
    CPanelOptionsMain* l_pMenu = OpenMenu();
    l_pMenu->ConfirmExit();
    ASSERT_NE(l_pMenu->GetQuitPrompt(), nullptr);
    EXPECT_EQ(l_pMenu->HasOtherPlayers(), 0);
    EXPECT_EQ(CPanelOptionsMain::IsQuitPromptOpen(), 1);
    CPanelOkCancel* l_pPrompt = l_pMenu->GetQuitPrompt();
    l_pMenu->ConfirmExit();
    EXPECT_EQ(l_pMenu->GetQuitPrompt(), l_pPrompt) << "one question at a time";
    l_pPrompt->CloseOnTopWithCancel();
    EXPECT_EQ(CPanelOptionsMain::IsQuitPromptOpen(), 0);
    EXPECT_EQ(l_pMenu->m_nOpenState & CPanel::kHidden, 0u) << "Cancel shows the menu again";
    l_pMenu->OnResume();

    // Hosting with another player: the question says so, OK shuts the server down and waits.
    HostWithAnotherPlayer();
    l_pMenu = OpenMenu();
    l_pMenu->ConfirmExit();
    EXPECT_EQ(l_pMenu->HasOtherPlayers(), 1);
    // Called directly instead of through the prompt's OK, so the prompt is still open and has to
    // be closed by hand at the end of the test.
    l_pMenu->ShutDownHostedGame();
    EXPECT_EQ(m_pMessage->Sent(QD_MAJOR_SHUT_DOWN_SERVER, 0).size(), 1u);
    CPanelWaitMessage* l_pWait = l_pMenu->GetWaitMessage();
    ASSERT_NE(l_pWait, nullptr);
    EXPECT_EQ(l_pWait->m_nStrRef, CPanelOptionsMain::kWaitForServer);
    EXPECT_EQ(l_pWait->m_nOkStrRef, CPanelWaitMessage::kWaitCaption);
    // The wait message asks in its Update() whether the server still exists. The first update
    // finds the pointer set and changes nothing; after SetServerApp(nullptr) the next one closes
    // the message and requests the return.
    l_pWait->Update(0.1f);
    EXPECT_EQ(l_pMenu->GetWaitMessage(), l_pWait) << "the server is still there";
    EXPECT_EQ(In().m_bReturnRequested, 0);
    m_pManager->SetServerApp(nullptr);
    l_pWait->Update(0.1f);
    EXPECT_EQ(l_pMenu->GetWaitMessage(), nullptr);
    EXPECT_EQ(In().m_bReturnRequested, 1) << "the game ends once the server is gone";
    l_pMenu->GetQuitPrompt()->CloseOnTopWithCancel();
    l_pMenu->OnResume();
}

TEST_F(OptionsMenuTest, CloseAllUndoesWhatTheOpenSubPanelsChanged)
{
    m_options.m_fCameraTurnSpeed = 3.0f;
    CPanelOptionsMain* l_pMenu = OpenMenu();
    l_pMenu->OnControls();
    ASSERT_NE(l_pMenu->GetControlsPanel(), nullptr);
    l_pMenu->GetControlsPanel()->m_turnSpeedSlider.SetPosition(8, 1);
    ASSERT_FLOAT_EQ(m_options.m_fCameraTurnSpeed, 9.0f);
    // Opens the key panel from the controls panel, so CloseAll() has to end panels nested inside a
    // sub-panel too, and not just the menu's direct children.
    l_pMenu->GetControlsPanel()->OnKeysClicked();
    ASSERT_NE(l_pMenu->GetControlsPanel()->GetKeysPanel(), nullptr);
    l_pMenu->CloseAll();
    EXPECT_FLOAT_EQ(m_options.m_fCameraTurnSpeed, 3.0f);
    EXPECT_TRUE(Has("CameraMode=1")) << "controls reverted from the file";
    EXPECT_FALSE(Has("Action37=52")) << "the key mapping is cancelled, not saved";

    // Game options with feedback open: both reverted; the video panel restored.
    l_pMenu = OpenMenu();
    l_pMenu->OnGame();
    ASSERT_NE(l_pMenu->GetGamePanel(), nullptr);
    l_pMenu->GetGamePanel()->OnFeedbackClicked();
    // Targeting and the second story act at once, so there is something to revert: with no OK
    // pressed, CloseAll() has to take targeting from 0 back to 2 and the second story tiles from 2
    // back to 0.
    l_pMenu->GetGamePanel()->GetFeedbackPanel()->OnTargetingChanged(0);
    EXPECT_EQ(m_options.m_nTargetingFeedbackMode, 0);
    l_pMenu->GetGamePanel()->OnSecondStoryChanged(2);
    l_pMenu->CloseAll();
    EXPECT_EQ(m_options.m_nTargetingFeedbackMode, 2);
    EXPECT_EQ(m_options.m_nSecondStoryTiles, 0);
    EXPECT_EQ(m_pGui->GetTopPanel(), nullptr) << "everything closed";
}

}  // namespace paneloptionsgame_test
