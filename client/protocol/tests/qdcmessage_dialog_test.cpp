// Texts the server sends about a creature: a conversation's line and replies with the tokens of the
// creature they are about, the stand-in texts of empty replies, the conversation marks of the player
// and the partner, a reply list longer than its message, and a refused trade naming the other party.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/qdccreaturestats.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clienthud/qdctlktable.h"
#include "clientpanels/panelconversation.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tlktable.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"
#include "servermessagebytes.h"

namespace qdv::test {
// A namespace of its own: the unity build puts this file beside the other message tests.
namespace dialog_test {

// The player and the guard are registered in the fixture's constructor, so a message naming one of
// them finds a creature.
constexpr uint32_t kPlayer = 0x80000001u;
constexpr uint32_t kGuard = 0x80000002u;
constexpr uint32_t kStranger = 0x80000009u;  // not known to the client
constexpr uint32_t kNameStrRef = 100;        // the fallback of the first-name token

// The bytes are built on the first call and kept for later tests. Texts are added in index order,
// so the index in the vector is the string reference the client looks up; skipping an entry would
// shift the ones after it.
const std::string& DialogTalkTable()
{
    static const std::string s_sBytes = [] {
        // The highest reference in use is 6794, so the list needs 6795 entries. Entries not filled
        // in below stay empty texts.
        std::vector<std::string> l_texts(6795);
        l_texts[6794] = "<FirstName> is busy";
        l_texts[kNameStrRef] = "friend";
        l_texts[1741] = "[Continue]";
        l_texts[1742] = "[End Dialog]";
        TlkWriter l_tlk;
        for (const std::string& r_sText : l_texts) {
            l_tlk.AddText(r_sText);
        }
        return l_tlk.Build();
    }();
    return s_sBytes;
}

using Writer = std::function<void(CQDMessage&)>;

// Puts a 0 flag before the text itself. The spoken line and the replies share this form, so a
// change here alters both messages.
void WritePlain(CQDMessage& r_m, const char* a_pText)
{
    r_m.WriteBool(0);
    r_m.WriteString(CTavString(a_pText));
}

// Builds a small client by hand: base, manager, client app, talk table, GUI and two creatures.
// Tests send bytes through Handle and then read the panel, the creatures and the chat window.
class DialogTest : public ::testing::Test {
protected:
    DialogTest()
    {
        m_pBase = std::make_unique<CTavBase>();
        // Set before the other client objects are built; the destructor clears it again just
        // before the base goes.
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        m_pMessage = std::make_unique<CQDCMessage>(GetQDClientApp());
        // The file has to be on disk before the talk table is opened two lines further down.
        EXPECT_TRUE(m_install.WriteFile("dialog.tlk", DialogTalkTable()));
        m_pTalk = std::make_unique<CQDCTlkTable>();
        EXPECT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
        CTlkTableToken l_token;
        l_token.m_sToken = "FirstName";
        l_token.m_nColumn1 = 3;
        l_token.m_nColumn2 = static_cast<int32_t>(kNameStrRef);
        // The 9 is the length of "FirstName"; the hash has to be taken over the same text as
        // m_sToken.
        l_token.m_nHash = CRC32OfText("FirstName", 9);
        m_pTalk->m_lTokens.push_back(l_token);

        CQDClientAppInternal& r_in = Internal();
        // The GUI and the object array are plain allocations that the destructor deletes by hand.
        r_in.m_pGuiInGame = new CQDGuiInGame();
        r_in.m_pGuiInGame->Build();
        r_in.m_pGameObjects = new CQDGameObjectArray(1);
        m_pPlayer = Add(new CQDCCreature(kPlayer));
        m_pPlayer->GetStats()->m_sFirstName = "Ann";
        m_pGuard = Add(new CQDCCreature(kGuard));
        m_pGuard->GetStats()->m_sFirstName = "Bo";
        GetQDClientApp()->SetPlayerCreatureId(kPlayer);
    }
    // The GUI and the objects go first, because Internal() reaches them through the client app
    // that the manager owns. Their pointers are set to null so that nothing left in the app points
    // at deleted memory when the manager is reset.
    ~DialogTest() override
    {
        CQDClientAppInternal& r_in = Internal();
        delete r_in.m_pGuiInGame;
        delete r_in.m_pGameObjects;
        r_in.m_pGuiInGame = nullptr;
        r_in.m_pGameObjects = nullptr;
        m_pMessage.reset();
        m_pManager.reset();
        g_pAppManager = nullptr;
        m_pTalk.reset();
        g_pTavBase = nullptr;
        m_pBase.reset();
    }

    // Files the creature under its own id and hands the pointer back, so that a new creature can
    // be registered and kept in one expression.
    CQDCCreature* Add(CQDCCreature* a_pCreature)
    {
        Internal().m_pGameObjects->AddObjectAtPos(a_pCreature->m_idSelf, a_pCreature);
        return a_pCreature;
    }
    // Builds a message of major 20 and returns the handler's answer: 1 where the tests expect it
    // taken, 0 where refused. The end message passes nullptr as it has no body to write.
    int Handle(uint8_t a_nMinor, const Writer& a_write)
    {
        const std::vector<uint8_t> l_message = ServerMessage(20, a_nMinor, a_write);
        return m_pMessage->HandleConnectedServerMessage(l_message.data(), static_cast<uint32_t>(l_message.size()));
    }
    int Handle35(uint8_t a_nMinor, const Writer& a_write)
    {
        const std::vector<uint8_t> l_message = ServerMessage(35, a_nMinor, a_write);
        return m_pMessage->HandleConnectedServerMessage(l_message.data(), static_cast<uint32_t>(l_message.size()));
    }
    CQDClientAppInternal& Internal() { return *GetQDClientApp()->GetInternal(); }
    CPanelConversation* Panel() { return Internal().m_pGuiInGame->GetDialogPanel(); }
    // The replies message: conversation 77, the end flag, no zoom, the subject, the two counts and
    // the replies (ids from 10 on).
    Writer Replies(int32_t a_bEnd, uint32_t a_oidSubject, uint32_t a_nFirst, uint32_t a_nSecond,
                   std::vector<const char*> a_texts)
    {
        // Captures by value, because the writer runs after Replies has returned and its parameters
        // are gone.
        return [=](CQDMessage& r_m) {
            r_m.WriteDword(77);
            r_m.WriteBool(a_bEnd);
            r_m.WriteBool(1);
            r_m.WriteObjectId(a_oidSubject);
            // The counts are written as given, not taken from a_texts, so a test can announce more
            // replies than it sends.
            r_m.WriteDword(a_nFirst);
            r_m.WriteDword(a_nSecond);
            uint32_t l_nId = 10;
            for (const char* l_pText : a_texts) {
                WritePlain(r_m, l_pText);
                r_m.WriteDword(l_nId++);
            }
        };
    }

    // Declared first and so destroyed last, after the objects that work with files in the install.
    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CQDCMessage> m_pMessage;
    std::unique_ptr<CQDCTlkTable> m_pTalk;
    CQDCCreature* m_pPlayer = nullptr;
    CQDCCreature* m_pGuard = nullptr;
};

TEST_F(DialogTest, ALineNamesItsSubjectAndTheSpeakerBecomesThePartner)
{
    ASSERT_EQ(Handle(1,
                     [](CQDMessage& r_m) {
                         r_m.WriteObjectId(kGuard);
                         r_m.WriteObjectId(kGuard);
                         // The third id is the token's subject: the first two name the guard, yet
                         // the line comes out with the player's "Ann".
                         r_m.WriteObjectId(kPlayer);
                         WritePlain(r_m, "Halt, <FirstName>!");
                     }),
              1);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Panel()->m_sLine, "Halt, Ann!");
    EXPECT_EQ(Panel()->m_oidSpeaker, kGuard);
    EXPECT_EQ(m_pTalk->m_pTokenSubject, nullptr) << "the table keeps no hold on the subject";
    EXPECT_EQ(m_pGuard->m_oidConversationPartner, kPlayer);
    // Both creatures get each other as partner, but the talked-to mark is set on the speaker
    // alone.
    EXPECT_EQ(m_pGuard->m_bTalkedTo, 1);
    EXPECT_EQ(m_pPlayer->m_oidConversationPartner, kGuard);
    EXPECT_EQ(m_pPlayer->m_bTalkedTo, 0);
    EXPECT_EQ(GetQDClientApp()->GetDialogValue(), kGuard);

    // The end releases both.
    ASSERT_EQ(Handle(5, nullptr), 1);
    EXPECT_EQ(m_pGuard->m_oidConversationPartner, QD_OBJECT_INVALID);
    EXPECT_EQ(m_pGuard->m_bTalkedTo, 0);
    EXPECT_EQ(m_pPlayer->m_oidConversationPartner, QD_OBJECT_INVALID);
    EXPECT_EQ(GetQDClientApp()->GetDialogValue(), QD_OBJECT_INVALID);
}

TEST_F(DialogTest, RepliesTakeTheirSubjectAndEmptyOnesTheTextOfTheEndFlag)
{
    ASSERT_EQ(Handle(1,
                     [](CQDMessage& r_m) {
                         r_m.WriteObjectId(kGuard);
                         r_m.WriteObjectId(kGuard);
                         r_m.WriteObjectId(kGuard);
                         WritePlain(r_m, "Well?");
                     }),
              1);
    // End flag 1 turns the empty reply into text 1742, and subject kGuard turns the token into
    // "Bo". The counts 1 and 1 match the two replies sent.
    ASSERT_EQ(Handle(2, Replies(1, kGuard, 1, 1, {"", "Bye, <FirstName>."})), 1);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Panel()->m_aReplies, (std::vector<CTavString>{CTavString("[End Dialog]"), CTavString("Bye, Bo.")}));
    EXPECT_EQ(Panel()->m_aReplyIds, (std::vector<uint32_t>{10, 11}));
    EXPECT_EQ(Panel()->m_nConversation, 77u);
    EXPECT_EQ(Panel()->m_nSecondCount, 1u);

    // A subject the client does not know leaves the token its fallback; without the end flag an
    // empty reply continues.
    ASSERT_EQ(Handle(2, Replies(0, kStranger, 2, 0, {"", "Hello, <FirstName>."})), 1);
    // Two entries, not four: the second message replaces the replies of the first. "friend" is
    // text 100, which the token names in m_nColumn2.
    EXPECT_EQ(Panel()->m_aReplies, (std::vector<CTavString>{CTavString("[Continue]"), CTavString("Hello, friend.")}));
}

TEST_F(DialogTest, MoreRepliesThanTheMessageHoldsAreRefusedUnread)
{
    // The counts add up to 0x80000000, or 2147483648, while the body holds one reply. As a signed
    // 32-bit number that total would be negative, so a check made in signed arithmetic could let
    // it through.
    ASSERT_EQ(Handle(2, Replies(0, kGuard, 0x40000000u, 0x40000000u, {"Yes"})), 0);
    EXPECT_EQ(Panel(), nullptr) << "no replies were shown";
}

TEST_F(DialogTest, ARefusedTradeNamesTheCreatureItIsAbout)
{
    // Kind 1, reason 1: the refusal's text is fetched about the object.
    ASSERT_EQ(Handle35(11,
                       [](CQDMessage& r_m) {
                           r_m.WriteByte(1);
                           r_m.WriteByte(1);
                           r_m.WriteObjectId(kGuard);
                       }),
              1);
    const std::vector<CGuiChatLine>& r_lines = Internal().m_pGuiInGame->GetChatWindow().GetLines();
    // Has to stop the test when it fails, since back() on an empty vector is undefined.
    ASSERT_FALSE(r_lines.empty());
    // Text 6794 is "<FirstName> is busy"; with the guard as its subject the token becomes "Bo".
    EXPECT_EQ(std::string(r_lines.back().m_sText.CStr()), "Bo is busy");
    EXPECT_EQ(m_pTalk->m_pTokenSubject, nullptr);
}

}  // namespace dialog_test
}  // namespace qdv::test
