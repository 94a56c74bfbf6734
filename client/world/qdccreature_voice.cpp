// A creature's voice set from the client's sound-set table, and its footsteps: the sound the
// surface under it makes for its kind of feet, in the footstep group of its size, and the surface's
// visual at the foot.
#include <cstdio>

#include "clientapp/clientsound.h"
#include "clientapp/qdclientapp.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcsoundset.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/gob.h"
#include "platform/crtrand.h"
#include "tavbase/twoda.h"

namespace qdccreature_voice {

// Footstep types that leave no visual (flying and gliding feet), and the mark of "from the table".
constexpr int32_t kNoVisualTypes[] = {9, 10, -1};

// Gives null as long as there are no rules, so callers test the result before they touch a table.
const CQDTwoDimArrays* Tables()
{
    return g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
}

// Here the event data is the creature itself, as registered in RegisterPresenceEvents. The two
// asking callbacks below get an answer record in the same parameter and find the creature through
// OwnerOf.
void OnFootstepEvent(CLumObject*, const char*, void* a_pData)
{
    static_cast<CQDCCreature*>(a_pData)->PlayFootstep();
}

// The user data must have been stored as a CQDCObject pointer, because the cast back from void*
// checks nothing. An object without user data, or one that belongs to another kind of object,
// gives null.
CQDCCreature* OwnerOf(CLumObject* a_pAsking)
{
    if (a_pAsking == nullptr) {
        return nullptr;
    }
    auto* l_pOwner = static_cast<CQDCObject*>(a_pAsking->GetUserData());
    return l_pOwner != nullptr ? l_pOwner->AsClientCreature() : nullptr;
}

// The engine asks with the answer's record as the event's data.
void OnPersonalRadiusEvent(CLumObject* a_pAsking, const char*, void* a_pData)
{
    if (a_pData != nullptr && a_pAsking != nullptr) {
        CQDCCreature::OnGetPersonalRadius(static_cast<Gob*>(a_pAsking), nullptr, *static_cast<float*>(a_pData));
    }
}

void OnPathEvent(CLumObject* a_pAsking, const char*, void* a_pData)
{
    if (a_pData != nullptr && a_pAsking != nullptr) {
        CQDCCreature::OnGetPath(static_cast<Gob*>(a_pAsking), nullptr,
                                *static_cast<CQDCCreature::CPathAnswer*>(a_pData));
    }
}

}  // namespace qdccreature_voice

namespace qcvoice = qdccreature_voice;

void CQDCCreature::SetSoundSet(uint16_t a_nSoundSet)
{
    if (a_nSoundSet == m_nSoundSet) {
        return;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDCSoundSetTable* l_pTable = l_pApp != nullptr ? l_pApp->GetSoundSetTable() : nullptr;
    if (l_pTable == nullptr) {
        // Without the table no set can be had: the old one goes all the same.
        m_nSoundSet = a_nSoundSet;
        m_soundSet.clear();
        m_bSoundSetLoaded = 0;
        m_pSoundSetFile.reset();
        return;
    }
    SetSoundSet(a_nSoundSet, l_pTable);
}

uint8_t CQDCCreature::GetFootstepGroup() const
{
    const CQDClientApp* l_pApp = GetQDClientApp();
    // The player's own creature is settled before its size is looked up, so its steps stay in
    // their own group whatever its appearance.
    if (l_pApp != nullptr && l_pApp->GetPlayerCreatureId() == m_idSelf) {
        return kOwnFootstepGroup;
    }
    const CQDTwoDimArrays* l_pTables = qcvoice::Tables();
    int32_t l_nSize = 0;
    if (l_pTables == nullptr || l_pTables->m_pAppearance == nullptr ||
        l_pTables->m_pAppearance->GetINTEntry(m_nAppearanceType, CTavString("SIZECATEGORY"), l_nSize) == 0) {
        return kFootstepGroup;
    }
    // Sizes 1 to 3 count as small. A size of 4, or a 0 in the table, falls into the ordinary
    // group, as does a missing table or cell.
    return l_nSize >= 1 && l_nSize <= 3 ? kSmallFootstepGroup : kFootstepGroup;
}

// Invisibility comes first, then the creature's own type, and the appearance table is asked only
// when that type is -1.
int32_t CQDCCreature::GetFootstepType() const
{
    if (m_bInvisible == 1) {
        return kQuietFootstepType;
    }
    int32_t l_nType = m_nFootstepType;
    const CQDTwoDimArrays* l_pTables = qcvoice::Tables();
    if (l_nType == -1 && l_pTables != nullptr && l_pTables->m_pAppearance != nullptr) {
        l_pTables->m_pAppearance->GetINTEntry(m_nAppearanceType, CTavString("FootstepType"), l_nType);
    }
    return l_nType;
}

void CQDCCreature::PlayFootstep()
{
    if (m_pArea == nullptr || m_bHidden != 0) {
        return;
    }
    const CQDTwoDimArrays* l_pTables = qcvoice::Tables();
    if (l_pTables == nullptr) {
        return;
    }
    const int32_t l_nType = GetFootstepType();
    const int32_t l_nSurface = m_pArea->GetSurfaceMaterialAt(m_vPosition.x, m_vPosition.y);
    CTavString l_sColumn;
    if (l_pTables->m_pSURFACEMAT != nullptr) {
        l_pTables->m_pSURFACEMAT->GetCTavStringEntry(l_nSurface, CTavString("Name"), l_sColumn);
    }
    // Each surface has three sound columns, its name followed by 0, 1 or 2. With the name Stone
    // and a random number of 7, 7 % 3 gives column Stone1. A surface without a name gets no digit,
    // so the column stays empty.
    if (!l_sColumn.IsEmpty()) {
        l_sColumn = l_sColumn + CTavString(qdv::CrtRand() % 3);
    }
    CTavString l_sSound;
    if (l_pTables->m_pFootstepSounds != nullptr) {
        l_pTables->m_pFootstepSounds->GetCTavStringEntry(l_nType, l_sColumn, l_sSound);
    }
    if (!l_sSound.IsEmpty()) {
        PlayClientSoundAt(CResRef(l_sSound), m_vPosition, 0.0f, GetFootstepGroup());
    }
    // This return also skips the water mark and the floor creak below. Feet of these types leave
    // m_bLastSurfaceWater as the last visible step set it.
    for (const int32_t l_nNoVisual : qcvoice::kNoVisualTypes) {
        if (l_nType == l_nNoVisual) {
            return;
        }
    }
    int32_t l_nWater = 0;
    CTavString l_sVisual;
    if (l_pTables->m_pSURFACEMAT != nullptr) {
        l_pTables->m_pSURFACEMAT->GetINTEntry(l_nSurface, CTavString("IsWater"), l_nWater);
        l_pTables->m_pSURFACEMAT->GetCTavStringEntry(l_nSurface, CTavString("Visual"), l_sVisual);
    }
    if (!l_sVisual.IsEmpty()) {
        // Only the step from dry ground into water is a first splash. Steps on dry, water, water
        // give 0, 1, 0.
        const int32_t l_bFirstSplash = l_nWater == 1 && m_bLastSurfaceWater == 0 ? 1 : 0;
        ShowFootstepVisual(l_sVisual, l_bFirstSplash, l_nWater);
    }
    // Must follow the splash test, which needs the surface of the previous step. It is stored even
    // when the surface has no visual.
    m_bLastSurfaceWater = static_cast<uint32_t>(l_nWater);
    if (l_nSurface == kCreakingSurface) {
        PlayFloorCreak(0);
    }
}

void CQDCCreature::RegisterPresenceEvents(Gob* a_pBody)
{
    if (a_pBody == nullptr) {
        return;
    }
    a_pBody->AddEventCallback(&qcvoice::OnFootstepEvent, "snd_Footstep", this);
    a_pBody->AddEventCallback(&qcvoice::OnPersonalRadiusEvent, "GetPersonalRadius", this);
    a_pBody->AddEventCallback(&qcvoice::OnPathEvent, "GetPath", this);
}

// An asking object without a creature leaves r_fRadius untouched, while a creature whose
// appearance has no PERSPACE value answers 0.
void CQDCCreature::OnGetPersonalRadius(Gob* a_pAsking, void* /*a_pRegistered*/, float& r_fRadius)
{
    CQDCCreature* l_pCreature = qcvoice::OwnerOf(a_pAsking);
    if (l_pCreature == nullptr) {
        return;
    }
    const CQDTwoDimArrays* l_pTables = qcvoice::Tables();
    float l_fRadius = 0.0f;
    if (l_pTables == nullptr || l_pTables->m_pAppearance == nullptr ||
        l_pTables->m_pAppearance->GetFLOATEntry(l_pCreature->m_nAppearanceType, CTavString("PERSPACE"), l_fRadius) ==
            0) {
        l_fRadius = 0.0f;
    }
    r_fRadius = l_fRadius;
}

void CQDCCreature::OnGetPath(Gob* a_pAsking, void* /*a_pRegistered*/, CPathAnswer& r_answer)
{
    CQDCCreature* l_pCreature = qcvoice::OwnerOf(a_pAsking);
    if (l_pCreature == nullptr || l_pCreature->m_pPathPoints == nullptr) {
        r_answer.m_nFloatCount = 0;
        r_answer.m_pPoints = nullptr;
        return;
    }
    // The count is in floats, three to a point, so 4 points give 12. The answer points into the
    // creature's own array and is good only while that path is kept.
    r_answer.m_nFloatCount = static_cast<uint32_t>(l_pCreature->m_nPathPointCount) * 3u;
    r_answer.m_pPoints = &l_pCreature->m_pPathPoints[0].x;
}
