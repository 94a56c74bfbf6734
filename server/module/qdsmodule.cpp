/*
 * Ties the module object to the server's shared registries and answers lookups over its id lists.
 * Construction registers the copied archive, requests the module's resource and enters the object
 * in the object array; destruction gives these back, with the areas going before the archives and
 * before the module's own id. Areas are held as ids, so each lookup asks the running server for
 * the pointer and gives null when there is no server. The setters ignore a value outside their
 * range instead of reporting it.
 */
#include "servermodule/qdsmodule.h"

#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "gamerules/qdworldtimer.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "serverobject/qdsobject.h"
#include "tavbase/tavarchivewriter.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "moduleinternal.h"

namespace qdsmodule_core {

using namespace qdsmodule_internal;

// The official campaign's module files: the base campaign (1), the first expansion (2) and the
// second expansion (3). Compared exactly, case included.
struct CampaignModule {
    const char* m_pName;
    uint8_t m_nCampaign;
};
// The number is what GetCampaignId returns; 0 does not appear here because it stands for a module
// of no campaign.
constexpr CampaignModule kCampaignModules[] = {
    {"Prelude", 1},       {"Chapter1", 1},      {"Chapter1E", 1},     {"Chapter2", 1},     {"Chapter2E", 1},
    {"Chapter3", 1},      {"Chapter4", 1},      {"XP1-Chapter 1", 2}, {"XP1-Interlude", 2}, {"XP1-Chapter 2", 2},
    {"XP2_Chapter1", 3},  {"XP2_Chapter2", 3},  {"XP2_Chapter3", 3},
};

}  // namespace qdsmodule_core

// The base object starts with the invalid id. Without a server or an object array the registration
// below is skipped, which is why the destructor tests m_idSelf before it uses it.
CQDSModule::CQDSModule(const CTavString& a_sModuleName, int32_t a_bRequest)
    : CQDGameObject(QD_OBJECT_TYPE_MODULE, QD_OBJECT_INVALID)
{
    m_pModuleId = new CQDSModuleId();
    m_pEntryLocation = new CQDSModuleEntryLocation();

    // The server application copied the module's archive under this alias before making the module.
    m_sArchiveName = CTavString("CURRENTGAME:") + a_sModuleName;
    // Registered before SetResRef below, so that the request for "MODULE" can be served from this
    // archive. A module named "Chapter1" is added as "CURRENTGAME:Chapter1", and the destructor
    // needs the same string to remove it.
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->AddEncapsulatedResourceFile(m_sArchiveName);
    }

    // A script may start the debugger only where one person plays: on a networked or dedicated
    // server a client's debug command must turn it on.
    if (g_pAppManager != nullptr && (g_pAppManager->m_bMultiplayer || g_pAppManager->m_nProgramKind == 2)) {
        m_bScriptDebugAllowed = 0;
    }

    SetResRef(CResRef("MODULE"), a_bRequest);

    CServerTavAppInternal* l_pServer = qdsmodule_core::Server();
    if (l_pServer != nullptr && l_pServer->m_pGameObjects != nullptr) {
        l_pServer->m_pGameObjects->AddGameObject(m_idSelf, this, 0);
    }
    // Time that passed before the module existed should not count as time since its last update.
    if (l_pServer != nullptr && l_pServer->m_pWorldTimer != nullptr) {
        l_pServer->m_pWorldTimer->GetWorldTime(&m_nLastUpdateDay, &m_nLastUpdateTime);
    }
    m_sTag = CTavString();
    m_sQDMResName = CTavString();
    m_bIsQDMFile = 0;
    m_nArchiveResCount = -1;
    m_nMaxHenchmen = 1;
}

CQDSModule::~CQDSModule()
{
    // The flag records that the info resource was already given back, so it is not released a
    // second time here.
    if (!m_bInfoReleased && m_pRes != nullptr) {
        m_pRes->Release();
        m_bInfoReleased = 1;
    }
    while (m_lstPlayers.Count() > 0) {
        delete m_lstPlayers.RemoveHead();
    }
    if (g_pRules != nullptr && g_pRules->GetTwoDimArrays() != nullptr) {
        g_pRules->GetTwoDimArrays()->ClearCached2DAs();
    }

    CServerTavAppInternal* l_pServer = qdsmodule_core::Server();
    for (int32_t i = 0; i < m_aAreaIds.num; ++i) {
        // An id that no longer resolves is skipped, so an area that went earlier is not deleted
        // twice. The helper takes the area out of the object array before freeing it, which keeps
        // the array from holding a dangling pointer.
        if (CQDSArea* l_pArea = l_pServer != nullptr ? l_pServer->GetAreaById(m_aAreaIds[i]) : nullptr) {
            qdsmodule_internal::DeleteArea(l_pArea);
        }
    }
    m_aAreaIds.SetSize(0);
    while (m_lstCutScenes.Count() > 0) {
        delete m_lstCutScenes.RemoveHead();
    }
    while (m_lstExpansions.Count() > 0) {
        delete m_lstExpansions.RemoveHead();
    }
    while (m_lstAreaNames.Count() > 0) {
        delete m_lstAreaNames.RemoveHead();
    }

    if (g_pTlkTable != nullptr) {
        g_pTlkTable->CloseCustomTable();
    }
    // Nothing cached while this module ran may answer for a script of the same name in the next
    // one.
    if (g_pVirtualMachine != nullptr) {
        g_pVirtualMachine->ClearScriptCache();
    }

    if (g_pTavResMan != nullptr) {
        if (m_bIsQDMFile) {
            g_pTavResMan->RemoveEncapsulatedResourceFile(CTavString("QDMFILES:") + m_sQDMResName);
        }
        g_pTavResMan->RemoveEncapsulatedResourceFile(m_sArchiveName);
    }
    m_sArchiveName = CTavString();

    // The rules are unloaded before the hak files go and loaded again afterwards, so that they end
    // up built from the sources that remain. A module without haks leaves the rules as they are.
    if (m_aHakNames.num > 0) {
        if (g_pRules != nullptr) {
            g_pRules->UnloadAll();
        }
        if (g_pTavResMan != nullptr) {
            for (int32_t i = 0; i < m_aHakNames.num; ++i) {
                g_pTavResMan->RemoveEncapsulatedResourceFile(CTavString("HAK:") + m_aHakNames[i]);
            }
        }
        if (g_pRules != nullptr) {
            g_pRules->ReloadAll();
        }
    }

    delete m_pModuleId;
    m_pModuleId = nullptr;
    delete m_pEntryLocation;
    m_pEntryLocation = nullptr;
    delete m_pSaveWriter;
    m_pSaveWriter = nullptr;
    delete m_pSaveInfoStruct;
    m_pSaveInfoStruct = nullptr;
    delete m_pSaveInfoGFF;
    m_pSaveInfoGFF = nullptr;
    delete m_pSaveAreaList;
    m_pSaveAreaList = nullptr;
    // The module leaves the object array only now, so its id can still be resolved while its areas
    // are being deleted above.
    if (l_pServer != nullptr && l_pServer->m_pGameObjects != nullptr && m_idSelf != QD_OBJECT_INVALID) {
        l_pServer->m_pGameObjects->DeleteId(m_idSelf);
    }
    // The departed-player records are objects of their own: the list only points to them.
    while (m_lstTURDs.Count() > 0) {
        m_lstTURDs.RemoveHead();
    }
}

// ---- Areas ----

CQDSArea* CQDSModule::GetArea(uint32_t a_oidArea) const
{
    CServerTavAppInternal* l_pServer = qdsmodule_core::Server();
    if (l_pServer == nullptr) {
        return nullptr;
    }
    // Only the module's own areas are answered: an id that is not in this list gives null even if
    // the server knows an area under it.
    for (int32_t i = 0; i < m_aAreaIds.num; ++i) {
        if (m_aAreaIds[i] == a_oidArea) {
            return l_pServer->GetAreaById(a_oidArea);
        }
    }
    return nullptr;
}

CQDSArea* CQDSModule::GetAreaByResRef(const CResRef& a_cResRef) const
{
    CServerTavAppInternal* l_pServer = qdsmodule_core::Server();
    if (l_pServer == nullptr) {
        return nullptr;
    }
    // If two areas share a resource name, the first in list order is returned; an id without a
    // live area is passed over.
    for (int32_t i = 0; i < m_aAreaIds.num; ++i) {
        CQDSArea* l_pArea = l_pServer->GetAreaById(m_aAreaIds[i]);
        if (l_pArea != nullptr && l_pArea->m_cResRef == a_cResRef) {
            return l_pArea;
        }
    }
    return nullptr;
}

CQDSArea* CQDSModule::GetAreaByTag(const CTavString& a_sTag) const
{
    CServerTavAppInternal* l_pServer = qdsmodule_core::Server();
    if (l_pServer == nullptr) {
        return nullptr;
    }
    // Both sides are upper-cased, so "Town" finds an area tagged "TOWN". The wanted tag is
    // prepared once, outside the loop.
    const CTavString l_sWanted = a_sTag.FilterIdentifier().UpperCase();
    for (int32_t i = 0; i < m_aAreaIds.num; ++i) {
        CQDSArea* l_pArea = l_pServer->GetAreaById(m_aAreaIds[i]);
        if (l_pArea != nullptr && l_pArea->m_sTag.UpperCase() == l_sWanted) {
            return l_pArea;
        }
    }
    return nullptr;
}

// ---- Creatures in no area ----

int32_t CQDSModule::AddObjectToLimbo(uint32_t a_oidObject)
{
    // An id is held at most once: with 5 and 9 in the list, adding 9 again returns 1, while adding
    // 7 appends it and returns 2.
    for (int32_t i = 0; i < m_aLimboCreatures.num; ++i) {
        if (m_aLimboCreatures[i] == a_oidObject) {
            return i;
        }
    }
    m_aLimboCreatures.Add(a_oidObject);
    return m_aLimboCreatures.num - 1;
}

void CQDSModule::RemoveObjectFromLimbo(uint32_t a_oidObject)
{
    // An index that AddObjectToLimbo returned earlier may no longer fit after this, so callers
    // should keep the id instead.
    m_aLimboCreatures.Remove(a_oidObject);
}

int32_t CQDSModule::IsObjectInLimbo(uint32_t a_oidObject) const
{
    for (int32_t i = 0; i < m_aLimboCreatures.num; ++i) {
        if (m_aLimboCreatures[i] == a_oidObject) {
            return 1;
        }
    }
    return 0;
}

// ---- Settings ----

void CQDSModule::SetScriptName(int32_t a_nIndex, const CTavString& a_sName)
{
    // The index goes straight into a fixed array, so one outside 0 .. QD_MODULE_SCRIPT_COUNT - 1
    // is dropped without a write.
    if (a_nIndex >= 0 && a_nIndex < QD_MODULE_SCRIPT_COUNT) {
        m_sScripts[a_nIndex] = a_sName;
    }
}

void CQDSModule::SetPathSearchLevel(uint8_t a_nLevel)
{
    // The planner knows four levels of effort; anything else would index past its tables.
    if (a_nLevel <= 3) {
        // A refused level leaves the earlier one in force: after 2, a call with 4 keeps 2.
        m_nPathSearchLevel = a_nLevel;
    }
}

uint8_t CQDSModule::GetCampaignId() const
{
    // Tested before the name, so an ordinary module that happens to be called "Chapter1" still
    // gives 0.
    if (!m_bIsQDMFile) {
        return 0;
    }
    for (const qdsmodule_core::CampaignModule& l_module : qdsmodule_core::kCampaignModules) {
        // "XP1-Chapter 1" gives 2, while "chapter1" matches nothing and falls through to 0.
        if (m_sQDMResName == l_module.m_pName) {
            return l_module.m_nCampaign;
        }
    }
    return 0;
}
