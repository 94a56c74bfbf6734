// One area of the module being edited: a grid of 10 x 10 metre cells (2 to 32 each way), each
// holding at most one placed tile of the area's tileset; the terrain and corner-height grids that
// tile matching works on; the kept tiles of undo and redo; tile groups; and the static properties
// the area file ("are", GFF "ARE ") holds, with its lighting.
//
// Area files come with modules and hak paks of others: the reader checks every size and index
// against the grid and the tileset before it uses it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "math3d/vector.h"
#include "tavbase/resref.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class C2DA;
class CResGFF;
class TdlgProgress;
struct CResGFFStructRef;
class CLumObject;
class Scene;
class TAreaGroup;
class TAreaTile;
class TExpansion;
class TfrmViewerArea;
class TTileSet;
class TTileSetTile;
class TUserAction;
struct TTilePattern;
template <class T>
class TCommand;

// The audio block handed to the first instance file of a new area.
struct TAreaProperties {
    int32_t AmbientSndDay = 0;
    int32_t AmbientSndNight = 0;
    uint8_t AmbientSndDayVol = 0;
    uint8_t AmbientSndNitVol = 0;
    int32_t EnvAudio = 0;
    int32_t MusicBattle = 0;
    int32_t MusicDay = 0;
    int32_t MusicNight = 0;
    int32_t MusicDelay = 0;
};

class TArea {
public:
    static constexpr int kMinCells = 2;
    static constexpr int kMaxCells = 32;

    TArea(Scene* a_pScene, int32_t a_nWidth, int32_t a_nHeight, std::vector<TAreaTile*>* a_pSelectedTiles);
    ~TArea();
    TArea(const TArea&) = delete;
    TArea& operator=(const TArea&) = delete;

    void ClearProperties();
    void LoadARE(const CResRef& a_cResRef, bool a_bFull);
    int SaveARE(const CTavString& a_sPath);
    bool Save(const CTavString& a_sPath) { return SaveARE(a_sPath) == 1; }

    TAreaTile* GetTile(int32_t a_nIndex) const;
    TAreaTile* GetTileAt(int32_t a_nRow, int32_t a_nColumn) const { return GetTile(a_nRow * Width + a_nColumn); }
    int GetMinX() const { return MinX; }
    int GetMinY() const { return MinY; }
    int GetMaxX() const { return MaxX; }
    int GetMaxY() const { return MaxY; }
    TTileSetTile* GetBrushTile() const { return BrushTile; }
    void SetBrushTile(TTileSetTile* a_pTile) { BrushTile = a_pTile; }
    void SetView(TfrmViewerArea* a_pView) { View = a_pView; }
    void GetAreaProperties(TAreaProperties& r_properties) const;
    void RebuildGroups();
    void StampTile(int32_t a_nIndex, const TAreaTile* a_pTile);

    // Undo bookkeeping of the kept tiles.
    void AgeParkedTiles();
    void UnageParkedTiles();
    void PurgeRedoTiles();

    // Undo and redo of the application's stack, its change notification and the one warning step
    // of resizing.
    void Undo();
    void Redo();
    void OnUndoStackChange();
    void ShowResizeWarning(TUserAction* a_pAction);
    // The newest action of the undo list; an empty one is pushed first when the list is empty.
    // Edits that amend an action after it was pushed (a resize's warning) add to it.
    TUserAction* CurrentAction();
    // Ages the kept tiles (and deletes what no action can name any more), then pushes the action.
    void CommitAction(TUserAction* a_pAction);

    // Tile placement. Given an action an edit records its pair and acts; given none (as every
    // replay passes) it only acts.
    void PlaceTile(int a_nRow, int a_nColumn, Vector a_vPosition, int a_nOrientation, TUserAction* a_pAction);
    void RemoveTile(TAreaTile* a_pTile, int a_nRow, int a_nColumn, TUserAction* a_pAction);
    void ReplaceTile(int a_nRow, int a_nColumn, Vector a_vPosition, int a_nOrientation, TUserAction* a_pAction);
    void LowerTile(TAreaTile* a_pTile, TUserAction* a_pAction);
    void RaiseTile(TAreaTile* a_pTile, TUserAction* a_pAction);
    void ChangeTileHeight(TAreaTile* a_pTile, bool a_bRaise, bool a_bNewAction);
    void PlaceBrush(int a_nRow, int a_nColumn, Vector a_vPosition, int a_nOrientation);
    // Clipboard entries of kind 2 hold a tile copy; answers a temporary group of the pasted tiles
    // (owned by the caller, not in Groups).
    struct TClipboardEntry {
        int32_t Kind = 0;
        TAreaTile* Tile = nullptr;
    };
    TAreaGroup* PasteTiles(const std::vector<TClipboardEntry>& a_clipboard, TdlgProgress* a_pProgress);

    // Terrain grid and tile matching.
    TTilePattern GetCellPattern(int a_nRow, int a_nColumn, int32_t* r_pLevel, float* r_pZ) const;
    // The pattern of a cell read from any pair of grids laid out as the area's.
    static TTilePattern PatternFromGrids(const std::vector<int16_t>& a_terrain, const std::vector<int16_t>& a_corners,
                                         int a_nTerrainWidth, int a_nCornerWidth, int a_nRow, int a_nColumn,
                                         int32_t* r_pLevel);
    void GenerateTiles();
    void RetileSelection(const std::vector<int32_t>* a_pCells, bool a_bNewAction);
    void CycleTileVariant(int a_nRow, int a_nColumn, TAreaTile* a_pTile);
    void RepickTile(int a_nRow, int a_nColumn, float a_fX, float a_fY, float a_fZ);
    void PutCandidateTile(int a_nRow, int a_nColumn, float a_fX, float a_fY, float a_fZ);
    void RecreateTile(int a_nRow, int a_nColumn, float a_fX, float a_fY, float a_fZ);

    // Resizing at the north edge (direction 0, rows) and the east edge (direction 1, columns).
    // Shrinking answers how many instances the view took off the strip.
    int32_t ShrinkByOne(uint8_t a_nDirection, bool a_bNewAction);
    void GrowByOne(uint8_t a_nDirection, bool a_bNewAction);
    void Shrink(uint8_t a_nDirection, int a_bSource, TUserAction* a_pAction);
    void Grow(uint8_t a_nDirection, int a_bSource, TUserAction* a_pAction);
    void AddColumn();
    void AddRow();
    void RestoreColumn(bool a_bFromUndoList);
    void RestoreRow(bool a_bFromUndoList);
    void RemoveColumn(bool a_bToRedoList);
    void RemoveRow(bool a_bToRedoList);

    // Rotation by quarter turns counter-clockwise.
    void RotateUndoable(int a_nTurns);
    void Rotate(int a_nTurns, TUserAction* a_pAction);

    // Deletes every group with a tile in the strip a shrink step removes (0: north row, 1: east column).
    void RemoveGroupsInStrip(uint8_t a_nDirection);
    void RemoveGroup(TAreaGroup* a_pGroup);

    // The application's undo stack, or the area's own when the editor made none.
    TCommand<TArea>* UndoStack();
    bool InArea(int a_nRow, int a_nColumn) const;

    // The cell-centre position of a cell at a height level.
    Vector CellCentre(int a_nRow, int a_nColumn, int32_t a_nLevel) const;
    // The tileset's height step (1 without a tileset).
    float HeightStep() const;

    // Lighting.
    void ApplyLightingScheme();
    void ApplySunAndMoon();
    void LoadTileColorTable();
    void RandomizeTileLights(TAreaTile* a_pTile);
    void RecolorTiles();

    int MinX = 0;
    int MinY = 0;
    int MaxX = 0;
    int MaxY = 0;
    std::vector<TAreaTile*>* SelectedTiles = nullptr;
    std::vector<TAreaTile*> Tiles;
    std::vector<TAreaTile*> RedoPlacedTiles;
    std::vector<TAreaTile*> UndoTiles;
    std::vector<TAreaTile*> RedoTiles;
    std::vector<TAreaGroup*> Groups;
    TTileSetTile* BrushTile = nullptr;
    Scene* ViewScene = nullptr;
    CLumObject* SunMoonObject = nullptr;
    TfrmViewerArea* View = nullptr;
    std::vector<int16_t> TerrainGrid;
    std::vector<int16_t> CornerHeights;
    uint16_t TerrainGridWidth = 0;
    uint16_t TerrainGridHeight = 0;
    uint16_t CornerGridWidth = 0;
    uint16_t CornerGridHeight = 0;
    uint32_t Version = 0;
    int ID = -1;
    int CreatorID = -1;
    std::vector<std::unique_ptr<TExpansion>> Expansions;
    TTileSet* TileSet = nullptr;
    int32_t SchemeColors[12] = {};
    CTavLocString Name;
    CTavString Comments;
    uint8_t Height = 0;
    uint8_t Width = 0;
    CResRef ResRef;
    CTavString Tag;
    int ModSpotCheck = 0;
    int ModListenCheck = 0;
    uint32_t MoonAmbientColor = 0;
    uint32_t MoonDiffuseColor = 0;
    uint8_t MoonFogAmount = 0;
    uint32_t MoonFogColor = 0;
    uint8_t MoonShadows = 0;
    uint32_t SunAmbientColor = 0;
    uint32_t SunDiffuseColor = 0;
    uint8_t SunFogAmount = 0;
    uint32_t SunFogColor = 0;
    uint8_t SunShadows = 0;
    uint8_t ShadowOpacity = 0;
    uint32_t IsNight = 0;
    uint8_t LightingScheme = 0;
    float FogClipDist = 45.0f;
    uint8_t SkyBox = 0;
    CResRef OnEnter;
    CResRef OnExit;
    CResRef OnHeartbeat;
    CResRef OnUserDefined;
    uint8_t ChanceLightning = 0;
    uint8_t ChanceRain = 0;
    uint8_t ChanceSnow = 0;
    uint8_t WindPower = 0;
    uint8_t PlayerVsPlayer = 3;
    uint8_t NoRest = 0;
    C2DA* LightColors = nullptr;
    int32_t AmbientSndDay = 0;
    int32_t AmbientSndNight = 0;
    uint8_t AmbientSndDayVol = 0;
    uint8_t AmbientSndNitVol = 0;
    int32_t EnvAudio = 0;
    int32_t MusicBattle = 0;
    int32_t MusicDay = 0;
    int32_t MusicNight = 0;
    int32_t MusicDelay = 0;
    bool Interior = false;
    bool Natural = false;
    bool Underground = false;
    uint16_t LoadScreenID = 0;
    uint8_t DayNightCycle = 0;

private:
    void BindUndoStack();
    void UnbindUndoStack();
    std::unique_ptr<TCommand<TArea>> m_pOwnUndo;
    // The cell of a position (-1, -1 outside the area).
    bool CellOf(const Vector& a_vPosition, int& r_nRow, int& r_nColumn) const;
    void SetCell(int a_nRow, int a_nColumn, TAreaTile* a_pTile);
    TAreaTile* NewBrushTile(int a_nOrientation, const Vector& a_vPosition);
    TAreaTile* TakeLast(std::vector<TAreaTile*>& r_list);
    void StampCell(int a_nRow, int a_nColumn);
    void RenewViewGrids();
    void ResizeTo(int a_nWidth, int a_nHeight, std::vector<int16_t> a_terrain, std::vector<int16_t> a_corners,
                  std::vector<TAreaTile*> a_tiles);
    void ParkStripTile(TAreaTile* a_pTile, bool a_bToRedoList);
    void RestoreStripTile(int a_nRow, int a_nColumn, std::vector<TAreaTile*>& r_source);
    std::vector<int32_t> WidenGrids(std::vector<int16_t>& r_terrain, std::vector<int16_t>& r_corners,
                                    std::vector<TAreaTile*>& r_tiles) const;
    std::vector<int32_t> HeightenGrids(std::vector<int16_t>& r_terrain, std::vector<int16_t>& r_corners,
                                       std::vector<TAreaTile*>& r_tiles) const;
    void FillNewStrip(const std::vector<int32_t>& a_centres);
    void SizeGrids();
    void ReadFields(CResGFF& r_gff, CResGFFStructRef& r_top, const CResRef& a_cResRef, bool a_bFull,
                    TdlgProgress* a_pProgress);
    void DeleteKeptTile(TAreaTile* a_pTile);
};

CTavString ReadAreaName(const CResRef& a_cResRef, int a_nLanguage);
CTavString ReadAreaTag(const CResRef& a_cResRef);
