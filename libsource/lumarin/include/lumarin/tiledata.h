// Tile data: what the scene keeps of one placed tile of an area: its static parts, its lights,
// its animated object, its box, its neighbours and the fade that hides the upper part of the tile
// when the camera must see through it.
//
// Ownership: the record owns the mesh parts of its two tilefade lists (tilefade 2 and tilefade 4)
// and its animated object; the parts list, the lights, the objects at the source lights, the
// neighbours and the second mesh list (the tilefade 4 meshes of the neighbours) only point.
#pragma once

#include <cstdint>

#include "math3d/list.h"
#include "math3d/vector.h"

class Gob;
class Part;
class PartLight;
class PartTriMesh;

struct TileData {
    // Fade states.
    static constexpr int32_t kFadeFading = 1;
    static constexpr int32_t kFadeNotFading = 2;
    static constexpr int32_t kFadeUndecided = 4;
    // The box a new record starts with: one point, far away, until the scene widens it.
    static constexpr float kEmptyBoxCorner = 1000000.0f;

    TileData() = default;
    // Deletes the tilefade 2 and tilefade 4 mesh parts (each list last first), the animated
    // object and the objects placed on the tile.
    ~TileData();
    TileData(const TileData&) = delete;
    TileData& operator=(const TileData&) = delete;

    PartLight* m_pMainLight1 = nullptr;
    PartLight* m_pMainLight2 = nullptr;
    // The parts that mark the tile's two source lights.
    Part* m_pSourceLight1 = nullptr;
    Part* m_pSourceLight2 = nullptr;
    Gob* m_pSourceLightObject1 = nullptr;
    Gob* m_pSourceLightObject2 = nullptr;
    // The tile's static parts.
    List<Part*> m_parts;
    // Made from the tile's animated node; owned.
    Gob* m_pAnimatedObject = nullptr;
    // The objects of further whole models placed on the tile (a static placeable); owned. The
    // first model's object stays the animated one: whoever placed it still holds it.
    List<Gob*> m_placedObjects;
    // The third value is the tile's base height.
    Vector m_position{0.0f, 0.0f, 0.0f};
    // When set, static lighting and static shadows skip the tile.
    void* m_pOwner = nullptr;
    Vector m_vBoundsMin{kEmptyBoxCorner, kEmptyBoxCorner, kEmptyBoxCorner};
    Vector m_vBoundsMax{kEmptyBoxCorner, kEmptyBoxCorner, kEmptyBoxCorner};
    // Current and target opacity of the tile's fading parts.
    float m_fUpperAlpha = 1.0f;
    float m_fPendingUpperAlpha = 1.0f;
    float m_fFadeTimer = 0.0f;
    List<TileData*> m_neighbours;
    // Owned.
    List<PartTriMesh*> m_tileFade2Meshes;
    List<PartTriMesh*> m_secondMeshes;
    // Owned.
    List<PartTriMesh*> m_tileFade4Meshes;
    int32_t m_nFadeState = kFadeUndecided;
    int32_t m_nHidden = 0;
    // How much of the tile is revealed, 0 to 1.
    float m_fFadeValue = 1.0f;
};
