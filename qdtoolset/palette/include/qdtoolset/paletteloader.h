// TQDPaletteLoader: reads a palette resource into a palette tree.
//
// Palettes are GFF files of resource type 2030, file type "ITP ". There are eighteen, numbered:
//
//   kind        standard  custom   resource               blueprint type
//   items           1        10    itempal{std,cus}            2025
//   creatures       2        11    creaturepal{std,cus}        2027
//   encounters      3        12    encounterpal{std,cus}       2040
//   doors           4        13    doorpal{std,cus}            2042
//   sounds          5        14    soundpal{std,cus}           2035
//   triggers        6        15    triggerpal{std,cus}         2032
//   waypoints       7        16    waypointpal{std,cus}        2058
//   placeables      8        17    placeablepal{std,cus}       2044
//   stores          9        18    storepal{std,cus}           2051
//
// The standard palettes are the game's; a custom palette is the module's own (found in its work
// folder first) and holds the categories the module's blueprints are sorted into.
//
// A palette's top struct holds the list "MAIN"; each element is a node:
//   "LIST" with "ID" (BYTE)    a category: blueprints whose "PaletteID" is the ID go under it
//   "LIST" without "ID"        a branch that groups categories
//   "MAIN"                     a branch as well (older palettes)
//   "RESREF"                   a blueprint
// Captions are "NAME", else the talk-table text of "STRREF". A struct that is none of these is
// refused (skipped). A palette comes from modules and haks, so it is hostile input: the reader
// bounds the nesting and the number of nodes and refuses the whole palette past them, and a
// category's ID is only ever a key, never an index.
#pragma once

#include <cstdint>
#include <vector>

#include "tavbase/resref.h"

class CResGFF;
struct CResGFFStructRef;
class QTreeWidget;
class QTreeWidgetItem;

class TQDPaletteLoader {
public:
    struct TPaletteCategory {
        uint8_t ID;
        QTreeWidgetItem* Node;
    };
    using TPaletteCategoryList = std::vector<TPaletteCategory>;

    static constexpr int kFirstStandardPalette = 1;
    static constexpr int kFirstCustomPalette = 10;
    static constexpr int kLastPalette = 18;
    static constexpr uint16_t kPaletteResType = 2030;
    // Deeper nesting, or more nodes in one palette, refuses the palette.
    static constexpr int kMaxDepth = 16;
    static constexpr int kMaxNodes = 20000;

    TQDPaletteLoader();
    TQDPaletteLoader(const TQDPaletteLoader&) = delete;
    TQDPaletteLoader& operator=(const TQDPaletteLoader&) = delete;

    // The tree to fill and the category list to record categories in (neither owned). The list
    // is kept sorted by ID.
    void Init(QTreeWidget* a_pTree, TPaletteCategoryList* a_pCategories);
    // Reads palette a_nPalette (1-18) from the resource manager and adds its nodes at the top of
    // the tree. Without a_bBlueprints only categories and branches are read. False for an unknown
    // palette number, a missing or malformed resource or one past the bounds (nothing is added).
    bool LoadPalette(int a_nPalette, bool a_bBlueprints = true);
    // The same from the bytes of a palette resource.
    bool LoadPaletteFromMemory(int a_nPalette, const void* a_pData, uint32_t a_nSize, bool a_bBlueprints = true);
    bool LoadPaletteFromGFF(int a_nPalette, CResGFF& a_gff, bool a_bBlueprints = true);
    // Drops the top-level branches that have no children and sorts the tree alphabetically.
    void PruneAndSort();
    // The node of a category ID (bisection over the sorted list); null when none has it.
    QTreeWidgetItem* FindCategoryNode(uint8_t a_nId) const;
    // The ID of a category node; 255 for a node that is no category of this loader.
    uint8_t GetCategoryId(const QTreeWidgetItem* a_pNode) const;
    // Empties the tree and the category list.
    void Clear();

    QTreeWidget* GetTree() const { return m_pTree; }
    TPaletteCategoryList* GetCategories() const { return m_pCategories; }

    // Facts of a palette number; "" / 0xFFFF / empty for a number outside 1-18.
    static bool IsValidPalette(int a_nPalette);
    static bool IsCustomPalette(int a_nPalette);
    // The base name ("itempal") and the resource name ("itempalstd", "itempalcus").
    static const char* GetPaletteName(int a_nPalette);
    static CResRef GetPaletteResRef(int a_nPalette);
    // The blueprint resource type of the palette's kind (2025 for 1 and 10 ...).
    static uint16_t GetPaletteBlueprintType(int a_nPalette);
    // The custom palette (10-18) of a blueprint type; 0 for another type.
    static int GetCustomPaletteOfType(int32_t a_nResType);

private:
    struct TReadState {
        int m_nPalette = 0;
        bool m_bBlueprints = true;
        int m_nNodes = 0;
        bool m_bRefused = false;
    };
    void ReadList(CResGFF& a_gff, const CResGFFStructRef& a_struct, const char* a_pLabel, QTreeWidgetItem* a_pParent,
                  std::vector<QTreeWidgetItem*>& r_top, int a_nDepth, TReadState& r_state);
    void ReadNode(CResGFF& a_gff, const CResGFFStructRef& a_struct, QTreeWidgetItem* a_pParent,
                  std::vector<QTreeWidgetItem*>& r_top, int a_nDepth, TReadState& r_state);
    void RecordCategories(QTreeWidgetItem* a_pNode);
    void SortCategories();

    QTreeWidget* m_pTree = nullptr;
    TPaletteCategoryList* m_pCategories = nullptr;
};
