// CPanelLanServerList ("SERVERLIST_LAN"): the game servers of the local network. The panel asks the
// network layer to search the local network (browse records 0-31), turns the answers into rows,
// keeps them fresh with pings every 10 seconds, drops servers that gave no answer during a whole
// period (not in the first period after a (re)start), and connects to the chosen one by its
// browse record or through the direct-connect panel. It needs no sign-in.
//
// The panel deletes itself on Cancel (which brings the multiplayer menu back) and after a
// successful connection (which opens the character selection, whose Back leads here again).
#pragma once

#include <cstdint>

#include "clientmultiplayer/serverlist.h"
#include "guitoolkit/panelmessage.h"
#include "lumarin/safepointer.h"

class CNetworkLayer;
class CNetworkServerEntry;
class CPanelDirectConnect;
class CPanelPlayerPassword;
class CPanelServerDetails;

class CPanelLanServerList : public CPanelServerListPage {
public:
    static constexpr int32_t kRecords = 32;
    static constexpr float kSweepSeconds = 10.0f;
    static constexpr uint32_t kTextIpx = 67633;
    static constexpr uint32_t kPvpTexts[3] = {53185, 53184, 53183};
    // PvP setting 3 has no text of the talk table.
    static constexpr const char* kPvpThree = "Custom";
    static constexpr const char* kRowHighlight = "CTL_SRV_HILIT2";

    CPanelLanServerList();
    ~CPanelLanServerList() override;

    void OnModelLoaded() override;
    int32_t Update(float a_fSeconds) override;
    // Cancel.
    int OnEscape() override;

    CTavString GetSelectedAddress() override;
    int32_t GetSelectedPort() override;
    int32_t GetSelectedRecordIndex() override;
    void RequestDetails() override;
    void OnRowSelected(int32_t a_nRow) override;
    void SelectRow(int32_t a_nRow) override;

    // Empties the list and starts the LAN search again.
    void Refresh() override;
    void OnDetails();
    void OnDirectConnect();
    void OnDirectConnectDone(uint32_t a_nResult);
    void OnConnect();
    void OnPasswordDone(uint32_t a_nResult);
    void ConnectNow();
    void OnConnectDone(uint32_t a_nResult);
    void OnCancel();
    void OnDetailsDone(uint32_t a_nResult);

    static CTavString GetPvpText(int32_t a_nValue);
    // The network layer's browse record of the index, bounded to the LAN group; null otherwise.
    static CNetworkServerEntry* LanRecord(int32_t a_nIndex);
    static CNetworkLayer* NetworkLayer();
    // Whether the network layer's browse runs.
    static bool IsBrowseRunning();

    CServerListEntry* SelectedEntry() { return GetRow(GetSelectedRow()); }
    CPanelServerDetails* Details() const { return m_details.get(); }
    CPanelDirectConnect* DirectConnect() const { return m_direct.get(); }
    CPanelPlayerPassword* PasswordPrompt() const { return m_promptLife.Get() != nullptr ? m_pPrompt : nullptr; }

    CGuiLayoutTextButton m_refreshButton;
    CTavString m_sPassword;
    int32_t m_nChosenRecord = -1;
    float m_fCountdown = kSweepSeconds;
    uint8_t m_abAnswered[kRecords] = {};
    int32_t m_bRestarted = 0;

private:
    // One record's answer into its row.
    void TakeRecord(int32_t a_nIndex, CNetworkServerEntry& r_entry);
    void Sweep();
    void CloseAndDelete();
    // Connected: character selection with Back leading here, and this list ends.
    void Joined();

    CPanelHandle<CPanelServerDetails> m_details;
    CPanelHandle<CPanelDirectConnect> m_direct;
    CPanelPlayerPassword* m_pPrompt = nullptr;
    SafePointer<CGuiObjectLife> m_promptLife;
    CServerConnectWatch m_connect;
};
