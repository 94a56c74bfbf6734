// The client's network port: the game port is stepped over, busy ports are passed by, and the port
// in use (or -1) is written back.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "clientfixture.h"
#include "net/networklayer.h"
#include "net/qdonlineservices.h"

namespace qdv::test {
namespace {

// A UDP socket that keeps a local port from everyone else while it lives.
class HeldPort {
public:
    explicit HeldPort(int a_nPort) : m_nSocket(socket(AF_INET, SOCK_DGRAM, 0))
    {
        sockaddr_in l_address{};
        l_address.sin_family = AF_INET;
        l_address.sin_addr.s_addr = htonl(INADDR_ANY);
        l_address.sin_port = htons(static_cast<uint16_t>(a_nPort));
        if (m_nSocket >= 0 && bind(m_nSocket, reinterpret_cast<sockaddr*>(&l_address), sizeof(l_address)) == 0) {
            socklen_t l_nSize = sizeof(l_address);
            getsockname(m_nSocket, reinterpret_cast<sockaddr*>(&l_address), &l_nSize);
            m_nPort = ntohs(l_address.sin_port);
        }
    }
    ~HeldPort()
    {
        if (m_nSocket >= 0) {
            close(m_nSocket);
        }
    }
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;
    // The port held; 0 when the bind failed.
    int Port() const { return m_nPort; }

private:
    int m_nSocket;
    int m_nPort = 0;
};

// A first port whose next twelve ports were all free a moment ago.
int FreePortRun()
{
    for (int l_nAttempt = 0; l_nAttempt < 50; ++l_nAttempt) {
        HeldPort l_any(0);
        const int l_nBase = l_any.Port();
        if (l_nBase == 0 || l_nBase > 0xffff - 12) {
            continue;
        }
        std::vector<std::unique_ptr<HeldPort>> l_run;
        bool l_bFree = true;
        for (int i = 1; i < 12 && l_bFree; ++i) {
            l_run.push_back(std::make_unique<HeldPort>(l_nBase + i));
            l_bFree = l_run.back()->Port() == l_nBase + i;
        }
        if (l_bFree) {
            return l_nBase;
        }
    }
    return 0;
}

class ClientPortTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        m_nBase = FreePortRun();
        ASSERT_NE(m_nBase, 0);
    }
    void TearDown() override
    {
        if (m_bStarted) {
            App().SetNetworkActive(0);
            m_pManager->m_bMultiplayer = false;
        }
        ClientTest::TearDown();
    }
    // Starts the client with the two ports in the player ini (-1 leaves the game port out) and
    // opens the network; answers the port the layer holds.
    int Open(int a_nClientPort, int a_nGamePort)
    {
        std::string l_sIni = "[Profile]\nClient Port=" + std::to_string(a_nClientPort) + "\n";
        if (a_nGamePort != -1) {
            l_sIni += "[Server Options]\nGame Port=" + std::to_string(a_nGamePort) + "\n";
        }
        EXPECT_TRUE(WriteIni("qdvplayer.ini", l_sIni));
        EXPECT_TRUE(StartClient());
        // A networked game; the online services are up, so no master-server lookup leaves the test.
        m_pManager->m_bMultiplayer = true;
        Internal().m_pOnlineServices->SetEnabled(1);
        App().SetNetworkActive(1);
        return Internal().m_pNetworkLayer->GetLocalPort();
    }
    std::string WrittenPort() { return IniValue("qdvplayer.ini", "Profile", "Client Port"); }

    int m_nBase = 0;
};

TEST_F(ClientPortTest, TheGamePortIsLeftToTheServer)
{
    EXPECT_EQ(Open(m_nBase, m_nBase), m_nBase + 1);
    EXPECT_EQ(WrittenPort(), std::to_string(m_nBase + 1));
}

TEST_F(ClientPortTest, SteppingOverTheGamePortUsesUpATry)
{
    HeldPort l_busy(m_nBase);
    ASSERT_EQ(l_busy.Port(), m_nBase);
    EXPECT_EQ(Open(m_nBase, m_nBase + 1), m_nBase + 2);
    EXPECT_EQ(WrittenPort(), std::to_string(m_nBase + 2));

    // Eight more busy ports after the skipped one: the skip was the tenth try, so nothing opens.
    App().SetNetworkActive(0);
    std::vector<std::unique_ptr<HeldPort>> l_more;
    for (int i = 2; i <= 9; ++i) {
        l_more.push_back(std::make_unique<HeldPort>(m_nBase + i));
        ASSERT_EQ(l_more.back()->Port(), m_nBase + i);
    }
    HeldPort l_free(m_nBase + 10);
    ASSERT_EQ(l_free.Port(), m_nBase + 10);
    WriteIni("qdvplayer.ini", "[Profile]\nClient Port=" + std::to_string(m_nBase) + "\n[Server Options]\nGame Port=" +
                                  std::to_string(m_nBase + 1) + "\n");
    App().SetNetworkActive(1);
    EXPECT_EQ(WrittenPort(), "-1");
}

TEST_F(ClientPortTest, WithTenBusyPortsNoneOpensAndMinusOneIsWrittenBack)
{
    std::vector<std::unique_ptr<HeldPort>> l_held;
    for (int i = 0; i < 10; ++i) {
        l_held.push_back(std::make_unique<HeldPort>(m_nBase + i));
        ASSERT_EQ(l_held.back()->Port(), m_nBase + i);
    }
    EXPECT_EQ(Open(m_nBase, -1), -1);
    EXPECT_EQ(WrittenPort(), "-1");
}

TEST_F(ClientPortTest, ClosingGivesThePortBack)
{
    ASSERT_EQ(Open(m_nBase, -1), m_nBase);
    App().SetNetworkActive(0);
    EXPECT_EQ(Internal().m_pNetworkLayer->GetLocalPort(), -1);
    HeldPort l_again(m_nBase);
    EXPECT_EQ(l_again.Port(), m_nBase);
}

}  // namespace
}  // namespace qdv::test
