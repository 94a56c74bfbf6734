// CQDSItem: the server's item. Every weapon, armour piece, potion, gem, container or stack of
// arrows of the module is one, whether it lies on the ground, sits in a creature's equipment or
// inventory, in a container item, a store page or a trade offer. It starts with the item base
// shared with the client (base item id and colours) and adds the server object (object type 6).
//
// An item lives in exactly one place: on the ground (area set, possessor invalid) or with a holder
// (possessor set, no area). A holder takes it through SetPossessor, which sends the acquired, lost
// and disturbed script events. Destruction goes through AI event 11, which detaches the item from
// its holder first.
//
// Properties arrive as item property effects (type 91): the effect handler files each one into the
// active list (usable kinds 15, 55, 70, 80) or the passive list and marks the cost dirty, so the
// value is computed again on the next query.
//
// File form (GFF), in the order read: "BaseItem", "Tag", "Identified", the four description texts,
// "LocalizedName", "StackSize", "Stolen", "TemplateResRef", "DisplayName", "Dropable",
// "Pickpocketable", the appearance fields of the base item's model type, "Charges", "Cost",
// "AddCost", a container's "ItemList", "Plot", "Cursed", "PropertiesList". SaveItem writes the same
// fields (and the object state, the position and the orientation).
//
// Ownership: a container item owns its repository and with it every item inside.
#pragma once

#include <cstdint>
#include <memory>

#include "gamerules/qditem.h"
#include "serverobject/qdsobject.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class CQDBaseItem;
class CQDSItemRepository;
class CQDSCreature;
class CResGFF;
struct CResGFFStructRef;

// One item property as the item keeps it.
class CQDItemProperty {
public:
    uint16_t m_nPropertyName = 0;
    uint16_t m_nSubType = 0;
    uint8_t m_nCostTable = 0;
    uint16_t m_nCostValue = 0;
    uint8_t m_nParam1 = 0;
    uint8_t m_nParam1Value = 0;
    uint8_t m_nChanceAppear = 0;
    int32_t m_bUseable = 0;
    // Uses left today; 255 until first set.
    uint8_t m_nUsesPerDay = 255;
    // Of the effect that gave the property: 1 temporary, 2 permanent.
    uint8_t m_nDurationType = 2;
};

class CQDSItem : public CQDItem, public CQDSObject {
public:
    static constexpr int kArmorParts = 19;
    static constexpr int kModelParts = 3;
    static constexpr int kUses = 8;
    static constexpr uint16_t kPropertyCastSpell = 15;
    static constexpr int32_t kBaseItemGold = 76;

    // The invalid id lets the object array choose one. The item enters AI level 0.
    explicit CQDSItem(uint32_t a_nId = QD_OBJECT_INVALID);
    ~CQDSItem() override;

    CQDSItem* AsServerItem() override { return this; }
    // Expires the item's timed effects.
    void AIUpdate() override;
    // 1 runs a saved script situation, 5 applies and 14 removes an effect, 16 uses up one unit,
    // 11 destroys the item; the data is taken over.
    void EventHandler(uint32_t a_nEventId, uint32_t a_oidCaller, void* a_pEventData, uint32_t a_nDay,
                      uint32_t a_nTimeOfDay) override;
    CTavLocString& GetFirstName() override { return m_sLocalizedName; }

    // The rules' row of the item's base item; null without one.
    CQDBaseItem* GetBaseItem() const;
    bool IsContainer() const;

    // ---- Construction and files ----
    // From the "UTI " blueprint of that name (a plain resource name only); 1/0.
    int LoadFromTemplate(const CTavString& a_sResRef, const CTavString& a_sTag);
    // The same, refusing a container blueprint when asked (a list entry inside a container names
    // blueprints that must not hold containers again).
    int LoadFromTemplate(const CTavString& a_sResRef, const CTavString& a_sTag, int a_bRefuseContainers);
    // One entry of an item list: a blueprint reference ("EquippedRes", "InventoryRes") or a whole
    // item; 1/0.
    int LoadFromListEntry(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, int a_bRefuseContainers);
    int LoadItem(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, int a_bRefuseContainers);
    // An item of an area's instance list (or a saved game's): registered under the stored id (a
    // fresh one when that id is taken) and read as a list entry; null when it does not read.
    static CQDSItem* LoadAreaInstance(CResGFF* a_pGFF, CResGFFStructRef* a_pElement, uint32_t a_oidObject);
    int SaveItem(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, int a_bSkipObjectState);
    void LoadRepository(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    void SaveItemProperties(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);

    // ---- Placement ----
    int AddToArea(CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ, int a_bRunScripts);
    void RemoveFromArea();
    void SetPossessor(uint32_t a_oidPossessor, int a_bEvents, int a_bFeedback, int32_t a_nCount);
    // The creature that holds the item, directly or through a container item it holds; null.
    CQDSCreature* GetCreatureHolder() const;

    // ---- Properties ----
    void AddActiveProperty(const CQDItemProperty& a_property);
    void AddPassiveProperty(const CQDItemProperty& a_property);
    int RemoveActiveProperty(int32_t a_nIndex);
    int RemovePassiveProperty(int32_t a_nIndex);
    CQDItemProperty* GetActiveProperty(int32_t a_nIndex);
    CQDItemProperty* GetPassiveProperty(int32_t a_nIndex);
    int32_t GetActivePropertyCount() const { return m_lstActiveProperties.num; }
    int32_t GetPassivePropertyCount() const { return m_lstPassiveProperties.num; }
    // Subtype 0 matches any subtype.
    int HasItemProperty(uint16_t a_nType, uint16_t a_nSubType);
    int GetItemProperty(CQDItemProperty& r_property, uint16_t a_nType, uint16_t a_nSubType);
    void ApplyItemProperties(CQDSCreature* a_pCreature, uint32_t a_nSlot, int a_bLoading);
    void RemoveItemProperties(CQDSCreature* a_pCreature, uint32_t a_nSlot);
    int32_t GetUsesAvailable(int32_t a_nActiveIndex);
    void RestorePropertyUses(CQDItemProperty& r_property, int a_bOnlyUnset);
    void RestoreUsesPerDay(int a_bOnlyUnset);
    void UpdateUsableItemProperties(int a_bForce);

    void SetIdentified(int a_bIdentified);
    void SetDescription(const CTavLocString& a_sText) { m_sDescription = a_sText; }
    void SetDescIdentified(const CTavLocString& a_sText) { m_sDescIdentified = a_sText; }
    void SetLocalizedName(const CTavLocString& a_sText) { m_sLocalizedName = a_sText; }
    // Tag filtered to letters, digits and "_", kept in the module's tag table.
    void SetItemTag(const CTavString& a_sTag);

    // ---- Stacks and copies ----
    int CompareItem(CQDSItem* a_pOther);
    int MergeItem(CQDSItem* a_pOther);
    CQDSItem* SplitItem(int32_t a_nCount);
    int CopyItem(CQDSItem* a_pSource, int a_bCopyLocalVariables);

    // ---- Containers ----
    int AcquireItem(CQDSItem*& r_pItem, uint32_t a_oidOldHolder, uint8_t a_nX, uint8_t a_nY, int a_bFeedback);
    void OpenInventory(uint32_t a_oidPlayerCreature);
    void CloseInventory(uint32_t a_oidPlayerCreature, int a_bTell);
    void CloseItemForAllPlayers();

    // ---- Value, weight and derived figures ----
    uint32_t GetCost(int a_bMultiplyByStack, int a_bIdentifiedValue, int a_bMultiplyByILRStack, int a_bIgnorePlot);
    void CalculateBaseCosts();
    float GetPropertyCost(const CQDItemProperty& a_property);
    void UpdateWeight();
    int32_t GetWeight();
    int32_t ComputeArmorClass();
    uint8_t GetMinEquipLevel();
    uint16_t GetDamageFlags();
    void UpdateVisualEffect();

    // ---- Members ----
    int32_t m_nArmorValue = 0;
    int32_t m_bIdentified = 0;
    int32_t m_nOpenCount = 0;
    CTavArrayList<CQDItemProperty> m_lstActiveProperties;
    CTavArrayList<CQDItemProperty> m_lstPassiveProperties;
    int32_t m_nCharges = 50;
    uint32_t m_nCost = 0;
    uint32_t m_nUnidentifiedCost = 0;
    int32_t m_nAddCost = 0;
    int32_t m_bCostDirty = 1;
    uint8_t m_nModelPart[kModelParts] = {};
    uint8_t m_nArmorPart[kArmorParts] = {};
    uint8_t m_nUnderArmorPart[kArmorParts] = {};
    uint32_t m_oidPossessor = QD_OBJECT_INVALID;
    std::unique_ptr<CQDSItemRepository> m_pItemRepository;
    uint8_t m_nRepositoryPosX = 0;
    uint8_t m_nRepositoryPosY = 0;
    CTavLocString m_sDescIdentified;
    CTavLocString m_sDescription;
    CTavString m_sDescIdentifiedOverride;
    CTavString m_sDescriptionOverride;
    CTavLocString m_sLocalizedName;
    CTavString m_sDisplayName;
    int32_t m_bInfinite = 0;
    int32_t m_bDropable = 1;
    int32_t m_bPickpocketable = 1;
    int32_t m_bCursed = 0;
    int32_t m_nStackSize = 1;
    int32_t m_bStolen = 0;
    int32_t m_nWeight = 0;
    uint8_t m_nUsableMask = 0;
    uint8_t m_aUses[kUses] = {};
    uint8_t m_nWeaponVisualEffect = 0;
    uint32_t m_oidBarterOwner = QD_OBJECT_INVALID;

private:
    void SendPossessionEvents(uint32_t a_oidTarget, uint32_t a_oidCaller, uint32_t a_nType, uint32_t a_oidItem,
                              uint32_t a_oidObject1, uint32_t a_oidObject2, int32_t a_nInteger, bool a_bObjects);
    // Script event 27 to a placeable: this item left (1) or entered (0) its inventory.
    void SendDisturbedEvent(uint32_t a_oidPlaceable, uint32_t a_oidCaller, int32_t a_bRemoved);
    void DestroySelf();
};

// The item of that id on the running server; null.
CQDSItem* GetServerItem(uint32_t a_oidItem);
// A new item registered under the stored id, or under a fresh one (with a log line) when another
// object holds the id or the object array takes no object under it.
CQDSItem* NewItemForStoredId(uint32_t a_oidStored);
// A plain resource name: 1 to 16 characters of [a-z0-9_] (letters of either case).
bool IsPlainResourceName(const CTavString& a_sName);
