#include "qdtoolset/hakpak.h"

#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

#include "platform/path.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/erffile.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"

namespace {

constexpr int32_t kStrRefHakSeparator = 40561;

std::string HakPath(const QString& a_sHak)
{
    if (g_pTavBase == nullptr) {
        return std::string();
    }
    const CTavString l_sName = QStringToTav(a_sHak);
    // A hak name comes from the module: it must stay a plain name inside the hak folder.
    if (!qdv::path::IsPlainFileName(l_sName.CStr())) {
        return std::string();
    }
    return qdv::path::ToNative(std::string(g_pTavBase->m_pAliases->GetAliasPath("HAK").CStr()) + l_sName.CStr() +
                               ".hak");
}

}  // namespace

bool ReadHakKeys(const std::string& a_sNativePath, std::vector<std::pair<std::string, uint16_t>>& r_keys)
{
    r_keys.clear();
    TERFFile l_hak;
    if (a_sNativePath.empty() || !l_hak.ReadListsFromFile(a_sNativePath)) {
        return false;
    }
    r_keys.reserve(static_cast<size_t>(l_hak.GetCount()));
    for (int i = 0; i < l_hak.GetCount(); ++i) {
        const TERFKey* l_pKey = l_hak.GetKey(i);
        std::string l_sName = l_pKey->GetName();
        std::transform(l_sName.begin(), l_sName.end(), l_sName.begin(),
                       [](char a_c) { return a_c >= 'A' && a_c <= 'Z' ? static_cast<char>(a_c + 32) : a_c; });
        r_keys.emplace_back(std::move(l_sName), l_pKey->m_nType);
    }
    return true;
}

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

void TdlgHakPak::SetHakList(const QStringList& a_haks)
{
    m_haks = a_haks;
    Refresh();
}

void TdlgHakPak::SetModuleHakList(const QStringList& a_haks)
{
    m_moduleHaks = a_haks;
    ShowHaks();
}

void TdlgHakPak::GetHakList(QStringList& r_haks) const
{
    r_haks = m_haks;
}

void TdlgHakPak::ShowHaks()
{
    const int l_nRow = lbHaks->currentRow();
    lbHaks->clear();
    for (const QString& l_sHak : m_haks) {
        auto* l_pItem = new QListWidgetItem(l_sHak, lbHaks);
        if (!m_moduleHaks.contains(l_sHak, Qt::CaseInsensitive)) {
            QFont l_font = l_pItem->font();
            l_font.setBold(true);
            l_pItem->setFont(l_font);
            l_pItem->setToolTip(QStringLiteral("Not used by the module yet"));
        }
    }
    lbHaks->setCurrentRow(std::min(l_nRow, static_cast<int>(lbHaks->count()) - 1));
}

void TdlgHakPak::Refresh()
{
    std::map<std::pair<std::string, uint16_t>, std::vector<int32_t>> l_found;
    std::vector<std::pair<std::string, uint16_t>> l_keys;
    for (int32_t l_nHak = 0; l_nHak < static_cast<int32_t>(m_haks.size()); ++l_nHak) {
        ReadHakKeys(HakPath(m_haks[l_nHak]), l_keys);
        for (const auto& l_key : l_keys) {
            std::vector<int32_t>& l_haks = l_found[l_key];
            if (l_haks.empty() || l_haks.back() != l_nHak) {
                l_haks.push_back(l_nHak);
            }
        }
    }
    m_resources.clear();
    m_resources.reserve(l_found.size());
    for (auto& [l_key, l_haks] : l_found) {
        m_resources.push_back({l_key.first, l_key.second, std::move(l_haks)});
    }
    sgResources->setRowCount(static_cast<int>(m_resources.size()));
    for (size_t i = 0; i < m_resources.size(); ++i) {
        const Resource& l_resource = m_resources[i];
        const CTavString l_sName(l_resource.m_sName.c_str());
        const CTavString l_sExtension =
            g_pTavBase != nullptr ? g_pTavBase->GetResourceExtension(l_resource.m_nType) : CTavString();
        const int l_nRow = static_cast<int>(i);
        sgResources->setItem(l_nRow, 0,
                             new QTableWidgetItem(TavToQString(l_sName) + QLatin1Char('.') +
                                                  (l_sExtension.IsEmpty() ? QString::number(l_resource.m_nType)
                                                                          : TavToQString(l_sExtension))));
        sgResources->setItem(l_nRow, 1, new QTableWidgetItem(QString::number(l_resource.m_haks.size())));
        sgResources->setItem(l_nRow, 2, new QTableWidgetItem(TavToQString(HakNames(l_sName, l_resource.m_nType))));
    }
    ShowHaks();
}

CTavString TdlgHakPak::HakNames(const CTavString& a_sName, uint16_t a_nType) const
{
    const std::string l_sName = a_sName.LowerCase().CStr();
    const auto l_it = std::lower_bound(m_resources.begin(), m_resources.end(), std::make_pair(l_sName, a_nType),
                                       [](const Resource& a_resource, const std::pair<std::string, uint16_t>& a_key) {
                                           return std::make_pair(a_resource.m_sName, a_resource.m_nType) < a_key;
                                       });
    if (l_it == m_resources.end() || l_it->m_sName != l_sName || l_it->m_nType != a_nType) {
        return CTavString();
    }
    CTavString l_sSeparator = GetTlkString(kStrRefHakSeparator);
    if (l_sSeparator.IsEmpty()) {
        l_sSeparator = ", ";
    }
    CTavString l_sNames;
    for (size_t i = 0; i < l_it->m_haks.size(); ++i) {
        if (i > 0) {
            l_sNames = l_sNames + l_sSeparator;
        }
        l_sNames = l_sNames + QStringToTav(m_haks[l_it->m_haks[i]]);
    }
    return l_sNames;
}

void TdlgHakPak::MoveSelected(int a_nBy)
{
    const int l_nRow = lbHaks->currentRow();
    const int l_nTo = l_nRow + a_nBy;
    if (l_nRow < 0 || l_nTo < 0 || l_nTo >= static_cast<int>(m_haks.size())) {
        return;
    }
    m_haks.move(l_nRow, l_nTo);
    Refresh();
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
