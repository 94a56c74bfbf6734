// The level-up ability screen and the level-up summary (see panellevelup.h).
#include "clientchargen/panellevelup.h"

#include <string>

#include "client/qdccreaturestats.h"
#include "clientapp/qdclientapp.h"
#include "clientchargen/panelchargenskills.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "guitoolkit/guiman.h"

namespace panellevelup_cpp {

// (title, body) by help index: the six abilities, then the screen's own help.
constexpr uint32_t kHelp[CPanelLevelUpAbilities::kGeneralHelp + 1][2] = {{473, 459}, {474, 460}, {475, 461},
                                                                         {477, 463}, {476, 462}, {479, 478},
                                                                         {261, 457}};
// Indexed by ability number, in the same order as the first six rows of kHelp. OnModelLoaded joins
// each tag to a suffix to name a part of the layout, so "Str" with "UpButton" gives "StrUpButton".
constexpr const char* kTags[CPanelLevelUpAbilities::kAbilities] = {"Str", "Dex", "Con", "Int", "Wis", "Cha"};
// The package's "Attribute" texts in the order they are tried; anything else means strength.
constexpr struct {
    // The package text is compared with these in turn, and the first match gives the index used
    // for kTags, m_anBaseAbilities and SetBase.
    const char* m_pText;
    int32_t m_nAbility;
} kAttributes[] = {{"DEX", 1}, {"INT", 3}, {"CHA", 5}, {"CON", 2}, {"WIS", 4}};

std::string Tag(int32_t a_nAbility, const char* a_pSuffix)
{
    return std::string(kTags[a_nAbility]) + a_pSuffix;
}

}  // namespace panellevelup_cpp

// ---- CPanelLevelUpAbilities ----

CPanelLevelUpAbilities::CPanelLevelUpAbilities(uint32_t a_oidCreature) : m_oidCreature(a_oidCreature)
{
    SetLayoutName("CG_LEVUP_ATTRIB");
    SetDeleteOnClose();
}

// Looks the creature up by id on each call and keeps no pointer, because the creature can
// disappear while the screen is open. Null covers both a missing creature and one without stats,
// so callers test the result before they use it.
CQDCCreatureStatsFull* CPanelLevelUpAbilities::GetStats() const
{
    CQDCCreature* l_pCreature = CQDCCreature::GetClientCreatureById(m_oidCreature);
    return l_pCreature != nullptr ? l_pCreature->GetStats() : nullptr;
}

// Turns an ability index into the matching setter call. An index outside the six abilities changes
// nothing.
void CPanelLevelUpAbilities::SetBase(CQDCCreatureStats& r_stats, int32_t a_nAbility, uint8_t a_nScore)
{
    switch (a_nAbility) {
    case CQDCCreatureStats::kStrength:
        r_stats.SetSTRBase(a_nScore);
        break;
    case CQDCCreatureStats::kDexterity:
        r_stats.SetDEXBase(a_nScore);
        break;
    case CQDCCreatureStats::kConstitution:
        r_stats.SetCONBase(a_nScore);
        break;
    case CQDCCreatureStats::kIntelligence:
        r_stats.SetINTBase(a_nScore);
        break;
    case CQDCCreatureStats::kWisdom:
        r_stats.SetWISBase(a_nScore);
        break;
    case CQDCCreatureStats::kCharisma:
        r_stats.SetCHABase(a_nScore);
        break;
    default:
        break;
    }
}

void CPanelLevelUpAbilities::OnModelLoaded()
{
    using namespace panellevelup_cpp;
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelLevelUpAbilities::OnCancel);
    m_okButton.BindByTag(this, "OkButton");
    m_okButton.SetClickCallback(this, &CPanelLevelUpAbilities::OnOk);
    // OK starts disabled and UpdateOk switches it on once no point is left to spend.
    m_okButton.SetStepEnabled(0);
    m_recommendButton.BindByTag(this, "RecommendButton");
    m_recommendButton.SetClickCallback(this, &CPanelLevelUpAbilities::OnRecommend);
    m_help.BindByTag(this, "HelpEdit");
    // The same two references as the kGeneralHelp row of kHelp, so the screen opens with its own
    // help text.
    m_help.SetBodyStrRef(457);
    m_help.SetTitleStrRef(261);
    m_title.BindByTag(this, "Title");
    m_title.m_text.SetTextByStrRef(66177);
    // m_nValue carries the help index of a label. OnLabelClicked passes it on to ShowAbilityHelp,
    // so the title leads to the general help and the ability labels below lead to their own.
    m_title.m_nValue = kGeneralHelp;
    m_title.SetClickCallback(this, &CPanelLevelUpAbilities::OnLabelClicked);
    for (int32_t i = 0; i < kAbilities; ++i) {
        m_names[i].BindByTag(this, Tag(i, "Label").c_str());
        m_values[i].BindByTag(this, Tag(i, "Edit").c_str());
        m_names[i].m_nValue = i;
        m_values[i].m_nValue = i;
        m_names[i].SetClickCallback(this, &CPanelLevelUpAbilities::OnLabelClicked);
        m_values[i].SetClickCallback(this, &CPanelLevelUpAbilities::OnLabelClicked);
        m_up[i].BindByTag(this, Tag(i, "UpButton").c_str());
        m_down[i].BindByTag(this, Tag(i, "DownButton").c_str());
        m_up[i].SetClickCallback(this, &CPanelLevelUpAbilities::OnUpClicked);
        m_down[i].SetClickCallback(this, &CPanelLevelUpAbilities::OnDownClicked);
    }
    m_points.BindByTag(this, "PointsEdit");
}

// Fills in the scores and the OK state. When the stats cannot be found it sets m_bGone instead,
// and Update then closes the screen.
void CPanelLevelUpAbilities::Refresh()
{
    if (GetStats() == nullptr) {
        // Closed at the first update: the opener is still at work while the screen opens.
        m_bGone = 1;
        StartUpdates();
        return;
    }
    ShowValues();
    UpdateOk();
}

// Runs for a single pass, since it returns kUpdateStop whether or not it closed the screen.
int32_t CPanelLevelUpAbilities::Update(float /*a_fSeconds*/)
{
    if (m_bGone != 0) {
        // Delete-on-close: the update pass does not touch the screen again.
        Close(0);
    }
    return kUpdateStop;
}

// Dexterity goes through the stats' own GetDEXModifier, while the other abilities derive the
// modifier from the effective score alone.
int32_t CPanelLevelUpAbilities::ShownModifier(const CQDCCreatureStats& a_stats, int32_t a_nAbility)
{
    if (a_nAbility == CQDCCreatureStats::kDexterity) {
        return a_stats.GetDEXModifier();
    }
    return CQDCCreatureStats::GetAbilityModifier(a_stats.m_anAbilities[a_nAbility]);
}

// Writes the plus sign in the format, because %d prints a sign for negative numbers alone: 16 with
// modifier 3 gives "16 (+3)", and 8 with -1 gives "8 (-1)".
CTavString CPanelLevelUpAbilities::ValueText(uint8_t a_nScore, int32_t a_nModifier)
{
    CTavString l_sText;
    l_sText.Format(a_nModifier >= 0 ? "%d (+%d)" : "%d (%d)", static_cast<int>(a_nScore), static_cast<int>(a_nModifier));
    return l_sText;
}

void CPanelLevelUpAbilities::ShowValues()
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr) {
        return;
    }
    for (int32_t i = 0; i < kAbilities; ++i) {
        m_values[i].m_text.SetText(ValueText(l_pStats->m_anAbilities[i], ShownModifier(*l_pStats, i)));
    }
}

void CPanelLevelUpAbilities::ShowAbilityHelp(int32_t a_nIndex)
{
    using namespace panellevelup_cpp;
    // kGeneralHelp itself is a valid index, as kHelp has one row more than there are abilities.
    if (a_nIndex < 0 || a_nIndex > kGeneralHelp) {
        return;
    }
    m_nHelpIndex = a_nIndex;
    m_help.SetTitleStrRef(kHelp[a_nIndex][0]);
    CQDCCreatureStatsFull* l_pStats = GetStats();
    // Without stats, an ability's help still shows its description but leaves out the block of
    // numbers.
    if (a_nIndex == kGeneralHelp || l_pStats == nullptr) {
        m_help.SetBodyStrRef(kHelp[a_nIndex][1]);
        return;
    }
    const int32_t l_nBase = l_pStats->m_anBaseAbilities[a_nIndex];
    const int32_t l_nEffective = l_pStats->m_anAbilities[a_nIndex];
    const int32_t l_nModifier = ShownModifier(*l_pStats, a_nIndex);
    CTavString l_sBody;
    // Four lines come before the description: base score, difference, effective score and
    // modifier. A base of 14 with an effective score of 18 shows +4 on the second line.
    l_sBody.Format(l_nModifier >= 0 ? "%s: %d\n%s: %+d\n%s: %d\n%s: %+d\n\n" : "%s: %d\n%s: %+d\n%s: %d\n%s: %d\n\n",
                   chargen::TalkText(61919).CStr(), l_nBase, chargen::TalkText(6273).CStr(), l_nEffective - l_nBase,
                   chargen::TalkText(6275).CStr(), l_nEffective, chargen::TalkText(6274).CStr(), l_nModifier);
    m_help.SetBodyText(l_sBody + chargen::TalkText(static_cast<int32_t>(kHelp[a_nIndex][1])));
}

// Keeps the OK button and the points box in step with m_nPoints. Call it after each change to
// m_nPoints, or the button would keep its earlier state.
void CPanelLevelUpAbilities::UpdateOk()
{
    m_okButton.SetStepEnabled(m_nPoints > 0 ? 0 : 1);
    CTavString l_sPoints;
    l_sPoints.Format("%d", static_cast<int>(m_nPoints));
    m_points.m_text.SetText(l_sPoints);
}

void CPanelLevelUpAbilities::OnRaise(int32_t a_nAbility)
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    // A score is stored in one byte, so raising 255 would wrap to 0; the raise is refused instead.
    if (l_pStats == nullptr || m_nPoints <= 0 || a_nAbility < 0 || a_nAbility >= kAbilities ||
        l_pStats->m_anBaseAbilities[a_nAbility] == 255) {
        return;
    }
    SetBase(*l_pStats, a_nAbility, static_cast<uint8_t>(l_pStats->m_anBaseAbilities[a_nAbility] + 1));
    // A raise uses up the whole allowance, and m_nRaised remembers where it went so that OnLower
    // and OnRecommend can take it back.
    m_nPoints = 0;
    m_nRaised = a_nAbility;
    ShowAbilityHelp(a_nAbility);
    UpdateOk();
    ShowValues();
}

void CPanelLevelUpAbilities::OnLower(int32_t a_nAbility)
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    // Just the ability raised on this screen can be lowered, and only while its point is spent. No
    // score can therefore drop below the value it had before the raise.
    if (l_pStats == nullptr || m_nPoints != 0 || a_nAbility != m_nRaised || a_nAbility < 0 ||
        a_nAbility >= kAbilities) {
        return;
    }
    SetBase(*l_pStats, a_nAbility, static_cast<uint8_t>(l_pStats->m_anBaseAbilities[a_nAbility] - 1));
    m_nPoints = 1;
    m_nRaised = -1;
    ShowAbilityHelp(a_nAbility);
    UpdateOk();
    ShowValues();
}

// All six up buttons share this callback, so the button that was clicked is found by comparing its
// address with the event source.
void CPanelLevelUpAbilities::OnUpClicked()
{
    for (int32_t i = 0; i < kAbilities; ++i) {
        if (GuiEventSource() == &m_up[i]) {
            OnRaise(i);
        }
    }
}

void CPanelLevelUpAbilities::OnDownClicked()
{
    for (int32_t i = 0; i < kAbilities; ++i) {
        if (GuiEventSource() == &m_down[i]) {
            OnLower(i);
        }
    }
}

void CPanelLevelUpAbilities::OnLabelClicked()
{
    // The cast gives null when the event source is not a CCharGenLabel, and the click is then
    // ignored.
    if (auto* l_pLabel = dynamic_cast<CCharGenLabel*>(GuiEventSource())) {
        ShowAbilityHelp(l_pLabel->m_nValue);
    }
}

void CPanelLevelUpAbilities::OnRecommend()
{
    using namespace panellevelup_cpp;
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr) {
        return;
    }
    // Takes back an earlier raise before choosing, so that pressing the button repeatedly does not
    // add a point each time.
    if (m_nPoints == 0 && m_nRaised >= 0) {
        SetBase(*l_pStats, m_nRaised, static_cast<uint8_t>(l_pStats->m_anBaseAbilities[m_nRaised] - 1));
        m_nPoints = 1;
        m_nRaised = -1;
    }
    CTavString l_sAttribute;
    // With no package data the player is left with the returned point unspent, and the refreshed
    // values show the lowered score.
    if (!chargen::PackagesLoadable()) {
        ShowValues();
        UpdateOk();
        return;
    }
    // A row without a readable "Attribute" counts as strength.
    chargen::ReadPackageColumn(*l_pStats, "Attribute", l_sAttribute);
    int32_t l_nAbility = CQDCCreatureStats::kStrength;
    for (const auto& r_attribute : kAttributes) {
        if (l_sAttribute == r_attribute.m_pText) {
            l_nAbility = r_attribute.m_nAbility;
            break;
        }
    }
    // A recommended score already at 255 is left alone. The point then stays unspent and UpdateOk
    // keeps the OK button disabled.
    if (l_pStats->m_anBaseAbilities[l_nAbility] != 255) {
        SetBase(*l_pStats, l_nAbility, static_cast<uint8_t>(l_pStats->m_anBaseAbilities[l_nAbility] + 1));
        m_nRaised = l_nAbility;
        m_nPoints = 0;
    }
    ShowValues();
    UpdateOk();
}

void CPanelLevelUpAbilities::OnOk()
{
    // Guards the step itself as well as the button: the screen does not move on while a point is
    // unspent.
    if (m_nPoints > 0) {
        return;
    }
    // The handing is taken from this screen while it still exists and passed to the skill screen
    // for the same creature. Close comes last, because the screen's members must not be used after
    // it.
    const chargen::Handing l_handing = chargen::TakeHanding(*this);
    auto* l_pSkills = new CPanelCharGenSkills(m_oidCreature, 1);
    chargen::HandOver(l_handing, l_pSkills);
    // Delete-on-close: the screen goes.
    Close(kResultDone);
}

void CPanelLevelUpAbilities::OnCancel()
{
    Close(2);
}

// ---- CPanelLevelUpSummary ----

CPanelLevelUpSummary::CPanelLevelUpSummary(const CTavString& a_sSummary, const CQDCCreatureStats* a_pBefore,
                                           const CQDCCreatureStats* a_pAfter)
    : m_sSummary(a_sSummary), m_pBefore(a_pBefore), m_pAfter(a_pAfter)
{
    // The two stats sets given to the constructor are read when OK is clicked, not here, so they
    // must still exist at that time.
    SetLayoutName("CG_LVLUP_SUMMARY");
}

void CPanelLevelUpSummary::OnModelLoaded()
{
    m_okButton.BindByTag(this, "OkButton");
    m_okButton.SetClickCallback(this, &CPanelLevelUpSummary::OnOk);
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelLevelUpSummary::OnCancel);
    m_edit.BindByTag(this, "EditBox");
    m_edit.BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
}

void CPanelLevelUpSummary::Refresh()
{
    // The text comes ready-made from the constructor; this screen computes nothing from the stats
    // it holds.
    m_edit.SetText(m_sSummary);
    m_edit.SetReadOnly(true);
}

void CPanelLevelUpSummary::OnOk()
{
    // The level-up is sent at most once per screen, even if OK is clicked again while the screen
    // is still up.
    if (m_bSent != 0) {
        return;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
    if (l_pMessage == nullptr || m_pBefore == nullptr || m_pAfter == nullptr) {
        return;
    }
    l_pMessage->SendLevelUp(*m_pBefore, *m_pAfter);
    // Set after the send, so a click that returned early for lack of a message object or stats can
    // be repeated.
    m_bSent = 1;
}
