// The LAN server list against the real server: qdhost serves the demo module on a free loopback
// port with its player password from its environment, and the client's LAN search is pointed at
// that port. The server's row shows the module and its players and is selected as the first found;
// Connect asks for the password, a wrong one leaves the list open and starts the search again, the
// right one joins (character selection with Back leading to the list). After the server stops its
// row survives one sweep and is gone at the next; Cancel leaves no browse running.
#include "client_e2e_fixture.h"

#include "clientfrontend/panelplaymodule.h"
#include "clientfrontend/panelserverconnect.h"
#include "clientmultiplayer/panellanserverlist.h"
#include "clientmultiplayer/panelplayerpassword.h"
#include "testsupport/scopedenvironment.h"

namespace qdv::test::client_e2e {

// ---- sort check ----
// The server list's comparison, for the check of the standard sort under the library's debug mode
// (client_e2e_lansort_test.cpp, built with _GLIBCXX_DEBUG): that file sees no class of the client,
// only these functions over a page this file makes.
void* MakeEqualRowsPage(int a_nRows)
{
    auto* l_pPage = new CPanelServerListPage();
    for (int i = 0; i < a_nRows; ++i) {
        // Equal on all six columns, so that only the row index can order them.
        l_pPage->AddQueryRow(i, CTavString("Same"), CTavString("10.0.0.1"), CTavString("Module"), 1, 8, 1, 20,
                             CTavString("None"), 10, 0, 6000 + i, 0, 0, CTavString(), CTavString(), 0, 0, 0, 1, 0);
    }
    return l_pPage;
}

int ComparePageRows(void* a_pPage, int a_nRowA, int a_nRowB)
{
    return static_cast<CPanelServerListPage*>(a_pPage)->CompareRows(a_nRowA, a_nRowB);
}

int PageRowCount(void* a_pPage)
{
    return static_cast<CPanelServerListPage*>(a_pPage)->GetLineCount();
}

void DeletePage(void* a_pPage)
{
    delete static_cast<CPanelServerListPage*>(a_pPage);
}
// ---- end sort check ----

namespace {

class LanEndToEnd : public ClientEndToEnd {
protected:
    void TearDown() override
    {
        if (m_listAlive.Get() != nullptr) {
            delete m_pList;
        }
        ClientEndToEnd::TearDown();
    }
    void StartHostAndClient()
    {
        {
            // The password reaches the server through its environment, never its command line.
            ScopedEnvironment l_password("QDHOST_PLAYERPASSWORD", kPassword);
            std::string l_sError;
            ASSERT_TRUE(m_server.StartServing(QDV_QDHOST_PATH, m_sGame,
                                              {"-elc", "0", "-publicserver", "0", "-module", "demo"}, kJoinMs, m_nPort,
                                              l_sError))
                << "qdhost did not run the module: " << l_sError;
        }
        ASSERT_NO_FATAL_FAILURE(StartClient());
        const std::vector<uint8_t> l_character = CharacterFileBytes({"Lana", "Tester", 30, 20, 0});
        ASSERT_TRUE(m_install.MakeDir("localvault"));
        ASSERT_TRUE(m_install.WriteFile("localvault/lana.bic", std::string(l_character.begin(), l_character.end())));
        App().GetInternal()->m_sPlayerName = CTavString("Lana");
        CNetworkSocketLayer* l_pSockets = App().GetNetworkLayer()->GetInternal()->m_pSocketLayer.get();
        // Nothing leaves the machine: the search goes to the loopback address and the server's port.
        l_pSockets->SetBroadcastAddress(kLoopback);
        l_pSockets->SetLanQueryPort(m_nPort);
    }
    CPanelLanServerList& OpenList()
    {
        m_pList = new CPanelLanServerList();
        m_listAlive.Assign(&m_pList->m_life);
        m_pList->OpenOnTop();
        return *m_pList;
    }
    bool ListAlive() const { return m_listAlive.Get() != nullptr; }
    // Plays until the list shows the server with its module.
    void WaitForServerRow()
    {
        ASSERT_TRUE(Play([&] { return m_pList->GetLineCount() > 0 && !m_pList->GetLine(1, 0).IsEmpty(); }, kJoinMs))
            << "the server was not found; rows " << m_pList->GetLineCount();
    }
    CPanelServerConnect* ConnectPanel()
    {
        CGuiMan* l_pGui = GetClientProgram().m_pGuiMan.get();
        for (int32_t i = 0; l_pGui != nullptr && i < l_pGui->m_topPanels.num; ++i) {
            if (auto* l_pConnect = dynamic_cast<CPanelServerConnect*>(l_pGui->m_topPanels.element[i])) {
                return l_pConnect;
            }
        }
        return nullptr;
    }
    // Connect, the password typed into the prompt and OK: the connect panel runs.
    CPanelServerConnect* ConnectWith(const char* a_pPassword)
    {
        m_pList->OnConnect();
        CPanelPlayerPassword* l_pPrompt = m_pList->PasswordPrompt();
        EXPECT_NE(l_pPrompt, nullptr) << "no password prompt";
        if (l_pPrompt == nullptr) {
            return nullptr;
        }
        l_pPrompt->m_passwordBox.SetText(CTavString(a_pPassword));
        l_pPrompt->OnOk();
        return ConnectPanel();
    }

    CPanelLanServerList* m_pList = nullptr;
    SafePointer<CGuiObjectLife> m_listAlive;
};

TEST_F(LanEndToEnd, TheServerIsListedAndJoinedWithItsPassword)
{
    ASSERT_NO_FATAL_FAILURE(StartHostAndClient());
    CPanelLanServerList& r_list = OpenList();
    ASSERT_NO_FATAL_FAILURE(WaitForServerRow());
    const CNetworkServerEntry* l_pRecord = CPanelLanServerList::LanRecord(0);
    ASSERT_NE(l_pRecord, nullptr);
    ASSERT_NE(l_pRecord->m_pDetails, nullptr);
    EXPECT_EQ(std::string(r_list.GetLine(CPanelServerListPage::kModule, 0).CStr()),
              l_pRecord->m_pDetails->m_sModuleName.CStr());
    EXPECT_FALSE(l_pRecord->m_pDetails->m_sModuleName.IsEmpty());
    const std::string l_sPlayers = r_list.GetLine(CPanelServerListPage::kPlayers, 0).CStr();
    EXPECT_EQ(l_sPlayers, "0/" + std::to_string(l_pRecord->m_pDetails->m_nMaxPlayers));
    EXPECT_GT(l_pRecord->m_pDetails->m_nMaxPlayers, 0);
    EXPECT_EQ(r_list.GetSelectedRow(), 0) << "the first server found is selected";
    EXPECT_EQ(r_list.GetRowKind(0), CPanelServerListPage::kKindPassword);

    // A wrong password: the server refuses, the player gives up, the list searches again.
    CPanelServerConnect* l_pConnect = ConnectWith("wrong");
    ASSERT_NE(l_pConnect, nullptr);
    SafePointer<CGuiObjectLife> l_connectAlive(&l_pConnect->m_life);
    ASSERT_TRUE(Play([&] { return l_connectAlive.Get() == nullptr || l_pConnect->m_bActive == 0; }, kJoinMs));
    ASSERT_NE(l_connectAlive.Get(), nullptr) << "the connect panel should stay with the refusal";
    l_pConnect->OnCancel();
    ASSERT_TRUE(ListAlive());
    EXPECT_EQ(r_list.m_bRestarted, 1);
    EXPECT_EQ(r_list.GetLineCount(), 0);
    EXPECT_TRUE(CPanelLanServerList::IsBrowseRunning());

    // Found again, the right password joins.
    ASSERT_NO_FATAL_FAILURE(WaitForServerRow());
    l_pConnect = ConnectWith(kPassword);
    ASSERT_NE(l_pConnect, nullptr);
    ASSERT_TRUE(Play([&] { return !ListAlive(); }, kJoinMs)) << "not joined";
    EXPECT_EQ(App().GetPlayModuleBack(), CPanelPlayModule::kOriginLanList);
    EXPECT_TRUE(App().GetNetworkLayer()->IsConnectedToServer());
    EXPECT_NE(App().GetPlayModulePanel(), nullptr);
}

TEST_F(LanEndToEnd, AStoppedServerSurvivesOneSweepAndCancelEndsTheSearch)
{
    ASSERT_NO_FATAL_FAILURE(StartHostAndClient());
    CPanelLanServerList& r_list = OpenList();
    ASSERT_NO_FATAL_FAILURE(WaitForServerRow());
    // The sweeps run on the list's own countdown, moved on here ten seconds at a time.
    r_list.Update(CPanelLanServerList::kSweepSeconds + 0.1f);
    ASSERT_EQ(r_list.GetLineCount(), 1) << "the first sweep after the start removes nothing";
    // The pings of the sweep come back: the server answered in this period.
    ASSERT_TRUE(Play([&] { return r_list.m_abAnswered[0] != 0; }, kJoinMs));

    ASSERT_TRUE(m_server.Stop());
    r_list.Update(CPanelLanServerList::kSweepSeconds + 0.1f);
    EXPECT_EQ(r_list.GetLineCount(), 1) << "the row survives the sweep after the server stopped";
    Play([] { return false; }, 1000);
    EXPECT_EQ(r_list.m_abAnswered[0], 0);
    r_list.Update(CPanelLanServerList::kSweepSeconds + 0.1f);
    EXPECT_EQ(r_list.GetLineCount(), 0) << "gone at the second sweep";
    EXPECT_EQ(r_list.m_rows.Num(), 0);

    r_list.m_cancelButton.m_click();
    EXPECT_FALSE(ListAlive());
    EXPECT_FALSE(CPanelLanServerList::IsBrowseRunning());
}

}  // namespace
}  // namespace qdv::test::client_e2e
