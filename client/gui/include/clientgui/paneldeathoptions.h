// The in-game panels that the server opens over play: the death options ("DTH_DEATHOPTS"), the
// invitation into another player's party ("PARTY_INVITATION") and the timed event's progress
// ("PNL_PLRTIMEDEVNT").
#pragma once

#include <cstdint>

#include "clientgui/panel.h"
#include "tavbase/tavstring.h"

class CPanelDeathOptions : public CPanelTop {
public:
    CPanelDeathOptions() { SetLayoutName("DTH_DEATHOPTS"); }
    // The buttons by their layout names.
    enum EButton : int32_t { kRespawn = 0, kWait = 1, kLoad = 2, kExit = 3, kButtons = 4 };
    static const char* ButtonName(int32_t a_nButton)
    {
        static const char* const s_apNames[kButtons] = {"RespawnButton", "WaitButton", "LoadButton", "ExitButton"};
        return a_nButton >= 0 && a_nButton < kButtons ? s_apNames[a_nButton] : "";
    }
    // The button is disabled and taken out of the panel.
    void RemoveButton(int32_t a_nButton)
    {
        if (a_nButton >= 0 && a_nButton < kButtons) {
            m_abButtonPresent[a_nButton] = 0;
        }
    }
    int32_t HasButton(int32_t a_nButton) const
    {
        return a_nButton >= 0 && a_nButton < kButtons ? m_abButtonPresent[a_nButton] : 0;
    }

    // The "Message" text.
    CTavString m_sMessage;
    int32_t m_abButtonPresent[kButtons] = {1, 1, 1, 1};
};

class CPanelPartyInvitation : public CPanel {
public:
    explicit CPanelPartyInvitation(const CTavString& a_sPlayer) : m_sPlayer(a_sPlayer) {}

    CTavString m_sPlayer;
};

class CPanelTimedEvent : public CPanel {
public:
    // The label's talk-table text (-1 for none) and the progress over the duration in seconds.
    CPanelTimedEvent(int32_t a_nLabel, float a_fSeconds) : m_nLabel(a_nLabel), m_fSeconds(a_fSeconds) {}

    int32_t m_nLabel;
    float m_fSeconds;
    float m_fElapsed = 0.0f;
};
