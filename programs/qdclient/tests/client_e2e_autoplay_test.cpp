// The client program plays the demo headless under its test driver: it joins the real server,
// enters the yard, draws the yard through a fixed camera into a picture, says what lies under
// screen points, and walks the player where the driver says.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "client_e2e_fixture.h"
#include "testsupport/keybifwriter.h"
#include "lumarin/camera.h"
#include "math3d/quaternion.h"

namespace qdv::test::client_e2e {
namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr uint16_t kModelType = 2002;
// Straight down onto the 30 x 30 yard from high enough to see all of it; the HUD stands along the
// screen's bottom (the quick bar, and the chat windows up to 234 pixels), so the eye stands south of
// the yard's middle and the whole yard shows above them.
constexpr float kEye[6] = {15.0f, 6.6f, 45.0f, 0.0f, 0.0f, 60.0f};

// A picture the client wrote: 24-bit, rows from the bottom, blue-green-red.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bytes;
    // Red, green, blue of the pixel, y from the top.
    std::array<int, 3> At(int32_t a_nX, int32_t a_nY) const
    {
        const size_t l_nAt = (static_cast<size_t>(height - 1 - a_nY) * width + a_nX) * 3;
        return {bytes[l_nAt + 2], bytes[l_nAt + 1], bytes[l_nAt]};
    }
};

bool ReadPicture(const std::string& a_sPath, Picture& r_picture)
{
    const std::string l_sFile = ReadText(a_sPath);
    if (l_sFile.size() < 18 || l_sFile[2] != 2 || static_cast<uint8_t>(l_sFile[16]) != 24) {
        return false;
    }
    r_picture.width = static_cast<uint8_t>(l_sFile[12]) | (static_cast<uint8_t>(l_sFile[13]) << 8);
    r_picture.height = static_cast<uint8_t>(l_sFile[14]) | (static_cast<uint8_t>(l_sFile[15]) << 8);
    const size_t l_nBytes = static_cast<size_t>(r_picture.width) * r_picture.height * 3;
    const size_t l_nStart = 18 + static_cast<uint8_t>(l_sFile[0]);
    if (l_sFile.size() < l_nStart + l_nBytes) {
        return false;
    }
    r_picture.bytes.assign(l_sFile.begin() + static_cast<std::ptrdiff_t>(l_nStart),
                           l_sFile.begin() + static_cast<std::ptrdiff_t>(l_nStart + l_nBytes));
    return true;
}

// The window pixel (y from the top) of a world point seen through the driver's camera: the engine's
// own projection of a camera placed the same way.
struct Eye {
    Eye()
    {
        m_camera.SetPosition(kEye[0], kEye[1], kEye[2]);
        m_camera.SetOrientation(EulerToQuaternion(kEye[3], kEye[4], 0.0f));
        m_camera.SetFieldOfView(kEye[5]);
        m_camera.SetViewport(0, 0, kWidth, kHeight);
        m_camera.SetNearFar(0.1f, 100.0f);
    }
    std::pair<int32_t, int32_t> Pixel(float a_fX, float a_fY, float a_fZ)
    {
        const Vector l_vScreen = m_camera.WorldToScreen(Vector{a_fX, a_fY, a_fZ}, 0);
        return {static_cast<int32_t>(std::lround(l_vScreen.x)), kHeight - 1 - static_cast<int32_t>(std::lround(l_vScreen.y))};
    }
    Camera m_camera{"autoplayeye"};
};

// The demo's flat colours after the yard's light: the floor is a green ground, the blocks grey stone.
bool IsFloor(const std::array<int, 3>& a_rgb)
{
    return a_rgb[1] >= 90 && a_rgb[1] <= 200 && a_rgb[1] > a_rgb[0] + 15 && a_rgb[1] > a_rgb[2] + 40;
}
bool IsStone(const std::array<int, 3>& a_rgb)
{
    const int l_nHigh = std::max({a_rgb[0], a_rgb[1], a_rgb[2]});
    const int l_nLow = std::min({a_rgb[0], a_rgb[1], a_rgb[2]});
    return l_nHigh > 40 && l_nHigh - l_nLow < 30;
}

// Anything the light reaches on the ground round the yard (the clear colour is black).
bool IsLit(const std::array<int, 3>& a_rgb)
{
    return std::max({a_rgb[0], a_rgb[1], a_rgb[2]}) > 20;
}

// The chest's colours after the light: its iron bands a dark grey with a little blue, its planks brown.
bool IsChest(const std::array<int, 3>& a_rgb)
{
    const int r = a_rgb[0];
    const int g = a_rgb[1];
    const int b = a_rgb[2];
    const bool l_bLid = r >= 30 && r <= 120 && std::abs(r - g) <= 6 && b >= r && b - r <= 12;
    const bool l_bBody = r >= 40 && r > g + 12 && g > b + 12;
    return l_bLid || l_bBody;
}

// The share of pixels of the projected box (world corners) that pass the test.
double Share(const Picture& a_picture, Eye& r_eye, float a_fX0, float a_fY0, float a_fX1, float a_fY1, float a_fZ,
             const std::function<bool(const std::array<int, 3>&)>& a_pTest)
{
    const auto [l_nLeft, l_nTop] = r_eye.Pixel(a_fX0, a_fY1, a_fZ);
    const auto [l_nRight, l_nBottom] = r_eye.Pixel(a_fX1, a_fY0, a_fZ);
    int l_nPassed = 0;
    int l_nAll = 0;
    for (int32_t y = std::min(l_nTop, l_nBottom) + 1; y < std::max(l_nTop, l_nBottom); ++y) {
        for (int32_t x = std::min(l_nLeft, l_nRight) + 1; x < std::max(l_nLeft, l_nRight); ++x) {
            if (x >= 0 && y >= 0 && x < a_picture.width && y < a_picture.height) {
                ++l_nAll;
                l_nPassed += a_pTest(a_picture.At(x, y)) ? 1 : 0;
            }
        }
    }
    return l_nAll == 0 ? 0.0 : static_cast<double>(l_nPassed) / l_nAll;
}

// The player's position as a shot line of the driver gives it ("shot <name> player at x y z").
bool ShotPosition(const std::string& a_sOutput, const std::string& a_sShot, float& r_fX, float& r_fY)
{
    const std::string l_sKey = "autoplay: shot " + a_sShot + " player at ";
    const size_t l_nAt = a_sOutput.find(l_sKey);
    if (l_nAt == std::string::npos) {
        return false;
    }
    return std::sscanf(a_sOutput.c_str() + l_nAt + l_sKey.size(), "%f %f", &r_fX, &r_fY) == 2;
}

// The share of pixels of the projected box that differ between two pictures of the same view by
// more than a rounding: what moved there (the ground wears a texture, so no one colour tells it).
double ChangedShare(const Picture& a_first, const Picture& a_second, Eye& r_eye, float a_fX, float a_fY, float a_fZ)
{
    const auto [l_nLeft, l_nTop] = r_eye.Pixel(a_fX - 0.25f, a_fY + 0.25f, a_fZ);
    const auto [l_nRight, l_nBottom] = r_eye.Pixel(a_fX + 0.25f, a_fY - 0.25f, a_fZ);
    int l_nChanged = 0;
    int l_nAll = 0;
    for (int32_t y = std::min(l_nTop, l_nBottom) + 1; y < std::max(l_nTop, l_nBottom); ++y) {
        for (int32_t x = std::min(l_nLeft, l_nRight) + 1; x < std::max(l_nLeft, l_nRight); ++x) {
            if (x >= 0 && y >= 0 && x < a_first.width && y < a_first.height) {
                const auto l_a = a_first.At(x, y);
                const auto l_b = a_second.At(x, y);
                ++l_nAll;
                l_nChanged += std::abs(l_a[0] - l_b[0]) > 6 || std::abs(l_a[1] - l_b[1]) > 6 ||
                                      std::abs(l_a[2] - l_b[2]) > 6
                                  ? 1
                                  : 0;
            }
        }
    }
    return l_nAll == 0 ? 0.0 : static_cast<double>(l_nChanged) / l_nAll;
}

// The mean colour of the projected box of half a unit round a point.
std::array<double, 3> MeanColour(const Picture& a_picture, Eye& r_eye, float a_fX, float a_fY, float a_fZ)
{
    const auto [l_nLeft, l_nTop] = r_eye.Pixel(a_fX - 0.25f, a_fY + 0.25f, a_fZ);
    const auto [l_nRight, l_nBottom] = r_eye.Pixel(a_fX + 0.25f, a_fY - 0.25f, a_fZ);
    std::array<double, 3> l_sum{0.0, 0.0, 0.0};
    int l_nAll = 0;
    for (int32_t y = std::min(l_nTop, l_nBottom) + 1; y < std::max(l_nTop, l_nBottom); ++y) {
        for (int32_t x = std::min(l_nLeft, l_nRight) + 1; x < std::max(l_nLeft, l_nRight); ++x) {
            if (x >= 0 && y >= 0 && x < a_picture.width && y < a_picture.height) {
                const auto l_rgb = a_picture.At(x, y);
                ++l_nAll;
                for (int c = 0; c < 3; ++c) {
                    l_sum[static_cast<size_t>(c)] += l_rgb[static_cast<size_t>(c)];
                }
            }
        }
    }
    for (double& r_fValue : l_sum) {
        r_fValue /= std::max(l_nAll, 1);
    }
    return l_sum;
}

// The server id of a pick line that answered an object of that name ("<key>object <id> <name>"); 0
// when the line is not there or answered something else.
uint32_t PickedObject(const std::string& a_sOutput, const std::string& a_sKey, const std::string& a_sName)
{
    const std::string l_sKey = a_sKey + "object ";
    const size_t l_nAt = a_sOutput.find(l_sKey);
    if (l_nAt == std::string::npos) {
        return 0;
    }
    unsigned long l_nId = 0;
    char l_aName[64] = {};
    if (std::sscanf(a_sOutput.c_str() + l_nAt + l_sKey.size(), "%lu %63[^\n]", &l_nId, l_aName) != 2 ||
        a_sName != l_aName) {
        return 0;
    }
    return static_cast<uint32_t>(l_nId);
}

size_t LinesNaming(const std::string& a_sLog, const std::string& a_sText)
{
    size_t l_nLines = 0;
    std::istringstream l_lines(a_sLog);
    for (std::string l_sLine; std::getline(l_lines, l_sLine);) {
        l_nLines += l_sLine.find(a_sText) != std::string::npos ? 1 : 0;
    }
    return l_nLines;
}

// The chest of the yard: its box seen from above, its lid's top 0.8 above the ground.
constexpr float kChest[5] = {11.4f, 3.6f, 12.6f, 4.4f, 0.8f};

class ClientAutoplayEndToEnd : public ClientEndToEnd {
protected:
    void WriteDriver(const std::vector<std::string>& a_lines)
    {
        std::string l_sText;
        for (const std::string& r_sLine : a_lines) {
            l_sText += r_sLine + "\n";
        }
        ASSERT_TRUE(m_install.WriteFile("autoplay.txt", l_sText));
    }
    std::string CameraLine() const
    {
        std::string l_sLine = "camera";
        for (const float l_fValue : kEye) {
            l_sLine += " " + std::to_string(l_fValue);
        }
        return l_sLine;
    }
    // The settings of a player of the demo: its ready character in the vault, as the demo
    // installation has it, and a window of the picture's size.
    void WriteSettings()
    {
        ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", "[Profile]\nClient Port=" + std::to_string(FreeUdpPort()) +
                                                             "\nPlayer Name=Ada\n"));
        ASSERT_TRUE(fs::copy_file(m_sGame + "/localvault/demo_hero.bic", m_install.Path("localvault/demo_hero.bic"),
                                  fs::copy_options::overwrite_existing));
        ASSERT_TRUE(m_install.WriteFile("qdv.ini", "[Display Options]\nFullScreen=0\nWidth=" + std::to_string(kWidth) +
                                                       "\nHeight=" + std::to_string(kHeight) + "\n"));
    }
    // The driver the runs share: the yard from above, what lies under the pillar and the open
    // ground, a walk to the well (about 14 units at walking speed; the driver waits 12 s, so that a
    // loaded machine still sees the end).
    void WriteYardDriver()
    {
        const auto [l_nPillarX, l_nPillarY] = m_eye.Pixel(15.0f, 15.0f, 3.0f);
        const auto [l_nFloorX, l_nFloorY] = m_eye.Pixel(5.0f, 25.0f, 0.0f);
        const auto [l_nChestX, l_nChestY] =
            m_eye.Pixel((kChest[0] + kChest[2]) * 0.5f, (kChest[1] + kChest[3]) * 0.5f, kChest[4]);
        const auto l_pick = [](int32_t a_nX, int32_t a_nY) {
            return "pick " + std::to_string(a_nX) + " " + std::to_string(a_nY);
        };
        m_sPillarPick = "autoplay: " + l_pick(l_nPillarX, l_nPillarY) + ": ";
        m_sFloorPick = "autoplay: " + l_pick(l_nFloorX, l_nFloorY) + ": ";
        m_sChestPick = "autoplay: " + l_pick(l_nChestX, l_nChestY) + ": ";
        const std::string l_sSize = " " + std::to_string(kWidth) + " " + std::to_string(kHeight);
        ASSERT_NO_FATAL_FAILURE(WriteDriver({"wait-area", CameraLine(), "wait 500", "shot yard" + l_sSize,
                                             l_pick(l_nPillarX, l_nPillarY), l_pick(l_nFloorX, l_nFloorY),
                                             l_pick(l_nChestX, l_nChestY), "walk 5 15", "wait 12000",
                                             "shot walked" + l_sSize, "quit"}));
    }

    // What every run shows: the picks, the yard's picture and the player's model before and after
    // its walk; the chest stands in the picture and answers its pick, or, with a_bChestModel false,
    // shows the ground beneath it and answers nothing. r_fX, r_fY: where the client had the player at
    // the second picture.
    void CheckYardRun(const std::string& a_sOutput, bool a_bChestModel, float& r_fX, float& r_fY)
    {
        // What the server sent through the join (the whole quick bar among it) was read to its end.
        const std::string l_sLog = ClientLog();
        EXPECT_EQ(LinesNaming(l_sLog, "Client message"), 0u) << l_sLog;
        // The demo brings every effect row the client shows; only a run without the chest's model
        // names a model it misses.
        EXPECT_EQ(LinesNaming(l_sLog, "beyond the"), 0u) << l_sLog;
        EXPECT_EQ(LinesNaming(l_sLog, "Failed to load"), a_bChestModel ? 0u : 1u) << l_sLog;
        EXPECT_NE(a_sOutput.find(m_sPillarPick + "static wall"), std::string::npos) << a_sOutput;
        EXPECT_NE(a_sOutput.find(m_sFloorPick + "nothing"), std::string::npos) << a_sOutput;
        Picture l_yard;
        ASSERT_TRUE(ReadPicture(m_install.Path("yard.tga"), l_yard)) << "no picture of the yard";
        ASSERT_EQ(l_yard.width, kWidth);
        ASSERT_EQ(l_yard.height, kHeight);
        EXPECT_GE(Share(l_yard, m_eye, 14.0f, 14.0f, 16.0f, 16.0f, 3.0f, &IsStone), 0.6) << "the pillar's top";
        EXPECT_GE(Share(l_yard, m_eye, 3.0f, 22.0f, 7.0f, 27.0f, 0.0f, &IsFloor), 0.9) << "open ground";
        // The border scenery beyond the yard's south edge takes the sun as the yard does.
        EXPECT_GE(Share(l_yard, m_eye, 10.0f, -4.0f, 20.0f, -1.0f, 0.0f, &IsLit), 0.9) << "the border";
        if (a_bChestModel) {
            EXPECT_GE(Share(l_yard, m_eye, kChest[0], kChest[1], kChest[2], kChest[3], kChest[4], &IsChest), 0.6)
                << "the chest";
            EXPECT_NE(PickedObject(a_sOutput, m_sChestPick, "Old Chest"), 0u) << a_sOutput;
        } else {
            // The chest stands on the path's southern edge: its southern half on grass.
            EXPECT_GE(Share(l_yard, m_eye, kChest[0], kChest[1], kChest[2], 4.0f, 0.0f, &IsFloor), 0.9)
                << "the ground where the chest stands without its model";
            EXPECT_NE(a_sOutput.find(m_sChestPick + "nothing"), std::string::npos) << a_sOutput;
        }

        float l_fStartX = 0.0f;
        float l_fStartY = 0.0f;
        ASSERT_TRUE(ShotPosition(a_sOutput, "yard", l_fStartX, l_fStartY)) << a_sOutput;
        ASSERT_TRUE(ShotPosition(a_sOutput, "walked", r_fX, r_fY)) << a_sOutput;
        Picture l_walked;
        ASSERT_TRUE(ReadPicture(m_install.Path("walked.tga"), l_walked)) << "no picture after the walk";
        // The model stands about half a unit wide; seen from above, its box changes between the two
        // pictures where it stood and where it went.
        EXPECT_GE(ChangedShare(l_yard, l_walked, m_eye, l_fStartX, l_fStartY, 1.0f), 0.3)
            << "the player's model before the walk";
        EXPECT_GE(ChangedShare(l_walked, l_yard, m_eye, r_fX, r_fY, 1.0f), 0.3) << "the player's model at the well";
        // Where it stood the ground shows again: its mean colour is that of the same path a unit and a
        // half to either side.
        const std::array<double, 3> l_left = MeanColour(l_walked, m_eye, l_fStartX - 1.5f, l_fStartY, 0.0f);
        const std::array<double, 3> l_right = MeanColour(l_walked, m_eye, l_fStartX + 1.5f, l_fStartY, 0.0f);
        const std::array<double, 3> l_stood = MeanColour(l_walked, m_eye, l_fStartX, l_fStartY, 0.0f);
        for (size_t c = 0; c < 3; ++c) {
            EXPECT_NEAR(l_stood[c], (l_left[c] + l_right[c]) * 0.5, 12.0) << "the player's model where it stood";
        }
    }

    Eye m_eye;
    std::string m_sPillarPick;
    std::string m_sFloorPick;
    std::string m_sChestPick;
};

TEST_F(ClientAutoplayEndToEnd, TheHeadlessClientDrawsTheYardPicksWhatItShowsAndWalks)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(WriteSettings());
    ASSERT_NO_FATAL_FAILURE(WriteYardDriver());
    ASSERT_NO_FATAL_FAILURE(EnterWatcher("Bob"));
    ChildProcess l_client(QDV_QDCLIENT_PATH, m_install.Root(),
                          {"--headless", "+connect", "127.0.0.1:" + std::to_string(m_nPort), "--autoplay",
                           m_install.Path("autoplay.txt")},
                          ClientEnvironment({std::string("QDCLIENT_PASSWORD=") + kPassword}));
    ASSERT_TRUE(l_client.Started());
    ASSERT_TRUE(l_client.WaitFor("autoplay: in area", 40000)) << l_client.Output();
    // The witness follows the game while the client walks, so that the server's word on where the
    // player stood is read around the time of the client's picture, not after later fights.
    using Clock = std::chrono::steady_clock;
    std::vector<std::pair<Clock::time_point, std::array<float, 2>>> l_adaSeen;
    const auto l_followAda = [&] {
        for (const auto& [l_nId, r_seen] : m_watcher->Objects()) {
            if (r_seen.type == 5 && r_seen.name.find("Ada") != std::string::npos) {
                l_adaSeen.push_back({Clock::now(), {r_seen.position[0], r_seen.position[1]}});
            }
        }
        return false;
    };
    const Clock::time_point l_walkDeadline = Clock::now() + std::chrono::milliseconds(30000);
    bool l_bShot = false;
    while (!(l_bShot = l_client.WaitFor("autoplay: shot walked", 5)) && Clock::now() < l_walkDeadline) {
        m_watcher->WaitFor(l_followAda, 5);
    }
    ASSERT_TRUE(l_bShot) << l_client.Output();
    const Clock::time_point l_shotTime = Clock::now();
    m_watcher->WaitFor(l_followAda, 1000);
    EXPECT_EQ(l_client.Wait(20000), 0) << l_client.Output();
    float l_fX = 0.0f;
    float l_fY = 0.0f;
    ASSERT_NO_FATAL_FAILURE(CheckYardRun(l_client.Output(), true, l_fX, l_fY));
    // The chest the pick answered is the one the witness knows.
    uint32_t l_nChest = 0;
    EXPECT_TRUE(m_watcher->WaitFor(
        [&] {
            for (const auto& [l_nId, r_seen] : m_watcher->Objects()) {
                if (r_seen.type == 9 && r_seen.name == "Old Chest") {
                    l_nChest = l_nId;
                }
            }
            return l_nChest != 0;
        },
        kStepMs))
        << "the witness does not know the chest";
    EXPECT_EQ(PickedObject(l_client.Output(), m_sChestPick, "Old Chest"), l_nChest);

    // The server's word on where the player went, as the witness saw it from two seconds before the
    // client's picture to one second after it.
    bool l_bAtWell = false;
    float l_fNearest = 1e9f;
    for (const auto& [l_when, r_at] : l_adaSeen) {
        l_bAtWell = l_bAtWell || std::hypot(r_at[0] - 5.0f, r_at[1] - 15.0f) < 1.0f;
        if (l_when >= l_shotTime - std::chrono::seconds(2)) {
            l_fNearest = std::min(l_fNearest, std::hypot(l_fX - r_at[0], l_fY - r_at[1]));
        }
    }
    EXPECT_TRUE(l_bAtWell) << "the server's creature did not walk to the well";
    EXPECT_LT(l_fNearest, 0.5f) << "the client shows the player at " << l_fX << ", " << l_fY;
}

TEST_F(ClientAutoplayEndToEnd, InSinglePlayerTheClientsOwnServerPlaysTheSameRun)
{
    ASSERT_NO_FATAL_FAILURE(WriteSettings());
    ASSERT_NO_FATAL_FAILURE(WriteYardDriver());
    ChildProcess l_client(QDV_QDCLIENT_PATH, m_install.Root(),
                          {"--headless", "+LoadNewModule", "demo", "--autoplay", m_install.Path("autoplay.txt")},
                          ClientEnvironment());
    ASSERT_TRUE(l_client.Started());
    ASSERT_TRUE(l_client.WaitFor("autoplay: in area", 40000)) << l_client.Output();
    ASSERT_TRUE(l_client.WaitFor("autoplay: shot walked", 30000)) << l_client.Output();
    EXPECT_EQ(l_client.Wait(20000), 0) << l_client.Output();
    float l_fX = 0.0f;
    float l_fY = 0.0f;
    ASSERT_NO_FATAL_FAILURE(CheckYardRun(l_client.Output(), true, l_fX, l_fY));
    // The goblin may reach the well first: the player then steps into reach of it to fight back
    // (about two units), which a walk that never reached the well (ten units away) is not.
    EXPECT_LT(std::hypot(l_fX - 5.0f, l_fY - 15.0f), 2.5f) << "the player walked to " << l_fX << ", " << l_fY;
}

TEST_F(ClientAutoplayEndToEnd, WithoutTheChestsModelTheRunGoesOnAndShowsTheGroundThere)
{
    // The client's installation loses the chest's model from its base data.
    std::string l_sKey = ReadText(m_install.Path("chitin.key"));
    ASSERT_TRUE(DropKey(l_sKey, "demo_chest", kModelType)) << "the demo's base data lists no chest model";
    ASSERT_TRUE(m_install.WriteFile("chitin.key", l_sKey));
    ASSERT_NO_FATAL_FAILURE(WriteSettings());
    ASSERT_NO_FATAL_FAILURE(WriteYardDriver());
    ChildProcess l_client(QDV_QDCLIENT_PATH, m_install.Root(),
                          {"--headless", "+LoadNewModule", "demo", "--autoplay", m_install.Path("autoplay.txt")},
                          ClientEnvironment());
    ASSERT_TRUE(l_client.Started());
    ASSERT_TRUE(l_client.WaitFor("autoplay: in area", 40000)) << l_client.Output();
    ASSERT_TRUE(l_client.WaitFor("autoplay: shot walked", 30000)) << l_client.Output();
    EXPECT_EQ(l_client.Wait(20000), 0) << l_client.Output();
    float l_fX = 0.0f;
    float l_fY = 0.0f;
    ASSERT_NO_FATAL_FAILURE(CheckYardRun(l_client.Output(), false, l_fX, l_fY));
    EXPECT_LT(std::hypot(l_fX - 5.0f, l_fY - 15.0f), 1.0f) << "the player walked to " << l_fX << ", " << l_fY;
    const std::string l_sLog = ClientLog();
    EXPECT_EQ(LinesNaming(l_sLog, "demo_chest"), 1u) << l_sLog;
    EXPECT_EQ(LinesNaming(l_sLog, "Failed to load Placeable model demo_chest.mdl"), 1u) << l_sLog;
}

TEST_F(ClientAutoplayEndToEnd, AWrongCommandFileEndsTheRunWithItsLineAndAFailure)
{
    ASSERT_NO_FATAL_FAILURE(WriteSettings());
    ASSERT_NO_FATAL_FAILURE(WriteDriver({"wait-area", "walk 5 fifteen"}));
    ChildProcess l_client(QDV_QDCLIENT_PATH, m_install.Root(),
                          {"--headless", "+LoadNewModule", "demo", "--autoplay", m_install.Path("autoplay.txt")},
                          ClientEnvironment());
    ASSERT_TRUE(l_client.Started());
    EXPECT_NE(l_client.Wait(20000), 0) << l_client.Output();
}

}  // namespace
}  // namespace qdv::test::client_e2e
