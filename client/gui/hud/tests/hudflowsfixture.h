// The HUD's flows under test: a built HUD, a client message that records what the HUD sends, and a
// talk table whose entry n reads "#n" except for the texts a test names.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "clientgui/guisound.h"
#include "gamerules/gametalktable.h"
#include "hudfixture.h"
#include "tavbase/tlktable.h"
#include "testsupport/recordingmessage.h"
#include "testsupport/tlkwriter.h"

namespace hud_test {

class HudFlowsTest : public HudTest {
public:
    void SetUp() override
    {
        m_pMessage = std::make_unique<qdv::test::RecordingClientMessage>(&App());
        In().m_pClientMessage = m_pMessage.get();
        ClearGuiSoundRequests();
    }
    void TearDown() override
    {
        In().m_pClientMessage = nullptr;
        if (g_pTlkTable == m_pTalk.get()) {
            g_pTlkTable = nullptr;
        }
        if (GameTalkTable == m_pTalk.get()) {
            GameTalkTable = nullptr;
        }
        ClearGuiSoundRequests();
    }

    // The talk table of entries "#n", with the texts given.
    void UseTalkTable(const std::map<uint32_t, std::string>& a_texts)
    {
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(70000, a_texts)));
        m_pTalk = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
        g_pTlkTable = m_pTalk.get();
        GameTalkTable = m_pTalk.get();
    }

    size_t Sent(uint8_t a_nMajor, uint8_t a_nMinor) const { return m_pMessage->Count(a_nMajor, a_nMinor); }
    size_t SentAll() const { return m_pMessage->m_aSent.size(); }

    int32_t SoundsNamed(const char* a_pName) const
    {
        int32_t l_nCount = 0;
        for (const CGuiSoundRequest& r_request : GetGuiSoundRequests()) {
            l_nCount += r_request.m_cName == CResRef(a_pName) ? 1 : 0;
        }
        return l_nCount;
    }

    std::unique_ptr<qdv::test::RecordingClientMessage> m_pMessage;
    std::unique_ptr<CTlkTable> m_pTalk;
};

}  // namespace hud_test
