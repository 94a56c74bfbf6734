/*
 * Runs the options menu of a game: it opens sub-panels over itself, hides meanwhile and comes back
 * when their done callbacks report. Outside multiplayer it asks the server to pause on opening and
 * to go on when it closes. Leaving starts with a quit prompt and then, depending on the server,
 * the current area and the other players, ends the game, asks about saving first, or has the
 * server shut down and waits for it. Panels can delete themselves, so the handles to them are read
 * again before each use.
 */
#include "clientpanels/paneloptionsmain.h"

#include <string>

#include "client/qdcplayer.h"
#include "clientapp/clientprogram.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientpanels/panelloadgame.h"
#include "clientpanels/paneloptionscontrols.h"
#include "clientpanels/paneloptionsgame.h"
#include "clientpanels/paneloptionskeys.h"
#include "clientpanels/paneloptionssound.h"
#include "clientpanels/paneloptionsvideo.h"
#include "clientpanels/panelvideomodes.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "guitoolkit/guiman.h"
#include "serverapp/qdappmanager.h"
#include "sound/tavsound.h"
#include "tavbase/tavbase.h"

namespace paneloptionsmain_cpp {

// An own creature with this id is taken as having none, and ConfirmExit uses the app's player
// creature id instead.
constexpr uint32_t kInvalidObject = 0x7f000000u;

CQDClientApp* App() { return GetQDClientApp(); }

// Null without a client app, so each sender tests the result before using it.
CQDCMessage* Message()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
}

bool HasServer() { return g_pAppManager != nullptr && g_pAppManager->GetServerApp() != nullptr; }
bool IsMultiplayer() { return g_pAppManager != nullptr && g_pAppManager->m_bMultiplayer; }
bool IsHosting() { return App() != nullptr && App()->IsHostingMultiplayer(); }

}  // namespace paneloptionsmain_cpp

// ---- CPanelWaitMessage ----

int32_t CPanelWaitMessage::Update(float a_fSeconds)
{
    CPanelOk::Update(a_fSeconds);
    if (!paneloptionsmain_cpp::HasServer()) {
        // The result reaches the menu's OnWaitClosed, which ends the game whatever the value is.
        // The panel is being deleted here, so its members must not be used after this call.
        CloseOnTopAndDelete(0);
        return kUpdateStop;
    }
    return 0;
}

// Escape ends the waiting, not the shutdown: OnWaitClosed treats this result like any other and
// ends the game on the client.
int CPanelWaitMessage::OnEscape()
{
    CloseOnTopAndDelete(1);
    return 1;
}

// ---- CPanelOptionsMain ----

CPanelOptionsMain::CPanelOptionsMain()
{
    SetLayoutResRef(CResRef(kLayout));
    // Closing the menu also deletes it, so CloseOnTop has to be the last thing a method here does.
    SetDeleteOnClose();
    if (CQDClientApp* l_pApp = paneloptionsmain_cpp::App()) {
        l_pApp->ClearTargetPicker();
    }
}

CPanelOptionsMain::~CPanelOptionsMain()
{
    // Sub-panels still open must not report to a menu that is gone; their handles delete them.
    for (CPanelTop* l_pPanel : std::initializer_list<CPanelTop*>{m_video.get(), m_sound.get(), m_controls.get(),
                                                                  m_game.get(), m_quitPrompt.get(), m_wait.get(),
                                                                  m_savePrompt.get()}) {
        if (l_pPanel != nullptr) {
            l_pPanel->m_done.Clear();
            l_pPanel->m_pOwner = nullptr;
        }
    }
    // The flag is static and outlives this menu. Left set, it would make ConfirmExit of the next
    // menu return at once.
    if (m_quitPrompt.get() != nullptr) {
        s_bQuitPromptOpen = 0;
    }
    // The client opened this panel and closes it, so it is only detached here, not deleted.
    if (CPanel* l_pLoadSave = GetLoadSavePanel()) {
        l_pLoadSave->SetDoneCallback(nullptr, nullptr);
        if (auto* l_pTop = dynamic_cast<CPanelTop*>(l_pLoadSave)) {
            l_pTop->m_pOwner = nullptr;
        }
    }
}

void CPanelOptionsMain::Refresh()
{
    CPanelCentered::Refresh();
    // Refresh can run more than once, while controls and callbacks need binding just once.
    if (m_bBound == 0) {
        BindControls();
    }
}

void CPanelOptionsMain::BindControls()
{
    m_bBound = 1;
    m_exitButton.BindByTag(this, "ExitButton");
    m_exitButton.SetClickCallback(this, &CPanelOptionsMain::ConfirmExit);
    m_videoButton.BindByTag(this, "VideoOptionsButton");
    m_videoButton.SetClickCallback(this, &CPanelOptionsMain::OnVideo);
    m_soundButton.BindByTag(this, "SoundOptionsButton");
    m_soundButton.SetClickCallback(this, &CPanelOptionsMain::OnSound);
    // OnSound tests the button's state again, so the panel also stays shut if the handler is
    // reached in another way.
    m_soundButton.SetEnabled(GetClientProgram().m_bSoundDisabled == 0 ? 1 : 0);
    m_controlsButton.BindByTag(this, "ControlsButton");
    m_controlsButton.SetClickCallback(this, &CPanelOptionsMain::OnControls);
    m_gameButton.BindByTag(this, "GameButton");
    m_gameButton.SetClickCallback(this, &CPanelOptionsMain::OnGame);
    m_resumeButton.BindByTag(this, "ResumeGameButton");
    m_resumeButton.SetClickCallback(this, &CPanelOptionsMain::OnResume);
    m_xButton.BindByTag(this, "XButton");
    m_xButton.SetClickCallback(this, &CPanelOptionsMain::OnResume);
    m_loadButton.BindByTag(this, "LoadButton");
    m_loadButton.SetClickCallback(this, &CPanelOptionsMain::OnLoad);
    m_saveButton.BindByTag(this, "SaveButton");
    m_saveButton.SetClickCallback(this, &CPanelOptionsMain::OnSave);
    m_saveCharacterButton.BindByTag(this, "SaveCharButton");
    m_saveCharacterButton.SetClickCallback(this, &CPanelOptionsMain::OnSaveCharacter);
    m_saveCharacterButton.m_text.SetTextByStrRef(kSaveCharacterCaption);
    // Loading and saving belong to the game's host: the server runs in this process.
    const int l_bHosting = paneloptionsmain_cpp::App() != nullptr && paneloptionsmain_cpp::App()->IsHostingAllowed() != 0;
    m_loadButton.SetEnabled(l_bHosting);
    m_saveButton.SetEnabled(l_bHosting);
    m_buildLabel.BindByTag(this, "BuildNumber");
    // Null strings count as empty. A version of "1.2" and a build of "34" would show as "v1.2.34".
    const std::string l_sVersion = std::string("v") + (g_sInstalledVersion.CStr() != nullptr ? g_sInstalledVersion.CStr() : "") +
                                   "." + (g_sBuildNumber.CStr() != nullptr ? g_sBuildNumber.CStr() : "");
    m_buildLabel.m_text.SetText(CTavString(l_sVersion.c_str()));
    m_buildLabel.m_text.SetColor(0.4f, 0.4f, 0.4f, 1.0f);
}

// Asks for a pause only outside multiplayer and only if the server has not paused already.
// m_bPauseRequested records that the pause is this menu's, so OnClose doesn't lift one that was
// there before.
void CPanelOptionsMain::OnOpened()
{
    CQDClientApp* l_pApp = paneloptionsmain_cpp::App();
    if (paneloptionsmain_cpp::IsMultiplayer() || l_pApp == nullptr ||
        l_pApp->GetInternal()->TestPauseFlags(kPauseFlagServer) != 0) {
        return;
    }
    if (CQDCMessage* l_pMessage = paneloptionsmain_cpp::Message()) {
        l_pMessage->SendSetPause(1);
    }
    m_bPauseRequested = 1;
}

void CPanelOptionsMain::OnClose(uint32_t a_nResult)
{
    // At shutdown the game stays as the server has it.
    if (m_bPauseRequested != 0 && a_nResult != kResultShutdown) {
        if (CQDCMessage* l_pMessage = paneloptionsmain_cpp::Message()) {
            l_pMessage->SendSetPause(0);
        }
        m_bPauseRequested = 0;
    }
}

int CPanelOptionsMain::OnEscape()
{
    CloseOnTop(0);
    return 1;
}

void CPanelOptionsMain::OnResume() { CloseOnTop(0); }

// Owner and callback are set before the panel opens, so that a close at any later time is
// reported. The menu hides last, when the child is already up.
void CPanelOptionsMain::OpenChild(CPanelTop* a_pChild)
{
    a_pChild->m_pOwner = this;
    a_pChild->SetDoneCallback(this, &CPanelOptionsMain::OnChildClosed);
    a_pChild->OpenOnTop();
    Hide();
}

void CPanelOptionsMain::OnVideo()
{
    // A handle still set means the panel is open. It reads null once the panel has deleted itself,
    // and then a new one can be made.
    if (m_video.get() == nullptr) {
        m_video.reset(new CPanelOptionsVideo(1));
        OpenChild(m_video.get());
    }
}

void CPanelOptionsMain::OnSound()
{
    if (m_sound.get() == nullptr && m_soundButton.IsEnabled() != 0) {
        m_sound.reset(new CPanelOptionsSound());
        OpenChild(m_sound.get());
    }
}

void CPanelOptionsMain::OnControls()
{
    if (m_controls.get() == nullptr) {
        m_controls.reset(new CPanelOptionsControls());
        OpenChild(m_controls.get());
    }
}

void CPanelOptionsMain::OnGame()
{
    if (m_game.get() == nullptr) {
        m_game.reset(new CPanelOptionsGame(1));
        OpenChild(m_game.get());
    }
}

// The load or save panel the client opened over the menu: the menu hides until it closes.
void CPanelOptionsMain::TakeLoadSavePanel(CPanel* a_pPanel, void (CPanelOptionsMain::*a_pClosed)(uint32_t))
{
    // The client may not have opened a panel; the menu then stays visible, since no callback would
    // come to unhide it.
    if (a_pPanel == nullptr) {
        return;
    }
    if (auto* l_pTop = dynamic_cast<CPanelTop*>(a_pPanel)) {
        l_pTop->m_pOwner = this;
    }
    a_pPanel->SetDoneCallback(this, a_pClosed);
    m_pLoadSave = a_pPanel;
    // The client can delete the panel at any time, so its life is followed beside the plain
    // pointer, which could not show that.
    m_loadSaveAlive.Assign(&a_pPanel->m_life);
    Hide();
}

void CPanelOptionsMain::ForgetLoadSavePanel()
{
    m_pLoadSave = nullptr;
    m_loadSaveAlive.Assign(nullptr);
}

void CPanelOptionsMain::OnLoad()
{
    // Hosting is tested again on the click, because the button's state was set once, when the
    // controls were bound.
    if (CQDClientApp* l_pApp = paneloptionsmain_cpp::App(); l_pApp != nullptr && l_pApp->IsHostingAllowed() != 0) {
        TakeLoadSavePanel(l_pApp->ShowLoadGamePanel(1), &CPanelOptionsMain::OnLoadGameClosed);
    }
}

void CPanelOptionsMain::OnSave()
{
    if (CQDClientApp* l_pApp = paneloptionsmain_cpp::App(); l_pApp != nullptr && l_pApp->IsHostingAllowed() != 0) {
        TakeLoadSavePanel(l_pApp->ShowSaveGamePanel(), &CPanelOptionsMain::OnSaveGameClosed);
    }
}

// Results are not told apart apart from shutdown, where the menu stays hidden.
void CPanelOptionsMain::OnChildClosed(uint32_t a_nResult)
{
    if (a_nResult == kResultShutdown) {
        return;
    }
    // The child that closed is gone or going: the handles that no longer see it read null; the
    // one still alive at this point is the one closing.
    Unhide();
}

// Result 1 closes the menu as well. Destroyed and shutdown leave it untouched, since the panel was
// taken away and not answered, and other results bring the menu back.
void CPanelOptionsMain::OnLoadGameClosed(uint32_t a_nResult)
{
    ForgetLoadSavePanel();
    if (a_nResult == 1) {
        CloseOnTop(0);
    } else if (a_nResult != kResultDestroyed && a_nResult != kResultShutdown) {
        Unhide();
    }
}

// The reverse of loading: only result 2 brings the menu back, while other answers, such as 0 or 1,
// close it.
void CPanelOptionsMain::OnSaveGameClosed(uint32_t a_nResult)
{
    ForgetLoadSavePanel();
    if (a_nResult == 2) {
        Unhide();
    } else if (a_nResult != kResultDestroyed && a_nResult != kResultShutdown) {
        CloseOnTop(0);
    }
}

void CPanelOptionsMain::OnSaveCharacter()
{
    if (CQDCMessage* l_pMessage = paneloptionsmain_cpp::Message()) {
        l_pMessage->SendInputMinor31();
    }
    if (CQDClientApp* l_pApp = paneloptionsmain_cpp::App()) {
        const char l_aColour[] = {'<', 'c', '\x20', '\xFF', '\x20', '>', '\0'};
        l_pApp->AddFeedbackMessage(kCharacterSaved, nullptr, CTavString(l_aColour));
    }
    CloseOnTop(0);
}

void CPanelOptionsMain::ConfirmExit()
{
    // The flag is static, so one quit prompt at most is open, whichever menu asked for it.
    if (s_bQuitPromptOpen != 0) {
        return;
    }
    // Worked out anew for each prompt. It picks the question here and later decides in
    // ShutDownHostedGame whether the server has to be waited for.
    m_bOtherPlayers = 0;
    CQDClientApp* l_pApp = paneloptionsmain_cpp::App();
    if (l_pApp != nullptr && paneloptionsmain_cpp::IsHosting()) {
        const CQDCCreature* l_pOwn = l_pApp->GetPlayerCreature();
        if (l_pOwn != nullptr) {
            const uint32_t l_oidOwn = l_pOwn->m_idSelf != paneloptionsmain_cpp::kInvalidObject
                                          ? l_pOwn->m_idSelf
                                          : l_pApp->GetPlayerCreatureId();
            for (const std::unique_ptr<CQDCPlayer>& r_pPlayer : l_pApp->GetInternal()->m_aPlayerList) {
                // The host is in the player list too, so only an entry with a different creature
                // id counts as another player. One is enough, and the search stops there.
                if (r_pPlayer->m_nCreatureId != l_oidOwn) {
                    m_bOtherPlayers = 1;
                    break;
                }
            }
        }
    }
    auto* l_pPrompt = new CPanelOkCancel();
    m_quitPrompt.reset(l_pPrompt);
    l_pPrompt->m_pOwner = this;
    l_pPrompt->SetDoneCallback(this, &CPanelOptionsMain::OnExitPrompt);
    l_pPrompt->ShowStrRef(m_bOtherPlayers != 0 ? kAskExitWithOthers : kAskExit, 8274, 8275);
    s_bQuitPromptOpen = 1;
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->ShowMousePointer();
    }
    Hide();
}

// Cancel goes back to the menu or calls off the window close. OK takes the first case that fits: a
// local server outside multiplayer ends at once; a module with a current area and no load screen
// goes through the save question or straight to shutdown; otherwise only a pending window close is
// confirmed.
void CPanelOptionsMain::OnExitPrompt(uint32_t a_nResult)
{
    // Cleared before anything can return, so that the player can ask to quit again after a Cancel.
    s_bQuitPromptOpen = 0;
    CQDClientApp* l_pApp = paneloptionsmain_cpp::App();
    if (l_pApp == nullptr) {
        return;
    }
    CQDClientAppInternal& r_in = *l_pApp->GetInternal();
    if (a_nResult != CPanelMessageBase::kResultOk) {
        // The first quit flag says that closing the window brought up the prompt. If it is not
        // set, the question came from the menu, which has to be shown again.
        if (r_in.m_abQuitFlags[0] != 0) {
            // The window close was answered with Cancel: the window stays open.
            r_in.m_abQuitFlags[0] = 0;
            r_in.m_abQuitFlags[1] = 0;
        } else {
            Unhide();
        }
        return;
    }
    if (paneloptionsmain_cpp::HasServer() && !paneloptionsmain_cpp::IsMultiplayer()) {
        l_pApp->EndGame();
        return;
    }
    CQDCModule* l_pModule = l_pApp->GetModule();
    // With no area yet, or with the load screen up, there is no running game to save, so the
    // question is passed over.
    if (l_pModule != nullptr && l_pModule->GetCurrentArea() != nullptr && r_in.m_bLoadScreenUp == 0) {
        if (l_pApp->IsAskSaveBeforeLeaving() != 0) {
            auto* l_pPrompt = new CPanelOkCancel();
            m_savePrompt.reset(l_pPrompt);
            l_pPrompt->m_pOwner = this;
            l_pPrompt->SetDoneCallback(this, &CPanelOptionsMain::OnShutDownPrompt);
            l_pPrompt->ShowStrRef(kAskSaveFirst, 8274, 8275);
            return;
        }
        ShutDownHostedGame();
        return;
    }
    if (r_in.m_abQuitFlags[0] != 0) {
        // Confirms the window close that the first flag asked for; without that flag, nothing
        // happens here.
        r_in.m_abQuitFlags[1] = 1;
    }
}

// Alone, the host ends the game directly. With others connected, the server is told to shut down
// and a wait panel stays up until it has gone.
void CPanelOptionsMain::ShutDownHostedGame()
{
    CQDClientApp* l_pApp = paneloptionsmain_cpp::App();
    if (l_pApp == nullptr) {
        return;
    }
    if (m_bOtherPlayers == 0) {
        l_pApp->EndGame();
        return;
    }
    if (CQDCMessage* l_pMessage = paneloptionsmain_cpp::Message()) {
        l_pMessage->SendShutDownServer();
    }
    auto* l_pWait = new CPanelWaitMessage(kWaitForServer);
    m_wait.reset(l_pWait);
    l_pWait->m_pOwner = this;
    l_pWait->SetDoneCallback(this, &CPanelOptionsMain::OnWaitClosed);
    l_pWait->OpenOnTop();
    // The wait panel notices the end of the server only in its Update, so updates have to be
    // started for it.
    l_pWait->StartUpdates();
}

void CPanelOptionsMain::OnWaitClosed(uint32_t /*a_nResult*/)
{
    if (CQDClientApp* l_pApp = paneloptionsmain_cpp::App()) {
        l_pApp->EndGame();
    }
}

void CPanelOptionsMain::OnShutDownPrompt(uint32_t a_nResult)
{
    // The prompt was removed without an answer, which must be taken neither as a yes nor as a no.
    if (a_nResult == kResultDestroyed || a_nResult == kResultShutdown) {
        return;
    }
    if (a_nResult == CPanelMessageBase::kResultOk) {
        if (CQDCMessage* l_pMessage = paneloptionsmain_cpp::Message()) {
            l_pMessage->SendInputMinor31();
        }
        // The server's answer to the save goes on with the shutdown.
        if (CQDClientApp* l_pApp = paneloptionsmain_cpp::App()) {
            l_pApp->SetShutdownAfterSave(1);
        }
        return;
    }
    // Any other answer leaves without saving but still goes through the shutdown.
    ShutDownHostedGame();
}

// Takes down the whole tree of panels from the inside out, undoing unsaved settings before each
// close. Closing an inner panel calls back into its owner and may delete it, which is why the
// outer handles are read again after every step.
void CPanelOptionsMain::CloseAll()
{
    if (CPanelOptionsVideo* l_pVideo = m_video.get()) {
        if (CPanelOptionsAdvVideo* l_pAdvanced = l_pVideo->GetAdvancedPanel()) {
            l_pAdvanced->RevertSettings();
            l_pAdvanced->CloseOnTop(0);
        }
        if (CPanelVideoModes* l_pModes = l_pVideo->GetModesPanel()) {
            // A video mode already switched to is saved rather than undone.
            if (l_pModes->m_bModeSwitched != 0) {
                l_pModes->SaveSettings();
            }
            l_pModes->CloseOnTop(0);
        }
        if (CPanelOptionsVideo* l_pStill = m_video.get()) {
            l_pStill->RestoreSettings();
            l_pStill->CloseOnTop(0);
        }
    }
    if (CPanelOptionsControls* l_pControls = m_controls.get()) {
        if (CPanelOptionsKeys* l_pKeys = l_pControls->GetKeysPanel()) {
            // Drops key changes that were not saved and deletes the keys panel.
            l_pKeys->OnCancel();
        }
        if (CPanelOptionsControls* l_pStill = m_controls.get()) {
            l_pStill->RevertSettings();
            l_pStill->CloseOnTop(0);
        }
    }
    if (CPanelOptionsSound* l_pSound = m_sound.get()) {
        if (CPanelOptionsAdvSound* l_pAdvanced = l_pSound->GetAdvancedPanel()) {
            if (g_pTavSound != nullptr) {
                // The advanced panel changes the balance while it is open, so the value it kept is
                // put back before it closes.
                g_pTavSound->SetSpatialBalance(l_pAdvanced->m_fKeptBias);
            }
            l_pAdvanced->CloseOnTop(0);
        }
        // The sound panel's Cancel puts the three volumes back, closes on top and deletes it.
        if (CPanelOptionsSound* l_pStill = m_sound.get()) {
            l_pStill->OnCancel();
        }
    }
    if (CPanelOptionsGame* l_pGame = m_game.get()) {
        if (CPanelGorePassword* l_pPassword = l_pGame->GetPasswordPanel()) {
            l_pPassword->OnCancel();
        }
        if (CPanelOptionsGame* l_pStill = m_game.get()) {
            if (CPanelOptionsFeedback* l_pFeedback = l_pStill->GetFeedbackPanel()) {
                l_pFeedback->RevertSettings();
                l_pFeedback->CloseOnTop(0);
            }
        }
        if (CPanelOptionsGame* l_pStill = m_game.get()) {
            l_pStill->RevertSettings();
            l_pStill->CloseOnTop(0);
        }
    }
    if (CPanel* l_pLoadSave = GetLoadSavePanel()) {
        CQDClientApp* l_pApp = paneloptionsmain_cpp::App();
        // The kind of panel is found out while it still exists, because the app has a separate
        // call for closing each one.
        const bool l_bLoad = dynamic_cast<CPanelLoadGame*>(l_pLoadSave) != nullptr;
        ForgetLoadSavePanel();
        // With the callback gone, closing the panel can't reach OnLoadGameClosed or
        // OnSaveGameClosed, which might close or unhide the menu in the middle of this method.
        l_pLoadSave->SetDoneCallback(nullptr, nullptr);
        if (l_pApp != nullptr && l_bLoad) {
            l_pApp->CloseLoadGamePanel(kResultDestroyed);
        } else if (l_pApp != nullptr) {
            l_pApp->CloseSaveGamePanel(kResultDestroyed);
        }
    }
    // The prompt is deleted without an answer, so the static flag is cleared by hand.
    if (m_quitPrompt.get() != nullptr) {
        m_quitPrompt.reset();
        s_bQuitPromptOpen = 0;
    }
    m_savePrompt.reset();
    // Must stay last, since closing deletes the menu whose handles are used above.
    CloseOnTop(0);
}
