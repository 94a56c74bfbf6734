// The step-by-step wizards' base: one page of a stacked widget per step, the Back / Next /
// Finish / Cancel buttons and the rules that enable them.
//
// TWizardSteps is the step machine on its own (no widgets), so that the rules can be checked
// directly; TdlgWizard owns one and mirrors its button states onto the real buttons after every
// change. A derived wizard declares its steps with DefineStep, binds up to five boolean closures
// per step (and a Skip closure) and may give SetOnFinish a closure that decides whether Finish
// closes the dialog with OK.
#pragma once

#include <QDialog>

#include <functional>
#include <vector>

#include "platform/localize.h"

class QPushButton;
class QStackedWidget;
class QFrame;
class QWidget;

using TWizardClosure = std::function<bool()>;

struct TWizardStep {
    QWidget* sheet = nullptr;
    bool visited = false;
    TWizardClosure OnEnter;
    TWizardClosure OnNext;
    TWizardClosure OnBack;
    TWizardClosure CanNext;
    TWizardClosure CanFinish;
    TWizardClosure Skip;
};

class TWizardSteps {
public:
    enum class Result { kNone, kOk, kCancel };

    // Replaces the table by n fresh records and the jumps by none; the caller defines the steps
    // and then goes to step 0 (TdlgWizard::SetStepCount does both).
    void Reset(int a_nCount);
    void DefineStep(int a_nIndex, QWidget* a_pSheet, TWizardClosure a_onEnter, TWizardClosure a_onNext,
                    TWizardClosure a_onBack, TWizardClosure a_canNext, TWizardClosure a_canFinish);
    void SetStepSkip(int a_nIndex, TWizardClosure a_skip);
    void SetStepVisited(int a_nIndex, bool a_bVisited);
    void SetOnFinish(TWizardClosure a_onFinish) { m_onFinish = std::move(a_onFinish); }
    int GetCurrentStep() const { return m_nCurrent; }
    int GetStepCount() const { return static_cast<int>(m_steps.size()); }
    bool IsStepComplete(int a_nIndex) const;
    bool WasStepVisited(int a_nIndex) const;
    void SetNextJump(int a_nIndex) { m_nNextJump = a_nIndex; }
    void SetBackJump(int a_nIndex) { m_nBackJump = a_nIndex; }
    void GoToStep(int a_nIndex);
    void NextStep();
    void PreviousStep();
    void UpdateNextButton();
    void UpdateFinishButton();
    // The Finish button: the last step's OnNext (result unused), then OnFinish decides.
    void Finish();
    void Cancel() { m_result = Result::kCancel; }
    // A wizard without OnFinish sets the OK result itself from its last step's OnNext.
    void SetResult(Result a_result) { m_result = a_result; }
    Result GetResult() const { return m_result; }
    QWidget* CurrentSheet() const;

    // The button states the dialog shows.
    bool BackEnabled = false;
    bool NextEnabled = true;
    bool NextDefault = true;
    bool FinishEnabled = false;
    bool FinishDefault = false;

private:
    bool Has(int a_nIndex) const { return a_nIndex >= 0 && a_nIndex < GetStepCount(); }
    bool IsSkipped(int a_nIndex) const;
    int LastStep() const { return GetStepCount() - 1; }

    std::vector<TWizardStep> m_steps;
    int m_nCurrent = 0;
    // The current step's closures, copied when it became current.
    TWizardClosure m_onEnter, m_onNext, m_onBack, m_canNext, m_canFinish;
    TWizardClosure m_onFinish;
    int m_nNextJump = -1;
    int m_nBackJump = -1;
    Result m_result = Result::kNone;
};

class TdlgWizard : public QDialog {
public:
    explicit TdlgWizard(QWidget* a_pOwner);

    // The base rows of every wizard's caption table: 2 Back, 3 Next, 4 Finish, 5 Cancel, 6 Help.
    static const qdv::forms::LocalizeRow kBaseCaptions[7];
    // Captions and hints from the table; the base localises with its own rows.
    virtual void LocalizeForm();

    void SetStepCount(int a_nCount);
    void DefineStep(int a_nIndex, QWidget* a_pSheet, TWizardClosure a_onEnter = {}, TWizardClosure a_onNext = {},
                    TWizardClosure a_onBack = {}, TWizardClosure a_canNext = {}, TWizardClosure a_canFinish = {});
    void SetStepSkip(int a_nIndex, TWizardClosure a_skip) { m_steps.SetStepSkip(a_nIndex, std::move(a_skip)); }
    void SetStepVisited(int a_nIndex, bool a_bVisited) { m_steps.SetStepVisited(a_nIndex, a_bVisited); }
    void SetOnFinish(TWizardClosure a_onFinish) { m_steps.SetOnFinish(std::move(a_onFinish)); }
    int GetCurrentStep() const { return m_steps.GetCurrentStep(); }
    bool IsStepComplete(int a_nIndex) const { return m_steps.IsStepComplete(a_nIndex); }
    bool WasStepVisited(int a_nIndex) const { return m_steps.WasStepVisited(a_nIndex); }
    void SetNextJump(int a_nIndex) { m_steps.SetNextJump(a_nIndex); }
    void SetBackJump(int a_nIndex) { m_steps.SetBackJump(a_nIndex); }
    void GoToStep(int a_nIndex);
    void NextStep();
    void PreviousStep();
    void UpdateNextButton();
    void UpdateFinishButton();
    // For a wizard without OnFinish: its last step's OnNext closes the dialog with OK this way.
    void SetModalResultOk() { m_steps.SetResult(TWizardSteps::Result::kOk); }

    void bBackClick() { PreviousStep(); }
    void bNextClick() { NextStep(); }
    void bFinishClick();
    // The module wizard asks before it cancels.
    virtual void bCancelClick();

    QStackedWidget* pcSteps = nullptr;
    QFrame* bvDivider = nullptr;
    QPushButton* bHelp = nullptr;
    QPushButton* bBack = nullptr;
    QPushButton* bNext = nullptr;
    QPushButton* bFinish = nullptr;
    QPushButton* bCancel = nullptr;

protected:
    // Declares the steps (DefineStep for each, perhaps SetOnFinish); called by SetStepCount.
    virtual void DefineSteps() = 0;
    // Adds a page to pcSteps for a step's sheet.
    QWidget* AddSheet(const char* a_pName);

private:
    // Button states onto the buttons, and the dialog closed once a result is set.
    void Apply();
    void reject() override;

    TWizardSteps m_steps;
};
