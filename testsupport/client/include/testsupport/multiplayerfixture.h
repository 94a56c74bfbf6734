// The multiplayer panels' tests run the client headless on the demo installation (its talk table,
// GUI models and layouts), under the driver's still clock; each panel is opened on top as its
// opener opens it and its results are recorded.
//
// The test program defines QDV_QDDEMOBUILD_PATH and QDV_SOURCE_DIR.
#pragma once

#include <gtest/gtest.h>

#include <strings.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/panel.h"
#include "tavbase/tavbase.h"
#include "testsupport/frontenddriver.h"
#include "testsupport/guienvironment.h"
#include "testsupport/hostrun.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {

class MultiplayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RunTool({QDV_QDDEMOBUILD_PATH, m_install.Root(), std::string(QDV_SOURCE_DIR) + "/data/demo",
                             std::string(QDV_SOURCE_DIR) + "/data/rules",
                             std::string(QDV_SOURCE_DIR) + "/data/host/dialog.txt"}))
            << "qddemobuild made no demo installation";
    }
    void TearDown() override
    {
        m_pDriver.reset();
        // The next test finds nothing of this installation's GUI content cached.
        ReleaseLoadedGuiResources();
    }
    // The player's settings the test wants, written before the start.
    void Start(const std::string& a_sPlayerIni = "")
    {
        ASSERT_TRUE(m_install.WriteFile("qdv.ini", "[Display Options]\nFullScreen=0\nDisable Movies=1\n"));
        if (!a_sPlayerIni.empty()) {
            ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", a_sPlayerIni));
        }
        m_pDriver = std::make_unique<FrontEndDriver>();
        ASSERT_TRUE(m_pDriver->Start());
    }
    FrontEndDriver& Driver() { return *m_pDriver; }
    CQDClientApp& App() { return m_pDriver->App(); }
    // The expansions the installation has (bit 0 the first).
    void SetExpansions(uint32_t a_nBits) { g_pTavBase->m_nContentFlags = static_cast<int32_t>(a_nBits); }

    // Opens the panel on top with its results recorded in m_results.
    template <class T>
    T& OpenRecorded(T* a_pPanel)
    {
        a_pPanel->SetDoneCallback(this, &MultiplayerTest::OnClosed);
        a_pPanel->OpenOnTop();
        return *a_pPanel;
    }
    void OnClosed(uint32_t a_nResult) { m_results.push_back(a_nResult); }

    std::vector<std::string> TopPanels() const { return m_pDriver->TopPanelTags(); }
    bool IsOnTop(const std::string& a_sLayout) const
    {
        const std::vector<std::string> l_tags = TopPanels();
        return !l_tags.empty() && strcasecmp(l_tags.back().c_str(), a_sLayout.c_str()) == 0;
    }
    // The text of the player settings file as it is now.
    std::string PlayerIni() const
    {
        std::ifstream l_file(m_install.Path("qdvplayer.ini"));
        std::stringstream l_text;
        l_text << l_file.rdbuf();
        return l_text.str();
    }

    TempInstall m_install;
    std::unique_ptr<FrontEndDriver> m_pDriver;
    std::vector<uint32_t> m_results;
};

}  // namespace qdv::test
