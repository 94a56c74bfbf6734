/*
 * Checks that sounds which must be mono are found by their wave header, and that the user is asked
 * about the stereo ones. The fixture writes one mono and two stereo waves and a talk table whose
 * texts show their own numbers. The check opens a modal window and waits, so each test first sets
 * up a MultiSelectAnswerer, whose timer fires inside that window's event loop and presses a
 * button. The last test goes the same way through the sound dialog and its filter.
 */
#include "qdtoolset/monowaves.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>

#include "qdtoolset/multiselect.h"
#include "grabforlooking.h"
#include "tavbase/tlktable.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"
#include "testsupport/wavewriter.h"

namespace {

// Answers every multiple-selection window that opens with the function.
class MultiSelectAnswerer {
public:
    // Keep only one alive at a time: two running timers would compete for the same window, which
    // is why the tests put the first one in a block of its own.
    explicit MultiSelectAnswerer(std::function<void(TdlgMultiSelect&)> a_answer) : m_answer(std::move(a_answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Null when no modal window is open or when it is of another kind, so other dialogs
            // are left alone.
            auto* l_pDialog = dynamic_cast<TdlgMultiSelect*>(QApplication::activeModalWidget());
            // Dialogs on the stack often reuse the last one's address: a mark tells them apart.
            if (l_pDialog != nullptr && l_pDialog->isVisible() && !l_pDialog->property("answered").toBool()) {
                // Marked before the answer runs, so a later tick can't answer the same window
                // twice.
                l_pDialog->setProperty("answered", true);
                ++m_nShown;
                m_answer(*l_pDialog);
            }
        });
        m_timer.start(5);
    }
    int m_nShown = 0;

private:
    std::function<void(TdlgMultiSelect&)> m_answer;
    QTimer m_timer;
};

// What the window listed, then its OK or Cancel.
struct Listing {
    QString m_sCaption;
    QString m_sInstructions;
    QStringList m_names;
    std::vector<bool> m_ticked;
};
// The returned function keeps a reference to the listing, so the listing has to be declared before
// the answerer and outlive it.
std::function<void(TdlgMultiSelect&)> RecordAndPress(Listing& r_listing, bool a_bOk)
{
    return [&r_listing, a_bOk](TdlgMultiSelect& r_dialog) {
        GrabForLooking(r_dialog, "mono_check");
        r_listing.m_sCaption = r_dialog.windowTitle();
        r_listing.m_sInstructions = r_dialog.lInstructions->text();
        for (int32_t l_nRow = 0; l_nRow < r_dialog.GetRowCount(); ++l_nRow) {
            // The name stands in column 1. Column 0 holds the tick, which is where a test clicks.
            r_listing.m_names << r_dialog.sgItems->item(l_nRow, 1)->text();
            r_listing.m_ticked.push_back(r_dialog.IsSelected(l_nRow));
        }
        (a_bOk ? r_dialog.bOk : r_dialog.bCancel)->click();
    };
}

class MonoWaves : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        ToolsetFixture::SetUp();
        const std::vector<int16_t> l_samples = qdv::test::SineSamples(64, 1, 11025, 440.0, 8000.0);
        const std::vector<int16_t> l_stereo = qdv::test::SineSamples(64, 2, 11025, 440.0, 8000.0);
        ASSERT_TRUE(WriteWorkFile("bell.wav", qdv::test::BuildPcmWave(1, 11025, 16, l_samples)));
        ASSERT_TRUE(WriteWorkFile("stream.wav", qdv::test::BuildPcmWave(2, 11025, 16, l_stereo)));
        ASSERT_TRUE(WriteWorkFile("wind.wav", qdv::test::BuildPcmWave(2, 22050, 8, l_stereo)));
        // Every text of the window shows the reference it came from.
        ASSERT_TRUE(m_install.WriteFile("talk.tlk", qdv::test::BuildNumberedTalkTable(68700)));
        ASSERT_EQ(m_talk.OpenMainTable("HD0:talk"), 1);
        g_pTlkTable = &m_talk;
    }
    void TearDown() override
    {
        // The global points at a member of this fixture, so it is cleared before that member is
        // destroyed.
        g_pTlkTable = nullptr;
        ToolsetFixture::TearDown();
    }

    CTlkTable m_talk;
};

TEST_F(MonoWaves, ChannelCountReadsTheHeaderAndGivesZeroForBrokenOnes)
{
    const std::string l_mono = qdv::test::BuildPcmWave(1, 11025, 16, {1, 2, 3, 4});
    // "fmt " says 16 bytes but the file ends inside them.
    ASSERT_TRUE(WriteWorkFile("short.wav", l_mono.substr(0, 30)));
    // The data chunk claims more bytes than the file holds.
    std::string l_overlong = l_mono;
    // Byte 40 is the lowest byte of the data chunk's size. The four samples take 8 bytes, and the
    // chunk now claims 127.
    l_overlong[40] = '\x7f';
    ASSERT_TRUE(WriteWorkFile("overlong.wav", l_overlong));
    ASSERT_TRUE(WriteWorkFile("noriff.wav", "WAVEfmt garbage garbage garbage garbage"));
    ASSERT_TRUE(WriteWorkFile("empty.wav", ""));
    struct Case {
        const char* m_pName;
        int32_t m_nChannels;
    };
    // Zero stands for any wave that can't be read, a missing file included, so a caller can't tell
    // broken from absent.
    for (const Case& l_case : {Case{"bell", 1}, Case{"stream", 2}, Case{"short", 0}, Case{"overlong", 0},
                               Case{"noriff", 0}, Case{"empty", 0}, Case{"missing", 0}}) {
        EXPECT_EQ(GetWaveChannelCount(CResRef(l_case.m_pName)), l_case.m_nChannels) << l_case.m_pName;
    }
}

TEST_F(MonoWaves, StereoWavesAreListedUntickedAndRemovedOnOk)
{
    Listing l_listing;
    MultiSelectAnswerer l_answerer(RecordAndPress(l_listing, true));
    QStringList l_names{"bell", "stream", "wind"};
    // True means the user agreed, not that the list is unchanged: with nothing ticked, both stereo
    // names are taken out of it.
    EXPECT_TRUE(CheckMonoWaves(l_names, nullptr));
    EXPECT_EQ(l_listing.m_sCaption, "#67084");
    EXPECT_EQ(l_listing.m_sInstructions, "#68698");
    EXPECT_EQ(l_listing.m_names, (QStringList{"stream", "wind"}));
    EXPECT_EQ(l_listing.m_ticked, (std::vector<bool>{false, false}));
    EXPECT_EQ(l_names, QStringList{"bell"});
}

TEST_F(MonoWaves, TickedStereoWavesStayAndCancelKeepsEverything)
{
    {
        MultiSelectAnswerer l_answerer([](TdlgMultiSelect& r_dialog) {
            // Rows count only the listed stereo waves: "bell" is skipped, so row 1 is "wind".
            r_dialog.sgItemsCellClicked(1, 0);  // ticks "wind"
            r_dialog.bOk->click();
        });
        QStringList l_names{"bell", "stream", "wind"};
        EXPECT_TRUE(ConfirmMonoSounds(l_names, nullptr));
        EXPECT_EQ(l_names, (QStringList{"bell", "wind"}));
    }

    Listing l_listing;
    MultiSelectAnswerer l_canceller(RecordAndPress(l_listing, false));
    QStringList l_again{"stream", "bell"};
    EXPECT_FALSE(CheckMonoWaves(l_again, nullptr));
    // Cancel leaves the list as it was, order included, so the caller can go on with its old
    // choice.
    EXPECT_EQ(l_again, (QStringList{"stream", "bell"}));
}

TEST_F(MonoWaves, MonoWavesAreNotListedAndNothingIsAsked)
{
    // Would cancel a window if one opened, so the true below also shows that none did.
    MultiSelectAnswerer l_answerer([](TdlgMultiSelect& r_dialog) { r_dialog.bCancel->click(); });
    QStringList l_names{"bell"};
    EXPECT_TRUE(CheckMonoWaves(l_names, nullptr));
    // Gives the timer a chance to run, so that a window left open would still be counted.
    QApplication::processEvents();
    EXPECT_EQ(l_answerer.m_nShown, 0);
    EXPECT_EQ(l_names, QStringList{"bell"});
}

TEST_F(MonoWaves, SoundDialogFiltersByItsInitialIndexAndStaysOpenWhenTheMonoCheckIsCancelled)
{
    ASSERT_TRUE(WriteWorkFile("rrf_wav.2da",
                              "2DA V2.0\n\n   Filter StringRef Label\n0  st     ****      Streams\n"
                              "1  ****   ****      Nothing\n"));
    TdlgResOpenSound l_dialog(nullptr);
    l_dialog.SetMultiSelect(true);
    l_dialog.SetRequireMono(true);
    // Has to be set before show. Index 1 is the "st" row, since index 0 lists everything.
    l_dialog.SetInitialFilterIndex(1);
    l_dialog.show();
    EXPECT_TRUE(l_dialog.rbAllResources->isChecked());
    EXPECT_EQ(l_dialog.GetSelectedResType(), 4);
    // The row without a prefix is left out of the filter box.
    EXPECT_EQ(l_dialog.cbResRefFilter->count(), 2);
    EXPECT_EQ(l_dialog.GetListedNames(), QStringList{"stream"});
    GrabForLooking(l_dialog, "sound_dialog");

    l_dialog.cbResRefFilter->setCurrentIndex(0);
    // Asserted because the lines below select by row: 0 is "bell" and 1 is "stream".
    ASSERT_EQ(l_dialog.GetListedNames(), (QStringList{"bell", "stream", "wind"}));
    l_dialog.lvResources->item(0)->setSelected(true);
    l_dialog.lvResources->item(1)->setSelected(true);

    Listing l_cancelled;
    {
        MultiSelectAnswerer l_answerer(RecordAndPress(l_cancelled, false));
        l_dialog.bOKClick();
    }
    EXPECT_EQ(l_cancelled.m_names, QStringList{"stream"});
    EXPECT_TRUE(l_dialog.isVisible());
    // Rejected is also the result of a dialog that has not finished, so it is the visible window
    // above that shows it stayed open.
    EXPECT_EQ(l_dialog.result(), QDialog::Rejected);

    Listing l_confirmed;
    MultiSelectAnswerer l_answerer(RecordAndPress(l_confirmed, true));
    // The selection survived the cancelled check, so OK can be pressed again without choosing
    // anew.
    l_dialog.bOKClick();
    EXPECT_EQ(l_dialog.result(), QDialog::Accepted);
    QStringList l_chosen;
    l_dialog.GetSelectedResources(l_chosen);
    // Both rows were selected, but the names handed out are those left after the check, without
    // "stream".
    EXPECT_EQ(l_chosen, QStringList{"bell"});
}

}  // namespace
