// ---- sheet clamp ----
#include <algorithm>

#include "clienthud/qdguiingame.h"

float CQDGuiInGame::GetPanelLowerBound(const CPanel* a_pPanel) const
{
    // The chat windows stand on the bottom bar under the docked panels: the panel ends above them.
    return std::max(GetChatAnchorFor(a_pPanel).y, GetChatAreaTop());
}
// ---- end sheet clamp ----
