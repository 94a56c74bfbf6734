// The camera from held keys: the pitch-up stop in its band, turn speed, zoom and the step flags.
#include "clientfixture.h"
#include "gamerules/qdworldtimer.h"
#include "tavinput/tavinput.h"

namespace qdv::test {
namespace {

class CameraTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        Internal().m_pModule = new CQDCModule();
        Internal().m_pWorldTimer = new CQDWorldTimer();
        Internal().m_pOptions = new CQDClientOptions();
        Program().m_pInput = std::make_unique<CTavInput>();
    }
    void TearDown() override
    {
        delete Internal().m_pModule;
        delete Internal().m_pWorldTimer;
        delete Internal().m_pOptions;
        Internal().m_pModule = nullptr;
        Internal().m_pWorldTimer = nullptr;
        Internal().m_pOptions = nullptr;
        ClientTest::TearDown();
    }

    // One frame of a_nMs.
    void Frame(uint32_t a_nMs)
    {
        m_clock.m_nValue += int64_t{a_nMs} * 1000;
        Internal().m_pWorldTimer->Update();
        App().UpdateCameraFromInput();
    }
    CQDCCameraControl& Camera() { return *Internal().m_pModule->GetCamera(); }
    int32_t* Held() { return Program().m_pInput->GetKeyState(); }
};

TEST_F(CameraTest, HeldPitchUpStopsOnceAtTheBandAndTheNextPressGoesOn)
{
    Internal().m_pWorldTimer->Update();
    Camera().m_fPitch = 60.0f;
    Held()[8] = 1;
    Frame(40);  // 60 + 75 x 0.04 = 63
    EXPECT_FLOAT_EQ(Camera().GetPitch(), 63.0f);
    EXPECT_EQ(Held()[8], 1);
    Frame(40);  // 66
    EXPECT_EQ(Held()[8], 1);
    Frame(40);  // in the band: the key lets go, this frame still pitches
    EXPECT_EQ(Held()[8], 0);
    EXPECT_EQ(Internal().m_bPitchLatch, 1);
    EXPECT_FLOAT_EQ(Camera().GetPitch(), 69.0f);
    Frame(40);
    EXPECT_FLOAT_EQ(Camera().GetPitch(), 69.0f);
    // Pressed again inside the band it goes on through.
    Held()[8] = 1;
    Frame(40);
    Frame(40);
    EXPECT_EQ(Held()[8], 1);
    EXPECT_FLOAT_EQ(Camera().GetPitch(), 75.0f);
}

TEST_F(CameraTest, TurnFollowsTheTurnSpeedAndZoomClearsTheTurnSteps)
{
    Internal().m_pWorldTimer->Update();
    Internal().m_pOptions->m_fCameraTurnSpeed = 2.0f;
    Held()[4] = 1;
    Frame(100);  // 75 x 2 x 0.1
    EXPECT_FLOAT_EQ(Camera().GetYaw(), 15.0f);
    Held()[4] = 0;
    Internal().m_bTurnLeftStep = 1;
    Frame(100);  // 25 x 2 x 0.1
    EXPECT_FLOAT_EQ(Camera().GetYaw(), 20.0f);
    Held()[6] = 1;
    Frame(100);
    EXPECT_EQ(Internal().m_bTurnLeftStep, 0);
    EXPECT_FLOAT_EQ(Camera().GetDistance(), 10.0f - 7.5f);
    EXPECT_EQ(Internal().m_fCameraZoomImpulse, 0.0f);
    EXPECT_EQ(Internal().m_bCameraChanged, 0);
}

}  // namespace
}  // namespace qdv::test
