// Debug information about one object for the asking player's debug display (major 33), and what
// nearby clients draw of ranged attacks and combat rounds (major 34).
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdstrigger.h"

namespace qdsmessage_debug {

// Answers debug requests about single objects and tells a client how projectiles and combat rounds
// look. A debug sender resolves the object id through the server application, casts it to the
// wanted kind and checks what its layout needs before it starts a message, so a refusal returns 0
// with nothing written. The fields then go out between CreateWriteMessage and SendWriteMessage, in
// an order the receiver has to follow exactly. Placeables and doors run through one template, both
// attack lists through one function, and spell projectiles through the general projectile sender.
constexpr uint8_t kMinorCreature = 1;
constexpr uint8_t kMinorItem = 2;
constexpr uint8_t kMinorPlaceable = 3;
constexpr uint8_t kMinorArea = 4;
constexpr uint8_t kMinorDoor = 6;
constexpr uint8_t kMinorTrigger = 7;
// The next three minors go out under the projectile major, so their values may repeat those of the
// debug minors above without a clash.
constexpr uint8_t kMinorProjectile = 1;
constexpr uint8_t kMinorAttacks = 2;
constexpr uint8_t kMinorAttacksWithDamage = 3;
// Slots are bits 0 to 17 of the equipment mask, which leaves room in the 32-bit field that carries
// it.
constexpr int kEquipmentSlots = 18;
constexpr uint16_t kAttackTypeFirst = 868;
// Damage kinds 0 to 2 are the physical ones, which the attack list leaves out of its sum.
constexpr int kFirstCountedDamage = 3;
// The low nine bits, 0 to 511. This has to match the width of 9 given to WriteWord in the attack
// list; change both together.
constexpr uint32_t kDamageFieldMask = 0x1ff;

// Gives null when there is no server application as well as when the look-up finds nothing, so
// callers need a single null test before they cast the result.
CQDGameObject* GameObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetGameObject(a_oidObject) : nullptr;
}

// Walks from the application to the faction manager to the faction, and a missing link anywhere
// ends in null. Callers treat that as a reason to refuse the whole message.
CQDSFaction* Faction(int32_t a_nFactionId)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSFactionManager* l_pManager = l_pApp != nullptr ? l_pApp->GetFactionManager() : nullptr;
    return l_pManager != nullptr ? l_pManager->GetFaction(a_nFactionId) : nullptr;
}

// An attack the client shows as a hit.
bool IsHit(uint8_t a_nResult)
{
    // Results outside this list, 0, 2, 4, 8 and 9 among them, count as no hit. In the attack list
    // without damage this answer decides how long a record is, so a change here changes the
    // layout.
    return a_nResult == 1 || a_nResult == 3 || a_nResult == 5 || a_nResult == 6 || a_nResult == 7 ||
           a_nResult == 10;
}

}  // namespace qdsmessage_debug

int CQDSMessage::SendDebugCreature(uint32_t a_nPlayerId, uint32_t a_oidCreature)
{
    using namespace qdsmessage_debug;
    CQDGameObject* l_pObject = GameObject(a_oidCreature);
    CQDSCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
    // The stats, the equipment and the inventory are dereferenced further down without another
    // test, so all three must be present here.
    if (l_pCreature == nullptr || l_pCreature->m_pStats == nullptr || l_pCreature->m_pEquippedItems == nullptr ||
        l_pCreature->m_pItemRepository == nullptr) {
        return 0;
    }
    CQDSFaction* l_pFaction = Faction(l_pCreature->GetFactionId());
    if (l_pFaction == nullptr) {
        return 0;
    }
    CreateWriteMessage(256, -1);
    WriteObjectId(a_oidCreature);
    WriteString(l_pCreature->m_sTag);
    WriteString(l_pFaction->m_sName);
    WriteResRef(l_pCreature->GetDialogResRef());
    WriteShort(l_pCreature->GetCurrentHitPoints(0));
    WriteShort(l_pCreature->GetMaxHitPoints(0));
    WriteShort(l_pCreature->GetArmorClass());
    WriteInt(l_pCreature->m_nAILevel);
    WriteFloat(l_pCreature->m_pStats->m_fChallengeRating);
    CQDSArea* l_pArea = l_pCreature->GetArea();
    // A creature that stands in no area still gets this field, from a default-constructed string,
    // so that the fields after it keep their places.
    WriteString(l_pArea != nullptr ? l_pArea->m_sTag : CTavString());
    uint32_t l_nMask = 0;
    CQDSItem* l_aEquipped[kEquipmentSlots] = {};
    // The items are gathered before anything is written because the mask has to precede the tags.
    // GetItemInSlot takes the slot's bit, not its index: slot 4 is asked for as 16. With items in
    // slots 0 and 4 the mask is 1 + 16 = 17.
    for (int i = 0; i < kEquipmentSlots; ++i) {
        l_aEquipped[i] = l_pCreature->m_pEquippedItems->GetItemInSlot(1u << i);
        if (l_aEquipped[i] != nullptr) {
            l_nMask |= 1u << i;
        }
    }
    WriteDword(l_nMask);
    // Tags follow in rising slot order with no slot number of their own. The receiver pairs the
    // first tag with the lowest set bit of the mask, the second with the next, and so on.
    for (CQDSItem* l_pItem : l_aEquipped) {
        if (l_pItem != nullptr) {
            WriteString(l_pItem->m_sTag);
        }
    }
    CQDSItemRepository& r_inventory = *l_pCreature->m_pItemRepository;
    WriteDword(static_cast<uint32_t>(r_inventory.GetItemCount()));
    for (int32_t i = 0; i < r_inventory.GetItemCount(); ++i) {
        // The inventory yields object ids, not pointers, so each entry is resolved and cast before
        // its tag can be read.
        CQDGameObject* l_pEntry = GameObject(r_inventory.GetItemIdAt(i));
        if (CQDSItem* l_pItem = l_pEntry != nullptr ? l_pEntry->AsServerItem() : nullptr) {
            WriteString(l_pItem->m_sTag);
        }
    }
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_DEBUG_INFO, kMinorCreature);
}

int CQDSMessage::SendDebugItem(uint32_t a_nPlayerId, uint32_t a_oidItem)
{
    CQDGameObject* l_pObject = qdsmessage_debug::GameObject(a_oidItem);
    CQDSItem* l_pItem = l_pObject != nullptr ? l_pObject->AsServerItem() : nullptr;
    if (l_pItem == nullptr) {
        return 0;
    }
    CreateWriteMessage(8, -1);
    WriteObjectId(a_oidItem);
    WriteString(l_pItem->m_sTag);
    WriteInt(l_pItem->GetPassivePropertyCount());
    for (int32_t i = 0; i < l_pItem->GetPassivePropertyCount(); ++i) {
        if (const CQDItemProperty* l_pProperty = l_pItem->GetPassiveProperty(i)) {
            WriteWord(l_pProperty->m_nPropertyName);
        }
    }
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_DEBUG_INFO, qdsmessage_debug::kMinorItem);
}

// Placeables and doors share their layout; a door adds its key name.
template <class TObject>
static int SendDebugPlaceableOrDoor(CQDSMessage& r_message, uint32_t a_nPlayerId, TObject* a_pObject,
                                    uint8_t a_nMinor, bool a_bKeyName)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    // A null object leaves the faction null too, so the test below covers both and the object may
    // be dereferenced after it.
    CQDSFaction* l_pFaction = a_pObject != nullptr ? qdsmessage_debug::Faction(a_pObject->m_nFactionId) : nullptr;
    // Nothing from the module is written, but without a loaded module the request is refused.
    if (l_pFaction == nullptr || l_pApp == nullptr || l_pApp->GetModule() == nullptr) {
        return 0;
    }
    r_message.CreateWriteMessage(8, static_cast<int32_t>(a_nPlayerId));
    r_message.WriteObjectId(a_pObject->m_idSelf);
    r_message.WriteLocString(a_pObject->m_sLocName, 0);
    r_message.WriteString(a_pObject->m_sTag);
    r_message.WriteByte(a_pObject->m_nHardness);
    r_message.WriteShort(a_pObject->GetCurrentHitPoints(0));
    r_message.WriteByte(a_pObject->m_nFortitude);
    r_message.WriteByte(a_pObject->m_nReflex);
    r_message.WriteByte(a_pObject->m_nWill);
    r_message.WriteResRef(CResRef(a_pObject->m_sTemplateResRef));
    r_message.WriteString(l_pFaction->m_sName);
    // This is an ordinary run-time test, so the branch is compiled for both object types and each
    // needs an m_sKeyName member, even though placeables never send it.
    if (a_bKeyName) {
        r_message.WriteString(a_pObject->m_sKeyName);
    }
    return r_message.SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_DEBUG_INFO, a_nMinor);
}

int CQDSMessage::SendDebugPlaceable(uint32_t a_nPlayerId, uint32_t a_oidPlaceable)
{
    CQDGameObject* l_pObject = qdsmessage_debug::GameObject(a_oidPlaceable);
    // A failed look-up or a wrong kind of object arrives in the template as null and is refused
    // there, so no check is needed here.
    return SendDebugPlaceableOrDoor(*this, a_nPlayerId, l_pObject != nullptr ? l_pObject->AsServerPlaceable() : nullptr,
                                    qdsmessage_debug::kMinorPlaceable, false);
}

int CQDSMessage::SendDebugDoor(uint32_t a_nPlayerId, uint32_t a_oidDoor)
{
    CQDGameObject* l_pObject = qdsmessage_debug::GameObject(a_oidDoor);
    // Passing true adds the key name as the last field; the separate minor tells the receiver to
    // expect it.
    return SendDebugPlaceableOrDoor(*this, a_nPlayerId, l_pObject != nullptr ? l_pObject->AsServerDoor() : nullptr,
                                    qdsmessage_debug::kMinorDoor, true);
}

int CQDSMessage::SendDebugTrigger(uint32_t a_nPlayerId, uint32_t a_oidTrigger)
{
    CQDGameObject* l_pObject = qdsmessage_debug::GameObject(a_oidTrigger);
    // An id that belongs to another kind of object is treated like an unknown one. Unlike
    // placeables and doors, a trigger needs no faction to be reported.
    CQDSTrigger* l_pTrigger = l_pObject != nullptr ? l_pObject->AsServerTrigger() : nullptr;
    if (l_pTrigger == nullptr) {
        return 0;
    }
    CreateWriteMessage(4, static_cast<int32_t>(a_nPlayerId));
    WriteObjectId(a_oidTrigger);
    WriteLocString(l_pTrigger->m_sLocName, 0);
    WriteString(l_pTrigger->m_sTag);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_DEBUG_INFO, qdsmessage_debug::kMinorTrigger);
}

int CQDSMessage::SendDebugArea(uint32_t a_nPlayerId, uint32_t a_oidArea)
{
    CQDGameObject* l_pObject = qdsmessage_debug::GameObject(a_oidArea);
    CQDSArea* l_pArea = l_pObject != nullptr ? l_pObject->AsServerArea() : nullptr;
    if (l_pArea == nullptr) {
        return 0;
    }
    CreateWriteMessage(8, -1);
    WriteObjectId(a_oidArea);
    WriteString(l_pArea->m_sTag);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_DEBUG_INFO, qdsmessage_debug::kMinorArea);
}

int CQDSMessage::SendProjectile(uint32_t a_nPlayerId, uint32_t a_oidSource, uint32_t a_oidTarget,
                                const float* a_vStart, const float* a_vEnd, uint32_t a_nDelay, uint8_t a_nPathType,
                                uint32_t a_nPathValue, uint8_t a_nBaseItem, uint8_t a_nResult,
                                uint8_t a_nLauncherValue)
{
    // Both pointers must lead to at least three floats, since the loops below read three from
    // each; only null can be detected here.
    if (a_vStart == nullptr || a_vEnd == nullptr) {
        return 0;
    }
    CreateWriteMessage(41, -1);
    WriteObjectId(a_oidSource);
    WriteObjectId(a_oidTarget);
    for (int i = 0; i < 3; ++i) {
        WriteFloat(a_vStart[i]);
    }
    for (int i = 0; i < 3; ++i) {
        WriteFloat(a_vEnd[i]);
    }
    WriteDword(a_nDelay);
    WriteByte(a_nPathType);
    // The path type just written decides the tail, so the receiver must branch on the same values.
    // Type 6 carries the path value alone, type 7 the path value and the launcher byte, and the
    // rest three single bytes without the path value.
    if (a_nPathType == 6) {
        WriteDword(a_nPathValue);
    } else if (a_nPathType == 7) {
        WriteDword(a_nPathValue);
        WriteByte(a_nLauncherValue);
    } else {
        WriteByte(a_nLauncherValue);
        WriteByte(a_nBaseItem);
        WriteByte(a_nResult);
    }
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_SAFE_PROJECTILE,
                            qdsmessage_debug::kMinorProjectile);
}

// The attack lists of both forms: the creature, whether the round opens with the special attack
// type, the attack count and one record per attack.
static int SendAttackListOfForm(CQDSMessage& r_message, uint32_t a_nPlayerId, CQDSCreature* a_pCreature,
                                bool a_bWithDamage)
{
    using namespace qdsmessage_debug;
    // A creature without a combat round is refused in the same way as a null creature.
    CQDSCombatRound* l_pRound = a_pCreature != nullptr ? a_pCreature->m_pCombatRound.get() : nullptr;
    if (l_pRound == nullptr) {
        return 0;
    }
    const int32_t l_nCount = l_pRound->GetTotalAttacks();
    r_message.CreateWriteMessage(128, -1);
    r_message.WriteObjectId(a_pCreature->m_idSelf);
    // A round without a first attack yields null here, and the flag is then written as 0.
    CQDSAttackData* l_pFirst = l_pRound->GetAttack(0);
    r_message.WriteBool(l_pFirst != nullptr && l_pFirst->m_nAttackType == kAttackTypeFirst ? 1 : 0);
    r_message.WriteByte(static_cast<uint8_t>(l_nCount));
    for (int32_t i = 0; i < l_nCount; ++i) {
        CQDSAttackData* l_pAttack = l_pRound->GetAttack(i);
        // Stands in for an attack the round cannot supply, so that the loop still writes a record
        // for that index. It is declared inside the loop body and outlives the reference bound to
        // it below.
        CQDSAttackData l_empty;
        const CQDSAttackData& r_attack = l_pAttack != nullptr ? *l_pAttack : l_empty;
        // In this form a hit is the flag alone. For results 1 and 4 the first record is a single
        // set flag, while the second is a cleared flag followed by the target, the animation, its
        // length, the result and the weapon attack type.
        if (!a_bWithDamage) {
            const bool l_bHit = IsHit(r_attack.m_nAttackResult);
            r_message.WriteBool(l_bHit ? 1 : 0);
            if (l_bHit) {
                continue;
            }
        }
        r_message.WriteObjectId(r_attack.m_oidReactObject);
        r_message.WriteWord(r_attack.m_nReactionAnimation);
        r_message.WriteWord(r_attack.m_nReactionAnimationLength);
        // Four bits hold 0 to 15, enough for the highest result IsHit knows, which is 10.
        r_message.WriteByte(r_attack.m_nAttackResult, 4);
        if (a_bWithDamage) {
            uint32_t l_nSum = 0;
            for (int l_nKind = kFirstCountedDamage; l_nKind < CQDSAttackData::kDamageSlots; ++l_nKind) {
                // Entries of zero or less must be skipped before the cast, because a -1 would turn
                // into a huge unsigned number. Counted kinds holding 12, -1 and 5 add up to 17.
                if (r_attack.m_aDamage[l_nKind] > 0) {
                    l_nSum += static_cast<uint32_t>(r_attack.m_aDamage[l_nKind]);
                }
            }
            // Sums up to 511 pass unchanged; above that only the low nine bits remain, so 520 goes
            // out as 8.
            r_message.WriteWord(static_cast<uint16_t>(l_nSum & kDamageFieldMask), 9);
            r_message.WriteBool(r_attack.m_bKillingBlow != 0 ? 1 : 0);
        }
        r_message.WriteByte(r_attack.m_nWeaponAttackType);
    }
    // The two forms differ in layout, and the minor is what tells the receiver which one follows.
    return r_message.SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_SAFE_PROJECTILE,
                                      a_bWithDamage ? kMinorAttacksWithDamage : kMinorAttacks);
}

// The short form: hits are reduced to a flag, and no damage or killing blow is sent.
int CQDSMessage::SendAttackList(uint32_t a_nPlayerId, CQDSCreature* a_pCreature)
{
    return SendAttackListOfForm(*this, a_nPlayerId, a_pCreature, false);
}

// The long form: every attack gets its full record, hit or not, with the damage sum and the
// killing blow flag.
int CQDSMessage::SendAttackListWithDamage(uint32_t a_nPlayerId, CQDSCreature* a_pCreature)
{
    return SendAttackListOfForm(*this, a_nPlayerId, a_pCreature, true);
}

bool CQDSMessage::SendSpellProjectile(uint32_t a_nPlayerId, uint32_t a_oidCaster, uint32_t a_oidTarget,
                                      const float* a_vStart, const float* a_vEnd, int32_t a_nTime, uint8_t a_nKind,
                                      int32_t a_nSpell, uint8_t a_nBaseItem)
{
    // A negative flight time cannot be drawn: the projectile lands at once.
    const uint32_t l_nDelay = a_nTime > 0 ? static_cast<uint32_t>(a_nTime) : 0;
    // The spell number travels as the path value, so it reaches the client only for kinds 6 and 7.
    // The base item also fills the launcher byte, which kind 7 sends after the spell, and the
    // attack result is fixed at 0. Null points make SendProjectile return 0, which becomes false
    // here.
    return SendProjectile(a_nPlayerId, a_oidCaster, a_oidTarget, a_vStart, a_vEnd, l_nDelay, a_nKind,
                          static_cast<uint32_t>(a_nSpell), a_nBaseItem, 0, a_nBaseItem) != 0;
}
