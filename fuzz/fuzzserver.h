// What the server's fuzz targets share beside fuzzsupport.h: a server app with an AI master, the
// effect handler that takes every effect, and the message server with one player, one game
// master and one admin. Kept apart so that the other targets build without the server.
#pragma once

#include "gamerules/qdworldtimer.h"
#include "net/networkprofiler.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdseffectlisthandler.h"
#include "serverobject/serveraimaster.h"
#include "testsupport/messageserver.h"

namespace qdv::fuzz {

// Keeps what the real table knows as effect types; lets every effect go.
class KeepingHandler : public CQDSEffectListHandlerInterface {
public:
    void InitializeEffects() override {}
    int OnApplyEffect(CQDSObject* /*a_pObject*/, CGameEffect* a_pEffect, int /*a_bLoading*/) override
    {
        return CQDSEffectListHandler::IsEffectType(a_pEffect->m_nType) ? 0 : 1;
    }
    int OnRemoveEffect(CQDSObject* /*a_pObject*/, CGameEffect* /*a_pEffect*/) override { return 1; }
};

// The process's server app while it lives, with a world timer and an AI master; the master takes
// the effect handler given (the default one without).
struct ServerWithMaster {
    explicit ServerWithMaster(CQDSEffectListHandlerInterface* a_pHandler = nullptr)
    {
        g_pAppManager = &m_manager;
        m_app.GetInternal()->m_pWorldTimer = new CQDWorldTimer;
        m_pMaster = new CServerAIMaster;
        m_pMaster->m_pOwner = m_app.GetInternal();
        if (a_pHandler != nullptr) {
            m_pMaster->SetEffectListHandler(a_pHandler);
        }
        m_app.GetInternal()->m_pAIMaster = m_pMaster;
        m_manager.SetServerApp(&m_app);
    }
    ~ServerWithMaster()
    {
        m_app.GetInternal()->m_pAIMaster = nullptr;
        delete m_pMaster;
        m_manager.SetServerApp(nullptr);
        g_pAppManager = nullptr;
    }
    ServerWithMaster(const ServerWithMaster&) = delete;
    ServerWithMaster& operator=(const ServerWithMaster&) = delete;

    CQDAppManager m_manager;
    CServerTavApp m_app;
    CServerAIMaster* m_pMaster = nullptr;
};

// Ends an object of one input that found no id: the others go with the object array.
template <class T>
void DeleteUnlisted(CServerTavApp& a_app, T* a_pObject)
{
    if (a_pObject != nullptr && a_app.GetGameObject(a_pObject->m_idSelf) != a_pObject) {
        delete a_pObject;
    }
}

// The message server, made on first use with player 1, game master 2 and admin 3 admitted.
inline qdv::test::MessageServer& AdmittedServer()
{
    // The process's traffic profile outlives the server, which still counts while it shuts down.
    static CNetworkProfiler& s_profile = GetNetworkProfiler();
    static qdv::test::MessageServer s_server;
    static const bool s_bAdmitted = [] {
        s_server.Admit(1, "Player", true, false, false);
        s_server.Admit(2, "GameMaster", false, true, false);
        s_server.Admit(3, "Admin", false, false, true);
        return true;
    }();
    (void)s_profile;
    (void)s_bAdmitted;
    return s_server;
}

}  // namespace qdv::fuzz
