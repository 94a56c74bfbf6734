// The small senders: login, custom tokens, module, load bar, save/load, camera, sound objects,
// conversation and inventory messages, each checked byte for byte against a body written out from
// the wire layout alone.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverobject/qdsdialog.h"
#include "servermessages/qdsmessage.h"
#include "tavbase/tlktable.h"
#include "testsupport/messageserver.h"
#include "testsupport/wireexpect.h"

namespace qdv::test {
namespace senders_test {

// Runs one sender per case on a capturing message object, then compares receiver and bytes with an
// ExpectedWire built by the case. The capture overrides SendBytesToPlayer, copies what arrives and
// accepts all of it, so a false from a sender is the sender's own decision. Four tables feed the
// same test body, WritesTheLayoutToItsReceiver; a second fixture holds the rules that need server
// state or more than one call: refused arguments, the custom token list and the pause with its
// exempt objects. Both fixtures admit the same two players.
class SenderCapture : public CQDSMessage {
public:
    struct Sent {
        int32_t player;
        std::vector<uint8_t> bytes;
    };
    std::vector<Sent> sent;

protected:
    bool SendBytesToPlayer(uint32_t a_nPlayerId, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        // The cast back to signed lets the receiver be compared with group constants such as kAll.
        sent.push_back({static_cast<int32_t>(a_nPlayerId), std::vector<uint8_t>(a_pBytes, a_pBytes + a_nLength)});
        return true;
    }
};

// A packed field of the bit area, most significant bit first.
ExpectedWire& Bits(ExpectedWire& r_wire, uint32_t a_nValue, int a_nBits)
{
    // Walks from bit a_nBits - 1 down to bit 0, so 11 in 4 bits gives 1, 0, 1, 1 and 2 in 2 bits
    // gives 1, 0. Higher bits of the value are left out.
    for (int i = a_nBits - 1; i >= 0; --i) {
        r_wire.Bit(((a_nValue >> i) & 1) != 0);
    }
    return r_wire;
}

// The whole message as it leaves: letter, major, minor, then the body (none for a bare header).
std::vector<uint8_t> Message(uint8_t a_nMajor, uint8_t a_nMinor, const ExpectedWire* a_pBody)
{
    std::vector<uint8_t> l_out = {'P', a_nMajor, a_nMinor};
    // Null and an empty body differ: whatever Bytes() gives for an empty wire is appended, while
    // null leaves exactly 3 bytes.
    if (a_pBody != nullptr) {
        const std::vector<uint8_t> l_body = a_pBody->Bytes();
        l_out.insert(l_out.end(), l_body.begin(), l_body.end());
    }
    return l_out;
}

// One sender call and the message it must cause. The call is kept as a function because the
// message object exists only once the fixture is built, after the tables have been.
struct SenderCase {
    const char* name;
    std::function<bool(CQDSMessage&)> send;
    int32_t player;
    uint8_t major;
    uint8_t minor;
    // Null for a bare 3-byte header.
    std::function<ExpectedWire()> body;
};

// Cases are listed by name.
void PrintTo(const SenderCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

// Both players are admitted alike except for id and name, so a message sent to the wrong one shows
// in the receiver check, not in the language of its text.
class QDSMessageSenders : public ::testing::TestWithParam<SenderCase> {
protected:
    QDSMessageSenders() : m_server(&m_message)
    {
        m_server.Admit(1, "Ann", true, false, false, 0);
        m_server.Admit(2, "Bob", true, false, false, 0);
    }
    SenderCapture m_message;
    MessageServer m_server;
};

TEST_P(QDSMessageSenders, WritesTheLayoutToItsReceiver)
{
    const SenderCase& l_case = GetParam();
    ASSERT_TRUE(l_case.send(m_message));
    ASSERT_EQ(m_message.sent.size(), 1u);
    EXPECT_EQ(m_message.sent[0].player, l_case.player);
    ExpectedWire l_body;
    if (l_case.body) {
        l_body = l_case.body();
    }
    EXPECT_EQ(m_message.sent[0].bytes, Message(l_case.major, l_case.minor, l_case.body ? &l_body : nullptr));
}

// Puts the text under language 0, the one both players read, so the senders find a text and write
// no reference.
CTavLocString Text(const char* a_pText)
{
    CTavLocString l_sText;
    l_sText.AddString(0, CTavString(a_pText));
    return l_sText;
}

// The receiver expected of senders that take no player argument.
constexpr int32_t kAll = QD_PLAYER_GROUP_ALL;

// The last argument names each test after its case; GoogleTest wants these names unique and made
// of letters, digits and underscores. The numbers after the receiver are major and minor, so
// Failed expects 'P', 2, 18 and then 66345 in four bytes.
INSTANTIATE_TEST_SUITE_P(
    Login, QDSMessageSenders,
    ::testing::Values(
        SenderCase{"Entered", [](CQDSMessage& m) { return m.SendLoginEntered(1); }, 1, 2, 5, nullptr},
        SenderCase{"Ready", [](CQDSMessage& m) { return m.SendLoginReady(2); }, 2, 2, 12, nullptr},
        SenderCase{"ChooseAgain", [](CQDSMessage& m) { return m.SendLoginChooseAgain(1); }, 1, 2, 16, nullptr},
        SenderCase{"Failed", [](CQDSMessage& m) { return m.SendLoginFailed(1, 66345); }, 1, 2, 18,
                   [] { return ExpectedWire().U32(66345); }},
        SenderCase{"SavedCharacter",
                   [](CQDSMessage& m) {
                       // Two parallel arrays that are interleaved on the wire: after the count 2
                       // come class 4 with level 7, then class 10 with level 2, and the 45000
                       // last. Classes take four bytes, levels one.
                       const int32_t l_aClasses[2] = {4, 10};
                       const uint8_t l_aLevels[2] = {7, 2};
                       return m.SendLoginSavedCharacter(2, 2, l_aClasses, l_aLevels, 45000);
                   },
                   2, 2, 10, [] { return ExpectedWire().U8(2).I32(4).U8(7).I32(10).U8(2).U32(45000); }},
        SenderCase{"CustomToken", [](CQDSMessage& m) { return m.SendCustomToken(1, 10, CTavString("Ravenhold")); },
                   1, 50, 1, [] { return ExpectedWire().I32(10).Text("Ravenhold"); }}),
    [](const ::testing::TestParamInfo<SenderCase>& a_info) { return std::string(a_info.param.name); });

// Values can shrink on the way: Started(5) goes out as a single set bit, SavingNotice as one byte.
// Fade turns its arguments round, the float 2.5 before the flag 1. LoadBarProgress is tried with
// -1 and 9, so a negative value is covered as well.
INSTANTIATE_TEST_SUITE_P(
    ModuleAndLoadBar, QDSMessageSenders,
    ::testing::Values(
        SenderCase{"LoadBarStart", [](CQDSMessage& m) { return m.SendLoadBarStart(3); }, kAll, 44, 1,
                   [] { return ExpectedWire().U32(3); }},
        SenderCase{"LoadBarProgress", [](CQDSMessage& m) { return m.SendLoadBarProgress(4, -1); }, kAll, 44, 2,
                   [] { return ExpectedWire().U32(4).I32(-1); }},
        SenderCase{"SaveProgress", [](CQDSMessage& m) { return m.SendLoadBarProgress(2, 9); }, kAll, 44, 2,
                   [] { return ExpectedWire().U32(2).U32(9); }},
        SenderCase{"LoadBarEnd", [](CQDSMessage& m) { return m.SendLoadBarEnd(1, 11); }, kAll, 44, 3,
                   [] {
                       // Bits() needs a named wire, since a temporary does not bind to its
                       // reference parameter. The lambda still returns a copy, because its deduced
                       // return type drops the reference, so nothing points at the local
                       // afterwards.
                       ExpectedWire l_wire;
                       l_wire.U32(1);
                       return Bits(l_wire, 11, 4);
                   }},
        SenderCase{"SaveLoadResult", [](CQDSMessage& m) { return m.SendSaveLoadResult(2, 4, 2); }, 2, 45, 1,
                   [] {
                       ExpectedWire l_wire;
                       l_wire.U8(4);
                       return Bits(l_wire, 2, 4);
                   }},
        SenderCase{"SavingNotice", [](CQDSMessage& m) { return m.SendModuleSaveProgress(1); }, kAll, 3, 13,
                   [] { return ExpectedWire().U8(1); }},
        SenderCase{"LoadGameAccepted", [](CQDSMessage& m) { return m.SendModuleLoadGameAccepted(1); }, 1, 3, 6,
                   nullptr},
        SenderCase{"Unloaded", [](CQDSMessage& m) { return m.SendModuleUnloaded(2); }, 2, 3, 8, nullptr},
        SenderCase{"Changing", [](CQDSMessage& m) { return m.SendModuleChanging(); }, kAll, 3, 11, nullptr},
        SenderCase{"Started", [](CQDSMessage& m) { return m.SendModuleStarted(5); }, kAll, 3, 12,
                   [] { return ExpectedWire().Bit(true); }},
        SenderCase{"Text", [](CQDSMessage& m) { return m.SendModuleText(1, CTavString("chapter2")); }, 1, 3, 14,
                   [] { return ExpectedWire().Text("chapter2"); }},
        SenderCase{"Fade", [](CQDSMessage& m) { return m.SendAreaFade(2, 1, 2.5f); }, 2, 4, 6,
                   [] { return ExpectedWire().F32(2.5f).Bit(true); }},
        SenderCase{"Possession", [](CQDSMessage& m) { return m.SendAreaPossession(1, 0); }, 1, 4, 10,
                   [] { return ExpectedWire().Bit(false); }}),
    [](const ::testing::TestParamInfo<SenderCase>& a_info) { return std::string(a_info.param.name); });

// The camera mask goes out first and selects the values behind it. With 0x1 only 1.5 follows; 0xc
// sends 8.0 and 70 and leaves out 1.5 and 9.0; 0xf sends all four in argument order. Since
// unselected values do not travel, the receiver has to read the mask before anything else. The
// sound messages begin with the object instead, followed by nothing, one volume or three
// coordinates.
INSTANTIATE_TEST_SUITE_P(
    CameraAndSound, QDSMessageSenders,
    ::testing::Values(
        SenderCase{"CameraFacingOnly", [](CQDSMessage& m) { return m.SendCameraSet(1, 0x1, 1.5f, 9.0f, 8.0f, 7); },
                   1, 16, 1, [] { return ExpectedWire().U8(0x1).F32(1.5f); }},
        SenderCase{"CameraPitchAndTransition",
                   [](CQDSMessage& m) { return m.SendCameraSet(1, 0xc, 1.5f, 9.0f, 8.0f, 70); }, 1, 16, 1,
                   [] { return ExpectedWire().U8(0xc).F32(8.0f).I32(70); }},
        SenderCase{"CameraEverything",
                   [](CQDSMessage& m) { return m.SendCameraSet(2, 0xf, 1.5f, 9.0f, 8.0f, -3); }, 2, 16, 1,
                   [] { return ExpectedWire().U8(0xf).F32(1.5f).F32(9.0f).F32(8.0f).I32(-3); }},
        SenderCase{"CameraMode", [](CQDSMessage& m) { return m.SendCameraMode(1, 2); }, 1, 16, 2,
                   [] { return ExpectedWire().U8(2); }},
        SenderCase{"CameraStore", [](CQDSMessage& m) { return m.SendCameraStore(1); }, 1, 16, 3, nullptr},
        SenderCase{"CameraRestore", [](CQDSMessage& m) { return m.SendCameraRestore(2); }, 2, 16, 4, nullptr},
        SenderCase{"CameraHeight", [](CQDSMessage& m) { return m.SendCameraHeight(1, 0.0f); }, 1, 16, 5,
                   [] { return ExpectedWire().F32(0.0f); }},
        // Only the lowest bit of the lock value travels.
        SenderCase{"LockPitch", [](CQDSMessage& m) { return m.SendCameraLockPitch(1, 1); }, 1, 16, 6,
                   [] { return ExpectedWire().Bit(true); }},
        SenderCase{"LockDistanceEvenValue", [](CQDSMessage& m) { return m.SendCameraLockDistance(1, 2); }, 1, 16,
                   7, [] { return ExpectedWire().Bit(false); }},
        SenderCase{"LockFacing", [](CQDSMessage& m) { return m.SendCameraLockFacing(2, 1); }, 2, 16, 8,
                   [] { return ExpectedWire().Bit(true); }},
        SenderCase{"SoundPlay", [](CQDSMessage& m) { return m.SendSoundPlay(1, 0x42); }, 1, 23, 2,
                   [] { return ExpectedWire().Object(0x42); }},
        SenderCase{"SoundStop", [](CQDSMessage& m) { return m.SendSoundStop(2, 0x42); }, 2, 23, 3,
                   [] { return ExpectedWire().Object(0x42); }},
        SenderCase{"SoundVolume", [](CQDSMessage& m) { return m.SendSoundVolume(1, 0x42, 127); }, 1, 23, 4,
                   [] { return ExpectedWire().Object(0x42).I32(127); }},
        SenderCase{"SoundPosition",
                   [](CQDSMessage& m) { return m.SendSoundPosition(1, 0x42, 1.0f, -2.5f, 3.25f); },
                   1, 23, 5, [] { return ExpectedWire().Object(0x42).F32(1.0f).F32(-2.5f).F32(3.25f); }}),
    [](const ::testing::TestParamInfo<SenderCase>& a_info) { return std::string(a_info.param.name); });

// Slots travel as a four-byte mask, not as an index: 1u << 4 is written as 16 and 1u << 9 as 512.
// PanelOpen passes its flag before object 0x34, but the layout lists the object first. The invalid
// id is expected as the plain value through U32, where the other ids go through Object.
// LearntScroll passes its minor, 14, as the last argument, and only the object follows the header.
INSTANTIATE_TEST_SUITE_P(
    DialogAndInventory, QDSMessageSenders,
    ::testing::Values(
        SenderCase{"DialogEntry",
                   [](CQDSMessage& m) { return m.SendDialogEntry(1, 0x10, 0x11, 0x12, Text("Halt."), 0); }, 1, 20, 1,
                   [] { return ExpectedWire().Object(0x10).Object(0x11).Object(0x12).LocText("Halt."); }},
        SenderCase{"DialogReplies",
                   [](CQDSMessage& m) {
                       CQDSDialogReplyList l_list;
                       // The receiver is taken from the list itself, as SendDialogReplies has no
                       // player argument.
                       l_list.m_nPlayerId = 2;
                       l_list.m_lstReplies = {{Text("Yes"), 0}, {Text("No"), 2}, {CTavLocString(), -1}};
                       // Selectable and inactive replies together have to match the list, here 2 +
                       // 1 = 3; otherwise the sender refuses, as QDSMessageSenderRules checks.
                       l_list.m_nSelectable = 2;
                       l_list.m_nInactive = 1;
                       l_list.m_oidPartner = 0x20;
                       l_list.m_bEndedNormally = 1;
                       l_list.m_nCurrentEntry = 6;
                       l_list.m_nPreventZoomIn = 0;
                       return m.SendDialogReplies(l_list);
                   },
                   2, 20, 2,
                   [] {
                       // The wire order is not the order of the fields above: current entry 6, the
                       // two flags as bits, the partner, both counts, and then the replies, each
                       // as text and number.
                       return ExpectedWire()
                           .U32(6)
                           .Bit(true)
                           .Bit(false)
                           .Object(0x20)
                           .U32(2)
                           .U32(1)
                           .LocText("Yes")
                           .I32(0)
                           .LocText("No")
                           .I32(2)
                           .LocText("")
                           .I32(-1);
                   }},
        SenderCase{"DialogLine",
                   [](CQDSMessage& m) { return m.SendDialogLine(1, 1, 3, 4, 0x21, Text("Farewell"), 0); }, 1, 20, 4,
                   [] { return ExpectedWire().U8(1).U32(3).U32(4).Object(0x21).LocText("Farewell"); }},
        SenderCase{"DialogEnd", [](CQDSMessage& m) { return m.SendDialogEnd(2); }, 2, 20, 5, nullptr},
        SenderCase{"Equipped", [](CQDSMessage& m) { return m.SendInventoryEquipped(1, 0x30, 1u << 4, 0); }, 1, 12,
                   1, [] { return ExpectedWire().Object(0x30).U32(16).Bit(false); }},
        SenderCase{"EquipRefusedCarriesTheSlot",
                   [](CQDSMessage& m) { return m.SendInventoryEquipResult(2, 0x30, 1u << 9, 0); }, 2, 12, 2,
                   [] { return ExpectedWire().Object(0x30).U32(512).Bit(false); }},
        SenderCase{"EquippedForAnother", [](CQDSMessage& m) { return m.SendInventoryEquipped(1, 0x30, 2, 1); }, 1,
                   12, 1, [] { return ExpectedWire().Object(0x30).U32(2).Bit(true); }},
        SenderCase{"Dropped", [](CQDSMessage& m) { return m.SendInventoryDropped(1, 0x31, 0); }, 1, 12, 3,
                   [] { return ExpectedWire().Object(0x31).Bit(false); }},
        SenderCase{"PickUpRefusedForeign", [](CQDSMessage& m) { return m.SendInventoryPickUpResult(1, 0x31, 1); },
                   1, 12, 10, [] { return ExpectedWire().Object(0x31).Bit(true); }},
        SenderCase{"UnequippedInvalidItem",
                   [](CQDSMessage& m) { return m.SendInventoryUnequipped(2, QD_INVALID_OBJECT_ID, 0); }, 2, 12, 7,
                   [] { return ExpectedWire().U32(QD_INVALID_OBJECT_ID).Bit(false); }},
        SenderCase{"BarterRefused", [](CQDSMessage& m) { return m.SendInventoryBarterResult(1, 0x32, 0); }, 1, 12,
                   15, [] { return ExpectedWire().Object(0x32).Bit(false); }},
        SenderCase{"LearntScroll", [](CQDSMessage& m) { return m.SendInventoryObject(1, 0x33, 14); }, 1, 12, 14,
                   [] { return ExpectedWire().Object(0x33); }},
        SenderCase{"PanelOpen", [](CQDSMessage& m) { return m.SendGuiInventoryOpen(1, 1, 0x34); }, 1, 13, 1,
                   [] { return ExpectedWire().Object(0x34).Bit(true); }},
        SenderCase{"PanelClosed",
                   [](CQDSMessage& m) { return m.SendGuiInventoryOpen(1, 0, QD_INVALID_OBJECT_ID); }, 1, 13, 1,
                   [] { return ExpectedWire().U32(QD_INVALID_OBJECT_ID).Bit(false); }},
        SenderCase{"Page", [](CQDSMessage& m) { return m.SendGuiInventoryPage(2, 3); }, 2, 13, 2,
                   [] { return ExpectedWire().U8(3); }}),
    [](const ::testing::TestParamInfo<SenderCase>& a_info) { return std::string(a_info.param.name); });

// The same players and capture without a case table, for tests that set up state of their own.
class QDSMessageSenderRules : public ::testing::Test {
protected:
    QDSMessageSenderRules() : m_server(&m_message)
    {
        m_server.Admit(1, "Ann", true, false, false, 0);
        m_server.Admit(2, "Bob", true, false, false, 0);
    }
    SenderCapture m_message;
    MessageServer m_server;
};

TEST_F(QDSMessageSenderRules, MessagesThatCannotBeToldAreNotSent)
{
    // Tokens 0 to 9 belong to the talk table itself.
    EXPECT_FALSE(m_message.SendCustomToken(1, 9, CTavString("x")));
    // A save or load answer needs a requester.
    EXPECT_FALSE(m_message.SendSaveLoadResult(static_cast<uint32_t>(-1), 1, 1));
    // Minors without the item-and-bool layout.
    for (uint8_t l_nMinor : {0, 1, 2, 11, 14, 16}) {
        // The minor is cast to int because a uint8_t would print as a character. Of these minors,
        // 1 and 2 also carry a slot mask and 14 carries an object alone, as the inventory cases
        // show.
        EXPECT_FALSE(m_message.SendInventoryItem(1, l_nMinor, 0x30, 0)) << int(l_nMinor);
    }
    // Counts that do not describe the replies.
    CQDSDialogReplyList l_list;
    l_list.m_nPlayerId = 1;
    l_list.m_lstReplies = {{Text("Yes"), 0}};
    l_list.m_nSelectable = 1;
    // 1 + 1 makes 2, but the list has one reply.
    l_list.m_nInactive = 1;
    EXPECT_FALSE(m_message.SendDialogReplies(l_list));
    // Now the sum is right, -1 + 2 = 1, so only the negative count is left as a reason to refuse.
    l_list.m_nSelectable = -1;
    l_list.m_nInactive = 2;
    EXPECT_FALSE(m_message.SendDialogReplies(l_list));
    // The capture records whatever reaches it, so the empty list shows that each refusal came
    // before the network layer.
    EXPECT_TRUE(m_message.sent.empty());
}

TEST_F(QDSMessageSenderRules, TheTokenListCarriesOnlyTokensAboveNine)
{
    // Not passed to the sender, which nevertheless sees the tokens put into it; it has to live
    // through all the calls.
    CTlkTable l_talk;
    EXPECT_TRUE(m_message.SendCustomTokenList(1));
    EXPECT_TRUE(m_message.sent.empty()) << "no tokens, no message";

    l_talk.PutCustomToken(3, CTavString("low"));
    EXPECT_TRUE(m_message.SendCustomTokenList(1));
    EXPECT_TRUE(m_message.sent.empty()) << "only reserved tokens, no message";

    // Put in descending order, 12 before 10, while the message lists them by ascending number.
    l_talk.PutCustomToken(12, CTavString("twelve"));
    l_talk.PutCustomToken(10, CTavString("ten"));
    ASSERT_TRUE(m_message.SendCustomTokenList(2));
    ASSERT_EQ(m_message.sent.size(), 1u);
    // The count is 2 although the table holds three tokens: number 3 is left out of the count as
    // well as of the list.
    const ExpectedWire l_body = ExpectedWire().U32(2).I32(10).Text("ten").I32(12).Text("twelve");
    EXPECT_EQ(m_message.sent[0].player, 2);
    EXPECT_EQ(m_message.sent[0].bytes, Message(50, 2, &l_body));
}

TEST_F(QDSMessageSenderRules, ThePauseGoesToPlayersInTheGameWithTheExemptObjectsOfTheFlagInForce)
{
    CServerTavAppInternal& r_server = m_server.Internal();
    CTavLinkedList<CQDSPlayer>& r_players = m_server.App().GetPlayerList();
    for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr; r_players.GetNext(l_pos)) {
        CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pos);
        // Player 2 is in the game and player 1 is still loading, so a pause must produce one
        // message, for player 2.
        l_pPlayer->m_nLoginState = l_pPlayer->m_nPlayerId == 2 ? CQDSPlayer::LOGIN_IN_GAME : CQDSPlayer::LOGIN_LOADING;
    }
    r_server.m_lstFirstPauseExempt.Add(0x50);
    r_server.m_lstSecondPauseExempt.Add(0x60);
    r_server.m_lstSecondPauseExempt.Add(0x61);

    struct Case {
        uint8_t flags;
        std::vector<uint32_t> exempt;
    };
    // With no flag the exempt list is empty though both server lists are filled; with the first
    // flag it is 0x50; with both flags the second list replaces the first, giving 0x60 and 0x61
    // without 0x50.
    for (const Case& l_case : {Case{0, {}}, Case{QD_PAUSE_FIRST, {0x50}}, Case{QD_PAUSE_FIRST | QD_PAUSE_SECOND,
                                                                                {0x60, 0x61}}}) {
        r_server.m_nPauseFlags = l_case.flags;
        m_message.sent.clear();
        ASSERT_TRUE(m_message.SendModulePause(2, 1));
        ASSERT_EQ(m_message.sent.size(), 1u) << int(l_case.flags);
        EXPECT_EQ(m_message.sent[0].player, 2);
        ExpectedWire l_body;
        // The arguments 2 and 1 become the bits 1, 0 and then one set bit; the 16-bit count
        // announces the objects that follow, 2 in the last case.
        Bits(l_body, 2, 2).Bit(true).U16(static_cast<uint16_t>(l_case.exempt.size()));
        for (uint32_t l_nId : l_case.exempt) {
            l_body.Object(l_nId);
        }
        EXPECT_EQ(m_message.sent[0].bytes, Message(3, 9, &l_body)) << int(l_case.flags);
    }
    r_server.m_nPauseFlags = 0;
}

}  // namespace senders_test
}  // namespace qdv::test
