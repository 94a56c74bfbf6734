/*
 * Shows a modeless window whose Done button hides it and then runs the OnDone callback.
 */
#include "qdtoolset/findinstance.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TdlgFindInstance::TdlgFindInstance(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    setObjectName(QStringLiteral("dlgFindInstance"));
    setWindowTitle(QStringLiteral("Find Instance"));
    setModal(false);
    auto* l_pLayout = new QVBoxLayout(this);
    l_pLayout->addStretch();
    auto* l_pButtons = new QHBoxLayout();
    bDone = new QPushButton(QStringLiteral("Done"), this);
    bDone->setObjectName(QStringLiteral("bDone"));
    l_pButtons->addStretch();
    l_pButtons->addWidget(bDone);
    l_pLayout->addLayout(l_pButtons);
    QObject::connect(bDone, &QPushButton::clicked, this, [this] { bDoneClick(); });
    resize(320, 120);
}

void TdlgFindInstance::bDoneClick()
{
    hide();
    // Runs after hide, so the callback already finds the window hidden. Calling an empty
    // std::function would throw, hence the test.
    if (OnDone) {
        OnDone();
    }
}
