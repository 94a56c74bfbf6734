/*
 * Keeps a queue of effect icons, one control for each icon added. AddIcon builds the control from
 * its row in the EffectIcons table and puts it at the front. RemoveIcon and FlashIcon look the id
 * up through FindIcon and do nothing when it is not there. The controls are created with new here
 * and deleted here once the list has handed them back.
 */
#include "clientgui/panelplayerstate.h"

#include "clientapp/qdclientapp.h"
#include "clienthud/qdguiingame.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "lumarin/texturegroup.h"
#include "tavbase/twoda.h"

namespace panelplayerstate_cpp {

constexpr const char* kPlaceholder = "gui_replace01";

C2DA* EffectIconTable()
{
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    return l_pArrays != nullptr ? l_pArrays->GetCached2DA(CTavString("EffectIcons"), 0) : nullptr;
}

}  // namespace panelplayerstate_cpp

CPanelPlayerEffects::CPanelPlayerEffects()
{
    LoadModel("PNL_IG_PLR_STATE");
    m_icons.SetParent(this, "Queue", "NextLink");
}

CPanelPlayerEffects::~CPanelPlayerEffects()
{
    RemoveAll();
}

// Returns 0 when there is no icon at the index.
uint32_t CPanelPlayerEffects::GetIconId(int32_t a_nIndex) const
{
    const CGuiEffectIcon* l_pIcon = GetIcon(a_nIndex);
    return l_pIcon != nullptr ? l_pIcon->m_nIconId : 0;
}

int32_t CPanelPlayerEffects::FindIcon(uint32_t a_nIcon) const
{
    for (int32_t i = 0; i < m_icons.GetCount(); ++i) {
        if (GetIcon(i)->m_nIconId == a_nIcon) {
            return i;
        }
    }
    return -1;
}

void CPanelPlayerEffects::AddIcon(uint32_t a_nIcon)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (a_nIcon > kLastIcon || l_pApp == nullptr || l_pApp->GetGuiInGame() == nullptr) {
        return;
    }
    // Without the table the icon shows without picture or tooltip; a table without the row
    // names no effect the client could show.
    C2DA* l_pTable = panelplayerstate_cpp::EffectIconTable();
    // With 100 rows, 99 is the highest id that passes. This runs before the allocation, so a
    // refused id leaves nothing to free.
    if (l_pTable != nullptr && static_cast<int32_t>(a_nIcon) >= l_pTable->m_nNumRows) {
        return;
    }
    auto* l_pIcon = new CGuiEffectIcon();
    l_pIcon->LoadModel("CTL_IG_PLREFFECT");
    l_pIcon->m_nIconId = a_nIcon;
    if (l_pTable != nullptr) {
        CTavString l_sImage;
        if (l_pTable->GetCTavStringEntry(static_cast<int32_t>(a_nIcon), CTavString("Icon"), l_sImage) != 0 &&
            l_pIcon->m_pModel != nullptr) {
            l_pIcon->m_pModel->ReplaceTexture(panelplayerstate_cpp::kPlaceholder, l_sImage.CStr());
            SetTextureGroup(l_pIcon->m_pModel, panelplayerstate_cpp::kPlaceholder, "icons");
        }
        // The tooltip is set only when the cell could be read; otherwise the control keeps the
        // value it was created with.
        int32_t l_nStrRef = -1;
        if (l_pTable->GetINTEntry(static_cast<int32_t>(a_nIcon), CTavString("StrRef"), l_nStrRef) != 0) {
            l_pIcon->m_nTooltipStrRef = l_nStrRef;
        }
    }
    // Index 0 puts the newest icon first. FindIcon searches from 0, so if an id was added twice,
    // the newer icon is the one found.
    m_icons.InsertAt(l_pIcon, 0);
}

void CPanelPlayerEffects::RemoveIcon(uint32_t a_nIcon)
{
    const int32_t l_nIndex = FindIcon(a_nIcon);
    if (l_nIndex >= 0) {
        delete m_icons.RemoveAt(l_nIndex);
    }
}

void CPanelPlayerEffects::RemoveAll()
{
    // Taking the last icon each time shortens the list by one per turn until it is empty.
    while (m_icons.GetCount() > 0) {
        delete m_icons.RemoveAt(m_icons.GetCount() - 1);
    }
}

void CPanelPlayerEffects::FlashIcon(uint32_t a_nIcon)
{
    const int32_t l_nIndex = FindIcon(a_nIcon);
    if (l_nIndex >= 0) {
        GetIcon(l_nIndex)->SetModelState("flashing");
    }
}

void CPanelPlayerEffects::Reposition()
{
    CGuiMan* l_pGui = GetGuiMan();
    // The panel sits 80 in from the right edge. Without a GUI manager an 800 by 600 screen is
    // assumed, hence 800 - 80 = 720.
    MoveToScreen(l_pGui != nullptr ? l_pGui->m_nScreenWidth - 80 : 720, l_pGui != nullptr ? l_pGui->m_nScreenHeight : 600,
                 m_fDepth);
}
