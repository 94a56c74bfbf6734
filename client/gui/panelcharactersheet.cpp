/*
 * Runs a tabbed character sheet whose pages are built the first time they are turned to and
 * refilled only when their data is out of date. Setting a creature or a stats block raises a
 * change counter; MakeCurrent compares it with the stamp on the page and calls FillPage when they
 * differ. The sheet also keeps the effect icons, the title text and the height of the bottom bar,
 * so these outlast page changes and can be set before the layout loads. OnModelLoaded then builds
 * the controls once and applies what was set earlier. A derived preview sheet shows a temporary
 * creature that it makes and deletes itself.
 */
#include "clientgui/panelcharactersheet.h"

#include <algorithm>

#include "clientchargen/sheetcharacter.h"
#include "clientchargen/sheetlists.h"
#include "clientfrontend/characterlist.h"
#include "clienthud/qdguiingame.h"
#include "lumarin/gob.h"
#include "math3d/quaternion.h"

// Erases each entry with this number, not just the first. AddEffectIcon does not look for
// duplicates, so after adding icon 7 twice one call here removes both.
void CPanelCharacterSheet::RemoveEffectIcon(uint8_t a_nIcon)
{
    m_aEffectIcons.erase(std::remove_if(m_aEffectIcons.begin(), m_aEffectIcons.end(),
                                        [a_nIcon](const EffectIcon& r_icon) { return r_icon.m_nIcon == a_nIcon; }),
                         m_aEffectIcons.end());
    if (CPanelSheetCharacter* l_pPage = GetCharacterPage()) {
        l_pPage->RemoveEffectIcon(a_nIcon);
    }
}

// The picture is kept only in the sheet's list; the page is told just the number, after the list
// already holds the entry.
void CPanelCharacterSheet::AddEffectIcon(uint8_t a_nIcon, const CResRef& a_cPicture)
{
    m_aEffectIcons.push_back({a_nIcon, a_cPicture});
    if (CPanelSheetCharacter* l_pPage = GetCharacterPage()) {
        l_pPage->AddEffectIcon(a_nIcon);
    }
}

void CPanelCharacterSheet::RedrawEffectIcons()
{
    ++m_nEffectIconRedraws;
    if (CPanelSheetCharacter* l_pPage = GetCharacterPage()) {
        l_pPage->RebuildEffectIcons();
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
constexpr const char* kFont = "fnt_galahad14";
constexpr const char* kBarNode = "resizebar";

struct TabRow {
    const char* m_pResizableModel;
    const char* m_pFixedModel;
    int32_t m_nTooltip;
};
// Rows are indexed by page number. The fourth has no resizable model, so a resizable sheet must
// report fewer than four tabs or OnModelLoaded would pass a null name to LoadModel.
constexpr TabRow kTabRows[CPanelCharacterSheet::kPages] = {{"CTL_CHR_BTN_TAB1", "CTL_CHR_BTN_TAB5", 10560},
                                                           {"CTL_CHR_BTN_TAB2", "CTL_CHR_BTN_TAB6", 327},
                                                           {"CTL_CHR_BTN_TAB3", "CTL_CHR_BTN_TAB7", 326},
                                                           {nullptr, "CTL_CHR_BTN_TAB8", 5215}};

// Returns false and leaves r_fY untouched when the model or node is missing, so callers can
// preload it with a fallback value.
bool NodeY(Gob* a_pModel, const char* a_pNode, float& r_fY)
{
    if (a_pModel == nullptr || a_pModel->FindPart(a_pNode) == nullptr) {
        return false;
    }
    Vector l_vAt{0.0f, 0.0f, 0.0f};
    Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    a_pModel->GetPartTransform(a_pNode, &l_vAt, &l_rotation);
    r_fY = l_vAt.y;
    return true;
}

// Reads the whole transform first and replaces only y, so the node keeps its x, z and rotation.
// Without a model or node it does nothing.
void SetNodeY(Gob* a_pModel, const char* a_pNode, float a_fY)
{
    if (a_pModel == nullptr || a_pModel->FindPart(a_pNode) == nullptr) {
        return;
    }
    Vector l_vAt{0.0f, 0.0f, 0.0f};
    Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    a_pModel->GetPartTransform(a_pNode, &l_vAt, &l_rotation);
    l_vAt.y = a_fY;
    a_pModel->SetPartTransform(a_pNode, l_vAt, l_rotation);
}

CTavString TitleText()
{
    return g_pTlkTable != nullptr ? g_pTlkTable->FetchText(CPanelCharacterSheet::kTitleStrRef) : CTavString();
}

}  // namespace panelcharactersheet_cpp

// Gives null both for a number out of range and for a page that has not been built yet.
CPanelCharSheetPage* CPanelCharacterSheet::GetPage(int32_t a_nPage) const
{
    return a_nPage >= 0 && a_nPage < kPages ? m_apPages[a_nPage].get() : nullptr;
}

CPanelCharacterSheet::CPanelCharacterSheet(int32_t a_nMode) : m_nMode(a_nMode)
{
    SetLayoutName(a_nMode == 1 ? "PNL_CHRSHT" : "PNL_CHRSHT2");
}

// Icons are cleared while the character page still exists, since GetCharacterPage reads the page
// array that is emptied below.
CPanelCharacterSheet::~CPanelCharacterSheet()
{
    if (CPanelSheetCharacter* l_pPage = GetCharacterPage()) {
        l_pPage->ClearEffectIcons();
    }
    // The shown page comes off before the pages go.
    SelectPageOff();
    for (auto& r_pPage : m_apPages) {
        r_pPage.reset();
    }
}

void CPanelCharacterSheet::SelectPageOff()
{
    // Before the controls are built no tab has been added, so there is nothing to deselect in the
    // base class and only m_pCurrent is reset.
    if (m_bControlsBuilt) {
        CPanelPages::SelectPage(-1);
    }
    m_pCurrent = nullptr;
}

// Any number other than 0, 1 or 2 yields the spells page, so the caller must check the range
// first, as MakeCurrent does.
std::unique_ptr<CPanelCharSheetPage> CPanelCharacterSheet::MakePage(int32_t a_nPage) const
{
    if (a_nPage == panelcharactersheet_cpp::kCharacterPage) {
        return std::make_unique<CPanelSheetCharacter>(IsResizable() ? "PNL_CHRSHT_CHAR" : "PNL_CHRSHT_CHAR2");
    }
    const char* l_pLayout = IsResizable() ? "PNL_CHRSHT_SKILS" : "PNL_CHRSHT_SKIL2";
    if (a_nPage == 1) {
        return std::make_unique<CPanelSheetSkills>(l_pLayout);
    }
    if (a_nPage == 2) {
        return std::make_unique<CPanelSheetFeats>(l_pLayout);
    }
    return std::make_unique<CPanelSheetSpells>(l_pLayout);
}

// The downcast holds because MakePage creates a CPanelSheetCharacter for page 0 and nothing else
// is stored in that slot. Null until that page is first shown.
CPanelSheetCharacter* CPanelCharacterSheet::GetCharacterPage() const
{
    return static_cast<CPanelSheetCharacter*>(m_apPages[panelcharactersheet_cpp::kCharacterPage].get());
}

// Lengths are negative downwards from the panel's origin. With the bar at -3.5 a resizable sheet
// gives -3.39 and a fixed one -3.5.
float CPanelCharacterSheet::PageEdge() const
{
    return m_fBarY + (IsResizable() ? panelcharactersheet_cpp::kResizableEdge : 0.0f);
}

void CPanelCharacterSheet::FillPage(CPanelCharSheetPage& r_page)
{
    // Only the low eight bits reach the page: 0x1ff becomes 0xff.
    const uint8_t l_nSections = static_cast<uint8_t>(m_nSections & 0xff);
    ++r_page.m_nFills;
    r_page.m_nSections = l_nSections;
    // Stamping the page with the current counter is what keeps MakeCurrent from filling it again
    // until the counter moves.
    r_page.m_nFillStamp = m_nChangeCounter;
    // A stats block wins over the creature id, so code that wants the creature shown must clear
    // m_pStatsShown first, as ShowObject does.
    if (m_pStatsShown != nullptr) {
        r_page.m_oidShown = 0;
        r_page.m_pShownStats = m_pStatsShown;
        r_page.ShowStats(m_pStatsShown, l_nSections);
    } else {
        r_page.m_oidShown = m_oidCreature;
        r_page.m_pShownStats = nullptr;
        r_page.ShowCreature(m_oidCreature, l_nSections);
        // The HUD hands the sheet its creature without showing it at once: the first page it
        // fills names the creature, or the title would stay empty until the next update.
        CQDCCreature* l_pCreature = CQDCCreature::GetClientCreatureById(m_oidCreature);
        if (l_pCreature != nullptr && l_pCreature->GetStats() != nullptr) {
            SetTitleFor(*l_pCreature->GetStats());
            m_titleLabel.m_text.SetText(m_sTitle);
        }
    }
}

// Builds the page if needed, makes it current, reports the turn, refills it if stale and sets its
// bottom edge. Returns null and changes nothing for a number outside the tabs.
CPanelCharSheetPage* CPanelCharacterSheet::MakeCurrent(int32_t a_nPage)
{
    if (a_nPage < 0 || a_nPage >= GetTabCount()) {
        return nullptr;
    }
    std::unique_ptr<CPanelCharSheetPage>& r_pPage = m_apPages[a_nPage];
    if (r_pPage == nullptr) {
        r_pPage = MakePage(a_nPage);
    }
    // The level-up list is handed over before the fill below, and again on each visit, because
    // SetLevelUpList cannot reach a page that does not exist yet.
    if (a_nPage == panelcharactersheet_cpp::kCharacterPage) {
        GetCharacterPage()->SetLevelUpList(m_pLevelUpList);
    }
    // Must be worked out before m_pCurrent is overwritten, otherwise a turn could never be seen
    // and no request would go out.
    const bool l_bTurned = m_pCurrent != r_pPage.get();
    m_pCurrent = r_pPage.get();
    // The server sends the values of the page a player looks at (the skill ranks only while the
    // skills page shows): it hears of each page the sheet turns to.
    if (l_bTurned && m_request.IsSet()) {
        m_request(a_nPage);
    }
    // For example, a page filled at counter 4 is left alone while the counter is 4 and filled
    // again on its next visit once the counter is 5.
    if (r_pPage->m_nFillStamp != m_nChangeCounter) {
        FillPage(*r_pPage);
    }
    m_pCurrent->m_fBottomEdge = PageEdge();
    m_pCurrent->SetBottomEdge(PageEdge());
    return m_pCurrent;
}

// The callback form of MakeCurrent for the base class; a_pData must be the sheet pointer given to
// AddPage.
CGuiObject* CPanelCharacterSheet::PageFactory(void* a_pData, int32_t a_nPage)
{
    return static_cast<CPanelCharacterSheet*>(a_pData)->MakeCurrent(a_nPage);
}

// MakeCurrent may run twice here, once through PageFactory. The second run finds the page already
// current and freshly stamped, so it neither repeats the request nor refills.
bool CPanelCharacterSheet::ShowPage(int32_t a_nPage)
{
    if (a_nPage < 0 || a_nPage >= GetTabCount()) {
        return false;
    }
    if (m_bControlsBuilt) {
        // The tab is checked and the page hung; a page shown already is not made again, so its
        // stamp is checked here as well.
        CPanelPages::SelectPage(a_nPage);
    }
    MakeCurrent(a_nPage);
    return true;
}

// Takes a tab number or -1 for no page; other values, such as -2, are ignored. The rest of the
// class calls CPanelPages::SelectPage by its full name, because the plain name would come back
// here and recurse through ShowPage.
void CPanelCharacterSheet::SelectPage(int32_t a_nPage)
{
    if (a_nPage >= 0 && a_nPage < GetTabCount()) {
        ShowPage(a_nPage);
    } else if (a_nPage == -1) {
        SelectPageOff();
    }
}

void CPanelCharacterSheet::OnModelLoaded()
{
    CPanelPages::OnModelLoaded();
    // The base class runs on each load, but the controls are set up once: a second pass would add
    // every tab again.
    if (m_bControlsBuilt) {
        return;
    }
    m_bControlsBuilt = true;
    namespace pcs = panelcharactersheet_cpp;
    const bool l_bResizable = IsResizable();
    m_resizeBar.LoadModel(l_bResizable ? "CTL_CHRSHT_RESIZ" : "CTL_CHRSHT_NOSIZ");
    m_resizeBar.AttachToNode(this, pcs::kBarNode);
    m_resizeBar.m_pParent = this;
    if (l_bResizable) {
        m_resizeBar.SetTarget(&m_resizeBar);
        m_resizeBar.SetMoveFilter(this, &CPanelCharacterSheet::OnResizeBarMoved);
    } else {
        // Picks on the fixed bar reach nothing, so it is never dragged.
        m_resizeBar.ClearModelOwner();
    }
    m_resizeBarViewport.AttachToPanel(this);
    m_resizeBarViewport.AddModel(m_resizeBar.GetModel());

    m_titleLabel.AttachBetweenNodes(this, "title0", "title1");
    m_titleLabel.m_text.SetFont(pcs::kFont);
    m_titleLabel.m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_titleLabel.m_text.SetText(m_sTitle);

    for (int32_t i = 0; i < GetTabCount(); ++i) {
        CGuiSelectButton& r_tab = m_aTabs[i];
        r_tab.LoadModel(l_bResizable ? pcs::kTabRows[i].m_pResizableModel : pcs::kTabRows[i].m_pFixedModel);
        r_tab.m_nTooltipStrRef = pcs::kTabRows[i].m_nTooltip;
        r_tab.m_nValue = i;
        AddPage(this, &CPanelCharacterSheet::PageFactory, &r_tab);
    }
    if (l_bResizable) {
        m_closeButton.LoadModel("CTL_BTN_X");
        m_closeButton.AttachToNode(this, "xbutton");
        m_closeButton.m_pParent = this;
        m_closeButton.SetClickCallback(this, &CPanelCharacterSheet::OnCloseButton);
    }
    // The bar keeps a place given before the layout loaded; else it starts where the layout has it.
    if (m_bBarPlaced) {
        pcs::SetNodeY(m_pModel, pcs::kBarNode, m_fBarY);
    } else {
        // If the layout lacks the node, m_fBarY keeps its earlier value, and the wanted place
        // follows it either way.
        pcs::NodeY(m_pModel, pcs::kBarNode, m_fBarY);
        m_fWantedBarY = m_fBarY;
    }
    // A page made current before now is hung on its tab.
    for (int32_t i = 0; i < GetTabCount(); ++i) {
        if (m_pCurrent != nullptr && m_apPages[i].get() == m_pCurrent) {
            CPanelPages::SelectPage(i);
        }
    }
}

// Takes the height from the bar's node, or from m_fBarY when there is no node. The sign is turned
// round: a bar at -3.5 gives a height of 3.5.
float CPanelCharacterSheet::GetHeight()
{
    float l_fY = m_fBarY;
    panelcharactersheet_cpp::NodeY(m_pModel, panelcharactersheet_cpp::kBarNode, l_fY);
    return -l_fY;
}

void CPanelCharacterSheet::Reposition()
{
    if (m_pModel == nullptr) {
        return;
    }
    const Vector l_vAt = m_pModel->GetPosition();
    // GUI units become pixels at 100 to one, and the added half rounds positive values to the
    // nearest pixel: 1.236 gives 124.
    m_resizeBarViewport.SetScreenPosition(static_cast<int32_t>(l_vAt.x * 100.0f + 0.5f),
                                          static_cast<int32_t>(l_vAt.y * 100.0f + 0.5f));
    // The bar's place is applied again: the clamp and the page's edge follow the HUD as it is now.
    OnResizeBarDragged(0.0f);
}

void CPanelCharacterSheet::ShowCharacterSummary(const CharacterListEntry& a_entry)
{
    ClearShown();
    m_sSummaryName = a_entry.m_sName;
    m_nSummaryClasses = a_entry.m_nClassCount;
    m_bShowsSummary = 1;
    ++m_nRebuilds;
    // Made current, and so filled if stale, before the summary is written. ShowPage then finds the
    // stamp up to date and does not fill over the summary.
    MakeCurrent(panelcharactersheet_cpp::kCharacterPage);
    GetCharacterPage()->ShowCharacterSummary(a_entry);
    ShowPage(panelcharactersheet_cpp::kCharacterPage);
}

void CPanelCharacterSheet::SetLevelUpList(const int32_t* a_pPending)
{
    // Only the pointer is kept, here and for pages built later, so the array must outlive its use
    // by the sheet.
    m_pLevelUpList = a_pPending;
    if (CPanelSheetCharacter* l_pPage = GetCharacterPage()) {
        l_pPage->SetLevelUpList(a_pPending);
    }
}

void CPanelCharacterSheet::OnResizeBarMoved(Vector* a_pMove, Vector* /*a_pPosition*/)
{
    if (a_pMove == nullptr) {
        return;
    }
    // The sheet moves the bar's node itself, only up and down.
    const float l_fMoveY = a_pMove->y;
    *a_pMove = Vector{0.0f, 0.0f, 0.0f};
    // A purely sideways drag arrives as 0, which puts the bar back at its wanted place instead of
    // moving it.
    OnResizeBarDragged(l_fMoveY);
}

// Composes m_sTitle only; the caller copies it to the label. The name is added when bit 0 of
// m_nSections is set, otherwise the text ends after the comma.
void CPanelCharacterSheet::SetTitleFor(const CQDCCreatureStats& a_stats)
{
    const CTavString l_sText = panelcharactersheet_cpp::TitleText();
    if ((m_nSections & 1) != 0) {
        m_sTitle.Format("%s, %s", l_sText.CStr(), a_stats.GetFullName().CStr());
    } else {
        m_sTitle.Format("%s, ", l_sText.CStr());
    }
}

// Records the creature without filling a page. A new id raises the counter, so the page is
// refilled when it is next made current; the same id changes nothing.
void CPanelCharacterSheet::SetCreature(uint32_t a_oidCreature)
{
    if (a_oidCreature != m_oidCreature) {
        ++m_nChangeCounter;
        DropEffectIcons();
    }
    m_oidCreature = a_oidCreature;
}

void CPanelCharacterSheet::DropEffectIcons()
{
    m_aEffectIcons.clear();
    if (CPanelSheetCharacter* l_pPage = GetCharacterPage()) {
        l_pPage->ClearEffectIcons();
    }
}

void CPanelCharacterSheet::SetObjectId(uint32_t a_oidObject)
{
    ShowObject(a_oidObject, true);
}

void CPanelCharacterSheet::ShowObject(uint32_t a_oidObject, bool a_bNewIcons)
{
    // Compared before m_oidCreature is overwritten. Showing the same creature again keeps its
    // icons, although the pages are still refilled.
    if (a_bNewIcons && a_oidObject != m_oidCreature) {
        DropEffectIcons();
    }
    // Raised even for an unchanged id, so that pages not on display also pick up new values when
    // they are next turned to.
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
    m_titleLabel.m_text.SetText(m_sTitle);
}

// The sheet and its pages hold the raw pointer, so the stats must stay alive while they are shown.
// Null falls back to object id 0.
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
        m_titleLabel.m_text.SetText(m_sTitle);
    }
}

void CPanelCharacterSheet::RefreshIfCharacterPage(uint32_t a_oidObject)
{
    // The null check matters: with no current page and the character page not built, both sides
    // would be null and compare equal.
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

// The height is in pixels and the bar's y in GUI units: 350 pixels put the bar at -3.5. Called
// before the layout loads, it leaves m_bBarPlaced set so that OnModelLoaded keeps this place.
void CPanelCharacterSheet::SetHeight(int32_t a_nPixels)
{
    // The fixed sheet has no bar to drag: its height is placed directly.
    const float l_fTarget = -static_cast<float>(a_nPixels) * 0.01f;
    m_bBarPlaced = true;
    if (!IsResizable()) {
        m_fBarY = l_fTarget;
        panelcharactersheet_cpp::SetNodeY(m_pModel, panelcharactersheet_cpp::kBarNode, m_fBarY);
        if (m_pCurrent != nullptr) {
            m_pCurrent->m_fBottomEdge = PageEdge();
            m_pCurrent->SetBottomEdge(PageEdge());
        }
        return;
    }
    PlaceBar(l_fTarget);
}

// ---- the HUD's clamp ----
void CPanelCharacterSheet::OnResizeBarDragged(float a_fMoveY)
{
    // The fixed sheet's bar model is not bound to the bar: a drag never reaches it.
    if (!IsResizable()) {
        return;
    }
    // A drag moves the bar from where the player sees it; the place applied again (a move of 0)
    // is the one asked for, which a clamp at an earlier place of the panel did not change.
    PlaceBar(a_fMoveY != 0.0f ? m_fBarY + a_fMoveY : m_fWantedBarY);
}

void CPanelCharacterSheet::PlaceBar(float a_fWantedY)
{
    // The unclamped wish is stored apart from m_fBarY, so the bar can return to it once the panel
    // has more room.
    m_fWantedBarY = a_fWantedY;
    float l_fBarY = a_fWantedY;
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGuiInGame* l_pGui = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
    if (l_pGui != nullptr && l_pGui->IsBuilt() != 0 && m_pModel != nullptr) {
        // The bar stops at the lowest place the HUD leaves the sheet (GUI units of the screen).
        const float l_fLowest = l_pGui->GetPanelLowerBound(this) - m_pModel->GetPosition().y;
        // With a lower bound of 1.5 and the panel at y 5.0 the limit is -3.5, so a wanted -4.0
        // becomes -3.5. If the panel moves up to 6.0 the limit is -4.5, and Reposition brings the
        // bar back to -4.0.
        l_fBarY = std::max(l_fBarY, l_fLowest);
    }
    m_fBarY = l_fBarY;
    panelcharactersheet_cpp::SetNodeY(m_pModel, panelcharactersheet_cpp::kBarNode, m_fBarY);
    if (m_pCurrent != nullptr) {
        m_pCurrent->m_fBottomEdge = PageEdge();
        m_pCurrent->SetBottomEdge(PageEdge());
    }
}
// ---- end the HUD's clamp ----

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
    // The creature is deleted here, ahead of the base destructor, which then takes down the pages.
    DeleteCreature();
}

// Registers a blank creature with the client's object array and returns its id, or kNoObject when
// there is no array or it refuses the object.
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
    // The array picks the id while adding, so the creature, constructed with kNoObject, learns it
    // only now.
    l_pCreature->SetId(l_oidCreature);
    l_pCreature->SetPortraitResRef(CResRef("GUI_PO_QDVLOGO_"));
    return l_oidCreature;
}

// Does nothing when no creature is held, and forgets the id at the end even if the array could not
// delete it, so calling it twice is harmless.
void CPanelCharacterPreview::DeleteCreature()
{
    if (m_oidTemporary == kNoObject) {
        return;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGameObjectArray* l_pArray = l_pApp != nullptr ? l_pApp->GetGameObjectArray() : nullptr;
    CQDGameObject* l_pObject = nullptr;
    // The array gives up the object through l_pObject, and it is then freed here, provided its
    // type is that of a creature.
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
    // The file is read into the creature before SetObjectId, because that call fills the current
    // page and the title from its stats.
    l_pCreature->GetStats()->ReadGff(&l_gff, &l_top);
    SetObjectId(m_oidTemporary);
}
// ---- end pages, stamps and title ----
