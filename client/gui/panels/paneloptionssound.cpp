/*
 * Lets the player set volumes, speaker type and 3D sound provider, with changes applied to the
 * sound system as they are made. The constructor sorts the installed providers into one preference
 * list per class, and BindControls then loads the controls from the live sound state. The two
 * check boxes pick a class, and the front entry of its list becomes the provider. OK writes the
 * settings to the ini file, while Cancel puts back the volumes found at binding. Without a sound
 * system the panel still works, but applies nothing.
 */
#include "clientpanels/paneloptionssound.h"

#include <cmath>
#include <string>

#include "clientpanels/optionsini.h"
#include "sound/tavsound.h"
#include "tavbase/twoda.h"

namespace paneloptionssound_cpp {

constexpr const char* kSection = "Sound Options";
constexpr const char* kProviderTable = "SoundProvider";
// Indexed by EVolume, like the labels below and the handler table in BindControls; all of them
// must keep the same order.
constexpr const char* kVolumeSliderTags[CPanelOptionsSound::kVolumes] = {"SoundFXSlider", "MusicSlider", "VoicesSlider"};
constexpr const char* kVolumeLabelTags[CPanelOptionsSound::kVolumes] = {"SoundFXLabel", "MusicLabel", "VoicesLabel"};
// The position in this table is the speaker type itself: it is passed to SetSpeakerType on
// selection and compared with GetSpeakerType for display.
constexpr const char* kSpeakerTags[CPanelOptionsSound::kSpeakerTypes] = {"2Speakers", "Headphones",  "Surround",
                                                                         "4Speakers", "51Speakers", "71Speakers"};
// Indexed by EClass, as is kClassVoices; a new class needs an entry in both.
constexpr const char* kPreferenceColumns[CPanelOptionsSound::kClasses] = {"PreferredEAX", "PreferredHardware",
                                                                          "PreferredSoftware"};
// Voices the provider of each class opens with.
constexpr int32_t kClassVoices[CPanelOptionsSound::kClasses] = {32, 32, 16};

const std::vector<CTavString>* InstalledProviders()
{
    return g_pTavSound != nullptr ? g_pTavSound->GetProviderList() : nullptr;
}

// Turns an index into the installed list back into a name. A negative or too large index, or no
// sound system, gives an empty name.
CTavString ProviderName(int32_t a_nProvider)
{
    const std::vector<CTavString>* l_pNames = InstalledProviders();
    if (l_pNames == nullptr || a_nProvider < 0 || static_cast<size_t>(a_nProvider) >= l_pNames->size()) {
        return CTavString("");
    }
    return (*l_pNames)[static_cast<size_t>(a_nProvider)];
}

CTavString CurrentProvider() { return g_pTavSound != nullptr ? g_pTavSound->Get3DProviderName() : CTavString(""); }

CTavString PercentText(int32_t a_nPercent) { return CTavString((std::to_string(a_nPercent) + "%").c_str()); }

// The first row of the table that names the provider, -1 when none does.
int32_t RowOfProvider(const C2DA& a_table, const CTavString& a_sName)
{
    for (int32_t l_nRow = 0; l_nRow < a_table.m_nNumRows; ++l_nRow) {
        CTavString l_sProvider;
        if (a_table.GetCTavStringEntry(l_nRow, CTavString("Provider"), l_sProvider) != 0 && l_sProvider == a_sName) {
            return l_nRow;
        }
    }
    return -1;
}

}  // namespace paneloptionssound_cpp

CPanelOptionsSound::CPanelOptionsSound()
{
    SetLayoutResRef(CResRef(kLayout));
    // Done here because BindControls needs the lists to decide which boxes are checked and
    // enabled.
    BuildProviderLists();
}

CPanelOptionsSound::~CPanelOptionsSound()
{
    // An advanced panel still open must not report to a panel that is gone.
    if (m_advancedLife.Get() != nullptr && m_pAdvanced != nullptr) {
        m_pAdvanced->m_done.Clear();
        m_pAdvanced->m_pOwner = nullptr;
        m_pAdvanced->Close(kResultDestroyed);
    }
}

int32_t CPanelOptionsSound::VolumePosition(float a_fVolume)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // at position 0.
    if (!(a_fVolume > 0.0f)) {
        return 0;
    }
    // The volumes the slider itself sets (n / 20) come back to their own position, float rounding
    // notwithstanding.
    const double l_dPosition = std::floor(static_cast<double>(a_fVolume) * 20.0 + 0.001);
    // The limit is tested on the double, before the cast, so a huge or infinite volume never
    // reaches the integer conversion. As for the tolerance above: 0.35f is stored slightly below
    // 0.35, times 20 gives just under 7, and the added 0.001 makes it 7 instead of 6.
    return l_dPosition >= kVolumeSteps - 1 ? kVolumeSteps - 1 : static_cast<int32_t>(l_dPosition);
}

// Matches every installed provider with its table row and files it in the list of each class for
// which the row has a preference. The lists are in ascending order, so the front entry has the
// lowest number. They are cleared first, which leaves them empty if there is no sound system or no
// table.
void CPanelOptionsSound::BuildProviderLists()
{
    using namespace paneloptionssound_cpp;
    for (auto& r_list : m_aLists) {
        r_list.clear();
    }
    m_bEAXAvailable = 0;
    m_bHardwareAvailable = 0;
    const std::vector<CTavString>* l_pNames = InstalledProviders();
    C2DA l_table{CResRef(kProviderTable)};
    if (l_pNames == nullptr || l_table.Load2DArray() == 0) {
        return;
    }
    for (size_t i = 0; i < l_pNames->size(); ++i) {
        const int32_t l_nRow = RowOfProvider(l_table, (*l_pNames)[i]);
        if (l_nRow < 0) {
            continue;
        }
        float l_fBias = 0.0f;
        // A missing bias does not rule the provider out; it simply counts as 0.
        if (l_table.GetFLOATEntry(l_nRow, CTavString("2D3DBias"), l_fBias) == 0) {
            l_fBias = 0.0f;
        }
        for (int32_t l_nClass = 0; l_nClass < kClasses; ++l_nClass) {
            int32_t l_nPreference = 0;
            // Without a number in the column the provider does not belong to that class. It may
            // belong to several classes, or to none.
            if (l_table.GetINTEntry(l_nRow, CTavString(kPreferenceColumns[l_nClass]), l_nPreference) == 0) {
                continue;
            }
            // Before the first entry that is not better: of equal preferences the later provider leads.
            std::vector<CSoundProviderPreference>& r_list = m_aLists[l_nClass];
            // Example: providers 0, 1 and 2 with preferences 2, 1 and 2 end up in the order 1, 2,
            // 0.
            auto l_at = r_list.begin();
            while (l_at != r_list.end() && l_at->m_nPreference < l_nPreference) {
                ++l_at;
            }
            r_list.insert(l_at, CSoundProviderPreference{static_cast<int32_t>(i), l_nPreference, l_fBias});
            if (l_nClass == kEffects) {
                m_bEAXAvailable = 1;
            } else if (l_nClass == kHardware) {
                m_bHardwareAvailable = 1;
            }
        }
    }
}

void CPanelOptionsSound::BindControls()
{
    using namespace paneloptionssound_cpp;
    m_okButton.BindByTag(this, "OkButton");
    m_okButton.SetClickCallback(this, &CPanelOptionsSound::OnOk);
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelOptionsSound::OnCancel);
    m_xButton.BindByTag(this, "XButton");
    m_xButton.SetClickCallback(this, &CPanelOptionsSound::OnCancel);
    m_advancedButton.BindByTag(this, "AdvSoundBtn");
    m_advancedButton.SetClickCallback(this, &CPanelOptionsSound::OnAdvancedClicked);
    using VolumeHandler = void (CPanelOptionsSound::*)(int32_t);
    // The slider callbacks pass only a position, so each volume has its own small handler that
    // adds which volume is meant.
    constexpr VolumeHandler l_aHandlers[kVolumes] = {&CPanelOptionsSound::OnSoundFXChanged,
                                                     &CPanelOptionsSound::OnMusicChanged,
                                                     &CPanelOptionsSound::OnVoiceChanged};
    for (int32_t i = 0; i < kVolumes; ++i) {
        m_aVolumeSliders[i].BindByTag(this, kVolumeSliderTags[i]);
        // The range has to be set before the positions are loaded further down.
        m_aVolumeSliders[i].SetRange(kVolumeSteps);
        m_aVolumeSliders[i].SetPositionCallback(this, l_aHandlers[i]);
        m_aVolumeSliders[i].SetDraggingCallback(this, l_aHandlers[i]);
        m_aVolumeLabels[i].BindByTag(this, kVolumeLabelTags[i]);
    }
    for (int32_t i = 0; i < kSpeakerTypes; ++i) {
        m_aSpeakerBoxes[i].BindByTag(this, kSpeakerTags[i]);
        m_speakerTabs.Add(&m_aSpeakerBoxes[i]);
        m_aSpeakerLabels[i].BindByTag(this, ("SpeakerLabel" + std::to_string(i)).c_str());
    }
    m_speakerTabs.SetSelectionCallback(this, &CPanelOptionsSound::OnSpeakerSelected);
    m_hardwareBox.BindByTag(this, "HardwareBox");
    m_hardwareBox.SetToggledCallback(this, &CPanelOptionsSound::OnHardwareToggled);
    m_hardwareLabel.BindByTag(this, "HardwareLabel");
    m_eaxBox.BindByTag(this, "EAXCheckBox");
    m_eaxBox.SetToggledCallback(this, &CPanelOptionsSound::OnEAXToggled);
    m_eaxLabel.BindByTag(this, "EAXLabel");

    ShowSpeakerType();
    if (g_pTavSound != nullptr) {
        // Kept for OnCancel, and read before the loop below, which sends the volumes back rounded
        // to slider steps: 0.33 becomes position 6, or 30%.
        m_afKeptVolumes[kSoundFX] = g_pTavSound->GetSoundFXVolume();
        m_afKeptVolumes[kMusic] = g_pTavSound->GetMusicVolume();
        m_afKeptVolumes[kVoices] = g_pTavSound->GetVoiceVolume();
    }
    // As with a notified position, also when the slider already stands there.
    for (int32_t i = 0; i < kVolumes; ++i) {
        OnVolumeChanged(static_cast<EVolume>(i),
                        m_aVolumeSliders[i].SetPosition(VolumePosition(m_afKeptVolumes[i]), 0));
    }
    m_eaxBox.SetChecked(g_pTavSound != nullptr ? g_pTavSound->GetRoomEffectsEnabled() : 0);
    // Everything that is not in the software list counts as hardware, including a provider found
    // in no list at all.
    m_hardwareBox.SetChecked(CurrentProviderIn(kSoftware) ? 0 : 1);
    const int l_bHardware = m_aLists[kHardware].empty() ? 0 : 1;
    // An empty list disables its box, since ApplyProvider would have no entry to use.
    m_hardwareBox.SetEnabled(l_bHardware);
    m_hardwareLabel.SetEnabled(l_bHardware);
    const int l_bEffects = m_aLists[kEffects].empty() ? 0 : 1;
    m_eaxBox.SetEnabled(l_bEffects);
    m_eaxLabel.SetEnabled(l_bEffects);
}

void CPanelOptionsSound::ShowSpeakerType()
{
    // Asks the sound system each time instead of remembering the type, because the answer may
    // differ after a change of provider. kNoSpeakerChoice disables all boxes and labels.
    const int32_t l_nType = g_pTavSound != nullptr ? g_pTavSound->GetSpeakerType() : kNoSpeakerChoice;
    m_speakerTabs.Select(l_nType);
    const int l_bEnable = l_nType != kNoSpeakerChoice ? 1 : 0;
    for (int32_t i = 0; i < kSpeakerTypes; ++i) {
        m_aSpeakerBoxes[i].SetEnabled(l_bEnable);
        m_aSpeakerLabels[i].SetEnabled(l_bEnable);
    }
}

// The sound system reports its provider by name, so entries are compared by name and not by index.
// A provider listed in several classes gives true for each of them.
bool CPanelOptionsSound::CurrentProviderIn(EClass a_nClass) const
{
    const CTavString l_sCurrent = paneloptionssound_cpp::CurrentProvider();
    for (const CSoundProviderPreference& r_entry : m_aLists[a_nClass]) {
        if (paneloptionssound_cpp::ProviderName(r_entry.m_nProvider) == l_sCurrent) {
            return true;
        }
    }
    return false;
}

void CPanelOptionsSound::OnVolumeChanged(EVolume a_nVolume, int32_t a_nPosition)
{
    // One slider step is 5 percent: position 7 shows "35%". The label is updated even when there
    // is no sound system.
    m_aVolumeLabels[a_nVolume].m_text.SetText(paneloptionssound_cpp::PercentText(a_nPosition * 5));
    if (g_pTavSound == nullptr) {
        return;
    }
    const float l_fVolume = PositionVolume(a_nPosition);
    switch (a_nVolume) {
    case kSoundFX:
        g_pTavSound->SetSoundFXVolume(l_fVolume);
        break;
    case kMusic:
        g_pTavSound->SetMusicVolume(l_fVolume);
        break;
    default:
        g_pTavSound->SetVoiceVolume(l_fVolume);
        break;
    }
}

void CPanelOptionsSound::OnSoundFXChanged(int32_t a_nPosition) { OnVolumeChanged(kSoundFX, a_nPosition); }
void CPanelOptionsSound::OnMusicChanged(int32_t a_nPosition) { OnVolumeChanged(kMusic, a_nPosition); }
void CPanelOptionsSound::OnVoiceChanged(int32_t a_nPosition) { OnVolumeChanged(kVoices, a_nPosition); }

int CPanelOptionsSound::OnSpeakerSelected(int32_t a_nIndex)
{
    // An index outside the table is ignored, which also keeps the cast to int8_t within range.
    if (g_pTavSound != nullptr && a_nIndex >= 0 && a_nIndex < kSpeakerTypes) {
        g_pTavSound->SetSpeakerType(static_cast<int8_t>(a_nIndex));
    }
    return 1;
}

void CPanelOptionsSound::OnHardwareToggled(int32_t a_bChecked)
{
    // Effects need hardware: ApplyProvider looks at the effects box first, so leaving it checked
    // would override the choice just made.
    if (a_bChecked == 0) {
        m_eaxBox.SetChecked(0);
    }
    ApplyProvider();
}

void CPanelOptionsSound::OnEAXToggled(int32_t a_bChecked)
{
    // The other half of the same rule: checking effects also checks hardware, so the two boxes
    // never contradict each other.
    if (a_bChecked != 0) {
        m_hardwareBox.SetChecked(1);
    }
    ApplyProvider();
}

void CPanelOptionsSound::ApplyProvider()
{
    // The stronger choice wins: effects before hardware, and software when neither box is checked.
    const EClass l_nClass = m_eaxBox.IsChecked() != 0      ? kEffects
                            : m_hardwareBox.IsChecked() != 0 ? kHardware
                                                             : kSoftware;
    // A class without providers leaves the provider, the balance and the effects as they are (its
    // box is not enabled then).
    if (!m_aLists[l_nClass].empty() && g_pTavSound != nullptr) {
        const CSoundProviderPreference& r_entry = m_aLists[l_nClass].front();
        g_pTavSound->SetSpatialBalance(r_entry.m_fBias);
        g_pTavSound->SetRoomEffectsEnabled(l_nClass == kEffects ? 1 : 0);
        const int32_t l_nVoices = paneloptionssound_cpp::kClassVoices[l_nClass];
        // The same number is passed for both voice arguments; it depends on the class, not on the
        // provider.
        g_pTavSound->Set3DProvider(paneloptionssound_cpp::ProviderName(r_entry.m_nProvider), l_nVoices, l_nVoices);
    }
    // Runs even if nothing was applied, so the speaker boxes match the sound system after every
    // toggle.
    ShowSpeakerType();
}

// Picks the entry whose provider and bias are saved. Unlike ApplyProvider it falls back: with
// effects checked but no effects provider, it tries hardware and then software. The pointer leads
// into m_aLists and becomes invalid when the lists are rebuilt. Null means that no fallback was
// left.
const CSoundProviderPreference* CPanelOptionsSound::SavedEntry() const
{
    if (m_eaxBox.IsChecked() != 0 && !m_aLists[kEffects].empty()) {
        return &m_aLists[kEffects].front();
    }
    if (m_hardwareBox.IsChecked() != 0 && !m_aLists[kHardware].empty()) {
        return &m_aLists[kHardware].front();
    }
    return m_aLists[kSoftware].empty() ? nullptr : &m_aLists[kSoftware].front();
}

void CPanelOptionsSound::SaveSettings()
{
    using namespace options_ini;
    using paneloptionssound_cpp::kSection;
    // Taken from the sound system and not from the box, so the file records what is really in
    // force.
    WriteInt(kGameIni, kSection, "Environment Effects", g_pTavSound != nullptr ? g_pTavSound->GetRoomEffectsEnabled() : 0);
    // The volumes come from the slider positions, so only whole slider steps reach the file.
    WriteFixed(kGameIni, kSection, "Music Volume", PositionVolume(m_aVolumeSliders[kMusic].m_nPosition), 2);
    WriteFixed(kGameIni, kSection, "Voice Volume", PositionVolume(m_aVolumeSliders[kVoices].m_nPosition), 2);
    WriteFixed(kGameIni, kSection, "SoundFX Volume", PositionVolume(m_aVolumeSliders[kSoundFX].m_nPosition), 2);
    WriteInt(kGameIni, kSection, "Speaker Type", m_speakerTabs.m_nSelected);
    const CSoundProviderPreference* l_pEntry = SavedEntry();
    // Without an entry an empty name and a bias of 0 are written, replacing whatever was saved
    // before.
    Write(kGameIni, kSection, "3D Provider",
          l_pEntry != nullptr ? paneloptionssound_cpp::ProviderName(l_pEntry->m_nProvider) : CTavString(""));
    WriteFixed(kGameIni, kSection, "2D3D Bias", l_pEntry != nullptr ? l_pEntry->m_fBias : 0.0, 2);
}

void CPanelOptionsSound::OnAdvancedClicked()
{
    // Only one advanced panel at a time; the life handle shows whether the last one still exists.
    if (m_advancedLife.Get() != nullptr) {
        return;
    }
    auto* l_pAdvanced = new CPanelOptionsAdvSound();
    l_pAdvanced->m_pOwner = this;
    l_pAdvanced->SetDoneCallback(this, &CPanelOptionsSound::OnAdvancedClosed);
    m_pAdvanced = l_pAdvanced;
    // Handle, owner and callback are all set before opening, so that OnAdvancedClosed and the
    // destructor can rely on them.
    m_advancedLife = SafePointer<CGuiObjectLife>(&l_pAdvanced->m_life);
    l_pAdvanced->OpenOnTop();
    Hide();
}

void CPanelOptionsSound::OnAdvancedClosed(uint32_t a_nResult)
{
    // The advanced panel deletes itself as its close ends: it is forgotten whatever the result.
    m_pAdvanced = nullptr;
    m_advancedLife = SafePointer<CGuiObjectLife>();
    if (a_nResult == kResultShutdown) {
        return;
    }
    // The advanced panel may have changed the provider, so speakers and boxes are read again. Both
    // boxes follow from list membership here, whereas BindControls takes the effects box from the
    // room effects state.
    ShowSpeakerType();
    m_hardwareBox.SetChecked(CurrentProviderIn(kSoftware) ? 0 : 1);
    m_eaxBox.SetChecked(CurrentProviderIn(kEffects) ? 1 : 0);
    Unhide();
}

void CPanelOptionsSound::CloseAndDelete()
{
    // Must be the last thing a handler does: after the delete no member may be touched. Closing
    // comes first, while the object is still whole.
    CloseOnTop(0);
    delete this;
}

void CPanelOptionsSound::OnOk()
{
    // The settings are read from the controls, which are gone once the panel is deleted.
    SaveSettings();
    CloseAndDelete();
}

void CPanelOptionsSound::OnCancel()
{
    if (g_pTavSound != nullptr) {
        // The sliders act at once, so cancelling has to send the volumes from before the loading
        // back to the sound system.
        g_pTavSound->SetSoundFXVolume(m_afKeptVolumes[kSoundFX]);
        g_pTavSound->SetMusicVolume(m_afKeptVolumes[kMusic]);
        g_pTavSound->SetVoiceVolume(m_afKeptVolumes[kVoices]);
    }
    CloseAndDelete();
}

int CPanelOptionsSound::OnHotKey()
{
    OnCancel();
    return 1;
}
