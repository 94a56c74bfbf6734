/*
 * Checks what a module tells its clients: the packed module description and the notices that
 * follow a change to the journal notes. The fixture assembles a server by hand and gives it a
 * message object that records journal sends instead of sending them. The description is really
 * written into that object's buffer and compared byte by byte with an expected sequence. The
 * journal tests look at both the note list and the recorded notices, because a removal can report
 * success and send notices without changing the list. Notices pile up during a test, so they are
 * cleared before a step whose sends are compared alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdplayoptions.h"
#include "gamerules/qdworldtimer.h"
#include "net/networklayer.h"
#include "platform/os.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "testsupport/wireexpect.h"
#include "testsupport/stillclock.h"

namespace qdsmodule_client_test {

using qdv::test::ExpectedWire;

using qdv::test::StillClock;

// One journal notice as sent: the player, the minor and the note's fields.
struct Notice {
    uint32_t player;
    // 1 for an added entry, 3 for a removed player's note, 4 for a removed note of the other kind;
    // the overrides in RecordingMessage set it.
    int minor;
    uint32_t id;
    std::string name;
    bool operator==(const Notice&) const = default;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Notice; without
// it a failed comparison would print raw bytes.
void PrintTo(const Notice& a_notice, std::ostream* r_pStream)
{
    *r_pStream << "{player " << a_notice.player << ", minor " << a_notice.minor << ", id " << a_notice.id << ", "
               << a_notice.name << "}";
}

// Replaces the three journal sends and reports success from each, so the module carries on as if
// the client had been told. The rest of the message object is inherited, which lets the
// description test use the real write buffer.
class RecordingMessage : public CQDSMessage {
public:
    bool SendJournalModuleEntry(uint32_t a_nPlayerId, int32_t a_nId, const CTavString& a_sName, const CTavString&,
                                uint32_t a_nDay, uint32_t a_nTime) override
    {
        notices.push_back({a_nPlayerId, 1, static_cast<uint32_t>(a_nId), a_sName.CStr()});
        days.push_back(a_nDay);
        times.push_back(a_nTime);
        return true;
    }
    bool SendJournalModuleEntryRemoved(uint32_t a_nPlayerId, int32_t a_nId) override
    {
        notices.push_back({a_nPlayerId, 3, static_cast<uint32_t>(a_nId), ""});
        return true;
    }
    bool SendJournalModuleEntryRemoved2(uint32_t a_nPlayerId, uint32_t a_nId) override
    {
        notices.push_back({a_nPlayerId, 4, a_nId, ""});
        return true;
    }
    std::vector<Notice> notices;
    // Filled by added entries alone, side by side with times. After a removal the indexes no
    // longer match those of notices, and clearing notices leaves both vectors as they are, which
    // is why the tests read only their front.
    std::vector<uint32_t> days;
    std::vector<uint32_t> times;
};

// Gives a player something to control without building a full creature. It starts with an invalid
// id, so its id is read only after AddGameObject has been called.
class PlainCreature : public CQDGameObject {
public:
    PlainCreature() : CQDGameObject(QD_OBJECT_TYPE_CREATURE, QD_OBJECT_INVALID) {}
};

// A running server with a module of two areas; players 1 ("ann", language 1), 2 ("bob") and the
// game master 7 ("dm") control creatures, player 5 ("eve") has none yet.
class ModuleClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qdv::os::SetClock(&m_clock);
        g_pAppManager = &m_manager;
        m_pApp = std::make_unique<CServerTavApp>();
        m_pServer = m_pApp->GetInternal();
        m_pServer->m_pGameObjects = new CQDGameObjectArray(1);
        m_pServer->m_pWorldTimer = new CQDWorldTimer;
        // Day 4000 and time 12345 are the values that a note added for a player must carry later
        // on.
        m_pServer->m_pWorldTimer->SetWorldTimeByDay(4000, 12345, 0);
        m_pServer->m_pMessage = &m_message;
        m_pServer->m_pServerOptions = new CQDPlayOptions;
        m_pServer->m_pNetworkLayer = new CNetworkLayer();
        m_manager.SetServerApp(m_pApp.get());

        m_pModule = std::make_unique<CQDSModule>(CTavString("fixture"), 0);
        // The server finds its module by id, so the id is copied as soon as the module exists.
        m_pServer->m_nModuleId = m_pModule->m_idSelf;
        m_pModule->m_sName.AddString(0, CTavString("Fixture Mod"));
        m_pModule->m_nMinutesPerHour = 2;
        // The first area has a name in languages 0 and 1, the second in language 0 alone. For ann,
        // who has language 1, this covers both the direct hit and the fallback.
        AddArea({{0, "North"}, {1, "Nord"}});
        AddArea({{0, "South"}});

        m_pAnn = AddPlayer(new CQDSPlayer(1), "ann", true);
        m_pAnn->m_nLanguage = 1;
        m_pBob = AddPlayer(new CQDSPlayer(2), "bob", true);
        m_pEve = AddPlayer(new CQDSPlayer(5), "eve", false);
        m_pDM = AddPlayer(new CQDSDungeonMaster(7), "dm", true);
    }
    void TearDown() override
    {
        // The module goes first, while the server and the app manager are still in place. The
        // message object is a plain member of the fixture, so the server lets go of it before the
        // app is destroyed.
        m_pModule.reset();
        m_pServer->m_pMessage = nullptr;
        m_manager.SetServerApp(nullptr);
        m_pApp.reset();
        g_pAppManager = nullptr;
        qdv::os::SetClock(nullptr);
    }

    void AddArea(const std::vector<std::pair<int, const char*>>& a_names)
    {
        auto* l_pArea = new CQDSArea(QD_OBJECT_INVALID);
        m_pServer->m_pGameObjects->AddGameObject(l_pArea->m_idSelf, l_pArea, 0);
        for (const auto& [l_nLanguage, l_pText] : a_names) {
            l_pArea->m_lsName.AddString(l_nLanguage, CTavString(l_pText));
        }
        m_pModule->m_aAreaIds.Add(l_pArea->m_idSelf);
    }
    CQDSPlayer* AddPlayer(CQDSPlayer* a_pPlayer, const char* a_pName, bool a_bCreature)
    {
        CNetworkPlayerInfo* l_pInfo = m_pServer->m_pNetworkLayer->GetPlayerInfo(a_pPlayer->m_nPlayerId);
        l_pInfo->m_bInUse = true;
        l_pInfo->m_sName = CTavString(a_pName);
        if (a_bCreature) {
            auto* l_pCreature = new PlainCreature();
            m_pServer->m_pGameObjects->AddGameObject(l_pCreature->m_idSelf, l_pCreature, 0);
            a_pPlayer->m_nGameObjectId = l_pCreature->m_idSelf;
        }
        m_pServer->AddPlayerToList(a_pPlayer);
        return a_pPlayer;
    }

    // The notices to the players in game about one change, in the server's list order (the last
    // one added first).
    static std::vector<Notice> ToPlayersInGame(int a_nMinor, uint32_t a_nId, const std::string& a_sName = "")
    {
        // Players are added as 1, 2, 5, 7 and told in reverse, which gives 7, 2, 1. Player 5 is
        // left out because it has no creature; adding a player in SetUp or changing the order
        // there changes this list.
        return {{7, a_nMinor, a_nId, a_sName}, {2, a_nMinor, a_nId, a_sName}, {1, a_nMinor, a_nId, a_sName}};
    }
    std::vector<uint32_t> NoteIds() const
    {
        std::vector<uint32_t> l_ids;
        for (int32_t i = 0; i < m_pModule->m_aJournalNotes.num; ++i) {
            l_ids.push_back(m_pModule->m_aJournalNotes[i].m_nId);
        }
        return l_ids;
    }

    StillClock m_clock;
    CQDAppManager m_manager;
    std::unique_ptr<CServerTavApp> m_pApp;
    CServerTavAppInternal* m_pServer = nullptr;
    RecordingMessage m_message;
    std::unique_ptr<CQDSModule> m_pModule;
    // Raw pointers to players handed to the server's list; the fixture does not delete them.
    CQDSPlayer* m_pAnn = nullptr;
    CQDSPlayer* m_pBob = nullptr;
    CQDSPlayer* m_pEve = nullptr;
    CQDSPlayer* m_pDM = nullptr;
};

// ---- The module description ----

struct DescriptionCase {
    const char* name;
    bool multiplayer;
    std::vector<std::string> haks;
    std::string movie;
    std::string talkTable;
    int32_t maxHitPoints;
    int32_t hideHitPointsGained;
};

void PrintTo(const DescriptionCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.name;
}

class ModuleDescription : public ModuleClientTest, public ::testing::WithParamInterface<DescriptionCase> {};

// Builds the expected bytes field by field in the order in which PackForClient writes them. The
// stream has no field names, so a swapped pair of fields shows up as a byte difference here.
TEST_P(ModuleDescription, IsWrittenInTheClientsOrderWithAreaNamesInThePlayersLanguage)
{
    const DescriptionCase& l_case = GetParam();
    m_manager.m_bMultiplayer = l_case.multiplayer;
    for (const std::string& l_sHak : l_case.haks) {
        m_pModule->m_aHakNames.Add(CTavString(l_sHak.c_str()));
    }
    m_pModule->m_cStartMovie = CResRef(l_case.movie.c_str());
    m_pModule->m_sCustomTlk = CTavString(l_case.talkTable.c_str());
    m_pServer->m_pServerOptions->m_bMaxHitPoints = l_case.maxHitPoints;
    m_pServer->m_pServerOptions->m_bHideHitPointsGained = l_case.hideHitPointsGained;

    m_message.CreateWriteMessage(1024, 1);
    // The argument is the player's id, not a language: player 1 is ann, whose language 1 picks
    // "Nord" for the first area, while the second falls back to "South".
    ASSERT_EQ(m_pModule->PackForClient(1), 1);
    uint8_t* l_pBuffer = nullptr;
    uint32_t l_nSize = 0;
    ASSERT_EQ(m_message.GetWriteMessage(&l_pBuffer, &l_nSize), 1);

    ExpectedWire w;
    w.Text("fixture").LocText("Fixture Mod").U8(2).Text(l_case.talkTable);
    // A multiplayer game has one more string after the talk table, empty in this setup. A single
    // player game leaves the field out altogether, not even a zero length.
    if (l_case.multiplayer) {
        w.Text("");
    }
    w.U8(static_cast<uint8_t>(l_case.haks.size()));
    for (const std::string& l_sHak : l_case.haks) {
        w.Name(l_sHak);
    }
    // The movie is always there: 16 zero bytes when the module has none.
    w.Name(l_case.movie).U32(2);
    // Each area is its object id followed by its name, in the order of m_aAreaIds. The count of 2
    // before them is a full 32 bits, unlike the one-byte hak count.
    w.Object(m_pModule->m_aAreaIds[0]).Text("Nord").Object(m_pModule->m_aAreaIds[1]).Text("South");
    w.U8(0).Bit(l_case.maxHitPoints != 0).Bit(l_case.hideHitPointsGained != 0);
    // The first three bytes of the buffer come before the payload, so the comparison starts at
    // offset 3.
    EXPECT_EQ(std::vector<uint8_t>(l_pBuffer + 3, l_pBuffer + l_nSize), w.Bytes());
}

INSTANTIATE_TEST_SUITE_P(
    Games, ModuleDescription,
    ::testing::Values(DescriptionCase{"SinglePlayerWithoutHaksOrMovie", false, {}, "", "", 1, 0},
                      DescriptionCase{"MultiplayerWithHaksMovieAndTalkTable", true, {"castle", "sky"}, "intro",
                                      "mytlk", 0, 1}),
    [](const ::testing::TestParamInfo<DescriptionCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(ModuleClientTest, NoDescriptionWithoutAMessageObject)
{
    m_pServer->m_pMessage = nullptr;
    EXPECT_EQ(m_pModule->PackForClient(1), 0);
}

// ---- Journal notes ----

TEST_F(ModuleClientTest, TheNextNoteIdIsTheFirstThatNoPlayersNoteCarries)
{
    EXPECT_EQ(m_pModule->GetNextJournalNoteId(), 1u);
    // Ids 1, 2 and 4 leave 3 as the lowest gap, so the search must not simply take the highest id
    // plus one, which would be 5.
    for (uint32_t l_nId : {1u, 2u, 4u}) {
        m_pModule->AddJournalNote(l_nId, CTavString("n"), CTavString("t"), 1, 2);
    }
    // A note of the other kind does not take the id.
    CQDSJournalNote l_other;
    l_other.m_nId = 3;
    l_other.m_nKind = 1;
    m_pModule->m_aJournalNotes.Add(l_other);
    EXPECT_EQ(m_pModule->GetNextJournalNoteId(), 3u);
    m_pModule->RemoveJournalNote(1);
    EXPECT_EQ(m_pModule->GetNextJournalNoteId(), 1u);
}

TEST_F(ModuleClientTest, EveryChangeIsToldToThePlayersInGame)
{
    // Adding id 5 twice does not replace the first note. With the directly added one the list
    // becomes 5 Camp, 6 Cave, 5 Again, 5 of kind 1.
    m_pModule->AddJournalNote(5, CTavString("Camp"), CTavString("by the river"), 40, 500);
    m_pModule->AddJournalNote(6, CTavString("Cave"), CTavString("north"), 40, 600);
    m_pModule->AddJournalNote(5, CTavString("Again"), CTavString(""), 41, 0);
    CQDSJournalNote l_other;
    l_other.m_nId = 5;
    l_other.m_nKind = 1;
    // Put straight into the array, so no notice is sent for it and the expected list below has
    // three groups, not four.
    m_pModule->m_aJournalNotes.Add(l_other);
    std::vector<Notice> l_expected = ToPlayersInGame(1, 5, "Camp");
    for (const std::vector<Notice>& l_more : {ToPlayersInGame(1, 6, "Cave"), ToPlayersInGame(1, 5, "Again")}) {
        l_expected.insert(l_expected.end(), l_more.begin(), l_more.end());
    }
    EXPECT_EQ(m_message.notices, l_expected);
    EXPECT_EQ(m_message.days.front(), 40u);
    EXPECT_EQ(m_message.times.front(), 500u);

    // The last player's note of the id goes, the rest keep their order; the other kind's note
    // stays until it is removed as such.
    m_message.notices.clear();
    // The search runs from the end but passes over the kind 1 note at index 3, so index 2
    // ("Again") goes and "Camp" at index 0 stays.
    m_pModule->RemoveJournalNote(5);
    EXPECT_EQ(NoteIds(), (std::vector<uint32_t>{5, 6, 5}));
    EXPECT_EQ(m_pModule->m_aJournalNotes[2].m_nKind, 1u);
    EXPECT_EQ(m_message.notices, ToPlayersInGame(3, 5));

    m_message.notices.clear();
    m_pModule->RemoveOtherJournalNote(5);
    EXPECT_EQ(NoteIds(), (std::vector<uint32_t>{5, 6}));
    EXPECT_EQ(m_message.notices, ToPlayersInGame(4, 5));

    // An id that no note carries is still told as removed.
    m_message.notices.clear();
    m_pModule->RemoveJournalNote(99);
    EXPECT_EQ(NoteIds(), (std::vector<uint32_t>{5, 6}));
    EXPECT_EQ(m_message.notices, ToPlayersInGame(3, 99));
}

TEST_F(ModuleClientTest, APlayersNoteTakesTheWorldTimeAndOnlyItsOwnerOrAGameMasterRemovesIt)
{
    EXPECT_EQ(m_pModule->AddJournalNoteForPlayer(m_pAnn, CTavString("Camp"), CTavString("here")), 1u);
    EXPECT_EQ(m_pModule->AddJournalNoteForPlayer(m_pBob, CTavString("Cave"), CTavString("there")), 2u);
    EXPECT_EQ(m_message.days.front(), 4000u);
    EXPECT_EQ(m_message.times.front(), 12345u);
    m_message.notices.clear();

    // The last argument chooses the kind. With 0, bob is refused because note 1 is ann's. With 1
    // nothing matches, yet the call returns 1 and sends the minor 4 notice, just as a removal of
    // an unknown id does.
    EXPECT_EQ(m_pModule->RemoveJournalNoteForPlayer(m_pBob, 1, 0), 0);
    EXPECT_EQ(m_pModule->RemoveJournalNoteForPlayer(m_pBob, 1, 1), 1) << "no note of the other kind has the id";
    EXPECT_EQ(NoteIds(), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(m_message.notices, ToPlayersInGame(4, 1));

    m_message.notices.clear();
    EXPECT_EQ(m_pModule->RemoveJournalNoteForPlayer(m_pAnn, 1, 0), 1);
    EXPECT_EQ(m_pModule->RemoveJournalNoteForPlayer(m_pDM, 2, 0), 1);
    EXPECT_EQ(NoteIds(), std::vector<uint32_t>{});
    std::vector<Notice> l_expected = ToPlayersInGame(3, 1);
    const std::vector<Notice> l_second = ToPlayersInGame(3, 2);
    l_expected.insert(l_expected.end(), l_second.begin(), l_second.end());
    EXPECT_EQ(m_message.notices, l_expected);

    // A note no player added is a game master's to remove.
    m_pModule->AddJournalNote(3, CTavString("Old"), CTavString(""), 1, 1);
    EXPECT_EQ(m_pModule->RemoveJournalNoteForPlayer(m_pAnn, 3, 0), 0);
    EXPECT_EQ(m_pModule->RemoveJournalNoteForPlayer(m_pDM, 3, 0), 1);
}

TEST_F(ModuleClientTest, APlayersNotesAreLimitedInNumberAndLength)
{
    // One character over each limit, the smallest length that must be refused. A refusal returns
    // 0, which cannot be mistaken for a note since ids start at 1.
    const CTavString l_sLongName(std::string(CQDSModule::kMaxJournalNoteNameLength + 1, 'n').c_str());
    const CTavString l_sLongText(std::string(CQDSModule::kMaxJournalNoteTextLength + 1, 't').c_str());
    EXPECT_EQ(m_pModule->AddJournalNoteForPlayer(m_pAnn, l_sLongName, CTavString("")), 0u);
    EXPECT_EQ(m_pModule->AddJournalNoteForPlayer(m_pAnn, CTavString("n"), l_sLongText), 0u);
    EXPECT_EQ(m_pModule->m_aJournalNotes.num, 0);

    for (int32_t i = 0; i < CQDSModule::kMaxJournalNotesPerPlayer; ++i) {
        // With an empty list at the start, the lowest free id is one more than the number of notes
        // added so far.
        ASSERT_EQ(m_pModule->AddJournalNoteForPlayer(m_pAnn, CTavString("n"), CTavString("t")),
                  static_cast<uint32_t>(i + 1));
    }
    m_message.notices.clear();
    EXPECT_EQ(m_pModule->AddJournalNoteForPlayer(m_pAnn, CTavString("n"), CTavString("t")), 0u);
    EXPECT_TRUE(m_message.notices.empty());
    // The limit counts the notes of one player, so bob can still add his first while ann is full.
    EXPECT_NE(m_pModule->AddJournalNoteForPlayer(m_pBob, CTavString("n"), CTavString("t")), 0u);
    // A removed note makes room again.
    ASSERT_EQ(m_pModule->RemoveJournalNoteForPlayer(m_pAnn, 7, 0), 1);
    // Id 7 is the only gap below the highest id, so the new note takes it over.
    EXPECT_EQ(m_pModule->AddJournalNoteForPlayer(m_pAnn, CTavString("n"), CTavString("t")), 7u);
}

}  // namespace qdsmodule_client_test
