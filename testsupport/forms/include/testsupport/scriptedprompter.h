// A prompter for widget tests: records every box, question and file dialog (text, caption, icon,
// buttons, filters) and answers each from a script written by the test, first in first out.
//
// A box with only an OK button takes no script entry (it is answered OK). Any other prompt that
// finds the script empty, or finds an answer of another kind, fails the running test and takes
// the box's default, or cancels a file dialog, so that a test never waits on a window.
#pragma once

#include "platform/prompter.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

class QDialog;

namespace qdv::test {

enum class PromptKind { kBox, kChoice, kOpenFiles, kSaveFile, kChooseFolder, kText, kColour, kDialog };

struct PromptRecord {
    PromptKind kind = PromptKind::kBox;
    QString sText;  // box and choice: the text; folder: the caption; dialog: its object name
    QString sCaption;  // a dialog's: its window title
    forms::Icon icon = forms::Icon::kNone;
    forms::Buttons buttons = forms::Buttons::kOk;
    forms::Answer defaultAnswer = forms::Answer::kOk;
    QStringList choices;  // the button labels of a choice
    int nDefaultChoice = -1;
    forms::FileRequest request;  // file dialogs; the folder dialog's start folder is request.sFolder
};

class ScriptedPrompter : public forms::CPrompter {
public:
    // Puts itself in force for its lifetime.
    ScriptedPrompter();
    ~ScriptedPrompter() override;
    ScriptedPrompter(const ScriptedPrompter&) = delete;
    ScriptedPrompter& operator=(const ScriptedPrompter&) = delete;

    // The script, one entry per prompt to come.
    void Answer(forms::Answer a_answer);
    void AnswerChoice(int a_nIndex);
    // The paths a file dialog answers (none: the user cancelled), and its filter then selected.
    void AnswerFiles(const QStringList& a_paths, int a_nFilterIndex = 0);
    void AnswerFolder(const QString& a_sFolder);
    // A text question answered OK with the text, or cancelled.
    void AnswerText(const QString& a_sText);
    void CancelText();
    // A colour dialog answered OK with the colour, or cancelled.
    void AnswerColour(const QColor& a_colour);
    void CancelColour();
    // A child dialog: the step gets the dialog, may set it as a user would (type into it, click
    // its buttons) and answers its modal result. The dialog's own exec() never runs.
    void AnswerDialog(std::function<int(QDialog*)> a_step);
    // Child dialogs run for real from now on: the editor's own modal loop, driven by whatever
    // the test queued for the windows it waits for; boxes and file dialogs stay scripted.
    void RunDialogsModally(bool a_bModal) { m_bModalDialogs = a_bModal; }

    const std::vector<PromptRecord>& Prompts() const { return m_prompts; }
    // The texts of the boxes and choices shown, in order.
    QStringList Texts() const;
    // Script entries nobody asked for yet.
    size_t PendingAnswers() const { return m_script.size(); }
    void Clear();

    forms::Answer Show(QWidget* a_pOwner, const QString& a_sText, const QString& a_sCaption, forms::Icon a_icon,
                       forms::Buttons a_buttons, forms::Answer a_default) override;
    int Choose(QWidget* a_pOwner, const QString& a_sText, const QString& a_sCaption, forms::Icon a_icon,
               const QStringList& a_buttons, int a_nDefault, int a_nEscape) override;
    forms::FileAnswer OpenFiles(QWidget* a_pOwner, const forms::FileRequest& a_request) override;
    forms::FileAnswer SaveFile(QWidget* a_pOwner, const forms::FileRequest& a_request) override;
    QString ChooseFolder(QWidget* a_pOwner, const QString& a_sCaption, const QString& a_sFolder) override;
    // Records the prompt as sText, the caption, and the text proposed as request.sFileName.
    bool AskText(QWidget* a_pOwner, const QString& a_sCaption, const QString& a_sPrompt, QString& r_sText) override;
    // Records the caption, and the colour shown first as request.sFileName ("#rrggbb").
    bool ChooseColour(QWidget* a_pOwner, const QString& a_sCaption, QColor& r_colour) override;
    // Records the dialog's object name and window title; an unscripted dialog fails the test and
    // answers Rejected.
    int RunDialog(QDialog* a_pDialog) override;

private:
    struct ScriptEntry {
        PromptKind kind = PromptKind::kBox;
        forms::Answer answer = forms::Answer::kOk;
        int nChoice = 0;
        forms::FileAnswer files;
        QString sFolder;
        QColor colour;
        std::function<int(QDialog*)> dialogStep;
    };
    // The next entry when it is of the kind asked for; else a test failure and nullptr.
    const ScriptEntry* Next(PromptKind a_kind, const QString& a_sWhat);

    forms::CPrompter* m_pOld = nullptr;
    std::vector<PromptRecord> m_prompts;
    std::deque<ScriptEntry> m_script;
    ScriptEntry m_current;
    bool m_bModalDialogs = false;
};

// The one QApplication of a widget test program, created on first use on the offscreen platform
// unless QT_QPA_PLATFORM already names one.
void EnsureQtApplication();

}  // namespace qdv::test
