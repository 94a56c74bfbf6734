/*
 * Moves items between creatures, containers, placeables, stores and areas, and keeps their stacks,
 * properties and open panels in step. The helpers at the top reach the application, the module and
 * the AI master through pointers that may be null, and then answer null or do nothing. A transfer
 * takes the item out of its old holder first and ends in SetPossessor, which compares both
 * holders, queues the script events and stores the new id last. Queued events come back through
 * EventHandler, and a destroy event leads to DestroySelf, which detaches the item and deletes it.
 * The usable mask and use counts are cached, so the owning player is told only about changes
 * unless a send is forced.
 */
#include "serverworld/qdsitem.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdtwodimarrays.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/qdsplayerrecords.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverstats/qdscreaturestats.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/serveraimaster.h"
#include "serverworld/qdsbarter.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdsstore.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavtimers.h"
#include "worldinternal.h"

namespace qdsworld_internal {

CServerTavApp* App()
{
    return GetServerTavApp();
}

CQDSModule* Module()
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
}

// The fallback belongs to the caller, so the returned pointer may be used only as long as
// r_default lives.
CQDSModule::CScriptRunner* Runner(CQDSModule::CScriptRunner& r_default)
{
    CQDSModule* l_pModule = Module();
    return l_pModule != nullptr && l_pModule->m_pScriptRunner != nullptr ? l_pModule->m_pScriptRunner : &r_default;
}

CQDSObject* ObjectById(uint32_t a_oid)
{
    CServerTavApp* l_pApp = App();
    CQDGameObject* l_pGame = l_pApp != nullptr && a_oid != QD_OBJECT_INVALID ? l_pApp->GetGameObject(a_oid) : nullptr;
    return l_pGame != nullptr ? l_pGame->AsServerObject() : nullptr;
}

void JoinAIMaster(CQDSObject* a_pObject)
{
    if (CServerAIMaster* l_pMaster = AIMaster()) {
        l_pMaster->AddObject(a_pObject, 0);
    }
}

// The table entry is found by tag and id together, so this has to run while the object still
// carries the tag it was entered under.
void LeaveAIMasterAndTagTable(CQDSObject* a_pObject)
{
    if (CServerAIMaster* l_pMaster = AIMaster()) {
        l_pMaster->RemoveObject(a_pObject);
    }
    if (CQDSModule* l_pModule = Module(); l_pModule != nullptr && !a_pObject->m_sTag.IsEmpty()) {
        l_pModule->RemoveObjectFromTagTable(a_pObject->m_sTag, a_pObject->m_idSelf);
    }
}

// Without the shared timers a temporary one on the stack gives the reading, so callers always get
// a value and need no null check.
uint64_t UpdateStartMicroseconds()
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pTimers != nullptr) {
        return g_pTavBase->m_pTimers->GetMicroseconds();
    }
    CTavTimers l_timers;
    return l_timers.GetMicroseconds();
}

CServerAIMaster* AIMaster()
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
}

CQDSMessage* Message()
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
}

CQDSPlayer* PlayerByObjectId(uint32_t a_oid)
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr && a_oid != QD_OBJECT_INVALID ? l_pApp->GetPlayerByObjectId(a_oid) : nullptr;
}

void Log(const CTavString& a_sLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
    }
}

CQDBaseItem* BaseItem(int32_t a_nId)
{
    if (g_pRules == nullptr || g_pRules->m_pBaseItemArray == nullptr) {
        return nullptr;
    }
    return g_pRules->m_pBaseItemArray->GetBaseItem(a_nId);
}

// The member pointer selects the table, so one null check serves them all. The arrays keep
// ownership through their unique_ptr, and the caller must not delete the result.
C2DA* Table(std::unique_ptr<C2DA> CQDTwoDimArrays::*a_pMember)
{
    if (g_pRules == nullptr || g_pRules->GetTwoDimArrays() == nullptr) {
        return nullptr;
    }
    return (g_pRules->GetTwoDimArrays()->*a_pMember).get();
}

CQDSCreature* CreatureById(uint32_t a_oid)
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr && a_oid != QD_OBJECT_INVALID ? l_pApp->GetCreatureById(a_oid) : nullptr;
}

CQDSStore* StoreById(uint32_t a_oid)
{
    CServerTavApp* l_pApp = App();
    if (l_pApp == nullptr || a_oid == QD_OBJECT_INVALID) {
        return nullptr;
    }
    CQDGameObject* l_pObject = l_pApp->GetGameObject(a_oid);
    return l_pObject != nullptr ? l_pObject->AsServerStore() : nullptr;
}

uint32_t ModuleId()
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetModuleId() : QD_OBJECT_INVALID;
}

// Takes over a_pData in every case: the queue gets it, or it is released here when there is no
// master, no target or the event is refused. Callers must not touch or free the data after this
// call.
void QueueEvent(uint32_t a_oidCaller, uint32_t a_oidTarget, uint32_t a_nEventId, void* a_pData)
{
    CServerAIMaster* l_pMaster = AIMaster();
    if (l_pMaster == nullptr || a_oidTarget == QD_OBJECT_INVALID ||
        l_pMaster->AddEventAfterDelay(0, 0, a_oidCaller, a_oidTarget, static_cast<int32_t>(a_nEventId), a_pData) == 0) {
        CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pData);
    }
}

void QueueScriptEvent(uint32_t a_oidCaller, uint32_t a_oidTarget, CQDScriptEvent* a_pEvent)
{
    QueueEvent(a_oidCaller, a_oidTarget, QD_AI_EVENT_SCRIPT_EVENT, a_pEvent);
}

void SendFeedback(CQDSCreature* a_pCreature, uint16_t a_nNumber, uint32_t a_oidItem, int32_t a_nInteger)
{
    if (a_pCreature == nullptr) {
        return;
    }
    // Allocated only after the null check, so the early return leaves nothing behind.
    // SendFeedbackMessage receives the record and it is not used here again.
    auto* l_pRecord = new CQDFeedbackMessage;
    if (a_oidItem != QD_OBJECT_INVALID) {
        l_pRecord->SetObjectID(0, a_oidItem);
    }
    l_pRecord->SetInteger(0, a_nInteger);
    a_pCreature->SendFeedbackMessage(a_nNumber, l_pRecord, nullptr);
}

// Handles an item that is worn, packed or both, and answers 1 if it was found in either place. The
// encumbrance update and the quick bar removal run even when it was found in neither.
int CreatureRemoveItem(CQDSCreature* a_pCreature, CQDSItem* a_pItem, int a_bFeedback, int a_bClearPossessor)
{
    if (a_pCreature == nullptr || a_pItem == nullptr) {
        return 0;
    }
    int l_bRemoved = 0;
    // Read before UnequipItem, because the property removal and the weight test below still need
    // the slot the item was worn in.
    const uint32_t l_nSlot = a_pCreature->m_pEquippedItems->GetSlotFromItem(a_pItem);
    if (l_nSlot != 0) {
        a_pCreature->m_pEquippedItems->UnequipItem(a_pItem);
        a_pItem->RemoveItemProperties(a_pCreature, l_nSlot);
        // Only slot values below 0x4000 count towards m_nEquippedWeight, so items in higher slots
        // must not be subtracted.
        if (l_nSlot < 0x4000) {
            a_pCreature->m_nEquippedWeight -= a_pItem->GetWeight();
        }
        l_bRemoved = 1;
    }
    if (a_pCreature->m_pItemRepository->RemoveItem(a_pItem) != 0) {
        l_bRemoved = 1;
    }
    a_pCreature->UpdateEncumbranceState(a_bFeedback);
    // A caller that sets a new possessor itself passes 0, as AcquireItem does. Clearing the id
    // here would split one move into a loss and a gain, and the later acquired event would no
    // longer name the old holder.
    if (a_bClearPossessor != 0) {
        a_pItem->SetPossessor(QD_OBJECT_INVALID, 1, 0, a_pItem->m_nStackSize);
    }
    a_pCreature->RemoveItemFromQuickBar(a_pItem->m_idSelf);
    return l_bRemoved;
}

}  // namespace qdsworld_internal

using namespace qdsworld_internal;

namespace qdsitem_core {

// The first five values are script event types for CQDScriptEvent::m_nType. kUseUnit is of another
// kind: an AI event id that EventHandler switches on.
constexpr uint32_t kScriptItemAcquired = 19;
constexpr uint32_t kScriptItemLost = 20;
constexpr uint32_t kScriptOpened = 22;
constexpr uint32_t kScriptClosed = 23;
constexpr uint32_t kScriptDisturbed = 27;
constexpr uint32_t kUseUnit = 16;

// A creature that may hold items: the possessor itself, or the holder of a container item.
CQDSCreature* HolderCreature(uint32_t a_oidPossessor)
{
    if (CQDSCreature* l_pCreature = CreatureById(a_oidPossessor)) {
        return l_pCreature;
    }
    CQDSItem* l_pContainer = GetServerItem(a_oidPossessor);
    // Looks through one level of container only. That matches AcquireItem, which refuses to put an
    // item with a repository into another container.
    if (l_pContainer != nullptr && l_pContainer->m_pItemRepository != nullptr) {
        return CreatureById(l_pContainer->m_oidPossessor);
    }
    return nullptr;
}

}  // namespace qdsitem_core

CQDSItem* GetServerItem(uint32_t a_oidItem)
{
    CServerTavApp* l_pApp = App();
    if (l_pApp == nullptr || a_oidItem == QD_OBJECT_INVALID) {
        return nullptr;
    }
    CQDGameObject* l_pObject = l_pApp->GetGameObject(a_oidItem);
    return l_pObject != nullptr ? l_pObject->AsServerItem() : nullptr;
}

CQDSItem* NewItemForStoredId(uint32_t a_oidStored)
{
    CServerTavApp* l_pApp = App();
    const bool l_bTaken = l_pApp != nullptr && a_oidStored != QD_OBJECT_INVALID && l_pApp->GetGameObject(a_oidStored) != nullptr;
    // A taken id is replaced by QD_OBJECT_INVALID before construction, so the new item never
    // competes with the object that already holds it.
    auto* l_pItem = new CQDSItem(l_bTaken ? QD_OBJECT_INVALID : a_oidStored);
    // The item is kept if the lookup by its own id leads back to it, or if there is no application
    // or object array to check against. Otherwise it is not registered under that id and gets
    // replaced below.
    if (l_pApp == nullptr || l_pApp->GetObjectArray() == nullptr || l_pApp->GetGameObject(l_pItem->m_idSelf) == l_pItem) {
        if (l_bTaken) {
            char l_aLine[96];
            std::snprintf(l_aLine, sizeof(l_aLine), "Item id %x is taken; the item gets a new id\n", a_oidStored);
            Log(CTavString(l_aLine));
        }
        return l_pItem;
    }
    // The array refused the stored id: a fresh one.
    delete l_pItem;
    char l_aLine[96];
    std::snprintf(l_aLine, sizeof(l_aLine), "Item id %x is no valid id; the item gets a new id\n", a_oidStored);
    Log(CTavString(l_aLine));
    return new CQDSItem(QD_OBJECT_INVALID);
}

// Accepts 1 to 16 ASCII letters, digits and underscores: "sword_01" passes, while an empty name,
// "a.b" or anything with a slash or space fails.
bool IsPlainResourceName(const CTavString& a_sName)
{
    const int32_t l_nLength = a_sName.GetLength();
    if (l_nLength < 1 || l_nLength > 16) {
        return false;
    }
    for (int32_t i = 0; i < l_nLength; ++i) {
        const char c = a_sName[i];
        const bool l_bOk = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!l_bOk) {
            return false;
        }
    }
    return true;
}

// Joins in the constructor body, when both bases are built and the object has its id. The
// destructor takes the item out again.
CQDSItem::CQDSItem(uint32_t a_nId) : CQDItem(), CQDSObject(QD_OBJECT_TYPE_ITEM, a_nId, 1, 1)
{
    JoinAIMaster(this);
}

CQDSItem::~CQDSItem()
{
    CServerTavApp* l_pApp = App();
    if (l_pApp != nullptr && !m_sTag.IsEmpty()) {
        if (CQDSModule* l_pModule = l_pApp->GetModule()) {
            l_pModule->RemoveObjectFromTagTable(m_sTag, m_idSelf);
        }
    }
    // Reset by hand so that the repository's destructor runs while the item's other members are
    // still intact, not during member destruction after this body.
    m_pItemRepository.reset();
    if (m_oidArea != QD_OBJECT_INVALID) {
        RemoveFromArea();
    }
    if (CServerAIMaster* l_pMaster = AIMaster()) {
        l_pMaster->RemoveObject(this);
    }
}

CQDBaseItem* CQDSItem::GetBaseItem() const
{
    return BaseItem(m_nBaseItem);
}

bool CQDSItem::IsContainer() const
{
    CQDBaseItem* l_pBase = GetBaseItem();
    return l_pBase != nullptr && l_pBase->m_bContainer != 0;
}

// Hands the current world day and time to the effect list. Without an application or timer the
// update is skipped and the effects stay as they are.
void CQDSItem::AIUpdate()
{
    CServerTavApp* l_pApp = App();
    CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
    if (l_pTimer != nullptr) {
        uint32_t l_nDay = 0;
        uint32_t l_nTime = 0;
        l_pTimer->GetWorldTime(&l_nDay, &l_nTime);
        UpdateEffectList(l_nDay, l_nTime);
    }
}

// Decides who frees the event data: a case that returns has passed the data on or released it, and
// a case that breaks leaves it to the release at the end. A new case must follow one of the two
// ways, or the data leaks or is freed twice.
void CQDSItem::EventHandler(uint32_t a_nEventId, uint32_t /*a_oidCaller*/, void* a_pEventData, uint32_t /*a_nDay*/,
                            uint32_t /*a_nTimeOfDay*/)
{
    switch (a_nEventId) {
    case QD_AI_EVENT_RUN_SITUATION: {
        CQDSModule::CScriptRunner l_default;
        Runner(l_default)->RunScriptSituation(static_cast<CScriptSituation*>(a_pEventData), m_idSelf);
        return;
    }
    case QD_AI_EVENT_APPLY_EFFECT:
        if (a_pEventData != nullptr) {
            ApplyEffect(static_cast<CGameEffect*>(a_pEventData), 0, 0);
            return;
        }
        break;
    case QD_AI_EVENT_REMOVE_EFFECT:
        if (a_pEventData != nullptr) {
            RemoveEffectById(static_cast<CGameEffect*>(a_pEventData)->m_nId);
        }
        break;
    case qdsitem_core::kUseUnit: {
        // The last unit is destroyed through a queued event, not directly, because the rest of
        // this case still uses the item. A stack of 5 simply becomes 4.
        if (m_nStackSize < 2) {
            QueueEvent(m_idSelf, m_idSelf, QD_AI_EVENT_DESTROY, nullptr);
        } else {
            --m_nStackSize;
        }
        if (CQDSCreature* l_pCreature = CreatureById(m_oidPossessor)) {
            if (l_pCreature->m_pEquippedItems->IsItemEquipped(this)) {
                if (CQDBaseItem* l_pBase = GetBaseItem()) {
                    l_pCreature->m_nEquippedWeight -= l_pBase->m_nWeight;
                }
            }
            l_pCreature->UpdateEncumbranceState(1);
        }
        break;
    }
    // Has to return and not break, since DestroySelf deletes this object. The data is released
    // first, and an item with m_bDestroyable at 0 ignores the event.
    case QD_AI_EVENT_DESTROY:
        CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
        if (m_bDestroyable != 0) {
            DestroySelf();
        }
        return;
    default:
        break;
    }
    CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
}

// Ends in delete this, so neither the caller nor any later line may use the item. It must have
// been created with new.
void CQDSItem::DestroySelf()
{
    // Comes first, while the item still has its id and possessor, so that the players' panels can
    // be found and emptied.
    CloseItemForAllPlayers();
    CServerTavApp* l_pApp = App();
    CQDGameObject* l_pHolder = l_pApp != nullptr && m_oidPossessor != QD_OBJECT_INVALID
                                   ? l_pApp->GetGameObject(m_oidPossessor)
                                   : nullptr;
    if (l_pHolder != nullptr) {
        // Each kind of holder takes the item out of its own storage before the possessor is
        // cleared. For a creature both steps happen inside CreatureRemoveItem.
        if (CQDSCreature* l_pCreature = l_pHolder->AsServerCreature()) {
            CreatureRemoveItem(l_pCreature, this, 1, 1);
        } else if (CQDSItem* l_pContainer = l_pHolder->AsServerItem()) {
            if (l_pContainer->m_pItemRepository != nullptr) {
                l_pContainer->m_pItemRepository->RemoveItem(this);
            }
            // The old id is still set at this point, so SetPossessor can find the creature that
            // carries the container and report the loss to it.
            SetPossessor(QD_OBJECT_INVALID, 1, 1, m_nStackSize);
        } else if (CQDSPlaceable* l_pPlaceable = l_pHolder->AsServerPlaceable()) {
            if (l_pPlaceable->m_bHasInventory != 0 && l_pPlaceable->m_pItemRepository != nullptr) {
                l_pPlaceable->m_pItemRepository->RemoveItem(this);
            }
            SetPossessor(QD_OBJECT_INVALID, 1, 1, m_nStackSize);
        } else if (CQDSStore* l_pStore = l_pHolder->AsServerStore()) {
            l_pStore->RemoveItem(this);
            SetPossessor(QD_OBJECT_INVALID, 1, 1, m_nStackSize);
        }
    } else if (m_oidBarterOwner != QD_OBJECT_INVALID) {
        // The trade offer that held the item keeps no id of a deleted item.
        CQDSCreature* l_pTrader = CreatureById(m_oidBarterOwner);
        if (CQDSBarter* l_pBarter = l_pTrader != nullptr ? l_pTrader->GetBarter(0) : nullptr) {
            l_pBarter->PullItemOut(this);
        }
    }
    if (m_oidArea != QD_OBJECT_INVALID) {
        RemoveFromArea();
    }
    SetPosition(0.0f, 0.0f, 0.0f, 1);
    delete this;
}

// ---- Placement ----

int CQDSItem::AddToArea(CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ, int a_bRunScripts)
{
    // Leaves the earlier area first, so the item is never listed in two. A null area therefore
    // still takes the item out of where it was, and the answer is 0.
    RemoveFromArea();
    SetArea(nullptr);
    if (a_pArea == nullptr) {
        return 0;
    }
    SetArea(a_pArea);
    // The position is set before the item is added, so that it is already in place when
    // AddObjectToArea runs with scripts enabled.
    SetPosition(a_fX, a_fY, a_fZ, 1);
    return a_pArea->AddObjectToArea(m_idSelf, a_bRunScripts);
}

// May be called for an item that lies in no area; it then only clears the area and puts the
// position back to the origin.
void CQDSItem::RemoveFromArea()
{
    if (CQDSArea* l_pArea = GetArea()) {
        l_pArea->RemoveObjectFromArea(m_idSelf);
    }
    SetArea(nullptr);
    SetPosition(0.0f, 0.0f, 0.0f, 1);
}

CQDSCreature* CQDSItem::GetCreatureHolder() const
{
    return qdsitem_core::HolderCreature(m_oidPossessor);
}

// Queues one event for one item. A lost event carries only the item, and with a_bObjects set the
// event also names the old possessor, the new creature and the count.
void CQDSItem::SendPossessionEvents(uint32_t a_oidTarget, uint32_t a_oidCaller, uint32_t a_nType, uint32_t a_oidItem,
                                    uint32_t a_oidObject1, uint32_t a_oidObject2, int32_t a_nInteger, bool a_bObjects)
{
    auto* l_pEvent = new CQDScriptEvent;
    l_pEvent->m_nType = a_nType;
    l_pEvent->SetObject(0, a_oidItem);
    if (a_bObjects) {
        l_pEvent->SetObject(1, a_oidObject1);
        l_pEvent->SetObject(2, a_oidObject2);
        l_pEvent->SetInteger(0, a_nInteger);
    }
    QueueScriptEvent(a_oidCaller, a_oidTarget, l_pEvent);
}

// Announces and records a change of possessor but moves nothing between repositories, so the
// caller has to do that itself. Setting the same id again does nothing and sends no events.
void CQDSItem::SetPossessor(uint32_t a_oidPossessor, int a_bEvents, int a_bFeedback, int32_t a_nCount)
{
    if (a_oidPossessor == m_oidPossessor) {
        return;
    }
    // Both ids are resolved to the creature behind them. Moving an item from a creature's pack
    // into a bag it carries gives the same creature twice, so no lost or acquired event goes out.
    CQDSCreature* l_pOld = qdsitem_core::HolderCreature(m_oidPossessor);
    CQDSCreature* l_pNew = qdsitem_core::HolderCreature(a_oidPossessor);
    if (l_pNew != l_pOld) {
        const uint32_t l_oidModule = ModuleId();
        if (l_pOld != nullptr) {
            if (a_bEvents != 0) {
                SendPossessionEvents(l_oidModule, l_pOld->m_idSelf, qdsitem_core::kScriptItemLost, m_idSelf,
                                     QD_OBJECT_INVALID, QD_OBJECT_INVALID, 0, false);
                // A container takes its contents along, so each item inside gets its own event.
                // Their own possessor ids stay unchanged, as they still point to the container.
                if (m_pItemRepository != nullptr) {
                    for (int32_t i = 0; i < m_pItemRepository->GetItemCount(); ++i) {
                        SendPossessionEvents(l_oidModule, l_pOld->m_idSelf, qdsitem_core::kScriptItemLost,
                                             m_pItemRepository->GetItemIdAt(i), QD_OBJECT_INVALID, QD_OBJECT_INVALID,
                                             0, false);
                    }
                }
            }
            if (a_bFeedback != 0) {
                SendFeedback(l_pOld, 51, m_idSelf, m_bIdentified);
            }
            l_pOld->RemoveItemFromQuickBar(m_idSelf);
        }
        if (l_pNew != nullptr) {
            // Passing into a player character's hands sets both flags to 1, and handing the item
            // on does not set them back here.
            if (l_pNew->m_pStats != nullptr && l_pNew->m_pStats->m_bIsPC != 0) {
                m_bDropable = 1;
                m_bPickpocketable = 1;
            }
            if (a_bEvents != 0) {
                // Both kinds of event go to the module. The caller is the old creature for a loss
                // but the item itself for a gain, and m_oidPossessor still names the previous
                // direct holder, which may be a bag or a placeable.
                SendPossessionEvents(l_oidModule, m_idSelf, qdsitem_core::kScriptItemAcquired, m_idSelf,
                                     m_oidPossessor, l_pNew->m_idSelf, a_nCount, true);
                if (m_pItemRepository != nullptr) {
                    for (int32_t i = 0; i < m_pItemRepository->GetItemCount(); ++i) {
                        SendPossessionEvents(l_oidModule, m_idSelf, qdsitem_core::kScriptItemAcquired,
                                             m_pItemRepository->GetItemIdAt(i), m_oidPossessor, l_pNew->m_idSelf,
                                             a_nCount, true);
                    }
                }
            }
            if (a_bFeedback != 0) {
                SendFeedback(l_pNew, 50, m_idSelf, m_bIdentified);
            }
        }
    }
    // A placeable that stays when emptied hears what left or entered its inventory, and from whom.
    CQDSPlaceable* l_pOldPlaceable = GetServerPlaceable(m_oidPossessor);
    CQDSPlaceable* l_pNewPlaceable = GetServerPlaceable(a_oidPossessor);
    // The other party is the new creature or else the new placeable. If there is neither, as when
    // the item is destroyed, no event is sent. The test for the new placeable below mirrors this
    // one.
    if (a_bEvents != 0 && l_pOldPlaceable != nullptr && l_pOldPlaceable->m_bDieWhenEmpty == 0) {
        const uint32_t l_oidNewHolder = l_pNew != nullptr             ? l_pNew->m_idSelf
                                        : l_pNewPlaceable != nullptr ? l_pNewPlaceable->m_idSelf
                                                                     : QD_OBJECT_INVALID;
        if (l_oidNewHolder != QD_OBJECT_INVALID) {
            SendDisturbedEvent(l_pOldPlaceable->m_idSelf, l_oidNewHolder, 1);
        }
    }
    if (a_bEvents != 0 && l_pNewPlaceable != nullptr && l_pNewPlaceable->m_bDieWhenEmpty == 0) {
        const uint32_t l_oidOldHolder = l_pOld != nullptr             ? l_pOld->m_idSelf
                                        : l_pOldPlaceable != nullptr ? l_pOldPlaceable->m_idSelf
                                                                     : QD_OBJECT_INVALID;
        if (l_oidOldHolder != QD_OBJECT_INVALID) {
            SendDisturbedEvent(l_pNewPlaceable->m_idSelf, l_oidOldHolder, 0);
        }
    }
    // Stored last, because the holder lookups and the events above all read the old value.
    m_oidPossessor = a_oidPossessor;
}

// The integer tells the direction, 1 for an item taken out and 0 for one put in. The caller id is
// the other side of the move, which can be a creature or another placeable.
void CQDSItem::SendDisturbedEvent(uint32_t a_oidPlaceable, uint32_t a_oidCaller, int32_t a_bRemoved)
{
    auto* l_pEvent = new CQDScriptEvent;
    l_pEvent->m_nType = qdsitem_core::kScriptDisturbed;
    l_pEvent->SetInteger(0, a_bRemoved);
    l_pEvent->SetObject(0, m_idSelf);
    QueueScriptEvent(a_oidCaller, a_oidPlaceable, l_pEvent);
}

// ---- Properties ----

void CQDSItem::AddActiveProperty(const CQDItemProperty& a_property)
{
    // Leaves m_nUsableMask and m_aUses alone. Both go by position in this list, and
    // UpdateUsableItemProperties works them out again.
    m_lstActiveProperties.Add(a_property);
}

void CQDSItem::AddPassiveProperty(const CQDItemProperty& a_property)
{
    m_lstPassiveProperties.Add(a_property);
}

int CQDSItem::RemoveActiveProperty(int32_t a_nIndex)
{
    if (a_nIndex < 0 || a_nIndex >= m_lstActiveProperties.num) {
        return 0;
    }
    m_lstActiveProperties.RemoveAt(a_nIndex);
    return 1;
}

int CQDSItem::RemovePassiveProperty(int32_t a_nIndex)
{
    if (a_nIndex < 0 || a_nIndex >= m_lstPassiveProperties.num) {
        return 0;
    }
    m_lstPassiveProperties.RemoveAt(a_nIndex);
    return 1;
}

// Points straight into the list, so the pointer should not be kept across a change to it. An index
// outside the list gives null.
CQDItemProperty* CQDSItem::GetActiveProperty(int32_t a_nIndex)
{
    return a_nIndex >= 0 && a_nIndex < m_lstActiveProperties.num ? &m_lstActiveProperties[a_nIndex] : nullptr;
}

CQDItemProperty* CQDSItem::GetPassiveProperty(int32_t a_nIndex)
{
    return a_nIndex >= 0 && a_nIndex < m_lstPassiveProperties.num ? &m_lstPassiveProperties[a_nIndex] : nullptr;
}

// Searches the active list before the passive one and copies the first match. Subtype 0 matches
// any subtype, and on a miss r_property keeps its old content.
int CQDSItem::GetItemProperty(CQDItemProperty& r_property, uint16_t a_nType, uint16_t a_nSubType)
{
    for (CTavArrayList<CQDItemProperty>* l_pList : {&m_lstActiveProperties, &m_lstPassiveProperties}) {
        for (int32_t i = 0; i < l_pList->num; ++i) {
            const CQDItemProperty& l_property = (*l_pList)[i];
            if (l_property.m_nPropertyName == a_nType && (a_nSubType == 0 || l_property.m_nSubType == a_nSubType)) {
                r_property = l_property;
                return 1;
            }
        }
    }
    return 0;
}

int CQDSItem::HasItemProperty(uint16_t a_nType, uint16_t a_nSubType)
{
    CQDItemProperty l_property;
    return GetItemProperty(l_property, a_nType, a_nSubType);
}

void CQDSItem::ApplyItemProperties(CQDSCreature* a_pCreature, uint32_t a_nSlot, int a_bLoading)
{
    CServerAIMaster* l_pMaster = AIMaster();
    if (l_pMaster == nullptr) {
        return;
    }
    // Only passive properties are applied to a wearer. Active ones are counted by GetUsesAvailable
    // and are not touched here.
    for (int32_t i = 0; i < m_lstPassiveProperties.num; ++i) {
        l_pMaster->ApplyItemProperty(this, &m_lstPassiveProperties[i], a_pCreature, a_nSlot, a_bLoading);
    }
}

void CQDSItem::RemoveItemProperties(CQDSCreature* a_pCreature, uint32_t a_nSlot)
{
    if (CServerAIMaster* l_pMaster = AIMaster()) {
        for (int32_t i = 0; i < m_lstPassiveProperties.num; ++i) {
            l_pMaster->RemoveItemProperty(this, &m_lstPassiveProperties[i], a_pCreature, a_nSlot);
        }
    }
    // Runs even without an AI master, so effects that carry this item as their creator are removed
    // from the creature in either case.
    if (a_pCreature != nullptr) {
        a_pCreature->RemoveEffectsByCreator(m_idSelf);
    }
}

int32_t CQDSItem::GetUsesAvailable(int32_t a_nActiveIndex)
{
    const CQDItemProperty* l_pProperty = GetActiveProperty(a_nActiveIndex);
    if (l_pProperty == nullptr || l_pProperty->m_nPropertyName != kPropertyCastSpell) {
        return 0;
    }
    const uint16_t l_nKind = l_pProperty->m_nCostValue;
    const bool l_bUseable = l_pProperty->m_bUseable != 0;
    // Negative charges are treated as none, so the divisions below cannot give a negative count.
    const int32_t l_nCharges = m_nCharges > 0 ? m_nCharges : 0;
    switch (l_nKind) {
    case 1:
        return l_bUseable ? (m_nStackSize & 0xff) : 0;
    // Kinds 2 to 6 cost 5, 4, 3, 2 and 1 charges per use, and the remainder is dropped. With 11
    // charges they give 2, 2, 3, 5 and 11 uses.
    case 2:
        return l_bUseable ? l_nCharges / 5 : 0;
    case 3:
        return l_bUseable ? l_nCharges / 4 : 0;
    case 4:
        return l_bUseable ? l_nCharges / 3 : 0;
    case 5:
        return l_bUseable ? l_nCharges / 2 : 0;
    case 6:
        return l_bUseable ? l_nCharges : 0;
    // Kinds 8 to 12 answer the uses left for the day, which are stored in the property itself.
    // Kinds 7 and 13 fall to the default and answer 0, although UpdateUsableItemProperties marks
    // them as usable.
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
        return l_bUseable ? l_pProperty->m_nUsesPerDay : 0;
    default:
        return 0;
    }
}

void CQDSItem::RestorePropertyUses(CQDItemProperty& r_property, int a_bOnlyUnset)
{
    // A daily count of 255 stands for one that was never set. With a_bOnlyUnset only those are
    // filled in, so counts already partly used up are kept.
    if (r_property.m_nPropertyName != kPropertyCastSpell || (a_bOnlyUnset != 0 && r_property.m_nUsesPerDay != 255)) {
        return;
    }
    if (r_property.m_nCostValue >= 8 && r_property.m_nCostValue <= 12) {
        // Kind 8 gives 1 use per day, and so on up to kind 12 with 5.
        r_property.m_nUsesPerDay = static_cast<uint8_t>(r_property.m_nCostValue - 7);
    }
    r_property.m_bUseable = 1;
}

void CQDSItem::RestoreUsesPerDay(int a_bOnlyUnset)
{
    for (int32_t i = 0; i < m_lstActiveProperties.num; ++i) {
        RestorePropertyUses(m_lstActiveProperties[i], a_bOnlyUnset);
    }
}

// Builds the mask and counts afresh, compares them with the cached ones and stops if nothing
// differs. Has to be called after a change to charges, stack size or daily uses for the player to
// see it.
void CQDSItem::UpdateUsableItemProperties(int a_bForce)
{
    uint8_t l_nMask = 0;
    uint8_t l_aUses[kUses] = {};
    for (int32_t i = 0; i < m_lstActiveProperties.num; ++i) {
        const CQDItemProperty& l_property = m_lstActiveProperties[i];
        const uint16_t l_nKind = l_property.m_nCostValue;
        if (l_property.m_nPropertyName != kPropertyCastSpell || l_nKind < 1 || l_nKind > 13) {
            continue;
        }
        bool l_bUsable = false;
        if (l_nKind == 1) {
            l_bUsable = l_property.m_bUseable != 0;
        } else if (l_nKind >= 8 && l_nKind <= 12) {
            l_bUsable = l_property.m_nUsesPerDay != 0;
        } else if (l_nKind == 7 || l_nKind == 13) {
            l_bUsable = true;
        } else {
            l_bUsable = m_nCharges > 0;
        }
        // Bit i belongs to the active property at index i, so properties from index kUses on are
        // never reported.
        if (l_bUsable && i < kUses) {
            l_nMask = static_cast<uint8_t>(l_nMask | (1u << i));
            l_aUses[i] = static_cast<uint8_t>(GetUsesAvailable(i));
        }
    }
    uint8_t l_nChanged = 0;
    for (int i = 0; i < kUses; ++i) {
        if (l_aUses[i] != m_aUses[i]) {
            l_nChanged = static_cast<uint8_t>(l_nChanged | (1u << i));
        }
    }
    if (l_nMask == m_nUsableMask && l_nChanged == 0 && a_bForce != 1) {
        return;
    }
    // Stored before the player is looked up, so the cache is right even when nobody can be told.
    m_nUsableMask = l_nMask;
    for (int i = 0; i < kUses; ++i) {
        m_aUses[i] = l_aUses[i];
    }
    CServerTavApp* l_pApp = App();
    // Only a direct possessor counts: for an item inside a bag m_oidPossessor names the bag, no
    // creature is found and no message goes out.
    CQDSPlayer* l_pPlayer = l_pApp != nullptr && CreatureById(m_oidPossessor) != nullptr
                                ? l_pApp->GetPlayerByObjectId(m_oidPossessor)
                                : nullptr;
    CQDSMessage* l_pMessage = Message();
    if (l_pPlayer != nullptr && l_pMessage != nullptr) {
        const auto l_nPlayerId = static_cast<uint32_t>(l_pPlayer->m_nPlayerId);
        // A forced update sends the whole item, and a normal one sends only the new mask and the
        // counts whose bits are set in l_nChanged.
        if (a_bForce != 0) {
            l_pMessage->SendItemUses(l_nPlayerId, this);
        } else {
            l_pMessage->SendItemUsesChanged(l_nPlayerId, m_idSelf, m_nUsableMask, l_nChanged, m_aUses);
        }
    }
}

void CQDSItem::SetIdentified(int a_bIdentified)
{
    m_bIdentified = a_bIdentified;
    // Only the value 1 marks the cost for recalculation; taking the identification away leaves the
    // flag as it is.
    if (a_bIdentified == 1) {
        m_bCostDirty = 1;
    }
}

void CQDSItem::SetItemTag(const CTavString& a_sTag)
{
    CServerTavApp* l_pApp = App();
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    // The entry must go before m_sTag changes, since it is found by the old tag. Filtering can
    // leave the new tag empty, and then no entry is made.
    if (l_pModule != nullptr && !m_sTag.IsEmpty()) {
        l_pModule->RemoveObjectFromTagTable(m_sTag, m_idSelf);
    }
    m_sTag = a_sTag.FilterIdentifier();
    if (l_pModule != nullptr && !m_sTag.IsEmpty()) {
        l_pModule->AddObjectToTagTable(m_sTag, m_idSelf);
    }
}

// ---- Stacks and copies ----

int CQDSItem::CompareItem(CQDSItem* a_pOther)
{
    // Two items can match only if both are identified. The cheap fields are compared first, and
    // equal list sizes here are what lets the property loop below use one index for both lists.
    if (a_pOther == nullptr || m_bIdentified == 0 || a_pOther->m_bIdentified == 0 ||
        m_lstActiveProperties.num != a_pOther->m_lstActiveProperties.num ||
        m_lstPassiveProperties.num != a_pOther->m_lstPassiveProperties.num || m_bPlot != a_pOther->m_bPlot ||
        m_nCharges != a_pOther->m_nCharges || m_nBaseItem != a_pOther->m_nBaseItem || m_bStolen != a_pOther->m_bStolen) {
        return 0;
    }
    CQDBaseItem* l_pBase = GetBaseItem();
    // Looks matter only for base items that can stack higher than 1. The model type decides which
    // parts are compared and whether the colours count as well.
    if (l_pBase != nullptr && l_pBase->m_nStackSize > 1) {
        bool l_bColours = false;
        bool l_bSame = true;
        switch (l_pBase->m_nModelType) {
        case 0:
            l_bSame = m_nModelPart[0] == a_pOther->m_nModelPart[0];
            break;
        case 1:
            l_bSame = m_nModelPart[0] == a_pOther->m_nModelPart[0];
            l_bColours = true;
            break;
        case 2:
            for (int i = 0; i < kModelParts; ++i) {
                l_bSame = l_bSame && m_nModelPart[i] == a_pOther->m_nModelPart[i];
            }
            break;
        case 3:
            for (int i = 0; i < kArmorParts; ++i) {
                l_bSame = l_bSame && m_nArmorPart[i] == a_pOther->m_nArmorPart[i];
            }
            l_bColours = true;
            break;
        default:
            break;
        }
        if (l_bColours) {
            for (int i = 0; i < COLOR_COUNT; ++i) {
                l_bSame = l_bSame && m_nLayeredTextureColors[i] == a_pOther->m_nLayeredTextureColors[i];
            }
        }
        if (!l_bSame) {
            return 0;
        }
    }
    if (!(m_sTag == a_pOther->m_sTag)) {
        return 0;
    }
    // Compared position by position, so the same properties in a different order do not match. The
    // remaining daily uses count too, which keeps a used item apart from a fresh one.
    for (int32_t i = 0; i < m_lstActiveProperties.num; ++i) {
        const CQDItemProperty& a = m_lstActiveProperties[i];
        const CQDItemProperty& b = a_pOther->m_lstActiveProperties[i];
        if (a.m_nPropertyName != b.m_nPropertyName || a.m_nSubType != b.m_nSubType || a.m_nCostTable != b.m_nCostTable ||
            a.m_nCostValue != b.m_nCostValue || a.m_nParam1 != b.m_nParam1 || a.m_nParam1Value != b.m_nParam1Value ||
            a.m_nUsesPerDay != b.m_nUsesPerDay) {
            return 0;
        }
    }
    return 1;
}

// Answers 1 only if the whole other stack fits. With a limit of 10, 4 and 5 become 9 and answer 1,
// while 8 and 5 become 10 and 3 and answer 0.
int CQDSItem::MergeItem(CQDSItem* a_pOther)
{
    if (CompareItem(a_pOther) == 0) {
        return 0;
    }
    CQDBaseItem* l_pBase = GetBaseItem();
    const int32_t l_nLimit = l_pBase != nullptr ? l_pBase->m_nStackSize : 1;
    const int32_t l_nTotal = m_nStackSize + a_pOther->m_nStackSize;
    if (l_nTotal <= l_nLimit) {
        // The other item keeps its own count after a full merge, so on an answer of 1 the caller
        // has to get rid of it or the units exist twice.
        m_nStackSize = l_nTotal;
        return 1;
    }
    if (m_nStackSize < l_nLimit) {
        m_nStackSize = l_nLimit;
        a_pOther->m_nStackSize = l_nTotal - l_nLimit;
    }
    return 0;
}

CQDSItem* CQDSItem::SplitItem(int32_t a_nCount)
{
    // At least one unit must stay behind. A stack of 10 split by 3 leaves 7 here and 3 in the new
    // item, while splitting by 0 or 10 gives null.
    if (a_nCount <= 0 || a_nCount >= m_nStackSize) {
        return nullptr;
    }
    auto* l_pNew = new CQDSItem(QD_OBJECT_INVALID);
    // Local variables are not copied. The new item takes over the possessor id but lies in no
    // repository yet, so the caller has to place it.
    l_pNew->CopyItem(this, 0);
    m_nStackSize -= a_nCount;
    l_pNew->m_nStackSize = a_nCount;
    // Both stacks are refreshed because properties of kind 1 take their use count from the stack
    // size.
    UpdateUsableItemProperties(0);
    l_pNew->UpdateUsableItemProperties(0);
    return l_pNew;
}

int CQDSItem::CopyItem(CQDSItem* a_pSource, int a_bCopyLocalVariables)
{
    // Tested before anything is written, so a refused copy leaves this item as it was. A container
    // can be copied only while it is empty.
    if (a_pSource == nullptr ||
        (a_pSource->m_pItemRepository != nullptr && a_pSource->m_pItemRepository->GetItemCount() > 0)) {
        return 0;
    }
    m_sDescIdentified = a_pSource->m_sDescIdentified;
    m_sDescription = a_pSource->m_sDescription;
    m_sLocalizedName = a_pSource->m_sLocalizedName;
    m_sDisplayName = a_pSource->m_sDisplayName;
    // Goes through SetItemTag so that the module's tag table follows; a plain assignment would
    // leave this item listed under its old tag.
    SetItemTag(a_pSource->m_sTag);
    // Assigned directly and not through SetPossessor, so a copy causes no acquired or lost events.
    m_oidPossessor = a_pSource->m_oidPossessor;
    if (a_pSource->m_pItemRepository != nullptr) {
        const CQDSItemRepository& l_source = *a_pSource->m_pItemRepository;
        // The copy gets an empty repository of the same size under its own id, since sharing the
        // source's would mix up the owners.
        m_pItemRepository = std::make_unique<CQDSItemRepository>(m_idSelf, l_source.m_nWidth, l_source.m_nHeight,
                                                                 l_source.m_nPageSize, l_source.m_bExpandable);
    }
    if (a_bCopyLocalVariables != 0) {
        CopyLocalVariables(a_pSource->m_cLocalVariables);
    }
    for (int i = 0; i < kArmorParts; ++i) {
        m_nArmorPart[i] = a_pSource->m_nArmorPart[i];
        m_nUnderArmorPart[i] = a_pSource->m_nUnderArmorPart[i];
    }
    for (int i = 0; i < kModelParts; ++i) {
        m_nModelPart[i] = a_pSource->m_nModelPart[i];
    }
    // Emptied first, so that properties this item had before do not remain beside the copied ones.
    m_lstActiveProperties.SetSize(0);
    for (int32_t i = 0; i < a_pSource->m_lstActiveProperties.num; ++i) {
        m_lstActiveProperties.Add(a_pSource->m_lstActiveProperties[i]);
    }
    m_lstPassiveProperties.SetSize(0);
    for (int32_t i = 0; i < a_pSource->m_lstPassiveProperties.num; ++i) {
        m_lstPassiveProperties.Add(a_pSource->m_lstPassiveProperties[i]);
    }
    for (int32_t i = 0; i < a_pSource->m_lstEffects.num; ++i) {
        // The list holds pointers, so each effect is cloned. Sharing them would tie both items to
        // the same effect objects.
        auto* l_pCopy = new CGameEffect(0);
        l_pCopy->CopyEffect(a_pSource->m_lstEffects[i], 0);
        m_lstEffects.Add(l_pCopy);
    }
    m_nAddCost = a_pSource->m_nAddCost;
    m_nCharges = a_pSource->m_nCharges;
    m_nArmorValue = a_pSource->m_nArmorValue;
    m_bInfinite = a_pSource->m_bInfinite;
    m_nStackSize = a_pSource->m_nStackSize;
    m_nWeight = a_pSource->m_nWeight;
    m_bIdentified = a_pSource->m_bIdentified;
    m_nUsableMask = a_pSource->m_nUsableMask;
    for (int i = 0; i < kUses; ++i) {
        m_aUses[i] = a_pSource->m_aUses[i];
    }
    m_bPlot = a_pSource->m_bPlot;
    m_sTemplateResRef = a_pSource->m_sTemplateResRef;
    m_bStolen = a_pSource->m_bStolen;
    m_nBaseItem = a_pSource->m_nBaseItem;
    for (int i = 0; i < COLOR_COUNT; ++i) {
        m_nLayeredTextureColors[i] = a_pSource->m_nLayeredTextureColors[i];
    }
    UpdateVisualEffect();
    return 1;
}

// ---- Containers ----

int CQDSItem::AcquireItem(CQDSItem*& r_pItem, uint32_t a_oidOldHolder, uint8_t a_nX, uint8_t a_nY, int a_bFeedback)
{
    CQDSItem* l_pItem = r_pItem;
    // An item with a repository of its own is refused, which keeps containers from being nested
    // and an item from ending up inside itself.
    if (l_pItem == nullptr || l_pItem == this || l_pItem->m_pItemRepository != nullptr || m_pItemRepository == nullptr) {
        return 0;
    }
    CServerTavApp* l_pApp = App();
    // The named old holder must possess the item directly or carry the bag it lies in. Any other
    // claim is refused before something is moved.
    if (l_pItem->m_oidPossessor != a_oidOldHolder) {
        CQDSItem* l_pBag = GetServerItem(l_pItem->m_oidPossessor);
        if (l_pBag == nullptr || l_pBag->m_oidPossessor != a_oidOldHolder) {
            return 0;
        }
    }
    uint8_t l_nX = a_nX;
    uint8_t l_nY = a_nY;
    // Both coordinates must be kAnyCell to start the search. It runs while the item is still with
    // its old holder, so a full container refuses without having disturbed anything.
    if (a_nX == CQDSItemRepository::kAnyCell && a_nY == CQDSItemRepository::kAnyCell) {
        if (m_pItemRepository->FindPosition(l_pItem, l_nX, l_nY, 0) == 0 ||
            m_pItemRepository->CheckFit(l_pItem, l_nX, l_nY) == 0) {
            return 0;
        }
    }
    CQDGameObject* l_pHolder = l_pApp != nullptr && l_pItem->m_oidPossessor != QD_OBJECT_INVALID
                                   ? l_pApp->GetGameObject(l_pItem->m_oidPossessor)
                                   : nullptr;
    if (l_pHolder != nullptr) {
        if (CQDSCreature* l_pCreature = l_pHolder->AsServerCreature()) {
            // The last argument keeps the old possessor id in place, because SetPossessor needs it
            // further down to tell who lost the item.
            CreatureRemoveItem(l_pCreature, l_pItem, a_bFeedback, 0);
        } else if (CQDSPlaceable* l_pPlaceable = l_pHolder->AsServerPlaceable()) {
            l_pPlaceable->RemoveItem(l_pItem, 0);
        } else if (CQDSItem* l_pBag = l_pHolder->AsServerItem()) {
            if (l_pBag->m_pItemRepository != nullptr) {
                l_pBag->m_pItemRepository->RemoveItem(l_pItem);
            }
        }
    }
    // Read before AddItem, which gets the item by reference and may change it, so the event
    // reports the number of units that were handed over.
    const int32_t l_nCount = l_pItem->m_nStackSize;
    const int l_nResult = m_pItemRepository->AddItem(r_pItem, l_nX, l_nY, 1);
    // If r_pItem now names another item, the original was not placed as itself, and l_pItem is not
    // touched again because it may be gone.
    if (l_nResult != 0 && r_pItem == l_pItem) {
        // Without a holder the item may have been lying in an area, so it has to leave the area
        // before it gets its new possessor.
        if (l_pHolder == nullptr) {
            l_pItem->RemoveFromArea();
        }
        l_pItem->SetPossessor(m_idSelf, 1, a_bFeedback, l_nCount);
    }
    return l_nResult;
}

void CQDSItem::OpenInventory(uint32_t a_oidPlayerCreature)
{
    if (!IsContainer()) {
        return;
    }
    CServerTavApp* l_pApp = App();
    CQDSPlayer* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(a_oidPlayerCreature) : nullptr;
    if (l_pPlayer != nullptr) {
        CQDSInventoryPanelState* l_pPanel = l_pPlayer->m_pInventoryState.get();
        const CQDSCreature* l_pHolder = GetCreatureHolder();
        // The player's own panel is the default. The second panel is used only if another creature
        // holds the container and the player has that creature's inventory open.
        if ((l_pHolder == nullptr || l_pHolder->m_idSelf != a_oidPlayerCreature) && l_pHolder != nullptr &&
            l_pPlayer->m_pOtherInventoryState->m_nOwnerId == l_pHolder->m_idSelf) {
            l_pPanel = l_pPlayer->m_pOtherInventoryState.get();
        }
        // Opening a container that is already shown changes nothing. Counting it again would leave
        // m_nOpenCount above 0 after the player closes it once.
        if (l_pPanel->m_pContainerPanel->m_nContainerId == m_idSelf) {
            return;
        }
        const uint32_t l_oidOpen = l_pPanel->m_pContainerPanel->m_nContainerId;
        // The panel shows one container at a time, so the one shown before is closed properly
        // first, which brings its open count down as well.
        if (CQDSItem* l_pOpen = GetServerItem(l_oidOpen)) {
            l_pOpen->CloseInventory(a_oidPlayerCreature, 1);
        } else if (CQDSPlaceable* l_pOpenPlaceable = GetServerPlaceable(l_oidOpen)) {
            l_pOpenPlaceable->CloseInventory(a_oidPlayerCreature, 1);
        }
        l_pPanel->m_pContainerPanel->SetContainer(l_pPlayer, m_idSelf, 0);
        l_pPanel->SetOpen(1);
        if (CQDSMessage* l_pMessage = Message()) {
            l_pMessage->SendContainerPanel(static_cast<uint32_t>(l_pPlayer->m_nPlayerId), m_idSelf,
                                           l_pPanel == l_pPlayer->m_pInventoryState.get() ? 1 : 0);
        }
    }
    // Only the first viewer triggers the opened script. The count goes up afterwards, so a second
    // viewer finds it at 1 and sends no event.
    if (m_nOpenCount == 0) {
        auto* l_pEvent = new CQDScriptEvent;
        l_pEvent->m_nType = qdsitem_core::kScriptOpened;
        QueueScriptEvent(a_oidPlayerCreature, m_idSelf, l_pEvent);
    }
    ++m_nOpenCount;
}

void CQDSItem::CloseInventory(uint32_t a_oidPlayerCreature, int a_bTell)
{
    // The test for 0 keeps the decrement at the end from going below zero when a close arrives
    // without a matching open.
    if (!IsContainer() || m_nOpenCount == 0) {
        return;
    }
    CServerTavApp* l_pApp = App();
    CQDSPlayer* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(a_oidPlayerCreature) : nullptr;
    // With a_bTell at 0, or for a creature without a player, the panels are left alone, but the
    // count still goes down.
    if (a_bTell != 0 && l_pPlayer != nullptr) {
        CQDSInventoryPanelState* l_pPanel = nullptr;
        if (l_pPlayer->m_pInventoryState->m_pContainerPanel->m_nContainerId == m_idSelf) {
            l_pPanel = l_pPlayer->m_pInventoryState.get();
        } else if (l_pPlayer->m_pOtherInventoryState->m_pContainerPanel->m_nContainerId == m_idSelf) {
            l_pPanel = l_pPlayer->m_pOtherInventoryState.get();
        }
        // A player who is not looking at this container was not counted as its viewer, so the
        // count must stay as it is.
        if (l_pPanel == nullptr) {
            return;
        }
        const bool l_bOwnPanel = l_pPanel == l_pPlayer->m_pInventoryState.get();
        CQDSMessage* l_pMessage = Message();
        const auto l_nPlayerId = static_cast<uint32_t>(l_pPlayer->m_nPlayerId);
        // A panel that opening the container opened closes with it.
        if (l_pPanel->m_pContainerPanel->m_bOpenedPanel != 0) {
            if (l_pMessage != nullptr) {
                l_pMessage->SendGuiInventoryOpen(l_nPlayerId, 0,
                                                 l_bOwnPanel ? QD_OBJECT_INVALID
                                                             : l_pPlayer->m_pOtherInventoryState->m_nOwnerId);
            }
            l_pPlayer->m_pInventoryState->SetOpen(0);
        }
        l_pPanel->m_pContainerPanel->SetContainer(l_pPlayer, QD_OBJECT_INVALID, 0);
        if (l_pMessage != nullptr) {
            l_pMessage->SendContainerPanel(l_nPlayerId, QD_OBJECT_INVALID, l_bOwnPanel ? 1 : 0);
        }
    }
    // Mirrors OpenInventory: with two viewers the first close only lowers the count to 1, and the
    // second sends the closed script.
    if (m_nOpenCount == 1) {
        auto* l_pEvent = new CQDScriptEvent;
        l_pEvent->m_nType = qdsitem_core::kScriptClosed;
        QueueScriptEvent(a_oidPlayerCreature, m_idSelf, l_pEvent);
    }
    --m_nOpenCount;
}

void CQDSItem::CloseItemForAllPlayers()
{
    CServerTavApp* l_pApp = App();
    if (l_pApp == nullptr || m_nOpenCount == 0) {
        return;
    }
    // The viewers' ids are collected first, so the walk through the player list is over before
    // CloseInventory changes panels and sends messages.
    std::vector<uint32_t> l_viewers;
    CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
    for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr; r_players.GetNext(l_pos)) {
        CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pos);
        if (l_pPlayer != nullptr && l_pPlayer->m_pInventoryState->m_pContainerPanel->m_nContainerId == m_idSelf) {
            l_viewers.push_back(l_pPlayer->m_nGameObjectId);
        }
    }
    for (uint32_t l_oid : l_viewers) {
        CloseInventory(l_oid, 1);
    }
}
