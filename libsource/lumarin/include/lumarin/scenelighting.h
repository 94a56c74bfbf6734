// Static lighting: the static geometry of an area is not lit by GL lights while it is drawn; the
// scene bakes the light of its static lights into a colour per vertex instead, kept in each mesh
// part's own colour array (4 bytes a vertex in node order: red, green, blue, alpha 255), which the
// vertex primitive sends with the vertices. A mesh part has that array exactly while its
// has-vertex-colours flag is 1.
//
// The host asks for a full bake once an area is built (Scene::ComputeStaticLighting). When a static
// light changes later, Scene::QueueRelight queues the partition leaves in its reach and the next
// frame preparation bakes the tile meshes there again (Scene::ProcessRelightQueue), so several
// changes in one frame cost one bake a leaf.
//
// The relight queue is process-wide, one for every scene. Each entry remembers its scene: a scene
// bakes only its own leaves, and the entries of a scene that died are dropped unread.
// Engine thread only; nothing here is re-entrant.
#pragma once

#include <cstdint>

#include "math3d/list.h"

class BSPNode;
class PartLight;
class PartTriMesh;
class Scene;

// Fills the mesh part's own colour array from the lights, in their order: every vertex starts at
// white for a decal material, else at the part's self-illumination, and each light adds its
// colour times the node's diffuse colour (ambient for an ambient-only light) times
// (1 - distance / radius), times the cosine to the world normal unless it is ambient-only; the sum
// is clamped to 0..1. Without lights and without self-illumination the part drops its array and
// draws without vertex colours. Nothing for null, for a part of a tile with an owner, and for a
// node without vertices or not rendered; nothing either (with a log line) when the node's
// positions or normals do not hold its vertex count.
void ComputeVertexColors(PartTriMesh* a_pMesh, const List<PartLight*>& a_lights);

// The scene's lights that static lighting considers: its light manager's static lights, without
// the dynamic ones and those of colour exactly (0, 0, 0), in the manager's order.
void GetStaticLightingLights(Scene* a_pScene, List<PartLight*>& r_lights);

// Of those lights, the ones near the mesh part, in their order: the light's radius plus the node's
// bounding-sphere radius exceeds the light's distance to the sphere's world centre.
void SelectNearLights(PartTriMesh* a_pMesh, const List<PartLight*>& a_lights, List<PartLight*>& r_near);

// Partition nodes (their records are lumarin/nodedata.h). RelightNode bakes the node's meshes and
// then its walkmesh part; RelightLeafTile bakes the mesh parts of the node's tile (not its fading
// meshes and not the walkmesh); RebuildNodeGrass builds the node's built grass bins again;
// DeleteNodeShadows and DeleteNodeBeams delete the node's projected shadow (beam) parts, last
// first, and empty the list. Nodes without a record are left alone.
void RelightNode(BSPNode* a_pNode, Scene* a_pScene);
void RelightLeafTile(BSPNode* a_pNode, Scene* a_pScene);
void RebuildNodeGrass(BSPNode* a_pNode);
void DeleteNodeShadows(BSPNode* a_pNode);
void DeleteNodeBeams(BSPNode* a_pNode);

// The relight queue: entries of every scene, and whether the leaf of that scene is queued.
int32_t CountQueuedRelights();
bool IsRelightQueued(const Scene* a_pScene, const BSPNode* a_pLeaf);
// Empties the queue of the scene (null: of every scene).
void ClearRelightQueue(const Scene* a_pScene);
