// CPanelServerDetails ("SRV_SRVDETAILS"): everything known about the server selected in a server
// list page: name, module, players, levels, address, PvP, build with its expansion marks, ping,
// game type, the server's switches and its description. Next and Previous step through the page's
// rows; Connect joins the server (asking for its password first when it has one, and always on a
// game master's client).
//
// Mode 0 shows a page of the server browser (refreshed when the page marks its selected row
// changed), mode 1 the LAN list (refreshed every second). The panel closes with 0 and deletes
// itself on Close, on a lost selection and after a successful connection, which also ends the LAN
// list that opened it.
#pragma once

#include <cstdint>

#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guieditbox.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guiscrolledit.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"
#include "clientmultiplayer/serverlist.h"
#include "lumarin/safepointer.h"
#include "tavbase/tavstring.h"

class CPanelPlayerPassword;
class CPanelServerPage;

// A one-line read-only value box.
class CDetailsValueBox : public CGuiEditBox {
public:
    CDetailsValueBox() : CGuiEditBox(1) {}
};

class CPanelServerDetails : public CPanelCentered {
public:
    static constexpr int32_t kModeBrowser = 0;
    static constexpr int32_t kModeLan = 1;
    static constexpr float kRefreshSeconds = 1.0f;
    static constexpr uint32_t kTextWaiting = 66711;
    static constexpr uint32_t kTextNoReply = 2699;
    static constexpr uint32_t kTextModule = 68624;
    static constexpr uint32_t kTextServer = 68625;
    enum EValue : int32_t {
        kServerName = 0,
        kModule,
        kNumPlayers,
        kMaxPlayers,
        kMinLevel,
        kMaxLevel,
        kAddress,
        kPvp,
        kVersion,
        kPing,
        kGameType,
        kValues
    };
    static constexpr const char* kValueTags[kValues] = {
        "ServerNameEdit", "ModuleEdit", "NumPlayersEdit", "MaxPlayersEdit", "MinLevelEdit", "MaxLevelEdit",
        "IPEdit",         "PvPEdit",    "ServerVersionEdit", "PingEdit", "GameTypeEdit"};
    enum ESwitch : int32_t { kPause = 0, kPassword, kOneParty, kItems, kLegal, kLocalVault, kSwitches };
    static constexpr const char* kSwitchTags[kSwitches] = {"PauseCheckBox", "PasswordCheckBox", "OnePartyCheckBox",
                                                           "ItemCheckBox",  "LegalCharCheck",   "AllowLocalBox"};

    CPanelServerDetails(CPanelServerPage* a_pOwner, int32_t a_nMode);
    ~CPanelServerDetails() override;

    void OnModelLoaded() override;
    int32_t Update(float a_fSeconds) override;
    // Close.
    int OnEscape() override;

    // Fills every field from the owner page's selected row; closes (and deletes the panel) when no
    // row is selected: 0 then, 1 otherwise.
    int Fill();
    // The description, game type and build of the selected row; 0 when the panel closed.
    int ShowDescription(const CTavString& a_sSecond, const CTavString& a_sFirst, int32_t a_nGameType,
                        const CTavString& a_sBuild);

    using CPanelCentered::OnClose;  // the close with a result stays the panel's own
    void OnClose();
    void OnNext();
    void OnPrevious();
    void OnConnect();
    void OnPasswordDone(uint32_t a_nResult);
    void ConnectNow();
    void OnConnectDone(uint32_t a_nResult);

    // The build text's number, as a 32-bit decimal number read without the locale (0 when none).
    static int64_t BuildNumber(const CTavString& a_sBuild);
    // The version text: the build and " + XP1" .. " + XP4" for the expansion bits 1, 2, 4, 8.
    static CTavString VersionText(const CTavString& a_sBuild, uint32_t a_nExpansions);

    CPanelServerPage* Owner() const;
    CTavString ValueText(int32_t a_nValue) const { return m_aValues[a_nValue].GetText(); }

    CGuiLabel m_title;
    CGuiLayoutTextButton m_closeButton;
    CGuiLayoutTextButton m_connectButton;
    CGuiLayoutTextButton m_nextButton;
    CGuiLayoutTextButton m_prevButton;
    CGuiScrollEdit m_description;
    CDetailsValueBox m_aValues[kValues];
    CGuiCheckBox m_aSwitches[kSwitches];
    CGuiLabel m_passwordLabel;

    int32_t m_nMode = kModeBrowser;
    float m_fRefresh = kRefreshSeconds;
    CTavString m_sPassword;
    CPanelPlayerPassword* m_pPasswordPrompt = nullptr;

private:
    // Closes with 0 and deletes the panel.
    void CloseAndDelete();
    void SetValue(int32_t a_nValue, const CTavString& a_sText);
    void SetWaitingTexts();

    CPanelServerPage* m_pOwner = nullptr;
    SafePointer<CGuiObjectLife> m_ownerLife;
    SafePointer<CGuiObjectLife> m_promptLife;
    CServerConnectWatch m_connect;
};
