// TdlgCreatureEdit: the modal property sheet of one creature, a blueprint (written as a ".UTC" into
// the module's work folder) or a creature placed in an area, which it can also save as a new
// blueprint. It copies the creature into its controls and working values when it is shown and
// writes them back only on a successful OK, after its checks.
//
// Callers: construct (owner, instance?, name editable?, context, instance or null), SetIsInstance,
// SetResRef(name, true) for a blueprint or an instance saved as one, SetSaveAsBlueprint(true) for
// the latter, SetFolder (work folder), SetAreaInstanceList for a blueprint, ShowModal (1 for OK),
// then read BlueprintResRef, PaletteId and the first name. The plot wizard edits a blueprint of its
// own: SetLoadedBlueprint(its blueprint), WriteToDisk = false, ShowModal, WriteBlueprint(another
// blueprint) after OK, SetLoadedBlueprint(nullptr).
//
// The preview assembles the creature from the appearance table: one model, or a body of part models
// ("p" + gender letter + race letter + phenotype, then "_" + part name + three digits) with armour,
// robe, helmet, cloak, held items, wings and tail. Every object of the preview hangs below
// CreatureModel and dies with it.
#pragma once

#include <QDialog>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "lumarin/lumarin.h"
#include "qdtoolset/previewidle.h"
#include "qdtoolset/qdtcreature.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class C2DA;
class CLumObject;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TdlgPaletteChooser;
class TGITFile;
class TLumarinPanel;
class TQDContainer;
class TQDItem;
class TQDItemTemplate;
class TQDScriptVariableTable;
class TQDTLocEdit;

// One spell a class slot knows: copies held per metamagic row 0-6 (row 0 plain).
struct TCreatureSpellEntry {
    CTavString Name;
    uint16_t SpellId = 0;
    // What a memorised copy made of the entry carries; 0 in the catalogue.
    uint8_t MetaMagic = 0;
    uint8_t Flags = 0;
    std::array<uint8_t, 7> Counts{};
    uint32_t HelpId = 0;
    // The spell's level for the slot's class.
    uint8_t Level = 0;
};
using TCreatureSpellCatalogue = std::vector<std::unique_ptr<TCreatureSpellEntry>>;
// Count for metamagic 0-6, 0 for any other number; the setter ignores other numbers.
uint8_t GetMetamagicCount(const TCreatureSpellEntry& a_entry, int32_t a_nMetamagic);
void SetMetamagicCount(TCreatureSpellEntry& r_entry, int32_t a_nMetamagic, uint8_t a_nValue);
// The metamagic value a memorised copy stores for a METAMAGIC row 0-6 (0, 8, 1, 2, 4, 16, 32),
// and back; -1 for anything else.
int32_t MetamagicValueOfRow(int32_t a_nRow);
int32_t MetamagicRowOfValue(int32_t a_nValue);

struct TCreatureFeatRow {
    uint16_t FeatId = 0;
    CTavString Name;
    bool Selected = false;
    // The feat table's "ToolsCategories" (0-6) and "Description".
    uint8_t Category = 0;
    uint32_t HelpId = 0;
};
struct TCreatureSpecialAbilityRow {
    CTavString Name;
    uint16_t SpellId = 0;
    // 0-15; always 0 for an ability that is no spell (type 2).
    uint8_t CasterLevel = 1;
    uint8_t Flags = 0;
    // Uses per day (0-99): the records the creature holds.
    int32_t Count = 0;
    // The spell table's "UserType": 1 spell-like ability, 2 other special ability.
    uint8_t Type = 1;
    uint32_t HelpId = 0;
};

// The orders of the sheet's lists: negative, 0 or positive as the first comes before, with or
// after the second (names in the locale's order, levels, the sum of the seven counts).
using TSpellComparator = int32_t (*)(const TCreatureSpellEntry& a_a, const TCreatureSpellEntry& a_b);
int32_t CompareSpellsByName(const TCreatureSpellEntry& a_a, const TCreatureSpellEntry& a_b);
int32_t CompareSpellsByLevel(const TCreatureSpellEntry& a_a, const TCreatureSpellEntry& a_b);
int32_t CompareSpellsByTotalCount(const TCreatureSpellEntry& a_a, const TCreatureSpellEntry& a_b);
int32_t CompareSpellsByCastingLevel(const TCreatureSpellEntry& a_a, const TCreatureSpellEntry& a_b);
int32_t CompareSpecialAbilitiesByName(const TCreatureSpecialAbilityRow& a_a, const TCreatureSpecialAbilityRow& a_b);
int32_t CompareFeatsByName(const TCreatureFeatRow& a_a, const TCreatureFeatRow& a_b);
// The spell order every creature sheet of the process shares: each new sheet starts it at the
// name order, a click on a spell list column changes it, and catalogues built later follow it.
TSpellComparator CurrentSpellComparator();
void SetSpellComparator(TSpellComparator a_compare);

// The derived values of a creature (hit points, saves, rating) recomputed; the calculated rating's
// text and the final one (with the creature's adjustment).
void ComputeCreatureStats(TQDCreature& r_creature, CTavString* r_pCalculated, CTavString* r_pFinal);

class TdlgCreatureEdit : public QDialog {
public:
    static constexpr uint8_t kNoCategory = 255;
    static constexpr int32_t kCreaturePalette = 11;

    TdlgCreatureEdit(QWidget* a_pOwner, bool a_bIsInstance, bool a_bResRefEditable, LumContext* a_pContext,
                     TQDCreatureInstance* a_pInstance);
    ~TdlgCreatureEdit() override;
    TdlgCreatureEdit(const TdlgCreatureEdit&) = delete;
    TdlgCreatureEdit& operator=(const TdlgCreatureEdit&) = delete;

    // ---- Setting up ----
    void SetIsInstance(bool a_bOn) { IsInstance = a_bOn; }
    void SetAreaInstanceList(TGITFile* a_pList) { AreaInstanceList = a_pList; }
    bool GetInstancesUpdated() const { return InstancesUpdated; }
    void SetFolder(const CTavString& a_sFolder);
    bool SetResRef(const CResRef& a_cName, bool a_bExisting);
    void SetSaveAsBlueprint(bool a_bOn);
    // Takes the blueprint (shown at once, showing then only repaints); null forgets it unfreed.
    void SetLoadedBlueprint(TQDCreatureTemplate* a_pBlueprint);
    void SetPaletteCategory(uint8_t a_nId);

    int ShowModal();
    void FormShow();
    void bOKClick();
    void bCancelClick();
    // False when the blueprint could not be read at FormShow: only Cancel is offered then.
    bool IsLoaded() const { return m_bLoaded; }
    bool SaveBlueprint();
    bool WriteBlueprint(TQDCreatureTemplate* a_pBlueprint);
    bool IsFeatSelected(uint16_t a_nFeat) const;
    static CTavString ResRefToText(const CResRef& a_cResRef) { return a_cResRef.GetResRefStr(); }
    // The first name as its editor holds it (the palette entry's caption after OK).
    const CTavLocString& FirstNameText() const;

    // ---- Exchange with the creature ----
    void LoadFromCreature(TQDCreature& r_creature);
    void LoadClassEntry(const TQDClass& a_entry, int32_t a_nSlot);
    void StoreToCreature(TQDCreature& r_creature);
    void StoreClasses(TQDCreature& r_creature);
    void StoreToInstance(TQDCreatureInstance& r_instance);
    void StoreToBlueprint(TQDCreatureTemplate& r_blueprint);

    // ---- Lists ----
    void FillRaceList();
    void FillAlignmentList();
    void FillAppearanceList();
    void LoadClasses();
    void FillPhenotypeList();
    void FillMovementRateList();
    void FillPerceptionRangeList();
    void FillTreasureList();
    void FillPackageList();
    void EnablePartControls(bool a_bEnabled);
    void FillPartLists();
    void FillHeadList();
    void FillPartList(int32_t a_nIndex, QComboBox* a_pCombo);
    void FillTailList();
    void FillWingsList();
    CTavString GetAppearancePortrait(int32_t a_nRow) const;
    // Sorts lvSpellTable's entries by the column clicked (the sum of counts, the level, the name).
    void SortSpellList(int32_t a_nColumn);

    // ---- Appearance and body ----
    void BuildColorTable(uint16_t r_table[10]) const;
    void ApplyColorTable();
    void SetColor(int32_t a_nIndex, int32_t a_nValue);
    void ResetBodyForAppearance(uint16_t a_nAppearance);
    void TakeBodyFromCreature(const TQDCreature& a_creature);
    void FillGenders();
    void ShowPortrait(uint16_t a_nRow);
    void cbAppearanceChange();
    void cbRaceChange();
    void cbGendersChange();
    void cbPhenotypeChange();
    void bColorClick();
    void bPortraitClick();

    // ---- Classes and statistics ----
    void InitNumericControls();
    void RecalcAbilities();
    int32_t SizeAcModifier(uint16_t a_nAppearance) const;
    void ApplyAppearanceDefaults();
    void RecalcHitPoints();
    void FillSavingThrowWork();
    void CaptureClassLevels() { FillSavingThrowWork(); }
    void ShowRacialModifiers();
    void ShowBaseSaves();
    void ShowSaveTotals();
    void RecalcSaves();
    void RecomputeSaves() { RecalcSaves(); }
    void RefreshChallengeRating();
    void cbClassChange(int32_t a_nSlot);
    void CommitSkillRank();
    // Leaving an edit: the clamped value, then the edit's recalculations.
    void AbilityExit(int32_t a_nAbility);
    void HitPointsExit();
    void ClassLevelExit(int32_t a_nSlot);
    void SaveBonusExit();
    void NaturalAcExit();
    void CrAdjustmentExit();
    void pcPropertiesChange(int a_nIndex);

    // ---- Spell table ----
    void CommitSpellCount(TCreatureSpellEntry& r_entry, QString& r_sText);
    void ClearMetamagicCounts(int32_t a_nMetamagic);
    void DropClassSpellList(int32_t a_nSlot);
    void DropSpecialAbilityRows();
    void ResetSpecialAbilityFlags();
    void DropFeatRows();
    void RebuildClassSpellList(int32_t a_nSlot, const TQDClass* a_pEntry);
    void RefreshSpellPage();
    void BuildSpellTable();
    void RefreshFeatPage();
    // A feat row's tick changed (the Feats page's handler): metamagic counts follow their feat.
    void SetFeatSelected(uint16_t a_nFeat, bool a_bSelected);
    bool CheckAppearanceParts();
    int32_t CheckedSpellSlot() const;

    // ---- Class spell catalogues (slots 0-2) ----
    void SetSpellColumnCaptions();
    // The slot's catalogue afresh (every count 0): the spells its class casts, in the shared order.
    void LoadClassSpellCatalogue(int32_t a_nSlot);
    void FillSpellLevelFilter();
    void FillMetamagicFilter();
    void FillSpellList();
    void BuildClassSpellSummary(int32_t a_nSlot);
    void ShowSpellSummary();
    // Counts one memorised copy (its metamagic value) into the catalogue, saturating at 255.
    static void AddSpellCount(TCreatureSpellCatalogue& r_catalogue, uint16_t a_nSpell, uint8_t a_nMetaMagic);
    // Expands the catalogue into the 14 per-level lists (level + the metamagic's adjustment).
    static void WriteMemorizedSpells(TQDSpellList (&r_lists)[kSpellLevelLists], const TCreatureSpellCatalogue& a_catalogue);
    void lvSpellTableClick();
    void bSpellsHelpClick();
    // The check on OK of one slot against its class's tables and casting ability; false keeps
    // the sheet open.
    bool CheckClassSpellCounts(int32_t a_nSlot);
    bool CheckSpellLevelCount(int32_t a_nSlot, int32_t a_nLevel, int32_t a_nAssigned, bool& r_bStop);
    void bLoadSpellSetClick();
    void bSaveSpellSetClick();
    void bClearSpellListClick();
    // The refresh after a slot's counts changed wholesale.
    void RefreshSpellSlot(int32_t a_nSlot);

    // ---- Special abilities ----
    void SetSpecialAbilityHeaders();
    void LoadSpecialAbilityCatalogue();
    void FillSpecialAbilityFilter();
    void FillSpecialAbilityGrid();
    void AddSpecialAbility(const TQDSpecialAbility& a_record);
    void WriteSpecialAbilities(std::vector<std::unique_ptr<TQDSpecialAbility>>& r_list) const;
    void CommitSpecialAbilityEdit();
    void ShowSpecialAbilitySummary();
    // Grid rows are 0-based here: row r shows ShownSpecialAbilities[r].
    bool CanSelectSpecialAbilityCell(int a_nRow, int a_nColumn) const;
    bool sgSpecialAbilitiesTableSelectCell(int a_nRow, int a_nColumn);

    // ---- Feats ----
    void SetFeatHeaders();
    void LoadFeatCatalogue();
    void FillFeatFilter();
    void FillFeatGrid();
    void ShowFeatSummary();
    void SelectFeat(uint16_t a_nFeat);
    void WriteFeats(std::vector<std::unique_ptr<uint16_t>>& r_list) const;
    void DropMetamagicForFeat(uint16_t a_nFeat);
    // A feat grid cell chosen (row 0 shows ShownFeats[0]): column 2 toggles the feat. False for a
    // row that shows no feat.
    bool sgFeatsTableSelectCell(int a_nRow, int a_nColumn);
    // The drawn check box of a feat row, relative to the cell's top-left corner.
    static void DrawCheckBox(QPainter& r_canvas, bool a_bTicked, int a_nTop, int a_nLeft);

    // ---- Preview ----
    void CreateModel(bool a_bResetCamera);
    void AttachWings();
    void AttachTail();
    void AttachHeldItems();
    void SetBodyPart(int32_t a_nIndex, uint8_t a_nValue);
    void ReplaceBodyPart(int32_t a_nIndex, uint8_t a_nOldValue);
    void SetHead(uint8_t a_nHead);
    void SetWings(uint32_t a_nRow);
    void SetTail(uint32_t a_nRow);
    void FormPaint();
    void PreviewIdle() { FormPaint(); }
    void InstallIdleHook();
    bool IsIdleRendering() const { return m_idle.IsRunning(); }
    void PlaceCamera(const Vector& a_vCentre, float a_fRadius);
    void apCreatureMouseDown(Qt::MouseButton a_button, int a_nX, int a_nY);
    void apCreatureMouseMove(int a_nX, int a_nY);
    void apCreatureMouseUp();
    void apCreatureMouseWheelDown();
    void apCreatureMouseWheelUp();
    // The part model prefix: "p", gender letter, race letter, the whole phenotype number; empty
    // without a race cell or when it would not fit a resource name.
    CTavString PartPrefix(uint8_t a_nPhenotype) const;
    // The palette texture of a part model (prefix + suffix "_" + part name + number), with its
    // fallbacks: race letter "h", then phenotype 0.
    CTavString PartTexture(const CTavString& a_sModel, const CTavString& a_sPartSuffix, bool a_bFullBuild) const;

    // ---- Links ----
    void FillScriptCombos(const QStringList& a_names);
    void FillConversationCombo(const QStringList& a_names);
    void sbEditConversationClick();
    void FillFactionCombo();
    void sbFactionEditorClick();
    void bInventoryClick();
    void bChooseTemplatesClick();
    void ApplySelectedTemplate();
    void bCancelTemplatesClick();
    void eResRefExit();
    void UpdateInstancesClick();

    // ---- Identity, corpse, script sets and the linked dialogs ----
    // The captions and hints of the sheet's controls from the talk table (by each control's Tag).
    void LocalizeForm();
    void bRandomNameClick();
    void bRandomLastNameClick();
    void bUniqueTagClick();
    void eTagChange();
    // The resref made valid as it is typed; a sheet that saves a blueprint offers OK only with one.
    void eResRefChange();
    void eDecayTimeExit();
    void bLoadScriptSetClick();
    void bSaveScriptSetClick();
    void bEditSoundSetClick();
    void bVariablesClick();
    // The level-up wizard over a copy of the sheet's values; OK takes the copy back into the sheet.
    void bCreatureLevelupWizardClick();
    // The script set keys of the creature's events, in the order they are read and written, with
    // the script slot each fills.
    struct ScriptSetRow {
        const char* Key;
        int32_t FallbackStrRef;
        int32_t Slot;
    };
    static const std::array<ScriptSetRow, kCreatureScripts> kScriptSetRows;
    // The skill grid: the rank column of a skill row only; the help topic follows the row.
    bool sgSkillsSelectCell(int a_nRow, int a_nColumn);
    uint32_t SkillHelpContext = 0;

    // ---- Dialog state ----
    bool IsInstance = false;
    bool ResRefEditable = false;
    bool SaveAsBlueprint = false;
    bool LeftButtonDown = false;
    bool RightButtonDown = false;
    float GrabPoint[2] = {0.0f, 0.0f};
    CResRef BlueprintResRef;
    CTavString ResRefText;
    CTavString Folder;
    TQDCreatureInstance* EditedInstance = nullptr;
    TGITFile* AreaInstanceList = nullptr;
    bool InstancesUpdated = false;
    std::unique_ptr<TQDCreatureTemplate> LoadedBlueprint;
    std::unique_ptr<TQDCreatureTemplate> SavedBlueprint;
    bool AlreadyShown = false;
    bool WriteToDisk = true;
    uint8_t PaletteId = kNoCategory;
    uint8_t Race = 0;
    uint8_t Phenotype = 0;
    uint8_t Gender = 0;
    uint8_t IsPC = 0;
    uint16_t Appearance = 0;
    uint16_t PreviousAppearance = 0;
    uint16_t FactionId = 0;
    uint16_t PortraitId = 0;
    CTavString Conversation;
    int32_t HasPartBody = 0;
    std::array<uint8_t, kCreatureBodyParts> BodyParts{};
    uint8_t Head = 0;
    uint32_t Wings = 0;
    uint32_t Tail = 0;
    std::array<uint8_t, kCreatureColors> Colors{};
    CLumObject* CreatureModel = nullptr;
    CLumObject* HelmetModel = nullptr;
    CLumObject* RobeModel = nullptr;
    CLumObject* RightHandModel = nullptr;
    CLumObject* LeftHandModel = nullptr;
    CLumObject* WingsModel = nullptr;
    CLumObject* TailModel = nullptr;
    CLumObject* CloakModel = nullptr;
    std::vector<CLumObject*> PreviewObjects;
    // The node the left-hand item hangs at.
    CTavString LeftHandNode;
    std::unique_ptr<TQDContainer> Inventory;
    std::unique_ptr<TQDScriptVariableTable> Variables;
    std::vector<uint16_t> AppliedTemplates;
    std::array<std::vector<std::unique_ptr<TCreatureSpellEntry>>, 3> ClassSpellLists;
    std::vector<std::unique_ptr<TCreatureFeatRow>> FeatRows;
    std::vector<std::unique_ptr<TCreatureSpecialAbilityRow>> SpecialAbilityRows;
    std::vector<uint8_t> SkillRanks;
    // Per grid row (row 1 first) the skill row whose rank it shows.
    std::vector<int32_t> SkillRankRefs;
    std::vector<bool> SkillShown;
    std::array<int32_t, 3> PreviousClassIndex{};
    int32_t SkillGridRow = 1;
    TQDClassModifiers SavingThrowWork;
    int32_t HpDeficit = 0;
    int32_t CurrentTotalHp = 0;
    bool WasAlive = false;
    // The equipment list handed to the inventory editor and the items it drops.
    std::vector<CResRef> EquipmentList;
    // Models rebuilt since construction (each CreateModel), for tests.
    int32_t ModelBuilds = 0;

    // ---- Controls ----
    QTabWidget* pcProperties = nullptr;
    QWidget* tsBasic = nullptr;
    QWidget* tsStatistics = nullptr;
    QWidget* tsAppearance = nullptr;
    QWidget* tsClasses = nullptr;
    QWidget* tsSkills = nullptr;
    QWidget* tsScripts = nullptr;
    QWidget* tsAdvanced = nullptr;
    QWidget* tsFeats1 = nullptr;
    QWidget* tsSpells2 = nullptr;
    QWidget* tsSpecialAbilities2 = nullptr;
    QWidget* tsTemplate = nullptr;
    QWidget* tsComments = nullptr;
    TLumarinPanel* apCreature = nullptr;
    QPushButton* bInventory = nullptr;
    QPushButton* bOK = nullptr;
    QPushButton* bCancel = nullptr;
    QPushButton* bRestoreDefaults = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* bUpdateInstancesInArea = nullptr;
    // Basic
    QLineEdit* eFirstName = nullptr;
    QPushButton* bLocFirstName = nullptr;
    QLineEdit* eLastName = nullptr;
    QPushButton* bLocLastName = nullptr;
    QPushButton* bRandomName = nullptr;
    QPushButton* bRandomLastName = nullptr;
    QLineEdit* eTag = nullptr;
    QLineEdit* eResRef = nullptr;
    QComboBox* cbRace = nullptr;
    QComboBox* cbAppearance = nullptr;
    QComboBox* cbGenders = nullptr;
    QComboBox* cbPhenotype = nullptr;
    QLineEdit* ePortrait = nullptr;
    QPushButton* bPortrait = nullptr;
    QLabel* imgPortrait = nullptr;
    QLineEdit* eCRBasic = nullptr;
    QLineEdit* eSubRace = nullptr;
    QLineEdit* eDeity = nullptr;
    QPlainTextEdit* eDescription = nullptr;
    QPushButton* bLocDescription = nullptr;
    QComboBox* cbAlignment = nullptr;
    QComboBox* cbFaction = nullptr;
    QPushButton* sbFactionEditor = nullptr;
    QComboBox* cbConversation = nullptr;
    QPushButton* bBrowseConversation = nullptr;
    QPushButton* sbEditConversation = nullptr;
    QCheckBox* xbNoInterrupt = nullptr;
    // Statistics: strength, dexterity, constitution, intelligence, wisdom, charisma.
    std::array<QLineEdit*, 6> eAbility{};
    std::array<QSpinBox*, 6> udAbility{};
    std::array<QLineEdit*, 6> eRacialMod{};
    std::array<QLineEdit*, 6> eAbilityTotal{};
    std::array<QLineEdit*, 6> eAbilityBonus{};
    QLineEdit* eNaturalAC = nullptr;
    QSpinBox* udNaturalAC = nullptr;
    QLineEdit* eACBase = nullptr;
    QLineEdit* eACBonus = nullptr;
    QLineEdit* eACSize = nullptr;
    QLineEdit* eACTotal = nullptr;
    // Saves: fortitude, reflex, will.
    std::array<QLineEdit*, 3> eSaveBonus{};
    std::array<QSpinBox*, 3> udSaveBonus{};
    std::array<QLineEdit*, 3> eSaveBase{};
    std::array<QLineEdit*, 3> eSaveModifier{};
    std::array<QLineEdit*, 3> eSaveTotal{};
    QLineEdit* eHitPoints = nullptr;
    QSpinBox* udHitPoints = nullptr;
    QLineEdit* eHPBonus = nullptr;
    QLineEdit* eHPTotal = nullptr;
    QComboBox* cbMovementRate = nullptr;
    // Advanced
    QCheckBox* cbDisarmable = nullptr;
    QCheckBox* xbPlot = nullptr;
    QCheckBox* xbImmortal = nullptr;
    QCheckBox* xbNoPermanentDeath = nullptr;
    QCheckBox* xbLootable = nullptr;
    QLabel* lTreasurePile = nullptr;
    QComboBox* cbTreasurePile = nullptr;
    QLineEdit* eDecayTime = nullptr;
    QSpinBox* udDecayTime = nullptr;
    QLineEdit* eCRAdjustment = nullptr;
    QSpinBox* udCRAdjustment = nullptr;
    QLineEdit* eCRCalculated = nullptr;
    QLineEdit* eChallengeRating = nullptr;
    QComboBox* cbPerceptionRange = nullptr;
    QLineEdit* eSoundSet = nullptr;
    QLabel* gbSound = nullptr;
    QPushButton* bEditSoundSet = nullptr;
    QPushButton* bVariables = nullptr;
    QPushButton* bCreatureLevelupWizard = nullptr;
    QLabel* lDecayTime = nullptr;
    QPushButton* bUniqueTag = nullptr;
    QPushButton* bLoadScriptSet = nullptr;
    QPushButton* bSaveScriptSet = nullptr;
    QLabel* lPaletteCategory = nullptr;
    QLineEdit* ePaletteCategory = nullptr;
    QPushButton* bPaletteCategory = nullptr;
    QLineEdit* ePositionX = nullptr;
    QLineEdit* ePositionY = nullptr;
    QLineEdit* ePositionZ = nullptr;
    QLineEdit* eOrientationX = nullptr;
    QLineEdit* eOrientationY = nullptr;
    QPushButton* bChooseTemplates = nullptr;
    // Appearance: the head, then the part combos by body-part index (null for 8, 14, 15, 18).
    QComboBox* cbHead = nullptr;
    std::array<QComboBox*, kCreatureBodyParts> cbPart{};
    QComboBox* cbWings = nullptr;
    QComboBox* cbTail = nullptr;
    QPushButton* bColor = nullptr;
    // Classes
    std::array<QComboBox*, 3> cbClass{};
    std::array<QLineEdit*, 3> eClassLevel{};
    std::array<QSpinBox*, 3> udClassLevel{};
    QComboBox* cbStartingPackage = nullptr;
    // Skills
    QTableWidget* sgSkills = nullptr;
    // Scripts, in the creature's slot order.
    std::array<QComboBox*, kCreatureScripts> cbScript{};
    std::array<QPushButton*, kCreatureScripts> sbBrowseScript{};
    std::array<QPushButton*, kCreatureScripts> sbEditScript{};
    // Spells
    std::array<QRadioButton*, 3> rbClass{};
    QComboBox* cbSpellLevels = nullptr;
    QComboBox* cbMetamagic = nullptr;
    QTreeWidget* lvSpellTable = nullptr;
    QPlainTextEdit* meSummary = nullptr;
    // Templates
    QListWidget* lbTemplates = nullptr;
    QPushButton* bApplySelectedTemplates = nullptr;
    QPushButton* bCancelTemplates = nullptr;
    // Comments
    QPlainTextEdit* mComments = nullptr;

    // The spell page's summary lines per slot, the abilities and feats the grids show by row,
    // and the special ability row whose edits are pending (-1 none).
    std::array<QStringList, 3> SpellSummaryLines;
    std::vector<TCreatureSpecialAbilityRow*> ShownSpecialAbilities;
    std::vector<TCreatureFeatRow*> ShownFeats;
    int32_t SpecialAbilityEditRow = -1;
    // The help topics the pages' "?" buttons open.
    uint32_t SpellListHelpContext = 7567;
    uint32_t SpecialAbilityHelpContext = 7567;
    uint32_t FeatHelpContext = 7567;
    QLabel* lSpellLevel = nullptr;
    QLabel* lMetamagic = nullptr;
    QPushButton* bSpellsHelp = nullptr;
    QPushButton* bLoadSpellSet = nullptr;
    QPushButton* bSaveSpellSet = nullptr;
    QPushButton* bClearSpellList = nullptr;
    QComboBox* cbSpecialAbilitiesFilter = nullptr;
    QTableWidget* sgSpecialAbilitiesTable = nullptr;
    QPlainTextEdit* meSpecialAbilitiesSummary = nullptr;
    QPushButton* bSpecialAbilitiesHelp = nullptr;
    QComboBox* cbFeatsFilter = nullptr;
    QTableWidget* sgFeatsTable = nullptr;
    QPlainTextEdit* meFeatsSummary = nullptr;
    QPushButton* bFeatsHelp = nullptr;

    // Replaces the conversation editor (tests): answers whether it saved and the name it holds.
    std::function<bool(CTavString& r_sName)> ConversationEditorRunner;

protected:
    void closeEvent(QCloseEvent* a_pEvent) override;
    void paintEvent(QPaintEvent* a_pEvent) override;
    bool eventFilter(QObject* a_pObject, QEvent* a_pEvent) override;
    void keyPressEvent(QKeyEvent* a_pEvent) override;

private:
    void Initialise(bool a_bIsInstance, bool a_bResRefEditable);
    void BuildControls();
    QWidget* BuildBasicPage();
    QWidget* BuildStatisticsPage();
    QWidget* BuildAppearancePage();
    QWidget* BuildClassesPage();
    QWidget* BuildScriptsPage();
    QWidget* BuildAdvancedPage();
    QWidget* BuildSpellsPage();
    QWidget* BuildTemplatePage();
    QWidget* BuildFeatsPage();
    QWidget* BuildSpecialAbilitiesPage();
    void ConnectHandlers();
    void BindNumericEdit(QLineEdit* a_pEdit, std::function<void()> a_exit);
    int32_t EditNumber(QLineEdit* a_pEdit, int32_t a_nDefault = 0) const;
    int32_t SelectedObject(QComboBox* a_pCombo) const;
    int32_t SelectedObjectAt(QComboBox* a_pCombo, int a_nIndex) const;
    bool SelectObject(QComboBox* a_pCombo, int32_t a_nObject);
    int32_t AlignmentIndex(int32_t a_nGoodEvil, int32_t a_nLawChaos) const;
    CTavString AppearanceCell(const char* a_pColumn) const;
    CTavString GenderLetter() const;
    TQDItem* SlotItem(int32_t a_nSlot, std::unique_ptr<TQDItemTemplate>& r_pLoaded) const;
    CLumObject* HeldItemModel(int32_t a_nSlot);
    void TintPart(CLumObject* a_pModel, const CTavString& a_sModel, const CTavString& a_sTexture,
                  const uint16_t a_aTable[10]) const;
    void ClearPreviewObjects();
    void PlayPreviewAnimations(bool a_bReady);
    void RefreshSkillGrid();
    void ShowClassSlotControls(int32_t a_nSlot, bool a_bHasClass);
    void DisableForMissingBlueprint();

    std::unique_ptr<TQDTLocEdit> m_pFirstNameEditor;
    std::unique_ptr<TQDTLocEdit> m_pLastNameEditor;
    std::unique_ptr<TQDTLocEdit> m_pDescriptionEditor;
    TdlgPaletteChooser* m_pPaletteChooser = nullptr;
    TPreviewIdle m_idle;
    bool m_bLoaded = true;
    bool m_bShown = false;
    int32_t m_nFilling = 0;
    Vector m_vSphereCentre{0.0f, 0.0f, 0.0f};
    float m_fSphereRadius = 1.0f;
    // What the creature held where no control can show it: written back while the user leaves the
    // control as it was loaded.
    int32_t m_nLoadedGoodEvil = 50;
    int32_t m_nLoadedLawChaos = 50;
    int32_t m_nLoadedAlignmentIndex = -1;
    uint16_t m_nLoadedSoundSet = 0;
    QString m_sLoadedSoundSetText;
    int32_t m_nLoadedWalkRate = 0;
    int32_t m_nLoadedWalkIndex = -1;
    uint8_t m_nLoadedPackage = 0;
    int32_t m_nLoadedPackageObject = -1;
    uint8_t m_nLoadedPerception = 11;
    uint32_t m_nLoadedDecayTime = 5000;
    int m_nLoadedDecayShown = 5;
    // A class no list item holds, per slot: kept while its combo stays as loaded.
    struct TKeptClass {
        int32_t m_nClassId = -1;
        int m_nIndex = -2;
    };
    std::array<TKeptClass, 3> m_keptClasses{};
};
