/*
 * Turns the table "BASEITEMS" into an array of base item records and answers lookups by row
 * number. CQDBaseItemArray::Load allocates one record per row and has LoadRow fill each from its
 * cells, after which the table is released and lookups read only the records. A record then builds
 * icon and model resource names from its item class and model type, and hands out its required
 * feats by index. Load has to run before GetBaseItem finds anything.
 */
#include "gamerules/qdbaseitem.h"

#include <cstring>

#include "gamerules/gametalktable.h"
#include "rulestable.h"

namespace qdbaseitem_load {

// Expects a freshly constructed record: when a row has no required feats, the feat array and count
// are not written and keep their constructed state.
void LoadRow(const C2DA& a_table, int32_t a_nRow, CQDBaseItem& r_item)
{
    using namespace RulesTable;
    // Keeps only the low 8 bits of the cell, so 256 is stored as 0 and -1 as 255.
    auto l_byte = [&](const char* a_pColumn) { return static_cast<uint8_t>(Int(a_table, a_nRow, a_pColumn)); };
    int32_t l_nValue = 0;

    r_item.m_nName = Int(a_table, a_nRow, "Name");
    r_item.m_nInvSlotWidth = l_byte("InvSlotWidth");
    r_item.m_nInvSlotHeight = l_byte("InvSlotHeight");
    r_item.m_nEquipableSlots = static_cast<uint32_t>(Int(a_table, a_nRow, "EquipableSlots"));
    r_item.m_bCanRotateIcon = Int(a_table, a_nRow, "CanRotateIcon");
    r_item.m_nModelType = l_byte("ModelType");
    const CTavString l_sItemClass = Text(a_table, a_nRow, "ItemClass");
    std::memset(r_item.m_ItemClass, 0, sizeof(r_item.m_ItemClass));
    // Copies at most kItemClassLength characters, so a longer item class is cut. This text becomes
    // the stem of every name GetResRef builds.
    std::strncpy(r_item.m_ItemClass, l_sItemClass.CStr(), CQDBaseItem::kItemClassLength);
    // The mask keeps the low byte, so a cell of 256 counts as not gender specific.
    r_item.m_bGenderSpecific = Int(a_table, a_nRow, "GenderSpecific") & 0xFF;
    r_item.m_nPart1EnvMap = Int(a_table, a_nRow, "Part1EnvMap");
    r_item.m_nPart2EnvMap = Int(a_table, a_nRow, "Part2EnvMap");
    r_item.m_nPart3EnvMap = Int(a_table, a_nRow, "Part3EnvMap");
    r_item.m_cDefaultModel = CResRef(Text(a_table, a_nRow, "DefaultModel"));
    r_item.m_cDefaultIcon = CResRef(Text(a_table, a_nRow, "DefaultIcon"));
    r_item.m_bContainer = Int(a_table, a_nRow, "Container");
    r_item.m_nWeaponWield = l_byte("WeaponWield");
    r_item.m_nWeaponType = l_byte("WeaponType");
    r_item.m_nWeaponSize = l_byte("WeaponSize");
    r_item.m_nWeaponRanged = l_byte("RangedWeapon");
    r_item.m_fPreferredAttackDist = Float(a_table, a_nRow, "PrefAttackDist");
    r_item.m_nMinRange = Int(a_table, a_nRow, "MinRange");
    r_item.m_nMaxRange = Int(a_table, a_nRow, "MaxRange");
    r_item.m_nNumDice = l_byte("NumDice");
    r_item.m_nDieToRoll = l_byte("DieToRoll");
    r_item.m_nCritThreat = l_byte("CritThreat");
    r_item.m_nCritMult = l_byte("CritHitMult");
    r_item.m_nCategory = l_byte("Category");
    r_item.m_nBaseCost = Float(a_table, a_nRow, "BaseCost");
    // Stored in 16 bits; a cell of 65536 would become 0.
    r_item.m_nStackSize = static_cast<uint16_t>(Int(a_table, a_nRow, "Stacking"));
    r_item.m_nCostMultiplier = Float(a_table, a_nRow, "ItemMultiplier");
    r_item.m_nDescription = Int(a_table, a_nRow, "Description");
    IntIfPresentInto(a_table, a_nRow, "InvSoundType", r_item.m_InventorySoundType);
    r_item.m_nMaxProperties = l_byte("MaxProps");
    r_item.m_nMinProperties = l_byte("MinProps");
    r_item.m_nPropColumn = l_byte("PropColumn");
    r_item.m_nArmorCheckPenalty = l_byte("ArmorCheckPen");
    r_item.m_nStartingCharges = l_byte("ChargesStarting");
    // An absent cell gives -1, which keeps it apart from a cell that holds 0. The shared l_nValue
    // is read only after IntIfPresent reports success, so a value left by an earlier column is not
    // picked up.
    r_item.m_nStatsString = IntIfPresent(a_table, a_nRow, "BaseItemStatRef", l_nValue) ? l_nValue : -1;
    r_item.m_nStorePanel = l_byte("StorePanel");
    r_item.m_nStorePanelSort = l_byte("StorePanelSort");
    r_item.m_nRotateOnGround = l_byte("RotateOnGround");
    r_item.m_nWeight = Int(a_table, a_nRow, "TenthLBS");
    r_item.m_nBaseAC = l_byte("BaseAC");
    // 255 marks an absent cell, since 0 can be a real entry. A present cell is cut to its low
    // byte.
    r_item.m_nACEnchantmentType =
        IntIfPresent(a_table, a_nRow, "AC_Enchant", l_nValue) ? static_cast<uint8_t>(l_nValue) : 255;
    r_item.m_nWeaponMaterialType = l_byte("WeaponMatType");
    r_item.m_nAmmunitionType = l_byte("AmmunitionType");
    r_item.m_nQBBehaviourType = l_byte("QBBehaviour");
    r_item.m_nArcaneSpellFailure = l_byte("ArcaneSpellFailure");
    // The percent sign belongs to the column name passed for these three cells.
    r_item.m_nAnimSlashL = l_byte("%AnimSlashL");
    r_item.m_nAnimSlashR = l_byte("%AnimSlashR");
    r_item.m_nAnimSlashS = l_byte("%AnimSlashS");
    r_item.m_nILRStackSize = l_byte("ILRStackSize");

    // Required feats: the present cells of "ReqFeat0" to "ReqFeat4", gaps closed up.
    CTavString l_aColumns[CQDBaseItem::kRequiredFeatColumns];
    // The first pass only counts, so the array can be allocated at its exact size. The column
    // names are kept for the second pass.
    int l_nPresent = 0;
    for (int i = 0; i < CQDBaseItem::kRequiredFeatColumns; ++i) {
        l_aColumns[i].Format("ReqFeat%d", i);
        if (IntIfPresent(a_table, a_nRow, l_aColumns[i].CStr(), l_nValue)) {
            ++l_nPresent;
        }
    }
    if (l_nPresent == 0) {
        return;
    }
    r_item.m_pRequiredFeats = std::make_unique<uint16_t[]>(l_nPresent);
    r_item.m_nRequiredFeatCount = static_cast<uint8_t>(l_nPresent);
    int l_nNext = 0;
    // Copies in column order and stops once all counted feats are stored. With 12 in "ReqFeat0",
    // 40 in "ReqFeat3" and the others absent, the array is 12, 40 and the count 2.
    for (int i = 0; i < CQDBaseItem::kRequiredFeatColumns && l_nNext < l_nPresent; ++i) {
        if (IntIfPresent(a_table, a_nRow, l_aColumns[i].CStr(), l_nValue)) {
            r_item.m_pRequiredFeats[l_nNext++] = static_cast<uint16_t>(l_nValue);
        }
    }
}

}  // namespace qdbaseitem_load

// ---- CQDBaseItem ----

CQDBaseItem::CQDBaseItem()
    : m_nName(-1),
      m_nEquipableSlots(0),
      m_nWeaponWield(0),
      m_nWeaponType(0),
      m_nMinRange(0),
      m_nMaxRange(0),
      m_nInvSlotWidth(0),
      m_nInvSlotHeight(0),
      m_nModelType(0),
      m_nStartingCharges(0),
      m_nWeaponRanged(0),
      m_nWeaponSize(0),
      m_nNumDice(0),
      m_nDieToRoll(0),
      m_nCritThreat(0),
      m_nCritMult(0),
      m_nCategory(0),
      m_nBaseCost(0.0f),
      m_nStackSize(0),
      m_nCostMultiplier(0.0f),
      m_nDescription(0),
      m_nMinProperties(0),
      m_nMaxProperties(0),
      m_nPropColumn(0),
      m_nStorePanel(0),
      m_nStorePanelSort(0),
      m_nAnimSlashL(0),
      m_nAnimSlashR(0),
      m_nAnimSlashS(0),
      m_nILRStackSize(0),
      m_fPreferredAttackDist(0.0f),
      m_ItemClass{},
      m_nPart1EnvMap(0),
      m_nPart2EnvMap(0),
      m_nPart3EnvMap(0),
      m_bCanRotateIcon(0),
      m_bContainer(0),
      m_bGenderSpecific(0),
      m_InventorySoundType(0),
      m_nRequiredFeatCount(0),
      m_nStatsString(0),
      m_nRotateOnGround(0),
      m_nWeight(0),
      m_nBaseAC(0),
      m_nACEnchantmentType(0),
      m_nWeaponMaterialType(0),
      m_nArmorCheckPenalty(0),
      m_nAmmunitionType(0),
      m_nQBBehaviourType(0),
      m_nArcaneSpellFailure(0)
{
}

CQDBaseItem::~CQDBaseItem() = default;

// Model type 2 is tested first, so such items take a part letter and ignore the gender. The number
// is padded to at least three digits: prefix "i", class "Abc", part 1 and number 7 give
// "iAbc_M_007".
void CQDBaseItem::GetResRef(CResRef& r_cResRef, const char* a_pPrefix, uint8_t a_nPart, int16_t a_nNumber,
                            uint8_t a_nGender) const
{
    static constexpr char kPartLetters[] = {'B', 'M', 'T'};
    CTavString l_sName;
    if (m_nModelType == 2) {
        // Parts 0 to 2 pick B, M or T; a higher part gives a default-constructed name instead of
        // reading past the letters.
        if (a_nPart >= sizeof(kPartLetters)) {
            r_cResRef = CResRef();
            return;
        }
        l_sName.Format("%s%s_%c_%03d", a_pPrefix, m_ItemClass, kPartLetters[a_nPart], a_nNumber);
    } else if (m_bGenderSpecific != 0 && a_nGender != 0) {
        // The gender is printed as a character, so callers pass a letter code such as 'F', not an
        // index. Passing 0 selects the form without a letter.
        l_sName.Format("%s%s_%c_%03d", a_pPrefix, m_ItemClass, a_nGender, a_nNumber);
    } else {
        l_sName.Format("%s%s_%03d", a_pPrefix, m_ItemClass, a_nNumber);
    }
    r_cResRef = CResRef(l_sName);
}

void CQDBaseItem::GetIconResRef(CResRef& r_cResRef, uint8_t a_nPart, int16_t a_nNumber, uint8_t a_nGender) const
{
    GetResRef(r_cResRef, "i", a_nPart, a_nNumber, a_nGender);
}

void CQDBaseItem::GetModelResRef(CResRef& r_cResRef, uint8_t a_nPart, int16_t a_nNumber, uint8_t a_nGender) const
{
    // The empty prefix is the only difference from the icon name of the same part and number.
    GetResRef(r_cResRef, "", a_nPart, a_nNumber, a_nGender);
}

uint16_t CQDBaseItem::GetRequiredFeat(uint8_t a_nIndex) const
{
    // 0xFFFF stands for no feat at that index. The count is 0 while the array is null, so the
    // comparison also keeps the null array from being read.
    return a_nIndex < m_nRequiredFeatCount ? m_pRequiredFeats[a_nIndex] : 0xFFFF;
}

void CQDBaseItem::GetNameText(CTavString& r_sName) const { r_sName = GameTalkTableText(m_nName); }

// ---- CQDBaseItemArray ----

CQDBaseItemArray::CQDBaseItemArray() : m_nNumBaseItems(0) {}

CQDBaseItemArray::~CQDBaseItemArray()
{
    m_pBaseItems.reset();
    m_nNumBaseItems = 0;
}

void CQDBaseItemArray::Load()
{
    std::unique_ptr<C2DA> l_pTable = RulesTable::Load("BASEITEMS");
    // Drops the earlier records first, so pointers obtained from GetBaseItem before a reload must
    // not be used afterwards.
    m_pBaseItems.reset();
    m_nNumBaseItems = RulesTable::Rows(*l_pTable);
    // An empty table leaves the array null and the count 0, and every lookup then returns null.
    if (m_nNumBaseItems == 0) {
        return;
    }
    m_pBaseItems = std::make_unique<CQDBaseItem[]>(static_cast<size_t>(m_nNumBaseItems));
    for (int32_t l_nRow = 0; l_nRow < m_nNumBaseItems; ++l_nRow) {
        qdbaseitem_load::LoadRow(*l_pTable, l_nRow, m_pBaseItems[l_nRow]);
    }
}

// The array keeps ownership of the record returned. Valid ids run from 0 to the count minus 1:
// with 10 rows, 9 is found, while 10 and -1 give null.
CQDBaseItem* CQDBaseItemArray::GetBaseItem(int32_t a_nId) const
{
    if (m_pBaseItems == nullptr || a_nId < 0 || a_nId >= m_nNumBaseItems) {
        return nullptr;
    }
    return &m_pBaseItems[a_nId];
}
