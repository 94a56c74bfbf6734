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

namespace {

// Runs a change of one bar on the dialog's thread, queued.
template <typename Change>
void OnBar(UpdateDialog& r_dialog, bool a_bUpper, Change a_change)
{
    QPointer<UpdateDialog> l_dialog(&r_dialog);
    QMetaObject::invokeMethod(
        &r_dialog,
        [l_dialog, a_bUpper, a_change] {
            if (!l_dialog) {
                return;
            }
            CThinProgressBar* l_pBar = a_bUpper ? l_dialog->UpperBar() : l_dialog->LowerBar();
            if (l_pBar != nullptr) {
                a_change(*l_pBar);
                l_pBar->RepaintNow();
            }
        },
        Qt::QueuedConnection);
}

}  // namespace

void SetOverallRange(UpdateDialog& r_dialog, int a_nMaximum)
{
    OnBar(r_dialog, true, [a_nMaximum](CThinProgressBar& r_bar) { r_bar.SetRange(0, a_nMaximum); });
}

void SetOverallPosition(UpdateDialog& r_dialog, int a_nPosition)
{
    OnBar(r_dialog, true, [a_nPosition](CThinProgressBar& r_bar) { r_bar.SetPosition(a_nPosition); });
}

void SetDetailRange(UpdateDialog& r_dialog, int a_nMaximum)
{
    OnBar(r_dialog, false, [a_nMaximum](CThinProgressBar& r_bar) {
        r_bar.SetRange(0, a_nMaximum);
        r_bar.SetPosition(0);
    });
}

void StepDetail(UpdateDialog& r_dialog)
{
    OnBar(r_dialog, false, [](CThinProgressBar& r_bar) {
        if (r_bar.Position() < r_bar.Maximum()) {
            r_bar.SetPosition(r_bar.Position() + 1);
        }
    });
}

void SetTitleLabel(UpdateDialog& r_dialog, const QString& a_sText)
{
    QPointer<UpdateDialog> l_dialog(&r_dialog);
    QMetaObject::invokeMethod(
        &r_dialog,
        [l_dialog, a_sText] {
            if (l_dialog && l_dialog->TitleLabel() != nullptr) {
                l_dialog->TitleLabel()->hide();
                l_dialog->TitleLabel()->setText(a_sText);
                l_dialog->TitleLabel()->update();
                l_dialog->TitleLabel()->show();
            }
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
