/*
 * Works out what the updater has to know about its installation: the folder and registry keys that
 * apply, the language of its texts, the installed version and whether leftovers of a patch wait
 * for a restart. ChooseKeys comes first, because settings and registry values are read under the
 * keys it stores. ChooseDisplay and CreateSettings share m_nStringOffset, which shifts the numbers
 * of the texts that Text looks up. A failed check of the install folder is logged and also raises
 * m_bStopRequest.
 */
#include "qdpatcher/updater.h"

#include <QGuiApplication>

#include <QFontDatabase>

#include <algorithm>
#include <array>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "platform/folders.h"
#include "platform/os.h"
#include "platform/path.h"
#include "qdpatcher/registryaccess.h"
#include "qdpatcher/stringtable.h"

namespace qdv::patcher {

namespace {

// Number, name and distance from the English texts. The offsets do not rise with the numbers:
// Italian has 800 and Spanish 600. The two Chinese rows have a name but offset 0, so they show
// English texts.
constexpr std::array<LanguageRow, 10> kLanguages{{
    {0, "English", 0},
    {1, "French", 200},
    {2, "German", 400},
    {3, "Italian", 800},
    {4, "Spanish", 600},
    {5, "Polish", 1200},
    {128, "Korean", 1000},
    {129, "Chinese", 0},
    {130, "ChineseS", 0},
    {131, "Japanese", 1400},
}};

FontFinder* g_pFontFinder = nullptr;

// Folds only the letters A to Z of the name, so the suffix must be given in lower case. "Skin.BMP"
// ends in ".bmp", and a name shorter than the suffix never matches.
bool EndsWithNoCase(const std::string& a_sName, const char* a_pSuffix)
{
    const std::string l_sSuffix(a_pSuffix);
    if (a_sName.size() < l_sSuffix.size()) {
        return false;
    }
    for (size_t l_n = 0; l_n < l_sSuffix.size(); ++l_n) {
        const char l_c = a_sName[a_sName.size() - l_sSuffix.size() + l_n];
        const char l_cLower = (l_c >= 'A' && l_c <= 'Z') ? static_cast<char>(l_c - 'A' + 'a') : l_c;
        if (l_cLower != l_sSuffix[l_n]) {
            return false;
        }
    }
    return true;
}

// The plain files of a folder below the current folder whose names end in a suffix, in byte order.
std::vector<std::string> FilesEndingIn(const std::string& a_sRoot, const std::string& a_sFolder, const char* a_pSuffix)
{
    std::vector<qdv::folders::FolderEntry> l_entries;
    std::vector<std::string> l_names;
    if (!qdv::folders::ListBelow(a_sRoot, a_sFolder, l_entries)) {
        return l_names;
    }
    for (const auto& l_entry : l_entries) {
        if (l_entry.m_kind == qdv::folders::EntryKind::kFile && EndsWithNoCase(l_entry.m_sName, a_pSuffix)) {
            l_names.push_back(l_entry.m_sName);
        }
    }
    std::sort(l_names.begin(), l_names.end());
    return l_names;
}

// Stops at one character so that the root folder "/" does not become empty.
std::string WithoutTrailingSeparator(std::string a_sFolder)
{
    while (a_sFolder.size() > 1 && a_sFolder.back() == '/') {
        a_sFolder.pop_back();
    }
    return a_sFolder;
}

// Text without a leading number gives 0, and text after the digits is ignored. Values beyond the
// int range are clamped, not wrapped: "5000000000" gives 2147483647.
int ReadDecimal(const std::string& a_sText)
{
    errno = 0;
    const long long l_nValue = std::strtoll(a_sText.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(l_nValue, INT_MIN, INT_MAX));
}

}  // namespace

// Takes the first family that Qt lists for the writing system; an empty answer means there is
// none.
QString FontFinder::FindFamily(QFontDatabase::WritingSystem a_system)
{
    const QStringList l_families = QFontDatabase::families(a_system);
    return l_families.isEmpty() ? QString() : l_families.front();
}

FontFinder& FontFinder::Current()
{
    static FontFinder s_system;
    return g_pFontFinder != nullptr ? *g_pFontFinder : s_system;
}

// Does not take ownership. The earlier finder is returned so that the caller can put it back, and
// null brings back the system's finder.
FontFinder* FontFinder::Install(FontFinder* a_pFinder)
{
    FontFinder* l_pOld = g_pFontFinder;
    g_pFontFinder = a_pFinder;
    return l_pOld;
}

// The result points into the constant table and stays valid for the whole run; an unknown number
// gives null.
const LanguageRow* FindLanguage(uint32_t a_nLanguage)
{
    for (const auto& l_row : kLanguages) {
        if (l_row.nNumber == a_nLanguage) {
            return &l_row;
        }
    }
    return nullptr;
}

QString JapaneseUpdate()
{
    return QString::fromUtf8("アップデート");
}

QString JapaneseCancel()
{
    return QString::fromUtf8("キャンセル");
}

QString JapaneseClose()
{
    return QString::fromUtf8("終了");
}

// The name must start with "RT" in capitals, hold no dot and have its first digit at index 3 or
// later. "RTa1" matches, while "RT12" does not, because its first digit is at index 2.
bool IsPatchLeftoverName(const std::string& a_sName)
{
    if (a_sName.size() < 2 || a_sName[0] != 'R' || a_sName[1] != 'T' || a_sName.find('.') != std::string::npos) {
        return false;
    }
    const size_t l_nDigit = a_sName.find_first_of("0123456789");
    return l_nDigit != std::string::npos && l_nDigit >= 3;
}

// "120,45" gives 120 and 45. Without a comma the whole text is the x value and y becomes 0, so
// both results are set in either case.
void ParseWindowPosition(const std::string& a_sText, int& r_nX, int& r_nY)
{
    const size_t l_nComma = a_sText.find(',');
    r_nX = ReadDecimal(a_sText.substr(0, l_nComma));
    r_nY = l_nComma == std::string::npos ? 0 : ReadDecimal(a_sText.substr(l_nComma + 1));
}

// A file that cannot be read as BMP gives a null image, which is returned without conversion.
// Other images end up in one pixel format whatever their colour depth was.
QImage LoadSkinImage(const std::string& a_sNativeFile)
{
    QImage l_image(QString::fromStdString(a_sNativeFile), "BMP");
    return l_image.isNull() ? l_image : l_image.convertToFormat(QImage::Format_RGB32);
}

// ---------------------------------------------------------------- Updater

Updater::Updater(LaunchOptions& a_options) : m_options(a_options)
{
    // Read once here and kept, whereas CurrentFolder asks for the folder again at each call.
    m_sProgramFolder = WithoutTrailingSeparator(qdv::path::GetInstallFolder());
    // The keyboard query and the pause are held as callable members, so they can be replaced
    // without touching the code that uses them.
    keyboardModifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
    runSleepMs = [](int a_nMs) { std::this_thread::sleep_for(std::chrono::milliseconds(a_nMs)); };
    // The log asks for its texts through Text at the time of logging, so it follows a later change
    // of language. The function holds this, so the updater must not move while the log can call
    // it.
    m_log.SetTextSource([this](int a_nId) { return Text(a_nId); });
    // The log's file copy needs the install folder; its look-up neither logs, writes nor stops a run.
    m_log.SetFolderFinder([this](std::string& r_sFolder) {
        if (m_bNoLocalGame) {
            r_sFolder = m_sProgramFolder;
            return true;
        }
        // The same three names that IsInstallFolderValid demands, without the main program, whose
        // absence that method would log from inside the log's own look-up.
        for (const char* l_pName : {"data", "chitin.key", "dialog.tlk"}) {
            if (!qdv::os::FileExists(qdv::path::ToNative(m_sProgramFolder + "/" + l_pName))) {
                return false;
            }
        }
        r_sFolder = m_sProgramFolder;
        return true;
    });
}

std::string Updater::CurrentFolder() const
{
    return WithoutTrailingSeparator(qdv::path::GetInstallFolder());
}

std::string Updater::Here(const std::string& a_sName) const
{
    return qdv::path::ToNative(CurrentFolder() + "/" + a_sName);
}

// Text 2002 with the Korean offset of 1000 reads 3002. Callers pass numbers of the English block.
QString Updater::Text(int a_nId) const
{
    return LoadString(a_nId + m_nStringOffset);
}

// Passes over the offset, for texts that must stay English whatever language is shown.
QString Updater::English(int a_nId)
{
    return LoadString(a_nId);
}

// The beta answer comes before the look-up, so a beta installation never logs an unknown language
// here.
QString Updater::GetLanguageName(uint32_t a_nLanguage)
{
    if (m_bBetaInstall) {
        return QStringLiteral("beta");
    }
    if (const LanguageRow* l_pRow = FindLanguage(a_nLanguage)) {
        return QString::fromLatin1(l_pRow->pName);
    }
    m_log.LogLine(QStringLiteral("Unknown language Type: "), QString::number(a_nLanguage), true, kLogRed);
    return QString();
}

Display Updater::ChooseDisplay(uint32_t a_nLanguage)
{
    Display l_display;
    const LanguageRow* l_pRow = FindLanguage(a_nLanguage);
    // An unknown language shows the English texts.
    l_display.nOffset = l_pRow != nullptr ? l_pRow->nOffset : 0;
    if (a_nLanguage == 128 || a_nLanguage == 131) {
        // The Korean and Japanese blocks only when the system has a font with their glyphs.
        l_display.sFontFamily =
            FontFinder::Current().FindFamily(a_nLanguage == 128 ? QFontDatabase::Korean : QFontDatabase::Japanese);
        if (l_display.sFontFamily.isEmpty()) {
            l_display.nOffset = 0;
        }
    }
    m_nStringOffset = l_display.nOffset;
    // Tests the offset and not the language number, so a Korean or Japanese installation that fell
    // back to English for want of a font is not reported. The same holds for bJapaneseWords below.
    if (l_display.nOffset == 1000 || l_display.nOffset == 1400) {
        m_log.LogLine(QStringLiteral("Setting a DBCS font"), QString(), true, kLogGreen);
    }
    l_display.bJapaneseWords = l_display.nOffset == 1400;
    return l_display;
}

// Both keys depend on whether this is a beta installation, so they are set together. Settings read
// or written before this call would not use the right key.
void Updater::ChooseKeys()
{
    m_bBetaInstall = IsBetaInstall();
    m_sInstallKey = m_bBetaInstall ? kBetaInstallKey : kInstallKey;
    m_sSettingsKey = m_sInstallKey + "\\" + kSettingsSubkey;
}

// Writes a value and deletes it again to learn whether the registry accepts changes. A failure
// clears m_bCanWrite, which keeps CreateSettings from writing defaults and DetermineLanguage from
// storing the language.
bool Updater::RegistryWriteTest()
{
    if (WriteRegistryString(m_sSettingsKey, ".temp", "temp")) {
        DeleteRegistryValue(m_sSettingsKey, ".temp");
        return true;
    }
    m_log.LogResource(2127, QString(), false, kLogRed);
    m_bCanWrite = false;
    return false;
}

// Reads into a text of its own because a failed read can fill in a message for some value names;
// that message must not be taken for the setting.
std::string Updater::Setting(const std::string& a_sName, const std::string& a_sDefault) const
{
    std::string l_sValue;
    return ReadRegistryString(m_sSettingsKey, a_sName, l_sValue) ? l_sValue : a_sDefault;
}

bool Updater::HasSetting(const std::string& a_sName) const
{
    std::string l_sValue;
    return ReadRegistryString(m_sSettingsKey, a_sName, l_sValue);
}

bool Updater::WriteSetting(const std::string& a_sName, const std::string& a_sText)
{
    return WriteRegistryString(m_sSettingsKey, a_sName, a_sText);
}

// Adds missing settings and leaves existing ones alone, then applies the debug setting. Call it
// after ChooseDisplay, which sets the offset anew and would undo the return to English.
void Updater::CreateSettings()
{
    const auto l_create = [this](const char* a_pName, const char* a_pDefault) {
        if (!HasSetting(a_pName) && m_bCanWrite) {
            WriteSetting(a_pName, a_pDefault);
        }
    };
    l_create("Ping Timeout", "1000");
    l_create("Debug", "0");
    const std::string l_sDebug = Setting("Debug");
    // "1" turns on debug mode and English texts; "2" turns on debug mode and keeps the language.
    if (l_sDebug == "1" || l_sDebug == "2") {
        m_log.SetDebugMode(true);
        if (l_sDebug == "1") {
            m_nStringOffset = 0;
        }
    }
    l_create("Internet Connect", "0");
}

bool Updater::IsBetaInstall() const
{
    return qdv::os::FileExists(Here("qdgame")) && !qdv::os::FileExists(Here("qdclient"));
}

// True only when both the client and the editor are missing. A folder with either one counts as a
// local game.
bool Updater::HasNoLocalGame() const
{
    return !qdv::os::FileExists(Here("qdclient")) && !qdv::os::FileExists(Here("qdforge"));
}

// The main program is looked up first, so its absence is logged even when other names are missing
// too. Which program counts depends on m_bBetaInstall, so ChooseKeys has to run before this.
bool Updater::IsInstallFolderValid(const std::string& a_sFolder)
{
    const std::string l_sFolder = WithoutTrailingSeparator(a_sFolder) + "/";
    const auto l_has = [&l_sFolder](const char* a_pName) {
        return qdv::os::FileExists(qdv::path::ToNative(l_sFolder + a_pName));
    };
    const bool l_bMain = l_has(m_bBetaInstall ? "qdgame" : "qdclient");
    if (!l_bMain) {
        m_log.LogLine(QStringLiteral("Failed to find main executable"), QString(), true, kLogRed);
    }
    return l_has("data") && l_bMain && l_has("chitin.key") && l_has("dialog.tlk");
}

// Answers the program's own folder and brings the registry's Location into line with it. Each
// failing path sets m_bStopRequest, also when a_bQuiet holds back this method's messages, and
// leaves r_sFolder unchanged.
bool Updater::GetInstallFolder(std::string& r_sFolder, bool a_bMayWrite, bool a_bQuiet)
{
    const std::string l_sFolder = m_sProgramFolder;
    if (m_bNoLocalGame) {
        r_sFolder = l_sFolder;
        return true;
    }
    // Without a_bMayWrite even a valid folder ends in the failure at the bottom. The folder check
    // stands first, so its log line appears in either case.
    if (IsInstallFolderValid(l_sFolder) && a_bMayWrite) {
        std::string l_sLocation;
        if (ReadRegistryString(m_sInstallKey, "Location", l_sLocation)) {
            if (l_sLocation == l_sFolder) {
                r_sFolder = l_sLocation;
                return true;
            }
            if (!a_bQuiet) {
                m_log.LogLine(QStringLiteral("Running autopatcher from: "), QString::fromStdString(l_sFolder), true,
                              kLogRed);
                m_log.LogLine(QStringLiteral("Registry path: "), QString::fromStdString(l_sLocation), true, kLogRed);
            }
            // The folder the program runs from wins over the stored one, for example after the
            // installation was moved.
            if (WriteRegistryString(m_sInstallKey, "Location", l_sFolder)) {
                r_sFolder = l_sFolder;
                return true;
            }
            if (!a_bQuiet) {
                m_log.LogLine(
                    QStringLiteral("Run path differs from registry path. Couldn't update path info in registry"),
                    QString(), true, kLogRed);
            }
            m_bStopRequest = true;
            return false;
        }
        if (!a_bQuiet) {
            m_log.LogLine(QString::fromStdString(m_sInstallKey + "\\Location"), Text(2109), false, kLogRed);
            m_log.LogResource(2118, QString(), false, kLogWhite);
        }
        // Location is missing altogether here, so it is created from the program's folder.
        if (WriteRegistryString(m_sInstallKey, "Location", l_sFolder)) {
            r_sFolder = l_sFolder;
            return true;
        }
        if (!a_bQuiet) {
            m_log.LogLine(QStringLiteral("Failed to update path info in registry"), QString(), true, kLogRed);
        }
        m_bStopRequest = true;
        return false;
    }
    if (!a_bQuiet) {
        m_log.LogResource(2119, QString(), false, kLogRed);
    }
    m_bStopRequest = true;
    return false;
}

// Reads the four bytes at offset 8 of dialog.tlk as a little-endian number: 83 00 00 00 in
// hexadecimal gives 131. r_nLanguage is changed only on success, so a caller's value survives a
// failure.
bool Updater::ReadTalkTableLanguage(const std::string& a_sFolder, uint32_t& r_nLanguage)
{
    const std::string l_sPath = qdv::path::ToNative(WithoutTrailingSeparator(a_sFolder) + "/dialog.tlk");
    const int l_hFile = ::open(l_sPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (l_hFile < 0) {
        // Kept at once, because the log call that follows may change errno.
        const int l_nError = errno;
        m_log.LogResource(2110, QString(), false, kLogRed);
        m_log.LogFileErrorCause(l_nError);
        return false;
    }
    std::array<uint8_t, 4> l_bytes{};
    const bool l_bRead = qdv::os::ReadFullyAt(l_hFile, 8, l_bytes.data(), l_bytes.size());
    ::close(l_hFile);
    // A file with fewer than 12 bytes ends here, and no system cause is logged for it.
    if (!l_bRead) {
        m_log.LogResource(2110, QString(), false, kLogRed);
        return false;
    }
    r_nLanguage = static_cast<uint32_t>(l_bytes[0]) | static_cast<uint32_t>(l_bytes[1]) << 8 |
                  static_cast<uint32_t>(l_bytes[2]) << 16 | static_cast<uint32_t>(l_bytes[3]) << 24;
    return true;
}

// The talk table decides, and the registry's Language serves only when the file cannot be read.
// Without a local game the registry is neither read nor written.
bool Updater::DetermineLanguage(uint32_t& r_nLanguage)
{
    if (m_bNoLocalGame) {
        return ReadTalkTableLanguage(m_sInstallFolder, r_nLanguage);
    }
    if (ReadTalkTableLanguage(m_sInstallFolder, r_nLanguage)) {
        // Numbers 6 to 127 are still answered to the caller but not stored.
        if (m_bCanWrite && (r_nLanguage <= 5 || r_nLanguage >= 128)) {
            WriteRegistryDword(m_sInstallKey, "Language", r_nLanguage);
        }
        return true;
    }
    if (ReadRegistryDword(m_sInstallKey, "Language", r_nLanguage)) {
        return true;
    }
    m_log.LogLine(QString::fromStdString(m_sInstallKey + "\\Language"), Text(2109), false, kLogRed);
    return false;
}

// Joins the registry's version and the client's build, as in "1.69" and "8109" to "1.69.8109".
// Without a local game the answer is the build of qdhost alone. When the build is missing the
// result is false, although r_sText may already hold the version.
bool Updater::GetGameVersion(std::string& r_sText)
{
    if (!m_bNoLocalGame && !ReadRegistryString(m_sInstallKey, "Version", r_sText)) {
        m_log.LogLine(QString::fromStdString(m_sInstallKey + "\\Version"), English(2109), false, kLogRed);
        if (!m_bBetaInstall) {
            return false;
        }
        // A beta installation rebuilds the version from its game program.
        std::string l_sOwn;
        GetShortFileVersion(Here("qdpatcher"), l_sOwn);
        std::string l_sVersion;
        // This compares text, not numbers. An updater without a version record leaves l_sOwn
        // empty, which sorts before "1.00" and leads to the private build.
        if (l_sOwn.compare("1.00") >= 0) {
            GetShortFileVersion(Here("qdgame"), l_sVersion);
        } else {
            GetPrivateBuild(Here("qdgame"), l_sVersion);
        }
        if (l_sVersion.empty()) {
            return false;
        }
        m_log.LogResource(2118, QString(), false, kLogWhite);
        if (!WriteRegistryString(m_sInstallKey, "Version", l_sVersion)) {
            return false;
        }
        r_sText = l_sVersion;
        // The private build can still start with a zero, since GetPrivateBuild drops only one:
        // "008200" arrives as "08200" and is stored again as "8200".
        if (!l_sVersion.empty() && l_sVersion[0] == '0') {
            l_sVersion.erase(0, 1);
            WriteRegistryString(m_sInstallKey, "Version", l_sVersion);
            r_sText = l_sVersion;
        }
    }
    std::string l_sBuild;
    GetPrivateBuild(Here(m_bNoLocalGame ? "qdhost" : "qdclient"), l_sBuild);
    if (l_sBuild.empty()) {
        return false;
    }
    // Drops a second zero after the one GetPrivateBuild removed. The text is known not to be empty
    // at this point.
    if (l_sBuild[0] == '0') {
        l_sBuild.erase(0, 1);
    }
    if (m_bNoLocalGame) {
        r_sText = l_sBuild;
    } else {
        r_sText += "." + l_sBuild;
    }
    return true;
}

bool Updater::GetVersionSignature(std::string& r_sText)
{
    std::string l_sBuild;
    GetPrivateBuild(Here("qdclient"), l_sBuild);
    if (!l_sBuild.empty() && l_sBuild[0] == '0') {
        l_sBuild.erase(0, 1);
    }
    r_sText = l_sBuild;
    if (l_sBuild.empty()) {
        return false;
    }
    std::string l_sEditor;
    GetFullFileVersion(Here("qdforge"), l_sEditor);
    if (l_sEditor.empty()) {
        return false;
    }
    r_sText += " " + l_sEditor;
    return true;
}

// Prefers the qdpatcher file in the install folder, so the label shows that file's version even
// when the running program is another copy.
QString Updater::VersionLabel() const
{
    std::string l_sVersion;
    const std::string l_sProgram = Here("qdpatcher");
    if (qdv::os::FileExists(l_sProgram)) {
        GetShortFileVersion(l_sProgram, l_sVersion);
    } else {
        // Run from outside the installation: the running program's own record.
        GetShortFileVersion("/proc/self/exe", l_sVersion);
    }
    return QStringLiteral("QDPatcher ") + Text(2080) + QStringLiteral(": ") + QString::fromStdString(l_sVersion);
}

QString Updater::GameLine()
{
    return Text(2069) + QLatin1Char(' ') + QString::fromStdString(m_sGameVersion) + QLatin1Char(' ') +
           GetLanguageName(m_nLanguage);
}

// The names keep their ending and come sorted by bytes, so capitals stand before small letters. A
// folder that cannot be listed gives an empty list.
QStringList Updater::ListSkins() const
{
    QStringList l_names;
    for (const auto& l_sName : FilesEndingIn(CurrentFolder(), kSkinsFolder, ".bmp")) {
        l_names << QString::fromStdString(l_sName);
    }
    return l_names;
}

// Writes the list of patch archives to qdvpatch.ini, replacing an earlier one. It creates the
// patch folder if needed, and an empty folder still gives a file with its section heading.
void Updater::WritePatchIni()
{
    const std::string l_sRoot = CurrentFolder();
    if (!qdv::os::IsDirectory(Here("patch"))) {
        qdv::os::MakeDirectory(Here("patch"));
    }
    std::vector<std::string> l_archives = FilesEndingIn(l_sRoot, "patch", ".erf");
    std::string l_sFolder;
    // The folder has to be confirmed before anything is written; a failure has already been logged
    // and has asked for a stop.
    if (!GetInstallFolder(l_sFolder, true, false)) {
        return;
    }
    const std::string l_sPath = qdv::path::ToNative(WithoutTrailingSeparator(l_sFolder) + "/qdvpatch.ini");
    // Binary mode writes the line ends below exactly as they are given.
    std::ofstream l_out(l_sPath, std::ios::binary | std::ios::trunc);
    if (!l_out) {
        m_log.LogLine(QStringLiteral("Failed to open patch ININ file for writing."), QString::fromStdString(l_sPath),
                      true, kLogRed);
        return;
    }
    std::string l_sText = "[Patch]\r\n";
    for (size_t l_n = 0; l_n < l_archives.size(); ++l_n) {
        char l_key[32];
        // The longest key takes 9 letters, 20 digits, the equals sign and the closing zero, 31
        // bytes in all, so it fits the buffer.
        std::snprintf(l_key, sizeof l_key, "PatchFile%03zu=", l_n);
        // Cuts the four characters of the ending in whatever case it was written: the first
        // archive, "Fix01.ERF", becomes "PatchFile000=Fix01".
        l_sText += l_key + l_archives[l_n].substr(0, l_archives[l_n].size() - 4) + "\r\n";
    }
    l_out << l_sText;
}

// Looks for patch leftovers that wait for a restart and counts its own calls in
// RebootMessageCount. Starting without the value, four calls store 0, 1, 2 and 0 again; the fourth
// deletes the leftovers and answers false.
bool Updater::PendingRestartFound()
{
    bool l_bCleanUp = false;
    uint32_t l_nCount = 0;
    if (ReadRegistryDword(m_sSettingsKey, "RebootMessageCount", l_nCount)) {
        // Widened to 64 bits before adding, so a stored 4294967295 does not wrap to 0 but leads to
        // the clean-up.
        if (static_cast<uint64_t>(l_nCount) + 1 > 2) {
            WriteRegistryDword(m_sSettingsKey, "RebootMessageCount", 0);
            l_bCleanUp = true;
        } else {
            WriteRegistryDword(m_sSettingsKey, "RebootMessageCount", l_nCount + 1);
        }
    } else {
        WriteRegistryDword(m_sSettingsKey, "RebootMessageCount", 0);
    }
    const std::string l_sRoot = CurrentFolder();
    std::vector<qdv::folders::FolderEntry> l_entries;
    bool l_bPending = false;
    if (qdv::folders::ListBelow(l_sRoot, "", l_entries)) {
        for (const auto& l_entry : l_entries) {
            // Folders with a matching name are passed over, so the clean-up touches plain files
            // only.
            if (l_entry.m_kind != qdv::folders::EntryKind::kFile || !IsPatchLeftoverName(l_entry.m_sName)) {
                continue;
            }
            if (l_bCleanUp) {
                // The listing was finished before the loop, so deleting files here does not
                // disturb it. l_bPending stays false on this path.
                qdv::folders::DeleteFileBelow(l_sRoot, l_entry.m_sName);
            } else {
                l_bPending = true;
            }
        }
    }
    return l_bPending;
}

}  // namespace qdv::patcher
