// Character selection against the real server on the demo module: the client joins over "+connect"
// and the selection panel opens. A server that keeps its players' characters offers them, a
// server character's sheet is asked for once and the character enters the yard; on a server that
// takes local characters the local files (one pregenerated, one that does not read) are listed, an
// unreadable one shows its message and the panel stays usable, Delete removes exactly its file and
// Play uploads the file and enters the yard with it. A module started for a test plays its first
// character through the panel without input.
#include <filesystem>
#include <string>
#include <vector>

#include "client_e2e_fixture.h"
#include "clientfrontend/panelplaymodule.h"
#include "clientgui/panelcharactersheet.h"
#include "guitoolkit/guiman.h"

namespace qdv::test::client_e2e {
namespace {

class CharacterSelectionEndToEnd : public ClientEndToEnd {
protected:
    void WriteCharacter(const std::string& a_sPath, const char* a_pFirstName)
    {
        const std::vector<uint8_t> l_bytes = CharacterFileBytes({a_pFirstName, "Tester", 30, 20, 0});
        fs::create_directories(fs::path(a_sPath).parent_path());
        std::ofstream l_out(a_sPath, std::ios::binary);
        l_out.write(reinterpret_cast<const char*>(l_bytes.data()), static_cast<std::streamsize>(l_bytes.size()));
    }
    int32_t RowOf(const CPanelPlayModule& a_panel, const std::string& a_sFirstLine)
    {
        for (int32_t i = 0; i < a_panel.m_characterList.GetItemCount(); ++i) {
            if (a_sFirstLine == static_cast<CGuiCharButton*>(a_panel.m_characterList.GetItem(i))->m_sFirstLine.CStr()) {
                return i;
            }
        }
        return -1;
    }
    std::vector<std::string> FirstLines(const CPanelPlayModule& a_panel)
    {
        std::vector<std::string> l_lines;
        for (int32_t i = 0; i < a_panel.m_characterList.GetItemCount(); ++i) {
            l_lines.push_back(static_cast<CGuiCharButton*>(a_panel.m_characterList.GetItem(i))->m_sFirstLine.CStr());
        }
        return l_lines;
    }
    static void Select(CPanelPlayModule& r_panel, int32_t a_nRow)
    {
        r_panel.m_characterList.m_tabs.Select(a_nRow);
        r_panel.m_bIgnoreDoubleClick = 1;
        r_panel.OnCharacterSelected(a_nRow);
    }
    size_t SentCount(uint8_t a_nMajor, uint8_t a_nMinor) const
    {
        size_t l_nCount = 0;
        for (const std::vector<uint8_t>& r_message : m_sent) {
            l_nCount += r_message.size() > 2 && r_message[1] == a_nMajor && r_message[2] == a_nMinor ? 1 : 0;
        }
        return l_nCount;
    }

    void StartServer(const std::vector<std::string>& a_extra = {})
    {
        std::vector<std::string> l_options = {"-playerpassword", kPassword, "-elc", "0", "-publicserver", "0",
                                              "-module", "demo", "-dmpassword", kGameMasterPassword};
        l_options.insert(l_options.end(), a_extra.begin(), a_extra.end());
        std::string l_sError;
        ASSERT_TRUE(m_server.StartServing(QDV_QDHOST_PATH, m_sGame, l_options, kJoinMs, m_nPort, l_sError))
            << "qdhost did not run the module: " << l_sError;
    }
    // The client started for the server as "+connect" starts it; once connected the selection
    // panel opens as the connect panel opens it (origin 6), every message the client sends kept.
    void ConnectAndOpenSelection(CPanelPlayModule*& r_pPanel)
    {
        CQDClientConnectTarget* l_pTarget = App().GetConnectTarget();
        l_pTarget->SetAddress(CTavString(("127.0.0.1:" + std::to_string(m_nPort)).c_str()));
        l_pTarget->SetPassword(CTavString(kPassword));
        // The case is the player at the selection panel.
        GetClientProgram().m_bUnattended = false;
        App().StartShell();
        CQDFrontEnd* l_pFrontEnd = App().GetFrontEnd();
        ASSERT_NE(l_pFrontEnd, nullptr);
        ASSERT_TRUE(Play([&] { return l_pFrontEnd->GetJoinState() == CQDFrontEnd::kChoosingCharacter; }, kJoinMs))
            << "not connected; state " << l_pFrontEnd->GetJoinState();
        App().GetClientMessage()->m_sentObserver = [this](const uint8_t* a_pBytes, uint32_t a_nLength) {
            m_sent.emplace_back(a_pBytes, a_pBytes + a_nLength);
        };
        r_pPanel = CPanelPlayModule::Open(App(), CPanelPlayModule::kOriginCommandLine);
        ASSERT_NE(r_pPanel, nullptr);
    }
    void ExpectEnteredWith(const char* a_pCharacter)
    {
        CQDFrontEnd* l_pFrontEnd = App().GetFrontEnd();
        ASSERT_TRUE(Play([&] { return l_pFrontEnd->GetJoinState() == CQDFrontEnd::kPlaying; }, kJoinMs))
            << "the join stopped in state " << l_pFrontEnd->GetJoinState() << "; received " << ReceivedKeys();
        EXPECT_EQ(l_pFrontEnd->GetChosenCharacter(), CResRef(a_pCharacter));
        EXPECT_EQ(App().GetModule()->GetCurrentArea()->m_cResRef, CResRef("demo_yard"));
        EXPECT_EQ(App().GetPlayModulePanel(), nullptr) << "the selection went when the game began";
        App().GetClientMessage()->m_sentObserver = nullptr;
    }

    std::vector<std::vector<uint8_t>> m_sent;
};

// Cancel at the selection of a client started for one server: the client leaves the server (the
// server sees its player go) and the program ends.
TEST_F(CharacterSelectionEndToEnd, CancelLeavesTheServerAndEndsAClientStartedForIt)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(StartClient());
    CPanelPlayModule* l_pPanel = nullptr;
    ASSERT_NO_FATAL_FAILURE(ConnectAndOpenSelection(l_pPanel));
    ASSERT_TRUE(Play([&] { return ServerLog().find("Joined as Player") != std::string::npos; }, kStepMs))
        << ServerLog();
    l_pPanel->OnCancel();
    EXPECT_EQ(App().GetPlayModulePanel(), nullptr);
    bool l_bQuit = false;
    ASSERT_TRUE(Play(
        [&] {
            CQDClientWindowMessage l_message;
            while (GetClientProgram().TakeMessage(l_message)) {
                l_bQuit = l_bQuit || l_message.m_nMessage == kClientMessageQuit;
            }
            return l_bQuit && ServerLog().find("Left as a Player") != std::string::npos;
        },
        kStepMs))
        << "the server did not see the player leave, or the program went on (quit " << l_bQuit << "); "
        << ServerLog();
    App().GetClientMessage()->m_sentObserver = nullptr;
}

TEST_F(CharacterSelectionEndToEnd, AServerVaultCharacterIsOfferedItsSheetAskedForOnceAndItEntersTheYard)
{
    // A server that keeps its players' characters offers them (and no others); this player has one.
    WriteCharacter(m_sGame + "/servervault/Player/keeper.bic", "Kay");
    ASSERT_NO_FATAL_FAILURE(StartServer({"-servervault", "1"}));
    ASSERT_NO_FATAL_FAILURE(StartClient());
    CPanelPlayModule* l_pPanel = nullptr;
    ASSERT_NO_FATAL_FAILURE(ConnectAndOpenSelection(l_pPanel));
    ASSERT_TRUE(Play([&] { return RowOf(*l_pPanel, "Kay Tester") >= 0; }, kStepMs))
        << "the server's character never came; rows " << ::testing::PrintToString(FirstLines(*l_pPanel)) << "; "
        << App().GetInternal()->m_preGame.m_aServerCharacters.size() << " server characters; received "
        << ReceivedKeys();
    const int32_t l_nRow = RowOf(*l_pPanel, "Kay Tester");
    const auto* l_pButton = static_cast<CGuiCharButton*>(l_pPanel->m_characterList.GetItem(l_nRow));
    EXPECT_EQ(std::string(l_pButton->m_sSecondLine.CStr()).rfind("(Fighter)", 0), 0u) << l_pButton->m_sSecondLine.CStr();

    // The server's sheet is asked for once; the second selection shows it from the cache.
    const size_t l_nAsked = SentCount(17, 3);
    Select(*l_pPanel, l_nRow);
    EXPECT_EQ(SentCount(17, 3), l_nAsked + 1);
    ASSERT_TRUE(Play([&] { return l_pPanel->GetSheet()->GetShownStatistics() != nullptr; }, kStepMs))
        << "no sheet from the server; received " << ReceivedKeys();
    EXPECT_STREQ(l_pPanel->GetSheet()->GetShownStatistics()->GetFullName().CStr(), "Kay Tester");
    l_pPanel->MoveSelection(-1);
    Select(*l_pPanel, RowOf(*l_pPanel, "Kay Tester"));
    EXPECT_EQ(SentCount(17, 3), l_nAsked + 1);
    EXPECT_NE(l_pPanel->GetSheet()->GetShownStatistics(), nullptr);

    l_pPanel->Play();
    // The player's own folder of the server vault is the server's kind 5.
    EXPECT_EQ(SentCount(2, 17), 1u) << "the server's character is chosen by its name";
    ASSERT_NO_FATAL_FAILURE(ExpectEnteredWith("keeper"));
}

TEST_F(CharacterSelectionEndToEnd, LocalFilesArePlayedAsTheyAreAnUnreadableOneIsRefusedAndDeleteTakesExactlyOne)
{
    // The client's vault holds two characters of the test's, the pregenerated one, a last one to
    // delete, a file that is no character and one that goes before it is played.
    WriteCharacter(m_install.Path("localvault/ann2.bic"), "Ann");
    WriteCharacter(m_install.Path("localvault/bob.bic"), "Bob");
    WriteCharacter(m_install.Path("localvault/demo_hero.bic"), "Dee");
    WriteCharacter(m_install.Path("localvault/zed.bic"), "Zed");
    WriteCharacter(m_install.Path("localvault/lost.bic"), "Lou");
    ASSERT_TRUE(m_install.WriteFile("localvault/broken.bic", "not a character"));
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(StartClient());
    CPanelPlayModule* l_pPanel = nullptr;
    ASSERT_NO_FATAL_FAILURE(ConnectAndOpenSelection(l_pPanel));
    EXPECT_EQ(FirstLines(*l_pPanel),
              (std::vector<std::string>{"Ann Tester (2)", "Bob Tester", "broken", "Dee Tester", "Lou Tester", "Zed Tester"}));
    CharacterListEntry* l_pHero = nullptr;
    for (const auto& r_pEntry : l_pPanel->m_entries) {
        if (r_pEntry->m_cFileName == CResRef("demo_hero")) {
            l_pHero = r_pEntry.get();
        }
    }
    ASSERT_NE(l_pHero, nullptr);
    EXPECT_EQ(l_pHero->m_bPregenerated, 1) << "the \"Pregen\" row";

    // A file that cannot be read any more: the message, and the panel stays.
    fs::remove(m_install.Path("localvault/lost.bic"));
    Select(*l_pPanel, RowOf(*l_pPanel, "Lou Tester"));
    l_pPanel->Play();
    EXPECT_EQ(SentCount(2, 1), 0u);
    CGuiMan* l_pGui = GetClientProgram().m_pGuiMan.get();
    bool l_bMessage = false;
    for (int32_t i = 0; l_pGui != nullptr && i < l_pGui->m_topPanels.num; ++i) {
        auto* l_pOk = dynamic_cast<CPanelOk*>(l_pGui->m_topPanels.element[i]);
        l_bMessage = l_bMessage || (l_pOk != nullptr && l_pOk->m_nStrRef == CPanelPlayModule::kStrRefPlayFailed);
    }
    EXPECT_TRUE(l_pGui == nullptr || l_bMessage) << "the OK panel with 110633";
    EXPECT_EQ(l_pPanel->m_nOpenState & CPanel::kHidden, 0u);

    // Delete takes exactly the last row's file; the new last row is selected.
    const int32_t l_nCount = l_pPanel->m_characterList.GetItemCount();
    Select(*l_pPanel, l_nCount - 1);
    ASSERT_EQ(RowOf(*l_pPanel, "Zed Tester"), l_nCount - 1);
    l_pPanel->OnDeleteConfirmed(1);
    EXPECT_FALSE(fs::exists(m_install.Path("localvault/zed.bic")));
    for (const char* l_pKept : {"ann2", "bob", "broken", "demo_hero"}) {
        EXPECT_TRUE(fs::exists(m_install.Path(std::string("localvault/") + l_pKept + ".bic"))) << l_pKept;
    }
    EXPECT_EQ(l_pPanel->m_characterList.GetItemCount(), l_nCount - 1);
    EXPECT_EQ(l_pPanel->m_characterList.GetSelection(), l_nCount - 2);

    // Play on a local character: its file's bytes go up as 2/1 and the yard is entered.
    Select(*l_pPanel, RowOf(*l_pPanel, "Ann Tester (2)"));
    l_pPanel->Play();
    ASSERT_EQ(SentCount(2, 1), 1u);
    const std::string l_sFile = ReadText(m_install.Path("localvault/ann2.bic"));
    for (const std::vector<uint8_t>& r_message : m_sent) {
        if (r_message.size() > 2 && r_message[1] == 2 && r_message[2] == 1) {
            // 'p', major, minor, the message's size and the file's length, then the file.
            ASSERT_GE(r_message.size(), 11 + l_sFile.size());
            EXPECT_EQ(std::string(r_message.begin() + 11,
                                  r_message.begin() + 11 + static_cast<std::ptrdiff_t>(l_sFile.size())),
                      l_sFile);
        }
    }
    ASSERT_NO_FATAL_FAILURE(ExpectEnteredWith("ann2"));
}

TEST_F(CharacterSelectionEndToEnd, ATestModulePlaysItsFirstListedCharacterOnceWithoutInput)
{
    ASSERT_NO_FATAL_FAILURE(WriteClientSettings("Ada"));
    ASSERT_TRUE(m_install.WriteFile("autoplay.txt", "wait-area\nquit\n"));
    ChildProcess l_client(QDV_QDCLIENT_PATH, m_install.Root(),
                          {"--headless", "+TestNewModule", "demo", "--autoplay", m_install.Path("autoplay.txt")},
                          ClientEnvironment());
    ASSERT_TRUE(l_client.Started());
    ASSERT_TRUE(l_client.WaitFor("autoplay: in area", 40000)) << l_client.Output();
    EXPECT_EQ(l_client.Wait(20000), 0) << l_client.Output();
    const std::string l_sLog = ClientLog();
    size_t l_nChosen = 0;
    for (size_t l_nAt = l_sLog.find("the player chose character ada"); l_nAt != std::string::npos;
         l_nAt = l_sLog.find("the player chose character ada", l_nAt + 1)) {
        ++l_nChosen;
    }
    EXPECT_EQ(l_nChosen, 1u) << l_sLog;
    EXPECT_NE(l_sLog.find("the character selection plays the test module's first character"), std::string::npos)
        << l_sLog;
}

}  // namespace
}  // namespace qdv::test::client_e2e
