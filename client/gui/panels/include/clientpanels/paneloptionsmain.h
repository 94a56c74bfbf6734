// CPanelOptionsMain ("OPTIONS_MAIN"): the options menu of a running game, and the way out of it.
// It pauses a single-player game while open, opens the video, sound, controls and game options,
// saves the character on the server, and leaves the game behind a question that knows whether
// others play on a game this client hosts (then the hosted server shuts down first, with
// CPanelWaitMessage up until it is gone). The in-game GUI toggles it; the client app asks its exit
// question directly when the window is closed.
//
// Ownership: the menu deletes itself when it closes; its sub-panels delete themselves and are
// held through handles, so that the menu never touches one that is gone.
#pragma once

#include <cstdint>

#include "guitoolkit/guibutton.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "guitoolkit/panelmessage.h"
#include "lumarin/safepointer.h"

class CPanelOptionsControls;
class CPanelOptionsGame;
class CPanelOptionsSound;
class CPanelOptionsVideo;

// An OK message that closes itself once the in-process server is gone.
class CPanelWaitMessage : public CPanelOk {
public:
    static constexpr uint32_t kWaitCaption = 67602;

    explicit CPanelWaitMessage(uint32_t a_nStrRef) : CPanelOk(a_nStrRef, kWaitCaption) {}

    int32_t Update(float a_fSeconds) override;
    int OnEscape() override;
};

class CPanelOptionsMain : public CPanelCentered {
public:
    static constexpr const char* kLayout = "OPTIONS_MAIN";
    static constexpr uint32_t kAskExit = 10308;
    static constexpr uint32_t kAskExitWithOthers = 53250;
    static constexpr uint32_t kAskSaveFirst = 58259;
    static constexpr uint32_t kWaitForServer = 53249;
    static constexpr uint32_t kCharacterSaved = 215;
    static constexpr uint32_t kSaveCharacterCaption = 6560;
    static constexpr uint8_t kPauseFlagServer = 2;

    CPanelOptionsMain();
    ~CPanelOptionsMain() override;

    void Refresh() override;
    void OnOpened() override;
    void OnClose(uint32_t a_nResult) override;
    int OnEscape() override;

    void BindControls();
    void OnVideo();
    void OnSound();
    void OnControls();
    void OnGame();
    void OnLoad();
    void OnSave();
    void OnResume();
    void OnChildClosed(uint32_t a_nResult);
    void OnLoadGameClosed(uint32_t a_nResult);
    void OnSaveGameClosed(uint32_t a_nResult);
    void OnSaveCharacter();
    void ConfirmExit();
    void OnExitPrompt(uint32_t a_nResult);
    void ShutDownHostedGame();
    void OnShutDownPrompt(uint32_t a_nResult);
    void OnWaitClosed(uint32_t a_nResult);
    // Closes the menu, undoing what its open sub-panels changed and did not save.
    void CloseAll();

    static int32_t IsQuitPromptOpen() { return s_bQuitPromptOpen; }
    int32_t HasOtherPlayers() const { return m_bOtherPlayers; }
    int32_t IsPauseRequested() const { return m_bPauseRequested; }
    CPanelOkCancel* GetQuitPrompt() const { return m_quitPrompt.get(); }
    CPanelWaitMessage* GetWaitMessage() const { return m_wait.get(); }
    CPanelOkCancel* GetSavePrompt() const { return m_savePrompt.get(); }
    CPanelOptionsVideo* GetVideoPanel() const { return m_video.get(); }
    CPanelOptionsSound* GetSoundPanel() const { return m_sound.get(); }
    CPanelOptionsControls* GetControlsPanel() const { return m_controls.get(); }
    CPanelOptionsGame* GetGamePanel() const { return m_game.get(); }
    // The load or save panel opened from the menu (the client app owns it); null when none.
    CPanel* GetLoadSavePanel() const { return m_loadSaveAlive.Get() != nullptr ? m_pLoadSave : nullptr; }

    CGuiLabel m_buildLabel{1};
    CGuiTextButton m_loadButton;
    CGuiTextButton m_saveButton;
    CGuiTextButton m_saveCharacterButton;
    CGuiTextButton m_videoButton;
    CGuiTextButton m_soundButton;
    CGuiTextButton m_controlsButton;
    CGuiTextButton m_exitButton;
    CGuiTextButton m_resumeButton;
    CGuiTextButton m_gameButton;
    CGuiButton m_xButton;

private:
    void OpenChild(CPanelTop* a_pChild);
    // The app's load or save panel reports to the menu, which hides until it closes.
    void TakeLoadSavePanel(CPanel* a_pPanel, void (CPanelOptionsMain::*a_pClosed)(uint32_t));
    void ForgetLoadSavePanel();
    void ForgetClosedChildren();

    static inline int32_t s_bQuitPromptOpen = 0;
    int32_t m_bBound = 0;
    int32_t m_bPauseRequested = 0;
    int32_t m_bOtherPlayers = 0;
    CPanelHandle<CPanelOptionsVideo> m_video;
    CPanelHandle<CPanelOptionsSound> m_sound;
    CPanelHandle<CPanelOptionsControls> m_controls;
    CPanelHandle<CPanelOptionsGame> m_game;
    CPanelHandle<CPanelOkCancel> m_quitPrompt;
    CPanelHandle<CPanelWaitMessage> m_wait;
    // The question whether to save the character before the hosted game shuts down.
    CPanelHandle<CPanelOkCancel> m_savePrompt;
    CPanel* m_pLoadSave = nullptr;
    SafePointer<CGuiObjectLife> m_loadSaveAlive;
};
