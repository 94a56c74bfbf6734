// The instruction files a patch archive may carry: "shortcut.txt" (one menu or desktop entry),
// "iniupdate.txt" (ini values to write) and "patch.txt" (notes shown to the user). Their values
// come from outside: the entry's target must lie in the installation, its folder and name are plain
// names, no value may add a line to the entry, and only ini files of the installation folder are
// written.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/ini.h"
#include "platform/path.h"
#include "platform/safewrite.h"
#include "qdpatcher/patching.h"
#include "qdpatcher/patchlists.h"
#include "qdpatcher/registryaccess.h"
#include "qdpatcher/updater.h"

namespace qdv::patcher {

namespace {

// The longest shortcut value kept, in bytes. ReadShortcutValue cuts longer ones to this length
// without reporting it.
constexpr size_t kMaxValue = 259;

// An unset HOME gives an empty text. The folder functions below test for it, so that their last
// fallback does not become a path at the file system's root.
std::string HomeFolder()
{
    const char* l_pHome = std::getenv("HOME");
    return l_pHome != nullptr ? std::string(l_pHome) : std::string();
}

// $XDG_DATA_HOME/applications, else ~/.local/share/applications.
std::string ApplicationsFolder()
{
    const char* l_pData = std::getenv("XDG_DATA_HOME");
    // The XDG base directory rules have relative paths ignored, so a value without a leading slash
    // counts as unset.
    if (l_pData != nullptr && l_pData[0] == '/') {
        return std::string(l_pData) + "/applications";
    }
    const std::string l_sHome = HomeFolder();
    return l_sHome.empty() ? std::string() : l_sHome + "/.local/share/applications";
}

// The user's desktop as xdg-user-dir reads it: XDG_DESKTOP_DIR of user-dirs.dirs in the
// configuration folder ("$HOME/..." or an absolute path), else ~/Desktop.
std::string DesktopFolder()
{
    const std::string l_sHome = HomeFolder();
    const char* l_pConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string l_sConfig =
        l_pConfig != nullptr && l_pConfig[0] == '/' ? std::string(l_pConfig) : l_sHome + "/.config";
    std::ifstream l_in(l_sConfig + "/user-dirs.dirs");
    std::string l_sLine;
    while (std::getline(l_in, l_sLine)) {
        const std::string l_sKey = "XDG_DESKTOP_DIR=\"";
        // The key is compared first: an empty line already fails there, so back() is not called on
        // an empty text.
        if (l_sLine.compare(0, l_sKey.size(), l_sKey) != 0 || l_sLine.back() != '"') {
            continue;
        }
        // The length leaves out the key with its opening quote and the closing quote. With the
        // home folder /home/u, the line XDG_DESKTOP_DIR="$HOME/Desk" yields $HOME/Desk here and
        // /home/u/Desk after the replacement below.
        std::string l_sValue = l_sLine.substr(l_sKey.size(), l_sLine.size() - l_sKey.size() - 1);
        if (l_sValue.compare(0, 5, "$HOME") == 0) {
            l_sValue = l_sHome + l_sValue.substr(5);
        }
        if (!l_sValue.empty() && l_sValue[0] == '/') {
            return l_sValue;
        }
    }
    return l_sHome.empty() ? std::string() : l_sHome + "/Desktop";
}

// True for a byte below 0x20 or for 0x7F. A line feed in a name or target would start a new key in
// the desktop entry, which is why CreateShortcut refuses such texts. The cast matters where char
// is signed: without it the bytes of UTF-8 letters would be negative and count as control
// characters.
bool HasControl(const std::string& a_sText)
{
    for (const char l_c : a_sText) {
        if (static_cast<unsigned char>(l_c) < 0x20 || l_c == 0x7F) {
            return true;
        }
    }
    return false;
}

// A value of a desktop entry's Exec key: quoted, with the characters the format reserves escaped.
std::string ExecArgument(const std::string& a_sPath)
{
    std::string l_sOut = "\"";
    for (const char l_c : a_sPath) {
        // Two levels of escaping apply: the entry's string rules turn a doubled backslash into
        // one, and the quoting rules of Exec then use that one to escape the character. So a$b is
        // written as a\\$b and read back as a$b.
        if (l_c == '"' || l_c == '`' || l_c == '$' || l_c == '\\') {
            l_sOut += "\\\\";
        }
        // A percent sign starts a field code such as %f in Exec; doubled, it stands for itself.
        if (l_c == '%') {
            l_sOut += '%';
        }
        l_sOut += l_c;
    }
    return l_sOut + "\"";
}

// A string value of a desktop entry.
std::string EntryValue(const std::string& a_sText)
{
    std::string l_sOut;
    for (const char l_c : a_sText) {
        // A backslash starts an escape in string values. Left single, the one in a\new would be
        // read together with the n as a line feed.
        if (l_c == '\\') {
            l_sOut += "\\\\";
        } else {
            l_sOut += l_c;
        }
    }
    return l_sOut;
}

std::string TrimSeparators(const std::string& a_sText)
{
    const size_t l_nFirst = a_sText.find_first_not_of("\\/");
    if (l_nFirst == std::string::npos) {
        return std::string();
    }
    const size_t l_nLast = a_sText.find_last_not_of("\\/");
    return a_sText.substr(l_nFirst, l_nLast - l_nFirst + 1);
}

// A value that cannot be read comes back as the word Error rather than as an empty text, and
// callers get no other sign of it. For FolderType that word matches no row in FolderNumber and so
// selects the default folder.
std::string ReadShortcutValue(const std::string& a_sFile, const char* a_pKey)
{
    std::string l_sValue;
    if (!ini::ReadValue(a_sFile, "Shortcut", a_pKey, l_sValue)) {
        l_sValue = "Error";
    }
    return l_sValue.substr(0, kMaxValue);
}

}  // namespace

// Maps a folder type, in any letter case, to the number SpecialFolder understands. An unknown type
// gives 23, the applications menu; use_registry gives -1, the folder named in the registry.
int Patcher::FolderNumber(const std::string& a_sType)
{
    struct Row {
        const char* pName;
        int nFolder;
    };
    static constexpr Row kRows[] = {
        {"csidl_common_programs", 23},  {"csidl_programs", 2},  {"csidl_common_startmenu", 22},
        {"csidl_startmenu", 11},        {"csidl_desktopdirectory", 16}, {"csidl_common_desktopdirectory", 25},
        {"use_registry", -1},
    };
    const std::string l_sType = LowerText(a_sType);
    for (const Row& l_row : kRows) {
        if (l_sType == l_row.pName) {
            return l_row.nFolder;
        }
    }
    return 23;
}

// Turns a folder number into a path. An empty result means there is no usable place, and
// CreateShortcut then fails before touching the disk.
std::string Patcher::SpecialFolder(int a_nFolder)
{
    switch (a_nFolder) {
    case 2:
    case 11:
    case 22:  // the all-users menus have no place without privileges: the user's own menu
    case 23:
        return ApplicationsFolder();
    case 16:
    case 25:
        return DesktopFolder();
    // The registry text must be an absolute path; a missing, empty or relative one yields no
    // folder.
    case -1: {
        std::string l_sFolder;
        if (!ReadRegistryString(m_updater.InstallKey(), "StartMenu", l_sFolder) || l_sFolder.empty() ||
            l_sFolder[0] != '/') {
            return std::string();
        }
        return l_sFolder;
    }
    default:
        return std::string();
    }
}

// Writes the desktop entry and returns whether that worked. The names are checked before the
// subfolder is made or the file written, though the base menu folder may already have been created
// when a name is refused.
bool Patcher::CreateShortcut(int a_nFolder, const std::string& a_sSubFolder, const std::string& a_sTarget,
                             const std::string& a_sName)
{
    const std::string l_sBase = SpecialFolder(a_nFolder);
    if (l_sBase.empty() || HasControl(a_sTarget) || HasControl(a_sName) || HasControl(a_sSubFolder)) {
        return false;
    }
    std::error_code l_error;
    // Just the menu folder is created on demand; the desktop and the registry's folder must
    // already exist. A failure to create it is caught by the directory test that follows.
    if (a_nFolder != 16 && a_nFolder != 25 && a_nFolder != -1) {
        std::filesystem::create_directories(l_sBase, l_error);
    }
    if (!std::filesystem::is_directory(l_sBase, l_error)) {
        return false;
    }
    std::string l_sName = a_sName;
    // Without a name, the target's file name up to its first dot is used: /opt/qdv/bin/game.x86.sh
    // gives game.
    if (l_sName.empty()) {
        const size_t l_nSlash = a_sTarget.find_last_of('/');
        l_sName = a_sTarget.substr(l_nSlash == std::string::npos ? 0 : l_nSlash + 1);
        l_sName = l_sName.substr(0, l_sName.find('.'));
    }
    if (!path::IsPlainFileName(l_sName)) {
        return false;
    }
    l_sName += ".desktop";
    std::string l_sFolder = l_sBase;
    const std::string l_sSub = TrimSeparators(a_sSubFolder);
    if (!l_sSub.empty()) {
        // One level: a name that is no plain name (two levels, "..") makes no shortcut.
        if (!path::IsPlainFileName(l_sSub)) {
            return false;
        }
        l_sFolder += "/" + l_sSub;
        // An existing entry of that name is accepted for the moment, whatever its kind; lstat
        // below then demands a real directory. Since lstat does not follow links, a symbolic link
        // is refused and cannot lead the entry to another place.
        if (::mkdir(l_sFolder.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
        struct stat l_stat {};
        if (::lstat(l_sFolder.c_str(), &l_stat) != 0 || !S_ISDIR(l_stat.st_mode)) {
            return false;
        }
    }
    // The 8 characters cut off are the .desktop ending added above.
    const std::string l_sDisplayName = l_sName.substr(0, l_sName.size() - 8);
    const std::string l_sEntry = "[Desktop Entry]\nType=Application\nName=" + EntryValue(l_sDisplayName) +
                                 "\nExec=" + ExecArgument(a_sTarget) + "\nPath=" + EntryValue(m_updater.CurrentFolder()) +
                                 "\nTerminal=false\n";
    return safewrite::WriteFile(l_sFolder + "/" + l_sName, l_sEntry.data(), l_sEntry.size());
}

// Reads the instruction file from temp, checks the target and hands over to CreateShortcut. The
// file is removed whether or not a shortcut was made, so a refused instruction is not tried again
// from the same file.
bool Patcher::MakeShortcutFromFile(const std::string& a_sName)
{
    const std::string l_sFile = Here("temp/" + a_sName);
    const std::string l_sType = ReadShortcutValue(l_sFile, "FolderType");
    const std::string l_sSubFolder = ReadShortcutValue(l_sFile, "SubFolder");
    std::string l_sLinkTo = ReadShortcutValue(l_sFile, "LinkTo");
    const std::string l_sShortcut = ReadShortcutValue(l_sFile, "ShortcutName");
    for (char& l_c : l_sLinkTo) {
        if (l_c == '\\') {
            l_c = '/';
        }
    }
    bool l_bMade = false;
    // The target must lie inside the installation, also after its links are followed.
    const std::string l_sInstall = m_updater.CurrentFolder();
    if (!l_sLinkTo.empty() && !path::LeavesFolder(l_sLinkTo)) {
        const std::string l_sTarget = l_sInstall + "/" + l_sLinkTo;
        std::error_code l_error;
        const std::string l_sResolved = std::filesystem::weakly_canonical(l_sTarget, l_error).string();
        const std::string l_sRoot = std::filesystem::weakly_canonical(l_sInstall, l_error).string();
        // The slash added to the root keeps a neighbour with the same beginning out: for the root
        // /opt/qdv, the path /opt/qdv2/run does not match. The resolved path serves this test
        // alone; the entry gets the unresolved one.
        if (!l_error && l_sResolved.compare(0, l_sRoot.size() + 1, l_sRoot + "/") == 0) {
            l_bMade = CreateShortcut(FolderNumber(l_sType), l_sSubFolder, l_sTarget, l_sShortcut);
        }
    }
    ::unlink(l_sFile.c_str());
    return l_bMade;
}

// Each line has the form file, section, key, value. A line that does not qualify is skipped and
// the rest still apply; the list is deleted at the end.
void Patcher::ApplyIniUpdates(const std::string& a_sName)
{
    const std::string l_sList = Here("temp/" + a_sName);
    std::ifstream l_in(l_sList);
    if (!l_in) {
        return;
    }
    std::string l_sLine;
    while (std::getline(l_in, l_sLine)) {
        std::string l_parts[4];
        size_t l_nAt = 0;
        // Splits at the first three commas, so the value may contain commas itself:
        // a.ini,Video,Size,800,600 writes 800,600 to Size. Reaching the end of the line early sets
        // l_nAt to npos, which marks the line as incomplete.
        for (int l_n = 0; l_n < 3; ++l_n) {
            const size_t l_nComma = l_sLine.find(',', l_nAt);
            if (l_nComma == std::string::npos) {
                l_parts[l_n] = l_sLine.substr(std::min(l_nAt, l_sLine.size()));
                l_nAt = std::string::npos;
                break;
            }
            l_parts[l_n] = l_sLine.substr(l_nAt, l_nComma - l_nAt);
            l_nAt = l_nComma + 1;
        }
        if (l_nAt == std::string::npos) {
            continue;  // fewer than three commas: no usable file, section or key
        }
        l_parts[3] = l_sLine.substr(l_nAt);
        for (std::string& l_sPart : l_parts) {
            l_sPart = TrimText(l_sPart);
        }
        // Only an ini file of the installation folder itself.
        const std::string l_sFile = LowerText(l_parts[0]);
        // The minimum of five characters demands at least one before the ending, so a file named
        // just .ini is refused.
        if (!path::IsPlainFileName(l_parts[0]) || l_sFile.size() < 5 ||
            l_sFile.compare(l_sFile.size() - 4, 4, ".ini") != 0) {
            continue;
        }
        const std::string l_sPath = Here(l_parts[0]);
        struct stat l_stat {};
        // A link or folder under that name is skipped, as lstat reports the link itself. An
        // existing regular file gains the owner's write permission and keeps its other mode bits,
        // so 0444 becomes 0644. A name that does not exist yet goes straight on to the write.
        if (::lstat(l_sPath.c_str(), &l_stat) == 0) {
            if (!S_ISREG(l_stat.st_mode)) {
                continue;
            }
            ::chmod(l_sPath.c_str(), (l_stat.st_mode & 07777) | S_IWUSR);
        }
        ini::WriteValue(l_sPath, l_parts[1], l_parts[2], l_parts[3]);
    }
    l_in.close();
    ::unlink(l_sList.c_str());
}

// The first line of patch.txt becomes the caption of the message box and the remaining lines its
// text. The file is read from the installation folder, not from temp, and is left in place here.
void Patcher::ShowPatchNotes()
{
    std::ifstream l_in(Here("patch.txt"));
    if (!l_in) {
        return;
    }
    std::string l_sLine;
    QString l_sCaption;
    QString l_sMessage;
    bool l_bFirst = true;
    while (std::getline(l_in, l_sLine)) {
        // getline removes the line feed alone, so the carriage return of a CRLF file is taken off
        // here; otherwise it would end up in the caption and be doubled in the message.
        if (!l_sLine.empty() && l_sLine.back() == '\r') {
            l_sLine.pop_back();
        }
        const QString l_sText = QString::fromLocal8Bit(l_sLine.data(), static_cast<qsizetype>(l_sLine.size()));
        if (l_bFirst) {
            l_sCaption = l_sText;
            l_bFirst = false;
        } else {
            l_sMessage += l_sText + QStringLiteral("\r\n");
        }
    }
    Ask(l_sMessage, l_sCaption, forms::Icon::kNone, forms::Buttons::kOk);
}

}  // namespace qdv::patcher
