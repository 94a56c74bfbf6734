// The game master's panels' tests: the engine on offscreen Mesa, a client application that is not
// started, logged in as a game master (its player's creature, its object table, a module with the
// current area, a message object that records what it sends) and a GUI manager of 1024 by 768.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clienthud/qdguiingame.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "guitoolkit/guiman.h"
#include "net/networklayer.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "testsupport/guienvironment.h"
#include "testsupport/guimodelwriter.h"
#include "testsupport/recordingmessage.h"

namespace dm_test {

constexpr uint32_t kPlayer = 0x80000101u;
constexpr uint32_t kArea = 0x80000001u;
constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;

using Bytes = std::vector<uint8_t>;

// Lowest byte first, whatever the machine's own order: 0x80000101 becomes 01 01 00 80.
inline Bytes Le32(uint32_t a_nValue)
{
    return {static_cast<uint8_t>(a_nValue), static_cast<uint8_t>(a_nValue >> 8), static_cast<uint8_t>(a_nValue >> 16),
            static_cast<uint8_t>(a_nValue >> 24)};
}

inline Bytes F32(float a_fValue)
{
    uint32_t l_nBits = 0;
    // Copies the bit pattern, since a cast would convert the number and reading through another
    // pointer type is undefined. 1.0f has the bits 0x3F800000 and so becomes 00 00 80 3F.
    std::memcpy(&l_nBits, &a_fValue, sizeof(l_nBits));
    return Le32(l_nBits);
}

inline Bytes Res(const std::string& a_sName)
{
    Bytes l_bytes(a_sName.begin(), a_sName.end());
    // A resource name fills 16 bytes in a message. Shorter names are padded with zeros, longer
    // ones are cut, and one of exactly 16 has no terminating zero.
    l_bytes.resize(16, 0);
    return l_bytes;
}

inline Bytes Join(std::initializer_list<Bytes> a_parts)
{
    Bytes l_bytes;
    for (const Bytes& r_part : a_parts) {
        l_bytes.insert(l_bytes.end(), r_part.begin(), r_part.end());
    }
    return l_bytes;
}

// The payload of a recorded message: what follows 'p', major, minor and the length, without the
// closing bit byte.
inline Bytes DmPayload(const qdv::test::RecordedMessage& a_message)
{
    // The head takes 7 bytes (three single bytes and a 4-byte length) and the closing byte one
    // more, so 8 is the shortest complete message and gives an empty payload. A message of 12
    // bytes gives 4. Anything shorter would put the range's end before its start.
    if (a_message.m_aBytes.size() < 8) {
        return {};
    }
    return Bytes(a_message.m_aBytes.begin() + 7, a_message.m_aBytes.end() - 1);
}

// The constructor builds the client's state, which needs no graphics; SetUp then adds the models
// and the GUI manager, where a failed assertion can stop the test. A HUD exists only if a test
// calls MakeHud().
class DmPanelTest : public ::testing::Test {
protected:
    DmPanelTest()
    {
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        In().m_pGameObjects = new CQDGameObjectArray(1);
        In().m_pOptions = &m_options;
        m_pMessage = std::make_unique<qdv::test::RecordingClientMessage>(GetQDClientApp());
        In().m_pClientMessage = m_pMessage.get();
        In().m_pNetworkLayer = &m_layer;
        m_layer.GetInternal()->m_nGameMasterState = 1;
        // AddCreature writes into the object array, so the array has to be made first.
        m_pPlayer = AddCreature(kPlayer);
        m_pPlayer->m_oidArea = kArea;
        m_pPlayer->m_vPosition = Vector{10.0f, 10.0f, 0.0f};
        App().SetPlayerCreatureId(kPlayer);
        In().m_pModule = new CQDCModule();
        m_pArea = new CQDCArea();
        // The area carries the same id as the player's m_oidArea, so the player stands in the
        // module's current area.
        m_pArea->m_idSelf = kArea;
        In().m_pModule->SetCurrentArea(m_pArea);
    }
    ~DmPanelTest() override
    {
        // The application lets go of the HUD before it is freed. The module, the layer, the
        // recorder and the options follow the same idea: no pointer is left to something that dies
        // later on.
        In().m_pGuiInGame = nullptr;
        m_pHud.reset();
        m_pGui.reset();
        delete In().m_pModule;
        In().m_pModule = nullptr;
        In().m_pNetworkLayer = nullptr;
        In().m_pClientMessage = nullptr;
        In().m_pOptions = nullptr;
        delete In().m_pGameObjects;
        In().m_pGameObjects = nullptr;
        // Last of the client objects, because In() works only while the manager holds the
        // application.
        m_pManager.reset();
        g_pAppManager = nullptr;
        g_pTavBase = nullptr;
        m_pBase.reset();
    }
    void SetUp() override
    {
        // These assertions belong here and not in the constructor, where GoogleTest's fatal ones
        // do not compile. A failure in SetUp also keeps the test body from running.
        ASSERT_TRUE(m_env.IsReady()) << m_env.Error();
        // The pointer, screen and empty models are written before Initialize() and the resize, so
        // that they are already in the install when the GUI manager comes up.
        WriteQuad("GUI_mouse", 4, 4, {255, 255, 0}, {}, {{"root", 0, 0, 0}});
        WriteQuad("GUI_SCREEN", kScreenWidth, kScreenHeight, {20, 20, 20});
        WriteQuad("GUI_empty", 1, 1, {0, 0, 0});
        m_pGui = std::make_unique<CGuiMan>();
        m_pGui->Initialize();
        m_pGui->OnScreenResize(kScreenWidth, kScreenHeight);
    }

    CQDClientApp& App() { return *GetQDClientApp(); }
    CQDClientAppInternal& In() { return *GetQDClientApp()->GetInternal(); }
    CQDCCreature* AddCreature(uint32_t a_oid)
    {
        auto* l_pCreature = new CQDCCreature(a_oid);
        In().m_pGameObjects->AddObjectAtPos(a_oid, l_pCreature);
        return l_pCreature;
    }
    void WriteQuad(const std::string& a_sName, float a_fWidth, float a_fHeight, std::array<uint8_t, 3> a_colour,
                   std::vector<std::string> a_states = {}, std::vector<qdv::test::GuiNode> a_nodes = {})
    {
        qdv::test::GuiModel l_model = qdv::test::FlatPanelModel(a_sName, a_fWidth, a_fHeight, a_colour, a_states);
        l_model.m_nodes = std::move(a_nodes);
        // A fatal assertion in a helper returns from the helper alone: the test is marked as
        // failed, but the caller goes on with its next line.
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), l_model)) << a_sName;
    }
    CQDGuiInGame& MakeHud()
    {
        // Called twice, this destroys the first HUD, so references to it end there.
        m_pHud = std::make_unique<CQDGuiInGame>();
        In().m_pGuiInGame = m_pHud.get();
        return *m_pHud;
    }
    // The minor numbers of one major in the order they were sent, so a test can check count and
    // order at once; empty if nothing of that major went out.
    std::vector<uint8_t> Minors(uint8_t a_nMajor) const
    {
        std::vector<uint8_t> l_minors;
        for (const qdv::test::RecordedMessage& r_message : m_pMessage->m_aSent) {
            if (r_message.m_nMajor == a_nMajor) {
                l_minors.push_back(r_message.m_nMinor);
            }
        }
        return l_minors;
    }

    // Declared first, so it is built before the other members and destroyed after them, and the
    // graphics context outlasts what was loaded with it.
    qdv::test::GuiEnvironment m_env{kScreenWidth, kScreenHeight};
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    CQDClientOptions m_options;
    CNetworkLayer m_layer;
    std::unique_ptr<qdv::test::RecordingClientMessage> m_pMessage;
    std::unique_ptr<CGuiMan> m_pGui;
    std::unique_ptr<CQDGuiInGame> m_pHud;
    // Bare pointers for the tests' use; the fixture does not delete either through them.
    CQDCCreature* m_pPlayer = nullptr;
    CQDCArea* m_pArea = nullptr;
};

}  // namespace dm_test
