// The state of one updater process and the services around an update run: the registry keys and
// settings, the installation folder and its repair, the language and its string block, the
// installed versions, the patch list and the pending-restart check.
//
// The updater's current folder (qdv::path::GetInstallFolder, the working folder the launcher starts
// it in) is the installation folder: every relative name resolves against it.
#pragma once

#include <QFontDatabase>
#include <QImage>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "qdpatcher/launchoptions.h"
#include "qdpatcher/log.h"

namespace qdv::patcher {

inline constexpr const char* kInstallKey = "SOFTWARE\\Ambervale\\QDV\\Quarrydeep";
inline constexpr const char* kBetaInstallKey = "SOFTWARE\\Ambervale\\QDV\\BETAClient";
inline constexpr const char* kSettingsSubkey = "QDPatcher";
inline constexpr const char* kSkinsFolder = "utils/qdpatcherskins";
inline constexpr const char* kGermanSkin = "updaterbkgndgerman2.bmp";
inline constexpr int kDialogWidth = 618;
inline constexpr int kDialogHeight = 447;

// Finds a font family of the system that has the glyphs of a script. Virtual because tests answer
// for the fonts a machine may or may not have.
class FontFinder {
public:
    virtual ~FontFinder() = default;
    // Empty when the system has none.
    virtual QString FindFamily(QFontDatabase::WritingSystem a_system);

    static FontFinder& Current();
    static FontFinder* Install(FontFinder* a_pFinder);
};

// A language number's row of the language table.
struct LanguageRow {
    uint32_t nNumber;
    const char* pName;
    int nOffset;  // the string block offset
};
// The row of a number; null for a number the table does not know.
const LanguageRow* FindLanguage(uint32_t a_nLanguage);

// What the language changes on the screen.
struct Display {
    int nOffset = 0;
    QString sFontFamily;          // Korean and Japanese: the family with the script's glyphs
    bool bJapaneseWords = false;  // the fixed Japanese words of the three buttons
};

// The fixed Japanese words of the buttons.
QString JapaneseUpdate();
QString JapaneseCancel();
QString JapaneseClose();

class Updater {
public:
    explicit Updater(LaunchOptions& a_options);

    LaunchOptions& Options() { return m_options; }
    UpdaterLog& Log() { return m_log; }

    // The installation folder as the current folder, and a name below it.
    std::string CurrentFolder() const;
    std::string Here(const std::string& a_sName) const;
    // The folder of the running updater's program file (without a trailing separator).
    void SetProgramFolder(const std::string& a_sFolder) { m_sProgramFolder = a_sFolder; }
    const std::string& ProgramFolder() const { return m_sProgramFolder; }

    // --- texts and languages
    QString Text(int a_nId) const;      // in the current language
    static QString English(int a_nId);  // always the English block
    int StringOffset() const { return m_nStringOffset; }
    void SetStringOffset(int a_nOffset) { m_nStringOffset = a_nOffset; }
    QString GetLanguageName(uint32_t a_nLanguage);
    // Chooses the string block and the display of the current language.
    Display ChooseDisplay(uint32_t a_nLanguage);

    // --- keys and settings
    void ChooseKeys();
    const std::string& InstallKey() const { return m_sInstallKey; }
    const std::string& SettingsKey() const { return m_sSettingsKey; }
    // The registry write test; false clears can write.
    bool RegistryWriteTest();
    // "Ping Timeout", "Debug" and "Internet Connect", created when missing; the debug setting read.
    void CreateSettings();
    std::string Setting(const std::string& a_sName, const std::string& a_sDefault = std::string()) const;
    bool HasSetting(const std::string& a_sName) const;
    bool WriteSetting(const std::string& a_sName, const std::string& a_sText);

    // --- the installation
    bool IsBetaInstall() const;
    bool HasNoLocalGame() const;
    bool IsInstallFolderValid(const std::string& a_sFolder);
    bool GetInstallFolder(std::string& r_sFolder, bool a_bMayWrite, bool a_bQuiet);
    bool ReadTalkTableLanguage(const std::string& a_sFolder, uint32_t& r_nLanguage);
    // The language of the start-up: the talk table, else the registry; false when neither gives it.
    bool DetermineLanguage(uint32_t& r_nLanguage);

    // --- versions
    bool GetGameVersion(std::string& r_sText);
    bool GetVersionSignature(std::string& r_sText);
    QString VersionLabel() const;
    QString GameLine();

    // --- skins
    QStringList ListSkins() const;

    // --- the patch list and the pending restart
    void WritePatchIni();
    // Counts the start and looks for the patch engine's leftovers; true when a restart is pending
    // (the caller then shows the message and closes).
    bool PendingRestartFound();

    // Run state shared with the update worker.
    std::atomic<bool> m_bStopRequest{false};
    bool m_bCloseMode = false;
    bool m_bCanWrite = true;
    bool m_bNoLocalGame = false;
    bool m_bBetaInstall = false;
    bool m_bSaveDownloads = false;
    // The Shift and Control keys, read on the dialog's thread when a run starts (Shift: count as
    // always connected; Control: debug mode). Tests answer for the keyboard.
    std::function<Qt::KeyboardModifiers()> keyboardModifiers;
    Qt::KeyboardModifiers m_runModifiers;
    // The pauses of an update run on the worker (the lock retries, the waits before the game
    // starts), in milliseconds; tests step them.
    std::function<void(int)> runSleepMs;
    // The link configuration was replaced: the dialog rebuilds its web links from it.
    std::atomic<bool> m_bLinksDue{false};
    std::string m_sInstallFolder;  // with a trailing separator once found
    std::string m_sGameVersion;
    uint32_t m_nLanguage = 0;

private:
    LaunchOptions& m_options;
    UpdaterLog m_log;
    std::string m_sProgramFolder;
    std::string m_sInstallKey = kInstallKey;
    std::string m_sSettingsKey = std::string(kInstallKey) + "\\" + kSettingsSubkey;
    int m_nStringOffset = 0;
};

// A name the patch engine leaves behind when a file is in use: "RT" first, no ".", and its first
// digit at the fourth character or later.
bool IsPatchLeftoverName(const std::string& a_sName);

// "x,y" of a saved window position; 0 and 0 when missing, each part read as a C runtime reads a
// decimal number.
void ParseWindowPosition(const std::string& a_sText, int& r_nX, int& r_nY);

// A skin file as a picture at its own size; null when it is no bitmap the updater can show.
QImage LoadSkinImage(const std::string& a_sNativeFile);

}  // namespace qdv::patcher
