// The creature's equipment slots and its looks: which item each slot holds and who possesses it,
// how the hands hold their weapons (the model's weapon kind), drawing and hiding held items, and
// the rebuild of the model when the appearance changes, at once or after a countdown.
#include "clientworld/qdccreature.h"

#include <bit>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "clientvisuals/qdcanimhands.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/gob.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/twoda.h"

namespace qdccreature_equipment {

// The slot of a single bit among the creature's slots; -1 for anything else (no bit, several, or
// beyond the last slot), so that a slot value off the wire never indexes past the array.
int SlotIndex(uint32_t a_nSlot)
{
    // Clearing the lowest set bit leaves zero only for a single bit: 16 & 15 is 0 and passes,
    // while 48 & 47 is 32 and is turned away. Zero has to be tested apart, as it would pass the
    // same test.
    if (a_nSlot == 0 || (a_nSlot & (a_nSlot - 1)) != 0) {
        return -1;
    }
    // The bit's position is the array index, so slot value 16 gives index 4. A bit at or past
    // kEquipmentSlots still gives -1.
    const int l_nIndex = std::countr_zero(a_nSlot);
    return l_nIndex < CQDCCreature::kEquipmentSlots ? l_nIndex : -1;
}

// Base items with rules of their own.
constexpr uint32_t kNoSizeItem = 111;
constexpr uint32_t kLongbow = 8;
constexpr uint32_t kShortbow = 11;
constexpr uint32_t kHeldShields[] = {14, 15, 56};
// Kept out of kHeldShields because GetHandFit also asks for the creature's size before it lets
// this one be held.
constexpr uint32_t kTowerShield = 57;
// Ranged base items for which GetHandFit answers kHandFitNone. Both bows, 8 and 11, are among
// them, although DrawHandItem does handle them.
constexpr uint32_t kUnholdableRanged[] = {6, 7, 8, 11};

// "WeaponWield" values.
constexpr uint8_t kWieldShield = 7;
// An item of this wield in the left hand keeps the weapon kind at one-handed instead of two
// weapons.
constexpr uint8_t kWieldOneHandedOnly = 1;

// Animations the appearance rebuild treats apart: reported sitting and lying states, and what a
// whole-model rebuild plays for them.
constexpr uint16_t kReadyAnimation = 1;
constexpr uint16_t kReportedSit = 63;
constexpr uint16_t kReportedLie = 95;
constexpr uint16_t kSitAfterRebuild = 267;
constexpr uint16_t kLieAfterRebuild = 273;

template <size_t N>
bool IsOneOf(uint32_t a_nValue, const uint32_t (&a_anValues)[N])
{
    for (const uint32_t l_nValue : a_anValues) {
        if (l_nValue == a_nValue) {
            return true;
        }
    }
    return false;
}

bool IsOneOf(uint8_t a_nValue, std::initializer_list<uint8_t> a_values)
{
    for (const uint8_t l_nValue : a_values) {
        if (l_nValue == a_nValue) {
            return true;
        }
    }
    return false;
}

// Null for a null item as well as for one without a base item, so callers need a single test. A
// non-null answer also proves that the item itself is not null.
const CQDBaseItem* BaseItemOf(const CQDCItem* a_pItem)
{
    return a_pItem != nullptr ? a_pItem->GetBaseItem() : nullptr;
}

// Null covers three cases alike: no client application, the invalid id, and an id the client holds
// no item for. Callers that must tell an empty slot from an item not yet here have to compare the
// id themselves.
CQDCItem* ClientItem(uint32_t a_oidItem)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr && a_oidItem != QD_OBJECT_INVALID ? l_pApp->GetClientItem(a_oidItem) : nullptr;
}

// The item that held the slot loses its possessor, unless it is the one coming in.
void Release(uint32_t a_oidOld, uint32_t a_oidNew)
{
    // EquipToHand sets the possessor of the incoming item before it calls this, so releasing an
    // item equipped again into its own slot would undo that.
    if (a_oidOld == a_oidNew || a_oidOld == QD_OBJECT_INVALID) {
        return;
    }
    if (CQDCItem* l_pOld = ClientItem(a_oidOld)) {
        l_pOld->SetPossessor(QD_OBJECT_INVALID);
    }
}

// The "SIZECATEGORY" cell of the appearance row; false without one.
bool SizeCategory(uint16_t a_nAppearance, int32_t& r_nSize)
{
    // Without rules or an appearance table r_nSize is left untouched, so a caller that ignores the
    // result must set a starting value.
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    return l_pTables != nullptr && l_pTables->m_pAppearance != nullptr &&
           l_pTables->m_pAppearance->GetINTEntry(a_nAppearance, CTavString("SIZECATEGORY"), r_nSize) != 0;
}

void WriteLog(const CTavString& a_sLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
    }
}

}  // namespace qdccreature_equipment

namespace qcequip = qdccreature_equipment;

// ---- Slots ----

bool CQDCCreature::IsEquipmentSlot(uint32_t a_nSlot)
{
    return qcequip::SlotIndex(a_nSlot) >= 0;
}

// An invalid slot value and an empty slot both answer QD_OBJECT_INVALID; use IsEquipmentSlot to
// tell them apart.
uint32_t CQDCCreature::GetItemInSlot(uint32_t a_nSlot) const
{
    const int l_nIndex = qcequip::SlotIndex(a_nSlot);
    return l_nIndex >= 0 ? m_aEquipment[l_nIndex] : QD_OBJECT_INVALID;
}

// Writes the id and nothing more: possessors, models and the weapon kind are left to EquipToHand.
// A value that names no slot is ignored.
void CQDCCreature::SetItemInSlot(uint32_t a_nSlot, uint32_t a_oidItem)
{
    const int l_nIndex = qcequip::SlotIndex(a_nSlot);
    if (l_nIndex >= 0) {
        m_aEquipment[l_nIndex] = a_oidItem;
    }
}

// Resolves the id and hands over to the item version below. The invalid id goes there too, as a
// null item, which empties the slot.
void CQDCCreature::EquipToHand(uint32_t a_nSlot, uint32_t a_oidItem)
{
    CQDCItem* l_pItem = qcequip::ClientItem(a_oidItem);
    if (l_pItem != nullptr || a_oidItem == QD_OBJECT_INVALID) {
        EquipToHand(a_nSlot, l_pItem);
        return;
    }
    // An id the client holds no item for is kept, so that the slot shows the item once it comes.
    CTavString l_sLine;
    l_sLine.Format("Creature %x: EquipToHand %d %x\n", m_idSelf, static_cast<int>(a_nSlot), a_oidItem);
    qcequip::WriteLog(l_sLine);
    // Only the id is stored on this path; no possessor, hand model or weapon kind changes.
    SetItemInSlot(a_nSlot, a_oidItem);
}

void CQDCCreature::EquipToHand(uint32_t a_nSlot, CQDCItem* a_pItem)
{
    const uint32_t l_oidNew = a_pItem != nullptr ? a_pItem->m_idSelf : QD_OBJECT_INVALID;
    CTavString l_sLine;
    l_sLine.Format("Creature %x: EquipToHand %d %x\n", m_idSelf, static_cast<int>(a_nSlot), l_oidNew);
    qcequip::WriteLog(l_sLine);
    // A bit that names no slot stores nothing, and so changes no possessor either.
    if (!IsEquipmentSlot(a_nSlot)) {
        return;
    }
    if (a_pItem != nullptr) {
        a_pItem->GetPartObject(CQDCObject::kWholeModel);
        // Set before the former item is released; Release skips equal ids, so equipping the same
        // item again keeps this possessor.
        a_pItem->SetPossessor(m_idSelf);
    }
    // Read before the switch, since each case overwrites the slot and still needs the former id
    // for Release.
    const uint32_t l_oidOld = GetItemInSlot(a_nSlot);
    switch (a_nSlot) {
    case kSlotHead:
        qcequip::Release(l_oidOld, l_oidNew);
        SetItemInSlot(a_nSlot, l_oidNew);
        if (a_pItem != nullptr) {
            a_pItem->m_oidHolder = m_idSelf;
        }
        break;
    case kSlotChest:
    case kSlotCloak:
        if (a_nSlot == kSlotChest && a_pItem != nullptr) {
            // The qualified name calls the CQDCObject version directly, even if the item's class
            // overrides it. The model found is taken out of its scene.
            if (Gob* l_pObject = a_pItem->CQDCObject::GetPartObject(CQDCObject::kWholeModel)) {
                l_pObject->SetScene(nullptr);
            }
        }
        ClearAttachedObjects();
        qcequip::Release(l_oidOld, l_oidNew);
        SetItemInSlot(a_nSlot, l_oidNew);
        break;
    case kSlotRightHand:
    case kSlotLeftHand: {
        // A weapon moving from one hand into the other keeps its possessor, whichever of the two
        // changes comes first: the item leaving this hand is released only when the other hand
        // does not hold it.
        const uint32_t l_oidOther = GetItemInSlot(a_nSlot == kSlotRightHand ? kSlotLeftHand : kSlotRightHand);
        // For example, item 5 sits in the right hand and is then put in the left: both slots hold
        // 5. When the right hand is emptied next, the old id and the other hand's id are both 5,
        // so the item stays possessed.
        if (l_oidOther != l_oidOld) {
            qcequip::Release(l_oidOld, l_oidNew);
        }
        SetItemInSlot(a_nSlot, l_oidNew);
        DrawHandItem(a_nSlot, a_pItem);
        // Reads both hands from the slots, so it must come after SetItemInSlot or it would choose
        // the kind for the former item.
        UpdateAttackStyle();
        // The ready animation is played again only where it is the default one, and only once the
        // new weapon kind has been written to the model.
        if (GetDefaultAnimation() == qcequip::kReadyAnimation) {
            PlayAnimation(qcequip::kReadyAnimation);
        }
        break;
    }
    default:
        qcequip::Release(l_oidOld, l_oidNew);
        SetItemInSlot(a_nSlot, l_oidNew);
        break;
    }
    if (a_pItem != nullptr) {
        a_pItem->SetArea(nullptr);
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    // The quick bar belongs to the player's own creature; changes on other creatures leave it
    // alone.
    if (l_pApp != nullptr && l_pApp->GetPlayerCreatureId() == m_idSelf) {
        if (CPanelQuickBar* l_pQuickBar = l_pApp->GetQuickBar()) {
            l_pQuickBar->RefreshEquipState();
        }
    }
}

// Deletes the attached client objects and the impact models. EquipToHand calls it when the chest
// or cloak slot changes, before the new item is stored.
void CQDCCreature::ClearAttachedObjects()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    // Last first; each object leaves the list before it goes, so a destructor that looks at the
    // list finds it consistent.
    while (!m_aoidAttachedObjects.empty()) {
        const uint32_t l_oidObject = m_aoidAttachedObjects.back();
        m_aoidAttachedObjects.pop_back();
        CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(l_oidObject) : nullptr;
        CQDCObject* l_pClientObject = l_pObject != nullptr ? l_pObject->AsClientObject() : nullptr;
        // An id that no longer resolves to an object is merely dropped from the list. The creature
        // itself is never deleted here, even if its own id is listed.
        if (l_pClientObject != nullptr && l_pClientObject != this) {
            delete l_pClientObject;
        }
    }
    // The loop takes each pointer by reference so that the array entry itself becomes null;
    // otherwise a second call would delete the same model twice.
    for (Gob*& r_pImpact : m_apImpactModels) {
        if (r_pImpact != nullptr) {
            r_pImpact->SetScene(nullptr);
            delete r_pImpact;
            r_pImpact = nullptr;
        }
    }
}

// ---- Weapon kind and hand fit ----

int CQDCCreature::GetWeaponSizeDifference(const CQDCItem* a_pItem) const
{
    const CQDBaseItem* l_pBase = qcequip::BaseItemOf(a_pItem);
    // The base item test comes first and also covers a null item, so a_pItem may be read after it.
    // Item 111 counts as fitting whatever the creature's size.
    if (l_pBase == nullptr || a_pItem->m_nBaseItem == qcequip::kNoSizeItem) {
        return 0;
    }
    // The result of SizeCategory is ignored: without the table the size stays 0 and the difference
    // is the weapon size itself.
    int32_t l_nSize = 0;
    qcequip::SizeCategory(m_nAppearanceType, l_nSize);
    // Positive means too large for the creature: a weapon of size 4 for a creature of size 3 gives
    // 1, one of size 2 gives -1.
    return static_cast<int>(l_pBase->m_nWeaponSize) - l_nSize;
}

int CQDCCreature::GetHandFit(const CQDCItem* a_pItem) const
{
    const CQDBaseItem* l_pBase = qcequip::BaseItemOf(a_pItem);
    if (l_pBase == nullptr) {
        return kHandFitNone;
    }
    const uint32_t l_nBaseItem = a_pItem->m_nBaseItem;
    // Shields are settled before the weapon type test below, which would refuse one whose weapon
    // type is 0.
    if (qcequip::IsOneOf(l_nBaseItem, qcequip::kHeldShields)) {
        return kHandFitHeld;
    }
    if (l_nBaseItem == qcequip::kTowerShield) {
        int32_t l_nSize = 0;
        // A creature of size 3 can hold it and one of size 2 cannot; a size that cannot be looked
        // up counts as too small.
        return qcequip::SizeCategory(m_nAppearanceType, l_nSize) && l_nSize > 2 ? kHandFitHeld : kHandFitNone;
    }
    if (l_pBase->m_nWeaponType == 0) {
        return kHandFitNone;
    }
    // Ranged weapons are decided by base item alone; their size is not compared with the
    // creature's.
    if (l_pBase->m_nWeaponRanged != 0) {
        return qcequip::IsOneOf(l_nBaseItem, qcequip::kUnholdableRanged) ? kHandFitNone : kHandFitRanged;
    }
    const int l_nDifference = GetWeaponSizeDifference(a_pItem);
    // A creature of size 3 can thus hold weapons of sizes 1 to 3; size 4 gives 1 and is refused.
    return l_nDifference >= -2 && l_nDifference <= 0 ? kHandFitHeld : kHandFitNone;
}

// Chooses the model's weapon kind from what the two hand slots hold, and sets m_nByte beside it in
// the branches that know a value. It needs the slots already updated and does nothing without a
// model.
void CQDCCreature::UpdateAttackStyle()
{
    CQDCAnimBase* l_pModel = GetAnimBase();
    if (l_pModel == nullptr) {
        return;
    }
    CQDCItem* l_pRight = qcequip::ClientItem(GetItemInSlot(kSlotRightHand));
    CQDCItem* l_pLeft = qcequip::ClientItem(GetItemInSlot(kSlotLeftHand));
    const CQDBaseItem* l_pRightBase = qcequip::BaseItemOf(l_pRight);
    const CQDBaseItem* l_pLeftBase = qcequip::BaseItemOf(l_pLeft);
    uint8_t l_nStyle = CQDCAnimBase::kWeaponUnarmed;
    // A filled slot is told apart from a known item. An id whose item the client does not hold
    // counts as filled but has no base item, so a right hand like that gives the unarmed kind and
    // leaves m_nByte as it was.
    const bool l_bRightInSlot = GetItemInSlot(kSlotRightHand) != QD_OBJECT_INVALID;
    const bool l_bLeftInSlot = GetItemInSlot(kSlotLeftHand) != QD_OBJECT_INVALID;
    if (!l_bRightInSlot) {
        if (!l_bLeftInSlot) {
            l_pModel->m_nByte = 2;
        } else if (l_pLeftBase != nullptr) {
            if (l_pLeftBase->m_nWeaponWield == qcequip::kWieldShield) {
                l_nStyle = CQDCAnimBase::kWeaponUnarmedShield;
            }
            l_pModel->m_nByte = 2;
        }
    } else if (l_pRightBase != nullptr) {
        const uint8_t l_nWield = l_pRightBase->m_nWeaponWield;
        const int l_nDifference = GetWeaponSizeDifference(l_pRight);
        // Wields 4, 5, 6, 8 and 10 go to the other branch even when the size fits, since they have
        // weapon kinds of their own. The size range is the one GetHandFit uses.
        if (l_nDifference >= -2 && l_nDifference <= 0 && !qcequip::IsOneOf(l_nWield, {4, 5, 6, 8, 10})) {
            if (!l_bLeftInSlot) {
                l_nStyle = CQDCAnimBase::kWeaponOneHanded;
            } else if (l_pLeftBase != nullptr) {
                const int l_nLeftDifference = GetWeaponSizeDifference(l_pLeft);
                // Tested before the left item's size, so a shield counts whatever its difference
                // is.
                if (l_pLeftBase->m_nWeaponWield == qcequip::kWieldShield) {
                    l_nStyle = CQDCAnimBase::kWeaponOneHandedShield;
                } else if (l_nLeftDifference > 0 || l_nLeftDifference < -2) {
                    l_nStyle = CQDCAnimBase::kWeaponUnarmed;
                } else if (l_pLeftBase->m_nWeaponWield == qcequip::kWieldOneHandedOnly) {
                    l_nStyle = CQDCAnimBase::kWeaponOneHanded;
                } else {
                    l_nStyle = CQDCAnimBase::kWeaponTwoWeapons;
                    // With two weapons the value comes from the left one; the one-handed kinds
                    // below take it from the right.
                    l_pModel->m_nByte = l_pLeftBase->m_nWeaponType;
                }
            }
            if (l_nStyle == CQDCAnimBase::kWeaponOneHanded || l_nStyle == CQDCAnimBase::kWeaponOneHandedShield) {
                l_pModel->m_nByte = l_pRightBase->m_nWeaponType;
            }
        } else {
            // A weapon one size too large is used with both hands: size 4 on a creature of size 3
            // with wield 0 becomes two-handed, with wield 4 polearm2. Wields 5, 6, 8 and 10 stay
            // unarmed here and are settled by the switch below.
            if (l_nDifference == 1 && l_nWield != 8) {
                if (l_nWield == 4) {
                    l_nStyle = CQDCAnimBase::kWeaponPolearm2;
                } else if (!qcequip::IsOneOf(l_nWield, {5, 6, 10})) {
                    l_nStyle = CQDCAnimBase::kWeaponTwoHanded;
                }
            }
            // Reached by wields with kinds of their own, whatever their size, and by weapons that
            // fit no hand. With wield 0 and a difference of 2 or -3 the default leaves the
            // creature unarmed.
            if (l_nStyle == CQDCAnimBase::kWeaponUnarmed) {
                switch (l_nWield) {
                case 4:
                    l_nStyle = CQDCAnimBase::kWeaponPolearm2;
                    break;
                case 8:
                    l_nStyle = CQDCAnimBase::kWeaponPolearm;
                    break;
                case 5:
                    l_nStyle = CQDCAnimBase::kWeaponBow;
                    break;
                case 6:
                    l_nStyle = CQDCAnimBase::kWeaponCrossbow;
                    break;
                case 10:
                    l_nStyle = CQDCAnimBase::kWeaponThrowing;
                    break;
                default:
                    break;
                }
            }
            // This rests on the numeric order of the weapon kinds: a kind below kWeaponTwoHanded
            // leaves m_nByte unchanged, so renumbering the enum would change what is written here.
            if (l_nStyle >= CQDCAnimBase::kWeaponTwoHanded) {
                l_pModel->m_nByte = l_pRightBase->m_nWeaponType;
            }
        }
    }
    l_pModel->m_nWeaponKind = l_nStyle;
}

// ---- Drawing and hiding the held items ----

void CQDCCreature::DrawHandItem(uint32_t a_nSlot, CQDCItem* a_pItem)
{
    CQDCAnimBase* l_pModel = GetAnimBase();
    if (l_pModel == nullptr) {
        return;
    }
    // The item whose model hangs at a hand's whole-item part (251 the first hand's, 247 the
    // second's); null while no item's model hangs there.
    auto* l_pHands = dynamic_cast<CQDCAnimHands*>(l_pModel);
    // Asks the model, not the slots: by now the slot already holds the new item, while the model
    // may still show the former one.
    const auto l_itemAtPart = [l_pModel, l_pHands](uint8_t a_nPart) -> CQDCItem* {
        if (l_pHands == nullptr || l_pModel->GetPartObject(a_nPart) == nullptr) {
            return nullptr;
        }
        return qcequip::ClientItem(a_nPart == kLeftItemPart ? l_pHands->m_oidFirstHandItem
                                                            : l_pHands->m_oidSecondHandItem);
    };
    const auto l_isBow = [](const CQDCItem* a_pBow) {
        return a_pBow != nullptr &&
               (a_pBow->m_nBaseItem == qcequip::kLongbow || a_pBow->m_nBaseItem == qcequip::kShortbow);
    };
    uint16_t l_nDraw = kDrawLeftAnimation;
    uint8_t l_nShownPart = kLeftItemPart;
    // A bow hangs at the left part although it fills the right-hand slot. Both the incoming item
    // and the one still shown are tested, so replacing a bow with a sword also uses the left
    // animation and compares against the left part.
    if (a_nSlot == kSlotRightHand && !l_isBow(a_pItem) && !l_isBow(l_itemAtPart(kLeftItemPart))) {
        l_nDraw = kDrawRightAnimation;
        l_nShownPart = kRightItemPart;
    }
    if (l_pModel->HasAnimation(l_nDraw) != 0) {
        const CQDCItem* l_pShown = l_itemAtPart(l_nShownPart);
        // The model already shows this item, or the hand is empty and stays empty, so there is
        // nothing to play or hang.
        if (a_pItem == l_pShown && m_bWeaponDrawn == 0) {
            return;
        }
        if (a_pItem != l_pShown && m_bWeaponDrawn == 0) {
            UpdateCombatReadyPose(0, 0);
            m_nFidgetClock = 0;
            m_bFidgetPlaying = 0;
            // In fade state 0 the overlay is not played and the items are hung at once by the call
            // at the end.
            if (m_nFadeState != 0) {
                // Its "draw_weapon" event hangs the items.
                l_pModel->PlayOverlayAnimation(l_nDraw, 1);
                return;
            }
        }
    }
    // Also reached when the model lacks the draw animation or m_bWeaponDrawn is set.
    OnDrawWeapon();
}

// Takes the items off the model and clears their possessors, but the slots keep their ids, so
// GetItemInSlot still answers with them afterwards.
void CQDCCreature::ClearHands(int32_t a_bLeft, int32_t a_bRight)
{
    // Pairs each flag with its slot and with the hand number EquipItem takes: 0 for the left, 1
    // for the right.
    const struct {
        int32_t m_bClear;
        uint32_t m_nSlot;
        uint8_t m_nHand;
    } l_aHands[] = {{a_bLeft, kSlotLeftHand, 0}, {a_bRight, kSlotRightHand, 1}};
    for (const auto& r_hand : l_aHands) {
        if (r_hand.m_bClear == 0) {
            continue;
        }
        if (CQDCItem* l_pItem = qcequip::ClientItem(GetItemInSlot(r_hand.m_nSlot))) {
            l_pItem->SetPossessor(QD_OBJECT_INVALID);
        }
        if (CQDCAnimBase* l_pModel = GetAnimBase()) {
            l_pModel->EquipItem(QD_OBJECT_INVALID, CTavString(), r_hand.m_nHand, 1.0f);
        }
    }
}

// Changes only the pose and the model's hands; slots and possessors stay as they are.
// ShowHeldItems is the counterpart that removes the dummies.
void CQDCCreature::HideHeldItemsForGesture()
{
    UpdateCombatReadyPose(0, 0);
    if (CQDCAnimBase* l_pModel = GetAnimBase()) {
        l_pModel->SetHandDummies(CResRef(), CResRef());
    }
}

// The cast object is first compared with the invalid id, because an empty hand slot holds that
// same id and would otherwise match a spell cast from no object.
void CQDCCreature::HideHeldItemsForCasting()
{
    // A wand or staff the spell is used from stays in the hand.
    if (m_oidCastObject != QD_OBJECT_INVALID &&
        (m_oidCastObject == GetItemInSlot(kSlotRightHand) || m_oidCastObject == GetItemInSlot(kSlotLeftHand))) {
        return;
    }
    HideHeldItemsForGesture();
}

void CQDCCreature::ShowHeldItems()
{
    UpdateCombatReadyPose(1, 1);
    if (CQDCAnimBase* l_pModel = GetAnimBase()) {
        l_pModel->RemoveHandDummies();
    }
}

// ---- Appearance changes ----

CQDCAppearanceData CQDCCreature::GetAppearance() const
{
    // The two types can differ: while a change waits, StoreAppearance keeps the former type in
    // m_appearance and the new one in m_nAppearanceType. The caller gets the new one.
    CQDCAppearanceData l_appearance = m_appearance;
    l_appearance.m_nAppearanceType = m_nAppearanceType;
    return l_appearance;
}

// Applies the parts named by the flags through the builder and returns 1, or 0 if a model, body or
// colour build fails. Effects are hidden during the work and shown again on both ways out.
int CQDCCreature::UpdateAppearance(const CQDCAppearanceData& a_data, uint32_t a_nFlags)
{
    ++m_nAppearanceUpdates;
    HideVisualEffects();
    const bool l_bModel = (a_nFlags & kChangeAppearanceType) != 0;
    // A whole-model rebuild takes the place of the body rebuild, so with both flags set only
    // UpdateModel runs.
    const bool l_bBody = !l_bModel && (a_nFlags & kChangeBody) != 0;
    CQDCCreatureAppearance& r_builder = *m_pAppearance;
    const auto l_fail = [this]() {
        ShowVisualEffects();
        return 0;
    };
    if (l_bModel || l_bBody) {
        // Animation, position and directions are taken before the build and put back after it, so
        // that the creature carries on where it stood.
        const int16_t l_nDefault = GetDefaultAnimation();
        const uint16_t l_nCurrent = GetAnimation();
        const Vector l_vPosition = m_vPosition;
        const Vector l_vPathPosition = m_vPathPosition;
        const Vector l_vFacing = m_vOrientation;
        const Vector l_vMoveDirection = m_vMoveDirection;
        const Vector l_vStationaryFacing = m_vStationaryFacing;
        const int32_t l_nBuilt = l_bModel ? r_builder.UpdateModel(a_data) : r_builder.UpdateBodyParts(a_data);
        // Stored before the result is tested, so the data is kept even when the build fails.
        m_appearance = a_data;
        m_nAppearanceType = a_data.m_nAppearanceType;
        if (l_nBuilt == 0) {
            return l_fail();
        }
        SetPosition(l_vPosition);
        m_vPathPosition = l_vPathPosition;
        SetOrientation(l_vFacing);
        m_vMoveDirection = NormalizeVector(l_vMoveDirection);
        m_vStationaryFacing = NormalizeVector(l_vStationaryFacing);
        SetDefaultAnimation(static_cast<uint16_t>(l_nDefault));
        // A new body has none of the effects' engine objects hanging on it.
        if (l_bModel) {
            ReattachVisualEffects(0);
        }
        const uint16_t l_nReported = GetReportedAnimation();
        // A new model of a sitting or lying creature plays that pose again, 63 becoming 267 and 95
        // becoming 273. If only the body was rebuilt, such a creature's animation is left alone;
        // in the remaining cases the former animation resumes.
        if (l_bModel && (l_nReported == qcequip::kReportedSit || l_nReported == qcequip::kReportedLie)) {
            const uint16_t l_nPose =
                l_nReported == qcequip::kReportedSit ? qcequip::kSitAfterRebuild : qcequip::kLieAfterRebuild;
            PlayAnimation(l_nPose);
            QueueAnimation(l_nPose, nullptr);
        } else if (l_bModel || (l_nReported != qcequip::kReportedSit && l_nReported != qcequip::kReportedLie)) {
            ReplayDefaultAnimation();
            // The new model may lack the animation that was playing, in which case the default one
            // is used. Moving animations are accepted without the model having them.
            const bool l_bKnown = HasAnimation(l_nCurrent) != 0 || IsMovingAnimation(l_nCurrent);
            PlayAnimation(l_bKnown ? l_nCurrent : static_cast<uint16_t>(GetDefaultAnimation()));
        }
    }
    if ((a_nFlags & kChangeColors) != 0) {
        // Has to be set before UpdateBodyParts, which does the recolouring in this pass.
        r_builder.m_bForceRecolor = 1;
        const int32_t l_nBuilt = r_builder.UpdateBodyParts(a_data);
        m_appearance = a_data;
        if (l_nBuilt == 0) {
            return l_fail();
        }
    }
    if ((a_nFlags & kChangeHead) != 0) {
        r_builder.UpdateHead(a_data);
    }
    if ((a_nFlags & kChangeTail) != 0) {
        r_builder.UpdateTail(a_data);
    }
    if ((a_nFlags & kChangeWings) != 0) {
        r_builder.UpdateWings(a_data);
    }
    if ((a_nFlags & kChangeCloak) != 0) {
        CQDClientApp* l_pApp = GetQDClientApp();
        CQDClientOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetOptions() : nullptr;
        // Without options the cloak is built; only an option that is switched off prevents it. The
        // new data is stored below in either case.
        if (l_pOptions == nullptr || l_pOptions->m_bVisibleCloaks != 0) {
            r_builder.UpdateCloak(a_data);
        }
    }
    if ((a_nFlags & (kChangeHead | kChangeTail | kChangeWings | kChangeCloak | kChangeColors)) != 0) {
        m_appearance = a_data;
        m_nAppearanceType = a_data.m_nAppearanceType;
    }
    // A rebuilt body has no blob yet, or one sized for the old appearance.
    ApplyShadowDetail();
    ShowVisualEffects();
    // Cleared only on success and only after the pose choice above has read the reported
    // animation.
    if (m_bReportedState != 0) {
        m_nReportedAnimation = 0;
        m_bReportedState = 0;
    }
    return 1;
}

// Builds at once and always returns 1; whether the build worked is kept in m_bLastAppearanceBuilt.
int CQDCCreature::RebuildAppearance(const CQDCAppearanceData& a_appearance, uint32_t a_nFlags)
{
    ++m_nModelRebuilds;
    m_nLastRebuildFlags = a_nFlags;
    // The waiting state is cleared before the build, so a GetPartObject call made during it does
    // not start ApplyPendingAppearance as well.
    m_nPendingRebuildFlags = 0;
    m_nRebuildDelay = 0;
    m_bAppearanceBuildPending = 0;
    // A new type built now replaces any that waited.
    if ((a_nFlags & kChangeAppearanceType) != 0) {
        m_nPendingAppearanceType = kNoPendingAppearance;
    }
    // The data is taken either way: a model that does not load leaves the creature without it (the
    // builder logs it), and the next update tries again.
    m_bLastAppearanceBuilt = UpdateAppearance(a_appearance, a_nFlags);
    // UpdateAppearance stores the data only for the flags it handles, so this also covers a call
    // with none of them.
    m_appearance = a_appearance;
    m_nAppearanceType = a_appearance.m_nAppearanceType;
    return 1;
}

int CQDCCreature::StoreAppearance(const CQDCAppearanceData& a_appearance, uint32_t a_nFlags)
{
    // A new appearance type waits as the pending type; the current appearance keeps the former
    // type and phenotype until the change is applied, so that it can tell the type changed.
    const uint16_t l_nFormerType = m_appearance.m_nAppearanceType;
    const uint8_t l_nFormerPhenotype = m_appearance.m_nPhenotype;
    if ((a_nFlags & kChangeAppearanceType) != 0) {
        m_nPendingAppearanceType = a_appearance.m_nAppearanceType;
        m_nPendingPhenotype = a_appearance.m_nPhenotype;
    }
    // Flags of several stored changes add up until a rebuild clears them.
    m_nPendingRebuildFlags |= a_nFlags;
    PreloadAppearance(a_appearance, a_nFlags);
    // Tests the pending type, not this call's flags, so a colour change stored after a type change
    // keeps the former type too. With type 6 shown and 10 waiting, m_appearance stays at 6 while
    // m_nAppearanceType below becomes 10.
    if (m_nPendingAppearanceType != kNoPendingAppearance) {
        m_appearance.m_nAppearanceType = l_nFormerType;
        m_appearance.m_nPhenotype = l_nFormerPhenotype;
    }
    m_nAppearanceType = a_appearance.m_nAppearanceType;
    return 1;
}

void CQDCCreature::ApplyPendingAppearance()
{
    // Cleared first because GetPartObject calls this method while either is set; a request for the
    // model during the build would otherwise enter it again.
    m_nRebuildDelay = 0;
    m_bAppearanceBuildPending = 0;
    const bool l_bChanged =
        m_nPendingAppearanceType != kNoPendingAppearance && m_nPendingAppearanceType != m_appearance.m_nAppearanceType;
    // The pending type goes into the data the rebuild hands to the builder, whose record still
    // holds what the model shows; that difference is what makes it load the new model.
    if (m_nPendingAppearanceType != kNoPendingAppearance) {
        m_appearance.m_nAppearanceType = m_nPendingAppearanceType;
        m_appearance.m_nPhenotype = m_nPendingPhenotype;
    }
    m_nPendingAppearanceType = kNoPendingAppearance;
    ++m_nModelRebuilds;
    m_nLastRebuildFlags = kChangeAppearanceType | kFullRebuild;
    m_nPendingRebuildFlags = 0;
    // A copy, because UpdateAppearance takes its data by reference and writes m_appearance while
    // it still reads from that reference.
    const CQDCAppearanceData l_data = m_appearance;
    m_bLastAppearanceBuilt = UpdateAppearance(l_data, kChangeAppearanceType);
    // The second pass stands first in the condition so that it runs even if the first one failed;
    // the result is 1 only when both succeeded.
    m_bLastAppearanceBuilt = UpdateAppearance(l_data, kFullRebuild) != 0 && m_bLastAppearanceBuilt != 0 ? 1 : 0;
    // The rebuild may have brought in a new model, so the hidden state and zero alpha are applied
    // to it again.
    if (m_bHidden != 0) {
        SetFadeState(kFadeHidden);
        SetAlpha(0.0f, kWholeModel);
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    // An area without its scene yet gives none, and the model is not taken out of the one it is in.
    if (Scene* l_pScene = l_pArea != nullptr ? l_pArea->GetLoadedScene() : nullptr) {
        SetScene(l_pScene);
        ++m_nSceneReadds;
    }
    // Decided before the pending type was copied into m_appearance; afterwards the two would
    // always be equal. Only a real change of type hangs the held items again.
    if (l_bChanged) {
        OnDrawWeapon();
    }
}

Gob* CQDCCreature::GetPartObject(uint8_t a_nPart)
{
    return GetPartObject(a_nPart, 1);
}

// Builds a waiting appearance on demand, but only when the whole model is asked for and none
// exists yet. With a_bApply at 0 it just looks, and null can then mean that the model is still
// waiting.
Gob* CQDCCreature::GetPartObject(uint8_t a_nPart, int32_t a_bApply)
{
    CQDCAnimBase* l_pModel = GetAnimBase();
    if (l_pModel == nullptr) {
        return nullptr;
    }
    const bool l_bWaiting = m_nRebuildDelay != 0 || m_bAppearanceBuildPending != 0;
    if (a_bApply != 0 && l_bWaiting && a_nPart == kWholeModel && l_pModel->GetPartObject(kWholeModel) == nullptr) {
        ApplyPendingAppearance();
        CQDClientApp* l_pApp = GetQDClientApp();
        CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
        // A module can only have come from the application, so l_pApp is not null once l_pModule
        // is tested. The camera target had been held back until the player's creature had been
        // built.
        if (m_nRebuildDelay == 0 && l_pModule != nullptr && l_pApp->GetPlayerCreatureId() == m_idSelf &&
            m_bCameraPending != 0) {
            l_pModule->SetCameraTarget(m_idSelf, static_cast<int32_t>(m_nCameraMode));
            m_bCameraPending = 0;
            m_nCameraMode = 0;
        }
        // Fetched again because the build may have replaced the animation base, which would leave
        // the earlier pointer stale.
        l_pModel = GetAnimBase();
        if (l_pModel == nullptr) {
            return nullptr;
        }
    }
    return l_pModel->GetPartObject(a_nPart);
}
