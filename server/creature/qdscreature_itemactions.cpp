// The creature's item actions and equipment rules: whether an item may go into a slot (and what
// must make room for it), taking items off, moving items between the ground, inventories and
// containers, and the pick-up, equip, drop, unequip, move and use-item handlers. Pick-up and drop
// take two calls in reach: the first plays the bending animation, the second moves the item.
#include <algorithm>
#include <cmath>
#include <vector>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdplayoptions.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdtwodimarrays.h"
#include "gamerules/qdworldtimer.h"
#include "qdscreatureinternal.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/qdsplayerpanels.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdslastsent.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdsactionnode.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdsstore.h"
#include "tavbase/twoda.h"

namespace qdscreature_itemactions {

using qdscreature_internal::App;
using qdscreature_internal::CreatureById;
using qdscreature_internal::Log;

// Slots are single bits, since an item's m_nEquipableSlots is a mask of them and CanEquipItem
// tests it with a bitwise and. Chest and left hand repeat the values of kHpSlotChest and
// kHpSlotLeftHand and must stay equal to them.
constexpr uint32_t kIaSlotChest = 0x2;
constexpr uint32_t kIaSlotRight = 0x10;
constexpr uint32_t kIaSlotLeft = 0x20;
constexpr uint32_t kIaSlotArrows = 0x800;
constexpr uint32_t kIaSlotBullets = 0x1000;
constexpr uint32_t kIaSlotBolts = 0x2000;
// Used as a threshold: slots from this bit up skip the identification and level checks in
// CanEquipItem, and their items are left out of m_nEquippedWeight both when put on and when taken
// off.
constexpr uint32_t kIaFirstNaturalSlot = 0x4000;
constexpr uint32_t kIaScriptEventPlayerEquip = 39;
// The difficulty option under which player-controlled creatures draw no attacks for drinking.
constexpr int32_t kIaDifficultyPlayerAttacks = 2;
constexpr int32_t kIaActionPlayAnimation = 6;
constexpr int32_t kIaActionFaceObject = 19;
constexpr int32_t kIaActionFacePoint = 49;
// The reply codes come in pairs, the odd number for success and the next even one for the matching
// failure.
constexpr uint8_t kMinorEquipped = 1;
constexpr uint8_t kMinorEquipFailed = 2;
constexpr uint8_t kMinorDropped = 3;
constexpr uint8_t kMinorDropFailed = 4;
constexpr uint8_t kMinorPickedUp = 5;
constexpr uint8_t kMinorPickUpFailed = 6;
constexpr uint8_t kMinorUnequipped = 7;
constexpr uint8_t kMinorUnequipFailed = 8;
constexpr uint8_t kMinorMoved = 9;
constexpr uint8_t kMinorMoveFailed = 10;
// What the action handlers return. A handler that answers kIaInProgress expects to be called again
// with the same node; the other two end that node, though a handler may have queued a fresh copy
// of it first.
constexpr int kIaInProgress = 1;
constexpr int kIaComplete = 2;
constexpr int kIaFailed = 3;

// Null for a creature without a player. SendReply accepts that, so handlers can report their
// result without asking first who controls the creature.
CQDSPlayer* PlayerOfCreature(uint32_t a_oidCreature)
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr && a_oidCreature != QD_OBJECT_INVALID ? l_pApp->GetPlayerByObjectId(a_oidCreature) : nullptr;
}

bool IsGameMasterPlayer(CQDSPlayer* a_pPlayer)
{
    return a_pPlayer != nullptr && a_pPlayer->AsDungeonMaster() != nullptr;
}

bool IsShield(int32_t a_nBaseItem)
{
    return a_nBaseItem == 14 || a_nBaseItem == 56 || a_nBaseItem == 57;
}

// CanEquipWeapon puts these three base items into the right hand even when the left was asked for.
bool IsSpecialRightHand(int32_t a_nBaseItem)
{
    return a_nBaseItem == 4 || a_nBaseItem == 35 || a_nBaseItem == 47;
}

void SendReply(CQDSPlayer* a_pPlayer, uint8_t a_nMinor, uint32_t a_oidItem, uint32_t a_nSlotFlag = 0)
{
    if (a_pPlayer != nullptr) {
        qdscreature_internal::SendInventoryReply(a_pPlayer, a_nMinor, a_oidItem, 0, a_nSlotFlag);
    }
}

// What the hand table needs of a weapon.
struct Wield {
    // Weapon size minus creature size. For a creature of size 3, a weapon of size 4 gives 1 and
    // needs two hands, while sizes 3 and 2 give 0 and -1 and count as light, so light here
    // includes the creature's own size.
    int32_t m_nSizeDiff = 0;
    bool m_bLight = false;
    bool m_bTwoHanded = false;
    bool m_bOffHandKind = false;
    bool m_bRanged = false;
    // Ranged weapons of this kind leave the other hand free; other ranged weapons are treated as
    // needing both hands.
    bool m_bSlingKind = false;
    bool m_bWeapon = false;
    int32_t m_nBaseItem = -1;
};

Wield WieldOf(const CQDSCreature& a_creature, CQDSItem* a_pItem)
{
    Wield l_wield;
    CQDBaseItem* l_pBase = a_pItem != nullptr ? a_pItem->GetBaseItem() : nullptr;
    // Without base item data the defaults stand: neither light nor two-handed, no weapon, base
    // item -1. Such an item fits none of the hand table's kinds.
    if (l_pBase == nullptr) {
        return l_wield;
    }
    l_wield.m_nBaseItem = a_pItem->m_nBaseItem;
    l_wield.m_nSizeDiff = static_cast<int32_t>(l_pBase->m_nWeaponSize) - a_creature.m_nCreatureSize;
    l_wield.m_bLight = l_wield.m_nSizeDiff <= 0;
    l_wield.m_bTwoHanded = l_wield.m_nSizeDiff >= 1;
    l_wield.m_bOffHandKind = l_pBase->m_nWeaponType == 0 || l_pBase->m_nWeaponWield == 7;
    l_wield.m_bRanged = l_pBase->m_nWeaponRanged != 0;
    l_wield.m_bSlingKind = l_pBase->m_nWeaponWield == 10 || l_pBase->m_nWeaponWield == 11;
    l_wield.m_bWeapon = l_pBase->m_nWeaponType != 0;
    return l_wield;
}

// The bag item that holds the item, when that bag is held by the creature.
CQDSItem* OwnBagOf(const CQDSCreature& a_creature, CQDSItem* a_pItem)
{
    // Looks one level deep, which is enough because the move routines refuse to put a container
    // item into another container.
    CQDSItem* l_pBag = GetServerItem(a_pItem->m_oidPossessor);
    return l_pBag != nullptr && l_pBag->m_oidPossessor == a_creature.m_idSelf && l_pBag->m_pItemRepository != nullptr
               ? l_pBag
               : nullptr;
}

// Where an item moved into the own grid lands on another page than the panel shows, the panel
// turns to that page.
void FollowPage(CQDSCreature& r_creature, CQDSPlayer* a_pPlayer, CQDSItemRepository* a_pGrid, CQDSItem* a_pItem)
{
    // The grid is compared by address, so a move into a bag, a placeable or another creature's
    // grid does not turn the page. An item consumed by a merge arrives as null and is passed over.
    if (a_pPlayer != nullptr && a_pItem != nullptr && a_pGrid == r_creature.m_pItemRepository.get()) {
        const uint32_t l_nPage = a_pGrid->GetPage(a_pItem->m_nRepositoryPosX, a_pItem->m_nRepositoryPosY);
        if (l_nPage != a_pPlayer->m_pInventoryState->m_nInventoryPage) {
            const auto l_nShown = static_cast<uint8_t>(l_nPage);
            a_pPlayer->m_pInventoryState->SetPage(a_pPlayer, l_nShown);
            CQDSMessage* l_pMessage = qdscreature_internal::Message();
            // The page is read back after SetPage, so the client is told only when the panel has
            // really turned to it.
            if (l_pMessage != nullptr && a_pPlayer->m_pInventoryState->m_nInventoryPage == l_nShown) {
                l_pMessage->SendGuiInventoryPage(qdscreature_internal::PlayerNumber(a_pPlayer), l_nShown);
            }
        }
    }
}

}  // namespace qdscreature_itemactions

// ---- Equipment rules ----

int CQDSCreature::IsProficientWithItem(CQDSItem* a_pItem, uint32_t a_nSlot)
{
    CQDBaseItem* l_pBase = a_pItem != nullptr ? a_pItem->GetBaseItem() : nullptr;
    if (l_pBase == nullptr || l_pBase->m_nEquipableSlots == 0) {
        return 0;
    }
    auto l_hasFeat = [this](uint16_t a_nFeat) { return m_pStats != nullptr && m_pStats->HasFeat(a_nFeat) != 0; };
    if (a_nSlot != qdscreature_itemactions::kIaSlotChest) {
        if (l_pBase->m_nRequiredFeatCount == 0 || l_pBase->m_pRequiredFeats == nullptr) {
            return 1;
        }
        for (uint8_t i = 0; i < l_pBase->m_nRequiredFeatCount; ++i) {
            if (l_hasFeat(l_pBase->m_pRequiredFeats[i])) {
                return 1;
            }
        }
        return 0;
    }
    if (l_pBase->m_nModelType != 3) {
        return 0;
    }
    const int32_t l_nArmorClass = a_pItem->ComputeArmorClass();
    if (l_nArmorClass <= 0) {
        return 1;
    }
    // For armour the class picks the feat: 1 to 3 asks for feat 3, 4 and 5 for feat 4, and 6 or
    // more for feat 2. Class 0 was let through above without a feat.
    return l_hasFeat(l_nArmorClass <= 3 ? 3 : (l_nArmorClass <= 5 ? 4 : 2)) ? 1 : 0;
}

// Answers 0 for refused, 1 for a free place, 2 when the item in the chosen slot has to make room,
// and 3 when the other hand has to give way as well. r_pSlot goes in as the slot asked for and may
// come back changed, so callers have to read it again before they equip.
int CQDSCreature::CanEquipItem(CQDSItem* a_pItem, uint32_t* r_pSlot, int a_bFeedback, int a_bLoading, int a_bFeedback2,
                               CQDSPlayer* a_pPlayer)
{
    using namespace qdscreature_itemactions;
    CQDBaseItem* l_pBase = a_pItem != nullptr ? a_pItem->GetBaseItem() : nullptr;
    if (l_pBase == nullptr || r_pSlot == nullptr) {
        return 0;
    }
    // Refusals go to the creature the asking player controls, which may be another than the one
    // being dressed; without one they go to this creature.
    CQDSCreature* l_pTold = a_pPlayer != nullptr ? CreatureById(a_pPlayer->GetGameObjectId()) : nullptr;
    if (l_pTold == nullptr) {
        l_pTold = this;
    }
    // Both feedback flags must be 1 before a message goes out; the refusal itself does not depend
    // on them. a_bFeedback alone also decides whether identification and level are checked below.
    const bool l_bTell = a_bFeedback == 1 && a_bFeedback2 == 1;
    auto l_refuse = [&](uint16_t a_nFeedback) {
        if (l_bTell) {
            l_pTold->SendFeedbackMessage(a_nFeedback, nullptr, nullptr);
        }
        return 0;
    };
    const bool l_bGameMaster = m_pStats != nullptr && m_pStats->m_bIsDM != 0;
    // A game master's creature skips this whole block, but the proficiency test, the hand rules
    // and the slot mask further down still apply to it.
    if (!l_bGameMaster) {
        const bool l_bChecked = m_pStats != nullptr && (m_pStats->m_bIsPC != 0 || m_nAssociateType == 1);
        // Holds for player characters and creatures of associate type 1. Loading is exempt, so
        // equipment saved earlier is not taken away by an unidentified item or a changed level
        // option.
        if (a_bFeedback == 1 && l_bChecked && *r_pSlot < kIaFirstNaturalSlot && a_bLoading == 0) {
            CServerTavApp* l_pApp = App();
            CQDPlayOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetServerOptions() : nullptr;
            if (a_pItem->m_bIdentified == 0) {
                return l_refuse(76);
            }
            if (l_pOptions != nullptr && l_pOptions->m_bItemLevelRestrictions != 0 &&
                m_pStats->GetLevel(0) < a_pItem->GetMinEquipLevel()) {
                return l_refuse(98);
            }
        }
        // The item's use limitations, each with its Use Magic Device fallback, in the order the
        // use test asks them.
        if (m_pStats == nullptr) {
            return 0;
        }
        if (CheckUseLimitationAlignment(a_pItem) == 0) {
            return l_refuse(207);
        }
        if (CheckUseLimitationClass(a_pItem) == 0) {
            return l_refuse(208);
        }
        if (CheckUseLimitationRace(a_pItem) == 0) {
            return l_refuse(209);
        }
        // A polymorphed creature is refused without a message. Loading gets past this as well, so
        // that saved equipment can be put back while the flag is set.
        if (m_bPolymorphed != 0 && a_bLoading == 0) {
            return 0;
        }
        if (GetIsPossessedFamiliar() && m_bPossessedByPlayer != 0) {
            if (l_bTell) {
                SendFeedbackMessage(172, nullptr, nullptr);
            }
            return 0;
        }
    }
    // A shield is sent to the left hand whatever slot was asked for. This has to happen before the
    // branch below, which picks its rule by the slot.
    if (IsShield(a_pItem->m_nBaseItem)) {
        *r_pSlot = kIaSlotLeft;
    }
    int l_nAnswer = 0;
    if (*r_pSlot == kIaSlotRight || *r_pSlot == kIaSlotLeft) {
        if (IsProficientWithItem(a_pItem, *r_pSlot) == 0) {
            return l_refuse(119);
        }
        l_nAnswer = *r_pSlot == kIaSlotLeft && IsShield(a_pItem->m_nBaseItem)
                        ? CanEquipLeftHandItem(a_pItem, a_bFeedback, a_bFeedback2)
                        : CanEquipWeapon(a_pItem, r_pSlot, a_bFeedback, a_bFeedback2, a_pPlayer);
    } else {
        l_nAnswer = CanEquipOtherSlot(a_pItem, *r_pSlot, a_bFeedback, a_bFeedback2);
    }
    // The mask is tested last because CanEquipWeapon may have switched hands: an item asked for
    // the left hand (0x20) but answered for the right (0x10) needs 0x10 in its mask, not 0x20.
    return (l_pBase->m_nEquipableSlots & *r_pSlot) != 0 ? l_nAnswer : 0;
}

int CQDSCreature::CanEquipLeftHandItem(CQDSItem* a_pItem, int a_bFeedback, int a_bFeedback2)
{
    using namespace qdscreature_itemactions;
    const bool l_bTell = a_bFeedback == 1 && a_bFeedback2 == 1;
    auto l_say = [&](uint16_t a_nFeedback) {
        if (l_bTell) {
            SendFeedbackMessage(a_nFeedback, nullptr, nullptr);
        }
    };
    // Base item 57 is refused to creatures of size 1 and 2; the other two shield kinds have no
    // size rule here.
    if (a_pItem->m_nBaseItem == 57 && (m_nCreatureSize == 1 || m_nCreatureSize == 2)) {
        l_say(120);
        return 0;
    }
    CQDSItem* l_pRight = m_pEquippedItems != nullptr ? m_pEquippedItems->GetItemInSlot(kIaSlotRight) : nullptr;
    // The right hand is looked at first, since a weapon that needs both hands asks for answer 3,
    // while a filled left hand alone asks for 2.
    if (l_pRight != nullptr) {
        const Wield l_right = WieldOf(*this, l_pRight);
        if (l_right.m_bTwoHanded || (l_right.m_bRanged && !l_right.m_bSlingKind)) {
            l_say(123);
            return 3;
        }
    }
    if (m_pEquippedItems != nullptr && m_pEquippedItems->GetItemInSlot(kIaSlotLeft) != nullptr) {
        l_say(123);
        return 2;
    }
    return 1;
}

int CQDSCreature::CanEquipOtherSlot(CQDSItem* a_pItem, uint32_t a_nSlot, int a_bFeedback, int a_bFeedback2)
{
    using namespace qdscreature_itemactions;
    const bool l_bTell = a_bFeedback == 1 && a_bFeedback2 == 1;
    if (IsProficientWithItem(a_pItem, a_nSlot) == 0) {
        if (l_bTell) {
            SendFeedbackMessage(119, nullptr, nullptr);
        }
        return 0;
    }
    // Each ammunition slot has its own flag. CanUnequipItem tests the same three, so while a flag
    // is set that slot neither accepts an item nor gives one up.
    if ((a_nSlot == kIaSlotArrows && m_bSkipArrows != 0) || (a_nSlot == kIaSlotBullets && m_bSkipBullets != 0) ||
        (a_nSlot == kIaSlotBolts && m_bSkipBolts != 0)) {
        return 0;
    }
    if (m_pEquippedItems == nullptr || m_pEquippedItems->GetItemInSlot(a_nSlot) == nullptr) {
        return 1;
    }
    if (l_bTell) {
        SendFeedbackMessage(123, nullptr, nullptr);
    }
    return 2;
}

namespace qdscreature_itemactions {

// The client moves an item into the hand it was dropped on before the server answers; where the
// answer puts it elsewhere or refuses, that hand's last-sent copy is dropped so that the next
// inventory update sends the hand again. The panel is the player's own when the creature is the
// player's, else the one showing the creature as a game master's puppet.
void ForgetHandOnPanel(const CQDSCreature& a_creature, CQDSPlayer* a_pPlayer, uint32_t a_nHand)
{
    CQDSPlayer* l_pPlayer = a_pPlayer != nullptr ? a_pPlayer : PlayerOfCreature(a_creature.m_idSelf);
    // A value that is not a slot gives a negative index; testing both ends keeps the writes below
    // inside the last-sent arrays.
    const int l_nIndex = CQDSEquippedItems::SlotIndex(a_nHand);
    if (l_pPlayer == nullptr || l_nIndex < 0 || l_nIndex >= CQDSLastSentInventory::kEquipmentSlots) {
        return;
    }
    CQDSInventoryPanelState* l_pPanel = nullptr;
    if (l_pPlayer->GetGameObjectId() == a_creature.m_idSelf) {
        l_pPanel = l_pPlayer->m_pInventoryState.get();
    } else if (l_pPlayer->m_pOtherInventoryState != nullptr &&
               l_pPlayer->m_pOtherInventoryState->m_nOwnerId == a_creature.m_idSelf) {
        l_pPanel = l_pPlayer->m_pOtherInventoryState.get();
    }
    if (l_pPanel == nullptr || l_pPanel->m_pLastSentInventory == nullptr) {
        return;
    }
    l_pPanel->m_pLastSentInventory->m_aEquipmentIds[l_nIndex] = QD_OBJECT_INVALID;
    l_pPanel->m_pLastSentInventory->m_aEquipmentWords[l_nIndex] = -1;
}

}  // namespace qdscreature_itemactions

// Works by what the hands hold now: both empty, right empty, left empty, both full, in that order.
// Each branch sorts the new item by its Wield kind, writes the hand it belongs in to r_pHand and
// answers with the codes CanEquipItem passes on. Nothing is moved here.
int CQDSCreature::CanEquipWeapon(CQDSItem* a_pItem, uint32_t* r_pHand, int a_bFeedback, int a_bFeedback2,
                                 CQDSPlayer* a_pPlayer)
{
    using namespace qdscreature_itemactions;
    if (r_pHand == nullptr || (*r_pHand != kIaSlotRight && *r_pHand != kIaSlotLeft) || m_pEquippedItems == nullptr) {
        Log("CanEquipWeapon Error:  Reached end of function without handling case.\n");
        return 0;
    }
    const bool l_bTell = a_bFeedback == 1 && a_bFeedback2 == 1;
    auto l_say = [&](uint16_t a_nFeedback) {
        if (l_bTell) {
            SendFeedbackMessage(a_nFeedback, nullptr, nullptr);
        }
    };
    const Wield l_item = WieldOf(*this, a_pItem);
    // A creature of size 3 can use weapon sizes 1 to 4: size 5 gives 2 and is too large, size 0
    // gives -3 and is too small.
    if (l_item.m_nSizeDiff >= 2) {
        l_say(120);
        return 0;
    }
    if (l_item.m_nSizeDiff < -2) {
        l_say(260);
        return 0;
    }
    const uint32_t l_nAsked = *r_pHand;
    CQDSItem* l_pRight = m_pEquippedItems->GetItemInSlot(kIaSlotRight);
    CQDSItem* l_pLeft = m_pEquippedItems->GetItemInSlot(kIaSlotLeft);
    const uint32_t l_nOther = l_nAsked == kIaSlotRight ? kIaSlotLeft : kIaSlotRight;
    auto l_forget = [&](uint32_t a_nHand) { ForgetHandOnPanel(*this, a_pPlayer, a_nHand); };
    // The item already sits in the other hand. Moving it across is refused, and that other hand is
    // sent again so that the player's panel shows the item where it still is.
    if ((l_nAsked == kIaSlotRight && l_pLeft == a_pItem) || (l_nAsked == kIaSlotLeft && l_pRight == a_pItem)) {
        l_forget(l_nOther);
        return 0;
    }
    auto l_sizeWord = [&]() { l_say(l_item.m_bTwoHanded ? 122 : 121); };
    // Writes the chosen hand back and passes the answer through, so a return by l_go keeps the two
    // together. Plain returns of 0 leave r_pHand as it was.
    auto l_go = [&](uint32_t a_nHand, int a_nAnswer) {
        *r_pHand = a_nHand;
        return a_nAnswer;
    };
    // With both hands empty the item's kind alone picks the hand, and the one asked for is
    // ignored.
    if (l_pRight == nullptr && l_pLeft == nullptr) {
        if (l_item.m_bOffHandKind) {
            return l_go(kIaSlotLeft, 1);
        }
        if (!(l_item.m_bRanged && !l_item.m_bSlingKind)) {
            l_sizeWord();
        }
        return l_go(kIaSlotRight, 1);
    }
    if (l_pRight == nullptr) {
        // From here only the left hand is filled. An off-hand item takes the place of what is
        // there.
        if (l_item.m_bOffHandKind) {
            l_say(123);
            return l_go(kIaSlotLeft, 2);
        }
        // The right hand is free, but the weapon needs both, so the answer is 3 for the sake of
        // the item in the left.
        if (l_item.m_bTwoHanded || (l_item.m_bRanged && !l_item.m_bSlingKind)) {
            l_say(123);
            if (l_item.m_bTwoHanded) {
                l_say(122);
            }
            return l_go(kIaSlotRight, 3);
        }
        l_say(121);
        // A one-handed weapon goes to the free right hand and the left keeps its item. If the left
        // was asked for, the panel's memory of it is dropped so that the hand is sent again.
        if (l_nAsked == kIaSlotLeft) {
            l_forget(kIaSlotLeft);
        }
        return l_go(kIaSlotRight, 1);
    }
    const Wield l_right = WieldOf(*this, l_pRight);
    if (l_pLeft == nullptr) {
        if (IsSpecialRightHand(l_item.m_nBaseItem)) {
            if (l_nAsked == kIaSlotLeft) {
                if (IsSpecialRightHand(l_right.m_nBaseItem)) {
                    l_say(124);
                }
                l_say(123);
            }
            l_sizeWord();
            return l_go(kIaSlotRight, 2);
        }
        // The left hand is empty in this branch, so even a ranged weapon that needs both hands has
        // only the right-hand item to replace, and 2 is enough.
        if (l_item.m_bRanged) {
            if (l_nAsked != kIaSlotRight) {
                l_say(123);
                l_say(l_item.m_bSlingKind ? 121 : 122);
            }
            return l_go(kIaSlotRight, 2);
        }
        if (l_item.m_bLight && l_item.m_bWeapon) {
            // The one way to a second weapon beside the first: the left hand was asked for, and
            // both weapons are light, with the right one not ranged. Otherwise the new weapon
            // replaces the right one.
            if (l_nAsked == kIaSlotLeft && l_right.m_bLight && !l_right.m_bRanged) {
                l_say(121);
                return l_go(kIaSlotLeft, 1);
            }
            l_say(123);
            l_say(121);
            return l_go(kIaSlotRight, 2);
        }
        // A light item that is no weapon goes to the left hand. It can share with a one-handed
        // weapon and gets 1; a right-hand weapon needing both hands has to go, hence 3.
        if (l_item.m_bLight) {
            if (l_nAsked == kIaSlotRight) {
                l_forget(kIaSlotRight);
            }
            if (l_right.m_bTwoHanded || (l_right.m_bRanged && !l_right.m_bSlingKind)) {
                l_say(123);
                return l_go(kIaSlotLeft, 3);
            }
            return l_go(kIaSlotLeft, 1);
        }
        // What is left at this point is a two-handed weapon that is not ranged, or an item without
        // base data. It replaces the right-hand item, and the empty left needs no clearing.
        l_say(123);
        l_say(122);
        return l_go(kIaSlotRight, 2);
    }
    // Both hands hold something.
    const Wield l_left = WieldOf(*this, l_pLeft);
    if (IsSpecialRightHand(l_item.m_nBaseItem)) {
        if (l_nAsked == kIaSlotLeft) {
            l_forget(kIaSlotLeft);
        }
        l_say(123);
        l_sizeWord();
        // Both hands are full, so a two-handed weapon of these kinds clears the left one too,
        // while a one-handed one leaves it alone.
        return l_go(kIaSlotRight, l_item.m_bTwoHanded ? 3 : 2);
    }
    if ((l_item.m_bRanged && !l_item.m_bSlingKind) || (l_item.m_bTwoHanded && !l_item.m_bSlingKind)) {
        l_say(123);
        if (l_item.m_bTwoHanded) {
            l_say(122);
        }
        return l_go(kIaSlotRight, 3);
    }
    if (l_item.m_bRanged && l_item.m_bSlingKind) {
        l_say(123);
        l_say(121);
        // A real weapon in the left hand has to go when a one-handed ranged weapon comes to the
        // right, which gives 3. A shield or another off-hand item may stay, which gives 2.
        return l_go(kIaSlotRight, l_left.m_bWeapon && !l_left.m_bOffHandKind ? 3 : 2);
    }
    if (l_item.m_bOffHandKind) {
        if (l_nAsked == kIaSlotRight) {
            l_forget(kIaSlotRight);
        }
        l_say(123);
        return l_go(kIaSlotLeft, 2);
    }
    if (l_item.m_bLight) {
        // Nothing fights beside a one-handed ranged weapon, so while the right hand holds one the
        // new weapon replaces it even if the left was asked for. Otherwise it replaces the item in
        // the hand asked for.
        const uint32_t l_nHand = l_right.m_bSlingKind ? kIaSlotRight : l_nAsked;
        if (l_nAsked == kIaSlotLeft && l_nHand != kIaSlotLeft) {
            l_forget(kIaSlotLeft);
        }
        l_say(123);
        l_say(121);
        return l_go(l_nHand, 2);
    }
    Log("CanEquipWeapon Error:  Reached end of function without handling case.\n");
    return 0;
}

// Answers 0 for refused, 1 for allowed, and 2 when a weapon in the left hand should move to the
// right once the right is empty. ExecuteUnequip makes that move; UnequipItem only reads the answer
// as allowed. An item in no slot gets 1, so both callers check the slot beforehand.
int CQDSCreature::CanUnequipItem(CQDSItem* a_pItem)
{
    using namespace qdscreature_itemactions;
    if (m_bPolymorphed != 0 || a_pItem == nullptr || m_pEquippedItems == nullptr) {
        return 0;
    }
    const uint32_t l_nSlot = m_pEquippedItems->GetSlotFromItem(a_pItem);
    if (l_nSlot == kIaSlotRight) {
        CQDSItem* l_pLeft = m_pEquippedItems->GetItemInSlot(kIaSlotLeft);
        if (l_pLeft != nullptr && WieldOf(*this, l_pLeft).m_bWeapon) {
            // Both hands are about to change, so both are marked to be sent again.
            ForgetHandOnPanel(*this, nullptr, kIaSlotRight);
            ForgetHandOnPanel(*this, nullptr, kIaSlotLeft);
            return 2;
        }
    }
    if ((l_nSlot == kIaSlotArrows && m_bSkipArrows != 0) || (l_nSlot == kIaSlotBullets && m_bSkipBullets != 0) ||
        (l_nSlot == kIaSlotBolts && m_bSkipBolts != 0)) {
        return 0;
    }
    return 1;
}

// ---- Moving items ----

namespace qdscreature_itemactions {

// Takes the item out of its slot: properties, armour values and weight follow.
bool IsPlayerCharacter(const CQDSCreature& a_creature)
{
    return a_creature.m_pStats != nullptr && a_creature.m_pStats->m_bIsPC != 0;
}

// A player character's equip reaches the module's equip script through a script event (item,
// creature).
void TellModuleEquipped(CQDSCreature& r_creature, CQDSItem* a_pItem)
{
    CServerTavApp* l_pApp = App();
    CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
    if (!IsPlayerCharacter(r_creature) || l_pMaster == nullptr || l_pApp->GetModule() == nullptr) {
        return;
    }
    auto* l_pEvent = new CQDScriptEvent;
    l_pEvent->m_nType = kIaScriptEventPlayerEquip;
    l_pEvent->SetObject(0, a_pItem->m_idSelf);
    l_pEvent->SetObject(1, r_creature.m_idSelf);
    // Once queued the event belongs to the AI master; if queuing fails it is still ours and has to
    // be deleted here.
    if (l_pMaster->AddEventAfterDelay(0, 0, r_creature.m_idSelf, l_pApp->GetModuleId(), QD_AI_EVENT_SCRIPT_EVENT,
                                      l_pEvent) == 0) {
        delete l_pEvent;
    }
}

// A player character's unequip runs the module's unequip script at once, while the item is
// still in its slot.
void TellModuleUnequipped(CQDSCreature& r_creature, CQDSItem* a_pItem)
{
    CServerTavApp* l_pApp = App();
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    if (!IsPlayerCharacter(r_creature) || l_pModule == nullptr) {
        return;
    }
    // The script call passes no arguments, so the item and the creature are left in the module's
    // fields before it runs.
    l_pModule->m_oidUnequippedItem = a_pItem->m_idSelf;
    l_pModule->m_oidItemUnequippedBy = r_creature.m_idSelf;
    l_pModule->RunModuleScript(l_pModule->m_sScripts[QD_MODULE_SCRIPT_PLAYER_UNEQUIP_ITEM]);
}

// Leaves the item in no slot and in no grid, with its possessor unchanged; the caller has to place
// it. An item that is in no slot is passed over without effect.
void TakeOffSlot(CQDSCreature& r_creature, CQDSItem* a_pItem)
{
    // The slot is read at the start because the table no longer knows it after UnequipItem, and
    // both the properties and the weight rule still need it.
    const uint32_t l_nSlot = r_creature.m_pEquippedItems->GetSlotFromItem(a_pItem);
    if (l_nSlot == 0) {
        return;
    }
    TellModuleUnequipped(r_creature, a_pItem);
    a_pItem->RemoveItemProperties(&r_creature, l_nSlot);
    r_creature.m_pEquippedItems->UnequipItem(a_pItem);
    // Comes after UnequipItem on purpose: UpdateArmorStats looks for the emptied slot to know that
    // armour or a shield was taken off.
    r_creature.UpdateArmorStats(a_pItem, 1, 0);
    r_creature.m_bUpdateStats = 1;
    if (l_nSlot < kIaFirstNaturalSlot) {
        r_creature.m_nEquippedWeight -= a_pItem->GetWeight();
    }
}

// The counterpart of TakeOffSlot without tests of its own: the caller has to have emptied the
// slot. The item enters the table before UpdateArmorStats, which looks for it there.
void PutIntoSlot(CQDSCreature& r_creature, CQDSItem* a_pItem, uint32_t a_nSlot)
{
    TellModuleEquipped(r_creature, a_pItem);
    a_pItem->SetPossessor(r_creature.m_idSelf, 1, 0, a_pItem->m_nStackSize);
    r_creature.m_pEquippedItems->EquipItem(a_nSlot, a_pItem);
    a_pItem->ApplyItemProperties(&r_creature, a_nSlot, 0);
    r_creature.UpdateArmorStats(a_pItem, 1, 0);
    r_creature.m_bUpdateStats = 1;
    if (a_nSlot < kIaFirstNaturalSlot) {
        r_creature.m_nEquippedWeight += a_pItem->GetWeight();
    }
}

// Into the repository at the cell (255, 255: any free one); the item may merge into a stack.
bool PlaceInto(CQDSItemRepository* a_pRepository, CQDSItem*& r_pItem, uint8_t a_nX, uint8_t a_nY)
{
    if (a_pRepository == nullptr) {
        return false;
    }
    // After a success r_pItem may be null, when the item was merged into a stack. Callers
    // therefore test it before setting the possessor, and should not fall back on the pointer they
    // passed in.
    return a_pRepository->AddItem(r_pItem, a_nX, a_nY, 1) != 0;
}

// Loose on the ground at the creature's feet, slightly raised.
void DropAtFeet(CQDSCreature& r_creature, CQDSItem* a_pItem)
{
    a_pItem->SetPossessor(QD_OBJECT_INVALID, 1, 0, a_pItem->m_nStackSize);
    if (CQDSArea* l_pArea = r_creature.GetArea()) {
        a_pItem->AddToArea(l_pArea, r_creature.m_vPosition[0], r_creature.m_vPosition[1],
                           r_creature.m_vPosition[2] + 0.2f, 1);
    }
}

}  // namespace qdscreature_itemactions

// Tests only that the slot exists and is empty; none of the rules of CanEquipItem are asked, so
// the caller has to do that. Answers 1 when the item is in the slot.
int CQDSCreature::EquipItem(uint32_t a_nSlot, CQDSItem* a_pItem, int a_bApplyProperties, int a_bApplyFlag)
{
    using namespace qdscreature_itemactions;
    if (a_pItem == nullptr || m_pEquippedItems == nullptr || CQDSEquippedItems::SlotIndex(a_nSlot) < 0 ||
        m_pEquippedItems->GetItemInSlot(a_nSlot) != nullptr) {
        return 0;
    }
    TellModuleEquipped(*this, a_pItem);
    a_pItem->SetPossessor(m_idSelf, 1, 0, a_pItem->m_nStackSize);
    m_pEquippedItems->EquipItem(a_nSlot, a_pItem);
    // Skipping the properties still leaves armour values, the update flag and the weight to be set
    // below.
    if (a_bApplyProperties != 0) {
        a_pItem->ApplyItemProperties(this, a_nSlot, a_bApplyFlag);
    }
    UpdateArmorStats(a_pItem, 1, 0);
    m_bUpdateStats = 1;
    if (a_nSlot < kIaFirstNaturalSlot) {
        m_nEquippedWeight += a_pItem->GetWeight();
    }
    return 1;
}

// a_bForced skips the CanUnequipItem test, so it works on a polymorphed creature too. The item
// stays in this creature's possession but in no grid, for the caller to place.
int CQDSCreature::UnequipItem(CQDSItem* a_pItem, int a_bForced)
{
    using namespace qdscreature_itemactions;
    if (a_pItem == nullptr || m_pEquippedItems == nullptr || m_pEquippedItems->GetSlotFromItem(a_pItem) == 0) {
        return 0;
    }
    if (a_bForced == 0 && CanUnequipItem(a_pItem) == 0) {
        return 0;
    }
    TakeOffSlot(*this, a_pItem);
    return 1;
}

// Handles an item in a slot, in the own grid or in a bag the creature holds. a_bKeepInInventory
// leaves a carried item in its grid while the rest still runs; a_bClearPossessor decides whether
// the item keeps naming this creature as its holder, as a caller needs that is still moving it.
int CQDSCreature::RemoveItem(CQDSItem* a_pItem, int a_bTellUnequip, int /*a_bStack*/, int a_bKeepInInventory,
                             int a_bClearPossessor)
{
    using namespace qdscreature_itemactions;
    if (a_pItem == nullptr || m_pItemRepository == nullptr || m_pEquippedItems == nullptr) {
        return 0;
    }
    const bool l_bEquipped = m_pEquippedItems->GetSlotFromItem(a_pItem) != 0;
    if (l_bEquipped) {
        TakeOffSlot(*this, a_pItem);
        if (a_bTellUnequip != 0) {
            SendReply(PlayerOfCreature(m_idSelf), kMinorUnequipped, a_pItem->m_idSelf);
        }
    } else if (a_bKeepInInventory == 0) {
        bool l_bRemoved = m_pItemRepository->RemoveItem(a_pItem) != 0;
        if (!l_bRemoved) {
            if (CQDSItem* l_pBag = OwnBagOf(*this, a_pItem)) {
                l_bRemoved = l_pBag->m_pItemRepository->RemoveItem(a_pItem) != 0;
            }
        }
        // The item was in neither the grid nor an own bag. Possessor and quick bar are left alone,
        // so a refused call does not half-remove it.
        if (!l_bRemoved) {
            UpdateEncumbranceState(1);
            return 0;
        }
    }
    UpdateEncumbranceState(1);
    if (a_bClearPossessor != 0) {
        a_pItem->SetPossessor(QD_OBJECT_INVALID, 1, 0, a_pItem->m_nStackSize);
    }
    if (m_pQuickBar != nullptr) {
        RemoveItemFromQuickBar(a_pItem->m_idSelf);
    }
    return 1;
}

// Moves an item from a_oidHolder into this creature's grid, a bag item or another creature's grid.
// The pick-up handler passes QD_OBJECT_INVALID as the holder, which matches an item lying on the
// ground. Answers 1 on success.
int CQDSCreature::MoveItemToRepository(CQDSItem* a_pItem, uint32_t a_oidHolder, uint32_t a_oidDestination, uint8_t a_nX,
                                       uint8_t a_nY, int32_t /*a_nFlags*/)
{
    using namespace qdscreature_itemactions;
    if (a_pItem == nullptr || m_pItemRepository == nullptr) {
        return 0;
    }
    const uint32_t l_oidPossessor = a_pItem->m_oidPossessor;
    CQDSItem* l_pHolderBag = GetServerItem(l_oidPossessor);
    // The holder named must really have the item, either directly or in a bag it holds. A request
    // based on an older state, with the item gone elsewhere meanwhile, ends here.
    if (l_oidPossessor != a_oidHolder && !(l_pHolderBag != nullptr && l_pHolderBag->m_oidPossessor == a_oidHolder)) {
        return 0;
    }
    CQDSItemRepository* l_pTarget = m_pItemRepository.get();
    CQDSCreature* l_pTargetCreature = this;
    CQDSItem* l_pTargetBag = nullptr;
    // No destination means the own grid. Otherwise an item id is tried before a creature id, and
    // anything else is refused.
    if (a_oidDestination != QD_OBJECT_INVALID) {
        if ((l_pTargetBag = GetServerItem(a_oidDestination)) != nullptr) {
            l_pTarget = l_pTargetBag->m_pItemRepository.get();
            l_pTargetCreature = nullptr;
        } else if ((l_pTargetCreature = CreatureById(a_oidDestination)) != nullptr) {
            l_pTarget = l_pTargetCreature->m_pItemRepository.get();
        } else {
            return 0;
        }
    }
    if (l_pTarget == nullptr || (l_pTargetBag != nullptr && a_pItem->IsContainer())) {
        return 0;
    }
    // The place is checked before the item leaves its holder, so a full destination loses nothing.
    uint8_t l_nX = a_nX;
    uint8_t l_nY = a_nY;
    if (l_nX == CQDSItemRepository::kAnyCell && l_nY == CQDSItemRepository::kAnyCell) {
        // FindPosition writes the cell it found into l_nX and l_nY, and the placing below uses
        // that same cell. A cell the caller chose is tested as it stands, with no search for
        // another.
        if (l_pTarget->FindPosition(a_pItem, l_nX, l_nY, 0) == 0) {
            return 0;
        }
    } else if (l_pTarget->CheckFit(a_pItem, l_nX, l_nY) == 0) {
        return 0;
    }
    if (l_pHolderBag != nullptr && l_pHolderBag->m_pItemRepository != nullptr) {
        l_pHolderBag->m_pItemRepository->RemoveItem(a_pItem);
    } else if (CQDSCreature* l_pHolder = CreatureById(l_oidPossessor)) {
        // The last argument 0 keeps the possessor unchanged, because the new one is set further
        // down, once the item has landed. If this creature is the holder, the call goes back to
        // its own RemoveItem.
        l_pHolder->RemoveItem(a_pItem, 0, 0, 0, 0);
    } else if (CQDSPlaceable* l_pChest = GetServerPlaceable(l_oidPossessor)) {
        if (l_pChest->RemoveItem(a_pItem, 0) == 0) {
            return 0;
        }
    } else if (l_oidPossessor == QD_OBJECT_INVALID) {
        a_pItem->RemoveFromArea();
    } else {
        return 0;
    }
    CQDSItem* l_pPlaced = a_pItem;
    if (!PlaceInto(l_pTarget, l_pPlaced, l_nX, l_nY)) {
        return 0;
    }
    UpdateEncumbranceState(1);
    if (l_pTargetCreature != nullptr && l_pTargetCreature != this) {
        l_pTargetCreature->UpdateEncumbranceState(1);
    }
    // Null after a merge: the stack it went into already has its holder, and the moved item must
    // not be used any more.
    if (l_pPlaced != nullptr) {
        const uint32_t l_oidNewHolder = a_oidDestination != QD_OBJECT_INVALID ? a_oidDestination : m_idSelf;
        l_pPlaced->SetPossessor(l_oidNewHolder, 1, 0, l_pPlaced->m_nStackSize);
    }
    return 1;
}

// Carries out an unequip request: tests it, stows the item, moves a left-hand weapon over if
// needed, then replies. The reply goes to the requester's player where a requester is named, since
// that may be someone other than this creature's own player.
int CQDSCreature::ExecuteUnequip(uint32_t a_oidItem, uint32_t a_oidDestination, uint8_t a_nX, uint8_t a_nY,
                                 int32_t /*a_nFlag*/, uint32_t a_oidRequester)
{
    using namespace qdscreature_itemactions;
    CQDSPlayer* l_pPlayer = PlayerOfCreature(a_oidRequester != QD_OBJECT_INVALID ? a_oidRequester : m_idSelf);
    CQDSItem* l_pItem = GetServerItem(a_oidItem);
    auto l_fail = [&]() {
        Log("Unequip Failed.\n");
        SendReply(l_pPlayer, kMinorUnequipFailed, a_oidItem);
        return 0;
    };
    if (l_pItem == nullptr || m_pEquippedItems == nullptr || m_pItemRepository == nullptr ||
        l_pItem->m_oidPossessor != m_idSelf || m_pEquippedItems->GetSlotFromItem(l_pItem) == 0) {
        return l_fail();
    }
    const int l_nAnswer = CanUnequipItem(l_pItem);
    if (l_nAnswer == 0) {
        return l_fail();
    }
    // Takes the item off and finds it a place. Because it has left its slot by then, a failed
    // placement must not simply return; the way out for that case is the ground at the creature's
    // feet.
    auto l_stow = [&](CQDSItem* a_pStowed) {
        TakeOffSlot(*this, a_pStowed);
        if (a_oidDestination != QD_OBJECT_INVALID && a_oidDestination != m_idSelf) {
            CQDSItem* l_pBag = GetServerItem(a_oidDestination);
            CQDSItem* l_pPlaced = a_pStowed;
            // A bag as destination: containers are not put into it, and after a merge l_pPlaced is
            // null, so there is no possessor to set.
            if (l_pBag != nullptr && !a_pStowed->IsContainer() && PlaceInto(l_pBag->m_pItemRepository.get(), l_pPlaced, a_nX, a_nY)) {
                if (l_pPlaced != nullptr) {
                    l_pPlaced->SetPossessor(a_oidDestination, 1, 0, l_pPlaced->m_nStackSize);
                }
                return;
            }
            // The destination is no item, so it should be another creature. The item goes into the
            // own grid first, because MoveItemToRepository takes it from its holder's grid.
            if (l_pBag == nullptr && m_pItemRepository->AddItem(l_pPlaced, CQDSItemRepository::kAnyCell,
                                                               CQDSItemRepository::kAnyCell, 0) != 0 &&
                MoveItemToRepository(a_pStowed, m_idSelf, a_oidDestination, a_nX, a_nY, 0) != 0) {
                return;
            }
        } else {
            CQDSItem* l_pPlaced = a_pStowed;
            // The cell asked for is tried first and then any free one, so a badly chosen cell does
            // not throw the item on the ground while there is room.
            if (m_pItemRepository->AddItem(l_pPlaced, a_nX, a_nY, 0) != 0 ||
                m_pItemRepository->AddItem(l_pPlaced, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell, 0) != 0) {
                a_pStowed->SetPossessor(m_idSelf, 1, 0, a_pStowed->m_nStackSize);
                return;
            }
        }
        // If the step into the own grid worked but the move onward did not, the item is still in
        // that grid; it has to leave it before it is put on the ground.
        m_pItemRepository->RemoveItem(a_pStowed);
        DropAtFeet(*this, a_pStowed);
    };
    // With a weapon in each hand and the right one taken off, answer 2 names the left one here. It
    // is moved only after l_stow has emptied the right hand, because PutIntoSlot needs a free
    // slot.
    CQDSItem* l_pMoved = l_nAnswer == 2 ? m_pEquippedItems->GetItemInSlot(kIaSlotLeft) : nullptr;
    l_stow(l_pItem);
    if (l_pMoved != nullptr) {
        TakeOffSlot(*this, l_pMoved);
        PutIntoSlot(*this, l_pMoved, kIaSlotRight);
    }
    SendReply(l_pPlayer, kMinorUnequipped, a_oidItem);
    if (l_pMoved != nullptr) {
        // The client hears of the moved weapon as one unequip and one equip into the right hand,
        // in the order the server did it.
        SendReply(l_pPlayer, kMinorUnequipped, l_pMoved->m_idSelf);
        SendReply(l_pPlayer, kMinorEquipped, l_pMoved->m_idSelf, kIaSlotRight);
    }
    return 1;
}

namespace qdscreature_itemactions {

CQDSStore* LostItemsStore()
{
    CServerTavApp* l_pApp = App();
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    if (l_pModule == nullptr) {
        return nullptr;
    }
    // The store is found by its tag in the module, so a module without such a store gives no
    // usable result and SaveLostItems does nothing.
    return l_pApp->GetStoreById(l_pModule->FindObjectByTag(CTavString("LostItems"), 0));
}

// A copy of a plot item for the store that keeps them, unless it holds one of that tag already.
void CopyToLostItems(CQDSStore* a_pStore, CQDSItem* a_pItem)
{
    // The tag test keeps the store at one copy per tag, however often the item is dropped or
    // saved.
    if (a_pStore == nullptr || a_pItem == nullptr || a_pItem->m_bPlot == 0 || a_pStore->HasItemWithTag(a_pItem->m_sTag) != 0) {
        return;
    }
    auto* l_pCopy = new CQDSItem(QD_OBJECT_INVALID);
    if (l_pCopy->CopyItem(a_pItem, 0) == 0) {
        delete l_pCopy;
        return;
    }
    l_pCopy->m_oidPossessor = QD_OBJECT_INVALID;
    l_pCopy->m_bPlot = 0;
    // The store takes over the copy when it accepts it; if it declines, the copy is still ours and
    // is deleted.
    if (a_pStore->AcquireItem(l_pCopy) == 0) {
        delete l_pCopy;
    }
    a_pItem->m_bPlot = 1;
}

}  // namespace qdscreature_itemactions

void CQDSCreature::SaveLostItems()
{
    using namespace qdscreature_itemactions;
    CQDSStore* l_pStore = LostItemsStore();
    if (l_pStore == nullptr) {
        return;
    }
    for (int i = 0; m_pEquippedItems != nullptr && i < CQDSEquippedItems::kSlots; ++i) {
        // Slot i is the bit 1u << i, so i = 1 is the chest (0x2) and i = 4 the right hand (0x10).
        // Empty slots give null, which CopyToLostItems passes over.
        CopyToLostItems(l_pStore, m_pEquippedItems->GetItemInSlot(1u << i));
    }
    for (int32_t i = 0; m_pItemRepository != nullptr && i < m_pItemRepository->GetItemCount(); ++i) {
        CopyToLostItems(l_pStore, GetServerItem(m_pItemRepository->GetItemIdAt(i)));
    }
}

// ---- Handlers ----

namespace qdscreature_itemactions {

// While this is true the equip and unequip handlers answer kIaInProgress, so a request made during
// a pause waits instead of failing.
bool ServerPausedFor(const CQDSCreature& a_creature)
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr && l_pApp->GetPauseState() != 0 && !l_pApp->IsPauseExemptObject(a_creature.m_idSelf);
}

// A player-controlled familiar its player possesses may not handle items.
bool IsPossessedByItsPlayer(const CQDSCreature& a_creature)
{
    return a_creature.GetIsPossessedFamiliar() && a_creature.m_bPossessedByPlayer != 0;
}

float DistanceSquared2D(const float* a_vFrom, const float* a_vTo)
{
    const float l_fX = a_vTo[0] - a_vFrom[0];
    const float l_fY = a_vTo[1] - a_vFrom[1];
    return l_fX * l_fX + l_fY * l_fY;
}

// The point one unit from a_vTarget toward the creature.
void PointBefore(const float* a_vCreature, const float* a_vTarget, float* r_vPoint)
{
    // A creature at (0, 0) and a target at (3, 4) are 5 apart, so the point is (3 - 0.6, 4 - 0.8)
    // = (2.4, 3.2). One unit lies within the reach of 1.1, so the action finds itself in reach
    // after the walk. Standing exactly on the target gives the target itself, avoiding a division
    // by zero.
    const float l_fX = a_vCreature[0] - a_vTarget[0];
    const float l_fY = a_vCreature[1] - a_vTarget[1];
    const float l_fLength = std::sqrt(l_fX * l_fX + l_fY * l_fY);
    r_vPoint[0] = a_vTarget[0] + (l_fLength > 0.0f ? l_fX / l_fLength : 0.0f);
    r_vPoint[1] = a_vTarget[1] + (l_fLength > 0.0f ? l_fY / l_fLength : 0.0f);
    r_vPoint[2] = a_vTarget[2];
}

// The same node again at the front, with its parameters.
void RequeueSame(CQDSCreature& r_creature, CQDSActionNode* a_pNode)
{
    std::vector<CQDSActionParam> l_params;
    // The values get their full size at once because the parameter list stores addresses into this
    // vector; growing it later could move them. The raw 32 bits are copied, so integers, floats
    // and ids need no separate handling.
    std::vector<uint32_t> l_values(a_pNode->m_nParamCount);
    for (int i = 0; i < a_pNode->m_nParamCount; ++i) {
        l_values[i] = a_pNode->m_lstParamValues[i].m_nBits;
    }
    for (int i = 0; i < a_pNode->m_nParamCount; ++i) {
        l_params.push_back({a_pNode->m_lstParamTypes[i], &l_values[i]});
    }
    r_creature.AddActionToFront(a_pNode->m_nActionId, a_pNode->m_nGroupId, l_params.data(),
                                static_cast<int>(l_params.size()));
}

void QueueAnimation(CQDSCreature& r_creature, uint16_t a_nGroup, int32_t a_nAnimation)
{
    int32_t l_nAnimation = a_nAnimation;
    float l_fSpeed = 1.0f;
    float l_fDuration = 1.5f;
    int32_t l_nFirstRun = 1;
    // The four parameters are read by position: animation, speed, duration and a first-run mark.
    // Being added to the front, the animation plays before a node that was requeued just earlier.
    r_creature.AddActionToFront(kIaActionPlayAnimation, a_nGroup,
                                {{CQDSActionNode::PARAM_INTEGER, &l_nAnimation},
                                 {CQDSActionNode::PARAM_FLOAT, &l_fSpeed},
                                 {CQDSActionNode::PARAM_FLOAT, &l_fDuration},
                                 {CQDSActionNode::PARAM_INTEGER, &l_nFirstRun}});
}

}  // namespace qdscreature_itemactions

// Parameters by position: item, slot, and optionally the requester. A dead or dying creature is
// answered from here, since ExecuteEquip, which otherwise replies, is not reached then.
int CQDSCreature::HandleEquipItemAction(CQDSActionNode* a_pNode)
{
    using namespace qdscreature_itemactions;
    ResetActivitiesForAction(2);
    if (a_pNode->m_nParamCount < 2) {
        Log("Equip: Failed, No Message\n");
        return kIaFailed;
    }
    // Tested before anything is read or changed, so the same node can be run again after the
    // pause.
    if (ServerPausedFor(*this)) {
        return kIaInProgress;
    }
    const uint32_t l_oidItem = a_pNode->GetObjectId(0);
    const uint32_t l_oidRequester = a_pNode->m_nParamCount > 2 ? a_pNode->GetObjectId(2) : QD_OBJECT_INVALID;
    if (!IsDead() && !IsDying()) {
        // The executor answers the player itself when it refuses.
        if (ExecuteEquip(l_oidItem, static_cast<uint32_t>(a_pNode->GetInteger(1)), l_oidRequester) != 0) {
            UpdateEncumbranceState(1);
            return kIaComplete;
        }
        return kIaFailed;
    }
    Log("Equip Failed.\n");
    SendReply(PlayerOfCreature(l_oidRequester != QD_OBJECT_INVALID ? l_oidRequester : m_idSelf), kMinorEquipFailed,
              l_oidItem, static_cast<uint32_t>(a_pNode->GetInteger(1)));
    return kIaFailed;
}

// Parameters by position: item, destination, column, row, requester. Those after the first are
// optional; a missing cell becomes 255, 255 and a missing destination the creature's own grid.
int CQDSCreature::HandleUnequipItemAction(CQDSActionNode* a_pNode)
{
    using namespace qdscreature_itemactions;
    if (IsPossessedByItsPlayer(*this)) {
        SendFeedbackMessage(176, nullptr, nullptr);
        return kIaFailed;
    }
    ResetActivitiesForAction(2);
    if (ServerPausedFor(*this)) {
        return kIaInProgress;
    }
    const uint32_t l_oidItem = a_pNode->GetObjectId(0);
    const uint32_t l_oidRequester = a_pNode->m_nParamCount > 4 ? a_pNode->GetObjectId(4) : QD_OBJECT_INVALID;
    if (!IsDead() && !IsDying()) {
        const uint32_t l_oidDestination = a_pNode->m_nParamCount > 1 ? a_pNode->GetObjectId(1) : QD_OBJECT_INVALID;
        const uint8_t l_nX = a_pNode->m_nParamCount > 2 ? static_cast<uint8_t>(a_pNode->GetInteger(2)) : 255;
        const uint8_t l_nY = a_pNode->m_nParamCount > 3 ? static_cast<uint8_t>(a_pNode->GetInteger(3)) : 255;
        return ExecuteUnequip(l_oidItem, l_oidDestination, l_nX, l_nY, 0, l_oidRequester) != 0 ? kIaComplete
                                                                                               : kIaFailed;
    }
    Log("Unequip Failed.\n");
    SendReply(PlayerOfCreature(l_oidRequester != QD_OBJECT_INVALID ? l_oidRequester : m_idSelf), kMinorUnequipFailed,
              l_oidItem);
    return kIaFailed;
}

// Runs up to three times for one request. Out of reach, it queues the walk and itself; in reach,
// it sets m_bPickUpInProgress and queues the animation and itself; with the flag set, it moves the
// item. The item is looked up and tested afresh each time, since it may have gone in between.
int CQDSCreature::HandlePickUpItemAction(CQDSActionNode* a_pNode)
{
    using namespace qdscreature_itemactions;
    if (IsPossessedByItsPlayer(*this)) {
        SendFeedbackMessage(174, nullptr, nullptr);
        return kIaFailed;
    }
    ResetActivitiesForAction(2);
    CQDSPlayer* l_pPlayer = PlayerOfCreature(m_idSelf);
    const uint32_t l_oidItem = a_pNode->GetObjectId(0);
    CQDSItem* l_pItem = GetServerItem(l_oidItem);
    auto l_failWithReply = [&]() {
        Log("Pick Up: Fails\n");
        if (l_pPlayer != nullptr) {
            SendReply(l_pPlayer, kMinorPickUpFailed, l_oidItem);
            Log("PickUp: Failed Message Sent\n");
        }
        m_bPickUpInProgress = 0;
        return kIaFailed;
    };
    if (IsDead() || IsDying() || l_pItem == nullptr) {
        return l_failWithReply();
    }
    CQDSArea* l_pArea = l_pItem->GetArea();
    // Somebody else has the item by now, or it lies in no area. The flag is cleared so that the
    // next pick-up starts with its animation again.
    if (l_pItem->m_oidPossessor != QD_OBJECT_INVALID || l_pArea == nullptr) {
        m_bPickUpInProgress = 0;
        return kIaFailed;
    }
    const float l_fDistance2 = DistanceSquared2D(m_vPosition, l_pItem->m_vPosition);
    // 1.21 is 1.1 squared. An item 1.5 units away gives 2.25 and makes the creature walk first.
    if (l_fDistance2 > 1.21f) {
        float l_vPoint[3];
        PointBefore(m_vPosition, l_pItem->m_vPosition, l_vPoint);
        float l_vWalkable[3] = {l_vPoint[0], l_vPoint[1], l_vPoint[2]};
        // If no walkable point is found near the one before the item, the item's own position is
        // the goal.
        if (l_pArea->FindNearestWalkablePoint(l_vPoint, 0.5f, l_vWalkable) == 0) {
            l_vWalkable[0] = l_pItem->m_vPosition[0];
            l_vWalkable[1] = l_pItem->m_vPosition[1];
            l_vWalkable[2] = l_pItem->m_vPosition[2];
        }
        const uint16_t l_nGroup = static_cast<uint16_t>(a_pNode->m_nGroupId);
        // Each call puts its action in front of the earlier ones, so they are added in reverse:
        // the creature walks, then faces the item, then this handler runs again. Another order
        // would repeat the reach test before the creature has moved.
        RequeueSame(*this, a_pNode);
        uint32_t l_oidFace = l_oidItem;
        AddActionToFront(kIaActionFaceObject, l_nGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidFace}});
        // The flag before the two zeros is 1 from a distance of 2 units on, since 2 squared is 4.
        AddMoveToPointActionToFront(l_nGroup, l_vWalkable[0], l_vWalkable[1], l_vWalkable[2], l_pArea->m_idSelf,
                                    QD_OBJECT_INVALID, l_fDistance2 >= 4.0f ? 1 : 0, 0.0f, 0.0f);
        return kIaComplete;
    }
    if (m_bPickUpInProgress == 0) {
        // The flag tells the next run that the animation has been queued. Without it the handler
        // would keep queuing the animation and not reach the move.
        m_bPickUpInProgress = 1;
        const uint16_t l_nGroup = static_cast<uint16_t>(a_pNode->m_nGroupId);
        RequeueSame(*this, a_pNode);
        QueueAnimation(*this, l_nGroup, 59);
        uint32_t l_oidFace = l_oidItem;
        AddActionToFront(kIaActionFaceObject, l_nGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidFace}});
        return kIaComplete;
    }
    m_bPickUpInProgress = 0;
    uint32_t l_oidDestination = a_pNode->m_nParamCount > 1 ? a_pNode->GetObjectId(1) : QD_OBJECT_INVALID;
    uint8_t l_nX = a_pNode->m_nParamCount > 2 ? static_cast<uint8_t>(a_pNode->GetInteger(2)) : 255;
    uint8_t l_nY = a_pNode->m_nParamCount > 3 ? static_cast<uint8_t>(a_pNode->GetInteger(3)) : 255;
    const bool l_bGameMaster = m_pStats != nullptr && m_pStats->m_bIsDM != 0;
    // Gold ignores the destination and cell asked for and goes to the creature itself, except when
    // a game master picks it up.
    if (l_pItem->m_nBaseItem == CQDSItem::kBaseItemGold && !l_bGameMaster) {
        l_oidDestination = QD_OBJECT_INVALID;
        l_nX = 255;
        l_nY = 255;
    }
    // The holder given is QD_OBJECT_INVALID, so the move also fails if the item is no longer loose
    // on the ground.
    if (MoveItemToRepository(l_pItem, QD_OBJECT_INVALID, l_oidDestination, l_nX, l_nY, 0) == 0) {
        return l_failWithReply();
    }
    Log("Pickup: Send The SuccessMessage \n");
    // A merge into a stack or gold leaves no item of that id behind; nothing then moved on the grid.
    CQDSItem* l_pLanded = GetServerItem(l_oidItem);
    if (l_pLanded != nullptr && l_pLanded->m_oidPossessor == m_idSelf) {
        FollowPage(*this, l_pPlayer, m_pItemRepository.get(), l_pLanded);
    }
    SendReply(l_pPlayer, kMinorPickedUp, l_oidItem);
    return kIaComplete;
}

// Parameters by position: item, the three coordinates of the point, and an optional mark for gold.
// It goes through the same stages as the pick-up, with m_bDropInProgress standing between
// animation and drop.
int CQDSCreature::HandleDropItemAction(CQDSActionNode* a_pNode)
{
    using namespace qdscreature_itemactions;
    ResetActivitiesForAction(2);
    CQDSPlayer* l_pPlayer = PlayerOfCreature(m_idSelf);
    const uint32_t l_oidItem = a_pNode->GetObjectId(0);
    CQDSItem* l_pItem = GetServerItem(l_oidItem);
    auto l_failWithReply = [&]() {
        if (l_pPlayer != nullptr) {
            SendReply(l_pPlayer, kMinorDropFailed, l_oidItem);
            Log("Drop: Failed Message Sent\n");
        }
        m_bDropInProgress = 0;
        return kIaFailed;
    };
    if (IsDead() || IsDying()) {
        return l_failWithReply();
    }
    if (IsPossessedByItsPlayer(*this)) {
        SendFeedbackMessage(175, nullptr, nullptr);
        return kIaFailed;
    }
    if (l_pItem == nullptr) {
        return l_failWithReply();
    }
    const int32_t l_bGold = a_pNode->m_nParamCount > 4 ? a_pNode->GetInteger(4) : 0;
    // Cursed items cannot be dropped by a player, but a game master may, and so may a creature no
    // player controls.
    if (l_pItem->m_bCursed != 0 && GetIsPlayerControlled() && !IsGameMasterPlayer(l_pPlayer)) {
        l_failWithReply();
        SendFeedbackMessage(245, nullptr, nullptr);
        return kIaFailed;
    }
    // An equipped item counts as carried: taking it off the creature unequips it first.
    const bool l_bHeld = m_pItemRepository != nullptr &&
                         (m_pItemRepository->ContainsItem(l_pItem) != 0 || OwnBagOf(*this, l_pItem) != nullptr ||
                          (m_pEquippedItems != nullptr && m_pEquippedItems->GetSlotFromItem(l_pItem) != 0));
    // Gold is exempt from being held: its item is a pile made for the drop, with the wanted amount
    // as stack size, while the coins themselves are counted in m_nGold.
    if (l_bGold != 1 && !l_bHeld) {
        return l_failWithReply();
    }
    const float l_vPoint[3] = {a_pNode->GetFloat(1), a_pNode->GetFloat(2), a_pNode->GetFloat(3)};
    const float l_fDistance2 = DistanceSquared2D(m_vPosition, l_vPoint);
    const uint16_t l_nGroup = static_cast<uint16_t>(a_pNode->m_nGroupId);
    float l_vFace[3] = {l_vPoint[0], l_vPoint[1], l_vPoint[2]};
    if (l_fDistance2 > 1.21f) {
        float l_vBefore[3];
        PointBefore(m_vPosition, l_vPoint, l_vBefore);
        // Added in reverse again: the walk runs first, then the turn toward the point, then this
        // handler with the same parameters.
        RequeueSame(*this, a_pNode);
        AddActionToFront(kIaActionFacePoint, l_nGroup,
                         {{CQDSActionNode::PARAM_FLOAT, &l_vFace[0]},
                          {CQDSActionNode::PARAM_FLOAT, &l_vFace[1]},
                          {CQDSActionNode::PARAM_FLOAT, &l_vFace[2]}});
        AddMoveToPointActionToFront(l_nGroup, l_vBefore[0], l_vBefore[1], l_vBefore[2], m_oidArea, QD_OBJECT_INVALID,
                                    l_fDistance2 >= 4.0f ? 1 : 0, 0.0f, 0.0f);
        return kIaComplete;
    }
    if (m_bDropInProgress == 0) {
        RequeueSame(*this, a_pNode);
        QueueAnimation(*this, l_nGroup, l_vPoint[2] > 1.0f ? 60 : 59);
        AddActionToFront(kIaActionFacePoint, l_nGroup,
                         {{CQDSActionNode::PARAM_FLOAT, &l_vFace[0]},
                          {CQDSActionNode::PARAM_FLOAT, &l_vFace[1]},
                          {CQDSActionNode::PARAM_FLOAT, &l_vFace[2]}});
        m_bDropInProgress = 1;
        return kIaComplete;
    }
    m_bDropInProgress = 0;
    CQDSArea* l_pArea = GetArea();
    if (l_bGold == 1) {
        // Never more than the creature owns at this moment: a request for 500 with 120 in hand
        // drops 120. The amount is worked out here, after the walk and the animation, because gold
        // may have been spent meanwhile.
        const int32_t l_nAmount = std::min(l_pItem->m_nStackSize, m_nGold);
        if (l_nAmount <= 0 || l_pArea == nullptr) {
            l_failWithReply();
            // With nothing to drop, the pile is in no grid and in no area, so nobody else would
            // free it.
            delete l_pItem;
            return kIaFailed;
        }
        RemoveGold(l_nAmount, 1);
        l_pItem->m_nStackSize = l_nAmount;
        l_pItem->AddToArea(l_pArea, l_vPoint[0], l_vPoint[1], l_vPoint[2], 1);
        SendReply(l_pPlayer, kMinorDropped, l_oidItem);
        return kIaComplete;
    }
    l_pItem->CloseInventory(m_idSelf, 1);
    // The area is tested first, so without one the item stays with the creature. RemoveItem takes
    // it from its slot, grid or bag and, by its last argument, clears the possessor before the
    // item goes to the ground.
    if (l_pArea == nullptr || RemoveItem(l_pItem, 0, 0, 0, 1) == 0) {
        return l_failWithReply();
    }
    l_pItem->AddToArea(l_pArea, l_vPoint[0], l_vPoint[1], l_vPoint[2], 1);
    SendReply(l_pPlayer, kMinorDropped, l_oidItem);
    Log("Drop: Successful!\n");
    // A dropped plot item can be lost to the players, so a copy goes to the store at once; the tag
    // test in CopyToLostItems stops repeated drops from filling it.
    if (l_pItem->m_bPlot != 0) {
        CopyToLostItems(LostItemsStore(), l_pItem);
    }
    return kIaComplete;
}

namespace qdscreature_itemactions {

// The creature a game master plays instead of its own; null for an ordinary player.
CQDSCreature* PuppetOf(CQDSPlayer* a_pPlayer)
{
    return IsGameMasterPlayer(a_pPlayer) ? CreatureById(a_pPlayer->GetGameObjectId()) : nullptr;
}

// Whether the holder has the item in its own grid or in a container item of its own.
bool HeldBy(const CQDSCreature* a_pHolder, const CQDSItem* a_pItem)
{
    if (a_pHolder == nullptr) {
        return false;
    }
    // An equipped item passes as well, since it names the creature as its possessor. The move
    // handler sorts that out later by asking whether the source grid contains it.
    if (a_pItem->m_oidPossessor == a_pHolder->m_idSelf) {
        return true;
    }
    const CQDSItem* l_pBag = GetServerItem(a_pItem->m_oidPossessor);
    return l_pBag != nullptr && l_pBag->m_pItemRepository != nullptr && l_pBag->m_oidPossessor == a_pHolder->m_idSelf;
}

}  // namespace qdscreature_itemactions

// Works out the target grid, then the source grid, and only then changes anything. A refusal while
// the two are being found ends without a reply; from the move itself on, each outcome is reported
// to the player.
int CQDSCreature::HandleRepositoryMoveAction(CQDSActionNode* a_pNode)
{
    using namespace qdscreature_itemactions;
    if (IsPossessedByItsPlayer(*this)) {
        SendFeedbackMessage(173, nullptr, nullptr);
        return kIaFailed;
    }
    if (IsDead() || IsDying()) {
        return kIaFailed;
    }
    ResetActivitiesForAction(2);
    CQDSPlayer* l_pPlayer = PlayerOfCreature(m_idSelf);
    const uint32_t l_oidItem = a_pNode->GetObjectId(0);
    CQDSItem* l_pItem = GetServerItem(l_oidItem);
    // An item on the ground is picked up, not moved.
    if (l_pPlayer == nullptr || l_pItem == nullptr || l_pItem->m_oidPossessor == QD_OBJECT_INVALID ||
        m_pItemRepository == nullptr) {
        return kIaFailed;
    }
    const uint32_t l_oidDestination = a_pNode->m_nParamCount > 1 ? a_pNode->GetObjectId(1) : QD_OBJECT_INVALID;
    const uint8_t l_nX = a_pNode->m_nParamCount > 2 ? static_cast<uint8_t>(a_pNode->GetInteger(2)) : 255;
    const uint8_t l_nY = a_pNode->m_nParamCount > 3 ? static_cast<uint8_t>(a_pNode->GetInteger(3)) : 255;
    CQDSCreature* l_pPuppet = PuppetOf(l_pPlayer);
    const uint32_t l_oidPuppet = l_pPuppet != nullptr ? l_pPuppet->m_idSelf : QD_OBJECT_INVALID;
    const uint32_t l_oidHolder = l_pItem->m_oidPossessor;

    // Destination: the own grid, a container item, a placeable's grid, or the puppet's grid.
    CQDSItemRepository* l_pTarget = m_pItemRepository.get();
    uint32_t l_oidNewHolder = m_idSelf;
    CQDSCreature* l_pTargetCreature = this;
    bool l_bIntoContainer = false;
    if (l_oidDestination != QD_OBJECT_INVALID && l_oidDestination != m_idSelf) {
        if (CQDSItem* l_pBag = GetServerItem(l_oidDestination)) {
            const bool l_bOnGround = l_pBag->m_oidPossessor == QD_OBJECT_INVALID && l_pBag->GetArea() != nullptr;
            // A bag on the ground takes items only from this creature's own holdings. A bag
            // carried by this creature or by the game master's puppet takes them without that test
            // here.
            const bool l_bAllowed = (l_bOnGround && HeldBy(this, l_pItem)) || l_pBag->m_oidPossessor == m_idSelf ||
                                    (l_pPuppet != nullptr && l_pBag->m_oidPossessor == l_oidPuppet);
            // The first test stops an item from being put into itself, the container test stops
            // bags within bags.
            if (l_pBag == l_pItem || l_pBag->m_pItemRepository == nullptr || l_pItem->IsContainer() || !l_bAllowed) {
                return kIaFailed;
            }
            l_pTarget = l_pBag->m_pItemRepository.get();
            l_pTargetCreature = nullptr;
            l_bIntoContainer = true;
        } else if (CQDSPlaceable* l_pChest = GetServerPlaceable(l_oidDestination)) {
            // A move within the placeable's own grid is allowed as well.
            const bool l_bAllowed =
                HeldBy(this, l_pItem) || HeldBy(l_pPuppet, l_pItem) || l_oidHolder == l_oidDestination;
            if (l_pChest->m_pItemRepository == nullptr || !l_bAllowed) {
                return kIaFailed;
            }
            l_pTarget = l_pChest->m_pItemRepository.get();
            l_pTargetCreature = nullptr;
            l_bIntoContainer = true;
        } else if (l_pPuppet != nullptr && l_oidDestination == l_oidPuppet && l_pPuppet->m_pItemRepository != nullptr) {
            l_pTarget = l_pPuppet->m_pItemRepository.get();
            l_pTargetCreature = l_pPuppet;
        } else {
            return kIaFailed;
        }
        // Set only after a destination has been accepted; with none, or with the creature itself
        // named, the new holder stays this creature.
        l_oidNewHolder = l_oidDestination;
    }

    // Source, by the item's holder.
    CQDSItemRepository* l_pSource = nullptr;
    CQDSPlaceable* l_pSourceChest = nullptr;
    CQDSCreature* l_pSourceCreature = nullptr;
    if (l_oidHolder == m_idSelf) {
        l_pSource = m_pItemRepository.get();
        l_pSourceCreature = this;
    } else if (CQDSItem* l_pBag = GetServerItem(l_oidHolder)) {
        // Taking from a bag asks that this creature or the puppet carries it, or that it lies
        // loose. Otherwise the source stays null and the move is refused below.
        if (l_pBag->m_oidPossessor == m_idSelf || l_pBag->m_oidPossessor == QD_OBJECT_INVALID ||
            (l_pPuppet != nullptr && l_pBag->m_oidPossessor == l_oidPuppet)) {
            l_pSource = l_pBag->m_pItemRepository.get();
        }
    } else if ((l_pSourceChest = GetServerPlaceable(l_oidHolder)) != nullptr) {
        l_pSource = l_pSourceChest->m_pItemRepository.get();
    } else if (l_pPuppet != nullptr && l_oidHolder == l_oidPuppet) {
        l_pSource = l_pPuppet->m_pItemRepository.get();
        l_pSourceCreature = l_pPuppet;
    }
    // An equipped item is taken off, not moved.
    if (l_pSource == nullptr || l_pSource->ContainsItem(l_pItem) == 0) {
        return kIaFailed;
    }

    // Rearranging within one grid changes neither holder nor weight, so it needs no encumbrance
    // update. It also comes before the curse test, which lets a cursed item be shifted inside its
    // own grid.
    if (l_pSource == l_pTarget) {
        if (l_pTarget->MoveItem(l_pItem, l_nX, l_nY) == 0) {
            SendReply(l_pPlayer, kMinorMoveFailed, l_oidItem);
            return kIaFailed;
        }
        FollowPage(*this, l_pPlayer, l_pTarget, l_pItem);
        SendReply(l_pPlayer, kMinorMoved, l_oidItem);
        return kIaComplete;
    }
    if (l_pItem->m_bCursed != 0 && !IsGameMasterPlayer(l_pPlayer)) {
        CQDSCreature* l_pControlling = CreatureById(l_pPlayer->GetGameObjectId());
        (l_pControlling != nullptr ? l_pControlling : this)->SendFeedbackMessage(246, nullptr, nullptr);
        SendReply(l_pPlayer, kMinorMoveFailed, l_oidItem);
        return kIaFailed;
    }
    l_pItem->CloseInventory(m_idSelf, 1);
    // Kept from before the removal, because the item has to go back to this cell if the target
    // turns out to have no room.
    const uint8_t l_nOldX = l_pItem->m_nRepositoryPosX;
    const uint8_t l_nOldY = l_pItem->m_nRepositoryPosY;
    if (l_pSourceChest != nullptr) {
        // Goes through the placeable rather than straight to its grid, so that the placeable takes
        // part in the removal.
        l_pSourceChest->RemoveItem(l_pItem, 0);
    } else {
        l_pSource->RemoveItem(l_pItem);
    }
    auto l_updateWeights = [&]() {
        // The same creature may stand in this list more than once, for example as both carrier and
        // source; its state is then simply worked out again.
        for (CQDSCreature* l_pCarrier : {static_cast<CQDSCreature*>(this), l_pSourceCreature, l_pTargetCreature}) {
            if (l_pCarrier != nullptr) {
                l_pCarrier->UpdateEncumbranceState(1);
            }
        }
    };
    // The item keeps its holder until it has landed; a merge into a stack may consume it.
    CQDSItem* l_pPlaced = l_pItem;
    if (l_pTarget->AddItem(l_pPlaced, l_nX, l_nY, 1) == 0) {
        CQDSItem* l_pBack = l_pItem;
        // A full target: the item returns to its old cell. Its possessor was not changed yet, so
        // nothing else has to be undone.
        l_pSource->AddItem(l_pBack, l_nOldX, l_nOldY, 0);
        if (l_bIntoContainer) {
            SendFeedbackMessage(212, nullptr, nullptr);
        }
        l_updateWeights();
        SendReply(l_pPlayer, kMinorMoveFailed, l_oidItem);
        return kIaFailed;
    }
    if (l_pPlaced != nullptr) {
        l_pPlaced->SetPossessor(l_oidNewHolder, 1, 0, l_pPlaced->m_nStackSize);
    }
    // l_pPlaced is passed rather than l_pItem, because a merge may have consumed the item; null
    // then leaves the page alone.
    FollowPage(*this, l_pPlayer, l_pTarget, l_pPlaced);
    SendReply(l_pPlayer, kMinorMoved, l_oidItem);
    l_updateWeights();
    return kIaComplete;
}

namespace qdscreature_itemactions {

// How long an item use lasts and when its spell goes off, by the item's base item.
void UseTiming(int32_t a_nBaseItem, int32_t a_nCastTime, int32_t& r_nTotal, int32_t& r_nFire)
{
    // With a cast time of 1000, base items 54 and 75 take 3500 with the spell at 2500, others take
    // 1500 with the spell at 500. Items 49 and 104 ignore the cast time and take 1500 with the
    // spell at 750.
    switch (a_nBaseItem) {
    case 49:
    case 104:
        r_nTotal = 1500;
        r_nFire = 750;
        break;
    case 54:
    case 75:
        r_nTotal = a_nCastTime + 2500;
        r_nFire = 2500;
        break;
    default:
        r_nTotal = a_nCastTime + 500;
        r_nFire = 500;
        break;
    }
}

int32_t UseAnimation(const CQDSCreature& a_creature, int32_t a_nBaseItem, int32_t a_nElapsed)
{
    const CTavString l_sModel = a_creature.GetModelType();
    bool l_bBodyModel = false;
    // A model type with the letter P or F anywhere in it gets the fuller animations 70 and 71;
    // other models fall back to 1.
    for (const char* l_p = l_sModel.CStr(); l_p != nullptr && *l_p != '\0'; ++l_p) {
        l_bBodyModel = l_bBodyModel || *l_p == 'P' || *l_p == 'F';
    }
    switch (a_nBaseItem) {
    case 49:
    case 104: return l_bBodyModel ? 70 : 1;
    case 54:
    // The handler asks only before the spell goes off, at 2500 for these two, so 17 shows from
    // 2000 until then and the earlier animation before it.
    case 75: return a_nElapsed >= 2000 ? 17 : (l_bBodyModel ? 71 : 1);
    case 81: return 10;
    default: return 17;
    }
}

// The caster level an item's spell is cast at: "CasterLvl" of the property's row of the
// item-property spell table; 0 when the table or the value is missing.
uint8_t ItemSpellCasterLevel(const CQDItemProperty* a_pProperty)
{
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    C2DA* l_pTable = l_pTables != nullptr ? l_pTables->m_pIPRP_Spells.get() : nullptr;
    int32_t l_nLevel = 0;
    if (a_pProperty == nullptr || l_pTable == nullptr ||
        l_pTable->GetINTEntry(a_pProperty->m_nSubType, CTavString("CasterLvl"), l_nLevel) == 0) {
        return 0;
    }
    // Held to the range of a byte before the cast, so a table value of 300 gives 255 instead of
    // wrapping to 44.
    return static_cast<uint8_t>(std::clamp(l_nLevel, 0, 255));
}

// Charges the item for one use of its property; true when the item is to be destroyed.
bool ChargeItem(CQDSItem* a_pItem, int32_t a_nPropertyIndex)
{
    CQDItemProperty* l_pProperty = a_pItem->GetActiveProperty(a_nPropertyIndex);
    if (l_pProperty == nullptr) {
        return false;
    }
    const int32_t l_nUsesType = l_pProperty->m_nCostValue;
    bool l_bDestroy = false;
    bool l_bEnded = false;
    // A stack of 3 becomes 2 and keeps the property. The last one loses it, and is destroyed
    // unless it is a plot item.
    if (l_nUsesType == 1) {
        if (a_pItem->m_nStackSize > 1) {
            --a_pItem->m_nStackSize;
        } else {
            a_pItem->RemoveActiveProperty(a_nPropertyIndex);
            l_bEnded = true;
            l_bDestroy = a_pItem->m_bPlot == 0;
        }
    } else if (l_nUsesType >= 2 && l_nUsesType <= 6) {
        // A higher value is cheaper: 2 costs 5 charges, 6 costs 1. With 6 charges and value 3 the
        // cost is 4 and leaves 2.
        const int32_t l_nCost = 7 - l_nUsesType;
        if (a_pItem->m_nCharges > l_nCost - 1) {
            a_pItem->m_nCharges -= l_nCost;
        }
        bool l_bAnyLeft = false;
        // The charges are shared, so after paying, each charged spell is tested against what is
        // left: with 2 charges, one costing 4 is removed and one costing 1 stays. The loop runs
        // backwards because a removal shifts the properties after it.
        for (int32_t i = a_pItem->GetActivePropertyCount() - 1; i >= 0; --i) {
            CQDItemProperty* l_pOther = a_pItem->GetActiveProperty(i);
            if (l_pOther->m_nPropertyName != CQDSItem::kPropertyCastSpell || l_pOther->m_nCostValue < 2 ||
                l_pOther->m_nCostValue > 6) {
                continue;
            }
            if (7 - l_pOther->m_nCostValue > a_pItem->m_nCharges) {
                a_pItem->RemoveActiveProperty(i);
                l_bEnded = true;
            } else {
                l_bAnyLeft = true;
            }
        }
        l_bDestroy = l_bEnded && !l_bAnyLeft && a_pItem->m_bPlot == 0;
    } else if (l_nUsesType >= 8 && l_nUsesType <= 12) {
        // 255 is not counted down. A property that reaches 0 is removed, but this kind of use
        // alone does not destroy the item.
        if (l_pProperty->m_nUsesPerDay != 255 && l_pProperty->m_nUsesPerDay > 0) {
            --l_pProperty->m_nUsesPerDay;
        }
        if (l_pProperty->m_nUsesPerDay == 0) {
            a_pItem->RemoveActiveProperty(a_nPropertyIndex);
            l_bEnded = true;
        }
    }
    const int32_t l_nBase = a_pItem->m_nBaseItem;
    // These four base items are used up with the property that ended, even if others remain on
    // them; a plot item is spared.
    if (l_bEnded && a_pItem->m_bPlot == 0 && (l_nBase == 49 || l_nBase == 54 || l_nBase == 75 || l_nBase == 104)) {
        l_bDestroy = true;
    }
    return l_bDestroy;
}

}  // namespace qdscreature_itemactions

// Called again and again for one use. The node holds the start time, m_bItemUseStarted and
// m_bItemUseFired hold the stage. With a default item and a cast time of 1000, the creature
// prepares until 500, the spell goes off in the first call from 500 on, and the action completes
// from 1500 on.
int CQDSCreature::HandleUseItemAction(CQDSActionNode* a_pNode)
{
    using namespace qdscreature_itemactions;
    CServerTavApp* l_pApp = App();
    CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
    if (a_pNode->m_nParamCount < 9 || l_pTimer == nullptr) {
        return kIaFailed;
    }
    uint32_t l_nNowDay = 0;
    uint32_t l_nNowTime = 0;
    l_pTimer->GetWorldTime(&l_nNowDay, &l_nNowTime);
    // Both zero means the first call: the current day and time are written into the node, and
    // later calls measure from them.
    if (a_pNode->GetInteger(7) == 0 && a_pNode->GetInteger(8) == 0) {
        int32_t l_nDay = static_cast<int32_t>(l_nNowDay);
        int32_t l_nTime = static_cast<int32_t>(l_nNowTime);
        a_pNode->SetParameter(7, CQDSActionNode::PARAM_INTEGER, &l_nDay);
        a_pNode->SetParameter(8, CQDSActionNode::PARAM_INTEGER, &l_nTime);
    }
    m_nEndRoundScriptTimer = 6000;
    ResetActivitiesForAction(1);
    // Clears the stage flags as well as the animation, so the next item use starts from the
    // beginning.
    auto l_stop = [this](int a_nStatus) {
        SetAnimation(0);
        m_bItemUseStarted = 0;
        m_bItemUseFired = 0;
        return a_nStatus;
    };
    // Ending the use for good also drops what the combat round still holds for it.
    auto l_end = [&](int a_nStatus) {
        l_stop(a_nStatus);
        CancelRoundSpells();
        RequeueRoundEquips();
        return a_nStatus;
    };
    if (IsDead() || IsDying()) {
        return l_stop(kIaFailed);
    }
    const uint32_t l_oidTarget = a_pNode->GetObjectId(3);
    if (l_oidTarget != QD_OBJECT_INVALID && (l_pApp->GetGameObject(l_oidTarget) == nullptr)) {
        return l_end(kIaFailed);
    }
    const uint32_t l_oidItem = a_pNode->GetObjectId(0);
    CQDSItem* l_pItem = GetServerItem(l_oidItem);
    const int32_t l_nPropertyIndex = a_pNode->GetInteger(1);
    CQDItemProperty* l_pProperty = l_pItem != nullptr ? l_pItem->GetActiveProperty(l_nPropertyIndex) : nullptr;
    const int32_t l_nSpell = l_pProperty != nullptr ? qdscreature_internal::ItemPropertySpell(l_oidItem, l_nPropertyIndex) : -1;
    CQDSpellArray* l_pSpells = g_pRules != nullptr ? g_pRules->m_pSpellArray.get() : nullptr;
    CQDSpell* l_pSpell = l_pSpells != nullptr ? l_pSpells->GetSpell(l_nSpell) : nullptr;
    if (l_pProperty == nullptr || l_nSpell < 0 || l_pSpell == nullptr) {
        return l_stop(kIaFailed);
    }
    if (l_pSpell->m_nSubRadialSpellCount > 0) {
        // The index comes from the client: anything outside the spell's sub-spells is refused.
        const int32_t l_nSubIndex = a_pNode->GetInteger(2);
        // The range is tested before the narrowing, as 256 cast to a byte would become 0 and pass
        // for a real sub-spell.
        const int32_t l_nSub = l_nSubIndex >= 0 && l_nSubIndex <= 0xff
                                   ? l_pSpell->GetSubSpell(static_cast<uint8_t>(l_nSubIndex))
                                   : -1;
        if (l_nSub < 0 || l_pSpells->GetSpell(l_nSub) == nullptr) {
            return l_stop(kIaFailed);
        }
    }
    const int32_t l_nBase = l_pItem->m_nBaseItem;
    const int32_t l_nCastTime = l_pSpell->m_nCastTime;
    int32_t l_nTotal = 0;
    int32_t l_nFire = 0;
    UseTiming(l_nBase, l_nCastTime, l_nTotal, l_nFire);
    uint32_t l_nDiffDay = 0;
    uint32_t l_nDiffTime = 0;
    l_pTimer->GetTimeDifference(l_nNowDay, l_nNowTime, static_cast<uint32_t>(a_pNode->GetInteger(7)),
                                static_cast<uint32_t>(a_pNode->GetInteger(8)), &l_nDiffDay, &l_nDiffTime);
    // The difference comes as days and time of day. Once a whole day has passed the time part
    // alone would be too small, so the use counts as fully elapsed.
    const int32_t l_nElapsed = l_nDiffDay > 0 ? l_nTotal : static_cast<int32_t>(l_nDiffTime);
    const bool l_bDrinkKind = l_nBase == 49 || l_nBase == 104;
    // A round already running is left as it is. Otherwise one is started, half as long for base
    // items 49 and 104, and paused for the length of the use.
    if (m_pCombatRound != nullptr && m_pCombatRound->m_bRoundStarted == 0) {
        m_pCombatRound->StartSpellCastRound(l_bDrinkKind ? 3000 : 6000);
        m_pCombatRound->SetPauseTimer(l_nTotal, 0);
        m_pCombatRound->SetRoundPaused(1, m_idSelf);
    }
    if (m_bItemUseStarted == 0) {
        const bool l_bProvokes = l_bDrinkKind || l_nBase == 54;
        // Asked once per use, at its start. Creatures not controlled by a player draw attacks
        // whatever the option says; player-controlled ones do so only when it is 0.
        if (l_bProvokes && (!GetIsPlayerControlled() || l_pApp->GetDifficultyValue(kIaDifficultyPlayerAttacks) == 0)) {
            ProvokeAttacksOfOpportunity(QD_OBJECT_INVALID, 0);
        }
        m_bItemUseStarted = 1;
        m_bItemUseFired = 0;
    } else {
        CTavString l_sLine;
        l_sLine.Format("Use Item: Time Of Day: %d ActionLength: %d\n", l_nNowTime, l_nTotal);
        Log(l_sLine);
    }
    const float l_vLocation[3] = {a_pNode->GetFloat(4), a_pNode->GetFloat(5), a_pNode->GetFloat(6)};
    auto l_record = [&]() {
        // The record is reset as a whole first, so nothing from an earlier spell stays in fields
        // not set here. It reads l_pProperty and therefore has to run before ChargeItem, which may
        // remove that property.
        m_cCurrentSpell = CQDSCurrentSpell();
        m_cCurrentSpell.m_nSpell = l_nSpell;
        m_cCurrentSpell.m_oidTarget = l_oidTarget;
        std::copy(l_vLocation, l_vLocation + 3, m_cCurrentSpell.m_vTarget);
        m_cCurrentSpell.m_oidSourceItem = l_oidItem;
        m_cCurrentSpell.m_nFeat = 0xffff;
        m_cCurrentSpell.m_bFired = 0;
        m_cCurrentSpell.m_bItemUse = 1;
        m_cCurrentSpell.m_nCasterLevel = ItemSpellCasterLevel(l_pProperty);
        m_oidItemSpellTarget = l_oidTarget;
        SetCurrentSpellId(l_nSpell);
    };
    if (l_nElapsed < l_nFire) {
        const uint16_t l_nUsesType = l_pProperty->m_nCostValue;
        // Uses are checked while the item is being readied, before the spell goes off. Cost values
        // 7 and 13 are exempt, and ChargeItem takes nothing for them either.
        if (l_pItem->GetUsesAvailable(l_nPropertyIndex) == 0 && l_nUsesType != 13 && l_nUsesType != 7) {
            SendFeedbackMessage(23, nullptr, nullptr);
            return l_stop(kIaFailed);
        }
        l_record();
        const int32_t l_nAnimation = UseAnimation(*this, l_nBase, l_nElapsed);
        SetAnimation(l_nAnimation);
        // A familiar drinking while its master's player steers it: the master's body shows it too.
        if (l_bDrinkKind && GetIsPossessedFamiliar()) {
            if (CQDSCreature* l_pMaster = CreatureById(m_oidMaster)) {
                l_pMaster->SetAnimation(l_nAnimation);
            }
        }
        return kIaInProgress;
    }
    if (m_bItemUseFired == 0) {
        // Set before the cast, so later calls between the firing time and the end skip this block
        // and the item is charged once.
        m_bItemUseFired = 1;
        // Written again because the first call may already come after the firing time, in which
        // case the branch above has not filled it.
        l_record();
        m_cCurrentSpell.m_bFired = 1;
        // The object's direct cast with class slot 255, naming the item as the spell's source so
        // that the impact knows what cast it.
        m_oidSpellTarget = l_oidTarget;
        std::copy(l_vLocation, l_vLocation + 3, m_vSpellTargetPosition);
        m_nSpellClass = 255;
        m_bSpellAnnounced = 0;
        ComputeProjectileTime(0);
        AnnounceSpellCast(l_nSpell, l_vLocation[0], l_vLocation[1], l_vLocation[2], l_oidTarget, m_idSelf, l_oidItem,
                          0, 0, 0, 0);
        if (m_pCombatRound != nullptr) {
            m_pCombatRound->RemoveSpellActions();
        }
        if (ChargeItem(l_pItem, l_nPropertyIndex)) {
            if (CServerAIMaster* l_pMaster = l_pApp->GetServerAIMaster()) {
                // The item is destroyed by a delayed event, not here: with a cast time of 1000 it
                // goes 1500 after the spell was announced.
                l_pMaster->AddEventAfterDelay(0, static_cast<uint32_t>(l_nCastTime + 500), m_idSelf, l_oidItem,
                                              QD_AI_EVENT_DESTROY, nullptr);
            }
        } else {
            l_pItem->UpdateUsableItemProperties(1);
        }
    }
    // Elapsed time may pass both marks in one call; the spell has then gone off just above and the
    // use ends in the same call.
    if (l_nElapsed >= l_nTotal) {
        return l_end(kIaComplete);
    }
    return kIaInProgress;
}
