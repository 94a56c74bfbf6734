/*
 * Keeps a creature's body as one scene object whose node tree takes in the part models numbered
 * below kRobePart, while the robe is an object of its own hung on the body's root. LoadModel and
 * UnloadModelPart choose between these two ways and the base class, which handles head, tail,
 * wings and cloak. m_asPartModels records what is worn, and those names are also the keys for
 * taking trees out again, so parts must go before the body does. Calls for the whole creature
 * reach the robe here first and then continue in CQDCAnimHeadHands or, for overlays, CQDCAnimBase.
 */
#include "clientvisuals/qdcanimpartbased.h"

#include <algorithm>

#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/gob.h"
#include "tavbase/twoda.h"

namespace qdcanimpartbased_cpp {

constexpr int kAttachFollow = 0;
// SetPartTextureColors refuses any other count for a tree part or robe, and copies this many
// entries into the shared memory.
constexpr uint8_t kPartColorEntries = 10;

// The ids whose play request starts an overlay: robe and cloak follow them through the overlay
// operation instead.
bool StartsOverlay(uint16_t a_nAnimation)
{
    return CQDCAnimBase::IsOverlayPlayRequest(a_nAnimation);
}

// Both outputs are passed as null because just the returned pointer matters: non-null means the
// object is running the animation.
bool RunsAnimation(Gob* a_pObject, const CTavString& a_sName)
{
    return a_pObject->GetAnimationTime(a_sName.CStr(), nullptr, nullptr) != nullptr;
}

}  // namespace qdcanimpartbased_cpp

namespace capb = qdcanimpartbased_cpp;

CQDCAnimPartBased::CQDCAnimPartBased()
{
    // Set in the body, after the base constructors have finished, so this value is the one that
    // stays.
    m_nModelKind = kModelPartBased;
}

CQDCAnimPartBased::~CQDCAnimPartBased()
{
    // Has to run while the robe pointer and the part names are still alive, hence here and not in
    // a base destructor.
    CQDCAnimPartBased::DestroyModel();
}

// The part number is the row in the part table. The output is emptied before any check, so an
// early failure never leaves an old node name behind; a row whose NODENAME is empty also counts as
// a failure.
bool CQDCAnimPartBased::PartNode(uint8_t a_nPart, CTavString& r_sNode)
{
    r_sNode = CTavString();
    const CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    const C2DA* l_pTable = l_pTables != nullptr ? l_pTables->m_pCAPart.get() : nullptr;
    if (l_pTable == nullptr || a_nPart >= kParts) {
        return false;
    }
    return l_pTable->GetCTavStringEntry(a_nPart, CTavString("NODENAME"), r_sNode) != 0 && !r_sNode.IsEmpty();
}

// Zero is returned without a body, for an animation that is not running, and for one at its very
// start. A caller that must tell these apart asks RunsAnimation first, as PlayAnimation does.
float CQDCAnimPartBased::BodyTimeOf(const CTavString& a_sName)
{
    if (m_pModel == nullptr) {
        return 0.0f;
    }
    float l_fTime = 0.0f;
    return m_pModel->GetAnimationTime(a_sName.CStr(), &l_fTime, nullptr) != nullptr ? l_fTime : 0.0f;
}

void CQDCAnimPartBased::RemoveRobe()
{
    if (m_pRobe != nullptr) {
        // Detached before deletion, so the object no longer hangs on the body when its memory
        // goes.
        m_pRobe->AttachTo(nullptr, nullptr, capb::kAttachFollow);
        delete m_pRobe;
        m_pRobe = nullptr;
    }
    // Cleared even when there was no robe object, which keeps name and pointer in step.
    m_asPartModels[kRobePart] = CTavString();
}

// Needs a robe but not a body: with m_pModel null the robe is left without a parent, and LoadModel
// calls this again once a body arrives.
void CQDCAnimPartBased::HangRobe()
{
    m_pRobe->AttachTo(m_pModel, "root", capb::kAttachFollow);
    // Picking the robe picks the creature.
    if (m_pModel != nullptr) {
        m_pRobe->SetUserData(m_pModel->GetUserData());
        m_pRobe->SetUserData2(m_pModel->GetUserData2());
    }
}

// Must run before the body is destroyed, since the trees are removed from m_pModel by name.
// Without a body the names are still cleared, so no part is reported that no longer exists.
void CQDCAnimPartBased::RemoveAllParts()
{
    for (uint8_t i = 0; i < kRobePart; ++i) {
        if (!m_asPartModels[i].IsEmpty()) {
            if (m_pModel != nullptr) {
                m_pModel->RemovePartTree(m_asPartModels[i].CStr());
            }
            m_asPartModels[i] = CTavString();
        }
    }
    // The loop stops short of the robe because it has no tree in the body; this call ends in
    // RemoveRobe.
    UnloadModelPart(kRobePart);
}

// Numbers from kParts up, which would lie past the array, give an empty text.
CTavString CQDCAnimPartBased::GetPartName(uint8_t a_nPart) const
{
    return a_nPart < kParts ? m_asPartModels[a_nPart] : CTavString();
}

// Parts below the robe are nodes inside the body and have no object in this class, so just the
// robe is answered here.
Gob* CQDCAnimPartBased::GetPartObject(uint8_t a_nPart)
{
    return a_nPart == kRobePart ? m_pRobe : CQDCAnimHeadHands::GetPartObject(a_nPart);
}

// Returns 1 when the part was taken and 0 when it was refused. In the robe and tree branches the
// refusals come before the first change, so what was worn stays on.
int32_t CQDCAnimPartBased::LoadModel(const CResRef& a_cModel, uint8_t a_nPart)
{
    if (a_nPart == kBodyPart || a_nPart == kHeadPart || a_nPart == kTailPart || a_nPart == kWingsPart ||
        a_nPart == kCloakPart) {
        if (CQDCAnimHeadHands::LoadModel(a_cModel, a_nPart) == 0) {
            return 0;
        }
        // The robe outlives a body replaced without being removed first; it would stay behind where
        // the old body stood.
        if (a_nPart == kBodyPart && m_pRobe != nullptr) {
            HangRobe();
        }
        return 1;
    }
    if (a_nPart > kRobePart) {
        return 0;
    }
    // The lower-case form goes to the engine and into m_asPartModels alike, so a later
    // RemovePartTree asks for the same spelling that was added.
    const CQDCLowerName l_name(a_cModel);
    if (a_nPart == kRobePart) {
        // The new robe is made before the old one is removed; an empty name or a failed creation
        // therefore leaves the old robe in place.
        Gob* l_pRobe = l_name.IsEmpty() ? nullptr : NewGob(l_name.CStr(), "robe", nullptr);
        if (l_pRobe == nullptr) {
            return 0;
        }
        RemoveRobe();
        m_pRobe = l_pRobe;
        HangRobe();
        // A fresh object has seen none of the earlier environment map calls, so the remembered map
        // is handed to it now.
        m_pRobe->SetEnvironmentMap(CQDCLowerName(m_cRememberedEnvironmentMap).CStr());
    } else {
        CTavString l_sNode;
        // A tree part needs a body to grow in and a node from the part table to grow at.
        if (m_pModel == nullptr || !PartNode(a_nPart, l_sNode)) {
            return 0;
        }
        // A part loaded over another would leave the first one's tree in the body for good.
        if (!m_asPartModels[a_nPart].IsEmpty()) {
            m_pModel->RemovePartTree(m_asPartModels[a_nPart].CStr());
        }
        m_pModel->AddModelAt(l_name.CStr(), l_sNode.CStr());
    }
    // From here on a non-empty name means the part is present, which is what removal and
    // ReapplyTextures test.
    m_asPartModels[a_nPart] = CTavString(l_name.CStr());
    // With the colour flag off, ReapplyTextures restores plain textures until a remembered
    // recolouring switches it on.
    m_aPartTextures[a_nPart].m_cTexture = a_cModel;
    m_aPartTextures[a_nPart].m_bColors = 0;
    return 1;
}

// Colours the robe, then lets the base class do the rest with the arguments as they came. The
// base's result is the one returned.
int32_t CQDCAnimPartBased::SetTextureColors(const CResRef& a_cOldTexture, const CResRef& a_cPaletteTexture,
                                            uint8_t a_nCount, const uint16_t* a_pEntries, uint8_t a_nStart,
                                            int32_t a_bRemember)
{
    // Missing entries count as zero entries for the robe, so the pointer below is never moved from
    // null.
    const uint8_t l_nCount = a_pEntries != nullptr ? a_nCount : 0;
    if (m_pRobe != nullptr) {
        m_pRobe->SetPaletteColors(CQDCLowerName(a_cOldTexture).CStr(), CQDCLowerName(a_cPaletteTexture).CStr(),
                                  l_nCount, l_nCount != 0 ? a_pEntries + a_nStart : nullptr);
    }
    // Written with or without a robe; loading a robe later overwrites both fields.
    if (a_bRemember != 0) {
        m_aPartTextures[kRobePart].m_cTexture = a_cPaletteTexture;
        m_aPartTextures[kRobePart].m_bColors = 1;
    }
    return CQDCAnimHeadHands::SetTextureColors(a_cOldTexture, a_cPaletteTexture, a_nCount, a_pEntries, a_nStart,
                                               a_bRemember);
}

// Wings, cloak and higher numbers belong to the base class and are sent there before the checks on
// count and pointer, which apply to tree parts and robe alone.
int32_t CQDCAnimPartBased::SetPartTextureColors(uint8_t a_nPart, const CResRef& a_cPartModel,
                                                const CResRef& a_cPaletteTexture, uint8_t a_nCount,
                                                const uint16_t* a_pEntries, uint8_t a_nStart, int32_t a_bRemember)
{
    if (a_nPart >= kWingsPart || a_nPart == kCloakPart) {
        return CQDCAnimHeadHands::SetPartTextureColors(a_nPart, a_cPartModel, a_cPaletteTexture, a_nCount, a_pEntries,
                                                       a_nStart, a_bRemember);
    }
    if (a_nPart > kRobePart || m_pModel == nullptr || a_nCount != capb::kPartColorEntries || a_pEntries == nullptr) {
        return 0;
    }
    const CQDCLowerName l_partModel(a_cPartModel);
    const CQDCLowerName l_texture(a_cPaletteTexture);
    // The robe is coloured in its own object and then, like the other parts, by model name in the
    // body.
    if (a_nPart == kRobePart && m_pRobe != nullptr) {
        m_pRobe->SetPartPaletteColors(l_partModel.CStr(), l_texture.CStr(), a_nCount, a_pEntries + a_nStart);
    }
    // Colours the node tree that the part's model added to the body.
    m_pModel->SetPartPaletteColors(l_partModel.CStr(), l_texture.CStr(), a_nCount, a_pEntries + a_nStart);
    if (a_bRemember != 0) {
        m_aPartTextures[a_nPart].m_cTexture = a_cPaletteTexture;
        m_aPartTextures[a_nPart].m_bColors = 1;
        // The window is stored from index 0: with a_nStart 20, entries 20 to 29 land in 0 to 9 and
        // m_nColorEntryStart keeps the 20. One memory serves tree parts and robe, so each
        // remembered call replaces the last.
        std::copy(a_pEntries + a_nStart, a_pEntries + a_nStart + capb::kPartColorEntries, m_anColorEntries);
        m_nColorEntryCount = a_nCount;
        m_nColorEntryStart = a_nStart;
    }
    return 1;
}

int32_t CQDCAnimPartBased::ReplaceTexture(const CResRef& a_cOldTexture, const CResRef& a_cNewTexture,
                                          int32_t a_bRemember)
{
    if (m_pRobe != nullptr) {
        m_pRobe->ReplaceTexture(CQDCLowerName(a_cOldTexture).CStr(), CQDCLowerName(a_cNewTexture).CStr());
    }
    // Turning the colour flag off stops ReapplyTextures from laying an older palette over the new
    // texture.
    if (a_bRemember != 0) {
        m_aPartTextures[kRobePart].m_cTexture = a_cNewTexture;
        m_aPartTextures[kRobePart].m_bColors = 0;
    }
    return CQDCAnimHeadHands::ReplaceTexture(a_cOldTexture, a_cNewTexture, a_bRemember);
}

// For tree parts and robe the number selects the memory to update, not the area changed: the swap
// goes by texture name through the entire body and through the robe.
int32_t CQDCAnimPartBased::ReplacePartTexture(uint8_t a_nPart, const CResRef& a_cOldTexture,
                                              const CResRef& a_cNewTexture, int32_t a_bRemember)
{
    if (a_nPart >= kWingsPart || a_nPart == kCloakPart) {
        return CQDCAnimHeadHands::ReplacePartTexture(a_nPart, a_cOldTexture, a_cNewTexture, a_bRemember);
    }
    if (a_nPart > kRobePart || m_pModel == nullptr) {
        return 0;
    }
    if (a_bRemember != 0) {
        m_aPartTextures[a_nPart].m_cTexture = a_cNewTexture;
        m_aPartTextures[a_nPart].m_bColors = 0;
    }
    const CQDCLowerName l_old(a_cOldTexture);
    const CQDCLowerName l_new(a_cNewTexture);
    if (m_pRobe != nullptr) {
        m_pRobe->ReplaceTexture(l_old.CStr(), l_new.CStr());
    }
    return m_pModel->ReplaceTexture(l_old.CStr(), l_new.CStr());
}

// Puts remembered colours back and restores the textures of whatever was not coloured. The
// recolouring calls pass 0 for a_bRemember, so replaying the memory does not rewrite it.
int32_t CQDCAnimPartBased::ReapplyTextures()
{
    // Holds references to the memories, so the table is valid just within this call.
    struct Remembered {
        uint8_t m_nPart;
        Gob* m_pObject;
        const CQDCTextureMemory& r_texture;
        const CQDCColorMemory& r_colors;
    };
    const Remembered l_sub[] = {
        {kHeadPart, m_pHead, m_headTextureMemory, m_headColorMemory},
        {kTailPart, m_apSubObjects[kTail], m_aTextureMemory[kTail], m_aColorMemory[kTail]},
        {kWingsPart, m_apSubObjects[kWings], m_aTextureMemory[kWings], m_aColorMemory[kWings]},
        {kCloakPart, m_apSubObjects[kCloak], m_aTextureMemory[kCloak], m_aColorMemory[kCloak]},
    };
    uint16_t l_anEntries[CQDCColorMemory::kLaidOutSize];
    for (const Remembered& r_sub : l_sub) {
        if (r_sub.m_pObject == nullptr) {
            continue;
        }
        if (r_sub.r_texture.m_bColorsKnown != 0) {
            // The entries are laid out at their start offset because SetPartTextureColors adds
            // that offset again when it reads them.
            r_sub.r_colors.LayOut(l_anEntries);
            SetPartTextureColors(r_sub.m_nPart, CResRef(), r_sub.r_texture.m_cTexture, r_sub.r_colors.m_nCount,
                                 l_anEntries, r_sub.r_colors.m_nStart, 0);
        } else {
            r_sub.m_pObject->RestoreTextures();
        }
    }
    if (m_pModel == nullptr) {
        return 1;
    }
    // The parts share one colour memory, the last applied to any of them.
    std::fill(std::begin(l_anEntries), std::end(l_anEntries), uint16_t{0});
    // Undoes the shift made on storing: with a start of 20, stored entry 0 returns to index 20.
    // The buffer must hold the start plus the full length of m_anColorEntries.
    std::copy(std::begin(m_anColorEntries), std::end(m_anColorEntries), l_anEntries + m_nColorEntryStart);
    for (uint8_t i = 0; i < kParts; ++i) {
        if (m_asPartModels[i].IsEmpty()) {
            continue;
        }
        if (m_aPartTextures[i].m_bColors != 0) {
            SetPartTextureColors(i, CResRef(m_asPartModels[i]), m_aPartTextures[i].m_cTexture, m_nColorEntryCount,
                                 l_anEntries, m_nColorEntryStart, 0);
        } else {
            m_pModel->RestoreTextures();
        }
    }
    return 1;
}

// Robe and cloak are started before the base starts the body, so all of them can share one start
// time read from the body beforehand.
int32_t CQDCAnimPartBased::PlayAnimation(uint16_t a_nAnimation, float a_fSpeed, int32_t a_nFlags, float a_fStartTime)
{
    Gob* l_pCloak = m_apSubObjects[kCloak];
    if (m_pRobe == nullptr && l_pCloak == nullptr) {
        return CQDCAnimHeadHands::PlayAnimation(a_nAnimation, a_fSpeed, a_nFlags, a_fStartTime);
    }
    const CTavString l_sName = GetAnimationName(a_nAnimation);
    float l_fRobeSpeed = a_fSpeed;
    // Backward play is a negative speed: 1.5 becomes -1.5, while -1.5 is already backward and
    // stays.
    if (IsReversedAnimation(a_nAnimation) && l_fRobeSpeed >= 0.0f) {
        l_fRobeSpeed = -l_fRobeSpeed;
    }
    // Robe and cloak treat zero as normal speed; the base call still receives a_fSpeed unchanged.
    if (l_fRobeSpeed == 0.0f) {
        l_fRobeSpeed = 1.0f;
    }
    // A body that already runs the animation goes on from where it stands, and robe and cloak with it.
    float l_fStart = a_fStartTime;
    if (m_pModel != nullptr && capb::RunsAnimation(m_pModel, l_sName)) {
        l_fStart = BodyTimeOf(l_sName);
    }
    if (!capb::StartsOverlay(a_nAnimation)) {
        for (Gob* l_pObject : {m_pRobe, l_pCloak}) {
            if (l_pObject != nullptr) {
                PlayWithDefault(l_pObject, l_sName, l_fRobeSpeed, a_nFlags, l_fStart);
            }
        }
    }
    // Passes the adjusted start and not a_fStartTime, otherwise the body would jump while robe and
    // cloak carried on.
    return CQDCAnimHeadHands::PlayAnimation(a_nAnimation, a_fSpeed, a_nFlags, l_fStart);
}

// Mirrors the overlay onto robe and cloak, then goes directly to CQDCAnimBase for the body.
// DescribeOverlay is asked only if one of the two exists.
int32_t CQDCAnimPartBased::PlayOverlayAnimation(uint16_t a_nAnimation, int32_t a_bStart)
{
    Gob* l_pCloak = m_apSubObjects[kCloak];
    COverlayPlay l_play;
    if ((m_pRobe != nullptr || l_pCloak != nullptr) && DescribeOverlay(a_nAnimation, a_bStart, l_play) &&
        !l_play.m_sName.IsEmpty()) {
        if (a_bStart == 1) {
            // A start time of zero means none was given: if the body is 0.4 into the overlay, robe
            // and cloak join at 0.4.
            const float l_fStart = l_play.m_fStartTime != 0.0f ? l_play.m_fStartTime : BodyTimeOf(l_play.m_sName);
            for (Gob* l_pObject : {m_pRobe, l_pCloak}) {
                if (l_pObject != nullptr) {
                    l_pObject->PlayAnimation(l_play.m_sName.CStr(), l_play.m_fSpeed, l_play.m_nFlags, l_fStart);
                }
            }
        } else {
            // Every a_bStart other than 1 lands here. The running test matters because the call
            // below would otherwise start an animation the object was not playing.
            for (Gob* l_pObject : {m_pRobe, l_pCloak}) {
                if (l_pObject != nullptr && capb::RunsAnimation(l_pObject, l_play.m_sName)) {
                    l_pObject->PlayAnimation(l_play.m_sName.CStr(), l_play.m_fSpeed, l_play.m_nFlags, 0.0f);
                }
            }
        }
    }
    return CQDCAnimBase::PlayOverlayAnimation(a_nAnimation, a_bStart);
}

// Asking for a part that is not worn changes nothing, as an empty name or null robe is skipped.
void CQDCAnimPartBased::UnloadModelPart(uint8_t a_nPart)
{
    if (a_nPart < kRobePart) {
        if (!m_asPartModels[a_nPart].IsEmpty()) {
            if (m_pModel != nullptr) {
                m_pModel->RemovePartTree(m_asPartModels[a_nPart].CStr());
            }
            m_asPartModels[a_nPart] = CTavString();
        }
        return;
    }
    switch (a_nPart) {
        case kRobePart:
            RemoveRobe();
            return;
        case kCloakPart:
        case kWingsPart:
        case kTailPart:
            RemoveSubObject(SubObjectOfPart(a_nPart));
            return;
        case kHeadPart:
            CQDCAnimHeadHands::UnloadModelPart(a_nPart);
            return;
        case kBodyPart:
            // Trees and robe come off while the body still exists; the base call then removes the
            // body itself.
            RemoveAllParts();
            CQDCAnimHeadHands::UnloadModelPart(a_nPart);
            return;
        default:
            return;
    }
}

// Parts first, for the same reason as when the body is unloaded. Afterwards the names are empty
// and the robe is null, so a repeated call finds no parts to remove.
void CQDCAnimPartBased::DestroyModel()
{
    RemoveAllParts();
    CQDCAnimHeadHands::DestroyModel();
}

// The robe is an object the base class does not hold, so this switch and the ones below set it
// here before passing the call on.
void CQDCAnimPartBased::EnableShadowCasting()
{
    if (m_pRobe != nullptr) {
        m_pRobe->SetCastsShadow();
    }
    CQDCAnimHeadHands::EnableShadowCasting();
}

void CQDCAnimPartBased::DisableShadowCasting()
{
    if (m_pRobe != nullptr) {
        m_pRobe->SetNoShadow();
    }
    CQDCAnimHeadHands::DisableShadowCasting();
}

// The returned value is the base's alone; the robe has no influence on it.
int32_t CQDCAnimPartBased::SetEngineFlagOne()
{
    if (m_pRobe != nullptr) {
        m_pRobe->SetAnimateAlways();
    }
    return CQDCAnimHeadHands::SetEngineFlagOne();
}

int32_t CQDCAnimPartBased::ClearEngineFlagOne()
{
    if (m_pRobe != nullptr) {
        m_pRobe->ClearAnimateAlways();
    }
    return CQDCAnimHeadHands::ClearEngineFlagOne();
}

void CQDCAnimPartBased::SetEngineFlagTwo()
{
    if (m_pRobe != nullptr) {
        m_pRobe->SetHighlightFlag(1);
    }
    CQDCAnimHeadHands::SetEngineFlagTwo();
}

int32_t CQDCAnimPartBased::ClearEngineFlagTwo()
{
    if (m_pRobe != nullptr) {
        m_pRobe->SetHighlightFlag(0);
    }
    return CQDCAnimHeadHands::ClearEngineFlagTwo();
}

// The caller owns the result and must test it, since an unknown kind gives null. No model is
// loaded at this point.
std::unique_ptr<CQDCAnimBase> NewCreatureModel(uint8_t a_nKind)
{
    switch (a_nKind) {
        case CQDCAnimBase::kModelPlain:
            return std::make_unique<CQDCAnimBase>();
        case CQDCAnimBase::kModelHead:
            return std::make_unique<CQDCAnimHead>();
        case CQDCAnimBase::kModelHands:
            return std::make_unique<CQDCAnimHands>();
        case CQDCAnimBase::kModelHeadHands:
            return std::make_unique<CQDCAnimHeadHands>();
        case CQDCAnimBase::kModelPartBased:
            return std::make_unique<CQDCAnimPartBased>();
        case CQDCAnimBase::kModelCreature:
            return std::make_unique<CQDCAnimCreature>();
        default:
            return nullptr;
    }
}
