// One client frame under a clock the test moves: the three clocks and the pause bits, the network
// pump and input playback, the loading frame, the area's loaded step and the requests kept for the
// next frame; and the main loop's display-mode switch on listed desktops.
#include <ostream>
#include <string>
#include <vector>

#include "clientfixture.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "lumarin/scene.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "lumarin/engineclock.h"
#include "lumarin/texture.h"
#include "lumarin/texturebudget.h"
#include "net/qdonlineservices.h"
#include "net/networklayer.h"
#include "platform/gldispatch.h"
#include "tavinput/tavinput.h"
#include "tavbase/tavresman.h"
#include "testsupport/guirecorder.h"
#include "testsupport/imagewriters.h"

namespace qdv::test {
namespace {

class ClientFrameTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        ASSERT_TRUE(WriteIni("qdv.ini", "[Display Options]\nFullScreen=0\n"));
        ASSERT_TRUE(StartClient());
        // A first frame so that every clock has run once.
        Frame(10000);
    }
    // Moves the clock on, then runs one frame.
    int Frame(int64_t a_nMicroseconds)
    {
        m_clock.m_nValue += a_nMicroseconds;
        return App().MainLoop();
    }
    float EngineFrameTime() { return Program().m_fEngineFrameTime; }
    // The step of the GUI's last update, as an object in its update list saw it.
    float GuiStep()
    {
        return m_guiStepRecorder.m_aSteps.empty() ? -1.0f : m_guiStepRecorder.m_aSteps.back();
    }
    void RecordGuiSteps() { m_guiStepRecorder.StartUpdates(); }
    qdv::test::RecordingGuiObject m_guiStepRecorder;
    uint64_t Since(CQDWorldTimer* a_pTimer) { return a_pTimer->GetMicrosecondsSinceUpdate(); }
};

TEST_F(ClientFrameTest, APauseStopsTheWorldAndItsFrameTimeWhileTheGuiSteps)
{
    RecordGuiSteps();
    Frame(20000);
    EXPECT_FLOAT_EQ(EngineFrameTime(), 0.02f);
    App().SetPauseFlag(1, 1);
    Frame(30000);
    EXPECT_FLOAT_EQ(EngineFrameTime(), 0.02f);
    EXPECT_EQ(Since(Internal().m_pWorldTimer), 20000u);
    EXPECT_EQ(Since(Internal().m_pPauseTimer), 30000u);
    EXPECT_FLOAT_EQ(GuiStep(), 0.03f);
    App().SetPauseFlag(1, 0);
    Frame(40000);
    // The world's first step after the pause spans it.
    EXPECT_FLOAT_EQ(EngineFrameTime(), 0.07f);
}

// The engine's clock, which every fade, particle and texture animation reads, takes each frame's
// real time, through a pause as well.
TEST_F(ClientFrameTest, TheEngineClockTakesEachFramesRealTime)
{
    Frame(250000);
    EXPECT_FLOAT_EQ(GetFrameTime(), 0.25f);
    App().SetPauseFlag(1, 1);
    Frame(40000);
    EXPECT_FLOAT_EQ(GetFrameTime(), 0.04f);
    App().SetPauseFlag(1, 0);
}

TEST_F(ClientFrameTest, ATimeStopStopsTheWorldAndThePauseClock)
{
    RecordGuiSteps();
    const uint64_t l_nPauseStep = Since(Internal().m_pPauseTimer);
    App().SetPauseFlag(2, 1);
    Frame(25000);
    EXPECT_EQ(Since(Internal().m_pPauseTimer), l_nPauseStep);
    EXPECT_EQ(Since(Internal().m_pWorldTimer), 10000u);
    EXPECT_EQ(Since(Internal().m_pTimeStopTimer), 25000u);
    EXPECT_FLOAT_EQ(GuiStep(), 0.025f);
}

TEST_F(ClientFrameTest, PlaybackLeavesTheNetworkUnpumped)
{
    CNetworkLayer* l_pLayer = Internal().m_pNetworkLayer;
    ASSERT_NE(l_pLayer, nullptr);
    // A datagram that is no message of the layer goes to the application as it is.
    const uint8_t l_aFrame[] = {'Z', 'Z', 'Z', 'Z'};
    // A record far ahead keeps the playback running through the frame.
    ASSERT_TRUE(m_install.WriteFile("capture.txt", "Start: 0\n100000 K 1\n"));
    App().StartInputPlayback(CTavString("capture"));
    ASSERT_TRUE(l_pLayer->QueueInProcessFrame(l_aFrame, sizeof(l_aFrame)));
    Frame(1000);
    EXPECT_EQ(Internal().m_nOtherMessages, 0u);
    Internal().m_bPlayingBackInput = 0;
    Frame(1000);
    EXPECT_EQ(Internal().m_nOtherMessages, 1u);
}

TEST_F(ClientFrameTest, ALoadInProgressShrinksTheFrameToTheLoadingScreen)
{
    App().GetModule()->SetCurrentArea(new CQDCArea());
    CQDLoadSaveRequest* l_pLoad = m_pManager->GetLoadSaveRequest();
    l_pLoad->m_bPending = 1;
    const int32_t l_nAIUpdates = App().GetModule()->m_nCameraUpdates;
    const uint32_t l_nLoadingFrames = Program().m_nLoadingFrames;
    Frame(1000);
    EXPECT_EQ(Program().m_nLoadingFrames, l_nLoadingFrames + 1);
    EXPECT_EQ(App().GetModule()->m_nCameraUpdates, l_nAIUpdates);
    // The load ends within the frame: the same frame goes on in full.
    l_pLoad->m_bFinished = 1;
    Frame(1000);
    EXPECT_EQ(l_pLoad->m_bPending, 0);
    EXPECT_EQ(Program().m_nLoadingFrames, l_nLoadingFrames + 1);
    EXPECT_EQ(App().GetModule()->m_nCameraUpdates, l_nAIUpdates + 1);
}

// A capture plays back on a fixed clock of one step a frame; the frames a load takes, as many as the
// machine needs, leave it where it is, so that the records after the load play at the same moments.
TEST_F(ClientFrameTest, PlaybacksLoadingFramesLeaveItsClock)
{
    ASSERT_TRUE(m_install.WriteFile("capture.txt", "Start: 0\n100000 K 1\n"));
    App().StartInputPlayback(CTavString("capture"));
    CQDWorldTimer* l_pTimer = Internal().m_pWorldTimer;
    Frame(1000);
    const uint64_t l_nBefore = l_pTimer->GetCurrentMicroseconds();
    CQDLoadSaveRequest* l_pLoad = m_pManager->GetLoadSaveRequest();
    l_pLoad->m_bPending = 1;
    for (int i = 0; i < 3; ++i) {
        Frame(1000);
    }
    EXPECT_EQ(l_pTimer->GetCurrentMicroseconds(), l_nBefore);
    l_pLoad->m_bPending = 0;
    Frame(1000);
    EXPECT_EQ(l_pTimer->GetCurrentMicroseconds(), l_nBefore + 1000000u / 30u);
    Internal().m_bPlayingBackInput = 0;
}

TEST_F(ClientFrameTest, ALoadingFrameStartsAnEngineFrame)
{
    m_clock.m_nValue += 250000;
    DrawLoadingFrame(1.0f / 30.0f, 0, 1);
    EXPECT_FLOAT_EQ(GetFrameTime(), 0.25f);
    // The frame after it steps by the time since the loading frame, not since the frame before.
    Frame(40000);
    EXPECT_FLOAT_EQ(GetFrameTime(), 0.04f);
}

TEST_F(ClientFrameTest, TheAreaLoadedStepRunsOncePerLoadScreen)
{
    CQDCArea* l_pArea = new CQDCArea();
    App().GetModule()->SetCurrentArea(l_pArea);
    Frame(1000);
    Frame(1000);
    EXPECT_EQ(l_pArea->m_nLoadedSteps, 0);
    App().ShowLoadScreen();
    Frame(1000);
    Frame(1000);
    EXPECT_EQ(l_pArea->m_nLoadedSteps, 0);
    App().HideLoadScreen();
    Frame(1000);
    EXPECT_EQ(l_pArea->m_nLoadedSteps, 1);
    Frame(1000);
    EXPECT_EQ(l_pArea->m_nLoadedSteps, 1);
}

// The area's scene keeps the player's creature in focus, frame by frame, and keeps its last focus
// while no player's creature is known.
TEST_F(ClientFrameTest, TheScenesFocusFollowsThePlayersCreature)
{
    CQDCArea* l_pArea = new CQDCArea();
    l_pArea->m_bHasScene = 1;
    ASSERT_NE(l_pArea->GetMainScene(), nullptr);
    App().GetModule()->SetCurrentArea(l_pArea);
    constexpr uint32_t kPlayer = 0x80000001u;
    CQDGameObjectArray l_objects;
    CQDGameObjectArray* l_pOwnObjects = Internal().m_pGameObjects;
    Internal().m_pGameObjects = &l_objects;
    auto* l_pCreature = new CQDCCreature(kPlayer);
    ASSERT_EQ(l_pCreature->Register(&l_objects), CQDGameObjectArray::RESULT_OK);
    Internal().m_nPlayerCreatureId = kPlayer;
    l_pCreature->SetPosition({4.0f, -2.0f, 0.5f});
    Frame(1000);
    EXPECT_FLOAT_EQ(l_pArea->GetLoadedScene()->GetFocus().x, 4.0f);
    EXPECT_FLOAT_EQ(l_pArea->GetLoadedScene()->GetFocus().y, -2.0f);
    EXPECT_FLOAT_EQ(l_pArea->GetLoadedScene()->GetFocus().z, 0.5f);
    l_pCreature->SetPosition({6.0f, 1.0f, 0.0f});
    Frame(1000);
    EXPECT_FLOAT_EQ(l_pArea->GetLoadedScene()->GetFocus().x, 6.0f);
    Internal().m_nPlayerCreatureId = 0x80000009u;
    l_pCreature->SetPosition({9.0f, 1.0f, 0.0f});
    Frame(1000);
    EXPECT_FLOAT_EQ(l_pArea->GetLoadedScene()->GetFocus().x, 6.0f);
    delete l_pCreature;
    Internal().m_pGameObjects = l_pOwnObjects;
}

TEST_F(ClientFrameTest, RequestsAreCarriedOutOnceInTheNextFrame)
{
    App().RequestReturnToMainMenu(1);
    App().RequestScreenshot(CTavString("snap1"));
    Frame(1000);
    EXPECT_EQ(Internal().m_bReturnRequested, 0);
    EXPECT_EQ(Internal().m_nReturnsToMainMenu, 1);
    ASSERT_EQ(Internal().m_aScreenshotsTaken.size(), 1u);
    EXPECT_STREQ(Internal().m_aScreenshotsTaken[0].CStr(), "snap1");
    Frame(1000);
    EXPECT_EQ(Internal().m_nReturnsToMainMenu, 1);
    EXPECT_EQ(Internal().m_aScreenshotsTaken.size(), 1u);
}

TEST_F(ClientFrameTest, AFailedMasterServerLookupIsReleasedAndLeavesTheServicesOffline)
{
    // An earlier lookup had found the master server.
    Internal().m_bMasterServerAvailable = 1;
    ASSERT_NE(Internal().m_pOnlineServices, nullptr);
    Internal().m_pOnlineServices->SetEnabled(1);
    Internal().m_nMasterServerLookup = 1;
    Frame(1000);
    EXPECT_EQ(Internal().m_nMasterServerLookup, 0u);
    EXPECT_EQ(Internal().m_bMasterServerAvailable, 0);
    EXPECT_EQ(Internal().m_pOnlineServices->IsEnabled(), 0) << "the services are told it is gone";
}

TEST_F(ClientFrameTest, TheFrameAnswersQuitOnlyWithBothFlags)
{
    App().SetQuitRequested(1);
    EXPECT_EQ(Frame(1000), 0);
    App().SetQuitConfirmed(1);
    EXPECT_EQ(Frame(1000), 1);
}

TEST_F(ClientFrameTest, TheLoopMarksItsStepsDrawsThemOncePerFrameAndEndsOnTheQuitMessage)
{
    TimeGraphFlags() = 1;
    ClearProfileMarks();
    int64_t l_nExitCode = -5;
    const auto l_labels = [] {
        std::vector<std::string> l_result;
        for (const CProfileMarkRecord& r_mark : GetProfileMarkRecords()) {
            l_result.emplace_back(r_mark.m_pLabel);
        }
        return l_result;
    };
    // The graph of a frame is drawn after "End of timing...": what stays are the marks made after
    // it, which open the next frame's graph; frames after frames do not pile marks up.
    const std::vector<std::string> l_expected{"First event", "Start message processing"};
    EXPECT_TRUE(RunMainLoopPass(l_nExitCode));
    EXPECT_EQ(l_labels(), l_expected);
    EXPECT_TRUE(RunMainLoopPass(l_nExitCode));
    EXPECT_EQ(l_labels(), l_expected);
    // A waiting message takes the pass: no frame runs.
    const uint32_t l_nFrames = Program().m_nFrames;
    Program().PostMessage(kClientMessageActivateApp, 1);
    EXPECT_TRUE(RunMainLoopPass(l_nExitCode));
    EXPECT_EQ(Program().m_nFrames, l_nFrames);
    App().Quit();
    EXPECT_FALSE(RunMainLoopPass(l_nExitCode));
    EXPECT_EQ(l_nExitCode, 0);
}

// ---- Windowed requests on listed desktops ----

struct WindowedCase {
    const char* m_pLabel;
    qdv::window::DisplayMode m_desktop;
    uint32_t m_nGameWidth;
    uint32_t m_nGameHeight;
    // The window's size; 0 when the game is minimised instead.
    int32_t m_nWindowWidth;
    int32_t m_nWindowHeight;
};

void PrintTo(const WindowedCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pLabel;
}

class WindowedRequestTest : public ClientFrameTest, public ::testing::WithParamInterface<WindowedCase> {};

TEST_P(WindowedRequestTest, FitsTheDesktop)
{
    const WindowedCase& l_case = GetParam();
    qdv::window::ListedDisplayModes l_desktop({l_case.m_desktop});
    qdv::window::SetDisplayModes(&l_desktop);
    Program().m_nWidth = l_case.m_nGameWidth;
    Program().m_nHeight = l_case.m_nGameHeight;
    Program().m_nDisplayModeRequest = kDisplayRequestWindowed;
    const int32_t l_nWindows = Program().m_nRenderWindowsMade;
    ServeDisplayModeRequest();
    EXPECT_EQ(Program().m_nDisplayModeRequest, kDisplayRequestNone);
    if (l_case.m_nWindowWidth == 0) {
        EXPECT_EQ(Program().m_bMinimised, 1);
        EXPECT_EQ(Program().m_nRenderWindowsMade, l_nWindows);
    } else {
        EXPECT_EQ(Program().m_bMinimised, 0);
        ASSERT_EQ(Program().m_nRenderWindowsMade, l_nWindows + 1);
        EXPECT_EQ(Program().m_pRenderWindow->GetClientWidth(), l_case.m_nWindowWidth);
        EXPECT_EQ(Program().m_pRenderWindow->GetClientHeight(), l_case.m_nWindowHeight);
        // The game's own mode is kept for the next switch to full screen.
        EXPECT_EQ(Program().m_nWidth, l_case.m_nGameWidth);
    }
    qdv::window::SetDisplayModes(&m_desktop);
}

const WindowedCase kWindowedCases[] = {
    {"DesktopOf800By600Minimises", {800, 600, 32, 60}, 800, 600, 0, 0},
    {"DesktopOnly600HighMinimises", {1280, 600, 32, 60}, 800, 600, 0, 0},
    {"GameAsLargeAsTheDesktopGets800By600", {1024, 768, 32, 60}, 1024, 768, 800, 600},
    {"GameSmallerThanTheDesktopKeepsItsSize", {1280, 1024, 32, 60}, 1024, 768, 1024, 768},
};

INSTANTIATE_TEST_SUITE_P(Desktops, WindowedRequestTest, ::testing::ValuesIn(kWindowedCases),
                         [](const ::testing::TestParamInfo<WindowedCase>& a_info) {
                             return std::string(a_info.param.m_pLabel);
                         });

TEST_F(ClientFrameTest, TheFullScreenOptionAsksTheLoopForAModeChange)
{
    App().GetOptions()->SetFullScreen(1);
    EXPECT_EQ(Program().m_nDisplayModeRequest, kDisplayRequestFullScreen);
    int64_t l_nExitCode = 0;
    EXPECT_TRUE(RunMainLoopPass(l_nExitCode));
    EXPECT_EQ(Program().m_nDisplayModeRequest, kDisplayRequestNone);
    EXPECT_TRUE(App().IsFullScreen());
    // An unchanged value asks nothing.
    App().GetOptions()->SetFullScreen(1);
    EXPECT_EQ(Program().m_nDisplayModeRequest, kDisplayRequestNone);
}

TEST_F(ClientFrameTest, ANewContextReadsEveryTextureAgain)
{
    ASSERT_TRUE(
        m_install.WriteFile("override/reloadme.tga", qdv::test::TargaImage(2, 2, 4, std::vector<uint8_t>(16, 90))));
    // The folder is read again, now with the image in it.
    Program().m_pResMan->RemoveResourceDirectory(CTavString("OVERRIDE:"));
    Program().m_pResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
    CLumTexture* l_pHandle = GetTexture("reloadme", nullptr);
    ASSERT_NE(l_pHandle, nullptr);
    CLumTextureBasic* l_pTexture = l_pHandle->Basic();
    UpdateTextureBudget();
    ASSERT_NE(l_pTexture->m_nCurrentGLName, 0);
    const qdv::window::GLContext* l_pOld = qdv::window::GetCurrentContext();

    qdv::window::ListedDisplayModes l_desktop({{1280, 1024, 32, 60}});
    qdv::window::SetDisplayModes(&l_desktop);
    Program().m_nWidth = 800;
    Program().m_nHeight = 600;
    Program().m_nDisplayModeRequest = kDisplayRequestWindowed;
    ServeDisplayModeRequest();
    qdv::window::SetDisplayModes(&m_desktop);
    ASSERT_NE(qdv::window::GetCurrentContext(), l_pOld);

    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    ASSERT_NE(l_pTexture->m_nCurrentGLName, 0);
    EXPECT_EQ(r_gl.glIsTexture(static_cast<GLuint>(l_pTexture->m_nCurrentGLName)), GL_TRUE);
    CLumTexture::Release(l_pHandle);
}

}  // namespace
}  // namespace qdv::test
