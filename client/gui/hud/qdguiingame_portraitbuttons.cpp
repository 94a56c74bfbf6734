// The three small buttons on the party bar's portrait: level up (bit 1) while the server says the
// character may gain a level, time stop (bit 2) while game time is stopped, pause (bit 4) while the
// game is paused. A shown button's model hangs on the party bar's node "Portrait"; a hidden one has
// no model. While the HUD is hidden the level-up button is only marked as shown, and ShowAll loads
// it.
#include <cstdint>

#include "clientapp/qdclientapp.h"
#include "clientgui/guisound.h"
#include "clienthud/qdguiingame.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"

namespace qdguiingame_portraitbuttons {

struct CBarButton {
    uint32_t m_nBit;
    CGuiButton CQDGuiInGame::*m_pButton;
    const char* m_pModel;
};

constexpr CBarButton kButtons[] = {
    {CQDGuiInGame::kBarLevelUp, &CQDGuiInGame::m_levelUpButton, "CTL_BTN_PB_LVLUP"},
    {CQDGuiInGame::kBarTimeStop, &CQDGuiInGame::m_timeStopButton, "CTL_BTN_PB_TMSTP"},
    {CQDGuiInGame::kBarPause, &CQDGuiInGame::m_pauseButton, "CTL_BTN_PB_PAUSE"},
};

// The model goes; the GUI manager forgets the button first, so no pick or capture names it.
void RemoveButtonModel(CGuiButton& r_button)
{
    r_button.m_pParent = nullptr;
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->ForgetObject(&r_button);
    }
    delete r_button.m_pModel;
    r_button.m_pModel = nullptr;
}

}  // namespace qdguiingame_portraitbuttons

int CQDGuiInGame::ShowBarButtons(uint32_t a_nBits)
{
    using namespace qdguiingame_portraitbuttons;
    const bool l_bBar = m_pPartyBar != nullptr && m_pPartyBar->m_pModel != nullptr;
    for (const CBarButton& r_entry : kButtons) {
        CGuiButton& r_button = this->*r_entry.m_pButton;
        if ((a_nBits & r_entry.m_nBit) == 0 || (m_nBarButtonsShown & r_entry.m_nBit) != 0 || !l_bBar) {
            continue;
        }
        if (r_entry.m_nBit == kBarLevelUp && m_bAllHidden != 0) {
            continue;
        }
        r_button.LoadModel(r_entry.m_pModel);
        r_button.AttachToNode(m_pPartyBar.get(), "Portrait");
        r_button.PutModelInLayer(m_pPartyBar->GetLayer());
        if (r_button.m_pModel != nullptr) {
            r_button.m_pModel->SendToAttachBehavior("StopSceneChanges");
        }
    }
    m_nBarButtonsShown |= a_nBits;
    return 0;
}

uint32_t CQDGuiInGame::HideBarButtons(uint32_t a_nBits)
{
    using namespace qdguiingame_portraitbuttons;
    for (const CBarButton& r_entry : kButtons) {
        CGuiButton& r_button = this->*r_entry.m_pButton;
        if ((a_nBits & r_entry.m_nBit) != 0 && (m_nBarButtonsShown & r_entry.m_nBit) != 0 &&
            r_button.m_pModel != nullptr) {
            RemoveButtonModel(r_button);
        }
    }
    if ((a_nBits & kBarLevelUp) != 0) {
        m_bLevelUpButtonDislodged = 0;
    }
    m_nBarButtonsShown &= ~a_nBits;
    return m_nBarButtonsShown;
}

void CQDGuiInGame::SetLevelUpAvailable(int32_t a_nValue)
{
    if (a_nValue == m_nLevelUpAvailable) {
        return;
    }
    m_nLevelUpAvailable = a_nValue;
    if (m_pCharacterSheet != nullptr && m_pCharacterSheet->IsOpen() && CharacterSheetShowsPlayer() != 0) {
        m_pCharacterSheet->SetLevelUpValue(a_nValue);
    }
    if (a_nValue != 0) {
        PlayGuiSound(CResRef("gui_level_up"), 0);
        ShowBarButtons(kBarLevelUp);
        return;
    }
    HideBarButtons(kBarLevelUp);
}

void CQDGuiInGame::OnPauseChange(uint32_t a_nKinds, int32_t a_bStarted)
{
    const uint32_t l_nBits = ((a_nKinds & 1) != 0 ? kBarTimeStop : 0) | ((a_nKinds & 2) != 0 ? kBarPause : 0);
    if (l_nBits == 0) {
        return;
    }
    if (a_bStarted != 0) {
        ShowBarButtons(l_nBits);
    } else {
        HideBarButtons(l_nBits);
    }
}
