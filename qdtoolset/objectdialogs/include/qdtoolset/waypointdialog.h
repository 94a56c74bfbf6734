// TdlgWaypointEdit: the modal "Waypoint Properties" sheet. It edits a waypoint blueprint (mode 0,
// or mode 1: a new blueprint copied from one, under a new resref) or one or several waypoints
// placed in the open area. Name, tag, appearance, palette category, description, comment,
// variables and the map note; for several placed waypoints a field shows only where all agree, and
// OK writes only what is not blank or grey. A blueprint is written into the module's work folder
// ("WORKTEMP") as resref + ".UTW" after the resref checks; a write that did not reach the disk is
// reported and keeps the dialog open.
#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>
#include <vector>

#include "tavbase/resref.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TdlgPaletteChooser;
class TGITFile;
class TQDScriptVariableTable;
class TQDTLocEdit;
class TQDWaypoint;
class TQDWaypointInstance;

class TdlgWaypointEdit : public QDialog {
public:
    TdlgWaypointEdit(QWidget* a_pOwner, int a_nMode, TQDWaypointInstance* a_pInstance);
    ~TdlgWaypointEdit() override;

    void SetFolder(const CTavString& a_sFolder);
    void SetAreaFile(TGITFile* a_pFile);
    void LoadBlueprint(const CTavString& a_sResRef);
    void AddInstance(TQDWaypointInstance* a_pInstance);
    void SetInstanceMode(bool a_bInstance);
    void SetPaletteId(uint8_t a_nCategory);
    bool InstancesUpdated() const { return m_bInstancesUpdated; }
    // Modal result 1 for OK, 2 for Cancel.
    int ShowModal();

    const CResRef& CurrentResRef() const { return m_cResRef; }
    uint8_t PaletteId() const { return m_nPaletteId; }
    const CTavLocString& LocalizedName() const;
    const TQDScriptVariableTable& WorkingVariables() const { return *m_pVarTable; }

    void ShowWaypoint(const TQDWaypoint& a_waypoint);
    void WriteWaypoint(TQDWaypoint& r_waypoint) const;
    void ShowInstances();
    void WriteInstances();
    bool ValidateResRef();
    bool SaveBlueprint();

    // Handlers.
    void bOKClick();
    void bCancelClick();
    void bPaletteCategoryClick();
    void bVariablesClick();
    void bUpdateInstancesInAreaClick();
    void cbHasMapNoteClick();
    void eResRefChange();
    void eTagChange();

    QTabWidget* pcMain = nullptr;
    QWidget* tsBasic = nullptr;
    QWidget* tsAdvanced = nullptr;
    QWidget* tsDescription = nullptr;
    QWidget* tsComments = nullptr;
    QLabel* lLocName = nullptr;
    QLineEdit* eLocName = nullptr;
    QPushButton* bLocName = nullptr;
    QLabel* lTag = nullptr;
    QLineEdit* eTag = nullptr;
    QLabel* lLinkedTo = nullptr;
    QLineEdit* eLinkedTo = nullptr;
    QLabel* lCategory = nullptr;
    QLineEdit* ePaletteCategory = nullptr;
    QPushButton* bPaletteCategory = nullptr;
    QLabel* lAppearance = nullptr;
    QComboBox* cbAppearance = nullptr;
    QCheckBox* cbHasMapNote = nullptr;
    QCheckBox* cbMapNoteEnabled = nullptr;
    QLabel* lMapNote = nullptr;
    QLineEdit* eMapNote = nullptr;
    QPushButton* bMapNote = nullptr;
    QLabel* lResRef = nullptr;
    QLineEdit* eResRef = nullptr;
    QPushButton* bUpdateInstancesInArea = nullptr;
    QPushButton* bVariables = nullptr;
    QPlainTextEdit* mDescription = nullptr;
    QPushButton* bDescription = nullptr;
    QPlainTextEdit* mComments = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;

private:
    void BuildControls();
    void FillAppearances();
    void SelectAppearance(int32_t a_nRow);
    void Refuse(int32_t a_nText, int32_t a_nCaption);

    int m_nMode;
    bool m_bInstance = false;
    std::vector<TQDWaypointInstance*> m_instances;
    CResRef m_cResRef;
    CTavString m_sFolder;
    TGITFile* m_pGitFile = nullptr;
    uint8_t m_nPaletteId = 255;
    std::unique_ptr<TdlgPaletteChooser> m_pPaletteChooser;
    std::unique_ptr<TQDTLocEdit> m_pNameEditor;
    std::unique_ptr<TQDTLocEdit> m_pDescriptionEditor;
    std::unique_ptr<TQDTLocEdit> m_pMapNoteEditor;
    std::unique_ptr<TQDScriptVariableTable> m_pVarTable;
    bool m_bMapNoteEnabledDiffers = false;
    bool m_bInstancesUpdated = false;
    int m_nResult = 2;
};
