// Shadows and beams: stencil shadow volumes built on the CPU from the silhouette of a mesh part as
// a point light sees it. A volume is drawn into the stencil buffer at once (the dynamic path: an
// object's part tree or a static mesh near the shadow source light, every frame), or collected once
// into a projected part of its own (PartShadow, PartBeam) that the scene places in its partition
// and draws from its render lists. A beam is the same geometry drawn additively instead of counted.
//
// One volume, in the vertex order of the scratch vertex request (m silhouette vertices):
//
//   vertex 2k, 2k + 1     near and far point of silhouette vertex k (nudged 0.1 off the light,
//                         and pushed out along the light's ray to the extrusion length)
//   vertex 2m, 2m + 1     near and far apex (on the line from the light through the part's origin)
//   indices               6 per silhouette edge, one triangle strip: even edges a0 nb ni fb fi a1,
//                         odd edges a1 fi fb ni nb a0, so consecutive edges join through the apexes
//
// The scratch of the builder (vertex marks, edge list, face facings, the shared index request) is
// process-wide and grows with the largest mesh met: volume building is not re-entrant, and a volume
// must be drawn or copied before the next one is built. Engine thread only.
#pragma once

#include <cstdint>

#include "lumarin/part.h"
#include "lumarin/requestpool.h"
#include "math3d/list.h"
#include "math3d/plane.h"
#include "math3d/vector.h"

class Gob;
class PartTriMesh;

// The sizes the scratch starts with; larger meshes grow it.
constexpr int32_t kShadowScratchVertices = 4096;
constexpr int32_t kShadowScratchFaces = 2048;
constexpr int32_t kShadowScratchEdges = 1024;
// Vertices and the near apex are moved this far away from the light.
constexpr float kShadowNearNudge = 0.1f;
// A projected shadow's ground lies this far below its caster's tile height.
constexpr float kShadowGroundOffset = 0.1f;
// A beam's plane lies at height -kBeamDepth.
constexpr float kBeamDepth = 20.0f;

// The geometry of one collected volume.
class CLumShadowData {
public:
    // Silhouette edges found; the volume has 6 indices per edge.
    int32_t m_nEdgeCount = 0;
    // 1: the extrusion also appends its vertices, in the order of the volume's vertex buffer.
    int32_t m_nCollect = 0;
    List<Vector> m_vertices;
    // kNoRequest until the index list is built; then the builder's shared index request (not owned).
    RequestHandle m_nIndexBuffer = kNoRequest;
};

// The projected shadow of a static mesh part from a light: counted into the stencil buffer like a
// live volume, depth-pass while its box reaches past the camera's far plane, else depth-fail.
class PartShadow : public PartProjection {
public:
    PartShadow(Part* a_pCaster, PartLight* a_pLight);
    PartShadow* AsShadow() override { return this; }
    void Render() override;
};

// The light beam behind a "beaming" static mesh part: the volume drawn once in the beam state that
// the scene has set.
class PartBeam : public PartProjection {
public:
    PartBeam(Part* a_pCaster, PartLight* a_pLight);
    PartBeam* AsBeam() override { return this; }
    void Render() override;
};

// The dynamic walk over a part tree: every shadow-casting mesh part (not skins or animated meshes)
// builds its volume for the light and draws it into the stencil buffer at once, a beaming one in
// the beam state. The object gives the root part's frame; a_lightPosition and a_ground are in
// world space at the root, in the frame above the part below it. The scene sets the stencil state.
void DrawShadowVolumes(Gob* a_pObject, Part* a_pPart, const Vector& a_lightPosition, float a_fLength,
                       const Plane& a_ground);

// GL state for beam geometry: additive blending at the beam colour (1, 1, 1, 0.2), lighting off,
// colour writes on, stencil writes off.
void SetBeamDrawState();

// Both shadow switches: the dynamic one (the scene's shadow passes) and the projected one (the
// static-lighting bake's shadow and beam parts). Both 1 at start.
void ShadowsOn();
void ShadowsOff();
int32_t GetDynamicShadowSwitch();
int32_t GetProjectedShadowSwitch();

// Settings of the scene's shadow passes, process-wide. The object shadows switch gates the object
// volumes; the static shadows switch the projected parts and the static mesh volumes; the beams
// switch the beam pass (the editor's host clears it). All 1 at start.
void SetObjectShadowsSwitch(int32_t a_nOn);
int32_t GetObjectShadowsSwitch();
void SetStaticShadowsSwitch(int32_t a_nOn);
int32_t GetStaticShadowsSwitch();
void SetBeamsSwitch(int32_t a_nOn);
int32_t GetBeamsSwitch();
// The light whose static mesh volumes are built each frame; null (the editor's value) at start,
// and in the game named every frame from the scene's player object.
// Not owned: a light that leaves its scene must be taken off here first.
void SetShadowSourceLight(PartLight* a_pLight);
PartLight* GetShadowSourceLight();
// Darkness of a full shadow, 0.5 at start; the host sets it from the area.
void SetShadowOpacity(float a_fOpacity);
float GetShadowOpacity();
// The horizon darkness a camera's follow pitch (degrees) gives before the view's top edge decides:
// the full opacity looking level, none from 55 degrees down.
float ShadowHorizonForPitch(float a_fPitch, float a_fOpacity);
// The horizon darkness of the last directional darkening.
float GetHorizonDarkness();

// Releases the volume builder's scratch and turns both shadow switches on again.
void ReleaseShadowScratch();
// Back to the values of program start, the scratch released; for tests.
void ResetShadowState();
