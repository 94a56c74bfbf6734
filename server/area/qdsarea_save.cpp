// The area's instance file of a saved game: what changed while the game ran (objects, variables,
// weather, properties), read back by LoadGIT with the restoring flag.
#include "gamerules/qdgameobject.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsambientsound.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdsobject.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdssound.h"
#include "serverworld/qdsstore.h"
#include "serverworld/qdstrigger.h"
#include "serverworld/qdswaypoint.h"
#include "tavbase/resgff.h"
#include "tavbase/tavarchivewriter.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

namespace qdsarea_save {

// Associate types of a creature possessed by a game master: it stands in the area on its own.
constexpr int32_t kAssociatePossessedA = 7;
constexpr int32_t kAssociatePossessedB = 8;
constexpr uint32_t kPropertiesStructId = 100;

CQDSObject* FindObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

void LogFailure(const CResRef& a_cArea, const char* a_pWhat)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pDebug == nullptr) {
        return;
    }
    CTavString l_sLine;
    l_sLine.Format("CQDSArea::SaveGIT(): area \"%s\": %s failed\n", a_cArea.GetResRefStr().CStr(), a_pWhat);
    g_pTavBase->m_pDebug->WriteToLogFile(l_sLine);
}

// The object's own instance fields, by its kind, then its object state (effects, local variables,
// action queue); 1 written, 0 when a write failed.
int SaveInstance(CResGFF* a_pGIT, CResGFFStructRef* a_pElement, CQDSObject* a_pObject)
{
    int l_bOk = 1;
    if (CQDSCreature* l_pCreature = a_pObject->AsServerCreature()) {
        l_bOk = l_pCreature->SaveCreature(a_pGIT, a_pElement, 1, 0, 0);
        l_pCreature->SavePersonalReputation(a_pGIT, a_pElement);
    } else if (CQDSItem* l_pItem = a_pObject->AsServerItem()) {
        // The item's writer puts the object state of its server-object part in itself.
        return l_pItem->SaveItem(a_pGIT, a_pElement, 0);
    } else if (CQDSDoor* l_pDoor = a_pObject->AsServerDoor()) {
        l_bOk = l_pDoor->SaveDoor(a_pGIT, a_pElement);
    } else if (CQDSTrigger* l_pTrigger = a_pObject->AsServerTrigger()) {
        l_bOk = l_pTrigger->SaveTrigger(a_pGIT, a_pElement);
    } else if (CQDSEncounter* l_pEncounter = a_pObject->AsServerEncounter()) {
        l_bOk = l_pEncounter->SaveEncounter(a_pGIT, a_pElement);
    } else if (CQDSWaypoint* l_pWaypoint = a_pObject->AsServerWaypoint()) {
        l_bOk = l_pWaypoint->SaveWaypoint(a_pGIT, a_pElement);
    } else if (CQDSSound* l_pSound = a_pObject->AsServerSound()) {
        l_bOk = l_pSound->SaveSound(a_pGIT, a_pElement);
    } else if (CQDSPlaceable* l_pPlaceable = a_pObject->AsServerPlaceable()) {
        l_bOk = l_pPlaceable->SavePlaceable(a_pGIT, a_pElement);
    } else if (CQDSStore* l_pStore = a_pObject->AsServerStore()) {
        l_bOk = l_pStore->SaveStore(a_pGIT, a_pElement);
    } else if (CQDSAreaOfEffectObject* l_pEffect = a_pObject->AsServerAreaOfEffectObject()) {
        l_bOk = l_pEffect->SaveAreaEffect(a_pGIT, a_pElement);
    }
    return (a_pObject->SaveObjectState(a_pGIT, a_pElement) != 0 && l_bOk != 0) ? 1 : 0;
}

// Player characters and game masters' creatures are saved with the players.
bool IsPlayerOrGameMasterCreature(CQDSObject* a_pObject)
{
    CQDSCreature* l_pCreature = a_pObject->AsServerCreature();
    return l_pCreature != nullptr && l_pCreature->m_pStats != nullptr &&
           (l_pCreature->m_pStats->m_bIsPC != 0 || l_pCreature->m_pStats->m_bIsDM != 0);
}

// One list of the file: the elements of the ids that still name objects, each with its id and
// what the kind writes.
int SaveList(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, const char* a_pLabel, uint32_t a_nStructId,
             const CTavArrayList<uint32_t>& a_aIds)
{
    CResGFFListRef l_list;
    if (!a_pGIT->AddList(&l_list, a_pTop, a_pLabel)) {
        return 0;
    }
    for (int32_t i = 0; i < a_aIds.num; ++i) {
        CQDSObject* l_pObject = FindObject(a_aIds[i]);
        if (l_pObject == nullptr) {
            continue;
        }
        CResGFFStructRef l_element;
        if (!a_pGIT->AddListElement(&l_element, &l_list, a_nStructId) ||
            !a_pGIT->WriteFieldDWORD(&l_element, l_pObject->m_idSelf, "ObjectId") ||
            !SaveInstance(a_pGIT, &l_element, l_pObject)) {
            return 0;
        }
    }
    return 1;
}

}  // namespace qdsarea_save

int CQDSArea::SaveGIT(CTavArchiveWriter* a_pWriter, CTavArrayList<uint32_t>* r_pPlayers)
{
    using namespace qdsarea_save;

    // 1. The objects by kind, in the order the area lists them.
    enum { kCreatures, kItems, kDoors, kTriggers, kEncounters, kWaypoints, kSounds, kPlaceables, kStores, kEffects, kKinds };
    CTavArrayList<uint32_t> l_groups[kKinds];
    for (int32_t i = 0; i < m_aGameObjects.num; ++i) {
        CQDSObject* l_pObject = FindObject(m_aGameObjects[i]);
        if (l_pObject == nullptr) {
            continue;
        }
        // A departed player's record shares the sound objects' type but is saved with the module's
        // records: written here too, a reload would raise a sound object under its id.
        if (l_pObject->AsServerPlayerTurd() != nullptr) {
            continue;
        }
        const uint32_t l_oid = l_pObject->m_idSelf;
        switch (l_pObject->m_nObjectType) {
            case QD_OBJECT_TYPE_CREATURE:
                if (IsPlayerOrGameMasterCreature(l_pObject)) {
                    if (r_pPlayers != nullptr) {
                        r_pPlayers->Add(l_oid);
                    }
                } else {
                    l_groups[kCreatures].Add(l_oid);
                }
                break;
            case QD_OBJECT_TYPE_ITEM: l_groups[kItems].Add(l_oid); break;
            case QD_OBJECT_TYPE_DOOR: l_groups[kDoors].Add(l_oid); break;
            case QD_OBJECT_TYPE_TRIGGER: l_groups[kTriggers].Add(l_oid); break;
            case QD_OBJECT_TYPE_ENCOUNTER: l_groups[kEncounters].Add(l_oid); break;
            case QD_OBJECT_TYPE_WAYPOINT: l_groups[kWaypoints].Add(l_oid); break;
            case QD_OBJECT_TYPE_SOUND: l_groups[kSounds].Add(l_oid); break;
            case QD_OBJECT_TYPE_PLACEABLE: l_groups[kPlaceables].Add(l_oid); break;
            case QD_OBJECT_TYPE_STORE: l_groups[kStores].Add(l_oid); break;
            case QD_OBJECT_TYPE_AREA_OF_EFFECT: l_groups[kEffects].Add(l_oid); break;
            default: break;
        }
    }

    // 2-5. The file. The base library's GFF writer puts its own version ("V3.2") on every file it
    // writes, the instance file of a save included: the reader accepts only that version.
    CResGFF l_git;
    CResGFFStructRef l_top;
    if (!l_git.CreateGFFFile(&l_top, CTavString("GIT "), CTavString("V3.2"))) {
        LogFailure(m_cResRef, "creating the file");
        return 0;
    }
    bool l_bOk = m_cVarTable.SaveVarTable(&l_git, &l_top) != 0 &&
                 l_git.WriteFieldBYTE(&l_top, m_nCurrentWeather, "CurrentWeather") != 0 &&
                 l_git.WriteFieldBYTE(&l_top, static_cast<uint8_t>(m_bWeatherStarted), "WeatherStarted") != 0;
    l_bOk = l_bOk && SaveCreatures(&l_git, &l_top, l_groups[kCreatures]) && SaveItems(&l_git, &l_top, l_groups[kItems]) &&
            SaveDoors(&l_git, &l_top, l_groups[kDoors]) && SaveTriggers(&l_git, &l_top, l_groups[kTriggers]) &&
            SaveEncounters(&l_git, &l_top, l_groups[kEncounters]) &&
            SaveWaypoints(&l_git, &l_top, l_groups[kWaypoints]) && SaveSounds(&l_git, &l_top, l_groups[kSounds]) &&
            SavePlaceables(&l_git, &l_top, l_groups[kPlaceables]) && SaveStores(&l_git, &l_top, l_groups[kStores]) &&
            SaveAreaEffects(&l_git, &l_top, l_groups[kEffects]);
    CResGFFStructRef l_properties;
    l_bOk = l_bOk && l_git.AddStruct(&l_properties, &l_top, "AreaProperties", kPropertiesStructId) &&
            l_git.WriteFieldINT(&l_properties, m_nEnvAudio, "EnvAudio") &&
            l_git.WriteFieldBYTE(&l_properties, m_nSkyBox, "SkyBox") &&
            l_git.WriteFieldDWORD(&l_properties, m_nMoonFogColor, "MoonFogColor") &&
            l_git.WriteFieldDWORD(&l_properties, m_nSunFogColor, "SunFogColor") &&
            l_git.WriteFieldBYTE(&l_properties, m_nMoonFogAmount, "MoonFogAmount") &&
            l_git.WriteFieldBYTE(&l_properties, m_nSunFogAmount, "SunFogAmount");
    if (!l_bOk) {
        LogFailure(m_cResRef, "writing the file");
        return 0;
    }
    if (m_pAmbientSound != nullptr) {
        m_pAmbientSound->SaveData(&l_git, &l_properties);
    }

    // 6. Into the archive. A refusal (the archive is full or failed) is the save's failure.
    if (a_pWriter == nullptr || !a_pWriter->AddResource(m_cResRef.GetResRefStr(), TAV_RESTYPE_GIT, &l_git, 1)) {
        LogFailure(m_cResRef, "adding the file to the archive");
        return 0;
    }
    return 1;
}

int CQDSArea::SaveCreatures(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, const CTavArrayList<uint32_t>& a_aIds)
{
    using namespace qdsarea_save;
    // Henchmen and other associates are written inside their master's structure; a creature a game
    // master possesses is written on its own, without the link, which comes back afterwards.
    CTavArrayList<uint32_t> l_written;
    CTavArrayList<uint32_t> l_possessed;
    CTavArrayList<uint32_t> l_masters;
    for (int32_t i = 0; i < a_aIds.num; ++i) {
        CQDSObject* l_pObject = FindObject(a_aIds[i]);
        CQDSCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
        if (l_pCreature == nullptr) {
            continue;
        }
        const int32_t l_nType = l_pCreature->m_nAssociateType;
        const uint32_t l_oidMaster = l_pCreature->m_oidMaster;
        const bool l_bPossessed = l_nType == kAssociatePossessedA || l_nType == kAssociatePossessedB;
        if (l_oidMaster != kInvalidObject && !l_bPossessed) {
            continue;
        }
        l_written.Add(l_pCreature->m_idSelf);
        if (l_bPossessed && l_pCreature->m_idSelf != kInvalidObject) {
            l_possessed.Add(l_pCreature->m_idSelf);
            l_masters.Add(l_oidMaster);
            l_pCreature->m_oidMaster = kInvalidObject;
        }
    }
    const int l_nResult = SaveList(a_pGIT, a_pTop, "Creature List", 4, l_written);
    for (int32_t i = 0; i < l_possessed.num; ++i) {
        CQDSObject* l_pObject = FindObject(l_possessed[i]);
        CQDSCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
        if (l_pCreature != nullptr && l_masters[i] != l_possessed[i]) {
            l_pCreature->m_oidMaster = l_masters[i];
        }
    }
    return l_nResult;
}

int CQDSArea::SaveItems(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, const CTavArrayList<uint32_t>& a_aIds)
{
    return qdsarea_save::SaveList(a_pGIT, a_pTop, "List", 0, a_aIds);
}

int CQDSArea::SaveDoors(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, const CTavArrayList<uint32_t>& a_aIds)
{
    return qdsarea_save::SaveList(a_pGIT, a_pTop, "Door List", 8, a_aIds);
}

int CQDSArea::SaveTriggers(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, const CTavArrayList<uint32_t>& a_aIds)
{
    return qdsarea_save::SaveList(a_pGIT, a_pTop, "TriggerList", 1, a_aIds);
}

int CQDSArea::SaveEncounters(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, const CTavArrayList<uint32_t>& a_aIds)
{
    return qdsarea_save::SaveList(a_pGIT, a_pTop, "Encounter List", 7, a_aIds);
}

int CQDSArea::SaveWaypoints(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, const CTavArrayList<uint32_t>& a_aIds)
{
    return qdsarea_save::SaveList(a_pGIT, a_pTop, "WaypointList", 5, a_aIds);
}

int CQDSArea::SaveSounds(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, const CTavArrayList<uint32_t>& a_aIds)
{
    return qdsarea_save::SaveList(a_pGIT, a_pTop, "SoundList", 6, a_aIds);
}

int CQDSArea::SavePlaceables(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, const CTavArrayList<uint32_t>& a_aIds)
{
    return qdsarea_save::SaveList(a_pGIT, a_pTop, "Placeable List", 9, a_aIds);
}

int CQDSArea::SaveStores(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, const CTavArrayList<uint32_t>& a_aIds)
{
    return qdsarea_save::SaveList(a_pGIT, a_pTop, "StoreList", 11, a_aIds);
}

int CQDSArea::SaveAreaEffects(CResGFF* a_pGIT, CResGFFStructRef* a_pTop, const CTavArrayList<uint32_t>& a_aIds)
{
    return qdsarea_save::SaveList(a_pGIT, a_pTop, "AreaEffectList", 13, a_aIds);
}
