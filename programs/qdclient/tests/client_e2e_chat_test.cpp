// Chat and conversation end to end on the demo module: lines typed into the client's chat prompt
// reach the scripted player as talk, tell and party chat (a typed colour token arrives without its
// colour, as the server cuts it from player chat), the scripted player's lines show in the client's
// chat window, and the elder's greeting offers its numbered replies; choosing "1." marks the player
// on the server as greeted, so the greeting does not show again.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "client/qdcplayer.h"
#include "client_e2e_fixture.h"
#include "clienthud/qdguiingame.h"
#include "clientpanels/panelchat.h"
#include "clientpanels/panelconversation.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"

namespace qdv::test::client_e2e {
namespace {

class ClientChatEndToEnd : public ClientEndToEnd {
protected:
    CQDCCreature* CreatureNamed(const char* a_pName)
    {
        for (uint32_t l_oidObject : App().GetAIList()->GetObjectIds()) {
            CQDCCreature* l_pCreature = App().GetClientCreature(l_oidObject);
            if (l_pCreature != nullptr && l_pCreature->m_pStats != nullptr &&
                std::string(l_pCreature->m_pStats->GetFullName().CStr()).rfind(a_pName, 0) == 0) {
                return l_pCreature;
            }
        }
        return nullptr;
    }
    bool Listed(const char* a_pCharacterName)
    {
        for (const std::unique_ptr<CQDCPlayer>& r_pPlayer : App().GetInternal()->m_aPlayerList) {
            if (r_pPlayer->m_sCharacterName == CTavString(a_pCharacterName)) {
                return true;
            }
        }
        return false;
    }
    bool WitnessHeard(uint8_t a_nMode, const std::string& a_sText)
    {
        for (const ChatLine& r_line : m_watcher->Chat()) {
            if (r_line.mode == a_nMode && r_line.text == a_sText) {
                return true;
            }
        }
        return false;
    }
    std::string WitnessChat()
    {
        std::string l_sText;
        for (const ChatLine& r_line : m_watcher->Chat()) {
            l_sText += "\n  " + std::to_string(r_line.mode) + " " + r_line.text;
        }
        return l_sText;
    }
    // The lines of the main chat window's log that end with the text.
    bool WindowShows(uint32_t a_nType, const std::string& a_sEnd)
    {
        for (const CGuiChatLine& r_line : App().GetGuiInGame()->GetChatWindow().GetLines()) {
            const std::string l_sText = r_line.m_sText.CStr() != nullptr ? r_line.m_sText.CStr() : "";
            if (r_line.m_nType == a_nType && l_sText.size() >= a_sEnd.size() &&
                l_sText.compare(l_sText.size() - a_sEnd.size(), a_sEnd.size(), a_sEnd) == 0) {
                return true;
            }
        }
        return false;
    }
    std::string EntryText()
    {
        const CPanelConversation* l_pPanel = App().GetGuiInGame()->GetDialogPanel();
        return l_pPanel != nullptr && l_pPanel->m_sLine.CStr() != nullptr ? l_pPanel->m_sLine.CStr() : "";
    }
    void WalkTo(float a_fX, float a_fY)
    {
        CQDCModule* l_pModule = App().GetModule();
        CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
        ASSERT_NE(l_pArea, nullptr);
        ASSERT_TRUE(Message().SendMoveToPoint(l_pArea->m_idSelf, Vector{a_fX, a_fY, 0.0f}, 0, 1, 0, 1, kInvalidId));
        ASSERT_TRUE(Play([&] {
            const CQDCCreature* l_pOwn = App().GetPlayerCreature();
            return l_pOwn != nullptr && std::hypot(l_pOwn->m_vLastReceivedPosition.x - a_fX,
                                                   l_pOwn->m_vLastReceivedPosition.y - a_fY) < 1.5f;
        })) << "the client's creature did not arrive";
    }
    // Talks to the creature and waits for an entry with replies.
    void TalkTo(CQDCCreature* a_pCreature)
    {
        CQDGuiInGame* l_pGui = App().GetGuiInGame();
        const int32_t l_nRefreshes = l_pGui->GetDialogPanel() != nullptr ? l_pGui->GetDialogPanel()->m_nRefreshes : 0;
        auto l_replied = [&] {
            const CPanelConversation* l_pPanel = l_pGui->GetDialogPanel();
            return l_pPanel != nullptr && l_pPanel->m_nRefreshes > l_nRefreshes && !l_pPanel->m_aReplyIds.empty();
        };
        // The server may still be closing the last conversation: the request is asked again.
        bool l_bReplied = false;
        for (int l_nTry = 0; l_nTry < 4 && !l_bReplied; ++l_nTry) {
            ASSERT_TRUE(Message().SendTalkTo(a_pCreature->m_idSelf));
            l_bReplied = Play(l_replied, 3000);
        }
        std::string l_sWindow;
        for (const CGuiChatLine& r_line : App().GetGuiInGame()->GetChatWindow().GetLines()) {
            l_sWindow += std::string("\n  ") + (r_line.m_sText.CStr() != nullptr ? r_line.m_sText.CStr() : "");
        }
        ASSERT_TRUE(l_bReplied) << "no replies; received " << ReceivedKeys() << "; the chat window shows" << l_sWindow;
    }
};

TEST_F(ClientChatEndToEnd, TypedLinesReachTheOtherPlayerAndTheElderGreetsOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(EnterWatcher("Bob"));
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Ada"));
    ASSERT_TRUE(Play([&] { return App().GetGuiInGame() != nullptr && App().GetGuiInGame()->IsBuilt(); }));
    ASSERT_TRUE(Play([&] { return Listed("Bob Tester") && CreatureNamed("Bob") != nullptr; }))
        << "the player list never named the witness's character";

    // ---- The client's typed lines, as the witness hears them ----
    const int32_t kTalk = CPanelChatPrompt::kModeTalk;
    CPanelChatPrompt::ProcessLine(CTavString("Ada says hello."), kTalk);
    CPanelChatPrompt::ProcessLine(CTavString("/t \"Bob Tester\" Hello, Bob."), kTalk);
    CPanelChatPrompt::ProcessLine(CTavString("/p Ada to the party."), kTalk);
    // The server cuts the colour token a player types; its closing tag stays as plain text.
    CPanelChatPrompt::ProcessLine(CTavString("<c\x01\xFF\x01>green</c> words"), kTalk);
    EXPECT_TRUE(Play([&] {
        return WitnessHeard(1, "Ada says hello.") && WitnessHeard(4, "Hello, Bob.") &&
               WitnessHeard(6, "Ada to the party.") && WitnessHeard(1, "green</c> words");
    })) << "the witness heard" << WitnessChat();

    // ---- The witness's lines in the client's chat window ----
    ASSERT_TRUE(m_watcher->Say("Bob says hello."));
    ASSERT_TRUE(m_watcher->Tell("Ada Tester", "Well met, Ada."));
    ASSERT_TRUE(m_watcher->SayToParty("Bob to the party."));
    EXPECT_TRUE(Play([&] {
        return WindowShows(CPanelChat::kTypeTalk, "Bob says hello.") &&
               WindowShows(CPanelChat::kTypeTell, "Well met, Ada.") &&
               WindowShows(CPanelChat::kTypeParty, "Bob to the party.");
    })) << "the chat window lacks the witness's lines";
    for (const CGuiChatLine& r_line : App().GetGuiInGame()->GetChatWindow().GetLines()) {
        const std::string l_sText = r_line.m_sText.CStr() != nullptr ? r_line.m_sText.CStr() : "";
        EXPECT_EQ(l_sText.find("\x01\xFF\x01"), std::string::npos) << "a typed colour reached the window: " << l_sText;
    }
    // The demo window's log hangs below its top and ends above its text area, inside its clip, and
    // it shows its end: the newest line is on screen.
    {
        CPanelChat& r_main = *App().GetGuiInGame()->m_pMainChat;
        Gob* l_pLog = r_main.m_edit.GetModel();
        ASSERT_NE(l_pLog, nullptr);
        auto l_nodeY = [&](const char* a_pNode) {
            Vector l_vAt{0.0f, 0.0f, 0.0f};
            Quaternion l_turn{1.0f, 0.0f, 0.0f, 0.0f};
            EXPECT_NE(l_pLog->GetPartTransform(a_pNode, &l_vAt, &l_turn), 0) << a_pNode;
            return r_main.GetY() + l_vAt.y;
        };
        const float l_fTextTop = l_nodeY("text0");
        const float l_fTextBottom = l_nodeY("text1");
        EXPECT_LE(l_fTextTop, r_main.GetY()) << "the log starts above its window";
        EXPECT_LE(l_nodeY("bottom"), l_fTextBottom);
        EXPECT_GE(l_nodeY("top"), l_fTextTop);
        EXPECT_GT(l_fTextBottom, r_main.GetTextAreaTop()) << "the log reaches into the bars below";
        EXPECT_LT(l_fTextBottom, l_fTextTop);
        EXPECT_TRUE(r_main.m_edit.IsShowingEnd()) << "the newest line is out of view";
    }

    // ---- The elder: his greeting with two numbered replies; "1." greets him ----
    ASSERT_TRUE(Play([&] { return CreatureNamed("Old Tam") != nullptr; })) << "the elder was never sent";
    ASSERT_NO_FATAL_FAILURE(WalkTo(9.0f, 8.0f));
    ASSERT_NO_FATAL_FAILURE(TalkTo(CreatureNamed("Old Tam")));
    CPanelConversation* l_pPanel = App().GetGuiInGame()->GetDialogPanel();
    EXPECT_EQ(EntryText(), "Welcome to the yard, stranger. Mind the goblin by the pillar.");
    ASSERT_EQ(l_pPanel->GetReplyCount(), 2u);
    StringGob* l_pNumbers = l_pPanel->m_replyList.m_prefix.m_text.GetString();
    ASSERT_GE(l_pNumbers->GetLineCount(), 2);
    EXPECT_STREQ(l_pNumbers->GetLineText(l_pPanel->FirstLineOfReply(0)), "1.");
    EXPECT_STREQ(l_pNumbers->GetLineText(l_pPanel->FirstLineOfReply(1)), "2.");
    App().GetGuiInGame()->SelectConversationReply(1);
    ASSERT_TRUE(Play([&] { return App().GetGuiInGame()->GetDialogPanel() == nullptr; }))
        << "the conversation did not end after the reply";

    // Greeted, the player hears the elder's other line, spoken without replies, and no greeting.
    const size_t l_nLinesBefore = App().GetGuiInGame()->GetChatWindow().GetLines().size();
    ASSERT_TRUE(Message().SendTalkTo(CreatureNamed("Old Tam")->m_idSelf));
    EXPECT_TRUE(Play([&] { return WindowShows(CPanelChat::kTypeTalk, "Back again? The cellar door is on the east wall."); }))
        << "the server did not keep the player's demo_greeted";
    const std::vector<CGuiChatLine>& r_lines = App().GetGuiInGame()->GetChatWindow().GetLines();
    for (size_t i = l_nLinesBefore; i < r_lines.size(); ++i) {
        EXPECT_EQ(std::string(r_lines[i].m_sText.CStr()).find("Welcome to the yard"), std::string::npos);
    }
    EXPECT_TRUE(EntryText().find("Welcome to the yard") == std::string::npos);
}

}  // namespace
}  // namespace qdv::test::client_e2e
