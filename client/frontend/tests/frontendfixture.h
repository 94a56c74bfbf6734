// The front end's tests run the whole client headless on offscreen Mesa, in a temporary
// installation the test fills first (settings files, GUI models and layouts, movie clips written
// with the test encoder), under a still clock that only the driver moves.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "clientapp/clientprogram.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/tavmovieplayer.h"
#include "guitoolkit/guiman.h"
#include "tavbase/tavbase.h"
#include "testsupport/frontenddriver.h"
#include "testsupport/guilayoutwriter.h"
#include "testsupport/guimodelwriter.h"
#include "testsupport/moviewriter.h"
#include "testsupport/tempinstall.h"

namespace frontend_test {

class FrontEndTest : public ::testing::Test {
protected:
    // Settings of a small window; each test adds its own keys before the start.
    void SetUp() override { m_sDisplay = "[Display Options]\nFullScreen=0\n"; }

    // The client's start-up over what the test wrote; the driver exists from here on.
    void StartClient(const std::string& a_sDisplayKeys = "")
    {
        ASSERT_TRUE(m_install.WriteFile("qdv.ini", m_sDisplay + a_sDisplayKeys));
        m_pDriver = std::make_unique<qdv::test::FrontEndDriver>();
        ASSERT_TRUE(m_pDriver->Start());
    }
    qdv::test::FrontEndDriver& Driver() { return *m_pDriver; }
    CQDClientApp& App() { return m_pDriver->App(); }
    CQDClientAppInternal& Internal() { return *App().GetInternal(); }
    CGuiMan& Gui() { return *GetClientProgram().m_pGuiMan; }

    // The expansions the installation has (bit 0 the first, bit 1 the second).
    void SetExpansions(uint32_t a_nBits) { g_pTavBase->m_nContentFlags = a_nBits; }

    // A clip of so many frames at ten frames a second, as "movies/<name>.bik".
    void WriteClip(const std::string& a_sName, int32_t a_nFrames)
    {
        qdv::test::MovieClip l_clip;
        l_clip.m_aFrames.assign(static_cast<size_t>(a_nFrames), {0xff0000, 0x0000ff});
        std::string l_sError;
        ASSERT_TRUE(m_install.WriteFile("movies/keep", ""));
        ASSERT_TRUE(qdv::test::WriteMovieClip(m_install.Path("movies/" + a_sName + ".bik"), l_clip, l_sError))
            << l_sError;
    }
    // The movie playing now; empty when none.
    std::string CurrentMovie()
    {
        CTavMoviePlayer* l_pPlayer = Internal().m_pMoviePlayer.get();
        if (l_pPlayer == nullptr || l_pPlayer->m_pInternal == nullptr) {
            return "";
        }
        // The player keeps the file it opened (".\\movies\\<name>.bik"): its name part.
        std::string l_sFile = l_pPlayer->m_pInternal->m_sName.CStr();
        const size_t l_nSlash = l_sFile.find_last_of("\\/");
        l_sFile = l_nSlash == std::string::npos ? l_sFile : l_sFile.substr(l_nSlash + 1);
        return l_sFile.substr(0, l_sFile.find('.'));
    }

    // The model and its textures, moved into the override folder the client searches.
    void WriteModel(const qdv::test::GuiModel& a_model)
    {
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_install, a_model)) << a_model.m_sName;
        ASSERT_TRUE(m_install.MakeDir("override"));
        for (const auto& r_entry : std::filesystem::directory_iterator(m_install.Root())) {
            const std::string l_sName = r_entry.path().filename().string();
            if (r_entry.is_regular_file() && l_sName.rfind(a_model.m_sName, 0) == 0) {
                std::filesystem::rename(r_entry.path(), m_install.Path("override/" + l_sName));
            }
        }
    }
    // A layout whose panel model (with the nodes) has one button model child per tag, in rows.
    void WriteButtonLayout(const std::string& a_sName, const std::vector<std::string>& a_tags,
                           std::vector<qdv::test::GuiNode> a_nodes = {})
    {
        // Model names are resource names of at most 16 characters.
        const std::string l_sModel = "tst_panel" + std::to_string(++m_nLayouts);
        qdv::test::GuiModel l_panel = qdv::test::FlatPanelModel(l_sModel, 600, 400, {10, 10, 40});
        l_panel.m_nodes = std::move(a_nodes);
        WriteModel(l_panel);
        WriteModel(qdv::test::ButtonModel("tst_button", 60, 20, {200, 200, 200}));
        qdv::test::GuiLayout l_layout;
        l_layout.m_root.m_sTag = a_sName;
        l_layout.m_root.m_sResRef = l_sModel;
        l_layout.m_root.m_fX = 1.0f;
        l_layout.m_root.m_fY = 1.0f;
        // Four a row, so that a centred panel keeps them all on the screen.
        for (size_t i = 0; i < a_tags.size(); ++i) {
            qdv::test::GuiLayoutObject l_button;
            l_button.m_sTag = a_tags[i];
            l_button.m_sResRef = "tst_button";
            l_button.m_fX = 0.1f + 0.7f * static_cast<float>(i % 4);
            l_button.m_fY = 0.5f + 0.3f * static_cast<float>(i / 4);
            l_button.m_fZ = 0.1f;
            l_layout.m_root.m_children.push_back(l_button);
        }
        ASSERT_TRUE(qdv::test::WriteGuiLayout(m_install, a_sName, l_layout));
    }

    qdv::test::TempInstall m_install;
    std::string m_sDisplay;
    int32_t m_nLayouts = 0;
    std::unique_ptr<qdv::test::FrontEndDriver> m_pDriver;
};

}  // namespace frontend_test
