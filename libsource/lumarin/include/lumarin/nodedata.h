// The content record of one node of a scene's area partition (lumarin/scene.h). Everything the
// scene finds by place hangs in the deepest node whose region wholly holds its bounding volume:
// large or straddling things sit in inner nodes, the rest in leaves. Leaves are tile cells and
// carry their tile's record.
//
// Ownership: the record owns its tile. The static parts of its lists (parts of no object) belong to
// the partition, which deletes them when the scene empties it (Scene::EmptyPartitionNode); the
// record's destructor deletes only the walkmesh part, dropping the reference that part holds on
// the model of its node. Parts of objects, objects and grass bins are only referenced.
// Engine thread only.
#pragma once

#include "math3d/list.h"

class CLumTriangleBin;
class Gob;
class Part;
class PartEmitter;
class PartLight;
class PartProjection;
class PartTriMesh;
struct TileData;

struct nodedata {
    nodedata() = default;
    // Deletes a static walkmesh part (after dropping its model reference) and the tile.
    ~nodedata();
    nodedata(const nodedata&) = delete;
    nodedata& operator=(const nodedata&) = delete;

    // Light parts whose sphere (world position, radius) lies in the node's region.
    List<PartLight*> m_lights;
    // Objects whose sphere (position, model radius) lies here.
    List<Gob*> m_objects;
    // Static mesh parts whose world box lies here.
    List<PartTriMesh*> m_meshes;
    // Emitter parts, static or of objects, by their partition position and radius.
    List<PartEmitter*> m_emitters;
    // Projected shadow parts (AsShadow) and beam parts (AsBeam), held by their common base.
    List<PartProjection*> m_shadows;
    List<PartProjection*> m_beams;
    // Static parts of any other kind.
    List<Part*> m_otherParts;
    List<Part*> m_triggers;
    // Grass bins whose sphere lies here.
    List<CLumTriangleBin*> m_grassBins;
    // The walkmesh (aabb) part of the tile cell; null when none.
    Part* m_pWalkmesh = nullptr;
    // The tile of the cell (leaves only); owned.
    TileData* m_pTile = nullptr;
};
