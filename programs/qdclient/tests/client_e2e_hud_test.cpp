// The HUD on the demo: the client program joins the real server headless at 1024 x 768, its in-game
// screen stands over the yard in the demo GUI content's flat colours, and a click on the ground walks
// the player's creature there through the player's own input path while a click on the quick bar
// and a key of an empty slot send nothing. Every rectangle is worked out from the content's sizes
// and placements, not from a stored picture.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client_e2e_fixture.h"
#include "lumarin/camera.h"
#include "math3d/quaternion.h"

namespace qdv::test::client_e2e {
namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
// Straight down onto the middle of the 30 x 30 yard.
constexpr float kEye[6] = {15.0f, 15.0f, 45.0f, 0.0f, 0.0f, 60.0f};
// The well's waypoint, where the click sends the player.
constexpr float kWell[2] = {5.0f, 15.0f};
constexpr float kPlayerWalkRate = 2.0f;

using Rgb = std::array<int, 3>;

// The demo GUI content's colours (data/demo/gui/hud/hud.models).
constexpr Rgb kQuickBarPanel{24, 36, 140};
constexpr Rgb kQuickBarButton{52, 84, 220};
constexpr Rgb kCompass{150, 40, 170};
constexpr Rgb kCompassNeedle{240, 210, 40};
constexpr Rgb kChatWindow{30, 22, 14};
constexpr Rgb kChatBar{130, 70, 10};
constexpr Rgb kWalkMarker{0, 230, 230};
// The party bar's panel and buttons (hud.models), the hero's portrait on it (po_hu_f_01_, the row
// HumanF1 of data/demo/gui/chargen/portraits.pictures) and a member's entry and picture
// (data/demo/gui/party/party.models).
constexpr Rgb kPartyBarPanel{200, 30, 60};
constexpr Rgb kPartyBarPortrait{140, 60, 110};
constexpr Rgb kPartyBarButton{191, 71, 87};
constexpr Rgb kPartyMember{120, 20, 40};
constexpr Rgb kPartyMemberPicture{230, 180, 180};

bool Near(const Rgb& a_rgb, const Rgb& a_want)
{
    for (int i = 0; i < 3; ++i) {
        if (std::abs(a_rgb[i] - a_want[i]) > 4) {
            return false;
        }
    }
    return true;
}

// A caption's glyphs are white, the icons of filled slots too.
bool IsWhite(const Rgb& a_rgb)
{
    return std::min({a_rgb[0], a_rgb[1], a_rgb[2]}) >= 200;
}

bool IsQuickBar(const Rgb& a_rgb)
{
    return Near(a_rgb, kQuickBarPanel) || Near(a_rgb, kQuickBarButton) || IsWhite(a_rgb);
}
bool IsCompass(const Rgb& a_rgb) { return Near(a_rgb, kCompass) || Near(a_rgb, kCompassNeedle); }
// The chat windows are 96 % opaque: each channel is the window's share of its colour plus at most
// the rest of whatever lies behind.
constexpr double kChatOpacity = 0.96;
bool IsChatOver(const Rgb& a_rgb, const Rgb& a_window)
{
    for (int i = 0; i < 3; ++i) {
        const double l_fLow = kChatOpacity * a_window[i] - 4.0;
        const double l_fHigh = kChatOpacity * a_window[i] + (1.0 - kChatOpacity) * 255.0 + 4.0;
        if (a_rgb[i] < l_fLow || a_rgb[i] > l_fHigh) {
            return false;
        }
    }
    return true;
}
bool IsChat(const Rgb& a_rgb) { return IsChatOver(a_rgb, kChatWindow) || Near(a_rgb, kChatBar) || IsWhite(a_rgb); }
// Where the view behind shows through, the window is not its own flat colour.
bool ShowsThrough(const Rgb& a_rgb) { return IsChatOver(a_rgb, kChatWindow) && !Near(a_rgb, kChatWindow); }
bool IsPartyBar(const Rgb& a_rgb)
{
    return Near(a_rgb, kPartyBarPanel) || Near(a_rgb, kPartyBarPortrait) || Near(a_rgb, kPartyBarButton) ||
           Near(a_rgb, kPartyMember) || Near(a_rgb, kPartyMemberPicture) || IsWhite(a_rgb);
}
bool IsHud(const Rgb& a_rgb) { return IsQuickBar(a_rgb) || IsCompass(a_rgb) || IsChat(a_rgb) || IsPartyBar(a_rgb); }

// A picture the client wrote: 24-bit, rows from the bottom, blue-green-red.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bytes;
    // y counted from the bottom, as the GUI places its panels.
    Rgb FromBottom(int32_t a_nX, int32_t a_nY) const
    {
        const size_t l_nAt = (static_cast<size_t>(a_nY) * static_cast<size_t>(width) + static_cast<size_t>(a_nX)) * 3;
        return {bytes[l_nAt + 2], bytes[l_nAt + 1], bytes[l_nAt]};
    }
    // The share of the pixels of the rectangle (x, y from the bottom, width, height) that pass.
    double Share(int32_t a_nX, int32_t a_nY, int32_t a_nWidth, int32_t a_nHeight,
                 const std::function<bool(const Rgb&)>& a_pTest) const
    {
        int l_nPassed = 0;
        int l_nAll = 0;
        for (int32_t y = std::max(a_nY, 0); y < std::min(a_nY + a_nHeight, height); ++y) {
            for (int32_t x = std::max(a_nX, 0); x < std::min(a_nX + a_nWidth, width); ++x) {
                ++l_nAll;
                l_nPassed += a_pTest(FromBottom(x, y)) ? 1 : 0;
            }
        }
        return l_nAll == 0 ? 0.0 : static_cast<double>(l_nPassed) / l_nAll;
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
    const size_t l_nBytes = static_cast<size_t>(r_picture.width) * static_cast<size_t>(r_picture.height) * 3;
    const size_t l_nStart = 18 + static_cast<uint8_t>(l_sFile[0]);
    if (l_sFile.size() < l_nStart + l_nBytes) {
        return false;
    }
    r_picture.bytes.assign(l_sFile.begin() + static_cast<std::ptrdiff_t>(l_nStart),
                           l_sFile.begin() + static_cast<std::ptrdiff_t>(l_nStart + l_nBytes));
    return true;
}

// The window pixel (y from the top) of a point of the ground seen through the driver's camera: the
// engine's own projection of a camera placed the same way.
std::pair<int32_t, int32_t> GroundPixel(float a_fX, float a_fY)
{
    Camera l_camera("hudeye");
    l_camera.SetPosition(kEye[0], kEye[1], kEye[2]);
    l_camera.SetOrientation(EulerToQuaternion(kEye[3], kEye[4], 0.0f));
    l_camera.SetFieldOfView(kEye[5]);
    l_camera.SetViewport(0, 0, kWidth, kHeight);
    l_camera.SetNearFar(0.1f, 100.0f);
    const Vector l_vScreen = l_camera.WorldToScreen(Vector{a_fX, a_fY, 0.0f}, 0);
    return {static_cast<int32_t>(std::lround(l_vScreen.x)), kHeight - 1 - static_cast<int32_t>(std::lround(l_vScreen.y))};
}

// The HUD's places at 1024 x 768, from the content and the panels' placement (y from the bottom).
struct HudRect {
    const char* name;
    int32_t x, y, width, height;
    bool (*test)(const Rgb&);
};
// The quick bar: 800 wide in the middle of the bottom edge, in its 36-pixel band.
constexpr HudRect kQuickBar{"quick bar", (kWidth - 800) / 2, 0, 800, 36, &IsQuickBar};
// The compass's viewport: 80 from the right edge, 56 up, 80 x 75.
constexpr HudRect kCompassRect{"compass", kWidth - 80, 56, 80, 75, &IsCompass};
// The chat windows, split as in multiplayer: 360 each, hanging from their top at 134 with the bar
// there down to the quick bar's band.
constexpr HudRect kLeftChat{"left chat window", 0, 36, 360, 98, &IsChat};
constexpr HudRect kRightChat{"right chat window", 360, 36, 360, 98, &IsChat};
// The party bar: 80 wide at the right edge, hanging 300 down from its place, which the bands of
// the quick bar and the compass (111 pixels) and, while it is open, the chat prompt (20 more) push
// down from the top: the part it covers either way, below the portrait (8 to 84 pixels under the
// bar's top, which may stand 20 pixels lower). The portrait shows the character's rendered face, a
// picture and no colour of the bar's; the screens' cases check that the face is there.
constexpr HudRect kPartyBarBelowPortrait{"party bar below its portrait", kWidth - 80, kHeight - 411, 80, 176, &IsPartyBar};

class ClientHudEndToEnd : public ClientEndToEnd {
protected:
    void WriteSettings()
    {
        ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", "[Profile]\nClient Port=" + std::to_string(FreeUdpPort()) +
                                                             "\nPlayer Name=Ada\n"));
        ASSERT_TRUE(fs::copy_file(m_sGame + "/localvault/demo_hero.bic", m_install.Path("localvault/demo_hero.bic"),
                                  fs::copy_options::overwrite_existing));
        ASSERT_TRUE(m_install.WriteFile("qdv.ini", "[Display Options]\nFullScreen=0\nWidth=" + std::to_string(kWidth) +
                                                       "\nHeight=" + std::to_string(kHeight) + "\n"));
    }
    void WriteDriver(const std::vector<std::string>& a_lines)
    {
        std::string l_sText;
        for (const std::string& r_sLine : a_lines) {
            l_sText += r_sLine + "\n";
        }
        ASSERT_TRUE(m_install.WriteFile("autoplay.txt", l_sText));
    }
    static std::string CameraLine()
    {
        std::string l_sLine = "camera";
        for (const float l_fValue : kEye) {
            l_sLine += " " + std::to_string(l_fValue);
        }
        return l_sLine;
    }
    static std::string Size() { return " " + std::to_string(kWidth) + " " + std::to_string(kHeight); }

    // The player's creature as the witness last saw it; null before it did.
    const SeenObject* Ada() const
    {
        for (const auto& [l_nId, r_seen] : m_watcher->Objects()) {
            if (r_seen.type == 5 && r_seen.name.find("Ada") != std::string::npos && r_seen.present) {
                return &r_seen;
            }
        }
        return nullptr;
    }
    // Follows the game through the witness until the client logs the line (or the time is up).
    bool FollowUntil(ChildProcess& r_client, const std::string& a_sLine, int a_nMilliseconds)
    {
        const auto l_end = std::chrono::steady_clock::now() + std::chrono::milliseconds(a_nMilliseconds);
        while (!r_client.WaitFor(a_sLine, 5)) {
            if (std::chrono::steady_clock::now() > l_end) {
                return false;
            }
            m_watcher->WaitFor([] { return false; }, 5);
        }
        return true;
    }
};

TEST_F(ClientHudEndToEnd, TheHudStandsOverTheYardAndAClickOnTheGroundWalksThePlayerThere)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(WriteSettings());
    const auto [l_nWellX, l_nWellY] = GroundPixel(kWell[0], kWell[1]);
    // Inside the quick bar, on an empty button; F12 (action 16) is a slot the default bar leaves empty.
    const int32_t l_nBarX = kQuickBar.x + 700;
    const int32_t l_nBarY = kHeight - 1 - 20;
    ASSERT_NO_FATAL_FAILURE(WriteDriver({"wait-area", CameraLine(), "wait 500", "shot hud" + Size(),
                                         "click " + std::to_string(l_nWellX) + " " + std::to_string(l_nWellY),
                                         "wait 200", "shot marker" + Size(), "wait 7000", "shot walked" + Size(),
                                         "click " + std::to_string(l_nBarX) + " " + std::to_string(l_nBarY),
                                         "key 16 1", "key 16 0", "wait 2500", "shot still" + Size(), "quit"}));
    ASSERT_NO_FATAL_FAILURE(EnterWatcher("Bob"));
    ChildProcess l_client(QDV_QDCLIENT_PATH, m_install.Root(),
                          {"--headless", "+connect", "127.0.0.1:" + std::to_string(m_nPort), "--autoplay",
                           m_install.Path("autoplay.txt")},
                          ClientEnvironment({std::string("QDCLIENT_PASSWORD=") + kPassword}));
    ASSERT_TRUE(l_client.Started());
    ASSERT_TRUE(FollowUntil(l_client, "autoplay: click " + std::to_string(l_nWellX), 40000)) << l_client.Output();
    const auto l_clicked = std::chrono::steady_clock::now();
    const SeenObject* l_pAda = Ada();
    ASSERT_NE(l_pAda, nullptr) << "the witness does not see the player's creature";
    const float l_fDistance = std::hypot(l_pAda->position[0] - kWell[0], l_pAda->position[1] - kWell[1]);
    // The server walks the creature there and stops it, by the time its walking speed gives and a second.
    const int l_nWalkMs = static_cast<int>(l_fDistance / kPlayerWalkRate * 1000.0f) + 1000;
    EXPECT_TRUE(m_watcher->WaitFor(
        [&] {
            const SeenObject* l_pNow = Ada();
            return l_pNow != nullptr &&
                   std::hypot(l_pNow->position[0] - kWell[0], l_pNow->position[1] - kWell[1]) < 0.5f;
        },
        l_nWalkMs))
        << "the creature did not reach the well within " << l_nWalkMs << " ms";
    EXPECT_LT(std::chrono::steady_clock::now() - l_clicked, std::chrono::milliseconds(l_nWalkMs));
    ASSERT_TRUE(FollowUntil(l_client, "autoplay: shot walked", 20000)) << l_client.Output();
    const SeenObject* l_pWalked = Ada();
    ASSERT_NE(l_pWalked, nullptr);
    const std::array<float, 3> l_atWell = l_pWalked->position;

    // Neither the click on the quick bar nor the key of an empty slot moves the creature.
    ASSERT_TRUE(FollowUntil(l_client, "autoplay: shot still", 20000)) << l_client.Output();
    const SeenObject* l_pStill = Ada();
    ASSERT_NE(l_pStill, nullptr);
    EXPECT_LT(std::hypot(l_pStill->position[0] - l_atWell[0], l_pStill->position[1] - l_atWell[1]), 0.05f)
        << "the creature moved to " << l_pStill->position[0] << ", " << l_pStill->position[1];
    EXPECT_EQ(l_client.Wait(20000), 0) << l_client.Output();
    EXPECT_NE(l_client.Output().find("autoplay: key 16 down"), std::string::npos) << l_client.Output();
    // Every GUI model and layout the HUD loaded came with the demo.
    const std::string l_sLog = ClientLog();
    EXPECT_EQ(l_sLog.find("not loaded"), std::string::npos) << l_sLog;
    EXPECT_EQ(l_sLog.find("Gui layout"), std::string::npos) << l_sLog;

    // The HUD over the yard, part by part, and the yard between the parts.
    Picture l_hud;
    ASSERT_TRUE(ReadPicture(m_install.Path("hud.tga"), l_hud)) << "no picture of the HUD";
    ASSERT_EQ(l_hud.width, kWidth);
    ASSERT_EQ(l_hud.height, kHeight);
    for (const HudRect& r_rect : {kQuickBar, kCompassRect, kLeftChat, kRightChat, kPartyBarBelowPortrait}) {
        EXPECT_GE(l_hud.Share(r_rect.x, r_rect.y, r_rect.width, r_rect.height, r_rect.test), 0.6) << r_rect.name;
    }
    // The chat windows stand all but opaque over the yard, so that the yard does not show behind
    // their text.
    for (const HudRect& r_rect : {kLeftChat, kRightChat}) {
        EXPECT_LE(l_hud.Share(r_rect.x, r_rect.y, r_rect.width, r_rect.height, &ShowsThrough), 0.05) << r_rect.name;
    }
    // Between the chat and the compass, above the quick bar; the yard's middle; the wide strip above
    // the chat: the yard, no part of the HUD.
    const std::pair<int32_t, int32_t> l_aYard[] = {{830, 100}, {512, 500}, {200, 600}, {600, 300}};
    for (const auto& [l_nX, l_nY] : l_aYard) {
        const Rgb l_rgb = l_hud.FromBottom(l_nX, l_nY);
        EXPECT_FALSE(IsHud(l_rgb)) << l_nX << ", " << l_nY << ": " << l_rgb[0] << " " << l_rgb[1] << " " << l_rgb[2];
        EXPECT_GT(std::max({l_rgb[0], l_rgb[1], l_rgb[2]}), 20) << "the lit yard at " << l_nX << ", " << l_nY;
    }

    // The walk marker stands where the click went. The yard's creatures pass the well on their
    // rounds and may stand on part of it, so a good share of the square around the point is enough.
    Picture l_marker;
    ASSERT_TRUE(ReadPicture(m_install.Path("marker.tga"), l_marker)) << "no picture after the click";
    EXPECT_GE(l_marker.Share(l_nWellX - 5, kHeight - 1 - l_nWellY - 5, 11, 11, [](const Rgb& c) { return Near(c, kWalkMarker); }),
              0.4)
        << "the walk marker at " << l_nWellX << ", " << l_nWellY;
}

// A capture file's lines: the start's time and, per record, its time, kind and the words after.
struct CaptureLine {
    int64_t time = 0;
    char kind = 0;
    std::vector<std::string> words;
};

bool ReadCaptureLines(const std::string& a_sText, int64_t& r_nStart, std::vector<CaptureLine>& r_lines)
{
    std::istringstream l_in(a_sText);
    std::string l_sLine;
    constexpr std::string_view kStart = "Start: ";
    if (!std::getline(l_in, l_sLine) || l_sLine.rfind(kStart, 0) != 0) {
        return false;
    }
    r_nStart = std::atoll(l_sLine.c_str() + kStart.size());
    while (std::getline(l_in, l_sLine)) {
        std::istringstream l_words(l_sLine);
        CaptureLine l_line;
        std::string l_sKind;
        // A message's bytes may run over several lines: what does not start a record is skipped.
        if (!(l_words >> l_line.time >> l_sKind) || l_sKind.size() != 1) {
            continue;
        }
        l_line.kind = l_sKind[0];
        for (std::string l_sWord; l_words >> l_sWord;) {
            l_line.words.push_back(l_sWord);
        }
        r_lines.push_back(std::move(l_line));
    }
    return true;
}

// The number after the last '_' of a playback screenshot's name ("<stem>_0042.tga"); -1 for others.
int ShotNumber(const std::string& a_sName)
{
    const size_t l_nAt = a_sName.rfind('_');
    if (l_nAt == std::string::npos || a_sName.size() < l_nAt + 9 || a_sName.compare(a_sName.size() - 4, 4, ".tga") != 0) {
        return -1;
    }
    return std::atoi(a_sName.substr(l_nAt + 1, 4).c_str());
}

TEST_F(ClientHudEndToEnd, ARecordedClickPlaysBackToTheEndOfTheCaptureWithAScreenshotRequestEachFrame)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(WriteSettings());
    const auto [l_nWellX, l_nWellY] = GroundPixel(kWell[0], kWell[1]);
    ASSERT_NO_FATAL_FAILURE(WriteDriver({"wait-area", CameraLine(), "wait 300",
                                         "click " + std::to_string(l_nWellX) + " " + std::to_string(l_nWellY),
                                         "wait 500", "quit"}));
    {
        ChildProcess l_client(QDV_QDCLIENT_PATH, m_install.Root(),
                              {"--headless", "-ecf", "capture", "+connect", "127.0.0.1:" + std::to_string(m_nPort),
                               "--autoplay", m_install.Path("autoplay.txt")},
                              ClientEnvironment({std::string("QDCLIENT_PASSWORD=") + kPassword}));
        ASSERT_TRUE(l_client.Started());
        EXPECT_EQ(l_client.Wait(40000), 0) << l_client.Output();
    }
    // The click stands among the game's messages as the select action's press and release.
    int64_t l_nStart = 0;
    std::vector<CaptureLine> l_lines;
    ASSERT_TRUE(ReadCaptureLines(ReadText(m_install.Path("capture.txt")), l_nStart, l_lines)) << "no capture file";
    ASSERT_FALSE(l_lines.empty());
    const auto l_find = [&](char a_cKind, const std::vector<std::string>& a_words, size_t a_nFrom) {
        for (size_t i = a_nFrom; i < l_lines.size(); ++i) {
            if (l_lines[i].kind == a_cKind && (a_words.empty() || l_lines[i].words == a_words)) {
                return i;
            }
        }
        return l_lines.size();
    };
    const size_t l_nPress = l_find('I', {"0", "1"}, 0);
    const size_t l_nRelease = l_find('I', {"0", "0"}, l_nPress);
    ASSERT_LT(l_nPress, l_lines.size()) << "no press of the select action";
    ASSERT_LT(l_nRelease, l_lines.size()) << "no release after the press";
    EXPECT_LT(l_find('M', {}, 0), l_nPress) << "the game's messages before the click";
    EXPECT_LT(l_find('M', {}, l_nRelease), l_lines.size()) << "and after it";

    // Played back without a server at 30 frames a second, every frame in play asks for a screenshot
    // until the last record played; then the client says the playback ended, runs on in real time and
    // asks for none. The pictures are counted by their numbers and removed as they come.
    m_server.Stop();
    const fs::path l_shots = m_install.Path("screenshots");
    ASSERT_TRUE(fs::create_directories(l_shots));
    ChildProcess l_player(QDV_QDCLIENT_PATH, m_install.Root(), {"--headless", "-epf", "capture"}, ClientEnvironment());
    ASSERT_TRUE(l_player.Started());
    int l_nLast = -1;
    auto l_collect = [&] {
        std::error_code l_error;
        for (const auto& r_entry : fs::directory_iterator(l_shots, l_error)) {
            l_nLast = std::max(l_nLast, ShotNumber(r_entry.path().filename().string()));
            fs::remove(r_entry.path(), l_error);
        }
    };
    constexpr const char* kEnded = "qdclient: playback ended";
    const auto l_end = std::chrono::steady_clock::now() + std::chrono::seconds(100);
    bool l_bEnded = false;
    while (!l_bEnded && std::chrono::steady_clock::now() < l_end) {
        // Reading its output keeps the client from blocking on a full pipe.
        l_bEnded = l_player.WaitFor(kEnded, 50);
        l_collect();
    }
    ASSERT_TRUE(l_bEnded) << "the playback never ended\n" << l_player.Output();
    // A second of real time after the end: no frame of it asks for a picture.
    const auto l_after = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < l_after) {
        l_player.WaitFor("no such line", 100);
        l_collect();
    }
    l_player.Terminate();
    const int64_t l_nLength = l_lines.back().time - l_nStart;
    const double l_fFrames = static_cast<double>(l_nLength) / (1000.0 / 30.0);
    // The frames that load the module step the playback's clock but ask for no picture, and their
    // number follows the machine's speed; from the click on, in the yard, every frame asks for one.
    const double l_fFramesFromTheClick =
        static_cast<double>(l_lines.back().time - l_lines[l_nPress].time) / (1000.0 / 30.0);
    EXPECT_GE(l_nLast + 1, static_cast<int>(l_fFramesFromTheClick * 0.9))
        << "the playback stopped before the capture's end";
    EXPECT_LE(l_nLast + 1, static_cast<int>(l_fFrames) + 3) << "screenshots went on after the playback";
}

}  // namespace
}  // namespace qdv::test::client_e2e
