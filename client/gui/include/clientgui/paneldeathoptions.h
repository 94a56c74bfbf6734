// The death options ("DTH_DEATHOPTS"), which the server opens over play.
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
