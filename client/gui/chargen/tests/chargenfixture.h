// The character-generation tests run the client headless on the demo installation (its rules,
// talk table and GUI content), with the main screen opened as the character selection opens it
// and its results recorded.
#pragma once

#include <gtest/gtest.h>

#include <strings.h>

#include <memory>
#include <string>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clientchargen/panelchargenmain.h"
#include "clientchargen/panelchargensteps.h"
#include "clientgui/panelcharactersheet.h"
#include "clientworld/qdccreature.h"
#include "guitoolkit/guiman.h"
#include "testsupport/frontenddriver.h"
#include "testsupport/guienvironment.h"
#include "testsupport/hostrun.h"
#include "testsupport/tempinstall.h"

namespace chargen_test {

class CharGenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(qdv::test::RunTool({QDV_QDDEMOBUILD_PATH, m_install.Root(),
                                        std::string(QDV_SOURCE_DIR) + "/data/demo",
                                        std::string(QDV_SOURCE_DIR) + "/data/rules",
                                        std::string(QDV_SOURCE_DIR) + "/data/host/dialog.txt"}))
            << "qddemobuild made no demo installation";
    }
    void TearDown() override
    {
        if (m_pMain != nullptr) {
            delete m_pMain;
        }
        m_pDriver.reset();
        // The next test finds nothing of this installation's GUI content cached.
        qdv::test::ReleaseLoadedGuiResources();
    }
    // Files the test adds to the installation go in before the start.
    void Start()
    {
        ASSERT_TRUE(m_install.WriteFile("qdv.ini", "[Display Options]\nFullScreen=0\nDisable Movies=1\n"));
        m_pDriver = std::make_unique<qdv::test::FrontEndDriver>();
        ASSERT_TRUE(m_pDriver->Start());
    }
    CQDClientApp& App() { return m_pDriver->App(); }
    // A one-pixel picture "<folder>/<name>.tga", as the portrait folder holds them.
    void WriteTga(const std::string& a_sFolder, const std::string& a_sName)
    {
        const unsigned char l_aBytes[] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 40, 80, 120};
        ASSERT_TRUE(m_install.MakeDir(a_sFolder));
        ASSERT_TRUE(m_install.WriteFile(a_sFolder + "/" + a_sName + ".tga",
                                        std::string(reinterpret_cast<const char*>(l_aBytes), sizeof(l_aBytes))));
    }

    // The main screen as the character selection opens it.
    CPanelCharGenMain& OpenMain(int32_t a_nMode = CPanelCharGenMain::kModeNew)
    {
        m_pMain = new CPanelCharGenMain(App().IsDungeonMasterClient());
        m_pMain->m_nMode = a_nMode;
        m_pMain->SetDoneCallback(this, &CharGenTest::OnMainClosed);
        m_pMain->OpenOnTop();
        return *m_pMain;
    }
    void OnMainClosed(uint32_t a_nResult)
    {
        m_results.push_back(a_nResult);
        // The screen deletes itself as it closes.
        m_pMain = nullptr;
    }
    CPanelCharGenMain& Main() { return *m_pMain; }
    CQDCCreatureStatsFull& Stats() { return *Main().GetCharacter()->GetStats(); }
    std::vector<std::string> TopPanels() const { return m_pDriver->TopPanelTags(); }
    bool IsOnTop(const std::string& a_sLayout) const
    {
        const std::vector<std::string> l_tags = TopPanels();
        return !l_tags.empty() && strcasecmp(l_tags.back().c_str(), a_sLayout.c_str()) == 0;
    }
    void OnStepClosed(uint32_t a_nResult) { m_stepResults.push_back(a_nResult); }
    // A step screen opened as the main screen opens it, with its results recorded here.
    template <class T>
    T& OpenStep(T* a_pStep)
    {
        a_pStep->m_pOwner = m_pMain;
        a_pStep->SetDoneCallback(this, &CharGenTest::OnStepClosed);
        a_pStep->OpenOnTop();
        return *a_pStep;
    }

    qdv::test::TempInstall m_install;
    std::unique_ptr<qdv::test::FrontEndDriver> m_pDriver;
    CPanelCharGenMain* m_pMain = nullptr;
    std::vector<uint32_t> m_results;
    std::vector<uint32_t> m_stepResults;
};

}  // namespace chargen_test
