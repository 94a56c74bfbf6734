// CQDClientApp: the public face of the game client. The app manager owns the one instance; every
// part of the client reaches the client's state through it. It is the client's implementation of
// the application interface that the network layer and the shared game code talk to (and of the
// services the app manager asks of the client for the server), and it forwards nearly everything
// to its internal object.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "serverapp/qdclienthost.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CHitInfo;
class CQDClientAppInternal;
class CQDClientConnectTarget;
class CQDClientOptions;
class CQDCModule;
class CQDWorldTimer;
class CQDCMessage;
class CQDGameObject;
class CQDCCreature;
class CQDCDoor;
class CQDCItem;
class CQDCObject;
class CQDCPlaceable;
class CQDGameObjectArray;
class CQDGuiInGame;
class CQDClientAIList;
class CQDCSoundSetTable;
namespace qdv::window {
class GLWindow;
}
class CQDFeedbackMessage;
class CQDClientLog;
class CPanel;
class CGuiObject;
class CQDCPlayer;
class CTavFile;
class CQDCPlayer;
class CPanelLoadScreen;
class CQDClientConnection;
class CQDFrontEnd;
class CPanelInventory;
class CPanelBarter;
class CPanelCharacterSheet;
class CPanelPartyBar;
class CPanelQuickBar;
class CQDCStore;
class CQDCTrigger;
class CQDCAreaOfEffectObject;
class CQDCJournal;
class CQDJournalNoteList;
class CQDQuickChat;
class CQDCSoundObject;
class CPanelPlayModule;
class CPanelOptionsServer;
class CQDLevelUp;
class CQDClientConnectionInfo;
class CPanelLobbyConnect;  // ---- lobby receivers ----
class CPanelLobbyChat;     // ---- lobby receivers ----
class CPanelServerBrowser;  // ---- server browser ----
class CPanelInternetPage;   // ---- server browser ----

class CQDClientApp final : public CQDClientHost {
public:
    // The connection kinds the client announces: a player, or a game master.
    static constexpr int32_t kConnectionKindPlayer = 16;
    static constexpr int32_t kConnectionKindDungeonMaster = 32;

    CQDClientApp();
    ~CQDClientApp() override;
    CQDClientApp(const CQDClientApp&) = delete;
    CQDClientApp& operator=(const CQDClientApp&) = delete;

    // ---- Start-up, frame and shut-down ----
    // 0 on success, 1 when the client module or the in-game GUI cannot be made.
    int Initialize();
    int PostInitialize();
    int IsPostInitialized() const;
    // One client frame; 1 when both quit flags are set afterwards.
    int MainLoop();
    // ---- Steps of the loop from inside an area load ----
    // The GUI's step and, with a_bDraw, a drawn frame; the waiting window messages, the sound and
    // the network's timers. The observer (tests set it) sees every step after it ran, with its
    // draw flag.
    void RunMainLoopStep(float a_fSeconds, int32_t a_bDraw);
    std::function<void(int32_t)> m_mainLoopStepObserver;
    // Whether this process also hosts a multiplayer server.
    bool IsHostingMultiplayer() const;
    void Shutdown();
    void Uninitialize();
    // Activation (1) acquires the input devices; deactivation (0) releases them and forgets held input.
    void SetActive(int32_t a_bActive);
    // Disconnects from the server and posts the quit message with exit code 0.
    void Quit();
    // ---- Why a join or a game ended ----
    // Notes the first cause since the last ForgetEnding: the exit status the program ends with
    // when that ending ends it (kClientExit...), and the text the player is shown, logged here
    // once. A later cause while one is noted changes nothing.
    void NoteEnding(int32_t a_nExitStatus, const CTavString& a_sText);
    int32_t GetEndingStatus() const;
    const CTavString& GetEndingText() const;
    void ForgetEnding();
    // Quit, with the noted ending's status (0 when none is noted).
    void QuitWithEnding();
    // A talk-table text as the ending's log shows it: the text, or its number when the talk table
    // has none.
    static CTavString EndingText(uint32_t a_nStrRef);

    // ---- The application interface ----
    bool IsMultiplayer() override;
    // The in-process hand-over: a datagram for the server of this process.
    void HandFrameToPeer(int32_t a_nAddressId, const uint8_t* a_pBytes, uint32_t a_nLength) override;
    int HandleMessage(int32_t a_nSender, const uint8_t* a_pBytes, uint32_t a_nLength, int a_bRaw) override;
    uint32_t GetConnectionTimeout() override;
    bool IsClientProgram() override { return true; }
    uint16_t GetInstalledExpansions() override;
    uint32_t GetBuildNumber() override;
    CNetworkLayer* GetNetworkLayer() override;
    CNetworkServerDetails* GetJoiningServerDetails() override;
    void SetServerInSameProcess(bool a_bSame) override;
    void OnServerConnectionLost() override;
    // The server ended the connection with a disconnect message.
    void OnDisconnectMessage() override;
    CQDOnlineServices* GetOnlineServices() override;
    void UpdateMainWindowTitle() override;
    void SaveScreenshot(const CTavString& a_sFile, int32_t a_nSize) override;
    void ShowDebuggerWaitPanel() override;
    void HideDebuggerWaitPanel() override;
    bool IsFullScreen() override;
    void PassFrameToServer(const uint8_t* a_pBytes, uint32_t a_nLength);
    // ---- server settings ----
    // The settings of the server the client plays on are the joining-server record, which the
    // listing's details (or the in-process server) filled when the connection began; its maximum
    // character level is 255 until a server has set it. The admin's status record
    // (CQDServerSettings) is another thing: a player's client never fills it.
    const CNetworkServerDetails& JoinedServerDetails() { return *GetJoiningServerDetails(); }
    // A join by address asks the server nothing, so the record left by the previous server must
    // not carry over: it starts as before any server and takes what is known of this one, the
    // in-process server's own settings when the client hosts, or else the information answer a
    // listing got from that very address.
    void StartJoiningServerRecord(int32_t a_nAddressId);
    // ---- end server settings ----

    // ---- Command-line values ----
    void SetNewDMModuleName(const CTavString& a_sName) { m_sNewDMModuleName = a_sName; }
    void SetNewModuleName(const CTavString& a_sName) { m_sNewModuleName = a_sName; }
    const CTavString& GetNewDMModuleName() const { return m_sNewDMModuleName; }
    const CTavString& GetNewModuleName() const { return m_sNewModuleName; }
    void SetTestModule(int32_t a_bTest) { m_bTestModule = a_bTest; }
    int32_t IsTestModule() const { return m_bTestModule; }
    void SetDungeonMasterClient(int32_t a_bDungeonMaster);
    int32_t IsDungeonMasterClient() const;
    void StartInputCapture(const CTavString& a_sFile);
    void StartInputPlayback(const CTavString& a_sFile);
    void SetPlaybackRate(int32_t a_nRate);
    int32_t IsCapturingInput() const;
    int32_t IsPlayingBackInput() const;
    // The open capture or playback file, null while none is open; and the name it was given.
    CTavFile* GetCaptureFile() const;
    const CTavString& GetCaptureFileName() const;
    // The window procedure's record of a key-down ('K') or character ('C') message; written only
    // while capturing into an open file.
    void WriteCaptureKeyRecord(char a_cLetter, int32_t a_nCode);
    // The input devices' record of a control's new value ('I').
    void WriteCaptureInputRecord(int32_t a_nControl, int32_t a_nValue);
    CQDClientConnectTarget* GetConnectTarget();
    CQDClientConnectTarget* GetConnectTargetIfAny() const;

    // ---- Services of the internal object (null while absent) ----
    CQDClientAppInternal* GetInternal() const { return m_pInternal.get(); }
    // The stored mouse position in window pixels, y counted from the bottom as the engine's cameras
    // take it.
    void GetMousePosition(int32_t& r_nX, int32_t& r_nY) const;
    CQDClientOptions* GetOptions() const;
    CQDCMessage* GetClientMessage() const;
    CQDCModule* GetModule() const;
    // ==== world pick (least, the picking code completes it) ====
    // The caller value a world pick leaves in its hit record, so that a reader tells it from a hit
    // of the GUI.
    static constexpr int32_t kWorldPickMark = 1;
    // Picks the game world under the screen point (pixels, y up) into the hit record; 0 without an
    // area (the record then holds nothing hit).
    int PickWorld(int32_t a_nX, int32_t a_nY, CHitInfo* r_pHit);
    // ==== end world pick ====
    CQDWorldTimer* GetWorldTimer() const;
    CQDWorldTimer* GetTimeStopTimer() const;
    CQDGuiInGame* GetGuiInGame() const;
    CQDClientAIList* GetAIList() const;
    // The table of the creatures' sound sets, made at start-up.
    CQDCSoundSetTable* GetSoundSetTable() const;
    uint32_t GetWalkableSurfaceMask() const;
    uint8_t GetTexturePack() const;
    int32_t AreMoviesDisabled() const;
    int32_t AreIntroMoviesDisabled() const;
    // The module and pause state that other parts set.
    CQDCModule* CreateModule();
    void SetPauseFlag(uint8_t a_nBit, int32_t a_bOn);
    uint8_t GetPauseState() const;
    void ShowLoadScreen();
    void SetNetworkActive(int32_t a_bOn);
    int SetTexturePack(uint8_t a_nQuality, int32_t a_bReload);
    int LoadPatchFiles(int32_t a_bReload);
    void HideLoadScreen();
    void AddFeedbackMessage(uint16_t a_nMessage);
    // Takes a_pParameters (heap, or null); a_sColor holds one colour token, empty for the default.
    void AddFeedbackMessage(uint32_t a_nMessage, CQDFeedbackMessage* a_pParameters, const CTavString& a_sColor);
    void LoadOptions();
    void SetHardwareMouse(int32_t a_nMouseMode);
    void SetRenderTilePathNodes(int32_t a_bOn);
    int32_t GetRenderTilePathNodes() const;
    // The client's cheat mode: Dungeon Master commands may be sent without Dungeon Master rights.
    void SetCheatsEnabled(int32_t a_bOn);
    // The client's object of the id, as the server sent it; null when it is not known or, for the
    // typed finders, of another kind.
    CQDGameObject* GetGameObject(uint32_t a_nId) const;
    CQDCCreature* GetClientCreature(uint32_t a_nId) const;
    CQDCItem* GetClientItem(uint32_t a_nId) const;
    CQDCDoor* GetClientDoor(uint32_t a_nId) const;
    CQDCPlaceable* GetClientPlaceable(uint32_t a_nId) const;
    // The client's objects by the server's ids; null before start-up made it.
    CQDGameObjectArray* GetGameObjectArray() const;
    // Enters a client object under its id; 0 on success, nonzero (the object not entered) otherwise.
    uint8_t AddClientObject(CQDCObject* a_pObject);
    void AddPickObject(uint32_t a_nObjectId);
    void RemovePickObject(uint32_t a_nObjectId);
    // The name the client knows an object by: a creature's full name, another client object's
    // own name; empty for an object it does not know.
    CTavString GetObjectName(uint32_t a_nId) const;
    CQDClientLog& GetClientLog() const;
    // The first player whose creature has the id; null when none.
    CQDCPlayer* FindPlayerByServerId(uint32_t a_nCreatureId) const;
    int32_t AreCheatsEnabled() const;
    // The record of the player list with that player id; null when none.
    CQDCPlayer* FindPlayerById(uint32_t a_nPlayerId) const;

    // ---- Activation, cutscene mode and slots of the internal object ----
    void SetCutsceneMode(int32_t a_nMode, int32_t a_nValue);
    int32_t IsCutsceneMode() const;
    void CloseLoadScreen();
    int CollectTexts(std::vector<std::pair<int32_t, CTavString>>& r_list) const;
    void SetPendingPanel(CPanel* a_pPanel);
    void ClearTargetPicker();
    uint8_t GetChapterFlag(int32_t a_nIndex) const;
    void SetChapterFlag(int32_t a_nIndex, uint8_t a_nValue);

    // ---- Text filters of the internal object ----
    int FilterWords(CTavString& r_sText) const;
    int StripColorTokens(CTavString& r_sText) const;
    int FilterNameCharacters(CTavString& r_sText) const;
    void LogEmote(int32_t a_nEmote, int32_t a_nVariant);
    // The emote's text as a line of the chat window, and its line in the client log.
    void ShowEmoteChatLine(int32_t a_nEmote, int32_t a_nVariant);

    // ---- Small operations of its own ----
    uint32_t GetPlayerCreatureId() const;
    void SetPlayerCreatureId(uint32_t a_nId);
    int ReadPlayerName();
    CTavString GetPlayerName() const;
    // One of the three texts; an index at or above three reads empty and refuses a write (0).
    int SetText(int32_t a_nIndex, const CTavString& a_sText);
    CTavString GetText(int32_t a_nIndex) const;
    // Expansion 0 always; otherwise bit 1 << (n - 1) among the installed bits, or with a_bAtLeast
    // whether the bits as a number reach it.
    int HasExpansion(int32_t a_nExpansion, int32_t a_bAtLeast) const;
    int SaveVaultCharacter(const CTavString& a_sName, const uint8_t* a_pBytes, uint32_t a_nCount, int a_bOverwrite);
    void SetQuitRequested(int32_t a_bQuit);
    void SetQuitConfirmed(int32_t a_bQuit);
    void RequestReturnToMainMenu(int32_t a_bReturn);
    void RequestScreenshot(const CTavString& a_sName);
    int32_t IsShellUp() const;
    // Opens the start-up panels: the main menu is up.
    void StartShell();
    int IsMoviePlaying() const;
    // The window's close request once the main menu is up: the options menu asks whether to leave.
    CPanel* ShowInGameOptions();
    // Forgets the held movement keys and mouse buttons.
    void ClearClientHeldInput();

    // ---- Movies: each does nothing while no movie plays ----
    // With a_bRestart the movie is started, stopped at once and started again.
    void PlayMovie(const CTavString& a_sName, int32_t a_bTextureMode, int32_t a_bRestart);
    // Ends a playing movie as its last frame would.
    void StopMovie();
    // One frame of the movie; a finished movie ends.
    void UpdateMovie();
    void PauseMovie();
    void ResumeMovie();
    void ToggleMoviePause();
    void OnRendererReset();
    qdv::window::GLWindow* GetMovieWindow() const;
    void SetMovieEndSendsArea(int32_t a_bSends);
    void SetPlayMainTheme(int32_t a_bPlay);
    // The code with which the load that ends next returns to the main menu (0 keeps the game).
    void SetEndOfLoadCode(int32_t a_nCode);
    int32_t GetEndOfLoadCode() const;
    int PlayMainTheme();
    void DeleteMainThemeStream();

    // ---- Pieces of the frame that the rest of the client fills in ----
    // Moves the load screen on: a finished module load ends it.
    void UpdateLoadScreen();
    // Back to the main menu from a game.
    void ReturnToMainMenu();
    void UpdateCameraFromInput();
    void UpdateSoundListener();

    // ---- Joining a module: the module message's services ----
    // Nonzero when this process hosts the game: the server here has already added the module's
    // archives to the shared resource system.
    int IsHostingAllowed() const;
    // The two level-up words of the module announcement (full hit die, summary layout).
    void SetLevelUpWords(int32_t a_nFirst, int32_t a_nSecond)
    {
        m_nWord1 = a_nFirst;
        m_nWord2 = a_nSecond;
    }
    int32_t GetLevelUpWord(int32_t a_nIndex) const { return a_nIndex == 0 ? m_nWord1 : m_nWord2; }
    void CloseLoadGamePanel(uint32_t a_nResult);
    uint32_t GetLoadGamePanelResult() const { return m_nLoadGamePanelResult; }
    // While the link is held (1) the module messages of a module change do not take the player
    // to the play-module panel.
    void SetModuleMessageLink(int32_t a_bHeld) { m_bModuleMessageLink = a_bHeld; }
    int32_t GetModuleMessageLink() const { return m_bModuleMessageLink; }
    void SetEndGameMovie(const CTavString& a_sMovie);
    CTavString GetEndGameMovie() const;
    // Forgets the game: the client module with its area.
    void ClearGame();
    // The error panel's end of a game: back to the main menu.
    void EndGame();
    // The play-module panel, made once and opened, its back action leading to the destination.
    CPanel* ShowPlayModulePanel(int32_t a_nBackDestination);
    int32_t IsPlayModulePanelShown() const { return m_bPlayModulePanelShown; }
    int32_t GetPlayModuleBack() const { return m_nPlayModuleBack; }
    CQDCCreature* GetPlayerCreature() const;
    void ClearPickObjects();
    // The load screen of an area load (kind, picture); a_bRenew makes a new panel in place of one
    // still up. Null when none is up.
    CPanelLoadScreen* ShowLoadScreen(int32_t a_nKind, const CTavString& a_sPicture, int32_t a_bRenew);
    CPanelLoadScreen* GetLoadScreen() const { return m_pLoadScreen.get(); }

    // ---- Shell panels, the load screen and the front end ----
    // Every Show answers the panel, null when it could not be made.
    CPanel* ShowMainMenu();
    void CloseMainMenu();
    // The load-game panel, during play (a_bInGame) or from the front end; an open one closes with
    // result 2 first.
    CPanel* ShowLoadGamePanel(int32_t a_bInGame);
    CPanel* ShowSaveGamePanel();
    void CloseSaveGamePanel(uint32_t a_nResult);
    void DeletePlayModulePanel();
    // ---- new game ----
    // The load-module panel with its server-options companion (owned from here; may be null),
    // listing only the official module files with a_bOfficialOnly; an open one goes first.
    CPanel* ShowLoadModulePanel(CPanelOptionsServer* a_pCompanion, int32_t a_bOfficialOnly = 0);
    // ---- end new game ----
    void CloseLoadModulePanel();
    // The black overlay showing the model; an overlay that exists is answered as it is.
    CPanel* ShowOverlayPanel(const CTavString& a_sModel);
    void DeleteOverlayPanel();
    // The load screen's own end with its result.
    void OnLoadScreenEnd(uint32_t a_nResult);
    // 1 load, 2 save, 3 join; 0 while no load screen is up.
    int32_t GetLoadScreenKind() const;
    // The talk-table text an end-of-load code shows; 0 for a code the table does not hold.
    static uint32_t GetEndOfLoadStrRef(int32_t a_nCode);
    // Made on first call.
    CQDClientConnection* CreateConnectionStateMachine();
    CQDFrontEnd* GetFrontEnd() const;
    // An OK message panel with the talk-table text, on top of every panel.
    void ShowShellMessage(uint32_t a_nStrRef);

    // ---- front-end shell ----
    // The menu music is asked for (it starts when the current movie ends or is stopped) and
    // started (a request starts it at once).
    void RequestMenuMusic() { SetPlayMainTheme(1); }
    int StartMenuMusic() { return PlayMainTheme(); }
    // The full-screen panel behind the submenus: made once on the model (its animation played at
    // speed 1 when named) and opened; CloseBackdrop deletes it.
    CPanel* ShowBackdrop(const char* a_pModel, const char* a_pAnimation);
    void CloseBackdrop();
    CPanel* GetBackdrop() const { return m_pBackdrop.get(); }
    // The credits panel while one is open (it tells the application itself); null otherwise.
    void SetCreditsPanel(CPanel* a_pPanel) { m_pCreditsPanel = a_pPanel; }
    CPanel* GetCreditsPanel() const { return m_pCreditsPanel; }
    // The logo sequence that start-up made, while it lives (its end clears the link).
    void SetLogoSequence(CGuiObject* a_pSequence) { m_pLogoSequence = a_pSequence; }
    CGuiObject* GetLogoSequence() const { return m_pLogoSequence; }
    // Aborts an open credits panel (without its completion) and the logo sequence, and deletes
    // the backdrop: the front end is taken down.
    void TearDownFrontEnd();
    // ---- end front-end shell ----
    // ---- new game ----
    // The campaign the new-game panels work on: 0 the base game, 1 and 2 the expansions.
    void SetCampaign(int32_t a_nCampaign) { m_nCampaign = a_nCampaign; }
    int32_t GetCampaign() const { return m_nCampaign; }
    // The chapter level reached in a campaign as last refreshed from the stored progress.
    int32_t GetChapterLevel(int32_t a_nCampaign) const { return GetChapterFlag(a_nCampaign); }
    void RefreshChapterLevels();
    // The load screen as the wait while the server loads a module (a_nMode its kind), its
    // description line showing the talk-table text; null when it could not be made.
    CPanelLoadScreen* ShowWaitPanel(int32_t a_nMode, uint32_t a_nStrRef);
    // A new in-process server in place of any old one; 0 when none could be made.
    int CreateInProcessServer();
    // Single player: the in-process server's settings go into the joining record and the client
    // connects to it at once; 0 when the connection could not start.
    int ConnectToInProcessServer();
    // The in-process server goes; nothing when there is none.
    void DestroyInProcessServer();
    // ---- end new game ----
    // ---- character selection ----
    // The character-generation panel while one is open (it deletes itself when it closes);
    // DeleteCharGenPanel deletes a remembered one.
    void SetCharGenPanel(CPanel* a_pPanel) { m_pCharGenPanel = a_pPanel; }
    CPanel* GetCharGenPanel() const { return m_pCharGenPanel; }
    void DeleteCharGenPanel();
    // ---- end character selection ----

    // ---- Panels of items, the character sheet and the party bar (null without the in-game GUI) ----
    // The inventory panels are made on first use: the player's and the second one.
    CPanelInventory* GetInventoryPanel() const;
    CPanelInventory* GetOtherInventoryPanel() const;
    // The sound of an item drop of the base item's "InvSoundType": the "InventorySound" of that
    // row of "inventorysnds"; empty for a row or table that is not there.
    CResRef GetInventorySoundName(uint8_t a_nSoundType) const;
    // Non-zero when selecting an object shows its name tag.
    int32_t GetShowNamesOnSelection() const { return m_bShowNamesOnSelection; }
    void SetShowNamesOnSelection(int32_t a_bShow) { m_bShowNamesOnSelection = a_bShow; }
    // The barter panel while a barter made it (CreateBarterPanel makes it), else null.
    CPanelBarter* GetBarterPanel() const;
    CPanelBarter* CreateBarterPanel();
    CPanelCharacterSheet* GetCharacterSheet() const;
    CPanelPartyBar* GetPartyBar() const;
    CPanelQuickBar* GetQuickBar() const;
    // The client's store object; null before start-up made it.
    CQDCStore* GetStore() const;
    // ---- Finders of the kinds the server adds with creatures ----
    CQDCTrigger* GetClientTrigger(uint32_t a_nId) const;
    CQDCAreaOfEffectObject* GetClientAreaOfEffect(uint32_t a_nId) const;
    // ---- Controlled creature and conversation ----
    // The creature the player talks with; 0x7f000000 when none.
    uint32_t GetDialogValue() const;
    void SetDialogValue(uint32_t a_oidPartner);
    // The area's camera and minimap follow the player's creature.
    void ApplyPlayerCreatureToArea();

    // ---- Journal, examine panels and the client's language ----
    // Null before start-up made them.
    CQDCJournal* GetJournal() const;
    CQDJournalNoteList* GetJournalNotes() const;
    // A journal notice: with a_bFirst it waits while a load screen is up.
    void ForwardToJournal(int32_t a_bFirst, int32_t a_bSecond, const CTavString& a_sText);
    // The talk table's language number as start-up read it.
    int32_t GetLanguage() const;
    // ---- journal, quick chat ----
    // The quick-chat menu: destroyed and made again (start-up and the HUD's teardown); opened
    // while the player's creature exists; a typed key (a..z upper-cased first); hidden with the
    // HUD and shown again; the font of its two text columns. Each does nothing without a menu.
    CQDQuickChat* GetQuickChat() const;
    void RebuildQuickChat();
    void OpenQuickChat();
    int QuickChatKey(int32_t a_nCharacter);
    void HideQuickChat();
    void ShowQuickChat();
    void SetQuickChatFont(const char* a_pFont);
    // Forgets the movement keys and the input's held keys and buttons, so that typing does not
    // keep the player walking.
    void DropHeldKeys();
    // ---- end journal, quick chat ----
    // ---- Player list, server status, sound objects and level-up ----
    // The client's sound object of the id (object type 16); null when absent or of another kind.
    CQDCSoundObject* GetClientSoundObject(uint32_t a_nId) const;
    // The play-module panel while the shell holds it; null otherwise.
    CPanelPlayModule* GetPlayModulePanel() const;
    // The front end's shared value: 1 the module runs, 0 it stopped, 2 it is ready for play.
    void SetPanelSharedValue(uint16_t a_nValue);
    uint16_t GetPanelSharedValue() const;
    // Makes the level-up process when none runs and starts it; held input is forgotten when it
    // starts. Whether it started.
    int StartLevelUp();
    void EndLevelUp();
    CQDLevelUp* GetLevelUp() const;
    // The client's record of the player information of its server connection.
    CQDClientConnectionInfo* GetServerConnectionInfo() const;

    // ---- The client's marked objects ----
    // An id is marked once; unmarking an id that is not marked changes nothing.
    void MarkObject(uint32_t a_nId)
    {
        if (!IsObjectMarked(a_nId)) {
            m_aMarkedObjects.push_back(a_nId);
        }
    }
    void UnmarkObject(uint32_t a_nId) { std::erase(m_aMarkedObjects, a_nId); }
    bool IsObjectMarked(uint32_t a_nId) const
    {
        return std::find(m_aMarkedObjects.begin(), m_aMarkedObjects.end(), a_nId) != m_aMarkedObjects.end();
    }
    std::vector<uint32_t> m_aMarkedObjects;

    // ---- Possession ----
    // Not 0 while the player's creature controls another creature.
    uint32_t GetPossessionState() const { return m_nPossessionState; }
    void SetPossessionState(uint32_t a_nState) { m_nPossessionState = a_nState; }
    uint32_t m_nPossessionState = 0;

    // ---- The game master's trigger switches ----
    // The task bar's trigger display switch, and its flag that shows every trigger in yellow.
    int32_t IsTriggerDisplayOn() const { return m_bTriggerDisplayOn; }
    void SetTriggerDisplayOn(int32_t a_bOn) { m_bTriggerDisplayOn = a_bOn; }
    int32_t IsDMTaskBarOn() const { return m_bDMTaskBarOn; }
    void SetDMTaskBarOn(int32_t a_bOn) { m_bDMTaskBarOn = a_bOn; }
    int32_t m_bTriggerDisplayOn = 0;
    int32_t m_bDMTaskBarOn = 0;
    // ---- radial menus: the game-mode record ----
    // The game's mode value; 1 keeps the party as it is (leaving and kicking are refused).
    int32_t m_nGameMode = 0;
    // ---- end radial menus ----

    // ---- saved games ----
    // The current game's server settings ask for the character to be saved before the player
    // leaves (the exit then asks first).
    void SetAskSaveBeforeLeaving(int32_t a_bAsk) { m_bAskSaveBeforeLeaving = a_bAsk != 0 ? 1 : 0; }
    int32_t IsAskSaveBeforeLeaving() const { return m_bAskSaveBeforeLeaving; }
    // Set before the character save that must finish before the hosted game shuts down.
    void SetShutdownAfterSave(int32_t a_bShutDown) { m_bShutdownAfterSave = a_bShutDown != 0 ? 1 : 0; }
    int32_t IsShutdownAfterSave() const { return m_bShutdownAfterSave; }
    // The server answered the character save: a shutdown waiting for it goes on through the options
    // menu kept for the window close, else the in-game GUI's menu.
    void OnCharacterSaveAnswered();
    // ---- end saved games ----

    // ---- lobby receivers ----
    // The lobby connect panel hears the lobby's status reports, the lobby chat page its chat
    // events, each while it is registered (they register when built and clear the registration
    // when destroyed; a registration of another panel is not cleared by the first one's end).
    void SetLobbyConnectPanel(CPanelLobbyConnect* a_pPanel) { m_pLobbyConnectPanel = a_pPanel; }
    CPanelLobbyConnect* GetLobbyConnectPanel() const { return m_pLobbyConnectPanel; }
    void SetLobbyChatPage(CPanelLobbyChat* a_pPage) { m_pLobbyChatPage = a_pPage; }
    CPanelLobbyChat* GetLobbyChatPage() const { return m_pLobbyChatPage; }
    void OnLobbyState(int a_nState, const CTavString& a_sText) override;
    void OnLobbyChat(int a_nKind, const CTavString& a_sFirst, const CTavString& a_sSecond) override;
    // The names whose lobby messages are dropped; kept while the client runs, never written.
    // Names compare without regard to letter case.
    void AddIgnoredName(const CTavString& a_sName);
    bool IsNameIgnored(const CTavString& a_sName) const;
    // Whether the name was on the list.
    bool RemoveIgnoredName(const CTavString& a_sName);
    // ---- end lobby receivers ----

    // ---- server browser ----
    // The open server browser and its internet page, while they are registered (each clears only
    // its own registration when it goes).
    void SetServerBrowserPanel(CPanelServerBrowser* a_pPanel) { m_pServerBrowserPanel = a_pPanel; }
    CPanelServerBrowser* GetServerBrowserPanel() const { return m_pServerBrowserPanel; }
    void SetInternetListPage(CPanelInternetPage* a_pPage) { m_pInternetListPage = a_pPage; }
    CPanelInternetPage* GetInternetListPage() const { return m_pInternetListPage; }
    // The online listing's reports go to the registered internet page, its game rooms to the
    // registered browser while the lobby chat page exists; nowhere while none is registered.
    void OnServerListEntry(const CQDOnlineServerEntry& a_entry) override;
    void OnServerListRemoval(uint32_t a_nServer) override;
    void OnServerListClear() override;
    void OnGameRoomAvailable(int32_t a_nGroupId, int32_t a_nNameStrRef) override;
    // ---- end server browser ----

private:
    // ---- server browser ----
    CPanelServerBrowser* m_pServerBrowserPanel = nullptr;
    CPanelInternetPage* m_pInternetListPage = nullptr;
    // ---- end server browser ----
    // ---- lobby receivers ----
    CPanelLobbyConnect* m_pLobbyConnectPanel = nullptr;
    CPanelLobbyChat* m_pLobbyChatPage = nullptr;
    std::vector<CTavString> m_ignoredNames;
    // ---- end lobby receivers ----
    std::unique_ptr<CQDClientAppInternal> m_pInternal;
    CTavString m_sNewDMModuleName;
    CTavString m_sNewModuleName;
    int32_t m_bTestModule = 0;
    int32_t m_nWord1 = 0;
    int32_t m_nWord2 = 0;
    uint32_t m_nLoadGamePanelResult = 0;
    int32_t m_bModuleMessageLink = 0;
    int32_t m_bPlayModulePanelShown = 0;
    int32_t m_nPlayModuleBack = 0;
    std::unique_ptr<CPanelLoadScreen> m_pLoadScreen;
    int32_t m_bShowNamesOnSelection = 0;
    // ---- saved games ----
    int32_t m_bAskSaveBeforeLeaving = 0;
    int32_t m_bShutdownAfterSave = 0;
    // ---- end saved games ----
    // ---- front-end shell ----
    std::unique_ptr<CPanel> m_pBackdrop;
    CPanel* m_pCreditsPanel = nullptr;
    CGuiObject* m_pLogoSequence = nullptr;
    // ---- end front-end shell ----
    // ---- new game ----
    int32_t m_nCampaign = 0;
    // ---- end new game ----
    // ---- character selection ----
    CPanel* m_pCharGenPanel = nullptr;
    // ---- end character selection ----
};

// The client application that the app manager owns; null without one.
CQDClientApp* GetQDClientApp();

// The program-wide connection kind (16 a player, 32 a game master), read by the connection code.
int32_t GetClientConnectionKind();
void SetClientConnectionKind(int32_t a_nKind);
// The client world timer's current time.
uint64_t GetClientWorldMicroseconds();

// The start-up's readings of three settings: "Max Memory Usage" in megabytes (16 and more set a
// limit in bytes, counted in 64 bits), "Player Connection Timeout" in seconds (at least 60000
// milliseconds) and "TexturePack" (0 to 3, anything else 0).
int64_t ClientMemoryLimitFromSetting(int32_t a_nMegabytes);
uint32_t ClientConnectionTimeoutFromSetting(uint32_t a_nSeconds);
uint8_t ClientTextureQualityFromSetting(int32_t a_nPack);

// Set once the server has confirmed the login; module announcements before it are skipped.
int32_t GetLoginConfirmed();
void SetLoginConfirmed(int32_t a_bConfirmed);

// Whether the client's connection to its server was made as a game master's (connection kind 32);
// 0 without a connection.
int32_t IsDungeonMasterConnection(CQDClientApp* a_pApp);
