/*
 * Joins the head and hands models in one creature and settles which parent's version of each call
 * runs: part lookups go to the class that handles the part, loads go through the head class,
 * shadow calls go through both parents, and environment restore and engine flags go directly to
 * CQDCAnimCreature.
 */
#include "clientvisuals/qdcanimheadhands.h"

CQDCAnimHeadHands::CQDCAnimHeadHands()
{
    m_nModelKind = kModelHeadHands;
}

CQDCAnimHeadHands::~CQDCAnimHeadHands() = default;

Gob* CQDCAnimHeadHands::GetPartObject(uint8_t a_nPart)
{
    if (a_nPart < kCloakPart) {
        return nullptr;
    }
    if (a_nPart >= kSecondHandFirstPart && a_nPart <= kFirstHandLastPart) {
        return CQDCAnimHands::GetPartObject(a_nPart);
    }
    if (a_nPart == kHeadPart || a_nPart == kBodyPart) {
        return CQDCAnimHead::GetPartObject(a_nPart);
    }
    return CQDCAnimCreature::GetPartObject(a_nPart);
}

int32_t CQDCAnimHeadHands::LoadModel(const CResRef& a_cModel, uint8_t a_nPart)
{
    if (CQDCAnimHead::LoadModel(a_cModel, a_nPart) == 0) {
        return 0;
    }
    // Runs after each successful load, whichever part it was; a failed load returns before it.
    RehangHeldItems();
    return 1;
}

int32_t CQDCAnimHeadHands::RestoreEnvironmentMap()
{
    // CQDCAnimHead's override is bypassed, so its remembered head map is not set from here.
    return CQDCAnimCreature::RestoreEnvironmentMap();
}

void CQDCAnimHeadHands::EnableShadowCasting()
{
    CQDCAnimHead::EnableShadowCasting();
    CQDCAnimHands::EnableShadowCasting();
}

void CQDCAnimHeadHands::DisableShadowCasting()
{
    CQDCAnimHead::DisableShadowCasting();
    CQDCAnimHands::DisableShadowCasting();
}

int32_t CQDCAnimHeadHands::SetEngineFlagOne()
{
    return CQDCAnimCreature::SetEngineFlagOne();
}

int32_t CQDCAnimHeadHands::ClearEngineFlagOne()
{
    return CQDCAnimCreature::ClearEngineFlagOne();
}

void CQDCAnimHeadHands::SetEngineFlagTwo()
{
    CQDCAnimCreature::SetEngineFlagTwo();
}

int32_t CQDCAnimHeadHands::ClearEngineFlagTwo()
{
    return CQDCAnimCreature::ClearEngineFlagTwo();
}
