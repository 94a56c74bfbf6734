// Shared set-up of the client application tests: a temporary installation, the base library, a
// clock the test moves, the headless program state over a listed desktop, and an app manager that
// owns a client application. StartClient runs the client's own start-up; TearDown its shut-down.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "gamerules/programkind.h"
#include "platform/os.h"
#include "platform/window.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavini.h"
#include "testsupport/stillclock.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {

class ClientTest : public ::testing::Test {
public:
    ClientTest() { qdv::os::SetClock(&m_clock); }
    ~ClientTest() override { qdv::os::SetClock(nullptr); }

    void SetUp() override
    {
        ResetClientProgram();
        GetClientProgram().m_bHeadless = true;
        qdv::window::SetDisplayModes(&m_desktop);
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        SetClientConnectionKind(CQDClientApp::kConnectionKindPlayer);
    }

    void TearDown() override
    {
        m_pManager->DestroyServerApp();
        if (m_bStarted) {
            App().Shutdown();
            App().Uninitialize();
        }
        m_pManager.reset();
        g_pAppManager = nullptr;
        ResetClientProgram();
        qdv::window::SetDisplayModes(nullptr);
        g_pTavBase = nullptr;
        m_pBase.reset();
        TimeGraphFlags() = 0;
        ClearProfileMarks();
    }

    CQDClientApp& App() { return *GetQDClientApp(); }
    CQDClientAppInternal& Internal() { return *App().GetInternal(); }
    CQDClientProgram& Program() { return GetClientProgram(); }

    // Initialize and PostInitialize; false when Initialize failed.
    bool StartClient()
    {
        if (App().Initialize() != 0) {
            return false;
        }
        m_bStarted = true;
        App().PostInitialize();
        return true;
    }

    bool WriteIni(const char* a_pFile, const std::string& a_sText) { return m_install.WriteFile(a_pFile, a_sText); }
    // The value of a key of an ini file of the installation, "<missing>" when absent.
    std::string IniValue(const char* a_pFile, const char* a_pSection, const char* a_pKey)
    {
        CTavString l_sValue;
        CTavString l_sFile(".\\");
        l_sFile = l_sFile + CTavString(a_pFile);
        if (!m_pBase->m_pIni->ReadIniEntry(l_sValue, l_sFile, CTavString(a_pSection), CTavString(a_pKey))) {
            return "<missing>";
        }
        return l_sValue.CStr();
    }

    StillClock m_clock;
    TempInstall m_install;
    qdv::window::ListedDisplayModes m_desktop{{{1024, 768, 32, 60}, {800, 600, 32, 60}}};
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    bool m_bStarted = false;
};

}  // namespace qdv::test
