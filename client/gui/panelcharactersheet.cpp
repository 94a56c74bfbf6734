#include "clientgui/panelcharactersheet.h"

void CPanelCharacterSheet::RemoveEffectIcon(uint8_t a_nIcon)
{
    for (auto l_it = m_aEffectIcons.begin(); l_it != m_aEffectIcons.end(); ++l_it) {
        if (l_it->m_nIcon == a_nIcon) {
            m_aEffectIcons.erase(l_it);
            return;
        }
    }
}

// ---- pages, stamps and title ----
#include "clientapp/qdclientapp.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdgameobjectarray.h"
#include "tavbase/resgff.h"
#include "tavbase/tlktable.h"

namespace panelcharactersheet_cpp {

constexpr uint8_t kCreatureType = 5;
constexpr int32_t kCharacterPage = 0;
constexpr int32_t kSpellsPage = 3;
// The resizable sheet's pages end this far below the bar.
constexpr float kResizableEdge = 0.11f;

CTavString TitleText()
{
    return g_pTlkTable != nullptr ? g_pTlkTable->FetchText(CPanelCharacterSheet::kTitleStrRef) : CTavString();
}

}  // namespace panelcharactersheet_cpp

CPanelCharSheetPage* CPanelCharacterSheet::GetPage(int32_t a_nPage) const
{
    return a_nPage >= 0 && a_nPage < kPages ? m_apPages[a_nPage].get() : nullptr;
}

void CPanelCharacterSheet::FillPage(CPanelCharSheetPage& r_page)
{
    const uint8_t l_nSections = static_cast<uint8_t>(m_nSections & 0xff);
    if (m_pStatsShown != nullptr) {
        r_page.ShowStats(m_pStatsShown, l_nSections);
    } else {
        r_page.ShowCreature(m_oidCreature, l_nSections);
    }
    r_page.m_nFillStamp = m_nChangeCounter;
}

bool CPanelCharacterSheet::ShowPage(int32_t a_nPage)
{
    if (a_nPage < 0 || a_nPage >= GetTabCount()) {
        return false;
    }
    std::unique_ptr<CPanelCharSheetPage>& r_pPage = m_apPages[a_nPage];
    if (r_pPage == nullptr) {
        r_pPage = std::make_unique<CPanelBlankSheetPage>();
    }
    m_pCurrent = r_pPage.get();
    if (r_pPage->m_nFillStamp != m_nChangeCounter) {
        FillPage(*r_pPage);
    }
    m_pCurrent->SetBottomEdge(m_fBarY + (IsResizable() ? panelcharactersheet_cpp::kResizableEdge : 0.0f));
    return true;
}

void CPanelCharacterSheet::SetTitleFor(const CQDCCreatureStats& a_stats)
{
    const CTavString l_sText = panelcharactersheet_cpp::TitleText();
    if ((m_nSections & 1) != 0) {
        m_sTitle.Format("%s, %s", l_sText.CStr(), a_stats.GetFullName().CStr());
    } else {
        m_sTitle.Format("%s, ", l_sText.CStr());
    }
}

void CPanelCharacterSheet::SetObjectId(uint32_t a_oidObject)
{
    if (a_oidObject != m_oidCreature) {
        m_aEffectIcons.clear();
    }
    ++m_nChangeCounter;
    m_oidCreature = a_oidObject;
    m_pStatsShown = nullptr;
    ++m_nRebuilds;
    if (m_pCurrent != nullptr) {
        FillPage(*m_pCurrent);
    }
    CQDCCreature* l_pCreature = CQDCCreature::GetClientCreatureById(a_oidObject);
    if (l_pCreature == nullptr || l_pCreature->GetStats() == nullptr) {
        return;
    }
    SetTitleFor(*l_pCreature->GetStats());
}

void CPanelCharacterSheet::SetCreatureStats(CQDCCreatureStats* a_pStats)
{
    ++m_nChangeCounter;
    m_oidCreature = 0;
    m_pStatsShown = a_pStats;
    ++m_nRebuilds;
    if (m_pCurrent != nullptr) {
        FillPage(*m_pCurrent);
    }
    if (a_pStats != nullptr) {
        SetTitleFor(*a_pStats);
    }
}

void CPanelCharacterSheet::RefreshIfCharacterPage(uint32_t a_oidObject)
{
    if (m_pCurrent != nullptr && m_pCurrent == GetPage(panelcharactersheet_cpp::kCharacterPage)) {
        SetObjectId(a_oidObject);
    }
}

void CPanelCharacterSheet::RefreshIfSpellsPage(uint32_t a_oidObject)
{
    if (m_pCurrent != nullptr && m_pCurrent == GetPage(panelcharactersheet_cpp::kSpellsPage)) {
        SetObjectId(a_oidObject);
    }
}

void CPanelCharacterSheet::SetHeight(int32_t a_nPixels)
{
    // The fixed sheet has no bar to drag: its height is placed directly.
    const float l_fTarget = -static_cast<float>(a_nPixels) * 0.01f;
    if (!IsResizable()) {
        m_fBarY = l_fTarget;
        if (m_pCurrent != nullptr) {
            m_pCurrent->SetBottomEdge(m_fBarY);
        }
        return;
    }
    OnResizeBarDragged(l_fTarget - m_fBarY);
}

void CPanelCharacterSheet::OnResizeBarDragged(float a_fMoveY)
{
    // The fixed sheet's bar model is not bound to the bar: a drag never reaches it.
    if (!IsResizable()) {
        return;
    }
    m_fBarY += a_fMoveY;
    if (m_pCurrent != nullptr) {
        m_pCurrent->SetBottomEdge(m_fBarY + panelcharactersheet_cpp::kResizableEdge);
    }
}

// ---- CPanelCharacterPreview ----

CPanelCharacterPreview::CPanelCharacterPreview() : CPanelCharacterSheet(0)
{
    m_oidTemporary = MakeCreature();
    if (m_oidTemporary != kNoObject) {
        SetObjectId(m_oidTemporary);
    }
}

CPanelCharacterPreview::~CPanelCharacterPreview()
{
    DeleteCreature();
}

uint32_t CPanelCharacterPreview::MakeCreature()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGameObjectArray* l_pArray = l_pApp != nullptr ? l_pApp->GetGameObjectArray() : nullptr;
    auto* l_pCreature = new CQDCCreature(kNoObject);
    uint32_t l_oidCreature = kNoObject;
    if (l_pArray == nullptr || l_pArray->AddGameObject(l_oidCreature, l_pCreature, 1) != CQDGameObjectArray::RESULT_OK) {
        // Nobody else knows the creature: it goes at once.
        delete l_pCreature;
        return kNoObject;
    }
    l_pCreature->SetId(l_oidCreature);
    l_pCreature->SetPortraitResRef(CResRef("GUI_PO_QDVLOGO_"));
    return l_oidCreature;
}

void CPanelCharacterPreview::DeleteCreature()
{
    if (m_oidTemporary == kNoObject) {
        return;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGameObjectArray* l_pArray = l_pApp != nullptr ? l_pApp->GetGameObjectArray() : nullptr;
    CQDGameObject* l_pObject = nullptr;
    if (l_pArray != nullptr && l_pArray->Delete(m_oidTemporary, l_pObject) == CQDGameObjectArray::RESULT_OK &&
        l_pObject != nullptr && l_pObject->m_nObjectType == panelcharactersheet_cpp::kCreatureType) {
        delete l_pObject;
    }
    m_oidTemporary = kNoObject;
}

void CPanelCharacterPreview::LoadCharacterFile(const CResRef& a_cName, uint16_t a_nType)
{
    // The file is read first: one of the wrong type leaves the sheet and its creature as they were.
    CResGFF l_gff(a_nType, a_nType == kBlueprintType ? "UTC " : "BIC ", a_cName);
    CResGFFStructRef l_top;
    if (l_gff.m_bLoaded == 0 || l_gff.GetTopLevelStruct(&l_top) == 0) {
        return;
    }
    DeleteCreature();
    m_oidTemporary = MakeCreature();
    CQDCCreature* l_pCreature = CQDCCreature::GetClientCreatureById(m_oidTemporary);
    if (l_pCreature == nullptr || l_pCreature->GetStats() == nullptr) {
        return;
    }
    l_pCreature->GetStats()->ReadGff(&l_gff, &l_top);
    SetObjectId(m_oidTemporary);
}
// ---- end pages, stamps and title ----
