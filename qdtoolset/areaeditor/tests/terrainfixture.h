// Shared set-up of the terrain editing tests: an area view over an area of the signature tileset
// on a recording scene (no GL), the door and sound types with their blueprints, a fixed random
// source for the tile draws, and snapshots of everything a stroke may change.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "math3d/vector.h"
#include "platform/crtrand.h"
#include "qdtoolset/area.h"
#include "qdtoolset/command.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/mainclipboard.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/tlktable.h"
#include "testsupport/areaviewfixture.h"
#include "testsupport/recordingscene.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tilesetwriter.h"
#include "testsupport/toolsetfixture.h"

namespace terrain_test {

// Every draw answers the value set (0: the first candidate).
class FixedRand : public qdv::CrtRandSource {
public:
    int Next() override { return m_nValue; }
    int m_nValue = 0;
};

// Terrain and crosser indices of the signature tileset.
constexpr int16_t kGrass = 0;
constexpr int16_t kWater = 1;
constexpr int16_t kRoad = 0;

// The extra flat Grass tiles of both tilesets: door and sound variants.
inline std::vector<qdv::test::TileSetTileSpec> ExtraTiles()
{
    const auto l_door = [](const char* a_pType, const char* a_pX, const char* a_pOrientation) {
        return std::vector<std::pair<std::string, std::string>>{
            {"Type", a_pType}, {"X", a_pX}, {"Y", "0"}, {"Z", "0"}, {"Orientation", a_pOrientation}};
    };
    std::vector<qdv::test::TileSetTileSpec> l_tiles;
    const auto l_variant = [&](const char* a_pModel) -> qdv::test::TileSetTileSpec& {
        l_tiles.push_back(qdv::test::PlainTile(a_pModel, "Grass"));
        return l_tiles.back();
    };
    l_variant("door_a").m_doors = {l_door("1", "2", "0")};
    l_variant("door_b").m_doors = {l_door("1", "2", "180")};
    l_variant("door_c").m_doors = {l_door("1", "2.1", "0")};
    l_variant("door_0").m_doors = {l_door("0", "2", "0")};
    l_variant("door_2").m_doors = {l_door("1", "-2", "0"), l_door("1", "-2", "0")};
    // Type 2's blueprint cell is no resource name; a negative type is type 0.
    l_variant("door_bad").m_doors = {l_door("2", "2.5", "0")};
    l_variant("door_neg").m_doors = {l_door("-5", "2", "0")};
    l_variant("sound_a").m_sounds = {{{"Type", "1"}, {"X", "0"}, {"Y", "1"}, {"Z", "1"}}};
    return l_tiles;
}

inline bool OmitDeadEnds(const qdv::test::TileSignature& a_signature)
{
    int l_nEdges = 0;
    for (const std::string& l_sEdge : a_signature.m_edges) {
        l_nEdges += l_sEdge.empty() ? 0 : 1;
    }
    return l_nEdges == 1;
}

// Everything a stroke may change, compared whole.
struct AreaSnapshot {
    std::vector<int16_t> m_terrain;
    std::vector<int16_t> m_heights;
    std::vector<std::tuple<const void*, std::string, int, int>> m_tiles;
    std::vector<std::tuple<const void*, float, float, float>> m_doors;
    int m_nUndo = 0;
    int m_nRedo = 0;
    bool operator==(const AreaSnapshot& a_other) const
    {
        return m_terrain == a_other.m_terrain && m_heights == a_other.m_heights && m_tiles == a_other.m_tiles &&
               m_doors == a_other.m_doors && m_nUndo == a_other.m_nUndo && m_nRedo == a_other.m_nRedo;
    }
};

// The members are public: the stroke tables call them from plain functions.
class TerrainFixture : public qdv::test::ToolsetFixture {
public:
    void SetUp() override;
    void TearDown() override;

    // A new area of the size on the tileset ("tsig": every signature; "tsigo": no dead-end
    // crossers), filled with its flat first-terrain tiles without recording.
    TArea& MakeArea(int a_nWidth, int a_nHeight, const char* a_pTileSet = "tsig");
    // The area and the view go; a new view stands ready for the next MakeArea.
    void DropArea();
    // Matches every tile again without recording, from the committed grids.
    void RetileAllSilently();
    TTileSetTile* TileByModel(const char* a_pModel) const;
    // The tileset tile placed at the cell as one action, its doors and sounds committed; the
    // history is cleared after.
    void PlaceTile(const char* a_pModel, int a_nRow, int a_nColumn, int a_nOrientation = 0);
    AreaSnapshot Snapshot() const;
    // Every placed tile shows, in its orientation, the signature its cells hold, and stands at
    // their mean level.
    void ExpectConsistent() const;
    // World point of corner (row, column), nudged into the area for the corner snap.
    Vector CornerPoint(int a_nRow, int a_nColumn) const;

    bool PaintCorner(int16_t a_nTerrain, int a_nRow, int a_nColumn, bool a_bPreview = false);
    bool RaiseCorner(int a_nRow, int a_nColumn, bool a_bUp, bool a_bPreview = false);
    bool StampGroup(int a_nRow, int a_nColumn, int a_nRotation, bool a_bPreview = false);
    TCommand<TArea>& Stack() const { return *m_pArea->UndoStack(); }
    int32_t L() const { return m_pArea->TerrainGridWidth; }
    int32_t Centre(int a_nRow, int a_nColumn) const { return (2 * a_nRow + 1) * L() + 2 * a_nColumn + 1; }
    int32_t Corner(int a_nRow, int a_nColumn) const { return 2 * a_nRow * L() + 2 * a_nColumn; }
    int16_t CornerLevel(int a_nRow, int a_nColumn) const
    {
        return m_pArea->CornerHeights[static_cast<size_t>(a_nRow) * m_pArea->CornerGridWidth +
                                      static_cast<size_t>(a_nColumn)];
    }

    struct ApplicationFirst {
        ApplicationFirst() { qdv::test::EnsureToolsetApplication(); }
    } m_applicationFirst;
    std::unique_ptr<CTlkTable> m_pTalk;
    qdv::test::ScriptedPrompter m_prompter;
    FixedRand m_rand;
    std::unique_ptr<qdv::test::RecordingScene> m_pScene;
    std::unique_ptr<TfrmViewerArea> m_pView;
    TArea* m_pOwnArea = nullptr;
    std::unique_ptr<TArea> m_pArea;
    qdv::test::SignatureTileSet m_tileSet;
};

}  // namespace terrain_test
