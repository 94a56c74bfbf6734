// The modal script editor.
//
// TdlgScriptEditor edits the source of one script of the open module: its name, a plain-text
// source editor, the list of compile errors and the buttons Compile, Save and Close.
//   Compile  compiles the text as it stands (its includes come from the module's resources) into
//            the work folder "WORKTEMP:", and lists the error with its file, line and column and
//            the compiler's message (the talk table's text at minus the error code), or that the
//            script compiled; the source itself is not saved.
//   Save     writes "<name>.nss" into the work folder (a temporary file renamed over the old one),
//            rescans the folder, compiles when the preferences ask for it, and tells the main
//            window that the module changed. A name that is no valid resource name, or a failed
//            write, is reported and nothing counts as saved.
//   Close    asks about unsaved changes first.
// Clicking an error puts the cursor on its line. The window's place, size and the height of the
// error list are kept in the preferences between uses.
//
// EditScriptModal and EditScriptOfCombo are how every dialog of the editor opens a script.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>

#include "tavbase/tavstring.h"

class CScriptCompiler;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class TScriptHighlighter;
class TdlgOptions;

class TdlgScriptEditor : public QDialog {
public:
    explicit TdlgScriptEditor(QWidget* a_pOwner);
    ~TdlgScriptEditor() override;

    // Loads the script's source from the module's resources; false (and an empty text) when no
    // source of that name exists.
    bool OpenScript(const CTavString& a_sName);
    // A script that does not exist yet: the name (may be empty; the user types one before saving)
    // and the condition or action template.
    void NewScript(const CTavString& a_sName, bool a_bConditional);

    // The Compile button: true when the text compiled without errors.
    bool Compile();
    // The Save button: true when the source was written.
    bool Save();

    CTavString GetScriptName() const;
    // The name of the last successful save; empty when nothing was saved.
    const CTavString& GetSavedName() const { return m_sSavedName; }
    // The errors listed by the last compile (a successful compile lists its message, no error).
    int32_t GetErrorCount() const;
    bool IsConditional() const { return m_bConditional; }
    bool IsSourceModified() const;

    int ShowModal();
    // The Options button: the preferences dialog with only the script editor's page usable. On OK
    // the main window applies them, this window keeps its place in them and takes the new font
    // and colours.
    void OptionsClick();
    // Puts the cursor where an error row points ("x.nss(12, 7): ..." line 12, column 7; without a
    // column at the start of the line); false when the row names no line of the source.
    bool GoToErrorLine(int a_nRow);

    QLineEdit* eScriptName = nullptr;
    QPlainTextEdit* meSource = nullptr;
    QListWidget* lbErrors = nullptr;
    QPushButton* bCompile = nullptr;
    QPushButton* bSave = nullptr;
    QPushButton* bClose = nullptr;
    QPushButton* bOptions = nullptr;

    // The editor's templates for a new script.
    static const char* const kConditionTemplate;
    static const char* const kActionTemplate;

protected:
    // Closing with unsaved changes asks to save them (Yes saves, Cancel stays).
    void reject() override;
    // Keeps the window's place and size in the preferences.
    void done(int a_nResult) override;

public:
    // How the preferences dialog is run (its modal result); tests replace it.
    std::function<int(TdlgOptions&)> OptionsRunner;

private:
    // Whether the text is a condition script: it defines StartingConditional.
    bool TextIsConditional() const;

    std::unique_ptr<CScriptCompiler> m_pCompiler;
    TScriptHighlighter* m_pHighlighter = nullptr;
    QSplitter* m_pSplitter = nullptr;
    CTavString m_sSavedName;
    bool m_bConditional = false;
    int32_t m_nErrors = 0;
};

// Opens the named script in a modal script editor, or a new one when the name is empty. A name
// that is not yet a script is first put to the user (with a_bAskFirst) and nothing is opened when
// that is declined; a new script starts from the condition or the action template. With
// a_bCompileFirst the editor is shown, compiled (its errors listed) and then shown modally. The
// answer and r_sName: the name the script was last saved under, else the name of the existing
// script that was opened; empty when declined or when a new script was never saved.
bool EditScriptModal(QWidget* a_pOwner, const CTavString& a_sName, bool a_bCompileFirst, CTavString& r_sName,
                     bool a_bAskFirst = true, bool a_bConditional = false);

// Edits the combo's script (or a new one for an empty name) through EditScriptModal. When a name
// comes back, the script lists are refilled through the callback (with a_bRefill) and the combo
// selects the name; when none does and the combo holds no name, the combo is left empty with
// nothing selected. Answers the name.
CTavString EditScriptOfCombo(QWidget* a_pOwner, const CTavString& a_sName, QComboBox* a_pCombo, bool a_bCompileFirst,
                             bool a_bRefill, const std::function<void()>& a_refill);
