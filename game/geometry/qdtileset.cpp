/*
 * Loads a tile set from a text of sections and keys and then answers questions about its tiles.
 * LoadTileSet brings the resource in, LoadTiles reads the general, grass and count values, and
 * LoadTile fills one record per tile, including the settings of that tile's walk mesh. Value reads
 * straight from the resource, so it may be used only between Demand and Release. Afterwards the
 * tile getters work from the records alone.
 */
#include "gamegeometry/qdtileset.h"

#include <new>

#include "gamegeometry/qdwalkmesh.h"
#include "gamerules/appdiagnostics.h"

CQDTileSet::CQDTileSet(const CResRef& a_cName, int a_bRequest)
    : m_cName(a_cName),
      m_fTransitionHeight(0.0f),
      m_nNumTiles(0),
      m_bGrass(false),
      m_fGrassDensity(0.0f),
      m_fGrassHeight(0.0f),
      m_fGrassAmbient{},
      m_fGrassDiffuse{},
      m_sGrassTextureName("grass")
{
    SetResRef(a_cName, a_bRequest);
}

CQDTileSet::~CQDTileSet() = default;

// Needs m_pRes to be set and loaded, which LoadTileSet has checked before anything here is read.
// Callers take an empty result to mean that the key was not given.
CTavString CQDTileSet::Value(const char* a_pSection, const char* a_pKey) const
{
    char l_value[CResSET::kValueBufferSize];
    m_pRes->GetValue(a_pSection, a_pKey, l_value);
    return CTavString(l_value);
}

int CQDTileSet::LoadTileSet()
{
    if (m_pRes == nullptr || m_pRes->Demand() == nullptr) {
        return 0;
    }
    const bool l_bLoaded = LoadTiles();
    // The text is only needed while loading.
    m_pRes->Release();
    m_pRes->Dump();
    return l_bLoaded ? 1 : 0;
}

bool CQDTileSet::LoadTiles()
{
    m_cEnvMap = CResRef(Value("GENERAL", "EnvMap"));
    m_fTransitionHeight = static_cast<float>(Value("GENERAL", "Transition").AsFLOAT());

    m_bGrass = Value("GRASS", "Grass").AsINT() != 0;
    m_fGrassDensity = static_cast<float>(Value("GRASS", "Density").AsFLOAT());
    m_fGrassHeight = static_cast<float>(Value("GRASS", "Height").AsFLOAT());
    m_fGrassAmbient[0] = static_cast<float>(Value("GRASS", "AmbientRed").AsFLOAT());
    m_fGrassAmbient[1] = static_cast<float>(Value("GRASS", "AmbientGreen").AsFLOAT());
    m_fGrassAmbient[2] = static_cast<float>(Value("GRASS", "AmbientBlue").AsFLOAT());
    m_fGrassDiffuse[0] = static_cast<float>(Value("GRASS", "DiffuseRed").AsFLOAT());
    m_fGrassDiffuse[1] = static_cast<float>(Value("GRASS", "DiffuseGreen").AsFLOAT());
    m_fGrassDiffuse[2] = static_cast<float>(Value("GRASS", "DiffuseBlue").AsFLOAT());
    const CTavString l_sGrassTexture = Value("GRASS", "GrassTextureName");
    // An empty name falls back to the same default that the constructor sets.
    m_sGrassTextureName = l_sGrassTexture.IsEmpty() ? CTavString("grass") : l_sGrassTexture;

    // Every tile has a section of its own, so a count beyond the sections of the text can only be
    // a broken file; it is refused before anything is allocated for it.
    const int32_t l_nCount = Value("TILES", "Count").AsINT();
    if (l_nCount <= 0 || static_cast<uint32_t>(l_nCount) > m_pRes->GetSectionCount()) {
        return false;
    }
    m_pTiles.reset(new (std::nothrow) CQDTileRecord[static_cast<size_t>(l_nCount)]);
    // The allocation doesn't throw, so running out of memory ends as an ordinary failed load.
    if (!m_pTiles) {
        return false;
    }
    // Set once the array exists, because GetTileData relies on this count to keep its index inside
    // the array.
    m_nNumTiles = l_nCount;
    for (int32_t i = 0; i < l_nCount; ++i) {
        LoadTile(i, m_pTiles[i]);
    }
    return true;
}

// A missing value doesn't stop the load. An empty Model, PathNode, Orientation or Doors is logged
// and leaves that setting as it was; the visibility keys may be missing without a message. The
// other tiles are loaded either way.
void CQDTileSet::LoadTile(int32_t a_nTile, CQDTileRecord& r_tile)
{
    CTavString l_sSection;
    // Tile 12 reads the section "TILE12".
    l_sSection.Format("TILE%i", a_nTile);
    const char* l_pSection = l_sSection.CStr();
    auto l_error = [a_nTile]() {
        QDWriteDebugLog("CQDTileSet::LoadTileSet(): Error loading Tile %u", static_cast<unsigned>(a_nTile));
    };

    // The numbers follow the record's clockwise order, with 0 at the top right, and not the order
    // of the keys. Any height other than 0 marks the corner as raised.
    r_tile.SetCorner(3, Value(l_pSection, "TopLeft"), Value(l_pSection, "TopLeftHeight").AsINT());
    r_tile.SetCorner(0, Value(l_pSection, "TopRight"), Value(l_pSection, "TopRightHeight").AsINT());
    r_tile.SetCorner(2, Value(l_pSection, "BottomLeft"), Value(l_pSection, "BottomLeftHeight").AsINT());
    r_tile.SetCorner(1, Value(l_pSection, "BottomRight"), Value(l_pSection, "BottomRightHeight").AsINT());
    r_tile.SetEdge(0, Value(l_pSection, "Top"));
    r_tile.SetEdge(2, Value(l_pSection, "Bottom"));
    r_tile.SetEdge(3, Value(l_pSection, "Left"));
    r_tile.SetEdge(1, Value(l_pSection, "Right"));

    CQDWalkMesh& l_walkMesh = *r_tile.GetWalkMesh();
    const CTavString l_sModel = Value(l_pSection, "Model");
    if (!l_sModel.IsEmpty()) {
        r_tile.SetModel(CResRef(l_sModel));
        // Only the name is handed over. LoadTile never loads the mesh, which happens when a mesh
        // method first needs it.
        l_walkMesh.SetRequestedResRef(r_tile.GetModel());
    } else {
        l_error();
    }
    const CTavString l_sImageMap = Value(l_pSection, "ImageMap2D");
    // An empty image name is replaced by the default one, without a message.
    r_tile.SetImageMap(CResRef(l_sImageMap.IsEmpty() ? CTavString(kDefaultImageMap) : l_sImageMap));

    const CTavString l_sPathNode = Value(l_pSection, "PathNode");
    if (!l_sPathNode.IsEmpty()) {
        // Only the first character of the value counts, here and for the two visibility nodes
        // below.
        l_walkMesh.SetPathNode(l_sPathNode[0]);
    } else {
        l_error();
    }
    const CTavString l_sVisibilityNode = Value(l_pSection, "VisibilityNode");
    if (!l_sVisibilityNode.IsEmpty()) {
        l_walkMesh.SetVisibilityNode(l_sVisibilityNode[0]);
    }
    const CTavString l_sDoorVisibilityNode = Value(l_pSection, "DoorVisibilityNode");
    if (!l_sDoorVisibilityNode.IsEmpty()) {
        l_walkMesh.SetDoorVisibilityNode(l_sDoorVisibilityNode[0]);
    }
    const CTavString l_sVisibilityOrientation = Value(l_pSection, "VisibilityOrientation");
    if (!l_sVisibilityOrientation.IsEmpty()) {
        // Degrees become quarter turns, so 90 gives 1 and -90 gives 3.
        l_walkMesh.SetVisibilityOrientation(
            CQDWalkMesh::OrientationFromDegrees(l_sVisibilityOrientation.UpperCase().AsINT()));
    }
    const CTavString l_sDoorVisibilityOrientation = Value(l_pSection, "DoorVisibilityOrientation");
    if (!l_sDoorVisibilityOrientation.IsEmpty()) {
        l_walkMesh.SetDoorVisibilityOrientation(
            CQDWalkMesh::OrientationFromDegrees(l_sDoorVisibilityOrientation.UpperCase().AsINT()));
    }
    const CTavString l_sOrientation = Value(l_pSection, "Orientation");
    if (!l_sOrientation.IsEmpty()) {
        l_walkMesh.SetOrientation(CQDWalkMesh::OrientationFromDegrees(l_sOrientation.AsINT()));
    } else {
        l_error();
    }
    // Must come after the letters and orientations are set, since it asks for the templates that
    // match their current values.
    l_walkMesh.RegisterPathNodes();

    const CTavString l_sDoors = Value(l_pSection, "Doors");
    if (!l_sDoors.IsEmpty()) {
        r_tile.SetDoorCount(static_cast<uint8_t>(l_sDoors.AsINT()));
    } else {
        l_error();
    }
}

// Gives null for a negative index, before a load and for an index at or beyond the count; only the
// last is logged. The record stays owned by the tile set.
CQDTileRecord* CQDTileSet::GetTileData(int32_t a_nTile) const
{
    if (a_nTile < 0 || !m_pTiles) {
        return nullptr;
    }
    if (a_nTile >= m_nNumTiles) {
        if (g_bAppManagerDiagnostics) {
            QDWriteDebugLog("Invalid Tileset Data for (%s): TileID (%d) > TILES (%d) - Check the [Count]/TILES value "
                            "in the tileset's setfile.\n",
                            m_cName.GetResRefStr().CStr(), a_nTile, m_nNumTiles);
        }
        return nullptr;
    }
    return &m_pTiles[a_nTile];
}

// The index a placed tile shows at a_nIndex when turned by the orientation.
int32_t CQDTileSet::TurnedIndex(int32_t a_nIndex, int32_t a_nOrientation)
{
    // Corner 3 turned by 1 gives (3 + 1) & 3 = 0. The unsigned mask also brings a negative sum
    // into range, so -1 becomes 3.
    return static_cast<int32_t>(static_cast<uint32_t>(a_nIndex + a_nOrientation) & 3u);
}

void CQDTileSet::GetTileCorner(CTavString& r_sCorner, int32_t a_nTile, int32_t a_nCorner,
                               int32_t a_nOrientation) const
{
    const CQDTileRecord* l_pTile = GetTileData(a_nTile);
    // An unknown tile gives an empty string, so the caller's string never keeps an older value.
    r_sCorner = l_pTile != nullptr ? l_pTile->GetCorner(TurnedIndex(a_nCorner, a_nOrientation)) : CTavString();
}

void CQDTileSet::GetTileEdge(CTavString& r_sEdge, int32_t a_nTile, int32_t a_nEdge, int32_t a_nOrientation) const
{
    const CQDTileRecord* l_pTile = GetTileData(a_nTile);
    r_sEdge = l_pTile != nullptr ? l_pTile->GetEdge(TurnedIndex(a_nEdge, a_nOrientation)) : CTavString();
}
