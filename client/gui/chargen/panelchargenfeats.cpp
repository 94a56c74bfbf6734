// The feat screen and its master-feat popup (see panelchargenfeats.h).
#include "clientchargen/panelchargenfeats.h"

#include <algorithm>
#include <cstring>

#include "client/qdccreaturestats.h"
#include "clientchargen/panelchargenskills.h"
#include "clientchargen/panelchargenspells.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdrules.h"
#include "guitoolkit/guiicon.h"

namespace panelchargenfeats_cpp {

// What the available list should hold, in the rules' feat order.
struct Wanted {
    // Holds a feat id for a single feat, or a master-feat row combined with kMasterFlag for a
    // group. FillAvailable compares entries by this value, so a feat and a group must never share
    // one.
    int32_t m_nValue;
    CTavString m_sName;
    CResRef m_cIcon;
};

}  // namespace panelchargenfeats_cpp

// ---- CCharGenFeatEntry ----

void CCharGenFeatEntry::OnArrow()
{
    // The click first makes this entry the selected one, because OnAdd and OnRemove take no
    // argument and read the selection of their list. Side 1 is an entry of the available list; the
    // known list's entries are made with side 0. The screen may take this entry out of its list
    // during the call, so nothing of it is used afterwards.
    if (m_pTabGroup != nullptr) {
        CGuiTabGroup::OnTabClicked(this, 1);
    }
    if (m_nSide == 1) {
        m_pScreen->OnAdd();
    } else {
        m_pScreen->OnRemove();
    }
}

// Selects the entry first for the same reason as OnArrow: the info handlers look up the selected
// entry.
void CCharGenFeatEntry::OnHelpButton()
{
    if (m_pTabGroup != nullptr) {
        CGuiTabGroup::OnTabClicked(this, 1);
    }
    if (m_nSide == 1) {
        m_pScreen->OnAvailableInfo();
    } else {
        m_pScreen->OnKnownInfo();
    }
}

// ---- CPanelFeatsPopup ----

CPanelFeatsPopup::CPanelFeatsPopup() : m_list()
{
    SetLayoutName("CG_FEATS_POPUP");
}

void CPanelFeatsPopup::OnModelLoaded()
{
    m_list.BindByTag(this, "FeatsList");
    m_list.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    m_list.m_rowSelected.Set(this, &CPanelFeatsPopup::OnRowSelected);
    m_okButton.BindByTag(this, "OkButton");
    m_okButton.SetClickCallback(this, &CPanelFeatsPopup::OnOk);
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelFeatsPopup::OnCancel);
}

// The two vectors run in parallel: index i in both is one feat, and Refresh turns it into list row
// i. They are filled before the popup opens.
void CPanelFeatsPopup::AddFeat(uint16_t a_nFeat, const CTavString& a_sName)
{
    m_aFeats.push_back(a_nFeat);
    m_aNames.push_back(a_sName);
}

// Rebuilds the rows from the vectors in the order of AddFeat, which lets GetSelectedFeat use the
// row number as an index. OK stays disabled until a row is chosen; a popup with a single feat has
// it selected at once, so it can be confirmed directly.
void CPanelFeatsPopup::Refresh()
{
    m_list.Clear();
    for (size_t i = 0; i < m_aFeats.size(); ++i) {
        const int32_t l_nRow = m_list.AddLine(m_aNames[i]);
        m_list.SetRowValue(l_nRow, m_aFeats[i]);
    }
    m_okButton.SetStepEnabled(0);
    if (m_aFeats.size() == 1) {
        m_list.SelectRow(0);
        m_okButton.SetStepEnabled(1);
    }
}

void CPanelFeatsPopup::OnRowSelected(int32_t /*a_nRow*/)
{
    m_okButton.SetStepEnabled(1);
}

// Without a valid row the popup stays open. Otherwise the chosen result reaches OnPopupClosed,
// which asks this popup for the feat.
void CPanelFeatsPopup::OnOk()
{
    if (GetSelectedFeat() != CPanelCharGenFeats::kNoFeat) {
        CloseOnTop(kResultChosen);
    }
}

// Turns the selected row into a feat id. A negative row (nothing selected) or one past the end
// gives kNoFeat, which callers must check for.
uint16_t CPanelFeatsPopup::GetSelectedFeat() const
{
    const int32_t l_nRow = m_list.m_nSelectedRow;
    if (l_nRow < 0 || static_cast<size_t>(l_nRow) >= m_aFeats.size()) {
        return CPanelCharGenFeats::kNoFeat;
    }
    return m_aFeats[static_cast<size_t>(l_nRow)];
}

// ---- CPanelCharGenFeats ----

CPanelCharGenFeats::CPanelCharGenFeats(uint32_t a_oidCharacter, int32_t a_bLevelUp, uint8_t a_nGeneral,
                                       uint8_t a_nBonus)
    : CPanelCharGenStep(a_oidCharacter, "CG_FEATS"), m_bLevelUp(a_bLevelUp != 0 ? 1 : 0), m_nGeneral(a_nGeneral),
      m_nBonus(a_nBonus), m_nRemaining(static_cast<uint8_t>(a_nGeneral + a_nBonus)), m_availTitle(1), m_knownTitle(1),
      m_remainLabel(1)
{
    m_aChosen.reserve(16);
}

CPanelCharGenFeats::~CPanelCharGenFeats()
{
    // The popup's close must not reach a screen that is going.
    if (m_pPopup != nullptr) {
        m_pPopup->m_done.Clear();
        m_pPopup.reset();
    }
}

// Gives the feat's master-feat row only when that row can be used as an index into the name table.
// Missing rules, an unknown feat, a row past m_nNumMasterFeats or a missing name table all give
// kNoMasterFeat, so a feat with a bad row is listed as a single feat.
uint8_t CPanelCharGenFeats::MasterOf(uint16_t a_nFeat)
{
    const CQDFeat* l_pFeat = g_pRules != nullptr ? g_pRules->GetFeat(a_nFeat) : nullptr;
    if (l_pFeat == nullptr || l_pFeat->m_nMasterFeat == CQDFeat::kNoMasterFeat ||
        static_cast<int32_t>(l_pFeat->m_nMasterFeat) >= static_cast<int32_t>(g_pRules->m_nNumMasterFeats) ||
        g_pRules->m_lstMasterFeatNames == nullptr) {
        return CQDFeat::kNoMasterFeat;
    }
    return l_pFeat->m_nMasterFeat;
}

void CPanelCharGenFeats::OnModelLoaded()
{
    BindCommon(this, &CPanelCharGenFeats::OnOk);
    m_cancelButton.SetClickCallback(this, &CPanelCharGenFeats::OnCancel);
    if (m_bLevelUp != 0) {
        m_title.AddCharacterPrefix(m_oidCharacter);
    }
    m_availTitle.BindByTag(this, "AvailTitle");
    m_knownTitle.BindByTag(this, "KnownTitle");
    m_recommendButton.BindByTag(this, "RecommendButton");
    m_recommendButton.SetClickCallback(this, &CPanelCharGenFeats::OnRecommend);
    m_resetButton.BindByTag(this, "ResetButton");
    m_resetButton.SetClickCallback(this, &CPanelCharGenFeats::OnReset);
    m_remainLabel.BindByTag(this, "RemainLabel");
    ShowRemaining();
    m_available.BindByTag(this, "AvailBox");
    m_known.BindByTag(this, "KnownBox");
    if (CQDCCreatureStatsFull* l_pStats = GetStats()) {
        // The feats this level granted, recorded by the class step.
        for (size_t i = l_pStats->m_nFirstFeatOfLevel; i < l_pStats->m_aFeats.size(); ++i) {
            // Granted feats are shown as not removable and stay out of m_aChosen, so they use up
            // none of the remaining choices and OnReset leaves them in place.
            AddKnownEntry(l_pStats->m_aFeats[i], false);
        }
    }
    // Comes last because it also decides whether OK is enabled, which depends on the filled list
    // and the remaining count.
    FillAvailable();
}

void CPanelCharGenFeats::ShowRemaining()
{
    CTavString l_sText;
    l_sText.Format("%d", static_cast<int>(m_nRemaining));
    m_remainLabel.m_text.SetText(l_sText);
}

// Builds an entry for either list but does not insert it: the caller sets m_pParent and puts it
// into its list. The side given here decides later what the entry's arrow and help button do.
CCharGenFeatEntry* CPanelCharGenFeats::MakeEntry(int32_t a_nSide, int32_t a_nValue, const CTavString& a_sName,
                                                 const CResRef& a_cIcon)
{
    auto* l_pEntry = new CCharGenFeatEntry(this, a_nSide);
    l_pEntry->m_nValue = a_nValue;
    l_pEntry->m_sName = a_sName;
    l_pEntry->LoadModel("CTL_CG_BTN_FEAT");
    l_pEntry->m_text.SetFont(chargen::kFont);
    l_pEntry->m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    l_pEntry->m_text.GetString()->SetHorizontalAlignment(0.0f);
    // The entry model's caption room is made for half the font's size.
    l_pEntry->m_text.SetSize(0.5f);
    l_pEntry->m_text.SetText(a_sName);
    if (!a_cIcon.IsEmpty()) {
        l_pEntry->m_pIcon = std::make_unique<CGuiIcon>(a_cIcon);
        // The icon is attached only when both models loaded; otherwise the entry simply shows its
        // text.
        if (Gob* l_pLarge = l_pEntry->m_pIcon->GetLargeModel(); l_pLarge != nullptr && l_pEntry->GetModel() != nullptr) {
            AttachGuiModel(l_pLarge, l_pEntry->GetModel(), "icon");
        }
    }
    // Must run before the two callbacks are set, since they go through m_pAddRemove and m_pHelp.
    l_pEntry->AddAddRemoveAndHelp();
    l_pEntry->m_pAddRemove->SetClickCallback(l_pEntry, &CCharGenFeatEntry::OnArrow);
    l_pEntry->m_pHelp->SetClickCallback(l_pEntry, &CCharGenFeatEntry::OnHelpButton);
    return l_pEntry;
}

// Null for an index outside the list, including the -1 of an empty selection. The cast holds
// because this screen inserts only entries from MakeEntry.
CCharGenFeatEntry* CPanelCharGenFeats::AvailableEntry(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < m_available.GetItemCount()
               ? static_cast<CCharGenFeatEntry*>(m_available.GetItem(a_nIndex))
               : nullptr;
}

CCharGenFeatEntry* CPanelCharGenFeats::KnownEntry(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < m_known.GetItemCount()
               ? static_cast<CCharGenFeatEntry*>(m_known.GetItem(a_nIndex))
               : nullptr;
}

// Works out from the rules what may be chosen now, then changes the shown list to match. It has to
// be called after each change to m_aChosen or m_nRemaining, since both the offered feats and the
// OK button depend on them.
void CPanelCharGenFeats::FillAvailable()
{
    using panelchargenfeats_cpp::Wanted;
    CQDCCreatureStatsFull* l_pStats = GetStats();
    std::vector<Wanted> l_wanted;
    if (l_pStats != nullptr && g_pRules != nullptr && g_pRules->m_pnFeatIndex != nullptr) {
        const uint16_t l_nCount = g_pRules->m_nNumFeatIndex;
        // The header does not advance i: a single feat moves it by one, a group by its whole run.
        // With the index A, B, C, D, where B and C share a master feat, the result is A, one group
        // entry, D. The feats of a group must be neighbours in the index, or the group would be
        // listed twice.
        for (uint16_t i = 0; i < l_nCount;) {
            const uint16_t l_nFeat = g_pRules->m_pnFeatIndex[i];
            const CQDFeat* l_pFeat = g_pRules->GetFeat(l_nFeat);
            const uint8_t l_nMaster = MasterOf(l_nFeat);
            if (l_nMaster == CQDFeat::kNoMasterFeat) {
                if (l_pFeat != nullptr && l_pStats->CanChooseFeat(l_nFeat, m_nGeneral, m_nBonus, &m_aChosen)) {
                    l_wanted.push_back({l_nFeat, chargen::TalkText(l_pFeat->m_nNameStrref), l_pFeat->m_cIcon});
                }
                ++i;
                continue;
            }
            // The run of feats of one master feat is one entry.
            bool l_bAny = false;
            // The run always takes in at least the feat that started it, so the outer loop moves
            // on. Once one feat of the group can be chosen the rest are no longer tested, but i
            // still has to pass them.
            for (; i < l_nCount && MasterOf(g_pRules->m_pnFeatIndex[i]) == l_nMaster; ++i) {
                l_bAny = l_bAny ||
                         l_pStats->CanChooseFeat(g_pRules->m_pnFeatIndex[i], m_nGeneral, m_nBonus, &m_aChosen);
            }
            if (l_bAny) {
                CTavString l_sName;
                l_sName.Format("%s...", chargen::TalkText(g_pRules->m_lstMasterFeatNames[l_nMaster]).CStr());
                const CResRef l_cIcon =
                    g_pRules->m_lstMasterFeatIcons != nullptr ? g_pRules->m_lstMasterFeatIcons[l_nMaster] : CResRef();
                // The flag marks the value as a group; OnAdd and ShowInfo get the row back from
                // the low byte.
                l_wanted.push_back({static_cast<int32_t>(l_nMaster) | CCharGenFeatEntry::kMasterFlag, l_sName, l_cIcon});
            }
        }
    }
    // In place: what is no longer wanted goes, what is new comes at its position.
    for (int32_t i = m_available.GetItemCount() - 1; i >= 0; --i) {
        const int32_t l_nValue = AvailableEntry(i)->m_nValue;
        if (std::none_of(l_wanted.begin(), l_wanted.end(), [l_nValue](const Wanted& r_w) { return r_w.m_nValue == l_nValue; })) {
            m_available.RemoveItem(i);
        }
    }
    // The entries left after the removal are in the rules' order, as the wanted ones are, so a
    // mismatch means that something is missing at this place. With A, C shown and A, B, C wanted,
    // index 1 finds C, B is inserted there, and index 2 then finds C in place.
    for (size_t i = 0; i < l_wanted.size(); ++i) {
        const int32_t l_nIndex = static_cast<int32_t>(i);
        CCharGenFeatEntry* l_pAt = AvailableEntry(l_nIndex);
        if (l_pAt != nullptr && l_pAt->m_nValue == l_wanted[i].m_nValue) {
            continue;
        }
        CCharGenFeatEntry* l_pEntry = MakeEntry(1, l_wanted[i].m_nValue, l_wanted[i].m_sName, l_wanted[i].m_cIcon);
        l_pEntry->m_pParent = &m_available;
        m_available.InsertItem(l_pEntry, l_nIndex, l_wanted[i].m_nValue);
    }
    // OK is held back only while a choice is left and there is something to spend it on. With two
    // choices left but an empty list it is enabled, so the player cannot get stuck.
    m_okButton.SetStepEnabled(m_available.GetItemCount() > 0 && m_nRemaining > 0 ? 0 : 1);
}

// Inserts a feat in name order, with the chosen feats after the granted ones. An unknown feat, or
// one whose name is already listed, adds nothing.
void CPanelCharGenFeats::AddKnownEntry(uint16_t a_nFeat, bool a_bRemovable)
{
    const CQDFeat* l_pFeat = g_pRules != nullptr ? g_pRules->GetFeat(a_nFeat) : nullptr;
    if (l_pFeat == nullptr) {
        return;
    }
    const CTavString l_sName = chargen::TalkText(l_pFeat->m_nNameStrref);
    int32_t l_nAt = m_known.GetItemCount();
    bool l_bFound = false;
    for (int32_t i = 0; i < m_known.GetItemCount(); ++i) {
        const CCharGenFeatEntry* l_pOther = KnownEntry(i);
        // This test comes before the skip below, so the loop goes on looking for the same name
        // even after the position is found.
        if (l_pOther->m_sName == l_sName) {
            return;
        }
        // A chosen feat is not compared with granted ones. With the granted B and D listed, a
        // chosen A skips both and lands at index 2; a chosen C then goes after A, at index 3.
        if (l_bFound || (a_bRemovable && !l_pOther->m_bRemovable)) {
            continue;
        }
        if (std::strcmp(l_pOther->m_sName.CStr(), l_sName.CStr()) > 0) {
            l_nAt = i;
            l_bFound = true;
        }
    }
    CCharGenFeatEntry* l_pEntry = MakeEntry(0, a_nFeat, l_sName, l_pFeat->m_cIcon);
    l_pEntry->m_bRemovable = a_bRemovable;
    l_pEntry->m_pParent = &m_known;
    m_known.InsertItem(l_pEntry, l_nAt, a_nFeat);
    l_pEntry->SetEntryEnabled(a_bRemovable ? 1 : 0);
}

// Records a pick in the chosen list, the known list and the counter together. The available list
// is not updated here: the caller runs FillAvailable afterwards.
void CPanelCharGenFeats::AddChosenFeat(uint16_t a_nFeat)
{
    m_aChosen.push_back(a_nFeat);
    AddKnownEntry(a_nFeat, true);
    // The counter is unsigned, so going below zero would wrap round to 255 choices.
    if (m_nRemaining > 0) {
        --m_nRemaining;
    }
    ShowRemaining();
}

// Undoes AddChosenFeat for one entry and gives the choice back. Callers must pass only removable
// entries, since a granted feat never took a choice.
void CPanelCharGenFeats::RemoveKnownEntry(int32_t a_nIndex)
{
    CCharGenFeatEntry* l_pEntry = KnownEntry(a_nIndex);
    if (l_pEntry == nullptr) {
        return;
    }
    // Read before the entry leaves the list, as the pointer may not be used after that.
    const auto l_nFeat = static_cast<uint16_t>(l_pEntry->m_nValue);
    m_known.RemoveItem(a_nIndex);
    CQDCCreatureStats::RemoveFeat(m_aChosen, l_nFeat);
    ++m_nRemaining;
    ShowRemaining();
}

// A single feat is taken straight away. A group opens the popup instead, and the choice is made in
// OnPopupClosed.
void CPanelCharGenFeats::OnAdd()
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    CCharGenFeatEntry* l_pEntry = AvailableEntry(m_available.GetSelection());
    if (l_pStats == nullptr || m_nRemaining == 0 || l_pEntry == nullptr) {
        return;
    }
    if ((l_pEntry->m_nValue & CCharGenFeatEntry::kMasterFlag) == 0) {
        AddChosenFeat(static_cast<uint16_t>(l_pEntry->m_nValue));
        FillAvailable();
        return;
    }
    const auto l_nMaster = static_cast<uint8_t>(l_pEntry->m_nValue & 0xff);
    // The popup of an earlier group is kept after it closes and is destroyed by the assignment
    // below. Its callback is cleared first so that its end is not taken for a choice.
    if (m_pPopup != nullptr) {
        m_pPopup->m_done.Clear();
    }
    m_pPopup = std::make_unique<CPanelFeatsPopup>();
    for (uint16_t i = 0; g_pRules->m_pnFeatIndex != nullptr && i < g_pRules->m_nNumFeatIndex; ++i) {
        const uint16_t l_nFeat = g_pRules->m_pnFeatIndex[i];
        // The same test as in FillAvailable, so feats of the group that are already chosen or not
        // yet allowed are left out.
        if (MasterOf(l_nFeat) == l_nMaster && l_pStats->CanChooseFeat(l_nFeat, m_nGeneral, m_nBonus, &m_aChosen)) {
            // MasterOf gave a real row, which means GetFeat found this feat, so the pointer is not
            // null.
            m_pPopup->AddFeat(l_nFeat, chargen::TalkText(g_pRules->GetFeat(l_nFeat)->m_nNameStrref));
        }
    }
    m_pPopup->m_pOwner = this;
    m_pPopup->SetDoneCallback(this, &CPanelCharGenFeats::OnPopupClosed);
    m_pPopup->OpenOnTop();
}

// The popup stays in m_pPopup while this runs, because the choice is still read from it and it
// must not be destroyed inside its own callback. Any result other than the chosen one changes
// nothing.
void CPanelCharGenFeats::OnPopupClosed(uint32_t a_nResult)
{
    if (a_nResult != CPanelFeatsPopup::kResultChosen || m_pPopup == nullptr) {
        return;
    }
    const uint16_t l_nFeat = m_pPopup->GetSelectedFeat();
    if (l_nFeat == kNoFeat || m_nRemaining == 0) {
        return;
    }
    AddChosenFeat(l_nFeat);
    FillAvailable();
}

void CPanelCharGenFeats::OnRemove()
{
    CCharGenFeatEntry* l_pEntry = KnownEntry(m_known.GetSelection());
    if (GetStats() == nullptr || l_pEntry == nullptr || !l_pEntry->m_bRemovable) {
        return;
    }
    RemoveKnownEntry(m_known.GetSelection());
    // Chosen feats that needed it go too. Each pass takes out one entry, so the passes end within
    // the list's length.
    CQDCCreatureStatsFull* l_pStats = GetStats();
    const int32_t l_nPasses = m_known.GetItemCount();
    for (int32_t l_nPass = 0; l_nPass < l_nPasses; ++l_nPass) {
        int32_t l_nFailing = -1;
        // The search starts again from the top after each removal, because a shorter m_aChosen can
        // make an entry fail that passed before. If C needs B and B needs A, removing A takes out
        // B in one pass and C in the next.
        for (int32_t i = 0; i < m_known.GetItemCount(); ++i) {
            const CCharGenFeatEntry* l_pKnown = KnownEntry(i);
            // Granted feats are never tested, so they stay whatever is removed.
            if (l_pKnown->m_bRemovable &&
                !l_pStats->MeetsFeatRequirements(static_cast<uint16_t>(l_pKnown->m_nValue), &m_aChosen)) {
                l_nFailing = i;
                break;
            }
        }
        if (l_nFailing < 0) {
            break;
        }
        RemoveKnownEntry(l_nFailing);
    }
    FillAvailable();
}

void CPanelCharGenFeats::OnKnownInfo()
{
    ShowInfo(KnownEntry(m_known.GetSelection()));
}

void CPanelCharGenFeats::OnAvailableInfo()
{
    ShowInfo(AvailableEntry(m_available.GetSelection()));
}

// Explains a feat or a group. A null entry, meaning nothing was selected, opens nothing.
void CPanelCharGenFeats::ShowInfo(const CCharGenFeatEntry* a_pEntry)
{
    if (a_pEntry == nullptr || g_pRules == nullptr) {
        return;
    }
    CTavString l_sTitle;
    CTavString l_sBody;
    CResRef l_cIcon;
    if ((a_pEntry->m_nValue & CCharGenFeatEntry::kMasterFlag) != 0) {
        // A group is explained by its master feat; the row was checked against the table when the
        // entry was made, and is checked again here.
        const int32_t l_nMaster = a_pEntry->m_nValue & 0xff;
        if (l_nMaster >= static_cast<int32_t>(g_pRules->m_nNumMasterFeats) || g_pRules->m_lstMasterFeatNames == nullptr) {
            return;
        }
        l_sTitle = chargen::TalkText(g_pRules->m_lstMasterFeatNames[l_nMaster]);
        // A group needs its name table, but the description and icon tables are optional: without
        // them the body or the icon stays empty.
        if (g_pRules->m_lstMasterFeatDescriptions != nullptr) {
            l_sBody = chargen::TalkText(g_pRules->m_lstMasterFeatDescriptions[l_nMaster]);
        }
        if (g_pRules->m_lstMasterFeatIcons != nullptr) {
            l_cIcon = g_pRules->m_lstMasterFeatIcons[l_nMaster];
        }
    } else {
        const CQDFeat* l_pFeat = g_pRules->GetFeat(static_cast<uint16_t>(a_pEntry->m_nValue));
        if (l_pFeat == nullptr) {
            return;
        }
        l_sTitle = chargen::TalkText(l_pFeat->m_nNameStrref);
        l_sBody = chargen::TalkText(l_pFeat->m_nDescriptionStrref);
        l_cIcon = l_pFeat->m_cIcon;
    }
    auto* l_pInfo = new CPanelCharGenInfoText(l_sTitle, l_sBody, l_cIcon);
    l_pInfo->m_pOwner = this;
    l_pInfo->OpenOnTop();
}

// Drops the player's picks and keeps the granted feats. The known list is walked from the end so
// that removing an entry does not shift those still to be visited.
void CPanelCharGenFeats::OnReset()
{
    m_available.m_tabs.Select(-1);
    for (int32_t i = m_known.GetItemCount() - 1; i >= 0; --i) {
        if (KnownEntry(i)->m_bRemovable) {
            m_known.RemoveItem(i);
        }
    }
    // Has to be empty before FillAvailable, which tests the feats against it.
    m_aChosen.clear();
    if (CQDCCreatureStatsFull* l_pStats = GetStats()) {
        l_pStats->GetFeatsToChoose(m_nGeneral, m_nBonus);
    }
    m_nRemaining = static_cast<uint8_t>(m_nGeneral + m_nBonus);
    ShowRemaining();
    FillAvailable();
}

// The table name is read first, so a package without one leaves the current picks as they are.
void CPanelCharGenFeats::OnRecommend()
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    CTavString l_sTable;
    if (l_pStats == nullptr || !chargen::ReadPackageColumn(*l_pStats, "FeatPref2DA", l_sTable)) {
        return;
    }
    OnReset();
    // Fills the m_aChosen that OnReset emptied and returns the number of choices left over.
    m_nRemaining = l_pStats->ChooseFeatsFromTable(l_sTable, m_aChosen);
    // AddKnownEntry is used rather than AddChosenFeat, which would count each feat a second time
    // and grow the vector while it is being walked.
    for (uint16_t l_nFeat : m_aChosen) {
        AddKnownEntry(l_nFeat, true);
    }
    FillAvailable();
    ShowRemaining();
}

void CPanelCharGenFeats::OnOk()
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr) {
        // The screen is modal over its owner; with its character gone it only goes.
        Finish(0);
        return;
    }
    // The picks are written to the character's feat list here; until now this screen kept them in
    // m_aChosen.
    for (uint16_t l_nFeat : m_aChosen) {
        CQDCCreatureStats::AddFeatOnce(l_pStats->m_aFeats, l_nFeat);
    }
    chargen::ConfirmAndHandOn(*this, *l_pStats, m_bLevelUp != 0, chargen::kResultFeatsDone);
}

// The screen has no picks to take back, as only OnOk writes them to the character.
void CPanelCharGenFeats::OnCancel()
{
    chargen::CancelChain(*this, m_bLevelUp != 0);
}
