// The party end to end: the game client invites the scripted player into its party over the real
// server, and both sides' party views end with both creatures.
#include "client_e2e_fixture.h"

#include <array>
#include <cmath>

#include "client/qdcplayer.h"
#include "clientgui/panelactionqueue.h"
#include "clientgui/panelpartybar.h"
#include "clientgui/partymemberentry.h"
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

// A party member the client holds stands on the map where its creature stands, and the server's
// map position follows it in sight as out of it (here down the yard's door into the cellar).
TEST_F(ClientEndToEnd, APartyMemberInSightStandsWhereItsCreatureIsAndOutOfSightWhereTheServerSays)
{
    // Every player starts in the server's one party.
    StartServer();
    EnterWatcher("Wit");
    StartClient();
    JoinThroughFrontEnd("Hero");
    ScriptedClient& r_witness = *m_watcher;
    const uint32_t l_oidWitness = r_witness.OwnCreature() | kSentIdBit;
    CPanelPartyBar* l_pBar = App().GetPartyBar();
    ASSERT_NE(l_pBar, nullptr);
    auto l_held = [&]() -> const CQDCCreature* {
        const CQDCCreature* l_pCreature = App().GetClientCreature(l_oidWitness);
        return l_pCreature != nullptr && l_pCreature->m_bDestroyed == 0 ? l_pCreature : nullptr;
    };
    ASSERT_TRUE(Play([&] {
        const CPartyMemberEntry* l_pEntry = l_pBar->FindMember(l_oidWitness);
        return l_pEntry != nullptr && l_pEntry->m_oidArea != QD_OBJECT_INVALID && l_held() != nullptr;
    })) << "the bar holds " << l_pBar->GetMemberCount() << " members; received " << ReceivedKeys();
    const uint32_t l_oidYard = l_pBar->FindMember(l_oidWitness)->m_oidArea;
    const Vector l_vSent = l_pBar->FindMember(l_oidWitness)->m_vMapPosition;

    // On in sight of the player's creature, into another tile along both axes (so that the party
    // record's position is owed whether the server counts the member near or far): the creature
    // shows where it went.
    constexpr float kToX = 13.0f;
    constexpr float kToY = 12.0f;
    ASSERT_TRUE(r_witness.WalkTo(kToX, kToY, 0.0f));
    ASSERT_TRUE(Play([&] {
        const CQDCCreature* l_pCreature = l_held();
        return l_pCreature != nullptr && std::hypot(l_pCreature->GetPosition().x - kToX,
                                                    l_pCreature->GetPosition().y - kToY) < 0.5f;
    })) << "the witness's creature did not arrive on the client";
    // The party record follows too: the server sends a member's coarse position in sight as out
    // of it, whole units of where it stands.
    ASSERT_TRUE(Play([&] {
        const CPartyMemberEntry* l_pMember = l_pBar->FindMember(l_oidWitness);
        return l_pMember != nullptr && std::abs(l_pMember->m_vMapPosition.x - kToX) <= 1.0f &&
               std::abs(l_pMember->m_vMapPosition.y - kToY) <= 1.0f;
    })) << "no map position came for the member in sight; it stayed at " << l_vSent.x << ", " << l_vSent.y;
    const CPartyMemberEntry* l_pEntry = l_pBar->FindMember(l_oidWitness);
    ASSERT_NE(l_pEntry, nullptr);
    EXPECT_NEAR(l_pEntry->GetMapPosition().x, kToX, 0.5f);
    EXPECT_NEAR(l_pEntry->GetMapPosition().y, kToY, 0.5f);

    // Down into the cellar: the client loses the creature and the server's map position follows.
    uint32_t l_nDoor = 0;
    for (const auto& [l_nId, r_object] : r_witness.Objects()) {
        if (r_object.type == QD_OBJECT_TYPE_DOOR && std::hypot(r_object.position[0] - 29.0f, r_object.position[1] - 15.0f) < 2.0f) {
            l_nDoor = l_nId;
        }
    }
    ASSERT_NE(l_nDoor, 0u) << "the witness knows no yard door";
    ASSERT_TRUE(r_witness.OpenDoor(l_nDoor));
    ASSERT_TRUE(Play([&] {
        const SeenObject* l_pDoor = r_witness.Object(l_nDoor);
        return l_pDoor != nullptr && (l_pDoor->animation == 50 || l_pDoor->animation == 51);
    }, 3 * kStepMs)) << "the door did not open";
    const int l_nAreaMessages = r_witness.AreaMessages();
    const uint32_t l_nYardArea = r_witness.Area();
    ASSERT_TRUE(r_witness.Send(6, 1, [&](CQDMessage& r_message) {
        ScriptedClient::WriteObjectId(r_message, l_nYardArea);
        r_message.WriteFloat(28.0f);
        r_message.WriteFloat(15.0f);
        r_message.WriteFloat(0.0f);
        r_message.WriteByte(0);
        r_message.WriteBool(1);
        r_message.WriteBool(0);
        r_message.WriteByte(1);
        ScriptedClient::WriteObjectId(r_message, l_nDoor);
    }));
    ASSERT_TRUE(Play([&] { return r_witness.AreaMessages() > l_nAreaMessages; }, 3 * kStepMs))
        << "the witness never went through the door";
    ASSERT_TRUE(r_witness.ReportAreaLoaded());
    ASSERT_TRUE(Play([&] {
        const SeenObject* l_pOwn = r_witness.Object(r_witness.OwnCreature());
        return r_witness.AreaName() == "demo_cellar" && l_pOwn != nullptr && l_pOwn->present;
    })) << "the witness did not arrive in the cellar";
    const std::array<float, 3> l_vCellar = r_witness.Object(r_witness.OwnCreature())->position;
    ASSERT_TRUE(Play([&] {
        const CPartyMemberEntry* l_pMember = l_pBar->FindMember(l_oidWitness);
        return l_pMember != nullptr && l_pMember->m_oidArea != l_oidYard && l_pMember->m_oidArea != QD_OBJECT_INVALID &&
               std::abs(l_pMember->m_vMapPosition.x - l_vCellar[0]) <= 1.0f &&
               std::abs(l_pMember->m_vMapPosition.y - l_vCellar[1]) <= 1.0f;
    })) << "the bar has no cellar position for the witness";
    l_pEntry = l_pBar->FindMember(l_oidWitness);
    EXPECT_EQ(l_held(), nullptr);
    EXPECT_EQ(l_pEntry->GetMapPosition().x, l_pEntry->m_vMapPosition.x);
    EXPECT_EQ(l_pEntry->GetMapPosition().y, l_pEntry->m_vMapPosition.y);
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
    // goblin, hostile and of the goblin's small size (its appearance row's SIZECATEGORY 2).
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
    EXPECT_STRCASEEQ(l_pRing->GetModelName(), "gui_hostiles");
    Gob* l_pBody = l_goblinBody();
    ASSERT_NE(l_pBody, nullptr) << "the goblin is gone";
    EXPECT_NE(l_pBody->m_attached.Contains(l_pRing), 0) << "the ring hangs on the goblin's body";
    EXPECT_EQ(l_pRing->GetScene(), l_pBody->GetScene());
}

}  // namespace qdv::test::client_e2e
