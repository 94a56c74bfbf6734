// The camera from held keys: the pitch-up stop in its band, turn speed, zoom and the step flags.
#include <cstdio>
#include <string>

#include "clientfixture.h"
#include "gamerules/qdworldtimer.h"
#include "tavbase/tavfile.h"
#include "tavinput/tavinput.h"

namespace qdv::test {
namespace {

// Makes only the four objects that the camera step works with, instead of starting the whole
// client.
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
        // The pointers are set to null after the deletes, so that the base class's TearDown finds
        // no freed objects in the application.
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
        // The clock counts microseconds. The product is widened to 64 bits before the
        // multiplication, so a long frame can't overflow.
        m_clock.m_nValue += int64_t{a_nMs} * 1000;
        // The timer has to take in the new time first, because the camera moves by the length of
        // the frame.
        Internal().m_pWorldTimer->Update();
        App().UpdateCameraFromInput();
    }
    CQDCCameraControl& Camera() { return *Internal().m_pModule->GetCamera(); }
    // The live key state, not a copy: writing 1 holds a key until 0 is written. The tests use
    // index 4 to turn left, 6 to zoom in and 8 to pitch up.
    int32_t* Held() { return Program().m_pInput->GetKeyState(); }
};

TEST_F(CameraTest, HeldPitchUpStopsOnceAtTheBandAndTheNextPressGoesOn)
{
    // Sets the starting point of the timer, so that the first Frame measures its own 40 ms and not
    // the time before it.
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
    // The key was let go by the client in the frame before, so the pitch stays at 69.
    Frame(40);
    EXPECT_FLOAT_EQ(Camera().GetPitch(), 69.0f);
    // Pressed again inside the band it goes on through.
    Held()[8] = 1;
    Frame(40);
    // Two frames of 3 degrees each, 69 to 75. With the latch set, the band no longer lets the key
    // go.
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
    // A step flag works without a held key and at a third of its rate, which takes the yaw from 15
    // to 20.
    Internal().m_bTurnLeftStep = 1;
    Frame(100);  // 25 x 2 x 0.1
    EXPECT_FLOAT_EQ(Camera().GetYaw(), 20.0f);
    Held()[6] = 1;
    // The distance starts at 10 and shrinks by 7.5 to 2.5. This frame also clears the turn step,
    // the zoom impulse and the changed flag.
    Frame(100);
    EXPECT_EQ(Internal().m_bTurnLeftStep, 0);
    EXPECT_FLOAT_EQ(Camera().GetDistance(), 10.0f - 7.5f);
    EXPECT_EQ(Internal().m_fCameraZoomImpulse, 0.0f);
    EXPECT_EQ(Internal().m_bCameraChanged, 0);
}

// While capturing, a frame that changed the camera leaves its distance, pitch and yaw behind.
TEST_F(CameraTest, ACapturedFrameThatMovedTheCameraRecordsIt)
{
    // The capture file is opened through an alias, so the aliases must be loaded before the
    // capture starts.
    m_pBase->LoadAliases(CTavString("qdv.ini"));
    App().StartInputCapture(CTavString("camera"));
    ASSERT_NE(App().GetCaptureFile(), nullptr);
    Internal().m_pWorldTimer->Update();
    // A still frame, a moving one and another still one: only the middle one may leave a record.
    Frame(40);
    Held()[6] = 1;
    Frame(40);
    Held()[6] = 0;
    Frame(40);
    App().GetCaptureFile()->Flush();
    const std::string l_sFile = m_install.ReadFile("camera.txt");
    const size_t l_nFirst = l_sFile.find(" V ");
    ASSERT_NE(l_nFirst, std::string::npos) << l_sFile;
    EXPECT_EQ(l_sFile.find(" V ", l_nFirst + 1), std::string::npos) << "a still camera was recorded: " << l_sFile;
    char l_aLine[64];
    // The camera doesn't move in the last frame, so its values now are still those recorded in the
    // middle one.
    std::snprintf(l_aLine, sizeof(l_aLine), " V %f %f %f\n", static_cast<double>(Camera().GetDistance()),
                  static_cast<double>(Camera().GetPitch()), static_cast<double>(Camera().GetYaw()));
    EXPECT_NE(l_sFile.find(l_aLine), std::string::npos) << l_sFile;
}

}  // namespace
}  // namespace qdv::test
