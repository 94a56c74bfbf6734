// Helpers that the world objects' source files share: the running server, the log, queued events
// and what items ask of the creature that holds them.
#pragma once

#include <cstdint>

#include <memory>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servermodule/qdsmodule.h"
#include "tavbase/tavstring.h"

class CQDSCreature;
class CQDSObject;
class CQDSItem;
class CQDSStore;
class CQDScriptEvent;
class CQDSMessage;
class CQDSPlayer;
class CServerAIMaster;

namespace qdsworld_internal {

CServerTavApp* App();
CQDSModule* Module();
// The module's script runner, or the given one while no module runs scripts.
CQDSModule::CScriptRunner* Runner(CQDSModule::CScriptRunner& r_default);
// The server object of the id; null for the invalid id or an id of no server object.
CQDSObject* ObjectById(uint32_t a_oid);
// A new world object joins the AI master's update list; a dying one leaves it and the module's
// tag table.
void JoinAIMaster(CQDSObject* a_pObject);
void LeaveAIMasterAndTagTable(CQDSObject* a_pObject);
// The microsecond clock an update's time budget is measured on.
uint64_t UpdateStartMicroseconds();
CServerAIMaster* AIMaster();
// The server's message object; null without a server or before it has one.
CQDSMessage* Message();
// The player whose game object has the id; null for none.
CQDSPlayer* PlayerByObjectId(uint32_t a_oid);
void Log(const CTavString& a_sLine);
CQDBaseItem* BaseItem(int32_t a_nId);
C2DA* Table(std::unique_ptr<C2DA> CQDTwoDimArrays::*a_pMember);
CQDSCreature* CreatureById(uint32_t a_oid);
CQDSStore* StoreById(uint32_t a_oid);
uint32_t ModuleId();
// Queues AI event 10 with the script event to the target, no delay; the queue owns the event.
void QueueScriptEvent(uint32_t a_oidCaller, uint32_t a_oidTarget, CQDScriptEvent* a_pEvent);
void QueueEvent(uint32_t a_oidCaller, uint32_t a_oidTarget, uint32_t a_nEventId, void* a_pData);
void SendFeedback(CQDSCreature* a_pCreature, uint16_t a_nNumber, uint32_t a_oidItem, int32_t a_nInteger);

// The creature gives the item up: out of its slot (with its equipped weight) or its inventory, off
// its quick bar; with a_bClearPossessor the item gets the invalid possessor with events.
int CreatureRemoveItem(CQDSCreature* a_pCreature, CQDSItem* a_pItem, int a_bFeedback, int a_bClearPossessor);

// A creature attacked the door or placeable: it enters combat (its party's player characters
// nearby with it), its invisibility and sanctuary end, and it remembers the weapon of the attack's
// type (its item in the slot the type names, else none).
void NoteAttackerWeapon(uint32_t a_oidAttacker, const void* a_pAttackRecord);

// The attacking creature tells the players who see it of its attack on the door or placeable
// (the attack's text only while the server's debug text is on).
void BroadcastAttackFeedback(uint32_t a_oidAttacker, uint32_t a_oidTarget, const void* a_pAttackRecord);

// A feedback record that an attack on the door or placeable left for the attacking creature (AI
// event 22): a record of kind 1 goes to it and its master as it is, any other kind as the feedback
// message its integer 0 names. Takes the record over; without such a creature it is freed.
void DeliverAttackerFeedback(uint32_t a_oidCreature, void* a_pRecord);

// A read position that is a number on every axis; otherwise logs that the kind's instance is skipped.
bool HasFinitePosition(const CQDSObject* a_pObject, const char* a_pKind);

// A new object of the kind entered into the object array under the id (a fresh id for the invalid
// one); null when another object holds the id or the array would not take it.
template <class Kind>
Kind* NewRegisteredObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = App();
    if (l_pApp == nullptr || (a_oidObject != QD_OBJECT_INVALID && l_pApp->GetGameObject(a_oidObject) != nullptr)) {
        return nullptr;
    }
    auto* l_pObject = new Kind(a_oidObject);
    if (l_pApp->GetGameObject(l_pObject->m_idSelf) != l_pObject) {
        delete l_pObject;
        return nullptr;
    }
    return l_pObject;
}

}  // namespace qdsworld_internal
