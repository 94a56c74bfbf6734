// CQDTileSet: what the game needs of a tileset description, a "set" text resource (CResSET):
//
//   [GENERAL]  EnvMap, Transition               [GRASS]  Grass, Density, Height, AmbientRed/Green/
//   [TILES]    Count                                     Blue, DiffuseRed/Green/Blue, GrassTextureName
//   [TILE0] .. [TILE<Count-1>]
//      TopLeft/TopRight/BottomLeft/BottomRight with ...Height    corner terrains, raised when not 0
//      Top, Right, Bottom, Left                                   edge features
//      Model (also the walk mesh's name), ImageMap2D (MIDE01_A09 when empty), PathNode,
//      Orientation, VisibilityNode, VisibilityOrientation, DoorVisibilityNode,
//      DoorVisibilityOrientation (degrees), Doors
//
// A missing section or key reads as empty text; numbers read as 0 when empty. The text is demanded
// only while it is loaded and dropped afterwards. Tilesets are shared through CQDTileSetCache; each tile becomes a CQDTileRecord.
#pragma once

#include <cstdint>
#include <memory>

#include "gamegeometry/qdtilerecord.h"
#include "tavbase/res.h"
#include "tavbase/resref.h"
#include "tavbase/resset.h"
#include "tavbase/tavstring.h"

class CQDTileSet : public CResHelper<CResSET, TAV_RESTYPE_SET> {
public:
    static constexpr const char* kDefaultImageMap = "MIDE01_A09";

    // Points the holder at the "set" resource of the name (requested when the flag is set).
    CQDTileSet(const CResRef& a_cName, int a_bRequest);
    ~CQDTileSet() override;

    // Reads the description; 1 when it was loaded. A description that cannot be read or parsed,
    // that has no tiles, or whose tile count exceeds its sections, loads nothing.
    int LoadTileSet();

    // The tile of an index; null for an index outside the tiles (reported in the debug log under
    // the app manager's diagnostics switch).
    CQDTileRecord* GetTileData(int32_t a_nTile) const;
    // The terrain of corner (corner + orientation) & 3 of a tile placed with that orientation;
    // empty for a tile index that GetTileData refuses.
    void GetTileCorner(CTavString& r_sCorner, int32_t a_nTile, int32_t a_nCorner, int32_t a_nOrientation) const;
    // The feature of edge (edge + orientation) & 3; empty for a refused tile index.
    void GetTileEdge(CTavString& r_sEdge, int32_t a_nTile, int32_t a_nEdge, int32_t a_nOrientation) const;
    const CResRef& GetEnvMap() const { return m_cEnvMap; }
    float GetTransitionHeight() const { return m_fTransitionHeight; }
    const CResRef& GetName() const { return m_cName; }
    int32_t GetNumTiles() const { return m_nNumTiles; }

    CResRef m_cName;
    CResRef m_cEnvMap;
    float m_fTransitionHeight;
    int32_t m_nNumTiles;
    std::unique_ptr<CQDTileRecord[]> m_pTiles;
    bool m_bGrass;
    float m_fGrassDensity;
    float m_fGrassHeight;
    float m_fGrassAmbient[3];
    float m_fGrassDiffuse[3];
    CTavString m_sGrassTextureName;

private:
    bool LoadTiles();
    void LoadTile(int32_t a_nTile, CQDTileRecord& r_tile);
    CTavString Value(const char* a_pSection, const char* a_pKey) const;
    static int32_t TurnedIndex(int32_t a_nIndex, int32_t a_nOrientation);
};
