// TdlgItemEdit: the modal property sheet of an item, for an item blueprint (written as a ".UTI"
// into the module's work folder) or for one item instance (placed in an area or held in an
// inventory), which it can also save as a new blueprint.
//
// The sheet works on copies (parts, colours, properties, inventory, variables, texts) and writes
// them back only on OK, after the checks. Callers configure it through its setters in this order,
// run it (ShowModal, 1 for OK), read its results and free it:
//   blueprint of the palette: SetInstanceMode(false), ResourceTypeOut/ResourceType, SetResRef(name,
//     true), SetFolder, SetAreaInstanceList;
//   placed or carried instance: SetInstanceMode(true), SetFolder (DisableComments for inventories);
//   instance saved as blueprint: SetInstanceMode(true), ResourceType 2025, SetResRef(unique, true),
//     SetSaveAsBlueprint(true), SetFolder, SetPaletteCategory;
//   new blueprint: SetInstanceMode(false), SetFolder, InitNewBlueprint(base item);
//   values only: SetBlueprint(blueprint), WriteToDisk = false, SaveBlueprint(other, false) after OK,
//     SetBlueprint(nullptr).
//
// Appearance by model type: 0 one part from an icon list, 1 one part in colours, 2 three composite
// parts whose tens are the model and whose units digit is the colour, 3 armour of 19 slots whose
// working values are positions in the slot's part list. The preview is an engine panel; armour is
// drawn from the application's idle time, other items when the sheet paints.
#pragma once

#include <QDialog>
#include <QImage>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "lumarin/lumarin.h"
#include "qdtoolset/previewidle.h"
#include "qdtoolset/qdtitem.h"
#include "tavbase/resref.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class C2DA;
class CLumObject;
class CQDBaseItem;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TdlgPaletteChooser;
class TGITFile;
class TLumarinPanel;
class TQDContainer;
class TQDItemInstance;
class TQDItemTemplate;
class TQDScriptVariableTable;
class TQDTLocEdit;


class TdlgItemEdit : public QDialog {
public:
    static constexpr int32_t kItemResType = 2025;
    static constexpr int32_t kOldItemResType = 2024;
    static constexpr uint8_t kNoCategory = 255;

    TdlgItemEdit(QWidget* a_pOwner, bool a_bResRefEditable, LumContext* a_pContext, TQDItemInstance* a_pInstance);
    ~TdlgItemEdit() override;
    TdlgItemEdit(const TdlgItemEdit&) = delete;
    TdlgItemEdit& operator=(const TdlgItemEdit&) = delete;

    // ---- Setting up (in the order of the calling sequences above) ----
    void SetInstanceMode(bool a_bOn);
    void SetSaveAsBlueprint(bool a_bOn);
    // Names the blueprint; false when the name is refused (a question answered No, a taken name,
    // a reserved prefix refused).
    bool SetResRef(const CResRef& a_cName, bool a_bExisting);
    void SetFolder(const CTavString& a_sFolder);
    void SetAreaInstanceList(TGITFile* a_pList) { m_pAreaInstanceList = a_pList; }
    void SetPaletteCategory(uint8_t a_nId);
    // Takes ownership; null forgets the one held without freeing it.
    void SetBlueprint(TQDItemTemplate* a_pBlueprint);
    void InitNewBlueprint(int32_t a_nBaseItem);
    void StartPreviewIdle();
    void DisableComments();
    bool GetInstancesUpdated() const { return m_bInstancesUpdated; }
    // Fills the blueprint from the sheet; with a_bWriteFile (and WriteToDisk) the ".UTI" is written.
    bool SaveBlueprint(TQDItemTemplate* a_pBlueprint, bool a_bWriteFile);

    // Runs the sheet: FormShow, then the modal loop.
    int ShowModal();
    // What the sheet does when it is shown (tests run it without the modal loop).
    void FormShow();
    void bOKClick();
    void bCancelClick();
    // False when the blueprint could not be loaded at FormShow: only Cancel is offered then.
    bool IsLoaded() const { return m_bLoaded; }

    // ---- Loading and storing ----
    void LoadFromItem(TQDItem& r_item);
    void StoreToItem(TQDItem& r_item);
    void StoreToInstance(TQDItemInstance& r_instance);
    void StoreToBlueprint(TQDItemTemplate& r_blueprint);
    void MarkChanged();
    void DefaultInstanceToTemplate();

    // ---- Appearance and icon ----
    void SetupAppearancePanels(TQDItem& r_item);
    void FillArmorPartCombos();
    void FillCompositePartCombos();
    void FillSimpleCombo();
    void FillSimpleIconList();
    void RefreshModelAndIcon();
    void BuildIcon();
    void ShowIcon();
    void SetSimplePart(int32_t a_nValue);
    void SetCompositeModel(int32_t a_nPart, int32_t a_nModel);
    void SetCompositeColor(int32_t a_nPart, int32_t a_nColor);
    void SetArmorPart(int32_t a_nSlot, int32_t a_nPosition);
    // Called by the colour picker while the user moves over its palette.
    void SetColor(int32_t a_nIndex, int32_t a_nRow);
    void ComputeHiddenSlots();
    int32_t ArmorPartIndex(int32_t a_nSlot, const TQDItem& a_item) const;
    // The part number behind an armour slot's working position (0 outside its list).
    int32_t ArmorPartNumber(int32_t a_nSlot) const;
    // The first value from a_nStart on whose icon (model) exists, counting bytes and wrapping
    // within the base item's range; r_bFound false (and the start answered) after one pass.
    int32_t FindPartWithIcon(int32_t a_nPart, int32_t a_nStart, bool& r_bFound) const;
    int32_t FindPartWithModel(int32_t a_nPart, int32_t a_nStart, bool& r_bFound) const;
    static int32_t ColorOf(int32_t a_nValue) { return a_nValue % 10; }
    static int32_t ModelOf(int32_t a_nValue) { return a_nValue - a_nValue % 10; }
    void Show2D();
    void Show3D();

    // ---- Preview ----
    void CreateModel();
    void BuildColorTable(uint16_t r_table[10]) const;
    void FormPaint();
    void PanelMouseDown(Qt::MouseButton a_button, int a_nX, int a_nY);
    void PanelMouseMove(int a_nX, int a_nY);
    void PanelMouseUp();
    void PanelWheel(bool a_bDown);
    bool IsIdleRendering() const { return m_idle.IsRunning(); }

    // ---- Properties ----
    void BuildMasterPropertyTree();
    // Adds the selected available entry; false when nothing was added.
    bool AddSelectedProperty();
    void EditSelectedProperty();
    void RemoveSelectedProperty();
    CTavString PropertyText(const QDItemPropertyDef& a_property, bool a_bWithoutChance);
    CTavString PropertyStatisticsText(const QDItemPropertyDef& a_property);
    void FillStatisticsDescription();
    int32_t CountProperties() const;
    int32_t CountPropertiesOfType(int32_t a_nType) const;
    int32_t FirstCastSpellSubtype() const;
    void UpdateCastSpellDescription();
    bool ValidateProperties();
    // The assigned records in tree order.
    std::vector<QDItemPropertyDef> AssignedProperties() const;

    // ---- Statistics and cost ----
    int32_t ArmorClassFromTorso() const;
    // The total shown and stored: stack x (the floored, multiplied property total + added cost),
    // saturated into the range of the file's "Cost" field.
    int32_t ComputeTotalCost(int32_t a_nArmorClass);
    void ShowCost();
    void ShowRequirements(double a_dValue);
    void ApplyStackSize();
    int32_t StackSize() const;
    void ShowBaseItemValues();
    void TabChanged(int a_nIndex);

    // ---- Results and settings ----
    bool WriteToDisk = true;
    int32_t ResourceType = kItemResType;
    int32_t* ResourceTypeOut = nullptr;
    CResRef BlueprintResRef;
    CTavString ResRefText;
    CTavString Folder;
    uint8_t PaletteId = kNoCategory;
    TQDItemTemplate* SavedBlueprint() const { return m_pSavedBlueprint.get(); }
    // The name as the sheet holds it, for the palette entry after OK.
    CTavLocString LocalizedName() const;
    TQDItemTemplate* LoadedBlueprint() const { return m_pLoadedBlueprint.get(); }
    bool TempBackup = false;
    bool ResRefEditable = false;
    bool IsInstance = false;
    bool SaveAsBlueprint = false;
    bool PreparedAsNew = false;

    // Working values (read by tests and the colour picker).
    int32_t BaseItem = 0;
    int32_t ModelType = 0;
    int32_t PartCount = 1;
    std::vector<uint8_t> Parts;
    std::array<uint8_t, 6> Colors{};
    std::array<uint8_t, kArmorPartCount> SlotTables{};
    std::array<uint8_t, kArmorPartCount> HiddenSlots{};
    TArmorPartTables ArmorPartLists;
    char Gender = 'm';
    int32_t PartStep = 10;
    uint8_t MinProperties = 0;
    uint8_t MaxCastSpells = 0;
    int32_t StackMax = 1;
    CLumObject* PreviewModel = nullptr;
    CLumObject* RobeModel = nullptr;
    bool ModelDirty = true;
    bool IconDirty = false;
    bool Preview3D = true;
    bool MovingModel = false;
    bool RotatingModel = false;
    float LastPlanePoint[2] = {0.0f, 0.0f};
    QImage Icon;

    // ---- Controls ----
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;
    QPushButton* bDefault = nullptr;
    QPushButton* bInventory = nullptr;
    QPushButton* bUpdateInstancesInArea = nullptr;
    TLumarinPanel* apItem = nullptr;
    QLabel* icItem = nullptr;
    QTabWidget* pgAdvanced = nullptr;
    // General
    QLineEdit* eName = nullptr;
    QPushButton* bLocName = nullptr;
    QLineEdit* eTag = nullptr;
    QPushButton* bUniqueTag = nullptr;
    QLineEdit* eResRef = nullptr;
    QLineEdit* eBaseName = nullptr;
    QLineEdit* meCost = nullptr;
    QLineEdit* eAddCost = nullptr;
    QSpinBox* udAddCost = nullptr;
    QLineEdit* eCharges = nullptr;
    QSpinBox* udCharges = nullptr;
    QLineEdit* eStackSize = nullptr;
    QSpinBox* udStackSize = nullptr;
    QLabel* lStackRange = nullptr;
    QLineEdit* meWeight = nullptr;
    QLineEdit* meDamage = nullptr;
    QLineEdit* meCritical = nullptr;
    QLineEdit* eDamageType = nullptr;
    QLineEdit* meArmor = nullptr;
    QLineEdit* eACType = nullptr;
    QLineEdit* eACCheck = nullptr;
    QLineEdit* eArcaneFailure = nullptr;
    QLineEdit* eMaxDexBonus = nullptr;
    QLineEdit* meLevel = nullptr;
    QLineEdit* meLore = nullptr;
    QCheckBox* cbPlotItem = nullptr;
    QCheckBox* cbStolen = nullptr;
    QLabel* lPaletteCategory = nullptr;
    QLineEdit* ePaletteCategory = nullptr;
    QPushButton* bPaletteCategory = nullptr;
    // Appearance
    QWidget* pSimpleIcon = nullptr;
    QListWidget* lvSimple = nullptr;
    QWidget* pSimple = nullptr;
    QComboBox* cbSimple = nullptr;
    QWidget* pWeapon = nullptr;
    std::array<QComboBox*, 3> cbWeaponModel{};
    std::array<QComboBox*, 3> cbWeaponColor{};
    QWidget* pArmorControls = nullptr;
    QWidget* pArmorIconControls = nullptr;
    // One combo per slot; the right foot, right shin and right thigh share their left one's.
    std::array<QComboBox*, kArmorPartCount> cbArmorSlot{};
    QLineEdit* meArmor2 = nullptr;
    QRadioButton* rb2D = nullptr;
    QRadioButton* rb3D = nullptr;
    QWidget* pAppearance = nullptr;
    QRadioButton* rbModel = nullptr;
    QRadioButton* rbColor = nullptr;
    QRadioButton* rbMale = nullptr;
    QRadioButton* rbFemale = nullptr;
    QPushButton* bColorChooser = nullptr;
    // Properties
    QTreeWidget* tvMaster = nullptr;
    QTreeWidget* tvAssigned = nullptr;
    QPushButton* bAdd = nullptr;
    QPushButton* bRemove = nullptr;
    QPushButton* bEdit = nullptr;
    QCheckBox* cbIdentified = nullptr;
    QCheckBox* xbCursed = nullptr;
    QLineEdit* meCost2 = nullptr;
    QLineEdit* eMin = nullptr;
    QLineEdit* eMax = nullptr;
    // Description
    QPlainTextEdit* meDescUnidentified = nullptr;
    QPushButton* bDescUnidentified = nullptr;
    QPlainTextEdit* meDescIdentified = nullptr;
    QPushButton* bDescIdentified = nullptr;
    QPlainTextEdit* meDescType = nullptr;
    QPlainTextEdit* meDescStats = nullptr;
    QPushButton* bVariables = nullptr;
    // Comments
    QPlainTextEdit* mComments = nullptr;

    // Test hook: the next colour picker is answered by this instead of its modal loop (it may call
    // SetColor); returns the picker's modal result.
    std::function<int(TdlgItemEdit&)> ColorPickerRunner;

protected:
    void closeEvent(QCloseEvent* a_pEvent) override;
    void paintEvent(QPaintEvent* a_pEvent) override;
    // The form's own wheel (over controls that take none) zooms the preview while the panel is
    // the active control.
    void wheelEvent(QWheelEvent* a_pEvent) override;

private:
    void BuildControls();
    QWidget* BuildGeneralPage();
    QWidget* BuildAppearancePage();
    QWidget* BuildPropertiesPage();
    QWidget* BuildDescriptionPage();
    void ConnectHandlers();
    const CQDBaseItem* BaseItemRow() const;
    void ShowBaseItemRow(const CQDBaseItem* a_pRow);
    void MasterSelectionChanged(QTreeWidgetItem* a_pItem);
    void AssignedSelectionChanged(QTreeWidgetItem* a_pItem);
    void ClearAssignedTree();
    void AddAssignedNode(const QDItemPropertyDef& a_property);
    void IdentifiedAfterChange();
    void RestoreBlueprintFile();
    bool WorkPath(const CResRef& a_cName, const char* a_pExtension, CTavString& r_sPath) const;
    bool PartResourceExists(int32_t a_nPart, int32_t a_nValue, bool a_bModel) const;
    CTavString ArmorModelName(int32_t a_nSlot, int32_t a_nPartNumber) const;
    void ReplaceArmorPartModel(int32_t a_nSlot, int32_t a_nOldNumber);
    void RecolorModels();
    CTavString EnvironmentMap() const;
    void DeletePreviewModel();
    bool PlanePoint(int a_nX, int a_nY, float& r_fX, float& r_fZ) const;
    void StopPreviewIdle();
    void PropertyChangedLook(int32_t a_nType, bool a_bRemoved);
    void EnableArmorControls(bool a_bEnable);
    void ColorChooserClick();
    void PaletteCategoryClick();
    void VariablesClick();
    void InventoryClick();
    void UpdateInstancesClick();
    void NumericEnter(QSpinBox* a_pUpDown);
    void ChargesExit();
    void AddCostExit();

    TQDItemInstance* m_pEditedInstance = nullptr;
    std::unique_ptr<TQDItemTemplate> m_pLoadedBlueprint;
    std::unique_ptr<TQDItemTemplate> m_pSavedBlueprint;
    std::unique_ptr<ItemPropertiesArray> m_pPropertyTables;
    std::unique_ptr<TQDContainer> m_pInventory;
    std::unique_ptr<TQDScriptVariableTable> m_pVariables;
    std::unique_ptr<TQDTLocEdit> m_pNameEditor;
    std::unique_ptr<TQDTLocEdit> m_pDescriptionEditor;
    std::unique_ptr<TQDTLocEdit> m_pIdentifiedDescriptionEditor;
    std::unique_ptr<C2DA> m_pPartNameTable;
    TdlgPaletteChooser* m_pPaletteChooser = nullptr;
    TGITFile* m_pAreaInstanceList = nullptr;
    TPreviewIdle m_idle;
    bool m_bInstancesUpdated = false;
    bool m_bLoaded = true;
    bool m_bShown = false;
    int32_t m_nEnterValue = 0;
    bool m_bFilling = false;
};
