// CQDCItem: the client's copy of an item: its base item, its name, where it lies and who holds it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "clientgui/guiicon.h"
#include "clientworld/qdcobject.h"

// One item property as the item shows it: what the server sent, whether it is in use and active.
struct CQDCItemProperty {
    uint16_t m_nPropertyId = 0;
    uint16_t m_nSubtype = 0;
    uint16_t m_nCostValue = 0;
    uint8_t m_nParameterValue = 0;
    int32_t m_bUsed = 0;
    int32_t m_bActive = 0;
    // The value the item details send for the first eight properties.
    uint8_t m_nValue = 0;
    int32_t m_nFurtherValue = 0;
};

class CQDCItem : public CQDCObject {
public:
    CQDCItem(uint32_t a_nId, uint32_t a_nBaseItem) : CQDCObject(QD_OBJECT_TYPE_ITEM, a_nId), m_nBaseItem(a_nBaseItem) {}

    ~CQDCItem() override { DestroyModel(); }
    CQDCItem* AsClientItem() override { return this; }
    using CQDCObject::SetPosition;
    using CQDCObject::SetOrientation;
    void AIUpdate() override { MeasureFrameTimeStep(); }
    int LoadModel(const CResRef& a_cModel, uint8_t a_nPart) override { return LoadModelOfObject(a_cModel, a_nPart, 0); }
    void UnloadModelPart(uint8_t a_nPart) override { UnloadModelPartOfModel(a_nPart); }
    void DestroyModel() override { DestroyModelOfObject(); }

    void SetPossessor(uint32_t a_oidCreature) { m_oidPossessor = a_oidCreature; }
    uint32_t GetPossessor() const { return m_oidPossessor; }
    // The item lies in the module's current area and is drawn in its scene.
    void AddToArea() { m_bInArea = 1; }
    // Out of its area; with nobody holding it, its model is hidden as well.
    void RemoveFromArea()
    {
        m_bInArea = 0;
        if (m_oidPossessor == QD_OBJECT_INVALID) {
            m_bModelShown = 0;
        }
    }

    uint32_t m_nBaseItem;
    uint32_t m_oidPossessor = QD_OBJECT_INVALID;
    int32_t m_bInArea = 0;
    int32_t m_bModelShown = 1;
    // Set while the player's move of the item (a buy, sale or drop) waits for the server's answer.
    int32_t m_bPending = 0;

    // ---- The item in the panels, its details and its looks ----
    static constexpr int kUsesSlots = 8;
    static constexpr uint8_t kNoProperty = 255;
    static constexpr int kAppearanceParts = 19;
    static constexpr int kColors = 6;
    // Stores the stack size and rewrites the count its icon shows: the number above 1, else
    // nothing; an item whose base item does not stack ("Stacking" 1) shows no count.
    void SetStackSize(uint32_t a_nStackSize);
    // Record i, or null.
    CQDCItemProperty* GetItemProperty(uint32_t a_nIndex);
    // A new list of n empty records.
    void SetPropertyCount(uint32_t a_nCount);
    // Slots 0 to 7; when the current property runs out (0), the first of the first 8 records of
    // property type 15 with uses left becomes current, or none (255).
    void SetPropertyUses(uint32_t a_nSlot, uint16_t a_nUses);
    // The weapon's visual effect on its model; 0 for none.
    void ApplyWeaponEffect(uint8_t a_nEffect) { m_nWeaponEffect = a_nEffect; }
    void RemoveWeaponEffect() { m_nWeaponEffect = 0; }

    // The cell of the grid that shows the item (the row page-extended).
    uint8_t m_nGridColumn = 0;
    uint8_t m_nGridRow = 0;
    // The slot bit of the equipment box that shows the item, and of the box the player dropped it
    // into while the server has not answered; -1 for none.
    int32_t m_nEquipmentSlot = -1;
    int32_t m_nPendingEquipmentSlot = -1;
    // The creature whose panel lists the item.
    uint32_t m_oidHolder = QD_OBJECT_INVALID;
    // 1 while a container view lists it, 0 in an inventory or barter grid.
    int32_t m_bInContainer = 0;
    uint32_t m_nStackSize = 1;
    uint32_t m_nCost = 0;
    CTavString m_sStackText;
    int32_t m_bIdentified = 0;
    int32_t m_bUsable = 0;
    int32_t m_bStolen = 0;
    int32_t m_bCursed = 0;
    // The armour value of an armour (base item 16) as the details carry it.
    int32_t m_nArmorValue = 0;
    std::vector<CQDCItemProperty> m_aProperties;
    uint16_t m_anPropertyUses[kUsesSlots] = {};
    uint8_t m_nCurrentProperty = kNoProperty;
    uint8_t m_nWeaponEffect = 0;
    uint8_t m_aAppearance[kAppearanceParts] = {};
    uint8_t m_aColors[kColors] = {};
    uint8_t m_nExtraAppearance = 0;

    // ---- Icon and model (the item's appearance from the server) ----
    static constexpr int kModelParts = 3;
    // Armour kinds, which choose the inventory sound.
    enum ArmorKind : uint8_t { ARMOR_LEATHER = 0, ARMOR_CHAIN = 1, ARMOR_PLATE = 2, ARMOR_CLOTH = 3 };

    // The item takes the icon (and frees the one it had).
    void ReplaceIcon(std::unique_ptr<CGuiIcon> a_pIcon) { m_pIcon = std::move(a_pIcon); }
    CGuiIcon* GetIcon() const { return m_pIcon.get(); }
    int32_t GetArmorValue() const { return m_nArmorValue; }

    std::unique_ptr<CGuiIcon> m_pIcon;
    uint8_t m_nVariantLetter = 0;
    CResRef m_acModelNames[kModelParts];
    uint8_t m_nArmorKind = ARMOR_LEATHER;
    // ---- The player's requests with the item while the server has not answered ----
    static constexpr uint8_t kNoCell = 255;
    // The inventory sound of the item as a GUI sound: an armour (base item 16) by its armour kind.
    void PlayInventorySound();
    // The cell the player dropped the item on while its request is open; kNoCell for none.
    uint8_t m_nRequestedColumn = kNoCell;
    uint8_t m_nRequestedRow = kNoCell;
    // An equip the player asked for while the item was still pending, kept behind a place request
    // (minor 5 or minor 9 of the answers); -1 for none.
    int32_t m_nQueuedEquipSlot5 = -1;
    int32_t m_nQueuedEquipSlot9 = -1;
    int32_t m_nInventorySounds = 0;
};
