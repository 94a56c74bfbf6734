/*
 * Shows the progress of long work in two ways: a modeless dialog with a task bar and a total bar,
 * and a frame with a tree of steps. In the dialog the setters only change numbers;
 * UpdateTotalProgress turns them into a total, and RepaintNow decides when ShowBars moves the
 * bars. The frame finds its tree items through a map from integer keys, so a step has to be added
 * before its state can be set or it can be made current.
 */
#include "qdtoolset/progress.h"

#include <QApplication>
#include <QBrush>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"

namespace {

constexpr int32_t kStrRefProgress = 7791;
// At most this often a change paints the window at once (about 20 times a second).
constexpr qint64 kSynchronousPaintMs = 50;

// The task's share done, 0 to 100; an empty range counts as not started.
int32_t TaskPercentage(int32_t a_nMinimum, int32_t a_nMaximum, int32_t a_nPosition)
{
    // Widened before subtracting, because a range from a large negative to a large positive number
    // does not fit in 32 bits.
    const int64_t l_nRange = int64_t{a_nMaximum} - a_nMinimum;
    if (l_nRange <= 0) {
        return 0;
    }
    // For a range of 10 to 50, position 30 gives 20 * 100 / 40 = 50, and position 60 is held at 40
    // done, so 100. The division rounds down: 1 of 3 is 33.
    const int64_t l_nDone = std::clamp<int64_t>(int64_t{a_nPosition} - a_nMinimum, 0, l_nRange);
    return static_cast<int32_t>(l_nDone * 100 / l_nRange);
}

}  // namespace

TdlgProgress::TdlgProgress(QWidget* a_pOwner, bool a_bShowTaskLine) : QDialog(a_pOwner)
{
    setObjectName(QStringLiteral("dlgProgress"));
    setModal(false);
    auto* l_pLayout = new QVBoxLayout(this);
    lProgress = new QLabel(this);
    lProgress->setObjectName(QStringLiteral("lProgress"));
    l_pLayout->addWidget(lProgress);

    pnlTask = new QWidget(this);
    auto* l_pTaskLayout = new QVBoxLayout(pnlTask);
    l_pTaskLayout->setContentsMargins(0, 0, 0, 0);
    lTask = new QLabel(pnlTask);
    lTask->setObjectName(QStringLiteral("lTask"));
    pbTask = new QProgressBar(pnlTask);
    pbTask->setObjectName(QStringLiteral("pbTask"));
    pbTask->setRange(0, 100);
    pbTask->setValue(0);
    l_pTaskLayout->addWidget(lTask);
    l_pTaskLayout->addWidget(pbTask);
    l_pLayout->addWidget(pnlTask);
    // Hiding the task line does not stop the task from counting: its range and position still feed
    // the total bar.
    pnlTask->setVisible(a_bShowTaskLine);

    pbTotal = new QProgressBar(this);
    pbTotal->setObjectName(QStringLiteral("pbTotal"));
    l_pLayout->addWidget(pbTotal);

    pnlButtons = new QWidget(this);
    auto* l_pButtons = new QHBoxLayout(pnlButtons);
    l_pButtons->setContentsMargins(0, 0, 0, 0);
    l_pButtons->addStretch();
    bCancel = new QPushButton(QStringLiteral("Cancel"), pnlButtons);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    l_pButtons->addWidget(bCancel);
    l_pLayout->addWidget(pnlButtons);
    pnlButtons->setVisible(false);
    QObject::connect(bCancel, &QPushButton::clicked, this, [this] { bCancelClick(); });

    resize(360, sizeHint().height());
    // The window is not visible yet, so this ends in ShowBars and gives both bars their first real
    // range and value.
    UpdateTotalProgress();
}

void TdlgProgress::SetTitle(const CTavString& a_sText)
{
    setWindowTitle(TavToQString(GetTlkString(kStrRefProgress)) + QStringLiteral(": ") + TavToQString(a_sText));
}

void TdlgProgress::SetProgressText(const CTavString& a_sText)
{
    lProgress->setText(TavToQString(a_sText));
    RepaintNow();
}

void TdlgProgress::SetTaskText(const CTavString& a_sText)
{
    lTask->setText(TavToQString(a_sText));
    RepaintNow();
}

// Starts a new task at its minimum. A maximum below the minimum is raised to it, so 5 to 2 becomes
// the empty range 5 to 5, which counts as 0 percent.
void TdlgProgress::SetTaskRange(int32_t a_nMinimum, int32_t a_nMaximum)
{
    m_nTaskMinimum = a_nMinimum;
    m_nTaskMaximum = std::max(a_nMinimum, a_nMaximum);
    m_nTaskPosition = a_nMinimum;
    UpdateTotalProgress();
}

void TdlgProgress::SetTaskPosition(int32_t a_nPosition)
{
    // std::clamp needs the minimum not to exceed the maximum, which SetTaskRange ensures.
    m_nTaskPosition = std::clamp(a_nPosition, m_nTaskMinimum, m_nTaskMaximum);
    UpdateTotalProgress();
}

// Extra calls at the end of the range leave the position at the maximum.
void TdlgProgress::StepTask()
{
    if (m_nTaskPosition < m_nTaskMaximum) {
        m_nTaskPosition = std::max(m_nTaskPosition, m_nTaskMinimum) + 1;
    }
    UpdateTotalProgress();
}

// Each step is worth 100 units. With TotalSteps 4, CurrentStep 3 and the task half done, the total
// stands at 2 * 100 + 50 = 250 of 400. Steps count from 1, and a TotalSteps of 0 is treated as 1.
// The cap of INT32_MAX / 100 keeps the multiplication within 32 bits.
void TdlgProgress::UpdateTotalProgress()
{
    // Callers write the step fields directly; out-of-range values are shown clamped instead of
    // overflowing the bar.
    const int32_t l_nSteps = std::clamp(TotalSteps, 1, INT32_MAX / 100);
    const int32_t l_nStep = std::clamp(CurrentStep, 1, l_nSteps);
    m_nTotalMaximum = l_nSteps * 100;
    m_nTotalPosition = (l_nStep - 1) * 100 + TaskPercentage(m_nTaskMinimum, m_nTaskMaximum, m_nTaskPosition);
    RepaintNow();
}

void TdlgProgress::ShowBars()
{
    // The range goes first, since QProgressBar ignores a value outside its present range. A range
    // of 0 to 0 makes it show a busy indicator.
    pbTask->setRange(m_nTaskMinimum, m_nTaskMaximum);
    pbTask->setValue(m_nTaskPosition);
    pbTotal->setRange(0, m_nTotalMaximum);
    pbTotal->setValue(m_nTotalPosition);
}

void TdlgProgress::ShowButtons(bool a_bVisible)
{
    pnlButtons->setVisible(a_bVisible);
}

void TdlgProgress::showEvent(QShowEvent* a_pEvent)
{
    // A dialog that is shown again must not start out cancelled by an earlier run.
    CancelPressed = false;
    bCancel->setEnabled(true);
    ShowBars();
    QDialog::showEvent(a_pEvent);
}

// Only raises a flag: the window stays open, and the running work has to look at CancelPressed and
// stop by itself. The button stays disabled until the next show.
void TdlgProgress::bCancelClick()
{
    CancelPressed = true;
    bCancel->setEnabled(false);
}

// Limits how often a change paints. With changes at 0, 10, 30 and 60 ms, those at 0 and 60 paint
// at once, while the two between them share one queued update if no events are processed
// meanwhile.
void TdlgProgress::RepaintNow()
{
    if (!isVisible()) {
        ShowBars();
        return;
    }
    // A bar paints itself at once whenever its value moves, so the bars move only here.
    if (!m_lastPaint.isValid() || m_lastPaint.elapsed() >= kSynchronousPaintMs) {
        m_lastPaint.start();
        ShowBars();
        // Paints without waiting for the event loop, so progress is seen even while the caller is
        // busy in a loop.
        repaint();
        return;
    }
    // One queued update is enough for many changes, because it reads the members when it runs and
    // so shows the latest numbers. Passing this as the context drops the call if the dialog is
    // destroyed first.
    if (!m_bBarsPending) {
        m_bBarsPending = true;
        QTimer::singleShot(0, this, [this] {
            m_bBarsPending = false;
            ShowBars();
        });
    }
}

// ---------------------------------------------------------------------------------------------

TfraProgress::TfraProgress(QWidget* a_pOwner) : QWidget(a_pOwner)
{
    setObjectName(QStringLiteral("fraProgress"));
    auto* l_pLayout = new QVBoxLayout(this);
    l_pLayout->setContentsMargins(0, 0, 0, 0);
    tvSteps = new QTreeWidget(this);
    tvSteps->setObjectName(QStringLiteral("tvSteps"));
    tvSteps->setHeaderHidden(true);
    tvSteps->setRootIsDecorated(false);
    tvSteps->setSelectionMode(QAbstractItemView::NoSelection);
    tvSteps->setFocusPolicy(Qt::NoFocus);
    l_pLayout->addWidget(tvSteps);
    QStyle* l_pStyle = style();
    // Indexed by step state minus one: state 1 is the arrow, 2 the tick and 3 the cross. State 0
    // has no icon.
    m_icons[0] = l_pStyle->standardIcon(QStyle::SP_ArrowRight);
    m_icons[1] = l_pStyle->standardIcon(QStyle::SP_DialogApplyButton);
    m_icons[2] = l_pStyle->standardIcon(QStyle::SP_DialogCancelButton);
}

void TfraProgress::AddStep(const CTavString& a_sText, int32_t a_nKey, int32_t a_nParentKey)
{
    // A key that is already present keeps its first item and text.
    if (m_steps.count(a_nKey) != 0) {
        return;
    }
    QTreeWidgetItem* l_pItem = nullptr;
    const auto l_parent = m_steps.find(a_nParentKey);
    // An unknown parent puts the step at the top level, so parents have to be added before their
    // children.
    if (a_nParentKey != kNoParent && l_parent != m_steps.end()) {
        l_pItem = new QTreeWidgetItem(l_parent->second.m_pItem);
        l_parent->second.m_pItem->setExpanded(true);
    } else {
        l_pItem = new QTreeWidgetItem(tvSteps);
    }
    l_pItem->setText(0, TavToQString(a_sText));
    m_steps[a_nKey].m_pItem = l_pItem;
}

void TfraProgress::SetStepState(int32_t a_nKey, int32_t a_nState)
{
    const auto l_step = m_steps.find(a_nKey);
    if (l_step == m_steps.end() || a_nState < 0 || a_nState > 3) {
        return;
    }
    l_step->second.m_nState = a_nState;
    l_step->second.m_pItem->setIcon(0, a_nState == 0 ? QIcon() : m_icons[a_nState - 1]);
}

void TfraProgress::SetCurrentStep(int32_t a_nKey)
{
    const auto l_step = m_steps.find(a_nKey);
    if (l_step == m_steps.end()) {
        return;
    }
    // The old highlight is removed before the new one is set; in the other order, choosing the
    // current step again would leave it unmarked. Empty brushes give the item back its default
    // colours.
    const auto l_old = m_steps.find(m_nCurrentKey);
    if (l_old != m_steps.end()) {
        l_old->second.m_pItem->setBackground(0, QBrush());
        l_old->second.m_pItem->setForeground(0, QBrush());
    }
    m_nCurrentKey = a_nKey;
    l_step->second.m_pItem->setBackground(0, palette().brush(QPalette::Highlight));
    l_step->second.m_pItem->setForeground(0, palette().brush(QPalette::HighlightedText));
    tvSteps->scrollToItem(l_step->second.m_pItem);
}

// The map holds bare pointers to items that the tree deletes, so both must be emptied together.
void TfraProgress::Clear()
{
    tvSteps->clear();
    m_steps.clear();
    m_nCurrentKey = -1;
}

int32_t TfraProgress::GetStepState(int32_t a_nKey) const
{
    const auto l_step = m_steps.find(a_nKey);
    return l_step == m_steps.end() ? -1 : l_step->second.m_nState;
}

int32_t TfraProgress::GetStepLevel(int32_t a_nKey) const
{
    const auto l_step = m_steps.find(a_nKey);
    if (l_step == m_steps.end()) {
        return -1;
    }
    // Counts the ancestors: a top-level step is at level 0, its child at 1. The -1 above is kept
    // for unknown keys.
    int32_t l_nLevel = 0;
    for (const QTreeWidgetItem* l_pItem = l_step->second.m_pItem->parent(); l_pItem != nullptr;
         l_pItem = l_pItem->parent()) {
        ++l_nLevel;
    }
    return l_nLevel;
}
