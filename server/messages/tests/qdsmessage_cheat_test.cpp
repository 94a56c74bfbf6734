// The console commands of major 15: who may use them, the administrator's switch that opens them
// to everyone, the jump's bounds, the quick-bar file names and the cheat messages sent back.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <algorithm>
#include <deque>

#include <stdlib.h>

#include "gamegeometry/qdspathfindinfo.h"
#include "gamegeometry/qdwalkmesh.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "inputfixture.h"
#include "platform/crtrand.h"
#include "senderfixture.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdsactionnode.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "tavbase/twoda.h"
#include "net/networkprofiler.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/tilegridarea.h"

namespace qdv::test::cheat_test {

// Connection ids, which also turn up inside expected values: the leading 1 in the jump test's chat
// lines is kAnn.
constexpr int32_t kAnn = 1;
constexpr int32_t kMaster = 2;
// A player's connection that also holds the administrator's password.
constexpr int32_t kHost = 3;

// Stands in for the server's message object. The base class keeps the raw messages in sent; the
// two overrides keep chats and area lists apart, so a test that counts sent is not disturbed by
// either.
class CheatMessage : public RecordingMessage {
public:
    bool SendChatMessage(uint8_t a_nMode, uint32_t a_nSpeakerId, const CTavString& a_sText, uint32_t a_nPlayerId,
                         const CTavString&) override
    {
        // A chat becomes one string of player, mode, speaker and text, so a refused jump reads "1
        // 5 2130706432 Area Nowhere is not a valid area." The last parameter is left out of the
        // record.
        chats.push_back(std::to_string(a_nPlayerId) + " " + std::to_string(a_nMode) + " " +
                        std::to_string(a_nSpeakerId) + " " + a_sText.CStr());
        return true;
    }
    int SendDMAreaList(uint32_t a_nPlayerId) override
    {
        // Ids are kept in call order, which lets a test compare them with the order of the player
        // list.
        areaLists.push_back(static_cast<int32_t>(a_nPlayerId));
        return true;
    }
    std::vector<std::string> chats;
    std::vector<int32_t> areaLists;
};

// Gives each test a server with three connections, a small area and one creature played by Ann.
// The game master and the host have no creature until a test assigns one.
class CheatTest : public ::testing::Test {
protected:
    // The server keeps using m_message, so m_message has to be declared before m_server: members
    // are built in declaration order and destroyed in reverse.
    CheatTest() : m_server(&m_message)
    {
        // The three flags after the name mark a player, a game master and a holder of the
        // administrator's password, in that order.
        m_server.Admit(kAnn, "Ann", true, false, false);
        m_server.Admit(kMaster, "Gm", false, true, false);
        m_server.Admit(kHost, "Host", true, false, true);
        m_pArea = std::make_unique<CQDSArea>(CResRef("cheata"), 0, QD_OBJECT_INVALID);
        // Width and height count tiles. The jump test expects 4 by 3 tiles to give bounds of 40
        // and 30, ten units to a tile.
        m_pArea->m_nWidth = 4;
        m_pArea->m_nHeight = 3;
        m_pCreature = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
        m_pCreature->m_pStats->m_bIsPC = 1;
        m_pCreature->AddToArea(m_pArea.get(), 10.0f, 10.0f, 0.0f, 0);
        // Ties Ann's connection to the creature, so commands sent as kAnn act on m_pCreature.
        Player(kAnn)->m_nGameObjectId = m_pCreature->m_idSelf;
        m_pCreature->m_bPlayerCharacter = 1;
        // Drops whatever the setup itself sent, so tests can compare sent with exact counts.
        m_message.sent.clear();
    }
    ~CheatTest() override
    {
        // Events refer to objects by id and may still name this creature, so the queue is emptied
        // first. The creature then goes while the area it stands in still exists.
        m_server.App().GetServerAIMaster()->ClearEventQueue();
        m_pCreature.reset();
        m_pArea.reset();
    }

    // Neither lookup result is checked, so this works only for ids that the constructor admitted.
    CQDSPlayer* Player(int32_t a_nPlayerId) { return m_server.App().GetClientObject(a_nPlayerId, 1)->AsPlayer(); }
    // Builds a client message, hands it straight to the server's handler and returns the handler's
    // own result. That result is no plain success flag: depending on the command, 0 and 1 each
    // occur for both accepted and refused requests, so tests look at side effects as well.
    int Send(int32_t a_nFrom, uint8_t a_nMinor, const std::function<void(CQDSMessage&)>& a_write = {})
    {
        // An empty std::function throws when called, so a command without a body gets a writer
        // that does nothing.
        std::vector<uint8_t> l_message = InputTest::Order(a_nMinor, a_write ? a_write : [](CQDSMessage&) {});
        // Byte 1 holds the major number, as in the {'P', major, minor} headers expected elsewhere.
        // The builder comes from the input tests, so its major is replaced before the message is
        // handled.
        l_message[1] = QD_MAJOR_CHEAT;
        return m_server.Message().HandleClientMessage(a_nFrom, l_message.data(),
                                                      static_cast<uint32_t>(l_message.size()));
    }
    // The flag is captured by value because the writer runs after this function has returned.
    static std::function<void(CQDSMessage&)> Bit(bool a_bOn)
    {
        return [a_bOn](CQDSMessage& r_message) { r_message.WriteBool(a_bOn ? 1 : 0); };
    }
    // Captures its own copy of the string, so the caller's text may be gone by the time the
    // message is written.
    static std::function<void(CQDSMessage&)> Text(const std::string& a_sText)
    {
        return [a_sText](CQDSMessage& r_message) { r_message.WriteString(CTavString(a_sText.c_str())); };
    }

    CheatMessage m_message;
    MessageServer m_server;
    std::unique_ptr<CQDSArea> m_pArea;
    std::unique_ptr<CQDSCreature> m_pCreature;
};

TEST_F(CheatTest, PlayersAreTurnedAwayWhileCheatsAreOffAndGameMastersNever)
{
    // The toggled column serves twice: it is the value expected in the flag afterwards, and it
    // says whether the command really ran and so left the trailing bytes unread.
    struct Case {
        const char* name;
        int32_t from;
        int32_t cheats;
        int32_t toggled;
    };
    const Case l_cases[] = {
        {"PlayerCheatsOff", kAnn, 0, 0},
        {"GameMasterCheatsOff", kMaster, 0, 1},
        {"PlayerCheatsOn", kAnn, 1, 1},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        m_server.App().SetCheatsEnabled(l_case.cheats);
        // Minor 15 flips this flag, and Ann appears in two cases, so each case starts from 0.
        Player(l_case.from)->m_bReceivesObjectEvents = 0;
        // The log grows across cases. Remembering its length limits the searches below to the
        // lines of this one message.
        const size_t l_nLogStart = m_server.Log().size();
        // Trailing bytes too: a turned-away message is consumed whole and logs nothing.
        EXPECT_EQ(Send(l_case.from, 15, [](CQDSMessage& r_message) { r_message.WriteDword(7); }), 1);
        EXPECT_EQ(Player(l_case.from)->m_bReceivesObjectEvents, l_case.toggled);
        EXPECT_EQ(m_server.Log().substr(l_nLogStart).find("OVERFLOW"), std::string::npos);
        // A command that runs takes nothing from the four extra bytes and the leftover is logged
        // as UNDERFLOW. A refused message is swallowed whole, so the word must be absent.
        EXPECT_EQ(m_server.Log().substr(l_nLogStart).find("UNDERFLOW") != std::string::npos, l_case.toggled == 1);
    }
    m_server.App().SetCheatsEnabled(0);
    // Both sends return 1, with cheats off and on alike; only the god mode flag shows that the
    // first was refused and the second obeyed.
    EXPECT_EQ(Send(kAnn, 4), 1);
    EXPECT_EQ(m_pCreature->m_bGodMode, 0);
    m_server.App().SetCheatsEnabled(1);
    EXPECT_EQ(Send(kAnn, 4), 1);
    EXPECT_EQ(m_pCreature->m_bGodMode, 1);
    EXPECT_TRUE(m_message.sent.empty());
}

TEST_F(CheatTest, OnlyAnAdministratorEnablesCheatsAndEveryPlayerHearsOfIt)
{
    // A refusal returns 1 here and the host's accepted request below returns 0. Being a game
    // master is not enough, since kMaster was admitted without the administrator's flag.
    EXPECT_EQ(Send(kAnn, 21, Bit(true)), 1);
    EXPECT_EQ(Send(kMaster, 21, Bit(true)), 1);
    EXPECT_EQ(m_server.App().GetCheatsEnabled(), 0);
    EXPECT_TRUE(m_message.sent.empty());

    EXPECT_EQ(Send(kHost, 21, Bit(true)), 0);
    EXPECT_EQ(m_server.App().GetCheatsEnabled(), 1);
    // The expected order is read from the live player list, so the test does not depend on whether
    // the list keeps the order of admission.
    std::vector<int32_t> l_order;
    CTavLinkedList<CQDSPlayer>& r_players = m_server.App().GetPlayerList();
    for (TavListPos l_pPos = r_players.GetHeadPos(); l_pPos != nullptr; r_players.GetNext(l_pPos)) {
        l_order.push_back(r_players.GetAtPos(l_pPos)->m_nPlayerId);
    }
    // The expected message is the three header bytes followed by the packed bit, which
    // ExpectedWire encodes.
    ExpectedWire l_bit;
    l_bit.Bit(true);
    std::vector<uint8_t> l_enabled = {'P', QD_MAJOR_CHEAT, 21};
    const std::vector<uint8_t> l_body = l_bit.Bytes();
    l_enabled.insert(l_enabled.end(), l_body.begin(), l_body.end());
    // One message goes to the player group and one more to each listed player; with three
    // connections that makes four.
    ASSERT_EQ(m_message.sent.size(), 1 + l_order.size());
    EXPECT_EQ(m_message.sent[0].player, QD_PLAYER_GROUP_PLAYERS);
    for (size_t i = 0; i < m_message.sent.size(); ++i) {
        EXPECT_EQ(m_message.sent[i].bytes, l_enabled);
        if (i > 0) {
            // Index 0 is the group message, so the player at position i - 1 of the list matches
            // message i.
            EXPECT_EQ(m_message.sent[i].player, l_order[i - 1]);
        }
    }
    EXPECT_EQ(m_message.areaLists, l_order);

    // With cheats off again only game masters get their state, and no 15.21.
    m_server.App().SetCheatsEnabled(0);
    m_message.sent.clear();
    m_message.areaLists.clear();
    // Called directly instead of through Send, because this checks what is reported for a player,
    // not who may ask.
    m_message.SendCheatState(Player(kAnn));
    m_message.SendCheatState(Player(kMaster));
    EXPECT_TRUE(m_message.sent.empty());
    EXPECT_EQ(m_message.areaLists, std::vector<int32_t>{kMaster});
}

// The entering player's cheat state, the step the server takes as it places a creature.
TEST_F(CheatTest, EnteringPlayersLearnTheCheatStateGameMastersAlways)
{
    ExpectedWire l_bit;
    l_bit.Bit(true);
    std::vector<uint8_t> l_enabled = {'P', QD_MAJOR_CHEAT, 21};
    const std::vector<uint8_t> l_body = l_bit.Bytes();
    l_enabled.insert(l_enabled.end(), l_body.begin(), l_body.end());

    // The result tells whether the step had anything to send: false for a plain player while
    // cheats are off, true for a game master, who gets the area list regardless.
    EXPECT_FALSE(m_message.SendEntryStep(kAnn, QD_MAJOR_CHEAT, 21));
    EXPECT_TRUE(m_message.sent.empty());
    EXPECT_TRUE(m_message.areaLists.empty());
    EXPECT_TRUE(m_message.SendEntryStep(kMaster, QD_MAJOR_CHEAT, 21));
    EXPECT_TRUE(m_message.sent.empty()) << "cheats are off: the area list alone";
    EXPECT_EQ(m_message.areaLists, std::vector<int32_t>{kMaster});

    m_message.areaLists.clear();
    m_server.App().SetCheatsEnabled(1);
    EXPECT_TRUE(m_message.SendEntryStep(kAnn, QD_MAJOR_CHEAT, 21));
    ASSERT_EQ(m_message.sent.size(), 1u);
    // On entry the message is addressed to the entering player alone, unlike the switch itself,
    // which also addresses the player group.
    EXPECT_EQ(m_message.sent[0].player, kAnn);
    EXPECT_EQ(m_message.sent[0].bytes, l_enabled);
    EXPECT_EQ(m_message.areaLists, std::vector<int32_t>{kAnn});
    m_server.App().SetCheatsEnabled(0);
}

// The cheat cast takes the class, level, metamagic and spontaneous flag only for a creature that
// a game master fully possesses; anyone else casts as class 255 with none of them.
TEST_F(CheatTest, CheatCastsUseTheNamedClassOnlyUnderFullPossession)
{
    CQDRules l_rules;
    l_rules.m_pSpellArray = std::make_unique<CQDSpellArray>();
    // Three spells make 0 to 2 the valid numbers: 2 is the last one that can be cast and 7 lies
    // beyond the table.
    l_rules.m_pSpellArray->m_nNumSpells = 3;
    l_rules.m_pSpellArray->m_pSpells = std::make_unique<CQDSpell[]>(3);
    // The global points at a local object, so it has to be set back to null before this test
    // returns.
    g_pRules = &l_rules;
    // Writes the spell, then class 3, level 2, metamagic 1 and a byte of flags, then a position.
    // Under full possession the queued cast shows 3, 2, 1 and 1: the last value is a yes or no
    // taken from the flags 4 | 2, not the byte 6 itself.
    const auto Cast = [](uint32_t a_nSpell) {
        return [=](CQDSMessage& r_message) {
            r_message.WriteDword(a_nSpell);
            r_message.WriteByte(3);
            r_message.WriteByte(2);
            r_message.WriteByte(1);
            r_message.WriteByte(4 | 2);
            r_message.WriteFloat(12.0f);
            r_message.WriteFloat(10.0f);
            r_message.WriteFloat(0.0f);
        };
    };
    // (class, level, metamagic, spontaneous) of the queued cast.
    const auto Queued = [&]() {
        // Stays empty when no matching cast is queued, so the comparison with four values fails
        // instead of passing by accident.
        std::vector<int32_t> l_values;
        CTavLinkedList<CQDSActionNode>& r_queue = m_pCreature->GetActionQueue();
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            const CQDSActionNode* l_pNode = r_queue.GetAtPos(l_pos);
            // A cast is recognised by its twelve parameters and by spell 2 in the first, which
            // leaves other queued actions out.
            if (l_pNode->m_nParamCount == 12 && l_pNode->GetInteger(0) == 2) {
                l_values = {l_pNode->GetInteger(1), l_pNode->GetInteger(2), l_pNode->GetInteger(3),
                            l_pNode->GetInteger(4)};
            }
        }
        // Emptying the queue after reading means the next call sees only the cast sent since.
        m_pCreature->ClearAllActions();
        return l_values;
    };
    m_server.App().SetCheatsEnabled(1);
    EXPECT_EQ(Send(kAnn, 3, Cast(7)), 0) << "a spell the table lacks";
    EXPECT_EQ(m_pCreature->GetActionQueue().Count(), 0);
    EXPECT_EQ(Send(kAnn, 3, Cast(2)), 1);
    EXPECT_EQ(Queued(), (std::vector<int32_t>{255, 0, 0, 0}));

    // The cast to the game master's type holds because kMaster was admitted as one; Ann's or the
    // host's player would not do.
    auto* l_pMaster = static_cast<CQDSDungeonMaster*>(Player(kMaster));
    // The game master now controls the same creature Ann plays, so the casts land in the queue
    // that Queued reads.
    l_pMaster->m_nGameObjectId = m_pCreature->m_idSelf;
    m_pCreature->m_bPossessedByPlayer = 1;
    l_pMaster->m_nPossessionMode = CQDSDungeonMaster::POSSESSION_OTHER;
    EXPECT_EQ(Send(kMaster, 3, Cast(2)), 1);
    EXPECT_EQ(Queued(), (std::vector<int32_t>{255, 0, 0, 0})) << "the other kind of possession";
    l_pMaster->m_nPossessionMode = CQDSDungeonMaster::POSSESSION_FULL;
    EXPECT_EQ(Send(kMaster, 3, Cast(2)), 1);
    EXPECT_EQ(Queued(), (std::vector<int32_t>{3, 2, 1, 1}));

    // Possession, the game master's object and the rules are undone before the fixture takes the
    // creature and the server apart.
    l_pMaster->m_nPossessionMode = CQDSDungeonMaster::POSSESSION_NONE;
    l_pMaster->m_nGameObjectId = QD_OBJECT_INVALID;
    m_pCreature->m_bPossessedByPlayer = 0;
    m_server.App().SetCheatsEnabled(0);
    g_pRules = nullptr;
}

// An empty tag stands for the area the creature is already in, which is why the bounds in the
// messages are those of m_pArea.
TEST_F(CheatTest, JumpRefusesPointsOutsideTheAreaAndUnknownAreas)
{
    m_server.App().SetCheatsEnabled(1);
    const auto l_jump = [](const char* a_pTag, float a_fX, float a_fY) {
        return [=](CQDSMessage& r_message) {
            r_message.WriteString(CTavString(a_pTag));
            r_message.WriteFloat(a_fX);
            r_message.WriteFloat(a_fY);
            r_message.WriteFloat(0.0f);
        };
    };
    struct Case {
        const char* name;
        const char* tag;
        float x;
        float y;
        std::vector<std::string> chats;
    };
    // Starts each expected line as CheatMessage records it: player 1, mode 5 and the speaker's id.
    const std::string l_sPrefix = "1 5 2130706432 ";
    // X = -0.5 falls just below 0 and Y = 30.5 just above 30, so each is refused with its own
    // message. The last case puts both on the upper bounds, 40 and 30, which still count as
    // inside.
    const Case l_cases[] = {
        {"UnknownTag", "Nowhere", 5.0f, 5.0f, {l_sPrefix + "Area Nowhere is not a valid area."}},
        {"XBelow", "", -0.5f, 5.0f,
         {l_sPrefix + "X co-ordinate outside of area, should be in [0.000000, 40.000000]"}},
        {"YAbove", "", 5.0f, 30.5f, {l_sPrefix + "Y co-ordinate outside of area, should be in [0.000000, 30.000000]"}},
        {"OnTheBounds", "", 40.0f, 30.0f, {}},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        m_message.chats.clear();
        // Accepted and refused jumps both return 0; the chat line, or its absence, is what tells
        // them apart.
        EXPECT_EQ(Send(kAnn, 1, l_jump(l_case.tag, l_case.x, l_case.y)), 0);
        EXPECT_EQ(m_message.chats, l_case.chats);
    }
}

TEST_F(CheatTest, QuickBarFilesTakeOnlyPlainNames)
{
    m_server.App().SetCheatsEnabled(1);
    m_pCreature->InitQuickBar();
    TempInstall& r_install = m_server.Install();
    // The accepted bar is expected in this folder, so the folder has to exist before the command
    // runs.
    ASSERT_TRUE(r_install.MakeDir("localvault"));
    // In turn: a climb out of the folder, a separator, a folder prefix with a colon, a name of 17
    // characters and no name at all.
    const char* l_aRefused[] = {"../up", "a/b", "LOCALVAULT:x", "seventeen_letters", ""};
    for (const char* l_pName : l_aRefused) {
        EXPECT_EQ(Send(kAnn, 24, Text(l_pName)), 0) << l_pName;
    }
    // Saving returns 0 whether or not a name is accepted, so these checks look for files at the
    // places the refused names would have led to.
    EXPECT_FALSE(r_install.Exists("up.gff"));
    EXPECT_FALSE(r_install.Exists("localvault/x.gff"));
    EXPECT_FALSE(r_install.Exists("localvault/seventeen_letters.gff"));
    EXPECT_EQ(Send(kAnn, 24, Text("bar_1")), 0);
    EXPECT_TRUE(r_install.Exists("localvault/bar_1.gff"));
    // Loading takes the same rule: a path never reaches the creature's loader, a plain name does.
    const size_t l_nLogStart = m_server.Log().size();
    // The loader logs "Quick bar not loaded" when it fails. Silence after a path therefore shows
    // that the loader was not called, and the same line after "Bar_1" shows that it was.
    EXPECT_EQ(Send(kAnn, 23, Text("../up")), 0);
    EXPECT_EQ(m_server.Log().substr(l_nLogStart).find("Quick bar not loaded"), std::string::npos);
    EXPECT_EQ(Send(kAnn, 23, Text("Bar_1")), 0);
    EXPECT_NE(m_server.Log().substr(l_nLogStart).find("Quick bar not loaded: \"Bar_1\""), std::string::npos);
}

// Makes a fresh folder the current one for the scope, then goes back and removes it.
class ScopedWorkingFolder {
public:
    ScopedWorkingFolder()
    {
        // mkdtemp writes the final name over the six X characters, so it needs a modifiable string
        // of its own.
        std::string l_sTemplate = (std::filesystem::temp_directory_path() / "qdvcwd-XXXXXX").string();
        // If no folder can be made, both paths stay empty, the current folder is untouched and the
        // destructor does nothing.
        if (::mkdtemp(l_sTemplate.data()) != nullptr) {
            m_previous = std::filesystem::current_path();
            m_folder = l_sTemplate;
            std::filesystem::current_path(m_folder);
        }
    }
    ~ScopedWorkingFolder()
    {
        // The overloads that take an error code report failure without throwing, and an exception
        // leaving a destructor would end the program.
        std::error_code l_error;
        if (!m_folder.empty()) {
            // Goes back first, so the process is not left standing in a folder that is about to be
            // removed.
            std::filesystem::current_path(m_previous, l_error);
            std::filesystem::remove_all(m_folder, l_error);
        }
    }
    // A copy would hold the same path, and the first destructor to run would remove the folder
    // under the other one.
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;
    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_folder;
};

// Lists one level only, subfolders included by name. The names are sorted because directory
// iteration has no set order; a folder that does not exist throws.
std::vector<std::string> FileNames(const std::filesystem::path& a_folder)
{
    std::vector<std::string> l_names;
    for (const auto& r_entry : std::filesystem::directory_iterator(a_folder)) {
        l_names.push_back(r_entry.path().filename().string());
    }
    std::sort(l_names.begin(), l_names.end());
    return l_names;
}

TEST_F(CheatTest, TheMemoryReportIsOneFileInTheLogsFolderReplacedOnEveryRequest)
{
    ScopedWorkingFolder l_working;
    ASSERT_FALSE(l_working.Folder().empty());
    // Taken before the first report, because the server may already keep files of its own in the
    // logs folder.
    const std::vector<std::string> l_logsBefore = FileNames(m_server.Install().Path("logs"));
    // Cheats are off here, which does not stop a game master.
    EXPECT_EQ(Send(kMaster, 17), 1);
    const std::string l_sFirst = m_server.Install().ReadFile("logs/MemTypeTracking.txt");
    EXPECT_EQ(Send(kMaster, 17), 1);
    std::vector<std::string> l_logsAfter = l_logsBefore;
    // Exactly one new name is allowed after two requests; a numbered or dated second file would
    // break the comparison.
    l_logsAfter.push_back("MemTypeTracking.txt");
    std::sort(l_logsAfter.begin(), l_logsAfter.end());
    EXPECT_EQ(FileNames(m_server.Install().Path("logs")), l_logsAfter);
    const std::string l_sSecond = m_server.Install().ReadFile("logs/MemTypeTracking.txt");
    EXPECT_NE(l_sSecond.find("Type ID\tSize\n"), std::string::npos);
    EXPECT_EQ(l_sSecond.size(), l_sFirst.size()) << "the second report took the first one's place";
    EXPECT_TRUE(FileNames(l_working.Folder()).empty()) << "nothing in the folder the server runs in";
}

TEST_F(CheatTest, PonyTwiceLeavesNoPonyAndTellsThePlayersInTheAreaEachTime)
{
    m_server.App().SetCheatsEnabled(1);
    // The same command with the same body works as a toggle: the first send turns pony mode on,
    // the second turns it off.
    EXPECT_EQ(Send(kAnn, 12, Bit(false)), 0);
    EXPECT_EQ(m_pCreature->m_bPonyMode, 1);
    EXPECT_EQ(Send(kAnn, 12, Bit(false)), 0);
    EXPECT_EQ(m_pCreature->m_bPonyMode, 0);
    // Clearing the flag is not enough; no effect of type 28 may stay on the creature either.
    for (int32_t i = 0; i < m_pCreature->m_lstEffects.num; ++i) {
        EXPECT_NE(m_pCreature->m_lstEffects[i]->m_nType, 28);
    }
    ExpectedWire l_pony;
    // The bit is set in both messages, though the second one switches the mode off, so both are
    // compared with the same bytes.
    l_pony.Object(m_pCreature->m_idSelf).Bit(true);
    std::vector<uint8_t> l_expected = {'P', QD_MAJOR_CHEAT, 12};
    const std::vector<uint8_t> l_body = l_pony.Bytes();
    l_expected.insert(l_expected.end(), l_body.begin(), l_body.end());
    ASSERT_EQ(m_message.sent.size(), 2u);
    for (const RecordingMessage::Sent& r_sent : m_message.sent) {
        // Ann is the only connection with a creature in the area, so she alone is told, once per
        // toggle.
        EXPECT_EQ(r_sent.player, kAnn);
        EXPECT_EQ(r_sent.bytes, l_expected);
    }
}

// The queued AI events of one number to one object, in queue order.
std::vector<CServerAIEvent*> EventsTo(CServerTavApp& r_app, uint32_t a_oidObject, int32_t a_nEvent)
{
    std::vector<CServerAIEvent*> l_events;
    CTavLinkedList<CServerAIEvent>& r_queue = r_app.GetServerAIMaster()->GetEventQueue();
    for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
        CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pos);
        if (l_pEvent->m_oidObject == a_oidObject && l_pEvent->m_nEventId == a_nEvent) {
            l_events.push_back(l_pEvent);
        }
    }
    return l_events;
}

// Body of the kill command: first the object it is done in the name of, then the target.
std::function<void(CQDSMessage&)> Ids(uint32_t a_oidCaller, uint32_t a_oidTarget)
{
    return [=](CQDSMessage& r_message) {
        r_message.WriteObjectId(a_oidCaller);
        r_message.WriteObjectId(a_oidTarget);
    };
}

TEST_F(CheatTest, KillSlaysCreaturesAndDestroysItemsButNothingOfThePlot)
{
    CQDRules l_rules;
    l_rules.m_pBaseItemArray = std::make_unique<CQDBaseItemArray>();
    l_rules.m_pBaseItemArray->m_pBaseItems = std::make_unique<CQDBaseItem[]>(2);
    l_rules.m_pBaseItemArray->m_nNumBaseItems = 2;
    // Base item 0 is an ordinary item and 1 a container; both take a single inventory cell, so the
    // letter below fits in a bag.
    l_rules.m_pBaseItemArray->m_pBaseItems[1].m_bContainer = 1;
    for (int i = 0; i < 2; ++i) {
        l_rules.m_pBaseItemArray->m_pBaseItems[i].m_nInvSlotWidth = 1;
        l_rules.m_pBaseItemArray->m_pBaseItems[i].m_nInvSlotHeight = 1;
    }
    g_pRules = &l_rules;
    std::vector<std::unique_ptr<CQDSItem>> l_items;
    // The returned pointer stays valid as l_items grows, since the vector moves only its
    // unique_ptrs. Containers also get a repository, without which they could hold nothing.
    const auto Item = [&](int32_t a_nBase, bool a_bPlot) {
        l_items.push_back(std::make_unique<CQDSItem>());
        l_items.back()->m_nBaseItem = a_nBase;
        l_items.back()->m_bPlot = a_bPlot ? 1 : 0;
        if (a_nBase == 1) {
            l_items.back()->m_pItemRepository =
                std::make_unique<CQDSItemRepository>(l_items.back()->m_idSelf, 4, 4, 16, 0);
        }
        return l_items.back().get();
    };
    CQDSItem* l_pSword = Item(0, false);
    CQDSItem* l_pPlotRing = Item(0, true);
    CQDSItem* l_pEmptyBag = Item(1, false);
    CQDSItem* l_pGuardedBag = Item(1, false);
    // The bag's repository owns what it holds.
    CQDSItem* l_pLetter = new CQDSItem();
    l_pLetter->m_bPlot = 1;
    l_pLetter->m_nBaseItem = 0;
    ASSERT_EQ(l_pGuardedBag->m_pItemRepository->AddItem(l_pLetter, CQDSItemRepository::kAnyCell,
                                                        CQDSItemRepository::kAnyCell, 0),
              1);
    // Starts at 20 of 20 hit points and stands in no area; the command finds it by its id alone.
    CQDSCreature l_victim(QD_OBJECT_INVALID, 1);
    l_victim.m_nBaseMaxHitPoints = 20;
    l_victim.m_nCurrentHitPoints = 20;
    const uint32_t l_oidCaller = m_pCreature->m_idSelf;

    // Result and event count are separate columns because they do not move together: the empty bag
    // returns 0 and still queues one destroy event.
    struct Case {
        const char* name;
        uint32_t target;
        int result;
        size_t destroyEvents;
    };
    const Case l_cases[] = {
        {"no such object", 0x12345, 0, 0},
        {"plain item", l_pSword->m_idSelf, 1, 1},
        {"plot item", l_pPlotRing->m_idSelf, 0, 0},
        {"container holding a plot item", l_pGuardedBag->m_idSelf, 0, 0},
        {"empty container, a moment later", l_pEmptyBag->m_idSelf, 0, 1},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        EXPECT_EQ(Send(kMaster, 7, Ids(l_oidCaller, l_case.target)), l_case.result);
        // Event 11 is the one that destroys an object. Counting by target keeps the events of
        // earlier cases out of the result.
        const std::vector<CServerAIEvent*> l_events = EventsTo(m_server.App(), l_case.target, 11);
        EXPECT_EQ(l_events.size(), l_case.destroyEvents);
        if (!l_events.empty()) {
            // The event names the caller given in the message, Ann's creature, even though the
            // game master's connection sent it.
            EXPECT_EQ(l_events[0]->m_oidCaller, l_oidCaller);
        }
    }
    EXPECT_EQ(Send(kMaster, 7, Ids(l_oidCaller, l_victim.m_idSelf)), 1);
    EXPECT_LE(l_victim.GetCurrentHitPoints(0), 0) << "a creature gets a death effect at once";
    // Only the first of the two ids is present, so the command has to give up instead of using a
    // target it could not read.
    EXPECT_EQ(Send(kMaster, 7, [](CQDSMessage& r_message) { r_message.WriteObjectId(1); }), 0) << "cut short";
    // The events go before the items they name, and g_pRules is cleared before the local l_rules
    // disappears.
    m_server.App().GetServerAIMaster()->ClearEventQueue();
    l_items.clear();
    g_pRules = nullptr;
}

TEST_F(CheatTest, VisualEffectsLandOnAnObjectOrAtAPointOfTheArea)
{
    // Y is fixed at 5, so a point made here is never the origin, even with X at 0.
    const auto Visual = [](uint32_t a_oidObject, float a_fDuration, float a_fX) {
        return [=](CQDSMessage& r_message) {
            r_message.WriteObjectId(a_oidObject);
            r_message.WriteWord(77);
            r_message.WriteFloat(a_fDuration);
            r_message.WriteFloat(a_fX);
            r_message.WriteFloat(5.0f);
            r_message.WriteFloat(0.0f);
        };
    };
    // Cheats stay off in this test. Ann's refusal returns the same 1 as the game master's success,
    // and the empty effect list tells them apart.
    EXPECT_EQ(Send(kAnn, 10, Visual(m_pCreature->m_idSelf, 6.0f, 0.0f)), 1) << "the game master's console only";
    EXPECT_EQ(m_pCreature->m_lstEffects.num, 0);
    EXPECT_EQ(Send(kMaster, 10, Visual(m_pCreature->m_idSelf, 6.0f, 0.0f)), 1);
    ASSERT_EQ(m_pCreature->m_lstEffects.num, 1);
    const CGameEffect& r_effect = *m_pCreature->m_lstEffects[0];
    EXPECT_EQ(r_effect.m_nType, 30);
    // The word 77 from the message becomes the effect's first integer, and the duration of 6 makes
    // it a temporary effect.
    EXPECT_EQ(r_effect.GetInteger(0), 77);
    EXPECT_EQ(r_effect.GetDurationType(), CGameEffect::DURATION_TEMPORARY);
    EXPECT_EQ(r_effect.m_nSubType & CGameEffect::kSubTypeMask, CGameEffect::SUBTYPE_MAGICAL);
    EXPECT_FLOAT_EQ(r_effect.m_fDuration, 6.0f);

    // Without an object the point of the game master's creature's area takes it; the origin is
    // no point, and a game master without a creature has no area.
    Player(kMaster)->m_nGameObjectId = m_pCreature->m_idSelf;
    // The id 0x12345 names no object, so the command falls back to the point (8, 5, 0) in the area
    // of the creature just assigned.
    EXPECT_EQ(Send(kMaster, 10, Visual(0x12345, 0.0f, 8.0f)), 1);
    // Written out by hand because Visual cannot produce the origin; the four zeros are the
    // duration and the three coordinates.
    EXPECT_EQ(Send(kMaster, 10, [](CQDSMessage& r_message) {
                  r_message.WriteObjectId(0x12345);
                  r_message.WriteWord(77);
                  for (int i = 0; i < 4; ++i) {
                      r_message.WriteFloat(0.0f);
                  }
              }),
              0);
    // Same message as the accepted one above, but without a creature there is no area to take the
    // point from.
    Player(kMaster)->m_nGameObjectId = QD_OBJECT_INVALID;
    EXPECT_EQ(Send(kMaster, 10, Visual(0x12345, 0.0f, 8.0f)), 0);
}

TEST_F(CheatTest, StrikeHitsOnlyTheCreaturesInTheSquareBehindAndTellsTheirPlayers)
{
    // The striker stands at x = 10 and faces along +x, so behind means smaller x.
    m_pCreature->SetOrientation(1.0f, 0.0f, 0.0f);
    // Each creature starts with 50 hit points and stands on the striker's line at y = 10, so X
    // alone decides who is hit.
    const auto Spawn = [&](float a_fX) {
        auto l_pCreature = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
        l_pCreature->m_nBaseMaxHitPoints = 50;
        l_pCreature->m_nCurrentHitPoints = 50;
        l_pCreature->AddToArea(m_pArea.get(), a_fX, 10.0f, 0.0f, 0);
        return l_pCreature;
    };
    // The square of half side 2.5 centred 2.5 behind the striker covers x 5 to 10.
    std::unique_ptr<CQDSCreature> l_pBehind = Spawn(6.0f);
    std::unique_ptr<CQDSCreature> l_pAhead = Spawn(14.0f);
    // Gives the struck creature a connection, so there is a second player to be told.
    Player(kMaster)->m_nGameObjectId = l_pBehind->m_idSelf;
    m_server.App().SetCheatsEnabled(1);

    EXPECT_EQ(Send(kAnn, 11, Bit(false)), 0);
    // Any loss will do, since the amount of damage is not fixed by this test.
    EXPECT_LT(l_pBehind->GetCurrentHitPoints(0), 50);
    EXPECT_EQ(l_pAhead->GetCurrentHitPoints(0), 50);
    EXPECT_EQ(m_pCreature->m_nAnimation, 5);
    ExpectedWire l_striker;
    l_striker.Object(m_pCreature->m_idSelf);
    std::vector<uint8_t> l_expected = {'P', QD_MAJOR_CHEAT, 11};
    const std::vector<uint8_t> l_body = l_striker.Bytes();
    l_expected.insert(l_expected.end(), l_body.begin(), l_body.end());
    std::vector<RecordingMessage::Sent> l_strikes;
    for (const RecordingMessage::Sent& r_sent : m_message.sent) {
        // The strike can cause other messages too, so only those of the cheat major are compared.
        // The size is tested first because byte 1 need not exist.
        if (r_sent.bytes.size() > 1 && r_sent.bytes[1] == QD_MAJOR_CHEAT) {
            l_strikes.push_back(r_sent);
        }
    }
    ASSERT_EQ(l_strikes.size(), 2u);
    EXPECT_EQ(l_strikes[0].player, kAnn) << "the striker's player first";
    EXPECT_EQ(l_strikes[1].player, kMaster);
    for (const RecordingMessage::Sent& r_sent : l_strikes) {
        EXPECT_EQ(r_sent.bytes, l_expected);
    }
    m_message.sent.clear();
    // A string where one bit belongs leaves bytes unread, and then neither damage messages nor
    // strike messages go out.
    EXPECT_EQ(Send(kAnn, 11, Text("x")), 0);
    EXPECT_TRUE(m_message.sent.empty()) << "unread data refuses the strike";
    // These creatures are locals and die before the fixture's area, so they have to leave it
    // first.
    l_pBehind->RemoveFromArea();
    l_pAhead->RemoveFromArea();
    Player(kMaster)->m_nGameObjectId = QD_OBJECT_INVALID;
    m_server.App().SetCheatsEnabled(0);
}

// Random draws in the order the strikes take them.
class ScriptedDraws : public qdv::CrtRandSource {
public:
    int Next() override
    {
        if (draws.empty()) {
            return 0;
        }
        const int l_nValue = draws.front();
        draws.pop_front();
        return l_nValue;
    }
    std::deque<int> draws;
};

TEST_F(CheatTest, DelayedStrikesQueueOneOrTwoWavesPerCreatureAndSkipSomeEntirely)
{
    // The creature at x = 20 takes the first draws and the one at x = 30 the last, so the order in
    // which they enter the area matters.
    std::vector<std::unique_ptr<CQDSCreature>> l_others;
    for (float l_fX : {20.0f, 30.0f}) {
        l_others.push_back(std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1));
        l_others.back()->AddToArea(m_pArea.get(), l_fX, 10.0f, 0.0f, 0);
    }
    ScriptedDraws l_draws;
    // First creature: 1 wave (first landing 3000 + 100), then 0 more. Second: skipped (0).
    l_draws.draws = {1, 100, 0, 0};
    // The source is global and l_draws is a local, so it is put back right after the one command
    // that needs it.
    qdv::SetCrtRandSource(&l_draws);
    m_server.App().SetCheatsEnabled(1);
    EXPECT_EQ(Send(kAnn, 13, Bit(false)), 0);
    qdv::SetCrtRandSource(nullptr);
    EXPECT_EQ(m_pCreature->m_nAnimation, 17);
    const std::vector<CServerAIEvent*> l_first = EventsTo(m_server.App(), l_others[0]->m_idSelf, 5);
    ASSERT_EQ(l_first.size(), 4u) << "a mark, two visuals and the damage";
    std::vector<std::pair<uint16_t, int32_t>> l_effects;
    for (CServerAIEvent* l_pEvent : l_first) {
        // The event data has no type of its own; event 5 carries an effect, which makes this cast
        // valid.
        const auto* l_pEffect = static_cast<const CGameEffect*>(l_pEvent->m_pEventData);
        l_effects.emplace_back(l_pEffect->m_nType, l_pEffect->GetInteger(0));
        EXPECT_EQ(l_pEffect->m_oidCreator, m_pCreature->m_idSelf);
    }
    // The events are due at different times, so their queue order is not compared; sorting leaves
    // just the set of effects.
    std::sort(l_effects.begin(), l_effects.end());
    // Pairs of effect type and first integer: three visuals of type 30 and one damage effect of
    // type 38 with 50.
    EXPECT_EQ(l_effects, (std::vector<std::pair<uint16_t, int32_t>>{{30, 61}, {30, 122}, {30, 999}, {38, 50}}));
    // Its draw for the number of waves was 0, so not even the mark is queued for it.
    EXPECT_TRUE(EventsTo(m_server.App(), l_others[1]->m_idSelf, 5).empty());
    // The events hold effects for creatures that are about to be removed, so they go first.
    m_server.App().GetServerAIMaster()->ClearEventQueue();
    for (auto& r_other : l_others) {
        r_other->RemoveFromArea();
    }
    m_server.App().SetCheatsEnabled(0);
}

TEST_F(CheatTest, MakeSafeAndSpawnNeedAPlaceAndLeaveTheCreatureAsItWas)
{
    m_server.App().SetCheatsEnabled(1);
    CQDSPathfindInfo& r_walk = *m_pCreature->m_pPathfindInfo;
    // A value set by the test, so that finding 0.6 again shows the radius was restored after the
    // search.
    r_walk.m_fPersonalSpace = 0.6f;
    // An area without ground has no walkable point: nothing is queued and the radius is back.
    EXPECT_EQ(Send(kAnn, 26), 0);
    EXPECT_FLOAT_EQ(r_walk.m_fPersonalSpace, 0.6f);
    EXPECT_EQ(m_pCreature->GetActionQueue().Count(), 0);

    // Writes the area, the appearance number as one byte and a resource name.
    const auto Spawn = [](uint32_t a_oidArea) {
        return [=](CQDSMessage& r_message) {
            r_message.WriteObjectId(a_oidArea);
            r_message.WriteByte(3);
            r_message.WriteResRef(CResRef("nothing"));
        };
    };
    // Counted before the failed spawns, to show that none of them leaves an object behind in the
    // area.
    const size_t l_nObjects = m_pArea->m_aGameObjects.num;
    EXPECT_EQ(Send(kAnn, 14, Spawn(m_pArea->m_idSelf)), 0) << "no module, no area to spawn in";
    EXPECT_EQ(Send(kAnn, 14, [](CQDSMessage& r_message) { r_message.WriteObjectId(1); }), 0);
    EXPECT_EQ(static_cast<size_t>(m_pArea->m_aGameObjects.num), l_nObjects);
    EXPECT_EQ(m_pCreature->GetActionQueue().Count(), 0);

    // With the area in a module but no ground to stand on, the player's creature says so.
    CQDSModule l_module(CTavString("cheatmod"), 0);
    // The spawn looks the area up in the current module, so the area's id has to be listed there
    // and the module's id made current.
    l_module.m_aAreaIds.Add(m_pArea->m_idSelf);
    m_server.Internal().m_nModuleId = l_module.m_idSelf;
    EXPECT_EQ(Send(kAnn, 14, Spawn(0x12345)), 0) << "an area the module lacks";
    EXPECT_EQ(m_pCreature->GetActionQueue().Count(), 0);
    EXPECT_EQ(Send(kAnn, 14, Spawn(m_pArea->m_idSelf)), 0);
    CTavLinkedList<CQDSActionNode>& r_queue = m_pCreature->GetActionQueue();
    // The failure is told through speech: one queued action whose first string is the text.
    ASSERT_EQ(r_queue.Count(), 1);
    const CQDSActionNode* l_pSpeak = r_queue.GetAtPos(r_queue.GetHeadPos());
    EXPECT_EQ(l_pSpeak->m_nActionId, 14u);
    ASSERT_NE(l_pSpeak->GetString(0), nullptr);
    EXPECT_STREQ(l_pSpeak->GetString(0)->CStr(), "There was no place to spawn the goon.");
    EXPECT_EQ(l_pSpeak->GetInteger(1), 1);
    m_pCreature->ClearAllActions();
    // The module is a local, so the server must stop naming it. Its area list is emptied because
    // the area belongs to the fixture.
    m_server.Internal().m_nModuleId = QD_OBJECT_INVALID;
    l_module.m_aAreaIds.SetSize(0);
    m_server.App().SetCheatsEnabled(0);
}

TEST_F(CheatTest, TheTrafficProfileStaysAsSwitchedWhileMessagesArrive)
{
    m_server.App().SetCheatsEnabled(1);
    CNetworkProfiler& r_profile = GetNetworkProfiler();
    // The profiler is shared by the whole process and minor 16 only flips it, so the checks below
    // hold only if it starts switched off.
    ASSERT_FALSE(r_profile.IsEnabled());
    EXPECT_EQ(Send(kAnn, 16), 1);
    // Every later message is recorded, and recording must not fall back to the old state.
    EXPECT_EQ(Send(kAnn, 19), 1);
    EXPECT_TRUE(r_profile.IsEnabled());
    // The message sent after switching on must have been counted, which shows that recording
    // really took place.
    EXPECT_GT(r_profile.GetCurrentCount(false), 0);
    EXPECT_EQ(Send(kAnn, 16), 1);
    // Repeats the check in the other direction: a further message must not switch the profile back
    // on.
    EXPECT_EQ(Send(kAnn, 19), 1);
    EXPECT_FALSE(r_profile.IsEnabled());
    m_server.App().SetCheatsEnabled(0);
}

TEST_F(CheatTest, ASpawnedMonsterShowsTheAppearanceItWasGivenWhereItStands)
{
    C2DA l_materials;
    const std::string l_sText = RulesDataText("surfacemat.2da");
    // The loader is given the text from its ninth byte on, so the length is cut by the same 8.
    ASSERT_TRUE(l_materials.Load2DArrayFromText(l_sText.data() + 8, static_cast<uint32_t>(l_sText.size() - 8)));
    CQDWalkMesh::SetSurfaceMaterialTable(&l_materials);
    GeneratedTileRecords l_records;
    // Gives the area ground to stand on. Without it the spawn would end as in the test above, with
    // the creature saying there was no place.
    PlaceGeneratedTiles(*m_pArea, l_records, 4, 4);
    CQDSModule l_module(CTavString("cheatmod"), 0);
    l_module.m_aAreaIds.Add(m_pArea->m_idSelf);
    m_server.Internal().m_nModuleId = l_module.m_idSelf;
    m_server.App().SetCheatsEnabled(1);

    EXPECT_EQ(Send(kAnn, 14,
                   [this](CQDSMessage& r_message) {
                       r_message.WriteObjectId(m_pArea->m_idSelf);
                       // This byte is the appearance asked for, and both copies of it are compared
                       // with 6 below.
                       r_message.WriteByte(6);
                       r_message.WriteResRef(CResRef("nothing"));
                   }),
              1);
    std::vector<CQDSObject*> l_spawned;
    CQDSCreature* l_pMonster = nullptr;
    // Gathers everything in the area except Ann's creature, since a spawn may add more than the
    // monster, and all of it has to be cleaned up.
    for (int32_t i = 0; i < m_pArea->m_aGameObjects.num; ++i) {
        CQDGameObject* l_pObject = m_server.App().GetGameObject(m_pArea->m_aGameObjects[i]);
        CQDSObject* l_pServer = l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
        if (l_pServer != nullptr && l_pServer != m_pCreature.get()) {
            l_spawned.push_back(l_pServer);
            if (l_pServer->AsServerCreature() != nullptr) {
                l_pMonster = l_pServer->AsServerCreature();
            }
        }
    }
    ASSERT_NE(l_pMonster, nullptr);
    EXPECT_EQ(l_pMonster->m_cAppearance.m_nAppearanceType, 6) << "the appearance the clients are sent";
    // The appearance is stored in two places, the creature's own record and its stats, and the two
    // have to agree.
    EXPECT_EQ(l_pMonster->m_pStats->m_nAppearanceType, 6);
    EXPECT_EQ(l_pMonster->m_aAppearanceBytes[0], 0);
    EXPECT_EQ(l_pMonster->m_aAppearanceBytes[1], 0);
    CTavLinkedList<CQDSActionNode>& r_queue = m_pCreature->GetActionQueue();
    ASSERT_EQ(r_queue.Count(), 1);
    const CQDSActionNode* l_pSpeak = r_queue.GetAtPos(r_queue.GetHeadPos());
    ASSERT_NE(l_pSpeak->GetString(0), nullptr);
    CTavString l_sExpected;
    // The casts cut off fractions, so a monster at x = 12.7 is announced as 12; the expected text
    // has to cut them the same way.
    l_sExpected.Format("(%d, %d, %d)", static_cast<int>(l_pMonster->m_vPosition[0]),
                       static_cast<int>(l_pMonster->m_vPosition[1]), static_cast<int>(l_pMonster->m_vPosition[2]));
    // Searches for the coordinates only, leaving the rest of the sentence free to change.
    EXPECT_NE(std::string(l_pSpeak->GetString(0)->CStr()).find(l_sExpected.CStr()), std::string::npos)
        << l_pSpeak->GetString(0)->CStr();

    m_pCreature->ClearAllActions();
    // Nothing else in the test frees the spawned objects. Each one leaves the area before it is
    // deleted, so the area keeps no id of a dead object; creatures have their own way out.
    for (CQDSObject* l_pObject : l_spawned) {
        if (CQDSCreature* l_pSpawnedCreature = l_pObject->AsServerCreature()) {
            l_pSpawnedCreature->RemoveFromArea();
        } else {
            m_pArea->RemoveObjectFromArea(l_pObject->m_idSelf);
        }
        delete l_pObject;
    }
    m_server.Internal().m_nModuleId = QD_OBJECT_INVALID;
    l_module.m_aAreaIds.SetSize(0);
    m_server.App().SetCheatsEnabled(0);
    // The table is a local too, and the walk mesh must not keep pointing at it.
    CQDWalkMesh::SetSurfaceMaterialTable(nullptr);
}

TEST(CheatStrikeDelay, NeverDividesByZeroAndNeverLandsBeforeTheFirstWave)
{
    struct Case {
        float distance;
        int64_t second;
    };
    // d / (3 ln d + 2) seconds: 0.5 at d = 1 (and nearer), 10 / 8.9078 = 1.1226 at d = 10.
    const Case l_cases[] = {{0.0f, 3500}, {0.3f, 3500}, {0.52f, 3500}, {1.0f, 3500}, {10.0f, 4122}};
    for (const Case& l_case : l_cases) {
        // The first argument is the first landing in milliseconds, and the delay is added to it:
        // 3000 + 500 = 3500 up to distance 1, 3000 + 1122 = 4122 at distance 10.
        EXPECT_EQ(CQDSMessage::GetCheatStrikeDelay(3000, l_case.distance), l_case.second) << l_case.distance;
    }
}

}  // namespace qdv::test::cheat_test
