// CQDAppManager: the host program's application manager as the game server sees it. Each game
// program (the game client and the dedicated server) creates one, publishes it through
// g_pAppManager, and through it creates, runs and destroys the single server application.
//
// The host calls RunServerFrame once per pass of its loop: the server frame only asks for its own
// destruction (RequestDestroyServerApp) and the manager carries it out after the frame returned, so
// a server object never deletes itself in the middle of its own call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tavbase/tavstring.h"

class CQDClientHost;
class CQDTileSetCache;
class CServerTavApp;
class CTavApp;

// The load or save of the game in progress (one step per server frame).
class CQDLoadSaveRequest {
public:
    static constexpr int32_t kNone = 0;
    static constexpr int32_t kLoadModule = 1;
    static constexpr int32_t kSaveGame = 2;
    static constexpr int32_t kLoadSavedGame = 3;

    int32_t m_bPending = 0;
    int32_t m_nKind = kNone;
    // 0 while the load or save goes well.
    int32_t m_nFailureReason = 0;
    int32_t m_nStepsDone = 0;
    int32_t m_nStepCount = 0;
    CTavString m_sName;
    CTavString m_sFolder;
    // Set with every new request; finished once the last step has run.
    int32_t m_bStarted = 0;
    int32_t m_bFinished = 0;
    // A load: the native paths of the file to copy and of its copy under "CURRENTGAME:", and the
    // file's resource type (2011 module, 2057 saved game, 2062 official module file).
    CTavString m_sFilePath;
    CTavString m_sTargetPath;
    int32_t m_nFileType = 0;
};

// 96 per-connection slots, a buffer each, and how many are in use.
class CQDConnectionSlotTable {
public:
    static constexpr int32_t kSlots = 96;
    std::unique_ptr<std::vector<uint8_t>> m_aSlots[kSlots];
    int32_t m_nCount = 0;
};

class CQDAppManager {
public:
    // The start tick is the tick count now; the program kind comes from ProgramKind.
    CQDAppManager();
    ~CQDAppManager();
    CQDAppManager(const CQDAppManager&) = delete;
    CQDAppManager& operator=(const CQDAppManager&) = delete;

    // Shuts down and deletes a running server, creates the server application and initializes it.
    CServerTavApp* CreateServerApp();
    // Takes a server application that was made without Initialize (tests, tools); a running one
    // is destroyed first. DestroyServerApp then uninitializes and deletes it as any other.
    void AdoptServerApp(CServerTavApp* a_pApp);
    // Uninitializes and deletes the server application, if any; in every case the client then
    // refreshes its main window title.
    void DestroyServerApp();
    // The server asks to end; carried out by RunServerFrame after the frame returned.
    void RequestDestroyServerApp() { m_bDestroyRequested = true; }
    bool IsDestroyRequested() const { return m_bDestroyRequested; }
    // The official campaigns' chapter words: the level of a word of any campaign (ASCII case
    // ignored), 0 for a word no campaign knows; and the level of the word stored for campaign 0, 1
    // or 2 among that campaign's own words, so an edited, empty or misplaced key counts as no
    // chapter reached.
    static uint8_t GetChapterLevelOfWord(const CTavString& a_sWord);
    static uint8_t GetCampaignChapterLevel(int32_t a_nCampaign);
    // One server frame when a server exists; then the destruction the frame asked for. Answers
    // the frame's own answer (nonzero: the program should end), 0 without a server.
    int RunServerFrame();

    CServerTavApp* GetServerApp() const { return m_pServerApp; }
    // Makes an application that the caller has set up itself the server application, without
    // Initialize (null forgets it). The manager takes no ownership step here: DestroyServerApp would
    // uninitialize and delete it, so a caller that keeps ownership sets null before it deletes.
    void SetServerApp(CServerTavApp* a_pApp) { m_pServerApp = a_pApp; }
    CQDLoadSaveRequest* GetLoadSaveRequest() { return &m_loadSaveRequest; }
    // The client application of this process (not owned); null in the dedicated server.
    CTavApp* GetClientApp() const { return m_pClientApp; }
    void SetClientApp(CTavApp* a_pApp) { m_pClientApp = a_pApp; }
    // The game client hands its application over for the manager's whole life: it is deleted by
    // the destructor after the server application, which may still talk to it while it shuts down.
    void TakeClientApp(std::unique_ptr<CQDClientHost> a_pApp);
    // The client application that the manager owns; null in the dedicated server.
    CQDClientHost* GetClientHost() const { return m_pOwnedClientApp.get(); }
    // Index 0 the client's slot table, 1 the server's; null for any other index.
    CQDConnectionSlotTable* GetSlotTable(int32_t a_nIndex);
    void SetDungeonMasterClient(int32_t a_bDungeonMaster) { m_bDungeonMasterClient = a_bDungeonMaster; }

    // The client's services that the server side asks for; nothing without a client application.
    void UpdateMainWindowTitle();
    // The saved game's picture: the current view rendered into that file, 256 pixels.
    void SaveScreenshot(const CTavString& a_sFile);
    // The panel that holds the game while a script debugger is attached; not in a multiplayer game.
    void ShowDebuggerWaitPanel();
    void HideDebuggerWaitPanel();
    // Starts the configured debug-server program (an absolute path, none by default) without a
    // shell and without ending the client. 0 when drawing full screen or when no program is
    // configured; 1 when a start was tried.
    int StartDebuggerProgram();
    // The debug-server program; only an absolute path is ever started.
    void SetDebuggerProgram(const std::string& a_sNativePath) { m_sDebuggerProgram = a_sNativePath; }
    const std::string& GetDebuggerProgram() const { return m_sDebuggerProgram; }
    // The process's tileset cache, made with the manager and deleted after the server: the areas
    // of the client and of the server share their tilesets through it (g_pTileSetCache, unless a
    // cache existed before the manager).
    CQDTileSetCache* GetTileSetCache() const { return m_pTileSetCache.get(); }

    // Whether the game is networked.
    bool m_bMultiplayer = false;
    // Lets the network ports open in a game that is not networked.
    bool m_bNetworkUse = false;
    // Milliseconds tick count when the manager was made.
    uint32_t m_nStartTick = 0;
    // 0 the game client, 2 the dedicated server.
    uint8_t m_nProgramKind = 0;
    bool m_bModelErrorLogging = false;
    // Set by "+TestNewModule".
    bool m_bModuleTestMode = false;
    // The connection time-out of every connection window, milliseconds.
    uint32_t m_nConnectionTimeout = 60000;
    // "-dmc": the client runs as a game-master client.
    int32_t m_bDungeonMasterClient = 0;
    // Whether the in-process server was paused already when the window was deactivated.
    int32_t m_bServerPauseAnswer = 0;
    // 1 while the game runs a module from an official module file.
    int32_t m_bOfficialModule = 0;
    // Kept by the front end's connect, load and save panels.
    int32_t m_nFrontEndRecord = 0;
    // Tested by the tileset loader and the walk-mesh readers; the game programs never set it.
    int32_t m_nLoaderSwitch = 0;

    // The server side's per-connection slots: a buffer each, made by whoever needs one for a
    // connection. Releasing frees the slot's buffer: 1, or 0 for an id out of range or an empty
    // slot.
    static constexpr int32_t kConnectionSlots = CQDConnectionSlotTable::kSlots;
    int ReleaseConnectionSlot(int32_t a_nPlayerId);

private:
    CServerTavApp* m_pServerApp = nullptr;
    std::unique_ptr<CQDTileSetCache> m_pTileSetCache;
    CTavApp* m_pClientApp = nullptr;
    std::unique_ptr<CQDClientHost> m_pOwnedClientApp;
    std::unique_ptr<CQDConnectionSlotTable> m_pClientSlots;
    std::unique_ptr<CQDConnectionSlotTable> m_pServerSlots;
    std::string m_sDebuggerProgram;
    CQDLoadSaveRequest m_loadSaveRequest;
    bool m_bDestroyRequested = false;
};

// The program's manager; null before it is made and after it is gone.
extern CQDAppManager* g_pAppManager;

// The running server application; null without an app manager or a server.
inline CServerTavApp* GetServerTavApp()
{
    return g_pAppManager != nullptr ? g_pAppManager->GetServerApp() : nullptr;
}
