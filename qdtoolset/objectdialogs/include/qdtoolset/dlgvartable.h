// TdlgVarTable: the modal editor of the local variables of an object, an area or the module. It
// edits a working copy of the caller's table and copies it back only on OK; Cancel leaves the
// caller's table exactly as it was.
//
// A variable is identified by its name (case matters) and type together: an int and a string may
// share a name, and so may two names that differ only in case. The list shows one row per
// variable; the edits below it (name, type, value) are written into a new variable by Add and into
// the selected one by Replace. The dialog alternates between a clean state (after opening,
// selecting, adding or replacing: only Delete can be enabled) and an edited state (after any change
// of the edits: only Add and Replace can be). Column clicks sort by name, type or value, each
// column flipping its own direction.
#pragma once

#include <QDialog>

#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TQDScriptVariable;
class TQDScriptVariableTable;

class TdlgVarTable : public QDialog {
public:
    TdlgVarTable(QWidget* a_pOwner, TQDScriptVariableTable* a_pTable);
    ~TdlgVarTable() override;

    // 1 for OK (the caller's table holds the edits), 2 for Cancel.
    int ShowModal();

    void LoadFrom(const TQDScriptVariableTable& a_table);
    void StoreInto(TQDScriptVariableTable& r_table) const;
    void FillList();
    // True when another variable than a_pExcept has the name and type; with a_bTell the user is
    // told so.
    bool IsDuplicate(const QString& a_sName, int32_t a_nType, const TQDScriptVariable* a_pExcept, bool a_bTell);
    void NormalizeValue();
    void ApplyEdits(TQDScriptVariable& r_variable) const;
    void UpdateButtons(bool a_bEdited);
    void ShowVariable(const TQDScriptVariable& a_variable);

    // The value as the list shows it ("0.100000001490116" for a float 0.1).
    static QString ValueText(const TQDScriptVariable& a_variable);
    static QString TypeName(int32_t a_nType);
    // The three comparators, each negated while its own column sorts descending.
    int CompareByName(const TQDScriptVariable& a_left, const TQDScriptVariable& a_right) const;
    int CompareByType(const TQDScriptVariable& a_left, const TQDScriptVariable& a_right) const;
    int CompareByValue(const TQDScriptVariable& a_left, const TQDScriptVariable& a_right) const;

    // Handlers.
    void bAddClick();
    void bReplaceClick();
    void bDeleteClick();
    void bOKClick();
    void bCancelClick();
    void lvVariablesColumnClick(int a_nColumn);
    void lvVariablesKeyDown(int a_nKey);
    void lvVariablesSelectItem();

    const TQDScriptVariableTable& WorkingTable() const { return *m_pWorking; }
    // The variable of a row (null for none).
    static TQDScriptVariable* RowVariable(const QTreeWidgetItem* a_pItem);

    QTreeWidget* lvVariables = nullptr;
    QLabel* lName = nullptr;
    QLabel* lType = nullptr;
    QLabel* lValue = nullptr;
    QLineEdit* eName = nullptr;
    QComboBox* cbType = nullptr;
    QLineEdit* eValue = nullptr;
    QPushButton* bReplace = nullptr;
    QPushButton* bAdd = nullptr;
    QPushButton* bDelete = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

protected:
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override;

private:
    enum class SortColumn { kName, kType, kValue };
    void LocalizeCaptions();
    QTreeWidgetItem* AddVariableRow(TQDScriptVariable* a_pVariable);
    static void SetVariableRow(QTreeWidgetItem* a_pItem, const TQDScriptVariable& a_variable);
    int32_t SelectedType() const;
    void SortList();

    TQDScriptVariableTable* m_pTable;
    TQDScriptVariableTable* m_pWorking;
    SortColumn m_sort = SortColumn::kName;
    bool m_aDescending[3] = {false, false, false};
    int m_nResult = 2;
    bool m_bShowing = false;
};
