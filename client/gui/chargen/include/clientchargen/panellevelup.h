// Two screens of the in-game level-up, which works on a copy of the player's creature.
//
// CPanelLevelUpAbilities ("CG_LEVUP_ATTRIB"): at every fourth total level one base ability score
// rises by exactly one point. Opened with Open (not on top); OK opens the skill screen with this
// screen's owner and callback and closes with 0x8003; Cancel and Escape close with 2; a creature
// that is gone when the screen opens closes it with 0.
//
// CPanelLevelUpSummary ("CG_LVLUP_SUMMARY"): shows the text the level-up flow composed; OK sends
// the level-up request built from the statistics before and after, once (the server decides),
// and leaves the summary open until the flow ends; Cancel and Escape close with 2.
//
// Ownership: the ability screen deletes itself on closing; the summary is the flow's, as are both
// statistics it reads.
#pragma once

#include <cstdint>

#include "clientchargen/chargencontrols.h"
#include "guitoolkit/guibutton.h"
#include "guitoolkit/guiscrolledit.h"
#include "guitoolkit/panel.h"
#include "tavbase/tavstring.h"

class CQDCCreatureStats;
class CQDCCreatureStatsFull;

class CPanelLevelUpAbilities final : public CPanelCentered {
public:
    static constexpr uint32_t kResultDone = 0x8003;
    static constexpr int32_t kAbilities = 6;
    static constexpr int32_t kGeneralHelp = 6;

    explicit CPanelLevelUpAbilities(uint32_t a_oidCreature);

    void OnModelLoaded() override;
    void Refresh() override;
    int32_t Update(float a_fSeconds) override;
    int OnEscape() override
    {
        OnCancel();
        return 1;
    }

    void ShowValues();
    void ShowAbilityHelp(int32_t a_nIndex);
    void UpdateOk();
    void OnRaise(int32_t a_nAbility);
    void OnLower(int32_t a_nAbility);
    void OnLabelClicked();
    void OnRecommend();
    void OnOk();
    void OnCancel();

    // The value label's text: "%d (+%d)" or "%d (%d)".
    static CTavString ValueText(uint8_t a_nScore, int32_t a_nModifier);
    // The modifier shown for the ability (dexterity with its modifier adjustment).
    static int32_t ShownModifier(const CQDCCreatureStats& a_stats, int32_t a_nAbility);
    CQDCCreatureStatsFull* GetStats() const;

    uint32_t m_oidCreature;
    int32_t m_nPoints = 1;
    int32_t m_nRaised = -1;
    int32_t m_nHelpIndex = kGeneralHelp;
    // Set when the creature was gone as the screen opened.
    int32_t m_bGone = 0;
    CCharGenLabel m_title;
    CCharGenLabel m_names[kAbilities];
    CCharGenLabel m_values[kAbilities];
    CGuiButton m_up[kAbilities];
    CGuiButton m_down[kAbilities];
    CCharGenLabel m_points;
    CCharGenHelpBox m_help;
    CCharGenButton m_okButton;
    CCharGenButton m_cancelButton;
    CCharGenButton m_recommendButton;

private:
    void OnUpClicked();
    void OnDownClicked();
    // The screen's own base-score setter by ability index.
    static void SetBase(CQDCCreatureStats& r_stats, int32_t a_nAbility, uint8_t a_nScore);
};

class CPanelLevelUpSummary final : public CPanelCentered {
public:
    CPanelLevelUpSummary(const CTavString& a_sSummary, const CQDCCreatureStats* a_pBefore,
                         const CQDCCreatureStats* a_pAfter);

    void OnModelLoaded() override;
    void Refresh() override;
    int OnEscape() override
    {
        OnCancel();
        return 1;
    }
    void OnOk();
    void OnCancel() { CloseOnTop(2); }

    CTavString m_sSummary;
    const CQDCCreatureStats* m_pBefore;
    const CQDCCreatureStats* m_pAfter;
    int32_t m_bSent = 0;
    CGuiScrollEdit m_edit;
    CCharGenButton m_okButton;
    CCharGenButton m_cancelButton;
};
