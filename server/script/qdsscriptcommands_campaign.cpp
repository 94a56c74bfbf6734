// Commands that keep values in the campaign databases (589-599, 601), keep creatures and items
// there as GFF images (602, 603), and copy a creature or an item into the world through the same
// kind of image in memory (600).
//
// A value belongs to a player when the last argument names a player with a creature: the key is
// the first 16 characters of the player's name followed by the first 16 of the creature's full
// name. Otherwise the key is empty and the value belongs to the whole campaign.
#include <memory>
#include <vector>

#include "gamerules/qdgameobject.h"
#include "gamerules/qdplayoptions.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdslocation.h"
#include "serverscript/qdcampaigndb.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsitem.h"
#include "tavbase/resgff.h"

#include "qdsscriptcommands_items.h"

namespace qdsscriptcommands_campaign {

using Commands = CQDSScriptCommands;

// Length of each half of a player key: "Alexandria the Great" goes in as "Alexandria the G".
// Another length would change the keys of longer names, and values stored under the old keys would
// no longer be found.
constexpr int kKeyHalf = 16;
// CopyObject cuts a longer tag to this length before it reaches a copy.
constexpr int kTagLength = 32;
// The reach PlaceCreature gives to its search for a walkable point.
constexpr float kWalkableSearch = 20.0f;
constexpr char kObjectType = 'O';

// Null when there is no server application or it has no campaign database. The commands below test
// for that and still finish normally, with a default result where they return one.
CQDCampaignDB* CampaignDB()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetCampaignDatabase() : nullptr;
}

// Goes from the object id to the player, from there to the player's creature, and joins the two
// names. Setting, reading, deleting, storing and retrieving go through this one function, so a
// value is found again under the same two names it was kept under.
CTavString PlayerKey(uint32_t a_oidPlayer)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSPlayer* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(a_oidPlayer) : nullptr;
    // l_pApp needs no test here, because a player can have been found only through an application
    // that exists.
    CQDSCreature* l_pCreature = l_pPlayer != nullptr ? l_pApp->GetCreatureById(l_pPlayer->m_nCreatureId) : nullptr;
    if (l_pCreature == nullptr || l_pCreature->m_pStats == nullptr) {
        return CTavString();
    }
    return CTavString(l_pPlayer->GetPlayerName().CStr(), kKeyHalf) +
           CTavString(l_pCreature->m_pStats->GetFullName().CStr(), kKeyHalf);
}

// Pops a location into a value of its own; the popped structure is deleted on every path.
bool PopLocation(Commands* a_pCommands, CQDSLocation& r_location)
{
    void* l_pStructure = nullptr;
    if (!a_pCommands->GetVM()->PopEngineStructure(Commands::STRUCTURE_LOCATION, l_pStructure)) {
        return false;
    }
    // The copy has to come before the structure is destroyed. After that the caller's own location
    // owns nothing of the machine's, so a later failed pop leaves no structure behind.
    r_location.CopyFrom(static_cast<CQDSLocation*>(l_pStructure));
    a_pCommands->DestroyEngineStructure(Commands::STRUCTURE_LOCATION, l_pStructure);
    return true;
}

// Switches on the command twice. The value lies between the variable's name and the player, so the
// first switch must pop it by type before the player and the key can be had; the second stores it.
// The two switches have to pair the same type with the same command, and 593 is the default in
// both.
int32_t SetValue(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    CTavString l_sDatabase;
    CTavString l_sVariable;
    float l_fValue = 0.0f;
    int32_t l_nValue = 0;
    CScriptVector l_vValue;
    CQDSLocation l_location;
    CTavString l_sValue;
    uint32_t l_oidPlayer = Commands::kInvalidObject;
    if (!l_pVM->PopString(l_sDatabase) || !l_pVM->PopString(l_sVariable)) {
        return Commands::kPopFailed;
    }
    bool l_bPopped = false;
    switch (a_nCommand) {
    case 589: l_bPopped = l_pVM->PopFloat(l_fValue); break;
    case 590: l_bPopped = l_pVM->PopInteger(l_nValue); break;
    case 591: l_bPopped = l_pVM->PopVector(l_vValue); break;
    case 592: l_bPopped = PopLocation(a_pCommands, l_location); break;
    default: l_bPopped = l_pVM->PopString(l_sValue); break;
    }
    // Nothing has been written at this point, so a failed pop leaves the database as it was.
    if (!l_bPopped || !l_pVM->PopObject(l_oidPlayer)) {
        return Commands::kPopFailed;
    }
    CQDCampaignDB* l_pDB = CampaignDB();
    // A server without a campaign database drops the value, and the script is not told.
    if (l_pDB == nullptr) {
        return Commands::kOk;
    }
    const CTavString l_sKey = PlayerKey(l_oidPlayer);
    switch (a_nCommand) {
    case 589: l_pDB->SetFloat(l_sDatabase, l_sVariable, l_sKey, l_fValue); break;
    case 590: l_pDB->SetInt(l_sDatabase, l_sVariable, l_sKey, l_nValue); break;
    case 591: l_pDB->SetVector(l_sDatabase, l_sVariable, l_sKey, l_vValue); break;
    case 592: l_pDB->SetLocation(l_sDatabase, l_sVariable, l_sKey, l_location); break;
    default: l_pDB->SetString(l_sDatabase, l_sVariable, l_sKey, l_sValue); break;
    }
    return Commands::kOk;
}

int32_t DestroyDatabase(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CTavString l_sDatabase;
    // The count is tested first, so a call with another number of arguments fails before the stack
    // is touched.
    if (a_nArguments != 1 || !a_pCommands->GetVM()->PopString(l_sDatabase)) {
        return Commands::kPopFailed;
    }
    if (CQDCampaignDB* l_pDB = CampaignDB()) {
        l_pDB->DestroyDatabase(l_sDatabase);
    }
    return Commands::kOk;
}

// Once the three pops have worked, the script gets a value of the command's type in any case: the
// stored one or a default. A returned 0 therefore does not prove that a 0 was stored.
int32_t GetValue(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    CTavString l_sDatabase;
    CTavString l_sVariable;
    uint32_t l_oidPlayer = Commands::kInvalidObject;
    if (!l_pVM->PopString(l_sDatabase) || !l_pVM->PopString(l_sVariable) || !l_pVM->PopObject(l_oidPlayer)) {
        return Commands::kPopFailed;
    }
    CQDCampaignDB* l_pDB = CampaignDB();
    const CTavString l_sKey = l_pDB != nullptr ? PlayerKey(l_oidPlayer) : CTavString();
    int32_t l_bPushed = 0;
    switch (a_nCommand) {
    case 595:
        l_bPushed = l_pVM->PushFloat(l_pDB != nullptr ? l_pDB->GetFloat(l_sDatabase, l_sVariable, l_sKey) : 0.0f);
        break;
    case 596:
        l_bPushed = l_pVM->PushInteger(l_pDB != nullptr ? l_pDB->GetInt(l_sDatabase, l_sVariable, l_sKey) : 0);
        break;
    case 597: {
        // A null pointer stands for "no value", both from the lookup and when there is no
        // database, and a default vector is pushed in its place. Locations and strings below are
        // handled alike.
        std::unique_ptr<CScriptVector> l_pVector =
            l_pDB != nullptr ? l_pDB->GetVector(l_sDatabase, l_sVariable, l_sKey) : nullptr;
        l_bPushed = l_pVM->PushVector(l_pVector != nullptr ? *l_pVector : CScriptVector());
        break;
    }
    case 598: {
        std::unique_ptr<CQDSLocation> l_pLocation =
            l_pDB != nullptr ? l_pDB->GetLocation(l_sDatabase, l_sVariable, l_sKey) : nullptr;
        if (l_pLocation == nullptr) {
            l_pLocation = std::make_unique<CQDSLocation>();
        }
        // The push gets a plain pointer while l_pLocation stays the owner and frees the location
        // at the end of this case.
        l_bPushed = l_pVM->PushEngineStructure(Commands::STRUCTURE_LOCATION, l_pLocation.get());
        break;
    }
    default: {
        std::unique_ptr<CTavString> l_pText =
            l_pDB != nullptr ? l_pDB->GetString(l_sDatabase, l_sVariable, l_sKey) : nullptr;
        l_bPushed = l_pVM->PushString(l_pText != nullptr ? *l_pText : CTavString());
        break;
    }
    }
    return l_bPushed ? Commands::kOk : Commands::kPushFailed;
}

// The variable is named by database, name and player key, without its type. The script has to pass
// the same player as when the value was set, because another player gives another key.
int32_t DeleteVariable(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    CTavString l_sDatabase;
    CTavString l_sVariable;
    uint32_t l_oidPlayer = Commands::kInvalidObject;
    if (!l_pVM->PopString(l_sDatabase) || !l_pVM->PopString(l_sVariable) || !l_pVM->PopObject(l_oidPlayer)) {
        return Commands::kPopFailed;
    }
    if (CQDCampaignDB* l_pDB = CampaignDB()) {
        l_pDB->DeleteVariable(l_sDatabase, l_sVariable, PlayerKey(l_oidPlayer));
    }
    return Commands::kOk;
}

// ---- Object images ----

// A creature's image keeps neither the player-character mark nor the player-controlled state that
// keeps it from being immortal; both are put back afterwards.
int SaveCreatureImage(CQDSCreature* a_pCreature, CResGFF& r_gff, CResGFFStructRef& r_top)
{
    // The stats must exist; StoreObject tests for that before it calls. The marks are cleared on
    // the live creature because the image is written from it, and the save's result is held back
    // until they are set again, so a failed save does not leave the creature without them.
    const int32_t l_bIsPC = a_pCreature->m_pStats->m_bIsPC;
    const int32_t l_bControlled =
        a_pCreature->m_bPlayerCharacter != 0 || a_pCreature->GetIsPossessedFamiliar() ? 1 : 0;
    a_pCreature->m_pStats->m_bIsPC = 0;
    a_pCreature->m_bPlayerCharacter = 0;
    const int l_bSaved = a_pCreature->SaveCreature(&r_gff, &r_top, 1, 0, 0);
    a_pCreature->m_pStats->m_bIsPC = l_bIsPC;
    a_pCreature->m_bPlayerCharacter = l_bControlled;
    return l_bSaved;
}

int32_t StoreObject(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    CTavString l_sDatabase;
    CTavString l_sVariable;
    uint32_t l_oidObject = Commands::kInvalidObject;
    uint32_t l_oidPlayer = Commands::kInvalidObject;
    if (!l_pVM->PopString(l_sDatabase) || !l_pVM->PopString(l_sVariable) || !l_pVM->PopObject(l_oidObject) ||
        !l_pVM->PopObject(l_oidPlayer)) {
        return Commands::kPopFailed;
    }
    // Stays 0 through each way this can fail: no database, an object that is neither creature nor
    // item, an image that cannot be built, or one too large. The script reads the outcome from it.
    int32_t l_bStored = 0;
    CQDCampaignDB* l_pDB = CampaignDB();
    CQDGameObject* l_pObject = Commands::GetObject(l_oidObject);
    CQDSCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
    CQDSItem* l_pItem = l_pObject != nullptr ? l_pObject->AsServerItem() : nullptr;
    // A creature without stats is turned away because SaveCreatureImage writes through m_pStats.
    if (l_pDB != nullptr && ((l_pCreature != nullptr && l_pCreature->m_pStats != nullptr) || l_pItem != nullptr)) {
        CResGFF l_gff;
        CResGFFStructRef l_top;
        int l_bSaved = 0;
        if (l_pCreature != nullptr) {
            // The file type written here later tells RetrieveObject what to build: "BIC " for a
            // creature, "UTI " for an item. If the header cannot be created, the && skips the
            // save.
            l_bSaved = l_gff.CreateGFFFile(&l_top, CTavString("BIC "), CTavString("V3.2")) &&
                       SaveCreatureImage(l_pCreature, l_gff, l_top);
        } else {
            l_bSaved = l_gff.CreateGFFFile(&l_top, CTavString("UTI "), CTavString("V3.2")) &&
                       l_pItem->SaveItem(&l_gff, &l_top, 0);
        }
        std::vector<uint8_t> l_bytes;
        // The database takes the length as a signed 32-bit number, so a larger image is refused
        // before its size is narrowed.
        if (l_bSaved && l_gff.SaveToBuffer(l_bytes) && l_bytes.size() <= static_cast<size_t>(INT32_MAX)) {
            l_bStored = l_pDB->SetObjectData(l_sDatabase, l_sVariable, PlayerKey(l_oidPlayer), kObjectType,
                                             l_bytes.data(), static_cast<int32_t>(l_bytes.size()));
        }
    }
    return l_pVM->PushInteger(l_bStored) ? Commands::kOk : Commands::kPushFailed;
}

// Faces the creature as the location says and puts it into the area at the walkable point
// nearest to the location (the location itself when none is near), on the ground.
void PlaceCreature(CQDSCreature* a_pCreature, CQDSArea* a_pArea, const CQDSLocation& a_location)
{
    // The search gets a buffer of its own, and its point is taken over just when it reports
    // success. A failed search therefore leaves the location's own coordinates in l_vPoint.
    a_pCreature->SetOrientation(a_location.m_vOrientation[0], a_location.m_vOrientation[1],
                                a_location.m_vOrientation[2]);
    float l_vPoint[3] = {a_location.m_vPosition[0], a_location.m_vPosition[1], a_location.m_vPosition[2]};
    float l_vFound[3] = {0.0f, 0.0f, 0.0f};
    if (a_pArea->FindNearestWalkablePoint(l_vPoint[0], l_vPoint[1], l_vPoint[2], kWalkableSearch,
                                          a_pCreature->m_pPathfindInfo.get(), 1, l_vFound) != 0) {
        for (int i = 0; i < 3; ++i) {
            l_vPoint[i] = l_vFound[i];
        }
    }
    // The height comes last because the search may have moved x and y; the ground has to be
    // measured at the final point.
    l_vPoint[2] = a_pArea->ComputeHeight(l_vPoint[0], l_vPoint[1], l_vPoint[2]);
    a_pCreature->AddToArea(a_pArea, l_vPoint[0], l_vPoint[1], l_vPoint[2], 0);
}

// The new item goes to the owner, or to the ground at the location when there is none or it
// refuses; the id of the item as placed.
uint32_t PlaceItem(CQDSItem* a_pItem, CQDSArea* a_pArea, const CQDSLocation& a_location, uint32_t a_oidOwner)
{
    // GiveNewItem works on this second pointer, and on success the id is read through it. a_pItem
    // is not used again once the item has been given away.
    CQDSItem* l_pGiven = a_pItem;
    if (qdsscriptcommands_items::GiveNewItem(l_pGiven, Commands::GetObject(a_oidOwner)) != 0) {
        return l_pGiven->m_idSelf;
    }
    // Reached when the owner is missing or refuses. The item is then still the one passed in, and
    // it takes its place and facing from the location before it enters the area.
    for (int i = 0; i < 3; ++i) {
        a_pItem->m_vPosition[i] = a_location.m_vPosition[i];
    }
    a_pItem->SetOrientation(a_location.m_vOrientation[0], a_location.m_vOrientation[1], a_location.m_vOrientation[2]);
    a_pItem->AddToArea(a_pArea, a_location.m_vPosition[0], a_location.m_vPosition[1], a_location.m_vPosition[2], 1);
    return a_pItem->m_idSelf;
}

// The module's tag table files a creature under its tag, so the entry has to be removed while
// m_sTag still holds the old one. With the new tag set first, the removal would look in the wrong
// place and the old entry would stay. Without a module just the tag changes.
void RetagCreature(CQDSCreature* a_pCreature, const CTavString& a_sTag)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    if (l_pModule != nullptr) {
        l_pModule->RemoveObjectFromTagTable(a_pCreature->m_sTag, a_pCreature->m_idSelf);
    }
    a_pCreature->m_sTag = a_sTag;
    if (l_pModule != nullptr) {
        l_pModule->AddObjectToTagTable(a_pCreature->m_sTag, a_pCreature->m_idSelf);
    }
}

int32_t RetrieveObject(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    CTavString l_sDatabase;
    CTavString l_sVariable;
    CQDSLocation l_location;
    uint32_t l_oidOwner = Commands::kInvalidObject;
    uint32_t l_oidPlayer = Commands::kInvalidObject;
    // The order is database, variable, location, owner and player. The owner matters for an item;
    // the player serves to build the key.
    if (!l_pVM->PopString(l_sDatabase) || !l_pVM->PopString(l_sVariable) || !PopLocation(a_pCommands, l_location) ||
        !l_pVM->PopObject(l_oidOwner) || !l_pVM->PopObject(l_oidPlayer)) {
        return Commands::kPopFailed;
    }
    uint32_t l_oidResult = Commands::kInvalidObject;
    CQDGameObject* l_pAreaObject = Commands::GetObject(l_location.m_oidArea);
    // Unlike CopyObject this has no fallback to the caller's place: without an area in the
    // location the database is not asked and the result is kInvalidObject.
    CQDSArea* l_pArea = l_pAreaObject != nullptr ? l_pAreaObject->AsServerArea() : nullptr;
    CQDCampaignDB* l_pDB = CampaignDB();
    char l_cType = 0;
    int32_t l_nLength = 0;
    std::unique_ptr<uint8_t[]> l_pBytes;
    if (l_pArea != nullptr && l_pDB != nullptr) {
        l_pBytes = l_pDB->GetObjectData(l_sDatabase, l_sVariable, PlayerKey(l_oidPlayer), l_cType, l_nLength);
    }
    CResGFF l_gff;
    CResGFFStructRef l_top;
    CTavString l_sFileType;
    CTavString l_sVersion;
    // The stored bytes are only as trustworthy as the file they came from: the GFF reader checks
    // them whole before anything is made of them.
    if (l_pBytes != nullptr && l_nLength > 0 && l_gff.LoadFromMemory(l_pBytes.get(), static_cast<uint32_t>(l_nLength)) &&
        l_gff.GetTopLevelStruct(&l_top)) {
        l_gff.GetFileTypeAndVersion(&l_sFileType, &l_sVersion);
    }
    // The file type is filled in just after a successful load, so absent or rejected bytes match
    // neither branch and the script gets kInvalidObject. An image marked "GFF " is read as a
    // creature as well, although StoreObject writes "BIC ".
    if (l_sFileType == "BIC " || l_sFileType == "GFF ") {
        // The creature stays owned here until it stands in the area; if LoadCreature returns 0 it
        // is deleted again. Ownership is given up just as its id is read.
        auto l_pCreature = std::make_unique<CQDSCreature>(Commands::kInvalidObject, 1);
        if (l_pCreature->LoadCreature(&l_gff, &l_top, 0, 1, 0, 0) != 0) {
            PlaceCreature(l_pCreature.get(), l_pArea, l_location);
            l_oidResult = l_pCreature.release()->m_idSelf;
        }
    } else if (l_sFileType == "UTI ") {
        auto l_pItem = std::make_unique<CQDSItem>(Commands::kInvalidObject);
        if (l_pItem->LoadFromListEntry(&l_gff, &l_top, 0) != 0) {
            l_pItem->m_bDropable = 1;
            // Ownership is given up before the call, because PlaceItem hands the item on, either
            // to the owner or to the area.
            l_oidResult = PlaceItem(l_pItem.release(), l_pArea, l_location, l_oidOwner);
        }
    }
    return l_pVM->PushObject(l_oidResult) ? Commands::kOk : Commands::kPushFailed;
}

// Writes the source into an image in memory and loads a new creature from it. Unlike StoreObject
// it saves with the player marks in place and clears them on the copy, so of the source just the
// spawn flag is touched. The result is kInvalidObject when saving or loading fails.
uint32_t CopyCreature(CQDSCreature* a_pSource, CQDSArea* a_pArea, const CQDSLocation& a_location,
                      const CTavString& a_sTag)
{
    // The flag is cleared on the source so that the image is written with it at 0, and the old
    // value is kept to be put back.
    const int32_t l_bFired = a_pSource->m_bSpawnScriptFired;
    a_pSource->m_bSpawnScriptFired = 0;
    CResGFF l_gff;
    CResGFFStructRef l_top;
    std::unique_ptr<CQDSCreature> l_pCopy;
    if (l_gff.CreateGFFFile(&l_top, CTavString("BIC "), CTavString("V3.2")) &&
        a_pSource->SaveCreature(&l_gff, &l_top, 1, 0, 0)) {
        l_pCopy = std::make_unique<CQDSCreature>(Commands::kInvalidObject, 1);
        if (l_pCopy->LoadCreature(&l_gff, &l_top, 0, 1, 0, 0) == 0) {
            l_pCopy.reset();
        }
    }
    // Comes before the failure return, so the source gets its flag back whether or not there is a
    // copy.
    a_pSource->m_bSpawnScriptFired = l_bFired;
    if (l_pCopy == nullptr) {
        return Commands::kInvalidObject;
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSFactionManager* l_pFactions = l_pApp != nullptr ? l_pApp->GetFactionManager() : nullptr;
    const bool l_bOneParty = l_pApp != nullptr && l_pApp->GetInternal()->IsOnePartyOnly();
    // Has to run before m_bIsPC is cleared below, as the test reads it: where a single party is
    // the rule, a copy still marked as a player character is taken out of its faction's members.
    if (l_bOneParty && l_pCopy->m_pStats->m_bIsPC == 1 && l_pFactions != nullptr) {
        if (CQDSFaction* l_pFaction = l_pFactions->GetFaction(l_pCopy->m_pStats->m_nFactionId)) {
            l_pFaction->RemoveMember(l_pCopy->m_idSelf);
        }
    }
    l_pCopy->m_pStats->m_bIsPC = 0;
    l_pCopy->m_bPlayerCharacter = 0;
    // Drops an area id the image may have brought along before PlaceCreature puts the copy into
    // its new area.
    l_pCopy->m_oidArea = Commands::kInvalidObject;
    // An empty tag means that the script gave none, and the copy keeps the tag it was loaded with.
    if (!a_sTag.IsEmpty()) {
        RetagCreature(l_pCopy.get(), a_sTag);
    }
    PlaceCreature(l_pCopy.get(), a_pArea, a_location);
    // The master's id is the one the copy holds after loading. If the source is an associate and
    // the master still exists, the copy is released at the end, once it has been placed.
    CQDSCreature* l_pMaster = Commands::GetCreature(l_pCopy->m_oidMaster);
    if (l_pMaster != nullptr && a_pSource->m_nAssociateType != 0) {
        // Released, the copy goes back to the faction the source came from, not the master's.
        l_pCopy->m_pStats->m_nOriginalFactionId = a_pSource->m_pStats->m_nOriginalFactionId;
        l_pMaster->RemoveAssociate(l_pCopy->m_idSelf);
    }
    return l_pCopy.release()->m_idSelf;
}

// The same way through an image in memory as for a creature, but the source is not changed at all.
// A failed save or load gives kInvalidObject, and l_pCopy deletes a half-loaded item. PlaceItem
// then decides between the owner and the ground.
uint32_t CopyItem(CQDSItem* a_pSource, CQDSArea* a_pArea, const CQDSLocation& a_location, uint32_t a_oidOwner,
                  const CTavString& a_sTag)
{
    CResGFF l_gff;
    CResGFFStructRef l_top;
    if (!l_gff.CreateGFFFile(&l_top, CTavString("UTI "), CTavString("V3.2")) || !a_pSource->SaveItem(&l_gff, &l_top, 0)) {
        return Commands::kInvalidObject;
    }
    auto l_pCopy = std::make_unique<CQDSItem>(Commands::kInvalidObject);
    if (l_pCopy->LoadFromListEntry(&l_gff, &l_top, 0) == 0) {
        return Commands::kInvalidObject;
    }
    l_pCopy->m_bDropable = 1;
    if (!a_sTag.IsEmpty()) {
        l_pCopy->SetItemTag(a_sTag);
    }
    return PlaceItem(l_pCopy.release(), a_pArea, a_location, a_oidOwner);
}

int32_t CopyObject(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidSource = Commands::kInvalidObject;
    CQDSLocation l_location;
    uint32_t l_oidOwner = Commands::kInvalidObject;
    CTavString l_sTag;
    // The owner has to be on the stack even when a creature is copied; the tag is the one optional
    // argument, popped when there are more than three.
    if (!l_pVM->PopObject(l_oidSource) || !PopLocation(a_pCommands, l_location) || !l_pVM->PopObject(l_oidOwner) ||
        (a_nArguments > 3 && !l_pVM->PopString(l_sTag))) {
        return Commands::kPopFailed;
    }
    // A tag of 40 characters keeps its first 32; one of exactly 32 is left alone.
    if (l_sTag.GetLength() > kTagLength) {
        l_sTag = CTavString(l_sTag.CStr(), kTagLength);
    }
    uint32_t l_oidResult = Commands::kInvalidObject;
    CQDGameObject* l_pSource = Commands::GetObject(l_oidSource);
    CQDSCreature* l_pCreature = l_pSource != nullptr ? l_pSource->AsServerCreature() : nullptr;
    CQDSItem* l_pItem = l_pSource != nullptr ? l_pSource->AsServerItem() : nullptr;
    CQDGameObject* l_pAreaObject = Commands::GetObject(l_location.m_oidArea);
    CQDSArea* l_pArea = l_pAreaObject != nullptr ? l_pAreaObject->AsServerArea() : nullptr;
    if (l_pArea == nullptr) {
        // No area in the location: the copy appears where the object that runs the script is; a
        // script that runs without an object has no such place.
        CQDSObject* l_pCaller = a_pCommands->GetCaller();
        l_pArea = l_pCaller != nullptr ? l_pCaller->GetArea() : nullptr;
        if (l_pArea != nullptr) {
            // Position and facing are replaced together with the area, since coordinates given
            // without a valid area would mean nothing in the caller's area.
            for (int i = 0; i < 3; ++i) {
                l_location.m_vPosition[i] = l_pCaller->m_vPosition[i];
                l_location.m_vOrientation[i] = l_pCaller->m_vOrientation[i];
            }
            l_location.m_oidArea = l_pArea->m_idSelf;
        }
    }
    // The creature built for a player from an uploaded character is never copied.
    if (l_pCreature != nullptr &&
        (l_pCreature->m_pStats == nullptr || l_pCreature->m_pStats->m_bTemporaryCharacter != 0)) {
        // Both pointers are cleared so that neither branch below runs, and the script gets
        // kInvalidObject.
        l_pCreature = nullptr;
        l_pItem = nullptr;
    }
    // A creature goes to the location and the owner argument is not used for it; the owner counts
    // for items.
    if (l_pArea != nullptr && l_pCreature != nullptr) {
        l_oidResult = CopyCreature(l_pCreature, l_pArea, l_location, l_sTag);
    } else if (l_pArea != nullptr && l_pItem != nullptr) {
        l_oidResult = CopyItem(l_pItem, l_pArea, l_location, l_oidOwner, l_sTag);
    }
    return l_pVM->PushObject(l_oidResult) ? Commands::kOk : Commands::kPushFailed;
}

}  // namespace qdsscriptcommands_campaign

void CQDSScriptCommands::InitializeCampaignCommands()
{
    using namespace qdsscriptcommands_campaign;
    // The third letter is the type of the value and has to match the pop in SetValue's first
    // switch: f for a float, i for an integer, v for a vector, 2 for a location and s for a
    // string.
    SetCommand(589, SetValue, "ssfo");
    SetCommand(590, SetValue, "ssio");
    SetCommand(591, SetValue, "ssvo");
    SetCommand(592, SetValue, "ss2o");
    SetCommand(593, SetValue, "ssso");
    // Exactly one argument; the count is checked before anything is popped.
    SetCommand(594, DestroyDatabase, "s");
    SetCommand(595, GetValue, "sso");
    SetCommand(596, GetValue, "sso");
    SetCommand(597, GetValue, "sso");
    SetCommand(598, GetValue, "sso");
    SetCommand(599, GetValue, "sso");
    // The four letters follow CopyObject's pops: source, location, owner and, after the bar, the
    // optional tag.
    SetCommand(600, CopyObject, "o2o|s");
    SetCommand(601, DeleteVariable, "sso");
    // Storing takes the object and then the player; retrieving takes the location, the owner and
    // then the player. Both end in the player, whose key has to be the same for the image to be
    // found again.
    SetCommand(602, StoreObject, "ssoo");
    SetCommand(603, RetrieveObject, "ss2oo");
}
