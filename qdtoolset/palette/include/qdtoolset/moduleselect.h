// TdlgModuleSelect: the module chooser of Open, Save and Save As. It lists the modules of the
// installation's modules folder ("MODULES:") and takes a name typed or picked there; a plain name
// stands for "<modules folder>/<name>.mod". In open mode the module must exist; in save mode
// any name will do (the main window checks the path's length).
#pragma once

#include <QDialog>

#include "tavbase/tavstring.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class TdlgModuleSelect : public QDialog {
public:
    explicit TdlgModuleSelect(QWidget* a_pOwner);

    void SetSaveMode(bool a_bSave);
    bool IsSaveMode() const { return m_bSaveMode; }
    // The name shown in the edit (a path, or a module name with or without ".mod").
    void SetFileName(const CTavString& a_sName);
    // Refills the list and shows the window modally; true on OK with a usable name.
    bool Execute();
    // The chosen module as a path (Linux form); empty before OK.
    CTavString GetFileName() const { return m_sFileName; }
    // The path a name stands for: a name without folder lies in the modules folder, ".mod" is
    // added when it has no extension. Empty for an empty name.
    static CTavString ModulePathOfName(const QString& a_sName);

    QListWidget* lbModules = nullptr;
    QLineEdit* eFileName = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;

private:
    void FillModules();
    void bOkClick();

    bool m_bSaveMode = false;
    CTavString m_sFileName;
};
