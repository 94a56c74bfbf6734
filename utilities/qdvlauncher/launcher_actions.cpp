// What the launcher does: the installation check and record, the command line, and the seven
// buttons' actions. Programs are the installation's own files, started with argument vectors.
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>

#include "platform/ini.h"
#include "platform/localize.h"
#include "platform/os.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/prompter.h"
#include "platform/registry.h"
#include "qdvlauncher/captions.h"
#include "qdvlauncher/launcher.h"
#include "qdvlauncher/resources.h"
#include "qdvlauncher/system.h"
#include "qdvlauncher/tlktable.h"

namespace qdv::launcher {

namespace launcher_actions_cpp {

constexpr const char* kRegistryKey = "SOFTWARE\\Ambervale\\QDV\\Quarrydeep";
// Key files in search order after the override folder: the newest wins.
constexpr const char* kKeyFiles[] = {"xp2patch.key", "xp2.key", "xp1patch.key", "xp1.key", "patch.key", "chitin.key"};
// Text numbers looked up in the table opened from dialog.tlk. The missing-file text is formatted
// with the name of the file.
constexpr int kServicePackText = 53136;
constexpr int kMissingFileCaption = 63838;
constexpr int kMissingFileText = 67642;

// An ini yes/no: a whole number, 0 false and anything else true; missing or no number: the default.
bool ReadBoolean(const std::string& a_sFile, const char* a_pSection, const char* a_pKey, bool a_bDefault)
{
    std::string l_sValue;
    if (!qdv::ini::ReadValue(a_sFile, a_pSection, a_pKey, l_sValue)) {
        return a_bDefault;
    }
    long long l_nValue = 0;
    const char* l_pEnd = l_sValue.data() + l_sValue.size();
    const auto l_result = std::from_chars(l_sValue.data(), l_pEnd, l_nValue);
    // The number must fill the whole value: from_chars skips no blanks and takes no plus sign, so
    // "1x" or "+1" gives the default, as does a number too large for long long. "-1" and "2" are
    // both true.
    if (l_result.ec != std::errc() || l_result.ptr != l_pEnd || l_sValue.empty()) {
        return a_bDefault;
    }
    return l_nValue != 0;
}

// Resolves links and ".." to an absolute path. realpath needs the file to exist, so an empty
// result means the path could not be resolved, and OpenReadme relies on that to refuse a file.
std::string RealPath(const std::string& a_sPath)
{
    char l_aResolved[PATH_MAX];
    return ::realpath(a_sPath.c_str(), l_aResolved) != nullptr ? std::string(l_aResolved) : std::string();
}

}  // namespace launcher_actions_cpp

// The name is appended with no separator, so m_sInstallFolder must already end in a slash.
std::string TfrmQDVLauncher::InstallPath(const std::string& a_sName) const
{
    return qdv::path::ToNative(m_sInstallFolder + a_sName);
}

bool TfrmQDVLauncher::InstallFileExists(const std::string& a_sName) const
{
    const std::string l_sPath = InstallPath(a_sName);
    return qdv::os::FileExists(l_sPath) && !qdv::os::IsDirectory(l_sPath);
}

// Returns false before changing a member when the installation is incomplete. Otherwise it fills
// state that other methods read: the XP1 and XP2 flags, the text table, the resources and the
// sound setting.
bool TfrmQDVLauncher::CheckInstallation()
{
    if (!qdv::os::IsDirectory(InstallPath("override")) || !qdv::os::IsDirectory(InstallPath("data")) ||
        !InstallFileExists("chitin.key") || !InstallFileExists("dialog.tlk") ||
        !(InstallFileExists("qdclient") || InstallFileExists("qdgame"))) {
        return false;
    }
    m_bXP1Installed = InstallFileExists("xp1.key");
    m_bXP2Installed = InstallFileExists("xp2.key");

    m_pTlkTable.reset(new CTlkTable());
    m_pTlkTable->Open(InstallPath("dialog.tlk"));

    m_pResources.reset(new CResources());
    // The override folder goes in first and the key files follow in the order of kKeyFiles, which
    // is their search order, so both orders must be kept. LoadPictures runs after the resources
    // are filled.
    m_pResources->AddFolder(InstallPath("override") + "/");
    for (const char* l_pKeyFile : launcher_actions_cpp::kKeyFiles) {
        m_pResources->AddKeyFile(InstallPath(l_pKeyFile));
    }
    LoadPictures();

    if (!m_bXP1Installed) {
        m_pimgKestrune->hide();
    }
    const std::string l_sSettings = InstallPath("qdv.ini");
    if (InstallFileExists("qdv.ini")) {
        m_bDisableSound = launcher_actions_cpp::ReadBoolean(l_sSettings, "Sound Options", "DisableSound", false);
        // An installed XP1 or XP2 needs no availability setting, so its flag is left as it was.
        // Without qdv.ini these flags and m_bDisableSound keep their earlier values.
        if (!m_bXP1Installed) {
            m_bXP1Available = launcher_actions_cpp::ReadBoolean(l_sSettings, "Config", "XP1Available", true);
        }
        if (!m_bXP2Installed) {
            m_bXP2Available = launcher_actions_cpp::ReadBoolean(l_sSettings, "Config", "XP2Available", true);
        }
    }
    // "DisableSound" silences the launcher too.
    m_sound.SetSilent(m_bDisableSound);
    return true;
}

// Writes the values one after another, with l_bOpened turning false at a failure so that the later
// ones are skipped. The version text, the character set and the readme entry are set even then,
// and the result is true either way.
bool TfrmQDVLauncher::UpdateInstallRegistry()
{
    using namespace launcher_actions_cpp;
    // The record is the user's registry file: without a place for it nothing is written.
    bool l_bOpened = !qdv::registry::FilePath().empty();
    std::string l_sLocation = m_sInstallFolder;
    // "/games/qdv/" is recorded as "/games/qdv"; the size test keeps a lone "/" from becoming
    // empty.
    if (l_sLocation.size() > 1 && l_sLocation.back() == '/') {
        l_sLocation.pop_back();
    }
    if (!qdv::registry::WriteValue(kRegistryKey, "Location", l_sLocation)) {
        l_bOpened = false;
    }
    if (l_bOpened && !qdv::registry::WriteValue(kRegistryKey, "GUID", InstallationGuid())) {
        l_bOpened = false;
    }
    std::string l_sVersion;
    if (!qdv::registry::ReadValue(kRegistryKey, "Version", l_sVersion)) {
        l_sVersion.clear();
    }
    // A version already recorded is kept; 1.00 is written just for a missing or empty one. The
    // text then reads "v1.00" whether or not the write succeeded.
    if (l_sVersion.empty() && l_bOpened && !qdv::registry::WriteValue(kRegistryKey, "Version", "1.00")) {
        l_bOpened = false;
    }
    m_sVersionText = QStringLiteral("v") + QString::fromStdString(l_sVersion.empty() ? std::string("1.00") : l_sVersion);

    const int32_t l_nLanguage = m_pTlkTable != nullptr ? m_pTlkTable->GetLanguage() : -1;
    if (l_bOpened) {
        qdv::registry::WriteNumber(kRegistryKey, "Language", l_nLanguage);
    }
    // The character set of the labels is the code page their texts are read in, one for the program.
    qdv::forms::SetFontCharsetForLanguage(l_nLanguage);
    if (l_nLanguage == 5) {
        // Without a trailing slash the entry names a single file, which OpenReadme splits into
        // folder and name.
        m_aProgramEntries[3] = "docs/czytajto.txt";
    }
    return true;
}

bool TfrmQDVLauncher::HasRequiredServicePack() const
{
    // The service-pack requirement concerns one release of another operating system; every Linux
    // system meets it.
    return true;
}

// Acts on the switches in the order given, ignoring case, and skips arguments it does not know.
// Thus "-log -main" enables the debug object before the game is started.
void TfrmQDVLauncher::HandleCommandLine()
{
    for (const QString& l_sArgument : m_setup.arguments) {
        const QString l_sSwitch = l_sArgument.toLower();
        if (l_sSwitch == QLatin1String("-log")) {
            if (m_pSystem != nullptr) {
                m_pSystem->GetDebug().m_bEnabled = true;
            }
        } else if (l_sSwitch == QLatin1String("-main")) {
            // StartProgram picks its entry by m_nCurrentButton, so the index is set before the
            // action, as a click would have left it.
            m_nCurrentButton = 0;
            PlayGame();
        } else if (l_sSwitch == QLatin1String("-toolset")) {
            m_nCurrentButton = 1;
            StartToolset();
        } else if (l_sSwitch == QLatin1String("-dmclient")) {
            m_nCurrentButton = 2;
            StartDMClient();
        } else if (l_sSwitch == QLatin1String("-update")) {
            m_nCurrentButton = 5;
            StartUpdate();
        }
    }
}

// A missing settings file, a missing FirstRun and one that is not a number all count as a first
// run; FirstRun=0 ends it.
bool TfrmQDVLauncher::IsFirstRun() const
{
    if (!InstallFileExists("qdv.ini")) {
        return true;
    }
    return launcher_actions_cpp::ReadBoolean(InstallPath("qdv.ini"), "Config", "FirstRun", true);
}

// Takes argument vectors whose first element is a name within the installation. The programs are
// started in the order given, and the launcher is then asked to end.
bool TfrmQDVLauncher::StartPrograms(const std::vector<std::vector<std::string>>& a_programs)
{
    // The started programs take the lock themselves: it goes first, with everything the window holds.
    CloseLock();
    ReleaseResources();
    for (const std::vector<std::string>& l_program : a_programs) {
        // The copy gets the full path as its first argument: with the folder "/games/qdv/",
        // {"qdclient", "-dmc"} becomes {"/games/qdv/qdclient", "-dmc"}.
        std::vector<std::string> l_arguments = l_program;
        const std::string l_sPath = InstallPath(l_program.front());
        l_arguments.front() = l_sPath;
        // A program that does not start is not noticed, as a started one that fails is not.
        if (!qdv::process::Start(l_sPath, l_arguments)) {
            std::fprintf(stderr, "qdv: %s did not start\n", l_sPath.c_str());
        }
    }
    RequestTerminate();
    return true;
}

void TfrmQDVLauncher::ShowMissingFile(const std::string& a_sName)
{
    qdv::forms::CPrompter::Current().Show(
        this, FormatTlkString(m_pTlkTable.get(), launcher_actions_cpp::kMissingFileText, {a_sName}),
        GetTlkString(m_pTlkTable.get(), launcher_actions_cpp::kMissingFileCaption), qdv::forms::Icon::kError,
        qdv::forms::Buttons::kOk, qdv::forms::Answer::kOk);
}

void TfrmQDVLauncher::ShowPlainMessage(const QString& a_sText)
{
    qdv::forms::CPrompter::Current().Show(this, a_sText, ApplicationTitle(), qdv::forms::Icon::kNone,
                                          qdv::forms::Buttons::kOk, qdv::forms::Answer::kOk);
}

void TfrmQDVLauncher::StartProgram()
{
    // The launcher moves into the installation folder first; if that fails, nothing is started and
    // no message appears.
    if (::chdir(m_sInstallFolder.c_str()) != 0) {
        return;
    }
    // With no button selected (-1) the first entry is taken, since a negative index cast to size_t
    // would run past the array.
    const std::string& l_sEntry = m_aProgramEntries[static_cast<size_t>(m_nCurrentButton < 0 ? 0 : m_nCurrentButton)];
    if (InstallFileExists(l_sEntry)) {
        StartPrograms({{"qdboot"}, {l_sEntry}});
    } else {
        ShowMissingFile(l_sEntry);
    }
}

void TfrmQDVLauncher::PlayGame()
{
    if (!HasRequiredServicePack()) {
        ShowPlainMessage(GetTlkString(m_pTlkTable.get(), launcher_actions_cpp::kServicePackText));
        return;
    }
    if (!IsFirstRun()) {
        StartProgram();
    } else if (InstallFileExists("qdsetup")) {
        // On a first run qdsetup starts in place of the game and is given the game's entry as an
        // argument.
        StartPrograms({{"qdsetup", "-qdv", m_aProgramEntries[0]}});
    } else {
        ShowMissingFile("qdsetup");
    }
}

void TfrmQDVLauncher::StartDMClient()
{
    if (!HasRequiredServicePack()) {
        ShowPlainMessage(GetTlkString(m_pTlkTable.get(), launcher_actions_cpp::kServicePackText));
        return;
    }
    if (!IsFirstRun()) {
        if (::chdir(m_sInstallFolder.c_str()) == 0) {
            // The client is named here with "-dmc", so the button's entry is not used; on a first
            // run both the entry and the switch are passed to qdsetup.
            StartPrograms({{"qdboot"}, {"qdclient", "-dmc"}});
        }
    } else if (InstallFileExists("qdsetup")) {
        StartPrograms({{"qdsetup", "-qdv", m_aProgramEntries[2], "-dmc"}});
    } else {
        ShowMissingFile("qdsetup");
    }
}

void TfrmQDVLauncher::StartToolset()
{
    if (!HasRequiredServicePack()) {
        ShowPlainMessage(GetTlkString(m_pTlkTable.get(), launcher_actions_cpp::kServicePackText));
        return;
    }
    if (!IsFirstRun()) {
        if (::chdir(m_sInstallFolder.c_str()) != 0) {
            return;
        }
        // The lock goes before the editor is looked for: a missing editor leaves the launcher open
        // without it.
        CloseLock();
        if (InstallFileExists("qdforge")) {
            // StartPrograms calls CloseLock again on this path, so CloseLock must accept a second
            // call.
            StartPrograms({{"qdforge"}});
        } else {
            ShowMissingFile("qdforge");
        }
    } else if (InstallFileExists("qdsetup")) {
        StartPrograms({{"qdsetup", "-qdv", m_aProgramEntries[1]}});
    } else {
        ShowMissingFile("qdsetup");
    }
}

// Needs no first-run test: qdsetup itself is what runs, and here it gets no program entry after
// "-qdv".
void TfrmQDVLauncher::StartOptions()
{
    if (InstallFileExists("qdsetup")) {
        StartPrograms({{"qdsetup", "-qdv"}});
    } else {
        ShowMissingFile("qdsetup");
    }
}

void TfrmQDVLauncher::StartUpdate()
{
    if (InstallFileExists("qdpatcher")) {
        StartPrograms({{"qdpatcher", "-launch"}});
    } else {
        ShowMissingFile("qdpatcher");
    }
}

void TfrmQDVLauncher::OpenReadme()
{
    // The readme entry is the docs folder, or for one language the one readme file it names.
    const std::string& l_sEntry = m_aProgramEntries[3];
    std::string l_sFolder = l_sEntry;
    std::vector<std::string> l_names;
    if (!l_sEntry.empty() && l_sEntry.back() == '/') {
        if (m_bXP2Installed) {
            l_names.push_back("ThvlReadme.txt");
        }
        if (m_bXP1Installed) {
            l_names.push_back("GmrReadme.txt");
        }
        l_names.push_back("readme.txt");
    } else {
        // "docs/czytajto.txt" splits at index 4 into "docs/" and "czytajto.txt". With no slash,
        // rfind gives npos, npos + 1 wraps to 0, and the whole entry becomes the name.
        const size_t l_nSlash = l_sEntry.rfind('/');
        l_sFolder = l_sEntry.substr(0, l_nSlash + 1);
        l_names.push_back(l_sEntry.substr(l_nSlash + 1));
    }
    // Only a file that really lies in the installation's docs folder is handed to the desktop.
    const std::string l_sDocs = launcher_actions_cpp::RealPath(InstallPath("docs"));
    for (const std::string& l_sName : l_names) {
        // The path is resolved before the test, so a link in docs that leads elsewhere is judged
        // by its target.
        const std::string l_sPath = launcher_actions_cpp::RealPath(InstallPath(l_sFolder + l_sName));
        // The slash belongs to the comparison: "/games/qdv/docs2/a.txt" begins with
        // "/games/qdv/docs" but not with "/games/qdv/docs/". When docs cannot be resolved, l_sDocs
        // is empty and each name is reported as missing.
        const bool l_bInDocs = !l_sDocs.empty() && l_sPath.size() > l_sDocs.size() + 1 &&
                               l_sPath.compare(0, l_sDocs.size() + 1, l_sDocs + "/") == 0;
        if (l_bInDocs && InstallFileExists(l_sFolder + l_sName)) {
            qdv::process::OpenExternal(l_sPath);
        } else {
            ShowMissingFile(l_sName);
        }
    }
}

void TfrmQDVLauncher::ExitLauncher()
{
    RequestTerminate();
}

}  // namespace qdv::launcher
