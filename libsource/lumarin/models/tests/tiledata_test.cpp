/*
 * Checks two ends of a tile record's life: the values it is built with and what its destructor
 * frees. The recording mesh and object each add a name to one shared list as they die, so both the
 * set of freed things and their order can be read from that list. The count of live parts is
 * compared as well.
 */
#include "lumarin/tiledata.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumarin/gob.h"
#include "lumarin/part.h"

namespace tiledata_test {

// Mesh parts and an object that write their names into one list when they die.
class RecordingMesh : public PartTriMesh {
public:
    // The list is held by reference and must outlive the mesh, whose destructor still writes to
    // it.
    RecordingMesh(std::string a_sName, std::vector<std::string>& r_deaths)
        : PartTriMesh(nullptr), m_sName(std::move(a_sName)), m_deaths(r_deaths)
    {
    }
    ~RecordingMesh() override { m_deaths.push_back(m_sName); }

private:
    std::string m_sName;
    std::vector<std::string>& m_deaths;
};

class RecordingGob : public Gob {
public:
    explicit RecordingGob(std::vector<std::string>& r_deaths) : m_deaths(r_deaths) {}
    ~RecordingGob() override { m_deaths.push_back("object"); }

private:
    std::vector<std::string>& m_deaths;
};

TEST(TileData, ANewRecordIsAFarPointThatIsNeitherFadingNorHidden)
{
    TileData l_tile;
    const Vector l_far{1000000.0f, 1000000.0f, 1000000.0f};
    EXPECT_EQ(l_tile.m_vBoundsMin, l_far);
    EXPECT_EQ(l_tile.m_vBoundsMax, l_far);
    EXPECT_EQ(l_tile.m_position, (Vector{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(l_tile.m_fUpperAlpha, 1.0f);
    EXPECT_EQ(l_tile.m_fPendingUpperAlpha, 1.0f);
    EXPECT_EQ(l_tile.m_fFadeTimer, 0.0f);
    EXPECT_EQ(l_tile.m_nFadeState, TileData::kFadeUndecided);
    EXPECT_EQ(l_tile.m_nFadeState, 4);
    EXPECT_EQ(l_tile.m_nHidden, 0);
    EXPECT_EQ(l_tile.m_fFadeValue, 1.0f);
    for (const void* l_pPointer :
         {static_cast<const void*>(l_tile.m_pMainLight1), static_cast<const void*>(l_tile.m_pMainLight2),
          static_cast<const void*>(l_tile.m_pSourceLight1), static_cast<const void*>(l_tile.m_pSourceLight2),
          static_cast<const void*>(l_tile.m_pSourceLightObject1),
          static_cast<const void*>(l_tile.m_pSourceLightObject2), static_cast<const void*>(l_tile.m_pAnimatedObject),
          static_cast<const void*>(l_tile.m_pOwner)}) {
        EXPECT_EQ(l_pPointer, nullptr);
    }
    // The sum is zero only if each list is empty, since a count cannot be negative.
    EXPECT_EQ(l_tile.m_parts.Num() + l_tile.m_neighbours.Num() + l_tile.m_tileFade2Meshes.Num() +
                  l_tile.m_secondMeshes.Num() + l_tile.m_tileFade4Meshes.Num(),
              0);
}

TEST(TileData, DestructionFreesOnlyTheTilefadeMeshesAndTheAnimatedObject)
{
    std::vector<std::string> l_deaths;
    // Counts are taken relative to this value, so parts alive before the test do not matter.
    const int32_t l_nParts = GetLivePartCount();
    // These stand on the stack, so a tile that deleted them would break the test at once.
    RecordingMesh l_static("static", l_deaths);
    RecordingMesh l_neighbours("neighbours", l_deaths);
    Gob l_atLight;
    {
        TileData l_neighbour;
        TileData l_tile;
        l_tile.m_parts.Add(&l_static);
        l_tile.m_secondMeshes.Add(&l_neighbours);
        l_tile.m_neighbours.Add(&l_neighbour);
        l_tile.m_pSourceLightObject1 = &l_atLight;
        l_tile.m_tileFade2Meshes.Add(new RecordingMesh("fade2 first", l_deaths));
        l_tile.m_tileFade2Meshes.Add(new RecordingMesh("fade2 second", l_deaths));
        l_tile.m_tileFade4Meshes.Add(new RecordingMesh("fade4 first", l_deaths));
        l_tile.m_tileFade4Meshes.Add(new RecordingMesh("fade4 second", l_deaths));
        l_tile.m_pAnimatedObject = new RecordingGob(l_deaths);
        // Two meshes on the stack and four from new make six.
        EXPECT_EQ(GetLivePartCount(), l_nParts + 6);
    }
    // Each list is freed from its end, fade2 before fade4, and the animated object last.
    EXPECT_EQ(l_deaths,
              (std::vector<std::string>{"fade2 second", "fade2 first", "fade4 second", "fade4 first", "object"}));
    // The two stack meshes are still alive here.
    EXPECT_EQ(GetLivePartCount(), l_nParts + 2);
}

}  // namespace tiledata_test
