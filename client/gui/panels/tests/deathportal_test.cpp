// The death options (what a single and a networked game offer, the wait and its catcher, the exit
// paths) and the portal panel (its masked password, its read-only description, one answer on
// Cancel).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/qdcplayer.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientgui/paneldeathoptions.h"
#include "clientgui/panelportal.h"
#include "clientpanels/paneloptionsmain.h"
#include "clientworld/qdcambientsound.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/qdgameobjectarray.h"
#include "guitoolkit/guiman.h"
#include "net/qdmessagemajors.h"
#include "optionsfixture.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tlktable.h"
#include "testsupport/recordingmessage.h"
#include "testsupport/tlkwriter.h"

namespace deathportal_test {

// Adds to the options fixture a message recorder, a talk table with the two texts the death panel
// needs, and the panel itself. Multiplayer flag, connection kind and server pointer start as a
// single-player game; a test changes them before it calls Open().
class DeathAndPortalTest : public options_test::OptionsClientTest {
protected:
    void SetUp() override
    {
        OptionsClientTest::SetUp();
        m_pMessage = std::make_unique<qdv::test::RecordingClientMessage>(GetQDClientApp());
        In().m_pClientMessage = m_pMessage.get();
        // The file has to be on disk before OpenMainTable reads it through the HD0 alias. The size
        // of 70000 lies above both string numbers, 66219 and 10308.
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(
                                                          70000, {{66219, "You have died."}, {10308, "Leave?"}})));
        ASSERT_EQ(m_talk.OpenMainTable("HD0:dialog"), 1);
        g_pTlkTable = &m_talk;
        // The connection kind is set through a free function and would carry over into the next
        // test, so the value found here is put back in TearDown.
        m_nKindBefore = GetClientConnectionKind();
    }
    void TearDown() override
    {
        // The panel goes first, while the GUI manager, the message object and the talk table it
        // may use are still in place.
        m_pPanel.reset();
        SetClientConnectionKind(m_nKindBefore);
        // One test points the server application at a plain int, so the pointer is dropped before
        // the base class takes the manager down.
        m_pManager->SetServerApp(nullptr);
        m_pManager->m_bMultiplayer = false;
        if (In().m_pGameObjects != nullptr) {
            delete In().m_pGameObjects;
            In().m_pGameObjects = nullptr;
        }
        In().m_aPlayerList.clear();
        g_pTlkTable = nullptr;
        // The application's pointer is cleared before the recorder it names is freed.
        In().m_pClientMessage = nullptr;
        m_pMessage.reset();
        OptionsClientTest::TearDown();
    }
    CPanelDeathOptions& Open()
    {
        // A second call builds the new panel first and then destroys the old one, so a pointer or
        // reference from an earlier Open() is dead afterwards. Tests that open twice take the
        // result again.
        m_pPanel = std::make_unique<CPanelDeathOptions>();
        m_pPanel->OpenOnTop();
        return *m_pPanel;
    }
    // Hidden is one bit of the open state and does not mean closed: during the wait the panel is
    // hidden while IsOpen() still holds.
    static bool IsHidden(const CPanel& a_panel) { return (a_panel.m_nOpenState & CPanel::kHidden) != 0; }
    // The player's creature in the client's object list.
    CQDCCreature* MakePlayerCreature()
    {
        // Overwrites the pointer without freeing an earlier array, so call it once per test;
        // TearDown deletes the array.
        In().m_pGameObjects = new CQDGameObjectArray(1);
        auto* l_pCreature = new CQDCCreature(0x101);
        In().m_pGameObjects->AddObjectAtPos(0x101, l_pCreature);
        GetQDClientApp()->SetPlayerCreatureId(0x101);
        return l_pCreature;
    }

    std::unique_ptr<qdv::test::RecordingClientMessage> m_pMessage;
    CTlkTable m_talk;
    std::unique_ptr<CPanelDeathOptions> m_pPanel;
    int32_t m_nKindBefore = 0;
    // Only its address is used, as a non-null server pointer.
    int m_fakeServer = 0;
};

// ---- death options ----

TEST_F(DeathAndPortalTest, ASinglePlayerGameHasNoWaitAndSaysWhy)
{
    CPanelDeathOptions& r_panel = Open();
    EXPECT_EQ(r_panel.HasButton(CPanelDeathOptions::kWait), 0);
    EXPECT_EQ(r_panel.m_aButtons[CPanelDeathOptions::kWait].IsEnabled(), 0);
    EXPECT_EQ(r_panel.HasButton(CPanelDeathOptions::kRespawn), 1);
    EXPECT_STREQ(r_panel.m_sMessage.CStr(), "You have died.");
    EXPECT_EQ(r_panel.m_aButtons[CPanelDeathOptions::kLoad].IsEnabled(), 1);
}

TEST_F(DeathAndPortalTest, ANetworkedGameLoadsOnlyForTheServerAdministrator)
{
    m_pManager->m_bMultiplayer = true;
    SetClientConnectionKind(CQDClientApp::kConnectionKindPlayer);
    CPanelDeathOptions* l_pPanel = &Open();
    EXPECT_EQ(l_pPanel->HasButton(CPanelDeathOptions::kWait), 1);
    EXPECT_EQ(l_pPanel->m_aButtons[CPanelDeathOptions::kLoad].IsEnabled(), 0);

    // The role is an extra bit beside the player kind, so the client stays a player and gains the
    // right to load. The panel is opened anew for the changed kind.
    SetClientConnectionKind(CQDClientApp::kConnectionKindPlayer | CPanelDeathOptions::kAdministratorRole);
    l_pPanel = &Open();
    EXPECT_EQ(l_pPanel->m_aButtons[CPanelDeathOptions::kLoad].IsEnabled(), 1);
}

TEST_F(DeathAndPortalTest, TheWaitShowsThePanelAgainAfterSixtySecondsAndEndsWithAKey)
{
    m_pManager->m_bMultiplayer = true;
    CPanelDeathOptions& r_panel = Open();
    r_panel.OnWaitClicked();
    EXPECT_TRUE(IsHidden(r_panel));
    ASSERT_NE(r_panel.GetWaitCatcher(), nullptr);
    EXPECT_FLOAT_EQ(r_panel.GetWaitCountdown(), 60.0f);
    r_panel.Update(30.0f);
    EXPECT_TRUE(IsHidden(r_panel));
    // 30 + 30.5 gives 60.5 seconds, just past the 60 of the countdown, while the first step alone
    // left 30 and kept the panel hidden.
    r_panel.Update(30.5f);
    EXPECT_FALSE(IsHidden(r_panel)) << "the wait ran out";
    ASSERT_NE(r_panel.GetWaitCatcher(), nullptr) << "the next key still ends the wait";
    r_panel.GetWaitCatcher()->OnChar(' ');
    EXPECT_EQ(r_panel.GetWaitCatcher(), nullptr);
    // A countdown below zero means that no wait is running, which sets it apart from one that has
    // just reached its end.
    EXPECT_LT(r_panel.GetWaitCountdown(), 0.0f);

    // A key during the wait brings the panel back at once.
    r_panel.OnWaitClicked();
    r_panel.Update(1.0f);
    // A mouse click counts as a key here, and 59 seconds are still left, so it is the click and
    // not the clock that brings the panel back.
    r_panel.GetWaitCatcher()->OnLeftButtonDown();
    EXPECT_FALSE(IsHidden(r_panel));
    EXPECT_EQ(r_panel.GetWaitCatcher(), nullptr);

    // A panel that goes during the wait takes its catcher with it.
    r_panel.OnWaitClicked();
    m_pPanel.reset();
    // The catcher held the keyboard focus, so if the panel left it behind, the GUI manager would
    // keep a pointer to a control whose owner is gone.
    EXPECT_EQ(m_pGui->GetFocus(), nullptr);
}

TEST_F(DeathAndPortalTest, BeingRaisedDuringTheWaitEndsThePanel)
{
    m_pManager->m_bMultiplayer = true;
    CQDCCreature* l_pCreature = MakePlayerCreature();
    CPanelDeathOptions& r_panel = Open();
    r_panel.OnWaitClicked();
    r_panel.Update(1.0f);
    EXPECT_TRUE(r_panel.IsOpen());
    // This flag is the one thing that changes between the two updates. Only 2 of the 60 seconds
    // have passed, so the closing comes from the creature's state and not from the countdown.
    l_pCreature->m_abStateFlags[3] = 1;
    r_panel.Update(1.0f);
    EXPECT_FALSE(r_panel.IsOpen());
    EXPECT_EQ(r_panel.GetWaitCatcher(), nullptr);
}

TEST_F(DeathAndPortalTest, CancellingTheExitSendsNothingAndRespawnSendsOneDeathMessage)
{
    CPanelDeathOptions& r_panel = Open();
    r_panel.OnExitClicked();
    ASSERT_NE(r_panel.GetPrompt(), nullptr);
    EXPECT_TRUE(IsHidden(r_panel));
    // Cancel has to undo just the hiding: the panel shows again, no message has gone out and no
    // return to the menu is requested.
    r_panel.GetPrompt()->CloseOnTopWithCancel();
    EXPECT_FALSE(IsHidden(r_panel));
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
    EXPECT_EQ(In().m_bReturnRequested, 0);

    r_panel.OnRespawnClicked();
    EXPECT_EQ(m_pMessage->Count(QD_MAJOR_DEATH, 1), 1u);
    // The count for the death message alone would not notice an extra message of another kind, so
    // the whole list must hold exactly one. It also covers the cancelled exit before it.
    EXPECT_EQ(m_pMessage->m_aSent.size(), 1u);
    EXPECT_FALSE(r_panel.IsOpen());
}

TEST_F(DeathAndPortalTest, LeavingAHostedGameWithOthersShutsTheServerDownAndWaits)
{
    // There is no server object behind this pointer, so the code this test reaches may compare it
    // with null but must not call through it.
    m_pManager->SetServerApp(reinterpret_cast<CServerTavApp*>(&m_fakeServer));
    m_pManager->m_bMultiplayer = true;
    MakePlayerCreature();
    In().m_aPlayerList.push_back(std::make_unique<CQDCPlayer>(1, 0x101));
    // The first entry belongs to the player's own creature, 0x101; this second one, with creature
    // 0x202, is what makes others present and leads to the shutdown path.
    In().m_aPlayerList.push_back(std::make_unique<CQDCPlayer>(2, 0x202));
    CPanelDeathOptions& r_panel = Open();
    r_panel.OnExitClicked();
    EXPECT_EQ(r_panel.HasOthersPresent(), 1);
    ASSERT_NE(r_panel.GetPrompt(), nullptr);
    r_panel.GetPrompt()->CloseOnTopWithOk();
    EXPECT_EQ(m_pMessage->Count(QD_MAJOR_SHUT_DOWN_SERVER, 0), 1u);
    CPanelWaitMessage* l_pWait = r_panel.GetWaitMessage();
    ASSERT_NE(l_pWait, nullptr);
    EXPECT_EQ(l_pWait->m_nStrRef, CPanelDeathOptions::kWaitForServer);
    // Confirming the prompt sends the shutdown request, but the client may not leave yet, because
    // the server pointer is still set.
    EXPECT_EQ(In().m_bReturnRequested, 0);
    // Clearing the pointer is how the test lets the server end. The wait message notices it on its
    // next Update, requests the return and is dropped by the panel, so l_pWait is not used after
    // that.
    m_pManager->SetServerApp(nullptr);
    l_pWait->Update(0.1f);
    EXPECT_EQ(r_panel.GetWaitMessage(), nullptr);
    EXPECT_EQ(In().m_bReturnRequested, 1) << "the game ends once the server is gone";
}

TEST_F(DeathAndPortalTest, RespawnPutsBackOnlyTheAreaMusicThatWasPlaying)
{
    auto* l_pArea = new CQDCArea();
    // The panel reads the music state from the module's current area, so the area has to be in
    // place before Open().
    GetQDClientApp()->CreateModule()->SetCurrentArea(l_pArea);
    CQDCAmbientSound* l_pSound = l_pArea->GetAmbientSound();
    ASSERT_NE(l_pSound, nullptr);
    l_pSound->m_bMusicOn = 0;
    l_pSound->m_bBattleMusicOn = 0;
    CPanelDeathOptions* l_pPanel = &Open();
    // The panel notes on opening whether music was playing, and respawn goes by that note. With
    // both flags at 0 it must not switch the area music on.
    EXPECT_EQ(l_pPanel->HadAreaMusic(), 0);
    l_pPanel->OnRespawnClicked();
    EXPECT_EQ(l_pSound->m_bMusicOn, 0) << "no music before the death, none after the respawn";

    // The area music flag is still 0, so only the battle flag can account for the result below.
    l_pSound->m_bBattleMusicOn = 1;
    l_pPanel = &Open();
    EXPECT_EQ(l_pPanel->HadAreaMusic(), 1) << "battle music counts as music";
    // The panel goes before ClearGame() takes the game's objects away, so it does not outlive the
    // area whose music it noted.
    m_pPanel.reset();
    GetQDClientApp()->ClearGame();
}

// ---- portal ----

TEST_F(DeathAndPortalTest, ThePortalPanelMasksThePasswordAndCancelAnswersOnce)
{
    // This panel is not the fixture's m_pPanel, so the test deletes it itself at the end.
    auto* l_pPanel = new CPanelPortal(GetQDClientApp());
    l_pPanel->Open();
    l_pPanel->SetPassword(CTavString("secret"));
    l_pPanel->SetServerInfo(CTavString("Far Keep (2/8)"));
    CTavString l_sPassword;
    l_pPanel->GetPassword(l_sPassword);
    EXPECT_STREQ(l_sPassword.CStr(), "secret");
    // The edit shows one asterisk for each character, six for "secret", while GetPassword still
    // returns the real text.
    EXPECT_STREQ(l_pPanel->GetShownEditText().CStr(), "******");
    EXPECT_TRUE(l_pPanel->m_serverInfoEdit.IsReadOnly()) << "the description cannot be edited";
    EXPECT_FALSE(l_pPanel->m_passwordEdit.IsReadOnly());
    EXPECT_STREQ(l_pPanel->m_serverInfoEdit.GetText().CStr(), "Far Keep (2/8)");

    EXPECT_EQ(l_pPanel->OnEscape(), 1);
    // Escape has already cancelled the panel; the click comes second to show that a panel which
    // has answered does not answer again.
    l_pPanel->OnCancelClicked();
    const auto l_sent = m_pMessage->Sent(QD_MAJOR_PORTAL, 2);
    ASSERT_EQ(l_sent.size(), 1u);
    // The one field of the answer is a false bool, which declines the portal.
    EXPECT_EQ(qdv::test::RecordedMessageReader(l_sent[0]).ReadBool(), 0);
    EXPECT_FALSE(l_pPanel->IsOpen());
    delete l_pPanel;
}

}  // namespace deathportal_test
