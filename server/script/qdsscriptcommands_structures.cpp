// The engine structures of the command object and the texts the script debugger shows of them.
#include <cstdio>

#include "gamerules/qdgameobject.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdslocation.h"
#include "serverobject/qdsobject.h"
#include "serverscript/qdsscriptcommands.h"
#include "tavbase/resgff.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tlktable.h"

namespace qdsscriptcommands_structures {

// Gives the script engine's structures their lifetime, equality, storage and debugger view. A
// structure travels as a void pointer with a kind number, and a switch on the kind picks the class
// to cast to, so the two must stay paired from creation to destruction. CopyEngineStructure builds
// on CreateEngineStructure, and whatever create, copy or load hands out belongs to the caller
// until DestroyEngineStructure. Saving nests the data in a labelled child struct, which loading
// looks for first. The debugger methods fill name and value arrays supplied by the caller, partly
// with texts from the global talk table.
constexpr const char* kStructLabel = "GameDefinedStrct";

// snprintf cuts the text at 127 characters plus the terminator. The format must consume exactly
// three doubles.
CTavString Format(const char* a_pFormat, double a_fX, double a_fY, double a_fZ)
{
    char l_aText[128];
    std::snprintf(l_aText, sizeof(l_aText), a_pFormat, a_fX, a_fY, a_fZ);
    return CTavString(l_aText);
}

CTavString Number(int32_t a_nValue)
{
    // The longest value, -2147483648, needs 11 characters and a terminator, so 16 bytes hold any
    // int32_t.
    char l_aText[16];
    std::snprintf(l_aText, sizeof(l_aText), "%d", a_nValue);
    return CTavString(l_aText);
}

// Without a loaded talk table the answer is an empty text, so the debugger methods need no check
// of their own.
CTavString TalkText(uint32_t a_nStrRef)
{
    return g_pTlkTable != nullptr ? g_pTlkTable->FetchText(a_nStrRef) : CTavString();
}

// Falls back step by step: the talk table's language, then language 0, then the first string
// stored in any language, then an empty text. A name stored only in language 2 while the table
// uses 1 misses twice and is then found by index.
CTavString LocalizedText(const CTavLocString& a_lsText)
{
    CTavString l_sText;
    const int l_nLanguage = g_pTlkTable != nullptr ? g_pTlkTable->GetLanguage() : 0;
    if (a_lsText.GetLanguageString(l_nLanguage, l_sText) || a_lsText.GetLanguageString(0, l_sText)) {
        return l_sText;
    }
    int l_nAny = 0;
    uint8_t l_nGender = 0;
    if (a_lsText.GetStringCount() > 0 && a_lsText.GetStringByIndex(0, l_nAny, l_sText, l_nGender)) {
        return l_sText;
    }
    return CTavString();
}

}  // namespace qdsscriptcommands_structures

using namespace qdsscriptcommands_structures;

// Returns nullptr for an unknown kind, which CopyEngineStructure passes on. Item properties are
// effects in memory, so both kinds build a CGameEffect here and share a case in the other
// switches. The 0 leaves the effect without an id, which copying depends on.
void* CQDSScriptCommands::CreateEngineStructure(int32_t a_nKind)
{
    switch (a_nKind) {
    case STRUCTURE_EFFECT:
    case STRUCTURE_ITEM_PROPERTY: return new CGameEffect(0);
    case STRUCTURE_EVENT: return new CQDScriptEvent;
    case STRUCTURE_LOCATION: return new CQDSLocation;
    case STRUCTURE_TALENT: return new CQDSTalent;
    default: return nullptr;
    }
}

// The kind must be the one the object was created with: deleting through void would run no
// destructor, so the cast decides which one runs.
void CQDSScriptCommands::DestroyEngineStructure(int32_t a_nKind, void* a_pObject)
{
    if (a_pObject == nullptr) {
        return;
    }
    switch (a_nKind) {
    case STRUCTURE_EFFECT:
    case STRUCTURE_ITEM_PROPERTY: delete static_cast<CGameEffect*>(a_pObject); break;
    case STRUCTURE_EVENT: delete static_cast<CQDScriptEvent*>(a_pObject); break;
    case STRUCTURE_LOCATION: delete static_cast<CQDSLocation*>(a_pObject); break;
    case STRUCTURE_TALENT: delete static_cast<CQDSTalent*>(a_pObject); break;
    default: break;
    }
}

int32_t CQDSScriptCommands::CompareEngineStructures(int32_t a_nKind, void* a_pLeft, void* a_pRight)
{
    if (a_pLeft == nullptr || a_pRight == nullptr) {
        // Two null pointers count as equal, but only for a known kind; a null and a real object
        // differ.
        return a_pLeft == a_pRight && a_nKind >= 0 && a_nKind < kStructureKinds ? 1 : 0;
    }
    switch (a_nKind) {
    case STRUCTURE_EFFECT:
    case STRUCTURE_ITEM_PROPERTY:
        // Effects are compared by id alone. Two effects with the same content but different ids
        // are unequal, while a copy made by CopyEngineStructure equals its source.
        return static_cast<CGameEffect*>(a_pLeft)->m_nId == static_cast<CGameEffect*>(a_pRight)->m_nId ? 1 : 0;
    case STRUCTURE_EVENT:
        return static_cast<CQDScriptEvent*>(a_pLeft)->IsEqual(*static_cast<CQDScriptEvent*>(a_pRight)) ? 1 : 0;
    case STRUCTURE_LOCATION: {
        const auto* l_pLeft = static_cast<CQDSLocation*>(a_pLeft);
        const auto* l_pRight = static_cast<CQDSLocation*>(a_pRight);
        // Position and orientation must match exactly in all three components, with no tolerance:
        // 1.0 and 1.0001 make two different locations.
        for (int i = 0; i < 3; ++i) {
            if (l_pLeft->m_vPosition[i] != l_pRight->m_vPosition[i] ||
                l_pLeft->m_vOrientation[i] != l_pRight->m_vOrientation[i]) {
                return 0;
            }
        }
        return l_pLeft->m_oidArea == l_pRight->m_oidArea ? 1 : 0;
    }
    case STRUCTURE_TALENT:
        return *static_cast<CQDSTalent*>(a_pLeft) == *static_cast<CQDSTalent*>(a_pRight) ? 1 : 0;
    default: return 0;
    }
}

void* CQDSScriptCommands::CopyEngineStructure(int32_t a_nKind, void* a_pSource)
{
    void* l_pCopy = CreateEngineStructure(a_nKind);
    // An unknown kind yields nullptr, and a null source yields the freshly built default object,
    // so a null result means only that the kind is unknown.
    if (l_pCopy == nullptr || a_pSource == nullptr) {
        return l_pCopy;
    }
    switch (a_nKind) {
    case STRUCTURE_EFFECT:
    case STRUCTURE_ITEM_PROPERTY:
        // The copy has no id yet, so it takes the source's and compares equal to it.
        static_cast<CGameEffect*>(l_pCopy)->CopyEffect(static_cast<CGameEffect*>(a_pSource), 0);
        break;
    case STRUCTURE_EVENT: static_cast<CQDScriptEvent*>(l_pCopy)->CopyFrom(static_cast<CQDScriptEvent*>(a_pSource)); break;
    case STRUCTURE_LOCATION: static_cast<CQDSLocation*>(l_pCopy)->CopyFrom(static_cast<CQDSLocation*>(a_pSource)); break;
    case STRUCTURE_TALENT: static_cast<CQDSTalent*>(l_pCopy)->CopyFrom(static_cast<CQDSTalent*>(a_pSource)); break;
    default: break;
    }
    return l_pCopy;
}

// The data goes into a child struct of a_pStruct whose type number is the kind.
// LoadEngineStructure does not read that number back, so its caller has to know the kind already.
int32_t CQDSScriptCommands::SaveEngineStructure(int32_t a_nKind, void* a_pObject, CResGFF* a_pGFF,
                                                CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    CResGFFStructRef l_struct;
    if (!a_pGFF->AddStruct(&l_struct, a_pStruct, kStructLabel, static_cast<uint32_t>(a_nKind))) {
        return 0;
    }
    // This test comes after the child struct was added, so a null object still leaves an empty
    // child behind although the result is 0.
    if (a_pObject == nullptr) {
        return 0;
    }
    switch (a_nKind) {
    case STRUCTURE_EFFECT:
    case STRUCTURE_ITEM_PROPERTY: return static_cast<CGameEffect*>(a_pObject)->SaveData(a_pGFF, &l_struct) != 0 ? 1 : 0;
    case STRUCTURE_EVENT: return static_cast<CQDScriptEvent*>(a_pObject)->SaveData(a_pGFF, &l_struct) != 0 ? 1 : 0;
    case STRUCTURE_LOCATION: return static_cast<CQDSLocation*>(a_pObject)->SaveToGFF(a_pGFF, &l_struct) != 0 ? 1 : 0;
    case STRUCTURE_TALENT: return static_cast<CQDSTalent*>(a_pObject)->SaveToGFF(a_pGFF, &l_struct) != 0 ? 1 : 0;
    default: return 0;
    }
}

// Rejected arguments leave *r_ppObject untouched. Past that check a new object is stored there
// before its data is read, so even when loading then fails and returns 0 the caller holds an
// object to destroy.
int32_t CQDSScriptCommands::LoadEngineStructure(int32_t a_nKind, void** r_ppObject, CResGFF* a_pGFF,
                                                CResGFFStructRef* a_pStruct)
{
    if (r_ppObject == nullptr || a_pGFF == nullptr || a_pStruct == nullptr || a_nKind < 0 ||
        a_nKind >= kStructureKinds) {
        return 0;
    }
    CResGFFStructRef l_struct;
    CResGFFStructRef* l_pFrom = a_pStruct;
    // Looks for the child that SaveEngineStructure writes under the same label. If there is none,
    // the fields are read straight from a_pStruct, so changing the label would make data already
    // saved take this fallback.
    if (a_pGFF->GetStructFromStruct(&l_struct, a_pStruct, kStructLabel)) {
        l_pFrom = &l_struct;
    }
    switch (a_nKind) {
    case STRUCTURE_EFFECT:
    case STRUCTURE_ITEM_PROPERTY: {
        // A loaded effect takes a fresh id first; its saved id then replaces it.
        auto* l_pEffect = new CGameEffect(1);
        *r_ppObject = l_pEffect;
        return l_pEffect->LoadData(a_pGFF, l_pFrom) != 0 ? 1 : 0;
    }
    case STRUCTURE_EVENT: {
        auto* l_pEvent = new CQDScriptEvent;
        *r_ppObject = l_pEvent;
        return l_pEvent->LoadData(a_pGFF, l_pFrom) != 0 ? 1 : 0;
    }
    case STRUCTURE_LOCATION: {
        auto* l_pLocation = new CQDSLocation;
        *r_ppObject = l_pLocation;
        return l_pLocation->LoadFromGFF(a_pGFF, l_pFrom) != 0 ? 1 : 0;
    }
    // The range check above has removed unknown kinds, which leaves the talent for this branch.
    default: {
        auto* l_pTalent = new CQDSTalent;
        *r_ppObject = l_pTalent;
        return l_pTalent->LoadFromGFF(a_pGFF, l_pFrom) != 0 ? 1 : 0;
    }
    }
}

void CQDSScriptCommands::GetEngineStructureName(CTavString& r_sName, int32_t a_nKind)
{
    // The kind number is the index, so the order must follow the kinds: 3 gives "talent". Unknown
    // kinds give an empty name.
    static const char* const kNames[kStructureKinds] = {"effect", "event", "location", "talent", "itemproperty"};
    r_sName = a_nKind >= 0 && a_nKind < kStructureKinds ? kNames[a_nKind] : "";
}

int32_t CQDSScriptCommands::GetObjectDisplayName(uint32_t a_oidObject, CTavString& r_sName)
{
    CQDSObject* l_pObject = GetWorldObject(a_oidObject);
    if (l_pObject == nullptr) {
        return 0;
    }
    // The name shown is the object's tag, not a localized one. When the object is not found,
    // r_sName keeps its old value.
    r_sName = l_pObject->m_sTag;
    return 1;
}

void CQDSScriptCommands::GetDebuggerCaption(CTavString& r_sCaption, int32_t a_nIndex)
{
    static const uint32_t kCaptions[] = {3019, 3018, 67072, 3048, 44, 3016, 3017, 6297};
    // Indices 0 to 7 go through the table; any other number is itself taken as the talk-table
    // reference. Index 2 fetches text 67072, index 100 fetches text 100. The 8 has to match the
    // table's length.
    const uint32_t l_nStrRef = a_nIndex >= 0 && a_nIndex < 8 ? kCaptions[a_nIndex] : static_cast<uint32_t>(a_nIndex);
    r_sCaption = TalkText(l_nStrRef);
}

// Writes one to three rows and their count, so both arrays need room for three entries. A null
// object of a known kind gives a count of 0.
void CQDSScriptCommands::DebugViewEngineStructure(int32_t a_nKind, void* a_pObject, int32_t& r_nCount,
                                                CTavString* r_pNames, CTavString* r_pValues)
{
    if (a_nKind < 0 || a_nKind >= kStructureKinds) {
        return;
    }
    if (a_pObject == nullptr) {
        r_nCount = 0;
        return;
    }
    switch (a_nKind) {
    case STRUCTURE_EFFECT: {
        static const char* const kDurations[] = {"DURATION_TYPE_INSTANT", "DURATION_TYPE_TEMPORARY",
                                                 "DURATION_TYPE_PERMANENT", "DURATION_TYPE_EQUIPPED",
                                                 "DURATION_TYPE_INNATE"};
        const auto* l_pEffect = static_cast<CGameEffect*>(a_pObject);
        const int32_t l_nDuration = l_pEffect->GetDurationType();
        const int32_t l_nKind = l_pEffect->GetSubTypeKind();
        r_nCount = 3;
        r_pNames[0] = "Type";
        r_pValues[0] = Number(l_pEffect->GetScriptEffectType());
        r_pNames[1] = "Duration Type";
        r_pValues[1] = l_nDuration <= 4 ? CTavString(kDurations[l_nDuration]) : Number(l_nDuration);
        r_pNames[2] = "Subtype";
        // Only 0x10 and 0x18 are told apart; every other subtype value is shown as magical.
        r_pValues[2] = l_nKind == 0x10 ? "SUBTYPE_SUPERNATURAL" : l_nKind == 0x18 ? "SUBTYPE_EXTRAORDINARY" : "SUBTYPE_MAGICAL";
        break;
    }
    case STRUCTURE_EVENT:
    case STRUCTURE_ITEM_PROPERTY:
        r_nCount = 1;
        r_pNames[0] = a_nKind == STRUCTURE_EVENT ? "Script Event!" : "Item Property!";
        r_pValues[0] = "To Be Defined";
        break;
    case STRUCTURE_LOCATION: {
        const auto* l_pLocation = static_cast<CQDSLocation*>(a_pObject);
        CQDGameObject* l_pArea = GetObject(l_pLocation->m_oidArea);
        // The stored area id may no longer name an object, or may name something that is not an
        // area; both cases show OBJECT_INVALID.
        CQDSArea* l_pServerArea = l_pArea != nullptr ? l_pArea->AsServerArea() : nullptr;
        r_nCount = 2;
        r_pNames[0] = "Area";
        r_pValues[0] = l_pServerArea != nullptr ? LocalizedText(l_pServerArea->m_lsName) : CTavString("OBJECT_INVALID");
        r_pNames[1] = "Position";
        // %f prints six decimals, so a position of 1.5, 2, 0 reads {1.500000,2.000000,0.000000}.
        r_pValues[1] = Format("{%f,%f,%f}", l_pLocation->m_vPosition[0], l_pLocation->m_vPosition[1],
                              l_pLocation->m_vPosition[2]);
        break;
    }
    default: {
        static const char* const kTypes[] = {"TALENT_TYPE_SPELL", "TALENT_TYPE_FEAT", "TALENT_TYPE_SKILL"};
        const auto* l_pTalent = static_cast<CQDSTalent*>(a_pObject);
        r_nCount = 2;
        r_pNames[0] = "Type";
        // Types outside 0 to 2 would index past kTypes, so they get the unknown text instead.
        r_pValues[0] = l_pTalent->m_nType >= 0 && l_pTalent->m_nType <= 2 ? kTypes[l_pTalent->m_nType] : "TALENT_TYPE_UNKNOWN";
        r_pNames[1] = "ID";
        r_pValues[1] = Number(l_pTalent->m_nId);
        break;
    }
    }
}

// Produces no row for a missing object, one row for a module, an area or something that is no
// server object, and two rows, kind and tag, for the rest.
void CQDSScriptCommands::DebugViewObject(uint32_t a_oidObject, int32_t& r_nCount, CTavString* r_pNames,
                                       CTavString* r_pValues)
{
    CQDGameObject* l_pObject = GetObject(a_oidObject);
    r_nCount = 0;
    if (l_pObject == nullptr) {
        return;
    }
    r_nCount = 1;
    r_pNames[0] = TalkText(966);
    if (l_pObject->AsServerModule() != nullptr) {
        r_pValues[0] = TalkText(3049);
        return;
    }
    if (l_pObject->AsServerArea() != nullptr) {
        r_pValues[0] = TalkText(7373);
        return;
    }
    CQDSObject* l_pServer = l_pObject->AsServerObject();
    if (l_pServer == nullptr) {
        r_pValues[0] = TalkText(3052);
        return;
    }
    // The first cast that succeeds decides the text. If none does, the number stays 3052, the same
    // text used above for what is no server object. A door, for example, shows text 62019 and then
    // its tag.
    uint32_t l_nKind = 3052;
    if (l_pObject->AsServerCreature() != nullptr) l_nKind = 7241;
    else if (l_pObject->AsServerItem() != nullptr) l_nKind = 6586;
    else if (l_pObject->AsServerEncounter() != nullptr) l_nKind = 6587;
    else if (l_pObject->AsServerWaypoint() != nullptr) l_nKind = 6588;
    else if (l_pObject->AsServerTrigger() != nullptr) l_nKind = 7167;
    else if (l_pObject->AsServerPlaceable() != nullptr) l_nKind = 3050;
    else if (l_pObject->AsServerDoor() != nullptr) l_nKind = 62019;
    else if (l_pObject->AsServerAreaOfEffectObject() != nullptr) l_nKind = 3051;
    else if (l_pObject->AsServerStore() != nullptr) l_nKind = 62020;
    else if (l_pObject->AsServerSound() != nullptr) l_nKind = 62018;
    r_pValues[0] = TalkText(l_nKind);
    r_nCount = 2;
    r_pNames[1] = TalkText(7123);
    r_pValues[1] = l_pServer->m_sTag;
}
