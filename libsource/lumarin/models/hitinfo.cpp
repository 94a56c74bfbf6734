/*
 * Holds a hit query's filters and its results, with a shared scratch object for callers that pass
 * none and one pick threshold for the whole program. Set stores the filters and ends in Reset,
 * which clears the results alone, so filters survive between queries.
 */
#include "lumarin/hitinfo.h"

namespace hitinfo_cpp {

float s_fPickThreshold = 0.25f;

}  // namespace hitinfo_cpp

CHitInfo::CHitInfo(int32_t a_nStaticOnly, uint32_t a_nSurfaceMask, int32_t a_nCallerValue)
{
    Set(a_nStaticOnly, a_nSurfaceMask, a_nCallerValue);
}

void CHitInfo::Set(int32_t a_nStaticOnly, uint32_t a_nSurfaceMask, int32_t a_nCallerValue)
{
    m_nStaticOnly = a_nStaticOnly;
    m_nSurfaceMask = a_nSurfaceMask;
    m_nCallerValue = a_nCallerValue;
    m_excludedObjects.SetCount(0);
    m_nAcceptBoxHits = 0;
    m_nSkipCharacters = 0;
    m_nAlphaCheck = 1;
    m_nBoxOnly = 0;
    Reset();
}

void CHitInfo::Reset()
{
    m_nResultKind = kResultNothing;
    m_hitObject.Assign(nullptr);
    m_nSurfaceBit = 0;
    m_vHitNormal = Vector{0.0f, 0.0f, 0.0f};
    m_pPartName = nullptr;
    m_nFaceIndex = -1;
    m_vHitPoint = Vector{0.0f, 0.0f, 0.0f};
    m_vFaceHitPoint = Vector{0.0f, 0.0f, 0.0f};
    m_pTriggerOwner = nullptr;
}

uint32_t CHitInfo::SurfaceBit(int32_t a_nSurfaceId)
{
    // Id 5 gives 0x20; ids outside 0 to 31 give 0, because shifting by them is undefined.
    return a_nSurfaceId >= 0 && a_nSurfaceId < 32 ? 1u << a_nSurfaceId : 0u;
}

CHitInfo* HitInfoOrScratch(CHitInfo* a_pHitInfo)
{
    if (a_pHitInfo != nullptr) {
        return a_pHitInfo;
    }
    // Shared by callers passing null, and not cleared between calls.
    static CHitInfo s_scratch(0, kHitSurfacesButTriggers, 0);
    return &s_scratch;
}

float GetPickThreshold() { return hitinfo_cpp::s_fPickThreshold; }

void SetPickThreshold(float a_fThreshold) { hitinfo_cpp::s_fPickThreshold = a_fThreshold; }
