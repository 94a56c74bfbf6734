/*
 * Lets the player pick one of nine alignments, limited by the class being taken. An alignment is
 * handled as an index of three rows (law to chaos) by three columns (good to evil), and the button
 * group, help table and class rules all share that numbering. Refresh turns the character's two
 * axis values into an index and selects it; clicks change only the group's selection, and OnOk
 * turns that back into axis values.
 */
#include "clientchargen/panelchargenalignment.h"

#include "clientworld/qdccreature.h"

namespace panelchargenalignment_cpp {

constexpr const char* kTags[CPanelCharGenAlignment::kAlignments] = {
    "LGButton", "LNButton", "LEButton", "NGButton", "TNButton", "NEButton", "CGButton", "CNButton", "CEButton"};
// (caption, text) of the help box: entry 0 general, entry i + 1 group index i.
constexpr uint32_t kHelp[CPanelCharGenAlignment::kAlignments + 1][2] = {
    {260, 458}, {468, 452}, {469, 453}, {467, 451}, {471, 455},
    {472, 456}, {470, 454}, {465, 449}, {466, 450}, {464, 448}};
// One value from each of Band's ranges, so an index turned into values and back gives the same
// index.
constexpr uint8_t kAxisValues[3] = {85, 50, 15};

// 70 and above gives 0, 31 to 69 gives 1, and 30 or less gives 2.
int32_t Band(uint8_t a_nValue)
{
    if (a_nValue >= 70) {
        return 0;
    }
    return a_nValue > 30 ? 1 : 2;
}

}  // namespace panelchargenalignment_cpp

CPanelCharGenAlignment::CPanelCharGenAlignment(uint32_t a_oidCharacter)
    : CPanelCharGenStep(a_oidCharacter, "CG_ALIGNMENT")
{
}

// Law-chaos 50 with good-evil 85 gives 3 * 1 + 0 = 3, the place of "NGButton".
int32_t CPanelCharGenAlignment::IndexOfValues(uint8_t a_nLawChaos, uint8_t a_nGoodEvil)
{
    using namespace panelchargenalignment_cpp;
    return 3 * Band(a_nLawChaos) + Band(a_nGoodEvil);
}

// Index 7 lies in row 2 and gives 15, while GoodEvilOfIndex takes its column, 1, and gives 50.
uint8_t CPanelCharGenAlignment::LawChaosOfIndex(int32_t a_nIndex)
{
    return panelchargenalignment_cpp::kAxisValues[(a_nIndex / 3) % 3];
}

uint8_t CPanelCharGenAlignment::GoodEvilOfIndex(int32_t a_nIndex)
{
    return panelchargenalignment_cpp::kAxisValues[a_nIndex % 3];
}

// Row 0 is lawful and column 1 is neutral between good and evil. Class 3 may therefore take 1, 3,
// 4, 5 and 7. Unlisted classes, including the 255 of missing stats, may take any.
bool CPanelCharGenAlignment::IsAllowed(uint8_t a_nClass, int32_t a_nIndex)
{
    const int32_t l_nRow = a_nIndex / 3;
    const int32_t l_nColumn = a_nIndex % 3;
    switch (a_nClass) {
    case 0:
    case 1:
        return l_nRow != 0;
    case 3:
        // Neutral on at least one axis.
        return l_nRow == 1 || l_nColumn == 1;
    case 5:
        return l_nRow == 0;
    case 6:
        return a_nIndex == kLawfulGood;
    default:
        return true;
    }
}

// Has to agree with IsAllowed, because OnRecommend selects the result without asking it.
int32_t CPanelCharGenAlignment::RecommendedIndex(uint8_t a_nClass)
{
    switch (a_nClass) {
    case 0:
    case 9:
        return kChaoticNeutral;
    case 1:
    case 4:
    case 7:
        return kChaoticGood;
    case 2:
    case 5:
    case 10:
        return kLawfulNeutral;
    case 3:
    case 8:
        return kTrueNeutral;
    default:
        return kLawfulGood;
    }
}

uint8_t CPanelCharGenAlignment::ClassBeingTaken() const
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    return l_pStats != nullptr ? l_pStats->GetLevelUpClass() : 255;
}

void CPanelCharGenAlignment::OnModelLoaded()
{
    m_help.BindByTag(this, "HelpEdit");
    ShowHelp(0);
    BindCommon(this, &CPanelCharGenAlignment::OnOk);
    m_title.m_nValue = 0;
    m_title.SetClickCallback(this, &CPanelCharGenAlignment::OnTitleClicked);
    m_recommendButton.BindByTag(this, "RecommendButton");
    m_recommendButton.SetClickCallback(this, &CPanelCharGenAlignment::OnRecommend);
    for (int32_t i = 0; i < kAlignments; ++i) {
        m_buttons[i].BindByTag(this, panelchargenalignment_cpp::kTags[i]);
        // Added in index order, since the group's selection number is used directly as the
        // alignment index.
        m_group.Add(&m_buttons[i]);
    }
    m_group.SetSelectionCallback(this, &CPanelCharGenAlignment::OnAlignmentSelected);
}

void CPanelCharGenAlignment::Refresh()
{
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats == nullptr) {
        return;
    }
    const uint8_t l_nClass = ClassBeingTaken();
    for (int32_t i = 0; i < kAlignments; ++i) {
        const bool l_bAllowed = IsAllowed(l_nClass, i);
        m_buttons[i].SetEnabled(l_bAllowed ? 1 : 0);
        chargen::ColourCaption(m_buttons[i].m_text, l_bAllowed);
    }
    const int32_t l_nCurrent = IndexOfValues(l_pStats->m_nLawfulChaotic, l_pStats->m_nGoodEvil);
    m_group.Select(l_nCurrent);
    ShowHelp(l_nCurrent + 1);
}

void CPanelCharGenAlignment::ShowHelp(int32_t a_nEntry)
{
    if (a_nEntry < 0 || a_nEntry > kAlignments) {
        return;
    }
    m_help.SetTitleStrRef(panelchargenalignment_cpp::kHelp[a_nEntry][0]);
    m_help.SetBodyStrRef(panelchargenalignment_cpp::kHelp[a_nEntry][1]);
}

int CPanelCharGenAlignment::OnAlignmentSelected(int32_t a_nIndex)
{
    ShowHelp(a_nIndex + 1);
    return 1;
}

void CPanelCharGenAlignment::OnTitleClicked()
{
    ShowHelp(m_title.m_nValue);
}

void CPanelCharGenAlignment::OnRecommend()
{
    const int32_t l_nIndex = RecommendedIndex(ClassBeingTaken());
    m_group.Select(l_nIndex);
    ShowHelp(l_nIndex + 1);
}

void CPanelCharGenAlignment::OnOk()
{
    // Confirming stores the band's fixed value, so a law-chaos of 92 becomes 85 even if the
    // selection was not changed. An index outside the table leaves the stats alone, but the step
    // still finishes.
    const int32_t l_nIndex = m_group.m_nSelected;
    CQDCCreatureStatsFull* l_pStats = GetStats();
    if (l_pStats != nullptr && l_nIndex >= 0 && l_nIndex < kAlignments) {
        l_pStats->m_nGoodEvil = GoodEvilOfIndex(l_nIndex);
        l_pStats->m_nLawfulChaotic = LawChaosOfIndex(l_nIndex);
    }
    Finish(kResultAlignment);
}
