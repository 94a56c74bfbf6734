/*
 * Gives a body model up to three more graphics objects (tail, wings and cloak), hung on its nodes,
 * and passes model-wide calls on to them before the base class handles the body. The part-wise
 * calls first turn a part id into an index with SubObjectOfPart, and that index selects the object
 * as well as its colour, texture and environment map memory. Calls with the remember argument set
 * store what they applied, and ReapplyTextures and RestoreEnvironmentMap later put it back from
 * there. The objects in m_apSubObjects are owned here and are detached before they are deleted.
 */
#include "clientvisuals/qdcanimcreature.h"

#include <algorithm>
#include <cctype>

#include "lumarin/gob.h"
#include "tavbase/tavresman.h"

namespace qdcanimcreature_cpp {

// Resource type that LoadModel looks up to decide whether a tail or wings texture takes palette
// colours.
constexpr uint16_t kPaletteTextureType = 6;
constexpr int kAttachFollow = 0;

// The part id callers use, the object name handed to NewGob, and the body node to hang on. Tail
// and wings have nodes of their own name; the cloak hangs on "root".
struct SubObjectInfo {
    uint8_t m_nPart;
    const char* m_pObjectName;
    const char* m_pNode;
};

// Per sub-object, in the order of the memory arrays.
constexpr SubObjectInfo kSubObjectInfo[CQDCAnimCreature::kSubObjects] = {
    {CQDCAnimCreature::kTailPart, "tail", "tail"},
    {CQDCAnimCreature::kWingsPart, "wings", "wings"},
    {CQDCAnimCreature::kCloakPart, "cloak", "root"},
};

// a_pEntries is indexed from its beginning, not from the first colour wanted: with a start of 4
// and a count of 3 the engine gets a pointer to entry 4 and reads entries 4 to 6. Without entries
// both count and pointer are cleared, so no offset is ever added to null.
void ApplyColors(Gob* a_pObject, const CResRef& a_cOld, const CResRef& a_cPalette, uint8_t a_nCount,
                 const uint16_t* a_pEntries, uint8_t a_nStart)
{
    const uint8_t l_nCount = a_pEntries != nullptr ? a_nCount : 0;
    a_pObject->SetPaletteColors(CQDCLowerName(a_cOld).CStr(), CQDCLowerName(a_cPalette).CStr(), l_nCount,
                                l_nCount != 0 ? a_pEntries + a_nStart : nullptr);
}

}  // namespace qdcanimcreature_cpp

namespace cac = qdcanimcreature_cpp;

// Keeps at most kMaxColorEntries colours, packed to the front of m_anEntries, with the start
// stored beside them. For a start of 4, a_pEntries[4] lands in m_anEntries[0]. Null entries leave
// a count of 0.
void CQDCColorMemory::Remember(uint8_t a_nCount, const uint16_t* a_pEntries, uint8_t a_nStart)
{
    const uint8_t l_nCount = a_pEntries != nullptr ? a_nCount : 0;
    const uint8_t l_nKept = std::min<uint8_t>(l_nCount, CQDCAnimBase::kMaxColorEntries);
    m_nCount = l_nKept;
    m_nStart = a_nStart;
    // Clears what a longer earlier set left behind, since LayOut copies the whole array and not
    // just m_nCount entries.
    std::fill(std::begin(m_anEntries), std::end(m_anEntries), uint16_t{0});
    if (l_nKept != 0) {
        std::copy(a_pEntries + a_nStart, a_pEntries + a_nStart + l_nKept, m_anEntries);
    }
}

// Undoes the packing of Remember, so that the result can be indexed from m_nStart again:
// m_anEntries[0] goes back to index 4 for a start of 4. The target needs room for m_nStart plus
// the full length of m_anEntries.
void CQDCColorMemory::LayOut(uint16_t (&r_aEntries)[kLaidOutSize]) const
{
    std::fill(std::begin(r_aEntries), std::end(r_aEntries), uint16_t{0});
    std::copy(std::begin(m_anEntries), std::end(m_anEntries), r_aEntries + m_nStart);
}

CQDCLowerName::CQDCLowerName(const CResRef& a_cName)
{
    a_cName.CopyToString(m_aText);
    for (char& r_c : m_aText) {
        // The cast comes first because tolower is undefined for negative values, which a plain
        // char above 127 may be.
        r_c = static_cast<char>(std::tolower(static_cast<unsigned char>(r_c)));
    }
}

CQDCAnimCreature::CQDCAnimCreature()
{
    m_nModelKind = kModelCreature;
    // A cloak is always a palette texture; tail and wings only when one of their name exists.
    m_aTextureMemory[kCloak].m_bColorsKnown = 1;
}

CQDCAnimCreature::~CQDCAnimCreature()
{
    // The base destructor runs after this one, so the sub-objects are off the body before the base
    // part of the model goes.
    for (uint8_t i = 0; i < kSubObjects; ++i) {
        RemoveSubObject(static_cast<ESubObject>(i));
    }
}

// Returns kSubObjects for a part that is no sub-object. Callers must test for it before they index
// the memory arrays, as it lies one past their last element.
CQDCAnimCreature::ESubObject CQDCAnimCreature::SubObjectOfPart(uint8_t a_nPart)
{
    switch (a_nPart) {
        case kTailPart:
            return kTail;
        case kWingsPart:
            return kWings;
        case kCloakPart:
            return kCloak;
        default:
            return kSubObjects;
    }
}

void CQDCAnimCreature::RemoveSubObject(ESubObject a_nSub)
{
    // A reference to the slot, so that clearing it below makes a second removal, or the destructor
    // after DestroyModel, do nothing.
    Gob*& r_pObject = m_apSubObjects[a_nSub];
    if (r_pObject != nullptr) {
        r_pObject->AttachTo(nullptr, nullptr, cac::kAttachFollow);
        delete r_pObject;
        r_pObject = nullptr;
    }
}

// Returns 1 if the named animation itself runs and 0 if "default" had to stand in. The result
// tells which was played, not whether the object moves at all.
int32_t CQDCAnimCreature::PlayWithDefault(Gob* a_pObject, const CTavString& a_sName, float a_fSpeed, int32_t a_nFlags,
                                          float a_fStartTime)
{
    if (a_pObject->PlayAnimation(a_sName.CStr(), a_fSpeed, a_nFlags, a_fStartTime) == 0) {
        a_pObject->PlayAnimation("default", a_fSpeed, a_nFlags, a_fStartTime);
        return 0;
    }
    // The engine itself falls back to "default" for a name its model lacks; only a run of the
    // name itself counts as the name played.
    if ((a_nFlags & kPlayStop) != 0) {
        // A stop request starts no run whose name would need checking, so acceptance by the engine
        // is enough.
        return 1;
    }
    return a_pObject->GetAnimationTime(a_sName.CStr(), nullptr, nullptr) != nullptr ? 1 : 0;
}

Gob* CQDCAnimCreature::GetPartObject(uint8_t a_nPart)
{
    const ESubObject l_nSub = SubObjectOfPart(a_nPart);
    // A sub-object that is not loaded gives null here; the base class is asked only about other
    // parts.
    return l_nSub != kSubObjects ? m_apSubObjects[l_nSub] : CQDCAnimBase::GetPartObject(a_nPart);
}

// Loads either the body or one sub-object. A failed load of a sub-object returns 0 and leaves the
// present one, with its memory, in place.
int32_t CQDCAnimCreature::LoadModel(const CResRef& a_cModel, uint8_t a_nPart)
{
    if (a_nPart == kBodyPart) {
        if (CQDCAnimBase::LoadModel(a_cModel, a_nPart) == 0) {
            return 0;
        }
        // The sub-objects outlive a change of body, so they are hung on m_pModel as it stands
        // after the base load; otherwise they would not follow the new body.
        for (uint8_t i = 0; i < kSubObjects; ++i) {
            if (m_apSubObjects[i] != nullptr) {
                m_apSubObjects[i]->AttachTo(m_pModel, cac::kSubObjectInfo[i].m_pNode, cac::kAttachFollow);
            }
        }
        return 1;
    }
    const ESubObject l_nSub = SubObjectOfPart(a_nPart);
    if (l_nSub == kSubObjects) {
        return 0;
    }
    const CQDCLowerName l_name(a_cModel);
    // Made before the old object is removed, so an empty name or a failed creation costs nothing.
    Gob* l_pObject =
        l_name.IsEmpty() ? nullptr : NewGob(l_name.CStr(), cac::kSubObjectInfo[l_nSub].m_pObjectName, nullptr);
    if (l_pObject == nullptr) {
        return 0;
    }
    // A second load of the same part would leave the first object hanging on the body for good.
    RemoveSubObject(l_nSub);
    m_apSubObjects[l_nSub] = l_pObject;
    CQDCTextureMemory& r_texture = m_aTextureMemory[l_nSub];
    // The model's name doubles as its texture name until a remembering call stores another.
    r_texture.m_cTexture = a_cModel;
    if (l_nSub == kCloak) {
        r_texture.m_bColorsKnown = 1;
    } else {
        // Without a resource manager the texture counts as plain, and ReapplyTextures then takes
        // the RestoreTextures path.
        r_texture.m_bColorsKnown =
            g_pTavResMan != nullptr && g_pTavResMan->Exists(a_cModel, cac::kPaletteTextureType, nullptr) != 0 ? 1 : 0;
    }
    l_pObject->AttachTo(m_pModel, cac::kSubObjectInfo[l_nSub].m_pNode, cac::kAttachFollow);
    return 1;
}

// Colours the loaded sub-objects and then the body. The result is that of the base class alone,
// and the memory of sub-objects that are not loaded stays as it was.
int32_t CQDCAnimCreature::SetTextureColors(const CResRef& a_cOldTexture, const CResRef& a_cPaletteTexture,
                                           uint8_t a_nCount, const uint16_t* a_pEntries, uint8_t a_nStart,
                                           int32_t a_bRemember)
{
    for (uint8_t i = 0; i < kSubObjects; ++i) {
        if (m_apSubObjects[i] == nullptr) {
            continue;
        }
        cac::ApplyColors(m_apSubObjects[i], a_cOldTexture, a_cPaletteTexture, a_nCount, a_pEntries, a_nStart);
        if (a_bRemember != 0) {
            m_aColorMemory[i].Remember(a_nCount, a_pEntries, a_nStart);
            m_aTextureMemory[i].m_cTexture = a_cPaletteTexture;
            m_aTextureMemory[i].m_bColorsKnown = 1;
        }
    }
    return CQDCAnimBase::SetTextureColors(a_cOldTexture, a_cPaletteTexture, a_nCount, a_pEntries, a_nStart,
                                          a_bRemember);
}

int32_t CQDCAnimCreature::SetPartTextureColors(uint8_t a_nPart, const CResRef& a_cOldTexture,
                                               const CResRef& a_cPaletteTexture, uint8_t a_nCount,
                                               const uint16_t* a_pEntries, uint8_t a_nStart, int32_t a_bRemember)
{
    // Returns 0 for an unknown part, which would otherwise fall through to the body below, because
    // SubObjectOfPart gives kSubObjects for it too.
    if (!IsKnownPart(a_nPart)) {
        return 0;
    }
    const ESubObject l_nSub = SubObjectOfPart(a_nPart);
    if (l_nSub == kSubObjects) {
        // The body alone: the whole-model operation of this class would colour every sub-object.
        return CQDCAnimBase::SetTextureColors(a_cOldTexture, a_cPaletteTexture, a_nCount, a_pEntries, a_nStart,
                                              a_bRemember);
    }
    if (m_apSubObjects[l_nSub] == nullptr) {
        return 0;
    }
    cac::ApplyColors(m_apSubObjects[l_nSub], a_cOldTexture, a_cPaletteTexture, a_nCount, a_pEntries, a_nStart);
    if (a_bRemember != 0) {
        m_aColorMemory[l_nSub].Remember(a_nCount, a_pEntries, a_nStart);
        m_aTextureMemory[l_nSub].m_cTexture = a_cPaletteTexture;
        m_aTextureMemory[l_nSub].m_bColorsKnown = 1;
    }
    return 1;
}

int32_t CQDCAnimCreature::ReplaceTexture(const CResRef& a_cOldTexture, const CResRef& a_cNewTexture,
                                         int32_t a_bRemember)
{
    for (uint8_t i = 0; i < kSubObjects; ++i) {
        if (m_apSubObjects[i] == nullptr) {
            continue;
        }
        m_apSubObjects[i]->ReplaceTexture(CQDCLowerName(a_cOldTexture).CStr(), CQDCLowerName(a_cNewTexture).CStr());
        if (a_bRemember != 0) {
            m_aTextureMemory[i].m_cTexture = a_cNewTexture;
            // After a replacement tail and wings count as plainly textured, so ReapplyTextures no
            // longer colours them. The cloak keeps its palette state.
            m_aTextureMemory[i].m_bColorsKnown = i == kCloak ? 1 : 0;
        }
    }
    return CQDCAnimBase::ReplaceTexture(a_cOldTexture, a_cNewTexture, a_bRemember);
}

int32_t CQDCAnimCreature::ReplacePartTexture(uint8_t a_nPart, const CResRef& a_cOldTexture,
                                             const CResRef& a_cNewTexture, int32_t a_bRemember)
{
    if (!IsKnownPart(a_nPart)) {
        return 0;
    }
    const ESubObject l_nSub = SubObjectOfPart(a_nPart);
    // Calls the base class by name, since this class's own ReplaceTexture would change the
    // sub-objects as well.
    if (l_nSub == kSubObjects) {
        return CQDCAnimBase::ReplaceTexture(a_cOldTexture, a_cNewTexture, a_bRemember);
    }
    if (m_apSubObjects[l_nSub] == nullptr) {
        return 0;
    }
    m_apSubObjects[l_nSub]->ReplaceTexture(CQDCLowerName(a_cOldTexture).CStr(), CQDCLowerName(a_cNewTexture).CStr());
    if (a_bRemember != 0) {
        m_aTextureMemory[l_nSub].m_cTexture = a_cNewTexture;
        m_aTextureMemory[l_nSub].m_bColorsKnown = l_nSub == kCloak ? 1 : 0;
    }
    return 1;
}

// Puts remembered looks back on: colours where m_bColorsKnown is set, the engine's own restore
// elsewhere.
int32_t CQDCAnimCreature::ReapplyTextures()
{
    for (uint8_t i = 0; i < kSubObjects; ++i) {
        if (m_apSubObjects[i] == nullptr) {
            continue;
        }
        if (m_aTextureMemory[i].m_bColorsKnown != 0) {
            // Through the object's own class: a derived model may answer the part itself.
            const CQDCColorMemory& r_colors = m_aColorMemory[i];
            // SetPartTextureColors adds the start to the pointer again, so the packed colours must
            // first be spread out. Passing m_anEntries directly with a start of 4 would skip the
            // first four colours.
            uint16_t l_anEntries[CQDCColorMemory::kLaidOutSize];
            r_colors.LayOut(l_anEntries);
            // The last argument is 0 so that the memory r_colors refers to is not rewritten while
            // it is being applied.
            SetPartTextureColors(cac::kSubObjectInfo[i].m_nPart, CResRef(), m_aTextureMemory[i].m_cTexture,
                                 r_colors.m_nCount, l_anEntries, r_colors.m_nStart, 0);
        } else {
            m_apSubObjects[i]->RestoreTextures();
        }
    }
    return CQDCAnimBase::ReapplyTextures();
}

int32_t CQDCAnimCreature::PlayAnimation(uint16_t a_nAnimation, float a_fSpeed, int32_t a_nFlags, float a_fStartTime)
{
    const CTavString l_sName = GetAnimationName(a_nAnimation);
    // A speed of 0 means normal speed for tail and wings; the base class receives the caller's
    // value unchanged.
    const float l_fSpeed = a_fSpeed == 0.0f ? 1.0f : a_fSpeed;
    // The cloak is left out here, though PlayPartAnimation can still address it.
    for (ESubObject l_nSub : {kTail, kWings}) {
        if (m_apSubObjects[l_nSub] != nullptr) {
            PlayWithDefault(m_apSubObjects[l_nSub], l_sName, l_fSpeed, a_nFlags, a_fStartTime);
        }
    }
    return CQDCAnimBase::PlayAnimation(a_nAnimation, a_fSpeed, a_nFlags, a_fStartTime);
}

int32_t CQDCAnimCreature::PlayPartAnimation(uint8_t a_nPart, uint16_t a_nAnimation, float a_fSpeed, int32_t a_nFlags,
                                            float a_fStartTime)
{
    if (a_nPart == kBodyPart) {
        // Goes straight to the base class, so the body can change its animation while tail and
        // wings keep theirs.
        return CQDCAnimBase::PlayAnimation(a_nAnimation, a_fSpeed, a_nFlags, a_fStartTime);
    }
    const ESubObject l_nSub = SubObjectOfPart(a_nPart);
    if (l_nSub == kSubObjects || m_apSubObjects[l_nSub] == nullptr) {
        return 0;
    }
    return PlayWithDefault(m_apSubObjects[l_nSub], GetAnimationName(a_nAnimation), a_fSpeed, a_nFlags, a_fStartTime);
}

void CQDCAnimCreature::UnloadModelPart(uint8_t a_nPart)
{
    const ESubObject l_nSub = SubObjectOfPart(a_nPart);
    if (l_nSub != kSubObjects) {
        RemoveSubObject(l_nSub);
        return;
    }
    CQDCAnimBase::UnloadModelPart(a_nPart);
}

void CQDCAnimCreature::DestroyModel()
{
    // The sub-objects are detached while the body they hang on still exists.
    for (uint8_t i = 0; i < kSubObjects; ++i) {
        RemoveSubObject(static_cast<ESubObject>(i));
    }
    CQDCAnimBase::DestroyModel();
}

int32_t CQDCAnimCreature::SetPartEnvironmentMap(uint8_t a_nPart, int32_t a_bSet, int32_t a_bRemember,
                                                const CResRef& a_cTexture)
{
    const ESubObject l_nSub = SubObjectOfPart(a_nPart);
    if (l_nSub == kSubObjects) {
        return a_nPart == kBodyPart ? CQDCAnimBase::SetEnvironmentMap(a_bSet, a_bRemember, a_cTexture) : 0;
    }
    if (m_apSubObjects[l_nSub] == nullptr) {
        return 0;
    }
    // Switching off hands the engine a default CResRef, while the memory below still stores the
    // caller's texture along with the off state.
    m_apSubObjects[l_nSub]->SetEnvironmentMap(CQDCLowerName(a_bSet != 0 ? a_cTexture : CResRef()).CStr());
    if (a_bRemember != 0) {
        m_aEnvironmentMemory[l_nSub].m_cMap = a_cTexture;
        m_aEnvironmentMemory[l_nSub].m_bUse = a_bSet;
    }
    return 1;
}

int32_t CQDCAnimCreature::SetEnvironmentMap(int32_t a_bSet, int32_t a_bRemember, const CResRef& a_cTexture)
{
    const CQDCLowerName l_map(a_bSet != 0 ? a_cTexture : CResRef());
    for (uint8_t i = 0; i < kSubObjects; ++i) {
        if (m_apSubObjects[i] != nullptr) {
            m_apSubObjects[i]->SetEnvironmentMap(l_map.CStr());
        }
        // Outside the null test on purpose: a sub-object loaded later finds the setting in its
        // memory when RestoreEnvironmentMap runs.
        if (a_bRemember != 0) {
            m_aEnvironmentMemory[i].m_cMap = a_cTexture;
            m_aEnvironmentMemory[i].m_bUse = a_bSet;
        }
    }
    return CQDCAnimBase::SetEnvironmentMap(a_bSet, a_bRemember, a_cTexture);
}

int32_t CQDCAnimCreature::RestoreEnvironmentMap()
{
    for (uint8_t i = 0; i < kSubObjects; ++i) {
        if (m_apSubObjects[i] != nullptr) {
            const CQDCEnvironmentMemory& r_memory = m_aEnvironmentMemory[i];
            // m_bUse decides, not the stored name, which may be left from a call that switched the
            // map off.
            m_apSubObjects[i]->SetEnvironmentMap(
                CQDCLowerName(r_memory.m_bUse != 0 ? r_memory.m_cMap : CResRef()).CStr());
        }
    }
    return CQDCAnimBase::RestoreEnvironmentMap();
}

void CQDCAnimCreature::EnableShadowCasting()
{
    for (Gob* l_pObject : m_apSubObjects) {
        if (l_pObject != nullptr) {
            l_pObject->SetCastsShadow();
        }
    }
    CQDCAnimBase::EnableShadowCasting();
}

void CQDCAnimCreature::DisableShadowCasting()
{
    for (Gob* l_pObject : m_apSubObjects) {
        if (l_pObject != nullptr) {
            l_pObject->SetNoShadow();
        }
    }
    CQDCAnimBase::DisableShadowCasting();
}

// Flag one is the animate-always mark on the sub-objects; the returned value comes from the base
// class alone.
int32_t CQDCAnimCreature::SetEngineFlagOne()
{
    for (Gob* l_pObject : m_apSubObjects) {
        if (l_pObject != nullptr) {
            l_pObject->SetAnimateAlways();
        }
    }
    return CQDCAnimBase::SetEngineFlagOne();
}

int32_t CQDCAnimCreature::ClearEngineFlagOne()
{
    for (Gob* l_pObject : m_apSubObjects) {
        if (l_pObject != nullptr) {
            l_pObject->ClearAnimateAlways();
        }
    }
    return CQDCAnimBase::ClearEngineFlagOne();
}

// Flag two is the highlight flag, set to 1 on the sub-objects here and to 0 in ClearEngineFlagTwo.
void CQDCAnimCreature::SetEngineFlagTwo()
{
    for (Gob* l_pObject : m_apSubObjects) {
        if (l_pObject != nullptr) {
            l_pObject->SetHighlightFlag(1);
        }
    }
    CQDCAnimBase::SetEngineFlagTwo();
}

int32_t CQDCAnimCreature::ClearEngineFlagTwo()
{
    for (Gob* l_pObject : m_apSubObjects) {
        if (l_pObject != nullptr) {
            l_pObject->SetHighlightFlag(0);
        }
    }
    return CQDCAnimBase::ClearEngineFlagTwo();
}
