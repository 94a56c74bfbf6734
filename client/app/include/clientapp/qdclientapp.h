// CQDClientApp: the public face of the game client. The app manager owns the one instance; every
// part of the client reaches the client's state through it. It is the client's implementation of
// the application interface that the network layer and the shared game code talk to (and of the
// services the app manager asks of the client for the server), and it forwards nearly everything
// to its internal object.
#pragma once

#include <cstdint>
#include <memory>

#include "serverapp/qdclienthost.h"
#include "tavbase/tavstring.h"

class CQDClientAppInternal;
class CQDClientConnectTarget;
class CQDClientOptions;
class CQDCModule;
class CQDWorldTimer;
class CQDCMessage;
class CQDGameObject;
class CQDCCreature;
class CQDGuiInGame;
class CQDClientAIList;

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
    void Shutdown();
    void Uninitialize();
    // Activation (1) acquires the input devices; deactivation (0) releases them and forgets held input.
    void SetActive(int32_t a_bActive);
    // Disconnects from the server and posts the quit message with exit code 0.
    void Quit();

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
    CQDOnlineServices* GetOnlineServices() override;
    void UpdateMainWindowTitle() override;
    void SaveScreenshot(const CTavString& a_sFile, int32_t a_nSize) override;
    void ShowDebuggerWaitPanel() override;
    void HideDebuggerWaitPanel() override;
    bool IsFullScreen() override;
    void PassFrameToServer(const uint8_t* a_pBytes, uint32_t a_nLength);
    uint32_t GetStartTick() const;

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
    const CTavString& GetCaptureFile() const;
    CQDClientConnectTarget* GetConnectTarget();
    CQDClientConnectTarget* GetConnectTargetIfAny() const;

    // ---- Services of the internal object (null while absent) ----
    CQDClientAppInternal* GetInternal() const { return m_pInternal.get(); }
    CQDClientOptions* GetOptions() const;
    CQDCMessage* GetClientMessage() const;
    CQDCModule* GetModule() const;
    CQDWorldTimer* GetWorldTimer() const;
    CQDWorldTimer* GetTimeStopTimer() const;
    CQDGuiInGame* GetGuiInGame() const;
    CQDClientAIList* GetAIList() const;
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
    int32_t AreCheatsEnabled() const;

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
    int32_t GetQuitConfirmed() const;
    void SetQuitConfirmed(int32_t a_bQuit);
    void RequestReturnToMainMenu(int32_t a_bReturn);
    void RequestScreenshot(const CTavString& a_sName);
    int32_t IsShellUp() const;
    // Opens the start-up panels: the main menu is up.
    void StartShell();
    int IsMoviePlaying() const { return 0; }
    // The window's close request once the main menu is up: the in-game options panel opens.
    void ShowInGameOptions();
    // Forgets the held movement keys and mouse buttons.
    void ClearClientHeldInput();

    // ---- Pieces of the frame that the rest of the client fills in ----
    // Moves the load screen on: a finished module load ends it.
    void UpdateLoadScreen();
    // Back to the main menu from a game.
    void ReturnToMainMenu();
    void UpdateCameraFromInput();
    void UpdateSoundListener();

private:
    std::unique_ptr<CQDClientAppInternal> m_pInternal;
    CTavString m_sNewDMModuleName;
    CTavString m_sNewModuleName;
    int32_t m_bTestModule = 0;
    int32_t m_nWord1 = 0;
    int32_t m_nWord2 = 0;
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
