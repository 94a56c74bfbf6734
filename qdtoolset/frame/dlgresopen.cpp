/*
 * Runs the picker dialog in which a resource name is chosen, typed for saving or deleted, and
 * keeps lists of recently chosen names per type in an ini file. ReadSources fills m_found from the
 * resource manager or the work folder, CollectNames narrows that to m_names by the typed text, and
 * FillList shows the result. Refresh drives the last two and is guarded by m_nRefreshDepth, since
 * filling lets window events run in between. Callers set types and name before showing the dialog;
 * bOKClick then publishes the choice and records it. The helpers at the end wrap this sequence for
 * combo boxes, and TBitMapRes holds one demanded bitmap until it is replaced or destroyed.
 */
#include "qdtoolset/dlgresopen.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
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

#include "platform/folders.h"
#include "platform/ini.h"
#include "platform/path.h"
#include "platform/prompter.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/progress.h"
#include "qdtoolset/toolsetshared.h"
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
// Limits how many rows the opened filter box shows at once, not how many filters it holds; longer
// lists scroll.
constexpr int kMaxFilterEntries = 32;
// Also the block size in FillList. The two uses must stay equal or multiples of each other, since
// Served tests for a multiple of this number and would rarely match with odd block sizes.
constexpr int kServeEvery = 100;
// With more listed names than this, the destructor shows a progress window while it empties the
// list.
constexpr int kProgressAbove = 500;
// Resources of these two types are deleted through frmFrame when it exists, not straight from the
// work folder.
constexpr uint16_t kTypeScript = 2009;
constexpr uint16_t kTypeConversation = 2029;

// Lets the window system catch up during a long list build: every 100 names, when a little
// time has passed since it last did. Each catching-up lays the growing list out anew, so serving
// it at every 100th of 20,000 names would cost many times the filling itself.
class TMessageServer {
public:
    TMessageServer() { m_timer.start(); }
    void Served(int a_nDone)
    {
        // Both conditions must hold. At 300 names after 20 ms nothing happens; at 400 after 55 ms
        // events run and the clock restarts. A caller must expect any handler of the dialog to run
        // inside this call, which is why the refresh is guarded by a depth count.
        if (a_nDone > 0 && a_nDone % kServeEvery == 0 && m_timer.elapsed() >= kServeAfterMs) {
            QCoreApplication::processEvents();
            m_timer.restart();
        }
    }

private:
    static constexpr qint64 kServeAfterMs = 50;
    QElapsedTimer m_timer;
};

// The talk table's text, or the fallback while the table lacks it.
QString TlkOr(int32_t a_nStrRef, const QString& a_sFallback)
{
    const QString l_sText = TavToQString(GetTlkString(a_nStrRef));
    return l_sText.isEmpty() ? a_sFallback : l_sText;
}

QString ExtensionOf(uint16_t a_nType)
{
    // An empty answer means the type has no usable extension or the base is not set up yet.
    // Callers test for it and skip the type.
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
    // Built at the first call and kept for the rest of the program, so references and iterators
    // into it stay valid. The order here is the order of the type box until a caller names its own
    // types, and a type not in this table can't be offered at all.
    static const std::vector<TResOpenType> s_types = {
        {0, 63451},    {4, 67204},    {8, 67205},    {2009, 67206}, {2012, 67207}, {2029, 67208}, {2042, 67209},
        {2027, 67210}, {2040, 67211}, {2025, 67212}, {2051, 67213}, {2044, 67214}, {2035, 67215}, {2032, 67216},
        {2058, 67217}, {2060, 67218}, {2063, 67219}, {2065, 2655},  {2066, 2656},
    };
    return s_types;
}

namespace dlgresopen_history {

std::string g_sStateFile;
// True once the lists reflect the state file. SavePickerState writes nothing while this is false,
// so lists that were never loaded don't replace stored ones.
bool g_bRead = false;
std::vector<TResRefList> g_lists;

// Two digits with a leading zero: prefix "Res" and index 3 give "Res03". The callers here pass
// short prefixes and small indices, so the longest type key, "Type99", fits the buffer with room
// to spare.
std::string Key(const char* a_pPrefix, size_t a_nIndex)
{
    char l_aKey[16];
    std::snprintf(l_aKey, sizeof(l_aKey), "%s%02u", a_pPrefix, static_cast<unsigned>(a_nIndex));
    return l_aKey;
}

void ReadOnce()
{
    // Returning without setting g_bRead keeps the attempt open: a picker made before the state
    // file or the base is known doesn't use up the one read.
    if (g_bRead || g_sStateFile.empty() || g_pTavBase == nullptr) {
        return;
    }
    g_bRead = true;
    for (size_t l_nType = 0; l_nType < 100; ++l_nType) {
        std::string l_sExtension;
        if (!qdv::ini::ReadValue(g_sStateFile, "MRUResTypes", Key("Type", l_nType), l_sExtension) ||
            l_sExtension.empty()) {
            // Keys are written without gaps, so the first missing one ends the list. An extension
            // the base doesn't know also ends it, and the types behind that entry are not loaded.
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

// Keeps the names unique with the latest in front. A known name just moves, so the list drops its
// oldest entry only when a new name meets a full list. With capacity 3 and c, b, a, adding a gives
// a, c, b, while adding d gives d, c, b.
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

// Has to be called before the first picker or history lookup for stored names to be loaded,
// because ReadOnce does nothing while the path is empty.
void SetPickerStateFile(const std::string& a_sNativeIniFile)
{
    dlgresopen_history::g_sStateFile = a_sNativeIniFile;
}

// Gives the list for a type, making an empty one if there is none, so the result is not null. The
// pointer leads into a vector: a later call that appends a type may move the lists, and
// SavePickerState destroys them, so use it at once and don't keep it.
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
            // The index rises only for lists that are written. Skipped lists therefore leave no
            // gap, at which ReadOnce would stop.
            qdv::ini::WriteValue(a_sNativeIniFile, "MRUResTypes", Key("Type", l_nIndex++), l_sExtension);
            // Clears the old names first; otherwise a list that is now shorter would keep the tail
            // of the longer one stored before.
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
    // Resource names hold at most 16 characters; ListResourcesOfTypeInto cuts its names to the
    // same length.
    cbResRef->lineEdit()->setMaxLength(16);
    l_pLayout->addWidget(cbResRef, 0, 1);
    l_pLayout->addWidget(new QLabel(TlkOr(7892, "Resource Type"), this), 1, 0);
    cbResType = new QComboBox(this);
    l_pLayout->addWidget(cbResType, 1, 1);
    l_pLayout->addWidget(new QLabel(TlkOr(63244, "Filter"), this), 2, 0);
    cbResRefFilter = new QComboBox(this);
    l_pLayout->addWidget(cbResRefFilter, 2, 1);
    for (QComboBox* l_pBox : {cbResRef, cbResType, cbResRefFilter}) {
        l_pBox->setMinimumWidth(180);
    }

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
        // The clicked signal comes from the user and not from setChecked, so the preset above
        // starts no read. Emptying m_found is what makes the next refresh go back to the sources
        // instead of filtering the names of the old location.
        QObject::connect(l_pButton, &QRadioButton::clicked, this, [this] {
            m_found.clear();
            Refresh();
        });
    }
    l_pLayout->addWidget(l_pFilters, 0, 2, 3, 1);

    l_pLayout->addWidget(new QLabel(TlkOr(7890, "Resources"), this), 3, 0);
    lvResources = new QListWidget(this);
    lvResources->setViewMode(QListView::ListMode);
    lvResources->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the view measure one row instead of all of them, which matters with many thousands of
    // names.
    lvResources->setUniformItemSizes(true);
    // Routes the list's key and context menu events through eventFilter, where Delete and the
    // popup menu are handled.
    lvResources->installEventFilter(this);
    actDeleteResource = new QAction(TlkOr(7841, "&Delete"), this);
    actDeleteResource->setObjectName("actDeleteResource");
    actDeleteResource->setStatusTip(TavToQString(GetTlkString(7960)));
    actExportResource = new QAction(TlkOr(7958, "&Export..."), this);
    actExportResource->setObjectName("actExportResource");
    actExportResource->setStatusTip(TavToQString(GetTlkString(7959)));
    pmResource = new QMenu(this);
    pmResource->setObjectName("pmResource");
    pmResource->addAction(actDeleteResource);
    pmResource->addAction(actExportResource);
    actExportResource->setVisible(false);
    QObject::connect(actDeleteResource, &QAction::triggered, this, [this] { actDeleteResourceExecute(); });
    QObject::connect(actExportResource, &QAction::triggered, this, [this] { actExportResourceExecute(); });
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
    // Needs bOK to exist, since it sets that button's text along with the window title.
    SetSaveMode(false);

    std::vector<uint16_t> l_all;
    for (const TResOpenType& l_type : GetResOpenTypes()) {
        l_all.push_back(l_type.m_nType);
    }
    // Filled before the signals are connected, so building the box runs no handler.
    FillTypeBox(l_all);
    // No type is chosen and the box stays disabled until AddResType is called. GetSelectedResType
    // answers kNoType in this state, and ReadSources then lists nothing.
    cbResType->setCurrentIndex(-1);
    cbResType->setEnabled(false);

    QObject::connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    QObject::connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    QObject::connect(cbResType, &QComboBox::currentIndexChanged, this, [this] {
        // Changes made while the dialog is being prepared are ignored here, because showEvent
        // fills the filters and the list from the final state anyway.
        if (!isVisible()) {
            return;
        }
        FillFilterBox();
        m_found.clear();
        if (m_bOpenMode && !cbResRef->currentText().contains(m_sPrefix)) {
            cbResRef->setEditText(QString());
        }
        Refresh();
    });
    QObject::connect(cbResRefFilter, &QComboBox::currentIndexChanged, this, [this](int a_nIndex) {
        // The prefix is updated even while the dialog is hidden. Index -1, which an emptied box
        // reports, falls back to no prefix.
        m_sPrefix = a_nIndex >= 0 && a_nIndex < m_filterPrefixes.size() ? m_filterPrefixes[a_nIndex] : QString();
        if (!isVisible()) {
            return;
        }
        m_found.clear();
        // In open mode the typed text narrows the list as well. A text without the new prefix
        // would hide most names the filter is meant to show, so it is dropped.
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
            // Setting the text sends this signal again with the cleaned text. Typing "Abc" comes
            // back as "abc", which passes the test and goes on to the refresh; the outer call must
            // end here or it would refresh for the outdated text.
            cbResRef->setEditText(l_sValid);
            return;
        }
        if (!isVisible()) {
            return;
        }
        // Text typed while the list was built is caught up with once the refresh is done.
        Refresh();
        // Refresh lets events run, and a key pressed meanwhile reaches this handler while the
        // depth is above zero, so its own refresh returns at once. The outer call sees that the
        // text has moved on and builds the list again.
        if (m_nRefreshDepth == 0 && cbResRef->currentText() != a_sText) {
            Refresh();
        }
    });
    QObject::connect(lvResources, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_bListEvents) {
            return;
        }
        QListWidgetItem* l_pItem = lvResources->currentItem();
        const bool l_bSelected = l_pItem != nullptr && l_pItem->isSelected();
        // Without the blocker the new text would reach the editTextChanged handler, which in open
        // mode rebuilds the list narrowed to the selected name, destroying the items in the middle
        // of a selection.
        const QSignalBlocker l_block(cbResRef);
        cbResRef->setEditText(l_bSelected ? l_pItem->text() : QString());
    });
    QObject::connect(lvResources, &QListWidget::itemDoubleClicked, this, [this] {
        if (!cbResRef->currentText().isEmpty()) {
            bOKClick();
        }
    });
}

// Replaces the entries but keeps the chosen type if it is still among them. If it isn't, findData
// gives -1 and nothing is selected. Signals are blocked, so the caller must bring filters and list
// up to date itself.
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
        // The type number travels as item data; lookups go through it and not through the row,
        // which changes with the allowed types. A type without a talk table text shows its
        // extension.
        cbResType->addItem(TlkOr(l_it->m_nStrRef, ExtensionOf(l_nType)), QVariant(static_cast<int>(l_nType)));
    }
    cbResType->setCurrentIndex(cbResType->findData(QVariant(static_cast<int>(l_nSelected))));
}

void TdlgResOpen::SetMultiSelect(bool a_bMultiSelect)
{
    lvResources->setSelectionMode(a_bMultiSelect ? QAbstractItemView::ExtendedSelection
                                                 : QAbstractItemView::SingleSelection);
}

// The first call unlocks the type box, so EnableResTypeSelection(false) has to come after it. The
// added types replace the full selection when the dialog is shown, not right away.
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

// A type that the box doesn't hold leaves the selection as it was.
void TdlgResOpen::SelectResType(uint16_t a_nType)
{
    const int l_nIndex = cbResType->findData(QVariant(static_cast<int>(a_nType)));
    if (l_nIndex < 0) {
        return;
    }
    cbResType->setCurrentIndex(l_nIndex);
}

// Answers kNoType when no row is selected; callers check for that before they ask for names or
// history.
uint16_t TdlgResOpen::GetSelectedResType() const
{
    const QVariant l_data = cbResType->currentData();
    return l_data.isValid() ? static_cast<uint16_t>(l_data.toInt()) : kNoType;
}

// Besides the captions this decides whether typed text narrows the list: it does in open mode,
// while saving keeps all names in view so that existing ones can be seen.
void TdlgResOpen::SetSaveMode(bool a_bSaveMode)
{
    m_bOpenMode = !a_bSaveMode;
    setWindowTitle(a_bSaveMode ? TlkOr(kStrRefSaveCaption, "Save Resource As")
                               : TlkOr(kStrRefOpenCaption, "Open Resource"));
    bOK->setText(a_bSaveMode ? TlkOr(kStrRefSave, "Save") : TlkOr(kStrRefOk, "OK"));
}

// Takes effect when the dialog is next shown. Zero, negative numbers and numbers beyond the last
// filter leave the first entry, which filters nothing.
void TdlgResOpen::SetInitialFilterIndex(int32_t a_nIndex)
{
    m_nInitialFilterIndex = a_nIndex;
}

// Goes through the same clean-up as typing, so the box may end up with a different text than the
// one passed in.
void TdlgResOpen::SetResRefText(const CTavString& a_sText)
{
    cbResRef->setEditText(TavToQString(a_sText));
}

CTavString TdlgResOpen::GetResRefText() const
{
    return QStringToTav(cbResRef->currentText());
}

// Filled by a confirmed OK and emptied when the dialog is shown, so after a cancel it is empty and
// not the marked rows.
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
    // Qt already reports the dialog as visible here, so handlers would no longer return early.
    // That is why the changes below block signals or raise the refresh depth.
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
        // The blocked signal would have set this, so it is done by hand. It must happen before
        // CollectNames, which reads the sources with this prefix.
        m_sPrefix = m_filterPrefixes[m_nInitialFilterIndex];
    }
    // A name given in advance does not narrow the first list.
    ++m_nRefreshDepth;
    // Passing false skips the narrowing even in open mode: a preset "door" still shows the whole
    // list, and FillList merely marks "door" if it is there.
    CollectNames(false, true);
    lResourceCount->clear();
    QCoreApplication::processEvents();
    FillList();
    --m_nRefreshDepth;
    // The type's names chosen last are the name box's drop-down; the text stays as given.
    const uint16_t l_nType = GetSelectedResType();
    if (l_nType != kNoType) {
        const QSignalBlocker l_block(cbResRef);
        // Clearing and refilling the box overwrites the edit text, so it is saved first and put
        // back last. Index -1 keeps the latest history name from being chosen in its place.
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

// Row n of the box and m_filterPrefixes[n] belong together; each addItem needs its matching
// prefix. Row 0 has an empty prefix and shows everything. A type whose table can't be loaded keeps
// just that row.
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
                // The label is the fallback for a row whose StringRef is missing or yields no
                // text. Rows left without a text or without a prefix are skipped in both lists,
                // which keeps the indices aligned.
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

// Rebuilds m_found for the current type, location and prefix as lower-case, sorted and unique
// names. Without a type or a resource manager it stays empty.
void TdlgResOpen::ReadSources()
{
    m_found.clear();
    const uint16_t l_nType = GetSelectedResType();
    if (l_nType == kNoType || g_pTavResMan == nullptr) {
        return;
    }
    const bool l_bModuleOpen = !GetWorkFolderPath().IsEmpty();
    if (l_bModuleOpen) {
        // Makes the resource manager look at the work folder again, so files added or removed
        // since the last read are taken into account.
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
                // Cuts the extension at the last dot, "door01.utd" becoming "door01"; a name
                // without a dot stays whole.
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
                // For the prefix "plc_b" the accepted beginnings are "plc_b", "x0_b", "x1_b" and
                // "x2_b". Other prefixes stand alone.
                l_prefixes << "x0_" + l_sRest << "x1_" + l_sRest << "x2_" + l_sRest;
            }
        }
    }
    int l_nDone = 0;
    TMessageServer l_server;
    for (const QString& l_sName : l_found) {
        l_server.Served(++l_nDone);
        if (!l_prefixes.isEmpty() &&
            std::none_of(l_prefixes.begin(), l_prefixes.end(),
                         [&l_sName](const QString& a_sPrefix) { return l_sName.startsWith(a_sPrefix); })) {
            continue;
        }
        m_found << l_sName;
    }
    // The order is relied on later: removing duplicates is followed by a binary search in
    // FillList, and CollectNames keeps the order when it filters.
    m_found.sort();
    m_found.removeDuplicates();
}

void TdlgResOpen::CollectNames(bool a_bOpenMode, bool a_bRescan)
{
    // An empty m_found stands for "not read yet"; handlers clear it to ask for a new read. A type
    // that really has no names is thus read again at each refresh.
    if (a_bRescan || m_found.isEmpty()) {
        ReadSources();
    }
    const QString l_sTyped = cbResRef->currentText().toLower();
    if (!a_bOpenMode || l_sTyped.isEmpty()) {
        m_names = m_found;
        return;
    }
    m_names.clear();
    for (const QString& l_sName : m_found) {
        // Matches anywhere in the name, not just at its start: typing "oor" keeps "door01". The
        // prefix filter has already been applied to m_found.
        if (l_sName.contains(l_sTyped)) {
            m_names << l_sName;
        }
    }
}

void TdlgResOpen::ShowCount()
{
    const QString l_sCount = TavToQString(FormatTlkString(kStrRefCount, static_cast<int32_t>(lvResources->count())));
    // If the talk table has no text for the count, the bare number is shown.
    lResourceCount->setText(l_sCount.isEmpty() ? QString::number(lvResources->count()) : l_sCount);
}

void TdlgResOpen::FillList()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Emptying the list may report a selection change, whose handler would wipe the name the user
    // is typing.
    m_bListEvents = false;
    lvResources->clear();
    m_bListEvents = true;
    // In blocks, with the window served in between.
    TMessageServer l_server;
    for (qsizetype l_nAt = 0; l_nAt < m_names.size(); l_nAt += kServeEvery) {
        lvResources->addItems(m_names.mid(l_nAt, kServeEvery));
        // With 250 names the calls pass 100, 200 and 250. The first two may let events run; the
        // last is no multiple of 100 and doesn't.
        l_server.Served(static_cast<int>(std::min(l_nAt + kServeEvery, m_names.size())));
    }
    ShowCount();
    const QString l_sTyped = cbResRef->currentText();
    if (!l_sTyped.isEmpty()) {
        // The binary search needs m_names sorted. Row and index agree because the list was filled
        // in that same order, so the offset of an exact match is the row to mark.
        const auto l_it = std::lower_bound(m_names.begin(), m_names.end(), l_sTyped);
        if (l_it != m_names.end() && *l_it == l_sTyped) {
            m_bListEvents = false;
            lvResources->setCurrentRow(static_cast<int>(l_it - m_names.begin()));
            m_bListEvents = true;
        }
    }
    QApplication::restoreOverrideCursor();
}

// A call that arrives while a build is running returns at once. The caches are reused unless a
// handler has emptied m_found, so typing filters in memory.
void TdlgResOpen::Refresh()
{
    if (m_nRefreshDepth > 0) {
        return;
    }
    ++m_nRefreshDepth;
    CollectNames(m_bOpenMode, false);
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
    // Walks the rows so that the names come out in list order, whatever order they were marked in.
    // Marked rows take precedence; the typed name counts only when none is marked.
    for (int l_n = 0; l_n < lvResources->count(); ++l_n) {
        if (lvResources->item(l_n)->isSelected()) {
            l_chosen << lvResources->item(l_n)->text();
        }
    }
    if (l_chosen.isEmpty()) {
        l_chosen << cbResRef->currentText();
    }
    // The callback can refuse the choice. The dialog then stays open, and neither m_chosen nor the
    // history has been touched.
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
            // Added last so that it ends at the front. With a and b chosen and "a" in the box, b
            // goes in front first and then a moves before it.
            l_pHistory->Add(cbResRef->currentText());
        }
    }
    accept();
}

TdlgResOpen::~TdlgResOpen()
{
    if (lvResources->count() <= kProgressAbove) {
        return;
    }
    TdlgProgress l_progress(parentWidget(), false);
    l_progress.SetTitle(GetTlkString(101023));
    l_progress.show();
    // Clearing would otherwise call the selection handler, which writes to the name box while the
    // dialog is being taken down.
    m_bListEvents = false;
    lvResources->clear();
    l_progress.hide();
}

bool TdlgResOpen::eventFilter(QObject* a_pWatched, QEvent* a_pEvent)
{
    if (a_pWatched == lvResources && a_pEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(a_pEvent)->key() == Qt::Key_Delete) {
        actDeleteResourceExecute();
        // Returning true consumes the key, so the list doesn't handle it too. The context menu
        // event below is consumed even when nothing is selected.
        return true;
    }
    if (a_pWatched == lvResources && a_pEvent->type() == QEvent::ContextMenu) {
        // The menu only for a selection.
        if (!lvResources->selectedItems().isEmpty()) {
            pmResource->popup(static_cast<QContextMenuEvent*>(a_pEvent)->globalPos());
        }
        return true;
    }
    return QDialog::eventFilter(a_pWatched, a_pEvent);
}

// r_sPath is empty after an unusable name, folder or type, but holds the full path when the file
// is merely missing. The path is joined without adding a separator, so the work folder path has to
// end in one. Whatever kind of entry lies there counts as existing, not just a plain file.
bool WorkFolderResourceExists(const QString& a_sName, uint16_t a_nType, QString& r_sPath)
{
    r_sPath.clear();
    const CTavString l_sFolder = GetWorkFolderPath();
    const QString l_sExtension = ExtensionOf(a_nType).toLower();
    // Only a plain resource name is joined to the work folder: a name from a hak pak's table such
    // as "../x" never reaches the file system.
    if (l_sFolder.IsEmpty() || l_sExtension.isEmpty() || !IsValidResRef(QStringToTav(a_sName))) {
        return false;
    }
    const std::string l_sFile = (a_sName.toLower() + "." + l_sExtension).toStdString();
    r_sPath = QString::fromStdString(qdv::path::ToNative(std::string(l_sFolder.CStr()) + l_sFile));
    return qdv::folders::KindBelow(qdv::path::ToNative(l_sFolder.CStr()), l_sFile) != qdv::folders::EntryKind::kMissing;
}

EWorkFileDelete DeleteWorkFolderResource(const QString& a_sName, uint16_t a_nType, QString& r_sPath)
{
    // This check also validates the name, so it has to come before the file name is put together
    // for deletion. It sets r_sPath as well, which callers show when the deletion is refused.
    if (!WorkFolderResourceExists(a_sName, a_nType, r_sPath)) {
        return EWorkFileDelete::kMissing;
    }
    const std::string l_sFile = (a_sName.toLower() + "." + ExtensionOf(a_nType).toLower()).toStdString();
    return qdv::folders::DeleteFileBelow(qdv::path::ToNative(GetWorkFolderPath().CStr()), l_sFile)
               ? EWorkFileDelete::kDeleted
               : EWorkFileDelete::kRefused;
}

void ReportRefusedDelete(QWidget* a_pOwner, const QString& a_sPath)
{
    qdv::forms::CPrompter::Current().Error(a_pOwner, QString("The file could not be deleted:\n%1").arg(a_sPath),
                                           TlkOr(57995, "Delete Resource"));
}

void TdlgResOpen::actDeleteResourceExecute()
{
    const QList<QListWidgetItem*> l_selected = lvResources->selectedItems();
    const uint16_t l_nType = GetSelectedResType();
    if (l_selected.isEmpty() || l_nType == kNoType) {
        return;
    }
    qdv::forms::CPrompter& r_prompter = qdv::forms::CPrompter::Current();
    const QString l_sQuestion = l_selected.size() == 1 ? TlkOr(58003, "Delete the selected resource?")
                                                       : TlkOr(67201, "Delete the selected resources?");
    if (!r_prompter.YesNo(this, l_sQuestion, TlkOr(58002, "Delete Resource"), qdv::forms::Icon::kQuestion,
                          qdv::forms::Answer::kNo)) {
        return;
    }
    const QString l_sCaption = TlkOr(57995, "Delete Resource");
    bool l_bChanged = false;
    for (QListWidgetItem* l_pItem : l_selected) {
        const QString l_sName = l_pItem->text();
        QString l_sPath;
        // The list can also hold names from hak paks or the game, which have no file in the work
        // folder. The user is told so and the loop goes on with the next name.
        if (!WorkFolderResourceExists(l_sName, l_nType, l_sPath)) {
            r_prompter.Information(this, TavToQString(FormatTlkString(58001, QStringToTav(l_sName))), l_sCaption);
            continue;
        }
        bool l_bDeleted = false;
        if ((l_nType == kTypeScript || l_nType == kTypeConversation) && frmFrame != nullptr) {
            // The main window asks once more and takes the entry off the module contents.
            const CTavString l_sResRef = QStringToTav(l_sName);
            // A false answer from the main window leaves the row in place without a further
            // message from here.
            l_bDeleted = l_nType == kTypeScript ? frmFrame->DeleteScript(this, l_sResRef)
                                                : frmFrame->DeleteConversation(this, l_sResRef);
            if (l_bDeleted && frmFrame->fraInventory != nullptr) {
                if (l_nType == kTypeScript) {
                    frmFrame->fraInventory->RemoveScript(l_sResRef);
                } else {
                    frmFrame->fraInventory->RemoveConversation(l_sResRef);
                }
            }
        } else if (DeleteWorkFolderResource(l_sName, l_nType, l_sPath) == EWorkFileDelete::kDeleted) {
            l_bDeleted = true;
        } else {
            ReportRefusedDelete(this, l_sPath);
        }
        if (!l_bDeleted) {
            continue;
        }
        l_bChanged = true;
        // The name leaves both caches as well as the view. If it stayed in m_found, the next
        // refresh would list it again without reading the sources.
        m_names.removeAll(l_sName);
        m_found.removeAll(l_sName);
        // takeItem hands the item over to the caller, so it must be deleted here. The name was
        // copied earlier and isn't read from the item afterwards.
        delete lvResources->takeItem(lvResources->row(l_pItem));
    }
    if (l_bChanged) {
        if (frmFrame != nullptr) {
            frmFrame->SetModified(true);
        }
        if (g_pTavResMan != nullptr) {
            // Done once after the loop, so that lists made later no longer name the deleted files.
            g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
        }
        ShowCount();
    }
}

void TdlgResOpen::actExportResourceExecute()
{
    const QList<QListWidgetItem*> l_selected = lvResources->selectedItems();
    const uint16_t l_nType = GetSelectedResType();
    const QString l_sExtension = ExtensionOf(l_nType).toLower();
    if (l_selected.isEmpty() || l_sExtension.isEmpty()) {
        return;
    }
    qdv::forms::FileRequest l_request;
    l_request.filters << QString("(*.%1)").arg(l_sExtension);
    l_request.sFileName = (l_selected.first()->text() + "." + l_sExtension).toLower();
    const qdv::forms::FileAnswer l_answer = qdv::forms::CPrompter::Current().SaveFile(this, l_request);
    if (l_answer.paths.isEmpty()) {
        return;
    }
    for (QListWidgetItem* l_pItem : l_selected) {
        ExportResourceToFolder(l_nType, QStringToTav(l_answer.paths.first()), QStringToTav(l_pItem->text()));
    }
}

// ---------------------------------------------------------------------------------------------
// The combo-box helpers.

namespace dlgresopen_browse {

// When set, this takes the place of the modal run and its return value counts as the dialog's
// result. An empty function restores the normal run.
std::function<int(TdlgResOpen&)> g_run;

}  // namespace dlgresopen_browse

void SetResOpenRunner(std::function<int(TdlgResOpen&)> a_run)
{
    dlgresopen_browse::g_run = std::move(a_run);
}

// Gives a_sFirst on top, if it isn't empty, followed by the manager's names cut to 16 characters.
// Unlike the picker's list it is neither sorted, lower-cased nor freed of duplicates, so a_sFirst
// may appear twice. Without a manager just a_sFirst remains.
void ListResourcesOfTypeInto(QStringList& r_list, uint16_t a_nType, const QString& a_sFirst)
{
    r_list.clear();
    if (!a_sFirst.isEmpty()) {
        r_list << a_sFirst;
    }
    if (g_pTavResMan == nullptr) {
        return;
    }
    CTavStringList* l_pNames = g_pTavResMan->GetResourceNamesOfType(a_nType, 0);
    if (l_pNames == nullptr) {
        return;
    }
    for (int32_t l_n = 0; l_n < l_pNames->GetCount(); ++l_n) {
        if (const CTavString* l_pName = l_pNames->GetString(l_n)) {
            r_list << TavToQString(*l_pName).left(16);
        }
    }
    // The list handed out by the resource manager belongs to the caller, as in TakeNames.
    delete l_pNames;
}

QStringList ListResourcesOfType(uint16_t a_nType, const QString& a_sFirst)
{
    QStringList l_list;
    ListResourcesOfTypeInto(l_list, a_nType, a_sFirst);
    return l_list;
}

void FillWithResourcesOfType(const TResourceFill& a_fill, QWidget* a_pTarget, uint16_t a_nType, const QString& a_sFirst)
{
    const QStringList l_list = ListResourcesOfType(a_nType, a_sFirst);
    if (a_fill) {
        a_fill(a_pTarget, l_list);
    }
}

// The combo's text, if there is a combo, takes precedence over m_sText as the initial name. Both
// are written only after an accepted dialog, so a cancel leaves the request as it came in.
int OpenResourceDialogFor(TResEditor& r_request)
{
    TdlgResOpen l_dialog(r_request.m_pOwner);
    l_dialog.AddResType(r_request.m_nType);
    l_dialog.SelectResType(r_request.m_nType);
    // Must follow AddResType, which enables the box by itself and would undo a ban on changing the
    // type.
    l_dialog.EnableResTypeSelection(r_request.m_bTypeChangeAllowed);
    l_dialog.SetResRefText(
        QStringToTav(r_request.m_pCombo != nullptr ? r_request.m_pCombo->currentText() : r_request.m_sText));
    const int l_nResult = dlgresopen_browse::g_run ? dlgresopen_browse::g_run(l_dialog) : qdv::forms::RunModal(&l_dialog);
    if (l_nResult == QDialog::Accepted) {
        r_request.m_sText = TavToQString(l_dialog.GetResRefText());
        if (r_request.m_pCombo != nullptr) {
            r_request.m_pCombo->setEditText(r_request.m_sText);
        }
    }
    return l_nResult;
}

QString BrowseResourceForCombo(QWidget* a_pOwner, QComboBox* a_pCombo, uint16_t a_nType, const QString& a_sFirst,
                               const TResourceFill& a_fill, QWidget* a_pTarget)
{
    TResEditor l_request;
    l_request.m_nType = a_nType;
    l_request.m_pOwner = a_pOwner;
    l_request.m_pCombo = a_pCombo;
    OpenResourceDialogFor(l_request);
    // Runs after a cancel too, because resources may have been deleted in the dialog before it was
    // closed.
    FillWithResourcesOfType(a_fill, a_pTarget, a_nType, a_sFirst);
    return l_request.m_sText;
}

int BrowseResourceByName(QWidget* a_pOwner, const QString& a_sInitial, QString& r_sName, uint16_t a_nType,
                         const QString& a_sFirst, const TResourceFill& a_fill, QWidget* a_pTarget)
{
    TResEditor l_request;
    l_request.m_nType = a_nType;
    l_request.m_pOwner = a_pOwner;
    l_request.m_sText = a_sInitial;
    const int l_nResult = OpenResourceDialogFor(l_request);
    // After a cancel this is a_sInitial again; the return value tells the two cases apart.
    r_sName = l_request.m_sText;
    FillWithResourcesOfType(a_fill, a_pTarget, a_nType, a_sFirst);
    return l_nResult;
}

// ---------------------------------------------------------------------------------------------
// TBitMapRes.

TBitMapRes::~TBitMapRes()
{
    ReleaseBitmap();
}

// m_pData doubles as the mark of an open Demand, so Release is called once for it and a repeated
// call does nothing.
void TBitMapRes::ReleaseBitmap()
{
    if (m_pData != nullptr && m_pRes != nullptr) {
        m_pRes->Release();
    }
    m_pData = nullptr;
}

void TBitMapRes::SetBitmap(const CResRef& a_cName)
{
    // Must come before SetResRef: the release has to reach the resource that was demanded, and
    // m_pRes may point to another one afterwards.
    ReleaseBitmap();
    SetResRef(a_cName);
    if (!(a_cName == "") && m_pRes != nullptr) {
        m_pData = m_pRes->Demand();
    }
}

// Null until a bitmap has been demanded successfully. The pointer is good until the next SetBitmap
// or ReleaseBitmap, so don't keep it longer.
const void* TBitMapRes::GetData() const
{
    return m_pData;
}

uint32_t TBitMapRes::GetSize() const
{
    // m_pData is set only through m_pRes, so testing the data also covers the resource pointer.
    return m_pData != nullptr ? m_pRes->GetSize() : 0;
}
