/*
 * Holds the rows of a server list and keeps them sorted, coloured and selectable. A row is spread
 * over three places that must stay in step by index: a line in each column's list box, a record in
 * m_rows and a kind in m_aKinds. Online rows are found by server handle, directly queried rows by
 * record index or by host and port. Sort rearranges all three together, and InsertRowInOrder
 * places a single new row while the list is known to be sorted. Selecting a row updates the
 * buttons and may request fresh server data or connect.
 */
#include "clientmultiplayer/serverlist.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientfrontend/panelserverconnect.h"
#include "clientmultiplayer/panelserverbrowser.h"
#include "guitoolkit/guiman.h"
#include "lumarin/lumstring.h"
#include "lumarin/safepointer.h"
#include "net/networklayer.h"
#include "net/qdonlineservices.h"
#include "tavbase/tavbase.h"
#include "tavbase/tlktable.h"

namespace serverlist_cpp {

CTavString Format(const char* a_pFormat, int32_t a_nFirst, int32_t a_nSecond)
{
    // Two 32-bit numbers take at most 11 characters each, so with one separator the longest text
    // is 23 characters and fits easily. The format may use no more than the two integers passed.
    char l_aText[48];
    std::snprintf(l_aText, sizeof(l_aText), a_pFormat, a_nFirst, a_nSecond);
    return CTavString(l_aText);
}

CTavString TlkText(uint32_t a_nStrRef)
{
    if (g_pTlkTable == nullptr) {
        return CTavString();
    }
    // The table is shared, so its gender stays 0 for later users too.
    g_pTlkTable->m_nGender = 0;
    return g_pTlkTable->FetchText(a_nStrRef);
}

// a x 100 + b for the sort keys; numbers from a server beyond what the key holds stop at its ends.
int32_t SortKey(int32_t a_nHigh, int32_t a_nLow)
{
    // Widened to 64 bits before multiplying, since 30,000,000 x 100 would overflow an int32_t.
    // That product is stopped at 2,147,483,647, while 3 players of 64 simply give 364.
    const int64_t l_nKey = static_cast<int64_t>(a_nHigh) * 100 + a_nLow;
    return static_cast<int32_t>(std::clamp<int64_t>(l_nKey, INT32_MIN, INT32_MAX));
}

int32_t Bit(int32_t a_nValue)
{
    return a_nValue != 0 ? 1 : 0;
}

// The game type index of a listing's game type id in the online services' room list.
int32_t FindGameType(int32_t a_nGameTypeId)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDOnlineServices* l_pOnline = l_pApp != nullptr ? l_pApp->GetOnlineServices() : nullptr;
    // -1 also stands for having no online services to ask, so the caller cannot tell that from an
    // id that was not found.
    return l_pOnline != nullptr ? l_pOnline->FindGameRoomIndex(a_nGameTypeId) : -1;
}

}  // namespace serverlist_cpp

namespace slc = serverlist_cpp;

// ---------------------------------------------------------------------------------------------
// Texts

void SetServerAnswer(CServerListEntry& r_entry, int32_t a_nPlayers, int32_t a_nMaxPlayers, int32_t a_nMinLevel,
                     int32_t a_nMaxLevel, int32_t a_bOneParty, int32_t a_bPauseAndPlay, const CTavString& a_sBuild,
                     const CTavString& a_sDetails, int32_t a_bLegalCharacters, int32_t a_bItemRestriction,
                     uint32_t a_nExpansions)
{
    // Sets the fields that the add and update paths share. Handle, record index, host, port,
    // vault, game type and password are left to the caller. The password in particular must keep
    // its old value here, because the update methods compare it with the new one to decide on the
    // row's colour.
    r_entry.m_nPlayersKey = slc::SortKey(a_nPlayers, a_nMaxPlayers);
    r_entry.m_nLevelKey = slc::SortKey(a_nMinLevel, a_nMaxLevel);
    r_entry.m_bOneParty = slc::Bit(a_bOneParty);
    r_entry.m_bPauseAndPlay = slc::Bit(a_bPauseAndPlay);
    r_entry.m_bLegalCharacters = slc::Bit(a_bLegalCharacters);
    r_entry.m_bItemRestriction = slc::Bit(a_bItemRestriction);
    // The low eight bits are kept, so IsJoinable cannot see a requirement above them.
    r_entry.m_nExpansions = a_nExpansions & 0xFFu;
    r_entry.m_sBuild = a_sBuild;
    r_entry.m_sDetails = CleanServerText(a_sDetails);
}

CTavString CleanServerText(const CTavString& a_sText)
{
    CTavString l_sText = a_sText;
    CQDClientAppInternal::StripColorTokens(l_sText);
    return l_sText;
}

CTavString CleanServerName(const CTavString& a_sText)
{
    // Colour tokens are removed first, while they are still whole; the name filter then works on
    // what is left.
    CTavString l_sText = CleanServerText(a_sText);
    CQDClientAppInternal::FilterNameCharacters(l_sText);
    return l_sText;
}

void MakeServerRowTexts(const CTavString& a_sName, const CTavString& a_sModule, int32_t a_nPlayers,
                        int32_t a_nMaxPlayers, int32_t a_nMinLevel, int32_t a_nMaxLevel, const CTavString& a_sPvp,
                        int32_t a_nPing, CTavString r_aTexts[CPanelServerListPage::kColumns])
{
    r_aTexts[CPanelServerListPage::kName] = CleanServerName(a_sName);
    r_aTexts[CPanelServerListPage::kModule] = CleanServerText(a_sModule);
    // Display text such as "3/64" or "1-20". These two columns are not sorted by this text but by
    // the numeric keys from SetServerAnswer. The ping column has no such key and is sorted by its
    // text.
    r_aTexts[CPanelServerListPage::kPlayers] = slc::Format("%d/%d", a_nPlayers, a_nMaxPlayers);
    r_aTexts[CPanelServerListPage::kLevels] = slc::Format("%d-%d", a_nMinLevel, a_nMaxLevel);
    r_aTexts[CPanelServerListPage::kPvp] = CleanServerText(a_sPvp);
    r_aTexts[CPanelServerListPage::kPing] = slc::Format("%d", a_nPing, 0);
}

// ---------------------------------------------------------------------------------------------
// CServerConnectWatch

void CServerConnectWatch::Watch(CPanelServerConnect* a_pConnect)
{
    // The panel watched before is released first, so it can no longer call back. Watching the same
    // panel again clears its callbacks as well, so set them after this call.
    Detach();
    m_pConnect = a_pConnect;
    m_life.Assign(a_pConnect != nullptr ? &a_pConnect->m_life : nullptr);
}

CPanelServerConnect* CServerConnectWatch::Get() const
{
    // The raw pointer is handed out while the life object it was paired with still exists; once
    // the panel is deleted this gives null.
    return m_life.Get() != nullptr ? m_pConnect : nullptr;
}

// Drops the panel without touching its callbacks, unlike Detach, which clears them first if the
// panel still lives.
void CServerConnectWatch::Forget()
{
    m_pConnect = nullptr;
    m_life.Assign(nullptr);
}

void CServerConnectWatch::Detach()
{
    if (CPanelServerConnect* l_pConnect = Get()) {
        l_pConnect->SetDoneCallback(nullptr, nullptr);
        l_pConnect->m_connected.Clear();
    }
    Forget();
}

// ---------------------------------------------------------------------------------------------
// CServerListEntryArray

CServerListEntryArray::~CServerListEntryArray()
{
    delete[] m_pEntries;
}

// Grows by doubling: a capacity of 16 asked for 40 becomes 64. On failure it returns 0 and leaves
// the array as it was. Growth moves the entries to new storage, so pointers from At go stale after
// any call that can add entries.
int CServerListEntryArray::Reserve(int32_t a_nCapacity)
{
    if (a_nCapacity <= m_nCapacity) {
        return 1;
    }
    int32_t l_nCapacity = m_nCapacity > 0 ? m_nCapacity : kInitialCapacity;
    while (l_nCapacity < a_nCapacity) {
        // Stops before the doubling would overflow: 1,073,741,824 is refused, as twice that no
        // longer fits an int32_t.
        if (l_nCapacity > INT32_MAX / 2) {
            return 0;
        }
        l_nCapacity *= 2;
    }
    auto* l_pEntries = new (std::nothrow) CServerListEntry[static_cast<size_t>(l_nCapacity)];
    if (l_pEntries == nullptr) {
        return 0;
    }
    for (int32_t i = 0; i < m_nCount; ++i) {
        l_pEntries[i] = m_pEntries[i];
    }
    delete[] m_pEntries;
    m_pEntries = l_pEntries;
    m_nCapacity = l_nCapacity;
    return 1;
}

int CServerListEntryArray::Add(const CServerListEntry& a_entry)
{
    if (m_nCount == INT32_MAX || Reserve(m_nCount + 1) == 0) {
        return 0;
    }
    m_pEntries[m_nCount++] = a_entry;
    return 1;
}

int CServerListEntryArray::InsertAt(int32_t a_nIndex, const CServerListEntry& a_entry)
{
    if (a_nIndex < 0 || a_nIndex > m_nCount || m_nCount == INT32_MAX) {
        return 0;
    }
    // Copied before the storage may move: the record given can be one of ours.
    CServerListEntry l_copy = a_entry;
    if (Reserve(m_nCount + 1) == 0) {
        return 0;
    }
    // Runs from the end downwards so that an entry is moved out before its slot is overwritten.
    for (int32_t i = m_nCount; i > a_nIndex; --i) {
        m_pEntries[i] = std::move(m_pEntries[i - 1]);
    }
    m_pEntries[a_nIndex] = std::move(l_copy);
    ++m_nCount;
    return 1;
}

void CServerListEntryArray::RemoveAt(int32_t a_nIndex)
{
    if (a_nIndex < 0 || a_nIndex >= m_nCount) {
        return;
    }
    for (int32_t i = a_nIndex; i + 1 < m_nCount; ++i) {
        m_pEntries[i] = m_pEntries[i + 1];
    }
    --m_nCount;
    // The vacated slot is reset, which frees the strings it held and lets a later SetSize that
    // grows the array expose a blank record, not an old one.
    m_pEntries[m_nCount] = CServerListEntry();
}

void CServerListEntryArray::SetSize(int32_t a_nSize)
{
    // A size of 0 or less gives the storage back as well, whereas RemoveAt keeps the capacity. If
    // a larger size cannot be reserved, the array stays unchanged and the caller is not told.
    if (a_nSize <= 0) {
        delete[] m_pEntries;
        m_pEntries = nullptr;
        m_nCount = 0;
        m_nCapacity = 0;
        return;
    }
    if (Reserve(a_nSize) == 0) {
        return;
    }
    for (int32_t i = a_nSize; i < m_nCount; ++i) {
        m_pEntries[i] = CServerListEntry();
    }
    m_nCount = a_nSize;
}

// Out of range gives null, so callers can pass the -1 of GetSelectedRow straight in and test the
// result.
CServerListEntry* CServerListEntryArray::At(int32_t a_nIndex)
{
    return a_nIndex >= 0 && a_nIndex < m_nCount ? &m_pEntries[a_nIndex] : nullptr;
}

const CServerListEntry* CServerListEntryArray::At(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < m_nCount ? &m_pEntries[a_nIndex] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// CPanelServerPage

CPanelServerPage::CPanelServerPage() : m_viewport("guiViewport") {}

CPanelServerPage::~CPanelServerPage() = default;

void CPanelServerPage::SetColumns(CGuiListBox* a_pColumns, int32_t a_nColumns, int32_t* a_pOrder,
                                  int32_t* a_pDirections)
{
    // Keeps pointers to the caller's arrays and copies nothing, so they must live as long as the
    // page. a_pOrder lists column indices with the leading sort column first; a_pDirections is
    // indexed by column, not by place in the order. This must run before any row method, because
    // those read m_pColumns without a test.
    m_pColumns = a_pColumns;
    m_nColumns = a_nColumns;
    m_pOrder = a_pOrder;
    m_pDirections = a_pDirections;
}

int32_t CPanelServerPage::GetLineCount() const
{
    return m_pColumns[0].m_text.GetString()->GetLineCount();
}

CTavString CPanelServerPage::GetLine(int32_t a_nColumn, int32_t a_nRow) const
{
    if (a_nColumn < 0 || a_nColumn >= m_nColumns) {
        return CTavString();
    }
    return m_pColumns[a_nColumn].GetLine(a_nRow);
}

int32_t CPanelServerPage::GetRowKind(int32_t a_nRow) const
{
    // The -1 for a row without a kind is ignored by SetRowKind, so passing one method's result to
    // the other is harmless for any row.
    return a_nRow >= 0 && a_nRow < m_aKinds.num ? m_aKinds.element[a_nRow] : -1;
}

void CPanelServerPage::SetRowKind(int32_t a_nRow, int32_t a_nKind)
{
    if (a_nRow < 0 || a_nRow >= m_aKinds.num || a_nKind < 0 || a_nKind >= CPanelServerListPage::kKinds) {
        return;
    }
    m_aKinds.element[a_nRow] = a_nKind;
    for (int32_t i = 0; i < m_nColumns; ++i) {
        StringGob* l_pString = m_pColumns[i].m_text.GetString();
        // Checked per column, because a column can hold fewer lines than there are kinds.
        if (a_nRow < l_pString->GetLineCount()) {
            l_pString->SetLineColor(a_nRow, static_cast<uint16_t>(CPanelServerListPage::kKindColourBase + a_nKind));
        }
    }
}

int CPanelServerPage::OnSortButton(int32_t a_nColumn)
{
    if (a_nColumn < 0 || a_nColumn >= m_nColumns) {
        return 0;
    }
    // Pressing the leading column again flips its direction. Another column moves to the front
    // with the direction it had last time.
    if (m_pOrder[0] == a_nColumn) {
        m_pDirections[a_nColumn] = m_pDirections[a_nColumn] != 0 ? 0 : 1;
    } else {
        MoveColumnToFront(a_nColumn);
    }
    Sort();
    return 1;
}

void CPanelServerPage::MoveColumnToFront(int32_t a_nColumn)
{
    int32_t l_nAt = -1;
    for (int32_t i = 0; i < m_nColumns; ++i) {
        if (m_pOrder[i] == a_nColumn) {
            l_nAt = i;
            break;
        }
    }
    if (l_nAt <= 0) {
        return;
    }
    // Shifts the columns before it back by one, so the order stays a permutation and the earlier
    // sort columns become tie-breakers. From 0, 1, 2, 3, 4, 5, choosing 3 gives 3, 0, 1, 2, 4, 5.
    for (int32_t i = l_nAt; i > 0; --i) {
        m_pOrder[i] = m_pOrder[i - 1];
    }
    m_pOrder[0] = a_nColumn;
}

int32_t CPanelServerPage::GetSelectedRow()
{
    const CGuiListBox& r_names = m_pColumns[0];
    const int32_t l_nRow = r_names.m_nSelectedRow;
    if (l_nRow < 0 || l_nRow >= GetLineCount()) {
        return -1;
    }
    // The remembered index is not enough: the line at that index must also carry the selected tag,
    // otherwise the row counts as unselected.
    return (r_names.m_text.GetString()->GetLineTag(l_nRow) & CGuiListBox::kRowSelected) != 0 ? l_nRow : -1;
}

CTavString CPanelServerPage::SelectedLine(int32_t a_nColumn)
{
    const int32_t l_nRow = GetSelectedRow();
    return l_nRow >= 0 ? GetLine(a_nColumn, l_nRow) : CTavString();
}

// Changes the selection without asking the server anything, and takes -1 to clear it. SelectRow is
// the variant that also requests the row's information.
void CPanelServerPage::SelectLine(int32_t a_nRow)
{
    CGuiListBox& r_names = m_pColumns[0];
    const int32_t l_nOld = r_names.m_nSelectedRow;
    r_names.SelectRow(a_nRow);
    // Without a marker model the list shows a selection by the line's colour: the line that lost
    // it takes its kind's colour back.
    if (l_nOld >= 0 && l_nOld != r_names.m_nSelectedRow) {
        SetRowKind(l_nOld, GetRowKind(l_nOld));
    }
}

int CPanelServerPage::SelectNext()
{
    const int32_t l_nCount = GetLineCount();
    if (l_nCount <= 0) {
        return 0;
    }
    const int32_t l_nSelected = GetSelectedRow();
    // Wraps from the last row to the first, and starts at the first when nothing is selected.
    SelectRow(l_nSelected < 0 || l_nSelected + 1 >= l_nCount ? 0 : l_nSelected + 1);
    return 1;
}

int CPanelServerPage::SelectPrevious()
{
    const int32_t l_nCount = GetLineCount();
    if (l_nCount <= 0) {
        return 0;
    }
    const int32_t l_nSelected = GetSelectedRow();
    // Wraps from the first row to the last. With no selection nothing moves, but the call still
    // returns 1.
    if (l_nSelected == 0) {
        SelectRow(l_nCount - 1);
    } else if (l_nSelected > 0) {
        SelectRow(l_nSelected - 1);
    }
    return 1;
}

void CPanelServerPage::SelectRow(int32_t a_nRow)
{
    if (a_nRow < 0 || a_nRow >= GetLineCount()) {
        return;
    }
    SelectLine(a_nRow);
    RequestRowInfo(a_nRow);
}

void CPanelServerPage::RequestRowInfo(int32_t a_nRow)
{
    const CServerListEntry* l_pEntry = m_rows.At(a_nRow);
    // A row without an answering server (an online row, a buddy on no server) has no record to ask.
    if (l_pEntry == nullptr || l_pEntry->m_nServerHandle != 0 || l_pEntry->m_nRecordIndex < 0) {
        return;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    CNetworkLayer* l_pNet = l_pApp != nullptr ? l_pApp->GetNetworkLayer() : nullptr;
    if (l_pNet != nullptr) {
        l_pNet->RequestServerInfo(static_cast<uint32_t>(l_pEntry->m_nRecordIndex), true, true);
    }
}

// Uses the same conditions as RequestRowInfo, since the record index means something to the
// network layer for directly queried rows alone. A missing selection gives a null entry and ends
// here.
void CPanelServerPage::RequestDetails()
{
    const CServerListEntry* l_pEntry = m_rows.At(GetSelectedRow());
    if (l_pEntry == nullptr || l_pEntry->m_nRecordIndex < 0 || l_pEntry->m_nServerHandle != 0) {
        return;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    CNetworkLayer* l_pNet = l_pApp != nullptr ? l_pApp->GetNetworkLayer() : nullptr;
    if (l_pNet != nullptr) {
        l_pNet->RequestServerDetails(static_cast<uint32_t>(l_pEntry->m_nRecordIndex));
    }
}

void CPanelServerPage::OnRowClicked(int32_t a_nRow)
{
    // Without a marker model the list shows the click by the line's colour: every other line
    // keeps its kind's.
    for (int32_t l_nRow = 0; l_nRow < GetLineCount(); ++l_nRow) {
        if (l_nRow != a_nRow) {
            SetRowKind(l_nRow, GetRowKind(l_nRow));
        }
    }
    // OnRowSelected can connect on a double click, and that may delete this page. The flag is
    // therefore cleared only if the page's life object survives. The flag itself tells
    // WasDoubleClick that the selection came from a click.
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    m_bRowClicked = 1;
    OnRowSelected(a_nRow);
    if (l_alive.Get() != nullptr) {
        m_bRowClicked = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// CPanelServerListPage

CPanelServerListPage::CPanelServerListPage()
{
    // Must come first, as the base class works through these pointers. The arrays are members of
    // this page, so they live long enough.
    SetColumns(m_aColumns, kColumns, m_aOrder, m_aDirections);
    for (int32_t i = 0; i < kColumns; ++i) {
        CGuiListBox& r_column = m_aColumns[i];
        r_column.m_nRowHeight = kLineHeight;
        StringGob* l_pString = r_column.m_text.GetString();
        for (int32_t k = 0; k < kKinds; ++k) {
            l_pString->SetColorEntry(kKindColourBase + k, kKindColours[k][0], kKindColours[k][1], kKindColours[k][2],
                                     kKindColours[k][3]);
        }
        // Removing a line of the name column removes the same line of every column.
        if (i + 1 < kColumns) {
            r_column.SetLinkedBox(&m_aColumns[i + 1]);
        }
    }
    m_aColumns[kName].SetSelectionMarker(kHighlightModel);
    m_aColumns[kName].m_rowSelected.Set(static_cast<CPanelServerPage*>(this), &CPanelServerPage::OnRowClicked);
    m_sortTabs.SetSelectionCallback(static_cast<CPanelServerPage*>(this), &CPanelServerPage::OnSortButton);
    // OnSortButton flips the direction when the current column is pressed again, so the tabs have
    // to report a repeated press too.
    m_sortTabs.m_bNotifyAlways = 1;
}

CPanelServerListPage::~CPanelServerListPage() = default;

void CPanelServerListPage::BindControls()
{
    for (int32_t i = 0; i < kColumns; ++i) {
        m_aColumns[i].BindByTag(this, kColumnTags[i]);
        m_aSortButtons[i].BindByTag(this, kSortButtonTags[i]);
        // The test keeps a second binding from adding the same button to the tabs twice.
        if (m_sortTabs.GetAt(i) == nullptr) {
            m_sortTabs.Add(&m_aSortButtons[i]);
        }
    }
    m_sortTabs.Select(0);
    m_aColumns[kName].BindScrollBar("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    if (m_pModel != nullptr) {
        m_viewport.SetClip(this, "Viewport0", "Viewport1", 1);
        for (CGuiListBox& r_column : m_aColumns) {
            m_viewport.AddModel(r_column.m_text.GetString());
        }
        if (IsOpen()) {
            m_viewport.Show();
        }
    }
    // Rows can exist before the controls are bound, so their colours are applied once more.
    for (int32_t l_nRow = 0; l_nRow < GetLineCount(); ++l_nRow) {
        SetRowKind(l_nRow, GetRowKind(l_nRow));
    }
}

uint32_t CPanelServerListPage::InstalledExpansions()
{
    // Without the base object nothing counts as installed, so a server that requires any expansion
    // is not joinable.
    return g_pTavBase != nullptr ? static_cast<uint32_t>(g_pTavBase->m_nContentFlags) : 0u;
}

bool CPanelServerListPage::IsJoinable(const CServerListEntry& a_entry)
{
    // The mask leaves the expansions that are required but not installed. With 0x3 required and
    // 0x1 installed, 0x2 remains and the row is not joinable.
    return a_entry.m_bNotJoinable == 0 && (a_entry.m_nExpansions & ~InstalledExpansions()) == 0;
}

// Adds lines and a kind but no record: callers add the record first, then set the final kind. The
// new line may belong anywhere in the order, so the sorted mark is dropped.
void CPanelServerListPage::AppendRowTexts(const CTavString a_aTexts[kColumns])
{
    m_bRowsInOrder = false;
    for (int32_t i = 0; i < kColumns; ++i) {
        m_aColumns[i].AddLine(a_aTexts[i]);
    }
    m_aKinds.Add(kKindJoinable);
    SetRowKind(m_aKinds.num - 1, kKindJoinable);
}

void CPanelServerListPage::SetRowTexts(int32_t a_nRow, const CTavString a_aTexts[kColumns])
{
    // The texts are sort keys, so replacing them may put the row out of order. UpdateInternetRow
    // and Sort set the mark again when they can show that the order holds.
    m_bRowsInOrder = false;
    for (int32_t i = 0; i < kColumns; ++i) {
        m_aColumns[i].SetLine(a_nRow, a_aTexts[i].CStr());
    }
}

// Online rows and rows without a reply share the index -1, so a search for -1 would find an
// unrelated row. UpdateQueryRow and MarkNoReply reject negative indices for that reason.
int32_t CPanelServerListPage::FindRecordRow(int32_t a_nRecordIndex) const
{
    for (int32_t i = 0; i < m_rows.Num(); ++i) {
        if (m_rows.At(i)->m_nRecordIndex == a_nRecordIndex) {
            return i;
        }
    }
    return -1;
}

// ---- Rows of the online listing ----

void CPanelServerListPage::AddInternetRow(uint32_t a_nHandle, const CTavString& a_sName, const CTavString& a_sModule,
                                          int32_t a_nPlayers, int32_t a_nMaxPlayers, int32_t a_nMinLevel,
                                          int32_t a_nMaxLevel, const CTavString& a_sPvp, int32_t a_nPing,
                                          int32_t a_bPassword, const CTavString& a_sHost, int32_t a_nPort,
                                          int32_t a_bOneParty, int32_t a_bPauseAndPlay, const CTavString& a_sBuild,
                                          const CTavString& a_sDetails, int32_t a_nGameTypeId,
                                          int32_t a_bLegalCharacters, int32_t a_bItemRestriction,
                                          int32_t a_bLocalVault, uint32_t a_nExpansions, uint32_t a_bNotJoinable)
{
    // A handle already listed is updated in place, so a repeated announcement does not add a
    // second row.
    for (int32_t i = 0; i < m_rows.Num(); ++i) {
        if (m_rows.At(i)->m_nServerHandle == a_nHandle) {
            UpdateInternetRow(a_nHandle, a_sName, a_sModule, a_nPlayers, a_nMaxPlayers, a_nMinLevel, a_nMaxLevel,
                              a_sPvp, a_nPing, a_bPassword, a_sHost, a_nPort, a_bOneParty, a_bPauseAndPlay, a_sBuild,
                              a_sDetails, a_nGameTypeId, a_bLegalCharacters, a_bItemRestriction, a_bLocalVault,
                              a_nExpansions, a_bNotJoinable);
            return;
        }
    }
    // The lines and the records stay in step: a record only for a line the columns took.
    if (GetLineCount() != m_rows.Num() || GetLineCount() >= StringGob::kUnlimitedLines) {
        return;
    }
    CServerListEntry l_entry;
    l_entry.m_nServerHandle = a_nHandle;
    SetServerAnswer(l_entry, a_nPlayers, a_nMaxPlayers, a_nMinLevel, a_nMaxLevel, a_bOneParty, a_bPauseAndPlay,
                    a_sBuild, a_sDetails, a_bLegalCharacters, a_bItemRestriction, a_nExpansions);
    // No network layer record belongs to an online row; the -1 keeps RequestDetails and the record
    // searches away from it.
    l_entry.m_nRecordIndex = -1;
    l_entry.m_bPassword = a_bPassword;
    l_entry.m_nPort = a_nPort;
    l_entry.m_bLocalVault = slc::Bit(a_bLocalVault);
    l_entry.m_nGameType = slc::FindGameType(a_nGameTypeId);
    l_entry.m_bNotJoinable = a_bNotJoinable & 0xFFu;
    l_entry.m_sHost = a_sHost;
    CTavString l_aTexts[kColumns];
    MakeServerRowTexts(a_sName, a_sModule, a_nPlayers, a_nMaxPlayers, a_nMinLevel, a_nMaxLevel, a_sPvp, a_nPing,
                       l_aTexts);
    // Not being joinable outweighs the password: a locked server that needs a missing expansion is
    // shown as waiting.
    int32_t l_nKind = kKindJoinable;
    if (!IsJoinable(l_entry)) {
        l_nKind = kKindWaiting;
    } else if (a_bPassword == 1) {
        l_nKind = kKindPassword;
    }
    // A listing brings its servers one at a time, thousands of them: while the rows are sorted,
    // each new one is put in its place instead of sorting them all again.
    if (RowsInSortOrder()) {
        InsertRowInOrder(l_entry, l_aTexts, l_nKind);
        return;
    }
    // Reached when the rows are not known to be sorted, for instance after an update moved a value
    // past its neighbour. The record goes in first so that a failed allocation leaves no line
    // without a record. Sort then restores the order and the mark.
    if (m_rows.Add(l_entry) == 0) {
        return;
    }
    AppendRowTexts(l_aTexts);
    SetRowKind(m_rows.Num() - 1, l_nKind);
    Sort();
}

void CPanelServerListPage::UpdateInternetRow(uint32_t a_nHandle, const CTavString& a_sName,
                                             const CTavString& a_sModule, int32_t a_nPlayers, int32_t a_nMaxPlayers,
                                             int32_t a_nMinLevel, int32_t a_nMaxLevel, const CTavString& a_sPvp,
                                             int32_t a_nPing, int32_t a_bPassword, const CTavString& a_sHost,
                                             int32_t a_nPort, int32_t a_bOneParty, int32_t a_bPauseAndPlay,
                                             const CTavString& a_sBuild, const CTavString& a_sDetails,
                                             int32_t a_nGameTypeId, int32_t a_bLegalCharacters,
                                             int32_t a_bItemRestriction, int32_t a_bLocalVault,
                                             uint32_t a_nExpansions, uint32_t a_bNotJoinable)
{
    CTavString l_aTexts[kColumns];
    MakeServerRowTexts(a_sName, a_sModule, a_nPlayers, a_nMaxPlayers, a_nMinLevel, a_nMaxLevel, a_sPvp, a_nPing,
                       l_aTexts);
    const int32_t l_nSelected = GetSelectedRow();
    // Must be asked before the loop, because SetRowTexts clears the mark for the first row it
    // changes.
    const bool l_bInOrder = RowsInSortOrder();
    std::vector<int32_t> l_changed;
    for (int32_t l_nRow = 0; l_nRow < m_rows.Num(); ++l_nRow) {
        CServerListEntry& r_entry = *m_rows.At(l_nRow);
        if (r_entry.m_nServerHandle != a_nHandle) {
            continue;
        }
        l_changed.push_back(l_nRow);
        SetRowTexts(l_nRow, l_aTexts);
        SetServerAnswer(r_entry, a_nPlayers, a_nMaxPlayers, a_nMinLevel, a_nMaxLevel, a_bOneParty, a_bPauseAndPlay,
                        a_sBuild, a_sDetails, a_bLegalCharacters, a_bItemRestriction, a_nExpansions);
        r_entry.m_sHost = a_sHost;
        r_entry.m_nPort = a_nPort;
        r_entry.m_nGameType = slc::FindGameType(a_nGameTypeId);
        r_entry.m_bLocalVault = slc::Bit(a_bLocalVault);
        r_entry.m_bNotJoinable = a_bNotJoinable & 0xFFu;
        if (!IsJoinable(r_entry)) {
            SetRowKind(l_nRow, kKindWaiting);
        } else if (r_entry.m_bPassword != a_bPassword) {
            SetRowKind(l_nRow, a_bPassword == 1 ? kKindPassword : kKindJoinable);
            r_entry.m_bPassword = a_bPassword;
        }
        if (l_nRow == l_nSelected) {
            // Raised when the selected row is the one updated, so that whoever shows its details
            // can tell they have changed.
            m_bDetailsChanged = 1;
        }
    }
    // Rows stand sorted when every row sorts before the next; only the pairs with a changed row
    // can have turned, so an update that keeps its row between its neighbours keeps the order.
    if (l_bInOrder && std::all_of(l_changed.begin(), l_changed.end(),
                                  [this](int32_t a_nRow) { return InOrderAround(a_nRow); })) {
        // Sets the mark again that SetRowTexts cleared. If a row no longer fits between its
        // neighbours it stays where it is, and the next Sort moves it.
        NoteRowsInOrder();
    }
}

void CPanelServerListPage::RemoveInternetRow(uint32_t a_nHandle)
{
    for (int32_t l_nRow = 0; l_nRow < m_rows.Num(); ++l_nRow) {
        if (m_rows.At(l_nRow)->m_nServerHandle == a_nHandle) {
            // Removing from the name column takes the line out of the linked columns too; record
            // and kind follow at the same index. The remaining rows keep their relative order, so
            // the sorted mark stays valid.
            m_aColumns[kName].RemoveRow(l_nRow);
            m_rows.RemoveAt(l_nRow);
            m_aKinds.RemoveAt(l_nRow);
            return;
        }
    }
}

void CPanelServerListPage::ClearRows()
{
    m_aColumns[kName].Clear();
    for (CGuiListBox& r_column : m_aColumns) {
        // A column that lost its chain keeps nothing either.
        r_column.Clear();
    }
    m_rows.SetSize(0);
    m_aKinds.SetSize(0);
}

// ---- Rows of the direct-query browse ----

void CPanelServerListPage::AddQueryRow(int32_t a_nRecordIndex, const CTavString& a_sName, const CTavString& a_sHost,
                                       const CTavString& a_sModule, int32_t a_nPlayers, int32_t a_nMaxPlayers,
                                       int32_t a_nMinLevel, int32_t a_nMaxLevel, const CTavString& a_sPvp,
                                       int32_t a_nPing, int32_t a_bPassword, int32_t a_nPort, int32_t a_bOneParty,
                                       int32_t a_bPauseAndPlay, const CTavString& a_sBuild,
                                       const CTavString& a_sDetails, int32_t a_nGameType, int32_t a_bLegalCharacters,
                                       int32_t a_bItemRestriction, int32_t a_bLocalVault, uint32_t a_nExpansions)
{
    // Matched by host and port, not by record index, so a server that turns up again under a new
    // index, or that was marked as not replying, gets its old row back.
    int32_t l_nRow = -1;
    for (int32_t i = 0; i < m_rows.Num() && i < GetLineCount(); ++i) {
        const CServerListEntry& r_entry = *m_rows.At(i);
        if (r_entry.m_nPort == a_nPort && r_entry.m_sHost == a_sHost) {
            l_nRow = i;
            break;
        }
    }
    CTavString l_aTexts[kColumns];
    MakeServerRowTexts(a_sName, a_sModule, a_nPlayers, a_nMaxPlayers, a_nMinLevel, a_nMaxLevel, a_sPvp, a_nPing,
                       l_aTexts);

    CServerListEntry l_entry;
    // Handle 0 marks a directly queried row, which is what RequestRowInfo and RequestDetails look
    // for.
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

    if (l_nRow >= 0) {
        SetRowTexts(l_nRow, l_aTexts);
        *m_rows.At(l_nRow) = l_entry;
    } else {
        // The add comes last in the condition, so a record is stored only after the line checks
        // have passed. The new row goes to the end and is not sorted here.
        if (GetLineCount() != m_rows.Num() || GetLineCount() >= StringGob::kUnlimitedLines ||
            m_rows.Add(l_entry) == 0) {
            return;
        }
        AppendRowTexts(l_aTexts);
        l_nRow = m_rows.Num() - 1;
    }
    if (!IsJoinable(l_entry)) {
        SetRowKind(l_nRow, kKindWaiting);
    } else if (a_bPassword == 1) {
        SetRowKind(l_nRow, kKindPassword);
    }
}

void CPanelServerListPage::UpdateQueryRow(int32_t a_nRecordIndex, const CTavString& a_sName,
                                          const CTavString& a_sModule, int32_t a_nPlayers, int32_t a_nMaxPlayers,
                                          int32_t a_nMinLevel, int32_t a_nMaxLevel, const CTavString& a_sPvp,
                                          int32_t a_nPing, int32_t a_bPassword, int32_t a_bOneParty,
                                          int32_t a_bPauseAndPlay, const CTavString& a_sBuild,
                                          const CTavString& a_sDetails, int32_t a_nGameType,
                                          int32_t a_bLegalCharacters, int32_t a_bItemRestriction,
                                          int32_t a_bLocalVault, uint32_t a_nExpansions)
{
    const int32_t l_nRow = FindRecordRow(a_nRecordIndex);
    if (l_nRow < 0 || a_nRecordIndex < 0) {
        return;
    }
    CTavString l_aTexts[kColumns];
    MakeServerRowTexts(a_sName, a_sModule, a_nPlayers, a_nMaxPlayers, a_nMinLevel, a_nMaxLevel, a_sPvp, a_nPing,
                       l_aTexts);
    SetRowTexts(l_nRow, l_aTexts);
    CServerListEntry& r_entry = *m_rows.At(l_nRow);
    SetServerAnswer(r_entry, a_nPlayers, a_nMaxPlayers, a_nMinLevel, a_nMaxLevel, a_bOneParty, a_bPauseAndPlay,
                    a_sBuild, a_sDetails, a_bLegalCharacters, a_bItemRestriction, a_nExpansions);
    r_entry.m_nGameType = a_nGameType;
    r_entry.m_bLocalVault = a_bLocalVault;
    if ((r_entry.m_nExpansions & ~InstalledExpansions()) != 0) {
        SetRowKind(l_nRow, kKindWaiting);
        return;
    }
    if (r_entry.m_bPassword == a_bPassword) {
        // Worked out before SetRowKind replaces the kind it tests.
        const bool l_bRefresh = l_nRow == GetSelectedRow() && GetRowKind(l_nRow) != kKindJoinable;
        SetRowKind(l_nRow, kKindJoinable);
        if (l_bRefresh) {
            // Its buttons follow the row that is now joinable.
            OnRowSelected(l_nRow);
        }
    } else {
        SetRowKind(l_nRow, a_bPassword == 1 ? kKindPassword : kKindJoinable);
        r_entry.m_bPassword = a_bPassword;
    }
}

// Gives a joinable row its normal or password colour back. A row that is not joinable keeps the
// colour it has.
void CPanelServerListPage::UpdateRowKind(int32_t a_nRecordIndex)
{
    const int32_t l_nRow = FindRecordRow(a_nRecordIndex);
    if (l_nRow < 0) {
        return;
    }
    const CServerListEntry& r_entry = *m_rows.At(l_nRow);
    if (IsJoinable(r_entry)) {
        SetRowKind(l_nRow, r_entry.m_bPassword != 0 ? kKindPassword : kKindJoinable);
    }
}

void CPanelServerListPage::MarkNoReply(int32_t a_nRecordIndex)
{
    const int32_t l_nRow = FindRecordRow(a_nRecordIndex);
    if (l_nRow < 0 || a_nRecordIndex < 0) {
        return;
    }
    CServerListEntry& r_entry = *m_rows.At(l_nRow);
    // Reduces the record to host and port. The index -1 stops further requests and lookups for it,
    // while the kept address lets AddQueryRow fill the same row when the server answers after all.
    CServerListEntry l_waiting;
    l_waiting.m_sHost = r_entry.m_sHost;
    l_waiting.m_nPort = r_entry.m_nPort;
    l_waiting.m_nRecordIndex = -1;
    r_entry = l_waiting;
    // The columns not set here stay empty. An empty ping is the shortest text, so such rows come
    // first when sorting by ping with a nonzero direction.
    CTavString l_aTexts[kColumns];
    l_aTexts[kName] = r_entry.m_sHost;
    l_aTexts[kModule] = slc::TlkText(kTextNoReply);
    SetRowTexts(l_nRow, l_aTexts);
    SetRowKind(l_nRow, kKindWaiting);
}

// ---- Sorting ----

int CPanelServerListPage::ComparePing(const char* a_pA, const char* a_pB)
{
    const char* l_pA = a_pA != nullptr ? a_pA : "";
    const char* l_pB = a_pB != nullptr ? a_pB : "";
    const size_t l_nA = std::strlen(l_pA);
    const size_t l_nB = std::strlen(l_pB);
    // For numbers written without sign or leading zeros, the shorter text is the smaller number.
    // "95" comes before "120" by length, and "120" before "135" at the second digit; a plain text
    // comparison would put "120" before "95".
    if (l_nA != l_nB) {
        return l_nA < l_nB ? -1 : 1;
    }
    for (size_t i = 0; i < l_nA; ++i) {
        const auto l_cA = static_cast<unsigned char>(l_pA[i]);
        const auto l_cB = static_cast<unsigned char>(l_pB[i]);
        if (l_cA != l_cB) {
            return l_cA < l_cB ? -1 : 1;
        }
    }
    return 0;
}

CPanelServerListPage::CRowSortKey CPanelServerListPage::RowSortKey(int32_t a_nRow) const
{
    // The key points at the lines and the record and copies neither, so it is valid only until
    // texts or rows change.
    CRowSortKey l_key{};
    for (int32_t c = 0; c < kColumns; ++c) {
        // Empty outside the column's lines.
        const char* l_pLine = m_aColumns[c].m_text.GetString()->GetLineText(a_nRow);
        l_key.m_apLines[c] = l_pLine != nullptr ? l_pLine : "";
    }
    l_key.m_pEntry = m_rows.At(a_nRow);
    l_key.m_nRow = a_nRow;
    return l_key;
}

int CPanelServerListPage::CompareSortKeys(const CRowSortKey& a_a, const CRowSortKey& a_b) const
{
    // Columns are tried in sort order, and the first one that differs decides. With ping first and
    // name second, two servers at 40 are ordered by name.
    for (int32_t l_nColumn : m_aOrder) {
        int l_nResult = 0;
        switch (l_nColumn) {
            case kName:
            case kModule:
            case kPvp:
                l_nResult = strcasecmp(a_a.m_apLines[l_nColumn], a_b.m_apLines[l_nColumn]);
                break;
            case kPlayers:
            case kLevels: {
                if (a_a.m_pEntry == nullptr || a_b.m_pEntry == nullptr) {
                    break;
                }
                int32_t l_nA = l_nColumn == kPlayers ? a_a.m_pEntry->m_nPlayersKey : a_a.m_pEntry->m_nLevelKey;
                int32_t l_nB = l_nColumn == kPlayers ? a_b.m_pEntry->m_nPlayersKey : a_b.m_pEntry->m_nLevelKey;
                // Negative keys count as 0, so odd numbers from a server tie with an empty one.
                l_nA = std::max(l_nA, 0);
                l_nB = std::max(l_nB, 0);
                l_nResult = l_nA < l_nB ? -1 : (l_nA > l_nB ? 1 : 0);
                break;
            }
            case kPing:
                l_nResult = ComparePing(a_a.m_apLines[kPing], a_b.m_apLines[kPing]);
                break;
            default:
                break;
        }
        if (l_nResult != 0) {
            // strcasecmp may return any positive or negative number, so the result is reduced to
            // its sign before the direction is applied. Direction 0 reverses the column.
            const int l_nSign = l_nResult < 0 ? -1 : 1;
            return m_aDirections[l_nColumn] == 0 ? -l_nSign : l_nSign;
        }
    }
    // Equal on every column: the earlier row first, so that no row compares before itself.
    return a_a.m_nRow < a_b.m_nRow ? -1 : (a_a.m_nRow > a_b.m_nRow ? 1 : 0);
}

int CPanelServerListPage::CompareRows(int32_t a_nRowA, int32_t a_nRowB) const
{
    return CompareSortKeys(RowSortKey(a_nRowA), RowSortKey(a_nRowB));
}

bool CPanelServerListPage::RowsInSortOrder() const
{
    const int32_t l_nCount = m_rows.Num();
    // Differing counts mean that the index no longer names the same row everywhere, so a single
    // insert could not be trusted to line up.
    if (m_aKinds.num != l_nCount) {
        return false;
    }
    for (const CGuiListBox& r_column : m_aColumns) {
        if (r_column.m_text.GetString()->GetLineCount() != l_nCount) {
            return false;
        }
    }
    // An empty list counts as sorted even without the mark, so its first row goes in directly. If
    // the mark is not set by then, the next row is appended and Sort sets it.
    if (l_nCount == 0) {
        return true;
    }
    if (!m_bRowsInOrder) {
        return false;
    }
    for (int32_t c = 0; c < kColumns; ++c) {
        // A column press changes the order or a direction without clearing the mark; comparing
        // with the noted copy catches that. Directions are compared as zero or nonzero, just as
        // CompareSortKeys uses them.
        if (m_aOrderOfRows[c] != m_aOrder[c] || (m_aDirectionsOfRows[c] == 0) != (m_aDirections[c] == 0)) {
            return false;
        }
    }
    return true;
}

void CPanelServerListPage::NoteRowsInOrder()
{
    m_bRowsInOrder = true;
    std::copy(std::begin(m_aOrder), std::end(m_aOrder), std::begin(m_aOrderOfRows));
    std::copy(std::begin(m_aDirections), std::end(m_aDirections), std::begin(m_aDirectionsOfRows));
}

bool CPanelServerListPage::InOrderAround(int32_t a_nRow) const
{
    // A missing neighbour at either end counts as in order. Equal rows pass too, because the row
    // number breaks the tie and leaves the comparison below 0.
    return (a_nRow <= 0 || CompareRows(a_nRow - 1, a_nRow) < 0) &&
           (a_nRow + 1 >= m_rows.Num() || CompareRows(a_nRow, a_nRow + 1) < 0);
}

bool CPanelServerListPage::InsertRowInOrder(const CServerListEntry& a_entry, const CTavString a_aTexts[kColumns],
                                            int32_t a_nKind)
{
    const int32_t l_nCount = m_rows.Num();
    CRowSortKey l_key{};
    for (int32_t c = 0; c < kColumns; ++c) {
        l_key.m_apLines[c] = a_aTexts[c].CStr();
    }
    l_key.m_pEntry = &a_entry;
    l_key.m_nRow = l_nCount;
    // The first row the new one sorts before. As the last row it would be, it sorts after every
    // row equal to it, as the whole sort places it.
    int32_t l_nLow = 0;
    // A binary search. With ascending pings 20, 40, 60, 80, 100 and a new 60 that is equal in the
    // other columns, the middle row 2 ties and the low end goes to 3; rows 4 and 3 are larger, so
    // the new row lands at 3.
    int32_t l_nHigh = l_nCount;
    while (l_nLow < l_nHigh) {
        const int32_t l_nMiddle = l_nLow + (l_nHigh - l_nLow) / 2;
        if (CompareSortKeys(l_key, RowSortKey(l_nMiddle)) < 0) {
            l_nHigh = l_nMiddle;
        } else {
            l_nLow = l_nMiddle + 1;
        }
    }
    const int32_t l_nAt = l_nLow;
    // Read before the insert, since the lines may shift under the selection afterwards.
    const int32_t l_nSelected = GetSelectedRow();

    if (m_rows.InsertAt(l_nAt, a_entry) == 0) {
        return false;
    }
    const int32_t l_nKinds = m_aKinds.num;
    m_aKinds.Insert(a_nKind, l_nAt);
    // The insert reports no result, so the count shows whether it worked. If not, the record is
    // taken out again to keep both in step.
    if (m_aKinds.num != l_nKinds + 1) {
        m_rows.RemoveAt(l_nAt);
        return false;
    }
    // The name column last: the columns after it are linked from it, so a column that cannot take
    // the line has the ones after it give theirs back with one removal. The name column's
    // selection moves down with its line.
    for (int32_t c = kColumns - 1; c >= 0; --c) {
        const int32_t l_nLines = m_aColumns[c].m_text.GetString()->GetLineCount();
        m_aColumns[c].InsertLine(a_aTexts[c], l_nAt);
        if (m_aColumns[c].m_text.GetString()->GetLineCount() != l_nLines + 1) {
            if (c + 1 < kColumns) {
                m_aColumns[c + 1].RemoveRow(l_nAt);
            }
            m_aKinds.RemoveAt(l_nAt);
            m_rows.RemoveAt(l_nAt);
            return false;
        }
    }
    SetRowKind(l_nAt, a_nKind);
    if (l_nSelected < 0) {
        // Without a selection the sort selects the line the first row went to, and says so.
        const int32_t l_nFirst = l_nCount > 0 && l_nAt == 0 ? 1 : 0;
        SelectLine(-1);
        SelectLine(l_nFirst);
        OnRowSelected(l_nFirst);
    }
    return true;
}

void CPanelServerListPage::Sort()
{
    const int32_t l_nCount = GetLineCount();
    if (l_nCount <= 0) {
        return;
    }
    const int32_t l_nSelected = GetSelectedRow();
    // The selection belongs to a line number, and the texts are about to move between lines. It is
    // cleared here and set again at the row's new place.
    SelectLine(-1);

    // The lines and the records are one to one; a column that holds fewer lines sorts only as far
    // as the records go.
    const int32_t l_nRows = std::min(l_nCount, m_rows.Num());
    // Row numbers are sorted instead of the rows themselves, so an entry in l_order says which old
    // row goes to that place. The row number as last tie-breaker gives std::sort the consistent
    // order it requires.
    std::vector<int32_t> l_order(static_cast<size_t>(l_nRows));
    std::vector<CRowSortKey> l_keys(static_cast<size_t>(l_nRows));
    for (int32_t i = 0; i < l_nRows; ++i) {
        l_order[static_cast<size_t>(i)] = i;
        l_keys[static_cast<size_t>(i)] = RowSortKey(i);
    }
    std::sort(l_order.begin(), l_order.end(), [this, &l_keys](int32_t a_nA, int32_t a_nB) {
        return CompareSortKeys(l_keys[static_cast<size_t>(a_nA)], l_keys[static_cast<size_t>(a_nB)]) < 0;
    });

    // Everything is copied out before anything is written back, because writing row 0 would
    // destroy an old row that may still be needed further down. The texts lie row after row, so
    // row 2, column 1 is at 2 x kColumns + 1.
    std::vector<CServerListEntry> l_records(static_cast<size_t>(l_nRows));
    std::vector<int32_t> l_kinds(static_cast<size_t>(l_nRows));
    std::vector<CTavString> l_texts(static_cast<size_t>(l_nRows) * kColumns);
    for (int32_t i = 0; i < l_nRows; ++i) {
        const int32_t l_nFrom = l_order[static_cast<size_t>(i)];
        l_records[static_cast<size_t>(i)] = *m_rows.At(l_nFrom);
        l_kinds[static_cast<size_t>(i)] = GetRowKind(l_nFrom);
        for (int32_t c = 0; c < kColumns; ++c) {
            l_texts[static_cast<size_t>(i) * kColumns + static_cast<size_t>(c)] = GetLine(c, l_nFrom);
        }
    }
    int32_t l_nNewSelected = -1;
    for (int32_t i = 0; i < l_nRows; ++i) {
        *m_rows.At(i) = std::move(l_records[static_cast<size_t>(i)]);
        SetRowTexts(i, &l_texts[static_cast<size_t>(i) * kColumns]);
        SetRowKind(i, l_kinds[static_cast<size_t>(i)]);
        const int32_t l_nFrom = l_order[static_cast<size_t>(i)];
        if ((l_nSelected >= 0 && l_nFrom == l_nSelected) || (l_nSelected < 0 && l_nFrom == 0)) {
            l_nNewSelected = i;
        }
    }
    // Rows a column lacks lines for were left where they were: those are not in order.
    NoteRowsInOrder();
    // RowsInSortOrder tests the mark and the noted order, so NoteRowsInOrder has to run before it;
    // the mark then remains only if the line counts agree too.
    m_bRowsInOrder = RowsInSortOrder();
    SelectLine(l_nNewSelected);
    // A row that was already selected is the same server as before, so its buttons need no update
    // and no new request is sent.
    if (l_nSelected < 0) {
        OnRowSelected(l_nNewSelected);
    }
}

// ---- Selection ----

uint16_t CPanelServerListPage::GetRowCount()
{
    // Capped, because a plain cast would turn 65,536 rows into 0.
    return static_cast<uint16_t>(std::min<int32_t>(m_rows.Num(), UINT16_MAX));
}

bool CPanelServerListPage::WasDoubleClick()
{
    CGuiMan* l_pGui = GetGuiMan();
    // Sort, InsertRowInOrder and UpdateQueryRow also call OnRowSelected. The click flag keeps
    // those calls from joining a server just because the last mouse press was a double click.
    return m_bRowClicked != 0 && l_pGui != nullptr && l_pGui->m_bDoubleClick != 0;
}

void CPanelServerListPage::OnRowSelected(int32_t /*a_nRow*/)
{
    // The row is taken from the list and not from the argument, so a call with an outdated or
    // negative row still acts on the real selection.
    const int32_t l_nRow = GetSelectedRow();
    const CServerListEntry* l_pEntry = m_rows.At(l_nRow);
    if (l_pEntry == nullptr) {
        m_connectButton.SetEncouraged(0);
        m_detailsButton.SetEncouraged(0);
        return;
    }
    if (IsJoinable(*l_pEntry)) {
        m_connectButton.SetEnabled(1);
        m_connectButton.m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        m_connectButton.SetEncouraged(1);
    } else {
        m_connectButton.SetEncouraged(0);
        m_connectButton.SetEnabled(0);
        m_connectButton.m_text.SetColor(0.5f, 0.5f, 0.5f, 1.0f);
    }
    // Details stay available for a row that cannot be joined.
    m_detailsButton.SetEncouraged(1);
    // A double click on a joinable row joins through the browser, which may close and delete this
    // page with itself: nothing of the page is touched after it. The LAN list, no browser page,
    // connects in its own handler.
    if (IsJoinable(*l_pEntry) && WasDoubleClick()) {
        CQDClientApp* l_pApp = GetQDClientApp();
        CPanelServerBrowser* l_pBrowser = l_pApp != nullptr ? l_pApp->GetServerBrowserPanel() : nullptr;
        // The browser connects from its current page, so this page must be that one before the
        // double click is passed on.
        if (l_pBrowser != nullptr && l_pBrowser->CurrentPage() == this) {
            l_pBrowser->Connect();
            return;
        }
    }
    RequestRowInfo(l_nRow);
}

