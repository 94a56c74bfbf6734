// Stacks the creature carries (merging one item into an equipped or carried stack, splitting a
// count off), the key it turns in a lock, the gold a failed barter gives back and a server chat
// line to the creature's player.
#include "gamerules/qdbaseitem.h"
#include "qdscreatureinternal.h"
#include "serverapp/qdsplayer.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/serveraimaster.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"

namespace qdscreature_stacks {

constexpr int32_t kBaseItemGold = 76;
// Fourteen slots, masks 1u << 0 to 1u << 13, are summed when the equipped weight is rebuilt after
// a partial merge.
constexpr int kStackWeightSlots = 14;
constexpr uint32_t kEventDestroyKey = 16;
constexpr uint32_t kScriptEventLocked = 28;
constexpr uint32_t kScriptEventUnlocked = 29;
constexpr uint16_t kFeedbackKeyUsed = 16;
constexpr float kDropHeight = 0.2f;

// An item counts as stackable when its base item allows a stack of two or more. A null item or one
// without a base item gives false, so callers may pass either.
bool Stacks(CQDSItem* a_pItem)
{
    CQDBaseItem* l_pBase = a_pItem != nullptr ? a_pItem->GetBaseItem() : nullptr;
    return l_pBase != nullptr && l_pBase->m_nStackSize >= 2;
}

// The repository that holds the item for this creature: its inventory, or a bag it carries.
CQDSItemRepository* HoldingRepository(CQDSCreature* a_pCreature, CQDSItem* a_pItem)
{
    // The creature's own inventory is asked first. Each repository is asked with ContainsItem, so
    // a possessor id alone never decides where the item is.
    if (a_pCreature->m_pItemRepository != nullptr && a_pCreature->m_pItemRepository->ContainsItem(a_pItem) != 0) {
        return a_pCreature->m_pItemRepository.get();
    }
    // Bags are followed one level deep: the item's possessor must be an item whose own possessor
    // is this creature. An item in a bag inside another bag gives null.
    CQDSItem* l_pBag = GetServerItem(a_pItem->m_oidPossessor);
    if (l_pBag != nullptr && l_pBag->m_oidPossessor == a_pCreature->m_idSelf && l_pBag->m_pItemRepository != nullptr &&
        l_pBag->m_pItemRepository->ContainsItem(a_pItem) != 0) {
        return l_pBag->m_pItemRepository.get();
    }
    return nullptr;
}

// Queues an event with zero delay and takes over a_pData. If there is no AI master or it refuses
// the event, the data is released here, so callers must not free or use it after the call.
void PostToObject(uint32_t a_oidCaller, uint32_t a_oidObject, int32_t a_nEventId, void* a_pData)
{
    CServerTavApp* l_pApp = qdscreature_internal::App();
    CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
    if (l_pMaster == nullptr || l_pMaster->AddEventAfterDelay(0, 0, a_oidCaller, a_oidObject, a_nEventId, a_pData) == 0) {
        CServerAIMaster::ReleaseEventData(a_nEventId, a_pData);
    }
}

// The lock of a door or placeable as a key sees it, by reference into either kind.
struct KeyLock {
    // Points into the door or placeable itself, so a write through it locks or unlocks the real
    // object. It is usable only while that object exists.
    int32_t* m_pLocked = nullptr;
    const CTavString* m_pKeyTag = nullptr;
    bool m_bAutoRemoveKey = false;
};

// False for an object that carries no lock.
bool LockOf(CQDSObject* a_pObject, KeyLock& r_lock)
{
    if (CQDSDoor* l_pDoor = a_pObject->AsServerDoor()) {
        r_lock = {&l_pDoor->m_bLocked, &l_pDoor->m_sKeyName, l_pDoor->m_bAutoRemoveKey != 0};
        return true;
    }
    if (CQDSPlaceable* l_pPlaceable = a_pObject->AsServerPlaceable()) {
        r_lock = {&l_pPlaceable->m_bLocked, &l_pPlaceable->m_sKeyName, l_pPlaceable->m_bAutoRemoveKey != 0};
        return true;
    }
    return false;
}

}  // namespace qdscreature_stacks

// Puts an item into the inventory and makes this creature its possessor. The pointer is passed by
// reference because AddItem may leave it on a different item, and the caller must go on with that
// one.
int CQDSCreature::AcquireItem(CQDSItem*& r_pItem, uint32_t /*a_oidPreviousHolder*/, uint8_t a_nX, uint8_t a_nY,
                              int a_bFeedback)
{
    if (r_pItem == nullptr || m_pItemRepository == nullptr) {
        return 0;
    }
    CQDSItem* l_pItem = r_pItem;
    // The count is read before AddItem, which may change the stack; SetPossessor then gets the
    // number that was really acquired.
    const int32_t l_nCount = l_pItem->m_nStackSize;
    // Only an item lying loose in an area, with no possessor, is taken out of it first.
    if (l_pItem->m_oidArea != QD_OBJECT_INVALID && l_pItem->m_oidPossessor == QD_OBJECT_INVALID) {
        l_pItem->RemoveFromArea();
    }
    if (m_pItemRepository->AddItem(r_pItem, a_nX, a_nY, 1) == 0) {
        return 0;
    }
    // The possessor is set only while the reference still names the item that came in. Otherwise
    // l_pItem is not touched again, and the call still succeeds with 1.
    if (r_pItem == l_pItem) {
        l_pItem->SetPossessor(m_idSelf, 1, a_bFeedback, l_nCount);
    }
    return 1;
}

// Moves as much of a_pItem as fits into a_pStack. A full merge deletes a_pItem, so the caller must
// not use that pointer afterwards.
void CQDSCreature::MergeItemIntoStack(CQDSItem* a_pStack, CQDSItem* a_pItem)
{
    using namespace qdscreature_stacks;
    if (a_pStack == nullptr || a_pItem == nullptr || a_pStack == a_pItem || !Stacks(a_pStack)) {
        return;
    }
    // Slot 0 means the stack is not worn; the steps on equipped weight and on equipping the rest
    // are then skipped.
    const uint32_t l_nSlot = m_pEquippedItems != nullptr ? m_pEquippedItems->GetSlotFromItem(a_pStack) : 0;
    // The weight is taken before the merge, since a full merge ends with the item deleted.
    const int32_t l_nWeight = a_pItem->GetWeight();
    if (a_pStack->MergeItem(a_pItem) != 0) {
        // The item leaves its repository before the delete below, or the repository would keep a
        // pointer to freed memory.
        if (CQDSItemRepository* l_pHolder = HoldingRepository(this, a_pItem)) {
            l_pHolder->RemoveItem(a_pItem);
        }
        // A worn stack grew by the whole item, so its weight is simply added: 10 worn and 5 merged
        // gives 15.
        if (l_nSlot != 0) {
            m_nEquippedWeight += l_nWeight;
        }
        a_pItem->SetPossessor(QD_OBJECT_INVALID, 0, 0, a_pItem->m_nStackSize);
        delete a_pItem;
    } else if (l_nSlot != 0) {
        // What did not fit stays a stack of its own, to be worn once the slot frees.
        AddEquipItemActions(a_pItem->m_idSelf, static_cast<int32_t>(l_nSlot), 0, 0, QD_OBJECT_INVALID);
        // After a partial merge the moved share of the weight is not known here, so the total is
        // rebuilt from the worn items.
        m_nEquippedWeight = 0;
        for (int i = 0; i < kStackWeightSlots; ++i) {
            if (CQDSItem* l_pWorn = m_pEquippedItems->GetItemInSlot(1u << i)) {
                m_nEquippedWeight += l_pWorn->GetWeight();
            }
        }
    }
    UpdateEncumbranceState(1);
}

// Splits a_nCount off a stack held in the inventory or a carried bag and puts the new stack in
// that same repository. Nothing happens if the creature does not hold the item or SplitItem gives
// no new item.
void CQDSCreature::SplitItemStack(CQDSItem* a_pItem, int32_t a_nCount)
{
    using namespace qdscreature_stacks;
    CQDSItemRepository* l_pRepository = a_pItem != nullptr ? HoldingRepository(this, a_pItem) : nullptr;
    if (l_pRepository == nullptr) {
        return;
    }
    CQDSItem* l_pNew = a_pItem->SplitItem(a_nCount);
    if (l_pNew == nullptr) {
        return;
    }
    // AddItem can change the pointer it is given, so it gets a copy and l_pNew keeps naming the
    // split-off stack.
    CQDSItem* l_pPlaced = l_pNew;
    if (l_pRepository->AddItem(l_pPlaced, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell, 0) == 0) {
        // With no room in the repository, the new stack loses its possessor and is laid at the
        // creature's own position, raised by 0.2.
        l_pNew->m_oidPossessor = QD_OBJECT_INVALID;
        if (CQDSArea* l_pArea = GetArea()) {
            l_pNew->AddToArea(l_pArea, m_vPosition[0], m_vPosition[1], m_vPosition[2] + kDropHeight, 1);
        }
    }
    UpdateEncumbranceState(1);
}

// Locks or unlocks a door or placeable with a matching key. The result is 1 when the lock ends in
// the wanted state and 0 when there is no lock, no key tag or no key.
int CQDSCreature::UseKey(uint32_t a_oidObject, int a_bLock)
{
    using namespace qdscreature_stacks;
    CServerTavApp* l_pApp = qdscreature_internal::App();
    CQDGameObject* l_pGame = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    CQDSObject* l_pObject = l_pGame != nullptr ? l_pGame->AsServerObject() : nullptr;
    KeyLock l_lock;
    if (l_pObject == nullptr || !LockOf(l_pObject, l_lock)) {
        return 0;
    }
    const bool l_bLock = a_bLock != 0;
    // A lock already in the wanted state succeeds at once, without a key, event or feedback. For
    // example, m_bLocked 1 with a_bLock 1 compares true with true and returns 1.
    if ((*l_lock.m_pLocked != 0) == l_bLock) {
        return 1;
    }
    const CTavString& l_sKeyTag = *l_lock.m_pKeyTag;
    // A lock that names no key cannot be worked by one, and stopping here keeps the empty tag out
    // of the searches below.
    if (l_sKeyTag.IsEmpty()) {
        return 0;
    }
    CQDSItem* l_pKey = nullptr;
    if (m_pItemRepository != nullptr) {
        l_pKey = GetServerItem(m_pItemRepository->FindItemWithTag(l_sKeyTag));
    }
    // Worn items are searched only when the inventory had no key, and the first match ends the
    // loop.
    if (l_pKey == nullptr && m_pEquippedItems != nullptr) {
        // Equipped keys are compared by their cleaned tag, as tags are stored.
        const CTavString l_sCleaned = l_sKeyTag.FilterIdentifier();
        for (int i = 0; i < kMaxEquipped && l_pKey == nullptr; ++i) {
            CQDSItem* l_pWorn = m_pEquippedItems->GetItemInSlot(1u << i);
            if (l_pWorn != nullptr && l_pWorn->m_sTag == l_sCleaned) {
                l_pKey = l_pWorn;
            }
        }
    }
    if (l_pKey == nullptr) {
        return 0;
    }
    // The key is not deleted here but sent an event, so l_pKey is not freed by this function.
    if (l_lock.m_bAutoRemoveKey) {
        PostToObject(m_idSelf, l_pKey->m_idSelf, kEventDestroyKey, nullptr);
    }
    *l_lock.m_pLocked = l_bLock ? 1 : 0;
    auto* l_pEvent = new CQDScriptEvent;
    l_pEvent->m_nType = l_bLock ? kScriptEventLocked : kScriptEventUnlocked;
    // PostToObject takes over the event, also on failure, so l_pEvent must not be used after this
    // call.
    PostToObject(m_idSelf, a_oidObject, QD_AI_EVENT_SCRIPT_EVENT, l_pEvent);
    SendFeedbackMessage(kFeedbackKeyUsed, nullptr, nullptr);
    return 1;
}

// Puts a gold item back into the inventory. It does nothing for other base items or for gold
// already held there, so a repeated call does not add it twice.
void CQDSCreature::ReturnGoldItem(uint32_t a_oidItem)
{
    CQDSItem* l_pItem = GetServerItem(a_oidItem);
    if (l_pItem == nullptr || l_pItem->m_nBaseItem != qdscreature_stacks::kBaseItemGold ||
        m_pItemRepository == nullptr || m_pItemRepository->ContainsItem(l_pItem) != 0) {
        return;
    }
    CQDSItem* l_pPlaced = l_pItem;
    // The possessor is written only if the item itself was placed. When AddItem leaves the
    // reference on another item, l_pItem is not touched.
    if (m_pItemRepository->AddItem(l_pPlaced, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell, 1) != 0 &&
        l_pPlaced == l_pItem) {
        l_pItem->m_oidPossessor = m_idSelf;
    }
}
