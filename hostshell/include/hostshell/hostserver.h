// CHostServer: everything the dedicated server's shell asks of the running server and of its
// installation, in one narrow interface. The command line, the control window and the console
// call only this, so they can be tested against a recording fake; CHostServerFacade is the real
// one, over the app manager's server application, its options, its network layer and the
// installation's folders.
//
// An operation the server refuses (a module or saved game that does not load, a save that does
// not start, a chat line that cannot be sent) writes a log line in the facade and answers that
// nothing was done.
#pragma once

#include <cstdint>
#include <vector>

#include "tavbase/tavstring.h"

class CQDPlayOptions;

// The server's pending load or save, as the shell sees it.
constexpr int32_t HOST_LOAD_NONE = 0;
constexpr int32_t HOST_LOAD_MODULE = 1;
constexpr int32_t HOST_LOAD_SAVING = 2;
constexpr int32_t HOST_LOAD_SAVED_GAME = 3;

// One connection of the server's player or administrator list.
struct CHostConnection {
    int32_t m_nPlayerId = -1;
    bool m_bAdministrator = false;
};

class CHostServer {
public:
    virtual ~CHostServer() = default;

    // ---- The server application ----
    // Whether the app manager holds a server application; every other call does nothing (or
    // answers empty) when it does not.
    virtual bool HasServer() = 0;
    // One server frame; nonzero when the program should end.
    virtual int RunFrame() = 0;
    // 0 nothing loaded, 1 loaded and not begun, 2 running.
    virtual uint16_t GetGameState() = 0;
    virtual void BeginPlay() = 0;
    // HOST_LOAD_NONE when no load or save is pending, else its kind.
    virtual int32_t GetLoadState() = 0;
    // Starts loading the module; nonzero when a load was started, else r_sWhy says why not.
    virtual int LoadModule(const CTavString& a_sName, CTavString& r_sWhy) = 0;
    // Starts loading saved game a_nNumber from "SAVES:<folder>", whose file is a_sFile (no
    // extension); nonzero when a load was started, else r_sWhy says why not.
    virtual int LoadSavedGame(int32_t a_nNumber, const CTavString& a_sDisplayName, const CTavString& a_sFile,
                              CTavString& r_sWhy) = 0;
    // Starts saving the running game as "%06d - %s" in "SAVES:"; 1 when the save was started. The
    // slot's folders of that name and a_sPreviousFolder (the slot's folder of another name; empty
    // for none) are replaced by the server once the new save stands.
    virtual int SaveGame(int32_t a_nNumber, const CTavString& a_sName, const CTavString& a_sModuleName,
                         const CTavString& a_sPreviousFolder) = 0;
    // Whether the last save finished without a failure.
    virtual bool LastSaveSucceeded() = 0;
    virtual CTavString GetModuleName() = 0;
    virtual CQDPlayOptions* GetOptions() = 0;
    virtual void LogServerOptions() = 0;
    virtual void SetPostGameToInternet(bool a_bPost) = 0;
    virtual bool GetPostGameToInternet() = 0;
    virtual void SetReloadWhenEmpty(bool a_bReload) = 0;
    virtual bool GetReloadWhenEmpty() = 0;
    virtual void AddBannedAddress(const CTavString& a_sAddress) = 0;
    virtual void AddBannedPlayerName(const CTavString& a_sName) = 0;
    // The talk-table references of the game rooms' names, in room order.
    virtual std::vector<int32_t> GetGameRoomNames() = 0;

    // ---- Players ----
    // The player list, then the administrator list.
    virtual std::vector<CHostConnection> GetConnections() = 0;
    virtual int32_t GetPlayerCount() = 0;
    // False when the network layer has no record of the id.
    virtual bool GetPlayerName(int32_t a_nPlayerId, CTavString& r_sName) = 0;
    virtual CTavString GetPlayerAddress(int32_t a_nPlayerId) = 0;
    virtual void DisconnectPlayer(int32_t a_nPlayerId, int32_t a_nReasonStrRef) = 0;
    // A server chat line (mode 5, from no object) to one player.
    virtual void SendServerMessage(int32_t a_nPlayerId, const CTavString& a_sText) = 0;

    // ---- Network layer ----
    // The port of the game socket; -1 when it is not open.
    virtual int GetGamePort() = 0;
    virtual void CloseGameSocket() = 0;
    virtual bool OpenGameSocket(uint16_t a_nPort) = 0;
    virtual void SetMaxConnections(int32_t a_nCount) = 0;
    virtual int32_t GetMaxConnections() = 0;
    virtual void SetSessionName(const CTavString& a_sName) = 0;
    virtual CTavString GetSessionName() = 0;
    virtual void SetPlayerPassword(const CTavString& a_sPassword) = 0;
    virtual void SetGameMasterPassword(const CTavString& a_sPassword) = 0;
    virtual void SetServerAdminPassword(const CTavString& a_sPassword) = 0;
    virtual CTavString GetPlayerPassword() = 0;
    virtual CTavString GetGameMasterPassword() = 0;
    virtual CTavString GetServerAdminPassword() = 0;

    // ---- Installation ----
    // Names of the saved-game folders of "SAVES:", in listing order.
    virtual std::vector<CTavString> ListSavedGameFolders() = 0;
    // Names of the "sav" files in "SAVES:<folder>".
    virtual std::vector<CTavString> ListSaveFiles(const CTavString& a_sFolder) = 0;
    // The module files ("qdm\*.qdm", then "modules\*.mod") without their extensions.
    virtual std::vector<CTavString> ListModules() = 0;
    // The talk-table text of a reference; empty when the table has none.
    virtual CTavString FetchText(int32_t a_nStrRef) = 0;
    // The talk table's language number; 0 without one.
    virtual int32_t GetLanguage() = 0;
    // The machine's own address as dotted text; empty when unknown.
    virtual CTavString GetLocalAddress() = 0;
    // The version texts of the status line.
    virtual CTavString GetInternalName() = 0;
    virtual CTavString GetInstalledVersion() = 0;
    virtual CTavString GetBuildText() = 0;
    // One line into the program's log (the caller ends it with a line break).
    virtual void Log(const CTavString& a_sLine) = 0;
    virtual CTavString TimeStamp() = 0;
};

// The real server: the app manager's server application (g_pAppManager), looked up on every call
// so that a server deleted by its own frame is noticed at once.
class CHostServerFacade : public CHostServer {
public:
    bool HasServer() override;
    int RunFrame() override;
    uint16_t GetGameState() override;
    void BeginPlay() override;
    int32_t GetLoadState() override;
    int LoadModule(const CTavString& a_sName, CTavString& r_sWhy) override;
    int LoadSavedGame(int32_t a_nNumber, const CTavString& a_sDisplayName, const CTavString& a_sFile,
                      CTavString& r_sWhy) override;
    int SaveGame(int32_t a_nNumber, const CTavString& a_sName, const CTavString& a_sModuleName,
                 const CTavString& a_sPreviousFolder) override;
    bool LastSaveSucceeded() override;
    CTavString GetModuleName() override;
    CQDPlayOptions* GetOptions() override;
    void LogServerOptions() override;
    void SetPostGameToInternet(bool a_bPost) override;
    bool GetPostGameToInternet() override;
    void SetReloadWhenEmpty(bool a_bReload) override;
    bool GetReloadWhenEmpty() override;
    void AddBannedAddress(const CTavString& a_sAddress) override;
    void AddBannedPlayerName(const CTavString& a_sName) override;
    std::vector<int32_t> GetGameRoomNames() override;
    std::vector<CHostConnection> GetConnections() override;
    int32_t GetPlayerCount() override;
    bool GetPlayerName(int32_t a_nPlayerId, CTavString& r_sName) override;
    CTavString GetPlayerAddress(int32_t a_nPlayerId) override;
    void DisconnectPlayer(int32_t a_nPlayerId, int32_t a_nReasonStrRef) override;
    void SendServerMessage(int32_t a_nPlayerId, const CTavString& a_sText) override;
    int GetGamePort() override;
    void CloseGameSocket() override;
    bool OpenGameSocket(uint16_t a_nPort) override;
    void SetMaxConnections(int32_t a_nCount) override;
    int32_t GetMaxConnections() override;
    void SetSessionName(const CTavString& a_sName) override;
    CTavString GetSessionName() override;
    void SetPlayerPassword(const CTavString& a_sPassword) override;
    void SetGameMasterPassword(const CTavString& a_sPassword) override;
    void SetServerAdminPassword(const CTavString& a_sPassword) override;
    CTavString GetPlayerPassword() override;
    CTavString GetGameMasterPassword() override;
    CTavString GetServerAdminPassword() override;
    std::vector<CTavString> ListSavedGameFolders() override;
    std::vector<CTavString> ListSaveFiles(const CTavString& a_sFolder) override;
    std::vector<CTavString> ListModules() override;
    CTavString FetchText(int32_t a_nStrRef) override;
    int32_t GetLanguage() override;
    CTavString GetLocalAddress() override;
    CTavString GetInternalName() override;
    CTavString GetInstalledVersion() override;
    CTavString GetBuildText() override;
    void Log(const CTavString& a_sLine) override;
    CTavString TimeStamp() override;
};
