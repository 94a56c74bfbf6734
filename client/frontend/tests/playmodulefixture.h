// The character selection's tests: the demo installation with its front-end content, the host's
// texts and the "Pregen" table (whose demo_hero is the local vault's ready character), character files of the
// test's own making in the vaults, and a client whose sent messages are recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "clientapp/qdclientappinternal.h"
#include "clientfrontend/panelplaymodule.h"
#include "frontendfixture.h"
#include "testsupport/hostrun.h"
#include "testsupport/recordingmessage.h"

namespace frontend_test {

class PlayModuleTest : public FrontEndTest {
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ASSERT_TRUE(qdv::test::RunTool({QDV_QDDEMOBUILD_PATH, m_install.Root(),
                                        std::string(QDV_SOURCE_DIR) + "/data/demo",
                                        std::string(QDV_SOURCE_DIR) + "/data/rules",
                                        std::string(QDV_SOURCE_DIR) + "/data/host/dialog.txt"}))
            << "qddemobuild made no demo installation";
    }
    void TearDown() override
    {
        if (m_pDriver != nullptr) {
            App().DeletePlayModulePanel();
            if (m_pRecorder != nullptr) {
                Internal().m_pClientMessage = m_pOwnMessage;
            }
        }
    }

    // A first-level character file "<folder>/<file>.bic" with that first name ("Tester" last).
    void WriteCharacter(const std::string& a_sFolder, const std::string& a_sFile, const std::string& a_sFirstName)
    {
        const std::vector<uint8_t> l_bytes = qdv::test::CharacterFileBytes({a_sFirstName, "Tester", 16, 20, 0});
        ASSERT_TRUE(m_install.MakeDir(a_sFolder));
        ASSERT_TRUE(m_install.WriteFile(a_sFolder + "/" + a_sFile + ".bic", std::string(l_bytes.begin(), l_bytes.end())));
    }
    void StartWithRecorder()
    {
        StartClient("Disable Movies=1\n");
        m_pRecorder = std::make_unique<qdv::test::RecordingClientMessage>(&App());
        m_pOwnMessage = Internal().m_pClientMessage;
        Internal().m_pClientMessage = m_pRecorder.get();
    }
    // The client app's selection panel, opened with the origin.
    CPanelPlayModule& OpenPanel(int32_t a_nOrigin = 2)
    {
        CPanelPlayModule* l_pPanel = CPanelPlayModule::Open(App(), a_nOrigin);
        EXPECT_NE(l_pPanel, nullptr);
        return *l_pPanel;
    }
    qdv::test::RecordingClientMessage& Recorder() { return *m_pRecorder; }

    std::unique_ptr<qdv::test::RecordingClientMessage> m_pRecorder;
    CQDCMessage* m_pOwnMessage = nullptr;
};

}  // namespace frontend_test
