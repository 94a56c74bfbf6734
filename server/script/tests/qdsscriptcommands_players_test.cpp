/*
 * Exercises the script commands that deal with players: walks over players and parties, joining
 * and leaving, floating text, cutscenes, portals, dropping and saving. The fixture puts its own
 * faction manager, message writer and play options into the server's internals, and Hero builds
 * creatures that are faction members and, if asked, belong to a player. A test then calls commands
 * by number and looks at the creature's state, the queued events or the message lines. Those lines
 * are kept in the order sent, so the comparisons check order as well as content.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamerules/qdplayoptions.h"
#include "recordingmessage.h"
#include "scriptcallhelpers.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsfaction.h"

namespace qdv::test {
namespace {

// Turns each message it overrides into one line of text in m_sent, beginning with the kind of
// message and the player id. A test can then compare a whole exchange, order included, with a list
// of strings.
class PlayerMessages : public RecordingMessage {
public:
    std::vector<std::string> Portals() const
    {
        std::vector<std::string> l_lines;
        for (const std::string& r_line : m_sent) {
            // With start position 0, rfind can only match at the beginning, so this is a prefix
            // test and a line that merely contains the word is not taken.
            if (r_line.rfind("Portal", 0) == 0) {
                l_lines.push_back(r_line);
            }
        }
        return l_lines;
    }
    int SendPortal(uint32_t a_nPlayerId, const CTavString& a_sAddress, const CTavString& a_sPassword,
                   const CTavString& a_sWaypoint, int32_t a_bSeamless) override
    {
        m_sent.push_back("Portal " + std::to_string(a_nPlayerId) + " " + a_sAddress.CStr() + " " + a_sPassword.CStr() +
                         " " + a_sWaypoint.CStr() + " " + std::to_string(a_bSeamless));
        return 1;
    }
    int SendCutsceneMode(uint32_t a_nPlayerId, int32_t a_nMode, int32_t a_nSecond) override
    {
        m_sent.push_back("Cutscene " + std::to_string(a_nPlayerId) + " " + std::to_string(a_nMode) + " " +
                         std::to_string(a_nSecond));
        return 1;
    }
    int SendFeedbackMessage(uint32_t a_nPlayerId, uint32_t a_nType, const CQDFeedbackMessage* a_pRecord,
                            const CQDSAttackData* /*a_pAttack*/) override
    {
        // Only the integer at index 9 is recorded. The floating text test tells its two commands
        // apart by it: 94 for a given text, 93 for a number.
        m_sent.push_back("Feedback " + std::to_string(a_nPlayerId) + " " + std::to_string(a_nType) + " " +
                         std::to_string(a_pRecord->m_lstIntegers[9]));
        return 1;
    }
    int SendPVPAttitude(uint32_t a_nPlayerA, uint32_t a_nPlayerB, int32_t a_bLikes) override
    {
        m_sent.push_back("PVP " + std::to_string(a_nPlayerA) + " " + std::to_string(a_nPlayerB) + " " +
                         std::to_string(a_bLikes));
        return 1;
    }
};

// A creature that counts the faction broadcasts it is asked for.
class BroadcastingCreature : public CQDSCreature {
public:
    BroadcastingCreature() : CQDSCreature(QD_OBJECT_INVALID, 1) { m_bCommandable = 1; }
    // The override only counts and passes nothing on, so a faction broadcast leaves no line in the
    // recorded messages. That is how a test tells it from feedback sent straight to one player.
    void BroadcastFeedback(CQDFeedbackMessage* /*a_pFeedback*/) override { ++m_nBroadcasts; }
    int32_t m_nBroadcasts = 0;
};

class PlayerCommandsTest : public ScriptCallTest {
protected:
    void SetUp() override
    {
        ScriptCallTest::SetUp();
        m_pFactions = new CQDSFactionManager;
        m_pFactions->CreateDefaultFactions();
        // The commands reach factions, messages and options through the server's internals, so
        // these pointers must be set before the first call. The default factions have to exist by
        // then too, because Hero looks one up by number.
        m_app.GetInternal()->m_pFactionManager = m_pFactions;
        m_app.GetInternal()->m_pMessage = &m_message;
        m_app.GetInternal()->m_pServerOptions = &m_options;
        // State 2 is the one in which the portal test sees a portal message go out; in state 1
        // none is sent.
        m_app.GetInternal()->m_nServerState = 2;
    }
    void TearDown() override
    {
        // The internals hold plain pointers to the manager allocated here and to members of this
        // fixture. They are cleared first, so nothing reached through them is left dangling when
        // the manager is deleted and the fixture ends.
        m_manager.m_bMultiplayer = false;
        m_app.GetInternal()->m_pServerOptions = nullptr;
        m_app.GetInternal()->m_pMessage = nullptr;
        m_app.GetInternal()->m_pFactionManager = nullptr;
        delete m_pFactions;
        ScriptCallTest::TearDown();
    }
    // A player's creature in the faction.
    CQDSCreature* Hero(int32_t a_nPlayerId, int32_t a_nFaction = 2)
    {
        auto* l_pCreature = new BroadcastingCreature;
        l_pCreature->m_bPlayerCharacter = 1;
        m_pFactions->GetFaction(a_nFaction)->AddMember(l_pCreature->m_idSelf, 1);
        // A negative player id gives a faction member without a player, which the party walk uses
        // for its henchman.
        if (a_nPlayerId >= 0) {
            AddPlayer(a_nPlayerId, l_pCreature->m_idSelf);
        }
        return l_pCreature;
    }
    std::vector<uint32_t> Walk(int32_t a_nFirst, int32_t a_nNext, std::vector<Arg> a_args, int32_t a_nCount)
    {
        // The first command starts the walk and the next command continues it with the same
        // arguments. a_nCount counts both kinds of call, so asking for more than there are members
        // also shows what comes after the end.
        std::vector<uint32_t> l_found{ObjectOf(a_nFirst, a_args)};
        for (int32_t i = 1; i < a_nCount; ++i) {
            l_found.push_back(ObjectOf(a_nNext, a_args));
        }
        return l_found;
    }

    PlayerMessages m_message;
    CQDPlayOptions m_options{};
    CQDSFactionManager* m_pFactions = nullptr;
};

TEST_F(PlayerCommandsTest, PlayerCharacterAndPartyWalksEndInvalidAndMaySkipHenchmen)
{
    CQDSCreature* l_pFirst = Hero(1);
    CQDSCreature* l_pSecond = Hero(2);
    CQDSCreature* l_pHenchman = Hero(-1);
    // Clearing this flag is what makes the third member a henchman to the walk; with a second
    // argument of 1 it is left out.
    l_pHenchman->m_pStats->m_bIsPC = 0;
    // The player list holds the latest player first.
    EXPECT_EQ(Walk(548, 549, {}, 4), (std::vector<uint32_t>{l_pSecond->m_idSelf, l_pFirst->m_idSelf, kInvalid, kInvalid}));
    const uint32_t l_oid = l_pFirst->m_idSelf;
    EXPECT_EQ(Walk(380, 381, {O(l_oid), I(0)}, 4),
              (std::vector<uint32_t>{l_pFirst->m_idSelf, l_pSecond->m_idSelf, l_pHenchman->m_idSelf, kInvalid}));
    // Three calls suffice here: two player characters and then the invalid id, with the henchman
    // skipped rather than ending the walk.
    EXPECT_EQ(Walk(380, 381, {O(l_oid), I(1)}, 3), (std::vector<uint32_t>{l_pFirst->m_idSelf, l_pSecond->m_idSelf, kInvalid}));
    EXPECT_EQ(ObjectOf(380, {O(0x4444), I(0)}), kInvalid);
}

TEST_F(PlayerCommandsTest, ExactArgumentCountsAreEnforced)
{
    CQDSCreature* l_pHero = Hero(1);
    // Each of these commands takes one object. Two are pushed and announced, and the call must
    // fail instead of using one and leaving the other on the stack.
    for (int32_t l_nCommand : {370, 371, 565}) {
        m_vm.PushObject(l_pHero->m_idSelf);
        m_vm.PushObject(l_pHero->m_idSelf);
        EXPECT_EQ(Run(l_nCommand, 2), CQDSScriptCommands::kPopFailed) << l_nCommand;
        // A failed call may leave arguments behind, so the stack is emptied by hand before the
        // next command is tried.
        m_vm.m_cRunTimeStack.SetStackPointer(0);
    }
    EXPECT_EQ(TextOf(370, {O(0x4444)}), "");
}

TEST_F(PlayerCommandsTest, LeavingThePartyIsRefusedInAOnePartyGame)
{
    CQDSCreature* l_pHero = Hero(1);
    CQDSCreature* l_pOther = Hero(2, 3);
    // The second creature starts in faction 3, and command 572 moves it into the first one's
    // faction 2. Command 573 takes it out again, but has no effect while m_bOnePartyOnly is set.
    Call(572, {O(l_pOther->m_idSelf), O(l_pHero->m_idSelf)});
    EXPECT_TRUE(m_pFactions->GetFaction(2)->IsMember(l_pOther->m_idSelf));
    m_options.m_bOnePartyOnly = 1;
    Call(573, {O(l_pOther->m_idSelf)});
    EXPECT_TRUE(m_pFactions->GetFaction(2)->IsMember(l_pOther->m_idSelf));
    m_options.m_bOnePartyOnly = 0;
    Call(573, {O(l_pOther->m_idSelf)});
    EXPECT_FALSE(m_pFactions->GetFaction(2)->IsMember(l_pOther->m_idSelf));
}

TEST_F(PlayerCommandsTest, LikingSetsBothDirectionsAndTellsBothPlayers)
{
    CQDSCreature* l_pFirst = Hero(1);
    CQDSCreature* l_pSecond = Hero(2);
    // Each creature gets a list holding the other before the command runs, so that there is an
    // entry in both directions for it to change.
    for (CQDSCreature* l_pCreature : {l_pFirst, l_pSecond}) {
        l_pCreature->InitialisePVPList();
        l_pCreature->AddPVPListEntry((l_pCreature == l_pFirst ? l_pSecond : l_pFirst)->m_idSelf);
    }
    Call(373, {O(l_pFirst->m_idSelf), O(l_pSecond->m_idSelf)});
    EXPECT_EQ(l_pFirst->GetPVPListFlag(l_pSecond->m_idSelf), 0);
    EXPECT_EQ(l_pSecond->GetPVPListFlag(l_pFirst->m_idSelf), 0);
    // Each player hears about the other, the first one named in the call being told first: player
    // 1 about 2, then player 2 about 1.
    EXPECT_EQ(m_message.m_sent, (std::vector<std::string>{"PVP 1 2 0", "PVP 2 1 0"}));
}

TEST_F(PlayerCommandsTest, FloatingTextGoesToTheFactionOrOnlyToTheOwnPlayer)
{
    // The cast is valid because Hero always creates a BroadcastingCreature.
    auto* l_pHero = static_cast<BroadcastingCreature*>(Hero(4));
    // Without a third argument the text goes to the faction, just as with an explicit 1; only 0
    // limits it to the creature's own player.
    Call(526, {S("hello"), O(l_pHero->m_idSelf)});
    Call(525, {I(77), O(l_pHero->m_idSelf), I(1)});
    EXPECT_EQ(l_pHero->m_nBroadcasts, 2);
    EXPECT_TRUE(m_message.m_sent.empty());
    Call(526, {S("hello"), O(l_pHero->m_idSelf), I(0)});
    Call(525, {I(77), O(l_pHero->m_idSelf), I(0)});
    EXPECT_EQ(l_pHero->m_nBroadcasts, 2);
    EXPECT_EQ(m_message.m_sent, (std::vector<std::string>{"Feedback 4 11 94", "Feedback 4 11 93"}));
}

TEST_F(PlayerCommandsTest, CutsceneRestoresThePlotFlagHeldBeforeItsFirstStart)
{
    CQDSCreature* l_pHero = Hero(3);
    l_pHero->m_bPlot = 0;
    Call(692, {O(l_pHero->m_idSelf), I(1)});
    EXPECT_EQ(l_pHero->m_bPlot, 1);
    EXPECT_EQ(IntOf(781, {O(l_pHero->m_idSelf)}), 1);
    // The second start finds the plot flag already raised by the first. If it stored the flag
    // again, it would remember 1 and the stop below would restore 1 instead of the original 0.
    Call(692, {O(l_pHero->m_idSelf), I(1), I(5)});
    EXPECT_EQ(l_pHero->m_bPlot, 1);
    Call(692, {O(l_pHero->m_idSelf), I(0)});
    EXPECT_EQ(l_pHero->m_bPlot, 0);
    EXPECT_EQ(l_pHero->m_bCutsceneMode, 0);
    EXPECT_EQ(IntOf(781, {O(l_pHero->m_idSelf)}), 0);
    // A repeated start sends both of its messages again. The last number is the optional third
    // argument, 5 in the second call and 0 where it was left out.
    EXPECT_EQ(m_message.m_sent, (std::vector<std::string>{"CameraStore 3", "Cutscene 3 1 0", "CameraStore 3",
                                                           "Cutscene 3 1 5", "CameraRestore 3", "Cutscene 3 0 0"}));
}

// The creatures of the area forget what they perceived of c, whether c is a player's creature or
// a creature no player controls (which keeps its plot flag).
TEST_F(PlayerCommandsTest, CutsceneModeMakesTheAreaForgetThePerceptionOfAnyCreature)
{
    CQDSArea* l_pArea = NewArea(0x600);
    CQDSCreature* l_pHero = Hero(3);
    CQDSCreature* l_pExtra = NewCreature();
    CQDSCreature* l_pWatcher = NewCreature();
    for (CQDSCreature* l_pCreature : {l_pHero, l_pExtra, l_pWatcher}) {
        // The link is made both ways: the creature names its area and the area lists the creature,
        // so the watcher can be found from the subject's area.
        l_pCreature->m_oidArea = l_pArea->m_idSelf;
        l_pArea->m_aGameObjects.Add(l_pCreature->m_idSelf);
    }
    for (CQDSCreature* l_pSubject : {l_pHero, l_pExtra}) {
        l_pSubject->m_bPlot = 0;
        // The entry is set afresh for each subject, so finding none after the call shows that this
        // very call removed it.
        l_pWatcher->SetPerceptionEntry(l_pSubject->m_idSelf, CQDSPerceptionEntry::kSeen);
        Call(692, {O(l_pSubject->m_idSelf), I(1)});
        EXPECT_EQ(l_pWatcher->GetPerceptionEntry(l_pSubject->m_idSelf), nullptr);
    }
    EXPECT_EQ(l_pHero->m_bPlot, 1);
    EXPECT_EQ(l_pExtra->m_bPlot, 0);
}

TEST_F(PlayerCommandsTest, APlayerLeavingInACutsceneGetsItsPlotFlagBack)
{
    CQDSCreature* l_pHero = Hero(3);
    l_pHero->m_bPlot = 0;
    Call(692, {O(l_pHero->m_idSelf), I(1)});
    // Without this check the final comparison with 0 would also pass if the cutscene had never
    // raised the flag.
    ASSERT_EQ(l_pHero->m_bPlot, 1);
    // The player is removed with no call that ends the cutscene, so the restoring must happen as
    // part of the removal.
    m_app.GetInternal()->RemovePlayerFromGame(m_app.GetInternal()->GetPlayerByObjectId(l_pHero->m_idSelf));
    EXPECT_EQ(l_pHero->m_bPlot, 0);
    EXPECT_EQ(l_pHero->m_bCutsceneMode, 0);
}

TEST_F(PlayerCommandsTest, PortalsOnlyInARunningMultiplayerGameAndThePasswordOnlyToThePlayer)
{
    CQDSCreature* l_pHero = Hero(6);
    const std::vector<Arg> l_args{O(l_pHero->m_idSelf), S("host:5121"), S("secret"), S("wp_in"), I(1)};
    Call(474, l_args);  // single player
    EXPECT_TRUE(m_message.Portals().empty());
    EXPECT_EQ(l_pHero->m_nPortalState, 0);
    m_manager.m_bMultiplayer = true;
    // Multiplayer alone is not enough: in server state 1 the creature's portal state advances to 1
    // but no message goes out. The same call in state 2 sends the message and takes the portal
    // state to 2.
    m_app.GetInternal()->m_nServerState = 1;
    Call(474, l_args);
    EXPECT_TRUE(m_message.Portals().empty());
    EXPECT_EQ(l_pHero->m_nPortalState, 1);
    m_app.GetInternal()->m_nServerState = 2;
    Call(474, l_args);
    EXPECT_EQ(m_message.Portals(), (std::vector<std::string>{"Portal 6 host:5121 secret wp_in 1"}));
    EXPECT_EQ(l_pHero->m_nPortalState, 2);
    // The password has to reach the player in the portal message, but it must not turn up in any
    // trace line.
    for (const std::string& r_line : m_traces) {
        EXPECT_EQ(r_line.find("secret"), std::string::npos) << r_line;
    }
}

TEST_F(PlayerCommandsTest, OnlyAnUnprotectedPlayerIsDropped)
{
    CQDSCreature* l_pHero = Hero(1);
    CQDSCreature* l_pGuarded = Hero(2);
    m_app.GetInternal()->GetPlayerByObjectId(l_pGuarded->m_idSelf)->m_bProtected = 1;
    // Neither a protected player nor a creature without a player leads to an event. Only the last
    // call does, so the queue must hold exactly one, and it names the hero.
    Call(565, {O(l_pGuarded->m_idSelf)});
    Call(565, {O(NewCreature()->m_idSelf)});
    EXPECT_TRUE(Events().empty());
    Call(565, {O(l_pHero->m_idSelf)});
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0]->m_nEventId, 27);
    EXPECT_EQ(Events()[0]->m_oidObject, l_pHero->m_idSelf);
}

TEST_F(PlayerCommandsTest, AutoSaveOnlyInASinglePlayerGameWithAPlacedCreature)
{
    CQDSCreature* l_pHero = Hero(1);
    // The hero has no area yet, so the request is refused even in single player. The request flag
    // is not reset between the calls, so both refusals must come before the call that succeeds.
    Call(512, {});
    EXPECT_FALSE(m_app.GetInternal()->m_bSinglePlayerAutoSaveRequested);
    NewArea(0x300);
    l_pHero->m_oidArea = 0x300;
    m_manager.m_bMultiplayer = true;
    Call(512, {});
    EXPECT_FALSE(m_app.GetInternal()->m_bSinglePlayerAutoSaveRequested);
    m_manager.m_bMultiplayer = false;
    Call(512, {});
    EXPECT_TRUE(m_app.GetInternal()->m_bSinglePlayerAutoSaveRequested);
    Call(719, {O(0x4444)});
    EXPECT_FALSE(m_app.GetInternal()->m_bCharacterExportRequested);
    Call(719, {O(l_pHero->m_idSelf)});
    EXPECT_TRUE(m_app.GetInternal()->m_bCharacterExportRequested);
    // The export target is the player's id, 1 as given to Hero, and not the creature's object id.
    EXPECT_EQ(m_app.GetInternal()->m_nCharacterExportTarget, 1u);
}

}  // namespace
}  // namespace qdv::test
