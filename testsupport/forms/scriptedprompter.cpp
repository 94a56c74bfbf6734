/*
 * Plays the user's part in widget tests by answering prompts from a queue. The Answer and Cancel
 * methods append entries to m_script, and a prompt call first logs a PromptRecord in m_prompts,
 * then asks Next() for its answer, so a prompt that fails is on record too. Next() takes the front
 * entry and hands back a pointer to the single slot m_current, which the following call
 * overwrites. A box with just an OK button, and a dialog in modal mode, return without touching
 * the queue.
 */
#include "testsupport/scriptedprompter.h"

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

#include <cstdlib>

namespace qdv::test {

namespace {

// Wording for the failure messages of Next(). An entry made by AnswerFiles() is stored as
// kOpenFiles, so a mismatch names it "open dialog" even if the test meant it for a save dialog.
const char* PromptKindName(PromptKind a_kind)
{
    switch (a_kind) {
    case PromptKind::kBox:
        return "box";
    case PromptKind::kChoice:
        return "choice";
    case PromptKind::kOpenFiles:
        return "open dialog";
    case PromptKind::kSaveFile:
        return "save dialog";
    case PromptKind::kChooseFolder:
        return "folder dialog";
    case PromptKind::kText:
        return "text question";
    case PromptKind::kColour:
        return "colour dialog";
    case PromptKind::kDialog:
        return "dialog";
    }
    return "?";
}

}  // namespace

// Install() hands back the prompter that was in force; it is kept so that the destructor can
// restore it.
ScriptedPrompter::ScriptedPrompter() : m_pOld(forms::CPrompter::Install(this)) {}

ScriptedPrompter::~ScriptedPrompter()
{
    // Scripted prompters that overlap must be destroyed in reverse order of creation, as each puts
    // back the one it found.
    forms::CPrompter::Install(m_pOld);
}

void ScriptedPrompter::Answer(forms::Answer a_answer)
{
    ScriptEntry l_entry;
    l_entry.kind = PromptKind::kBox;
    l_entry.answer = a_answer;
    m_script.push_back(l_entry);
}

void ScriptedPrompter::AnswerChoice(int a_nIndex)
{
    ScriptEntry l_entry;
    l_entry.kind = PromptKind::kChoice;
    l_entry.nChoice = a_nIndex;
    m_script.push_back(l_entry);
}

void ScriptedPrompter::AnswerFiles(const QStringList& a_paths, int a_nFilterIndex)
{
    // One entry serves the open and the save dialog alike.
    ScriptEntry l_entry;
    l_entry.kind = PromptKind::kOpenFiles;
    l_entry.files.paths = a_paths;
    l_entry.files.nFilterIndex = a_nFilterIndex;
    m_script.push_back(l_entry);
}

void ScriptedPrompter::AnswerFolder(const QString& a_sFolder)
{
    ScriptEntry l_entry;
    l_entry.kind = PromptKind::kChooseFolder;
    l_entry.sFolder = a_sFolder;
    m_script.push_back(l_entry);
}

void ScriptedPrompter::AnswerText(const QString& a_sText)
{
    ScriptEntry l_entry;
    l_entry.kind = PromptKind::kText;
    l_entry.answer = forms::Answer::kOk;
    // The text travels in sFolder, which the entry otherwise uses for folder answers; AskText()
    // reads it from there.
    l_entry.sFolder = a_sText;
    m_script.push_back(l_entry);
}

void ScriptedPrompter::CancelText()
{
    ScriptEntry l_entry;
    l_entry.kind = PromptKind::kText;
    // kCancel is what makes AskText() return false; sFolder stays empty and is not read.
    l_entry.answer = forms::Answer::kCancel;
    m_script.push_back(l_entry);
}

void ScriptedPrompter::AnswerColour(const QColor& a_colour)
{
    ScriptEntry l_entry;
    l_entry.kind = PromptKind::kColour;
    l_entry.answer = forms::Answer::kOk;
    l_entry.colour = a_colour;
    m_script.push_back(l_entry);
}

void ScriptedPrompter::CancelColour()
{
    ScriptEntry l_entry;
    l_entry.kind = PromptKind::kColour;
    l_entry.answer = forms::Answer::kCancel;
    m_script.push_back(l_entry);
}

void ScriptedPrompter::AnswerDialog(std::function<int(QDialog*)> a_step)
{
    ScriptEntry l_entry;
    l_entry.kind = PromptKind::kDialog;
    // The step runs when the dialog comes, not here, so whatever it captures by reference has to
    // live until then.
    l_entry.dialogStep = std::move(a_step);
    m_script.push_back(l_entry);
}

QStringList ScriptedPrompter::Texts() const
{
    QStringList l_texts;
    for (const PromptRecord& l_record : m_prompts) {
        // File, folder, text, colour and dialog prompts are left out; they can be read through
        // Prompts().
        if (l_record.kind == PromptKind::kBox || l_record.kind == PromptKind::kChoice) {
            l_texts.push_back(l_record.sText);
        }
    }
    return l_texts;
}

// Forgets the log and the unused answers, but the prompter stays installed and the modal setting
// keeps its value.
void ScriptedPrompter::Clear()
{
    m_prompts.clear();
    m_script.clear();
}

// ADD_FAILURE() marks the test as failed without leaving the function, so callers must handle
// nullptr with a fallback answer of their own. The pointer returned is valid until the next call.
const ScriptedPrompter::ScriptEntry* ScriptedPrompter::Next(PromptKind a_kind, const QString& a_sWhat)
{
    // AnswerFiles() stores its entries as kOpenFiles, so a save dialog has to look for that kind;
    // every other kind is matched as it is.
    const PromptKind l_wanted = a_kind == PromptKind::kSaveFile ? PromptKind::kOpenFiles : a_kind;
    if (m_script.empty()) {
        ADD_FAILURE() << "unscripted " << PromptKindName(a_kind) << ": " << a_sWhat.toStdString();
        return nullptr;
    }
    if (m_script.front().kind != l_wanted) {
        ADD_FAILURE() << "the script answers a " << PromptKindName(m_script.front().kind) << " but a "
                      << PromptKindName(a_kind) << " came: " << a_sWhat.toStdString();
        // The mismatched entry is used up, so one wrong prompt does not block the rest. With the
        // script {choice, box}, a first box fails and drops the choice, and a second box then gets
        // the box answer.
        m_script.pop_front();
        return nullptr;
    }
    // Copied before the pop, since pop_front() destroys the element and a pointer into the queue
    // would dangle.
    m_current = m_script.front();
    m_script.pop_front();
    return &m_current;
}

forms::Answer ScriptedPrompter::Show(QWidget*, const QString& a_sText, const QString& a_sCaption, forms::Icon a_icon,
                                     forms::Buttons a_buttons, forms::Answer a_default)
{
    PromptRecord l_record;
    l_record.kind = PromptKind::kBox;
    l_record.sText = a_sText;
    l_record.sCaption = a_sCaption;
    l_record.icon = a_icon;
    l_record.buttons = a_buttons;
    l_record.defaultAnswer = a_default;
    // Logged ahead of the early return below, so boxes with just an OK button show up in Texts()
    // as well.
    m_prompts.push_back(l_record);
    if (a_buttons == forms::Buttons::kOk) {
        // Only one button: nothing to script.
        return forms::Answer::kOk;
    }
    const ScriptEntry* l_pEntry = Next(PromptKind::kBox, a_sText);
    return l_pEntry != nullptr ? l_pEntry->answer : a_default;
}

int ScriptedPrompter::Choose(QWidget*, const QString& a_sText, const QString& a_sCaption, forms::Icon a_icon,
                             const QStringList& a_buttons, int a_nDefault, int a_nEscape)
{
    PromptRecord l_record;
    l_record.kind = PromptKind::kChoice;
    l_record.sText = a_sText;
    l_record.sCaption = a_sCaption;
    l_record.icon = a_icon;
    l_record.choices = a_buttons;
    l_record.nDefaultChoice = a_nDefault;
    m_prompts.push_back(l_record);
    const ScriptEntry* l_pEntry = Next(PromptKind::kChoice, a_sText);
    // The fallback is the escape index rather than a_nDefault, as if the user had dismissed the
    // box. The record holds the default index but not the escape one.
    return l_pEntry != nullptr ? l_pEntry->nChoice : a_nEscape;
}

forms::FileAnswer ScriptedPrompter::OpenFiles(QWidget*, const forms::FileRequest& a_request)
{
    PromptRecord l_record;
    l_record.kind = PromptKind::kOpenFiles;
    l_record.sCaption = a_request.sCaption;
    l_record.request = a_request;
    m_prompts.push_back(l_record);
    const ScriptEntry* l_pEntry = Next(PromptKind::kOpenFiles, a_request.sCaption);
    // A FileAnswer without paths stands for a cancelled dialog, the same as AnswerFiles() with an
    // empty list.
    return l_pEntry != nullptr ? l_pEntry->files : forms::FileAnswer{};
}

forms::FileAnswer ScriptedPrompter::SaveFile(QWidget*, const forms::FileRequest& a_request)
{
    PromptRecord l_record;
    l_record.kind = PromptKind::kSaveFile;
    l_record.sCaption = a_request.sCaption;
    l_record.request = a_request;
    m_prompts.push_back(l_record);
    const ScriptEntry* l_pEntry = Next(PromptKind::kSaveFile, a_request.sCaption);
    return l_pEntry != nullptr ? l_pEntry->files : forms::FileAnswer{};
}

QString ScriptedPrompter::ChooseFolder(QWidget*, const QString& a_sCaption, const QString& a_sFolder)
{
    PromptRecord l_record;
    l_record.kind = PromptKind::kChooseFolder;
    l_record.sText = a_sCaption;
    l_record.sCaption = a_sCaption;
    l_record.request.sCaption = a_sCaption;
    l_record.request.sFolder = a_sFolder;
    m_prompts.push_back(l_record);
    const ScriptEntry* l_pEntry = Next(PromptKind::kChooseFolder, a_sCaption);
    // Without a matching entry the caller gets an empty string, which is also what AnswerFolder()
    // gives when scripted with one.
    return l_pEntry != nullptr ? l_pEntry->sFolder : QString();
}

bool ScriptedPrompter::AskText(QWidget*, const QString& a_sCaption, const QString& a_sPrompt, QString& r_sText)
{
    PromptRecord l_record;
    l_record.kind = PromptKind::kText;
    l_record.sText = a_sPrompt;
    l_record.sCaption = a_sCaption;
    l_record.request.sCaption = a_sCaption;
    // The proposed text has to be recorded now, because r_sText is overwritten further down when
    // the answer is OK.
    l_record.request.sFileName = r_sText;
    m_prompts.push_back(l_record);
    const ScriptEntry* l_pEntry = Next(PromptKind::kText, a_sPrompt);
    // Cancelled, unscripted and mismatched questions all end here, with the caller's text left as
    // it was.
    if (l_pEntry == nullptr || l_pEntry->answer != forms::Answer::kOk) {
        return false;
    }
    r_sText = l_pEntry->sFolder;
    return true;
}

bool ScriptedPrompter::ChooseColour(QWidget*, const QString& a_sCaption, QColor& r_colour)
{
    PromptRecord l_record;
    l_record.kind = PromptKind::kColour;
    l_record.sCaption = a_sCaption;
    l_record.request.sCaption = a_sCaption;
    // QColor::name() gives "#rrggbb" without alpha, so pure red is recorded as "#ff0000" whatever
    // its opacity.
    l_record.request.sFileName = r_colour.name();
    m_prompts.push_back(l_record);
    const ScriptEntry* l_pEntry = Next(PromptKind::kColour, a_sCaption);
    // As in AskText(), the caller's value changes solely on an OK answer.
    if (l_pEntry == nullptr || l_pEntry->answer != forms::Answer::kOk) {
        return false;
    }
    r_colour = l_pEntry->colour;
    return true;
}

int ScriptedPrompter::RunDialog(QDialog* a_pDialog)
{
    PromptRecord l_record;
    l_record.kind = PromptKind::kDialog;
    // A null dialog is still recorded, with an empty name and title.
    if (a_pDialog != nullptr) {
        l_record.sText = a_pDialog->objectName();
        l_record.sCaption = a_pDialog->windowTitle();
    }
    m_prompts.push_back(l_record);
    // In this mode no script entry is taken, so entries made by AnswerDialog() stay pending.
    if (m_bModalDialogs) {
        return forms::RunModal(a_pDialog);
    }
    const ScriptEntry* l_pEntry = Next(PromptKind::kDialog, l_record.sText);
    // Next() has already run, so a null dialog or an empty step uses up its entry and answers
    // Rejected without a further test failure.
    if (l_pEntry == nullptr || a_pDialog == nullptr || !l_pEntry->dialogStep) {
        return QDialog::Rejected;
    }
    // The step may itself bring up boxes and dialogs that take script entries: run a copy.
    const std::function<int(QDialog*)> l_step = l_pEntry->dialogStep;
    // A nested prompt calls Next() and overwrites m_current; running the step from there would
    // destroy the function while it executes.
    const int l_nResult = l_step(a_pDialog);
    // exec() has not run, so the result is stored by hand; code that later reads result() sees the
    // same value as the one returned.
    a_pDialog->setResult(l_nResult);
    return l_nResult;
}

void EnsureQtApplication()
{
    // Covers repeated calls as well as an application that other code has created; Qt allows one
    // instance per process.
    if (QApplication::instance() != nullptr) {
        return;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QApplication keeps references to argc and argv, which must stay valid as long as it lives,
    // hence the statics.
    static int s_nArgc = 1;
    static char s_sName[] = "qdvtests";
    static char* s_argv[] = {s_sName, nullptr};
    // Created after the environment is set, because the constructor picks the platform plugin. It
    // is not deleted, so it lasts until the process ends.
    static QApplication* s_pApplication = new QApplication(s_nArgc, s_argv);
    (void)s_pApplication;
}

}  // namespace qdv::test
