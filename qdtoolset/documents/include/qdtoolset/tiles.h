// The placed tiles of an area (one per cell, or a free-standing copy for the clipboard and the
// paste preview) and the tile groups that bind tiles placed together as one tileset group.
#pragma once

#include <cstdint>
#include <vector>

#include "math3d/vector.h"
#include "tavbase/resref.h"

class C2DA;
class CLumObject;
class Scene;
class TAreaGroup;
class TTileSetTile;

class TAreaTile {
public:
    explicit TAreaTile(Scene* a_pScene);
    TAreaTile(TTileSetTile* a_pTileSetTile, Scene* a_pScene, int32_t a_nOrientation, float a_fHeightStep, float a_fX,
              float a_fY, float a_fZ);
    ~TAreaTile();
    TAreaTile(const TAreaTile&) = delete;
    TAreaTile& operator=(const TAreaTile&) = delete;

    void AddToScene();
    void RemoveFromScene();
    void SetPosition(float a_fHeightStep, float a_fX, float a_fY, float a_fZ);
    Vector GetCoordinates() const { return Position; }
    // Loops, main light colours and flame effects; without a table "lightcolor" is loaded for the call.
    void ApplyLightsAndAnimations(Scene* a_pScene, C2DA* a_pLightColors);
    bool BuildFreeModel();
    // Part of a group: placed with one, or a tile of one of the tileset's groups (false for null).
    static bool IsGrouped(const TAreaTile* a_pTile);
    void CopyFrom(const TAreaTile& a_other);

    int32_t GetUndoAge() const { return UndoAge; }
    void IncrementUndoAge() { ++UndoAge; }
    void DecrementUndoAge() { --UndoAge; }
    void ResetUndoAge() { UndoAge = 0; }

    // The model name as text of at most 16 characters.
    const char* GetModelName() const { return ModelResRef; }

    char ModelResRef[17] = {};
    int32_t TileId = 0;
    int32_t Orientation = 0;
    int32_t Height = 0;
    bool OwnsFreeModel = false;
    TTileSetTile* TileSetTile = nullptr;
    CLumObject* Model = nullptr;
    Scene* ViewScene = nullptr;
    Vector Position{0.0f, 0.0f, 0.0f};
    int32_t UndoAge = 0;
    TAreaGroup* Group = nullptr;
    uint8_t MainLight1 = 0;
    uint8_t MainLight2 = 0;
    uint8_t SourceLight1 = 0;
    uint8_t SourceLight2 = 0;
    uint8_t AnimLoop1 = 0;
    uint8_t AnimLoop2 = 0;
    uint8_t AnimLoop3 = 0;
    CLumObject* SourceLightEffect1 = nullptr;
    CLumObject* SourceLightEffect2 = nullptr;

private:
    void SetModelName(const char* a_pName);
};

class TAreaGroup {
public:
    TAreaGroup() = default;
    ~TAreaGroup();
    TAreaGroup(const TAreaGroup&) = delete;
    TAreaGroup& operator=(const TAreaGroup&) = delete;

    void SetShape(int32_t a_nRows, int32_t a_nColumns, int32_t a_nOrientation);
    void AddTile(TAreaTile* a_pTile) { Tiles.push_back(a_pTile); }

    int32_t Rows = 0;
    int32_t Columns = 0;
    int32_t Orientation = 0;
    std::vector<TAreaTile*> Tiles;
};
