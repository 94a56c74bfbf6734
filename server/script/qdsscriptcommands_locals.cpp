// Commands on local variables, tags and display names, objects found by tag, and location values.
#include <cmath>
#include <memory>

#include "gamerules/qdgameobject.h"
#include "math3d/vector.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdslocation.h"
#include "serverobject/qdsobject.h"
#include "serverobject/qdsvartable.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdsstore.h"

namespace qdsscriptcommands_locals {

using Commands = CQDSScriptCommands;

// Turns the result of a push into the command's own result, so a getter can push and return in one
// statement.
int32_t Pushed(int32_t a_bPushed) { return a_bPushed != 0 ? Commands::kOk : Commands::kPushFailed; }

// The table the variables of the object live in: the area's, the module's or the object's own.
CQDSVarTable* VariablesOf(uint32_t a_oidObject)
{
    // Area and module come first because each holds its table in a member of its own. The result
    // points into the object, so it is used at once and not kept.
    CQDGameObject* l_pObject = Commands::GetObject(a_oidObject);
    if (l_pObject == nullptr) {
        return nullptr;
    }
    if (CQDSArea* l_pArea = l_pObject->AsServerArea()) {
        return &l_pArea->m_cVarTable;
    }
    if (CQDSModule* l_pModule = l_pObject->AsServerModule()) {
        return &l_pModule->m_cVarTable;
    }
    if (CQDSObject* l_pServer = l_pObject->AsServerObject()) {
        return &l_pServer->m_cLocalVariables;
    }
    return nullptr;
}

// Null when there is no server application or it has no module; each caller answers such a case
// with the invalid object.
CQDSModule* Module()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
}

// Object before name is the order shared by all commands on variables. The name is not popped if
// the object already failed, and the caller then gives up on the whole command.
bool PopObjectAndName(Commands* a_pCommands, uint32_t& r_oidObject, CTavString& r_sName)
{
    return a_pCommands->GetVM()->PopObject(r_oidObject) != 0 && a_pCommands->GetVM()->PopString(r_sName) != 0;
}

// 51-54, 153: a variable of the object, or the default of its type.
int32_t GetVariable(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidObject = Commands::kInvalidObject;
    CTavString l_sName;
    if (!PopObjectAndName(a_pCommands, l_oidObject, l_sName)) {
        return Commands::kPopFailed;
    }
    // A missing table is no error. Each case still pushes a value of its type, because the script
    // expects a result whatever the object was.
    const CQDSVarTable* l_pTable = VariablesOf(l_oidObject);
    switch (a_nCommand) {
    case 51: return Pushed(l_pVM->PushInteger(l_pTable != nullptr ? l_pTable->GetInt(l_sName) : 0));
    case 52: return Pushed(l_pVM->PushFloat(l_pTable != nullptr ? l_pTable->GetFloat(l_sName) : 0.0f));
    case 53: return Pushed(l_pVM->PushString(l_pTable != nullptr ? l_pTable->GetString(l_sName) : CTavString()));
    case 54:
        return Pushed(l_pVM->PushObject(l_pTable != nullptr ? l_pTable->GetObject(l_sName) : Commands::kInvalidObject));
    // Only 153 gets here. Without a table the location is a default-constructed one.
    default: {
        CQDSLocation l_location = l_pTable != nullptr ? l_pTable->GetLocation(l_sName) : CQDSLocation();
        return Pushed(l_pVM->PushEngineStructure(Commands::STRUCTURE_LOCATION, &l_location));
    }
    }
}

// 55-58, 152: the value is popped after the lookup and dropped when there is no table.
int32_t SetVariable(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidObject = Commands::kInvalidObject;
    CTavString l_sName;
    if (!PopObjectAndName(a_pCommands, l_oidObject, l_sName)) {
        return Commands::kPopFailed;
    }
    CQDSVarTable* l_pTable = VariablesOf(l_oidObject);
    // Every case pops its value before it looks at the table. Skipping the pop for a missing
    // object would leave the value on the stack for whatever reads it next.
    switch (a_nCommand) {
    case 55: {
        int32_t l_nValue = 0;
        if (!l_pVM->PopInteger(l_nValue)) {
            return Commands::kPopFailed;
        }
        if (l_pTable != nullptr) {
            l_pTable->SetInt(l_sName, l_nValue, 0);
        }
        return Commands::kOk;
    }
    case 56: {
        float l_fValue = 0.0f;
        if (!l_pVM->PopFloat(l_fValue)) {
            return Commands::kPopFailed;
        }
        if (l_pTable != nullptr) {
            l_pTable->SetFloat(l_sName, l_fValue);
        }
        return Commands::kOk;
    }
    case 57: {
        CTavString l_sValue;
        if (!l_pVM->PopString(l_sValue)) {
            return Commands::kPopFailed;
        }
        if (l_pTable != nullptr) {
            l_pTable->SetString(l_sName, l_sValue);
        }
        return Commands::kOk;
    }
    case 58: {
        uint32_t l_oidValue = Commands::kInvalidObject;
        if (!l_pVM->PopObject(l_oidValue)) {
            return Commands::kPopFailed;
        }
        if (l_pTable != nullptr) {
            l_pTable->SetObject(l_sName, l_oidValue);
        }
        return Commands::kOk;
    }
    // Only 152 gets here.
    default: {
        void* l_pStructure = nullptr;
        if (!l_pVM->PopEngineStructure(Commands::STRUCTURE_LOCATION, l_pStructure)) {
            return Commands::kPopFailed;
        }
        // The popped structure belongs to this command from here on. The smart pointer frees it on
        // every path, also when there is no table to store it in.
        std::unique_ptr<CQDSLocation> l_pLocation(static_cast<CQDSLocation*>(l_pStructure));
        // A null structure leaves the variable as it was; the command still succeeds.
        if (l_pTable != nullptr && l_pLocation != nullptr) {
            l_pTable->SetLocation(l_sName, *l_pLocation);
        }
        return Commands::kOk;
    }
    }
}

// 151: distance between two world objects, 0.0 when either is missing.
int32_t DistanceBetween(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidFirst = Commands::kInvalidObject;
    uint32_t l_oidSecond = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidFirst) || !a_pCommands->GetVM()->PopObject(l_oidSecond)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pFirst = Commands::GetWorldObject(l_oidFirst);
    CQDSObject* l_pSecond = Commands::GetWorldObject(l_oidSecond);
    float l_fDistance = 0.0f;
    // Offsets of 3, 4 and 12 give a distance of 13, so height counts. Two objects on the same spot
    // give 0.0 as well, which a script cannot tell from a missing one.
    if (l_pFirst != nullptr && l_pSecond != nullptr) {
        const float l_fX = l_pFirst->m_vPosition[0] - l_pSecond->m_vPosition[0];
        const float l_fY = l_pFirst->m_vPosition[1] - l_pSecond->m_vPosition[1];
        const float l_fZ = l_pFirst->m_vPosition[2] - l_pSecond->m_vPosition[2];
        l_fDistance = std::sqrt(l_fX * l_fX + l_fY * l_fY + l_fZ * l_fZ);
    }
    return Pushed(a_pCommands->GetVM()->PushFloat(l_fDistance));
}

// 168: the tag.
int32_t GetTag(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidObject)) {
        return Commands::kPopFailed;
    }
    CTavString l_sTag;
    // Each of the three kinds holds the tag in a member of its own class, so the object has to be
    // asked for its kind. An unknown object gives an empty tag.
    if (CQDGameObject* l_pObject = Commands::GetObject(l_oidObject)) {
        if (CQDSModule* l_pModule = l_pObject->AsServerModule()) {
            l_sTag = l_pModule->m_sTag;
        } else if (CQDSArea* l_pArea = l_pObject->AsServerArea()) {
            l_sTag = l_pArea->m_sTag;
        } else if (CQDSObject* l_pServer = l_pObject->AsServerObject()) {
            l_sTag = l_pServer->m_sTag;
        }
    }
    return Pushed(a_pCommands->GetVM()->PushString(l_sTag));
}

// 197: the first waypoint with the tag.
int32_t GetWaypointByTag(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CTavString l_sTag;
    if (!a_pCommands->GetVM()->PopString(l_sTag)) {
        return Commands::kPopFailed;
    }
    // The tag is popped before the module is looked up, so a missing module does not upset the
    // stack and gives the invalid object.
    CQDSModule* l_pModule = Module();
    const uint32_t l_oidFound = l_pModule != nullptr ? l_pModule->FindWaypointByTag(l_sTag) : Commands::kInvalidObject;
    return Pushed(a_pCommands->GetVM()->PushObject(l_oidFound));
}

// 200: the n-th object of any kind with the tag.
int32_t GetObjectByTag(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CTavString l_sTag;
    int32_t l_nNth = 0;
    if (!a_pCommands->GetVM()->PopString(l_sTag) || !a_pCommands->GetVM()->PopInteger(l_nNth)) {
        return Commands::kPopFailed;
    }
    CQDSModule* l_pModule = Module();
    // The number is handed on unchanged; how it counts and what happens out of range is up to the
    // module's search.
    const uint32_t l_oidFound =
        l_pModule != nullptr ? l_pModule->FindObjectByTag(l_sTag, l_nNth) : Commands::kInvalidObject;
    return Pushed(a_pCommands->GetVM()->PushObject(l_oidFound));
}

// 215: a location from an area id (kept as given), a position and a facing in degrees.
int32_t MakeLocation(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidArea = Commands::kInvalidObject;
    CScriptVector l_vPosition;
    float l_fFacing = 0.0f;
    if (!l_pVM->PopObject(l_oidArea) || !l_pVM->PopVector(l_vPosition) || !l_pVM->PopFloat(l_fFacing)) {
        return Commands::kPopFailed;
    }
    CQDSLocation l_location;
    // The id is not resolved here, so a location can be made for an area that does not exist.
    // Whoever uses the location has to look the area up.
    l_location.m_oidArea = l_oidArea;
    l_location.m_vPosition[0] = l_vPosition.x;
    l_location.m_vPosition[1] = l_vPosition.y;
    l_location.m_vPosition[2] = l_vPosition.z;
    // The factor is pi divided by 180. A facing of 90 degrees becomes about 1.5708 and the
    // direction (0, 1), one of 180 becomes (-1, 0).
    const float l_fAngle = l_fFacing * 0.017453292f;
    float l_fX = std::cos(l_fAngle);
    float l_fY = std::sin(l_fAngle);
    // Sine and cosine already give a length close to 1, so the division only takes out the
    // rounding. The test keeps it from dividing by zero.
    const float l_fLength = std::sqrt(l_fX * l_fX + l_fY * l_fY);
    if (l_fLength > 0.0f && std::isfinite(l_fLength)) {
        l_fX /= l_fLength;
        l_fY /= l_fLength;
    }
    l_location.m_vOrientation[0] = l_fX;
    l_location.m_vOrientation[1] = l_fY;
    // The direction lies flat in the plane, which is why LocationPart can recover the facing from
    // x and y alone.
    l_location.m_vOrientation[2] = 0.0f;
    return Pushed(l_pVM->PushEngineStructure(Commands::STRUCTURE_LOCATION, &l_location));
}

// 223 position, 224 area, 225 facing of a location.
int32_t LocationPart(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    void* l_pStructure = nullptr;
    if (!l_pVM->PopEngineStructure(Commands::STRUCTURE_LOCATION, l_pStructure)) {
        return Commands::kPopFailed;
    }
    // As in SetVariable, the popped structure is owned here and freed on return, whichever part is
    // asked for.
    std::unique_ptr<CQDSLocation> l_pLocation(static_cast<CQDSLocation*>(l_pStructure));
    // A default location stands in for a null one, so the three branches below can read it without
    // further tests.
    if (l_pLocation == nullptr) {
        l_pLocation = std::make_unique<CQDSLocation>();
    }
    if (a_nCommand == 223) {
        CScriptVector l_vPosition;
        l_vPosition.x = l_pLocation->m_vPosition[0];
        l_vPosition.y = l_pLocation->m_vPosition[1];
        l_vPosition.z = l_pLocation->m_vPosition[2];
        return Pushed(l_pVM->PushVector(l_vPosition));
    }
    if (a_nCommand == 224) {
        // The id comes back exactly as stored, without a check that the area still exists.
        return Pushed(l_pVM->PushObject(l_pLocation->m_oidArea));
    }
    const float l_fX = l_pLocation->m_vOrientation[0];
    const float l_fY = l_pLocation->m_vOrientation[1];
    // The factor is 180 divided by pi, the reverse of the one in MakeLocation. The arc tangent of
    // two arguments gives negative degrees for directions with a negative y, which the next step
    // corrects.
    float l_fDegrees = std::atan2(l_fY, l_fX) * 57.29578f;
    // The turn to a positive angle follows the normalised orientation, which is (1, 0, 0) for a
    // vanishing one.
    if (NormalizeVector(Vector{l_fX, l_fY, l_pLocation->m_vOrientation[2]}).y < 0.0f) {
        // The direction (0, -1) comes out as -90 and becomes 270; (0, 1) stays 90.
        l_fDegrees += 360.0f;
    }
    return Pushed(l_pVM->PushFloat(l_fDegrees));
}

// 242: the module.
int32_t GetModuleId(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CQDSModule* l_pModule = Module();
    return Pushed(a_pCommands->GetVM()->PushObject(l_pModule != nullptr ? l_pModule->m_idSelf : Commands::kInvalidObject));
}

// Resolves a pair of localised strings where no particular player is asking: -1 goes in place of a
// player. The sound length is required by the call and dropped.
CTavString ResolveForNobody(const CTavLocString& a_sFirst, const CTavLocString& a_sSecond)
{
    CTavString l_sText;
    float l_fSoundLength = 0.0f;
    CombineLocStringsForPlayer(-1, a_sFirst, a_sSecond, l_sText, l_fSoundLength, 0);
    return l_sText;
}

// Tries the text in the module's language first. If there is no application or no such text, the
// general resolution decides, with an empty second string because these names have one part.
CTavString ModuleLanguageText(const CTavLocString& a_sName)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CTavString l_sText;
    if (l_pApp != nullptr && a_sName.GetLanguageString(l_pApp->GetModuleLanguage(), l_sText)) {
        return l_sText;
    }
    return ResolveForNobody(a_sName, CTavLocString());
}

// The name a script gave the object, for the kinds that can be given one.
const CTavString* GivenName(CQDGameObject* a_pObject)
{
    // Two answers mean that no name was given: null for a kind that cannot have one, and an empty
    // string for one that was never named. The caller has to test for both. The pointer leads into
    // the object and is no copy.
    if (CQDSCreature* l_pCreature = a_pObject->AsServerCreature()) {
        return &l_pCreature->m_sDisplayName;
    }
    if (CQDSPlaceable* l_pPlaceable = a_pObject->AsServerPlaceable()) {
        return &l_pPlaceable->m_sDisplayName;
    }
    if (CQDSItem* l_pItem = a_pObject->AsServerItem()) {
        return &l_pItem->m_sDisplayName;
    }
    if (CQDSDoor* l_pDoor = a_pObject->AsServerDoor()) {
        return &l_pDoor->m_sDisplayName;
    }
    return nullptr;
}

// 253: the display name; a name given by a script wins unless asked to skip it.
int32_t GetDisplayName(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidObject = Commands::kInvalidObject;
    int32_t l_bSkipGiven = 0;
    // Without the second argument the flag stays 0, so given names are used.
    if (!l_pVM->PopObject(l_oidObject) || (a_nArguments >= 2 && !l_pVM->PopInteger(l_bSkipGiven))) {
        return Commands::kPopFailed;
    }
    CTavString l_sName;
    CQDGameObject* l_pObject = Commands::GetObject(l_oidObject);
    // Has to lead the chain, because every later branch calls a method on the object. The name
    // stays empty and is still pushed.
    if (l_pObject == nullptr) {
        // no name
    } else if (CQDSStore* l_pStore = l_pObject->AsServerStore()) {
        // A store is a server object as well, so it must be caught before the general branch for
        // its own name field to be used. The skip flag plays no part for stores, modules and
        // areas.
        l_sName = ResolveForNobody(l_pStore->m_sLocName, CTavLocString());
    } else if (CQDSModule* l_pModule = l_pObject->AsServerModule()) {
        l_sName = ModuleLanguageText(l_pModule->m_sName);
    } else if (CQDSArea* l_pArea = l_pObject->AsServerArea()) {
        l_sName = ModuleLanguageText(l_pArea->m_lsName);
    } else if (CQDSObject* l_pServer = l_pObject->AsServerObject()) {
        // Skipping is done by not asking for the given name at all, which leads to the same
        // fallback as an object without one.
        const CTavString* l_pGiven = l_bSkipGiven == 0 ? GivenName(l_pObject) : nullptr;
        if (l_pGiven != nullptr && !l_pGiven->IsEmpty()) {
            l_sName = *l_pGiven;
        } else {
            // The first and last names are combined here, so a creature shows both parts.
            l_sName = ResolveForNobody(l_pServer->GetFirstName(), l_pServer->GetLastName());
        }
    }
    return Pushed(l_pVM->PushString(l_sName));
}

}  // namespace qdsscriptcommands_locals

void CQDSScriptCommands::InitializeLocalCommands()
{
    using namespace qdsscriptcommands_locals;
    // The five getters take the same arguments and differ only in the type they push, which
    // GetVariable picks by the command number.
    SetCommand(51, GetVariable, "os");
    SetCommand(52, GetVariable, "os");
    SetCommand(53, GetVariable, "os");
    SetCommand(54, GetVariable, "os");
    SetCommand(153, GetVariable, "os");
    // The third letter is the type of the value and must agree with the pop in that command's case
    // in SetVariable: i integer, f float, s string, o object.
    SetCommand(55, SetVariable, "osi");
    SetCommand(56, SetVariable, "osf");
    SetCommand(57, SetVariable, "oss");
    SetCommand(58, SetVariable, "oso");
    // The digit 2 stands for a location, popped as an engine structure; the three commands on
    // parts of a location take it as well.
    SetCommand(152, SetVariable, "os2");
    SetCommand(151, DistanceBetween, "oo");
    SetCommand(168, GetTag, "o");
    SetCommand(197, GetWaypointByTag, "s");
    SetCommand(200, GetObjectByTag, "si");
    // Area, position and facing, in the order in which MakeLocation pops them.
    SetCommand(215, MakeLocation, "ovf");
    SetCommand(223, LocationPart, "2");
    SetCommand(224, LocationPart, "2");
    SetCommand(225, LocationPart, "2");
    SetCommand(242, GetModuleId, "");
    // The optional integer is the flag to skip a given name, which GetDisplayName pops only when
    // the count reaches two.
    SetCommand(253, GetDisplayName, "o|i");
}
