// Debug descriptions of objects (major 33) and the projectile and attack-list messages (major 34),
// each compared with its layout written out from the wire rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "inputfixture.h"
#include "senderfixture.h"
#include "serverarea/qdsarea.h"
#include "serverstats/qdscombatround.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsworldmessages.h"

namespace qdv::test::debug_test {

// Sends debug descriptions, projectiles and attack lists through the recording m_message and
// compares the captured bytes with an ExpectedWire body built field by field in wire order.
// Objects are set up first, then one sender, broadcast or client request runs, and ExpectOnly or
// ExpectSent checks recipient, major, minor and body. The record m_message.sent is shared by all
// sends of a case, so it has to be empty before the next checked send. Creature and door
// descriptions also depend on the server's faction manager, which those cases swap for their own
// and the destructor puts back.
class DebugInfoTest : public SenderTest {
protected:
    // The server's manager is remembered before a case can swap it; the pointer is const, so a
    // later swap can't overwrite it.
    DebugInfoTest() : m_pServerFactions(Server().m_pFactionManager) {}
    // The destructor body runs before the members are destroyed, so the server lets go of
    // m_pFactions while that manager still exists.
    ~DebugInfoTest() override
    {
        // The cases' own factions stand in for the server's, which come back.
        Server().m_pFactionManager = m_pServerFactions;
        // Clearing here destroys the items after the server has its own factions back and before
        // the base fixture is torn down.
        m_items.clear();
    }
    // The fixture keeps ownership and the caller gets a plain pointer. It stays valid when the
    // vector grows, because growth moves the owning pointers and not the items.
    CQDSItem* MakeItem(const char* a_pTag)
    {
        m_items.push_back(std::make_unique<CQDSItem>());
        m_items.back()->m_sTag = CTavString(a_pTag);
        return m_items.back().get();
    }
    CQDSFactionManager* const m_pServerFactions;
    // Empty until a case builds its own factions; the server then borrows the raw pointer.
    std::unique_ptr<CQDSFactionManager> m_pFactions;
    std::vector<std::unique_ptr<CQDSItem>> m_items;
};

// The slots are filled in the order 4, 1 but expected in the order 1, 4, so the tags must follow
// the bits of the mask and not the order of equipping.
TEST_F(DebugInfoTest, CreatureListsItsEquippedSlotsByMaskWithTheirTags)
{
    CQDSCreature* l_pCreature = MakeCreature("Orc", "Brute", false);
    l_pCreature->m_sTag = CTavString("ORC");
    // This id has to match the one passed to AddFaction below, since the faction's name is part of
    // the body.
    l_pCreature->m_pStats->m_nFactionId = 2;
    l_pCreature->m_pStats->m_fChallengeRating = 1.5f;
    // Without the faction nothing is sent.
    EXPECT_EQ(m_message.SendDebugCreature(kAnn, l_pCreature->m_idSelf), 0);
    // A failed look-up must leave no half-written message behind, so the record is checked as well
    // as the result.
    EXPECT_TRUE(m_message.sent.empty());

    m_pFactions = std::make_unique<CQDSFactionManager>();
    m_pFactions->AddFaction(2, 1)->m_sName = CTavString("Hostile");
    // Only the pointer is lent; m_pFactions stays the owner.
    Server().m_pFactionManager = m_pFactions.get();
    l_pCreature->m_pEquippedItems->EquipItem(1u << 4, MakeItem("SWORD"));
    l_pCreature->m_pEquippedItems->EquipItem(1u << 1, MakeItem("ARMOUR"));

    ExpectedWire l_body;
    l_body.Object(l_pCreature->m_idSelf).Text("ORC").Text("Hostile").Name("");
    // Hit points and armour class are asked from the creature, so the case tests their place and
    // 16-bit width and doesn't depend on the values the rules produce.
    l_body.U16(static_cast<uint16_t>(l_pCreature->GetCurrentHitPoints(0)))
        .U16(static_cast<uint16_t>(l_pCreature->GetMaxHitPoints(0)))
        .U16(static_cast<uint16_t>(l_pCreature->GetArmorClass()));
    l_body.I32(0).F32(1.5f).Text("");
    // Bits 1 and 4 give the mask 2 + 16 = 18. One tag follows for each set bit, lowest bit first,
    // so a reader can match tags to slots from the mask alone.
    l_body.U32((1u << 1) | (1u << 4)).Text("ARMOUR").Text("SWORD");
    l_body.U32(0);
    EXPECT_NE(m_message.SendDebugCreature(kAnn, l_pCreature->m_idSelf), 0);
    ExpectOnly(kAnn, QD_MAJOR_DEBUG_INFO, 1, l_body);
}

// A door is described like a placeable and adds its key name; a faction the manager does not
// know describes nothing.
TEST_F(DebugInfoTest, DoorNamesItsFactionAndKeyAndNeedsAKnownFaction)
{
    // The door is looked up by the m_idSelf it has after construction, not by the invalid id
    // passed in.
    auto l_pDoor = std::make_unique<CQDSDoor>(QD_OBJECT_INVALID);
    l_pDoor->m_sTag = CTavString("GATE");
    l_pDoor->m_sLocName.AddString(0, CTavString("Gate"));
    // Faction 5 is deliberately absent from the manager below, which gets faction 2 alone.
    l_pDoor->m_nFactionId = 5;
    // Hardness and the three saves get different values (7, 2, 3, 4), so two swapped bytes would
    // show in the comparison.
    l_pDoor->m_nHardness = 7;
    l_pDoor->m_nFortitude = 2;
    l_pDoor->m_nReflex = 3;
    l_pDoor->m_nWill = 4;
    l_pDoor->m_sTemplateResRef = CTavString("gate01");
    l_pDoor->m_sKeyName = CTavString("IRONKEY");
    m_pFactions = std::make_unique<CQDSFactionManager>();
    m_pFactions->AddFaction(2, 1)->m_sName = CTavString("Hostile");
    Server().m_pFactionManager = m_pFactions.get();
    m_server.Module();
    EXPECT_EQ(m_message.SendDebugDoor(kAnn, l_pDoor->m_idSelf), 0);
    EXPECT_TRUE(m_message.sent.empty());

    // Nothing but the faction id changes between the two sends, which pins the first refusal on
    // the unknown faction.
    l_pDoor->m_nFactionId = 2;
    EXPECT_NE(m_message.SendDebugDoor(kAnn, l_pDoor->m_idSelf), 0);
    ExpectedWire l_body;
    l_body.Object(l_pDoor->m_idSelf).LocText("Gate").Text("GATE").U8(7);
    // Hit points take 16 bits, while the saves take one byte each in the order fortitude, reflex,
    // will.
    l_body.U16(static_cast<uint16_t>(l_pDoor->GetCurrentHitPoints(0))).U8(2).U8(3).U8(4);
    l_body.Name("gate01").Text("Hostile").Text("IRONKEY");
    ExpectOnly(kAnn, QD_MAJOR_DEBUG_INFO, 6, l_body);
}

// Five senders get an id that names nothing and must return 0. An existing item is then described,
// which shows that the silence came from the missing objects and not from the sending path.
TEST_F(DebugInfoTest, MissingObjectsSendNothing)
{
    const uint32_t l_oidNone = 0x12345;
    EXPECT_EQ(m_message.SendDebugItem(kAnn, l_oidNone), 0);
    EXPECT_EQ(m_message.SendDebugPlaceable(kAnn, l_oidNone), 0);
    EXPECT_EQ(m_message.SendDebugDoor(kAnn, l_oidNone), 0);
    EXPECT_EQ(m_message.SendDebugTrigger(kAnn, l_oidNone), 0);
    EXPECT_EQ(m_message.SendDebugArea(kAnn, l_oidNone), 0);
    // One check covers all five calls, because the record isn't cleared between them.
    EXPECT_TRUE(m_message.sent.empty());

    CQDSItem* l_pItem = MakeItem("RING");
    CQDItemProperty l_property;
    l_property.m_nPropertyName = 15;
    // The body counts the properties in 32 bits and then gives each name in 16 bits, so this one
    // property becomes 1 followed by 15.
    l_pItem->AddPassiveProperty(l_property);
    EXPECT_NE(m_message.SendDebugItem(kBob, l_pItem->m_idSelf), 0);
    ExpectedWire l_body;
    l_body.Object(l_pItem->m_idSelf).Text("RING").I32(1).U16(15);
    ExpectOnly(kBob, QD_MAJOR_DEBUG_INFO, 2, l_body);
}

// The shared part of the body is the same for each type; what follows the type byte depends on it,
// and a reader has to know the type to know how many bytes remain.
TEST_F(DebugInfoTest, ProjectilePathTypesCarryTheirOwnTail)
{
    // Six different coordinates make a swapped axis or swapped ends visible.
    const float l_vStart[3] = {1.0f, 2.0f, 3.0f};
    const float l_vEnd[3] = {4.0f, 5.0f, 6.0f};
    struct Case {
        uint8_t type;
        std::vector<uint8_t> tail;
    };
    // 1337 is 0x0539, so its four bytes are 39 05 00 00, lowest first. Type 6 carries that value
    // alone, type 7 adds the last argument, 13, and type 1 drops the value and sends 13, 41, 3,
    // which isn't the order of the arguments.
    const Case l_cases[] = {
        {6, {0x39, 0x05, 0x00, 0x00}},
        {7, {0x39, 0x05, 0x00, 0x00, 13}},
        {1, {13, 41, 3}},
    };
    for (const Case& l_case : l_cases) {
        // The cast makes the trace show a number; a uint8_t would be printed as a character.
        SCOPED_TRACE(static_cast<int>(l_case.type));
        EXPECT_NE(m_message.SendProjectile(kAnn, 0x20, QD_INVALID_OBJECT_ID, l_vStart, l_vEnd, 250, l_case.type,
                                           1337, 41, 3, 13),
                  0);
        ExpectedWire l_body;
        // The missing target is expected as the plain invalid value, while a real id is written
        // through Object.
        l_body.Object(0x20).U32(QD_INVALID_OBJECT_ID);
        for (float l_f : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}) {
            l_body.F32(l_f);
        }
        l_body.U32(250).U8(l_case.type);
        for (uint8_t l_nByte : l_case.tail) {
            l_body.U8(l_nByte);
        }
        ExpectOnly(kAnn, QD_MAJOR_SAFE_PROJECTILE, 1, l_body);
    }
}

// The same attack is sent in both forms and then once more as a hit, so the differences between
// the bodies come from the form and from the result alone.
TEST_F(DebugInfoTest, AttackListsSendAtLeastOneAttackAndClipTheDamageSum)
{
    CQDSCreature* l_pCreature = MakeCreature("Orc", "Brute", false);
    // Round and attack are references into the creature, so later changes to them are seen by the
    // next send without setting anything up again.
    CQDSCombatRound& r_round = *l_pCreature->m_pCombatRound;
    // All four counts are zero, yet both bodies announce one attack: the sum 0 is raised to 1 and
    // attack 0 is sent.
    r_round.m_nOnHandAttacks = 0;
    r_round.m_nOffHandAttacks = 0;
    r_round.m_nAdditionalAttacks = 0;
    r_round.m_nEffectAttacks = 0;
    CQDSAttackData& r_attack = *r_round.GetAttack(0);
    r_attack.m_oidReactObject = 0x30;
    r_attack.m_nReactionAnimation = 7;
    r_attack.m_nReactionAnimationLength = 900;
    r_attack.m_nAttackResult = 4;
    r_attack.m_nWeaponAttackType = 2;
    // This value appears in neither expected body; the byte that is sent is the weapon attack
    // type, 2.
    r_attack.m_nAttackType = 868;
    r_attack.m_bKillingBlow = 1;
    // Physical kinds 0-2 are left out; 300 + 300 = 600 keeps its low 9 bits, 88.
    const int16_t l_aDamage[13] = {50, 50, 50, 300, 300, -1, -1, -1, -1, -1, -1, -1, -1};
    // The -1 entries must be skipped and not added: with them the sum would be 592 and its low 9
    // bits 80. Counting the first three kinds as well would give 750, and 238 on the wire.
    std::copy(std::begin(l_aDamage), std::end(l_aDamage), r_attack.m_aDamage);

    EXPECT_NE(m_message.SendAttackList(kAnn, l_pCreature), 0);
    ExpectedWire l_plain;
    // The false bit after the count says that this attack is no plain hit, so target, reaction and
    // result follow it.
    l_plain.Object(l_pCreature->m_idSelf).Bit(true).U8(1).Bit(false).Object(0x30).U16(7).U16(900);
    Packed(l_plain, 4, 4).U8(2);
    ExpectOnly(kAnn, QD_MAJOR_SAFE_PROJECTILE, 2, l_plain);

    EXPECT_NE(m_message.SendAttackListWithDamage(kAnn, l_pCreature), 0);
    ExpectedWire l_damage;
    // The form with damage has no hit bit: the target follows the count directly, and the 9-bit
    // sum and the killing-blow bit stand between result and weapon type.
    l_damage.Object(l_pCreature->m_idSelf).Bit(true).U8(1).Object(0x30).U16(7).U16(900);
    Packed(l_damage, 4, 4);
    Packed(l_damage, 88, 9).Bit(true).U8(2);
    ExpectOnly(kAnn, QD_MAJOR_SAFE_PROJECTILE, 3, l_damage);

    // A hit carries its bit alone.
    r_attack.m_nAttackResult = 1;
    // Target, reaction and damage are still set, so it is the result 1 alone that shortens the
    // body.
    EXPECT_NE(m_message.SendAttackList(kAnn, l_pCreature), 0);
    ExpectedWire l_hit;
    l_hit.Object(l_pCreature->m_idSelf).Bit(true).U8(1).Bit(true);
    ExpectOnly(kAnn, QD_MAJOR_SAFE_PROJECTILE, 2, l_hit);
}

// The spell id fills the 32-bit path value that SendProjectile takes as a separate argument; the
// message is otherwise the same major and minor.
TEST_F(DebugInfoTest, SpellProjectilesTakeTheSpellAsPathValue)
{
    const float l_vStart[3] = {1.0f, 2.0f, 3.0f};
    const float l_vEnd[3] = {4.0f, 5.0f, 6.0f};
    struct Case {
        const char* name;
        uint8_t kind;
        // Time goes in signed and is expected back as an unsigned delay. Without the clamp, -5
        // would travel as 4294967291.
        int32_t time;
        uint32_t delay;
        std::vector<uint8_t> tail;
    };
    // Kind 6 sends the spell alone, kind 7 adds the path byte 41 after it.
    const Case l_cases[] = {
        {"own path", 6, 700, 700, {0x39, 0x05, 0x00, 0x00}},
        {"path from the message", 7, 700, 700, {0x39, 0x05, 0x00, 0x00, 41}},
        {"negative time lands at once", 6, -5, 0, {0x39, 0x05, 0x00, 0x00}},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        EXPECT_TRUE(m_message.SendSpellProjectile(kBob, 0x20, 0x21, l_vStart, l_vEnd, l_case.time, l_case.kind, 1337,
                                                  41));
        ExpectedWire l_body;
        l_body.Object(0x20).Object(0x21);
        for (float l_f : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}) {
            l_body.F32(l_f);
        }
        l_body.U32(l_case.delay).U8(l_case.kind);
        for (uint8_t l_nByte : l_case.tail) {
            l_body.U8(l_nByte);
        }
        ExpectOnly(kBob, QD_MAJOR_SAFE_PROJECTILE, 1, l_body);
    }
}

// The launcher of a ranged attack's projectile and the round's attack lists, as the world's
// services send them.
TEST_F(DebugInfoTest, RangedAttacksReachPlayersNearTheAttackerOrThePointAimedAt)
{
    // Both areas are locals, so the creatures have to leave them before the case ends.
    CQDSArea l_area(CResRef("rangea"), 0, QD_OBJECT_INVALID);
    CQDSArea l_other(CResRef("rangeb"), 0, QD_OBJECT_INVALID);
    CQDSCreature* l_pAttacker = MakeCreature("Orc", "Archer", false);
    l_pAttacker->AddToArea(&l_area, 10.0f, 10.0f, 0.0f, 0);
    CQDSCreature* l_pNearAttacker = MakeCreature("Ann", "A");
    // At x = 55 Ann is exactly 45 units from the attacker at 10 and also from the point at 100, so
    // the limit itself must count as near.
    l_pNearAttacker->AddToArea(&l_area, 55.0f, 10.0f, 0.0f, 0);
    CQDSCreature* l_pNearPoint = MakeCreature("Bob", "B");
    // Bob is 135 units from the attacker but 45 from the point, so he can be reached through the
    // point alone.
    l_pNearPoint->AddToArea(&l_area, 145.0f, 10.0f, 0.0f, 0);
    CQDSCreature* l_pElsewhere = MakeCreature("Gm", "G");
    // These are the attacker's own coordinates in another area; distance can't exclude this
    // creature, the area must.
    l_pElsewhere->AddToArea(&l_other, 10.0f, 10.0f, 0.0f, 0);
    Control(kAnn, l_pNearAttacker);
    Control(kBob, l_pNearPoint);
    Control(kMaster, l_pElsewhere);
    const float l_vPoint[3] = {100.0f, 10.0f, 0.0f};

    BroadcastRangedAttack(l_pAttacker, 0x30, l_vPoint, 3, 13, 2, 450);
    ExpectedWire l_body;
    l_body.Object(l_pAttacker->m_idSelf).Object(0x30);
    for (float l_f : {10.0f, 10.0f, 0.0f, 100.0f, 10.0f, 0.0f}) {
        l_body.F32(l_f);
    }
    // The arguments 3, 13 and 2 are split by a byte 255 that the caller doesn't pass.
    l_body.U32(450).U8(3).U8(13).U8(255).U8(2);
    ASSERT_EQ(m_message.sent.size(), 2u) << "45 units from the attacker or the point; another area never";
    // The order of recipients isn't part of what is tested, so the record is sorted by player
    // before it is checked by index.
    std::sort(m_message.sent.begin(), m_message.sent.end(),
              [](const RecordingMessage::Sent& a_left, const RecordingMessage::Sent& a_right) {
                  return a_left.player < a_right.player;
              });
    ExpectSent(0, kAnn, QD_MAJOR_SAFE_PROJECTILE, 1, l_body);
    ExpectSent(1, kBob, QD_MAJOR_SAFE_PROJECTILE, 1, l_body);
    m_message.sent.clear();

    // Moving Bob a tenth of a unit puts him 45.1 from the point, just past the limit, while Ann's
    // place is unchanged.
    l_pNearPoint->SetPosition(145.1f, 10.0f, 0.0f, 0);
    BroadcastRangedAttack(l_pAttacker, 0x30, l_vPoint, 3, 13, 2, 450);
    ASSERT_EQ(m_message.sent.size(), 1u);
    EXPECT_EQ(m_message.sent[0].player, kAnn);
    m_message.sent.clear();

    m_message.SendAttackList(kAnn, l_pAttacker);
    m_message.SendAttackListWithDamage(kAnn, l_pAttacker);
    ASSERT_EQ(m_message.sent.size(), 2u);
    // Byte 2 is the minor, after the letter and the major.
    EXPECT_EQ(m_message.sent[0].bytes[2], 2) << "the first form has no damage";
    EXPECT_EQ(m_message.sent[1].bytes[2], 3);
    m_message.sent.clear();
    for (CQDSCreature* l_pCreature : {l_pAttacker, l_pNearAttacker, l_pNearPoint, l_pElsewhere}) {
        l_pCreature->RemoveFromArea();
    }
}

// A client's request for an object's description: Input 21 from a player or game master, and the
// game master's GroupInput 21, which describes no areas.
TEST_F(DebugInfoTest, DescriptionRequestsAnswerGameMastersAndPlayersOnlyWhileCheatsAreOn)
{
    CQDSItem* l_pItem = MakeItem("RING");
    CQDSArea l_area(CResRef("debuga"), 0, QD_OBJECT_INVALID);
    l_area.m_sTag = CTavString("CAVE");
    ExpectedWire l_item;
    l_item.Object(l_pItem->m_idSelf).Text("RING").I32(0);
    ExpectedWire l_areaBody;
    l_areaBody.Object(l_area.m_idSelf).Text("CAVE");
    // The order is built once as an Input message and its major byte is then overwritten, so Input
    // and GroupInput requests carry identical data.
    const auto Request = [&](uint8_t a_nMajor, uint32_t a_oidObject, bool a_bTrailing) {
        std::vector<uint8_t> l_message = InputTest::Order(21, [&](CQDSMessage& r_message) {
            r_message.WriteObjectId(a_oidObject);
            // The extra byte is left over after the object id and makes the message too long.
            if (a_bTrailing) {
                r_message.WriteByte(7);
            }
        });
        l_message[1] = a_nMajor;
        return l_message;
    };
    // A null body means that nothing may be sent. The result can't show this alone, since 0 stands
    // for an answered request as well as for a failed one.
    struct Case {
        const char* name;
        int32_t from;
        uint8_t major;
        uint32_t object;
        bool cheats;
        bool trailing;
        int result;
        const ExpectedWire* body;
        uint8_t minor;
    };
    const uint32_t l_oidNone = 0x12345;
    // The order of the checks shows in the results: with cheats off a player gets 1 for an
    // existing item but 0 for a missing one, so the object is looked up first. The trailing byte
    // doesn't change the player's 1, but it turns the game master's answer into silence.
    const Case l_cases[] = {
        {"player, cheats off: ignored", kAnn, QD_MAJOR_INPUT, l_pItem->m_idSelf, false, false, 1, nullptr, 0},
        {"player, cheats off, trailing: still ignored", kAnn, QD_MAJOR_INPUT, l_pItem->m_idSelf, false, true, 1,
         nullptr, 0},
        {"player, cheats on", kAnn, QD_MAJOR_INPUT, l_pItem->m_idSelf, true, false, 0, &l_item, 2},
        {"player, no such object", kAnn, QD_MAJOR_INPUT, l_oidNone, false, false, 0, nullptr, 0},
        {"game master, item", kMaster, QD_MAJOR_INPUT, l_pItem->m_idSelf, false, false, 0, &l_item, 2},
        {"game master, trailing data", kMaster, QD_MAJOR_INPUT, l_pItem->m_idSelf, false, true, 0, nullptr, 0},
        {"game master, area", kMaster, QD_MAJOR_INPUT, l_area.m_idSelf, false, false, 0, &l_areaBody, 4},
        {"group, item", kMaster, QD_MAJOR_GROUP_INPUT, l_pItem->m_idSelf, false, false, 0, &l_item, 2},
        {"group, no areas", kMaster, QD_MAJOR_GROUP_INPUT, l_area.m_idSelf, false, false, 0, nullptr, 0},
        {"group from a player", kAnn, QD_MAJOR_GROUP_INPUT, l_pItem->m_idSelf, true, false, 1, nullptr, 0},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        // Cheats are set for each row, so no row depends on the one before it.
        m_server.App().SetCheatsEnabled(l_case.cheats ? 1 : 0);
        const std::vector<uint8_t> l_message = Request(l_case.major, l_case.object, l_case.trailing);
        EXPECT_EQ(m_message.HandleClientMessage(l_case.from, l_message.data(), static_cast<uint32_t>(l_message.size())),
                  l_case.result);
        if (l_case.body != nullptr) {
            ExpectOnly(l_case.from, QD_MAJOR_DEBUG_INFO, l_case.minor, *l_case.body);
        } else {
            EXPECT_TRUE(m_message.sent.empty());
            // A message sent by mistake is dropped here, so one failing row doesn't make the next
            // fail too.
            m_message.sent.clear();
        }
    }
    // The last row leaves cheats on.
    m_server.App().SetCheatsEnabled(0);
}

}  // namespace qdv::test::debug_test
