#include "byhand_play.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "byhand_talk.h"
#include "byhand_harness.h"
#include "byhand_talk_input.h"
#include "qdtoolset/area.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "math3d/vector.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/erffile.h"
#include "tavbase/resgff.h"
#include "tavbase/tavlocstring.h"
#include "testsupport/scriptedprompter.h"

namespace qdv::test::byhand {

namespace fs = std::filesystem;

namespace {

// The window the client opens, as the installation's settings give it.
constexpr int kClientWidth = 800;
constexpr int kClientHeight = 600;
// The whole run, from Test Module to the driver's quit: the client loads the module with its own
// server, which a machine loaded by parallel builds makes slow.
constexpr int kRunMs = 200000;

std::string ReadFile(const std::string& a_sPath)
{
    std::ifstream l_in(a_sPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(l_in)), std::istreambuf_iterator<char>());
}

// A variable of the process's environment set for the object's life, its old value back after.
class ScopedVariable {
public:
    ScopedVariable(const char* a_pName, const std::optional<std::string>& a_value) : m_sName(a_pName)
    {
        if (const char* l_pOld = std::getenv(a_pName)) {
            m_old = l_pOld;
        }
        if (a_value) {
            ::setenv(a_pName, a_value->c_str(), 1);
        } else {
            ::unsetenv(a_pName);
        }
    }
    ~ScopedVariable()
    {
        if (m_old) {
            ::setenv(m_sName.c_str(), m_old->c_str(), 1);
        } else {
            ::unsetenv(m_sName.c_str());
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string m_sName;
    std::optional<std::string> m_old;
};

std::string Text(const CTavLocString& a_sText)
{
    CTavString l_sText;
    a_sText.GetString(0, l_sText);
    return l_sText.CStr();
}

// A name as the driver's commands take it: its first words, a blank written "_".
std::string DriverName(const std::string& a_sName)
{
    std::string l_sName = a_sName;
    for (char& r_c : l_sName) {
        r_c = r_c == ' ' ? '_' : r_c;
    }
    return l_sName;
}

// The first two words of a text, for the driver's caption search.
std::string FirstWords(const std::string& a_sText, int a_nWords = 2)
{
    std::string l_sWords;
    int l_nWords = 0;
    for (const char l_c : a_sText) {
        if (l_c == ' ' && ++l_nWords == a_nWords) {
            break;
        }
        if (l_c != ',' && l_c != '.') {
            l_sWords += l_c == ' ' ? '_' : l_c;
        }
    }
    return l_sWords;
}

// Each area instance file of the module archive, read with the game's readers: the visitor gets
// the area's name, the file and its top structure, and answers true to stop.
void ForEachInstanceFile(const std::string& a_sArchive,
                         const std::function<bool(const std::string&, CResGFF&, CResGFFStructRef&)>& a_visit)
{
    TERFFile l_module;
    if (!l_module.ReadFromFile(a_sArchive)) {
        return;
    }
    for (int i = 0; l_module.GetKey(i) != nullptr; ++i) {
        const TERFResource* l_pResource = l_module.GetResource(i);
        if (l_module.GetKey(i)->m_nType != 2023 || l_pResource == nullptr) {
            continue;
        }
        CResGFF l_git;
        CResGFFStructRef l_top;
        if (l_git.LoadFromMemory(l_pResource->m_data.data(), static_cast<uint32_t>(l_pResource->m_data.size())) != 0 &&
            l_git.GetTopLevelStruct(&l_top) != 0 && a_visit(l_module.GetKey(i)->GetName(), l_git, l_top)) {
            return;
        }
    }
}

// The area of the module whose instance file holds a door or waypoint of the tag, other than the
// one named; empty when none does.
std::string AreaHoldingTag(const std::string& a_sArchive, const std::string& a_sTag, const std::string& a_sExcept)
{
    std::string l_sArea;
    ForEachInstanceFile(a_sArchive, [&](const std::string& a_sName, CResGFF& r_git, CResGFFStructRef& r_top) {
        if (a_sName == a_sExcept) {
            return false;
        }
        for (const char* l_pList : {"WaypointList", "Door List"}) {
            CResGFFListRef l_list;
            for (uint32_t i = 0; r_git.GetList(&l_list, &r_top, l_pList) != 0 && i < r_git.GetListCount(&l_list); ++i) {
                CResGFFStructRef l_object;
                int32_t l_bRead = 0;
                if (r_git.GetListElement(&l_object, &l_list, i) != 0 &&
                    std::string(r_git.ReadFieldCTavString(&l_object, "Tag", &l_bRead).CStr()) == a_sTag) {
                    l_sArea = a_sName;
                    return true;
                }
            }
        }
        return false;
    });
    return l_sArea;
}

// The creature the player talks to, its area, and a door of that area into another one.
struct Talker {
    std::string sCreature;
    std::string sArea;
    std::string sDoor;
    std::string sBeyond;
    // Where the door stands: the player walks up to it first, so that it is on the screen.
    float fDoorX = 0.0f;
    float fDoorY = 0.0f;
    // Where the player walks to first: beside the door on open floor (west of it unless the area
    // view shows better).
    std::optional<Vector> vBesideDoor;
    // The area's size in world units.
    float fAreaWidth = 30.0f;
    float fAreaHeight = 30.0f;
};

// Open floor two metres beside the door (a door stands in a wall, which may run either way), a
// metre round it open too, the one nearest the area's middle where the player starts; none when
// no side is open.
std::optional<Vector> BesideDoor(TfrmViewerArea& r_view, const Vector& a_vDoor)
{
    const auto l_open = [&r_view](const Vector& a_vAt) {
        for (const Vector& r_step : {Vector{0.0f, 0.0f, 0.0f}, Vector{1.0f, 0.0f, 0.0f}, Vector{-1.0f, 0.0f, 0.0f},
                                     Vector{0.0f, 1.0f, 0.0f}, Vector{0.0f, -1.0f, 0.0f}}) {
            if (!r_view.IsWalkableAt(Vector{a_vAt.x + r_step.x, a_vAt.y + r_step.y, 0.0f}, 5.0f)) {
                return false;
            }
        }
        return true;
    };
    const float l_fMiddleX = r_view.Area != nullptr ? 5.0f * static_cast<float>(r_view.Area->Width) : 0.0f;
    const float l_fMiddleY = r_view.Area != nullptr ? 5.0f * static_cast<float>(r_view.Area->Height) : 0.0f;
    std::optional<Vector> l_best;
    float l_fBest = 0.0f;
    for (const Vector& r_step : {Vector{-2.0f, 0.0f, 0.0f}, Vector{2.0f, 0.0f, 0.0f}, Vector{0.0f, -2.0f, 0.0f},
                                 Vector{0.0f, 2.0f, 0.0f}}) {
        const Vector l_vAt{a_vDoor.x + r_step.x, a_vDoor.y + r_step.y, 0.0f};
        const float l_fDistance = std::hypot(l_vAt.x - l_fMiddleX, l_vAt.y - l_fMiddleY);
        if (l_open(l_vAt) && (!l_best || l_fDistance < l_fBest)) {
            l_best = l_vAt;
            l_fBest = l_fDistance;
        }
    }
    return l_best;
}

// The talker as the module archive holds it (the module as last saved).
Talker TalkerOfArchive(const std::string& a_sArchive)
{
    Talker l_talker;
    ForEachInstanceFile(a_sArchive, [&](const std::string& a_sName, CResGFF& r_git, CResGFFStructRef& r_top) {
        CResGFFListRef l_creatures;
        for (uint32_t i = 0; r_git.GetList(&l_creatures, &r_top, "Creature List") != 0 &&
                             i < r_git.GetListCount(&l_creatures) && l_talker.sCreature.empty();
             ++i) {
            CResGFFStructRef l_creature;
            int32_t l_bRead = 0;
            if (r_git.GetListElement(&l_creature, &l_creatures, i) != 0 &&
                std::string(r_git.ReadFieldCResRef(&l_creature, "Conversation", &l_bRead).GetResRefStr().CStr()) ==
                    TalkWritten::kConversation) {
                l_talker.sCreature = Text(r_git.ReadFieldCTavLocString(&l_creature, "FirstName", &l_bRead));
                l_talker.sArea = a_sName;
            }
        }
        if (l_talker.sCreature.empty()) {
            return false;
        }
        CResGFFListRef l_doors;
        for (uint32_t i = 0; r_git.GetList(&l_doors, &r_top, "Door List") != 0 && i < r_git.GetListCount(&l_doors) &&
                             l_talker.sDoor.empty();
             ++i) {
            CResGFFStructRef l_door;
            int32_t l_bRead = 0;
            if (r_git.GetListElement(&l_door, &l_doors, i) == 0) {
                continue;
            }
            const std::string l_sLink = r_git.ReadFieldCTavString(&l_door, "LinkedTo", &l_bRead).CStr();
            const std::string l_sTarget = l_sLink.empty() ? std::string() : AreaHoldingTag(a_sArchive, l_sLink, a_sName);
            if (!l_sTarget.empty()) {
                l_talker.sDoor = Text(r_git.ReadFieldCTavLocString(&l_door, "LocName", &l_bRead));
                l_talker.sBeyond = l_sTarget;
                l_talker.fDoorX = r_git.ReadFieldFLOAT(&l_door, "X", &l_bRead, 0.0f);
                l_talker.fDoorY = r_git.ReadFieldFLOAT(&l_door, "Y", &l_bRead, 0.0f);
            }
        }
        return true;
    });
    return l_talker;
}

// The area's size in world units as its area file in the archive gives it (tiles of 10 units).
void ReadAreaSize(const std::string& a_sArchive, Talker& r_talker)
{
    TERFFile l_module;
    const int l_nAre = l_module.ReadFromFile(a_sArchive) ? l_module.IndexOf(r_talker.sArea, 2012) : -1;
    const TERFResource* l_pAre = l_nAre >= 0 ? l_module.GetResource(l_nAre) : nullptr;
    CResGFF l_are;
    CResGFFStructRef l_top;
    int32_t l_bRead = 0;
    if (l_pAre != nullptr && l_are.LoadFromMemory(l_pAre->m_data.data(), static_cast<uint32_t>(l_pAre->m_data.size())) != 0 &&
        l_are.GetTopLevelStruct(&l_top) != 0) {
        r_talker.fAreaWidth = 10.0f * static_cast<float>(l_are.ReadFieldINT(&l_top, "Width", &l_bRead, 3));
        r_talker.fAreaHeight = 10.0f * static_cast<float>(l_are.ReadFieldINT(&l_top, "Height", &l_bRead, 3));
    }
}

// A picture the client wrote: 24 bits, rows from the bottom, blue-green-red; null when it is not one.
QImage ReadClientPicture(const std::string& a_sPath)
{
    const std::string l_sFile = ReadFile(a_sPath);
    if (l_sFile.size() < 18 || l_sFile[2] != 2 || static_cast<uint8_t>(l_sFile[16]) != 24) {
        return QImage();
    }
    const int l_nWidth = static_cast<uint8_t>(l_sFile[12]) | (static_cast<uint8_t>(l_sFile[13]) << 8);
    const int l_nHeight = static_cast<uint8_t>(l_sFile[14]) | (static_cast<uint8_t>(l_sFile[15]) << 8);
    const size_t l_nStart = 18 + static_cast<uint8_t>(l_sFile[0]);
    if (l_sFile.size() < l_nStart + static_cast<size_t>(l_nWidth) * l_nHeight * 3) {
        return QImage();
    }
    QImage l_image(l_nWidth, l_nHeight, QImage::Format_RGB32);
    for (int y = 0; y < l_nHeight; ++y) {
        for (int x = 0; x < l_nWidth; ++x) {
            const size_t l_nAt = l_nStart + (static_cast<size_t>(l_nHeight - 1 - y) * l_nWidth + x) * 3;
            l_image.setPixel(x, y, qRgb(static_cast<uint8_t>(l_sFile[l_nAt + 2]), static_cast<uint8_t>(l_sFile[l_nAt + 1]),
                                        static_cast<uint8_t>(l_sFile[l_nAt])));
        }
    }
    return l_image;
}

// The client's own log files of the installation.
std::string ClientLog(const std::string& a_sInstall)
{
    std::string l_sText;
    std::error_code l_error;
    for (const fs::directory_entry& r_entry : fs::recursive_directory_iterator(a_sInstall, l_error)) {
        if (r_entry.path().filename().string().rfind("qdgameLog", 0) == 0) {
            l_sText += ReadFile(r_entry.path().string());
        }
    }
    return l_sText;
}

// Waits for the child's end, the editor's window kept alive meanwhile; the exit status, or -1 when
// it did not end in time (it is then killed).
int WaitForClient(int a_nPid, int a_nMilliseconds)
{
    int l_nStatus = 0;
    pid_t l_nEnded = 0;
    const bool l_bEnded = WaitFor(
        [&] {
            l_nEnded = ::waitpid(a_nPid, &l_nStatus, WNOHANG);
            return l_nEnded != 0;
        },
        a_nMilliseconds);
    if (!l_bEnded) {
        ::kill(a_nPid, SIGKILL);
        ::waitpid(a_nPid, &l_nStatus, 0);
        return -1;
    }
    return l_nEnded == a_nPid && WIFEXITED(l_nStatus) ? WEXITSTATUS(l_nStatus) : -2;
}

}  // namespace

std::string TestModuleDriven(TfrmFrame& r_frame, ScriptedPrompter& r_prompter, const std::vector<std::string>& a_driver,
                             std::string& r_sDriver, int& r_nExit)
{
    r_nExit = -1;
    const std::string l_sInstall = r_frame.ClientFolder;
    if (l_sInstall.empty()) {
        ADD_FAILURE() << "the editor knows no client folder";
        return std::string();
    }
    // The installation's own client, as Test Module looks for it beside the editor.
    std::error_code l_error;
    const fs::path l_client = fs::path(l_sInstall) / "qdclient";
    if (!fs::exists(l_client, l_error)) {
        fs::create_symlink(QDV_QDCLIENT_PATH, l_client, l_error);
        if (l_error) {
            ADD_FAILURE() << "the client could not be put into the installation: " << l_error.message();
            return std::string();
        }
    }
    // A player at the screen of the test: a window of the picture's size, a port of its own, the
    // demo's hero in the vault (the client plays the vault's first character on a test run).
    {
        std::ofstream l_ini(fs::path(l_sInstall) / "qdv.ini", std::ios::app);
        l_ini << "\n[Display Options]\nFullScreen=0\nWidth=" << kClientWidth << "\nHeight=" << kClientHeight << "\n";
    }
    {
        std::ofstream l_player(fs::path(l_sInstall) / "qdvplayer.ini", std::ios::app);
        l_player << "\n[Profile]\nPlayer Name=Ada\n";
    }
    if (!fs::exists(fs::path(l_sInstall) / "localvault" / "demo_hero.bic")) {
        ADD_FAILURE() << "no character to play";
        return std::string();
    }

    r_sDriver.clear();
    for (const std::string& r_sLine : a_driver) {
        r_sDriver += r_sLine + "\n";
    }
    const std::string l_sDriverFile = (fs::path(l_sInstall) / "bh_autoplay.txt").string();
    {
        std::ofstream l_out(l_sDriverFile, std::ios::binary);
        l_out << r_sDriver;
    }

    // The client runs without a screen, with its own lock and settings folders, and the driver.
    const ScopedVariable l_display("DISPLAY", std::nullopt);
    const ScopedVariable l_wayland("WAYLAND_DISPLAY", std::nullopt);
    const ScopedVariable l_runtime("XDG_RUNTIME_DIR", l_sInstall);
    const ScopedVariable l_config("XDG_CONFIG_HOME", l_sInstall);
    const ScopedVariable l_autoplay("QDCLIENT_AUTOPLAY", l_sDriverFile);

    // Build > Test Module; a module with changes is saved first, as the question offers.
    const bool l_bAsks = r_frame.IsModified() || (r_frame.AreaView != nullptr && r_frame.AreaView->IsModified() == 1);
    if (l_bAsks) {
        r_prompter.Answer(qdv::forms::Answer::kYes);
    }
    r_frame.LastClientPid = 0;
    if (!ClickMenuItem(r_frame, "miTestModule")) {
        ADD_FAILURE() << "Build > Test Module is not enabled";
        return std::string();
    }
    EXPECT_EQ(r_prompter.PendingAnswers(), 0u);
    if (r_frame.LastClientPid <= 0) {
        ADD_FAILURE() << "no client was started: " << r_prompter.Texts().join('|').toStdString();
        return std::string();
    }
    r_nExit = WaitForClient(r_frame.LastClientPid, kRunMs);
    r_frame.showNormal();
    return ClientLog(l_sInstall);
}

void TestModulePlays(TfrmFrame& r_frame, ScriptedPrompter& r_prompter, bool a_bThroughTheDoor, int a_nStartingGold)
{
    ASSERT_NE(r_frame.Module, nullptr) << "no module open";
    const std::string l_sInstall = r_frame.ClientFolder;
    ASSERT_FALSE(l_sInstall.empty());
    const std::string l_sArchive = r_frame.ModulePath.CStr();

    // Who to talk to, and a door out: as the open area holds them, else as the module's saved areas do.
    Talker l_talker;
    TfrmViewerArea* l_pView = r_frame.AreaView;
    if (l_pView != nullptr && l_pView->GitFile != nullptr && l_pView->Area != nullptr) {
        for (const auto& l_pCreature : l_pView->GitFile->Creatures) {
            if (std::string(l_pCreature->Conversation.GetResRefStr().CStr()) == TalkWritten::kConversation) {
                l_talker.sCreature = Text(l_pCreature->FirstName);
                l_talker.sArea = l_pView->Area->ResRef.GetResRefStr().CStr();
            }
        }
        for (const auto& l_pDoor : l_pView->GitFile->Doors) {
            const std::string l_sTarget = l_pDoor->LinkedTo.GetLength() == 0
                                              ? std::string()
                                              : AreaHoldingTag(l_sArchive, l_pDoor->LinkedTo.CStr(), l_talker.sArea);
            if (!l_sTarget.empty() && l_talker.sDoor.empty()) {
                l_talker.sDoor = Text(l_pDoor->LocalizedName);
                l_talker.sBeyond = l_sTarget;
                l_talker.fDoorX = l_pDoor->m_vPosition.x;
                l_talker.fDoorY = l_pDoor->m_vPosition.y;
                l_talker.vBesideDoor = BesideDoor(*l_pView, l_pDoor->m_vPosition);
            }
        }
    }
    if (l_talker.sCreature.empty()) {
        l_talker = TalkerOfArchive(l_sArchive);
    }
    if (!a_bThroughTheDoor) {
        l_talker.sDoor.clear();
        l_talker.sBeyond.clear();
    }
    ASSERT_FALSE(l_talker.sCreature.empty()) << "no creature of the module holds the conversation";
    ReadAreaSize(l_sArchive, l_talker);
    const std::string& l_sCreature = l_talker.sCreature;
    const std::string& l_sArea = l_talker.sArea;
    const std::string& l_sDoor = l_talker.sDoor;
    const std::string& l_sBeyond = l_talker.sBeyond;

    // The driver: the area, the creature clicked, its line and the reply, the journal, the door.
    const std::string l_sSize = " " + std::to_string(kClientWidth) + " " + std::to_string(kClientHeight);
    const std::string l_sWho = DriverName(FirstWords(l_sCreature, 1));
    std::vector<std::string> l_driver = {"wait-area", "state", "shot bh_arrived" + l_sSize, "click-on " + l_sWho,
                                         "wait-panel PNL_DIALOG", "wait-text PNL_DIALOG " + FirstWords(TalkWritten::kNpcLine),
                                         "shot bh_talk" + l_sSize, "click-text PNL_DIALOG " + FirstWords(TalkWritten::kReply),
                                         "wait-closed PNL_DIALOG", "state", "wait-gold " + std::to_string(a_nStartingGold + TalkWritten::kGold),
                                         // The journal's key (its input action) opens the journal panel.
                                         "key 65 1", "key 65 0", "wait-panel jnl_panel",
                                         "wait-quest " + FirstWords(TalkWritten::kQuestName, 3),
                                         "wait-text jnl_panel " + FirstWords(TalkWritten::kQuestName, 3),
                                         // The quest's button opens its entry's text below it.
                                         "click-text jnl_panel " + FirstWords(TalkWritten::kQuestName, 3),
                                         "wait-text jnl_panel " + FirstWords(TalkWritten::kEntryText, 3),
                                         "shot bh_journal" + l_sSize, "key 65 1", "key 65 0", "wait-closed jnl_panel"};
    if (!l_sDoor.empty()) {
        // Up to the door first (a click on the ground walks there), then a click on the door itself.
        const std::string l_sDoorName = DriverName(l_sDoor);
        char l_aWalk[64];
        const Vector l_vBeside = l_talker.vBesideDoor.value_or(Vector{l_talker.fDoorX - 2.0f, l_talker.fDoorY, 0.0f});
        std::snprintf(l_aWalk, sizeof(l_aWalk), "walk %.1f %.1f", static_cast<double>(l_vBeside.x),
                      static_cast<double>(l_vBeside.y));
        // The whole area seen from high above, the eye south of its middle so that the area shows
        // above the HUD, as the client's own played-by-hand runs look at the demo's yard.
        const float l_fSide = std::max(l_talker.fAreaWidth, l_talker.fAreaHeight);
        char l_aEye[96];
        std::snprintf(l_aEye, sizeof(l_aEye), "camera %.1f %.1f %.1f 0 0 60", static_cast<double>(l_talker.fAreaWidth * 0.5f),
                      static_cast<double>(l_talker.fAreaHeight * 0.5f - 0.28f * l_fSide), static_cast<double>(1.5f * l_fSide));
        l_driver.insert(l_driver.end(), {l_aWalk, "wait-near " + l_sDoorName + " 3", l_aEye, "click-on " + l_sDoorName,
                                         "wait-in " + l_sBeyond, "state",
                                         "shot bh_beyond" + l_sSize});
    }
    l_driver.insert(l_driver.end(), {"state", "quit"});
    std::string l_sDriver;
    int l_nExit = -1;
    const std::string l_sLog = TestModuleDriven(r_frame, r_prompter, l_driver, l_sDriver, l_nExit);
    if (l_sLog.empty() && ::testing::Test::HasFailure()) {
        return;
    }
    const std::string l_sModule = fs::path(r_frame.ModulePath.CStr()).stem().string();

    // What the player did and saw, in the driver's order.
    size_t l_nFrom = 0;
    const auto l_shows = [&](const std::string& a_sText) {
        const size_t l_nAt = l_sLog.find(a_sText, l_nFrom);
        if (l_nAt == std::string::npos) {
            return false;
        }
        l_nFrom = l_nAt;
        return true;
    };
    const size_t l_nFailed = l_sLog.find("autoplay: failed");
    EXPECT_EQ(l_nFailed, std::string::npos) << l_sLog.substr(l_nFailed == std::string::npos ? 0 : l_nFailed, 300);
    EXPECT_TRUE(l_shows("front end: asked the server \"Module.Load " + l_sModule + "\"") ||
                l_sLog.find("Module.Load " + l_sModule) != std::string::npos)
        << "the client did not load the saved module " << l_sModule;
    EXPECT_TRUE(l_shows("autoplay: state area " + l_sArea)) << "the player never stood in " << l_sArea;
    EXPECT_TRUE(l_shows("autoplay: click-on " + l_sWho)) << "the creature was not clicked";
    EXPECT_TRUE(l_shows("autoplay: panel PNL_DIALOG open")) << "the conversation did not open";
    EXPECT_TRUE(l_shows("autoplay: click-text PNL_DIALOG")) << "the reply was not clicked";
    EXPECT_TRUE(l_shows("autoplay: panel PNL_DIALOG closed")) << "the conversation did not end";
    EXPECT_TRUE(l_shows("autoplay: panel jnl_panel open")) << "the journal did not open";
    EXPECT_TRUE(l_shows(std::string("autoplay: quest ") + TalkWritten::kQuestName + ": " + TalkWritten::kEntryText +
                        " in the journal"))
        << "the journal does not hold the quest's entry";
    EXPECT_TRUE(l_shows("autoplay: text jnl_panel " + FirstWords(TalkWritten::kEntryText, 3) + " shown"))
        << "the journal panel does not show the entry's text";
    if (!l_sDoor.empty()) {
        EXPECT_TRUE(l_shows("autoplay: in area " + l_sBeyond)) << "the door did not lead into " << l_sBeyond;
    }
    // The reply's action gave the player the gold, as the chat window tells the player.
    EXPECT_NE(l_sLog.find("autoplay: gold " + std::to_string(a_nStartingGold + TalkWritten::kGold)), std::string::npos)
        << "the player did not get the reply's gold";
    EXPECT_EQ(l_nExit, 0) << "the client ended with " << l_nExit;
    for (const char* l_pShot : {"bh_arrived", "bh_talk", "bh_journal", "bh_beyond"}) {
        const QImage l_picture = ReadClientPicture((fs::path(l_sInstall) / (std::string(l_pShot) + ".tga")).string());
        if (!l_picture.isNull() && !PicturesFolder().isEmpty()) {
            l_picture.save(PicturesFolder() + QStringLiteral("/client_") + QString::fromLatin1(l_pShot + 3) +
                               QStringLiteral(".png"),
                           "PNG");
        }
    }
    if (::testing::Test::HasFailure()) {
        std::cerr << "driver:\n" << l_sDriver << "client log:\n" << l_sLog << "\n";
    }
}

}  // namespace qdv::test::byhand
