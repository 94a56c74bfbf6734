/*
 * Fills the list pages of the character sheet with one button per skill, feat or spell, and shows
 * the text of the selected one. ShowCreature finds the statistics, and ShowStats clears the list
 * and calls the page's own Fill. Fill adds rows through AddEntry or AddSkillEntry, and both end in
 * Insert, which keeps the list sorted by name. Every row carries an id; a selection comes back
 * through OnListSelection to the page's OnSelect, which turns the row into that id and looks up
 * the description. Names and texts come from g_pRules and g_pTlkTable, whose absence gives empty
 * texts or no rows.
 */
#include "clientchargen/sheetlists.h"

#include <strings.h>

#include <algorithm>
#include <set>

#include "client/qdccreaturestats.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdskill.h"
#include "gamerules/qdspell.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"
#include "tavbase/tlktable.h"

namespace sheetlists_cpp {

constexpr const char* kFont = "fnt_galahad14";

// The sign is tested before the cast, because -1 would otherwise become string number 4294967295.
// Callers can therefore pass -1 for "no text", as LevelStrRef does for a level out of range.
CTavString Text(int32_t a_nStrRef)
{
    if (g_pTlkTable == nullptr || a_nStrRef < 0) {
        return CTavString();
    }
    return g_pTlkTable->FetchText(static_cast<uint32_t>(a_nStrRef));
}

// Order of the rows, ignoring case: below 0 means the left name comes first. A null character
// pointer counts as an empty name, since strcasecmp must not be given null.
int CompareNames(const CTavString& a_sLeft, const CTavString& a_sRight)
{
    const char* l_pLeft = a_sLeft.CStr() != nullptr ? a_sLeft.CStr() : "";
    const char* l_pRight = a_sRight.CStr() != nullptr ? a_sRight.CStr() : "";
    return strcasecmp(l_pLeft, l_pRight);
}

bool InList(const std::vector<uint16_t>& a_list, uint16_t a_nFeat)
{
    return std::find(a_list.begin(), a_list.end(), a_nFeat) != a_list.end();
}

// The range is checked on the wide value, because the cast to 16 bits would wrap: 65536 would come
// out as feat 0. Null means that there is no such feat, and callers must test for it.
const CQDFeat* Feat(int32_t a_nFeat)
{
    if (g_pRules == nullptr || a_nFeat < 0 || a_nFeat > 0xffff) {
        return nullptr;
    }
    return g_pRules->GetFeat(static_cast<uint16_t>(a_nFeat));
}

// The id is passed on unchecked, so callers rely on the null test of the result.
const CQDSpell* Spell(int32_t a_nSpell)
{
    return g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr ? g_pRules->m_pSpellArray->GetSpell(a_nSpell)
                                                                     : nullptr;
}

}  // namespace sheetlists_cpp

namespace slc = sheetlists_cpp;

// ---- entries ----

CSheetListButton::CSheetListButton() : m_name(1)
{
    m_name.m_text.SetFont(slc::kFont);
    m_name.m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

CSheetListButton::~CSheetListButton() = default;

// A model offers either one node of the given name or a pair that marks the two ends: for "text"
// the pair is "text0" and "text1". Without a loaded model the label stays unattached, so the model
// has to be loaded before this is called.
void CSheetListButton::HangLabel(CGuiLabel& r_label, const char* a_pNode)
{
    if (m_pModel == nullptr) {
        return;
    }
    if (m_pModel->FindPart(a_pNode) != nullptr) {
        r_label.AttachToParent(this, a_pNode);
        return;
    }
    CTavString l_sFrom;
    CTavString l_sTo;
    l_sFrom.Format("%s0", a_pNode);
    l_sTo.Format("%s1", a_pNode);
    r_label.AttachBetweenNodes(this, l_sFrom.CStr(), l_sTo.CStr());
}

// The new icon replaces and frees the former one. It is kept even when the button has no model
// yet, but then nothing hangs it on the "Icon" node later.
void CSheetListButton::SetIcon(const CResRef& a_cIcon)
{
    m_cIcon = a_cIcon;
    m_pIcon = std::make_unique<CGuiIcon>(a_cIcon);
    if (m_pModel == nullptr) {
        return;
    }
    if (Gob* l_pModel = m_pIcon->GetLargeModel()) {
        AttachGuiModel(l_pModel, m_pModel, "Icon");
    }
}

// The name is stored beside the label because the sorting in InsertIndex compares the names of the
// buttons.
void CSheetListButton::SetName(const CTavString& a_sName)
{
    m_sName = a_sName;
    HangLabel(m_name, "text");
    m_name.m_text.SetText(a_sName);
}

CSheetSkillButton::CSheetSkillButton() : m_value(1)
{
    m_value.m_text.SetFont(slc::kFont);
    m_value.m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    // The rank stands centred on the node "value", both ways.
    if (StringGob* l_pString = m_value.m_text.GetString()) {
        l_pString->SetHorizontalAlignment(0.5f);
        l_pString->SetVerticalAlignment(0.5f);
    }
}

// The text is set even if the model has no "value" node; the label is then just not attached.
void CSheetSkillButton::SetRank(const CTavString& a_sRank, bool a_bDrained)
{
    m_sRank = a_sRank;
    m_bDrained = a_bDrained;
    if (m_pModel != nullptr && m_pModel->FindPart("value") != nullptr) {
        m_value.AttachToParent(this, "value");
    }
    m_value.m_text.SetText(a_sRank);
    // Both branches set the colour, so a second call with a_bDrained false turns a red rank white
    // again.
    if (a_bDrained) {
        m_value.m_text.SetColor(1.0f, 0.1f, 0.1f, 1.0f);
    } else {
        m_value.m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
}

// ---- the page ----

CPanelSheetList::CPanelSheetList(const char* a_pLayout)
{
    // The layout must be named and loaded first, because the description box and the list below
    // are attached to its nodes.
    SetLayoutName(a_pLayout);
    LoadLayoutFile();
    m_description.LoadModel("CTL_CHRSHT_DESC");
    m_description.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    m_description.AttachToNode(this, "description");
    m_description.m_text.SetFont(slc::kFont);
    m_description.SetReadOnly(true);
    m_description.m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_list.LoadModel("CTL_CHR_BTNLSTBX");
    m_list.AttachToNode(this, "List");
    // Selections in the list arrive at this object, which passes them to OnSelect of the page.
    m_list.m_tabs.SetSelectionCallback(this, &CPanelSheetList::OnListSelection);
}

CPanelSheetList::~CPanelSheetList() = default;

// The cast is unchecked: the list may hold nothing but CSheetListButton objects and types derived
// from it. Insert keeps to this by its parameter type. A null item stays null.
CSheetListButton* CPanelSheetList::GetEntry(int32_t a_nIndex) const
{
    return static_cast<CSheetListButton*>(m_list.GetItem(a_nIndex));
}

int CPanelSheetList::OnListSelection(int32_t a_nIndex)
{
    OnSelect(a_nIndex);
    return 1;
}

// Null statistics leave the page as it was. The second parameter is ignored, so a page is always
// rebuilt whole.
void CPanelSheetList::ShowStats(CQDCCreatureStats* a_pStats, uint8_t /*a_nSections*/)
{
    if (a_pStats == nullptr) {
        return;
    }
    // The list must be empty before Fill: old feats would count as listed already through
    // HasEntry, and skills and spells would appear twice.
    m_list.RemoveAllItems();
    Fill(*a_pStats);
    SetDescription(CTavString());
}

// An unknown creature, or one without statistics, leaves the rows and the description untouched.
void CPanelSheetList::ShowCreature(uint32_t a_oidCreature, uint8_t a_nSections)
{
    CQDCCreature* l_pCreature = CQDCCreature::GetClientCreatureById(a_oidCreature);
    if (l_pCreature == nullptr || l_pCreature->GetStats() == nullptr) {
        return;
    }
    ShowStats(l_pCreature->GetStats(), a_nSections);
}

// The two heights move together, 0.14 apart: 0.5 gives 0.5 and 0.64.
void CPanelSheetList::SetBottomEdge(float a_fHeight)
{
    m_list.SetHeights(a_fHeight, a_fHeight + 0.14f);
}

void CPanelSheetList::SetDescription(const CTavString& a_sText)
{
    m_sDescription = a_sText;
    m_description.SetText(a_sText);
    m_description.StartUpdates();
}

// Binary search for the first row whose name does not sort before the new one. Rows below l_nLow
// sort before it, rows from l_nHigh on do not, which holds only while the list is sorted. With
// Alertness, Cleave, Dodge and a new "cleave", the middle row 1 is equal, so the high end becomes
// 1; row 0 sorts before, so the result is 1. An equal name thus goes in front of the older one,
// and an empty list gives 0.
int32_t CPanelSheetList::InsertIndex(const CTavString& a_sName) const
{
    int32_t l_nLow = 0;
    int32_t l_nHigh = m_list.GetItemCount();
    while (l_nLow < l_nHigh) {
        const int32_t l_nMiddle = l_nLow + (l_nHigh - l_nLow) / 2;
        const CSheetListButton* l_pEntry = GetEntry(l_nMiddle);
        if (l_pEntry != nullptr && slc::CompareNames(l_pEntry->GetName(), a_sName) < 0) {
            l_nLow = l_nMiddle + 1;
        } else {
            l_nHigh = l_nMiddle;
        }
    }
    return l_nLow;
}

// Compares ids, not names, so two feats with the same name can both be listed.
bool CPanelSheetList::HasEntry(int32_t a_nId) const
{
    for (int32_t i = 0; i < m_list.GetItemCount(); ++i) {
        if (m_list.GetValue(i) == a_nId) {
            return true;
        }
    }
    return false;
}

// The button must already have its model, since SetIcon and SetName attach their parts to it. The
// index is worked out before the button joins the list, so the search sees only the sorted rows.
void CPanelSheetList::Insert(std::unique_ptr<CSheetListButton> a_pButton, int32_t a_nId, const CResRef& a_cIcon,
                             const CTavString& a_sName)
{
    a_pButton->SetIcon(a_cIcon);
    a_pButton->SetName(a_sName);
    const int32_t l_nIndex = InsertIndex(a_sName);
    // The list owns the button from here on.
    m_list.InsertItem(a_pButton.release(), l_nIndex, a_nId);
}

void CPanelSheetList::AddEntry(int32_t a_nId, const CResRef& a_cIcon, const CTavString& a_sName)
{
    auto l_pButton = std::make_unique<CSheetListButton>();
    l_pButton->LoadModel("CTL_CHR_BTN_FEAT");
    Insert(std::move(l_pButton), a_nId, a_cIcon, a_sName);
}

void CPanelSheetList::AddSkillEntry(int32_t a_nId, const CResRef& a_cIcon, const CTavString& a_sName,
                                    const CTavString& a_sRank, bool a_bDrained)
{
    auto l_pButton = std::make_unique<CSheetSkillButton>();
    l_pButton->LoadModel("CTL_CHR_BTN_SKIL");
    // The rank is set after LoadModel, as it looks for the "value" node in the model.
    l_pButton->SetRank(a_sRank, a_bDrained);
    Insert(std::move(l_pButton), a_nId, a_cIcon, a_sName);
}

// ---- skills ----

void CPanelSheetSkills::Fill(const CQDCCreatureStats& a_stats)
{
    if (g_pRules == nullptr || g_pRules->m_lstSkills == nullptr) {
        return;
    }
    // One drained class is enough to show every rank in red; the flag is not kept per skill.
    bool l_bDrained = false;
    for (uint8_t i = 0; i < CQDCCreatureStats::kClassSlots; ++i) {
        l_bDrained = l_bDrained || a_stats.GetClassDrainedLevels(i) > 0;
    }
    for (uint16_t l_nSkill = 0; l_nSkill < g_pRules->m_nNumSkills; ++l_nSkill) {
        if (!a_stats.IsSkillUsable(l_nSkill)) {
            continue;
        }
        const CQDSkill& r_skill = g_pRules->m_lstSkills[l_nSkill];
        // A creature flagged as able to use all skills shows 127 in each row instead of its real
        // rank.
        const int32_t l_nRank = a_stats.m_bAllSkillsUsable != 0 ? 127 : a_stats.GetSkillRank(l_nSkill);
        CTavString l_sRank;
        l_sRank.Format("%d", l_nRank);
        AddSkillEntry(l_nSkill, CResRef(r_skill.m_sIconName), slc::Text(r_skill.m_nNameStrref), l_sRank, l_bDrained);
    }
}

// The row's id is the index into the skill table, so it is checked against the table's size before
// use. A bad id empties the description, while the feat and spell pages keep the old text.
void CPanelSheetSkills::OnSelect(int32_t a_nIndex)
{
    const int32_t l_nSkill = a_nIndex >= 0 ? GetEntryId(a_nIndex) : -1;
    if (a_nIndex < 0 || g_pRules == nullptr || l_nSkill < 0 || l_nSkill >= g_pRules->m_nNumSkills) {
        SetDescription(CTavString());
        return;
    }
    SetDescription(slc::Text(g_pRules->m_lstSkills[l_nSkill].m_nDescriptionStrref));
}

// ---- feats ----

void CPanelSheetFeats::Fill(const CQDCCreatureStats& a_stats)
{
    // Of a chain of feats only the last owned one gets a row. Say feat 1 leads to 2 and 2 to 3,
    // and only 1 and 2 are owned: starting from 1 the walk stops at 2 and lists it; starting from
    // 2 it finds that row and adds nothing.
    const std::vector<uint16_t>& r_feats = a_stats.m_aFeats;
    const std::vector<uint16_t>& r_second = a_stats.m_aBonusFeats;
    for (uint16_t l_nFirst : r_feats) {
        // The chain of owned successors, each feat taken once: cyclic successor data ends.
        std::set<int32_t> l_chain{l_nFirst};
        int32_t l_nFeat = l_nFirst;
        bool l_bChainListed = HasEntry(l_nFeat);
        while (const CQDFeat* l_pFeat = slc::Feat(l_nFeat)) {
            const int32_t l_nNext = l_pFeat->m_nSuccessor;
            // A successor of 0 ends the chain, so feat 0 can never be a next step. The upper bound
            // protects the cast below.
            if (l_nNext <= 0 || l_nNext > 0xffff) {
                break;
            }
            const uint16_t l_nNextFeat = static_cast<uint16_t>(l_nNext);
            // The next feat may come from either list, so a bonus feat can take the place of an
            // ordinary one.
            if (!slc::InList(r_feats, l_nNextFeat) && !slc::InList(r_second, l_nNextFeat)) {
                break;
            }
            // If feat 1 leads to 2 and 2 back to 1, the second 1 is refused here and the chain
            // ends at 2; without this the loop would never stop.
            if (!l_chain.insert(l_nNext).second) {
                break;
            }
            l_nFeat = l_nNext;
            l_bChainListed = l_bChainListed || HasEntry(l_nFeat);
        }
        // A chain one of whose feats is listed already is that entry's chain.
        const CQDFeat* l_pShown = slc::Feat(l_nFeat);
        if (l_bChainListed || l_pShown == nullptr) {
            continue;
        }
        AddEntry(l_nFeat, l_pShown->m_cIcon, slc::Text(l_pShown->m_nNameStrref));
    }
    // Bonus feats are not followed along their chains. Each gets its own row unless the first list
    // has it or a row already stands for it, which also drops repeats within this list.
    for (uint16_t l_nSecond : r_second) {
        const CQDFeat* l_pFeat = slc::Feat(l_nSecond);
        if (slc::InList(r_feats, l_nSecond) || l_pFeat == nullptr || HasEntry(l_nSecond)) {
            continue;
        }
        AddEntry(l_nSecond, l_pFeat->m_cIcon, slc::Text(l_pFeat->m_nNameStrref));
    }
}

void CPanelSheetFeats::OnSelect(int32_t a_nIndex)
{
    if (a_nIndex < 0) {
        SetDescription(CTavString());
        return;
    }
    if (const CQDFeat* l_pFeat = slc::Feat(GetEntryId(a_nIndex))) {
        SetDescription(slc::Text(l_pFeat->m_nDescriptionStrref));
    }
}

// ---- spells ----

int32_t CPanelSheetSpells::LevelStrRef(uint8_t a_nClass, int32_t a_nLevel)
{
    // The numbers are not an unbroken run (68521 and 68528 are left out), so they cannot be worked
    // out from the level. Class 3 at level 2 gives 68532; class 2 at level 4 gives 68524.
    static const int32_t kDivine[9] = {68520, 68522, 68523, 68524, 68525, 68526, 68527, 68529, 68530};
    static const int32_t kDruid[9] = {68531, 68532, 68533, 68534, 68535, 68536, 68537, 68538, 68539};
    if (a_nLevel < 1 || a_nLevel > 9) {
        return -1;
    }
    return a_nClass == 3 ? kDruid[a_nLevel - 1] : kDivine[a_nLevel - 1];
}

const char* CPanelSheetSpells::LevelIcon(int32_t a_nLevel)
{
    // Levels 7, 8 and 9 share one icon, so the row's name has to tell them apart.
    static const char* const kIcons[9] = {"IR_LEVEL1", "IR_LEVEL2", "IR_LEVEL3",   "IR_LEVEL4",  "IR_LEVEL5",
                                          "IR_LEVEL6", "IR_LEVEL789", "IR_LEVEL789", "IR_LEVEL789"};
    return a_nLevel >= 1 && a_nLevel <= 9 ? kIcons[a_nLevel - 1] : "";
}

void CPanelSheetSpells::Fill(const CQDCCreatureStats& a_stats)
{
    // First pass: one summary row for each slot in use that holds class 2, 3 or 6. Insert sorts it
    // by name among the spells, so it has no fixed place at the top.
    for (uint8_t l_nSlot = 0; l_nSlot < CQDCCreatureStats::kClassSlots; ++l_nSlot) {
        const uint8_t l_nClass = a_stats.GetClass(l_nSlot);
        if (l_nSlot >= a_stats.m_nNumClasses || (l_nClass != 2 && l_nClass != 3 && l_nClass != 6)) {
            continue;
        }
        const CQDClass* l_pClass =
            g_pRules != nullptr && l_nClass < g_pRules->m_nNumClasses ? &g_pRules->m_lstClasses[l_nClass] : nullptr;
        if (l_pClass == nullptr) {
            continue;
        }
        int32_t l_nHighest = 0;
        // Going down from 9 makes the first match the highest level. Both tests are needed: the
        // class must grant the level and the creature must have the ability to cast it. Level 0
        // never gets a summary.
        for (int32_t l_nLevel = 9; l_nLevel >= 1; --l_nLevel) {
            const uint8_t l_nSpellLevel = static_cast<uint8_t>(l_nLevel);
            // The class table has a cell for the level at the slot's level (even a 0 one).
            const bool l_bGranted = l_pClass->GetSpellGain(a_stats.GetClassLevel(l_nSlot), l_nSpellLevel) != 255;
            if (l_bGranted && a_stats.HasCastingAbility(l_nSlot, l_nSpellLevel)) {
                l_nHighest = l_nLevel;
                break;
            }
        }
        if (l_nHighest >= 1) {
            AddEntry(kNoRecord, CResRef(LevelIcon(l_nHighest)), slc::Text(LevelStrRef(l_nClass, l_nHighest)));
        }
    }
    // Second pass: known spells of every slot and level, without the class filter above. A spell
    // known in two slots gets two rows, as nothing here asks HasEntry.
    for (uint8_t l_nSlot = 0; l_nSlot < CQDCCreatureStats::kClassSlots; ++l_nSlot) {
        for (uint8_t l_nLevel = 0; l_nLevel < CQDCCreatureStats::kSpellLevels; ++l_nLevel) {
            const uint16_t l_nKnown = a_stats.GetNumKnownSpells(l_nSlot, l_nLevel);
            // GetKnownSpell takes an 8-bit index, so the loop ends after 255; index 256 would wrap
            // and fetch spell 0 again.
            for (uint16_t i = 0; i < l_nKnown && i <= 0xff; ++i) {
                const int32_t l_nSpell = a_stats.GetKnownSpell(l_nSlot, l_nLevel, static_cast<uint8_t>(i));
                if (const CQDSpell* l_pSpell = slc::Spell(l_nSpell)) {
                    AddEntry(l_nSpell, l_pSpell->m_cIcon, slc::Text(l_pSpell->m_nName));
                }
            }
        }
    }
}

void CPanelSheetSpells::OnSelect(int32_t a_nIndex)
{
    if (a_nIndex < 0) {
        SetDescription(CTavString());
        return;
    }
    // The level summary stands for no spell: the box keeps its text.
    if (const CQDSpell* l_pSpell = slc::Spell(GetEntryId(a_nIndex))) {
        SetDescription(slc::Text(l_pSpell->m_nDescription));
    }
}
