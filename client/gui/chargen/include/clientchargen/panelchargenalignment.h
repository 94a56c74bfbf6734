// CPanelCharGenAlignment ("CG_ALIGNMENT"): the nine alignments of the character being built as
// one group of select buttons, the ones the class forbids greyed out and not selectable. OK
// writes the chosen alignment as two 0-100 values and closes with 0x8001; Cancel closes with 2.
//
//   group index = 3 x law-chaos row + good-evil column
//                 rows:    lawful 0 (85)   neutral 1 (50)   chaotic 2 (15)
//                 columns: good 0 (85)     neutral 1 (50)   evil 2 (15)
//
// Help entry 0 is the general text; entry i + 1 belongs to group index i.
#pragma once

#include <cstdint>

#include "clientchargen/panelchargensteps.h"

class CPanelCharGenAlignment final : public CPanelCharGenStep {
public:
    static constexpr uint32_t kResultAlignment = 0x8001;
    static constexpr int32_t kAlignments = 9;
    static constexpr int32_t kLawfulGood = 0;
    static constexpr int32_t kLawfulNeutral = 1;
    static constexpr int32_t kTrueNeutral = 4;
    static constexpr int32_t kChaoticGood = 6;
    static constexpr int32_t kChaoticNeutral = 7;

    explicit CPanelCharGenAlignment(uint32_t a_oidCharacter);

    void OnModelLoaded() override;
    void Refresh() override;
    void OnOk();
    void OnRecommend();
    void OnTitleClicked();
    int OnAlignmentSelected(int32_t a_nIndex);
    void ShowHelp(int32_t a_nEntry);

    // The group index of the values (70 or more the high side, 30 or less the low side).
    static int32_t IndexOfValues(uint8_t a_nLawChaos, uint8_t a_nGoodEvil);
    // The value an index gives each axis: 85, 50 or 15.
    static uint8_t LawChaosOfIndex(int32_t a_nIndex);
    static uint8_t GoodEvilOfIndex(int32_t a_nIndex);
    // Whether the class allows the alignment of the index.
    static bool IsAllowed(uint8_t a_nClass, int32_t a_nIndex);
    static int32_t RecommendedIndex(uint8_t a_nClass);

    CCharGenHelpBox m_help;
    CCharGenButton m_recommendButton;
    CGuiTextSelectButton m_buttons[kAlignments];
    CGuiTabGroup m_group;

private:
    uint8_t ClassBeingTaken() const;
};
