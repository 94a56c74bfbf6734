/*
 * Draws a spell icon marked with a metamagic flag: with no flag set the large model is the base
 * class's own, otherwise it is a framed model animated by the flag's name.
 */
#include "clientcontrol/guimetamagicicon.h"

#include "lumarin/gob.h"

namespace guimetamagicicon_cpp {

constexpr const char* kPlaceholder = "gui_replace01";
constexpr float kAnimationSpeed = 1.0f;

}  // namespace guimetamagicicon_cpp

CGuiMetaMagicIcon::CGuiMetaMagicIcon(const CResRef& a_cIcon, uint32_t a_nMetaMagic)
    : CGuiIcon(a_cIcon), m_nMetaMagic(a_nMetaMagic)
{
}

CGuiMetaMagicIcon::CGuiMetaMagicIcon(const CGuiMetaMagicIcon& a_other)
    : CGuiIcon(a_other), m_nMetaMagic(a_other.m_nMetaMagic)
{
}

CGuiIcon* CGuiMetaMagicIcon::Clone() const
{
    // The text is set again on the copy, so the clone carries it whatever the base copy
    // constructor does. The caller owns the returned object.
    CGuiMetaMagicIcon* l_pCopy = new CGuiMetaMagicIcon(*this);
    l_pCopy->SetText(GetText());
    return l_pCopy;
}

const char* CGuiMetaMagicIcon::GetAnimationName(uint32_t a_nMetaMagic)
{
    switch (a_nMetaMagic) {
    case 1:
        return "Empower";
    case 2:
        return "Extend";
    case 4:
        return "Maximize";
    case 8:
        return "Quicken";
    case 16:
        return "Silent";
    case 32:
        return "Still";
    default:
        return nullptr;
    }
}

Gob* CGuiMetaMagicIcon::CreateLargeModel()
{
    using namespace guimetamagicicon_cpp;
    if (m_nMetaMagic == 0) {
        return CGuiIcon::CreateLargeModel();
    }
    Gob* l_pModel = CreateFrame(kModelName);
    if (l_pModel == nullptr) {
        return nullptr;
    }
    PutTexture(l_pModel, kPlaceholder, GetIconResRef());
    // Combined flags have no name: 3 gives null, so no animation is started, while texture and
    // caption are still applied.
    if (const char* l_pAnimation = GetAnimationName(m_nMetaMagic)) {
        l_pModel->PlayAnimation(l_pAnimation, kAnimationSpeed, 0, 0.0f);
    }
    AddCaptionCopy(l_pModel);
    return l_pModel;
}
