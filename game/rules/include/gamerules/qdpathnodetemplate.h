// CQDPathNodeTemplate: the small fixed graph of path nodes and exit points inside one tile, for a
// path-node letter and an orientation. The tile path search and line-of-sight code of the areas
// walk from an exit point on the tile's border to the node it leads to.
//
// Points are in tile coordinates, 0 to 10 on each axis (a tile is 10 units square). The table
// holds each letter's graph centred on the tile (-5 to 5); orientation k turns it by k quarter
// turns counter-clockwise:
//   0: (x + 5, y + 5)   1: (5 - y, x + 5)   2: (5 - x, 5 - y)   3: (y + 5, 5 - x)
// Letters 'A' to 'r' are asked for; 'P', 'T', 'q', 'r' and the six characters between 'Z' and
// 'a' have no graph (no nodes, no exits).
#pragma once

#include <cstdint>
#include <memory>

struct CQDPathNodePoint {
    float x = 0.0f;
    float y = 0.0f;
};

class CQDPathNodeTemplate {
public:
    CQDPathNodeTemplate() = default;

    // Fills the record with the graph of the letter turned by the orientation (0..3).
    void Build(char a_cLetter, uint8_t a_nOrientation);

    int32_t m_nNumNodes = 0;
    int32_t m_nNumExits = 0;
    std::unique_ptr<CQDPathNodePoint[]> m_pNodes;
    std::unique_ptr<CQDPathNodePoint[]> m_pExits;
    // For each exit, the index of the node it leads to.
    std::unique_ptr<int32_t[]> m_pExitLinks;
};
