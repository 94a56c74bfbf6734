// A server world for the fuzz targets of the world objects' readers: the base library, resources
// over a temporary installation carrying the rules data set (plus the files a target adds before
// the resources are read), the rules, and an app manager with a server application, its world
// timer, AI master and message object (with no network layer, so nothing leaves), with the
// server's services installed. Header-only: fuzz targets link
// every library, so it needs nothing of this folder's library.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/serveraimaster.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {

class FuzzServerWorld {
public:
    // a_addFiles writes the target's own files into the installation before the resources are read.
    explicit FuzzServerWorld(const std::function<void(TempInstall&)>& a_addFiles = {})
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        InstallRulesData(m_install);
        if (a_addFiles) {
            a_addFiles(m_install);
        }
        m_pResMan->AddResourceDirectory("OVERRIDE:");
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();

        g_pAppManager = &m_manager;
        m_app.GetInternal()->m_pWorldTimer = new CQDWorldTimer;
        m_pMaster = new CServerAIMaster;
        m_pMaster->m_pOwner = m_app.GetInternal();
        m_app.GetInternal()->m_pAIMaster = m_pMaster;
        m_app.GetInternal()->m_pMessage = &m_message;
        m_manager.SetServerApp(&m_app);
    }
    ~FuzzServerWorld()
    {
        m_app.GetInternal()->m_pAIMaster = nullptr;
        m_app.GetInternal()->m_pMessage = nullptr;
        delete m_pMaster;
        m_manager.SetServerApp(nullptr);
        g_pAppManager = nullptr;
        g_pRules = nullptr;
    }
    FuzzServerWorld(const FuzzServerWorld&) = delete;
    FuzzServerWorld& operator=(const FuzzServerWorld&) = delete;

    // Ends one input: every object the input registered goes with the object array, which the
    // server makes afresh for the next one.
    void DropObjects()
    {
        CQDGameObjectArray* l_pArray = m_app.GetInternal()->m_pGameObjects;
        m_app.GetInternal()->m_pGameObjects = nullptr;
        delete l_pArray;
    }

    TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CQDRules> m_pRules;
    CQDAppManager m_manager;
    CServerTavApp m_app;
    CServerAIMaster* m_pMaster = nullptr;
    CQDSMessage m_message;
};

}  // namespace qdv::test
