// The options dialog over a fixed list of display modes, driven through its own controls: the mode
// list and its filter, the stored mode's entry, the rate limits, the texture packs that are
// installed, the sound choice, the quality presets, the Test button's refusals and its run, and
// the main window's change flow with its Report and Scan loops.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "displayfixture.h"
#include "qdsetup/hardwareoptions.h"
#include "qdsetup/options.h"
#include "qdsetup/qdvoptions.h"
#include "qdsetup/report.h"
#include "qdvlauncher/system.h"
#include "recordedprobes.h"
#include "setupfixture.h"

namespace {

using qdsetup_test::RecordingDisplayModes;
using qdsetup_test::WhenModal;
using qdv::setup::TfrmMain;
using qdv::setup::TfrmOptions;
using qdv::window::DisplayMode;

// Plays key presses and mouse clicks into the options dialog and checks what lands in the
// launcher's settings objects and in qdv.ini. OpenMain records the mode list, writes the ini file
// and opens the main window. A test then changes the live settings through Game() and Hardware(),
// and ShowDialog loads them into a dialog without a modal loop. Tests of the modal flow register a
// WhenModal handler before the click that opens the window, since that click returns only when the
// flow ends. The last two cases work as a pair: one forks the test program, the other is what the
// child runs.
DisplayMode Mode(uint32_t a_nWidth, uint32_t a_nHeight, uint32_t a_nBits, uint32_t a_nRate)
{
    return DisplayMode{a_nWidth, a_nHeight, a_nBits, a_nRate};
}

class OptionsDialogTest : public qdsetup_test::SetupWindowTest {
protected:
    void SetUp() override
    {
        SetupWindowTest::SetUp();
        // The base fixture holds only a pointer, so this has to be set before OpenMain builds the
        // window. The signal child resets it to null in that same gap.
        m_pDisplayModes = &m_modes;
        m_glTestSurface = qdsetup_test::PbufferSurfaces();
    }
    // a_sVideoOptions is appended as raw text after the [Config] keys, so it has to begin with its
    // own section header, or its keys would count as part of [Config].
    TfrmMain& OpenMain(std::vector<DisplayMode> a_modes, const std::string& a_sVideoOptions = {})
    {
        m_modes.SetModes(std::move(a_modes));
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // method has to return the window. The OVERRIDE alias points at the folder where the
        // quality test puts its own table.
        EXPECT_TRUE(m_pInstall->Install().WriteFile(
            "qdv.ini", "[Alias]\nHD0=.\\\nOVERRIDE=.\\override\n[Config]\nFirstRun=0\n" + a_sVideoOptions));
        return Open({});
    }
    // The dialog as the change flow shows it, but without its modal loop.
    std::unique_ptr<TfrmOptions> ShowDialog()
    {
        qdv::launcher::CSystem& r_system = m_pForm->System();
        // The dialog gets the main window's own settings objects, so whatever OK writes shows up
        // at once in Game(). The window is also its Qt parent, so the returned pointer has to be
        // released before the window goes; as a local of the test body it is.
        auto l_pDialog =
            std::make_unique<TfrmOptions>(m_pForm.get(), *r_system.m_pQDVOptions, *r_system.m_pHardwareOptions,
                                          m_pForm->GetInstallFolder(), m_modes, m_glTestSurface);
        // Values a test wants the dialog to start from must be in Game() before this call, that
        // is, between OpenMain and ShowDialog.
        l_pDialog->LoadSettings();
        l_pDialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(l_pDialog.get()));
        return l_pDialog;
    }
    // Reaches through m_pForm, so it can be used only after OpenMain; the same holds for
    // Hardware().
    qdv::launcher::CQDVOptions& Game() { return *m_pForm->System().m_pQDVOptions; }
    qdv::launcher::CHardwareOptions& Hardware() { return *m_pForm->System().m_pHardwareOptions; }
    static QStringList Entries(const TfrmOptions& a_dialog)
    {
        QStringList l_entries;
        for (int l_n = 0; l_n < a_dialog.Resolution()->count(); ++l_n) {
            l_entries << a_dialog.Resolution()->itemText(l_n);
        }
        return l_entries;
    }
    // Clears the old text first, so that "75 Hz" replaces "60 Hz" instead of being added to it.
    // Works only while the box is editable, since lineEdit() is null otherwise.
    static void TypeRate(TfrmOptions& r_dialog, const char* a_pText)
    {
        QLineEdit* l_pEdit = r_dialog.RefreshRate()->lineEdit();
        l_pEdit->selectAll();
        QTest::keyClick(l_pEdit, Qt::Key_Delete);
        QTest::keyClicks(l_pEdit, QString::fromLatin1(a_pText));
    }
    // On the button's indicator: a radio button takes clicks on its indicator and text only.
    static void Click(QAbstractButton* a_pButton)
    {
        // Six pixels in at half height hits a radio button's indicator however wide the widget is.
        // For a push button the same point lies on its face, so both kinds share this helper.
        QTest::mouseClick(a_pButton, Qt::LeftButton, {}, QPoint(6, a_pButton->height() / 2));
    }

    // Supplies the mode list and logs mode changes as text, such as "switch 1024x768x32@75" and
    // "restore".
    RecordingDisplayModes m_modes;
};

class QdsetupOptionsDialog : public OptionsDialogTest {};

// ---- The mode list --------------------------------------------------------------------------

TEST_F(QdsetupOptionsDialog, ListsModesOfAtLeast800x600x32WithAUsableRate)
{
    // Four of the seven modes miss exactly one limit: 59 Hz, 799 wide, 599 high and 24 bits. The
    // first mode sits on the lower limits and stays.
    OpenMain({Mode(800, 600, 32, 60), Mode(800, 600, 32, 59), Mode(799, 600, 32, 60), Mode(800, 599, 32, 60),
              Mode(1024, 768, 24, 60), Mode(1024, 768, 32, 85), Mode(1024, 768, 32, 85)});
    const auto l_pDialog = ShowDialog();
    // The order of the modes is kept and equal modes are not merged, so 1024x768 at 85 Hz appears
    // twice.
    EXPECT_EQ(Entries(*l_pDialog), (QStringList{QStringLiteral("800x600 60 Hz"), QStringLiteral("1024x768 85 Hz"),
                                                QStringLiteral("1024x768 85 Hz")}));
    // The entries carry their own rate here, so the separate rate box stays hidden.
    EXPECT_FALSE(l_pDialog->RefreshRate()->isVisible());
    EXPECT_EQ(l_pDialog->size(), QSize(439, 305));
    // The captions and the talk-table texts of the controls.
    EXPECT_EQ(l_pDialog->windowTitle(), QStringLiteral("Options"));
    EXPECT_EQ(l_pDialog->NoPacks()->text(), QStringLiteral("No packs"));
    EXPECT_EQ(l_pDialog->Sound()->itemText(2), QStringLiteral("No sound"));
    EXPECT_EQ(l_pDialog->CancelButton()->text(), QStringLiteral("Cancel"));
}

TEST_F(QdsetupOptionsDialog, RatelessModesTakeTheRateBox)
{
    // A rate of 0 means the mode names none, and it passes where 59 does not. The size limit still
    // applies, so 640x480 is dropped.
    OpenMain({Mode(800, 600, 32, 0), Mode(1024, 768, 32, 0), Mode(640, 480, 32, 0)});
    const auto l_pDialog = ShowDialog();
    EXPECT_EQ(Entries(*l_pDialog), (QStringList{QStringLiteral("800x600"), QStringLiteral("1024x768")}));
    EXPECT_TRUE(l_pDialog->RefreshRate()->isVisible());
    EXPECT_TRUE(l_pDialog->RefreshRateLabel()->isVisible());
    EXPECT_EQ(l_pDialog->RefreshRate()->currentText(), QStringLiteral("60 Hz"));
    // The first entry is selected at the start, so one Down moves from 800x600 to 1024x768.
    QTest::keyClick(l_pDialog->Resolution(), Qt::Key_Down);
    TypeRate(*l_pDialog, "75 Hz");
    Click(l_pDialog->OkButton());
    EXPECT_EQ(l_pDialog->result(), TfrmOptions::kOK);
    EXPECT_EQ(Game().Width, 1024);
    EXPECT_EQ(Game().Height, 768);
    // The number is taken out of the typed "75 Hz"; the unit does not get in the way.
    EXPECT_EQ(Game().RefreshRate, 75);
}

struct StoredModeCase {
    // Also becomes the suffix of the test's name, so it may hold only letters, digits and
    // underscores and has to be unique within the suite.
    const char* pName;
    std::vector<DisplayMode> modes;
    const char* pSelected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the type's namespace.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const StoredModeCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.pName;
}

// Parameterised tests need a fixture that carries the parameter interface, so each table of cases
// has its own class over the shared base.
class QdsetupOptionsDialogStoredMode : public OptionsDialogTest, public testing::WithParamInterface<StoredModeCase> {};

TEST_P(QdsetupOptionsDialogStoredMode, SelectsTheStoredModesEntry)
{
    OpenMain(GetParam().modes);
    // 1024x768 at 75 Hz is the stored mode in all the cases; only the list it is looked up in
    // changes.
    Game().Width = 1024;
    Game().Height = 768;
    Game().RefreshRate = 75;
    const auto l_pDialog = ShowDialog();
    EXPECT_EQ(l_pDialog->Resolution()->currentText(), QString::fromLatin1(GetParam().pSelected));
    // The rate box takes the stored rate even when the selected entry has another one, as in the
    // case that falls back to 800x600 at 60 Hz.
    EXPECT_EQ(l_pDialog->RefreshRate()->currentText(), QStringLiteral("75 Hz"));
}

// An entry matching size and rate is selected. With no 75 Hz entry of that size, the 1024x768
// entry without a rate is taken, not the 60 Hz one. In the last case 1280x1024 shares only the
// rate, which is not enough, so the first entry is selected.
INSTANTIATE_TEST_SUITE_P(
    Cases, QdsetupOptionsDialogStoredMode,
    testing::Values(StoredModeCase{"SizeAndRate",
                                   {Mode(800, 600, 32, 60), Mode(1024, 768, 32, 60), Mode(1024, 768, 32, 75)},
                                   "1024x768 75 Hz"},
                    StoredModeCase{"SizeWithoutRate",
                                   {Mode(800, 600, 32, 60), Mode(1024, 768, 32, 0), Mode(1024, 768, 32, 60)},
                                   "1024x768"},
                    StoredModeCase{"First", {Mode(800, 600, 32, 60), Mode(1280, 1024, 32, 75)}, "800x600 60 Hz"}),
    [](const testing::TestParamInfo<StoredModeCase>& a_info) { return std::string(a_info.param.pName); });

struct RateCase {
    const char* pName;
    // A listed rate, or 0 to list the mode without one and type the rate.
    uint32_t nListed;
    // Null leaves the rate box alone, for the case where the rate comes from the list entry.
    const char* pTyped;
    // The rate in the settings before the dialog opens; it can raise the upper limit.
    int32_t nStored;
    int32_t nExpected;
};

void PrintTo(const RateCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.pName;
}

class QdsetupOptionsDialogRates : public OptionsDialogTest, public testing::WithParamInterface<RateCase> {};

TEST_P(QdsetupOptionsDialogRates, OkLimitsTheRate)
{
    // With nListed at 0 the mode has no rate and OK takes it from the box; otherwise the entry's
    // own rate is the one being limited.
    OpenMain({Mode(1024, 768, 32, GetParam().nListed)});
    Game().RefreshRate = GetParam().nStored;
    const auto l_pDialog = ShowDialog();
    if (GetParam().pTyped != nullptr) {
        TypeRate(*l_pDialog, GetParam().pTyped);
    }
    Click(l_pDialog->OkButton());
    EXPECT_EQ(Game().RefreshRate, GetParam().nExpected);
}

// The range is 60 to 200, so 50 becomes 60 and 240 becomes 200, whether typed or listed. A higher
// stored rate lifts the ceiling to itself: with 240 stored, 250 becomes 240 rather than 200. Text
// without a number, such as "fast", ends at 60.
INSTANTIATE_TEST_SUITE_P(Cases, QdsetupOptionsDialogRates,
                         testing::Values(RateCase{"Typed50Gives60", 0, "50 Hz", 60, 60},
                                         RateCase{"Typed240Gives200", 0, "240 Hz", 60, 200},
                                         RateCase{"Listed240Gives200", 240, nullptr, 60, 200},
                                         RateCase{"Typed250OverStored240Gives240", 0, "250 Hz", 240, 240},
                                         RateCase{"TypedNothingGives60", 0, "fast", 60, 60}),
                         [](const testing::TestParamInfo<RateCase>& a_info) {
                             return std::string(a_info.param.pName);
                         });

TEST_F(QdsetupOptionsDialog, OkWithoutAnyModeKeepsTheStoredMode)
{
    // The only mode is below the size limit, so the list is empty and OK has no entry to read a
    // mode from.
    OpenMain({Mode(640, 480, 32, 60)});
    Game().Width = 1280;
    Game().Height = 1024;
    Game().RefreshRate = 85;
    const auto l_pDialog = ShowDialog();
    EXPECT_EQ(l_pDialog->Resolution()->count(), 0);
    Click(l_pDialog->OkButton());
    // Without a selection OK has to leave width, height and rate as they were, rather than write
    // zeros or the smallest mode.
    EXPECT_EQ(Game().Width, 1280);
    EXPECT_EQ(Game().Height, 1024);
    EXPECT_EQ(Game().RefreshRate, 85);
}

// ---- Texture packs --------------------------------------------------------------------------

TEST_F(QdsetupOptionsDialog, NoPackFileLeavesOnlyNoPacks)
{
    OpenMain({Mode(800, 600, 32, 60)});
    // A stored pack whose file is absent; the dialog has to open on "No packs" in spite of it.
    Game().TexturePack = 3;
    const auto l_pDialog = ShowDialog();
    EXPECT_TRUE(l_pDialog->NoPacks()->isChecked());
    EXPECT_FALSE(l_pDialog->ChoosePack()->isChecked());
    EXPECT_FALSE(l_pDialog->ChoosePack()->isEnabled());
    EXPECT_FALSE(l_pDialog->PackPanel()->isEnabled());
    for (int l_nPack = 1; l_nPack <= 3; ++l_nPack) {
        EXPECT_FALSE(l_pDialog->Pack(l_nPack)->isEnabled()) << l_nPack;
        EXPECT_FALSE(l_pDialog->Pack(l_nPack)->isChecked()) << l_nPack;
    }
    Click(l_pDialog->OkButton());
    // OK writes what the dialog shows, so the stored 3 becomes 0, the value for no packs.
    EXPECT_EQ(Game().TexturePack, 0);
}

TEST_F(QdsetupOptionsDialog, OnlyThe32MegPackCanBeChosen)
{
    // Found whatever the letter case of the folder and file.
    ASSERT_TRUE(m_pInstall->Install().MakeDir("texturepacks"));
    // This file makes pack 2 available and leaves 1 and 3 disabled.
    ASSERT_TRUE(m_pInstall->Install().WriteFile("texturepacks/TILES_TPB.erf", "ERF V1.0"));
    OpenMain({Mode(800, 600, 32, 60)});
    Game().TexturePack = 2;
    const auto l_pDialog = ShowDialog();
    EXPECT_TRUE(l_pDialog->ChoosePack()->isChecked());
    EXPECT_TRUE(l_pDialog->Pack(2)->isChecked());
    EXPECT_TRUE(l_pDialog->Pack(2)->isEnabled());
    EXPECT_FALSE(l_pDialog->Pack(1)->isEnabled());
    EXPECT_FALSE(l_pDialog->Pack(3)->isEnabled());
    // No packs, then back to choosing: nothing is checked until the one choice is clicked.
    Click(l_pDialog->NoPacks());
    EXPECT_TRUE(l_pDialog->NoPacks()->isChecked());
    // Choosing "No packs" also clears the selected pack, so the choice does not come back by
    // itself when the panel is enabled again.
    EXPECT_FALSE(l_pDialog->Pack(2)->isChecked());
    EXPECT_FALSE(l_pDialog->PackPanel()->isEnabled());
    Click(l_pDialog->ChoosePack());
    EXPECT_FALSE(l_pDialog->NoPacks()->isChecked());
    EXPECT_TRUE(l_pDialog->PackPanel()->isEnabled());
    EXPECT_FALSE(l_pDialog->Pack(2)->isChecked());
    // Enabling the panel must not enable a pack whose file is absent.
    EXPECT_FALSE(l_pDialog->Pack(1)->isEnabled());
    // The button is disabled, so the click has to change nothing.
    Click(l_pDialog->Pack(1));
    EXPECT_FALSE(l_pDialog->Pack(1)->isChecked());
    Click(l_pDialog->Pack(2));
    // The second click is deliberate: a checked pack must stay checked, not toggle off.
    Click(l_pDialog->Pack(2));
    EXPECT_TRUE(l_pDialog->Pack(2)->isChecked());
    Click(l_pDialog->OkButton());
    EXPECT_EQ(Game().TexturePack, 2);
}

// ---- Sound ----------------------------------------------------------------------------------

struct SoundCase {
    const char* pName;
    bool bDisabled;
    const char* pProvider;
    // Entry 2 is shown when sound is disabled, whatever the provider. Otherwise entry 1 stands for
    // the 2D provider and entry 0 for any other provider tried here.
    int nShownEntry;
    // -1 leaves the shown entry.
    int nChosenEntry;
    bool bExpectedDisabled;
    const char* pExpectedProvider;
};

void PrintTo(const SoundCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.pName;
}

class QdsetupOptionsDialogSound : public OptionsDialogTest, public testing::WithParamInterface<SoundCase> {};

TEST_P(QdsetupOptionsDialogSound, OkStoresTheSoundChoice)
{
    const SoundCase& r_case = GetParam();
    OpenMain({Mode(800, 600, 32, 60)});
    Game().DisableSound = r_case.bDisabled;
    Game().Provider3D = r_case.pProvider;
    const auto l_pDialog = ShowDialog();
    EXPECT_EQ(l_pDialog->Sound()->currentIndex(), r_case.nShownEntry);
    // At most one of the two loops runs, pressing one key per step: from 0 to 2 is two Downs, from
    // 2 to 1 is one Up. The test for a choice of at least 0 matters in the second loop, where -1
    // would otherwise count as a target above entry 0 and press Up.
    for (int l_n = r_case.nShownEntry; r_case.nChosenEntry >= 0 && l_n < r_case.nChosenEntry; ++l_n) {
        QTest::keyClick(l_pDialog->Sound(), Qt::Key_Down);
    }
    for (int l_n = r_case.nShownEntry; r_case.nChosenEntry >= 0 && l_n > r_case.nChosenEntry; --l_n) {
        QTest::keyClick(l_pDialog->Sound(), Qt::Key_Up);
    }
    Click(l_pDialog->OkButton());
    EXPECT_EQ(Game().DisableSound, r_case.bExpectedDisabled);
    EXPECT_EQ(Game().Provider3D, r_case.pExpectedProvider);
}

// Entry 0 keeps a provider such as "Miles 3D" but replaces the 2D one with empty text, since
// otherwise the dialog would show entry 1 next time. Entry 1 writes the 2D provider and enables
// sound. Entry 2 sets only the disabled flag, so the provider is still there when sound is turned
// on again.
INSTANTIATE_TEST_SUITE_P(
    Cases, QdsetupOptionsDialogSound,
    testing::Values(SoundCase{"OtherProviderKeptByEntry0", false, "Miles 3D", 0, -1, false, "Miles 3D"},
                    SoundCase{"Entry1WhileDisabledEnables2D", true, "Miles 3D", 2, 1, false, qdv::setup::kProvider2D},
                    SoundCase{"Entry2DisablesAndKeepsProvider", false, "Miles 3D", 0, 2, true, "Miles 3D"},
                    SoundCase{"Entry0Over2DClearsIt", false, qdv::setup::kProvider2D, 1, 0, false, ""},
                    SoundCase{"Entry0WhileDisabledEnables", true, "", 2, 0, false, ""}),
    [](const testing::TestParamInfo<SoundCase>& a_info) { return std::string(a_info.param.pName); });

// ---- Quality presets ------------------------------------------------------------------------

TEST_F(QdsetupOptionsDialog, QualityBarWritesTheLevelsColumn)
{
    // A table of our own: the best level leaves grass unset.
    ASSERT_TRUE(m_pInstall->Install().WriteFile("override/videoquality.2da",
                                                "2DA V2.0\n\n   INILABEL          FAST LOW GOOD BEST\n"
                                                "0  EnableGrass       0    1   1    ****\n"
                                                "1  NumDynamicLights  3    4   5    8\n"
                                                "2  ****              1    1   1    1\n"));
    // The stored level 1 counts the value columns from 0, so it means LOW, and the two keys hold
    // that column's values, 1 and 4.
    OpenMain({Mode(800, 600, 32, 60)}, "[Video Options]\nEnableGrass=1\nNumDynamicLights=4\nVideoQualitySetting=1\n");
    const auto l_pDialog = ShowDialog();
    EXPECT_EQ(l_pDialog->QualityBar()->value(), 1);
    EXPECT_EQ(l_pDialog->QualityColumn(), QStringLiteral("LOW"));
    EXPECT_EQ(l_pDialog->Quality()->text(), QStringLiteral("Low"));
    // One step left goes from LOW to FAST. The new column is written into the settings at once,
    // before OK is clicked.
    QTest::keyClick(l_pDialog->QualityBar(), Qt::Key_Left);
    EXPECT_EQ(l_pDialog->Quality()->text(), QStringLiteral("Fast"));
    // Looks for the whole "key=value" text and reads the live list on each call, so it sees the
    // effect of the latest key press.
    const auto l_has = [this](const std::string& a_sEntry) {
        return std::find(Game().VideoOptions.begin(), Game().VideoOptions.end(), a_sEntry) != Game().VideoOptions.end();
    };
    EXPECT_TRUE(l_has("EnableGrass=0"));
    EXPECT_TRUE(l_has("NumDynamicLights=3"));
    // End jumps to the highest level, 3, whose column is BEST.
    QTest::keyClick(l_pDialog->QualityBar(), Qt::Key_End);
    EXPECT_EQ(l_pDialog->QualityColumn(), QStringLiteral("BEST"));
    EXPECT_EQ(l_pDialog->Quality()->text(), QStringLiteral("Best"));
    EXPECT_TRUE(l_has("NumDynamicLights=8"));
    for (const std::string& l_sEntry : Game().VideoOptions) {
        // rfind with position 0 returns 0 only if the entry starts with the key. The **** cell
        // therefore has to remove the EnableGrass=0 that FAST had set, not leave it behind.
        EXPECT_NE(l_sEntry.rfind("EnableGrass=", 0), 0U) << l_sEntry;
        EXPECT_NE(l_sEntry.front(), '=') << "a row without a key set one";
    }
    Click(l_pDialog->OkButton());
    EXPECT_EQ(Game().VideoQualitySetting, 3);
    // The save leaves the section's other keys: grass keeps its old value in the file.
    m_pForm->SaveSettings();
    const std::string l_sFile = m_pInstall->Install().ReadFile("qdv.ini");
    // EnableGrass has no entry in memory now, so the save does not touch its line. The file still
    // says 1, as written at the start, although FAST had put 0 in memory.
    EXPECT_NE(l_sFile.find("EnableGrass=1"), std::string::npos) << l_sFile;
    EXPECT_NE(l_sFile.find("NumDynamicLights=8"), std::string::npos) << l_sFile;
    EXPECT_NE(l_sFile.find("VideoQualitySetting=3"), std::string::npos) << l_sFile;
}

// ---- Test -----------------------------------------------------------------------------------

TEST_F(QdsetupOptionsDialog, TestRefusesWithoutAModeOrOpenGL)
{
    OpenMain({});
    // OpenGL is marked as installed, so the missing mode is the only possible reason for the first
    // refusal.
    Hardware().OpenGLInstalled = true;
    const auto l_pDialog = ShowDialog();
    Click(l_pDialog->TestButton());
    m_modes.SetModes({Mode(800, 600, 32, 60)});
    // A second dialog is needed to show the new mode list; the first was filled while the list was
    // empty.
    const auto l_pListed = ShowDialog();
    // Cleared after the dialog was shown and still refused, so the flag is read at the click.
    Hardware().OpenGLInstalled = false;
    Click(l_pListed->TestButton());
    EXPECT_EQ(m_prompter.Texts(), (QStringList{QStringLiteral("Choose a display mode first."),
                                               QStringLiteral("OpenGL is not installed.")}));
    // A refusal has to come before any mode switch, so not even a restore is logged.
    EXPECT_TRUE(m_modes.Log().empty());
}

TEST_F(QdsetupOptionsDialog, TestRunsTheChosenModeAndStaysOpen)
{
    OpenMain({Mode(800, 600, 32, 60), Mode(1024, 768, 32, 75)});
    Hardware().OpenGLInstalled = true;
    const auto l_pDialog = ShowDialog();
    QTest::keyClick(l_pDialog->Resolution(), Qt::Key_Down);
    // Registered before the click, because the click does not return until the test window closes.
    // The Escape below is what closes it.
    WhenModal<qdv::setup::TfrmGLTest>([](qdv::setup::TfrmGLTest& r_test) {
        EXPECT_EQ(r_test.TestWidth, 1024);
        EXPECT_EQ(r_test.TestBitsPerPixel, 32);
        QTest::keyClick(&r_test, Qt::Key_Escape);
    });
    Click(l_pDialog->TestButton());
    // Exactly one switch and one restore: the desktop gets its mode back when the test window
    // ends.
    EXPECT_EQ(m_modes.Log(), (std::vector<std::string>{"switch 1024x768x32@75", "restore"}));
    EXPECT_TRUE(l_pDialog->isVisible());
    EXPECT_TRUE(m_prompter.Texts().isEmpty()) << m_prompter.Texts().join(QLatin1Char('|')).toStdString();
}

// ---- The change flow ------------------------------------------------------------------------

TEST_F(QdsetupOptionsDialog, ChangeOkSavesAndShowsTheNewMode)
{
    TfrmMain& r_form = OpenMain({Mode(800, 600, 32, 60), Mode(1024, 768, 32, 75)});
    r_form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&r_form));
    // Plain mouseClick hits the middle of the widget, which is enough for a push button such as
    // OK.
    WhenModal<TfrmOptions>([](TfrmOptions& r_dialog) {
        QTest::keyClick(r_dialog.Resolution(), Qt::Key_Down);
        QTest::mouseClick(r_dialog.OkButton(), Qt::LeftButton);
    });
    QTest::mouseClick(r_form.ChangeButton(), Qt::LeftButton);
    // The click returns after the dialog's loop has ended, and by then the main window no longer
    // holds a dialog.
    EXPECT_EQ(r_form.OptionsDialog(), nullptr);
    EXPECT_EQ(r_form.Resolution()->text(), QStringLiteral("1024 x 768 - 75 Hz"));
    const std::string l_sFile = m_pInstall->Install().ReadFile("qdv.ini");
    EXPECT_NE(l_sFile.find("Width=1024"), std::string::npos) << l_sFile;
    EXPECT_NE(l_sFile.find("RefreshRate=75"), std::string::npos) << l_sFile;
}

TEST_F(QdsetupOptionsDialog, ReportAndScanComeBackAndCancelDropsTheChange)
{
    // Installs itself as the source of hardware facts until the test ends, so the scan works from
    // these fixed records and not from the machine running the test.
    qdsetup_test::RecordedProbes l_probes;
    TfrmMain& r_form = OpenMain({Mode(800, 600, 32, 60), Mode(1024, 768, 32, 75)});
    r_form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&r_form));
    std::vector<std::string> l_steps;
    TfrmOptions* l_pFirst = nullptr;
    // The handlers are nested in the order the windows appear. Each registers the next one before
    // it clicks or closes its own window, because the next window may open as soon as that
    // happens. They capture locals by reference, which outlive the click on Change that runs the
    // whole chain.
    WhenModal<TfrmOptions>([&](TfrmOptions& r_dialog) {
        l_steps.emplace_back("options");
        l_pFirst = &r_dialog;
        WhenModal<qdv::setup::TfrmReport>([&](qdv::setup::TfrmReport& r_report) {
            l_steps.emplace_back("report");
            WhenModal<TfrmOptions>([&](TfrmOptions& r_again) {
                // After the report the same dialog object has to return. After the scan only the
                // return of an options dialog is recorded.
                l_steps.emplace_back(&r_again == l_pFirst ? "same options" : "other options");
                WhenModal<qdv::setup::TfrmWarning2>([&](qdv::setup::TfrmWarning2& r_warnings) {
                    l_steps.emplace_back("scan warnings");
                    WhenModal<TfrmOptions>([&](TfrmOptions& r_last) {
                        l_steps.emplace_back("options");
                        // Selects another mode and then leaves with Escape, so there is a change
                        // for Cancel to drop.
                        QTest::keyClick(r_last.Resolution(), Qt::Key_Down);
                        QTest::keyClick(&r_last, Qt::Key_Escape);
                    });
                    r_warnings.accept();
                });
                QTest::mouseClick(r_again.ScanButton(), Qt::LeftButton);
            });
            r_report.reject();
        });
        QTest::mouseClick(r_dialog.ReportButton(), Qt::LeftButton);
    });
    QTest::mouseClick(r_form.ChangeButton(), Qt::LeftButton);
    EXPECT_EQ(l_steps, (std::vector<std::string>{"options", "report", "same options", "scan warnings", "options"}));
    EXPECT_EQ(r_form.OptionsDialog(), nullptr);
    // The scan's reset mode stays only in memory; Cancel read the file back.
    EXPECT_EQ(r_form.Resolution()->text(), QStringLiteral("800 x 600 - 60 Hz"));
    EXPECT_EQ(m_pInstall->Install().ReadFile("qdv.ini").find("Width=1024"), std::string::npos);
    EXPECT_TRUE(r_form.isVisible());
}

// A picture of the dialog for a person to look at, when QDV_SCREENSHOT_DIR names a folder.
class QdsetupOptionsPictures : public OptionsDialogTest {};

TEST_F(QdsetupOptionsPictures, DialogDrawsItsControls)
{
    ASSERT_TRUE(m_pInstall->Install().MakeDir("TexturePacks"));
    ASSERT_TRUE(m_pInstall->Install().WriteFile("TexturePacks/Tiles_Tpc.erf", "ERF V1.0"));
    // Modes without a rate make the rate box visible, so the picture includes it.
    OpenMain({Mode(800, 600, 32, 0), Mode(1024, 768, 32, 0)});
    Hardware().VRAM = 64;
    Game().TexturePack = 1;
    const auto l_pDialog = ShowDialog();
    const QImage l_picture = l_pDialog->grab().toImage();
    EXPECT_EQ(l_picture.size(), QSize(439, 305));
    EXPECT_EQ(l_pDialog->VideoRam()->text(), QStringLiteral("64"));
    // No processor speed was set, and the dialog shows a word instead of a number for that.
    EXPECT_EQ(l_pDialog->ProcessorSpeed()->text(), QStringLiteral("Unknown"));
    // Without the variable the size and text checks above still run; only the saving is left out.
    if (const char* l_pFolder = std::getenv("QDV_SCREENSHOT_DIR")) {
        l_picture.save(QString::fromLocal8Bit(l_pFolder) + QStringLiteral("/options.png"));
    }
}

// ---- Ending the program ---------------------------------------------------------------------

// The child's half of the case below: the main window over SDL's own display modes (as the
// program has them, on SDL's dummy video driver), Change clicked, and the dialog's modal loop
// running when the parent is told; only a signal ends it then.
class QdsetupSignalChild : public OptionsDialogTest {};

TEST_F(QdsetupSignalChild, OpensTheOptionsDialogAndWaits)
{
    // Holds the number of the pipe's write end, which the parent sets. In an ordinary run of all
    // the tests it is absent and the case is skipped.
    const char* l_pReady = std::getenv("QDSETUP_SIGNAL_READY_FD");
    if (l_pReady == nullptr) {
        GTEST_SKIP() << "the child of QdsetupSignals.SigtermEndsItWithTheOptionsDialogOpen";
    }
    m_pDisplayModes = nullptr;
    TfrmMain& r_form = OpenMain({});
    r_form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&r_form));
    const int l_nReady = std::atoi(l_pReady);
    // The byte goes out from inside the modal loop, so the parent cannot hear of it before the
    // dialog is open. The negation is there because a cast to void alone does not silence GCC's
    // unused-result warning for write.
    WhenModal<TfrmOptions>([l_nReady](TfrmOptions&) { (void)!::write(l_nReady, "R", 1); });
    QTest::mouseClick(r_form.ChangeButton(), Qt::LeftButton);
    // Reached only if the dialog closes by itself; the expected end is the process dying inside
    // the click above.
    ADD_FAILURE() << "the options dialog ended without a signal";
}

// A person who opened Options and then ends qdsetup with SIGTERM (a logout, `kill`) sees it end.
TEST(QdsetupSignals, SigtermEndsItWithTheOptionsDialogOpen)
{
    int l_aPipe[2];
    ASSERT_EQ(::pipe(l_aPipe), 0);
    // The child replaces itself with a fresh run of this same program, so it inherits no Qt state
    // from the parent. The pipe's ends stay open across exec, which keeps the number passed in the
    // environment valid. If exec fails, _exit leaves with 127 without running the parent's exit
    // handlers.
    const pid_t l_nChild = ::fork();
    ASSERT_GE(l_nChild, 0);
    if (l_nChild == 0) {
        ::close(l_aPipe[0]);
        ::setenv("QDSETUP_SIGNAL_READY_FD", std::to_string(l_aPipe[1]).c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execl("/proc/self/exe", "qdsetup_tests", "--gtest_filter=QdsetupSignalChild.OpensTheOptionsDialogAndWaits",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(l_aPipe[1]);
    pollfd l_ready{l_aPipe[0], POLLIN, 0};
    char l_cReady = 0;
    // The parent has closed its own write end, so a child that dies early makes poll return and
    // read give 0 bytes, not the 1 asked for. Only a child that hangs uses up the full 60 seconds.
    const bool l_bReady = ::poll(&l_ready, 1, 60000) == 1 && ::read(l_aPipe[0], &l_cReady, 1) == 1;
    ::close(l_aPipe[0]);
    int l_nStatus = 0;
    bool l_bEnded = false;
    // SIGTERM is sent only once the dialog is known to be open; earlier it would test the start of
    // the program instead.
    if (l_bReady) {
        ::kill(l_nChild, SIGTERM);
        const auto l_end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!l_bEnded && std::chrono::steady_clock::now() < l_end) {
            // With WNOHANG the result is 0 while the child runs and its pid once it has been
            // reaped, after which the loop stops.
            l_bEnded = ::waitpid(l_nChild, &l_nStatus, WNOHANG) == l_nChild;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // Comes before the assertions, because ASSERT returns from the test and would leave a running
    // child behind. The blocking wait then collects it.
    if (!l_bEnded) {
        ::kill(l_nChild, SIGKILL);
        ::waitpid(l_nChild, &l_nStatus, 0);
    }
    ASSERT_TRUE(l_bReady) << "the options dialog never opened in the child";
    EXPECT_TRUE(l_bEnded) << "SIGTERM did not end the program with its options dialog open";
    // The child has to die of SIGTERM itself. A normal exit, or the SIGKILL above, gives a
    // different status and fails here.
    EXPECT_TRUE(WIFSIGNALED(l_nStatus) && WTERMSIG(l_nStatus) == SIGTERM) << "status " << l_nStatus;
}

}  // namespace
