// The add, update and appearance records, read back with the independent record decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "serverstats/qdscombatround.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "servermessages/qdslastsent.h"
#include "testsupport/objectrecorddecoder.h"
#include "updatefixture.h"

namespace qdv::test {
namespace {

// Checks what a client would read from the object records: each test sets up server objects, has
// CQDSMessage write a record for one player, decodes the bytes with a separate decoder and
// compares the fields. What gets written depends on a mask and on the last-sent record, which
// holds what that client already knows; a null or fresh record stands for a client that knows
// nothing. Known builds such a record and brings it up to date, after which AppearanceOf and
// UpdateOf show the differences. Neither of them refreshes the record, so a test must take a
// snapshot itself before it looks for the next change.
class RecordTest : public UpdateTest {
public:
    // Supplies facts the decoder needs but the bytes do not carry: an item's model type, which
    // base item is armour and which effects are beams. The lambda holds a raw pointer into the
    // rules' item table, so a context must not outlive m_pRules.
    RecordContext Context()
    {
        RecordContext l_context;
        CQDBaseItemArray* l_pItems = m_pRules->m_pBaseItemArray.get();
        l_context.modelType = [l_pItems](uint32_t a_nBaseItem) {
            // Rows 0 to 19 are looked up; 20 and above give -1 and the table is not touched.
            return a_nBaseItem < 20 ? static_cast<int>(l_pItems->m_pBaseItems[a_nBaseItem].m_nModelType) : -1;
        };
        l_context.armourBaseItem = kArmour;
        l_context.isBeam = [](uint16_t a_nId) { return a_nId == UpdateTest::kBeam; };
        return l_context;
    }
    // The creature known to the player's client, with its copies brought up to date as the object
    // update would.
    CQDSLastSentObject* Known(CQDSObject* a_pObject)
    {
        uint32_t l_nMask = 0, l_nAppearance = 0;
        CQDSLastSentObject* l_pRecord = nullptr;
        Written([&](CQDSMessage& r_message) {
            // For an object the client does not know yet, this call creates the record, writes the
            // add record and fills in both masks. The bytes are dropped here, as the record is
            // what matters.
            r_message.FindLastSentObject(Player(), a_pObject, l_pRecord, l_nMask, l_nAppearance);
        });
        m_server.Message().TakeObjectSnapshot(Player(), a_pObject, l_pRecord, l_nMask);
        // The cast keeps the low 16 bits, so the all-ones mask of a new creature becomes 0xFFFF,
        // the width the mask has on the wire.
        m_server.Message().TakeAppearanceSnapshot(a_pObject, l_pRecord, static_cast<uint16_t>(l_nAppearance));
        return l_pRecord;
    }
    // a_nExtra: bits added to the computed mask.
    DecodedAppearance AppearanceOf(CQDSCreature* a_pCreature, CQDSLastSentObject* a_pRecord, uint32_t a_nExtra = 0)
    {
        // The mask is computed from the differences to a_pRecord. a_nExtra forces a group out even
        // when nothing in it has changed.
        const uint32_t l_nMask = m_server.Message().GetAppearanceMask(a_pCreature, a_pRecord) | a_nExtra;
        WireDecoder l_in = Written([&](CQDSMessage& r_message) {
            r_message.WriteCreatureAppearance(Player(), a_pCreature, a_pRecord, l_nMask);
        });
        DecodedAppearance l_out = DecodeAppearance(l_in, Context());
        // Leftover data means that writer and decoder disagree about some field's size or
        // presence, even if the decoded values look right.
        EXPECT_TRUE(l_in.Finished());
        return l_out;
    }
    // The caller picks the mask, so a test can look at one group of fields by itself. The final 0
    // is the appearance mask, which keeps an appearance record from being written ahead of the
    // update.
    DecodedUpdate UpdateOf(CQDSObject* a_pObject, CQDSLastSentObject* a_pRecord, uint32_t a_nMask)
    {
        WireDecoder l_in = Written([&](CQDSMessage& r_message) {
            r_message.WriteObjectUpdate(Player(), a_pObject, a_pRecord, a_nMask, 0);
        });
        DecodedUpdate l_out = DecodeUpdate(l_in, Context());
        EXPECT_TRUE(l_in.Finished());
        return l_out;
    }
};

// Reduces the equipment list to letter and slot flag in wire order, so that tests can check the
// order of removals and additions as well as their content.
std::vector<std::pair<char, uint32_t>> Entries(const DecodedAppearance& a_record)
{
    std::vector<std::pair<char, uint32_t>> l_entries;
    for (const DecodedEquipment& r_entry : a_record.equipment) {
        l_entries.emplace_back(r_entry.letter, r_entry.flag);
    }
    return l_entries;
}

TEST_F(RecordTest, NewCreatureIsAddedThenSentWhole)
{
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->m_pStats->m_sFirstName.AddString(0, CTavString("Ida"));
    l_pCreature->m_vOrientation[0] = 0.0f;
    l_pCreature->m_vOrientation[1] = 1.0f;
    l_pCreature->m_nAnimation = 5;
    CQDSItem* l_pArmour = Equip(*l_pCreature, 1, kArmour);
    CQDSItem* l_pSword = Equip(*l_pCreature, 4, kComposite);

    uint32_t l_nMask = 0, l_nAppearance = 0;
    CQDSLastSentObject* l_pRecord = nullptr;
    WireDecoder l_in = Written([&](CQDSMessage& r_message) {
        // The 0 reports that the player did not know the creature. The record is created all the
        // same, and is registered with the player, as checked below.
        EXPECT_EQ(r_message.FindLastSentObject(Player(), l_pCreature, l_pRecord, l_nMask, l_nAppearance), 0);
        r_message.WriteObjectUpdate(Player(), l_pCreature, l_pRecord, l_nMask, l_nAppearance);
    });
    // 0x3967 includes 0x1 and 0x2 for placement, 0x4 for the animation's data and 0x20 for the
    // portrait. It leaves out 0x8, the visual effects, since a new creature here has none.
    EXPECT_EQ(l_nMask, 0x3967u);
    EXPECT_EQ(l_nAppearance, 0xFFFFFFFFu);
    ASSERT_NE(l_pRecord, nullptr);
    EXPECT_EQ(Player()->GetLastSentObject(l_pCreature->m_idSelf), l_pRecord);

    // One message carries three records in a fixed order: add, appearance, update. The decoder has
    // to take them in that order, as each begins where the last one ended.
    const DecodedAdd l_add = DecodeAdd(l_in, Context());
    EXPECT_EQ(l_add.letter, 'A');
    EXPECT_EQ(l_add.type, 5);
    EXPECT_EQ(l_add.id, l_pCreature->m_idSelf);
    EXPECT_EQ(l_add.position, (std::array<float, 3>{12.0f, 10.0f, 0.0f}));
    EXPECT_EQ(l_add.orientation, (std::array<float, 3>{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(l_add.animation, 5);

    const DecodedAppearance l_look = DecodeAppearance(l_in, Context());
    EXPECT_EQ(l_look.letter, 'P');
    EXPECT_EQ(l_look.mask, 0xFFFF);
    ASSERT_TRUE(l_look.name.localized);
    ASSERT_EQ(l_look.name.parts.size(), 2u);
    EXPECT_EQ(l_look.name.parts[0].text, "Ida");
    EXPECT_EQ(l_look.partCount, 19);
    EXPECT_EQ(l_look.parts.size(), 19u);
    // All five visible slots are cleared first, including those that hold something, and then the
    // two worn items are added. Slot 1 has flag 1 << 1 = 2 and slot 4 has 1 << 4 = 0x10, which
    // makes 5 + 2 = 7 entries.
    const std::vector<std::pair<char, uint32_t>> l_expected = {{'D', 2},   {'D', 1},   {'D', 0x20}, {'D', 0x10},
                                                               {'D', 0x40}, {'A', 2}, {'A', 0x10}};
    EXPECT_EQ(Entries(l_look), l_expected);
    ASSERT_EQ(l_look.equipment.size(), 7u);
    EXPECT_EQ(l_look.equipment[5].item, l_pArmour->m_idSelf);
    EXPECT_EQ(l_look.equipment[5].blocks.appearance.parts.size(), 19u);
    EXPECT_EQ(l_look.equipment[6].item, l_pSword->m_idSelf);
    EXPECT_TRUE(l_look.equipment[6].blocks.appearance.hasVisual);

    const DecodedUpdate l_update = DecodeUpdate(l_in, Context());
    EXPECT_EQ(l_update.letter, 'U');
    EXPECT_EQ(l_update.mask, 0x3967u);
    // The update sends x and y in hundredths, so 12.0 becomes 1200, while the add record above
    // carries the same position as plain floats.
    EXPECT_EQ(l_update.x, 1200u);
    EXPECT_EQ(l_update.y, 1000u);
    EXPECT_FALSE(l_update.fullOrientation);
    EXPECT_EQ(l_update.facing, 0u);
    EXPECT_EQ(l_update.animation, 5);
    EXPECT_EQ(l_update.master, QD_OBJECT_INVALID);
    EXPECT_TRUE(l_in.Finished());
}

// Pairs a position and direction with the integers expected on the wire. full says that the whole
// direction vector is sent in place of a single facing angle; facing is then expected as 0.
struct PlacementCase {
    const char* name;
    float position[3];
    float orientation[3];
    uint32_t x, y, z;
    bool full;
    uint32_t facing;
};

// Cases are listed by name.
void PrintTo(const PlacementCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class QuantisedTest : public RecordTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(QuantisedTest, PositionAndFacingAreClampedToTheirBits)
{
    const PlacementCase& r_case = GetParam();
    CQDSPlaceable* l_pObject = Place<CQDSPlaceable>();
    std::copy(r_case.position, r_case.position + 3, l_pObject->m_vPosition);
    std::copy(r_case.orientation, r_case.orientation + 3, l_pObject->m_vOrientation);
    // 0x1 and 0x2 select position and orientation, and the null record means there is no earlier
    // state to compare with.
    const DecodedUpdate l_update = UpdateOf(l_pObject, nullptr, 0x3);
    EXPECT_EQ(l_update.x, r_case.x);
    EXPECT_EQ(l_update.y, r_case.y);
    EXPECT_EQ(l_update.z, r_case.z);
    EXPECT_EQ(l_update.fullOrientation, r_case.full);
    EXPECT_EQ(l_update.facing, r_case.facing);
}

// The largest 18-bit value, 262143. Height is spread over -20 to 320, so 0 becomes 20 / 340 *
// 262143, about 15420.
constexpr uint32_t kTopZ = (1u << 18) - 1;

// The facing is in tenths of a degree, counted from +y towards -x: west gives 900 and east 2700. A
// direction with a z part cannot be given as one angle and is sent whole. 12.345 goes out as 1234,
// not 1235. Values outside the range must stop at its ends and not wrap: 655.36 gives 65536, one
// more than 16 bits hold, and is sent as 65535.
INSTANTIATE_TEST_SUITE_P(
    Records, QuantisedTest,
    ::testing::Values(PlacementCase{"Hundredths", {12.345f, 3.0f, -20.0f}, {0.0f, 1.0f, 0.0f}, 1234, 300, 0, false, 0},
                      PlacementCase{"FacingEast", {1.0f, 1.0f, 320.0f}, {1.0f, 0.0f, 0.0f}, 100, 100, kTopZ, false, 2700},
                      PlacementCase{"FacingWest", {1.0f, 1.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, 100, 100, 15420, false, 900},
                      PlacementCase{"TiltedIsSentWhole", {0.0f, 0.0f, 0.0f}, {0.0f, 0.8f, 0.5f}, 0, 0, 15420, true, 0},
                      PlacementCase{"BelowRangeStaysAtZero", {-5.0f, -0.5f, -50.0f}, {0.0f, 1.0f, 0.0f}, 0, 0, 0, false, 0},
                      PlacementCase{"AboveRangeStaysAtTop", {700.0f, 655.36f, 400.0f}, {0.0f, 1.0f, 0.0f}, 0xFFFF, 0xFFFF, kTopZ, false, 0}),
    [](const ::testing::TestParamInfo<PlacementCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(RecordTest, CustomPortraitTravelsWithItsName)
{
    struct {
        uint16_t id;
        int32_t custom;
        uint16_t sent;
        const char* name;
    } const l_cases[] = {{0xFFFF, 1, 0xFFFE, "po_mine"}, {0xFFFF, 0, 0xFFFF, "po_mine"}, {12, 1, 12, ""}};
    // The custom flag counts only together with id 0xFFFF, which it turns into 0xFFFE. The name
    // travels with either of those two ids, whereas an ordinary id such as 12 drops it even with
    // the flag set.
    for (const auto& r_case : l_cases) {
        CQDSPlaceable* l_pObject = Place<CQDSPlaceable>();
        l_pObject->m_nPortraitId = r_case.id;
        l_pObject->m_cPortrait = CResRef("po_mine");
        l_pObject->m_bCustomPortrait = r_case.custom;
        const DecodedUpdate l_update = UpdateOf(l_pObject, nullptr, 0x20);
        EXPECT_EQ(l_update.portraitId, r_case.sent);
        EXPECT_EQ(l_update.portrait, r_case.name);
    }
}

TEST_F(RecordTest, BodyPartsGoAsPairsUpToNineChanges)
{
    CQDSCreature* l_pCreature = NewCreature();
    // The record is taken before any part changes, so the parts set below are the whole
    // difference.
    CQDSLastSentObject* l_pRecord = Known(l_pCreature);
    for (int i = 0; i < 9; ++i) {
        l_pCreature->m_pStats->m_aBodyParts[i] = static_cast<uint8_t>(40 + i);
    }
    DecodedAppearance l_look = AppearanceOf(l_pCreature, l_pRecord);
    EXPECT_EQ(l_look.mask, 0x100);
    // With nine changes the list holds index and value pairs; the last one is part 8 with 40 + 8 =
    // 48.
    EXPECT_EQ(l_look.partCount, 9);
    ASSERT_EQ(l_look.changes.size(), 9u);
    EXPECT_EQ(l_look.changes[8], (std::pair<uint8_t, uint8_t>{8, 48}));

    // No snapshot was taken in between, so the first nine changes still count and these two bring
    // the total to 11.
    for (int i = 9; i < 11; ++i) {
        l_pCreature->m_pStats->m_aBodyParts[i] = static_cast<uint8_t>(40 + i);
    }
    l_look = AppearanceOf(l_pCreature, l_pRecord);
    // The count remains the number of changed parts, 11, although all 19 values follow it. A
    // reader must therefore not use it as the length of the list in this form.
    EXPECT_EQ(l_look.partCount, 11);
    ASSERT_EQ(l_look.parts.size(), 19u);
    EXPECT_EQ(l_look.parts[10], 50);
    EXPECT_TRUE(l_look.changes.empty());
}

TEST_F(RecordTest, VisibleEquipmentDifference)
{
    CQDSCreature* l_pCreature = NewCreature();
    CQDSItem* l_pArmour = Equip(*l_pCreature, 1, kArmour);
    CQDSItem* l_pHelm = Equip(*l_pCreature, 0, kSimple);
    CQDSItem* l_pSword = Equip(*l_pCreature, 4, kComposite);
    CQDSLastSentObject* l_pRecord = Known(l_pCreature);

    // A colour change draws the armour and the head piece again; the empty slot 5 is cleared too.
    l_pCreature->m_pStats->m_aColors[2] = 9;
    // 0x200 is the equipment group, forced here. The colour change adds 0x20 on its own, which
    // gives 0x220.
    DecodedAppearance l_look = AppearanceOf(l_pCreature, l_pRecord, 0x200);
    EXPECT_EQ(l_look.mask, 0x220);
    // Armour (2) and head piece (1) are removed and added again. The sword's flag 0x10 does not
    // appear, so a colour change leaves it alone.
    std::vector<std::pair<char, uint32_t>> l_expected = {{'D', 0x20}, {'D', 2}, {'D', 1}, {'A', 1}, {'A', 2}};
    // An ASSERT, because the checks below index into the list and would read past its end if it
    // were shorter.
    ASSERT_EQ(Entries(l_look), l_expected);
    EXPECT_EQ(l_look.colors[2], 9);
    EXPECT_EQ(l_look.equipment[3].item, l_pHelm->m_idSelf);
    EXPECT_EQ(l_look.equipment[4].item, l_pArmour->m_idSelf);
    // Stores the equipment as sent; otherwise the next comparison would not start from what the
    // client now has.
    m_server.Message().TakeAppearanceSnapshot(l_pCreature, l_pRecord, 0x200);

    // The same sword with another visual byte is updated in place.
    l_pSword->m_nWeaponVisualEffect = 4;
    // Nothing is forced this time: the changed visual byte alone must be enough to bring out the
    // equipment group.
    l_look = AppearanceOf(l_pCreature, l_pRecord);
    l_expected = {{'D', 0x20}, {'U', 0x10}};
    ASSERT_EQ(Entries(l_look), l_expected);
    EXPECT_EQ(l_look.equipment[1].visual, 4);
    m_server.Message().TakeAppearanceSnapshot(l_pCreature, l_pRecord, 0x200);

    // Another sword: cleared first, added after the other entries.
    l_pCreature->m_pEquippedItems->UnequipItem(l_pSword);
    CQDSItem* l_pOther = Equip(*l_pCreature, 4, kSimple);
    l_look = AppearanceOf(l_pCreature, l_pRecord);
    // The slot is the same but the item is not, so the entry is a removal and an addition where
    // the visual byte alone gave a 'U'.
    l_expected = {{'D', 0x20}, {'D', 0x10}, {'A', 0x10}};
    ASSERT_EQ(Entries(l_look), l_expected);
    EXPECT_EQ(l_look.equipment[2].item, l_pOther->m_idSelf);
}

TEST_F(RecordTest, VisualEffectDifference)
{
    constexpr uint16_t kGlow = 7;
    CQDSPlaceable* l_pObject = Place<CQDSPlaceable>();
    // The same effect is added twice with the same target and reaches the client as one entry. The
    // two beams share an id but have different targets, so both are sent: four calls, three
    // entries.
    l_pObject->AddVisualEffect(kGlow, QD_OBJECT_INVALID, 0);
    l_pObject->AddVisualEffect(kGlow, QD_OBJECT_INVALID, 0);
    l_pObject->AddVisualEffect(UpdateTest::kBeam, 0x101, 2);
    l_pObject->AddVisualEffect(UpdateTest::kBeam, 0x102, 2);
    // A fresh record knows no effects, so everything on the object is written as an addition.
    CQDSLastSentObject l_record;
    DecodedUpdate l_update = UpdateOf(l_pObject, &l_record, 0x8);
    ASSERT_EQ(l_update.visuals.size(), 3u);
    EXPECT_EQ(l_update.visuals[0].letter, 'A');
    EXPECT_EQ(l_update.visuals[0].id, kGlow);
    EXPECT_EQ(l_update.visuals[1].target, 0x101u);
    EXPECT_EQ(l_update.visuals[2].target, 0x102u);
    EXPECT_EQ(l_update.visuals[2].node, 2);

    // Makes the record match the object, as if the client had received the three entries. The next
    // update then holds just the removal.
    CQDSMessage::CopyVisualEffectList(l_record.m_lstVisualEffects, l_pObject->m_lstVisualEffects);
    // Takes an id and no target, and removes one beam per call. The decoded entry shows that it
    // was the later one, aimed at 0x102.
    l_pObject->RemoveVisualEffect(UpdateTest::kBeam);
    l_update = UpdateOf(l_pObject, &l_record, 0x8);
    ASSERT_EQ(l_update.visuals.size(), 1u);
    EXPECT_EQ(l_update.visuals[0].letter, 'D');
    EXPECT_EQ(l_update.visuals[0].target, 0x102u);
}

TEST_F(RecordTest, AttackDataCarriesTheLastAttacksOfOneGroup)
{
    CQDSCreature* l_pCreature = NewCreature();
    // The animation decides what the 0x4 group carries: 9 brings attack data, while other tests
    // use 2 for a path and 15, 17 or 61 for a spell.
    l_pCreature->m_nAnimation = 9;
    CQDSCombatRound& r_round = *l_pCreature->m_pCombatRound;
    r_round.m_nOnHandAttacks = 4;
    const uint8_t l_aGroups[] = {1, 2, 1, 2};
    for (int i = 0; i < 4; ++i) {
        CQDSAttackData& r_attack = *r_round.GetAttack(i);
        r_attack.m_nAttackGroup = l_aGroups[i];
        // Each attack gets its own target, 0x200 to 0x203, so the decoded target tells which
        // attack was written.
        r_attack.m_oidReactObject = 0x200 + static_cast<uint32_t>(i);
        r_attack.m_nAttackResult = 3;
        // 400 and 300 must both be counted to exceed 511, the top of 9 bits; either one with the
        // 50 would still fit.
        r_attack.m_aDamage[4] = 400;
        r_attack.m_aDamage[5] = 300;
        r_attack.m_aDamage[0] = 50;
    }
    CQDSAttackData& r_last = *r_round.GetAttack(3);
    r_last.m_nReactionAnimation = 31;
    r_last.m_nReactionAnimationLength = 1200;
    // Differs from both lengths, 1200 and 1500, so a delay written in place of either would show
    // up below.
    r_last.m_nReactionDelay = 777;
    r_last.m_nAnimationLength = 1500;
    // Above 32767, so the value survives only if the field is read as unsigned.
    r_last.m_nAttackType = 65002;
    r_last.m_bRangedAttack = 1;
    r_last.m_bKillingBlow = 0;
    r_last.m_bAttackDeflected = 1;
    r_last.m_nWeaponAttackType = CQDSAttackData::kOffHand;
    const DecodedUpdate l_update = UpdateOf(l_pCreature, nullptr, 0x4);
    // Of the last three attacks (groups 2, 1, 2) two share the last attack's group: the last two go.
    ASSERT_EQ(l_update.attacks.size(), 2u);
    // This is attack 2, which belongs to group 1. The group decides how many attacks are sent, but
    // the ones sent are simply the last in the round.
    EXPECT_EQ(l_update.attacks[0].target, 0x202u);
    const DecodedAttack& r_decoded = l_update.attacks[1];
    EXPECT_EQ(r_decoded.target, 0x203u);
    // Each field where the client reads it.
    EXPECT_EQ(r_decoded.reactionAnimation, 31);
    EXPECT_EQ(r_decoded.reactionLength, 1200);
    EXPECT_EQ(r_decoded.animationLength, 1500);
    EXPECT_EQ(r_decoded.attackResult, 3);
    EXPECT_EQ(r_decoded.attackType, 65002);
    EXPECT_EQ(r_decoded.damage, 0x1FF) << "700 damage does not fit 9 bits and is held at the top";
    EXPECT_TRUE(r_decoded.ranged);
    EXPECT_FALSE(r_decoded.killingBlow);
    EXPECT_EQ(r_decoded.weaponAttackType, CQDSAttackData::kOffHand);
}

TEST_F(RecordTest, AttacksOfTheRoundStillToComeAreNotWritten)
{
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->m_nAnimation = 9;
    CQDSCombatRound& r_round = *l_pCreature->m_pCombatRound;
    // Two attacks this round: the first resolved in group 1, the second not yet (its reset group).
    r_round.m_nOnHandAttacks = 2;
    r_round.GetAttack(0)->m_nAttackGroup = 1;
    r_round.GetAttack(0)->m_oidReactObject = 0x200;
    r_round.GetAttack(0)->m_nAttackResult = 1;
    r_round.GetAttack(1)->m_nAttackGroup = 255;
    const DecodedUpdate l_update = UpdateOf(l_pCreature, nullptr, 0x4);
    // Two attacks are planned, but the count stops at the last resolved one, so the attack still
    // at 255 is neither sent nor used to pick the group.
    ASSERT_EQ(l_update.attacks.size(), 1u);
    EXPECT_EQ(l_update.attacks[0].target, 0x200u);
    EXPECT_EQ(l_update.attacks[0].attackResult, 1);
    // Before any attack is resolved nothing goes out.
    r_round.GetAttack(0)->m_nAttackGroup = 255;
    // With both attacks at 255 the update must still decode to its end, with an empty list.
    EXPECT_TRUE(UpdateOf(l_pCreature, nullptr, 0x4).attacks.empty());
}

TEST_F(RecordTest, ThePerceptionFlagsStayInTheRecordForAPlayerWithoutACreature)
{
    CQDSCreature* l_pCreature = NewCreature();
    // Leaves the player without a creature whose perception could be asked for.
    Player()->m_nGameObjectId = QD_OBJECT_INVALID;
    // The decoder reads the three flags as the client does; what follows must still line up.
    const DecodedUpdate l_update = UpdateOf(l_pCreature, nullptr, 0x8000 | 0x800);
    EXPECT_FALSE(l_update.perception[0] || l_update.perception[1] || l_update.perception[2]);
    // The health band follows the three flags. If they were left out, it would be read three bits
    // too early and come out wrong.
    EXPECT_EQ(l_update.healthBand, static_cast<uint8_t>(l_pCreature->GetHealthStatus()));
}

TEST_F(RecordTest, SpellDataNamesTheTargetObjectOrThePoint)
{
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->m_cCurrentSpell.m_nSpell = 12;
    l_pCreature->m_nSpellCastValue = -3;
    struct {
        int32_t animation;
        uint32_t target;
        uint8_t kind;
    } const l_cases[] = {{15, 0x300, 0}, {17, 0x300, 1}, {61, QD_OBJECT_INVALID, 2}};
    // The first two cases share a target and differ in animation alone, so the animation separates
    // kind 0 from kind 1. Kind 1 repeats the target object, kind 2 sends the point.
    for (const auto& r_case : l_cases) {
        l_pCreature->m_nAnimation = r_case.animation;
        l_pCreature->m_cCurrentSpell.m_oidTarget = r_case.target;
        l_pCreature->m_cCurrentSpell.m_vTarget[0] = 4.5f;
        const DecodedUpdate l_update = UpdateOf(l_pCreature, nullptr, 0x4);
        EXPECT_EQ(l_update.spell, 12);
        // The target id is sent for all three kinds, even when it is the invalid id and a point
        // follows.
        EXPECT_EQ(l_update.spellTarget, r_case.target);
        EXPECT_EQ(l_update.spellTargetKind, r_case.kind) << r_case.animation;
        if (r_case.kind == 1) {
            EXPECT_EQ(l_update.spellTargetObject, 0x300u);
        }
        if (r_case.kind == 2) {
            EXPECT_EQ(l_update.spellPoint[0], 4.5f);
        }
        // Kind 0 carries no cast value and decodes as 0. The negative -3 shows that the field
        // keeps its sign.
        EXPECT_EQ(l_update.castValue, r_case.kind != 0 ? -3 : 0);
    }
}

TEST_F(RecordTest, PathDataSendsTheNewPoints)
{
    Creature().m_nAnimation = 2;
    // A flat list of x and y, so six floats make three points. With one already sent, the new ones
    // start at the third float, 3.5.
    Creature().m_lstPathPoints = {1.0f, 2.0f, 3.5f, 4.25f, 6.0f, 7.0f};
    Creature().m_nPathPointsSent = 1;
    Creature().m_nPathState = 5;
    Creature().m_nPathAnnounced = 1;
    Creature().m_bPathFlag = 1;
    Creature().m_fPathFloat = 2.5f;
    DecodedUpdate l_update = UpdateOf(&Creature(), nullptr, 0x4);
    EXPECT_EQ(l_update.pathByte, 0) << "an announced path byte goes out as 0 once";
    // Writing the update clears the creature's announced mark, which is why the same call further
    // down sends the real path byte, 5.
    EXPECT_EQ(Creature().m_nPathAnnounced, 0);
    EXPECT_EQ(l_update.newPoints, 2);
    EXPECT_EQ(l_update.pathFloat, 2.5f);
    EXPECT_EQ(l_update.pathPoints, (std::vector<std::pair<uint32_t, uint32_t>>{{350, 425}, {600, 700}}));
    l_update = UpdateOf(&Creature(), nullptr, 0x4);
    EXPECT_EQ(l_update.pathByte, 5);

    // More points sent than the path holds: none are new.
    Creature().m_nPathPointsSent = 9;
    // 3 - 9 must be held at zero and not be sent as a negative or wrapped count.
    EXPECT_EQ(UpdateOf(&Creature(), nullptr, 0x4).newPoints, 0);
    // Another creature's path byte is always 0; no path animation, no points.
    CQDSCreature* l_pOther = NewCreature();
    l_pOther->m_nPathState = 5;
    l_update = UpdateOf(l_pOther, nullptr, 0x4);
    EXPECT_EQ(l_update.pathByte, 0);
    EXPECT_EQ(l_update.newPoints, 0);
}

// A walk's points cost each viewer once: the same path again (its animation changed, say) brings
// no points, another viewer and a new path bring them all.
TEST_F(RecordTest, EachViewerIsSentAPathsPointsOnce)
{
    Creature().m_nAnimation = 2;
    Creature().AnnouncePath({1.0f, 2.0f, 3.5f, 4.25f, 6.0f, 7.0f});
    // Both updates are written for the same player, so it is the record passed in that makes a
    // separate viewer.
    CQDSLastSentObject l_first;
    CQDSLastSentObject l_second;
    EXPECT_EQ(UpdateOf(&Creature(), &l_first, 0x4).newPoints, 3);
    EXPECT_EQ(UpdateOf(&Creature(), &l_first, 0x4).newPoints, 0) << "the same path to the same viewer";
    EXPECT_EQ(UpdateOf(&Creature(), &l_second, 0x4).newPoints, 3) << "another viewer";
    // The new path has one point and this viewer was already sent three. Comparing counts alone
    // would find nothing new, so the record must also tell one path from another.
    Creature().AnnouncePath({8.0f, 9.0f});
    const DecodedUpdate l_update = UpdateOf(&Creature(), &l_first, 0x4);
    EXPECT_EQ(l_update.newPoints, 1) << "a new path";
    EXPECT_EQ(l_update.pathPoints, (std::vector<std::pair<uint32_t, uint32_t>>{{800, 900}}));
}

TEST_F(RecordTest, AddRecordsOfTheOtherKinds)
{
    RecordContext l_context = Context();
    // Writes a lone add record and returns it with the mask it asks for in the following update.
    // The appearance mask must stay 0, because none of the kinds tried here has an appearance
    // record.
    auto l_add = [&](CQDSObject* a_pObject) {
        uint32_t l_nMask = 0, l_nAppearance = 0;
        WireDecoder l_in = Written([&](CQDSMessage& r_message) {
            r_message.WriteObjectAdd(Player(), a_pObject, l_nMask, l_nAppearance);
        });
        DecodedAdd l_out = DecodeAdd(l_in, l_context);
        EXPECT_TRUE(l_in.Finished()) << int(a_pObject->m_nObjectType);
        EXPECT_EQ(l_nAppearance, 0u);
        return std::make_pair(l_out, l_nMask);
    };
    CQDSTrigger* l_pTrap = Place<CQDSTrigger>();
    l_pTrap->m_bTrapFlag = 1;
    l_pTrap->m_nCursor = 3;
    l_pTrap->m_cOutline.m_aCorners = {{1.0f, 2.0f, 0.0f}, {3.0f, 2.0f, 0.0f}, {3.0f, 5.0f, 0.0f}};
    auto [l_trigger, l_nTriggerMask] = l_add(l_pTrap);
    // All bits but 0x4 and 0x8. The door and the placeable below get 0xFFFFFFF7, which lacks just
    // 0x8, and the area effect gets every bit.
    EXPECT_EQ(l_nTriggerMask, 0xFFFFFFF3u);
    EXPECT_TRUE(l_trigger.isTrap);
    // The trigger's own cursor, 3, is overridden by the trap flag.
    EXPECT_EQ(l_trigger.cursor, 10) << "a trap shows the trap cursor";
    ASSERT_EQ(l_trigger.points.size(), 3u);
    EXPECT_EQ(l_trigger.points[2][1], 5.0f);

    CQDSDoor* l_pDoor = Place<CQDSDoor>();
    l_pDoor->m_nGenericType = 4;
    l_pDoor->m_sDisplayName = CTavString("Gate");
    l_pDoor->m_bPlot = 1;
    auto [l_door, l_nDoorMask] = l_add(l_pDoor);
    EXPECT_EQ(l_nDoorMask, 0xFFFFFFF7u);
    EXPECT_EQ(l_door.genericType, 4u) << "sent because the appearance is 0";
    EXPECT_EQ(l_door.name.override, "Gate");
    EXPECT_TRUE(l_door.plot);
    EXPECT_FALSE(l_door.isTransition);
    EXPECT_EQ(l_door.cursor, 0) << "a plain door shows no transition cursor";
    // Both link kinds make a transition; the door's open state does not matter.
    for (uint8_t l_nLink : {1, 2}) {
        CQDSDoor* l_pLinked = Place<CQDSDoor>();
        l_pLinked->m_nLinkedToFlags = l_nLink;
        auto [l_linked, l_nLinkedMask] = l_add(l_pLinked);
        EXPECT_TRUE(l_linked.isTransition) << int(l_nLink);
        EXPECT_EQ(l_linked.cursor, 1) << int(l_nLink);
    }
    CQDSDoor* l_pOdd = Place<CQDSDoor>();
    // 3 is 1 and 2 combined, so the value is compared as a whole and not tested bit by bit, in
    // spite of the field's name.
    l_pOdd->m_nLinkedToFlags = 3;
    EXPECT_FALSE(l_add(l_pOdd).first.isTransition) << "only 1 and 2 link a door";

    auto* l_pEffect = Place<CQDSAreaOfEffectObject>();
    l_pEffect->m_nAreaEffectId = 9;
    l_pEffect->m_oidLinkedTo = 0x44;
    auto [l_area, l_nAreaMask] = l_add(l_pEffect);
    EXPECT_EQ(l_nAreaMask, 0xFFFFFFFFu);
    EXPECT_EQ(l_area.areaEffect, 9);
    EXPECT_EQ(l_area.linkedTo, 0x44u);

    CQDSItem* l_pItem = NewItem(kLayered);
    auto [l_item, l_nItemMask] = l_add(l_pItem);
    EXPECT_EQ(l_nItemMask, 0xFFFFFFF3u);
    EXPECT_EQ(l_item.item.appearance.colors.size(), 6u);

    CQDSPlaceable* l_pChest = Place<CQDSPlaceable>();
    l_pChest->m_nAppearance = 31;
    auto [l_chest, l_nChestMask] = l_add(l_pChest);
    EXPECT_EQ(l_nChestMask, 0xFFFFFFF7u);
    // No display name was set on the chest, so the name goes out in its localized form; the door
    // above sent \"Gate\" as an override.
    EXPECT_TRUE(l_chest.name.localized);
    EXPECT_EQ(l_chest.placeable.appearance, 31);
}

// The whole add record of a transition door, byte for byte: what a client of another build reads.
TEST_F(RecordTest, ATransitionDoorsAddRecordEndsWithItsFlagAndCursor)
{
    CQDSDoor* l_pDoor = Place<CQDSDoor>();
    l_pDoor->m_nAppearance = 1;
    l_pDoor->m_sDisplayName = CTavString("Gate");
    l_pDoor->m_nAnimation = 22;
    l_pDoor->m_bLocked = 1;
    l_pDoor->m_nLinkedToFlags = 2;
    CQDSMessage& r_message = m_server.Message();
    // Goes to the message directly because this test needs the raw bytes, header included, and not
    // a decoder.
    r_message.CreateWriteMessage(64, kPlayer);
    uint32_t l_nMask = 0, l_nAppearance = 0;
    r_message.WriteObjectAdd(Player(), l_pDoor, l_nMask, l_nAppearance);
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    ASSERT_NE(r_message.GetWriteMessage(&l_pBytes, &l_nSize), 0);
    const std::vector<uint8_t> l_message(l_pBytes, l_pBytes + l_nSize);
    // The bytes: the header with the byte count 28; 'A', type 10, the id; appearance 1; the name
    // "Gate"; animation 22; the cursor kind 1. The bits after them: the bit count of the last byte
    // (2), the override name (0), hostile (1, the fixture's door stands low with the player),
    // locked 1, lockable 0, plot 0, open 0 and the transition flag 1.
    // The id is the one the server gave the door (bytes 9 to 12, compared on their own).
    const std::vector<uint8_t> l_expected = {
        0x00, 0x00, 0x00, 0x1c, 0x00, 0x00, 0x00, 'A',  10,   0xee, 0xee, 0xee, 0xee, 0x01, 0x00,
        0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 'G',  'a',  't',  'e',  0x16, 0x00, 0x01, 0x4c, 0x40,
    };
    // 28 whole bytes and two bytes of bits make 30. 0x4c is 010 0 1 1 0 0: the count 2 in three
    // bits, then override, hostile, locked, lockable and plot. 0x40 begins with 0 and 1, open and
    // transition, the two bits that the count refers to. The size is asserted before bytes are
    // picked out by index.
    ASSERT_EQ(l_message.size(), l_expected.size());
    const uint32_t l_oidSent = static_cast<uint32_t>(l_message[9]) | static_cast<uint32_t>(l_message[10]) << 8 |
                               static_cast<uint32_t>(l_message[11]) << 16 | static_cast<uint32_t>(l_message[12]) << 24;
    // The id is put together with the low byte first. The top bit is masked off on both sides, so
    // a difference in that bit alone does not fail the test.
    EXPECT_EQ(l_oidSent & 0x7fffffffu, l_pDoor->m_idSelf & 0x7fffffffu);
    std::vector<uint8_t> l_rest = l_message;
    // Overwrites bytes 9 to 12 with the filler used in l_expected; the end of the range, 13, is
    // not included.
    std::fill(l_rest.begin() + 9, l_rest.begin() + 13, uint8_t{0xee});
    EXPECT_EQ(l_rest, l_expected);
}

// A door whose standing toward everyone the test sets.
class StandingDoor : public CQDSDoor {
public:
    // Ignores who is asking, so the one field decides the standing for player and game master
    // alike.
    int32_t GetReputation(uint32_t) override { return m_nReputation; }
    int32_t m_nReputation = 50;
};

TEST_F(RecordTest, DoorTrapIsShownOnlyWithItsFlag)
{
    StandingDoor* l_pDoor = Place<StandingDoor>();
    l_pDoor->m_bLocked = 1;
    // Any faction other than the player's will do; with the player's own, no case could come out
    // hostile.
    l_pDoor->m_nTrapFaction = Creature().GetFactionId() + 1;
    struct {
        int32_t reputation;
        int32_t trapped;
        bool found;
        std::vector<bool> bits;  // hostile, shown, locked, lockable, recoverable
    } const l_cases[] = {
        {50, 0, false, {true, false, true, false, true}},
        {50, 1, false, {true, false, true, false, true}},
        {50, 1, true, {true, true, true, false, true}},
        {95, 1, false, {false, true, true, false, true}},
        {95, 0, false, {false, false, true, false, true}},
    };
    // A standing of 50 is hostile and 95 is not. The trap is shown when the door is trapped and
    // the player has either found it or is not hostile to it, so case 4 shows it without a find.
    // Hostile does not depend on the trap being there: case 1 has none and still reads true.
    for (const auto& r_case : l_cases) {
        l_pDoor->m_nReputation = r_case.reputation;
        l_pDoor->m_bTrapped = r_case.trapped;
        // The door is shared by all cases, so a finder added by an earlier one has to be removed.
        l_pDoor->m_lstTrapFinders.SetSize(0);
        if (r_case.found) {
            l_pDoor->m_lstTrapFinders.Add(Creature().m_idSelf);
        }
        EXPECT_EQ(UpdateOf(l_pDoor, nullptr, 0x10).trapBits, r_case.bits)
            << r_case.reputation << " " << r_case.trapped << " " << r_case.found;
    }
    // The trap's own faction is never hostile.
    l_pDoor->m_nReputation = 50;
    l_pDoor->m_nTrapFaction = Creature().GetFactionId();
    EXPECT_FALSE(UpdateOf(l_pDoor, nullptr, 0x10).trapBits[0]);

    // A game master sees every armed trap as hostile and shown, and no trap where there is none.
    m_server.Admit(2, "Gm", false, true, false);
    CQDSPlayer* l_pMaster = m_server.App().GetClientObject(2, 1)->AsPlayer();
    ASSERT_NE(l_pMaster->AsDungeonMaster(), nullptr);
    // 95 reads as not hostile for a player, and the trap still has the player's faction, so a
    // hostile bit here can come only from the viewer being a game master.
    l_pDoor->m_nReputation = 95;
    for (int32_t l_bTrapped : {1, 0}) {
        l_pDoor->m_bTrapped = l_bTrapped;
        WireDecoder l_in = Written([&](CQDSMessage& r_message) {
            // Written by hand because UpdateOf addresses the ordinary player.
            r_message.WriteObjectUpdate(l_pMaster, l_pDoor, nullptr, 0x10, 0);
        });
        const std::vector<bool> l_bits = DecodeUpdate(l_in, Context()).trapBits;
        ASSERT_EQ(l_bits.size(), 5u);
        // Without a trap the master sees no hostility either, unlike the player, whose hostile bit
        // followed the standing alone.
        EXPECT_EQ(l_bits[0], l_bTrapped == 1);
        EXPECT_EQ(l_bits[1], l_bTrapped == 1);
    }
}

TEST_F(RecordTest, CreaturePartsFollowTheirBits)
{
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->m_nModeByte = 2;
    l_pCreature->m_oidModeObject = 0x55;
    l_pCreature->m_nCurrentHitPoints = 40000;
    l_pCreature->m_vPosition[0] = -600.0f;
    l_pCreature->m_sDisplayName = CTavString("Shade");
    l_pCreature->m_pStats->m_nRace = 3;
    // Five groups go into one record, so the test also proves that they are written in the order
    // the decoder reads them.
    const DecodedUpdate l_update = UpdateOf(l_pCreature, nullptr, 0x40 | 0x200 | 0x400 | 0x10000 | 0x1000);
    EXPECT_EQ(l_update.modeObject, 0x55u);
    // Coarse positions are whole units. -600 stops at -511, not at -512, the lowest value 10
    // signed bits could hold.
    EXPECT_EQ(l_update.coarse[0], -511) << "clamped to the signed 10-bit range";
    EXPECT_EQ(l_update.coarse[1], 10);
    // 40000 exceeds the signed 16-bit maximum and is held at 32767; a plain cast would turn it
    // negative.
    EXPECT_EQ(l_update.hitPoints[0], INT16_MAX);
    // The display name replaces the localized name parts that a creature without one sends.
    EXPECT_FALSE(l_update.creatureName.localized);
    EXPECT_EQ(l_update.creatureName.override, "Shade");
    EXPECT_EQ(l_update.race, 3);
}

}  // namespace
}  // namespace qdv::test
