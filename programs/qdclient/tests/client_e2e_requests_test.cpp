// End to end: the player's own requests, made through the client creature's request operations
// and the selection set, act on the real server: the walk moves the server's creature (the witness
// sees it arrive), the attack on the goblin engages it until it dies, the selection of the elder
// puts the ring on the elder's model, and a group order that only a game master may give is sent
// by the plain player and left unobeyed by the server's reader.
#include "client_e2e_fixture.h"

#include <cmath>

#include "clientvisuals/qdcselectionset.h"
#include "lumarin/gob.h"
#include "tavinput/tavinput.h"

namespace qdv::test::client_e2e {
namespace {

// The client creature of the area whose first name this is; 0 when there is none.
uint32_t RequestsCreatureNamed(CQDClientApp& r_app, const char* a_pFirstName)
{
    CQDCArea* l_pArea = r_app.GetModule() != nullptr ? r_app.GetModule()->GetCurrentArea() : nullptr;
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

TEST_F(ClientEndToEnd, ThePlayersRequestsWalkAttackAndSelectOnTheServer)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(EnterWatcher("Ann"));
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Cyd"));
    ASSERT_TRUE(Play([&] { return App().GetPlayerCreature() != nullptr; })) << "the client's creature never came";
    CQDCCreature* l_pOwn = App().GetPlayerCreature();
    ScriptedClient& r_ann = *m_watcher;
    uint32_t l_nCyd = 0;
    ASSERT_TRUE(Play([&] { return (l_nCyd = CreatureNamed(r_ann, "Cyd")) != 0; })) << "the witness never saw Cyd";

    // The elder is selected into group 0: its ring hangs on the elder's model where the elder
    // stands.
    uint32_t l_oidElder = 0;
    ASSERT_TRUE(Play([&] { return (l_oidElder = RequestsCreatureNamed(App(), "Old Tam")) != 0; }))
        << "the elder was never sent";
    CQDCSelectionSet& r_set = App().GetModule()->m_selectionSet;
    r_set.SelectGroup(0, 0);
    r_set.Change(l_oidElder, CQDCSelectionSet::kAdd, 1);
    CQDCCreature* l_pElder = App().GetClientCreature(l_oidElder);
    ASSERT_NE(l_pElder, nullptr);
    Gob* l_pRing = l_pElder->m_pSelectionFeedback;
    ASSERT_NE(l_pRing, nullptr) << "no ring on the elder";
    Gob* l_pBody = l_pElder->GetPartObject(CQDCObject::kWholeModel);
    ASSERT_NE(l_pBody, nullptr);
    EXPECT_NE(l_pBody->m_attached.Contains(l_pRing), 0) << "the ring does not hang on the elder's root";
    EXPECT_EQ(l_pRing->GetScene(), l_pBody->GetScene());
    EXPECT_EQ(r_set.Count(1), 1);
    ASSERT_TRUE(Play([&] { return l_pElder->m_pSelectionFeedback == l_pRing; }, 200)) << "the ring did not stay";
    EXPECT_LT(std::hypot(l_pRing->GetPosition().x - l_pElder->m_vPosition.x,
                         l_pRing->GetPosition().y - l_pElder->m_vPosition.y),
              0.5f);

    // Every request so far was read whole by the server's readers.
    const std::string l_sLogBefore = ServerLog();
    EXPECT_EQ(l_sLogBefore.find("Server message OVERFLOW"), std::string::npos);
    EXPECT_EQ(l_sLogBefore.find("Server message UNDERFLOW"), std::string::npos);

    // With Shift held the attack becomes a group order: the selected elder is told to attack Cyd.
    // The server's group reader takes such orders from game masters only, so the elder stays
    // peaceful while it would have had time to reach Cyd and strike.
    const size_t l_nRolls = r_ann.AttackRolls().size();
    int32_t* l_pKeys = GetClientProgram().m_pInput->GetKeyState();
    l_pKeys[2] = 1;
    EXPECT_EQ(l_pOwn->RequestInput2(App().GetPlayerCreatureId()), 1);
    l_pKeys[2] = 0;
    Play([] { return false; }, 4000);
    EXPECT_EQ(r_ann.AttackRolls().size(), l_nRolls) << "a plain player's group order was obeyed";

    // A walk along the yard's south side, out of the goblin's sight: the server moves Cyd's
    // creature, which the witness sees arrive.
    const Vector l_point{9.0f, 3.0f, 0.0f};
    ASSERT_TRUE(Message().SendMoveToPoint(App().GetModule()->GetCurrentArea()->m_idSelf, l_point, 0, 1, 0, 1,
                                          kInvalidId));
    ASSERT_TRUE(Play([&] {
        const SeenObject* l_pSeen = r_ann.Object(l_nCyd);
        return l_pSeen != nullptr &&
               std::hypot(l_pSeen->position[0] - l_point.x, l_pSeen->position[1] - l_point.y) < 1.0f;
    })) << "the witness did not see Cyd arrive";

    // On to the gate, and the attack on the goblin from the creature's own request as soon as the
    // goblin is seen: the server's creature engages it until it dies.
    ASSERT_TRUE(Message().SendMoveToPoint(App().GetModule()->GetCurrentArea()->m_idSelf, Vector{25.0f, 5.0f, 0.0f},
                                          0, 1, 0, 1, kInvalidId));
    uint32_t l_oidGoblin = 0;
    ASSERT_TRUE(Play([&] { return (l_oidGoblin = RequestsCreatureNamed(App(), "Grub")) != 0; }, 3 * kStepMs))
        << "the goblin was never sent";
    EXPECT_EQ(r_ann.Deaths().count(l_oidGoblin & ~kSentIdBit), 0u) << "the goblin died before the attack";
    ASSERT_EQ(l_pOwn->RequestInput2(l_oidGoblin), 1);
    EXPECT_TRUE(Play([&] { return r_ann.Deaths().count(l_oidGoblin & ~kSentIdBit) != 0; }, 3 * kStepMs))
        << "the goblin did not die; the client received " << ReceivedKeys();

    // No request was cut short; the refused group order alone was left unread, as the server takes
    // a player's group orders.
    EXPECT_EQ(ServerLog().find("Server message OVERFLOW"), std::string::npos);
    r_set.ClearCurrent(1);
    EXPECT_EQ(l_pElder->m_pSelectionFeedback, nullptr);
}

}  // namespace
}  // namespace qdv::test::client_e2e
