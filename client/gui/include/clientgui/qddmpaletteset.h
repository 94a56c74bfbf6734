// CQDDMPaletteSet: the blueprints the game master's creator offers, read from the module's palette
// files ("ITP " GFFs of resource type 2030): creatures, items, encounters, triggers and placeables,
// each with a standard and a custom palette, plus the waypoint and portal entries. FillTree puts
// the set into the creator's tree; every tree item it makes can be mapped back to its node.
//
// Palettes are module content and not trusted: a palette nested deeper than kMaxDepth, or one
// whose struct comes back on its own path, is refused; its branch stays empty and the refusal is
// logged.
//
// Ownership: the set owns the roots (and through them every node); the creator panel owns the set.
#pragma once

#include <cstdint>
#include <vector>

#include "clientgui/palettenode.h"
#include "tavbase/resgff.h"

class CGuiTreeListBox;
class CGuiTreeNode;

class CQDDMPaletteSet {
public:
    static constexpr int kPaletteResType = 2030;
    static constexpr const char* kPaletteFileType = "ITP ";
    static constexpr int32_t kMaxDepth = 64;
    static constexpr int32_t kTypeCreature = 5;
    static constexpr int32_t kTypeItem = 6;
    static constexpr int32_t kTypeTrigger = 7;
    static constexpr int32_t kTypePlaceable = 9;
    static constexpr int32_t kTypeWaypoint = 12;
    static constexpr int32_t kTypeEncounter = 13;
    static constexpr int32_t kTypePortal = 15;

    // The palette slots in reading order.
    enum Slot {
        kCreaturesStandard,
        kCreaturesCustom,
        kItemsStandard,
        kItemsCustom,
        kEncountersStandard,
        kEncountersCustom,
        kTriggersStandard,
        kTriggersCustom,
        kPlaceablesStandard,
        kPlaceablesCustom,
        kSlotCount
    };
    static const char* SlotResource(int a_nSlot);
    static int32_t SlotType(int a_nSlot);

    // Reads every palette resource, one after the other; one that does not load stays empty.
    CQDDMPaletteSet();
    CQDDMPaletteSet(const CQDDMPaletteSet&) = delete;
    CQDDMPaletteSet& operator=(const CQDDMPaletteSet&) = delete;

    // Reads one loaded palette into the slot's root (emptied first); false (and the root empty)
    // when the palette is refused.
    bool ReadPalette(int a_nSlot, CResGFF& a_gff);

    // Fills one node from one struct: a "MAIN" list makes a branch, a "LIST" list a category
    // (named by "STRREF"), anything else a leaf. False when the palette is too deep or loops.
    bool ReadNode(CResGFF& a_gff, const CResGFFStructRef& a_struct, int32_t a_nType, CPaletteNode& r_node);

    // The whole set under the parent item (null: the tree's root): the seven kinds, each labelled
    // with its talk-table text, with their custom and standard branches. Forgets the items of an
    // earlier fill; the caller clears the tree first.
    void FillTree(CGuiTreeListBox& r_tree, CGuiTreeNode* a_pParent);
    // One node and its children under the parent item; hidden nodes are skipped whole.
    void AddNode(const CPaletteNode& a_node, CGuiTreeListBox& r_tree, CGuiTreeNode* a_pParent);
    // The palette node of an item FillTree or AddNode made; null for any other item.
    const CPaletteNode* NodeOfItem(const CGuiTreeNode* a_pItem) const;

    CPaletteNode m_aRoots[kSlotCount];
    CPaletteNode m_waypoint;
    CPaletteNode m_portal;

private:
    bool ReadNodeAt(CResGFF& a_gff, const CResGFFStructRef& a_struct, int32_t a_nType, CPaletteNode& r_node,
                    std::vector<uint32_t>& r_path);
    bool ReadChildren(CResGFF& a_gff, const CResGFFListRef& a_list, int32_t a_nType, CPaletteNode& r_node,
                      std::vector<uint32_t>& r_path);
    void ReadLeaf(CResGFF& a_gff, const CResGFFStructRef& a_struct, int32_t a_nType, CPaletteNode& r_node);
    // A tree item that stands for the node; its id indexes m_aItems.
    CGuiTreeNode* AddItem(CGuiTreeListBox& r_tree, CGuiTreeNode* a_pParent, const CTavString& a_sText,
                          const CPaletteNode* a_pNode);

    std::vector<const CPaletteNode*> m_aItems;
};

// Empties a node: its children go, its fields return to those of a new node.
void ResetPaletteNode(CPaletteNode& r_node);
