// The world table's entries for encounters and sound objects: each forwards to the object's own
// members.
#include "serverworld/qdsencounter.h"
#include "serverworld/qdssound.h"
#include "serverworld/serverworldservices.h"
#include "worldinternal.h"

// Returns null if the instance could not be loaded. The object still has to be put into its area
// through AddEncounterToArea.
CQDSObject* CServerWorldServices::LoadEncounterInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement,
                                                        uint32_t a_oidObject)
{
    return CQDSEncounter::LoadAreaInstance(a_pGff, a_pElement, a_oidObject);
}

void CServerWorldServices::AddEncounterToArea(CQDSObject* a_pEncounter, CQDSArea* a_pArea, int a_bNotRestoring)
{
    // A null object, or one that is not an encounter, is ignored.
    if (CQDSEncounter* l_pEncounter = a_pEncounter != nullptr ? a_pEncounter->AsServerEncounter() : nullptr) {
        const float* l_vPosition = l_pEncounter->m_vPosition;
        // The coordinates loaded from the file are passed by value, which matters because
        // AddToArea zeroes m_vPosition before setting it again.
        l_pEncounter->AddToArea(a_pArea, l_vPosition[0], l_vPosition[1], l_vPosition[2], a_bNotRestoring);
    }
}

CQDSObject* CServerWorldServices::LoadSoundInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement,
                                                    uint32_t a_oidObject)
{
    return CQDSSound::LoadAreaInstance(a_pGff, a_pElement, a_oidObject);
}

void CServerWorldServices::AddSoundToArea(CQDSObject* a_pSound, CQDSArea* a_pArea, int a_bNotRestoring)
{
    // As with encounters, null and objects of other kinds are ignored. No position is passed here.
    if (CQDSSound* l_pSound = a_pSound != nullptr ? a_pSound->AsServerSound() : nullptr) {
        l_pSound->AddToArea(a_pArea, a_bNotRestoring);
    }
}

// The encounter is looked up by id, so a creature that outlives its encounter causes no update.
void CServerWorldServices::EncounterCreatureDestroyed(uint32_t a_oidEncounter, float a_fRating, int a_bReturnPoints)
{
    CServerTavApp* l_pApp = qdsworld_internal::App();
    if (CQDSEncounter* l_pEncounter = l_pApp != nullptr ? l_pApp->GetEncounterById(a_oidEncounter) : nullptr) {
        l_pEncounter->RemoveSpawnedCreature(a_fRating, a_bReturnPoints);
    }
}
