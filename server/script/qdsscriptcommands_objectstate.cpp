// Commands that read (and in a few cases set) plain state of server objects and creatures: hit
// points, armour class, kind, level, alignment, equipment, the last spell cast by and at the
// object, listening and listen patterns, and who controls it.
#include <cmath>

#include "gamerules/qdgameobject.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdslistenpattern.h"
#include "serverobject/qdslocation.h"
#include "serverobject/qdsobject.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdstrigger.h"

namespace qdsscriptcommands_objectstate {

using Commands = CQDSScriptCommands;

// Each handler here takes its arguments from the script's virtual machine, looks up the objects
// they name and pushes one answer or sets one field. InitializeObjectStateCommands binds the
// handlers to command numbers. ObjectFact and CallerFact serve many numbers each and pick the fact
// by the number they are given. A failed pop or push is reported as an error code. An object that
// is missing or of the wrong kind is not an error: readers push a fallback value and setters do
// nothing.
constexpr int32_t kNoRacialType = 28;
// Equipment slots run from 0 to 17; a slot number beyond would name no slot flag.
constexpr int32_t kEquipmentSlots = 18;

// The virtual machine reports success as nonzero. The push turns that into a command result, so
// handlers can return it directly as their last step.
int32_t PushInt(Commands* a_pCommands, int32_t a_nValue)
{
    return a_pCommands->GetVM()->PushInteger(a_nValue) != 0 ? Commands::kOk : Commands::kPushFailed;
}
int32_t PushObject(Commands* a_pCommands, uint32_t a_oidValue)
{
    return a_pCommands->GetVM()->PushObject(a_oidValue) != 0 ? Commands::kOk : Commands::kPushFailed;
}

// Passes a null creature through as null stats, so callers need only one test for "not a creature"
// and "creature without stats".
CQDSCreatureStats* StatsOf(CQDSCreature* a_pCreature)
{
    return a_pCreature != nullptr ? a_pCreature->m_pStats : nullptr;
}

// ---- Facts of an object argument: one integer each ----

int32_t KindFlag(CQDGameObject* a_pObject)
{
    // A missing object has no kind, and 0 matches no bit mask a script may test against.
    if (a_pObject == nullptr) {
        return 0;
    }
    switch (a_pObject->m_nObjectType) {
    // The known kinds below are separate bits, so a script can combine them: creature or door is 1
    // + 8 = 9.
    case 0: case 1: case 2: case 3: case 4: return 0;
    case QD_OBJECT_TYPE_CREATURE: return 1;
    case QD_OBJECT_TYPE_ITEM: return 2;
    case QD_OBJECT_TYPE_TRIGGER: return 4;
    case QD_OBJECT_TYPE_DOOR: return 8;
    case QD_OBJECT_TYPE_AREA_OF_EFFECT: return 16;
    case QD_OBJECT_TYPE_WAYPOINT: return 32;
    case QD_OBJECT_TYPE_PLACEABLE: return 64;
    case QD_OBJECT_TYPE_STORE: return 128;
    case QD_OBJECT_TYPE_ENCOUNTER: return 256;
    // 32767 has the low fifteen bits set, so a kind without its own case overlaps each of the
    // flags above, 1 to 256.
    default: return 32767;
    }
}

// 2 lawful / good-side band (70 and above), 3 or 5 the other end (30 and below), 1 between.
int32_t AlignmentClass(uint16_t a_nValue, int32_t a_nHigh, int32_t a_nLow)
{
    // Both limits belong to the outer bands: for command 127 a value of 70 gives 4, 31 to 69 give
    // 1, and 30 gives 5.
    return a_nValue >= 70 ? a_nHigh : (a_nValue <= 30 ? a_nLow : 1);
}

// Answers command 140. The tests run from the most general form of the object to the most
// specific, and each one settles the cases that the next cannot handle.
bool CountsAsDead(CQDGameObject* a_pObject)
{
    // An id that finds nothing counts as dead, and so do the low type numbers for which KindFlag
    // returns 0.
    if (a_pObject == nullptr || a_pObject->m_nObjectType <= 4) {
        return true;
    }
    CQDSObject* l_pObject = a_pObject->AsServerObject();
    // The object exists but has no server form to ask about death, so it counts as alive.
    if (l_pObject == nullptr) {
        return false;
    }
    // Only creatures also count while dying; for other objects IsDead alone decides.
    if (l_pObject->AsServerCreature() != nullptr) {
        return l_pObject->IsDead() || l_pObject->IsDying();
    }
    return l_pObject->IsDead();
}

int32_t ObjectFact(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidObject)) {
        return Commands::kPopFailed;
    }
    // Both lookups use the same id. Commands 106, 140 and 174 work from the general object, while
    // hit points and creature facts need the world object. Either pointer may be null, so each
    // case tests what it uses.
    CQDGameObject* l_pObject = Commands::GetObject(l_oidObject);
    CQDSObject* l_pWorld = Commands::GetWorldObject(l_oidObject);
    CQDSCreature* l_pCreature = l_pWorld != nullptr ? l_pWorld->AsServerCreature() : nullptr;
    CQDSCreatureStats* l_pStats = StatsOf(l_pCreature);
    switch (a_nCommand) {
    // The cast keeps 16 bits, so the script receives a number from -32768 to 32767.
    case 49: return PushInt(a_pCommands, l_pWorld != nullptr ? static_cast<int16_t>(l_pWorld->GetCurrentHitPoints(0)) : 0);
    case 50: return PushInt(a_pCommands, l_pWorld != nullptr ? static_cast<int16_t>(l_pWorld->GetMaxHitPoints(1)) : 0);
    case 106: return PushInt(a_pCommands, KindFlag(l_pObject));
    // Anything without creature stats, a missing object included, answers kNoRacialType.
    case 107: return PushInt(a_pCommands, l_pStats != nullptr ? l_pStats->m_nRace : kNoRacialType);
    // -1 stands for "no creature stats" in the four alignment commands, 124 to 127.
    case 124: return PushInt(a_pCommands, l_pStats != nullptr ? l_pStats->m_nLawChaos : -1);
    case 125: return PushInt(a_pCommands, l_pStats != nullptr ? l_pStats->m_nGoodEvil : -1);
    // Law and chaos answer 2 or 3, good and evil 4 or 5, so the two axes share only the middle
    // value 1.
    case 126: return PushInt(a_pCommands, l_pStats != nullptr ? AlignmentClass(l_pStats->m_nLawChaos, 2, 3) : -1);
    case 127: return PushInt(a_pCommands, l_pStats != nullptr ? AlignmentClass(l_pStats->m_nGoodEvil, 4, 5) : -1);
    case 140: return PushInt(a_pCommands, CountsAsDead(l_pObject) ? 1 : 0);
    case 166: return PushInt(a_pCommands, l_pStats != nullptr ? l_pStats->GetLevel(0) : 0);
    case 174: {
        CQDSObject* l_pServer = l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
        return PushInt(a_pCommands, l_pServer != nullptr ? l_pServer->m_bListening : 0);
    }
    case 217: {
        // The player is looked up by the id itself, so this answer does not depend on the object
        // lookups above.
        CServerTavApp* l_pApp = GetServerTavApp();
        return PushInt(a_pCommands, l_pApp != nullptr && l_pApp->GetPlayerByObjectId(l_oidObject) != nullptr ? 1 : 0);
    }
    case 420: return PushInt(a_pCommands, l_pStats != nullptr && l_pStats->m_bIsDM != 0 ? 1 : 0);
    // Of the numbers registered for this handler only 723 has no case of its own. A number added
    // to the registration without a case would get this answer too.
    default:
        return PushInt(a_pCommands, l_pCreature != nullptr &&
                                            (l_pCreature->m_nAssociateType == 7 || l_pCreature->m_nAssociateType == 8)
                                        ? 1
                                        : 0);
    }
}

// 116: armour class; the second argument is read and ignored.
int32_t GetArmorClass(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    int32_t l_nIgnored = 0;
    // The second argument is optional, so it is popped only when the script passed it.
    if (!a_pCommands->GetVM()->PopObject(l_oidObject) ||
        (a_nArguments >= 2 && !a_pCommands->GetVM()->PopInteger(l_nIgnored))) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pObject = Commands::GetWorldObject(l_oidObject);
    // -1 remains for a missing object and for kinds not tested below. Items, placeables and doors
    // get 0, so a script can tell the two groups apart.
    int32_t l_nArmorClass = -1;
    if (l_pObject == nullptr) {
        // no armour
    } else if (CQDSCreature* l_pCreature = l_pObject->AsServerCreature()) {
        l_nArmorClass = l_pCreature->GetArmorClass();
    } else if (l_pObject->AsServerItem() != nullptr || l_pObject->AsServerPlaceable() != nullptr ||
               l_pObject->AsServerDoor() != nullptr) {
        l_nArmorClass = 0;
    }
    return PushInt(a_pCommands, l_nArmorClass);
}

// 155: the item in an equipment slot (0 to 17).
int32_t GetItemInSlot(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    int32_t l_nSlot = 0;
    uint32_t l_oidCreature = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopInteger(l_nSlot) || !a_pCommands->GetVM()->PopObject(l_oidCreature)) {
        return Commands::kPopFailed;
    }
    // A missing creature, a slot out of range and an empty slot all give this same invalid id.
    uint32_t l_oidItem = Commands::kInvalidObject;
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oidCreature);
    // The range is tested before the shift below, because shifting by a negative count or by 32 or
    // more is undefined.
    if (l_pCreature != nullptr && l_pCreature->m_pEquippedItems != nullptr && l_nSlot >= 0 &&
        l_nSlot < kEquipmentSlots) {
        // The equipment list is asked by flag, not by slot number: slot 4 becomes 16 and slot 17
        // becomes 131072.
        if (CQDSItem* l_pItem = l_pCreature->m_pEquippedItems->GetItemInSlot(uint32_t{1} << l_nSlot)) {
            l_oidItem = l_pItem->m_idSelf;
        }
    }
    return PushObject(a_pCommands, l_oidItem);
}

// 162: set the commandable flag; 163: read it. The object defaults to the one that runs the script.
int32_t Commandable(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_bFlag = 0;
    // This default survives only when the optional object argument is left out.
    uint32_t l_oidObject = a_pCommands->GetCallerId();
    // The object is the second argument of 162, after the flag, but the first of 163. With one
    // argument, 162 therefore acts on the caller while 163 acts on the object passed.
    const int32_t l_nObjectArgument = a_nCommand == 162 ? 2 : 1;
    if ((a_nCommand == 162 && !l_pVM->PopInteger(l_bFlag)) ||
        (a_nArguments >= l_nObjectArgument && !l_pVM->PopObject(l_oidObject))) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pObject = Commands::GetWorldObject(l_oidObject);
    if (a_nCommand == 163) {
        return PushInt(a_pCommands, l_pObject != nullptr ? l_pObject->m_bCommandable : 0);
    }
    if (l_pObject != nullptr) {
        // Any nonzero flag is stored as 1, so 163 reads back 0 or 1 after a set.
        l_pObject->m_bCommandable = l_bFlag != 0 ? 1 : 0;
    }
    return Commands::kOk;
}

// 175: the listening flag, stored as given.
int32_t SetListening(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    int32_t l_nFlag = 0;
    // The object comes off first, then the flag, matching the "oi" signature this command is
    // registered with.
    if (!a_pCommands->GetVM()->PopObject(l_oidObject) || !a_pCommands->GetVM()->PopInteger(l_nFlag)) {
        return Commands::kPopFailed;
    }
    if (CQDSObject* l_pObject = Commands::GetWorldObject(l_oidObject)) {
        l_pObject->m_bListening = l_nFlag;
    }
    return Commands::kOk;
}

// 176: the listen pattern with the number, replaced or added.
int32_t SetListenPattern(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidObject = Commands::kInvalidObject;
    CTavString l_sPattern;
    int32_t l_nNumber = 0;
    if (!l_pVM->PopObject(l_oidObject) || !l_pVM->PopString(l_sPattern) || !l_pVM->PopInteger(l_nNumber)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pObject = Commands::GetWorldObject(l_oidObject);
    // The saved form holds no longer pattern, and a script may not grow the list without bound.
    if (l_pObject != nullptr && l_sPattern.GetLength() <= CQDSObject::kMaxExpressionLength &&
        (l_pObject->FindExpression(l_nNumber) != nullptr ||
         l_pObject->m_lstExpressions.num < CQDSObject::kMaxExpressions)) {
        // A number already in the list can be replaced even when the list is full; the count limit
        // stops only new numbers. A pattern that is refused is dropped silently, and the command
        // still returns kOk.
        l_pObject->SetExpression(l_nNumber, l_sPattern);
    }
    return Commands::kOk;
}

// 177: whether the text matches the pattern.
int32_t TestListenPattern(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CTavString l_sPattern;
    CTavString l_sText;
    if (!a_pCommands->GetVM()->PopString(l_sPattern) || !a_pCommands->GetVM()->PopString(l_sText)) {
        return Commands::kPopFailed;
    }
    CQDSListenPattern l_matcher;
    // Stays 0 when the matcher rejects the pattern with a negative result, so a bad pattern reads
    // as no match.
    int32_t l_nAnswer = 0;
    if (l_matcher.SetPattern(l_sPattern) >= 0) {
        l_nAnswer = l_matcher.Match(l_sText, 1);
    }
    return PushInt(a_pCommands, l_nAnswer);
}

// 178: a matched string of the last speech heard by the object that runs the script.
int32_t GetMatchedString(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    int32_t l_nIndex = 0;
    if (!a_pCommands->GetVM()->PopInteger(l_nIndex)) {
        return Commands::kPopFailed;
    }
    // Stays empty when there is no caller, the index is out of range or the entry is null. Command
    // 179 gives the length of the same list: with 3 texts, indexes 0 to 2 are valid.
    CTavString l_sText;
    CQDSObject* l_pCaller = a_pCommands->GetCaller();
    if (l_pCaller != nullptr && l_nIndex >= 0 && l_nIndex < l_pCaller->m_lstHeardTexts.num &&
        l_pCaller->m_lstHeardTexts[l_nIndex] != nullptr) {
        l_sText = *l_pCaller->m_lstHeardTexts[l_nIndex];
    }
    return a_pCommands->GetVM()->PushString(l_sText) != 0 ? Commands::kOk : Commands::kPushFailed;
}

// The last spell of an object: a creature keeps what its spell impact event delivered in fields
// of its own.
uint32_t LastSpellTarget(CQDSObject* a_pObject)
{
    CQDSCreature* l_pCreature = a_pObject->AsServerCreature();
    // Fields are picked by the pointer's type, not virtually, so a creature has to be read through
    // l_pCreature to reach its own field.
    return l_pCreature != nullptr ? l_pCreature->m_oidSpellTarget : a_pObject->CQDSObject::m_oidSpellTarget;
}
// Makes the same creature distinction for the spell's number, for command 248. Other objects
// answer through GetCurrentSpellId.
int32_t LastSpellId(CQDSObject* a_pObject)
{
    CQDSCreature* l_pCreature = a_pObject->AsServerCreature();
    return l_pCreature != nullptr ? l_pCreature->m_nLastSpellId : a_pObject->GetCurrentSpellId();
}

// 222: where the last spell of the object that runs the script was aimed.
int32_t GetSpellTargetLocation(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    // A caller that is neither creature nor placeable leaves this as constructed. It is still
    // pushed, so the script gets a location in every case.
    CQDSLocation l_location;
    CQDSObject* l_pCaller = a_pCommands->GetCaller();
    if (l_pCaller != nullptr && (l_pCaller->AsServerCreature() != nullptr || l_pCaller->AsServerPlaceable() != nullptr)) {
        for (int32_t i = 0; i < 3; ++i) {
            // The position is the aimed point, but the facing is the caller's own.
            l_location.m_vPosition[i] = l_pCaller->m_vSpellTargetPosition[i];
            l_location.m_vOrientation[i] = l_pCaller->m_vOrientation[i];
        }
        CQDSObject* l_pTarget = Commands::GetWorldObject(LastSpellTarget(l_pCaller));
        // A target that is found decides the area, even if it has none; the caller's area is used
        // only when no target is found.
        CQDSArea* l_pArea = l_pTarget != nullptr ? l_pTarget->GetArea() : l_pCaller->GetArea();
        if (l_pArea != nullptr) {
            l_location.m_oidArea = l_pArea->m_idSelf;
        }
    }
    return a_pCommands->GetVM()->PushEngineStructure(Commands::STRUCTURE_LOCATION, &l_location) != 0
               ? Commands::kOk
               : Commands::kPushFailed;
}

// 47, 105, 179, 195, 245-248, 254, 423: facts of the object that runs the script.
int32_t CallerFact(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CQDSObject* l_pCaller = a_pCommands->GetCaller();
    // These flags are false for a null caller, so a case that tests one may use l_pCaller without
    // a null test of its own.
    const bool l_bCreature = l_pCaller != nullptr && l_pCaller->AsServerCreature() != nullptr;
    const bool l_bPlaceable = l_pCaller != nullptr && l_pCaller->AsServerPlaceable() != nullptr;
    // Doors can be the target of a spell but are not accepted by 47, so 245, 246 and 423 use this
    // wider test.
    const bool l_bSpellTarget =
        l_bCreature || l_bPlaceable || (l_pCaller != nullptr && l_pCaller->AsServerDoor() != nullptr);
    switch (a_nCommand) {
    case 47:
        return PushObject(a_pCommands, l_bCreature || l_bPlaceable ? LastSpellTarget(l_pCaller) : Commands::kInvalidObject);
    case 105: return PushInt(a_pCommands, l_pCaller != nullptr ? l_pCaller->m_nSpellMetaMagic : 255);
    case 179: return PushInt(a_pCommands, l_pCaller != nullptr ? l_pCaller->m_lstHeardTexts.num : 0);
    case 195: return PushInt(a_pCommands, l_pCaller != nullptr ? l_pCaller->m_nListenPatternNumber : 0);
    case 245:
        return PushObject(a_pCommands, l_bSpellTarget ? l_pCaller->m_oidLastSpellCaster : Commands::kInvalidObject);
    case 246: return PushInt(a_pCommands, l_bSpellTarget ? l_pCaller->m_nLastSpellCastAtId : -1);
    case 423: return PushInt(a_pCommands, l_bSpellTarget ? l_pCaller->m_bLastSpellCastAtHarmful : 0);
    case 248: return PushInt(a_pCommands, l_pCaller != nullptr ? LastSpellId(l_pCaller) : -1);
    case 254: return PushObject(a_pCommands, l_bCreature ? l_pCaller->m_oidLastSpeaker : Commands::kInvalidObject);
    default: {
        // 247: the module, areas, triggers and encounters keep the number in a field of their own.
        CQDGameObject* l_pRunner = Commands::GetObject(a_pCommands->GetCallerId());
        // Remains -1 when no object is found or its kind matches no branch.
        int32_t l_nNumber = -1;
        if (l_pRunner == nullptr) {
            // none
        } else if (CQDSModule* l_pModule = l_pRunner->AsServerModule()) {
            l_nNumber = l_pModule->m_nUserDefinedEventNumber;
        } else if (CQDSArea* l_pArea = l_pRunner->AsServerArea()) {
            l_nNumber = l_pArea->m_nLastUserDefinedEvent;
        } else if (CQDSTrigger* l_pTrigger = l_pRunner->AsServerTrigger()) {
            l_nNumber = l_pTrigger->m_nUserEvent;
        } else if (CQDSEncounter* l_pEncounter = l_pRunner->AsServerEncounter()) {
            l_nNumber = l_pEncounter->m_nCustomScriptId;
        } else if (CQDSObject* l_pObject = l_pRunner->AsServerObject()) {
            // The general server object is tried last. Any kind above that also converts to it
            // must be caught earlier, or the number would come from the wrong field.
            l_nNumber = l_pObject->m_nUserDefinedEventNumber;
        }
        return PushInt(a_pCommands, l_nNumber);
    }
    }
}

}  // namespace qdsscriptcommands_objectstate

// Fills the command table. Each signature lists argument types in the order the handler pops them:
// i integer, o object, s string. Types after the bar are optional, and their handler must check
// the argument count before popping them. Change a signature and its handler together.
void CQDSScriptCommands::InitializeObjectStateCommands()
{
    using namespace qdsscriptcommands_objectstate;
    for (int32_t l_nCommand : {49, 50, 106, 107, 124, 125, 126, 127, 140, 166, 174, 217, 420, 723}) {
        SetCommand(l_nCommand, ObjectFact, "o");
    }
    // These take no arguments, since CallerFact works from the object that runs the script.
    for (int32_t l_nCommand : {47, 105, 179, 195, 245, 246, 247, 248, 254, 423}) {
        SetCommand(l_nCommand, CallerFact, "");
    }
    SetCommand(116, GetArmorClass, "o|i");
    // The slot comes before the creature here, the reverse of the "oi" order used by 175.
    SetCommand(155, GetItemInSlot, "io");
    SetCommand(162, Commandable, "i|o");
    SetCommand(163, Commandable, "|o");
    SetCommand(175, SetListening, "oi");
    SetCommand(176, SetListenPattern, "osi");
    SetCommand(177, TestListenPattern, "ss");
    SetCommand(178, GetMatchedString, "i");
    SetCommand(222, GetSpellTargetLocation, "");
}
