// The party HUD's tests: the engine on offscreen Mesa with the party models written into a
// temporary installation, a client application that is not started (its player's creature, its
// object table, a message object that records what it sends) and a GUI manager of 1024 by 768.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clienthud/qdguiingame.h"
#include "clientworld/qdccreature.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "guitoolkit/guiman.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "testsupport/guienvironment.h"
#include "testsupport/guimodelwriter.h"
#include "testsupport/recordingmessage.h"

namespace party_test {

// The constructor gives this id to the creature it makes and to the application as the player's
// creature. The members' ids in the tests differ from it.
constexpr uint32_t kPlayer = 0x101;
constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;

class PartyTest : public ::testing::Test {
protected:
    // App() and In() dereference GetQDClientApp() without a check, so they are used only once the
    // manager has its client application. The object array must also be in place before
    // AddCreature() puts the player's creature into it.
    PartyTest()
    {
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        In().m_pGameObjects = new CQDGameObjectArray(1);
        // The application gets the address of a member of this fixture, so the destructor has to
        // take it back and must not delete it.
        In().m_pOptions = &m_options;
        m_pMessage = std::make_unique<qdv::test::RecordingClientMessage>(GetQDClientApp());
        In().m_pClientMessage = m_pMessage.get();
        m_pPlayer = AddCreature(kPlayer);
        App().SetPlayerCreatureId(kPlayer);
    }
    // The application's pointers are cleared while the application still exists, because In()
    // reaches them through it. The manager goes after that, and the base object last.
    ~PartyTest() override
    {
        // m_pHud owns the in-game GUI and the application merely points to it. Clearing the
        // pointer first leaves nothing dangling while the HUD is destroyed.
        In().m_pGuiInGame = nullptr;
        // The HUD goes before the GUI manager, so panels it still holds are destroyed while the
        // manager is there.
        m_pHud.reset();
        m_pGui.reset();
        // The application leaves the module it made to its owner.
        delete In().m_pModule;
        In().m_pModule = nullptr;
        In().m_pClientMessage = nullptr;
        In().m_pOptions = nullptr;
        delete In().m_pGameObjects;
        In().m_pGameObjects = nullptr;
        m_pManager.reset();
        g_pAppManager = nullptr;
        g_pTavBase = nullptr;
        m_pBase.reset();
    }
    // The models are written before the GUI manager is created, so they are in the installation
    // when it starts. Derived fixtures call this first, because their own models and panels need
    // the environment and the manager.
    void SetUp() override
    {
        ASSERT_TRUE(m_env.IsReady()) << m_env.Error();
        WriteQuad("GUI_mouse", 4, 4, {255, 255, 0}, {}, {{"root", 0, 0, 0}});
        WriteQuad("GUI_SCREEN", kScreenWidth, kScreenHeight, {20, 20, 20});
        WriteQuad("GUI_empty", 1, 1, {0, 0, 0});
        m_pGui = std::make_unique<CGuiMan>();
        m_pGui->Initialize();
        // The screen height matters to the row counts in the name tests: 768 less the 185 above
        // the member list leaves 583 pixels.
        m_pGui->OnScreenResize(kScreenWidth, kScreenHeight);
    }

    CQDClientApp& App() { return *GetQDClientApp(); }
    CQDClientAppInternal& In() { return *GetQDClientApp()->GetInternal(); }
    // Registers the creature under its id, which is how a test makes the client know a member. It
    // can be called after the member's entry exists, and the entry then finds the creature by id.
    CQDCCreature* AddCreature(uint32_t a_oid)
    {
        auto* l_pCreature = new CQDCCreature(a_oid);
        In().m_pGameObjects->AddObjectAtPos(a_oid, l_pCreature);
        return l_pCreature;
    }
    // Writes a flat model of the given size. a_states names its animations, and a_nodes replaces
    // the whole node list, so a call without nodes writes a model with none.
    void WriteQuad(const std::string& a_sName, float a_fWidth, float a_fHeight, std::array<uint8_t, 3> a_colour,
                   std::vector<std::string> a_states = {}, std::vector<qdv::test::GuiNode> a_nodes = {})
    {
        qdv::test::GuiModel l_model = qdv::test::FlatPanelModel(a_sName, a_fWidth, a_fHeight, a_colour, a_states);
        l_model.m_nodes = std::move(a_nodes);
        // GoogleTest's fatal assertions return without a value, so the helpers that use them have
        // to be void.
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), l_model)) << a_sName;
    }
    void WriteModel(const qdv::test::GuiModel& a_model)
    {
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), a_model)) << a_model.m_sName;
    }
    // The party bar's models: the bar with every node it hangs things on, a member entry with
    // its name states, the pictures, the leader mark and the scroll bar.
    void WritePartyBarModels()
    {
        WriteQuad("PNL_PARTY_BAR", 80, 600, {40, 40, 40}, {"size"},
                  {{"Portrait", 0, 0, 0},      {"Health", 0, -60, 0},       {"MapButton", 0, -80, 0},
                   {"InvButton", 20, -80, 0},  {"JourButton", 40, -80, 0},  {"CharButton", 60, -80, 0},
                   {"OptsButton", 0, -100, 0}, {"SpellButton", 20, -100, 0}, {"RestButton", 40, -100, 0},
                   {"PvpButton", 60, -100, 0}, {"PartyMembers", 0, -185, 0}, {"scrollmin", 70, -185, 0},
                   {"scrollmax", 70, -500, 0}});
        // NextLink lies 66 below the root, the model's own height, which is also the row height
        // expected while names are shown. Playing() asks for hidetext and showtext by these names.
        WriteQuad("PB_PNL_MEMBER", 60, 66, {0, 0, 120}, {"hidetext", "showtext"},
                  {{"root", 0, 0, 0},
                   {"PartyMember", 0, 0, 0},
                   {"Health", 0, -50, 0},
                   {"Pos", 45, 0, 0},
                   {"Properties", 45, -30, 0},
                   {"Text", 0, -60, 0},
                   {"NextLink", 0, -66, 0}});
        WriteQuad("PB_MBR_PIC", 40, 40, {0, 120, 0}, {}, {{"root", 0, 0, 0}});
        WriteQuad("PB_PORTRAIT", 60, 60, {0, 120, 0}, {}, {{"root", 0, 0, 0}});
        WriteQuad("PB_NAMETAG", 60, 10, {90, 90, 90}, {}, {{"root", 0, 0, 0}, {"text", 0, 0, 0}});
        WriteQuad("CTL_PARTY_LEADER", 8, 8, {200, 200, 0});
        WriteModel(qdv::test::ScrollBarModel("SCROLLBAR_SIMPLE", 400, 10, 20));
    }
    // An in-game GUI that is not built, named by the application.
    CQDGuiInGame& MakeHud()
    {
        m_pHud = std::make_unique<CQDGuiInGame>();
        In().m_pGuiInGame = m_pHud.get();
        return *m_pHud;
    }
    // Returns a copy, so a test can keep it while the application goes on adding entries. In() is
    // not const and cannot be used here.
    std::vector<uint16_t> Feedback() const { return GetQDClientApp()->GetInternal()->m_aFeedbackShown; }

    // Declared first, so it is constructed before the other members and destroyed after them.
    qdv::test::GuiEnvironment m_env{kScreenWidth, kScreenHeight};
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    CQDClientOptions m_options;
    std::unique_ptr<qdv::test::RecordingClientMessage> m_pMessage;
    std::unique_ptr<CGuiMan> m_pGui;
    std::unique_ptr<CQDGuiInGame> m_pHud;
    CQDCCreature* m_pPlayer = nullptr;
};

}  // namespace party_test
