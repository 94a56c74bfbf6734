// Set-up of the tests of the players' requests: a running server whose message object keeps every
// message it sent, three connections (1 and 2 players, 3 a game master) and creatures standing in
// one area.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "handlermessage.h"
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

class HandlerTest : public ::testing::Test {
public:
    static constexpr int32_t kAnn = 1;
    static constexpr int32_t kBob = 2;
    static constexpr int32_t kMaster = 3;

    HandlerTest() : m_server(&m_message)
    {
        m_server.Admit(kAnn, "Ann", true, false, false);
        m_server.Admit(kBob, "Bob", true, false, false);
        m_server.Admit(kMaster, "Gm", false, true, false);
        m_pArea = std::make_unique<CQDSArea>(CResRef("handlers"), 0, QD_OBJECT_INVALID);
    }
    ~HandlerTest() override
    {
        m_server.App().GetServerAIMaster()->ClearEventQueue();
        m_creatures.clear();
        m_pArea.reset();
    }

    CQDSPlayer* Player(int32_t a_nPlayerId) { return m_server.App().GetClientObject(a_nPlayerId, 1)->AsPlayer(); }
    CServerTavAppInternal& Server() { return m_server.Internal(); }

    // A player character in the area, controlled by the player when one is given.
    CQDSCreature* MakeCreature(int32_t a_nPlayerId = -1)
    {
        m_creatures.push_back(std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1));
        CQDSCreature* l_pCreature = m_creatures.back().get();
        l_pCreature->m_pStats->m_bIsPC = 1;
        l_pCreature->AddToArea(m_pArea.get(), 10.0f, 10.0f, 0.0f, 0);
        if (a_nPlayerId >= 0) {
            Player(a_nPlayerId)->m_nGameObjectId = l_pCreature->m_idSelf;
            Player(a_nPlayerId)->m_nCreatureId = l_pCreature->m_idSelf;
            l_pCreature->m_bPlayerCharacter = 1;
        }
        return l_pCreature;
    }

    // A message of the major and minor whose fields the writer puts into the byte and bit areas.
    static std::vector<uint8_t> Request(uint8_t a_nMajor, uint8_t a_nMinor,
                                        const std::function<void(CQDSMessage&)>& a_write = nullptr)
    {
        CQDSMessage l_writer;
        l_writer.CreateWriteMessage(64, -1);
        if (a_write) {
            a_write(l_writer);
        }
        uint8_t* l_pBytes = nullptr;
        uint32_t l_nSize = 0;
        std::vector<uint8_t> l_message(3);
        if (l_writer.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
            l_message.assign(l_pBytes, l_pBytes + l_nSize);
        }
        l_message[0] = 'p';
        l_message[1] = a_nMajor;
        l_message[2] = a_nMinor;
        return l_message;
    }
    int Send(int32_t a_nPlayerId, const std::vector<uint8_t>& a_message)
    {
        return m_server.Message().HandleClientMessage(a_nPlayerId, a_message.data(),
                                                      static_cast<uint32_t>(a_message.size()));
    }

    // The script events queued for the object, as "<type> <caller>".
    std::vector<std::string> ScriptEventsTo(uint32_t a_oidObject)
    {
        std::vector<std::string> l_events;
        CTavLinkedList<CServerAIEvent>& r_queue = m_server.App().GetServerAIMaster()->GetEventQueue();
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pos);
            if (l_pEvent->m_oidObject == a_oidObject && l_pEvent->m_nEventId == QD_AI_EVENT_SCRIPT_EVENT) {
                l_events.push_back(std::to_string(static_cast<CQDScriptEvent*>(l_pEvent->m_pEventData)->m_nType) +
                                   " " + std::to_string(l_pEvent->m_oidCaller));
            }
        }
        return l_events;
    }

    HandlerMessage m_message;
    MessageServer m_server;
    std::unique_ptr<CQDSArea> m_pArea;
    std::vector<std::unique_ptr<CQDSCreature>> m_creatures;
};

}  // namespace qdv::test
