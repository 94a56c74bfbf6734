#include "byhand_play.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
#include "qdtoolset/viewerarea.h"
#include "tavbase/resgff.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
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
// The demo's hero enters the module with this much (the module's enter script gives it).
constexpr int kStartingGold = 100;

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

// The area of the work folder whose instance file holds a door or waypoint of the tag; empty when
// none does.
std::string AreaHoldingTag(const std::string& a_sWorkFolder, const std::string& a_sTag, const std::string& a_sExcept)
{
    std::error_code l_error;
    for (const fs::directory_entry& r_entry : fs::directory_iterator(a_sWorkFolder, l_error)) {
        if (r_entry.path().extension() != ".git" || r_entry.path().stem() == a_sExcept) {
            continue;
        }
        const std::string l_sBytes = ReadFile(r_entry.path().string());
        CResGFF l_git;
        CResGFFStructRef l_top;
        if (l_git.LoadFromMemory(reinterpret_cast<const uint8_t*>(l_sBytes.data()), static_cast<uint32_t>(l_sBytes.size())) == 0 ||
            l_git.GetTopLevelStruct(&l_top) == 0) {
            continue;
        }
        for (const char* l_pList : {"WaypointList", "Door List"}) {
            CResGFFListRef l_list;
            if (l_git.GetList(&l_list, &l_top, l_pList) == 0) {
                continue;
            }
            for (uint32_t i = 0; i < l_git.GetListCount(&l_list); ++i) {
                CResGFFStructRef l_object;
                int32_t l_bRead = 0;
                if (l_git.GetListElement(&l_object, &l_list, i) != 0 &&
                    std::string(l_git.ReadFieldCTavString(&l_object, "Tag", &l_bRead).CStr()) == a_sTag) {
                    return r_entry.path().stem().string();
                }
            }
        }
    }
    return std::string();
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

void TestModulePlays(TfrmFrame& r_frame, ScriptedPrompter& r_prompter)
{
    TfrmViewerArea* l_pView = r_frame.AreaView;
    ASSERT_TRUE(l_pView != nullptr && l_pView->GitFile != nullptr && l_pView->Area != nullptr) << "no area open";
    const std::string l_sInstall = r_frame.ClientFolder;
    ASSERT_FALSE(l_sInstall.empty());

    // Who to talk to, and a door out, as the open area holds them.
    std::string l_sCreature;
    for (const auto& l_pCreature : l_pView->GitFile->Creatures) {
        if (std::string(l_pCreature->Conversation.GetResRefStr().CStr()) == TalkWritten::kConversation) {
            l_sCreature = Text(l_pCreature->FirstName);
        }
    }
    ASSERT_FALSE(l_sCreature.empty()) << "no creature of the open area holds the conversation";
    const std::string l_sArea = l_pView->Area->ResRef.GetResRefStr().CStr();
    const std::string l_sWorkFolder = g_pTavBase->m_pAliases->GetAliasPath("WORKTEMP").CStr();
    std::string l_sDoor;
    std::string l_sBeyond;
    for (const auto& l_pDoor : l_pView->GitFile->Doors) {
        if (l_pDoor->LinkedTo.GetLength() == 0) {
            continue;
        }
        const std::string l_sTarget = AreaHoldingTag(l_sWorkFolder, l_pDoor->LinkedTo.CStr(), l_sArea);
        if (!l_sTarget.empty()) {
            l_sDoor = Text(l_pDoor->LocalizedName);
            l_sBeyond = l_sTarget;
            break;
        }
    }

    // The installation's own client, as Test Module looks for it beside the editor.
    std::error_code l_error;
    const fs::path l_client = fs::path(l_sInstall) / "qdclient";
    if (!fs::exists(l_client, l_error)) {
        fs::create_symlink(QDV_QDCLIENT_PATH, l_client, l_error);
        ASSERT_FALSE(l_error) << "the client could not be put into the installation: " << l_error.message();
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
    ASSERT_TRUE(fs::exists(fs::path(l_sInstall) / "localvault" / "demo_hero.bic")) << "no character to play";

    // The driver: the area, the creature clicked, its line and the reply, the journal, the door.
    const std::string l_sSize = " " + std::to_string(kClientWidth) + " " + std::to_string(kClientHeight);
    const std::string l_sWho = DriverName(FirstWords(l_sCreature, 1));
    std::vector<std::string> l_driver = {"wait-area", "state", "shot bh_arrived" + l_sSize, "click-on " + l_sWho,
                                         "wait-panel PNL_DIALOG", "wait-text PNL_DIALOG " + FirstWords(TalkWritten::kNpcLine),
                                         "shot bh_talk" + l_sSize, "click-text PNL_DIALOG " + FirstWords(TalkWritten::kReply),
                                         "wait-closed PNL_DIALOG", "state", "wait-gold " + std::to_string(kStartingGold + TalkWritten::kGold),
                                         // The journal's key (its input action) opens the journal panel.
                                         "key 65 1", "key 65 0", "wait-panel jnl_panel",
                                         "wait-quest " + FirstWords(TalkWritten::kQuestName, 3),
                                         "wait-text jnl_panel " + FirstWords(TalkWritten::kQuestName, 3),
                                         // The quest's button opens its entry's text below it.
                                         "click-text jnl_panel " + FirstWords(TalkWritten::kQuestName, 3),
                                         "wait-text jnl_panel " + FirstWords(TalkWritten::kEntryText, 3),
                                         "shot bh_journal" + l_sSize, "key 65 1", "key 65 0", "wait-closed jnl_panel"};
    if (!l_sDoor.empty()) {
        l_driver.insert(l_driver.end(), {"click-on " + DriverName(FirstWords(l_sDoor, 1)), "wait-in " + l_sBeyond, "state",
                                         "shot bh_beyond" + l_sSize});
    }
    l_driver.insert(l_driver.end(), {"state", "quit"});
    std::string l_sDriver;
    for (const std::string& r_sLine : l_driver) {
        l_sDriver += r_sLine + "\n";
    }
    const std::string l_sDriverFile = (fs::path(l_sInstall) / "bh_autoplay.txt").string();
    {
        std::ofstream l_out(l_sDriverFile, std::ios::binary);
        l_out << l_sDriver;
    }

    // The client runs without a screen, with its own lock and settings folders, and the driver.
    const ScopedVariable l_display("DISPLAY", std::nullopt);
    const ScopedVariable l_wayland("WAYLAND_DISPLAY", std::nullopt);
    const ScopedVariable l_runtime("XDG_RUNTIME_DIR", l_sInstall);
    const ScopedVariable l_config("XDG_CONFIG_HOME", l_sInstall);
    const ScopedVariable l_autoplay("QDCLIENT_AUTOPLAY", l_sDriverFile);

    // Build > Test Module; a module with changes is saved first, as the question offers.
    const bool l_bAsks = r_frame.IsModified() || l_pView->IsModified() == 1;
    if (l_bAsks) {
        r_prompter.Answer(qdv::forms::Answer::kYes);
    }
    r_frame.LastClientPid = 0;
    ASSERT_TRUE(ClickMenuItem(r_frame, "miTestModule")) << "Build > Test Module is not enabled";
    EXPECT_EQ(r_prompter.PendingAnswers(), 0u);
    ASSERT_GT(r_frame.LastClientPid, 0) << "no client was started: " << r_prompter.Texts().join('|').toStdString();
    const std::string l_sModule = fs::path(r_frame.ModulePath.CStr()).stem().string();
    const int l_nExit = WaitForClient(r_frame.LastClientPid, kRunMs);
    r_frame.showNormal();
    const std::string l_sLog = ClientLog(l_sInstall);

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
    EXPECT_NE(l_sLog.find("autoplay: gold " + std::to_string(kStartingGold + TalkWritten::kGold)), std::string::npos)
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
