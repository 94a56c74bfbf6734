/*
 * Shows talk table text in a separate window and keeps the global frmHelp pointing at it. The
 * constructor registers the window and the destructor clears the pointer, and RecreateHelpWindow
 * relies on both when it swaps one window for another.
 */
#include "qdtoolset/help.h"

#include <QTextBrowser>
#include <QVBoxLayout>

#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"

TfrmHelp* frmHelp = nullptr;

TfrmHelp::TfrmHelp(QWidget* a_pParent) : QWidget(a_pParent, Qt::Window)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Help"));
    auto* l_pLayout = new QVBoxLayout(this);
    reText = new QTextBrowser(this);
    reText->setObjectName(QStringLiteral("reText"));
    // Links inside a topic never open another program.
    reText->setOpenExternalLinks(false);
    // With this off, a clicked link does not replace the shown topic either.
    reText->setOpenLinks(false);
    l_pLayout->addWidget(reText);
    resize(420, 360);
    if (frmHelp == nullptr) {
        frmHelp = this;
    }
}

TfrmHelp::~TfrmHelp()
{
    // Only the registered window clears the pointer; destroying a second one leaves it alone.
    if (frmHelp == this) {
        frmHelp = nullptr;
    }
}

void TfrmHelp::ShowTopic(int32_t a_nContext)
{
    m_nTopic = a_nContext;
    const QString l_sText = TavToQString(GetTlkString(a_nContext));
    reText->setPlainText(l_sText.isEmpty() ? QStringLiteral("No help is available for this topic (%1).").arg(a_nContext)
                                           : l_sText);
}

void RecreateHelpWindow()
{
    if (frmHelp == nullptr) {
        return;
    }
    // Everything to carry over is read before the delete. The delete also nulls frmHelp, which
    // lets the new window register itself.
    QWidget* l_pParent = frmHelp->parentWidget();
    const int32_t l_nTopic = frmHelp->GetTopic();
    const bool l_bVisible = frmHelp->isVisible();
    const QRect l_geometry = frmHelp->geometry();
    delete frmHelp;
    auto* l_pHelp = new TfrmHelp(l_pParent);
    l_pHelp->setGeometry(l_geometry);
    l_pHelp->ShowTopic(l_nTopic);
    if (l_bVisible) {
        l_pHelp->show();
    }
}
