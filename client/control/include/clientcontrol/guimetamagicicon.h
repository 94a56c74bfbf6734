// CGuiMetaMagicIcon: the icon of a spell as the spell lists, sub-spell menus, special abilities,
// item spell uses, the quick bar and the memorization panel show it. Without metamagic it is the
// ordinary one-cell icon. With a metamagic flag its large model is "GUI_ICON_METAMAG" with the
// spell's texture on "gui_replace01" (filed under "icons"), playing the flag's own animation:
//
//   1 "Empower"   2 "Extend"   4 "Maximize"   8 "Quicken"   16 "Silent"   32 "Still"
//
// Any other value plays nothing. The caption hangs on the node "icon" as on every large model.
#pragma once

#include <cstdint>

#include "guitoolkit/guiicon.h"
#include "tavbase/resref.h"

class Gob;

class CGuiMetaMagicIcon : public CGuiIcon {
public:
    static constexpr const char* kModelName = "GUI_ICON_METAMAG";

    // a_nMetaMagic: one of the flags above, 0 for none.
    CGuiMetaMagicIcon(const CResRef& a_cIcon, uint32_t a_nMetaMagic);

    CGuiIcon* Clone() const override;
    Gob* CreateLargeModel() override;

    uint32_t GetMetaMagic() const { return m_nMetaMagic; }
    // The animation of a metamagic flag; null for 0 and for values that are no single flag.
    static const char* GetAnimationName(uint32_t a_nMetaMagic);

private:
    CGuiMetaMagicIcon(const CGuiMetaMagicIcon& a_other);

    uint32_t m_nMetaMagic = 0;
};
