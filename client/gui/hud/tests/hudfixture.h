// The HUD's tests: a client application that is not started (its options, its player's creature,
// its game-master switch), a GUI manager of a chosen screen width, the settings files in a
// temporary installation, and a HUD that the application names as its in-game GUI.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <new>
#include <string>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clienthud/qdguiingame.h"
#include "clientworld/qdccreature.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobject.h"
#include "gamerules/qdgameobjectarray.h"
#include "guitoolkit/guiman.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "testsupport/tempinstall.h"

namespace hud_test {

// The next allocation of exactly this size through the non-throwing new fails (0: none does).
inline std::size_t& FailingAllocationSize()
{
    static std::size_t s_nSize = 0;
    return s_nSize;
}

constexpr uint32_t kPlayer = 0x101;

class HudTest : public ::testing::Test {
public:
    HudTest()
    {
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        In().m_pGameObjects = new CQDGameObjectArray(1);
        In().m_pOptions = &m_options;
        m_pGui = std::make_unique<CGuiMan>();
        SetScreen(1024, 768);
        m_pHud = std::make_unique<CQDGuiInGame>();
        In().m_pGuiInGame = m_pHud.get();
        m_pCreature = new CQDCCreature(kPlayer);
        In().m_pGameObjects->AddObjectAtPos(kPlayer, m_pCreature);
        App().SetPlayerCreatureId(kPlayer);
    }
    ~HudTest() override
    {
        m_pHud.reset();
        In().m_pGuiInGame = nullptr;
        In().m_pOptions = nullptr;
        delete In().m_pGameObjects;
        In().m_pGameObjects = nullptr;
        m_pGui.reset();
        m_pManager.reset();
        g_pAppManager = nullptr;
        g_pTavBase = nullptr;
        m_pBase.reset();
        FailingAllocationSize() = 0;
    }

    CQDClientApp& App() { return *GetQDClientApp(); }
    CQDClientAppInternal& In() { return *GetQDClientApp()->GetInternal(); }
    CQDGuiInGame& Hud() { return *m_pHud; }
    void SetScreen(int32_t a_nWidth, int32_t a_nHeight)
    {
        m_pGui->m_nScreenWidth = a_nWidth;
        m_pGui->m_nScreenHeight = a_nHeight;
    }
    std::string PlayerIni() const { return m_install.ReadFile("qdvplayer.ini"); }
    std::string ClientIni() const { return m_install.ReadFile("qdv.ini"); }

    qdv::test::TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    CQDClientOptions m_options;
    std::unique_ptr<CGuiMan> m_pGui;
    std::unique_ptr<CQDGuiInGame> m_pHud;
    CQDCCreature* m_pCreature = nullptr;
};

}  // namespace hud_test
