// A 2 x 2 area of flat-coloured tile models loaded from the server's area message: drawn by the
// engine on offscreen Mesa and seen from straight above, each quadrant of the picture shows the
// colour of the tile below it, unexplored tiles stay dark until explored, and the loops a tile
// names play on its model.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "areapicturefixture.h"
#include "clientvisuals/qdctile.h"
#include "lumarin/camera.h"
#include "lumarin/engineclock.h"
#include "lumarin/engineswitches.h"
#include "lumarin/glbackends.h"
#include "lumarin/glcaps.h"
#include "lumarin/lumhost.h"
#include "lumarin/maxtree.h"
#include "lumarin/scene.h"
#include "platform/crtrand.h"
#include "platform/gldispatch.h"
#include "testsupport/imagecompare.h"
#include "testsupport/offscreengl.h"

namespace qdcarea_tilemodel_test {

constexpr const char* kTileSet = "tquad";
constexpr int kSize = 64;
// Straight above the area's centre with a field of view of 90 degrees: the 20 x 20 units of the
// area fill the picture.
constexpr float kEyeHeight = 10.0f;

// Tile ids 0 to 3 of the tileset, in grid order (column + row x 2).
const std::array<std::array<uint8_t, 3>, 4> kColours = {{{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {200, 200, 40}}};

std::string Animation(const std::string& a_sModel, const std::string& a_sName, const std::string& a_sLength)
{
    return "newanim " + a_sName + " " + a_sModel + "\n length " + a_sLength + "\n node dummy " + a_sModel +
           "\n  parent NULL\n endnode\ndoneanim " + a_sName + " " + a_sModel + "\n";
}

// Every draw of rand() answers the same.
class FixedRand : public qdv::CrtRandSource {
public:
    int Next() override { return 137; }
};

// One flat square over the whole tile (the tile's centre is the model's origin) glowing in its
// colour and taking nothing from lights, so that the picture shows the colour whatever the area's
// light.
std::string FlatTileModel(const std::string& a_sName, const std::array<uint8_t, 3>& a_colour)
{
    std::string l_sColour;
    for (uint8_t l_nChannel : a_colour) {
        l_sColour += " " + std::to_string(static_cast<float>(l_nChannel) / 255.0f);
    }
    return "newmodel " + a_sName + "\nclassification tile\nbeginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
           "\n parent NULL\nendnode\nnode trimesh " + a_sName + "_ground\n parent " + a_sName +
           "\n bitmap NULL\n diffuse 0 0 0\n ambient 0 0 0\n selfillumcolor" + l_sColour +
           "\n verts 4\n  -5 -5 0\n  5 -5 0\n  5 5 0\n  -5 5 0\n faces 2\n  0 1 2 1 0 0 0 3\n  0 2 3 1 0 0 0 3\n"
           "endnode\nendmodelgeom " +
           a_sName + "\n" + Animation(a_sName, "AnimLoop01", "2") + Animation(a_sName, "AnimLoop03", "0.5") +
           Animation(a_sName, "Day", "1") + Animation(a_sName, "Night", "1") + "donemodel " + a_sName + "\n";
}

class AreaTileModels : public qdv::test::AreaPictureFixture {
protected:
    AreaTileModels() : AreaPictureFixture(kTileSet, kSize, "areaeye") {}
    // The server's sender stands up an application of its own: the bodies are made before the
    // client's.
    static void SetUpTestSuite()
    {
        s_open = Body(0);
        s_explored = Body(0x1);
    }
    void SetUp() override
    {
        PrepareEngine(
            [](const std::string& a_sModel, int a_nTile) { return FlatTileModel(a_sModel, kColours[a_nTile]); });
    }
    // The 2 x 2 area, tile i of id i, with the area's flags; tile 1 names loops 1 and 3.
    static std::vector<uint8_t> Body(uint32_t a_nFlags)
    {
        return qdv::test::ServerAreaBody(2, 2, kTileSet, [a_nFlags](CQDSArea& r_area) {
            r_area.m_nFlags = a_nFlags;
            for (int32_t i = 0; i < 4; ++i) {
                r_area.m_pTiles[i].m_nTileId = i;
            }
            r_area.m_pTiles[1].m_nAnimLoop1 = 1;
            r_area.m_pTiles[1].m_nAnimLoop3 = 1;
        });
    }
    qdv::test::RgbaImage Render()
    {
        Scene* l_pScene = Area().GetLoadedScene();
        EXPECT_NE(l_pScene, nullptr);
        // The sun turned the scene's fog on; its colour and reach are the time of day's, which
        // this picture leaves beyond the area.
        if (l_pScene != nullptr) {
            l_pScene->SetFogRange(90.0f, 100.0f);
        }
        const std::vector<uint8_t> l_pixels = RenderFromAbove(kEyeHeight);
        return qdv::test::RgbaImage::FromBytes(kSize, kSize, l_pixels.data(), l_pixels.size());
    }
    // Tile (column, row) fills the quadrant over it: +x to the right, +y up the picture (row 0 of
    // the image at the bottom).
    static int TileUnder(int a_nX, int a_nY) { return (a_nX < kSize / 2 ? 0 : 1) + (a_nY < kSize / 2 ? 0 : 2); }
    static qdv::test::RgbaImage Expected()
    {
        qdv::test::RgbaImage l_image(kSize, kSize);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const std::array<uint8_t, 3>& r_colour = kColours[static_cast<size_t>(TileUnder(x, y))];
                l_image.Set(x, y, qdv::test::Rgba{r_colour[0], r_colour[1], r_colour[2], 255});
            }
        }
        return l_image;
    }
    // Outside the borders, a shown tile's quadrant has its colour within the tolerance; a hidden
    // one is swallowed by the fog: no channel above a quarter of the tile's own.
    static void ExpectShown(const qdv::test::RgbaImage& a_image, const std::array<bool, 4>& a_shown)
    {
        const qdv::test::PixelMask l_mask = Borders();
        int l_anBad[4] = {0, 0, 0, 0};
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                if (l_mask.IsSet(x, y)) {
                    continue;
                }
                const int l_nTile = TileUnder(x, y);
                const std::array<uint8_t, 3>& r_colour = kColours[static_cast<size_t>(l_nTile)];
                const qdv::test::Rgba l_pixel = a_image.Get(x, y);
                const int l_anPixel[3] = {l_pixel.m_nR, l_pixel.m_nG, l_pixel.m_nB};
                for (int c = 0; c < 3; ++c) {
                    const bool l_bGood = a_shown[static_cast<size_t>(l_nTile)]
                                             ? std::abs(l_anPixel[c] - r_colour[static_cast<size_t>(c)]) <= 6
                                             : l_anPixel[c] * 4 <= r_colour[static_cast<size_t>(c)];
                    l_anBad[l_nTile] += l_bGood ? 0 : 1;
                }
            }
        }
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(l_anBad[i], 0) << "tile " << i << (a_shown[static_cast<size_t>(i)] ? " shown" : " hidden");
        }
    }
    // The two pixels either side of the tiles' borders, where the quadrants meet.
    static qdv::test::PixelMask Borders()
    {
        qdv::test::PixelMask l_mask{kSize, kSize, std::vector<uint8_t>(static_cast<size_t>(kSize * kSize), 0)};
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const bool l_bBorder = std::abs(2 * x + 1 - kSize) <= 4 || std::abs(2 * y + 1 - kSize) <= 4;
                l_mask.m_bits[static_cast<size_t>(y * kSize + x)] = l_bBorder ? 1 : 0;
            }
        }
        return l_mask;
    }
    static void ExpectImage(const qdv::test::RgbaImage& a_expected, const qdv::test::RgbaImage& a_actual,
                            const char* a_pName)
    {
        const qdv::test::PixelMask l_mask = Borders();
        qdv::test::ImageCompareOptions l_options;
        l_options.m_nTolerance = 6;
        l_options.m_pForgiven = &l_mask;
        l_options.m_sOutputName = std::string("LOGS:") + a_pName;
        const qdv::test::ImageCompareResult l_result = qdv::test::CompareImages(a_expected, a_actual, l_options);
        EXPECT_TRUE(l_result.m_bMatch) << l_result.m_sMessage;
    }

    static std::vector<uint8_t> s_open;
    static std::vector<uint8_t> s_explored;
};

std::vector<uint8_t> AreaTileModels::s_open;
std::vector<uint8_t> AreaTileModels::s_explored;

TEST_F(AreaTileModels, EachQuadrantShowsTheColourOfItsTile)
{
    ASSERT_EQ(Load(s_open), 1);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_NE(Area().GetTile(i % 2, i / 2)->m_pModel, nullptr) << i;
    }
    // The sun stands far above the area in its scene, whose fog is on.
    Scene* l_pScene = Area().GetLoadedScene();
    ASSERT_NE(Area().m_pSun, nullptr);
    EXPECT_EQ(l_pScene->FindObject("gidy_sun"), Area().m_pSun);
    EXPECT_EQ(Area().m_pSun->GetPosition().z, 7000.0f);
    EXPECT_EQ(l_pScene->GetFogEnabled(), 1);
    ExpectImage(Expected(), Render(), "area_quadrants");
    // Frames that follow show the same.
    Render();
    ExpectImage(Expected(), Render(), "area_quadrants_later");
    Area().UnloadArea();
    EXPECT_EQ(Area().m_pSun, nullptr);
}

}  // namespace qdcarea_tilemodel_test

namespace qdcarea_tilemodel_test {

TEST_F(AreaTileModels, UnexploredTilesStayDarkUntilExplored)
{
    ASSERT_EQ(Load(s_explored), 1);
    // The load's frames ran the engine clock at once; each picture here is a frame of the
    // clock's first tenth of a second again.
    ResetEngineClock();
    ExpectShown(Render(), {false, false, false, false});
    Area().GetTile(1, 0)->SetExplored(1, 0);
    // The tile is revealed over a quarter of a second of frames.
    for (int i = 0; i < 4; ++i) {
        Render();
    }
    ExpectShown(Render(), {false, true, false, false});
}

// The loops a tile names start at a random point of their own length (rand() mod hundredths) and
// play beside the day's animation; the loop it does not name, and the night's, do not run.
TEST_F(AreaTileModels, TheLoopsATileNamesPlayOnItsModel)
{
    FixedRand l_rand;
    qdv::SetCrtRandSource(&l_rand);
    const int l_nLoaded = Load(s_open);
    qdv::SetCrtRandSource(nullptr);
    ASSERT_EQ(l_nLoaded, 1);
    struct Run {
        int32_t tile;
        const char* animation;
        float time;
    };
    // 137 mod 200 and 137 mod 50 hundredths; -1 when not running.
    for (const Run& r_run :
         {Run{1, "AnimLoop01", 1.37f}, Run{1, "AnimLoop03", 0.37f}, Run{1, "AnimLoop02", -1.0f}, Run{1, "Day", 0.0f},
          Run{1, "Night", -1.0f}, Run{0, "AnimLoop01", -1.0f}, Run{0, "Day", 0.0f}}) {
        Gob* l_pModel = Area().GetTile(r_run.tile % 2, r_run.tile / 2)->m_pModel;
        ASSERT_NE(l_pModel, nullptr);
        float l_fTime = -1.0f;
        AnimRun* l_pRun = l_pModel->GetAnimationTime(r_run.animation, &l_fTime, nullptr);
        EXPECT_EQ(l_pRun != nullptr, r_run.time >= 0.0f) << r_run.tile << " " << r_run.animation;
        if (l_pRun != nullptr) {
            EXPECT_NEAR(l_fTime, r_run.time, 1e-4f) << r_run.tile << " " << r_run.animation;
            EXPECT_NE(l_pRun->m_nFlags & AnimRun::kOverlay, 0) << r_run.animation;
        }
    }
    EXPECT_FLOAT_EQ(Area().GetTile(1, 0)->GetAnimationLength(1), 2.0f);
    EXPECT_FLOAT_EQ(Area().GetTile(1, 0)->GetAnimationLength(2), 0.0f);
}

}  // namespace qdcarea_tilemodel_test
