// The buddy page's row comparison, for the check of the standard sort under the library's debug
// mode (client_e2e_buddysort_test.cpp, built with _GLIBCXX_DEBUG): that file sees no class of the
// client, only these functions over a page this file makes. The page is not laid out; its columns
// keep their lines without a GUI manager.
#include <cstdio>

#include "clientmultiplayer/panelbuddypage.h"

namespace qdv::test::client_e2e {

// a_nRows buddies under a_nNames names (many rows share one), every third one on a server that
// answered with a ping of its own and a players count, the others waiting.
void* MakeBuddyRowsPage(int a_nRows, int a_nNames)
{
    auto* l_pPage = new CPanelBuddyPage();
    for (int i = 0; i < a_nRows; ++i) {
        char l_aName[32];
        std::snprintf(l_aName, sizeof(l_aName), "Buddy%d", a_nNames > 0 ? (i * 7) % a_nNames : 0);
        const uint32_t l_nAddress = i % 3 == 0 ? 0x0100007Fu + (static_cast<uint32_t>(i % 250) << 24) : 0u;
        l_pPage->AddBuddyRow(CTavString(l_aName), l_nAddress, 5121);
    }
    for (int i = 0; i < a_nRows; i += 3) {
        char l_aHost[32];
        std::snprintf(l_aHost, sizeof(l_aHost), "127.0.0.%d", 1 + i % 250);
        l_pPage->UpdateRow(96 + i % 32, CTavString("Hall"), CTavString(l_aHost), CTavString("Demo"), i % 5, 8, 1, 20,
                           CTavString("Party"), (i * 37) % 300 - 1, 0, 5121, 0, 0, CTavString(), CTavString(), 0, 0,
                           0, 1, 0);
    }
    return l_pPage;
}

int CompareBuddyRows(void* a_pPage, int a_nRowA, int a_nRowB)
{
    return static_cast<CPanelBuddyPage*>(a_pPage)->CompareRows(a_nRowA, a_nRowB);
}

int BuddyRowCount(void* a_pPage)
{
    return static_cast<CPanelBuddyPage*>(a_pPage)->GetLineCount();
}

// The column first in the sort order with the direction (1 ascending, 0 descending).
void SortBuddiesBy(void* a_pPage, int a_nColumn, int a_nDirection)
{
    auto* l_pPage = static_cast<CPanelBuddyPage*>(a_pPage);
    l_pPage->MoveColumnToFront(a_nColumn);
    l_pPage->m_aDirections[a_nColumn] = a_nDirection;
}

void DeleteBuddyPage(void* a_pPage)
{
    delete static_cast<CPanelBuddyPage*>(a_pPage);
}

}  // namespace qdv::test::client_e2e
