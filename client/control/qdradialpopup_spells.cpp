// The creature popup's spell submenus: the spell popup for the target and the special abilities.
#include "clientcontrol/qdradialpopup.h"
#include "clientcontrol/spellradialpopup.h"

CPanelRadialMenu* CQDRadialPopup::NewSpellMenu(int32_t /*a_nValue*/)
{
    auto* l_pPopup = new CQDSpellRadialPopup(Vector{0.0f, 0.0f, 0.0f}, m_oidTarget, nullptr, 1);
    l_pPopup->SetAutoDelete(1);
    return l_pPopup;
}

CPanelRadialMenu* CQDRadialPopup::NewSpecialAbilityMenu(int32_t /*a_nValue*/)
{
    auto* l_pPopup = new CQDSpellRadialPopup(m_vPosition, m_oidTarget, m_pSlot, 0);
    l_pPopup->SetAutoDelete(1);
    l_pPopup->FillSpecialAbilityPage(nullptr, 0);
    return l_pPopup;
}
