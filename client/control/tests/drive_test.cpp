// The keyboard drive under the test's clock: what is sent when, the drive-flags byte, turning on
// the spot, facing in tenths, the attack-mode step, the held-click repeat and the "fps" readout.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "controlfixture.h"

namespace qdv::test {
namespace {

// The major number shared by the messages checked here: minor 29 is a drive, 28 a turn on the
// spot, 33 the stop and 1 a move to a point.
constexpr uint8_t kInput = 6;

// The decoded fields of one drive message. The facing is in tenths of a degree, and the flags byte
// holds the movement bits listed in the DriveFlags table.
struct Drive {
    float x;
    float y;
    uint16_t facing;
    uint8_t sequence;
    uint8_t flags;
};

// The reads must follow the order of the fields in the message, since the reader just moves
// forward; skipping one would shift the values after it.
Drive ReadDrive(const RecordedMessage& a_message)
{
    RecordedMessageReader l_reader(a_message);
    Drive l_drive{};
    l_drive.x = l_reader.ReadFloat();
    l_drive.y = l_reader.ReadFloat();
    // Twelve bits hold 0 to 4095, enough for the largest facing, 3599.
    l_drive.facing = l_reader.ReadWord(12);
    l_drive.sequence = l_reader.ReadByte();
    l_drive.flags = l_reader.ReadByte();
    return l_drive;
}

class DriveTest : public ControlTest {
protected:
    // One input action now.
    void Act(int32_t a_nAction, int32_t a_nValue) { In().HandleInputAction(a_nAction, a_nValue, 0); }
    // Returns the drives sent since the test began. Nothing clears them in between, so the tests
    // compare growing totals.
    std::vector<RecordedMessage> Drives() const { return m_pMessage->Sent(kInput, 29); }
};

TEST_F(DriveTest, ForwardSendsAtOnceThenEvery500MsWithAPredictionAt250)
{
    // The value 1 presses the key and 0 releases it. A pressed key stays held over later updates,
    // so one call is enough for the whole test.
    Act(89, 1);
    In().UpdateDrive();
    ASSERT_EQ(Drives().size(), 1u);
    const Drive l_first = ReadDrive(Drives()[0]);
    EXPECT_EQ(l_first.flags, 1);
    EXPECT_EQ(l_first.sequence, 1);
    EXPECT_FLOAT_EQ(l_first.x, 10.0f);
    EXPECT_FLOAT_EQ(l_first.y, 20.0f);
    // Kept to tell passes from sends: a prediction pass moves this time on but puts no message on
    // the wire.
    const uint64_t l_nFirstPass = In().m_nLastDrivePass;

    Advance(100);
    In().UpdateDrive();
    EXPECT_EQ(In().m_nLastDrivePass, l_nFirstPass) << "no pass before 250 ms";
    Advance(150);
    In().UpdateDrive();
    EXPECT_EQ(Drives().size(), 1u);
    // The pass time counts microseconds while Advance takes milliseconds, so 250 ms appear as
    // 250000.
    EXPECT_EQ(In().m_nLastDrivePass, l_nFirstPass + 250000) << "the prediction pass";
    Advance(250);
    In().UpdateDrive();
    ASSERT_EQ(Drives().size(), 2u);
    // The first send had sequence 1, the prediction at 250 ms took 2, and the send at 500 ms
    // therefore carries 3.
    EXPECT_EQ(ReadDrive(Drives()[1]).sequence, 3) << "the prediction pass advanced the sequence too";
}

// A set of keys, pressed in the listed order and all held, with the flags byte that one update
// must send for them.
struct FlagsCase {
    const char* name;
    std::vector<int32_t> actions;
    int32_t mustWalk;
    // -1: nothing is sent.
    int32_t flags;
};

void PrintTo(const FlagsCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class DriveFlags : public DriveTest, public ::testing::WithParamInterface<FlagsCase> {};

TEST_P(DriveFlags, TheKeysHeldMakeTheFlagsByte)
{
    const FlagsCase& r_case = GetParam();
    // Set before the update, because it changes what the run key yields: 3 normally, but 1 for a
    // creature that must walk.
    m_pCreature->m_bMustWalk = r_case.mustWalk;
    for (int32_t l_nAction : r_case.actions) {
        Act(l_nAction, 1);
    }
    In().UpdateDrive();
    if (r_case.flags < 0) {
        EXPECT_TRUE(Drives().empty());
        return;
    }
    ASSERT_EQ(Drives().size(), 1u);
    EXPECT_EQ(ReadDrive(Drives()[0]).flags, r_case.flags);
}

// Walking sets 0x01, going back 0x02, and running gives 3. Strafing left is 0x04, right 0x08, and
// turning left 0x10, so walking with a right strafe and a left turn makes 0x19. Opposite keys
// cancel: two strafes leave nothing to send, while two turns leave just the walk.
INSTANTIATE_TEST_SUITE_P(Keys, DriveFlags,
                         ::testing::Values(FlagsCase{"Walk", {89}, 0, 1}, FlagsCase{"Run", {90}, 0, 3},
                                           FlagsCase{"RunWithWalkOnly", {90}, 1, 1}, FlagsCase{"Back", {91}, 0, 2},
                                           FlagsCase{"RunBeatsBack", {91, 90}, 0, 3},
                                           FlagsCase{"StrafeLeft", {87}, 0, 0x04},
                                           FlagsCase{"WalkStrafeRightTurnLeft", {89, 88, 92}, 0, 0x01 | 0x08 | 0x10},
                                           FlagsCase{"BothStrafesSendNothing", {87, 88}, 0, -1},
                                           FlagsCase{"BothTurnsWithWalk", {89, 92, 93}, 0, 1}),
                         [](const ::testing::TestParamInfo<FlagsCase>& a_info) { return a_info.param.name; });

TEST_F(DriveTest, FacingGoesInTenthsOfADegree)
{
    m_pCreature->m_vOrientation = Vector{0.0f, -1.0f, 0.0f};
    Act(89, 1);
    In().UpdateDrive();
    ASSERT_EQ(Drives().size(), 1u);
    // The direction (0, -1) lies at 270 degrees counted from the x axis, which makes 2700 tenths.
    EXPECT_EQ(ReadDrive(Drives()[0]).facing, 2700);
    // A facing a hair below a full turn still reads as 0..3599.
    m_pCreature->m_vOrientation = Vector{1.0f, -0.0f, 0.0f};
    // A full 500 ms are needed for a second message; at 250 ms there would be just a prediction.
    Advance(500);
    In().UpdateDrive();
    ASSERT_EQ(Drives().size(), 2u);
    // 3600 would also fit the twelve bits, so the reader would not notice a full turn that failed
    // to wrap to 0.
    EXPECT_LT(ReadDrive(Drives()[1]).facing, 3600);
}

TEST_F(DriveTest, TurningWhileIdleTurnsThirtyDegreesAPassAndSaysSo)
{
    Act(92, 1);
    In().UpdateDrive();
    ASSERT_EQ(m_pMessage->Count(kInput, 28), 1u);
    RecordedMessageReader l_reader(m_pMessage->Sent(kInput, 28)[0]);
    // The message carries a direction and not an angle. From a start along the x axis, one pass of
    // 30 degrees gives the cosine and sine of 30; 57.29578 converts degrees to radians.
    EXPECT_NEAR(l_reader.ReadFloat(), std::cos(30.0 / 57.29578), 1e-5);
    EXPECT_NEAR(l_reader.ReadFloat(), std::sin(30.0 / 57.29578), 1e-5);
    EXPECT_NEAR(m_pCreature->m_vStationaryFacing.y, 0.5f, 1e-5);
    Advance(100);
    In().UpdateDrive();
    EXPECT_EQ(m_pMessage->Count(kInput, 28), 1u);
    // Together with the 100 ms before, this reaches the 250 ms of a pass, so the second turn is
    // sent now and not earlier.
    Advance(150);
    In().UpdateDrive();
    EXPECT_EQ(m_pMessage->Count(kInput, 28), 2u);
    EXPECT_TRUE(Drives().empty());

    // A creature in a movement animation does not turn on the spot.
    m_pCreature->m_nAnimation = 4;
    // A further pass is due by the clock, so the movement animation alone accounts for the
    // unchanged count.
    Advance(250);
    In().UpdateDrive();
    EXPECT_EQ(m_pMessage->Count(kInput, 28), 2u);
}

TEST_F(DriveTest, ReleasingAMovingKeySendsTheStopAndTurnKeysDoNot)
{
    Act(89, 1);
    Act(89, 0);
    // No update ran between press and release, so the stop comes from handling the key itself and
    // does not wait for a pass.
    EXPECT_EQ(m_pMessage->Count(kInput, 33), 1u);
    EXPECT_EQ(In().m_nForwardPressTime, 0u);
    Act(92, 1);
    Act(92, 0);
    EXPECT_EQ(m_pMessage->Count(kInput, 33), 1u);
}

TEST_F(DriveTest, ForwardInAttackModeStepsHalfAUnitAheadOnceThenDrives)
{
    m_pCreature->m_nStanceByte = CQDCCreature::kActionModeAttack;
    Act(89, 1);
    In().UpdateDrive();
    ASSERT_EQ(m_pMessage->Count(kInput, 1), 1u);
    EXPECT_TRUE(Drives().empty());
    RecordedMessageReader l_reader(m_pMessage->Sent(kInput, 1)[0]);
    EXPECT_EQ(l_reader.ReadObjectId(), kArea);
    // The creature stands at (10, 20) facing along x, so half a unit ahead is (10.5, 20).
    EXPECT_FLOAT_EQ(l_reader.ReadFloat(), 10.5f);
    EXPECT_FLOAT_EQ(l_reader.ReadFloat(), 20.0f);
    // The key is still held and the stance has not changed. When the next full send is due, the
    // step is not repeated and an ordinary drive goes out.
    Advance(500);
    In().UpdateDrive();
    EXPECT_EQ(m_pMessage->Count(kInput, 1), 1u);
    EXPECT_EQ(Drives().size(), 1u);
}

TEST_F(DriveTest, NoDriveWithoutTheServersPermissions)
{
    m_pCreature->m_bClientWalk = 0;
    Act(89, 1);
    In().UpdateDrive();
    m_pCreature->m_bClientWalk = 1;
    // The second permission is taken away as the first returns, so either one missing is enough to
    // stop the drive. The prediction step refuses as well and returns 0.
    m_pCreature->m_nMovementWord = 0;
    In().UpdateDrive();
    EXPECT_TRUE(Drives().empty());
    EXPECT_EQ(In().PredictDriveStep(1), 0);
}

TEST_F(DriveTest, DelayNextDriveSendMovesTheNextFullSend)
{
    Act(89, 1);
    In().UpdateDrive();
    Advance(300);
    // The next full send was due at 500 ms; an argument of 0 makes it due now, at 300 ms.
    In().DelayNextDriveSend(0.0f);
    In().UpdateDrive();
    EXPECT_EQ(Drives().size(), 2u) << "due at once";
    // An argument of 1 puts the send a whole interval away: 499 ms are too early, and one more
    // millisecond releases it.
    In().DelayNextDriveSend(1.0f);
    Advance(499);
    In().UpdateDrive();
    EXPECT_EQ(Drives().size(), 2u);
    Advance(1);
    In().UpdateDrive();
    EXPECT_EQ(Drives().size(), 3u);
}

TEST_F(DriveTest, AHeldSelectButtonRepeatsAfterItsDelay)
{
    In().m_bSelectHeld = 1;
    // The press time is stored in 32 bits and taken from the test's clock, so the delay is
    // measured from this moment: 199 ms keep the ordinary click, 200 ms turn it into a repeat.
    In().m_nSelectPressTime = static_cast<uint32_t>(m_clock.m_nValue);
    Advance(199);
    In().ProcessInput();
    EXPECT_EQ(In().m_nClickMode, CQDClientAppInternal::kClickOrdinary);
    Advance(1);
    In().ProcessInput();
    EXPECT_EQ(In().m_nClickMode, CQDClientAppInternal::kClickRepeat);
}

TEST_F(DriveTest, TheFrameRateReadoutKeepsItsRateOnAFrameOfNoLength)
{
    In().m_pWorldTimer->Update();
    Advance(20);
    In().m_pWorldTimer->Update();
    EXPECT_STREQ(In().ReadFrameRate().CStr(), "50.0 (0.0) ( 0.02000)");
    // The clock has not moved since the last update, so this frame has length zero and no rate can
    // be divided from it. The text keeps the 20 ms frame, 1 / 0.02 = 50.
    In().m_pWorldTimer->Update();
    EXPECT_STREQ(In().ReadFrameRate().CStr(), "50.0 (0.0) ( 0.02000)");
}

}  // namespace
}  // namespace qdv::test
