// The lobby chat page: the sorted player list, private and room messages through the loopback
// online service, the slash commands and the ignore list, cleaned names, and the history that
// follows new lines only while it shows its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "clientmultiplayer/panellobbychat.h"
#include "clientmultiplayer/panelnotices.h"
#include "guitoolkit/guiman.h"
#include "loginfixture.h"
#include "net/tavapp.h"
#include "platform/online.h"

namespace mplogin_test {
namespace {

// A second player's application: it keeps the chat its lobby hears.
class ListeningApp final : public CTavApp {
public:
    bool IsMultiplayer() override { return true; }
    void HandFrameToPeer(int32_t, const uint8_t*, uint32_t) override {}
    int HandleMessage(int32_t, const uint8_t*, uint32_t, int) override { return 0; }
    void OnLobbyChat(int a_nKind, const CTavString& a_sFirst, const CTavString& a_sSecond) override
    {
        // Kind 3 is a room message and kind 4 a private one. Other events are left out, so the
        // length of the list counts messages and joins do not disturb it.
        if (a_nKind == 3 || a_nKind == 4) {
            // One entry holds kind, sender and text, as in "4 Ann hello", so a single comparison
            // covers all three.
            heard.push_back(std::to_string(a_nKind) + " " + a_sFirst.CStr() + " " + a_sSecond.CStr());
        }
    }
    std::vector<std::string> heard;
};

// The page is created directly and owned by the fixture. Most tests feed it events by hand; only
// the last one runs a real exchange over the loopback service.
class LobbyChatTest : public LoginTest {
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        Start("[Profile]\nPlayer Name=Ann\n");
        // The name has to be read before the page is created, since the page has its own name from
        // then on and uses it to recognise the player.
        App().ReadPlayerName();
        m_pPage = new CPanelLobbyChat();
    }
    void TearDown() override
    {
        // The page goes while the application still exists, because its end also removes it there
        // as the receiver. A test that deleted the page itself leaves null here, which delete
        // accepts.
        delete m_pPage;
        // TearDown also runs after a failed SetUp, so the driver may not exist.
        if (m_pDriver != nullptr) {
            Services().CloseLobby();
        }
        // The address is shared by the whole process, and the loopback service of a test ends with
        // its body. Left in place, it would lead later tests to a closed service.
        qdv::online::SetServiceAddress({});
        LoginTest::TearDown();
    }
    std::vector<std::string> Players() const
    {
        std::vector<std::string> l_names;
        for (const CTavString& l_sName : m_pPage->GetPlayers()) {
            l_names.push_back(l_sName.CStr());
        }
        return l_names;
    }
    // back() must not be called on an empty history, so that case gives an empty text.
    std::string LastLine() const { return m_pPage->GetHistory().empty() ? "" : m_pPage->GetHistory().back().CStr(); }
    // The text takes the way of typed input, through the box and Send, so commands and private
    // messages are parsed as they are for the player.
    void Type(const char* a_pText)
    {
        m_pPage->m_chatBox.SetText(a_pText);
        m_pPage->Send();
    }

    CPanelLobbyChat* m_pPage = nullptr;
};

TEST_F(LobbyChatTest, ThePageIsTheClientsReceiverWhileItLives)
{
    EXPECT_EQ(App().GetLobbyChatPage(), m_pPage);
    EXPECT_STREQ(m_pPage->m_sOwnName.CStr(), "Ann");
    App().OnLobbyChat(0, "Bob", "");
    EXPECT_EQ(Players(), std::vector<std::string>{"Bob"});
    // The pointer is cleared as well, or TearDown would delete the page twice.
    delete m_pPage;
    m_pPage = nullptr;
    EXPECT_EQ(App().GetLobbyChatPage(), nullptr);
    // With no page registered the event has to be ignored. There is nothing to compare; getting
    // past this call is the test.
    App().OnLobbyChat(0, "Cy", "");
}

TEST_F(LobbyChatTest, PlayersAreListedByNameWithoutRegardToCase)
{
    const std::vector<std::vector<std::string>> l_orders = {
        {"bob", "Alice", "carl"}, {"carl", "bob", "Alice"}, {"Alice", "carl", "bob"}};
    for (const auto& l_order : l_orders) {
        SCOPED_TRACE(l_order[0] + " first");
        // Players returns a copy, so the page may drop names from its own list while this loop
        // runs.
        for (const std::string& l_sName : Players()) {
            m_pPage->OnChatEvent(CPanelLobbyChat::kEventLeft, l_sName.c_str(), "");
        }
        for (const std::string& l_sName : l_order) {
            m_pPage->OnChatEvent(CPanelLobbyChat::kEventEntered, l_sName.c_str(), "ENUM");
        }
        EXPECT_EQ(Players(), (std::vector<std::string>{"Alice", "bob", "carl"}));
        // The visible list has to follow the same order as the names, since a selected row number
        // is used to find the player.
        EXPECT_STREQ(m_pPage->m_playerList.GetLine(1).CStr(), "bob");
    }
    m_pPage->OnChatEvent(CPanelLobbyChat::kEventEntered, "BOB", "");
    EXPECT_EQ(Players().size(), 3u) << "a name already listed is not listed twice";
    // Leaving and renaming also find the name without regard to case: "BOB" removes bob, and
    // "CARL" turns carl into Carla.
    m_pPage->OnChatEvent(CPanelLobbyChat::kEventLeft, "BOB", "");
    m_pPage->OnChatEvent(CPanelLobbyChat::kEventRenamed, "CARL", "Carla");
    EXPECT_EQ(Players(), (std::vector<std::string>{"Alice", "Carla"}));
    // With Zed at the end, Dora lands between the two: Carla, Zed becomes Carla, Dora, Zed.
    m_pPage->OnChatEvent(CPanelLobbyChat::kEventRenamed, "alice", "Zed");
    m_pPage->OnChatEvent(CPanelLobbyChat::kEventEntered, "Dora", "");
    EXPECT_EQ(Players(), (std::vector<std::string>{"Carla", "Dora", "Zed"})) << "a renamed player moves to its place";
    EXPECT_TRUE(m_pPage->GetHistory().empty()) << "joins, leaves and renames add no line";
}

TEST_F(LobbyChatTest, CommandsAndTheIgnoreList)
{
    // The command word and the lookup ignore case, while the line shown keeps the name as it was
    // typed.
    Type("/IGNORE Mallory");
    EXPECT_TRUE(App().IsNameIgnored("mallory"));
    EXPECT_NE(LastLine().find("Mallory</c>"), std::string::npos) << LastLine();
    // rfind with position 0 tests only the beginning of the text. The three bytes after "<c" are
    // the red, green and blue parts of the colour.
    EXPECT_EQ(LastLine().rfind("<c\xff\x01\x01>", 0), 0u) << "the ignored line is red";
    // Taken as a baseline: a command without a name, one with a blank name, a name that was not
    // ignored and an unknown command must all leave the history at this length.
    const size_t l_nLines = m_pPage->GetHistory().size();
    Type("/ignore");
    Type("/ignore ");
    Type("/unignore Trent");
    Type("/foo bar");
    EXPECT_EQ(m_pPage->GetHistory().size(), l_nLines) << "nothing more shown";

    m_pPage->OnChatEvent(CPanelLobbyChat::kEventRoomMessage, "Mallory", "buy gold");
    m_pPage->OnChatEvent(CPanelLobbyChat::kEventPrivateMessage, "mallory", "psst");
    EXPECT_EQ(m_pPage->GetHistory().size(), l_nLines) << "an ignored sender's messages are dropped";
    Type("/unignore Mallory");
    EXPECT_FALSE(App().IsNameIgnored("Mallory"));
    m_pPage->OnChatEvent(CPanelLobbyChat::kEventRoomMessage, "Mallory", "hi");
    // The colour covers the sender and the dash, and ends before the message text. Room messages
    // are green.
    EXPECT_EQ(LastLine(), "<c\x01\xff\x01>Mallory - </c>hi");

    // The Ignore button takes the selected player.
    m_pPage->OnChatEvent(CPanelLobbyChat::kEventEntered, "Eve", "");
    // Messages do not add their senders to the player list, so Eve is the only entry and has row
    // 0.
    m_pPage->m_playerList.SelectRow(0);
    m_pPage->OnIgnore();
    EXPECT_TRUE(App().IsNameIgnored("Eve"));
}

TEST_F(LobbyChatTest, HelpShowsTheNoticeWithoutItsBoxAndLeavesTheMessageOfTheDaySetting)
{
    // The setting starts out declined, so that closing the help would show if it wrote the setting
    // back.
    qdv::ini::WriteValue(m_install.Path("qdvplayer.ini"), "Profile", "ShowMessageOfTheDay", "0");
    Type("/HELP");
    // The help uses the panel of the message of the day and closes through the same action, which
    // is why that setting could be touched at all.
    CPanelMotdNotice* l_pHelp = Panel<CPanelMotdNotice>("PRE_MOTD_POPUP");
    ASSERT_NE(l_pHelp, nullptr);
    EXPECT_NE(std::string(l_pHelp->m_messageBox.GetText().CStr()).find("\n\n"), std::string::npos);
    EXPECT_TRUE(m_pPage->GetHistory().empty());
    l_pHelp->OnCloseAction();
    EXPECT_EQ(Panel<CPanelMotdNotice>("PRE_MOTD_POPUP"), nullptr);
    EXPECT_EQ(PlayerValue("ShowMessageOfTheDay"), "0") << "the declined message stays declined";
}

TEST_F(LobbyChatTest, TheBuddyButtonAsksForTheSelectedPlayerAndNotesItUnlessDeclined)
{
    // Ann is the player's own name. The list is sorted, so she has row 0 and Bob has row 1.
    m_pPage->OnChatEvent(CPanelLobbyChat::kEventEntered, "Ann", "");
    m_pPage->OnChatEvent(CPanelLobbyChat::kEventEntered, "Bob", "");
    m_pPage->m_playerList.SelectRow(0);
    m_pPage->OnBuddy();
    EXPECT_EQ(Panel<CPanelBuddyNotice>("PRE_MOTD_POPUP"), nullptr) << "not oneself";
    m_pPage->m_playerList.SelectRow(1);
    m_pPage->OnBuddy();
    CPanelBuddyNotice* l_pNote = Panel<CPanelBuddyNotice>("PRE_MOTD_POPUP");
    ASSERT_NE(l_pNote, nullptr);
    // A ticked box means the note is not wanted again, so closing stores "0".
    l_pNote->m_checkBox.SetChecked(1);
    l_pNote->OnCloseAction();
    EXPECT_EQ(PlayerValue("ShowAddBuddyMessage"), "0");
    // Bob is still selected, so it is the stored setting and not a missing selection that keeps
    // the note away.
    m_pPage->OnBuddy();
    EXPECT_EQ(Panel<CPanelBuddyNotice>("PRE_MOTD_POPUP"), nullptr) << "declined: no note";
}

TEST_F(LobbyChatTest, NamesAndTextsLoseTheirColourTokens)
{
    // A token is removed even in the middle of a name, so "Ev</c>e" becomes Eve. The tokens left
    // in the line are the page's own, and senders cannot colour their text.
    m_pPage->OnChatEvent(CPanelLobbyChat::kEventRoomMessage, "Ev</c>e", "<c\xff\x01\x01>red</c> text");
    EXPECT_EQ(LastLine(), "<c\x01\xff\x01>Eve - </c>red text");
    m_pPage->OnChatEvent(CPanelLobbyChat::kEventEntered, "<c\x01\x01\xff>Zed", "");
    EXPECT_EQ(Players(), std::vector<std::string>{"Zed"});
    // An event of a kind the page does not know shows its second text as it stands, without a name
    // or colour.
    m_pPage->OnChatEvent(99, "", "a plain line");
    EXPECT_EQ(LastLine(), "a plain line");
}

TEST_F(LobbyChatTest, APrivateMessageGoesToTheNameBetweenTheBracketsAtMostANicknameLong)
{
    Type("<Bob>hello");
    EXPECT_EQ(LastLine().rfind("<c\x01\xff\xff>", 0), 0u) << LastLine();
    EXPECT_NE(LastLine().find(" Bob - </c>hello"), std::string::npos) << LastLine();
    // 80 characters are more than the limit, so the name is cut to kMaxNicknameLength while the
    // message behind the bracket stays whole.
    const std::string l_sLong(80, 'n');
    Type(("<" + l_sLong + ">hi").c_str());
    EXPECT_NE(LastLine().find(" " + std::string(CPanelLobbyChat::kMaxNicknameLength, 'n') + " - </c>hi"),
              std::string::npos)
        << LastLine();
    EXPECT_EQ(LastLine().find(std::string(CPanelLobbyChat::kMaxNicknameLength + 1, 'n')), std::string::npos);
    // A ">" before any "<" is no private message: the text goes to the room, which shows nothing itself.
    const size_t l_nLines = m_pPage->GetHistory().size();
    Type("a > b < c");
    EXPECT_EQ(m_pPage->GetHistory().size(), l_nLines);
}

TEST_F(LobbyChatTest, ADoubleClickOnAnotherPlayerPreparesAPrivateMessage)
{
    // The entry differs from the player's own name in case only and still has to be recognised as
    // the player.
    m_pPage->OnChatEvent(CPanelLobbyChat::kEventEntered, "ann", "");
    m_pPage->OnChatEvent(CPanelLobbyChat::kEventEntered, "Bob", "");
    // The double click flag is global to the GUI, so it is set for each step and put back to 0 at
    // the end.
    GetGuiMan()->m_bDoubleClick = 0;
    m_pPage->OnPlayerSelected(1);
    EXPECT_TRUE(m_pPage->m_chatBox.GetText().IsEmpty()) << "a single click only selects";
    GetGuiMan()->m_bDoubleClick = 1;
    m_pPage->OnPlayerSelected(0);
    EXPECT_TRUE(m_pPage->m_chatBox.GetText().IsEmpty()) << "not to oneself";
    m_pPage->OnPlayerSelected(1);
    // The prepared text has the form that Send reads as a private message, so the player only has
    // to type on.
    EXPECT_STREQ(m_pPage->m_chatBox.GetText().CStr(), "<Bob> ");
    GetGuiMan()->m_bDoubleClick = 0;
}

TEST_F(LobbyChatTest, TheHistoryFollowsNewLinesOnlyWhileItShowsItsEnd)
{
    // 80 lines are more than the box can show at once. With fewer, the top of the history would
    // also be its end, and the check after the scrolling would stop the test.
    for (int i = 0; i < 80; ++i) {
        m_pPage->OnChatEvent(99, "", ("line " + std::to_string(i)).c_str());
    }
    EXPECT_TRUE(m_pPage->m_historyBox.IsShowingEnd());
    m_pPage->m_historyBox.m_text.ScrollToLine(0);
    ASSERT_FALSE(m_pPage->m_historyBox.IsShowingEnd());
    m_pPage->OnChatEvent(99, "", "while scrolled up");
    EXPECT_EQ(m_pPage->m_historyBox.m_text.GetView().m_nFirstLine, 0);
    // The history has only 81 lines by now, so scrolling to 1000 stops at the end, from where the
    // box follows again.
    m_pPage->m_historyBox.m_text.ScrollToLine(1000);
    m_pPage->OnChatEvent(99, "", "at the end");
    EXPECT_TRUE(m_pPage->m_historyBox.IsShowingEnd());
}

TEST_F(LobbyChatTest, MessagesTravelThroughTheLobbyToTheOtherPlayer)
{
    // The service has to be open and its address set before either player connects. Being declared
    // first, it also outlives Bob's connection.
    qdv::test::LoopbackOnlineService l_service("qdv", OnlineServiceKey().CStr());
    ASSERT_TRUE(l_service.IsOpen());
    l_service.AddRoom(100, "Casual");
    qdv::online::SetServiceAddress(l_service.Address());
    ListeningApp l_bobApp;
    // The services object keeps using the application it is given, so the application is declared
    // first and destroyed last.
    CQDOnlineServices l_bob(&l_bobApp);
    l_bob.SetEnabled(1);
    Services().SetEnabled(1);
    // Everything runs on this thread, so nothing moves unless this loop pumps the service and both
    // lobbies. It gives up after 2000 rounds, which is at least 0.4 seconds of sleeping, and
    // returns whether the condition was met.
    auto l_run = [&](const std::function<bool()>& a_done) {
        for (int i = 0; i < 2000; ++i) {
            l_service.Pump();
            Services().ThinkLobby();
            l_bob.ThinkLobby();
            if (a_done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    };
    ASSERT_EQ(Services().ConnectLobby("Ann"), 1);
    ASSERT_EQ(l_bob.ConnectLobby("Bob"), 1);
    // A room can be joined only once both lobbies are connected, so each stage is waited for
    // before the next request: state 5 after connecting, state 8 in the room.
    ASSERT_TRUE(l_run([&] { return Services().GetLobbyState() == 5 && l_bob.GetLobbyState() == 5; }));
    ASSERT_EQ(Services().JoinGameRoom(100), 1);
    ASSERT_EQ(l_bob.JoinGameRoom(100), 1);
    ASSERT_TRUE(l_run([&] { return Services().GetLobbyState() == 8 && l_bob.GetLobbyState() == 8; }));
    // Bob may be both announced and listed: he is shown once.
    l_run([&] { return Players().size() >= 2; });
    EXPECT_EQ(Players(), (std::vector<std::string>{"Ann", "Bob"}));

    Type("<Bob>hello");
    EXPECT_TRUE(m_pPage->m_chatBox.GetText().IsEmpty());
    // No pumping has happened since the text was sent, so this line comes from the page itself and
    // not from the service.
    EXPECT_NE(LastLine().find(" Bob - </c>hello"), std::string::npos) << LastLine();
    EXPECT_EQ(LastLine().rfind("<c\x01\xff\xff>", 0), 0u) << "the private-message line";
    ASSERT_TRUE(l_run([&] { return !l_bobApp.heard.empty(); }));
    EXPECT_EQ(l_bobApp.heard, std::vector<std::string>{"4 Ann hello"});

    const size_t l_nLines = m_pPage->GetHistory().size();
    Type("/foo");
    Type("hi all");
    // Compared before the next pump: unlike a private message, a room message is not shown by its
    // sender's page at once.
    EXPECT_EQ(m_pPage->GetHistory().size(), l_nLines) << "the room's own echo brings the line";
    ASSERT_TRUE(l_run([&] { return l_bobApp.heard.size() >= 2; }));
    // Exactly two messages arrived, so the unknown command "/foo" was not sent to the room as
    // text.
    EXPECT_EQ(l_bobApp.heard, (std::vector<std::string>{"4 Ann hello", "3 Ann hi all"}));
    // Bob leaves while the service is still open; Ann's lobby is closed in TearDown.
    l_bob.CloseLobby();
}

}  // namespace
}  // namespace mplogin_test
