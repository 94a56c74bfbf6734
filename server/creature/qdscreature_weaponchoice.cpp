// The creature's own choice of equipment: its most damaging melee weapon for either hand, its best
// launcher and ammunition, its most protective armour, and the enhancement of its current attack
// that damage reduction is measured against. Candidates are tried in the slot one after another
// and measured; the slot is restored after every trial, so only the winner's equip order changes
// anything.
#include <algorithm>
#include <vector>

#include "gamerules/qdbaseitem.h"
#include "qdscreatureinternal.h"
#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"

namespace qdscreature_weaponchoice {

using qdscreature_internal::CreatureById;
using qdscreature_internal::Log;

// Slots are single bits, not consecutive numbers, and are passed on as such to the equipment and
// to CanEquipItem.
constexpr uint32_t kWcSlotChest = 0x2;
constexpr uint32_t kWcSlotRight = 0x10;
constexpr uint32_t kWcSlotLeft = 0x20;
constexpr int32_t kWcBaseItemArmour = 16;
constexpr uint16_t kWcPropertyArmourBonus = 1;
// A weapon with this property makes CanDamageWithWeapon answer 1 even when the damage measure
// comes out at 0 or less.
constexpr uint16_t kWcPropertyAlwaysDamages = 82;

// Formats may use fewer than the three values, as surplus ones are ignored. The first is unsigned
// because it carries the creature's id for %x.
void LogLine(const char* a_pFormat, uint32_t a_nFirst, int32_t a_nSecond = 0, int32_t a_nThird = 0)
{
    CTavString l_sLine;
    l_sLine.Format(a_pFormat, a_nFirst, a_nSecond, a_nThird);
    Log(l_sLine);
}

// Accepts null and answers false, so callers can pass GetBaseItem() unchecked. Items with weapon
// type 0 are no weapons at all.
bool IsMeleeWeapon(const CQDBaseItem* a_pBase)
{
    return a_pBase != nullptr && a_pBase->m_nWeaponType != 0 && a_pBase->m_nWeaponRanged == 0;
}

bool IsRangedWeapon(const CQDSItem* a_pItem)
{
    // m_nWeaponRanged is more than a flag: EquipMostDamagingAmmunition compares it with the base
    // item type of the ammunition.
    const CQDBaseItem* l_pBase = a_pItem != nullptr ? a_pItem->GetBaseItem() : nullptr;
    return l_pBase != nullptr && l_pBase->m_nWeaponRanged != 0;
}

// The inventory's items in list order.
std::vector<CQDSItem*> InventoryItems(const CQDSCreature& a_creature)
{
    std::vector<CQDSItem*> l_items;
    // A creature without a repository gives an empty list, and ids that no longer lead to an item
    // are skipped, so callers need no null checks.
    for (int32_t i = 0; a_creature.m_pItemRepository != nullptr && i < a_creature.m_pItemRepository->GetItemCount(); ++i) {
        if (CQDSItem* l_pItem = GetServerItem(a_creature.m_pItemRepository->GetItemIdAt(i))) {
            l_items.push_back(l_pItem);
        }
    }
    return l_items;
}

// Moves an equipped item into the inventory for good.
void MoveAside(CQDSCreature& r_creature, CQDSItem* a_pItem)
{
    // Does nothing for null or for an item that is not equipped. The caller must already have made
    // sure that both the equipment and the repository exist.
    if (a_pItem == nullptr || r_creature.m_pEquippedItems->GetSlotFromItem(a_pItem) == 0) {
        return;
    }
    r_creature.m_pEquippedItems->UnequipItem(a_pItem);
    CQDSItem* l_pPlaced = a_pItem;
    r_creature.m_pItemRepository->AddItem(l_pPlaced, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell, 0);
    // The equipment has really changed here, unlike in a trial, so the stats are marked for an
    // update.
    r_creature.m_bUpdateStats = 1;
}

// Measures the slot as it would be with the item (null: empty), then restores the slot.
template <typename Measure>
int32_t Trial(CQDSCreature& r_creature, uint32_t a_nSlot, CQDSItem* a_pItem, Measure a_measure)
{
    // The slot id is overwritten directly, without equip or unequip actions. The measure must
    // return normally, because an early way out would leave the trial item in the slot.
    const uint32_t l_oidBefore = r_creature.m_pEquippedItems->GetItemIdInSlot(a_nSlot);
    r_creature.m_pEquippedItems->SetItemIdInSlot(a_nSlot, a_pItem != nullptr ? a_pItem->m_idSelf : QD_OBJECT_INVALID);
    const int32_t l_nValue = a_measure();
    r_creature.m_pEquippedItems->SetItemIdInSlot(a_nSlot, l_oidBefore);
    return l_nValue;
}

// Filter 28 matches every race, even the -1 that stands for an opponent without stats.
bool RaceMatches(int32_t a_nFilter, int32_t a_nRace)
{
    return a_nFilter == 28 || a_nFilter == a_nRace;
}

// 70 and above gives 2, 31 to 69 gives 1, and 30 and below gives 3. So 70 is in the upper group
// and 69 in the middle one.
int32_t LawChaosGroup(uint16_t a_nValue)
{
    return a_nValue >= 70 ? 2 : (a_nValue > 30 ? 1 : 3);
}

// Same limits as LawChaosGroup, with 4 and 5 for the two ends. The middle value 1 is shared by
// both.
int32_t GoodEvilGroup(uint16_t a_nValue)
{
    return a_nValue >= 70 ? 4 : (a_nValue > 30 ? 1 : 5);
}

}  // namespace qdscreature_weaponchoice

// Weapon size minus creature size, usable from -2 to 1. Anything else, including an item without a
// base item, gives the marker -10: size 4 for a creature of size 3 gives 1, while size 5 would
// give 2 and so returns -10.
int32_t CQDSCreature::GetWeaponSizeDifference(CQDSItem* a_pItem)
{
    CQDBaseItem* l_pBase = a_pItem != nullptr ? a_pItem->GetBaseItem() : nullptr;
    if (l_pBase == nullptr) {
        return -10;
    }
    const int32_t l_nDifference = static_cast<int32_t>(l_pBase->m_nWeaponSize) - m_nCreatureSize;
    return l_nDifference < -2 || l_nDifference > 1 ? -10 : l_nDifference;
}

namespace qdscreature_weaponchoice {

// The melee damage measure of the current set-up against the target.
int32_t MeleeDamage(CQDSCreature& r_creature, CQDSCreature* a_pTarget, int a_bOffHand)
{
    if (r_creature.m_pStats == nullptr) {
        return 0;
    }
    int32_t l_nDamage = r_creature.m_pStats->GetDamageRoll(a_pTarget, a_bOffHand, 0, 0, 0, 1);
    // Nothing is fought against a combat-exempt target, so the effects add nothing against it.
    if (a_pTarget != nullptr && a_pTarget->m_bCombatExempt == 0) {
        l_nDamage += r_creature.GetTotalEffectBonus(2, a_pTarget, 1, 1, 0, 0, 255, 255, 0);
    }
    return l_nDamage;
}

}  // namespace qdscreature_weaponchoice

// Measures the empty slot first, then every usable melee weapon, and queues equip actions for the
// winner. It returns 1 when a weapon is kept or queued and 0 for fists or a failed queueing,
// except that a monk's fists count as 1.
int CQDSCreature::EquipMostDamagingMelee(uint32_t a_oidTarget, int a_bOffHand, int a_bRetry)
{
    using namespace qdscreature_weaponchoice;
    if (m_pItemRepository == nullptr || m_pEquippedItems == nullptr) {
        return 0;
    }
    CQDSCreature* l_pTarget = CreatureById(a_oidTarget);
    uint32_t l_nSlot = kWcSlotRight;
    if (a_bOffHand != 0) {
        l_nSlot = kWcSlotLeft;
    } else if (m_pCombatRound != nullptr) {
        const uint8_t l_nType = m_pCombatRound->GetCurrentAttack()->m_nWeaponAttackType;
        // Attack types 3, 4 and 5 use slots of their own: 0x4000, 0x8000 and 0x10000.
        if (l_nType >= 3 && l_nType <= 5) {
            l_nSlot = 0x4000u << (l_nType - 3);
        }
    }
    CQDSItem* l_pHeld = m_pEquippedItems->GetItemInSlot(l_nSlot);
    // A launcher in the slot is put into the inventory for good before anything is compared, so it
    // goes even if no melee weapon is found.
    if (IsRangedWeapon(l_pHeld)) {
        MoveAside(*this, l_pHeld);
        l_pHeld = nullptr;
    }
    uint32_t l_nHeldSlot = l_nSlot;
    if (a_bOffHand != 0 && l_pHeld == nullptr) {
        CQDSItem* l_pRight = m_pEquippedItems->GetItemInSlot(kWcSlotRight);
        CQDBaseItem* l_pRightBase = l_pRight != nullptr ? l_pRight->GetBaseItem() : nullptr;
        // With an empty left hand, a right-hand weapon of wield type 8 serves the off hand as
        // well. It becomes the held weapon, but its slot stays the right one, which is why
        // l_nHeldSlot is kept apart from l_nSlot.
        if (l_pRightBase != nullptr && l_pRightBase->m_nWeaponWield == 8) {
            l_pHeld = l_pRight;
            l_nHeldSlot = kWcSlotRight;
        }
    }
    // The held item is measured from the inventory like any other candidate, visited first.
    const uint32_t l_oidHeldBefore = m_pEquippedItems->GetItemIdInSlot(l_nHeldSlot);
    // Emptied so that the first measure is taken without the weapon and CanEquipItem does not find
    // it in the way. There must be no return before the slot is restored after the loop.
    if (l_pHeld != nullptr) {
        m_pEquippedItems->SetItemIdInSlot(l_nHeldSlot, QD_OBJECT_INVALID);
    }
    int32_t l_nBest = Trial(*this, l_nSlot, nullptr, [&]() { return MeleeDamage(*this, l_pTarget, a_bOffHand); });
    LogLine("%x: MostDamagingMelee starts unarmed, damage: %d\n", m_idSelf, l_nBest);
    const bool l_bMonk = GetMonkLevel() > 0;
    std::vector<CQDSItem*> l_candidates;
    if (l_pHeld != nullptr) {
        l_candidates.push_back(l_pHeld);
    }
    for (CQDSItem* l_pItem : InventoryItems(*this)) {
        l_candidates.push_back(l_pItem);
    }
    CQDSItem* l_pBest = nullptr;
    for (CQDSItem* l_pItem : l_candidates) {
        if (!IsMeleeWeapon(l_pItem->GetBaseItem())) {
            continue;
        }
        // CanEquipItem gets the slot by pointer, so each candidate starts with a fresh copy and
        // l_nSlot keeps its value for the trial and the final equip.
        uint32_t l_nTrySlot = l_nSlot;
        const int l_nAnswer = CanEquipItem(l_pItem, &l_nTrySlot, 0, 0, 0, nullptr);
        if (a_bOffHand != 0) {
            const int32_t l_nDifference = GetWeaponSizeDifference(l_pItem);
            // The off hand is stricter: the answer must be exactly 1 and the weapon no larger than
            // the creature. The main hand takes any answer other than 0.
            if (l_nAnswer != 1 || l_nDifference > 0 || l_nDifference == -10) {
                continue;
            }
        } else if (l_nAnswer == 0) {
            continue;
        }
        const int32_t l_nDamage =
            Trial(*this, l_nSlot, l_pItem, [&]() { return MeleeDamage(*this, l_pTarget, a_bOffHand); });
        LogLine("%x: MostDamagingMelee evaluating weapon: %x, damage: %d\n", m_idSelf, static_cast<int32_t>(l_pItem->m_idSelf),
                l_nDamage);
        // Without monk levels a tie goes to the later candidate. With fists at 3, the held weapon
        // at 6 and one in the inventory at 6, the inventory weapon wins; a monk stays with the
        // held one, and with the fists when a weapon only equals them.
        if (l_nDamage > l_nBest || (l_nDamage == l_nBest && !l_bMonk)) {
            l_nBest = l_nDamage;
            l_pBest = l_pItem;
            LogLine("%x: MostDamagingMelee found better weapon: %x, damage: %d\n", m_idSelf,
                    static_cast<int32_t>(l_pItem->m_idSelf), l_nDamage);
        }
    }
    // Restored before any decision, so that the second search, MoveAside and the equip actions see
    // the real equipment.
    m_pEquippedItems->SetItemIdInSlot(l_nHeldSlot, l_oidHeldBefore);
    if (l_pBest == nullptr && l_pHeld == nullptr) {
        LogLine("%x: MostDamagingMelee keeps fists\n", m_idSelf);
        return l_bMonk ? 1 : 0;
    }
    if (l_pBest == nullptr) {
        // Nothing matched the empty hand against this target, so the search runs once more without
        // one. a_bRetry and the invalid target both keep that call from repeating itself.
        if (a_oidTarget != QD_OBJECT_INVALID && a_bRetry == 0) {
            LogLine("%x: MostDamagingMelee found no good weapon, calling general case.\n", m_idSelf);
            return EquipMostDamagingMelee(QD_OBJECT_INVALID, a_bOffHand, 1);
        }
        // A monk puts the weapon away only after the general search has failed too. In every other
        // case the held weapon stays.
        if (l_bMonk && a_bRetry != 0) {
            LogLine("%x: MostDamagingMelee found no good weapon, creature has monk abilities so we're using its fists "
                    "instead of the orginal item.\n",
                    m_idSelf);
            MoveAside(*this, l_pHeld);
        } else {
            LogLine("%x: MostDamagingMelee found no good weapon, keeping original item.\n", m_idSelf);
        }
        return 1;
    }
    // No action is queued for a weapon already held, even when it sits in the right hand and
    // serves the off hand.
    if (l_pBest == l_pHeld) {
        LogLine("%x: MostDamagingMelee keeps weapon: %x\n", m_idSelf, static_cast<int32_t>(l_pBest->m_idSelf));
        return 1;
    }
    LogLine("%x: MostDamagingMelee switches to weapon: %x\n", m_idSelf, static_cast<int32_t>(l_pBest->m_idSelf));
    if (AddEquipItemActions(l_pBest->m_idSelf, static_cast<int32_t>(l_nSlot), 0, 0, QD_OBJECT_INVALID) == 0) {
        LogLine("%x: MostDamagingMelee call to AddEquipItemActions failed\n", m_idSelf);
        return 0;
    }
    return 1;
}

// Returns 1 when ammunition is in place or was chosen and 0 when there is none or the launcher is
// unknown. EquipMostDamagingRanged relies on this to decide whether a launcher is worth switching
// to.
int CQDSCreature::EquipMostDamagingAmmunition(uint32_t a_oidTarget, CQDSItem* a_pLauncher)
{
    using namespace qdscreature_weaponchoice;
    CQDBaseItem* l_pLauncherBase = a_pLauncher != nullptr ? a_pLauncher->GetBaseItem() : nullptr;
    if (m_pItemRepository == nullptr || m_pEquippedItems == nullptr || l_pLauncherBase == nullptr) {
        return 0;
    }
    uint32_t l_nSlot = 0;
    switch (a_pLauncher->m_nBaseItem) {
    case 6:
    case 7: l_nSlot = 0x2000; break;
    case 8:
    case 11: l_nSlot = 0x800; break;
    case 61: l_nSlot = 0x1000; break;
    case 31:
    case 59:
    case 63: l_nSlot = kWcSlotRight; break;
    default: return 0;
    }
    CQDSCreature* l_pTarget = CreatureById(a_oidTarget);
    // A thrown weapon is its own ammunition: the stack in the right hand is the held one.
    CQDSItem* l_pHeld = m_pEquippedItems->GetItemInSlot(l_nSlot);
    // Starting value for an empty slot. It is far below 0, so that ammunition with a poor or
    // negative measure is still better than none.
    int32_t l_nBest = -30;
    if (l_pHeld != nullptr) {
        l_nBest = MeleeDamage(*this, l_pTarget, 0);
    }
    LogLine("%x: MostDamagingAmmo starts with ammunition: %x, damage: %d\n", m_idSelf,
            static_cast<int32_t>(l_pHeld != nullptr ? l_pHeld->m_idSelf : QD_OBJECT_INVALID), l_nBest);
    CQDSItem* l_pBest = l_pHeld;
    for (CQDSItem* l_pItem : InventoryItems(*this)) {
        // The launcher's m_nWeaponRanged names the one base item type that fits it, and everything
        // else in the inventory is passed over.
        if (l_pItem->m_nBaseItem != l_pLauncherBase->m_nWeaponRanged) {
            continue;
        }
        uint32_t l_nTrySlot = l_nSlot;
        if (CanEquipItem(l_pItem, &l_nTrySlot, 0, 0, 0, nullptr) == 0) {
            continue;
        }
        const int32_t l_nDamage = Trial(*this, l_nSlot, l_pItem, [&]() { return MeleeDamage(*this, l_pTarget, 0); });
        LogLine("%x: MostDamagingAmmo evaluating ammunition: %x, damage: %d\n", m_idSelf,
                static_cast<int32_t>(l_pItem->m_idSelf), l_nDamage);
        // Only a strictly higher value wins, so equal ammunition never causes a switch. The melee
        // search treats ties differently.
        if (l_nDamage > l_nBest) {
            l_nBest = l_nDamage;
            l_pBest = l_pItem;
            LogLine("%x: MostDamagingAmmo found better ammunition: %x, damage: %d\n", m_idSelf,
                    static_cast<int32_t>(l_pItem->m_idSelf), l_nDamage);
        }
    }
    if (l_pBest == nullptr) {
        return 0;
    }
    if (l_pBest == l_pHeld) {
        LogLine("%x: MostDamagingAmmunition keeps ammunition: %x\n", m_idSelf, static_cast<int32_t>(l_pBest->m_idSelf));
        return 1;
    }
    LogLine("%x: MostDamagingAmmunition switches to ammunition: %x\n", m_idSelf, static_cast<int32_t>(l_pBest->m_idSelf));
    AddEquipItemActions(l_pBest->m_idSelf, static_cast<int32_t>(l_nSlot), 0, 0, QD_OBJECT_INVALID);
    return 1;
}

// Launchers are ranked by ranged attack bonus, not by damage; damage decides only the ammunition.
// The choice of launcher is carried out only if ammunition for it was found.
int CQDSCreature::EquipMostDamagingRanged(uint32_t a_oidTarget)
{
    using namespace qdscreature_weaponchoice;
    if (m_pItemRepository == nullptr || m_pEquippedItems == nullptr || m_pStats == nullptr) {
        return 0;
    }
    auto l_attack = [this]() { return m_pStats->GetRangedAttackBonus(1, 0); };
    CQDSItem* l_pRight = m_pEquippedItems->GetItemInSlot(kWcSlotRight);
    // The right hand may hold a melee weapon. That does not count as a launcher to keep, but
    // l_pRight remembers it so that it can be put back.
    CQDSItem* l_pHeld = IsRangedWeapon(l_pRight) ? l_pRight : nullptr;
    int32_t l_nBest = -30;
    if (l_pHeld != nullptr) {
        l_nBest = l_attack();
    }
    LogLine("%x: MostDamagingRanged starts with weapon: %x, attack: %d\n", m_idSelf,
            static_cast<int32_t>(l_pHeld != nullptr ? l_pHeld->m_idSelf : QD_OBJECT_INVALID), l_nBest);
    CQDSItem* l_pBest = l_pHeld;
    for (CQDSItem* l_pItem : InventoryItems(*this)) {
        uint32_t l_nTrySlot = kWcSlotRight;
        if (!IsRangedWeapon(l_pItem) || CanEquipItem(l_pItem, &l_nTrySlot, 0, 0, 0, nullptr) == 0) {
            continue;
        }
        const int32_t l_nAttack = Trial(*this, kWcSlotRight, l_pItem, l_attack);
        if (l_nAttack > l_nBest) {
            l_nBest = l_nAttack;
            l_pBest = l_pItem;
            LogLine("%x: MostDamagingRanged found better weapon: %x, attack: %d\n", m_idSelf,
                    static_cast<int32_t>(l_pItem->m_idSelf), l_nAttack);
        }
    }
    if (l_pBest == nullptr) {
        return 0;
    }
    // The ammunition is chosen with the best launcher in hand.
    int l_nAmmunition = 0;
    if (l_pBest != l_pHeld) {
        // Put into the slot for the length of the call, so that the damage of each ammunition is
        // measured with this launcher. Whatever the hand held before, even nothing, is restored
        // directly afterwards.
        m_pEquippedItems->SetItemIdInSlot(kWcSlotRight, l_pBest->m_idSelf);
        l_nAmmunition = EquipMostDamagingAmmunition(a_oidTarget, l_pBest);
        m_pEquippedItems->SetItemIdInSlot(kWcSlotRight, l_pRight != nullptr ? l_pRight->m_idSelf : QD_OBJECT_INVALID);
    } else {
        l_nAmmunition = EquipMostDamagingAmmunition(a_oidTarget, l_pBest);
    }
    LogLine("%x: MostDamagingRanged has bAmmunitionSuccessful: %d\n", m_idSelf, l_nAmmunition);
    // Without ammunition the current weapon stays in hand, even if a better launcher was found.
    if (l_nAmmunition == 1 && l_pBest != l_pHeld) {
        LogLine("%x: MostDamagingRanged switches to launcher: %x\n", m_idSelf, static_cast<int32_t>(l_pBest->m_idSelf));
        AddEquipItemActions(l_pBest->m_idSelf, static_cast<int32_t>(kWcSlotRight), 0, 0, QD_OBJECT_INVALID);
    } else {
        LogLine("%x: MostDamagingRanged sticks with launcher: %x\n", m_idSelf, static_cast<int32_t>(l_pBest->m_idSelf));
    }
    return l_nAmmunition;
}

int CQDSCreature::EquipMostEffectiveArmor()
{
    using namespace qdscreature_weaponchoice;
    if (m_pItemRepository == nullptr || m_pEquippedItems == nullptr) {
        return 0;
    }
    // The armour class plus every armour bonus property, whose cost value is its amount: class 5
    // with a bonus of 2 counts as 7. The value comes from the item alone, so no trial in the slot
    // is needed.
    auto l_value = [](CQDSItem* a_pItem) {
        int32_t l_nValue = a_pItem->ComputeArmorClass();
        for (int32_t i = 0; i < a_pItem->GetPassivePropertyCount(); ++i) {
            const CQDItemProperty* l_pProperty = a_pItem->GetPassiveProperty(i);
            if (l_pProperty->m_nPropertyName == kWcPropertyArmourBonus) {
                l_nValue += l_pProperty->m_nCostValue;
            }
        }
        return l_nValue;
    };
    CQDSItem* l_pWorn = m_pEquippedItems->GetItemInSlot(kWcSlotChest);
    CQDSItem* l_pBest = l_pWorn != nullptr && l_pWorn->GetBaseItem() != nullptr ? l_pWorn : nullptr;
    int32_t l_nBest = l_pBest != nullptr ? l_value(l_pBest) : 0;
    for (CQDSItem* l_pItem : InventoryItems(*this)) {
        uint32_t l_nSlot = kWcSlotChest;
        if (l_pItem->m_nBaseItem != kWcBaseItemArmour || CanEquipItem(l_pItem, &l_nSlot, 0, 0, 0, nullptr) == 0) {
            continue;
        }
        const int32_t l_nValue = l_value(l_pItem);
        // The first wearable armour is taken over an empty slot whatever its value, even 0. After
        // that only a strictly higher value wins, so the worn armour keeps a tie.
        if (l_pBest == nullptr || l_nValue > l_nBest) {
            l_pBest = l_pItem;
            l_nBest = l_nValue;
        }
    }
    if (l_pBest == nullptr) {
        return 0;
    }
    if (l_pBest != l_pWorn) {
        AddEquipItemActions(l_pBest->m_idSelf, static_cast<int32_t>(kWcSlotChest), 0, 0, QD_OBJECT_INVALID);
    }
    return 1;
}

// Answers 1 when the damage measure is above 0 or the weapon has the property that always damages.
// A combat-exempt target gives 0 before either is looked at, while a missing target is allowed.
int CQDSCreature::CanDamageWithWeapon(uint32_t a_oidTarget, int a_bOffHand)
{
    using namespace qdscreature_weaponchoice;
    CQDSCreature* l_pTarget = CreatureById(a_oidTarget);
    if (l_pTarget != nullptr && l_pTarget->m_bCombatExempt != 0) {
        return 0;
    }
    if (MeleeDamage(*this, l_pTarget, a_bOffHand) > 0) {
        return 1;
    }
    uint32_t l_oidWeapon = QD_OBJECT_INVALID;
    if (m_pEquippedItems != nullptr && a_bOffHand != 0) {
        l_oidWeapon = m_pEquippedItems->GetItemIdInSlot(kWcSlotLeft);
        if (l_oidWeapon == QD_OBJECT_INVALID) {
            CQDSItem* l_pRight = m_pEquippedItems->GetItemInSlot(kWcSlotRight);
            CQDBaseItem* l_pBase = l_pRight != nullptr ? l_pRight->GetBaseItem() : nullptr;
            // An empty left hand falls back to a right-hand weapon of wield type 8, the same rule
            // as in EquipMostDamagingMelee.
            l_oidWeapon = l_pBase != nullptr && l_pBase->m_nWeaponWield == 8 ? l_pRight->m_idSelf : QD_OBJECT_INVALID;
        }
    } else if (m_pCombatRound != nullptr) {
        l_oidWeapon = m_pCombatRound->GetCurrentAttackWeapon(m_pCombatRound->GetCurrentAttack()->m_nWeaponAttackType);
    }
    CQDSItem* l_pWeapon = GetServerItem(l_oidWeapon);
    CQDItemProperty l_property;
    return l_pWeapon != nullptr && l_pWeapon->GetItemProperty(l_property, kWcPropertyAlwaysDamages, 0xffff) != 0 ? 1 : 0;
}

int32_t CQDSCreature::GetWeaponEnhancementEffect(CQDSObject* a_pTarget, int a_bOffHand)
{
    using namespace qdscreature_weaponchoice;
    CQDSAttackData* l_pAttack = m_pCombatRound != nullptr ? m_pCombatRound->GetCurrentAttack() : nullptr;
    int32_t l_nAttackType = l_pAttack != nullptr ? l_pAttack->m_nWeaponAttackType : 0;
    // Type 0 covers both a missing attack and one without a type. The hand then decides: 1 for the
    // main hand and 2 for the off hand.
    if (l_nAttackType == 0) {
        l_nAttackType = a_bOffHand != 0 ? 2 : 1;
    }
    CQDSCreature* l_pOpponent = a_pTarget != nullptr ? a_pTarget->AsServerCreature() : nullptr;
    // An area of effect stands for its creator, whose race and alignment are then tested against
    // the filters.
    if (l_pOpponent == nullptr && a_pTarget != nullptr && a_pTarget->AsServerAreaOfEffectObject() != nullptr) {
        l_pOpponent = CreatureById(a_pTarget->AsServerAreaOfEffectObject()->m_oidCreator);
    }
    const CQDSCreatureStats* l_pStats = l_pOpponent != nullptr ? l_pOpponent->m_pStats : nullptr;
    // -1 when there is no opponent with stats. No alignment group has that value, so only effects
    // open to any alignment can still match.
    const int32_t l_nRace = l_pStats != nullptr ? l_pStats->m_nRace : -1;
    const int32_t l_nLawChaos = l_pStats != nullptr ? LawChaosGroup(l_pStats->m_nLawChaos) : -1;
    const int32_t l_nGoodEvil = l_pStats != nullptr ? GoodEvilGroup(l_pStats->m_nGoodEvil) : -1;
    int32_t l_nBest = 0;
    for (int32_t i = 0; i < m_lstEffects.num; ++i) {
        const CGameEffect* l_pEffect = m_lstEffects[i];
        if (l_pEffect->m_nType == 10) {
            const int32_t l_nFilter = l_pEffect->GetInteger(1);
            // A filter of 0 never matches. Apart from an exact match, attack type 6 also accepts
            // effects for types 1 and 3, and type 8 those for type 7.
            const bool l_bTypeMatches = l_nFilter != 0 &&
                                        (l_nFilter == l_nAttackType || (l_nAttackType == 6 && (l_nFilter == 1 || l_nFilter == 3)) ||
                                         (l_nAttackType == 8 && l_nFilter == 7));
            const int32_t l_nLaw = l_pEffect->GetInteger(3);
            const int32_t l_nGood = l_pEffect->GetInteger(4);
            if (l_bTypeMatches && RaceMatches(l_pEffect->GetInteger(2), l_nRace) && (l_nLaw == 0 || l_nLaw == l_nLawChaos) &&
                (l_nGood == 0 || l_nGood == l_nGoodEvil)) {
                // The best single effect counts and they do not add up: effects of 2 and 3 give 3.
                l_nBest = std::max(l_nBest, l_pEffect->GetInteger(0));
            }
        } else if (l_pEffect->m_nType == 12 && l_nAttackType >= 3 && l_nAttackType <= 5) {
            // Effects of type 12 count for attack types 3 to 5 only. They have no race or
            // alignment filter here and hold their amount in integer 1, not 0.
            l_nBest = std::max(l_nBest, l_pEffect->GetInteger(1));
        }
    }
    // The search starts at 0, so the result is always between 0 and 20.
    return std::min(l_nBest, 20);
}

int32_t CQDSCreature::GetAttackEnhancement(CQDSObject* a_pTarget, int a_bOffHand)
{
    int32_t l_nValue = GetWeaponEnhancementEffect(a_pTarget, a_bOffHand);
    // Values above 6 move up by one, so 6 stays 6, 7 becomes 8 and 20 becomes 21. The feat values
    // below are compared afterwards and are not shifted.
    if (l_nValue > 6) {
        ++l_nValue;
    }
    if (m_pStats == nullptr) {
        return l_nValue;
    }
    const CQDSCreatureStats& r_stats = *m_pStats;
    if (GetMonkLevel() > 0 && r_stats.GetUseUnarmedAttackTable(0) != 0) {
        // Ordered from the highest feat down, because the loop stops at the first one the creature
        // has. The number is a minimum and not a bonus: with feat 344 a value of 1 becomes 3 and a
        // value of 4 stays 4.
        const std::pair<uint16_t, int32_t> l_steps[] = {{698, 5}, {697, 4}, {344, 3}, {343, 2}, {213, 1}};
        for (const auto& [l_nFeat, l_nFloor] : l_steps) {
            if (r_stats.HasFeat(l_nFeat) != 0) {
                l_nValue = std::max(l_nValue, l_nFloor);
                break;
            }
        }
    }
    CQDSAttackData* l_pAttack = m_pCombatRound != nullptr ? m_pCombatRound->GetCurrentAttack() : nullptr;
    CQDSItem* l_pRight = m_pEquippedItems != nullptr ? m_pEquippedItems->GetItemInSlot(0x10) : nullptr;
    // The feats below count only for a ranged attack with base item 8 or 11 in the right hand.
    if (l_pAttack != nullptr && l_pAttack->m_bRangedAttack != 0 && l_pRight != nullptr &&
        (l_pRight->m_nBaseItem == 8 || l_pRight->m_nBaseItem == 11)) {
        int32_t l_nEnchant = 0;
        // Runs from the highest feat down and stops at the first one found: 1059 gives 20, 1058
        // gives 19, and so on to 1045 with 6.
        for (uint16_t l_nFeat = 1059; l_nFeat >= 1045 && l_nEnchant == 0; --l_nFeat) {
            l_nEnchant = r_stats.HasFeat(l_nFeat) != 0 ? 20 - (1059 - l_nFeat) : 0;
        }
        // Continues the scale below that, from 449 with 5 to 445 with 1. It is skipped when the
        // loop before found a feat, since l_nEnchant is then no longer 0.
        for (uint16_t l_nFeat = 449; l_nFeat >= 445 && l_nEnchant == 0; --l_nFeat) {
            l_nEnchant = r_stats.HasFeat(l_nFeat) != 0 ? 5 - (449 - l_nFeat) : 0;
        }
        l_nValue = std::max(l_nValue, l_nEnchant);
    }
    return l_nValue;
}
