/*
 * Offers three exclusive choices, a module file field and a startup checkbox. The answer lives
 * only in the widgets, and the getters read them, so they also work after the dialog has closed.
 * Naming a file, by typing or by browsing, selects the open choice too. OK accepts without looking
 * at the file name, so a caller can get the open choice together with an empty name.
 */
#include "qdtoolset/welcome.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/path.h"
#include "platform/prompter.h"
#include "qdtoolset/qtext.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"

TdlgWelcome::TdlgWelcome(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    setObjectName(QStringLiteral("dlgWelcome"));
    setWindowTitle(QStringLiteral("Welcome"));
    setModal(true);
    auto* l_pLayout = new QVBoxLayout(this);
    rbCreateNew = new QRadioButton(QStringLiteral("Create a new Module"), this);
    rbCreateNew->setObjectName(QStringLiteral("rbCreateNew"));
    rbOpenExisting = new QRadioButton(QStringLiteral("Open an existing Module"), this);
    rbOpenExisting->setObjectName(QStringLiteral("rbOpenExisting"));
    rbStartNormally = new QRadioButton(QStringLiteral("Start normally"), this);
    rbStartNormally->setObjectName(QStringLiteral("rbStartNormally"));
    // Radio buttons with the same parent exclude each other, so checking one here means that a
    // choice is selected from the start.
    rbCreateNew->setChecked(true);
    l_pLayout->addWidget(rbCreateNew);
    l_pLayout->addWidget(rbOpenExisting);
    auto* l_pFile = new QHBoxLayout();
    eModuleFile = new QLineEdit(this);
    eModuleFile->setObjectName(QStringLiteral("eModuleFile"));
    bBrowse = new QPushButton(QStringLiteral("..."), this);
    bBrowse->setObjectName(QStringLiteral("bBrowse"));
    l_pFile->addSpacing(20);
    l_pFile->addWidget(eModuleFile, 1);
    l_pFile->addWidget(bBrowse);
    l_pLayout->addLayout(l_pFile);
    l_pLayout->addWidget(rbStartNormally);
    xbShowAtStartup = new QCheckBox(QStringLiteral("Show this screen at startup"), this);
    xbShowAtStartup->setObjectName(QStringLiteral("xbShowAtStartup"));
    xbShowAtStartup->setChecked(true);
    l_pLayout->addWidget(xbShowAtStartup);
    auto* l_pButtons = new QHBoxLayout();
    bOk = new QPushButton(QStringLiteral("OK"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    // Return pressed in the file field accepts the dialog.
    bOk->setDefault(true);
    bCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    l_pButtons->addStretch();
    l_pButtons->addWidget(bOk);
    l_pButtons->addWidget(bCancel);
    l_pLayout->addLayout(l_pButtons);
    QObject::connect(bOk, &QPushButton::clicked, this, [this] { accept(); });
    QObject::connect(bCancel, &QPushButton::clicked, this, [this] { reject(); });
    QObject::connect(bBrowse, &QPushButton::clicked, this, [this] { bBrowseClick(); });
    // Typing or choosing a file means opening it.
    QObject::connect(eModuleFile, &QLineEdit::textEdited, this, [this] { rbOpenExisting->setChecked(true); });
}

// Creating a module is the fallback when neither of the other two buttons is checked.
TdlgWelcome::TChoice TdlgWelcome::GetChoice() const
{
    if (rbOpenExisting->isChecked()) {
        return kOpenExisting;
    }
    return rbStartNormally->isChecked() ? kStartNormally : kCreateNew;
}

// Gives the field's text whatever the choice is, so GetChoice decides whether it matters. Blanks
// around the name are dropped; a field of blanks gives an empty name.
CTavString TdlgWelcome::GetModuleFile() const
{
    return QStringToTav(eModuleFile->text().trimmed());
}

bool TdlgWelcome::GetShowAtStartup() const
{
    return xbShowAtStartup->isChecked();
}

void TdlgWelcome::SetShowAtStartup(bool a_bShow)
{
    xbShowAtStartup->setChecked(a_bShow);
}

// Asks through the current prompter instead of opening a file dialog itself, so whichever prompter
// is installed gives the answer.
void TdlgWelcome::bBrowseClick()
{
    qdv::forms::FileRequest l_request;
    l_request.sCaption = QStringLiteral("Open an existing Module");
    // Without the base there are no aliases to ask; the request then goes out with no folder set.
    if (g_pTavBase != nullptr) {
        l_request.sFolder =
            QString::fromStdString(qdv::path::ToNative(g_pTavBase->m_pAliases->GetAliasPath("MODULES").CStr()));
    }
    l_request.filters = QStringList{QStringLiteral("Module Files (*.mod)")};
    const qdv::forms::FileAnswer l_answer = qdv::forms::CPrompter::Current().OpenFiles(this, l_request);
    // An empty list leaves the field and the choice as they were. Only the first path is used.
    if (!l_answer.paths.isEmpty()) {
        eModuleFile->setText(l_answer.paths.front());
        // setText does not emit textEdited, which only the user's own editing does, so the choice
        // has to be switched here as well.
        rbOpenExisting->setChecked(true);
    }
}
