// The texture mode's frame drawing on offscreen Mesa: the projection's half-extents from the
// display mode, a movie at its own pixel size in the middle of a larger window, the GL switches
// left behind, and the movie moved on to its next frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "clientapp/qdclientwindowproc.h"
#include "clientapp/tavmovieplayer.h"
#include "clientfixture.h"
#include "platform/gldispatch.h"
#include "platform/movie.h"
#include "platform/window.h"
#include "testsupport/moviewriter.h"

namespace qdv::test {
namespace client_movie_frame_test {

// Checks one texture-mode frame in different display modes: the half-extents the player computes,
// the GL switches it leaves set, and the pixels it covers. A test picks the mode with
// UseDisplayMode first, because that remakes the render window's size, then starts an all-red clip
// with PlayClip and draws a single frame with UpdateMovie. What was drawn is judged from the
// player's fields or from a read-back of the whole window.
constexpr uint32_t kRed = 0xff0000;

class MovieFrameTest : public ClientTest {
public:
    void SetUp() override
    {
        ClientTest::SetUp();
        ASSERT_TRUE(StartClient());
        ASSERT_NE(qdv::window::GetCurrentContext(), nullptr);
    }

    // The display mode the client runs in, with a render window of its size.
    void UseDisplayMode(int32_t a_nWidth, int32_t a_nHeight, int32_t a_bFullScreen)
    {
        Program().m_nWidth = static_cast<uint32_t>(a_nWidth);
        Program().m_nHeight = static_cast<uint32_t>(a_nHeight);
        SetDisplayMode(static_cast<uint32_t>(a_nWidth), static_cast<uint32_t>(a_nHeight), 32, a_bFullScreen);
        // A fatal check leaves this helper alone and not the calling test, which goes on with the
        // failure recorded.
        ASSERT_EQ(Program().m_pRenderWindow->GetClientWidth(), a_nWidth);
        ASSERT_EQ(Program().m_pRenderWindow->GetClientHeight(), a_nHeight);
        ASSERT_EQ(App().IsFullScreen(), a_bFullScreen != 0);
        qdv::gl::GL().glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    }
    // A clip of red frames under "movies", played in the texture mode.
    CTavMoviePlayerInternal* PlayClip(int32_t a_nWidth, int32_t a_nHeight)
    {
        MovieClip l_clip;
        l_clip.m_nWidth = a_nWidth;
        l_clip.m_nHeight = a_nHeight;
        // Three frames, so that the movie is still running after the one update a test makes and
        // the returned player can still be read.
        l_clip.m_aFrames = SolidFrames({kRed, kRed, kRed});
        std::string l_sError;
        // EXPECT and not ASSERT, since GoogleTest's fatal checks can't be used in a function that
        // returns a value. Failure to play is reported as a null pointer instead, which the caller
        // has to check.
        EXPECT_TRUE(m_install.WriteFile("movies/keep", ""));
        EXPECT_TRUE(WriteMovieClip(m_install.Path("movies/clip.bik"), l_clip, l_sError)) << l_sError;
        App().PlayMovie(CTavString("clip"), 1, 0);
        if (Internal().m_pMoviePlayer == nullptr || !Internal().m_pMoviePlayer->m_pInternal->HasMovie()) {
            ADD_FAILURE() << "the clip does not play";
            return nullptr;
        }
        CTavMoviePlayerInternal* l_pPlayer = Internal().m_pMoviePlayer->m_pInternal.get();
        EXPECT_EQ(l_pPlayer->m_bTextureMode, 1);
        return l_pPlayer;
    }
    // The frame read back, rows bottom first, 4 bytes a pixel.
    std::vector<uint8_t> ReadFrame(int32_t a_nWidth, int32_t a_nHeight)
    {
        std::vector<uint8_t> l_pixels(static_cast<size_t>(a_nWidth) * static_cast<size_t>(a_nHeight) * 4);
        qdv::gl::GL().glPixelStorei(GL_PACK_ALIGNMENT, 1);
        qdv::gl::GL().glReadPixels(0, 0, a_nWidth, a_nHeight, GL_RGBA, GL_UNSIGNED_BYTE, l_pixels.data());
        return l_pixels;
    }
    // The row counts from the bottom, as in ReadFrame's buffer. The limits leave room for the
    // clip's lossy colours, and alpha is ignored.
    static bool IsRed(const std::vector<uint8_t>& a_frame, int32_t a_nWidth, int32_t a_nX, int32_t a_nY)
    {
        const uint8_t* l_p = &a_frame[(static_cast<size_t>(a_nY) * static_cast<size_t>(a_nWidth) +
                                       static_cast<size_t>(a_nX)) * 4];
        return l_p[0] > 240 && l_p[1] < 16 && l_p[2] < 16;
    }
    static bool IsEnabled(GLenum a_eSwitch) { return qdv::gl::GL().glIsEnabled(a_eSwitch) != GL_FALSE; }
};

// In a window the expected half-extents are width / 800 and height / 600: 1280x1024 gives 1.6 and
// 1.70667. In full screen both stay 1 at any size listed here, so the movie grows with the screen
// instead of keeping its pixel size.
struct ExtentCase {
    const char* m_pName;
    int32_t m_nWidth;
    int32_t m_nHeight;
    int32_t m_bFullScreen;
    float m_fHalfWidth;
    float m_fHalfHeight;
};

void PrintTo(const ExtentCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

class MovieFrameExtentTest : public MovieFrameTest, public ::testing::WithParamInterface<ExtentCase> {};

TEST_P(MovieFrameExtentTest, FollowTheDisplayModeAndLeaveDepthAndBlendingOnAndLightingOff)
{
    const ExtentCase& r_case = GetParam();
    UseDisplayMode(r_case.m_nWidth, r_case.m_nHeight, r_case.m_bFullScreen);
    CTavMoviePlayerInternal* l_pPlayer = PlayClip(64, 48);
    ASSERT_NE(l_pPlayer, nullptr);
    // Whatever the switches were before.
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    // Each switch is set to the opposite of what is expected afterwards, so a draw that left them
    // alone would fail the checks.
    r_gl.glDisable(GL_DEPTH_TEST);
    r_gl.glDisable(GL_BLEND);
    r_gl.glEnable(GL_LIGHTING);
    ASSERT_EQ(l_pPlayer->m_pMovie->GetFrameNumber(), 0u);
    App().UpdateMovie();
    // The tolerance covers expected values written with few digits, such as 1.70667 for 1024 /
    // 600.
    EXPECT_NEAR(l_pPlayer->m_fHalfWidth, r_case.m_fHalfWidth, 0.0001f);
    EXPECT_NEAR(l_pPlayer->m_fHalfHeight, r_case.m_fHalfHeight, 0.0001f);
    EXPECT_TRUE(IsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(IsEnabled(GL_BLEND));
    EXPECT_FALSE(IsEnabled(GL_LIGHTING));
    EXPECT_EQ(l_pPlayer->m_pMovie->GetFrameNumber(), 1u) << "the movie was asked for its next frame";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MovieFrameExtentTest,
    ::testing::Values(ExtentCase{"Window800By600", 800, 600, 0, 1.0f, 1.0f},
                      ExtentCase{"Window1024By768", 1024, 768, 0, 1.28f, 1.28f},
                      ExtentCase{"Window1280By1024", 1280, 1024, 0, 1.6f, 1.70667f},
                      ExtentCase{"FullScreen1024By768", 1024, 768, 1, 1.0f, 1.0f},
                      ExtentCase{"FullScreen800By600", 800, 600, 1, 1.0f, 1.0f}),
    [](const ::testing::TestParamInfo<ExtentCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(MovieFrameTest, InALargerWindowAnEightHundredBySixHundredMovieCoversTheMiddleAtItsOwnSize)
{
    // The window's half-extents are 1.28 here, so a movie as large as 800x600 fills 1 / 1.28 of
    // each side: 800 of 1024 columns and 600 of 768 rows.
    UseDisplayMode(1024, 768, 0);
    ASSERT_NE(PlayClip(800, 600), nullptr);
    App().UpdateMovie();
    const std::vector<uint8_t> l_frame = ReadFrame(1024, 768);
    // Columns 112 to 911 and rows 84 to 683; a pixel's margin either side of each edge.
    for (int32_t l_nY : {85, 384, 682}) {
        // Rows count from the bottom here, but the 84 free rows are the same above and below, so
        // the numbers hold either way. Columns 110 and 913 lie just outside the picture, 113 and
        // 910 just inside.
        EXPECT_FALSE(IsRed(l_frame, 1024, 110, l_nY)) << l_nY;
        EXPECT_TRUE(IsRed(l_frame, 1024, 113, l_nY)) << l_nY;
        EXPECT_TRUE(IsRed(l_frame, 1024, 910, l_nY)) << l_nY;
        EXPECT_FALSE(IsRed(l_frame, 1024, 913, l_nY)) << l_nY;
    }
    // The same test turned round: rows 82 and 685 must be free of the movie, 85 and 682 covered,
    // near both side edges and in the middle.
    for (int32_t l_nX : {113, 512, 910}) {
        EXPECT_FALSE(IsRed(l_frame, 1024, l_nX, 82)) << l_nX;
        EXPECT_TRUE(IsRed(l_frame, 1024, l_nX, 85)) << l_nX;
        EXPECT_TRUE(IsRed(l_frame, 1024, l_nX, 682)) << l_nX;
        EXPECT_FALSE(IsRed(l_frame, 1024, l_nX, 685)) << l_nX;
    }
}

}  // namespace client_movie_frame_test
}  // namespace qdv::test
