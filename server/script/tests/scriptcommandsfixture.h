// Shared set-up of the script command tests: a server found through the app manager with an object
// array, a world timer standing still, an AI master and a message object that keeps what it sends
// instead of handing it to a network layer; a real virtual machine whose command implementer is
// the command object under test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdgameobject.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdsactionnode.h"
#include "serverobject/serveraimaster.h"
#include "serverscript/qdsscriptcommands.h"
#include "testsupport/rulestest.h"

namespace qdv::test {

// The server's message object with the network layer taken out: every message it sends is kept
// whole, so that a test reads what the player would receive.
class SentMessages : public CQDSMessage {
public:
    struct Sent {
        int32_t m_nPlayerId;
        uint8_t m_nMajor;
        uint8_t m_nMinor;
        // From message byte 3 on, as a reader takes it.
        std::vector<uint8_t> m_body;
    };
    // The kept messages of one major and minor, in the order they were sent.
    std::vector<const Sent*> Of(uint8_t a_nMajor, uint8_t a_nMinor) const
    {
        std::vector<const Sent*> l_found;
        for (const Sent& r_sent : m_messages) {
            if (r_sent.m_nMajor == a_nMajor && r_sent.m_nMinor == a_nMinor) {
                l_found.push_back(&r_sent);
            }
        }
        return l_found;
    }
    // Places r_reader on the body of a kept message (which must outlive the reading).
    static void Read(CQDSMessage& r_reader, const Sent& a_sent)
    {
        r_reader.SetReadMessage(a_sent.m_body.data(), static_cast<uint32_t>(a_sent.m_body.size()), a_sent.m_nPlayerId);
    }

    // Feedback records keep fields that some numbers leave off the wire: each one asked for is kept
    // too, and then written and sent as usual.
    int SendFeedbackMessage(uint32_t a_nPlayerId, uint32_t a_nType, const CQDFeedbackMessage* a_pRecord,
                            const CQDSAttackData* a_pAttack) override
    {
        if (a_pRecord != nullptr) {
            m_records.push_back(std::make_unique<CQDFeedbackMessage>());
            a_pRecord->CopyTo(m_records.back().get());
        }
        return CQDSMessage::SendFeedbackMessage(a_nPlayerId, a_nType, a_pRecord, a_pAttack);
    }

    std::vector<Sent> m_messages;
    std::vector<std::unique_ptr<CQDFeedbackMessage>> m_records;

protected:
    bool SendBytesToPlayer(uint32_t a_nPlayerId, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        if (a_nLength >= 3) {
            m_messages.push_back({static_cast<int32_t>(a_nPlayerId), a_pBytes[1], a_pBytes[2],
                              std::vector<uint8_t>(a_pBytes + 3, a_pBytes + a_nLength)});
        }
        return true;
    }
};

class ScriptCommandsTest : public RulesTest {
protected:
    static constexpr uint32_t kInvalid = CQDSScriptCommands::kInvalidObject;

    void SetUp() override
    {
        RulesTest::SetUp();
        g_pAppManager = &m_manager;
        CServerTavAppInternal* l_pInternal = m_app.GetInternal();
        l_pInternal->m_pGameObjects = new CQDGameObjectArray(1);
        l_pInternal->m_pWorldTimer = new CQDWorldTimer;
        l_pInternal->m_pWorldTimer->SetWorldTimeByDay(3, 1000, 0);
        m_pMaster = new CServerAIMaster;
        m_pMaster->m_pOwner = l_pInternal;
        l_pInternal->m_pAIMaster = m_pMaster;
        l_pInternal->m_pMessage = &m_sent;
        m_manager.SetServerApp(&m_app);
        m_commands.SetVM(&m_vm);
        m_vm.SetCommandImplementer(&m_commands);
        m_commands.m_traceHook = [this](const char* a_pText) { m_traces.emplace_back(a_pText); };
    }
    void TearDown() override
    {
        m_vm.m_cRunTimeStack.SetStackPointer(0);
        m_pMaster->ClearEventQueue();
        m_app.GetInternal()->m_pMessage = nullptr;
        m_manager.SetServerApp(nullptr);
        g_pAppManager = nullptr;
        RulesTest::TearDown();
    }

    // The object that runs the script.
    void RunAs(uint32_t a_oidObject, int32_t a_bValid = 1)
    {
        m_commands.m_oidObjectRunScript = a_oidObject;
        m_commands.m_bValidObjectRunScript = a_bValid;
    }

    // A registered creature the server's object array deletes at the end.
    CQDSCreature* NewCreature()
    {
        auto* l_pCreature = new CQDSCreature(QD_OBJECT_INVALID, 1);
        l_pCreature->m_bCommandable = 1;
        return l_pCreature;
    }
    CQDSArea* NewArea(uint32_t a_nId)
    {
        auto* l_pArea = new CQDSArea(a_nId);
        m_app.GetObjectArray()->AddObjectAtPos(a_nId, l_pArea);
        return l_pArea;
    }
    CQDSPlayer* AddPlayer(int32_t a_nPlayerId, uint32_t a_oidObject)
    {
        auto* l_pPlayer = new CQDSPlayer(a_nPlayerId);
        l_pPlayer->m_nGameObjectId = a_oidObject;
        m_app.GetInternal()->AddPlayerToList(l_pPlayer);
        return l_pPlayer;
    }

    int32_t StackSize() const { return m_vm.m_cRunTimeStack.m_nStackPointer; }
    // Arguments are pushed last first, so that the first declared one is on top.
    int32_t Run(int32_t a_nCommand, int32_t a_nArguments) { return m_commands.RunCommand(a_nCommand, a_nArguments); }
    void PushLocation(const CQDSLocation& a_location)
    {
        ASSERT_EQ(m_vm.PushEngineStructure(CQDSScriptCommands::STRUCTURE_LOCATION, const_cast<CQDSLocation*>(&a_location)), 1);
    }

    std::vector<CQDSActionNode*> Actions(CQDSObject* a_pObject)
    {
        std::vector<CQDSActionNode*> l_actions;
        CTavLinkedList<CQDSActionNode>& l_queue = a_pObject->GetActionQueue();
        for (TavListPos l_pos = l_queue.GetHeadPos(); l_pos != nullptr; l_queue.GetNext(l_pos)) {
            l_actions.push_back(l_queue.GetAtPos(l_pos));
        }
        return l_actions;
    }
    std::vector<CServerAIEvent*> Events()
    {
        std::vector<CServerAIEvent*> l_events;
        CTavLinkedList<CServerAIEvent>& l_queue = m_pMaster->GetEventQueue();
        for (TavListPos l_pos = l_queue.GetHeadPos(); l_pos != nullptr; l_queue.GetNext(l_pos)) {
            l_events.push_back(l_queue.GetAtPos(l_pos));
        }
        return l_events;
    }

    CQDAppManager m_manager;
    CServerTavApp m_app;
    CServerAIMaster* m_pMaster = nullptr;
    SentMessages m_sent;
    // The machine goes first, as in the server.
    CQDSScriptCommands m_commands;
    CVirtualMachine m_vm;
    std::vector<std::string> m_traces;
};

}  // namespace qdv::test
