// The tile cells of an area as a BSP tree. An area is a rectangle of square tiles; the scene culls
// and hit-tests it through a tree whose splitting planes lie on tile boundaries, alternating
// between x and y, until each leaf covers one tile. The scene hangs this subtree inside the planes
// that enclose the area box.
//
// Engine thread only, like the rest of the engine.
#pragma once

#include <cstdint>

class BSPNode;

// The side of one tile in world units; 10 at start. The scene sets it when it builds an area.
float GetTileSize();
// A size that is not a positive finite number is refused (false) and the old one kept: the split
// positions divide by it.
bool SetTileSize(float a_fSize);

// Leaf kind of a tile cell.
constexpr int32_t kGridLeafKind = 2;

// A new tree over the box from (a_fMinX, a_fMinY, a_fMinZ) to (a_fMaxX, a_fMaxY, a_fMaxZ) with
// a_nCellsX by a_nCellsY cells; the caller owns it (deleting the root deletes the tree). Each split
// halves the larger count (x on a tie), the smaller half on the negative side, at the tile boundary
// at or below the middle of the box; a count below 2 in both directions is one leaf (kind 2, plane
// all 0). Every node keeps its box; a split node's polygon is the plane's rectangle across the
// box. Null when memory runs out (nothing is left allocated then).
BSPNode* BuildGridPartition(float a_fMinX, float a_fMinY, float a_fMinZ, float a_fMaxX, float a_fMaxY, float a_fMaxZ,
                            int32_t a_nCellsX, int32_t a_nCellsY);
