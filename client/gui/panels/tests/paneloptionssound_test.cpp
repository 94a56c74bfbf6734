// The sound options on OpenAL's loopback device, with a "SoundProvider" table of our own: the
// volumes and their labels, the provider classes and their preferences, the boxes that follow
// each other, Cancel, and the lines OK writes; the advanced panel's balance, provider choice and
// effects level.
#include "clientpanels/paneloptionssound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "guitoolkit/guiman.h"
#include "sound/openaldevice.h"
#include "sound/tavsound.h"
#include "testsupport/guienvironment.h"
#include "testsupport/resloadfixture.h"

namespace paneloptionssound_test {

using qdv::sound::CSoundDevice;

// The loopback device under several provider names: each opens the one OpenAL provider, so that
// the panels can choose between classes on a machine with one output.
class NamedProvidersDevice : public CSoundDevice {
public:
    explicit NamedProvidersDevice(std::vector<std::string> a_names)
        : m_pDevice(qdv::sound::CreateOpenALLoopbackDevice()), m_names(std::move(a_names))
    {
    }
    bool Startup(uint32_t a_nRate, uint16_t a_nBits, uint16_t a_nChannels) override
    {
        return m_pDevice->Startup(a_nRate, a_nBits, a_nChannels);
    }
    void Shutdown() override { m_pDevice->Shutdown(); }
    std::vector<std::string> EnumerateProviders(int32_t /*a_nMaximum*/) override { return m_names; }
    std::unique_ptr<qdv::sound::CSoundProvider> OpenProvider(const std::string& a_sName) override
    {
        if (std::find(m_names.begin(), m_names.end(), a_sName) == m_names.end()) {
            return nullptr;
        }
        return m_pDevice->OpenProvider(qdv::sound::kDefaultProviderName);
    }
    std::unique_ptr<qdv::sound::CSoundSample> Allocate2DSample() override { return m_pDevice->Allocate2DSample(); }
    std::unique_ptr<qdv::sound::CSoundStream> OpenStream(std::unique_ptr<qdv::sound::CSoundDecoder> a_pDecoder) override
    {
        return m_pDevice->OpenStream(std::move(a_pDecoder));
    }
    void Service() override { m_pDevice->Service(); }

private:
    std::unique_ptr<qdv::sound::COpenALDevice> m_pDevice;
    std::vector<std::string> m_names;
};

// Providers by row: soft1 and soft2 software only (the same preference), hard1 hardware 2, fx1
// both hardware 1 and effects 1 with a balance of "****", a row for a provider nobody has, and
// a second row for soft1 that is never read.
constexpr const char* kProviderTable =
    "2DA V2.0\n\n"
    "   Provider PreferredEAX PreferredHardware PreferredSoftware 2D3DBias\n"
    "0  soft1    ****         ****              5                 0.70\n"
    "1  soft2    ****         ****              5                 0.30\n"
    "2  hard1    ****         2                 ****              1.20\n"
    "3  fx1      1            1                 ****              ****\n"
    "4  absent   1            1                 1                 1.00\n"
    "5  soft1    1            1                 1                 1.50\n";

class SoundOptionsTest : public qdv::test::ResLoadFixture {
protected:
    void SetUp() override
    {
        ResLoadFixture::SetUp();
        Put("soundprovider.2da", kProviderTable);
        m_pGui = std::make_unique<CGuiMan>();
        StartSound("soft1");
    }
    void TearDown() override
    {
        m_pGui.reset();
        g_pTavSound = nullptr;
        m_pSound.reset();
        // Fonts and models load from this installation: the next test must not find them cached.
        qdv::test::ReleaseLoadedGuiResources();
        ResLoadFixture::TearDown();
    }
    void StartSound(const char* a_pProvider)
    {
        g_pTavSound = nullptr;
        m_pSound.reset();
        m_pSound = std::make_unique<CTavSound>(
            8, 8, CTavString(a_pProvider),
            std::make_unique<NamedProvidersDevice>(std::vector<std::string>{"soft1", "hard1", "fx1", "soft2"}));
        g_pTavSound = m_pSound.get();
        ASSERT_NE(m_pSound->m_pInternal, nullptr);
    }
    // A panel bound as its layout's loading binds it; it deletes itself on OK and Cancel.
    CPanelOptionsSound* MakeSoundPanel()
    {
        auto* l_pPanel = new CPanelOptionsSound();
        l_pPanel->BindControls();
        return l_pPanel;
    }
    std::string Provider() const { return m_pSound->Get3DProviderName().CStr(); }
    std::string Ini() { return m_install.ReadFile("qdv.ini"); }
    std::vector<std::string> Providers(const CPanelOptionsSound& a_panel, CPanelOptionsSound::EClass a_nClass)
    {
        std::vector<std::string> l_names;
        const std::vector<CTavString>& r_installed = *m_pSound->GetProviderList();
        for (const CSoundProviderPreference& r_entry : a_panel.GetList(a_nClass)) {
            l_names.emplace_back(r_installed[static_cast<size_t>(r_entry.m_nProvider)].CStr());
        }
        return l_names;
    }

    std::unique_ptr<CGuiMan> m_pGui;
    std::unique_ptr<CTavSound> m_pSound;
};

TEST_F(SoundOptionsTest, VolumesShowAsPositionsAndPercentsAndCancelPutsOnlyThemBack)
{
    m_pSound->SetSoundFXVolume(0.47f);
    m_pSound->SetMusicVolume(0.35f);
    m_pSound->SetVoiceVolume(1.0f);
    m_pSound->SetSpeakerType(1);
    CPanelOptionsSound* l_pPanel = MakeSoundPanel();
    EXPECT_EQ(l_pPanel->m_aVolumeSliders[CPanelOptionsSound::kSoundFX].m_nPosition, 9);
    EXPECT_STREQ(l_pPanel->m_aVolumeLabels[CPanelOptionsSound::kSoundFX].m_text.GetAllText().CStr(), "45%");
    EXPECT_EQ(l_pPanel->m_aVolumeSliders[CPanelOptionsSound::kMusic].m_nPosition, 7) << "a volume the slider set";
    EXPECT_EQ(l_pPanel->m_aVolumeSliders[CPanelOptionsSound::kVoices].m_nPosition, 20);
    EXPECT_EQ(l_pPanel->m_speakerTabs.m_nSelected, 1);

    l_pPanel->m_aVolumeSliders[CPanelOptionsSound::kSoundFX].SetPosition(2, 1);
    l_pPanel->m_aVolumeSliders[CPanelOptionsSound::kMusic].SetPosition(20, 1);
    EXPECT_FLOAT_EQ(m_pSound->GetSoundFXVolume(), 0.1f);
    EXPECT_STREQ(l_pPanel->m_aVolumeLabels[CPanelOptionsSound::kSoundFX].m_text.GetAllText().CStr(), "10%");
    l_pPanel->m_aSpeakerBoxes[4].OnLeftButtonDown();
    l_pPanel->m_aSpeakerBoxes[4].OnLeftButtonUp();
    EXPECT_EQ(m_pSound->GetSpeakerType(), 4);

    l_pPanel->OnCancel();
    EXPECT_FLOAT_EQ(m_pSound->GetSoundFXVolume(), 0.47f);
    EXPECT_FLOAT_EQ(m_pSound->GetMusicVolume(), 0.35f);
    EXPECT_EQ(m_pSound->GetSpeakerType(), 4) << "the speakers stay as chosen";
    EXPECT_EQ(Ini(), "") << "Cancel writes nothing";
}

TEST_F(SoundOptionsTest, ProvidersAreRankedByClassAndOfEqualPreferencesTheLaterLeads)
{
    CPanelOptionsSound* l_pPanel = MakeSoundPanel();
    EXPECT_EQ(Providers(*l_pPanel, CPanelOptionsSound::kSoftware), (std::vector<std::string>{"soft2", "soft1"}));
    EXPECT_EQ(Providers(*l_pPanel, CPanelOptionsSound::kHardware), (std::vector<std::string>{"fx1", "hard1"}));
    EXPECT_EQ(Providers(*l_pPanel, CPanelOptionsSound::kEffects), (std::vector<std::string>{"fx1"}));
    EXPECT_FLOAT_EQ(l_pPanel->GetList(CPanelOptionsSound::kEffects).front().m_fBias, 0.0f);
    // The current provider is a software one.
    EXPECT_EQ(l_pPanel->m_hardwareBox.IsChecked(), 0);
    EXPECT_EQ(l_pPanel->m_hardwareBox.IsEnabled(), 1);
    l_pPanel->OnCancel();

    // Without the table nothing can be chosen.
    ASSERT_TRUE(m_install.WriteFile("override/soundprovider.2da", "not a table"));
    ASSERT_EQ(ResMan().UpdateResourceDirectory("OVERRIDE:"), 1);
    l_pPanel = MakeSoundPanel();
    EXPECT_TRUE(l_pPanel->GetList(CPanelOptionsSound::kSoftware).empty());
    EXPECT_EQ(l_pPanel->m_hardwareBox.IsEnabled(), 0);
    EXPECT_EQ(l_pPanel->m_eaxBox.IsEnabled(), 0);
    EXPECT_EQ(l_pPanel->m_eaxLabel.IsEnabled(), 0);
    l_pPanel->OnCancel();
}

TEST_F(SoundOptionsTest, TheBoxesFollowEachOtherAndSwitchTheProviderOfTheirClass)
{
    CPanelOptionsSound* l_pPanel = MakeSoundPanel();
    // Effects on turn hardware on: the effects provider, its "****" balance raised to the least.
    l_pPanel->m_eaxBox.SetChecked(1);
    l_pPanel->OnEAXToggled(1);
    EXPECT_EQ(l_pPanel->m_hardwareBox.IsChecked(), 1);
    EXPECT_EQ(Provider(), "fx1");
    EXPECT_EQ(m_pSound->GetRoomEffectsEnabled(), 1);
    EXPECT_FLOAT_EQ(m_pSound->GetSpatialBalance(), 0.1f);
    EXPECT_EQ(m_pSound->GetNumber3DVoices(), 32);
    // Hardware off turns the effects off too: the best software provider.
    l_pPanel->m_hardwareBox.SetChecked(0);
    l_pPanel->OnHardwareToggled(0);
    EXPECT_EQ(l_pPanel->m_eaxBox.IsChecked(), 0);
    EXPECT_EQ(Provider(), "soft2");
    EXPECT_EQ(m_pSound->GetRoomEffectsEnabled(), 0);
    EXPECT_FLOAT_EQ(m_pSound->GetSpatialBalance(), 0.3f);
    EXPECT_EQ(m_pSound->GetNumber3DVoices(), 16);
    // Hardware alone: its best, which is the effects provider ranked 1.
    l_pPanel->m_hardwareBox.SetChecked(1);
    l_pPanel->OnHardwareToggled(1);
    EXPECT_EQ(Provider(), "fx1");
    EXPECT_EQ(m_pSound->GetRoomEffectsEnabled(), 0);
    l_pPanel->OnOk();
}

TEST_F(SoundOptionsTest, OkWritesTheSoundOptionsInTheCLocale)
{
    CPanelOptionsSound* l_pPanel = MakeSoundPanel();
    l_pPanel->m_aVolumeSliders[CPanelOptionsSound::kMusic].SetPosition(13, 1);
    l_pPanel->m_aVolumeSliders[CPanelOptionsSound::kVoices].SetPosition(0, 1);
    l_pPanel->m_aVolumeSliders[CPanelOptionsSound::kSoundFX].SetPosition(19, 1);
    l_pPanel->m_eaxBox.SetChecked(1);
    l_pPanel->OnEAXToggled(1);
    l_pPanel->m_aSpeakerBoxes[2].OnLeftButtonDown();
    l_pPanel->m_aSpeakerBoxes[2].OnLeftButtonUp();
    l_pPanel->OnOk();
    EXPECT_EQ(Ini(), "[Sound Options]\n"
                     "Environment Effects=1\n"
                     "Music Volume=0.65\n"
                     "Voice Volume=0.00\n"
                     "SoundFX Volume=0.95\n"
                     "Speaker Type=2\n"
                     "3D Provider=fx1\n"
                     "2D3D Bias=0.00\n");
}

TEST_F(SoundOptionsTest, TheAdvancedPanelTakesTheBalanceTheProviderAndTheEffectsLevel)
{
    // Positions of balances: 1.0 at 9, the ends at 0.1 and 1.9, and values past them clamped.
    EXPECT_EQ(CPanelOptionsAdvSound::BiasPosition(1.0f), 9);
    EXPECT_EQ(CPanelOptionsAdvSound::BiasPosition(0.7f), 6);
    EXPECT_EQ(CPanelOptionsAdvSound::BiasPosition(-3.0f), 0);
    EXPECT_EQ(CPanelOptionsAdvSound::BiasPosition(1e30f), 18);
    EXPECT_FLOAT_EQ(CPanelOptionsAdvSound::PositionBias(0), 0.1f);
    EXPECT_FLOAT_EQ(CPanelOptionsAdvSound::PositionBias(18), 1.9f);

    m_pSound->SetSpatialBalance(1.0f);
    m_pSound->SetRoomEffectsEnabled(0);
    auto* l_pPanel = new CPanelOptionsAdvSound();
    l_pPanel->OpenOnTop();
    EXPECT_EQ(l_pPanel->m_biasSlider.m_nPosition, 9);
    EXPECT_EQ(l_pPanel->m_eaxSlider.IsEnabled(), 0);
    EXPECT_EQ(l_pPanel->m_eaxTitle.IsEnabled(), 0);
    ASSERT_EQ(l_pPanel->m_providerList.m_nSelectedRow, 0) << "soft1 is current";
    EXPECT_STREQ(l_pPanel->m_providerList.GetLine(3).CStr(), "soft2");

    // A provider with an effects row: the effects on; its "****" balance counts as none.
    l_pPanel->OnProviderSelected(2);
    EXPECT_EQ(Provider(), "fx1");
    EXPECT_EQ(m_pSound->GetRoomEffectsEnabled(), 1);
    EXPECT_FLOAT_EQ(m_pSound->GetSpatialBalance(), 1.0f);
    l_pPanel->OnProviderSelected(1);
    EXPECT_EQ(Provider(), "hard1");
    EXPECT_EQ(m_pSound->GetRoomEffectsEnabled(), 0) << "a row without an effects preference";
    EXPECT_EQ(l_pPanel->m_eaxSlider.IsEnabled(), 0);
    EXPECT_FLOAT_EQ(m_pSound->GetSpatialBalance(), 1.2f);
    EXPECT_EQ(l_pPanel->m_biasSlider.m_nPosition, 11);
    l_pPanel->OnProviderSelected(2);
    EXPECT_EQ(l_pPanel->m_eaxSlider.IsEnabled(), 1);
    l_pPanel->m_eaxSlider.SetPosition(7, 1);
    EXPECT_STREQ(l_pPanel->m_eaxLabel.m_text.GetAllText().CStr(), "70%");
    EXPECT_FLOAT_EQ(m_pSound->GetEffectsLevel(), 0.7f);
    l_pPanel->m_biasSlider.SetPosition(14, 1);
    EXPECT_FLOAT_EQ(m_pSound->GetSpatialBalance(), 1.5f);

    // Cancel: the balance read at binding comes back; the provider and the effects stay.
    l_pPanel->OnCancel();
    EXPECT_FLOAT_EQ(m_pSound->GetSpatialBalance(), 1.0f);
    EXPECT_EQ(Provider(), "fx1");
    EXPECT_EQ(m_pSound->GetRoomEffectsEnabled(), 1);
    EXPECT_EQ(Ini(), "");
}

TEST_F(SoundOptionsTest, TheAdvancedPanelKeepsWhatARowlessProviderLacksAndWritesOnlyWithASelection)
{
    ASSERT_TRUE(m_install.WriteFile("override/soundprovider.2da",
                                    "2DA V2.0\n\n   Provider PreferredEAX 2D3DBias\n0  fx1  1  0.50\n"));
    ASSERT_EQ(ResMan().UpdateResourceDirectory("OVERRIDE:"), 1);
    m_pSound->SetSpatialBalance(1.2f);
    m_pSound->SetRoomEffectsEnabled(1);
    auto* l_pPanel = new CPanelOptionsAdvSound();
    l_pPanel->OpenOnTop();
    l_pPanel->OnProviderSelected(1);
    EXPECT_EQ(Provider(), "hard1");
    EXPECT_FLOAT_EQ(m_pSound->GetSpatialBalance(), 1.2f);
    EXPECT_EQ(m_pSound->GetRoomEffectsEnabled(), 1);

    l_pPanel->m_providerList.SelectRow(-1);
    l_pPanel->OnOk();
    EXPECT_EQ(Ini(), "") << "OK without a selected row writes nothing";

    l_pPanel = new CPanelOptionsAdvSound();
    l_pPanel->OpenOnTop();
    l_pPanel->m_eaxSlider.SetPosition(3, 1);
    l_pPanel->OnOk();
    EXPECT_EQ(Ini(), "[Sound Options]\n"
                     "Environment Effects Level=0.30\n"
                     "Environment Effects=1\n"
                     "3D Provider=hard1\n"
                     "Number 2D Voices=16\n"
                     "Number 3D Voices=16\n"
                     "2D3D Bias=1.20\n");
}

// The sound panel hides while the advanced one is open and shows the provider it chose after.
TEST_F(SoundOptionsTest, TheAdvancedPanelOpensOverTheSoundPanelAndReportsBack)
{
    CPanelOptionsSound* l_pPanel = MakeSoundPanel();
    l_pPanel->OnAdvancedClicked();
    CPanelOptionsAdvSound* l_pAdvanced = l_pPanel->GetAdvancedPanel();
    ASSERT_NE(l_pAdvanced, nullptr);
    EXPECT_NE(l_pPanel->m_nOpenState & CPanel::kHidden, 0u);
    l_pAdvanced->OnProviderSelected(2);
    l_pAdvanced->OnOk();
    EXPECT_EQ(l_pPanel->GetAdvancedPanel(), nullptr);
    EXPECT_EQ(l_pPanel->m_nOpenState & CPanel::kHidden, 0u);
    EXPECT_EQ(l_pPanel->m_hardwareBox.IsChecked(), 1);
    EXPECT_EQ(l_pPanel->m_eaxBox.IsChecked(), 1);
    l_pPanel->OnCancel();
}

}  // namespace paneloptionssound_test
