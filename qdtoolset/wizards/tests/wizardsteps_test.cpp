/*
 * Checks wizard navigation at two levels: the step machine without any pages, then a real dialog
 * driven by mouse clicks. The first part is a table in which each case gets a freshly defined
 * machine, acts on it and then examines its state together with a log of the closures that ran.
 * The log is what proves order, for example that the last step's closure comes before the
 * finishing one. The dialog part uses the same kind of log to show that clicks on the buttons
 * reach the closures and change the visible page.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "qdtoolset/wizarddialog.h"
#include "testsupport/toolsetfixture.h"

namespace {

// A wizard of n steps whose closures record their calls and answer from switches the case sets.
struct Recorder {
    std::vector<std::string> calls;
    // One switch for each step, read whenever the machine asks, so a case may change them after
    // the steps are defined. By default each step allows Next, forbids Finish and is not skipped.
    std::vector<bool> canNext, canFinish, skip;
    bool finishAnswer = true;

    explicit Recorder(int a_nSteps)
        : canNext(static_cast<size_t>(a_nSteps), true),
          canFinish(static_cast<size_t>(a_nSteps), false),
          skip(static_cast<size_t>(a_nSteps), false)
    {
    }
    // Makes a closure that logs its name and gives a fixed answer. It keeps the recorder's
    // address, so the recorder must stay where it is while the closure can still be called.
    TWizardClosure Note(std::string a_sName, bool a_bResult = true)
    {
        return [this, a_sName, a_bResult] {
            calls.push_back(a_sName);
            return a_bResult;
        };
    }
};

// Gives each step numbered closures, so the log reads like "next0 enter2", and leaves the machine
// on step 0 with an empty log.
void Define(TWizardSteps& r_steps, Recorder& r_rec, int a_nSteps, bool a_bWithCanFinish)
{
    r_steps.Reset(a_nSteps);
    for (int l_n = 0; l_n < a_nSteps; ++l_n) {
        const size_t l_u = static_cast<size_t>(l_n);
        const std::string l_s = std::to_string(l_n);
        // Left empty unless the case asks for it, so the table covers both a machine that must
        // decide about Finish by itself and one that is told.
        TWizardClosure l_canFinish;
        if (a_bWithCanFinish) {
            // Indexing a vector of bool yields a proxy object, not a bool, so the cast makes the
            // closure return a plain value.
            l_canFinish = [&r_rec, l_u] { return static_cast<bool>(r_rec.canFinish[l_u]); };
        }
        r_steps.DefineStep(
            l_n, nullptr, r_rec.Note("enter" + l_s), r_rec.Note("next" + l_s), r_rec.Note("back" + l_s),
            [&r_rec, l_u] { return static_cast<bool>(r_rec.canNext[l_u]); }, l_canFinish);
        r_steps.SetStepSkip(l_n, [&r_rec, l_u] { return static_cast<bool>(r_rec.skip[l_u]); });
    }
    r_steps.SetOnFinish(r_rec.Note("finish"));
    r_steps.GoToStep(0);
    // Drops anything logged while reaching step 0, so a case sees only the calls it causes.
    r_rec.calls.clear();
}

// One row of the table. The check gets const references, so it can look at the outcome but not
// drive the machine further.
struct StepCase {
    const char* name;
    int steps;
    bool withCanFinish;
    std::function<void(TWizardSteps&, Recorder&)> run;
    std::function<void(const TWizardSteps&, const Recorder&)> check;
};

// Found by GoogleTest through the type's namespace; without it a failing case would be printed as
// raw bytes.
void PrintTo(const StepCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.name;
}


// Each name is followed by a space, the last one too, which is why the expected texts end in a
// space.
std::string CallsText(const Recorder& a_rec)
{
    std::string l_s;
    for (const std::string& l_call : a_rec.calls) {
        l_s += l_call + " ";
    }
    return l_s;
}

const StepCase kStepCases[] = {
    {"OneStepFinishesOnly", 1, false, [](TWizardSteps&, Recorder&) {},
     [](const TWizardSteps& s, const Recorder&) {
         EXPECT_FALSE(s.BackEnabled);
         EXPECT_FALSE(s.NextEnabled);
         EXPECT_FALSE(s.NextDefault);
         EXPECT_TRUE(s.FinishEnabled);
         EXPECT_TRUE(s.FinishDefault);
     }},
    {"LaterStepsAllSkipped", 3, false,
     [](TWizardSteps& s, Recorder& r) {
         s.NextStep();  // to step 1
         // Set only after arriving on step 1, so there is suddenly nowhere to go. Next still runs
         // the step's closure and marks it visited, but the machine stays on step 1 and Next is
         // disabled.
         r.skip[2] = true;
         r.calls.clear();
         s.NextStep();
     },
     [](const TWizardSteps& s, const Recorder& r) {
         EXPECT_EQ(s.GetCurrentStep(), 1);
         EXPECT_FALSE(s.NextEnabled);
         EXPECT_TRUE(s.BackEnabled);
         EXPECT_TRUE(s.WasStepVisited(1));
         EXPECT_EQ(CallsText(r), "next1 ");
     }},
    {"SkippedStepsPassedBothWays", 4, false,
     [](TWizardSteps& s, Recorder& r) {
         r.skip[1] = r.skip[2] = true;
         s.NextStep();
         s.PreviousStep();
     },
     [](const TWizardSteps& s, const Recorder& r) {
         EXPECT_EQ(s.GetCurrentStep(), 0);
         // Steps 1 and 2 leave no trace in the log: no closure of a skipped step is run in either
         // direction.
         EXPECT_EQ(CallsText(r), "next0 enter3 back3 enter0 ");
     }},
    {"NextJumpPastTheEndFinishes", 3, false,
     [](TWizardSteps& s, Recorder&) {
         // With three steps the last index is 2, so a jump to 3 means finishing. The closure of
         // step 0 runs, then that of the last step, then the finishing one, while the current step
         // remains 0.
         s.SetNextJump(3);
         s.NextStep();
     },
     [](const TWizardSteps& s, const Recorder& r) {
         EXPECT_EQ(CallsText(r), "next0 next2 finish ");
         EXPECT_EQ(s.GetResult(), TWizardSteps::Result::kOk);
         EXPECT_EQ(s.GetCurrentStep(), 0);
     }},
    {"NextJumpInsideGoesThere", 4, false,
     [](TWizardSteps& s, Recorder&) {
         s.SetNextJump(2);
         s.NextStep();
     },
     [](const TWizardSteps& s, const Recorder& r) {
         EXPECT_EQ(s.GetCurrentStep(), 2);
         EXPECT_FALSE(s.WasStepVisited(1));
         EXPECT_EQ(CallsText(r), "next0 enter2 ");
     }},
    {"BackJumpUsedOnceThenForgotten", 4, false,
     [](TWizardSteps& s, Recorder&) {
         s.NextStep();
         s.NextStep();
         s.NextStep();  // on 3
         // The first step back goes from 3 to 0 and uses up the jump. Three times Next leads to 3
         // again, and the second step back then lands on 2, the ordinary neighbour.
         s.SetBackJump(0);
         s.PreviousStep();
         s.NextStep();
         s.NextStep();
         s.NextStep();
         s.PreviousStep();
     },
     [](const TWizardSteps& s, const Recorder&) { EXPECT_EQ(s.GetCurrentStep(), 2); }},
    {"FinishOnEarlierStepRunsTheLastStepsNext", 3, true,
     [](TWizardSteps& s, Recorder& r) {
         r.canFinish[0] = true;
         // The switch was changed after the steps were defined, so the buttons have to be worked
         // out again.
         s.UpdateNextButton();
         r.calls.clear();
         s.Finish();
     },
     [](const TWizardSteps& s, const Recorder& r) {
         // Finishing early runs the last step's closure, not the one of step 0 where the machine
         // stands.
         EXPECT_EQ(CallsText(r), "next2 finish ");
         EXPECT_EQ(s.GetResult(), TWizardSteps::Result::kOk);
     }},
    {"FinishRefusedKeepsTheDialogOpen", 2, false,
     [](TWizardSteps& s, Recorder& r) {
         r.finishAnswer = false;
         s.SetOnFinish(r.Note("finish", false));
         s.Finish();
     },
     [](const TWizardSteps& s, const Recorder&) { EXPECT_EQ(s.GetResult(), TWizardSteps::Result::kNone); }},
    {"LastStepCanFinishFalseLeavesNextThatOnlyMarksVisited", 2, true,
     [](TWizardSteps& s, Recorder& r) {
         // Step 1 is the last one and its finish switch is still false. A further Next therefore
         // logs next1 and marks the step visited, but neither moves on nor finishes.
         s.NextStep();
         s.UpdateNextButton();
         r.calls.clear();
         s.NextStep();
     },
     [](const TWizardSteps& s, const Recorder& r) {
         EXPECT_EQ(s.GetCurrentStep(), 1);
         EXPECT_FALSE(s.FinishEnabled);
         EXPECT_TRUE(s.WasStepVisited(1));
         EXPECT_EQ(CallsText(r), "next1 ");
         EXPECT_EQ(s.GetResult(), TWizardSteps::Result::kNone);
     }},
    {"OnNextFalseKeepsTheStep", 3, false,
     [](TWizardSteps& s, Recorder& r) {
         // Replaces step 0 with one whose next closure refuses. The other closures are empty, and
         // an empty permission check counts as allowed, so Next stays enabled even though the step
         // is not left.
         s.DefineStep(0, nullptr, {}, r.Note("refuse", false), {}, {}, {});
         s.GoToStep(0);
         s.NextStep();
     },
     [](const TWizardSteps& s, const Recorder&) {
         EXPECT_EQ(s.GetCurrentStep(), 0);
         EXPECT_FALSE(s.WasStepVisited(0));
         EXPECT_TRUE(s.NextEnabled);
     }},
    {"CanNextFalseDisablesNextAndFinish", 2, true,
     [](TWizardSteps& s, Recorder& r) {
         // The two switches conflict on purpose: a step that may not be left also blocks Finish,
         // even where finishing is permitted.
         r.canNext[0] = false;
         r.canFinish[0] = true;
         s.UpdateNextButton();
     },
     [](const TWizardSteps& s, const Recorder&) {
         EXPECT_FALSE(s.NextEnabled);
         EXPECT_FALSE(s.FinishEnabled);
         EXPECT_FALSE(s.IsStepComplete(0));
         // Step 7 does not exist in a machine of two steps; the query answers false for it.
         EXPECT_FALSE(s.IsStepComplete(7));
     }},
    {"CancelRunsNoClosure", 3, false, [](TWizardSteps& s, Recorder&) { s.Cancel(); },
     [](const TWizardSteps& s, const Recorder& r) {
         EXPECT_TRUE(r.calls.empty());
         EXPECT_EQ(s.GetResult(), TWizardSteps::Result::kCancel);
     }},
};

class WizardStepsTable : public ::testing::TestWithParam<StepCase> {};

TEST_P(WizardStepsTable, Behaves)
{
    const StepCase& l_case = GetParam();
    TWizardSteps l_steps;
    Recorder l_rec(l_case.steps);
    Define(l_steps, l_rec, l_case.steps, l_case.withCanFinish);
    l_case.run(l_steps, l_rec);
    l_case.check(l_steps, l_rec);
}

INSTANTIATE_TEST_SUITE_P(WizardSteps, WizardStepsTable, ::testing::ValuesIn(kStepCases),
                         [](const ::testing::TestParamInfo<StepCase>& a_info) {
                             // GoogleTest builds the test name from this, so case names must be
                             // unique and made of letters, digits or underscores.
                             return std::string(a_info.param.name);
                         });

// The dialog mirrors the machine onto real buttons: clicked through Qt's input layer.
class TwoStepWizard : public TdlgWizard {
public:
    explicit TwoStepWizard(std::vector<std::string>& r_calls) : TdlgWizard(nullptr), m_calls(r_calls)
    {
        // Both pages must exist before DefineSteps runs, because it hands these pointers to the
        // steps.
        m_pFirst = AddSheet("tsFirst");
        m_pSecond = AddSheet("tsSecond");
        SetStepCount(2);
    }
    QWidget* m_pFirst;
    QWidget* m_pSecond;

protected:
    void DefineSteps() override
    {
        // The enter closure is left empty, so the log holds only next, back and finish entries.
        DefineStep(0, m_pFirst, {}, Note("next0"), Note("back0"));
        DefineStep(1, m_pSecond, {}, Note("next1"), Note("back1"));
        SetOnFinish(Note("finish"));
    }

private:
    // Only the pointer is captured, not the text, so the argument has to be a string literal or
    // something that lives as long.
    TWizardClosure Note(const char* a_pName)
    {
        return [this, a_pName] {
            m_calls.emplace_back(a_pName);
            return true;
        };
    }
    // Belongs to the caller and must outlive the wizard; this also lets the log be read after the
    // dialog has closed.
    std::vector<std::string>& m_calls;
};

TEST(WizardStepsDialog, ButtonsFollowTheStepsAndCancelRunsNothing)
{
    qdv::test::EnsureToolsetApplication();
    std::vector<std::string> l_calls;
    {
        TwoStepWizard l_wizard(l_calls);
        l_wizard.show();
        EXPECT_FALSE(l_wizard.bBack->isEnabled());
        EXPECT_TRUE(l_wizard.bNext->isDefault());
        // Without the talk table's texts the buttons keep their own captions.
        EXPECT_EQ(l_wizard.bBack->text(), QStringLiteral("&Back"));
        EXPECT_EQ(l_wizard.windowTitle(), QStringLiteral("Wizard"));
        QTest::mouseClick(l_wizard.bNext, Qt::LeftButton);
        EXPECT_EQ(l_wizard.pcSteps->currentWidget(), l_wizard.m_pSecond);
        // With QDV_DIALOG_GRABS naming a folder, the last step is saved there for a look by eye.
        if (const char* l_pFolder = std::getenv("QDV_DIALOG_GRABS")) {
            l_wizard.grab().save(QString::fromLocal8Bit(l_pFolder) + "/wizard_laststep.png");
        }
        EXPECT_TRUE(l_wizard.bBack->isEnabled());
        EXPECT_TRUE(l_wizard.bFinish->isDefault());
        EXPECT_FALSE(l_wizard.bNext->isEnabled());
        QTest::mouseClick(l_wizard.bBack, Qt::LeftButton);
        EXPECT_EQ(l_wizard.pcSteps->currentWidget(), l_wizard.m_pFirst);
        // Empties the log of the moves made so far, so any entry after the click on Cancel would
        // come from cancelling.
        l_calls.clear();
        QTest::mouseClick(l_wizard.bCancel, Qt::LeftButton);
        EXPECT_TRUE(l_calls.empty());
        EXPECT_EQ(l_wizard.result(), QDialog::Rejected);
        EXPECT_FALSE(l_wizard.isVisible());
    }
    // A second wizard, since the first was rejected. This one goes straight through to the end.
    TwoStepWizard l_wizard(l_calls);
    l_wizard.show();
    l_calls.clear();
    QTest::mouseClick(l_wizard.bNext, Qt::LeftButton);
    QTest::mouseClick(l_wizard.bFinish, Qt::LeftButton);
    // The click on Finish produces two entries: the last step's own closure has to agree before
    // the finishing one runs.
    EXPECT_EQ(l_calls, (std::vector<std::string>{"next0", "next1", "finish"}));
    EXPECT_EQ(l_wizard.result(), QDialog::Accepted);
}

}  // namespace
