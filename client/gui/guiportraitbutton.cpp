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

CTavString CGuiPortraitButton::GetTooltipText() const
{
    CTavString l_sText;
    l_sText.Format("%s %d/%d", m_sFullName.CStr() != nullptr ? m_sFullName.CStr() : "", m_nCurrentHitPoints,
                   m_nMaxHitPoints);
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    if (l_pModule != nullptr) {
        uint32_t l_oidArea = QD_OBJECT_INVALID;
        if (m_pEntry != nullptr) {
            l_oidArea = m_pEntry->m_oidArea;
        } else if (l_pModule->GetCurrentArea() != nullptr) {
            l_oidArea = l_pModule->GetCurrentArea()->m_idSelf;
        }
        const CTavString l_sArea = l_pModule->GetAreaName(l_oidArea);
        if (!l_sArea.IsEmpty()) {
            l_sText = l_sText + CTavString("\n") + l_sArea;
        }
    }
    CPanelPartyBar* l_pBar = l_pApp != nullptr ? l_pApp->GetPartyBar() : nullptr;
    if (l_pBar != nullptr && m_oidObject != QD_OBJECT_INVALID && l_pBar->m_oidLeader == m_oidObject &&
        g_pTlkTable != nullptr) {
        l_sText = l_sText + CTavString("\n") + g_pTlkTable->FetchText(kLeaderStrRef);
    }
    return l_sText;
}

void CGuiPortraitButton::ShowPortrait(const CResRef& a_cBaseName, int32_t a_nSizeKind)
{
    m_cPortrait = a_cBaseName;
    SetPortraitTexture(m_pModel, PortraitResRefForSize(a_cBaseName, a_nSizeKind));
}

void CGuiPortraitButton::PoseHealthBar()
{
    const char* l_pAnimation = CGuiProgressBar::kPercentageAnimation;
    if (m_bPoisoned != 0 && m_bDiseased != 0) {
        l_pAnimation = "diseasepoison";
    } else if (m_bPoisoned != 0) {
        l_pAnimation = "poison";
    } else if (m_bDiseased != 0) {
        l_pAnimation = "disease";
    }
    m_healthBar.SetPercentageOf(m_healthBar.m_fPercentage, l_pAnimation);
    if (m_healthBar.m_pModel != nullptr) {
        m_healthBar.m_pModel->Update(10.0f);
    }
}

void CGuiFeedbackButton::OnLeftButtonDown()
{
    CGuiButton::OnLeftButtonDown();
    if (IsEnabled() == 0 && m_nFeedbackMessage != 0) {
        if (CQDClientApp* l_pApp = GetQDClientApp()) {
            l_pApp->AddFeedbackMessage(m_nFeedbackMessage);
        }
    }
}
