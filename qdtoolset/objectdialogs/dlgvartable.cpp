/*
 * Shows a table of script variables in a modal dialog where they can be added, replaced, deleted
 * and sorted. Edits go to m_pWorking, a private copy filled by LoadFrom; OK copies it back into
 * the caller's table and Cancel leaves that table alone. List rows carry raw pointers to the
 * variables in m_pWorking, so a row must not outlive its variable. Selecting a row fills the edit
 * fields, and changes to the fields drive the buttons through UpdateButtons. While the code itself
 * rebuilds or reorders rows it sets m_bShowing, which stops the selection handler from overwriting
 * those fields.
 */
#include "qdtoolset/dlgvartable.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/qdtftvar.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"

namespace dlgvartable_cpp {

constexpr int32_t kStrRefCaption = 63840;
constexpr int kDeleteKey = 46;
const char* const kDuplicateText =
    "A variable with the current name and type already exists. Edit that one directly if you wish to change it "
    "or remove it.";

// Rows by Tag: the form, OK, Cancel, the list (none), the three labels, Replace, Add, Delete.
const qdv::forms::LocalizeRow kCaptions[] = {
    {-1, -1, -1},    {7922, -1, -1}, {5197, -1, -1}, {67, -1, -1},   {-1, -1, -1},   {67072, -1, -1},
    {966, -1, -1},   {3048, -1, -1}, {7346, -1, -1}, {62476, -1, -1}, {7841, -1, -1},
};

// The whole text as a 32-bit integer; false for anything else, a number outside 32 bits included.
bool StrictInt(const QString& a_sText, int32_t& r_nValue)
{
    // Characters outside Latin-1 turn into '?', which strtoll does not accept, so such text is
    // refused.
    const QByteArray l_bytes = a_sText.toLatin1();
    if (l_bytes.isEmpty() || a_sText.contains(QLatin1Char(' '))) {
        return false;
    }
    const char* l_pBegin = l_bytes.constData();
    char* l_pEnd = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would look like a failure.
    errno = 0;
    const long long l_nValue = std::strtoll(l_pBegin, &l_pEnd, 10);
    // The end pointer must reach the terminator: "12x" stops at 'x' and fails. The 32-bit limits
    // are tested on the 64-bit result, before the cast could cut it.
    if (errno != 0 || l_pEnd == l_pBegin || *l_pEnd != '\0' || l_nValue < INT32_MIN || l_nValue > INT32_MAX) {
        return false;
    }
    r_nValue = static_cast<int32_t>(l_nValue);
    return true;
}

// Parses with the C locale, so the decimal sign is a point whatever the user's settings, matching
// what ValueText writes. On failure r_fValue keeps the caller's value.
bool StrictFloat(const QString& a_sText, float& r_fValue)
{
    bool l_bOk = false;
    const double l_dValue = QLocale::c().toDouble(a_sText.trimmed(), &l_bOk);
    if (!l_bOk) {
        return false;
    }
    r_fValue = static_cast<float>(l_dValue);
    return true;
}

// Names sort by their bytes without regard to ASCII case.
int CompareNoCase(const QString& a_sLeft, const QString& a_sRight)
{
    return QString::compare(a_sLeft, a_sRight, Qt::CaseInsensitive);
}

int CompareLocaleNoCase(const QString& a_sLeft, const QString& a_sRight)
{
    return QString::localeAwareCompare(a_sLeft.toLower(), a_sRight.toLower());
}

QString Name(const TQDScriptVariable& a_variable)
{
    return TavToQString(a_variable.GetName());
}

}  // namespace dlgvartable_cpp

using namespace dlgvartable_cpp;

// The dialog owns m_pWorking and deletes it; a_pTable stays the caller's, may be null, and must
// live until OK has stored into it.
TdlgVarTable::TdlgVarTable(QWidget* a_pOwner, TQDScriptVariableTable* a_pTable)
    : QDialog(a_pOwner), m_pTable(a_pTable), m_pWorking(new TQDScriptVariableTable)
{
    setObjectName(QStringLiteral("dlgVarTable"));
    setWindowTitle(QStringLiteral("Scripting Variables"));
    setModal(true);
    // The tag picks the control's row in kCaptions, counted from 0: tag 2 (OK) uses the third row.
    // A new control needs a matching row there.
    qdv::forms::SetTag(this, 1);
    auto* l_pLayout = new QVBoxLayout(this);
    lvVariables = new QTreeWidget(this);
    lvVariables->setObjectName(QStringLiteral("lvVariables"));
    qdv::forms::SetTag(lvVariables, 4);
    lvVariables->setColumnCount(3);
    lvVariables->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Value")});
    lvVariables->setRootIsDecorated(false);
    lvVariables->setSelectionMode(QAbstractItemView::SingleSelection);
    lvVariables->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvVariables->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvVariables->setColumnWidth(0, 150);
    lvVariables->setColumnWidth(2, 250);
    lvVariables->header()->setSectionsClickable(true);
    // Lets eventFilter see key presses sent to the list.
    lvVariables->installEventFilter(this);
    l_pLayout->addWidget(lvVariables, 1);

    auto* l_pEdits = new QGridLayout();
    lName = new QLabel(QStringLiteral("Name"), this);
    lType = new QLabel(QStringLiteral("Type"), this);
    lValue = new QLabel(QStringLiteral("Value"), this);
    qdv::forms::SetTag(lName, 5);
    qdv::forms::SetTag(lType, 6);
    qdv::forms::SetTag(lValue, 7);
    eName = new QLineEdit(this);
    eName->setObjectName(QStringLiteral("eName"));
    eName->setMaxLength(1024);
    qdv::forms::SetTag(eName, -1);
    cbType = new QComboBox(this);
    cbType->setObjectName(QStringLiteral("cbType"));
    eValue = new QLineEdit(this);
    eValue->setObjectName(QStringLiteral("eValue"));
    eValue->setMaxLength(1024);
    qdv::forms::SetTag(eValue, -1);
    l_pEdits->addWidget(lName, 0, 0);
    l_pEdits->addWidget(lType, 0, 1);
    l_pEdits->addWidget(lValue, 0, 2);
    l_pEdits->addWidget(eName, 1, 0);
    l_pEdits->addWidget(cbType, 1, 1);
    l_pEdits->addWidget(eValue, 1, 2);
    l_pLayout->addLayout(l_pEdits);

    auto* l_pButtons = new QHBoxLayout();
    bReplace = new QPushButton(QStringLiteral("Replace"), this);
    bAdd = new QPushButton(QStringLiteral("Add"), this);
    bDelete = new QPushButton(QStringLiteral("Delete"), this);
    bOK = new QPushButton(QStringLiteral("OK"), this);
    bCancel = new QPushButton(QStringLiteral("Cancel"), this);
    qdv::forms::SetTag(bOK, 2);
    qdv::forms::SetTag(bCancel, 3);
    qdv::forms::SetTag(bReplace, 8);
    qdv::forms::SetTag(bAdd, 9);
    qdv::forms::SetTag(bDelete, 10);
    for (QPushButton* l_pButton : {bReplace, bAdd, bDelete, bOK, bCancel}) {
        // QDialog makes push buttons auto-default, so Enter in an edit field would click one. With
        // this off, Enter just finishes the edit and runs NormalizeValue.
        l_pButton->setAutoDefault(false);
    }
    l_pButtons->addWidget(bReplace);
    l_pButtons->addWidget(bAdd);
    l_pButtons->addWidget(bDelete);
    l_pButtons->addStretch();
    l_pButtons->addWidget(bOK);
    l_pButtons->addWidget(bCancel);
    l_pLayout->addLayout(l_pButtons);

    LocalizeCaptions();
    setSizeGripEnabled(true);
    // The type number is stored as item data, which SelectedType and ShowVariable use instead of
    // the position or text in the box.
    for (int32_t l_nType = TQDScriptVariable::kTypeInt; l_nType <= TQDScriptVariable::kTypeString; ++l_nType) {
        cbType->addItem(TypeName(l_nType), l_nType);
    }
    cbType->setCurrentIndex(0);
    UpdateButtons(false);
    // Puts "0" into the empty value field for the int type. It runs before the connections below,
    // so this first fill does not count as a user edit.
    NormalizeValue();

    connect(eName, &QLineEdit::textChanged, this, [this] { UpdateButtons(true); });
    connect(eValue, &QLineEdit::textChanged, this, [this] { UpdateButtons(true); });
    connect(eValue, &QLineEdit::editingFinished, this, [this] { NormalizeValue(); });
    connect(cbType, &QComboBox::currentIndexChanged, this, [this] {
        NormalizeValue();
        UpdateButtons(true);
    });
    connect(lvVariables, &QTreeWidget::itemSelectionChanged, this, [this] { lvVariablesSelectItem(); });
    connect(lvVariables->header(), &QHeaderView::sectionClicked, this,
            [this](int a_nColumn) { lvVariablesColumnClick(a_nColumn); });
    connect(bAdd, &QPushButton::clicked, this, [this] { bAddClick(); });
    connect(bReplace, &QPushButton::clicked, this, [this] { bReplaceClick(); });
    connect(bDelete, &QPushButton::clicked, this, [this] { bDeleteClick(); });
    connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    connect(bCancel, &QPushButton::clicked, this, [this] { bCancelClick(); });

    if (m_pTable != nullptr) {
        LoadFrom(*m_pTable);
    }
}

TdlgVarTable::~TdlgVarTable()
{
    // The rows point into m_pWorking, so they go before it does.
    lvVariables->clear();
    delete m_pWorking;
}

int TdlgVarTable::ShowModal()
{
    // Starts as cancelled, so closing the window without a button returns 2; bOKClick alone sets
    // 1.
    m_nResult = 2;
    qdv::forms::CPrompter::Current().RunDialog(this);
    return m_nResult;
}

void TdlgVarTable::LocalizeCaptions()
{
    LocalizeControls(this, kCaptions, static_cast<int>(std::size(kCaptions)));
    // Uses the same string numbers as the Name, Type and Value labels in kCaptions, so headers and
    // labels agree.
    lvVariables->setHeaderLabels({TavToQString(GetTlkString(67072)), TavToQString(GetTlkString(966)),
                                  TavToQString(GetTlkString(3048))});
}

QString TdlgVarTable::TypeName(int32_t a_nType)
{
    switch (a_nType) {
    case TQDScriptVariable::kTypeInt:
        return QStringLiteral("int");
    case TQDScriptVariable::kTypeFloat:
        return QStringLiteral("float");
    case TQDScriptVariable::kTypeString:
        return QStringLiteral("string");
    default:
        return QString();
    }
}

QString TdlgVarTable::ValueText(const TQDScriptVariable& a_variable)
{
    switch (a_variable.GetType()) {
    case TQDScriptVariable::kTypeInt: {
        int32_t l_nValue = 0;
        // The type passed must match the variable that receives the value, as the pointer itself
        // carries no type.
        a_variable.GetValue(TQDScriptVariable::kTypeInt, &l_nValue);
        return QString::number(l_nValue);
    }
    case TQDScriptVariable::kTypeFloat: {
        float l_fValue = 0.0f;
        a_variable.GetValue(TQDScriptVariable::kTypeFloat, &l_fValue);
        // The stored 32-bit value in full, as the general conversion writes 15 digits of it.
        return QString::number(static_cast<double>(l_fValue), 'g', 15);
    }
    case TQDScriptVariable::kTypeString: {
        CTavString l_sValue;
        a_variable.GetValue(TQDScriptVariable::kTypeString, &l_sValue);
        return TavToQString(l_sValue);
    }
    default:
        return QString();
    }
}

// Reads the pointer that AddVariableRow put in the user data of column 0. The row does not own the
// variable; a null item gives null.
TQDScriptVariable* TdlgVarTable::RowVariable(const QTreeWidgetItem* a_pItem)
{
    if (a_pItem == nullptr) {
        return nullptr;
    }
    return static_cast<TQDScriptVariable*>(a_pItem->data(0, Qt::UserRole).value<void*>());
}

void TdlgVarTable::LoadFrom(const TQDScriptVariableTable& a_table)
{
    // Rows are dropped first because their pointers lead into the table that CopyFrom overwrites.
    lvVariables->clear();
    m_pWorking->CopyFrom(a_table);
    FillList();
}

void TdlgVarTable::StoreInto(TQDScriptVariableTable& r_table) const
{
    r_table.CopyFrom(*m_pWorking);
}

void TdlgVarTable::FillList()
{
    m_bShowing = true;
    lvVariables->clear();
    for (const auto& l_pVariable : m_pWorking->GetList()) {
        AddVariableRow(l_pVariable.get());
    }
    m_bShowing = false;
    SortList();
}

QTreeWidgetItem* TdlgVarTable::AddVariableRow(TQDScriptVariable* a_pVariable)
{
    // Passing the list as parent appends the row at the end; callers run SortList afterwards to
    // place it.
    auto* l_pItem = new QTreeWidgetItem(lvVariables);
    l_pItem->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(a_pVariable)));
    SetVariableRow(l_pItem, *a_pVariable);
    return l_pItem;
}

void TdlgVarTable::SetVariableRow(QTreeWidgetItem* a_pItem, const TQDScriptVariable& a_variable)
{
    a_pItem->setText(0, Name(a_variable));
    a_pItem->setText(1, TypeName(a_variable.GetType()));
    a_pItem->setText(2, ValueText(a_variable));
}

int32_t TdlgVarTable::SelectedType() const
{
    const QVariant l_type = cbType->currentData();
    // With nothing chosen in the box the data is invalid, and the type falls back to int.
    return l_type.isValid() ? l_type.toInt() : TQDScriptVariable::kTypeInt;
}

// a_bEdited tells whether the fields have changed since they were last shown or applied. Add and
// Replace need a change and a name, Delete needs no pending change, so Delete and Replace are
// never enabled together.
void TdlgVarTable::UpdateButtons(bool a_bEdited)
{
    const bool l_bSelected = !lvVariables->selectedItems().isEmpty();
    const bool l_bNamed = !eName->text().isEmpty();
    bAdd->setEnabled(a_bEdited && l_bNamed);
    bReplace->setEnabled(a_bEdited && l_bSelected && l_bNamed);
    bDelete->setEnabled(!a_bEdited && l_bSelected);
}

// Rewrites the value field to suit the chosen type. For int, "007" becomes "7", while "abc" or
// "12.5" becomes "0"; a valid float stays as typed, and strings are left alone.
void TdlgVarTable::NormalizeValue()
{
    switch (SelectedType()) {
    case TQDScriptVariable::kTypeInt: {
        int32_t l_nValue = 0;
        if (!StrictInt(eValue->text(), l_nValue)) {
            l_nValue = 0;
        }
        const QString l_sText = QString::number(l_nValue);
        // setText with new text fires textChanged, which marks the fields as edited. Skipping
        // equal text keeps Delete enabled when the user merely leaves the field.
        if (l_sText != eValue->text()) {
            eValue->setText(l_sText);
        }
        break;
    }
    case TQDScriptVariable::kTypeFloat: {
        float l_fValue = 0.0f;
        if (!StrictFloat(eValue->text(), l_fValue)) {
            eValue->setText(QStringLiteral("0"));
        }
        break;
    }
    default:
        break;
    }
}

// A variable is identified by name and type together, so an int and a float may share a name.
// a_pExcept is the variable being replaced, which may keep its own name and type; Add passes null.
// a_bTell shows the message.
bool TdlgVarTable::IsDuplicate(const QString& a_sName, int32_t a_nType, const TQDScriptVariable* a_pExcept,
                               bool a_bTell)
{
    const int32_t l_nIndex = m_pWorking->Find(QStringToTav(a_sName), a_nType);
    if (l_nIndex < 0 || m_pWorking->GetVariable(l_nIndex) == a_pExcept) {
        return false;
    }
    if (a_bTell) {
        qdv::forms::CPrompter::Current().Information(this, QString::fromLatin1(kDuplicateText),
                                                     TavToQString(GetTlkString(kStrRefCaption)));
    }
    return true;
}

// Writes the three fields into the variable, with the setter chosen by SelectedType. Numbers that
// do not parse are stored as 0, as NormalizeValue would show them. It does not look for
// duplicates; callers do that first.
void TdlgVarTable::ApplyEdits(TQDScriptVariable& r_variable) const
{
    r_variable.SetName(QStringToTav(eName->text()));
    switch (SelectedType()) {
    case TQDScriptVariable::kTypeFloat: {
        float l_fValue = 0.0f;
        StrictFloat(eValue->text(), l_fValue);
        r_variable.SetFloat(l_fValue);
        break;
    }
    case TQDScriptVariable::kTypeString:
        r_variable.SetString(QStringToTav(eValue->text()));
        break;
    default: {
        int32_t l_nValue = 0;
        if (!StrictInt(eValue->text(), l_nValue)) {
            l_nValue = 0;
        }
        r_variable.SetInt(l_nValue);
        break;
    }
    }
}

void TdlgVarTable::ShowVariable(const TQDScriptVariable& a_variable)
{
    eName->setText(Name(a_variable));
    const int l_nIndex = cbType->findData(a_variable.GetType());
    // Changing the type runs NormalizeValue on the text still in the value field, so the value
    // must be set after this. A type not in the box gives -1, which clears the choice.
    cbType->setCurrentIndex(l_nIndex);
    eValue->setText(ValueText(a_variable));
}

void TdlgVarTable::lvVariablesSelectItem()
{
    if (m_bShowing) {
        return;
    }
    const QList<QTreeWidgetItem*> l_selected = lvVariables->selectedItems();
    if (l_selected.isEmpty()) {
        // The fields keep their text when the selection goes away; just the buttons change.
        UpdateButtons(false);
        return;
    }
    if (const TQDScriptVariable* l_pVariable = RowVariable(l_selected.front())) {
        ShowVariable(*l_pVariable);
    }
    // Must come after ShowVariable, whose setText calls fire textChanged and mark the fields as
    // edited.
    UpdateButtons(false);
}

void TdlgVarTable::bAddClick()
{
    const QString l_sName = eName->text();
    const int32_t l_nType = SelectedType();
    // Checked before the new variable enters m_pWorking, where the search could find the new one
    // itself.
    if (IsDuplicate(l_sName, l_nType, nullptr, true)) {
        return;
    }
    auto l_pVariable = std::make_unique<TQDScriptVariable>();
    // The raw pointer is taken before the move, which leaves l_pVariable empty; the table owns the
    // variable from then on.
    TQDScriptVariable* l_pNew = l_pVariable.get();
    m_pWorking->Add(std::move(l_pVariable));
    ApplyEdits(*l_pNew);
    m_bShowing = true;
    AddVariableRow(l_pNew);
    m_bShowing = false;
    UpdateButtons(false);
    SortList();
}

void TdlgVarTable::bReplaceClick()
{
    const QList<QTreeWidgetItem*> l_selected = lvVariables->selectedItems();
    TQDScriptVariable* l_pVariable = l_selected.isEmpty() ? nullptr : RowVariable(l_selected.front());
    if (l_pVariable == nullptr) {
        return;
    }
    // Refusing here leaves the variable and its row untouched, as ApplyEdits has not run yet.
    if (IsDuplicate(eName->text(), SelectedType(), l_pVariable, true)) {
        return;
    }
    ApplyEdits(*l_pVariable);
    SetVariableRow(l_selected.front(), *l_pVariable);
    UpdateButtons(false);
    // A new name, type or value may change the row's place in the current order.
    SortList();
}

void TdlgVarTable::bDeleteClick()
{
    const QList<QTreeWidgetItem*> l_selected = lvVariables->selectedItems();
    if (l_selected.isEmpty()) {
        return;
    }
    QTreeWidgetItem* l_pItem = l_selected.front();
    // The variable and the row index are read now, since both come from the item that is deleted
    // below.
    const TQDScriptVariable* l_pVariable = RowVariable(l_pItem);
    int l_nIndex = lvVariables->indexOfTopLevelItem(l_pItem);
    m_bShowing = true;
    // The row goes before its variable, so no row is left with a dangling pointer. m_bShowing
    // keeps the selection change from loading another row halfway through.
    delete l_pItem;
    m_bShowing = false;
    m_pWorking->Delete(l_pVariable);
    const int l_nCount = lvVariables->topLevelItemCount();
    // Picks the row that moved up into the gap, or the new last row. With 3 rows, deleting index 0
    // leaves 2 and selects 0; deleting index 2 selects 1.
    if (l_nIndex >= l_nCount - 1) {
        l_nIndex = l_nCount - 1;
    }
    if (l_nCount == 0) {
        // The fields still hold the deleted variable. Counting them as edited lets Add put it
        // back, provided the name is not empty.
        UpdateButtons(true);
        return;
    }
    lvVariables->clearSelection();
    // m_bShowing is off here on purpose: the selection signal runs lvVariablesSelectItem, which
    // fills the fields from this row.
    lvVariables->topLevelItem(l_nIndex)->setSelected(true);
    lvVariables->setCurrentItem(lvVariables->topLevelItem(l_nIndex));
}

void TdlgVarTable::bOKClick()
{
    if (m_pTable != nullptr) {
        // The caller's table is written here and nowhere else in the dialog.
        StoreInto(*m_pTable);
    }
    m_nResult = 1;
    accept();
}

void TdlgVarTable::bCancelClick()
{
    m_nResult = 2;
    reject();
}

int TdlgVarTable::CompareByName(const TQDScriptVariable& a_left, const TQDScriptVariable& a_right) const
{
    const int l_nResult = CompareNoCase(Name(a_left), Name(a_right));
    // Negating keeps 0 as 0, so equal names stay equal in both directions and the stable sort
    // leaves their order alone.
    return m_aDescending[0] ? -l_nResult : l_nResult;
}

int TdlgVarTable::CompareByType(const TQDScriptVariable& a_left, const TQDScriptVariable& a_right) const
{
    // Types sort by their names, not their numbers: float, int, string. Equal types fall back to
    // the variable name, and descending order reverses that too.
    int l_nResult = CompareLocaleNoCase(TypeName(a_left.GetType()), TypeName(a_right.GetType()));
    if (l_nResult == 0) {
        l_nResult = CompareNoCase(Name(a_left), Name(a_right));
    }
    return m_aDescending[1] ? -l_nResult : l_nResult;
}

int TdlgVarTable::CompareByValue(const TQDScriptVariable& a_left, const TQDScriptVariable& a_right) const
{
    // Values compare as text even for numbers, so 10 comes before 9.
    int l_nResult = CompareLocaleNoCase(ValueText(a_left), ValueText(a_right));
    if (l_nResult == 0) {
        l_nResult = CompareNoCase(Name(a_left), Name(a_right));
    }
    return m_aDescending[2] ? -l_nResult : l_nResult;
}

void TdlgVarTable::lvVariablesColumnClick(int a_nColumn)
{
    // The column indexes m_aDescending and is cast to SortColumn, so both must follow the order of
    // the list's columns, 0 to 2.
    if (a_nColumn < 0 || a_nColumn > 2) {
        return;
    }
    // Each column keeps its own direction, and a click flips it even if the list was sorted by
    // another column.
    m_aDescending[a_nColumn] = !m_aDescending[a_nColumn];
    m_sort = static_cast<SortColumn>(a_nColumn);
    SortList();
}

// Takes the rows out, sorts them and puts them back, so the items and their pointers stay the
// same. Every row needs a variable, because the comparison dereferences it unchecked.
void TdlgVarTable::SortList()
{
    std::vector<QTreeWidgetItem*> l_items;
    QTreeWidgetItem* l_pSelected = nullptr;
    const QList<QTreeWidgetItem*> l_selected = lvVariables->selectedItems();
    if (!l_selected.isEmpty()) {
        l_pSelected = l_selected.front();
    }
    // Taking rows out and selecting again fires selection signals. Ignoring them means that a
    // click on a header does not wipe text being typed in the fields.
    m_bShowing = true;
    while (lvVariables->topLevelItemCount() > 0) {
        // takeTopLevelItem hands over the item without deleting it, so l_items holds the rows
        // until they are added again below.
        l_items.push_back(lvVariables->takeTopLevelItem(0));
    }
    std::stable_sort(l_items.begin(), l_items.end(), [this](QTreeWidgetItem* a_pLeft, QTreeWidgetItem* a_pRight) {
        const TQDScriptVariable& l_left = *RowVariable(a_pLeft);
        const TQDScriptVariable& l_right = *RowVariable(a_pRight);
        switch (m_sort) {
        case SortColumn::kType:
            return CompareByType(l_left, l_right) < 0;
        case SortColumn::kValue:
            return CompareByValue(l_left, l_right) < 0;
        default:
            return CompareByName(l_left, l_right) < 0;
        }
    });
    for (QTreeWidgetItem* l_pItem : l_items) {
        lvVariables->addTopLevelItem(l_pItem);
    }
    if (l_pSelected != nullptr) {
        // Removal from the list drops the selection, so it is restored on the same item, wherever
        // it now stands.
        l_pSelected->setSelected(true);
    }
    m_bShowing = false;
}

void TdlgVarTable::lvVariablesKeyDown(int a_nKey)
{
    // Obeys the button's state, so the key cannot delete while the fields hold unapplied changes.
    if (a_nKey == kDeleteKey && bDelete->isEnabled()) {
        bDeleteClick();
    }
}

bool TdlgVarTable::eventFilter(QObject* a_pWatched, QEvent* a_pEvent)
{
    // Only the list is watched, so Delete in the text fields still erases characters. The key
    // press is consumed even when nothing gets deleted.
    if (a_pWatched == lvVariables && a_pEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(a_pEvent)->key() == Qt::Key_Delete) {
        lvVariablesKeyDown(kDeleteKey);
        return true;
    }
    return QDialog::eventFilter(a_pWatched, a_pEvent);
}
