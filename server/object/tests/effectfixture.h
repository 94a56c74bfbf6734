// Shared helpers of the effect tests: a server found through the app manager with an object
// array, a world timer standing still, an AI master whose effect list handler records its calls,
// creatures that record their feedback, and a services table that records notices.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/serverappservices.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "serverstats/qdscreaturestats.h"
#include "serverobject/qdseffectlisthandler.h"
#include "serverobject/serveraimaster.h"

namespace qdv::test {

// Keeps every effect (answer 0) and lets every effect go (answer 1) unless told otherwise per type.
class RecordingHandler : public CQDSEffectListHandlerInterface {
public:
    void InitializeEffects() override {}
    int OnApplyEffect(CQDSObject* /*a_pObject*/, CGameEffect* a_pEffect, int a_bLoading) override
    {
        m_applied.emplace_back(a_pEffect->m_nType, a_bLoading);
        auto l_it = m_applyResults.find(a_pEffect->m_nType);
        return l_it != m_applyResults.end() ? l_it->second : 0;
    }
    int OnRemoveEffect(CQDSObject* /*a_pObject*/, CGameEffect* a_pEffect) override
    {
        m_removed.push_back(a_pEffect->m_nType);
        auto l_it = m_removeResults.find(a_pEffect->m_nType);
        return l_it != m_removeResults.end() ? l_it->second : 1;
    }

    std::map<uint16_t, int> m_applyResults;
    std::map<uint16_t, int> m_removeResults;
    std::vector<std::pair<uint16_t, int>> m_applied;
    std::vector<uint16_t> m_removed;
};

struct Feedback {
    uint16_t m_nNumber;
    int32_t m_nFirst;
    int32_t m_nSecond;
};

// A creature whose feedback messages are kept instead of sent.
class FeedbackCreature : public CQDSCreature {
public:
    explicit FeedbackCreature(int a_bRegister = 1) : CQDSCreature(QD_OBJECT_INVALID, a_bRegister) {}
    void SendFeedbackMessage(uint16_t a_nNumber, CQDFeedbackMessage* a_pRecord, CQDSPlayer* /*a_pPlayer*/) override
    {
        const auto l_get = [a_pRecord](int32_t i) {
            return a_pRecord != nullptr && i < a_pRecord->m_lstIntegers.num ? a_pRecord->m_lstIntegers[i] : 0;
        };
        m_feedback.push_back({a_nNumber, l_get(1), l_get(2)});
        delete a_pRecord;
    }
    void AddFeedbackToCurrentAttack(CQDFeedbackMessage* a_pRecord) override
    {
        m_attackFeedback.push_back(a_pRecord->m_lstIntegers.num > 0 ? a_pRecord->m_lstIntegers[0] : -1);
        delete a_pRecord;
    }

    void PeriodicDamage(CGameEffect* /*a_pEffect*/) override { ++m_nPeriodicDamage; }

    std::vector<Feedback> m_feedback;
    std::vector<int32_t> m_attackFeedback;
    int m_nPeriodicDamage = 0;
};

class RecordingServices : public CServerAppServices {
public:
    void SendFloatingStrRef(CServerTavAppInternal* /*a_pServer*/, CQDSPlayer* a_pPlayer, uint32_t a_oidObject,
                            uint32_t a_nStrRef) override
    {
        m_notices.push_back({a_pPlayer->m_nPlayerId, a_oidObject, a_nStrRef});
    }
    struct Notice {
        int32_t m_nPlayerId;
        uint32_t m_oidObject;
        uint32_t m_nStrRef;
    };
    std::vector<Notice> m_notices;
};

class EffectServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pAppManager = &m_manager;
        CServerTavAppInternal* l_pInternal = m_app.GetInternal();
        l_pInternal->m_pGameObjects = new CQDGameObjectArray(1);
        l_pInternal->m_pWorldTimer = new CQDWorldTimer;
        l_pInternal->m_pWorldTimer->SetWorldTimeByDay(3, 1000, 0);
        m_pMaster = new CServerAIMaster;
        m_pMaster->m_pOwner = l_pInternal;
        m_pHandler = new RecordingHandler;
        m_pMaster->SetEffectListHandler(m_pHandler);
        l_pInternal->m_pAIMaster = m_pMaster;
        m_manager.SetServerApp(&m_app);
        SetServerAppServices(&m_services);
    }
    void TearDown() override
    {
        SetServerAppServices(nullptr);
        m_pMaster->ClearEventQueue();
        m_manager.SetServerApp(nullptr);
        m_app.GetInternal()->m_pAIMaster = nullptr;
        delete m_pMaster;
        g_pAppManager = nullptr;
    }
    CQDWorldTimer& Timer() { return *m_app.GetInternal()->m_pWorldTimer; }

    // An effect with a fresh id, of the type and duration type.
    static CGameEffect* Make(uint16_t a_nType, uint16_t a_nDuration = CGameEffect::DURATION_PERMANENT)
    {
        CGameEffect* l_pEffect = new CGameEffect(1);
        l_pEffect->m_nType = a_nType;
        l_pEffect->SetDurationType(a_nDuration);
        return l_pEffect;
    }

    CQDAppManager m_manager;
    CServerTavApp m_app;
    CServerAIMaster* m_pMaster = nullptr;
    RecordingHandler* m_pHandler = nullptr;
    RecordingServices m_services;
};

}  // namespace qdv::test
