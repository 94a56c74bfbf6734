// PartTrigger: the game client's trigger area as the scene draws it, a flat outline on the ground
// and, for a volume trigger, a closed volume whose inside the scene tints through the stencil
// buffer in one of two passes (kind 0 before the objects, kind 1 after them). Only the game client
// files such parts in its area; the module editor has none, so its trigger passes draw nothing.
//
// Ownership: the part owns its point lists; the scene only points at it.
// Engine thread only.
#pragma once

#include <cstdint>

#include "lumarin/part.h"
#include "math3d/list.h"
#include "math3d/vector.h"

class PartTrigger : public Part {
public:
    // A part of no node and no object: white, opaque, flat, kind 0, not pulsing, empty.
    PartTrigger();

    // The outline as one closed line in the trigger's colour, in the current matrices.
    void Render() override;
    // The volume's triangles in the current colour and state.
    virtual void DrawVolume();

    // 1: drawn as a tinted volume; 0: as its outline.
    uint8_t m_nVolume = 0;
    // Which volume pass draws it: 0 or 1.
    int32_t m_nPassKind = 0;
    // While set, the tint's alpha swings with the scene's trigger phase at the pulse rate.
    uint8_t m_nPulse = 0;
    float m_fPulseRate = 1.0f;
    // Red, green, blue, alpha.
    float m_aColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // World box, for the view walk and the partition.
    Vector m_vBoxMin{0.0f, 0.0f, 0.0f};
    Vector m_vBoxMax{0.0f, 0.0f, 0.0f};
    // World points of the outline, in order.
    List<Vector> m_outline;
    // World points, three per triangle, of a closed volume.
    List<Vector> m_volumeTriangles;
};
