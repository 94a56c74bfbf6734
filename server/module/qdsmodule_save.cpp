// Saving the running game as a module archive of its own, in stages like a load: the module info
// and the factions, one area instance file per frame, then the module's resources, the players and
// module.ifo. A save either completes or leaves nothing: the archive is written into a temporary
// file that takes the save's name only at the end, so an earlier save of that name survives any
// failure.
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "net/networklayer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/res.h"
#include "tavbase/resgff.h"
#include "tavbase/tavarchivewriter.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/tavstringlist.h"
#include "tavbase/tlktable.h"
#include "moduleinternal.h"

namespace qdsmodule_save {

using namespace qdsmodule_internal;

// Resource type under which SaveFactions adds "Repute" to the archive.
constexpr uint16_t kResTypeFac = 2038;
// Struct ids for list elements in module.ifo; each belongs to one list, such as 8 to "Mod_HakList"
// and 6 to "Mod_Area_list".
constexpr uint32_t kCreatureStructId = 4;
constexpr uint32_t kHakStructId = 8;
constexpr uint32_t kExpansionStructId = 0;
constexpr uint32_t kCutSceneStructId = 1;
constexpr uint32_t kAreaStructId = 6;
constexpr uint32_t kTokenStructId = 7;
// Tokens up to this number belong to the game itself and are not saved.
constexpr int32_t kLastReservedToken = 9;

// The module's own resources that a save carries, in the order they are copied, with the file
// type of those handed over as GFF.
struct CopiedType {
    // Used twice: to find the names in the module archive and as the type of the entry in the
    // save.
    uint16_t m_nType;
    const char* m_pFileType;  // null: raw bytes
};
// CountModuleResources and FinishSave both walk this table, which keeps the reserved and the
// copied entries in step; a type added here is counted and copied without further change. {2027,
// "UTC "} goes through a GFF object, {2009, nullptr} is copied as raw bytes. The trailing space
// belongs to the four-character file type.
constexpr CopiedType kCopiedTypes[] = {
    {2012, "ARE "}, {2046, "GIC "}, {2029, "DLG "}, {2010, nullptr}, {2064, nullptr}, {2009, nullptr}, {2027, "UTC "},
    {2042, "UTD "}, {2040, "UTE "}, {2025, "UTI "}, {2051, "UTM "}, {2044, "UTP "}, {2056, "JRL "}, {2058, "UTW "},
    {2030, "ITP "}, {2032, "UTT "}, {2035, "UTS "}, {2065, "PTM "}, {2066, "PTT "},
};


// A GFF resource object that accepts the file type of the resource it is made for.
class CopiedGFF : public CResGFF {
public:
    // Set on construction, so the expected type is in place before CopyModuleResources demands the
    // data.
    explicit CopiedGFF(const char* a_pFileType) { SetExpectedFileType(a_pFileType); }
};

// Null when there is no application manager. SaveNextArea cannot work without a request, as it
// takes its area index from there; AbandonSave and SaveModuleInfo merely skip their updates.
CQDLoadSaveRequest* Request()
{
    return g_pAppManager != nullptr ? g_pAppManager->GetLoadSaveRequest() : nullptr;
}

// The names of the module archive's resources of the type; null when the archive is unknown.
CTavStringList* NamesOfType(CRes* a_pModuleInfo, uint16_t a_nType)
{
    if (g_pTavResMan == nullptr || a_pModuleInfo == nullptr) {
        return nullptr;
    }
    // The list belongs to the caller: CountModuleResources and CopyModuleResources each delete the
    // one they receive.
    return g_pTavResMan->GetResourceNamesOfTypeInTable(a_nType, a_pModuleInfo);
}

}  // namespace qdsmodule_save

// Ends a save at whatever stage it has reached and frees what it holds. A text names the failed
// step: it is logged and the save request is marked as failed. FinishSave passes null after a
// successful Close, which makes this plain cleanup with no log line and no failure.
void CQDSModule::AbandonSave(const char* a_pWhat)
{
    if (a_pWhat != nullptr) {
        CTavString l_sLine;
        l_sLine.Format("CQDSModule: the game was not saved: %s failed\n", a_pWhat);
        qdsmodule_save::Log(l_sLine);
    }
    // Without Close the writer removes its temporary file; the save's name was never touched.
    delete m_pSaveWriter;
    // Clearing matters as much as freeing: a null m_pSaveWriter tells SaveNextArea and FinishSave
    // that no save is open. A second call finds only null pointers, which delete accepts.
    m_pSaveWriter = nullptr;
    delete m_pSaveInfoStruct;
    m_pSaveInfoStruct = nullptr;
    delete m_pSaveInfoGFF;
    m_pSaveInfoGFF = nullptr;
    delete m_pSaveAreaList;
    m_pSaveAreaList = nullptr;
    if (CQDLoadSaveRequest* l_pRequest = a_pWhat != nullptr ? qdsmodule_save::Request() : nullptr) {
        // Only a request to save is marked, and a reason recorded earlier is kept.
        if (l_pRequest->m_nKind == CQDLoadSaveRequest::kSaveGame && l_pRequest->m_nFailureReason == 0) {
            l_pRequest->m_nFailureReason = 1;
        }
    }
}

// Counts ahead what CopyModuleResources will add, using the same lookup. An official module file
// has nothing copied and counts 0; a type without a name list adds nothing here and is passed over
// there as well.
int32_t CQDSModule::CountModuleResources()
{
    if (m_bIsQDMFile) {
        return 0;
    }
    int32_t l_nCount = 0;
    for (const auto& l_type : qdsmodule_save::kCopiedTypes) {
        if (CTavStringList* l_pNames = qdsmodule_save::NamesOfType(m_pRes, l_type.m_nType)) {
            l_nCount += l_pNames->GetCount();
            delete l_pNames;
        }
    }
    return l_nCount;
}

// First stage of a save: writes the archive's header and texts, reserves its entries, fills the
// module info in memory and adds the factions. The module info stays open in members, because
// FinishSave still has to put the players into it. Failures after the archive object is made go
// through AbandonSave and return 0.
int32_t CQDSModule::BeginSave(const CTavString& /*a_sSaveFolder*/, const CTavString& a_sArchive)
{
    if (m_pSaveWriter != nullptr) {
        AbandonSave("a save still open");
    }
    m_bIsSaveGame = 1;
    m_pSaveWriter = new CTavArchiveWriter();
    // Gathers the ids of player creatures, not of areas: SaveGIT is handed the list for each area,
    // and SavePlayerList receives it as a_pPlayerIds.
    m_pSaveAreaList = new CTavArrayList<uint32_t>();
    if (!m_pSaveWriter->Open(a_sArchive)) {
        AbandonSave("opening the archive");
        return 0;
    }
    m_pSaveWriter->SetFileType("MOD V1.0");
    if (!m_pSaveWriter->WriteHeader()) {
        AbandonSave("writing the header");
        return 0;
    }
    const int l_nTexts = m_sDescription.GetStringCount();
    for (int i = 0; i < l_nTexts; ++i) {
        int l_nLanguage = 0;
        CTavString l_sText;
        uint8_t l_nGender = 0;
        if (m_sDescription.GetStringByIndex(i, l_nLanguage, l_sText, l_nGender)) {
            m_pSaveWriter->AddLocalizedString(l_nLanguage, l_sText);
        }
    }
    // Exactly the entries this save writes: an archive never carries unfilled entries.
    const int32_t l_nEntries = 1 + m_aAreaIds.num + CountModuleResources() + 1;
    // The sum is one entry for the factions, one per area, the copied resources and one for
    // module.ifo. With 3 areas and 40 resources that is 1 + 3 + 40 + 1 = 45; an official module
    // file with 3 areas needs 5. FinishSave compares this number with the entries written.
    if (!m_pSaveWriter->WriteLocalizedStrings() || !m_pSaveWriter->ReserveEntries(l_nEntries)) {
        AbandonSave("reserving the archive's entries");
        return 0;
    }
    m_pSaveInfoGFF = new CResGFF();
    m_pSaveInfoStruct = new CResGFFStructRef();
    if (!m_pSaveInfoGFF->CreateGFFFile(m_pSaveInfoStruct, CTavString("IFO "), CTavString("V3.2"))) {
        AbandonSave("creating module.ifo");
        return 0;
    }
    if (!SaveModuleInfo(m_pSaveInfoGFF, m_pSaveInfoStruct)) {
        AbandonSave("writing module.ifo");
        return 0;
    }
    if (!SaveFactions(m_pSaveWriter)) {
        AbandonSave("writing the factions");
        return 0;
    }
    return 1;
}

// Fills module.ifo except for the players and their records. Nearly all writes hang on l_bOk
// through &&, so the first failure skips the field writes after it and the result is 0. It also
// resets the request's progress, on which SaveNextArea depends.
int32_t CQDSModule::SaveModuleInfo(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    using namespace qdsmodule_save;
    CServerTavAppInternal* l_pServer = Server();
    CResGFF& r_gff = *a_pGFF;
    bool l_bOk = r_gff.WriteFieldVOID(a_pStruct, m_pModuleId->m_aId, sizeof(m_pModuleId->m_aId), "Mod_ID") &&
                 r_gff.WriteFieldINT(a_pStruct, m_pModuleId->m_nCreatorId, "Mod_Creator_ID") &&
                 r_gff.WriteFieldDWORD(a_pStruct, m_pModuleId->m_nVersion, "Mod_Version") &&
                 r_gff.WriteFieldCTavLocString(a_pStruct, m_sName, "Mod_Name") &&
                 r_gff.WriteFieldCTavLocString(a_pStruct, m_sDescription, "Mod_Description") &&
                 r_gff.WriteFieldCTavString(a_pStruct, m_sCustomTlk, "Mod_CustomTlk") &&
                 r_gff.WriteFieldBYTE(a_pStruct, 1, "Mod_IsSaveGame") &&
                 r_gff.WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bIsQDMFile), "Mod_IsQDMFile");
    if (l_bOk && m_bIsQDMFile) {
        l_bOk = r_gff.WriteFieldCTavString(a_pStruct, m_sQDMResName, "Mod_QDMResName");
    }
    // One reference serves the lists of this method in turn. Each AddList points it at the new
    // list, so the elements of one list must be complete before the next AddList.
    CResGFFListRef l_list;
    l_bOk = l_bOk && r_gff.AddList(&l_list, a_pStruct, "Mod_HakList");
    for (int32_t i = 0; l_bOk && i < m_aHakNames.num; ++i) {
        CResGFFStructRef l_element;
        l_bOk = r_gff.AddListElement(&l_element, &l_list, kHakStructId) &&
                r_gff.WriteFieldCTavString(&l_element, m_aHakNames[i], "Mod_Hak");
    }
    // Without a server or object array the four id counters are written as 0; that is not treated
    // as an error.
    CQDGameObjectArray* l_pObjects = l_pServer != nullptr ? l_pServer->m_pGameObjects : nullptr;
    l_bOk = l_bOk && r_gff.WriteFieldDWORD64(a_pStruct, CGameEffect::GetNextId(), "Mod_Effect_NxtId") &&
            r_gff.WriteFieldDWORD(a_pStruct, l_pObjects != nullptr ? l_pObjects->m_nNextDownId[0] : 0, "Mod_NextCharId0") &&
            r_gff.WriteFieldDWORD(a_pStruct, l_pObjects != nullptr ? l_pObjects->m_nNextDownId[1] : 0, "Mod_NextCharId1") &&
            r_gff.WriteFieldDWORD(a_pStruct, l_pObjects != nullptr ? l_pObjects->m_nNextUpId[0] : 0, "Mod_NextObjId0") &&
            r_gff.WriteFieldDWORD(a_pStruct, l_pObjects != nullptr ? l_pObjects->m_nNextUpId[1] : 0, "Mod_NextObjId1") &&
            r_gff.WriteFieldCTavString(a_pStruct, m_sTag, "Mod_Tag") &&
            r_gff.WriteFieldCResRef(a_pStruct, m_pEntryLocation->m_cArea, "Mod_Entry_Area") &&
            r_gff.WriteFieldFLOAT(a_pStruct, m_pEntryLocation->m_fX, "Mod_Entry_X") &&
            r_gff.WriteFieldFLOAT(a_pStruct, m_pEntryLocation->m_fY, "Mod_Entry_Y") &&
            r_gff.WriteFieldFLOAT(a_pStruct, m_pEntryLocation->m_fZ, "Mod_Entry_Z") &&
            r_gff.WriteFieldFLOAT(a_pStruct, m_pEntryLocation->m_fDirX, "Mod_Entry_Dir_X") &&
            r_gff.WriteFieldFLOAT(a_pStruct, m_pEntryLocation->m_fDirY, "Mod_Entry_Dir_Y") &&
            r_gff.WriteFieldBYTE(a_pStruct, m_nMinutesPerHour, "Mod_MinPerHour") &&
            r_gff.WriteFieldBYTE(a_pStruct, m_nDawnHour, "Mod_DawnHour") &&
            r_gff.WriteFieldBYTE(a_pStruct, m_nDuskHour, "Mod_DuskHour") &&
            r_gff.WriteFieldDWORD(a_pStruct, m_nYear, "Mod_StartYear") &&
            r_gff.WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_nMonth), "Mod_StartMonth") &&
            r_gff.WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_nDay), "Mod_StartDay") &&
            r_gff.WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_nHour), "Mod_StartHour") &&
            r_gff.WriteFieldDWORD(a_pStruct, static_cast<uint32_t>(m_nTransitionTime), "Mod_Transition");

    // The time of day as the world timer has it.
    uint32_t l_nHour = 0;
    uint32_t l_nMinute = 0;
    uint32_t l_nSecond = 0;
    uint32_t l_nMilli = 0;
    // Without a server or world timer, minute, second and millisecond keep their 0 and are written
    // that way. The date and the hour in the file come from the module's own fields above.
    if (l_pServer != nullptr && l_pServer->m_pWorldTimer != nullptr) {
        uint32_t l_nDay = 0;
        uint32_t l_nTime = 0;
        l_pServer->m_pWorldTimer->GetWorldTime(&l_nDay, &l_nTime);
        l_pServer->m_pWorldTimer->ConvertTimeOfDay(l_nTime, &l_nHour, &l_nMinute, &l_nSecond, &l_nMilli);
    }
    l_bOk = l_bOk && r_gff.WriteFieldWORD(a_pStruct, static_cast<uint16_t>(l_nMinute), "Mod_StartMinute") &&
            r_gff.WriteFieldWORD(a_pStruct, static_cast<uint16_t>(l_nSecond), "Mod_StartSecond") &&
            r_gff.WriteFieldWORD(a_pStruct, static_cast<uint16_t>(l_nMilli), "Mod_StartMiliSec") &&
            r_gff.WriteFieldBYTE(a_pStruct, m_nXPScale, "Mod_XPScale") &&
            r_gff.WriteFieldINT(a_pStruct, m_nMaxHenchmen, "Mod_MaxHenchmen") &&
            SaveLimboCreatures(a_pGFF, a_pStruct) &&
            r_gff.WriteFieldCTavString(a_pStruct, CTavString("1.69"), "Mod_MinGameVer");
    const uint16_t l_nExpansions = l_pServer != nullptr && l_pServer->m_pNetworkLayer != nullptr
                                       ? l_pServer->m_pNetworkLayer->GetRequiredExpansions()
                                       : 0;
    l_bOk = l_bOk && r_gff.WriteFieldWORD(a_pStruct, l_nExpansions, "Expansion_Pack") &&
            r_gff.AddList(&l_list, a_pStruct, "Mod_Expan_List");
    // l_bOk stands in the loop conditions too: if AddList has failed, l_list does not refer to the
    // new list and no element may be added through it.
    for (TavListPos l_pos = m_lstExpansions.GetHeadPos(); l_bOk && l_pos != nullptr; m_lstExpansions.GetNext(l_pos)) {
        const CQDSModuleExpansion* l_pExpansion = m_lstExpansions.GetAtPos(l_pos);
        CResGFFStructRef l_element;
        l_bOk = r_gff.AddListElement(&l_element, &l_list, kExpansionStructId) &&
                r_gff.WriteFieldCTavLocString(&l_element, l_pExpansion->m_sName, "Expansion_Name") &&
                r_gff.WriteFieldINT(&l_element, l_pExpansion->m_nId, "Expansion_ID");
    }
    l_bOk = l_bOk && r_gff.AddList(&l_list, a_pStruct, "Mod_CutSceneList");
    for (TavListPos l_pos = m_lstCutScenes.GetHeadPos(); l_bOk && l_pos != nullptr; m_lstCutScenes.GetNext(l_pos)) {
        const CQDSModuleCutScene* l_pCutScene = m_lstCutScenes.GetAtPos(l_pos);
        CResGFFStructRef l_element;
        l_bOk = r_gff.AddListElement(&l_element, &l_list, kCutSceneStructId) &&
                r_gff.WriteFieldCResRef(&l_element, l_pCutScene->m_cName, "CutScene_Name") &&
                r_gff.WriteFieldDWORD(&l_element, l_pCutScene->m_nId, "CutScene_ID");
    }
    for (const auto& l_field : kScriptFields) {
        l_bOk = l_bOk && r_gff.WriteFieldCResRef(a_pStruct, CResRef(m_sScripts[l_field.m_nIndex]), l_field.m_pLabel);
    }
    l_bOk = l_bOk && r_gff.AddList(&l_list, a_pStruct, "Mod_Area_list");
    for (int32_t i = 0; l_bOk && i < m_aAreaIds.num; ++i) {
        CQDSArea* l_pArea = GetArea(m_aAreaIds[i]);
        CResGFFStructRef l_element;
        // The null test has to come first, as the later writes read from l_pArea. An area id that
        // leads nowhere fails the whole save instead of leaving a gap in the list.
        l_bOk = l_pArea != nullptr && r_gff.AddListElement(&l_element, &l_list, kAreaStructId) &&
                r_gff.WriteFieldCResRef(&l_element, l_pArea->m_cResRef, "Area_Name") &&
                r_gff.WriteFieldDWORD(&l_element, l_pArea->m_idSelf, "ObjectId");
    }
    l_bOk = l_bOk && r_gff.AddList(&l_list, a_pStruct, "Mod_Tokens");
    if (g_pTlkTable != nullptr) {
        for (const CTlkTableTokenCustom& l_token : g_pTlkTable->m_lCustomTokens) {
            // With the limit at 9, token 9 is skipped and token 10 is the first one saved.
            if (!l_bOk || l_token.m_nNumber <= kLastReservedToken) {
                continue;
            }
            CResGFFStructRef l_element;
            l_bOk = r_gff.AddListElement(&l_element, &l_list, kTokenStructId) &&
                    r_gff.WriteFieldDWORD(&l_element, static_cast<uint32_t>(l_token.m_nNumber), "Mod_TokensNumber") &&
                    r_gff.WriteFieldCTavString(&l_element, l_token.m_sValue, "Mod_TokensValue");
        }
    }
    l_bOk = l_bOk && m_cVarTable.SaveVarTable(a_pGFF, a_pStruct);
    // A missing server or AI master leaves the event queue out without an error; a queue that is
    // there but cannot be saved fails the module info.
    if (l_bOk && l_pServer != nullptr && l_pServer->m_pAIMaster != nullptr) {
        l_bOk = l_pServer->m_pAIMaster->SaveEventQueue(a_pGFF, a_pStruct) != 0;
    }
    if (CQDLoadSaveRequest* l_pRequest = Request()) {
        // The number of steps done doubles as the index of the next area, so 0 makes SaveNextArea
        // begin with the first one.
        l_pRequest->m_nStepsDone = 0;
        l_pRequest->m_nStepCount = m_aAreaIds.num;
    }
    return l_bOk ? 1 : 0;
}

// Fills the first of the entries BeginSave reserved. Returns 0 when the GFF cannot be created, the
// reputations cannot be saved, or the writer is null or does not take the resource.
int32_t CQDSModule::SaveFactions(CTavArchiveWriter* a_pWriter)
{
    // Built in memory and written straight into the archive: no shared folder is touched.
    CResGFF l_factions;
    CResGFFStructRef l_top;
    if (!l_factions.CreateGFFFile(&l_top, CTavString("FAC "), CTavString("V3.2")) || !SaveRepute(&l_factions, &l_top)) {
        return 0;
    }
    return a_pWriter != nullptr &&
                   a_pWriter->AddResource(CTavString("Repute"), qdsmodule_save::kResTypeFac, &l_factions, 1)
               ? 1
               : 0;
}

// The list is added even if it stays empty. An id that no longer leads to a creature is skipped,
// while a creature that cannot be written fails the list and with it the module info. A creature
// without stats is not taken for a player character and is saved.
int32_t CQDSModule::SaveLimboCreatures(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    CResGFFListRef l_list;
    if (!a_pGFF->AddList(&l_list, a_pStruct, "Creature List")) {
        return 0;
    }
    CServerTavAppInternal* l_pServer = qdsmodule_save::Server();
    for (int32_t i = 0; i < m_aLimboCreatures.num; ++i) {
        CQDGameObject* l_pObject = l_pServer != nullptr ? l_pServer->GetGameObject(m_aLimboCreatures[i]) : nullptr;
        CQDSCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
        // Player characters are saved with the players.
        if (l_pCreature == nullptr || (l_pCreature->m_pStats != nullptr && l_pCreature->m_pStats->m_bIsPC)) {
            continue;
        }
        CResGFFStructRef l_element;
        if (!a_pGFF->AddListElement(&l_element, &l_list, qdsmodule_save::kCreatureStructId) ||
            !a_pGFF->WriteFieldDWORD(&l_element, l_pCreature->m_idSelf, "ObjectId") ||
            !l_pCreature->SaveCreature(a_pGFF, &l_element, 1, 0, 0)) {
            return 0;
        }
        l_pCreature->SavePersonalReputation(a_pGFF, &l_element);
        if (!l_pCreature->SaveObjectState(a_pGFF, &l_element)) {
            return 0;
        }
    }
    return 1;
}

// Writes one area per call, which spreads the work over frames. It has to succeed once for each
// area between BeginSave and FinishSave: with 3 areas the calls use indexes 0, 1 and 2, and a
// fourth would find no area and abandon the save.
int32_t CQDSModule::SaveNextArea()
{
    if (m_pSaveWriter == nullptr) {
        return 0;
    }
    CQDLoadSaveRequest* l_pRequest = qdsmodule_save::Request();
    // Without a request the index is -1, which fails the range test and ends in AbandonSave. That
    // is why l_pRequest can be used below without another null test.
    const int32_t l_nIndex = l_pRequest != nullptr ? l_pRequest->m_nStepsDone : -1;
    CQDSArea* l_pArea = l_nIndex >= 0 && l_nIndex < m_aAreaIds.num ? GetArea(m_aAreaIds[l_nIndex]) : nullptr;
    // Every area fills an entry reserved for it: one that cannot be written fails the save.
    if (l_pArea == nullptr || !l_pArea->SaveGIT(m_pSaveWriter, m_pSaveAreaList)) {
        AbandonSave("writing an area");
        return 0;
    }
    // Advanced only after the area is written, so the progress sent after the first of 3 areas is
    // 1 of 3.
    l_pRequest->m_nStepsDone = l_nIndex + 1;
    CServerTavAppInternal* l_pServer = qdsmodule_save::Server();
    if (l_pServer != nullptr && l_pServer->m_pMessage != nullptr) {
        l_pServer->m_pMessage->SendLoadBarProgress(l_pRequest->m_nStepsDone, m_aAreaIds.num);
    }
    return 1;
}

// Copies the module's resources of one type into the save. With a_bGFF the writer gets a loaded
// GFF object, otherwise a plain resource, and a_pFileType is not used. The first resource that
// cannot be copied is logged and gives 0, on which FinishSave abandons the save.
int32_t CQDSModule::CopyModuleResources(CTavArchiveWriter* a_pWriter, const char* a_pFileType, uint16_t a_nType,
                                        int32_t a_bGFF)
{
    CTavStringList* l_pNames = qdsmodule_save::NamesOfType(m_pRes, a_nType);
    // No name list means nothing to copy, in agreement with CountModuleResources, which reserved
    // no entries for the type.
    if (l_pNames == nullptr) {
        return 1;
    }
    int32_t l_nResult = 1;
    for (int32_t i = 0; i < l_pNames->GetCount(); ++i) {
        const CTavString* l_pName = l_pNames->GetString(i);
        // Such a name was counted when the entries were reserved, so skipping it shows up in
        // FinishSave's comparison.
        if (l_pName == nullptr) {
            continue;
        }
        const CResRef l_cName(*l_pName);
        // An object the resource manager already holds is used as it is; a new one is made only
        // when there is none.
        CRes* l_pRes = g_pTavResMan != nullptr ? g_pTavResMan->GetResObject(l_cName, a_nType) : nullptr;
        if (l_pRes == nullptr && g_pTavResMan != nullptr) {
            CRes* l_pNew = a_bGFF ? new qdsmodule_save::CopiedGFF(a_pFileType) : new CRes();
            g_pTavResMan->SetResObject(l_cName, a_nType, l_pNew);
            // A reference count of 0 means the manager did not take the new object, so it still
            // belongs to this method and is deleted. l_pRes then stays null and the resource
            // counts as not copied.
            if (l_pNew->m_nRefs == 0) {
                delete l_pNew;
            } else {
                l_pRes = l_pNew;
            }
        }
        bool l_bCopied = false;
        if (l_pRes != nullptr && l_pRes->Demand() != nullptr) {
            CResGFF* l_pGFF = a_bGFF ? dynamic_cast<CResGFF*>(l_pRes) : nullptr;
            // For a GFF, having data is not enough: an object found in the manager may be of
            // another class, hence the cast, and m_bLoaded must be set as well. Raw types skip
            // both tests.
            if (!a_bGFF || (l_pGFF != nullptr && l_pGFF->m_bLoaded)) {
                l_bCopied = a_pWriter->AddResource(*l_pName, a_nType, l_pRes, a_bGFF) != 0;
            }
            l_pRes->Release();
        }
        // Release above answers a successful Demand; this gives up the object itself and is needed
        // after a failed Demand too.
        if (l_pRes != nullptr) {
            g_pTavResMan->ReleaseResObject(l_pRes);
        }
        if (!l_bCopied) {
            CTavString l_sLine;
            l_sLine.Format("CQDSModule::CopyModuleResources(): \"%s\" (type %u) could not be copied\n",
                           l_pName->CStr(), static_cast<unsigned>(a_nType));
            qdsmodule_save::Log(l_sLine);
            l_nResult = 0;
            // Leaves the loop instead of the method, so the name list is still deleted below.
            break;
        }
    }
    delete l_pNames;
    return l_nResult;
}

// Last stage, to be called once SaveNextArea has written the areas. Returns 0 at once when no save
// is open, so a save abandoned at an earlier stage is not reported a second time.
int32_t CQDSModule::FinishSave(const CTavString& a_sSaveFolder)
{
    if (m_pSaveWriter == nullptr) {
        return 0;
    }
    // 1. The module's own resources; an official module file is registered again when the save
    // is loaded, so nothing of it is copied.
    if (!m_bIsQDMFile) {
        for (const auto& l_type : qdsmodule_save::kCopiedTypes) {
            // The file type also decides how to copy: "UTC " makes the last argument 1, while null
            // makes it 0 and the resource is copied raw.
            if (!CopyModuleResources(m_pSaveWriter, l_type.m_pFileType, l_type.m_nType, l_type.m_pFileType != nullptr)) {
                AbandonSave("copying the module's resources");
                return 0;
            }
        }
    }
    // 2. The players and module.ifo, added last as "Module".
    if (!SavePlayersAndTURDs(m_pSaveInfoGFF, m_pSaveInfoStruct, m_pSaveWriter, a_sSaveFolder, m_pSaveAreaList)) {
        AbandonSave("writing the players and module.ifo");
        return 0;
    }
    // 3. Every reserved entry must be filled before the archive takes the save's name.
    if (m_pSaveWriter->m_nEntriesWritten != m_pSaveWriter->m_nReservedEntries) {
        // This catches a stage that was cut short: with 45 entries reserved and one of the areas
        // not written, 44 stand against 45 and the save is dropped.
        AbandonSave("filling the archive's entries");
        return 0;
    }
    if (!m_pSaveWriter->Close()) {
        AbandonSave("closing the archive");
        return 0;
    }
    // Deleting the writer only after Close lets the finished archive stay, and the null text
    // leaves the request without a failure.
    AbandonSave(nullptr);
    return 1;
}
