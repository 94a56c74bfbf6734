// TdlgPlaceableEdit: the placeable's property sheet, over the shared sheet of doors and
// placeables. It edits a placeable blueprint (saved as resref + ".UTP" into the module's work
// folder on OK) or one placed placeable of the open area (changed in memory). Beside the shared
// pages: the appearance ("placeables", alphabetical), the Useable, Inventory and Static flags with
// their dependencies, the treasure model ("bodybag", row 0 first), the inventory editor on a
// working copy of the contents, the palette category, and a preview turned to face the camera
// with the row's reflection map ("default" standing for "chrome1").
//
// The flags:
//   Useable off   Inventory off and disabled, inventory button and treasure model disabled,
//                 Lock and Trap pages hidden, Static enabled
//   Useable on    Static off; Inventory enabled; the button and treasure model follow Inventory
//   Static on     the open state is 0 and cannot be changed
//   a "placeables" row whose "Static" cell is 0 makes Static off and unchangeable
//
// The working inventory takes the kind of entries the placeable holds (item instances for a
// placed placeable, blueprint names for a blueprint) whenever the sheet loads one, so that the
// inventory the author edits always goes back into the placeable.
#pragma once

#include "qdtoolset/qdtinventory.h"
#include "qdtoolset/situateddialog.h"

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TdlgPaletteChooser;
class TGITFile;
class TQDContainer;
class TQDPlaceable;
class TQDPlaceableInstance;
class TQDPlaceableTemplate;

class TdlgPlaceableEdit : public TdlgSituatedEdit {
public:
    static constexpr int32_t kResType = 2044;
    static constexpr int kPlaceablePalette = 17;

    TdlgPlaceableEdit(QWidget* a_pOwner, int32_t a_nInventoryInstanceMode, uint8_t a_nCopyMode,
                      TQDPlaceableInstance* a_pInstance, const CResRef& a_cBlueprint, LumContext* a_pSharedContext);
    ~TdlgPlaceableEdit() override;

    void SetInstanceMode(int32_t a_nMode) { InventoryInstanceMode = a_nMode; }
    // "Update instances in current area" works on this file; the listed placeables are kept with
    // the edited ones.
    void SetAreaFile(TGITFile* a_pFile, const std::vector<TQDPlaceable*>& a_placeables = {});
    void LoadFromPlaceable(const TQDPlaceable* a_pPlaceable);
    void WriteToPlaceable(TQDPlaceable* a_pPlaceable) const;
    void SetPaletteId(uint8_t a_nId);
    void SetPaletteIdFromTemplate(const TQDPlaceableTemplate& a_blueprint);
    // For a sheet made for a new blueprint: shows a blueprint that may exist only in memory (a
    // plot's member) under its own name and palette category. The sheet edits a copy, inventory
    // included, so Cancel leaves the blueprint as it was, and OK writes nothing to the work folder.
    void ShowBlueprint(const TQDPlaceableTemplate& a_blueprint);
    bool InstancesUpdated() const { return m_bInstancesUpdated; }
    void AddPlaceable(TQDPlaceable* a_pPlaceable);
    int32_t GetAppearance() const;
    void FillAppearanceTypes();
    void FillTreasureModels();
    void SetDefaults();
    // The blueprint validated, named and written; r_bReportFailure says whether a failure is
    // still to be reported.
    bool SaveBlueprint(TQDPlaceableTemplate& r_blueprint, bool& r_bReportFailure);

    void BuildPreview() override;
    void BuildPreview(int32_t a_nAppearance);
    void SetScriptList(const QStringList& a_names) override;
    bool IsInputValid() const { return true; }

    // Handlers.
    void bOKClick();
    void bDefaultsClick();
    void bInventoryClick();
    void xbUseableClick();
    void xbInventoryClick();
    void xbStaticClick();
    void fraSituatedBasic1cbAppearanceTypeChange();
    void fraSituatedAdvanced1eTemplateChange();
    void fraSituatedAdvanced1cbConversationChange() override;
    void bPaletteCategoryClick();
    void fraSituatedAdvanced1bUpdateInstancesInAreaClick();

    TQDPlaceableInstance* EditedInstance = nullptr;
    std::unique_ptr<TQDPlaceableTemplate> WorkingBlueprint;
    TDroppedItems DroppedItems;
    std::unique_ptr<TQDContainer> WorkingInventory;
    int32_t InventoryInstanceMode = 0;
    std::vector<TQDPlaceable*> EditedPlaceables;
    TGITFile* AreaFile = nullptr;
    uint8_t PaletteId = 255;
    bool SaveToDisk = false;
    // The reflection map the preview model was given (empty for none).
    CTavString PreviewEnvironmentMap;

    QCheckBox* xbUseable = nullptr;
    QCheckBox* xbInventory = nullptr;
    QCheckBox* xbStatic = nullptr;
    QLabel* pPaletteCategory = nullptr;
    QLineEdit* ePaletteCategory = nullptr;
    QPushButton* bPaletteCategory = nullptr;
    QPushButton* bInventory = nullptr;
    QLabel* pTreasurePile = nullptr;
    QComboBox* cbTreasurePile = nullptr;

private:
    void BuildPlaceableControls();
    void LocalizeCaptions();
    void EnableUseDependents(bool a_bUseable);
    static void SelectByData(QComboBox* a_pCombo, int32_t a_nData);

    std::unique_ptr<TdlgPaletteChooser> m_pPaletteChooser;
    bool m_bInstancesUpdated = false;
};
