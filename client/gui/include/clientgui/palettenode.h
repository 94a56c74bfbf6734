// CPaletteNode: a node of the blueprint palette trees of the game master's creator panel. The root
// nodes are held by value inside the panel; every other node is allocated by itself and freed by
// its parent. A node owns its children and its child list (one array of child count entries, any
// of which may be null).
#pragma once

#include <cstdint>

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CPaletteNode {
public:
    // No children, STRREF -1, no challenge rating (-1.0), leaf and hidden clear, empty texts.
    CPaletteNode();
    // Destroys the subtree depth first (each child's whole subtree before the next sibling; null
    // entries are skipped), releases the child list, then the faction and name texts.
    ~CPaletteNode();
    CPaletteNode(const CPaletteNode&) = delete;
    CPaletteNode& operator=(const CPaletteNode&) = delete;

    // Nodes alive in the process, for diagnostics and tests.
    static int32_t GetLiveCount();

    CPaletteNode** m_pChildren;
    uint32_t m_nChildren;
    int32_t m_nStrRef;
    CResRef m_cBlueprint;
    CTavString m_sName;
    CTavString m_sFaction;
    float m_fChallengeRating;
    // 5 creature, 6 item, 7 trigger, 9 placeable, 13 encounter (blueprint entries only).
    int32_t m_nObjectKind;
    int32_t m_bLeaf;
    int32_t m_bHidden;
};
