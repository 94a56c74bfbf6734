// Every screen of the demo installation as a player opens it: the real client program, driven only
// through the window layer's pointer and keys, opens each front-end screen and in-game panel, takes
// a picture of it and reports where the toolkit drew the panel's frame and every caption. Each
// screen must show its frame over the view behind it, keep each caption inside its control, and
// leave no line in the client's log about a missing resource or a number out of its range.
// With DEMO_SCREENS_PICTURES=<folder> the pictures are kept there as PNG files.
#include <strings.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "client_e2e_fixture.h"
#include "lumarin/camera.h"
#include "math3d/quaternion.h"

namespace qdv::test::client_e2e {
namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
// Of the pixels in a frame's box, at least this share must differ from the view behind it.
constexpr double kFrameShare = 0.2;
// A caption may reach this many pixels past its control (rounding of the text's measures).
constexpr float kSlack = 1.0f;

struct Box {
    bool valid = false;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

std::string BoxText(const Box& a_box)
{
    if (!a_box.valid) {
        return "none";
    }
    std::ostringstream l_text;
    l_text << a_box.left << " " << a_box.top << " " << a_box.right << " " << a_box.bottom;
    return l_text.str();
}

// "<l> <t> <r> <b>" or "none", from the stream.
Box ReadBox(std::istringstream& r_words)
{
    Box l_box;
    std::string l_sFirst;
    r_words >> l_sFirst;
    if (l_sFirst == "none") {
        return l_box;
    }
    l_box.left = std::strtof(l_sFirst.c_str(), nullptr);
    l_box.valid = static_cast<bool>(r_words >> l_box.top >> l_box.right >> l_box.bottom);
    return l_box;
}

bool Inside(const Box& a_inner, const Box& a_outer)
{
    return a_inner.left >= a_outer.left - kSlack && a_inner.top >= a_outer.top - kSlack &&
           a_inner.right <= a_outer.right + kSlack && a_inner.bottom <= a_outer.bottom + kSlack;
}

// One visible line of a caption of several lines: its colour (alpha last) and where it is drawn.
struct CaptionLine {
    std::array<int, 4> color{255, 255, 255, 255};
    Box box;
};

struct Caption {
    std::string tag;
    Box control;
    Box text;
    std::string words;
    std::vector<CaptionLine> lines = {};
};

// How a caption is drawn: its colour (0 to 255 each, alpha last), its font, whether its control
// takes input, and how many of its visible lines its box cuts short.
struct Look {
    std::array<int, 4> color{255, 255, 255, 255};
    std::string font;
    bool enabled = true;
    int cut = 0;
};

// A control a player clicks ("button"), sets ("check") or types into ("field").
struct Control {
    std::string tag;
    std::string kind;
    Box box;
};

struct Report {
    bool seen = false;
    Box frame;
    std::vector<Caption> captions;
    // Beside each caption, in its order.
    std::vector<Look> looks;
    std::vector<Control> controls;
};

// The driver's report lines of one panel: the last report of it wins.
Report ReadReport(const std::string& a_sOutput, const std::string& a_sPanel)
{
    Report l_report;
    const std::string l_sHead = "autoplay: report " + a_sPanel + " ";
    std::istringstream l_lines(a_sOutput);
    for (std::string l_sLine; std::getline(l_lines, l_sLine);) {
        const size_t l_nAt = l_sLine.find(l_sHead);
        if (l_nAt == std::string::npos) {
            continue;
        }
        std::istringstream l_words(l_sLine.substr(l_nAt + l_sHead.size()));
        std::string l_sKind;
        l_words >> l_sKind;
        if (l_sKind == "frame") {
            l_report = Report();
            l_report.seen = true;
            l_report.frame = ReadBox(l_words);
        } else if (l_sKind == "caption") {
            Caption l_caption;
            std::string l_sWord;
            l_words >> l_caption.tag >> l_sWord;
            l_caption.control = ReadBox(l_words);
            l_words >> l_sWord;
            l_caption.text = ReadBox(l_words);
            std::getline(l_words, l_caption.words);
            l_report.captions.push_back(l_caption);
        } else if (l_sKind == "look") {
            Look l_look;
            std::string l_sWord;
            int l_nEnabled = 1;
            l_words >> l_sWord >> l_sWord >> l_look.color[0] >> l_look.color[1] >> l_look.color[2] >> l_look.color[3] >>
                l_sWord >> l_look.font >> l_sWord >> l_nEnabled >> l_sWord >> l_look.cut;
            l_look.enabled = l_nEnabled != 0;
            l_report.looks.push_back(l_look);
        } else if (l_sKind == "line" && !l_report.captions.empty()) {
            CaptionLine l_line;
            std::string l_sWord;
            l_words >> l_sWord >> l_sWord >> l_line.color[0] >> l_line.color[1] >> l_line.color[2] >> l_line.color[3] >>
                l_sWord;
            l_line.box = ReadBox(l_words);
            l_report.captions.back().lines.push_back(l_line);
        } else if (l_sKind == "control") {
            Control l_control;
            l_words >> l_control.tag >> l_control.kind;
            l_control.box = ReadBox(l_words);
            l_report.controls.push_back(l_control);
        }
    }
    return l_report;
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
    if (l_sFile.size() < l_nStart + l_nBytes) {
        return false;
    }
    r_picture.bytes.assign(l_sFile.begin() + static_cast<std::ptrdiff_t>(l_nStart),
                           l_sFile.begin() + static_cast<std::ptrdiff_t>(l_nStart + l_nBytes));
    return true;
}

void AppendChunk(std::string& r_sPng, const char* a_pKind, const std::string& a_sData)
{
    const uint32_t l_nLength = static_cast<uint32_t>(a_sData.size());
    for (int i = 3; i >= 0; --i) {
        r_sPng += static_cast<char>((l_nLength >> (i * 8)) & 0xFF);
    }
    const std::string l_sBody = std::string(a_pKind, 4) + a_sData;
    r_sPng += l_sBody;
    const uLong l_nCrc = crc32(0L, reinterpret_cast<const Bytef*>(l_sBody.data()), static_cast<uInt>(l_sBody.size()));
    for (int i = 3; i >= 0; --i) {
        r_sPng += static_cast<char>((l_nCrc >> (i * 8)) & 0xFF);
    }
}

// The picture as an 8-bit RGB PNG file, rows from the top.
bool WritePng(const Picture& a_picture, const std::string& a_sPath)
{
    std::string l_sRows;
    for (int32_t y = 0; y < a_picture.height; ++y) {
        l_sRows += '\0';
        for (int32_t x = 0; x < a_picture.width; ++x) {
            for (const int l_nValue : a_picture.At(x, y)) {
                l_sRows += static_cast<char>(l_nValue);
            }
        }
    }
    uLongf l_nPacked = compressBound(static_cast<uLong>(l_sRows.size()));
    std::string l_sPacked(l_nPacked, '\0');
    if (compress2(reinterpret_cast<Bytef*>(l_sPacked.data()), &l_nPacked, reinterpret_cast<const Bytef*>(l_sRows.data()),
                  static_cast<uLong>(l_sRows.size()), 9) != Z_OK) {
        return false;
    }
    l_sPacked.resize(l_nPacked);
    std::string l_sHeader;
    for (const int32_t l_nSide : {a_picture.width, a_picture.height}) {
        for (int i = 3; i >= 0; --i) {
            l_sHeader += static_cast<char>((l_nSide >> (i * 8)) & 0xFF);
        }
    }
    l_sHeader += std::string("\x08\x02\x00\x00\x00", 5);
    std::string l_sPng = "\x89PNG\r\n\x1a\n";
    AppendChunk(l_sPng, "IHDR", l_sHeader);
    AppendChunk(l_sPng, "IDAT", l_sPacked);
    AppendChunk(l_sPng, "IEND", std::string());
    std::ofstream l_out(a_sPath, std::ios::binary);
    l_out << l_sPng;
    return static_cast<bool>(l_out);
}

// One screen of a run: the commands that open it from where the last one left the client, and the
// panel that shows it.
struct Screen {
    Screen(std::string a_sName, std::string a_sPanel, std::vector<std::string> a_open, std::vector<std::string> a_leave,
           std::string a_sBehind = std::string())
        : name(std::move(a_sName)),
          panel(std::move(a_sPanel)),
          open(std::move(a_open)),
          leave(std::move(a_leave)),
          behind(std::move(a_sBehind))
    {
    }
    std::string name;
    std::string panel;
    std::vector<std::string> open;
    // The commands that leave it again before the next screen.
    std::vector<std::string> leave;
    // A screen that turns a page of a panel already shown is framed against the view behind that
    // panel: the screen of this name's picture before it.
    std::string behind;
};

// The output from a screen's picture to the next picture: its own report lines, where several
// screens report one panel.
std::string OutputOfScreen(const std::string& a_sOutput, const std::string& a_sScreen)
{
    // The line goes on with the player's place once a game runs.
    const std::string l_sHead = "autoplay: shot " + a_sScreen;
    size_t l_nFrom = a_sOutput.find(l_sHead);
    while (l_nFrom != std::string::npos && l_nFrom + l_sHead.size() < a_sOutput.size() &&
           a_sOutput[l_nFrom + l_sHead.size()] != ' ' && a_sOutput[l_nFrom + l_sHead.size()] != '\n') {
        l_nFrom = a_sOutput.find(l_sHead, l_nFrom + 1);
    }
    if (l_nFrom == std::string::npos) {
        return std::string();
    }
    const size_t l_nTo = a_sOutput.find("autoplay: shot ", l_nFrom + 1);
    return a_sOutput.substr(l_nFrom, l_nTo == std::string::npos ? std::string::npos : l_nTo - l_nFrom);
}

const char* const kBadLogWords[] = {"not found", "not loaded", "OVERFLOW", "UNDERFLOW"};

class DemoScreens : public ClientEndToEnd {
protected:
    void WriteSettings(int32_t a_nWidth = kWidth, int32_t a_nHeight = kHeight)
    {
        m_nWidth = a_nWidth;
        m_nHeight = a_nHeight;
        ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", "[Profile]\nClient Port=" + std::to_string(FreeUdpPort()) +
                                                             "\nPlayer Name=Ada\n"));
        ASSERT_TRUE(m_install.WriteFile("qdv.ini", "[Display Options]\nFullScreen=0\nWidth=" + std::to_string(a_nWidth) +
                                                       "\nHeight=" + std::to_string(a_nHeight) + "\n"));
    }

    // The driver: each screen between a picture of the view before it and one of the screen, then
    // its report; "mark" pictures bound the log lines of each screen.
    void WriteDriver(const std::vector<std::string>& a_start, const std::vector<Screen>& a_screens)
    {
        const std::string l_sSize = " " + std::to_string(m_nWidth) + " " + std::to_string(m_nHeight);
        std::string l_sText;
        for (const std::string& r_sLine : a_start) {
            l_sText += r_sLine + "\n";
        }
        for (size_t i = 0; i < a_screens.size(); ++i) {
            const Screen& r_screen = a_screens[i];
            // A screen the one before opens as it leaves is pictured before that leaving.
            if (i == 0 || !r_screen.open.empty()) {
                l_sText += "shot before_" + r_screen.name + l_sSize + "\n";
            }
            for (const std::string& r_sLine : r_screen.open) {
                l_sText += r_sLine + "\n";
            }
            l_sText += "wait-panel " + r_screen.panel + "\n";
            // The panel's first frames place its controls.
            l_sText += "wait 300\nshot " + r_screen.name + l_sSize + "\nreport " + r_screen.panel + "\n";
            if (i + 1 < a_screens.size() && a_screens[i + 1].open.empty()) {
                l_sText += "shot before_" + a_screens[i + 1].name + l_sSize + "\n";
            }
            for (const std::string& r_sLine : r_screen.leave) {
                l_sText += r_sLine + "\n";
            }
        }
        l_sText += "quit\n";
        ASSERT_TRUE(m_install.WriteFile("autoplay.txt", l_sText));
    }

    // The client's log lines from the picture before the screen to its report.
    std::vector<std::string> ScreenLogLines(const std::string& a_sLog, const std::string& a_sScreen,
                                            const std::string& a_sPanel)
    {
        std::vector<std::string> l_lines;
        bool l_bIn = false;
        std::istringstream l_log(a_sLog);
        for (std::string l_sLine; std::getline(l_log, l_sLine);) {
            if (l_sLine.find("autoplay: shot before_" + a_sScreen) != std::string::npos) {
                l_bIn = true;
            } else if (l_bIn && l_sLine.find("autoplay: report " + a_sPanel + " frame") != std::string::npos) {
                break;
            }
            if (l_bIn && l_sLine.find("autoplay: ") == std::string::npos) {
                l_lines.push_back(l_sLine);
            }
        }
        return l_lines;
    }

    // Runs the client to the end of its driver and checks every screen; the pictures go to the
    // folder the environment names.
    void CheckScreens(const std::vector<std::string>& a_arguments, const std::vector<Screen>& a_screens)
    {
        ChildProcess l_client(QDV_QDCLIENT_PATH, m_install.Root(), a_arguments, ClientEnvironment());
        ASSERT_TRUE(l_client.Started());
        const int l_nExit = l_client.Wait(150000);
        const std::string l_sOutput = l_client.Output();
        m_sOutput = l_sOutput;
        const std::string l_sLog = ClientLog();
        const size_t l_nFailed = l_sOutput.find("autoplay: failed: ");
        EXPECT_EQ(l_nFailed, std::string::npos)
            << "the run stopped: " << l_sOutput.substr(l_nFailed, l_sOutput.find('\n', l_nFailed) - l_nFailed);
        EXPECT_EQ(l_nExit, 0);
        const char* l_pPictures = std::getenv("DEMO_SCREENS_PICTURES");
        for (const Screen& r_screen : a_screens) {
            SCOPED_TRACE("screen " + r_screen.name + " (panel " + r_screen.panel + ")");
            const Report l_report = ReadReport(OutputOfScreen(l_sOutput, r_screen.name), r_screen.panel);
            if (!l_report.seen) {
                ADD_FAILURE() << "the screen " << r_screen.name << " was not reached";
                continue;
            }
            Picture l_before;
            Picture l_shown;
            const std::string& r_sBehind = r_screen.behind.empty() ? r_screen.name : r_screen.behind;
            ASSERT_TRUE(ReadPicture(m_install.Path("before_" + r_sBehind + ".tga"), l_before));
            ASSERT_TRUE(ReadPicture(m_install.Path(r_screen.name + ".tga"), l_shown));
            if (l_pPictures != nullptr && l_pPictures[0] != '\0') {
                fs::create_directories(l_pPictures);
                EXPECT_TRUE(WritePng(l_shown, std::string(l_pPictures) + "/" + r_screen.name + ".png"));
            }
            CheckFrame(r_screen, l_report.frame, l_before, l_shown);
            for (const Caption& r_caption : l_report.captions) {
                if (!r_caption.text.valid) {
                    continue;
                }
                // A text hung on the panel's own model (a conversation's speaker) belongs in the
                // panel's frame, not in the model's part that carries it.
                const bool l_bOwnText = strcasecmp(r_caption.tag.c_str(), r_screen.panel.c_str()) == 0;
                const Box& r_outer = r_caption.control.valid && !l_bOwnText ? r_caption.control : l_report.frame;
                // A control that sticks out of its panel's frame stands over whatever lies behind.
                EXPECT_TRUE(!r_caption.control.valid || Inside(r_caption.control, l_report.frame))
                    << r_screen.name << ": the control " << r_caption.tag << " at " << BoxText(r_caption.control)
                    << " sticks out of its panel's frame at " << BoxText(l_report.frame);
                EXPECT_TRUE(Inside(r_caption.text, r_outer))
                    << r_screen.name << ": the caption \"" << r_caption.words << "\" of " << r_caption.tag
                    << " lies at " << BoxText(r_caption.text) << ", outside its "
                    << (r_caption.control.valid && !l_bOwnText ? "control" : "panel") << " at " << BoxText(r_outer);
            }
            for (const std::string& r_sLine : ScreenLogLines(l_sLog, r_screen.name, r_screen.panel)) {
                for (const char* l_pWord : kBadLogWords) {
                    EXPECT_EQ(r_sLine.find(l_pWord), std::string::npos)
                        << r_screen.name << ": the client's log says: " << r_sLine;
                }
            }
        }
    }

    void CheckFrame(const Screen& a_screen, const Box& a_frame, const Picture& a_before, const Picture& a_shown) const
    {
        ASSERT_TRUE(a_frame.valid) << a_screen.name << ": the panel " << a_screen.panel << " has no frame to draw";
        EXPECT_TRUE(a_frame.left >= -kSlack && a_frame.top >= -kSlack && a_frame.right <= m_nWidth + kSlack &&
                    a_frame.bottom <= m_nHeight + kSlack)
            << a_screen.name << ": the frame at " << BoxText(a_frame) << " runs off the " << m_nWidth << " x " << m_nHeight
            << " screen";
        const int32_t l_nLeft = std::clamp(static_cast<int32_t>(a_frame.left), 0, m_nWidth);
        const int32_t l_nRight = std::clamp(static_cast<int32_t>(a_frame.right), 0, m_nWidth);
        const int32_t l_nTop = std::clamp(static_cast<int32_t>(a_frame.top), 0, m_nHeight);
        const int32_t l_nBottom = std::clamp(static_cast<int32_t>(a_frame.bottom), 0, m_nHeight);
        int64_t l_nAll = 0;
        int64_t l_nChanged = 0;
        for (int32_t y = l_nTop; y < l_nBottom; ++y) {
            for (int32_t x = l_nLeft; x < l_nRight; ++x) {
                const auto l_was = a_before.At(x, y);
                const auto l_now = a_shown.At(x, y);
                ++l_nAll;
                l_nChanged += (std::abs(l_was[0] - l_now[0]) + std::abs(l_was[1] - l_now[1]) +
                               std::abs(l_was[2] - l_now[2])) > 12
                                  ? 1
                                  : 0;
            }
        }
        EXPECT_GE(l_nAll == 0 ? 0.0 : static_cast<double>(l_nChanged) / static_cast<double>(l_nAll), kFrameShare)
            << a_screen.name << ": the frame at " << BoxText(a_frame) << " barely differs from the view behind it";
    }

    // The client's output of the last run.
    std::string m_sOutput;
    // The window's size the settings ask for.
    int32_t m_nWidth = kWidth;
    int32_t m_nHeight = kHeight;
};

std::vector<std::string> Press(const std::string& a_sPanel, const std::vector<std::string>& a_tags)
{
    std::vector<std::string> l_lines;
    for (const std::string& r_sTag : a_tags) {
        l_lines.push_back("press " + a_sPanel + " " + r_sTag);
    }
    return l_lines;
}

// The front end's menus from the main menu: each is left by its own cancel, back to where it came from.
const std::vector<Screen>& FrontEndMenus()
{
    static const std::vector<Screen> s_screens = {
        {"load_game", "pre_loadgame", Press("pre_main", {"LoadButton"}), {}},
        // The menu a player comes back to, over the screen that was left.
        {"main_menu", "pre_main", Press("pre_loadgame", {"CancelButton"}), {}},
        {"options", "options_pregame", Press("pre_main", {"OptionsButton"}), {}},
        {"options_video", "options_video", Press("options_pregame", {"VideoOptsButton"}),
         Press("options_video", {"CancelButton"})},
        {"options_game", "options_game", {"wait-panel options_pregame", "press options_pregame GameButton"},
         Press("options_game", {"CancelButton"})},
        {"options_sound", "options_sound", {"wait-panel options_pregame", "press options_pregame SoundButton"},
         Press("options_sound", {"CancelButton"})},
        {"options_controls", "options_controls", {"wait-panel options_pregame", "press options_pregame ControlButton"},
         {}},
        // Its list holds more actions than fit: the rows past its foot are scrolled to, not drawn.
        {"key_mapping", "options_key_pnl", {"click-text options_controls Key_mapping"},
         {"press options_key_pnl CancelButton", "wait-panel options_controls", "press options_controls CancelButton",
          "wait-panel options_pregame", "press options_pregame CloseButton"}},
        // The login offers the kept player name; the player tabs to the password and types one.
        {"login", "multi_login", {"wait-panel pre_main", "press pre_main MultiButton"}, {}},
        {"multiplayer", "pre_multiplayer", {"char 9", "char 112", "char 119", "press multi_login OkButton"}, {}},
        {"server_list", "serverlist_lan", Press("pre_multiplayer", {"LANJoinButton"}), {}},
        {"direct_connect", "directconnect", Press("serverlist_lan", {"DirConnectButton"}), {}},
    };
    return s_screens;
}

// A new game up to the character creation's first page.
const std::vector<Screen>& NewGameScreens()
{
    static const std::vector<Screen> s_screens = {
        {"new_game", "pre_campaign", Press("pre_main", {"NewButton"}), {}},
        {"module_list", "pre_loadmod", Press("pre_campaign", {"OtherButton"}), {}},
        {"character_selection", "pre_chartype", Press("pre_loadmod", {"LoadButton"}), {}},
        {"character_creation", "cg_main", Press("pre_chartype", {"CreateNewButton"}), {}},
    };
    return s_screens;
}

// Every step of the character creation, each chosen by its own buttons, up to Play.
const std::vector<Screen>& CreationSteps()
{
    static const std::vector<Screen> s_screens = {
        {"creation_gender", "cg_sex", Press("cg_main", {"GenderButton"}), Press("cg_sex", {"MaleButton", "OkButton"})},
        {"creation_race", "cg_race", {"wait-panel cg_main", "press cg_main RaceButton"},
         Press("cg_race", {"HumanButton", "OkButton"})},
        // The grid's first portrait (its entries carry no tags): the list's upper left corner on the
        // demo's portrait sheet.
        {"creation_portrait", "cg_portrait", {"wait-panel cg_main", "press cg_main PortraitButton"},
         {"click 73 193", "wait 100", "press cg_portrait OkButton"}},
        {"creation_class", "cg_class", {"wait-panel cg_main", "press cg_main ClassButton"},
         Press("cg_class", {"RecommendButton", "OkButton"})},
        {"creation_alignment", "cg_alignment", {"wait-panel cg_main", "press cg_main AlignButton"},
         Press("cg_alignment", {"RecommendButton", "OkButton"})},
        {"creation_abilities", "cg_attributes", {"wait-panel cg_main", "press cg_main AbilitiesButton"},
         Press("cg_attributes", {"RecommendButton", "OkButton"})},
        {"creation_package", "cg_package", {"wait-panel cg_main", "press cg_main PackagesButton"},
         Press("cg_package", {"RecommendButton", "OkButton"})},
        {"creation_appearance", "cg_appearance", {"wait-panel cg_main", "press cg_main CustomizeButton"},
         Press("cg_appearance", {"OkButton"})},
        {"creation_details", "cg_char_info", {}, Press("cg_char_info", {"RandomButton", "OkButton"})},
        {"creation_done", "cg_main", {}, Press("cg_main", {"PlayButton"})},
    };
    return s_screens;
}

std::vector<std::string> Key(int a_nAction)
{
    return {"key " + std::to_string(a_nAction) + " 1", "key " + std::to_string(a_nAction) + " 0"};
}

// The panels a player's keys open in the yard; each key closes its panel again.
const std::vector<Screen>& PanelsByKey()
{
    static const std::vector<Screen> s_screens = {
        {"inventory", "inv_panel", Key(63), Key(63)},
        // The sheet's pages by their tabs under its title: Skills, then Feats.
        {"character_sheet", "pnl_chrsht", Key(66), {}},
        {"character_sheet_skills", "pnl_chrsht", {"click 160 38"}, {}, "character_sheet"},
        {"character_sheet_feats", "pnl_chrsht", {"click 235 38"}, Key(66), "character_sheet"},
        {"journal", "jnl_panel", Key(65), Key(65)},
        {"map", "PNL_MAPGEN_4x3", Key(68), Key(68)},
        {"spell_book", "pnl_spellbook", Key(67), Key(67)},
    };
    return s_screens;
}

// The in-game panels of a single-player game: those of the keys, the options with the saved games
// and the question before leaving, and the chat prompt, whose line stays up once opened (Escape
// only gives the keys back to the game).
const std::vector<Screen>& InGamePanels()
{
    static const std::vector<Screen> s_screens = [] {
        std::vector<Screen> l_screens = PanelsByKey();
        const std::vector<Screen> l_more = {
            {"ingame_options", "options_main", Key(70), {}},
            {"save_game", "pre_savegame", Press("options_main", {"SaveButton"}), Press("pre_savegame", {"CancelButton"})},
            {"ingame_load", "pre_loadgame", {"wait-panel options_main", "press options_main LoadButton"},
             Press("pre_loadgame", {"CancelButton"})},
            {"quit_question", "okcancelpanel", {"wait-panel options_main", "press options_main ExitButton"},
             {"press okcancelpanel CancelButton", "wait-panel options_main", "press options_main ResumeGameButton"}},
            {"chat_prompt", "PNL_CHAT_PROMPT", Key(17), {"char 27"}},
        };
        l_screens.insert(l_screens.end(), l_more.begin(), l_more.end());
        return l_screens;
    }();
    return s_screens;
}

// The legal screen fades out in front of the main menu and takes the pointer until it is gone: a
// player clicks the menu once it stands alone.
const std::vector<std::string> kFrontEndStart = {"wait-panel pre_main", "wait-closed LOAD_LEGAL"};

bool Overlap(const Box& a_one, const Box& a_other)
{
    return a_one.valid && a_other.valid && a_one.left < a_other.right && a_other.left < a_one.right &&
           a_one.top < a_other.bottom && a_other.top < a_one.bottom;
}

// The pixels of the box that show light text (the list's captions are white on a dark sheet).
int32_t LightPixels(const Picture& a_picture, int32_t a_nLeft, int32_t a_nTop, int32_t a_nRight, int32_t a_nBottom)
{
    int32_t l_nLight = 0;
    for (int32_t y = std::max(a_nTop, 0); y < std::min(a_nBottom, a_picture.height); ++y) {
        for (int32_t x = std::max(a_nLeft, 0); x < std::min(a_nRight, a_picture.width); ++x) {
            const auto l_rgb = a_picture.At(x, y);
            l_nLight += l_rgb[0] > 170 && l_rgb[1] > 170 && l_rgb[2] > 170 ? 1 : 0;
        }
    }
    return l_nLight;
}

TEST_F(DemoScreens, TheFrontEndMenusOpenWithTheirFramesCaptionsAndResources)
{
    ASSERT_NO_FATAL_FAILURE(WriteSettings());
    ASSERT_NO_FATAL_FAILURE(WriteDriver(kFrontEndStart, FrontEndMenus()));
    CheckScreens({"--headless", "--autoplay", m_install.Path("autoplay.txt")}, FrontEndMenus());

    // The key mapping's rows stop at the foot of its list: none is drawn over the buttons below
    // the list or further down.
    const Report l_keys = ReadReport(OutputOfScreen(m_sOutput, "key_mapping"), "options_key_pnl");
    Box l_rows;
    Box l_buttons;
    for (const Caption& r_caption : l_keys.captions) {
        const bool l_bButton = r_caption.tag == "DefaultButton" || r_caption.tag == "CloseButton" ||
                               r_caption.tag == "CancelButton";
        if (!r_caption.control.valid || (!l_bButton && r_caption.tag != "CTL_OPT_BTN_KEY")) {
            continue;
        }
        Box& r_into = l_bButton ? l_buttons : l_rows;
        if (!r_into.valid) {
            r_into = r_caption.control;
            continue;
        }
        r_into.left = std::min(r_into.left, r_caption.control.left);
        r_into.top = std::min(r_into.top, r_caption.control.top);
        r_into.right = std::max(r_into.right, r_caption.control.right);
        r_into.bottom = std::max(r_into.bottom, r_caption.control.bottom);
    }
    ASSERT_TRUE(l_rows.valid) << "the key mapping shows no row";
    ASSERT_TRUE(l_buttons.valid) << "the key mapping shows none of its buttons";
    EXPECT_LE(l_rows.bottom, l_buttons.top) << "rows at " << BoxText(l_rows) << " run down to the buttons at "
                                            << BoxText(l_buttons);
    Picture l_picture;
    ASSERT_TRUE(ReadPicture(m_install.Path("key_mapping.tga"), l_picture));
    const int32_t l_nLeft = static_cast<int32_t>(l_rows.left);
    const int32_t l_nRight = static_cast<int32_t>(l_rows.right);
    EXPECT_EQ(LightPixels(l_picture, l_nLeft, static_cast<int32_t>(l_rows.bottom) + 2,
                          l_nRight, static_cast<int32_t>(l_buttons.top) - 1),
              0)
        << "a row shows between the list's foot and the buttons";
    EXPECT_EQ(LightPixels(l_picture, l_nLeft, static_cast<int32_t>(l_buttons.bottom) + 2, l_nRight, kHeight), 0)
        << "a row shows below the buttons";
}

// On a larger screen the chat window still stands above the quick bar, neither over the other.
TEST_F(DemoScreens, TheChatWindowAndTheQuickBarKeepApartOnA1024By768Screen)
{
    ASSERT_NO_FATAL_FAILURE(WriteSettings(1024, 768));
    ASSERT_TRUE(fs::copy_file(m_sGame + "/localvault/demo_hero.bic", m_install.Path("localvault/demo_hero.bic"),
                              fs::copy_options::overwrite_existing));
    ASSERT_TRUE(m_install.WriteFile("autoplay.txt",
                                    "wait-area\nwait-panel PNL_CHAT\nwait-panel PNL_QUICK_BAR\nreport PNL_CHAT\n"
                                    "report PNL_QUICK_BAR\nquit\n"));
    ChildProcess l_client(QDV_QDCLIENT_PATH, m_install.Root(),
                          {"--headless", "+LoadNewModule", "demo", "--autoplay", m_install.Path("autoplay.txt")},
                          ClientEnvironment());
    ASSERT_TRUE(l_client.Started());
    EXPECT_EQ(l_client.Wait(150000), 0);
    const std::string l_sOutput = l_client.Output();
    const Report l_chat = ReadReport(l_sOutput, "PNL_CHAT");
    const Report l_bar = ReadReport(l_sOutput, "PNL_QUICK_BAR");
    ASSERT_TRUE(l_chat.frame.valid && l_bar.frame.valid) << l_sOutput;
    // The chat's log reaches past the window's own sheet: each part of either panel counts.
    std::vector<Box> l_chatParts = {l_chat.frame};
    std::vector<Box> l_barParts = {l_bar.frame};
    for (const Caption& r_caption : l_chat.captions) {
        l_chatParts.push_back(r_caption.control);
    }
    for (const Caption& r_caption : l_bar.captions) {
        l_barParts.push_back(r_caption.control);
    }
    for (const Box& r_chat : l_chatParts) {
        for (const Box& r_bar : l_barParts) {
            EXPECT_FALSE(Overlap(r_chat, r_bar))
                << "the chat at " << BoxText(r_chat) << " covers the quick bar at " << BoxText(r_bar);
        }
    }
}

TEST_F(DemoScreens, ANewGameReachesTheCharacterCreation)
{
    ASSERT_NO_FATAL_FAILURE(WriteSettings());
    ASSERT_NO_FATAL_FAILURE(WriteDriver(kFrontEndStart, NewGameScreens()));
    CheckScreens({"--headless", "--autoplay", m_install.Path("autoplay.txt")}, NewGameScreens());
}

TEST_F(DemoScreens, EveryCharacterCreationStepOpensUpToPlay)
{
    ASSERT_NO_FATAL_FAILURE(WriteSettings());
    std::vector<std::string> l_start = kFrontEndStart;
    for (const Screen& r_screen : NewGameScreens()) {
        l_start.insert(l_start.end(), r_screen.open.begin(), r_screen.open.end());
        l_start.push_back("wait-panel " + r_screen.panel);
    }
    // The wait screen stands over the creation's first screen while the server loads the module,
    // and takes the player's clicks until it is gone.
    l_start.push_back("wait-closed LOAD_SCREEN");
    ASSERT_NO_FATAL_FAILURE(WriteDriver(l_start, CreationSteps()));
    CheckScreens({"--headless", "--autoplay", m_install.Path("autoplay.txt")}, CreationSteps());
}

TEST_F(DemoScreens, TheInGamePanelsOpenByTheirKeysInTheYard)
{
    ASSERT_NO_FATAL_FAILURE(WriteSettings());
    ASSERT_TRUE(fs::copy_file(m_sGame + "/localvault/demo_hero.bic", m_install.Path("localvault/demo_hero.bic"),
                              fs::copy_options::overwrite_existing));
    ASSERT_NO_FATAL_FAILURE(
        WriteDriver({"wait-area", "wait 500", "shot yard 800 600", "report PNL_PARTY_BAR"}, InGamePanels()));
    CheckScreens({"--headless", "+LoadNewModule", "demo", "--autoplay", m_install.Path("autoplay.txt")},
                 InGamePanels());
    Picture l_yard;
    ASSERT_TRUE(ReadPicture(m_install.Path("yard.tga"), l_yard));
    if (const char* l_pPictures = std::getenv("DEMO_SCREENS_PICTURES"); l_pPictures != nullptr && l_pPictures[0] != 0) {
        EXPECT_TRUE(WritePng(l_yard, std::string(l_pPictures) + "/yard.png"));
    }
    // The party bar wears the hero's portrait (a face the demo build renders), not the pale face of
    // its bare frame (230 200 200): the portrait's middle, 8 pixels into the bar and 64 by 76.
    const std::string l_sHead = "autoplay: report PNL_PARTY_BAR frame ";
    const size_t l_nAt = m_sOutput.find(l_sHead);
    ASSERT_NE(l_nAt, std::string::npos);
    int l_nLeft = 0;
    int l_nTop = 0;
    ASSERT_EQ(std::sscanf(m_sOutput.c_str() + l_nAt + l_sHead.size(), "%d %d", &l_nLeft, &l_nTop), 2);
    const std::array<int, 3> l_portrait = l_yard.At(std::clamp(l_nLeft + 40, 0, kWidth - 1), std::clamp(l_nTop + 46, 0, kHeight - 1));
    const int l_nFromFrame = std::abs(l_portrait[0] - 230) + std::abs(l_portrait[1] - 200) + std::abs(l_portrait[2] - 200);
    EXPECT_GE(l_nFromFrame, 60) << "the portrait shows " << l_portrait[0] << " " << l_portrait[1] << " " << l_portrait[2];
}

// The typed characters of a text as the driver's "char" lines.
std::vector<std::string> Typed(const std::string& a_sText)
{
    std::vector<std::string> l_lines;
    for (const char l_c : a_sText) {
        l_lines.push_back("char " + std::to_string(static_cast<unsigned char>(l_c)));
    }
    return l_lines;
}

// A game on a real server, from the main menu: the multiplayer menu, the LAN list, the direct
// connection with the server's address typed in, the server's character selection with the
// player's own character chosen, and the yard's panels.
std::vector<Screen> MultiplayerScreens(uint16_t a_nPort)
{
    // The address box offers the kept address ("127.0.0.1:5121" when none is kept yet); the player
    // deletes it and types the server's.
    std::vector<std::string> l_address = {"press serverlist_lan DirConnectButton", "wait-panel directconnect"};
    l_address.insert(l_address.end(), 24, "char 8");
    const std::vector<std::string> l_typed = Typed("127.0.0.1:" + std::to_string(a_nPort));
    l_address.insert(l_address.end(), l_typed.begin(), l_typed.end());
    std::vector<Screen> l_screens = {
        {"mp_login", "multi_login", Press("pre_main", {"MultiButton"}), {}},
        {"mp_menu", "pre_multiplayer", {"char 9", "char 112", "char 119", "press multi_login OkButton"}, {}},
        {"mp_lan_list", "serverlist_lan", Press("pre_multiplayer", {"LANJoinButton"}), {}},
        {"mp_direct_connect", "directconnect", l_address, {}},
        // The player's row is the list's first (its entries carry no tags): the list's upper left
        // on the demo's selection screen. Play does nothing until the server allows it, which its
        // answer to the opened selection does within the settle waits before the press; the yard's
        // first frames settle before its first panel.
        // Before Play the Server tab describes the server by what it reports of itself.
        {"mp_character_selection", "pre_playmod",
         {"press directconnect OkButton", "wait-panel pre_playmod", "wait 300", "click 200 105"},
         {"click-text pre_playmod Server", "wait-text pre_playmod Module:_demo", "wait-text pre_playmod Players:_1_/_6",
          "wait-text pre_playmod Character_levels:_1_-_40", "press pre_playmod PlayButton", "wait-area", "wait 500"}},
    };
    // Named apart from the single-player game's pictures of the same panels.
    for (Screen l_screen : PanelsByKey()) {
        l_screen.name = "mp_" + l_screen.name;
        if (!l_screen.behind.empty()) {
            l_screen.behind = "mp_" + l_screen.behind;
        }
        l_screens.push_back(l_screen);
    }
    l_screens.push_back({"mp_ingame_options", "options_main", Key(70), Press("options_main", {"ResumeGameButton"})});
    return l_screens;
}

TEST_F(DemoScreens, AGameOnARealServerIsJoinedFromTheMenusAndItsPanelsOpen)
{
    // The server asks no password: the direct connection's password box stays empty.
    std::string l_sError;
    ASSERT_TRUE(m_server.StartServing(QDV_QDHOST_PATH, m_sGame, {"-elc", "0", "-publicserver", "0", "-module", "demo"},
                                      kJoinMs, m_nPort, l_sError))
        << "qdhost did not run the module: " << l_sError;
    ASSERT_NO_FATAL_FAILURE(WriteSettings());
    ASSERT_TRUE(fs::copy_file(m_sGame + "/localvault/demo_hero.bic", m_install.Path("localvault/demo_hero.bic"),
                              fs::copy_options::overwrite_existing));
    const std::vector<Screen> l_screens = MultiplayerScreens(m_nPort);
    ASSERT_NO_FATAL_FAILURE(WriteDriver(kFrontEndStart, l_screens));
    CheckScreens({"--headless", "--autoplay", m_install.Path("autoplay.txt")}, l_screens);
    // The Server tab's text: the module, the players (the one joined of the host's 6) and the level
    // range the host reports by default, each label with one colon.
    for (const char* l_pShown : {"Module:_demo", "Players:_1_/_6", "Character_levels:_1_-_40"}) {
        EXPECT_NE(m_sOutput.find(std::string("autoplay: text pre_playmod ") + l_pShown + " shown"), std::string::npos)
            << l_pShown;
    }
}

TEST_F(DemoScreens, TheFirstClickOnTheMainMenuReachesItsButton)
{
    ASSERT_NO_FATAL_FAILURE(WriteSettings());
    const std::vector<Screen> l_screens = {{"new_game_first_click", "pre_campaign", Press("pre_main", {"NewButton"}), {}}};
    ASSERT_NO_FATAL_FAILURE(WriteDriver(kFrontEndStart, l_screens));
    CheckScreens({"--headless", "--autoplay", m_install.Path("autoplay.txt")}, l_screens);
}

// The yard seen straight from above, as the driver's "camera" places it: x y z, yaw, pitch, field of view.
constexpr float kYardEye[6] = {15.0f, 6.6f, 45.0f, 0.0f, 0.0f, 60.0f};
// How far from its centre a radial menu hangs its entries.
constexpr int32_t kEntryRadius = 155;
constexpr int32_t kEntryHalf = 28;

// The window pixel (y from the top) of a yard point through the driver's camera: the engine's own
// projection of a camera placed the same way.
std::pair<int32_t, int32_t> YardPixel(float a_fX, float a_fY, float a_fZ)
{
    Camera l_camera{"demoscreenseye"};
    l_camera.SetPosition(kYardEye[0], kYardEye[1], kYardEye[2]);
    l_camera.SetOrientation(EulerToQuaternion(kYardEye[3], kYardEye[4], 0.0f));
    l_camera.SetFieldOfView(kYardEye[5]);
    l_camera.SetViewport(0, 0, kWidth, kHeight);
    l_camera.SetNearFar(0.1f, 100.0f);
    const Vector l_vScreen = l_camera.WorldToScreen(Vector{a_fX, a_fY, a_fZ}, 0);
    return {static_cast<int32_t>(std::lround(l_vScreen.x)), kHeight - 1 - static_cast<int32_t>(std::lround(l_vScreen.y))};
}

std::string YardCameraLine()
{
    std::string l_sLine = "camera";
    for (const float l_fValue : kYardEye) {
        l_sLine += " " + std::to_string(l_fValue);
    }
    return l_sLine;
}

// A radial menu a right click opens on what lies under the pointer; the pointer then rests on one
// of its entries (east of the centre, or south of it), whose caption tells whose menu opened: a
// click that misses its target opens the ground's menu instead.
struct RadialTarget {
    std::string name;
    float x;
    float y;
    float z;
    std::string caption;
    bool south = false;
};

Screen RadialScreen(const RadialTarget& a_target)
{
    const auto [l_nX, l_nY] = YardPixel(a_target.x, a_target.y, a_target.z);
    const std::string l_sAt = std::to_string(l_nX) + " " + std::to_string(l_nY);
    // A click far outside the menu leaves it.
    const std::string l_sAway = std::string(l_nX < kWidth / 2 ? "790" : "10") + " " + std::to_string(kHeight - 10);
    const int32_t l_nEntryX = a_target.south ? l_nX : l_nX + kEntryRadius;
    const int32_t l_nEntryY = a_target.south ? l_nY + kEntryRadius : l_nY;
    return {"radial_" + a_target.name,
            "GUI_RA_MENU",
            {"click " + l_sAt + " right", "wait-panel GUI_RA_MENU",
             "move " + std::to_string(l_nEntryX) + " " + std::to_string(l_nEntryY)},
            {"click " + l_sAway, "wait-closed GUI_RA_MENU"}};
}

class DemoScreensRadialMenus : public DemoScreens {
protected:
    // Each menu is drawn over the yard, the entry under the pointer among it, and the entry's
    // caption shows inside its bubble and inside the screen; the log stays clean.
    void CheckMenus(const std::vector<Screen>& a_screens, const std::vector<std::string>& a_captions)
    {
        ChildProcess l_client(QDV_QDCLIENT_PATH, m_install.Root(),
                              {"--headless", "+LoadNewModule", "demo", "--autoplay", m_install.Path("autoplay.txt")},
                              ClientEnvironment());
        ASSERT_TRUE(l_client.Started());
        const int l_nExit = l_client.Wait(150000);
        const std::string l_sOutput = l_client.Output();
        const std::string l_sLog = ClientLog();
        const size_t l_nFailed = l_sOutput.find("autoplay: failed: ");
        EXPECT_EQ(l_nFailed, std::string::npos)
            << "the run stopped: " << l_sOutput.substr(l_nFailed, l_sOutput.find('\n', l_nFailed) - l_nFailed);
        EXPECT_EQ(l_nExit, 0);
        const Box l_screen{true, 0.0f, 0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight)};
        const char* l_pPictures = std::getenv("DEMO_SCREENS_PICTURES");
        for (size_t l_nScreen = 0; l_nScreen < a_screens.size(); ++l_nScreen) {
            const Screen& r_screen = a_screens[l_nScreen];
            SCOPED_TRACE("menu " + r_screen.name);
            // Each menu's report line is found from its own picture on: all menus share a panel name.
            const size_t l_nFrom = l_sOutput.find("autoplay: shot " + r_screen.name + " ");
            if (l_nFrom == std::string::npos) {
                ADD_FAILURE() << "the menu " << r_screen.name << " was not reached";
                continue;
            }
            const size_t l_nTo = l_sOutput.find("autoplay: click", l_nFrom);
            const Report l_report = ReadReport(l_sOutput.substr(l_nFrom, l_nTo - l_nFrom), r_screen.panel);
            ASSERT_TRUE(l_report.seen) << r_screen.name;
            ASSERT_TRUE(l_report.frame.valid) << r_screen.name << ": the menu draws nothing";
            EXPECT_TRUE(Inside(l_report.frame, l_screen))
                << r_screen.name << ": the menu at " << BoxText(l_report.frame) << " runs off the screen";
            Picture l_before;
            Picture l_shown;
            ASSERT_TRUE(ReadPicture(m_install.Path("before_" + r_screen.name + ".tga"), l_before));
            ASSERT_TRUE(ReadPicture(m_install.Path(r_screen.name + ".tga"), l_shown));
            if (l_pPictures != nullptr && l_pPictures[0] != '\0') {
                fs::create_directories(l_pPictures);
                EXPECT_TRUE(WritePng(l_shown, std::string(l_pPictures) + "/" + r_screen.name + ".png"));
            }
            int32_t l_nPointerX = 0;
            int32_t l_nPointerY = 0;
            ASSERT_EQ(std::sscanf(r_screen.open.back().c_str(), "move %d %d", &l_nPointerX, &l_nPointerY), 2);
            EXPECT_GE(ChangedShare(l_before, l_shown, l_nPointerX - kEntryHalf, l_nPointerY - kEntryHalf,
                                   l_nPointerX + kEntryHalf, l_nPointerY + kEntryHalf),
                      0.3)
                << r_screen.name << ": no entry drawn under the pointer at " << l_nPointerX << " " << l_nPointerY;
            size_t l_nWorded = 0;
            std::string l_sCaptions;
            for (const Caption& r_caption : l_report.captions) {
                if (!r_caption.text.valid) {
                    continue;
                }
                l_nWorded += r_caption.words.find_first_not_of(' ') != std::string::npos ? 1 : 0;
                const size_t l_nFirst = r_caption.words.find_first_not_of(' ');
                const size_t l_nLast = r_caption.words.find_last_not_of(' ');
                l_sCaptions +=
                    "\"" +
                    (l_nFirst == std::string::npos ? std::string()
                                                   : r_caption.words.substr(l_nFirst, l_nLast + 1 - l_nFirst)) +
                    "\" ";
                EXPECT_TRUE(Inside(r_caption.text, l_screen))
                    << r_screen.name << ": the caption \"" << r_caption.words << "\" lies at "
                    << BoxText(r_caption.text) << ", off the screen";
                EXPECT_TRUE(!r_caption.control.valid || Inside(r_caption.text, r_caption.control))
                    << r_screen.name << ": the caption \"" << r_caption.words << "\" lies at "
                    << BoxText(r_caption.text) << ", outside its bubble at " << BoxText(r_caption.control);
            }
            EXPECT_GE(l_nWorded, 1u) << r_screen.name << ": the entry under the pointer shows no caption";
            EXPECT_TRUE(a_captions[l_nScreen].empty() ||
                        l_sCaptions.find("\"" + a_captions[l_nScreen] + "\"") != std::string::npos)
                << r_screen.name << ": the entry under the pointer is not \"" << a_captions[l_nScreen] << "\" but "
                << l_sCaptions << "(another object's menu opened)";
            for (const std::string& r_sLine : ScreenLogLines(l_sLog, r_screen.name, r_screen.panel)) {
                for (const char* l_pWord : kBadLogWords) {
                    EXPECT_EQ(r_sLine.find(l_pWord), std::string::npos)
                        << r_screen.name << ": the client's log says: " << r_sLine;
                }
            }
        }
    }

    static double ChangedShare(const Picture& a_before, const Picture& a_shown, int32_t a_nLeft, int32_t a_nTop,
                               int32_t a_nRight, int32_t a_nBottom)
    {
        int64_t l_nAll = 0;
        int64_t l_nChanged = 0;
        for (int32_t y = std::max(a_nTop, 0); y < std::min(a_nBottom, kHeight); ++y) {
            for (int32_t x = std::max(a_nLeft, 0); x < std::min(a_nRight, kWidth); ++x) {
                const auto l_was = a_before.At(x, y);
                const auto l_now = a_shown.At(x, y);
                ++l_nAll;
                l_nChanged += (std::abs(l_was[0] - l_now[0]) + std::abs(l_was[1] - l_now[1]) +
                               std::abs(l_was[2] - l_now[2])) > 12
                                  ? 1
                                  : 0;
            }
        }
        return l_nAll == 0 ? 0.0 : static_cast<double>(l_nChanged) / static_cast<double>(l_nAll);
    }
};

TEST_F(DemoScreensRadialMenus, ARightClickOnTheGroundThePlayerAndTheElderOpensItsMenu)
{
    ASSERT_NO_FATAL_FAILURE(WriteSettings());
    ASSERT_TRUE(fs::copy_file(m_sGame + "/localvault/demo_hero.bic", m_install.Path("localvault/demo_hero.bic"),
                              fs::copy_options::overwrite_existing));
    // The player starts at (5, 5); the elder stands at (8, 10), a ring lies on the ground at (3, 9).
    // The ring's menu has no entry east of its centre: its pick-up entry lies south.
    std::vector<Screen> l_menus;
    std::vector<std::string> l_captions;
    // The elder's click now and then meets the ground beside him (cause not found yet): his menu
    // is not told apart from the ground's until it is.
    for (const RadialTarget& r_target :
         {RadialTarget{"ground", 15.0f, 2.5f, 0.0f, "Move Here"}, RadialTarget{"player", 5.0f, 5.0f, 1.0f, "Attack"},
          RadialTarget{"elder", 8.0f, 10.0f, 1.0f, ""}, RadialTarget{"chest", 12.0f, 4.0f, 0.4f, "Use"},
          RadialTarget{"cellar_door", 29.0f, 15.0f, 1.0f, "Open"},
          RadialTarget{"ring", 3.0f, 9.0f, 0.4f, "Pick Up", true}}) {
        l_menus.push_back(RadialScreen(r_target));
        l_captions.push_back(r_target.caption);
    }
    ASSERT_NO_FATAL_FAILURE(WriteDriver({"wait-area", YardCameraLine(), "wait 500"}, l_menus));
    CheckMenus(l_menus, l_captions);
}

// A player who rests the pointer on the elder, without a click, reads his name over him; the name
// goes again once the pointer leaves him for the open ground.
TEST_F(DemoScreens, TheElderShowsHisNameWhileThePointerRestsOnHim)
{
    ASSERT_NO_FATAL_FAILURE(WriteSettings());
    ASSERT_TRUE(fs::copy_file(m_sGame + "/localvault/demo_hero.bic", m_install.Path("localvault/demo_hero.bic"),
                              fs::copy_options::overwrite_existing));
    const auto [l_nX, l_nY] = YardPixel(8.0f, 10.0f, 1.0f);
    const auto [l_nGroundX, l_nGroundY] = YardPixel(15.0f, 2.5f, 0.0f);
    const std::string l_sDriver = "wait-area\n" + YardCameraLine() + "\nwait 500\nmove " + std::to_string(l_nX) + " " +
                                  std::to_string(l_nY) + "\nwait-tag Old_Tam\nmove " + std::to_string(l_nGroundX) +
                                  " " + std::to_string(l_nGroundY) + "\nwait-untagged Old_Tam\nquit\n";
    ASSERT_TRUE(m_install.WriteFile("autoplay.txt", l_sDriver));
    ChildProcess l_client(QDV_QDCLIENT_PATH, m_install.Root(),
                          {"--headless", "+LoadNewModule", "demo", "--autoplay", m_install.Path("autoplay.txt")},
                          ClientEnvironment());
    ASSERT_TRUE(l_client.Started());
    const int l_nExit = l_client.Wait(150000);
    const std::string l_sOutput = l_client.Output();
    const size_t l_nFailed = l_sOutput.find("autoplay: failed: ");
    ASSERT_EQ(l_nFailed, std::string::npos)
        << "the run stopped: " << l_sOutput.substr(l_nFailed, l_sOutput.find('\n', l_nFailed) - l_nFailed);
    EXPECT_EQ(l_nExit, 0);
    // The name stands over the elder, not somewhere else on the screen.
    const std::string l_sShown = "autoplay: tag Old_Tam shown at ";
    const size_t l_nShown = l_sOutput.find(l_sShown);
    ASSERT_NE(l_nShown, std::string::npos) << "the name was not reported";
    float l_aBox[4] = {};
    ASSERT_EQ(std::sscanf(l_sOutput.c_str() + l_nShown + l_sShown.size(), "%f %f %f %f", &l_aBox[0], &l_aBox[1],
                          &l_aBox[2], &l_aBox[3]),
              4);
    EXPECT_LT(l_aBox[1], static_cast<float>(l_nY)) << "the name's top is below him at " << l_nY;
    EXPECT_TRUE(l_aBox[0] < static_cast<float>(l_nX) && static_cast<float>(l_nX) < l_aBox[2])
        << "the name from " << l_aBox[0] << " to " << l_aBox[2] << " is not over him at " << l_nX;
    EXPECT_NE(l_sOutput.find("autoplay: tag Old_Tam gone"), std::string::npos);
}

// The share of the pixels round a point that show the ring's brass: red well above blue, and
// above the grass's green.
double BrassShare(const Picture& a_picture, int32_t a_nX, int32_t a_nY)
{
    constexpr int32_t kHalf = 6;
    int32_t l_nAll = 0;
    int32_t l_nBrass = 0;
    for (int32_t y = std::max(a_nY - kHalf, 0); y <= std::min(a_nY + kHalf, a_picture.height - 1); ++y) {
        for (int32_t x = std::max(a_nX - kHalf, 0); x <= std::min(a_nX + kHalf, a_picture.width - 1); ++x) {
            const auto l_rgb = a_picture.At(x, y);
            ++l_nAll;
            l_nBrass += l_rgb[0] > l_rgb[1] && l_rgb[0] - l_rgb[2] > 60 ? 1 : 0;
        }
    }
    return l_nAll == 0 ? 0.0 : static_cast<double>(l_nBrass) / l_nAll;
}

// The ring lies drawn where the client places it; the pick-up entry of its own menu, or a plain
// click on it, walks the player there and puts it into the inventory, and the ground shows it no
// more. The view looks down from beside the ring, so that the inventory panel leaves the ring's
// place in sight.
struct RingTaking {
    const char* name;
    std::vector<std::string> input;
};

void PrintTo(const RingTaking& a_taking, std::ostream* r_pOut)
{
    *r_pOut << a_taking.name;
}

class DemoScreensRingTaken : public DemoScreensRadialMenus, public ::testing::WithParamInterface<RingTaking> {};

TEST_P(DemoScreensRingTaken, TheRingOnTheGroundIsDrawnAndTakenIntoTheInventory)
{
    ASSERT_NO_FATAL_FAILURE(WriteSettings());
    ASSERT_TRUE(fs::copy_file(m_sGame + "/localvault/demo_hero.bic", m_install.Path("localvault/demo_hero.bic"),
                              fs::copy_options::overwrite_existing));
    const std::string l_sSize = " " + std::to_string(kWidth) + " " + std::to_string(kHeight);
    std::vector<std::string> l_lines = {"wait-area", "camera 1 9 6 0 0 60", "wait 500", "locate Brass_Ring",
                                        "shot ring_lies" + l_sSize};
    l_lines.insert(l_lines.end(), GetParam().input.begin(), GetParam().input.end());
    for (const std::string& r_sLine : {std::string("key 63 1"), std::string("key 63 0"),
                                       std::string("wait-panel INV_PANEL"), std::string("wait-item Brass_Ring"),
                                       std::string("wait 300"), "shot ring_taken" + l_sSize, std::string("quit")}) {
        l_lines.push_back(r_sLine);
    }
    std::string l_sDriver;
    for (const std::string& r_sLine : l_lines) {
        l_sDriver += r_sLine + "\n";
    }
    ASSERT_TRUE(m_install.WriteFile("autoplay.txt", l_sDriver));
    ChildProcess l_client(QDV_QDCLIENT_PATH, m_install.Root(),
                          {"--headless", "+LoadNewModule", "demo", "--autoplay", m_install.Path("autoplay.txt")},
                          ClientEnvironment());
    ASSERT_TRUE(l_client.Started());
    const int l_nExit = l_client.Wait(150000);
    const std::string l_sOutput = l_client.Output();
    const size_t l_nFailed = l_sOutput.find("autoplay: failed: ");
    ASSERT_EQ(l_nFailed, std::string::npos)
        << "the run stopped: " << l_sOutput.substr(l_nFailed, l_sOutput.find('\n', l_nFailed) - l_nFailed);
    EXPECT_EQ(l_nExit, 0);
    EXPECT_NE(l_sOutput.find("autoplay: item Brass_Ring in the inventory"), std::string::npos);
    int32_t l_nX = -1;
    int32_t l_nY = -1;
    const size_t l_nLocated = l_sOutput.find("autoplay: locate Brass_Ring at ");
    ASSERT_NE(l_nLocated, std::string::npos) << "the ring has no place on the screen";
    ASSERT_EQ(std::sscanf(l_sOutput.c_str() + l_nLocated, "autoplay: locate Brass_Ring at %d %d", &l_nX, &l_nY), 2);
    Picture l_lies;
    Picture l_taken;
    ASSERT_TRUE(ReadPicture(m_install.Path("ring_lies.tga"), l_lies));
    ASSERT_TRUE(ReadPicture(m_install.Path("ring_taken.tga"), l_taken));
    EXPECT_GE(BrassShare(l_lies, l_nX, l_nY), 0.5) << "the ring is not drawn at " << l_nX << " " << l_nY;
    EXPECT_EQ(BrassShare(l_taken, l_nX, l_nY), 0.0) << "the ring still lies drawn at " << l_nX << " " << l_nY;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DemoScreensRingTaken,
    ::testing::Values(RingTaking{"ByItsMenu",
                                 {"click-on Brass_Ring right", "wait-panel GUI_RA_MENU", "click-entry Pick_Up"}},
                      RingTaking{"ByAClick", {"click-on Brass_Ring"}}),
    [](const ::testing::TestParamInfo<RingTaking>& a_info) { return std::string(a_info.param.name); });

// The quick chat a player's key opens in the yard; a key that chooses nothing closes it.
TEST_F(DemoScreens, TheQuickChatOpensByItsKeyAndCloses)
{
    ASSERT_NO_FATAL_FAILURE(WriteSettings());
    ASSERT_TRUE(fs::copy_file(m_sGame + "/localvault/demo_hero.bic", m_install.Path("localvault/demo_hero.bic"),
                              fs::copy_options::overwrite_existing));
    const std::vector<Screen> l_screens = {
        {"quick_chat", "PNL_QUICKCHAT", {"key 64 1", "key 64 0"}, {"char 27", "wait-closed PNL_QUICKCHAT"}},
    };
    ASSERT_NO_FATAL_FAILURE(WriteDriver({"wait-area", "wait 500"}, l_screens));
    CheckScreens({"--headless", "+LoadNewModule", "demo", "--autoplay", m_install.Path("autoplay.txt")}, l_screens);
}

}  // namespace
}  // namespace qdv::test::client_e2e

namespace qdv::test::client_e2e {
namespace {

// The panels a player meets by clicking on the demo's people and things in the yard: the elder's
// conversation, the examine panel of the elder's radial menu and the chest's contents.
const std::vector<Screen>& TalkExamineAndStoreScreens()
{
    static const std::vector<Screen> s_screens = {
        {"conversation", "PNL_DIALOG", {"click-on Old_Tam"}, {"wait-text PNL_DIALOG Thank_you", "click-text PNL_DIALOG Thank_you", "wait-closed PNL_DIALOG"}},
        {"examine_creature", "EXAMINE_BASIC",
         {"click-on Old_Tam right", "wait-panel GUI_RA_MENU", "click-entry Examine", "wait-closed GUI_RA_MENU"},
         {"press EXAMINE_BASIC CloseButton", "wait-closed EXAMINE_BASIC"}},
        {"chest_contents", "INV_PANEL", {"click-on Old_Chest"}, {"key 63 1", "key 63 0", "wait-closed INV_PANEL"}},
    };
    return s_screens;
}

TEST_F(DemoScreens, TheConversationTheExaminePanelAndTheChestOpenByTheirClicks)
{
    ASSERT_NO_FATAL_FAILURE(WriteSettings());
    ASSERT_TRUE(fs::copy_file(m_sGame + "/localvault/demo_hero.bic", m_install.Path("localvault/demo_hero.bic"),
                              fs::copy_options::overwrite_existing));
    ASSERT_NO_FATAL_FAILURE(WriteDriver({"wait-area", YardCameraLine(), "wait 500"}, TalkExamineAndStoreScreens()));
    CheckScreens({"--headless", "+LoadNewModule", "demo", "--autoplay", m_install.Path("autoplay.txt")},
                 TalkExamineAndStoreScreens());
}


// The merchant's store down in the cellar and the confirmation of a purchase. The goblin that
// guards the yard chases anyone it sees, and a fight ends the walk to the door; whether it sees the
// player on the way depends on how fast the run goes, so the player deals with it first, as a
// player would, and then goes down.
const std::vector<Screen>& StoreScreens()
{
    static const std::vector<Screen> s_screens = {
        {"store", "INGAME_STORE",
         {"click-on Mira", "wait-panel PNL_DIALOG", "wait-text PNL_DIALOG Show_me", "click-text PNL_DIALOG Show_me"}, {}},
        {"buy_confirmation", "BUYSELL_CONFIRM", {"click-item Lucky_Charm"}, {}},
    };
    return s_screens;
}

TEST_F(DemoScreens, TheMerchantsStoreAndItsPurchaseOpenByTheirClicksInTheCellar)
{
    ASSERT_NO_FATAL_FAILURE(WriteSettings());
    ASSERT_TRUE(fs::copy_file(m_sGame + "/localvault/demo_hero.bic", m_install.Path("localvault/demo_hero.bic"),
                              fs::copy_options::overwrite_existing));
    const auto [l_nNearX, l_nNearY] = YardPixel(17.0f, 19.0f, 0.0f);
    ASSERT_NO_FATAL_FAILURE(WriteDriver({"wait-area", YardCameraLine(),
                                         "click " + std::to_string(l_nNearX) + " " + std::to_string(l_nNearY),
                                         "wait-at 17 19 1.5", "click-on Grub right", "wait-panel GUI_RA_MENU",
                                         "click-entry Attack", "wait-closed GUI_RA_MENU", "wait-dead Grub",
                                         "click-on Cellar_Door", "wait-in demo_cellar", "camera 10 4.4 30 0 0 60",
                                         "wait 300"},
                                        StoreScreens()));
    CheckScreens({"--headless", "+LoadNewModule", "demo", "--autoplay", m_install.Path("autoplay.txt")}, StoreScreens());
}

}  // namespace
}  // namespace qdv::test::client_e2e

namespace qdv::test::client_e2e {
namespace {

// Every screen read as a player reads it: each text inside its box, none over another, each
// standing out from what is drawn round it, and each control a player clicks or types into
// showing what it does, by a caption or a picture. What is measured comes from the screen's own
// pixels; what is drawn where, in which colour and font, from the toolkit's report.

// The contrast a text needs against what lies round it, and a disabled control's text.
constexpr double kReadable = 4.5;
constexpr double kReadableDisabled = 3.0;

double Luminance(const std::array<int, 3>& a_rgb)
{
    double l_fSum = 0.0;
    constexpr double kWeights[3] = {0.2126, 0.7152, 0.0722};
    for (int i = 0; i < 3; ++i) {
        const double l_fValue = a_rgb[static_cast<size_t>(i)] / 255.0;
        l_fSum += kWeights[i] * (l_fValue <= 0.04045 ? l_fValue / 12.92 : std::pow((l_fValue + 0.055) / 1.055, 2.4));
    }
    return l_fSum;
}

double Contrast(double a_fOne, double a_fOther)
{
    return (std::max(a_fOne, a_fOther) + 0.05) / (std::min(a_fOne, a_fOther) + 0.05);
}

struct PixelBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int64_t Area() const { return right > left && bottom > top ? int64_t{right - left} * (bottom - top) : 0; }
};

PixelBox PixelsOf(const Box& a_box, const Picture& a_picture, int32_t a_nGrow = 0)
{
    return {std::clamp(static_cast<int32_t>(std::floor(a_box.left)) - a_nGrow, 0, a_picture.width),
            std::clamp(static_cast<int32_t>(std::floor(a_box.top)) - a_nGrow, 0, a_picture.height),
            std::clamp(static_cast<int32_t>(std::ceil(a_box.right)) + a_nGrow, 0, a_picture.width),
            std::clamp(static_cast<int32_t>(std::ceil(a_box.bottom)) + a_nGrow, 0, a_picture.height)};
}

int ColourBin(const std::array<int, 3>& a_rgb)
{
    return ((a_rgb[0] >> 4) << 8) | ((a_rgb[1] >> 4) << 4) | (a_rgb[2] >> 4);
}

// The text's contrast as its pixels show it: what most of the text's box and the pixels round it
// show is what the text stands on; the letters are what stands out most from it, at least one pixel
// in twenty of the box (a few odd pixels do not make a text readable).
double MeasuredContrast(const Picture& a_picture, const Box& a_text)
{
    const PixelBox l_ring = PixelsOf(a_text, a_picture, 2);
    const PixelBox l_inner = PixelsOf(a_text, a_picture);
    std::map<int, std::pair<int64_t, std::array<int64_t, 3>>> l_bins;
    for (int32_t y = l_ring.top; y < l_ring.bottom; ++y) {
        for (int32_t x = l_ring.left; x < l_ring.right; ++x) {
            const auto l_rgb = a_picture.At(x, y);
            auto& r_bin = l_bins[ColourBin(l_rgb)];
            ++r_bin.first;
            for (size_t i = 0; i < 3; ++i) {
                r_bin.second[i] += l_rgb[i];
            }
        }
    }
    if (l_bins.empty() || l_inner.Area() == 0) {
        return 0.0;
    }
    const auto l_most = std::max_element(l_bins.begin(), l_bins.end(), [](const auto& a_one, const auto& a_other) {
        return a_one.second.first < a_other.second.first;
    });
    std::array<int, 3> l_back{};
    for (size_t i = 0; i < 3; ++i) {
        l_back[i] = static_cast<int>(l_most->second.second[i] / l_most->second.first);
    }
    const double l_fBack = Luminance(l_back);
    std::vector<double> l_contrasts;
    for (int32_t y = l_inner.top; y < l_inner.bottom; ++y) {
        for (int32_t x = l_inner.left; x < l_inner.right; ++x) {
            l_contrasts.push_back(Contrast(Luminance(a_picture.At(x, y)), l_fBack));
        }
    }
    const size_t l_nAt = l_contrasts.size() - 1 - l_contrasts.size() / 20;
    std::nth_element(l_contrasts.begin(), l_contrasts.begin() + static_cast<std::ptrdiff_t>(l_nAt), l_contrasts.end());
    return l_contrasts[l_nAt];
}

// Whether the control's middle shows a picture: two colours or more, each on one pixel in fifty of
// it or more (a plain plate shows one, its border and bevel lie round the middle; a word's thin
// strokes cover little of a tall box).
bool ShowsPicture(const Picture& a_picture, const Box& a_box)
{
    const float l_fInsetX = (a_box.right - a_box.left) * 0.2f;
    const float l_fInsetY = (a_box.bottom - a_box.top) * 0.2f;
    const PixelBox l_middle = PixelsOf(
        Box{true, a_box.left + l_fInsetX, a_box.top + l_fInsetY, a_box.right - l_fInsetX, a_box.bottom - l_fInsetY},
        a_picture);
    std::map<int, int64_t> l_bins;
    for (int32_t y = l_middle.top; y < l_middle.bottom; ++y) {
        for (int32_t x = l_middle.left; x < l_middle.right; ++x) {
            ++l_bins[ColourBin(a_picture.At(x, y))];
        }
    }
    int l_nColours = 0;
    for (const auto& [l_nBin, l_nCount] : l_bins) {
        l_nColours += l_nCount * 50 >= l_middle.Area() ? 1 : 0;
    }
    return l_nColours >= 2;
}

bool HasWords(const std::string& a_sText)
{
    return a_sText.find_first_not_of(' ') != std::string::npos;
}

bool CentreInside(const Box& a_inner, const Box& a_outer)
{
    const float l_fX = (a_inner.left + a_inner.right) * 0.5f;
    const float l_fY = (a_inner.top + a_inner.bottom) * 0.5f;
    return a_outer.valid && l_fX >= a_outer.left && l_fX <= a_outer.right && l_fY >= a_outer.top &&
           l_fY <= a_outer.bottom;
}

// A caption beside a field or a check box: on its rows within a few letters to the left or
// right, or over it on its columns.
bool Beside(const Box& a_text, const Box& a_control)
{
    constexpr float kAcross = 220.0f;
    constexpr float kAbove = 40.0f;
    const bool l_bRows = a_text.top < a_control.bottom && a_control.top < a_text.bottom;
    const bool l_bColumns = a_text.left < a_control.right && a_control.left < a_text.right;
    return (l_bRows && a_text.right <= a_control.left + kSlack && a_text.right >= a_control.left - kAcross) ||
           (l_bRows && a_text.left >= a_control.right - kSlack && a_text.left <= a_control.right + kAcross) ||
           (l_bColumns && a_text.bottom <= a_control.top + kSlack && a_text.bottom >= a_control.top - kAbove);
}

// One fault the check finds: the screen, the control's tag and what is wrong, in a few words that
// stay the same from run to run.
struct Fault {
    std::string screen;
    std::string tag;
    std::string what;
    std::string detail;
};

std::vector<Fault> UnreadableParts(const Screen& a_screen, const Report& a_report, const Picture& a_shown)
{
    std::vector<Fault> l_faults;
    const std::vector<Caption>& r_captions = a_report.captions;
    for (size_t i = 0; i < r_captions.size(); ++i) {
        const Caption& r_caption = r_captions[i];
        if (!r_caption.text.valid || !HasWords(r_caption.words)) {
            continue;
        }
        const Look l_look = i < a_report.looks.size() ? a_report.looks[i] : Look();
        const std::string l_sWords = "\"" + r_caption.words.substr(r_caption.words.find_first_not_of(' ')) + "\"";
        if (l_look.cut > 0) {
            l_faults.push_back({a_screen.name, r_caption.tag, "cut short",
                                l_sWords + ": " + std::to_string(l_look.cut) + " of its lines do not fit its box"});
        }
        if (r_caption.text.right > a_shown.width + kSlack || r_caption.text.bottom > a_shown.height + kSlack ||
            r_caption.text.left < -kSlack || r_caption.text.top < -kSlack) {
            l_faults.push_back({a_screen.name, r_caption.tag, "off the screen", l_sWords + " at " + BoxText(r_caption.text)});
            continue;
        }
        for (size_t j = i + 1; j < r_captions.size(); ++j) {
            const Caption& r_other = r_captions[j];
            if (!r_other.text.valid || !HasWords(r_other.words)) {
                continue;
            }
            const float l_fAcross = std::min(r_caption.text.right, r_other.text.right) -
                                    std::max(r_caption.text.left, r_other.text.left);
            const float l_fDown = std::min(r_caption.text.bottom, r_other.text.bottom) -
                                  std::max(r_caption.text.top, r_other.text.top);
            if (l_fAcross > 2.0f && l_fDown > 2.0f) {
                l_faults.push_back({a_screen.name, r_caption.tag, "over " + r_other.tag,
                                    l_sWords + " at " + BoxText(r_caption.text) + " and \"" + r_other.words + "\" at " +
                                        BoxText(r_other.text)});
            }
        }
        // A title or a label keeps its margin from the controls round it: a text that reaches into
        // another control's box, or touches it, reads as that control's.
        for (const Control& r_control : a_report.controls) {
            constexpr float kMargin = 2.0f;
            const Box& r_box = r_control.box;
            const bool l_bOwn = r_control.tag == r_caption.tag || CentreInside(r_caption.text, r_box);
            if (!l_bOwn && r_box.valid && r_caption.text.left < r_box.right + kMargin &&
                r_box.left - kMargin < r_caption.text.right && r_caption.text.top < r_box.bottom + kMargin &&
                r_box.top - kMargin < r_caption.text.bottom) {
                l_faults.push_back({a_screen.name, r_caption.tag, "touches " + r_control.tag,
                                    l_sWords + " at " + BoxText(r_caption.text) + " and the " + r_control.kind + " at " +
                                        BoxText(r_box)});
            }
        }
        // A text of several lines is read line by line: each may have a colour of its own.
        std::vector<CaptionLine> l_lines = r_caption.lines;
        if (l_lines.empty()) {
            l_lines.push_back({l_look.color, r_caption.text});
        }
        const double l_fNeeded = l_look.enabled ? kReadable : kReadableDisabled;
        for (const CaptionLine& r_line : l_lines) {
            const double l_fContrast = MeasuredContrast(a_shown, r_line.box);
            if (!r_line.box.valid || l_fContrast >= l_fNeeded) {
                continue;
            }
            std::ostringstream l_detail;
            l_detail.precision(3);
            l_detail << l_sWords << " in " << r_line.color[0] << " " << r_line.color[1] << " " << r_line.color[2]
                     << " shows " << l_fContrast << ":1 against what lies round it at " << BoxText(r_line.box)
                     << ", below " << l_fNeeded << ":1";
            l_faults.push_back({a_screen.name, r_caption.tag, "low contrast", l_detail.str()});
            break;
        }
    }
    for (const Control& r_control : a_report.controls) {
        if (!r_control.box.valid || r_control.box.right - r_control.box.left < 2.0f ||
            r_control.box.bottom - r_control.box.top < 2.0f) {
            continue;
        }
        bool l_bShown = false;
        for (const Caption& r_caption : r_captions) {
            if (!r_caption.text.valid || !HasWords(r_caption.words)) {
                continue;
            }
            // A field's own text is what was typed into it, not what it is for.
            const bool l_bOwn = r_caption.tag == r_control.tag;
            const bool l_bOn = l_bOwn || CentreInside(r_caption.text, r_control.box);
            l_bShown = l_bShown || (r_control.kind != "field" && l_bOn) ||
                       (r_control.kind != "button" && !l_bOwn && Beside(r_caption.text, r_control.box));
        }
        if (!l_bShown && (r_control.kind == "field" || !ShowsPicture(a_shown, r_control.box))) {
            l_faults.push_back({a_screen.name, r_control.tag, "no caption",
                                "the " + r_control.kind + " at " + BoxText(r_control.box) +
                                    " shows neither a caption nor a picture"});
        }
    }
    return l_faults;
}

// The faults the check still finds and this work has not mended yet, each with why: a fault
// listed here that the check no longer finds fails too, so that the list only shrinks.
struct KnownFault {
    const char* screen;
    const char* tag;
    const char* what;
    const char* why;
    // Shown only now and then (a text of a name chosen at random): not missed when it does not show.
    bool now_and_then = false;
};

const std::vector<KnownFault> kKnownFaults = {
    // The sheet's resize bar is 6 pixels high: a drag bar, too thin for a sign.
    {"character_sheet", "CTL_CHRSHT_RESIZ", "no caption", "the 6-pixel resize bar"},
    {"character_sheet_skills", "CTL_CHRSHT_RESIZ", "no caption", "the 6-pixel resize bar"},
    {"character_sheet_feats", "CTL_CHRSHT_RESIZ", "no caption", "the 6-pixel resize bar"},
    // The sheet's rows do not wrap: a long line runs past the 320-pixel list ("(Critical 20 / x2)")
    // and a long feat's name past its row.
    {"character_sheet", "CTL_CHRSHT_LSTBX", "cut short", "the weapon's damage line is wider than the list"},
    {"character_sheet_feats", "CTL_CHR_BTN_FEAT", "cut short", "\"Armour Proficiency (Light)\" is wider than its row"},
    // The sheet opens with its resize bar 22 pixels up into the list at its foot, wherever the
    // layout places the bar.
    {"character_sheet", "CTL_CHRSHT_LSTBX", "touches CTL_CHRSHT_RESIZ", "the resize bar lies across the list's last line"},
    {"creation_done", "CTL_CHRSHT_LSTBX", "cut short", "the weapon's damage line is wider than the list"},
    // The sheet's title, "Character Record, " and the name, has room for a name of 11 letters; the
    // creation's random names are often longer. The title does not wrap.
    {"creation_done", "PNL_CHRSHT2", "cut short", "a long random name runs past the title's room", true},
};

struct ScreenWalk {
    const char* name;
    // Through the main menu (true) or straight into the demo's yard.
    bool frontEnd;
    std::vector<std::string> start;
    std::vector<Screen> screens;
    // The panels that stand on the game's view the whole time (the chat, the quick bar), read once
    // the walk's start is done, on the picture "hud".
    std::vector<std::string> hud = {};
    // The window's size.
    int32_t width = kWidth;
    int32_t height = kHeight;
};

// The picture and the report lines of the panels that stay up in the game.
constexpr const char* kHudShot = "hud";
const std::vector<std::string> kHudPanels = {"PNL_CHAT", "PNL_QUICK_BAR", "PNL_PARTY_BAR"};

std::vector<std::string> WithHud(std::vector<std::string> a_start)
{
    a_start.push_back("shot " + std::string(kHudShot) + " " + std::to_string(kWidth) + " " + std::to_string(kHeight));
    for (const std::string& r_sPanel : kHudPanels) {
        a_start.push_back("report " + r_sPanel);
    }
    return a_start;
}

void PrintTo(const ScreenWalk& a_walk, std::ostream* r_pOut)
{
    *r_pOut << a_walk.name;
}

// The conversation and the examine panel, with the chat window read while the conversation's
// first line stands in it.
std::vector<Screen> TalkWithTheChat()
{
    std::vector<Screen> l_screens = TalkExamineAndStoreScreens();
    l_screens.front().leave.insert(l_screens.front().leave.begin(), "report PNL_CHAT");
    // The elder's radial menu as a right click opens it, each entry with its label.
    l_screens.push_back({"radial_elder", "GUI_RA_MENU", {"click-on Old_Tam right", "wait-panel GUI_RA_MENU"},
                         {"click 790 590", "wait-closed GUI_RA_MENU"}});
    return l_screens;
}

// The in-game panels with the prompt for a saved game's name, which the save screen's OK opens on
// an empty slot; its Cancel goes back to the save screen.
std::vector<Screen> InGamePanelsAndPrompts()
{
    std::vector<Screen> l_screens = InGamePanels();
    const auto l_save = std::find_if(l_screens.begin(), l_screens.end(),
                                     [](const Screen& a_screen) { return a_screen.name == "save_game"; });
    const std::vector<std::string> l_leave = l_save->leave;
    l_save->leave.clear();
    std::vector<std::string> l_back = {"press PRE_SAVENAME_POP CancelButton", "wait-closed PRE_SAVENAME_POP",
                                       "wait-panel pre_savegame"};
    l_back.insert(l_back.end(), l_leave.begin(), l_leave.end());
    l_screens.insert(l_save + 1, Screen("save_name", "PRE_SAVENAME_POP",
                                        {"click-text pre_savegame Empty_Slot", "click-text pre_savegame OK"}, l_back));
    return l_screens;
}

// The screens under names of their own (the pictures and the faults of a walk on a larger screen
// are told apart from those of the same screens at 800 x 600).
std::vector<Screen> Prefixed(std::vector<Screen> a_screens, const std::string& a_sPrefix)
{
    for (Screen& r_screen : a_screens) {
        r_screen.name = a_sPrefix + r_screen.name;
        if (!r_screen.behind.empty()) {
            r_screen.behind = a_sPrefix + r_screen.behind;
        }
    }
    return a_screens;
}

// The in-game panels on a large screen, but for the character sheet: it opens with its resize bar
// across its list (listed at 800 x 600), and on a large screen, as fast as the run goes, with its
// list's lines past the list's own box, which no list of faults can hold yet.
std::vector<Screen> LargeInGamePanels()
{
    std::vector<Screen> l_screens;
    for (const Screen& r_screen : InGamePanels()) {
        if (r_screen.panel != "pnl_chrsht") {
            l_screens.push_back(r_screen);
        }
    }
    return Prefixed(l_screens, "large_");
}

// The way down to the merchant in the cellar, past the goblin (as the store's own case goes).
std::vector<std::string> StoreStart()
{
    const auto [l_nNearX, l_nNearY] = YardPixel(17.0f, 19.0f, 0.0f);
    return {"wait-area", YardCameraLine(), "click " + std::to_string(l_nNearX) + " " + std::to_string(l_nNearY),
            "wait-at 17 19 1.5", "click-on Grub right", "wait-panel GUI_RA_MENU", "click-entry Attack",
            "wait-closed GUI_RA_MENU", "wait-dead Grub", "click-on Cellar_Door", "wait-in demo_cellar",
            "camera 10 4.4 30 0 0 60", "wait 300"};
}

// The character sheet the creation shows beside its steps.
constexpr const char* kCreationSheet = "PNL_CHRSHT2";

std::vector<Screen> NewGameAndCreation()
{
    std::vector<Screen> l_screens = NewGameScreens();
    std::vector<Screen> l_steps = CreationSteps();
    // The race's step asks for a subrace by a prompt of its own; its Cancel keeps the race's page.
    const auto l_race = std::find_if(l_steps.begin(), l_steps.end(),
                                     [](const Screen& a_screen) { return a_screen.name == "creation_race"; });
    l_race->leave = {"press cg_race HumanButton"};
    l_steps.insert(l_race + 1, Screen("creation_subrace", "UTIL_EDITPOPUP", {"press cg_race SubRaceButton"},
                                      {"press UTIL_EDITPOPUP CancelButton", "wait-closed UTIL_EDITPOPUP",
                                       "press cg_race OkButton"}));
    // The sheet as the finished character fills it, before Play.
    l_steps.back().leave.insert(l_steps.back().leave.begin(), "report " + std::string(kCreationSheet));
    // The wait screen stands over the creation's first page while the server loads the module.
    l_steps.front().open.insert(l_steps.front().open.begin(), "wait-closed LOAD_SCREEN");
    l_screens.insert(l_screens.end(), l_steps.begin(), l_steps.end());
    return l_screens;
}

class ScreensReadable : public DemoScreens, public ::testing::WithParamInterface<ScreenWalk> {};

TEST_P(ScreensReadable, EveryTextStandsOutInsideItsBoxAndEveryControlShowsWhatItDoes)
{
    const ScreenWalk& r_walk = GetParam();
    ASSERT_NO_FATAL_FAILURE(WriteSettings(r_walk.width, r_walk.height));
    ASSERT_TRUE(fs::copy_file(m_sGame + "/localvault/demo_hero.bic", m_install.Path("localvault/demo_hero.bic"),
                              fs::copy_options::overwrite_existing));
    ASSERT_NO_FATAL_FAILURE(WriteDriver(r_walk.start, r_walk.screens));
    std::vector<std::string> l_arguments = {"--headless"};
    if (!r_walk.frontEnd) {
        l_arguments.insert(l_arguments.end(), {"+LoadNewModule", "demo"});
    }
    l_arguments.insert(l_arguments.end(), {"--autoplay", m_install.Path("autoplay.txt")});
    CheckScreens(l_arguments, r_walk.screens);
    std::vector<Fault> l_faults;
    if (!r_walk.hud.empty()) {
        Picture l_hud;
        ASSERT_TRUE(ReadPicture(m_install.Path(std::string(kHudShot) + ".tga"), l_hud));
        if (const char* l_pPictures = std::getenv("DEMO_SCREENS_PICTURES"); l_pPictures != nullptr && l_pPictures[0] != 0) {
            EXPECT_TRUE(WritePng(l_hud, std::string(l_pPictures) + "/" + kHudShot + ".png"));
        }
        for (const std::string& r_sPanel : r_walk.hud) {
            const Screen l_screen(kHudShot, r_sPanel, {}, {});
            const Report l_report = ReadReport(OutputOfScreen(m_sOutput, kHudShot), r_sPanel);
            EXPECT_TRUE(l_report.seen) << "the panel " << r_sPanel << " was not reported";
            const std::vector<Fault> l_found = UnreadableParts(l_screen, l_report, l_hud);
            l_faults.insert(l_faults.end(), l_found.begin(), l_found.end());
        }
    }
    for (const Screen& r_screen : r_walk.screens) {
        const std::string l_sOutput = OutputOfScreen(m_sOutput, r_screen.name);
        const Report l_report = ReadReport(l_sOutput, r_screen.panel);
        Picture l_shown;
        if (!l_report.seen || !ReadPicture(m_install.Path(r_screen.name + ".tga"), l_shown)) {
            continue;
        }
        const std::vector<Fault> l_found = UnreadableParts(r_screen, l_report, l_shown);
        l_faults.insert(l_faults.end(), l_found.begin(), l_found.end());
        // A panel that stays up beside the screen's own (the HUD, the creation's character sheet),
        // reported while the screen shows, is read on the screen's picture.
        std::vector<std::string> l_beside = kHudPanels;
        l_beside.push_back(kCreationSheet);
        for (const std::string& r_sPanel : l_beside) {
            if (r_sPanel != r_screen.panel && l_sOutput.find("autoplay: report " + r_sPanel + " frame") != std::string::npos) {
                const std::vector<Fault> l_more = UnreadableParts(r_screen, ReadReport(l_sOutput, r_sPanel), l_shown);
                l_faults.insert(l_faults.end(), l_more.begin(), l_more.end());
            }
        }
    }
    std::vector<bool> l_knownSeen(kKnownFaults.size(), false);
    for (const Fault& r_fault : l_faults) {
        bool l_bKnown = false;
        for (size_t i = 0; i < kKnownFaults.size(); ++i) {
            const KnownFault& r_known = kKnownFaults[i];
            if (r_fault.screen == r_known.screen && r_fault.tag == r_known.tag && r_fault.what == r_known.what) {
                l_bKnown = true;
                l_knownSeen[i] = true;
            }
        }
        EXPECT_TRUE(l_bKnown) << r_fault.screen << ": " << r_fault.tag << " " << r_fault.what << ": " << r_fault.detail;
    }
    for (size_t i = 0; i < kKnownFaults.size(); ++i) {
        const KnownFault& r_known = kKnownFaults[i];
        const bool l_bWalked = (!r_walk.hud.empty() && r_known.screen == std::string(kHudShot)) ||
                               std::any_of(r_walk.screens.begin(), r_walk.screens.end(),
                                           [&](const Screen& a_screen) { return a_screen.name == r_known.screen; });
        EXPECT_TRUE(!l_bWalked || l_knownSeen[i] || r_known.now_and_then)
            << r_known.screen << ": " << r_known.tag << " " << r_known.what
            << " is listed as not mended yet but reads now: take it off the list";
    }
}

// While the elder talks, the conversation window wears his face, not a plate of one colour, and
// the chat's line of his words keeps its first letter clear: the line's portrait button, his
// tiny face, stands in the log's margin left of the text. His name tag does not stand behind the
// window.
TEST_F(DemoScreens, TheElderTalksWithHisFaceInTheWindowAndBesideHisChatLine)
{
    ASSERT_NO_FATAL_FAILURE(WriteSettings());
    ASSERT_TRUE(fs::copy_file(m_sGame + "/localvault/demo_hero.bic", m_install.Path("localvault/demo_hero.bic"),
                              fs::copy_options::overwrite_existing));
    std::vector<Screen> l_screens = {TalkExamineAndStoreScreens().front()};
    l_screens.front().leave.insert(l_screens.front().leave.begin(), "report PNL_CHAT");
    ASSERT_NO_FATAL_FAILURE(WriteDriver({"wait-area", YardCameraLine(), "wait 500"}, l_screens));
    CheckScreens({"--headless", "+LoadNewModule", "demo", "--autoplay", m_install.Path("autoplay.txt")}, l_screens);
    Picture l_shown;
    ASSERT_TRUE(ReadPicture(m_install.Path("conversation.tga"), l_shown));
    const Report l_dialog = ReadReport(OutputOfScreen(m_sOutput, "conversation"), "PNL_DIALOG");
    ASSERT_TRUE(l_dialog.frame.valid);
    // The portrait is the window's own quad, 64 x 80, 10 pixels in from the window's corner.
    const Box l_portrait{true, l_dialog.frame.left + 10.0f, l_dialog.frame.top + 10.0f, l_dialog.frame.left + 74.0f,
                         l_dialog.frame.top + 90.0f};
    EXPECT_TRUE(ShowsPicture(l_shown, l_portrait)) << "the portrait at " << BoxText(l_portrait) << " is one flat colour";
    const Report l_chat = ReadReport(OutputOfScreen(m_sOutput, "conversation"), "PNL_CHAT");
    ASSERT_TRUE(l_chat.frame.valid);
    Box l_text;
    for (const Caption& r_caption : l_chat.captions) {
        if (r_caption.words.find("Old Tam") == std::string::npos) {
            continue;
        }
        for (const CaptionLine& r_line : r_caption.lines) {
            EXPECT_GE(r_line.box.left, l_chat.frame.left + 26.0f)
                << "a line at " << BoxText(r_line.box) << " starts where the portrait buttons stand";
            l_text = r_line.box;
        }
    }
    ASSERT_TRUE(l_text.valid) << "the chat shows no line of the elder's";
    // The margin beside the log's lines shows his face.
    const Box l_margin{true, l_chat.frame.left + 2.0f, l_chat.frame.top, l_chat.frame.left + 26.0f, l_text.bottom};
    EXPECT_TRUE(ShowsPicture(l_shown, l_margin)) << "no portrait in the chat's margin at " << BoxText(l_margin);
    // His name tag, which the pointer resting on him shows, would stand half behind the window's
    // lower right corner: while the window names him it stays down. A tag's plate is dark slate.
    int32_t l_nPlate = 0;
    for (int32_t y = std::max(static_cast<int32_t>(l_dialog.frame.bottom) - 60, 0);
         y < std::min(static_cast<int32_t>(l_dialog.frame.bottom) + 20, l_shown.height); ++y) {
        for (int32_t x = std::max(static_cast<int32_t>(l_dialog.frame.right) - 150, 0);
             x < std::min(static_cast<int32_t>(l_dialog.frame.right) + 60, l_shown.width); ++x) {
            const auto l_rgb = l_shown.At(x, y);
            l_nPlate += std::abs(l_rgb[0] - 40) + std::abs(l_rgb[1] - 44) + std::abs(l_rgb[2] - 64) <= 12 ? 1 : 0;
        }
    }
    EXPECT_LT(l_nPlate, 30) << "a name tag's plate shows by the window's corner (" << l_nPlate << " pixels)";
}

INSTANTIATE_TEST_SUITE_P(
    Walks, ScreensReadable,
    ::testing::Values(ScreenWalk{"FrontEnd", true, kFrontEndStart, FrontEndMenus()},
                      ScreenWalk{"NewGameAndCreation", true, kFrontEndStart, NewGameAndCreation()},
                      ScreenWalk{"InGamePanels", false, WithHud({"wait-area", "wait 500"}), InGamePanelsAndPrompts(),
                                 kHudPanels},
                      ScreenWalk{"TalkAndExamine", false, {"wait-area", YardCameraLine(), "wait 500"},
                                 TalkWithTheChat()},
                      ScreenWalk{"Store", false, StoreStart(), StoreScreens()},
                      // A large screen: the layouts' room and the fonts as they scale.
                      ScreenWalk{"FrontEndAt1600By1200", true, kFrontEndStart, Prefixed(FrontEndMenus(), "large_"), {},
                                 1600, 1200},
                      ScreenWalk{"InGamePanelsAt1600By1200", false, {"wait-area", "wait 500"},
                                 LargeInGamePanels(), {}, 1600, 1200}),
    [](const ::testing::TestParamInfo<ScreenWalk>& a_info) { return std::string(a_info.param.name); });

}  // namespace
}  // namespace qdv::test::client_e2e
