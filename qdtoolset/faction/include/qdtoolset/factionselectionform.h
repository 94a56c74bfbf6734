// TdlgFactionSelect: the small modal dialog in which the author names a new faction, picks the
// faction it derives from and sets its global flag. It changes no table: the faction editor reads
// the three answers after OK. In mode 1 (adding) only factions without a parent are offered.
#pragma once

#include <QDialog>

#include <cstdint>

#include "tavbase/tavstring.h"

class FactionSystem;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class TdlgFactionSelect : public QDialog {
public:
    explicit TdlgFactionSelect(QWidget* a_pOwner);

    // Fills the parent list from the table (nothing for null) and selects its first row.
    void SetUp(FactionSystem* a_pTable, int32_t a_nMode);
    // The selected parent's id, -1 when none is selected.
    int32_t GetParentId() const;
    CTavString GetFactionName() const;
    bool GetGlobal() const;
    // OK exactly when a name is typed and a parent selected.
    void actActivateOKExecute();

    QGroupBox* gbName = nullptr;
    QLineEdit* eName = nullptr;
    QGroupBox* gbProperties = nullptr;
    QCheckBox* xbGlobal = nullptr;
    QGroupBox* gbParent = nullptr;
    QListWidget* lbParent = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;
};
