// Helpers the whole editor shares: message boxes and warning dialogs that hide the floating
// preview window (or a given window) while they are open, so that it never covers them, and a
// file copy.
#pragma once

#include <QString>

#include "platform/prompter.h"
#include "tavbase/tavstring.h"

class QWidget;

// The preview window to hide; null while none exists.
void SetPreviewWindowToHide(QWidget* a_pPreview);

// A box through the prompter in force, with the preview window (or the given form, which may be
// null: nothing hidden) hidden meanwhile and its visibility restored after.
qdv::forms::Answer AppMessageBoxHidingPreview(const QString& a_sText, const QString& a_sCaption,
                                              qdv::forms::Icon a_icon, qdv::forms::Buttons a_buttons);
qdv::forms::Answer MessageBoxHidingPreview(QWidget* a_pOwner, const QString& a_sText, const QString& a_sCaption,
                                           qdv::forms::Icon a_icon, qdv::forms::Buttons a_buttons);
qdv::forms::Answer AppMessageBoxHidingForm(const QString& a_sText, const QString& a_sCaption, qdv::forms::Icon a_icon,
                                           qdv::forms::Buttons a_buttons, QWidget* a_pForm);
qdv::forms::Answer MessageBoxHidingForm(QWidget* a_pOwner, const QString& a_sText, const QString& a_sCaption,
                                        QWidget* a_pForm, qdv::forms::Icon a_icon, qdv::forms::Buttons a_buttons);

// The modal warning dialog: Yes and No for a question, else OK alone. False only for No; the out
// flag gets "warn again" (the "Never warn again" box left unchecked).
bool ShowWarningDialogHidingPreview(const CTavString& a_sText, const CTavString& a_sCaption, bool& r_bWarnAgain,
                                    bool a_bYesNo);
bool ShowWarningDialog(const CTavString& a_sText, const CTavString& a_sCaption, bool& r_bWarnAgain, QWidget* a_pForm,
                       bool a_bYesNo);
// How the warning dialog is run: replaced by tests (answers the dialog's modal result).
class TdlgWarning;
using TWarningRunner = int (*)(TdlgWarning& r_dialog);
TWarningRunner SetWarningRunner(TWarningRunner a_runner);

// Copies a file; with a_bReplace false an existing target is kept and the copy fails. A read or
// write error fails the copy, and a failed copy removes the target it created. True when the
// whole file was copied. Paths are the editor's (Windows-style names are resolved).
bool CopyFileContents(const CTavString& a_sSource, const CTavString& a_sTarget, bool a_bReplace);
// Tests make the source's reads fail after this many bytes (negative: never).
void SetCopyReadFailureAfter(long a_nBytes);

// A question whose default button (the one Enter presses) is the caller's, with the preview
// window hidden meanwhile: a question that changes the module defaults to its safe answer.
qdv::forms::Answer MessageBoxHidingPreview(QWidget* a_pOwner, const QString& a_sText, const QString& a_sCaption,
                                           qdv::forms::Icon a_icon, qdv::forms::Buttons a_buttons,
                                           qdv::forms::Answer a_default);
