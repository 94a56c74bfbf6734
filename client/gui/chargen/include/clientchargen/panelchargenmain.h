// CPanelCharGenMain ("CG_MAIN"): the screen from which a new character is made step by step, or
// an existing character's portrait, looks, names and description are edited. It owns the
// character being built, a client creature registered in the client's object array (so it has an
// object id that every step screen gets and looks up again each time), opens each step screen on
// top of itself, shows the character growing in an embedded sheet, and on Play writes the
// character file and closes with 0x8006 for the character selection to take over.
//
// The order of the steps lives in the step buttons (enabled, done) and the highlighted button:
//
//   Gender -> Race -> Portrait -> Class -> Alignment -> Abilities -> Packages -> Customize -> Play
//                              \-> Customize (a game master's character)
//
// Redoing a step disables every later one again. Result codes of the step screens:
//   2 cancel   3 package chain cancelled   0x8001 alignment   0x8002 appearance   0x8003 abilities
//   0x8004 class   0x8006 played (to the owner)   0x8007 information   0x8008 / 0x800e package
//   0x8009 portrait   0x800a race   0x800d gender same   0x8017 gender changed
//
// Ownership: the screen owns the character (unregistered and deleted with the screen or on Reset),
// its embedded sheet and an appearance screen still open. It deletes itself when it closes; the
// client app remembers it while it is open (SetCharGenPanel) and deletes it when the front end is
// cleared (DeleteCharGenPanel).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "client/qdccreaturestats.h"
#include "clientchargen/chargencontrols.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "lumarin/safepointer.h"
#include "tavbase/resref.h"

class CPanelCharacterSheet;
class CPanelCharGenAppearance;
class CQDCCreature;

class CPanelCharGenMain final : public CPanelTop {
public:
    static constexpr uint32_t kResultBack = 2;
    // The package screen hands the package to the player's own choices (skills first).
    static constexpr uint32_t kResultConfigurePackage = 0;
    static constexpr uint32_t kResultPackageCancelled = 3;
    static constexpr uint32_t kResultAlignment = 0x8001;
    static constexpr uint32_t kResultAppearance = 0x8002;
    static constexpr uint32_t kResultAbilities = 0x8003;
    static constexpr uint32_t kResultClass = 0x8004;
    static constexpr uint32_t kResultPlayed = 0x8006;
    static constexpr uint32_t kResultInformation = 0x8007;
    static constexpr uint32_t kResultPackage = 0x8008;
    static constexpr uint32_t kResultPortrait = 0x8009;
    static constexpr uint32_t kResultRace = 0x800a;
    static constexpr uint32_t kResultGenderSame = 0x800d;
    static constexpr uint32_t kResultPackageByHand = 0x800e;
    static constexpr uint32_t kResultGenderChanged = 0x8017;
    static constexpr int32_t kModeNew = 0;
    static constexpr int32_t kModeCustomize = 1;
    static constexpr uint32_t kNoObject = 0x7f000000;
    // Sections of the embedded sheet as the steps complete.
    static constexpr uint32_t kSectionNames = 1;
    static constexpr uint32_t kSectionRace = 2;
    static constexpr uint32_t kSectionClass = 4;
    static constexpr uint32_t kSectionAbilities = 8;
    static constexpr uint32_t kSectionAlignment = 16;
    static constexpr const char* kPlaceholderPortrait = "GUI_PO_QDVLOGO_";
    static constexpr int32_t kSheetHeight = 482;

    explicit CPanelCharGenMain(int32_t a_bDungeonMaster);
    // Deletes the sheet, an appearance screen still open and the character; forgets the client
    // app's link to it.
    ~CPanelCharGenMain() override;

    // Builds the character and binds the controls as the screen opens.
    void OnModelLoaded() override;
    // A character that could not be made closes the screen with 0 at the first update after it
    // opened (its opener is still at work while it opens).
    void OnOpened() override;
    int32_t Update(float a_fSeconds) override;
    void Reposition() override;
    int OnEscape() override;

    // ---- The character being built ----
    // False when the creature could not be made or registered.
    bool BuildCharacter();
    void DeleteCharacter();
    // The character's id, a new character's when the game's objects went under it.
    uint32_t CharacterId();
    // The character under the screen's id; null when it is gone.
    CQDCCreature* GetCharacter() const;
    CQDCCreatureStats* GetCharacterStats() const;

    // ---- Steps ----
    void OnStepDone(uint32_t a_nResult);
    void OnAppearanceDone(uint32_t a_nResult);
    void ApplyClassAlignment();
    void SetEncouragedStep(CCharGenButton* a_pButton);
    void OnReset();
    void OnPlay();
    // The looks the appearance step left on the creature go into its statistics.
    static void CopyLooks(CQDCCreature& r_creature);
    void OnBack();

    void OnGender();
    void OnRace();
    void OnPortrait();
    void OnClass();
    void OnAlign();
    void OnAbilities();
    void OnPackages();
    void OnCustomize();

    // ---- screens of the hand-configured package ----
    // A screen that a step screen opened in its place: deleted with this screen as its own steps.
    void AdoptStep(CPanel* a_pStep) { TrackStep(a_pStep); }
    // The package screen's by-hand branch: the skill screen for the character being built.
    void OnConfigurePackage();
    // ---- end screens of the hand-configured package ----

    // ---- The front end's customised character ----
    // The statistics were replaced (the character file's): they become the character's, the sheet
    // shows them and the portrait step opens.
    void RefreshFromCreature();

    int32_t m_bDungeonMaster = 0;
    int32_t m_nMode = kModeNew;
    CCharGenLabel m_title;
    CCharGenButton m_alignButton;
    CCharGenButton m_abilitiesButton;
    CCharGenButton m_classButton;
    CCharGenButton m_customizeButton;
    CCharGenButton m_playButton;
    CCharGenButton m_packagesButton;
    CCharGenButton m_portraitButton;
    CCharGenButton m_raceButton;
    CCharGenButton m_genderButton;
    CCharGenButton m_cancelButton;
    CCharGenButton m_resetButton;
    std::unique_ptr<CPanelCharacterSheet> m_pSheet;
    uint32_t m_nSections = 0;
    uint32_t m_oidCreature = kNoObject;
    CResRef m_cClothing;
    CPanelCharGenAppearance* m_pAppearance = nullptr;
    CCharGenButton* m_pEncouraged = nullptr;
    // The statistics the front end hands over for a customised character.
    CQDCCreatureStats m_stats;
    int32_t m_nRefreshes = 0;
    // 1 once the character could not be made; the screen then closes as it opens.
    int32_t m_bBuildFailed = 0;
    // Character files that could not be written (each showed the error panel).
    int32_t m_nWriteFailures = 0;
    // The step screens this screen opened, guarded: one still open when the screen goes is closed
    // without reporting back to it.
    std::vector<std::pair<CPanel*, SafePointer<CGuiObjectLife>>> m_openSteps;

private:
    void Refresh() override;
    void ClearPackageChoices();
    void Disable(CCharGenButton& r_button);
    void AdvanceTo(CCharGenButton& r_button);
    // Opens a step screen on top with this screen as owner and OnStepDone as completion.
    void OpenStep(CPanelTop* a_pStep);
    void TrackStep(CPanel* a_pStep);
    void DeleteOpenSteps();
    void CloseAndDelete(uint32_t a_nResult);
};
