/*
 * Lets the user pick or type a module name and turns it into a full file path for opening or
 * saving. Execute clears the last result, fills the list and runs the dialog; a picked row is
 * copied into the edit field, and OK or a double click resolves whatever that field holds. Only a
 * confirmed path reaches m_sFileName, so it stays empty after a cancel. SetSaveMode decides the
 * title and whether the file has to exist already.
 */
#include "qdtoolset/moduleselect.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

#include "platform/path.h"
#include "platform/prompter.h"
#include "qdtoolset/qtext.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavarraylist.h"

namespace {

constexpr uint16_t kResTypeModule = 2011;

QString ModulesFolder()
{
    if (g_pTavBase == nullptr) {
        return QString();
    }
    return QString::fromStdString(qdv::path::ToNative(g_pTavBase->m_pAliases->GetAliasPath("MODULES").CStr()));
}

}  // namespace

TdlgModuleSelect::TdlgModuleSelect(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    setObjectName(QStringLiteral("dlgModuleSelect"));
    setModal(true);
    auto* l_pLayout = new QVBoxLayout(this);
    lbModules = new QListWidget(this);
    lbModules->setObjectName(QStringLiteral("lbModules"));
    eFileName = new QLineEdit(this);
    eFileName->setObjectName(QStringLiteral("eFileName"));
    l_pLayout->addWidget(lbModules, 1);
    l_pLayout->addWidget(eFileName);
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
    // Only a module the user picks replaces the name: the list making its first row current when
    // it takes the focus (as the window shows) selects nothing and leaves a name given before.
    QObject::connect(lbModules, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> l_selected = lbModules->selectedItems();
        // An empty selection also raises this signal, for instance when the list is cleared, and
        // must not wipe the name in the edit field.
        if (!l_selected.isEmpty() && !l_selected.front()->text().isEmpty()) {
            eFileName->setText(l_selected.front()->text());
        }
    });
    QObject::connect(lbModules, &QListWidget::itemDoubleClicked, this, [this] { bOkClick(); });
    QObject::connect(bOk, &QPushButton::clicked, this, [this] { bOkClick(); });
    QObject::connect(bCancel, &QPushButton::clicked, this, [this] { reject(); });
    SetSaveMode(false);
    resize(360, 320);
}

void TdlgModuleSelect::SetSaveMode(bool a_bSave)
{
    m_bSaveMode = a_bSave;
    setWindowTitle(a_bSave ? QStringLiteral("Save Module") : QStringLiteral("Open Module"));
}

// Execute does not touch the edit field, so a name set before it is still there as the proposed
// name when the window shows.
void TdlgModuleSelect::SetFileName(const CTavString& a_sName)
{
    eFileName->setText(TavToQString(a_sName));
}

// "demo" becomes "demo.mod" inside the modules folder, while "sub\demo" becomes "sub/demo.mod" and
// is not placed in that folder, since it names one of its own. A name that already has a suffix
// keeps it, so "demo.bak" gets no ".mod". Blank input gives an empty path, which bOkClick takes as
// nothing to confirm.
CTavString TdlgModuleSelect::ModulePathOfName(const QString& a_sName)
{
    QString l_sName = a_sName.trimmed();
    if (l_sName.isEmpty()) {
        return CTavString();
    }
    // Slashes are unified before the suffix test because QFileInfo splits on '/' alone on some
    // platforms: in "v1.0\demo" it would take "0\demo" for the suffix and no ".mod" would be
    // added.
    l_sName.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(l_sName).suffix().isEmpty()) {
        l_sName += QStringLiteral(".mod");
    }
    if (!l_sName.contains(QLatin1Char('/'))) {
        l_sName = QDir(ModulesFolder()).filePath(l_sName);
    }
    return QStringToTav(l_sName);
}

bool TdlgModuleSelect::Execute()
{
    m_sFileName = CTavString();
    FillModules();
    return qdv::forms::RunModal(this) == QDialog::Accepted;
}

// With no tavbase or an empty directory the list is left empty, and the dialog still works with a
// typed name.
void TdlgModuleSelect::FillModules()
{
    lbModules->clear();
    if (g_pTavBase == nullptr) {
        return;
    }
    CTavArrayList<CTavString> l_names;
    if (g_pTavBase->GetDirectoryList(l_names, "MODULES:", kResTypeModule, 0, 1) == 0) {
        return;
    }
    for (int32_t i = 0; i < l_names.num; ++i) {
        lbModules->addItem(TavToQString(l_names.element[i]));
    }
}

// The two early returns keep the dialog open so that the user can correct the name. Save mode
// skips the existence test, as the file may be new.
void TdlgModuleSelect::bOkClick()
{
    const CTavString l_sPath = ModulePathOfName(eFileName->text());
    if (l_sPath.IsEmpty()) {
        return;
    }
    if (!m_bSaveMode && !QFileInfo::exists(TavToQString(l_sPath))) {
        qdv::forms::CPrompter::Current().Error(
            this, QStringLiteral("The module %1 does not exist.").arg(TavToQString(l_sPath)), windowTitle());
        return;
    }
    // The result is stored before accept() ends the modal loop, so that it is ready when Execute
    // returns.
    m_sFileName = l_sPath;
    accept();
}
