// The server list pages: one row record per server behind six columns of list boxes that scroll
// and lose lines together (name, module, players, levels, PvP, ping).
//
// Rows come from two sources, and each record says which: the online listing (a nonzero server
// handle) and the network layer's direct-query browse (handle 0, with the browse record index that
// answered for the row). Every text a row shows came from another machine, so names, module names
// and descriptions lose their colour tokens (names also their disallowed characters) before they are
// shown, and row numbers from callers are checked against the row count before use.
//
// CPanelServerPage is the abstract base that the browser panel, the server details and the pages
// talk to; CPanelServerListPage is its six-column implementation, sorted by a priority order of
// columns. The LAN list and the browser's pages derive from it.
//
// Ownership: the page owns its columns, buttons, viewport and records.
#pragma once

#include <cstdint>

#include "clientfrontend/guiselectbutton.h"
#include "guitoolkit/guilistbox.h"
#include "guitoolkit/guitabgroup.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/guiviewport.h"
#include "guitoolkit/panel.h"
#include "lumarin/safepointer.h"
#include "tavbase/tavstring.h"

class CPanelServerConnect;

// The front end's connect panel a multiplayer panel opened, which deletes itself when it ends. The
// panel that opened it may go first (its opener closes, the client shuts down): then the connect
// panel's callbacks are cut, so that they never reach the panel that is gone.
class CServerConnectWatch {
public:
    CServerConnectWatch() = default;
    ~CServerConnectWatch() { Detach(); }
    CServerConnectWatch(const CServerConnectWatch&) = delete;
    CServerConnectWatch& operator=(const CServerConnectWatch&) = delete;

    void Watch(CPanelServerConnect* a_pConnect);
    // The panel while it lives.
    CPanelServerConnect* Get() const;
    // Forgets the panel (it is ending by itself).
    void Forget();
    // Cuts the callbacks of a panel still running and forgets it.
    void Detach();

private:
    CPanelServerConnect* m_pConnect = nullptr;
    SafePointer<CGuiObjectLife> m_life;
};

// One row's record; a new record has all numbers 0 and empty texts.
class CServerListEntry {
public:
    uint32_t m_nServerHandle = 0;
    // Players x 100 + maximum players; minimum level x 100 + maximum level.
    int32_t m_nPlayersKey = 0;
    int32_t m_nLevelKey = 0;
    int32_t m_nRecordIndex = 0;
    int32_t m_bPassword = 0;
    int32_t m_nPort = 0;
    int32_t m_bOneParty = 0;
    int32_t m_bPauseAndPlay = 0;
    int32_t m_nGameType = 0;
    int32_t m_bLegalCharacters = 0;
    int32_t m_bItemRestriction = 0;
    int32_t m_bLocalVault = 0;
    // Expansions the server requires: bits 1, 2, 4, 8.
    uint32_t m_nExpansions = 0;
    uint32_t m_bNotJoinable = 0;
    CTavString m_sBuild;
    CTavString m_sDetails;
    CTavString m_sHost;
};

// The records in row order: capacity 16 at first, doubling; removing moves the later ones down.
class CServerListEntryArray {
public:
    static constexpr int32_t kInitialCapacity = 16;

    CServerListEntryArray() = default;
    ~CServerListEntryArray();
    CServerListEntryArray(const CServerListEntryArray&) = delete;
    CServerListEntryArray& operator=(const CServerListEntryArray&) = delete;

    // Appends a copy; 0 when no storage could be had.
    int Add(const CServerListEntry& a_entry);
    // Stores a copy at the index (0 .. count), the later ones moving up; 0 for an index outside
    // that or when no storage could be had.
    int InsertAt(int32_t a_nIndex, const CServerListEntry& a_entry);
    // Nothing for an index outside the array.
    void RemoveAt(int32_t a_nIndex);
    // 0 frees the storage; a smaller size drops the tail; a larger one appends new records.
    void SetSize(int32_t a_nSize);
    int32_t Num() const { return m_nCount; }
    int32_t Capacity() const { return m_nCapacity; }
    // Null outside the array.
    CServerListEntry* At(int32_t a_nIndex);
    const CServerListEntry* At(int32_t a_nIndex) const;

private:
    int Reserve(int32_t a_nCapacity);

    CServerListEntry* m_pEntries = nullptr;
    int32_t m_nCount = 0;
    int32_t m_nCapacity = 0;
};

class CPanelServerPage : public CPanelCentered {
public:
    CPanelServerPage();
    ~CPanelServerPage() override;

    virtual void Sort() = 0;
    virtual CTavString GetSelectedAddress() = 0;
    virtual int32_t GetSelectedPort() = 0;
    virtual int32_t GetSelectedRecordIndex() = 0;
    virtual void OnRowSelected(int32_t a_nRow) = 0;
    // Selects the row and asks its browse record for information; the LAN list also connects.
    virtual void SelectRow(int32_t a_nRow);

    // The list's columns, as every page keeps them: lines parallel to the rows, the first column's
    // selection the page's, each row's kind colouring its line in every column.
    int SelectNext();
    int SelectPrevious();
    int32_t GetSelectedRow();
    void MoveColumnToFront(int32_t a_nColumn);
    virtual void RequestDetails();
    int OnSortButton(int32_t a_nColumn);
    void OnRowClicked(int32_t a_nRow);
    int32_t GetLineCount() const;
    CTavString GetLine(int32_t a_nColumn, int32_t a_nRow) const;
    int32_t GetRowKind(int32_t a_nRow) const;
    virtual CTavString GetSelectedName() = 0;
    virtual CTavString GetSelectedModule() = 0;
    virtual CTavString GetSelectedPing() = 0;
    virtual CTavString GetSelectedPvp() = 0;
    virtual CTavString GetSelectedPlayers() = 0;
    virtual CTavString GetSelectedLevels() = 0;
    virtual uint16_t GetRowCount() = 0;

    // The record of a row; null outside the rows.
    CServerListEntry* GetRow(int32_t a_nRow) { return m_rows.At(a_nRow); }

    CGuiLayoutTextButton m_detailsButton;
    CGuiLayoutTextButton m_directConnectButton;
    CGuiLayoutTextButton m_connectButton;
    CGuiLayoutTextButton m_cancelButton;
    // Set when the values of the selected row change; the server details read and clear it.
    int32_t m_bDetailsChanged = 0;
    CServerListEntryArray m_rows;
    // Where a connection started: host text and port.
    CTavString m_sTargetHost;
    uint16_t m_nTargetPort = 0;
    CGuiViewport m_viewport;

protected:
    // A page hands over its columns (the first names the rows), their sort order and directions
    // once, when it is made.
    void SetColumns(CGuiListBox* a_pColumns, int32_t a_nColumns, int32_t* a_pOrder, int32_t* a_pDirections);
    // Sets the kind on the row's line of every column.
    void SetRowKind(int32_t a_nRow, int32_t a_nKind);
    // Selects the line in the name column (-1 none), keeping the kind colours of the lines.
    void SelectLine(int32_t a_nRow);
    // Asks the browse record of a browse row for extended information and pings.
    void RequestRowInfo(int32_t a_nRow);
    CTavString SelectedLine(int32_t a_nColumn);

    // The kinds of the rows, parallel to the lines (selection looks overwrite line colours).
    CTavArrayList<int32_t> m_aKinds;
    int32_t m_bRowClicked = 0;

private:
    CGuiListBox* m_pColumns = nullptr;
    int32_t m_nColumns = 0;
    int32_t* m_pOrder = nullptr;
    int32_t* m_pDirections = nullptr;
};

class CPanelServerListPage : public CPanelServerPage {
public:
    enum EColumn : int32_t { kName = 0, kModule, kPlayers, kLevels, kPvp, kPing, kColumns };
    enum EKind : int32_t { kKindJoinable = 0, kKindPassword = 1, kKindWaiting = 2, kKinds };
    static constexpr const char* kColumnTags[kColumns] = {"CTL_SERVERLIST", "ModuleNameList", "PlayerList",
                                                          "LevelList", "PvPList", "PingList"};
    static constexpr const char* kSortButtonTags[kColumns] = {"SrvNameButton", "ModNameButton", "PlayersButton",
                                                              "LevelsButton", "PvPButton", "PingButton"};
    static constexpr int32_t kLineHeight = 20;
    static constexpr const char* kHighlightModel = "CTL_SRV_HILIT";
    // The colour table entries of the three kinds, past the list box's own.
    static constexpr uint16_t kKindColourBase = 3;
    static constexpr float kKindColours[kKinds][4] = {
        {0.6f, 0.85f, 1.0f, 1.0f}, {1.0f, 0.25f, 0.25f, 1.0f}, {0.7f, 0.7f, 0.7f, 0.7f}};
    // The module line of a server that stopped answering.
    static constexpr uint32_t kTextNoReply = 2699;

    CPanelServerListPage();
    ~CPanelServerListPage() override;

    // Called by each page once its layout is loaded: columns, sort buttons, scroll bar, viewport.
    void BindControls();

    // ---- Rows of the online listing ----
    void AddInternetRow(uint32_t a_nHandle, const CTavString& a_sName, const CTavString& a_sModule, int32_t a_nPlayers,
                        int32_t a_nMaxPlayers, int32_t a_nMinLevel, int32_t a_nMaxLevel, const CTavString& a_sPvp,
                        int32_t a_nPing, int32_t a_bPassword, const CTavString& a_sHost, int32_t a_nPort,
                        int32_t a_bOneParty, int32_t a_bPauseAndPlay, const CTavString& a_sBuild,
                        const CTavString& a_sDetails, int32_t a_nGameTypeId, int32_t a_bLegalCharacters,
                        int32_t a_bItemRestriction, int32_t a_bLocalVault, uint32_t a_nExpansions,
                        uint32_t a_bNotJoinable);
    void UpdateInternetRow(uint32_t a_nHandle, const CTavString& a_sName, const CTavString& a_sModule,
                           int32_t a_nPlayers, int32_t a_nMaxPlayers, int32_t a_nMinLevel, int32_t a_nMaxLevel,
                           const CTavString& a_sPvp, int32_t a_nPing, int32_t a_bPassword, const CTavString& a_sHost,
                           int32_t a_nPort, int32_t a_bOneParty, int32_t a_bPauseAndPlay, const CTavString& a_sBuild,
                           const CTavString& a_sDetails, int32_t a_nGameTypeId, int32_t a_bLegalCharacters,
                           int32_t a_bItemRestriction, int32_t a_bLocalVault, uint32_t a_nExpansions,
                           uint32_t a_bNotJoinable);
    void RemoveInternetRow(uint32_t a_nHandle);
    void ClearRows();

    // ---- Rows of the direct-query browse ----
    void AddQueryRow(int32_t a_nRecordIndex, const CTavString& a_sName, const CTavString& a_sHost,
                     const CTavString& a_sModule, int32_t a_nPlayers, int32_t a_nMaxPlayers, int32_t a_nMinLevel,
                     int32_t a_nMaxLevel, const CTavString& a_sPvp, int32_t a_nPing, int32_t a_bPassword,
                     int32_t a_nPort, int32_t a_bOneParty, int32_t a_bPauseAndPlay, const CTavString& a_sBuild,
                     const CTavString& a_sDetails, int32_t a_nGameType, int32_t a_bLegalCharacters,
                     int32_t a_bItemRestriction, int32_t a_bLocalVault, uint32_t a_nExpansions);
    // Nothing when no row carries the record index.
    void UpdateQueryRow(int32_t a_nRecordIndex, const CTavString& a_sName, const CTavString& a_sModule,
                        int32_t a_nPlayers, int32_t a_nMaxPlayers, int32_t a_nMinLevel, int32_t a_nMaxLevel,
                        const CTavString& a_sPvp, int32_t a_nPing, int32_t a_bPassword, int32_t a_bOneParty,
                        int32_t a_bPauseAndPlay, const CTavString& a_sBuild, const CTavString& a_sDetails,
                        int32_t a_nGameType, int32_t a_bLegalCharacters, int32_t a_bItemRestriction,
                        int32_t a_bLocalVault, uint32_t a_nExpansions);
    void MarkNoReply(int32_t a_nRecordIndex);
    void UpdateRowKind(int32_t a_nRecordIndex);

    // ---- The page interface ----
    void Sort() override;
    CTavString GetSelectedAddress() override { return CTavString("0"); }
    int32_t GetSelectedPort() override { return 0; }
    int32_t GetSelectedRecordIndex() override { return 0; }
    CTavString GetSelectedName() override { return SelectedLine(kName); }
    CTavString GetSelectedModule() override { return SelectedLine(kModule); }
    CTavString GetSelectedPing() override { return SelectedLine(kPing); }
    CTavString GetSelectedPvp() override { return SelectedLine(kPvp); }
    CTavString GetSelectedPlayers() override { return SelectedLine(kPlayers); }
    CTavString GetSelectedLevels() override { return SelectedLine(kLevels); }
    uint16_t GetRowCount() override;

    void OnRowSelected(int32_t a_nRow) override;
    // The name column's row-selection callback: a click.

    // The sort buttons' callback (the column's button index).

    // Negative, 0 or positive as row a sorts before, with or after row b by the sort order; rows
    // equal on every column keep their order by row index, so that the order is a strict weak
    // ordering the standard sort can rely on.
    int CompareRows(int32_t a_nRowA, int32_t a_nRowB) const;
    // The shorter text is smaller; texts of one length compare by unsigned character codes.
    static int ComparePing(const char* a_pA, const char* a_pB);

    // Joinable: not marked unjoinable, and every expansion required is installed.
    static bool IsJoinable(const CServerListEntry& a_entry);
    static uint32_t InstalledExpansions();
    // The kind a row's lines are drawn in; -1 outside the rows.
    // Line count of the name column.

    CGuiListBox m_aColumns[kColumns];
    CGuiSelectButton m_aSortButtons[kColumns];
    CGuiTabGroup m_sortTabs;
    // 1 ascending, 0 descending.
    int32_t m_aDirections[kColumns] = {1, 1, 1, 1, 1, 1};
    // Column numbers, most significant first.
    int32_t m_aOrder[kColumns] = {0, 1, 2, 3, 4, 5};

protected:
    // The row of the browse record index; -1 when none.
    int32_t FindRecordRow(int32_t a_nRecordIndex) const;
    // Forgets a removed row's kind.
    void RemoveKind(int32_t a_nRow) { m_aKinds.RemoveAt(a_nRow); }
    // The row's six line texts.
    void SetRowTexts(int32_t a_nRow, const CTavString a_aTexts[kColumns]);
    void AppendRowTexts(const CTavString a_aTexts[kColumns]);
    // The row was selected by a click, and that press was a double click on the same object (a
    // selection made by sorting or stepping never counts as one).
    bool WasDoubleClick();

private:
    // What the sort order reads of a row: its lines, its record (the players and levels keys) and
    // its row index, the last tie-break. A row not added yet reads its texts and record from where
    // they wait, with the index it would be appended at.
    struct CRowSortKey {
        const char* m_apLines[kColumns];
        const CServerListEntry* m_pEntry;
        int32_t m_nRow;
    };
    CRowSortKey RowSortKey(int32_t a_nRow) const;
    int CompareSortKeys(const CRowSortKey& a_a, const CRowSortKey& a_b) const;
    // Every column holds one line per record and the rows stand in the order the sort gives under
    // the columns' present order and directions (no rows at all count as sorted): a new row can
    // take its place by search and the rows before stay where the whole sort would leave them.
    bool RowsInSortOrder() const;
    // The rows are sorted under the present order and directions.
    void NoteRowsInOrder();
    // The row sorts after the one above it and before the one below.
    bool InOrderAround(int32_t a_nRow) const;
    // A new row of the online listing goes where the sort places it, with its lines, kind and
    // record, and the selection follows as the whole sort would move it. False, with nothing
    // added, when the records or a column could not take it.
    bool InsertRowInOrder(const CServerListEntry& a_entry, const CTavString a_aTexts[kColumns], int32_t a_nKind);

    // Set by a sort and kept by each arrival put in its place; any change of a row's lines clears it
    // (an update that leaves its row in order sets it again).
    bool m_bRowsInOrder = false;
    int32_t m_aOrderOfRows[kColumns] = {};
    int32_t m_aDirectionsOfRows[kColumns] = {};
};

// The texts a row shows, cleaned: name, module, players, levels, PvP, ping.
void MakeServerRowTexts(const CTavString& a_sName, const CTavString& a_sModule, int32_t a_nPlayers,
                        int32_t a_nMaxPlayers, int32_t a_nMinLevel, int32_t a_nMaxLevel, const CTavString& a_sPvp,
                        int32_t a_nPing, CTavString r_aTexts[CPanelServerListPage::kColumns]);
// The fields of a server's answer that every row of a listing, a direct query or the buddy page
// keeps alike: the sort keys of players and levels, the flags as 0 or 1, the build, the details
// (cleaned) and the expansions.
void SetServerAnswer(CServerListEntry& r_entry, int32_t a_nPlayers, int32_t a_nMaxPlayers, int32_t a_nMinLevel,
                     int32_t a_nMaxLevel, int32_t a_bOneParty, int32_t a_bPauseAndPlay, const CTavString& a_sBuild,
                     const CTavString& a_sDetails, int32_t a_bLegalCharacters, int32_t a_bItemRestriction,
                     uint32_t a_nExpansions);
// Colour tokens removed.
CTavString CleanServerText(const CTavString& a_sText);
// Colour tokens and disallowed name characters removed.
CTavString CleanServerName(const CTavString& a_sText);
