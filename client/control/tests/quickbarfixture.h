// Set-up of the quick bar panel's tests on the offscreen engine: the panel model with its twelve
// button places, the three button models and the end pieces, a GUI manager on a 800 x 600
// screen, the HUD with a quick bar built from them, and a talk table that names the two bar
// prefixes and the game master's entries.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "clientcontrol/guiquickbarslot.h"
#include "clientpanels/panelquickbar.h"
#include "controlfixture.h"
#include "gamerules/gametalktable.h"
#include "guitoolkit/guiman.h"
#include "net/qdmessage.h"
#include "tavbase/tlktable.h"
#include "testsupport/guienvironment.h"
#include "testsupport/guimodelwriter.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test {

using Bytes = std::vector<uint8_t>;

inline Bytes Join(std::initializer_list<Bytes> a_parts)
{
    Bytes l_bytes;
    for (const Bytes& r_part : a_parts) {
        l_bytes.insert(l_bytes.end(), r_part.begin(), r_part.end());
    }
    return l_bytes;
}

// A 32-bit length and the characters.
inline Bytes Text(const std::string& a_sText)
{
    Bytes l_bytes = {static_cast<uint8_t>(a_sText.size()), static_cast<uint8_t>(a_sText.size() >> 8), 0, 0};
    l_bytes.insert(l_bytes.end(), a_sText.begin(), a_sText.end());
    return l_bytes;
}

// A 16-character resource name.
inline Bytes Name(const std::string& a_sName)
{
    Bytes l_bytes(a_sName.begin(), a_sName.end());
    l_bytes.resize(16, 0);
    return l_bytes;
}

inline Bytes Int(int32_t a_nValue)
{
    const auto l_nValue = static_cast<uint32_t>(a_nValue);
    return {static_cast<uint8_t>(l_nValue), static_cast<uint8_t>(l_nValue >> 8), static_cast<uint8_t>(l_nValue >> 16),
            static_cast<uint8_t>(l_nValue >> 24)};
}

// A whole player message: header, the byte area's length, the byte area and the bit area's byte.
inline Bytes Message(uint8_t a_nMajor, uint8_t a_nMinor, const Bytes& a_body, uint8_t a_nBits = 0x60)
{
    const uint32_t l_nLength = 7 + static_cast<uint32_t>(a_body.size());
    Bytes l_bytes = {'p', a_nMajor, a_nMinor, static_cast<uint8_t>(l_nLength), static_cast<uint8_t>(l_nLength >> 8), 0,
                     0};
    l_bytes.insert(l_bytes.end(), a_body.begin(), a_body.end());
    l_bytes.push_back(a_nBits);
    return l_bytes;
}

// A server-to-player message as the client's reader takes it.
inline Bytes ServerBytes(uint8_t a_nMajor, uint8_t a_nMinor, const std::function<void(CQDMessage&)>& a_write)
{
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(16, -1);
    if (a_write) {
        a_write(l_writer);
    }
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    Bytes l_message(3);
    if (l_writer.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
        l_message.assign(l_pBytes, l_pBytes + l_nSize);
    }
    l_message[0] = 'P';
    l_message[1] = a_nMajor;
    l_message[2] = a_nMinor;
    return l_message;
}

class QuickBarPanelTest : public ControlTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_env.IsReady()) << m_env.Error();
        ControlTest::SetUp();
        std::vector<GuiNode> l_places = {{"root", 0, 0, 0}};
        for (int i = 1; i <= 12; ++i) {
            char l_aNode[16];
            std::snprintf(l_aNode, sizeof(l_aNode), "Slot%02d", i);
            l_places.push_back({l_aNode, static_cast<float>(i) * 0.4f, 0.2f, 0.0f});
        }
        WriteModel("PNL_QUICK_BAR", 800, 60, {}, l_places);
        for (const char* l_pButton : {"QB_BUT66", "QB_BUT67", "QB_BUT67END"}) {
            WriteModel(l_pButton, 36, 36,
                       {"up", "down", "hilite", "disabled", "encouraged", CGuiQuickBarSlot::kStateMode,
                        CGuiQuickBarSlot::kStateEquip},
                       {{"text", 0, 0, 0}, {"icon", 0, 0, 0}, {"count0", -16, 16, 0}, {"count1", 16, -16, 0}});
        }
        WriteModel("GUI_QBAR_ENDS", 1024, 60, {}, {});
        WriteModel("GUI_ICON_1X1S", 32, 32, {}, {{"icon", 0, 0, 0}});
        WriteModel("GUI_ICON_1X1L", 32, 32, {}, {{"icon", 0, 0, 0}});
        WriteModel("GUI_mouse", 4, 4, {}, {{"root", 0, 0, 0}});
        WriteModel("GUI_SCREEN", 800, 600, {}, {});
        ASSERT_TRUE(m_env.Install().WriteFile("dialog.tlk", BuildNumberedTalkTable(110730, {{68688, "S-"},
                                                                                              {68689, "C-"},
                                                                                              {6656, "Take levels"},
                                                                                              {67732, "Creature"}})));
        m_pBase->LoadAliases("qdv.ini");
        ASSERT_EQ(m_talk.OpenMainTable("HD0:dialog"), 1);
        GameTalkTable = &m_talk;
        GetClientProgram().m_pGuiMan = std::make_unique<CGuiMan>();
        Gui().Initialize();
        Gui().OnScreenResize(800, 600);
        Gui().SetMousePosition(400, 300);
        In().m_pGuiInGame = new CQDGuiInGame();
        In().m_pGuiInGame->m_pQuickBar = new CPanelQuickBar();
        m_env.ClearGuiSounds();
    }
    void TearDown() override
    {
        if (CGuiTargetPicker* l_pPicker = CGuiTargetPicker::GetActive()) {
            l_pPicker->Cancel();
        }
        Gui().CancelTopPanels();
        delete In().m_pGuiInGame;
        In().m_pGuiInGame = nullptr;
        GetClientProgram().m_pGuiMan.reset();
        GameTalkTable = nullptr;
        ControlTest::TearDown();
    }

    void WriteModel(const std::string& a_sName, float a_fWidth, float a_fHeight, std::vector<std::string> a_states,
                    std::vector<GuiNode> a_nodes)
    {
        GuiModel l_model = FlatPanelModel(a_sName, a_fWidth, a_fHeight, {200, 200, 200}, std::move(a_states));
        l_model.m_nodes = std::move(a_nodes);
        ASSERT_TRUE(WriteGuiModel(m_env.Install(), l_model)) << a_sName;
    }

    CGuiMan& Gui() { return *GetClientProgram().m_pGuiMan; }
    CPanelQuickBar& Bar() { return *In().m_pGuiInGame->m_pQuickBar; }
    CGuiQuickBarSlot& Slot(int a_nIndex) { return Bar().m_aSlots[a_nIndex]; }
    // The set-slot records sent, whole.
    std::vector<Bytes> Records() const
    {
        std::vector<Bytes> l_records;
        for (const RecordedMessage& r_message : m_pMessage->Sent(30, 2)) {
            l_records.push_back(r_message.m_aBytes);
        }
        return l_records;
    }
    // The bytes of a recorded message after its letter, major and minor.
    static Bytes Body(const RecordedMessage& a_message)
    {
        return Bytes(a_message.m_aBytes.begin() + 3, a_message.m_aBytes.end());
    }
    // The server's message handed to the client's reader; its answer.
    int Receive(const Bytes& a_message)
    {
        return m_pMessage->HandleConnectedServerMessage(a_message.data(), static_cast<uint32_t>(a_message.size()));
    }

    GuiEnvironment m_env{800, 600};
    CTlkTable m_talk;
};

}  // namespace qdv::test
