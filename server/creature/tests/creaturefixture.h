// Shared set-up of the creature tests: a server found through the app manager with an object
// array, a world timer standing still and an AI master whose effect handler keeps every effect;
// the base library with a log (RulesTest, the rules themselves only when a test loads them); and a
// services table that records what the creature sends.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdgameobject.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsequippeditems.h"
#include "servercreature/servercreatureservices.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/serverworldservices.h"
#include "serverobject/gameeffect.h"
#include "serverstats/qdscreaturestats.h"
#include "serverobject/qdseffectlisthandler.h"
#include "serverobject/serveraimaster.h"
#include "tavbase/resgff.h"
#include "testsupport/rulestest.h"

namespace qdv::test {

// Keeps every effect but those of the refused types.
class KeepingHandler : public CQDSEffectListHandlerInterface {
public:
    void InitializeEffects() override {}
    int OnApplyEffect(CQDSObject* /*a_pObject*/, CGameEffect* a_pEffect, int /*a_bLoading*/) override
    {
        m_applied.push_back(a_pEffect->m_nType);
        for (uint16_t l_nType : m_refused) {
            if (l_nType == a_pEffect->m_nType) {
                return 1;
            }
        }
        return 0;
    }
    int OnRemoveEffect(CQDSObject* /*a_pObject*/, CGameEffect* /*a_pEffect*/) override { return 1; }
    std::vector<uint16_t> m_applied;
    std::vector<uint16_t> m_refused;
};

struct SentFeedback {
    int32_t m_nPlayerId;
    uint8_t m_nKind;
    int32_t m_nNumber;
    uint32_t m_oidFirst = QD_OBJECT_INVALID;
    uint32_t m_oidSecond = QD_OBJECT_INVALID;
};

// The world's table with real items; what the creature sends is recorded.
class CreatureServices : public CServerWorldServices {
public:

    void SendCreatureFeedback(CQDSPlayer* a_pPlayer, uint8_t a_nKind, CQDFeedbackMessage* a_pRecord) override
    {
        const int32_t l_nNumber = a_pRecord->m_lstIntegers.num > 9 ? a_pRecord->m_lstIntegers[9] : -1;
        const auto l_object = [a_pRecord](int32_t i) {
            return a_pRecord->m_lstObjects.num > i ? a_pRecord->m_lstObjects[i] : QD_OBJECT_INVALID;
        };
        m_feedback.push_back({a_pPlayer->m_nPlayerId, a_nKind, l_nNumber, l_object(0), l_object(1)});
    }
    void SendVoice(CQDSPlayer* a_pPlayer, uint32_t /*a_oidCreature*/, int32_t a_nValue) override
    {
        m_voices.emplace_back(a_pPlayer->m_nPlayerId, a_nValue);
    }
    void SendQuickBarButton(CQDSPlayer* a_pPlayer, uint8_t a_nIndex) override
    {
        m_quickBarUpdates.emplace_back(a_pPlayer->m_nPlayerId, a_nIndex);
    }

    void ReleaseSeat(uint32_t a_oidPlaceable) override { m_released.push_back(a_oidPlaceable); }
    // The file tests read equipment lists, not the equipment rules: every item fits its slot.
    int CanEquipItem(CQDSCreature* /*a_pCreature*/, uint32_t /*a_oidItem*/, uint32_t a_nSlot, uint32_t* r_pFinalSlot,
                     int /*a_bFeedback*/) override
    {
        if (r_pFinalSlot != nullptr) {
            *r_pFinalSlot = a_nSlot;
        }
        return 1;
    }
    bool FactionExists(int32_t a_nFactionId) override { return a_nFactionId >= 1 && a_nFactionId <= 4; }
    int32_t CreateOwnFaction(CQDSCreature* /*a_pCreature*/) override { return m_nNextFaction++; }
    int32_t GetDefaultFactionId() override { return 2; }
    int32_t GetFactionCount() override { return 4; }
    int32_t GetDefaultReputation(int32_t a_nFactionId) override { return a_nFactionId == 1 ? 100 : 50; }

    std::vector<SentFeedback> m_feedback;
    std::vector<std::pair<int32_t, uint8_t>> m_quickBarUpdates;
    std::vector<std::pair<int32_t, int32_t>> m_voices;
    std::vector<uint32_t> m_released;
    int32_t m_nNextFaction = 10;
};

class CreatureTest : public RulesTest {
protected:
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
        m_pHandler = new KeepingHandler;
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
        g_pAppManager = nullptr;
        RulesTest::TearDown();
    }

    // A registered creature the server's object array deletes at the end; its race is one of the
    // data set's (human), so that its file reads back.
    CQDSCreature* NewCreature(uint32_t a_nId = QD_OBJECT_INVALID)
    {
        auto* l_pCreature = new CQDSCreature(a_nId, 1);
        l_pCreature->m_pStats->m_nRace = 2;
        return l_pCreature;
    }

    // A registered item of that base item (a row of the rules' data set, which the test loads).
    CQDSItem* NewItem(uint32_t a_oidItem, int32_t a_nBaseItem)
    {
        auto* l_pItem = new CQDSItem(a_oidItem);
        l_pItem->m_nBaseItem = a_nBaseItem;
        l_pItem->m_bIdentified = 1;
        return l_pItem;
    }
    // A connected player controlling the creature.
    CQDSPlayer* AddPlayer(int32_t a_nPlayerId, CQDSCreature* a_pCreature)
    {
        auto* l_pPlayer = new CQDSPlayer(a_nPlayerId);
        l_pPlayer->m_nGameObjectId = a_pCreature->m_idSelf;
        m_app.GetInternal()->AddPlayerToList(l_pPlayer);
        return l_pPlayer;
    }

    std::string LogText()
    {
        m_base.m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }

    CQDAppManager m_manager;
    CServerTavApp m_app;
    CServerAIMaster* m_pMaster = nullptr;
    KeepingHandler* m_pHandler = nullptr;
    CreatureServices m_services;
};

// The bytes of a GFF as written.
inline std::string GffBytes(CResGFF& a_gff, const TempInstall& a_install)
{
    const std::string l_sPath = a_install.Path("out.gff");
    EXPECT_EQ(a_gff.WriteGFFToPath(l_sPath.c_str()), 1);
    return a_install.ReadFile("out.gff");
}

}  // namespace qdv::test
