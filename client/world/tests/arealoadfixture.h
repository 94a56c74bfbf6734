// Shared set-up of the client area load tests: a client application with its object array,
// options, AI list, in-game GUI with its area map and a connected network layer, a module with a
// current area, and area message bodies written by the server's own sender.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clientgui/panelareamap.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcclientailist.h"
#include "clientworld/qdcmodule.h"
#include "gamegeometry/qdstile.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "lumarin/texturebudget.h"
#include "net/networklayer.h"
#include "serverapp/qdappmanager.h"
#include "serverarea/qdsarea.h"
#include "servermessages/qdsmessage.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "testsupport/generatedtileset.h"
#include "testsupport/messageserver.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {

// The body of the server's area message for a width x height area "yard" of the tileset whose
// tiles the edit sets up (they start as tile 0, orientation 0, height 0); a_before writes what
// the message carries ahead of the area.
inline std::vector<uint8_t> ServerAreaBody(int32_t a_nWidth, int32_t a_nHeight, const char* a_pTileSet,
                                           const std::function<void(CQDSArea&)>& a_edit,
                                           const std::function<void(CQDSMessage&)>& a_before = nullptr)
{
    qdv::test::MessageServer l_server;
    CQDSArea l_area(QD_OBJECT_INVALID);
    l_area.m_cResRef = CResRef("yard");
    l_area.m_cTileset = CResRef(a_pTileSet);
    l_area.m_nWidth = a_nWidth;
    l_area.m_nHeight = a_nHeight;
    l_area.m_pTiles = new CQDSTile[static_cast<size_t>(a_nWidth * a_nHeight)];
    a_edit(l_area);
    CQDSMessage& r_message = l_server.Message();
    r_message.CreateWriteMessage(65536, 1);
    if (a_before) {
        a_before(r_message);
    }
    EXPECT_EQ(l_area.PackAreaIntoMessage(1, 2, 3, nullptr), 1);
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    EXPECT_EQ(r_message.GetWriteMessage(&l_pBytes, &l_nSize), 1);
    return l_pBytes != nullptr ? std::vector<uint8_t>(l_pBytes, l_pBytes + l_nSize) : std::vector<uint8_t>();
}

class AreaLoadFixture : public ::testing::Test {
protected:
    explicit AreaLoadFixture(const char* a_pTileSet)
    {
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 26);
        g_pTavResMan = m_pResMan.get();
        EXPECT_TRUE(InstallGeneratedTileSet(m_install, a_pTileSet));
        m_pResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        m_pMessage = std::make_unique<CQDCMessage>(GetQDClientApp());
        In().m_pGameObjects = new CQDGameObjectArray(1);
        In().m_pOptions = new CQDClientOptions();
        In().m_pAIList = new CQDClientAIList(&In());
        In().m_pGuiInGame = new CQDGuiInGame();
        In().m_pGuiInGame->m_pAreaMap = std::make_unique<CPanelAreaMap>();
        In().m_pNetworkLayer = &m_layer;
        m_layer.GetInternal()->m_nCurrentServerWindow = 0;
        m_layer.GetInternal()->m_bConnected = true;
        CQDCModule* l_pModule = App().CreateModule();
        l_pModule->SetCurrentArea(new CQDCArea());
        App().m_mainLoopStepObserver = [this](int32_t a_bDraw) {
            m_aDraws.push_back(a_bDraw);
            if (m_onStep) {
                m_onStep(static_cast<int32_t>(m_aDraws.size()));
            }
        };
    }
    ~AreaLoadFixture() override
    {
        App().m_mainLoopStepObserver = nullptr;
        delete In().m_pModule;
        In().m_pModule = nullptr;
        In().m_pNetworkLayer = nullptr;
        delete In().m_pGuiInGame;
        In().m_pGuiInGame = nullptr;
        delete In().m_pAIList;
        In().m_pAIList = nullptr;
        delete In().m_pOptions;
        In().m_pOptions = nullptr;
        delete In().m_pGameObjects;
        In().m_pGameObjects = nullptr;
        m_pMessage.reset();
        m_pManager.reset();
        g_pAppManager = nullptr;
        g_pTavResMan = nullptr;
        m_pResMan.reset();
        g_pTavBase = nullptr;
        m_pBase.reset();
    }

    CQDClientApp& App() { return *GetQDClientApp(); }
    CQDClientAppInternal& In() { return *App().GetInternal(); }
    CQDCArea& Area() { return *App().GetModule()->GetCurrentArea(); }

    // The body as the area message hands it to the load (past its own three header bytes).
    int Load(const std::vector<uint8_t>& a_body, CPanelLoadScreen* a_pScreen = nullptr)
    {
        if (a_body.size() < 3) {
            return -1;
        }
        m_pMessage->SetReadMessage(a_body.data() + 3, static_cast<uint32_t>(a_body.size() - 3), -1);
        const int l_nResult = Area().LoadArea(*m_pMessage, App().GetModule()->GetCamera(), a_pScreen);
        m_bUnderflow = m_pMessage->IsReadUnderflow();
        m_pMessage->SetReadMessage(nullptr, 0, -1);
        return l_nResult;
    }
    // Nothing of a load is left: no tiles, no tileset, no scene.
    void ExpectEmpty()
    {
        EXPECT_EQ(Area().m_pTiles, nullptr);
        EXPECT_EQ(Area().GetTileSet(), nullptr);
        EXPECT_EQ(Area().m_bHasScene, 0);
        EXPECT_EQ(Area().GetTile(0, 0), nullptr);
        EXPECT_FALSE(IsTextureBudgetFrozen());
    }

    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CQDCMessage> m_pMessage;
    CNetworkLayer m_layer;
    std::vector<int32_t> m_aDraws;
    std::function<void(int32_t)> m_onStep;
    bool m_bUnderflow = false;
};

}  // namespace qdv::test
