/*
 * Shows an ordered list of haks beside a table of the resources gathered from them. SetHakList and
 * the move buttons change m_haks and then call Refresh, which rebuilds the hak list and the
 * resource list, fills the table and ends in ShowHaks. m_haks is the master copy: the list widget
 * is only a view of it, row for row, and GetHakList returns it. HakNames answers from the
 * resources of the last Refresh.
 */
#include "qdtoolset/hakpak.h"

#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/path.h"
#include "qdtoolset/qdthakpaklist.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"

namespace hakpak_cpp {

// The hak's path in the hak folder; empty for a name that is no plain file name (a hak name
// comes from the module: it must stay inside the hak folder).
CTavString HakPath(const QString& a_sHak)
{
    const CTavString l_sName = QStringToTav(a_sHak);
    if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr || !qdv::path::IsPlainFileName(l_sName.CStr())) {
        return CTavString();
    }
    // No separator is added here, so the alias path has to bring its own; a hak named tiles
    // becomes that path followed by tiles.hak.
    return g_pTavBase->m_pAliases->GetAliasPath("HAK") + l_sName + ".hak";
}

}  // namespace hakpak_cpp

TdlgHakPak::TdlgHakPak(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    setObjectName(QStringLiteral("dlgHakPak"));
    setWindowTitle(QStringLiteral("Hak Pak Conflict Analysis"));
    setModal(true);
    auto* l_pLayout = new QVBoxLayout(this);
    auto* l_pTop = new QHBoxLayout();
    lbHaks = new QListWidget(this);
    lbHaks->setObjectName(QStringLiteral("lbHaks"));
    auto* l_pMove = new QVBoxLayout();
    bUp = new QPushButton(QStringLiteral("Move Up"), this);
    bUp->setObjectName(QStringLiteral("bUp"));
    bDown = new QPushButton(QStringLiteral("Move Down"), this);
    bDown->setObjectName(QStringLiteral("bDown"));
    l_pMove->addWidget(bUp);
    l_pMove->addWidget(bDown);
    l_pMove->addStretch();
    l_pTop->addWidget(lbHaks, 1);
    l_pTop->addLayout(l_pMove);
    l_pLayout->addLayout(l_pTop, 1);
    sgResources = new QTableWidget(0, 3, this);
    sgResources->setObjectName(QStringLiteral("sgResources"));
    sgResources->setHorizontalHeaderLabels(
        {QStringLiteral("Resource"), QStringLiteral("Count"), QStringLiteral("Haks")});
    sgResources->verticalHeader()->setVisible(false);
    sgResources->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgResources->horizontalHeader()->setStretchLastSection(true);
    l_pLayout->addWidget(sgResources, 2);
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
    QObject::connect(bUp, &QPushButton::clicked, this, [this] { bUpClick(); });
    QObject::connect(bDown, &QPushButton::clicked, this, [this] { bDownClick(); });
    QObject::connect(bOk, &QPushButton::clicked, this, [this] { done(kResultOk); });
    QObject::connect(bCancel, &QPushButton::clicked, this, [this] { reject(); });
    resize(520, 480);
}

// Defined here and not in the header, because the unique_ptr members need the complete list types
// to delete them, and the header only declares those types.
TdlgHakPak::~TdlgHakPak() = default;

void TdlgHakPak::SetHakList(const QStringList& a_haks)
{
    m_haks = a_haks;
    Refresh();
}

void TdlgHakPak::SetModuleHakList(const QStringList& a_haks)
{
    m_moduleHaks = a_haks;
    // The module's list only decides which rows are bold, so the resource table needs no rebuild.
    ShowHaks();
}

void TdlgHakPak::GetHakList(QStringList& r_haks) const
{
    r_haks = m_haks;
}

void TdlgHakPak::ShowHaks()
{
    // Read before clear, which drops the selection.
    const int l_nRow = lbHaks->currentRow();
    lbHaks->clear();
    for (const QString& l_sHak : m_haks) {
        auto* l_pItem = new QListWidgetItem(l_sHak, lbHaks);
        // Compared without regard to case, so Tiles and tiles count as the same hak.
        if (!m_moduleHaks.contains(l_sHak, Qt::CaseInsensitive)) {
            QFont l_font = l_pItem->font();
            l_font.setBold(true);
            l_pItem->setFont(l_font);
            l_pItem->setToolTip(QStringLiteral("Not used by the module yet"));
        }
    }
    // Clamps the old row to the new list: row 4 with three haks left becomes row 2. An empty list
    // gives -1, which selects nothing, and a missing selection stays -1.
    lbHaks->setCurrentRow(std::min(l_nRow, static_cast<int>(lbHaks->count()) - 1));
}

void TdlgHakPak::Refresh()
{
    // The old resources are released before the hak list they were built from is replaced.
    m_pResources.reset();
    m_pHakList = std::make_unique<TQDHakPakList>();
    for (const QString& l_sHak : m_haks) {
        const CTavString l_sPath = hakpak_cpp::HakPath(l_sHak);
        // A hak without a usable path still appears in the hak list but adds nothing to the table.
        if (!l_sPath.IsEmpty()) {
            m_pHakList->AddHak(l_sPath, nullptr);
        }
    }
    // Built once all haks are added in m_haks order, so a reorder needs a full Refresh to show in
    // the table.
    m_pResources = m_pHakList->BuildResourceList();
    sgResources->setRowCount(m_pResources->Count());
    for (int32_t l_nRow = 0; l_nRow < m_pResources->Count(); ++l_nRow) {
        const TQDHakPakResource& r_resource = *m_pResources->Get(l_nRow);
        // Without an extension the cell shows the type number instead, so the resource can still
        // be told apart from others of the same name.
        const CTavString l_sExtension = g_pTavBase != nullptr
                                            ? g_pTavBase->GetResourceExtension(static_cast<uint16_t>(r_resource.Type))
                                            : CTavString();
        sgResources->setItem(l_nRow, 0,
                             new QTableWidgetItem(TavToQString(r_resource.Name.LowerCase()) + QLatin1Char('.') +
                                                  (l_sExtension.IsEmpty() ? QString::number(r_resource.Type)
                                                                          : TavToQString(l_sExtension))));
        sgResources->setItem(l_nRow, 1, new QTableWidgetItem(QString::number(r_resource.HakCount())));
        sgResources->setItem(l_nRow, 2, new QTableWidgetItem(TavToQString(r_resource.HakNames())));
    }
    ShowHaks();
}

CTavString TdlgHakPak::HakNames(const CTavString& a_sName, uint16_t a_nType) const
{
    // Nothing has been analysed before the first Refresh.
    if (m_pResources == nullptr) {
        return CTavString();
    }
    const auto& r_resources = m_pResources->Resources;
    // Binary search for the first entry that does not sort before the wanted name and type. It
    // depends on Resources being sorted in the order Compare defines. The value 0 is a dummy that
    // the lambda ignores, since the key comes in through the captures.
    const auto l_it = std::lower_bound(r_resources.begin(), r_resources.end(), 0,
                                       [&a_sName, a_nType](const std::unique_ptr<TQDHakPakResource>& a_pResource, int) {
                                           return a_pResource->Compare(a_sName, a_nType) < 0;
                                       });
    // lower_bound also stops at the next larger entry when the key is absent, so equality must be
    // tested separately.
    if (l_it == r_resources.end() || (*l_it)->Compare(a_sName, a_nType) != 0) {
        return CTavString();
    }
    return (*l_it)->HakNames();
}

void TdlgHakPak::MoveSelected(int a_nBy)
{
    const int l_nRow = lbHaks->currentRow();
    const int l_nTo = l_nRow + a_nBy;
    // Ignores a missing selection and moves past either end. With three haks, moving row 2 by 1
    // gives 3, which is refused.
    if (l_nRow < 0 || l_nTo < 0 || l_nTo >= static_cast<int>(m_haks.size())) {
        return;
    }
    m_haks.move(l_nRow, l_nTo);
    Refresh();
    // Refresh restores the old row number, which now holds the neighbouring hak; this makes the
    // selection follow the moved one, so repeated clicks keep moving it.
    lbHaks->setCurrentRow(l_nTo);
}

void TdlgHakPak::bUpClick()
{
    MoveSelected(-1);
}

void TdlgHakPak::bDownClick()
{
    MoveSelected(1);
}
