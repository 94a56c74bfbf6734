// Commands that set the lock, trap, saving-throw, hardness and usability settings of doors,
// placeables and triggers, and that make traps: a trap trigger at a location, or a trap on a door
// or placeable.
#include <algorithm>
#include <cmath>

#include "gamerules/qdgameobject.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "scriptvm/virtualmachine.h"
#include "servermessages/qdsmessage.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdslocation.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdstrigger.h"
#include "tavbase/twoda.h"

namespace qdsscriptcommands_doortrap {

using Commands = CQDSScriptCommands;

// The limit keeps values within the byte that doors and placeables store: 300 becomes 250, whereas
// a plain cast to a byte would leave 44. Hardness and saving throws use the same limit.
constexpr int32_t kMaxDC = 250;
// SetHardness stamps this type and the mask below on the effect it creates, and IsHardnessEffect
// looks for both. Changing either one would keep it from recognizing effects that already exist.
constexpr uint16_t kHardnessEffectType = 2;
constexpr int32_t kHardnessDamageMask = 4103;
constexpr int32_t kEventRemoveEffect = 14;
// No area is wider than its 32 tiles of 10 units: a larger trap square is no trap of this world.
constexpr float kMaxTrapSize = 320.0f;
// Used when the script gives no size; it has to stay within the range from 1.0 to kMaxTrapSize
// that CreateTrapAtLocation accepts.
constexpr float kDefaultTrapSize = 2.0f;

// The door, placeable or trigger of the id; each null when the object is of another kind.
struct LockTarget {
    // At most one of the three is set. All are null for an unknown id or an object of another
    // kind, and the handlers then change nothing.
    CQDSDoor* m_pDoor = nullptr;
    CQDSPlaceable* m_pPlaceable = nullptr;
    CQDSTrigger* m_pTrigger = nullptr;
};

// Picks the conversion by the object's type number, so that the handlers need only ask which
// pointer is set. The pointers are borrowed from the object and are looked up again for each
// command.
LockTarget FindTarget(uint32_t a_oidObject)
{
    LockTarget l_target;
    CQDGameObject* l_pObject = Commands::GetObject(a_oidObject);
    if (l_pObject == nullptr) {
        return l_target;
    }
    switch (l_pObject->m_nObjectType) {
    case QD_OBJECT_TYPE_DOOR: l_target.m_pDoor = l_pObject->AsServerDoor(); break;
    case QD_OBJECT_TYPE_PLACEABLE: l_target.m_pPlaceable = l_pObject->AsServerPlaceable(); break;
    case QD_OBJECT_TYPE_TRIGGER: l_target.m_pTrigger = l_pObject->AsServerTrigger(); break;
    default: break;
    }
    return l_target;
}

// Gives null without a server application; SetHardness needs it only to queue the removal of an
// effect.
CServerAIMaster* AIMaster()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
}

// Moves a value to the nearest limit and does not refuse it: -5 becomes 0 and 300 becomes 250.
int32_t ClampDC(int32_t a_nValue) { return std::clamp(a_nValue, 0, kMaxDC); }

// Null while the rules or their tables are not there. The table stays the property of the rules'
// table set, so callers must not delete it.
C2DA* TrapTable()
{
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    return l_pTables != nullptr ? l_pTables->m_pTraps.get() : nullptr;
}

// 798 key required, 800 lockable, 801 and 802 the open and close lock DCs.
int32_t SetLockValue(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidObject = Commands::kInvalidObject;
    // A script that leaves the value out of 798 or 800 switches the flag on.
    int32_t l_nValue = 1;
    // Only the two flag commands may omit the value. For 801 and 802 the integer is always popped,
    // in line with their signatures.
    const bool l_bOptional = a_nCommand == 798 || a_nCommand == 800;
    if (!l_pVM->PopObject(l_oidObject) || ((!l_bOptional || a_nArguments >= 2) && !l_pVM->PopInteger(l_nValue))) {
        return Commands::kPopFailed;
    }
    const LockTarget l_target = FindTarget(l_oidObject);
    // Any nonzero number is stored as 1, so later comparisons with 1 hold.
    const int32_t l_bFlag = l_nValue != 0 ? 1 : 0;
    // Takes the four lock fields by reference, so one switch serves doors and placeables alike;
    // each command writes just one of the four.
    const auto l_apply = [&](int32_t& r_bKeyRequired, int32_t& r_bLockable, uint8_t& r_nOpenDC, uint8_t& r_nCloseDC) {
        switch (a_nCommand) {
        case 798: r_bKeyRequired = l_bFlag; break;
        case 800: r_bLockable = l_bFlag; break;
        case 801: r_nOpenDC = static_cast<uint8_t>(ClampDC(l_nValue)); break;
        case 802: r_nCloseDC = static_cast<uint8_t>(ClampDC(l_nValue)); break;
        default: break;
        }
    };
    // A trigger has no branch here: the command leaves it alone and still returns kOk.
    if (CQDSDoor* l_pDoor = l_target.m_pDoor) {
        l_apply(l_pDoor->m_bKeyRequired, l_pDoor->m_bLockable, l_pDoor->m_nOpenLockDC, l_pDoor->m_nCloseLockDC);
    } else if (CQDSPlaceable* l_pPlaceable = l_target.m_pPlaceable) {
        l_apply(l_pPlaceable->m_bKeyRequired, l_pPlaceable->m_bLockable, l_pPlaceable->m_nOpenLockDC,
                l_pPlaceable->m_nCloseLockDC);
    }
    return Commands::kOk;
}

// 799 and 806: the key's tag.
int32_t SetKeyName(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidObject = Commands::kInvalidObject;
    CTavString l_sTag;
    if (!l_pVM->PopObject(l_oidObject) || !l_pVM->PopString(l_sTag)) {
        return Commands::kPopFailed;
    }
    const LockTarget l_target = FindTarget(l_oidObject);
    // Triggers take a key name too, unlike the lock values above. An empty tag is stored like any
    // other.
    if (l_target.m_pDoor != nullptr) {
        l_target.m_pDoor->m_sKeyName = l_sTag;
    } else if (l_target.m_pPlaceable != nullptr) {
        l_target.m_pPlaceable->m_sKeyName = l_sTag;
    } else if (l_target.m_pTrigger != nullptr) {
        l_target.m_pTrigger->m_sKeyName = l_sTag;
    }
    return Commands::kOk;
}

// The trap fields every trapped kind shares, as references into one of them.
struct TrapFields {
    // These pointers lead into the object itself, so a write through them changes the door,
    // placeable or trigger directly. They hold only as long as that object lives.
    int32_t* m_pDisarmable = nullptr;
    int32_t* m_pDetectable = nullptr;
    int32_t* m_pOneShot = nullptr;
    int32_t* m_pRecoverable = nullptr;
    int32_t* m_pActive = nullptr;
};

// Works for doors, placeables and triggers because the three use the same names for these members,
// though they are separate types.
template <class Kind>
TrapFields FieldsOf(Kind& a_object)
{
    // The order must match the members of TrapFields. All five are pointers to the same type, so
    // the compiler would accept a swapped pair and a command would then set the wrong flag.
    return {&a_object.m_bTrapDisarmable, &a_object.m_bTrapDetectable, &a_object.m_bTrapOneShot,
            &a_object.m_bTrapRecoverable, &a_object.m_bTrapActive};
}

// 803-805, 816, 822: trap flags; 807 and 808: the disarm and detect DCs.
int32_t SetTrapValue(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidObject = Commands::kInvalidObject;
    // Leaving the value out switches a flag on; for 807 and 808 it gives a DC of 1.
    int32_t l_nValue = 1;
    if (!l_pVM->PopObject(l_oidObject) || (a_nArguments >= 2 && !l_pVM->PopInteger(l_nValue))) {
        return Commands::kPopFailed;
    }
    const LockTarget l_target = FindTarget(l_oidObject);
    const int32_t l_nDC = ClampDC(l_nValue);
    // The two DCs are handled apart from the flags because they are numbers, not switches, and
    // because their width depends on the object: a trigger takes the value without a cast, a
    // placeable or door as a byte.
    if (a_nCommand == 807 || a_nCommand == 808) {
        const bool l_bDisarm = a_nCommand == 807;
        if (l_target.m_pTrigger != nullptr) {
            (l_bDisarm ? l_target.m_pTrigger->m_nDisarmDC : l_target.m_pTrigger->m_nTrapDetectDC) = l_nDC;
        } else if (l_target.m_pPlaceable != nullptr) {
            (l_bDisarm ? l_target.m_pPlaceable->m_nDisarmDC : l_target.m_pPlaceable->m_nTrapDetectDC) =
                static_cast<uint8_t>(l_nDC);
        } else if (l_target.m_pDoor != nullptr) {
            (l_bDisarm ? l_target.m_pDoor->m_nDisarmDC : l_target.m_pDoor->m_nTrapDetectDC) = static_cast<uint8_t>(l_nDC);
        }
        return Commands::kOk;
    }
    TrapFields l_fields;
    if (l_target.m_pTrigger != nullptr) {
        l_fields = FieldsOf(*l_target.m_pTrigger);
    } else if (l_target.m_pPlaceable != nullptr) {
        l_fields = FieldsOf(*l_target.m_pPlaceable);
    } else if (l_target.m_pDoor != nullptr) {
        l_fields = FieldsOf(*l_target.m_pDoor);
    } else {
        // Leaving here ensures that the five pointers are filled before one of them is written
        // through below.
        return Commands::kOk;
    }
    int32_t* l_pField = nullptr;
    // Chooses only where to write; the value itself is reduced to 0 or 1 in one place after the
    // switch.
    switch (a_nCommand) {
    case 803: l_pField = l_fields.m_pDisarmable; break;
    case 804: l_pField = l_fields.m_pDetectable; break;
    case 805: l_pField = l_fields.m_pOneShot; break;
    case 816: l_pField = l_fields.m_pRecoverable; break;
    case 822: l_pField = l_fields.m_pActive; break;
    default: return Commands::kOk;
    }
    *l_pField = l_nValue != 0 ? 1 : 0;
    return Commands::kOk;
}

// 811 will, 812 reflex, 813 fortitude.
int32_t SetSave(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidObject = Commands::kInvalidObject;
    int32_t l_nValue = 0;
    if (!l_pVM->PopObject(l_oidObject) || !l_pVM->PopInteger(l_nValue)) {
        return Commands::kPopFailed;
    }
    const LockTarget l_target = FindTarget(l_oidObject);
    // Clamped first and cast afterwards, so a save of 300 is stored as 250. Negative values become
    // 0.
    const auto l_nSave = static_cast<uint8_t>(ClampDC(l_nValue));
    // The command number selects one of the three references, and whatever is neither 811 nor 812
    // goes to fortitude. That is right only because 813 is the single other number registered for
    // this handler.
    const auto l_apply = [&](uint8_t& r_nWill, uint8_t& r_nReflex, uint8_t& r_nFortitude) {
        (a_nCommand == 811 ? r_nWill : a_nCommand == 812 ? r_nReflex : r_nFortitude) = l_nSave;
    };
    if (l_target.m_pDoor != nullptr) {
        l_apply(l_target.m_pDoor->m_nWill, l_target.m_pDoor->m_nReflex, l_target.m_pDoor->m_nFortitude);
    } else if (l_target.m_pPlaceable != nullptr) {
        l_apply(l_target.m_pPlaceable->m_nWill, l_target.m_pPlaceable->m_nReflex, l_target.m_pPlaceable->m_nFortitude);
    }
    return Commands::kOk;
}

// Gives the address of the hardness byte inside the object, so that one command reads through it
// and the other writes. Null means the object has no hardness, as with a trigger.
uint8_t* Hardness(const LockTarget& a_target)
{
    if (a_target.m_pDoor != nullptr) {
        return &a_target.m_pDoor->m_nHardness;
    }
    return a_target.m_pPlaceable != nullptr ? &a_target.m_pPlaceable->m_nHardness : nullptr;
}

int32_t GetHardness(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidObject)) {
        return Commands::kPopFailed;
    }
    const uint8_t* l_pHardness = Hardness(FindTarget(l_oidObject));
    // Stored hardness is a byte and cannot be negative, so -1 tells the script clearly that the
    // object has none.
    return a_pCommands->GetVM()->PushInteger(l_pHardness != nullptr ? *l_pHardness : -1) ? Commands::kOk
                                                                                          : Commands::kPushFailed;
}

// Finds the effect that SetHardness made among the others on the object. All five marks must
// agree, and the amount is compared with the stored byte, so byte and effect have to be changed
// together or the effect is no longer found.
bool IsHardnessEffect(const CGameEffect& a_effect, int32_t a_nHardness)
{
    return a_effect.m_nType == kHardnessEffectType && a_effect.GetDurationType() == CGameEffect::DURATION_PERMANENT &&
           a_effect.m_bShowIcon == 0 && a_effect.GetInteger(0) == kHardnessDamageMask &&
           a_effect.GetInteger(1) == a_nHardness;
}

// Hardness is kept twice, as a byte on the object and as a permanent effect. Going from 5 to 10
// rewrites the amount in the existing effect, going from 5 to 0 queues its removal, and starting
// from 0 adds a new effect.
int32_t SetHardness(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nValue = 0;
    uint32_t l_oidObject = Commands::kInvalidObject;
    // The integer comes first and the object second, the reverse of most commands in this group.
    if (!l_pVM->PopInteger(l_nValue) || !l_pVM->PopObject(l_oidObject)) {
        return Commands::kPopFailed;
    }
    const LockTarget l_target = FindTarget(l_oidObject);
    uint8_t* l_pHardness = Hardness(l_target);
    if (l_pHardness == nullptr) {
        return Commands::kOk;
    }
    // The casts give both branches the same type, which the conditional needs for two different
    // classes. The result cannot be null, since a hardness byte was found above and that takes a
    // door or a placeable.
    CQDSObject* l_pObject = l_target.m_pDoor != nullptr ? static_cast<CQDSObject*>(l_target.m_pDoor)
                                                        : static_cast<CQDSObject*>(l_target.m_pPlaceable);
    const int32_t l_nHardness = std::clamp(l_nValue, 0, kMaxDC);
    if (*l_pHardness > 0) {
        for (int32_t i = 0; i < l_pObject->m_lstEffects.num; ++i) {
            CGameEffect* l_pEffect = l_pObject->m_lstEffects[i];
            // Compares with the old hardness, so the byte may be overwritten only after this loop.
            // Updating it earlier would make the search look for the new amount.
            if (!IsHardnessEffect(*l_pEffect, *l_pHardness)) {
                continue;
            }
            if (l_nHardness > 0) {
                l_pEffect->SetInteger(1, l_nHardness);
            } else if (CServerAIMaster* l_pMaster = AIMaster()) {
                // The removal event carries an effect that only names the one to remove.
                auto* l_pRemoval = new CGameEffect(0);
                // Copying the id is what ties the removal to this one effect; the rest of the new
                // effect stays as constructed.
                l_pRemoval->m_nId = l_pEffect->m_nId;
                // Queued with no delay and not done on the spot. A result of 0 means the event was
                // not taken, so the removal effect still belongs to this function and is deleted
                // here.
                if (l_pMaster->AddEventAfterDelay(0, 0, a_pCommands->GetCallerId(), l_pObject->m_idSelf,
                                                  kEventRemoveEffect, l_pRemoval) == 0) {
                    delete l_pRemoval;
                }
            }
            // Stops at the first match, so a single effect is changed or removed by each call.
            break;
        }
    } else {
        auto* l_pEffect = new CGameEffect(1);
        l_pEffect->m_nType = kHardnessEffectType;
        l_pEffect->SetDurationType(CGameEffect::DURATION_PERMANENT);
        l_pEffect->SetInteger(0, kHardnessDamageMask);
        l_pEffect->SetInteger(1, l_nHardness);
        // Besides hiding the icon, this is one of the marks that IsHardnessEffect checks later.
        l_pEffect->m_bShowIcon = 0;
        l_pObject->ApplyEffect(l_pEffect, 0, 0);
    }
    *l_pHardness = static_cast<uint8_t>(l_nHardness);
    return Commands::kOk;
}

// A trigger or an unknown id answers with an empty text, which the script cannot tell from a door
// whose text is empty.
int32_t GetKeyFeedback(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidObject)) {
        return Commands::kPopFailed;
    }
    const LockTarget l_target = FindTarget(l_oidObject);
    CTavString l_sText;
    if (l_target.m_pDoor != nullptr) {
        l_sText = l_target.m_pDoor->m_sKeyRequiredFeedback;
    } else if (l_target.m_pPlaceable != nullptr) {
        l_sText = l_target.m_pPlaceable->m_sKeyRequiredFeedback;
    }
    return a_pCommands->GetVM()->PushString(l_sText) ? Commands::kOk : Commands::kPushFailed;
}

// Stores the text for doors and placeables; for a trigger the text is popped and dropped.
int32_t SetKeyFeedback(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidObject = Commands::kInvalidObject;
    CTavString l_sText;
    if (!l_pVM->PopObject(l_oidObject) || !l_pVM->PopString(l_sText)) {
        return Commands::kPopFailed;
    }
    const LockTarget l_target = FindTarget(l_oidObject);
    if (l_target.m_pDoor != nullptr) {
        l_target.m_pDoor->m_sKeyRequiredFeedback = l_sText;
    } else if (l_target.m_pPlaceable != nullptr) {
        l_target.m_pPlaceable->m_sKeyRequiredFeedback = l_sText;
    }
    return Commands::kOk;
}

// Changes the flag on the server first and then passes on the new value, but only for placeables
// that are not static.
int32_t SetUseable(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidObject = Commands::kInvalidObject;
    int32_t l_nValue = 0;
    if (!l_pVM->PopObject(l_oidObject) || !l_pVM->PopInteger(l_nValue)) {
        return Commands::kPopFailed;
    }
    CQDSPlaceable* l_pPlaceable = FindTarget(l_oidObject).m_pPlaceable;
    // An unchanged value ends the command too, which spares a message that would tell nobody
    // anything new. The comparison uses the raw number, so 2 after 1 counts as a change.
    if (l_pPlaceable == nullptr || l_pPlaceable->m_bStatic != 0 || l_pPlaceable->m_bUseable == l_nValue) {
        return Commands::kOk;
    }
    l_pPlaceable->m_bUseable = l_nValue;
    CServerTavApp* l_pApp = GetServerTavApp();
    // Without an application or its message object the flag is still changed; only the sending is
    // left out.
    if (CQDSMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr) {
        l_pMessage->SendPlaceableUsable(l_pPlaceable->m_idSelf, l_nValue);
    }
    return Commands::kOk;
}

// What a trap takes from its row of the traps table; false for a type that names no row.
struct TrapRow {
    // Filled by ReadTrapRow and read by both ways of making a trap. When that function answers
    // false these starting values remain and must not be used.
    int32_t m_nDetectDC = 0;
    int32_t m_nDisarmDC = 0;
    int32_t m_nNameStrRef = -1;
    CTavString m_sScript;
};

bool ReadTrapRow(int32_t a_nType, const CTavString& a_sScriptArgument, TrapRow& r_row)
{
    C2DA* l_pTraps = TrapTable();
    // Valid types run from 0 to one below the number of rows: a table of 48 rows accepts 0 to 47.
    // The check comes before any read, so the entries are asked for only in a row that exists.
    if (l_pTraps == nullptr || a_nType < 0 || a_nType >= l_pTraps->m_nNumRows) {
        return false;
    }
    l_pTraps->GetINTEntry(a_nType, CTavString("DetectDCMod"), r_row.m_nDetectDC);
    l_pTraps->GetINTEntry(a_nType, CTavString("DisarmDCMod"), r_row.m_nDisarmDC);
    l_pTraps->GetINTEntry(a_nType, CTavString("TrapName"), r_row.m_nNameStrRef);
    // A script named by the caller wins; the table's own script is read only when that argument is
    // empty or was left out.
    r_row.m_sScript = a_sScriptArgument;
    if (a_sScriptArgument.IsEmpty()) {
        l_pTraps->GetCTavStringEntry(a_nType, CTavString("TrapScript"), r_row.m_sScript);
    }
    return true;
}

// Scripts count the factions from 0 to 3, and both trap makers store them one higher, as 1 to 4.
bool IsValidTrapFaction(int32_t a_nFaction) { return a_nFaction >= 0 && a_nFaction <= 3; }

// Checks everything first, then builds a trigger, gives it a square shape and puts it into the
// area. The answer is the new trigger's id, or the invalid id when a check fails, in which case
// nothing has been created.
int32_t CreateTrapAtLocation(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nType = 0;
    void* l_pStructure = nullptr;
    if (!l_pVM->PopInteger(l_nType) || !l_pVM->PopEngineStructure(Commands::STRUCTURE_LOCATION, l_pStructure)) {
        return Commands::kPopFailed;
    }
    CQDSLocation l_location;
    // The location is copied and the popped structure destroyed at once, before the optional
    // arguments are read, so a pop that fails further down leaves no structure behind.
    l_location.CopyFrom(static_cast<CQDSLocation*>(l_pStructure));
    a_pCommands->DestroyEngineStructure(Commands::STRUCTURE_LOCATION, l_pStructure);
    float l_fSize = kDefaultTrapSize;
    CTavString l_sTag;
    int32_t l_nFaction = 0;
    CTavString l_sDisarmScript;
    CTavString l_sTrapScript;
    // The counts include the two required arguments, so the size is the third. Each optional
    // argument is popped only if it was passed, in the order of the signature.
    if ((a_nArguments >= 3 && !l_pVM->PopFloat(l_fSize)) || (a_nArguments >= 4 && !l_pVM->PopString(l_sTag)) ||
        (a_nArguments >= 5 && !l_pVM->PopInteger(l_nFaction)) ||
        (a_nArguments >= 6 && !l_pVM->PopString(l_sDisarmScript)) ||
        (a_nArguments >= 7 && !l_pVM->PopString(l_sTrapScript))) {
        return Commands::kPopFailed;
    }
    const auto l_push = [&](uint32_t a_oidResult) {
        return l_pVM->PushObject(a_oidResult) ? Commands::kOk : Commands::kPushFailed;
    };
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    // The area named in the location may no longer exist, or the id may belong to something else;
    // both leave l_pArea null and are refused below.
    CQDGameObject* l_pAreaObject = Commands::GetObject(l_location.m_oidArea);
    CQDSArea* l_pArea = l_pAreaObject != nullptr ? l_pAreaObject->AsServerArea() : nullptr;
    TrapRow l_row;
    // A coordinate that is infinite or not a number would otherwise go into the height lookup and
    // the trigger's shape.
    const bool l_bPlaceFinite = std::isfinite(l_location.m_vPosition[0]) && std::isfinite(l_location.m_vPosition[1]) &&
                                std::isfinite(l_location.m_vPosition[2]);
    // Sizes are refused here and not clamped: 0.5 and 400 both fail, and the negated comparison
    // also catches a size that is not a number. ReadTrapRow comes last and fills the row only when
    // all the other tests have passed.
    if (l_pModule == nullptr || !IsValidTrapFaction(l_nFaction) || !(l_fSize >= 1.0f) || l_fSize > kMaxTrapSize ||
        !l_bPlaceFinite || l_pArea == nullptr || !ReadTrapRow(l_nType, l_sTrapScript, l_row)) {
        return l_push(Commands::kInvalidObject);
    }
    float l_vPosition[3] = {l_location.m_vPosition[0], l_location.m_vPosition[1], 0.0f};
    // The height is worked out by the area for this x and y; the location's own height only goes
    // in as a hint and is not used directly.
    l_vPosition[2] = l_pArea->ComputeHeight(l_vPosition[0], l_vPosition[1], l_location.m_vPosition[2]);

    // Created after the last check, so none of the refusals above has a trigger to clean up.
    auto* l_pTrigger = new CQDSTrigger(Commands::kInvalidObject);
    if (!l_sTag.IsEmpty()) {
        // The order matters because the table is keyed by the tag: the entry must be removed under
        // the old tag before that is overwritten, and added again under the new one. Otherwise the
        // old entry would stay behind.
        l_pModule->RemoveObjectFromTagTable(l_pTrigger->m_sTag, l_pTrigger->m_idSelf);
        l_pTrigger->m_sTag = l_sTag;
        l_pModule->AddObjectToTagTable(l_pTrigger->m_sTag, l_pTrigger->m_idSelf);
    }
    l_pTrigger->m_oidCreator = Commands::kInvalidObject;
    l_pTrigger->m_nTrapType = static_cast<uint8_t>(l_nType);
    l_pTrigger->SetScript(CQDSTrigger::SCRIPT_TRAP_TRIGGERED, l_row.m_sScript);
    l_pTrigger->SetScript(CQDSTrigger::SCRIPT_DISARM, l_sDisarmScript);
    l_pTrigger->m_nTrapDetectDC = l_row.m_nDetectDC;
    l_pTrigger->m_bTrapFlag = 1;
    l_pTrigger->m_bTrapDetectable = 1;
    l_pTrigger->m_bTrapDisarmable = 1;
    l_pTrigger->m_nDisarmDC = l_row.m_nDisarmDC;
    l_pTrigger->m_vPosition[0] = l_vPosition[0];
    l_pTrigger->m_vPosition[1] = l_vPosition[1];
    l_pTrigger->m_vPosition[2] = l_vPosition[2];
    // Shifted by one from the script's numbering: faction 0 is stored as 1 and faction 3 as 4.
    l_pTrigger->m_nFaction = l_nFaction + 1;
    l_pTrigger->m_sLocName.m_nStringRef = l_row.m_nNameStrRef;
    // Needs the final position, so it follows the height lookup, and it comes before the trigger
    // enters the area, which therefore receives it with its shape in place.
    l_pTrigger->SetFacingSquareGeometry(l_fSize, l_vPosition, l_location.m_vOrientation, l_pArea);
    l_pTrigger->AddToArea(l_pArea, l_vPosition[0], l_vPosition[1], l_vPosition[2], 1);
    // The area keeps its own list of traps besides its objects. No test for a duplicate is needed,
    // because the trigger is new.
    l_pArea->m_aTrapObjects.Add(l_pTrigger->m_idSelf);
    return l_push(l_pTrigger->m_idSelf);
}

// Shared by doors and placeables, whose members have the same names. Their script slots are
// numbered by each class for itself, so the caller passes the two slot numbers in.
template <class Kind>
void ArmTrap(Kind& a_object, int32_t a_nType, const TrapRow& a_row, int32_t a_nFaction, int a_nTrapSlot,
             int a_nDisarmSlot, const CTavString& a_sDisarmScript)
{
    a_object.m_oidTrapCreator = Commands::kInvalidObject;
    a_object.m_nTrapType = static_cast<uint8_t>(a_nType);
    a_object.m_sScripts[a_nTrapSlot] = a_row.m_sScript;
    a_object.m_sScripts[a_nDisarmSlot] = a_sDisarmScript;
    a_object.m_nTrapDetectDC = static_cast<uint8_t>(a_row.m_nDetectDC);
    a_object.m_nDisarmDC = static_cast<uint8_t>(a_row.m_nDisarmDC);
    a_object.m_bTrapped = 1;
    a_object.m_bTrapDetectable = 1;
    a_object.m_bTrapDisarmable = 1;
    a_object.m_bTrapOneShot = 1;
    a_object.m_nTrapFaction = a_nFaction + 1;
    // An object that is in no area is armed all the same, but is not entered in a trap list here.
    if (CQDSArea* l_pArea = a_object.GetArea()) {
        // A door or placeable can already be in the list, unlike a new trigger, so it is added
        // only when absent and is not listed twice.
        if (l_pArea->m_aTrapObjects.Contains(a_object.m_idSelf) == 0) {
            l_pArea->m_aTrapObjects.Add(a_object.m_idSelf);
        }
    }
}

// Has no answer for the script: an unknown type, a bad faction or an object that cannot take a
// trap leaves everything as it was and returns kOk.
int32_t CreateTrapOnObject(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nType = 0;
    uint32_t l_oidObject = Commands::kInvalidObject;
    int32_t l_nFaction = 0;
    CTavString l_sDisarmScript;
    CTavString l_sTrapScript;
    if (!l_pVM->PopInteger(l_nType) || !l_pVM->PopObject(l_oidObject) ||
        (a_nArguments >= 3 && !l_pVM->PopInteger(l_nFaction)) ||
        (a_nArguments >= 4 && !l_pVM->PopString(l_sDisarmScript)) ||
        (a_nArguments >= 5 && !l_pVM->PopString(l_sTrapScript))) {
        return Commands::kPopFailed;
    }
    const LockTarget l_target = FindTarget(l_oidObject);
    TrapRow l_row;
    // Both tests come before the object is touched, so a trap is set completely or not at all.
    if (!IsValidTrapFaction(l_nFaction) || !ReadTrapRow(l_nType, l_sTrapScript, l_row)) {
        return Commands::kOk;
    }
    // A static placeable is scenery without an object on the clients: a trap on it could never be
    // seen, found or disarmed.
    if (CQDSPlaceable* l_pPlaceable = l_target.m_pPlaceable) {
        // An object that already has a trap keeps it; the new type, scripts and faction are
        // dropped.
        if (l_pPlaceable->m_bTrapped == 0 && l_pPlaceable->m_bStatic == 0) {
            ArmTrap(*l_pPlaceable, l_nType, l_row, l_nFaction, CQDSPlaceable::SCRIPT_TRAP_TRIGGERED,
                    CQDSPlaceable::SCRIPT_DISARM, l_sDisarmScript);
        }
    } else if (CQDSDoor* l_pDoor = l_target.m_pDoor) {
        if (l_pDoor->m_bTrapped == 0) {
            ArmTrap(*l_pDoor, l_nType, l_row, l_nFaction, CQDSDoor::SCRIPT_TRAP_TRIGGERED, CQDSDoor::SCRIPT_DISARM,
                    l_sDisarmScript);
        }
    }
    return Commands::kOk;
}

}  // namespace qdsscriptcommands_doortrap

void CQDSScriptCommands::InitializeDoorTrapCommands()
{
    using namespace qdsscriptcommands_doortrap;
    // The bar marks the value as optional, and SetLockValue has to agree: it checks the argument
    // count for 798 and 800 alone.
    SetCommand(798, SetLockValue, "o|i");
    SetCommand(800, SetLockValue, "o|i");
    SetCommand(801, SetLockValue, "oi");
    SetCommand(802, SetLockValue, "oi");
    SetCommand(799, SetKeyName, "os");
    SetCommand(806, SetKeyName, "os");
    // The value is optional for the two DC commands 807 and 808 as well, since they share the
    // handler and the signature of the flags.
    for (const int32_t l_nCommand : {803, 804, 805, 807, 808, 816, 822}) {
        SetCommand(l_nCommand, SetTrapValue, "o|i");
    }
    for (const int32_t l_nCommand : {811, 812, 813}) {
        SetCommand(l_nCommand, SetSave, "oi");
    }
    SetCommand(796, GetHardness, "o");
    // The integer stands first here, and SetHardness pops it first; the two must stay in the same
    // order.
    SetCommand(797, SetHardness, "io");
    SetCommand(819, GetKeyFeedback, "o");
    SetCommand(820, SetKeyFeedback, "os");
    SetCommand(835, SetUseable, "oi");
    // The 2 stands for the location, which is popped as an engine structure. The letters after the
    // bar are the size, tag, faction, disarm script and trap script.
    SetCommand(809, CreateTrapAtLocation, "i2|fsiss");
    SetCommand(810, CreateTrapOnObject, "io|iss");
}
