// CQDCBorderTiles: the ring of scenery tiles, five tiles wide, that the client puts around an
// area's grid. Border tiles are no tiles of the area (no walk mesh, lights or exploration); each
// continues the terrain of the nearest area tile on the edge, its model found in the tileset's
// edge table ("<tileset>_Edge": "Corner1", "Corner2", "Edge", "Model", "Height") by the terrain
// names of that tile's corners and the name of its outer edge. The strips, in the order they are
// built (cells row by row, y ascending, and x ascending within a row):
//
//   strip    cells                          reference tile    A         B         E       turns
//   left     x -5..-1, y 0..h-1             (0, y)            corner 3  corner 2  edge 3  0 / 2
//            y >= h                         (0, h-1)          corner 3  -         -
//            y < 0                          (0, 0)            -         corner 2  -
//   right    x w..w+4, y 0..h-1             (w-1, y)          corner 0  corner 1  edge 1  0 / 2
//            y >= h                         (w-1, h-1)        -         corner 0  -
//            y < 0                          (w-1, 0)          corner 1  -         -
//   bottom   x 0..w-1, y -5..-1             (x, 0)            corner 2  corner 1  edge 2  1 / 3
//   top      x 0..w-1, y h..h+4             (x, h-1)          corner 3  corner 0  edge 0  1 / 3
//
// Corners count clockwise from the top right, edges from the top; a placed tile shows its record's
// corner or edge (k + orientation) mod 4 at k. A row matches when its "Edge" is E and its corners
// are (A, B), giving the first turn, or (B, A), giving the second; texts compare ignoring ASCII
// case, an empty text equal to a missing one.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class C2DA;
class CQDAreaTile;
class CQDTileSet;

// One cell of the ring as it goes into the scene: its grid place, the model (empty when no row of
// the table matched), its quarter turns and its position, raised by the reference tile's height
// plus the row's "Height" in height steps.
struct CQDCBorderCell {
    int32_t m_nColumn = 0;
    int32_t m_nRow = 0;
    CResRef m_cModel;
    int32_t m_nTurn = 0;
    float m_afPosition[3] = {0.0f, 0.0f, 0.0f};
};

class CQDCBorderTiles {
public:
    static constexpr int32_t kRingWidth = 5;

    // The area tile at (column, row); null when there is none.
    using TileAt = std::function<const CQDAreaTile*(int32_t, int32_t)>;

    // Appends the cells of the ring around a grid of width x height tiles, in the order of the
    // strips above. Nothing for an empty grid.
    static void PlanBorder(const C2DA& a_edges, const CQDTileSet& a_tileSet, int32_t a_nWidth, int32_t a_nHeight,
                           const TileAt& a_tileAt, std::vector<CQDCBorderCell>& r_cells);

    // The first row of the edge table matching (A, B, E); 1 with its model, "Height" and turn,
    // else 0 with an empty model, 0 and 0.
    static int FindEdgeRow(const C2DA& a_edges, const CTavString& a_sA, const CTavString& a_sB, const CTavString& a_sE,
                           int32_t a_nTurnAB, int32_t a_nTurnBA, CResRef& r_cModel, int32_t& r_nHeight,
                           int32_t& r_nTurn);

    // Equal ignoring ASCII case, an empty text equal to a missing one.
    static bool SameText(const CTavString& a_sOne, const CTavString& a_sTwo);
};
