/*
 * Runs one dialog in two modes, each set up by its own constructor. Both call BuildWindow, which
 * creates the widgets of either mode, and then hide what they do not use. The chooser fills its
 * rows from the work folder, while the confirmation fills them from the caller's found list and
 * flags. The caller's lists are held by pointer, so they must outlive the dialog, and they are
 * written only in accept; Cancel leaves them as they were.
 */
#include "qdtoolset/importexport.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/path.h"
#include "platform/prompter.h"
#include "platform/safewrite.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qtext.h"
#include "tavbase/tavbase.h"

namespace {

// A file whose extension maps to this type is left out of the chooser.
constexpr uint16_t kNoResourceType = 0xFFFF;

// Passing the list to the item's constructor appends the row and gives the list ownership, so the
// returned pointer must not be deleted by the caller.
QListWidgetItem* NewTickRow(QListWidget& a_list, const QString& a_sText, bool a_bTicked)
{
    auto* l_pItem = new QListWidgetItem(a_sText, &a_list);
    l_pItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    l_pItem->setCheckState(a_bTicked ? Qt::Checked : Qt::Unchecked);
    return l_pItem;
}

}  // namespace

// The type number also stands in while g_pTavBase is null: a resource door of type 9999 without a
// known extension reads door.9999.
QString ResourceNameText(const TQDResourceName& a_resource)
{
    const CTavString l_sExtension =
        g_pTavBase != nullptr ? g_pTavBase->GetResourceExtension(a_resource.Type) : CTavString();
    return TavToQString(a_resource.Name) + QLatin1Char('.') +
           (l_sExtension.IsEmpty() ? QString::number(a_resource.Type) : TavToQString(l_sExtension));
}

// A non-null m_pChosen is what marks the chooser, both for IsChooser and in accept. The folder is
// read once, here, so files added later do not appear.
TdlgImportExport::TdlgImportExport(QWidget* a_pOwner, TQDResourceList* a_pChosen)
    : QDialog(a_pOwner), m_pChosen(a_pChosen)
{
    BuildWindow();
    setWindowTitle(QStringLiteral("Export"));
    gbMissing->hide();
    gbReplace->hide();
    gbComments->hide();
    FillModuleResources();
}

TdlgImportExport::TdlgImportExport(QWidget* a_pOwner, bool a_bExport, const QStringList& a_missing,
                                   TQDResourceList* a_pFound, std::vector<int32_t>* a_pReplaceFlags)
    : QDialog(a_pOwner), m_pFound(a_pFound), m_pReplaceFlags(a_pReplaceFlags), m_bExport(a_bExport)
{
    BuildWindow();
    setWindowTitle(a_bExport ? QStringLiteral("Export") : QStringLiteral("Import"));
    gbResources->hide();
    gbMissing->setTitle(a_bExport ? QStringLiteral("Missing resources (not exported)")
                                  : QStringLiteral("Resources absent from the import folder"));
    lbMissing->addItems(a_missing);
    gbMissing->setVisible(!a_missing.isEmpty());
    if (m_pFound != nullptr) {
        for (size_t i = 0; i < m_pFound->size(); ++i) {
            // Flags may be null or shorter than the found list. Entries without a flag of 1 get no
            // row, and accept leaves both them and their flags alone.
            const bool l_bCandidate =
                m_pReplaceFlags != nullptr && i < m_pReplaceFlags->size() && (*m_pReplaceFlags)[i] == 1;
            if (l_bCandidate) {
                // Nothing is overwritten unless the user asks for it.
                NewTickRow(*lvReplace, ResourceNameText((*m_pFound)[i]), false);
                // Records the found index for this row, since the rows skip entries: flags 1, 0, 1
                // give rows for indexes 0 and 2.
                m_replaceRows.push_back(i);
            }
        }
    }
    gbReplace->setVisible(!m_replaceRows.empty());
    meComments->setReadOnly(!a_bExport);
    xbResetFactions->setVisible(a_bExport);
}

void TdlgImportExport::BuildWindow()
{
    setObjectName(QStringLiteral("dlgImportExport"));
    setModal(true);
    auto* l_pLayout = new QVBoxLayout(this);
    // Creates a titled box with one list in it and stores both through the reference parameters,
    // so the members are set here.
    const auto l_group = [&](QGroupBox*& r_pBox, const QString& a_sTitle, QListWidget*& r_pList, const char* a_pName) {
        r_pBox = new QGroupBox(a_sTitle, this);
        auto* l_pBoxLayout = new QVBoxLayout(r_pBox);
        r_pList = new QListWidget(r_pBox);
        r_pList->setObjectName(QString::fromLatin1(a_pName));
        l_pBoxLayout->addWidget(r_pList);
        l_pLayout->addWidget(r_pBox, 1);
    };
    l_group(gbResources, QStringLiteral("Resources of the module"), lvResources, "lvResources");
    l_group(gbMissing, QString(), lbMissing, "lbMissing");
    l_group(gbReplace, QStringLiteral("Already present: tick the ones to replace"), lvReplace, "lvReplace");
    gbComments = new QGroupBox(QStringLiteral("Comments"), this);
    auto* l_pComments = new QVBoxLayout(gbComments);
    meComments = new QPlainTextEdit(gbComments);
    meComments->setObjectName(QStringLiteral("meComments"));
    xbResetFactions = new QCheckBox(QStringLiteral("Reset Factions to Parent Factions"), gbComments);
    xbResetFactions->setObjectName(QStringLiteral("xbResetFactions"));
    l_pComments->addWidget(meComments);
    l_pComments->addWidget(xbResetFactions);
    l_pLayout->addWidget(gbComments, 1);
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
    QObject::connect(bOk, &QPushButton::clicked, this, [this] { accept(); });
    QObject::connect(bCancel, &QPushButton::clicked, this, [this] { reject(); });
    resize(420, 460);
}

// Rebuilds the rows and m_moduleResources together. Each accepted file adds one entry to both, and
// accept relies on that when it uses a row number as an index, so the rows must not be sorted or
// filtered separately.
void TdlgImportExport::FillModuleResources()
{
    m_moduleResources.clear();
    lvResources->clear();
    const CTavString l_sFolder = GetWorkFolderPath();
    // Without a work folder or the type table the list stays empty.
    if (l_sFolder.IsEmpty() || g_pTavBase == nullptr) {
        return;
    }
    const QDir l_dir(QString::fromStdString(qdv::path::ToNative(l_sFolder.CStr())));
    const QStringList l_files = l_dir.entryList(QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QString& l_sFile : l_files) {
        const qsizetype l_nDot = l_sFile.lastIndexOf(QLatin1Char('.'));
        // Drops names without a dot (-1) or with only a leading one (0), as well as temporary
        // files of the safe writer.
        if (l_nDot <= 0 || qdv::safewrite::IsTemporaryFileName(l_sFile.toStdString())) {
            continue;
        }
        TQDResourceName l_resource;
        // Splits at the last dot, so A.b.utc gives the name a.b and the extension utc.
        l_resource.Name = QStringToTav(l_sFile.left(l_nDot)).LowerCase();
        l_resource.Type = g_pTavBase->GetResTypeFromExtension(QStringToTav(l_sFile.mid(l_nDot + 1)));
        if (l_resource.Type == kNoResourceType || l_resource.Name.GetLength() > 16) {
            continue;
        }
        // Equality ignores case in the name, so an entry the caller spelled in capitals still
        // starts ticked.
        const bool l_bTicked =
            m_pChosen != nullptr && std::find(m_pChosen->begin(), m_pChosen->end(), l_resource) != m_pChosen->end();
        NewTickRow(*lvResources, ResourceNameText(l_resource), l_bTicked);
        m_moduleResources.push_back(l_resource);
    }
}

void TdlgImportExport::SetComments(const CTavString& a_sComments)
{
    meComments->setPlainText(TavToQString(a_sComments));
}

CTavString TdlgImportExport::GetComments() const
{
    return QStringToTav(meComments->toPlainText());
}

bool TdlgImportExport::GetResetFactions() const
{
    // False in import mode whatever the state of the box, which is hidden there.
    return m_bExport && xbResetFactions->isChecked();
}

bool TdlgImportExport::ShowModal()
{
    return qdv::forms::RunModal(this) == QDialog::Accepted;
}

void TdlgImportExport::accept()
{
    if (m_pChosen != nullptr) {
        // The list is rebuilt from the rows, so an earlier entry that had no row is dropped on OK.
        m_pChosen->clear();
        for (int l_nRow = 0; l_nRow < lvResources->count(); ++l_nRow) {
            if (lvResources->item(l_nRow)->checkState() == Qt::Checked) {
                m_pChosen->push_back(m_moduleResources[static_cast<size_t>(l_nRow)]);
            }
        }
    } else if (m_pFound != nullptr) {
        // Back to front, so that the rows still to come keep their places.
        for (size_t l_nRow = m_replaceRows.size(); l_nRow-- > 0;) {
            // With found A, B, C and flags 1, 0, 1, the rows stand for indexes 0 and 2. If both
            // are unticked, C goes first and then A, leaving B with its flag 0. Removing A first
            // would shift C to index 1 and make the stored 2 wrong.
            const size_t l_nFound = m_replaceRows[l_nRow];
            if (lvReplace->item(static_cast<int>(l_nRow))->checkState() == Qt::Checked) {
                (*m_pReplaceFlags)[l_nFound] = 1;
                continue;
            }
            m_pFound->erase(m_pFound->begin() + static_cast<std::ptrdiff_t>(l_nFound));
            // Erased at the same index as the found entry, to keep the two lists parallel. The
            // flags pointer cannot be null here, because rows are made only when flags exist.
            m_pReplaceFlags->erase(m_pReplaceFlags->begin() + static_cast<std::ptrdiff_t>(l_nFound));
        }
    }
    // Closes the dialog only after the caller's lists are updated, so they are ready when
    // ShowModal returns.
    QDialog::accept();
}
