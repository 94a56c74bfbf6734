/*
 * Builds a BSP tree that divides a box into a grid of leaves, using planes across the x and y axes
 * only. BuildGridPartition hands its bounds to the recursive Build, which halves the cell counts
 * and snaps each split to a multiple of the tile size. SetTileSize therefore has to come before
 * the build; it does not move the planes of existing trees.
 */
#include "lumarin/gridpartition.h"

#include <cmath>
#include <new>

#include "math3d/bsp.h"

namespace gridpartition_cpp {

// SplitPosition divides by this, so SetTileSize admits only positive, finite values.
float g_fTileSize = 10.0f;

// The tile boundary at or below the middle of the range.
float SplitPosition(float a_fMin, float a_fMax)
{
    // With tiles of 10, the range 0 to 50 has its middle at 25 and splits at 20; -50 to 0 splits
    // at -30.
    return std::floor(((a_fMin + a_fMax) / 2.0f) / g_fTileSize) * g_fTileSize;
}

BSPNode* Build(const Vector& a_min, const Vector& a_max, int32_t a_nCellsX, int32_t a_nCellsY)
{
    if (a_nCellsX < 2 && a_nCellsY < 2) {
        BSPNode* l_pLeaf = new (std::nothrow) BSPNode(0.0f, 0.0f, 0.0f, 0.0f);
        if (l_pLeaf != nullptr) {
            l_pLeaf->m_nLeafKind = kGridLeafKind;
            l_pLeaf->m_vBoxMin = a_min;
            l_pLeaf->m_vBoxMax = a_max;
        }
        return l_pLeaf;
    }
    BSPNode* l_pNode = nullptr;
    // The axis with more cells is split, x on a tie. An odd count gives the extra cell to the
    // front: 5 become 2 and 3, matching the split rounded down.
    if (a_nCellsX < a_nCellsY) {
        const float l_fSplit = SplitPosition(a_min.y, a_max.y);
        // The plane's value is y - l_fSplit, positive above the split, so the upper half belongs
        // in m_pFront.
        l_pNode = new (std::nothrow) BSPNode(0.0f, 1.0f, 0.0f, -l_fSplit);
        if (l_pNode == nullptr) {
            return nullptr;
        }
        l_pNode->m_lPolygon.Add({a_min.x, l_fSplit, a_min.z});
        l_pNode->m_lPolygon.Add({a_max.x, l_fSplit, a_min.z});
        l_pNode->m_lPolygon.Add({a_max.x, l_fSplit, a_max.z});
        l_pNode->m_lPolygon.Add({a_min.x, l_fSplit, a_max.z});
        l_pNode->m_pBack = Build(a_min, {a_max.x, l_fSplit, a_max.z}, a_nCellsX, a_nCellsY / 2);
        l_pNode->m_pFront = Build({a_min.x, l_fSplit, a_min.z}, a_max, a_nCellsX, a_nCellsY - a_nCellsY / 2);
    } else {
        const float l_fSplit = SplitPosition(a_min.x, a_max.x);
        l_pNode = new (std::nothrow) BSPNode(1.0f, 0.0f, 0.0f, -l_fSplit);
        if (l_pNode == nullptr) {
            return nullptr;
        }
        l_pNode->m_lPolygon.Add({l_fSplit, a_min.y, a_min.z});
        l_pNode->m_lPolygon.Add({l_fSplit, a_max.y, a_min.z});
        l_pNode->m_lPolygon.Add({l_fSplit, a_max.y, a_max.z});
        l_pNode->m_lPolygon.Add({l_fSplit, a_min.y, a_max.z});
        l_pNode->m_pBack = Build(a_min, {l_fSplit, a_max.y, a_max.z}, a_nCellsX / 2, a_nCellsY);
        l_pNode->m_pFront = Build({l_fSplit, a_min.y, a_min.z}, a_max, a_nCellsX - a_nCellsX / 2, a_nCellsY);
    }
    l_pNode->m_vBoxMin = a_min;
    l_pNode->m_vBoxMax = a_max;
    // A tree with a hole would send lookups into a missing side: give up the whole of it.
    if (l_pNode->m_pBack == nullptr || l_pNode->m_pFront == nullptr || l_pNode->m_lPolygon.Num() != 4) {
        delete l_pNode;
        return nullptr;
    }
    return l_pNode;
}

}  // namespace gridpartition_cpp

float GetTileSize() { return gridpartition_cpp::g_fTileSize; }

bool SetTileSize(float a_fSize)
{
    // Written as a negation so that NaN, which fails every ordered comparison, is refused too.
    if (!(a_fSize > 0.0f) || !std::isfinite(a_fSize)) {
        return false;
    }
    gridpartition_cpp::g_fTileSize = a_fSize;
    return true;
}

BSPNode* BuildGridPartition(float a_fMinX, float a_fMinY, float a_fMinZ, float a_fMaxX, float a_fMaxY, float a_fMaxZ,
                            int32_t a_nCellsX, int32_t a_nCellsY)
{
    return gridpartition_cpp::Build({a_fMinX, a_fMinY, a_fMinZ}, {a_fMaxX, a_fMaxY, a_fMaxZ}, a_nCellsX, a_nCellsY);
}
