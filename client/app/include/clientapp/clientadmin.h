// Remote administration of the server the client is connected to.
//
//   request  's' + text        "Control.Boot. 00000042", "Control.BanName. bob", "ServerStatus.GetBannedList"
//   reply    'S' + text        first word '.' second word ' ' rest (line breaks included)
//
// CQDServerSettings is the client's copy of the server's status and settings, written by the
// replies; CQDClientAdmin builds the requests and reads the replies. The console commands that
// send the requests are registered with the client's other commands.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tavbase/tavstring.h"

// The server's status and settings as its replies last told them.
class CQDServerSettings {
public:
    // Bits of m_nFlags: a reply of that kind has arrived. The readers that show the data clear them.
    static constexpr uint32_t kFlagMode = 0x1;
    static constexpr uint32_t kFlagSetting = 0x2;
    static constexpr uint32_t kFlagModuleList = 0x10;
    static constexpr uint32_t kFlagPlayerList = 0x20;
    static constexpr uint32_t kFlagBannedList = 0x40;
    static constexpr uint32_t kFlagSavegameList = 0x80;
    static constexpr uint32_t kFlagVaultList = 0x100;
    static constexpr uint32_t kFlagPortalList = 0x200;

    static constexpr uint16_t kModeIdle = 0;
    static constexpr uint16_t kModeModuleLoaded = 1;
    static constexpr uint16_t kModeModuleRunning = 2;

    static constexpr int kSettingCount = 50;
    static constexpr int32_t kKindFlag = 1;
    static constexpr int32_t kKindNumber = 2;
    // The server names some settings by a text (the game room, the player-versus-player rule, the
    // session name); their value is the text.
    static constexpr int32_t kKindText = 3;
    // The section word of the settings the server lists in its "ServerStatus.GetSettings" reply,
    // one "key value" line each.
    static constexpr const char* kSettingsSection = "GetSettings";

    struct Setting {
        const char* m_pSection = nullptr;
        const char* m_pOption = nullptr;
        int32_t* m_pValue = nullptr;
        CTavString* m_pText = nullptr;
        int32_t m_nKind = 0;
    };

    CQDServerSettings();
    CQDServerSettings(const CQDServerSettings&) = delete;
    CQDServerSettings& operator=(const CQDServerSettings&) = delete;

    // The index 1 to 49 of the entry whose words equal the two texts exactly; 0 when none does.
    int FindSetting(const std::string& a_sSection, const std::string& a_sOption) const;

    uint32_t m_nFlags = 0;
    uint16_t m_nMode = kModeIdle;
    std::string m_sModuleName;
    std::string m_sModuleList;
    std::string m_sPlayerList;
    std::string m_sBannedList;
    std::string m_sPortalList;
    std::string m_sSavegameList;
    std::string m_sVaultList;

    // The values the settings table points at, in the order the server lists them.
    int32_t m_bAllowLocal = 0;
    int32_t m_bEnforceLegalCharacters = 0;
    int32_t m_bItemLevelRestrictions = 0;
    int32_t m_bOnePartyOnly = 0;
    int32_t m_bPauseAndPlay = 0;
    int32_t m_bReloadWhenEmpty = 0;
    int32_t m_bPostGameToInternet = 0;
    int32_t m_nDifficulty = 0;
    int32_t m_nAutoSaveInterval = 0;
    int32_t m_nMinLevel = 0;
    int32_t m_nMaxLevel = 0;
    int32_t m_nMaxPlayers = 0;
    CTavString m_sGameType;
    CTavString m_sPVP;
    CTavString m_sSessionName;

    // Entry 0 is the placeholder "Undefined"/"UndefinedOption"; unused entries name nothing.
    Setting m_aSettings[kSettingCount];
};

class CQDClientAdmin {
public:
    // What a request's framed bytes are handed to (the client's own: SendAdminToServer). Answers
    // nonzero when the message was queued. Without one nothing is sent.
    using Sender = std::function<int(const uint8_t* a_pBytes, uint32_t a_nLength)>;

    // The replies go to a_pSettings (not owned); without one they are not stored.
    explicit CQDClientAdmin(CQDServerSettings* a_pSettings = nullptr);

    // Frames the text after 's' and sends it to the server connection; nonzero when queued.
    int SendRequest(const std::string& a_sText);
    int SendBoot(uint32_t a_nPlayerId);
    int SendBan(uint32_t a_nPlayerId);
    int SendBanName(const std::string& a_sName);
    int SendBanIP(const std::string& a_sAddress);
    int SendUnBanName(const std::string& a_sName);
    int SendUnBanIP(const std::string& a_sAddress);
    int SendAdminPassword(const std::string& a_sPassword);
    int SendGameMasterPassword(const std::string& a_sPassword);
    int SendGetBannedList();

    // 0 at once for a message that is not an admin reply; 1 when the reply was recognised and
    // stored. Reads only the a_nLength bytes, whatever they hold.
    int HandleReply(const uint8_t* a_pBytes, uint32_t a_nLength);
    // The reply grammar: 3 all three parts, 2 two words, 1 one word, 0 malformed (all cleared).
    static int SplitAdminText(const char* a_pText, uint32_t a_nLength, std::string& r_sFirst, std::string& r_sSecond,
                              std::string& r_sRest);
    // Posts the list's non-empty lines on rows 3 to 29 for 20 seconds and clears the rows left.
    static void PostBannedList(const std::string& a_sText);

    void SetSender(Sender a_sender) { m_sender = std::move(a_sender); }
    CQDServerSettings* Settings() const;

    // ---- player list: boot and ban ----
    // The text of the request last handed over (without the direction letter), for the readers that ask.
    std::string m_sLastSent;
    // ---- end player list ----

private:
    int SendWithNumber(const char* a_pWord, uint32_t a_nPlayerId);
    int SendWithText(const char* a_pWord, const std::string& a_sText);
    int HandleSettingLines(CQDServerSettings& r_settings, std::string a_sFirst, std::string a_sSecond,
                           std::string a_sRest);
    int HandleSettingsList(CQDServerSettings& r_settings, const std::string& a_sRest);

    CQDServerSettings* m_pSettings;
    Sender m_sender;
};

// Queues the bytes for the client's server connection (player -3, flags 2); nonzero when queued.
int SendAdminToServer(const uint8_t* a_pBytes, uint32_t a_nLength);

// The administration console commands ("setserveradminpassword", "setgamemasterpassword",
// "banplayername", "banplayerip", "unbanplayername", "unbanplayerip", "getbannedlist").
void RegisterAdminConsoleCommands();
void UnregisterAdminConsoleCommands();
