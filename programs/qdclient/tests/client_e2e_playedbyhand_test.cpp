// The demo played by hand: the real client program, in single player and joined to a real qdhost,
// driven only through the window layer's pointer and keys. Every click lands where the screen shows
// what it is meant for (the driver projects an object, finds a caption, a radial entry or an item's
// icon where the toolkit drew it). Each case starts from the module's start and plays one stretch:
// walking and the elder's conversation, the chest's gem, the panels a player's keys open, the fight
// with the goblin from its radial menu, the cellar door and the merchant's charm, and a save that
// a load from the main menu brings back; on the host the elder's and the cellar's stretches come
// after the goblin's fight. Each step waits for what it needs and is checked against
// the driver's log, the server's log, and a picture of the panel it opens.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "client_e2e_fixture.h"
#include "lumarin/camera.h"
#include "math3d/quaternion.h"

namespace qdv::test::client_e2e {
namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
// A case's run ends well inside the limit of its test.
constexpr int kRunMs = 55000;
// Of the pixels of a panel's frame, at least this share differ from the view before it opened.
constexpr double kFrameShare = 0.2;

// The yard and the cellar seen from above, as the driver's "camera" places it: x y z, yaw, pitch,
// field of view. The eye stands south of each area's middle so that the area shows above the HUD.
constexpr std::array<float, 6> kYardEye = {15.0f, 6.6f, 45.0f, 0.0f, 0.0f, 60.0f};
constexpr std::array<float, 6> kCellarEye = {10.0f, 4.4f, 30.0f, 0.0f, 0.0f, 60.0f};
// The same from further west: the merchant shows right of the inventory on the screen's left half.
constexpr std::array<float, 6> kCellarEyeWest = {1.0f, 4.4f, 30.0f, 0.0f, 0.0f, 60.0f};

std::string CameraLine(const std::array<float, 6>& a_eye)
{
    std::string l_sLine = "camera";
    for (const float l_fValue : a_eye) {
        l_sLine += " " + std::to_string(l_fValue);
    }
    return l_sLine;
}

// The window pixel (y from the top) of a ground point through the eye: the engine's own projection
// of a camera placed as the driver places the module's.
std::string GroundPixel(const std::array<float, 6>& a_eye, float a_fX, float a_fY)
{
    Camera l_camera{"playedbyhandeye"};
    l_camera.SetPosition(a_eye[0], a_eye[1], a_eye[2]);
    l_camera.SetOrientation(EulerToQuaternion(a_eye[3], a_eye[4], 0.0f));
    l_camera.SetFieldOfView(a_eye[5]);
    l_camera.SetViewport(0, 0, kWidth, kHeight);
    l_camera.SetNearFar(0.1f, 100.0f);
    const Vector l_vScreen = l_camera.WorldToScreen(Vector{a_fX, a_fY, 0.0f}, 0);
    return std::to_string(std::lround(l_vScreen.x)) + " " + std::to_string(kHeight - 1 - std::lround(l_vScreen.y));
}

struct Box {
    bool valid = false;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The frame box of the panel's last report in the text: "report <panel> frame <l> <t> <r> <b>".
Box ReportedFrame(const std::string& a_sText, const std::string& a_sPanel)
{
    Box l_box;
    const std::string l_sHead = "autoplay: report " + a_sPanel + " frame ";
    const size_t l_nAt = a_sText.rfind(l_sHead);
    if (l_nAt != std::string::npos) {
        std::istringstream l_words(a_sText.substr(l_nAt + l_sHead.size()));
        l_box.valid = static_cast<bool>(l_words >> l_box.left >> l_box.top >> l_box.right >> l_box.bottom);
    }
    return l_box;
}

// A picture the client wrote: 24-bit, rows from the bottom, blue-green-red.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bytes;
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
    if (r_picture.width != kWidth || r_picture.height != kHeight || l_sFile.size() < l_nStart + l_nBytes) {
        return false;
    }
    r_picture.bytes.assign(l_sFile.begin() + static_cast<std::ptrdiff_t>(l_nStart),
                           l_sFile.begin() + static_cast<std::ptrdiff_t>(l_nStart + l_nBytes));
    return true;
}

double ChangedShare(const Picture& a_before, const Picture& a_shown, const Box& a_box)
{
    int64_t l_nAll = 0;
    int64_t l_nChanged = 0;
    for (int32_t y = std::max(a_box.top, 0); y < std::min(a_box.bottom, kHeight); ++y) {
        for (int32_t x = std::max(a_box.left, 0); x < std::min(a_box.right, kWidth); ++x) {
            const auto l_was = a_before.At(x, y);
            const auto l_now = a_shown.At(x, y);
            ++l_nAll;
            l_nChanged += std::abs(l_was[0] - l_now[0]) + std::abs(l_was[1] - l_now[1]) + std::abs(l_was[2] - l_now[2]) > 12;
        }
    }
    return l_nAll == 0 ? 0.0 : static_cast<double>(l_nChanged) / static_cast<double>(l_nAll);
}

// One stretch of play: the player's input, what the driver's log then shows (in order), what the
// server's log says by its end, and the panel it opens, pictured before and after.
struct Step {
    std::string name;
    std::vector<std::string> input;
    std::vector<std::string> shows;
    std::vector<std::string> serverSays;
    std::string panel;
    // For a panel drawn mostly see-through (a radial menu), the picture is checked round the point
    // of the driver's log line that begins so ("<line> at <x> <y>") instead of in its frame.
    std::string pictureAt;
    // The share of the frame's pixels that must differ from the picture before the step: a step
    // screen of the character creation takes the place of one of its own size and look, so less of
    // it changes than where a panel opens over the game.
    double share = kFrameShare;
    // A step that opens no panel may be pictured all the same, before and after, and checked in
    // this box of the window (the console's line).
    Box region = {};
    // A caption of the step's panel ("<tag>") whose report must read these words and whose
    // control's box must show the text's pixels: what was typed into a field.
    std::string typedTag = {};
    std::string typedText = {};
};

// Half the side of the box checked round a radial menu's entry.
constexpr int32_t kEntryHalf = 28;

std::vector<std::string> Key(int a_nAction)
{
    return {"key " + std::to_string(a_nAction) + " 1", "key " + std::to_string(a_nAction) + " 0"};
}

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> a_parts)
{
    std::vector<std::string> l_lines;
    for (const std::vector<std::string>& r_part : a_parts) {
        l_lines.insert(l_lines.end(), r_part.begin(), r_part.end());
    }
    return l_lines;
}

class PlayedByHand : public ClientEndToEnd {
protected:
    // A single-player game from the module's start, the same joined to a host, or a single-player
    // game that begins at the main menu (its steps start the game themselves).
    // A single-player game whose camera the player's own input moves (the others fix the camera
    // where the driver's "camera" places it).
    enum class Mode { kSinglePlayer, kHost, kFromTheMainMenu, kSinglePlayerFreeCamera };

    void SetUp() override
    {
        ClientEndToEnd::SetUp();
        ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", "[Profile]\nClient Port=" + std::to_string(FreeUdpPort()) +
                                                             "\nPlayer Name=Ada\n"));
        ASSERT_TRUE(m_install.WriteFile("qdv.ini", "[Display Options]\nFullScreen=0\nWidth=" + std::to_string(kWidth) +
                                                       "\nHeight=" + std::to_string(kHeight) + "\n"));
        // The demo's ready character plays.
        ASSERT_TRUE(fs::copy_file(m_sGame + "/localvault/demo_hero.bic", m_install.Path("localvault/demo_hero.bic"),
                                  fs::copy_options::overwrite_existing));
    }

    // The server's log of the run: the host's logs, or in single player the client's own server's,
    // which writes into the client's installation.
    std::string RunServerLog(Mode a_eMode)
    {
        if (a_eMode == Mode::kHost) {
            return ServerLog();
        }
        // The client's own server prints its scripts' lines with the client's.
        std::string l_sText = m_sOutput;
        std::error_code l_error;
        for (const auto& r_entry : fs::recursive_directory_iterator(m_install.Root(), l_error)) {
            const bool l_bLogs = r_entry.path().parent_path().filename().string().rfind("logs", 0) == 0;
            if (l_bLogs && r_entry.is_regular_file()) {
                l_sText += ReadText(r_entry.path().string());
            }
        }
        return l_sText;
    }

    // Plays the steps from the module's start and checks each; the first step that fails is named.
    void PlaySteps(Mode a_eMode, const std::vector<Step>& a_steps)
    {
        const std::string l_sSize = " " + std::to_string(kWidth) + " " + std::to_string(kHeight);
        std::string l_sDriver = a_eMode == Mode::kFromTheMainMenu ? std::string("state\n")
                                : a_eMode == Mode::kSinglePlayerFreeCamera
                                    ? std::string("wait-area\nstate\n")
                                    : "wait-area\n" + CameraLine(kYardEye) + "\nstate\n";
        for (const Step& r_step : a_steps) {
            l_sDriver += "state\n";
            if (!r_step.panel.empty() || r_step.region.valid) {
                l_sDriver += "shot before_" + r_step.name + l_sSize + "\n";
            }
            for (const std::string& r_sLine : r_step.input) {
                l_sDriver += r_sLine + "\n";
            }
            if (!r_step.panel.empty()) {
                l_sDriver += "wait-panel " + r_step.panel + "\nreport " + r_step.panel + "\nshot " + r_step.name + l_sSize + "\n";
            } else if (r_step.region.valid) {
                l_sDriver += "shot " + r_step.name + l_sSize + "\n";
            }
        }
        l_sDriver += "state\nquit\n";
        ASSERT_TRUE(m_install.WriteFile("autoplay.txt", l_sDriver));

        std::vector<std::string> l_arguments = {"--headless"};
        std::vector<std::string> l_environment;
        if (a_eMode == Mode::kHost) {
            ASSERT_NO_FATAL_FAILURE(StartServer());
            l_arguments.insert(l_arguments.end(), {"+connect", "127.0.0.1:" + std::to_string(m_nPort)});
            l_environment.push_back(std::string("QDCLIENT_PASSWORD=") + kPassword);
        } else if (a_eMode == Mode::kSinglePlayer || a_eMode == Mode::kSinglePlayerFreeCamera) {
            l_arguments.insert(l_arguments.end(), {"+LoadNewModule", "demo"});
        }
        l_arguments.insert(l_arguments.end(), {"--autoplay", m_install.Path("autoplay.txt")});
        ChildProcess l_client(QDV_QDCLIENT_PATH, m_install.Root(), l_arguments, ClientEnvironment(l_environment));
        ASSERT_TRUE(l_client.Started());
        const int l_nExit = l_client.Wait(kRunMs);
        const std::string l_sOutput = l_client.Output();
        m_sOutput = l_sOutput;
        const std::string l_sServer = RunServerLog(a_eMode);

        const size_t l_nFailed = l_sOutput.find("autoplay: failed: ");
        size_t l_nFrom = 0;
        for (const Step& r_step : a_steps) {
            SCOPED_TRACE("step " + r_step.name);
            // The step begins at its own state line: the driver logs one before each step.
            for (const std::string& r_sShown : r_step.shows) {
                const size_t l_nAt = l_sOutput.find("autoplay: " + r_sShown, l_nFrom);
                if (l_nAt == std::string::npos || (l_nFailed != std::string::npos && l_nAt > l_nFailed)) {
                    FAIL() << "the step " << r_step.name << " never showed \"" << r_sShown << "\""
                           << (l_nFailed != std::string::npos
                                   ? "; the run stopped: " + l_sOutput.substr(l_nFailed, l_sOutput.find('\n', l_nFailed) - l_nFailed)
                                   : std::string());
                }
                l_nFrom = l_nAt;
            }
            for (const std::string& r_sSaid : r_step.serverSays) {
                EXPECT_NE(l_sServer.find(r_sSaid), std::string::npos)
                    << "the step " << r_step.name << ": the server's log never says \"" << r_sSaid << "\"";
            }
            if (r_step.panel.empty() && r_step.region.valid) {
                Picture l_before;
                Picture l_shown;
                ASSERT_TRUE(ReadPicture(m_install.Path("before_" + r_step.name + ".tga"), l_before)) << r_step.name;
                ASSERT_TRUE(ReadPicture(m_install.Path(r_step.name + ".tga"), l_shown)) << r_step.name;
                EXPECT_GE(ChangedShare(l_before, l_shown, r_step.region), r_step.share)
                    << "the step " << r_step.name << " barely changed the window at " << r_step.region.left << " "
                    << r_step.region.top << " " << r_step.region.right << " " << r_step.region.bottom;
            }
            if (!r_step.typedTag.empty()) {
                CheckTyped(l_sOutput.substr(0, l_nFailed), r_step);
            }
            if (!r_step.panel.empty()) {
                Box l_frame = ReportedFrame(l_sOutput.substr(0, l_nFailed), r_step.panel);
                if (!r_step.pictureAt.empty()) {
                    const size_t l_nAt = l_sOutput.find("autoplay: " + r_step.pictureAt + " at ");
                    int l_nX = 0;
                    int l_nY = 0;
                    l_frame.valid = l_nAt != std::string::npos &&
                                    std::sscanf(l_sOutput.c_str() + l_nAt + 10 + r_step.pictureAt.size(), " at %d %d",
                                                &l_nX, &l_nY) == 2;
                    l_frame.left = l_nX - kEntryHalf;
                    l_frame.right = l_nX + kEntryHalf;
                    l_frame.top = l_nY - kEntryHalf;
                    l_frame.bottom = l_nY + kEntryHalf;
                }
                ASSERT_TRUE(l_frame.valid) << "the step " << r_step.name << ": the panel " << r_step.panel << " has no frame";
                Picture l_before;
                Picture l_shown;
                ASSERT_TRUE(ReadPicture(m_install.Path("before_" + r_step.name + ".tga"), l_before)) << r_step.name;
                ASSERT_TRUE(ReadPicture(m_install.Path(r_step.name + ".tga"), l_shown)) << r_step.name;
                EXPECT_GE(ChangedShare(l_before, l_shown, l_frame), r_step.share)
                    << "the step " << r_step.name << ": the panel " << r_step.panel << " at " << l_frame.left << " "
                    << l_frame.top << " " << l_frame.right << " " << l_frame.bottom << " barely shows";
            }
        }
        EXPECT_EQ(l_nFailed, std::string::npos)
            << "the run stopped: " << l_sOutput.substr(l_nFailed, l_sOutput.find('\n', l_nFailed) - l_nFailed);
        EXPECT_EQ(l_nExit, 0);
        if (HasFailure()) {
            std::cerr << "client output:\n" << l_sOutput << "\nserver log:\n" << l_sServer << "\n";
        }
    }

    // The field's last report reads the typed words, and its control's box in the step's picture
    // holds the text's light pixels.
    void CheckTyped(const std::string& a_sOutput, const Step& a_step)
    {
        const std::string l_sHead = "autoplay: report " + a_step.panel + " caption " + a_step.typedTag + " control ";
        const size_t l_nAt = a_sOutput.rfind(l_sHead);
        ASSERT_NE(l_nAt, std::string::npos) << "the step " << a_step.name << ": no report of " << a_step.typedTag;
        std::istringstream l_words(a_sOutput.substr(l_nAt + l_sHead.size(), a_sOutput.find('\n', l_nAt) - l_nAt - l_sHead.size()));
        Box l_control;
        std::string l_sTextWord;
        Box l_text;
        l_control.valid = static_cast<bool>(l_words >> l_control.left >> l_control.top >> l_control.right >>
                                            l_control.bottom >> l_sTextWord >> l_text.left >> l_text.top >>
                                            l_text.right >> l_text.bottom);
        ASSERT_TRUE(l_control.valid) << "the step " << a_step.name << ": the field " << a_step.typedTag
                                     << " shows no text box";
        std::string l_sRead;
        std::getline(l_words >> std::ws, l_sRead);
        EXPECT_EQ(l_sRead, a_step.typedText) << "the step " << a_step.name;
        Picture l_shown;
        ASSERT_TRUE(ReadPicture(m_install.Path(a_step.name + ".tga"), l_shown)) << a_step.name;
        int32_t l_nLight = 0;
        for (int32_t y = std::max(l_control.top, 0); y < std::min(l_control.bottom, kHeight); ++y) {
            for (int32_t x = std::max(l_control.left, 0); x < std::min(l_control.right, kWidth); ++x) {
                const auto l_seen = l_shown.At(x, y);
                l_nLight += l_seen[0] > 150 && l_seen[1] > 150 && l_seen[2] > 150;
            }
        }
        // The field's face is dark and the caret yellow: the light pixels are the letters', a dozen
        // or more each in the creation's thin font, none where nothing is drawn.
        EXPECT_GE(l_nLight, 8 * static_cast<int32_t>(a_step.typedText.size()))
            << "the step " << a_step.name << ": the field " << a_step.typedTag << " shows no typed letters";
    }

    // The chat window's lines in view at the last report of it, once every line waited for was in:
    // the welcome must be among them.
    void ExpectTheChatShowsTheWelcome()
    {
        const size_t l_nAt = m_sOutput.rfind("autoplay: report PNL_CHAT caption EDIT_CHAT_MAIN");
        ASSERT_NE(l_nAt, std::string::npos);
        const std::string l_sLine = m_sOutput.substr(l_nAt, m_sOutput.find('\n', l_nAt) - l_nAt);
        EXPECT_NE(l_sLine.find("Welcome to the yard"), std::string::npos) << "the welcome went out of view: " << l_sLine;
    }

    // The driver's last state line: "state area <a> at <x> <y> gold <n> items <list>".
    std::string LastState() const
    {
        const size_t l_nAt = m_sOutput.rfind("autoplay: state ");
        return l_nAt == std::string::npos ? std::string() : m_sOutput.substr(l_nAt, m_sOutput.find('\n', l_nAt) - l_nAt);
    }

    // The gold of the first state line the driver logged after the line that begins so; -1 when
    // there is none.
    long GoldAfter(const std::string& a_sLine) const
    {
        const size_t l_nLine = m_sOutput.find("autoplay: " + a_sLine);
        const size_t l_nState = l_nLine != std::string::npos ? m_sOutput.find("autoplay: state ", l_nLine) : l_nLine;
        const size_t l_nGold = l_nState != std::string::npos ? m_sOutput.find(" gold ", l_nState) : l_nState;
        return l_nGold != std::string::npos ? std::strtol(m_sOutput.c_str() + l_nGold + 6, nullptr, 10) : -1;
    }

    // The inventory's gold line ("Gold: <n>") at the driver's last report of the panel.
    std::string ShownGoldLabel() const
    {
        const size_t l_nReport = m_sOutput.rfind("autoplay: report inv_panel frame ");
        const size_t l_nAt = l_nReport != std::string::npos ? m_sOutput.find(" Gold: ", l_nReport) : l_nReport;
        if (l_nAt == std::string::npos) {
            return std::string();
        }
        return m_sOutput.substr(l_nAt, m_sOutput.find('\n', l_nAt) - l_nAt);
    }

    // The purchase took the charm's price at once: the gold went down, and the inventory, open
    // all along, shows what the player has now.
    void ExpectTheCharmsPriceTaken()
    {
        const long l_nBefore = GoldAfter("panel inv_panel open");
        const long l_nAfter = GoldAfter("item Lucky_Charm in the inventory");
        ASSERT_GT(l_nBefore, 0);
        EXPECT_LT(l_nAfter, l_nBefore) << LastState();
        const std::string l_sLabel = ShownGoldLabel();
        EXPECT_NE(l_sLabel.find(": " + std::to_string(l_nAfter)), std::string::npos)
            << "the inventory's gold label after the purchase: " << l_sLabel << "; the player has " << l_nAfter;
    }

    std::string m_sOutput;
};

// ---- The stretches of play ----

// A new game from the main menu: the demo module, a new character made through every step of the
// creation (each chosen by its own buttons) and Play, which enters the yard with her.
std::vector<Step> ANewCharacterPlays()
{
    // A step screen stands where the creation's main screen stood, in the same frame and colours.
    constexpr double kStepShare = 0.1;
    // A panel takes clicks from the frame after it is drawn.
    const auto l_press = [](const std::string& a_sPanel, const std::string& a_sTag) {
        return std::vector<std::string>{"wait 300", "press " + a_sPanel + " " + a_sTag};
    };
    // A step screen's choices, then its OK back to the creation's main screen and the next step's button.
    const auto l_step = [&](const std::string& a_sPanel, const std::vector<std::string>& a_choices,
                            const std::string& a_sNext) {
        std::vector<std::string> l_lines;
        for (const std::string& r_sTag : a_choices) {
            const std::vector<std::string> l_one = l_press(a_sPanel, r_sTag);
            l_lines.insert(l_lines.end(), l_one.begin(), l_one.end());
        }
        l_lines.push_back("wait-panel cg_main");
        const std::vector<std::string> l_next = l_press("cg_main", a_sNext);
        l_lines.insert(l_lines.end(), l_next.begin(), l_next.end());
        return l_lines;
    };
    return {
        {"new_game", Joined({{"wait-panel pre_main", "wait-closed LOAD_LEGAL"}, l_press("pre_main", "NewButton")}),
         {"press pre_main NewButton at", "panel pre_campaign open"}, {}, "pre_campaign", ""},
        {"module_list", l_press("pre_campaign", "OtherButton"), {"panel pre_loadmod open"}, {}, "pre_loadmod", ""},
        {"character_selection", l_press("pre_loadmod", "LoadButton"), {"panel pre_chartype open"}, {}, "pre_chartype", ""},
        {"creation", l_press("pre_chartype", "CreateNewButton"), {"panel cg_main open"}, {}, "cg_main", ""},
        // The wait screen stands over the creation while the server loads the module.
        {"gender", Joined({{"wait-closed LOAD_SCREEN"}, l_press("cg_main", "GenderButton")}), {"panel cg_sex open"}, {},
         "cg_sex", "", kStepShare},
        {"race", l_step("cg_sex", {"MaleButton", "OkButton"}, "RaceButton"), {"panel cg_race open"}, {}, "cg_race", "", kStepShare},
        {"portrait", l_step("cg_race", {"HumanButton", "OkButton"}, "PortraitButton"), {"panel cg_portrait open"}, {},
         "cg_portrait", "", kStepShare},
        // The grid's first portrait (its entries carry no tags): the list's upper left corner.
        {"class", Joined({{"wait 300", "click 73 193"}, l_step("cg_portrait", {"OkButton"}, "ClassButton")}),
         {"panel cg_class open"}, {}, "cg_class", "", kStepShare},
        {"alignment", l_step("cg_class", {"RecommendButton", "OkButton"}, "AlignButton"), {"panel cg_alignment open"},
         {}, "cg_alignment", "", kStepShare},
        {"abilities", l_step("cg_alignment", {"RecommendButton", "OkButton"}, "AbilitiesButton"),
         {"panel cg_attributes open"}, {}, "cg_attributes", "", kStepShare},
        {"package", l_step("cg_attributes", {"RecommendButton", "OkButton"}, "PackagesButton"),
         {"panel cg_package open"}, {}, "cg_package", "", kStepShare},
        {"appearance", l_step("cg_package", {"RecommendButton", "OkButton"}, "CustomizeButton"),
         {"panel cg_appearance open"}, {}, "cg_appearance", "", kStepShare},
        {"details", l_press("cg_appearance", "OkButton"), {"panel cg_char_info open"}, {}, "cg_char_info", "", kStepShare},
        {"play",
         Joined({l_press("cg_char_info", "RandomButton"), l_press("cg_char_info", "OkButton"), {"wait-panel cg_main"},
                 l_press("cg_main", "PlayButton"), {"wait-area", "state"}}),
         {"press cg_main PlayButton at", "in area ", "state area demo_yard"}, {}, "", ""},
    };
}

// A wizard made by hand: the class list is turned by the wheel to its last rows and Wizard clicked;
// the first name is typed into its field, which shows it; in the game the character sheet opens on
// its letter and says Wizard.
std::vector<Step> AWizardByHand()
{
    std::vector<Step> l_steps = ANewCharacterPlays();
    const auto l_press = [](const std::string& a_sPanel, const std::string& a_sTag) {
        return std::vector<std::string>{"wait 300", "press " + a_sPanel + " " + a_sTag};
    };
    for (Step& r_step : l_steps) {
        if (r_step.name == "alignment") {
            // The wheel over the class list: Wizard stands below the window until it turns.
            r_step.input = Joined({{"wait 300", "wheel 244 300 -10", "wait-text cg_class Wizard", "click-text cg_class Wizard",
                                    "wait-text cg_class arcane"},
                                   l_press("cg_class", "OkButton"), {"wait-panel cg_main"}, l_press("cg_main", "AlignButton")});
            r_step.shows = {"wheel 244 300 -10", "click-text cg_class Wizard", "text cg_class arcane shown",
                            "panel cg_alignment open"};
        }
    }
    std::vector<std::string> l_typing = {"wait 300", "press cg_char_info FirstNameEdit"};
    for (int i = 0; i < 24; ++i) {
        l_typing.push_back("press-key Backspace");
    }
    for (const char l_c : std::string("Mira")) {
        l_typing.push_back("char " + std::to_string(static_cast<int>(l_c)));
    }
    Step l_name{"first_name", Joined({l_press("cg_char_info", "RandomButton"), l_typing}),
                {"press cg_char_info FirstNameEdit at", "char 97"}, {}, "cg_char_info", "", 0.0};
    l_name.typedTag = "FirstNameEdit";
    l_name.typedText = "Mira";
    const auto l_play = std::find_if(l_steps.begin(), l_steps.end(), [](const Step& r_step) { return r_step.name == "play"; });
    l_play->input = Joined({l_press("cg_char_info", "OkButton"), {"wait-panel cg_main"}, l_press("cg_main", "PlayButton"),
                            {"wait-area", "state"}});
    l_steps.insert(l_play, l_name);
    l_steps.push_back({"sheet", {"press-key C", "wait-panel pnl_chrsht", "wait-text pnl_chrsht Wizard"},
                       {"press-key C", "panel pnl_chrsht open", "text pnl_chrsht Wizard shown"}, {}, "pnl_chrsht", ""});
    return l_steps;
}

// The panels open on the letters a newcomer tries, and the same letter closes each.
std::vector<Step> ThePanelsByTheirLetters()
{
    std::vector<Step> l_steps;
    const std::pair<const char*, const char*> l_panels[] = {
        {"inv_panel", "I"}, {"jnl_panel", "J"}, {"pnl_chrsht", "C"}, {"PNL_MAPGEN_4x3", "M"}};
    for (const auto& [l_pPanel, l_pKey] : l_panels) {
        const std::string l_sKey = std::string("press-key ") + l_pKey;
        l_steps.push_back({std::string("open_") + l_pPanel, {l_sKey}, {l_sKey, std::string("panel ") + l_pPanel + " open"},
                           {}, l_pPanel, ""});
        l_steps.push_back({std::string("close_") + l_pPanel, {l_sKey, std::string("wait-closed ") + l_pPanel},
                           {std::string("panel ") + l_pPanel + " closed"}, {}, "", ""});
    }
    return l_steps;
}

// The middle button dragged across the view turns the camera round the player: once the camera
// has settled after the area's entry, the yard above the HUD shows from another side.
std::vector<Step> TheCameraTurnsByTheDrag()
{
    Step l_settled{"settled", {"wait-camera"}, {"camera still"}, {}, "", ""};
    Step l_turn{"turned", {"mdrag 400 250 640 250", "wait-camera"}, {"mdrag from 400 250 to 640 250", "camera still"},
                {}, "", "", 0.2};
    l_turn.region = Box{true, 0, 0, kWidth, 440};
    return {l_settled, l_turn};
}

// The console key opens the console's line, which shows what is typed; a chat command's answer
// stands in the chat window above the open prompt.
std::vector<Step> TheConsoleAndAChatCommandAnswer()
{
    Step l_console{"console", {"press-key Grave", "char 104", "char 101", "char 108", "char 112"},
                   {"press-key Grave", "char 112"}, {}, "", "", 0.02};
    // The line stands at the window's top left corner.
    l_console.region = Box{true, 0, 0, 120, 14};
    Step l_closed{"console_closed", {"press-key Grave"}, {"press-key Grave"}, {}, "", ""};
    Step l_chat{"chat_answer",
                {"press-key Return", "wait-panel pnl_chat_prompt", "char 35", "char 35", "char 102", "char 112", "char 115",
                 "press-key Return", "wait-text pnl_chat Console", "report pnl_chat_prompt"},
                {"panel pnl_chat_prompt open", "text pnl_chat Console shown", "report pnl_chat_prompt frame"}, {},
                "pnl_chat", "", 0.0};
    return {l_console, l_closed, l_chat};
}

// A click on open ground walks there; a click on the elder walks to him and opens his conversation,
// whose reply the player clicks.
std::vector<Step> WalkAndTalk()
{
    return {
        {"walk", {"click " + GroundPixel(kYardEye, 5.0f, 12.0f), "wait-at 5 12 1"}, {"click ", "at "}, {}, "", ""},
        {"elder", {"click-on Old_Tam"}, {"click-on Old_Tam at", "panel PNL_DIALOG open", "report PNL_DIALOG caption"}, {}, "PNL_DIALOG", ""},
        {"reply", {"wait-text PNL_DIALOG Thank_you", "click-text PNL_DIALOG Thank_you", "wait-closed PNL_DIALOG"},
         {"click-text PNL_DIALOG", "panel PNL_DIALOG closed"}, {"demo: Old Tam greeted a player"}, "", ""},
    };
}

// A click on the chest walks there and opens it; its gem goes into the inventory by a drag onto
// the inventory's cells, or by clicks: one lifts it onto the pointer (the chest takes deposits, so a
// click does not take its item at once), one on a free cell of the inventory puts it there.
std::vector<Step> TheChestsGem(bool a_bDrag)
{
    return {
        {"chest", {"click-on Old_Chest"}, {"click-on Old_Chest at", "panel INV_PANEL open"}, {}, "INV_PANEL", ""},
        {"gem",
         Joined({a_bDrag ? std::vector<std::string>{"drag-item Green_Gem inventory"}
                         : std::vector<std::string>{"click-item Green_Gem", "click-cell inventory"},
                 {"wait-item Green_Gem", "state"}}),
         {a_bDrag ? "drag-item Green_Gem from" : "click-item Green_Gem at", "item Green_Gem in the inventory",
          "state area demo_yard"},
         {}, "", ""},
    };
}

// Each panel a player's key opens, and the same key closes.
std::vector<Step> ThePanelsByKey()
{
    std::vector<Step> l_steps;
    const std::pair<const char*, int> l_panels[] = {{"inv_panel", 63}, {"pnl_chrsht", 66}, {"jnl_panel", 65},
                                                    {"PNL_MAPGEN_4x3", 68}, {"pnl_spellbook", 67}};
    for (const auto& [l_pPanel, l_nKey] : l_panels) {
        l_steps.push_back({std::string("open_") + l_pPanel, Key(l_nKey), {std::string("panel ") + l_pPanel + " open"}, {}, l_pPanel, ""});
        l_steps.push_back({std::string("close_") + l_pPanel, Joined({Key(l_nKey), {std::string("wait-closed ") + l_pPanel}}),
                           {std::string("panel ") + l_pPanel + " closed"}, {}, "", ""});
    }
    return l_steps;
}

// A right click on the goblin opens its radial menu; its attack entry starts a fight that ends
// with the goblin dead.
std::vector<Step> TheGoblinsFight()
{
    return {
        // The goblin by the pillar notices the player who comes near.
        {"approach", {"click " + GroundPixel(kYardEye, 17.0f, 19.0f), "wait-at 17 19 1.5"}, {"at "}, {}, "", ""},
        {"goblin_menu", {"click-on Grub right"}, {"click-on Grub at", "panel GUI_RA_MENU open"}, {}, "GUI_RA_MENU",
         "click-entry Attack"},
        {"attack", {"click-entry Attack", "wait-closed GUI_RA_MENU", "wait-dead Grub"},
         {"click-entry Attack at", "dead Grub"}, {"demo: the goblin died"}, "", ""},
    };
}

// The goblin by the pillar sees anyone who walks to the elder or to the cellar door, follows and
// attacks; a player's creature that stands still when a blow lands (the end of a walk's path before
// the talk or the door it leads to) answers the blow by itself, and that attack order replaces the
// rest of the walk. Where a slower run gives the goblin time to come, the player deals with it
// first, as a player would, and then plays the stretch.
std::vector<Step> AfterTheGoblinsFight(const std::vector<Step>& a_stretch)
{
    std::vector<Step> l_steps = TheGoblinsFight();
    l_steps.insert(l_steps.end(), a_stretch.begin(), a_stretch.end());
    return l_steps;
}

// A click on the cellar door walks the player through it, down to the merchant, whose store sells
// the charm the player clicks and confirms; the inventory, opened on arrival, stays open beside the store.
std::vector<Step> TheCellarsCharm()
{
    return {
        {"door", {"click-on Cellar_Door", "wait-in demo_cellar", CameraLine(kCellarEye)},
         {"click-on Cellar_Door at", "in area demo_cellar"}, {}, "", ""},
        {"purse", Joined({Key(63), {"wait-panel inv_panel", "report inv_panel", CameraLine(kCellarEyeWest), "state"}}),
         {"panel inv_panel open", "report inv_panel caption", "state area demo_cellar"}, {}, "", ""},
        {"merchant", {"click-on Mira"}, {"click-on Mira at", "panel PNL_DIALOG open"}, {}, "PNL_DIALOG", ""},
        {"store", {"wait-text PNL_DIALOG Show_me", "click-text PNL_DIALOG Show_me"}, {"click-text PNL_DIALOG", "panel INGAME_STORE open"},
         {"demo: the store opened"}, "INGAME_STORE", ""},
        {"buy", {"click-item Lucky_Charm"}, {"click-item Lucky_Charm at", "panel BUYSELL_CONFIRM open"}, {},
         "BUYSELL_CONFIRM", ""},
        {"bought", {"click-text BUYSELL_CONFIRM OK", "wait-closed BUYSELL_CONFIRM", "wait-item Lucky_Charm", "wait-gold-below 100",
                    "report inv_panel", "state"},
         {"click-text BUYSELL_CONFIRM", "item Lucky_Charm in the inventory", "report inv_panel caption",
          "state area demo_cellar"},
         {}, "", ""},
    };
}

// The goblin is fought on the way: the player walks up to it and orders the attack from its radial
// menu, then, the fight going on, clicks the cellar door; the goblin follows and strikes during the
// walk and while the door opens, and the player still goes through.
std::vector<Step> TheGoblinFoughtOnTheWayToTheDoor()
{
    std::vector<Step> l_steps = TheGoblinsFight();
    l_steps.back() = {"attack", {"click-entry Attack", "wait-closed GUI_RA_MENU"}, {"click-entry Attack at"}, {}, "", ""};
    l_steps.push_back({"door", {"click-on Cellar_Door", "wait-in demo_cellar", "state"},
                       {"click-on Cellar_Door at", "in area demo_cellar", "state area demo_cellar"}, {}, "", ""});
    return l_steps;
}

// With the charm bought, the options menu saves the game; the game is left to the main menu, whose
// load menu brings the save back, and the charm is in the inventory again.
std::vector<Step> TheCharmSavedAndLoaded()
{
    std::vector<Step> l_steps = TheCellarsCharm();
    const std::vector<Step> l_more = {
        {"options", Key(70), {"panel options_main open"}, {}, "options_main", ""},
        {"save_list", {"click-text options_main Save_Game"}, {"click-text options_main", "panel pre_savegame open"}, {},
         "pre_savegame", ""},
        {"save_name", {"click-text pre_savegame Empty_Slot", "click-text pre_savegame OK"},
         {"click-text pre_savegame Empty_Slot", "panel PRE_SAVENAME_POP open"}, {}, "PRE_SAVENAME_POP", ""},
        {"saved", {"char 72", "char 97", "char 110", "char 100", "click-text PRE_SAVENAME_POP Save",
                   "wait-closed PRE_SAVENAME_POP", "wait-closed pre_savegame", "wait-panel LOAD_SCREEN",
                   "wait-closed LOAD_SCREEN"},
         {"click-text PRE_SAVENAME_POP Save", "panel pre_savegame closed", "panel LOAD_SCREEN open",
          "panel LOAD_SCREEN closed"},
         {"Game saved: SAVES:"}, "", ""},
        {"quit_question", Joined({Key(70), {"wait-panel options_main", "click-text options_main Exit_Game"}}),
         {"click-text options_main Exit", "panel okcancelpanel open"}, {}, "okcancelpanel", ""},
        {"main_menu", {"click-text okcancelpanel OK"}, {"click-text okcancelpanel OK", "panel pre_main open"}, {},
         "pre_main", ""},
        // The menu that comes back is drawn a frame after it opens; a click before that meets the
        // left game's picture.
        {"load_list", {"wait 300", "click-text pre_main Load_Game"}, {"click-text pre_main Load", "panel pre_loadgame open"}, {},
         "pre_loadgame", ""},
        {"loaded", {"click-text pre_loadgame Hand", "click-text pre_loadgame OK", "wait-in demo_cellar", "state"},
         {"click-text pre_loadgame Hand", "in area demo_cellar", "state area demo_cellar"}, {}, "", ""},
        // The server sends the inventory's items while the inventory is open.
        {"inventory", Joined({Key(63), {"wait-panel inv_panel", "wait-item Lucky_Charm", "state"}}),
         {"panel inv_panel open", "item Lucky_Charm in the inventory", "state area demo_cellar"}, {}, "inv_panel", ""},
    };
    l_steps.insert(l_steps.end(), l_more.begin(), l_more.end());
    return l_steps;
}

// The radial menus' own entries: the chest's "Use" opens it, the cellar door's "Open" opens the door,
// and a click on the open door walks the player down.
std::vector<Step> TheRadialMenusUseAndOpen()
{
    return {
        {"chest_menu", {"click-on Old_Chest right"}, {"click-on Old_Chest at", "panel GUI_RA_MENU open"}, {},
         "GUI_RA_MENU", "click-entry Use"},
        {"chest_used", {"click-entry Use", "wait-panel INV_PANEL"}, {"click-entry Use at", "panel INV_PANEL open"}, {},
         "", ""},
        {"chest_left", Joined({Key(63), {"wait-closed INV_PANEL"}}), {"panel INV_PANEL closed"}, {}, "", ""},
        {"door_menu", {"click-on Cellar_Door right"}, {"click-on Cellar_Door at", "panel GUI_RA_MENU open"}, {},
         "GUI_RA_MENU", "click-entry Open"},
        {"door_opened", {"click-entry Open", "wait-open Cellar_Door"}, {"click-entry Open at", "open Cellar_Door"}, {},
         "", ""},
        {"downstairs", {"click-on Cellar_Door", "wait-in demo_cellar"}, {"in area demo_cellar"}, {}, "", ""},
    };
}

}  // namespace

TEST_F(PlayedByHand, ANewCharacterMadeThroughEveryStepPlaysInSinglePlayer)
{
    PlaySteps(Mode::kFromTheMainMenu, ANewCharacterPlays());
}

// In the creation's appearance screen the preview shows the choice: the Body arrow gives the large
// body, the Head arrow the second head, each seen in the model viewer's part of the window.
TEST_F(PlayedByHand, TheAppearancePreviewChangesWithTheBodyAndTheHeadChosen)
{
    std::vector<Step> l_steps = ANewCharacterPlays();
    const auto l_appearance =
        std::find_if(l_steps.begin(), l_steps.end(), [](const Step& r_step) { return r_step.name == "appearance"; });
    ASSERT_NE(l_appearance, l_steps.end());
    l_steps.erase(l_appearance + 1, l_steps.end());
    // The right arrows beside the Body and Head buttons (the report's CTL_CG_BTN_RIGHT boxes); the
    // viewer stands right of the buttons.
    const Box l_viewer{true, 390, 100, 690, 460};
    Step l_body{"large_body", {"click 356 164"}, {"click 356 164"}, {}, "", "", 0.01};
    l_body.region = l_viewer;
    Step l_head{"second_head", {"click 356 209"}, {"click 356 209"}, {}, "", "", 0.002};
    l_head.region = l_viewer;
    l_steps.push_back(l_body);
    l_steps.push_back(l_head);
    PlaySteps(Mode::kFromTheMainMenu, l_steps);
}

// The stretch takes long enough on a busy machine, and joined to a host always, for the goblin to
// reach the player on the way to Old Tam: it is fought first.
TEST_F(PlayedByHand, WalkingAndTheEldersConversationInSinglePlayer)
{
    PlaySteps(Mode::kSinglePlayer, AfterTheGoblinsFight(WalkAndTalk()));
}

// Greeted once, the player clicks the elder again: his other line, which has no replies, shows in
// the bubble over him.
std::vector<Step> TheEldersSecondLine()
{
    std::vector<Step> l_steps = WalkAndTalk();
    l_steps.push_back({"elder_again", {"click-on Old_Tam", "wait-said Old_Tam Back_again?"},
                       {"click-on Old_Tam at", "said Old_Tam Back_again? shown at"}, {}, "", ""});
    return l_steps;
}

TEST_F(PlayedByHand, TheEldersSecondLineShowsInHisBubbleInSinglePlayer)
{
    PlaySteps(Mode::kSinglePlayer, AfterTheGoblinsFight(TheEldersSecondLine()));
}

TEST_F(PlayedByHand, TheEldersSecondLineShowsInHisBubbleOnItsHost)
{
    PlaySteps(Mode::kHost, AfterTheGoblinsFight(TheEldersSecondLine()));
}

TEST_F(PlayedByHand, WalkingAndTheEldersConversationOnItsHost)
{
    PlaySteps(Mode::kHost, AfterTheGoblinsFight(WalkAndTalk()));
}

TEST_F(PlayedByHand, TheChestsGemIsDraggedIntoTheInventoryInSinglePlayer)
{
    PlaySteps(Mode::kSinglePlayer, TheChestsGem(true));
    EXPECT_NE(LastState().find("gold 100 items Green_Gem"), std::string::npos) << LastState();
}

TEST_F(PlayedByHand, TheChestsGemIsClickedIntoTheInventoryOnItsHost)
{
    PlaySteps(Mode::kHost, TheChestsGem(false));
    EXPECT_NE(LastState().find("gold 100 items Green_Gem"), std::string::npos) << LastState();
}

TEST_F(PlayedByHand, ThePanelsOpenAndCloseByTheirKeysInSinglePlayer)
{
    PlaySteps(Mode::kSinglePlayer, ThePanelsByKey());
}

TEST_F(PlayedByHand, TheGoblinDiesByTheRadialMenusAttackInSinglePlayer)
{
    PlaySteps(Mode::kSinglePlayer, TheGoblinsFight());
}

TEST_F(PlayedByHand, TheGoblinDiesByTheRadialMenusAttackOnItsHost)
{
    PlaySteps(Mode::kHost, TheGoblinsFight());
}


// The cellar door stands within the goblin's sight: the goblin comes after the player on the way
// and strikes while the door opens; the walk still leads through.
TEST_F(PlayedByHand, TheCellarDoorLeadsToTheMerchantsCharmInSinglePlayer)
{
    PlaySteps(Mode::kSinglePlayer, TheCellarsCharm());
    EXPECT_NE(LastState().find("state area demo_cellar"), std::string::npos) << LastState();
    EXPECT_NE(LastState().find("Lucky_Charm"), std::string::npos) << LastState();
    ExpectTheCharmsPriceTaken();
}

TEST_F(PlayedByHand, TheCellarDoorLeadsToTheMerchantsCharmOnItsHost)
{
    PlaySteps(Mode::kHost, TheCellarsCharm());
    EXPECT_NE(LastState().find("state area demo_cellar"), std::string::npos) << LastState();
    EXPECT_NE(LastState().find("Lucky_Charm"), std::string::npos) << LastState();
    ExpectTheCharmsPriceTaken();
}

// On entry the server's notices (a player connected; whether players may harm each other here)
// come with the module's welcome: once all three are in, the welcome is still among the chat
// window's three lines, and a player reads it.
std::vector<Step> TheWelcomeAfterTheNotices()
{
    return {{"welcome",
             {"wait-text PNL_CHAT A_player_has_connected", "wait-text PNL_CHAT against_player",
              "wait-text PNL_CHAT Welcome_to_the_yard", "report PNL_CHAT"},
             {"text PNL_CHAT A_player_has_connected shown", "text PNL_CHAT against_player shown",
              "text PNL_CHAT Welcome_to_the_yard shown", "report PNL_CHAT caption EDIT_CHAT_MAIN"},
             {}, "", ""}};
}

TEST_F(PlayedByHand, TheWelcomeStaysReadableInTheChatWindowAfterTheEntryNoticesInSinglePlayer)
{
    PlaySteps(Mode::kSinglePlayer, TheWelcomeAfterTheNotices());
    ExpectTheChatShowsTheWelcome();
}

TEST_F(PlayedByHand, TheGoblinFoughtOnTheWayTheCellarDoorStillLeadsDownInSinglePlayer)
{
    PlaySteps(Mode::kSinglePlayer, TheGoblinFoughtOnTheWayToTheDoor());
}

TEST_F(PlayedByHand, TheGoblinFoughtOnTheWayTheCellarDoorStillLeadsDownOnItsHost)
{
    PlaySteps(Mode::kHost, TheGoblinFoughtOnTheWayToTheDoor());
}

TEST_F(PlayedByHand, TheChestsUseAndTheDoorsOpenFromTheirRadialMenusInSinglePlayer)
{
    PlaySteps(Mode::kSinglePlayer, TheRadialMenusUseAndOpen());
}

TEST_F(PlayedByHand, TheChestsUseAndTheDoorsOpenFromTheirRadialMenusOnItsHost)
{
    PlaySteps(Mode::kHost, TheRadialMenusUseAndOpen());
}

TEST_F(PlayedByHand, AWizardChosenFromTheScrolledClassListAndNamedByTypingPlaysInSinglePlayer)
{
    PlaySteps(Mode::kFromTheMainMenu, AWizardByHand());
}

TEST_F(PlayedByHand, ThePanelsOpenAndCloseOnTheirLettersInSinglePlayer)
{
    PlaySteps(Mode::kSinglePlayer, ThePanelsByTheirLetters());
}

TEST_F(PlayedByHand, TheCameraTurnsByTheMiddleButtonsDragInSinglePlayer)
{
    PlaySteps(Mode::kSinglePlayerFreeCamera, TheCameraTurnsByTheDrag());
    // The follow camera's yaw before and after the drag: a drag of 240 pixels turns it well round.
    std::vector<double> l_yaws;
    const std::string l_sHead = "autoplay: camera still yaw ";
    for (size_t l_nAt = m_sOutput.find(l_sHead); l_nAt != std::string::npos; l_nAt = m_sOutput.find(l_sHead, l_nAt + 1)) {
        l_yaws.push_back(std::atof(m_sOutput.c_str() + l_nAt + l_sHead.size()));
    }
    ASSERT_EQ(l_yaws.size(), 2u) << m_sOutput;
    const double l_fTurned = std::fabs(std::remainder(l_yaws[1] - l_yaws[0], 360.0));
    EXPECT_GE(l_fTurned, 20.0) << "yaw " << l_yaws[0] << " before the drag, " << l_yaws[1] << " after";
}

TEST_F(PlayedByHand, TheConsoleShowsItsLineAndAChatCommandsAnswerStandsAboveThePromptInSinglePlayer)
{
    PlaySteps(Mode::kSinglePlayer, TheConsoleAndAChatCommandAnswer());
    // The chat's visible lines end above the open prompt: the answer is not under it.
    const Box l_prompt = ReportedFrame(m_sOutput, "pnl_chat_prompt");
    const std::string l_sHead = "autoplay: report pnl_chat caption ";
    const size_t l_nAt = m_sOutput.rfind(l_sHead);
    ASSERT_TRUE(l_prompt.valid);
    ASSERT_NE(l_nAt, std::string::npos);
    const std::string l_sLine = m_sOutput.substr(l_nAt, m_sOutput.find('\n', l_nAt) - l_nAt);
    const size_t l_nText = l_sLine.find(" text ");
    ASSERT_NE(l_nText, std::string::npos) << l_sLine;
    Box l_lines;
    std::istringstream l_words(l_sLine.substr(l_nText + 6));
    ASSERT_TRUE(l_words >> l_lines.left >> l_lines.top >> l_lines.right >> l_lines.bottom) << l_sLine;
    EXPECT_LE(l_lines.bottom, l_prompt.top) << l_sLine;
    EXPECT_NE(l_sLine.find("Console"), std::string::npos) << l_sLine;
}

// The save, the options key after it, the way out to the main menu and the load play as a player
// plays them; the loaded character has her charm again.
TEST_F(PlayedByHand, TheCharmIsSavedAndLoadedBackFromTheMainMenuInSinglePlayer)
{
    PlaySteps(Mode::kSinglePlayer, AfterTheGoblinsFight(TheCharmSavedAndLoaded()));
    // The loaded character has the gold she was saved with (the state after the purchase): the
    // module's gift for a new character is not given again.
    const long l_nSaved = GoldAfter("item Lucky_Charm in the inventory");
    const long l_nLoaded = GoldAfter("click-text pre_loadgame Hand");
    EXPECT_GT(l_nSaved, 0);
    EXPECT_EQ(l_nLoaded, l_nSaved) << LastState();
    const std::string l_sServer = RunServerLog(Mode::kSinglePlayer);
    EXPECT_NE(l_sServer.find("demo: a player came back"), std::string::npos);
}

}  // namespace qdv::test::client_e2e

namespace qdv::test::client_e2e {
namespace {

// The item rules in play, by hand: the ring on the ground (armour class +1: cost table 2, row 1)
// is picked up and worn, and the yard chest's potion is taken; the character sheet's armour class
// before and after differs by the table's value. The chest's sword and jerkin are worn, and its
// potion is used from its menu.
class ItemPropertiesInPlay : public PlayedByHand {
protected:
    // The demo's ready character's armour class in her clothes, and with the ring on: the sheet
    // shows the new value once the server's figures for the worn ring come, which the last step
    // waits for.
    static constexpr int kHeroArmourClass = 12;
    static constexpr int kRingBonus = 1;

    static std::vector<Step> WearTheRing()
    {
        const auto l_sheet = [](const std::string& a_sName) {
            return Step{a_sName, Joined({Key(66), {"wait-panel pnl_chrsht", "report pnl_chrsht"}}), {"panel pnl_chrsht open"},
                        {}, "", ""};
        };
        const auto l_close = [](const std::string& a_sName, int a_nKey, const std::string& a_sPanel) {
            return Step{a_sName, Joined({Key(a_nKey), {"wait-closed " + a_sPanel}}), {"panel " + a_sPanel + " closed"}, {}, "", ""};
        };
        return {
            l_sheet("sheet_before"),
            l_close("sheet_before_closed", 66, "pnl_chrsht"),
            {"chest", {"click-on Old_Chest"}, {"click-on Old_Chest at", "panel INV_PANEL open"}, {}, "INV_PANEL", ""},
            {"take", {"drag-item Potion inventory", "wait-item Potion"}, {"item Potion in the inventory"}, {}, "", ""},
            l_close("chest_left", 63, "INV_PANEL"),
            // A click on the ring walks there and picks it up; the inventory, which lists what it
            // holds while it is open (and stands where the ring shows), opens after the click.
            {"ring", {"click-on Brass_Ring"}, {"click-on Brass_Ring at"}, {}, "", ""},
            {"inventory", Joined({Key(63), {"wait-panel inv_panel", "wait-item Brass_Ring"}}),
             {"panel inv_panel open", "item Brass_Ring in the inventory"}, {}, "inv_panel", ""},
            {"wear", {"drag-item Brass_Ring RingBox1", "wait-worn Brass_Ring"}, {"item Brass_Ring worn in RingBox1"}, {}, "", ""},
            l_close("inventory_closed", 63, "inv_panel"),
            {"sheet_after",
             Joined({Key(66), {"wait-panel pnl_chrsht", "wait-text pnl_chrsht " + std::to_string(kHeroArmourClass + kRingBonus),
                               "report pnl_chrsht"}}),
             {"panel pnl_chrsht open"}, {}, "", ""},
        };
    }

    // The number the sheet shows beside its caption, in the report that follows the step's
    // "panel pnl_chrsht open" line from a_nFrom on; -1000 when there is none.
    int SheetValue(const std::string& a_sCaption, size_t& r_nFrom) const
    {
        const std::string l_sHead = "autoplay: report pnl_chrsht caption ";
        const size_t l_nOpen = m_sOutput.find("autoplay: panel pnl_chrsht open", r_nFrom);
        if (l_nOpen == std::string::npos) {
            return -1000;
        }
        r_nFrom = l_nOpen + 1;
        // "... text <left> <top> <right> <bottom> <text>": the caption's top, then the number at it.
        std::vector<std::pair<int, std::string>> l_texts;
        for (size_t l_nAt = m_sOutput.find(l_sHead, l_nOpen); l_nAt != std::string::npos && l_nAt < m_sOutput.find("autoplay: state", l_nOpen);
             l_nAt = m_sOutput.find(l_sHead, l_nAt + 1)) {
            const std::string l_sLine = m_sOutput.substr(l_nAt, m_sOutput.find('\n', l_nAt) - l_nAt);
            const size_t l_nText = l_sLine.find(" text ");
            int l_nLeft = 0;
            int l_nTop = 0;
            int l_nRight = 0;
            int l_nBottom = 0;
            int l_nRead = 0;
            if (l_nText != std::string::npos &&
                std::sscanf(l_sLine.c_str() + l_nText, " text %d %d %d %d %n", &l_nLeft, &l_nTop, &l_nRight, &l_nBottom, &l_nRead) == 4) {
                l_texts.emplace_back(l_nTop, l_sLine.substr(l_nText + static_cast<size_t>(l_nRead)));
            }
        }
        for (const auto& [l_nTop, l_sText] : l_texts) {
            if (l_sText != a_sCaption) {
                continue;
            }
            for (const auto& [l_nOtherTop, l_sValue] : l_texts) {
                if (l_nOtherTop == l_nTop && !l_sValue.empty() && (std::isdigit(static_cast<unsigned char>(l_sValue[0])) != 0 || l_sValue[0] == '-')) {
                    return std::atoi(l_sValue.c_str());
                }
            }
        }
        return -1000;
    }

    // The yard chest's sword and jerkin dragged by their icons into the inventory, then onto the
    // weapon hand and the body: the sheet's attack bonus gains the sword's enhancement, its armour
    // class the jerkin's (chest piece 6: armour class 3).
    static constexpr int kJerkinArmourClass = 3;
    static constexpr int kSwordEnhancement = 1;
    // The demo hero's attack bonus with a weapon of no enhancement: base attack +1, strength +3.
    static constexpr int kHeroAttackBonus = 4;
    static constexpr int kHeroStrengthDamage = 3;
    // The longsword's threat range (its base item's CritThreat of 2): the sheet shows it once the
    // server's figures for the wielded sword have come.
    static constexpr const char* kSwordCritical = "19-20";

    // The jerkin's armour check penalty (the armour table's row 3: 1) shows on the sheet's skills
    // page, in the skills the table marks for it: the hero's Hide (no ranks, Dexterity +2) falls
    // from 2 to 1. The pages' tabs are clicked where the sheet draws them (the skills tab at
    // 124-196 by 32-56, the character tab at 10-120).
    static constexpr int kHeroHide = 2;
    static constexpr int kJerkinCheckPenalty = 1;
    static constexpr const char* kSkillsTab = "click 160 44";
    static constexpr const char* kCharacterTab = "click 65 44";

    static std::vector<Step> WieldAndWear()
    {
        const auto l_key = [](const std::string& a_sName, int a_nKey, const std::string& a_sWait) {
            return Step{a_sName, Joined({Key(a_nKey), {a_sWait}}), {}, {}, "", ""};
        };
        const std::string l_sHideBefore = "Hide " + std::to_string(kHeroHide);
        const std::string l_sHideAfter = "Hide " + std::to_string(kHeroHide - kJerkinCheckPenalty);
        return {
            {"sheet_before", Joined({Key(66), {"wait-panel pnl_chrsht", "report pnl_chrsht"}}), {"panel pnl_chrsht open"}, {}, "", ""},
            {"skills_before", {kSkillsTab, "wait-beside pnl_chrsht " + l_sHideBefore, kCharacterTab, "wait-text pnl_chrsht Armor_Class"},
             {"beside pnl_chrsht " + l_sHideBefore + " shown"}, {}, "", ""},
            l_key("sheet_before_closed", 66, "wait-closed pnl_chrsht"),
            {"chest", {"click-on Old_Chest"}, {"click-on Old_Chest at", "panel INV_PANEL open"}, {}, "INV_PANEL", ""},
            {"take_sword", {"drag-item Keen_Sword inventory", "wait-item Keen_Sword"}, {"item Keen_Sword in the inventory"}, {}, "", ""},
            {"take_jerkin", {"drag-item Studded_Jerkin inventory", "wait-item Studded_Jerkin"},
             {"item Studded_Jerkin in the inventory"}, {}, "", ""},
            l_key("chest_left", 63, "wait-closed INV_PANEL"),
            {"inventory", Joined({Key(63), {"wait-panel inv_panel"}}), {"panel inv_panel open"}, {}, "inv_panel", ""},
            {"wield", {"drag-item Keen_Sword RightWeaponBox", "wait-worn Keen_Sword"}, {"item Keen_Sword worn in RightWeaponBox"},
             {}, "", ""},
            {"wear", {"drag-item Studded_Jerkin ArmorBox", "wait-worn Studded_Jerkin"}, {"item Studded_Jerkin worn in ArmorBox"},
             {}, "", ""},
            l_key("inventory_closed", 63, "wait-closed inv_panel"),
            {"sheet_after",
             Joined({Key(66), {"wait-panel pnl_chrsht",
                               "wait-text pnl_chrsht " + std::to_string(kHeroArmourClass + kJerkinArmourClass),
                               "wait-text pnl_chrsht Keen_Sword", "wait-text pnl_chrsht " + std::string(kSwordCritical),
                               "report pnl_chrsht"}}),
             {"panel pnl_chrsht open"}, {}, "", ""},
            {"skills_after", {kSkillsTab, "wait-beside pnl_chrsht " + l_sHideAfter}, {"beside pnl_chrsht " + l_sHideAfter + " shown"},
             {}, "", ""},
        };
    }

    // The attack bonus the sheet's list shows ("Attack Bonus: </c>+5") in the report that follows
    // the step's "panel pnl_chrsht open" line from r_nFrom on; -1000 when there is none.
    int SheetAttackBonus(size_t& r_nFrom) const
    {
        const size_t l_nOpen = m_sOutput.find("autoplay: panel pnl_chrsht open", r_nFrom);
        if (l_nOpen == std::string::npos) {
            return -1000;
        }
        r_nFrom = l_nOpen + 1;
        const size_t l_nAt = m_sOutput.find("Attack Bonus: ", l_nOpen);
        if (l_nAt == std::string::npos || l_nAt > m_sOutput.find("autoplay: state", l_nOpen)) {
            return -1000;
        }
        size_t l_nValue = l_nAt + std::string("Attack Bonus: ").size();
        if (m_sOutput.compare(l_nValue, 4, "</c>") == 0) {
            l_nValue += 4;
        }
        return std::atoi(m_sOutput.c_str() + l_nValue);
    }

    // The yard chest's potion taken into the inventory: its radial menu offers the use of its spell
    // (item spell row 9: Cat's Grace), which the drinker drinks at once; the potion of a single use
    // (cost table 3, row 1) is gone after it, and the sheet shows the spell's Dexterity +2 (the
    // demo hero's 14 becomes 16, its modifier +2 becomes +3).
    static constexpr int kHeroDexterity = 14;
    static constexpr int kGraceDexterity = 2;

    static std::vector<Step> DrinkThePotion()
    {
        const auto l_key = [](const std::string& a_sName, int a_nKey, const std::string& a_sWait) {
            return Step{a_sName, Joined({Key(a_nKey), {a_sWait}}), {}, {}, "", ""};
        };
        const std::string l_sRaised = std::to_string(kHeroDexterity + kGraceDexterity);
        return {
            {"sheet_before",
             Joined({Key(66), {"wait-panel pnl_chrsht", "wait-beside pnl_chrsht Dexterity " + std::to_string(kHeroDexterity)}}),
             {"panel pnl_chrsht open", "beside pnl_chrsht Dexterity"}, {}, "", ""},
            l_key("sheet_before_closed", 66, "wait-closed pnl_chrsht"),
            {"chest", {"click-on Old_Chest"}, {"click-on Old_Chest at", "panel INV_PANEL open"}, {}, "INV_PANEL", ""},
            {"take", {"drag-item Potion inventory", "wait-item Potion"}, {"item Potion in the inventory"}, {}, "", ""},
            l_key("chest_left", 63, "wait-closed INV_PANEL"),
            {"inventory", Joined({Key(63), {"wait-panel inv_panel"}}), {"panel inv_panel open"}, {}, "inv_panel", ""},
            {"menu", {"click-item Potion right"}, {"click-item Potion at"}, {}, "", ""},
            {"drink", {"click-entry Grace", "wait-no-item Potion"}, {"click-entry Grace at", "no item Potion in the inventory"},
             {"Attempted Spell Target Set To"}, "", ""},
            l_key("inventory_closed", 63, "wait-closed inv_panel"),
            {"sheet_after", Joined({Key(66), {"wait-panel pnl_chrsht", "wait-beside pnl_chrsht Dexterity " + l_sRaised}}),
             {"panel pnl_chrsht open", "beside pnl_chrsht Dexterity " + l_sRaised + " shown"}, {}, "", ""},
        };
    }
};

TEST_F(ItemPropertiesInPlay, TheChestsSwordAndJerkinWornByHandChangeTheSheetInSinglePlayer)
{
    PlaySteps(Mode::kSinglePlayer, WieldAndWear());
    size_t l_nFrom = 0;
    size_t l_nAttackFrom = 0;
    const int l_nArmourBefore = SheetValue("Armor Class", l_nFrom);
    const int l_nArmourAfter = SheetValue("Armor Class", l_nFrom);
    // The sheet of the step "sheet_after": the second it opened.
    SheetAttackBonus(l_nAttackFrom);
    const int l_nAttackAfter = SheetAttackBonus(l_nAttackFrom);
    ASSERT_EQ(l_nArmourBefore, kHeroArmourClass);
    // Cost table 2 row 1: the sword's enhancement of +1 on the attack; the armour table's row 3.
    EXPECT_EQ(l_nAttackAfter, kHeroAttackBonus + kSwordEnhancement);
    EXPECT_EQ(l_nArmourAfter, l_nArmourBefore + kJerkinArmourClass);
    // The damage line: the longsword's 1d8, the hero's strength +3 and the enhancement's +1.
    EXPECT_NE(m_sOutput.find("Damage: </c>1-8 + " + std::to_string(kHeroStrengthDamage + kSwordEnhancement) + " "),
              std::string::npos);
}

TEST_F(ItemPropertiesInPlay, TheChestsPotionIsDrunkFromItsMenuAndUsedUpInSinglePlayer)
{
    PlaySteps(Mode::kSinglePlayer, DrinkThePotion());
    // Every notice of the drink reads whole on the client: the cast is told in its own layout.
    EXPECT_EQ(RunServerLog(Mode::kSinglePlayer).find("UNDERFLOW"), std::string::npos);
}

TEST_F(ItemPropertiesInPlay, TheWornRingRaisesTheSheetsArmourClassByItsTableValueInSinglePlayer)
{
    PlaySteps(Mode::kSinglePlayer, WearTheRing());
    size_t l_nFrom = 0;
    const int l_nBefore = SheetValue("Armor Class", l_nFrom);
    const int l_nAfter = SheetValue("Armor Class", l_nFrom);
    ASSERT_EQ(l_nBefore, kHeroArmourClass);
    // Cost table 2 ("IPRP_MELEECOST") row 1 gives the ring's bonus: 1.
    EXPECT_EQ(l_nAfter, l_nBefore + kRingBonus);
}

// The cellar's trap in play, by hand: the player goes down the cellar stairs and walks onto the
// loose board south of the rats' nest (a minor spike trap, row 0 of the rules' traps, whose
// script is the table's qd_trap_spike); the spikes' damage, which the trap's script reports in
// the server's log, is what the player's portrait loses.
class TrapsInPlay : public PlayedByHand {
protected:
    static std::vector<Step> OntoTheTrap()
    {
        return {
            {"door", {"click-on Cellar_Door", "wait-in demo_cellar", CameraLine(kCellarEye), "wait-hp-below 1000"},
             {"click-on Cellar_Door at", "in area demo_cellar", "hp "}, {}, "", ""},
            {"trap", {"click " + GroundPixel(kCellarEye, 9.0f, 4.0f), "wait-hurt", "state"}, {"click ", "hp ", "state area demo_cellar"},
             {"qd_trap_spike: the spikes deal "}, "", ""},
        };
    }
    // The hit points of the n-th "hp <n> of <max>" line of the driver's log; -1 when there is none.
    int HitPoints(int a_nLine) const
    {
        size_t l_nAt = 0;
        for (int i = 0; i <= a_nLine; ++i) {
            l_nAt = m_sOutput.find("autoplay: hp ", i == 0 ? 0 : l_nAt + 1);
            if (l_nAt == std::string::npos) {
                return -1;
            }
        }
        return std::atoi(m_sOutput.c_str() + l_nAt + 13);
    }
};

TEST_F(TrapsInPlay, TheCellarTrapSetOffDealsItsDamageInSinglePlayer)
{
    PlaySteps(Mode::kSinglePlayer, OntoTheTrap());
    const std::string l_sServer = RunServerLog(Mode::kSinglePlayer);
    const std::string l_sHead = "qd_trap_spike: the spikes deal ";
    const size_t l_nAt = l_sServer.find(l_sHead);
    ASSERT_NE(l_nAt, std::string::npos);
    const int l_nDamage = std::atoi(l_sServer.c_str() + l_nAt + l_sHead.size());
    // A minor spike trap: 1d6, half on a reflex save, never nothing.
    EXPECT_GE(l_nDamage, 1);
    EXPECT_LE(l_nDamage, 6);
    const int l_nBefore = HitPoints(0);
    const int l_nAfter = HitPoints(1);
    ASSERT_GT(l_nBefore, 0);
    EXPECT_EQ(l_nBefore - l_nAfter, l_nDamage) << "the portrait showed " << l_nBefore << " and then " << l_nAfter;
}

}  // namespace
}  // namespace qdv::test::client_e2e
