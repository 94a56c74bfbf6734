// What a node of a palette tree carries. Every palette tree of the editor (the main palette, the
// category chooser, the wizards' category step, the resource selection) is a QTreeWidget whose
// items hold their meaning in item data roles:
//
//   blueprint   the blueprint's resource type (32-bit) and its 16-character resource name
//   category    the category's ID (a byte; a blueprint's "PaletteID" names it)
//   branch      a group of categories without an ID of its own (the loader's branch mark)
//
// A node is exactly one of the three; the tree owns the items, the data lives in them.
#pragma once

#include <cstdint>

#include <QString>
#include <Qt>

#include "tavbase/resref.h"

class QTreeWidgetItem;

// The ID that stands for "no category".
inline constexpr uint8_t kPaletteNoCategory = 255;

namespace paletterole {
inline constexpr int kResType = Qt::UserRole + 1;
inline constexpr int kResRef = Qt::UserRole + 2;
inline constexpr int kCategoryId = Qt::UserRole + 3;
inline constexpr int kBranch = Qt::UserRole + 4;
// The talk-table reference the caption came from (categories and branches read with "STRREF"), so
// that a saved palette keeps the reference rather than one language's text.
inline constexpr int kStrRef = Qt::UserRole + 5;
// The terrain page's entries: what a click paints (a TPaletteTerrainKind) and, for a terrain,
// crosser or group, its index in the tileset's list.
inline constexpr int kTerrainKind = Qt::UserRole + 6;
inline constexpr int kTerrainIndex = Qt::UserRole + 7;
}  // namespace paletterole

// What an entry of the terrain page paints with.
enum class TPaletteTerrainKind : int { kNone = 0, kGroup, kTerrain, kCrosser, kRaiseLower, kEraser };
void SetPaletteTerrainData(QTreeWidgetItem* a_pNode, TPaletteTerrainKind a_kind, int a_nIndex);
TPaletteTerrainKind GetPaletteTerrainKind(const QTreeWidgetItem* a_pNode);
int GetPaletteTerrainIndex(const QTreeWidgetItem* a_pNode);

// A new node for an editor tree (palettes, the module contents) with the given caption. Its
// siblings sort by caption ignoring case, as the user reads them; a clone sorts the same way.
QTreeWidgetItem* NewEditorTreeNode(const QString& a_sCaption = QString());

void SetPaletteBlueprintData(QTreeWidgetItem* a_pNode, int32_t a_nResType, const CResRef& a_cResRef);
void SetPaletteCategoryData(QTreeWidgetItem* a_pNode, uint8_t a_nCategoryId);
void SetPaletteBranchData(QTreeWidgetItem* a_pNode);
// -1 when the caption is no talk-table text.
void SetPaletteNodeStrRef(QTreeWidgetItem* a_pNode, int32_t a_nStrRef);
int32_t GetPaletteNodeStrRef(const QTreeWidgetItem* a_pNode);
// Forgets whatever the node carries.
void ClearPaletteNodeData(QTreeWidgetItem* a_pNode);

bool IsPaletteBlueprint(const QTreeWidgetItem* a_pNode);
bool IsPaletteCategory(const QTreeWidgetItem* a_pNode);
bool IsPaletteBranch(const QTreeWidgetItem* a_pNode);
// The blueprint's resource type; -1 for a node that is no blueprint (or none).
int32_t GetPaletteNodeResType(const QTreeWidgetItem* a_pNode);
// The blueprint's resource name; empty for a node that is no blueprint.
CResRef GetPaletteNodeResRef(const QTreeWidgetItem* a_pNode);
// The category's ID; 255 for a node that is no category.
uint8_t GetPaletteNodeCategoryId(const QTreeWidgetItem* a_pNode);
