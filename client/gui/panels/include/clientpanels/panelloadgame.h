// CPanelLoadGame ("PRE_LOADGAME", and "PRE_LOADGAMEM" for a networked game from the front end):
// the saved-game list with a load action. From the front end it starts the in-process server and
// joins it (hosting a networked game through the connect panel, with the server options embedded
// in the panel), then asks for the load (3/5); during play it asks first and then sends the load.
// The client app owns it: ShowLoadGamePanel makes and opens it, CloseLoadGamePanel ends it with 1
// (loaded) or 2 (cancelled).
#pragma once

#include <cstdint>
#include <memory>

#include "clientpanels/panelsavedgames.h"
#include "guitoolkit/panelmessage.h"
#include "tavbase/tavstring.h"

class CPanelOptionsServer;

class CPanelLoadGame : public CPanelSavedGames {
public:
    static constexpr uint32_t kAskLoadInGame = 8216;
    static constexpr uint32_t kYesCaption = 66;
    static constexpr uint32_t kNoCaption = 67;
    static constexpr uint32_t kConnected = 3;

    explicit CPanelLoadGame(int32_t a_bInGame);
    ~CPanelLoadGame() override;

    void Refresh() override;
    // The game-menu key: as Cancel.
    int OnEscape() override;
    void Cancel() override;
    void Confirm() override;

    // The layout's controls, the rows, the embedded server options and the first row shown.
    void OnLayoutLoaded();
    // The session password of the embedded server options, else the player ini's password for the
    // kind of client ("DMPassword" or "PlayerPassword"); empty when none.
    CTavString ReadServerPassword() const;
    void OnConnected(uint32_t a_nResult);
    void LoadInGame();
    void OnLoadPrompt(uint32_t a_nResult);
    void OnErrorClosed(uint32_t a_nResult);

    int32_t IsInGame() const { return m_bInGame; }
    CPanelOptionsServer* GetServerOptions() const { return m_pServerOptions.get(); }
    CPanelOk* GetErrorPanel() const { return m_errorPanel.get(); }

private:
    // The slot, save name and module the load request names for the selected row; false without one.
    bool SelectedLoad(int32_t& r_nSlot, CTavString& r_sName, CTavString& r_sModule) const;
    void SendLoad();

    std::unique_ptr<CPanelOptionsServer> m_pServerOptions;
    CPanelHandle<CPanelOk> m_errorPanel;
    int32_t m_bInGame = 0;
};
