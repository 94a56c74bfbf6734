#include "clientgui/panelcharsheetpage.h"

CPanelCharSheetPage::CPanelCharSheetPage() : m_nFillStamp(0) {}

// ---- blank pages ----
void CPanelBlankSheetPage::ShowStats(CQDCCreatureStats* a_pStats, uint8_t a_nFlags)
{
    ++m_nFills;
    m_pShownStats = a_pStats;
    m_oidShown = 0;
    m_nSections = a_nFlags;
}

void CPanelBlankSheetPage::ShowCreature(uint32_t a_nObjectId, uint8_t a_nFlags)
{
    ++m_nFills;
    m_pShownStats = nullptr;
    m_oidShown = a_nObjectId;
    m_nSections = a_nFlags;
}
// ---- end blank pages ----
