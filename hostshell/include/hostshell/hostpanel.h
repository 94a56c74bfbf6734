// CHostPanel: what the dedicated server's control window shows and what its controls do, apart
// from any toolkit. The Qt window and the terminal console both present one panel: they hand it
// the operator's commands and show its state after each command and each timer tick.
//
// Numbers beside texts below are talk-table references; the panel asks the server for their texts.
#pragma once

#include <cstdint>
#include <vector>

#include "tavbase/tavstring.h"

class CHostServer;

// Message boxes: the window shows dialogs, the console asks on the terminal, tests answer.
class CHostPrompter {
public:
    virtual ~CHostPrompter() = default;
    virtual void ShowError(const CTavString& a_sText, const CTavString& a_sCaption) = 0;
    // True for Yes; No is the default answer.
    virtual bool AskYesNo(const CTavString& a_sText, const CTavString& a_sCaption) = 0;
};

// Talk-table references of the shell.
namespace host_text {
constexpr int32_t kServerName = 8134;
constexpr int32_t kLocalCharacters = 57998;
constexpr int32_t kPlayers = 8136;
constexpr int32_t kMaximum = 5551;
constexpr int32_t kStart = 67719;
constexpr int32_t kPvpNone = 53185;
constexpr int32_t kPvpParty = 53184;
constexpr int32_t kPvpFull = 53183;
constexpr int32_t kPvpLabel = 5580;
constexpr int32_t kGameTypeLabel = 5591;
constexpr int32_t kLevelsLabel = 8137;
constexpr int32_t kPlayerPausing = 66706;
constexpr int32_t kPostToInternet = 5829;
constexpr int32_t kModuleLabel = 8135;
constexpr int32_t kEnforceLegal = 5574;
constexpr int32_t kItemLevel = 67446;
constexpr int32_t kOneParty = 66769;
constexpr int32_t kReloadWhenEmpty = 51;
constexpr int32_t kAddressLabel = 8139;
constexpr int32_t kAutoSaveLabel = 67560;
constexpr int32_t kDifficultyLabel = 7212;
constexpr int32_t kPlayerPassword = 5553;
constexpr int32_t kGameMasterPassword = 5554;
constexpr int32_t kAdminPassword = 5572;
constexpr int32_t kSave = 5185;
constexpr int32_t kSaveName = 6635;
constexpr int32_t kSaveNumber = 2932;
constexpr int32_t kMessageLabel = 68663;
constexpr int32_t kSendMessage = 67594;
constexpr int32_t kRemovePlayer = 8119;
constexpr int32_t kBanName = 67447;
constexpr int32_t kBanAddress = 7976;
constexpr int32_t kShutDown = 67602;
constexpr int32_t kStatus = 53065;
constexpr int32_t kLoading = 66235;
constexpr int32_t kNoModule = 53066;
constexpr int32_t kRunning = 53068;
constexpr int32_t kConfirmShutDown = 53250;
constexpr int32_t kSaving = 66236;
constexpr int32_t kSaveBadNumberOrName = 40149;
constexpr int32_t kSaveNotRunning = 40150;
constexpr int32_t kSaveDeclined = 40151;
constexpr int32_t kSaveLoadPending = 40152;
constexpr int32_t kSaveFailed = 40148;
constexpr int32_t kSaved = 63260;
constexpr int32_t kConfirmOverwrite = 68484;
constexpr int32_t kRemovedFromServer = 63227;
constexpr int32_t kDifficulty0 = 5543;
constexpr int32_t kDifficulty1 = 66786;
constexpr int32_t kDifficulty2 = 66788;
constexpr int32_t kDifficulty3 = 66790;
constexpr int32_t kDifficulty4 = 66792;
}  // namespace host_text

// The settings as the server holds them at the moment they are asked for. Until the server
// exists, and for anything it does not have yet, a text reads "starting".
struct CHostSettings {
    CTavString m_sAddress;
    CTavString m_sPlayers;
    CTavString m_sLevels;
    CTavString m_sDifficulty;
    CTavString m_sAutoSave;
    CTavString m_sPvp;
    // The name of the game type's room; "none" when the game type names no room.
    CTavString m_sGameType;
    CTavString m_sPausing;
    CTavString m_sLegal;
    CTavString m_sItemLevel;
    CTavString m_sLocalVault;
    CTavString m_sOneParty;
    CTavString m_sReload;
    CTavString m_sInternet;
    // "(none)", "********" (never the password itself) or "starting".
    CTavString m_sPlayerPassword;
    CTavString m_sGameMasterPassword;
    CTavString m_sAdminPassword;
};

class CHostPanel {
public:
    static constexpr const char* kStarting = "starting";
    static constexpr const char* kSeparator = "------------------------------";
    static constexpr int kSpinMaxPlayers = 64;
    static constexpr int kMaxLevel = 40;
    // Server frames a save may take before the panel stops waiting for it.
    static constexpr uint32_t kSaveFrameLimit = 1000000;
    // Milliseconds a save may take before the panel stops waiting for it.
    static constexpr uint32_t kSaveTimeLimitMs = 120000;

    CHostPanel(CHostServer& r_server, CHostPrompter& r_prompter);

    // ---- Creation, the first tick and the periodic refresh ----
    // Fills the module list from the module files and starts the running-time clock.
    void Create();
    // The first call also sets up the captions, lists and fields; every call refreshes.
    void OnTimer();
    bool IsFirstTickDone() const { return !m_bFirstTick; }
    // Captions of the fixed labels: the talk-table text of the reference.
    CTavString Caption(int32_t a_nStrRef);
    // The caption of the player count: 8136, " / ", 5551.
    CTavString PlayerCountCaption();
    // The talk table's language number (its code page is the one of every text); 0 without one.
    int32_t GetLanguage();
    // The server's settings now, asked of the server itself rather than of the last tick.
    CHostSettings CurrentSettings();

    // ---- Commands ----
    // Selection of the module list (1003); a selection enables the start button.
    void SelectModule(int a_nIndex);
    // Start (1000) of the selected module or saved game.
    void Start();
    void SelectGameType(int a_nIndex);
    void SelectPvp(int a_nIndex);
    void TogglePlayerPausing();
    void ToggleEnforceLegal();
    void ToggleItemLevel();
    void ToggleLocalVault();
    void ToggleOneParty();
    void ToggleReloadWhenEmpty();
    // Shut down (1023), asking first when players are connected; true when the quit was posted.
    bool ShutDown();
    // Send (1024) or the message field's Enter/Tab: a non-empty text goes to everyone and the
    // field is cleared (answers true then).
    bool SendMessage(const CTavString& a_sText);
    void SendMessageToAll(const CTavString& a_sText);
    // The player commands (1025, 1026, 1028) on an entry text of the player list.
    void RemovePlayer(const CTavString& a_sEntry);
    void BanPlayerName(const CTavString& a_sEntry);
    void BanPlayerAddress(const CTavString& a_sEntry);
    // Save (1029): cleans the name (written back into m_sSaveName) and saves. A number outside 1 to
    // 999999 or a name typed as a path is refused first, its reason in the status line and the log.
    void Save(const CTavString& a_sName, const CTavString& a_sNumber);
    bool SaveServerGame(int32_t a_nNumber, const CTavString& a_sName);
    // Spins: +1 for the up arrow, -1 for the down arrow.
    void SpinMaxPlayers(int a_nStep);
    void SpinMinLevel(int a_nStep);
    void SpinMaxLevel(int a_nStep);
    void SpinAutoSave(int a_nStep);
    void SpinDifficulty(int a_nStep);
    // Field commits (focus lost, Tab, Enter): the text goes to the server and back into the field.
    void CommitServerName(const CTavString& a_sText);
    void CommitPlayerPassword(const CTavString& a_sText);
    void CommitGameMasterPassword(const CTavString& a_sText);
    void CommitServerAdminPassword(const CTavString& a_sText);

    // ---- What the controls show ----
    CTavString m_sTitle = CTavString("QDHost");
    CTavString m_sStatus;
    int32_t m_nStatusHold = 0;
    CTavString m_sServerName;
    // Passwords are kept to fill the masked fields; nothing shows or logs them in clear.
    CTavString m_sPlayerPassword;
    CTavString m_sGameMasterPassword;
    CTavString m_sAdminPassword;
    CTavString m_sPlayerCount;
    CTavString m_sAddress;
    CTavString m_sAutoSaveInterval;
    CTavString m_sMinLevel;
    CTavString m_sMaxLevel;
    CTavString m_sDifficultyName;
    CTavString m_sMessage;
    CTavString m_sSaveName;
    CTavString m_sSaveNumber;

    std::vector<CTavString> m_lstModules;
    int m_nModuleSelection = -1;
    // Entries before the saved games: the modules and the separator when there are saved games.
    int m_nModuleCount = 0;
    // The saved-game number of each saved-game entry, in list order.
    std::vector<int32_t> m_lstSavedNumbers;
    std::vector<CTavString> m_lstGameTypes;
    int m_nGameTypeSelection = -1;
    std::vector<CTavString> m_lstPvp;
    int m_nPvpSelection = -1;
    std::vector<CTavString> m_lstPlayers;
    int m_nPlayerSelection = -1;

    bool m_bModuleListEnabled = false;
    bool m_bStartEnabled = false;
    // The local-vault and reload check boxes and the game type and PvP lists, which a start
    // disables with the module list.
    bool m_bStartOptionsEnabled = true;
    bool m_bSaveEnabled = false;

    bool m_bPlayerPausing = false;
    bool m_bEnforceLegal = false;
    bool m_bItemLevel = false;
    bool m_bLocalVault = false;
    bool m_bOneParty = false;
    bool m_bReloadWhenEmpty = false;
    bool m_bPostedToInternet = false;

    // The label between the two levels ("->", empty for language 131).
    CTavString m_sLevelArrow = CTavString("->");

private:
    void FirstTick();
    void Refresh();
    CTavString StatusPrefix();
    CTavString DifficultyName(int32_t a_nDifficulty);
    void ShowSaveStatus(int32_t a_nStrRef);
    // The connection whose player name equals the text (ignoring case); -1 when none.
    int32_t FindPlayerByName(const CTavString& a_sName);
    void SetStartControlsEnabled(bool a_bEnabled);
    int32_t* LevelOption(const char* a_pName);
    void SetLevelFields();

    CHostServer& m_server;
    CHostPrompter& m_prompter;
    bool m_bFirstTick = true;
    // The running time of the title: every tick adds the ticks since the previous one, so the
    // 32-bit tick count may wrap under it.
    uint32_t m_nLastTick = 0;
    uint64_t m_nRunningMs = 0;
    CTavString m_sLocalAddress;
};
