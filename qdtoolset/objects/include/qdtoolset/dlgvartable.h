// TdlgVarTable: the modal editor of a variable table (an object's or the module's preset script
// variables). One row per variable: name, type and value. OK writes the rows back into the table
// it was given (a value that does not read as its type becomes 0); Cancel leaves it as it was.
#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;
class TQDScriptVariableTable;

class TdlgVarTable : public QDialog {
public:
    TdlgVarTable(QWidget* a_pOwner, TQDScriptVariableTable* a_pTable);

    // 1 for OK (the table changed), 2 for Cancel.
    int ShowModal();
    void bAddClick();
    void bDeleteClick();
    void bOkClick();

    QTableWidget* sgVariables = nullptr;
    QPushButton* bAdd = nullptr;
    QPushButton* bDelete = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;

private:
    void AddRow(const QString& a_sName, int a_nType, const QString& a_sValue);

    TQDScriptVariableTable* m_pTable;
    int m_nResult = 2;
};
