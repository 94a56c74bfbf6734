/*
 * Gives a creature a separate head object that hangs on the body's "head_g" node and carries
 * texture, environment-map, shadow and flag calls over to it. Whole-model calls treat the head
 * first, if there is one, and then hand on to CQDCAnimCreature; part calls handle kHeadPart here
 * and pass other part numbers on. Texture, colors and environment map are kept in memories when
 * the caller asks for it, and ReapplyHeadTexture and RestoreEnvironmentMap put them back from
 * there. The class owns the head and deletes it only in RemoveHead.
 */
#include "clientvisuals/qdcanimhead.h"

#include "lumarin/gob.h"

namespace qdcanimhead_cpp {

constexpr const char* kHeadNode = "head_g";
constexpr int kAttachFollow = 0;

}  // namespace qdcanimhead_cpp

namespace cah = qdcanimhead_cpp;

CQDCAnimHead::CQDCAnimHead()
{
    // The base constructors have already run, so this value replaces whatever kind they set.
    m_nModelKind = kModelHead;
}

CQDCAnimHead::~CQDCAnimHead()
{
    // Does nothing if DestroyModel or UnloadModelPart already removed the head, because RemoveHead
    // nulls the pointer.
    RemoveHead();
}

void CQDCAnimHead::RemoveHead()
{
    if (m_pHead != nullptr) {
        // The head leaves its parent before the delete, so the body does not keep a freed child.
        m_pHead->AttachTo(nullptr, nullptr, cah::kAttachFollow);
        delete m_pHead;
        m_pHead = nullptr;
    }
}

Gob* CQDCAnimHead::GetPartObject(uint8_t a_nPart)
{
    return a_nPart == kHeadPart ? m_pHead : CQDCAnimCreature::GetPartObject(a_nPart);
}

int32_t CQDCAnimHead::LoadModel(const CResRef& a_cModel, uint8_t a_nPart)
{
    if (a_nPart == kBodyPart) {
        if (CQDCAnimCreature::LoadModel(a_cModel, a_nPart) == 0) {
            return 0;
        }
        // The head outlives a body load. The body's object may now be a different one, so the head
        // is hung again on the current m_pModel.
        if (m_pHead != nullptr) {
            m_pHead->AttachTo(m_pModel, cah::kHeadNode, cah::kAttachFollow);
        }
        return 1;
    }
    if (a_nPart != kHeadPart) {
        return CQDCAnimCreature::LoadModel(a_cModel, a_nPart);
    }
    const CQDCLowerName l_name(a_cModel);
    // The new head is created before the old one is removed, so a failed load or an empty name
    // returns 0 and keeps the current head.
    Gob* l_pHead = l_name.IsEmpty() ? nullptr : NewGob(l_name.CStr(), "head", nullptr);
    if (l_pHead == nullptr) {
        return 0;
    }
    RemoveHead();
    m_pHead = l_pHead;
    // With m_bColorsKnown at 0, ReapplyHeadTexture does not paint the previous head's colors on
    // this one. The environment memory is not reset, so RestoreEnvironmentMap applies it to the
    // new head too.
    m_headTextureMemory.m_cTexture = a_cModel;
    m_headTextureMemory.m_bColorsKnown = 0;
    m_pHead->AttachTo(m_pModel, cah::kHeadNode, cah::kAttachFollow);
    return 1;
}

int32_t CQDCAnimHead::SetTextureColors(const CResRef& a_cOldTexture, const CResRef& a_cPaletteTexture, uint8_t a_nCount,
                                       const uint16_t* a_pEntries, uint8_t a_nStart, int32_t a_bRemember)
{
    if (m_pHead != nullptr) {
        // The class-qualified call skips any override in a derived class. Its result is dropped;
        // the caller gets the creature's.
        CQDCAnimHead::SetPartTextureColors(kHeadPart, a_cOldTexture, a_cPaletteTexture, a_nCount, a_pEntries, a_nStart,
                                           a_bRemember);
    }
    return CQDCAnimCreature::SetTextureColors(a_cOldTexture, a_cPaletteTexture, a_nCount, a_pEntries, a_nStart,
                                              a_bRemember);
}

int32_t CQDCAnimHead::SetPartTextureColors(uint8_t a_nPart, const CResRef& a_cOldTexture,
                                           const CResRef& a_cPaletteTexture, uint8_t a_nCount,
                                           const uint16_t* a_pEntries, uint8_t a_nStart, int32_t a_bRemember)
{
    if (a_nPart != kHeadPart) {
        return CQDCAnimCreature::SetPartTextureColors(a_nPart, a_cOldTexture, a_cPaletteTexture, a_nCount, a_pEntries,
                                                      a_nStart, a_bRemember);
    }
    if (m_pHead == nullptr) {
        return 0;
    }
    // A null array sends count 0 and a null pointer. Otherwise a_nStart is an index into the
    // array: start 4 with count 3 hands over entries 4 to 6.
    const uint8_t l_nCount = a_pEntries != nullptr ? a_nCount : 0;
    m_pHead->SetPaletteColors(CQDCLowerName(a_cOldTexture).CStr(), CQDCLowerName(a_cPaletteTexture).CStr(), l_nCount,
                              l_nCount != 0 ? a_pEntries + a_nStart : nullptr);
    // Without a_bRemember the change is temporary: the next ReapplyHeadTexture goes back to the
    // remembered look.
    if (a_bRemember != 0) {
        m_headColorMemory.Remember(a_nCount, a_pEntries, a_nStart);
        m_headTextureMemory.m_cTexture = a_cPaletteTexture;
        m_headTextureMemory.m_bColorsKnown = 1;
    }
    return 1;
}

int32_t CQDCAnimHead::ReplaceTexture(const CResRef& a_cOldTexture, const CResRef& a_cNewTexture, int32_t a_bRemember)
{
    if (m_pHead != nullptr) {
        CQDCAnimHead::ReplacePartTexture(kHeadPart, a_cOldTexture, a_cNewTexture, a_bRemember);
    }
    return CQDCAnimCreature::ReplaceTexture(a_cOldTexture, a_cNewTexture, a_bRemember);
}

int32_t CQDCAnimHead::ReplacePartTexture(uint8_t a_nPart, const CResRef& a_cOldTexture, const CResRef& a_cNewTexture,
                                         int32_t a_bRemember)
{
    if (a_nPart != kHeadPart) {
        return CQDCAnimCreature::ReplacePartTexture(a_nPart, a_cOldTexture, a_cNewTexture, a_bRemember);
    }
    if (m_pHead == nullptr) {
        return 0;
    }
    m_pHead->ReplaceTexture(CQDCLowerName(a_cOldTexture).CStr(), CQDCLowerName(a_cNewTexture).CStr());
    // Clearing m_bColorsKnown makes ReapplyHeadTexture take its RestoreTextures branch, so colors
    // remembered earlier are no longer applied.
    if (a_bRemember != 0) {
        m_headTextureMemory.m_cTexture = a_cNewTexture;
        m_headTextureMemory.m_bColorsKnown = 0;
    }
    return 1;
}

int32_t CQDCAnimHead::ReapplyHeadTexture()
{
    if (m_pHead == nullptr) {
        return 0;
    }
    if (m_headTextureMemory.m_bColorsKnown == 0) {
        m_pHead->RestoreTextures();
        return 1;
    }
    // SetPartTextureColors adds m_nStart to the array it gets, so LayOut has to place the first
    // color at that index. The final 0 keeps the memory unchanged while it is being read.
    uint16_t l_anEntries[CQDCColorMemory::kLaidOutSize];
    m_headColorMemory.LayOut(l_anEntries);
    // Through the object's own class, as the creature part does for its sub-objects.
    return SetPartTextureColors(kHeadPart, CResRef(), m_headTextureMemory.m_cTexture, m_headColorMemory.m_nCount,
                                l_anEntries, m_headColorMemory.m_nStart, 0);
}

int32_t CQDCAnimHead::ReapplyTextures()
{
    ReapplyHeadTexture();
    return CQDCAnimCreature::ReapplyTextures();
}

void CQDCAnimHead::UnloadModelPart(uint8_t a_nPart)
{
    if (a_nPart == kHeadPart) {
        RemoveHead();
        return;
    }
    CQDCAnimCreature::UnloadModelPart(a_nPart);
}

void CQDCAnimHead::DestroyModel()
{
    // The head goes first because it hangs on the body model that the creature's version destroys.
    RemoveHead();
    CQDCAnimCreature::DestroyModel();
}

int32_t CQDCAnimHead::SetPartEnvironmentMap(uint8_t a_nPart, int32_t a_bSet, int32_t a_bRemember,
                                            const CResRef& a_cTexture)
{
    if (a_nPart != kHeadPart) {
        return CQDCAnimCreature::SetPartEnvironmentMap(a_nPart, a_bSet, a_bRemember, a_cTexture);
    }
    if (m_pHead == nullptr) {
        return 0;
    }
    // Clearing sends an empty name. The memory still stores a_cTexture then, but with m_bUse at 0,
    // which RestoreEnvironmentMap also turns into an empty name.
    m_pHead->SetEnvironmentMap(CQDCLowerName(a_bSet != 0 ? a_cTexture : CResRef()).CStr());
    if (a_bRemember != 0) {
        m_headEnvironmentMemory.m_cMap = a_cTexture;
        m_headEnvironmentMemory.m_bUse = a_bSet;
    }
    return 1;
}

int32_t CQDCAnimHead::SetEnvironmentMap(int32_t a_bSet, int32_t a_bRemember, const CResRef& a_cTexture)
{
    if (m_pHead != nullptr) {
        m_pHead->SetEnvironmentMap(CQDCLowerName(a_bSet != 0 ? a_cTexture : CResRef()).CStr());
    }
    // Remembered even without a head, unlike in SetPartEnvironmentMap, so RestoreEnvironmentMap
    // can give the map to a head loaded later.
    if (a_bRemember != 0) {
        m_headEnvironmentMemory.m_cMap = a_cTexture;
        m_headEnvironmentMemory.m_bUse = a_bSet;
    }
    return CQDCAnimCreature::SetEnvironmentMap(a_bSet, a_bRemember, a_cTexture);
}

int32_t CQDCAnimHead::RestoreEnvironmentMap()
{
    if (m_pHead != nullptr) {
        const CQDCEnvironmentMemory& r_memory = m_headEnvironmentMemory;
        m_pHead->SetEnvironmentMap(CQDCLowerName(r_memory.m_bUse != 0 ? r_memory.m_cMap : CResRef()).CStr());
    }
    return CQDCAnimCreature::RestoreEnvironmentMap();
}

// Reaches only the head present now; LoadModel makes no such call for a head loaded later. The
// same holds for the flag methods below.
void CQDCAnimHead::EnableShadowCasting()
{
    if (m_pHead != nullptr) {
        m_pHead->SetCastsShadow();
    }
    CQDCAnimCreature::EnableShadowCasting();
}

void CQDCAnimHead::DisableShadowCasting()
{
    if (m_pHead != nullptr) {
        m_pHead->SetNoShadow();
    }
    CQDCAnimCreature::DisableShadowCasting();
}

int32_t CQDCAnimHead::SetEngineFlagOne()
{
    if (m_pHead != nullptr) {
        m_pHead->SetAnimateAlways();
    }
    return CQDCAnimCreature::SetEngineFlagOne();
}

int32_t CQDCAnimHead::ClearEngineFlagOne()
{
    if (m_pHead != nullptr) {
        m_pHead->ClearAnimateAlways();
    }
    return CQDCAnimCreature::ClearEngineFlagOne();
}

void CQDCAnimHead::SetEngineFlagTwo()
{
    if (m_pHead != nullptr) {
        m_pHead->SetHighlightFlag(1);
    }
    CQDCAnimCreature::SetEngineFlagTwo();
}

int32_t CQDCAnimHead::ClearEngineFlagTwo()
{
    if (m_pHead != nullptr) {
        m_pHead->SetHighlightFlag(0);
    }
    return CQDCAnimCreature::ClearEngineFlagTwo();
}
