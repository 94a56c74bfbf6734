// Feeds arbitrary bytes to the walk-mesh readers and asks every query of what loads: no crash, no
// read outside the input or the mesh's arrays, and meshes whose indices agree with their counts.
// The first byte picks the reader: 0 tile ("wok"), 1 door ("dwk"), 2 placeable ("pwk"); the rest
// is the file. Door and placeable meshes that load are also placed in an area and swept; tile meshes
// are searched for paths, to a goal and to a route's exit, over calls that share a small time
// budget of a clock that moves a fixed step per reading.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gamegeometry/qdarea.h"
#include "gamegeometry/qdareatile.h"
#include "gamegeometry/qddoorwalkmesh.h"
#include "gamegeometry/qdplaceablewalkmesh.h"
#include "gamegeometry/qdspathfindinfo.h"
#include "gamegeometry/qdtilesetcache.h"
#include "gamegeometry/qdwalkmesh.h"
#include "platform/os.h"
#include "tavbase/twoda.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::Check;

// The rows mix the two columns so that queries meet each useful case: materials 1, 3 and 4 can be
// walked on, 2 and 5 are set only for line of sight, and 0, 6 and 7 are set for neither.
constexpr char kSurfaces[] =
    "\n\n   Label Walk LineOfSight\n0 NotDefined 0 0\n1 Dirt 1 0\n2 Obscuring 0 1\n3 Grass 1 0\n"
    "4 Stone 1 0\n5 Wall 0 1\n6 Glass 0 0\n7 Nonwalk 0 0\n";

// Time depends only on how often the counter is read, not on the speed of the machine. TickCount
// does not move it, so a loop that waited on TickCount alone would never end.
class SteppingClock : public qdv::os::Clock {
public:
    bool CounterFrequency(int64_t& r_nFrequency) override
    {
        r_nFrequency = 1000000;
        return true;
    }
    bool Counter(int64_t& r_nValue) override
    {
        // At the frequency given above a step is 0.1 ms, so ten readings move TickCount by 1.
        m_nNow += 100;
        r_nValue = m_nNow;
        return true;
    }
    uint32_t TickCount() override { return static_cast<uint32_t>(m_nNow / 1000); }
    int64_t m_nNow = 0;
};

// Hands the addresses of its own table and clock to the mesh class and the platform layer, so it
// must outlive every query made through them.
struct Setting {
    Setting()
    {
        // The size leaves out the literal's closing zero byte.
        m_table.Load2DArrayFromText(kSurfaces, sizeof(kSurfaces) - 1);
        CQDWalkMesh::SetSurfaceMaterialTable(&m_table);
        qdv::os::SetClock(&m_clock);
    }
    C2DA m_table;
    CQDTileSetCache m_cache;
    SteppingClock m_clock;
};

// An area without doors of its own: every door box blocks.
class FuzzArea : public CQDArea {
public:
    int TestDoorObstacle(uint32_t, float, float, float, float, float, float, float, uint32_t, int) override { return 0; }
};

// The arrays are flat: a list of 4 vertices and 2 faces must hold 12 coordinates, 6 indices and 2
// materials. The signs are checked first, because a negative count would turn into a huge number
// in the casts that follow. An empty list passes.
void CheckList(const CQDWalkMeshFaces& a_list)
{
    Check(a_list.m_nVertices >= 0 && a_list.m_nFaces >= 0);
    Check(a_list.m_vertices.size() == 3 * static_cast<size_t>(a_list.m_nVertices));
    Check(a_list.m_faces.size() == 3 * static_cast<size_t>(a_list.m_nFaces));
    Check(a_list.m_materials.size() == static_cast<size_t>(a_list.m_nFaces));
    for (const int32_t l_nIndex : a_list.m_faces) {
        Check(l_nIndex >= 0 && l_nIndex < a_list.m_nVertices);
    }
}

// A search to a goal in the tile, then one to the exit of a three-tile route, each resumed a few
// times; a path found lies in the tile and starts at the start.
void SearchTileMesh(CQDWalkMesh& r_mesh)
{
    CQDAreaTile l_tile;
    l_tile.SetPosition(2, 3, 0, 1.0f);
    l_tile.SetOrientation(1);
    FuzzArea l_area;
    for (int l_nRoute = 0; l_nRoute < 2; ++l_nRoute) {
        // A fresh state for each route, but the same one for all calls of that route, since it
        // carries the search from one call to the next.
        CQDSPathfindInfo l_state;
        l_state.m_vGoal[0] = 9.0f;
        l_state.m_vGoal[1] = 8.5f;
        l_state.m_fGoalRange = 0.5f;
        if (l_nRoute == 1) {
            // Pairs of tile coordinates: (2,3), (3,3), (3,4), beginning with the tile placed
            // above. Three tiles have two passages between them, given as points within the tile:
            // (10,5) on one side, then (5,10) on another.
            l_state.m_aTileRoute = {2, 3, 3, 3, 3, 4};
            l_state.m_aTilePassages = {10.0f, 5.0f, 5.0f, 10.0f};
        }
        // Starting from the interrupted answer lets the loop make its first call. After four calls
        // the search may still be interrupted, and the checks below accept that.
        int l_nAnswer = CQDWalkMesh::kSearchInterrupted;
        for (int l_nCall = 0; l_nCall < 4 && l_nAnswer == CQDWalkMesh::kSearchInterrupted; ++l_nCall) {
            l_nAnswer = r_mesh.PlotTilePath(l_tile, &l_area, &l_state, 0.5f, 0.5f, 0.5f, 0.5f, 3000, 0);
        }
        // Relies on the interrupted answer being the lowest of the constants and the failed one
        // the highest.
        Check(l_nAnswer >= CQDWalkMesh::kSearchInterrupted && l_nAnswer <= CQDWalkMesh::kSearchFailed);
        if (l_nAnswer == CQDWalkMesh::kSearchFound) {
            Check(l_state.m_aRawPath.size() >= 2 && l_state.m_aRawPath.size() % 2 == 0);
            // The path is in area coordinates: tile (2,3) with sides of 10 puts the start
            // (0.5,0.5) at (20.5,30.5). The tile's orientation does not turn the start. Both
            // numbers are exact as floats, so comparing with == is sound.
            Check(l_state.m_aRawPath[0] == 20.5f && l_state.m_aRawPath[1] == 30.5f);
        } else {
            Check(l_state.m_aRawPath.empty());
        }
        Check(l_state.GetSearchTableCount() <= r_mesh.GetPathCapacity() / 2);
    }
}

void QueryTileMesh(const uint8_t* a_pData, size_t a_nSize)
{
    CQDWalkMesh l_mesh;
    l_mesh.LoadFromData(a_pData, a_nSize);
    // The answer of the load is not looked at: even bytes that are no mesh, or none at all, must
    // leave a mesh that counts as loaded and can be queried.
    Check(l_mesh.IsLoaded());
    CheckList(l_mesh.GetWalkable());
    CheckList(l_mesh.GetNonWalkable());
    const std::vector<CQDWalkMeshAABB>& l_tree = l_mesh.GetTree();
    // The size is cast to a signed type so that a negative root passes; an empty tree allows no
    // other.
    Check(l_mesh.GetTreeRoot() < static_cast<int32_t>(l_tree.size()));
    for (const CQDWalkMeshAABB& l_node : l_tree) {
        if (l_node.m_nFace >= 0) {
            // A face number means nothing without m_nList, which tells which of the two lists it
            // indexes.
            const CQDWalkMeshFaces& l_list = l_node.m_nList ? l_mesh.GetNonWalkable() : l_mesh.GetWalkable();
            Check(l_node.m_nFace < l_list.m_nFaces);
        }
    }
    const std::vector<int32_t>& l_nb = l_mesh.GetNeighbours(0);
    Check(l_nb.size() == 3 * static_cast<size_t>(l_mesh.GetWalkable().m_nFaces));
    for (const int32_t l_n : l_nb) {
        // One entry for each edge of a walkable face. Besides a face number only -2 and -3 may
        // stand there; -1 is a failure.
        Check(l_n == -2 || l_n == -3 || (l_n >= 0 && l_n < l_mesh.GetWalkable().m_nFaces));
    }
    // Keep the subdivision affordable: it grows sixteen-fold.
    const bool l_bSubdivide = l_mesh.GetWalkable().m_nFaces <= 4096;
    l_mesh.SetPathNode('D');
    static const float s_aPoints[][2] = {{0.5f, 0.5f}, {5.0f, 5.0f}, {9.5f, 2.0f}, {2.0f, 9.99f}, {10.0f, 10.0f}};
    for (const auto& l_p : s_aPoints) {
        l_mesh.ComputeHeight(l_p[0], l_p[1]);
        l_mesh.GetSurfaceMaterial(l_p[0], l_p[1]);
        if (l_bSubdivide) {
            const int32_t l_nFace = l_mesh.FindFace(0, 2, l_p[0], l_p[1], -1);
            // Only the upper bound is checked, so a negative answer passes and goes on to
            // GetSubFaceCentre as it is.
            Check(l_nFace < l_mesh.GetLevelFaceCount(2));
            float l_fX = 0, l_fY = 0, l_fZ = 0;
            l_mesh.GetSubFaceCentre(l_nFace, l_fX, l_fY, l_fZ);
        }
        l_mesh.GetRegionAt(0, 0, l_p[0], l_p[1], 0, 0);
        l_mesh.FindExitAt(l_p[0], l_p[1]);
    }
    float l_aOut[6];
    l_mesh.WalkSegment(0, 0, 0.5f, 0.5f, 9.5f, 8.0f, l_aOut[0], l_aOut[1], l_aOut[2], l_aOut[3], l_aOut[4], l_aOut[5]);
    // This walk ends at x = -3, outside the tile.
    l_mesh.WalkSegment(0, 0, 9.0f, 1.0f, -3.0f, 7.0f, l_aOut[0], l_aOut[1], l_aOut[2], l_aOut[3], l_aOut[4], l_aOut[5]);
    l_mesh.TestSweptBox(1.0f, 5.0f, 9.0f, 5.5f, -1.0f, 2.0f, 0.3f);
    l_mesh.TestSweptBox(5.0f, 1.0f, 5.0f, 9.0f, 0.0f, 100.0f, 0.8f);
    l_mesh.TestLineOfSight(0, 0.5f, 5.0f, 1.0f, 9.5f, 5.0f, 1.0f, l_aOut[0], l_aOut[1], l_aOut[2]);
    l_mesh.TestLineOfSightPolygon(0, 5.0f, 0.5f, 1.0f, 5.0f, 9.5f, 0.5f, l_aOut[0], l_aOut[1], l_aOut[2]);
    if (l_bSubdivide) {
        SearchTileMesh(l_mesh);
    }
}

void CheckObjectMesh(const CQDObjectMesh& a_mesh)
{
    Check(a_mesh.m_vertices.size() % 3 == 0);
    // The mesh keeps no face count to compare with, so the number of materials stands for it.
    Check(a_mesh.m_faces.size() == 3 * a_mesh.m_materials.size());
    for (const int32_t l_nIndex : a_mesh.m_faces) {
        Check(l_nIndex >= 0 && l_nIndex < a_mesh.GetVertexCount());
    }
}

void QueryDoorMesh(const uint8_t* a_pData, size_t a_nSize)
{
    CQDDoorWalkMesh l_mesh;
    l_mesh.LoadFromData(a_pData, a_nSize, "fuzz");
    for (int32_t l_nState = 0; l_nState < CQDDoorWalkMesh::kStates; ++l_nState) {
        CheckObjectMesh(l_mesh.GetMesh(l_nState));
        l_mesh.TestSweptBox(l_nState, -2.0f, 0.3f, 2.0f, -0.2f, 0.0f, 2.0f, 0.3f);
        l_mesh.GetUsePoint(l_nState, 1);
    }
    const float l_vPosition[3] = {10.0f, 10.0f, 0.0f};
    l_mesh.TestSegmentInArea(0, l_vPosition, 0.0f, 1.0f, 8.0f, 10.0f, 12.0f, 10.5f, 0.0f, 2.0f, 0.5f);
    float l_vMin[3];
    float l_vMax[3];
    // The two corners are not initialised, so they may be read only when GetBounds says it filled
    // them.
    if (l_mesh.GetBounds(10.0f, 10.0f, 0.0f, 1.0f, 0.0f, l_vMin, l_vMax)) {
        FuzzArea l_area;
        l_area.AddDoorBox(1, l_vMin, l_vMax);
        l_area.TestCorridor(5.0f, 10.0f, 15.0f, 10.0f, -1.0f, 3.0f, 0.3f, 0x7f000000u, nullptr);
    }
}

void QueryPlaceableMesh(const uint8_t* a_pData, size_t a_nSize)
{
    CQDPlaceableWalkMesh l_mesh;
    l_mesh.LoadFromData(a_pData, a_nSize, "fuzz");
    const CQDObjectMesh& l_data = l_mesh.GetMesh();
    CheckObjectMesh(l_data);
    FuzzArea l_area;
    // The same mesh goes in twice, 5 apart along x, and the entries must be numbered 0 and 1 in
    // that order, even when the mesh is empty.
    for (int l_nCopy = 0; l_nCopy < 2; ++l_nCopy) {
        const int32_t l_nEntry =
            l_area.AddObjectMesh(static_cast<uint32_t>(l_nCopy + 1), 0.0f, 1.0f, 5.0f * static_cast<float>(l_nCopy),
                                 0.0f, 0.0f, l_data.GetVertexCount(), l_data.m_vertices.data(),
                                 l_data.GetFaceCount(), l_data.m_faces.data());
        Check(l_nEntry == l_nCopy);
    }
    l_area.TestCorridor(-5.0f, 0.2f, 15.0f, -0.1f, -1.0f, 3.0f, 0.7f, 0x7f000000u, nullptr);
    l_area.RemoveObjectMesh(0);
    // Removing the first copy must renumber the second. With 4 vertices in the mesh, the second
    // copy's indices were 4 to 7 and must now be 0 to 3.
    Check(l_area.GetVertexCount() == l_data.GetVertexCount());
    for (const int32_t l_nIndex : l_area.m_aIndices) {
        Check(l_nIndex >= 0 && l_nIndex < l_area.GetVertexCount());
    }
    l_area.TestCorridor(0.0f, -3.0f, 6.0f, 3.0f, -1.0f, 3.0f, 0.0f, 0x7f000000u, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    // Built at the first input and kept for all later ones, so the clock runs on from input to
    // input.
    static Setting s_setting;
    if (a_nSize == 0) {
        return 0;
    }
    // The remainder gives every byte value a reader: 0, 3 and 6 all choose the tile mesh. An input
    // of one byte hands its reader an empty file.
    switch (a_pData[0] % 3) {
    case 0:
        QueryTileMesh(a_pData + 1, a_nSize - 1);
        break;
    case 1:
        QueryDoorMesh(a_pData + 1, a_nSize - 1);
        break;
    default:
        QueryPlaceableMesh(a_pData + 1, a_nSize - 1);
        break;
    }
    return 0;
}
