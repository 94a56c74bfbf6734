#include "clientvisuals/qdcmultipartvisual.h"

#include <cctype>

#include "lumarin/gob.h"

namespace qdcmultipartvisual_cpp {

constexpr const char* kRootNode = CQDCMultiPartVisual::kPieceNode;
constexpr int kPieceAttachKind = CQDCMultiPartVisual::kPieceAttachKind;

struct PieceClass {
    uint8_t m_nPart;
    const char* m_pClass;
};
constexpr PieceClass kClasses[] = {
    {CQDCAnimBase::kBodyPart, "part1"},      {CQDCMultiPartVisual::kPiece2, "part2"},
    {CQDCMultiPartVisual::kPiece3, "part3"}, {CQDCMultiPartVisual::kPiece4, "part4"},
    {CQDCMultiPartVisual::kPiece5, "part5"},
};

const char* ClassOf(uint8_t a_nPart)
{
    for (const PieceClass& r_class : kClasses) {
        if (r_class.m_nPart == a_nPart) {
            return r_class.m_pClass;
        }
    }
    return nullptr;
}

// A name as the engine gets it: terminated and lower-cased.
struct EngineName {
    explicit EngineName(const CResRef& a_cName)
    {
        a_cName.CopyToString(m_aText);
        for (char& r_c : m_aText) {
            r_c = static_cast<char>(std::tolower(static_cast<unsigned char>(r_c)));
        }
    }
    char m_aText[CResRef::kLength + 1] = {};
};

void DeletePiece(Gob*& r_pPiece)
{
    if (r_pPiece == nullptr) {
        return;
    }
    r_pPiece->AttachTo(nullptr, nullptr, 0);
    delete r_pPiece;
    r_pPiece = nullptr;
}

void ApplyMap(Gob* a_pPiece, int32_t a_bSet, const CResRef& a_cTexture)
{
    const EngineName l_name(a_bSet != 0 ? a_cTexture : CResRef());
    a_pPiece->SetEnvironmentMap(l_name.m_aText);
}

}  // namespace qdcmultipartvisual_cpp

namespace cmp = qdcmultipartvisual_cpp;

CQDCMultiPartVisual::CQDCMultiPartVisual()
{
    m_nModelKind = kModelMultiPart;
}

CQDCMultiPartVisual::~CQDCMultiPartVisual()
{
    CQDCMultiPartVisual::DestroyModel();
}

Gob** CQDCMultiPartVisual::PieceSlot(uint8_t a_nPart)
{
    switch (a_nPart) {
        case kPiece2:
            return &m_pPiece2;
        case kPiece3:
            return &m_pPiece3;
        case kPiece4:
            return &m_pPiece4;
        case kPiece5:
            return &m_pPiece5;
        default:
            return nullptr;
    }
}

Gob* CQDCMultiPartVisual::GetPartObject(uint8_t a_nPart)
{
    if (a_nPart == kBodyPart) {
        return CQDCAnimBase::GetPartObject(a_nPart);
    }
    Gob** l_ppPiece = PieceSlot(a_nPart);
    return l_ppPiece != nullptr ? *l_ppPiece : nullptr;
}

int32_t CQDCMultiPartVisual::LoadModel(const CResRef& a_cModel, uint8_t a_nPart)
{
    const char* l_pClass = cmp::ClassOf(a_nPart);
    if (l_pClass == nullptr) {
        return 0;
    }
    const cmp::EngineName l_name(a_cModel);
    Gob* l_pObject = l_name.m_aText[0] != '\0' ? NewGob(l_name.m_aText, l_pClass, nullptr) : nullptr;
    if (a_nPart == kBodyPart) {
        if (l_pObject == nullptr) {
            return 0;
        }
        // A main model loaded before would stay in the scene with nobody to delete it.
        UnloadModelPart(kBodyPart);
        m_pModel = l_pObject;
        return 1;
    }
    Gob** l_ppPiece = PieceSlot(a_nPart);
    // A piece loaded before would hang on the main model with nobody to delete it; the part is
    // empty after a failed load all the same.
    cmp::DeletePiece(*l_ppPiece);
    *l_ppPiece = l_pObject;
    if (l_pObject == nullptr) {
        return 0;
    }
    if (m_pModel != nullptr) {
        l_pObject->AttachTo(m_pModel, cmp::kRootNode, cmp::kPieceAttachKind);
    }
    if (a_nPart == kPiece5) {
        l_pObject->SetNoShadow();
    }
    return 1;
}

int32_t CQDCMultiPartVisual::SetTextureColors(const CResRef&, const CResRef&, uint8_t, const uint16_t*, uint8_t,
                                              int32_t)
{
    return 0;
}

int32_t CQDCMultiPartVisual::SetPartTextureColors(uint8_t, const CResRef&, const CResRef&, uint8_t, const uint16_t*,
                                                  uint8_t, int32_t)
{
    return 0;
}

int32_t CQDCMultiPartVisual::ReplaceTexture(const CResRef&, const CResRef&, int32_t)
{
    return 0;
}

int32_t CQDCMultiPartVisual::ReplacePartTexture(uint8_t, const CResRef&, const CResRef&, int32_t)
{
    return 0;
}

int32_t CQDCMultiPartVisual::ReapplyTextures()
{
    return 0;
}

int32_t CQDCMultiPartVisual::PlayAnimation(uint16_t, float, int32_t, float)
{
    return 0;
}

void CQDCMultiPartVisual::UnloadModelPart(uint8_t a_nPart)
{
    if (a_nPart == kBodyPart) {
        if (m_pModel != nullptr) {
            CQDCAnimBase::SetScene(nullptr);
            delete m_pModel;
            m_pModel = nullptr;
        }
        return;
    }
    if (Gob** l_ppPiece = PieceSlot(a_nPart)) {
        cmp::DeletePiece(*l_ppPiece);
    }
}

void CQDCMultiPartVisual::DestroyModel()
{
    for (Gob** l_ppPiece : {&m_pPiece5, &m_pPiece4, &m_pPiece3, &m_pPiece2}) {
        if (*l_ppPiece == nullptr) {
            continue;
        }
        CQDCAnimBase::SetScene(nullptr);
        delete *l_ppPiece;
        *l_ppPiece = nullptr;
    }
    CQDCAnimBase::DestroyModel();
}

int32_t CQDCMultiPartVisual::SetAlpha(float a_fAlpha, uint8_t a_nPart)
{
    if (a_nPart == kBodyPart) {
        return CQDCAnimBase::SetAlpha(a_fAlpha, kBodyPart);
    }
    Gob* l_pPiece = GetPartObject(a_nPart);
    if (l_pPiece == nullptr) {
        return 1;
    }
    for (int l_nLayer = 0; l_nLayer < kTintLayers; ++l_nLayer) {
        if (m_abTintEnabled[l_nLayer] != 0) {
            const float* l_pColor = m_aafTints[l_nLayer];
            l_pPiece->SetColorShift(l_pColor[0], l_pColor[1], l_pColor[2], a_fAlpha, 1);
            break;
        }
    }
    return 1;
}

int32_t CQDCMultiPartVisual::SetPartEnvironmentMap(uint8_t a_nPart, int32_t a_bSet, int32_t a_bRemember,
                                                   const CResRef& a_cTexture)
{
    if (a_nPart == kBodyPart) {
        return CQDCAnimBase::SetPartEnvironmentMap(a_nPart, a_bSet, a_bRemember, a_cTexture);
    }
    if (a_nPart != kPiece2 && a_nPart != kPiece3) {
        return 0;
    }
    const bool l_bPiece2 = a_nPart == kPiece2;
    if (a_bRemember != 0) {
        (l_bPiece2 ? m_cPiece2EnvironmentMap : m_cPiece3EnvironmentMap) = a_cTexture;
        (l_bPiece2 ? m_bPiece2EnvironmentMapKept : m_bPiece3EnvironmentMapKept) = a_bSet;
    }
    Gob* l_pPiece = l_bPiece2 ? m_pPiece2 : m_pPiece3;
    if (l_pPiece == nullptr) {
        return 0;
    }
    cmp::ApplyMap(l_pPiece, a_bSet, a_cTexture);
    return 1;
}

int32_t CQDCMultiPartVisual::SetEnvironmentMap(int32_t a_bSet, int32_t a_bRemember, const CResRef& a_cTexture)
{
    if (m_pPiece2 != nullptr) {
        cmp::ApplyMap(m_pPiece2, a_bSet, a_cTexture);
        if (a_bRemember != 0) {
            m_cPiece2EnvironmentMap = a_cTexture;
            m_bPiece2EnvironmentMapKept = a_bSet;
        }
    }
    if (m_pPiece3 != nullptr) {
        cmp::ApplyMap(m_pPiece3, a_bSet, a_cTexture);
        if (a_bRemember != 0) {
            m_cPiece3EnvironmentMap = a_cTexture;
            m_bPiece3EnvironmentMapKept = a_bSet;
        }
    }
    return CQDCAnimBase::SetEnvironmentMap(a_bSet, a_bRemember, a_cTexture);
}

int32_t CQDCMultiPartVisual::RestoreEnvironmentMap()
{
    if (m_pPiece2 != nullptr) {
        cmp::ApplyMap(m_pPiece2, m_bPiece2EnvironmentMapKept, m_cPiece2EnvironmentMap);
    }
    if (m_pPiece3 != nullptr) {
        cmp::ApplyMap(m_pPiece3, m_bPiece3EnvironmentMapKept, m_cPiece3EnvironmentMap);
    }
    return CQDCAnimBase::RestoreEnvironmentMap();
}

void CQDCMultiPartVisual::EnableShadowCasting()
{
    for (Gob* l_pPiece : {m_pPiece2, m_pPiece3, m_pPiece4}) {
        if (l_pPiece != nullptr) {
            l_pPiece->SetCastsShadow();
        }
    }
    CQDCAnimBase::EnableShadowCasting();
}

void CQDCMultiPartVisual::DisableShadowCasting()
{
    for (Gob* l_pPiece : {m_pPiece2, m_pPiece3, m_pPiece4}) {
        if (l_pPiece != nullptr) {
            l_pPiece->SetNoShadow();
        }
    }
    CQDCAnimBase::DisableShadowCasting();
}
