/*
 * Covers the progress dialog, the step list, the message queue and the multi-select dialog. Most
 * tests call the widgets directly and read their state back without an event loop. Events are
 * processed explicitly where painting matters, and the modal test queues its answer before the
 * dialog blocks. The fixtures make sure that the application exists before a test builds its
 * widgets.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <cstdlib>
#include <memory>

#include "qdtoolset/messagequeue.h"
#include "qdtoolset/multiselect.h"
#include "qdtoolset/progress.h"
#include "testsupport/toolsetfixture.h"

namespace {

// With QDV_SHOT_DIR set, the window is written there as a PNG for a person to look at.
void SaveShot(QWidget& a_widget, const char* a_pName)
{
    const char* l_pFolder = std::getenv("QDV_SHOT_DIR");
    if (l_pFolder != nullptr) {
        a_widget.grab().save(QDir(QString::fromUtf8(l_pFolder)).filePath(QString::fromUtf8(a_pName)));
    }
}

class ProgressWindowTest : public ::testing::Test {
protected:
    void SetUp() override { qdv::test::EnsureToolsetApplication(); }
};

TEST_F(ProgressWindowTest, TotalBarAddsTheTaskShareToTheStepsDone)
{
    TdlgProgress l_progress(nullptr, true);
    // Three steps at step 2, the task half done: 150 of 300.
    l_progress.TotalSteps = 3;
    l_progress.CurrentStep = 2;
    // Position 20 is halfway from 10 to 30, so the task adds 50 to the 100 of the one finished
    // step; each of the three steps is worth 100.
    l_progress.SetTaskRange(10, 30);
    l_progress.SetTaskPosition(20);
    EXPECT_EQ(l_progress.pbTotal->maximum(), 300);
    EXPECT_EQ(l_progress.pbTotal->value(), 150);

    // Stepping moves both bars, and never past the task's end.
    for (int i = 0; i < 25; ++i) {
        l_progress.StepTask();
    }
    // Starting at 20, 25 single steps would reach 45, but the task stops at 30. Its share is then
    // a full 100, and the total is 100 + 100 = 200.
    EXPECT_EQ(l_progress.pbTask->value(), 30);
    EXPECT_EQ(l_progress.pbTotal->value(), 200);

    // One step in total: the total bar is the task's percentage. An empty range counts as 0.
    l_progress.TotalSteps = 1;
    l_progress.CurrentStep = 1;
    l_progress.SetTaskRange(0, 4);
    // One of four is 25 percent, and with a single step that is the whole total.
    l_progress.SetTaskPosition(1);
    EXPECT_EQ(l_progress.pbTotal->maximum(), 100);
    EXPECT_EQ(l_progress.pbTotal->value(), 25);
    // From 5 to 5 there is no length to divide by, so the total drops from 25 to 0.
    l_progress.SetTaskRange(5, 5);
    l_progress.StepTask();
    EXPECT_EQ(l_progress.pbTotal->value(), 0);
}

TEST_F(ProgressWindowTest, CaptionLabelsCancelAndTaskLine)
{
    TdlgProgress l_progress(nullptr, false);
    // isHidden tells whether the panel itself was hidden; isVisible would be false for any child
    // of a window not yet shown.
    EXPECT_TRUE(l_progress.pnlTask->isHidden());
    EXPECT_TRUE(l_progress.pnlButtons->isHidden());
    EXPECT_FALSE(l_progress.isModal());

    // Without a talk table the word for progress is empty; the separator and text stay.
    l_progress.SetTitle("Saving");
    EXPECT_EQ(l_progress.windowTitle(), QStringLiteral(": Saving"));
    l_progress.SetProgressText("Areas");
    l_progress.SetTaskText("area001");
    EXPECT_EQ(l_progress.lProgress->text(), QStringLiteral("Areas"));
    EXPECT_EQ(l_progress.lTask->text(), QStringLiteral("area001"));

    l_progress.ShowButtons(true);
    l_progress.show();
    // Cancel sets a flag that the running job can read and disables the button, so it can't be
    // pressed twice.
    l_progress.bCancel->click();
    EXPECT_TRUE(l_progress.CancelPressed);
    EXPECT_FALSE(l_progress.bCancel->isEnabled());
    l_progress.hide();
    // Showing the dialog again resets both, so a cancel from an earlier run does not stop the next
    // one.
    l_progress.show();
    EXPECT_FALSE(l_progress.CancelPressed);
    EXPECT_TRUE(l_progress.bCancel->isEnabled());
}

TEST_F(ProgressWindowTest, ShotOfTheWindow)
{
    TdlgProgress l_progress(nullptr, true);
    l_progress.SetTitle("Building module");
    l_progress.SetProgressText("Compiling scripts");
    l_progress.SetTaskText("nw_c2_default1");
    l_progress.TotalSteps = 3;
    l_progress.CurrentStep = 2;
    l_progress.SetTaskRange(0, 10);
    l_progress.SetTaskPosition(5);
    l_progress.ShowButtons(true);
    l_progress.show();
    // Lets the pending layout and paint events run before the picture is taken.
    QCoreApplication::processEvents();
    const QImage l_image = l_progress.grab().toImage();
    // The test itself demands no more than a picture; judging its looks is left to a person.
    EXPECT_FALSE(l_image.isNull());
    SaveShot(l_progress, "progress.png");
}

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override
    {
        if (a_pEvent->type() == QEvent::Paint) {
            ++Paints;
        }
        // The base filter returns false, so the paint still reaches the widget and counting does
        // not change what is drawn.
        return QObject::eventFilter(a_pWatched, a_pEvent);
    }
};

// A job's loop that never handles events still sees the window painted now and then, but not once
// per step: thousands of steps cost a few paints.
TEST_F(ProgressWindowTest, StepsPaintTheWindowAtMostAFewTimesASecond)
{
    TdlgProgress l_progress(nullptr, true);
    l_progress.show();
    // The paints caused by showing the window happen here, before the counter is installed, and
    // are not counted.
    QCoreApplication::processEvents();
    PaintCounter l_counter;
    l_progress.lProgress->installEventFilter(&l_counter);
    l_progress.SetTaskRange(0, 2000);
    QElapsedTimer l_clock;
    l_clock.start();
    for (int i = 0; i < 2000; ++i) {
        l_progress.StepTask();
    }
    const qint64 l_nMs = l_clock.elapsed();
    // The loop handles no events, so a paint counted here must have come from StepTask itself.
    EXPECT_GE(l_counter.Paints, 1);
    // One paint per 50 ms is allowed, plus two: a loop of 200 ms may cost 2 + 4 = 6 paints for its
    // 2000 steps.
    EXPECT_LE(l_counter.Paints, 2 + l_nMs / 50) << "in " << l_nMs << " ms";
    // The bars show the last state once events run.
    QCoreApplication::processEvents();
    EXPECT_EQ(l_progress.pbTask->value(), 2000);
    EXPECT_EQ(l_progress.pbTotal->value(), 100);
}

TEST_F(ProgressWindowTest, StepListIgnoresUnknownKeysAndIndentsChildren)
{
    TfraProgress l_steps(nullptr);
    l_steps.AddStep("Areas", 1);
    // The arguments are the caption, the step's own key and the key of its parent row.
    l_steps.AddStep("area001", 2, 1);
    l_steps.AddStep("area002", 3, 1);
    l_steps.AddStep("Scripts", 4, TfraProgress::kNoParent);
    // A parent key without a row gives a top row; a key used again adds nothing.
    l_steps.AddStep("Orphan", 5, 77);
    l_steps.AddStep("Again", 2, 4);
    // Areas, Scripts and Orphan are the three top rows; Again was dropped because key 2 belongs to
    // area001.
    EXPECT_EQ(l_steps.tvSteps->topLevelItemCount(), 3);
    EXPECT_EQ(l_steps.GetStepLevel(1), 0);
    EXPECT_EQ(l_steps.GetStepLevel(2), 1);
    EXPECT_EQ(l_steps.GetStepLevel(3), 1);
    EXPECT_EQ(l_steps.GetStepLevel(5), 0);
    EXPECT_EQ(l_steps.tvSteps->topLevelItem(0)->child(0)->text(0), QStringLiteral("area001"));

    l_steps.SetStepState(2, 2);
    // Neither the unknown key 99 nor the unknown state 4 on the next line may change anything.
    l_steps.SetStepState(99, 1);
    l_steps.SetStepState(3, 4);
    EXPECT_EQ(l_steps.GetStepState(2), 2);
    EXPECT_FALSE(l_steps.tvSteps->topLevelItem(0)->child(0)->icon(0).isNull());
    EXPECT_EQ(l_steps.GetStepState(3), 0);
    // -1 means that there is no such step, while a known step that was never changed answers 0.
    EXPECT_EQ(l_steps.GetStepState(99), -1);
    // State 0 has no icon, so going back to it must remove the one set before.
    l_steps.SetStepState(2, 0);
    EXPECT_TRUE(l_steps.tvSteps->topLevelItem(0)->child(0)->icon(0).isNull());

    l_steps.SetCurrentStep(3);
    // An unknown key leaves the current step at 3 instead of clearing it.
    l_steps.SetCurrentStep(99);
    EXPECT_EQ(l_steps.GetCurrentStep(), 3);

    l_steps.Clear();
    EXPECT_EQ(l_steps.tvSteps->topLevelItemCount(), 0);
    EXPECT_EQ(l_steps.GetStepState(1), -1);
    EXPECT_EQ(l_steps.GetCurrentStep(), -1);
}

TEST_F(ProgressWindowTest, MessageQueueKeepsEachSinkWithinItsLimit)
{
    TMessageQueue l_queue;
    QStringList l_limited;
    QStringList l_all;
    QPlainTextEdit l_memo;
    l_queue.AddLinesSink(&l_limited, 3);
    l_queue.AddLinesSink(&l_all, TMessageQueue::kNoLimit);
    l_queue.AddLinesSink(&l_memo, 3);
    l_queue.Post("one");
    // A post is split at either kind of line end, so the three posts bring five lines. A sink with
    // a limit of 3 drops the oldest, one and two.
    l_queue.Post("two\r\nthree");
    l_queue.Post("four\nfive");
    EXPECT_EQ(l_limited, (QStringList{"three", "four", "five"}));
    EXPECT_EQ(l_all.size(), 5);
    EXPECT_EQ(l_memo.toPlainText(), QStringLiteral("three\nfour\nfive"));

    // A memo destroyed while registered is dropped, not written through.
    auto* l_pGone = new QPlainTextEdit();
    l_queue.AddLinesSink(l_pGone, TMessageQueue::kNoLimit);
    delete l_pGone;
    // The post must skip the dead memo and still reach the sinks that are left.
    l_queue.Post("six");
    EXPECT_EQ(l_limited.back(), QStringLiteral("six"));
}

class MultiSelectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        m_pDialog = std::make_unique<TdlgMultiSelect>(nullptr);
        TdlgMultiSelect& l_dialog = *m_pDialog;
        l_dialog.SetColumnCount(2);
        l_dialog.SetColumnTitle(0, "Name");
        l_dialog.SetColumnTitle(1, "Channels");
        // The row count has to be set before the items, because a list of another length is
        // ignored.
        l_dialog.SetRowCount(3);
        l_dialog.SetColumnItems(0, {"rain", "wind", "bell"});
        l_dialog.SetColumnItems(1, {"2", "2", "6"});
    }

    // Made in SetUp: a widget needs the application first.
    std::unique_ptr<TdlgMultiSelect> m_pDialog;
};

TEST_F(MultiSelectTest, SelectAllAndNoneStayWithinTheRows)
{
    // Grid column 0 holds the ticks, so data column n is shown in grid column n + 1: Channels is
    // data column 1 and grid column 2.
    EXPECT_EQ(m_pDialog->sgItems->columnCount(), 3);
    EXPECT_EQ(m_pDialog->sgItems->horizontalHeaderItem(2)->text(), QStringLiteral("Channels"));
    EXPECT_EQ(m_pDialog->sgItems->item(2, 1)->text(), QStringLiteral("bell"));
    EXPECT_FALSE(m_pDialog->IsSelected(0));

    m_pDialog->bSelectAll->click();
    for (int l_nRow = 0; l_nRow < 3; ++l_nRow) {
        EXPECT_TRUE(m_pDialog->IsSelected(l_nRow)) << l_nRow;
    }
    // Rows outside the list, -1 and 3 here, answer false even when all rows are ticked.
    EXPECT_FALSE(m_pDialog->IsSelected(-1));
    EXPECT_FALSE(m_pDialog->IsSelected(3));
    EXPECT_EQ(m_pDialog->sgItems->item(1, 0)->checkState(), Qt::Checked);

    m_pDialog->bSelectNone->click();
    for (int l_nRow = 0; l_nRow < 3; ++l_nRow) {
        EXPECT_FALSE(m_pDialog->IsSelected(l_nRow)) << l_nRow;
    }
}

TEST_F(MultiSelectTest, TickCellTogglesAndRowCountClearsTicks)
{
    m_pDialog->sgItemsCellClicked(1, 0);
    // Column 1 holds data, so clicking it does not tick row 2; column 0 alone toggles.
    m_pDialog->sgItemsCellClicked(2, 1);
    EXPECT_FALSE(m_pDialog->IsSelected(0));
    EXPECT_TRUE(m_pDialog->IsSelected(1));
    EXPECT_FALSE(m_pDialog->IsSelected(2));
    m_pDialog->sgItemsCellClicked(1, 0);
    EXPECT_FALSE(m_pDialog->IsSelected(1));

    // A list whose count is not the row count changes nothing.
    m_pDialog->SetColumnItems(0, {"only", "two"});
    // Two items for three rows are refused as a whole, so row 0 is not overwritten either.
    EXPECT_EQ(m_pDialog->sgItems->item(0, 1)->text(), QStringLiteral("rain"));

    m_pDialog->bSelectAll->click();
    // A new row count clears all ticks, also those of rows 0 and 1, which still exist.
    m_pDialog->SetRowCount(2);
    EXPECT_FALSE(m_pDialog->IsSelected(0));
    EXPECT_FALSE(m_pDialog->IsSelected(1));
    EXPECT_FALSE(m_pDialog->IsSelected(2));
}

TEST_F(MultiSelectTest, ModalAnswersOkOrCancel)
{
    // ShowModal blocks until the dialog closes, so the click is queued first and delivered by the
    // dialog's own event loop.
    QMetaObject::invokeMethod(m_pDialog->bOk, "click", Qt::QueuedConnection);
    EXPECT_EQ(m_pDialog->ShowModal(), TdlgMultiSelect::kResultOk);
    // The same dialog is run again, so the earlier OK must not carry over into this answer.
    QMetaObject::invokeMethod(m_pDialog.get(), "reject", Qt::QueuedConnection);
    EXPECT_EQ(m_pDialog->ShowModal(), TdlgMultiSelect::kResultCancel);
}

}  // namespace
