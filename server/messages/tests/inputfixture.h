// Set-up of the tests of the players' orders: a running server with its message object, a
// connected player whose creature stands in an area, world objects of the kinds the orders name,
// and a services table that records what the orders ask of the combat round and answers which
// doors and placeables are locked.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "testsupport/messageserver.h"

namespace qdv::test {

// A world object of a kind the orders only name (door, placeable), with the reputation it holds
// toward everyone.
class NamedObject : public CQDSObject {
public:
    NamedObject(uint8_t a_nType, int32_t a_nReputation)
        : CQDSObject(a_nType, QD_OBJECT_INVALID, 1, 1), m_nReputation(a_nReputation)
    {
    }
    void AIUpdate() override {}
    void EventHandler(uint32_t, uint32_t, void*, uint32_t, uint32_t) override {}
    int32_t GetReputation(uint32_t) override { return m_nReputation; }
    int32_t m_nReputation;
};

class InputServices : public MessageServerServices {
public:
    CServerAIMaster* CreateAIMaster(CServerTavAppInternal* a_pOwner) override
    {
        auto* l_pMaster = new CServerAIMaster;
        l_pMaster->m_pOwner = a_pOwner;
        return l_pMaster;
    }
    void DeleteAIMaster(CServerAIMaster* a_pMaster) override
    {
        if (a_pMaster != nullptr) {
            a_pMaster->ClearEventQueue();
        }
        delete a_pMaster;
    }
    void SetCombatMode(CQDGameObject*, uint8_t a_nMode, int) override
    {
        calls.push_back("CombatMode " + std::to_string(a_nMode));
    }
    void DropQueuedAttacks(CQDSObject*) override { calls.push_back("DropAttacks"); }
    void PauseCombatRound(CQDSObject* a_pCreature, uint32_t a_oidOnBehalf, uint32_t a_nMilliseconds) override
    {
        calls.push_back("Pause " + std::to_string(a_nMilliseconds) +
                        (a_oidOnBehalf == a_pCreature->m_idSelf ? " self" : " other"));
    }
    void PerformCombatStep(CQDSObject*, int32_t a_nStep, uint32_t a_oidOpponent) override
    {
        calls.push_back("Step " + std::to_string(a_nStep) + (a_oidOpponent == opponent ? " opponent" : " other"));
    }
    bool GetObjectLocked(CQDSObject* a_pObject) override { return locked.count(a_pObject->m_idSelf) != 0; }
    void SendFeedbackMessage(CServerTavAppInternal*, CQDSPlayer*, uint16_t a_nNumber, CQDFeedbackMessage*) override
    {
        calls.push_back("Feedback " + std::to_string(a_nNumber));
    }

    std::vector<std::string> calls;
    std::set<uint32_t> locked;
    uint32_t opponent = QD_OBJECT_INVALID;
};

class InputTest : public ::testing::Test {
public:
    static constexpr int32_t kPlayer = 1;

    // a_pMessage: the server's message object (a test double of the send path) that outlives the
    // fixture; null for a plain one.
    explicit InputTest(bool a_bMultiplayer = false, CQDSMessage* a_pMessage = nullptr)
        : m_server(a_pMessage, &m_services, a_bMultiplayer)
    {
        m_server.Admit(kPlayer, "Ann", true, false, false);
        m_pArea = std::make_unique<CQDSArea>(CResRef("inputa"), 0, QD_OBJECT_INVALID);
        m_pCreature = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
        m_pCreature->m_pStats->m_bIsPC = 1;
        m_pCreature->AddToArea(m_pArea.get(), 10.0f, 10.0f, 0.0f, 0);
        Player()->m_nGameObjectId = m_pCreature->m_idSelf;
        m_pCreature->m_bPlayerControlled = 1;
    }
    ~InputTest() override
    {
        if (CServerAIMaster* l_pMaster = m_server.App().GetServerAIMaster()) {
            l_pMaster->ClearEventQueue();
        }
        m_objects.clear();
        m_pCreature.reset();
        m_pArea.reset();
    }

    CQDSPlayer* Player() { return m_server.App().GetClientObject(kPlayer, 1)->AsPlayer(); }
    CQDSCreature& Creature() { return *m_pCreature; }
    CQDSArea& Area() { return *m_pArea; }

    CQDSObject* AddObject(uint8_t a_nType, float a_fX, float a_fY, int32_t a_nReputation = 50)
    {
        m_objects.push_back(std::make_unique<NamedObject>(a_nType, a_nReputation));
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

    InputServices m_services;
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
