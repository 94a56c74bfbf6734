/*
 * Shows a small bar while a command walks its items, handling pending events at each step so the
 * window repaints, which also means other commands can be triggered during a step.
 */
#include "pakwright/progress.h"

#include <QApplication>
#include <QProgressBar>
#include <QVBoxLayout>

namespace qdv::pakwright {

TfrmProgress::TfrmProgress(QWidget* a_pOwner, const QString& a_sText, int a_nItems)
    : QWidget(a_pOwner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_sText(a_sText),
      m_nItems(a_nItems)
{
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(a_sText + QStringLiteral("..."));
    auto* l_pLayout = new QVBoxLayout(this);
    l_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pBar = new QProgressBar(this);
    m_pBar->setRange(0, a_nItems);
    m_pBar->setTextVisible(false);
    l_pLayout->addWidget(m_pBar);
    resize(400, 40);
    if (a_pOwner != nullptr) {
        const QRect l_owner = a_pOwner->frameGeometry();
        // Half of the 400 by 40 size, so the window is centred on its owner.
        move(l_owner.center() - QPoint(200, 20));
    } else {
        move(100, 100);
    }
    show();
    QApplication::processEvents();
}

void TfrmProgress::Step(int a_nIndex)
{
    // The bar runs one ahead of the caption: with 3 items, Step(0) shows 1 on the bar and "(0 of
    // 3)".
    m_pBar->setValue(a_nIndex + 1);
    setWindowTitle(m_sText + QStringLiteral(" (") + QString::number(a_nIndex) + QStringLiteral(" of ") +
                   QString::number(m_nItems) + QStringLiteral(")..."));
    QApplication::processEvents();
}

int TfrmProgress::Value() const { return m_pBar->value(); }

}  // namespace qdv::pakwright
