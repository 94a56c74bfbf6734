/*
 * Builds the trap settings panel that an owner sheet embeds, and ties the chosen trap type to
 * three read-only figures from the "traps" table. The type list is sorted by name and stores the
 * table row as item data, so callers select and read rows, not list positions. Whether a DC field
 * is usable depends on the panel's own switch and on its check box together. Script names travel
 * both ways: lists refreshed here go to the owner through one callback, and changes to the two
 * script boxes are reported through another.
 */
#include "qdtoolset/trapframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <memory>

#include "platform/localize.h"
#include "qdtoolset/dlgresopen.h"
#include "qdtoolset/numberedit.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/scripteditor.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/twoda.h"

namespace trapframe_cpp {

constexpr uint16_t kScriptResType = 2009;
// Fits the single byte into which the trigger sheet casts both DC values.
constexpr int32_t kDCMaximum = 250;

// Rows by Tag.
const qdv::forms::LocalizeRow kCaptions[] = {
    {-1, -1, -1},       {7423, 7432, 7432}, {7424, -1, -1},    {7425, -1, -1},     {7426, -1, -1},
    {7427, -1, -1},     {7428, -1, -1},     {7429, -1, -1},    {7430, -1, -1},     {7431, -1, -1},
    {7457, -1, -1},     {10399, -1, -1},    {-1, 7276, 7277},  {7304, 7276, 7278}, {7183, 7279, 7280},
};
// The values are row numbers in kCaptions, so a new tag needs its row at the same place. Counting
// starts at 1 because Localize skips controls with tag 0.
enum Tag {
    kTagTrapType = 1, kTagDetection, kTagDisarm, kTagOnDisarm, kTagOnTriggered, kTagSetDC, kTagDetectMod,
    kTagDisarmMod, kTagDisarmable, kTagOneShot, kTagDetectable, kTagScript, kTagBrowse, kTagEdit
};

QLineEdit* ReadOnlyEdit(QWidget* a_pParent, const char* a_pName)
{
    auto* l_pEdit = new QLineEdit(a_pParent);
    l_pEdit->setObjectName(QString::fromLatin1(a_pName));
    l_pEdit->setReadOnly(true);
    return l_pEdit;
}

}  // namespace trapframe_cpp

using namespace trapframe_cpp;

// a_scriptList may be empty, in which case refreshed lists stay inside the panel. The signals are
// connected at the very end, so filling the controls here sets off none of the handlers.
TfrmTrap::TfrmTrap(QWidget* a_pOwner, ScriptListCallback a_scriptList)
    : QWidget(a_pOwner), m_scriptList(std::move(a_scriptList))
{
    setObjectName(QStringLiteral("frmTrap"));
    setProperty("LocalizeFrame", true);
    auto* l_pGrid = new QGridLayout(this);
    int l_nRow = 0;
    lTrapType = new QLabel(QStringLiteral("Trap Type"), this);
    qdv::forms::SetTag(lTrapType, kTagTrapType);
    cbTrapType = new QComboBox(this);
    cbTrapType->setObjectName(QStringLiteral("cbTrapType"));
    l_pGrid->addWidget(lTrapType, l_nRow, 0);
    // The post-increment on the last widget of a row moves on to the next row; the rows below
    // follow the same pattern.
    l_pGrid->addWidget(cbTrapType, l_nRow++, 1, 1, 3);

    xbTrapDetectable = new QCheckBox(QStringLiteral("Detectable"), this);
    qdv::forms::SetTag(xbTrapDetectable, kTagDetectable);
    lDetectionDC = new QLabel(QStringLiteral("Detection DC"), this);
    qdv::forms::SetTag(lDetectionDC, kTagDetection);
    eDetectionDC = new QLineEdit(this);
    eDetectionDC->setObjectName(QStringLiteral("eDetectionDC"));
    udDetectionDC = new QSpinBox(this);
    l_pGrid->addWidget(xbTrapDetectable, l_nRow, 0);
    l_pGrid->addWidget(lDetectionDC, l_nRow, 1);
    l_pGrid->addWidget(eDetectionDC, l_nRow, 2);
    l_pGrid->addWidget(udDetectionDC, l_nRow++, 3);

    xbTrapDisarmable = new QCheckBox(QStringLiteral("Disarmable"), this);
    qdv::forms::SetTag(xbTrapDisarmable, kTagDisarmable);
    lDisarmDC = new QLabel(QStringLiteral("Disarm DC"), this);
    qdv::forms::SetTag(lDisarmDC, kTagDisarm);
    eDisarmDC = new QLineEdit(this);
    eDisarmDC->setObjectName(QStringLiteral("eDisarmDC"));
    udDisarmDC = new QSpinBox(this);
    l_pGrid->addWidget(xbTrapDisarmable, l_nRow, 0);
    l_pGrid->addWidget(lDisarmDC, l_nRow, 1);
    l_pGrid->addWidget(eDisarmDC, l_nRow, 2);
    l_pGrid->addWidget(udDisarmDC, l_nRow++, 3);

    xbTrapOneShot = new QCheckBox(QStringLiteral("One Shot"), this);
    qdv::forms::SetTag(xbTrapOneShot, kTagOneShot);
    l_pGrid->addWidget(xbTrapOneShot, l_nRow++, 0);

    // AddScriptRow creates the four controls but does not place them; the loop below puts them in
    // the grid.
    AddScriptRow(this, "OnDisarm", lOnDisarm, cbOnDisarm, bBrowseOnDisarm, bEditOnDisarm);
    qdv::forms::SetTag(lOnDisarm, kTagOnDisarm);
    AddScriptRow(this, "OnTrapTriggered", lOnTrapTriggered, cbOnTrapTriggered, bBrowseOnTrapTriggered,
                 bEditOnTrapTriggered);
    qdv::forms::SetTag(lOnTrapTriggered, kTagOnTriggered);
    // The tuples copy the pointers, so this loop has to come after both AddScriptRow calls have
    // filled the members.
    for (auto [l_pLabel, l_pCombo, l_pBrowse, l_pEdit] :
         {std::tuple{lOnDisarm, cbOnDisarm, bBrowseOnDisarm, bEditOnDisarm},
          std::tuple{lOnTrapTriggered, cbOnTrapTriggered, bBrowseOnTrapTriggered, bEditOnTrapTriggered}}) {
        l_pGrid->addWidget(l_pLabel, l_nRow, 0);
        l_pGrid->addWidget(l_pCombo, l_nRow, 1);
        l_pGrid->addWidget(l_pBrowse, l_nRow, 2);
        l_pGrid->addWidget(l_pEdit, l_nRow++, 3);
    }

    lSetDC = new QLabel(QStringLiteral("Set DC"), this);
    qdv::forms::SetTag(lSetDC, kTagSetDC);
    eSetDC = ReadOnlyEdit(this, "eSetDC");
    lDetectDCMod = new QLabel(QStringLiteral("Detect DC Mod when set by Thief"), this);
    qdv::forms::SetTag(lDetectDCMod, kTagDetectMod);
    eDetectDCMod = ReadOnlyEdit(this, "eDetectDCMod");
    lDisarmDCMod = new QLabel(QStringLiteral("Disarm DC Mod when set by Thief"), this);
    qdv::forms::SetTag(lDisarmDCMod, kTagDisarmMod);
    eDisarmDCMod = ReadOnlyEdit(this, "eDisarmDCMod");
    for (auto [l_pLabel, l_pEdit] : {std::pair{lSetDC, eSetDC}, std::pair{lDetectDCMod, eDetectDCMod},
                                     std::pair{lDisarmDCMod, eDisarmDCMod}}) {
        l_pGrid->addWidget(l_pLabel, l_nRow, 0);
        l_pGrid->addWidget(l_pEdit, l_nRow++, 1);
    }

    Localize();
    QStringList l_scripts;
    ListModuleResourcesInto(kScriptResType, l_scripts);
    SetScriptList(l_scripts);
    LoadTrapTable();
    // Clear, SetDefaults and SetTrapEnabled use these two objects without a null check, so none of
    // them may be called earlier in the constructor.
    DetectionDC = new NumberEdit(eDetectionDC, udDetectionDC, 0, kDCMaximum);
    DisarmDC = new NumberEdit(eDisarmDC, udDisarmDC, 0, kDCMaximum);

    // currentIndexChanged also fires when code changes the selection, so the figures follow
    // SelectTrapRow as well as the user.
    connect(cbTrapType, &QComboBox::currentIndexChanged, this, [this] { ShowTrapTypeInfo(); });
    // clicked does not fire on setChecked, which is why Clear and SetDefaults end with
    // SetTrapEnabled to bring the DC fields in line.
    connect(xbTrapDetectable, &QCheckBox::clicked, this, [this] { xbTrapDetectableClick(); });
    connect(xbTrapDisarmable, &QCheckBox::clicked, this, [this] { xbTrapDisarmableClick(); });
    for (QComboBox* l_pCombo : {cbOnDisarm, cbOnTrapTriggered}) {
        // editTextChanged fires for texts set by code too. An owner that fills these boxes must
        // itself ignore the reports it causes, as the trigger sheet does with m_bShowing.
        connect(l_pCombo, &QComboBox::editTextChanged, this, [this, l_pCombo] { cbEventChange(l_pCombo); });
    }
    connect(bBrowseOnDisarm, &QPushButton::clicked, this, [this] { bBrowseEventClick(cbOnDisarm); });
    connect(bBrowseOnTrapTriggered, &QPushButton::clicked, this, [this] { bBrowseEventClick(cbOnTrapTriggered); });
    connect(bEditOnDisarm, &QPushButton::clicked, this, [this] { bEditEventClick(cbOnDisarm); });
    connect(bEditOnTrapTriggered, &QPushButton::clicked, this, [this] { bEditEventClick(cbOnTrapTriggered); });
}

// The pointers are passed by reference so that one routine can fill the members of either script
// row.
void TfrmTrap::AddScriptRow(QWidget* a_pParent, const char* a_pName, QLabel*& r_pLabel, QComboBox*& r_pCombo,
                            QPushButton*& r_pBrowse, QPushButton*& r_pEdit)
{
    const QString l_sName = QString::fromLatin1(a_pName);
    r_pLabel = new QLabel(l_sName, a_pParent);
    r_pCombo = new QComboBox(a_pParent);
    r_pCombo->setObjectName(QStringLiteral("cb") + l_sName);
    r_pCombo->setEditable(true);
    // Without this, pressing Return would add the typed text to the list, and an unknown name
    // would then look like an existing script.
    r_pCombo->setInsertPolicy(QComboBox::NoInsert);
    // The line edit exists once the box is editable, so this must follow setEditable.
    r_pCombo->lineEdit()->setMaxLength(16);
    qdv::forms::SetTag(r_pCombo, kTagScript);
    r_pBrowse = new QPushButton(QStringLiteral("..."), a_pParent);
    qdv::forms::SetTag(r_pBrowse, kTagBrowse);
    r_pEdit = new QPushButton(QStringLiteral("Edit"), a_pParent);
    qdv::forms::SetTag(r_pEdit, kTagEdit);
}

// Looks at all descendants and uses the tag as row number in this panel's own table. Its tags
// overlap those of the trigger sheet, where 1 is the OK button and here the trap type label, so
// the two tables can't be swapped.
void TfrmTrap::Localize()
{
    for (QWidget* l_pControl : findChildren<QWidget*>()) {
        if (qdv::forms::GetTag(l_pControl) > 0) {
            LocalizeControl(l_pControl, kCaptions, static_cast<int>(std::size(kCaptions)));
        }
    }
}

// The three value vectors get one entry for each table row and are indexed by row; the name list
// is shorter when names repeat. If the table can't be loaded, everything stays empty and no type
// is selected.
void TfrmTrap::LoadTrapTable()
{
    m_setDC.clear();
    m_detectMod.clear();
    m_disarmMod.clear();
    struct Entry {
        QString sName;
        int32_t nRow;
    };
    std::vector<Entry> l_names;
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA(CTavString("traps"));
    for (int32_t l_nRow = 0; l_pTable != nullptr && l_nRow < l_pTable->m_nNumRows; ++l_nRow) {
        // Set to 0 for each row, so a failed read does not carry over the value of the row before.
        int32_t l_nStrRef = 0;
        l_pTable->GetINTEntry(l_nRow, CTavString("TrapName"), l_nStrRef);
        const QString l_sName = TavToQString(GetTlkString(l_nStrRef));
        // A name listed already keeps its place and takes the later row.
        const auto l_found = std::find_if(l_names.begin(), l_names.end(), [&](const Entry& a_entry) {
            return QString::compare(a_entry.sName, l_sName, Qt::CaseInsensitive) == 0;
        });
        // Example: rows 0 "Spike", 1 "Gas" and 2 "spike" give two items, Gas with row 1 and Spike
        // with row 2.
        if (l_found != l_names.end()) {
            l_found->nRow = l_nRow;
        } else {
            l_names.push_back({l_sName, l_nRow});
        }
        int32_t l_nValue = 0;
        l_pTable->GetINTEntry(l_nRow, CTavString("SetDC"), l_nValue);
        // Also done for repeated names; otherwise the index would no longer be the row.
        m_setDC.push_back(l_nValue);
        l_nValue = 0;
        l_pTable->GetINTEntry(l_nRow, CTavString("DetectDCMod"), l_nValue);
        m_detectMod.push_back(l_nValue);
        l_nValue = 0;
        l_pTable->GetINTEntry(l_nRow, CTavString("DisarmDCMod"), l_nValue);
        m_disarmMod.push_back(l_nValue);
    }
    std::stable_sort(l_names.begin(), l_names.end(), [](const Entry& a_left, const Entry& a_right) {
        return QString::compare(a_left.sName, a_right.sName, Qt::CaseInsensitive) < 0;
    });
    const QSignalBlocker l_block(cbTrapType);
    cbTrapType->clear();
    for (const Entry& l_entry : l_names) {
        cbTrapType->addItem(l_entry.sName, l_entry.nRow);
    }
    // A box that was empty selects its first item as soon as one is added; this takes that
    // selection back.
    cbTrapType->setCurrentIndex(-1);
}

// a_pData is handed back unchanged with each report. Callers that capture what they need can pass
// null.
void TfrmTrap::SetChangeCallback(ChangeCallback a_callback, void* a_pData)
{
    m_change = std::move(a_callback);
    m_pChangeData = a_pData;
}

void TfrmTrap::Clear()
{
    cbTrapType->setCurrentIndex(-1);
    // Called directly because a box already at -1 sends no change signal.
    ShowTrapTypeInfo();
    DetectionDC->SetValue(0);
    DisarmDC->SetValue(0);
    xbTrapDetectable->setChecked(true);
    xbTrapDisarmable->setChecked(true);
    xbTrapOneShot->setChecked(false);
    for (QComboBox* l_pCombo : {cbOnDisarm, cbOnTrapTriggered}) {
        // Keeps the emptying from being reported to the owner as a script change.
        const QSignalBlocker l_block(l_pCombo);
        l_pCombo->setCurrentIndex(-1);
        l_pCombo->setEditText(QString());
    }
    SetTrapEnabled(m_bEnabled);
}

void TfrmTrap::SetDefaults()
{
    // Takes the second item if there is one, else the single item, else none: 5 items give 1, 1
    // gives 0 and 0 gives -1.
    cbTrapType->setCurrentIndex(cbTrapType->count() > 1 ? 1 : cbTrapType->count() - 1);
    ShowTrapTypeInfo();
    DetectionDC->SetValue(0);
    DisarmDC->SetValue(0);
    xbTrapDetectable->setChecked(true);
    xbTrapDisarmable->setChecked(true);
    // A new trap starts as one-shot, whereas Clear leaves the box off.
    xbTrapOneShot->setChecked(true);
    SetTrapEnabled(m_bEnabled);
}

// The DC fields are not in the list because their state also depends on their check boxes, which
// are read after the switch is stored.
void TfrmTrap::SetTrapEnabled(bool a_bEnabled)
{
    m_bEnabled = a_bEnabled;
    for (QWidget* l_pControl : std::initializer_list<QWidget*>{
             lTrapType, cbTrapType, xbTrapDetectable, xbTrapDisarmable, xbTrapOneShot, lOnDisarm, cbOnDisarm,
             bBrowseOnDisarm, bEditOnDisarm, lOnTrapTriggered, cbOnTrapTriggered, bBrowseOnTrapTriggered,
             bEditOnTrapTriggered, lSetDC, eSetDC, lDetectDCMod, eDetectDCMod, lDisarmDCMod, eDisarmDCMod}) {
        l_pControl->setEnabled(a_bEnabled);
    }
    const bool l_bDetection = a_bEnabled && xbTrapDetectable->isChecked();
    lDetectionDC->setEnabled(l_bDetection);
    DetectionDC->SetEnabled(l_bDetection);
    const bool l_bDisarm = a_bEnabled && xbTrapDisarmable->isChecked();
    lDisarmDC->setEnabled(l_bDisarm);
    DisarmDC->SetEnabled(l_bDisarm);
}

void TfrmTrap::RefreshTrapTypeInfo()
{
    ShowTrapTypeInfo();
}

void TfrmTrap::ShowTrapTypeInfo()
{
    const int l_nIndex = cbTrapType->currentIndex();
    if (l_nIndex < 0 || l_nIndex >= cbTrapType->count()) {
        eSetDC->clear();
        eDetectDCMod->clear();
        eDisarmDCMod->clear();
        return;
    }
    const int32_t l_nRow = cbTrapType->itemData(l_nIndex).toInt();
    // A row outside the loaded values leaves the figures as they are, while no selection clears
    // them.
    if (l_nRow < 0 || static_cast<size_t>(l_nRow) >= m_setDC.size()) {
        return;
    }
    eSetDC->setText(QString::number(m_setDC[static_cast<size_t>(l_nRow)]));
    eDetectDCMod->setText(QString::number(m_detectMod[static_cast<size_t>(l_nRow)]));
    eDisarmDCMod->setText(QString::number(m_disarmMod[static_cast<size_t>(l_nRow)]));
}

void TfrmTrap::SelectTrapRow(int32_t a_nRow)
{
    // findData gives -1 for a row that no item carries, so such a row deselects the type.
    cbTrapType->setCurrentIndex(cbTrapType->findData(a_nRow));
}

// -1 means no type is selected; callers must test for it before casting to the stored byte.
int32_t TfrmTrap::SelectedTrapRow() const
{
    const int l_nIndex = cbTrapType->currentIndex();
    return l_nIndex < 0 ? -1 : cbTrapType->itemData(l_nIndex).toInt();
}

void TfrmTrap::xbTrapDetectableClick()
{
    const bool l_bOn = m_bEnabled && xbTrapDetectable->isChecked();
    lDetectionDC->setEnabled(l_bOn);
    DetectionDC->SetEnabled(l_bOn);
}

void TfrmTrap::xbTrapDisarmableClick()
{
    const bool l_bOn = m_bEnabled && xbTrapDisarmable->isChecked();
    lDisarmDC->setEnabled(l_bOn);
    DisarmDC->SetEnabled(l_bOn);
}

void TfrmTrap::SetScriptList(const QStringList& a_names)
{
    for (QComboBox* l_pCombo : {cbOnDisarm, cbOnTrapTriggered}) {
        const QSignalBlocker l_block(l_pCombo);
        // Clearing the list also wipes the typed text, so it is saved and put back. A name that is
        // not in the new list survives this way.
        const QString l_sText = l_pCombo->currentText();
        l_pCombo->clear();
        l_pCombo->addItems(a_names);
        l_pCombo->setCurrentIndex(-1);
        l_pCombo->setEditText(l_sText);
    }
}

// The owner comes first. If its callback fills this panel too, as the trigger sheet's does, the
// second pass gives the same result because the texts are kept.
void TfrmTrap::ForwardScriptList(const QStringList& a_names)
{
    if (m_scriptList) {
        m_scriptList(a_names);
    }
    SetScriptList(a_names);
}

void TfrmTrap::Changed(QComboBox* a_pCombo)
{
    if (m_change) {
        m_change(a_pCombo, m_pChangeData);
    }
}

void TfrmTrap::cbEventChange(QComboBox* a_pCombo)
{
    // Validated first, so that the owner reads the text as validation left it.
    ValidateResRefCombo(a_pCombo);
    Changed(a_pCombo);
}

void TfrmTrap::bBrowseEventClick(QComboBox* a_pCombo)
{
    const TResourceFill l_fill = [this](QWidget*, const QStringList& a_names) { ForwardScriptList(a_names); };
    BrowseResourceForCombo(this, a_pCombo, kScriptResType, QString(), l_fill, this);
    // Sent after each browse, even if the name stayed the same.
    Changed(a_pCombo);
}

void TfrmTrap::bEditEventClick(QComboBox* a_pCombo)
{
    // The lambda lists the scripts afresh when the editor asks for it, so a script created there
    // can be chosen here and in the owner's boxes.
    EditScriptOfCombo(this, QStringToTav(a_pCombo->currentText()), a_pCombo, false, true, [this] {
        QStringList l_names;
        ListModuleResourcesInto(kScriptResType, l_names);
        ForwardScriptList(l_names);
    });
    Changed(a_pCombo);
}
