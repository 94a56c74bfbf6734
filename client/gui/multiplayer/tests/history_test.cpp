// The browser's history and favourites pages on the demo installation: what they load from the
// player's settings file, how joins and marks change the lists, what they write back, and the
// waiting rows the browse starts from.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "clientmultiplayer/browserpages.h"
#include "tavbase/tlktable.h"
#include "testsupport/multiplayerfixture.h"

namespace history_test {

using qdv::test::MultiplayerTest;

// The keys of one section of a settings text; a key written empty maps to "".
std::map<std::string, std::string> Section(const std::string& a_sText, const std::string& a_sSection)
{
    // A section header that occurs twice adds to the same map, and a repeated key keeps its last
    // value. A key that is absent stays out of the map, so at() on it throws, while a key written
    // empty is found with an empty value.
    std::map<std::string, std::string> l_keys;
    std::istringstream l_lines(a_sText);
    std::string l_sLine;
    bool l_bInside = false;
    while (std::getline(l_lines, l_sLine)) {
        // getline removes only the line feed. With a carriage return left on, "[History Page]\r"
        // would not match its header and each value would end in it.
        if (!l_sLine.empty() && l_sLine.back() == '\r') {
            l_sLine.pop_back();
        }
        if (!l_sLine.empty() && l_sLine.front() == '[') {
            // Any header line sets the flag anew, so the header of the next section ends the
            // wanted one.
            l_bInside = l_sLine == "[" + a_sSection + "]";
            continue;
        }
        const size_t l_nEquals = l_sLine.find('=');
        // The value starts after the first equals sign. For "Server3=" that position is the length
        // of the line, for which substr returns an empty text and does not throw.
        if (l_bInside && l_nEquals != std::string::npos) {
            l_keys[l_sLine.substr(0, l_nEquals)] = l_sLine.substr(l_nEquals + 1);
        }
    }
    return l_keys;
}

std::string Keys(const std::string& a_sSection, int a_nFirst, int a_nCount, const std::string& a_sPrefix)
{
    std::string l_sText = "[" + a_sSection + "]\n";
    for (int i = 0; i < a_nCount; ++i) {
        l_sText += "Server" + std::to_string(a_nFirst + i) + "=" + a_sPrefix + std::to_string(i) + ":5121\n";
    }
    return l_sText;
}

// The texts are copied, so the result is a snapshot: it stays valid after the page changes or
// goes, and has to be taken again to see a change.
std::vector<std::string> Entries(const CPanelBrowseListPage& a_page)
{
    std::vector<std::string> l_entries;
    for (int32_t i = 0; i < a_page.GetServerCount(); ++i) {
        l_entries.emplace_back(a_page.Servers().element[i].CStr());
    }
    return l_entries;
}

// The fixture owns the pages it opens, because their destruction is the step that writes the
// settings file and a test has to choose its moment.
class BrowserPagesTest : public MultiplayerTest {
protected:
    template <class T>
    T& OpenPage()
    {
        // m_pages takes ownership at once. The reference handed to the test therefore dangles
        // after ClosePages, and later checks have to go through Saved.
        auto* l_pPage = new T();
        m_pages.emplace_back(l_pPage);
        return OpenRecorded(l_pPage);
    }
    // Destroys the pages, which saves their lists.
    void ClosePages() { m_pages.clear(); }
    // The pages go before the base fixture is torn down. Left to the destructor of m_pages they
    // would outlive it and save their lists too late. After ClosePages the vector is already empty
    // and this does nothing.
    void TearDown() override
    {
        m_pages.clear();
        MultiplayerTest::TearDown();
    }
    // This reads the file as it is now, so a page's changes show up here only after ClosePages.
    std::map<std::string, std::string> Saved(const char* a_pSection) const { return Section(PlayerIni(), a_pSection); }

    std::vector<std::unique_ptr<CPanelBrowseListPage>> m_pages;
};

// The history is kept from oldest to newest, so the front is what gets dropped and the back is the
// latest join.
TEST_F(BrowserPagesTest, AFullHistoryLoadsNineteenAndAJoinMovesItsServerToTheEnd)
{
    Start(Keys("History Page", 0, 20, "10.0.0."));
    CPanelHistoryPage& r_history = OpenPage<CPanelHistoryPage>();
    std::vector<std::string> l_entries = Entries(r_history);
    ASSERT_EQ(l_entries.size(), 19U);
    // Key 0 was the oldest and aged out.
    EXPECT_EQ(l_entries.front(), "10.0.0.1:5121");
    EXPECT_EQ(l_entries.back(), "10.0.0.19:5121");

    // A server already listed is moved and not added, so the count stays at 19 and nothing drops:
    // the order becomes 1 to 4, 6 to 19, then 5.
    r_history.AddServer(CTavString("10.0.0.5"), 5121);
    l_entries = Entries(r_history);
    ASSERT_EQ(l_entries.size(), 19U);
    EXPECT_EQ(l_entries.back(), "10.0.0.5:5121");
    EXPECT_EQ(l_entries.front(), "10.0.0.1:5121");

    // A new server pushes the oldest out.
    r_history.AddServer(CTavString("10.9.9.9"), 5200);
    l_entries = Entries(r_history);
    ASSERT_EQ(l_entries.size(), 19U);
    EXPECT_EQ(l_entries.back(), "10.9.9.9:5200");
    EXPECT_EQ(l_entries.front(), "10.0.0.2:5121");

    ClosePages();
    const std::map<std::string, std::string> l_saved = Saved("History Page");
    EXPECT_EQ(l_saved.at("Server0"), "10.0.0.2:5121");
    EXPECT_EQ(l_saved.at("Server17"), "10.0.0.5:5121");
    EXPECT_EQ(l_saved.at("Server18"), "10.9.9.9:5200");
    // The key past the entries is emptied, so the aged-out server cannot come back from it.
    EXPECT_EQ(l_saved.at("Server19"), "");
}

// Five keys with one duplicate and one empty value load as three entries, so saving has to deal
// with keys that held a server before and have none now.
TEST_F(BrowserPagesTest, AHistoryThatShrankEmptiesTheKeysItNoLongerUses)
{
    // The same server twice is one entry: the list is shorter than the keys it came from.
    Start("[History Page]\nServer0=10.0.0.1:5121\nServer1=10.0.0.1:5121\nServer2=10.0.0.2:5121\nServer3=\n"
          "Server4=10.0.0.3:5121\n");
    CPanelHistoryPage& r_history = OpenPage<CPanelHistoryPage>();
    // The empty Server3 does not end the loading: Server4 behind it is still read.
    EXPECT_EQ(Entries(r_history), (std::vector<std::string>{"10.0.0.1:5121", "10.0.0.2:5121", "10.0.0.3:5121"}));
    // A loaded text already there is not added again.
    r_history.AddLoaded(CTavString("10.0.0.2:5121"));
    EXPECT_EQ(r_history.GetServerCount(), 3);
    ClosePages();
    const std::map<std::string, std::string> l_saved = Saved("History Page");
    // The entry that came from Server4 closes the gaps and is now third, so it is written under
    // Server2.
    EXPECT_EQ(l_saved.at("Server2"), "10.0.0.3:5121");
    // at() throws for a missing key, so each key up to kKeys must be present and empty. Merely
    // leaving it out of the file would not pass.
    for (int i = 3; i < CPanelHistoryPage::kKeys; ++i) {
        EXPECT_EQ(l_saved.at("Server" + std::to_string(i)), "") << i;
    }
}

TEST_F(BrowserPagesTest, HistoryRowsWaitInGreyWithTheirAddressesAndKeepTheirOrder)
{
    // Two of the texts have no usable port: "nocolon" lacks the separator and "host:" has nothing
    // after it. They are still loaded and shown like the others.
    Start("[History Page]\nServer0=10.0.0.12:5121\nServer1=nocolon\nServer2=10.0.0.1:5121\nServer3=host:\n");
    CPanelHistoryPage& r_history = OpenPage<CPanelHistoryPage>();
    // Nothing selected: no address, port and record.
    EXPECT_EQ(std::string(r_history.GetSelectedAddress().CStr()), "");
    EXPECT_EQ(r_history.GetSelectedPort(), -1);
    EXPECT_EQ(r_history.GetSelectedRecordIndex(), -1);
    // The order of the history carries its meaning, so its rows cannot be sorted. The favourites
    // page has the same buttons enabled.
    for (const CGuiSelectButton& r_button : r_history.m_aSortButtons) {
        EXPECT_EQ(r_button.IsEnabled(), 0);
    }

    r_history.FillRows();
    // Filling again starts from nothing.
    r_history.FillRows();
    ASSERT_EQ(r_history.GetLineCount(), 4);
    EXPECT_EQ(r_history.GetRowCount(), 4);
    // The table is shared global state, so this is set before the fetch whose text the rows are
    // compared with.
    g_pTlkTable->m_nGender = 0;
    const std::string l_sWaiting = g_pTlkTable->FetchText(CPanelServerListPage::kTextNoReply).CStr();
    struct Row {
        std::string m_sName;
        std::string m_sHost;
        int32_t m_nPort;
    };
    // The name shows the saved text unchanged, while host and port are split from it. Without a
    // colon the host is empty and the port 0; with a colon and no digits the host is kept and the
    // port is 0.
    const Row l_expected[] = {
        {"10.0.0.12:5121", "10.0.0.12", 5121}, {"nocolon", "", 0}, {"10.0.0.1:5121", "10.0.0.1", 5121}, {"host:", "host", 0}};
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(l_expected[i].m_sName);
        EXPECT_EQ(std::string(r_history.GetLine(CPanelServerListPage::kName, i).CStr()), l_expected[i].m_sName);
        EXPECT_EQ(std::string(r_history.GetLine(CPanelServerListPage::kModule, i).CStr()), l_sWaiting);
        EXPECT_EQ(std::string(r_history.GetLine(CPanelServerListPage::kPing, i).CStr()), "");
        EXPECT_EQ(r_history.GetRowKind(i), CPanelServerListPage::kKindWaiting);
        const CServerListEntry* l_pRow = r_history.GetRow(i);
        ASSERT_NE(l_pRow, nullptr);
        EXPECT_EQ(std::string(l_pRow->m_sHost.CStr()), l_expected[i].m_sHost);
        EXPECT_EQ(l_pRow->m_nPort, l_expected[i].m_nPort);
        // A waiting row has no browse record behind it, which the index -1 and the handle 0
        // express until an answer fills the row.
        EXPECT_EQ(l_pRow->m_nRecordIndex, -1);
        EXPECT_EQ(l_pRow->m_nServerHandle, 0U);
    }

    // An answer finds its waiting row by host and port: 10.0.0.1 is not 10.0.0.12.
    r_history.AddQueryRow(33, CTavString("Hall"), CTavString("10.0.0.1"), CTavString("Demo"), 1, 6, 1, 20,
                          CTavString("Party"), 40, 0, 5121, 0, 0, CTavString(), CTavString(), 0, 0, 0, 0, 0);
    // Still four lines: the answer took over the waiting row and was not appended as a fifth.
    ASSERT_EQ(r_history.GetLineCount(), 4);
    EXPECT_EQ(std::string(r_history.GetLine(CPanelServerListPage::kName, 2).CStr()), "Hall");
    EXPECT_EQ(std::string(r_history.GetLine(CPanelServerListPage::kName, 0).CStr()), "10.0.0.12:5121");
    // 33 is the first argument of the query row, which replaces the -1 the row had while waiting.
    EXPECT_EQ(r_history.GetRow(2)->m_nRecordIndex, 33);
}

// Unlike the history, the favourites keep their place when added again, but a full list also drops
// its front entry.
TEST_F(BrowserPagesTest, FavouritesSkipEmptyKeysKeepThirtyOneAndSaveAllThirtyTwoKeys)
{
    // Server1 is empty and Server2 to Server4 are absent. Both kinds of gap are passed over, and
    // loading goes on to Server5.
    Start("[Favorites Page]\nServer0=10.0.0.1:5121\nServer1=\nServer5=10.0.0.2:5121\n");
    CPanelFavoritesPage& r_favorites = OpenPage<CPanelFavoritesPage>();
    EXPECT_EQ(Entries(r_favorites), (std::vector<std::string>{"10.0.0.1:5121", "10.0.0.2:5121"}));
    for (const CGuiSelectButton& r_button : r_favorites.m_aSortButtons) {
        EXPECT_EQ(r_button.IsEnabled(), 1);
    }

    // A favourite that exists changes nothing, also not its place.
    r_favorites.AddServer(CTavString("10.0.0.1"), 5121);
    EXPECT_EQ(Entries(r_favorites), (std::vector<std::string>{"10.0.0.1:5121", "10.0.0.2:5121"}));
    // Two loaded favourites and these 29 make 31, the most the page keeps, so nothing has been
    // dropped yet.
    for (int i = 0; i < 29; ++i) {
        r_favorites.AddServer(CTavString(("10.1.0." + std::to_string(i)).c_str()), 5121);
    }
    ASSERT_EQ(r_favorites.GetServerCount(), 31);
    EXPECT_EQ(Entries(r_favorites).front(), "10.0.0.1:5121");
    // The 32nd drops the oldest.
    r_favorites.AddServer(CTavString("10.2.0.0"), 5300);
    ASSERT_EQ(r_favorites.GetServerCount(), 31);
    EXPECT_EQ(Entries(r_favorites).front(), "10.0.0.2:5121");
    EXPECT_EQ(Entries(r_favorites).back(), "10.2.0.0:5300");

    ClosePages();
    const std::map<std::string, std::string> l_saved = Saved("Favorites Page");
    // The map counts keys and not servers: 31 entries and one emptied key make 32.
    ASSERT_EQ(l_saved.size(), 32U);
    EXPECT_EQ(l_saved.at("Server0"), "10.0.0.2:5121");
    EXPECT_EQ(l_saved.at("Server30"), "10.2.0.0:5300");
    EXPECT_EQ(l_saved.at("Server31"), "");
}

TEST_F(BrowserPagesTest, RemovingTheSelectedFavouriteForgetsItAndEmptiesItsKey)
{
    Start("[Favorites Page]\nServer0=10.0.0.1:5121\nServer1=10.0.0.12:5121\nServer2=10.0.0.3:5122\n");
    CPanelFavoritesPage& r_favorites = OpenPage<CPanelFavoritesPage>();
    // Nothing selected: nothing removed.
    r_favorites.RemoveSelected();
    EXPECT_EQ(r_favorites.GetServerCount(), 3);

    // The saved list and the displayed rows are separate, and loading fills only the first.
    // Without this call there would be no row to select.
    r_favorites.FillRows();
    r_favorites.SelectRow(1);
    ASSERT_EQ(r_favorites.GetSelectedRow(), 1);
    EXPECT_EQ(std::string(r_favorites.GetSelectedAddress().CStr()), "10.0.0.12");
    EXPECT_EQ(r_favorites.GetSelectedPort(), 5121);
    // Both have to shrink together, or the row numbers would no longer match the servers. The
    // checks that follow look at the entries, the lines and the row data in turn.
    r_favorites.RemoveSelected();
    EXPECT_EQ(Entries(r_favorites), (std::vector<std::string>{"10.0.0.1:5121", "10.0.0.3:5122"}));
    ASSERT_EQ(r_favorites.GetLineCount(), 2);
    EXPECT_EQ(std::string(r_favorites.GetLine(CPanelServerListPage::kName, 1).CStr()), "10.0.0.3:5122");
    EXPECT_EQ(std::string(r_favorites.GetRow(1)->m_sHost.CStr()), "10.0.0.3");

    ClosePages();
    const std::map<std::string, std::string> l_saved = Saved("Favorites Page");
    EXPECT_EQ(l_saved.at("Server1"), "10.0.0.3:5122");
    EXPECT_EQ(l_saved.at("Server2"), "");
}

}  // namespace history_test
