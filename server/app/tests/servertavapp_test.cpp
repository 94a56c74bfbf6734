// The facade's routing of messages, its lookups and the details of the server's own game.
#include "gamerules/qdgameobject.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdplayoptions.h"
#include "net/networklayer.h"
#include "serverfixture.h"

namespace qdv::test {
namespace {

// Adds nothing to the base object, so its kind is just the type number it is built with.
class PlainObject : public CQDGameObject {
public:
    PlainObject(uint8_t a_nType, uint32_t a_nId) : CQDGameObject(a_nType, a_nId) {}
};

// Sets up a server that has not gone through start-up. Each test adds the parts it needs, such as
// options or a network layer, and the parts left out serve as the null cases.
class ServerFacadeTest : public ServerTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the manager used below belongs to it.
        ServerTest::SetUp();
        m_pApp = new CServerTavApp();
        // The manager takes the server over, so the tests never delete it; m_pApp and m_pInternal
        // are borrowed pointers.
        m_pManager->AdoptServerApp(m_pApp);
        m_pInternal = m_pApp->GetInternal();
    }

    void AddPlayer(int32_t a_nPlayerId, uint32_t a_nObjectId)
    {
        auto* l_pPlayer = new CQDSPlayer(a_nPlayerId);
        l_pPlayer->m_nGameObjectId = a_nObjectId;
        // The server's list takes the player over. New entries go to the front, which the walk
        // test relies on.
        m_pInternal->AddPlayerToList(l_pPlayer);
    }

    CServerTavApp* m_pApp = nullptr;
    CServerTavAppInternal* m_pInternal = nullptr;
};

TEST_F(ServerFacadeTest, MessagesGoToTheReaderOfTheSendersRole)
{
    m_pInternal->m_pNetworkLayer = new CNetworkLayer();
    // The test keeps the pointer under its own type to read the record later, while the server
    // uses the same object as its message object.
    auto* l_pMessage = new SentMessages();
    m_pInternal->m_pMessage = l_pMessage;
    CNetworkPlayerInfo* l_pAdmin = m_pInternal->m_pNetworkLayer->GetPlayerInfo(3);
    CNetworkPlayerInfo* l_pPlayer = m_pInternal->m_pNetworkLayer->GetPlayerInfo(5);
    ASSERT_NE(l_pAdmin, nullptr);
    ASSERT_NE(l_pPlayer, nullptr);
    // Each connection gets one role only, so each kind of message can be tried from the wrong
    // sender as well as the right one.
    l_pAdmin->m_bIsAdministrator = true;
    l_pPlayer->m_bIsPlayer = true;
    AddPlayer(5, QD_OBJECT_INVALID);
    // Bytes received count for connections that have a traffic record.
    m_pInternal->m_bTrafficProfiling = true;
    m_pInternal->StartTrafficProfile(3, CTavString("admin"));
    m_pInternal->StartTrafficProfile(5, CTavString("player"));
    // A chat message without its text: the player's reader reads past its end and says so. An
    // administrator's echo comes back to the administrator.
    const uint8_t l_aPlayer[] = {'p', QD_MAJOR_CHAT, 1, 7, 0, 0, 0, 0x60};
    const uint8_t l_aAdmin[] = {'s', 'E', 'c', 'h', 'o', ' ', 'p', 'i', 'n', 'g'};
    // The capital 'P' is the letter the server's own messages to players begin with, so it must
    // not pass for the small 'p' of a player's message.
    const uint8_t l_aOther[] = {'P', 1, 1, 7, 0, 0, 0};
    const auto l_playerRead = [&] { return Log().find("Server message OVERFLOW in ") != std::string::npos; };

    // An empty message is answered with 1 as well, like the refused ones below: the return value
    // does not show whether a reader was reached, so the log and the record of replies are
    // checked.
    EXPECT_EQ(m_pApp->HandleMessage(5, l_aPlayer, 0, 0), 1);
    EXPECT_EQ(m_pApp->HandleMessage(3, l_aPlayer, sizeof(l_aPlayer), 0), 1);  // an administrator only
    EXPECT_EQ(m_pApp->HandleMessage(5, l_aAdmin, sizeof(l_aAdmin), 0), 1);    // a player only
    EXPECT_EQ(m_pApp->HandleMessage(5, l_aOther, sizeof(l_aOther), 0), 1);
    // Connection 200 was given no role, so its message reaches no reader.
    EXPECT_EQ(m_pApp->HandleMessage(200, l_aPlayer, sizeof(l_aPlayer), 0), 1);
    EXPECT_FALSE(l_playerRead());
    EXPECT_TRUE(l_pMessage->sent.empty());
    // Refused messages are not counted, even from connections that have a traffic record.
    EXPECT_EQ(m_pInternal->m_nBytesReceived, 0u);

    EXPECT_EQ(m_pApp->HandleMessage(5, l_aPlayer, sizeof(l_aPlayer), 0), 1);
    EXPECT_TRUE(l_playerRead());
    EXPECT_EQ(m_pApp->HandleMessage(3, l_aAdmin, sizeof(l_aAdmin), 0), 1);
    ASSERT_EQ(l_pMessage->sent.size(), 1u);
    EXPECT_EQ(l_pMessage->sent[0].player, 3);
    EXPECT_EQ(l_pMessage->sent[0].text, "ping");
    // Both accepted messages count in full, leading letter included: 8 + 10 = 18 bytes.
    EXPECT_EQ(m_pInternal->m_nBytesReceived, sizeof(l_aPlayer) + sizeof(l_aAdmin));

    // A datagram without online services is nobody's.
    EXPECT_EQ(m_pApp->HandleMessage(-2, l_aOther, sizeof(l_aOther), 1), 0);
}

TEST_F(ServerFacadeTest, PlayerLookupsAndWalk)
{
    // Only players without a game object yet: the walk finds nothing.
    AddPlayer(1, QD_OBJECT_INVALID);
    EXPECT_EQ(m_pApp->GetFirstPlayerObjectId(), QD_OBJECT_INVALID);
    EXPECT_EQ(m_pApp->GetNextPlayerObjectId(), QD_OBJECT_INVALID);
    // Player 1 carries this very value as its object id, so a plain comparison would find it; the
    // invalid id must match nobody.
    EXPECT_EQ(m_pApp->GetPlayerByObjectId(QD_OBJECT_INVALID), nullptr);

    AddPlayer(2, 0x100);
    AddPlayer(3, QD_OBJECT_INVALID);
    AddPlayer(4, 0x200);  // the list is now 4, 3, 2, 1
    // The walk follows the list from the front: player 4 gives 0x200, player 3 is skipped for lack
    // of an object, player 2 gives 0x100, player 1 is skipped and the walk ends.
    EXPECT_EQ(m_pApp->GetFirstPlayerObjectId(), 0x200u);
    EXPECT_EQ(m_pApp->GetNextPlayerObjectId(), 0x100u);
    EXPECT_EQ(m_pApp->GetNextPlayerObjectId(), QD_OBJECT_INVALID);
    // A finished walk stays finished when asked again; only asking for the first id restarts it.
    EXPECT_EQ(m_pApp->GetNextPlayerObjectId(), QD_OBJECT_INVALID);
    EXPECT_EQ(m_pApp->GetFirstPlayerObjectId(), 0x200u);

    ASSERT_NE(m_pApp->GetPlayerByObjectId(0x100), nullptr);
    EXPECT_EQ(m_pApp->GetPlayerByObjectId(0x100)->m_nPlayerId, 2);
    EXPECT_TRUE(m_pApp->GetIsControlledByPlayer(0x200));
    EXPECT_FALSE(m_pApp->GetIsControlledByPlayer(0x300));

    m_pInternal->AddAdminToList(new CQDSServerAdmin(9));
    m_pInternal->AddAdminToList(new CQDSServerAdmin(2));
    // Id 9 exists as an administrator only. Kind 1 looks among players, 2 among administrators,
    // and 0 accepts either.
    EXPECT_EQ(m_pApp->GetClientObject(9, 1), nullptr);
    ASSERT_NE(m_pApp->GetClientObject(9, 0), nullptr);
    // AsPlayer answers null for an administrator entry, which is how these checks tell the two
    // kinds apart.
    EXPECT_EQ(m_pApp->GetClientObject(9, 0)->AsPlayer(), nullptr);
    EXPECT_NE(m_pApp->GetClientObject(9, 2), nullptr);
    // A player of that id comes before an administrator connection of the same id.
    ASSERT_NE(m_pApp->GetClientObject(2, 0), nullptr);
    EXPECT_NE(m_pApp->GetClientObject(2, 0)->AsPlayer(), nullptr);
    EXPECT_EQ(m_pApp->GetClientObject(2, 2)->AsPlayer(), nullptr);
    EXPECT_EQ(m_pApp->GetClientObject(7, 0), nullptr);
}

TEST_F(ServerFacadeTest, GameObjectLookupsCheckTheKind)
{
    m_pInternal->m_pGameObjects = new CQDGameObjectArray(1);
    PlainObject l_placeable(QD_OBJECT_TYPE_PLACEABLE, QD_OBJECT_INVALID);
    uint32_t l_nId = QD_OBJECT_INVALID;
    // The id goes in as invalid and comes back as the one the array assigned; 0 means the object
    // was added.
    ASSERT_EQ(m_pInternal->m_pGameObjects->AddGameObject(l_nId, &l_placeable, 0), 0);
    EXPECT_EQ(m_pApp->GetGameObject(l_nId), &l_placeable);
    // The id is valid but names a placeable, so the creature lookup answers null instead of an
    // object of the wrong kind.
    EXPECT_EQ(m_pApp->GetCreatureById(l_nId), nullptr);
    EXPECT_EQ(m_pApp->GetGameObject(l_nId + 1), nullptr);
    EXPECT_EQ(m_pApp->GetModule(), nullptr);
    EXPECT_EQ(m_pApp->GetModuleDescription().GetStringCount(), 0);
    EXPECT_EQ(m_pApp->GetListedModuleName(), "");
    // The placeable is a local, while the array lives on until the server is torn down, so the
    // entry must be taken out before the test returns.
    m_pInternal->m_pGameObjects->DeleteId(l_nId);
}

TEST_F(ServerFacadeTest, ServerInfoFillsTheDetailsOfItsOwnGame)
{
    CNetworkServerDetails l_details;
    m_pApp->GetServerInfo(l_details);  // no options record: nothing written
    // 255 is the value the record was constructed with, which shows that the call left it alone.
    EXPECT_EQ(l_details.m_nMinLevel, 255);

    m_pInternal->m_pServerOptions = new CQDServerOptions();
    CQDServerOptions& r_options = *m_pInternal->m_pServerOptions;
    // The numeric settings all differ, so a value copied into the wrong field would show.
    r_options.m_nMinLevel = 3;
    r_options.m_nMaxLevel = 17;
    r_options.m_nMaxPlayers = 12;
    r_options.m_sModuleName = "Keep";
    r_options.m_bAllowLocalChars = 0;
    r_options.m_bPauseAndPlay = 1;
    r_options.m_nPVPSetting = 2;
    AddPlayer(1, QD_OBJECT_INVALID);
    AddPlayer(2, QD_OBJECT_INVALID);
    m_pManager->m_bMultiplayer = true;
    m_pApp->GetServerInfo(l_details);
    EXPECT_EQ(l_details.m_bPasswordRequired, 0);
    EXPECT_EQ(l_details.m_nMinLevel, 3);
    EXPECT_EQ(l_details.m_nMaxLevel, 17);
    // Counts the listed players, although neither has a game object yet.
    EXPECT_EQ(l_details.m_nPlayers, 2);
    EXPECT_EQ(l_details.m_nMaxPlayers, 12);
    EXPECT_EQ(l_details.m_sModuleName, "Keep");
    EXPECT_EQ(l_details.m_bLocalCharacters, 0);
    EXPECT_EQ(l_details.m_bPauseAndPlay, 1);
    // This comes from the manager's flag, not from the options record.
    EXPECT_EQ(l_details.m_bMultiplayer, 1);
    EXPECT_EQ(l_details.m_nPVPSetting, 2);
    EXPECT_EQ(l_details.m_nGameType, 0);
}

TEST_F(ServerFacadeTest, ModuleInformationWaitersAreListedOnce)
{
    m_pApp->AddModuleInfoWaiter(4);
    m_pApp->AddModuleInfoWaiter(4);
    m_pApp->AddModuleInfoWaiter(6);
    // An assertion, because the next line reads index 1. The repeated 4 added nothing, so 6 stands
    // second, in order of arrival.
    ASSERT_EQ(m_pInternal->m_lstModuleInfoWaiters.num, 2);
    EXPECT_EQ(m_pInternal->m_lstModuleInfoWaiters[1], 6);
}

}  // namespace
}  // namespace qdv::test
