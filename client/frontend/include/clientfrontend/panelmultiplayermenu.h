// CPanelMultiplayerMenu ("PRE_MULTIPLAYER"): after the multiplayer login, host a new game, host a
// saved game, or join a game from the internet or the LAN server list. Each choice hands over
// and deletes the menu; Cancel, and the cancel slot the GUI runs when the front end is reset, bring
// the main menu back.
#pragma once

#include <cstdint>

#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"

class CPanelMultiplayerMenu final : public CPanelCentered {
public:
    enum EButton : int32_t { kNew = 0, kLoad, kInternet, kLan, kCancel, kButtons };
    static constexpr const char* kButtonTags[kButtons] = {"NewButton", "LoadButton", "IntJoinButton", "LANJoinButton",
                                                          "CancelButton"};

    CPanelMultiplayerMenu();

    void OnModelLoaded() override;
    // As Cancel; handled.
    int OnEscape() override;

    void OnNew();
    void OnLoad();
    void OnInternetJoin();
    void OnLanJoin();
    void OnCancel();

    CGuiLayoutTextButton m_aButtons[kButtons];

private:
    void CloseAndDelete();
};
