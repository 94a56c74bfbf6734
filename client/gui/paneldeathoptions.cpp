/*
 * Shows the choices after the player's death: respawn, wait, load a game or exit. A choice that
 * needs an answer hides the panel and opens another one, whose done callback either brings this
 * panel back or carries the choice out. Waiting hides it too, with Update counting down and a
 * catcher listening for a skip. Leaving runs through up to two questions before it ends the game
 * or asks the server to shut down. Dismiss can delete the panel, so nothing may touch its members
 * afterwards.
 */
#include "clientgui/paneldeathoptions.h"

#include "client/qdcplayer.h"
#include "clientapp/clientprogram.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clienthud/qdguiingame.h"
#include "clientpanels/paneloptionsmain.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcambientsound.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "guitoolkit/guiman.h"
#include "lumarin/safepointer.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tlktable.h"
#include "sound/tavsound.h"
#include "tavbase/resref.h"

namespace paneldeathoptions_cpp {

constexpr uint32_t kInvalidObject = 0x7f000000u;
constexpr uint32_t kOkCaption = 8274;
constexpr uint32_t kCancelCaption = 8275;

bool IsMultiplayer()
{
    return g_pAppManager != nullptr && g_pAppManager->m_bMultiplayer;
}

CQDCArea* CurrentArea()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    return l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
}

CQDCMessage* Message()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
}

}  // namespace paneldeathoptions_cpp

CPanelDeathOptions::CPanelDeathOptions()
{
    SetLayoutName("DTH_DEATHOPTS");
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        l_pApp->ClearTargetPicker();
    }
}

CPanelDeathOptions::~CPanelDeathOptions()
{
    // The other panels are cut loose, callback and owner both, since one that outlives this panel
    // would otherwise call into a destroyed object.
    m_pWaitCatcher.reset();
    for (CPanelTop* l_pPanel : {static_cast<CPanelTop*>(m_prompt.get()), static_cast<CPanelTop*>(m_savePrompt.get()),
                                static_cast<CPanelTop*>(m_waitMessage.get())}) {
        if (l_pPanel != nullptr) {
            l_pPanel->m_done.Clear();
            l_pPanel->m_pOwner = nullptr;
        }
    }
}

void CPanelDeathOptions::Refresh()
{
    CPanelCentered::Refresh();
    // Controls are bound on the first refresh only; a second binding would stop the music again
    // and record it as not playing.
    if (m_bBound == 0) {
        OnLayoutLoaded();
    }
}

void CPanelDeathOptions::OnLayoutLoaded()
{
    using namespace paneldeathoptions_cpp;
    m_bBound = 1;
    m_message.m_nFlags |= kFlagFixedBox;
    m_message.BindByTag(this, "Message");
    // Entries stand in button index order, the same index that ButtonName and m_abButtonPresent
    // use, so a new button has to be placed alike in all three.
    void (CPanelDeathOptions::*const l_apClicks[kButtons])() = {
        &CPanelDeathOptions::OnRespawnClicked, &CPanelDeathOptions::OnWaitClicked, &CPanelDeathOptions::OnLoadClicked,
        &CPanelDeathOptions::OnExitClicked};
    for (int32_t i = 0; i < kButtons; ++i) {
        m_aButtons[i].BindByTag(this, ButtonName(i));
        m_aButtons[i].SetClickCallback(this, l_apClicks[i]);
        // A button may have been removed before the layout was bound; the removal is repeated now
        // that it has a model to dislodge.
        if (m_abButtonPresent[i] == 0) {
            RemoveButton(i);
        }
    }
    // Single player loses the wait button and gets its own text. In multiplayer a client without
    // the administrator role still sees the load button, but disabled.
    if (!IsMultiplayer()) {
        RemoveButton(kWait);
        SetMessage(g_pTlkTable != nullptr ? g_pTlkTable->FetchText(kSinglePlayerText) : CTavString());
    } else if ((GetClientConnectionKind() & kAdministratorRole) == 0) {
        m_aButtons[kLoad].SetEnabled(0);
    }
    if (CQDCArea* l_pArea = CurrentArea()) {
        CQDCAmbientSound* l_pSound = l_pArea->GetAmbientSound();
        // Must be read before StopMusic below. OnRespawnClicked hands the answer to PlayMusic.
        m_bAreaMusicWasPlaying = l_pSound != nullptr && (l_pSound->m_bMusicOn != 0 || l_pSound->m_bBattleMusicOn != 0);
        if (l_pSound != nullptr) {
            l_pSound->StopMusic();
        }
        if (g_pTavSound != nullptr) {
            g_pTavSound->PlaySoundResource(CResRef(kDeathMusic), kMusicChannel, 0, 0);
        }
    }
}

void CPanelDeathOptions::RemoveButton(int32_t a_nButton)
{
    if (a_nButton < 0 || a_nButton >= kButtons) {
        return;
    }
    m_abButtonPresent[a_nButton] = 0;
    m_aButtons[a_nButton].SetEnabled(0);
    m_aButtons[a_nButton].DislodgeModel();
}

void CPanelDeathOptions::SetMessage(const CTavString& a_sText)
{
    m_sMessage = a_sText;
    m_message.m_text.SetText(a_sText);
}

// A negative countdown means that no wait is running. With 0.05 seconds left, a step of 0.1 gives
// -0.05, so the panel reappears and updates stop.
int32_t CPanelDeathOptions::Update(float a_fSeconds)
{
    if (m_fWaitCountdown < 0.0f) {
        return kUpdateStop;
    }
    m_fWaitCountdown -= a_fSeconds;
    CQDClientApp* l_pApp = GetQDClientApp();
    if (const CQDCCreature* l_pCreature = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr) {
        bool l_bRaised = false;
        // One nonzero state flag on the player's creature is enough to end the wait early.
        for (const int32_t l_bFlag : l_pCreature->m_abStateFlags) {
            l_bRaised = l_bRaised || l_bFlag != 0;
        }
        if (l_bRaised) {
            Unhide();
            // Deletes this panel with its catcher.
            Dismiss();
            return kUpdateStop;
        }
    }
    if (m_fWaitCountdown < 0.0f) {
        // The catcher stays: the next key or mouse button ends the wait.
        Unhide();
        return kUpdateStop;
    }
    return 0;
}

// When the HUD owns this panel, it is taken off the GUI manager first and then released, so the
// manager is not left with a dangling pointer. Otherwise the wait is cancelled and the panel
// simply closes.
void CPanelDeathOptions::Dismiss()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGuiInGame* l_pGui = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
    if (l_pGui != nullptr && l_pGui->m_pDeathOptions.get() == this) {
        if (CGuiMan* l_pGuiMan = GetClientProgram().m_pGuiMan.get()) {
            l_pGuiMan->RemoveTopPanel(this);
        }
        l_pGui->m_pDeathOptions.reset();
        return;
    }
    m_pWaitCatcher.reset();
    m_fWaitCountdown = -1.0f;
    CloseOnTop(0);
}

void CPanelDeathOptions::OnLoadClicked()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CPanel* l_pLoad = l_pApp != nullptr ? l_pApp->ShowLoadGamePanel(1) : nullptr;
    // If no load panel opens, the method returns before Hide, so the player still has the death
    // choices in view.
    if (l_pLoad == nullptr) {
        return;
    }
    if (auto* l_pTop = dynamic_cast<CPanelTop*>(l_pLoad)) {
        l_pTop->m_pOwner = this;
    }
    l_pLoad->SetDoneCallback(this, &CPanelDeathOptions::OnLoadPanelClosed);
    Hide();
}

void CPanelDeathOptions::OnLoadPanelClosed(uint32_t a_nResult)
{
    // The load panel is being torn down, not answered, so this panel is neither shown nor
    // dismissed. The other answer callbacks begin with the same test.
    if (a_nResult == kResultDestroyed || a_nResult == kResultShutdown) {
        return;
    }
    if (a_nResult == 1) {
        Dismiss();
        return;
    }
    Unhide();
}

void CPanelDeathOptions::OnRespawnClicked()
{
    if (CQDCMessage* l_pMessage = paneldeathoptions_cpp::Message()) {
        l_pMessage->SendDeathMessage();
    }
    if (CQDCArea* l_pArea = paneldeathoptions_cpp::CurrentArea()) {
        if (CQDCAmbientSound* l_pSound = l_pArea->GetAmbientSound()) {
            l_pSound->PlayMusic(m_bAreaMusicWasPlaying);
        }
    }
    // Comes last, because the music flag is a member and Dismiss may delete the panel.
    Dismiss();
}

void CPanelDeathOptions::OnWaitClicked()
{
    // An existing catcher means that a wait has not been ended yet, so another click neither
    // restarts the countdown nor replaces the catcher.
    if (m_pWaitCatcher != nullptr) {
        return;
    }
    m_fWaitCountdown = kWaitSeconds;
    Hide();
    m_pWaitCatcher = std::make_unique<CGuiSkipCatcher>();
    m_pWaitCatcher->SetSkipCallback(this, &CPanelDeathOptions::OnWaitEnded);
    StartUpdates();
}

void CPanelDeathOptions::OnWaitEnded()
{
    // Called by the catcher itself, which touches nothing of its own after its callback.
    m_pWaitCatcher.reset();
    // The negative value makes the next Update stop at its first test.
    m_fWaitCountdown = -1.0f;
    Unhide();
}

// Owner and callback are set before the question is shown. The answer returns through a_pAnswer
// with the result code.
void CPanelDeathOptions::Ask(uint32_t a_nStrRef, void (CPanelDeathOptions::*a_pAnswer)(uint32_t))
{
    auto* l_pPrompt = new CPanelOkCancel();
    m_prompt.reset(l_pPrompt);
    l_pPrompt->m_pOwner = this;
    l_pPrompt->SetDoneCallback(this, a_pAnswer);
    l_pPrompt->ShowStrRef(a_nStrRef, paneldeathoptions_cpp::kOkCaption, paneldeathoptions_cpp::kCancelCaption);
}

void CPanelDeathOptions::OnExitClicked()
{
    using namespace paneldeathoptions_cpp;
    // One exit question at a time: while the handle still holds a prompt, further clicks are
    // ignored.
    if (m_prompt.get() != nullptr) {
        return;
    }
    // Worked out afresh for each exit, and used again in LeaveOrShutDown. It stays 0 when hosting
    // is not allowed.
    m_bOthersPresent = 0;
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp != nullptr && l_pApp->IsHostingAllowed() != 0) {
        const CQDCCreature* l_pOwn = l_pApp->GetPlayerCreature();
        const uint32_t l_oidOwn = l_pOwn != nullptr && l_pOwn->m_idSelf != kInvalidObject ? l_pOwn->m_idSelf
                                                                                         : l_pApp->GetPlayerCreatureId();
        // A single listed player with another creature id is enough: with own id 10 and players 10
        // and 12, the loop stops at 12 and the question that mentions others is asked.
        for (const std::unique_ptr<CQDCPlayer>& r_pPlayer : l_pApp->GetInternal()->m_aPlayerList) {
            if (r_pPlayer->m_nCreatureId != l_oidOwn) {
                m_bOthersPresent = 1;
                break;
            }
        }
    }
    Ask(m_bOthersPresent != 0 ? kAskExitWithOthers : kAskExit, &CPanelDeathOptions::OnExitConfirmed);
    Hide();
}

void CPanelDeathOptions::OnExitConfirmed(uint32_t a_nResult)
{
    if (a_nResult == kResultDestroyed || a_nResult == kResultShutdown) {
        return;
    }
    // Cancelling brings back the panel that OnExitClicked hid.
    if (a_nResult != CPanelMessageBase::kResultOk) {
        Unhide();
        return;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        return;
    }
    // A single-player game with its server in this program ends at once, without the question
    // about saving.
    if (g_pAppManager != nullptr && g_pAppManager->GetServerApp() != nullptr && !paneldeathoptions_cpp::IsMultiplayer()) {
        l_pApp->EndGame();
        return;
    }
    // The save question is asked only inside an area, with no load screen up and when the
    // application wants it; otherwise leaving goes straight on.
    if (paneldeathoptions_cpp::CurrentArea() != nullptr && l_pApp->GetInternal()->m_bLoadScreenUp == 0 &&
        l_pApp->IsAskSaveBeforeLeaving() != 0) {
        // The exit question is still closing: the second one takes its own handle.
        auto* l_pPrompt = new CPanelOkCancel();
        m_savePrompt.reset(l_pPrompt);
        l_pPrompt->m_pOwner = this;
        l_pPrompt->SetDoneCallback(this, &CPanelDeathOptions::OnSaveConfirmed);
        l_pPrompt->ShowStrRef(kAskSaveFirst, paneldeathoptions_cpp::kOkCaption, paneldeathoptions_cpp::kCancelCaption);
        return;
    }
    LeaveOrShutDown();
}

void CPanelDeathOptions::OnSaveConfirmed(uint32_t a_nResult)
{
    if (a_nResult == kResultDestroyed || a_nResult == kResultShutdown) {
        return;
    }
    // Declining here refuses only the save, not the exit, so leaving continues.
    if (a_nResult != CPanelMessageBase::kResultOk) {
        LeaveOrShutDown();
        return;
    }
    if (CQDCMessage* l_pMessage = paneldeathoptions_cpp::Message()) {
        l_pMessage->SendInputMinor31();
    }
    // This method does not leave by itself; it sets the shutdown to follow the save.
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        l_pApp->SetShutdownAfterSave(1);
    }
}

// Ends the game directly when nobody else is present. Otherwise the server is told to shut down
// first, and the game ends when the wait message closes.
void CPanelDeathOptions::LeaveOrShutDown()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        return;
    }
    if (m_bOthersPresent == 0) {
        l_pApp->EndGame();
        return;
    }
    if (CQDCMessage* l_pMessage = paneldeathoptions_cpp::Message()) {
        l_pMessage->SendShutDownServer();
    }
    auto* l_pWait = new CPanelWaitMessage(kWaitForServer);
    m_waitMessage.reset(l_pWait);
    l_pWait->m_pOwner = this;
    // The callback captures nothing and gets null data, so it does not depend on this panel. It
    // ignores the result code: however the message closes, the game ends.
    l_pWait->SetDoneCallback(
        [](CPanel*, uint32_t, void*) {
            if (CQDClientApp* l_pGameApp = GetQDClientApp()) {
                l_pGameApp->EndGame();
            }
        },
        nullptr);
    l_pWait->OpenOnTop();
    l_pWait->StartUpdates();
}
