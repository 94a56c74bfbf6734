// The two pause kinds: the clock each object follows, the exempt lists, and the re-alignment of
// the clocks when a kind ends.
#include "gamerules/qdworldtimer.h"
#include "playerworld.h"

namespace qdv::test {
namespace {

// Checks how three clocks, for the world, the first pause kind and the second, run or stand still
// as pause flags are set and cleared. Pass plays the part of a frame: it moves the test clock and
// then updates only the timers that the current flags let run. Now turns a timer's day and time
// into one number, and PauseMessages turns the messages sent to players into short lines to
// compare. One test sets the flags directly to check the choice of timer, and the other goes
// through the pause calls to check messages and the alignment of the clocks.
class ServerPauseTest : public PlayerWorldTest {
protected:
    // Game milliseconds of a clock as one number.
    static uint64_t Now(CQDWorldTimer* a_pTimer)
    {
        uint32_t l_nDay = 0;
        uint32_t l_nTime = 0;
        a_pTimer->GetWorldTime(&l_nDay, &l_nTime);
        // The cast comes before the multiplication, so the product is formed in 64 bits. With the
        // day included, the value keeps rising past midnight.
        return static_cast<uint64_t>(l_nDay) * a_pTimer->GetMillisecondsPerDay() + l_nTime;
    }

    // Advances the clock and updates the timers as a frame does.
    void Pass(uint64_t a_nMilliseconds)
    {
        m_clock.AdvanceMicroseconds(a_nMilliseconds * 1000);
        // Either kind stops the world timer, but only the second stops the first pause timer. The
        // second pause timer is updated in every frame.
        if (!m_pServer->TestPauseFlags(QD_PAUSE_FIRST | QD_PAUSE_SECOND)) {
            m_pServer->m_pWorldTimer->Update();
        }
        if (!m_pServer->TestPauseFlags(QD_PAUSE_SECOND)) {
            m_pServer->m_pFirstPauseTimer->Update();
        }
        m_pServer->m_pSecondPauseTimer->Update();
    }

    // The pause messages kept since the last clear: "player kind on|off exempt ids".
    std::vector<std::string> PauseMessages()
    {
        std::vector<std::string> l_out;
        for (const SentMessage& r_message : Sent().Of(QD_MAJOR_MODULE, 9)) {
            BodyReader l_body(r_message);
            // Reading moves through the body, so the order must stay kind, on or off, count, then
            // ids.
            const uint32_t l_nKind = l_body->ReadByte(2);
            std::string l_sLine = std::to_string(r_message.player) + " " + std::to_string(l_nKind) +
                                  (l_body->ReadBool() ? " on" : " off");
            const uint16_t l_nCount = l_body->ReadWord();
            for (uint16_t i = 0; i < l_nCount; ++i) {
                char l_aId[16];
                // The mask clears the top bit of the id, so that the text matches the plain id in
                // hexadecimal.
                std::snprintf(l_aId, sizeof(l_aId), " %x", l_body->ReadDword() & 0x7fffffffu);
                l_sLine += l_aId;
            }
            l_out.push_back(l_sLine);
        }
        return l_out;
    }
};

TEST_F(ServerPauseTest, ActiveTimerFollowsTheFlagsAndTheLists)
{
    CServerTavAppInternal& r = *m_pServer;
    r.AddPauseExemptObject(0x10, 1);
    r.AddPauseExemptObject(0x10, 1);
    r.AddPauseExemptObject(0x20, 2);
    r.AddPauseExemptObject(0x30, 1);
    r.AddPauseExemptObject(0x30, 2);
    r.AddPauseExemptObject(0x40, 0);
    // Seven fewer lines would do for the count alone, but the calls above cover three cases:
    // repeating 0x10 adds nothing, 0x30 stands on both lists, and kind 0 puts 0x40 on neither.
    EXPECT_EQ(r.m_lstFirstPauseExempt.num, 2);
    EXPECT_EQ(r.m_lstSecondPauseExempt.num, 2);
    EXPECT_EQ(r.GetPauseExemptList(), nullptr);

    const struct {
        uint8_t flags;
        uint32_t id;
        CQDWorldTimer* expected;
        bool exempt;
    } l_aCases[] = {
        {0, 0x10, r.m_pWorldTimer, true},          {1, 0x10, r.m_pFirstPauseTimer, true},
        {1, 0x20, r.m_pWorldTimer, false},         {1, QD_OBJECT_INVALID, r.m_pWorldTimer, false},
        {2, 0x10, r.m_pWorldTimer, false},         {2, 0x20, r.m_pSecondPauseTimer, true},
        {3, 0x30, r.m_pSecondPauseTimer, true},    {3, 0x10, r.m_pWorldTimer, false},
    };
    for (const auto& l_case : l_aCases) {
        SCOPED_TRACE(testing::Message() << "flags " << int(l_case.flags) << " id " << l_case.id);
        // Set directly, so that no message goes out and no clock is aligned between the cases.
        r.m_nPauseFlags = l_case.flags;
        EXPECT_EQ(r.GetActiveTimer(l_case.id), l_case.expected);
        EXPECT_EQ(r.IsPauseExemptObject(l_case.id), l_case.exempt);
    }
    r.m_nPauseFlags = 3;
    // With both flags set, the second kind decides the state and the exempt list. That is why
    // 0x10, exempt only from the first kind, follows the world timer under flags 3.
    EXPECT_EQ(r.GetPauseState(), 2);
    EXPECT_EQ(r.GetPauseExemptList(), &r.m_lstSecondPauseExempt);
    r.m_nPauseFlags = 0;
    r.RemovePauseExemptObject(0x30, 2);
    r.RemovePauseExemptObject(0x99, 1);
    EXPECT_EQ(r.m_lstSecondPauseExempt.num, 1);
}

TEST_F(ServerPauseTest, EndingTheSecondKindUnderTheFirstKeepsTheWorldFrozen)
{
    CServerTavAppInternal& r = *m_pServer;
    CQDSCreature* l_pMaster = MakeCreature(nullptr);
    const uint32_t l_oidMaster = l_pMaster->m_idSelf;
    char l_aMaster[16];
    std::snprintf(l_aMaster, sizeof(l_aMaster), "%x", l_oidMaster);
    const std::string l_sMaster = l_aMaster;
    r.AddPauseExemptObject(0x10, 1);
    r.AddPauseExemptObject(l_oidMaster, 2);
    // A player in the game hears of each change.
    auto* l_pPlayer = new CQDSPlayer(3);
    l_pPlayer->m_nLoginState = CQDSPlayer::LOGIN_IN_GAME;
    r.AddPlayerToList(l_pPlayer);
    Pass(100);
    const uint64_t l_nWorldBefore = Now(r.m_pWorldTimer);

    r.SetPauseState(1, 1);
    r.SetPauseState(1, 1);  // already set: nothing, no message
    r.TogglePauseState(2);
    EXPECT_EQ(PauseMessages(), (std::vector<std::string>{"3 1 on 10", "3 2 on " + l_sMaster}));
    Pass(5000);
    EXPECT_EQ(Now(r.m_pWorldTimer), l_nWorldBefore);
    // Taken after the 5000 milliseconds, but the first pause timer stood still during them because
    // the second kind was on.
    const uint64_t l_nFirstBefore = Now(r.m_pFirstPauseTimer);
    const uint64_t l_nSecond = Now(r.m_pSecondPauseTimer);
    EXPECT_GE(l_nSecond, l_nFirstBefore + 5000);

    Sent().sent.clear();
    r.SetPauseState(2, 0);
    // The ids are those of the kind still in force, so the message that ends the second kind lists
    // 10 and not the master.
    EXPECT_EQ(PauseMessages(), (std::vector<std::string>{"3 2 off 10"}));
    EXPECT_EQ(r.GetPauseState(), 1);
    // The second kind's exempt object now follows the stopped world timer and took its time.
    EXPECT_EQ(r.GetActiveTimer(l_oidMaster), r.m_pWorldTimer);
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    r.m_pWorldTimer->GetWorldTime(&l_nDay, &l_nTime);
    EXPECT_EQ(l_pMaster->m_nLastUpdateDay, l_nDay);
    EXPECT_EQ(l_pMaster->m_nLastUpdateTime, l_nTime);

    Pass(3000);
    EXPECT_EQ(Now(r.m_pWorldTimer), l_nWorldBefore);
    // The first pause timer runs again for the first kind's exempt objects, from where it stood.
    EXPECT_EQ(r.GetActiveTimer(0x10), r.m_pFirstPauseTimer);
    EXPECT_EQ(Now(r.m_pFirstPauseTimer), l_nFirstBefore + 3000);

    r.SetPauseState(1, 0);
    Pass(2000);
    EXPECT_EQ(r.GetPauseState(), 0);
    // Only the last 2000 milliseconds count for the world; the 5000 and 3000 spent paused are
    // never made up.
    EXPECT_EQ(Now(r.m_pWorldTimer), l_nWorldBefore + 2000);
    // The first pause timer had run 3000 milliseconds during the pause that the world timer did
    // not, so equality shows that ending the pause brought the clocks together again.
    EXPECT_EQ(Now(r.m_pFirstPauseTimer), Now(r.m_pWorldTimer));
    EXPECT_EQ(Now(r.m_pSecondPauseTimer), Now(r.m_pWorldTimer));
}

}  // namespace
}  // namespace qdv::test
