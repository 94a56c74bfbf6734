/*
 * Owns the rules tables and hands them out. Load fills a fixed set of named members by walking
 * kNamedTables, after reading the item cost tables and the epic level columns. Apart from that
 * set, GetCached2DA loads tables by name on demand and keeps them in two bounded lists, ordered
 * from most to least recently used. The fixed set and the lists are cleared separately: Load
 * replaces the first and leaves the second alone.
 */
#include "gamerules/qdtwodimarrays.h"

#include "gamerules/programkind.h"
#include "rulestable.h"

namespace twoda_set {

// Decides where a table is loaded and whether its absence matters. Both client kinds are skipped
// on a dedicated server. If a table fails to load, kClientOnlyOptional lets Load carry on, while
// the other two kinds make it return 0.
enum TableKind { kAlways, kClientOnly, kClientOnlyOptional };

// Ties a resource name to the member that owns the loaded table. The pointer to member lets Load
// and ClearTables share one list, so a table added there is both loaded and released without
// further code.
struct NamedTable {
    const char* m_pName;
    std::unique_ptr<C2DA> CQDTwoDimArrays::*m_pMember;
    TableKind m_eKind;
};

// The load order of the named tables.
const NamedTable kNamedTables[] = {
    {"Appearance", &CQDTwoDimArrays::m_pAppearance, kAlways},
    {"GENDER", &CQDTwoDimArrays::m_pGENDER, kAlways},
    {"SURFACEMAT", &CQDTwoDimArrays::m_pSURFACEMAT, kAlways},
    {"visualeffects", &CQDTwoDimArrays::m_pVisualeffects, kAlways},
    {"VFX_Persistent", &CQDTwoDimArrays::m_pVFX_Persistent, kAlways},
    {"CreatureSpeed", &CQDTwoDimArrays::m_pCreatureSpeed, kAlways},
    {"DoorTypes", &CQDTwoDimArrays::m_pDoorTypes, kAlways},
    {"GenericDoors", &CQDTwoDimArrays::m_pGenericDoors, kAlways},
    {"Placeables", &CQDTwoDimArrays::m_pPlaceables, kAlways},
    {"Loadscreens", &CQDTwoDimArrays::m_pLoadscreens, kAlways},
    {"IPRP_Spells", &CQDTwoDimArrays::m_pIPRP_Spells, kAlways},
    {"IPRP_LightCost", &CQDTwoDimArrays::m_pIPRP_LightCost, kAlways},
    {"IPRP_Color", &CQDTwoDimArrays::m_pIPRP_Color, kAlways},
    {"IPRP_MeleeCost", &CQDTwoDimArrays::m_pIPRP_MeleeCost, kAlways},
    {"ItemPropDef", &CQDTwoDimArrays::m_pItemPropDef, kAlways},
    {"ITEMPROPS", &CQDTwoDimArrays::m_pITEMPROPS, kAlways},
    {"CreatureSize", &CQDTwoDimArrays::m_pCreatureSize, kAlways},
    {"Armor", &CQDTwoDimArrays::m_pArmor, kAlways},
    {"Encumbrance", &CQDTwoDimArrays::m_pEncumbrance, kAlways},
    {"Portraits", &CQDTwoDimArrays::m_pPortraits, kAlways},
    {"Parts_Chest", &CQDTwoDimArrays::m_pParts_Chest, kAlways},
    {"SpellSchools", &CQDTwoDimArrays::m_pSpellSchools, kAlways},
    {"IPRP_DAMAGECOST", &CQDTwoDimArrays::m_pIPRP_DAMAGECOST, kAlways},
    {"Traps", &CQDTwoDimArrays::m_pTraps, kAlways},
    {"LightColor", &CQDTwoDimArrays::m_pLightColor, kAlways},
    {"Parts_Robe", &CQDTwoDimArrays::m_pParts_Robe, kAlways},
    {"ItemValue", &CQDTwoDimArrays::m_pItemValue, kAlways},
    {"Packages", &CQDTwoDimArrays::m_pPackages, kAlways},
    {"CAPart", &CQDTwoDimArrays::m_pCAPart, kClientOnly},
    {"ArmourTypes", &CQDTwoDimArrays::m_pArmourTypes, kClientOnly},
    {"TileColor", &CQDTwoDimArrays::m_pTileColor, kClientOnly},
    {"ReplaceTexture", &CQDTwoDimArrays::m_pReplaceTexture, kClientOnly},
    {"TailModel", &CQDTwoDimArrays::m_pTailModel, kClientOnly},
    {"WingModel", &CQDTwoDimArrays::m_pWingModel, kClientOnly},
    {"CloakModel", &CQDTwoDimArrays::m_pCloakModel, kClientOnlyOptional},
    {"cursors", &CQDTwoDimArrays::m_pCursors, kClientOnly},
    {"actions", &CQDTwoDimArrays::m_pActions, kClientOnly},
    {"AmbientMusic", &CQDTwoDimArrays::m_pAmbientMusic, kClientOnly},
    {"AmbientSound", &CQDTwoDimArrays::m_pAmbientSound, kClientOnly},
    {"FootstepSounds", &CQDTwoDimArrays::m_pFootstepSounds, kClientOnly},
    {"AppearanceSndSet", &CQDTwoDimArrays::m_pAppearanceSndSet, kClientOnly},
    {"WeaponSounds", &CQDTwoDimArrays::m_pWeaponSounds, kClientOnly},
    {"DefaultACSounds", &CQDTwoDimArrays::m_pDefaultACSounds, kClientOnly},
    {"AmmunitionTypes", &CQDTwoDimArrays::m_pAmmunitionTypes, kClientOnly},
    {"Keymap", &CQDTwoDimArrays::m_pKeymap, kClientOnly},
    {"placeableobjsnds", &CQDTwoDimArrays::m_pPlaceableobjsnds, kClientOnly},
    {"DamageLevels", &CQDTwoDimArrays::m_pDamageLevels, kClientOnly},
    {"EffectIcons", &CQDTwoDimArrays::m_pEffectIcons, kClientOnly},
    {"LoadHints", &CQDTwoDimArrays::m_pLoadHints, kClientOnly},
    {"SwearFilter", &CQDTwoDimArrays::m_pSwearFilter, kClientOnly},
    {"phenotype", &CQDTwoDimArrays::m_pPhenotype, kClientOnly},
    {"StateScripts", &CQDTwoDimArrays::m_pStateScripts, kAlways},
    {"poison", &CQDTwoDimArrays::m_pPoison, kAlways},
    {"disease", &CQDTwoDimArrays::m_pDisease, kAlways},
    {"RepAdjust", &CQDTwoDimArrays::m_pRepAdjust, kAlways},
    {"FractionalCR", &CQDTwoDimArrays::m_pFractionalCR, kAlways},
    {"EncDifficulty", &CQDTwoDimArrays::m_pEncDifficulty, kAlways},
    {"Categories", &CQDTwoDimArrays::m_pCategories, kAlways},
    {"ExcitedDuration", &CQDTwoDimArrays::m_pExcitedDuration, kAlways},
    {"RestDuration", &CQDTwoDimArrays::m_pRestDuration, kAlways},
    {"Parts_Belt", &CQDTwoDimArrays::m_pParts_Belt, kAlways},
    {"Parts_Bicep", &CQDTwoDimArrays::m_pParts_Bicep, kAlways},
    {"Parts_Foot", &CQDTwoDimArrays::m_pParts_Foot, kAlways},
    {"Parts_Forearm", &CQDTwoDimArrays::m_pParts_Forearm, kAlways},
    {"Parts_Hand", &CQDTwoDimArrays::m_pParts_Hand, kAlways},
    {"Parts_Legs", &CQDTwoDimArrays::m_pParts_Legs, kAlways},
    {"Parts_Neck", &CQDTwoDimArrays::m_pParts_Neck, kAlways},
    {"Parts_Pelvis", &CQDTwoDimArrays::m_pParts_Pelvis, kAlways},
    {"Parts_Shin", &CQDTwoDimArrays::m_pParts_Shin, kAlways},
    {"Parts_Shoulder", &CQDTwoDimArrays::m_pParts_Shoulder, kAlways},
    {"XPTable", &CQDTwoDimArrays::m_pXPTable, kAlways},
    {"IPRP_MONSTCOST", &CQDTwoDimArrays::m_pIPRP_MONSTCOST, kAlways},
    {"HEN_COMPANION", &CQDTwoDimArrays::m_pHEN_COMPANION, kAlways},
    {"HEN_FAMILIAR", &CQDTwoDimArrays::m_pHEN_FAMILIAR, kAlways},
    {"SkillVsItemCost", &CQDTwoDimArrays::m_pSkillVsItemCost, kAlways},
    {"IPRP_BONUSCOST", &CQDTwoDimArrays::m_pIPRP_BONUSCOST, kAlways},
    {"IPRP_SRCOST", &CQDTwoDimArrays::m_pIPRP_SRCOST, kAlways},
    {"IPRP_NEG5COST", &CQDTwoDimArrays::m_pIPRP_NEG5COST, kAlways},
    {"IPRP_ARCSPELL", &CQDTwoDimArrays::m_pIPRP_ARCSPELL, kAlways},
    {"Ranges", &CQDTwoDimArrays::m_pRanges, kAlways},
    {"Polymorph", &CQDTwoDimArrays::m_pPolymorph, kAlways},
    {"IPRP_ONHIT", &CQDTwoDimArrays::m_pIPRP_ONHIT, kAlways},
    {"IPRP_ONHITSPELL", &CQDTwoDimArrays::m_pIPRP_ONHITSPELL, kAlways},
    {"IPRP_ONHITDUR", &CQDTwoDimArrays::m_pIPRP_ONHITDUR, kAlways},
    {"DamageHitVisual", &CQDTwoDimArrays::m_pDamageHitVisual, kAlways},
    {"IPRP_ACMODTYPE", &CQDTwoDimArrays::m_pIPRP_ACMODTYPE, kAlways},
    {"IPRP_WEIGHTINC", &CQDTwoDimArrays::m_pIPRP_WEIGHTINC, kAlways},
    {"bodybag", &CQDTwoDimArrays::m_pBodybag, kAlways},
    {"iprp_feats", &CQDTwoDimArrays::m_pIprp_feats, kAlways},
};

}  // namespace twoda_set

// The epic arrays start zeroed, so the getters give 0 until their tables have been read.
CQDTwoDimArrays::CQDTwoDimArrays()
    : m_nNumIPRPCostTables(0),
      m_lstEpicBaseAttack{},
      m_lstEpicFortSave{},
      m_lstEpicWillSave{},
      m_lstEpicRefSave{},
      m_nCached2DACapacity(kFirstCacheSize),
      m_nCached2DASecondCapacity(kSecondCacheSize)
{
}

// The cache lists hold raw pointers that are deleted by ClearCached2DAs, so it has to run here
// before the lists themselves go away.
CQDTwoDimArrays::~CQDTwoDimArrays()
{
    ClearTables();
    ClearCached2DAs();
}

// Returns 1 on success and 0 at the first required table that fails. After a 0 the set is only
// partly filled: members earlier in the list hold their tables and later ones are null. The cost
// tables and epic columns have no say in the result, as their loaders return nothing.
int CQDTwoDimArrays::Load()
{
    // Clearing first makes each member that the loop skips or does not reach null, rather than a
    // leftover from an earlier load.
    ClearTables();
    LoadIPRPCostTables();
    LoadEpicSaves();
    LoadEpicAttacks();
    const bool l_bServer = ProgramKind == PROGRAM_KIND_DEDICATED_SERVER;
    for (const twoda_set::NamedTable& l_table : twoda_set::kNamedTables) {
        // On a dedicated server the client members stay null, so code that runs there must not
        // count on them.
        if (l_table.m_eKind != twoda_set::kAlways && l_bServer) {
            continue;
        }
        std::unique_ptr<C2DA>& r_pMember = this->*l_table.m_pMember;
        r_pMember = std::make_unique<C2DA>(CResRef(l_table.m_pName));
        if (!r_pMember->Load2DArray()) {
            if (l_table.m_eKind == twoda_set::kClientOnlyOptional) {
                // An optional table that did not load is put back to null, so a test of the
                // pointer is enough to see that it is absent.
                r_pMember.reset();
                continue;
            }
            return 0;
        }
    }
    return 1;
}

// Loads the tables named in the rows of IPRP_COSTTABLE, keeping each at the index of its row. If
// the list itself does not load, the count stays 0 from ClearTables and GetIPRPCostTable gives
// null for all indexes.
void CQDTwoDimArrays::LoadIPRPCostTables()
{
    C2DA l_list{CResRef("IPRP_COSTTABLE")};
    if (!l_list.Load2DArray()) {
        return;
    }
    // One count for the allocation and the loop, so that a list of more than 255 rows cannot
    // write past the slots.
    m_nNumIPRPCostTables = static_cast<uint8_t>(l_list.m_nNumRows);
    // The slots start out null and are filled one by one below. The count is a byte: a list of 300
    // rows gives 300 - 256 = 44, and then 44 slots are both allocated and visited.
    m_pIPRPCostTables = std::make_unique<std::unique_ptr<C2DA>[]>(m_nNumIPRPCostTables);
    const CTavString l_sName("Name");
    for (int32_t l_nRow = 0; l_nRow < m_nNumIPRPCostTables; ++l_nRow) {
        CTavString l_sTable;
        l_list.GetCTavStringEntry(l_nRow, l_sName, l_sTable);
        m_pIPRPCostTables[l_nRow] = std::make_unique<C2DA>(CResRef(l_sTable));
        if (!m_pIPRPCostTables[l_nRow]->Load2DArray()) {
            // The first table that fails ends the loop. The count still covers the whole list, so
            // the slots after it remain null and are returned as null by GetIPRPCostTable.
            return;
        }
    }
}

// Reads a fixed kEpicLevels rows into three byte columns, row 0 being epic level 1. If the table
// does not load, the arrays keep the values they had, because ClearTables does not reset them.
void CQDTwoDimArrays::LoadEpicSaves()
{
    C2DA l_table{CResRef("EpicSaves")};
    if (!l_table.Load2DArray()) {
        return;
    }
    for (int32_t l_nRow = 0; l_nRow < kEpicLevels; ++l_nRow) {
        m_lstEpicFortSave[l_nRow] = static_cast<uint8_t>(RulesTable::Int(l_table, l_nRow, "FortSave"));
        m_lstEpicWillSave[l_nRow] = static_cast<uint8_t>(RulesTable::Int(l_table, l_nRow, "WillSave"));
        m_lstEpicRefSave[l_nRow] = static_cast<uint8_t>(RulesTable::Int(l_table, l_nRow, "RefSave"));
    }
}

// Works like LoadEpicSaves, for the single BAB column.
void CQDTwoDimArrays::LoadEpicAttacks()
{
    C2DA l_table{CResRef("EpicAttacks")};
    if (!l_table.Load2DArray()) {
        return;
    }
    for (int32_t l_nRow = 0; l_nRow < kEpicLevels; ++l_nRow) {
        m_lstEpicBaseAttack[l_nRow] = static_cast<uint8_t>(RulesTable::Int(l_table, l_nRow, "BAB"));
    }
}

// Index 0 is refused although LoadIPRPCostTables fills that slot too, so with 5 tables the usable
// indexes are 1 to 4. The table remains owned by this object and is gone after the next Load or
// ClearTables.
C2DA* CQDTwoDimArrays::GetIPRPCostTable(uint8_t a_nIndex) const
{
    if (a_nIndex == 0 || a_nIndex >= m_nNumIPRPCostTables || m_pIPRPCostTables == nullptr) {
        return nullptr;
    }
    return m_pIPRPCostTables[a_nIndex].get();
}

namespace twoda_set {

// Epic levels count from 1 and the arrays from 0, so level 1 reads index 0 and level kEpicLevels
// the last entry. Level 0 must be turned away first, as it would index -1. A result of 0 can mean
// an out-of-range level or a stored 0.
uint8_t EpicByte(const uint8_t* a_pColumn, uint8_t a_nLevel)
{
    if (a_nLevel == 0 || a_nLevel > CQDTwoDimArrays::kEpicLevels) {
        return 0;
    }
    return a_pColumn[a_nLevel - 1];
}

}  // namespace twoda_set

uint8_t CQDTwoDimArrays::GetEpicBaseAttack(uint8_t a_nLevel) const
{
    return twoda_set::EpicByte(m_lstEpicBaseAttack, a_nLevel);
}

uint8_t CQDTwoDimArrays::GetEpicFortSave(uint8_t a_nLevel) const
{
    return twoda_set::EpicByte(m_lstEpicFortSave, a_nLevel);
}

uint8_t CQDTwoDimArrays::GetEpicWillSave(uint8_t a_nLevel) const
{
    return twoda_set::EpicByte(m_lstEpicWillSave, a_nLevel);
}

uint8_t CQDTwoDimArrays::GetEpicRefSave(uint8_t a_nLevel) const
{
    return twoda_set::EpicByte(m_lstEpicRefSave, a_nLevel);
}

// Searches one cache by resource name without regard to case; a nonzero CompareNoCase counts as a
// match. With a_bMoveToFront the hit goes to the head, which keeps it furthest from removal at the
// tail.
C2DA* CQDTwoDimArrays::FindCached(CTavLinkedList<C2DA>& r_cache, const CTavString& a_sName, int a_bMoveToFront)
{
    for (TavListPos l_pos = r_cache.GetHeadPos(); l_pos != nullptr; r_cache.GetNext(l_pos)) {
        C2DA* l_pTable = r_cache.GetAtPos(l_pos);
        if (l_pTable->m_cResRef.GetResRefStr().CompareNoCase(a_sName)) {
            if (a_bMoveToFront && l_pos != r_cache.GetHeadPos()) {
                // Unlinking during the walk works because the function returns right after it and
                // does not use the position again. The table itself is not deleted, only linked in
                // anew.
                r_cache.Remove(l_pos);
                r_cache.AddHead(l_pTable);
            }
            return l_pTable;
        }
    }
    return nullptr;
}

// Finds a table by name or loads it, giving null for an empty name or a failed load. The pointer
// is borrowed: a later call that loads another table may evict and delete it, and so does
// ClearCached2DAs, so fetch it again rather than store it.
C2DA* CQDTwoDimArrays::GetCached2DA(const CTavString& a_sName, int a_bSecondCache)
{
    if (a_sName.IsEmpty()) {
        return nullptr;
    }
    // The flag picks the list that receives a new table and whose capacity applies. Both lists are
    // searched, so a table held by one is not loaded a second time for the other.
    CTavLinkedList<C2DA>& r_own = a_bSecondCache ? m_lstCached2DAsSecond : m_lstCached2DAs;
    CTavLinkedList<C2DA>& r_other = a_bSecondCache ? m_lstCached2DAs : m_lstCached2DAsSecond;
    const uint8_t l_nCapacity = a_bSecondCache ? m_nCached2DASecondCapacity : m_nCached2DACapacity;
    if (C2DA* l_pHit = FindCached(r_own, a_sName, 1)) {
        return l_pHit;
    }
    // A hit in the other cache is returned where it is. It neither changes lists nor moves to the
    // front, so this use does not protect it from eviction there.
    if (C2DA* l_pHit = FindCached(r_other, a_sName, 0)) {
        return l_pHit;
    }
    // The unique_ptr frees the table if loading fails. Failures are not remembered, so the next
    // request for the same name tries to load it again.
    auto l_pTable = std::make_unique<C2DA>(CResRef(a_sName));
    if (!l_pTable->Load2DArray()) {
        return nullptr;
    }
    // Ownership passes to the list here, and from now on the table has to be deleted by hand.
    C2DA* l_pNew = l_pTable.release();
    r_own.AddHead(l_pNew);
    // Drops the least recently used tables until the list fits. With a capacity of 2 and A, B in
    // the list, adding C makes C, A, B, and B is deleted. The second test spares the last
    // remaining entry, which is the new table about to be returned, even at a capacity of 0.
    while (r_own.Count() > l_nCapacity && r_own.GetTailPos() != r_own.GetHeadPos()) {
        delete r_own.RemoveTail();
    }
    return l_pNew;
}

// Deletes each table as it is unlinked, since the list only stores pointers.
void CQDTwoDimArrays::ClearCache(CTavLinkedList<C2DA>& r_cache)
{
    while (r_cache.Count() > 0) {
        delete r_cache.RemoveHead();
    }
}

// Empties both caches but keeps their capacities, so they fill again on demand. All pointers
// obtained from GetCached2DA are invalid afterwards.
void CQDTwoDimArrays::ClearCached2DAs()
{
    ClearCache(m_lstCached2DAs);
    ClearCache(m_lstCached2DAsSecond);
}

// Releases the cost tables and each named member, whatever its kind; resetting one that is already
// null does nothing. The count goes to 0 along with the cost array so that the two agree. Epic
// columns and cached tables are left as they are.
void CQDTwoDimArrays::ClearTables()
{
    m_pIPRPCostTables.reset();
    m_nNumIPRPCostTables = 0;
    for (const twoda_set::NamedTable& l_table : twoda_set::kNamedTables) {
        (this->*l_table.m_pMember).reset();
    }
}
