/*
 * Runs a modal properties dialog whose OK, Cancel, Escape and window close all depend on one
 * stored result, m_nModalResult. ShowModal clears it, runs the dialog and returns whatever was
 * left there. The buttons and reject go through SetModalResult, which closes the dialog only if
 * CanClose agrees. Disabling m_bCancel therefore leaves OK as the only way out.
 */
#include "qdtoolset/frmproperties.h"
#include "platform/prompter.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmProperties::TfrmProperties(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Properties"));
    auto* l_pLayout = new QVBoxLayout(this);
    m_pClient = new QVBoxLayout();
    l_pLayout->addLayout(m_pClient, 1);
    auto* l_pButtons = new QHBoxLayout();
    l_pButtons->addStretch();
    m_bOK = new QPushButton(QStringLiteral("OK"), this);
    m_bOK->setObjectName(QStringLiteral("m_bOK"));
    m_bOK->setAutoDefault(false);
    m_bCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_bCancel->setObjectName(QStringLiteral("m_bCancel"));
    m_bCancel->setAutoDefault(false);
    l_pButtons->addWidget(m_bOK);
    l_pButtons->addWidget(m_bCancel);
    l_pLayout->addLayout(l_pButtons);
    connect(m_bOK, &QPushButton::clicked, this, [this] {
        // Changes are applied while the dialog is still open, before any result is stored.
        ApplyChanges();
        SetModalResult(kResultOk);
    });
    connect(m_bCancel, &QPushButton::clicked, this, [this] { SetModalResult(kResultCancel); });
}

int TfrmProperties::ShowModal()
{
    m_nModalResult = kResultNone;
    qdv::forms::RunModal(this);
    return m_nModalResult;
}

void TfrmProperties::SetModalResult(int a_nResult)
{
    const int l_nOld = m_nModalResult;
    // Stored before the check because CanClose reads this field; a refused close puts the old
    // value back.
    m_nModalResult = a_nResult;
    if (a_nResult == kResultNone) {
        return;
    }
    if (!CanClose()) {
        m_nModalResult = l_nOld;
        return;
    }
    done(a_nResult);
}

bool TfrmProperties::CanClose() const
{
    return m_nModalResult == kResultOk || m_bCancel->isEnabled();
}

void TfrmProperties::reject()
{
    // Escape and the window's close button count as Cancel, and so are refused with it.
    if (m_bCancel->isEnabled()) {
        SetModalResult(kResultCancel);
    }
}

void TfrmProperties::closeEvent(QCloseEvent* a_pEvent)
{
    if (!CanClose()) {
        a_pEvent->ignore();
        return;
    }
    // A close with no button pressed must still report Cancel to ShowModal's caller.
    if (m_nModalResult == kResultNone) {
        m_nModalResult = kResultCancel;
    }
    QDialog::closeEvent(a_pEvent);
}
