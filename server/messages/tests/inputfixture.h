// Set-up of the tests of the players' orders: a running server whose message object keeps what it
// sent (unless the test gives one of its own), the server's standing factions, a connected player
// whose creature stands in an area, and world objects of the kinds the orders name: real doors and
// placeables of a friendly or the hostile faction.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "handlermessage.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsplaceable.h"
#include "testsupport/messageserver.h"

namespace qdv::test {

// A world object of a kind the orders only name (a waypoint, a trigger).
class NamedObject : public CQDSObject {
public:
    explicit NamedObject(uint8_t a_nType) : CQDSObject(a_nType, QD_OBJECT_INVALID, 1, 1) {}
    void AIUpdate() override {}
    void EventHandler(uint32_t, uint32_t, void*, uint32_t, uint32_t) override {}
};

class InputTest : public ::testing::Test {
public:
    static constexpr int32_t kPlayer = 1;

    // a_pMessage: the server's message object (a test double of the send path) that outlives the
    // fixture; null for a plain one.
    // The standing factions: the players' creatures are of the first, which the hostile one hates.
    static constexpr int32_t kHostileFaction = 1;
    static constexpr int32_t kCommonerFaction = 2;
    static constexpr uint8_t kSomeCombatMode = 1;
    static constexpr uint16_t kSomeSpecialAttack = 5;

    explicit InputTest(bool a_bMultiplayer = false, CQDSMessage* a_pMessage = nullptr)
        : m_server(a_pMessage != nullptr ? a_pMessage : &m_message, a_bMultiplayer)
    {
        m_server.Internal().m_pFactionManager->CreateDefaultFactions();
        m_server.Admit(kPlayer, "Ann", true, false, false);
        m_pArea = std::make_unique<CQDSArea>(CResRef("inputa"), 0, QD_OBJECT_INVALID);
        m_pCreature = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
        m_pCreature->m_pStats->m_bIsPC = 1;
        // Its standings toward the standing factions, as a character file gives them: it hates the
        // hostile faction and is indifferent to the others.
        m_pCreature->m_pReputation = std::make_unique<CTavArrayList<int32_t>>();
        for (int32_t l_nFaction = 1; l_nFaction <= 4; ++l_nFaction) {
            m_pCreature->m_pReputation->Add(l_nFaction == kHostileFaction ? 0 : 50);
        }
        m_pCreature->AddToArea(m_pArea.get(), 10.0f, 10.0f, 0.0f, 0);
        Player()->m_nGameObjectId = m_pCreature->m_idSelf;
        m_pCreature->m_bPlayerCharacter = 1;
    }
    ~InputTest() override
    {
        m_server.App().GetServerAIMaster()->ClearEventQueue();
        m_objects.clear();
        m_pCreature.reset();
        m_pArea.reset();
    }

    CQDSPlayer* Player() { return m_server.App().GetClientObject(kPlayer, 1)->AsPlayer(); }
    CQDSCreature& Creature() { return *m_pCreature; }
    CQDSArea& Area() { return *m_pArea; }

    // A door, a placeable (of the faction), or an object of another kind, standing in the area.
    CQDSObject* AddObject(uint8_t a_nType, float a_fX, float a_fY, int32_t a_nFaction = kCommonerFaction)
    {
        if (a_nType == QD_OBJECT_TYPE_DOOR) {
            auto l_pDoor = std::make_unique<CQDSDoor>();
            l_pDoor->m_nFactionId = a_nFaction;
            m_objects.push_back(std::move(l_pDoor));
        } else if (a_nType == QD_OBJECT_TYPE_PLACEABLE) {
            auto l_pPlaceable = std::make_unique<CQDSPlaceable>();
            l_pPlaceable->m_nFactionId = a_nFaction;
            m_objects.push_back(std::move(l_pPlaceable));
        } else {
            m_objects.push_back(std::make_unique<NamedObject>(a_nType));
        }
        CQDSObject* l_pObject = m_objects.back().get();
        l_pObject->m_vPosition[0] = a_fX;
        l_pObject->m_vPosition[1] = a_fY;
        l_pObject->m_oidArea = m_pArea->m_idSelf;
        return l_pObject;
    }

    // An Input message of the minor whose fields the writer puts into the byte and bit areas.
    static std::vector<uint8_t> Order(uint8_t a_nMinor, const std::function<void(CQDSMessage&)>& a_write)
    {
        CQDSMessage l_writer;
        l_writer.CreateWriteMessage(64, -1);
        a_write(l_writer);
        uint8_t* l_pBytes = nullptr;
        uint32_t l_nSize = 0;
        std::vector<uint8_t> l_message(3);
        if (l_writer.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
            l_message.assign(l_pBytes, l_pBytes + l_nSize);
        }
        l_message[0] = 'p';
        l_message[1] = QD_MAJOR_INPUT;
        l_message[2] = a_nMinor;
        return l_message;
    }
    int Send(const std::vector<uint8_t>& a_message)
    {
        return m_server.Message().HandleClientMessage(kPlayer, a_message.data(),
                                                      static_cast<uint32_t>(a_message.size()));
    }

    std::vector<uint32_t> QueuedIds()
    {
        std::vector<uint32_t> l_ids;
        CTavLinkedList<CQDSActionNode>& r_queue = m_pCreature->GetActionQueue();
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            l_ids.push_back(r_queue.GetAtPos(l_pos)->m_nActionId);
        }
        return l_ids;
    }
    CQDSActionNode* Queued(size_t a_nIndex)
    {
        CTavLinkedList<CQDSActionNode>& r_queue = m_pCreature->GetActionQueue();
        TavListPos l_pos = r_queue.GetHeadPos();
        for (size_t i = 0; i < a_nIndex && l_pos != nullptr; ++i) {
            r_queue.GetNext(l_pos);
        }
        return l_pos != nullptr ? r_queue.GetAtPos(l_pos) : nullptr;
    }
    // The script event types posted to the object.
    std::vector<uint32_t> ScriptEventsTo(uint32_t a_oidObject)
    {
        std::vector<uint32_t> l_types;
        CTavLinkedList<CServerAIEvent>& r_queue = m_server.App().GetServerAIMaster()->GetEventQueue();
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pos);
            if (l_pEvent->m_oidObject == a_oidObject && l_pEvent->m_nEventId == QD_AI_EVENT_SCRIPT_EVENT) {
                l_types.push_back(static_cast<CQDScriptEvent*>(l_pEvent->m_pEventData)->m_nType);
            }
        }
        return l_types;
    }

    // Puts the creature into a combat mode with a special attack queued and forgets what was sent,
    // so that Effects shows what an order does to its fighting.
    void EnterCombat()
    {
        Creature().m_nCombatMode = kSomeCombatMode;
        Creature().m_pCombatRound->ClearSpecialAttacks();
        Creature().m_pCombatRound->AddSpecialAttack(kSomeSpecialAttack);
        m_message.sent.clear();
    }
    // What happened since EnterCombat, in this order: "CombatMode 0" when the creature left its
    // combat mode, "DropAttacks" when its queued special attack went, "Feedback <n>" for each
    // feedback message sent.
    std::vector<std::string> Effects()
    {
        std::vector<std::string> l_effects;
        if (Creature().m_nCombatMode == 0) {
            l_effects.push_back("CombatMode 0");
        }
        if (Creature().m_pCombatRound->GetSpecialAttackCount() == 0) {
            l_effects.push_back("DropAttacks");
        }
        for (const auto& [l_nPlayer, l_nNumber] : m_message.Feedback()) {
            l_effects.push_back("Feedback " + std::to_string(l_nNumber));
        }
        return l_effects;
    }

    // Locks the door or placeable.
    static void Lock(CQDSObject* a_pObject)
    {
        if (CQDSDoor* l_pDoor = a_pObject->AsServerDoor()) {
            l_pDoor->m_bLocked = 1;
        } else if (CQDSPlaceable* l_pPlaceable = a_pObject->AsServerPlaceable()) {
            l_pPlaceable->m_bLocked = 1;
        }
    }

    HandlerMessage m_message;
    MessageServer m_server;
    std::unique_ptr<CQDSArea> m_pArea;
    std::unique_ptr<CQDSCreature> m_pCreature;
    std::vector<std::unique_ptr<CQDSObject>> m_objects;
};

// The walk order's fields.
inline std::function<void(CQDSMessage&)> WalkFields(uint32_t a_oidArea, float a_fX, float a_fY, uint8_t a_nWalkByte,
                                                    bool a_bRun, uint8_t a_nStartByte = 1,
                                                    uint32_t a_oidObject = QD_OBJECT_INVALID)
{
    return [=](CQDSMessage& r_message) {
        r_message.WriteObjectId(a_oidArea);
        r_message.WriteFloat(a_fX);
        r_message.WriteFloat(a_fY);
        r_message.WriteFloat(0.0f);
        r_message.WriteByte(a_nWalkByte);
        r_message.WriteBool(a_bRun ? 1 : 0);
        r_message.WriteBool(0);
        r_message.WriteByte(a_nStartByte);
        r_message.WriteObjectId(a_oidObject);
    };
}

}  // namespace qdv::test
