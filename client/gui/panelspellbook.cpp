/*
 * Shows the player's creature's spells as a scrolling column: metamagic rows, with spell entries
 * under the checked ones, for one class and one spell level at a time. Choosing a class or level
 * stores the choice and requests a rebuild. Update later runs Rebuild, which recounts the levels,
 * adds or removes rows and renews entries, then sets the scroll range from the chain's new length.
 * For classes that prepare spells, a second panel is opened through a callback and told of the
 * class, level and highlight. The chain, the row flags and the entry lists describe the same
 * column and must change together.
 */
#include "clientgui/panelspellbook.h"

#include <algorithm>
#include <cmath>

#include "client/qdccreaturestats.h"
#include "clientapp/qdclientapp.h"
#include "clientgui/panelfeatdescription.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdclass.h"
#include "gamerules/qddomain.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "guitoolkit/guifont.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"
#include "lumarin/texturegroup.h"
#include "tavbase/tlktable.h"

namespace panelspellbook_cpp {

constexpr const char* kFont = "fnt_galahad14";

// A label's text placed in its box: 0 left (or top), 0.5 in the middle.
void Align(CGuiLabel& r_label, float a_fHorizontal, float a_fVertical)
{
    // Skipped while the label has no string object, so call this after the text is set up, as
    // OnModelLoaded does after SetFont.
    if (StringGob* l_pString = r_label.m_text.GetString()) {
        l_pString->SetHorizontalAlignment(a_fHorizontal);
        l_pString->SetVerticalAlignment(a_fVertical);
    }
}
constexpr const char* kTabModel = "CTL_SB_BTN_SPTAB";
constexpr const char* kRowModel = "CTL_TREEBTN_ROOT";
// Scroll positions are hundredths of a model unit (see OnScroll), so a step of 36 moves the column
// by 0.36.
constexpr int32_t kArrowStep = 36;

// The texture that stands for the icon goes into the icons group.
void ShowIcon(Gob* a_pModel, const char* a_pIcon)
{
    // Either argument may be null and the model then keeps its texture. OnLevelSelected relies on
    // this when row 0 has no model yet.
    if (a_pModel != nullptr && a_pIcon != nullptr) {
        a_pModel->ReplaceTexture("gui_replace01", a_pIcon);
        SetTextureGroup(a_pModel, "gui_replace01", "icons");
    }
}

CTavString Talk(uint32_t a_nStrRef)
{
    return g_pTlkTable != nullptr ? g_pTlkTable->FetchText(a_nStrRef) : CTavString("");
}

const CQDClass* RulesClass(int32_t a_nClassId)
{
    // The result points into the rules' own array, so callers must not free it. An id of -1,
    // meaning no class, gives null.
    return g_pRules != nullptr && g_pRules->m_lstClasses != nullptr && a_nClassId >= 0 && a_nClassId < g_pRules->m_nNumClasses
               ? &g_pRules->m_lstClasses[a_nClassId]
               : nullptr;
}

// Classes that cast from the spells they know, and the two that gain spells at class level 4.
bool CastsKnownSpells(int32_t a_nClassId)
{
    // Decides only where GetNextSpell looks. SelectClass has its own test, in which class 10
    // counts as preparing, so the two conditions are not interchangeable.
    return a_nClassId == 1 || a_nClassId == 9 || a_nClassId == 10;
}

bool PassesMetaMagic(int32_t a_nSpell, uint8_t a_nMetaMagic)
{
    // Zero means the plain spell and passes without a lookup, even for an unknown id. Otherwise
    // one shared bit is enough: an allowed mask of 5 passes 4 (5 & 4 = 4) but not 2 (5 & 2 = 0).
    if (a_nMetaMagic == 0) {
        return true;
    }
    const CQDSpell* l_pSpell =
        g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr ? g_pRules->m_pSpellArray->GetSpell(a_nSpell) : nullptr;
    return l_pSpell != nullptr && (l_pSpell->m_nAllowedMetamagic & a_nMetaMagic) != 0;
}

int32_t DomainSpell(uint8_t a_nDomain, int32_t a_nLevel)
{
    const CQDDomain* l_pDomain = g_pRules != nullptr ? g_pRules->GetDomain(a_nDomain) : nullptr;
    if (l_pDomain == nullptr || a_nLevel < 0 || a_nLevel >= CQDDomain::kSpellLevels) {
        return -1;
    }
    return l_pDomain->m_lstSpells[a_nLevel];
}

}  // namespace panelspellbook_cpp

namespace psb = panelspellbook_cpp;

CPanelSpellBook::CPanelSpellBook()
{
    SetLayoutName("PNL_SPELLBOOK");
    for (int32_t i = 0; i < kLevels; ++i) {
        m_aLevelTabs[i].m_nTooltipStrRef = static_cast<int32_t>(CPanelSpellMemorize::kFirstLevelStrRef) + i;
        m_aLevelTabs[i].m_nValue = i;
        m_levelGroup.Add(&m_aLevelTabs[i]);
        // Tabs stay disabled until SetLevelCount learns how many levels the class can use.
        m_aLevelTabs[i].SetEnabled(0);
    }
    // Selected before the callback is set, so construction does not run OnLevelTabSelected.
    m_levelGroup.Select(0);
    m_levelGroup.SetSelectionCallback(this, &CPanelSpellBook::OnLevelTabSelected);
    for (int32_t i = 0; i < kRows; ++i) {
        CGuiTreeRow& r_row = m_aRows[i];
        r_row.m_nLevel = i;
        r_row.m_nMetaMagic = kMetaMagicRows[i].m_nMetaMagic;
        r_row.m_nFeat = kMetaMagicRows[i].m_nFeat;
        r_row.m_nLevelAdjustment = kMetaMagicRows[i].m_nAdjustment;
        // The row's address is captured by value. It stays valid as long as the panel, because the
        // rows are a member array.
        r_row.m_toggled.SetCall(this, [this, l_pRow = &r_row](int32_t) { OnMetamagicRowClicked(l_pRow); });
    }
    // Row 0 starts checked, so the first Rebuild that puts it in the chain also lists its spells.
    m_aRows[0].SetChecked(1);
    m_spellGroup.SetSelectionCallback(this, &CPanelSpellBook::OnSpellSelected);
    m_arrowButton.SetClickCallback(this, &CPanelSpellBook::OnArrowClicked);
    m_helpButton.SetClickCallback(this, &CPanelSpellBook::OnHelpClicked);
    m_levelDownButton.SetClickCallback(this, &CPanelSpellBook::OnLevelDown);
    m_levelUpButton.SetClickCallback(this, &CPanelSpellBook::OnLevelUp);
    m_closeButton.SetClickCallback(this, &CPanelSpellBook::OnCloseClicked);
    SetPageChangedCallback(this, &CPanelSpellBook::OnClassTabSelected);
}

CPanelSpellBook::~CPanelSpellBook()
{
    DetachEntryButtons();
    // The chain was given plain pointers to rows and entries, so it is emptied before the entries
    // are destroyed. Going from the end keeps the remaining indices valid.
    for (int32_t i = m_chain.GetCount() - 1; i >= 0; --i) {
        m_chain.RemoveAt(i);
    }
    for (auto& r_entries : m_aEntries) {
        r_entries.clear();
    }
    // The page is a member: it comes off the panel before it goes.
    if (m_pShownPage == &m_page) {
        m_pShownPage = nullptr;
        if (Gob* l_pModel = m_page.GetModel()) {
            l_pModel->SetAttachBehavior(nullptr);
            l_pModel->SetScene(nullptr);
        }
        m_page.m_pParent = nullptr;
    }
}

void CPanelSpellBook::Refresh()
{
    CPanelPages::Refresh();
    // The clip is taken from nodes of the page model, so it can only be set again once that model
    // is loaded.
    if (m_page.GetModel() != nullptr) {
        m_viewport.SetClip(&m_page, "view0", "view1", 0);
    }
}

void CPanelSpellBook::OnModelLoaded()
{
    // The title is a text alone, hung on the panel's own node: an empty carrier model has no "text"
    // node, and a text that hangs on nothing is never drawn.
    m_title.AttachToParent(this, "Title");
    m_title.m_text.SetFont(GetLanguageFont(psb::kFont).CStr());
    psb::Align(m_title, 0.0f, 0.5f);
    m_title.m_text.SetTextByStrRef(kTitleStrRef);
    m_closeButton.LoadModel("CTL_BTN_X");
    m_closeButton.AttachToNode(this, "xbutton");
    m_closeButton.m_pParent = this;

    // The page is loaded before the parts below, since the tree root, scroll bar, first level tab,
    // level buttons and class name attach to its nodes.
    m_page.LoadModel("CTL_WIZARDPAGE");
    m_treeRoot.LoadModel("GUI_EMPTY");
    m_treeRoot.AttachToNode(&m_page, "treeview");
    m_treeRoot.m_pParent = &m_page;
    m_viewport.SetClip(&m_page, "view0", "view1", 0);
    m_viewport.AddModel(m_treeRoot.GetModel());
    m_scrollBar.LoadModels("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    m_scrollBar.AttachToNode(&m_page, "scrollmin");
    m_scrollBar.FitToNode(m_page.GetModel(), "scrollmax");
    m_scrollBar.m_nStep = psb::kArrowStep;
    m_scrollBar.SetPositionCallback(this, &CPanelSpellBook::OnScroll);
    m_scrollBar.SetDraggingCallback(this, &CPanelSpellBook::OnScroll);
    Vector l_vA{0.0f, 0.0f, 0.0f};
    Vector l_vB{0.0f, 0.0f, 0.0f};
    Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    if (Gob* l_pPage = m_page.GetModel()) {
        l_pPage->GetPartWorldTransform("view0", &l_vA, &l_rotation);
        l_pPage->GetPartWorldTransform("view1", &l_vB, &l_rotation);
    }
    // The visible height is the distance between the two view nodes in hundredths, rounded: y
    // values of 1.2 and -1.8 give 300. Without a page model both vectors stay zero and so does the
    // count.
    m_scrollBar.SetVisibleCount(static_cast<int32_t>(std::fabs(l_vA.y - l_vB.y) * 100.0f + 0.5f));
    // Nothing can be scrolled until Update has measured the chain.
    m_scrollBar.SetRange(0);
    m_chain.SetParent(&m_treeRoot, "root", "NextLink");

    for (int32_t i = 0; i < kLevels; ++i) {
        CGuiSelectButton& r_tab = m_aLevelTabs[i];
        r_tab.LoadModel(psb::kTabModel);
        psb::ShowIcon(r_tab.GetModel(), CPanelSpellMemorize::LevelIcon(i));
        // Tab 0 hangs on the page and each later tab on the "next" node of the one before, so the
        // tabs must be loaded in ascending order.
        CGuiObject* l_pHolder = i == 0 ? static_cast<CGuiObject*>(&m_page) : &m_aLevelTabs[i - 1];
        r_tab.AttachToNode(l_pHolder, i == 0 ? "leveltabs" : "next");
        r_tab.m_pParent = l_pHolder;
        r_tab.SetChecked(i == m_nSelectedLevel ? 1 : 0);
        r_tab.SetEnabled(i < m_nEnabledLevels ? 1 : 0);
    }
    m_levelDownButton.LoadModel("PB_SCRL_DOWN");
    m_levelDownButton.AttachToNode(&m_page, "scrolldown");
    m_levelDownButton.m_pParent = &m_page;
    m_levelUpButton.LoadModel("PB_SCRL_UP");
    m_levelUpButton.AttachToNode(&m_page, "scrollup");
    m_levelUpButton.m_pParent = &m_page;

    for (int32_t i = 0; i < kRows; ++i) {
        CGuiTreeRow& r_row = m_aRows[i];
        // Read before the model is loaded and set again afterwards, so that the row's new model
        // shows the state chosen earlier.
        const int32_t l_bChecked = r_row.IsChecked();
        r_row.LoadModel(psb::kRowModel);
        r_row.OnModelLoaded();
        r_row.m_text.SetFont(GetLanguageFont(psb::kFont).CStr());
        r_row.m_text.SetTextByStrRef(kMetaMagicRows[i].m_nStrRef);
        r_row.m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        psb::ShowIcon(r_row.GetModel(), i == 0 ? CPanelSpellMemorize::LevelIcon(m_nSelectedLevel) : kMetaMagicRows[i].m_pIcon);
        r_row.SetChecked(l_bChecked);
        // Rows hang only while they are in the column.
        r_row.DislodgeModel();
    }
    m_arrowButton.LoadModel("CTL_SPL_BTN_AROW");
    m_arrowButton.DislodgeModel();
    m_helpButton.LoadModel("CTL_CG_BTN_HELP");
    m_helpButton.DislodgeModel();
    // As the title: the class name hangs on the page's node itself.
    m_className.AttachToParent(&m_page, "classname");
    m_className.m_text.SetFont(GetLanguageFont(psb::kFont).CStr());
    m_className.m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    psb::Align(m_className, 0.5f, 0.5f);
    AddClassTabs();
}

void CPanelSpellBook::AddClassTabs()
{
    const CQDCCreatureStatsFull* l_pStats = Stats();
    // The tabs are filled once. Without stats the count stays 0, so a later call can still fill
    // them.
    if (l_pStats == nullptr || m_nClassTabs > 0) {
        return;
    }
    int32_t l_nTab = 0;
    for (uint8_t i = 0; i < l_pStats->m_nNumClasses && i < CQDCCreatureStats::kClassSlots && l_nTab < kClassTabs; ++i) {
        const CQDClass* l_pClass = psb::RulesClass(l_pStats->GetClass(i));
        if (l_pClass == nullptr || l_pClass->m_bIsSpellCasterClass == 0) {
            continue;
        }
        CGuiSelectButton& r_tab = m_aClassTabs[l_nTab];
        r_tab.LoadModel(psb::kTabModel);
        psb::ShowIcon(r_tab.GetModel(), l_pClass->m_sIcon.CStr());
        // "<class> <spells>"
        m_asClassCaptions[l_nTab] = l_pClass->GetNameText() + CTavString(" ") + psb::Talk(kClassCaptionStrRef);
        // The tab keeps the creature's class slot, not its own index. If slot 0 does not cast and
        // slot 1 does, tab 0 holds 1, and OnClassTabSelected passes that 1 to SelectClass.
        r_tab.m_nValue = i;
        AddPage(this, &CPanelSpellBook::PageThunk, &r_tab);
        ++l_nTab;
    }
    m_nClassTabs = l_nTab;
    for (int32_t i = l_nTab; i < kClassTabs; ++i) {
        m_asClassCaptions[i] = CTavString("");
        m_aClassTabs[i].SetEnabled(0);
    }
}

CGuiObject* CPanelSpellBook::PageThunk(void* a_pData, int32_t /*a_nIndex*/)
{
    // All class tabs share this one page. OnClassTabSelected changes what it shows, so the index
    // is not needed.
    return &static_cast<CPanelSpellBook*>(a_pData)->m_page;
}

void CPanelSpellBook::OnScroll(int32_t a_nPosition)
{
    Gob* l_pPage = m_page.GetModel();
    if (l_pPage != nullptr && l_pPage->FindPart("scrollpane") != nullptr) {
        Vector l_vRest{0.0f, 0.0f, 0.0f};
        Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
        l_pPage->GetPartTransform("scrollpane", &l_vRest, &l_rotation);
        // Only y changes; x, z and the rotation are read back first and kept. Position 150 puts
        // the pane at y = 1.5.
        l_pPage->SetPartTransform("scrollpane", Vector{l_vRest.x, static_cast<float>(a_nPosition) * 0.01f, l_vRest.z},
                                  l_rotation);
    }
}

int CPanelSpellBook::OnMouseWheel(int32_t a_nDelta)
{
    return ScrollByWheel(&m_scrollBar, a_nDelta);
}

CQDCCreatureStatsFull* CPanelSpellBook::Stats() const
{
    // Looked up on each call rather than stored, so the result follows the current player
    // creature. It is null without an app or a creature, and callers have to test for that.
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCCreature* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
    return l_pPlayer != nullptr ? l_pPlayer->GetStats() : nullptr;
}

CPanelSpellMemorize* CPanelSpellBook::GetMemorizePanel() const
{
    // Null when there is no panel or when the object is of another type, so callers check the
    // result even for classes that prepare.
    return dynamic_cast<CPanelSpellMemorize*>(m_getMemorize());
}

int32_t CPanelSpellBook::GetNextSpell(int32_t a_nLevel, int32_t& r_nIterator, int32_t& r_bDomain,
                                      uint8_t a_nMetaMagic) const
{
    // Start r_nIterator at 0 and pass it back unchanged to get the next spell; -1 ends the list.
    // Its meaning depends on the class: an index into the known spells, or a spell id followed by
    // two positions for domains. Do not carry it over to another class, level or metamagic.
    r_bDomain = 0;
    const CQDCCreatureStatsFull* l_pStats = Stats();
    if (l_pStats == nullptr || a_nLevel < 0 || a_nLevel >= kLevels || r_nIterator < 0) {
        return -1;
    }
    if (psb::CastsKnownSpells(m_nClassId)) {
        if (m_nClassIndex >= CQDCCreatureStats::kClassSlots) {
            return -1;
        }
        const std::vector<int32_t>& r_known = l_pStats->m_ClassInfo[m_nClassIndex].m_aKnownSpells[a_nLevel];
        while (static_cast<size_t>(r_nIterator) < r_known.size()) {
            // The iterator moves on before the test, so a spell that fails the metamagic check is
            // not looked at again.
            const int32_t l_nSpell = r_known[static_cast<size_t>(r_nIterator++)];
            if (psb::PassesMetaMagic(l_nSpell, a_nMetaMagic)) {
                return l_nSpell;
            }
        }
        return -1;
    }
    // Classes 6 and 7 list no spells below class level 4.
    if ((m_nClassId == 6 || m_nClassId == 7) && l_pStats->GetClassLevel(m_nClassIndex) < 4) {
        return -1;
    }
    const int32_t l_nSpells = g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr ? g_pRules->m_pSpellArray->m_nNumSpells : 0;
    while (r_nIterator < l_nSpells) {
        const int32_t l_nSpell = r_nIterator++;
        if (CQDCCreatureStats::SpellLevelForClass(l_nSpell, static_cast<uint8_t>(m_nClassId)) == a_nLevel &&
            psb::PassesMetaMagic(l_nSpell, a_nMetaMagic)) {
            return l_nSpell;
        }
    }
    // Only class 2 goes on past the spell table to its domain spells.
    if (m_nClassId != 2 || m_nClassIndex >= CQDCCreatureStats::kClassSlots) {
        return -1;
    }
    const CQDCClassSlot& r_class = l_pStats->m_ClassInfo[m_nClassIndex];
    const int32_t l_nFirst = psb::DomainSpell(r_class.m_nDomain1, a_nLevel);
    const int32_t l_nSecond = psb::DomainSpell(r_class.m_nDomain2, a_nLevel);
    // With 500 spells in the table, iterator 500 stands for the first domain and 501 for the
    // second.
    while (r_nIterator < l_nSpells + 2) {
        const bool l_bFirst = r_nIterator == l_nSpells;
        ++r_nIterator;
        const int32_t l_nSpell = l_bFirst ? l_nFirst : l_nSecond;
        // A spell given by both domains is listed once. The check does not cover the class's own
        // list, so a spell found there can appear a second time with r_bDomain set.
        if (l_nSpell < 0 || (!l_bFirst && l_nSpell == l_nFirst) || !psb::PassesMetaMagic(l_nSpell, a_nMetaMagic)) {
            continue;
        }
        r_bDomain = 1;
        return l_nSpell;
    }
    return -1;
}

bool CPanelSpellBook::CanCastAtLevel(int32_t a_nLevel) const
{
    const CQDCCreatureStatsFull* l_pStats = Stats();
    if (l_pStats == nullptr || m_nClassId < 0) {
        return false;
    }
    const CQDClass* l_pClass = g_pRules != nullptr && g_pRules->m_lstClasses != nullptr && m_nClassId < g_pRules->m_nNumClasses
                                   ? &g_pRules->m_lstClasses[m_nClassId]
                                   : nullptr;
    // With no class data, or with an ability index outside the table, there is no score to compare
    // and the level is allowed.
    if (l_pClass == nullptr || l_pClass->m_nPrimaryAbility >= CQDCCreatureStats::kAbilities) {
        return true;
    }
    // The raw score must reach 10 plus the spell level: level 3 needs 13.
    return l_pStats->m_anAbilities[l_pClass->m_nPrimaryAbility] >= 10 + a_nLevel;
}

bool CPanelSpellBook::HasSpells(int32_t a_nRow, int32_t a_nLevel) const
{
    if (a_nRow < 0 || a_nRow >= kRows || !CanCastAtLevel(a_nLevel)) {
        return false;
    }
    const MetaMagicRow& r_row = kMetaMagicRows[a_nRow];
    const CQDCCreatureStatsFull* l_pStats = Stats();
    // Only metamagic rows need a feat; the plain row skips this test.
    if (r_row.m_nMetaMagic != 0 && (l_pStats == nullptr || !l_pStats->HasFeat(static_cast<uint16_t>(r_row.m_nFeat), true))) {
        return false;
    }
    // The spells come from a lower level than the one shown: a row with adjustment 2 at level 5
    // looks at level 3, and at level 1 it has none. The ability test above still uses the full
    // level.
    const int32_t l_nBase = a_nLevel - r_row.m_nAdjustment;
    if (l_nBase < 0) {
        return false;
    }
    int32_t l_nIterator = 0;
    int32_t l_bDomain = 0;
    return GetNextSpell(l_nBase, l_nIterator, l_bDomain, r_row.m_nMetaMagic) >= 0;
}

int32_t CPanelSpellBook::GetLevelCount() const
{
    const CQDCCreatureStatsFull* l_pStats = Stats();
    if (l_pStats == nullptr) {
        return 0;
    }
    // Searches from the top, and the result is a count, not a level: if level 3 is the highest
    // usable one, the result is 4. Lower levels without spells are counted too.
    for (int32_t l_nLevel = kLevels - 1; l_nLevel >= 0; --l_nLevel) {
        if (!CanCastAtLevel(l_nLevel)) {
            continue;
        }
        if (m_bPreparesSpells != 0) {
            if (l_pStats->GetNumMemorizedSpells(m_nClassIndex, static_cast<uint8_t>(l_nLevel)) > 0) {
                return l_nLevel + 1;
            }
            continue;
        }
        // Metamagic rows count as well: known level 2 spells and a usable row with adjustment 1
        // make level 3 usable, provided the ability score allows it.
        for (int32_t l_nRow = 0; l_nRow < kRows; ++l_nRow) {
            if (HasSpells(l_nRow, l_nLevel)) {
                return l_nLevel + 1;
            }
        }
    }
    return 0;
}

void CPanelSpellBook::SetLevelCount(int32_t a_nCount)
{
    const int32_t l_nCount = std::clamp(a_nCount, 0, kLevels);
    // The selection moves before its tab is disabled: with level 5 selected and a count of 3,
    // level 2 is chosen. A count of 0 leaves the selection alone.
    if (l_nCount > 0 && m_nSelectedLevel >= l_nCount) {
        OnLevelSelected(l_nCount - 1);
    }
    for (int32_t i = 0; i < kLevels; ++i) {
        m_aLevelTabs[i].SetEnabled(i < l_nCount ? 1 : 0);
    }
    m_nEnabledLevels = l_nCount;
}

void CPanelSpellBook::OnClassTabSelected(int32_t a_nTab)
{
    if (a_nTab < 0 || a_nTab >= m_nClassTabs) {
        return;
    }
    m_className.m_text.SetText(m_asClassCaptions[a_nTab]);
    SelectClass(static_cast<uint8_t>(m_aClassTabs[a_nTab].m_nValue));
}

void CPanelSpellBook::SelectClass(uint8_t a_nClassIndex)
{
    // Stays -1 when there are no stats; CanCastAtLevel then refuses every level and Rebuild takes
    // the rows out.
    m_nClassId = -1;
    m_nClassIndex = a_nClassIndex;
    const CQDCCreatureStatsFull* l_pStats = Stats();
    if (l_pStats != nullptr) {
        m_nClassId = l_pStats->GetClass(a_nClassIndex);
        m_bPreparesSpells = m_nClassId != 1 && m_nClassId != 9 ? 1 : 0;
        if (m_bPreparesSpells != 0) {
            // Opened before GetMemorizePanel is called below, so that SetClass can reach the new
            // panel.
            m_openMemorize();
        } else {
            m_destroyMemorize();
            m_bArrowShown = 0;
            m_arrowButton.DislodgeModel();
            m_arrowButton.m_pParent = nullptr;
        }
        if (CPanelSpellMemorize* l_pMemorize = GetMemorizePanel()) {
            l_pMemorize->SetClass(a_nClassIndex);
        }
    }
    // Forgotten before the level is selected again, so that OnLevelSelected does not close a level
    // on the strength of the previous class.
    m_nExpandedLevel = -1;
    // Choosing the same level again requests the rebuild for the new class and brings the other
    // panel into step.
    OnLevelSelected(m_nSelectedLevel);
}

int CPanelSpellBook::OnLevelTabSelected(int32_t a_nLevel)
{
    if (a_nLevel >= 0) {
        OnLevelSelected(a_nLevel);
    }
    return 1;
}

void CPanelSpellBook::OnLevelSelected(int32_t a_nLevel)
{
    if (a_nLevel < 0 || a_nLevel >= kLevels) {
        return;
    }
    m_nSelectedLevel = a_nLevel;
    m_levelGroup.Select(a_nLevel);
    // Rebuild can get here through SetLevelCount. The flag keeps it from requesting another
    // rebuild while it is already running.
    if ((m_nFlags & kHoldRebuild) == 0) {
        RequestRebuild();
    }
    psb::ShowIcon(m_aRows[0].GetModel(), CPanelSpellMemorize::LevelIcon(a_nLevel));
    CPanelSpellMemorize* l_pMemorize = m_bPreparesSpells != 0 ? GetMemorizePanel() : nullptr;
    if (l_pMemorize == nullptr) {
        return;
    }
    // Closes only a level this panel opened itself. If 2 was closed, choosing it opens and records
    // it, and choosing 4 then closes 2. A level that was already open is not recorded and stays
    // open.
    if (m_nExpandedLevel >= 0 && m_nExpandedLevel != a_nLevel && l_pMemorize->GetRow(m_nExpandedLevel).IsChecked() != 0) {
        l_pMemorize->ToggleLevel(&l_pMemorize->GetRow(m_nExpandedLevel));
    }
    // The level the book expanded stays its own when it is chosen again.
    if (m_nExpandedLevel != a_nLevel) {
        m_nExpandedLevel = -1;
    }
    if (l_pMemorize->GetRow(a_nLevel).IsChecked() == 0) {
        l_pMemorize->ToggleLevel(&l_pMemorize->GetRow(a_nLevel));
        m_nExpandedLevel = a_nLevel;
    }
}

void CPanelSpellBook::OnLevelDown()
{
    if (m_nSelectedLevel > 0) {
        OnLevelSelected(m_nSelectedLevel - 1);
    }
}

void CPanelSpellBook::OnLevelUp()
{
    if (m_nSelectedLevel + 1 < m_nEnabledLevels) {
        OnLevelSelected(m_nSelectedLevel + 1);
    }
}

// ---- The column ----

int32_t CPanelSpellBook::GetEntryCount(int32_t a_nRow) const
{
    return a_nRow >= 0 && a_nRow < kRows ? static_cast<int32_t>(m_aEntries[a_nRow].size()) : 0;
}

CGuiSpellEntry* CPanelSpellBook::GetEntry(int32_t a_nRow, int32_t a_nIndex) const
{
    if (a_nIndex < 0 || a_nIndex >= GetEntryCount(a_nRow)) {
        return nullptr;
    }
    return m_aEntries[a_nRow][static_cast<size_t>(a_nIndex)].get();
}

CGuiSpellEntry* CPanelSpellBook::GetSelectedEntry() const
{
    return dynamic_cast<CGuiSpellEntry*>(m_spellGroup.GetSelected());
}

void CPanelSpellBook::ChainChanged()
{
    // Only marks the chain as changed. However many changes Rebuild makes, Update measures the
    // length once.
    m_nFlags |= kChainChanged;
    m_bUpdating = 1;
    StartUpdates();
}

int32_t CPanelSpellBook::RowInsertPosition(int32_t a_nRow) const
{
    for (int32_t i = a_nRow - 1; i >= 0; --i) {
        if (m_aRows[i].m_bInChain != 0) {
            // The place is after the nearest earlier row in the chain and after that row's
            // entries: a row at index 0 with 5 entries gives 0 + 1 + 5 = 6. With no earlier row
            // the place is 0.
            return m_chain.IndexOf(const_cast<CGuiTreeRow*>(&m_aRows[i])) + 1 + GetEntryCount(i);
        }
    }
    return 0;
}

void CPanelSpellBook::DetachEntryButtons()
{
    // The column has one arrow and one help button, which move to the selected entry.
    m_arrowButton.DislodgeModel();
    m_arrowButton.m_pParent = nullptr;
    m_helpButton.DislodgeModel();
    m_helpButton.m_pParent = nullptr;
    m_bArrowShown = 0;
    m_bHelpShown = 0;
}

void CPanelSpellBook::DropEntries(int32_t a_nRow, int32_t a_nFrom)
{
    std::vector<std::unique_ptr<CGuiSpellEntry>>& r_entries = m_aEntries[a_nRow];
    const CGuiSpellEntry* l_pSelected = GetSelectedEntry();
    bool l_bSelectedGone = false;
    // Runs from the back so that pop_back destroys the very entry just taken out of the chain and
    // the group, which hold plain pointers to it. With 5 entries and a_nFrom 2, entries 4, 3 and 2
    // go.
    for (int32_t i = static_cast<int32_t>(r_entries.size()) - 1; i >= std::max(0, a_nFrom); --i) {
        CGuiSpellEntry* l_pEntry = r_entries[static_cast<size_t>(i)].get();
        if (l_pEntry == l_pSelected) {
            // The buttons hang on the entry's model: they come off before it goes.
            DetachEntryButtons();
            l_bSelectedGone = true;
        }
        m_chain.RemoveAt(m_chain.IndexOf(l_pEntry));
        m_spellGroup.RemoveTab(l_pEntry);
        r_entries.pop_back();
        ChainChanged();
    }
    m_aRows[a_nRow].m_nEntries = static_cast<int32_t>(r_entries.size());
    if (l_bSelectedGone) {
        // Clears the stored spell as well, so the arrow and help handlers cannot act on an entry
        // that is gone.
        OnSpellSelected(-1);
    }
}

void CPanelSpellBook::RemoveRowFromChain(int32_t a_nRow)
{
    CGuiTreeRow& r_row = m_aRows[a_nRow];
    if (r_row.m_bInChain == 0) {
        return;
    }
    // The row's entries are not touched here, so callers drop them first; otherwise they would
    // stay in the chain without their row.
    m_chain.RemoveAt(m_chain.IndexOf(&r_row));
    r_row.DislodgeModel();
    r_row.m_bInChain = 0;
    ChainChanged();
}

void CPanelSpellBook::RebuildRowEntries(int32_t a_nRow)
{
    CGuiTreeRow& r_row = m_aRows[a_nRow];
    std::vector<std::unique_ptr<CGuiSpellEntry>>& r_entries = m_aEntries[a_nRow];
    const int32_t l_nBase = m_nSelectedLevel - r_row.m_nLevelAdjustment;
    struct Listed {
        int32_t m_nSpell;
        int32_t m_bDomain;
    };
    std::vector<Listed> l_spells;
    int32_t l_nIterator = 0;
    int32_t l_bDomain = 0;
    for (int32_t l_nSpell; (l_nSpell = GetNextSpell(l_nBase, l_nIterator, l_bDomain, r_row.m_nMetaMagic)) >= 0;) {
        l_spells.push_back(Listed{l_nSpell, l_bDomain});
    }
    // The entries that match the list one for one from the start stay.
    size_t l_nKept = 0;
    // Only the matching start is reused: entries 4, 7, 12 against a list of 4, 9, 12 keep 4,
    // destroy 7 and 12, and create 9 and 12. Stopping at the first difference keeps entry order
    // equal to list order.
    while (l_nKept < r_entries.size() && l_nKept < l_spells.size() &&
           r_entries[l_nKept]->GetSpell() == l_spells[l_nKept].m_nSpell) {
        r_entries[l_nKept]->Refresh(m_nClassIndex, l_spells[l_nKept].m_bDomain);
        // A kept spell can now be shown at another level, so its slot takes the selected one.
        r_entries[l_nKept]->m_slot.m_nLevel = static_cast<uint8_t>(m_nSelectedLevel);
        ++l_nKept;
    }
    DropEntries(a_nRow, static_cast<int32_t>(l_nKept));
    // Looked up after DropEntries, which changes the chain. A row outside the chain gets no new
    // entries.
    const int32_t l_nRowIndex = m_chain.IndexOf(&r_row);
    for (size_t i = l_nKept; i < l_spells.size() && l_nRowIndex >= 0; ++i) {
        auto l_pEntry = std::make_unique<CGuiSpellEntry>(static_cast<uint8_t>(m_nSelectedLevel), m_nClassIndex);
        l_pEntry->Build(l_spells[i].m_nSpell, l_spells[i].m_bDomain, r_row.m_nMetaMagic);
        m_chain.InsertAt(l_pEntry.get(), l_nRowIndex + 1 + static_cast<int32_t>(i));
        l_pEntry->m_pParent = &m_treeRoot;
        m_spellGroup.Add(l_pEntry.get());
        // The vector owns the entry; the chain and the group keep plain pointers. These stay valid
        // when the vector grows, because only the unique_ptr moves, not the entry.
        r_entries.push_back(std::move(l_pEntry));
        ChainChanged();
    }
    r_row.m_nEntries = static_cast<int32_t>(r_entries.size());
    // A checked row that lists nothing is unchecked and removed, so no empty heading remains.
    if (r_entries.empty()) {
        r_row.SetChecked(0);
        RemoveRowFromChain(a_nRow);
    }
}

void CPanelSpellBook::OnMetamagicRowClicked(CGuiTreeRow* a_pRow)
{
    if (a_pRow == nullptr) {
        return;
    }
    const int32_t l_nRow = static_cast<int32_t>(a_pRow - m_aRows);
    if (l_nRow < 0 || l_nRow >= kRows) {
        return;
    }
    // The check box flipped itself already: its state is the new one.
    if (a_pRow->IsChecked() != 0) {
        // Outside the chain only the check state is kept; Rebuild fills the entries when the row
        // comes in.
        if (a_pRow->m_bInChain != 0) {
            RebuildRowEntries(l_nRow);
        }
    } else {
        DropEntries(l_nRow, 0);
    }
}

void CPanelSpellBook::ToggleRow(int32_t a_nRow)
{
    if (a_nRow < 0 || a_nRow >= kRows) {
        return;
    }
    // Flipped before the handler is called, because the handler takes the state it reads as the
    // new one.
    m_aRows[a_nRow].SetChecked(m_aRows[a_nRow].IsChecked() != 0 ? 0 : 1);
    OnMetamagicRowClicked(&m_aRows[a_nRow]);
}

// ---- The selected spell ----

int CPanelSpellBook::OnSpellSelected(int32_t a_nIndex)
{
    CGuiSpellEntry* l_pEntry = a_nIndex >= 0 ? dynamic_cast<CGuiSpellEntry*>(m_spellGroup.GetAt(a_nIndex)) : nullptr;
    // Reached for a negative index and for a tab that is not a spell entry; both clear the
    // selection.
    if (l_pEntry == nullptr) {
        DetachEntryButtons();
        SelectSpell(-1, 0, 0);
        return 1;
    }
    m_spellGroup.Select(a_nIndex);
    SelectSpell(l_pEntry->GetSpell(), l_pEntry->IsDomain(), l_pEntry->GetMetaMagic());
    if (m_bPreparesSpells != 0) {
        m_arrowButton.AttachToNode(l_pEntry, "ArrowButton");
        m_arrowButton.m_pParent = l_pEntry;
    }
    m_helpButton.AttachToNode(l_pEntry, "DescriptionButton");
    m_helpButton.m_pParent = l_pEntry;
    m_bHelpShown = 1;
    l_pEntry->SetChecked(1);
    return 1;
}

void CPanelSpellBook::SelectSpell(int32_t a_nSpell, int32_t a_bDomain, uint8_t a_nMetaMagic)
{
    m_nSelectedSpell = a_nSpell;
    m_bSelectedDomain = a_bDomain;
    m_nSelectedMetaMagic = a_nMetaMagic;
    CPanelSpellMemorize* l_pMemorize = m_bPreparesSpells != 0 ? GetMemorizePanel() : nullptr;
    if (a_nSpell < 0) {
        m_bArrowShown = 0;
        if (l_pMemorize != nullptr) {
            l_pMemorize->HighlightLevel(-1, 1);
        }
        return;
    }
    // Follows the class kind, so the arrow counts as shown only for classes that prepare spells.
    m_bArrowShown = m_bPreparesSpells;
    if (l_pMemorize != nullptr) {
        l_pMemorize->HighlightLevel(m_nSelectedLevel, 1);
    }
}

void CPanelSpellBook::OnArrowClicked()
{
    CPanelSpellMemorize* l_pMemorize = m_bPreparesSpells != 0 ? GetMemorizePanel() : nullptr;
    if (l_pMemorize != nullptr && m_nSelectedSpell >= 0) {
        // Passes the level shown, not the spell's base level: a level 3 spell from a row with
        // adjustment 2 is added at level 5.
        l_pMemorize->AddToFirstFreeSlot(m_nSelectedLevel, m_nSelectedSpell, 0, m_bSelectedDomain, m_nSelectedMetaMagic);
    }
}

void CPanelSpellBook::OnHelpClicked()
{
    if (m_nSelectedSpell >= 0) {
        OpenDescriptionOnTop(new CPanelSpellDescription(m_nSelectedSpell));
    }
}

// ---- Rebuilding ----

void CPanelSpellBook::Rebuild()
{
    m_nFlags |= kHoldRebuild;
    if (Stats() != nullptr) {
        // Comes first because it can lower the selected level, which the steps below all read.
        SetLevelCount(GetLevelCount());
    }
    // Rows that no longer apply leave before others are inserted, so RowInsertPosition counts only
    // rows that stay.
    for (int32_t i = kRows - 1; i >= 0; --i) {
        if (m_aRows[i].m_bInChain != 0 && !HasSpells(i, m_nSelectedLevel)) {
            if (m_aRows[i].IsChecked() != 0) {
                DropEntries(i, 0);
            }
            RemoveRowFromChain(i);
        }
    }
    for (int32_t i = kRows - 1; i >= 0; --i) {
        if (m_aRows[i].m_bInChain == 0 && HasSpells(i, m_nSelectedLevel)) {
            m_chain.InsertAt(&m_aRows[i], RowInsertPosition(i));
            m_aRows[i].m_pParent = &m_treeRoot;
            m_aRows[i].m_bInChain = 1;
            ChainChanged();
        }
    }
    for (int32_t i = 0; i < kRows; ++i) {
        if (m_aRows[i].m_bInChain != 0 && m_aRows[i].IsChecked() != 0) {
            // Entries are renewed last, when the rows are in place. This can take an empty row out
            // of the chain, but the loop goes by row number and is not disturbed.
            RebuildRowEntries(i);
        }
    }
    m_nFlags &= ~kHoldRebuild;
}

void CPanelSpellBook::OnOpened()
{
    CPanelPages::OnOpened();
    if (GetPageCount() > 0) {
        // The page-changed callback leads on to OnClassTabSelected and SelectClass.
        SelectPage(0);
        return;
    }
    const CQDCCreatureStatsFull* l_pStats = Stats();
    if (l_pStats == nullptr) {
        return;
    }
    // Without a page model the first class that casts is shown all the same.
    for (uint8_t i = 0; i < l_pStats->m_nNumClasses && i < CQDCCreatureStats::kClassSlots; ++i) {
        const CQDClass* l_pClass = psb::RulesClass(l_pStats->GetClass(i));
        if (l_pClass != nullptr && l_pClass->m_bIsSpellCasterClass != 0) {
            SelectClass(i);
            return;
        }
    }
}

int32_t CPanelSpellBook::Update(float /*a_fSeconds*/)
{
    // The rebuild comes before the length check because it can set kChainChanged; the new scroll
    // range is then ready in the same update.
    if ((m_nFlags & kRebuild) != 0) {
        m_nFlags &= ~kRebuild;
        Rebuild();
    }
    if ((m_nFlags & kChainChanged) != 0) {
        m_nFlags &= ~kChainChanged;
        // The range is the part that does not fit, with 2 extra units and 0.5 for rounding: a
        // length of 500 with 300 visible gives 502 - 300 = 202. A shorter column gives a negative
        // value, which becomes 0.
        const int32_t l_nExtent =
            m_chain.GetCount() > 0 ? static_cast<int32_t>(m_chain.GetExtent() + 2.5f) - m_scrollBar.m_nVisibleCount : 0;
        m_scrollBar.SetRange(std::max(0, l_nExtent));
    }
    m_bUpdating = 0;
    // One pass finishes the work; ChainChanged starts updates again when the column next changes.
    return kUpdateStop;
}
