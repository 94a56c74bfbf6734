// The staged load of a module or saved game: module.ifo, then one area per call, then completion.
#include <cstring>
#include <new>
#include <vector>

#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdplayoptions.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdworldtimer.h"
#include "net/networklayer.h"
#include "net/qdonlineservices.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverarea/qdsarea.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/serveraimaster.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsplayerturd.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavkeytable.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "moduleinternal.h"

namespace qdsmodule_load {

using namespace qdsmodule_internal;

constexpr uint16_t kResTypeFac = 2038;
// List elements with another struct id are passed over by LoadLimboCreatures.
constexpr uint32_t kCreatureStructId = 4;
// Has to equal kEventModuleLoad in qdsmodule_events.cpp: CompleteLoad queues an event of this type
// and the switch in EventHandler picks the script by it.
constexpr uint32_t kScriptEventModuleLoad = 17;
constexpr uint32_t kStrRefMissingExpansion = 63814;
constexpr int kMaxResourceName = 16;

// Names of haks, custom talk tables and official module files come from module.ifo, which a
// player may have downloaded: only a plain resource name may be joined to an alias folder.
bool IsPlainResourceName(const CTavString& a_sName)
{
    // A name of 16 characters passes and one of 17 is refused. An empty name is refused too, so
    // callers for which an empty field means "none" test for that first.
    const int l_nLength = a_sName.GetLength();
    if (l_nLength <= 0 || l_nLength > kMaxResourceName) {
        return false;
    }
    const char* l_pText = a_sName.CStr();
    for (int i = 0; i < l_nLength; ++i) {
        // The cast matters where char is signed: a letter with the byte 0xE9 would otherwise count
        // as -23, fall below 0x20 and be refused as a control character.
        const char l_c = l_pText[i];
        if (l_c == '/' || l_c == '\\' || l_c == ':' || static_cast<unsigned char>(l_c) < 0x20) {
            return false;
        }
    }
    // Two dots in a row are refused wherever they stand, so "a..b" fails as well as "..", while a
    // single dot is accepted.
    return std::strstr(l_pText, "..") == nullptr;
}

// Only writes the log line; whether the load fails at once or goes on to look at further names is
// left to the caller.
void LogRefusedName(const char* a_pWhat, const CTavString& a_sName)
{
    CTavString l_sLine;
    l_sLine.Format("CQDSModule::LoadModule(): refused the %s name \"%s\"\n", a_pWhat, a_sName.CStr());
    Log(l_sLine);
}

// Resource types that make up a module's content; an official module file's archive counts only
// the others.
bool IsModuleContentType(uint16_t a_nType)
{
    static constexpr uint16_t kContentTypes[] = {2009, 2010, 2012, 2025, 2027, 2029, 2030, 2032, 2035,
                                                 2040, 2042, 2044, 2046, 2051, 2056, 2058, 2064};
    // For an official module file this decides what LoadModule counts: a type found in the table
    // is left out of the archive's resource count.
    for (uint16_t l_nType : kContentTypes) {
        if (l_nType == a_nType) {
            return true;
        }
    }
    return false;
}

// Unlike SetLoadProgress, this passes a negative total on to the clients unchanged.
void SendLoadProgress(int32_t a_nDone, int32_t a_nTotal)
{
    CServerTavAppInternal* l_pServer = Server();
    if (l_pServer != nullptr && l_pServer->m_pMessage != nullptr) {
        l_pServer->m_pMessage->SendLoadBarProgress(a_nDone, a_nTotal);
    }
}

// A negative total leaves the step count alone. LoadModule sets it once, and the later steps pass
// -1: with three areas the record goes from 0 of 3 to 1 of 3, 2 of 3 and 3 of 3.
void SetLoadProgress(int32_t a_nDone, int32_t a_nTotal)
{
    if (g_pAppManager == nullptr) {
        return;
    }
    CQDLoadSaveRequest* l_pRequest = g_pAppManager->GetLoadSaveRequest();
    l_pRequest->m_nStepsDone = a_nDone;
    if (a_nTotal >= 0) {
        l_pRequest->m_nStepCount = a_nTotal;
    }
}

}  // namespace qdsmodule_load

// The counterpart of the Demand calls in LoadModule. The flag makes sure each successful Demand is
// matched by one Release, so a second call, or a call when nothing was demanded, does nothing.
void CQDSModule::ReleaseModuleInfo()
{
    if (m_bInfoDemanded && m_pRes != nullptr) {
        m_pRes->Release();
    }
    m_bInfoDemanded = 0;
}

// For failures after the module info was demanded. Only that demand is undone: archives already
// added and lists already filled stay as they are for the caller to deal with. The result is
// handed back so that a failing step fits in one return statement.
int32_t CQDSModule::FailLoad(int32_t a_nResult)
{
    ReleaseModuleInfo();
    return a_nResult;
}

// Runs once, before the first LoadNextArea. The order of the steps matters: archives come before
// the data that is looked up in them, and the id counters of a saved game come before the first
// object is created. On success the module info stays demanded, because CompleteLoad still reads
// from it; on failure it has been released.
int32_t CQDSModule::LoadModule(const CTavString& a_sModuleName)
{
    using namespace qdsmodule_load;
    CServerTavAppInternal* l_pServer = Server();

    // 1. The archive under the module's name.
    const CTavString l_sArchive = CTavString("CURRENTGAME:") + a_sModuleName;
    // When the name is unchanged the archive is already registered and must not be added a second
    // time. Otherwise the old custom talk table and the old archive go first, so that neither
    // answers lookups meant for the new module.
    if (l_sArchive != m_sArchiveName) {
        if (g_pTlkTable != nullptr) {
            g_pTlkTable->CloseCustomTable();
        }
        if (g_pTavResMan != nullptr) {
            if (!m_sArchiveName.IsEmpty()) {
                g_pTavResMan->RemoveEncapsulatedResourceFile(m_sArchiveName);
            }
            g_pTavResMan->AddEncapsulatedResourceFile(l_sArchive);
        }
        m_sArchiveName = l_sArchive;
    }

    // 2. The module info.
    if (m_pRes == nullptr || m_pRes->Demand() == nullptr) {
        // Returns directly rather than through FailLoad, since no demand was granted and there is
        // nothing to release.
        return QD_MODULE_LOAD_NO_INFO;
    }
    m_bInfoDemanded = 1;
    CResIFO* l_pIFO = m_pRes;
    CResGFFStructRef l_top;
    if (!l_pIFO->m_bLoaded || !l_pIFO->GetTopLevelStruct(&l_top)) {
        return FailLoad(QD_MODULE_LOAD_NO_INFO);
    }
    int32_t l_bOk = 0;

    // 3. Kind of module, size of its archive, identity.
    m_bIsSaveGame = l_pIFO->ReadFieldBYTE(&l_top, "Mod_IsSaveGame", &l_bOk, 0);
    // The member's present value serves as the default, so a module info without this field keeps
    // what was set before the load. The resource name below works the same way.
    m_bIsQDMFile = l_pIFO->ReadFieldBYTE(&l_top, "Mod_IsQDMFile", &l_bOk, static_cast<uint8_t>(m_bIsQDMFile));
    if (m_bIsQDMFile == 1) {
        m_sQDMResName = l_pIFO->ReadFieldCTavString(&l_top, "Mod_QDMResName", &l_bOk, m_sQDMResName);
        if (!IsPlainResourceName(m_sQDMResName)) {
            LogRefusedName("official module", m_sQDMResName);
            // Both members are cleared because they are the defaults of the two reads above;
            // otherwise the refused name could come back in the next load.
            m_sQDMResName = CTavString();
            m_bIsQDMFile = 0;
            return FailLoad(QD_MODULE_LOAD_NO_INFO);
        }
    }
    // -1 means that the count is unknown, because no key table was found for the module info. An
    // archive with nothing to count gives 0 instead.
    m_nArchiveResCount = -1;
    if (g_pTavResMan != nullptr) {
        if (CTavKeyTable* l_pTable = g_pTavResMan->GetKeyTableOfRes(l_pIFO)) {
            int32_t l_nCount = 0;
            for (uint32_t i = 0; i < l_pTable->m_nTableSize; ++i) {
                const CKeyTableEntry& l_entry = l_pTable->m_pEntries[i];
                // Take an archive with three entries of types 2010, 2012 and 2038: an ordinary
                // module counts 3, an official module file only 1, as 2010 and 2012 are in the
                // content table.
                if (!l_entry.IsEmpty() && (!m_bIsQDMFile || !IsModuleContentType(l_entry.m_nType))) {
                    ++l_nCount;
                }
            }
            m_nArchiveResCount = l_nCount;
        }
    }
    l_pIFO->ReadFieldVOID(&l_top, m_pModuleId->m_aId, sizeof(m_pModuleId->m_aId), "Mod_ID", &l_bOk);
    m_pModuleId->m_nCreatorId = l_pIFO->ReadFieldINT(&l_top, "Mod_Creator_ID", &l_bOk, 0);
    m_pModuleId->m_nVersion = l_pIFO->ReadFieldDWORD(&l_top, "Mod_Version", &l_bOk, 0);

    // 4. The game version the module needs.
    const CTavString l_sMinVersion = l_pIFO->ReadFieldCTavString(&l_top, "Mod_MinGameVer", &l_bOk);
    // A module info without the field passes, because l_bOk is tested before the version is
    // compared.
    if (l_bOk && l_sMinVersion > "1.69") {
        return FailLoad(QD_MODULE_LOAD_TOO_NEW);
    }

    // 5. The expansions the module needs.
    if (l_pServer != nullptr && l_pServer->m_pServerOptions != nullptr) {
        l_pServer->m_pServerOptions->m_sModuleName = a_sModuleName;
    }
    const uint16_t l_nRequired = l_pIFO->ReadFieldWORD(&l_top, "Expansion_Pack", &l_bOk, 0);
    if (l_bOk) {
        const uint32_t l_nInstalled =
            g_pTavBase != nullptr ? static_cast<uint32_t>(g_pTavBase->m_nContentFlags) : 0u;
        // Each bit is one expansion, and what remains are the bits required but not installed.
        // Requiring 3 with 1 installed leaves 2 and gives result 8.
        uint32_t l_nMissing = l_nRequired & ~l_nInstalled;
        if (l_nMissing != 0) {
            // When both of the lowest two are missing, the first is reported: 3 becomes 1 and
            // gives result 7. Other combinations, such as 6, have no result of their own and end
            // in the default case.
            if (l_nMissing == 3) {
                l_nMissing = 1;
            }
            switch (l_nMissing) {
                case 1: return FailLoad(7);
                case 2: return FailLoad(8);
                case 4: return FailLoad(9);
                case 8: return FailLoad(10);
                case 16: return FailLoad(11);
                case 32: return FailLoad(12);
                default: return FailLoad(QD_MODULE_LOAD_TOO_NEW);
            }
        }
        if (l_pServer != nullptr && l_pServer->m_pNetworkLayer != nullptr) {
            // Kept in the network layer because later steps read it back from there: the notice to
            // the online services below and the check of connected players in CompleteLoad.
            // Without the field the layer keeps its earlier value.
            l_pServer->m_pNetworkLayer->SetRequiredExpansions(l_nRequired);
        }
    }

    // 6. Name and description.
    m_sName = l_pIFO->ReadFieldCTavLocString(&l_top, "Mod_Name", &l_bOk);
    m_sDescription = l_pIFO->ReadFieldCTavLocString(&l_top, "Mod_Description", &l_bOk);

    // 7. The custom talk table.
    m_sCustomTlk = l_pIFO->ReadFieldCTavString(&l_top, "Mod_CustomTlk", &l_bOk);
    // No custom table is a normal case, and one still open is closed so that its texts do not
    // carry over. A table that is named but refused or cannot be opened fails the load.
    if (m_sCustomTlk.IsEmpty()) {
        if (g_pTlkTable != nullptr) {
            g_pTlkTable->CloseCustomTable();
        }
    } else {
        if (!IsPlainResourceName(m_sCustomTlk)) {
            LogRefusedName("custom talk table", m_sCustomTlk);
            return FailLoad(QD_MODULE_LOAD_NO_TALK_TABLE);
        }
        if (g_pTlkTable == nullptr || !g_pTlkTable->OpenCustomTable(CTavString("TLK:") + m_sCustomTlk)) {
            return FailLoad(QD_MODULE_LOAD_NO_TALK_TABLE);
        }
    }

    // 8. Hak packs: added from the last to the first, so the first of the list is searched first.
    CResGFFListRef l_list;
    if (l_pIFO->GetList(&l_list, &l_top, "Mod_HakList")) {
        const uint32_t l_nCount = l_pIFO->GetListCount(&l_list);
        // A joining client is told the haks with a one-byte count.
        if (l_nCount > static_cast<uint32_t>(kMaxHakPacks)) {
            CTavString l_sLine;
            l_sLine.Format("The module lists %u hak paks; at most %d are allowed\n", l_nCount, kMaxHakPacks);
            Log(l_sLine);
            return FailLoad(QD_MODULE_LOAD_NO_HAK);
        }
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (l_pIFO->GetListElement(&l_element, &l_list, i)) {
                // The names are gathered in file order first, because adding the archives
                // afterwards needs the whole list to walk it backwards.
                m_aHakNames.Add(l_pIFO->ReadFieldCTavString(&l_element, "Mod_Hak", &l_bOk));
            }
        }
        // A bad entry does not end the loop: every missing or refused hak gets its own log line,
        // and the load fails once after the last of them.
        bool l_bMissing = false;
        for (int32_t i = m_aHakNames.num - 1; i >= 0; --i) {
            const CTavString& l_sHak = m_aHakNames[i];
            if (!IsPlainResourceName(l_sHak)) {
                LogRefusedName("hak", l_sHak);
                l_bMissing = true;
                continue;
            }
            if (g_pTavResMan == nullptr || !g_pTavResMan->AddEncapsulatedResourceFile(CTavString("HAK:") + l_sHak)) {
                CTavString l_sLine;
                l_sLine.Format("Couldn't load the Hak Pak File \"%s.hak\"\n", l_sHak.CStr());
                Log(l_sLine);
                l_bMissing = true;
            }
        }
        if (l_bMissing) {
            return FailLoad(QD_MODULE_LOAD_NO_HAK);
        }
        // The rules are read again because the haks now come into the search and may supply other
        // versions of the rule data. This happens even when the list is present but empty.
        if (g_pRules != nullptr) {
            g_pRules->ReloadAll();
        }
    } else {
        // Without a list the single name field is used. It goes through a lower-case resource
        // name, which the names of the list do not, and an empty name means no hak and no reload
        // of the rules.
        const CResRef l_cHak(l_pIFO->ReadFieldCTavString(&l_top, "Mod_Hak", &l_bOk));
        CResRef l_cLower;
        l_cLower.AssignLowerCase(l_cHak);
        const CTavString l_sHak = l_cLower.GetResRefStr();
        if (!l_sHak.IsEmpty()) {
            m_aHakNames.Add(l_sHak);
            if (!IsPlainResourceName(l_sHak)) {
                LogRefusedName("hak", l_sHak);
                return FailLoad(QD_MODULE_LOAD_NO_HAK);
            }
            if (g_pTavResMan == nullptr || !g_pTavResMan->AddEncapsulatedResourceFile(CTavString("HAK:") + l_sHak)) {
                CTavString l_sLine;
                l_sLine.Format("Couldn't load the Hak Pak File \"%s.hak\"\n", l_sHak.CStr());
                Log(l_sLine);
                return FailLoad(QD_MODULE_LOAD_NO_HAK);
            }
            if (g_pRules != nullptr) {
                g_pRules->ReloadAll();
            }
        }
    }

    // 9. Start movie, tag, entry point.
    m_cStartMovie = l_pIFO->ReadFieldCResRef(&l_top, "Mod_StartMovie", &l_bOk);
    m_sTag = l_pIFO->ReadFieldCTavString(&l_top, "Mod_Tag", &l_bOk).FilterIdentifier();
    m_pEntryLocation->m_cArea = l_pIFO->ReadFieldCResRef(&l_top, "Mod_Entry_Area", &l_bOk);
    m_pEntryLocation->m_fX = l_pIFO->ReadFieldFLOAT(&l_top, "Mod_Entry_X", &l_bOk, 0.0f);
    m_pEntryLocation->m_fY = l_pIFO->ReadFieldFLOAT(&l_top, "Mod_Entry_Y", &l_bOk, 0.0f);
    m_pEntryLocation->m_fZ = l_pIFO->ReadFieldFLOAT(&l_top, "Mod_Entry_Z", &l_bOk, 0.0f);
    m_pEntryLocation->m_fDirX = l_pIFO->ReadFieldFLOAT(&l_top, "Mod_Entry_Dir_X", &l_bOk, 0.0f);
    m_pEntryLocation->m_fDirY = l_pIFO->ReadFieldFLOAT(&l_top, "Mod_Entry_Dir_Y", &l_bOk, 0.0f);
    // l_bOk tells only about the last read, so a missing Mod_Entry_Dir_Y also discards the X part.
    // The fallback of 1, 0 gives arriving players a direction of non-zero length.
    if (!l_bOk) {
        m_pEntryLocation->m_fDirX = 1.0f;
        m_pEntryLocation->m_fDirY = 0.0f;
    }

    // 10. Time.
    m_nMinutesPerHour = l_pIFO->ReadFieldBYTE(&l_top, "Mod_MinPerHour", &l_bOk, 0);
    // When both hours are missing they are both 0, and ComputeDayPhase answers day at every hour
    // for equal hours.
    m_nDawnHour = l_pIFO->ReadFieldBYTE(&l_top, "Mod_DawnHour", &l_bOk, 0);
    m_nDuskHour = l_pIFO->ReadFieldBYTE(&l_top, "Mod_DuskHour", &l_bOk, 0);
    m_nYear = l_pIFO->ReadFieldDWORD(&l_top, "Mod_StartYear", &l_bOk, 1340);
    m_nStartMonth = l_pIFO->ReadFieldBYTE(&l_top, "Mod_StartMonth", &l_bOk, 6);
    m_nStartDay = l_pIFO->ReadFieldBYTE(&l_top, "Mod_StartDay", &l_bOk, 1);
    m_nStartHour = l_pIFO->ReadFieldBYTE(&l_top, "Mod_StartHour", &l_bOk, 23);
    m_nTransitionTime = static_cast<int32_t>(l_pIFO->ReadFieldDWORD(&l_top, "Mod_Transition", &l_bOk, 0));
    m_nMonth = m_nStartMonth;
    m_nDay = m_nStartDay;
    m_nHour = m_nStartHour;
    const uint16_t l_nMinute = l_pIFO->ReadFieldWORD(&l_top, "Mod_StartMinute", &l_bOk, 0);
    const uint16_t l_nSecond = l_pIFO->ReadFieldWORD(&l_top, "Mod_StartSecond", &l_bOk, 0);
    const uint16_t l_nMilli = l_pIFO->ReadFieldWORD(&l_top, "Mod_StartMiliSec", &l_bOk, 0);
    if (l_pServer != nullptr && l_pServer->m_pWorldTimer != nullptr) {
        CQDWorldTimer* l_pTimer = l_pServer->m_pWorldTimer;
        // The hour length has to be set before the world time, which is given in hours and
        // minutes. A length of 0 is raised to 1 for the timer only; the member keeps the 0 that
        // was read.
        l_pTimer->SetMinutesPerHour(m_nMinutesPerHour == 0 ? 1 : m_nMinutesPerHour);
        l_pTimer->SetWorldTime(m_nYear, m_nMonth, m_nDay, m_nHour, l_nMinute, l_nSecond, l_nMilli, 1);
        // The pause timers start as copies, so that all clocks agree on both the hour length and
        // the moment the module begins.
        if (l_pServer->m_pFirstPauseTimer != nullptr) {
            *l_pServer->m_pFirstPauseTimer = *l_pTimer;
        }
        if (l_pServer->m_pSecondPauseTimer != nullptr) {
            *l_pServer->m_pSecondPauseTimer = *l_pTimer;
        }
        // Without this the first UpdateCalendar would be told of an elapsed time reaching back to
        // an earlier or zero stamp, and could add it to the dawn or dusk transition time.
        l_pTimer->GetWorldTime(&m_nLastUpdateDay, &m_nLastUpdateTime);
    }
    // Set here so that the first clock update does not report a phase change that never took
    // place. With dawn at 6, dusk at 18 and the default start hour of 23 the result is night, as
    // 23 lies after dusk.
    m_nDayPhase = ComputeDayPhase(m_nStartHour, m_nDawnHour, m_nDuskHour);

    // 11. Experience and henchmen.
    m_nXPScale = l_pIFO->ReadFieldBYTE(&l_top, "Mod_XPScale", &l_bOk, 10);
    m_nMaxHenchmen = l_pIFO->ReadFieldINT(&l_top, "Mod_MaxHenchmen", &l_bOk, 1);

    // 12. Expansions and cut scenes.
    if (l_pIFO->GetList(&l_list, &l_top, "Mod_Expan_List")) {
        const uint32_t l_nCount = l_pIFO->GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (!l_pIFO->GetListElement(&l_element, &l_list, i)) {
                continue;
            }
            // The nothrow form turns a failed allocation into a result code, which the caller can
            // act on. Entries already in the list stay there.
            CQDSModuleExpansion* l_pExpansion = new (std::nothrow) CQDSModuleExpansion;
            if (l_pExpansion == nullptr) {
                return FailLoad(QD_MODULE_LOAD_NO_MEMORY);
            }
            l_pExpansion->m_sName = l_pIFO->ReadFieldCTavLocString(&l_element, "Expansion_Name", &l_bOk);
            l_pExpansion->m_nId = l_pIFO->ReadFieldINT(&l_element, "Expansion_ID", &l_bOk, 0);
            m_lstExpansions.AddTail(l_pExpansion);
        }
    }
    if (l_pIFO->GetList(&l_list, &l_top, "Mod_CutSceneList")) {
        const uint32_t l_nCount = l_pIFO->GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (!l_pIFO->GetListElement(&l_element, &l_list, i)) {
                continue;
            }
            CQDSModuleCutScene* l_pCutScene = new (std::nothrow) CQDSModuleCutScene;
            if (l_pCutScene == nullptr) {
                return FailLoad(QD_MODULE_LOAD_NO_MEMORY);
            }
            l_pCutScene->m_cName = l_pIFO->ReadFieldCResRef(&l_element, "CutScene_Name", &l_bOk);
            l_pCutScene->m_nId = l_pIFO->ReadFieldDWORD(&l_element, "CutScene_ID", &l_bOk, 0);
            m_lstCutScenes.AddTail(l_pCutScene);
        }
    }

    // 13. The module scripts, in the file's order.
    for (const auto& l_field : kScriptFields) {
        m_sScripts[l_field.m_nIndex] = l_pIFO->ReadFieldCResRef(&l_top, l_field.m_pLabel, &l_bOk).GetResRefStr();
    }

    // 14. The areas.
    if (l_pIFO->GetList(&l_list, &l_top, "Mod_Area_list")) {
        const uint32_t l_nCount = l_pIFO->GetListCount(&l_list);
        m_aAreaIds.SetSize(0);
        // Every slot exists before any area does, so LoadNextArea can write to its own index.
        // Until then the slot holds the invalid id.
        for (uint32_t i = 0; i < l_nCount; ++i) {
            m_aAreaIds.Add(QD_OBJECT_INVALID);
        }
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (!l_pIFO->GetListElement(&l_element, &l_list, i)) {
                continue;
            }
            CResRef* l_pAreaName =
                new (std::nothrow) CResRef(l_pIFO->ReadFieldCResRef(&l_element, "Area_Name", &l_bOk));
            if (l_pAreaName == nullptr) {
                return FailLoad(QD_MODULE_LOAD_NO_MEMORY);
            }
            m_lstAreaNames.AddTail(l_pAreaName);
            // The areas of a saved game must get their old ids back, as other saved data names
            // them by id, for example the departed-player records. For a new module the ids are
            // not known until LoadNextArea creates the areas.
            if (m_bIsSaveGame) {
                m_aAreaIds[static_cast<int32_t>(i)] =
                    l_pIFO->ReadFieldDWORD(&l_element, "ObjectId", &l_bOk, QD_OBJECT_INVALID);
            }
        }
    }

    // 15. Local variables.
    m_cVarTable.LoadVarTable(l_pIFO, &l_top);

    // 16. What only a saved game carries.
    if (m_bIsSaveGame == 1) {
        // The id counters go on from where the saved game stopped. This has to come before the
        // creatures of step 18 and before the areas, since objects created with counters that
        // start over could take ids that the save still uses.
        CGameEffect::SetNextId(l_pIFO->ReadFieldDWORD64(&l_top, "Mod_Effect_NxtId", &l_bOk, 0));
        if (l_pServer != nullptr && l_pServer->m_pGameObjects != nullptr) {
            CQDGameObjectArray* l_pObjects = l_pServer->m_pGameObjects;
            l_pObjects->m_nNextUpId[0] = l_pIFO->ReadFieldDWORD(&l_top, "Mod_NextObjId0", &l_bOk, 0);
            l_pObjects->m_nNextUpId[1] = l_pIFO->ReadFieldDWORD(&l_top, "Mod_NextObjId1", &l_bOk, 0);
            l_pObjects->m_nNextDownId[0] = l_pIFO->ReadFieldDWORD(&l_top, "Mod_NextCharId0", &l_bOk, 0);
            l_pObjects->m_nNextDownId[1] = l_pIFO->ReadFieldDWORD(&l_top, "Mod_NextCharId1", &l_bOk, 0);
        }
        if (l_pIFO->GetList(&l_list, &l_top, "Mod_PlayerList")) {
            const uint32_t l_nCount = l_pIFO->GetListCount(&l_list);
            for (uint32_t i = 0; i < l_nCount; ++i) {
                CResGFFStructRef l_element;
                if (!l_pIFO->GetListElement(&l_element, &l_list, i)) {
                    continue;
                }
                CQDSModuleSavedPlayer* l_pPlayer = new (std::nothrow) CQDSModuleSavedPlayer;
                if (l_pPlayer == nullptr) {
                    return FailLoad(QD_MODULE_LOAD_NO_MEMORY);
                }
                l_pPlayer->m_sCommunityName = l_pIFO->ReadFieldCTavString(&l_element, "Mod_CommntyName", &l_bOk);
                l_pPlayer->m_sFirstName = l_pIFO->ReadFieldCTavLocString(&l_element, "Mod_FirstName", &l_bOk);
                l_pPlayer->m_sLastName = l_pIFO->ReadFieldCTavLocString(&l_element, "Mod_LastName", &l_bOk);
                l_pPlayer->m_bIsPrimaryPlayer = l_pIFO->ReadFieldBYTE(&l_element, "Mod_IsPrimaryPlr", &l_bOk, 0);
                m_lstPlayers.AddTail(l_pPlayer);
            }
        }
        if (l_pIFO->GetList(&l_list, &l_top, "Mod_Tokens")) {
            const uint32_t l_nCount = l_pIFO->GetListCount(&l_list);
            for (uint32_t i = 0; i < l_nCount; ++i) {
                CResGFFStructRef l_element;
                if (!l_pIFO->GetListElement(&l_element, &l_list, i)) {
                    continue;
                }
                const uint32_t l_nNumber = l_pIFO->ReadFieldDWORD(&l_element, "Mod_TokensNumber", &l_bOk, 0);
                const CTavString l_sValue = l_pIFO->ReadFieldCTavString(&l_element, "Mod_TokensValue", &l_bOk);
                if (g_pTlkTable != nullptr) {
                    // Tokens are stored in the talk table, so this comes after step 7 has settled
                    // which custom table is open.
                    g_pTlkTable->PutCustomToken(static_cast<int32_t>(l_nNumber), l_sValue);
                }
            }
        }
        if (l_pServer != nullptr && l_pServer->m_pAIMaster != nullptr) {
            l_pServer->m_pAIMaster->LoadEventQueue(l_pIFO, &l_top);
        }
    }

    // 17. Factions: from "Repute", or the defaults when it cannot be read.
    if (l_pServer == nullptr) {
        Log(CTavString("CQDSModule::LoadModule(): Unable to get CServerTavAppInternal, factions and reputations not "
                       "loaded\n"));
    } else {
        CQDSFactionManager* l_pManager = l_pServer->m_pFactionManager;
        // A temporary resource, needed only while the faction manager reads from it; it is deleted
        // at the end of this block whichever way the reading went.
        CResGFF* l_pFactions = new CResGFF(kResTypeFac, "FAC ", CResRef("Repute"));
        CResGFFStructRef l_factionTop;
        CResGFFListRef l_factionList;
        bool l_bRead = false;
        // The tests run from left to right and each relies on the one before: the file is loaded,
        // has a top struct and holds a faction list, and only then is the manager asked to read
        // it.
        if (l_pFactions->m_bLoaded && l_pFactions->GetTopLevelStruct(&l_factionTop) &&
            l_pFactions->GetList(&l_factionList, &l_factionTop, "FactionList") &&
            l_pManager != nullptr && l_pManager->ReadFactions(l_pFactions, &l_factionTop) != 0) {
            l_bRead = true;
            CResGFFListRef l_reputations;
            // Reputations are optional: a file with factions but without "RepList" still counts as
            // read and does not bring in the defaults.
            if (l_pFactions->GetList(&l_reputations, &l_factionTop, "RepList")) {
                l_pManager->ReadReputations(l_pFactions, &l_factionTop);
            }
        }
        if (!l_bRead && l_pManager != nullptr) {
            l_pManager->CreateDefaultFactions();
        }
        delete l_pFactions;
    }

    // 18. Creatures in no area.
    LoadLimboCreatures(l_pIFO, &l_top, 1);

    // 19. An official module file: its archive goes behind the module's, and module.ifo is read
    // again through the new search order.
    if (m_bIsQDMFile) {
        // The info is given back before the archive it came from is removed from the search.
        ReleaseModuleInfo();
        if (g_pTavResMan != nullptr) {
            g_pTavResMan->RemoveEncapsulatedResourceFile(m_sArchiveName);
            g_pTavResMan->AddEncapsulatedResourceFile(CTavString("QDMFILES:") + m_sQDMResName);
            // The module's archive is taken out and added again so that it is the last one added,
            // and so is searched before the official file.
            g_pTavResMan->AddEncapsulatedResourceFile(m_sArchiveName);
        }
        SetResRef(CResRef(""));
        SetResRef(CResRef("Module"));
        if (m_pRes == nullptr || m_pRes->Demand() == nullptr) {
            return QD_MODULE_LOAD_NO_INFO;
        }
        m_bInfoDemanded = 1;
        // The resource may be another one now, so both the pointer and the top struct are fetched
        // anew; references into the old one must not be used. Only the script list below and the
        // records read in CompleteLoad come from this second reading.
        l_pIFO = m_pRes;
        if (!l_pIFO->m_bLoaded || !l_pIFO->GetTopLevelStruct(&l_top)) {
            return FailLoad(QD_MODULE_LOAD_NO_INFO);
        }
    }

    // 20. Scripts the virtual machine keeps compiled.
    if (l_pIFO->GetList(&l_list, &l_top, "Mod_CacheNSSList")) {
        const uint32_t l_nCount = l_pIFO->GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (l_pIFO->GetListElement(&l_element, &l_list, i) && g_pVirtualMachine != nullptr) {
                g_pVirtualMachine->CacheScript(l_pIFO->ReadFieldCResRef(&l_element, "ResRef", &l_bOk).GetResRefStr());
            }
        }
    }

    // 21. Ready for the areas.
    SetLoadProgress(0, m_aAreaIds.num);
    SendLoadProgress(0, m_aAreaIds.num);
    // From here on the info is held until CompleteLoad or FailAreaLoad sets this back to 1.
    m_bInfoReleased = 0;
    if (l_pServer != nullptr) {
        const uint16_t l_nMask =
            l_pServer->m_pNetworkLayer != nullptr ? l_pServer->m_pNetworkLayer->GetRequiredExpansions() : 0;
        // The master server hears of the module while the link is active.
        if (l_pServer->m_pOnlineServices != nullptr) {
            l_pServer->m_pOnlineServices->SendModule(static_cast<uint8_t>(l_nMask), a_sModuleName);
        }
    }
    return QD_MODULE_LOAD_OK;
}

// Called once per area, with an index from 0 up to one less than the number of ids, after
// LoadModule succeeded. A new area gets its id from its constructor, a saved one gets the id
// stored in the save. A failure takes the module archive out again, so the remaining areas cannot
// be loaded after it.
int32_t CQDSModule::LoadNextArea(int32_t a_nIndex, int32_t /*a_nTotal*/)
{
    using namespace qdsmodule_load;
    // The index-th name of the list.
    CResRef* l_pName = nullptr;
    int32_t l_nPosition = 0;
    for (TavListPos l_pos = m_lstAreaNames.GetHeadPos(); l_pos != nullptr; m_lstAreaNames.GetNext(l_pos)) {
        if (l_nPosition++ == a_nIndex) {
            l_pName = m_lstAreaNames.GetAtPos(l_pos);
            break;
        }
    }
    // A negative index or one past the end of the names finds no name. The id array is checked
    // separately, because it is indexed directly further down.
    if (l_pName == nullptr || a_nIndex < 0 || a_nIndex >= m_aAreaIds.num) {
        return FailAreaLoad(nullptr, QD_MODULE_LOAD_AREA_FAILED);
    }

    uint32_t l_oidArea = QD_OBJECT_INVALID;
    if (m_bIsSaveGame) {
        l_oidArea = m_aAreaIds[a_nIndex];
        CServerTavAppInternal* l_pServer = Server();
        // A saved game that names an id twice (or one already taken) would put two objects under
        // one id.
        if (l_oidArea == QD_OBJECT_INVALID ||
            (l_pServer != nullptr && l_pServer->GetGameObject(l_oidArea) != nullptr)) {
            CTavString l_sLine;
            l_sLine.Format("CQDSModule::LoadNextArea(): area \"%s\" has an ObjectId already in use (0x%08x)\n",
                           l_pName->GetResRefStr().CStr(), l_oidArea);
            Log(l_sLine);
            return FailAreaLoad(nullptr, QD_MODULE_LOAD_AREA_FAILED);
        }
    }

    CQDSArea* l_pArea = new (std::nothrow) CQDSArea(*l_pName, 0, l_oidArea);
    if (l_pArea == nullptr) {
        return FailAreaLoad(nullptr, QD_MODULE_LOAD_NO_MEMORY);
    }
    if (!l_pArea->LoadArea(m_bIsSaveGame)) {
        // The half-loaded area is passed along so that FailAreaLoad deletes it; the earlier
        // failures have no area to give.
        return FailAreaLoad(l_pArea, QD_MODULE_LOAD_AREA_FAILED);
    }
    if (!m_bIsSaveGame) {
        // Replaces the placeholder from LoadModule. AIUpdate and PrepareExploredMaps find the area
        // through this id, and would pass over it if the slot stayed invalid.
        m_aAreaIds[a_nIndex] = l_pArea->m_idSelf;
    }
    SetLoadProgress(a_nIndex + 1, -1);
    SendLoadProgress(a_nIndex + 1, -1);
    return QD_MODULE_LOAD_OK;
}

// Goes further than FailLoad: besides the module info it withdraws the module's archive and
// deletes the area. The info comes first, because it may have been read from that archive.
int32_t CQDSModule::FailAreaLoad(CQDSArea* a_pArea, int32_t a_nResult)
{
    ReleaseModuleInfo();
    m_bInfoReleased = 1;
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->RemoveEncapsulatedResourceFile(m_sArchiveName);
    }
    qdsmodule_internal::DeleteArea(a_pArea);
    return a_nResult;
}

// Runs after the last area, as the steps below need the areas to exist: the records are attached
// to them and the explored maps need the full set of area ids. It reports success even when there
// was no info to read or no server to work on.
int32_t CQDSModule::CompleteLoad()
{
    using namespace qdsmodule_load;
    CServerTavAppInternal* l_pServer = Server();

    // 1. Departed-player records.
    CResGFFStructRef l_top;
    // The info must still be held from LoadModule. If it is not, the departed-player records are
    // skipped and the rest of the completion goes on.
    if (m_bInfoDemanded && m_pRes != nullptr && m_pRes->m_bLoaded && m_pRes->GetTopLevelStruct(&l_top)) {
        LoadTURDList(m_pRes, &l_top);
    }

    // 2. All areas loaded.
    SetLoadProgress(m_aAreaIds.num, -1);
    SendLoadProgress(m_aAreaIds.num, -1);

    // 3. Each record finds its area again.
    for (TavListPos l_pos = m_lstTURDs.GetHeadPos(); l_pos != nullptr; m_lstTURDs.GetNext(l_pos)) {
        CQDSPlayerTurd* l_pTurd = m_lstTURDs.GetAtPos(l_pos);
        if (l_pTurd != nullptr) {
            // The link is made through the area id stored with the record, which works because
            // areas of a saved game are created under their saved ids.
            l_pTurd->AddToArea(GetArea(l_pTurd->m_oidArea), 0);
        }
    }

    // 4. Explored maps of the players' creatures.
    PrepareExploredMaps();

    // 5. The module-load script, as soon as the AI master delivers events.
    if (l_pServer != nullptr && l_pServer->m_pAIMaster != nullptr) {
        CQDScriptEvent* l_pEvent = new CQDScriptEvent;
        l_pEvent->m_nType = kScriptEventModuleLoad;
        // The delay is zero but the script does not run inside this call: the event waits in the
        // queue, and EventHandler later starts the module-load script and releases the event.
        l_pServer->m_pAIMaster->AddEventAfterDelay(0, 0, m_idSelf, m_idSelf, QD_AI_EVENT_SCRIPT_EVENT, l_pEvent);
        // 6.
        l_pServer->m_pAIMaster->LoadReputationAdjustments();
    }

    // 7. The module info is no longer needed.
    ReleaseModuleInfo();
    m_bInfoReleased = 1;
    while (m_lstAreaNames.Count() > 0) {
        delete m_lstAreaNames.RemoveHead();
    }

    // 8. Players whose client lacks an expansion the module needs leave.
    if (l_pServer != nullptr && l_pServer->m_pNetworkLayer != nullptr) {
        const uint16_t l_nMask = l_pServer->m_pNetworkLayer->GetRequiredExpansions();
        TavListPos l_pos = l_pServer->m_lstPlayers.GetHeadPos();
        while (l_pos != nullptr) {
            CQDSPlayer* l_pPlayer = l_pServer->m_lstPlayers.GetAtPos(l_pos);
            bool l_bLacks = false;
            for (uint8_t l_nExpansion = 1; l_nExpansion <= 4; ++l_nExpansion) {
                // Expansion n is tested against bit n - 1: for number 3 the mask bit is 1 << 2,
                // which is 4. Clients are asked about numbers 1 to 4 only.
                if ((l_nMask & (1u << (l_nExpansion - 1))) && !l_pPlayer->HasExpansionPack(l_nExpansion, 0)) {
                    l_bLacks = true;
                }
            }
            if (l_bLacks) {
                // Disconnecting may take the player out of the list at once, and l_pos would then
                // point to a removed entry. Head and count are noted beforehand to tell whether
                // the list changed; if it did, the walk starts again from the head.
                const TavListPos l_headBefore = l_pServer->m_lstPlayers.GetHeadPos();
                const int32_t l_nCountBefore = l_pServer->m_lstPlayers.Count();
                l_pServer->m_pNetworkLayer->DisconnectPlayer(l_pPlayer->m_nPlayerId,
                                                             static_cast<int32_t>(kStrRefMissingExpansion), true);
                if (l_pServer->m_lstPlayers.Count() == l_nCountBefore &&
                    l_pServer->m_lstPlayers.GetHeadPos() == l_headBefore) {
                    // The player stays listed until the network layer lets it go: go on past it
                    // rather than ask again forever.
                    l_pServer->m_lstPlayers.GetNext(l_pos);
                } else {
                    l_pos = l_pServer->m_lstPlayers.GetHeadPos();
                }
                // The position has already been moved on or reset, so the step at the end of the
                // loop must not be taken as well.
                continue;
            }
            l_pServer->m_lstPlayers.GetNext(l_pos);
        }
    }
    return QD_MODULE_LOAD_OK;
}

// A bad entry costs only that entry: it is skipped and the loop goes on, whereas a bad area ends
// the load. Creatures reach limbo only after their data has been read, so scripts do not meet a
// half-filled one there.
void CQDSModule::LoadLimboCreatures(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, int32_t a_bSavedGame)
{
    using namespace qdsmodule_load;
    CResGFFListRef l_list;
    if (a_pGFF == nullptr || a_pStruct == nullptr || !a_pGFF->GetList(&l_list, a_pStruct, "Creature List")) {
        return;
    }
    CServerTavAppInternal* l_pServer = Server();
    const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_element;
        if (!a_pGFF->GetListElement(&l_element, &l_list, i) || a_pGFF->GetStructId(&l_element) != kCreatureStructId) {
            continue;
        }
        int32_t l_bOk = 0;
        const uint32_t l_oidCreature = a_pGFF->ReadFieldDWORD(&l_element, "ObjectId", &l_bOk, QD_OBJECT_INVALID);
        // An entry without an id is accepted here, and the creature's own m_idSelf is used from
        // then on. An id already taken is refused, so of two entries with the same id the first
        // one loaded is kept.
        if (l_oidCreature != QD_OBJECT_INVALID && l_pServer != nullptr &&
            l_pServer->GetGameObject(l_oidCreature) != nullptr) {
            CTavString l_sLine;
            l_sLine.Format("CQDSModule::LoadLimboCreatures(): creature ObjectId already in use (0x%08x)\n",
                           l_oidCreature);
            Log(l_sLine);
            continue;
        }
        if (l_pServer == nullptr) {
            continue;
        }
        auto* l_pCreature = new CQDSCreature(l_oidCreature, 1);
        // Looking the creature up under its own id shows whether it was really registered. If
        // another object or none answers, the creature could not be reached by id, and it is
        // dropped just like one whose data fails to load.
        if (l_pServer->GetGameObject(l_pCreature->m_idSelf) != l_pCreature ||
            l_pCreature->LoadCreature(a_pGFF, &l_element, a_bSavedGame, 0, 1, 0) == 0) {
            delete l_pCreature;
            continue;
        }
        if (a_bSavedGame != 0) {
            l_pCreature->ReadPersonalReputation(a_pGFF, &l_element);
            l_pCreature->LoadObjectState(a_pGFF, &l_element);
        }
        l_pCreature->SetOrientation(a_pGFF->ReadFieldFLOAT(&l_element, "XOrientation", &l_bOk, 0.0f),
                                    a_pGFF->ReadFieldFLOAT(&l_element, "YOrientation", &l_bOk, 0.0f),
                                    a_pGFF->ReadFieldFLOAT(&l_element, "ZOrientation", &l_bOk, 0.0f));
        AddObjectToLimbo(l_pCreature->m_idSelf);
    }
}

// Called from CompleteLoad while the module info is still held. It only builds the records;
// attaching them to their areas is left to a later step there.
void CQDSModule::LoadTURDList(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    CResGFFListRef l_list;
    if (a_pGFF == nullptr || a_pStruct == nullptr || !a_pGFF->GetList(&l_list, a_pStruct, "Mod_TURDList")) {
        return;
    }
    const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_element;
        if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
            continue;
        }
        // Created without a fixed id, since the ids in the save belong to areas and creatures
        // rather than to the record. One that fails to load is deleted and the others are kept;
        // those that succeed belong to m_lstTURDs.
        auto* l_pTurd = new CQDSPlayerTurd(QD_OBJECT_INVALID);
        if (l_pTurd->LoadTurd(a_pGFF, &l_element) == 0) {
            delete l_pTurd;
            continue;
        }
        m_lstTURDs.AddTail(l_pTurd);
    }
}

void CQDSModule::PrepareExploredMaps()
{
    CServerTavAppInternal* l_pServer = qdsmodule_internal::Server();
    if (l_pServer == nullptr) {
        return;
    }
    // The complete set of areas is gathered before any creature is touched, because each creature
    // needs the ids of all areas and not just of those visited so far. Ids that resolve to no area
    // are left out: of three slots with one unresolved, two ids are passed on.
    std::vector<CQDSArea*> l_areas;
    std::vector<uint32_t> l_ids;
    for (int32_t i = 0; i < m_aAreaIds.num; ++i) {
        if (CQDSArea* l_pArea = l_pServer->GetAreaById(m_aAreaIds[i])) {
            l_areas.push_back(l_pArea);
            l_ids.push_back(m_aAreaIds[i]);
        }
    }
    for (CQDSArea* l_pArea : l_areas) {
        for (int32_t i = 0; i < l_pArea->m_aGameObjects.num; ++i) {
            // An area's object list holds other kinds of objects too; the creature lookup gives
            // null for those and they are skipped.
            CQDSCreature* l_pCreature = l_pServer->GetCreatureById(l_pArea->m_aGameObjects[i]);
            if (l_pCreature != nullptr && l_pCreature->GetIsPlayerControlled()) {
                // The array belongs to this function and is gone when it returns, so the callee
                // may use the pointer only during the call.
                l_pCreature->PrepareExploredMaps(l_ids.data(), static_cast<int32_t>(l_ids.size()));
            }
        }
    }
}
