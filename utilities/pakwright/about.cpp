/*
 * Shows the program title, its version and the legal notice in a black dialog that the OK button
 * closes. The constructor makes the widgets as children of the dialog, so Qt deletes them with it,
 * and stacks them in one column. The version label is kept in a member because VersionText reads
 * its text back.
 */
#include "pakwright/about.h"

#include "pakwright/commonfiles.h"
#include "pakwright/frame.h"
#include "tavbase/tavversion.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qdv::pakwright {

TfrmAbout::TfrmAbout(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    // This replaces the flags QDialog had set, so Qt::Dialog must be named again, or a form with
    // an owner would be embedded in it instead of being a window.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowTitleHint);
    setStyleSheet(QStringLiteral("QDialog { background: black; } QLabel { color: white; }"));
    auto* l_pLayout = new QVBoxLayout(this);
    auto* l_pName = new QLabel(QString::fromLatin1(kProgramTitle), this);
    l_pName->setObjectName(QStringLiteral("lProgramName"));
    l_pName->setAlignment(Qt::AlignCenter);
    l_pName->setStyleSheet(QStringLiteral("color: yellow; font-weight: bold;"));
    auto* l_pVersionTitle = new QLabel(QStringLiteral("Version Information:"), this);
    l_pVersionTitle->setObjectName(QStringLiteral("lVersionInfoTitle"));
    m_pVersionInfo = new QLabel(QStringLiteral(" v") + QString::fromStdString(GetOwnVersionString("FileVersion")), this);
    m_pVersionInfo->setObjectName(QStringLiteral("lVersionInfo"));
    auto* l_pAbout = new QPlainTextEdit(QString::fromLatin1(TAV_VERSION_LEGAL_NOTICE), this);
    l_pAbout->setObjectName(QStringLiteral("mAbout"));
    l_pAbout->setReadOnly(true);
    l_pAbout->setMaximumHeight(60);
    auto* l_pOk = new QPushButton(QStringLiteral("OK"), this);
    l_pOk->setObjectName(QStringLiteral("bOK"));
    l_pOk->setDefault(true);
    connect(l_pOk, &QPushButton::clicked, this, &QDialog::accept);
    l_pLayout->addWidget(l_pName);
    l_pLayout->addWidget(l_pVersionTitle);
    l_pLayout->addWidget(m_pVersionInfo);
    l_pLayout->addWidget(l_pAbout);
    l_pLayout->addWidget(l_pOk, 0, Qt::AlignHCenter);
}

// Returns the label's text as shown, so it begins with " v" and is not the bare number.
QString TfrmAbout::VersionText() const { return m_pVersionInfo->text(); }

}  // namespace qdv::pakwright
