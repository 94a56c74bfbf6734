/*
 * Lets the player choose the spells of the class gaining the level, and shows texts in small
 * information panels. Choices go into the creature's stats at once; m_aStartSpells, noted before
 * SetUp changes anything, is what OnReset returns to. SetUp works out the open levels and the
 * picks left, FillLevel lists one level, and OnAdd and OnRemove move a spell between the two
 * lists. m_nToPick and m_abLevelDone must be kept in step with those moves, because UpdateOkButton
 * decides from them. OnOk closes the screen and, for a sorcerer or wizard, opens the familiar
 * screen.
 */
#include "clientchargen/panelchargenspells.h"

#include <algorithm>
#include <strings.h>

#include "clientchargen/panelchargenskills.h"
#include "clientchargen/panelchargenfamiliar.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdtwodimarrays.h"
#include "guitoolkit/guiicon.h"
#include "lumarin/gob.h"
#include "lumarin/texturegroup.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"

namespace panelchargenspells_cpp {

// Null covers missing rules and a missing spell array. Callers also treat null from GetSpell as a
// spell to leave out or show empty.
const CQDSpell* Spell(int32_t a_nSpell)
{
    if (g_pRules == nullptr || g_pRules->m_pSpellArray == nullptr) {
        return nullptr;
    }
    return g_pRules->m_pSpellArray->GetSpell(a_nSpell);
}

int32_t SpellCount()
{
    if (g_pRules == nullptr || g_pRules->m_pSpellArray == nullptr) {
        return 0;
    }
    // A negative count becomes 0, so the loops over all spells simply do not run.
    return std::max<int32_t>(g_pRules->m_pSpellArray->m_nNumSpells, 0);
}

const CQDClass* Class(uint8_t a_nClass)
{
    if (g_pRules == nullptr || g_pRules->m_lstClasses == nullptr || a_nClass >= g_pRules->m_nNumClasses) {
        return nullptr;
    }
    return &g_pRules->m_lstClasses[a_nClass];
}

CTavString Text(int32_t a_nStrRef)
{
    if (g_pTlkTable == nullptr || a_nStrRef < 0) {
        return CTavString();
    }
    return g_pTlkTable->FetchText(static_cast<uint32_t>(a_nStrRef));
}

// Greater or equal without regard to case: a new entry goes before the first such caption.
bool NotBefore(const CTavString& a_sCaption, const CTavString& a_sNew)
{
    return strcasecmp(a_sCaption.CStr(), a_sNew.CStr()) >= 0;
}

// A label shown again: its model, or (a label of the layout without one) its text.
void ShowLabel(CGuiLabel& r_label)
{
    // A label with a model is attached again by the model. One without has just its text object,
    // which is sent the reattach message itself.
    if (r_label.GetModel() != nullptr) {
        r_label.ReattachModel();
    } else if (Gob* l_pText = static_cast<Gob*>(r_label.m_text.GetString())) {
        l_pText->SendToAttachBehavior("Reattach");
    }
}

}  // namespace panelchargenspells_cpp

// The index is the spell level. Levels 7, 8 and 9 share one icon and are told apart by their
// tooltips, 61930 to 61932.
const CPanelCharGenSpells::TabRow CPanelCharGenSpells::kTabRows[kLevels] = {
    {"IR_CANTRIPS", 691}, {"IR_LEVEL1", 61924}, {"IR_LEVEL2", 61925},   {"IR_LEVEL3", 61926},   {"IR_LEVEL4", 61927},
    {"IR_LEVEL5", 61928}, {"IR_LEVEL6", 61929}, {"IR_LEVEL789", 61930}, {"IR_LEVEL789", 61931}, {"IR_LEVEL789", 61932},
};

CPanelCharGenSpells::CPanelCharGenSpells(uint32_t a_oidCharacter, int32_t a_bLevelUp)
    : CPanelCharGenClassStep(a_oidCharacter, a_bLevelUp, "CG_SPELLS")
{
}

// Entries taken out by OnAdd or OnRemove belong to neither list any more. Those still waiting in
// m_aGone are deleted here.
CPanelCharGenSpells::~CPanelCharGenSpells()
{
    // The lists delete their entries; the tabs leave the group as they go.
    m_aGone.clear();
}

void CPanelCharGenSpells::OnModelLoaded()
{
    OnLayout();
}

// Runs after a click that moved a spell and deletes the detached entries. It then stops; the next
// move asks for updates again with StartUpdates.
int32_t CPanelCharGenSpells::Update(float /*a_fSeconds*/)
{
    m_aGone.clear();
    return kUpdateStop;
}

uint8_t CPanelCharGenSpells::GetClass() const
{
    const CQDCCreatureStatsFull* l_pStats = GetStats();
    return l_pStats != nullptr ? l_pStats->GetLevelUpClass() : kNoLevel;
}

// Finds the school a specialised wizard may not learn from. -1 stands for "no restriction" and
// covers another class, school 0, a missing table and a failed lookup; IsCandidate tests for 0 or
// more.
int32_t CPanelCharGenSpells::GetOppositionSchool() const
{
    const CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr || l_pStats->GetLevelUpClass() != kWizard) {
        return -1;
    }
    // The school is asked for by class slot, while the test above compares the class number. The
    // two must not be mixed up.
    const uint8_t l_nSchool = l_pStats->GetSchool(l_pStats->m_nLevelUpClass);
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    if (l_nSchool == 0 || l_pArrays == nullptr || l_pArrays->m_pSpellSchools == nullptr) {
        return -1;
    }
    int32_t l_nOpposition = -1;
    if (l_pArrays->m_pSpellSchools->GetINTEntry(l_nSchool, CTavString("Opposition"), l_nOpposition) == 0) {
        return -1;
    }
    return l_nOpposition;
}

// A spell is on offer at just the level it has for this class: one of level 3 for the class passes
// on tab 3 and fails on the others. Known spells pass as well, so callers add KnowsAtLevel where
// they want new ones.
bool CPanelCharGenSpells::IsCandidate(int32_t a_nSpell, uint8_t a_nLevel) const
{
    const CQDSpell* l_pSpell = panelchargenspells_cpp::Spell(a_nSpell);
    const uint8_t l_nClass = GetClass();
    if (l_pSpell == nullptr || l_pSpell->GetSpellLevel(l_nClass) != a_nLevel) {
        return false;
    }
    const int32_t l_nOpposition = GetOppositionSchool();
    if (l_nOpposition >= 0 && l_pSpell->m_nSchool == l_nOpposition) {
        return false;
    }
    return CQDCCreatureStats::IsSpellAvailable(a_nSpell);
}

bool CPanelCharGenSpells::KnowsAtLevel(int32_t a_nSpell, uint8_t a_nLevel) const
{
    const CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr) {
        return false;
    }
    const uint8_t l_nSlot = l_pStats->m_nLevelUpClass;
    const uint16_t l_nCount = l_pStats->GetNumKnownSpells(l_nSlot, a_nLevel);
    // The index is narrowed to eight bits for the call. Without the limit of 256, index 256 would
    // wrap to 0 and read the first spell again.
    for (uint16_t i = 0; i < l_nCount && i < 256; ++i) {
        if (l_pStats->GetKnownSpell(l_nSlot, a_nLevel, static_cast<uint8_t>(i)) == a_nSpell) {
            return true;
        }
    }
    return false;
}

void CPanelCharGenSpells::OnLayout()
{
    m_title.BindByTag(this, "Title");
    if (m_bLevelUp != 0) {
        m_title.AddCharacterPrefix(m_oidCharacter);
    }
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelCharGenSpells::OnCancel);
    m_okButton.BindByTag(this, "OkButton");
    m_okButton.SetClickCallback(this, &CPanelCharGenSpells::OnOk);
    m_recommendButton.BindByTag(this, "RecommendButton");
    m_recommendButton.SetClickCallback(this, &CPanelCharGenSpells::OnRecommend);
    m_resetButton.BindByTag(this, "ResetButton");
    m_resetButton.SetClickCallback(this, &CPanelCharGenSpells::OnReset);
    m_availBox.BindByTag(this, "AvailBox");
    m_availBox.m_tabs.SetSelectionCallback(this, &CPanelCharGenSpells::OnNothingSelected);
    m_knownBox.BindByTag(this, "KnownBox");
    m_knownBox.m_tabs.SetSelectionCallback(this, &CPanelCharGenSpells::OnNothingSelected);
    m_availTitle.BindByTag(this, "AvailTitle");
    m_knownTitle.BindByTag(this, "KnownTitle");
    m_remainLabel.BindByTag(this, "RemainLabel");
    m_remainLabel.m_text.SetText("0");
    m_emptyLabel.BindByTag(this, "EmptySpellListLabel");
    m_cannotLearn.BindByTag(this, "CannotLearn");
    // The flags say "shown" to match the labels as just bound. ShowEmpty and ShowCannotLearn
    // return early when nothing changes, so with false here the two labels would not be taken off.
    m_bEmptyShown = true;
    m_bCannotLearnShown = true;
    ShowEmpty(false);
    ShowCannotLearn(false);

    const CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr || panelchargenspells_cpp::Class(l_pStats->GetLevelUpClass()) == nullptr) {
        return;
    }
    const uint8_t l_nSlot = l_pStats->m_nLevelUpClass;
    for (uint8_t l_nLevel = 0; l_nLevel < kLevels; ++l_nLevel) {
        // The known spells are noted before SetUp may add cantrips. Those cantrips therefore count
        // as gained on this screen: FillLevel lists them, and OnReset drops them before SetUp adds
        // them again.
        m_aStartSpells[l_nLevel].clear();
        const uint16_t l_nCount = l_pStats->GetNumKnownSpells(l_nSlot, l_nLevel);
        for (uint16_t i = 0; i < l_nCount && i < 256; ++i) {
            m_aStartSpells[l_nLevel].push_back(l_pStats->GetKnownSpell(l_nSlot, l_nLevel, static_cast<uint8_t>(i)));
        }
    }
    for (int32_t i = 0; i < kLevels; ++i) {
        CTavString l_sTag;
        l_sTag.Format("SpellLevel%d", static_cast<int>(i));
        m_tabs[i].BindByTag(this, l_sTag.CStr());
        m_tabs[i].m_nValue = i;
        m_tabs[i].m_nTooltipStrRef = kTabRows[i].m_nTooltip;
        if (Gob* l_pModel = m_tabs[i].GetModel()) {
            l_pModel->ReplaceTexture("gui_replace01", kTabRows[i].m_pIcon);
            SetTextureGroup(l_pModel, "gui_replace01", "icons");
        }
        // Tabs join the group in level order, so the index that the group passes to FillLevel is
        // the spell level.
        m_tabGroup.Add(&m_tabs[i]);
    }
    m_tabGroup.SetSelectionCallback(this, &CPanelCharGenSpells::FillLevel);
    m_bLaidOut = true;
    SetUp(0);
}

// Decides which levels are open, which still need a choice and which tab to show. With
// a_bRecommending set, a wizard's m_nToPick is kept as it stands, since OnRecommend has just
// stored what the preference table left over.
void CPanelCharGenSpells::SetUp(int32_t a_bRecommending)
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr) {
        return;
    }
    const uint8_t l_nClass = l_pStats->GetLevelUpClass();
    const CQDClass* l_pClass = panelchargenspells_cpp::Class(l_nClass);
    if (l_pClass == nullptr) {
        return;
    }
    const uint8_t l_nSlot = l_pStats->m_nLevelUpClass;
    const uint8_t l_nClassLevel = l_pStats->GetClassLevel(l_nSlot);
    const bool l_bWizard = l_nClass == kWizard;
    uint8_t l_nShow = l_bWizard ? 0 : kNoLevel;
    if (a_bRecommending == 0 && l_bWizard) {
        if (l_nClassLevel == 1) {
            const int8_t l_nModifier =
                CQDCCreatureStats::GetAbilityModifier(l_pStats->m_anAbilities[CQDCCreatureStats::kIntelligence]);
            // A negative modifier does not reduce the picks: +3 gives 6, while -1 gives 3.
            m_nToPick = static_cast<int16_t>(3 + std::max<int>(l_nModifier, 0));
            // Cantrips are given only while none are known, so a second run of SetUp does not add
            // them twice. The base Intelligence must be at least 10.
            if (l_pStats->GetNumKnownSpells(l_nSlot, 0) == 0 &&
                l_pStats->m_anBaseAbilities[CQDCCreatureStats::kIntelligence] > 9) {
                for (int32_t l_nSpell = 0; l_nSpell < panelchargenspells_cpp::SpellCount(); ++l_nSpell) {
                    const CQDSpell* l_pSpell = panelchargenspells_cpp::Spell(l_nSpell);
                    if (l_pSpell != nullptr && l_pSpell->GetSpellLevel(kWizard) == 0) {
                        l_pStats->AddKnownSpell(l_nSlot, l_nSpell);
                    }
                }
                l_nShow = 1;
            }
        } else {
            // From the second class level on, a wizard has 2 picks, to be spread over the open
            // levels.
            m_nToPick = 2;
        }
    }
    m_okButton.SetStepEnabled(0);
    m_okButton.SetEncouraged(0);
    for (uint8_t i = 0; i < kLevels; ++i) {
        // The class tables answer differently. For a wizard 255 marks a closed level, and 0 still
        // counts as open; for the other classes a count of 0 closes it.
        const bool l_bOpen = l_bWizard ? l_pClass->GetSpellGain(l_nClassLevel, i) != 255
                                       : l_pClass->GetSpellsKnown(
                                             l_nClassLevel, i, l_nClass, static_cast<uint8_t>(l_pStats->m_nRace),
                                             l_pStats->m_anBaseAbilities[CQDCCreatureStats::kCharisma], g_pRules) != 0;
        if (!l_bOpen) {
            m_tabs[i].SetEnabled(0);
            // A closed level counts as done, or it would keep the OK button disabled.
            m_abLevelDone[i] = 1;
            continue;
        }
        // Done is the starting assumption. It is withdrawn only if the ability score allows
        // casting at this level, an unknown candidate exists and a pick is left. With 2 picks left
        // but no candidate, the level stays done.
        m_abLevelDone[i] = 1;
        if (l_pStats->HasCastingAbility(l_nSlot, i)) {
            int32_t l_nCandidates = 0;
            for (int32_t l_nSpell = 0; l_nSpell < panelchargenspells_cpp::SpellCount(); ++l_nSpell) {
                if (IsCandidate(l_nSpell, i) && !KnowsAtLevel(l_nSpell, i)) {
                    ++l_nCandidates;
                }
            }
            // Other classes have a separate count per level, so m_nToPick is merely a working
            // value in this loop. FillLevel sets it again for the tab that is finally shown.
            if (!l_bWizard) {
                m_nToPick = l_pStats->GetSpellsLeftToLearn(i);
            }
            if (l_nCandidates > 0 && m_nToPick > 0) {
                m_abLevelDone[i] = 0;
                // A wizard ends on the highest level with something to choose, since later passes
                // overwrite the value. Other classes stay on the lowest.
                if (l_bWizard) {
                    l_nShow = i;
                } else if (l_nShow == kNoLevel) {
                    l_nShow = i;
                }
            }
        }
        m_tabs[i].SetEnabled(1);
    }
    if (l_nShow == kNoLevel) {
        l_nShow = 0;
    }
    // The tab comes before the button, because FillLevel may change m_nToPick, which
    // UpdateOkButton reads.
    SelectTab(l_nShow);
    UpdateOkButton();
}

// Fills the lists directly as well, so they are rebuilt even if the tab was already selected. A
// second fill does no harm, as FillLevel empties both lists first.
void CPanelCharGenSpells::SelectTab(int32_t a_nLevel)
{
    m_tabGroup.Select(a_nLevel);
    FillLevel(a_nLevel);
}

// Puts one spell into either list. The arrow adds or removes depending on the list, so an entry
// that changes sides is built anew instead of being moved.
void CPanelCharGenSpells::AddEntry(CGuiScrollList& r_list, int32_t a_nSpell, bool a_bAvailable)
{
    const CQDSpell* l_pSpell = panelchargenspells_cpp::Spell(a_nSpell);
    auto* l_pEntry = new CCharGenIconEntry();
    l_pEntry->LoadModel("CTL_CG_BTN_FEAT");
    if (l_pSpell != nullptr && !l_pSpell->m_cIcon.IsEmpty()) {
        l_pEntry->SetIconResRef(l_pSpell->m_cIcon);
    }
    // A spell the rules do not hold still gets an entry, with an empty caption, and keeps its
    // number as its value.
    const CTavString l_sCaption = l_pSpell != nullptr ? panelchargenspells_cpp::Text(l_pSpell->m_nName) : CTavString();
    // The feat screen's entry model: its caption room is made for half the font's size.
    l_pEntry->m_text.SetSize(0.5f);
    l_pEntry->m_text.SetText(l_sCaption);
    l_pEntry->m_nValue = a_nSpell;
    l_pEntry->m_nSide = a_bAvailable ? 1 : 0;
    l_pEntry->AddAddRemoveAndHelp();
    if (a_bAvailable) {
        l_pEntry->SetArrowAction(this, &CPanelCharGenSpells::OnAdd);
        l_pEntry->SetHelpAction(this, &CPanelCharGenSpells::OnAvailableInfo);
    } else {
        l_pEntry->SetArrowAction(this, &CPanelCharGenSpells::OnRemove);
        l_pEntry->SetHelpAction(this, &CPanelCharGenSpells::OnKnownInfo);
    }
    l_pEntry->m_pParent = this;
    // Caption order: before the first caption that is not smaller, by binary search.
    int32_t l_nLow = 0;
    int32_t l_nHigh = r_list.GetItemCount();
    // An equal caption goes in front of the old one. With Bane, Bless and Light listed, another
    // Bless tests index 1 (not smaller, high becomes 1), then Bane (smaller, low becomes 1), and
    // lands at 1.
    while (l_nLow < l_nHigh) {
        const int32_t l_nMiddle = l_nLow + (l_nHigh - l_nLow) / 2;
        const auto* l_pOther = static_cast<const CCharGenIconEntry*>(r_list.GetItem(l_nMiddle));
        if (panelchargenspells_cpp::NotBefore(l_pOther->m_text.GetAllText(), l_sCaption)) {
            l_nHigh = l_nMiddle;
        } else {
            l_nLow = l_nMiddle + 1;
        }
    }
    r_list.InsertItem(l_pEntry, l_nLow, a_nSpell);
}

void CPanelCharGenSpells::ShowRemaining()
{
    CTavString l_sText;
    l_sText.Format("%i", static_cast<int>(m_nToPick));
    m_remainLabel.m_text.SetText(l_sText);
}

void CPanelCharGenSpells::ShowEmpty(bool a_bShow)
{
    // The flag keeps the label from being attached or taken off twice in a row.
    if (a_bShow == m_bEmptyShown) {
        return;
    }
    m_bEmptyShown = a_bShow;
    if (a_bShow) {
        panelchargenspells_cpp::ShowLabel(m_emptyLabel);
    } else {
        m_emptyLabel.DislodgeModel();
    }
}

void CPanelCharGenSpells::ShowCannotLearn(bool a_bShow)
{
    if (a_bShow == m_bCannotLearnShown) {
        return;
    }
    m_bCannotLearnShown = a_bShow;
    if (a_bShow) {
        panelchargenspells_cpp::ShowLabel(m_cannotLearn);
    } else {
        m_cannotLearn.DislodgeModel();
    }
}

// Shows one spell level: known spells on one side, those still to be learned on the other. The
// return value is 1 in all cases, also for a level out of range.
int CPanelCharGenSpells::FillLevel(int32_t a_nLevel)
{
    if (a_nLevel < 0 || a_nLevel >= kLevels) {
        return 1;
    }
    ShowCannotLearn(false);
    m_nLevelShown = static_cast<uint8_t>(a_nLevel);
    m_availBox.RemoveAllItems();
    m_knownBox.RemoveAllItems();
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr) {
        return 1;
    }
    const uint8_t l_nLevel = m_nLevelShown;
    const uint8_t l_nSlot = l_pStats->m_nLevelUpClass;
    const bool l_bWizard = l_pStats->GetLevelUpClass() == kWizard;
    // For other classes the list starts at 0 and shows all known spells. A wizard who came with 6
    // spells of this level and added 2 sees indexes 6 and 7, which relies on new spells being
    // stored after the old ones.
    size_t l_nFirstKnown = 0;
    if (l_bWizard) {
        // What the wizard knew before this screen is not listed.
        l_nFirstKnown = m_aStartSpells[l_nLevel].size();
    } else {
        m_nToPick = l_pStats->GetSpellsLeftToLearn(l_nLevel);
    }
    ShowRemaining();
    const uint16_t l_nKnown = l_pStats->GetNumKnownSpells(l_nSlot, l_nLevel);
    for (size_t i = l_nFirstKnown; i < l_nKnown && i < 256; ++i) {
        AddEntry(m_knownBox, l_pStats->GetKnownSpell(l_nSlot, l_nLevel, static_cast<uint8_t>(i)), false);
    }
    // Disabling the entries is what makes OnRemove refuse them.
    if (l_bWizard && l_nLevel == 0) {
        // A wizard's cantrips come by themselves and stay.
        for (int32_t i = 0; i < m_knownBox.GetItemCount(); ++i) {
            static_cast<CCharGenIconEntry*>(m_knownBox.GetItem(i))->SetEntryEnabled(0);
        }
    }
    for (int32_t l_nSpell = 0; l_nSpell < panelchargenspells_cpp::SpellCount(); ++l_nSpell) {
        if (IsCandidate(l_nSpell, l_nLevel) && !KnowsAtLevel(l_nSpell, l_nLevel)) {
            AddEntry(m_availBox, l_nSpell, true);
        }
    }
    // If the ability score is too low for the level, the spells stay visible but disabled, so
    // OnAdd turns them down and the notice explains why.
    if (!l_pStats->HasCastingAbility(l_nSlot, l_nLevel)) {
        for (int32_t i = 0; i < m_availBox.GetItemCount(); ++i) {
            static_cast<CCharGenIconEntry*>(m_availBox.GetItem(i))->SetEntryEnabled(0);
        }
        ShowCannotLearn(true);
    }
    ShowEmpty(m_availBox.GetItemCount() == 0);
    return 1;
}

// Updates the level on show and no other. It is done when no pick is left or no enabled entry
// remains to spend one on, so a player short of candidates is not stuck.
void CPanelCharGenSpells::RecomputeLevelDone()
{
    m_abLevelDone[m_nLevelShown] = 1;
    if (m_nToPick <= 0) {
        return;
    }
    for (int32_t i = 0; i < m_availBox.GetItemCount(); ++i) {
        if (m_availBox.GetItem(i)->IsEnabled() != 0) {
            m_abLevelDone[m_nLevelShown] = 0;
            return;
        }
    }
}

void CPanelCharGenSpells::UpdateOkButton()
{
    // A wizard's picks are shared by all levels, so spending the last one finishes the screen even
    // though other tabs may still be marked open. Other classes, and a wizard with picks left,
    // need all levels done.
    bool l_bReady = GetClass() == kWizard && m_nToPick <= 0;
    if (!l_bReady) {
        l_bReady = std::all_of(std::begin(m_abLevelDone), std::end(m_abLevelDone),
                               [](uint8_t a_bDone) { return a_bDone != 0; });
    }
    m_okButton.SetStepEnabled(l_bReady ? 1 : 0);
    m_okButton.SetEncouraged(l_bReady ? 1 : 0);
}

// Learns the selected spell: the entry changes lists, the pick is spent, the stats are updated and
// the OK button follows. With no pick left it does nothing.
void CPanelCharGenSpells::OnAdd()
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    const int32_t l_nIndex = m_availBox.GetSelection();
    if (l_pStats == nullptr || m_nToPick <= 0 || l_nIndex < 0 || l_nIndex >= m_availBox.GetItemCount()) {
        return;
    }
    // A disabled entry is no choice.
    if (m_availBox.GetItem(l_nIndex)->IsEnabled() == 0) {
        return;
    }
    // The spell number is read before the entry leaves the list, as the index means another row
    // afterwards.
    const int32_t l_nSpell = m_availBox.GetValue(l_nIndex);
    // The entry's own arrow may be calling: it goes once the click has returned.
    if (CGuiCheckBox* l_pTaken = m_availBox.DetachItem(l_nIndex)) {
        l_pTaken->DislodgeModel();
        m_aGone.emplace_back(l_pTaken);
        StartUpdates();
    }
    // The old index would now point at the following entry, so the selection is emptied.
    m_availBox.m_tabs.m_nSelected = -1;
    AddEntry(m_knownBox, l_nSpell, false);
    --m_nToPick;
    ShowRemaining();
    const uint8_t l_nSlot = l_pStats->m_nLevelUpClass;
    // Must come before the check for the next tab below, which asks the stats how many spells are
    // left to learn.
    l_pStats->AddKnownSpell(l_nSlot, l_nSpell);
    RecomputeLevelDone();
    UpdateOkButton();
    if (m_availBox.GetItemCount() == 0) {
        ShowEmpty(true);
    }
    const uint8_t l_nClass = l_pStats->GetLevelUpClass();
    if (l_nClass != kBard && l_nClass != kSorcerer) {
        return;
    }
    // A finished level moves a bard or sorcerer on to the next one if that still has spells to
    // learn. After the last pick at level 1, with 1 left at level 2, tab 2 opens. Further levels
    // are not searched.
    const bool l_bLevelDone = m_availBox.GetItemCount() == 0 || l_pStats->GetSpellsLeftToLearn(m_nLevelShown) == 0;
    const int32_t l_nNext = m_nLevelShown + 1;
    if (l_bLevelDone && l_nNext < kLevels && l_pStats->GetSpellsLeftToLearn(static_cast<uint8_t>(l_nNext)) > 0) {
        SelectTab(l_nNext);
    }
}

// The reverse of OnAdd: the spell returns to the available list and its pick is given back. For
// classes other than wizard the known list also holds spells from before this screen, so removing
// one of those raises the count too.
void CPanelCharGenSpells::OnRemove()
{
    const int32_t l_nIndex = m_knownBox.GetSelection();
    if (l_nIndex < 0 || l_nIndex >= m_knownBox.GetItemCount()) {
        return;
    }
    // A fixed entry (a wizard's cantrip) stays.
    if (m_knownBox.GetItem(l_nIndex)->IsEnabled() == 0) {
        return;
    }
    const int32_t l_nSpell = m_knownBox.GetValue(l_nIndex);
    if (CGuiCheckBox* l_pTaken = m_knownBox.DetachItem(l_nIndex)) {
        l_pTaken->DislodgeModel();
        m_aGone.emplace_back(l_pTaken);
        StartUpdates();
    }
    m_knownBox.m_tabs.m_nSelected = -1;
    AddEntry(m_availBox, l_nSpell, true);
    ShowEmpty(false);
    ++m_nToPick;
    ShowRemaining();
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr) {
        return;
    }
    l_pStats->RemoveKnownSpell(l_pStats->m_nLevelUpClass, l_nSpell);
    RecomputeLevelDone();
    UpdateOkButton();
}

void CPanelCharGenSpells::OnAvailableInfo()
{
    const int32_t l_nIndex = m_availBox.GetSelection();
    if (l_nIndex < 0 || l_nIndex >= m_availBox.GetItemCount()) {
        return;
    }
    // The panel deletes itself when it closes, so no pointer to it is kept.
    auto* l_pInfo = new CPanelCharGenSpellInfo(m_availBox.GetValue(l_nIndex));
    l_pInfo->m_pOwner = this;
    l_pInfo->OpenOnTop();
}

void CPanelCharGenSpells::OnKnownInfo()
{
    const int32_t l_nIndex = m_knownBox.GetSelection();
    if (l_nIndex < 0 || l_nIndex >= m_knownBox.GetItemCount()) {
        return;
    }
    auto* l_pInfo = new CPanelCharGenSpellInfo(m_knownBox.GetValue(l_nIndex));
    l_pInfo->m_pOwner = this;
    l_pInfo->OpenOnTop();
}

// Goes back to the spells noted in OnLayout. They are cleared first and then added again, so
// nothing chosen here remains and nothing is doubled.
void CPanelCharGenSpells::OnReset()
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr) {
        return;
    }
    const uint8_t l_nSlot = l_pStats->m_nLevelUpClass;
    l_pStats->ClearKnownSpellsOfSlot(l_nSlot);
    for (const std::vector<int32_t>& r_level : m_aStartSpells) {
        for (const int32_t l_nSpell : r_level) {
            l_pStats->AddKnownSpell(l_nSlot, l_nSpell);
        }
    }
    m_availBox.RemoveAllItems();
    m_knownBox.RemoveAllItems();
    // Counts the picks afresh. It also gives a new wizard the cantrips again, as the slot has none
    // after the clearing.
    SetUp(0);
}

void CPanelCharGenSpells::OnRecommend()
{
    // Done even if no table is found later, so the filling below starts from an untouched state in
    // that case as well.
    OnReset();
    int32_t l_nShow = 0;
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr) {
        return;
    }
    const int32_t l_nRow = PackageRow(*l_pStats);
    C2DA l_packages(CResRef("packages"));
    if (l_nRow >= 0 && l_packages.Load2DArray() != 0) {
        CTavString l_sTable;
        if (l_packages.GetCTavStringEntry(l_nRow, CTavString("SpellPref2DA"), l_sTable) != 0 && !l_sTable.IsEmpty()) {
            OnReset();
            uint8_t l_nHighest = 0;
            // The return value is the number of picks the table could not use. l_nHighest comes
            // back as the highest level chosen from and picks the tab to show.
            m_nToPick = l_pStats->ChooseSpellsFromTable(l_sTable, l_nHighest);
            ShowRemaining();
            l_nShow = l_nHighest < kLevels ? l_nHighest : 0;
        }
        l_packages.Unload2DArray();
    }
    // The 1 protects a wizard's remaining count, which SetUp(0) would replace with the full one.
    SetUp(1);
    // What the preferences left is filled from the first offered entries, highest level first.
    for (int32_t i = kLevels - 1; i >= 0; --i) {
        if (m_tabs[i].IsEnabled() == 0) {
            continue;
        }
        // Filling the tab also loads the level's own count into m_nToPick for classes other than
        // wizard. A wizard with 2 left spends both on the highest tab that has enabled entries,
        // and lower tabs then find 0.
        SelectTab(i);
        bool l_bAdded = true;
        while (m_nToPick > 0 && l_bAdded) {
            // Each pass adds one spell and then looks at the list anew, because OnAdd changes it.
            // If no enabled entry is found the flag stays false and the loop ends, even with picks
            // left.
            l_bAdded = false;
            const int32_t l_nBefore = m_knownBox.GetItemCount();
            for (int32_t j = 0; j < m_availBox.GetItemCount(); ++j) {
                if (m_availBox.GetItem(j)->IsEnabled() != 0) {
                    // OnAdd works on the list's selection, so the entry is selected first, as a
                    // click would do.
                    m_availBox.m_tabs.Select(j);
                    const int32_t l_nLevelBefore = m_nLevelShown;
                    OnAdd();
                    // A bard or sorcerer may have moved on to the next level's tab.
                    l_bAdded = m_knownBox.GetItemCount() > l_nBefore || m_nLevelShown != l_nLevelBefore;
                    if (m_nLevelShown != l_nLevelBefore) {
                        // Returns to the level being filled, which also restores its own
                        // m_nToPick.
                        SelectTab(i);
                    }
                    break;
                }
            }
            if (l_bAdded) {
                l_nShow = std::max(l_nShow, i);
            }
        }
    }
    SelectTab(l_nShow);
    UpdateOkButton();
}

void CPanelCharGenSpells::OnOk()
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr) {
        return;
    }
    const uint8_t l_nClass = l_pStats->GetLevelUpClass();
    const uint8_t l_nSlot = l_pStats->m_nLevelUpClass;
    // Slot 0 can be used directly below, because a character with a total level of 1 has a single
    // class.
    if (l_pStats->GetTotalLevel() == 1 && l_nClass == kWizard) {
        // A first-level wizard starts with its slots filled from the spells it knows.
        for (uint8_t l_nLevel = 0; l_nLevel < kLevels; ++l_nLevel) {
            const uint8_t l_nSlots = l_pStats->GetNumMemorizedSpells(0, l_nLevel);
            const uint16_t l_nKnown = l_pStats->GetNumKnownSpells(0, l_nLevel);
            // Stops at the smaller of the two counts: 3 slots and 2 known spells fill 2 and leave
            // one empty.
            for (uint8_t i = 0; i < l_nSlots && i < l_nKnown; ++i) {
                l_pStats->SetMemorizedSpellChecked(0, l_nLevel, i, l_pStats->GetKnownSpell(0, l_nLevel, i), 0, 0);
            }
        }
    }
    if (l_nClass == kSorcerer || l_nClass == kWizard) {
        // Read before the close deletes the screen.
        const uint32_t l_oidCharacter = m_oidCharacter;
        const int32_t l_bLevelUp = m_bLevelUp;
        CPanel* l_pOwner = m_pOwner;
        const CDoneCallback l_done = m_done;
        const uint8_t l_nClassLevel = l_pStats->GetClassLevel(l_nSlot);
        // Reports the spells as done even in a level-up, because the familiar screen still
        // follows. The end of the level-up is not announced here.
        Finish(kResultSpells);
        auto* l_pFamiliar = new CPanelCharGenFamiliar(l_oidCharacter, CPanelCharGenFamiliar::kModeFamiliar, l_bLevelUp);
        l_pFamiliar->m_nLevel = l_nClassLevel;
        // The handing is put together from the copies, as m_pOwner and m_done went with this
        // screen.
        chargen::HandOver(chargen::Handing{l_pOwner, l_done}, l_pFamiliar);
        return;
    }
    // No screen follows for other classes, so a level-up is reported as finished at this point.
    Finish(m_bLevelUp != 0 ? kResultLevelUpDone : kResultSpells);
}

// ---- Information panels ----

CPanelCharGenInfoBase::CPanelCharGenInfoBase()
{
    SetLayoutName("CG_SPELLINFO");
    // Openers create these panels with new and keep no pointer, so the panel has to delete itself.
    SetDeleteOnClose();
}

CPanelCharGenInfoBase::~CPanelCharGenInfoBase()
{
    // The icon's model hangs on the panel's model, which the base deletes.
    if (m_pIcon != nullptr) {
        // Letting go of the model keeps it from being deleted twice, by the icon and with the
        // panel's model.
        m_pIcon->ReleaseLargeModel();
    }
}

// Fills the layout from m_sTitle, m_sBody and m_cIcon, which the derived constructors set
// beforehand. Changing those members after the model has loaded does not alter what is shown.
void CPanelCharGenInfoBase::OnModelLoaded()
{
    m_closeButton.BindByTag(this, "CloseButton");
    m_closeButton.SetClickCallback(this, &CPanelCharGenInfoBase::OnClose);
    m_editBox.BindByTag(this, "EditBox");
    m_editBox.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    m_editBox.SetReadOnly(true);
    m_editBox.SetText(m_sBody);
    m_titleLabel.BindByTag(this, "Title");
    m_titleLabel.m_text.SetText(m_sTitle);
    if (!m_cIcon.IsEmpty()) {
        m_pIcon = std::make_unique<CGuiIcon>(m_cIcon);
        Gob* l_pLarge = m_pIcon->GetLargeModel();
        // Without a large icon model or a panel model the text is shown alone.
        if (l_pLarge != nullptr && m_pModel != nullptr) {
            AttachGuiModel(l_pLarge, m_pModel, "icon");
        }
    }
}

// The members belong to the base, so they are assigned in the body; a derived class cannot name
// them in its initialiser list.
CPanelCharGenInfoText::CPanelCharGenInfoText(const CTavString& a_sTitle, const CTavString& a_sBody,
                                             const CResRef& a_cIcon)
{
    m_sTitle = a_sTitle;
    m_sBody = a_sBody;
    m_cIcon = a_cIcon;
}

CPanelCharGenSpellInfo::CPanelCharGenSpellInfo(int32_t a_nSpell)
    : m_nSpell(a_nSpell), m_pSpell(panelchargenspells_cpp::Spell(a_nSpell))
{
    // A spell the rules do not hold shows an empty panel.
    if (m_pSpell != nullptr) {
        // Title, body and icon are taken from the rules once, at construction; the base then shows
        // them like any other text.
        m_sTitle = panelchargenspells_cpp::Text(m_pSpell->m_nName);
        m_sBody = panelchargenspells_cpp::Text(m_pSpell->m_nDescription);
        m_cIcon = m_pSpell->m_cIcon;
    }
}
