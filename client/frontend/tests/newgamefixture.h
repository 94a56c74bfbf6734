// The tests of starting a game: the demo installation with the front end's content (its talk
// texts among them), module folders of the test's own making, and a recorder in place of the
// admin channel's sender, which keeps every frame the client would send to its server.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "clientapp/clientadmin.h"
#include "clientfrontend/panelloadmodule.h"
#include "guitoolkit/guiobject.h"
#include "lumarin/gob.h"
#include "playmodulefixture.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tlktable.h"

namespace frontend_test {

class NewGameTest : public PlayModuleTest {
protected:
    void TearDown() override
    {
        if (m_pDriver != nullptr) {
            App().HideLoadScreen();
            App().CloseLoadModulePanel();
            App().DestroyInProcessServer();
            if (g_pAppManager != nullptr) {
                g_pAppManager->m_bMultiplayer = false;
            }
        }
        PlayModuleTest::TearDown();
    }

    // Everything the client logged so far, its log files flushed first.
    std::string ClientLog() const
    {
        if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
            g_pTavBase->m_pDebug->FlushLogFile();
        }
        std::string l_sText;
        std::error_code l_error;
        for (const auto& r_entry : std::filesystem::recursive_directory_iterator(m_install.Path("logs"), l_error)) {
            if (r_entry.is_regular_file()) {
                l_sText += m_install.ReadFile(std::filesystem::relative(r_entry.path(), m_install.Root()).string());
            }
        }
        return l_sText;
    }
    // The module folders hold exactly these files (paths below the installation, e.g.
    // "modules/alpha.mod", "qdm/Chapter1.QDM"), each a few bytes that open as no archive.
    void ReplaceModules(const std::vector<std::string>& a_files)
    {
        for (const char* l_pFolder : {"modules", "qdm"}) {
            std::filesystem::remove_all(m_install.Path(l_pFolder));
            ASSERT_TRUE(m_install.MakeDir(l_pFolder));
        }
        for (const std::string& r_sFile : a_files) {
            ASSERT_TRUE(m_install.WriteFile(r_sFile, "not an archive"));
        }
    }
    // The client app's load-module panel, made and opened.
    CPanelLoadModule& OpenLoadModule(int32_t a_bOfficialOnly = 0)
    {
        auto* l_pPanel = static_cast<CPanelLoadModule*>(App().ShowLoadModulePanel(nullptr, a_bOfficialOnly));
        EXPECT_NE(l_pPanel, nullptr);
        return *l_pPanel;
    }
    CPanelLoadModule* LoadModulePanel() { return static_cast<CPanelLoadModule*>(Internal().m_pLoadModulePanel.get()); }
    static std::vector<std::string> Names(const CPanelLoadModule& a_panel)
    {
        std::vector<std::string> l_names;
        for (int32_t i = 0; i < a_panel.GetNames().num; ++i) {
            l_names.emplace_back(a_panel.GetNames().element[i].CStr());
        }
        return l_names;
    }
    // Every admin frame goes to the record instead of the server.
    void RecordAdminFrames()
    {
        Internal().m_pClientAdmin->SetSender([this](const uint8_t* a_pBytes, uint32_t a_nLength) {
            m_adminFrames.emplace_back(reinterpret_cast<const char*>(a_pBytes), a_nLength);
            return 1;
        });
    }
    static std::string TalkText(uint32_t a_nStrRef)
    {
        return g_pTlkTable != nullptr ? std::string(g_pTlkTable->FetchText(a_nStrRef).CStr()) : std::string();
    }
    // Whether the object's model is out of every scene (dislodged) or missing.
    static bool IsDislodged(const CGuiObject& a_object)
    {
        Gob* l_pModel = a_object.GetModel();
        auto* l_pAttach =
            l_pModel != nullptr ? dynamic_cast<CGuiAttachBehavior*>(l_pModel->GetAttachBehavior(-1)) : nullptr;
        return l_pAttach == nullptr || l_pAttach->IsDislodged();
    }
    bool IsTopPanel(const std::string& a_sTag) const
    {
        const std::vector<std::string> l_tags = m_pDriver->TopPanelTags();
        return !l_tags.empty() && l_tags.back() == a_sTag;
    }
    bool HasServer() const { return g_pAppManager != nullptr && g_pAppManager->GetServerApp() != nullptr; }

    std::vector<std::string> m_adminFrames;
};

}  // namespace frontend_test
