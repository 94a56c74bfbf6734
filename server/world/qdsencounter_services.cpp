// What the area and the creatures ask of encounters and sound objects through the world's
// services table.
#include <cmath>

#include "serverworld/qdsencounter.h"
#include "serverworld/qdssound.h"
#include "serverworld/serverworldservices.h"
#include "worldinternal.h"

using namespace qdsworld_internal;

namespace qdsencounter_services {

// A fresh object of the kind entered under the element's id; null when the id is taken.
template <class T>
T* NewInstance(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = App();
    if (l_pApp == nullptr || (a_oidObject != QD_OBJECT_INVALID && l_pApp->GetGameObject(a_oidObject) != nullptr)) {
        return nullptr;
    }
    auto* l_pObject = new T(a_oidObject);
    if (l_pApp->GetGameObject(l_pObject->m_idSelf) != l_pObject) {
        delete l_pObject;
        return nullptr;
    }
    return l_pObject;
}

bool HasFinitePosition(const CQDSObject* a_pObject, const char* a_pKind)
{
    const float* l_vPosition = a_pObject->m_vPosition;
    if (std::isfinite(l_vPosition[0]) && std::isfinite(l_vPosition[1]) && std::isfinite(l_vPosition[2])) {
        return true;
    }
    CTavString l_sLine;
    l_sLine.Format("%s instance %x has no valid position and is skipped\n", a_pKind, a_pObject->m_idSelf);
    Log(l_sLine);
    return false;
}

}  // namespace qdsencounter_services


CQDSObject* CServerWorldServices::LoadEncounterInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement,
                                                        uint32_t a_oidObject)
{
    if (a_pGff == nullptr || a_pElement == nullptr) {
        return nullptr;
    }
    CQDSEncounter* l_pEncounter = qdsencounter_services::NewInstance<CQDSEncounter>(a_oidObject);
    if (l_pEncounter == nullptr) {
        return nullptr;
    }
    if (l_pEncounter->LoadEncounter(a_pGff, a_pElement) == 0 || !qdsencounter_services::HasFinitePosition(l_pEncounter, "Encounter")) {
        delete l_pEncounter;
        return nullptr;
    }
    l_pEncounter->LoadObjectState(a_pGff, a_pElement);
    return l_pEncounter;
}

void CServerWorldServices::AddEncounterToArea(CQDSObject* a_pEncounter, CQDSArea* a_pArea, int a_bNotRestoring)
{
    if (CQDSEncounter* l_pEncounter = a_pEncounter != nullptr ? a_pEncounter->AsServerEncounter() : nullptr) {
        const float* l_vPosition = l_pEncounter->m_vPosition;
        l_pEncounter->AddToArea(a_pArea, l_vPosition[0], l_vPosition[1], l_vPosition[2], a_bNotRestoring);
    }
}

CQDSObject* CServerWorldServices::LoadSoundInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement,
                                                    uint32_t a_oidObject)
{
    if (a_pGff == nullptr || a_pElement == nullptr) {
        return nullptr;
    }
    CQDSSound* l_pSound = qdsencounter_services::NewInstance<CQDSSound>(a_oidObject);
    if (l_pSound == nullptr) {
        return nullptr;
    }
    if (l_pSound->LoadSound(a_pGff, a_pElement) == 0 || !qdsencounter_services::HasFinitePosition(l_pSound, "Sound")) {
        delete l_pSound;
        return nullptr;
    }
    return l_pSound;
}

void CServerWorldServices::AddSoundToArea(CQDSObject* a_pSound, CQDSArea* a_pArea, int a_bNotRestoring)
{
    if (CQDSSound* l_pSound = a_pSound != nullptr ? a_pSound->AsServerSound() : nullptr) {
        l_pSound->AddToArea(a_pArea, a_bNotRestoring);
    }
}

void CServerWorldServices::EncounterCreatureDestroyed(uint32_t a_oidEncounter, float a_fRating, int a_bReturnPoints)
{
    CServerTavApp* l_pApp = App();
    if (CQDSEncounter* l_pEncounter = l_pApp != nullptr ? l_pApp->GetEncounterById(a_oidEncounter) : nullptr) {
        l_pEncounter->RemoveSpawnedCreature(a_fRating, a_bReturnPoints);
    }
}
