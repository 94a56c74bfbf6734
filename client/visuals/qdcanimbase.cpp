#include "clientvisuals/qdcanimbase.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "lumarin/gob.h"
#include "tavbase/tavresman.h"

namespace qdcanimbase_cpp {

// The engine's object class of a client object's model.
constexpr const char* kBodyClass = "body";

// A name as the engine gets it: terminated and lower-cased, so that "Chrome1" and "chrome1" are the
// same texture whichever way the caller wrote it.
struct LowerName {
    explicit LowerName(const CResRef& a_cName)
    {
        a_cName.CopyToString(m_aText);
        for (char& r_c : m_aText) {
            r_c = static_cast<char>(std::tolower(static_cast<unsigned char>(r_c)));
        }
    }
    char m_aText[CResRef::kLength + 1] = {};
};

bool IsIdentity(const Quaternion& a_rotation)
{
    return a_rotation.x == 0.0f && a_rotation.y == 0.0f && a_rotation.z == 0.0f && a_rotation.w == 1.0f;
}

// The rotation about the vertical axis that turns the forward axis (0, 1, 0) to the facing.
Quaternion RotationOfFacing(const Vector& a_vFacing)
{
    if (a_vFacing.x == 0.0f && a_vFacing.y == 0.0f) {
        return Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
    }
    const float l_fHalf = std::atan2(-a_vFacing.x, a_vFacing.y) * 0.5f;
    return Quaternion{std::cos(l_fHalf), 0.0f, 0.0f, std::sin(l_fHalf)};
}

// A conjure node that is turned puts the spell visuals that hang there askew; the model is used
// all the same.
void CheckConjureNode(Gob* a_pModel, const char* a_pNode, const CResRef& a_cModel)
{
    Vector l_vPosition{0.0f, 0.0f, 0.0f};
    Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    if (a_pModel->GetPartTransform(a_pNode, &l_vPosition, &l_rotation) == 0 || IsIdentity(l_rotation)) {
        return;
    }
    CTavString l_sText;
    l_sText.Format("CQDCAnimBase::LoadModel(): The %s dummy has an orientation....It shouldn't!!  The %s model "
                   "needs to be fixed or else the spell visuals will not be correct.",
                   a_pNode, a_cModel.GetTextStatic());
    CQDCAnimBase::Trace(l_sText);
}

}  // namespace qdcanimbase_cpp

namespace cab = qdcanimbase_cpp;

CTavString CQDCAnimBase::s_sLastTrace;
int32_t CQDCAnimBase::s_nTraces = 0;

void CQDCAnimBase::Trace(const CTavString& a_sText)
{
    // The release configuration writes no trace; the text is kept for a look in the debugger.
    s_sLastTrace = a_sText;
    ++s_nTraces;
}

int32_t CQDCModelSettings::SetSetting(int32_t a_nIndex, float a_fValue)
{
    if (a_nIndex < 0 || a_nIndex >= kSettings) {
        return 0;
    }
    m_afSettings[a_nIndex] = a_fValue;
    return 1;
}

CQDCAnimBase::CQDCAnimBase() = default;

CQDCAnimBase::~CQDCAnimBase()
{
    if (m_pShadowBlob != nullptr) {
        m_pShadowBlob->AttachTo(nullptr, nullptr, 0);
        m_pShadowBlob->SetScene(nullptr);
        delete m_pShadowBlob;
        m_pShadowBlob = nullptr;
        m_bShadowBlobAttached = 0;
    }
    if (m_pModel != nullptr) {
        // Not through the virtual operation: the derived part of the object has gone already.
        CQDCAnimBase::SetScene(nullptr);
        delete m_pModel;
        m_pModel = nullptr;
    }
}

void CQDCAnimBase::SetScene(Scene* a_pScene)
{
    if (m_pModel != nullptr) {
        m_pModel->SetScene(a_pScene);
    }
}

Gob* CQDCAnimBase::GetPartObject(uint8_t a_nPart) { return a_nPart == kBodyPart ? m_pModel : nullptr; }

int32_t CQDCAnimBase::LoadModel(const CResRef& a_cModel, uint8_t a_nPart)
{
    if (a_nPart != kBodyPart || LoadModelObject(a_cModel, cab::kBodyClass) == 0) {
        return 0;
    }
    cab::CheckConjureNode(m_pModel, "handconjure", a_cModel);
    cab::CheckConjureNode(m_pModel, "headconjure", a_cModel);
    ShowShadowBlob(0);
    return 1;
}

int32_t CQDCAnimBase::LoadModelObject(const CResRef& a_cModel, const char* a_pClass)
{
    const cab::LowerName l_name(a_cModel);
    Gob* l_pModel = l_name.m_aText[0] != '\0' ? NewGob(l_name.m_aText, a_pClass, nullptr) : nullptr;
    if (l_pModel == nullptr) {
        return 0;
    }
    // A model loaded before would be lost with its scene entry; it goes before the new one takes
    // its place. Only the body goes: what a derived model hangs on it is hung again on the new one.
    CQDCAnimBase::DestroyModel();
    m_pModel = l_pModel;
    m_cRememberedTexture = a_cModel;
    m_bPaletteRemembered = 0;
    return 1;
}

int32_t CQDCAnimBase::SetTextureColors(const CResRef& a_cOldTexture, const CResRef& a_cPaletteTexture, uint8_t a_nCount,
                                       const uint16_t* a_pEntries, uint8_t a_nStart, int32_t a_bRemember)
{
    if (m_pModel == nullptr) {
        return 0;
    }
    const cab::LowerName l_old(a_cOldTexture);
    const cab::LowerName l_palette(a_cPaletteTexture);
    const uint8_t l_nCount = a_pEntries != nullptr ? a_nCount : 0;
    // The entries from the start index on are the ones applied; each carries its own palette.
    const uint16_t* l_pFirst = l_nCount != 0 ? a_pEntries + a_nStart : nullptr;
    m_pModel->SetPaletteColors(l_old.m_aText, l_palette.m_aText, l_nCount, l_pFirst);
    if (a_bRemember != 0) {
        m_cRememberedTexture = a_cPaletteTexture;
        const uint8_t l_nKept = std::min<uint8_t>(l_nCount, kMaxColorEntries);
        m_nColorEntryCount = l_nKept;
        m_bPaletteRemembered = 1;
        m_nColorEntryStart = a_nStart;
        std::fill(std::begin(m_anColorEntries), std::end(m_anColorEntries), uint16_t{0});
        if (l_nKept != 0) {
            std::copy(l_pFirst, l_pFirst + l_nKept, m_anColorEntries);
        }
    }
    return 1;
}

int32_t CQDCAnimBase::SetPartTextureColors(uint8_t a_nPart, const CResRef& a_cOldTexture,
                                           const CResRef& a_cPaletteTexture, uint8_t a_nCount,
                                           const uint16_t* a_pEntries, uint8_t a_nStart, int32_t a_bRemember)
{
    if (a_nPart != kBodyPart) {
        return 0;
    }
    return SetTextureColors(a_cOldTexture, a_cPaletteTexture, a_nCount, a_pEntries, a_nStart, a_bRemember);
}

int32_t CQDCAnimBase::ReplaceTexture(const CResRef& a_cOldTexture, const CResRef& a_cNewTexture, int32_t a_bRemember)
{
    if (m_pModel == nullptr) {
        return 0;
    }
    const cab::LowerName l_old(a_cOldTexture);
    const cab::LowerName l_new(a_cNewTexture);
    m_pModel->ReplaceTexture(l_old.m_aText, l_new.m_aText);
    if (a_bRemember != 0) {
        m_cRememberedTexture = a_cNewTexture;
        m_bPaletteRemembered = 0;
    }
    return 1;
}

int32_t CQDCAnimBase::ReplacePartTexture(uint8_t a_nPart, const CResRef& a_cOldTexture, const CResRef& a_cNewTexture,
                                         int32_t a_bRemember)
{
    if (a_nPart != kBodyPart) {
        return 0;
    }
    return ReplaceTexture(a_cOldTexture, a_cNewTexture, a_bRemember);
}

int32_t CQDCAnimBase::ReapplyTextures()
{
    if (m_pModel == nullptr) {
        return 0;
    }
    if (m_bPaletteRemembered == 0) {
        m_pModel->RestoreTextures();
        return 1;
    }
    // The copy holds the applied entries from its first element on, so it is handed over from
    // there; the stored start index still goes with it.
    uint16_t l_anEntries[kMaxColorEntries + 255] = {};
    std::copy(std::begin(m_anColorEntries), std::end(m_anColorEntries), l_anEntries + m_nColorEntryStart);
    SetPartTextureColors(kBodyPart, CResRef(), m_cRememberedTexture, m_nColorEntryCount, l_anEntries,
                         m_nColorEntryStart, 0);
    return 1;
}

int32_t CQDCAnimBase::SetRotation(const Quaternion& a_rotation)
{
    if (m_pModel == nullptr) {
        return 0;
    }
    m_pModel->SetOrientation(a_rotation);
    return 1;
}

int32_t CQDCAnimBase::SetOrientation(const Vector& a_vFacing) { return SetRotation(cab::RotationOfFacing(a_vFacing)); }

int32_t CQDCAnimBase::SetPosition(float a_fX, float a_fY, float a_fZ)
{
    if (m_pModel == nullptr) {
        return 0;
    }
    m_pModel->SetPosition(a_fX, a_fY, a_fZ);
    return 1;
}

void CQDCAnimBase::UnloadModelPart(uint8_t a_nPart)
{
    if (a_nPart == kBodyPart) {
        CQDCAnimBase::DestroyModel();
    }
}

void CQDCAnimBase::DestroyModel()
{
    if (m_pModel == nullptr) {
        return;
    }
    SetScene(nullptr);
    // The blob hangs on the model's root; it stays with this object and is hung again on the next
    // model.
    if (m_pShadowBlob != nullptr && m_bShadowBlobAttached != 0) {
        m_pShadowBlob->AttachTo(nullptr, nullptr, 0);
        m_pShadowBlob->SetScene(nullptr);
        m_bShadowBlobAttached = 0;
    }
    delete m_pModel;
    m_pModel = nullptr;
}

int32_t CQDCAnimBase::EquipItem(uint32_t, const CTavString&, uint8_t, float) { return 0; }

void CQDCAnimBase::SetHandDummies(const CResRef&, const CResRef&) {}

void CQDCAnimBase::RemoveHandDummies() {}

void CQDCAnimBase::HideSpecialItems(int32_t) {}

int32_t CQDCAnimBase::SetPartEnvironmentMap(uint8_t a_nPart, int32_t a_bSet, int32_t a_bRemember,
                                            const CResRef& a_cTexture)
{
    if (a_nPart != kBodyPart) {
        return 0;
    }
    return SetEnvironmentMap(a_bSet, a_bRemember, a_cTexture);
}

int32_t CQDCAnimBase::SetEnvironmentMap(int32_t a_bSet, int32_t a_bRemember, const CResRef& a_cTexture)
{
    if (m_pModel == nullptr) {
        return 0;
    }
    const cab::LowerName l_texture(a_bSet != 0 ? a_cTexture : CResRef());
    m_pModel->SetEnvironmentMap(l_texture.m_aText);
    if (a_bRemember != 0) {
        m_cRememberedEnvironmentMap = a_cTexture;
        m_bEnvironmentMapKept = a_bSet;
    }
    return 1;
}

int32_t CQDCAnimBase::RestoreEnvironmentMap()
{
    if (m_pModel == nullptr) {
        return 0;
    }
    const cab::LowerName l_texture(m_bEnvironmentMapKept != 0 ? m_cRememberedEnvironmentMap : CResRef());
    m_pModel->SetEnvironmentMap(l_texture.m_aText);
    return 1;
}

Quaternion CQDCAnimBase::GetRotation()
{
    return m_pModel != nullptr ? m_pModel->GetOrientation() : Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
}

int32_t CQDCAnimBase::SetTorchSound(int32_t)
{
    return 0;
}

int32_t CQDCAnimBase::SetEngineFlagOne()
{
    Gob* l_pBody = GetPartObject(kBodyPart);
    if (l_pBody == nullptr) {
        return 0;
    }
    l_pBody->SetAnimateAlways();
    return 1;
}

int32_t CQDCAnimBase::ClearEngineFlagOne()
{
    Gob* l_pBody = GetPartObject(kBodyPart);
    if (l_pBody == nullptr) {
        return 0;
    }
    l_pBody->ClearAnimateAlways();
    return 1;
}

void CQDCAnimBase::SetEngineFlagTwo()
{
    if (Gob* l_pBody = GetPartObject(kBodyPart)) {
        l_pBody->SetHighlightFlag(1);
    }
}

int32_t CQDCAnimBase::ClearEngineFlagTwo()
{
    Gob* l_pBody = GetPartObject(kBodyPart);
    if (l_pBody == nullptr) {
        return 0;
    }
    l_pBody->SetHighlightFlag(0);
    return 1;
}

// ---- The model parts recorded by name beside the engine objects ----

void CQDCAnimBase::SetModel(const CResRef& a_cModel)
{
    m_cModel = a_cModel;
    // A new model starts with its own body part, which does not play through a pause.
    m_bBodyPartAnimatesWhilePaused = 0;
    m_fAnimationTime = 0.0f;
}

void CQDCAnimBase::SetAnimateWhilePaused(int32_t a_bOn)
{
    if (!HasModel()) {
        return;
    }
    m_bBodyPartAnimatesWhilePaused = a_bOn != 0 ? 1 : 0;
    if (a_bOn != 0) {
        SetEngineFlagOne();
    }
    else {
        ClearEngineFlagOne();
    }
}

int CQDCAnimBase::Advance(float a_fSeconds, int32_t a_bScenePaused)
{
    if (!HasModel() || (a_bScenePaused != 0 && m_bBodyPartAnimatesWhilePaused == 0)) {
        return 0;
    }
    m_fAnimationTime += a_fSeconds;
    return 1;
}

int CQDCAnimBase::RecordModelPart(const CResRef& a_cModel, uint8_t a_nPart, uint8_t a_nKind)
{
    if (!a_cModel.IsValid() || g_pTavResMan == nullptr ||
        g_pTavResMan->Exists(a_cModel, kModelResourceType, nullptr) == 0) {
        return 0;
    }
    bool l_bReplaced = false;
    for (CModelPart& r_part : m_aParts) {
        if (r_part.m_nPart == a_nPart) {
            r_part.m_cModel = a_cModel;
            l_bReplaced = true;
        }
    }
    if (!l_bReplaced) {
        m_aParts.push_back(CModelPart{a_nPart, a_cModel});
    }
    m_nModelKind = a_nKind;
    if (a_nPart == kBodyPart) {
        SetModel(a_cModel);
    }
    return 1;
}

CResRef CQDCAnimBase::GetModelPart(uint8_t a_nPart) const
{
    for (const CModelPart& r_part : m_aParts) {
        if (r_part.m_nPart == a_nPart) {
            return r_part.m_cModel;
        }
    }
    return CResRef();
}

void CQDCAnimBase::PlayNamedAnimation(const CTavString& a_sAnimation)
{
    m_sNamedAnimation = a_sAnimation;
    if (m_pModel != nullptr && !a_sAnimation.IsEmpty()) {
        m_pModel->PlayAnimation(a_sAnimation.CStr(), 1.0f, 0, 0.0f);
    }
}

void CQDCAnimBase::SetNode(const CTavString& a_sName, const Vector& a_vOffset)
{
    for (CNode& r_node : m_aNodes) {
        if (r_node.m_sName.CompareNoCase(a_sName)) {
            r_node.m_vOffset = a_vOffset;
            return;
        }
    }
    m_aNodes.push_back(CNode{a_sName, a_vOffset});
}

int CQDCAnimBase::GetNodeWorldPosition(const CTavString& a_sName, const Vector& a_vObject, Vector& r_vPosition) const
{
    if (!HasModel()) {
        return 0;
    }
    // The engine object knows its nodes where they stand now, turned and animated with the body.
    if (m_pModel != nullptr && !a_sName.IsEmpty() &&
        m_pModel->GetPartWorldTransform(a_sName.CStr(), &r_vPosition, nullptr) != 0) {
        return 1;
    }
    for (const CNode& r_node : m_aNodes) {
        if (r_node.m_sName.CompareNoCase(a_sName)) {
            r_vPosition = Vector{a_vObject.x + r_node.m_vOffset.x, a_vObject.y + r_node.m_vOffset.y,
                                 a_vObject.z + r_node.m_vOffset.z};
            return 1;
        }
    }
    return 0;
}

CTavString CQDCAnimBase::ChooseHitNode() const
{
    return m_sHitNode.IsEmpty() ? CTavString("impact") : m_sHitNode;
}
