// TdlgWelcome: the start-up choice of the module editor: create a new module, open an existing
// one (its file may be chosen here, or left empty to choose it afterwards) or start normally; and
// its own "Show this screen at startup" box, which the main window stores.
#pragma once

#include <QDialog>

#include "tavbase/tavstring.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TdlgWelcome : public QDialog {
public:
    enum TChoice { kCreateNew, kOpenExisting, kStartNormally };

    explicit TdlgWelcome(QWidget* a_pOwner);

    TChoice GetChoice() const;
    // The module file chosen for "Open an existing Module"; may be empty.
    CTavString GetModuleFile() const;
    bool GetShowAtStartup() const;
    void SetShowAtStartup(bool a_bShow);

    QRadioButton* rbCreateNew = nullptr;
    QRadioButton* rbOpenExisting = nullptr;
    QRadioButton* rbStartNormally = nullptr;
    QLineEdit* eModuleFile = nullptr;
    QPushButton* bBrowse = nullptr;
    QCheckBox* xbShowAtStartup = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;

private:
    void bBrowseClick();
};
