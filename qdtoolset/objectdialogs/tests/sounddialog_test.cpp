/*
 * Drives the sound blueprint sheet with simulated clicks and keys and checks what it shows, what
 * it asks and what it stores. A test writes a blueprint and its waves into the work folder, opens
 * the sheet on it by name, acts on the widgets, then looks at the fields, the collected prompts or
 * the .uts file read back from disk. The blueprint has to be written before the sheet opens, since
 * the sheet gets just a resource name. Answers to prompts and nested dialogs are queued before the
 * click that raises them. Parameterised suites repeat one such path over a table of named cases.
 */
#include "qdtoolset/sounddialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <memory>
#include <ostream>
#include <string>

#include "../../../libsource/sound/tests/fakesounddevice.h"
#include "qdtoolset/monowaves.h"
#include "qdtoolset/palettechooser.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qtext.h"
#include "sheetfixture.h"
#include "sound/tavsound.h"
#include "sound/tavsoundsource.h"
#include "testsupport/wavewriter.h"

namespace sounddialog_test {

// Replaces the whole text as a user would. The final Return commits the edit, so handlers for a
// finished edit run as well as those for single keystrokes; the clamped text is read only after
// that.
void Type(QLineEdit* a_pEdit, const QString& a_sText)
{
    a_pEdit->selectAll();
    QTest::keyClick(a_pEdit, Qt::Key_Backspace);
    QTest::keyClicks(a_pEdit, a_sText);
    QTest::keyClick(a_pEdit, Qt::Key_Return);
}

// The sound sheet on blueprints written into the work folder of a temporary module.
class SoundDialog : public qdv::test::SheetFixture {
protected:
    // The global pointer does not own the sound system, so it is cleared before the object goes;
    // otherwise it would dangle during the rest of the teardown.
    void TearDown() override
    {
        g_pTavSound = nullptr;
        m_pSound.reset();
        SheetFixture::TearDown();
    }
    // A blueprint "yard" with the given fields on top of the defaults (category 3).
    void WriteBlueprint(const std::function<void(TQDSoundTemplate&)>& a_change, const char* a_pName = "yard")
    {
        TQDSoundTemplate l_blueprint;
        l_blueprint.SetDefaults();
        l_blueprint.TemplateResRef = CResRef(a_pName);
        l_blueprint.Tag = CTavString(a_pName);
        l_blueprint.LocalizedName.AddString(0, CTavString("Yard"));
        l_blueprint.Sounds = {CTavString("as_birds")};
        l_blueprint.m_nPaletteID = 3;
        // Runs after the defaults so that a test can override any of them, the sound list
        // included. The waves are written afterwards for that reason: they follow the final list,
        // and an emptied list writes none.
        a_change(l_blueprint);
        // Mono waves: a positional sound asks about any other kind.
        for (const CTavString& l_sWave : l_blueprint.Sounds) {
            // A failed ASSERT leaves just this helper, not the calling test, which then goes on
            // without a blueprint on disk.
            ASSERT_TRUE(WriteWorkFile(std::string(l_sWave.CStr()) + ".wav", MonoWave()));
        }
        ASSERT_NE(l_blueprint.Save(CTavString(m_install.Path(std::string(kWorkFolder) + "/" + a_pName + ".uts").c_str())), 0);
        // Comes last, when both the waves and the .uts exist, because the sheet looks them up by
        // name rather than by path.
        RescanWorkFolder();
    }
    // One channel of 16-bit samples; 2205 samples at 22050 Hz last a tenth of a second.
    static std::string MonoWave()
    {
        return qdv::test::BuildPcmWave(1, 22050, 16, qdv::test::SineSamples(2205, 1, 22050, 440.0, 8000.0));
    }
    // Shows the sheet instead of running it modally, so control comes back to the test and
    // result() can be read after the click on OK. The caller owns the dialog.
    std::unique_ptr<TdlgSoundEdit> Open(const char* a_pName = "yard")
    {
        auto l_pDialog = std::make_unique<TdlgSoundEdit>(nullptr, false, nullptr, CResRef(a_pName));
        l_pDialog->show();
        return l_pDialog;
    }
    // Rescans first so that a file the sheet has just saved is found. A failed load is reported
    // without stopping the test, and the returned object is never null, so callers may dereference
    // it directly.
    std::unique_ptr<TQDSoundTemplate> ReadBack(const char* a_pName = "yard")
    {
        RescanWorkFolder();
        auto l_pRead = std::make_unique<TQDSoundTemplate>();
        EXPECT_EQ(l_pRead->Load(CTavString(a_pName), TdlgSoundEdit::kResType), 1);
        return l_pRead;
    }
    // The fake world is shared between the device and the fixture: the device moves into the sound
    // system, yet the test can still see its samples through m_pWorld.
    void StartSound()
    {
        m_pWorld = std::make_shared<qdv::test::FakeWorld>();
        m_pSound = std::make_unique<CTavSound>(8, 8, CTavString("Fast 2D Positional Audio"),
                                               std::make_unique<qdv::test::FakeDevice>(m_pWorld));
        g_pTavSound = m_pSound.get();
    }
    // Needs StartSound first, as m_pWorld is null until then. Counts 2D and 3D samples together,
    // so a test need not know which kind the preview uses.
    int PlayingVoices() const
    {
        int l_nPlaying = 0;
        for (const auto* l_pList : {&m_pWorld->m_samples2D, &m_pWorld->m_samples3D}) {
            for (const auto& l_pState : *l_pList) {
                l_nPlaying += l_pState->m_bPlaying ? 1 : 0;
            }
        }
        return l_nPlaying;
    }
    std::shared_ptr<qdv::test::FakeWorld> m_pWorld;
    std::unique_ptr<CTavSound> m_pSound;
};

TEST_F(SoundDialog, TheInnerRadiusIsATenthOfTheOuterAndIsWrittenSo)
{
    WriteBlueprint([](TQDSoundTemplate& r_sound) {
        // Deliberately at odds with the outer radius: a tenth of 8.0 is 0.8, so a shown 0.8 proves
        // that the stored 2.0 is ignored.
        r_sound.MinDistance = 2.0f;
        r_sound.MaxDistance = 8.0f;
    });
    auto l_pDialog = Open();
    EXPECT_EQ(l_pDialog->eDistanceMin->text(), QStringLiteral("0.8"));
    EXPECT_EQ(l_pDialog->eDistanceMax->text(), QStringLiteral("8.0"));
    // The spin control counts in tenths, so 8.0 is 80.
    EXPECT_EQ(l_pDialog->udDistanceMax->value(), 80);
    QTest::mouseClick(l_pDialog->bOK, Qt::LeftButton);
    ASSERT_EQ(l_pDialog->result(), QDialog::Accepted) << m_prompter.Texts().join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(ReadBack()->MinDistance, 0.8f);
}

// The blueprint starts with m_fOuter and m_fElevation, m_pTyped is entered into the field m_pField
// names, and m_pShown is the text expected once the edit is committed.
struct TypedCase {
    const char* m_pName;
    float m_fOuter;
    float m_fElevation;
    // "outer", "height" or "interval".
    const char* m_pField;
    const char* m_pTyped;
    const char* m_pShown;
};

// GoogleTest finds this by argument lookup and prints the case name in failures instead of the raw
// bytes of the struct.
void PrintTo(const TypedCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class SoundDialogTyped : public SoundDialog, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(SoundDialogTyped, ATypedNumberIsClampedToItsFieldsRange)
{
    const TypedCase& r_case = GetParam();
    WriteBlueprint([&r_case](TQDSoundTemplate& r_sound) {
        r_sound.MaxDistance = r_case.m_fOuter;
        r_sound.Elevation = r_case.m_fElevation;
    });
    auto l_pDialog = Open();
    // A std::string makes the comparisons below go by content, not by pointer. Any name other than
    // "outer" or "height" selects the interval field.
    const std::string l_sField = r_case.m_pField;
    QLineEdit* l_pEdit = l_sField == "outer"    ? l_pDialog->eDistanceMax
                         : l_sField == "height" ? l_pDialog->eElevation
                                                : l_pDialog->eInterval;
    Type(l_pEdit, QString::fromLatin1(r_case.m_pTyped));
    EXPECT_EQ(l_pEdit->text(), QString::fromLatin1(r_case.m_pShown));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, SoundDialogTyped,
    ::testing::Values(TypedCase{"OuterBelowTheSmallest", 1.0f, 0.0f, "outer", "0.1", "0.2"},
                      TypedCase{"OuterAboveTheLargest", 1.0f, 0.0f, "outer", "500", "320.0"},
                      TypedCase{"OuterNotANumberKeepsTheRadius", 6.0f, 0.0f, "outer", "x", "6.0"},
                      TypedCase{"HeightAboveTheOuterRadius", 8.0f, 0.0f, "height", "9.0", "7.8"},
                      TypedCase{"HeightBelowTheOuterRadius", 8.0f, 0.0f, "height", "-9.0", "-7.8"},
                      TypedCase{"IntervalAboveAMinute", 8.0f, 0.0f, "interval", "75", "60.00"},
                      TypedCase{"IntervalWithHalfSeconds", 8.0f, 0.0f, "interval", "2.5", "2.50"}),
    [](const ::testing::TestParamInfo<TypedCase>& a_info) { return std::string(a_info.param.m_pName); });

// The lower limit is the inner radius from before the edit. From 100.0 the inner is 10.0, so a
// typed 5 becomes 10.0 and the inner drops to 1.0. Typing 5 again now passes, and the inner
// becomes 0.5.
TEST_F(SoundDialog, TheOuterRadiusStopsAtTheInnerRadiusItHad)
{
    WriteBlueprint([](TQDSoundTemplate& r_sound) { r_sound.MaxDistance = 100.0f; });
    auto l_pDialog = Open();
    ASSERT_EQ(l_pDialog->eDistanceMin->text(), QStringLiteral("10.0"));
    Type(l_pDialog->eDistanceMax, QStringLiteral("5"));
    EXPECT_EQ(l_pDialog->eDistanceMax->text(), QStringLiteral("10.0"));
    EXPECT_EQ(l_pDialog->eDistanceMin->text(), QStringLiteral("1.0"));
    Type(l_pDialog->eDistanceMax, QStringLiteral("5"));
    EXPECT_EQ(l_pDialog->eDistanceMax->text(), QStringLiteral("5.0"));
    EXPECT_EQ(l_pDialog->eDistanceMin->text(), QStringLiteral("0.5"));
}

TEST_F(SoundDialog, IntervalsShowInSecondsAndAreSavedInMilliseconds)
{
    WriteBlueprint([](TQDSoundTemplate& r_sound) {
        r_sound.Interval = 5000;
        r_sound.IntervalVrtn = 1234;
    });
    auto l_pDialog = Open();
    EXPECT_EQ(l_pDialog->eInterval->text(), QStringLiteral("5.00"));
    // The spin control counts hundredths of a second: 5000 ms is 5.00 s, or 500.
    EXPECT_EQ(l_pDialog->udInterval->value(), 500);
    EXPECT_EQ(l_pDialog->eIntervalVariation->text(), QStringLiteral("1.23"));
    // Both values go through the same open sheet, and SaveToSound fills a fresh object without OK
    // or a file. The 75 is clamped to 60 seconds before it is saved, hence 60000.
    for (const auto& [l_pTyped, l_nSaved] : {std::pair{"75", 60000u}, std::pair{"2.5", 2500u}}) {
        Type(l_pDialog->eInterval, QString::fromLatin1(l_pTyped));
        TQDSound l_sound;
        l_pDialog->SaveToSound(l_sound);
        EXPECT_EQ(l_sound.Interval, l_nSaved) << l_pTyped;
    }
}

TEST_F(SoundDialog, LoopingFallsBackToEverywhereAndSeveralSoundsCannotLoop)
{
    WriteBlueprint([](TQDSoundTemplate& r_sound) {
        r_sound.Positional = 1;
        r_sound.RandomPosition = 1;
        r_sound.Looping = 0;
    });
    auto l_pDialog = Open();
    ASSERT_TRUE(l_pDialog->rbPositionalRandom->isChecked());
    EXPECT_TRUE(l_pDialog->gbRandomRange->isEnabled());
    // Clicks near the left edge, on the indicator. A radio button reacts only over its indicator
    // and label, so the default click in the middle of a wide one could miss.
    QTest::mouseClick(l_pDialog->rbLooping, Qt::LeftButton, {}, QPoint(6, l_pDialog->rbLooping->height() / 2));
    ASSERT_TRUE(l_pDialog->rbLooping->isChecked());
    EXPECT_TRUE(l_pDialog->rbOmnipresent->isChecked());
    EXPECT_FALSE(l_pDialog->rbPositionalRandom->isEnabled());
    EXPECT_FALSE(l_pDialog->gbRadii->isEnabled());
    EXPECT_FALSE(l_pDialog->bAdd->isEnabled()) << "a looping sound plays one wave";

    // Uses its own name, so this blueprint does not overwrite the one the first sheet still has
    // open.
    WriteBlueprint([](TQDSoundTemplate& r_sound) { r_sound.Sounds = {CTavString("as_a"), CTavString("as_b")}; },
                   "pair");
    auto l_pPair = Open("pair");
    EXPECT_FALSE(l_pPair->rbLooping->isEnabled());
    EXPECT_TRUE(l_pPair->rbRandom->isEnabled());
    // Removing the second of two sounds leaves one: looping becomes possible again, random order
    // is switched off, and sequential is the checked style.
    l_pPair->lbSounds->setCurrentRow(1);
    QTest::mouseClick(l_pPair->bRemoveSound, Qt::LeftButton);
    ASSERT_EQ(l_pPair->lbSounds->count(), 1);
    EXPECT_TRUE(l_pPair->rbLooping->isEnabled());
    EXPECT_FALSE(l_pPair->rbRandom->isEnabled());
    EXPECT_TRUE(l_pPair->rbSequential->isChecked());
}

struct PriorityCase {
    const char* m_pName;
    bool m_bRepeat;
    bool m_bPositional;
    uint8_t m_nPriority;
};

void PrintTo(const PriorityCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class SoundDialogPriority : public SoundDialog, public ::testing::WithParamInterface<PriorityCase> {};

// The priority is not set in the blueprint by these cases; the value read back is the one that OK
// stored from the play style and the positioning.
TEST_P(SoundDialogPriority, ThePriorityFollowsThePlayStyleAndPositioning)
{
    const PriorityCase& r_case = GetParam();
    WriteBlueprint([&r_case](TQDSoundTemplate& r_sound) {
        // With both intervals at zero in all cases, just Continuous and Positional differ between
        // them.
        r_sound.Interval = 0;
        r_sound.IntervalVrtn = 0;
        r_sound.Continuous = r_case.m_bRepeat ? 1 : 0;
        r_sound.Positional = r_case.m_bPositional ? 1 : 0;
    });
    auto l_pDialog = Open();
    QTest::mouseClick(l_pDialog->bOK, Qt::LeftButton);
    ASSERT_EQ(l_pDialog->result(), QDialog::Accepted);
    EXPECT_EQ(ReadBack()->Priority, r_case.m_nPriority);
}

// Positioning adds one to the priority of the style: 2 becomes 3 for a repeating sound, 19 becomes
// 20 for one played once.
INSTANTIATE_TEST_SUITE_P(Styles, SoundDialogPriority,
                         ::testing::Values(PriorityCase{"RepeatEverywhere", true, false, 2},
                                           PriorityCase{"RepeatPositional", true, true, 3},
                                           PriorityCase{"OnceEverywhere", false, false, 19},
                                           PriorityCase{"OncePositional", false, true, 20}),
                         [](const ::testing::TestParamInfo<PriorityCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(SoundDialog, TheFirstAndLastHourBoxesAreTheMasksEndBits)
{
    WriteBlueprint([](TQDSoundTemplate& r_sound) {
        r_sound.Times = 0;
        // Bit n stands for box n, so 0x10, which is bit 4, checks box 4 alone.
        r_sound.Hours = 0x10;
    });
    auto l_pDialog = Open();
    ASSERT_TRUE(l_pDialog->rbTimeSpecific->isChecked());
    EXPECT_TRUE(l_pDialog->xbHours[4]->isChecked());
    EXPECT_TRUE(l_pDialog->xbHours[0]->isEnabled());
    l_pDialog->xbHours[4]->setChecked(false);
    QTest::mouseClick(l_pDialog->xbHours[0], Qt::LeftButton, {}, QPoint(6, l_pDialog->xbHours[0]->height() / 2));
    QTest::mouseClick(l_pDialog->xbHours[23], Qt::LeftButton, {}, QPoint(6, l_pDialog->xbHours[23]->height() / 2));
    QTest::mouseClick(l_pDialog->bOK, Qt::LeftButton);
    ASSERT_EQ(l_pDialog->result(), QDialog::Accepted);
    const auto l_pRead = ReadBack();
    // Boxes 0 and 23 give 1 plus 1 << 23, which is 0x800001. Bit 4 is gone because its box was
    // cleared above.
    EXPECT_EQ(l_pRead->Hours, 0x800001u);
    EXPECT_EQ(l_pRead->Times, 0);
}

TEST_F(SoundDialog, OKRefusesWithoutCategoryOrSoundsAndNoToTheNameQuestionWritesNothing)
{
    // A palette ID of 255 means no category, which is the first thing OK refuses. The same sheet
    // then stays open and is put right step by step to reach the later checks.
    WriteBlueprint([](TQDSoundTemplate& r_sound) { r_sound.m_nPaletteID = 255; });
    const std::string l_sBefore = ReadWorkFile("yard.uts");
    auto l_pDialog = Open();
    QTest::mouseClick(l_pDialog->bOK, Qt::LeftButton);
    EXPECT_EQ(m_prompter.Texts(), QStringList{QStringLiteral("#67083")});
    EXPECT_TRUE(l_pDialog->isVisible());
    EXPECT_EQ(ReadWorkFile("yard.uts"), l_sBefore);
    // The prompt list accumulates, and the later checks compare it whole, so it is emptied between
    // stages.
    m_prompter.Clear();

    l_pDialog->SetPaletteCategory(3);
    l_pDialog->lbSounds->setCurrentRow(0);
    QTest::keyClick(l_pDialog->lbSounds, Qt::Key_Delete);
    ASSERT_EQ(l_pDialog->lbSounds->count(), 0);
    QTest::mouseClick(l_pDialog->bOK, Qt::LeftButton);
    ASSERT_EQ(m_prompter.Texts(), QStringList{QStringLiteral("#67143")});
    EXPECT_EQ(m_prompter.Prompts().front().icon, qdv::forms::Icon::kError);
    m_prompter.Clear();

    l_pDialog->lbSounds->addItem(QStringLiteral("as_birds"));
    l_pDialog->eTemplateResRef->setText(QStringLiteral("Yard Two"));
    // Queued before the click because the question is raised and answered while the click is being
    // handled.
    m_prompter.Answer(qdv::forms::Answer::kNo);
    QTest::mouseClick(l_pDialog->bOK, Qt::LeftButton);
    EXPECT_EQ(m_prompter.Texts(), QStringList{QStringLiteral("#67085")}) << "no further message";
    EXPECT_TRUE(l_pDialog->isVisible());
    // The file looked for carries the typed name in lower case without its space. The next check
    // compares the old file's full content, so neither a new file nor a rewrite goes unnoticed.
    EXPECT_FALSE(WorkFileExists("yardtwo.uts"));
    EXPECT_EQ(ReadWorkFile("yard.uts"), l_sBefore);
}

TEST_F(SoundDialog, PlayPreviewsTheSelectedWaveAndStopStopsIt)
{
    WriteBlueprint([](TQDSoundTemplate& r_sound) { r_sound.Sounds = {CTavString("as_birds")}; });
    // The sound system has to be up before Play is pressed, since the preview plays through it.
    StartSound();
    auto l_pDialog = Open();
    // A name without its wave plays nothing.
    l_pDialog->lbSounds->addItem(QStringLiteral("as_none"));
    l_pDialog->lbSounds->setCurrentRow(1);
    QTest::mouseClick(l_pDialog->bPlay, Qt::LeftButton);
    EXPECT_EQ(l_pDialog->PreviewSource(), nullptr) << "no wave of that name";
    l_pDialog->lbSounds->setCurrentRow(0);
    QTest::mouseClick(l_pDialog->bPlay, Qt::LeftButton);
    ASSERT_NE(l_pDialog->PreviewSource(), nullptr);
    EXPECT_NE(l_pDialog->PreviewSource()->IsPlaying(), 0);
    EXPECT_STREQ(l_pDialog->PreviewSource()->m_pInternal->m_cResRef.GetResRefStr().CStr(), "as_birds");
    // The source's own state was checked above; this asks the fake device, so a source that merely
    // claims to play would fail here.
    EXPECT_EQ(PlayingVoices(), 1) << "the device plays the wave";
    QTest::mouseClick(l_pDialog->bStop, Qt::LeftButton);
    EXPECT_EQ(l_pDialog->PreviewSource()->IsPlaying(), 0);
    EXPECT_EQ(PlayingVoices(), 0);
    // The dialog frees its source as it goes, before the sound system does.
    l_pDialog.reset();
}

// Add Sounds: the picker starts on the name filter the category's "soundcatfilters" row names
// (F + 1, or F + 11 for a looping sound); a filter past the picker's list starts on none.
struct FilterCase {
    const char* m_pName;
    uint8_t m_nCategory;
    bool m_bLooping;
    int m_nFilterShown;
};

void PrintTo(const FilterCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class SoundDialogFilter : public SoundDialog, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(SoundDialogFilter, ThePickerStartsOnTheCategorysFilter)
{
    const FilterCase& r_case = GetParam();
    std::string l_sRows;
    // Twelve rows are enough for the looping case, which lands on entry 11, while the 40 in the
    // second category's row gives 41 and lies past the end.
    for (int i = 0; i < 12; ++i) {
        l_sRows += std::to_string(i) + "  f" + std::to_string(i) + "  s" + std::to_string(i) + "_\n";
    }
    ASSERT_TRUE(WriteWorkFile("rrf_wav.2da", "2DA V2.0\n\n   Label Filter\n" + l_sRows));
    ASSERT_TRUE(WriteWorkFile("soundcatfilters.2da", "2DA V2.0\n\n   LABEL Filter\n0  a  0\n1  b  40\n2  c  ****\n"));
    WriteBlueprint([&r_case](TQDSoundTemplate& r_sound) {
        r_sound.m_nPaletteID = r_case.m_nCategory;
        r_sound.Looping = r_case.m_bLooping ? 1 : 0;
        // Add is disabled for a looping sound that already has a wave, so the list must be empty
        // for the looping case to reach the picker.
        r_sound.Sounds.clear();
    });
    auto l_pDialog = Open();
    // Not a possible combo box index, where -1 already means no selection, so a leftover -2 shows
    // that the picker was never inspected.
    int l_nShown = -2;
    bool l_bMono = false;
    // Stands in for the user when the picker opens. It shows the picker before reading the filter,
    // hides it again, and answers Rejected so that no sound is added.
    m_prompter.AnswerDialog([&l_nShown, &l_bMono](QDialog* a_pDialog) {
        auto* l_pPicker = dynamic_cast<TdlgResOpenSound*>(a_pDialog);
        EXPECT_NE(l_pPicker, nullptr);
        if (l_pPicker != nullptr) {
            l_pPicker->show();
            l_nShown = l_pPicker->cbResRefFilter->currentIndex();
            l_bMono = l_pPicker->GetRequireMono();
            l_pPicker->hide();
        }
        return static_cast<int>(QDialog::Rejected);
    });
    QTest::mouseClick(l_pDialog->bAdd, Qt::LeftButton);
    // Proves that the queued answer was used; without a picker the checks inside the callback
    // would not run at all.
    EXPECT_EQ(m_prompter.PendingAnswers(), 0u);
    EXPECT_EQ(l_nShown, r_case.m_nFilterShown);
    EXPECT_TRUE(l_bMono) << "a positional sound takes mono waves only";
}

// Filter 0 shows as entry 1, or 11 when looping. Entry 0, no filter, is expected for a number past
// the list, for an empty **** cell and for category 255, which has no row.
INSTANTIATE_TEST_SUITE_P(Categories, SoundDialogFilter,
                         ::testing::Values(FilterCase{"FilterZero", 0, false, 1}, FilterCase{"FilterZeroLooping", 0, true, 11},
                                           FilterCase{"PastTheList", 1, false, 0}, FilterCase{"NoFilterCell", 2, false, 0},
                                           FilterCase{"NoCategory", 255, false, 0}),
                         [](const ::testing::TestParamInfo<FilterCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

}  // namespace sounddialog_test
