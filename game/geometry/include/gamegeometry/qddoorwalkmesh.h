// CQDDoorWalkMesh: the walk mesh of a door (resource type 2052, "dwk"): one mesh for each of the
// door's states, closed (0), open one way (1) and open the other way (2), and for each state two
// points where a creature stands to use the door. The text is the tile walk mesh's, with these
// nodes (the first two characters of a name are the model's prefix):
//
//   node trimesh ??_DWK_wg_closed|open1|open2          the mesh of that state
//   node dummy ??_DWK_dp_closed|open1|open2_01|_02     use point 0 or 1 of that state
//
// Lines of any other node are skipped. Vertices are turned by their node's orientation and moved
// by its position, as written; use points are kept as written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gamegeometry/qdobjectmesh.h"
#include "gamegeometry/resobjectwalkmesh.h"
#include "tavbase/res.h"
#include "tavbase/resref.h"

class CQDDoorWalkMesh : public CResHelper<CResDoorWalkMesh, TAV_RESTYPE_DWK> {
public:
    static constexpr int32_t kStates = 3;
    enum : int32_t { STATE_CLOSED = 0, STATE_OPEN1 = 1, STATE_OPEN2 = 2 };

    CQDDoorWalkMesh();
    ~CQDDoorWalkMesh() override;
    CQDDoorWalkMesh(const CQDDoorWalkMesh&) = delete;
    CQDDoorWalkMesh& operator=(const CQDDoorWalkMesh&) = delete;

    // 1 at once when the closed state has faces. Otherwise binds the name, demands it (0 when
    // that fails) and reads it: 1, also when a list is cut short (what was read is kept); 0 when
    // the mesh is broken (a negative count, a record that does not parse, a face naming a vertex
    // its state lacks: every state is emptied and a line is logged).
    int LoadWalkMesh(const CResRef& a_cName);
    // The same reading over bytes in memory (tools, tests, fuzzing). Replaces what the mesh held.
    int LoadFromData(const uint8_t* a_pData, size_t a_nSize, const CResRef& a_cName);

    // 1 when a body of the width moving from start to end (door frame) touches no face of the
    // state within the band; the width is used as given. A state without faces, or no state, is
    // clear.
    int TestSweptBox(int32_t a_nState, float a_fStartX, float a_fStartY, float a_fEndX, float a_fEndY, float a_fBottom,
                     float a_fTop, float a_fWidth) const;
    // The door's own segment test in the area: the segment and band, given in area coordinates,
    // are moved into the frame of a door standing at the position with the facing, and tested
    // against the mesh of the door's state. State 3 (destroyed, or no visible model) passes; any
    // other state outside 0 to 2 blocks.
    int TestSegmentInArea(int32_t a_nState, const float a_vPosition[3], float a_fFacingX, float a_fFacingY,
                          float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fBottom, float a_fTop,
                          float a_fRadius) const;
    // The bounds of the vertices of all three states of a door at the position with the facing:
    // each vertex (x, y, z) lies at P + (dy x - dx y, dx x + dy y, z). 1 when there was a vertex.
    int GetBounds(float a_fX, float a_fY, float a_fZ, float a_fFacingX, float a_fFacingY, float r_vMin[3],
                  float r_vMax[3]) const;

    const CQDObjectMesh& GetMesh(int32_t a_nState) const { return m_mesh[ClampState(a_nState)]; }
    // Use point 0 or 1 of a state, as written; (0, 0, 0) when the file has none.
    const float* GetUsePoint(int32_t a_nState, int32_t a_nIndex) const
    {
        return m_vUsePoints[ClampState(a_nState)][a_nIndex == 1 ? 1 : 0];
    }

    CQDObjectMesh m_mesh[kStates];
    float m_vUsePoints[kStates][2][3];

private:
    static int32_t ClampState(int32_t a_nState) { return a_nState >= 0 && a_nState < kStates ? a_nState : 0; }
    // 1 read (perhaps cut short), -1 broken.
    int Read(const uint8_t* a_pData, size_t a_nSize, const CResRef& a_cName);
};
