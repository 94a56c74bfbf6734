// CQDCItem: the client's copy of an item (object type 6): an item lying in an area, one in the
// player's inventory or a container, or one a creature holds or wears. It shares the item base of
// the server's items (the six colours and the base item), keeps what the object updates send (the
// parts of its model, its properties and their uses, its name and stack size), draws itself
// resting on the ground or held in a hand, builds its inventory icon (qdcitemicons.cpp) and shows
// its elemental weapon effect.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "clientgui/guiicon.h"
#include "clientworld/qdcobject.h"
#include "gamerules/qditem.h"

class CQDBaseItem;
class CQDCCreature;
class Gob;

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

class CQDCItem : public CQDItem, public CQDCObject {
public:
    // Model types of the base item table.
    enum ModelType : uint8_t { MODEL_SIMPLE = 0, MODEL_LAYERED = 1, MODEL_COMPOSITE = 2, MODEL_ARMOR = 3 };
    // Elemental effect types: 0 none, 1 acid, 2 frost, 3 electricity, 4 fire, 5 sonic, 6 holy,
    // 7 negative.
    static constexpr uint8_t kLastEffectType = 7;
    // The model part that carries the elemental effect of most weapons.
    static constexpr uint8_t kEffectPart = 252;
    static constexpr uint32_t kCastSpellProperty = 15;
    // The active spell property is a byte with 255 for none, so an item holds at most 255 records.
    static constexpr int32_t kMaxProperties = 255;
    // The talk-table text that follows the name of an unidentified item.
    static constexpr int32_t kUnidentifiedText = 5548;

    CQDCItem(uint32_t a_nId, uint32_t a_nBaseItem);
    // The effect and model go first, then the grid cells that show the item, the icon and the
    // properties.
    ~CQDCItem() override;

    CQDCItem* AsClientItem() override { return this; }
    using CQDCObject::SetOrientation;
    using CQDCObject::SetPosition;
    // A removed item whose fade-out has run its time leaves the client and deletes itself.
    void AIUpdate() override;
    // The first load makes the model: a multi-part visual for three-part items, a plain animated
    // model otherwise. Layered items colour the part's palette texture.
    int LoadModel(const CResRef& a_cModel, uint8_t a_nPart) override;
    void UnloadModelPart(uint8_t a_nPart) override { UnloadModelPartOfModel(a_nPart); }
    void DestroyModel() override { DestroyModelOfObject(); }
    // Entering an area takes the effect off the model; leaving it puts it back. A change of area
    // sets the position again, so that the item rests on the new ground.
    void SetArea(CQDCArea* a_pArea) override;
    void SetOrientation(float a_fX, float a_fY, float a_fZ) override;
    // The item rests 0.1 above the ground found under the point.
    void SetPosition(float a_fX, float a_fY, float a_fZ) override;
    // The possessing creature's menu, or the item's own.
    void OpenContextMenu() override;
    // The item's radial menu with the flags of the place that opens it (0 for the world; see
    // CQDItemRadialPopup).
    void OpenRadialMenu(int32_t a_nFlags);
    // While the client shows names on selection, a selected item shows its name tag until it is
    // deselected.
    void Select() override;
    void Deselect() override;

    // The record of the base item; null when the rules do not know it.
    const CQDBaseItem* GetBaseItem() const;
    // The creature that holds the item; null when none, or when the possessor is no creature.
    CQDCCreature* GetPossessor() const;
    void SetPossessor(uint32_t a_oidCreature) { m_oidPossessor = a_oidCreature; }
    // The ground height under (x, y) into r_fZ, with the guess r_fZ as it comes in: the area's
    // static meshes count as ground. Without an area the height stays; where nothing is found it
    // becomes 9.0. 1 when ground was found.
    int ComputeZValue(float a_fX, float a_fY, float& r_fZ) const;
    // The model turns to the facing's heading, and lies down as the base item's "RotateOnGround"
    // says (1 about the first horizontal axis, 2 about the second).
    void Orient();
    // The item's own name; with a_bForDisplay an empty name, or any name of an unidentified item,
    // gives the base item's name, followed for an unidentified item by a blank and the
    // unidentified text.
    CTavString GetDisplayName(int32_t a_bForDisplay) const;
    // The display name above the item, in gold; it stays until hidden.
    void ShowNameTag();
    void HideNameTag();
    void PlayPickupSound();
    // Armour by its material, other items by the base item's inventory sound.
    void PlayDropSound();
    // Takes the item's icon out of the grids and equipment boxes of both inventory panels.
    void RemoveFromInventoryPanels();
    // Asks the server to use the item.
    void Use();
    void Examine();
    int32_t GetStackSize() const { return static_cast<int32_t>(m_nStackSize); }
    // The spell of a cast-spell property ("SpellIndex" of its row of the item-property spell
    // table); -1 for any other property or an index past the records.
    int32_t GetPropertySpell(int32_t a_nIndex) const;
    // The elemental effect of the type (1 to 7): an effect object on the blade's node for a few
    // base items, the effect model as part 252 for the others. 0 without a model, for a type out
    // of range, for items wielded as creature weapons, or when the effect does not load.
    int ShowEffect(uint8_t a_nType);
    void RemoveEffect();
    void AttachEffect();
    void DetachEffect();
    // Builds the inventory icon (qdcitemicons.cpp) from the base item's model type, the parts,
    // colours, letter and properties, in place of the one built before; the stack size shows on it.
    void CreateIcon();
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
    // nothing; an item whose base item does not stack ("Stacking" 1) leaves its icon alone.
    void SetStackSize(uint32_t a_nStackSize);
    // Record i, or null outside 0 to count - 1.
    CQDCItemProperty* GetItemProperty(int32_t a_nIndex);
    const CQDCItemProperty* GetItemProperty(int32_t a_nIndex) const;
    // A new list of n empty records; 0, and nothing changes, for a count below 0 or above
    // kMaxProperties.
    int SetPropertyCount(int32_t a_nCount);
    int32_t GetPropertyCount() const { return static_cast<int32_t>(m_aProperties.size()); }
    // Slots 0 to 7; when the current property runs out (0), the first of the first 8 records of
    // property type 15 with uses left becomes current, or none (255).
    void SetPropertyUses(uint32_t a_nSlot, uint16_t a_nUses);
    // The weapon's elemental effect as the server sends it, shown on the model (ShowEffect) where
    // the effect exists; 0 takes it off.
    void ApplyWeaponEffect(uint8_t a_nEffect)
    {
        m_nWeaponEffect = a_nEffect;
        if (a_nEffect == 0) {
            RemoveEffect();
        } else {
            ShowEffect(a_nEffect);
        }
    }
    void RemoveWeaponEffect()
    {
        m_nWeaponEffect = 0;
        RemoveEffect();
    }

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
    // The elemental effect the server gave the weapon (0 none), and the one its model shows.
    uint8_t m_nWeaponEffect = 0;
    uint8_t m_nEffectType = 0;
    // The model part numbers: the first for a simple or layered item, the first three for a
    // three-part item, all nineteen armour parts (the last the robe).
    uint8_t m_aAppearance[kAppearanceParts] = {};
    // The six colours of the item base: leather 1 and 2, cloth 1 and 2, metal 1 and 2.
    uint8_t (&m_aColors)[kColors];
    uint8_t m_nExtraAppearance = 0;

    // ---- Icon and model (the item's appearance from the server) ----
    static constexpr int kModelParts = 3;
    // Armour kinds, which choose the inventory sound.
    enum ArmorKind : uint8_t { ARMOR_LEATHER = 0, ARMOR_CHAIN = 1, ARMOR_PLATE = 2, ARMOR_CLOTH = 3 };

    // The item takes the icon (and frees the one it had).
    void ReplaceIcon(std::unique_ptr<CGuiIcon> a_pIcon) { m_pIcon = std::move(a_pIcon); }
    CGuiIcon* GetIcon() const { return m_pIcon.get(); }
    int32_t GetArmorValue() const { return m_nArmorValue; }

    // A new instance of the item's model for the GUI, in no scene: the main model first and, for a
    // three-part item whose three model names are known, the other two pieces hung on its root.
    // Answers how many models were made (0 without a model). DeleteGuiModel frees them all.
    int32_t CreateGuiModel(Gob* (&r_apModels)[kModelParts]) const;
    static void DeleteGuiModel(Gob* (&r_apModels)[kModelParts]);

    std::unique_ptr<CGuiIcon> m_pIcon;
    uint8_t m_nVariantLetter = 0;
    CResRef m_acModelNames[kModelParts];
    uint8_t m_nArmorKind = ARMOR_LEATHER;
    // ---- The player's requests with the item while the server has not answered ----
    static constexpr uint8_t kNoCell = 255;
    // The item dropped in a grid or sold: its drop sound.
    void PlayInventorySound();
    // The cell the player dropped the item on while its request is open; kNoCell for none.
    uint8_t m_nRequestedColumn = kNoCell;
    uint8_t m_nRequestedRow = kNoCell;
    // An equip the player asked for while the item was still pending, kept behind a place request
    // (minor 5 or minor 9 of the answers); -1 for none.
    int32_t m_nQueuedEquipSlot5 = -1;
    int32_t m_nQueuedEquipSlot9 = -1;
    int32_t m_nInventorySounds = 0;

    // ---- What the object update writes besides ----
    uint32_t m_nStatus = 0;
    uint32_t m_anUpdateWords[2] = {0, 0};
    // The container whose grid shows the item.
    uint32_t m_oidContainer = QD_OBJECT_INVALID;
    // The engine object of the elemental effect on a blade's node; owned.
    Gob* m_pEffectVisual = nullptr;
    // The sound last played for a pickup or drop, and how often one was.
    CResRef m_cLastItemSound;
    int32_t m_nItemSounds = 0;
    // Set while the tag shown is the one a selection put up.
    int32_t m_bNameTagOfSelection = 0;

private:
    // The node and part that carry the effect object of the base item; false when its effect is
    // a model part instead.
    bool EffectNode(const char*& r_pNode, uint8_t& r_nPart) const;
    void PlayItemSound(const CResRef& a_cSound);
};

// The client item of the id in the client's object array; null for an unknown id, for an object of
// another kind, or without a client.
CQDCItem* GetClientItemById(uint32_t a_oidItem);
