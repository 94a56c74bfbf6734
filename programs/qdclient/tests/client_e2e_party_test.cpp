// The party end to end: the game client invites the scripted player into its party over the real
// server, and both sides' party views end with both creatures.
#include "client_e2e_fixture.h"

#include "client/qdcplayer.h"
#include "clientgui/panelactionqueue.h"
#include "clientgui/panelpartybar.h"
#include "clienthud/qdguiingame.h"
#include "clientpanels/panelplayerlist.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "lumarin/gob.h"

namespace qdv::test::client_e2e {
namespace {

// The record of the client's player list with (a_bSame) or without that player name; null when none.
const CQDCPlayer* ListedPlayer(CQDClientApp& r_app, const std::string& a_sName, bool a_bSame = true)
{
    for (const std::unique_ptr<CQDCPlayer>& r_pPlayer : r_app.GetInternal()->m_aPlayerList) {
        if ((std::string(r_pPlayer->m_sPlayerName.CStr()) == a_sName) == a_bSame) {
            return r_pPlayer.get();
        }
    }
    return nullptr;
}

// The id of the creature of the current area with that first name; 0 when none.
uint32_t AreaCreatureNamed(CQDClientApp& r_app, const char* a_pFirstName)
{
    CQDCModule* l_pModule = r_app.GetModule();
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    if (l_pArea == nullptr) {
        return 0;
    }
    for (uint32_t l_oidObject : l_pArea->m_aObjectIds) {
        CQDCCreature* l_pCreature = r_app.GetClientCreature(l_oidObject);
        if (l_pCreature != nullptr && l_pCreature->m_pStats->GetFirstName() == CTavString(a_pFirstName)) {
            return l_oidObject;
        }
    }
    return 0;
}

}  // namespace

TEST_F(ClientEndToEnd, TwoPlayersFormAPartyAndBothPartyBarsListBoth)
{
    // Every player begins in a party of its own, not in the one party of the whole server.
    std::ofstream(m_sGame + "/qdvplayer.ini", std::ios::app) << "\n[Server Options]\nOne Party Only=0\n";
    StartServer();
    EnterWatcher("Wit");
    StartClient();
    JoinThroughFrontEnd("Hero");
    ScriptedClient& r_witness = *m_watcher;

    // The player list names the witness with its creature, as the server knows it.
    const CQDCPlayer* l_pWitness = nullptr;
    const CQDCPlayer* l_pOwn = nullptr;
    ASSERT_TRUE(Play([&] {
        l_pWitness = ListedPlayer(App(), "Wit");
        l_pOwn = ListedPlayer(App(), "Wit", false);
        return l_pWitness != nullptr && l_pWitness->m_nCreatureId != kInvalidId && l_pOwn != nullptr &&
               l_pOwn->m_nCreatureId != kInvalidId;
    })) << "the player list has no record of both players; received " << ReceivedKeys();
    const uint32_t l_oidWitness = l_pWitness->m_nCreatureId;
    EXPECT_EQ(l_oidWitness & ~kSentIdBit, r_witness.OwnCreature());
    EXPECT_EQ(std::string(l_pWitness->m_sCharacterName.CStr()), "Wit Tester");
    const uint32_t l_oidHero = l_pOwn->m_nCreatureId;
    CPanelPartyBar* l_pBar = App().GetPartyBar();
    ASSERT_NE(l_pBar, nullptr);
    EXPECT_EQ(std::string(l_pOwn->m_sCharacterName.CStr()), "Hero Tester");

    // The client invites through its own party sender; the witness accepts the invitation it has.
    ASSERT_EQ(Message().SendPartyCommand(4, l_oidWitness), 1);
    ASSERT_TRUE(Play([&] {
        const std::vector<uint16_t>& r_feedback = r_witness.Feedback();
        return std::find(r_feedback.begin(), r_feedback.end(), uint16_t{37}) != r_feedback.end();
    })) << "the witness heard of no invitation; its feedback " << [&] {
        std::string l_sText;
        for (uint16_t l_n : r_witness.Feedback()) {
            l_sText += std::to_string(l_n) + " ";
        }
        return l_sText;
    }();
    EXPECT_TRUE(l_pBar->m_aMembers.empty()) << "each player starts in a party of its own";
    ASSERT_TRUE(r_witness.Send(14, 11, [](CQDMessage& r_m) { ScriptedClient::WriteObjectId(r_m, kInvalidId); }));

    // Each side's bar shows its own player apart and lists the other member: the server never lists
    // a player's own creature to it.
    const std::set<uint32_t> l_witnessView = {l_oidHero & ~kSentIdBit};
    EXPECT_TRUE(Play([&] {
        return l_pBar->FindMember(l_oidWitness) != nullptr && r_witness.PartyMembers() == l_witnessView;
    })) << "the client's bar holds " << l_pBar->m_aMembers.size() << " members, the witness's "
        << r_witness.PartyMembers().size() << "; received " << ReceivedKeys();
    ASSERT_EQ(l_pBar->m_aMembers.size(), 1u);
    // The member's creature is known to the client: both stand in the entry area.
    EXPECT_EQ(l_pBar->m_aMembers[0].m_bFilled, 1);
    EXPECT_EQ(l_pBar->FindMember(l_oidHero), nullptr);

    // The witness leaves: both bars drop the other member.
    ASSERT_TRUE(r_witness.Send(14, 6, [](CQDMessage& r_m) { ScriptedClient::WriteObjectId(r_m, kInvalidId); }));
    EXPECT_TRUE(Play([&] { return l_pBar->m_aMembers.empty() && r_witness.PartyMembers().empty(); }))
        << "the client's bar holds " << l_pBar->m_aMembers.size() << " members after the leave";
}

TEST_F(ClientEndToEnd, ThePlayerListInvitesTheWitnessAndTheBarFollowsThePartyUntilTheKick)
{
    std::ofstream(m_sGame + "/qdvplayer.ini", std::ios::app) << "\n[Server Options]\nOne Party Only=0\n";
    StartServer();
    EnterWatcher("Wit");
    StartClient();
    JoinThroughFrontEnd("Hero");
    ScriptedClient& r_witness = *m_watcher;
    const CQDCPlayer* l_pWitness = nullptr;
    ASSERT_TRUE(Play([&] {
        l_pWitness = ListedPlayer(App(), "Wit");
        return l_pWitness != nullptr && l_pWitness->m_nCreatureId != kInvalidId;
    })) << "the player list has no record of the witness; received " << ReceivedKeys();
    const uint32_t l_oidWitness = l_pWitness->m_nCreatureId;
    const uint32_t l_oidHero = App().GetPlayerCreatureId();
    CQDGuiInGame* l_pGui = App().GetGuiInGame();
    ASSERT_NE(l_pGui, nullptr);
    CPanelPartyBar* l_pBar = App().GetPartyBar();
    ASSERT_NE(l_pBar, nullptr);
    EXPECT_EQ(l_pBar->m_oidPlayer, l_oidHero) << "the bar's top portrait is the player's creature";

    // The party bar's button opens the player list, whose only row is the witness's.
    l_pBar->PressButton(CPanelPartyBar::kButtonPvp);
    CPanelPlayerList* l_pList = l_pGui->m_pPvpPanel.get();
    ASSERT_NE(l_pList, nullptr);
    ASSERT_TRUE(Play([&] { return l_pList->GetRowCount() == 1; })) << l_pList->GetRowCount() << " rows";
    EXPECT_EQ(l_pList->GetRow(0)->m_nPlayerId, l_pWitness->m_nPlayerId);
    EXPECT_EQ(l_pList->m_nSelected, 0);
    ASSERT_EQ(l_pList->m_aButtons[CPanelPlayerList::kInvite].IsEnabled(), 1);
    l_pList->OnInviteClicked();
    ASSERT_TRUE(Play([&] {
        const std::vector<uint16_t>& r_feedback = r_witness.Feedback();
        return std::find(r_feedback.begin(), r_feedback.end(), uint16_t{37}) != r_feedback.end();
    })) << "the witness heard of no invitation";
    ASSERT_TRUE(r_witness.Send(14, 11, [](CQDMessage& r_m) { ScriptedClient::WriteObjectId(r_m, kInvalidId); }));

    // The bar lists the witness with its hit points; the player list's invite button now kicks.
    ASSERT_TRUE(Play([&] {
        const CPartyMemberEntry* l_pEntry = l_pBar->FindMember(l_oidWitness);
        return l_pEntry != nullptr && l_pEntry->m_picture.m_nMaxHitPoints > 1;
    })) << "the bar holds " << l_pBar->GetMemberCount() << " members; received " << ReceivedKeys();
    const CPartyMemberEntry* l_pEntry = l_pBar->FindMember(l_oidWitness);
    EXPECT_GT(l_pEntry->m_picture.m_nCurrentHitPoints, 0);
    EXPECT_EQ(l_pBar->GetMemberCount(), 1);
    l_pList->RebuildList();
    EXPECT_EQ(l_pList->GetRow(0)->m_bMember, 1);
    EXPECT_EQ(l_pList->m_nInviteMode, 0);

    // The player hands the leadership over: the leader's mark goes to the witness's entry.
    l_pList->OnTransferClicked();
    EXPECT_TRUE(Play([&] { return l_pBar->m_oidLeader == l_oidWitness; }))
        << "the mark is on " << std::hex << l_pBar->m_oidLeader << "; received " << ReceivedKeys();
    EXPECT_EQ(l_pBar->m_leaderMark.m_pParent, &l_pBar->FindMember(l_oidWitness)->m_picture);

    // The witness, the leader now, kicks the player's creature out: the bar empties.
    ASSERT_TRUE(r_witness.Send(14, 7, [&](CQDMessage& r_m) { ScriptedClient::WriteObjectId(r_m, l_oidHero & ~kSentIdBit); }));
    EXPECT_TRUE(Play([&] { return l_pBar->GetMemberCount() == 0; }))
        << "the bar still holds " << l_pBar->GetMemberCount() << " members";
    EXPECT_EQ(l_pBar->m_oidLeader, QD_OBJECT_INVALID);
}

TEST_F(ClientEndToEnd, AWalkOrderShowsInTheActionQueueAndAClickCancelsIt)
{
    StartServer();
    EnterWatcher("Wit");
    StartClient();
    JoinThroughFrontEnd("Hero");
    ASSERT_TRUE(Play([&] { return App().GetPlayerCreature() != nullptr; }));
    CQDGuiInGame* l_pGui = App().GetGuiInGame();
    ASSERT_NE(l_pGui, nullptr);
    CPanelActionQueue* l_pQueue = l_pGui->m_pActionQueue.get();
    ASSERT_NE(l_pQueue, nullptr);
    const uint32_t l_oidArea = App().GetModule()->GetCurrentArea()->m_idSelf;
    ASSERT_TRUE(Message().SendMoveToPoint(l_oidArea, Vector{25.0f, 5.0f, 0.0f}, 0, 0, 0, 1, kInvalidId));
    ASSERT_TRUE(Play([&] { return l_pQueue->m_pCurrent != nullptr; }))
        << "no action shown; received " << ReceivedKeys();
    CGuiActionButton* l_pWalk = l_pQueue->m_pCurrent;
    const uint16_t l_nAction = l_pWalk->m_nActionId;
    {
        CGuiEventSourceScope l_source(l_pWalk);
        l_pWalk->m_click();
    }
    EXPECT_EQ(l_pQueue->m_pCurrent, l_pWalk) << "the button stays until the server drops the action";
    EXPECT_TRUE(Play([&] { return l_pQueue->GetShownCount() == 0; }))
        << "action " << l_nAction << " still shown; received " << ReceivedKeys();
    // The walk was cancelled, not finished: the creature stopped short of the goal.
    const Vector l_vStop = App().GetPlayerCreature()->GetPosition();
    const float l_fDx = l_vStop.x - 25.0f;
    const float l_fDy = l_vStop.y - 5.0f;
    EXPECT_GT(l_fDx * l_fDx + l_fDy * l_fDy, 1.0f) << "the creature stands at " << l_vStop.x << ", " << l_vStop.y;
}

TEST_F(ClientEndToEnd, AnAttackWaitingInTheActionQueueRingsItsTargetWithTheHostileRing)
{
    StartServer();
    StartClient();
    JoinThroughFrontEnd("Pia");
    const uint32_t l_oidArea = App().GetModule()->GetCurrentArea()->m_idSelf;
    ASSERT_TRUE(Message().SendMoveToPoint(l_oidArea, Vector{25.0f, 5.0f, 0.0f}, 0, 1, 0, 1, kInvalidId));
    uint32_t l_oidGoblin = 0;
    ASSERT_TRUE(Play([&] { return (l_oidGoblin = AreaCreatureNamed(App(), "Grub")) != 0; }, 3 * kStepMs))
        << "the goblin was never sent";
    // The goblin is looked up by its id each time: once dead, the server destroys it and the client
    // deletes its creature.
    auto l_goblinBody = [&]() -> Gob* {
        CQDCCreature* l_pGoblin = App().GetClientCreature(l_oidGoblin);
        return l_pGoblin != nullptr ? l_pGoblin->GetPartObject(CQDCObject::kWholeModel) : nullptr;
    };
    ASSERT_TRUE(Play([&] { return l_goblinBody() != nullptr; })) << "the goblin has no model";
    CPanelActionQueue* l_pQueue = App().GetGuiInGame()->m_pActionQueue.get();
    ASSERT_NE(l_pQueue, nullptr);

    // The server reports the attack as the player's action on the goblin: its button rings the
    // goblin, hostile and of the medium size the demo's appearances give every creature.
    ASSERT_EQ(Message().SendAttackObject(l_oidGoblin), 1);
    CGuiActionButton* l_pAttack = nullptr;
    ASSERT_TRUE(Play([&] {
        l_pAttack = nullptr;
        for (int32_t i = -1; i < l_pQueue->m_queue.GetCount() && l_pAttack == nullptr; ++i) {
            CGuiActionButton* l_pButton = i < 0 ? l_pQueue->m_pCurrent : l_pQueue->GetQueued(i);
            if (l_pButton != nullptr && l_pButton->m_oidTarget == l_oidGoblin) {
                l_pAttack = l_pButton;
            }
        }
        return l_pAttack != nullptr;
    })) << "no action on the goblin shown; received " << ReceivedKeys();
    Gob* l_pRing = l_pAttack->m_targetMarker.GetOwnMarker();
    ASSERT_NE(l_pRing, nullptr) << "no ring for action " << l_pAttack->m_nActionId << " ("
                                << l_pAttack->m_targetMarker.GetModelName().CStr() << ")";
    EXPECT_STRCASEEQ(l_pRing->GetModelName(), "gui_hostilem");
    Gob* l_pBody = l_goblinBody();
    ASSERT_NE(l_pBody, nullptr) << "the goblin is gone";
    EXPECT_NE(l_pBody->m_attached.Contains(l_pRing), 0) << "the ring hangs on the goblin's body";
    EXPECT_EQ(l_pRing->GetScene(), l_pBody->GetScene());
}

}  // namespace qdv::test::client_e2e
