#include "qdpatcher/detailprogress.h"

#include <QMetaObject>
#include <QPointer>

#include "qdpatcher/controls.h"
#include "qdpatcher/dialog.h"

namespace qdv::patcher {

void SetDetailPercent(UpdateDialog& r_dialog, int a_nPercent)
{
    // Queued, not blocking: the worker never waits for the dialog, which may itself be waiting
    // for the worker to end.
    QPointer<UpdateDialog> l_dialog(&r_dialog);
    QMetaObject::invokeMethod(
        &r_dialog,
        [l_dialog, a_nPercent] {
            if (!l_dialog || l_dialog->LowerBar() == nullptr) {
                return;
            }
            CThinProgressBar* l_pBar = l_dialog->LowerBar();
            const long long l_nRange = static_cast<long long>(l_pBar->Maximum()) - l_pBar->Minimum();
            l_pBar->SetPosition(static_cast<int>(l_pBar->Minimum() + l_nRange * a_nPercent / 100));
            l_pBar->RepaintNow();
        },
        Qt::QueuedConnection);
}

void SetDialogCaption(UpdateDialog& r_dialog, const QString& a_sCaption)
{
    QPointer<UpdateDialog> l_dialog(&r_dialog);
    QMetaObject::invokeMethod(
        &r_dialog,
        [l_dialog, a_sCaption] {
            if (l_dialog) {
                l_dialog->setWindowTitle(a_sCaption);
            }
        },
        Qt::QueuedConnection);
}

}  // namespace qdv::patcher
