// What a download shows on the update dialog while it runs on the update worker: the lower
// progress bar's percentage and the window caption, both handed to the dialog's thread.
#pragma once

#include <QString>

namespace qdv::patcher {

class UpdateDialog;

// Puts the lower bar at that percentage of its range (a call from the worker is queued).
void SetDetailPercent(UpdateDialog& r_dialog, int a_nPercent);
// The window caption (queued likewise).
void SetDialogCaption(UpdateDialog& r_dialog, const QString& a_sCaption);

}  // namespace qdv::patcher
