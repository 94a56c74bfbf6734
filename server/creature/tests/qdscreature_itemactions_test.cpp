// The equipment rules: which hand a weapon goes to and what must make room for it, shields, the
// other slots, proficiency, and when an item may be taken off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qdscreature_itemactions_fixture.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/qdsplayerpanels.h"
#include "servermessages/qdslastsent.h"

namespace qdv::test {
namespace qdscreature_itemactions_test {

// Base items of the hand table on a medium creature (size 3).
constexpr int32_t kSword = 0;       // size 3: light
constexpr int32_t kDagger = 20;     // size 2: light
constexpr int32_t kGreatsword = 21; // size 4: two-handed
constexpr int32_t kGiantClub = 22;  // size 5: too large
constexpr int32_t kNeedle = 23;     // size 0: too small
constexpr int32_t kLongbow = 24;    // ranged, size 4
constexpr int32_t kSling = 26;      // ranged, sling-kind, size 2
constexpr int32_t kTorch = 25;      // no weapon, size 2
constexpr int32_t kShield = 14;
constexpr int32_t kTowerShield = 57;
constexpr int32_t kHelmet = 27;
constexpr int32_t kArrows = 28;
constexpr int32_t kDrilledSword = 29; // needs feat 44

class EquipRulesTest : public EquipTest {
protected:
    // The row number is what the armour test writes to m_nArmorPart[1]: part 1 gives armour class
    // 2, part 2 gives 4 and part 3 gives 6, so each armour feat has one row in its range. Row 0 is
    // for armour that needs no feat.
    void WriteExtraTables() override { WriteTable("parts_chest", "   ACBONUS\n0  0\n1  2\n2  4\n3  6\n"); }
    void SetUp() override
    {
        // The rows are changed on top of what the base fixture sets up, so this call has to come
        // first. kSword has no line below and keeps the base fixture's row.
        EquipTest::SetUp();
        Base(kDagger).m_nWeaponSize = 2;
        Base(kGreatsword).m_nWeaponSize = 4;
        Base(kGiantClub).m_nWeaponSize = 5;
        Base(kNeedle).m_nWeaponSize = 0;
        Base(kLongbow).m_nWeaponSize = 4;
        Base(kLongbow).m_nWeaponRanged = kArrows;
        // The bow may only go to the right hand (0x10), while the sling's slots stay as the base
        // fixture set them.
        Base(kLongbow).m_nEquipableSlots = 0x10;
        Base(kSling).m_nWeaponSize = 2;
        Base(kSling).m_nWeaponRanged = 27;
        Base(kSling).m_nWeaponWield = 10;
        Base(kTorch).m_nWeaponType = 0;
        Base(kTorch).m_nWeaponSize = 2;
        // A weapon type of 0 marks a row as no weapon. Slot mask 0x20 leaves a shield only the
        // left hand, which is why asking for 0x10 in the table below still ends in 0x20.
        for (int32_t l_nShield : {kShield, kTowerShield}) {
            Base(l_nShield).m_nWeaponType = 0;
            Base(l_nShield).m_nEquipableSlots = 0x20;
        }
        Base(kHelmet).m_nWeaponType = 0;
        Base(kHelmet).m_nEquipableSlots = 0x1;
        Base(kArrows).m_nWeaponType = 0;
        Base(kArrows).m_nEquipableSlots = 0x800;
        // The array and m_nRequiredFeatCount describe one list and must agree; a count above the
        // array's length would let a reader run past its end.
        Base(kDrilledSword).m_pRequiredFeats = std::make_unique<uint16_t[]>(1);
        Base(kDrilledSword).m_pRequiredFeats[0] = 44;
        Base(kDrilledSword).m_nRequiredFeatCount = 1;
    }
};

// One row of the hand table. For right and left, -1 means an empty hand; item is the base item to
// be equipped and asked the slot the client wants. The slot field is compared only when the answer
// is not 0, so refused rows just carry 0 there.
struct HandCase {
    const char* name;
    int32_t right;
    int32_t left;
    int32_t item;
    uint32_t asked;
    int answer;
    uint32_t slot;
    // Compared as a whole list, so the order counts and an extra message fails the case just as a
    // missing one does.
    std::vector<uint16_t> feedback;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of HandCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const HandCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class HandCases : public EquipRulesTest, public ::testing::WithParamInterface<HandCase> {};

TEST_P(HandCases, AnswerSlotAndFeedbackFollowTheHandTable)
{
    const HandCase& c = GetParam();
    HearingCreature* l_pCreature = NewHearing();
    if (c.right >= 0) {
        Give(l_pCreature, c.right, 0x10);
    }
    if (c.left >= 0) {
        Give(l_pCreature, c.left, 0x20);
    }
    // Given without a slot, unlike the two items above, so it is carried and not yet worn when the
    // question is put.
    CQDSItem* l_pItem = Give(l_pCreature, c.item);
    uint32_t l_nSlot = c.asked;
    EXPECT_EQ(l_pCreature->CanEquipItem(l_pItem, &l_nSlot, 1, 0, 1, nullptr), c.answer);
    if (c.answer != 0) {
        EXPECT_EQ(l_nSlot, c.slot);
    }
    EXPECT_EQ(l_pCreature->Numbers(), c.feedback);
    // Without both feedback arguments nothing is said.
    l_pCreature->m_heard.clear();
    // CanEquipItem writes the slot it chose back through the pointer. A torch asked into 0x10
    // comes back as 0x20, so without this reset the second call would put a different question.
    l_nSlot = c.asked;
    // Only the fifth argument changes to 0, which is enough for silence. The equal answer also
    // shows that the first call merely judged the request and left both hands as they were.
    EXPECT_EQ(l_pCreature->CanEquipItem(l_pItem, &l_nSlot, 1, 0, 0, nullptr), c.answer);
    EXPECT_TRUE(l_pCreature->m_heard.empty());
}

// Answer 0 refuses, 1 needs nothing taken off, 2 replaces one item and 3 empties both hands. In
// this table 123 is heard exactly where the answer is 2 or 3, and ahead of 121 or 122. For
// example, a dagger asked left beside a longbow gives 2, slot 0x10 and {123, 121}: the bow goes
// and the dagger takes its hand. The names become test names, so they must be unique and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, HandCases,
    ::testing::Values(
        HandCase{"EmptyHandsTakeALightWeaponRight", -1, -1, kDagger, 0x10, 1, 0x10, {121}},
        HandCase{"EmptyHandsTakeATwoHandedWeaponRight", -1, -1, kGreatsword, 0x20, 1, 0x10, {122}},
        HandCase{"EmptyHandsTakeALongbowSilently", -1, -1, kLongbow, 0x10, 1, 0x10, {}},
        HandCase{"EmptyHandsPutAnOffHandItemLeft", -1, -1, kTorch, 0x10, 1, 0x20, {}},
        HandCase{"TooLargeIsRefused", -1, -1, kGiantClub, 0x10, 0, 0, {120}},
        HandCase{"TooSmallIsRefused", -1, -1, kNeedle, 0x10, 0, 0, {260}},
        HandCase{"SecondLightWeaponAskedLeftIsDualWielded", kSword, -1, kDagger, 0x20, 1, 0x20, {121}},
        HandCase{"SecondLightWeaponAskedRightReplaces", kSword, -1, kDagger, 0x10, 2, 0x10, {123, 121}},
        HandCase{"LightWeaponBesideALongbowReplacesIt", kLongbow, -1, kDagger, 0x20, 2, 0x10, {123, 121}},
        HandCase{"OffHandItemBesideATwoHandedWeaponEmptiesBoth", kGreatsword, -1, kTorch, 0x20, 3, 0x20, {123}},
        HandCase{"OffHandItemBesideAOneHandedWeapon", kSword, -1, kTorch, 0x20, 1, 0x20, {}},
        HandCase{"TwoHandedWithBothHandsFullEmptiesBoth", kSword, kTorch, kGreatsword, 0x10, 3, 0x10, {123, 122}},
        HandCase{"LongbowWithBothHandsFullEmptiesBoth", kSword, kTorch, kLongbow, 0x10, 3, 0x10, {123, 122}},
        HandCase{"SlingWithAWeaponLeftEmptiesBoth", kSword, kDagger, kSling, 0x10, 3, 0x10, {123, 121}},
        HandCase{"SlingWithAnOffHandItemLeftReplacesRight", kSword, kTorch, kSling, 0x10, 2, 0x10, {123, 121}},
        HandCase{"LightWeaponWithBothHandsFullReplacesTheAskedHand", kSword, kDagger, kDagger, 0x20, 2, 0x20, {123, 121}},
        HandCase{"TwoHandedWithTheLeftHandFullEmptiesBoth", -1, kTorch, kGreatsword, 0x10, 3, 0x10, {123, 122}},
        HandCase{"ShieldGoesLeft", -1, -1, kShield, 0x10, 1, 0x20, {}},
        HandCase{"ShieldBesideATwoHandedWeaponEmptiesBoth", kGreatsword, -1, kShield, 0x20, 3, 0x20, {123}},
        HandCase{"ShieldReplacesTheLeftHand", kSword, kTorch, kShield, 0x20, 2, 0x20, {123}},
        HandCase{"WithoutTheFeatNoProficiency", -1, -1, kDrilledSword, 0x10, 0, 0, {119}},
        HandCase{"HelmetIntoAnEmptyHead", -1, -1, kHelmet, 0x1, 1, 0x1, {}},
        HandCase{"HelmetIntoASlotItCannotGo", -1, -1, kHelmet, 0x40, 0, 0, {}}),
    [](const ::testing::TestParamInfo<HandCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(EquipRulesTest, OccupiedOtherSlotsLockedArrowsTowerShieldsAndArmourProficiency)
{
    HearingCreature* l_pCreature = NewHearing();
    Give(l_pCreature, kHelmet, 0x1);
    CQDSItem* l_pHelmet = Give(l_pCreature, kHelmet);
    uint32_t l_nSlot = 0x1;
    // The first helmet is already on the head, so the second is allowed only as a replacement:
    // answer 2 with the same 123 as in the hands.
    EXPECT_EQ(l_pCreature->CanEquipItem(l_pHelmet, &l_nSlot, 1, 0, 1, nullptr), 2);
    EXPECT_EQ(l_pCreature->Numbers(), (std::vector<uint16_t>{123}));

    CQDSItem* l_pArrows = Give(l_pCreature, kArrows);
    l_nSlot = 0x800;
    EXPECT_EQ(l_pCreature->CanEquipItem(l_pArrows, &l_nSlot, 0, 0, 0, nullptr), 1);
    // The flag locks slot 0x800. Nothing else changes between the two calls, so the refusal comes
    // from the lock alone and not from the slot being taken.
    l_pCreature->m_bSkipArrows = 1;
    EXPECT_EQ(l_pCreature->CanEquipItem(l_pArrows, &l_nSlot, 0, 0, 0, nullptr), 0);

    // A tower shield is too much for a small creature.
    l_pCreature->m_nCreatureSize = 2;
    l_pCreature->m_heard.clear();
    CQDSItem* l_pTower = Give(l_pCreature, kTowerShield);
    l_nSlot = 0x20;
    // The refusal is announced with 120, the number the hand table expects for a weapon that is
    // too large.
    EXPECT_EQ(l_pCreature->CanEquipItem(l_pTower, &l_nSlot, 1, 0, 1, nullptr), 0);
    EXPECT_EQ(l_pCreature->Numbers(), (std::vector<uint16_t>{120}));

    // Armour: armour class 1-3 needs feat 3, 4-5 feat 4, 6 and more feat 2; none below 1.
    Base(16).m_nModelType = 3;
    Base(16).m_nEquipableSlots = 0x2;
    // Pairs of chest part and needed feat, going through the parts_chest table: part 2 has ACBONUS
    // 4, which lies in 4-5 and so asks for feat 4.
    const std::pair<uint8_t, uint16_t> l_aNeeds[] = {{1, 3}, {2, 4}, {3, 2}};
    for (const auto& [l_nPart, l_nFeat] : l_aNeeds) {
        CQDSItem* l_pArmour = Give(l_pCreature, 16);
        l_pArmour->m_nArmorPart[1] = l_nPart;
        // The creature is shared by all rounds, so its feats are emptied first; otherwise the feat
        // earned in one round could answer for the next.
        l_pCreature->m_pStats->m_lstFeats.SetSize(0);
        EXPECT_EQ(l_pCreature->IsProficientWithItem(l_pArmour, 0x2), 0) << int(l_nPart);
        // First a feat from another range: feat 3 where 2 is needed, otherwise feat 2. It must not
        // help, so holding the feat for the heaviest armour does not cover the lighter ranges.
        l_pCreature->m_pStats->m_lstFeats.Add(static_cast<uint16_t>(l_nFeat == 2 ? 3 : 2));
        EXPECT_EQ(l_pCreature->IsProficientWithItem(l_pArmour, 0x2), 0) << int(l_nPart);
        l_pCreature->m_pStats->m_lstFeats.Add(l_nFeat);
        EXPECT_EQ(l_pCreature->IsProficientWithItem(l_pArmour, 0x2), 1) << int(l_nPart);
    }
    l_pCreature->m_pStats->m_lstFeats.SetSize(0);
    // No chest part is set on this one, so it stands for armour class 0 and has to pass with an
    // empty feat list.
    CQDSItem* l_pRobe = Give(l_pCreature, 16);
    EXPECT_EQ(l_pCreature->IsProficientWithItem(l_pRobe, 0x2), 1);
    // A weapon's feat list decides every slot but the chest, which takes armour only.
    l_pCreature->m_pStats->m_lstFeats.Add(44);
    CQDSItem* l_pDrilled = Give(l_pCreature, kDrilledSword);
    // The same item and the same feat are asked about twice and only the slot differs, so the
    // second answer can come from nothing but the chest rule.
    EXPECT_EQ(l_pCreature->IsProficientWithItem(l_pDrilled, 0x10), 1);
    EXPECT_EQ(l_pCreature->IsProficientWithItem(l_pDrilled, 0x2), 0);
}

// An item whose use limitation the creature fails is refused with that limitation's feedback; the
// creature (race 0, no class entry, neutral) fails each of these.
TEST_F(EquipRulesTest, AUseLimitationTheCreatureFailsRefusesTheItemWithItsOwnFeedback)
{
    const struct {
        const char* name;
        uint16_t type;
        uint16_t subtype;
        uint16_t feedback;
    } l_aCases[] = {{"alignment group: good only", 62, 4, 207},
                    {"class: class 7 only", 63, 7, 208},
                    {"racial type: race 5 only", 64, 5, 209}};
    for (const auto& c : l_aCases) {
        SCOPED_TRACE(c.name);
        // A fresh creature for each case, because the end of the loop sets m_bIsDM, which would
        // lift the limitation in the next one.
        HearingCreature* l_pCreature = NewHearing();
        // 50 is the neutral middle of the scale, so the item for good creatures only is refused.
        l_pCreature->m_pStats->m_nGoodEvil = 50;
        CQDSItem* l_pHelmet = Give(l_pCreature, kHelmet);
        CQDItemProperty l_limitation;
        l_limitation.m_nPropertyName = c.type;
        l_limitation.m_nSubType = c.subtype;
        l_pHelmet->AddPassiveProperty(l_limitation);
        uint32_t l_nSlot = 0x1;
        EXPECT_EQ(l_pCreature->CanEquipItem(l_pHelmet, &l_nSlot, 1, 0, 1, nullptr), 0);
        // The list must hold this one number and no general refusal beside it, so the player
        // learns which limitation failed.
        EXPECT_EQ(l_pCreature->Numbers(), (std::vector<uint16_t>{c.feedback}));
        // A game master's creature is not bound by it.
        l_pCreature->m_heard.clear();
        l_pCreature->m_pStats->m_bIsDM = 1;
        EXPECT_EQ(l_pCreature->CanEquipItem(l_pHelmet, &l_nSlot, 1, 0, 1, nullptr), 1);
    }
}

TEST_F(EquipRulesTest, TakingOffFollowsPolymorphTheLockedSlotsAndTheLeftWeapon)
{
    HearingCreature* l_pCreature = NewHearing();
    CQDSItem* l_pRight = Give(l_pCreature, kSword, 0x10);
    CQDSItem* l_pLeft = Give(l_pCreature, kDagger, 0x20);
    CQDSItem* l_pArrows = Give(l_pCreature, kArrows, 0x800);
    // Answer 2 means the left weapon has to come off along with the right one, since it may not
    // stay behind alone. Taking off the left weapon itself is a plain 1.
    EXPECT_EQ(l_pCreature->CanUnequipItem(l_pRight), 2);
    EXPECT_EQ(l_pCreature->CanUnequipItem(l_pLeft), 1);
    EXPECT_EQ(l_pCreature->CanUnequipItem(l_pArrows), 1);
    l_pCreature->m_bSkipArrows = 1;
    EXPECT_EQ(l_pCreature->CanUnequipItem(l_pArrows), 0);
    l_pCreature->m_bPolymorphed = 1;
    // Asked about the dagger, which gave 1 a moment ago, and not about the arrows: those are still
    // locked and would be refused without the polymorph too.
    EXPECT_EQ(l_pCreature->CanUnequipItem(l_pLeft), 0);

    // A shield on the left does not go along with the right-hand weapon.
    l_pCreature->m_bPolymorphed = 0;
    // The left slot is emptied before the shield goes in, so that the shield is the only thing
    // there when the right weapon is judged again.
    l_pCreature->m_pEquippedItems->UnequipItem(l_pLeft);
    Give(l_pCreature, kShield, 0x20);
    EXPECT_EQ(l_pCreature->CanUnequipItem(l_pRight), 1);
}

// The hands (4 right, 5 left) the player's panel was made to send again.
std::vector<int> ForgottenHands(const CQDSInventoryPanelState& a_panel)
{
    std::vector<int> l_hands;
    for (int l_nIndex : {4, 5}) {
        // A forgotten hand is recognised by its invalid id alone; the word stored next to it is
        // not looked at. Index 4 belongs to slot bit 0x10 and index 5 to 0x20.
        if (a_panel.m_pLastSentInventory->m_aEquipmentIds[l_nIndex] == QD_OBJECT_INVALID) {
            l_hands.push_back(l_nIndex);
        }
    }
    return l_hands;
}

void MarkHandsSent(CQDSInventoryPanelState& r_panel)
{
    for (int l_nIndex : {4, 5}) {
        // The id only has to differ from QD_OBJECT_INVALID, so that a hand reset later stands out.
        // Without this step a hand that was never sent could look like a forgotten one.
        r_panel.m_pLastSentInventory->m_aEquipmentIds[l_nIndex] = 0x5000;
        r_panel.m_pLastSentInventory->m_aEquipmentWords[l_nIndex] = 1;
    }
}

// When the item lands in another hand than the one asked for, the asked hand is forgotten: a
// dagger asked into 0x20 that goes right gives {5}, a torch asked into 0x10 that goes left gives
// {4}. On the refusal it is the hand that still holds the item, here 5. If the wish is met,
// nothing is sent again.
TEST_F(EquipRulesTest, AHandTheClientShowedWrongIsSentAgain)
{
    struct PanelCase {
        const char* name;
        int32_t right;
        int32_t left;
        int32_t item; // -1: the item already in the left hand
        uint32_t asked;
        int answer;
        std::vector<int> forgotten;
    };
    const PanelCase l_cases[] = {
        {"TheLeftItemAskedRightIsRefused", -1, kDagger, -1, 0x10, 0, {5}},
        {"AWeaponAskedLeftBesideAnOffHandItemGoesRight", -1, kTorch, kDagger, 0x20, 1, {5}},
        {"AnOffHandItemAskedRightGoesLeft", kSword, -1, kTorch, 0x10, 1, {4}},
        {"AnOffHandItemAskedRightWithBothFullGoesLeft", kSword, kDagger, kTorch, 0x10, 2, {4}},
        {"ALightWeaponAskedLeftBesideASlingGoesRight", kSling, kTorch, kDagger, 0x20, 2, {5}},
        {"DualWieldingForgetsNothing", kSword, -1, kDagger, 0x20, 1, {}},
    };
    for (const PanelCase& c : l_cases) {
        SCOPED_TRACE(c.name);
        HearingCreature* l_pCreature = NewHearing();
        CQDSPlayer l_player(1);
        // The player's object id matches the creature, so the player's own panel is the one
        // showing it.
        l_player.m_nGameObjectId = l_pCreature->m_idSelf;
        MarkHandsSent(*l_player.m_pInventoryState);
        MarkHandsSent(*l_player.m_pOtherInventoryState);
        CQDSItem* l_pLeft = nullptr;
        if (c.right >= 0) {
            Give(l_pCreature, c.right, 0x10);
        }
        if (c.left >= 0) {
            l_pLeft = Give(l_pCreature, c.left, 0x20);
        }
        // A case with item -1 needs a left item, or l_pLeft would be passed on as null; the single
        // such case has the dagger there.
        CQDSItem* l_pItem = c.item >= 0 ? Give(l_pCreature, c.item) : l_pLeft;
        uint32_t l_nSlot = c.asked;
        EXPECT_EQ(l_pCreature->CanEquipItem(l_pItem, &l_nSlot, 1, 0, 1, &l_player), c.answer);
        EXPECT_EQ(ForgottenHands(*l_player.m_pInventoryState), c.forgotten);
        EXPECT_TRUE(ForgottenHands(*l_player.m_pOtherInventoryState).empty());
    }

    // A game master's puppet: the panel that shows the puppet forgets, the master's own keeps.
    HearingCreature* l_pPuppet = NewHearing();
    Give(l_pPuppet, kSword, 0x10);
    CQDSItem* l_pTorch = Give(l_pPuppet, kTorch);
    CQDSPlayer l_master(2);
    // The master's own object is another one, and only the owner id of the second panel names the
    // puppet. The panel must therefore be picked by who it shows and not by whose player it is.
    l_master.m_nGameObjectId = 0x7777;
    l_master.m_pOtherInventoryState->m_nOwnerId = l_pPuppet->m_idSelf;
    MarkHandsSent(*l_master.m_pInventoryState);
    MarkHandsSent(*l_master.m_pOtherInventoryState);
    uint32_t l_nSlot = 0x10;
    EXPECT_EQ(l_pPuppet->CanEquipItem(l_pTorch, &l_nSlot, 1, 0, 1, &l_master), 1);
    EXPECT_EQ(ForgottenHands(*l_master.m_pOtherInventoryState), std::vector<int>{4});
    EXPECT_TRUE(ForgottenHands(*l_master.m_pInventoryState).empty());
}

TEST_F(EquipRulesTest, TakingOffTheRightWeaponBesideALeftWeaponResendsBothHands)
{
    HearingCreature* l_pCreature = NewHearing();
    // CanUnequipItem takes no player argument, so the player has to be registered with the
    // creature here, where the test above could pass a local one.
    CQDSPlayer* l_pPlayer = AddPlayer(1, l_pCreature);
    CQDSItem* l_pRight = Give(l_pCreature, kSword, 0x10);
    CQDSItem* l_pLeft = Give(l_pCreature, kDagger, 0x20);
    MarkHandsSent(*l_pPlayer->m_pInventoryState);
    // The left weapon is asked about first because that must leave the panel alone. After the
    // right-hand question both hands are already forgotten, and this check could no longer tell.
    EXPECT_EQ(l_pCreature->CanUnequipItem(l_pLeft), 1);
    EXPECT_TRUE(ForgottenHands(*l_pPlayer->m_pInventoryState).empty());
    EXPECT_EQ(l_pCreature->CanUnequipItem(l_pRight), 2);
    EXPECT_EQ(ForgottenHands(*l_pPlayer->m_pInventoryState), (std::vector<int>{4, 5}));
}

}  // namespace qdscreature_itemactions_test
}  // namespace qdv::test
