// The message boxes, questions and file dialogs of the editor and the tools.
//
// Every box a tool shows and every file it asks for goes through one CPrompter, so that a test can
// put a scripted prompter in its place (testsupport/scriptedprompter.h): a box nobody clicks would
// otherwise stop an offscreen test for good. The default prompter shows QMessageBox and
// QFileDialog; Current() answers the one in force.
#pragma once

#include <QString>
#include <QStringList>

class QColor;
class QDialog;
class QWidget;

namespace qdv::forms {

enum class Icon { kNone, kInformation, kWarning, kError, kQuestion };
enum class Buttons { kOk, kOkCancel, kYesNo, kYesNoCancel };
// kCancel is also the answer of a box closed without a button (Escape, the title bar's close).
enum class Answer { kOk, kCancel, kYes, kNo };

// One file dialog. Filters are Qt name filters, "Hak Pak Files (*.hak)" … , as one list.
struct FileRequest {
    QString sCaption;
    QString sFolder;    // the folder the dialog starts in; empty: the current folder
    QString sFileName;  // the name proposed (save) or selected (open)
    QStringList filters;
    int nFilterIndex = 0;    // the filter selected first
    QString sDefaultSuffix;  // appended to a typed name without extension, without the dot
    bool bMultiple = false;  // open: several files may be chosen
};

// The answer of a file dialog: empty paths when the user cancelled.
struct FileAnswer {
    QStringList paths;
    int nFilterIndex = 0;  // the filter selected when the dialog closed
};

// Virtual because tests replace it: the real one shows windows that only a person can answer.
class CPrompter {
public:
    virtual ~CPrompter() = default;

    // A box with a text, a caption and buttons; a_default is the button that Enter presses.
    virtual Answer Show(QWidget* a_pOwner, const QString& a_sText, const QString& a_sCaption, Icon a_icon,
                        Buttons a_buttons, Answer a_default);
    // A question with buttons of the caller's own labels (a "Yes to All" dialog, say). Answers the
    // index of the button pressed, or a_nEscape when the box was closed without one.
    virtual int Choose(QWidget* a_pOwner, const QString& a_sText, const QString& a_sCaption, Icon a_icon,
                       const QStringList& a_buttons, int a_nDefault, int a_nEscape);
    virtual FileAnswer OpenFiles(QWidget* a_pOwner, const FileRequest& a_request);
    virtual FileAnswer SaveFile(QWidget* a_pOwner, const FileRequest& a_request);
    // The folder chosen, exactly as chosen, or empty.
    virtual QString ChooseFolder(QWidget* a_pOwner, const QString& a_sCaption, const QString& a_sFolder);
    // A one-line text question (an input box) showing r_sText first; true for OK, and then r_sText
    // holds the text in the box. Cancel leaves r_sText as it was.
    virtual bool AskText(QWidget* a_pOwner, const QString& a_sCaption, const QString& a_sPrompt, QString& r_sText);
    // The colour dialog showing r_colour first; true for OK, and then r_colour holds the colour chosen.
    virtual bool ChooseColour(QWidget* a_pOwner, const QString& a_sCaption, QColor& r_colour);
    // A child dialog of a window (a picker, the variables, a localized text), shown modally; its
    // modal result (QDialog::Accepted or QDialog::Rejected).
    virtual int RunDialog(QDialog* a_pDialog);

    // The common boxes, through Show.
    void Information(QWidget* a_pOwner, const QString& a_sText, const QString& a_sCaption);
    void Warning(QWidget* a_pOwner, const QString& a_sText, const QString& a_sCaption);
    void Error(QWidget* a_pOwner, const QString& a_sText, const QString& a_sCaption);
    // Yes/No with the icon given; true for Yes.
    bool YesNo(QWidget* a_pOwner, const QString& a_sText, const QString& a_sCaption, Icon a_icon = Icon::kQuestion,
               Answer a_default = Answer::kYes);
    Answer YesNoCancel(QWidget* a_pOwner, const QString& a_sText, const QString& a_sCaption,
                       Icon a_icon = Icon::kQuestion, Answer a_default = Answer::kYes);
    bool OkCancel(QWidget* a_pOwner, const QString& a_sText, const QString& a_sCaption, Icon a_icon = Icon::kQuestion);

    // The prompter in force: the one last installed, else the default one showing real windows.
    static CPrompter& Current();
    // Puts a_pPrompter in force (nullptr: the default again); answers the one it replaces.
    static CPrompter* Install(CPrompter* a_pPrompter);
};

// The one modal loop of the editor and the tools: runs the dialog modally and answers its result.
// No widget keeps the mouse or the keyboard grabbed across it, and however the dialog closes its
// owner window is active again with the focus where it was. The default prompter's boxes, file
// dialogs and RunDialog all go through it.
int RunModal(QDialog* a_pDialog);

// Puts a prompter in force for the object's lifetime.
class ScopedPrompter {
public:
    explicit ScopedPrompter(CPrompter& a_prompter) : m_pOld(CPrompter::Install(&a_prompter)) {}
    ~ScopedPrompter() { CPrompter::Install(m_pOld); }
    ScopedPrompter(const ScopedPrompter&) = delete;
    ScopedPrompter& operator=(const ScopedPrompter&) = delete;

private:
    CPrompter* m_pOld;
};

}  // namespace qdv::forms
