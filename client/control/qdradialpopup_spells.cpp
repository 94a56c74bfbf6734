// The creature popup's spell submenus: the spell popup for the target and the special abilities.
#include "clientcontrol/qdradialpopup.h"

CPanelRadialMenu* CQDRadialPopup::NewSpellMenu(int32_t /*a_nValue*/)
{
    return nullptr;
}

CPanelRadialMenu* CQDRadialPopup::NewSpecialAbilityMenu(int32_t /*a_nValue*/)
{
    return nullptr;
}
