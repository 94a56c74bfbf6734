// Turns arbitrary bytes into a sequence of row operations on a server list page that is not
// opened (its columns keep their lines without a GUI manager): rows of the online listing and of
// the LAN browse with arbitrary texts and numbers, removals, no-reply marks, sorting by any column
// and direction, and selection. After every operation the page's lines and records must agree.
//
// Input layout: a sequence of operations, each one byte of kind (low 4 bits) followed by the bytes
// it reads: a number reads 4 bytes little-endian (missing bytes are 0), a text one length byte and
// that many bytes (cut at the input's end).
//
// Seeds are in fuzz/corpus/serverlist. Run it with a fresh folder first:
//   mkdir -p build-fuzz/corpus-serverlist
//   build-fuzz/fuzz/serverlist_fuzz -max_total_time=180 build-fuzz/corpus-serverlist fuzz/corpus/serverlist
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "clientmultiplayer/serverlist.h"

namespace {

class Reader {
public:
    Reader(const uint8_t* a_pData, size_t a_nSize) : m_pData(a_pData), m_nSize(a_nSize) {}
    bool AtEnd() const { return m_nAt >= m_nSize; }
    uint8_t Byte() { return m_nAt < m_nSize ? m_pData[m_nAt++] : 0; }
    int32_t Number()
    {
        uint32_t l_nValue = 0;
        for (int i = 0; i < 4; ++i) {
            l_nValue |= static_cast<uint32_t>(Byte()) << (8 * i);
        }
        return static_cast<int32_t>(l_nValue);
    }
    // Small numbers most of the time, so that handles, records and rows meet again.
    int32_t Small() { return static_cast<int32_t>(Byte() % 8) - 1; }
    CTavString Text()
    {
        const size_t l_nLength = Byte();
        std::string l_sText;
        for (size_t i = 0; i < l_nLength && !AtEnd(); ++i) {
            const char l_c = static_cast<char>(Byte());
            // The texts of the listing are C texts: a zero ends them.
            l_sText.push_back(l_c == '\0' ? '<' : l_c);
        }
        return CTavString(l_sText.c_str());
    }

private:
    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nAt = 0;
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    CPanelServerListPage l_page;
    Reader l_reader(a_pData, a_nSize);
    int32_t l_nOperations = 0;
    while (!l_reader.AtEnd() && l_nOperations++ < 256) {
        const uint8_t l_nKind = l_reader.Byte() & 0x0F;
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
                    l_page.AddInternetRow(l_nHandle, l_sName, l_sModule, l_nPlayers, l_nMaxPlayers, l_nFlags,
                                          l_nPing, l_sDetails, l_nPing, l_nFlags & 1, l_sName, l_nPing, l_nFlags & 2,
                                          l_nFlags & 4, l_sModule, l_sDetails, l_nFlags, l_nFlags & 8, l_nFlags & 16,
                                          l_nFlags & 32, static_cast<uint32_t>(l_nFlags) >> 8,
                                          static_cast<uint32_t>(l_nFlags) >> 16);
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
