// CQDFrontEnd: the front end that starts and ends games. It stands where the player's front-end
// panels stand: with no one at the screen it takes the choices a player would make there from the
// command line. "+LoadNewModule <name>" starts that module in the in-process server and joins it
// through the in-process hand-over, and the first character file of the local vault enters the game
// once the server's character list is in. "+connect host:port" (and "+password") joins a server
// through the connect panel, which opens character selection once connected: the character the
// player plays there enters. Nobody at the screen (the headless program): the front end plays the
// vault's first character there and leaves a connect panel that failed, as the player would. The
// client's shell makes it and steps it once a frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CPanel;
class CPanelLogo;
class CPanelPlayModule;
class CQDClientApp;
class CQDClientConnectTarget;

class CQDFrontEnd {
public:
    enum EJoin : int32_t {
        kNoGame = 0,
        // The in-process server loads the module; the client joins it.
        kConnecting = 1,
        // Single player: the loaded module is started once the server has it.
        kStartingModule = 2,
        // The server's character list is asked for; the choice follows its arrival.
        kChoosingCharacter = 3,
        // The character went to the server; the module and its area load.
        kEntering = 4,
        kPlaying = 5,
    };
    // A load screen over an arrived area that nothing ends within this time is ended here, and the
    // server told the area is loaded: the area's progress message may not be read by this client.
    static constexpr uint32_t kAreaReadyWaitMilliseconds = 3000;
    // The server's in-process address.
    static constexpr int32_t kInProcessAddress = -3;

    explicit CQDFrontEnd(CQDClientApp* a_pApp);
    ~CQDFrontEnd();
    CQDFrontEnd(const CQDFrontEnd&) = delete;
    CQDFrontEnd& operator=(const CQDFrontEnd&) = delete;

    // The logo sequence, made with its argument and kept in the global link. Nobody watches it
    // here, so it ends at once and the main menu follows.
    CPanel* ShowLogo(int32_t a_nArgument);
    // "+connect": the connect panel for the command line's server; once connected the front end
    // follows the character selection that the panel opens. The panel ends the program when the
    // connection is given up.
    CPanel* ConnectFromCommandLine(CQDClientConnectTarget& r_target);

    // Single player: the in-process server is made and loads the module, the client joins it. 0
    // when the server cannot be made or refuses the module.
    int StartModule(const CTavString& a_sModule);
    // Multiplayer: joins the server at the address over UDP. 0 when the address cannot be read.
    int JoinServer(const CTavString& a_sAddress, const CTavString& a_sPassword);
    // The join that ends a transfer through a portal: as JoinServer, but once connected the
    // connection state machine sends the character it carries instead of a vault character.
    int JoinTransferServer(const CTavString& a_sAddress, const CTavString& a_sPassword);
    // The game ends: the in-process server (if any) goes and the game is not networked any more.
    void EndGame();
    // Once a frame: the join's next step, the start of the command line's module, and the end of a
    // game whose server went away.
    void Update();

    // ---- new game ----
    // The admin requests (text after the direction letter) of a game started from the front end's
    // panels, sent once the client is connected to its server: at once when it is, else when the
    // join gets there. The front end then follows that join through character selection into the
    // game, and lets it go when the player leaves character selection.
    static void SendStartRequests(CQDClientApp& r_app, const std::vector<std::string>& a_requests);
    void FollowPanelJoin(const std::vector<std::string>& a_requests);
    int32_t IsFollowingPanelJoin() const { return m_bStartJoin; }
    // ---- end new game ----

    // Single player: a saved game loaded from the menus enters the character the save holds; the
    // front end follows its area load into the game as it follows a started module's.
    void FollowLoadedGame();
    EJoin GetJoinState() const { return m_eJoin; }
    const CResRef& GetChosenCharacter() const { return m_cCharacter; }
    // The first character file of the local vault by name; an empty name when the vault has none.
    static CResRef FirstLocalVaultCharacter();
    // The first character file of a vault folder ("LOCALVAULT:", "DMVAULT:") whose name fits a resource name.
    static CResRef FirstVaultCharacter(const char* a_pVault);

private:
    // A join starts over: no character list asked for, no area seen or reported yet.
    void ForgetJoinProgress();
    static void OnLogoDone(CPanel* a_pPanel, uint32_t a_nResult, void* a_pContext);
    // The connect panel's connected action.
    void OnCommandLineConnected(const CTavString& a_sAddress);
    // Nobody at the screen: a connect panel that gave up is left as the player leaves it.
    void LeaveFailedConnectPanel();
    // Nobody at the screen: the vault's first character is played on the selection panel once it
    // allows play. False when the vault holds none.
    bool PlayForPlayer(CPanelPlayModule& r_panel);
    void StepConnecting();
    void StepStartingModule();
    void StepChoosingCharacter();
    void StepEntering();
    // The join failed or the game's server went away: back to the main menu (which quits a client
    // started for one server).
    void AbandonGame(const char* a_pReason);
    void AbandonForEmptyVault(bool a_bGameMaster);
    void Log(const CTavString& a_sLine);

    CQDClientApp* m_pApp;
    std::unique_ptr<CPanelLogo> m_pLogo;
    // The join goes through the connect panel ("+connect").
    int32_t m_bPanelJoin = 0;
    EJoin m_eJoin = kNoGame;
    int32_t m_bMultiplayer = 0;
    // The command line's module was started (once per run).
    int32_t m_bCommandLineModuleStarted = 0;
    int32_t m_bListRequested = 0;
    uint32_t m_nListsSeen = 0;
    CResRef m_cCharacter;
    // Whether, and at which tick, the current area was first seen loaded behind a load screen.
    int32_t m_bAreaSeen = 0;
    uint32_t m_nAreaSeenAt = 0;
    int32_t m_bAreaReported = 0;
    // The join in progress ends a transfer.
    int32_t m_bTransferJoin = 0;
    // ---- new game ----
    void SendPendingRequests();
    // A game started from the front end's panels is being followed.
    int32_t m_bStartJoin = 0;
    std::vector<std::string> m_pendingRequests;
    // ---- end new game ----
};
