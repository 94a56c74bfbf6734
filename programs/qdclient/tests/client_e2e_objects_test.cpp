// The client's objects end to end: once in the demo's yard, every object the server put before the
// client is a client object in its AI list, standing and facing as a scripted reader of the same
// messages has it; the guard's patrol moves his object; the models the demo lacks leave their
// objects without one and one log line each.
#include "client_e2e_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "clientworld/qdcclientailist.h"
#include "clientworld/qdcobject.h"

namespace qdv::test::client_e2e {

namespace {

// A position update carries hundredths of a unit.
constexpr float kObjectsWirePrecision = 0.01f;

// The object kinds the client keeps in its AI list from their add on: creatures, triggers,
// placeables, doors.
bool IsListedKind(uint8_t a_nType)
{
    return a_nType == QD_OBJECT_TYPE_CREATURE || a_nType == QD_OBJECT_TYPE_TRIGGER ||
           a_nType == QD_OBJECT_TYPE_PLACEABLE || a_nType == QD_OBJECT_TYPE_DOOR;
}

std::unique_ptr<ScriptedClient> ReaderOfReceived(const RulesTables& a_rules,
                                                 const std::vector<CQDPlaybackRecord>& a_received)
{
    auto l_pReader = std::make_unique<ScriptedClient>(&a_rules);
    for (const CQDPlaybackRecord& r_message : a_received) {
        l_pReader->OnMessage(r_message.m_aBytes.data(), static_cast<uint32_t>(r_message.m_aBytes.size()));
    }
    return l_pReader;
}

// The cosine between two directions; 1 for the same way.
float Alignment(const Vector& a_vFirst, const std::array<float, 3>& a_second)
{
    const float l_fFirst = std::sqrt(a_vFirst.x * a_vFirst.x + a_vFirst.y * a_vFirst.y + a_vFirst.z * a_vFirst.z);
    const float l_fSecond =
        std::sqrt(a_second[0] * a_second[0] + a_second[1] * a_second[1] + a_second[2] * a_second[2]);
    if (l_fFirst == 0.0f || l_fSecond == 0.0f) {
        return 0.0f;
    }
    return (a_vFirst.x * a_second[0] + a_vFirst.y * a_second[1] + a_vFirst.z * a_second[2]) / (l_fFirst * l_fSecond);
}

CQDCObject* ClientObject(CQDClientApp& r_app, uint32_t a_nId)
{
    CQDGameObject* l_pObject = r_app.GetGameObject(a_nId | kSentIdBit);
    return l_pObject != nullptr ? l_pObject->AsClientObject() : nullptr;
}

CQDCCreature* ClientCreatureCalled(CQDClientApp& r_app, const char* a_pName)
{
    for (uint32_t l_oidObject : r_app.GetAIList()->GetObjectIds()) {
        CQDCCreature* l_pCreature = r_app.GetClientCreature(l_oidObject);
        if (l_pCreature != nullptr && l_pCreature->m_pStats->GetFullName() == CTavString(a_pName)) {
            return l_pCreature;
        }
    }
    return nullptr;
}

size_t CountLines(const std::string& a_sLog, const std::string& a_sText)
{
    size_t l_nCount = 0;
    for (size_t l_nAt = a_sLog.find(a_sText); l_nAt != std::string::npos; l_nAt = a_sLog.find(a_sText, l_nAt + 1)) {
        ++l_nCount;
    }
    return l_nCount;
}

}  // namespace

TEST_F(ClientEndToEnd, TheYardsObjectsAreClientObjectsInTheAIListWhereTheServerHasThem)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(EnterWatcher("Bob"));
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Eve"));
    ASSERT_TRUE(Play([&] { return ClientCreatureCalled(App(), "Old Tam") != nullptr; })) << "received " << ReceivedKeys();
    ASSERT_TRUE(Play([&] { return ClientCreatureCalled(App(), "Watchman") != nullptr; }, 3 * kStepMs))
        << "the guard was never sent";

    // Every object the messages so far put before the client, read by a scripted player's reader.
    const std::unique_ptr<ScriptedClient> l_pReader = ReaderOfReceived(m_rules, Received());
    int l_nChecked = 0;
    for (const auto& [l_nId, r_seen] : l_pReader->Objects()) {
        if (!r_seen.present || !IsListedKind(r_seen.type)) {
            continue;
        }
        SCOPED_TRACE("object " + std::to_string(l_nId) + " of type " + std::to_string(r_seen.type));
        CQDCObject* l_pObject = ClientObject(App(), l_nId);
        ASSERT_NE(l_pObject, nullptr);
        EXPECT_EQ(l_pObject->m_nObjectType, r_seen.type);
        EXPECT_EQ(App().GetAIList()->HasObject(l_pObject->m_idSelf), 1);
        EXPECT_NE(l_pObject->m_pAIListPosition, nullptr);
        CQDCCreature* l_pCreature = l_pObject->AsClientCreature();
        // A walking creature's object stays where its walk began until it stands again.
        const bool l_bWalking = l_pCreature != nullptr && l_pCreature->GetPathPointCount() != 0;
        if (r_seen.type != QD_OBJECT_TYPE_TRIGGER && !l_bWalking) {
            EXPECT_NEAR(l_pObject->m_vPosition.x, r_seen.position[0], kObjectsWirePrecision);
            EXPECT_NEAR(l_pObject->m_vPosition.y, r_seen.position[1], kObjectsWirePrecision);
        }
        if (r_seen.hasFacing && !l_bWalking) {
            EXPECT_GT(Alignment(l_pObject->m_vOrientation, r_seen.facing), 0.999f);
        }
        ++l_nChecked;
    }
    EXPECT_GE(l_nChecked, 5) << "the elder, the guard, the chest, the door and the flagstones";

    // The guard's patrol moves his object: its position is set again, far from where it was.
    CQDCCreature* l_pGuard = ClientCreatureCalled(App(), "Watchman");
    const uint32_t l_oidGuard = l_pGuard->m_idSelf;
    const uint32_t l_nChanges = l_pGuard->m_nPositionChanges;
    const Vector l_vStart = l_pGuard->m_vPosition;
    ASSERT_TRUE(Play(
        [&] {
            const CQDCCreature* l_pNow = App().GetClientCreature(l_oidGuard);
            return l_pNow != nullptr && l_pNow->m_nPositionChanges > l_nChanges &&
                   std::hypot(l_pNow->m_vPosition.x - l_vStart.x, l_pNow->m_vPosition.y - l_vStart.y) > 1.0f;
        },
        5 * kStepMs))
        << "the guard's object stayed at (" << l_vStart.x << ", " << l_vStart.y << ")";

    // A door or placeable whose model the demo lacks stands without one, with one line for each;
    // the others carry theirs. The creatures' models are the models case's.
    const std::string l_sLog = ClientLog();
    std::map<std::string, size_t> l_missing;
    int l_nWithModel = 0;
    for (uint32_t l_oidObject : App().GetAIList()->GetObjectIds()) {
        CQDGameObject* l_pFound = App().GetGameObject(l_oidObject);
        CQDCObject* l_pObject = l_pFound != nullptr ? l_pFound->AsClientObject() : nullptr;
        if (l_pObject == nullptr) {
            continue;
        }
        if (l_pObject->m_nObjectType == QD_OBJECT_TYPE_CREATURE) {
            continue;
        }
        const bool l_bDoor = l_pObject->m_nObjectType == QD_OBJECT_TYPE_DOOR;
        if (!l_bDoor && l_pObject->m_nObjectType != QD_OBJECT_TYPE_PLACEABLE) {
            continue;
        }
        if (l_pObject->GetAnimBase() != nullptr) {
            ++l_nWithModel;
            continue;
        }
        const CResRef& r_cModel =
            l_bDoor ? l_pObject->AsClientDoor()->m_cModelName : l_pObject->AsClientPlaceable()->m_cModelName;
        ++l_missing[std::string("Failed to load ") + (l_bDoor ? "Door" : "Placeable") + " model " +
                    r_cModel.GetResRefStr().CStr() + ".mdl"];
    }
    for (const auto& [r_sLine, l_nObjects] : l_missing) {
        EXPECT_EQ(CountLines(l_sLog, r_sLine), l_nObjects) << r_sLine;
    }
    EXPECT_EQ(l_nWithModel + static_cast<int>(l_missing.size()) > 0, true) << "the chest and the door are listed";

    // The witness leaves: the server takes his creature away, and once its removal fade has run
    // out the client's object leaves the AI list and the object array.
    const uint32_t l_nBob = CreatureNamed(*m_watcher, "Bob");
    ASSERT_NE(l_nBob, 0u);
    const uint32_t l_oidBob = l_nBob | kSentIdBit;
    ASSERT_TRUE(Play([&] { return App().GetAIList()->HasObject(l_oidBob) != 0; })) << "the client never listed Bob";
    m_watcher->Disconnect();
    m_watcher.reset();
    ASSERT_TRUE(Play([&] {
        const CQDCCreature* l_pBob = App().GetClientCreature(l_oidBob);
        return l_pBob == nullptr || l_pBob->m_bDestroyed != 0;
    })) << "the server never took Bob away";
    EXPECT_TRUE(Play([&] { return App().GetAIList()->HasObject(l_oidBob) == 0; }, 6 * kStepMs))
        << "Bob's object is still listed";
    EXPECT_EQ(App().GetGameObject(l_oidBob), nullptr);
}

}  // namespace qdv::test::client_e2e
