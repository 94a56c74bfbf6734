// The sound options: CPanelOptionsSound ("OPTIONS_SOUND") sets the three volumes, the speakers and
// the class of 3D provider (software, hardware, hardware with environment effects), choosing the
// provider of the class from the "SoundProvider" table; CPanelOptionsAdvSound ("OPTIONS_ADVSOUND")
// chooses the provider by name, the 2D/3D balance and the effects level, and plays the balance
// test. Every control acts on the program's sound system at once; OK writes [Sound Options] of
// ".\qdv.ini"; Cancel puts back the volumes (the sound panel) or the balance (the advanced one).
//
// Ownership: the sound panel is deleted by its own OK and Cancel (its owner never deletes it); the
// advanced panel deletes itself when it closes. The sound panel opens the advanced one and forgets
// it when it closes.
#pragma once

#include <cstdint>
#include <vector>

#include "guitoolkit/guibutton.h"
#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guidimlabel.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guilistbox.h"
#include "guitoolkit/guislider.h"
#include "guitoolkit/guitabgroup.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "lumarin/safepointer.h"
#include "tavbase/tavstring.h"

class CPanelOptionsAdvSound;

// One provider of a class as the "SoundProvider" table ranks it; lower preferences come first.
struct CSoundProviderPreference {
    int32_t m_nProvider = 0;
    int32_t m_nPreference = 0;
    float m_fBias = 0.0f;
};

class CPanelOptionsSound : public CPanelCentered {
public:
    static constexpr const char* kLayout = "OPTIONS_SOUND";
    static constexpr int32_t kVolumeSteps = 21;
    static constexpr int32_t kSpeakerTypes = 6;
    // The speaker type a sound system without speaker choice reports.
    static constexpr int32_t kNoSpeakerChoice = 255;
    enum EVolume : uint8_t { kSoundFX = 0, kMusic, kVoices, kVolumes };
    enum EClass : uint8_t { kEffects = 0, kHardware, kSoftware, kClasses };

    CPanelOptionsSound();
    ~CPanelOptionsSound() override;

    void OnModelLoaded() override { BindControls(); }
    int OnEscape() override { return OnHotKey(); }

    void BindControls();
    // The three lists from "SoundProvider" for the providers the sound system has.
    void BuildProviderLists();
    void OnSoundFXChanged(int32_t a_nPosition);
    void OnMusicChanged(int32_t a_nPosition);
    void OnVoiceChanged(int32_t a_nPosition);
    int OnSpeakerSelected(int32_t a_nIndex);
    void OnHardwareToggled(int32_t a_bChecked);
    void OnEAXToggled(int32_t a_bChecked);
    void OnAdvancedClicked();
    void OnAdvancedClosed(uint32_t a_nResult);
    void OnOk();
    void OnCancel();
    int OnHotKey();
    void ApplyProvider();
    void SaveSettings();

    // The slider position of a volume and the volume of a position.
    static int32_t VolumePosition(float a_fVolume);
    static float PositionVolume(int32_t a_nPosition) { return static_cast<float>(a_nPosition) * 0.05f; }
    const std::vector<CSoundProviderPreference>& GetList(EClass a_nClass) const { return m_aLists[a_nClass]; }
    CPanelOptionsAdvSound* GetAdvancedPanel() const { return m_pAdvanced; }

    CGuiLayoutTextButton m_okButton;
    CGuiLayoutTextButton m_cancelButton;
    CGuiButton m_xButton;
    CGuiLayoutTextButton m_advancedButton;
    CGuiSlider m_aVolumeSliders[kVolumes];
    CGuiLabel m_aVolumeLabels[kVolumes] = {CGuiLabel(1), CGuiLabel(1), CGuiLabel(1)};
    CGuiCheckBox m_aSpeakerBoxes[kSpeakerTypes];
    CGuiDimLabel m_aSpeakerLabels[kSpeakerTypes];
    CGuiTabGroup m_speakerTabs;
    CGuiCheckBox m_hardwareBox;
    CGuiDimLabel m_hardwareLabel;
    CGuiCheckBox m_eaxBox;
    CGuiDimLabel m_eaxLabel;
    int32_t m_bEAXAvailable = 0;
    int32_t m_bHardwareAvailable = 0;
    float m_afKeptVolumes[kVolumes] = {1.0f, 1.0f, 1.0f};

private:
    void OnVolumeChanged(EVolume a_nVolume, int32_t a_nPosition);
    void ShowSpeakerType();
    // Whether the current provider is one of the class's.
    bool CurrentProviderIn(EClass a_nClass) const;
    // The provider OK writes: of the effects class when its box is checked, else of the hardware
    // class when checked, else of the software class, each only when it has one; null for none.
    const CSoundProviderPreference* SavedEntry() const;
    void CloseAndDelete();

    std::vector<CSoundProviderPreference> m_aLists[kClasses];
    CPanelOptionsAdvSound* m_pAdvanced = nullptr;
    SafePointer<CGuiObjectLife> m_advancedLife;
};

class CPanelOptionsAdvSound : public CPanelCentered {
public:
    static constexpr const char* kLayout = "OPTIONS_ADVSOUND";
    static constexpr int32_t kEffectsSteps = 11;
    static constexpr int32_t kBiasSteps = 19;
    static constexpr int32_t kDefaultVoices = 16;

    CPanelOptionsAdvSound();

    void OnModelLoaded() override { BindControls(); }
    void OnOpened() override { FillProviderList(); }
    int OnEscape() override { return OnHotKey(); }

    void BindControls();
    void FillProviderList();
    void OnProviderSelected(int32_t a_nRow);
    void OnEAXLevelChanged(int32_t a_nPosition);
    void OnBiasChanged(int32_t a_nPosition);
    void OnTestClicked();
    void OnOk();
    void OnCancel();
    int OnHotKey();
    void SaveSettings();

    // The balance of a slider position (0.1 .. 1.9) and the position of a balance.
    static float PositionBias(int32_t a_nPosition) { return static_cast<float>(a_nPosition + 1) * 0.1f; }
    static int32_t BiasPosition(float a_fBias);

    CGuiListBox m_providerList;
    CGuiButton m_xButton;
    CGuiLayoutTextButton m_cancelButton;
    CGuiLayoutTextButton m_okButton;
    CGuiLayoutTextButton m_testButton;
    CGuiSlider m_eaxSlider;
    CGuiDimLabel m_eaxLabel;
    CGuiDimLabel m_eaxTitle;
    CGuiSlider m_biasSlider;
    float m_fBias = 1.0f;
    float m_fKeptBias = 1.0f;

private:
    void EnableEffectsControls(int a_bEnable);
};
