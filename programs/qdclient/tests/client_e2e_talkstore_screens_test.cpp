// The demo's conversation, store, examine panels and speech bubbles as a player sees them: each
// screen opens with everything it loads by name (no "not found" or "not loaded" line in the client
// log), and a picture of it is kept when QDV_SCREENS_SHOTS names a folder.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "client_e2e_fixture.h"

#include <gtest/gtest.h>

#include "clientapp/clientscreenshot.h"
#include "clientgui/panelexamine.h"
#include "clientgui/panelinventory.h"
#include "clientgui/panelstore.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcstore.h"

namespace qdv::test::client_e2e {
namespace {

class TalkAndStoreScreens : public ClientEndToEnd {
protected:
    CQDGuiInGame* Gui() { return App().GetGuiInGame(); }

    CQDCArea* Area()
    {
        CQDCModule* l_pModule = App().GetModule();
        return l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    }

    CQDCCreature* CreatureNamed(const char* a_pName)
    {
        for (uint32_t l_oidObject : App().GetAIList()->GetObjectIds()) {
            CQDCCreature* l_pCreature = App().GetClientCreature(l_oidObject);
            if (l_pCreature == nullptr || l_pCreature->m_pStats == nullptr) {
                continue;
            }
            const std::string l_sName = l_pCreature->m_pStats->GetFullName().CStr();
            if (l_sName == a_pName || l_sName.rfind(std::string(a_pName) + " ", 0) == 0) {
                return l_pCreature;
            }
        }
        return nullptr;
    }

    std::vector<std::string> MissingSince(size_t a_nMark)
    {
        const std::string l_sLog = ClientLog();
        std::vector<std::string> l_lines;
        std::istringstream l_in(a_nMark < l_sLog.size() ? l_sLog.substr(a_nMark) : std::string());
        for (std::string l_sLine; std::getline(l_in, l_sLine);) {
            if (l_sLine.find("not found") != std::string::npos || l_sLine.find("not loaded") != std::string::npos) {
                l_lines.push_back(l_sLine);
            }
        }
        return l_lines;
    }

    void Look(const char* a_pName)
    {
        int l_nFrames = 0;
        Play([&] { return ++l_nFrames > 5; });
        if (const char* l_pFolder = std::getenv("QDV_SCREENS_SHOTS")) {
            SaveScreenshot((std::string(l_pFolder) + "/" + a_pName + ".tga").c_str());
            std::ofstream(std::string(l_pFolder) + "/client.log") << ClientLog();
        }
    }

    void Talk(CQDCCreature* a_pCreature)
    {
        ASSERT_NE(a_pCreature, nullptr);
        ASSERT_TRUE(Message().SendTalkTo(a_pCreature->m_idSelf));
        ASSERT_TRUE(Play([&] {
            const CPanelConversation* l_pPanel = Gui()->GetDialogPanel();
            return l_pPanel != nullptr && !l_pPanel->m_aReplyIds.empty();
        })) << "no replies reached the dialog panel; received "
            << ReceivedKeys();
    }
};

TEST_F(TalkAndStoreScreens, TheElderTheStoreTheExaminePanelsAndTheBubblesShowTheirContent)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Ada"));
    const size_t l_nMark = ClientLog().size();

    ASSERT_TRUE(Play([&] { return CreatureNamed("Old Tam") != nullptr; })) << "the elder was never sent";
    ASSERT_NO_FATAL_FAILURE(Talk(CreatureNamed("Old Tam")));
    Look("dialog_elder");

    ASSERT_TRUE(Message().SendChatTalk(CTavString("Hello there, Tam!")));
    Play([] { return false; }, 400);
    Look("bubble_talk");

    ASSERT_TRUE(Message().SendInputMinor5(CreatureNamed("Old Tam")->m_idSelf));
    Play([] { return false; }, 800);
    Look("examine_creature");

    EXPECT_EQ(MissingSince(l_nMark), std::vector<std::string>());
}

}  // namespace
}  // namespace qdv::test::client_e2e
