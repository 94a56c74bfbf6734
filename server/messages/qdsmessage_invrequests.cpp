// What players do with items (major 12, Inventory) and which item panels their clients show
// (major 13 GuiInventory, 25 GuiContainer, 21 GuiCharacterSheet). Item requests become actions of
// the player's creature; a request that cannot start is answered with its refusal so that the
// client puts the item back. Panel reports set the player's panel records, which decide what the
// object update sends.
//
// Every id is a stranger's: an item must be an item, held by the creature that acts on it (or
// lying where the request says it lies), a slot flag must be one equipment slot, and a panel only
// shows a creature the player may see.
#include <cmath>

#include "gamerules/qdbaseitem.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/qdsplayerpanels.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdsobject.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"

namespace qdsmessage_invrequests {

// Minors of the requests in major 12, counted apart from those of the replies: a learn request
// arrives as 13 and is answered with 14.
enum : uint8_t {
    kEquip = 1,
    kDrop = 3,
    kPickUp = 5,
    kMove = 7,
    kTransfer = 9,
    kWeaponPair = 11,
    kUseItem = 12,
    kLearnScroll = 13,
};

constexpr uint16_t kFeedbackCursed = 246;
// Drop and PickUpOrTransfer pass this to ClearActionsForPlayerInput before they queue their own
// action.
constexpr int32_t kClearForItem = 2;
// Hands are given as slot flags, not slot numbers: 16 is 1 << 4 and 32 is 1 << 5. They can be
// compared directly with what EquippedSlot returns.
constexpr uint32_t kMainHand = 16;
constexpr uint32_t kOffHand = 32;
// Slots 0 to 17 exist, so the highest flag IsOneSlot accepts is 1 << 17, or 131072.
constexpr uint32_t kEquipmentSlots = 18;
constexpr uint8_t kLearntScrollMinor = 14;
// TakeOff passes this for both coordinates, since no particular grid cell was asked for.
constexpr uint8_t kAnyCell = 255;
constexpr float kDropHeight = 0.1f;
constexpr int8_t kSheetClosed = -1;
constexpr uint8_t kCharacterSheetMinor = 1;

// Like the other field structs here, it is filled by its own Read and then given to the action as
// const. The order of the reads is the message layout, so it must change together with the sender.
// The defaults stand for fields that were not sent.
struct ItemFields {
    uint32_t m_oidItem = QD_OBJECT_INVALID;
    void Read(CQDSMessage& r_message) { m_oidItem = r_message.ReadObjectId(); }
};

// m_oidFrom says which creature is to put the item on. Equip follows it only when it matches the
// creature in the other-inventory panel; otherwise the player's own creature acts.
struct EquipFields {
    uint32_t m_oidItem = QD_OBJECT_INVALID;
    uint32_t m_oidFrom = QD_OBJECT_INVALID;
    uint32_t m_nSlotFlag = 0;
    void Read(CQDSMessage& r_message)
    {
        m_oidItem = r_message.ReadObjectId();
        m_oidFrom = r_message.ReadObjectId();
        m_nSlotFlag = r_message.ReadDword();
    }
};

// The coordinates are raw floats from the client and may be NaN or infinite, which Drop tests
// before it uses them.
struct DropFields {
    uint32_t m_oidItem = QD_OBJECT_INVALID;
    float m_vPoint[3] = {0.0f, 0.0f, 0.0f};
    void Read(CQDSMessage& r_message)
    {
        m_oidItem = r_message.ReadObjectId();
        for (float& r_fCoordinate : m_vPoint) {
            r_fCoordinate = r_message.ReadFloat();
        }
    }
};

// An item, where it goes and the grid cell there.
struct PlaceFields {
    uint32_t m_oidItem = QD_OBJECT_INVALID;
    uint32_t m_oidTarget = QD_OBJECT_INVALID;
    uint8_t m_nX = 0;
    uint8_t m_nY = 0;
    void Read(CQDSMessage& r_message)
    {
        m_oidItem = r_message.ReadObjectId();
        m_oidTarget = r_message.ReadObjectId();
        m_nX = r_message.ReadByte();
        m_nY = r_message.ReadByte();
    }
};

// An invalid m_oidSecond means that one weapon alone was asked for. WeaponPair takes its pair
// rules from this id, not from whether the second item can be found.
struct PairFields {
    uint32_t m_oidFirst = QD_OBJECT_INVALID;
    uint32_t m_oidSecond = QD_OBJECT_INVALID;
    void Read(CQDSMessage& r_message)
    {
        m_oidFirst = r_message.ReadObjectId();
        // The second id is in the message only when this bool is set. Reading it regardless would
        // take bytes that do not belong to it.
        if (r_message.ReadBool() != 0) {
            m_oidSecond = r_message.ReadObjectId();
        }
    }
};

struct OpenFields {
    int32_t m_bOpen = 0;
    uint32_t m_oidCreature = QD_OBJECT_INVALID;
    void Read(CQDSMessage& r_message)
    {
        m_bOpen = r_message.ReadBool();
        m_oidCreature = r_message.ReadObjectId();
    }
};

// m_bOwn chooses between the player's own inventory panel and the other-creature panel.
struct PageFields {
    uint8_t m_nPage = 0;
    int32_t m_bOwn = 0;
    void Read(CQDSMessage& r_message)
    {
        m_nPage = r_message.ReadByte();
        m_bOwn = r_message.ReadBool();
    }
};

// The kind must stay signed, because the closed sheet is -1; read as an unsigned byte it would be
// 255 and miss the comparison with kSheetClosed.
struct SheetFields {
    int8_t m_nKind = kSheetClosed;
    uint32_t m_oidCreature = QD_OBJECT_INVALID;
    void Read(CQDSMessage& r_message)
    {
        m_nKind = r_message.ReadChar();
        m_oidCreature = r_message.ReadObjectId();
    }
};

// Lets messages without fields go through ReadThenAct like the rest.
struct NoFields {
    void Read(CQDSMessage& /*r_message*/) {}
};

// Ids from clients are resolved here. The result is null without an application, for the invalid
// id, for an id that names nothing, or for an object with no server side, so callers have one test
// to make.
CQDSObject* FindObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr || a_oidObject == QD_OBJECT_INVALID) {
        return nullptr;
    }
    CQDGameObject* l_pObject = l_pApp->GetGameObject(a_oidObject);
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// Also null when the id names something other than an item, so a creature or chest id sent as an
// item is turned away by the same null test. Holds relies on this to end its walk.
CQDSItem* FindItem(uint32_t a_oidItem)
{
    CQDSObject* l_pObject = FindObject(a_oidItem);
    return l_pObject != nullptr ? l_pObject->AsServerItem() : nullptr;
}

CQDSCreature* FindCreature(uint32_t a_oidCreature)
{
    CQDSObject* l_pObject = FindObject(a_oidCreature);
    return l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
}

// Null when the player has no game object or it is not a creature. The player pointer itself must
// be valid.
CQDSCreature* PlayersCreature(CQDSPlayer* a_pPlayer)
{
    CQDGameObject* l_pGame = a_pPlayer->GetGameObject();
    CQDSObject* l_pObject = l_pGame != nullptr ? l_pGame->AsServerObject() : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
}

// Whether the object holds the item: in its inventory, inside a container item it holds, or
// equipped. Nesting is bounded: containers do not go deeper than a few levels.
bool Holds(uint32_t a_oidHolder, const CQDSItem* a_pItem)
{
    // Walks upwards from the item. For a ring in a bag carried by a creature, the first round sees
    // the bag as possessor, the second sees the creature and returns true. The limit of eight
    // rounds also ends the walk if possessors ever formed a loop.
    for (int l_nDepth = 0; a_pItem != nullptr && l_nDepth < 8; ++l_nDepth) {
        if (a_pItem->m_oidPossessor == a_oidHolder) {
            return true;
        }
        // A possessor that is not an item, such as another creature or a chest, gives null here
        // and ends the loop with false.
        a_pItem = FindItem(a_pItem->m_oidPossessor);
    }
    return false;
}

// A mask with one bit for each slot the item fits. Without a base item it is 0, so the slot test
// in Equip fails and FirstSlot finds nothing.
uint32_t EquipableSlots(const CQDSItem* a_pItem)
{
    const CQDBaseItem* l_pBase = a_pItem->GetBaseItem();
    return l_pBase != nullptr ? l_pBase->m_nEquipableSlots : 0;
}

uint8_t WeaponType(const CQDSItem* a_pItem)
{
    const CQDBaseItem* l_pBase = a_pItem->GetBaseItem();
    return l_pBase != nullptr ? l_pBase->m_nWeaponType : 0;
}

bool IsOneSlot(uint32_t a_nSlotFlag)
{
    // Clearing the lowest set bit leaves 0 only if one bit was set: 16 & 15 is 0 and passes, while
    // 48 & 47 is 32 and is rejected. Zero needs its own test because it would pass this one. The
    // last test rejects flags from 1 << 18 upwards.
    return a_nSlotFlag != 0 && (a_nSlotFlag & (a_nSlotFlag - 1)) == 0 && a_nSlotFlag < (1u << kEquipmentSlots);
}

// Returns a slot flag rather than an index, with 0 for an item that is not worn or a creature
// without equipment.
uint32_t EquippedSlot(CQDSCreature* a_pCreature, CQDSItem* a_pItem)
{
    return a_pCreature->m_pEquippedItems != nullptr ? a_pCreature->m_pEquippedItems->GetSlotFromItem(a_pItem) : 0;
}

// The creature shown in the player's other-creature inventory panel; null when none.
CQDSCreature* ShownCreature(CQDSPlayer* a_pPlayer)
{
    return a_pPlayer->m_pOtherInventoryState != nullptr ? FindCreature(a_pPlayer->m_pOtherInventoryState->m_nOwnerId)
                                                        : nullptr;
}

// Queues the equip action on the player's creature or on the one shown in the other panel. Returns
// 1 once it is queued; each failure goes through Refuse, which sends the item and slot flag back
// and returns 0.
int Equip(CQDSMessage& r_message, CQDSPlayer* a_pPlayer, const EquipFields& a_order)
{
    const auto l_nPlayer = static_cast<uint32_t>(a_pPlayer->m_nPlayerId);
    auto Refuse = [&]() {
        r_message.SendInventoryEquipResult(l_nPlayer, a_order.m_oidItem, a_order.m_nSlotFlag, 0);
        return 0;
    };
    CQDSCreature* l_pOwn = PlayersCreature(a_pPlayer);
    CQDSItem* l_pItem = FindItem(a_order.m_oidItem);
    if (l_pOwn == nullptr || l_pItem == nullptr) {
        return Refuse();
    }
    // The player's own creature acts unless the request names the shown one. Any other id in
    // m_oidFrom is not an error; it just leaves this default. The requester id is set only when
    // another creature acts for the player.
    CQDSCreature* l_pActing = l_pOwn;
    uint32_t l_oidRequester = QD_OBJECT_INVALID;
    CQDSCreature* l_pShown = ShownCreature(a_pPlayer);
    if (a_order.m_oidFrom != QD_OBJECT_INVALID && l_pShown != nullptr && l_pShown->m_idSelf == a_order.m_oidFrom) {
        l_pActing = l_pShown;
        l_oidRequester = l_pOwn->m_idSelf;
    }
    // A cursed item may be put on by the creature that already holds it, but it may not pass to
    // another one by being equipped there.
    if (l_pItem->m_bCursed != 0 && !Holds(l_pActing->m_idSelf, l_pItem)) {
        l_pOwn->SendFeedbackMessage(kFeedbackCursed, nullptr, a_pPlayer);
        return Refuse();
    }
    // Only an item of the creatures the player handles may be put on.
    const bool l_bReachable =
        Holds(l_pOwn->m_idSelf, l_pItem) || (l_pShown != nullptr && Holds(l_pShown->m_idSelf, l_pItem));
    // AddEquipItemActions stands last so that short-circuiting keeps it from running until every
    // check has passed. For an item with slot mask 48, flag 16 gives 16 and goes on, while flag 1
    // gives 0 and is refused.
    if (!l_bReachable || !IsOneSlot(a_order.m_nSlotFlag) || (a_order.m_nSlotFlag & EquipableSlots(l_pItem)) == 0 ||
        l_pActing->AddEquipItemActions(a_order.m_oidItem, static_cast<int32_t>(a_order.m_nSlotFlag), 0, 0,
                                       l_oidRequester) == 0) {
        return Refuse();
    }
    return 1;
}

// Queues a drop of an item the creature holds, directly or inside a bag. A failed check and a
// failed queueing both leave l_bQueued false and share one refusal.
int Drop(CQDSMessage& r_message, CQDSPlayer* a_pPlayer, const DropFields& a_order)
{
    CQDSCreature* l_pCreature = PlayersCreature(a_pPlayer);
    CQDSItem* l_pItem = FindItem(a_order.m_oidItem);
    bool l_bQueued = false;
    if (l_pCreature != nullptr && l_pItem != nullptr && Holds(l_pCreature->m_idSelf, l_pItem) &&
        std::isfinite(a_order.m_vPoint[0]) && std::isfinite(a_order.m_vPoint[1]) && std::isfinite(a_order.m_vPoint[2])) {
        // Clearing waits until the request has passed its checks, so a bad one does not interrupt
        // what the creature is doing. It must also come before the new action is added, or it
        // could clear that too.
        l_pCreature->ClearActionsForPlayerInput(kClearForItem);
        l_bQueued = l_pCreature->AddDropItemActions(a_order.m_oidItem, a_order.m_vPoint[0], a_order.m_vPoint[1],
                                                    a_order.m_vPoint[2] + kDropHeight, 0) != 0;
    }
    if (!l_bQueued) {
        r_message.SendInventoryDropResult(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), a_order.m_oidItem, 0);
        return 0;
    }
    return 1;
}

// A chest, or a container lying in the world, is reached only through the container panel that
// shows it: a client naming another one by id would take from or fill any chest anywhere.
bool OutOfReach(CQDSPlayer* a_pPlayer, uint32_t a_oidHolder)
{
    CQDSObject* l_pHolder = FindObject(a_oidHolder);
    // No holder means there is no container to guard: an item lying loose has an invalid
    // possessor, and a transfer may name no target. Such cases are left to the action itself.
    if (l_pHolder == nullptr) {
        return false;
    }
    const CQDSItem* l_pBag = l_pHolder->AsServerItem();
    // World containers are placeables and bags that nobody possesses. A creature, or a bag with a
    // possessor, is not one, so this function does not hold it back.
    const bool l_bWorldContainer = l_pHolder->m_nObjectType == QD_OBJECT_TYPE_PLACEABLE ||
                                   (l_pBag != nullptr && l_pBag->m_oidPossessor == QD_OBJECT_INVALID);
    // With no container panel, every world container is out of reach. Otherwise only the one whose
    // id HandleGuiContainerMessage put there can be used.
    const CQDSContainerPanelState* l_pPanel = a_pPlayer->m_pInventoryState->m_pContainerPanel.get();
    return l_bWorldContainer && (l_pPanel == nullptr || l_pPanel->m_nContainerId != a_oidHolder);
}

// Both requests carry the same fields and differ in the action queued and in the refusal sent.
// Grid cells are passed on unchecked, for the action to judge.
int PickUpOrTransfer(CQDSMessage& r_message, CQDSPlayer* a_pPlayer, const PlaceFields& a_order, bool a_bPickUp)
{
    CQDSCreature* l_pCreature = PlayersCreature(a_pPlayer);
    const CQDSItem* l_pItem = FindItem(a_order.m_oidItem);
    bool l_bQueued = false;
    // A transfer tests both ends, the item's present holder and the target, since either could be
    // a chest the player has not opened. A pick-up skips this test.
    if (l_pCreature != nullptr && l_pItem != nullptr &&
        (a_bPickUp || (!OutOfReach(a_pPlayer, l_pItem->m_oidPossessor) && !OutOfReach(a_pPlayer, a_order.m_oidTarget)))) {
        l_pCreature->ClearActionsForPlayerInput(kClearForItem);
        l_bQueued = (a_bPickUp ? l_pCreature->AddPickUpItemActions(a_order.m_oidItem, a_order.m_oidTarget, a_order.m_nX,
                                                                   a_order.m_nY)
                               : l_pCreature->AddMoveItemInRepositoryActions(a_order.m_oidItem, a_order.m_oidTarget,
                                                                             a_order.m_nX, a_order.m_nY)) != 0;
    }
    if (!l_bQueued) {
        const auto l_nPlayer = static_cast<uint32_t>(a_pPlayer->m_nPlayerId);
        if (a_bPickUp) {
            r_message.SendInventoryGiveResult(l_nPlayer, a_order.m_oidItem, 0);
        } else {
            r_message.SendInventoryPickUpResult(l_nPlayer, a_order.m_oidItem, 0);
        }
        return 0;
    }
    return 1;
}

// Takes an item off or moves it to a target and cell. Unlike Equip, it finds the acting creature
// from who holds the item, not from an id in the request.
int Move(CQDSMessage& r_message, CQDSPlayer* a_pPlayer, const PlaceFields& a_order)
{
    CQDSCreature* l_pOwn = PlayersCreature(a_pPlayer);
    CQDSItem* l_pItem = FindItem(a_order.m_oidItem);
    CQDSCreature* l_pActing = l_pOwn;
    uint32_t l_oidRequester = QD_OBJECT_INVALID;
    CQDSCreature* l_pShown = ShownCreature(a_pPlayer);
    // The player's own creature may still be null at this point, so its id is read with a guard;
    // the null test follows below.
    if (l_pItem != nullptr && l_pShown != nullptr && Holds(l_pShown->m_idSelf, l_pItem)) {
        l_pActing = l_pShown;
        l_oidRequester = l_pOwn != nullptr ? l_pOwn->m_idSelf : QD_OBJECT_INVALID;
    }
    // Tells the client in a refusal which panel the item belongs to. It is derived from the
    // requester, so it must be worked out after the acting creature is settled.
    const int32_t l_bOther = l_oidRequester != QD_OBJECT_INVALID ? 1 : 0;
    auto Refuse = [&]() {
        r_message.SendInventoryUnequipResult(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), a_order.m_oidItem,
                                             l_bOther);
        return 0;
    };
    // l_pActing can be null only when l_pOwn is, because the shown creature replaces it only when
    // found. Testing l_pOwn first therefore protects the dereference in the last condition.
    if (l_pOwn == nullptr || l_pItem == nullptr || !Holds(l_pActing->m_idSelf, l_pItem)) {
        return Refuse();
    }
    // A familiar left to its own mind, or a hireling, may hand over what it cannot take off itself.
    if (l_pItem->m_bCursed != 0 && a_order.m_oidTarget != QD_OBJECT_INVALID &&
        a_order.m_oidTarget != l_pActing->m_idSelf && l_pActing->GetIsPlayerControlled()) {
        // Reached only when the target is some other object. A cursed item may still be moved with
        // no target or with the acting creature as target, as that does not give it away.
        l_pOwn->SendFeedbackMessage(kFeedbackCursed, nullptr, a_pPlayer);
        return Refuse();
    }
    if (l_pActing->AddUnequipActions(a_order.m_oidItem, a_order.m_oidTarget, a_order.m_nX, a_order.m_nY, 0, 0,
                                     l_oidRequester) == 0) {
        return Refuse();
    }
    return 1;
}

// Puts the item on into the slot unless it is there already.
void PutOn(CQDSCreature* a_pCreature, CQDSItem* a_pItem, uint32_t a_nSlotFlag)
{
    // A zero flag comes from FirstSlot when the item fits no slot, and then nothing is queued.
    // Comparing with the worn slot avoids queueing an equip that would change nothing.
    if (a_nSlotFlag != 0 && EquippedSlot(a_pCreature, a_pItem) != a_nSlotFlag) {
        a_pCreature->AddEquipItemActions(a_pItem->m_idSelf, static_cast<int32_t>(a_nSlotFlag), 0, 0,
                                         QD_OBJECT_INVALID);
    }
}

// The creature itself is the target, so the item goes back to its own inventory rather than to
// someone else.
void TakeOff(CQDSCreature* a_pCreature, CQDSItem* a_pItem)
{
    a_pCreature->AddUnequipActions(a_pItem->m_idSelf, a_pCreature->m_idSelf, kAnyCell, kAnyCell, 0, 0,
                                   QD_OBJECT_INVALID);
}

// The lowest slot flag of the mask; 0 for none.
uint32_t FirstSlot(uint32_t a_nSlots)
{
    // Adding 1 to the inverted mask gives its two's complement negative, which shares only the
    // lowest set bit: for 48 the result is 16. For 0 it is 0.
    return a_nSlots & (~a_nSlots + 1u);
}

// The weapon pair key: with both weapons in place it takes them off, otherwise it puts the second
// into the off hand (or its first slot) and the first into the main hand (or its first slot).
int WeaponPair(CQDSPlayer* a_pPlayer, const PairFields& a_order)
{
    CQDSCreature* l_pCreature = PlayersCreature(a_pPlayer);
    CQDSItem* l_pFirst = FindItem(a_order.m_oidFirst);
    // The first weapon is required and must be held. Unlike the other requests, this one ends
    // without sending a refusal.
    if (l_pCreature == nullptr || l_pFirst == nullptr || !Holds(l_pCreature->m_idSelf, l_pFirst)) {
        return 0;
    }
    CQDSItem* l_pSecond = FindItem(a_order.m_oidSecond);
    // A second item that is not held counts as not found, yet l_bPair below stays true because it
    // looks at the id. The pair then cannot be in place, so the key does not take the first weapon
    // off.
    if (l_pSecond != nullptr && !Holds(l_pCreature->m_idSelf, l_pSecond)) {
        l_pSecond = nullptr;
    }
    const bool l_bPair = a_order.m_oidSecond != QD_OBJECT_INVALID;
    const uint32_t l_nFirstSlot = EquippedSlot(l_pCreature, l_pFirst);
    // A single weapon is in place in any slot it fits. In a pair the first must be in the main
    // hand exactly: worn in the off hand (32), it counts as in place alone but not as half of a
    // pair.
    const bool l_bFirstInPlace =
        (l_nFirstSlot & EquipableSlots(l_pFirst)) != 0 && (!l_bPair || l_nFirstSlot == kMainHand);
    const uint32_t l_nSecondSlot = l_pSecond != nullptr ? EquippedSlot(l_pCreature, l_pSecond) : 0;
    // With no second weapon asked for there is nothing to wait for, so this is true. Otherwise the
    // second may sit in any slot that it fits.
    const bool l_bSecondInPlace = !l_bPair || (l_pSecond != nullptr && (l_nSecondSlot & EquipableSlots(l_pSecond)) != 0);
    if (l_bFirstInPlace && l_bSecondInPlace) {
        TakeOff(l_pCreature, l_pFirst);
        if (l_pSecond != nullptr) {
            TakeOff(l_pCreature, l_pSecond);
        }
        return 1;
    }
    if (l_pSecond != nullptr) {
        // An item with a weapon type goes to the off hand explicitly, since its lowest slot may be
        // the main hand: mask 48 would give 16. Something without a weapon type takes its lowest
        // slot.
        PutOn(l_pCreature, l_pSecond, WeaponType(l_pSecond) != 0 ? kOffHand : FirstSlot(EquipableSlots(l_pSecond)));
    }
    const uint32_t l_nFirstSlots = EquipableSlots(l_pFirst);
    // The main hand is used only if the item's mask allows it; any other item falls back to its
    // lowest slot, or to 0, which PutOn ignores.
    PutOn(l_pCreature, l_pFirst,
          WeaponType(l_pFirst) != 0 && (l_nFirstSlots & kMainHand) != 0 ? kMainHand : FirstSlot(l_nFirstSlots));
    // For a pair, whatever else is worn in either hand comes off. If the second item was not
    // found, l_pKeep is null for the off hand, so anything worn there is taken off. A single
    // weapon leaves the other hand alone.
    if (l_bPair && l_pCreature->m_pEquippedItems != nullptr) {
        for (const auto& [l_nSlot, l_pKeep] : {std::pair<uint32_t, CQDSItem*>{kMainHand, l_pFirst},
                                               std::pair<uint32_t, CQDSItem*>{kOffHand, l_pSecond}}) {
            CQDSItem* l_pWorn = l_pCreature->m_pEquippedItems->GetItemInSlot(l_nSlot);
            if (l_pWorn != nullptr && l_pWorn != l_pKeep) {
                TakeOff(l_pCreature, l_pWorn);
            }
        }
    }
    return 1;
}

}  // namespace qdsmessage_invrequests

// Chooses the fields and the action by minor. Equip, drop, pick-up, transfer and move return 1
// from their action when it was queued and 0 when refused; an unknown minor returns 0 without
// reading anything.
int CQDSMessage::HandleInventoryMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_invrequests;
    switch (a_nMinor) {
        case kEquip: {
            EquipFields l_fields;
            return ReadThenAct(l_fields, [&](const EquipFields& a_order) { return Equip(*this, a_pPlayer, a_order); });
        }
        case kDrop: {
            DropFields l_fields;
            return ReadThenAct(l_fields, [&](const DropFields& a_order) { return Drop(*this, a_pPlayer, a_order); });
        }
        // Pick-up and transfer share a layout, so they share this case, and the minor is compared
        // again inside to tell them apart.
        case kPickUp:
        case kTransfer: {
            PlaceFields l_fields;
            return ReadThenAct(l_fields, [&](const PlaceFields& a_order) {
                return PickUpOrTransfer(*this, a_pPlayer, a_order, a_nMinor == kPickUp);
            });
        }
        case kMove: {
            PlaceFields l_fields;
            return ReadThenAct(l_fields, [&](const PlaceFields& a_order) { return Move(*this, a_pPlayer, a_order); });
        }
        case kWeaponPair: {
            PairFields l_fields;
            return ReadThenAct(l_fields, [&](const PairFields& a_order) { return WeaponPair(a_pPlayer, a_order); });
        }
        case kUseItem: {
            ItemFields l_fields;
            return ReadThenAct(l_fields, [&](const ItemFields& a_order) {
                CQDSCreature* l_pCreature = PlayersCreature(a_pPlayer);
                CQDSItem* l_pItem = FindItem(a_order.m_oidItem);
                if (l_pCreature != nullptr && l_pItem != nullptr && Holds(l_pCreature->m_idSelf, l_pItem) &&
                    g_pVirtualMachine != nullptr) {
                    // Using an item runs a script on the item's id instead of queueing a creature
                    // action. The item must be held and the virtual machine must exist; otherwise
                    // nothing happens and no reply is sent.
                    g_pVirtualMachine->RunScript(CTavString("itemuse"), a_order.m_oidItem, 1);
                }
                return 0;
            });
        }
        case kLearnScroll: {
            ItemFields l_fields;
            return ReadThenAct(l_fields, [&](const ItemFields& a_order) {
                CQDSCreature* l_pCreature = PlayersCreature(a_pPlayer);
                CQDSItem* l_pItem = FindItem(a_order.m_oidItem);
                if (l_pCreature != nullptr && l_pItem != nullptr && Holds(l_pCreature->m_idSelf, l_pItem)) {
                    l_pCreature->LearnSpellFromScroll(a_order.m_oidItem);
                }
                // Sent whether or not the scroll was held or the spell was learnt, so it answers
                // the request without reporting success. Minor 14 carries only an id, which is why
                // SendInventoryObject is used.
                SendInventoryObject(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), a_order.m_oidItem,
                                    kLearntScrollMinor);
                return 1;
            });
        }
        default:
            return 0;
    }
}

// Minor 1 opens or closes a panel and minor 2 turns its page. These are reports of what the client
// shows, so a player without a game object or a view that is not allowed still gives 1.
int CQDSMessage::HandleGuiInventoryMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_invrequests;
    if (a_nMinor == 1) {
        OpenFields l_fields;
        return ReadThenAct(l_fields, [&](const OpenFields& a_order) {
            CQDSCreature* l_pOwn = PlayersCreature(a_pPlayer);
            if (a_pPlayer->GetGameObject() == nullptr) {
                return 1;
            }
            // No creature and the player's own creature both mean the player's own panel, which
            // needs no permission.
            if (a_order.m_oidCreature == QD_OBJECT_INVALID ||
                (l_pOwn != nullptr && a_order.m_oidCreature == l_pOwn->m_idSelf)) {
                a_pPlayer->m_pInventoryState->SetOpen(a_order.m_bOpen);
                return 1;
            }
            CQDSInventoryPanelState& r_other = *a_pPlayer->m_pOtherInventoryState;
            if (a_order.m_bOpen == 0) {
                r_other.SetOpen(0);
                // Closing needs no permission either. Dropping the owner makes ShownCreature
                // return null, so later equip and move requests act on the player's own creature
                // again.
                r_other.SetOwner(QD_OBJECT_INVALID);
            } else if (a_pPlayer->MayViewCharacterSheet(a_order.m_oidCreature) != 0) {
                // The right to view is tested when the panel opens, and ShownCreature later relies
                // on the owner stored here. If the view is not allowed, the panel keeps its
                // earlier state.
                r_other.SetOpen(1);
                r_other.SetOwner(a_order.m_oidCreature);
            }
            return 1;
        });
    }
    if (a_nMinor == 2) {
        PageFields l_fields;
        return ReadThenAct(l_fields, [&](const PageFields& a_order) {
            CQDSInventoryPanelState& r_panel =
                a_order.m_bOwn != 0 ? *a_pPlayer->m_pInventoryState : *a_pPlayer->m_pOtherInventoryState;
            r_panel.SetPage(a_pPlayer, a_order.m_nPage);
            return 1;
        });
    }
    return 1;
}

// Minor 1 sets which container the panel shows, and 2 and 3 turn its pages. OutOfReach decides
// from the id stored here whether a transfer may touch a world container.
int CQDSMessage::HandleGuiContainerMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_invrequests;
    CQDSContainerPanelState& r_panel = *a_pPlayer->m_pInventoryState->m_pContainerPanel;
    if (a_nMinor == 1) {
        ItemFields l_fields;
        return ReadThenAct(l_fields, [&](const ItemFields& a_order) {
            uint32_t l_oidContainer = a_order.m_oidItem;
            CQDSObject* l_pObject = FindObject(l_oidContainer);
            if (l_pObject == nullptr || (l_pObject->m_nObjectType != QD_OBJECT_TYPE_PLACEABLE &&
                                         l_pObject->m_nObjectType != QD_OBJECT_TYPE_ITEM)) {
                // An id that is unknown, or that is neither a placeable nor an item, is not
                // refused: it becomes the invalid id, which SetContainer then receives.
                l_oidContainer = QD_OBJECT_INVALID;
            } else if (CQDSItem* l_pItem = l_pObject->AsServerItem()) {
                CQDSCreature* l_pOwn = PlayersCreature(a_pPlayer);
                // An item must have a repository and be held by the player's creature. If not, the
                // panel is left as it was, unlike the case above. A placeable is not an item and
                // skips this test.
                if (l_pItem->m_pItemRepository == nullptr || l_pOwn == nullptr || !Holds(l_pOwn->m_idSelf, l_pItem)) {
                    return 1;
                }
            }
            r_panel.SetContainer(a_pPlayer, l_oidContainer, 0);
            return 1;
        });
    }
    NoFields l_fields;
    return ReadThenAct(l_fields, [&](const NoFields&) {
        if (a_nMinor == 2) {
            r_panel.NextPage(a_pPlayer);
        } else if (a_nMinor == 3) {
            r_panel.PreviousPage(a_pPlayer);
        }
        return 1;
    });
}

// Sets which creature's sheet the player shows and keeps the viewer counts of the old and new
// creatures in step. The fields are read before the minor is looked at, even for a minor that is
// then ignored.
int CQDSMessage::HandleGuiCharacterSheetMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_invrequests;
    SheetFields l_fields;
    return ReadThenAct(l_fields, [&](const SheetFields& a_order) {
        if (a_nMinor != kCharacterSheetMinor) {
            return 1;
        }
        int8_t l_nKind = a_order.m_nKind;
        uint32_t l_oidCreature = a_order.m_oidCreature;
        // A close is let through without asking for permission. A refused view is reported to the
        // client and then handled as a close, so a sheet that was open before is closed as well.
        if (l_nKind != kSheetClosed && a_pPlayer->MayViewCharacterSheet(l_oidCreature) == 0) {
            SendCharacterSheetRefused(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), l_oidCreature);
            l_nKind = kSheetClosed;
            l_oidCreature = QD_OBJECT_INVALID;
        }
        if (l_nKind == kSheetClosed) {
            // A close may still carry a creature id. Dropping it keeps that creature from gaining
            // a viewer below.
            l_oidCreature = QD_OBJECT_INVALID;
        }
        CQDSCharacterSheetState& r_sheet = *a_pPlayer->m_pCharacterSheetState;
        // A creature keeps its sheet values fresh only while some player shows them.
        if (CQDSCreature* l_pShown = FindCreature(r_sheet.m_nSheetCreatureId);
            l_pShown != nullptr && l_pShown->m_nStatsViewerCount > 0) {
            // The old creature loses its viewer before the new one gains one, so showing the same
            // creature again goes from 1 to 0 and back to 1. The test above keeps the count from
            // falling below zero.
            --l_pShown->m_nStatsViewerCount;
        }
        if (CQDSCreature* l_pNew = FindCreature(l_oidCreature)) {
            // When the sheet closes, the id is invalid and FindCreature returns null, so no
            // creature gains a viewer.
            ++l_pNew->m_nStatsViewerCount;
        }
        // This must follow the decrement, which reads the old id from the record. Overwriting it
        // earlier would leave the old creature with a viewer it no longer has.
        r_sheet.SetCreature(l_oidCreature);
        r_sheet.m_nSheetPage = l_nKind;
        if (l_nKind == kSheetClosed) {
            // Replaces the snapshot with a new default one on closing, so the next opened sheet is
            // not compared with values left from this creature.
            r_sheet.m_pSheetSnapshot = std::make_unique<CQDSPlayerSheetSnapshot>();
        }
        return 1;
    });
}
