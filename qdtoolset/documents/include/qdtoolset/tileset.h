// The editor's reading of a tileset description (resource type 2013, "set"): terrain and crosser
// types, the terrain rules of painting, the tiles with their doors and sounds, tile groups, and the
// tile matching that areas ask while they are created, painted and edited.
//
// Tileset descriptions come with the installation and with other people's hak paks: every value is
// outside input. Conversions are explicit, locale-free parsers; a value that the reading cannot use
// makes Load answer false with a log line rather than throw.
#pragma once

#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

#include "math3d/quaternion.h"
#include "tavbase/res.h"
#include "tavbase/resref.h"
#include "tavbase/resset.h"
#include "tavbase/tavstring.h"

class TTileSet;
class TTileGroup;

// What a cell wants, or a tile offers, at its corners and edges: twelve int16 values in this
// order. Indices are -1 where a name is unknown. Equal when all 24 bytes are equal.
struct TTilePattern {
    int16_t TopLeft = -1;
    int16_t TopLeftHeight = 0;
    int16_t TopRight = -1;
    int16_t TopRightHeight = 0;
    int16_t BottomRight = -1;
    int16_t BottomRightHeight = 0;
    int16_t BottomLeft = -1;
    int16_t BottomLeftHeight = 0;
    int16_t Top = -1;
    int16_t Right = -1;
    int16_t Bottom = -1;
    int16_t Left = -1;

    // The eight border elements clockwise from the top-left corner.
    void GetRing(int16_t r_ring[8]) const;
    // Corner heights clockwise from the top-left.
    void GetHeights(int16_t r_heights[4]) const;
    void SetRingAndHeights(const int16_t a_ring[8], const int16_t a_heights[4]);
    // This pattern as a tile shows it turned by a_nRotation quarter turns.
    TTilePattern Turned(int a_nRotation) const;
    // Whether a tile offering a_offered, placed with a_nRotation, shows this pattern.
    bool MatchesTile(const TTilePattern& a_offered, int a_nRotation) const;
    bool operator==(const TTilePattern& a_other) const;
    bool operator!=(const TTilePattern& a_other) const { return !(*this == a_other); }
};

class TTileSetTerrainType : public CResHelper<CRes, 1> {
public:
    CTavString Name;
    int32_t StrRef = 0;
};

// One rule list as a lookup table of 4 n n pairs (changed terrain, changed height); -1 = no change.
class TTileSetRule {
public:
    explicit TTileSetRule(int32_t a_nTerrainCount);
    // Reads one rule section; false when the rule was ignored (logged).
    bool Read(TTileSet& a_tileSet, const CTavString& a_sSection);
    // -1 for a slot outside the table (a tileset read without rules has none).
    int16_t GetChangedTerrain(int32_t a_nSlot) const;
    int16_t GetChangedHeight(int32_t a_nSlot) const;

    int32_t FMaxCount = 0;
    int32_t TerrainCount = 0;
    std::vector<int16_t> Entries;
};

class TTileDoor {
public:
    bool Read(TTileSet& a_tileSet, const CTavString& a_sSection);
    bool Matches(const TTileDoor& a_other) const;
    void CopyFrom(const TTileDoor& a_other);

    int32_t Type = 0;
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    // Scalar part first.
    Quaternion Orientation{0.0f, 0.0f, 0.0f, 0.0f};
};

class TTileSound {
public:
    bool Read(TTileSet& a_tileSet, const CTavString& a_sSection);
    bool Matches(const TTileSound& a_other) const;
    void CopyFrom(const TTileSound& a_other);

    int32_t Type = 0;
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
};

class TTileSetTile {
public:
    void Read(TTileSet& a_tileSet, const CTavString& a_sSection);
    // Every field to its start value; doors and sounds deleted.
    void Clear();

    CTavString GetTopLeft() const { return TopLeft; }
    CTavString GetTopRight() const { return TopRight; }
    CTavString GetBottomRight() const { return BottomRight; }
    CTavString GetBottomLeft() const { return BottomLeft; }
    CTavString GetTop() const { return Top; }
    CTavString GetRight() const { return Right; }
    CTavString GetBottom() const { return Bottom; }
    CTavString GetLeft() const { return Left; }
    CTavString GetModel() const;
    CTavString GetPathNode() const;
    CTavString GetVisibilityNode() const;

    CResRef Model;
    CResRef WalkMesh;
    int32_t ID = 0;
    CTavString TopLeft;
    int16_t TopLeftHeight = 0;
    CTavString TopRight;
    int16_t TopRightHeight = 0;
    CTavString BottomRight;
    int16_t BottomRightHeight = 0;
    CTavString BottomLeft;
    int16_t BottomLeftHeight = 0;
    CTavString Top;
    CTavString Right;
    CTavString Bottom;
    CTavString Left;
    char PathNode = 0;
    char VisibilityNode = 0;
    char DoorVisibilityNode = 0;
    CTavString ImageMap2D;
    int32_t Orientation = 0;
    int32_t VisibilityOrientation = 0;
    int32_t DoorVisibilityOrientation = 0;
    std::vector<std::unique_ptr<TTileDoor>> Doors;
    std::vector<std::unique_ptr<TTileSound>> Sounds;
    TTileGroup* Group = nullptr;
    uint8_t MainLight1 = 0;
    uint8_t MainLight2 = 0;
    uint8_t SourceLight1 = 0;
    uint8_t SourceLight2 = 0;
    uint8_t AnimLoop1 = 0;
    uint8_t AnimLoop2 = 0;
    uint8_t AnimLoop3 = 0;
    // The pattern the tile offers, computed once the type lists are read, and as it shows in each
    // rotation: the wanted pattern of a cell matches in rotation r when it equals Turned[r].
    TTilePattern Offered;
    TTilePattern Turned[4];
};

class TTileGroup : public CResHelper<CRes, 1> {
public:
    // False when a cell names a tile beyond the tile list (logged).
    bool Read(TTileSet& a_tileSet, const CTavString& a_sSection);

    CTavString Name;
    int32_t Columns = 0;
    int32_t Rows = 0;
    // Columns x Rows entries; null = an empty cell. Not owned.
    std::vector<TTileSetTile*> Cells;
    TTileSet* TileSet = nullptr;
    int32_t StrRef = 0;
};

class TTileSet : public CResHelper<CResSET, TAV_RESTYPE_SET> {
public:
    TTileSet();
    ~TTileSet() override;
    TTileSet(const TTileSet&) = delete;
    TTileSet& operator=(const TTileSet&) = delete;

    // Reads the bound resource; false when it cannot be made available or a value stops the
    // reading (logged).
    bool Load();

    // Key access; the resource must be demanded.
    CTavString GetString(const CTavString& a_sSection, const CTavString& a_sKey, const CTavString& a_sDefault);
    int32_t GetInt(const CTavString& a_sSection, const CTavString& a_sKey, int32_t a_nDefault);
    float GetFloat(const CTavString& a_sSection, const CTavString& a_sKey, float a_fDefault);

    CTavString GetName() const { return Name; }
    CTavString GetBorder() const { return Border; }
    CTavString GetDefault() const { return Default; }
    void SetName(const CTavString& a_sName) { Name = a_sName; }

    int16_t GetTerrainIndex(const CTavString& a_sName) const;
    int16_t GetCrosserIndex(const CTavString& a_sName) const;
    int32_t GetRuleIndex(int32_t a_nPlaced, int32_t a_nPlacedHeight, int32_t a_nAdjacentHeight,
                         int32_t a_nAdjacent) const;

    void FindCandidates(const TTilePattern& a_pattern);
    void SetCurrentPattern(const TTileSetTile* a_pTile, int32_t a_nRotation);
    TTileSetTile* RandomCandidate(int32_t& r_nRotation) const;
    TTileSetTile* NextVariant(const TTilePattern& a_pattern, int32_t& r_nRotation, const CTavString& a_sModel);
    bool HasPattern(const TTilePattern& a_pattern) const;
    TTileSetTile* FindTileByModel(const CTavString& a_sModel) const;
    void Clear();

    // The pattern a tile offers, from its names.
    TTilePattern PatternOf(const TTileSetTile& a_tile) const;

    CTavString Name;
    int32_t DisplayName = -1;
    CTavString Default;
    CTavString Border;
    CTavString Floor;
    char Type[4] = {0, 0, 0, 0};
    char Version[4] = {0, 0, 0, 0};
    // A tileset without "Transition" keeps this height step.
    float Transition = 1.0f;
    float SelectorHeight = 1.0f;
    bool Interior = false;
    CResRef EnvMap;
    std::vector<std::unique_ptr<TTileSetTerrainType>> TerrainTypes;
    std::vector<std::unique_ptr<TTileSetTerrainType>> CrosserTypes;
    std::vector<std::unique_ptr<TTileGroup>> Groups;
    std::unique_ptr<TTileSetRule> PrimaryRules;
    TTilePattern CurrentPattern;
    bool HasCurrentPattern = false;
    std::unique_ptr<TTileSetRule> SecondaryRules;
    std::vector<TTileSetTile*> CandidateTiles;
    std::vector<int32_t> CandidateRotations;
    std::vector<TTilePattern> Patterns;
    std::vector<std::unique_ptr<TTileSetTile>> Tiles;
    // The search table, side by side in memory: the four turned patterns of every ungrouped tile
    // (entry 4 k + r: tile k of MatchTiles in rotation r), built when the reading ends.
    std::vector<TTilePattern> MatchPatterns;
    std::vector<TTileSetTile*> MatchTiles;
    int32_t Grass = 0;
    float Density = 0.0f;
    float Height = 0.0f;
    float AmbientRed = 0.0f;
    float AmbientGreen = 0.0f;
    float AmbientBlue = 0.0f;
    float DiffuseRed = 0.0f;
    float DiffuseGreen = 0.0f;
    float DiffuseBlue = 0.0f;
    bool HasHeightTransition = false;

private:
    bool ReadSections();
    bool ReadGeneral();
    bool ReadCurrentLayout();
    bool ReadLegacyLayout();
    bool ReadTiles(bool a_bSounds);
    bool ReadGroups();
    void BuildMatchTable();
};

// Both lists filled with the tilesets of the resource manager (display name, resource name),
// parallel; with a_bSortDisplayNames the display names are kept sorted ignoring case.
void ListTileSets(QStringList* r_pDisplayNames, QStringList* r_pResNames, bool a_bSortDisplayNames = false);
int32_t GetTileSetDisplayName(const CResRef& a_cResRef, CTavString& r_sName);
CTavString GetTileSetDefaultAreaProperties(const CResRef& a_cResRef);

namespace qdv::tileset {
// Locale-free conversions of ini values, with the acceptance of the class library's: an integer
// (optional blanks and sign, decimal or "$"/"0x" hexadecimal, nothing after); a strict float (the
// whole text a number, blanks around allowed); a scanned float ("%f": blanks skipped, text after
// the number ignored).
bool ParseInt(const char* a_pText, int32_t& r_nValue);
bool ParseStrictFloat(const char* a_pText, float& r_fValue);
bool ScanFloat(const char* a_pText, float& r_fValue);
}  // namespace qdv::tileset
