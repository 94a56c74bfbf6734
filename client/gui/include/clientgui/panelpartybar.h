// CPanelPartyBar: the HUD's portraits of the party. This holds the poison and disease marks of the
// player's portrait.
#pragma once

#include <cstdint>

#include "clientgui/panel.h"

class CPanelPartyBar : public CPanel {
public:
    void SetPoisoned(int32_t a_bOn) { m_bPoisoned = a_bOn != 0 ? 1 : 0; }
    void SetDiseased(int32_t a_bOn) { m_bDiseased = a_bOn != 0 ? 1 : 0; }
    // "poison", "disease", "diseasepoison" when both, empty when neither.
    const char* GetMarkName() const
    {
        if (m_bPoisoned != 0 && m_bDiseased != 0) {
            return "diseasepoison";
        }
        return m_bPoisoned != 0 ? "poison" : (m_bDiseased != 0 ? "disease" : "");
    }

    int32_t m_bPoisoned = 0;
    int32_t m_bDiseased = 0;
};
