/*
 * Shows questions and warnings while a form or the preview window is out of the way, and copies
 * files. The message box functions lead to the current prompter and the warning functions to a
 * dialog of their own, with a HiddenWhile object restoring the window on return. The preview
 * registered by SetPreviewWindowToHide is shared by the functions that hide it. The warning runner
 * and the read failure limit are global hooks that replace or disturb the normal path, and both
 * stay in force until they are set again.
 */
#include "qdtoolset/toolsetshared.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QLabel>
#include <QWidget>

#include <cstdio>
#include <filesystem>

#include "platform/path.h"
#include "platform/prompter.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/warning.h"

namespace toolsetshared_cpp {

// The guarded pointer turns null when the preview is destroyed, after which the functions that use
// it simply hide nothing.
QPointer<QWidget> g_pPreview;
// Null means that the warning dialog runs its real modal loop.
TWarningRunner g_warningRunner = nullptr;
// Number of bytes after which CopyFileContents reports a failed read; a negative value turns this
// off.
long g_nReadFailureAfter = -1;

// Hides the window for the object's lifetime and gives it back its visibility. A window shown
// modally stays: hiding a dialog ends its modal loop, so a sheet asking a question over itself
// would close as cancelled, its edits lost, once the question was answered.
class HiddenWhile {
public:
    explicit HiddenWhile(QWidget* a_pWindow) : m_pWindow(a_pWindow)
    {
        // Dropping the pointer here makes the destructor leave a modal window alone as well.
        if (m_pWindow != nullptr && m_pWindow->isVisible() && m_pWindow->isModal()) {
            m_pWindow = nullptr;
        }
        if (m_pWindow != nullptr) {
            // The earlier state is kept because the window may already be hidden, and it must not
            // appear just because a question was asked.
            m_bWasVisible = m_pWindow->isVisible();
            m_pWindow->hide();
        }
    }
    ~HiddenWhile()
    {
        // The window may have been destroyed while the question was open; the guarded pointer is
        // null then and nothing is touched.
        if (m_pWindow != nullptr) {
            m_pWindow->setVisible(m_bWasVisible);
        }
    }
    HiddenWhile(const HiddenWhile&) = delete;
    HiddenWhile& operator=(const HiddenWhile&) = delete;

private:
    QPointer<QWidget> m_pWindow;
    bool m_bWasVisible = false;
};

// The default is Yes wherever a Yes button is offered and OK for the other button sets, Cancel
// never being chosen.
qdv::forms::Answer DefaultOf(qdv::forms::Buttons a_buttons)
{
    return a_buttons == qdv::forms::Buttons::kYesNo || a_buttons == qdv::forms::Buttons::kYesNoCancel
               ? qdv::forms::Answer::kYes
               : qdv::forms::Answer::kOk;
}

}  // namespace toolsetshared_cpp

void SetPreviewWindowToHide(QWidget* a_pPreview)
{
    toolsetshared_cpp::g_pPreview = a_pPreview;
}

qdv::forms::Answer MessageBoxHidingForm(QWidget* a_pOwner, const QString& a_sText, const QString& a_sCaption,
                                        QWidget* a_pForm, qdv::forms::Icon a_icon, qdv::forms::Buttons a_buttons)
{
    // Lives until the prompter has answered, so the form comes back only after the question is
    // closed. A null form is allowed and hides nothing.
    toolsetshared_cpp::HiddenWhile l_hidden(a_pForm);
    return qdv::forms::CPrompter::Current().Show(a_pOwner, a_sText, a_sCaption, a_icon, a_buttons,
                                                 toolsetshared_cpp::DefaultOf(a_buttons));
}

qdv::forms::Answer AppMessageBoxHidingForm(const QString& a_sText, const QString& a_sCaption, qdv::forms::Icon a_icon,
                                           qdv::forms::Buttons a_buttons, QWidget* a_pForm)
{
    return MessageBoxHidingForm(nullptr, a_sText, a_sCaption, a_pForm, a_icon, a_buttons);
}

qdv::forms::Answer MessageBoxHidingPreview(QWidget* a_pOwner, const QString& a_sText, const QString& a_sCaption,
                                           qdv::forms::Icon a_icon, qdv::forms::Buttons a_buttons)
{
    return MessageBoxHidingForm(a_pOwner, a_sText, a_sCaption, toolsetshared_cpp::g_pPreview, a_icon, a_buttons);
}

qdv::forms::Answer AppMessageBoxHidingPreview(const QString& a_sText, const QString& a_sCaption,
                                              qdv::forms::Icon a_icon, qdv::forms::Buttons a_buttons)
{
    return MessageBoxHidingForm(nullptr, a_sText, a_sCaption, toolsetshared_cpp::g_pPreview, a_icon, a_buttons);
}

// Returns the former runner so that the caller can put it back when finished.
TWarningRunner SetWarningRunner(TWarningRunner a_runner)
{
    const TWarningRunner l_old = toolsetshared_cpp::g_warningRunner;
    toolsetshared_cpp::g_warningRunner = a_runner;
    return l_old;
}

// Shows either OK alone or the Yes and No pair. The result is false for kResultNo and true for any
// other outcome, so pressing OK counts as going on.
bool ShowWarningDialog(const CTavString& a_sText, const CTavString& a_sCaption, bool& r_bWarnAgain, QWidget* a_pForm,
                       bool a_bYesNo)
{
    TdlgWarning l_dialog(nullptr);
    // Declared after the dialog and therefore destroyed before it: the form is visible again by
    // the time the dialog goes away.
    toolsetshared_cpp::HiddenWhile l_hidden(a_pForm);
    l_dialog.setWindowTitle(TavToQString(a_sCaption));
    l_dialog.lWarning->setText(TavToQString(a_sText));
    l_dialog.bOk->setVisible(!a_bYesNo);
    l_dialog.bYes->setVisible(a_bYesNo);
    l_dialog.bNo->setVisible(a_bYesNo);
    const int l_nResult =
        toolsetshared_cpp::g_warningRunner != nullptr ? toolsetshared_cpp::g_warningRunner(l_dialog) : qdv::forms::RunModal(&l_dialog);
    // Written whatever the answer was, so ticking the box together with No also turns the warning
    // off.
    r_bWarnAgain = !l_dialog.xbNoDisplay->isChecked();
    return l_nResult != TdlgWarning::kResultNo;
}

bool ShowWarningDialogHidingPreview(const CTavString& a_sText, const CTavString& a_sCaption, bool& r_bWarnAgain,
                                    bool a_bYesNo)
{
    return ShowWarningDialog(a_sText, a_sCaption, r_bWarnAgain, toolsetshared_cpp::g_pPreview, a_bYesNo);
}

void SetCopyReadFailureAfter(long a_nBytes)
{
    toolsetshared_cpp::g_nReadFailureAfter = a_nBytes;
}

// Copies in blocks of 1024 bytes and returns true only if reading, writing and closing all
// succeeded. The source must be a regular file, and an existing target is refused unless
// a_bReplace is set.
bool CopyFileContents(const CTavString& a_sSource, const CTavString& a_sTarget, bool a_bReplace)
{
    const std::string l_sSource = qdv::path::ToNative(a_sSource.CStr());
    const std::string l_sTarget = qdv::path::ToNative(a_sTarget.CStr());
    // With an error code passed in, the filesystem calls report trouble through their results
    // instead of throwing.
    std::error_code l_error;
    if (l_sSource.empty() || l_sTarget.empty() || !std::filesystem::is_regular_file(l_sSource, l_error)) {
        return false;
    }
    if (std::filesystem::exists(l_sTarget, l_error)) {
        if (!a_bReplace || !std::filesystem::remove(l_sTarget, l_error)) {
            return false;
        }
    }
    std::FILE* l_pIn = std::fopen(l_sSource.c_str(), "rb");
    if (l_pIn == nullptr) {
        return false;
    }
    std::FILE* l_pOut = std::fopen(l_sTarget.c_str(), "wb");
    if (l_pOut == nullptr) {
        std::fclose(l_pIn);
        return false;
    }
    bool l_bOk = true;
    long l_nCopied = 0;
    char l_aBuffer[1024];
    while (l_bOk) {
        size_t l_nWanted = sizeof(l_aBuffer);
        const long l_nFailAfter = toolsetshared_cpp::g_nReadFailureAfter;
        // Shortens the block so that reading stops exactly at the limit. With a limit of 1500 the
        // first block is 1024 bytes and the second 476; a longer file then fails at 1500, while
        // one of 1400 bytes reaches its end first and is copied normally.
        if (l_nFailAfter >= 0 && l_nCopied + static_cast<long>(l_nWanted) > l_nFailAfter) {
            l_nWanted = static_cast<size_t>(l_nFailAfter - l_nCopied);
        }
        const size_t l_nRead = std::fread(l_aBuffer, 1, l_nWanted, l_pIn);
        // Fewer bytes written than read, as on a full disk, ends the loop and fails the copy.
        if (l_nRead > 0 && std::fwrite(l_aBuffer, 1, l_nRead, l_pOut) != l_nRead) {
            l_bOk = false;
        }
        l_nCopied += static_cast<long>(l_nRead);
        if (l_nRead < sizeof(l_aBuffer)) {
            // A short read ends the copy: at the end of the file, or on an error (which fails it).
            const bool l_bInjected = l_nFailAfter >= 0 && l_nCopied >= l_nFailAfter && !std::feof(l_pIn);
            if (std::ferror(l_pIn) != 0 || l_bInjected || (l_nRead < l_nWanted && std::feof(l_pIn) == 0)) {
                l_bOk = false;
            }
            break;
        }
    }
    std::fclose(l_pIn);
    // Closing writes out what is still buffered, so a write error may show up only here.
    if (std::fclose(l_pOut) != 0) {
        l_bOk = false;
    }
    // A failed copy leaves no partial target behind that could pass for a whole file.
    if (!l_bOk) {
        std::filesystem::remove(l_sTarget, l_error);
    }
    return l_bOk;
}

// Does its own hiding because MessageBoxHidingForm always takes the default answer from the
// buttons, whereas here the caller names it, for instance No for a risky question.
qdv::forms::Answer MessageBoxHidingPreview(QWidget* a_pOwner, const QString& a_sText, const QString& a_sCaption,
                                           qdv::forms::Icon a_icon, qdv::forms::Buttons a_buttons,
                                           qdv::forms::Answer a_default)
{
    toolsetshared_cpp::HiddenWhile l_hidden(toolsetshared_cpp::g_pPreview);
    return qdv::forms::CPrompter::Current().Show(a_pOwner, a_sText, a_sCaption, a_icon, a_buttons, a_default);
}
