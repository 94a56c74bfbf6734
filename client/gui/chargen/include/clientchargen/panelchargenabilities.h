// CPanelCharGenAbilities ("CG_ATTRIBUTES"): the six ability scores of the character being built,
// bought with points. Every press goes straight into the statistics; OK (0x8003) is possible
// only once every point is spent; Cancel (2) keeps what was bought.
//
//   cost of raising base b by one:  b <= 13: 1   b = 14, 15: 2   b >= 16: 3   (bases 8 to 18)
//   lowering from b refunds the cost of raising from b - 1; 8 to 18 costs 16 in all
//
// The casting ability of classes 1 and 9 (charisma), 10 (intelligence) and 2, 3, 6, 7 (wisdom)
// cannot be lowered to an effective score below 11.
#pragma once

#include <cstdint>

#include "clientchargen/panelchargensteps.h"
#include "guitoolkit/guibutton.h"

class CPanelCharGenAbilities final : public CPanelCharGenStep {
public:
    static constexpr uint32_t kResultAbilities = 0x8003;
    static constexpr int32_t kAbilities = 6;
    static constexpr int32_t kGeneralHelp = 6;
    static constexpr uint8_t kLowestBase = 8;
    static constexpr uint8_t kHighestBase = 18;
    static constexpr int32_t kCastingFloor = 11;

    explicit CPanelCharGenAbilities(uint32_t a_oidCharacter);

    void OnModelLoaded() override;
    void Refresh() override;
    // A screen that opened without its character closes with 0 at its first update, once the
    // opening has returned.
    int32_t Update(float a_fSeconds) override;
    void OnOk();
    void OnRecommend();
    void OnUp(int32_t a_nAbility);
    void OnDown(int32_t a_nAbility);
    void ShowHelp(int32_t a_nHelp);

    // What raising a base by one costs.
    static int32_t RaiseCost(uint8_t a_nBase);
    // Whether the class keeps the ability at an effective score above 11 at the least.
    static bool IsCastingAbility(uint8_t a_nClass, int32_t a_nAbility);
    // "%d (+%d)", or "%d (%d)" for a negative modifier.
    static CTavString ValueText(int32_t a_nScore, int32_t a_nModifier);

    CCharGenLabel m_nameLabels[kAbilities];
    CCharGenLabel m_valueLabels[kAbilities];
    CGuiRepeatButton m_downButtons[kAbilities];
    CGuiRepeatButton m_upButtons[kAbilities];
    CCharGenLabel m_pointsEdit;
    CCharGenLabel m_costEdit;
    CCharGenHelpBox m_help;
    CCharGenButton m_recommendButton;
    int32_t m_nHelp = kGeneralHelp;
    int32_t m_bCharacterGone = 0;

private:
    // The effective score and modifier as shown (dexterity with its modifier adjustment).
    int32_t Modifier(const CQDCCreatureStats& a_stats, int32_t a_nAbility) const;
    static int32_t RaceAdjustment(const CQDCCreatureStats& a_stats, int32_t a_nAbility);
    static void SetBase(CQDCCreatureStats& r_stats, int32_t a_nAbility, uint8_t a_nBase);
    void ShowValue(int32_t a_nAbility);
    void ShowPoints();
    void ShowCost(int32_t a_nAbility);
    void UpdateOk();
    void OnTitleClicked();
    void OnLabelClicked();
    template <int A>
    void OnUpAbility()
    {
        OnUp(A);
    }
    template <int A>
    void OnDownAbility()
    {
        OnDown(A);
    }
};
