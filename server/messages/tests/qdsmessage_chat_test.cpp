// Chat and quick chat: who hears a line of each mode and what each minor carries on the wire, and
// the readers of the players' chat lines and quick-chat entries.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "gamerules/qdplayoptions.h"
#include "senderfixture.h"
#include "serverapp/qdappmanager.h"
#include "servermodule/qdsmodule.h"
#include "serverworld/qdsfaction.h"

namespace qdv::test {
namespace {

// Sends chat, quick chat and conversation lines through the server's message class and checks who
// was written to, under which minor and with which fields. Ann and Bob are creatures controlled by
// two players, and their distance and area decide who hears a line. A second fixture feeds raw
// client messages to the handler, so the path from a player's bytes through tag removal and the
// module's chat script to the receivers is covered too. Recorded messages pile up until they are
// taken or cleared, so each step has to empty them before the next.
class ChatTest : public SenderTest {
public:
    // Only the ids are compared in these tests; no area object is made for them.
    static constexpr uint32_t kAreaA = 0x100;
    static constexpr uint32_t kAreaB = 0x101;

    ChatTest()
    {
        m_pAnn = Place(MakeCreature("Ann", "Archer"), kAreaA, 0.0f, 0.0f, 0.0f);
        // Bob starts 50 away, outside the talk range of 20, so a test in which he should hear must
        // move him first.
        m_pBob = Place(MakeCreature("Bob", "Baker"), kAreaA, 0.0f, 50.0f, 0.0f);
        Control(kAnn, m_pAnn);
        Control(kBob, m_pBob);
    }
    // Hands its argument back so that a creature can be made and placed in one expression. It
    // writes the fields directly and tells no area about the move.
    static CQDSCreature* Place(CQDSCreature* a_pCreature, uint32_t a_oidArea, float a_fX, float a_fY, float a_fZ)
    {
        a_pCreature->m_oidArea = a_oidArea;
        a_pCreature->m_vPosition[0] = a_fX;
        a_pCreature->m_vPosition[1] = a_fY;
        a_pCreature->m_vPosition[2] = a_fZ;
        return a_pCreature;
    }

    // (receiver, minor) of every message sent since the last call.
    std::vector<std::pair<int32_t, int>> Receivers()
    {
        std::vector<std::pair<int32_t, int>> l_out;
        for (const RecordingMessage::Sent& r_sent : m_message.sent) {
            // The third byte is the minor. A message too short to have one is listed with -1
            // instead of being read past its end.
            l_out.emplace_back(r_sent.player, r_sent.bytes.size() > 2 ? r_sent.bytes[2] : -1);
        }
        // Taking the list empties it, so the next call reports only newer messages.
        m_message.sent.clear();
        return l_out;
    }

    // The body of a line with position and name, spoken by one of the fixture's creatures.
    static ExpectedWire NamedLine(const CQDSCreature* a_pSpeaker, const std::string& a_sText, const std::string& a_sFirst,
                                  const std::string& a_sLast)
    {
        ExpectedWire l_wire;
        l_wire.Object(a_pSpeaker->m_idSelf).Text(a_sText);
        for (float l_fCoordinate : a_pSpeaker->m_vPosition) {
            l_wire.F32(l_fCoordinate);
        }
        // A true bit announces the first and last name; a speaker with a display name has a false
        // bit and one plain text there instead.
        l_wire.Bit(true).LocText(a_sFirst).LocText(a_sLast);
        return l_wire;
    }

    // The default target of -1 becomes 0xffffffff in the cast. Only the tells in these tests pass
    // a target of their own.
    bool Chat(uint8_t a_nMode, uint32_t a_oidSpeaker, const char* a_pText, int32_t a_nTarget = -1)
    {
        return m_message.SendChatMessage(a_nMode, a_oidSpeaker, CTavString(a_pText), static_cast<uint32_t>(a_nTarget),
                                         CTavString());
    }

    CQDSCreature* m_pAnn;
    CQDSCreature* m_pBob;
};

using Heard = std::vector<std::pair<int32_t, int>>;

TEST_F(ChatTest, TheMinorsCarryTheirFields)
{
    EXPECT_TRUE(m_message.SendChatTalk(kBob, m_pAnn->m_idSelf, CTavString("hi")));
    ExpectOnly(kBob, QD_MAJOR_CHAT, 1, ExpectedWire().Object(m_pAnn->m_idSelf).Text("hi"));

    EXPECT_TRUE(m_message.SendChatServerMessage(kBob, m_pAnn->m_idSelf, CTavString("note")));
    // The speaker's id is passed in but does not travel; the body is the text alone.
    ExpectOnly(kBob, QD_MAJOR_CHAT, 5, ExpectedWire().Text("note"));

    // Values that a float holds exactly, and no zeros, so a swapped or missing coordinate shows up
    // in the bytes.
    Place(m_pAnn, kAreaA, 1.5f, -2.0f, 3.0f);
    EXPECT_TRUE(m_message.SendChatTell(kBob, m_pAnn->m_idSelf, CTavString("psst")));
    ExpectOnly(kBob, QD_MAJOR_CHAT, 4, NamedLine(m_pAnn, "psst", "Ann", "Archer"));

    // Once a display name is set, it replaces both real names on the wire.
    m_pAnn->m_sDisplayName = CTavString("The Masked");
    EXPECT_TRUE(m_message.SendChatParty(kBob, m_pAnn->m_idSelf, CTavString("go")));
    ExpectOnly(kBob, QD_MAJOR_CHAT, 6,
               ExpectedWire().Object(m_pAnn->m_idSelf).Text("go").F32(1.5f).F32(-2.0f).F32(3.0f).Bit(false).Text(
                   "The Masked"));

    // Only shout and the line to the game masters stand in for a speaker that is no creature.
    const uint32_t l_oidNothing = 0x7777;
    EXPECT_FALSE(m_message.SendChatTell(kBob, l_oidNothing, CTavString("x")));
    EXPECT_TRUE(m_message.sent.empty());
    EXPECT_TRUE(m_message.SendChatShout(kBob, l_oidNothing, CTavString("hey")));
    ExpectOnly(kBob, QD_MAJOR_CHAT, 2,
               ExpectedWire()
                   .U32(QD_INVALID_OBJECT_ID)
                   .Text("hey")
                   .F32(0.0f)
                   .F32(0.0f)
                   .F32(0.0f)
                   .Bit(true)
                   .LocText("")
                   .LocText(""));

    // Here the minor is an argument of the call; 15 comes back as the message's third byte.
    EXPECT_TRUE(m_message.SendChatStrRef(kMaster, QD_INVALID_OBJECT_ID, 15, 4321));
    ExpectOnly(kMaster, QD_MAJOR_CHAT, 15, ExpectedWire().U32(QD_INVALID_OBJECT_ID).U32(4321));
}

TEST_F(ChatTest, TalkAndWhisperReachThePlayersWithinRangeInTheSpeakersArea)
{
    struct Case {
        const char* name;
        uint8_t mode;
        uint32_t area;
        float x, y, z;
        bool bobHears;
        int minor;
    };
    // The limits are inclusive and measured in three dimensions: 12 and 16 give exactly 20, which
    // is heard, while 19 along and 7 up give about 20.2, which is not. Modes 17 and 19 reach Bob
    // at distances of 5 and 1 and keep their own minors.
    const Case l_cases[] = {
        {"talk at 20.0", 1, kAreaA, 12.0f, 16.0f, 0.0f, true, 1},
        {"talk at 20.01", 1, kAreaA, 0.0f, 20.01f, 0.0f, false, 1},
        {"talk counts height", 1, kAreaA, 0.0f, 19.0f, 7.0f, false, 1},
        {"whisper at 3.0", 3, kAreaA, 0.0f, 0.0f, 3.0f, true, 3},
        {"whisper at 3.01", 3, kAreaA, 3.01f, 0.0f, 0.0f, false, 3},
        {"game-master talk", 17, kAreaA, 5.0f, 0.0f, 0.0f, true, 17},
        {"game-master whisper", 19, kAreaA, 1.0f, 0.0f, 0.0f, true, 19},
        {"talk into another area", 1, kAreaB, 0.0f, 0.0f, 0.0f, false, 1},
        {"whisper into another area", 3, kAreaB, 0.0f, 0.0f, 0.0f, false, 3},
    };
    for (const Case& r_case : l_cases) {
        SCOPED_TRACE(r_case.name);
        Place(m_pBob, r_case.area, r_case.x, r_case.y, r_case.z);
        EXPECT_TRUE(Chat(r_case.mode, m_pAnn->m_idSelf, "line"));
        // The speaker hears her own line in each case, even when Bob is out of range or in another
        // area.
        Heard l_expected = {{kAnn, r_case.minor}};
        if (r_case.bobHears) {
            l_expected.push_back({kBob, r_case.minor});
        }
        Heard l_heard = Receivers();
        // Sorted because the order of the hearers is not part of the rule; the expected list has
        // Ann before Bob.
        std::sort(l_heard.begin(), l_heard.end());
        EXPECT_EQ(l_heard, l_expected);
    }
}

TEST_F(ChatTest, SilentSpeakersAndRefusedSendsEndTheLine)
{
    // Bob stands within both ranges, so any silence below comes from the speaker or the mode and
    // not from the distance.
    Place(m_pBob, kAreaA, 1.0f, 0.0f, 0.0f);
    EXPECT_FALSE(Chat(1, 0x7777, "nobody"));
    EXPECT_FALSE(Chat(3, 0x7777, "nobody"));
    EXPECT_FALSE(Chat(7, m_pAnn->m_idSelf, "no such mode"));
    EXPECT_TRUE(m_message.sent.empty());

    // Both hear; the first refusal ends the walk.
    m_message.refused = {kAnn, kBob};
    EXPECT_FALSE(Chat(1, m_pAnn->m_idSelf, "lost"));
    // The recorder counts refused attempts, so a size of 1 means the second hearer was not tried.
    EXPECT_EQ(m_message.sent.size(), 1u);
    m_message.sent.clear();
    // A spoken talk-table string goes on to every hearer.
    EXPECT_FALSE(m_message.SendChatSpokenStrRef(8, m_pAnn->m_idSelf, 77));
    // Unlike talk above, both hearers were tried, and the answer is still false because the sends
    // were refused.
    EXPECT_EQ(m_message.sent.size(), 2u);
}

TEST_F(ChatTest, ShoutGoesToAllPlayersUnlessShoutingIsDisallowed)
{
    EXPECT_TRUE(Chat(2, m_pAnn->m_idSelf, "hear me"));
    // A shout is one message addressed to the group of players, not one for each player.
    EXPECT_EQ(Receivers(), (Heard{{QD_PLAYER_GROUP_PLAYERS, 2}}));

    m_server.App().GetServerOptions()->m_bDisallowShouting = 1;
    EXPECT_TRUE(Chat(2, m_pAnn->m_idSelf, "hear me"));
    // With shouting disallowed the line is not dropped: it goes out as ordinary talk under minor
    // 1.
    EXPECT_EQ(Receivers(), (Heard{{kAnn, 1}})) << "talk range only: Bob stands 50 away";
    EXPECT_TRUE(Chat(18, m_pAnn->m_idSelf, "a game master still shouts"));
    // Mode 18 passes the option by and goes out under minor 2, the same minor as a player's shout.
    EXPECT_EQ(Receivers(), (Heard{{QD_PLAYER_GROUP_PLAYERS, 2}}));
}

TEST_F(ChatTest, TellsReachTheSpeakerAndTheConnectedReceiverOnly)
{
    EXPECT_TRUE(Chat(4, m_pAnn->m_idSelf, "to Bob", kBob));
    // Not sorted, so this also fixes the order: the speaker's copy goes first.
    EXPECT_EQ(Receivers(), (Heard{{kAnn, 4}, {kBob, 4}}));

    EXPECT_TRUE(Chat(4, m_pAnn->m_idSelf, "to me", kAnn));
    EXPECT_EQ(Receivers(), (Heard{{kAnn, 4}})) << "one copy";

    // Group ids are refused here, because a tell to one would spread a private line to many. The
    // remaining values are refused in the same way.
    for (int32_t l_nReceiver : {QD_PLAYER_GROUP_ALL, QD_PLAYER_GROUP_PLAYERS, QD_PLAYER_GROUP_GAME_MASTERS,
                                QD_PLAYER_GROUP_SERVER_ADMINS, 50, 97, static_cast<int32_t>(QD_INVALID_OBJECT_ID)}) {
        SCOPED_TRACE(l_nReceiver);
        // The log grows over the whole loop. Searching from this point on keeps a line written for
        // an earlier receiver from satisfying this one.
        const size_t l_nLogStart = m_server.Log().size();
        EXPECT_FALSE(Chat(4, m_pAnn->m_idSelf, "secret", l_nReceiver));
        EXPECT_FALSE(Chat(20, m_pAnn->m_idSelf, "secret", l_nReceiver));
        EXPECT_TRUE(m_message.sent.empty());
        EXPECT_NE(m_server.Log().find("a tell to player id", l_nLogStart), std::string::npos);
    }
}

TEST_F(ChatTest, PartyLinesReachThePartyAndOnlyAPlayersReachTheGameMasters)
{
    // The case's own factions stand in for the server's, which come back at the end.
    CQDSFactionManager* const l_pServerFactions = m_server.Internal().m_pFactionManager;
    CQDSFactionManager l_factions;
    // The manager is a local, so the server must have its own back before the test returns. The
    // checks in between are EXPECTs and cannot skip the line that does it.
    m_server.Internal().m_pFactionManager = &l_factions;
    auto* l_pParty = new CQDSFaction(&l_factions);
    const int32_t l_nParty = l_pParty->m_nFactionId;
    // A party member whom no player controls, so no message may go out for this creature.
    CQDSCreature* l_pStranger = MakeCreature("Cid", "Cole");
    for (CQDSCreature* l_pMember : {m_pAnn, m_pBob, l_pStranger}) {
        // Membership is kept twice, as the creature's faction id and in the faction's member list,
        // and both are set to agree.
        l_pMember->m_pStats->m_nFactionId = l_nParty;
        l_pParty->m_lstMembers.Add(l_pMember->m_idSelf);
    }

    EXPECT_TRUE(Chat(6, m_pAnn->m_idSelf, "party"));
    Heard l_heard = Receivers();
    std::sort(l_heard.begin(), l_heard.end());
    // The game masters get one message as a group on top of the members' own. The group id sorts
    // before the player ids.
    EXPECT_EQ(l_heard, (Heard{{QD_PLAYER_GROUP_GAME_MASTERS, 6}, {kAnn, 6}, {kBob, 6}}));

    EXPECT_TRUE(Chat(22, m_pAnn->m_idSelf, "party"));
    l_heard = Receivers();
    std::sort(l_heard.begin(), l_heard.end());
    // Mode 22 reaches the same members under minor 6 but leaves out the copy to the game masters.
    EXPECT_EQ(l_heard, (Heard{{kAnn, 6}, {kBob, 6}}));
    m_server.Internal().m_pFactionManager = l_pServerFactions;
}

TEST_F(ChatTest, GameMasterModesGoToTheGameMastersOnce)
{
    EXPECT_TRUE(Chat(14, m_pAnn->m_idSelf, "help"));
    EXPECT_EQ(Receivers(), (Heard{{QD_PLAYER_GROUP_GAME_MASTERS, 14}}));
    EXPECT_TRUE(Chat(30, m_pAnn->m_idSelf, "among us"));
    EXPECT_EQ(Receivers(), (Heard{{QD_PLAYER_GROUP_GAME_MASTERS, 30}}));
    // The answer is true even while nothing is sent, so the caller cannot tell from it that the
    // line was withheld.
    EXPECT_TRUE(Chat(13, m_pAnn->m_idSelf, "cheat line"));
    EXPECT_TRUE(Receivers().empty()) << "only while cheats are enabled";
    m_server.App().SetCheatsEnabled(1);
    EXPECT_TRUE(Chat(13, m_pAnn->m_idSelf, "cheat line"));
    // Once cheats are enabled the line goes out under minor 2, not under its mode of 13.
    EXPECT_EQ(Receivers(), (Heard{{QD_PLAYER_GROUP_GAME_MASTERS, 2}}));
}

TEST_F(ChatTest, QuickChatSpokenStringsAndConversationLinesReachTheirHearers)
{
    // Exactly 20 away, which quick chat still reaches, as talk does.
    Place(m_pBob, kAreaA, 0.0f, 20.0f, 0.0f);
    EXPECT_TRUE(m_message.SendQuickChat(m_pAnn->m_idSelf, 9));
    ASSERT_EQ(m_message.sent.size(), 2u);
    // The receiver is taken from the message itself, because which of the two comes first is not
    // fixed; the check is about the header and the body.
    ExpectSent(0, m_message.sent[0].player, QD_MAJOR_QUICK_CHAT, 0, ExpectedWire().Object(m_pAnn->m_idSelf).U16(9));
    m_message.sent.clear();
    Place(m_pBob, kAreaB, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(m_message.SendQuickChat(m_pAnn->m_idSelf, 9));
    EXPECT_EQ(Receivers(), (Heard{{kAnn, 0}}));
    EXPECT_FALSE(m_message.SendQuickChat(0x7777, 9));

    EXPECT_TRUE(m_message.SendChatSpokenStrRef(9, m_pAnn->m_idSelf, 55));
    ExpectOnly(QD_PLAYER_GROUP_PLAYERS, QD_MAJOR_CHAT, 9, ExpectedWire().Object(m_pAnn->m_idSelf).U32(55));
    EXPECT_TRUE(m_message.SendChatSpokenStrRef(10, m_pAnn->m_idSelf, 55));
    // Mode 9 went to the whole group as a shout does, while mode 10 goes by hearing: Bob is still
    // in the other area and gets nothing.
    EXPECT_EQ(Receivers(), (Heard{{kAnn, 10}}));

    Place(m_pBob, kAreaA, 3.0f, 0.0f, 0.0f);
    const int32_t l_aListed[] = {kBob};
    CQDSConversationLine l_line;
    l_line.m_oidSpeaker = m_pAnn->m_idSelf;
    l_line.m_oidSecond = m_pBob->m_idSelf;
    l_line.m_sLine.AddString(0, CTavString("Well met"));
    l_line.m_cSound = CResRef("vo_hello");
    l_line.m_bFlag = 1;
    // The line holds only a pointer and a count, so the array has to stay alive until the last
    // send.
    l_line.m_pPlayerIds = l_aListed;
    l_line.m_nPlayerCount = 1;
    EXPECT_TRUE(m_message.SendConversationLine(l_line));
    Heard l_heard = Receivers();
    std::sort(l_heard.begin(), l_heard.end());
    // The listed player gets minor 12 and the unlisted hearer minor 11. Bob is also within earshot
    // but gets a single message.
    EXPECT_EQ(l_heard, (Heard{{kAnn, 11}, {kBob, 12}}));
    // Drops the hearers who are not listed, so Ann gets nothing although she is the speaker.
    l_line.m_bOnlyListed = 1;
    EXPECT_TRUE(m_message.SendConversationLine(l_line));
    ASSERT_EQ(m_message.sent.size(), 1u);
    ExpectSent(0, kBob, QD_MAJOR_CHAT, 12,
               ExpectedWire()
                   .Object(m_pAnn->m_idSelf)
                   .Object(m_pBob->m_idSelf)
                   .LocText("Well met")
                   .Name("vo_hello")
                   .Bit(true)
                   .U32(QD_INVALID_OBJECT_ID));
    m_message.sent.clear();
    l_line.m_nKind = 7;
    // An unknown kind is refused before anything is sent, even though the list of receivers is
    // still valid.
    EXPECT_FALSE(m_message.SendConversationLine(l_line));
    EXPECT_TRUE(m_message.sent.empty());
}

TEST(ChatColourTags, OpeningTagsAreCutWithinTheText)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // An opening tag is cut as six characters from "<c" on, whatever the sixth is:
    // "a<c1234b<c5678c" leaves "abc". A tag shorter than that is cut to the end of the text. In
    // "<<c1234c" the first cut joins "<" and "c" into a new opening tag, which is cut as well.
    // Closing tags stay.
    const Case l_cases[] = {
        {"<c\xff\x10\x10>word</c>", "word</c>"},
        {"<cabc>", ""},
        {"plain", "plain"},
        {"a<c1234b<c5678c", "abc"},
        {"end<c12", "end"},
        {"<c", ""},
        {"<<c1234c", ""},
        {"x</c>", "x</c>"},
    };
    for (const Case& r_case : l_cases) {
        CTavString l_sText(r_case.text);
        // Works on the string in place, so each case needs its own copy.
        CQDSMessage::RemoveColourTags(l_sText);
        EXPECT_STREQ(l_sText.CStr(), r_case.expected) << r_case.text;
    }
}

// The module's chat script as a test plays it: it notes what the module held while it ran and
// then puts its own text and mode in.
class ChatScript : public CQDSModule::CScriptRunner {
public:
    // Notes script name, speaker, text and mode in one string before changing anything, so a test
    // sees what the module held on entry and not what the script put there.
    void RunScript(const CTavString& a_sName, uint32_t) override
    {
        CQDSModule* l_pModule = GetServerTavApp()->GetModule();
        runs.push_back(std::string(a_sName.CStr()) + " " + std::to_string(l_pModule->m_oidChatSpeaker) + " " +
                       l_pModule->m_sChatMessage.CStr() + " " + std::to_string(l_pModule->m_nChatChannel));
        // A flag of its own is needed because an empty new text is a valid change; for the mode
        // below, 0 serves as "leave it".
        if (setText) {
            l_pModule->m_sChatMessage = CTavString(newText.c_str());
        }
        if (newMode != 0) {
            l_pModule->m_nChatChannel = newMode;
        }
    }
    std::vector<std::string> runs;
    bool setText = false;
    std::string newText;
    uint8_t newMode = 0;
};

// Adds the client's side: it builds messages as a player's machine would and passes them to the
// handler. The module is loaded only by tests that want the chat script to run; without it a line
// goes straight to its hearers.
class ChatReaderTest : public ChatTest {
public:
    static std::vector<uint8_t> ClientMessage(uint8_t a_nMajor, uint8_t a_nMinor,
                                              const std::function<void(CQDSMessage&)>& a_write)
    {
        CQDSMessage l_writer;
        l_writer.CreateWriteMessage(64, -1);
        a_write(l_writer);
        uint8_t* l_pBytes = nullptr;
        uint32_t l_nSize = 0;
        // Starts with three bytes so that the header can be written below even if the writer hands
        // nothing back.
        std::vector<uint8_t> l_message(3);
        if (l_writer.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
            l_message.assign(l_pBytes, l_pBytes + l_nSize);
        }
        // Client messages start with a small 'p', while the server's own start with a capital one.
        // Whatever the writer put in the first three bytes is overwritten.
        l_message[0] = 'p';
        l_message[1] = a_nMajor;
        l_message[2] = a_nMinor;
        return l_message;
    }
    static std::vector<uint8_t> Line(uint8_t a_nMode, const char* a_pText)
    {
        return ClientMessage(QD_MAJOR_CHAT, a_nMode, [&](CQDSMessage& r_message) {
            r_message.WriteString(CTavString(a_pText));
        });
    }
    // A leading bool tells the reader what follows: 1 for a name, 0 for a player id. When a name
    // is given, the id passed here is not written.
    static std::vector<uint8_t> Tell(int32_t a_nReceiver, const char* a_pName, const char* a_pText)
    {
        return ClientMessage(QD_MAJOR_CHAT, 4, [&](CQDSMessage& r_message) {
            r_message.WriteBool(a_pName != nullptr ? 1 : 0);
            if (a_pName != nullptr) {
                r_message.WriteString(CTavString(a_pName));
            } else {
                r_message.WriteInt(a_nReceiver);
            }
            r_message.WriteString(CTavString(a_pText));
        });
    }
    // The handler's answer is 1 for a line that was accepted and sent, and 0 for one that was
    // refused or came to nothing.
    int Send(int32_t a_nPlayerId, const std::vector<uint8_t>& a_message)
    {
        return m_message.HandleClientMessage(a_nPlayerId, a_message.data(), static_cast<uint32_t>(a_message.size()));
    }
    void LoadModule()
    {
        m_pModule = std::make_unique<CQDSModule>(CTavString("chatmod"), 0);
        // The module keeps a pointer to the fixture's script, which is declared before the module
        // and so outlives it.
        m_pModule->m_pScriptRunner = &m_script;
        m_pModule->m_sScripts[QD_MODULE_SCRIPT_PLAYER_CHAT] = CTavString("on_chat");
        // The server finds its module by id, so without this line the script would not run.
        m_server.Internal().m_nModuleId = m_pModule->m_idSelf;
    }
    ~ChatReaderTest() override
    {
        // The id is taken back before the module is destroyed, so the server does not look up an
        // object that is gone. In tests that loaded no module both steps do no harm.
        m_server.Internal().m_nModuleId = QD_OBJECT_INVALID;
        m_pModule.reset();
    }

    ChatScript m_script;
    std::unique_ptr<CQDSModule> m_pModule;
};

TEST_F(ChatReaderTest, ALineReachesTheHearersWithoutItsColourTags)
{
    Place(m_pBob, kAreaA, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(Send(kAnn, Line(1, "<cABC>word</c>")), 1);
    ASSERT_EQ(m_message.sent.size(), 2u);
    // Both copies have the same body, so the check holds whichever hearer comes first.
    for (size_t i = 0; i < 2; ++i) {
        ExpectSent(i, m_message.sent[i].player, QD_MAJOR_CHAT, 1,
                   ExpectedWire().Object(m_pAnn->m_idSelf).Text("word</c>"));
    }
}

TEST_F(ChatReaderTest, TheChatScriptSeesAndChangesOrdinaryLinesButNotTells)
{
    LoadModule();
    Place(m_pBob, kAreaA, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(Send(kAnn, Line(3, "<c123>psst")), 1);
    // The script gets the text with the tag already cut, together with the speaker's id and the
    // mode as sent.
    EXPECT_EQ(m_script.runs, (std::vector<std::string>{"on_chat " + std::to_string(m_pAnn->m_idSelf) + " psst 3"}));
    Heard l_heard = Receivers();
    std::sort(l_heard.begin(), l_heard.end());
    EXPECT_EQ(l_heard, (Heard{{kAnn, 3}, {kBob, 3}}));
    // The speaker is held only while the script runs and is reset to the invalid id afterwards.
    EXPECT_EQ(m_pModule->m_oidChatSpeaker, QD_INVALID_OBJECT_ID);

    // The script turns the line into a tell: back to the speaker alone.
    m_script.setText = true;
    m_script.newText = "only you";
    m_script.newMode = 4;
    EXPECT_EQ(Send(kAnn, Line(1, "hello all")), 1);
    // Bob stands 1 away and would have heard the original talk, so a single message shows that the
    // script's mode was the one used. The line came without a receiver, so the tell has only its
    // speaker.
    ExpectOnly(kAnn, QD_MAJOR_CHAT, 4, NamedLine(m_pAnn, "only you", "Ann", "Archer"));

    // An emptied line is not sent; an empty line still reaches the script.
    m_script.runs.clear();
    m_script.newText = "";
    m_script.newMode = 0;
    EXPECT_EQ(Send(kAnn, Line(1, "<cABC>")), 0);
    // The text was empty once its tag was cut, and the script still ran once; the answer of 0
    // comes after it and not before.
    EXPECT_EQ(m_script.runs.size(), 1u);
    EXPECT_TRUE(m_message.sent.empty());

    m_script.runs.clear();
    // The script is still set to empty the text, which would have stopped this line, so its
    // arrival is a second sign that tells pass the script by.
    EXPECT_EQ(Send(kAnn, Tell(kBob, nullptr, "direct")), 1);
    EXPECT_TRUE(m_script.runs.empty());
    EXPECT_EQ(Receivers(), (Heard{{kAnn, 4}, {kBob, 4}}));
}

TEST_F(ChatReaderTest, TellsGoToAConnectedPlayerAndRefuseGroupsAndUnknownNames)
{
    EXPECT_EQ(Send(kAnn, Tell(kBob, nullptr, "by id")), 1);
    EXPECT_EQ(Receivers(), (Heard{{kAnn, 4}, {kBob, 4}}));

    // By name: the character's full name.
    EXPECT_EQ(Send(kAnn, Tell(-1, "Bob Baker", "by name")), 1);
    // A name leads to the same two receivers as the id did: the speaker and the player whose
    // creature bears it.
    EXPECT_EQ(Receivers(), (Heard{{kAnn, 4}, {kBob, 4}}));

    for (const std::vector<uint8_t>& r_tell :
         {Tell(QD_PLAYER_GROUP_ALL, nullptr, "all?"), Tell(QD_PLAYER_GROUP_GAME_MASTERS, nullptr, "gms?"),
          Tell(-1, "Nobody", "lost")}) {
        // Marks where this tell's own log lines begin, as the refusals of the loop share one
        // wording.
        const size_t l_nLogStart = m_server.Log().size();
        EXPECT_EQ(Send(kAnn, r_tell), 0);
        EXPECT_TRUE(m_message.sent.empty());
        EXPECT_NE(m_server.Log().find("a tell to player id", l_nLogStart), std::string::npos);
    }
}

TEST_F(ChatReaderTest, AGameMasterSpeaksAsOneOnlyWithoutAPossessedCreature)
{
    CQDSCreature* l_pOwn = Place(MakeCreature("Gm", "Self"), kAreaA, 1.0f, 1.0f, 0.0f);
    Control(kMaster, l_pOwn);
    // The game master sends plain mode 1; the server turns it into 17 because the sender speaks
    // with a creature that is not possessed.
    EXPECT_EQ(Send(kMaster, Line(1, "as master")), 1);
    for (const std::pair<int32_t, int>& r_heard : Receivers()) {
        EXPECT_EQ(r_heard.second, 17);
    }

    CQDSCreature* l_pPossessed = Place(MakeCreature("Orc", "Grunt", false), kAreaA, 2.0f, 0.0f, 0.0f);
    Control(kMaster, l_pPossessed);
    // Controlling another creature is not enough for this case: the possession mode marks it as
    // possessed, and the line then keeps minor 1.
    Player(kMaster)->AsDungeonMaster()->m_nPossessionMode = CQDSDungeonMaster::POSSESSION_FULL;
    EXPECT_EQ(Send(kMaster, Line(1, "as the orc")), 1);
    Heard l_heard = Receivers();
    // Without a hearer the loop below would check nothing and pass.
    ASSERT_FALSE(l_heard.empty());
    for (const std::pair<int32_t, int>& r_heard : l_heard) {
        EXPECT_EQ(r_heard.second, 1);
    }
}

TEST_F(ChatReaderTest, MalformedLinesAreRefusedUnsent)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> message;
    };
    std::vector<uint8_t> l_long = Line(1, "x");
    l_long.push_back(0);
    // Each message breaks off early, claims more than it holds, or carries something the mode does
    // not take. A length of 0x7fffffff must be caught before that much is read, and the tell's
    // bool of 0 promises an id that does not follow. Mode 5 is one the server sends itself, and it
    // is refused from a client.
    const Case l_cases[] = {
        {"no text", ClientMessage(QD_MAJOR_CHAT, 1, [](CQDSMessage&) {})},
        {"length past the end",
         ClientMessage(QD_MAJOR_CHAT, 1, [](CQDSMessage& r_message) { r_message.WriteDword(0x7fffffff); })},
        {"data left over", ClientMessage(QD_MAJOR_CHAT, 2, [](CQDSMessage& r_message) {
             r_message.WriteString(CTavString("x"));
             r_message.WriteByte(1);
         })},
        {"tell without its receiver", ClientMessage(QD_MAJOR_CHAT, 4, [](CQDSMessage& r_message) {
             r_message.WriteBool(0);
         })},
        {"no such mode", Line(5, "server?")},
        {"quick chat short", ClientMessage(QD_MAJOR_QUICK_CHAT, 0, [](CQDSMessage& r_message) {
             r_message.WriteByte(1);
         })},
    };
    for (const Case& r_case : l_cases) {
        EXPECT_EQ(Send(kAnn, r_case.message), 0) << r_case.name;
    }
    EXPECT_TRUE(m_message.sent.empty());

    // The same player with a well-formed line, but now without a creature to speak through.
    Player(kAnn)->m_nGameObjectId = QD_OBJECT_INVALID;
    EXPECT_EQ(Send(kAnn, Line(1, "ghost")), 0);
    EXPECT_TRUE(m_message.sent.empty());
}

TEST_F(ChatReaderTest, QuickChatCommandsTheAssociatesAndRelaysTheEntryOnce)
{
    std::vector<CQDSCreature*> l_associates;
    for (const char* l_pName : {"Wolf", "Hawk"}) {
        CQDSCreature* l_pAssociate = Place(MakeCreature(l_pName, "", false), kAreaA, 1.0f, 0.0f, 0.0f);
        // The link is set on both sides, as the associate's master and in the master's list.
        l_pAssociate->m_oidMaster = m_pAnn->m_idSelf;
        m_pAnn->m_lstAssociates.Add(l_pAssociate->m_idSelf);
        l_associates.push_back(l_pAssociate);
    }
    struct Case {
        uint16_t entry;
        int32_t command;
    };
    // The first five entries are also commands to the associates, such as 4 giving -4. Entry 5 is
    // speech alone and leaves the command at 0, yet it is relayed like the others.
    for (const Case& r_case : {Case{4, -4}, Case{0, -3}, Case{9, -7}, Case{10, -2}, Case{22, -5}, Case{5, 0}}) {
        SCOPED_TRACE(r_case.entry);
        for (CQDSCreature* l_pAssociate : l_associates) {
            // Reset for each entry, so a command left by the one before cannot pass for this
            // one's.
            l_pAssociate->m_nLastAssociateCommand = 0;
        }
        EXPECT_EQ(Send(kAnn, ClientMessage(QD_MAJOR_QUICK_CHAT, 0,
                                           [&](CQDSMessage& r_message) { r_message.WriteWord(r_case.entry); })),
                  1);
        for (CQDSCreature* l_pAssociate : l_associates) {
            EXPECT_EQ(l_pAssociate->m_nLastAssociateCommand, r_case.command);
        }
        // One message for the entry, however many associates obeyed. They have no player to write
        // to, and Bob stands 50 away, out of hearing.
        ExpectOnly(kAnn, QD_MAJOR_QUICK_CHAT, 0, ExpectedWire().Object(m_pAnn->m_idSelf).U16(r_case.entry));
    }
}

}  // namespace
}  // namespace qdv::test
