// CQDTwoDimArrays: the rules object's set of 2DA tables that the game consults by row and column
// at run time, loaded once when the rules are built, plus the item-property cost tables, four
// per-level columns of epic saves and attacks, and two most-recently-used caches of tables that
// scripts and the AI ask for by name.
//
// Load order (first missing required table stops the load; later members stay null):
//   "IPRP_COSTTABLE" and each table its "Name" column lists   (a failure ends only this step)
//   "EpicSaves", "EpicAttacks"                                  (a failure ends only that step)
//   the named tables: the ones every program needs, then the client-only ones (skipped in the
//   dedicated server; "CloakModel" may be missing), then the rest
//
// Ownership: the set owns every table it holds, the named members, the cost tables and the tables
// in its caches. A table handed out by GetCached2DA stays the cache's; a later GetCached2DA may
// evict and delete it.
#pragma once

#include <cstdint>
#include <memory>

#include "tavbase/tavlist.h"
#include "tavbase/tavstring.h"
#include "tavbase/twoda.h"

class CQDTwoDimArrays {
public:
    static constexpr int kEpicLevels = 60;
    static constexpr uint8_t kFirstCacheSize = 11;
    static constexpr uint8_t kSecondCacheSize = 10;

    CQDTwoDimArrays();
    ~CQDTwoDimArrays();
    CQDTwoDimArrays(const CQDTwoDimArrays&) = delete;
    CQDTwoDimArrays& operator=(const CQDTwoDimArrays&) = delete;

    // Loads every table in the order above; 1 when every required named table loaded, 0 at the
    // first one that did not (it stays in its member, empty). Tables held before are dropped first.
    int Load();

    // The cost table of a row of "IPRP_COSTTABLE"; null for row 0, for a row past the table and
    // for a row whose table was not loaded.
    C2DA* GetIPRPCostTable(uint8_t a_nIndex) const;

    // The byte of row level - 1 of the epic columns; 0 for level 0 and above 60.
    uint8_t GetEpicBaseAttack(uint8_t a_nLevel) const;
    uint8_t GetEpicFortSave(uint8_t a_nLevel) const;
    uint8_t GetEpicWillSave(uint8_t a_nLevel) const;
    uint8_t GetEpicRefSave(uint8_t a_nLevel) const;

    // A loaded table of that name from the caches (the second cache when a_bSecondCache is set,
    // else the first), loading it on a miss; null for an empty name or a table that does not
    // load. Names compare ignoring case against the table's resource name (at most 16
    // characters).
    C2DA* GetCached2DA(const CTavString& a_sName, int a_bSecondCache);
    // Deletes every table of both caches.
    void ClearCached2DAs();
    // Deletes every cost table and every named table; the caches stay.
    void ClearTables();

    std::unique_ptr<std::unique_ptr<C2DA>[]> m_pIPRPCostTables;
    uint8_t m_nNumIPRPCostTables;

    uint8_t m_lstEpicBaseAttack[kEpicLevels];
    uint8_t m_lstEpicFortSave[kEpicLevels];
    uint8_t m_lstEpicWillSave[kEpicLevels];
    uint8_t m_lstEpicRefSave[kEpicLevels];

    // One member per named table, named after it.
    std::unique_ptr<C2DA> m_pAppearance;
    std::unique_ptr<C2DA> m_pGENDER;
    std::unique_ptr<C2DA> m_pSURFACEMAT;
    std::unique_ptr<C2DA> m_pLoadscreens;
    std::unique_ptr<C2DA> m_pVFX_Persistent;
    std::unique_ptr<C2DA> m_pCreatureSpeed;
    std::unique_ptr<C2DA> m_pDoorTypes;
    std::unique_ptr<C2DA> m_pGenericDoors;
    std::unique_ptr<C2DA> m_pPlaceables;
    std::unique_ptr<C2DA> m_pIPRP_Spells;
    std::unique_ptr<C2DA> m_pIPRP_LightCost;
    std::unique_ptr<C2DA> m_pIPRP_Color;
    std::unique_ptr<C2DA> m_pIPRP_MeleeCost;
    std::unique_ptr<C2DA> m_pItemPropDef;
    std::unique_ptr<C2DA> m_pITEMPROPS;
    std::unique_ptr<C2DA> m_pCreatureSize;
    std::unique_ptr<C2DA> m_pArmor;
    std::unique_ptr<C2DA> m_pPortraits;
    std::unique_ptr<C2DA> m_pCAPart;
    std::unique_ptr<C2DA> m_pArmourTypes;
    std::unique_ptr<C2DA> m_pTileColor;
    std::unique_ptr<C2DA> m_pLightColor;
    std::unique_ptr<C2DA> m_pReplaceTexture;
    std::unique_ptr<C2DA> m_pTailModel;
    std::unique_ptr<C2DA> m_pWingModel;
    std::unique_ptr<C2DA> m_pCloakModel;
    std::unique_ptr<C2DA> m_pCursors;
    std::unique_ptr<C2DA> m_pActions;
    std::unique_ptr<C2DA> m_pAmbientMusic;
    std::unique_ptr<C2DA> m_pAmbientSound;
    std::unique_ptr<C2DA> m_pFootstepSounds;
    std::unique_ptr<C2DA> m_pAppearanceSndSet;
    std::unique_ptr<C2DA> m_pWeaponSounds;
    std::unique_ptr<C2DA> m_pDefaultACSounds;
    std::unique_ptr<C2DA> m_pAmmunitionTypes;
    std::unique_ptr<C2DA> m_pKeymap;
    std::unique_ptr<C2DA> m_pPlaceableobjsnds;
    std::unique_ptr<C2DA> m_pDamageLevels;
    std::unique_ptr<C2DA> m_pEffectIcons;
    std::unique_ptr<C2DA> m_pLoadHints;
    std::unique_ptr<C2DA> m_pSwearFilter;
    std::unique_ptr<C2DA> m_pPhenotype;
    std::unique_ptr<C2DA> m_pStateScripts;
    std::unique_ptr<C2DA> m_pVisualeffects;
    std::unique_ptr<C2DA> m_pTraps;
    std::unique_ptr<C2DA> m_pSpellSchools;
    std::unique_ptr<C2DA> m_pPoison;
    std::unique_ptr<C2DA> m_pDisease;
    std::unique_ptr<C2DA> m_pRepAdjust;
    std::unique_ptr<C2DA> m_pFractionalCR;
    std::unique_ptr<C2DA> m_pCategories;
    std::unique_ptr<C2DA> m_pExcitedDuration;
    std::unique_ptr<C2DA> m_pRestDuration;
    std::unique_ptr<C2DA> m_pEncDifficulty;
    std::unique_ptr<C2DA> m_pIPRP_MONSTCOST;
    std::unique_ptr<C2DA> m_pHEN_COMPANION;
    std::unique_ptr<C2DA> m_pHEN_FAMILIAR;
    std::unique_ptr<C2DA> m_pIPRP_DAMAGECOST;
    std::unique_ptr<C2DA> m_pSkillVsItemCost;
    std::unique_ptr<C2DA> m_pIPRP_BONUSCOST;
    std::unique_ptr<C2DA> m_pIPRP_SRCOST;
    std::unique_ptr<C2DA> m_pIPRP_NEG5COST;
    std::unique_ptr<C2DA> m_pIPRP_ARCSPELL;
    std::unique_ptr<C2DA> m_pEncumbrance;
    std::unique_ptr<C2DA> m_pParts_Belt;
    std::unique_ptr<C2DA> m_pParts_Bicep;
    std::unique_ptr<C2DA> m_pParts_Chest;
    std::unique_ptr<C2DA> m_pParts_Foot;
    std::unique_ptr<C2DA> m_pParts_Forearm;
    std::unique_ptr<C2DA> m_pParts_Hand;
    std::unique_ptr<C2DA> m_pParts_Legs;
    std::unique_ptr<C2DA> m_pParts_Neck;
    std::unique_ptr<C2DA> m_pParts_Pelvis;
    std::unique_ptr<C2DA> m_pParts_Shin;
    std::unique_ptr<C2DA> m_pParts_Shoulder;
    std::unique_ptr<C2DA> m_pParts_Robe;
    std::unique_ptr<C2DA> m_pItemValue;
    std::unique_ptr<C2DA> m_pPackages;
    std::unique_ptr<C2DA> m_pXPTable;
    std::unique_ptr<C2DA> m_pRanges;
    std::unique_ptr<C2DA> m_pPolymorph;
    std::unique_ptr<C2DA> m_pIPRP_ONHIT;
    std::unique_ptr<C2DA> m_pIPRP_ONHITSPELL;
    std::unique_ptr<C2DA> m_pIPRP_ONHITDUR;
    std::unique_ptr<C2DA> m_pDamageHitVisual;
    std::unique_ptr<C2DA> m_pIPRP_ACMODTYPE;
    std::unique_ptr<C2DA> m_pIPRP_WEIGHTINC;
    std::unique_ptr<C2DA> m_pBodybag;
    std::unique_ptr<C2DA> m_pIprp_feats;

    // Most recently used first.
    CTavLinkedList<C2DA> m_lstCached2DAs;
    uint8_t m_nCached2DACapacity;
    CTavLinkedList<C2DA> m_lstCached2DAsSecond;
    uint8_t m_nCached2DASecondCapacity;

private:
    void LoadIPRPCostTables();
    void LoadEpicSaves();
    void LoadEpicAttacks();
    static C2DA* FindCached(CTavLinkedList<C2DA>& r_cache, const CTavString& a_sName, int a_bMoveToFront);
    static void ClearCache(CTavLinkedList<C2DA>& r_cache);
};
