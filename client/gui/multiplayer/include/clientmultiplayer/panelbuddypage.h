// CPanelBuddyPage ("SERVERLIST_PAGE5"): the server browser's page of the player's buddies. For every
// buddy the master server reports the address of the game server the buddy is on (or none); the
// page shows the buddy's name and, once that server answers the network layer's direct-query browse
// (the buddy group, records 96 to 127), the server's name, module, players, levels, PvP and ping.
// It also edits the buddy list (removal here, adding through the browser) and the player's own
// availability to others.
//
// Seven columns of list boxes that scroll and lose lines together: buddy name, server name, module,
// players, levels, PvP and ping, one row record per buddy behind them, and beside the records the
// buddy addresses ("a.b.c.d:port" or empty) in row order, which the browser hands to the browse.
//
// Several buddies may play on one server: that server answers one browse record, and every buddy
// row on it takes the answer. Buddy records from the master server are hostile input: names lose
// their colour tokens before they are shown, and row numbers are checked against the rows.
//
// Ownership: the page owns its columns, buttons, records, addresses and the message it shows.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "clientfrontend/guiselectbutton.h"
#include "clientmultiplayer/serverlist.h"
#include "guitoolkit/guilistbox.h"
#include "guitoolkit/guitabgroup.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panelmessage.h"
#include "net/masterserverclient.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavstring.h"

class CPanelBuddyPage : public CPanelServerPage {
public:
    static constexpr const char* kLayout = "SERVERLIST_PAGE5";
    enum EColumn : int32_t {
        kPlayerName = 0,
        kServerName,
        kModule,
        kPlayers,
        kLevels,
        kPvp,
        kPing,
        kColumns
    };
    static constexpr const char* kColumnTags[kColumns] = {"PlayerNameList", "ServerNameList", "ModuleNameList",
                                                          "PlayerList",     "LevelList",      "PvPList",
                                                          "PingList"};
    static constexpr const char* kSortButtonTags[kColumns] = {"PlrNameButton", "SrvNameButton", "ModNameButton",
                                                              "PlayersButton", "LevelsButton",  "PvPButton",
                                                              "PingButton"};
    enum EAvailability : int32_t { kNever = 0, kAlways = 1, kBuddiesOnly = 2, kAvailabilities };
    static constexpr const char* kAvailabilityTags[kAvailabilities] = {"NeverShowBox", "AlwaysShowBox",
                                                                       "BuddyShowBox"};
    static constexpr const char* kHighlightModel = "CTL_SRV_HILIT3";
    static constexpr int32_t kFirstRecord = 96;
    // The buddy-list record kinds of the online services: 1 and 2 answer an add or a removal, 3 is
    // a buddy of the list.
    static constexpr uint8_t kRecordBuddy = 3;
    // A buddy without a server waits under this text.
    static constexpr uint32_t kTextWaiting = 2699;
    static constexpr uint32_t kTextAvailabilityRefused = 3014;
    // The messages of the first record's status code, codes 256 to 260.
    static constexpr uint16_t kFirstStatus = 256;
    static constexpr uint32_t kStatusTexts[5] = {3012, 3009, 3010, 3011, 3013};
    // The online services' event bits this page answers.
    static constexpr uint32_t kFlagAvailabilityChanged = 0x800;
    static constexpr uint32_t kFlagAvailabilityArrived = 0x1000;

    // Names the layout and asks the master server for the player's availability; the browser lays
    // the page out and puts it on the update list.
    CPanelBuddyPage();
    ~CPanelBuddyPage() override;

    void OnModelLoaded() override;
    int32_t Update(float a_fSeconds) override;

    // Rebuilds the rows from the buddy records the online services hold; with the flag, the first
    // record's status code shows its message.
    void FillFromBuddyList(int32_t a_bShowMessages);
    // The same from records taken already, oldest first.
    void FillFromBuddyRecords(const std::vector<std::unique_ptr<CMasterServerBuddyResult>>& a_records,
                              int32_t a_bShowMessages);
    // One waiting row for a buddy: the server's 32-bit address (bytes in memory order, 0 for
    // none) and port.
    void AddBuddyRow(const CTavString& a_sName, uint32_t a_nAddress, uint16_t a_nPort);

    // Every buddy row on the server at host and port takes the answer of its browse record.
    void UpdateRow(int32_t a_nRecordIndex, const CTavString& a_sName, const CTavString& a_sHost,
                   const CTavString& a_sModule, int32_t a_nPlayers, int32_t a_nMaxPlayers, int32_t a_nMinLevel,
                   int32_t a_nMaxLevel, const CTavString& a_sPvp, int32_t a_nPing, int32_t a_bPassword, int32_t a_nPort,
                   int32_t a_bOneParty, int32_t a_bPauseAndPlay, const CTavString& a_sBuild,
                   const CTavString& a_sDetails, int32_t a_nGameType, int32_t a_bLegalCharacters,
                   int32_t a_bItemRestriction, int32_t a_bLocalVault, uint32_t a_nExpansions);
    // The rows of the record wait again with an empty address, so the next browse leaves them out.
    void MarkNoReply(int32_t a_nRecordIndex);
    void UpdateRowKind(int32_t a_nRecordIndex);

    // ---- The page interface ----
    void Sort() override;
    CTavString GetSelectedAddress() override;
    int32_t GetSelectedPort() override;
    int32_t GetSelectedRecordIndex() override;
    CTavString GetSelectedName() override { return SelectedLine(kServerName); }
    CTavString GetSelectedModule() override { return SelectedLine(kModule); }
    CTavString GetSelectedPing() override { return SelectedLine(kPing); }
    CTavString GetSelectedPvp() override { return SelectedLine(kPvp); }
    CTavString GetSelectedPlayers() override { return SelectedLine(kPlayers); }
    CTavString GetSelectedLevels() override { return SelectedLine(kLevels); }
    uint16_t GetRowCount() override;
    CTavString GetSelectedBuddyName() { return SelectedLine(kPlayerName); }

    void OnRemoveBuddy();
    int OnAvailability(int32_t a_nChoice);
    void OnRowSelected(int32_t a_nRow) override;

    // Negative, 0 or positive as row a sorts before, with or after row b; rows equal on every
    // column keep their order by row index, so the order is a strict weak ordering.
    int CompareRows(int32_t a_nRowA, int32_t a_nRowB);

    // The addresses the browse queries for the buddy group, one per row.
    const CTavArrayList<CTavString>& Addresses() const { return m_aAddresses; }
    // The message on top, null when none.
    CPanelOk* Message() const { return m_message.get(); }

    CGuiLayoutTextButton m_addButton;
    CGuiLayoutTextButton m_removeButton;
    CGuiLayoutTextButton m_favoriteButton;
    CGuiListBox m_aColumns[kColumns];
    CGuiSelectButton m_aSortButtons[kColumns];
    CGuiTabGroup m_sortTabs;
    CGuiSelectButton m_aAvailability[kAvailabilities];
    CGuiTabGroup m_availabilityTabs;
    // 1 ascending, 0 descending.
    int32_t m_aDirections[kColumns] = {1, 1, 1, 1, 1, 1, 1};
    // Column numbers, most significant first.
    int32_t m_aOrder[kColumns] = {0, 1, 2, 3, 4, 5, 6};
    CTavString m_sPlayerName;

private:
    void SetRowTexts(int32_t a_nRow, const CTavString a_aTexts[kColumns]);
    void RemoveRowAt(int32_t a_nRow);
    void ClearRows();
    void ShowMessage(uint32_t a_nStrRef);

    CTavArrayList<CTavString> m_aAddresses;
    CPanelHandle<CPanelOk> m_message;
};
