// The creature's event handler, the experience a dying creature awards, and the exploration of
// the tiles around a player's creature.
#include <algorithm>
#include <cmath>

#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdplayoptions.h"
#include "gamerules/qdtwodimarrays.h"
#include "net/networklayer.h"
#include "qdscreatureinternal.h"
#include "scriptvm/virtualmachine.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsworldmessages.h"
#include "serverworld/qdsworldobjects.h"
#include "servermodule/qdsmodule.h"
#include "serverapp/qdsplayer.h"
#include "serverobject/gameeffect.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdseventrecords.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsdelayedaction.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "tavbase/twoda.h"

namespace qdscreature_events {

using qdscreature_internal::App;
using qdscreature_internal::CreatureById;

// Turns the events delivered to a creature into state changes, script runs, messages and combat
// reactions, and also works out kill experience and map exploration. EventHandler casts the
// untyped event slot according to the event number and dispatches it. Paths that break out of its
// switch share one release of the event data at the end, while early returns hand the data on,
// carry a plain value, or, on destruction, have already released it. Script events pass through a
// second switch, which stores what the script will read before running it. AwardExperience
// collects the sharers and then asks ComputeExperienceValue for the amount to divide.
constexpr uint32_t kScriptEventPerception = 1;
constexpr uint32_t kScriptEventConversation = 7;
constexpr uint32_t kScriptEventUserDefined = 11;
constexpr int32_t kScriptConversation = 7;
constexpr uint32_t kScriptEventDisturbed = 27;
constexpr uint32_t kScriptEventBlocked = 31;
// The queued action that opens a door or placeable.
constexpr uint32_t kActionOpen = 20;
constexpr int32_t kScriptPerception = 1;
// Event types and script slots are separate number sets. Perception is 1 in both, but a disturbed
// event arrives as type 27 and runs slot 5, so the two groups of constants must not be swapped.
constexpr int32_t kScriptDisturbed = 5;
constexpr int32_t kScriptUserDefined = 11;
constexpr int32_t kScriptBlocked = 12;
// A squared distance, compared without a square root, so the reach is 40 units. A member 30 away
// in x and 20 in y gives 1300 and shares; 30 and 30 gives 1800 and does not.
constexpr float kPartyReach = 1600.0f;
constexpr int32_t kExplorationDepth = 8;
constexpr uint32_t kScriptEventSpellCastAt = 2;
constexpr int32_t kScriptSpellCastAt = 2;
constexpr int32_t kScriptAttacked = 3;
constexpr int32_t kScriptSpawn = 8;
constexpr int32_t kAttackListEvent = 26;
constexpr uint32_t kDisconnectText = 63227;
constexpr int32_t kCommandMasterAttacked = -15;
constexpr uint16_t kEffectSummonLink = 81;

// The perceived object and the one flag its value names; a value outside 0 .. 3 keeps the flags.
void StorePerceptionEvent(CQDSCreature* a_pCreature, const CQDScriptEvent& a_event)
{
    // Stored ahead of the range check, so an event with an unknown value still replaces the
    // perceived object.
    a_pCreature->m_oidLastPerceived = a_event.GetObjectID(0);
    const int32_t l_nValue = a_event.GetInteger(0);
    if (l_nValue < 0 || l_nValue > 3) {
        return;
    }
    // All four flags are rewritten together, which leaves exactly one set. Value 2 sets seen and
    // clears heard, inaudible and vanished, so nothing from the previous perception lingers.
    a_pCreature->m_bLastPerceptionHeard = l_nValue == 0 ? 1 : 0;
    a_pCreature->m_bLastPerceptionSeen = l_nValue == 2 ? 1 : 0;
    a_pCreature->m_bLastPerceptionInaudible = l_nValue == 1 ? 1 : 0;
    a_pCreature->m_bLastPerceptionVanished = l_nValue == 3 ? 1 : 0;
}

// Gives null for the invalid id, without an application, for an id that is not found, and for an
// object with no server side, so callers need a single null test.
CQDSObject* EventObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = App();
    CQDGameObject* l_pGame = l_pApp != nullptr && a_oidObject != QD_OBJECT_INVALID ? l_pApp->GetGameObject(a_oidObject)
                                                                                   : nullptr;
    return l_pGame != nullptr ? l_pGame->AsServerObject() : nullptr;
}

// The equipment slot of the weapon an attack of that weapon attack type used; 0 for none.
uint32_t WeaponSlotOfAttack(uint8_t a_nWeaponAttackType)
{
    // The results are single-bit masks, not slot indexes: 0x4000 is bit 14. They go to
    // GetItemInSlot as they are, and 0 tells the caller to skip the lookup.
    switch (a_nWeaponAttackType) {
    case 1:
    case 6: return 0x10;
    case 2: return 0x20;
    case 3: return 0x4000;
    case 4: return 0x8000;
    case 5: return 0x10000;
    case 7:
    case 8: return 0x8;
    default: return 0;
    }
}

// The projectile look of a ranged attack's weapon: its first damage property (types 16 to 19, in
// that order) names a damage kind, which picks one of five looks; 0 for any other.
int32_t ProjectileLook(CQDSItem* a_pWeapon)
{
    for (uint16_t l_nType = 16; l_nType <= 19; ++l_nType) {
        CQDItemProperty l_property;
        // Only a missing property moves on to the next type. Once one is found, the switch below
        // returns in every case, so a first property with an unlisted kind gives 0 even if a later
        // type would have matched.
        if (a_pWeapon->GetItemProperty(l_property, l_nType, 0) == 0) {
            continue;
        }
        // Type 16 carries the damage kind in its subtype, types 17 to 19 in their first parameter
        // value.
        int32_t l_nKind = l_nType == 16 ? l_property.m_nSubType : l_property.m_nParam1Value;
        // Kinds from 3 up move down by two before the match. A stored 6 becomes 4 and gives look
        // 1, and 13 becomes 11 and gives look 5, while a stored 4 becomes 2 and gives 0.
        if (l_nKind >= 3) {
            l_nKind -= 2;
        }
        switch (l_nKind) {
        case 4: return 1;
        case 5: return 2;
        case 7: return 3;
        case 8: return 4;
        case 11: return 5;
        default: return 0;
        }
    }
    return 0;
}

// Every associate of a player-controlled creature hears that its master is in a fight.
void TellAssociatesOfAttack(CQDSCreature* a_pMaster)
{
    if (a_pMaster == nullptr || !a_pMaster->GetIsPlayerControlled()) {
        return;
    }
    for (int32_t i = 0; i < a_pMaster->m_lstAssociates.num; ++i) {
        if (CQDSCreature* l_pAssociate = CreatureById(a_pMaster->m_lstAssociates[i])) {
            l_pAssociate->ReceiveAssociateCommand(kCommandMasterAttacked);
        }
    }
}

}  // namespace qdscreature_events

// Entry point for every event of this creature. The event number alone decides whether
// a_pEventData is a pointer to a record or a number stored in the pointer itself, so a new case
// must settle both the cast and who releases the data.
void CQDSCreature::EventHandler(uint32_t a_nEventId, uint32_t a_oidCaller, void* a_pEventData, uint32_t /*a_nDay*/,
                                uint32_t /*a_nTimeOfDay*/)
{
    using namespace qdscreature_events;
    const int32_t l_nKind = static_cast<int32_t>(a_nEventId);
    // Comes before the dispatch of whatever event arrived, for as long as the flag is zero.
    // HandleSummonEvent sets the flag itself because it runs the spawn script directly.
    if (m_bSpawnScriptFired == 0) {
        UpdateScriptEvents(0);
    }
    switch (l_nKind) {
    case QD_AI_EVENT_RUN_SITUATION:
        if (g_pVirtualMachine != nullptr && a_pEventData != nullptr) {
            // The machine takes the situation over.
            g_pVirtualMachine->RunScriptSituation(static_cast<CScriptSituation*>(a_pEventData), m_idSelf, 1);
            // Returning skips the release at the end, which would otherwise free a situation the
            // machine now holds. Without a machine the case breaks instead and the data is
            // released there.
            return;
        }
        break;
    case QD_AI_EVENT_APPLY_EFFECT:
        if (a_pEventData != nullptr) {
            // The effect object itself is handed to ApplyEffect, so this path must not reach the
            // common release.
            ApplyEffect(static_cast<CGameEffect*>(a_pEventData), 0, 0);
            return;
        }
        break;
    case QD_AI_EVENT_REMOVE_EFFECT:
        if (a_pEventData != nullptr) {
            // Only the id is needed to find the effect to remove. The event's own effect object is
            // just a carrier and is released at the end.
            RemoveEffectById(static_cast<CGameEffect*>(a_pEventData)->m_nId);
        }
        break;
    case QD_AI_EVENT_VALUE:
        // The slot holds the animation number, not an address. The case therefore returns rather
        // than breaks, keeping a number away from ReleaseEventData. A dead or dying creature keeps
        // the animation it has.
        if (!IsDead() && !IsDying()) {
            SetAnimation(static_cast<int32_t>(reinterpret_cast<intptr_t>(a_pEventData)));
        }
        return;
    case QD_AI_EVENT_ACTION:
        // A move's time-out: when its group was still queued, the creature gives up walking and
        // jumps to where the move was going.
        if (a_pEventData != nullptr) {
            const auto* l_pRequest = static_cast<CQDSDelayedAction*>(a_pEventData);
            // The cancel is tried whatever the action was, since it stands first in the condition.
            // The jump follows only when it reports 1 and the action is number 1; other actions
            // are just cancelled.
            if (CancelAction(0, l_pRequest->m_nGroupId) == 1 && l_pRequest->m_nActionId == 1) {
                CQDSLocation l_location;
                l_location.m_oidArea = l_pRequest->m_oidTargetArea;
                for (int i = 0; i < 3; ++i) {
                    l_location.m_vPosition[i] = l_pRequest->m_vTargetLocation[i];
                }
                JumpImmediately(l_location, l_pRequest->m_oidTargetObject, l_pRequest->m_nGroupId);
            }
        }
        break;
    case QD_AI_EVENT_SPELL:
    case QD_AI_EVENT_SPELL_2:
        HandleSpellImpactEvent(a_oidCaller, static_cast<CQDSSpellScriptData*>(a_pEventData),
                               l_nKind == QD_AI_EVENT_SPELL_2);
        break;
    case QD_AI_EVENT_ATTACK: HandleAttackedEvent(a_oidCaller, static_cast<CQDSAttackRecord*>(a_pEventData)); break;
    case QD_AI_EVENT_REACTION:
        // The slot holds the byte value itself.
        if ((reinterpret_cast<uintptr_t>(a_pEventData) & 0xffu) == 1) {
            LeaveScene();
        }
        return;
    case QD_AI_EVENT_DWORD_VALUE:
        // The slot holds the attacker's id, or nothing for everyone.
        ProvokeAttacksOfOpportunity(a_pEventData != nullptr
                                        ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(a_pEventData))
                                        : QD_OBJECT_INVALID,
                                    0);
        return;
    case QD_AI_EVENT_ATTACK_2:
        HandleRangedAttackEvent(a_oidCaller, static_cast<CQDSAttackRecord*>(a_pEventData));
        break;
    case QD_AI_EVENT_FEEDBACK:
        if (a_pEventData != nullptr) {
            // The senders take the record over.
            HandleFeedbackEvent(a_oidCaller, static_cast<CQDFeedbackMessage*>(a_pEventData));
            return;
        }
        break;
    case QD_AI_EVENT_SUMMON_ARRIVES: HandleSummonEvent(static_cast<CQDScriptEvent*>(a_pEventData)); break;
    case kAttackListEvent:
        // The slot is read as an integer here too, hence the return without a release.
        BroadcastAttackList(static_cast<int>(reinterpret_cast<intptr_t>(a_pEventData)));
        return;
    case QD_AI_EVENT_DISCONNECT:
        if (App() != nullptr) {
            // A creature that no player owns has nobody to disconnect, and the event then passes
            // without effect.
            if (CQDSPlayer* l_pPlayer = App()->GetPlayerByObjectId(m_idSelf)) {
                if (CNetworkLayer* l_pLayer = App()->GetNetworkLayer()) {
                    l_pLayer->DisconnectPlayer(l_pPlayer->m_nPlayerId, static_cast<int32_t>(kDisconnectText), true);
                }
            }
        }
        break;
    case QD_AI_EVENT_DESTROY: {
        CTavString l_sLine;
        // The refusals come first and leave by break: the creature stays in its area untouched and
        // the event data is still released. Player control is tested before destroyability, so a
        // player's creature logs that reason even when both apply.
        if (GetIsPlayerControlled()) {
            l_sLine.Format("Creature: %x Tag: %s Received Destroy Event but cannot be destroyed, 'cuz it's a PC!",
                           m_idSelf, m_sTag.CStr());
            qdscreature_internal::Log(l_sLine);
            break;
        }
        if (m_bDestroyable == 0) {
            l_sLine.Format(
                "Creature: %x Tag: %s Received Destroy Event but cannot be destroyed, 'cuz it's not destroyable!",
                m_idSelf, m_sTag.CStr());
            qdscreature_internal::Log(l_sLine);
            break;
        }
        // Associates of these two types are refused as well, but without a log line.
        if (m_nAssociateType == 7 || m_nAssociateType == 8) {
            break;
        }
        // Done while the creature still stands in its area. A dead creature that is itself
        // lootable leaves no bag.
        if (IsDead() && m_bLootable == 0) {
            CreateBodyBag();
        }
        // Walks the area's objects before RemoveFromArea, while the area can still be reached
        // through the creature. It takes this id off the trap finders of triggers, doors and
        // placeables, so they do not go on naming a deleted creature.
        if (CQDSArea* l_pArea = GetArea()) {
            for (int32_t i = 0; i < l_pArea->m_aGameObjects.num; ++i) {
                CQDSObject* l_pObject = EventObject(l_pArea->m_aGameObjects[i]);
                if (l_pObject != nullptr && (l_pObject->m_nObjectType == QD_OBJECT_TYPE_TRIGGER ||
                                             l_pObject->m_nObjectType == QD_OBJECT_TYPE_DOOR ||
                                             l_pObject->m_nObjectType == QD_OBJECT_TYPE_PLACEABLE)) {
                    RemoveObjectTrapFinder(l_pObject, m_idSelf);
                }
            }
        }
        RemoveFromArea();
        // The flag makes sure an encounter is told of a creature's loss once. It is set even when
        // the encounter can no longer be found. A creature without stats is reported with a rating
        // of 0.
        if (m_bEncounterNotified == 0 && m_oidEncounter != QD_OBJECT_INVALID) {
            if (CQDSEncounter* l_pEncounter = App() != nullptr ? App()->GetEncounterById(m_oidEncounter) : nullptr) {
                l_pEncounter->RemoveSpawnedCreature(m_pStats != nullptr ? m_pStats->m_fChallengeRating : 0.0f, 0);
            }
            m_bEncounterNotified = 1;
        }
        // The creature is gone once this returns: nothing may touch it after the delete.
        CServerAIMaster::ReleaseEventData(l_nKind, a_pEventData);
        delete this;
        return;
    }
    case QD_AI_EVENT_SCRIPT_EVENT: {
        auto* l_pEvent = static_cast<CQDScriptEvent*>(a_pEventData);
        if (l_pEvent == nullptr) {
            break;
        }
        switch (l_pEvent->m_nType) {
        case kScriptEventPerception:
            // The perception is stored for player-controlled creatures too; only the script is
            // left out for them.
            StorePerceptionEvent(this, *l_pEvent);
            if (!GetIsPlayerControlled()) {
                RunScriptSlot(kScriptPerception);
            }
            break;
        case kScriptEventConversation: {
            CQDSCreature* l_pFamiliar = CreatureById(GetAssociateId(ASSOCIATE_FAMILIAR, 1));
            // Possession of the familiar ends before the conversation is stored, so the talk
            // reaches this creature with its player back in it.
            if (l_pFamiliar != nullptr && l_pFamiliar->GetIsPossessedFamiliar()) {
                UnpossessFamiliar();
            }
            StoreConversationEvent(a_oidCaller, *l_pEvent);
            // A reference, not a copy: the substitute name is written into the creature's own
            // slot. RunScriptSlot receives only the slot number, so a name held in a local string
            // would never reach it.
            CTavString& r_sScript = m_sScripts[kScriptConversation];
            if (r_sScript.IsEmpty() || r_sScript == CTavString("default")) {
                r_sScript = "QD_G0_Conversat";
            }
            // A possessed familiar keeps the conversation data but runs no script, as its player
            // is the one in control.
            if (!GetIsPossessedFamiliar()) {
                CTavString l_sLine;
                l_sLine.Format("%x: Dialog Event Received, running script %s\n", m_idSelf, r_sScript.CStr());
                qdscreature_internal::Log(l_sLine);
                RunScriptSlot(kScriptConversation);
            }
            break;
        }
        case kScriptEventSpellCastAt: HandleSpellCastAtEvent(l_pEvent); break;
        case kScriptEventUserDefined:
            m_nUserDefinedEventNumber = l_pEvent->GetInteger(0);
            RunScriptSlot(kScriptUserDefined);
            break;
        case kScriptEventDisturbed:
            // Whoever disturbs the creature counts as its last hostile actor as well, just as an
            // attacker does in HandleAttackedEvent.
            m_oidLastDisturber = a_oidCaller;
            m_oidLastHostileActor = a_oidCaller;
            m_nLastDisturbType = l_pEvent->GetInteger(0);
            m_oidLastDisturbItem = l_pEvent->GetObjectID(0);
            RunScriptSlot(kScriptDisturbed);
            break;
        case kScriptEventBlocked:
            // Creatures without a player record the blocker and run their script. The other branch
            // is also taken when there is no application, and OpenBlockingDoor then finds no door
            // and does nothing.
            if (App() != nullptr && App()->GetPlayerByObjectId(m_idSelf) == nullptr) {
                m_oidBlocker = a_oidCaller;
                if (!GetIsPossessedFamiliar()) {
                    RunScriptSlot(kScriptBlocked);
                }
            } else {
                OpenBlockingDoor(a_oidCaller);
            }
            break;
        default: break;
        }
        break;
    }
    default: break;
    }
    CServerAIMaster::ReleaseEventData(l_nKind, a_pEventData);
}

void CQDSCreature::OpenBlockingDoor(uint32_t a_oidBlocker)
{
    // A player's creature runs no blocked script: its walk to a transition behind a closed door, or
    // along a corridor a closed door shuts, would wait for ever. As a creature's own blocked handling
    // does, it opens an unlocked door in its way and its walk goes on behind the opening.
    CServerTavApp* l_pApp = qdscreature_internal::App();
    CQDSDoor* l_pDoor = l_pApp != nullptr && a_oidBlocker != QD_OBJECT_INVALID ? l_pApp->GetDoorById(a_oidBlocker)
                                                                                : nullptr;
    // Anything that is not a closed, unlocked door is left alone, including a blocking creature,
    // whose id finds no door. A creature that is dead or already opening something queues nothing
    // either.
    if (l_pDoor == nullptr || l_pDoor->GetOpenState() != CQDDoorObstacle::STATE_CLOSED || l_pDoor->m_bLocked != 0 ||
        IsDead() || m_bOpening != 0) {
        return;
    }
    // The walk step reports the door every update until it stands open: one opening is enough.
    CTavLinkedList<CQDSActionNode>& r_queue = GetActionQueue();
    for (TavListPos l_pPos = r_queue.GetHeadPos(); l_pPos != nullptr; r_queue.GetNext(l_pPos)) {
        const CQDSActionNode* l_pNode = r_queue.GetAtPos(l_pPos);
        // Matches the first object parameter, which is where the call below puts the door's id.
        // Changing the parameter order there would break this test and queue one opening per
        // update.
        if (l_pNode != nullptr && l_pNode->m_nActionId == qdscreature_events::kActionOpen &&
            l_pNode->GetObjectId(0) == a_oidBlocker) {
            return;
        }
    }
    uint32_t l_oidDoor = a_oidBlocker;
    int32_t l_bRun = 0;
    // Placed at the front so that the door opens before the walk behind it in the queue continues.
    // A new group keeps the opening apart from the walk's own group.
    AddActionToFront(qdscreature_events::kActionOpen, kNewGroup,
                     {{CQDSActionNode::PARAM_OBJECT, &l_oidDoor}, {CQDSActionNode::PARAM_INTEGER, &l_bRun}});
}

void CQDSCreature::HandleSpellImpactEvent(uint32_t a_oidCaller, CQDSSpellScriptData* a_pRecord, bool a_bFromItem)
{
    // The caller must be the caster named in the record; anything else is dropped before any spell
    // field changes.
    if (a_pRecord == nullptr || a_pRecord->m_oidCaster != a_oidCaller) {
        return;
    }
    m_nLastSpellId = a_pRecord->m_nSpellId;
    m_nLastSpellFeat = a_pRecord->m_nFeatId;
    m_oidSpellTarget = a_pRecord->m_oidTarget;
    for (int i = 0; i < 3; ++i) {
        m_vSpellTargetPosition[i] = a_pRecord->m_vTargetPosition[i];
    }
    // A creature (or a later kind of object) in the caster's area is aimed at where it stands now.
    CQDSObject* l_pTarget = qdscreature_events::EventObject(a_pRecord->m_oidTarget);
    // The position from the record stays as the fallback when the target is gone, is of an earlier
    // kind or has moved to another area.
    if (l_pTarget != nullptr && l_pTarget->m_nObjectType >= QD_OBJECT_TYPE_CREATURE && l_pTarget->m_oidArea == m_oidArea) {
        for (int i = 0; i < 3; ++i) {
            m_vSpellTargetPosition[i] = l_pTarget->m_vPosition[i];
        }
    }
    SetCurrentSpellId(a_pRecord->m_nSpellId);
    if (a_bFromItem) {
        // The item fields are set before the conjuring call and the script, so both run with them
        // in place.
        m_bSpellFromItem = 1;
        m_oidSpellCastItem = a_pRecord->m_oidItem;
        // Conjuring of an item's spell ends at once, without cast flags.
        PrepareSpellCast(0);
    }
    qdscreature_internal::RunScript(a_pRecord->m_sScript, m_idSelf);
    // The current spell, last spell id and item fields hold only while the script runs, and are
    // reset so that later code does not take this spell for an active one. The feat, the target
    // and the target position are kept.
    SetCurrentSpellId(-1);
    m_nLastSpellId = -1;
    m_oidSpellCastItem = QD_OBJECT_INVALID;
    m_bSpellFromItem = 0;
}

// Runs on the creature that was attacked. It reports to the attacker, records the attack, draws
// both sides into combat, and only then decides whether a script or an automatic counterattack
// answers. A missing attacker skips only the attacker's half.
void CQDSCreature::HandleAttackedEvent(uint32_t a_oidCaller, CQDSAttackRecord* a_pRecord)
{
    using namespace qdscreature_events;
    if (a_pRecord == nullptr) {
        return;
    }
    CQDSCreature* l_pAttacker = CreatureById(a_oidCaller);
    if (l_pAttacker != nullptr) {
        // Lives on the stack and is passed by address, unlike the heap records in
        // HandleFeedbackEvent, so it is valid only for the duration of the send.
        CQDFeedbackMessage l_feedback;
        l_feedback.SetObjectID(0, a_oidCaller);
        l_feedback.SetObjectID(1, m_idSelf);
        if (App() != nullptr && App()->GetDebugMode() == 1) {
            l_feedback.SetString(0, a_pRecord->m_sAttackDebugText);
        }
        l_pAttacker->SendAttackFeedback(&l_feedback, *a_pRecord, this);
    }
    m_nLastEventWord = a_pRecord->m_nAttackType;
    m_nLastEventByte = a_pRecord->m_nAttackResult;
    if (l_pAttacker != nullptr) {
        // The weapon is looked up in the attacker's equipment as it is now. An attack type without
        // a slot, or an empty slot, stores the invalid id, so a weapon from an earlier attack is
        // not remembered by mistake.
        const uint32_t l_nSlot = WeaponSlotOfAttack(a_pRecord->m_nWeaponAttackType);
        CQDSItem* l_pWeapon = l_nSlot != 0 && l_pAttacker->m_pEquippedItems != nullptr
                                  ? l_pAttacker->m_pEquippedItems->GetItemInSlot(l_nSlot)
                                  : nullptr;
        l_pAttacker->m_oidLastWeaponUsed = l_pWeapon != nullptr ? l_pWeapon->m_idSelf : QD_OBJECT_INVALID;
    }
    m_oidLastAttacker = a_oidCaller;
    m_oidLastHostileActor = a_oidCaller;
    if (l_pAttacker != nullptr) {
        l_pAttacker->AlertPartyToCombat();
        l_pAttacker->BreakInvisibility();
        TellAssociatesOfAttack(l_pAttacker);
    }
    AlertPartyToCombat();
    RollInitiative();
    // Player control normally means no attacked script, but a player-controlled creature of
    // associate type 5 still runs it unless it is dead or a possessed familiar.
    const bool l_bAnswersItself = GetIsPossessedFamiliar() || (GetIsPlayerControlled() && m_nAssociateType != 5) || IsDead();
    if (!l_bAnswersItself) {
        RunScriptSlot(kScriptAttacked);
        return;
    }
    // Idle means either no attack or spell target at all, or no started combat round. A creature
    // that has a target but whose round has not begun therefore still counts as idle.
    const bool l_bIdle = (m_oidAttackTarget == QD_OBJECT_INVALID && m_oidAttemptedAttackTarget == QD_OBJECT_INVALID &&
                          m_oidAttemptedSpellTarget == QD_OBJECT_INVALID) ||
                         (m_pCombatRound == nullptr || m_pCombatRound->m_bRoundStarted == 0);
    // The answer clears the queue: a creature that still has its player's orders queued (a walk
    // that waits at a door while it opens, the talk at a walk's end) is not idle, however still it
    // stands, and keeps them.
    const bool l_bNothingQueued = GetActionQueue().GetHeadPos() == nullptr;
    // Idleness alone is not enough: the queue must be empty and the animation must be 0, otherwise
    // the creature carries on with what it was doing.
    if (l_bIdle && l_bNothingQueued && m_nAnimation == 0) {
        AddAttackActions(a_oidCaller, 1, 1, 0);
    }
}

void CQDSCreature::HandleRangedAttackEvent(uint32_t a_oidCaller, CQDSAttackRecord* a_pRecord)
{
    CQDSCreature* l_pAttacker = qdscreature_internal::CreatureById(a_oidCaller);
    // A null record gives a null item, so the single test below also covers every later use of the
    // record.
    CQDSItem* l_pWeapon = a_pRecord != nullptr ? GetServerItem(a_pRecord->m_oidAmmoItem) : nullptr;
    if (l_pAttacker == nullptr || l_pWeapon == nullptr) {
        return;
    }
    BroadcastRangedAttack(l_pAttacker, m_idSelf, a_pRecord->m_vRangedTarget, qdscreature_events::ProjectileLook(l_pWeapon),
                          a_pRecord->m_bRangedAttack == 1 ? 13 : 0, a_pRecord->m_nAttackResult,
                          a_pRecord->m_nReactionDelay);
}

// Routes one record to this creature, the caller, or both. SendFeedbackMessage consumes the record
// it gets, so each path must pass it on or delete it exactly once. The caller of this method must
// not use it afterwards.
void CQDSCreature::HandleFeedbackEvent(uint32_t a_oidCaller, CQDFeedbackMessage* a_pRecord)
{
    CQDSCreature* l_pCaller = qdscreature_internal::CreatureById(a_oidCaller);
    // The message number is the record's first integer, cut to 16 bits, or 0 when the record has
    // none.
    const uint16_t l_nNumber =
        static_cast<uint16_t>(a_pRecord->m_lstIntegers.num > 0 ? a_pRecord->m_lstIntegers[0] : 0);
    switch (a_pRecord->m_nType) {
    case 1:
        SendFeedbackToSelfAndMasterKind7(a_pRecord);
        if (l_pCaller != nullptr) {
            l_pCaller->SendFeedbackToSelfAndMasterKind7(a_pRecord);
        }
        // This sender only borrows the record, which is why it can serve two creatures in turn and
        // is deleted here.
        delete a_pRecord;
        return;
    case 3:
        if (l_pCaller != nullptr) {
            l_pCaller->SendFeedbackMessage(l_nNumber, a_pRecord, nullptr);
        } else {
            // With no caller there is nobody to take the record over, so it is freed here.
            delete a_pRecord;
        }
        return;
    case 4: SendFeedbackMessage(l_nNumber, a_pRecord, nullptr); return;
    default:
        if (l_pCaller != nullptr) {
            // Both sides receive the message, so the caller gets a fresh copy and this creature
            // the original. Sending one record twice would use it after the first send had taken
            // it.
            l_pCaller->SendFeedbackMessage(l_nNumber, a_pRecord->CopyTo(new CQDFeedbackMessage), nullptr);
        }
        SendFeedbackMessage(l_nNumber, a_pRecord, nullptr);
        return;
    }
}

// Runs on the summoner. The event brings the summoned creature's id, its position as three floats
// and an optional integer. A null event leaves the creature null, so one test covers both.
void CQDSCreature::HandleSummonEvent(CQDScriptEvent* a_pEvent)
{
    CQDSCreature* l_pSummoned = a_pEvent != nullptr ? qdscreature_internal::CreatureById(a_pEvent->GetObjectID(0)) : nullptr;
    CQDSArea* l_pArea = GetArea();
    if (l_pSummoned == nullptr || l_pArea == nullptr) {
        return;
    }
    l_pSummoned->AddToArea(l_pArea, a_pEvent->GetFloat(0), a_pEvent->GetFloat(1), a_pEvent->GetFloat(2), 0);
    // Marked before the script runs, so that the creature's next event does not see its spawn as
    // still pending in EventHandler.
    l_pSummoned->m_bSpawnScriptFired = 1;
    l_pSummoned->RunScriptSlot(qdscreature_events::kScriptSpawn);
    // The link to the summoner comes after the spawn script, so that script runs before
    // AddAssociate has been called.
    AddAssociate(l_pSummoned->m_idSelf, 4);
    // A nonzero value adds an effect naming the summoner as creator, and zero adds none. The
    // effect is allocated here and passed to ApplyEffect, so it is not deleted in this method.
    if (const int32_t l_nValue = a_pEvent->GetInteger(0); l_nValue != 0) {
        auto* l_pEffect = new CGameEffect(1);
        l_pEffect->m_nType = qdscreature_events::kEffectSummonLink;
        l_pEffect->SetCreator(m_idSelf);
        l_pEffect->SetNumIntegers(1);
        l_pEffect->SetInteger(0, l_nValue);
        l_pSummoned->ApplyEffect(l_pEffect, 0, 0);
    }
}

void CQDSCreature::HandleSpellCastAtEvent(CQDScriptEvent* a_pEvent)
{
    using namespace qdscreature_events;
    CQDSObject* l_pSource = EventObject(a_pEvent->GetObjectID(0));
    uint32_t l_oidCaster = QD_OBJECT_INVALID;
    // A creature is its own caster, while an area effect stands for the creature that made it. Any
    // other source leaves the invalid id, and the event is still processed with it.
    if (l_pSource != nullptr && l_pSource->AsServerCreature() != nullptr) {
        l_oidCaster = l_pSource->m_idSelf;
    } else if (CQDSAreaOfEffectObject* l_pAreaEffect =
                   l_pSource != nullptr ? l_pSource->AsServerAreaOfEffectObject() : nullptr) {
        l_oidCaster = l_pAreaEffect->m_oidCreator;
    }
    // The fields every object keeps of the event, where the scripts read them.
    m_oidLastSpellCaster = l_oidCaster;
    m_nLastSpellCastAtId = a_pEvent->GetInteger(0);
    m_bLastSpellCastAtHarmful = a_pEvent->GetInteger(1) != 0 ? 1 : 0;
    // A harmless spell leaves the last hostile actor as it was.
    if (m_bLastSpellCastAtHarmful != 0) {
        m_oidLastHostileActor = l_oidCaster;
    }
    if (!GetIsPlayerControlled() && !IsDead()) {
        RunScriptSlot(kScriptSpellCastAt);
    }
    CServerAIMaster* l_pMaster = App() != nullptr ? App()->GetServerAIMaster() : nullptr;
    // Harmless spells end here with a reputation adjustment only: no alert, no initiative and no
    // broken invisibility.
    if (m_bLastSpellCastAtHarmful == 0) {
        if (l_pMaster != nullptr) {
            l_pMaster->AdjustReputationWithWitnesses(m_idSelf, l_oidCaster, 3);
        }
        return;
    }
    // A caster that no longer exists skips only its own half; the target's party is still alerted
    // and reputation is still adjusted.
    if (CQDSCreature* l_pCaster = CreatureById(l_oidCaster)) {
        l_pCaster->AlertPartyToCombat();
        l_pCaster->RollInitiative();
        l_pCaster->SetExcitedState(2);
        l_pCaster->BreakInvisibility();
        RemoveStateEffectsByFaction(l_pCaster->GetFactionId(), -100);
        TellAssociatesOfAttack(l_pCaster);
    }
    AlertPartyToCombat();
    RollInitiative();
    SetExcitedState(1);
    if (l_pMaster != nullptr) {
        l_pMaster->AdjustReputationWithWitnesses(m_idSelf, l_oidCaster, 0);
    }
}

// ---- Experience ----

void CQDSCreature::AwardExperience(uint32_t a_oidKiller)
{
    using namespace qdscreature_events;
    CServerTavApp* l_pApp = App();
    CQDSCreature* l_pKiller = CreatureById(a_oidKiller);
    // A trap kills for the creature that set it.
    CQDSObject* l_pKillerObject = l_pKiller == nullptr ? EventObject(a_oidKiller) : nullptr;
    CQDSTrapData l_trap;
    if (l_pKillerObject != nullptr &&
        (l_pKillerObject->m_nObjectType == QD_OBJECT_TYPE_DOOR || l_pKillerObject->m_nObjectType == QD_OBJECT_TYPE_PLACEABLE ||
         l_pKillerObject->m_nObjectType == QD_OBJECT_TYPE_TRIGGER) &&
        GetObjectTrapData(l_pKillerObject, l_trap)) {
        // The trap's maker takes the killer's place for everything below, including the faction
        // test and the search for party members.
        l_pKiller = CreatureById(l_trap.m_oidCreator);
    }
    if (l_pKiller == nullptr || l_pApp == nullptr) {
        return;
    }
    // Killing a member of one's own faction earns nothing, and neither does killing an associate
    // of types 2 to 4.
    if (l_pKiller->GetFactionId() == GetFactionId() || (m_nAssociateType >= 2 && m_nAssociateType <= 4)) {
        return;
    }
    CTavArrayList<uint32_t> l_lstMembers;
    CQDSFactionManager* l_pFactions = l_pApp->GetFactionManager();
    if (CQDSFaction* l_pFaction = l_pFactions != nullptr ? l_pFactions->GetFaction(l_pKiller->GetFactionId()) : nullptr) {
        l_lstMembers = l_pFaction->GetMembers();
    }
    // The killer is added to the local list when the faction does not list it, so it is considered
    // even without a faction. The check prevents it from being counted twice.
    if (l_lstMembers.Contains(l_pKiller->m_idSelf) == 0) {
        l_lstMembers.Add(l_pKiller->m_idSelf);
    }
    std::vector<CQDSCreature*> l_players;
    float l_fWeight = 0.0f;
    int32_t l_nLevels = 0;
    int32_t l_nSecondLevels = 0;
    for (int32_t i = 0; i < l_lstMembers.num; ++i) {
        CQDSCreature* l_pMember = CreatureById(l_lstMembers[i]);
        if (l_pMember == nullptr) {
            continue;
        }
        // The killer is exempt from these tests, so it shares even if it has died or stands in
        // another area. Other members must be alive, in the victim's area and within reach of the
        // victim, not of the killer.
        if (l_pMember != l_pKiller) {
            const float l_fDX = l_pMember->m_vPosition[0] - m_vPosition[0];
            const float l_fDY = l_pMember->m_vPosition[1] - m_vPosition[1];
            const float l_fDZ = l_pMember->m_vPosition[2] - m_vPosition[2];
            if (l_pMember->IsDead() || l_pMember->IsDying() || l_pMember->m_oidArea != m_oidArea ||
                l_fDX * l_fDX + l_fDY * l_fDY + l_fDZ * l_fDZ > kPartyReach) {
                continue;
            }
        }
        // Only player-controlled members count towards the level averages and receive an award;
        // the others merely thin it by a quarter share. Two players and two others weigh 2.5, so a
        // value of 250 gives each player 100.
        if (l_pMember->GetIsPlayerControlled()) {
            l_players.push_back(l_pMember);
            l_nLevels += l_pMember->m_pStats != nullptr ? l_pMember->m_pStats->GetLevel(0) : 0;
            l_nSecondLevels += l_pMember->m_pStats != nullptr ? l_pMember->m_pStats->GetEffectiveCRLevel() : 0;
            l_fWeight += 1.0f;
        } else {
            l_fWeight += 0.25f;
        }
    }
    // Besides ending a kill with no player near, this keeps the divisions by the player count
    // below from dividing by zero.
    if (l_players.empty()) {
        return;
    }
    CQDSModule* l_pModule = l_pApp->GetModule();
    // Only campaign 1 uses the second level sum. Elsewhere both sums are made equal, so their
    // difference adds nothing to the table column.
    if (l_pModule == nullptr || l_pModule->GetCampaignId() != 1) {
        l_nSecondLevels = l_nLevels;
    }
    const int32_t l_nCount = static_cast<int32_t>(l_players.size());
    // The averages are whole-number divisions: levels 3 and 4 give 7 / 2 = 3.
    const float l_fValue =
        ComputeExperienceValue(l_nLevels / l_nCount, l_nSecondLevels / l_nCount) / std::max(l_fWeight, 1.0f);
    for (CQDSCreature* l_pPlayer : l_players) {
        // Associates share no award of their own.
        const int32_t l_nAward = static_cast<int32_t>(l_fValue);
        // A share below 1 has been cut to 0 and is not sent. A player's creature with a master
        // gets nothing, yet its weight has already reduced the others' shares.
        if (l_pPlayer->m_pStats != nullptr && l_nAward > 0 && l_pPlayer->m_oidMaster == QD_OBJECT_INVALID) {
            l_pPlayer->m_pStats->AddExperience(static_cast<uint32_t>(l_nAward));
        }
    }
}

// Reads the value of this dead creature from the experience table, by the party's average level
// and the creature's challenge rating, and scales it by the module's setting. The result is for
// the whole party, before AwardExperience divides it.
float CQDSCreature::ComputeExperienceValue(int32_t a_nAverage, int32_t a_nSecondAverage)
{
    CServerTavApp* l_pApp = qdscreature_internal::App();
    const CQDPlayOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetServerOptions() : nullptr;
    // Falls back to 40 without options and never drops below 1, which keeps the bounds of the two
    // clamps below in order.
    const int32_t l_nMax = std::max(l_pOptions != nullptr ? l_pOptions->m_nMaxLevel : 40, 1);
    const int32_t l_nA = std::clamp(a_nAverage, 1, l_nMax);
    const int32_t l_nB = std::clamp(a_nSecondAverage, 1, l_nMax);
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    const int32_t l_nTop = l_pModule != nullptr && l_pModule->GetCampaignId() == 3 ? 20 : 40;
    const float l_fRating = m_pStats != nullptr ? m_pStats->m_fChallengeRating : 0.0f;
    // Adding 0.49 before cutting the fraction rounds a rating of exactly one half down: 4.5 gives
    // 4 and 4.6 gives 5. The difference of the averages then shifts the column, so 4.6 with
    // averages 10 and 8 lands on 7. The clamp keeps the result inside the table's range.
    const int32_t l_nColumn = std::clamp(static_cast<int32_t>(l_fRating + 0.49f + static_cast<float>(l_nA - l_nB)), 0, l_nTop);
    int32_t l_nValue = 0;
    // The value stays 0 when the rules or the table are missing, so such a kill awards nothing.
    if (g_pRules != nullptr && g_pRules->GetTwoDimArrays() != nullptr) {
        if (C2DA* l_pTable = g_pRules->GetTwoDimArrays()->m_pXPTable.get()) {
            // Rows count from 0 while levels start at 1, and the first column is skipped, so level
            // 1 with column 0 reads row 0, column 1.
            l_pTable->GetINTEntry(l_nA - 1, l_nColumn + 1, l_nValue);
        }
    }
    // The scale is in tenths: 10 leaves the table value unchanged, 5 halves it, and the cap of 200
    // allows at most twenty times. Without a module 10 is used.
    const int32_t l_nScale = l_pModule != nullptr ? std::min<int32_t>(l_pModule->m_nXPScale, 200) : 10;
    return static_cast<float>(l_nValue) * static_cast<float>(l_nScale) * 0.1f;
}

// ---- Exploration ----

void CQDSCreature::UpdateExploration()
{
    CQDSArea* l_pArea = GetArea();
    if (l_pArea == nullptr) {
        return;
    }
    // Tiles are 10 units wide, so an x of 37.2 falls in column 3.
    const int32_t l_nColumn = static_cast<int32_t>(m_vPosition[0] / 10.0f);
    const int32_t l_nRow = static_cast<int32_t>(m_vPosition[1] / 10.0f);
    // The sign is tested on the position itself because the cast cuts towards zero: an x of -4
    // would become column 0 and pass as a valid tile.
    if (m_vPosition[0] < 0.0f || m_vPosition[1] < 0.0f || l_nColumn >= l_pArea->m_nWidth ||
        l_nRow >= l_pArea->m_nHeight) {
        return;
    }
    // With either of the two lowest flags set, the area does the exploring itself, to the given
    // depth; otherwise the simple block below is used.
    if ((l_pArea->m_nFlags & 0x3) != 0) {
        l_pArea->ExploreAreaForCreature(this, l_nColumn, l_nRow, qdscreature_events::kExplorationDepth);
        return;
    }
    // Marks the creature's tile and its eight neighbours. Those outside the area are skipped, so a
    // creature in the corner tile 0, 0 reveals at most four tiles.
    for (int32_t l_nY = l_nRow - 1; l_nY <= l_nRow + 1; ++l_nY) {
        for (int32_t l_nX = l_nColumn - 1; l_nX <= l_nColumn + 1; ++l_nX) {
            if (l_nX < 0 || l_nY < 0 || l_nX >= l_pArea->m_nWidth || l_nY >= l_pArea->m_nHeight) {
                continue;
            }
            // Tiles already explored are not set again, so a creature standing still causes no
            // repeated writes.
            if (GetTileExplored(m_oidArea, l_nX, l_nY) == 0) {
                SetTileExplored(m_oidArea, l_nX, l_nY);
            }
        }
    }
}
