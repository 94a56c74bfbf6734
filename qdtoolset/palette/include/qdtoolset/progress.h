// The editor's progress windows.
//
// TdlgProgress: a small window shown without being modal while a long job runs (module load and
// save, builds, exports). It has two bars: the task bar of the job's current phase and the total
// bar over all phases. The caller sets TotalSteps and CurrentStep (1-based) and moves the task bar;
// the total bar follows:
//
//   total maximum  = TotalSteps * 100
//   total position = (CurrentStep - 1) * 100 + the task bar's percentage
//
// so three steps at step 2 with the task half done show 150 of 300. The creator deletes it.
//
// TfraProgress: a list of named steps, each with a key, optionally indented under a parent step,
// with one of three state icons; the current step is highlighted.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QIcon>
#include <QWidget>

#include <cstdint>
#include <map>

#include "tavbase/tavstring.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class TdlgProgress : public QDialog {
public:
    // a_bShowTaskLine false hides the task panel (label and task bar); only the total bar stays.
    TdlgProgress(QWidget* a_pOwner, bool a_bShowTaskLine);

    // The caption: the talk-table word for progress, ": " and the text.
    void SetTitle(const CTavString& a_sText);
    // The phase label and the task label.
    void SetProgressText(const CTavString& a_sText);
    void SetTaskText(const CTavString& a_sText);
    void SetTaskRange(int32_t a_nMinimum, int32_t a_nMaximum);
    // Moves the task bar, then the total bar.
    void SetTaskPosition(int32_t a_nPosition);
    // One more on the task bar (never past its maximum), then the total bar.
    void StepTask();
    void UpdateTotalProgress();
    // Shows or hides the panel with the Cancel button.
    void ShowButtons(bool a_bVisible);
    // Where the task stands; the bars show it by the next paint of a shown window.
    int32_t TaskPosition() const { return m_nTaskPosition; }

    // Written by the callers.
    int32_t TotalSteps = 1;
    int32_t CurrentStep = 1;
    // Set by Cancel (which then disables itself); cleared whenever the window is shown.
    bool CancelPressed = false;

    QLabel* lProgress = nullptr;
    QLabel* lTask = nullptr;
    QProgressBar* pbTask = nullptr;
    QProgressBar* pbTotal = nullptr;
    QWidget* pnlTask = nullptr;
    QWidget* pnlButtons = nullptr;
    QPushButton* bCancel = nullptr;

protected:
    void showEvent(QShowEvent* a_pEvent) override;

private:
    void bCancelClick();
    // A caller's loop may run on the window's thread without handling events, so the window is
    // painted at once now and then; in between a change only asks for a later paint. A job of
    // many thousand steps would otherwise spend its time repainting the window once per step.
    void RepaintNow();
    // Puts the task's and the total's state into the two bars.
    void ShowBars();

    int32_t m_nTaskMinimum = 0;
    int32_t m_nTaskMaximum = 100;
    int32_t m_nTaskPosition = 0;
    int32_t m_nTotalMaximum = 100;
    int32_t m_nTotalPosition = 0;
    bool m_bBarsPending = false;
    QElapsedTimer m_lastPaint;
};

class TfraProgress : public QWidget {
public:
    enum { kNoParent = -1 };
    explicit TfraProgress(QWidget* a_pOwner);

    // Appends a row for the key; with a parent key of an existing row it is indented under that
    // row. A key that already has a row is refused.
    void AddStep(const CTavString& a_sText, int32_t a_nKey, int32_t a_nParentKey = kNoParent);
    // 0 no icon; 1 under way, 2 done, 3 failed. A key without a row, or a state outside 0 to 3,
    // is ignored.
    void SetStepState(int32_t a_nKey, int32_t a_nState);
    // Highlights the row of the key (a key without a row is ignored).
    void SetCurrentStep(int32_t a_nKey);
    void Clear();

    // For the window's users and tests: the state of a key's row (-1 without a row), its indent
    // level (0 for a top row, -1 without a row) and the highlighted key (-1 for none).
    int32_t GetStepState(int32_t a_nKey) const;
    int32_t GetStepLevel(int32_t a_nKey) const;
    int32_t GetCurrentStep() const { return m_nCurrentKey; }

    QTreeWidget* tvSteps = nullptr;

private:
    struct Step {
        QTreeWidgetItem* m_pItem = nullptr;
        int32_t m_nState = 0;
    };
    std::map<int32_t, Step> m_steps;
    int32_t m_nCurrentKey = -1;
    QIcon m_icons[3];
};
