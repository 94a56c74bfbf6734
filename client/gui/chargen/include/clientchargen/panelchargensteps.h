// The step screens of character generation. Each is a centred top panel that the main screen
// opens on top of itself with the object id of the character being built; each looks the
// character up again by that id whenever it needs it (and does nothing when it is gone), writes
// the player's choice straight into the character's statistics, and closes with a result code
// that names the finished step (2 for Cancel and Escape), deleting itself.
//
//   screen        layout         OK result
//   gender        "CG_SEX"       0x8017 gender changed, 0x800d unchanged
//   race          "CG_RACE"      0x800a
//   portrait      "CG_PORTRAIT"  0x8009
//   class         "CG_CLASS"     0x8004
//
// The later steps have their own files: alignment ("CG_ALIGNMENT", 0x8001), abilities
// ("CG_ATTRIBUTES", 0x8003), package ("CG_PACKAGE", 0x8008), appearance ("CG_APPEARANCE",
// 0x8002) and information ("CG_CHAR_INFO", 0x8007).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "clientchargen/chargencontrols.h"
#include "clientchargen/chargenportraitlist.h"
#include "guitoolkit/guiicon.h"
#include "guitoolkit/guiscrolllist.h"
#include "guitoolkit/guitabgroup.h"
#include "guitoolkit/panel.h"
#include "tavbase/resref.h"

class CPanelEditPopup;
class CQDCCreature;
class CQDCCreatureStats;
class CQDCCreatureStatsFull;

class CPanelCharGenStep : public CPanelCentered {
public:
    static constexpr uint32_t kResultCancel = 2;

    CPanelCharGenStep(uint32_t a_oidCharacter, const char* a_pLayout);

    // Null when the character is gone.
    CQDCCreature* GetCharacter() const;
    CQDCCreatureStatsFull* GetStats() const;
    // Closes with the result and deletes the screen: nothing of it is touched afterwards.
    void Finish(uint32_t a_nResult) { CloseOnTop(a_nResult); }
    void OnCancel() { Finish(kResultCancel); }
    int OnEscape() override
    {
        OnCancel();
        return 1;
    }

    uint32_t m_oidCharacter;
    CCharGenLabel m_title;
    CCharGenButton m_okButton;
    CCharGenButton m_cancelButton;

protected:
    // Title, OK (to the given handler) and Cancel.
    template <class T>
    void BindCommon(T* a_pScreen, void (T::*a_pOk)())
    {
        m_title.BindByTag(this, "Title");
        m_okButton.BindByTag(this, "OkButton");
        m_okButton.SetClickCallback(a_pScreen, a_pOk);
        m_cancelButton.BindByTag(this, "CancelButton");
        m_cancelButton.SetClickCallback(static_cast<CPanelCharGenStep*>(this), &CPanelCharGenStep::OnCancel);
    }
};

// ---- Gender ----
class CPanelCharGenGender final : public CPanelCharGenStep {
public:
    static constexpr uint32_t kResultChanged = 0x8017;
    static constexpr uint32_t kResultSame = 0x800d;

    explicit CPanelCharGenGender(uint32_t a_oidCharacter);

    void OnModelLoaded() override;
    void Refresh() override;
    void OnOk();
    int OnGenderSelected(int32_t a_nIndex);
    void OnTitleClicked();

    CCharGenHelpBox m_help;
    CGuiTextSelectButton m_male;
    CGuiTextSelectButton m_female;
    CGuiTabGroup m_group;

private:
    void ShowHelp(int32_t a_nIndex);
};

// ---- Race ----
class CPanelCharGenRace final : public CPanelCharGenStep {
public:
    static constexpr uint32_t kResultRace = 0x800a;
    static constexpr int32_t kRaces = 7;
    static constexpr int32_t kHalfElf = 4;
    static constexpr int32_t kHuman = 6;
    static constexpr int32_t kSubRaceLength = 20;
    static constexpr uint32_t kSubRacePrompt = 8185;

    explicit CPanelCharGenRace(uint32_t a_oidCharacter);
    ~CPanelCharGenRace() override;

    void OnModelLoaded() override;
    void Refresh() override;
    // Runs a confirmation the subrace prompt asked for, after the prompt is gone.
    int32_t Update(float a_fSeconds) override;
    void OnOk();
    int OnRaceSelected(int32_t a_nIndex);
    void OnRecommend();
    void OnSubRace();
    void OnSubRaceEntered(const CTavString& a_sText);
    void OnTitleClicked();

    CCharGenHelpBox m_help;
    CCharGenButton m_recommendButton;
    CCharGenButton m_subRaceButton;
    CGuiTextSelectButton m_raceButtons[kRaces];
    CGuiTabGroup m_group;
    int32_t m_bSubRaceEntered = 0;
    // Set by the prompt's callback: the race is confirmed at the next update, once the prompt has
    // closed, so that nothing the prompt still touches is deleted under it.
    int32_t m_bConfirmPending = 0;
    CPanelEditPopup* m_pPrompt = nullptr;
};

// ---- Portrait ----
class CPanelCharGenPortrait final : public CPanelCharGenStep {
public:
    static constexpr uint32_t kResultPortrait = 0x8009;

    explicit CPanelCharGenPortrait(uint32_t a_oidCharacter);

    void OnModelLoaded() override;
    void Refresh() override;
    void OnOk();
    int OnPortraitSelected(int32_t a_nIndex);

    CCharGenPortraitList m_list;
    CGuiObject m_preview;
    // The picture the preview shows ("H" size of the base name).
    CResRef m_cPreview;

private:
    void ShowPreview(const CResRef& a_cBase);
};

// ---- Class ----
// A class entry of the list: its icon hangs on the entry's "icon" node.
class CCharGenClassEntry final : public CGuiTextSelectButton {
public:
    std::unique_ptr<CGuiIcon> m_pIcon;
};

class CPanelCharGenClass final : public CPanelCharGenStep {
public:
    static constexpr uint32_t kResultClass = 0x8004;
    static constexpr int32_t kModeNew = 0;
    static constexpr int32_t kModeLevelUp = 1;
    static constexpr uint8_t kRecommendedNew = 4;
    static constexpr uint8_t kHighestNewClass = 10;
    // Entries are this many pixels high; from the fifth on the list scrolls to the selected one.
    static constexpr int32_t kEntryHeight = 44;

    CPanelCharGenClass(uint32_t a_oidCharacter, int32_t a_bLevelUp);
    ~CPanelCharGenClass() override;

    void OnModelLoaded() override;
    void Refresh() override;
    void OnOk();
    int OnClassSelected(int32_t a_nIndex);
    void OnRecommend();
    void OnTitleClicked();

    // Whether the class may be chosen for this character in this mode.
    bool IsSelectable(uint8_t a_nClass) const;
    // The index of the class's entry; -1 when it is not listed.
    int32_t FindEntry(uint8_t a_nClass) const;
    // Base score and unspent points of the casting ability's head start.
    static void ApplyCastingHeadStart(CQDCCreatureStats& r_stats, uint8_t a_nClass);
    // Default alignment (lawful-chaotic, good-evil) of a new character's class.
    static void ApplyDefaultAlignment(CQDCCreatureStats& r_stats, uint8_t a_nClass);
    // The expansion a class id belongs to: 0 none, 1 the first, 2 the second.
    static int32_t ClassExpansion(uint8_t a_nClass);
    // A level-up goes on to the ability screen at every fourth total level, else to the skills.
    static bool OpensAbilityScreen(uint32_t a_nTotalLevel) { return a_nTotalLevel % 4 == 0; }

    struct Entry {
        // Owned by the list.
        CCharGenClassEntry* m_pButton;
        uint8_t m_nClass;
        bool m_bSelectable;
    };

    int32_t m_bLevelUp;
    CCharGenHelpBox m_help;
    CCharGenButton m_recommendButton;
    CGuiScrollList m_list;
    std::vector<Entry> m_entries;
    // The length of the feat list before a level-up granted its feats: later screens tell the new
    // feats by it.
    int32_t m_nFeatsBefore = 0;

private:
    void Fill();
};
