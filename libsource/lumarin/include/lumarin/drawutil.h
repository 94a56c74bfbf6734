// Drawing utilities that part rendering, the scene's passes and texture building share: the colour
// table of walk-surface materials and the packed colour requests made from it for walk and
// collision meshes, a box outline, the multiplication of the current GL matrix by a part's
// transform, and (textureupload.h) CubeFaceDirection, the direction through a texel of a cube-map
// face. Engine thread only.
#pragma once

#include <cstdint>

#include "lumarin/requestpool.h"
#include "lumarin/textureupload.h"  // CubeFaceDirection
#include "math3d/quaternion.h"
#include "math3d/vector.h"

// Colours of the walk-surface materials by a face's surface id, each component a byte value / 255;
// ids 18 to 31 are black.
constexpr int32_t kMaterialColourCount = 32;
extern const Vector g_aMaterialColourTable[kMaterialColourCount];
// The colour of a surface id; an id outside the table draws white, the colour of surface 0.
Vector GetMaterialColour(int32_t a_nSurface);

// A 128-byte request of the 32 colours as packed texels (red in the lowest byte, then green, blue,
// and alpha 255), each component the colour times 255 truncated; the inverted one takes 1 - the
// component. -1 when the pool has no room.
RequestHandle BuildMaterialColourRequest();
RequestHandle BuildInvertedMaterialColourRequest();

// The box's twelve edges in the colour, with 2D texturing and lighting off (both on afterwards).
void DrawBoxOutline(const Vector& a_vMin, const Vector& a_vMax, const Vector& a_vColour);
// The current GL matrix times the transform of the orientation and then the position.
void MultiplyPartTransform(const Vector& a_vPosition, const Quaternion& a_qOrientation);
