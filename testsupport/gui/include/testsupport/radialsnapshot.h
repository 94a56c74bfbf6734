// What a radial menu shows, entry by entry, for the menu tests to compare with a table: the entry's
// place, its icon, the first line of its caption, the icon's text, whether it is enabled and
// whether it opens a submenu.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "guitoolkit/guiicon.h"
#include "guitoolkit/panelradialmenu.h"
#include "guitoolkit/paneltextbubble.h"
#include "lumarin/lumstring.h"

namespace qdv::test {

struct Shot {
    int32_t m_nEntry;
    std::string m_sIcon;
    std::string m_sCaption;
    std::string m_sText;
    bool m_bEnabled;
    bool m_bSubmenu;
    bool operator==(const Shot&) const = default;
};

inline void PrintTo(const Shot& a_shot, std::ostream* a_pOut)
{
    *a_pOut << "{" << a_shot.m_nEntry << " " << a_shot.m_sIcon << " " << a_shot.m_sCaption << " '" << a_shot.m_sText
            << "' " << (a_shot.m_bEnabled ? "on" : "off") << (a_shot.m_bSubmenu ? " sub" : "") << "}";
}

// The entries that show an icon or a caption, in their order.
inline std::vector<Shot> Snapshot(const CPanelRadialMenu* a_pMenu)
{
    std::vector<Shot> l_shots;
    for (int32_t i = 0; a_pMenu != nullptr && i < CPanelRadialMenu::kEntries; ++i) {
        CGuiIcon* l_pIcon = a_pMenu->GetIcon(i);
        CPanelTextBubble* l_pCaption = a_pMenu->GetCaption(i);
        if (l_pIcon == nullptr && l_pCaption == nullptr) {
            continue;
        }
        Shot l_shot;
        l_shot.m_nEntry = i;
        l_shot.m_sIcon = l_pIcon != nullptr ? l_pIcon->GetIconResRef().GetResRefStr().CStr() : "";
        l_shot.m_sCaption = l_pCaption != nullptr && l_pCaption->GetTextObject() != nullptr
                                ? l_pCaption->GetTextObject()->GetLineText(0)
                                : "";
        l_shot.m_sText = l_pIcon != nullptr ? l_pIcon->GetText().CStr() : "";
        l_shot.m_bEnabled = (a_pMenu->m_anFlags[i] & CPanelRadialMenu::kFlagEntryDisabled) == 0;
        l_shot.m_bSubmenu = a_pMenu->m_aBuilders[i].IsSet() || a_pMenu->GetSubmenu(i) != nullptr;
        l_shots.push_back(l_shot);
    }
    return l_shots;
}

}  // namespace qdv::test
