// CPanelDeathOptions ("DTH_DEATHOPTS"): shown when the player's creature has died. It tells why and
// offers to load a saved game, respawn (37/1), wait for help (multiplayer: 60 seconds, or until a
// key or mouse button) or leave the game. The server's death message makes it (the in-game GUI
// holds it in its death-panel slot) and may take the respawn and wait choices away and set the
// text; it plays the death music over the area's, which comes back with the respawn when it had
// been playing.
//
// Ownership: the in-game GUI owns the panel; the panel owns the skip catcher of a running wait,
// which goes exactly once: when the wait ends by a key, when the creature is raised, or with the
// panel.
#pragma once

#include <cstdint>
#include <memory>

#include "guitoolkit/guilabel.h"
#include "guitoolkit/guiskipcatcher.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "guitoolkit/panelmessage.h"
#include "tavbase/tavstring.h"

class CPanelWaitMessage;

class CPanelDeathOptions : public CPanelCentered {
public:
    static constexpr uint32_t kSinglePlayerText = 66219;
    static constexpr uint32_t kAskExit = 10308;
    static constexpr uint32_t kAskExitWithOthers = 53250;
    static constexpr uint32_t kAskSaveFirst = 58259;
    static constexpr uint32_t kWaitForServer = 53249;
    static constexpr float kWaitSeconds = 60.0f;
    static constexpr int32_t kAdministratorRole = 64;
    static constexpr const char* kDeathMusic = "mus_s_death";
    static constexpr uint8_t kMusicChannel = 9;

    // The buttons by their layout names.
    enum EButton : int32_t { kRespawn = 0, kWait = 1, kLoad = 2, kExit = 3, kButtons = 4 };
    static const char* ButtonName(int32_t a_nButton)
    {
        static const char* const s_apNames[kButtons] = {"RespawnButton", "WaitButton", "LoadButton", "ExitButton"};
        return a_nButton >= 0 && a_nButton < kButtons ? s_apNames[a_nButton] : "";
    }

    // Ends a target pick the player had started.
    CPanelDeathOptions();
    ~CPanelDeathOptions() override;

    void Refresh() override;
    int32_t Update(float a_fSeconds) override;

    void OnLayoutLoaded();
    // The button is disabled and taken out of the panel.
    void RemoveButton(int32_t a_nButton);
    int32_t HasButton(int32_t a_nButton) const
    {
        return a_nButton >= 0 && a_nButton < kButtons ? m_abButtonPresent[a_nButton] : 0;
    }
    void HideRespawn() { RemoveButton(kRespawn); }
    void HideWait() { RemoveButton(kWait); }
    void SetMessage(const CTavString& a_sText);

    void OnLoadClicked();
    void OnLoadPanelClosed(uint32_t a_nResult);
    void OnRespawnClicked();
    void OnWaitClicked();
    void OnWaitEnded();
    void OnExitClicked();
    void OnExitConfirmed(uint32_t a_nResult);
    void OnSaveConfirmed(uint32_t a_nResult);
    void LeaveOrShutDown();

    float GetWaitCountdown() const { return m_fWaitCountdown; }
    CGuiSkipCatcher* GetWaitCatcher() const { return m_pWaitCatcher.get(); }
    CPanelOkCancel* GetPrompt() const { return m_prompt.get(); }
    CPanelOkCancel* GetSavePrompt() const { return m_savePrompt.get(); }
    CPanelWaitMessage* GetWaitMessage() const { return m_waitMessage.get(); }
    int32_t HasOthersPresent() const { return m_bOthersPresent; }
    int32_t HadAreaMusic() const { return m_bAreaMusicWasPlaying; }

    // The "Message" text.
    CTavString m_sMessage;
    int32_t m_abButtonPresent[kButtons] = {1, 1, 1, 1};
    CGuiLabel m_message{-1};
    CGuiTextButton m_aButtons[kButtons];

private:
    // The in-game GUI lets go of this panel and deletes it; a panel it does not hold only closes.
    void Dismiss();
    void Ask(uint32_t a_nStrRef, void (CPanelDeathOptions::*a_pAnswer)(uint32_t));

    float m_fWaitCountdown = -1.0f;
    int32_t m_bOthersPresent = 0;
    std::unique_ptr<CGuiSkipCatcher> m_pWaitCatcher;
    int32_t m_bAreaMusicWasPlaying = 0;
    int32_t m_bBound = 0;
    CPanelHandle<CPanelOkCancel> m_prompt;
    // The question whether to save the character first (asked while the exit question closes).
    CPanelHandle<CPanelOkCancel> m_savePrompt;
    CPanelHandle<CPanelWaitMessage> m_waitMessage;
};
