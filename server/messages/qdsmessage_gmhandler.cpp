// The game master's commands (majors 31 and 39): the frame that checks the sender's rights, and
// the minors that act on objects that exist already: searches and lists, moving creatures,
// possession, life and death, flags and AI, experience, gold, alignment and statistics, locks,
// traps, the inventory view and the difficulty.
//
// Only a game master's client is obeyed, or any player's while cheats are enabled; everyone
// else's commands are consumed unread. Every minor reads all its fields before it changes
// anything, and a list minor reads its whole list first: a message cut short changes nothing.
// Ids that name no object, or an object of another kind, are skipped.
#include <cmath>
#include <cstdint>
#include <vector>

#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdplayoptions.h"
#include "gamerules/qdrules.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/qdsplayerpanels.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdstrigger.h"

namespace qdsmessage_gmhandler {

// Refuse passes this minor with each refusal, and the talk-table reference alone tells them apart.
constexpr uint8_t kRefusalMinor = 15;
// Talk-table references of the refusals.
constexpr uint32_t kRefuseNotGameMaster = 10386;
constexpr uint32_t kRefuseHasMaster = 6834;
constexpr uint32_t kRefusePlayerCharacter = 6832;
constexpr uint32_t kRefuseGameMasterCreature = 6833;
constexpr uint32_t kRefuseDead = 10355;
constexpr uint32_t kRefuseLimboGameMaster = 8153;
constexpr uint32_t kRefuseLimboPlayer = 61631;
constexpr uint32_t kRefuseLimboFamiliar = 68494;
constexpr uint8_t kAssociateFamiliar = 3;
// The two values mark a creature possessed by a game master, and IsPossessedByGameMaster accepts
// either. They equal the two modes handed to PossessCreature below, so the pairs should be changed
// together.
constexpr uint8_t kAssociatePossessed = 7;
constexpr uint8_t kAssociatePossessedWithBar = 8;
constexpr uint32_t kActionJumpToPoint = 5;
constexpr uint8_t kPossessKeepBar = 7;
constexpr uint8_t kPossessWithBar = 8;
// ToggleLock queues the lock events; minors 46 and 47 queue the entered and exited events for a
// trigger.
constexpr int32_t kScriptEventEntered = 12;
constexpr int32_t kScriptEventExited = 13;
constexpr int32_t kScriptEventLocked = 28;
constexpr int32_t kScriptEventUnlocked = 29;
constexpr uint16_t kEffectResurrection = 4;
constexpr uint16_t kEffectDeath = 19;
constexpr uint16_t kEffectHeal = 39;
// The short search serves points the client sends (minors 80, 130 and 131). The wide one serves
// minor 34, where the target is an area's centre or an object's position and walkable ground may
// be further off.
constexpr float kJumpSearch = 20.0f;
constexpr float kAreaJumpSearch = 160.0f;
// The upper limit for minor 97, which also bounds the index into the experience table to 39.
constexpr int32_t kMaxLevel = 40;

CServerTavApp* App()
{
    return GetServerTavApp();
}

// The pointer starts as null and is what gets returned, so a lookup that sets nothing reads as no
// object and the result of GetGameObject needs no test.
CQDGameObject* GameObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = App();
    CQDGameObjectArray* l_pArray = l_pApp != nullptr ? l_pApp->GetObjectArray() : nullptr;
    CQDGameObject* l_pObject = nullptr;
    if (l_pArray != nullptr) {
        l_pArray->GetGameObject(a_oidObject, l_pObject);
    }
    return l_pObject;
}

CQDSObject* ServerObject(uint32_t a_oidObject)
{
    CQDGameObject* l_pObject = GameObject(a_oidObject);
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// An id of another kind of object gives null just like an unknown one, which is how the minors
// skip both with one test.
CQDSCreature* Creature(uint32_t a_oidObject)
{
    CQDGameObject* l_pObject = GameObject(a_oidObject);
    return l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
}

// Expects a player that is not null; HandleDungeonMasterMessage turns a null one away before a
// minor runs. The result is null while the player has no object or one that is no creature.
CQDSCreature* SenderCreature(CQDSPlayer* a_pPlayer)
{
    CQDGameObject* l_pObject = a_pPlayer->GetGameObject();
    return l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
}

// A creature without stats counts as an ordinary one.
bool IsGameMasterCreature(const CQDSCreature* a_pCreature)
{
    return a_pCreature->m_pStats != nullptr && a_pCreature->m_pStats->m_bIsDM != 0;
}

bool IsPossessedByGameMaster(const CQDSCreature* a_pCreature)
{
    return a_pCreature->m_nAssociateType == kAssociatePossessed ||
           a_pCreature->m_nAssociateType == kAssociatePossessedWithBar;
}

// The sender reads the refusal as a chat line. Nothing else changes here, so the caller still has
// to leave its action undone.
void Refuse(CQDSMessage& r_message, CQDSPlayer* a_pPlayer, uint32_t a_nStrRef)
{
    r_message.SendChatStrRef(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), QD_INVALID_OBJECT_ID, kRefusalMinor,
                             a_nStrRef);
}

// Clears the creature's actions and queues the jump to the walkable point nearest to the target;
// false when there is none (the actions are then kept).
bool JumpNear(CQDSCreature* a_pCreature, CQDSArea* a_pArea, const float* a_vTarget, float a_fSearch,
              int32_t a_bReachable, bool a_bClearFirst)
{
    // With a_bClearFirst the actions are gone even if the search then fails, as for minor 34. The
    // other callers pass false, and their creatures go on with what they were doing when no point
    // is found.
    if (a_bClearFirst) {
        a_pCreature->ClearAllActions();
    }
    float l_vPoint[3] = {a_vTarget[0], a_vTarget[1], a_vTarget[2]};
    // The search uses the creature's own path data, so the point suits this creature; in a group
    // sent to one target, the members can end up at different points.
    if (a_pArea->FindNearestWalkablePoint(a_vTarget[0], a_vTarget[1], a_vTarget[2], a_fSearch,
                                          a_pCreature->m_pPathfindInfo.get(), a_bReachable, l_vPoint) == 0) {
        return false;
    }
    if (!a_bClearFirst) {
        a_pCreature->ClearAllActions();
    }
    // The action's parameters are passed by address, so the area id and the zero need variables of
    // their own.
    uint32_t l_oidArea = a_pArea->m_idSelf;
    int32_t l_nZero = 0;
    a_pCreature->AddAction(kActionJumpToPoint, CQDSObject::kNewGroup,
                           {{CQDSActionNode::PARAM_FLOAT, &l_vPoint[0]},
                            {CQDSActionNode::PARAM_FLOAT, &l_vPoint[1]},
                            {CQDSActionNode::PARAM_FLOAT, &l_vPoint[2]},
                            {CQDSActionNode::PARAM_OBJECT, &l_oidArea},
                            {CQDSActionNode::PARAM_INTEGER, &l_nZero}});
    return true;
}

// Raw floats from a message can hold infinity or NaN. NaN fails all ordinary comparisons, so range
// tests further on could let it through; it is stopped here instead.
bool IsFinitePoint(const float* a_vPoint)
{
    return std::isfinite(a_vPoint[0]) && std::isfinite(a_vPoint[1]) && std::isfinite(a_vPoint[2]);
}

// The caller is the object behind the event and a_oidObject the one whose script gets it. A
// parameter other than the invalid id goes into object slot 0.
void QueueScriptEvent(uint32_t a_oidCaller, uint32_t a_oidObject, int32_t a_nType, uint32_t a_oidParameter)
{
    CServerTavApp* l_pApp = App();
    CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
    if (l_pMaster == nullptr) {
        return;
    }
    // The event is created after the test for the AI master, so the early return leaves nothing to
    // free. Once handed over it is no longer touched here.
    auto* l_pEvent = new CQDScriptEvent;
    l_pEvent->m_nType = static_cast<uint32_t>(a_nType);
    if (a_oidParameter != QD_OBJECT_INVALID) {
        l_pEvent->SetObject(0, a_oidParameter);
    }
    l_pMaster->AddEventAfterDelay(0, 0, a_oidCaller, a_oidObject, QD_AI_EVENT_SCRIPT_EVENT, l_pEvent);
}

// The count of integers is set before the values, so that each index lies within it. The effect is
// handed to ApplyEffect and not used afterwards. An empty list is valid: Revive passes one for the
// resurrection.
void ApplyInstantEffect(CQDSCreature* a_pCreature, uint16_t a_nType, const std::vector<int32_t>& a_integers)
{
    auto* l_pEffect = new CGameEffect(1);
    l_pEffect->m_nType = a_nType;
    l_pEffect->SetDurationType(CGameEffect::DURATION_INSTANT);
    l_pEffect->SetNumIntegers(static_cast<int32_t>(a_integers.size()));
    for (size_t i = 0; i < a_integers.size(); ++i) {
        l_pEffect->SetInteger(static_cast<int32_t>(i), a_integers[i]);
    }
    a_pCreature->ApplyEffect(l_pEffect, 0, 0);
}

// The experience after adding the amount: never below 0, never past the largest value.
uint32_t AddExperience(uint32_t a_nCurrent, int32_t a_nAmount)
{
    // The sum is made in 64 bits, where these operands cannot overflow. 100 with -250 gives -150
    // and returns 0; 4294967000 with 1000 gives 4294968000, which is above the limit and returns
    // 4294967295.
    const int64_t l_nSum = static_cast<int64_t>(a_nCurrent) + a_nAmount;
    if (l_nSum < 0) {
        return 0;
    }
    return l_nSum > static_cast<int64_t>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(l_nSum);
}

// Possession of the creature (minors 35 and 41) after the id was read.
int Possess(CQDSMessage& r_message, CQDSPlayer* a_pPlayer, uint8_t a_nMinor, uint32_t a_oidTarget)
{
    // A player let in by cheats alone has no game master object to possess with, so the sender
    // check of the frame is not enough here.
    CQDSDungeonMaster* l_pMaster = a_pPlayer->AsDungeonMaster();
    if (l_pMaster == nullptr) {
        Refuse(r_message, a_pPlayer, kRefuseNotGameMaster);
        return 1;
    }
    CQDSCreature* l_pOwn = SenderCreature(a_pPlayer);
    // A refusal or an empty case still returns 1: the message was read in full and counts as
    // handled.
    if (a_pPlayer->GetGameObject() == nullptr) {
        return 1;
    }
    CQDSCreature* l_pTarget = Creature(a_oidTarget);
    if (l_pTarget == nullptr) {
        // The invalid id, or the creature held now, gives the possession up.
        if (l_pOwn != nullptr) {
            l_pMaster->PossessCreature(a_oidTarget, kPossessKeepBar);
        }
        return 1;
    }
    // The first reason that applies is the one sent. A dead player character, for instance, gets
    // the player character refusal and not the one for the dead.
    if (l_pTarget->m_oidMaster != QD_OBJECT_INVALID) {
        Refuse(r_message, a_pPlayer, kRefuseHasMaster);
    } else if (l_pTarget->m_pStats != nullptr && l_pTarget->m_pStats->m_bIsPC != 0) {
        Refuse(r_message, a_pPlayer, kRefusePlayerCharacter);
    } else if (IsGameMasterCreature(l_pTarget)) {
        Refuse(r_message, a_pPlayer, kRefuseGameMasterCreature);
    } else if (l_pTarget->IsDead()) {
        Refuse(r_message, a_pPlayer, kRefuseDead);
    } else if (l_pOwn != nullptr && a_nMinor == 35) {
        // The creature keeps its own quick bar; one is made only when it has none.
        l_pMaster->PossessCreature(a_oidTarget, kPossessKeepBar);
        // The test comes after the possession, so a bar that exists by then is left alone.
        if (l_pTarget->m_pQuickBar == nullptr) {
            l_pTarget->InitQuickBar();
        }
    } else if (l_pOwn != nullptr) {
        // Minor 41 works the other way round: the target gets a new bar filled from the player's
        // own before the possession starts, and the mode passed tells PossessCreature about it.
        l_pTarget->CreateQuickBar();
        l_pTarget->CopyQuickBar(a_pPlayer);
        l_pMaster->PossessCreature(a_oidTarget, kPossessWithBar);
    }
    return 1;
}

// Takes the creature out of the world into the module's list of creatures held out of every
// area (minor 38).
void SetAside(CQDSMessage& r_message, CQDSPlayer* a_pPlayer, CQDSCreature* a_pCreature)
{
    // The tests stand before the first change, so a refused creature stays in its area untouched.
    if (IsGameMasterCreature(a_pCreature) || IsPossessedByGameMaster(a_pCreature)) {
        Refuse(r_message, a_pPlayer, kRefuseLimboGameMaster);
        return;
    }
    if (a_pCreature->m_pStats != nullptr && a_pCreature->m_pStats->m_bIsPC != 0) {
        Refuse(r_message, a_pPlayer, kRefuseLimboPlayer);
        return;
    }
    if (a_pCreature->m_nAssociateType == kAssociateFamiliar) {
        Refuse(r_message, a_pPlayer, kRefuseLimboFamiliar);
        return;
    }
    // The creature leaves its area before it joins the list. The object list drops entries that
    // have an area when it is asked for, so a creature still in one would vanish from the list.
    a_pCreature->RemoveFromArea();
    CQDSModule* l_pModule = App() != nullptr ? App()->GetModule() : nullptr;
    if (l_pModule != nullptr) {
        l_pModule->AddObjectToLimbo(a_pCreature->m_idSelf);
    }
}

// Creatures die by an effect and remain as objects. Triggers and encounters have no life to lose
// and are deleted, so their ids name nothing afterwards. Other kinds are left as they are.
void Kill(uint32_t a_oidObject)
{
    CQDGameObject* l_pObject = GameObject(a_oidObject);
    if (l_pObject == nullptr) {
        return;
    }
    if (CQDSCreature* l_pCreature = l_pObject->AsServerCreature()) {
        ApplyInstantEffect(l_pCreature, kEffectDeath, {1, 1});
    } else if (CQDSTrigger* l_pTrigger = l_pObject->AsServerTrigger()) {
        // Leaving the area comes first, as the area would otherwise keep the id of a deleted
        // object.
        l_pTrigger->RemoveFromArea();
        delete l_pTrigger;
    } else if (CQDSEncounter* l_pEncounter = l_pObject->AsServerEncounter()) {
        l_pEncounter->RemoveFromArea();
        delete l_pEncounter;
    }
}

void Revive(CQDSCreature* a_pCreature)
{
    // The resurrection goes first so that the heal finds a living creature. The heal carries the
    // maximum hit points, enough to fill them from any state, and the temporary effects are taken
    // off last.
    ApplyInstantEffect(a_pCreature, kEffectResurrection, {});
    ApplyInstantEffect(a_pCreature, kEffectHeal, {a_pCreature->GetMaxHitPoints(1)});
    a_pCreature->RemoveTemporaryEffects();
}

void ToggleLock(CQDSPlayer* a_pPlayer, uint32_t a_oidObject)
{
    CQDGameObject* l_pObject = GameObject(a_oidObject);
    if (l_pObject == nullptr) {
        return;
    }
    CQDSCreature* l_pSender = SenderCreature(a_pPlayer);
    // A sender without a creature still works the lock; the event then carries the invalid id as
    // its caller.
    const uint32_t l_oidCaller = l_pSender != nullptr ? l_pSender->m_idSelf : QD_OBJECT_INVALID;
    // The pointer lets doors and placeables share the toggle below although each has its own flag.
    // For other objects it stays null, no flag changes, and the event keeps its preset value.
    int32_t* l_pLocked = nullptr;
    if (CQDSDoor* l_pDoor = l_pObject->AsServerDoor()) {
        l_pLocked = &l_pDoor->m_bLocked;
    } else if (CQDSPlaceable* l_pPlaceable = l_pObject->AsServerPlaceable()) {
        l_pLocked = &l_pPlaceable->m_bLocked;
    }
    int32_t l_nEvent = kScriptEventLocked;
    if (l_pLocked != nullptr) {
        *l_pLocked = *l_pLocked != 0 ? 0 : 1;
        // The event is chosen from the flag's new value: a locked door goes from 1 to 0 and queues
        // kScriptEventUnlocked.
        l_nEvent = *l_pLocked != 0 ? kScriptEventLocked : kScriptEventUnlocked;
    }
    QueueScriptEvent(l_oidCaller, a_oidObject, l_nEvent, QD_OBJECT_INVALID);
}

void OpenInventoryView(CQDSMessage& r_message, CQDSPlayer* a_pPlayer, int32_t a_bOpen, uint32_t a_oidObject)
{
    // The player's own creature and other objects have separate panel states, so looking into a
    // chest does not disturb the state of the player's own inventory.
    CQDSInventoryPanelState* l_pView = a_oidObject == a_pPlayer->m_nCreatureId
                                            ? a_pPlayer->m_pInventoryState.get()
                                            : a_pPlayer->m_pOtherInventoryState.get();
    if (l_pView == nullptr) {
        return;
    }
    r_message.SendGuiInventoryOpen(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), a_bOpen, a_oidObject);
    // The owner is recorded on opening; closing changes the open flag and keeps the last owner.
    l_pView->SetOpen(a_bOpen);
    if (a_bOpen != 0) {
        l_pView->SetOwner(a_oidObject);
    }
}

// Minors with an int and an object id.
int AdjustCreature(CQDSMessage& r_message, CQDSPlayer* /*a_pPlayer*/, uint8_t a_nMinor)
{
    // The amount comes before the id for all seven minors. Both are read before the overflow test,
    // so a message cut short never reaches the switch.
    const int32_t l_nAmount = r_message.ReadInt();
    const uint32_t l_oidObject = r_message.ReadObjectId();
    if (r_message.IsReadOverflow()) {
        return 0;
    }
    CQDSCreature* l_pCreature = Creature(l_oidObject);
    CQDSCreatureStats* l_pStats = l_pCreature != nullptr ? l_pCreature->m_pStats : nullptr;
    // An object that is no creature, or a creature without stats, is skipped and the message still
    // counts as handled.
    if (l_pStats == nullptr) {
        return 1;
    }
    switch (a_nMinor) {
    case 96:
        l_pStats->SetExperience(AddExperience(l_pStats->m_nExperience, l_nAmount), 1);
        break;
    case 97: {
        if (g_pRules == nullptr) {
            break;
        }
        // The target level is the current one plus the amount, held between 1 and 40. Level 3 with
        // 2 gives 5, level 38 with 5 gives 43 and is held at 40, and level 3 with -10 gives -7 and
        // is held at 1. The 64-bit sum keeps a huge amount from wrapping round before the limits
        // apply.
        int64_t l_nLevel = static_cast<int64_t>(l_pStats->GetLevel(0)) + l_nAmount;
        l_nLevel = l_nLevel < 1 ? 1 : (l_nLevel > kMaxLevel ? kMaxLevel : l_nLevel);
        // The table is indexed from 0, so level 5 reads entry 4. The value set is one above that
        // entry: an entry of 1000 would give 1001.
        const int64_t l_nValue = static_cast<int64_t>(g_pRules->m_lstExperienceTable[l_nLevel - 1]) + 1;
        l_pStats->SetExperience(l_nValue < 0 ? 0u : static_cast<uint32_t>(l_nValue), 1);
        break;
    }
    case 98:
        l_pCreature->AddGold(l_nAmount, 1);
        break;
    case 140:
        // The first argument does not follow the order of the minors (140 to 143 pass 4, 5, 2 and
        // 3), so it cannot be worked out from the minor number.
        l_pStats->AdjustAlignment(4, l_nAmount, l_oidObject);
        break;
    case 141:
        l_pStats->AdjustAlignment(5, l_nAmount, l_oidObject);
        break;
    case 142:
        l_pStats->AdjustAlignment(2, l_nAmount, l_oidObject);
        break;
    case 143:
        l_pStats->AdjustAlignment(3, l_nAmount, l_oidObject);
        break;
    default:
        break;
    }
    return 1;
}

// Minors 80, 130 and 131: a point in an area, and for 130 the creatures to move there.
int MoveToPoint(CQDSMessage& r_message, CQDSPlayer* a_pPlayer, uint8_t a_nMinor, int a_bGroup)
{
    // The area and the point come first for all three minors. Minor 130 alone has a list behind
    // them, and it has to be read before the checks that follow.
    const uint32_t l_oidArea = r_message.ReadObjectId();
    float l_vPoint[3];
    l_vPoint[0] = r_message.ReadFloat();
    l_vPoint[1] = r_message.ReadFloat();
    l_vPoint[2] = r_message.ReadFloat();
    std::vector<uint32_t> l_ids;
    if (a_nMinor == 130 && !r_message.ReadDMObjectList(a_bGroup, l_ids)) {
        return 0;
    }
    // A point that is not finite is treated like a message cut short: nobody is moved.
    if (r_message.IsReadOverflow() || !IsFinitePoint(l_vPoint)) {
        return 0;
    }
    CServerTavApp* l_pApp = App();
    if (l_pApp == nullptr || l_pApp->GetModule() == nullptr) {
        return 0;
    }
    CQDSArea* l_pArea = l_pApp->GetAreaById(l_oidArea);
    // Minor 80 moves the sender's own creature and reports failure when the creature, the area or
    // a walkable point is missing. The other two minors do not report creatures that found no
    // point.
    if (a_nMinor == 80) {
        CQDSCreature* l_pOwn = SenderCreature(a_pPlayer);
        if (l_pOwn == nullptr || l_pArea == nullptr) {
            return 0;
        }
        return JumpNear(l_pOwn, l_pArea, l_vPoint, kJumpSearch, 1, false) ? 1 : 0;
    }
    if (a_nMinor == 131) {
        // Minor 131 brings the creatures of all players who are not game masters. An unknown area
        // ends the loop at once, and the message still counts as handled.
        CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
        for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr && l_pArea != nullptr;
             r_players.GetNext(l_pos)) {
            CQDSPlayer* l_pOther = r_players.GetAtPos(l_pos);
            CQDSCreature* l_pCreature =
                l_pOther != nullptr && l_pOther->AsDungeonMaster() == nullptr ? SenderCreature(l_pOther) : nullptr;
            if (l_pCreature != nullptr) {
                JumpNear(l_pCreature, l_pArea, l_vPoint, kJumpSearch, 1, false);
            }
        }
        return 1;
    }
    // A game master's creature, or one a game master possesses, ends the list; the creatures
    // before it have moved already.
    for (uint32_t l_oid : l_ids) {
        CQDSCreature* l_pCreature = Creature(l_oid);
        if (l_pCreature == nullptr) {
            continue;
        }
        if (IsGameMasterCreature(l_pCreature) || IsPossessedByGameMaster(l_pCreature)) {
            return 0;
        }
        // The area is tested inside the loop, so a game master's creature in the list gives 0 even
        // when the area is unknown.
        if (l_pArea != nullptr) {
            JumpNear(l_pCreature, l_pArea, l_vPoint, kJumpSearch, 1, false);
        }
    }
    return 1;
}

// Minor 34: to an area's centre or to an object.
int JumpToObject(CQDSMessage& r_message, CQDSPlayer* a_pPlayer)
{
    CServerTavApp* l_pApp = App();
    CQDSCreature* l_pOwn = SenderCreature(a_pPlayer);
    // These tests come before the id is read, so without a creature to move the message is left
    // unread.
    if (l_pApp == nullptr || l_pApp->GetModule() == nullptr || l_pOwn == nullptr) {
        return 0;
    }
    const uint32_t l_oidTarget = r_message.ReadObjectId();
    if (r_message.IsReadOverflow()) {
        return 0;
    }
    // The id is tried as an area first and as an object second. Both cases then share the jump,
    // with the target in an area that is known to exist.
    CQDSArea* l_pArea = l_pApp->GetAreaById(l_oidTarget);
    float l_vTarget[3] = {0.0f, 0.0f, 0.0f};
    if (l_pArea != nullptr) {
        // Five units for each step of width or height reach the middle: a width of 8 and a height
        // of 6 give the point 40, 30. The height above ground stays 0, and the walkable point
        // search settles the final place.
        l_vTarget[0] = static_cast<float>(l_pArea->m_nWidth) * 5.0f;
        l_vTarget[1] = static_cast<float>(l_pArea->m_nHeight) * 5.0f;
    } else {
        CQDSObject* l_pObject = ServerObject(l_oidTarget);
        l_pArea = l_pObject != nullptr ? l_pObject->GetArea() : nullptr;
        // An object held out of every area has no place to jump to.
        if (l_pArea == nullptr) {
            return 0;
        }
        l_vTarget[0] = l_pObject->m_vPosition[0];
        l_vTarget[1] = l_pObject->m_vPosition[1];
        l_vTarget[2] = l_pObject->m_vPosition[2];
    }
    return JumpNear(l_pOwn, l_pArea, l_vTarget, kAreaJumpSearch, 0, true) ? 1 : 0;
}

// The list minors that change each creature of the list; false for a minor that is not one.
bool ApplyToList(CQDSMessage& r_message, CQDSPlayer* a_pPlayer, uint8_t a_nMinor, const std::vector<uint32_t>& a_ids)
{
    for (uint32_t l_oid : a_ids) {
        // This minor is handled before the creature lookup, because its list may also name
        // triggers and encounters, which that lookup would skip.
        if (a_nMinor == 33) {
            Kill(l_oid);
            continue;
        }
        CQDSCreature* l_pCreature = Creature(l_oid);
        if (l_pCreature == nullptr) {
            continue;
        }
        switch (a_nMinor) {
        case 32:
            Revive(l_pCreature);
            break;
        case 36:
            if (!IsGameMasterCreature(l_pCreature)) {
                // The flag is flipped for each creature by itself, so a mixed group swaps its
                // values instead of ending up alike. An id listed twice is flipped twice and ends
                // as it began.
                l_pCreature->m_bPlot = l_pCreature->m_bPlot == 0 ? 1 : 0;
            }
            break;
        case 50:
            if (!IsGameMasterCreature(l_pCreature)) {
                l_pCreature->m_bImmortal = l_pCreature->m_bImmortal == 0 ? 1 : 0;
            }
            break;
        case 37:
            if (!IsGameMasterCreature(l_pCreature)) {
                l_pCreature->Rest(0, 0);
            }
            break;
        case 38:
            // A refused creature does not end the list; each one refused sends its own line to the
            // player.
            SetAside(r_message, a_pPlayer, l_pCreature);
            break;
        case 43:
            // Suspension is asked about, lifted and set with the same argument 1, which the object
            // list also uses for its AI flag. The toggle and what the game master sees in the list
            // therefore agree.
            if (l_pCreature->IsAISuspended(1) != 0) {
                l_pCreature->ResumeAI(1);
            } else {
                l_pCreature->SuspendAI(1);
            }
            break;
        default:
            return false;
        }
    }
    return true;
}

}  // namespace qdsmessage_gmhandler

// Without a_bGroup the message holds one id and no count; with it a count comes first, and a count
// of 0 gives an empty list and true. On false the vector may hold the ids read so far, so callers
// return without using it.
bool CQDSMessage::ReadDMObjectList(int a_bGroup, std::vector<uint32_t>& r_ids)
{
    r_ids.clear();
    uint32_t l_nCount = 1;
    if (a_bGroup != 0) {
        l_nCount = ReadDword();
        if (IsReadOverflow()) {
            return false;
        }
    }
    // Each id takes four bytes of the message, so the list never outgrows what was received.
    for (uint32_t i = 0; i < l_nCount; ++i) {
        // The loop ends at the first read past the message. A count of 4000000000 with three ids
        // behind it stops at the fourth read, and no memory is set aside from the count
        // beforehand.
        const uint32_t l_oid = ReadObjectId();
        if (IsReadOverflow()) {
            return false;
        }
        r_ids.push_back(l_oid);
    }
    return true;
}

// Runs the checks shared by all minors and then offers the minor to three handlers in turn. A
// negative result means the handler does not know the minor; 0 and 1 are final, so a minor that
// failed is not tried again by the next handler.
int CQDSMessage::HandleDungeonMasterMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor, int a_bGroup)
{
    if (IsReadOverflow()) {
        SkipToEnd();
        return 0;
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    if (a_pPlayer == nullptr ||
        (a_pPlayer->AsDungeonMaster() == nullptr && (l_pApp == nullptr || l_pApp->GetCheatsEnabled() == 0))) {
        // The rest of the message is skipped so that nothing of it is taken for further data. A
        // player without rights gives 1, as the message was dealt with; a missing player gives 0.
        SkipToEnd();
        return a_pPlayer != nullptr ? 1 : 0;
    }
    int l_nResult = HandleDMObjectMinor(a_pPlayer, a_nMinor, a_bGroup);
    if (l_nResult < 0) {
        l_nResult = HandleDMSpawnMinor(a_pPlayer, a_nMinor);
    }
    if (l_nResult < 0) {
        l_nResult = HandleDMVariableMinor(a_pPlayer, a_nMinor);
    }
    // A minor no handler knows becomes 0, so the negative value does not leave this function.
    return l_nResult < 0 ? 0 : l_nResult;
}

int CQDSMessage::HandleDMObjectMinor(CQDSPlayer* a_pPlayer, uint8_t a_nMinor, int a_bGroup)
{
    using namespace qdsmessage_gmhandler;
    CServerTavApp* l_pApp = GetServerTavApp();
    switch (a_nMinor) {
    case 8: {
        // The count comes from the client, so the loop also watches for the end of the message.
        // The ids are gathered first because the player's search areas may change only once the
        // whole list has been read.
        const int32_t l_nCount = ReadInt();
        std::vector<uint32_t> l_ids;
        for (int32_t i = 0; i < l_nCount && !IsReadOverflow(); ++i) {
            const uint32_t l_oid = ReadObjectId();
            if (!IsReadOverflow()) {
                l_ids.push_back(l_oid);
            }
        }
        if (IsReadOverflow()) {
            return 0;
        }
        // The count is set before the areas are added one by one.
        a_pPlayer->SetSearchAreaCount(l_nCount);
        for (uint32_t l_oid : l_ids) {
            a_pPlayer->AddSearchArea(l_oid);
        }
        return 1;
    }
    case 1: {
        const uint32_t l_oidSource = ReadObjectId();
        const int32_t l_nType = ReadInt();
        if (IsReadOverflow()) {
            return 0;
        }
        // The result is not passed on: a list that could not be sent still leaves the message
        // correctly read.
        SendDMObjectList(a_pPlayer, l_oidSource, l_nType);
        return 1;
    }
    case 3: {
        const CTavString l_sName = ReadString();
        const int32_t l_nType = ReadInt();
        if (IsReadOverflow()) {
            return 0;
        }
        // The invalid id means there is no start object, so the search runs from the first area by
        // the name and type just read.
        SendDMFindNext(a_pPlayer, l_sName, l_nType, QD_OBJECT_INVALID);
        return 1;
    }
    case 39:
    case 40: {
        const uint32_t l_oidObject = ReadObjectId();
        if (IsReadOverflow()) {
            return 0;
        }
        if (a_nMinor == 39) {
            // When the id names an object, SendDMFindNext takes the name and type from it and
            // these two arguments play no part.
            SendDMFindNext(a_pPlayer, CTavString(), 4, l_oidObject);
            return 1;
        }
        CQDSObject* l_pObject = ServerObject(l_oidObject);
        if (l_pObject == nullptr) {
            return 1;
        }
        // The object's own area serves as the list source. For an object in no area that is the
        // invalid id, which selects the module's list of creatures held out of every area.
        if (SendDMObjectList(a_pPlayer, l_pObject->m_oidArea, l_pObject->m_nObjectType) != 0) {
            SendDMJumpTo(a_pPlayer, l_pObject->m_oidArea, l_oidObject, l_pObject->m_nObjectType);
        }
        return 0;
    }
    case 34:
        return JumpToObject(*this, a_pPlayer);
    case 80:
    case 130:
    case 131:
        return MoveToPoint(*this, a_pPlayer, a_nMinor, a_bGroup);
    case 35:
    case 41: {
        // Both minors carry just the id; Possess tells them apart when it comes to the quick bar.
        const uint32_t l_oidTarget = ReadObjectId();
        if (IsReadOverflow()) {
            return 0;
        }
        return Possess(*this, a_pPlayer, a_nMinor, l_oidTarget);
    }
    case 32:
    case 33:
    case 36:
    case 37:
    case 38:
    case 42:
    case 43:
    case 50: {
        // The whole list is read before the first creature changes, so a message that breaks off
        // in the middle does not leave half a group altered.
        std::vector<uint32_t> l_ids;
        if (!ReadDMObjectList(a_bGroup, l_ids)) {
            return 0;
        }
        // Reviving and setting aside also refuse a message with data left over, before acting.
        if ((a_nMinor == 32 || a_nMinor == 38) && IsReadUnderflow()) {
            return 0;
        }
        if (a_nMinor != 42) {
            ApplyToList(*this, a_pPlayer, a_nMinor, l_ids);
        }
        return 1;
    }
    case 48:
    case 49: {
        // The id is read to move past it. The change applies to the sender's own creature,
        // whatever the id names.
        ReadObjectId();
        if (IsReadOverflow()) {
            return 0;
        }
        CQDSCreature* l_pOwn = SenderCreature(a_pPlayer);
        if (l_pOwn != nullptr && l_pOwn->m_pStats != nullptr) {
            // Minor 48 sets the flag and 49 clears it; with 49 the creature is also dropped as a
            // target.
            l_pOwn->m_pStats->m_bGameMasterVisible = a_nMinor == 48 ? 1 : 0;
            if (a_nMinor == 49) {
                l_pOwn->DropAsTarget();
            }
        }
        return 1;
    }
    case 96:
    case 97:
    case 98:
    case 140:
    case 141:
    case 142:
    case 143:
        return AdjustCreature(*this, a_pPlayer, a_nMinor);
    case 132: {
        const int32_t l_nIndex = ReadInt();
        const float l_fValue = ReadFloat();
        const int l_bAbsolute = ReadBool();
        const uint32_t l_oidObject = ReadObjectId();
        if (IsReadOverflow()) {
            return 0;
        }
        CQDSCreature* l_pCreature = Creature(l_oidObject);
        // A value that is not finite is ignored but the message counts as handled. Adding one
        // would spoil the statistic for good, since later relative changes build on the stored
        // value.
        if (l_pCreature != nullptr && l_pCreature->m_pStats != nullptr && std::isfinite(l_fValue)) {
            CQDSCreatureStats* l_pStats = l_pCreature->m_pStats;
            // An absolute change starts from 0, so 15 sets 15. A relative one starts from the
            // present value, so 12 with -2 sets 10.
            const float l_fBase = l_bAbsolute != 0 ? 0.0f : l_pStats->GetStatValue(l_nIndex);
            l_pStats->SetStatValue(l_nIndex, l_fBase + l_fValue);
        }
        return 1;
    }
    case 18: {
        const int32_t l_bOpen = ReadInt();
        const uint32_t l_oidObject = ReadObjectId();
        if (IsReadOverflow()) {
            return 0;
        }
        OpenInventoryView(*this, a_pPlayer, l_bOpen, l_oidObject);
        return 1;
    }
    case 44:
    case 45:
    case 46:
    case 47: {
        const uint32_t l_oidObject = ReadObjectId();
        if (IsReadOverflow()) {
            return 0;
        }
        CQDGameObject* l_pObject = GameObject(l_oidObject);
        // ToggleLock looks the object up itself and accepts an unknown id, so this branch needs no
        // test of l_pObject.
        if (a_nMinor == 44) {
            ToggleLock(a_pPlayer, l_oidObject);
        } else if (a_nMinor == 45 && l_pObject != nullptr) {
            if (CQDSDoor* l_pDoor = l_pObject->AsServerDoor()) {
                // The trap flag is cleared, not flipped, so sending the command again changes
                // nothing.
                l_pDoor->m_bTrapped = 0;
            } else if (CQDSPlaceable* l_pPlaceable = l_pObject->AsServerPlaceable()) {
                l_pPlaceable->m_bTrapped = 0;
            }
        } else if (l_pObject != nullptr && l_pObject->AsServerTrigger() != nullptr) {
            if (CQDSCreature* l_pOwn = SenderCreature(a_pPlayer)) {
                // The sender's creature is both the caller of the event and its object parameter,
                // so the trigger's script sees that creature as the one entering or leaving,
                // wherever it stands.
                QueueScriptEvent(l_pOwn->m_idSelf, l_oidObject,
                                 a_nMinor == 46 ? kScriptEventEntered : kScriptEventExited, l_pOwn->m_idSelf);
            }
        }
        return 1;
    }
    case 17: {
        const int32_t l_nDifficulty = ReadInt();
        if (IsReadOverflow()) {
            return 0;
        }
        CQDPlayOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetServerOptions() : nullptr;
        if (l_pOptions != nullptr) {
            // What goes out to the game masters is the value SetDifficultyLevel returns, not the
            // one requested, so their displays follow the server's answer.
            SendDMDifficulty(l_pOptions->SetDifficultyLevel(l_nDifficulty, 0));
        }
        return 1;
    }
    case 129: {
        ReadObjectId();
        ReadResRef();
        return IsReadOverflow() ? 0 : 1;
    }
    default:
        // Nothing has been read at this point, so the next handler finds the message's fields from
        // the start. Returning 0 here would end the search for a handler.
        return -1;
    }
}
