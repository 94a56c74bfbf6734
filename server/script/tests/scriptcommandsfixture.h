// Shared set-up of the script command tests: a server found through the app manager with an object
// array, a world timer standing still and an AI master; a real virtual machine whose command
// implementer is the command object under test; and a services table that records the feedback
// the creatures send.
#pragma once

#include <gtest/gtest.h>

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
#include "servercreature/servercreatureservices.h"
#include "serverobject/qdsactionnode.h"
#include "serverobject/serveraimaster.h"
#include "serverscript/qdsscriptcommands.h"
#include "testsupport/rulestest.h"

namespace qdv::test {

struct SentScriptFeedback {
    int32_t m_nPlayerId;
    int32_t m_nNumber;
    std::string m_sScript;
    int32_t m_nError;
    uint32_t m_oidFirst;
    uint32_t m_oidSecond;
    std::string m_sTag;
};

class RecordingServices : public CServerCreatureServices {
public:
    void SendCreatureFeedback(CQDSPlayer* a_pPlayer, uint8_t /*a_nKind*/, CQDFeedbackMessage* a_pRecord) override
    {
        auto l_string = [&](int i) {
            return i < a_pRecord->m_lstStrings.num ? std::string(a_pRecord->m_lstStrings[i].CStr()) : std::string("<none>");
        };
        auto l_object = [&](int i) {
            return i < a_pRecord->m_lstObjects.num ? a_pRecord->m_lstObjects[i] : 0u;
        };
        m_feedback.push_back({a_pPlayer->m_nPlayerId,
                              a_pRecord->m_lstIntegers.num > 9 ? a_pRecord->m_lstIntegers[9] : -1, l_string(0),
                              a_pRecord->m_lstIntegers.num > 0 ? a_pRecord->m_lstIntegers[0] : -1, l_object(0),
                              l_object(1), l_string(1)});
    }
    std::vector<SentScriptFeedback> m_feedback;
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
        m_manager.SetServerApp(&m_app);
        SetServerAppServices(&m_services);
        m_commands.SetVM(&m_vm);
        m_vm.SetCommandImplementer(&m_commands);
        m_commands.m_traceHook = [this](const char* a_pText) { m_traces.emplace_back(a_pText); };
    }
    void TearDown() override
    {
        m_vm.m_cRunTimeStack.SetStackPointer(0);
        m_pMaster->ClearEventQueue();
        SetServerAppServices(nullptr);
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
    RecordingServices m_services;
    // The machine goes first, as in the server.
    CQDSScriptCommands m_commands;
    CVirtualMachine m_vm;
    std::vector<std::string> m_traces;
};

}  // namespace qdv::test
