/*
 * Drives the in-game HUD through building, hiding, docking, options and teardown, and checks the
 * panels it holds after each step. The tests share a fixture that supplies the HUD, the
 * application, a creature and the settings files. They prepare those first, because Build reads
 * the settings and the player's role when it runs. PanelMembers turns the HUD's pointers into a
 * named list, so that two moments can be compared or a whole teardown checked. The replaced
 * operator new lets a test interrupt Build part-way, and a listener object records the order in
 * which panels die.
 */
#include "clienthud/qdguiingame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "hudfixture.h"
#include "lumarin/engineswitches.h"
#include "lumarin/shadow.h"

// The HUD makes its panels with the non-throwing new; a test makes one size fail once.
void* operator new(std::size_t a_nSize, const std::nothrow_t&) noexcept
{
    // Zero means that no failure is armed. The match is by size alone, so the first non-throwing
    // request of that size fails, whatever type it is for.
    if (hud_test::FailingAllocationSize() != 0 && a_nSize == hud_test::FailingAllocationSize()) {
        // Disarming before the return limits the failure to one request; a second Build then gets
        // its memory.
        hud_test::FailingAllocationSize() = 0;
        return nullptr;
    }
    // The ordinary operator new reports exhaustion by throwing. This function is noexcept, so an
    // exception that left it would end the program; it becomes a null result instead.
    try {
        return ::operator new(a_nSize);
    } catch (...) {
        return nullptr;
    }
}

// Pairs with the operator above: the language calls this form when a constructor throws after a
// non-throwing new. The memory came from the ordinary operator new, so it goes back through the
// ordinary delete.
void operator delete(void* a_p, const std::nothrow_t&) noexcept
{
    ::operator delete(a_p);
}

namespace hud_test {
namespace {

// Every panel member of the HUD, with its name for the failure messages.
struct Member {
    const char* m_pName;
    // Untyped, so that panels of unrelated classes fit in one list. It serves for comparing
    // addresses and testing for null, not for reaching the panel.
    const void* m_pPanel;
};

// Takes a snapshot of the pointers as they are now; it does not follow later changes. The order is
// fixed, so index i means the same member in two snapshots. A panel left out of this list escapes
// the checks on rebuilding and teardown.
std::vector<Member> PanelMembers(const CQDGuiInGame& a_hud)
{
    return {{"mainChat", a_hud.m_pMainChat.get()},
            {"rightChat", a_hud.m_pRightChat.get()},
            {"chatPrompt", a_hud.m_pChatPrompt.get()},
            {"inventory", a_hud.m_pInventoryPanel.get()},
            {"otherInventory", a_hud.m_pOtherInventoryPanel.get()},
            {"partyBar", a_hud.m_pPartyBar.get()},
            {"quickBar", a_hud.m_pQuickBar},
            {"compass", a_hud.m_pCompass.get()},
            {"conversation", a_hud.m_pDialog.get()},
            {"characterSheet", a_hud.m_pCharacterSheet.get()},
            {"journal", a_hud.m_pJournalPanel.get()},
            {"pvp", a_hud.m_pPvpPanel.get()},
            {"portal", a_hud.m_pPortalPanel.get()},
            {"spellbook", a_hud.m_pSpellBook.get()},
            {"memorize", a_hud.m_pSpellMemorize.get()},
            {"actionQueue", a_hud.m_pActionQueue.get()},
            {"playerState", a_hud.m_pEffectIcons.get()},
            {"areaMap", a_hud.m_pAreaMap.get()},
            {"dmTaskBar", a_hud.m_pDMTaskBar.get()},
            {"dmCreator", a_hud.m_pDMCreator.get()},
            {"dmChooser", a_hud.m_pDMChooser},
            {"options", a_hud.m_pOptionsPanel.get()},
            {"fade", a_hud.m_pScreenFade.get()},
            {"deathOptions", a_hud.m_pDeathOptions.get()},
            {"timedEvent", a_hud.m_pTimedEvent.get()},
            {"inGameLayer", a_hud.m_pInGameLayer}};
}

TEST_F(HudTest, BuildMakesTheStandingPanelsOnceAndAnswersOneAgain)
{
    // ASSERT rather than EXPECT, because the lines below dereference panels that a failed Build
    // may not have made.
    ASSERT_EQ(Hud().Build(), 1);
    EXPECT_EQ(Hud().IsBuilt(), 1);
    const std::vector<Member> l_first = PanelMembers(Hud());
    // The names are looked up in the snapshot, so they must be spelled exactly as in PanelMembers.
    // Panels outside this list are not required to exist after Build.
    for (const char* l_pName : {"mainChat", "rightChat", "chatPrompt", "inventory", "otherInventory", "partyBar",
                                "quickBar", "compass", "actionQueue", "playerState", "inGameLayer"}) {
        const auto l_it = std::find_if(l_first.begin(), l_first.end(),
                                       [&](const Member& a_m) { return std::string(a_m.m_pName) == l_pName; });
        EXPECT_NE(l_it->m_pPanel, nullptr) << l_pName;
    }
    EXPECT_EQ(Hud().m_pDMTaskBar, nullptr) << "a player gets no task bar";
    // The prompt is tied to the main chat window, and the two chat windows point at each other, so
    // replacing one of them means setting these links again.
    EXPECT_EQ(Hud().m_pChatPrompt->m_pTarget, Hud().m_pMainChat.get());
    EXPECT_EQ(Hud().m_pMainChat->m_pPartner, Hud().m_pRightChat.get());
    EXPECT_EQ(Hud().m_pRightChat->m_pPartner, Hud().m_pMainChat.get());
    EXPECT_TRUE(Hud().m_pQuickBar->IsOpen());
    EXPECT_TRUE(Hud().m_pCompass->IsOpen());
    EXPECT_TRUE(Hud().m_pPartyBar->IsOpen());

    // Building a built HUD still answers 1, but must keep the same objects: a new address for a
    // member would mean that the panel had been made twice.
    ASSERT_EQ(Hud().Build(), 1);
    const std::vector<Member> l_second = PanelMembers(Hud());
    for (size_t i = 0; i < l_first.size(); ++i) {
        EXPECT_EQ(l_second[i].m_pPanel, l_first[i].m_pPanel) << l_first[i].m_pName;
    }
}

TEST_F(HudTest, ABuildThatFailedAtThePromptEndsWithOneMainChatWindow)
{
    // Build makes the main chat window before the prompt, so failing the prompt's allocation stops
    // it with one of the two in place.
    FailingAllocationSize() = sizeof(CPanelChatPrompt);
    ASSERT_EQ(Hud().Build(), 0);
    EXPECT_EQ(Hud().IsBuilt(), 0);
    ASSERT_NE(Hud().m_pMainChat, nullptr);
    EXPECT_EQ(Hud().m_pChatPrompt, nullptr);
    // The address is kept to tell a reused window from a new one after the second call.
    const CPanelChat* l_pMain = Hud().m_pMainChat.get();

    // The retry continues from the half-built state: it keeps the chat window it finds, makes the
    // prompt that is lacking and connects the two.
    ASSERT_EQ(Hud().Build(), 1);
    EXPECT_EQ(Hud().m_pMainChat.get(), l_pMain) << "the window of the first call stays the only one";
    ASSERT_NE(Hud().m_pChatPrompt, nullptr);
    EXPECT_EQ(Hud().m_pChatPrompt->m_pTarget, l_pMain);
}

TEST_F(HudTest, TeardownLeavesNoPanelAndAnUnbuiltHudAlone)
{
    // Teardown before the first Build must do nothing harmful and leave the HUD unbuilt.
    Hud().Teardown();
    EXPECT_EQ(Hud().IsBuilt(), 0);

    ASSERT_EQ(Hud().Build(), 1);
    // These calls ask for panels beyond the standing ones checked after Build, so that teardown
    // has more to remove than Build's own set.
    Hud().OnJournalButton();
    Hud().ToggleAreaMap();
    Hud().GetFadePanel();
    Hud().GetDeathOptions();
    Hud().ShowCharacterSheet(kPlayer);
    Hud().Teardown();
    EXPECT_EQ(Hud().IsBuilt(), 0);
    EXPECT_EQ(Hud().GetDockedCount(), 0);
    for (const Member& r_member : PanelMembers(Hud())) {
        // Both sides convert to an untyped address from the same member, so the comparison holds.
        // These two are skipped because teardown leaves them non-null.
        if (r_member.m_pPanel == Hud().m_pQuickBar || r_member.m_pPanel == Hud().m_pPartyBar.get()) {
            continue;
        }
        EXPECT_EQ(r_member.m_pPanel, nullptr) << r_member.m_pName;
    }
    // The quick bar and the party bar stand ready, closed, for the server's messages that come
    // before the next game's HUD is built.
    ASSERT_NE(Hud().m_pQuickBar, nullptr);
    ASSERT_NE(Hud().m_pPartyBar, nullptr);
    EXPECT_FALSE(Hud().m_pQuickBar->IsOpen());
    EXPECT_FALSE(Hud().m_pPartyBar->IsOpen());
    // A second game builds everything again.
    ASSERT_EQ(Hud().Build(), 1);
    EXPECT_NE(Hud().m_pMainChat, nullptr);
}

// Hears its panel close as it is destroyed and writes the panel's name down.
class DestructionListener : public CGuiObject {
public:
    // The log is held by reference and shared by the listeners, so it must outlive them.
    DestructionListener(std::vector<std::string>& r_log, const char* a_pName) : m_rLog(r_log), m_pName(a_pName) {}
    void Listen(CPanel* a_pPanel)
    {
        // The parent is set before registering, so the listener is already attached to its panel
        // when it registers.
        m_pParent = a_pPanel;
        RegisterWithRoot();
    }
    void OnParentEvent(uint32_t a_nNotice) override
    {
        // Other notices from the parent are ignored, so a plain close leaves no entry in the log.
        if (a_nNotice == CPanel::kNoticeClosedDestroyed) {
            m_rLog.push_back(m_pName);
            // The panel is going: nothing of it may be reached later.
            m_pParent = nullptr;
            // The flag is cleared together with the parent pointer because the listener outlives
            // the panel: the test's vector destroys it only after teardown.
            m_nFlags &= ~kFlagRegistered;
        }
    }
    std::vector<std::string>& m_rLog;
    const char* m_pName;
};

TEST_F(HudTest, ThePanelsOpenAndGoInTheirFixedOrders)
{
    ASSERT_EQ(Hud().Build(), 1);
    std::vector<CPanel*> l_opened;
    // Reads the manager's list from its head. GetNext moves the position in the loop's step, after
    // the body has read the panel there.
    for (TavListPos l_pos = m_pGui->m_panels.GetHeadPos(); l_pos != nullptr; m_pGui->m_panels.GetNext(l_pos)) {
        l_opened.push_back(m_pGui->m_panels.GetAtPos(l_pos));
    }
    // The whole list is compared, so it also shows what is absent: Build makes the chat windows
    // and the prompt without putting them in the manager's list.
    EXPECT_EQ(l_opened, (std::vector<CPanel*>{Hud().m_pQuickBar, Hud().m_pCompass.get(), Hud().m_pPartyBar.get(),
                                              Hud().m_pActionQueue.get(), Hud().m_pEffectIcons.get()}));

    // The remaining panels are brought up before the listeners attach, since the table below takes
    // their pointers as they are at that moment.
    Hud().OpenChatWindows();
    Hud().m_pRightChat->OpenIfClosed();
    Hud().OpenChatPrompt();
    Hud().GetDeathOptions();
    std::vector<std::string> l_log;
    std::vector<std::unique_ptr<DestructionListener>> l_listeners;
    // Listed in exactly the reverse of the expected order of destruction. If the log merely
    // followed the order of listening, it would come out backwards and the test would fail.
    const std::vector<std::pair<const char*, CPanel*>> l_panels = {
        {"deathOptions", Hud().m_pDeathOptions.get()}, {"playerState", Hud().m_pEffectIcons.get()},
        {"actionQueue", Hud().m_pActionQueue.get()},   {"quickBar", Hud().m_pQuickBar},
        {"partyBar", Hud().m_pPartyBar.get()},         {"mainChat", Hud().m_pMainChat.get()},
        {"rightChat", Hud().m_pRightChat.get()},       {"chatPrompt", Hud().m_pChatPrompt.get()},
        {"compass", Hud().m_pCompass.get()}};
    for (const auto& [l_pName, l_pPanel] : l_panels) {
        l_listeners.push_back(std::make_unique<DestructionListener>(l_log, l_pName));
        l_listeners.back()->Listen(l_pPanel);
    }
    Hud().Teardown();
    // The quick bar and the party bar appear once each, although teardown leaves new ones behind:
    // the listeners were attached to the old objects, and those are destroyed.
    EXPECT_EQ(l_log, (std::vector<std::string>{"compass", "chatPrompt", "rightChat", "mainChat", "partyBar", "quickBar",
                                               "actionQueue", "playerState", "deathOptions"}));
}

TEST_F(HudTest, HidingTwiceAndShowingOnceShowsEverything)
{
    ASSERT_EQ(Hud().Build(), 1);
    Hud().ShowAll();
    EXPECT_EQ(Hud().m_pQuickBar->m_nOpenState, CPanel::kOpen) << "showing what is not hidden changes nothing";

    // Hiding is a state and not a count: after two hides, a single show has to bring the panels
    // back.
    Hud().HideAll();
    Hud().HideAll();
    EXPECT_EQ(Hud().ArePanelsShown(), 0);
    // The casts give the braced list one element type; the panels' own classes differ.
    for (CPanel* l_pPanel : {static_cast<CPanel*>(Hud().m_pQuickBar), static_cast<CPanel*>(Hud().m_pCompass.get()),
                             static_cast<CPanel*>(Hud().m_pPartyBar.get())}) {
        // Tests the one bit, since a hidden panel may keep other bits of its state beside it.
        EXPECT_NE(l_pPanel->m_nOpenState & CPanel::kSuspended, 0u);
    }
    Hud().ShowAll();
    EXPECT_EQ(Hud().ArePanelsShown(), 1);
    for (CPanel* l_pPanel : {static_cast<CPanel*>(Hud().m_pQuickBar), static_cast<CPanel*>(Hud().m_pCompass.get()),
                             static_cast<CPanel*>(Hud().m_pPartyBar.get()),
                             static_cast<CPanel*>(Hud().m_pActionQueue.get())}) {
        // Compares the whole state, so a suspended bit left over from the second hide would fail
        // here.
        EXPECT_EQ(l_pPanel->m_nOpenState, CPanel::kOpen);
    }
}

TEST_F(HudTest, ClosingTheLastDockedPanelWithNothingDockedAnswersZero)
{
    ASSERT_EQ(Hud().Build(), 1);
    // With nothing docked the answer is 0. Once the journal is docked, the same call closes it and
    // answers 1, and the HUD's pointer to it becomes null.
    EXPECT_EQ(Hud().Refresh(0x800), 0);
    Hud().OnJournalButton();
    EXPECT_EQ(Hud().Refresh(0x800), 1);
    EXPECT_EQ(Hud().m_pJournalPanel, nullptr);
}

TEST_F(HudTest, AGameMasterGetsTheTaskBarAndAPlayerTheActionQueue)
{
    // Has to come before Build, which chooses between the task bar and the action queue with its
    // effect icons.
    App().SetDungeonMasterClient(1);
    ASSERT_EQ(Hud().Build(), 1);
    ASSERT_NE(Hud().m_pDMTaskBar, nullptr);
    EXPECT_TRUE(Hud().m_pDMTaskBar->IsOpen());
    EXPECT_EQ(Hud().m_pActionQueue, nullptr);
    EXPECT_EQ(Hud().m_pEffectIcons, nullptr);
    // Calls the button's handler directly, without a mouse event.
    Hud().m_pDMTaskBar->m_chooserButton();
    EXPECT_NE(Hud().GetDMChooser(), nullptr) << "the task bar's button opens the chooser";
    // The HUD is taken down first because Build keeps the panels of a HUD that is already built,
    // and the task bar would stay.
    Hud().Teardown();

    // A game master playing a creature with a master of another kind is a player here.
    m_pCreature->m_nAssociateType = 3;
    // The client is still marked as a game master, so the creature's associate type alone makes
    // the difference.
    ASSERT_EQ(Hud().Build(), 1);
    EXPECT_EQ(Hud().m_pDMTaskBar, nullptr);
    EXPECT_NE(Hud().m_pActionQueue, nullptr);
    EXPECT_NE(Hud().m_pEffectIcons, nullptr);
}

TEST_F(HudTest, TheSettingsAreReadAndTheMissingOnesWrittenBack)
{
    // Out-of-range values are written on purpose: camera mode 5 must end as 1, targeting feedback
    // 7 as 2 and shadow detail 9 as 2. Text bubble mode 2 is accepted as it stands.
    ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", "[Control Options]\nCameraMode=5\n"
                                                     "[Game Options]\nTargetingFeedbackMode=7\n"
                                                     "DisablePartyInvitePopup=1\nTextBubbleMode=2\n"));
    ASSERT_TRUE(m_install.WriteFile("qdv.ini", "[Video Options]\nCreatureShadowDetail=9\nEnable TileBorder=0\n"));
    // Starts from a value that is neither the file's 5 nor the expected 1, so a result of 1 shows
    // that Build set it.
    m_options.m_nCameraMode = 2;
    ASSERT_EQ(Hud().Build(), 1);

    EXPECT_EQ(m_options.m_nCameraMode, 1);
    EXPECT_EQ(m_options.m_nTargetingFeedbackMode, 2);
    EXPECT_EQ(m_options.m_nCreatureShadowDetail, 2);
    EXPECT_EQ(m_options.m_bTileBorder, 0);
    EXPECT_EQ(Hud().m_bDisablePartyInvitePopup, 1);
    EXPECT_EQ(FloatingTextLayout::GetMode(), 2);
    EXPECT_EQ(App().GetShowNamesOnSelection(), 1) << "mouse-over feedback is on by default";
    const std::string l_sPlayer = PlayerIni();
    // The corrected camera and targeting values replace the file's, and keys that were absent are
    // added with their defaults.
    EXPECT_NE(l_sPlayer.find("CameraMode=1"), std::string::npos) << l_sPlayer;
    EXPECT_NE(l_sPlayer.find("TargetingFeedbackMode=2"), std::string::npos) << l_sPlayer;
    EXPECT_NE(l_sPlayer.find("MouseoverFeedback=1"), std::string::npos) << l_sPlayer;
    EXPECT_EQ(l_sPlayer.find("TextBubbleMode=1"), std::string::npos) << "a key that is there stays";
    const std::string l_sClient = ClientIni();
    EXPECT_NE(l_sClient.find("Enable CreatureEnvironmentMapping=1"), std::string::npos) << l_sClient;
    EXPECT_NE(l_sClient.find("EnableEnvironmentShadows=1"), std::string::npos) << l_sClient;
    // In memory the detail is 2, while the file keeps its 9.
    EXPECT_NE(l_sClient.find("CreatureShadowDetail=9"), std::string::npos) << "shadow detail is not written back";
}

// The two video settings switch the renderer itself.
struct RendererSwitchCase {
    const char* m_pName;
    const char* m_pIni;
    // The switch value expected from the renderer, which is 0 or 1 even where the setting holds
    // another number: BothOn writes 3 and expects 1.
    int32_t m_bEnvironmentMapping;
    // One number stands for the three components of the tint, which are expected to be equal.
    float m_fTint;
    int32_t m_bStaticShadows;
};

// GoogleTest finds this by argument type and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const RendererSwitchCase& r_case, std::ostream* a_pOut) { *a_pOut << r_case.m_pName; }

class HudRendererSwitches : public HudTest, public ::testing::WithParamInterface<RendererSwitchCase> {
public:
    // The switches belong to the renderer and outlast the test. Restoring them in the destructor
    // works even when an ASSERT leaves the test body early.
    ~HudRendererSwitches() override
    {
        SetObjectEnvironmentMapping(1, Vector{1.0f, 1.0f, 1.0f});
        SetStaticShadowsSwitch(1);
    }
};

TEST_P(HudRendererSwitches, TheVideoSettingsReachTheRenderer)
{
    const RendererSwitchCase& r_case = GetParam();
    // The opposite of what the settings ask for, so that every case shows a change.
    SetObjectEnvironmentMapping(1 - r_case.m_bEnvironmentMapping, Vector{0.1f, 0.1f, 0.1f});
    // For BothOff, mapping and shadows both start at 1 - 0 = 1 and must drop to 0. The starting
    // tint of 0.1 matches neither expected tint, 0.7 or 1.0, so a tint left alone is noticed too.
    SetStaticShadowsSwitch(1 - r_case.m_bStaticShadows);
    ASSERT_TRUE(m_install.WriteFile("qdv.ini", r_case.m_pIni));
    ASSERT_EQ(Hud().Build(), 1);
    EXPECT_EQ(IsObjectEnvironmentMappingOn(), r_case.m_bEnvironmentMapping);
    const Vector l_vTint = GetObjectEnvironmentTint();
    EXPECT_FLOAT_EQ(l_vTint.x, r_case.m_fTint);
    EXPECT_FLOAT_EQ(l_vTint.y, r_case.m_fTint);
    EXPECT_FLOAT_EQ(l_vTint.z, r_case.m_fTint);
    EXPECT_EQ(GetStaticShadowsSwitch(), r_case.m_bStaticShadows);
}

// The last argument names each case after its m_pName, so those names must be unique and hold only
// characters that GoogleTest accepts in test names.
INSTANTIATE_TEST_SUITE_P(
    VideoOptions, HudRendererSwitches,
    ::testing::Values(RendererSwitchCase{"Missing", "", 1, 1.0f, 1},
                      RendererSwitchCase{"BothOff",
                                         "[Video Options]\nEnable CreatureEnvironmentMapping=0\n"
                                         "EnableEnvironmentShadows=0\n",
                                         0, 0.7f, 0},
                      RendererSwitchCase{"BothOn",
                                         "[Video Options]\nEnable CreatureEnvironmentMapping=3\n"
                                         "EnableEnvironmentShadows=1\n",
                                         1, 1.0f, 1}),
    [](const ::testing::TestParamInfo<RendererSwitchCase>& r_info) { return std::string(r_info.param.m_pName); });

TEST_F(HudTest, MissingSettingsTakeTheirDefaults)
{
    // This test writes no settings of its own before building. The text bubble mode therefore ends
    // as 1 and is stored, where the test with a value of 2 in the file keeps that 2.
    ASSERT_EQ(Hud().Build(), 1);
    EXPECT_EQ(m_options.m_nCameraMode, 1);
    EXPECT_EQ(FloatingTextLayout::GetMode(), 1);
    const std::string l_sPlayer = PlayerIni();
    EXPECT_NE(l_sPlayer.find("CameraMode=1"), std::string::npos) << l_sPlayer;
    EXPECT_NE(l_sPlayer.find("TextBubbleMode=1"), std::string::npos) << l_sPlayer;
}

TEST_F(HudTest, ThePauseBlockerHoldsTheChatAndLetsItGo)
{
    ASSERT_EQ(Hud().Build(), 1);
    Hud().SetPauseBlocker(1);
    // Stops the test if the chat got no parent, because the lines below go through that pointer.
    ASSERT_NE(Hud().m_pMainChat->m_pParent, nullptr);
    EXPECT_EQ(Hud().m_pChatPrompt->m_pParent, Hud().m_pMainChat->m_pParent);
    // The party bar is held by its owner panel and not by its parent; its owner becomes the same
    // blocker that the chat windows hang on.
    EXPECT_EQ(Hud().m_pPartyBar->m_pOwnerPanel, Hud().m_pMainChat->m_pParent);
    EXPECT_TRUE(Hud().m_pMainChat->m_pParent->AsPanel()->IsOpen());
    // Kept now because releasing the chat clears the parent pointer, the test's only way to the
    // blocker.
    CPanel* l_pBlocker = Hud().m_pMainChat->m_pParent->AsPanel();

    Hud().SetPauseBlocker(0);
    EXPECT_EQ(Hud().m_pMainChat->m_pParent, nullptr);
    EXPECT_EQ(Hud().m_pRightChat->m_pParent, nullptr);
    // A released party bar owns itself again, whereas the chat windows go back to having no
    // parent.
    EXPECT_EQ(Hud().m_pPartyBar->m_pOwnerPanel, Hud().m_pPartyBar.get());
    // The blocker is closed but not deleted, so it can still be asked here.
    EXPECT_FALSE(l_pBlocker->IsOpen());
}

TEST_F(HudTest, TheOptionsPanelHidesTheHudUntilItCloses)
{
    ASSERT_EQ(Hud().Build(), 1);
    Hud().OnOptionsButton();
    ASSERT_NE(Hud().m_pOptionsPanel.get(), nullptr);
    // The HUD's closed flag and the client's open flag are opposites; opening and closing the
    // options must change both, or the two would disagree.
    EXPECT_EQ(Hud().m_bOptionsClosed, 0);
    EXPECT_EQ(Hud().ArePanelsShown(), 0);
    EXPECT_EQ(In().m_bOptionsMenuOpen, 1);

    Hud().CloseOptions();
    EXPECT_EQ(Hud().m_pOptionsPanel.get(), nullptr);
    EXPECT_EQ(Hud().m_bOptionsClosed, 1);
    EXPECT_EQ(Hud().ArePanelsShown(), 1);
    EXPECT_EQ(In().m_bOptionsMenuOpen, 0);
}

}  // namespace
}  // namespace hud_test
