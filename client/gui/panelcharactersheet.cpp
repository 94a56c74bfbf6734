#include "clientgui/panelcharactersheet.h"

void CPanelCharacterSheet::RemoveEffectIcon(uint8_t a_nIcon)
{
    for (auto l_it = m_aEffectIcons.begin(); l_it != m_aEffectIcons.end(); ++l_it) {
        if (l_it->m_nIcon == a_nIcon) {
            m_aEffectIcons.erase(l_it);
            return;
        }
    }
}
