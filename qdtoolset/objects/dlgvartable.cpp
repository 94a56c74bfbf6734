/*
 * Edits a script variable table through a three-column grid, in which values are held as text
 * whatever their type. The constructor reads the table once into rows, and from then on the grid
 * is the only working copy: adding and deleting touch rows, not the table. OK empties the table
 * and rebuilds it from the rows, while every other way out leaves it alone. The table is borrowed
 * through a pointer that may be null, and the result code set along the way is what the modal call
 * returns.
 */
#include "qdtoolset/dlgvartable.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

#include "qdtoolset/qdtftvar.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"

namespace dlgvartable_cpp {

// The type box lists the types in their numeric order, from 1.
const char* const kTypeNames[] = {"int", "float", "string"};

// The text made here is what OK later parses back, so both must agree on the format. Floats get
// four fixed decimals: 0.5 becomes "0.5000".
QString ValueText(const TQDScriptVariable& a_variable)
{
    switch (a_variable.GetType()) {
    case TQDScriptVariable::kTypeInt: {
        int32_t l_nValue = 0;
        a_variable.GetValue(TQDScriptVariable::kTypeInt, &l_nValue);
        return QString::number(l_nValue);
    }
    case TQDScriptVariable::kTypeFloat: {
        float l_fValue = 0.0f;
        a_variable.GetValue(TQDScriptVariable::kTypeFloat, &l_fValue);
        return QString::number(static_cast<double>(l_fValue), 'f', 4);
    }
    // Any type other than int or float is read as a string.
    default: {
        CTavString l_sValue;
        a_variable.GetValue(TQDScriptVariable::kTypeString, &l_sValue);
        return TavToQString(l_sValue);
    }
    }
}

}  // namespace dlgvartable_cpp

using namespace dlgvartable_cpp;

TdlgVarTable::TdlgVarTable(QWidget* a_pOwner, TQDScriptVariableTable* a_pTable) : QDialog(a_pOwner), m_pTable(a_pTable)
{
    setObjectName(QStringLiteral("dlgVarTable"));
    setWindowTitle(QStringLiteral("Variables"));
    setModal(true);
    auto* l_pLayout = new QVBoxLayout(this);
    sgVariables = new QTableWidget(0, 3, this);
    sgVariables->setObjectName(QStringLiteral("sgVariables"));
    sgVariables->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Value")});
    sgVariables->verticalHeader()->setVisible(false);
    sgVariables->horizontalHeader()->setStretchLastSection(true);
    l_pLayout->addWidget(sgVariables, 1);
    auto* l_pButtons = new QHBoxLayout();
    bAdd = new QPushButton(QStringLiteral("Add"), this);
    bDelete = new QPushButton(QStringLiteral("Delete"), this);
    bOk = new QPushButton(QStringLiteral("OK"), this);
    bCancel = new QPushButton(QStringLiteral("Cancel"), this);
    l_pButtons->addWidget(bAdd);
    l_pButtons->addWidget(bDelete);
    l_pButtons->addStretch();
    l_pButtons->addWidget(bOk);
    l_pButtons->addWidget(bCancel);
    l_pLayout->addLayout(l_pButtons);
    connect(bAdd, &QPushButton::clicked, this, [this] { bAddClick(); });
    connect(bDelete, &QPushButton::clicked, this, [this] { bDeleteClick(); });
    connect(bOk, &QPushButton::clicked, this, [this] { bOkClick(); });
    connect(bCancel, &QPushButton::clicked, this, [this] { reject(); });
    // Without a table the grid starts empty, and OK then has nothing to write to.
    if (m_pTable != nullptr) {
        for (const auto& l_pVariable : m_pTable->GetList()) {
            AddRow(TavToQString(l_pVariable->GetName()), l_pVariable->GetType(), ValueText(*l_pVariable));
        }
    }
}

// Serves both loading and the Add button. The column layout is a contract with bOkClick: items in
// columns 0 and 2, a combo box as cell widget in column 1.
void TdlgVarTable::AddRow(const QString& a_sName, int a_nType, const QString& a_sValue)
{
    const int l_nRow = sgVariables->rowCount();
    sgVariables->insertRow(l_nRow);
    sgVariables->setItem(l_nRow, 0, new QTableWidgetItem(a_sName));
    auto* l_pType = new QComboBox(sgVariables);
    for (const char* l_pName : kTypeNames) {
        l_pType->addItem(QString::fromLatin1(l_pName));
    }
    // Type numbers start at 1 and box indexes at 0, so type 2 (float) selects index 1. A type
    // outside 1 to 3 falls back to int.
    l_pType->setCurrentIndex(a_nType >= 1 && a_nType <= 3 ? a_nType - 1 : 0);
    sgVariables->setCellWidget(l_nRow, 1, l_pType);
    sgVariables->setItem(l_nRow, 2, new QTableWidgetItem(a_sValue));
}

void TdlgVarTable::bAddClick()
{
    AddRow(QStringLiteral("NewVariable"), TQDScriptVariable::kTypeInt, QStringLiteral("0"));
    sgVariables->setCurrentCell(sgVariables->rowCount() - 1, 0);
}

void TdlgVarTable::bDeleteClick()
{
    // Qt answers -1 when no cell is current.
    const int l_nRow = sgVariables->currentRow();
    if (l_nRow >= 0) {
        sgVariables->removeRow(l_nRow);
    }
}

void TdlgVarTable::bOkClick()
{
    if (m_pTable != nullptr) {
        // Clearing first is what makes deletions and renames take effect, since the rows carry no
        // link to the variables they came from.
        m_pTable->Clear();
        for (int l_nRow = 0; l_nRow < sgVariables->rowCount(); ++l_nRow) {
            const QTableWidgetItem* l_pName = sgVariables->item(l_nRow, 0);
            const QTableWidgetItem* l_pValue = sgVariables->item(l_nRow, 2);
            const auto* l_pType = static_cast<QComboBox*>(sgVariables->cellWidget(l_nRow, 1));
            const CTavString l_sName = QStringToTav(l_pName != nullptr ? l_pName->text() : QString());
            const QString l_sValue = l_pValue != nullptr ? l_pValue->text() : QString();
            // A row with an empty name, or no name item, is dropped.
            if (l_sName.IsEmpty()) {
                continue;
            }
            // Undoes the shift made in AddRow: index 2 gives type 3, a string.
            switch (l_pType->currentIndex() + 1) {
            case TQDScriptVariable::kTypeFloat:
                m_pTable->Add(std::make_unique<TQDScriptVariable>(l_sName, ParseFloatOr(QStringToTav(l_sValue), 0.0f)));
                break;
            case TQDScriptVariable::kTypeString:
                m_pTable->Add(std::make_unique<TQDScriptVariable>(l_sName, QStringToTav(l_sValue)));
                break;
            default:
                // toInt yields 0 for text that is not wholly an int, such as "3.5" or "12abc".
                m_pTable->Add(std::make_unique<TQDScriptVariable>(l_sName, static_cast<int32_t>(l_sValue.toInt())));
                break;
            }
        }
    }
    // Set before accept, which ends the exec in ShowModal.
    m_nResult = 1;
    accept();
}

int TdlgVarTable::ShowModal()
{
    // Reset on each showing, so that a dialog closed without OK returns 2 even after an earlier
    // OK.
    m_nResult = 2;
    exec();
    return m_nResult;
}
