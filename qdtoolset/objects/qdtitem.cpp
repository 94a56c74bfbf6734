/*
 * Reads, writes, copies, compares and prices items, and works out their effect and preview models.
 * The base item decides the model type, and the model type decides how many part and colour bytes
 * an item has, so reading goes from base item to model type to arrays. ItemPropertiesArray looks
 * up property names and costs in 2DA tables and holds one current subtype table, which several of
 * its methods replace. For pricing, cast spell costs are first collected and then taken as one
 * total. TQDItemTemplate adds the blueprint fields, the container contents and the preview model.
 */
#include "qdtoolset/qdtitem.h"

#include <cassert>
#include <cmath>

#include "gamerules/qdbaseitem.h"
#include "lumarin/gob.h"
#include "lumarin/lumobject.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/resgff.h"
#include "tavbase/resmdl.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace qdtitem_cpp {

constexpr int32_t kItemResType = 2025;
constexpr int32_t kStrRefNoValue = 1505;

// Set through SetToolsetBaseItems and not owned here; while it is null the frame's base items are
// used.
CQDBaseItemArray* g_pBaseItems = nullptr;

// kPartTableMap holds indexes into this list. The chest must stay at 0, where GetArmorBaseAC looks
// for it, and the robe last, at kRobeTable.
const char* const kPartTableNames[kArmorPartTableCount] = {
    "PARTS_CHEST",    "PARTS_PELVIS", "PARTS_BELT",    "PARTS_LEGS", "PARTS_SHIN", "PARTS_FOOT",
    "PARTS_SHOULDER", "PARTS_BICEP",  "PARTS_FOREARM", "PARTS_HAND", "PARTS_NECK", "PARTS_ROBE"};
// Indexed by part position, in the order of kArmorPartLabels. Position 7, the torso, gives table
// 0, PARTS_CHEST; positions 0 and 1, the two feet, share table 5, PARTS_FOOT.
constexpr uint8_t kPartTableMap[kArmorPartCount] = {5, 5, 4, 4, 3, 3, 1, 0, 2, 10, 8, 8, 7, 7, 6, 6, 9, 9, 11};
constexpr int32_t kRobeTable = 11;

// A float cell's value; false for an empty cell or one outside the table.
bool FloatCell(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn, float& r_fValue)
{
    // Read into a local first, so a missing cell leaves r_fValue as the caller set it. The cost
    // code relies on this for its defaults.
    float l_fValue = 0.0f;
    if (a_table.GetFLOATEntry(a_nRow, CTavString(a_pColumn), l_fValue) == 0) {
        return false;
    }
    r_fValue = l_fValue;
    return true;
}

// Same contract as FloatCell: on false, r_nValue is untouched.
bool IntCell(const C2DA& a_table, int32_t a_nRow, const CTavString& a_sColumn, int32_t& r_nValue)
{
    int32_t l_nValue = 0;
    if (a_table.GetINTEntry(a_nRow, a_sColumn, l_nValue) == 0) {
        return false;
    }
    r_nValue = l_nValue;
    return true;
}

// A cost value table's "Cost" at the record's cost value row; false when the table or cell is missing.
bool CostValueCost(const ItemPropertiesArray& a_properties, const QDItemPropertyDef& a_property, float& r_fCost)
{
    const CTavString l_sName = a_properties.GetCostTableName(a_property.CostTable);
    // Without a table there is no factor, and the callers go on with the cost they have.
    if (l_sName.IsEmpty()) {
        return false;
    }
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA(l_sName);
    return FloatCell(*l_pTable, a_property.CostValue, "Cost", r_fCost);
}

CTavString TlkText(int32_t a_nStrRef)
{
    return GetTlkString(a_nStrRef);
}

// Cuts toward zero and clamps: 3.7 gives 3, -3.7 gives -3 and 3e9 gives 2147483647. The tests must
// precede the cast, because converting a double outside the int32_t range is undefined in C++.
int32_t Truncate(double a_dValue)
{
    // Only NaN differs from itself.
    if (!(a_dValue == a_dValue)) {
        return 0;
    }
    if (a_dValue >= 2147483647.0) {
        return INT32_MAX;
    }
    if (a_dValue <= -2147483648.0) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(a_dValue);
}

// Values above 2 are all treated as 3, the armour type, so a cell of 5 gives 3.
int32_t ModelTypeOfBaseItem(const CQDBaseItem& a_baseItem)
{
    return a_baseItem.m_nModelType <= 2 ? a_baseItem.m_nModelType : 3;
}

// A missing field reads as part or colour 0.
void ReadPart(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct, const char* a_pLabel, uint8_t& r_nPart)
{
    int32_t l_bFound = 0;
    r_nPart = a_pGFF->ReadFieldBYTE(a_pStruct, a_pLabel, &l_bFound, 0);
}

}  // namespace qdtitem_cpp

// The position in this list is the index into m_pParts, the index into kPartTableMap and the row
// asked of CAPart. Note that the left thigh comes before the right one; reordering would swap
// parts in existing items.
const char* const kArmorPartLabels[kArmorPartCount] = {
    "ArmorPart_RFoot",  "ArmorPart_LFoot",  "ArmorPart_RShin",  "ArmorPart_LShin",  "ArmorPart_LThigh",
    "ArmorPart_RThigh", "ArmorPart_Pelvis", "ArmorPart_Torso",  "ArmorPart_Belt",   "ArmorPart_Neck",
    "ArmorPart_RFArm",  "ArmorPart_LFArm",  "ArmorPart_RBicep", "ArmorPart_LBicep", "ArmorPart_RShoul",
    "ArmorPart_LShoul", "ArmorPart_RHand",  "ArmorPart_LHand",  "ArmorPart_Robe"};
// The position here is the index into m_pColors, both when reading and when writing.
const char* const kItemColorLabels[6] = {"Leather1Color", "Leather2Color", "Cloth1Color",
                                         "Cloth2Color",   "Metal1Color",   "Metal2Color"};

// A list set by SetToolsetBaseItems wins over the frame's. The result is null when there is
// neither.
CQDBaseItemArray* GetToolsetBaseItems()
{
    if (qdtitem_cpp::g_pBaseItems != nullptr) {
        return qdtitem_cpp::g_pBaseItems;
    }
    return frmFrame != nullptr ? frmFrame->BaseItems() : nullptr;
}

void SetToolsetBaseItems(CQDBaseItemArray* a_pBaseItems)
{
    // Passing null goes back to the frame's list. The caller keeps ownership.
    qdtitem_cpp::g_pBaseItems = a_pBaseItems;
}

// Null when there is no base item list; callers test for it.
const CQDBaseItem* FindToolsetBaseItem(int32_t a_nBaseItem)
{
    CQDBaseItemArray* l_pItems = GetToolsetBaseItems();
    return l_pItems != nullptr ? l_pItems->GetBaseItem(a_nBaseItem) : nullptr;
}

// Returns a table object even if nothing was loaded, so callers use it without a null test. Where
// it matters, m_bLoaded tells whether there is data behind it.
std::unique_ptr<C2DA> LoadToolset2DA(const CTavString& a_sName)
{
    auto l_pTable = std::make_unique<C2DA>(CResRef(a_sName));
    if (g_pTavResMan != nullptr && !a_sName.IsEmpty()) {
        l_pTable->Load2DArray();
    }
    return l_pTable;
}

bool Toolset2DAExists(const CTavString& a_sName)
{
    return g_pTavResMan != nullptr && !a_sName.IsEmpty() &&
           g_pTavResMan->Exists(CResRef(a_sName), TAV_RESTYPE_2DA, nullptr) != 0;
}

// ---------------------------------------------------------------------------------------------
// Property records and their visual-effect suffixes.

bool QDItemPropertyDef::IsEqual(const QDItemPropertyDef& a_other) const
{
    // All seven fields count, ChanceAppear included.
    return PropertyName == a_other.PropertyName && Subtype == a_other.Subtype && CostTable == a_other.CostTable &&
           CostValue == a_other.CostValue && Param1 == a_other.Param1 && Param1Value == a_other.Param1Value &&
           ChanceAppear == a_other.ChanceAppear;
}

bool QDItemPropertyDef::GetVisualEffectVfxSuffix(CTavString& r_sSuffix) const
{
    static const char* const kSuffixes[] = {"_fxacid", "_fxfrost", "_fxelect", "_fxfire",
                                            "_fxsonic", "_fxholy", "_fxneg"};
    // The suffix list has seven entries, so 6 is the last valid index: subtype 3 gives "_fxfire",
    // and the default subtype 65535 is refused here.
    if (PropertyName != 83 || Subtype > 6) {
        return false;
    }
    r_sSuffix = kSuffixes[Subtype];
    return true;
}

// Property 16 keeps its damage type in Subtype, while 17, 18 and 19 keep it in Param1Value, their
// Subtype being used for something else.
bool QDItemPropertyDef::GetDamageVfxSuffix(CTavString& r_sSuffix) const
{
    int32_t l_nDamageType = -1;
    if (PropertyName == 16) {
        l_nDamageType = Subtype;
    } else if (PropertyName == 17 || PropertyName == 18 || PropertyName == 19) {
        l_nDamageType = Param1Value;
    } else {
        return false;
    }
    // The damage cost row must ask for an effect; a zero or missing VFX cell means none, whatever
    // the damage type.
    if (GetCostTableVfx(CostValue, "iprp_damagecost") == 0) {
        return false;
    }
    switch (l_nDamageType) {
    case 6: r_sSuffix = "_fxacid"; return true;
    case 7: r_sSuffix = "_fxfrost"; return true;
    case 9: r_sSuffix = "_fxelect"; return true;
    case 10: r_sSuffix = "_fxfire"; return true;
    case 13: r_sSuffix = "_fxsonic"; return true;
    default: return false;
    }
}

// Gives "_fxneg" or "_fxholy" by property and subtype. Properties 17 and 19 also have a damage
// rule, so the order in which callers try the rules decides which effect shows.
bool QDItemPropertyDef::GetAlignmentVfxSuffix(CTavString& r_sSuffix) const
{
    const char* l_pSuffix = nullptr;
    switch (PropertyName) {
    case 36: l_pSuffix = "_fxholy"; break;
    case 67:
        // This property shows an effect only when its cost row has a nonzero VFX cell.
        if (GetCostTableVfx(CostValue, "iprp_meleecost") != 0) {
            l_pSuffix = "_fxneg";
        }
        break;
    case 48:
        if (Subtype == 17 || Subtype == 24 || Subtype == 25) {
            l_pSuffix = "_fxneg";
        }
        break;
    case 7:
    case 17:
    case 57:
        l_pSuffix = Subtype == 4 ? "_fxneg" : Subtype == 5 ? "_fxholy" : nullptr;
        break;
    case 9:
    case 19:
    case 59:
        // The subtypes run in threes: 0, 3 and 6 are negative, 2, 5 and 8 holy, and 1, 4 and 7
        // have no effect.
        if (Subtype == 0 || Subtype == 3 || Subtype == 6) {
            l_pSuffix = "_fxneg";
        } else if (Subtype == 2 || Subtype == 5 || Subtype == 8) {
            l_pSuffix = "_fxholy";
        }
        break;
    default: break;
    }
    // No rule matched; r_sSuffix is left alone.
    if (l_pSuffix == nullptr) {
        return false;
    }
    r_sSuffix = l_pSuffix;
    return true;
}

// Loads the table on each call. A missing table, row or cell gives 0, which callers read as no
// effect.
int32_t GetCostTableVfx(int32_t a_nRow, const CTavString& a_sTable)
{
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA(a_sTable);
    int32_t l_nValue = 0;
    return qdtitem_cpp::IntCell(*l_pTable, a_nRow, "VFX", l_nValue) ? l_nValue : 0;
}

// ---------------------------------------------------------------------------------------------
// Property definitions.

ItemPropertiesArray::ItemPropertiesArray()
    : m_pItemProps(LoadToolset2DA("ItemProps")),
      m_pItemPropDef(LoadToolset2DA("ItemPropDef")),
      m_pCostTableIndex(LoadToolset2DA("IPRP_COSTTABLE"))
{
}

ItemPropertiesArray::~ItemPropertiesArray() = default;

// Makes the property's subtype table the current one. GetParamTableIndex, GetParamTableResRef,
// GetParamValueName, GetPropertyCost and AddSpellCost call it too, so load the table again after
// using them before going on with subtype rows.
bool ItemPropertiesArray::LoadSubtypeTable(int32_t a_nType)
{
    // Dropped first: on failure there is no current table, rather than the one of another
    // property.
    m_pSubtypeTable.reset();
    CTavString l_sName;
    if (m_pItemPropDef->GetCTavStringEntry(a_nType, CTavString("SubTypeResRef"), l_sName) == 0 || l_sName.IsEmpty()) {
        return false;
    }
    m_sSubtypeTableName = l_sName;
    m_pSubtypeTable = LoadToolset2DA(l_sName);
    return true;
}

// No current table counts as no rows.
int32_t ItemPropertiesArray::GetSubtypeCount() const
{
    return m_pSubtypeTable != nullptr ? m_pSubtypeTable->m_nNumRows : 0;
}

bool ItemPropertiesArray::GetSubtypeCell(int32_t a_nRow, int32_t a_nColumn, int32_t& r_nValue) const
{
    return m_pSubtypeTable != nullptr && m_pSubtypeTable->GetINTEntry(a_nRow, a_nColumn, r_nValue) != 0;
}

// Also filters: a row that the base item in m_nBaseItem may not use gives false, just like a row
// without a name. A caller walking the rows should skip such a row, not stop there.
bool ItemPropertiesArray::GetSubtypeName(int32_t a_nRow, CTavString& r_sName) const
{
    if (m_pSubtypeTable == nullptr) {
        return false;
    }
    const C2DA& l_table = *m_pSubtypeTable;
    const CQDBaseItem* l_pBaseItem = FindToolsetBaseItem(m_nBaseItem);
    int32_t l_nValue = 0;
    if (m_sSubtypeTableName.CompareNoCase("IPRP_SPELLS")) {
        // Base items 49 and 46 have columns of their own and all others share GeneralUse. A zero
        // or missing cell hides the spell.
        const char* l_pColumn = m_nBaseItem == 49 ? "PotionUse" : m_nBaseItem == 46 ? "WandUse" : "GeneralUse";
        if (!qdtitem_cpp::IntCell(l_table, a_nRow, l_pColumn, l_nValue) || l_nValue == 0) {
            return false;
        }
    } else if (m_sSubtypeTableName.CompareNoCase("IPRP_AMMOTYPE") && l_pBaseItem != nullptr &&
               l_pBaseItem->m_nWeaponRanged != 0) {
        // For a base item with a nonzero m_nWeaponRanged, just the rows with that same AmmoType
        // pass. If the table lacks the column, no row does.
        if (l_table.GetColumnIndex("AmmoType") < 0 || !qdtitem_cpp::IntCell(l_table, a_nRow, "AmmoType", l_nValue) ||
            l_nValue != l_pBaseItem->m_nWeaponRanged) {
            return false;
        }
    }
    if (!qdtitem_cpp::IntCell(l_table, a_nRow, "name", l_nValue)) {
        return false;
    }
    r_sName = qdtitem_cpp::TlkText(l_nValue);
    return true;
}

// a_nColumn picks the ItemProps column to check. A filled cell there makes the property available;
// the name itself comes from the first column of ItemPropDef.
bool ItemPropertiesArray::GetAvailablePropertyName(int32_t a_nType, int32_t a_nColumn, CTavString& r_sName) const
{
    CTavString l_sCell;
    int32_t l_nStrRef = 0;
    if (m_pItemProps->GetCTavStringEntry(a_nType, a_nColumn, l_sCell) == 0 || l_sCell.IsEmpty() ||
        m_pItemPropDef->GetINTEntry(a_nType, 0, l_nStrRef) == 0) {
        return false;
    }
    r_sName = qdtitem_cpp::TlkText(l_nStrRef);
    return true;
}

// Returns 0 when the cell is missing.
int32_t ItemPropertiesArray::GetDescriptionStrRef(int32_t a_nType) const
{
    int32_t l_nValue = 0;
    m_pItemPropDef->GetINTEntry(a_nType, CTavString("Description"), l_nValue);
    return l_nValue;
}

int32_t ItemPropertiesArray::GetCostTableIndex(int32_t a_nType) const
{
    int32_t l_nValue = 0;
    m_pItemPropDef->GetINTEntry(a_nType, CTavString("CostTableResRef"), l_nValue);
    return l_nValue;
}

// Returns an empty name when the row or cell is missing, which CostValueCost takes as no cost
// table.
CTavString ItemPropertiesArray::GetCostTableName(int32_t a_nRow) const
{
    CTavString l_sName;
    m_pCostTableIndex->GetCTavStringEntry(a_nRow, CTavString("Name"), l_sName);
    return l_sName;
}

// The subtype's own column goes before the property's, so one subtype can take a different
// parameter table than its siblings. For a_nParam 1 the column is "Param1ResRef" in both tables.
bool ItemPropertiesArray::ParamTableIndex(int32_t a_nType, int32_t a_nSubtype, int32_t a_nParam, int32_t& r_nIndex)
{
    CTavString l_sColumn;
    l_sColumn.Format("%s%d%s", "Param", a_nParam, "ResRef");
    if (LoadSubtypeTable(a_nType) && qdtitem_cpp::IntCell(*m_pSubtypeTable, a_nSubtype, l_sColumn, r_nIndex)) {
        return true;
    }
    return qdtitem_cpp::IntCell(*m_pItemPropDef, a_nType, l_sColumn, r_nIndex);
}

bool ItemPropertiesArray::GetParamTableIndex(int32_t a_nType, int32_t a_nSubtype, int32_t a_nParam, int32_t& r_nIndex)
{
    return ParamTableIndex(a_nType, a_nSubtype, a_nParam, r_nIndex);
}

// Goes from the parameter index to a row of IPRP_PARAMTABLE and from there to a table name. An
// empty name counts as failure.
bool ItemPropertiesArray::GetParamTableResRef(int32_t a_nType, int32_t a_nSubtype, int32_t a_nParam,
                                              CTavString& r_sResRef)
{
    std::unique_ptr<C2DA> l_pParamTables = LoadToolset2DA("IPRP_PARAMTABLE");
    int32_t l_nRow = 0;
    if (!ParamTableIndex(a_nType, a_nSubtype, a_nParam, l_nRow)) {
        return false;
    }
    l_pParamTables->GetCTavStringEntry(l_nRow, CTavString("TableResRef"), r_sResRef);
    return !r_sResRef.IsEmpty();
}

bool ItemPropertiesArray::GetParamTableName(int32_t a_nRow, CTavString& r_sName)
{
    std::unique_ptr<C2DA> l_pParamTables = LoadToolset2DA("IPRP_PARAMTABLE");
    int32_t l_nStrRef = 0;
    if (!qdtitem_cpp::IntCell(*l_pParamTables, a_nRow, "Name", l_nStrRef)) {
        return false;
    }
    r_sName = qdtitem_cpp::TlkText(l_nStrRef);
    return true;
}

// Three lookups in a row: the parameter's table, the row a_nValue in it, and the talk table text
// for that row's Name.
bool ItemPropertiesArray::GetParamValueName(int32_t a_nType, int32_t a_nSubtype, uint8_t a_nValue, int32_t a_nParam,
                                            CTavString& r_sName)
{
    CTavString l_sTable;
    if (!GetParamTableResRef(a_nType, a_nSubtype, a_nParam, l_sTable)) {
        return false;
    }
    // 255 stands for no value and is not looked up as a row. The table check above still comes
    // first, so a property without a parameter table gives false even here.
    if (a_nValue == 255) {
        r_sName = qdtitem_cpp::TlkText(qdtitem_cpp::kStrRefNoValue);
        return true;
    }
    // The value is a row number 0-254; read unsigned so that rows 128 and above are found.
    std::unique_ptr<C2DA> l_pValues = LoadToolset2DA(l_sTable);
    int32_t l_nStrRef = 0;
    if (!qdtitem_cpp::IntCell(*l_pValues, a_nValue, "Name", l_nStrRef)) {
        return false;
    }
    r_sName = qdtitem_cpp::TlkText(l_nStrRef);
    return true;
}

// The property's own cost, or the subtype's if the property has no cost cell, times the cost
// value's factor. With no own cell, a subtype cost of 1.5 and a factor of 2 the result is 3.
float ItemPropertiesArray::GetPropertyCost(const QDItemPropertyDef& a_property)
{
    float l_fCost = 0.0f;
    const bool l_bOwnCost = qdtitem_cpp::FloatCell(*m_pItemPropDef, a_property.PropertyName, "Cost", l_fCost);
    // The load stands first so that the current subtype table changes even when the property has
    // its own cost.
    if (LoadSubtypeTable(a_property.PropertyName) && !l_bOwnCost) {
        float l_fSubtype = 0.0f;
        if (qdtitem_cpp::FloatCell(*m_pSubtypeTable, a_property.Subtype, "Cost", l_fSubtype)) {
            l_fCost = l_fCost + l_fSubtype;
        }
    }
    float l_fFactor = 0.0f;
    // Without a factor the cost stays as it is instead of becoming 0.
    if (qdtitem_cpp::CostValueCost(*this, a_property, l_fFactor)) {
        l_fCost = l_fCost * l_fFactor;
    }
    return l_fCost;
}

// Stores one cast spell cost for TakeSpellCostTotal. Unlike GetPropertyCost, the cost value is
// added to the property's cost and the subtype's cost is the multiplier: a cost value of 3 and a
// subtype cost of 7 store 21.
void ItemPropertiesArray::AddSpellCost(const QDItemPropertyDef& a_property)
{
    // Created by the first spell and dropped again by TakeSpellCostTotal.
    if (m_pSpellCosts == nullptr) {
        m_pSpellCosts = std::make_unique<std::vector<int32_t>>();
    }
    float l_fSpell = 0.0f;
    float l_fFactor = 0.0f;
    const bool l_bOwnCost = qdtitem_cpp::FloatCell(*m_pItemPropDef, a_property.PropertyName, "Cost", l_fSpell);
    if (LoadSubtypeTable(a_property.PropertyName) && !l_bOwnCost) {
        qdtitem_cpp::FloatCell(*m_pSubtypeTable, a_property.Subtype, "Cost", l_fFactor);
    }
    float l_fValue = 0.0f;
    if (qdtitem_cpp::CostValueCost(*this, a_property, l_fValue)) {
        l_fSpell = l_fSpell + l_fValue;
    }
    m_pSpellCosts->push_back(qdtitem_cpp::Truncate(static_cast<double>(l_fSpell) * static_cast<double>(l_fFactor)));
}

// The dearest spell counts in full, the second at three quarters and the others at half, with the
// reduced ones rounded up. Costs of 100, 50, 30 and 11 give 15 + 6 for the last two, 38 for the
// second and 100 for the first: 159.
int32_t ItemPropertiesArray::TakeSpellCostTotal()
{
    if (m_pSpellCosts == nullptr) {
        return 0;
    }
    const std::vector<int32_t>& l_costs = *m_pSpellCosts;
    int32_t l_nFirst = 0;
    int32_t l_nSecond = 0;
    // SIZE_MAX matches no index, so with no positive cost the loop below skips nothing.
    size_t l_nFirstIndex = SIZE_MAX;
    size_t l_nSecondIndex = SIZE_MAX;
    for (size_t i = 0; i < l_costs.size(); ++i) {
        if (l_costs[i] > l_nFirst) {
            // The former highest moves down to second place before it is replaced. A cost equal to
            // the highest takes the other branch, so two costs of 40 fill both places.
            l_nSecond = l_nFirst;
            l_nSecondIndex = l_nFirstIndex;
            l_nFirst = l_costs[i];
            l_nFirstIndex = i;
        } else if (l_costs[i] > l_nSecond) {
            l_nSecond = l_costs[i];
            l_nSecondIndex = i;
        }
    }
    int32_t l_nTotal = 0;
    for (size_t i = 0; i < l_costs.size(); ++i) {
        if (i == l_nFirstIndex || i == l_nSecondIndex) {
            continue;
        }
        const float l_fHalf = static_cast<float>(l_costs[i]) * 0.5f;
        if (l_fHalf != 0.0f) {
            l_nTotal = qdtitem_cpp::Truncate(std::ceil(static_cast<double>(l_fHalf)) + l_nTotal);
        }
    }
    if (l_nSecond != 0) {
        const float l_fThreeQuarters = static_cast<float>(l_nSecond) * 0.75f;
        l_nTotal = qdtitem_cpp::Truncate(std::ceil(static_cast<double>(l_fThreeQuarters)) + l_nTotal);
    }
    // The sums go through Truncate, which stops at the int32_t limits instead of overflowing.
    l_nTotal = qdtitem_cpp::Truncate(static_cast<double>(l_nTotal) + l_nFirst);
    // Must follow the last use of l_costs, which refers to this vector. A second call returns 0
    // until new costs are added.
    m_pSpellCosts.reset();
    return l_nTotal;
}

// ---------------------------------------------------------------------------------------------
// Armour part tables.

void LoadArmorPartTables(TArmorPartTables& r_tables, bool a_bSorted)
{
    // Unsorted tables keep each row at its own index, which is what looking up a part number
    // needs. Sorted ones hold only rows with an ACBONUS, in rising order, and there m_nRow gives
    // the part number.
    FreeArmorPartTables(r_tables);
    r_tables.resize(kArmorPartTableCount);
    for (int32_t i = 0; i < kArmorPartTableCount; ++i) {
        auto l_pTable = std::make_unique<TArmorPartTable>();
        const CTavString l_sName(qdtitem_cpp::kPartTableNames[i]);
        // A missing robe table becomes a single default entry, so robe 0 can still be looked up.
        // Returning here skips no table, because the robe is the last one.
        if (i == qdtitem_cpp::kRobeTable && !Toolset2DAExists(l_sName)) {
            l_pTable->push_back(std::make_unique<TArmorPartEntry>());
            r_tables[i] = std::move(l_pTable);
            return;
        }
        std::unique_ptr<C2DA> l_p2DA = LoadToolset2DA(l_sName);
        // Part numbers are bytes; rows past 255 cannot be chosen by any item.
        const int32_t l_nRows = std::min<int32_t>(l_p2DA->m_nNumRows, 256);
        for (int32_t r = 0; r < l_nRows; ++r) {
            auto l_pEntry = std::make_unique<TArmorPartEntry>();
            l_pEntry->m_nRow = static_cast<uint8_t>(r);
            // A missing cell leaves the entry's initial modifier in place.
            qdtitem_cpp::FloatCell(*l_p2DA, r, "COSTMODIFIER", l_pEntry->m_fCostModifier);
            const bool l_bBonus = qdtitem_cpp::FloatCell(*l_p2DA, r, "ACBONUS", l_pEntry->m_fACBonus);
            if (!a_bSorted) {
                l_pTable->push_back(std::move(l_pEntry));
            } else if (l_bBonus) {
                // Inserting each row at its place keeps the table sorted, as the search itself
                // requires.
                const size_t l_nAt = FindArmorPartInsertIndex(l_pTable.get(), l_pEntry->m_fACBonus);
                l_pTable->insert(l_pTable->begin() + static_cast<std::ptrdiff_t>(l_nAt), std::move(l_pEntry));
            }
        }
        r_tables[i] = std::move(l_pTable);
    }
}

void FreeArmorPartTables(TArmorPartTables& r_tables)
{
    r_tables.clear();
}

// r_map must have room for kArmorPartCount bytes.
void GetArmorPartTableMap(uint8_t r_map[kArmorPartCount])
{
    for (int32_t i = 0; i < kArmorPartCount; ++i) {
        r_map[i] = qdtitem_cpp::kPartTableMap[i];
    }
}

// Needs a table in rising ACBONUS order. For bonuses 0, 1 and 3 and a new bonus of 2, the search
// narrows to entries 1 and 2 and returns 2, so the new entry goes before the 3.
size_t FindArmorPartInsertIndex(const TArmorPartTable* a_pTable, float a_fBonus)
{
    assert(a_pTable != nullptr && "a_pList");
    if (a_pTable == nullptr || a_pTable->empty()) {
        return 0;
    }
    const TArmorPartTable& l_table = *a_pTable;
    // The two end tests also cover a table of one entry, so the loop below starts with at least
    // two and with the bonus lying between the ends.
    if (l_table.back()->m_fACBonus <= a_fBonus) {
        return l_table.size();
    }
    if (l_table.front()->m_fACBonus > a_fBonus) {
        return 0;
    }
    size_t l_nLow = 0;
    size_t l_nHigh = l_table.size() - 1;
    for (;;) {
        const size_t l_nMid = (l_nLow + l_nHigh) / 2;
        // The middle has met a bound, so low and high are neighbours and high is the first entry
        // above the bonus. Without this exit the loop would not end.
        if (l_nMid == l_nHigh || l_nMid == l_nLow) {
            return l_nHigh;
        }
        const float l_fMid = l_table[l_nMid]->m_fACBonus;
        if (l_fMid > a_fBonus) {
            l_nHigh = l_nMid;
        } else if (l_fMid == a_fBonus) {
            return l_nMid;
        } else {
            l_nLow = l_nMid;
        }
    }
}

// Each missing table, row or cell means the part is shown, so false is also the answer when
// nothing is known about the robe.
bool IsArmorPartHiddenByRobe(int32_t a_nRobe, int32_t a_nPosition, const C2DA* a_pCAPart, const C2DA* a_pRobes)
{
    if (!Toolset2DAExists("PARTS_ROBE")) {
        return false;
    }
    // These own the tables only if the caller passed none. A caller asking about many positions
    // should pass both, or they are loaded anew for each one.
    std::unique_ptr<C2DA> l_pOwnCAPart;
    std::unique_ptr<C2DA> l_pOwnRobes;
    if (a_pCAPart == nullptr) {
        l_pOwnCAPart = LoadToolset2DA("CAPart");
        a_pCAPart = l_pOwnCAPart.get();
    }
    if (a_pRobes == nullptr) {
        l_pOwnRobes = LoadToolset2DA("PARTS_ROBE");
        a_pRobes = l_pOwnRobes.get();
    }
    if (a_pCAPart->m_bLoaded == 0 || a_pRobes->m_bLoaded == 0) {
        return false;
    }
    CTavString l_sPart;
    if (a_pCAPart->GetCTavStringEntry(a_nPosition, 1, l_sPart) == 0) {
        return false;
    }
    CTavString l_sColumn;
    // The second column of CAPart completes the column name: a cell reading NECK would give
    // HIDENECK.
    l_sColumn.Format("HIDE%s", l_sPart.CStr());
    int32_t l_nHidden = 0;
    return qdtitem_cpp::IntCell(*a_pRobes, a_nRobe, l_sColumn, l_nHidden) && l_nHidden != 0;
}

// Fills kArmorPartCount bytes with 1 for hidden and 0 for shown, and without usable tables writes
// all zeros. Both tables are loaded at most once and then shared by the calls for each position.
void GetRobeHiddenParts(int32_t a_nRobe, uint8_t* r_pHidden, const C2DA* a_pCAPart, const C2DA* a_pRobes)
{
    if (r_pHidden == nullptr) {
        return;
    }
    std::unique_ptr<C2DA> l_pOwnCAPart;
    std::unique_ptr<C2DA> l_pOwnRobes;
    if (a_pCAPart == nullptr) {
        l_pOwnCAPart = LoadToolset2DA("CAPart");
        a_pCAPart = l_pOwnCAPart.get();
    }
    if (a_pRobes == nullptr && Toolset2DAExists("PARTS_ROBE")) {
        l_pOwnRobes = LoadToolset2DA("PARTS_ROBE");
        a_pRobes = l_pOwnRobes.get();
    }
    const bool l_bBoth = a_pCAPart != nullptr && a_pCAPart->m_bLoaded != 0 && a_pRobes != nullptr &&
                         a_pRobes->m_bLoaded != 0;
    for (int32_t i = 0; i < kArmorPartCount; ++i) {
        r_pHidden[i] = l_bBoth && IsArmorPartHiddenByRobe(a_nRobe, i, a_pCAPart, a_pRobes) ? 1 : 0;
    }
}

// The model numbers do not rise with the armour class: 0 and 1 give 01, 2 and 3 give 04, 4 and 5
// give 03, and 6 upward gives 02.
const char* ArmorPreviewModel(int32_t a_nArmorClass)
{
    if (a_nArmorClass < 2) {
        return "gi_armor01";
    }
    if (a_nArmorClass < 4) {
        return "gi_armor04";
    }
    if (a_nArmorClass < 6) {
        return "gi_armor03";
    }
    return "gi_armor02";
}

// ---------------------------------------------------------------------------------------------
// Item data.

TQDItem::TQDItem(bool a_bInstance) : Container(TQDContainer::kItem, a_bInstance) {}

TQDItem::~TQDItem() = default;

// Discards the former part numbers and makes room for the new type: three parts for type 2,
// kArmorPartCount for type 3 and one otherwise. Colours are not touched here.
void TQDItem::SetModelType(int32_t a_nModelType)
{
    m_nModelType = a_nModelType;
    const int32_t l_nParts = a_nModelType == 2 ? 3 : a_nModelType == 3 ? kArmorPartCount : 1;
    // A fresh array of zeros: a part number left unset must not be whatever memory held.
    m_pParts = std::make_unique<uint8_t[]>(static_cast<size_t>(l_nParts));
    m_nPartCount = l_nParts;
}

// Reading, writing, copying and comparing all take their counts from here, so a new model type
// must be added here as well as in SetModelType. Types not listed have neither parts nor colours.
void TQDItem::GetPartAndColorCounts(int32_t& r_nParts, int32_t& r_nColors) const
{
    switch (m_nModelType) {
    case 0: r_nParts = 1; r_nColors = 0; break;
    case 1: r_nParts = 1; r_nColors = 6; break;
    case 2: r_nParts = 3; r_nColors = 0; break;
    case 3: r_nParts = kArmorPartCount; r_nColors = 6; break;
    default: r_nParts = 0; r_nColors = 0; break;
    }
}

// The order matters: BaseItem must be read before the model type can be found, and the model type
// must be set before the parts, since SetModelType allocates their array.
void TQDItem::ReadGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    int32_t l_bFound = 0;
    m_pParts.reset();
    m_pColors.reset();
    BaseItem = a_pGFF->ReadFieldINT(a_pStruct, "BaseItem", &l_bFound, 0);
    TemplateResRef = a_pGFF->ReadFieldCResRef(a_pStruct, "TemplateResRef", &l_bFound);
    LocalizedName = a_pGFF->ReadFieldCTavLocString(a_pStruct, "LocalizedName", &l_bFound);
    DescIdentified = a_pGFF->ReadFieldCTavLocString(a_pStruct, "DescIdentified", &l_bFound);
    m_lsDescription = a_pGFF->ReadFieldCTavLocString(a_pStruct, "Description", &l_bFound);
    Tag = a_pGFF->ReadFieldCTavString(a_pStruct, "Tag", &l_bFound);
    Charges = a_pGFF->ReadFieldBYTE(a_pStruct, "Charges", &l_bFound, 50);
    Cost = static_cast<int32_t>(a_pGFF->ReadFieldDWORD(a_pStruct, "Cost", &l_bFound, 0));
    AddCost = static_cast<int32_t>(a_pGFF->ReadFieldDWORD(a_pStruct, "AddCost", &l_bFound, 0));
    Stolen = a_pGFF->ReadFieldBYTE(a_pStruct, "Stolen", &l_bFound, 0);
    StackSize = a_pGFF->ReadFieldWORD(a_pStruct, "StackSize", &l_bFound, 1);
    Plot = a_pGFF->ReadFieldBYTE(a_pStruct, "Plot", &l_bFound, 0);
    if (Plot == 205) {
        Plot = 0;
    }
    Identified = a_pGFF->ReadFieldBYTE(a_pStruct, "Identified", &l_bFound, 0);
    Cursed = a_pGFF->ReadFieldBYTE(a_pStruct, "Cursed", &l_bFound, 0);

    // Also zeroes the two counters that AppendProperty counts up below, so reading into a used
    // item does not add to its old list.
    ClearProperties();
    CResGFFListRef l_list;
    if (a_pGFF->GetList(&l_list, a_pStruct, "PropertiesList") != 0) {
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            // An unreadable element is passed over and the rest are kept.
            if (a_pGFF->GetListElement(&l_element, &l_list, i) == 0) {
                continue;
            }
            QDItemPropertyDef l_property;
            l_property.PropertyName = a_pGFF->ReadFieldWORD(&l_element, "PropertyName", &l_bFound, 0);
            // The defaults for missing fields are not all 0: Subtype gets 65535, Param1 gets 255
            // and ChanceAppear gets 100, the one chance that CalculateCost includes in the price.
            l_property.Subtype = a_pGFF->ReadFieldWORD(&l_element, "Subtype", &l_bFound, 65535);
            l_property.CostTable = a_pGFF->ReadFieldBYTE(&l_element, "CostTable", &l_bFound, 0);
            l_property.CostValue = a_pGFF->ReadFieldWORD(&l_element, "CostValue", &l_bFound, 0);
            l_property.Param1 = a_pGFF->ReadFieldBYTE(&l_element, "Param1", &l_bFound, 255);
            l_property.Param1Value = a_pGFF->ReadFieldBYTE(&l_element, "Param1Value", &l_bFound, 0);
            l_property.ChanceAppear = a_pGFF->ReadFieldBYTE(&l_element, "ChanceAppear", &l_bFound, 100);
            // Property 48 gets cost table 24 whatever was stored. It has to happen before
            // AppendProperty takes its copy.
            if (l_property.PropertyName == 48) {
                l_property.CostTable = 24;
            }
            AppendProperty(l_property);
        }
    }

    // The model type is not a field of the item: WriteGFF does not store it, so it is derived from
    // the base item on each read.
    const CQDBaseItem* l_pBaseItem = FindToolsetBaseItem(BaseItem);
    if (l_pBaseItem != nullptr) {
        SetModelType(qdtitem_cpp::ModelTypeOfBaseItem(*l_pBaseItem));
    } else {
        // Without a base item there is no model type: no part or colour field means anything.
        m_nModelType = kNoModelType;
        m_nPartCount = 0;
    }
    int32_t l_nParts = 0;
    int32_t l_nColors = 0;
    GetPartAndColorCounts(l_nParts, l_nColors);
    if (m_nModelType == 2) {
        qdtitem_cpp::ReadPart(a_pGFF, a_pStruct, "ModelPart1", m_pParts[0]);
        qdtitem_cpp::ReadPart(a_pGFF, a_pStruct, "ModelPart2", m_pParts[1]);
        qdtitem_cpp::ReadPart(a_pGFF, a_pStruct, "ModelPart3", m_pParts[2]);
    } else if (m_nModelType == 3) {
        for (int32_t i = 0; i < kArmorPartCount; ++i) {
            qdtitem_cpp::ReadPart(a_pGFF, a_pStruct, kArmorPartLabels[i], m_pParts[i]);
        }
    } else if (m_nModelType == 0 || m_nModelType == 1) {
        qdtitem_cpp::ReadPart(a_pGFF, a_pStruct, "ModelPart1", m_pParts[0]);
    }
    // Types without colours leave m_pColors null, and code that uses colours tests for that.
    if (l_nColors == 6) {
        m_pColors = std::make_unique<uint8_t[]>(6);
        for (int32_t i = 0; i < 6; ++i) {
            qdtitem_cpp::ReadPart(a_pGFF, a_pStruct, kItemColorLabels[i], m_pColors[i]);
        }
    }
    m_pVarTable->ReadGFF(a_pGFF, a_pStruct);
}

// Writes the fields that ReadGFF reads, under the same labels; a label changed on one side only
// would lose that value at the next load.
void TQDItem::WriteGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct) const
{
    a_pGFF->WriteFieldCResRef(a_pStruct, TemplateResRef, "TemplateResRef");
    a_pGFF->WriteFieldINT(a_pStruct, BaseItem, "BaseItem");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, LocalizedName, "LocalizedName");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, m_lsDescription, "Description");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, DescIdentified, "DescIdentified");
    a_pGFF->WriteFieldCTavString(a_pStruct, Tag, "Tag");
    a_pGFF->WriteFieldBYTE(a_pStruct, Charges, "Charges");
    // A negative cost is stored as its unsigned bit pattern, -1 as 4294967295, and the cast in
    // ReadGFF turns it back.
    a_pGFF->WriteFieldDWORD(a_pStruct, static_cast<uint32_t>(Cost), "Cost");
    a_pGFF->WriteFieldBYTE(a_pStruct, Stolen, "Stolen");
    a_pGFF->WriteFieldWORD(a_pStruct, StackSize, "StackSize");
    a_pGFF->WriteFieldBYTE(a_pStruct, Plot, "Plot");
    a_pGFF->WriteFieldDWORD(a_pStruct, static_cast<uint32_t>(AddCost), "AddCost");
    a_pGFF->WriteFieldBYTE(a_pStruct, Identified, "Identified");
    a_pGFF->WriteFieldBYTE(a_pStruct, Cursed, "Cursed");
    int32_t l_nParts = 0;
    int32_t l_nColors = 0;
    GetPartAndColorCounts(l_nParts, l_nColors);
    // Gives 0 for a part the item does not hold, so the fields of a model type are complete even
    // without a part array.
    auto l_part = [this](int32_t a_nIndex) -> uint8_t {
        return m_pParts != nullptr && a_nIndex < m_nPartCount ? m_pParts[a_nIndex] : 0;
    };
    if (m_nModelType == 0 || m_nModelType == 1 || m_nModelType == 2) {
        static const char* const kLabels[3] = {"ModelPart1", "ModelPart2", "ModelPart3"};
        for (int32_t i = 0; i < l_nParts; ++i) {
            a_pGFF->WriteFieldBYTE(a_pStruct, l_part(i), kLabels[i]);
        }
    } else if (m_nModelType == 3) {
        for (int32_t i = 0; i < kArmorPartCount; ++i) {
            a_pGFF->WriteFieldBYTE(a_pStruct, l_part(i), kArmorPartLabels[i]);
        }
    }
    if (l_nColors == 6) {
        for (int32_t i = 0; i < 6; ++i) {
            a_pGFF->WriteFieldBYTE(a_pStruct, m_pColors != nullptr ? m_pColors[i] : 0, kItemColorLabels[i]);
        }
    }
    // The list is added even if the item has no properties.
    CResGFFListRef l_list;
    a_pGFF->AddList(&l_list, a_pStruct, "PropertiesList");
    for (const auto& l_pProperty : m_lProperties) {
        CResGFFStructRef l_element;
        a_pGFF->AddListElement(&l_element, &l_list, 0);
        a_pGFF->WriteFieldWORD(&l_element, l_pProperty->PropertyName, "PropertyName");
        a_pGFF->WriteFieldWORD(&l_element, l_pProperty->Subtype, "Subtype");
        a_pGFF->WriteFieldBYTE(&l_element, l_pProperty->CostTable, "CostTable");
        a_pGFF->WriteFieldWORD(&l_element, l_pProperty->CostValue, "CostValue");
        a_pGFF->WriteFieldBYTE(&l_element, l_pProperty->Param1, "Param1");
        a_pGFF->WriteFieldBYTE(&l_element, l_pProperty->Param1Value, "Param1Value");
        a_pGFF->WriteFieldBYTE(&l_element, l_pProperty->ChanceAppear, "ChanceAppear");
    }
    m_pVarTable->WriteGFF(a_pGFF, a_pStruct);
}

// Stores a copy and keeps the two counters in step with the list. Code that fills m_lProperties
// directly must set the counters itself, as CopyFrom does.
void TQDItem::AppendProperty(const QDItemPropertyDef& a_property)
{
    if (a_property.PropertyName == kCastSpellProperty) {
        ++m_nCastSpellCount;
    } else if (a_property.PropertyName == kType44Property) {
        ++m_nType44Count;
    }
    m_lProperties.push_back(std::make_unique<QDItemPropertyDef>(a_property));
}

void TQDItem::CopyFrom(const TQDItem& a_other)
{
    TQDObject::CopyFrom(a_other);
    Stolen = a_other.Stolen;
    DescIdentified = a_other.DescIdentified;
    BaseItem = a_other.BaseItem;
    m_nModelType = a_other.m_nModelType;
    m_nCastSpellCount = a_other.m_nCastSpellCount;
    Charges = a_other.Charges;
    Cost = a_other.Cost;
    m_nType44Count = a_other.m_nType44Count;
    m_nPartCount = a_other.m_nPartCount;
    StackSize = a_other.StackSize;
    Plot = a_other.Plot;
    AddCost = a_other.AddCost;
    Identified = a_other.Identified;
    Cursed = a_other.Cursed;
    // The counts come from the model type just copied, so this must stay below that assignment.
    int32_t l_nParts = 0;
    int32_t l_nColors = 0;
    GetPartAndColorCounts(l_nParts, l_nColors);
    // The other's arrays hold at least its own part count; never read past it.
    const int32_t l_nCopy = std::min(l_nParts, a_other.m_nPartCount);
    if (l_nParts != 0 && a_other.m_pParts != nullptr) {
        // Starts as zeros, so parts that the other item lacks end up as 0.
        m_pParts = std::make_unique<uint8_t[]>(static_cast<size_t>(l_nParts));
        for (int32_t i = 0; i < l_nCopy; ++i) {
            m_pParts[i] = a_other.m_pParts[i];
        }
        m_nPartCount = l_nParts;
    } else if (l_nParts == 0) {
        m_pParts.reset();
        m_nPartCount = 0;
    }
    if (l_nColors != 0 && a_other.m_pColors != nullptr) {
        m_pColors = std::make_unique<uint8_t[]>(6);
        for (int32_t i = 0; i < 6; ++i) {
            m_pColors[i] = a_other.m_pColors[i];
        }
    }
    // ClearProperties zeroes both counters, and the loop below adds to the list without counting,
    // so the values are put aside and restored afterwards.
    const uint8_t l_nSpells = m_nCastSpellCount;
    const uint8_t l_nType44 = m_nType44Count;
    ClearProperties();
    for (const auto& l_pProperty : a_other.m_lProperties) {
        m_lProperties.push_back(std::make_unique<QDItemPropertyDef>(*l_pProperty));
    }
    m_nCastSpellCount = l_nSpells;
    m_nType44Count = l_nType44;
    if (Container.GetType() == a_other.Container.GetType()) {
        // Two instances or two blueprints copy the container whole. An instance copied from a
        // blueprint takes the random list and the template contents instead. A blueprint copied
        // from an instance keeps its own container.
        if (Container.IsInstance() == a_other.Container.IsInstance()) {
            Container.CopyFrom(a_other.Container);
        } else if (Container.IsInstance()) {
            Container.CopyRandomListFrom(a_other.Container);
            Container.CopyFromTemplate(a_other.Container);
        }
    }
    m_pVarTable->CopyFrom(*a_other.m_pVarTable);
}

// Compares everything but the container. The cast spell and type 44 counters are left out, since
// they only follow from the property list.
bool TQDItem::IsEqualData(const TQDItem& a_other) const
{
    if (!TQDObject::IsEqual(a_other) || Stolen != a_other.Stolen || !(DescIdentified == a_other.DescIdentified) ||
        BaseItem != a_other.BaseItem || m_nModelType != a_other.m_nModelType || Charges != a_other.Charges ||
        Cost != a_other.Cost || m_nPartCount != a_other.m_nPartCount || StackSize != a_other.StackSize ||
        Plot != a_other.Plot || AddCost != a_other.AddCost || Identified != a_other.Identified ||
        Cursed != a_other.Cursed) {
        return false;
    }
    int32_t l_nParts = 0;
    int32_t l_nColors = 0;
    GetPartAndColorCounts(l_nParts, l_nColors);
    // The part counts were found equal above, so this limit holds for both arrays.
    l_nParts = std::min(l_nParts, m_nPartCount);
    // An item with a part array never equals one without, even if the parts are all 0.
    if ((m_pParts == nullptr) != (a_other.m_pParts == nullptr)) {
        return false;
    }
    if (m_pParts != nullptr) {
        for (int32_t i = 0; i < l_nParts; ++i) {
            if (m_pParts[i] != a_other.m_pParts[i]) {
                return false;
            }
        }
    }
    if (l_nColors != 0) {
        if ((m_pColors == nullptr) != (a_other.m_pColors == nullptr)) {
            return false;
        }
        if (m_pColors != nullptr) {
            for (int32_t i = 0; i < l_nColors; ++i) {
                if (m_pColors[i] != a_other.m_pColors[i]) {
                    return false;
                }
            }
        }
    }
    if (m_lProperties.size() != a_other.m_lProperties.size()) {
        return false;
    }
    // Compared position by position, so the same properties in another order make the items
    // unequal. The size test above keeps the index valid in both lists.
    for (size_t i = 0; i < m_lProperties.size(); ++i) {
        if (!m_lProperties[i]->IsEqual(*a_other.m_lProperties[i])) {
            return false;
        }
    }
    return m_pVarTable->IsEqual(*a_other.m_pVarTable);
}

bool TQDItem::IsEqual(const TQDItem& a_other) const
{
    return IsEqualData(a_other) && Container.IsEqual(a_other.Container);
}

// Clears the counters along with the list they describe.
void TQDItem::ClearProperties()
{
    m_lProperties.clear();
    m_nCastSpellCount = 0;
    m_nType44Count = 0;
}

// Returns the Subtype of the first cast spell property in list order, or -1 when there is none.
int32_t TQDItem::GetCastSpellId() const
{
    for (const auto& l_pProperty : m_lProperties) {
        if (l_pProperty->PropertyName == kCastSpellProperty) {
            return l_pProperty->Subtype;
        }
    }
    return -1;
}

// Stores the price in Cost and returns it. With a base of 100, positive costs of 2, negative costs
// of -0.5, no spells, a stack and multiplier of 1 and an AddCost of 5, it runs 100, 4100, 3850 and
// ends at 3855.
int32_t TQDItem::CalculateCost()
{
    using qdtitem_cpp::Truncate;
    const CQDBaseItem* l_pBaseItem = FindToolsetBaseItem(BaseItem);
    // Without a base item the multiplier is 0, so the price comes down to AddCost alone.
    const float l_fMultiplier = l_pBaseItem != nullptr ? l_pBaseItem->m_nCostMultiplier : 0.0f;
    // A stack size of 0 falls back to the stack size of the base item.
    const int32_t l_nStack = StackSize != 0 ? StackSize : l_pBaseItem != nullptr ? l_pBaseItem->m_nStackSize : 0;
    float l_fBase = 0.0f;
    if (m_nModelType == 3) {
        TArmorPartTables l_tables;
        // Unsorted, because the part numbers are used as indexes below.
        LoadArmorPartTables(l_tables, false);
        std::unique_ptr<C2DA> l_pArmor = LoadToolset2DA("ARMOR");
        int32_t l_nArmorCost = 0;
        // The armour class is the row number in ARMOR. A missing cell leaves the cost at 0.
        l_pArmor->GetINTEntry(GetArmorBaseAC(), CTavString("Cost"), l_nArmorCost);
        l_fBase = static_cast<float>(l_nArmorCost);
        for (int32_t i = 0; i < m_nPartCount && i < kArmorPartCount && m_pParts != nullptr; ++i) {
            const TArmorPartTable* l_pTable = l_tables[qdtitem_cpp::kPartTableMap[i]].get();
            // A part number beyond the table adds nothing to the price.
            if (l_pTable != nullptr && m_pParts[i] < l_pTable->size()) {
                l_fBase = l_fBase + (*l_pTable)[m_pParts[i]]->m_fCostModifier;
            }
        }
    } else if (l_pBaseItem != nullptr) {
        l_fBase = l_pBaseItem->m_nBaseCost;
    }
    ItemPropertiesArray l_properties;
    l_properties.m_nBaseItem = BaseItem;
    float l_fPositive = 0.0f;
    float l_fNegative = 0.0f;
    for (const auto& l_pProperty : m_lProperties) {
        // Properties that are not certain to appear do not count toward the price.
        if (l_pProperty->ChanceAppear != 100) {
            continue;
        }
        if (l_pProperty->PropertyName == kCastSpellProperty) {
            // Kept apart from the sums, because TakeSpellCostTotal has to rank the spells against
            // each other before it adds them.
            l_properties.AddSpellCost(*l_pProperty);
            continue;
        }
        const float l_fCost = l_properties.GetPropertyCost(*l_pProperty);
        // The two sums stay separate because each is squared: 3 and -2 give 9000 - 4000 = 5000,
        // while their plain sum of 1 would give 1000.
        if (l_fCost > 0.0f) {
            l_fPositive = l_fPositive + l_fCost;
        } else {
            l_fNegative = l_fNegative + l_fCost;
        }
    }
    // Each step is cut to a whole number before the next, so the order affects the price. A value
    // of 3 with a stack of 3 and a multiplier of 0.5 gives 9 and then 4; multiplying first would
    // give 1 and then 3.
    int32_t l_nValue = Truncate(static_cast<double>(l_fBase));
    l_nValue = Truncate(static_cast<double>(l_nValue) +
                        static_cast<double>(l_fPositive) * static_cast<double>(l_fPositive) * 1000.0);
    l_nValue = Truncate(static_cast<double>(l_nValue) +
                        static_cast<double>(l_fNegative) * static_cast<double>(l_fNegative) * -1000.0);
    l_nValue = Truncate(static_cast<double>(l_nValue) + l_properties.TakeSpellCostTotal());
    l_nValue = Truncate(static_cast<double>(l_nValue) * l_nStack);
    l_nValue = Truncate(static_cast<double>(l_nValue) * static_cast<double>(l_fMultiplier));
    // Negative properties cannot pull the price below zero. AddCost comes after this and is scaled
    // by neither the stack nor the multiplier.
    if (l_nValue < 0) {
        l_nValue = 0;
    }
    l_nValue = Truncate(static_cast<double>(l_nValue) + AddCost);
    Cost = l_nValue;
    return l_nValue;
}

// The ACBONUS of the torso part, rounded to a whole number. Items that are not armour, or that
// have no torso part, give 0.
int32_t TQDItem::GetArmorBaseAC() const
{
    if (m_nModelType != 3 || m_pParts == nullptr || m_nPartCount <= kArmorTorsoPart) {
        return 0;
    }
    // Loads all the part tables on each call, unsorted so that the torso number is the index;
    // entry 0 is the chest table.
    TArmorPartTables l_tables;
    LoadArmorPartTables(l_tables, false);
    const TArmorPartTable* l_pChest = l_tables[0].get();
    const uint8_t l_nTorso = m_pParts[kArmorTorsoPart];
    // A torso number past the chest table's entries has no bonus: the price rule skips it too.
    if (l_pChest == nullptr || l_nTorso >= l_pChest->size()) {
        return 0;
    }
    const float l_fBonus = (*l_pChest)[l_nTorso]->m_fACBonus;
    int32_t l_nValue = qdtitem_cpp::Truncate(static_cast<double>(l_fBonus));
    // Rounds halves up after the cut: 4.5 becomes 4, the rest of 0.5 passes the test and the
    // result is 5.
    if (l_fBonus - static_cast<float>(l_nValue) >= 0.5f) {
        ++l_nValue;
    }
    return l_nValue;
}

// The first property in list order that satisfies the rule decides; later ones are not looked at.
// The rule is a member function pointer, so the three Find methods below share this loop.
bool TQDItem::FindByRule(CTavString& r_sName, bool (QDItemPropertyDef::*a_rule)(CTavString&) const) const
{
    const CQDBaseItem* l_pBaseItem = FindToolsetBaseItem(BaseItem);
    for (const auto& l_pProperty : m_lProperties) {
        CTavString l_sSuffix;
        if (((*l_pProperty).*a_rule)(l_sSuffix)) {
            // The model name is the item class followed by the suffix: a class "abc" with
            // "_fxfire" gives "abc_fxfire". Without a base item the suffix stands alone.
            r_sName = CTavString(l_pBaseItem != nullptr ? l_pBaseItem->m_ItemClass : "") + l_sSuffix;
            return true;
        }
    }
    return false;
}

bool TQDItem::FindVisualEffectVfx(CTavString& r_sName) const
{
    return FindByRule(r_sName, &QDItemPropertyDef::GetVisualEffectVfxSuffix);
}

bool TQDItem::FindDamageVfx(CTavString& r_sName) const
{
    return FindByRule(r_sName, &QDItemPropertyDef::GetDamageVfxSuffix);
}

bool TQDItem::FindAlignmentVfx(CTavString& r_sName) const
{
    return FindByRule(r_sName, &QDItemPropertyDef::GetAlignmentVfxSuffix);
}

// Tries the rules in a fixed order and stops at the first hit. The flags switch off the first two;
// the alignment rule is tried regardless of them.
bool TQDItem::FindVfx(CTavString& r_sName, bool a_bVisualEffect, bool a_bDamage) const
{
    if (a_bVisualEffect && FindVisualEffectVfx(r_sName)) {
        return true;
    }
    if (a_bDamage && FindDamageVfx(r_sName)) {
        return true;
    }
    return FindAlignmentVfx(r_sName);
}

// Adds at most one effect model to a_pModel. Without a model, a base item or a matching property
// it does nothing.
void TQDItem::AttachVfx(CLumObject* a_pModel) const
{
    const CQDBaseItem* l_pBaseItem = FindToolsetBaseItem(BaseItem);
    if (a_pModel == nullptr || l_pBaseItem == nullptr) {
        return;
    }
    CResRef l_cNode;
    // The name of the first part's model doubles as the name of the node to attach to.
    l_pBaseItem->GetModelResRef(l_cNode, 0, m_pParts != nullptr && m_nPartCount > 0 ? m_pParts[0] : 0, 'm');
    CTavString l_sName;
    if (!FindVisualEffectVfx(l_sName) && !FindDamageVfx(l_sName) && !FindAlignmentVfx(l_sName)) {
        return;
    }
    // An effect name is merely put together from class and suffix, so there may be no such model;
    // then the item stays without an effect.
    if (g_pTavResMan == nullptr || g_pTavResMan->Exists(CResRef(l_sName), TAV_RESTYPE_MDL, nullptr) == 0) {
        return;
    }
    // Some weapons carry a node of their own for the effect.
    const bool l_bFxNode = BaseItem == 4 || BaseItem == 35 || BaseItem == 47;
    a_pModel->AddModelAt(l_sName.CStr(), l_bFxNode ? "fx_node" : l_cNode.GetResRefStr().CStr());
}

// Each material has its own block of palette rows, and the colour byte is the offset into it. A
// Cloth1 colour of 20 gives row 1024 + 20 = 1044. The largest sum, 1280 + 255 = 1535, fits in 16
// bits. Entries 0, 1, 8 and 9 do not depend on the item.
void TQDItem::GetPaletteRows(uint16_t r_rows[10]) const
{
    // Without colours each channel uses the first row of its block.
    auto l_color = [this](int a_nChannel) -> uint16_t { return m_pColors != nullptr ? m_pColors[a_nChannel] : 0; };
    r_rows[0] = 0;
    r_rows[1] = 256;
    r_rows[2] = static_cast<uint16_t>(l_color(kMetal1) + 512);
    r_rows[3] = static_cast<uint16_t>(l_color(kMetal2) + 512);
    r_rows[4] = static_cast<uint16_t>(l_color(kCloth1) + 1024);
    r_rows[5] = static_cast<uint16_t>(l_color(kCloth2) + 1024);
    r_rows[6] = static_cast<uint16_t>(l_color(kLeather1) + 1280);
    r_rows[7] = static_cast<uint16_t>(l_color(kLeather2) + 1280);
    r_rows[8] = 0;
    r_rows[9] = 0;
}

// ---------------------------------------------------------------------------------------------
// Item blueprint.

TQDItemTemplate::TQDItemTemplate() : TQDItem(false) {}

TQDItemTemplate::~TQDItemTemplate() = default;

int TQDItemTemplate::Load(const CTavString& a_sResName, int32_t a_nResType)
{
    return LoadBlueprint(*this, *this, a_sResName, a_nResType, GetBlueprintKind(EQDBlueprintKind::kItem));
}

void TQDItemTemplate::ReadGFF(CResGFF* a_pGFF)
{
    CResGFFStructRef l_top;
    a_pGFF->GetTopLevelStruct(&l_top);
    ReadFields(a_pGFF, &l_top);
}

// The item fields come first, because the container is read with the TemplateResRef they supply.
// The old contents are cleared beforehand, so loading into a used blueprint does not keep them.
void TQDItemTemplate::ReadFields(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    TQDItem::ReadGFF(a_pGFF, a_pStruct);
    Container.ClearItems();
    Container.ReadTemplateGFF(a_pGFF, a_pStruct, TemplateResRef.GetResRefStr());
    ReadBlueprintFields(*this, *this, a_pGFF, a_pStruct);
}

int TQDItemTemplate::WriteFields(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    TQDItem::WriteGFF(a_pGFF, a_pStruct);
    // An empty or absent item list writes no container data at all.
    if (Container.m_lItems != nullptr && !Container.m_lItems->empty()) {
        Container.WriteTemplateGFF(a_pGFF, a_pStruct);
    }
    // The field is a byte, so only the low eight bits of the palette number are kept.
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_nPaletteID & 0xFF), "PaletteID");
    a_pGFF->WriteFieldCTavString(a_pStruct, Comment, "Comment");
    return 1;
}

// Returns 0 if no file structure could be started, otherwise the result of writing it to a_sPath.
int TQDItemTemplate::Save(const CTavString& a_sPath)
{
    // The old type too is written as the current file type, the one the game reads.
    CResGFFStructRef l_top;
    std::unique_ptr<CResGFF> l_pGFF = StartBlueprintGFF("UTI ", l_top);
    if (l_pGFF == nullptr) {
        return 0;
    }
    WriteFields(l_pGFF.get(), &l_top);
    return l_pGFF->WriteGFFToPath(a_sPath);
}

void TQDItemTemplate::AddProperty(const QDItemPropertyDef& a_property)
{
    AppendProperty(a_property);
}

// Armour gets one of four fixed models by armour class. Other items use the model of their first
// part, or the base item's default model if that one is not found. Without a base item the name is
// empty, and BuildModel then builds nothing.
CTavString TQDItemTemplate::PreviewModelName() const
{
    const CQDBaseItem* l_pBaseItem = FindToolsetBaseItem(BaseItem);
    if (l_pBaseItem == nullptr) {
        return CTavString();
    }
    if (m_nModelType == 3) {
        return ArmorPreviewModel(GetArmorBaseAC());
    }
    CResRef l_cName;
    l_pBaseItem->GetModelResRef(l_cName, 0, m_pParts != nullptr && m_nPartCount > 0 ? m_pParts[0] : 0, 'm');
    const CTavString l_sName = l_cName.GetResRefStr();
    if (g_pTavResMan == nullptr || g_pTavResMan->Exists(l_cName, TAV_RESTYPE_MDL, nullptr) == 0) {
        return l_pBaseItem->m_cDefaultModel.GetResRefStr();
    }
    return l_sName;
}

// Returns a new object, or null when there is no base item or no model to show.
CLumObject* TQDItemTemplate::BuildModel()
{
    const CQDBaseItem* l_pBaseItem = FindToolsetBaseItem(BaseItem);
    if (l_pBaseItem == nullptr) {
        return nullptr;
    }
    const CTavString l_sName = PreviewModelName();
    Gob* l_pObject = l_sName.IsEmpty() ? nullptr : NewGob(l_sName.CStr(), nullptr, nullptr);
    if (l_pObject == nullptr) {
        return nullptr;
    }
    CResRef l_cFirst;
    l_pBaseItem->GetModelResRef(l_cFirst, 0, m_pParts != nullptr && m_nPartCount > 0 ? m_pParts[0] : 0, 'm');
    // False when PreviewModelName fell back to the default model; the item's other parts do not
    // belong on that one.
    const bool l_bOwnModel = l_cFirst.GetResRefStr() == l_sName;
    if (m_nModelType == 2 && l_bOwnModel && m_pParts != nullptr) {
        // Starts at 1 because part 0 is the object itself. The other parts are attached to the
        // node that bears the first model's name.
        for (int32_t i = 1; i < 3 && i < m_nPartCount; ++i) {
            CResRef l_cPart;
            l_pBaseItem->GetModelResRef(l_cPart, static_cast<uint8_t>(i), m_pParts[i], 'm');
            l_pObject->AddModelAt(l_cPart.GetResRefStr().CStr(), l_sName.CStr());
        }
    }
    // Only type 1 is recoloured here; armour also has colours, but its fixed preview models are
    // shown without them.
    if (m_nModelType == 1) {
        uint16_t l_aRows[10];
        GetPaletteRows(l_aRows);
        l_pObject->SetPartPaletteColors(l_sName.CStr(), l_sName.CStr(), 10, l_aRows);
    }
    // Besides the user's option, a type 0 item needs its base item to ask for the mapping, while
    // the other types get it regardless.
    if (g_pQDTOptions != nullptr && g_pQDTOptions->UseEnvironmentMapping != 0 &&
        (m_nModelType != 0 || l_pBaseItem->m_nPart1EnvMap != 0)) {
        l_pObject->SetEnvironmentMap("Chrome1");
    }
    l_pObject->SetUserData2(reinterpret_cast<void*>(uintptr_t{2}));
    // Items lying on the ground are shown as they lie: the turn before the object's own.
    if (l_pBaseItem->m_nRotateOnGround == 1 || l_pBaseItem->m_nRotateOnGround == 2) {
        // The sine and cosine of 45 degrees. Two such components give 0.5 + 0.5 = 1, so the
        // quaternion has unit length and turns the model without scaling it.
        const float l_fHalf = 0.70710678f;
        const Quaternion l_qTurn = l_pBaseItem->m_nRotateOnGround == 1 ? Quaternion{l_fHalf, 0.0f, l_fHalf, 0.0f}
                                                                       : Quaternion{l_fHalf, l_fHalf, 0.0f, 0.0f};
        l_pObject->SetOrientation(l_qTurn * l_pObject->GetOrientation());
    }
    return l_pObject;
}

// Fetches just the name and palette number from a blueprint, without building a TQDItemTemplate.
// On false both outputs are untouched; a blueprint without a PaletteID gives 255.
bool ReadItemPaletteInfo(const CTavString& a_sResRef, uint32_t& r_nPaletteID, CTavLocString& r_lsName)
{
    std::unique_ptr<CResGFF> l_pGFF;
    CResGFFStructRef l_top;
    if (!LoadTemplateGFF(l_pGFF, l_top, CResRef(a_sResRef), "UTI ", qdtitem_cpp::kItemResType)) {
        return false;
    }
    int32_t l_bFound = 0;
    r_lsName = l_pGFF->ReadFieldCTavLocString(&l_top, "LocalizedName", &l_bFound);
    r_nPaletteID = l_pGFF->ReadFieldBYTE(&l_top, "PaletteID", &l_bFound, 255);
    return true;
}
