// Turns arbitrary bytes into a sequence of row operations on three pages that are not opened
// (their columns keep their lines without a GUI manager):
// - a server list page: rows of the online listing and of the LAN browse with arbitrary texts and
//   numbers, removals, no-reply marks, sorting by any column and direction, and selection;
// - the buddy page: buddy lists and add/remove answers as the master server sends them (arbitrary
//   datagrams through the master-server client), answers of the buddy group's browse records,
//   no-reply marks, its own sort, selection and removal;
// - the lobby chat page: chat events of any type with arbitrary names and texts.
// After every operation each page's lines, records and addresses must agree; after a row of the
// online listing arrives, the server list is sorted (a whole sort finds nothing to move).
//
// Input layout: a sequence of operations, each one byte whose bits 4 and 5 choose the page (0 and
// 3 the server list, 1 the buddy page, 2 the lobby chat) and whose low 4 bits choose the kind,
// followed by the bytes it reads: a number reads 4 bytes little-endian (missing bytes are 0), a
// text one length byte and that many bytes (cut at the input's end).
//
// Seeds are in fuzz/corpus/serverlist. Run it with a fresh folder first:
//   mkdir -p build-fuzz/corpus-serverlist
//   build-fuzz/fuzz/serverlist_fuzz -max_total_time=180 build-fuzz/corpus-serverlist fuzz/corpus/serverlist
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "clientmultiplayer/panelbuddypage.h"
#include "clientmultiplayer/panellobbychat.h"
#include "clientmultiplayer/serverlist.h"
#include "net/masterserverclient.h"
#include "fuzzsupport.h"

namespace {

class Reader : public qdv::fuzz::ByteReader {
public:
    using ByteReader::ByteReader;
    int32_t Number() { return static_cast<int32_t>(Le32()); }
    // Small numbers most of the time, so that handles, records and rows meet again.
    int32_t Small() { return static_cast<int32_t>(Byte() % 8) - 1; }
    // Raw bytes: one length byte and that many bytes, zeros kept.
    std::string Bytes() { return Counted(); }
    CTavString Text()
    {
        std::string l_sText = Counted();
        // The texts of the listing are C texts: a zero ends them.
        std::replace(l_sText.begin(), l_sText.end(), '\0', '<');
        return CTavString(l_sText.c_str());
    }
};

void CheckPage(CPanelServerListPage& r_page)
{
    const int32_t l_nLines = r_page.GetLineCount();
    for (const CGuiListBox& r_column : r_page.m_aColumns) {
        if (r_column.m_text.GetString()->GetLineCount() != l_nLines) {
            std::abort();
        }
    }
    if (r_page.m_rows.Num() != l_nLines) {
        std::abort();
    }
    for (int32_t i = 0; i < l_nLines; ++i) {
        const int32_t l_nKind = r_page.GetRowKind(i);
        if (l_nKind < 0 || l_nKind >= CPanelServerListPage::kKinds) {
            std::abort();
        }
    }
    const int32_t l_nSelected = r_page.GetSelectedRow();
    if (l_nSelected < -1 || l_nSelected >= l_nLines) {
        std::abort();
    }
}

void CheckBuddyPage(CPanelBuddyPage& r_page)
{
    const int32_t l_nLines = r_page.GetLineCount();
    for (const CGuiListBox& r_column : r_page.m_aColumns) {
        if (r_column.m_text.GetString()->GetLineCount() != l_nLines) {
            std::abort();
        }
    }
    if (r_page.m_rows.Num() != l_nLines || r_page.Addresses().num != l_nLines) {
        std::abort();
    }
    for (int32_t i = 0; i < l_nLines; ++i) {
        const int32_t l_nKind = r_page.GetRowKind(i);
        if (l_nKind < 0 || l_nKind >= CPanelServerListPage::kKinds) {
            std::abort();
        }
        // An address is the row's host and port, or empty (no server, or it stopped answering).
        const CTavString& r_sAddress = r_page.Addresses().element[i];
        const CServerListEntry& r_row = *r_page.GetRow(i);
        CTavString l_sExpected;
        l_sExpected.Format("%s:%d", r_row.m_sHost.CStr(), r_row.m_nPort);
        if (!r_sAddress.IsEmpty() && !(r_sAddress == l_sExpected)) {
            std::abort();
        }
    }
    const int32_t l_nSelected = r_page.GetSelectedRow();
    if (l_nSelected < -1 || l_nSelected >= l_nLines) {
        std::abort();
    }
}

// What the whole sort could move on the server list page: every line, kind, record and the
// selection.
std::vector<std::string> PageState(CPanelServerListPage& r_page)
{
    std::vector<std::string> l_state;
    for (int32_t i = 0; i < r_page.GetLineCount(); ++i) {
        std::string l_sRow;
        for (int32_t c = 0; c < CPanelServerListPage::kColumns; ++c) {
            l_sRow += std::string(r_page.GetLine(c, i).CStr()) + '\x01';
        }
        l_sRow += std::to_string(r_page.GetRowKind(i));
        if (const CServerListEntry* l_pRow = r_page.GetRow(i)) {
            l_sRow += ' ' + std::string(l_pRow->m_sHost.CStr()) + ' ' + std::to_string(l_pRow->m_nServerHandle) + ' ' +
                      std::to_string(l_pRow->m_nPlayersKey) + ' ' + std::to_string(l_pRow->m_nLevelKey);
        }
        l_state.push_back(l_sRow);
    }
    l_state.push_back(std::to_string(r_page.GetSelectedRow()));
    return l_state;
}

// The hosts the buddy rows and the browse answers share, so that answers find their rows.
const char* const kBuddyHosts[4] = {"1.2.3.4", "1.2.3.5", "10.0.0.1", "10.0.0.12"};

void BuddyOperation(CPanelBuddyPage& r_page, CMasterServerClient& r_master, Reader& r_reader, uint8_t a_nKind)
{
    switch (a_nKind) {
        case 0:
        case 1: {
            // A datagram from the master server, then the page rebuilt from what it left.
            std::string l_sBytes = a_nKind == 0 ? "VMBF" : (r_reader.Byte() & 1) != 0 ? "VMBB" : "VMBD";
            l_sBytes += r_reader.Bytes();
            r_master.HandleDatagram(reinterpret_cast<const uint8_t*>(l_sBytes.data()),
                                    static_cast<uint32_t>(l_sBytes.size()));
            std::vector<std::unique_ptr<CMasterServerBuddyResult>> l_records;
            while (std::unique_ptr<CMasterServerBuddyResult> l_pRecord = r_master.PopBuddyResult()) {
                l_records.push_back(std::move(l_pRecord));
            }
            r_page.FillFromBuddyRecords(l_records, 0);
            break;
        }
        case 2: {
            const CTavString l_sName = r_reader.Text();
            const uint8_t l_nHost = r_reader.Byte();
            const uint32_t l_nAddress = (l_nHost & 4) != 0 ? static_cast<uint32_t>(r_reader.Number())
                                                           : 0x04030201u + ((l_nHost & 1u) << 24);
            r_page.AddBuddyRow(l_sName, l_nAddress, static_cast<uint16_t>(5121 + (l_nHost >> 6)));
            break;
        }
        case 3: {
            const int32_t l_nRecord = 96 + r_reader.Small();
            const CTavString l_sName = r_reader.Text();
            const CTavString l_sModule = r_reader.Text();
            const uint8_t l_nHost = r_reader.Byte();
            const int32_t l_nPlayers = r_reader.Number();
            const int32_t l_nPing = r_reader.Number();
            const int32_t l_nFlags = r_reader.Number();
            r_page.UpdateRow(l_nRecord, l_sName, CTavString(kBuddyHosts[l_nHost & 3]), l_sModule, l_nPlayers,
                             l_nPlayers >> 8, l_nFlags, l_nFlags >> 8, l_sName, l_nPing, l_nFlags & 1,
                             5121 + (l_nHost >> 6), l_nFlags & 2, l_nFlags & 4, l_sModule, l_sName, l_nFlags >> 4,
                             l_nFlags & 8, l_nFlags & 16, l_nFlags & 32, static_cast<uint32_t>(l_nFlags) >> 8);
            break;
        }
        case 4:
            r_page.MarkNoReply(96 + r_reader.Small());
            break;
        case 5:
            r_page.UpdateRowKind(96 + r_reader.Small());
            break;
        case 6:
            r_page.Sort();
            break;
        case 7:
            r_page.OnSortButton(r_reader.Small());
            break;
        case 8:
            r_page.MoveColumnToFront(r_reader.Small());
            break;
        case 9:
            r_page.SelectRow(r_reader.Small());
            break;
        case 10:
            r_page.SelectNext();
            break;
        case 11:
            r_page.SelectPrevious();
            break;
        case 12:
            r_page.OnRemoveBuddy();
            break;
        case 13:
            (void)r_page.GetSelectedAddress();
            (void)r_page.GetSelectedPort();
            (void)r_page.GetSelectedRecordIndex();
            (void)r_page.GetSelectedBuddyName();
            (void)r_page.GetSelectedName();
            (void)r_page.GetSelectedPing();
            r_page.RequestDetails();
            break;
        default: {
            const int32_t l_nColumn = r_reader.Small();
            if (l_nColumn >= 0 && l_nColumn < CPanelBuddyPage::kColumns) {
                r_page.m_aDirections[l_nColumn] = r_reader.Byte() & 1;
            }
            break;
        }
    }
    CheckBuddyPage(r_page);
}

void ChatOperation(CPanelLobbyChat& r_chat, Reader& r_reader, uint8_t a_nKind)
{
    // Types 0 to 4 and the two ignore notes, and any other.
    static const int32_t kTypes[8] = {0, 1, 2, 3, 4, 127, 128, 9};
    const int32_t l_nType = (a_nKind & 8) != 0 ? r_reader.Number() : kTypes[a_nKind & 7];
    const CTavString l_sName = r_reader.Text();
    const CTavString l_sText = r_reader.Text();
    (void)CPanelLobbyChat::FormatLine(l_nType, l_sName, l_sText);
    r_chat.OnChatEvent(l_nType, l_sName, l_sText);
    if (static_cast<int32_t>(r_chat.GetPlayers().size()) != r_chat.m_playerList.m_text.GetString()->GetLineCount()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    CPanelServerListPage l_page;
    CPanelBuddyPage l_buddies;
    CMasterServerClient l_master(nullptr);
    CPanelLobbyChat l_chat;
    Reader l_reader(a_pData, a_nSize);
    int32_t l_nOperations = 0;
    while (!l_reader.Done() && l_nOperations++ < 256) {
        const uint8_t l_nByte = l_reader.Byte();
        const uint8_t l_nKind = l_nByte & 0x0F;
        const int l_nPage = (l_nByte >> 4) & 3;
        if (l_nPage == 1) {
            BuddyOperation(l_buddies, l_master, l_reader, l_nKind);
            continue;
        }
        if (l_nPage == 2) {
            ChatOperation(l_chat, l_reader, l_nKind);
            continue;
        }
        switch (l_nKind) {
            case 0:
            case 1: {
                const auto l_nHandle = static_cast<uint32_t>(l_reader.Small());
                const CTavString l_sName = l_reader.Text();
                const CTavString l_sModule = l_reader.Text();
                const CTavString l_sDetails = l_reader.Text();
                const int32_t l_nPlayers = l_reader.Number();
                const int32_t l_nMaxPlayers = l_reader.Number();
                const int32_t l_nPing = l_reader.Number();
                const int32_t l_nFlags = l_reader.Number();
                if (l_nKind == 0) {
                    const int32_t l_nLines = l_page.GetLineCount();
                    l_page.AddInternetRow(l_nHandle, l_sName, l_sModule, l_nPlayers, l_nMaxPlayers, l_nFlags,
                                          l_nPing, l_sDetails, l_nPing, l_nFlags & 1, l_sName, l_nPing, l_nFlags & 2,
                                          l_nFlags & 4, l_sModule, l_sDetails, l_nFlags, l_nFlags & 8, l_nFlags & 16,
                                          l_nFlags & 32, static_cast<uint32_t>(l_nFlags) >> 8,
                                          static_cast<uint32_t>(l_nFlags) >> 16);
                    if (l_page.GetLineCount() > l_nLines) {
                        const std::vector<std::string> l_arrived = PageState(l_page);
                        l_page.Sort();
                        if (PageState(l_page) != l_arrived) {
                            std::abort();
                        }
                    }
                } else {
                    l_page.UpdateInternetRow(l_nHandle, l_sName, l_sModule, l_nPlayers, l_nMaxPlayers, l_nFlags,
                                             l_nPing, l_sDetails, l_nPing, l_nFlags & 1, l_sName, l_nPing,
                                             l_nFlags & 2, l_nFlags & 4, l_sModule, l_sDetails, l_nFlags,
                                             l_nFlags & 8, l_nFlags & 16, l_nFlags & 32,
                                             static_cast<uint32_t>(l_nFlags) >> 8,
                                             static_cast<uint32_t>(l_nFlags) >> 16);
                }
                break;
            }
            case 2:
                l_page.RemoveInternetRow(static_cast<uint32_t>(l_reader.Small()));
                break;
            case 3:
            case 4: {
                const int32_t l_nRecord = l_reader.Small();
                const CTavString l_sName = l_reader.Text();
                const CTavString l_sHost = l_reader.Text();
                const CTavString l_sModule = l_reader.Text();
                const int32_t l_nPlayers = l_reader.Number();
                const int32_t l_nLevels = l_reader.Number();
                const int32_t l_nPing = l_reader.Number();
                const int32_t l_nFlags = l_reader.Number();
                const int32_t l_nPort = l_reader.Small() + 5121;
                if (l_nKind == 3) {
                    l_page.AddQueryRow(l_nRecord, l_sName, l_sHost, l_sModule, l_nPlayers, l_nPlayers >> 8, l_nLevels,
                                       l_nLevels >> 8, l_sHost, l_nPing, l_nFlags & 1, l_nPort, l_nFlags & 2,
                                       l_nFlags & 4, l_sModule, l_sName, l_nFlags >> 4, l_nFlags & 8, l_nFlags & 16,
                                       l_nFlags & 32, static_cast<uint32_t>(l_nFlags) >> 8);
                } else {
                    l_page.UpdateQueryRow(l_nRecord, l_sName, l_sModule, l_nPlayers, l_nPlayers >> 8, l_nLevels,
                                          l_nLevels >> 8, l_sHost, l_nPing, l_nFlags & 1, l_nFlags & 2, l_nFlags & 4,
                                          l_sModule, l_sName, l_nFlags >> 4, l_nFlags & 8, l_nFlags & 16,
                                          l_nFlags & 32, static_cast<uint32_t>(l_nFlags) >> 8);
                }
                break;
            }
            case 5:
                l_page.MarkNoReply(l_reader.Small());
                break;
            case 6:
                l_page.UpdateRowKind(l_reader.Small());
                break;
            case 7:
                l_page.Sort();
                break;
            case 8:
                l_page.OnSortButton(l_reader.Small());
                break;
            case 9:
                l_page.MoveColumnToFront(l_reader.Small());
                break;
            case 10:
                l_page.SelectRow(l_reader.Small());
                break;
            case 11:
                l_page.SelectNext();
                break;
            case 12:
                l_page.SelectPrevious();
                break;
            case 13:
                l_page.ClearRows();
                break;
            case 14: {
                // Every selected-row reading, which the details panel makes.
                (void)l_page.GetSelectedName();
                (void)l_page.GetSelectedModule();
                (void)l_page.GetSelectedPing();
                (void)l_page.GetSelectedPvp();
                (void)l_page.GetSelectedPlayers();
                (void)l_page.GetSelectedLevels();
                (void)l_page.GetRow(l_page.GetSelectedRow());
                l_page.RequestDetails();
                break;
            }
            default: {
                const int32_t l_nColumn = l_reader.Small();
                if (l_nColumn >= 0 && l_nColumn < CPanelServerListPage::kColumns) {
                    l_page.m_aDirections[l_nColumn] = l_reader.Byte() & 1;
                }
                break;
            }
        }
        CheckPage(l_page);
    }
    return 0;
}
