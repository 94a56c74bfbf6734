/*
 * Lets the user pick a sound set by name and hear sounds from it. VoiceSetFile loads the usable
 * rows of the SOUNDSET table and keeps a second list of indices that pass the current filter. The
 * dialog turns its radio buttons and type box into that filter and refills the list widget from
 * the result. Each list item carries its position in the filtered list, and a press uses that
 * position to find the voice, read its sound set and play one entry.
 */
#include "qdtoolset/soundsetselect.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/localize.h"
#include "qdtoolset/qdtftexp.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/soundsetfile.h"
#include "qdtoolset/tlkstrings.h"
#include "sound/tavsound.h"
#include "sound/tavsoundsource.h"
#include "tavbase/res.h"
#include "tavbase/resssf.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace soundsetselect_cpp {

constexpr int32_t kAllTypesStrRef = 67445;
constexpr uint16_t kWaveType = 4;

// Caption table by Tag (rows 0-8).
const qdv::forms::LocalizeRow kLocalizeRows[] = {
    {7498, -1, -1},  // 0 (read as 1)
    {7498, -1, -1},  // 1: the form
    {195, -1, -1},   // 2: Options
    {156, -1, -1},   // 3: Male
    {157, -1, -1},   // 4: Female
    {4771, -1, -1},  // 5: Both
    {5197, -1, -1},  // 6: Ok
    {67, -1, -1},    // 7: Cancel
    {-1, -1, -1},    // 8: the list
};

// Gives access to the helper's resource pointer, which ReadSoundSet needs in order to call Demand
// and Release itself.
class SoundSetResource : public CResHelper<CResSSF, TAV_RESTYPE_SSF> {
public:
    CResSSF* Resource() const { return m_pRes; }
};

}  // namespace soundsetselect_cpp

using namespace soundsetselect_cpp;

// ---- VoiceSetFilter and VoiceSetFile ----

bool VoiceSetFilter::Matches(const VoiceSetNode& a_node) const
{
    // An unset criterion lets every node through, so a filter with gender 1 and no type accepts
    // all nodes of gender 1, and a default filter accepts everything.
    return (!m_gender.has_value() || *m_gender == a_node.Gender) && (!m_type.has_value() || *m_type == a_node.Type);
}

// Rebuilds the nodes from the table, which also invalidates node pointers handed out earlier. If
// the table can't be loaded, the lists end up empty.
void VoiceSetFile::Load()
{
    m_nodes.clear();
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA("SOUNDSET");
    for (int32_t r = 0; l_pTable != nullptr && r < l_pTable->m_nNumRows; ++r) {
        if (!IsSoundSetAvailable(r)) {
            continue;
        }
        int32_t l_nStrRef = 0;
        // A row without a positive string reference has no name to show, so it is left out.
        if (l_pTable->GetINTEntry(r, CTavString("STRREF"), l_nStrRef) == 0 || l_nStrRef <= 0) {
            continue;
        }
        auto l_pNode = std::make_unique<VoiceSetNode>();
        l_pNode->Label = GetTlkString(l_nStrRef);
        int32_t l_nGender = 0;
        l_pTable->GetINTEntry(r, CTavString("GENDER"), l_nGender);
        l_pNode->Gender = static_cast<uint8_t>(l_nGender);
        l_pTable->GetINTEntry(r, CTavString("TYPE"), l_pNode->Type);
        CTavString l_sResRef;
        l_pTable->GetCTavStringEntry(r, CTavString("RESREF"), l_sResRef);
        l_pNode->ResRef = CResRef(l_sResRef.CStr());
        // Skipped rows make node indices drift from table rows, so the row is kept here: with row
        // 1 skipped, row 2 becomes node 1 but still reports Row 2.
        l_pNode->Row = r;
        m_nodes.push_back(std::move(l_pNode));
    }
    // m_filtered holds indices into the old m_nodes until this call, so it must follow every
    // rebuild.
    ApplyFilter();
}

void VoiceSetFile::ApplyFilter()
{
    m_filtered.clear();
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        if (m_filter.Matches(*m_nodes[i])) {
            m_filtered.push_back(static_cast<int32_t>(i));
        }
    }
}

// The result counts all loaded nodes, whatever the filter lets through.
int32_t VoiceSetFile::SetFilter(const VoiceSetFilter& a_filter)
{
    m_filter.Assign(a_filter);
    ApplyFilter();
    return static_cast<int32_t>(m_nodes.size());
}

// The position counts within the filtered list, so the same number can name another voice after a
// filter change. Out of range gives nullptr.
const VoiceSetNode* VoiceSetFile::GetEntry(int32_t a_nPosition) const
{
    if (a_nPosition < 0 || static_cast<size_t>(a_nPosition) >= m_filtered.size()) {
        return nullptr;
    }
    return m_nodes[static_cast<size_t>(m_filtered[static_cast<size_t>(a_nPosition)])].get();
}

// The key is a table row when a_bByRow is set and a filtered position otherwise. A row that the
// current filter hides is not found.
const VoiceSetNode* VoiceSetFile::GetEntryByRow(int32_t a_nKey, bool a_bByRow) const
{
    if (!a_bByRow) {
        return GetEntry(a_nKey);
    }
    for (int32_t l_nIndex : m_filtered) {
        if (m_nodes[static_cast<size_t>(l_nIndex)]->Row == a_nKey) {
            return m_nodes[static_cast<size_t>(l_nIndex)].get();
        }
    }
    return nullptr;
}

// Returns the table row of the first match, not its list position, or -1 when there is none.
// Without a_bAllRows only the voices under the current filter are searched.
int32_t VoiceSetFile::FindRowByLabel(const CTavString& a_sLabel, bool a_bAllRows)
{
    // The search over all rows swaps in an empty filter; the saved one is back before any answer.
    struct FilterRestore {
        VoiceSetFile* m_pFile;
        VoiceSetFilter m_saved;
        bool m_bActive;
        ~FilterRestore()
        {
            // Runs on each return path, after the return value has been computed, so rebuilding
            // m_filtered here can't disturb the result.
            if (m_bActive) {
                m_pFile->SetFilter(m_saved);
            }
        }
    } l_restore{this, m_filter, a_bAllRows};
    if (a_bAllRows) {
        SetFilter(VoiceSetFilter());
    }
    for (int32_t l_nIndex : m_filtered) {
        const VoiceSetNode& l_node = *m_nodes[static_cast<size_t>(l_nIndex)];
        if (l_node.Label.CompareNoCase(a_sLabel)) {
            return l_node.Row;
        }
    }
    return -1;
}

// ---- TdlgSoundSetSelect ----

TdlgSoundSetSelect::TdlgSoundSetSelect(QWidget* a_pOwner)
    : QDialog(a_pOwner), SoundSet(std::make_unique<TSoundSetFile>())
{
    setObjectName(QStringLiteral("dlgSoundSetSelect"));
    setWindowTitle(QStringLiteral("Sound Set Select"));
    setSizeGripEnabled(true);
    auto* l_pLayout = new QVBoxLayout(this);
    auto* l_pOptions = new QGroupBox(QStringLiteral("Options"), this);
    l_pOptions->setObjectName(QStringLiteral("gbOptions"));
    auto* l_pOptionsLayout = new QHBoxLayout(l_pOptions);
    rbMale = new QRadioButton(QStringLiteral("Male"), l_pOptions);
    rbMale->setObjectName(QStringLiteral("rbMale"));
    rbFemale = new QRadioButton(QStringLiteral("Female"), l_pOptions);
    rbFemale->setObjectName(QStringLiteral("rbFemale"));
    rbMaleFemale = new QRadioButton(QStringLiteral("Both"), l_pOptions);
    rbMaleFemale->setObjectName(QStringLiteral("rbMaleFemale"));
    rbMaleFemale->setChecked(true);
    cbTypes = new QComboBox(l_pOptions);
    cbTypes->setObjectName(QStringLiteral("cbTypes"));
    for (QWidget* l_pControl : {static_cast<QWidget*>(rbMale), static_cast<QWidget*>(rbFemale),
                                static_cast<QWidget*>(rbMaleFemale), static_cast<QWidget*>(cbTypes)}) {
        l_pOptionsLayout->addWidget(l_pControl);
    }
    l_pLayout->addWidget(l_pOptions);
    lbStrRefs = new QListWidget(this);
    lbStrRefs->setObjectName(QStringLiteral("lbStrRefs"));
    // The widget orders the names itself, so a visible row number says nothing about the position
    // in the filtered list.
    lbStrRefs->setSortingEnabled(true);
    l_pLayout->addWidget(lbStrRefs);
    auto* l_pButtons = new QHBoxLayout;
    bOk = new QPushButton(QStringLiteral("Ok"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bOk->setDefault(true);
    bCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    l_pButtons->addWidget(bOk);
    l_pButtons->addWidget(bCancel);
    l_pLayout->addLayout(l_pButtons);
    // Tags run from 1 in the order of this list and select the caption row, so the order must
    // match kLocalizeRows: the form is 1, the options box 2, the list 8.
    int l_nTag = 1;
    for (QObject* l_pControl : {static_cast<QObject*>(this), static_cast<QObject*>(l_pOptions),
                                static_cast<QObject*>(rbMale), static_cast<QObject*>(rbFemale),
                                static_cast<QObject*>(rbMaleFemale), static_cast<QObject*>(bOk),
                                static_cast<QObject*>(bCancel), static_cast<QObject*>(lbStrRefs)}) {
        qdv::forms::SetTag(l_pControl, l_nTag++);
    }
    LocalizeControls(this, soundsetselect_cpp::kLocalizeRows, static_cast<int>(std::size(soundsetselect_cpp::kLocalizeRows)));
    QObject::connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
    QObject::connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Form creation: the voices, the types after "all types", the list.
    Voices = std::make_unique<VoiceSetFile>();
    Voices->Load();
    cbTypes->clear();
    // The -1 stored as item data marks the entry that sets no type; the other entries store their
    // SOUNDSETTYPE row, which stays right when rows are skipped.
    cbTypes->addItem(TavToQString(GetTlkString(kAllTypesStrRef)), -1);
    std::unique_ptr<C2DA> l_pTypes = LoadToolset2DA("SOUNDSETTYPE");
    for (int32_t r = 0; l_pTypes != nullptr && r < l_pTypes->m_nNumRows; ++r) {
        int32_t l_nStrRef = 0;
        if (l_pTypes->GetINTEntry(r, CTavString("STRREF"), l_nStrRef) != 0 && l_nStrRef > 0) {
            cbTypes->addItem(TavToQString(GetTlkString(l_nStrRef)), r);
        }
    }
    cbTypes->setCurrentIndex(0);
    // Fills the list once by hand, since the signals are connected only afterwards and setting up
    // the type box therefore triggers no refresh.
    Refresh();
    for (QRadioButton* l_pRadio : {rbMale, rbFemale, rbMaleFemale}) {
        QObject::connect(l_pRadio, &QRadioButton::clicked, this, [this] { Refresh(); });
    }
    QObject::connect(cbTypes, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
    // The press has selected the name when the list reports it.
    QObject::connect(lbStrRefs, &QListWidget::itemPressed, this, [this] { lbStrRefsMouseDown(); });
}

TdlgSoundSetSelect::~TdlgSoundSetSelect() = default;

// The current item can be unselected, so both are checked; the name is empty when nothing is
// selected.
QString TdlgSoundSetSelect::GetSelectedName() const
{
    const QListWidgetItem* l_pItem = lbStrRefs->currentItem();
    return l_pItem != nullptr && l_pItem->isSelected() ? l_pItem->text() : QString();
}

void TdlgSoundSetSelect::Refresh()
{
    // Starts with no criteria; the "Both" button and the first type entry simply leave theirs
    // unset.
    VoiceSetFilter l_filter;
    if (rbMale->isChecked()) {
        l_filter.SetGender(0);
    } else if (rbFemale->isChecked()) {
        l_filter.SetGender(1);
    }
    if (cbTypes->currentIndex() > 0 && cbTypes->currentData().toInt() >= 0) {
        l_filter.SetType(cbTypes->currentData().toInt());
    }
    Voices->SetFilter(l_filter);
    lbStrRefs->clear();
    for (int32_t p = 0; p < Voices->GetCount(); ++p) {
        auto* l_pItem = new QListWidgetItem(TavToQString(Voices->GetEntry(p)->Label));
        // Stored before sorting moves the item: if positions 0 and 1 are "Zed" and "Ann", "Ann" is
        // shown first but still carries 1.
        l_pItem->setData(Qt::UserRole, p);
        lbStrRefs->addItem(l_pItem);
    }
}

// Fills SoundSet from the named resource and returns whether that worked. The bytes are parsed
// between Demand and Release, and Release is called only when Demand delivered data.
bool TdlgSoundSetSelect::ReadSoundSet(const CResRef& a_cResRef)
{
    SoundSetResource l_resource;
    l_resource.SetResRef(a_cResRef);
    CResSSF* l_pRes = l_resource.Resource();
    if (l_pRes == nullptr) {
        SoundSet->Clear();
        return false;
    }
    const auto* l_pData = static_cast<const uint8_t*>(l_pRes->Demand());
    const bool l_bRead = l_pData != nullptr && SoundSet->Load(l_pData, l_pRes->GetSize());
    if (l_pData != nullptr) {
        l_pRes->Release();
    }
    return l_bRead;
}

// Stops the sound that is playing, chooses the entry to play next and starts it. Pressing the
// position already loaded moves on by one entry, while another position reads its set and begins
// at kFirstPreviewEntry.
void TdlgSoundSetSelect::lbStrRefsMouseDown()
{
    QListWidgetItem* l_pItem = lbStrRefs->currentItem();
    if (g_pTavSound == nullptr || l_pItem == nullptr || !l_pItem->isSelected()) {
        return;
    }
    if (Preview != nullptr) {
        Preview->Stop();
    }
    const int32_t l_nPosition = l_pItem->data(Qt::UserRole).toInt();
    if (l_nPosition == LoadedSet) {
        ++EntryIndex;
    } else {
        const VoiceSetNode* l_pNode = Voices->GetEntry(l_nPosition);
        if (l_pNode == nullptr || !ReadSoundSet(l_pNode->ResRef)) {
            // No item has position -1, so the next press tries to read a set again instead of
            // stepping through this one.
            LoadedSet = -1;
            return;
        }
        LoadedSet = l_nPosition;
        EntryIndex = kFirstPreviewEntry;
    }
    CResRef l_cSound;
    bool l_bFound = false;
    // Looks for the next entry that names a sound, giving up after kPreviewTries. Stepping past
    // kLastEntry wraps to 0 at the top of the next pass, or on the next press if the tries ran
    // out.
    for (int32_t l_nTry = 0; l_nTry < kPreviewTries; ++l_nTry) {
        if (EntryIndex < 0 || EntryIndex > kLastEntry) {
            EntryIndex = 0;
        }
        uint8_t l_aName[16] = {};
        if (SoundSet->GetSoundResRef(EntryIndex, l_aName) && l_aName[0] != 0) {
            // A name may fill all 16 bytes without a terminator; the zeroed 17th byte ends the
            // string in that case.
            char l_aText[17] = {};
            std::copy(l_aName, l_aName + 16, l_aText);
            l_cSound = CResRef(l_aText);
            l_bFound = true;
            break;
        }
        ++EntryIndex;
    }
    // Returning here keeps LoadedSet and EntryIndex, so another press on the same item carries on
    // from the following entry.
    if (!l_bFound || !l_cSound.IsValid() || g_pTavResMan == nullptr ||
        g_pTavResMan->Exists(l_cSound, kWaveType, nullptr) == 0) {
        return;
    }
    // One source is created at the first playable sound and reused afterwards, so priority, volume
    // and 3D mode are set just once.
    if (Preview == nullptr) {
        Preview = std::make_unique<CTavSoundSource>(l_cSound);
        Preview->SetPriorityGroup(0);
        Preview->SetVolume(127);
        Preview->Set3D(0);
    } else {
        Preview->SetResRef(l_cSound, 0);
    }
    Preview->Play();
}
