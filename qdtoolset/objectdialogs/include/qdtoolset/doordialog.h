// TdlgDoorEdit: the door's property sheet, over the shared sheet of doors and placeables. It edits
// a door blueprint (saved as resref + ".UTD" into the module's work folder on OK) or one placed
// door of the open area (changed in memory). Beside the shared pages: the appearance, either a
// tileset door type ("doortypes", filtered by the area's tileset, row 0 first) or, for row 0, a
// generic door ("genericdoors"); the "Area Transition" page with the destination tag and kind,
// the area transition set-up and the loading screen; the palette category; a preview playing
// "closed"; and an OnClick "Edit" that writes a transition script for a door with a destination.
//
// While the sheet exists the engine's pick threshold is 1.0 (a door's translucent parts are hit);
// the threshold it found is put back however the sheet ends.
#pragma once

#include "qdtoolset/situateddialog.h"

#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TdlgPaletteChooser;
class TGITFile;
class TQDDoor;
class TQDDoorInstance;
class TQDDoorTemplate;

class TdlgDoorEdit : public TdlgSituatedEdit {
public:
    static constexpr int32_t kResType = 2042;
    static constexpr int kDoorPalette = 13;
    static constexpr float kPickThreshold = 1.0f;

    TdlgDoorEdit(QWidget* a_pOwner, uint8_t a_nCopyMode, TQDDoorInstance* a_pInstance, const CResRef& a_cBlueprint,
                 const CTavString& a_sTilesetName, LumContext* a_pSharedContext);
    ~TdlgDoorEdit() override;

    // "Update instances in current area" works on this file; the sheet edits only the doors it
    // was given.
    void SetAreaFile(TGITFile* a_pFile);
    void LoadFromDoor(const TQDDoor& a_door);
    void WriteToDoor(TQDDoor& r_door) const;
    void LoadFromDoors();
    void WriteToDoors();
    void SetPaletteId(uint8_t a_nId);
    void SetPaletteIdFromTemplate(const TQDDoorTemplate& a_blueprint);
    // For a sheet made for a new blueprint: shows a blueprint that may exist only in memory (a
    // plot's member) under its own name and palette category. The sheet edits a copy, so Cancel
    // leaves the blueprint as it was, and OK writes nothing to the work folder.
    void ShowBlueprint(const TQDDoorTemplate& a_blueprint);
    // The area open in the main window: its tileset's name, empty without one.
    static CTavString OpenAreaTilesetName();
    bool InstancesUpdated() const { return m_bInstancesUpdated; }
    void AddDoor(TQDDoor* a_pDoor);
    int32_t GetAppearance() const;
    int32_t GetGenericType() const;
    void EnableGenericAppearance(bool a_bEnabled);
    void EnableDestinationTag(bool a_bEnabled);
    void EnableOpenState(bool a_bEnabled);
    void FillGenericTypes();
    void FillAppearanceTypes();
    void SetDefaults();
    // The blueprint validated, named and written; r_bReportFailure says whether a failure is
    // still to be reported.
    bool SaveBlueprint(TQDDoorTemplate& r_blueprint, bool& r_bReportFailure);

    void BuildPreview() override;
    void SetScriptList(const QStringList& a_names) override;

    // Handlers.
    void bOKClick();
    void bDefaultsClick();
    void cbAppearanceTypeChange();
    void cbGenericTypeChange();
    void rbLinkedToSomethingClick();
    void rbLinkedToNothingClick();
    void eLinkedToChange();
    void fraSituatedAdvanced1eTemplateChange();
    void fraSituatedAdvanced1cbConversationChange() override;
    void cbOnClickChange();
    void bEditOnClickClick();
    void bSetupAreaTransitionClick();
    void bBrowseAreaTransitionBitmapClick();
    void bPaletteCategoryClick();
    void fraSituatedAdvanced1bUpdateInstancesInAreaClick();

    TQDDoorInstance* EditedInstance = nullptr;
    std::unique_ptr<TQDDoorTemplate> WorkingBlueprint;
    float PickThresholdSave = 0.25f;
    CTavString TilesetName;
    int32_t LoadScreenId = 0;
    QStringList GenericModels;
    // (doortypes row, model name) of every listed tileset door type.
    std::vector<std::pair<int32_t, CTavString>> TilesetDoorModels;
    std::vector<TQDDoor*> EditedDoors;
    TGITFile* AreaFile = nullptr;
    uint8_t PaletteId = 255;
    bool SaveToDisk = false;

    QLabel* pGenericAppearance = nullptr;
    QComboBox* cbGenericType = nullptr;
    QLabel* pPaletteCategory = nullptr;
    QLineEdit* ePaletteCategory = nullptr;
    QPushButton* bPaletteCategory = nullptr;
    QWidget* tsAreaTransition = nullptr;
    QLabel* lLinkedTo = nullptr;
    QLineEdit* eLinkedTo = nullptr;
    QLabel* lLinkedToFlags = nullptr;
    QRadioButton* rbLinkedToWaypoint = nullptr;
    QRadioButton* rbLinkedToDoor = nullptr;
    QRadioButton* rbLinkedToNothing = nullptr;
    QPushButton* bSetupAreaTransition = nullptr;
    QLabel* lAreaTransitionBitmap = nullptr;
    QLineEdit* eLoadScreen = nullptr;
    QPushButton* bBrowseAreaTransitionBitmap = nullptr;

private:
    void BuildDoorControls();
    void LocalizeCaptions();
    void SelectByData(QComboBox* a_pCombo, int32_t a_nData);
    void CheckLinkKind(uint8_t a_nKind);

    std::unique_ptr<TdlgPaletteChooser> m_pPaletteChooser;
    bool m_bInstancesUpdated = false;
};
