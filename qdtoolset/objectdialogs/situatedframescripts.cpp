/*
 * Edits the script names of doors and placeables in fourteen rows, each with a caption, an
 * editable combo and browse and edit buttons. kRowInfo drives the rows: Field turns an object and
 * a row number into the script field behind it, or null where the object's kind has none, and the
 * load and save methods go through it. One path handles a single object; the other keeps a list of
 * objects, shows what they share and writes back just the rows marked as changed. m_bShowing keeps
 * fills from an object from being marked. Script sets carry the rows to and from a file.
 */
#include "qdtoolset/situatedframescripts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/localize.h"
#include "qdtoolset/dlgresopen.h"
#include "qdtoolset/propertyset.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/scripteditor.h"
#include "qdtoolset/tlkstrings.h"

namespace situatedframescripts_cpp {

constexpr uint16_t kScriptResType = 2009;
constexpr int32_t kStrRefDoorClick = 7549;
constexpr int32_t kStrRefPlaceableClick = 7434;
constexpr int kTagCombo = 1;
constexpr int kTagBrowse = 2;
constexpr int kTagEdit = 3;
constexpr int kTagLoad = 4;
constexpr int kTagSave = 5;
// Caption tags follow the row number, so row 10, OnClick, has tag 6 + 10 = 16. Tags 1 to 5 belong
// to controls whose texts do not depend on the row.
constexpr int kTagFirstCaption = 6;

// Indexes of the situated data's scripts (kSituatedScriptLabels).
constexpr int kClosed = 0, kDamaged = 1, kDeath = 2, kHeartbeat = 4, kLock = 5, kMelee = 6, kOpen = 7,
              kSpellCast = 8, kUnlock = 10, kUserDefined = 11, kClick = 12;

}  // namespace situatedframescripts_cpp

using namespace situatedframescripts_cpp;

TQDDoor* AsDoor(TQDSituated* a_pObject)
{
    return dynamic_cast<TQDDoor*>(a_pObject);
}

TQDPlaceable* AsPlaceable(TQDSituated* a_pObject)
{
    return dynamic_cast<TQDPlaceable*>(a_pObject);
}

// The position in this table is the row number. The kOn constants index the panels and combos
// built from it, so their values and this order must agree. The third value is the index into
// m_aScripts, or -1 where the script is a member of the door or placeable class and Field has to
// pick it. The script set key is separate from name and caption: row OnMeleeAttacked has the key
// OnPhysicalAttacked, and OnClick is captioned 7549 but keyed with 7434.
const std::array<TfraSituatedScripts::RowInfo, TfraSituatedScripts::kRows> TfraSituatedScripts::kRowInfo = {{
    {"OnClosed", 7546, kClosed, {"OnClose", 7546}},
    {"OnDamaged", 2307, kDamaged, {"OnDamaged", 2307}},
    {"OnDeath", 2313, kDeath, {"OnDeath", 2313}},
    {"OnLock", 7542, kLock, {"OnLock", 7542}},
    {"OnMeleeAttacked", 2306, kMelee, {"OnPhysicalAttacked", 2306}},
    {"OnOpen", 7543, kOpen, {"OnOpen", 7543}},
    {"OnSpellCastAt", 2305, kSpellCast, {"OnSpellCast", 2305}},
    {"OnUnlocked", 7539, kUnlock, {"OnUnlock", 7539}},
    {"OnUserDefined", 7233, kUserDefined, {"OnUserDefined", 2314}},
    {"OnHeartbeat", 7232, kHeartbeat, {"OnHeartbeat", 7232}},
    {"OnClick", 7549, kClick, {"OnClick", 7434}},
    {"OnInvDisturbed", 7505, -1, {"OnDisturbed", 7505}},
    {"OnUsed", 7540, -1, {"OnUse", 7540}},
    {"OnFailToOpen", 7538, -1, {"OnFailToOpen", 7538}},
}};

const std::array<int, TfraSituatedScripts::kRows> TfraSituatedScripts::kReadOrder = {
    kOnClick, kOnClosed, kOnDamaged, kOnDeath, kOnFailToOpen, kOnInvDisturbed, kOnHeartbeat,
    kOnLock, kOnMeleeAttacked, kOnOpen, kOnSpellCastAt, kOnUnlocked, kOnUsed, kOnUserDefined};
// The script set callbacks receive a position in the key list, not a row, so they must map it
// through the array that made the list. The two orders differ in one place: position 7 is OnLock
// when reading and OnMeleeAttacked when writing.
const std::array<int, TfraSituatedScripts::kRows> TfraSituatedScripts::kWriteOrder = {
    kOnClick, kOnClosed, kOnDamaged, kOnDeath, kOnFailToOpen, kOnInvDisturbed, kOnHeartbeat,
    kOnMeleeAttacked, kOnLock, kOnOpen, kOnSpellCastAt, kOnUnlocked, kOnUsed, kOnUserDefined};

std::vector<ScriptSetKey> TfraSituatedScripts::ReadOrderKeys()
{
    std::vector<ScriptSetKey> l_keys;
    for (const int l_nRow : kReadOrder) {
        l_keys.push_back(kRowInfo[static_cast<size_t>(l_nRow)].key);
    }
    return l_keys;
}

std::vector<ScriptSetKey> TfraSituatedScripts::WriteOrderKeys()
{
    std::vector<ScriptSetKey> l_keys;
    for (const int l_nRow : kWriteOrder) {
        l_keys.push_back(kRowInfo[static_cast<size_t>(l_nRow)].key);
    }
    return l_keys;
}

TfraSituatedScripts::TfraSituatedScripts(QWidget* a_pOwner) : QWidget(a_pOwner)
{
    setObjectName(QStringLiteral("fraSituatedScripts"));
    setProperty("LocalizeFrame", true);
    auto* l_pLayout = new QVBoxLayout(this);
    for (size_t l_n = 0; l_n < kRows; ++l_n) {
        const QString l_sName = QString::fromLatin1(kRowInfo[l_n].pName);
        auto* l_pPanel = new QWidget(this);
        auto* l_pRow = new QHBoxLayout(l_pPanel);
        l_pRow->setContentsMargins(0, 0, 0, 0);
        m_aPanels[l_n] = l_pPanel;
        m_aCaptions[l_n] = new QLabel(l_sName, l_pPanel);
        m_aCaptions[l_n]->setObjectName(QStringLiteral("st") + l_sName);
        qdv::forms::SetTag(m_aCaptions[l_n], kTagFirstCaption + static_cast<int>(l_n));
        m_aCombos[l_n] = new QComboBox(l_pPanel);
        m_aCombos[l_n]->setObjectName(QStringLiteral("cb") + l_sName);
        // setEditable has to come first, because lineEdit() is null on a combo that is not
        // editable. NoInsert keeps typed names out of the drop-down list.
        m_aCombos[l_n]->setEditable(true);
        m_aCombos[l_n]->setInsertPolicy(QComboBox::NoInsert);
        m_aCombos[l_n]->lineEdit()->setMaxLength(16);
        qdv::forms::SetTag(m_aCombos[l_n], kTagCombo);
        m_aBrowse[l_n] = new QPushButton(QStringLiteral("..."), l_pPanel);
        m_aBrowse[l_n]->setObjectName(QStringLiteral("bBrowse") + l_sName);
        qdv::forms::SetTag(m_aBrowse[l_n], kTagBrowse);
        m_aEdit[l_n] = new QPushButton(QStringLiteral("Edit"), l_pPanel);
        m_aEdit[l_n]->setObjectName(QStringLiteral("bEdit") + l_sName);
        qdv::forms::SetTag(m_aEdit[l_n], kTagEdit);
        l_pRow->addWidget(m_aCaptions[l_n]);
        l_pRow->addWidget(m_aCombos[l_n], 1);
        l_pRow->addWidget(m_aBrowse[l_n]);
        l_pRow->addWidget(m_aEdit[l_n]);
        l_pLayout->addWidget(l_pPanel);
        const int l_nRow = static_cast<int>(l_n);
        // editTextChanged covers typing and text set by code; activated also reports a pick of the
        // entry already shown, which changes no text.
        connect(m_aCombos[l_n], &QComboBox::editTextChanged, this, [this, l_nRow] { cbOnEventChange(l_nRow); });
        connect(m_aCombos[l_n], &QComboBox::activated, this, [this, l_nRow] { cbOnEventChange(l_nRow); });
        connect(m_aBrowse[l_n], &QPushButton::clicked, this, [this, l_nRow] { bBrowseClick(l_nRow); });
        connect(m_aEdit[l_n], &QPushButton::clicked, this, [this, l_nRow] { bEditClick(l_nRow); });
    }
    auto* l_pButtons = new QHBoxLayout();
    bLoadScriptSet = new QPushButton(QStringLiteral("Load Script Set"), this);
    bSaveScriptSet = new QPushButton(QStringLiteral("Save Script Set"), this);
    qdv::forms::SetTag(bLoadScriptSet, kTagLoad);
    qdv::forms::SetTag(bSaveScriptSet, kTagSave);
    l_pButtons->addWidget(bLoadScriptSet);
    l_pButtons->addWidget(bSaveScriptSet);
    l_pButtons->addStretch();
    l_pLayout->addLayout(l_pButtons);
    connect(bLoadScriptSet, &QPushButton::clicked, this, [this] { bLoadScriptSetClick(); });
    connect(bSaveScriptSet, &QPushButton::clicked, this, [this] { bSaveScriptSetClick(); });
    // Localize gives OnClick the door caption from kRowInfo and SetObjectKind then sets the one
    // for the kind, so these calls must keep their order. The marks are cleared last so that the
    // frame starts unchanged.
    Localize();
    RefillScripts();
    SetObjectKind(0);
    ClearChangeMarks();
}

void TfraSituatedScripts::Localize()
{
    std::vector<qdv::forms::LocalizeRow> l_rows(kTagFirstCaption + kRows, {-1, -1, -1});
    l_rows[kTagCombo] = {-1, 7276, 7277};
    l_rows[kTagBrowse] = {7304, 7276, 7278};
    l_rows[kTagEdit] = {7183, 7279, 7280};
    l_rows[kTagLoad] = {3748, -1, -1};
    l_rows[kTagSave] = {3747, -1, -1};
    for (size_t l_n = 0; l_n < kRows; ++l_n) {
        l_rows[kTagFirstCaption + l_n] = {kRowInfo[l_n].nCaptionStrRef, -1, -1};
    }
    // The frame localises itself: its own controls only, through the one table.
    for (QWidget* l_pControl : findChildren<QWidget*>()) {
        if (qdv::forms::GetTag(l_pControl) > 0) {
            LocalizeControl(l_pControl, l_rows.data(), static_cast<int>(l_rows.size()));
        }
    }
}

// Any value other than 1 means doors, which have OnFailToOpen; 1 means placeables, which have
// OnInvDisturbed and OnUsed. Hidden rows keep their text, and it is Field that stops it from
// reaching an object of the wrong kind.
void TfraSituatedScripts::SetObjectKind(int a_nKind)
{
    m_nKind = a_nKind == 1 ? 1 : 0;
    const bool l_bDoor = m_nKind == 0;
    m_aPanels[kOnClick]->setVisible(true);
    m_aPanels[kOnFailToOpen]->setVisible(l_bDoor);
    m_aPanels[kOnInvDisturbed]->setVisible(!l_bDoor);
    m_aPanels[kOnUsed]->setVisible(!l_bDoor);
    m_aCaptions[kOnClick]->setText(TavToQString(GetTlkString(l_bDoor ? kStrRefDoorClick : kStrRefPlaceableClick)));
}

// Blanks the rows without marking them. It ends by clearing m_bShowing, a plain flag and not a
// counter, so a caller that goes on filling rows has to set the flag again.
void TfraSituatedScripts::SetDefaults()
{
    m_bShowing = true;
    for (QComboBox* l_pCombo : m_aCombos) {
        l_pCombo->setCurrentIndex(-1);
        l_pCombo->setEditText(QString());
    }
    m_bShowing = false;
}

void TfraSituatedScripts::SetScriptList(const QStringList& a_names)
{
    m_bShowing = true;
    for (QComboBox* l_pCombo : m_aCombos) {
        // Resetting the items and the index loses the text of an editable combo, so the name is
        // kept and put back last. A name that is not in the new list survives too.
        const QString l_sText = l_pCombo->currentText();
        l_pCombo->clear();
        l_pCombo->addItems(a_names);
        l_pCombo->setCurrentIndex(-1);
        l_pCombo->setEditText(l_sText);
    }
    m_bShowing = false;
}

void TfraSituatedScripts::RefillScripts()
{
    QStringList l_names;
    ListModuleResourcesInto(kScriptResType, l_names);
    SetScriptList(l_names);
}

// The pointer leads into the object itself, so writing through it changes the object. Null comes
// back for a null object, a row out of range, or a row the object's kind lacks, such as OnUsed on
// a door; callers skip those rows.
CResRef* TfraSituatedScripts::Field(TQDSituated* a_pObject, int a_nRow)
{
    if (a_pObject == nullptr || a_nRow < 0 || a_nRow >= kRows) {
        return nullptr;
    }
    const int l_nShared = kRowInfo[static_cast<size_t>(a_nRow)].nShared;
    if (l_nShared >= 0) {
        return &a_pObject->m_aScripts[l_nShared];
    }
    if (a_nRow == kOnFailToOpen) {
        TQDDoor* l_pDoor = AsDoor(a_pObject);
        return l_pDoor != nullptr ? &l_pDoor->OnFailToOpen : nullptr;
    }
    TQDPlaceable* l_pPlaceable = AsPlaceable(a_pObject);
    if (l_pPlaceable == nullptr) {
        return nullptr;
    }
    return a_nRow == kOnInvDisturbed ? &l_pPlaceable->OnInvDisturbed : &l_pPlaceable->OnUsed;
}

void TfraSituatedScripts::ShowName(int a_nRow, const CResRef& a_cName)
{
    m_aCombos[static_cast<size_t>(a_nRow)]->setEditText(TavToQString(ResRefToString(a_cName)));
}

void TfraSituatedScripts::LoadFromObject(TQDSituated* a_pObject)
{
    SetDefaults();
    // SetDefaults has just cleared the flag; without this line each ShowName that changes a text
    // would mark its row.
    m_bShowing = true;
    for (int l_nRow = 0; l_nRow < kRows; ++l_nRow) {
        if (const CResRef* l_pField = Field(a_pObject, l_nRow)) {
            ShowName(l_nRow, *l_pField);
        }
    }
    m_bShowing = false;
    ClearChangeMarks();
}

// Writes each row the object has, marked or not, so a blank combo clears the script. SaveToObjects
// is the one that honours the marks.
void TfraSituatedScripts::SaveToObject(TQDSituated* a_pObject) const
{
    for (int l_nRow = 0; l_nRow < kRows; ++l_nRow) {
        if (CResRef* l_pField = Field(a_pObject, l_nRow)) {
            *l_pField = CResRef(QStringToTav(Combo(l_nRow)->currentText()).CStr());
        }
    }
}

// Keeps the bare pointer, so the object must stay alive until the last save. Each call reloads the
// rows and clears the marks, which discards typed names, so the objects have to be added before
// the user edits.
void TfraSituatedScripts::AddObject(TQDSituated* a_pObject)
{
    if (a_pObject == nullptr) {
        return;
    }
    m_objects.push_back(a_pObject);
    LoadFromObjects();
}

// Shows a name where the objects agree and a blank where they do not: with OnDeath set to a, a and
// b in three objects, the row stays blank. The row is left unmarked, so a blank that means
// disagreement does not overwrite the objects' own names.
void TfraSituatedScripts::LoadFromObjects()
{
    SetDefaults();
    if (m_objects.empty()) {
        ClearChangeMarks();
        return;
    }
    m_bShowing = true;
    TQDSituated* l_pFirst = m_objects.front();
    for (int l_nRow = 0; l_nRow < kRows; ++l_nRow) {
        const CResRef* l_pReference = Field(l_pFirst, l_nRow);
        if (l_pReference == nullptr) {
            continue;
        }
        bool l_bMixed = false;
        for (size_t l_n = 1; l_n < m_objects.size() && !l_bMixed; ++l_n) {
            const CResRef* l_pOther = Field(m_objects[l_n], l_nRow);
            // Kind rows need every object to be of the first one's kind.
            l_bMixed = l_pOther == nullptr || !(*l_pOther == *l_pReference);
        }
        if (!l_bMixed) {
            ShowName(l_nRow, *l_pReference);
        }
    }
    m_bShowing = false;
    ClearChangeMarks();
}

// A marked row goes to each object that has the field, even when its text is blank: typing a name
// and erasing it again clears that script in all of them. The marks stay set afterwards.
void TfraSituatedScripts::SaveToObjects() const
{
    if (!IsChanged()) {
        return;
    }
    for (TQDSituated* l_pObject : m_objects) {
        for (int l_nRow = 0; l_nRow < kRows; ++l_nRow) {
            if (!m_aChanged[static_cast<size_t>(l_nRow)]) {
                continue;
            }
            if (CResRef* l_pField = Field(l_pObject, l_nRow)) {
                *l_pField = CResRef(QStringToTav(Combo(l_nRow)->currentText()).CStr());
            }
        }
    }
}

bool TfraSituatedScripts::IsChanged() const
{
    for (const bool l_bChanged : m_aChanged) {
        if (l_bChanged) {
            return true;
        }
    }
    return false;
}

void TfraSituatedScripts::ClearChangeMarks()
{
    m_aChanged.fill(false);
}

void TfraSituatedScripts::cbOnEventChange(int a_nRow)
{
    if (m_bShowing) {
        return;
    }
    ValidateResRefCombo(Combo(a_nRow));
    m_aChanged[static_cast<size_t>(a_nRow)] = true;
}

void TfraSituatedScripts::bBrowseClick(int a_nRow)
{
    const TResourceFill l_fill = [this](QWidget*, const QStringList& a_names) { SetScriptList(a_names); };
    BrowseResourceForCombo(this, Combo(a_nRow), kScriptResType, QString(), l_fill, this);
}

// A handler installed for the row replaces the standard editing. Otherwise the script named in the
// combo is passed on, with a callback that refills the name lists.
void TfraSituatedScripts::bEditClick(int a_nRow)
{
    if (EditHandlers[static_cast<size_t>(a_nRow)]) {
        EditHandlers[static_cast<size_t>(a_nRow)]();
        return;
    }
    QComboBox* l_pCombo = Combo(a_nRow);
    EditScriptOfCombo(this, QStringToTav(l_pCombo->currentText()), l_pCombo, false, true, [this] { RefillScripts(); });
}

void TfraSituatedScripts::bLoadScriptSetClick()
{
    const QString l_sFile = AskScriptSetToLoad(this);
    if (!l_sFile.isEmpty()) {
        LoadScriptSet(l_sFile);
    }
}

void TfraSituatedScripts::bSaveScriptSetClick()
{
    const QString l_sFile = AskScriptSetToSave(this);
    if (!l_sFile.isEmpty()) {
        SaveScriptSet(l_sFile);
    }
}

void TfraSituatedScripts::LoadScriptSet(const QString& a_sFile)
{
    const TPropertySet l_set(QStringToTav(a_sFile));
    // A name loaded into a row counts as a change: the editor of several objects writes it on OK.
    ReadScriptSet(l_set, ReadOrderKeys(), [this](size_t a_nIndex, const CTavString& a_sValue) {
        QComboBox* l_pCombo = Combo(kReadOrder[a_nIndex]);
        l_pCombo->setEditText(TavToQString(a_sValue));
        // setEditText signals nothing when the name equals the text already shown, so the row is
        // marked by a direct call. Otherwise SaveToObjects would skip such a row.
        cbOnEventChange(kReadOrder[a_nIndex]);
    });
}

bool TfraSituatedScripts::SaveScriptSet(const QString& a_sFile)
{
    TPropertySet l_set(QStringToTav(a_sFile));
    WriteScriptSet(
        l_set, WriteOrderKeys(),
        [this](size_t a_nIndex) { return QStringToTav(Combo(kWriteOrder[a_nIndex])->currentText()); },
        [this](size_t a_nIndex) {
            // True for a row that the current kind hides: OnFailToOpen for placeables,
            // OnInvDisturbed and OnUsed for doors. Rows that both kinds share answer false.
            const int l_nRow = kWriteOrder[a_nIndex];
            return (l_nRow == kOnFailToOpen || l_nRow == kOnInvDisturbed || l_nRow == kOnUsed) && !IsRowVisible(l_nRow);
        });
    return SaveScriptSetReporting(this, l_set);
}
