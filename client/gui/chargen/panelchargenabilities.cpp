/*
 * Runs the point-buy screen on which a character's six abilities are set. The character's own
 * stats object is the working state: the arrow handlers change its base scores and remaining
 * points directly and then redraw the labels from it, so nothing is left to copy when OK is
 * pressed. OnModelLoaded has to bind the controls before Refresh can fill them. The OK button
 * opens only when no points are left. If the character has vanished, Refresh just notes it and
 * Update closes the screen.
 */
#include "clientchargen/panelchargenabilities.h"

#include <cstdio>

#include "clientworld/qdccreature.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdrules.h"
#include "guitoolkit/guiman.h"
#include "tavbase/tlktable.h"

namespace panelchargenabilities_cpp {

// Indexed by ability number. OnModelLoaded adds a suffix to get a control's tag, so "Dex" leads to
// "DexLabel", "DexEdit", "DexDownButton" and "DexUpButton". The order has to match the stats
// arrays and kHelp.
constexpr const char* kShort[CPanelCharGenAbilities::kAbilities] = {"Str", "Dex", "Con", "Int", "Wis", "Cha"};
// (caption, text) of the help box by help value; 6 is the general help.
constexpr uint32_t kHelp[CPanelCharGenAbilities::kAbilities + 1][2] = {{473, 459}, {474, 460}, {475, 461}, {477, 463},
                                                                      {476, 462}, {479, 478}, {261, 457}};
// Captions for the four number lines that ShowHelp puts above an ability's text.
constexpr uint32_t kStrRefBase = 61919;
constexpr uint32_t kStrRefRacial = 6273;
constexpr uint32_t kStrRefScore = 6275;
constexpr uint32_t kStrRefModifier = 6274;

// Without a string table the result is an empty string, so callers can format it without a check
// of their own.
CTavString Text(uint32_t a_nStrRef)
{
    return g_pTlkTable != nullptr ? g_pTlkTable->FetchText(a_nStrRef) : CTavString();
}

CTavString Decimal(int32_t a_nValue)
{
    CTavString l_sText;
    l_sText.Format("%d", a_nValue);
    return l_sText;
}

}  // namespace panelchargenabilities_cpp

CPanelCharGenAbilities::CPanelCharGenAbilities(uint32_t a_oidCharacter)
    : CPanelCharGenStep(a_oidCharacter, "CG_ATTRIBUTES")
{
}

// Price of going from a_nBase to the next score: 13 to 14 costs 1, 14 to 15 costs 2, 16 to 17
// costs 3. OnUp passes the current base and OnDown the already lowered one, which makes a refund
// equal to the price of the same step.
int32_t CPanelCharGenAbilities::RaiseCost(uint8_t a_nBase)
{
    if (a_nBase <= 13) {
        return 1;
    }
    return a_nBase <= 15 ? 2 : 3;
}

// Decides whether OnDown applies kCastingFloor to this ability. Class 10 gets true for
// intelligence only and class 9 for charisma only; classes such as 0 and 5 get false throughout
// and keep the ordinary floor.
bool CPanelCharGenAbilities::IsCastingAbility(uint8_t a_nClass, int32_t a_nAbility)
{
    switch (a_nAbility) {
    case CQDCCreatureStats::kCharisma:
        return a_nClass == 1 || a_nClass == 9;
    case CQDCCreatureStats::kIntelligence:
        return a_nClass == 10;
    case CQDCCreatureStats::kWisdom:
        return a_nClass == 2 || a_nClass == 3 || a_nClass == 6 || a_nClass == 7;
    default:
        return false;
    }
}

// A negative number brings its own minus sign, while the other format writes the plus itself: 14
// with 2 gives "14 (+2)", 10 with 0 gives "10 (+0)" and 8 with -1 gives "8 (-1)".
CTavString CPanelCharGenAbilities::ValueText(int32_t a_nScore, int32_t a_nModifier)
{
    CTavString l_sText;
    l_sText.Format(a_nModifier < 0 ? "%d (%d)" : "%d (+%d)", a_nScore, a_nModifier);
    return l_sText;
}

// Used for display only; nothing here adds the result to a score. The ability index must lie
// between 0 and kAbilities - 1.
int32_t CPanelCharGenAbilities::RaceAdjustment(const CQDCCreatureStats& a_stats, int32_t a_nAbility)
{
    // Missing rules or a race number beyond the table count as no adjustment, and the help box
    // then shows +0.
    if (g_pRules == nullptr || a_stats.m_nRace >= g_pRules->m_nNumRaces || g_pRules->m_lstRaces == nullptr) {
        return 0;
    }
    const CQDRace& r_race = g_pRules->m_lstRaces[a_stats.m_nRace];
    // The race keeps its adjustments in separate fields; the array puts them in ability order so
    // that the index can pick one.
    const int32_t l_anAdjust[kAbilities] = {r_race.m_nSTRAdjust, r_race.m_nDEXAdjust, r_race.m_nCONAdjust,
                                            r_race.m_nINTAdjust, r_race.m_nWISAdjust, r_race.m_nCHAAdjust};
    return l_anAdjust[a_nAbility];
}

int32_t CPanelCharGenAbilities::Modifier(const CQDCCreatureStats& a_stats, int32_t a_nAbility) const
{
    int32_t l_nModifier = CQDCCreatureStats::GetAbilityModifier(a_stats.m_anAbilities[a_nAbility]);
    // Dexterity alone has a bonus kept apart from the score. The cast reads it as a signed byte,
    // so a stored 254 lowers the modifier by 2.
    if (a_nAbility == CQDCCreatureStats::kDexterity) {
        l_nModifier += static_cast<int8_t>(a_stats.m_nDexModifierBonus);
    }
    return l_nModifier;
}

// Goes through the stats object's setters instead of writing the base array. Callers that redraw
// do so afterwards, because ShowValue reads the scores from the stats again.
void CPanelCharGenAbilities::SetBase(CQDCCreatureStats& r_stats, int32_t a_nAbility, uint8_t a_nBase)
{
    switch (a_nAbility) {
    case CQDCCreatureStats::kStrength:
        r_stats.SetSTRBase(a_nBase);
        break;
    case CQDCCreatureStats::kDexterity:
        r_stats.SetDEXBase(a_nBase);
        break;
    case CQDCCreatureStats::kConstitution:
        r_stats.SetCONBase(a_nBase);
        break;
    case CQDCCreatureStats::kIntelligence:
        r_stats.SetINTBase(a_nBase);
        break;
    case CQDCCreatureStats::kWisdom:
        r_stats.SetWISBase(a_nBase);
        break;
    default:
        r_stats.SetCHABase(a_nBase);
        break;
    }
}

void CPanelCharGenAbilities::OnModelLoaded()
{
    using namespace panelchargenabilities_cpp;
    BindCommon(this, &CPanelCharGenAbilities::OnOk);
    m_title.m_nValue = kGeneralHelp;
    m_title.SetClickCallback(this, &CPanelCharGenAbilities::OnTitleClicked);
    using Handler = void (CPanelCharGenAbilities::*)();
    // The callbacks take no argument, so each ability needs its own template instance; these
    // tables turn the loop index into the matching handler.
    static constexpr Handler s_aUp[kAbilities] = {
        &CPanelCharGenAbilities::OnUpAbility<0>, &CPanelCharGenAbilities::OnUpAbility<1>,
        &CPanelCharGenAbilities::OnUpAbility<2>, &CPanelCharGenAbilities::OnUpAbility<3>,
        &CPanelCharGenAbilities::OnUpAbility<4>, &CPanelCharGenAbilities::OnUpAbility<5>};
    static constexpr Handler s_aDown[kAbilities] = {
        &CPanelCharGenAbilities::OnDownAbility<0>, &CPanelCharGenAbilities::OnDownAbility<1>,
        &CPanelCharGenAbilities::OnDownAbility<2>, &CPanelCharGenAbilities::OnDownAbility<3>,
        &CPanelCharGenAbilities::OnDownAbility<4>, &CPanelCharGenAbilities::OnDownAbility<5>};
    for (int32_t i = 0; i < kAbilities; ++i) {
        const std::string l_sShort = kShort[i];
        m_nameLabels[i].BindByTag(this, (l_sShort + "Label").c_str());
        m_valueLabels[i].BindByTag(this, (l_sShort + "Edit").c_str());
        // The name and value labels of an ability both carry its index, which OnLabelClicked reads
        // back to choose the help text.
        for (CCharGenLabel* l_pLabel : {&m_nameLabels[i], &m_valueLabels[i]}) {
            l_pLabel->m_nValue = i;
            l_pLabel->SetClickCallback(this, &CPanelCharGenAbilities::OnLabelClicked);
        }
        m_downButtons[i].BindByTag(this, (l_sShort + "DownButton").c_str());
        // The arrows use repeat callbacks, not click callbacks, so OnDown and OnUp test the limits
        // and the points afresh on every call.
        m_downButtons[i].SetRepeatCallback(this, s_aDown[i]);
        m_upButtons[i].BindByTag(this, (l_sShort + "UpButton").c_str());
        m_upButtons[i].SetRepeatCallback(this, s_aUp[i]);
    }
    m_pointsEdit.BindByTag(this, "PointsEdit");
    m_costEdit.BindByTag(this, "CostEdit");
    m_help.BindByTag(this, "HelpEdit");
    m_recommendButton.BindByTag(this, "RecommendButton");
    m_recommendButton.SetClickCallback(this, &CPanelCharGenAbilities::OnRecommend);
}

void CPanelCharGenAbilities::Refresh()
{
    // Finish deletes the screen, so it is not called from here; the flag and StartUpdates leave
    // the closing to Update.
    if (GetCharacter() == nullptr) {
        m_bCharacterGone = 1;
        StartUpdates();
        return;
    }
    ShowHelp(kGeneralHelp);
    for (int32_t i = 0; i < kAbilities; ++i) {
        ShowValue(i);
    }
    ShowPoints();
    UpdateOk();
}

int32_t CPanelCharGenAbilities::Update(float /*a_fSeconds*/)
{
    if (m_bCharacterGone != 0) {
        // Cleared first, since no member may be used once Finish has run.
        m_bCharacterGone = 0;
        // Deletes the screen: the update pass does not touch it again.
        Finish(0);
    }
    return kUpdateStop;
}

void CPanelCharGenAbilities::ShowValue(int32_t a_nAbility)
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr) {
        return;
    }
    m_valueLabels[a_nAbility].m_text.SetText(
        ValueText(l_pStats->m_anAbilities[a_nAbility], Modifier(*l_pStats, a_nAbility)));
}

void CPanelCharGenAbilities::ShowPoints()
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats != nullptr) {
        m_pointsEdit.m_text.SetText(panelchargenabilities_cpp::Decimal(l_pStats->m_nAbilityPointsLeft));
    }
}

// Price of the next raise, taken from the base and not from the score on the label: a base of 15
// shows 2 whatever the total is.
void CPanelCharGenAbilities::ShowCost(int32_t a_nAbility)
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats != nullptr) {
        m_costEdit.m_text.SetText(
            panelchargenabilities_cpp::Decimal(RaiseCost(l_pStats->m_anBaseAbilities[a_nAbility])));
    }
}

void CPanelCharGenAbilities::UpdateOk()
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    // Exactly zero is required, so unspent points keep the button disabled, as does a missing
    // stats object.
    m_okButton.SetStepEnabled(l_pStats != nullptr && l_pStats->m_nAbilityPointsLeft == 0 ? 1 : 0);
}

void CPanelCharGenAbilities::ShowHelp(int32_t a_nHelp)
{
    using namespace panelchargenabilities_cpp;
    // A value outside the table leaves the box and the cost as they were.
    if (a_nHelp < 0 || a_nHelp > kGeneralHelp) {
        return;
    }
    m_nHelp = a_nHelp;
    m_help.SetTitleStrRef(kHelp[a_nHelp][0]);
    CQDCCreatureStatsFull* l_pStats = GetStats();
    // The general help has no ability behind it, and without stats there are no numbers to list,
    // so the plain text is shown and the cost falls back to 0.
    if (a_nHelp == kGeneralHelp || l_pStats == nullptr) {
        m_help.SetBodyStrRef(kHelp[a_nHelp][1]);
        m_costEdit.m_text.SetText(CTavString("0"));
        return;
    }
    const int32_t l_nModifier = Modifier(*l_pStats, a_nHelp);
    CTavString l_sHeader;
    // Base, racial adjustment, total and modifier, one per line. A base of 14 with an adjustment
    // of 2, a total of 16 and a modifier of 3 reads 14, +2, 16, +3.
    l_sHeader.Format(l_nModifier < 0 ? "%s: %d\n%s: %+d\n%s: %d\n%s: %d\n\n" : "%s: %d\n%s: %+d\n%s: %d\n%s: %+d\n\n",
                     Text(kStrRefBase).CStr(), l_pStats->m_anBaseAbilities[a_nHelp], Text(kStrRefRacial).CStr(),
                     RaceAdjustment(*l_pStats, a_nHelp), Text(kStrRefScore).CStr(),
                     l_pStats->m_anAbilities[a_nHelp], Text(kStrRefModifier).CStr(), l_nModifier);
    m_help.SetBodyText(l_sHeader + Text(kHelp[a_nHelp][1]));
    ShowCost(a_nHelp);
}

void CPanelCharGenAbilities::OnTitleClicked()
{
    ShowHelp(kGeneralHelp);
}

void CPanelCharGenAbilities::OnLabelClicked()
{
    // One handler serves all name and value labels, so the event source tells which was clicked. A
    // source of another type gives null and is ignored.
    if (auto* l_pLabel = dynamic_cast<CCharGenLabel*>(GuiEventSource())) {
        ShowHelp(l_pLabel->m_nValue);
    }
}

void CPanelCharGenAbilities::OnUp(int32_t a_nAbility)
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr || a_nAbility < 0 || a_nAbility >= kAbilities) {
        return;
    }
    const uint8_t l_nBase = l_pStats->m_anBaseAbilities[a_nAbility];
    const int32_t l_nCost = RaiseCost(l_nBase);
    // Comparing before subtracting keeps the unsigned byte from wrapping: with 1 point left and a
    // base of 14 the price is 2, and nothing changes.
    if (l_nBase < kHighestBase && l_pStats->m_nAbilityPointsLeft >= l_nCost) {
        l_pStats->m_nAbilityPointsLeft = static_cast<uint8_t>(l_pStats->m_nAbilityPointsLeft - l_nCost);
        ShowPoints();
        SetBase(*l_pStats, a_nAbility, static_cast<uint8_t>(l_nBase + 1));
        ShowValue(a_nAbility);
    }
    // Runs after a refused raise too, so the help and the cost follow the ability whose arrow was
    // used.
    ShowHelp(a_nAbility);
    UpdateOk();
}

// Undoes one step of OnUp and returns its price: from 16 to 15 the refund is RaiseCost(15), which
// is 2.
void CPanelCharGenAbilities::OnDown(int32_t a_nAbility)
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr || a_nAbility < 0 || a_nAbility >= kAbilities) {
        return;
    }
    const uint8_t l_nBase = l_pStats->m_anBaseAbilities[a_nAbility];
    // The two floors look at different numbers: the casting ability is held by its total score,
    // the others by their base.
    const bool l_bAllowed = IsCastingAbility(l_pStats->GetLevelUpClass(), a_nAbility)
                                ? l_pStats->m_anAbilities[a_nAbility] > kCastingFloor
                                : l_nBase > kLowestBase;
    // The floor of the casting ability never lets a base go below the point-buy's lowest.
    if (l_bAllowed && l_nBase > kLowestBase) {
        const uint8_t l_nLowered = static_cast<uint8_t>(l_nBase - 1);
        SetBase(*l_pStats, a_nAbility, l_nLowered);
        ShowValue(a_nAbility);
        l_pStats->m_nAbilityPointsLeft = static_cast<uint8_t>(l_pStats->m_nAbilityPointsLeft + RaiseCost(l_nLowered));
        ShowPoints();
    }
    ShowHelp(a_nAbility);
    UpdateOk();
}

void CPanelCharGenAbilities::OnRecommend()
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    // 255 stands for missing stats; the check below turns it away together with class numbers
    // beyond the table.
    const uint8_t l_nClass = l_pStats != nullptr ? l_pStats->GetLevelUpClass() : 255;
    if (l_pStats == nullptr || g_pRules == nullptr || l_nClass >= g_pRules->m_nNumClasses) {
        return;
    }
    const CQDClass& r_class = g_pRules->m_lstClasses[l_nClass];
    for (int32_t i = 0; i < kAbilities; ++i) {
        SetBase(*l_pStats, i, r_class.m_lstRecommendedAbilities[i]);
        ShowValue(i);
    }
    // Taking the recommended scores counts as spending everything, so the points are zeroed, not
    // worked out from the scores. That meets UpdateOk's condition, and OK can be enabled directly.
    l_pStats->m_nAbilityPointsLeft = 0;
    m_pointsEdit.m_text.SetText(CTavString("0"));
    m_okButton.SetStepEnabled(1);
}

void CPanelCharGenAbilities::OnOk()
{
    Finish(kResultAbilities);
}
