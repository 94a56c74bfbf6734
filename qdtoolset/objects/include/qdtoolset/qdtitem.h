// Items in the module editor: the item property definitions of the rule tables, the item data
// shared by blueprints, instances and embedded "Item" structs, its price rule, the armour part
// tables, and the item blueprint (".uti", file type "UTI ").
//
// Item data fields, written in this order into one struct:
//   "TemplateResRef" RESREF, "BaseItem" INT, "LocalizedName", "Description", "DescIdentified"
//   LOCSTRING, "Tag" STRING, "Charges" BYTE (absent: 50), "Cost" DWORD, "Stolen" BYTE,
//   "StackSize" WORD (absent: 1), "Plot" BYTE (205 reads 0), "AddCost" DWORD, "Identified" BYTE,
//   "Cursed" BYTE, the part and colour fields by model type (BYTE), "PropertiesList" (struct id 0:
//   "PropertyName" WORD, "Subtype" WORD, "CostTable" BYTE, "CostValue" WORD, "Param1" BYTE,
//   "Param1Value" BYTE, "ChanceAppear" BYTE), "VarTable".
//
//   model type 0: "ModelPart1"          1: "ModelPart1" and six colours
//              2: "ModelPart1".."3"     3: nineteen "ArmorPart_..." and six colours
// An item whose base item is not in the table has no model type and writes no part fields.
//
// Prices are computed as the game computes them: single-precision sums, products formed in double
// and truncated toward zero (the project builds without contracted float operations).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "qdtoolset/qdtclassdef.h"
#include "qdtoolset/qdtcontainer.h"
#include "tavbase/tavlocstring.h"

class C2DA;
class CQDBaseItem;
class CQDBaseItemArray;

// The base item table the editor works with: the one set here (tests and tools), else the main
// window's. Null while there is neither.
CQDBaseItemArray* GetToolsetBaseItems();
void SetToolsetBaseItems(CQDBaseItemArray* a_pBaseItems);
// The record of a base item row; null outside the table or without one.
const CQDBaseItem* FindToolsetBaseItem(int32_t a_nBaseItem);
// A rule table by name; a table that cannot be loaded is an empty one (every lookup misses).
std::unique_ptr<C2DA> LoadToolset2DA(const CTavString& a_sName);
bool Toolset2DAExists(const CTavString& a_sName);

// One item property: rows of the property tables.
struct QDItemPropertyDef {
    uint16_t PropertyName = 0;
    uint16_t Subtype = 65535;
    uint8_t CostTable = 0;
    uint16_t CostValue = 0;
    uint8_t Param1 = 255;
    uint8_t Param1Value = 0;
    uint8_t ChanceAppear = 100;

    bool IsEqual(const QDItemPropertyDef& a_other) const;
    // The model-name suffixes of the visual-effect searches; false when the property gives none.
    bool GetVisualEffectVfxSuffix(CTavString& r_sSuffix) const;
    bool GetDamageVfxSuffix(CTavString& r_sSuffix) const;
    bool GetAlignmentVfxSuffix(CTavString& r_sSuffix) const;
};

// The "VFX" integer of a cost table row, loaded afresh; 0 when the table or the cell is missing.
int32_t GetCostTableVfx(int32_t a_nRow, const CTavString& a_sTable);

class ItemPropertiesArray {
public:
    ItemPropertiesArray();
    ~ItemPropertiesArray();
    ItemPropertiesArray(const ItemPropertiesArray&) = delete;
    ItemPropertiesArray& operator=(const ItemPropertiesArray&) = delete;

    bool LoadSubtypeTable(int32_t a_nType);
    int32_t GetSubtypeCount() const;
    bool GetSubtypeCell(int32_t a_nRow, int32_t a_nColumn, int32_t& r_nValue) const;
    // The name of a subtype row as it may be offered for the base item m_nBaseItem.
    bool GetSubtypeName(int32_t a_nRow, CTavString& r_sName) const;
    bool GetAvailablePropertyName(int32_t a_nType, int32_t a_nColumn, CTavString& r_sName) const;
    int32_t GetDescriptionStrRef(int32_t a_nType) const;
    int32_t GetCostTableIndex(int32_t a_nType) const;
    CTavString GetCostTableName(int32_t a_nRow) const;
    bool GetParamTableIndex(int32_t a_nType, int32_t a_nSubtype, int32_t a_nParam, int32_t& r_nIndex);
    bool GetParamTableResRef(int32_t a_nType, int32_t a_nSubtype, int32_t a_nParam, CTavString& r_sResRef);
    bool GetParamTableName(int32_t a_nRow, CTavString& r_sName);
    // The value is a row number 0-254; 255 is "no value" (talk-table text 1505).
    bool GetParamValueName(int32_t a_nType, int32_t a_nSubtype, uint8_t a_nValue, int32_t a_nParam,
                           CTavString& r_sName);
    float GetPropertyCost(const QDItemPropertyDef& a_property);
    void AddSpellCost(const QDItemPropertyDef& a_property);
    // The largest spell cost, three quarters of the second rounded up and half of each other one
    // rounded up; frees the collected costs. 0 when none were collected.
    int32_t TakeSpellCostTotal();

    int32_t m_nBaseItem = 0;

private:
    bool ParamTableIndex(int32_t a_nType, int32_t a_nSubtype, int32_t a_nParam, int32_t& r_nIndex);

    std::unique_ptr<C2DA> m_pItemProps;
    std::unique_ptr<C2DA> m_pItemPropDef;
    std::unique_ptr<C2DA> m_pSubtypeTable;
    std::unique_ptr<C2DA> m_pCostTableIndex;
    CTavString m_sSubtypeTableName;
    std::unique_ptr<std::vector<int32_t>> m_pSpellCosts;
};

// Armour part tables: twelve tables of {row, "COSTMODIFIER", "ACBONUS"}, in this order.
struct TArmorPartEntry {
    uint8_t m_nRow = 0;
    float m_fCostModifier = 0.0f;
    float m_fACBonus = 0.0f;
};
using TArmorPartTable = std::vector<std::unique_ptr<TArmorPartEntry>>;
using TArmorPartTables = std::vector<std::unique_ptr<TArmorPartTable>>;
inline constexpr int32_t kArmorPartTableCount = 12;
inline constexpr int32_t kArmorPartCount = 19;
inline constexpr int32_t kArmorTorsoPart = 7;

void LoadArmorPartTables(TArmorPartTables& r_tables, bool a_bSorted);
void FreeArmorPartTables(TArmorPartTables& r_tables);
void GetArmorPartTableMap(uint8_t r_map[kArmorPartCount]);
size_t FindArmorPartInsertIndex(const TArmorPartTable* a_pTable, float a_fBonus);
bool IsArmorPartHiddenByRobe(int32_t a_nRobe, int32_t a_nPosition, const C2DA* a_pCAPart, const C2DA* a_pRobes);
void GetRobeHiddenParts(int32_t a_nRobe, uint8_t* r_pHidden, const C2DA* a_pCAPart, const C2DA* a_pRobes);

// The labels of the armour positions and of the colour channels.
extern const char* const kArmorPartLabels[kArmorPartCount];
extern const char* const kItemColorLabels[6];

class TQDItem : public TQDObject {
public:
    static constexpr uint16_t kCastSpellProperty = 15;
    static constexpr uint16_t kType44Property = 44;
    static constexpr int32_t kNoModelType = -1;

    explicit TQDItem(bool a_bInstance);
    ~TQDItem();

    void SetModelType(int32_t a_nModelType);
    // Part positions and colour channels of the current model type (0 and 0 without one).
    void GetPartAndColorCounts(int32_t& r_nParts, int32_t& r_nColors) const;
    void ReadGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
    void WriteGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct) const;
    void CopyFrom(const TQDItem& a_other);
    bool IsEqualData(const TQDItem& a_other) const;
    bool IsEqual(const TQDItem& a_other) const;
    void ClearProperties();
    int32_t GetCastSpellId() const;
    int32_t CalculateCost();
    int32_t GetArmorBaseAC() const;
    // Attaches the weapon's visual-effect model (the first the three searches find) to the model.
    void AttachVfx(CLumObject* a_pModel) const;
    bool FindVfx(CTavString& r_sName, bool a_bVisualEffect, bool a_bDamage) const;
    bool FindDamageVfx(CTavString& r_sName) const;
    bool FindVisualEffectVfx(CTavString& r_sName) const;
    bool FindAlignmentVfx(CTavString& r_sName) const;
    // Copies every property record (the counters follow them).
    void AppendProperty(const QDItemPropertyDef& a_property);
    // The ten palette rows of a one-part coloured model: 0, 256, 512 + metal, 1024 + cloth,
    // 1280 + leather (two each), 0, 0.
    void GetPaletteRows(uint16_t r_rows[10]) const;

    TQDContainer Container;
    int32_t m_nModelType = kNoModelType;
    int32_t BaseItem = 0;
    std::vector<std::unique_ptr<QDItemPropertyDef>> m_lProperties;
    uint8_t Charges = 50;
    uint8_t m_nCastSpellCount = 0;
    uint8_t m_nType44Count = 0;
    int32_t Cost = 0;
    uint8_t Stolen = 0;
    uint16_t StackSize = 1;
    uint8_t Plot = 0;
    int32_t AddCost = 0;
    uint8_t Identified = 0;
    uint8_t Cursed = 0;
    int32_t m_nPartCount = 0;
    std::unique_ptr<uint8_t[]> m_pParts;
    std::unique_ptr<uint8_t[]> m_pColors;
    CTavLocString DescIdentified;

private:
    bool FindByRule(CTavString& r_sName, bool (QDItemPropertyDef::*a_rule)(CTavString&) const) const;
};

// Colour channels in the colour array.
enum EItemColor { kLeather1, kLeather2, kCloth1, kCloth2, kMetal1, kMetal2 };

class TQDItemTemplate : public TQDTemplate, public TQDItem {
public:
    TQDItemTemplate();
    ~TQDItemTemplate() override;

    int Load(const CTavString& a_sResName, int32_t a_nResType) override;
    CLumObject* BuildModel() override;
    void ReadGFF(CResGFF* a_pGFF) override;
    int Save(const CTavString& a_sPath) override;
    void SetResType(int32_t a_nResType) override { m_nResType = a_nResType; }

    void ReadFields(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
    int WriteFields(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
    void AddProperty(const QDItemPropertyDef& a_property);
    // The preview's model name for the item (armour by its armour class, cloaks, parts).
    CTavString PreviewModelName() const;
};

bool ReadItemPaletteInfo(const CTavString& a_sResRef, uint32_t& r_nPaletteID, CTavLocString& r_lsName);
// The preview name of an armour by its base armour class.
const char* ArmorPreviewModel(int32_t a_nArmorClass);
