// The server's settings from ".\qdvplayer.ini", the options report, and the ban lists.
#include <cctype>

#include "gamerules/qdgameroomlist.h"
#include "gamerules/qdplayoptions.h"
#include "gamerules/qdrules.h"
#include "net/networklayer.h"
#include "platform/path.h"
#include "platform/walltime.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavfile.h"
#include "tavbase/tavini.h"
#include "tavbase/tlktable.h"

namespace server_options {

// Loads the server's settings into the server object, its options record and the network layer,
// prints them to the log, and keeps the ban lists in step with the settings file. Number settings
// go through one helper that reads a key or falls back to a default, which it may write back; the
// caller then clamps or normalises the value where needed. Bans live in memory and as numbered
// keys in the file: a stored change merges the file's entries if its write time moved, then writes
// both lists and notes the new time. The ban checks look only at the lists in memory.
constexpr const char* kServer = "Server Options";
constexpr const char* kGame = "Game Options";
constexpr const char* kBannedIps = "Banned Ips";
constexpr const char* kBannedPlayers = "Banned Players";
constexpr const char* kPlayerIni = ".\\qdvplayer.ini";
// Used when the key is missing or holds -1. OpenGamePort writes the same number as literal text,
// so the two must be changed together.
constexpr uint16_t kGamePort = 5121;
constexpr uint16_t kIpxSocket = 5120;
constexpr uint16_t kResTypeTxt = 10;

// The format must hold exactly one integer conversion. The ban lists use this to build their key
// names, so index 2 becomes the key "2".
CTavString Number(const char* a_pFormat, int32_t a_nValue)
{
    CTavString l_sText;
    l_sText.Format(a_pFormat, a_nValue);
    return l_sText;
}

const char* YesNo(int32_t a_bValue)
{
    return a_bValue ? "YES" : "NO";
}

// Upper case of A to Z; the second byte of a double-byte character is copied unchanged.
std::string UpperAscii(const CTavString& a_sText)
{
    std::string l_sOut;
    const char* l_pText = a_sText.CStr();
    const int32_t l_nLength = a_sText.GetLength();
    for (int32_t i = 0; i < l_nLength; ++i) {
        const unsigned char l_cByte = static_cast<unsigned char>(l_pText[i]);
        // In double-byte code pages a second byte can have the same value as a letter from a to z,
        // so changing it would turn the character into another one. A lead byte at the very end
        // has no partner; the length test stops a read past the text and lets it be copied as a
        // single byte.
        if (IsDoubleByteLeadByte(l_cByte) && i + 1 < l_nLength) {
            l_sOut.push_back(static_cast<char>(l_cByte));
            l_sOut.push_back(l_pText[++i]);
            continue;
        }
        l_sOut.push_back(l_cByte >= 'a' && l_cByte <= 'z' ? static_cast<char>(l_cByte - 'a' + 'A')
                                                           : static_cast<char>(l_cByte));
    }
    return l_sOut;
}

}  // namespace server_options

// The port key is read, and its default written, even without a network layer, so the file gets
// the key either way. With a layer, it is initialised and given its language before the two ports
// are opened.
void CServerTavAppInternal::OpenGamePort()
{
    using namespace server_options;
    CTavString l_sValue;
    int32_t l_nPort = kGamePort;
    if (ReadKey(kServer, "Game Port", l_sValue)) {
        l_nPort = l_sValue.AsINT();
        // -1 in the file stands for the default port, so it gives 5121 just as a missing key does,
        // but the file keeps its -1.
        if (l_nPort == -1) {
            l_nPort = kGamePort;
        }
    } else {
        WriteKey(kServer, "Game Port", CTavString("5121"));
    }
    if (m_pNetworkLayer == nullptr) {
        return;
    }
    m_pNetworkLayer->Initialize(m_pApp);
    // Without a talk table there is no language to ask for, and -1 is passed instead.
    m_pNetworkLayer->SetLanguage(g_pTlkTable != nullptr ? g_pTlkTable->GetLanguage() : -1);
    const uint16_t l_nOpenPort = static_cast<uint16_t>(l_nPort);
    m_pNetworkLayer->OpenPort(1, l_nOpenPort, l_nOpenPort, 1);
    m_pNetworkLayer->OpenPort(2, 0, kIpxSocket, 1);
}

// m_pServerOptions must be set before this call, because it is dereferenced at once. The order of
// steps matters in places: the level limits are compared after both are read, and some defaults
// are the values the options already hold.
void CServerTavAppInternal::ReadServerOptions()
{
    using namespace server_options;
    CQDServerOptions& l_options = *m_pServerOptions;
    const bool l_bMultiplayer = m_bMultiplayer;
    // One buffer shared by all the reads below, including those inside the helper. Each read may
    // overwrite it, so a value needed later must be copied out first, as the server name is.
    CTavString l_sValue;
    // A number key: the value read, or the default written back and used.
    const auto l_number = [&](const char* a_pSection, const char* a_pKey, int32_t a_nDefault, bool a_bWrite,
                              const char* a_pFormat = "%d") {
        if (ReadKey(a_pSection, a_pKey, l_sValue)) {
            return l_sValue.AsINT();
        }
        if (a_bWrite) {
            WriteKey(a_pSection, a_pKey, Number(a_pFormat, a_nDefault));
        }
        return a_nDefault;
    };

    // 1-2. Player limit and name.
    int32_t l_nMax = l_number(kServer, "Max Players", 6, true, "%i");
    // Values below 1 fall back to the default and are not raised to 1, while large ones are
    // capped: 0 gives 6, 50 stays 50 and 200 gives 96. The file keeps the number it had.
    l_options.m_nMaxPlayers = l_nMax < 1 ? 6 : (l_nMax > 96 ? 96 : l_nMax);
    CTavString l_sName("Server");
    if (ReadKey(kServer, "Server Name", l_sValue)) {
        l_sName = l_sValue;
    } else {
        WriteKey(kServer, "Server Name", l_sName);
    }
    // Server mode starts with the name and the clamped player limit, so both must be settled
    // before this point.
    if (m_pNetworkLayer != nullptr) {
        m_pNetworkLayer->StartServerMode(l_sName, l_options.m_nMaxPlayers);
        // Player names reach the log, the player lists and the vault's folder names.
        m_pNetworkLayer->SetMaxPlayerNameLength(
            l_number(kServer, "Max Player Name Length", kDefaultMaxPlayerNameLength, false));
    }

    // 3. Reload when empty: the dedicated server's.
    if (IsDedicatedServer()) {
        // Any number other than 0 switches this on. In a server that is not dedicated the key is
        // neither read nor written, and the setting is forced off.
        m_bReloadModuleWhenEmpty = l_number(kServer, "Reload Module When Empty", 0, true) != 0;
    } else {
        m_bReloadModuleWhenEmpty = false;
    }

    // 4-5. Character levels.
    l_options.m_nMaxLevel = 40;
    if (l_bMultiplayer) {
        if (ReadKey(kServer, "MinCharLevel", l_sValue)) {
            const int32_t l_nMin = l_sValue.AsINT();
            l_options.m_nMinLevel = l_nMin < 1 ? 1 : (l_nMin > 40 ? 40 : l_nMin);
        }
        if (ReadKey(kServer, "MaxCharLevel", l_sValue)) {
            const int32_t l_nLevel = l_sValue.AsINT();
            l_options.m_nMaxLevel = l_nLevel > 40 ? 40 : l_nLevel;
        }
        // Keeps the range from being empty by raising the upper limit, never by lowering the
        // other. With MinCharLevel 20 and MaxCharLevel 5 both end at 20. It also catches a zero or
        // negative maximum, which the line above does not bound.
        if (l_options.m_nMaxLevel < l_options.m_nMinLevel) {
            l_options.m_nMaxLevel = l_options.m_nMinLevel;
        }
    }

    // 6-8. Passwords go to the network layer and nowhere else. The player settings keep them
    // protected; a plain value from before is taken as it stands. A protected text that this
    // user's key does not open must not leave the game open to all: the text itself stands as
    // the password then, which nobody types without the file.
    if (m_pNetworkLayer != nullptr) {
        CTavIni* l_pIni = g_pTavBase != nullptr ? g_pTavBase->m_pIni : nullptr;
        // The protected form is tried first. The plain read runs only when there is no settings
        // object or the protected read returns 0, and a key that neither finds gives an empty
        // string.
        const auto l_password = [this, l_pIni](const char* a_pKey) {
            CTavString l_sPassword;
            if (l_pIni != nullptr && l_pIni->ReadProtectedEntry(l_sPassword, CTavString(kPlayerIni),
                                                                 CTavString(kServer), CTavString(a_pKey)) != 0) {
                return l_sPassword;
            }
            return ReadKey(kServer, a_pKey, l_sPassword) ? l_sPassword : CTavString();
        };
        m_pNetworkLayer->SetGameMasterPassword(l_password("DMPassword"));
        m_pNetworkLayer->SetPlayerPassword(l_password("PlayerPassword"));
        m_pNetworkLayer->SetAdminPassword(l_password("ServerAdminPassword"));
    }

    // 9-10.
    m_bInternetListing = l_number(kServer, "Online Service Enabled", 1, true) == 1;
    // The type already held in the options serves as the default, so a missing key keeps the
    // present choice and stores it in the file.
    l_options.m_nGameType = l_number(kServer, "Game Type", l_options.m_nGameType, true);

    // 11. The description file.
    {
        // Opened as text: "rt" is "r" here.
        CTavFile l_file(CTavString("HD0:ServerDesc"), kResTypeTxt, "r");
        if (l_file.IsOpen()) {
            const int64_t l_nSize = l_file.GetSize();
            // The upper bound of 16,777,216 bytes keeps the allocation reasonable and the size
            // within the int that Read takes. An empty, oversized or missing file leaves the
            // description as it was.
            if (l_nSize > 0 && l_nSize < (int64_t{1} << 24)) {
                std::string l_sText(static_cast<size_t>(l_nSize), '\0');
                const int l_nRead = l_file.Read(l_sText.data(), 1, static_cast<int>(l_nSize));
                if (l_nRead > 0) {
                    // A read can return fewer bytes than the file size, so the text is cut to what
                    // arrived and the zero filling behind it is dropped. The conversion through
                    // c_str also ends the description at the first zero byte.
                    l_sText.resize(static_cast<size_t>(l_nRead));
                    l_options.m_sServerDescription = CTavString(l_sText.c_str());
                }
            }
        }
    }

    // 12-13. Difficulty and player-versus-player.
    int32_t l_nDifficulty = l_number(kGame, "Difficulty Level", 2, true);
    // An out-of-range level goes back to 2 and is not moved to the nearest limit, so both -1 and 9
    // give 2.
    if (l_nDifficulty < 0 || l_nDifficulty > 5) {
        l_nDifficulty = 2;
    }
    l_options.SetDifficultyLevel(l_nDifficulty, 0);
    if (l_bMultiplayer) {
        const int32_t l_nPVP = l_number(kServer, "PVP Setting", 1, true);
        // Only 0 and 2 are kept and everything else becomes 1, so 7 is stored as 1. The options
        // report relies on the same three values for NONE, FULL and PARTY.
        l_options.m_nPVPSetting = l_nPVP == 0 ? 0 : (l_nPVP == 2 ? 2 : 1);
    }
    l_options.SetDifficultyLevel(l_nDifficulty, l_bMultiplayer ? 0 : 1);

    // 14-16. Pausing and saving.
    l_options.m_bPauseAndPlay = l_bMultiplayer ? l_number(kServer, "PauseAndPlay", 0, true) : 1;
    // The key is worded as a negative: 1 disables autosave, and any other number leaves it
    // enabled.
    m_bAutoSaveDisabled = l_number(kServer, "Disable AutoSave", 0, true) == 1;
    if (l_bMultiplayer) {
        l_options.m_bAtIntervals = 0;
        l_options.m_nInterval = 0;
        m_nAutoSaveTimer[0] = 0;
        m_nAutoSaveTimer[1] = 0;
        l_options.m_nInterval = l_number(kServer, "Auto Save Interval", 0, true);
        // The flag follows from the interval, so the two agree. A negative interval such as -5 is
        // stored as it is, but the flag stays 0 and the report leaves the interval out.
        l_options.m_bAtIntervals = l_options.m_nInterval > 0 ? 1 : 0;
    }

    // 17-23. Multiplayer only.
    if (l_bMultiplayer) {
        // This key and the next use the present setting as their default and are not written back,
        // so a missing key changes neither the option nor the file.
        l_options.m_bVaultCharsOnly = l_number(kServer, "VaultCharsOnly", l_options.m_bVaultCharsOnly, false);
        l_options.m_bSaveCharsInSaveGame =
            l_number(kServer, "SaveCharsInSaveGame", l_options.m_bSaveCharsInSaveGame, false);
        l_options.m_bAllowLocalChars = 1;
        l_options.m_bAllowLocalChars = l_number(kServer, "AllowLocalChars", l_options.m_bAllowLocalChars, true);
        // The settings table's "AllowLocal" names the same choice; the administrator's settings
        // reply reads it there.
        l_options.m_bAllowLocal = l_options.m_bAllowLocalChars;
        l_options.m_nGameRegion = l_number(kServer, "Game Region", l_options.m_nGameRegion, true);
        // The field counts in millionths of the file's unit. Dividing the present value first
        // makes the default that may be written back a number in the file's own unit.
        const int32_t l_nCurrentSeconds = static_cast<int32_t>(m_nShutdownWarningTime / 1000000);
        // The value is widened before the multiplication, because 32 bits would overflow early:
        // 3600 gives 3,600,000,000, above the 32-bit limit of 2,147,483,647.
        const int64_t l_nWarning = static_cast<int64_t>(l_number(kServer, "ServerDownTimer", l_nCurrentSeconds, true)) *
                                   1000000;
        // Zero, negative and too large warnings all take the default. The test is done on the
        // signed number, since a negative one cast to unsigned would turn into a huge time.
        m_nShutdownWarningTime = l_nWarning <= 0 || l_nWarning > static_cast<int64_t>(kMaxShutdownWarning)
                                     ? kDefaultShutdownWarning
                                     : static_cast<uint64_t>(l_nWarning);
        // Reading merges into the lists and does not clear them, so calling this function again
        // keeps the bans already in memory.
        ReadBanSection(kBannedIps, m_lstBannedAddresses);
        ReadBanSection(kBannedPlayers, m_lstBannedPlayerNames);
        l_options.m_bOnePartyOnly = l_number(kServer, "One Party Only", 1, true);
        l_options.m_bEnforceLegalCharacters = 1;
        l_options.m_bEnforceLegalCharacters = l_number(kServer, "Enforce Legal Characters", 1, true);
    } else {
        l_options.m_bEnforceLegalCharacters = 0;
    }

    // 25-31.
    l_options.m_bItemLevelRestrictions = 0;
    // The two modes keep this setting in different sections and under different keys, so a change
    // for one does not touch the other.
    l_options.m_bItemLevelRestrictions =
        l_bMultiplayer ? l_number(kServer, "ItemLevelRestrictions", 0, true)
                       : l_number(kGame, "Single Player ItemLevelRestrictions", 0, true);
    l_options.m_bSuppressBaseServervault =
        l_number(kServer, "Suppress Base Servervault", l_options.m_bSuppressBaseServervault, true);
    l_options.m_bDisallowShouting = l_number(kServer, "Disallow Shouting", 0, true);
    // The key is read even when there is no debug object to receive it, and a missing key is not
    // added to the file.
    const int32_t l_bRotate = l_number(kServer, "RotateServerLog", 0, false);
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->SetRotateLogs(l_bRotate);
    }
    l_options.m_bShowDMJoinMessage = l_number(kServer, "ShowDMJoinedMessage", 1, true);
    l_options.m_bAutoFailSaveOnOne = l_number(kServer, "Saving Throw Automatic Failure On 1", 1, true);
    l_options.m_bBackupSavedCharacters = l_number(kServer, "BackupSavedChars", 0, true);

    // 32. Traffic profiling is a machine setting of ".\qdv.ini".
    m_bTrafficProfiling = false;
    if (g_pTavBase != nullptr && g_pTavBase->m_pIni != nullptr &&
        g_pTavBase->m_pIni->ReadIniEntry(l_sValue, CTavString(".\\qdv.ini"), CTavString(kGame),
                                         CTavString("Enable SubNet Profiling"))) {
        m_bTrafficProfiling = l_sValue.AsINT() != 0;
    }

    // 33-39. Flags.
    const auto l_flag = [&](const char* a_pKey, int32_t a_nDefault) {
        return l_number(kServer, a_pKey, a_nDefault, true) != 0 ? 1 : 0;
    };
    l_options.m_bValidateSpells = l_flag("Validate Spells", 1);
    l_options.m_bExamineChallengeRating = l_flag("Examine CR On Creatures", 1);
    l_options.m_bExamineEffects = l_flag("Examine Effects On Creatures", 1);
    l_options.m_bMaxHitPoints = l_flag("Max Hit Points", 0);
    l_options.m_bHideHitPointsGained = l_flag("Hide Hit Points Gained", 0);
    l_options.m_bRestoreSpellUses = l_flag("Restore Spell Uses On Login", 0);
    l_options.m_bResetEncounterSpawns = l_flag("Always Reset Encounter Spawns", 0);
}

// Reports the values in force after clamping, which can differ from the text in the file. Nothing
// is logged when there are no options, not even the heading.
void CServerTavAppInternal::WriteServerOptionsReport()
{
    using namespace server_options;
    if (m_pServerOptions == nullptr) {
        return;
    }
    const CQDServerOptions& l_options = *m_pServerOptions;
    CTavString l_sLine;
    l_sLine.Format("[%s]---- Server Options ----\n", TimeStamp().CStr());
    Log(l_sLine);
    l_sLine.Format("Max Players: %i\n", l_options.m_nMaxPlayers);
    Log(l_sLine);
    l_sLine.Format("Char Levels: (%i-%i)\n", l_options.m_nMinLevel, l_options.m_nMaxLevel);
    Log(l_sLine);
    // The log gets only whether each password is set, never its text. Without a network layer all
    // three lines say NO.
    const bool l_bPlayer = m_pNetworkLayer != nullptr && m_pNetworkLayer->IsPlayerPasswordSet();
    const bool l_bGameMaster = m_pNetworkLayer != nullptr && !m_pNetworkLayer->GetGameMasterPassword().IsEmpty();
    const bool l_bAdmin = m_pNetworkLayer != nullptr && !m_pNetworkLayer->GetAdminPassword().IsEmpty();
    l_sLine.Format("Player Password: %s\n", YesNo(l_bPlayer));
    Log(l_sLine);
    l_sLine.Format("DM Login Enabled: %s\n", YesNo(l_bGameMaster));
    Log(l_sLine);
    l_sLine.Format("Server Admin Login Enabled: %s\n", YesNo(l_bAdmin));
    Log(l_sLine);
    l_sLine.Format("Post Game To Internet: %s\n", YesNo(m_bInternetListing));
    Log(l_sLine);
    CQDGameRoomList l_rooms;
    l_rooms.LoadGameRooms();
    // The game type is turned into a string number by the room list and then into text by the talk
    // table. Without a table the line is still printed, with an empty name.
    const int32_t l_nRoomName = l_rooms.GetGameRoomNameStrRefByGroup(l_options.m_nGameType);
    const CTavString l_sRoom =
        g_pTlkTable != nullptr ? g_pTlkTable->FetchText(static_cast<uint32_t>(l_nRoomName)) : CTavString();
    l_sLine.Format("Game Type: %s\n", l_sRoom.CStr());
    Log(l_sLine);
    l_sLine.Format("Difficulty: %i\n", l_options.m_nDifficultyLevel);
    Log(l_sLine);
    // Every value other than 0 and 2 prints as PARTY, matching the way the setting is normalised
    // when it is read.
    Log(CTavString(l_options.m_nPVPSetting == 0   ? "PVP Setting: NONE\n"
                   : l_options.m_nPVPSetting == 2 ? "PVP Setting: FULL\n"
                                                  : "PVP Setting: PARTY\n"));
    l_sLine.Format("Vault: %s\n", l_options.m_bAllowLocalChars ? "LOCAL" : "SERVER");
    Log(l_sLine);
    l_sLine.Format("Only One Party: %s\n", YesNo(l_options.m_bOnePartyOnly));
    Log(l_sLine);
    l_sLine.Format("Enforce Legal Characters: %s\n", YesNo(l_options.m_bEnforceLegalCharacters));
    Log(l_sLine);
    l_sLine.Format("Item Level Restrictions: %s\n", YesNo(l_options.m_bItemLevelRestrictions));
    Log(l_sLine);
    l_sLine.Format("Player pausing: %s\n", l_options.m_bPauseAndPlay ? "ENABLED" : "DISABLED");
    Log(l_sLine);
    if (m_bReloadModuleWhenEmpty) {
        Log(CTavString("Auto Reload When Empty: On\n"));
    }
    l_sLine.Format("Auto Save: %s\n", m_bAutoSaveDisabled ? "Disabled" : "Enabled");
    Log(l_sLine);
    if (l_options.m_bAtIntervals) {
        l_sLine.Format("Auto Save Interval: %i\n", l_options.m_nInterval);
        Log(l_sLine);
    }
    if (l_options.m_bVaultCharsOnly) {
        Log(CTavString("Using Vault characters only\n"));
    }
    if (l_options.m_bSaveCharsInSaveGame) {
        Log(CTavString("Saving Characters in Saved Game\n"));
    }
    Log(CTavString("---- End Server Options ----\n"));
}

// ---- Ban lists ----

void CServerTavAppInternal::ReadBanSection(const char* a_pSection, CTavArrayList<CTavString>& r_list)
{
    // Entries are stored under the keys "0", "1", "2" and so on, and reading stops at the first
    // one that fails. With the keys 0, 1 and 3 present, entry 3 is never reached. Entries are only
    // added, so deleting a line from the file does not lift that ban in a running server.
    for (int32_t i = 0;; ++i) {
        CTavString l_sValue;
        if (!ReadKey(a_pSection, server_options::Number("%d", i).CStr(), l_sValue)) {
            break;
        }
        // Rereading the section after a file change meets entries already in memory, and this test
        // keeps them from being added twice.
        if (r_list.Contains(l_sValue) == 0) {
            r_list.Add(l_sValue);
        }
    }
}

namespace server_options {
// The settings file's last write time in local time; false when the file is not there.
bool PlayerIniTime(uint16_t& r_nHour, uint16_t& r_nMinute, uint16_t& r_nSecond)
{
    int64_t l_nSeconds = 0;
    qdv::walltime::LocalTime l_local{};
    // The conversion to local time runs only once the file time was obtained. On failure the three
    // outputs are left untouched, so callers keep what they passed in.
    if (!qdv::walltime::FileWriteTime(qdv::path::ToNative(kPlayerIni), l_nSeconds) ||
        !qdv::walltime::ToLocal(l_nSeconds, l_local)) {
        return false;
    }
    r_nHour = static_cast<uint16_t>(l_local.hour);
    r_nMinute = static_cast<uint16_t>(l_local.minute);
    r_nSecond = static_cast<uint16_t>(l_local.second);
    return true;
}
}  // namespace server_options

void CServerTavAppInternal::StoreBanFileTime()
{
    // The result is ignored on purpose of the helper's rule: if the file time cannot be read, the
    // remembered time stays as it was.
    server_options::PlayerIniTime(m_nBanFileHour, m_nBanFileMinute, m_nBanFileSecond);
}

void CServerTavAppInternal::ReloadBanListsIfChanged()
{
    uint16_t l_nHour = 0;
    uint16_t l_nMinute = 0;
    uint16_t l_nSecond = 0;
    // A file that is not there counts as unchanged, so the bans in memory and the remembered time
    // both stay.
    if (!server_options::PlayerIniTime(l_nHour, l_nMinute, l_nSecond)) {
        return;
    }
    if (l_nHour == m_nBanFileHour && l_nMinute == m_nBanFileMinute && l_nSecond == m_nBanFileSecond) {
        return;
    }
    // The new time is noted before the mode is tested, so in single player a change is marked as
    // seen although no list is read.
    m_nBanFileHour = l_nHour;
    m_nBanFileMinute = l_nMinute;
    m_nBanFileSecond = l_nSecond;
    if (m_bMultiplayer) {
        ReadBanSection(server_options::kBannedIps, m_lstBannedAddresses);
        ReadBanSection(server_options::kBannedPlayers, m_lstBannedPlayerNames);
    }
}

void CServerTavAppInternal::WriteBanLists()
{
    const auto l_write = [this](const char* a_pSection, const CTavArrayList<CTavString>& a_list) {
        for (int32_t i = 0; i < a_list.num; ++i) {
            WriteKey(a_pSection, server_options::Number("%d", i).CStr(), a_list[i]);
        }
        // An empty value after the last entry ends the list for the next read. When three bans
        // shrink to two, keys 0 and 1 are rewritten and key 2 is blanked; otherwise the old third
        // entry would come back.
        WriteKey(a_pSection, server_options::Number("%d", a_list.num).CStr(), CTavString(""));
    };
    l_write(server_options::kBannedIps, m_lstBannedAddresses);
    l_write(server_options::kBannedPlayers, m_lstBannedPlayerNames);
    // The writes above change the file's time. Noting it here, after the last write, keeps the
    // next check from taking the server's own change for an edit made outside.
    StoreBanFileTime();
}

// Changes only the list in memory and does not touch the file. It returns 0 for an empty address
// and 1 otherwise, also when the address was already listed.
int CServerTavAppInternal::AddAddressBan(int /*a_nKind*/, const CTavString& a_sAddress, int /*a_nFlag*/)
{
    // An empty entry would match every address, and written back as an empty key it would end the
    // stored list before the entries after it.
    if (a_sAddress.GetLength() == 0) {
        return 0;
    }
    if (m_lstBannedAddresses.Contains(a_sAddress) == 0) {
        m_lstBannedAddresses.Add(a_sAddress);
    }
    return 1;
}

void CServerTavAppInternal::AddAddressBan(const CTavString& a_sAddress)
{
    AddAddressBan(0, a_sAddress, 0);
    // Entries added to the file by hand must be merged before the write. With two bans in memory
    // and a third typed into the file as key 2, writing first would blank key 2 and lose it.
    ReloadBanListsIfChanged();
    WriteBanLists();
}

void CServerTavAppInternal::AddPlayerNameBan(const CTavString& a_sName)
{
    // Written back as an empty key, an empty name would end the stored list early.
    if (a_sName.GetLength() == 0) {
        return;
    }
    if (m_lstBannedPlayerNames.Contains(a_sName) == 0) {
        m_lstBannedPlayerNames.Add(a_sName);
    }
    ReloadBanListsIfChanged();
    WriteBanLists();
}

void CServerTavAppInternal::RemoveAddressBan(const CTavString& a_sAddress)
{
    // Merging comes first, so an entry that so far stands only in the file can be found and
    // removed too.
    ReloadBanListsIfChanged();
    if (m_lstBannedAddresses.Contains(a_sAddress) != 0) {
        m_lstBannedAddresses.Remove(a_sAddress);
        // The removal must reach the file at once, because a later reload would otherwise read the
        // entry and put it back in memory. If the address was not listed, nothing is written.
        WriteBanLists();
    }
}

void CServerTavAppInternal::RemovePlayerNameBan(const CTavString& a_sName)
{
    ReloadBanListsIfChanged();
    if (m_lstBannedPlayerNames.Contains(a_sName) != 0) {
        // Removal takes the entry as stored, star included: to lift a ban on "*bob*", that same
        // text must be passed, not a name it matches.
        m_lstBannedPlayerNames.Remove(a_sName);
        WriteBanLists();
    }
}

bool CServerTavAppInternal::IsAddressBanned(const CTavString& a_sAddress) const
{
    const std::string l_sAddress(a_sAddress.CStr() != nullptr ? a_sAddress.CStr() : "");
    for (int32_t i = 0; i < m_lstBannedAddresses.num; ++i) {
        const std::string l_sEntry(m_lstBannedAddresses[i].CStr() != nullptr ? m_lstBannedAddresses[i].CStr() : "");
        const size_t l_nStar = l_sEntry.find('*');
        // Before a star the entry is a prefix; without one the whole entry is.
        const size_t l_nCount = l_nStar != std::string::npos ? l_nStar : l_sEntry.size();
        if (l_sAddress.size() >= l_nCount && l_sAddress.compare(0, l_nCount, l_sEntry, 0, l_nCount) == 0) {
            return true;
        }
    }
    return false;
}

bool CServerTavAppInternal::IsPlayerNameBanned(const CTavString& a_sName) const
{
    // The name and each entry are raised to upper case before comparing, so "bob" and "BOB" count
    // as the same name.
    const std::string l_sName = server_options::UpperAscii(a_sName);
    for (int32_t i = 0; i < m_lstBannedPlayerNames.num; ++i) {
        const CTavString& l_sEntry = m_lstBannedPlayerNames[i];
        const std::string l_sUpper = server_options::UpperAscii(l_sEntry);
        if (l_sUpper.find('*') != std::string::npos) {
            // One leading star is skipped and the pattern runs to the next star or to the end.
            // "*BOB*" gives start 1, end 4 and the pattern "BOB"; "BOB*" gives the same pattern
            // from start 0. Text after that second star is not looked at.
            size_t l_nStart = l_sUpper[0] == '*' ? 1 : 0;
            const size_t l_nEnd = l_sUpper.find('*', l_nStart);
            const std::string l_sPattern =
                l_sUpper.substr(l_nStart, l_nEnd == std::string::npos ? std::string::npos : l_nEnd - l_nStart);
            // The pattern may stand anywhere in the name, so "*BOB*" also bans "BigBobby". An
            // entry of only stars gives an empty pattern, which find would locate in every name,
            // so it is left out here.
            if (!l_sPattern.empty() && l_sName.find(l_sPattern) != std::string::npos) {
                return true;
            }
        } else if (l_sUpper == l_sName) {
            return true;
        }
    }
    return false;
}

int32_t CServerTavAppInternal::GetDifficultyValue(int32_t a_nIndex) const
{
    // Without rules or options the answer is 0, which a caller cannot tell from a table value of
    // 0. Otherwise a_nIndex picks the setting and the current difficulty level picks its value.
    if (g_pRules == nullptr || m_pServerOptions == nullptr) {
        return 0;
    }
    return g_pRules->GetDifficultySetting(a_nIndex, m_pServerOptions->m_nDifficultyLevel);
}
