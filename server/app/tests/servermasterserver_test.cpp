// The server's master-server look-up and cycle, and its answers to the online service's keys.
#include <chrono>
#include <string>
#include <thread>

#include "gamerules/qdplayoptions.h"
#include "net/networklayer.h"
#include "net/networksocketlayer.h"
#include "net/qdonlineservices.h"
#include "platform/online.h"
#include "serverfixture.h"
#include "testsupport/loopbackonline.h"

namespace qdv::test {
namespace {

// The low byte comes first: Le16(3) is 03 00. The string is built from a list of two characters,
// so a zero byte is kept and does not end it.
std::string Le16(uint32_t a_n)
{
    return std::string{static_cast<char>(a_n & 0xFF), static_cast<char>((a_n >> 8) & 0xFF)};
}

class ServerMasterServerTest : public ServerTest {
protected:
    // The host is no valid IPv4 address, so its look-up fails and the server turns to the built-in
    // addresses. Both of those are loopback addresses. The settings have to stand before
    // CreateServer, because start-up reads them.
    void SetUp() override
    {
        ServerTest::SetUp();
        WritePlayerIni("[Server Options]\nGame Port=0\n");
        CQDOnlineSettings l_settings;
        l_settings.m_sMasterServerHost = "0.0.0.999";
        l_settings.m_aFallbackAddresses[0] = "127.0.0.3:7";
        l_settings.m_aFallbackAddresses[1] = "127.0.0.4:7";
        SetOnlineSettings(l_settings);
    }
    void TearDown() override
    {
        // The settings belong to the process, not to the server, so they are put back to the
        // defaults or the next test would start with these addresses.
        SetOnlineSettings(CQDOnlineSettings());
        ServerTest::TearDown();
    }
    CQDOnlineServices& Online() { return *Internal().m_pOnlineServices; }
    CNetworkLayer& Layer() { return *Internal().m_pNetworkLayer; }
    const CNetworkSocketLayerInternal& Sockets() { return *Layer().GetInternal()->m_pSocketLayer->GetInternal(); }
    // Hands the bytes straight to the handler, past the check of the sender's address that
    // HandleMessage makes. Tests can therefore play the master server without a socket.
    void Feed(const std::string& a_sBytes)
    {
        Online().HandleDatagram(reinterpret_cast<const uint8_t*>(a_sBytes.data()),
                                  static_cast<uint32_t>(a_sBytes.size()));
    }
    // The host that start-up looks up.
    void SetHost(const char* a_pHost)
    {
        // Changes only the host and keeps the built-in addresses. A call after CreateServer would
        // come too late for the start-up look-up.
        CQDOnlineSettings l_settings = GetOnlineSettings();
        l_settings.m_sMasterServerHost = a_pHost;
        SetOnlineSettings(l_settings);
    }
    // Polls start-up's look-up until it ends.
    void FinishLookup()
    {
        // A fatal assertion only leaves this function, not the test, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE. The test clock does not move while polling: the waits that the
        // tests measure start from the moment of CreateServer. The loop is bounded so that a
        // look-up that never ends fails instead of hanging.
        ASSERT_EQ(Internal().m_nMasterServerLookup, 1);
        for (int i = 0; i < 1000 && Internal().m_nMasterServerLookup != 0; ++i) {
            Layer().ProcessReceivedPackets(true);
            Internal().PollMasterServerLookup();
        }
        ASSERT_EQ(Internal().m_nMasterServerLookup, 0);
    }
    // Fills in a player record directly, without a connection. The id doubles as the index of the
    // record, and m_bAccountVerified is left as it was.
    CNetworkPlayerInfo& Record(int32_t a_nId, const char* a_pName)
    {
        CNetworkPlayerInfo& r_info = *Layer().GetPlayerInfo(a_nId);
        r_info.m_bInUse = true;
        r_info.m_sName = a_pName;
        r_info.m_nPlayerId = a_nId;
        return r_info;
    }
};

TEST_F(ServerMasterServerTest, AResolvedMasterServerIsGreetedThenToldOfTheStartAndVerifiesLogins)
{
    SetHost("127.0.0.1");
    CreateServer(true);
    Internal().m_pServerOptions->m_nGameType = 2;
    ASSERT_NO_FATAL_FAILURE(FinishLookup());
    EXPECT_TRUE(Online().IsEnabled());
    EXPECT_TRUE(Online().IsReplyTimerRunning());
    // 0x7F000001 is 127.0.0.1. The host names no port, so 5121 is used.
    EXPECT_EQ(Sockets().m_nFixedPeerAddress, 0x7F000001u);
    EXPECT_EQ(Sockets().m_nFixedPeerPort, 5121);
    // From here the fake master server stands at the master server's address.
    FakeMasterServer l_master;
    ASSERT_TRUE(l_master.IsOpen());
    // This must come after the look-up, which set the address with port 5121; the fake listens on
    // a port of its own.
    Layer().SetMasterServerAddress(0x7F000001u, l_master.Port());

    Record(3, "Ann");
    Record(4, "Bob");
    Record(5, "Cy");
    // Ann and Cy are asked about, Bob on purpose not yet, so that one cycle meets an accepted, a
    // refused and an unanswered player.
    ASSERT_EQ(Online().SendNameAuth("Ann", "nonce", "proof", 0, 0), 1);
    ASSERT_EQ(Online().SendNameAuth("Cy", "nonce", "proof", 0, 0), 1);
    // Status and login results in one frame: the start-up leaves and the results are read.
    Feed(std::string("VMSR\0\0", 6));
    // A login result is the tag, the length of the name, the name and a 16-bit result: 0 accepts
    // Ann, 7 refuses Cy.
    Feed("VMPR" + Le16(3) + "Ann" + Le16(0));
    Feed("VMPR" + Le16(2) + "Cy" + Le16(7));
    Internal().RunMasterServerCycle();
    l_master.Pump();
    // Two login requests went out before the start-up message, which makes it the third datagram,
    // at index 2.
    ASSERT_EQ(l_master.received.size(), 3u);
    const std::string& l_sStartup = l_master.received[2].bytes;
    ASSERT_EQ(l_sStartup.size(), 13u);
    EXPECT_EQ(l_sStartup.substr(0, 5), "VMSU\x57");
    EXPECT_EQ(l_sStartup[5], 2) << "the options' game type";
    const uint32_t l_nBuild = Internal().m_pApp->GetBuildNumber();
    // Only the low byte of the build number is compared at this place.
    EXPECT_EQ(static_cast<uint8_t>(l_sStartup[6]), l_nBuild & 0xFF);
    EXPECT_EQ(l_sStartup[12], 1) << "no expansion installed";
    EXPECT_FALSE(Online().IsReplyTimerRunning());
    EXPECT_TRUE(Layer().GetPlayerInfo(3)->m_bAccountVerified);
    EXPECT_TRUE(Layer().GetPlayerInfo(4)->m_bInUse) << "no answer yet: it waits";
    EXPECT_FALSE(Layer().GetPlayerInfo(4)->m_bAccountVerified);
    EXPECT_FALSE(Layer().GetPlayerInfo(5)->m_bInUse) << "refused: disconnected";
    // The cycle clears the flag once it has read the results, so the next cycle looks at them
    // again only after a new one arrives.
    EXPECT_EQ(Online().GetFlags() & kMasterFlagLogin, 0u);

    // The next frame with results asks again for the waiting player.
    ASSERT_EQ(Online().SendNameAuth("Bob", "nonce", "proof", 0, 0), 1);
    Feed("VMPR" + Le16(3) + "Bob" + Le16(0));
    Internal().RunMasterServerCycle();
    EXPECT_TRUE(Layer().GetPlayerInfo(4)->m_bAccountVerified);
}

TEST_F(ServerMasterServerTest, AMasterServerThatRefusesIsLeftForTheRetryTime)
{
    SetHost("127.0.0.1");
    CreateServer(true);
    ASSERT_NO_FATAL_FAILURE(FinishLookup());
    // The same message as the greeting's answer, but with status 2 where 0 meant welcome. The
    // length is given because the text holds a zero byte.
    Feed(std::string("VMSR\x02\0", 6));
    Internal().RunMasterServerCycle();
    EXPECT_FALSE(Online().IsEnabled());
    m_clock.AdvanceSeconds(299);
    Internal().RunMasterServerCycle();
    EXPECT_EQ(Internal().m_nMasterServerLookup, 0);
    // 299 s were too early and 301 s are enough, so the retry time is pinned between the two
    // without depending on the exact moment.
    m_clock.AdvanceSeconds(2);
    Internal().RunMasterServerCycle();
    EXPECT_EQ(Internal().m_nMasterServerLookup, 1) << "a new look-up of the host";
}

TEST_F(ServerMasterServerTest, SilenceMovesThroughTheBuiltInAddressesThenRestsForTheRetryTime)
{
    CreateServer(true);
    ASSERT_NO_FATAL_FAILURE(FinishLookup());
    // The fallback number counts the built-in addresses taken so far: 1 while the first is in use,
    // 2 for the second, and 0 again once the list has run out.
    EXPECT_EQ(Internal().m_nMasterServerFallback, 1);
    EXPECT_TRUE(Online().IsEnabled());
    EXPECT_EQ(Sockets().m_nFixedPeerAddress, 0x7F000003u);
    EXPECT_EQ(Sockets().m_nFixedPeerPort, 7) << "the port the address names";

    m_clock.AdvanceSeconds(4);
    Internal().RunMasterServerCycle();
    // The cycle at +4 s must not restart the wait. The time runs from when the address was taken:
    // 4 + 5 = 9 s is still waiting, and 2 s more make 11 s, which moves on.
    m_clock.AdvanceSeconds(5);
    Internal().RunMasterServerCycle();
    EXPECT_EQ(Sockets().m_nFixedPeerAddress, 0x7F000003u) << "still waiting at +9 s";
    m_clock.AdvanceSeconds(2);
    Internal().RunMasterServerCycle();
    EXPECT_EQ(Sockets().m_nFixedPeerAddress, 0x7F000004u);
    EXPECT_EQ(Sockets().m_nFixedPeerPort, 7);
    EXPECT_EQ(Internal().m_nMasterServerFallback, 2);
    // The second address gets a full wait of its own. With no third one left, the service is
    // switched off.
    m_clock.AdvanceSeconds(11);
    Internal().RunMasterServerCycle();
    EXPECT_FALSE(Online().IsEnabled());
    EXPECT_EQ(Internal().m_nMasterServerFallback, 0);
    m_clock.AdvanceSeconds(299);
    Internal().RunMasterServerCycle();
    EXPECT_EQ(Internal().m_nMasterServerLookup, 0);
    m_clock.AdvanceSeconds(2);
    Internal().RunMasterServerCycle();
    // After the rest the server begins again with the host, not with the built-in addresses.
    EXPECT_EQ(Internal().m_nMasterServerLookup, 1);
}

TEST_F(ServerMasterServerTest, ABuiltInAddressOfPortZeroReachesTheMasterServersUsualPort)
{
    CQDOnlineSettings l_settings = GetOnlineSettings();
    // Port 0 counts as not named, unlike the port 7 of the other tests, which is used as written.
    l_settings.m_aFallbackAddresses[0] = "127.0.0.3:0";
    SetOnlineSettings(l_settings);
    CreateServer(true);
    ASSERT_NO_FATAL_FAILURE(FinishLookup());
    EXPECT_TRUE(Online().IsEnabled());
    EXPECT_EQ(Sockets().m_nFixedPeerAddress, 0x7F000003u);
    EXPECT_EQ(Sockets().m_nFixedPeerPort, CQDOnlineServices::GetMasterServerPort());
}

TEST_F(ServerMasterServerTest, WithoutUsableAddressesTheServerStaysPlayableAndDisabled)
{
    // The default settings replace those of SetUp before the server exists, so start-up has
    // nothing to look up.
    SetOnlineSettings(CQDOnlineSettings());
    CreateServer(true);
    EXPECT_EQ(Internal().m_nMasterServerLookup, 0) << "no host to look up";
    for (int i = 0; i < 3; ++i) {
        // Each step is longer than the retry time, so a retry would show up in every round;
        // without a host none may start.
        m_clock.AdvanceSeconds(400);
        m_pManager->RunServerFrame();
        Internal().RunMasterServerCycle();
    }
    EXPECT_FALSE(Online().IsEnabled());
    EXPECT_FALSE(Online().IsReporting());
    EXPECT_EQ(Internal().m_nMasterServerLookup, 0);
}

TEST_F(ServerMasterServerTest, ListingKeysComeFromTheOptionsTheLayerAndThePlayers)
{
    CreateServer(true);
    CQDServerOptions& r_options = *Internal().m_pServerOptions;
    r_options.m_sServerDescription = CTavString(std::string(150, 'd').c_str());
    r_options.m_nPVPSetting = 1;
    r_options.m_nMinLevel = 3;
    Layer().SetServerName("Keep Server");
    auto l_key = [&](int a_nKey, int a_nIndex = -1) {
        qdv::online::KeyBuffer l_buffer;
        Internal().AnswerListingQuery(a_nKey, l_buffer, a_nIndex);
        if (!l_buffer.IsSet()) {
            return std::string("<none>");
        }
        return l_buffer.Value().isText ? l_buffer.Value().text : "#" + std::to_string(l_buffer.Value().number);
    };
    EXPECT_EQ(l_key(kOnlineKeyHostName), "Keep Server");
    EXPECT_EQ(l_key(kOnlineKeyMapName), "No Module");
    EXPECT_EQ(l_key(kOnlineKeyGameMode), "openplaying");
    // The kind of the request alone makes the server busy; m_bPending is not set here. It is put
    // back at once, since the request belongs to the manager and not to this server.
    g_pAppManager->GetLoadSaveRequest()->m_nKind = CQDLoadSaveRequest::kSaveGame;
    EXPECT_EQ(l_key(kOnlineKeyGameMode), "busy");
    g_pAppManager->GetLoadSaveRequest()->m_nKind = CQDLoadSaveRequest::kNone;
    const std::string l_sDetails = l_key(kOnlineKeyDetails);
    // The description of 150 characters is cut to 128.
    EXPECT_EQ(l_sDetails, std::string(128, 'd'));
    EXPECT_EQ(l_key(kOnlineKeyPvp), "PARTY");
    EXPECT_EQ(l_key(kOnlineKeyLevelLow), "#3");
    EXPECT_EQ(l_key(kOnlineKeyPassword), "#0");
    EXPECT_EQ(l_key(kOnlineKeyGroupId), "#0");
    EXPECT_EQ(l_key(kOnlineKeyNumPlayers), "#0");
    EXPECT_EQ(l_key(kOnlineKeyHostPort), "#" + std::to_string(Layer().GetLocalPort()));
    EXPECT_EQ(l_key(99), "<none>");

    CNetworkPlayerInfo& r_info = Record(2, "Ann");
    // This flag is what raises the player count from 0 to 1.
    r_info.m_bIsPlayer = true;
    r_info.m_bIsGameMaster = true;
    EXPECT_EQ(l_key(kOnlineKeyNumPlayers), "#1");
    EXPECT_EQ(l_key(kOnlineKeyPlayer, 2), "Ann");
    EXPECT_EQ(l_key(kOnlineKeyPlayerType, 2), "GameMaster");
    // The game master flag is still set, so this shows that the administrator's role wins when a
    // player holds both.
    r_info.m_bIsAdministrator = true;
    EXPECT_EQ(l_key(kOnlineKeyPlayerType, 2), "ServerAdmin");
    r_info.m_bIsAdministrator = r_info.m_bIsGameMaster = r_info.m_bIsPlayer = false;
    EXPECT_EQ(l_key(kOnlineKeyPlayerType, 2), "NoPrivileges");
    EXPECT_EQ(l_key(kOnlineKeyCharacterName, 2), "<none>") << "no character";
    // Index 7 has no record in use, whereas index 2 above has a record but no character.
    EXPECT_EQ(l_key(kOnlineKeyPlayer, 7), "<none>") << "no player";
}

// The server's datagrams: the master server's messages only from its own address, then the
// reporting queries; anything else is nobody's.
TEST_F(ServerMasterServerTest, DatagramsReachTheMasterServerHandlerOnlyFromItsAddress)
{
    CreateServer(true);
    Online().SetEnabled(1);
    Layer().SetMasterServerAddress(0x7F000001u, 5121);
    CNetworkSocketLayer& r_sockets = *Layer().GetInternal()->m_pSocketLayer;
    const int32_t l_nMaster = r_sockets.FindOrAddAddress(kNetKindIp, 0x7F000001u, nullptr, 5121);
    // The stranger uses the same port as the master server, so the address alone decides.
    const int32_t l_nStranger = r_sockets.FindOrAddAddress(kNetKindIp, 0x7F000009u, nullptr, 5121);
    const std::string l_sStatus("VMSR\0\0", 6);
    const auto* l_pStatus = reinterpret_cast<const uint8_t*>(l_sStatus.data());
    const uint32_t l_nStatus = static_cast<uint32_t>(l_sStatus.size());

    // From another address the message is dropped unread.
    EXPECT_EQ(Internal().HandleMessage(l_nStranger, l_pStatus, l_nStatus, 1), 1);
    EXPECT_EQ(Online().GetFlags() & kMasterFlagStatus, 0u);
    EXPECT_EQ(Internal().HandleMessage(l_nMaster, l_pStatus, l_nStatus, 1), 1);
    EXPECT_NE(Online().GetFlags() & kMasterFlagStatus, 0u);
    const uint8_t l_aOther[] = {'P', 1, 1, 7, 0, 0, 0};
    // Even from the master server's address a datagram without a known tag gives 0, which leaves
    // it to others.
    EXPECT_EQ(Internal().HandleMessage(l_nMaster, l_aOther, sizeof(l_aOther), 1), 0);
}

TEST_F(ServerMasterServerTest, AServerReportsItsKeysToTheLoopbackService)
{
    LoopbackOnlineService l_service("qdv", OnlineServiceKey().CStr());
    ASSERT_TRUE(l_service.IsOpen());
    // The address is set for the whole process and has to be in place before reporting starts. The
    // last line of the test clears it again.
    qdv::online::SetServiceAddress(l_service.Address());
    CreateServer(true);
    Internal().m_pServerOptions->m_sServerDescription = CTavString(std::string(200, 's').c_str());
    g_pAppManager->GetLoadSaveRequest()->m_nKind = CQDLoadSaveRequest::kLoadModule;
    Online().SetEnabled(1);
    // Reporting shares the socket of the game, so the service's queries arrive among the game's
    // packets and are answered while the layer processes them.
    ASSERT_EQ(Online().StartReporting(Layer().GetSocketHandle()), 1);
    // Both sides run on this thread, so each round pumps the service and then the server. The test
    // for an empty list comes first because Servers()[0] needs an entry. The sleep uses real time,
    // at least 0.4 s over all 2000 rounds, as the datagrams pass through real sockets.
    for (int i = 0; i < 2000 && (l_service.Servers().empty() || !l_service.Servers()[0].verified); ++i) {
        l_service.Pump();
        Layer().ProcessReceivedPackets(true);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The loop also ends when its rounds are used up, so both conditions are asserted before the
    // keys are read.
    ASSERT_FALSE(l_service.Servers().empty());
    ASSERT_TRUE(l_service.Servers()[0].verified);
    const auto& l_keys = l_service.Servers()[0].keys;
    EXPECT_EQ(l_keys.at(kOnlineKeyMapName).text, "No Module");
    EXPECT_EQ(l_keys.at(kOnlineKeyGameMode).text, "busy");
    EXPECT_EQ(l_keys.at(kOnlineKeyDetails).text, std::string(128, 's'));
    EXPECT_EQ(l_keys.size(), 23u) << "every server key";
    g_pAppManager->GetLoadSaveRequest()->m_nKind = CQDLoadSaveRequest::kNone;
    // Reporting ends while the server, and with it the shared socket, still exists; the server is
    // destroyed after that.
    Online().StopReporting();
    m_pManager->DestroyServerApp();
    qdv::online::SetServiceAddress({});
}

}  // namespace
}  // namespace qdv::test
