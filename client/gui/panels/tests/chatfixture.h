// The chat panels' tests: a client application that is not started, with a recording client
// message object, a player list, a GUI manager of a 1024 x 768 screen and a built HUD (its two chat
// windows and the prompt) that the application names as its in-game GUI.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/qdcplayer.h"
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
#include "testsupport/recordingmessage.h"
#include "testsupport/tempinstall.h"

namespace chat_test {

constexpr uint32_t kPlayer = 0x101;

class ChatPanelsTest : public ::testing::Test {
public:
    ChatPanelsTest()
    {
        // g_pTavBase and g_pAppManager are plain globals aimed at objects this fixture owns, so
        // each is set right after its object is made and the destructor sets both back to null.
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        // App() and In() have nothing to return until the manager holds a client application, so
        // this comes before the first use of either.
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        In().m_pGameObjects = new CQDGameObjectArray(1);
        // The application gets the address of a fixture member here, not an object of its own; the
        // destructor takes it back before m_options dies.
        In().m_pOptions = &m_options;
        m_pGui = std::make_unique<CGuiMan>();
        m_pGui->m_nScreenWidth = 1024;
        m_pGui->m_nScreenHeight = 768;
        m_pHud = std::make_unique<CQDGuiInGame>();
        In().m_pGuiInGame = m_pHud.get();
        m_pCreature = new CQDCCreature(kPlayer);
        // The creature is filed under the id it was built with, and the next line names that id as
        // the player's, so a lookup of the player finds this object.
        In().m_pGameObjects->AddObjectAtPos(kPlayer, m_pCreature);
        App().SetPlayerCreatureId(kPlayer);
        // The recorder exists from the start but the application does not know it until a test
        // calls Connect(); before that its message pointer stays as the application set it up.
        m_pMessage = std::make_unique<qdv::test::RecordingClientMessage>(&App());
    }
    ~ChatPanelsTest() override
    {
        In().m_pClientMessage = nullptr;
        m_pMessage.reset();
        // The HUD is destroyed while the options, the object array and the GUI manager still
        // exist, in case its destructor reaches for them.
        m_pHud.reset();
        In().m_pGuiInGame = nullptr;
        In().m_pOptions = nullptr;
        In().m_aPlayerList.clear();
        delete In().m_pGameObjects;
        In().m_pGameObjects = nullptr;
        m_pGui.reset();
        // The application goes with the manager, so this has to follow the last In() call above.
        m_pManager.reset();
        g_pAppManager = nullptr;
        g_pTavBase = nullptr;
        m_pBase.reset();
    }

    CQDClientApp& App() { return *GetQDClientApp(); }
    CQDClientAppInternal& In() { return *GetQDClientApp()->GetInternal(); }
    CQDGuiInGame& Hud() { return *m_pHud; }
    void Connect() { In().m_pClientMessage = m_pMessage.get(); }
    // A listed player with a character.
    void ListPlayer(uint32_t a_nPlayerId, uint32_t a_oidCreature, const char* a_pPlayerName,
                    const char* a_pCharacterName)
    {
        auto l_pPlayer = std::make_unique<CQDCPlayer>(a_nPlayerId, a_oidCreature);
        l_pPlayer->SetPlayerName(CTavString(a_pPlayerName));
        l_pPlayer->SetCharacterName(CTavString(a_pCharacterName));
        // The list takes ownership; the destructor empties it while the application is still
        // alive.
        In().m_aPlayerList.push_back(std::move(l_pPlayer));
    }
    // The texts of the HUD's chat history, oldest first.
    std::vector<std::string> History()
    {
        std::vector<std::string> l_aTexts;
        for (uint32_t i = 0; i < Hud().GetChatCount(); ++i) {
            const CQDChatLine* l_pLine = Hud().GetChatLines()[i];
            // CStr() may return null, and building a std::string from null is undefined, so such a
            // line is recorded as "" and keeps its place in the history.
            l_aTexts.emplace_back(l_pLine->m_sText.CStr() != nullptr ? l_pLine->m_sText.CStr() : "");
        }
        return l_aTexts;
    }

    qdv::test::TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    CQDClientOptions m_options;
    std::unique_ptr<CGuiMan> m_pGui;
    std::unique_ptr<CQDGuiInGame> m_pHud;
    // A bare pointer for the tests' convenience; the fixture does not delete the creature itself.
    CQDCCreature* m_pCreature = nullptr;
    std::unique_ptr<qdv::test::RecordingClientMessage> m_pMessage;
};

}  // namespace chat_test
