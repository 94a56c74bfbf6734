/*
 * Builds a modal dialog with a name field, a text box and OK and Cancel buttons, and hands both
 * entries back as CTavString. Each edit of the name runs UpdateOk, which enables OK only for a
 * valid resource name, so a caller reading GetFileName after acceptance gets a name that passed
 * the check.
 */
#include "qdtoolset/addpopuptext.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "tavbase/resref.h"

TdlgAddPopupText::TdlgAddPopupText(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    setObjectName(QStringLiteral("dlgAddPopupText"));
    setWindowTitle(QStringLiteral("Add Popup Text"));
    setModal(true);
    auto* l_pLayout = new QVBoxLayout(this);
    auto* l_pForm = new QFormLayout();
    eFileName = new QLineEdit(this);
    eFileName->setObjectName(QStringLiteral("eFileName"));
    // The cap counts raw characters, so spaces that are trimmed later use up part of it.
    eFileName->setMaxLength(CResRef::kLength);
    mePopupText = new QPlainTextEdit(this);
    mePopupText->setObjectName(QStringLiteral("mePopupText"));
    l_pForm->addRow(QStringLiteral("Conversation file"), eFileName);
    l_pForm->addRow(QStringLiteral("Popup text"), mePopupText);
    l_pLayout->addLayout(l_pForm);
    auto* l_pButtons = new QHBoxLayout();
    bOk = new QPushButton(QStringLiteral("OK"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bOk->setDefault(true);
    bCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    l_pButtons->addStretch();
    l_pButtons->addWidget(bOk);
    l_pButtons->addWidget(bCancel);
    l_pLayout->addLayout(l_pButtons);
    QObject::connect(eFileName, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    QObject::connect(bOk, &QPushButton::clicked, this, [this] { accept(); });
    QObject::connect(bCancel, &QPushButton::clicked, this, [this] { reject(); });
    // textChanged has not fired yet; this first call is what leaves OK disabled while the name is
    // empty.
    UpdateOk();
}

CTavString TdlgAddPopupText::GetFileName() const
{
    // Trims just as UpdateOk does, so the name returned is the one that was checked: " Guard01 "
    // gives guard01.
    return QStringToTav(eFileName->text().trimmed()).LowerCase();
}

CTavString TdlgAddPopupText::GetPopupText() const
{
    return QStringToTav(mePopupText->toPlainText());
}

void TdlgAddPopupText::UpdateOk()
{
    const CTavString l_sName = QStringToTav(eFileName->text().trimmed());
    bOk->setEnabled(!l_sName.IsEmpty() && IsValidResRef(l_sName));
}
