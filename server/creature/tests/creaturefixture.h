// Shared set-up of the creature tests: a server found through the app manager with an object
// array, a world timer standing still, an AI master whose effect handler keeps every effect, the
// default factions and a message object whose transport keeps what the server sends; the base
// library with a log (RulesTest, the rules themselves only when a test loads them).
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
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsfaction.h"
#include "serverobject/gameeffect.h"
#include "serverstats/qdscreaturestats.h"
#include "serverobject/qdseffectlisthandler.h"
#include "serverobject/serveraimaster.h"
#include "tavbase/resgff.h"
#include "testsupport/rulestest.h"
#include "sentmessages.h"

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
        m_factions.CreateDefaultFactions();
        l_pInternal->m_pFactionManager = &m_factions;
        l_pInternal->m_pMessage = &m_messages;
        m_manager.SetServerApp(&m_app);
    }
    void TearDown() override
    {
        m_app.GetInternal()->m_pMessage = nullptr;
        m_app.GetInternal()->m_pFactionManager = nullptr;
        m_pMaster->ClearEventQueue();
        // The registered objects go while the resource manager that holds their resources is
        // still there; the application's end would come after it.
        delete m_app.GetInternal()->m_pGameObjects;
        m_app.GetInternal()->m_pGameObjects = nullptr;
        m_manager.SetServerApp(nullptr);
        g_pAppManager = nullptr;
        RulesTest::TearDown();
    }

    // A registered creature the server's object array deletes at the end; its race is one of the
    // data set's (human), so that its file reads back.
    CQDSCreature* NewCreature(uint32_t a_nId = QD_OBJECT_INVALID)
    {
        auto* l_pCreature = new CQDSCreature(a_nId, 1);
        l_pCreature->m_pStats->m_nRace = 7;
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
    CQDSFactionManager m_factions;
    SentMessages m_messages;
};

// The bytes of a GFF as written.
inline std::string GffBytes(CResGFF& a_gff, const TempInstall& a_install)
{
    const std::string l_sPath = a_install.Path("out.gff");
    EXPECT_EQ(a_gff.WriteGFFToPath(l_sPath.c_str()), 1);
    return a_install.ReadFile("out.gff");
}

}  // namespace qdv::test
