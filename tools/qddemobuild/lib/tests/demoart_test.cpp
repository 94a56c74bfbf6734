// The demo's generated art as lumview draws it: every model shows, the people have a head, a
// torso, arms and legs where a person has them, their walk moves the legs, the goblin is small and
// green, the chest's lid opens, and the yard's ground is no flat colour. Each model and the
// textures are written into a folder of their own and drawn by the real lumview program.
// DEMO_ART_PICTURES names a folder that keeps the pictures for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qddemobuild/demoart.h"
#include "qddemobuild/demobuild.h"
#include "testsupport/tempinstall.h"

namespace qdv::demobuild {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kArtSize = 200;
// lumview's clear colour (0.25, 0.25, 0.3).
constexpr int kArtGround[3] = {64, 64, 77};

struct ArtPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;  // top row first

    const uint8_t* At(int32_t x, int32_t y) const
    {
        return rgb.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    }
    bool Figure(int32_t x, int32_t y) const
    {
        const uint8_t* p = At(x, y);
        return std::abs(p[0] - kArtGround[0]) + std::abs(p[1] - kArtGround[1]) + std::abs(p[2] - kArtGround[2]) > 18;
    }
};

// lumview's 32-bit TGA, rows from the bottom.
bool ReadArtTga(const std::string& a_sPath, ArtPicture& r_picture)
{
    std::ifstream l_file(a_sPath, std::ios::binary);
    const std::string l_sBytes((std::istreambuf_iterator<char>(l_file)), std::istreambuf_iterator<char>());
    if (l_sBytes.size() < 18 || l_sBytes[2] != 2 || static_cast<uint8_t>(l_sBytes[16]) != 32) {
        return false;
    }
    const auto l_word = [&](size_t i) {
        return static_cast<int32_t>(static_cast<uint8_t>(l_sBytes[i]) | (static_cast<uint8_t>(l_sBytes[i + 1]) << 8));
    };
    r_picture.width = l_word(12);
    r_picture.height = l_word(14);
    const size_t l_nPixels = static_cast<size_t>(r_picture.width) * static_cast<size_t>(r_picture.height);
    if (l_sBytes.size() < 18 + l_nPixels * 4) {
        return false;
    }
    r_picture.rgb.assign(l_nPixels * 3, 0);
    for (int32_t y = 0; y < r_picture.height; ++y) {
        const size_t l_nRow = 18 + static_cast<size_t>(r_picture.height - 1 - y) * static_cast<size_t>(r_picture.width) * 4;
        for (int32_t x = 0; x < r_picture.width; ++x) {
            uint8_t* p = r_picture.rgb.data() + (static_cast<size_t>(y) * static_cast<size_t>(r_picture.width) + static_cast<size_t>(x)) * 3;
            p[0] = static_cast<uint8_t>(l_sBytes[l_nRow + static_cast<size_t>(x) * 4 + 2]);
            p[1] = static_cast<uint8_t>(l_sBytes[l_nRow + static_cast<size_t>(x) * 4 + 1]);
            p[2] = static_cast<uint8_t>(l_sBytes[l_nRow + static_cast<size_t>(x) * 4 + 0]);
        }
    }
    return true;
}

// The share of figure pixels in a box given in fractions of the picture (x from the left, y from
// the top).
double FigureCover(const ArtPicture& a_picture, double a_fX0, double a_fY0, double a_fX1, double a_fY1)
{
    int32_t l_nAll = 0;
    int32_t l_nFigure = 0;
    for (int32_t y = static_cast<int32_t>(a_fY0 * a_picture.height); y < static_cast<int32_t>(a_fY1 * a_picture.height); ++y) {
        for (int32_t x = static_cast<int32_t>(a_fX0 * a_picture.width); x < static_cast<int32_t>(a_fX1 * a_picture.width); ++x) {
            ++l_nAll;
            l_nFigure += a_picture.Figure(x, y) ? 1 : 0;
        }
    }
    return l_nAll == 0 ? 0.0 : static_cast<double>(l_nFigure) / l_nAll;
}

struct FigureSpan {
    int32_t left = 1 << 30;
    int32_t top = 1 << 30;
    int32_t right = -1;
    int32_t bottom = -1;
    int32_t Height() const { return bottom - top + 1; }
    int32_t Width() const { return right - left + 1; }
};

FigureSpan FigureBox(const ArtPicture& a_picture)
{
    FigureSpan b;
    for (int32_t y = 0; y < a_picture.height; ++y) {
        for (int32_t x = 0; x < a_picture.width; ++x) {
            if (a_picture.Figure(x, y)) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
        }
    }
    return b;
}

class DemoArt : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const ArtFile& r_file : DemoModels()) {
            ASSERT_TRUE(m_folder.WriteFile(r_file.name + ".mdl", r_file.bytes));
        }
        for (const ArtFile& r_file : DemoTextures()) {
            ASSERT_TRUE(m_folder.WriteFile(r_file.name + ".tga", r_file.bytes));
        }
    }

    // The model drawn by lumview with those options; the picture is kept when DEMO_ART_PICTURES says where.
    ArtPicture Draw(const std::string& a_sModel, const std::string& a_sShot, const std::string& a_sOptions)
    {
        const std::string l_sPicture = m_folder.Path(a_sShot + ".tga");
        const std::string l_sCommand = std::string("'") + QDV_LUMVIEW + "' '" + m_folder.Path(a_sModel + ".mdl") + "' '" +
                                       l_sPicture + "' --size " + std::to_string(kArtSize) + "x" + std::to_string(kArtSize) +
                                       " " + a_sOptions + " > '" + m_folder.Path(a_sShot + ".log") + "' 2>&1";
        ArtPicture l_picture;
        const int l_nExit = std::system(l_sCommand.c_str());
        EXPECT_EQ(l_nExit, 0) << a_sShot << ": " << m_folder.ReadFile(a_sShot + ".log");
        EXPECT_TRUE(ReadArtTga(l_sPicture, l_picture)) << a_sShot;
        if (const char* l_pKeep = std::getenv("DEMO_ART_PICTURES"); l_pKeep != nullptr && l_pKeep[0] != '\0') {
            fs::create_directories(l_pKeep);
            std::error_code l_error;
            fs::copy_file(l_sPicture, fs::path(l_pKeep) / (a_sShot + ".tga"), fs::copy_options::overwrite_existing, l_error);
        }
        return l_picture;
    }

    qdv::test::TempInstall m_folder;
};

// Every generated model loads and shows, from the front (the people face +y, so the camera turns
// round to look along -y) and at an angle.
TEST_F(DemoArt, EveryModelShowsFromTheFrontAndAtAnAngle)
{
    for (const ArtFile& r_file : DemoModels()) {
        for (const auto& [l_pView, l_pOptions] : {std::pair{"front", "--yaw 180 --pitch 5"}, std::pair{"angle", "--yaw 150 --pitch 25"}}) {
            const ArtPicture l_picture = Draw(r_file.name, r_file.name + "_" + l_pView, l_pOptions);
            // The torch is a thin post: a few hundred pixels are plenty.
            EXPECT_GT(FigureCover(l_picture, 0, 0, 1, 1), 0.02) << r_file.name << " seen " << l_pView << " hardly shows";
        }
    }
}

// A person's body in a front view: the head on top in the middle, the torso below it, the arms at
// both sides of the torso with the ground between, the legs at the bottom with a gap between them.
TEST_F(DemoArt, APersonHasHeadTorsoArmsAndLegsWhereAPersonHasThem)
{
    for (const char* l_pBody : {"pmo0", "pfo0", "pmd0", "pfd0", "c_demo"}) {
        SCOPED_TRACE(l_pBody);
        const ArtPicture l_picture = Draw(l_pBody, std::string(l_pBody) + "_regions", "--yaw 180 --pitch 0");
        const FigureSpan b = FigureBox(l_picture);
        ASSERT_GT(b.Height(), kArtSize / 2);
        // Fractions of the figure's box.
        const auto l_cover = [&](double x0, double y0, double x1, double y1) {
            return FigureCover(l_picture, (b.left + x0 * b.Width()) / kArtSize, (b.top + y0 * b.Height()) / kArtSize,
                         (b.left + x1 * b.Width()) / kArtSize, (b.top + y1 * b.Height()) / kArtSize);
        };
        EXPECT_GT(l_cover(0.4, 0.02, 0.6, 0.1), 0.8) << "no head";
        EXPECT_LT(l_cover(0.0, 0.02, 0.15, 0.1), 0.2) << "the head is as wide as the figure";
        EXPECT_GT(l_cover(0.38, 0.2, 0.62, 0.4), 0.9) << "no torso";
        EXPECT_GT(l_cover(0.0, 0.25, 0.12, 0.45), 0.3) << "no arm on the left";
        EXPECT_GT(l_cover(0.88, 0.25, 1.0, 0.45), 0.3) << "no arm on the right";
        EXPECT_GT(l_cover(0.25, 0.75, 0.45, 0.95), 0.5) << "no leg on the left";
        EXPECT_GT(l_cover(0.55, 0.75, 0.75, 0.95), 0.5) << "no leg on the right";
        if (std::string(l_pBody) != "c_demo") {
            // The robe of the villager hides the gap.
            EXPECT_LT(l_cover(0.47, 0.85, 0.53, 0.97), 0.5) << "the legs are one block";
        }
    }
}

// Seen from the side, the stride and the passing of the legs put them in other places, while the
// head stays where it was (the two strides of a cycle mirror each other and look alike).
TEST_F(DemoArt, TheWalkMovesTheLegsBetweenFrames)
{
    for (const auto& [l_pBody, l_pWalk] : {std::pair{"pmo0", "walk"}, std::pair{"c_goblin", "cwalk"}}) {
        SCOPED_TRACE(l_pBody);
        const std::string l_sView = "--yaw 90 --pitch 0 --distance 4 --anim " + std::string(l_pWalk);
        const ArtPicture l_first = Draw(l_pBody, std::string(l_pBody) + "_walk_a", l_sView + " --time 0");
        const ArtPicture l_second = Draw(l_pBody, std::string(l_pBody) + "_walk_b", l_sView + " --time 0.25");
        const auto l_changed = [&](double y0, double y1) {
            int32_t l_nChanged = 0;
            int32_t l_nAll = 0;
            for (int32_t y = static_cast<int32_t>(y0 * kArtSize); y < static_cast<int32_t>(y1 * kArtSize); ++y) {
                for (int32_t x = 0; x < kArtSize; ++x) {
                    ++l_nAll;
                    l_nChanged += l_first.Figure(x, y) != l_second.Figure(x, y) ? 1 : 0;
                }
            }
            return static_cast<double>(l_nChanged) / l_nAll;
        };
        const FigureSpan b = FigureBox(l_first);
        const double l_fTop = static_cast<double>(b.top) / kArtSize;
        const double l_fBottom = static_cast<double>(b.bottom + 1) / kArtSize;
        const double l_fHigh = l_fBottom - l_fTop;
        // The body bobs a little as it walks, so the head's place shifts by a pixel or two; the legs
        // move far more than that.
        const double l_fLegs = l_changed(l_fBottom - l_fHigh * 0.35, l_fBottom);
        const double l_fHead = l_changed(l_fTop, l_fTop + l_fHigh * 0.12);
        EXPECT_GT(l_fLegs, 0.02) << "the legs stand still";
        // The goblin's hunched head sways with its shoulders; the player's stays nearly still.
        if (std::string(l_pBody) == "pmo0") {
            EXPECT_GT(l_fLegs, 2.0 * l_fHead) << "the whole body moves, not the legs";
        }
    }
}

// The goblin stands well below a man at the same distance, hunched, and its skin is green.
TEST_F(DemoArt, TheGoblinIsSmallerThanAManAndGreen)
{
    const ArtPicture l_man = Draw("pmo0", "pmo0_measure", "--yaw 180 --pitch 0 --distance 5");
    const ArtPicture l_goblin = Draw("c_goblin", "c_goblin_measure", "--yaw 180 --pitch 0 --distance 5");
    const FigureSpan l_manBox = FigureBox(l_man);
    const FigureSpan l_goblinBox = FigureBox(l_goblin);
    EXPECT_LT(l_goblinBox.Height(), l_manBox.Height() * 0.7);
    // The face: the middle of the top of the figure.
    int32_t l_nGreen = 0;
    int32_t l_nAll = 0;
    const int32_t l_nMiddle = (l_goblinBox.left + l_goblinBox.right) / 2;
    for (int32_t y = l_goblinBox.top + 2; y < l_goblinBox.top + l_goblinBox.Height() / 8; ++y) {
        for (int32_t x = l_nMiddle - 3; x <= l_nMiddle + 3; ++x) {
            const uint8_t* p = l_goblin.At(x, y);
            ++l_nAll;
            l_nGreen += p[1] > p[0] + 15 && p[1] > p[2] + 15 ? 1 : 0;
        }
    }
    EXPECT_GT(l_nGreen * 2, l_nAll) << "the goblin's face is not green";
}

// The chest's lid stands up once open: the top of the picture shows more of it.
TEST_F(DemoArt, TheChestsLidOpens)
{
    const std::string l_sView = "--yaw 180 --pitch 10 --distance 4 --anim ";
    const ArtPicture l_closed = Draw("demo_chest", "demo_chest_closed", l_sView + "close");
    const ArtPicture l_open = Draw("demo_chest", "demo_chest_open", l_sView + "open");
    EXPECT_GT(FigureBox(l_open).Height(), FigureBox(l_closed).Height() * 1.3);
}

// The yard's ground tile seen from above wears a texture with grain and patches, not one colour.
TEST_F(DemoArt, TheYardsGroundIsNoFlatColour)
{
    std::ifstream l_gridFile(std::string(QDV_SOURCE_DIR) + "/data/demo/tileset/demo_floor.tile");
    std::stringstream l_grid;
    l_grid << l_gridFile.rdbuf();
    std::string l_sModel;
    std::string l_sError;
    ASSERT_TRUE(TileGridModel(l_grid.str(), "demo_floor.tile", "demo_floor", l_sModel, l_sError)) << l_sError;
    ASSERT_TRUE(m_folder.WriteFile("demo_floor.mdl", l_sModel));
    const ArtPicture l_ground = Draw("demo_floor", "demo_floor_above", "--yaw 0 --pitch 89 --distance 6");
    double l_fSum = 0.0;
    double l_fSquares = 0.0;
    int32_t l_nCount = 0;
    for (int32_t y = kArtSize / 4; y < kArtSize * 3 / 4; ++y) {
        for (int32_t x = kArtSize / 4; x < kArtSize * 3 / 4; ++x) {
            const uint8_t* p = l_ground.At(x, y);
            const double l_fLight = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
            l_fSum += l_fLight;
            l_fSquares += l_fLight * l_fLight;
            ++l_nCount;
        }
    }
    const double l_fMean = l_fSum / l_nCount;
    const double l_fDeviation = std::sqrt(std::max(0.0, l_fSquares / l_nCount - l_fMean * l_fMean));
    EXPECT_GT(l_fMean, 40.0) << "the ground is dark";
    EXPECT_GT(l_fDeviation, 6.0) << "the ground is one flat colour";
    // And green: grass, not stone.
    const uint8_t* l_pMiddle = l_ground.At(kArtSize / 2, kArtSize / 2);
    EXPECT_GT(l_pMiddle[1], l_pMiddle[2]);
}

// The same seed gives the same bytes: two builds of the art are equal.
TEST_F(DemoArt, TheArtIsTheSameOnEveryBuild)
{
    const std::vector<ArtFile> l_first = DemoTextures();
    const std::vector<ArtFile> l_second = DemoTextures();
    ASSERT_EQ(l_first.size(), l_second.size());
    for (size_t i = 0; i < l_first.size(); ++i) {
        EXPECT_EQ(l_first[i].bytes, l_second[i].bytes) << l_first[i].name;
    }
    EXPECT_EQ(DemoModels().front().bytes, DemoModels().front().bytes);
}

}  // namespace
}  // namespace qdv::demobuild
