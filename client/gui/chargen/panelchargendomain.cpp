/*
 * Drives two character-creation screens, one for a pair of domains and one for a school of magic,
 * on a shared base step that finds the creature's stats by id and closes with a result code. The
 * domain screen moves each domain between a list of free ones and two chosen slots, and OK is
 * enabled only while both slots are filled. Choices live in the controls until OK writes them to
 * the stats. Entries whose own arrow may be calling are parked and deleted at the next update. The
 * school screen resets the spells, stores the school and opens the spells screen.
 */
#include "clientchargen/panelchargendomain.h"

#include <memory>

#include "clientchargen/panelchargenskills.h"
#include "clientchargen/panelchargenspells.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdclass.h"
#include "gamerules/qddomain.h"
#include "gamerules/qdrules.h"
#include "guitoolkit/guiicon.h"
#include "lumarin/gob.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"

namespace panelchargendomain_cpp {

constexpr size_t kFirstFeatCapacity = 16;

// Loads "Packages" and reads one whole-number cell of a row; false when the table, the row or the
// cell is missing, and then the value is left as it was.
bool ReadPackageCell(int32_t a_nRow, const char* a_pColumn, int32_t& r_nValue)
{
    // PackageRow answers -1 when it finds no class, so that case ends here before the table is
    // loaded.
    if (a_nRow < 0) {
        return false;
    }
    C2DA l_table(CResRef("packages"));
    if (l_table.Load2DArray() == 0) {
        return false;
    }
    // Reads into a local so that a failed lookup cannot disturb the caller's value. Both
    // OnRecommend methods pass in what the character already has and rely on it as the fallback.
    int32_t l_nValue = 0;
    const bool l_bRead = l_table.GetINTEntry(a_nRow, CTavString(a_pColumn), l_nValue) != 0;
    l_table.Unload2DArray();
    if (l_bRead) {
        r_nValue = l_nValue;
    }
    return l_bRead;
}

// Gives empty text for a negative id or an absent text table. The sign is tested before the cast,
// which would turn -1 into 4294967295 and ask for a text of that number.
CTavString Text(int32_t a_nStrRef)
{
    if (g_pTlkTable == nullptr || a_nStrRef < 0) {
        return CTavString();
    }
    return g_pTlkTable->FetchText(static_cast<uint32_t>(a_nStrRef));
}

}  // namespace panelchargendomain_cpp

// ---- CCharGenIconEntry ----

CCharGenIconEntry::CCharGenIconEntry() = default;

// This body runs before the members and the base are destroyed, so the icon can still let go of
// its model while the entry's model exists.
CCharGenIconEntry::~CCharGenIconEntry()
{
    // The icon's model hangs on the entry's model, which the base deletes.
    if (m_pIcon != nullptr) {
        m_pIcon->ReleaseLargeModel();
    }
}

// The first call creates the icon; later calls reuse it and release the old large model before the
// new image is set. The icon is attached only when the entry already has a model, so LoadModel has
// to come before this call, as it does in MakeEntry.
void CCharGenIconEntry::SetIconResRef(const CResRef& a_cIcon)
{
    if (m_pIcon == nullptr) {
        m_pIcon = std::make_unique<CGuiIcon>(a_cIcon);
    } else {
        m_pIcon->ReleaseLargeModel();
        m_pIcon->Set(a_cIcon, 0, 1, 1);
    }
    Gob* l_pLarge = m_pIcon->GetLargeModel();
    if (l_pLarge != nullptr && m_pModel != nullptr) {
        AttachGuiModel(l_pLarge, m_pModel, "icon");
    }
}

// Makes this entry the current one of its group, as a click on its body would. The actions take no
// argument and work on the group's selection: OnChoose reads the list's, OnGiveBack the chosen
// group's. Without this step they would act on whichever entry was selected before.
void CCharGenIconEntry::SelectAsClicked()
{
    if (m_pTabGroup != nullptr) {
        CGuiTabGroup::OnTabClicked(this, 1);
    }
}

void CCharGenIconEntry::OnArrow()
{
    SelectAsClicked();
    // The action may delete this entry: nothing of it is touched after.
    CGuiCallback<void()> l_action = m_arrowAction;
    // The call goes through a local copy, because the stored callback would be destroyed along
    // with the entry while it was still running.
    l_action();
}

void CCharGenIconEntry::OnHelp()
{
    SelectAsClicked();
    // Copied for the same reason as in OnArrow: the callback must outlive the entry if the action
    // removes it.
    CGuiCallback<void()> l_action = m_helpAction;
    l_action();
}

// ---- CPanelCharGenClassStep ----

CPanelCharGenClassStep::CPanelCharGenClassStep(uint32_t a_oidCharacter, int32_t a_bLevelUp, const char* a_pLayout)
    : m_oidCharacter(a_oidCharacter), m_bLevelUp(a_bLevelUp != 0 ? 1 : 0)
{
    SetLayoutName(a_pLayout);
    // The screen is deleted when it closes, so code that calls Finish must not use members
    // afterwards. CancelStep does nothing after it, and the school's OnOk takes copies first.
    SetDeleteOnClose();
}

// Looks the creature up by id on each call instead of keeping a pointer, since the creature can
// disappear while the screen is open. Null means it is gone or has no stats, and callers have to
// test for that.
CQDCCreatureStatsFull* CPanelCharGenClassStep::GetStats() const
{
    CQDCCreature* l_pCreature = CQDCCreature::GetClientCreatureById(m_oidCharacter);
    return l_pCreature != nullptr ? l_pCreature->GetStats() : nullptr;
}

// Finds the row of the packages table that recommendations come from. Class slot 0 uses the
// package stored with the character; a later slot uses the default package of the class being
// levelled. The answer is -1 when the rules do not hold that class, and ReadPackageCell turns that
// down.
int32_t CPanelCharGenClassStep::PackageRow(const CQDCCreatureStats& a_stats)
{
    if (a_stats.m_nLevelUpClass == 0) {
        return a_stats.m_nStartingPackage;
    }
    const uint8_t l_nClass = a_stats.GetLevelUpClass();
    // The class id is checked against the count before it indexes the array: with 11 classes, 10
    // is the last id accepted and 11 gives -1.
    if (g_pRules == nullptr || g_pRules->m_lstClasses == nullptr || l_nClass >= g_pRules->m_nNumClasses) {
        return -1;
    }
    return g_pRules->m_lstClasses[l_nClass].m_nDefaultPackage;
}

// Undoes the package choices on the stats and closes with a result that tells a cancelled level-up
// from a cancelled new character. If the creature is gone there is nothing to undo, and the
// separate result says so.
void CPanelCharGenClassStep::CancelStep()
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr) {
        Finish(kResultGone);
        return;
    }
    l_pStats->ClearPackageChoices();
    Finish(m_bLevelUp != 0 ? kResultCancelLevelUp : kResultCancelNew);
}

// ---- CPanelCharGenDomain ----

CPanelCharGenDomain::CPanelCharGenDomain(uint32_t a_oidCharacter, int32_t a_bLevelUp)
    : CPanelCharGenClassStep(a_oidCharacter, a_bLevelUp, "CG_DOMAIN")
{
}

CPanelCharGenDomain::~CPanelCharGenDomain()
{
    // The chosen entries hang on the description's model: they go before it.
    DropChosen();
}

// The order matters here. The controls are bound before they are filled, the domain table is built
// before the list that reads it, and the list is filled before ShowCurrentDomains takes the
// character's domains out of it. The general help text comes last.
void CPanelCharGenDomain::OnModelLoaded()
{
    m_domainName.BindByTag(this, "DomainName");
    m_domainDesc.BindByTag(this, "DomainDesc");
    m_domainDesc.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    m_domainDesc.SetReadOnly(true);
    m_chosenGroup.m_bNotifyAlways = 1;
    m_chosenGroup.SetSelectionCallback(this, &CPanelCharGenDomain::OnChosenSelected);

    m_title.BindByTag(this, "Title");
    m_title.SetClickCallback(this, &CPanelCharGenDomain::OnTitleClicked);
    if (m_bLevelUp != 0) {
        m_title.AddCharacterPrefix(m_oidCharacter);
    }
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelCharGenDomain::OnCancel);
    m_okButton.BindByTag(this, "OkButton");
    m_okButton.SetClickCallback(this, &CPanelCharGenDomain::OnOk);
    // OK starts disabled; ShowCurrentDomains enables it further down if the character already has
    // a valid pair.
    EnableOk(false);
    m_recommendButton.BindByTag(this, "RecommendButton");
    m_recommendButton.SetClickCallback(this, &CPanelCharGenDomain::OnRecommend);
    m_list.BindByTag(this, "DomainListBox");
    m_list.m_tabs.m_bNotifyAlways = 1;
    m_list.m_tabs.SetSelectionCallback(this, &CPanelCharGenDomain::OnListSelected);

    m_aDomains.clear();
    if (g_pRules != nullptr) {
        // The index in this table is the domain id. An id the rules do not hold keeps its default
        // entry, so later ids are not shifted.
        m_aDomains.resize(g_pRules->m_nNumDomains);
        for (uint16_t i = 0; i < g_pRules->m_nNumDomains; ++i) {
            if (const CQDDomain* l_pDomain = g_pRules->GetDomain(i)) {
                m_aDomains[i].m_nName = l_pDomain->m_nNameStrref;
                m_aDomains[i].m_nDescription = l_pDomain->m_nDescriptionStrref;
                // A domain is offered only if its name id is above 0: a name id of 0 or -1 keeps
                // it out of the list, and out of the stored and recommended pairs too.
                m_aDomains[i].m_bListed = l_pDomain->m_nNameStrref > 0;
            }
        }
    }
    FillDomainList();
    ShowCurrentDomains();
    ShowHelp(-1);
}

void CPanelCharGenDomain::EnableOk(bool a_bEnabled)
{
    m_okButton.SetStepEnabled(a_bEnabled ? 1 : 0);
}

// Builds an entry for either side: side 1 is the list, where the arrow chooses the domain, and
// side 0 is a chosen slot, where the arrow gives it back. An entry is never switched from one side
// to the other; a domain that moves gets a new one. The caller owns the result.
std::unique_ptr<CCharGenIconEntry> CPanelCharGenDomain::MakeEntry(uint8_t a_nDomain, int32_t a_nSide)
{
    auto l_pEntry = std::make_unique<CCharGenIconEntry>();
    l_pEntry->LoadModel("CTL_CG_BTN_DOM");
    if (g_pRules != nullptr) {
        if (const CQDDomain* l_pDomain = g_pRules->GetDomain(a_nDomain)) {
            if (!l_pDomain->m_cIcon.IsEmpty()) {
                l_pEntry->SetIconResRef(l_pDomain->m_cIcon);
            }
        }
    }
    // The entry model's caption room is made for half the font's size.
    l_pEntry->m_text.SetSize(0.5f);
    if (a_nDomain < m_aDomains.size()) {
        l_pEntry->m_text.SetText(panelchargendomain_cpp::Text(m_aDomains[a_nDomain].m_nName));
    }
    // The value carries the domain id, which GetChosenDomain later reads back from the entry.
    l_pEntry->m_nValue = a_nDomain;
    l_pEntry->m_nSide = a_nSide;
    l_pEntry->AddAddRemove();
    if (a_nSide == 1) {
        l_pEntry->SetArrowAction(this, &CPanelCharGenDomain::OnChoose);
    } else {
        l_pEntry->SetArrowAction(this, &CPanelCharGenDomain::OnGiveBack);
    }
    l_pEntry->m_pParent = this;
    return l_pEntry;
}

// Appends the listed domains that are not chosen, in rising id order. It does not empty the list
// first, so a caller that refills must do that, as OnRecommend does.
void CPanelCharGenDomain::FillDomainList()
{
    // The loop stops short of kNone because GetChosenDomain returns that id for an empty slot; a
    // real domain with the same id could not be told apart from it.
    for (size_t i = 0; i < m_aDomains.size() && i < kNone; ++i) {
        const uint8_t l_nDomain = static_cast<uint8_t>(i);
        if (m_aDomains[i].m_bListed && GetChosenDomain(0) != l_nDomain && GetChosenDomain(1) != l_nDomain) {
            AddDomainEntry(l_nDomain, false, -1);
        }
    }
}

// Adds a domain to one of the two sides. On the list side a negative position appends and any
// other inserts there. On the chosen side the position is ignored, and a third domain is silently
// refused. It does not take the domain off the other side; the callers do that.
void CPanelCharGenDomain::AddDomainEntry(uint8_t a_nDomain, bool a_bChosen, int32_t a_nPosition)
{
    if (!a_bChosen) {
        std::unique_ptr<CCharGenIconEntry> l_pEntry = MakeEntry(a_nDomain, 1);
        if (a_nPosition < 0) {
            // release() gives up the pointer to the list. OnChoose later gets it back through
            // DetachItem and wraps it again.
            m_list.AddItem(l_pEntry.release(), a_nDomain);
        } else {
            m_list.InsertItem(l_pEntry.release(), a_nPosition, a_nDomain);
        }
        return;
    }
    if (m_nChosen >= 2) {
        return;
    }
    // Takes the first free slot. Chosen entries are kept packed, so slot 1 is filled only while
    // slot 0 is in use.
    const int32_t l_nIndex = m_apChosen[0] == nullptr ? 0 : 1;
    m_apChosen[l_nIndex] = MakeEntry(a_nDomain, 0);
    // The index in the group equals the slot number, which lets OnChosenSelected and OnGiveBack
    // use one as the other.
    m_chosenGroup.InsertAt(m_apChosen[l_nIndex].get(), l_nIndex);
    HangChosen(l_nIndex);
    ++m_nChosen;
}

// Attaches a chosen entry to the place on the description's model that belongs to its slot. It has
// to run again when an entry changes slot, or the entry would still be shown at its old place.
void CPanelCharGenDomain::HangChosen(int32_t a_nIndex)
{
    CCharGenIconEntry* l_pEntry = m_apChosen[a_nIndex].get();
    if (l_pEntry != nullptr && l_pEntry->GetModel() != nullptr && m_domainDesc.GetModel() != nullptr) {
        AttachGuiModel(l_pEntry->GetModel(), m_domainDesc.GetModel(), a_nIndex == 0 ? "domain1" : "domain2");
    }
}

// An index outside 0 and 1 gives kNone just as an empty slot does, so a group index of -1 can be
// passed in unchecked.
uint8_t CPanelCharGenDomain::GetChosenDomain(int32_t a_nIndex) const
{
    if (a_nIndex < 0 || a_nIndex > 1 || m_apChosen[a_nIndex] == nullptr) {
        return kNone;
    }
    return static_cast<uint8_t>(m_apChosen[a_nIndex]->m_nValue);
}

// Turns a domain id into its current list position. The two differ as soon as a domain is missing:
// with ids 0, 1 and 3 listed, id 3 is at position 2. The answer is -1 when the domain is not
// listed.
int32_t CPanelCharGenDomain::FindListed(uint8_t a_nDomain) const
{
    for (int32_t i = 0; i < m_list.GetItemCount(); ++i) {
        if (m_list.GetValue(i) == a_nDomain) {
            return i;
        }
    }
    return -1;
}

// Empties both slots and deletes their entries at once, so it must not be reached from the arrow
// of a chosen entry; OnGiveBack parks its entry instead. The domains do not return to the list by
// themselves.
void CPanelCharGenDomain::DropChosen()
{
    for (std::unique_ptr<CCharGenIconEntry>& r_pEntry : m_apChosen) {
        if (r_pEntry != nullptr) {
            // The group holds a plain pointer, so it must forget the entry before the entry is
            // deleted.
            m_chosenGroup.Forget(r_pEntry.get());
            r_pEntry.reset();
        }
    }
    m_nChosen = 0;
}

// Fills the slots from the domains already stored for the class slot being levelled and takes
// those domains out of the list. If the first one is kNone, the screen stays as it was, with no
// choice made.
void CPanelCharGenDomain::ShowCurrentDomains()
{
    const CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr) {
        return;
    }
    const uint8_t l_nSlot = l_pStats->m_nLevelUpClass;
    const uint8_t l_nFirst = l_pStats->GetDomain1(l_nSlot);
    if (l_nFirst == kNone) {
        return;
    }
    const uint8_t l_nSecond = l_pStats->GetDomain2(l_nSlot);
    DropChosen();
    for (const uint8_t l_nDomain : {l_nFirst, l_nSecond}) {
        // A domain of a character file that the rules do not hold is no choice.
        if (l_nDomain >= m_aDomains.size() || !m_aDomains[l_nDomain].m_bListed) {
            continue;
        }
        AddDomainEntry(l_nDomain, true, -1);
        const int32_t l_nListed = FindListed(l_nDomain);
        if (l_nListed >= 0) {
            m_list.RemoveItem(l_nListed);
        }
    }
    // A stored domain that was skipped leaves the count at 1, and OK then stays disabled until the
    // player completes the pair.
    EnableOk(m_nChosen == 2);
}

// Shows the name and description of a domain. An id outside the table, by convention -1, shows the
// general text about domains instead.
void CPanelCharGenDomain::ShowHelp(int32_t a_nDomain)
{
    CTavString l_sTitle;
    CTavString l_sBody;
    if (a_nDomain < 0 || static_cast<size_t>(a_nDomain) >= m_aDomains.size()) {
        l_sTitle = panelchargendomain_cpp::Text(static_cast<int32_t>(kGeneralTitle));
        l_sBody = panelchargendomain_cpp::Text(static_cast<int32_t>(kGeneralBody));
    } else {
        l_sTitle = panelchargendomain_cpp::Text(m_aDomains[static_cast<size_t>(a_nDomain)].m_nName);
        l_sBody = panelchargendomain_cpp::Text(m_aDomains[static_cast<size_t>(a_nDomain)].m_nDescription);
    }
    m_domainName.m_text.SetText(l_sTitle);
    m_domainDesc.SetText(l_sBody);
    // The text lays out again from its top.
    m_domainDesc.StopUpdates();
    m_domainDesc.StartUpdates();
}

// The list and the chosen slots are two groups that act as one selection: picking an entry here
// unchecks the chosen one and clears that group's index. OnChosenSelected does the reverse.
int CPanelCharGenDomain::OnListSelected(int32_t a_nIndex)
{
    if (CGuiCheckBox* l_pChosen = m_chosenGroup.GetSelected()) {
        l_pChosen->SetChecked(0);
    }
    m_chosenGroup.m_nSelected = -1;
    // The index is a list position, so it is turned into a domain id before the help is looked up.
    ShowHelp(a_nIndex >= 0 && a_nIndex < m_list.GetItemCount() ? m_list.GetValue(a_nIndex) : -1);
    return 1;
}

int CPanelCharGenDomain::OnChosenSelected(int32_t a_nIndex)
{
    if (CGuiCheckBox* l_pListed = m_list.m_tabs.GetSelected()) {
        l_pListed->SetChecked(0);
    }
    m_list.m_tabs.m_nSelected = -1;
    // Here the index is a slot number, and an empty slot leads to the general text.
    const uint8_t l_nDomain = GetChosenDomain(a_nIndex);
    ShowHelp(l_nDomain == kNone ? -1 : l_nDomain);
    return 1;
}

// Moves the selected domain from the list into the next free slot. It does nothing when both slots
// are full or nothing valid is selected, so a refused click leaves both sides unchanged.
void CPanelCharGenDomain::OnChoose()
{
    const int32_t l_nIndex = m_list.GetSelection();
    if (m_nChosen >= 2 || l_nIndex < 0 || l_nIndex >= m_list.GetItemCount()) {
        return;
    }
    const uint8_t l_nDomain = static_cast<uint8_t>(m_list.GetValue(l_nIndex));
    // The entry's own arrow may be calling: it goes once the click has returned.
    if (CGuiCheckBox* l_pTaken = m_list.DetachItem(l_nIndex)) {
        // The entry leaves the view now but stays alive in m_aGone until Update runs.
        l_pTaken->DislodgeModel();
        m_aGone.emplace_back(l_pTaken);
        StartUpdates();
    }
    // Once the entry is out, the old index would point at the one that followed it.
    m_list.m_tabs.m_nSelected = -1;
    AddDomainEntry(l_nDomain, true, -1);
    // The slots fill in order, so the count tells where the new entry went: a count of 1 means
    // slot 0, a count of 2 means slot 1.
    const int32_t l_nSelect = m_nChosen == 1 ? 0 : 1;
    m_chosenGroup.Select(l_nSelect);
    ShowHelp(GetChosenDomain(l_nSelect));
    if (m_nChosen == 2) {
        EnableOk(true);
    }
}

// Returns the selected chosen domain to the list, closes the gap in the slots and selects the
// domain at its new list position. Because a pair can no longer be complete, OK ends up disabled.
void CPanelCharGenDomain::OnGiveBack()
{
    const int32_t l_nSelected = m_chosenGroup.m_nSelected;
    if (m_nChosen <= 0 || l_nSelected < 0 || l_nSelected > 1 || m_apChosen[l_nSelected] == nullptr) {
        return;
    }
    const uint8_t l_nDomain = GetChosenDomain(l_nSelected);
    // The entry may be the one whose arrow is calling: it goes once this call has left it.
    std::unique_ptr<CCharGenIconEntry> l_pGone;
    if (l_nSelected == 1) {
        m_chosenGroup.Forget(m_apChosen[1].get());
        l_pGone = std::move(m_apChosen[1]);
    } else {
        // When slot 0 is given back, the second entry moves down to keep the slots packed. With
        // domains 4 and 9 chosen, giving back 4 leaves 9 in slot 0 and slot 1 empty.
        m_chosenGroup.Forget(m_apChosen[0].get());
        l_pGone = std::move(m_apChosen[0]);
        m_apChosen[0] = std::move(m_apChosen[1]);
        if (m_apChosen[0] != nullptr) {
            // The moved entry must be entered in the group again at index 0 and attached at the
            // first place, so that group, slot and picture agree.
            m_chosenGroup.Forget(m_apChosen[0].get());
            m_chosenGroup.InsertAt(m_apChosen[0].get(), 0);
            HangChosen(0);
        }
    }
    m_chosenGroup.m_nSelected = -1;
    --m_nChosen;
    if (l_pGone != nullptr) {
        // Out of view now; deleted at the next update, after the arrow's click has returned.
        l_pGone->DislodgeModel();
        m_aGone.push_back(std::move(l_pGone));
        StartUpdates();
    }
    // Back in its place in domain-id order.
    int32_t l_nPosition = -1;
    // Looks for the first listed id above the returned one. With 2, 5 and 9 listed, domain 6 goes
    // in at position 2, before 9; domain 12 finds none and is appended.
    for (int32_t i = 0; i < m_list.GetItemCount(); ++i) {
        if (m_list.GetValue(i) > l_nDomain) {
            l_nPosition = i;
            break;
        }
    }
    AddDomainEntry(l_nDomain, false, l_nPosition);
    // The item count already includes the new entry, so an appended one is at the count minus 1.
    const int32_t l_nNew = l_nPosition < 0 ? m_list.GetItemCount() - 1 : l_nPosition;
    if (l_nPosition < 0) {
        m_list.m_nPendingScroll = 0x7fffffff;
        m_list.StartUpdates();
    }
    m_list.m_tabs.Select(l_nNew);
    ShowHelp(l_nDomain);
    if (m_nChosen <= 1) {
        EnableOk(false);
    }
}

// Deletes the parked entries now that the click that parked them has returned, then stops the
// updates. Whoever parks another entry must call StartUpdates again.
int32_t CPanelCharGenDomain::Update(float /*a_fSeconds*/)
{
    m_aGone.clear();
    return kUpdateStop;
}

// Replaces the current choice with the pair recommended by the character's package. Each cell is
// read separately: one that is missing falls back to the domain the character already has in that
// place.
void CPanelCharGenDomain::OnRecommend()
{
    // With nothing chosen the list is already complete. Otherwise the slots are emptied before the
    // refill, because FillDomainList leaves out whatever is still chosen.
    if (m_nChosen > 0) {
        DropChosen();
        m_list.RemoveAllItems();
        FillDomainList();
    }
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr) {
        return;
    }
    const uint8_t l_nSlot = l_pStats->m_nLevelUpClass;
    int32_t l_nFirst = l_pStats->GetDomain1(l_nSlot);
    int32_t l_nSecond = l_pStats->GetDomain2(l_nSlot);
    const int32_t l_nRow = PackageRow(*l_pStats);
    panelchargendomain_cpp::ReadPackageCell(l_nRow, "Domain1", l_nFirst);
    panelchargendomain_cpp::ReadPackageCell(l_nRow, "Domain2", l_nSecond);
    DropChosen();
    for (const int32_t l_nDomain : {l_nFirst, l_nSecond}) {
        // A domain the rules do not hold cannot be chosen.
        if (l_nDomain < 0 || static_cast<size_t>(l_nDomain) >= m_aDomains.size() ||
            !m_aDomains[static_cast<size_t>(l_nDomain)].m_bListed) {
            continue;
        }
        AddDomainEntry(static_cast<uint8_t>(l_nDomain), true, -1);
        const int32_t l_nListed = FindListed(static_cast<uint8_t>(l_nDomain));
        if (l_nListed >= 0) {
            m_list.RemoveItem(l_nListed);
        }
    }
    EnableOk(m_nChosen == 2);
    // Selects the first recommended domain and shows its help, so that the text matches the new
    // choice.
    if (m_nChosen > 0) {
        m_list.m_tabs.Select(-1);
        m_chosenGroup.Select(0);
        ShowHelp(GetChosenDomain(0));
    }
}

void CPanelCharGenDomain::OnTitleClicked()
{
    ShowHelp(-1);
}

// Stores the pair for the class slot being levelled, adds the feat each domain grants unless the
// character has it already, and closes the step.
void CPanelCharGenDomain::OnOk()
{
    // Only a full pair can be confirmed.
    if (m_nChosen < 2) {
        return;
    }
    if (CQDCCreatureStatsFull* l_pStats = GetStats()) {
        const uint8_t l_nSlot = l_pStats->m_nLevelUpClass;
        const uint8_t l_nFirst = GetChosenDomain(0);
        const uint8_t l_nSecond = GetChosenDomain(1);
        l_pStats->SetDomain1(l_nSlot, l_nFirst);
        l_pStats->SetDomain2(l_nSlot, l_nSecond);
        for (const uint8_t l_nDomain : {l_nFirst, l_nSecond}) {
            const CQDDomain* l_pDomain = g_pRules != nullptr ? g_pRules->GetDomain(l_nDomain) : nullptr;
            // A granted feat the feat table does not hold is never added.
            if (l_pDomain == nullptr || g_pRules->GetFeat(l_pDomain->m_nGrantedFeat) == nullptr ||
                l_pStats->HasFeat(l_pDomain->m_nGrantedFeat, false)) {
                continue;
            }
            // The list grows by doubling from 16.
            if (l_pStats->m_aFeats.capacity() < panelchargendomain_cpp::kFirstFeatCapacity) {
                l_pStats->m_aFeats.reserve(panelchargendomain_cpp::kFirstFeatCapacity);
            }
            l_pStats->m_aFeats.push_back(l_pDomain->m_nGrantedFeat);
        }
    }
    Finish(m_bLevelUp != 0 ? kResultLevelUpDone : kResultNew);
}

// ---- CPanelCharGenSchool ----

const CPanelCharGenSchool::SchoolRow CPanelCharGenSchool::kSchoolRows[kSchools] = {
    {"General", 5846, 10320},   {"Abjuration", 373, 10321},  {"Conjuration", 374, 10322},
    {"Divination", 375, 10323}, {"Enchantment", 376, 10324}, {"Evocation", 377, 10325},
    {"Illusion", 378, 10326},   {"Necromancy", 379, 10327},  {"Transmutation", 380, 10328},
};

CPanelCharGenSchool::CPanelCharGenSchool(uint32_t a_oidCharacter, int32_t a_bLevelUp)
    : CPanelCharGenClassStep(a_oidCharacter, a_bLevelUp, "CG_SCHOOL")
{
}

void CPanelCharGenSchool::OnModelLoaded()
{
    m_title.BindByTag(this, "Title");
    if (m_bLevelUp != 0) {
        m_title.AddCharacterPrefix(m_oidCharacter);
    }
    m_help.BindByTag(this, "HelpBox");
    m_help.SetTitleStrRef(kIntroStrRef);
    m_help.SetBodyStrRef(kIntroStrRef);
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelCharGenSchool::OnCancel);
    m_okButton.BindByTag(this, "OkButton");
    m_okButton.SetClickCallback(this, &CPanelCharGenSchool::OnOk);
    m_recommendButton.BindByTag(this, "RecommendButton");
    m_recommendButton.SetClickCallback(this, &CPanelCharGenSchool::OnRecommend);
    // Binds button i to row i and adds the buttons in that order, so the group index, the button's
    // value and the school number stored by OnOk are all the same number. Reordering the rows
    // would change which school gets stored.
    for (int32_t i = 0; i < kSchools; ++i) {
        m_schoolButtons[i].BindByTag(this, kSchoolRows[i].m_pTag);
        m_schoolButtons[i].m_nValue = i;
        m_group.Add(&m_schoolButtons[i]);
    }
    m_group.m_bNotifyAlways = 1;
    m_group.SetSelectionCallback(this, &CPanelCharGenSchool::OnSchoolSelected);
    m_group.Select(0);
}

int CPanelCharGenSchool::OnSchoolSelected(int32_t a_nIndex)
{
    if (a_nIndex >= 0 && a_nIndex < kSchools) {
        m_help.SetTitleStrRef(kSchoolRows[a_nIndex].m_nTitle);
        m_help.SetBodyStrRef(kSchoolRows[a_nIndex].m_nBody);
    }
    return 1;
}

// Selects the school named by the character's package, or the one the character already has if the
// table gives none. Only the selection changes; the stats are written by OnOk.
void CPanelCharGenSchool::OnRecommend()
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr) {
        return;
    }
    int32_t l_nSchool = l_pStats->GetSchool(l_pStats->m_nLevelUpClass);
    panelchargendomain_cpp::ReadPackageCell(PackageRow(*l_pStats), "School", l_nSchool);
    // A school outside the nine has no button.
    if (l_nSchool < 0 || l_nSchool >= kSchools) {
        return;
    }
    m_group.Select(l_nSchool);
    // Called directly so that the help text follows whether or not Select reports the change.
    OnSchoolSelected(l_nSchool);
}

// Confirms the school and moves on to the spells screen. Known and memorized spells are cleared
// first, so nothing picked under the previous school carries over.
void CPanelCharGenSchool::OnOk()
{
    const int32_t l_nSelected = m_group.m_nSelected;
    // With no valid selection the school is 0, the "General" row.
    const uint8_t l_nSchool = static_cast<uint8_t>(l_nSelected >= 0 && l_nSelected < kSchools ? l_nSelected : 0);
    CQDCCreatureStatsFull* l_pStats = GetStats();
    // Read before the close deletes the screen.
    const uint32_t l_oidCharacter = m_oidCharacter;
    const int32_t l_bLevelUp = m_bLevelUp;
    // The owner and the done callback are handed on with the spells screen, which continues this
    // step in its place.
    CPanel* l_pOwner = m_pOwner;
    const CDoneCallback l_done = m_done;
    if (l_pStats != nullptr) {
        l_pStats->ClearMemorizedSpells();
        l_pStats->ClearKnownSpells();
        // The slots follow the school the character had until now: it is stored after.
        l_pStats->UpdateMemorizedSlotCounts();
    }
    Finish(kResultSchool);
    // Without a creature there are no spells to choose, so the step ends with the close alone.
    if (l_pStats == nullptr) {
        return;
    }
    l_pStats->SetSchool(l_pStats->m_nLevelUpClass, l_nSchool);
    chargen::HandOver(chargen::Handing{l_pOwner, l_done}, new CPanelCharGenSpells(l_oidCharacter, l_bLevelUp));
}
