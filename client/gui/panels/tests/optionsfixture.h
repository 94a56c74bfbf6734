// The option panels' tests: a client application that is not started (its options record, no
// connection), a GUI manager that is not initialised and a temporary installation for the
// settings files and tables. The fonts and models a test loads are let go at its end.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "gamerules/programkind.h"
#include "guitoolkit/guiman.h"
#include "serverapp/qdappmanager.h"
#include "testsupport/guienvironment.h"
#include "testsupport/resloadfixture.h"

namespace options_test {

class OptionsClientTest : public qdv::test::ResLoadFixture {
protected:
    void SetUp() override
    {
        ResLoadFixture::SetUp();
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        In().m_pOptions = &m_options;
        m_pGui = std::make_unique<CGuiMan>();
    }
    void TearDown() override
    {
        m_pGui.reset();
        In().m_pOptions = nullptr;
        m_pManager.reset();
        g_pAppManager = nullptr;
        // Fonts and models load from this installation: the next test must not find them cached.
        qdv::test::ReleaseLoadedGuiResources();
        ResLoadFixture::TearDown();
    }
    CQDClientAppInternal& In() { return *GetQDClientApp()->GetInternal(); }

    std::unique_ptr<CQDAppManager> m_pManager;
    CQDClientOptions m_options;
    std::unique_ptr<CGuiMan> m_pGui;
};

}  // namespace options_test
