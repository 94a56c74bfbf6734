/*
 * Draws a creature's portrait button with its tooltip and health bar, and lets a disabled button
 * explain itself with a feedback message. The tooltip text is put together anew from the button's
 * fields and the current module at each request.
 */
#include "clientgui/guiportraitbutton.h"

#include "clientapp/qdclientapp.h"
#include "clientgui/panelpartybar.h"
#include "clientgui/partymemberentry.h"
#include "clienthud/portraits.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "tavbase/tlktable.h"

void CGuiPortraitButton::ShowTooltip()
{
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->ShowTooltip(GetTooltipText(), 0);
    }
}

int CGuiPortraitButton::OnMouseEnter()
{
    const int l_nAnswer = CGuiButton::OnMouseEnter();
    CGuiMan* l_pGui = GetGuiMan();
    // Skipped when the tooltip already belongs to this button, so entering it again does not bring
    // it up twice.
    if (l_pGui != nullptr && l_pGui->m_pTooltipObject != this) {
        l_pGui->ShowTooltipNow();
    }
    return l_nAnswer;
}

CTavString CGuiPortraitButton::GetTooltipText() const
{
    CTavString l_sText;
    // CStr may return null, which "%s" must not receive. A name "Ann" with 7 of 12 hit points
    // gives "Ann 7/12".
    l_sText.Format("%s %d/%d", m_sFullName.CStr() != nullptr ? m_sFullName.CStr() : "", m_nCurrentHitPoints,
                   m_nMaxHitPoints);
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    const bool l_bOwn = m_oidObject != QD_OBJECT_INVALID && l_pApp != nullptr &&
                        m_oidObject == l_pApp->GetPlayerCreatureId();
    // A party entry wins over the player's own creature: its area comes from the entry, the
    // player's from the module's current area.
    if (m_pEntry != nullptr) {
        // A member's area the module does not list still gets its (empty) line.
        l_sText = l_sText + CTavString("\n") +
                  (l_pModule != nullptr ? l_pModule->GetAreaName(m_pEntry->m_oidArea) : CTavString());
    } else if (l_bOwn) {
        const CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
        // A non-null area implies a non-null module, so the module is not tested again here.
        l_sText = l_sText + CTavString("\n") +
                  (l_pArea != nullptr ? l_pModule->GetAreaName(l_pArea->m_idSelf) : CTavString());
    }
    CPanelPartyBar* l_pBar = l_pApp != nullptr ? l_pApp->GetPartyBar() : nullptr;
    // The invalid id is ruled out first; otherwise a button with no creature would match a bar
    // with no leader.
    if (l_pBar != nullptr && m_oidObject != QD_OBJECT_INVALID && l_pBar->m_oidLeader == m_oidObject &&
        g_pTlkTable != nullptr) {
        l_sText = l_sText + CTavString("\n") + g_pTlkTable->FetchText(kLeaderStrRef);
    }
    return l_sText;
}

void CGuiPortraitButton::ShowPortrait(const CResRef& a_cBaseName, int32_t a_nSizeKind)
{
    // The name is kept without its size letter; only the texture gets the sized one, and a size
    // outside 0 to 5 gives an empty name.
    m_cPortrait = a_cBaseName;
    SetPortraitTexture(m_pModel, PortraitResRefForSize(a_cBaseName, a_nSizeKind));
}

void CGuiPortraitButton::PoseHealthBar()
{
    const char* l_pAnimation = CGuiProgressBar::kPercentageAnimation;
    // Both conditions together are tested first, since either single test would also match and
    // hide the combined animation.
    if (m_bPoisoned != 0 && m_bDiseased != 0) {
        l_pAnimation = "diseasepoison";
    } else if (m_bPoisoned != 0) {
        l_pAnimation = "poison";
    } else if (m_bDiseased != 0) {
        l_pAnimation = "disease";
    }
    // The percentage is set to its present value, so only the animation changes.
    m_healthBar.SetPercentageOf(m_healthBar.m_fPercentage, l_pAnimation);
    if (m_healthBar.m_pModel != nullptr) {
        m_healthBar.m_pModel->Update(10.0f);
    }
}

void CGuiFeedbackButton::OnLeftButtonDown()
{
    CGuiButton::OnLeftButtonDown();
    // A message number of 0 means there is nothing to explain.
    if (IsEnabled() == 0 && m_nFeedbackMessage != 0) {
        if (CQDClientApp* l_pApp = GetQDClientApp()) {
            l_pApp->AddFeedbackMessage(m_nFeedbackMessage);
        }
    }
}
