/*
 * Drives real message boxes without a user and checks that a scripted prompter replaces the
 * default one only while it lives. Since a real prompt blocks until its box closes, the action on
 * the box is queued with OnNextBox before the prompt is called, and the box's own event loop then
 * runs it. The last test opens no window and reads back what the script recorded.
 */
#include "platform/prompter.h"

#include "testsupport/scriptedprompter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using qdv::forms::Answer;
using qdv::forms::Buttons;
using qdv::forms::CPrompter;
using qdv::forms::Icon;

// Acts on the box the real prompter opens, once its event loop runs.
void OnNextBox(const std::function<void(QMessageBox&)>& a_act)
{
    // The timer fires only after this function has returned, so a_act is captured by copy; a
    // reference could be gone by then.
    QTimer::singleShot(0, [a_act] {
        auto* l_pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(l_pBox, nullptr);
        a_act(*l_pBox);
    });
}

// Sent straight to the box, so the test does not depend on the window system giving it the
// keyboard.
void PressEscape(QMessageBox& a_box)
{
    QKeyEvent l_press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&a_box, &l_press);
}

TEST(FormsPrompter, RealBoxesAnswerTheButtonPressedAndEscapeAsCancelOrNo)
{
    qdv::test::EnsureQtApplication();
    CPrompter l_prompter;
    OnNextBox([](QMessageBox& a_box) {
        EXPECT_EQ(a_box.text(), "Remove?");
        EXPECT_EQ(a_box.windowTitle(), "Confirm");
        EXPECT_EQ(a_box.icon(), QMessageBox::Warning);
        // No is preselected while Yes is clicked, so a true result can only come from the click.
        EXPECT_EQ(a_box.defaultButton(), a_box.button(QMessageBox::No));
        a_box.button(QMessageBox::Yes)->click();
    });
    EXPECT_TRUE(l_prompter.YesNo(nullptr, "Remove?", "Confirm", Icon::kWarning, Answer::kNo));

    OnNextBox(PressEscape);
    // Yes is the default here, which shows that Escape does not simply return the default answer.
    EXPECT_EQ(l_prompter.Show(nullptr, "t", "c", Icon::kQuestion, Buttons::kYesNo, Answer::kYes), Answer::kNo);
    OnNextBox(PressEscape);
    EXPECT_EQ(l_prompter.YesNoCancel(nullptr, "t", "c"), Answer::kCancel);
}

TEST(FormsPrompter, RealChoiceAnswersTheIndexOfItsOwnButtons)
{
    qdv::test::EnsureQtApplication();
    CPrompter l_prompter;
    OnNextBox([](QMessageBox& a_box) {
        const auto l_buttons = a_box.buttons();
        ASSERT_EQ(l_buttons.size(), 3);
        // The button is looked up by its label, so the order in which buttons() lists them does
        // not matter.
        for (QAbstractButton* l_pButton : l_buttons) {
            if (l_pButton->text() == "No to All") {
                l_pButton->click();
            }
        }
    });
    EXPECT_EQ(l_prompter.Choose(nullptr, "Overwrite?", "Question", Icon::kQuestion, {"Yes", "No to All", "Cancel"}, 0, 2),
              1);
    // Escape presses the button named by the last argument, "Cancel" at index 2.
    OnNextBox(PressEscape);
    EXPECT_EQ(l_prompter.Choose(nullptr, "Overwrite?", "Question", Icon::kQuestion, {"Yes", "No to All", "Cancel"}, 0, 2),
              2);
}

TEST(FormsPrompter, ScriptedPrompterIsInForceForItsLifetimeAndRecordsEveryPrompt)
{
    CPrompter* l_pDefault = &CPrompter::Current();
    {
        qdv::test::ScriptedPrompter l_script;
        ASSERT_EQ(&CPrompter::Current(), &l_script);
        // Answers are queued before the prompts that use them: two for three prompts, with none
        // left over at the end.
        l_script.Answer(Answer::kNo);
        l_script.AnswerFiles({"/tmp/a.hak"}, 1);
        CPrompter::Current().Error(nullptr, "Invalid file type.", "Error");
        EXPECT_FALSE(CPrompter::Current().YesNo(nullptr, "Save?", "Confirm"));
        qdv::forms::FileRequest l_request;
        l_request.sCaption = "Open";
        l_request.filters = {"Hak Pak Files (*.hak)", "All Files (*)"};
        const auto l_answer = CPrompter::Current().OpenFiles(nullptr, l_request);
        EXPECT_EQ(l_answer.paths, QStringList{"/tmp/a.hak"});
        EXPECT_EQ(l_answer.nFilterIndex, 1);

        // The file request is counted in Prompts() but adds nothing to Texts(), hence three
        // entries against two.
        EXPECT_EQ(l_script.Texts(), (QStringList{"Invalid file type.", "Save?"}));
        ASSERT_EQ(l_script.Prompts().size(), 3U);
        EXPECT_EQ(l_script.Prompts()[0].icon, Icon::kError);
        EXPECT_EQ(l_script.Prompts()[1].buttons, Buttons::kYesNo);
        EXPECT_EQ(l_script.Prompts()[2].request.filters.size(), 2);
        EXPECT_EQ(l_script.PendingAnswers(), 0U);
    }
    EXPECT_EQ(&CPrompter::Current(), l_pDefault);
}

}  // namespace
