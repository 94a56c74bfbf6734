// Commands that read what the last events left in their objects' fields: who acquired or lost an
// item, who died or rested, what a creature perceived, who attacked, opened, closed or disarmed an
// object. They only read; only the last hostile actor forgets a value that no longer counts.
#include <cmath>

#include "gamerules/qdgameobject.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdslocation.h"
#include "serverobject/qdsobject.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdsstore.h"
#include "serverworld/qdstrigger.h"

namespace qdsscriptcommands_eventqueries {

using Commands = CQDSScriptCommands;
// Shorthand for the id that stands for "no object". The queries below push it whenever the module,
// the object or the right kind of object is not there.
constexpr uint32_t kInvalid = CQDSScriptCommands::kInvalidObject;

// The machine reports success as a nonzero value, while a command must return kOk or kPushFailed.
// The three push helpers make that translation, so a handler can end with a plain return of one of
// them.
int32_t PushInt(Commands* a_pCommands, int32_t a_nValue)
{
    return a_pCommands->GetVM()->PushInteger(a_nValue) != 0 ? Commands::kOk : Commands::kPushFailed;
}
int32_t PushObject(Commands* a_pCommands, uint32_t a_oidValue)
{
    return a_pCommands->GetVM()->PushObject(a_oidValue) != 0 ? Commands::kOk : Commands::kPushFailed;
}
// The callers here pass a local CQDSLocation, so the address handed to the machine is valid only
// until the command returns.
int32_t PushLocation(Commands* a_pCommands, CQDSLocation& a_location)
{
    return a_pCommands->GetVM()->PushEngineStructure(Commands::STRUCTURE_LOCATION, &a_location) != 0
               ? Commands::kOk
               : Commands::kPushFailed;
}

// Null when there is no application or when it has no module. Every caller tests for this and
// still pushes a neutral answer, because the script expects a result on the stack.
CQDSModule* Module()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
}

// ---- The module's fields ----

int32_t ModuleObject(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CQDSModule* l_pModule = Module();
    if (l_pModule == nullptr) {
        return PushObject(a_pCommands, kInvalid);
    }
    uint32_t l_oid = kInvalid;
    // One handler serves fourteen commands, and the command number alone picks the field. The
    // value is pushed as stored, without a check that the object still exists, so a script may
    // receive the id of something already gone.
    switch (a_nCommand) {
    case 282: l_oid = l_pModule->m_oidAcquiredItem; break;
    case 283: l_oid = l_pModule->m_oidItemAcquiredBy; break;
    case 707: l_oid = l_pModule->m_oidItemAcquiredFrom; break;
    case 292: l_oid = l_pModule->m_oidUnacquiredItem; break;
    case 293: l_oid = l_pModule->m_oidItemLostBy; break;
    case 291: l_oid = l_pModule->m_oidDeadPlayer; break;
    case 410: l_oid = l_pModule->m_oidDyingPlayer; break;
    case 419: l_oid = l_pModule->m_oidRespawningPlayer; break;
    case 506: l_oid = l_pModule->m_oidRestingPlayer; break;
    case 542: l_oid = l_pModule->m_oidLevellingUpPlayer; break;
    case 693: l_oid = l_pModule->m_oidCutsceneAborter; break;
    case 439: l_oid = l_pModule->m_oidActivatedItem; break;
    case 440: l_oid = l_pModule->m_oidItemActivator; break;
    // Reached by 442, the one number registered for this handler without a case of its own. A
    // number added to the registration loop but not here would also answer with the activation
    // target.
    default: l_oid = l_pModule->m_oidActivationTarget; break;
    }
    return PushObject(a_pCommands, l_oid);
}

int32_t ModuleInteger(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CQDSModule* l_pModule = Module();
    if (l_pModule == nullptr) {
        return PushInt(a_pCommands, 0);
    }
    // 579 reads the stack size; the other registered number, 508, reads the kind of rest event.
    return PushInt(a_pCommands, a_nCommand == 579 ? l_pModule->m_nAcquiredStackSize : l_pModule->m_nRestEventType);
}

// 441: where the activated item was aimed, facing away from its activator.
int32_t ActivationTargetLocation(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    // Without a module this default-constructed location is pushed unchanged, so the script still
    // gets a location structure.
    CQDSLocation l_location;
    CQDSModule* l_pModule = Module();
    if (l_pModule == nullptr) {
        return PushLocation(a_pCommands, l_location);
    }
    for (int i = 0; i < 3; ++i) {
        l_location.m_vPosition[i] = l_pModule->m_vActivationTargetPosition[i];
    }
    l_location.m_oidArea = l_pModule->m_oidActivationTargetArea;
    // The facing needs the activator's present position. If that creature no longer exists,
    // position and area are still answered and the orientation stays as the constructor left it.
    if (CQDSCreature* l_pActivator = Commands::GetCreature(l_pModule->m_oidItemActivator)) {
        float l_vDelta[3];
        float l_fLength = 0.0f;
        for (int i = 0; i < 3; ++i) {
            // The vector runs from the activator to the target. With the activator at (1, 2, 0)
            // and the target at (4, 6, 0) it is (3, 4, 0), the squares add up to 25, the length is
            // 5 and the orientation becomes (0.6, 0.8, 0).
            l_vDelta[i] = l_location.m_vPosition[i] - l_pActivator->m_vPosition[i];
            l_fLength += l_vDelta[i] * l_vDelta[i];
        }
        l_fLength = std::sqrt(l_fLength);
        // An item used on the activator's own spot gives length 0, and dividing by it would put
        // NaN into the orientation. The comparison also rejects a NaN length, and isfinite rejects
        // an infinite one, which would flatten the finite parts of the direction to zero.
        if (l_fLength > 0.0f && std::isfinite(l_fLength)) {
            for (int i = 0; i < 3; ++i) {
                l_location.m_vOrientation[i] = l_vDelta[i] / l_fLength;
            }
        }
    }
    return PushLocation(a_pCommands, l_location);
}

// 411: the module's start location from its entry record.
int32_t StartLocation(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CQDSLocation l_location;
    CQDSModule* l_pModule = Module();
    // Both the module and its entry record may be absent; the default-constructed location is the
    // answer then.
    if (l_pModule != nullptr && l_pModule->m_pEntryLocation != nullptr) {
        const CQDSModuleEntryLocation& l_entry = *l_pModule->m_pEntryLocation;
        l_location.m_vPosition[0] = l_entry.m_fX;
        l_location.m_vPosition[1] = l_entry.m_fY;
        l_location.m_vPosition[2] = l_entry.m_fZ;
        // The entry record gives a direction in the plane only, so the third component keeps its
        // constructed value.
        l_location.m_vOrientation[0] = l_entry.m_fDirX;
        l_location.m_vOrientation[1] = l_entry.m_fDirY;
        // The record names the area by resource name, so the object id is looked up on each call.
        // If no area answers to that name, the location carries its coordinates with an invalid
        // area.
        CQDSArea* l_pArea = l_pModule->GetAreaByResRef(l_entry.m_cArea);
        l_location.m_oidArea = l_pArea != nullptr ? l_pArea->m_idSelf : kInvalid;
    }
    return PushLocation(a_pCommands, l_location);
}

// ---- Creature fields: of the caller (no argument) or of the creature argument ----

// The creature the command reads: the caller for commands without argument.
bool PopCreature(Commands* a_pCommands, int32_t a_nArguments, CQDSCreature*& r_pCreature)
{
    // Starting from the caller's id gives commands without an argument their subject; a successful
    // pop overwrites it.
    uint32_t l_oid = a_pCommands->GetCallerId();
    if (a_nArguments > 0 && !a_pCommands->GetVM()->PopObject(l_oid)) {
        return false;
    }
    // The return value tells only whether the stack could be read. An id that is not a creature
    // still returns true with a null pointer, and the callers turn that into kInvalid or 0 instead
    // of a script error.
    r_pCreature = Commands::GetCreature(l_oid);
    return true;
}

int32_t CreatureObject(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    CQDSCreature* l_pCreature = nullptr;
    if (!PopCreature(a_pCommands, a_nArguments, l_pCreature)) {
        return Commands::kPopFailed;
    }
    if (l_pCreature == nullptr) {
        return PushObject(a_pCommands, kInvalid);
    }
    uint32_t l_oid = kInvalid;
    // The commands registered with an empty signature (256, 361, 375, 336, 438) read the caller,
    // the others the creature passed in. That difference is settled in PopCreature, so the cases
    // here need not know about it.
    switch (a_nCommand) {
    case 256: l_oid = l_pCreature->m_oidLastPerceived; break;
    case 316: l_oid = l_pCreature->m_oidAttackTarget; break;
    case 361: l_oid = l_pCreature->m_oidAttemptedAttackTarget; break;
    case 375: l_oid = l_pCreature->m_oidAttemptedSpellTarget; break;
    case 211: l_oid = l_pCreature->m_oidLastAttacker; break;
    case 319: l_oid = l_pCreature->m_oidMaster; break;
    case 328: l_oid = l_pCreature->m_oidLastWeaponUsed; break;
    case 336: l_oid = l_pCreature->m_oidLastEvent31Sender; break;
    case 438: l_oid = l_pCreature->m_oidLastInventoryChange; break;
    // Serves 486, the remaining number registered for this handler.
    default: l_oid = l_pCreature->m_oidAssociatePassedObject; break;
    }
    return PushObject(a_pCommands, l_oid);
}

int32_t CreatureInteger(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    CQDSCreature* l_pCreature = nullptr;
    if (!PopCreature(a_pCommands, a_nArguments, l_pCreature)) {
        return Commands::kPopFailed;
    }
    if (l_pCreature == nullptr) {
        return PushInt(a_pCommands, 0);
    }
    int32_t l_nValue = 0;
    switch (a_nCommand) {
    // The perception flags by the event's kind: 0 heard, 1 no longer heard, 2 seen, 3 vanished.
    case 257: l_nValue = l_pCreature->m_bLastPerceptionHeard; break;
    case 258: l_nValue = l_pCreature->m_bLastPerceptionInaudible; break;
    case 259: l_nValue = l_pCreature->m_bLastPerceptionSeen; break;
    case 261: l_nValue = l_pCreature->m_bLastPerceptionVanished; break;
    case 320: l_nValue = l_pCreature->m_bInCombat; break;
    case 321: l_nValue = l_pCreature->m_nLastAssociateCommand; break;
    case 479: l_nValue = l_pCreature->m_nCreatureSize; break;
    // The script gets a yes or no, not the encounter's id: any id other than kInvalid counts as 1.
    case 409: l_nValue = l_pCreature->m_oidEncounter != kInvalid ? 1 : 0; break;
    // Serves 505 by testing the bit of value 16 and reducing it to 0 or 1. A flag byte of 20 (16 +
    // 4) gives 1, a byte of 15 gives 0.
    default: l_nValue = (l_pCreature->m_nEventFlagByte & 16) != 0 ? 1 : 0; break;
    }
    return PushInt(a_pCommands, l_nValue);
}

// ---- Fields of the other kinds ----

int32_t OtherObject(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    uint32_t l_oid = a_pCommands->GetCallerId();
    // Three of the commands can name their object; for the rest the caller is the subject. The
    // argument count is tested as well because 346 is registered with an optional object and falls
    // back to the caller without it.
    const bool l_bTakesObject = a_nCommand == 264 || a_nCommand == 210 || a_nCommand == 346;
    if (l_bTakesObject && a_nArguments > 0 && !a_pCommands->GetVM()->PopObject(l_oid)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pObject = Commands::GetWorldObject(l_oid);
    if (l_pObject == nullptr) {
        return PushObject(a_pCommands, kInvalid);
    }
    // Each cast gives null when the object is of another kind. The cases below use these pointers
    // to choose the field, and an object of a kind that a command does not cover leaves the answer
    // at kInvalid.
    CQDSPlaceable* l_pPlaceable = l_pObject->AsServerPlaceable();
    CQDSDoor* l_pDoor = l_pObject->AsServerDoor();
    CQDSStore* l_pStore = l_pObject->AsServerStore();
    CQDSTrigger* l_pTrigger = l_pObject->AsServerTrigger();
    uint32_t l_oidAnswer = kInvalid;
    switch (a_nCommand) {
    case 264:
        if (CQDSAreaOfEffectObject* l_pArea = l_pObject->AsServerAreaOfEffectObject()) {
            l_oidAnswer = l_pArea->m_oidCreator;
        }
        break;
    case 210: l_oidAnswer = l_pPlaceable != nullptr ? l_pPlaceable->m_oidOccupant : kInvalid; break;
    // This field and the killer belong to the common object class, so no cast is needed and any
    // world object can answer.
    case 346: l_oidAnswer = l_pObject->m_oidLastDamager; break;
    case 437: l_oidAnswer = l_pObject->m_oidKiller; break;
    // Reads the same field as 353 but answers just for creatures and placeables. A door with a
    // recorded caster gives kInvalid to 348 and the caster to 353.
    case 348:
        if (l_pObject->AsServerCreature() != nullptr || l_pPlaceable != nullptr) {
            l_oidAnswer = l_pObject->m_oidLastSpellCaster;
        }
        break;
    case 353: l_oidAnswer = l_pObject->m_oidLastSpellCaster; break;
    case 376:
        l_oidAnswer = l_pStore != nullptr       ? l_pStore->m_oidLastOpener
                      : l_pPlaceable != nullptr ? l_pPlaceable->m_oidLastOpener
                      : l_pDoor != nullptr      ? l_pDoor->m_oidLastOpener
                                                : kInvalid;
        break;
    case 260:
        l_oidAnswer = l_pPlaceable != nullptr ? l_pPlaceable->m_oidLastCloser
                      : l_pDoor != nullptr    ? l_pDoor->m_oidLastCloser
                      : l_pStore != nullptr   ? l_pStore->m_oidLastCloser
                                              : kInvalid;
        break;
    // Doors have no separate user here: whoever last opened the door counts as its last user.
    // Other kinds, stores included, answer kInvalid.
    case 330:
        l_oidAnswer = l_pPlaceable != nullptr ? l_pPlaceable->m_oidLastUser
                      : l_pDoor != nullptr    ? l_pDoor->m_oidLastOpener
                                              : kInvalid;
        break;
    case 826: l_oidAnswer = l_pPlaceable != nullptr ? l_pPlaceable->m_oidLastClicker : kInvalid; break;
    // The one case that also covers triggers. A disarmed object may be a placeable, a trigger or a
    // door, each with its own field.
    case 347:
        l_oidAnswer = l_pPlaceable != nullptr ? l_pPlaceable->m_oidLastDisarmer
                      : l_pTrigger != nullptr ? l_pTrigger->m_oidLastDisarmer
                      : l_pDoor != nullptr    ? l_pDoor->m_oidLastDisarmer
                                              : kInvalid;
        break;
    case 349:
        l_oidAnswer = l_pDoor != nullptr        ? l_pDoor->m_oidLastLocker
                      : l_pPlaceable != nullptr ? l_pPlaceable->m_oidLastLocker
                                                : kInvalid;
        break;
    // Serves 350, the unlocking counterpart of 349, with the same two kinds of object.
    default:
        l_oidAnswer = l_pDoor != nullptr        ? l_pDoor->m_oidLastUnlocker
                      : l_pPlaceable != nullptr ? l_pPlaceable->m_oidLastUnlocker
                                                : kInvalid;
        break;
    }
    return PushObject(a_pCommands, l_oidAnswer);
}

// 352: the spell of the caller's last spell-cast-at event.
int32_t LastSpellId(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CQDSObject* l_pObject = Commands::GetWorldObject(a_pCommands->GetCallerId());
    // A caller that is not a world object answers 0.
    return PushInt(a_pCommands, l_pObject != nullptr ? l_pObject->m_nLastSpellCastAtId : 0);
}

// A player-controlled creature (or possessed familiar) between -9 and 0 hit points is dying.
bool IsDyingCreature(CQDSCreature* a_pCreature)
{
    if (!a_pCreature->GetIsPlayerControlled()) {
        return false;
    }
    const int16_t l_nHitPoints = a_pCreature->GetCurrentHitPoints(0);
    // Both ends count as dying: -9 and 0 return true, while 1 and -10 return false. Creatures not
    // under a player's control never reach this test, so for them LastHostileActor relies on
    // IsDead alone.
    return l_nHitPoints >= -9 && l_nHitPoints <= 0;
}

// 556: the last hostile actor while it still counts; otherwise the field is forgotten.
int32_t LastHostileActor(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oid = kInvalid;
    if (!a_pCommands->GetVM()->PopObject(l_oid)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pObject = Commands::GetWorldObject(l_oid);
    if (l_pObject == nullptr) {
        return PushObject(a_pCommands, kInvalid);
    }
    // A plot object skips the search and goes straight to the reset below, so whatever hostile
    // actor was recorded on it is dropped by the query.
    if (l_pObject->m_bPlot == 0) {
        uint32_t l_oidActor = l_pObject->m_oidLastHostileActor;
        CQDSObject* l_pActor = Commands::GetWorldObject(l_oidActor);
        if (l_pActor != nullptr) {
            // When the harm came from an area of effect, its creator is the one to blame. Only the
            // local id is replaced; the object's field keeps the id of the area while the creator
            // qualifies.
            if (CQDSAreaOfEffectObject* l_pArea = l_pActor->AsServerAreaOfEffectObject()) {
                l_oidActor = l_pArea->m_oidCreator;
            }
        }
        CQDSCreature* l_pCreature = Commands::GetCreature(l_oidActor);
        // The actor must be a living creature that is not dying. A door, a placeable, an id that
        // no longer resolves, or an area whose creator is gone all fail here and fall through to
        // the reset.
        if (l_pCreature != nullptr && !l_pCreature->IsDead() && !IsDyingCreature(l_pCreature)) {
            return PushObject(a_pCommands, l_oidActor);
        }
    }
    // The reset makes the answer lasting: an actor who was dying during one call and is healed
    // afterwards is not reported again until something writes the field anew.
    l_pObject->m_oidLastHostileActor = kInvalid;
    return PushObject(a_pCommands, kInvalid);
}

}  // namespace qdsscriptcommands_eventqueries

// Binds each command number to its handler and to a signature that must agree with what the
// handler pops: "o" is an object, and arguments after "|" are optional. Handlers shared by several
// numbers tell them apart by the number they are passed.
void CQDSScriptCommands::InitializeEventQueryCommands()
{
    using namespace qdsscriptcommands_eventqueries;
    for (int32_t l_nCommand : {282, 283, 707, 292, 293, 291, 410, 419, 506, 542, 693, 439, 440, 442}) {
        SetCommand(l_nCommand, ModuleObject, "");
    }
    SetCommand(579, ModuleInteger, "");
    SetCommand(508, ModuleInteger, "");
    SetCommand(441, ActivationTargetLocation, "");
    SetCommand(411, StartLocation, "");
    for (int32_t l_nCommand : {256, 361, 375, 336, 438}) {
        SetCommand(l_nCommand, CreatureObject, "");
    }
    // These take the creature as an argument. Moving a number between this list and the one above
    // changes whose field CreatureObject reads.
    for (int32_t l_nCommand : {316, 211, 319, 328, 486}) {
        SetCommand(l_nCommand, CreatureObject, "o");
    }
    for (int32_t l_nCommand : {257, 258, 259, 261}) {
        SetCommand(l_nCommand, CreatureInteger, "");
    }
    for (int32_t l_nCommand : {320, 321, 479, 409, 505}) {
        SetCommand(l_nCommand, CreatureInteger, "o");
    }
    SetCommand(264, OtherObject, "o");
    SetCommand(210, OtherObject, "o");
    // The object is optional here, which is why OtherObject looks at the argument count before
    // popping.
    SetCommand(346, OtherObject, "|o");
    for (int32_t l_nCommand : {437, 348, 353, 376, 260, 330, 826, 347, 349, 350}) {
        SetCommand(l_nCommand, OtherObject, "");
    }
    SetCommand(352, LastSpellId, "");
    SetCommand(556, LastHostileActor, "o");
}
