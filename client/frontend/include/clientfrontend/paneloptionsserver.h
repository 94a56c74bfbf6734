// The settings of a game this client is about to host, in [Server Options] of ".\qdvplayer.ini":
//
//   CPanelOptionsServer ("OPTIONS_SRV")        server name, player count, player and DM passwords,
//                                              player-versus-player; a companion of the panels
//                                              that start a hosted game
//   CPanelOptionsAdvServer ("OPTIONS_ADV_SRV") administrator password, game port, online listing
//                                              and game room, level range, character rules,
//                                              auto-save and the description "HD0:ServerDesc"
//
// The three passwords are stored protected (CTavIni::WriteProtectedValue) and typed into boxes that
// show '*' for every character; a plain value from before is read and goes back protected at the
// next save. The server reads the same keys when it starts.
#pragma once

#include <cstdint>

#include "clientfrontend/guiselectbutton.h"
#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guieditbox.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guilistbox.h"
#include "guitoolkit/guiscrolledit.h"
#include "guitoolkit/guitabgroup.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/guiviewport.h"
#include "guitoolkit/panel.h"
#include "tavbase/tavstring.h"

// The boxes of these panels take no input-method characters; the number boxes only codes below 58.
void SetPasswordMode(CGuiEditBox& r_box);

class CPanelOptionsServer : public CPanel {
public:
    static constexpr uint32_t kErrorMaxPlayers = 5592;
    static constexpr uint32_t kErrorNoName = 8189;

    CPanelOptionsServer();

    // Every opening: the first binds the controls and reads the settings; each sets the open flag.
    void Refresh() override;
    void OnClose(uint32_t a_nResult) override;

    void BindControls();
    void LoadSettings();
    // 0 when written; else the STRREF of what is wrong, and nothing is written.
    uint32_t SaveSettings();
    void OnAdvanced();
    CTavString GetSessionPassword() const;
    int32_t IsOpen() const { return m_bOpen; }
    void SetOpen(int32_t a_bOpen) { m_bOpen = a_bOpen != 0 ? 1 : 0; }

    CGuiEditBox m_serverName;
    CGuiNumberEditBox m_maxPlayers;
    CGuiEditBox m_playerPassword;
    CGuiEditBox m_dmPassword;
    CGuiSelectButton m_aPVP[3];
    CGuiTabGroup m_pvpGroup;
    CGuiTextButton m_advancedButton;
    int32_t m_bBound = 0;
    int32_t m_bOpen = 0;
};

class CPanelOptionsAdvServer : public CPanelCentered {
public:
    static constexpr int32_t kVisibleRows = 20;
    // "Game Port" is written only as a number of 1 to 65535; OK with anything else shows this and
    // stays open.
    static constexpr const char* kErrorPort = "The game port must be a number from 1 to 65535.";
    static constexpr const char* kErrorDescription = "The server description could not be written.";

    CPanelOptionsAdvServer();

    // Binds the controls and reads the settings.
    void Refresh() override;

    void LoadSettings();
    // False and nothing written for a port that is not 1 to 65535; false after the settings
    // when the description cannot be written. r_sError is then the text to show.
    bool SaveSettings(CTavString& r_sError);
    void OnOk();
    void OnCancel();
    void OnPortReset();
    // The rows of the game room list, once per panel.
    void FillGameRooms();
    // The game-room list's box holds kVisibleRows rows; more scroll.
    void ShowGameRoomRows();

    CGuiLabel m_titleBar;
    CGuiTextButton m_loadButton;
    CGuiTextButton m_okButton;
    CGuiTextButton m_cancelButton;
    CGuiTextButton m_portResetButton;
    CGuiEditBox m_adminPassword;
    CGuiNumberEditBox m_autoSave;
    CGuiNumberEditBox m_minLevel;
    CGuiNumberEditBox m_maxLevel;
    CGuiNumberEditBox m_port;
    CGuiScrollEdit m_description;
    CGuiListBox m_gameTypes;
    CGuiViewport m_viewport;
    CGuiCheckBox m_legalCharacters;
    CGuiCheckBox m_localCharacters;
    CGuiCheckBox m_internet;
    CGuiCheckBox m_oneParty;
    CGuiCheckBox m_pause;
    CGuiCheckBox m_itemLevels;
};
