// The module wizard: a new module under a chosen name, areas made with the main window's area
// wizard until it has at least one, and the module info written on Finish. The module belongs to
// the main window; it stays open after Finish and is closed unsaved by Back from the areas step or
// a confirmed Cancel.
#pragma once

#include <memory>

#include "qdtoolset/wizarddialog.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class TfrmFrame;
class TQDTLocEdit;

class TdlgModuleWizard : public TdlgWizard {
public:
    explicit TdlgModuleWizard(TfrmFrame* a_pFrame);
    ~TdlgModuleWizard() override;

    void LocalizeForm() override;
    // The first "<62499>%03d" whose archive is not in the modules folder.
    bool ProposeModuleName();
    bool HasModuleName() const;
    bool CreateModule();
    // The module's areas by their names; true when it has one.
    bool RefreshAreaList();
    void FillAreaList(const QStringList& a_areas);
    bool LeaveAreasBack();
    // The module info into the work folder; false, reported, when it could not be written.
    bool SaveModuleInfo();
    void bNewAreaClick();
    // Asks (53173) before the new module is closed unsaved.
    void bCancelClick() override;

    TQDTLocEdit* NameEdit() const { return m_pNameEdit.get(); }

    QWidget* tsStart = nullptr;
    QWidget* tsModuleCreation = nullptr;
    QLineEdit* eModuleName = nullptr;
    QPushButton* bModuleName = nullptr;
    QWidget* tsAreaCreation = nullptr;
    QListWidget* lbAreas = nullptr;
    QPushButton* bNewArea = nullptr;
    QWidget* tsFinish = nullptr;

protected:
    void DefineSteps() override;

private:
    TfrmFrame* m_pFrame;
    std::unique_ptr<TQDTLocEdit> m_pNameEdit;
};
