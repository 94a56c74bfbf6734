// A 2 x 2 area drawn by the engine on offscreen Mesa, seen from straight above with its fog
// reaching no further than the eye's height: by day every pixel shows the area's packed sun fog
// colour, by night its moon fog colour, as the time of day hands them to the scene's console.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "areapicturefixture.h"
#include "lumarin/camera.h"
#include "lumarin/engineswitches.h"
#include "lumarin/glbackends.h"
#include "lumarin/glcaps.h"
#include "lumarin/lumhost.h"
#include "lumarin/maxtree.h"
#include "lumarin/scene.h"
#include "platform/gldispatch.h"
#include "testsupport/offscreengl.h"

namespace qdcarea_daynight_offscreen_test {

constexpr const char* kTileSet = "tdnv";
constexpr int kSize = 32;
constexpr uint32_t kSunFog = 40u | (120u << 8) | (200u << 16);
constexpr uint32_t kMoonFog = 10u | (20u << 8) | (90u << 16);

// A flat square glowing white over the tile: without fog the picture would be white.
std::string WhiteTileModel(const std::string& a_sName)
{
    return "newmodel " + a_sName + "\nclassification tile\nbeginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
           "\n parent NULL\nendnode\nnode trimesh " + a_sName + "_ground\n parent " + a_sName +
           "\n bitmap NULL\n diffuse 0 0 0\n ambient 0 0 0\n selfillumcolor 1 1 1"
           "\n verts 4\n  -5 -5 0\n  5 -5 0\n  5 5 0\n  -5 5 0\n faces 2\n  0 1 2 1 0 0 0 3\n  0 2 3 1 0 0 0 3\n"
           "endnode\nendmodelgeom " +
           a_sName + "\ndonemodel " + a_sName + "\n";
}

class AreaDayNightPicture : public qdv::test::AreaPictureFixture {
protected:
    AreaDayNightPicture() : AreaPictureFixture(kTileSet, kSize, "daynighteye") {}
    static void SetUpTestSuite()
    {
        s_body = qdv::test::ServerAreaBody(2, 2, kTileSet, [](CQDSArea& r_area) {
            r_area.m_nSunFogColor = kSunFog;
            r_area.m_nMoonFogColor = kMoonFog;
            r_area.m_bDayNightCycle = 1;
            r_area.m_bIsNight = 0;
        });
    }
    void SetUp() override
    {
        PrepareEngine([](const std::string& a_sModel, int) { return WhiteTileModel(a_sModel); });
    }
    // Pixels whose colour lies more than the tolerance from the packed colour, over the picture.
    int CountWrongPixels(uint32_t a_nPacked)
    {
        Scene* l_pScene = Area().GetLoadedScene();
        EXPECT_NE(l_pScene, nullptr);
        if (l_pScene != nullptr) {
            l_pScene->SetFogRange(0.1f, 1.0f);
        }
        const std::vector<uint8_t> l_pixels = RenderFromAbove(10.0f);
        int l_nWrong = 0;
        for (size_t i = 0; i < l_pixels.size(); i += 4) {
            for (size_t c = 0; c < 3; ++c) {
                const int l_nWanted = static_cast<int>((a_nPacked >> (8 * c)) & 0xffu);
                if (std::abs(static_cast<int>(l_pixels[i + c]) - l_nWanted) > 3) {
                    ++l_nWrong;
                    break;
                }
            }
        }
        return l_nWrong;
    }

    static std::vector<uint8_t> s_body;
};

std::vector<uint8_t> AreaDayNightPicture::s_body;

TEST_F(AreaDayNightPicture, TheFogIsTheSunsByDayAndTheMoonsByNight)
{
    ASSERT_EQ(Load(s_body), 1);
    EXPECT_EQ(CountWrongPixels(kSunFog), 0) << "day";
    Area().SetNight();
    EXPECT_EQ(CountWrongPixels(kMoonFog), 0) << "night";
    Area().SetDay();
    EXPECT_EQ(CountWrongPixels(kSunFog), 0) << "day again";
}

}  // namespace qdcarea_daynight_offscreen_test
