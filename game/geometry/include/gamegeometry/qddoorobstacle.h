// CQDDoorObstacle: what an area's door test asks of a door. The world objects' door answers it
// from its animation and its door walk mesh; the area code knows doors only through it.
#pragma once

#include <cstdint>

class CQDDoorObstacle {
public:
    enum : int32_t {
        STATE_CLOSED = 0,
        STATE_OPEN1 = 1,
        STATE_OPEN2 = 2,
        // Destroyed, or of a door type without a visible model: nothing left to block.
        STATE_GONE = 3,
    };

    virtual ~CQDDoorObstacle() = default;

    virtual int32_t GetOpenState() = 0;
    // 1 when the segment, moved into the door's frame, passes the door walk mesh of the door's
    // state within the band; a door in state 3 passes.
    virtual int TestWalkMeshSegment(float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fBottom, float a_fTop,
                                    float a_fRadius) = 0;
};
