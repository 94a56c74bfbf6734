/*
 * Fills and drives the buddy list of the server browser. Records popped from the online services
 * become waiting rows that hold a name, an address and a port; the browse then completes a row by
 * matching host and port, and later calls find it by its record index. Column lines, m_rows,
 * m_aAddresses and m_aKinds are parallel, so row n must mean the same buddy in all of them, and
 * adding, removing and sorting change them together. Availability goes out as requests, and Update
 * picks up the answers by polling flags.
 */
#include "clientmultiplayer/panelbuddypage.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clientmultiplayer/panelserverbrowser.h"
#include "guitoolkit/guiman.h"
#include "lumarin/lumstring.h"
#include "lumarin/safepointer.h"
#include "net/masterserverclient.h"
#include "net/networklayer.h"
#include "net/qdonlineservices.h"
#include "tavbase/tlktable.h"

namespace panelbuddypage_cpp {


// Gives null both without an application and without its online services, so callers test the
// result before they send anything.
CQDOnlineServices* Services()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetOnlineServices() : nullptr;
}

CTavString TlkText(uint32_t a_nStrRef)
{
    if (g_pTlkTable == nullptr) {
        return CTavString();
    }
    // The table is shared and the gender is a field of it, so it is set before the fetch instead
    // of relying on the value left by the last user.
    g_pTlkTable->m_nGender = 0;
    return g_pTlkTable->FetchText(a_nStrRef);
}

// strcasecmp promises only the sign of its result, not its size, so CompareRows reduces it here:
// -37 becomes -1 and 12 becomes 1.
int Sign(int a_nValue)
{
    return a_nValue < 0 ? -1 : (a_nValue > 0 ? 1 : 0);
}

}  // namespace panelbuddypage_cpp

namespace pbp = panelbuddypage_cpp;

CPanelBuddyPage::CPanelBuddyPage()
{
    SetLayoutName(kLayout);
    // The base gets the page's own order and direction arrays; CompareRows reads the same arrays
    // to rank the columns.
    SetColumns(m_aColumns, kColumns, m_aOrder, m_aDirections);
    for (int32_t i = 0; i < kColumns; ++i) {
        CGuiListBox& r_column = m_aColumns[i];
        r_column.m_nRowHeight = CPanelServerListPage::kLineHeight;
        StringGob* l_pString = r_column.m_text.GetString();
        for (int32_t k = 0; k < CPanelServerListPage::kKinds; ++k) {
            // One colour of four floats for each row kind, stored at kKindColourBase + k. Each
            // column has its own string object, so the table is entered again for each of them.
            const float* l_pColour = CPanelServerListPage::kKindColours[k];
            l_pString->SetColorEntry(static_cast<uint16_t>(CPanelServerListPage::kKindColourBase + k), l_pColour[0],
                                     l_pColour[1], l_pColour[2], l_pColour[3]);
        }
        // Removing a line of the name column removes the same line of every column.
        if (i + 1 < kColumns) {
            r_column.SetLinkedBox(&m_aColumns[i + 1]);
        }
    }
    m_aColumns[kPlayerName].SetSelectionMarker(kHighlightModel);
    // The handlers are members of the base page, hence the cast of the object to the same class as
    // the method pointer.
    m_aColumns[kPlayerName].m_rowSelected.Set(static_cast<CPanelServerPage*>(this), &CPanelServerPage::OnRowClicked);
    m_sortTabs.SetSelectionCallback(static_cast<CPanelServerPage*>(this), &CPanelServerPage::OnSortButton);
    m_sortTabs.m_bNotifyAlways = 1;
    m_availabilityTabs.SetSelectionCallback(this, &CPanelBuddyPage::OnAvailability);
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        // The name has to be read before the request below, which asks for the availability of
        // this player. The answer is not awaited here: Update takes it when its flag appears.
        m_sPlayerName = l_pApp->GetPlayerName();
    }
    if (CQDOnlineServices* l_pServices = pbp::Services()) {
        l_pServices->SendGetAvailabilityRequest(m_sPlayerName);
    }
}

CPanelBuddyPage::~CPanelBuddyPage() = default;

void CPanelBuddyPage::OnModelLoaded()
{
    m_detailsButton.BindByTag(this, "SrvDetailsButton");
    m_directConnectButton.BindByTag(this, "DirConnectButton");
    m_connectButton.BindByTag(this, "ConnectButton");
    m_cancelButton.BindByTag(this, "CancelButton");
    m_addButton.BindByTag(this, "AddButton");
    m_removeButton.BindByTag(this, "RemoveButton");
    m_removeButton.SetClickCallback(this, &CPanelBuddyPage::OnRemoveBuddy);
    m_favoriteButton.BindByTag(this, "FavoritesButton");
    for (int32_t i = 0; i < kColumns; ++i) {
        m_aColumns[i].BindByTag(this, kColumnTags[i]);
        m_aSortButtons[i].BindByTag(this, kSortButtonTags[i]);
        // A tab is added only while its place in the group is empty, so loading the model again
        // binds the buttons anew without adding them twice.
        if (m_sortTabs.GetAt(i) == nullptr) {
            m_sortTabs.Add(&m_aSortButtons[i]);
        }
    }
    m_sortTabs.Select(kServerName);
    for (int32_t i = 0; i < kAvailabilities; ++i) {
        m_aAvailability[i].BindByTag(this, kAvailabilityTags[i]);
        if (m_availabilityTabs.GetAt(i) == nullptr) {
            m_availabilityTabs.Add(&m_aAvailability[i]);
        }
    }
    m_availabilityTabs.Select(kAlways);
    m_aColumns[kPlayerName].BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    if (m_pModel != nullptr) {
        // The clip area and the column strings are set up only when there is a model, and the
        // viewport is shown here only if the page is already open.
        m_viewport.SetClip(this, "Viewport0", "Viewport1", 1);
        for (CGuiListBox& r_column : m_aColumns) {
            m_viewport.AddModel(r_column.m_text.GetString());
        }
        if (IsOpen()) {
            m_viewport.Show();
        }
    }
    // Rows can exist before the model does. Setting each row's stored kind again gives the lines
    // their look on the newly loaded controls.
    for (int32_t l_nRow = 0; l_nRow < GetLineCount(); ++l_nRow) {
        SetRowKind(l_nRow, GetRowKind(l_nRow));
    }
}

// ---- Rows and their looks ----

void CPanelBuddyPage::SetRowTexts(int32_t a_nRow, const CTavString a_aTexts[kColumns])
{
    // The caller's array must hold a text for each of the kColumns columns; an empty text blanks
    // the cell and does not leave the old one.
    for (int32_t i = 0; i < kColumns; ++i) {
        m_aColumns[i].SetLine(a_nRow, a_aTexts[i].CStr());
    }
}

void CPanelBuddyPage::ClearRows()
{
    // The chained name column takes every line of the others along.
    m_aColumns[kPlayerName].Clear();
    // A column that still has lines after the chained clear is emptied by itself, so that the line
    // counts start again from zero together.
    for (CGuiListBox& r_column : m_aColumns) {
        if (r_column.m_text.GetString()->GetLineCount() != 0) {
            r_column.Clear();
        }
    }
    m_rows.SetSize(0);
    // Emptied in place: the browse reads the addresses until the browser starts it again.
    while (m_aAddresses.num > 0) {
        m_aAddresses.RemoveAt(m_aAddresses.num - 1);
    }
    m_aKinds.SetSize(0);
}

// Takes one buddy out of all the parallel lists. A row outside the list, such as the -1 of an
// empty selection, changes nothing.
void CPanelBuddyPage::RemoveRowAt(int32_t a_nRow)
{
    if (a_nRow < 0 || a_nRow >= GetLineCount()) {
        return;
    }
    // One call on the name column is enough for the texts, because the constructor linked each
    // column to the next one.
    m_aColumns[kPlayerName].RemoveRow(a_nRow);
    m_rows.RemoveAt(a_nRow);
    // Addresses and kinds are tested against their own lengths, since either list may hold fewer
    // entries than there are lines.
    if (a_nRow < m_aAddresses.num) {
        m_aAddresses.RemoveAt(a_nRow);
    }
    if (a_nRow < m_aKinds.num) {
        m_aKinds.RemoveAt(a_nRow);
    }
}

void CPanelBuddyPage::ShowMessage(uint32_t a_nStrRef)
{
    auto* l_pMessage = new CPanelOk(a_nStrRef);
    // The holder takes the new panel before it opens, and in doing so gives up the message it held
    // before, so the page keeps one message at a time.
    m_message.reset(l_pMessage);
    l_pMessage->OpenOnTop();
}

// ---- The buddy list ----

void CPanelBuddyPage::FillFromBuddyList(int32_t a_bShowMessages)
{
    CQDOnlineServices* l_pServices = pbp::Services();
    std::vector<std::unique_ptr<CMasterServerBuddyResult>> l_records;
    if (l_pServices != nullptr) {
        // Pops until the services return null, which empties their queue. Without services the
        // vector stays empty, and FillFromBuddyRecords treats that as an empty list and clears the
        // page.
        while (std::unique_ptr<CMasterServerBuddyResult> l_pRecord = l_pServices->PopBuddyResult()) {
            l_records.push_back(std::move(l_pRecord));
        }
    }
    FillFromBuddyRecords(l_records, a_bShowMessages);
}

void CPanelBuddyPage::FillFromBuddyRecords(const std::vector<std::unique_ptr<CMasterServerBuddyResult>>& a_records,
                                           int32_t a_bShowMessages)
{
    if (!a_records.empty() && a_records.front() != nullptr && a_bShowMessages != 0) {
        // Only the first record is asked for a status, and only its low 16 bits count. A status of
        // kFirstStatus + 1 shows kStatusTexts[1]; one outside the table shows no message, but the
        // records are still processed.
        const auto l_nStatus = static_cast<uint16_t>(a_records.front()->m_nStatus);
        if (l_nStatus >= kFirstStatus && l_nStatus < kFirstStatus + std::size(kStatusTexts)) {
            ShowMessage(kStatusTexts[l_nStatus - kFirstStatus]);
        }
    }
    // The answers to an add or a removal come without the list: the rows stay as they are until
    // the list itself arrives (an empty list empties the page).
    const bool l_bList = a_records.empty() ||
                         std::any_of(a_records.begin(), a_records.end(), [](const auto& r_pRecord) {
                             return r_pRecord != nullptr && r_pRecord->m_nKind == kRecordBuddy;
                         });
    if (!l_bList) {
        return;
    }
    ClearRows();
    for (const auto& r_pRecord : a_records) {
        // Records of another kind may be mixed into the list, and null entries are passed over as
        // well; neither makes a row.
        if (r_pRecord != nullptr && r_pRecord->m_nKind == kRecordBuddy) {
            AddBuddyRow(r_pRecord->m_sName, static_cast<uint32_t>(r_pRecord->m_nValue),
                        static_cast<uint16_t>(r_pRecord->m_nDetail));
        }
    }
}

// Adds a buddy in the waiting state. An address of zero leaves host and address text empty, and
// since UpdateRow turns away an empty host, such a row is not filled by the browse.
void CPanelBuddyPage::AddBuddyRow(const CTavString& a_sName, uint32_t a_nAddress, uint16_t a_nPort)
{
    // The lines and the records stay in step: a record only for a line the columns took.
    if (GetLineCount() != m_rows.Num() || GetLineCount() >= StringGob::kUnlimitedLines) {
        return;
    }
    CTavString l_sHost;
    CTavString l_sAddress;
    if (a_nAddress != 0) {
        char l_aText[32];
        // The lowest byte is the first part of the address: 0x0100007F gives 127.0.0.1.
        std::snprintf(l_aText, sizeof(l_aText), "%u.%u.%u.%u", a_nAddress & 0xFFu, (a_nAddress >> 8) & 0xFFu,
                      (a_nAddress >> 16) & 0xFFu, (a_nAddress >> 24) & 0xFFu);
        l_sHost = CTavString(l_aText);
        std::snprintf(l_aText, sizeof(l_aText), "%s:%u", l_sHost.CStr(), static_cast<unsigned>(a_nPort));
        l_sAddress = CTavString(l_aText);
    }
    CServerListEntry l_entry;
    // -1 says that no browse record belongs to the row yet; UpdateRow puts the real index in once
    // a server matches.
    l_entry.m_nRecordIndex = -1;
    l_entry.m_nPort = a_nPort;
    l_entry.m_sHost = l_sHost;
    // The record goes in before the lines. If the list does not take it, the method leaves with
    // the columns untouched and the counts still equal.
    if (m_rows.Add(l_entry) == 0) {
        return;
    }
    m_aColumns[kPlayerName].AddLine(CleanServerText(a_sName));
    m_aColumns[kServerName].AddLine(pbp::TlkText(kTextWaiting));
    // Columns without a value yet still get an empty line, because a column with fewer lines would
    // shift against the others.
    for (int32_t i = kModule; i < kColumns; ++i) {
        m_aColumns[i].AddLine(CTavString());
    }
    m_aAddresses.Add(l_sAddress);
    m_aKinds.Add(CPanelServerListPage::kKindWaiting);
    // The kind was just appended, so its last index is the new row; SetRowKind then applies the
    // look to that line.
    SetRowKind(m_aKinds.num - 1, CPanelServerListPage::kKindWaiting);
}

// ---- Rows of the browse ----

void CPanelBuddyPage::UpdateRow(int32_t a_nRecordIndex, const CTavString& a_sName, const CTavString& a_sHost,
                                const CTavString& a_sModule, int32_t a_nPlayers, int32_t a_nMaxPlayers,
                                int32_t a_nMinLevel, int32_t a_nMaxLevel, const CTavString& a_sPvp, int32_t a_nPing,
                                int32_t a_bPassword, int32_t a_nPort, int32_t a_bOneParty, int32_t a_bPauseAndPlay,
                                const CTavString& a_sBuild, const CTavString& a_sDetails, int32_t a_nGameType,
                                int32_t a_bLegalCharacters, int32_t a_bItemRestriction, int32_t a_bLocalVault,
                                uint32_t a_nExpansions)
{
    // A negative index is the mark of a waiting row and an empty host is that of a buddy without
    // an address, so neither may take part in the match.
    if (a_nRecordIndex < 0 || a_sHost.IsEmpty()) {
        return;
    }
    CTavString l_aServer[CPanelServerListPage::kColumns];
    MakeServerRowTexts(a_sName, a_sModule, a_nPlayers, a_nMaxPlayers, a_nMinLevel, a_nMaxLevel, a_sPvp, a_nPing,
                       l_aServer);
    const int32_t l_nRows = std::min(GetLineCount(), m_rows.Num());
    for (int32_t l_nRow = 0; l_nRow < l_nRows; ++l_nRow) {
        CServerListEntry& r_entry = *m_rows.At(l_nRow);
        // Host and port together identify the server. The loop goes on after a match, because
        // several buddies can be on one server and each of their rows needs the answer.
        if (r_entry.m_nPort != a_nPort || !(r_entry.m_sHost == a_sHost)) {
            continue;
        }
        CTavString l_aTexts[kColumns];
        // The browse knows nothing of the buddy, so the name is read back from the line before the
        // whole row is written.
        l_aTexts[kPlayerName] = GetLine(kPlayerName, l_nRow);
        for (int32_t i = 0; i < CPanelServerListPage::kColumns; ++i) {
            // The server texts start at the server name, so text i of the server list lands in
            // column kServerName + i, to the right of the buddy's name.
            l_aTexts[kServerName + i] = l_aServer[i];
        }
        SetRowTexts(l_nRow, l_aTexts);

        // Built from a fresh entry and assigned as a whole, so that no value of an earlier answer
        // stays behind in the row.
        CServerListEntry l_entry;
        l_entry.m_nServerHandle = 0;
        SetServerAnswer(l_entry, a_nPlayers, a_nMaxPlayers, a_nMinLevel, a_nMaxLevel, a_bOneParty, a_bPauseAndPlay,
                        a_sBuild, a_sDetails, a_bLegalCharacters, a_bItemRestriction, a_nExpansions);
        l_entry.m_nRecordIndex = a_nRecordIndex;
        l_entry.m_bPassword = a_bPassword;
        l_entry.m_nPort = a_nPort;
        l_entry.m_nGameType = a_nGameType;
        l_entry.m_bLocalVault = a_bLocalVault;
        l_entry.m_bNotJoinable = 0;
        l_entry.m_sHost = a_sHost;
        // Has to be worked out before the assignment below, which overwrites the row's old
        // m_bNotJoinable.
        const bool l_bJoinable = r_entry.m_bNotJoinable == 0 && CPanelServerListPage::IsJoinable(l_entry);
        r_entry = l_entry;
        // Only a row that cannot be joined is given its look here; for the others UpdateRowKind
        // chooses between the password and the joinable kind.
        if (!l_bJoinable) {
            SetRowKind(l_nRow, CPanelServerListPage::kKindWaiting);
        }
    }
}

// Returns each row tied to this record to the waiting state, keeping only the buddy's name, the
// host and the port.
void CPanelBuddyPage::MarkNoReply(int32_t a_nRecordIndex)
{
    if (a_nRecordIndex < 0) {
        return;
    }
    const int32_t l_nRows = std::min(GetLineCount(), m_rows.Num());
    for (int32_t l_nRow = 0; l_nRow < l_nRows; ++l_nRow) {
        CServerListEntry& r_entry = *m_rows.At(l_nRow);
        if (r_entry.m_nRecordIndex != a_nRecordIndex) {
            continue;
        }
        CServerListEntry l_waiting;
        // Host and port are what UpdateRow matches by, so keeping them lets a later answer fill
        // the row again. The index of -1 cuts the tie to the record that gave no reply.
        l_waiting.m_sHost = r_entry.m_sHost;
        l_waiting.m_nPort = r_entry.m_nPort;
        l_waiting.m_nRecordIndex = -1;
        r_entry = l_waiting;
        CTavString l_aTexts[kColumns];
        l_aTexts[kPlayerName] = GetLine(kPlayerName, l_nRow);
        // Only the name was filled in, so this write blanks the server columns.
        SetRowTexts(l_nRow, l_aTexts);
        SetRowKind(l_nRow, CPanelServerListPage::kKindWaiting);
        if (l_nRow < m_aAddresses.num) {
            // The address is emptied and not removed, since removing it would move the addresses
            // of all later rows up by one.
            m_aAddresses.element[l_nRow] = CTavString();
        }
    }
}

void CPanelBuddyPage::UpdateRowKind(int32_t a_nRecordIndex)
{
    if (a_nRecordIndex < 0) {
        return;
    }
    for (int32_t l_nRow = 0; l_nRow < m_rows.Num(); ++l_nRow) {
        const CServerListEntry& r_entry = *m_rows.At(l_nRow);
        // A row that is not joinable keeps the kind it has, which UpdateRow or MarkNoReply set to
        // waiting.
        if (r_entry.m_nRecordIndex == a_nRecordIndex && CPanelServerListPage::IsJoinable(r_entry)) {
            SetRowKind(l_nRow, r_entry.m_bPassword != 0 ? CPanelServerListPage::kKindPassword : CPanelServerListPage::kKindJoinable);
        }
    }
}

// ---- Sorting ----

int CPanelBuddyPage::CompareRows(int32_t a_nRowA, int32_t a_nRowB)
{
    const CServerListEntry* l_pA = m_rows.At(a_nRowA);
    const CServerListEntry* l_pB = m_rows.At(a_nRowB);
    // Columns are tried in the order of m_aOrder, and the first one that differs decides; later
    // columns only break ties.
    for (int32_t l_nColumn : m_aOrder) {
        int l_nResult = 0;
        switch (l_nColumn) {
            case kPlayerName:
            case kServerName:
            case kModule:
            case kPvp:
                l_nResult = strcasecmp(GetLine(l_nColumn, a_nRowA).CStr(), GetLine(l_nColumn, a_nRowB).CStr());
                break;
            case kPlayers:
            case kLevels: {
                if (l_pA == nullptr || l_pB == nullptr) {
                    break;
                }
                int32_t l_nA = l_nColumn == kPlayers ? l_pA->m_nPlayersKey : l_pA->m_nLevelKey;
                int32_t l_nB = l_nColumn == kPlayers ? l_pB->m_nPlayersKey : l_pB->m_nLevelKey;
                // Negative keys count as 0, so a row with -1 players ties with one of 0 and the
                // next column decides between them.
                l_nA = std::max(l_nA, 0);
                l_nB = std::max(l_nB, 0);
                l_nResult = l_nA < l_nB ? -1 : (l_nA > l_nB ? 1 : 0);
                break;
            }
            case kPing:
                l_nResult = CPanelServerListPage::ComparePing(GetLine(kPing, a_nRowA).CStr(),
                                                              GetLine(kPing, a_nRowB).CStr());
                break;
            default:
                break;
        }
        if (l_nResult != 0) {
            const int l_nSign = pbp::Sign(l_nResult);
            // A direction of 0 turns the result round: a row that compares as -1 comes back as 1
            // and sorts behind the other.
            return m_aDirections[l_nColumn] == 0 ? -l_nSign : l_nSign;
        }
    }
    // Equal on every column: the earlier row first, so that no row compares before itself.
    return a_nRowA < a_nRowB ? -1 : (a_nRowA > a_nRowB ? 1 : 0);
}

void CPanelBuddyPage::Sort()
{
    const int32_t l_nCount = GetLineCount();
    if (l_nCount <= 0) {
        return;
    }
    // The selection is remembered by row number and taken off while the lines change, then put
    // back on the row where the same buddy ends up.
    const int32_t l_nSelected = GetSelectedRow();
    SelectLine(-1);

    // Lines, records and addresses are one to one; should one of them hold fewer, the sort goes
    // only as far as all of them do.
    const int32_t l_nRows = std::min({l_nCount, m_rows.Num(), m_aAddresses.num});
    // Only row numbers are sorted. CompareRows reads the lines and records themselves, so these
    // must stay still until std::sort has finished.
    std::vector<int32_t> l_order(static_cast<size_t>(l_nRows));
    for (int32_t i = 0; i < l_nRows; ++i) {
        l_order[static_cast<size_t>(i)] = i;
    }
    std::sort(l_order.begin(), l_order.end(),
              [this](int32_t a_nA, int32_t a_nB) { return CompareRows(a_nA, a_nB) < 0; });

    // Everything is copied out in the new order before anything is written back. With the order 2,
    // 0, 1 the new row 0 takes old row 2, and writing directly would destroy old row 0 before row
    // 1 had read it.
    std::vector<CServerListEntry> l_records(static_cast<size_t>(l_nRows));
    std::vector<CTavString> l_addresses(static_cast<size_t>(l_nRows));
    std::vector<int32_t> l_kinds(static_cast<size_t>(l_nRows));
    std::vector<CTavString> l_texts(static_cast<size_t>(l_nRows) * kColumns);
    for (int32_t i = 0; i < l_nRows; ++i) {
        const int32_t l_nFrom = l_order[static_cast<size_t>(i)];
        l_records[static_cast<size_t>(i)] = *m_rows.At(l_nFrom);
        l_addresses[static_cast<size_t>(i)] = m_aAddresses.element[l_nFrom];
        l_kinds[static_cast<size_t>(i)] = GetRowKind(l_nFrom);
        for (int32_t c = 0; c < kColumns; ++c) {
            // The texts lie in one flat array, row after row: column c of row i is at i * kColumns
            // + c, so the address of a row's first text serves SetRowTexts as its array.
            l_texts[static_cast<size_t>(i) * kColumns + static_cast<size_t>(c)] = GetLine(c, l_nFrom);
        }
    }
    int32_t l_nNewSelected = -1;
    for (int32_t i = 0; i < l_nRows; ++i) {
        *m_rows.At(i) = l_records[static_cast<size_t>(i)];
        // In place: the browse reads the addresses where they are.
        m_aAddresses.element[i] = l_addresses[static_cast<size_t>(i)];
        SetRowTexts(i, &l_texts[static_cast<size_t>(i) * kColumns]);
        SetRowKind(i, l_kinds[static_cast<size_t>(i)]);
        const int32_t l_nFrom = l_order[static_cast<size_t>(i)];
        // With the order 2, 0, 1 and old row 1 selected, the selection moves to row 2. If nothing
        // was selected, the former first row is chosen, here at row 1.
        if ((l_nSelected >= 0 && l_nFrom == l_nSelected) || (l_nSelected < 0 && l_nFrom == 0)) {
            l_nNewSelected = i;
        }
    }
    SelectLine(l_nNewSelected);
    // A selection that only moved needs no new handling; one made here has to set the buttons and
    // ask for the row's information.
    if (l_nSelected < 0) {
        OnRowSelected(l_nNewSelected);
    }
}

// ---- Selection ----

uint16_t CPanelBuddyPage::GetRowCount()
{
    // Capped because the return type has 16 bits: a count of 70000 would otherwise wrap to 4464.
    return static_cast<uint16_t>(std::min<int32_t>(GetLineCount(), UINT16_MAX));
}

CTavString CPanelBuddyPage::GetSelectedAddress()
{
    const CServerListEntry* l_pEntry = m_rows.At(GetSelectedRow());
    // A waiting row has the index -1 and so gives "0", the same as no selection; GetSelectedPort
    // answers -1 in the same cases.
    return l_pEntry != nullptr && l_pEntry->m_nRecordIndex > 0 ? l_pEntry->m_sHost : CTavString("0");
}

int32_t CPanelBuddyPage::GetSelectedPort()
{
    const CServerListEntry* l_pEntry = m_rows.At(GetSelectedRow());
    return l_pEntry != nullptr && l_pEntry->m_nRecordIndex > 0 ? l_pEntry->m_nPort : -1;
}

int32_t CPanelBuddyPage::GetSelectedRecordIndex()
{
    const CServerListEntry* l_pEntry = m_rows.At(GetSelectedRow());
    return l_pEntry != nullptr ? l_pEntry->m_nRecordIndex : -1;
}

void CPanelBuddyPage::OnRowSelected(int32_t /*a_nRow*/)
{
    // The argument is ignored and the list is asked for its row, so a caller may pass -1, as
    // OnRemoveBuddy does, and the buttons still follow the real selection.
    const int32_t l_nRow = GetSelectedRow();
    const CServerListEntry* l_pEntry = m_rows.At(l_nRow);
    const bool l_bJoinable = l_pEntry != nullptr && CPanelServerListPage::IsJoinable(*l_pEntry);
    if (l_pEntry == nullptr) {
        m_connectButton.SetEncouraged(0);
        m_detailsButton.SetEncouraged(0);
    } else {
        if (l_bJoinable) {
            m_connectButton.SetEnabled(1);
            m_connectButton.m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
            m_connectButton.SetEncouraged(1);
        } else {
            m_connectButton.SetEncouraged(0);
            m_connectButton.SetEnabled(0);
            m_connectButton.m_text.SetColor(0.5f, 0.5f, 0.5f, 1.0f);
        }
        m_detailsButton.SetEncouraged(1);
    }
    // A double click on the same row joins through the browser, which may close and delete this
    // page with itself: nothing of the page is touched after it.
    CGuiMan* l_pGui = GetGuiMan();
    if ((l_pEntry == nullptr || l_bJoinable) && m_bRowClicked != 0 && l_pGui != nullptr &&
        l_pGui->m_bDoubleClick != 0) {
        CQDClientApp* l_pApp = GetQDClientApp();
        CPanelServerBrowser* l_pBrowser = l_pApp != nullptr ? l_pApp->GetServerBrowserPanel() : nullptr;
        // The browser is used only if this is the buddy page it holds now; otherwise Connect would
        // act for some other page.
        if (l_pBrowser != nullptr && l_pBrowser->BuddyPage() == this) {
            l_pBrowser->Connect();
            return;
        }
    }
    RequestRowInfo(l_nRow);
}

// ---- Editing the list and the availability ----

void CPanelBuddyPage::OnRemoveBuddy()
{
    const int32_t l_nRow = GetSelectedRow();
    if (l_nRow < 0) {
        return;
    }
    if (CQDOnlineServices* l_pServices = pbp::Services()) {
        // The name comes from the line, so the request has to go out before the row is removed.
        // The row then disappears at once, without waiting for the answer.
        l_pServices->SendRemoveBuddyRequest(m_sPlayerName, GetLine(kPlayerName, l_nRow));
    }
    RemoveRowAt(l_nRow);
    OnRowSelected(-1);
}

int CPanelBuddyPage::OnAvailability(int32_t a_nChoice)
{
    // A choice outside the boxes returns 0 and sends nothing; the index of the box is itself the
    // value sent.
    if (a_nChoice < 0 || a_nChoice >= kAvailabilities) {
        return 0;
    }
    if (CQDOnlineServices* l_pServices = pbp::Services()) {
        l_pServices->SendSetAvailabilityRequest(m_sPlayerName, static_cast<uint16_t>(a_nChoice));
    }
    return 1;
}

int32_t CPanelBuddyPage::Update(float /*a_fSeconds*/)
{
    CQDOnlineServices* l_pServices = pbp::Services();
    if (l_pServices == nullptr) {
        return 1;
    }
    // The flags are read once, so both answers can be handled in one call. Each flag is cleared
    // before its answer is used, so the next call does not handle it again.
    const uint32_t l_nFlags = l_pServices->GetFlags();
    if ((l_nFlags & kFlagAvailabilityChanged) != 0) {
        l_pServices->ClearFlags(kFlagAvailabilityChanged);
        if (static_cast<uint16_t>(l_pServices->GetAvailabilityChangeResult()) != 0) {
            // Refused: the boxes follow what the master server keeps.
            l_pServices->SendGetAvailabilityRequest(m_sPlayerName);
            ShowMessage(kTextAvailabilityRefused);
        }
    }
    if ((l_nFlags & kFlagAvailabilityArrived) != 0) {
        l_pServices->ClearFlags(kFlagAvailabilityArrived);
        const auto l_nValue = static_cast<uint16_t>(l_pServices->GetAvailability());
        // A value without a box of its own is ignored and the current choice stays.
        if (l_nValue < kAvailabilities) {
            m_availabilityTabs.Select(l_nValue);
        }
    }
    return 1;
}
