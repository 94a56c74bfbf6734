// The requests of a player on its way into the game: character choice, saves and loads, the
// character list and the readiness reports.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "gamerules/qdplayoptions.h"
#include "handlerfixture.h"
#include "serverapp/qdappmanager.h"
#include "servermodule/gamesaves.h"

namespace qdv::test {
namespace {

using LoginRequests = HandlerTest;

// The game masters' party bar refresh.
constexpr uint8_t kPartyBarRefresh = 9;

// The index -1 is set by hand to stand for a player without a saved entry. The request still
// counts as handled and gives 1; the single reply, login minor 16, sends the client back.
TEST_F(LoginRequests, CarriedChoiceWithoutASavedEntryGoesBackToTheChoice)
{
    Player(kAnn)->m_nPlayerListIndex = -1;
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_LOGIN, 15)), 1);
    ASSERT_EQ(m_message.sent.size(), 1u);
    EXPECT_TRUE(m_message.WasSent(kAnn, QD_MAJOR_LOGIN, 16));
}

TEST_F(LoginRequests, UploadLengthsAreHeldAgainstTheCapAndTheBytesLeft)
{
    struct Case {
        const char* name;
        uint32_t claimed;
        uint32_t present;
    };
    // The first case claims 64 bytes and brings 8. The second claims 0xFFFFFFF0, to which adding
    // 16 gives 0 in 32 bits, so the length must be compared with the bytes left and not added to a
    // read position first.
    for (const Case& l_case : {Case{"BeyondTheBytes", 64, 8}, Case{"BeyondTheCap", 0xFFFFFFF0u, 8}}) {
        SCOPED_TRACE(l_case.name);
        const int l_nResult = Send(kAnn, Request(QD_MAJOR_LOGIN, 1, [&](CQDSMessage& r_message) {
                                       r_message.WriteDword(l_case.claimed);
                                       for (uint32_t i = 0; i < l_case.present; ++i) {
                                           r_message.WriteByte(0x41);
                                       }
                                   }));
        EXPECT_EQ(l_nResult, 0);
        EXPECT_TRUE(m_message.sent.empty());
        EXPECT_EQ(Player(kAnn)->GetGameObject(), nullptr);
    }
}

TEST_F(LoginRequests, ASecondLoadWhileOneIsPendingIsRefusedWithoutAReply)
{
    // The permission is granted so that the pending load is the only thing left to refuse this
    // request.
    Player(kAnn)->m_bIsPrimaryPlayer = 1;
    g_pAppManager->GetLoadSaveRequest()->m_bPending = 1;
    const auto l_load = Request(QD_MAJOR_MODULE, 5, [](CQDSMessage& r_message) {
        r_message.WriteDword(1);
        r_message.WriteString(CTavString("first"));
        r_message.WriteString(CTavString("module"));
        r_message.WriteBool(0);
    });
    EXPECT_EQ(Send(kAnn, l_load), 0);
    EXPECT_TRUE(m_message.sent.empty());
    // The flag must be cleared before the next attempt, or the refusal of kBob could come from the
    // pending load instead of from the missing permission.
    g_pAppManager->GetLoadSaveRequest()->m_bPending = 0;

    // Without the permission nothing is answered either.
    EXPECT_EQ(Send(kBob, l_load), 0);
    EXPECT_TRUE(m_message.sent.empty());
}

// One save request and its outcome. The three strings go into the message in the order save,
// module, previous, and accepted decides both the expected result and whether a save may have
// started.
struct SaveCase {
    const char* name;
    const char* save;
    const char* module;
    const char* previous;
    bool accepted;
};

// Cases are listed by name.
void PrintTo(const SaveCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class SaveNames : public HandlerTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveNames, OnlyPlainNamesAndSaveFoldersReachTheSave)
{
    const SaveCase& r_case = GetParam();
    Player(kAnn)->m_bIsPrimaryPlayer = 1;
    const int l_nResult = Send(kAnn, Request(QD_MAJOR_MODULE, 4, [&](CQDSMessage& r_message) {
                                   r_message.WriteDword(7);
                                   r_message.WriteString(CTavString(r_case.save));
                                   r_message.WriteString(CTavString(r_case.module));
                                   r_message.WriteString(CTavString(r_case.previous));
                               }));
    EXPECT_EQ(l_nResult, r_case.accepted ? 1 : 0);
    // The slot number 7 is padded to six digits, so the Plain case expects "SAVES:000007 - Evening
    // chapter1". A refused case expects an empty string: the result 0 is not enough, no save may
    // have been started either.
    EXPECT_EQ(m_server.StartedSave(), r_case.accepted ? std::string("SAVES:000007 - ") + r_case.save + " " + r_case.module
                                             : std::string());
}

// Each row differs from Plain in one field, so a failing row points to the check of that field.
// The last row begins like a proper save folder, with a number and a dash, and shows that a good
// beginning does not excuse the rest. The row names become test names, so they must be unique and
// without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveNames,
    ::testing::Values(SaveCase{"Plain", "Evening", "chapter1", "", true},
                      SaveCase{"ReplacesASave", "Evening", "chapter1", "000003 - Morning", true},
                      SaveCase{"ParentFolder", "../x", "chapter1", "", false},
                      SaveCase{"Separator", "a/b", "chapter1", "", false},
                      SaveCase{"BackSlash", "a\\b", "chapter1", "", false},
                      SaveCase{"Drive", "C:x", "chapter1", "", false},
                      SaveCase{"Empty", "", "chapter1", "", false},
                      SaveCase{"ControlCharacter", "a\tb", "chapter1", "", false},
                      SaveCase{"TooLong", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "chapter1", "",
                               false},
                      SaveCase{"ModuleLeavesTheFolder", "Evening", "../../etc", "", false},
                      SaveCase{"ReplacesSomethingElse", "Evening", "chapter1", "modules", false},
                      SaveCase{"ReplacesOutsideSaves", "Evening", "chapter1", "000003 - ../../x", false}),
    [](const ::testing::TestParamInfo<SaveCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(LoginRequests, AFinishedSaveTakesThePlaceOfTheSaveItReplaces)
{
    m_server.Module("chapter1");
    // The old save must exist before the request, otherwise its absence at the end would prove
    // nothing.
    ASSERT_TRUE(m_server.Install().MakeDir("saves/000003 - Morning"));
    Player(kAnn)->m_bIsPrimaryPlayer = 1;
    ASSERT_EQ(Send(kAnn, Request(QD_MAJOR_MODULE, 4, [](CQDSMessage& r_message) {
                  r_message.WriteDword(7);
                  r_message.WriteString(CTavString("Evening"));
                  r_message.WriteString(CTavString("chapter1"));
                  r_message.WriteString(CTavString("000003 - Morning"));
              })),
              1);
    ASSERT_EQ(m_server.StartedSave(), "SAVES:000007 - Evening chapter1");
    CQDLoadSaveRequest* l_pRequest = g_pAppManager->GetLoadSaveRequest();
    // The save is completed over repeated calls. The loop ends when it is finished, when a failure
    // reason is set, or after eight calls, so a save that never finishes cannot hang the test and
    // is left to the folder checks below.
    for (int i = 0; i < 8 && l_pRequest->m_bFinished == 0 && l_pRequest->m_nFailureReason == 0; ++i) {
        game_saves::FinishSaveStep(&Server());
    }
    EXPECT_EQ(l_pRequest->m_nFailureReason, 0);
    EXPECT_TRUE(std::filesystem::is_directory(m_server.Install().Path("saves/000007 - Evening")));
    EXPECT_FALSE(std::filesystem::exists(m_server.Install().Path("saves/000003 - Morning")));
}

TEST_F(LoginRequests, ALoadOfSlotMinusOneNamesTheWholeFolder)
{
    Player(kAnn)->m_bIsPrimaryPlayer = 1;
    // A folder that lost its slot number, as players rename them; it holds no archive of the module.
    ASSERT_TRUE(m_server.Install().MakeDir("saves/Old game"));
    const auto l_load = [](uint32_t a_nSlot) {
        return [=](CQDSMessage& r_message) {
            r_message.WriteDword(a_nSlot);
            r_message.WriteString(CTavString("Old game"));
            r_message.WriteString(CTavString("chapter1"));
            r_message.WriteBool(0);
        };
    };
    // As a signed 32-bit number 0xFFFFFFFF is -1, the slot of a folder without a number. The
    // result is not looked at, because the load fails in both calls; the log tells for what
    // reason.
    Send(kAnn, Request(QD_MAJOR_MODULE, 5, l_load(0xFFFFFFFFu)));
    // A load still marked as pending would refuse the next request before its slot number is
    // looked at, and the second log line would be missing.
    g_pAppManager->GetLoadSaveRequest()->m_bPending = 0;
    // 0x7FFFFFFF is 2147483647, positive when read as signed, so it is not taken for -1 and must
    // fail against the upper limit of 999999.
    Send(kAnn, Request(QD_MAJOR_MODULE, 5, l_load(0x7FFFFFFFu)));
    const std::string l_sLog = m_server.Install().ReadFile("logs/testLog1.txt");
    EXPECT_NE(l_sLog.find("Saved game not loaded: Old game: the folder holds no saved game chapter1.sav"),
              std::string::npos)
        << "slot -1 looks for the folder of that name\n" << l_sLog;
    EXPECT_NE(l_sLog.find("save numbers run from 0 to 999999"), std::string::npos)
        << "a slot beyond the save numbers is refused as one\n" << l_sLog;
}

TEST_F(LoginRequests, SavesNeedThePermissionAndAWholeMessage)
{
    const auto l_save = [](bool a_bPadded) {
        return Request(QD_MAJOR_MODULE, 4, [a_bPadded](CQDSMessage& r_message) {
            r_message.WriteDword(1);
            r_message.WriteString(CTavString("Evening"));
            r_message.WriteString(CTavString("chapter1"));
            r_message.WriteString(CTavString(""));
            // The padded message has all its fields right and one byte too many, so only a check
            // for unread bytes at the end can refuse it.
            if (a_bPadded) {
                r_message.WriteByte(9);
            }
        });
    };
    // The two refusals are kept apart: first a whole message without the permission, then the
    // permission with a padded message. Each attempt has one reason to fail.
    EXPECT_EQ(Send(kBob, l_save(false)), 0);
    Player(kBob)->m_bIsPrimaryPlayer = 1;
    EXPECT_EQ(Send(kBob, l_save(true)), 0);
    EXPECT_EQ(m_server.StartedSave(), "");
    // A game master may save too.
    EXPECT_EQ(Send(kMaster, l_save(false)), 1);
    EXPECT_EQ(m_server.StartedSave(), "SAVES:000001 - Evening chapter1");
    // The answer is the save's own: a second one while the first is under way did not start.
    EXPECT_EQ(Send(kMaster, l_save(false)), 0);
}

TEST_F(LoginRequests, StartingTheGameTakesAMessageWithoutFields)
{
    // A single byte after the header is enough for a refusal, and the same request without it is
    // accepted below.
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_MODULE, 7, [](CQDSMessage& r_message) { r_message.WriteByte(1); })), 0);
    EXPECT_TRUE(m_message.sent.empty());
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_MODULE, 7)), 1);
}

TEST_F(LoginRequests, CharacterListWithoutAModuleIsRecordedOnce)
{
    ASSERT_EQ(m_server.App().GetServerState(), QD_SERVER_STATE_IDLE);
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_CHAR_LIST, 1)), 1);
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_CHAR_LIST, 1)), 1);
    EXPECT_EQ(Send(kBob, Request(QD_MAJOR_CHAR_LIST, 1)), 1);
    const CTavArrayList<int32_t>& r_waiters = Server().m_lstCharacterListWaiters;
    // Three requests leave two entries, in the order of first asking. The repeated request of kAnn
    // is accepted with 1 but must not add her again, or she would be served twice.
    ASSERT_EQ(r_waiters.num, 2);
    EXPECT_EQ(r_waiters[0], kAnn);
    EXPECT_EQ(r_waiters[1], kBob);
    EXPECT_TRUE(m_message.sent.empty());
}

TEST_F(LoginRequests, AreaLoadedOutsideARunningGameOnlyEntersTheGame)
{
    MakeCreature(kAnn);
    // The state is set to loading by hand, so that the change to in-game can be seen to come from
    // the area report.
    Player(kAnn)->m_nLoginState = CQDSPlayer::LOGIN_LOADING;
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_AREA, 3)), 1);
    EXPECT_EQ(Player(kAnn)->m_nLoginState, CQDSPlayer::LOGIN_IN_GAME);
    EXPECT_TRUE(m_message.sent.empty());
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_AREA, 2)), 0);
}

TEST_F(LoginRequests, AreaLoadedInARunningGameAnnouncesThePlayer)
{
    MakeCreature(kAnn);
    Server().m_nServerState = QD_SERVER_STATE_MODULE_RUNNING;
    Player(kAnn)->m_nLoginState = CQDSPlayer::LOGIN_LOADING;
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_AREA, 3)), 1);
    EXPECT_TRUE(m_message.WasSent(-9, QD_MAJOR_PLAYER_LIST, 2));
    EXPECT_TRUE(m_message.WasSent(-10, QD_MAJOR_PLAYER_LIST, 2));
    EXPECT_TRUE(m_message.WasSent(kAnn, QD_MAJOR_PLAYER_LIST, 1));
    EXPECT_TRUE(m_message.WasSent(-10, QD_MAJOR_DUNGEON_MASTER, kPartyBarRefresh));
    // WasSent only tells that a message is among those sent. The count adds that the refresh went
    // out a single time.
    EXPECT_EQ(m_message.Count(QD_MAJOR_DUNGEON_MASTER, kPartyBarRefresh), 1u);
}

// A player entering the running game is announced once: at its module-ready report, not again
// when its area has loaded; the next entry (another module) is announced again.
TEST_F(LoginRequests, ModuleReadyThenAreaLoadedAnnouncesThePlayerOnce)
{
    MakeCreature(kAnn);
    Server().m_nServerState = QD_SERVER_STATE_MODULE_RUNNING;
    // Each pass plays one entry into the game, and setting the login state back to loading begins
    // the next. Whatever remembers that the player was announced must be reset between entries, or
    // the second pass would count no messages.
    for (int l_nEntry = 0; l_nEntry < 2; ++l_nEntry) {
        m_message.sent.clear();
        Player(kAnn)->m_nLoginState = CQDSPlayer::LOGIN_LOADING;
        EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_MODULE, 2)), 1);
        // The area report follows the module report that already made the announcement. It must
        // still move the player into the game, but without sending the player lists again.
        EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_AREA, 3)), 1);
        EXPECT_EQ(Player(kAnn)->m_nLoginState, CQDSPlayer::LOGIN_IN_GAME);
        EXPECT_EQ(m_message.Count(QD_MAJOR_PLAYER_LIST, 1), 1u) << "entry " << l_nEntry;
        EXPECT_EQ(m_message.Count(QD_MAJOR_PLAYER_LIST, 2), 2u) << "entry " << l_nEntry;  // to -9 and -10
    }
}

TEST_F(LoginRequests, ModuleReadyOnlyActsForAPlayerLoadingIntoARunningGame)
{
    // The result is 1 here and also further down where the player is placed. Only m_bPlaced and
    // the sent messages tell a report that was acted on from one that was merely accepted.
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_MODULE, 2)), 1);
    EXPECT_EQ(Player(kAnn)->m_bPlaced, 0);
    EXPECT_TRUE(m_message.sent.empty());

    Server().m_nServerState = QD_SERVER_STATE_MODULE_RUNNING;
    Player(kAnn)->m_nLoginState = CQDSPlayer::LOGIN_LOADING;
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_MODULE, 2)), 1);
    EXPECT_EQ(Player(kAnn)->m_bPlaced, 1);
    EXPECT_TRUE(m_message.WasSent(-9, QD_MAJOR_PLAYER_LIST, 2));
    EXPECT_TRUE(m_message.WasSent(kAnn, QD_MAJOR_PLAYER_LIST, 1));
    EXPECT_TRUE(m_message.WasSent(-10, QD_MAJOR_DUNGEON_MASTER, kPartyBarRefresh));
    EXPECT_EQ(m_message.Count(QD_MAJOR_DUNGEON_MASTER, kPartyBarRefresh), 1u);
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_MODULE, 9)), 0);
}

TEST_F(LoginRequests, PlayModuleCharacterListIsFollowedAndLeft)
{
    CQDSCreature* l_pBob = MakeCreature(kBob);
    // Request 1 both sets the flag that keeps the player following the list and answers at once
    // with the list message, minor 3. Request 2 clears the flag again.
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_PLAY_MODULE_CHARACTER_LIST, 1)), 1);
    EXPECT_EQ(Player(kAnn)->m_bWantsCharacterList, 1);
    EXPECT_TRUE(m_message.WasSent(kAnn, QD_MAJOR_PLAY_MODULE_CHARACTER_LIST, 3));
    EXPECT_EQ(m_message.sent.size(), 1u);
    (void)l_pBob;
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_PLAY_MODULE_CHARACTER_LIST, 2)), 1);
    EXPECT_EQ(Player(kAnn)->m_bWantsCharacterList, 0);
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_PLAY_MODULE_CHARACTER_LIST, 3)), 0);
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_CHARACTER_DOWNLOAD, 2)), 0);
    // A player whose character came from nowhere gets no answer to a download request.
    m_message.sent.clear();
    EXPECT_EQ(Send(kBob, Request(QD_MAJOR_CHARACTER_DOWNLOAD, 1)), 0);
    EXPECT_TRUE(m_message.sent.empty());
}

TEST_F(LoginRequests, AGameMastersUploadTellsThatGameMasterAloneTheDifficulty)
{
    constexpr int32_t kOtherMaster = 4;
    // A second game master is admitted so that a message sent to every game master would be
    // noticed.
    m_server.Admit(kOtherMaster, "Gm2", false, true, false);
    Server().m_pServerOptions->m_nDifficultyLevel = 3;
    // The length says 2 and two bytes follow, so the upload is not refused for its length. The
    // results of the sends are ignored; the tests look only at who is told the difficulty.
    const auto l_upload = [](uint8_t a_nMinor) {
        return Request(QD_MAJOR_LOGIN, a_nMinor, [](CQDSMessage& r_message) {
            r_message.WriteDword(2);
            r_message.WriteByte(0);
            r_message.WriteByte(0);
        });
    };
    // Two conditions are tested one at a time: an ordinary player with upload kind 4, then a game
    // master with kind 4, then the game master with kind 1. Only the middle one, where both
    // conditions hold, may send minor 17.
    Send(kAnn, l_upload(4));
    EXPECT_FALSE(m_message.WasSent(kAnn, QD_MAJOR_DUNGEON_MASTER, 17));
    m_message.sent.clear();
    Send(kMaster, l_upload(4));
    EXPECT_TRUE(m_message.WasSent(kMaster, QD_MAJOR_DUNGEON_MASTER, 17));
    EXPECT_FALSE(m_message.WasSent(kOtherMaster, QD_MAJOR_DUNGEON_MASTER, 17)) << "not a message to every game master";
    // Without emptying the list, the message from the upload before would still be found and the
    // last check would fail.
    m_message.sent.clear();
    Send(kMaster, l_upload(1));
    EXPECT_FALSE(m_message.WasSent(kMaster, QD_MAJOR_DUNGEON_MASTER, 17)) << "only the game master's upload kind";
}

}  // namespace
}  // namespace qdv::test
