// The player creature's requests: each one's message byte for byte as the message layout gives it
// (worked out by hand: flag bytes, present bits, the raised height, the 255 and 0x7f000000
// fillers), the local checks that send nothing (the item-action lock, mode 0 under feat 240, an
// unknown item), the equip routing by the panels, the quick-bar state, and a cheat cast that only
// the server's own reader turns away.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientworldfixture.h"

#include "clientapp/clientprogram.h"
#include "clientapp/qdclientoptions.h"
#include "clientgui/guiequipmentbox.h"
#include "clientgui/panelexamine.h"
#include "clientgui/panelinventory.h"
#include "clientprotocol/qdcmessage.h"
#include "clientvisuals/qdcselectionset.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "tavinput/tavinput.h"
#include "testsupport/messageserver.h"

namespace qdv::test::requests_test {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kPlayer = 0x80000050u;
constexpr uint32_t kItem = 0x80000070u;
constexpr uint32_t kSecondItem = 0x80000071u;
// No object with this id is created in these tests, so a request that takes kOther sends the bare
// id without needing the target to exist.
constexpr uint32_t kOther = 0x80000090u;

// Appends the parts in the order given. A part may be a named constant or loose bytes in braces,
// so a whole payload reads as one list; an empty part adds nothing.
Bytes Join(std::initializer_list<Bytes> a_parts)
{
    Bytes l_bytes;
    for (const Bytes& r_part : a_parts) {
        l_bytes.insert(l_bytes.end(), r_part.begin(), r_part.end());
    }
    return l_bytes;
}

// 'p', major, minor, the length of header and byte area, the byte area, then the bit area: its
// first three bits count the bits used in its last byte (3 for none).
Bytes Message(uint8_t a_nMajor, uint8_t a_nMinor, const Bytes& a_payload, uint8_t a_nBits = 0x60)
{
    // The length covers the seven header bytes and the payload but not the bit area: a payload of
    // 4 bytes gives 11, although the whole message is 12 bytes long. Only the low length byte is
    // filled in, which is enough for payloads up to 248 bytes.
    const uint32_t l_nLength = 7 + static_cast<uint32_t>(a_payload.size());
    // The last byte reads from its top bit down: three bits of count, which include themselves,
    // then the data bits. 0x60 is 011 with no data, 0x80 is 100 with one clear bit, 0x90 is 100
    // with one set bit, 0xA0 is 101 with two clear bits, 0xC0 is 110 with three clear bits and
    // 0xDC is 110 with three set bits.
    return Join({{'p', a_nMajor, a_nMinor, static_cast<uint8_t>(l_nLength), 0, 0, 0}, a_payload, {a_nBits}});
}

// Little-endian ids and floats as the message base writes them.
const Bytes kPlayerId = {0x50, 0, 0, 0x80};
const Bytes kItemId = {0x70, 0, 0, 0x80};
const Bytes kSecondId = {0x71, 0, 0, 0x80};
const Bytes kOtherId = {0x90, 0, 0, 0x80};
// The bytes of 0x7f000000, sent where the layout has an object id but the request names none, as
// when a feat is aimed at a location only.
const Bytes kNoneId = {0, 0, 0, 0x7f};
const Bytes kZero = {0, 0, 0, 0};
const Bytes kOne = {0, 0, 0x80, 0x3f};
const Bytes kTwo = {0, 0, 0, 0x40};
const Bytes kThree = {0, 0, 0x40, 0x40};
const Bytes kThreePointThree = {0x33, 0x33, 0x53, 0x40};
// This is 0.3f. The casts pass a height of 0 and expect these bytes, and a height of 3 gives
// kThreePointThree, so the sender adds 0.3 to z; x and y go out unchanged.
const Bytes kPointThree = {0x9a, 0x99, 0x99, 0x3e};
const Bytes kTen = {0, 0, 0x20, 0x41};

// The player's creature at (1, 2, 3) in a client with its message object (no network layer: what a
// request wrote stays in the write buffer) and an in-game GUI.
class RequestTest : public ClientWorldTest {
protected:
    // The member m_message is already built when this body runs, so its address can be handed to
    // the client. The position set below is the 1, 2, 3 that turns up in the emote and
    // RequestInventoryMinor3 messages.
    RequestTest()
    {
        In().m_pClientMessage = &m_message;
        In().m_pGuiInGame = new CQDGuiInGame();
        In().m_pGuiInGame->m_pQuickBar = new CPanelQuickBar();
        m_pPlayer = Make<CQDCCreature>(kPlayer);
        m_pPlayer->m_vPosition = Vector{1.0f, 2.0f, 3.0f};
        m_pPlayer->SetArea(Area());
        App().SetPlayerCreatureId(kPlayer);
    }
    ~RequestTest() override
    {
        // The world objects go first, while the GUI and the message object can still be reached.
        // m_message is destroyed before the base fixture's destructor runs, so a pointer to it
        // left in the client would dangle during that teardown.
        m_objects.clear();
        delete In().m_pGuiInGame;
        In().m_pGuiInGame = nullptr;
        In().m_pClientMessage = nullptr;
    }

    // The last message a request wrote; empty when it wrote none.
    Bytes Sent()
    {
        uint8_t* l_pBytes = nullptr;
        uint32_t l_nSize = 0;
        // A begun message that nothing was written to holds its header alone, not even a bit area.
        if (m_message.GetWriteMessage(&l_pBytes, &l_nSize) == 0 || l_pBytes == nullptr || l_nSize <= 7) {
            return {};
        }
        // Returns a copy, so the bytes stay valid when a later request reuses the write buffer, or
        // when the whole client is gone as in the cheat cast test.
        return Bytes(l_pBytes, l_pBytes + l_nSize);
    }
    // Forgets what the last request wrote.
    void Clear() { m_message.CreateWriteMessage(4, -1); }
    CQDCItem* MakeItem(uint32_t a_oidItem)
    {
        CQDCItem* l_pItem = Make<CQDCItem>(a_oidItem, 3u);
        return l_pItem;
    }
    // The list grows over the whole test and Clear does not touch it, so expected counts add up
    // across requests.
    const std::vector<uint16_t>& Feedback() { return In().m_aFeedbackShown; }
    CPanelQuickBar& QuickBar() { return *In().m_pGuiInGame->m_pQuickBar; }

    CQDCMessage m_message{GetQDClientApp()};
    CQDCCreature* m_pPlayer = nullptr;
};

// The name becomes the suffix of the generated test's name, so it has to be unique in the table
// and hold only letters, digits and underscores.
struct RequestCase {
    const char* name;
    std::function<int(CQDCCreature&)> request;
    Bytes bytes;
};

// gtest finds this through the namespace of RequestCase, so the two have to stay together; without
// it a failing case would be printed as raw bytes.
void PrintTo(const RequestCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

// Numbers go out low byte first: feat 0x00050007 gives 7, 0, 5, 0. RequestInput7 sends bits 0 to 7
// and 16 to 23 of 0x12AB00CD as CD AB and drops the 0x12 on top. In RequestInput9 the second byte,
// the target and the position each have a present bit: 0xFF in bits 16 to 23, the invalid id and a
// zero vector count as absent, which leaves the item and the byte 3.
const std::vector<RequestCase>& RequestCases()
{
    using C = CQDCCreature;
    // Static, so the lambdas can take its address without a capture and the address holds for as
    // long as the cases do.
    static const Vector s_at{1.0f, 2.0f, 3.0f};
    // A cast's flag byte stands before the target: target and point together give 3 and the
    // nonzero last argument adds 4, so the first cast sends 7. A cast with neither sends 0 and
    // leaves both out. The plain form closes with two more bytes, which are 0, 0 because these
    // cases set up no spell table.
    static const std::vector<RequestCase> s_cases = {
        {"UseFeatOnATarget", [](C& c) { return c.RequestInput6(0x00050007u, kOther, nullptr); },
         Message(6, 6, Join({{7, 0, 5, 0}, kOtherId}))},
        {"UseFeatAtALocation", [](C&) { return C::RequestInput6(0x00020001u, QD_OBJECT_INVALID, &s_at); },
         Message(6, 6, Join({{1, 0, 2, 0}, kNoneId, kOne, kTwo, kThree}))},
        {"UseSkillKeepsBitsSixteenToTwentyThree",
         [](C& c) { return static_cast<int>(c.RequestInput7(0x12AB00CDu, kOther)); },
         Message(6, 7, Join({{0xCD, 0xAB}, kOtherId, kZero, kZero, kZero}))},
        {"UseItemWithThreeAbsentBits",
         [](C& c) { return c.RequestInput9(kItem, 0x00FF0003u, QD_OBJECT_INVALID, Vector{0.0f, 0.0f, 0.0f}); },
         Message(6, 9, Join({kItemId, {3}}), 0xC0)},
        {"UseItemWithEverythingPresent",
         [](C& c) { return c.RequestInput9(kItem, 0x00040003u, kOther, Vector{1.0f, 0.0f, 0.0f}); },
         Message(6, 9, Join({kItemId, {3, 4}, kOtherId, kOne, kZero, kZero}), 0xDC)},
        {"ModeFiveNamesItsTarget", [](C& c) { return c.RequestInput10(5, kOther); },
         Message(6, 10, Join({{5}, kOtherId}))},
        {"ModeZeroAlone", [](C& c) { return c.RequestInput10(0, kOther); }, Message(6, 10, {0})},
        {"TalkTo", [](C& c) { return c.RequestInput8(kOther); }, Message(6, 8, kOtherId)},
        {"UseObjectWithTwoClearBits", [](C& c) { return c.RequestInput11(kOther); }, Message(6, 11, kOtherId, 0xA0)},
        {"Examine", [](C& c) { return c.RequestExamine(kOther); }, Message(6, 5, kOtherId)},
        {"Barter", [](C& c) { return c.RequestBarter(kOther); }, Message(35, 1, Join({kOtherId, kNoneId}))},
        {"CastAtATargetAndARaisedPoint",
         [](C& c) { return c.RequestCastSpell(10, kOther, Vector{1.0f, 2.0f, 0.0f}, 1, 2, 3, 9); },
         Message(6, 18, Join({{10, 0, 0, 0, 1, 2, 3, 7}, kOtherId, kOne, kTwo, kPointThree, {0, 0}}))},
        {"CastWithNeitherTargetNorPoint",
         [](C& c) { return c.RequestCastSpell(10, QD_OBJECT_INVALID, Vector{0.0f, 0.0f, 0.0f}, 1, 2, 3, 0); },
         Message(6, 18, {10, 0, 0, 0, 1, 2, 3, 0, 0, 0})},
        // The all-spells switch: the cheat form, without the spell's flags.
        {"CastAsACheatWithTheAllSpellsSwitch",
         [](C& c) {
             // The switch sits on the message object, not on the creature, so it is raised for
             // this one call and lowered again. Spell, target and point are those of the first
             // cast; the last argument of 0 leaves the flag byte at 3.
             GetQDClientApp()->GetClientMessage()->m_bCheatCast = 1;
             const int l_nResult = c.RequestCastSpell(10, kOther, Vector{1.0f, 2.0f, 0.0f}, 1, 2, 3, 0);
             GetQDClientApp()->GetClientMessage()->m_bCheatCast = 0;
             return l_nResult;
         },
         Message(15, 3, Join({{10, 0, 0, 0, 1, 2, 3, 3}, kOtherId, kOne, kTwo, kPointThree}))},
        {"SpecialAbilityWithTargetAndRaisedPoint", [](C& c) { return c.RequestInput35(0x11, 2, kOther, &s_at); },
         Message(6, 35, Join({{0x11, 0, 0, 0, 2, 3}, kOtherId, kOne, kTwo, kThreePointThree}))},
        {"SpecialAbilityBare", [](C& c) { return c.RequestInput35(0x11, 2, QD_OBJECT_INVALID, nullptr); },
         Message(6, 35, {0x11, 0, 0, 0, 2, 0})},
        {"QuickChat", [](C& c) { return c.RequestQuickChat(0x0102); }, Message(22, 0, {2, 1})},
        {"RemoveOwnEffects", [](C& c) { return c.RequestInput30(); }, Message(6, 30, kPlayerId)},
        {"AttackWithoutShift", [](C& c) { return c.RequestInput2(kOther); }, Message(6, 2, kOtherId)},
        {"EmoteEighteenLastsTenSeconds", [](C& c) { return c.RequestEmote(18); },
         Message(6, 4, Join({{32, 0}, kPlayerId, kOne, kTwo, kThree, kTen}))},
        {"EmoteNineteenLastsNone", [](C& c) { return c.RequestEmote(19); },
         Message(6, 4, Join({{33, 0}, kPlayerId, kOne, kTwo, kThree, kZero}))},
        // The quick chat follows the animation, so it is the one written last.
        {"EmoteTwentyThreeEndsWithQuickChatZero", [](C& c) { return c.RequestEmote(23); }, Message(22, 0, {0, 0})},
    };
    return s_cases;
}

class Requests : public RequestTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(Requests, WriteTheirMessage)
{
    const RequestCase& r_case = GetParam();
    // Without a network layer the core sender refuses, and the request answers so.
    EXPECT_EQ(r_case.request(*m_pPlayer), 0);
    // An answer of 0 does not mean that nothing was written: the message is complete in the buffer
    // before sending is refused. An early exit answers 0 as well, so only the bytes tell the two
    // apart.
    EXPECT_EQ(Sent(), r_case.bytes);
}

INSTANTIATE_TEST_SUITE_P(Table, Requests, ::testing::ValuesIn(RequestCases()),
                         [](const ::testing::TestParamInfo<RequestCase>& a_info) {
                             return std::string(a_info.param.name);
                         });

TEST_F(RequestTest, TheEmoteTableHasItsAnimationsQuickChatsAndDurations)
{
    // Emote 23 has 0 for its quick chat, and that is a real value which gets sent; an emote
    // without a quick chat, such as 13, holds -1 instead.
    EXPECT_EQ(CQDCCreature::GetEmoteAnimation(23), 0);
    EXPECT_EQ(CQDCCreature::GetEmoteQuickChat(23), 0);
    EXPECT_EQ(CQDCCreature::GetEmoteAnimation(6), 29);
    EXPECT_EQ(CQDCCreature::GetEmoteQuickChat(6), 34);
    EXPECT_EQ(CQDCCreature::GetEmoteQuickChat(13), -1);
    EXPECT_EQ(CQDCCreature::GetEmoteDuration(20), 10.0f);
    EXPECT_EQ(CQDCCreature::GetEmoteDuration(21), 0.0f);
    // An emote with a line writes the line last; one outside the table writes nothing.
    EXPECT_EQ(m_pPlayer->RequestEmote(11), 0);
    EXPECT_EQ(Sent(), Message(22, 0, {19, 0}));
    // Sent keeps returning the last message written, so the buffer has to be emptied before a
    // check that nothing was sent. Clear begins a message without content, whose bare header Sent
    // reports as empty.
    Clear();
    // 24 and -1 lie just beyond the two ends of the table, whose last entry is 23.
    EXPECT_EQ(m_pPlayer->RequestEmote(24), 0);
    EXPECT_EQ(m_pPlayer->RequestEmote(-1), 0);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(RequestTest, ThePlainCastEndsWithTheFlagsOfTheSpellsRow)
{
    CQDRules l_rules;
    l_rules.m_pSpellArray = std::make_unique<CQDSpellArray>();
    // Eleven rows make spell 10 the last valid index and spell 11 the first one past the end.
    l_rules.m_pSpellArray->m_nNumSpells = 11;
    l_rules.m_pSpellArray->m_pSpells = std::make_unique<CQDSpell[]>(11);
    // Two different bytes, so that the order shows: 0x0102 goes out as 2, 1 behind the flag byte
    // 0.
    l_rules.m_pSpellArray->m_pSpells[10].m_nTargetType = 0x0102;
    g_pRules = &l_rules;
    m_pPlayer->RequestCastSpell(10, QD_OBJECT_INVALID, Vector{0.0f, 0.0f, 0.0f}, 1, 2, 3, 0);
    EXPECT_EQ(Sent(), Message(6, 18, {10, 0, 0, 0, 1, 2, 3, 0, 2, 1}));
    // A spell past the table's rows sends flags 0.
    m_pPlayer->RequestCastSpell(11, QD_OBJECT_INVALID, Vector{0.0f, 0.0f, 0.0f}, 1, 2, 3, 0);
    EXPECT_EQ(Sent(), Message(6, 18, {11, 0, 0, 0, 1, 2, 3, 0, 0, 0}));
    // g_pRules points at a local object, so it must be cleared before the test returns. The checks
    // above are EXPECTs, which let the test run on to this line even after a failure.
    g_pRules = nullptr;
}

TEST_F(RequestTest, RequestsWithNothingToSendWriteNothing)
{
    EXPECT_EQ(CQDCCreature::RequestInput6(5, QD_OBJECT_INVALID, nullptr), 0);
    // Without a target RequestInput7 answers the invalid id while there is a message object and 0
    // when there is none, so the message object is looked at first. Callers have two different
    // answers for "not sent".
    EXPECT_EQ(m_pPlayer->RequestInput7(5, QD_OBJECT_INVALID), QD_OBJECT_INVALID);
    EXPECT_TRUE(Sent().empty());
    // Without the message object nothing is written at all, and the answers are 0.
    In().m_pClientMessage = nullptr;
    EXPECT_EQ(m_pPlayer->RequestInput7(5, QD_OBJECT_INVALID), 0u);
    EXPECT_EQ(m_pPlayer->RequestInput2(kOther), 0);
    EXPECT_EQ(m_pPlayer->RequestEmote(23), 0);
    In().m_pClientMessage = &m_message;
    EXPECT_TRUE(Sent().empty());
}

TEST_F(RequestTest, ModeZeroIsRefusedForFeat240EvenAsABonusFeatOnly)
{
    // The two feat lists are filled one at a time, so the refusal has to come from a search of
    // both and not of one alone.
    m_pPlayer->GetStats()->m_aBonusFeats = {CQDCCreature::kFeatRefusingModeZero};
    EXPECT_EQ(m_pPlayer->RequestInput10(0, kOther), 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Feedback(), std::vector<uint16_t>{CQDCCreature::kFeedbackModeRefused});
    // Other modes still go.
    m_pPlayer->RequestInput10(1, kOther);
    EXPECT_EQ(Sent(), Message(6, 10, {1}));
    m_pPlayer->GetStats()->m_aBonusFeats.clear();
    m_pPlayer->GetStats()->m_aFeats = {CQDCCreature::kFeatRefusingModeZero};
    // Mode 1 left its message in the buffer; without this the emptiness check below would find
    // that one.
    Clear();
    m_pPlayer->RequestInput10(0, kOther);
    EXPECT_TRUE(Sent().empty());
    // One refusal from each half of the test; the mode 1 request in between added no feedback.
    EXPECT_EQ(Feedback().size(), 2u);
}

TEST_F(RequestTest, AShiftAttackTakesTheSelectedCreaturesOfTheArea)
{
    CQDClientProgram& r_program = GetClientProgram();
    r_program.m_pInput = std::make_unique<CTavInput>();
    // This key state entry switches RequestInput2 to the group form, but only together with a
    // current group, so the first attack still goes out as 6, 2.
    r_program.m_pInput->GetKeyState()[2] = 1;
    // No current group: the plain attack.
    m_pPlayer->RequestInput2(kOther);
    EXPECT_EQ(Sent(), Message(6, 2, kOtherId));
    CQDCSelectionSet& r_set = App().GetModule()->m_selectionSet;
    // From here on there is a current group, which ReplaceCurrent fills with the player and a
    // second creature that has no area yet.
    r_set.SelectGroup(0, 0);
    CQDCCreature* l_pAway = Make<CQDCCreature>(0x80000051u);
    r_set.ReplaceCurrent({kPlayer, 0x80000051u});
    m_pPlayer->RequestInput2(kOther);
    // The target, the one member standing in the area, and the closing bit.
    EXPECT_EQ(Sent(), Message(38, 2, Join({kOtherId, {1, 0, 0, 0}, kPlayerId}), 0x80));
    l_pAway->SetArea(Area());
    m_pPlayer->RequestInput2(kOther);
    EXPECT_EQ(Sent(), Message(38, 2, Join({kOtherId, {2, 0, 0, 0}, kPlayerId, {0x51, 0, 0, 0x80}}), 0x80));
    r_program.m_pInput->GetKeyState()[2] = 0;
    m_pPlayer->RequestInput2(kOther);
    EXPECT_EQ(Sent(), Message(6, 2, kOtherId));
    // The input was put into the program object and not into the fixture, so the test has to take
    // it out again itself.
    r_program.m_pInput.reset();
}

TEST_F(RequestTest, ItemRequestsMarkTheItemAndTheLockedOnesGiveFeedback23)
{
    CQDCItem* l_pItem = MakeItem(kItem);
    CQDCItem* l_pSecond = MakeItem(kSecondItem);
    m_pPlayer->RequestInventoryMinor7(kItem);
    EXPECT_EQ(Sent(), Message(12, 7, Join({kItemId, kNoneId, {255, 255}})));
    EXPECT_EQ(l_pItem->m_bPending, 1);
    // Nothing here answers the request, so the mark is reset by hand; otherwise the sum below
    // could not tell a fresh mark from the old one.
    l_pItem->m_bPending = 0;
    m_pPlayer->RequestInventoryMinor11(kItem, kSecondItem);
    // The one set bit in 0x90 says that a second id follows. With the invalid id below, the bit is
    // clear and the payload shrinks to the item alone.
    EXPECT_EQ(Sent(), Message(12, 11, Join({kItemId, kSecondId}), 0x90));
    EXPECT_EQ(l_pItem->m_bPending + l_pSecond->m_bPending, 2);
    m_pPlayer->RequestInventoryMinor11(kItem, QD_OBJECT_INVALID);
    EXPECT_EQ(Sent(), Message(12, 11, kItemId, 0x80));
    m_pPlayer->RequestInventoryMinor5Or9(kItem);
    EXPECT_EQ(Sent(), Message(12, 5, Join({kItemId, kNoneId, {255, 255}})));
    // RequestInventoryMinor5Or9 picks its minor from this field, 5 while it is 0 and 9 once it is
    // set; the payload stays the same.
    l_pItem->m_bInContainer = 1;
    m_pPlayer->RequestInventoryMinor5Or9(kItem);
    EXPECT_EQ(Sent(), Message(12, 9, Join({kItemId, kNoneId, {255, 255}})));
    // The caller passes no position here; the message carries the place where the player creature
    // stands.
    m_pPlayer->RequestInventoryMinor3(kItem);
    EXPECT_EQ(Sent(), Message(12, 3, Join({kItemId, kOne, kTwo, kThree})));

    // An unknown item: nothing.
    Clear();
    // In the second request the other item does exist, yet an unknown first item is enough to stop
    // the whole message. None of the five gives feedback either.
    for (const auto& r_request : std::vector<std::function<void()>>{
             [&] { m_pPlayer->RequestInventoryMinor7(0x80000079u); },
             [&] { m_pPlayer->RequestInventoryMinor11(0x80000079u, kSecondItem); },
             [&] { m_pPlayer->RequestInventoryMinor5Or9(0x80000079u); },
             [&] { m_pPlayer->RequestInventoryMinor3(0x80000079u); },
             [&] { m_pPlayer->RequestEquipItem(0x80000079u, 16); }}) {
        r_request();
        EXPECT_TRUE(Sent().empty());
    }
    EXPECT_TRUE(Feedback().empty());

    // Without the message object the item requests still mark the item; the equip does not.
    In().m_pClientMessage = nullptr;
    l_pItem->m_bPending = 0;
    // Without a message object RequestEquipItem gives up before it touches the item, while
    // RequestInventoryMinor3 still marks it. A set m_bPending is therefore no proof that a message
    // went out.
    m_pPlayer->RequestEquipItem(kItem, 16);
    EXPECT_EQ(l_pItem->m_bPending, 0);
    m_pPlayer->RequestInventoryMinor3(kItem);
    EXPECT_EQ(l_pItem->m_bPending, 1);
    // Put back before the lock is tried, so that the lock alone can account for the requests that
    // send nothing there.
    In().m_pClientMessage = &m_message;
    EXPECT_TRUE(Sent().empty());

    // The lock: feedback 23, no mark, nothing sent.
    m_pPlayer->SetItemActionLock(1);
    l_pItem->m_bPending = 0;
    m_pPlayer->RequestInventoryMinor7(kItem);
    m_pPlayer->RequestInventoryMinor11(kItem, kSecondItem);
    m_pPlayer->RequestEquipItem(kItem, 16);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(l_pItem->m_bPending, 0);
    // The parentheses build three copies of one value, one for each refused request; braces would
    // build a list of two different values.
    EXPECT_EQ(Feedback(), (std::vector<uint16_t>(3, CQDCCreature::kFeedbackItemActionsLocked)));
}

// A row gives the panels and the item's state and expects a message and the queued slots. Empty
// bytes mean that no message goes out, and -1 in queued5 or queued9 means that no slot is waiting.
struct EquipCase {
    const char* name;
    // Whether the player's panel (else the second one) shows the player, what the other panel
    // shows, and the item's state.
    bool ownShowsPlayer;
    uint32_t otherShows;
    int32_t inArea;
    int32_t inContainer;
    int32_t panelListsBag;
    uint32_t container;
    Bytes bytes;
    int32_t queued5;
    int32_t queued9;
};

void PrintTo(const EquipCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class EquipRouting : public RequestTest, public ::testing::WithParamInterface<EquipCase> {};

TEST_P(EquipRouting, SendsTheEquipOrTheMoveItWaitsBehind)
{
    const EquipCase& r_case = GetParam();
    CQDCItem* l_pItem = MakeItem(kItem);
    l_pItem->m_bInArea = r_case.inArea;
    l_pItem->m_bInContainer = r_case.inContainer;
    l_pItem->m_oidContainer = r_case.container;
    CPanelInventory* l_pOwn = App().GetInventoryPanel();
    CPanelInventory* l_pOther = App().GetOtherInventoryPanel();
    // With ownShowsPlayer false the own panel shows nobody, and otherShows alone decides whether
    // the second panel shows the player or some other creature.
    l_pOwn->m_oidCreature = r_case.ownShowsPlayer ? kPlayer : QD_OBJECT_INVALID;
    l_pOther->m_oidCreature = r_case.otherShows;
    (r_case.ownShowsPlayer ? l_pOwn : l_pOther)->m_bItemContainer = r_case.panelListsBag;
    m_pPlayer->RequestEquipItem(kItem, 16);
    EXPECT_EQ(Sent(), r_case.bytes);
    // The moves mark the item just as the equip does, so the mark follows from whether the row
    // expects any bytes.
    EXPECT_EQ(l_pItem->m_bPending, r_case.bytes.empty() ? 0 : 1);
    // When a move goes out first, the wanted slot stays on the item: in the field ending in 5
    // after message 12, 5 and in the one ending in 9 after 12, 9. An equip sent at once leaves
    // both at -1.
    EXPECT_EQ(l_pItem->m_nQueuedEquipSlot5, r_case.queued5);
    EXPECT_EQ(l_pItem->m_nQueuedEquipSlot9, r_case.queued9);
}

// Built from the byte constants above. Objects in one source file are initialised in the order of
// their definitions, so these three have to stay below them.
const Bytes kEquip = Message(12, 1, Join({kItemId, kPlayerId, {16, 0, 0, 0}}));
const Bytes kPickUp = Message(12, 5, Join({kItemId, kNoneId, {255, 255}}));
const Bytes kTransfer = Message(12, 9, Join({kItemId, kNoneId, {255, 255}}));

// An item in the area is picked up whether or not a panel shows the player. With the player in the
// own panel, an item in a container, or one held by the creature in the other panel, is
// transferred; if the panel lists the bag, the item in it is equipped at once. A carried item is
// equipped when either panel shows the player, and sends nothing when neither does.
INSTANTIATE_TEST_SUITE_P(
    Table, EquipRouting,
    ::testing::Values(EquipCase{"CarriedItemIsEquipped", true, QD_OBJECT_INVALID, 0, 0, 0, QD_OBJECT_INVALID, kEquip,
                                -1, -1},
                      EquipCase{"ItemOnTheGroundIsTakenUpFirst", true, QD_OBJECT_INVALID, 1, 0, 0, QD_OBJECT_INVALID,
                                kPickUp, 16, -1},
                      EquipCase{"ItemInAContainerIsTransferredFirst", true, QD_OBJECT_INVALID, 0, 1, 0, kOther,
                                kTransfer, -1, 16},
                      EquipCase{"ItemInAListedBagIsEquippedAtOnce", true, QD_OBJECT_INVALID, 0, 1, 1, kOther, kEquip,
                                -1, -1},
                      EquipCase{"ItemOfTheCreatureTheOtherPanelShows", true, kOther, 0, 0, 0, kOther, kTransfer, -1,
                                16},
                      EquipCase{"SecondPanelShowsThePlayer", false, kPlayer, 0, 0, 0, QD_OBJECT_INVALID, kEquip, -1,
                                -1},
                      EquipCase{"NeitherPanelAndACarriedItem", false, kOther, 0, 0, 0, QD_OBJECT_INVALID, {}, -1, -1},
                      EquipCase{"NeitherPanelAndAnItemOnTheGround", false, kOther, 1, 0, 0, QD_OBJECT_INVALID,
                                kPickUp, 16, -1}),
    [](const ::testing::TestParamInfo<EquipCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(RequestTest, TheQuickBarStateFollowsTheObjectUpdate)
{
    EXPECT_EQ(m_pPlayer->GetItemActionLock(), 0);
    EXPECT_EQ(m_pPlayer->m_anLockedModeSpells[0], -1) << "no spell is kept before the server names one";
    CPanelInventory* l_pOwn = App().GetInventoryPanel();
    m_pPlayer->SetItemActionLock(2);
    // The boxes for slot bits 0 and 13 stand for the effect of the lock on the equipment panel;
    // both are enabled again only when the lock returns to 0.
    EXPECT_EQ(l_pOwn->GetEquipmentBox(1)->IsEnabled(), 0);
    EXPECT_EQ(l_pOwn->GetEquipmentBox(1u << 13)->IsEnabled(), 0);
    EXPECT_EQ(QuickBar().m_refreshCounts.m_nAttackIcons, 1);
    m_pPlayer->SetItemActionLock(2);
    EXPECT_EQ(QuickBar().m_refreshCounts.m_nAttackIcons, 1) << "an unchanged lock does nothing";
    m_pPlayer->SetItemActionLock(0);
    EXPECT_EQ(l_pOwn->GetEquipmentBox(1u << 13)->IsEnabled(), 1);
    m_pPlayer->SetLockedModeSpells(4, 5, 6);
    EXPECT_EQ(m_pPlayer->m_anLockedModeSpells[2], 6);

    // The special abilities of a spell at a caster level that are ready, at most 255.
    EXPECT_EQ(m_pPlayer->CountReadyUses(1, 2), 0) << "no list";
    // A new creature has no such list, so m_pSpecialAbilities may not be used before this call;
    // CountReadyUses copes with the missing list and answers 0.
    m_pPlayer->CreateSpecialAbilityList();
    // The fields are spell, ready flag and caster level. 300 entries match spell 1 at level 2, so
    // the answer has to stop at 255 and not wrap round to 44 as a plain byte would.
    for (int i = 0; i < 300; ++i) {
        m_pPlayer->m_pSpecialAbilities->push_back({1, 1, 2});
    }
    // This entry and the next two each differ from the 300 in one field: not ready, another level,
    // another spell. Asking for level 3 finds the second of them alone.
    m_pPlayer->m_pSpecialAbilities->push_back({1, 0, 2});
    m_pPlayer->m_pSpecialAbilities->push_back({1, 1, 3});
    m_pPlayer->m_pSpecialAbilities->push_back({2, 1, 2});
    EXPECT_EQ(m_pPlayer->CountReadyUses(1, 2), 255);
    EXPECT_EQ(m_pPlayer->CountReadyUses(1, 3), 1);
    EXPECT_EQ(m_pPlayer->CountReadyUses(3, 2), 0);
}

TEST_F(RequestTest, ExamineOpensItsPanelEvenWithoutAMessageObject)
{
    In().m_pClientMessage = nullptr;
    EXPECT_EQ(m_pPlayer->RequestExamine(kOther), 0);
    ASSERT_NE(In().m_pGuiInGame->m_pExaminePanel, nullptr);
    // kOther names no object, and still gets a panel, though not of the item kind.
    EXPECT_EQ(In().m_pGuiInGame->m_pExaminePanel->AsItemExaminePanel(), nullptr);
    // An item's examine panel is the item kind; its mark stays as it was.
    CQDCItem* l_pItem = MakeItem(kItem);
    m_pPlayer->RequestExamine(kItem);
    EXPECT_NE(In().m_pGuiInGame->m_pExaminePanel->AsItemExaminePanel(), nullptr);
    EXPECT_EQ(l_pItem->m_bPending, 0);
    In().m_pClientMessage = &m_message;
}

// A client that casts with the all-spells switch on writes the cheat form; whether it is obeyed is
// the server's reader's decision, made by the connection's rights and the server's cheat setting.
class ClientScope : public RequestTest {
public:
    using RequestTest::m_message;
    using RequestTest::Sent;

private:
    // gtest's test class is abstract until TestBody is defined; this empty one lets the fixture be
    // created as a local. gtest runs no SetUp on such an object, so the constructor and destructor
    // have to do all the work.
    void TestBody() override {}
};

TEST(CheatCastRequest, IsTurnedAwayByTheServerFromAPlainPlayer)
{
    Bytes l_bytes;
    {
        // The client lives only in this block. The copied bytes alone cross over to the server
        // part, which sets up its own app afterwards.
        ClientScope l_client;
        CQDCCreature* l_pPlayer = GetQDClientApp()->GetClientCreature(kPlayer);
        ASSERT_NE(l_pPlayer, nullptr);
        l_client.m_message.m_bCheatCast = 1;
        l_pPlayer->RequestCastSpell(2, QD_OBJECT_INVALID, Vector{12.0f, 10.0f, 0.0f}, 1, 2, 3, 0);
        l_bytes = l_client.Sent();
    }
    // Assertions that stop the test, since the next lines index the vector. Major 15 and minor 3
    // confirm the cheat form; with any other message the empty queue below would prove nothing.
    ASSERT_GE(l_bytes.size(), 3u);
    ASSERT_EQ(l_bytes[1], 15);
    ASSERT_EQ(l_bytes[2], 3);

    MessageServer l_server;
    CQDRules l_rules;
    l_rules.m_pSpellArray = std::make_unique<CQDSpellArray>();
    // Three rows make spell 2, the one that was cast, the last valid index.
    l_rules.m_pSpellArray->m_nNumSpells = 3;
    l_rules.m_pSpellArray->m_pSpells = std::make_unique<CQDSpell[]>(3);
    g_pRules = &l_rules;
    l_server.Admit(1, "Ann", true, false, false);
    auto l_pArea = std::make_unique<CQDSArea>(CResRef("casta"), 0, QD_OBJECT_INVALID);
    l_pArea->m_nWidth = 4;
    l_pArea->m_nHeight = 3;
    auto l_pAnn = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
    l_pAnn->m_pStats->m_bIsPC = 1;
    l_pAnn->m_bPlayerCharacter = 1;
    l_pAnn->AddToArea(l_pArea.get(), 10.0f, 10.0f, 0.0f, 0);
    // Ties the player of connection 1 to the creature whose action queue is looked at below.
    l_server.App().GetClientObject(1, 1)->AsPlayer()->m_nGameObjectId = l_pAnn->m_idSelf;

    // The handler answers 1 in both runs, so its answer does not tell whether the cast was obeyed;
    // the action queue does.
    EXPECT_EQ(l_server.Message().HandleClientMessage(1, l_bytes.data(), static_cast<uint32_t>(l_bytes.size())), 1);
    EXPECT_EQ(l_pAnn->GetActionQueue().Count(), 0) << "a plain player's cheat cast was obeyed";
    // The same bytes once the server allows cheats: the cast is queued.
    l_server.App().SetCheatsEnabled(1);
    EXPECT_EQ(l_server.Message().HandleClientMessage(1, l_bytes.data(), static_cast<uint32_t>(l_bytes.size())), 1);
    EXPECT_GT(l_pAnn->GetActionQueue().Count(), 0);
    l_server.App().SetCheatsEnabled(0);

    // The order matters: the event queue is emptied while the creature still exists, and the
    // creature goes before the area it was added to. g_pRules is cleared before l_rules, a local,
    // is destroyed.
    l_server.App().GetServerAIMaster()->ClearEventQueue();
    l_pAnn.reset();
    l_pArea.reset();
    g_pRules = nullptr;
}

}  // namespace qdv::test::requests_test
