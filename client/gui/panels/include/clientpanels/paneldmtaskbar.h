// CPanelDMTaskBar: the game master's strip of switches in the in-game screen ("PNL_DM_TASKBAR",
// its own model, no layout): the creator and chooser toggles (the in-game GUI's hooks), trigger
// outlines, manifest or invisible to the players, pause, and the game's difficulty slider.
//
// Captions follow the real states: the trigger switch starts hidden (and the outlines with it),
// the manifest caption is the creature's, the pause caption the game's, checked every frame.
//
// Ownership: the in-game GUI owns the task bar; the bar owns its controls.
#pragma once

#include <cstdint>

#include "guitoolkit/guicallback.h"
#include "guitoolkit/guislider.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"

class CPanelDMTaskBar : public CPanel {
public:
    static constexpr uint32_t kCaptionCreator = 6578;
    static constexpr uint32_t kCaptionChooser = 6580;
    static constexpr uint32_t kCaptionTriggersShown = 61609;
    static constexpr uint32_t kCaptionTriggersHidden = 61610;
    static constexpr uint32_t kCaptionInvisible = 61607;
    static constexpr uint32_t kCaptionManifest = 61608;
    static constexpr uint32_t kCaptionPaused = 68540;
    static constexpr uint32_t kCaptionRunning = 61611;
    static constexpr int32_t kTooltipDifficulty = 110648;
    static constexpr int32_t kTooltipDifficultyOther = 61612;
    static constexpr int32_t kDifficulties = 5;
    static constexpr int32_t kDefaultDifficulty = 2;

    CPanelDMTaskBar();
    ~CPanelDMTaskBar() override;

    // The in-game GUI's toggles of the chooser and the creator.
    template <class T>
    void SetButtonHooks(T* a_pTarget, void (T::*a_pChooser)(), void (T::*a_pCreator)())
    {
        m_chooserButton.Set(a_pTarget, a_pChooser);
        m_creatorButton.Set(a_pTarget, a_pCreator);
    }
    // The in-game GUI's pause toggle.
    template <class T>
    void SetPauseHook(T* a_pTarget, void (T::*a_pPause)())
    {
        m_pauseHook.Set(a_pTarget, a_pPause);
    }

    void OnModelLoaded() override;
    void OnOpened() override;
    // Re-captions the pause button when the game's pause state changed.
    int32_t Update(float a_fSeconds) override;

    // The difficulty the server reports: the slider moves, nothing is sent back.
    void SetDifficultyFromServer(int32_t a_nValue);

    // The buttons' actions.
    void ToggleTriggers();
    void ToggleManifest();
    // Manifest (1) or invisible (0) to the players: the message, the creature's look and the
    // caption. The game master's own radial menu appears and disappears through it too.
    void SetManifest(int32_t a_bManifest);
    void OnDifficultyChanged(int32_t a_nValue);

    CGuiCallback<void()> m_chooserButton;
    CGuiCallback<void()> m_creatorButton;
    CGuiCallback<void()> m_pauseHook;

    CGuiTextButton m_creator;
    CGuiTextButton m_chooser;
    CGuiTextButton m_trigger;
    CGuiTextButton m_manifest;
    CGuiTextButton m_pause;
    CGuiSlider m_difficulty;

    // The captions shown, by talk-table number.
    uint32_t m_nTriggerCaption = kCaptionTriggersHidden;
    uint32_t m_nManifestCaption = kCaptionInvisible;
    uint32_t m_nPauseCaption = kCaptionRunning;
    int32_t m_bTriggersShown = 0;
    int32_t m_bManifest = 0;
    uint8_t m_nLastPause = 0;
    int32_t m_bSetByProgram = 0;
    // The slider's value as the bar last saw it, and its largest.
    int32_t m_nSliderValue = kDefaultDifficulty;
    int32_t m_nSliderMaximum = kDifficulties - 1;

private:
    void OnCreatorPressed() { m_creatorButton(); }
    void OnChooserPressed() { m_chooserButton(); }
    void OnPausePressed() { m_pauseHook(); }
    void Caption(CGuiTextButton& r_button, uint32_t a_nStrRef);
    void ShowTriggers(int32_t a_bShown);
    void CaptionPause(uint8_t a_nState);
};
