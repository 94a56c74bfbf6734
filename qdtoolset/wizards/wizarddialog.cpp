/*
 * Runs a wizard in two layers: TWizardSteps holds the step table, the current index and the wanted
 * button states, and TdlgWizard owns the Qt widgets. A click goes to the step machine first, which
 * calls the step's closures and changes its own flags. Apply then copies those flags to the
 * buttons, shows the current sheet and closes the dialog once a result is set. Each dialog method
 * that changes the machine therefore ends in Apply or calls one that does. Sheets come from
 * AddSheet, and SetStepCount sizes the table, has it filled and enters step 0.
 */
#include "qdtoolset/wizarddialog.h"

#include <QFrame>
#include <QPushButton>
#include <QStackedWidget>

#include "qdtoolset/tlkstrings.h"

// ---- The step machine ----

void TWizardSteps::Reset(int a_nCount)
{
    // A negative count gives an empty table, so Has-guarded calls do nothing until the next Reset.
    m_steps.assign(static_cast<size_t>(a_nCount < 0 ? 0 : a_nCount), TWizardStep{});
    m_nCurrent = 0;
    m_nNextJump = -1;
    m_nBackJump = -1;
    m_result = Result::kNone;
}

void TWizardSteps::DefineStep(int a_nIndex, QWidget* a_pSheet, TWizardClosure a_onEnter, TWizardClosure a_onNext,
                              TWizardClosure a_onBack, TWizardClosure a_canNext, TWizardClosure a_canFinish)
{
    if (!Has(a_nIndex)) {
        return;
    }
    TWizardStep& r_step = m_steps[static_cast<size_t>(a_nIndex)];
    r_step.sheet = a_pSheet;
    r_step.OnEnter = std::move(a_onEnter);
    r_step.OnNext = std::move(a_onNext);
    r_step.OnBack = std::move(a_onBack);
    r_step.CanNext = std::move(a_canNext);
    r_step.CanFinish = std::move(a_canFinish);
    // Defining a step clears its skip test, so SetStepSkip has to come after DefineStep. The
    // visited mark is left as it was.
    r_step.Skip = nullptr;
}

void TWizardSteps::SetStepSkip(int a_nIndex, TWizardClosure a_skip)
{
    if (Has(a_nIndex)) {
        m_steps[static_cast<size_t>(a_nIndex)].Skip = std::move(a_skip);
    }
}

void TWizardSteps::SetStepVisited(int a_nIndex, bool a_bVisited)
{
    if (Has(a_nIndex)) {
        m_steps[static_cast<size_t>(a_nIndex)].visited = a_bVisited;
    }
}

bool TWizardSteps::IsStepComplete(int a_nIndex) const
{
    if (!Has(a_nIndex)) {
        return false;
    }
    const TWizardClosure& l_canNext = m_steps[static_cast<size_t>(a_nIndex)].CanNext;
    // A step without a CanNext closure counts as complete; otherwise the closure is asked anew on
    // each call.
    return !l_canNext || l_canNext();
}

bool TWizardSteps::WasStepVisited(int a_nIndex) const
{
    return Has(a_nIndex) && m_steps[static_cast<size_t>(a_nIndex)].visited;
}

// Does no range check: callers pass only indexes below the step count.
bool TWizardSteps::IsSkipped(int a_nIndex) const
{
    const TWizardClosure& l_skip = m_steps[static_cast<size_t>(a_nIndex)].Skip;
    return l_skip && l_skip();
}

QWidget* TWizardSteps::CurrentSheet() const
{
    return Has(m_nCurrent) ? m_steps[static_cast<size_t>(m_nCurrent)].sheet : nullptr;
}

// Copies the step's closures into the active members, so redefining the current step has no effect
// until it is entered again.
void TWizardSteps::GoToStep(int a_nIndex)
{
    if (!Has(a_nIndex)) {
        return;
    }
    m_nCurrent = a_nIndex;
    const TWizardStep& l_step = m_steps[static_cast<size_t>(a_nIndex)];
    m_onEnter = l_step.OnEnter;
    m_onNext = l_step.OnNext;
    m_onBack = l_step.OnBack;
    m_canNext = l_step.CanNext;
    m_canFinish = l_step.CanFinish;
    // Has to run before the position rules below, because the last step overrides the Next state
    // computed here.
    UpdateNextButton();
    // Tested before the last-step case, so in a one-step wizard Back is off and Next keeps the
    // state just computed.
    if (a_nIndex == 0) {
        BackEnabled = false;
    } else if (a_nIndex == LastStep()) {
        BackEnabled = true;
        NextDefault = false;
        NextEnabled = false;
    } else {
        BackEnabled = true;
    }
    // A step's entry may move on at once, which replaces the closures while this one runs.
    const TWizardClosure l_onEnter = m_onEnter;
    if (l_onEnter) {
        l_onEnter();
    }
}

void TWizardSteps::UpdateNextButton()
{
    NextEnabled = !m_canNext || m_canNext();
    if (NextEnabled) {
        NextDefault = true;
        UpdateFinishButton();
    } else {
        // CanFinish is not asked here: a step that may not go on may not finish either.
        FinishEnabled = false;
    }
}

// With a CanFinish closure any step can offer Finish; without one only the last step can, under
// its CanNext condition. With five steps and CanFinish true on step 2, Finish is enabled but Next
// stays the default button.
void TWizardSteps::UpdateFinishButton()
{
    bool l_bFinish = false;
    if (m_canFinish) {
        l_bFinish = m_canFinish();
    } else if (m_nCurrent == LastStep()) {
        l_bFinish = !m_canNext || m_canNext();
    }
    FinishEnabled = l_bFinish;
    if (l_bFinish && m_nCurrent == LastStep()) {
        NextEnabled = false;
        NextDefault = false;
        FinishDefault = true;
    } else {
        FinishDefault = false;
    }
}

// OnNext runs first and may veto the move. Only an accepted step is marked visited, and then a
// pending jump takes precedence over the search for the next step not skipped.
void TWizardSteps::NextStep()
{
    if (GetStepCount() == 0) {
        return;
    }
    NextEnabled = false;
    if (m_onNext && !m_onNext()) {
        // After a veto this recomputes the Next state that was switched off above.
        UpdateNextButton();
        return;
    }
    m_steps[static_cast<size_t>(m_nCurrent)].visited = true;
    if (m_nCurrent == LastStep()) {
        return;
    }
    // Read after OnNext, so that closure can still choose the target. A jump ignores Skip, and a
    // target at or past the count finishes: with five steps, a jump to 5 calls Finish.
    if (m_nNextJump >= 0) {
        const int l_nJump = m_nNextJump;
        // Cleared before moving, as the entered step's closures may set a new jump or move on
        // themselves.
        m_nNextJump = -1;
        if (l_nJump < GetStepCount()) {
            GoToStep(l_nJump);
        } else {
            Finish();
        }
        return;
    }
    for (int l_n = m_nCurrent + 1; l_n < GetStepCount(); ++l_n) {
        if (!IsSkipped(l_n)) {
            GoToStep(l_n);
            return;
        }
    }
}

void TWizardSteps::PreviousStep()
{
    if (m_nCurrent == 0 || GetStepCount() == 0) {
        return;
    }
    if (m_onBack && !m_onBack()) {
        return;
    }
    if (m_nBackJump >= 0) {
        const int l_nJump = m_nBackJump;
        m_nBackJump = -1;
        GoToStep(l_nJump);
        return;
    }
    // Walks down past skipped steps: from step 3 with step 2 skipped, step 1 is entered.
    for (int l_n = m_nCurrent - 1; l_n >= 0; --l_n) {
        if (!IsSkipped(l_n)) {
            GoToStep(l_n);
            return;
        }
    }
}

// Runs the last step's OnNext whichever step is current, and its answer is not used. Finishing
// from step 1 of five runs step 4's OnNext but not those of steps 1 to 3. The result becomes kOk
// only when m_onFinish exists and returns true; otherwise the dialog stays open.
void TWizardSteps::Finish()
{
    if (GetStepCount() > 0) {
        const TWizardClosure& l_lastNext = m_steps[static_cast<size_t>(LastStep())].OnNext;
        if (l_lastNext) {
            l_lastNext();
        }
    }
    if (m_onFinish && m_onFinish()) {
        m_result = Result::kOk;
    }
}

// ---- The dialog ----

const qdv::forms::LocalizeRow TdlgWizard::kBaseCaptions[7] = {
    {0, 0, 0},          {-1, -1, -1},     {7729, 7733, 7733}, {7730, 7734, 7734},
    {7731, 7732, 7732}, {67, 7207, 7208}, {5844, -1, -1},
};

TdlgWizard::TdlgWizard(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    setObjectName("dlgWizard");
    setWindowTitle("Wizard");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(499, 370);
    pcSteps = new QStackedWidget(this);
    pcSteps->setObjectName("pcSteps");
    pcSteps->setGeometry(0, 0, 499, 318);
    bvDivider = new QFrame(this);
    bvDivider->setObjectName("bvDivider");
    bvDivider->setFrameShape(QFrame::HLine);
    bvDivider->setFrameShadow(QFrame::Sunken);
    bvDivider->setGeometry(6, 326, 487, 3);
    // The tag is the button's row in kBaseCaptions, so bBack with tag 2 takes row 2. Lefts are 80
    // apart for 75-wide buttons, which leaves gaps of 5.
    const auto l_button = [this](const char* a_pName, const char* a_pText, int a_nLeft, int a_nTag) {
        auto* l_pButton = new QPushButton(QString::fromLatin1(a_pText), this);
        l_pButton->setObjectName(a_pName);
        l_pButton->setGeometry(a_nLeft, 338, 75, 25);
        // Qt makes push buttons in a dialog auto-default, which would let the focused one take
        // over Enter; Apply alone picks the default button.
        l_pButton->setAutoDefault(false);
        qdv::forms::SetTag(l_pButton, a_nTag);
        return l_pButton;
    };
    bHelp = l_button("bHelp", "&Help", 97, 6);
    bHelp->setVisible(false);
    bBack = l_button("bBack", "&Back", 177, 2);
    bNext = l_button("bNext", "&Next", 257, 3);
    bFinish = l_button("bFinish", "&Finish", 337, 4);
    bCancel = l_button("bCancel", "&Cancel", 417, 5);
    qdv::forms::SetTag(this, -1);
    qdv::forms::SetTag(pcSteps, -1);
    qdv::forms::SetTag(bvDivider, -1);
    QObject::connect(bBack, &QPushButton::clicked, this, [this] { bBackClick(); });
    QObject::connect(bNext, &QPushButton::clicked, this, [this] { bNextClick(); });
    QObject::connect(bFinish, &QPushButton::clicked, this, [this] { bFinishClick(); });
    QObject::connect(bCancel, &QPushButton::clicked, this, [this] { bCancelClick(); });
    LocalizeForm();
    Apply();
}

void TdlgWizard::LocalizeForm()
{
    // A button whose reference the talk table lacks keeps its design caption rather than none.
    for (QPushButton* l_pButton : {bBack, bNext, bFinish, bCancel, bHelp}) {
        const int l_nTag = qdv::forms::GetTag(l_pButton);
        if (l_nTag > 1 && l_nTag < 7 && GetTlkString(kBaseCaptions[l_nTag].nCaption).IsEmpty()) {
            // Has to happen before LocalizeControls, which works from these tags.
            qdv::forms::SetTag(l_pButton, -1);
        }
    }
    LocalizeControls(this, kBaseCaptions, 7);
}

// The sheet is a child of pcSteps, which deletes it; callers only borrow the pointer.
QWidget* TdlgWizard::AddSheet(const char* a_pName)
{
    auto* l_pSheet = new QWidget(pcSteps);
    l_pSheet->setObjectName(a_pName);
    pcSteps->addWidget(l_pSheet);
    return l_pSheet;
}

void TdlgWizard::SetStepCount(int a_nCount)
{
    m_steps.Reset(a_nCount);
    // Needs the table already sized, since DefineStep ignores indexes out of range, and has to
    // precede GoToStep, which copies the closures.
    DefineSteps();
    GoToStep(0);
}

void TdlgWizard::DefineStep(int a_nIndex, QWidget* a_pSheet, TWizardClosure a_onEnter, TWizardClosure a_onNext,
                            TWizardClosure a_onBack, TWizardClosure a_canNext, TWizardClosure a_canFinish)
{
    m_steps.DefineStep(a_nIndex, a_pSheet, std::move(a_onEnter), std::move(a_onNext), std::move(a_onBack),
                       std::move(a_canNext), std::move(a_canFinish));
}

void TdlgWizard::GoToStep(int a_nIndex)
{
    m_steps.GoToStep(a_nIndex);
    Apply();
}

void TdlgWizard::NextStep()
{
    m_steps.NextStep();
    Apply();
}

void TdlgWizard::PreviousStep()
{
    m_steps.PreviousStep();
    Apply();
}

void TdlgWizard::UpdateNextButton()
{
    m_steps.UpdateNextButton();
    Apply();
}

void TdlgWizard::UpdateFinishButton()
{
    m_steps.UpdateFinishButton();
    Apply();
}

void TdlgWizard::bFinishClick()
{
    m_steps.Finish();
    Apply();
}

void TdlgWizard::bCancelClick()
{
    m_steps.Cancel();
    Apply();
}

void TdlgWizard::reject()
{
    // Esc and the window's close box are the Cancel button: nothing the steps prepared runs.
    bCancelClick();
}

void TdlgWizard::Apply()
{
    // A step without a sheet, or with one that was not added to pcSteps, leaves the previous sheet
    // showing.
    if (QWidget* l_pSheet = m_steps.CurrentSheet(); l_pSheet != nullptr && pcSteps->indexOf(l_pSheet) >= 0) {
        pcSteps->setCurrentWidget(l_pSheet);
    }
    bBack->setEnabled(m_steps.BackEnabled);
    bNext->setEnabled(m_steps.NextEnabled);
    bFinish->setEnabled(m_steps.FinishEnabled);
    // One default button at a time; Finish's claim wins on the last step.
    bNext->setDefault(m_steps.NextDefault && !m_steps.FinishDefault);
    bFinish->setDefault(m_steps.FinishDefault);
    switch (m_steps.GetResult()) {
    case TWizardSteps::Result::kOk:
        // Cleared before closing, so that a later Apply on the same dialog does not close it
        // again.
        m_steps.SetResult(TWizardSteps::Result::kNone);
        QDialog::done(QDialog::Accepted);
        break;
    case TWizardSteps::Result::kCancel:
        m_steps.SetResult(TWizardSteps::Result::kNone);
        // Calls done rather than reject, which is overridden here and would lead back through
        // bCancelClick to Apply.
        QDialog::done(QDialog::Rejected);
        break;
    case TWizardSteps::Result::kNone:
        break;
    }
}
