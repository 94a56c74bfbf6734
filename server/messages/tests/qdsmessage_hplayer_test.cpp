// The small requests of a player: map pins, attitudes, portal, respawn, cutscene abort, shut-down
// and the conversation reply.
#include <memory>
#include <string>
#include <vector>

#include "gamerules/qdplayoptions.h"
#include "gamerules/qdworldtimer.h"
#include "handlerfixture.h"
#include "serverapp/qdappmanager.h"
#include "servermodule/qdsmodule.h"

namespace qdv::test {
namespace {

// The game masters' difficulty message.
constexpr uint8_t kDifficulty = 17;

class PlayerRequests : public HandlerTest {
protected:
    static std::vector<uint8_t> AddPin(float a_fX, const char* a_pNote)
    {
        return Request(QD_MAJOR_MAP_PIN, 2, [=](CQDSMessage& r_message) {
            r_message.WriteFloat(a_fX);
            r_message.WriteFloat(2.0f);
            r_message.WriteFloat(3.0f);
            r_message.WriteString(CTavString(a_pNote));
        });
    }
    static std::vector<uint8_t> DeletePin(int32_t a_nNumber)
    {
        return Request(QD_MAJOR_MAP_PIN, 3, [=](CQDSMessage& r_message) { r_message.WriteInt(a_nNumber); });
    }
    static std::vector<uint8_t> ChangePin(int32_t a_nNumber, const char* a_pNote)
    {
        return Request(QD_MAJOR_MAP_PIN, 5, [=](CQDSMessage& r_message) {
            r_message.WriteFloat(7.0f);
            r_message.WriteFloat(8.0f);
            r_message.WriteFloat(9.0f);
            r_message.WriteString(CTavString(a_pNote));
            r_message.WriteInt(a_nNumber);
        });
    }
};

TEST_F(PlayerRequests, PinNumbersGrowAndAreNeverGivenAgain)
{
    CQDSCreature* l_pAnn = MakeCreature(kAnn);
    const CQDSVarTable& r_vars = l_pAnn->m_cLocalVariables;
    EXPECT_EQ(Send(kAnn, AddPin(1.0f, "camp")), 1);
    EXPECT_EQ(r_vars.GetInt(CTavString("QD_TOTAL_MAP_PINS")), 1);
    EXPECT_STREQ(r_vars.GetString(CTavString("QD_MAP_PIN_NTRY_1")).CStr(), "camp");
    EXPECT_EQ(r_vars.GetFloat(CTavString("QD_MAP_PIN_XPOS_1")), 1.0f);
    EXPECT_EQ(r_vars.GetObject(CTavString("QD_MAP_PIN_AREA_1")), m_pArea->m_idSelf);
    EXPECT_TRUE(m_message.WasSent(kAnn, QD_MAJOR_MAP_PIN, 4));

    EXPECT_EQ(Send(kAnn, DeletePin(1)), 1);
    EXPECT_TRUE(r_vars.GetString(CTavString("QD_MAP_PIN_NTRY_1")).IsEmpty());
    EXPECT_EQ(r_vars.GetInt(CTavString("QD_TOTAL_MAP_PINS")), 1);
    EXPECT_EQ(Send(kAnn, AddPin(4.0f, "cave")), 1);
    EXPECT_EQ(r_vars.GetInt(CTavString("QD_TOTAL_MAP_PINS")), 2);
    EXPECT_STREQ(r_vars.GetString(CTavString("QD_MAP_PIN_NTRY_2")).CStr(), "cave");

    // A change above the total makes the pin without raising the total and sends nothing.
    m_message.sent.clear();
    EXPECT_EQ(Send(kAnn, ChangePin(9, "far")), 1);
    EXPECT_STREQ(r_vars.GetString(CTavString("QD_MAP_PIN_NTRY_9")).CStr(), "far");
    EXPECT_EQ(r_vars.GetFloat(CTavString("QD_MAP_PIN_ZPOS_9")), 9.0f);
    EXPECT_EQ(r_vars.GetInt(CTavString("QD_TOTAL_MAP_PINS")), 2);
    EXPECT_TRUE(m_message.sent.empty());
}

TEST_F(PlayerRequests, PinsNeedAnOwnerInAnAreaAndAWholeMessage)
{
    CQDSCreature* l_pAnn = MakeCreature(kAnn);
    // Padded messages are refused before any change.
    std::vector<uint8_t> l_padded = Request(QD_MAJOR_MAP_PIN, 3, [](CQDSMessage& r_message) {
        r_message.WriteInt(1);
        r_message.WriteByte(0);
    });
    EXPECT_EQ(Send(kAnn, l_padded), 0);
    // Other minors are accepted unread.
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_MAP_PIN, 4)), 1);

    l_pAnn->RemoveFromArea();
    EXPECT_EQ(Send(kAnn, AddPin(1.0f, "nowhere")), 0);
    EXPECT_EQ(Send(kAnn, ChangePin(1, "nowhere")), 0);
    EXPECT_EQ(Send(kAnn, DeletePin(1)), 1);
    EXPECT_EQ(l_pAnn->m_cLocalVariables.GetInt(CTavString("QD_TOTAL_MAP_PINS")), 0);

    // An associate whose master is gone has no pin owner.
    CQDSCreature* l_pAssociate = MakeCreature(kBob);
    l_pAssociate->m_oidMaster = 0x7000;
    EXPECT_EQ(Send(kBob, AddPin(1.0f, "lost")), 0);
    // With its master there, the master keeps the pin.
    CQDSCreature* l_pMaster = MakeCreature();
    l_pAssociate->m_oidMaster = l_pMaster->m_idSelf;
    EXPECT_EQ(Send(kBob, AddPin(1.0f, "master's")), 1);
    EXPECT_STREQ(l_pMaster->m_cLocalVariables.GetString(CTavString("QD_MAP_PIN_NTRY_1")).CStr(), "master's");
    EXPECT_TRUE(l_pAssociate->m_cLocalVariables.GetString(CTavString("QD_MAP_PIN_NTRY_1")).IsEmpty());
}

TEST_F(PlayerRequests, AttitudesChangeOneSideWhenLikingAndBothWhenNot)
{
    CQDSCreature* l_pAnn = MakeCreature(kAnn);
    CQDSCreature* l_pBob = MakeCreature(kBob);
    const auto l_attitude = [&](int32_t a_bLikes) {
        return Request(QD_MAJOR_PVP, 3, [&](CQDSMessage& r_message) {
            r_message.WriteObjectId(l_pBob->m_idSelf);
            r_message.WriteBool(a_bLikes);
        });
    };
    l_pAnn->AddPVPListEntry(l_pBob->m_idSelf);
    l_pBob->AddPVPListEntry(l_pAnn->m_idSelf);
    l_pAnn->SetPVPListFlag(l_pBob->m_idSelf, 1, 0);
    l_pBob->SetPVPListFlag(l_pAnn->m_idSelf, 0, 0);
    EXPECT_EQ(Send(kAnn, l_attitude(1)), 0);
    EXPECT_EQ(l_pBob->GetPVPListFlag(l_pAnn->m_idSelf), 1);
    EXPECT_EQ(l_pAnn->GetPVPListFlag(l_pBob->m_idSelf), 1);
    EXPECT_EQ(m_message.sent.size(), 2u);

    m_message.sent.clear();
    EXPECT_EQ(Send(kAnn, l_attitude(0)), 0);
    EXPECT_EQ(l_pBob->GetPVPListFlag(l_pAnn->m_idSelf), 0);
    EXPECT_EQ(l_pAnn->GetPVPListFlag(l_pBob->m_idSelf), 0);
    EXPECT_TRUE(m_message.WasSent(kAnn, QD_MAJOR_PVP, 3));
    EXPECT_TRUE(m_message.WasSent(kBob, QD_MAJOR_PVP, 3));
    // Each side hears that the attitude between them ended.
    EXPECT_EQ(m_message.Feedback(), (std::vector<std::pair<int32_t, uint16_t>>{{kAnn, 203}, {kBob, 203}}));
    EXPECT_EQ(m_message.sent.size(), 6u);

    // A named player without a creature changes nothing.
    Player(kBob)->m_nGameObjectId = QD_OBJECT_INVALID;
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_PVP, 1, [](CQDSMessage& r_message) { r_message.WriteInt(kBob); })), 0);
    EXPECT_EQ(l_pAnn->GetPVPListFlag(l_pBob->m_idSelf), 0);
}

TEST_F(PlayerRequests, DifficultyIsOnlyForGameMastersAndAdministrators)
{
    MakeCreature(kAnn);
    MakeCreature(kMaster);
    Server().m_pServerOptions->m_nDifficultyLevel = 1;
    const auto l_difficulty = Request(QD_MAJOR_PVP, 4, [](CQDSMessage& r_message) { r_message.WriteInt(9); });
    EXPECT_EQ(Send(kAnn, l_difficulty), 0);
    EXPECT_EQ(Server().m_pServerOptions->m_nDifficultyLevel, 1);
    EXPECT_EQ(m_message.Count(QD_MAJOR_DUNGEON_MASTER, kDifficulty), 0u);
    EXPECT_EQ(Send(kMaster, l_difficulty), 0);
    EXPECT_EQ(Server().m_pServerOptions->m_nDifficultyLevel, 4);
    // Every game master hears the new difficulty.
    ASSERT_EQ(m_message.Count(QD_MAJOR_DUNGEON_MASTER, kDifficulty), 1u);
    const HandlerMessage::Sent* l_pDifficulty = m_message.Find(kMaster, QD_MAJOR_DUNGEON_MASTER, kDifficulty);
    ASSERT_NE(l_pDifficulty, nullptr);
    EXPECT_EQ(HandlerMessage::FirstInt(l_pDifficulty->bytes), 4);
}

TEST_F(PlayerRequests, PortalRespawnCutsceneAndShutDown)
{
    CQDSCreature* l_pAnn = MakeCreature(kAnn);
    l_pAnn->m_nPortalState = 1;
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_PORTAL, 1)), 0);
    EXPECT_EQ(l_pAnn->m_nPortalState, 0);
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_PORTAL, 2, [](CQDSMessage& r_message) { r_message.WriteBool(1); })), 1);
    // Leaving the first portal state clears the portal mark; a creature sent on twice (state 2)
    // keeps it.
    for (const auto& [l_nState, l_bKept] : {std::pair{1, 0}, std::pair{2, 1}}) {
        l_pAnn->m_nPortalState = l_nState;
        l_pAnn->m_bPortalRequested = 1;
        EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_PORTAL, 1)), 0);
        EXPECT_EQ(l_pAnn->m_nPortalState, 0);
        EXPECT_EQ(l_pAnn->m_bPortalRequested, l_bKept) << "state " << l_nState;
    }

    const std::string l_sCaller = std::to_string(l_pAnn->m_idSelf);
    const uint32_t l_oidModule = m_server.Module().m_idSelf;
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_DEATH, 2)), 1);
    EXPECT_TRUE(ScriptEventsTo(l_oidModule).empty());
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_DEATH, 1)), 1);
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_CUTSCENE, 1, [](CQDSMessage& r_message) { r_message.WriteByte(1); })), 0);
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_CUTSCENE, 7)), 1);
    EXPECT_EQ(ScriptEventsTo(l_oidModule), (std::vector<std::string>{"33 " + l_sCaller, "38 " + l_sCaller}));

    // An ordinary player's shut-down request is taken and ignored, silently.
    const std::string l_sLogBefore = m_server.Log();
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_SHUT_DOWN_SERVER, 0, [](CQDSMessage& r_message) { r_message.WriteBool(0); })),
              1);
    EXPECT_EQ(m_server.Log(), l_sLogBefore);
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_SHUT_DOWN_SERVER, 0)), 0);
}

TEST_F(PlayerRequests, JournalNotesTakeTheFirstFreeNumberAndOnlyTheirOwnerRemovesThem)
{
    MakeCreature(kAnn);
    MakeCreature(kBob);
    if (Server().m_pWorldTimer == nullptr) {
        Server().m_pWorldTimer = new CQDWorldTimer;  // the server deletes it
    }
    auto l_pModule = std::make_unique<CQDSModule>(CTavString("journey"), 0);
    Server().m_nModuleId = l_pModule->m_idSelf;
    const auto l_add = [](const char* a_pName) {
        return Request(QD_MAJOR_JOURNAL, 13, [=](CQDSMessage& r_message) {
            r_message.WriteString(CTavString(a_pName));
            r_message.WriteString(CTavString("text"));
        });
    };
    const auto l_remove = [](int32_t a_nId) {
        return Request(QD_MAJOR_JOURNAL, 14, [=](CQDSMessage& r_message) {
            r_message.WriteInt(a_nId);
            r_message.WriteBool(0);
        });
    };
    const auto l_ids = [&]() {
        std::vector<uint32_t> l_found;
        for (int32_t i = 0; i < l_pModule->m_aJournalNotes.num; ++i) {
            l_found.push_back(l_pModule->m_aJournalNotes[i].m_nId);
        }
        return l_found;
    };
    EXPECT_EQ(Send(kAnn, l_add("camp")), 1);
    EXPECT_EQ(Send(kAnn, l_add("cave")), 1);
    EXPECT_EQ(l_ids(), (std::vector<uint32_t>{1, 2}));
    // Another player's note stays; the owner's goes and its number is given again.
    EXPECT_EQ(Send(kBob, l_remove(1)), 1);
    EXPECT_EQ(l_ids(), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(Send(kAnn, l_remove(1)), 1);
    EXPECT_EQ(l_ids(), std::vector<uint32_t>{2});
    EXPECT_EQ(Send(kAnn, l_add("ford")), 1);
    EXPECT_EQ(l_ids().size(), 2u);
    EXPECT_EQ(l_pModule->GetNextJournalNoteId(), 3u);

    // Cut short or padded, nothing changes.
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_JOURNAL, 13, [](CQDSMessage& r) { r.WriteString(CTavString("x")); })), 0);
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_JOURNAL, 14, [](CQDSMessage& r) {
                  r.WriteInt(2);
                  r.WriteBool(0);
                  r.WriteByte(9);
              })),
              0);
    EXPECT_EQ(l_ids().size(), 2u);
    Server().m_nModuleId = QD_OBJECT_INVALID;
}

TEST_F(PlayerRequests, DialogReplyToAnObjectThatIsGoneIsRefused)
{
    CQDSCreature* l_pAnn = MakeCreature(kAnn);
    const auto l_reply = [](uint32_t a_oidOwner) {
        return Request(QD_MAJOR_DIALOG, 3, [=](CQDSMessage& r_message) {
            r_message.WriteObjectId(a_oidOwner);
            r_message.WriteDword(0);
            r_message.WriteByte(0);
            r_message.WriteDword(4);
        });
    };
    EXPECT_EQ(Send(kAnn, l_reply(0x7000)), 0);
    // An owner without a conversation does not take the reply either.
    EXPECT_EQ(Send(kAnn, l_reply(l_pAnn->m_idSelf)), 0);
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_DIALOG, 2)), 0);
}

}  // namespace
}  // namespace qdv::test
