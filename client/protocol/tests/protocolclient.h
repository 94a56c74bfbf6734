// The client that the protocol tests hand server messages to: a temporary installation, the base
// library with its aliases and log, the resource manager, the app manager holding a client
// application and the client message object that reads for it. A fixture derives from it (before
// ::testing::Test's own members are used) and adds the parts of the client its messages reach; it
// takes those parts down again in its destructor, before this one lets the client go.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientprotocol/qdcmessage.h"
#include "gamerules/programkind.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test {

class ProtocolClient {
protected:
    ProtocolClient()
    {
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 26);
        g_pTavResMan = m_pResMan.get();
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        m_pMessage = std::make_unique<CQDCMessage>(GetQDClientApp());
    }
    ~ProtocolClient()
    {
        if (g_pTlkTable == m_pTalk.get()) {
            g_pTlkTable = nullptr;
        }
        m_pTalk.reset();
        m_pMessage.reset();
        m_pManager.reset();
        g_pAppManager = nullptr;
        g_pTavResMan = nullptr;
        m_pResMan.reset();
        g_pTavBase = nullptr;
        m_pBase.reset();
    }
    ProtocolClient(const ProtocolClient&) = delete;
    ProtocolClient& operator=(const ProtocolClient&) = delete;

    // The installation's "dialog.tlk" of a_nCount numbered entries, with the texts given, becomes
    // the client's talk table.
    void OpenTalkTable(uint32_t a_nCount, const std::map<uint32_t, std::string>& a_texts)
    {
        EXPECT_TRUE(m_install.WriteFile("dialog.tlk", BuildNumberedTalkTable(a_nCount, a_texts)));
        m_pTalk = std::make_unique<CTlkTable>();
        EXPECT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
        g_pTlkTable = m_pTalk.get();
    }

    static CQDClientApp& App() { return *GetQDClientApp(); }
    static CQDClientAppInternal& In() { return *GetQDClientApp()->GetInternal(); }

    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CQDCMessage> m_pMessage;
    std::unique_ptr<CTlkTable> m_pTalk;
};

}  // namespace qdv::test
