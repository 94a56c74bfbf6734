// What a download shows on the update dialog while it runs on the update worker: the lower
// progress bar's percentage and the window caption, both handed to the dialog's thread.
#pragma once

#include <QString>

namespace qdv::patcher {

class UpdateDialog;

// Puts the lower bar at that percentage of its range (a call from the worker is queued).
void SetDetailPercent(UpdateDialog& r_dialog, int a_nPercent);
// The patching's bars: the upper one shows the progress within the current file (the overall
// range and position, as the patch engine names them), the lower one counts the files (detail).
void SetOverallRange(UpdateDialog& r_dialog, int a_nMaximum);
void SetOverallPosition(UpdateDialog& r_dialog, int a_nPosition);
void SetDetailRange(UpdateDialog& r_dialog, int a_nMaximum);
void StepDetail(UpdateDialog& r_dialog);
// The title label (control 1005): hidden, given the text and shown again.
void SetTitleLabel(UpdateDialog& r_dialog, const QString& a_sText);
// The window caption (queued likewise).
void SetDialogCaption(UpdateDialog& r_dialog, const QString& a_sCaption);

}  // namespace qdv::patcher
