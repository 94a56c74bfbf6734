// The player's messages: each sender's bytes against the bytes worked out by hand from the message
// layout, and the server's own reader taking each of them whole.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientprotocol/qdcmessage.h"
#include "client/qdcplayer.h"
#include "client/qdccreaturestats.h"
#include "clientworld/qdcitem.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscreaturestats.h"
#include "servermessages/qdsmessage.h"
#include "testsupport/messageserver.h"

namespace qdv::test {
namespace {

// Stands for "no object". Some senders write it out as 0, 0, 0, 0x7f, as in MoveToPoint, while
// others leave the id out when they get it, as in UseItemBare and EquipFromQuickbarAlone.
constexpr uint32_t kInvalid = 0x7f000000u;

// One row of the table that drives both the byte test and the server test. The expected bytes
// therefore serve twice: as what a sender must produce, and as input for the server's reader.
struct SenderCase {
    // Becomes part of the generated test's name, so it has to be unique in the table and made of
    // letters, digits or underscores; googletest rejects other names.
    const char* name;
    std::function<int(CQDCMessage&)> send;
    // Layout: 'p', two bytes naming the message, a four-byte little-endian length, the body, then
    // the bit byte. The length counts everything before the bit byte, so it is one less than the
    // vector's size: AttackObject is 7 bytes of head plus a 4-byte id, giving 11, in 12 bytes. A
    // row of exactly three bytes is a message without body, which has no length and no bit byte;
    // the byte test tells the two forms apart by that size.
    std::vector<uint8_t> bytes;
};

// Googletest finds this by argument-dependent lookup and prints the case's name in its output,
// where it would otherwise dump the raw contents of the struct.
void PrintTo(const SenderCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

// The bytes the sender handed to the core sender. Without a network layer the core sender fills in
// the header and refuses (0); the message stays in the write buffer, or in the header-only buffer
// for a message without body.
std::vector<uint8_t> SentBytes(CQDCMessage& r_message, bool a_bHeaderOnly)
{
    // The caller has to say which buffer to read, since the two are separate and a message without
    // body does not show up in the write buffer.
    if (a_bHeaderOnly) {
        return std::vector<uint8_t>(r_message.m_aHeaderOnly, r_message.m_aHeaderOnly + 3);
    }
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    // A 0 here means nothing was written. The empty vector then differs from every expected row,
    // so a sender that silently refuses fails the comparison.
    if (r_message.GetWriteMessage(&l_pBytes, &l_nSize) == 0) {
        return {};
    }
    return std::vector<uint8_t>(l_pBytes, l_pBytes + l_nSize);
}

// The rules of the level-up records: five skills.
constexpr uint8_t kLevelUpSkills = 5;

// A first-level fighter and the second level the level-up panels built for it: two skill ranks
// raised, a feat and a spell gained, a spell swapped out, and the two notes.
std::pair<CQDCCreatureStats, CQDCCreatureStats> FighterLevelTwo()
{
    // The class is not set here, so the 4 that opens the record's body in the LevelUpRecord case
    // rests on the default of CQDCCreatureStats. Changing that default changes the expected bytes.
    CQDCCreatureStats l_old;
    l_old.m_nMaxHitPoints = 12;
    l_old.m_anSkillRanks = {0, 1, 0, 0, 0};
    l_old.m_aFeats = {10};
    l_old.m_ClassInfo[0].m_aKnownSpells[1] = {100, 102};
    // Starting from a copy keeps everything not touched below equal on both sides. The record is
    // built from differences, so an untouched field adds nothing but zero counts.
    CQDCCreatureStats l_new = l_old;
    l_new.m_ClassInfo[0].m_nLevel = 2;
    l_new.m_nMaxHitPoints = 20;
    // Skills 1 and 3 rise by 1 and 3. The record carries a mask of the raised skills, 0x0A (bits 1
    // and 3), followed by the gains 1 and 3, not the new ranks 2 and 3.
    l_new.m_anSkillRanks = {0, 2, 0, 3, 0};
    l_new.m_nSkillPoints = 1;
    l_new.m_aFeats = {10, 20};
    // Against the old list {100, 102}, spell 100 stays and is not sent, 101 goes out as gained and
    // 102 as removed. Each spell level writes its gained list first, then its removed list, each
    // led by a count byte.
    l_new.m_ClassInfo[0].m_aKnownSpells[1] = {100, 101};
    l_new.m_aLevelUpNotes[0] = {3, CTavString("ab")};
    // A note with number -1 and no text is still written: four 0xFF bytes and a zero length.
    l_new.m_aLevelUpNotes[1] = {-1, CTavString("")};
    return {l_old, l_new};
}

// A fourth level in a class of its own (cleric 2 or wizard 10), with or without a raised ability.
std::pair<CQDCCreatureStats, CQDCCreatureStats> FourthLevelOf(uint8_t a_nClass, bool a_bRaiseDexterity)
{
    CQDCCreatureStats l_old;
    // Both domains and the school are filled in whatever the class, so a record that picked the
    // wrong class choice would show other bytes.
    l_old.m_ClassInfo[0].m_nClass = a_nClass;
    l_old.m_ClassInfo[0].m_nLevel = 3;
    l_old.m_ClassInfo[0].m_nDomain1 = 5;
    l_old.m_ClassInfo[0].m_nDomain2 = 7;
    l_old.m_ClassInfo[0].m_nSchool = 3;
    l_old.m_nMaxHitPoints = 30;
    for (uint8_t& r_nAbility : l_old.m_anAbilities) {
        r_nAbility = 10;
    }
    CQDCCreatureStats l_new = l_old;
    l_new.m_ClassInfo[0].m_nLevel = 4;
    // Hit points fall on purpose, from 30 to 25: the difference goes out as a signed byte, -5 or
    // 0xFB.
    l_new.m_nMaxHitPoints = 25;
    if (a_bRaiseDexterity) {
        // Two abilities rise, yet the record has room for one index. The expected byte is 1, the
        // first raised, so index 2 must not appear.
        l_new.m_anAbilities[1] = 11;
        l_new.m_anAbilities[2] = 12;
    }
    return {l_old, l_new};
}

// The last byte of a message with a body holds the single bits. Its top three bits count the bits
// in use, themselves included, and the flags follow from the next bit down. 0x60 is 011 and no
// flags; 0x90 is 100 then a 1; 0xB0 is 101 then 1, 0; 0xDC is 110 then three ones. A sender that
// gains or loses a flag therefore changes both the count and the flags.
const std::vector<SenderCase>& Cases()
{
    using V = Vector;
    // Some values are split. DriveUpdate's 3599 is 0xE0F: 0xE0 goes in a byte and the low four
    // bits among the flags, giving 0xFE. The spell slot's 0x02A30123 becomes 2, the spell 0x123,
    // then 0xA3 as 5 (its top three bits) and 3. The object slot's 0xFFFE0003 becomes -2 and 3.
    // The ability slot's 0x000FFABC becomes 0xABC and 0x0F, bits 12 to 15 being dropped. The
    // raised cast has a height of 0.3, the bytes 0x9a, 0x99, 0x99, 0x3e.
    static const std::vector<SenderCase> s_cases = {
        {"ServerStatusRequest", [](CQDCMessage& m) { return m.SendServerStatusRequest(); }, {'p', 1, 0}},
        {"CharacterVersionChoice", [](CQDCMessage& m) { return m.SendCharacterVersionChoice(1); },
         {'p', 2, 11, 7, 0, 0, 0, 0x90}},
        {"ServerPassword", [](CQDCMessage& m) { return m.SendServerPassword(CTavString("ab")); },
         {'p', 2, 13, 13, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 0x60}},
        {"ModuleAcknowledge", [](CQDCMessage& m) { return m.SendModuleAcknowledge(); }, {'p', 2, 15}},
        {"ModuleLoaded", [](CQDCMessage& m) { return m.SendModuleLoaded(); }, {'p', 3, 2}},
        {"AreaLoaded", [](CQDCMessage& m) { return m.SendAreaMessage(); }, {'p', 4, 3}},
        {"MoveToPoint",
         [](CQDCMessage& m) { return m.SendMoveToPoint(0x80000001u, V{1.0f, 2.0f, 0.0f}, 1, 1, 0, 0, kInvalid); },
         {'p', 6, 1, 29, 0, 0, 0, 1, 0, 0, 0x80, 0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0x7f,
          0xB0}},
        {"AttackObject", [](CQDCMessage& m) { return m.SendAttackObject(0x80000005u); },
         {'p', 6, 2, 11, 0, 0, 0, 5, 0, 0, 0x80, 0x60}},
        {"UseFeatOnAPoint", [](CQDCMessage& m) { return m.SendUseFeat(5, 0, kInvalid, V{0.0f, 0.0f, 1.0f}); },
         {'p', 6, 6, 27, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0x7f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3f, 0x60}},
        {"UseFeatOnAnObjectSendsNoPosition",
         [](CQDCMessage& m) { return m.SendUseFeat(5, 1, 0x80000002u, V{1.0f, 1.0f, 1.0f}); },
         {'p', 6, 6, 15, 0, 0, 0, 5, 0, 1, 0, 2, 0, 0, 0x80, 0x60}},
        {"UseItemBare", [](CQDCMessage& m) { return m.SendUseItem(0x80000002u, 3, 255, kInvalid, V{0, 0, 0}); },
         {'p', 6, 9, 12, 0, 0, 0, 2, 0, 0, 0x80, 3, 0xC0}},
        {"UseItemWithEverything",
         [](CQDCMessage& m) { return m.SendUseItem(0x80000002u, 3, 4, 0x80000009u, V{1.0f, 0, 0}); },
         {'p', 6, 9, 29, 0, 0, 0, 2, 0, 0, 0x80, 3, 4, 9, 0, 0, 0x80, 0, 0, 0x80, 0x3f, 0, 0, 0, 0, 0, 0, 0, 0, 0xDC}},
        {"SetModeWithTarget", [](CQDCMessage& m) { return m.SendSetMode(5, 0x80000001u); },
         {'p', 6, 10, 12, 0, 0, 0, 5, 1, 0, 0, 0x80, 0x60}},
        {"SetModeWithoutTarget", [](CQDCMessage& m) { return m.SendSetMode(2, 0x80000001u); },
         {'p', 6, 10, 8, 0, 0, 0, 2, 0x60}},
        {"CastSpellNoTargetNoPoint",
         [](CQDCMessage& m) { return m.SendCastSpell(10, 1, 2, 3, kInvalid, V{0, 0, 0}, 0, 0x0102); },
         {'p', 6, 18, 17, 0, 0, 0, 10, 0, 0, 0, 1, 2, 3, 0, 2, 1, 0x60}},
        {"CastSpellAtTargetAndPointRaised",
         [](CQDCMessage& m) { return m.SendCastSpell(10, 1, 2, 3, 0x80000003u, V{1.0f, 0, 0}, 1, 0); },
         {'p', 6,    18,   33,   0, 0, 0, 10, 0, 0, 0, 1, 2, 3, 7, 3, 0, 0, 0x80, 0, 0, 0x80, 0x3f,
          0,   0,    0,    0,    0x9a, 0x99, 0x99, 0x3e, 0, 0, 0x60}},
        {"DriveUpdate", [](CQDCMessage& m) { return m.SendDriveUpdate(1.0f, 2.0f, 3599, 1, 2); },
         {'p', 6, 29, 18, 0, 0, 0, 0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 0xE0, 1, 2, 0xFE}},
        {"Rest", [](CQDCMessage& m) { return m.SendRest(); }, {'p', 6, 13}},
        {"GoldToTheGroundInAGrid",
         [](CQDCMessage& m) { return m.SendGoldMessage(kInvalid, 50, 1, V{1.0f, 2.0f, 0.0f}, 4, 5); },
         {'p', 8, 1, 29, 0, 0, 0, 0, 0, 0, 0x7f, 50, 0, 0, 0, 0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 0, 0, 0, 0, 4, 5, 0x90}},
        {"ChatTalk", [](CQDCMessage& m) { return m.SendChatTalk(CTavString("hi")); },
         {'p', 9, 1, 13, 0, 0, 0, 2, 0, 0, 0, 'h', 'i', 0x60}},
        {"ChatTellById", [](CQDCMessage& m) { return m.SendChatTellById(7, CTavString("hi")); },
         {'p', 9, 4, 17, 0, 0, 0, 7, 0, 0, 0, 2, 0, 0, 0, 'h', 'i', 0x80}},
        {"PartyKindTwoIsMinorThirteen", [](CQDCMessage& m) { return m.SendPartyCommand(2, 0x80000004u); },
         {'p', 14, 13, 11, 0, 0, 0, 4, 0, 0, 0x80, 0x60}},
        {"PartyLeave", [](CQDCMessage& m) { return m.SendPartyCommand(8, 0x80000004u); }, {'p', 14, 2}},
        {"CharacterListChoice", [](CQDCMessage& m) { return m.SendCharacterListChoice(1, CResRef("demo")); },
         {'p', 17, 3, 24, 0, 0, 0, 1, 'd', 'e', 'm', 'o', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x60}},
        {"CharacterSheetClosed", [](CQDCMessage& m) { return m.SendCharacterSheetMessage(-1, 0x80000001u); },
         {'p', 21, 1, 12, 0, 0, 0, 0xFF, 1, 0, 0, 0x80, 0x60}},
        {"LevelUpRequest", [](CQDCMessage& m) { return m.SendLevelUpRequest(); }, {'p', 29, 4}},
        {"EquipItem", [](CQDCMessage& m) { return m.SendEquipItem(0x80000002u, kInvalid, 0x10); },
         {'p', 12, 1, 19, 0, 0, 0, 2, 0, 0, 0x80, 0, 0, 0, 0x7f, 0x10, 0, 0, 0, 0x60}},
        {"EquipFromQuickbarWithSecond",
         [](CQDCMessage& m) { return m.SendEquipFromQuickbar(0x80000002u, 0x80000003u); },
         {'p', 12, 11, 15, 0, 0, 0, 2, 0, 0, 0x80, 3, 0, 0, 0x80, 0x90}},
        {"EquipFromQuickbarAlone", [](CQDCMessage& m) { return m.SendEquipFromQuickbar(0x80000002u, kInvalid); },
         {'p', 12, 11, 11, 0, 0, 0, 2, 0, 0, 0x80, 0x80}},
        {"InventoryPanelOpen", [](CQDCMessage& m) { return m.SendInventoryPanelOpen(1, 0x80000001u); },
         {'p', 13, 1, 11, 0, 0, 0, 1, 0, 0, 0x80, 0x90}},
        {"QuickbarItemSlot", [](CQDCMessage& m) { return m.SendQuickbarItemSlot(3, 0x80000002u, 5, kInvalid); },
         {'p', 30, 2, 17, 0, 0, 0, 3, 1, 2, 0, 0, 0x80, 5, 0, 0, 0, 0x80}},
        {"QuickbarSpellSlotSplitsItsWord", [](CQDCMessage& m) { return m.SendQuickbarSpellSlot(0, 0x02A30123u); },
         {'p', 30, 2, 16, 0, 0, 0, 0, 2, 2, 0x23, 1, 0, 0, 5, 3, 0x60}},
        {"QuickbarNumberSlotLast", [](CQDCMessage& m) { return m.SendQuickbarNumberSlot(35, 3, -2); },
         {'p', 30, 2, 13, 0, 0, 0, 35, 3, 0xFE, 0xFF, 0xFF, 0xFF, 0x60}},
        {"QuickbarObjectSlotSplitsItsNumber",
         [](CQDCMessage& m) { return m.SendQuickbarObjectSlot(4, static_cast<int32_t>(0xFFFE0003u), 0x80000001u); },
         {'p', 30, 2, 19, 0, 0, 0, 4, 39, 0xFE, 0xFF, 0xFF, 0xFF, 3, 0, 1, 0, 0, 0x80, 0x60}},
        {"QuickbarAbilitySlot", [](CQDCMessage& m) { return m.SendQuickbarAbilitySlot(5, 0x000FFABCu); },
         {'p', 30, 2, 14, 0, 0, 0, 5, 44, 0xBC, 0x0A, 0, 0, 0x0F, 0x60}},
        {"QuickbarPlainSlot", [](CQDCMessage& m) { return m.SendQuickbarPlainSlot(6, 0); },
         {'p', 30, 2, 9, 0, 0, 0, 6, 0, 0x60}},
        {"MapPinDelete", [](CQDCMessage& m) { return m.SendMapPinDelete(7); },
         {'p', 32, 3, 11, 0, 0, 0, 7, 0, 0, 0, 0x60}},
        {"BarterCancel", [](CQDCMessage& m) { return m.SendBarterCancel(); }, {'p', 35, 3, 7, 0, 0, 0, 0x90}},
        {"Death", [](CQDCMessage& m) { return m.SendDeathMessage(); }, {'p', 37, 1}},
        {"GameDifficulty", [](CQDCMessage& m) { return m.SendGameDifficulty(3); },
         {'p', 41, 4, 11, 0, 0, 0, 3, 0, 0, 0, 0x60}},
        {"PortalClosed", [](CQDCMessage& m) { return m.SendPortalMessage(0); }, {'p', 42, 2, 7, 0, 0, 0, 0x80}},
        {"CharacterDownload", [](CQDCMessage& m) { return m.SendCharacterDownload(); }, {'p', 43, 1}},
        {"ShutDownServer", [](CQDCMessage& m) { return m.SendShutDownServer(); }, {'p', 47, 0, 7, 0, 0, 0, 0x90}},
        {"Cutscene", [](CQDCMessage& m) { return m.SendCutsceneMessage(); }, {'p', 51, 2}},
        // The group forms count only the members in the player's area (0x80000001).
        {"GroupMoveToPoint",
         [](CQDCMessage& m) {
             // Each pair is a member's id and the area it stands in. Member 0x80000006 is in area
             // 0x80000002 and drops out, so the count is 1 and one id follows: 29 bytes as in
             // MoveToPoint, plus 4 for the count and 4 for the id, make 37.
             return m.SendGroupMoveToPoint({{0x80000005u, 0x80000001u}, {0x80000006u, 0x80000002u}}, 0x80000001u,
                                           0x80000001u, V{1.0f, 2.0f, 0.0f}, 1, 1, 0, 0, kInvalid);
         },
         {'p', 38, 1, 37, 0, 0, 0, 1, 0, 0, 0x80, 0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0x7f,
          1, 0, 0, 0, 5, 0, 0, 0x80, 0xB0}},
        {"GroupMoveToPointWithEveryMemberElsewhere",
         [](CQDCMessage& m) {
             // With nobody left the order is still written, with a count of 0 and no ids, so its
             // length is 33.
             return m.SendGroupMoveToPoint({{0x80000006u, 0x80000002u}}, 0x80000001u, 0x80000001u,
                                           V{1.0f, 2.0f, 0.0f}, 1, 1, 0, 0, kInvalid);
         },
         {'p', 38, 1, 33, 0, 0, 0, 1, 0, 0, 0x80, 0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0x7f,
          0, 0, 0, 0, 0xB0}},
        {"GroupAttackObject",
         [](CQDCMessage& m) {
             // The target comes first, then the count and the ids of the members in the area: 7 +
             // 4 + 4 + 4 = 19. Member 0x80000007 stands elsewhere and is left out.
             return m.SendGroupAttackObject(0x80000005u, {{0x80000006u, 0x80000001u}, {0x80000007u, 0x80000003u}},
                                            0x80000001u);
         },
         {'p', 38, 2, 19, 0, 0, 0, 5, 0, 0, 0x80, 1, 0, 0, 0, 6, 0, 0, 0x80, 0x80}},
        {"LevelUpRecord",
         [](CQDCMessage& m) {
             // The body reads: class 4, hit points gained 8 (20 less 12), the skill mask and
             // gains, one skill point left as two bytes, one feat (20), then the gained and
             // removed spells of ten spell levels, and the two notes. Level 2 is no multiple of
             // four, so no ability byte follows the class.
             const auto [l_old, l_new] = FighterLevelTwo();
             return m.SendLevelUp(l_old, l_new);
         },
         {'p', 29, 0, 66, 0, 0, 0, 4, 8, 0x0A, 0, 0, 0, 1, 3, 1, 0, 1, 20, 0,
          0, 0, 1, 101, 0, 0, 0, 1, 102, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
          3, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x60}},
        // Player 7's record holds creature 0x80000009.
        {"PlayerHostility", [](CQDCMessage& m) { return m.SendPlayerHostility(7, 1); },
         {'p', 41, 3, 11, 0, 0, 0, 9, 0, 0, 0x80, 0x90}},
    };
    // The table is built on the first call and shared afterwards, so both tests see the same rows;
    // callers get a const reference and must copy a row's bytes to pass them on as writable.
    return s_cases;
}

// A client application without a network layer: a module is loaded and player 7's record holds
// creature 0x80000009; the rules know five skills.
class SenderClient {
public:
    SenderClient()
    {
        m_rules.m_nNumSkills = kLevelUpSkills;
        // The rules are reached through a global, so one SenderClient at a time may be alive: a
        // second would replace the pointer, and whichever ended first would clear it for the
        // other.
        g_pRules = &m_rules;
        // The group moves need a module: without one SendGroupMoveToPoint writes nothing, as the
        // refusal test shows.
        m_app.CreateModule();
        // SendPlayerHostility takes a player number but writes the creature's id, looked up in
        // this list: 7 goes out as 9, 0, 0, 0x80.
        m_app.GetInternal()->m_aPlayerList.push_back(std::make_unique<CQDCPlayer>(7u, 0x80000009u));
    }
    ~SenderClient()
    {
        // The module is deleted and its pointer cleared here, before the members are destroyed, so
        // m_app does not end its life holding a dead pointer. g_pRules is cleared for the same
        // reason, since m_rules goes with this object.
        delete m_app.GetInternal()->m_pModule;
        m_app.GetInternal()->m_pModule = nullptr;
        g_pRules = nullptr;
    }

    // Declared ahead of m_app so that it is destroyed after it; the rules outlast the application
    // that may use them.
    CQDRules m_rules;
    CQDClientApp m_app;
};

// Buying, selling and dropping each have to flag the moved item, and no other, as pending on the
// client's own copy. The bytes of these three messages are not compared here.
TEST(ItemMoveSenders, MarkTheItemPendingBeforeTheyWrite)
{
    const std::vector<std::pair<const char*, std::function<void(CQDCMessage&, uint32_t)>>> l_senders = {
        {"buy", [](CQDCMessage& m, uint32_t a_oid) { m.SendStoreBuy(a_oid, 1, 2, 0x80000009u); }},
        {"sell", [](CQDCMessage& m, uint32_t a_oid) { m.SendStoreSell(a_oid); }},
        {"drop", [](CQDCMessage& m, uint32_t a_oid) { m.SendDropItem(a_oid, Vector{1.0f, 2.0f, 0.0f}); }},
    };
    for (const auto& r_sender : l_senders) {
        // A new client for each sender, so a flag set by one cannot pass for the work of the next.
        SenderClient l_client;
        CQDGameObjectArray l_objects(1);
        l_client.m_app.GetInternal()->m_pGameObjects = &l_objects;
        auto* l_pItem = new CQDCItem(0x80000021u, 3);
        ASSERT_EQ(l_client.m_app.AddClientObject(l_pItem), 0);
        CQDCMessage l_message(&l_client.m_app);
        // The first call names an id that no object has. The item must stay unmarked, which shows
        // that the sender looks the item up by id.
        r_sender.second(l_message, 0x80000022u);
        EXPECT_EQ(l_pItem->m_bPending, 0) << r_sender.first << ": another item";
        r_sender.second(l_message, 0x80000021u);
        EXPECT_EQ(l_pItem->m_bPending, 1) << r_sender.first;
        delete l_pItem;
        // l_objects is destroyed before l_client, having been declared after it, so the
        // application must let go of the array first.
        l_client.m_app.GetInternal()->m_pGameObjects = nullptr;
    }
}

class PlayerSenders : public ::testing::TestWithParam<SenderCase> {};

TEST_P(PlayerSenders, WriteTheirBytes)
{
    const SenderCase& l_case = GetParam();
    SenderClient l_client;
    // Each case gets a message of its own, so no bytes of an earlier sender can be left in either
    // buffer.
    CQDCMessage l_message(&l_client.m_app);
    // Without a network layer nothing leaves.
    EXPECT_EQ(l_case.send(l_message), 0);
    // The return value is 0 whether a sender wrote its message or refused, so this comparison is
    // what proves the sender's work.
    EXPECT_EQ(SentBytes(l_message, l_case.bytes.size() == 3), l_case.bytes);
}

INSTANTIATE_TEST_SUITE_P(Table, PlayerSenders, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SenderCase>& a_info) {
                             return std::string(a_info.param.name);
                         });

// The ability byte goes only with a level that is a multiple of four and a raised ability, the
// first one raised; a cleric sends its two domains, a wizard its school.
TEST(LevelUpRecord, TellsTheFirstRaisedAbilityAtAFourthLevelAndTheClassChoices)
{
    // What a level without new spells or notes writes: two zero counts for each of ten spell
    // levels (20 bytes), then two notes of a four-byte number and a four-byte text length, both
    // zero (16 bytes).
    const std::vector<uint8_t> l_unchanged(36, 0);
    // Each case gives the class, whether abilities rise, the bytes before the 36 zeros and the
    // bytes after them. The cleric's length is 17 + 36 + 2 = 55. The wizard has no ability byte
    // and one school byte in place of two domains: 16 + 36 + 1 = 53.
    const std::vector<std::tuple<const char*, uint8_t, bool, std::vector<uint8_t>, std::vector<uint8_t>>> l_cases = {
        {"ClericWithRaisedDexterity", 2, true, {'p', 29, 0, 55, 0, 0, 0, 2, 1, 0xFB, 0, 0, 0, 0, 0, 0, 0},
         {5, 7, 0x60}},
        {"WizardWithNoRaisedAbility", 10, false, {'p', 29, 0, 53, 0, 0, 0, 10, 0xFB, 0, 0, 0, 0, 0, 0, 0}, {3, 0x60}},
    };
    for (const auto& [l_pName, l_nClass, l_bRaise, l_head, l_tail] : l_cases) {
        SCOPED_TRACE(l_pName);
        SenderClient l_client;
        CQDCMessage l_message(&l_client.m_app);
        const auto [l_old, l_new] = FourthLevelOf(l_nClass, l_bRaise);
        EXPECT_EQ(l_message.SendLevelUp(l_old, l_new), 0);
        std::vector<uint8_t> l_expected = l_head;
        l_expected.insert(l_expected.end(), l_unchanged.begin(), l_unchanged.end());
        l_expected.insert(l_expected.end(), l_tail.begin(), l_tail.end());
        EXPECT_EQ(SentBytes(l_message, false), l_expected);
    }
}

TEST(PlayerSendersRefusing, WriteNothing)
{
    const std::vector<std::pair<const char*, std::function<int(CQDCMessage&)>>> l_refusals = {
        {"EmptyPassword", [](CQDCMessage& m) { return m.SendServerPassword(CTavString("")); }},
        {"PartyKindNine", [](CQDCMessage& m) { return m.SendPartyCommand(9, 0x80000001u); }},
        {"PartyKindNegative", [](CQDCMessage& m) { return m.SendPartyCommand(-1, 0x80000001u); }},
        // Slot 36 is past the bar; kinds 37 and 45 are never sent, nor a kind under the wrong sender.
        {"SlotPastTheBar", [](CQDCMessage& m) { return m.SendQuickbarNumberSlot(36, 3, 1); }},
        {"KindThirtySeven", [](CQDCMessage& m) { return m.SendQuickbarPlainSlot(1, 37); }},
        {"KindFortyFive", [](CQDCMessage& m) { return m.SendQuickbarPlainSlot(1, 45); }},
        {"NumberSenderWithKindFive", [](CQDCMessage& m) { return m.SendQuickbarNumberSlot(1, 5, 1); }},
        {"ResRefSenderWithKindTwentyEight",
         [](CQDCMessage& m) { return m.SendQuickbarResRefSlot(1, 28, CResRef("x")); }},
        {"NamedSenderWithKindEighteen",
         [](CQDCMessage& m) { return m.SendQuickbarNamedSlot(1, 18, CResRef("x"), CTavString("y")); }},
        // Without a client: no module, no player list.
        {"GroupMoveWithoutAModule",
         [](CQDCMessage& m) {
             return m.SendGroupMoveToPoint({{0x80000005u, 0x80000001u}}, 0x80000001u, 0x80000001u, Vector{}, 0, 0, 0,
                                           0, kInvalid);
         }},
        {"GroupAttackWithoutASelection", [](CQDCMessage& m) { return m.SendGroupAttackObject(0x80000005u, {}, 1); }},
        {"HostilityWithoutAPlayerRecord", [](CQDCMessage& m) { return m.SendPlayerHostility(7, 1); }},
    };
    for (const auto& [l_pName, l_send] : l_refusals) {
        SCOPED_TRACE(l_pName);
        CQDCMessage l_message(nullptr);
        // Starts an empty write buffer, so that the check below asks whether the sender put
        // anything into it.
        l_message.CreateWriteMessage(16, -1);
        EXPECT_EQ(l_send(l_message), 0);
        uint8_t* l_pBytes = nullptr;
        uint32_t l_nSize = 0;
        EXPECT_EQ(l_message.GetWriteMessage(&l_pBytes, &l_nSize), 0);
        // A message without body would leave its 'p' here and nothing in the write buffer, so both
        // buffers have to be checked.
        EXPECT_EQ(l_message.m_aHeaderOnly[0], 0);
    }
}

// The server's reader takes every message whole: no line about data missing or left over.
TEST(PlayerSendersOnTheServer, AreReadWhole)
{
    MessageServer l_server;
    CQDRules l_rules;
    // The same skill count as in SenderClient, because the LevelUpRecord bytes were worked out for
    // five skills.
    l_rules.m_nNumSkills = kLevelUpSkills;
    g_pRules = &l_rules;
    l_server.Admit(1, "Ann", true, false, false);
    // The server takes group orders from a game master only.
    l_server.Admit(2, "Gil", false, true, false);
    // The quick bar belongs to the player's creature.
    auto l_pAnn = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
    l_pAnn->m_pStats->m_bIsPC = 1;
    l_pAnn->m_bPlayerCharacter = 1;
    CQDSPlayer* l_pPlayer = l_server.App().GetClientObject(1, 1)->AsPlayer();
    ASSERT_NE(l_pPlayer, nullptr);
    // Ties player 1 to the creature through both ids. They are taken from m_idSelf because the
    // creature was constructed with QD_OBJECT_INVALID, not with an id known here.
    l_pPlayer->m_nGameObjectId = l_pAnn->m_idSelf;
    l_pPlayer->m_nCreatureId = l_pAnn->m_idSelf;
    for (const SenderCase& l_case : Cases()) {
        SCOPED_TRACE(l_case.name);
        // The log keeps growing over the whole run, so only the text added after this point
        // belongs to the current case.
        const size_t l_nLogStart = l_server.Log().size();
        // The table is const and shared, while the reader is handed a writable pointer, so it
        // works on a copy.
        std::vector<uint8_t> l_bytes = l_case.bytes;
        // The second byte 38 marks the group orders, which go in as from player 2, the game
        // master; the rest come from player 1.
        const int32_t l_nSender = l_bytes[1] == 38 ? 2 : 1;
        l_server.Message().HandleClientMessage(l_nSender, l_bytes.data(), static_cast<uint32_t>(l_bytes.size()));
        const std::string l_sLog = l_server.Log().substr(l_nLogStart);
        EXPECT_EQ(l_sLog.find("OVERFLOW"), std::string::npos) << l_sLog;
        EXPECT_EQ(l_sLog.find("UNDERFLOW"), std::string::npos) << l_sLog;
    }
    // The reader does tell a message it cannot read whole: the same attack with its id cut short.
    const size_t l_nLogStart = l_server.Log().size();
    // AttackObject with three id bytes in place of four and the length lowered from 11 to 10 to
    // match. The expected log line proves that the reader does report such messages, without which
    // the silence in the loop above would prove nothing.
    std::vector<uint8_t> l_cut = {'p', 6, 2, 10, 0, 0, 0, 5, 0, 0, 0x60};
    l_server.Message().HandleClientMessage(1, l_cut.data(), static_cast<uint32_t>(l_cut.size()));
    EXPECT_NE(l_server.Log().substr(l_nLogStart).find("OVERFLOW in Input"), std::string::npos);
    // The creature is released by hand while the server and the rules still exist; left to the end
    // of the scope, it would be destroyed after g_pRules had been cleared.
    l_pAnn.reset();
    g_pRules = nullptr;
}

}  // namespace
}  // namespace qdv::test
