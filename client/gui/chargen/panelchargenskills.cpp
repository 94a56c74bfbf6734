// The skill screen (see panelchargenskills.h) and the hand-over between the screens of the
// hand-configured chain and of a level-up.
#include "clientchargen/panelchargenskills.h"
#include "clientchargen/panelchargenspells.h"
#include "clientchargen/panelchargenfamiliar.h"
#include "clientchargen/panelchargendomain.h"

#include <algorithm>
#include <memory>

#include "client/qdccreaturestats.h"
#include "clientapp/qdclientapp.h"
#include "clientchargen/panelchargenfeats.h"
#include "clientchargen/panelchargenmain.h"
#include "clienthud/qdlevelup.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdskill.h"
#include "guitoolkit/guiicon.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"

namespace panelchargenskills_cpp {

// Looks a class up by number in the loaded rules. It returns null when there are no rules, no
// class table or the number is at or past m_nNumClasses, so callers test the result before using
// it.
const CQDClass* Class(uint8_t a_nClass)
{
    if (g_pRules == nullptr || g_pRules->m_lstClasses == nullptr || a_nClass >= g_pRules->m_nNumClasses) {
        return nullptr;
    }
    return &g_pRules->m_lstClasses[a_nClass];
}

// The same bounds apply to skills: with 28 skills loaded, 27 gives the last one and 28 gives null.
const CQDSkill* Skill(uint16_t a_nSkill)
{
    if (g_pRules == nullptr || g_pRules->m_lstSkills == nullptr || a_nSkill >= g_pRules->m_nNumSkills) {
        return nullptr;
    }
    return &g_pRules->m_lstSkills[a_nSkill];
}

// Zero stands for missing rules or a missing skill table. Loops bounded by this count may
// therefore index g_pRules->m_lstSkills directly, because without a table they run no pass at all.
uint16_t SkillCount()
{
    return g_pRules != nullptr && g_pRules->m_lstSkills != nullptr ? g_pRules->m_nNumSkills : 0;
}

// Asks the class that is gaining the level, not the character's other classes. An unknown class
// makes the answer false, and ShowHelpFor then shows the higher cost.
bool IsClassSkill(const CQDCCreatureStats& a_stats, uint16_t a_nSkill)
{
    const CQDClass* l_pClass = Class(a_stats.GetLevelUpClass());
    return l_pClass != nullptr && l_pClass->IsClassSkill(a_nSkill, g_pRules) != 0;
}

// Looks through all the character's classes, unlike IsClassSkill. One class that can use the skill
// is enough.
bool AnyClassCanUse(const CQDCCreatureStats& a_stats, uint16_t a_nSkill)
{
    // The cap keeps the loop inside the class slots even if the stored class count were larger
    // than kClassSlots.
    const uint8_t l_nSlots = std::min<uint8_t>(a_stats.m_nNumClasses, CQDCCreatureStats::kClassSlots);
    for (uint8_t l_nSlot = 0; l_nSlot < l_nSlots; ++l_nSlot) {
        const CQDClass* l_pClass = Class(a_stats.GetClass(l_nSlot));
        if (l_pClass != nullptr && l_pClass->CanUseSkill(a_nSkill, g_pRules) != 0) {
            return true;
        }
    }
    return false;
}

// The notice before the help of something an expansion that is not installed brings.
CTavString ExpansionNotice(int32_t a_nExpansion)
{
    // An empty result means there is nothing to warn about, so ShowHelpFor can put the notice in
    // front of its text without testing it. Expansion 1 has its own string; other numbers share
    // the second one.
    if (a_nExpansion == 0 || chargen::HasExpansion(a_nExpansion)) {
        return CTavString();
    }
    return chargen::TalkText(a_nExpansion == 1 ? 83293 : 84209) + CTavString("\n\n");
}

}  // namespace panelchargenskills_cpp

// ---- The chain of screens ----

namespace chargen {

// Picks the screen that follows the skills or feats, and the result with which the present one
// closes. A close value of 0 tells ConfirmAndHandOn to close without reporting. In a level-up the
// class level matters too: class 7 at level 6 leads to the companion screen, while at level 5 it
// breaks out of the switch and ends the chain with kResultLevelUpDone. During creation
// a_nClassLevel is not looked at.
NextStep DecideNextScreen(bool a_bLevelUp, uint8_t a_nClass, uint8_t a_nClassLevel, uint32_t a_nConfirm)
{
    if (!a_bLevelUp) {
        switch (a_nClass) {
        case 1:
        case 9:
            return {NextScreen::Spells, a_nConfirm};
        case 2:
            return {NextScreen::Domain, a_nConfirm};
        case 3:
            return {NextScreen::Companion, a_nConfirm};
        case 10:
            return {NextScreen::School, a_nConfirm};
        default:
            return {NextScreen::None, a_nConfirm};
        }
    }
    switch (a_nClass) {
    case 10:
        // The first level in class 10 leads to the school and closes this screen silently; from
        // the second level on, the spells come directly and the confirm result is reported.
        return a_nClassLevel == 1 ? NextStep{NextScreen::School, 0} : NextStep{NextScreen::Spells, a_nConfirm};
    case 1:
    case 9:
        return {NextScreen::Spells, a_nConfirm};
    case 3:
        return {NextScreen::Companion, a_nConfirm};
    case 7:
        if (a_nClassLevel >= 6) {
            return {NextScreen::Companion, a_nConfirm};
        }
        break;
    case 2:
        if (a_nClassLevel == 1) {
            return {NextScreen::Domain, 0};
        }
        break;
    default:
        break;
    }
    return {NextScreen::None, kResultLevelUpDone};
}

// Copies the owner and the done callback. Take it before the screen closes, since
// CloseWithoutResult empties m_done and the screen is deleted with its close.
Handing TakeHanding(const CPanelTop& a_from)
{
    return Handing{a_from.m_pOwner, a_from.m_done};
}

void HandOver(const Handing& a_handing, CPanelTop* a_pNext)
{
    // Null is the normal end of a chain: MakeClassScreen returns it for NextScreen::None.
    if (a_pNext == nullptr) {
        return;
    }
    // The next screen gets the same owner and callback as the one it replaces, before it opens, so
    // its result goes to whoever started the chain.
    a_pNext->m_pOwner = a_handing.m_pOwner;
    a_pNext->m_done = a_handing.m_done;
    // ---- steps opened by a step: the main screen deletes them with itself ----
    if (auto* l_pMain = dynamic_cast<CPanelCharGenMain*>(a_handing.m_pOwner)) {
        // Reached only when the owner really is the main creation screen; for another owner, or
        // none, the cast gives null and no adoption takes place.
        l_pMain->AdoptStep(a_pNext);
    }
    a_pNext->OpenOnTop();
    TellLevelUp(a_pNext);
}

// Keeps the level-up's note of its current screen in step with the chain. Without an application
// or a running level-up there is nothing to tell, so creation can pass through here too.
void TellLevelUp(CPanel* a_pScreen)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDLevelUp* l_pLevelUp = l_pApp != nullptr ? l_pApp->GetLevelUp() : nullptr;
    if (l_pLevelUp != nullptr) {
        l_pLevelUp->SetCurrentScreen(a_pScreen);
    }
}

// Builds the screen but does not open it; HandOver does that with the pointer returned. Feats
// gives null here because the feat screen needs the two feat counts, which OnOk of the skill
// screen works out and passes itself.
CPanelTop* MakeClassScreen(const NextStep& a_next, uint32_t a_oidCharacter, bool a_bLevelUp, uint8_t a_nClassLevel)
{
    const int32_t l_bLevelUp = a_bLevelUp ? 1 : 0;
    switch (a_next.m_screen) {
    case NextScreen::Spells: return new CPanelCharGenSpells(a_oidCharacter, l_bLevelUp);
    case NextScreen::Domain: return new CPanelCharGenDomain(a_oidCharacter, l_bLevelUp);
    case NextScreen::School: return new CPanelCharGenSchool(a_oidCharacter, l_bLevelUp);
    case NextScreen::Companion: {
        auto* l_pCompanion =
            new CPanelCharGenFamiliar(a_oidCharacter, CPanelCharGenFamiliar::kModeCompanion, l_bLevelUp);
        // The level is set after construction and before HandOver opens the screen.
        l_pCompanion->m_nLevel = a_nClassLevel;
        return l_pCompanion;
    }
    case NextScreen::None:
    case NextScreen::Feats: break;
    }
    return nullptr;
}

// Closes the present screen and opens the class's next one. After the close r_screen must not be
// touched, so everything the next screen needs is held in locals first.
void ConfirmAndHandOn(CPanelCharGenStep& r_screen, CQDCCreatureStats& r_stats, bool a_bLevelUp, uint32_t a_nConfirm)
{
    // Read before the close deletes the screen.
    const uint32_t l_oid = r_screen.m_oidCharacter;
    const uint8_t l_nClassLevel = r_stats.GetLevelUpClassLevel();
    const Handing l_handing = TakeHanding(r_screen);
    const NextStep l_next =
        DecideNextScreen(a_bLevelUp, r_stats.GetLevelUpClass(), a_bLevelUp ? l_nClassLevel : 0, a_nConfirm);
    // A nonzero value is reported through Finish. Zero means the step is not finished from the
    // owner's point of view, and the copy in l_handing carries the callback on to the next screen.
    if (l_next.m_nClose != 0) {
        r_screen.Finish(l_next.m_nClose);
    } else {
        CloseWithoutResult(r_screen);
    }
    HandOver(l_handing, MakeClassScreen(l_next, l_oid, a_bLevelUp, l_nClassLevel));
}

// Ends the whole chain and drops the package choices first. The result differs, so that the
// receiver can tell a cancelled level-up from a cancelled creation chain.
void CancelChain(CPanelCharGenStep& r_screen, bool a_bLevelUp)
{
    CQDCCreatureStatsFull* l_pStats = r_screen.GetStats();
    if (l_pStats == nullptr) {
        r_screen.Finish(0);
        return;
    }
    l_pStats->ClearPackageChoices();
    r_screen.Finish(a_bLevelUp ? CPanelCharGenStep::kResultCancel : kResultChainCancelled);
}

void CloseWithoutResult(CPanelTop& r_screen)
{
    // With the callback emptied the close has nobody to report to. The order matters, as the
    // screen is gone after CloseOnTop.
    r_screen.m_done.Clear();
    // Delete-on-close: the screen goes as it closes.
    r_screen.CloseOnTop(0);
}

// m_nLevelUpClass is a class slot, not a class number. Slot 0 uses the package chosen at the
// start; a later slot uses the default package of its class. If slot 1 holds a class whose default
// package is 12, the row is 12. An unknown class gives -1, which ReadPackageColumn refuses.
int32_t PreferencePackageRow(const CQDCCreatureStats& a_stats)
{
    if (a_stats.m_nLevelUpClass != 0) {
        const CQDClass* l_pClass = panelchargenskills_cpp::Class(a_stats.GetLevelUpClass());
        return l_pClass != nullptr ? l_pClass->m_nDefaultPackage : -1;
    }
    return a_stats.m_nStartingPackage;
}

bool PackagesLoadable()
{
    C2DA l_packages(CResRef("Packages"));
    return l_packages.Load2DArray() != 0;
}

bool ReadPackageColumn(const CQDCCreatureStats& a_stats, const char* a_pColumn, CTavString& r_sValue)
{
    const int32_t l_nRow = PreferencePackageRow(a_stats);
    C2DA l_packages(CResRef("Packages"));
    // The order of the tests counts: m_nNumRows is compared only after the table has loaded.
    if (l_nRow < 0 || l_packages.Load2DArray() == 0 || l_nRow >= l_packages.m_nNumRows) {
        return false;
    }
    // An empty cell counts as a failure as well, so a true result promises a usable table name.
    // Callers should read r_sValue only after true.
    return l_packages.GetCTavStringEntry(l_nRow, CTavString(a_pColumn), r_sValue) != 0 && !r_sValue.IsEmpty();
}

CTavString TalkText(int32_t a_nStrRef)
{
    // Negative numbers mean "no text". They must be caught before the cast, which would turn -1
    // into the largest unsigned value.
    if (a_nStrRef < 0 || g_pTlkTable == nullptr) {
        return CTavString();
    }
    return g_pTlkTable->FetchText(static_cast<uint32_t>(a_nStrRef));
}

bool HasExpansion(int32_t a_nExpansion)
{
    // Number 0 stands for content that needs no expansion, so it passes even when there is no
    // application object to ask.
    if (a_nExpansion == 0) {
        return true;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr && l_pApp->HasExpansion(a_nExpansion, 0) != 0;
}

}  // namespace chargen

// ---- CCharGenSkillEntry ----

void CCharGenSkillEntry::Select()
{
    if (m_pTabGroup != nullptr) {
        CGuiTabGroup::OnTabClicked(this, 1);
    }
}

// The selection comes first because OnSkillUp finds its skill through the list's selection, not
// through the entry that was clicked. Without it the point would go to whichever row was selected
// before.
void CCharGenSkillEntry::OnUp()
{
    Select();
    m_pScreen->OnSkillUp();
}

void CCharGenSkillEntry::OnDown()
{
    Select();
    m_pScreen->OnSkillDown();
}

// ---- CPanelCharGenSkills ----

CPanelCharGenSkills::CPanelCharGenSkills(uint32_t a_oidCharacter, int32_t a_bLevelUp)
    : CPanelCharGenStep(a_oidCharacter, "CG_SKILLS"), m_bLevelUp(a_bLevelUp != 0 ? 1 : 0), m_pointsLabel(1),
      m_costLabel(1)
{
    const uint16_t l_nSkills = panelchargenskills_cpp::SkillCount();
    // Zero is the right floor for creation, where no rank was bought before this screen. A
    // level-up overwrites the values below.
    m_anStartRanks.assign(l_nSkills, 0);
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (m_bLevelUp == 0 || l_pStats == nullptr) {
        return;
    }
    // The new level's points are granted before m_nStartPoints is noted, so going back to the
    // start in OnRecommend keeps them. With 2 points left over and 4 from the level, the noted
    // value is 6.
    l_pStats->AddLevelSkillPoints();
    for (uint16_t l_nSkill = 0; l_nSkill < l_nSkills; ++l_nSkill) {
        // The rank is signed but stored unsigned, so a negative one is raised to 0 first; -1 would
        // otherwise be kept as 255.
        m_anStartRanks[l_nSkill] = static_cast<uint8_t>(std::max<int8_t>(l_pStats->GetSkillRank(l_nSkill), 0));
    }
    m_nStartPoints = l_pStats->m_nSkillPoints;
}

void CPanelCharGenSkills::OnModelLoaded()
{
    m_help.BindByTag(this, "HelpBox");
    m_help.SetBodyStrRef(58251);
    m_help.SetTitleStrRef(58250);
    BindCommon(this, &CPanelCharGenSkills::OnOk);
    // BindCommon is given only the OK handler, so Cancel gets its own here.
    m_cancelButton.SetClickCallback(this, &CPanelCharGenSkills::OnCancel);
    if (m_bLevelUp != 0) {
        m_title.AddCharacterPrefix(m_oidCharacter);
    }
    m_recommendButton.BindByTag(this, "RecommendButton");
    m_recommendButton.SetClickCallback(this, &CPanelCharGenSkills::OnRecommend);
    m_pointsLabel.BindByTag(this, "PtsRemainingBox");
    m_costLabel.BindByTag(this, "CostBox");
    m_list.BindByTag(this, "SkillsButtonBox");
    m_list.m_tabs.SetSelectionCallback(this, &CPanelCharGenSkills::ShowSkillHelp);
    FillSkills();
}

// Rebuilds the list from the rules, one entry for each skill, sorted by caption. Skills that
// cannot be bought are listed too, but disabled, so that their help can say why.
void CPanelCharGenSkills::FillSkills()
{
    using namespace panelchargenskills_cpp;
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr) {
        return;
    }
    m_list.RemoveAllItems();
    CTavString l_sPoints;
    l_sPoints.Format("%i", static_cast<int>(l_pStats->m_nSkillPoints));
    m_pointsLabel.m_text.SetText(l_sPoints);
    const CQDClass* l_pClass = Class(l_pStats->GetLevelUpClass());
    for (uint16_t l_nSkill = 0; l_nSkill < SkillCount(); ++l_nSkill) {
        const CQDSkill& r_skill = g_pRules->m_lstSkills[l_nSkill];
        auto* l_pEntry = new CCharGenSkillEntry(this);
        l_pEntry->m_nSkill = l_nSkill;
        // Two conditions must hold: the skill is open to all classes or to the one gaining the
        // level, and its expansion is installed. ShowHelpFor reads this same flag later.
        l_pEntry->m_bEnabled = (r_skill.m_bAllClassesCanUse != 0 ||
                                (l_pClass != nullptr && l_pClass->CanUseSkill(l_nSkill, g_pRules) != 0)) &&
                               chargen::HasExpansion(CQDRules::GetSkillExpansion(l_nSkill));
        l_pEntry->LoadModel("CTL_CG_BTN_SKILL");
        l_pEntry->m_pParent = &m_list;
        CTavString l_sCaption = chargen::TalkText(r_skill.m_nNameStrref);
        if (IsClassSkill(*l_pStats, l_nSkill)) {
            l_sCaption = l_sCaption + CTavString(" ") + chargen::TalkText(kClassSkillSuffix);
        }
        l_pEntry->m_text.GetString()->SetHorizontalAlignment(0.0f);
        l_pEntry->m_text.SetText(l_sCaption);
        if (!r_skill.m_sIconName.IsEmpty()) {
            l_pEntry->m_pIcon = std::make_unique<CGuiIcon>(CResRef(r_skill.m_sIconName));
            if (Gob* l_pLarge = l_pEntry->m_pIcon->GetLargeModel(); l_pLarge != nullptr && l_pEntry->GetModel() != nullptr) {
                AttachGuiModel(l_pLarge, l_pEntry->GetModel(), "icon");
            }
        }
        // The two arrow buttons must exist before their callbacks are set on the next lines.
        l_pEntry->AddSkillButtons();
        l_pEntry->m_pSkillUp->SetClickCallback(l_pEntry, &CCharGenSkillEntry::OnUp);
        l_pEntry->m_pSkillDown->SetClickCallback(l_pEntry, &CCharGenSkillEntry::OnDown);
        // Caption order without regard to case: before the first caption that is not smaller.
        int32_t l_nLow = 0;
        int32_t l_nHigh = m_list.GetItemCount();
        // With Appraise, Hide and Search listed, a new Heal looks at Hide first (not smaller, high
        // becomes 1), then at Appraise (smaller, low becomes 1), and is inserted at 1, between
        // Appraise and Hide.
        while (l_nLow < l_nHigh) {
            const int32_t l_nMiddle = (l_nLow + l_nHigh) / 2;
            const auto* l_pOther = static_cast<CCharGenSkillEntry*>(m_list.GetItem(l_nMiddle));
            if (strcasecmp(l_pOther->m_text.GetAllText().CStr(), l_sCaption.CStr()) < 0) {
                l_nLow = l_nMiddle + 1;
            } else {
                l_nHigh = l_nMiddle;
            }
        }
        // Row order follows the captions, so a row index is not a skill number. Code that needs
        // the skill reads m_nSkill from the entry.
        m_list.InsertItem(l_pEntry, l_nLow, l_nSkill);
        l_pEntry->SetRankText(l_pStats->GetSkillRank(l_nSkill));
        if (!l_pEntry->m_bEnabled) {
            l_pEntry->CGuiCheckBox::SetEnabled(0);
            chargen::ColourCaption(l_pEntry->m_text, false);
        }
    }
}

// Searches row by row because the list is sorted by caption and not by skill number. Null means no
// entry has that skill.
CCharGenSkillEntry* CPanelCharGenSkills::FindEntry(uint16_t a_nSkill) const
{
    for (int32_t i = 0; i < m_list.GetItemCount(); ++i) {
        auto* l_pEntry = static_cast<CCharGenSkillEntry*>(m_list.GetItem(i));
        if (l_pEntry != nullptr && l_pEntry->m_nSkill == a_nSkill) {
            return l_pEntry;
        }
    }
    return nullptr;
}

// Turns the list's selection into an entry, with null for a selection outside the list, such as
// -1.
CCharGenSkillEntry* CPanelCharGenSkills::SelectedEntry() const
{
    const int32_t l_nSelected = m_list.GetSelection();
    return l_nSelected >= 0 && l_nSelected < m_list.GetItemCount()
               ? static_cast<CCharGenSkillEntry*>(m_list.GetItem(l_nSelected))
               : nullptr;
}

// Refreshes all rows and the points left, since a recommendation can change many ranks at once.
void CPanelCharGenSkills::ShowRanks()
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr) {
        return;
    }
    for (int32_t i = 0; i < m_list.GetItemCount(); ++i) {
        auto* l_pEntry = static_cast<CCharGenSkillEntry*>(m_list.GetItem(i));
        l_pEntry->SetRankText(l_pStats->GetSkillRank(l_pEntry->m_nSkill));
    }
    CTavString l_sPoints;
    l_sPoints.Format("%i", static_cast<int>(l_pStats->m_nSkillPoints));
    m_pointsLabel.m_text.SetText(l_sPoints);
}

void CPanelCharGenSkills::OnSkillUp()
{
    CCharGenSkillEntry* l_pEntry = SelectedEntry();
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pEntry == nullptr || l_pStats == nullptr) {
        return;
    }
    // The stats decide whether the rank can be bought. The screen does not look at a result; it
    // redraws from the stats afterwards, so a refused purchase simply shows the old numbers.
    l_pStats->IncreaseSkillRank(l_pEntry->m_nSkill);
    // Totals are brought up to date before ShowHelpFor, which prints the skill's total.
    l_pStats->UpdateSkillTotals();
    ShowRanks();
    ShowHelpFor(*l_pEntry);
}

void CPanelCharGenSkills::OnSkillDown()
{
    CCharGenSkillEntry* l_pEntry = SelectedEntry();
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pEntry == nullptr || l_pStats == nullptr) {
        return;
    }
    const uint16_t l_nSkill = l_pEntry->m_nSkill;
    // The rank held when the screen opened goes along as the lower limit: 0 in creation, or 4 if
    // the skill came into this level with 4. The size test covers skills without a noted rank.
    const int8_t l_nStart = l_nSkill < m_anStartRanks.size() ? static_cast<int8_t>(m_anStartRanks[l_nSkill]) : 0;
    l_pStats->DecreaseSkillRank(l_nSkill, l_nStart);
    l_pStats->UpdateSkillTotals();
    ShowRanks();
    ShowHelpFor(*l_pEntry);
}

int CPanelCharGenSkills::ShowSkillHelp(int32_t a_nIndex)
{
    if (a_nIndex >= 0 && a_nIndex < m_list.GetItemCount()) {
        ShowHelpFor(*static_cast<CCharGenSkillEntry*>(m_list.GetItem(a_nIndex)));
    }
    return 1;
}

void CPanelCharGenSkills::ShowHelpFor(const CCharGenSkillEntry& a_entry)
{
    using namespace panelchargenskills_cpp;
    const CQDSkill* l_pSkill = Skill(a_entry.m_nSkill);
    if (l_pSkill == nullptr) {
        return;
    }
    if (!a_entry.m_bEnabled) {
        m_help.SetTitleStrRef(5847);
        // The missing expansion is named first if that is the cause; otherwise the notice is empty
        // and the general text stands alone.
        m_help.SetBodyText(ExpansionNotice(CQDRules::GetSkillExpansion(a_entry.m_nSkill)) + chargen::TalkText(5848));
        return;
    }
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr) {
        return;
    }
    CTavString l_sCost;
    // A class skill costs 1 point per rank, others 2. This is display only; the purchase itself
    // goes through IncreaseSkillRank.
    l_sCost.Format("%d", IsClassSkill(*l_pStats, a_entry.m_nSkill) ? 1 : 2);
    m_costLabel.m_text.SetText(l_sCost);
    m_help.SetTitleText(chargen::TalkText(l_pSkill->m_nNameStrref));
    CTavString l_sLines;
    // Rank, key ability modifier and total, one per line. The strings behind the CStr calls are
    // temporaries, which live until the end of this statement and so outlast the formatting.
    l_sLines.Format("%s: %d\n%s: %d\n%s: %d\n", chargen::TalkText(6597).CStr(),
                    static_cast<int>(l_pStats->GetSkillRank(a_entry.m_nSkill)), chargen::TalkText(6596).CStr(),
                    static_cast<int>(l_pStats->GetSkillKeyAbilityModifier(a_entry.m_nSkill)),
                    chargen::TalkText(6598).CStr(), static_cast<int>(l_pStats->GetSkillTotal(a_entry.m_nSkill)));
    m_help.SetBodyText(l_sLines + chargen::TalkText(l_pSkill->m_nDescriptionStrref));
    if (!l_pSkill->m_sIconName.IsEmpty()) {
        m_help.SetIcon(CResRef(l_pSkill->m_sIconName));
    }
}

void CPanelCharGenSkills::OnRecommend()
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    CTavString l_sTable;
    // The table name is fetched before anything is undone, so without a preference table the
    // player's own purchases stay.
    if (l_pStats == nullptr || !chargen::ReadPackageColumn(*l_pStats, "SkillPref2DA", l_sTable)) {
        return;
    }
    // This screen's purchases go first.
    if (m_bLevelUp != 0) {
        // A level-up goes back to the noted points and ranks instead of clearing, because ranks
        // from earlier levels must survive.
        l_pStats->m_nSkillPoints = m_nStartPoints;
        for (uint16_t l_nSkill = 0; l_nSkill < m_anStartRanks.size(); ++l_nSkill) {
            l_pStats->SetSkillRank(l_nSkill, static_cast<int8_t>(m_anStartRanks[l_nSkill]));
        }
    } else {
        // Points are zeroed before the grant. Otherwise 3 unspent points and a grant of 12 would
        // give 15 to spend.
        l_pStats->m_nSkillPoints = 0;
        l_pStats->AddLevelSkillPoints();
        l_pStats->ClearSkills();
    }
    l_pStats->UpdateSkillTotals();
    l_pStats->ChooseSkillsFromTable(l_sTable);
    l_pStats->UpdateSkillTotals();
    ShowRanks();
}

void CPanelCharGenSkills::OnOk()
{
    using namespace panelchargenskills_cpp;
    m_anStartRanks.clear();
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr) {
        return;
    }
    for (uint16_t l_nSkill = 0; l_nSkill < SkillCount(); ++l_nSkill) {
        const CQDSkill& r_skill = g_pRules->m_lstSkills[l_nSkill];
        // Works from the final ranks, hence at OK and not at each click. A skill that works
        // untrained is usable if any of the character's classes can use it; the rest need at least
        // one rank.
        const bool l_bUsable = r_skill.m_bUntrained != 0 ? AnyClassCanUse(*l_pStats, l_nSkill)
                                                         : l_pStats->GetSkillRank(l_nSkill) >= 1;
        l_pStats->SetSkillUsable(l_nSkill, l_bUsable);
    }
    const chargen::Handing l_handing = chargen::TakeHanding(*this);
    const bool l_bLevelUp = m_bLevelUp != 0;
    const uint32_t l_oid = m_oidCharacter;
    uint8_t l_nGeneral = 0;
    uint8_t l_nBonus = 0;
    l_pStats->GetFeatsToChoose(l_nGeneral, l_nBonus);
    // Feats come before the class's own screen. One general or one bonus feat is enough to open
    // the feat screen; with both counts at 0 the chain goes straight to the class step.
    if (l_nGeneral != 0 || l_nBonus != 0) {
        // The feat screen is made while m_bLevelUp can still be read. Then this screen closes, and
        // only the local copies are used to open the next.
        auto* l_pFeats = new CPanelCharGenFeats(l_oid, m_bLevelUp, l_nGeneral, l_nBonus);
        Finish(chargen::kResultSkillsDone);
        chargen::HandOver(l_handing, l_pFeats);
        return;
    }
    chargen::ConfirmAndHandOn(*this, *l_pStats, l_bLevelUp, chargen::kResultSkillsDone);
}

void CPanelCharGenSkills::OnCancel()
{
    chargen::CancelChain(*this, m_bLevelUp != 0);
}
