// The spell screen ("CG_SPELLS") of a bard, sorcerer or wizard: the spells the character learns at
// this level, spell level by spell level, each add and remove going straight into the character's
// known spells of the class slot being levelled. A wizard picks 3 plus its intelligence modifier at
// its first level (its cantrips come by themselves) and 2 at every later level, at any spell
// levels; a bard or sorcerer picks what its spells-known table leaves at each level, and the
// screen moves on to the next level by itself when one is done.
//
//   OK       0x8011 new character, and a sorcerer or wizard in either mode (the familiar screen
//            follows); 0x8016 when a bard's level-up ends here
//   Cancel   3 new character, 2 level-up, 0 when the character is gone
//
// The two information panels ("CG_SPELLINFO") show a spell (CPanelCharGenSpellInfo) or any title,
// text and icon (CPanelCharGenInfoText); Close and Escape close them with 0 and delete them.
//
// Ownership: each panel deletes itself as it closes; the lists own their entries, the screen its
// copy of the start spells.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "clientchargen/panelchargendomain.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guiscrolledit.h"
#include "guitoolkit/guiscrolllist.h"
#include "guitoolkit/guitabgroup.h"
#include "guitoolkit/guitextbutton.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CGuiIcon;
class CQDSpell;

class CPanelCharGenSpells final : public CPanelCharGenClassStep {
public:
    static constexpr uint32_t kResultSpells = 0x8011;
    static constexpr int32_t kLevels = 10;
    static constexpr uint8_t kBard = 1;
    static constexpr uint8_t kSorcerer = 9;
    static constexpr uint8_t kWizard = 10;
    static constexpr uint8_t kNoLevel = 255;

    struct TabRow {
        const char* m_pIcon;
        int32_t m_nTooltip;
    };
    static const TabRow kTabRows[kLevels];

    CPanelCharGenSpells(uint32_t a_oidCharacter, int32_t a_bLevelUp);
    ~CPanelCharGenSpells() override;

    void OnModelLoaded() override;
    // Deletes the entries taken away by their own arrows, once their clicks have returned.
    int32_t Update(float a_fSeconds) override;

    void OnLayout();
    // 0 on opening and reset, 1 after Recommend.
    void SetUp(int32_t a_bRecommending);
    int FillLevel(int32_t a_nLevel);
    void UpdateOkButton();
    void OnAdd();
    void OnRemove();
    void OnAvailableInfo();
    void OnKnownInfo();
    void OnReset();
    void OnRecommend();
    void OnOk();
    void OnCancel() { CancelStep(); }

    // The class of the slot being levelled; 255 without a character.
    uint8_t GetClass() const;
    // The opposition school of a wizard's school; -1 for none (any other class, school 0).
    int32_t GetOppositionSchool() const;
    // Whether the spell may be offered at the level: the class has it there, it is not of the
    // opposition school and its expansion is installed.
    bool IsCandidate(int32_t a_nSpell, uint8_t a_nLevel) const;
    bool KnowsAtLevel(int32_t a_nSpell, uint8_t a_nLevel) const;

    CCharGenLabel m_title;
    CCharGenButton m_cancelButton;
    CCharGenButton m_okButton;
    CCharGenButton m_recommendButton;
    CCharGenButton m_resetButton;
    CGuiScrollList m_availBox;
    CGuiScrollList m_knownBox;
    CGuiLabel m_availTitle{1};
    CGuiLabel m_knownTitle{1};
    CGuiLabel m_remainLabel{1};
    CGuiLabel m_emptyLabel{1};
    CGuiLabel m_cannotLearn{1};
    CGuiSelectButton m_tabs[kLevels];
    CGuiTabGroup m_tabGroup;

    int16_t m_nToPick = 0;
    uint8_t m_nLevelShown = 0;
    uint8_t m_abLevelDone[kLevels] = {};
    std::vector<int32_t> m_aStartSpells[kLevels];
    bool m_bLaidOut = false;
    bool m_bEmptyShown = false;
    bool m_bCannotLearnShown = false;
    // Entries out of view that go at the next update.
    std::vector<std::unique_ptr<CGuiCheckBox>> m_aGone;

private:
    void AddEntry(CGuiScrollList& r_list, int32_t a_nSpell, bool a_bAvailable);
    void ShowRemaining();
    void ShowEmpty(bool a_bShow);
    void ShowCannotLearn(bool a_bShow);
    // The level shown is done unless spells remain and an enabled entry is still offered.
    void RecomputeLevelDone();
    int OnNothingSelected(int32_t) { return 1; }
    void SelectTab(int32_t a_nLevel);
};

// The panel of "CG_SPELLINFO" with its controls; the two information panels fill it.
class CPanelCharGenInfoBase : public CPanelCentered {
public:
    CPanelCharGenInfoBase();
    ~CPanelCharGenInfoBase() override;

    void OnModelLoaded() override;
    int OnEscape() override
    {
        OnClose();
        return 1;
    }
    using CPanelCentered::OnClose;  // the close with a result stays the panel's own
    void OnClose() { CloseOnTop(0); }

    CGuiTextButton m_closeButton;
    CGuiScrollEdit m_editBox;
    CGuiLabel m_titleLabel{1};
    std::unique_ptr<CGuiIcon> m_pIcon;
    CTavString m_sTitle;
    CTavString m_sBody;
    CResRef m_cIcon;
};

class CPanelCharGenInfoText final : public CPanelCharGenInfoBase {
public:
    CPanelCharGenInfoText(const CTavString& a_sTitle, const CTavString& a_sBody, const CResRef& a_cIcon);
};

class CPanelCharGenSpellInfo final : public CPanelCharGenInfoBase {
public:
    explicit CPanelCharGenSpellInfo(int32_t a_nSpell);

    int32_t m_nSpell;
    // Null for a spell id the rules do not hold.
    const CQDSpell* m_pSpell = nullptr;
};
