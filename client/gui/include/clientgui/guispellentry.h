// CGuiSpellEntry: one spell of the spell book's list, a select button ("CTL_TREEBTN_SPEL") that
// carries the spell's icon in a locked spell slot (on the entry's node "icon") and the spell's name
// between the nodes "text0" and "text1". A press on the icon selects the entry first (a whole press
// and release of the entry) and then drags the icon: dropped on a memorisation slot of the same
// level, the spell is prepared there; the locked slot itself never empties.
//
// The entry's values: m_nValue the spell id, m_nSecondValue the domain flag.
//
// Ownership: the entry owns its slot and label; its owner (the spell book) owns the entry.
#pragma once

#include <cstdint>

#include "clientfrontend/guiselectbutton.h"
#include "clientgui/guispellslot.h"
#include "guitoolkit/guilabel.h"

class CGuiSpellEntry : public CGuiSelectButton {
public:
    static constexpr const char* kModel = "CTL_TREEBTN_SPEL";
    static constexpr const char* kIconModel = "GUI_ICON_0X0L";

    CGuiSpellEntry(uint8_t a_nLevel, uint8_t a_nClassIndex);

    // Loads the entry's model, hangs the slot and the label, and shows the spell (no message).
    void Build(int32_t a_nSpell, int32_t a_bDomain, uint8_t a_nMetaMagic);
    // The class index and domain flag of a kept entry follow the book's. The object's own
    // Refresh stays callable beside it.
    using CGuiSelectButton::Refresh;
    void Refresh(uint8_t a_nClassIndex, int32_t a_bDomain);

    int32_t GetSpell() const { return m_slot.m_nSpell; }
    int32_t IsDomain() const { return m_slot.m_bDomain; }
    uint8_t GetMetaMagic() const { return m_slot.m_nMetaMagic; }

    CGuiSpellSlot m_slot;
    CGuiLabel m_label{1};

private:
    // The icon's press: the entry's own press and release.
    void SelectByIcon();
};
