#include "qdtoolset/dlgresopen.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/ini.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "tavbase/tavstringlist.h"
#include "tavbase/twoda.h"

namespace {

constexpr int32_t kStrRefOpenCaption = 7889;
constexpr int32_t kStrRefSaveCaption = 8269;
constexpr int32_t kStrRefOk = 70;
constexpr int32_t kStrRefSave = 5185;
constexpr int32_t kStrRefCancel = 67;
constexpr int32_t kStrRefCount = 67200;
constexpr int kMaxFilterEntries = 32;

// The talk table's text, or the fallback while the table lacks it.
QString TlkOr(int32_t a_nStrRef, const QString& a_sFallback)
{
    const QString l_sText = TavToQString(GetTlkString(a_nStrRef));
    return l_sText.isEmpty() ? a_sFallback : l_sText;
}

QString ExtensionOf(uint16_t a_nType)
{
    return g_pTavBase == nullptr ? QString() : TavToQString(g_pTavBase->GetResourceExtension(a_nType));
}

// Takes the names of a list the resource manager made, lower-cased; deletes the list.
void TakeNames(CTavStringList* a_pList, QStringList& r_names)
{
    if (a_pList == nullptr) {
        return;
    }
    for (int32_t l_n = 0; l_n < a_pList->GetCount(); ++l_n) {
        if (const CTavString* l_pName = a_pList->GetString(l_n)) {
            r_names << TavToQString(*l_pName).toLower();
        }
    }
    delete a_pList;
}

}  // namespace

const std::vector<TResOpenType>& GetResOpenTypes()
{
    static const std::vector<TResOpenType> s_types = {
        {0, 63451},    {4, 67204},    {8, 67205},    {2009, 67206}, {2012, 67207}, {2029, 67208}, {2042, 67209},
        {2027, 67210}, {2040, 67211}, {2025, 67212}, {2051, 67213}, {2044, 67214}, {2035, 67215}, {2032, 67216},
        {2058, 67217}, {2060, 67218}, {2063, 67219}, {2065, 2655},  {2066, 2656},
    };
    return s_types;
}

namespace dlgresopen_history {

std::string g_sStateFile;
bool g_bRead = false;
std::vector<TResRefList> g_lists;

std::string Key(const char* a_pPrefix, size_t a_nIndex)
{
    char l_aKey[16];
    std::snprintf(l_aKey, sizeof(l_aKey), "%s%02u", a_pPrefix, static_cast<unsigned>(a_nIndex));
    return l_aKey;
}

void ReadOnce()
{
    if (g_bRead || g_sStateFile.empty() || g_pTavBase == nullptr) {
        return;
    }
    g_bRead = true;
    for (size_t l_nType = 0; l_nType < 100; ++l_nType) {
        std::string l_sExtension;
        if (!qdv::ini::ReadValue(g_sStateFile, "MRUResTypes", Key("Type", l_nType), l_sExtension) ||
            l_sExtension.empty()) {
            break;
        }
        const uint16_t l_nResType = g_pTavBase->GetResTypeFromExtension(CTavString(l_sExtension.c_str()));
        if (l_nResType == TAV_RESTYPE_INVALID) {
            break;
        }
        TResRefList l_list(l_nResType);
        // Oldest first, so that Res00 ends at the front.
        for (size_t l_n = 8; l_n-- > 0;) {
            std::string l_sName;
            if (qdv::ini::ReadValue(g_sStateFile, "MRU_" + l_sExtension, Key("Res", l_n), l_sName) &&
                !l_sName.empty()) {
                l_list.Add(QString::fromStdString(l_sName));
            }
        }
        g_lists.push_back(std::move(l_list));
    }
}

}  // namespace dlgresopen_history

void TResRefList::Add(const QString& a_sName)
{
    const qsizetype l_nAt = m_names.indexOf(a_sName);
    if (l_nAt >= 0) {
        m_names.removeAt(l_nAt);
    } else if (m_names.size() >= m_nCapacity && !m_names.isEmpty()) {
        m_names.removeLast();
    }
    m_names.prepend(a_sName);
}

void SetPickerStateFile(const std::string& a_sNativeIniFile)
{
    dlgresopen_history::g_sStateFile = a_sNativeIniFile;
}

TResRefList* PickerHistory(uint16_t a_nType)
{
    using namespace dlgresopen_history;
    ReadOnce();
    for (TResRefList& r_list : g_lists) {
        if (r_list.m_nType == a_nType) {
            return &r_list;
        }
    }
    g_lists.emplace_back(a_nType);
    return &g_lists.back();
}

void SavePickerState(const std::string& a_sNativeIniFile)
{
    using namespace dlgresopen_history;
    if (g_bRead && g_pTavBase != nullptr && !a_sNativeIniFile.empty()) {
        qdv::ini::DeleteSection(a_sNativeIniFile, "MRUResTypes");
        size_t l_nIndex = 0;
        for (const TResRefList& l_list : g_lists) {
            const std::string l_sExtension = g_pTavBase->GetResourceExtension(l_list.m_nType).CStr();
            if (l_sExtension.empty() || l_list.m_names.isEmpty()) {
                continue;
            }
            qdv::ini::WriteValue(a_sNativeIniFile, "MRUResTypes", Key("Type", l_nIndex++), l_sExtension);
            qdv::ini::DeleteSection(a_sNativeIniFile, "MRU_" + l_sExtension);
            for (qsizetype l_n = 0; l_n < l_list.m_names.size(); ++l_n) {
                qdv::ini::WriteValue(a_sNativeIniFile, "MRU_" + l_sExtension, Key("Res", static_cast<size_t>(l_n)),
                                     l_list.m_names[l_n].toStdString());
            }
        }
    }
    // The cached lists go; a later picker reads the file again.
    g_lists.clear();
    g_bRead = false;
}

TdlgResOpen::TdlgResOpen(QWidget* a_pOwner) : QDialog(a_pOwner)
{
    dlgresopen_history::ReadOnce();
    setObjectName("dlgResOpen");
    setSizeGripEnabled(true);
    auto* l_pLayout = new QGridLayout(this);
    l_pLayout->addWidget(new QLabel(TlkOr(7891, "Resource Name"), this), 0, 0);
    cbResRef = new QComboBox(this);
    cbResRef->setEditable(true);
    cbResRef->lineEdit()->setMaxLength(16);
    l_pLayout->addWidget(cbResRef, 0, 1);
    l_pLayout->addWidget(new QLabel(TlkOr(7892, "Resource Type"), this), 1, 0);
    cbResType = new QComboBox(this);
    l_pLayout->addWidget(cbResType, 1, 1);
    l_pLayout->addWidget(new QLabel(TlkOr(63244, "Filter"), this), 2, 0);
    cbResRefFilter = new QComboBox(this);
    l_pLayout->addWidget(cbResRefFilter, 2, 1);

    auto* l_pFilters = new QGroupBox(TlkOr(53145, "Resources to Show"), this);
    auto* l_pFilterLayout = new QVBoxLayout(l_pFilters);
    rbAllResources = new QRadioButton(TlkOr(53146, "All Resources"), l_pFilters);
    rbModuleResourcesOnly = new QRadioButton(TlkOr(53147, "Module Resources Only"), l_pFilters);
    rbHakPakResourcesOnly = new QRadioButton(TlkOr(53148, "Hak Pak Resources Only"), l_pFilters);
    rbGlobalResourcesOnly = new QRadioButton("Global Resources Only", l_pFilters);
    rbGlobalResourcesOnly->hide();
    rbModuleResourcesOnly->setChecked(true);
    for (QRadioButton* l_pButton :
         {rbAllResources, rbModuleResourcesOnly, rbHakPakResourcesOnly, rbGlobalResourcesOnly}) {
        l_pFilterLayout->addWidget(l_pButton);
        QObject::connect(l_pButton, &QRadioButton::clicked, this, [this] { Refresh(); });
    }
    l_pLayout->addWidget(l_pFilters, 0, 2, 3, 1);

    l_pLayout->addWidget(new QLabel(TlkOr(7890, "Resources"), this), 3, 0);
    lvResources = new QListWidget(this);
    lvResources->setViewMode(QListView::ListMode);
    lvResources->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l_pLayout->addWidget(lvResources, 4, 0, 1, 3);
    lResourceCount = new QLabel(this);
    l_pLayout->addWidget(lResourceCount, 5, 0, 1, 2);
    auto* l_pButtons = new QHBoxLayout();
    bOK = new QPushButton(this);
    bCancel = new QPushButton(TlkOr(kStrRefCancel, "Cancel"), this);
    l_pButtons->addStretch();
    l_pButtons->addWidget(bOK);
    l_pButtons->addWidget(bCancel);
    l_pLayout->addLayout(l_pButtons, 6, 0, 1, 3);
    SetSaveMode(false);

    std::vector<uint16_t> l_all;
    for (const TResOpenType& l_type : GetResOpenTypes()) {
        l_all.push_back(l_type.m_nType);
    }
    FillTypeBox(l_all);
    cbResType->setCurrentIndex(-1);
    cbResType->setEnabled(false);

    QObject::connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    QObject::connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    QObject::connect(cbResType, &QComboBox::currentIndexChanged, this, [this] {
        if (!isVisible()) {
            return;
        }
        FillFilterBox();
        if (m_bOpenMode && !cbResRef->currentText().contains(m_sPrefix)) {
            cbResRef->setEditText(QString());
        }
        Refresh();
    });
    QObject::connect(cbResRefFilter, &QComboBox::currentIndexChanged, this, [this](int a_nIndex) {
        m_sPrefix = a_nIndex >= 0 && a_nIndex < m_filterPrefixes.size() ? m_filterPrefixes[a_nIndex] : QString();
        if (!isVisible()) {
            return;
        }
        if (m_bOpenMode && !cbResRef->currentText().contains(m_sPrefix)) {
            cbResRef->setEditText(QString());
        }
        Refresh();
    });
    QObject::connect(cbResRef, &QComboBox::editTextChanged, this, [this](const QString& a_sText) {
        // The name box only ever holds a valid resource name.
        const QString l_sValid =
            TavToQString(MakeValidResRef(QStringToTav(a_sText), 0, CTavString()).GetResRefStr()).toLower();
        if (l_sValid != a_sText) {
            cbResRef->setEditText(l_sValid);
            return;
        }
        if (isVisible()) {
            Refresh();
        }
    });
    QObject::connect(lvResources, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_bListEvents) {
            return;
        }
        QListWidgetItem* l_pItem = lvResources->currentItem();
        const bool l_bSelected = l_pItem != nullptr && l_pItem->isSelected();
        const QSignalBlocker l_block(cbResRef);
        cbResRef->setEditText(l_bSelected ? l_pItem->text() : QString());
    });
    QObject::connect(lvResources, &QListWidget::itemDoubleClicked, this, [this] {
        if (!cbResRef->currentText().isEmpty()) {
            bOKClick();
        }
    });
}

void TdlgResOpen::FillTypeBox(const std::vector<uint16_t>& a_types)
{
    const uint16_t l_nSelected = GetSelectedResType();
    const QSignalBlocker l_block(cbResType);
    cbResType->clear();
    for (uint16_t l_nType : a_types) {
        const auto& l_table = GetResOpenTypes();
        const auto l_it = std::find_if(l_table.begin(), l_table.end(),
                                       [l_nType](const TResOpenType& a_type) { return a_type.m_nType == l_nType; });
        if (l_it == l_table.end()) {
            continue;
        }
        cbResType->addItem(TlkOr(l_it->m_nStrRef, ExtensionOf(l_nType)), QVariant(static_cast<int>(l_nType)));
    }
    cbResType->setCurrentIndex(cbResType->findData(QVariant(static_cast<int>(l_nSelected))));
}

void TdlgResOpen::SetMultiSelect(bool a_bMultiSelect)
{
    lvResources->setSelectionMode(a_bMultiSelect ? QAbstractItemView::ExtendedSelection
                                                 : QAbstractItemView::SingleSelection);
}

void TdlgResOpen::AddResType(uint16_t a_nType)
{
    if (m_allowedTypes.empty()) {
        cbResType->setEnabled(true);
    }
    m_allowedTypes.push_back(a_nType);
}

void TdlgResOpen::EnableResTypeSelection(bool a_bEnable)
{
    cbResType->setEnabled(a_bEnable);
}

void TdlgResOpen::SelectResType(uint16_t a_nType)
{
    const int l_nIndex = cbResType->findData(QVariant(static_cast<int>(a_nType)));
    if (l_nIndex < 0) {
        return;
    }
    cbResType->setCurrentIndex(l_nIndex);
}

uint16_t TdlgResOpen::GetSelectedResType() const
{
    const QVariant l_data = cbResType->currentData();
    return l_data.isValid() ? static_cast<uint16_t>(l_data.toInt()) : kNoType;
}

void TdlgResOpen::SetSaveMode(bool a_bSaveMode)
{
    m_bOpenMode = !a_bSaveMode;
    setWindowTitle(a_bSaveMode ? TlkOr(kStrRefSaveCaption, "Save Resource As")
                               : TlkOr(kStrRefOpenCaption, "Open Resource"));
    bOK->setText(a_bSaveMode ? TlkOr(kStrRefSave, "Save") : TlkOr(kStrRefOk, "OK"));
}

void TdlgResOpen::SetInitialFilterIndex(int32_t a_nIndex)
{
    m_nInitialFilterIndex = a_nIndex;
}

void TdlgResOpen::SetResRefText(const CTavString& a_sText)
{
    cbResRef->setEditText(TavToQString(a_sText));
}

CTavString TdlgResOpen::GetResRefText() const
{
    return QStringToTav(cbResRef->currentText());
}

void TdlgResOpen::GetSelectedResources(QStringList& r_names) const
{
    r_names = m_chosen;
}

QStringList TdlgResOpen::GetListedNames() const
{
    QStringList l_names;
    for (int l_n = 0; l_n < lvResources->count(); ++l_n) {
        l_names << lvResources->item(l_n)->text();
    }
    return l_names;
}

void TdlgResOpen::showEvent(QShowEvent* a_pEvent)
{
    m_chosen.clear();
    if (!m_allowedTypes.empty()) {
        FillTypeBox(m_allowedTypes);
    }
    if (cbResType->currentIndex() < 0 && cbResType->count() > 0) {
        const QSignalBlocker l_block(cbResType);
        cbResType->setCurrentIndex(0);
    }
    FillFilterBox();
    if (m_nInitialFilterIndex > 0 && m_nInitialFilterIndex < cbResRefFilter->count()) {
        const QSignalBlocker l_block(cbResRefFilter);
        cbResRefFilter->setCurrentIndex(m_nInitialFilterIndex);
        m_sPrefix = m_filterPrefixes[m_nInitialFilterIndex];
    }
    // A name given in advance does not narrow the first list.
    ++m_nRefreshDepth;
    CollectNames(false);
    FillList();
    --m_nRefreshDepth;
    // The type's names chosen last are the name box's drop-down; the text stays as given.
    const uint16_t l_nType = GetSelectedResType();
    if (l_nType != kNoType) {
        const QSignalBlocker l_block(cbResRef);
        const QString l_sText = cbResRef->currentText();
        cbResRef->clear();
        cbResRef->addItems(PickerHistory(l_nType)->m_names);
        cbResRef->setCurrentIndex(-1);
        cbResRef->setEditText(l_sText);
    }
    cbResRef->setFocus();
    cbResRef->lineEdit()->selectAll();
    QDialog::showEvent(a_pEvent);
}

void TdlgResOpen::FillFilterBox()
{
    const QSignalBlocker l_block(cbResRefFilter);
    cbResRefFilter->clear();
    m_filterPrefixes.clear();
    cbResRefFilter->addItem(QString());
    m_filterPrefixes << QString();
    m_sPrefix.clear();
    const QString l_sExtension = ExtensionOf(GetSelectedResType());
    if (!l_sExtension.isEmpty() && g_pTavResMan != nullptr) {
        C2DA l_table{CResRef(QStringToTav("rrf_" + l_sExtension).CStr())};
        if (l_table.Load2DArray()) {
            for (int32_t l_nRow = 0; l_nRow < l_table.m_nNumRows; ++l_nRow) {
                CTavString l_sPrefix;
                CTavString l_sLabel;
                int32_t l_nStrRef = -1;
                l_table.GetCTavStringEntry(l_nRow, CTavString("Filter"), l_sPrefix);
                QString l_sText;
                if (l_table.GetINTEntry(l_nRow, CTavString("StringRef"), l_nStrRef)) {
                    l_sText = TavToQString(GetTlkString(l_nStrRef));
                }
                if (l_sText.isEmpty() && l_table.GetCTavStringEntry(l_nRow, CTavString("Label"), l_sLabel)) {
                    l_sText = TavToQString(l_sLabel);
                }
                if (l_sText.isEmpty() || l_sPrefix.IsEmpty()) {
                    continue;
                }
                cbResRefFilter->addItem(l_sText);
                m_filterPrefixes << TavToQString(l_sPrefix).toLower();
            }
            l_table.Unload2DArray();
        }
    }
    cbResRefFilter->setMaxVisibleItems(std::min(kMaxFilterEntries, static_cast<int>(cbResRefFilter->count())));
    cbResRefFilter->setCurrentIndex(0);
}

int TdlgResOpen::LocationMask() const
{
    if (rbAllResources->isChecked()) {
        return kLocationAll;
    }
    if (rbModuleResourcesOnly->isChecked()) {
        return kLocationModule;
    }
    if (rbHakPakResourcesOnly->isChecked()) {
        return kLocationHakPaks;
    }
    return kLocationGlobal;
}

void TdlgResOpen::CollectNames(bool a_bOpenMode)
{
    m_names.clear();
    const uint16_t l_nType = GetSelectedResType();
    if (l_nType == kNoType || g_pTavResMan == nullptr) {
        return;
    }
    const bool l_bModuleOpen = !GetWorkFolderPath().IsEmpty();
    if (l_bModuleOpen) {
        g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    }
    QStringList l_found;
    switch (LocationMask()) {
    case kLocationAll:
        TakeNames(g_pTavResMan->GetResourceNamesOfType(l_nType, 0), l_found);
        break;
    case kLocationHakPaks:
        TakeNames(g_pTavResMan->GetResourceNamesOfType(l_nType, 1), l_found);
        break;
    case kLocationModule:
        if (l_bModuleOpen && g_pTavBase != nullptr) {
            CTavArrayList<CTavString> l_files;
            g_pTavBase->GetDirectoryList(l_files, CTavString(kWorkFolderDirectory), l_nType, 0, 1);
            for (int32_t l_n = 0; l_n < l_files.num; ++l_n) {
                QString l_sName = TavToQString(l_files.element[l_n]).toLower();
                const qsizetype l_nDot = l_sName.lastIndexOf('.');
                l_found << (l_nDot >= 0 ? l_sName.left(l_nDot) : l_sName);
            }
        }
        break;
    default:
        break;
    }
    // A prefix of the game's own names also finds the expansions' names of it.
    QStringList l_prefixes;
    if (!m_sPrefix.isEmpty()) {
        l_prefixes << m_sPrefix;
        for (const char* l_pReserved : {"qd_", "plc_"}) {
            if (m_sPrefix.startsWith(l_pReserved)) {
                const QString l_sRest =
                    m_sPrefix.mid(static_cast<qsizetype>(std::char_traits<char>::length(l_pReserved)));
                l_prefixes << "x0_" + l_sRest << "x1_" + l_sRest << "x2_" + l_sRest;
            }
        }
    }
    const QString l_sTyped = cbResRef->currentText().toLower();
    for (const QString& l_sName : l_found) {
        if (!l_prefixes.isEmpty() &&
            std::none_of(l_prefixes.begin(), l_prefixes.end(),
                         [&l_sName](const QString& a_sPrefix) { return l_sName.startsWith(a_sPrefix); })) {
            continue;
        }
        if (a_bOpenMode && !l_sTyped.isEmpty() && !l_sName.contains(l_sTyped)) {
            continue;
        }
        m_names << l_sName;
    }
    m_names.sort();
    m_names.removeDuplicates();
}

void TdlgResOpen::FillList()
{
    m_bListEvents = false;
    lvResources->clear();
    m_bListEvents = true;
    lvResources->addItems(m_names);
    QString l_sCount = TavToQString(GetTlkString(kStrRefCount));
    lResourceCount->setText(l_sCount.isEmpty() ? QString::number(m_names.size())
                                               : QString(l_sCount).replace("%d", QString::number(m_names.size())));
    const QString l_sTyped = cbResRef->currentText();
    if (!l_sTyped.isEmpty()) {
        const auto l_it = std::lower_bound(m_names.begin(), m_names.end(), l_sTyped);
        if (l_it != m_names.end() && *l_it == l_sTyped) {
            m_bListEvents = false;
            lvResources->setCurrentRow(static_cast<int>(l_it - m_names.begin()));
            m_bListEvents = true;
        }
    }
}

void TdlgResOpen::Refresh()
{
    if (m_nRefreshDepth > 0) {
        return;
    }
    ++m_nRefreshDepth;
    CollectNames(m_bOpenMode);
    FillList();
    --m_nRefreshDepth;
}

void TdlgResOpen::bOKClick()
{
    const QList<QListWidgetItem*> l_selected = lvResources->selectedItems();
    if (l_selected.isEmpty() && cbResRef->currentText().isEmpty()) {
        return;
    }
    QStringList l_chosen;
    for (int l_n = 0; l_n < lvResources->count(); ++l_n) {
        if (lvResources->item(l_n)->isSelected()) {
            l_chosen << lvResources->item(l_n)->text();
        }
    }
    if (l_chosen.isEmpty()) {
        l_chosen << cbResRef->currentText();
    }
    if (m_confirmChosen && !m_confirmChosen(l_chosen)) {
        return;
    }
    m_chosen = l_chosen;
    const uint16_t l_nType = GetSelectedResType();
    if (l_nType != kNoType) {
        TResRefList* l_pHistory = PickerHistory(l_nType);
        for (const QString& l_sName : l_chosen) {
            l_pHistory->Add(l_sName);
        }
        if (!cbResRef->currentText().isEmpty()) {
            l_pHistory->Add(cbResRef->currentText());
        }
    }
    accept();
}
