/*
 * Runs the movie layer from end to end on small clips written into a temporary folder, checking
 * colours, timing, sound, refusal of bad input and cut-off movies. The fixture installs a still
 * clock, so time moves only through AdvanceMs and due times can be checked to the millisecond. The
 * expected values rest on the clip writer's defaults: 32 by 16 pixels, ten frames a second and
 * sound at 22050 Hz.
 */
#include "platform/movie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/os.h"
#include "testsupport/moviewriter.h"
#include "testsupport/stillclock.h"
#include "testsupport/tempinstall.h"

namespace {

using qdv::movie::Movie;
using qdv::movie::PixelLayout;
using qdv::test::MovieClip;

class MovieTest : public ::testing::Test {
public:
    // SetClock is given a pointer to a member, so the destructor has to take it back before that
    // member is destroyed.
    MovieTest() { qdv::os::SetClock(&m_clock); }
    ~MovieTest() override { qdv::os::SetClock(nullptr); }

    // The clip written as "clip.bik" below the temporary folder; its path.
    std::string Write(const MovieClip& a_clip, const char* a_pName = "clip.bik")
    {
        std::string l_sError;
        const std::string l_sPath = m_install.Path(a_pName);
        EXPECT_TRUE(qdv::test::WriteMovieClip(l_sPath, a_clip, l_sError)) << l_sError;
        return l_sPath;
    }

    std::unique_ptr<Movie> Open(const std::string& a_sPath)
    {
        std::string l_sError;
        std::unique_ptr<Movie> l_pMovie = qdv::movie::OpenMovie(a_sPath, l_sError);
        // ASSERT macros work only in functions that return void, so the helpers use EXPECT and
        // each test checks the pointer itself.
        EXPECT_NE(l_pMovie, nullptr) << l_sError;
        return l_pMovie;
    }

    // The still clock counts microseconds, hence the factor.
    void AdvanceMs(int64_t a_nMs) { m_clock.m_nValue += a_nMs * 1000; }

    // Each pair holds the colours of the top and bottom half as 0xRRGGBB. The halves differ in the
    // first and last frame, so a picture upside down would be noticed.
    static MovieClip ThreeFrames()
    {
        MovieClip l_clip;
        l_clip.m_aFrames = {{0xff0000, 0x0000ff}, {0x00ff00, 0x00ff00}, {0x808080, 0x204060}};
        return l_clip;
    }

    qdv::test::StillClock m_clock;
    qdv::test::TempInstall m_install;
};

std::vector<uint8_t> CopyRgba(Movie& r_movie)
{
    std::vector<uint8_t> l_aPixels(static_cast<size_t>(r_movie.GetWidth() * r_movie.GetHeight() * 4), 0);
    r_movie.CopyFrame(l_aPixels.data(), r_movie.GetWidth() * 4, PixelLayout::kRGBA32);
    return l_aPixels;
}

// Packs the bytes as 0xRRGGBBAA whatever the machine's byte order, so opaque red reads 0xff0000ff.
uint32_t RgbaAt(const std::vector<uint8_t>& a_aPixels, int32_t a_nWidth, int32_t a_nX, int32_t a_nY)
{
    const uint8_t* l_p = &a_aPixels[static_cast<size_t>((a_nY * a_nWidth + a_nX) * 4)];
    return (uint32_t{l_p[0]} << 24) | (uint32_t{l_p[1]} << 16) | (uint32_t{l_p[2]} << 8) | l_p[3];
}

TEST_F(MovieTest, FramesComeOutInOrderWithTheirColoursAndEndAtTheLast)
{
    std::unique_ptr<Movie> l_pMovie = Open(Write(ThreeFrames()));
    ASSERT_NE(l_pMovie, nullptr);
    EXPECT_EQ(l_pMovie->GetWidth(), 32);
    EXPECT_EQ(l_pMovie->GetHeight(), 16);
    const uint32_t l_aTop[] = {0xff0000ff, 0x00ff00ff, 0x808080ff};
    const uint32_t l_aBottom[] = {0x0000ffff, 0x00ff00ff, 0x204060ff};
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(l_pMovie->GetFrameNumber(), i);
        EXPECT_EQ(l_pMovie->IsLastFrame(), i == 2);
        const std::vector<uint8_t> l_aPixels = CopyRgba(*l_pMovie);
        // The outer columns, on the outer rows and on the two rows where the halves meet, so a
        // picture shifted by a row or column shows up.
        for (int32_t x : {0, 31}) {
            EXPECT_EQ(RgbaAt(l_aPixels, 32, x, 0), l_aTop[i]);
            EXPECT_EQ(RgbaAt(l_aPixels, 32, x, 7), l_aTop[i]);
            EXPECT_EQ(RgbaAt(l_aPixels, 32, x, 8), l_aBottom[i]);
            EXPECT_EQ(RgbaAt(l_aPixels, 32, x, 15), l_aBottom[i]);
        }
        // The third call is made on the last frame and has to leave everything as it is.
        l_pMovie->NextFrame();
    }
    // Past the last frame nothing moves.
    EXPECT_EQ(l_pMovie->GetFrameNumber(), 2u);
    EXPECT_TRUE(l_pMovie->IsLastFrame());
}

TEST_F(MovieTest, CopiesAsRgb565AndBottomRowFirst)
{
    std::unique_ptr<Movie> l_pMovie = Open(Write(ThreeFrames()));
    ASSERT_NE(l_pMovie, nullptr);
    std::vector<uint16_t> l_a565(32 * 16, 0);
    // The pitch is in bytes: 32 pixels of two bytes each.
    l_pMovie->CopyFrame(reinterpret_cast<uint8_t*>(l_a565.data()), 64, PixelLayout::kRGB565);
    // Full red fills the top five bits and full blue the lowest five.
    EXPECT_EQ(l_a565[0], 0xf800);
    EXPECT_EQ(l_a565[15 * 32 + 31], 0x001f);

    std::vector<uint8_t> l_aFlipped(32 * 16 * 4, 0);
    // Starts at the last row and steps back 128 bytes each time, so the picture's top row lands in
    // row 15.
    l_pMovie->CopyFrame(l_aFlipped.data() + 15 * 32 * 4, -32 * 4, PixelLayout::kRGBA32);
    EXPECT_EQ(RgbaAt(l_aFlipped, 32, 0, 0), 0x0000ffffu);
    EXPECT_EQ(RgbaAt(l_aFlipped, 32, 0, 15), 0xff0000ffu);
}

TEST_F(MovieTest, EachFrameIsDueAtItsTimeAndPausingHoldsTheClock)
{
    std::unique_ptr<Movie> l_pMovie = Open(Write(ThreeFrames()));
    ASSERT_NE(l_pMovie, nullptr);
    // Ten frames a second: the first at once, the second after 100 ms.
    EXPECT_FALSE(l_pMovie->Wait());
    // NextFrame does not wait: the second frame becomes current at once and is due 100 ms after
    // the Wait above, which started the clock.
    l_pMovie->NextFrame();
    AdvanceMs(99);
    EXPECT_TRUE(l_pMovie->Wait());
    l_pMovie->Pause(true);
    AdvanceMs(5000);
    EXPECT_TRUE(l_pMovie->Wait());
    // Resuming moves the start forward by the 5000 ms of the pause, so 99 ms count as played and
    // one more makes the frame due.
    l_pMovie->Pause(false);
    EXPECT_TRUE(l_pMovie->Wait());
    AdvanceMs(1);
    EXPECT_FALSE(l_pMovie->Wait());
    l_pMovie->NextFrame();
    // Due times count from the start, not from the previous frame: 199 ms still waits for the
    // third frame and 200 ms does not.
    AdvanceMs(99);
    EXPECT_TRUE(l_pMovie->Wait());
    AdvanceMs(1);
    EXPECT_FALSE(l_pMovie->Wait());
}

TEST_F(MovieTest, TheSoundTrackIsTheToneForTheMoviesLength)
{
    MovieClip l_clip = ThreeFrames();
    // At 22050 Hz one period of this tone is exactly 50 samples.
    l_clip.m_nToneHz = 441;
    l_clip.m_nChannels = 2;
    std::unique_ptr<Movie> l_pMovie = Open(Write(l_clip));
    ASSERT_NE(l_pMovie, nullptr);
    std::unique_ptr<qdv::movie::MovieAudio> l_pAudio = l_pMovie->OpenAudio();
    ASSERT_NE(l_pAudio, nullptr);
    EXPECT_EQ(l_pAudio->GetChannels(), 2);
    EXPECT_EQ(l_pAudio->GetRate(), 22050u);
    std::vector<int16_t> l_aAll;
    // 700 does not divide the 6615 sample frames of the track: nine full reads give 6300 and the
    // tenth comes back short with 315.
    std::vector<int16_t> l_aChunk(2 * 700);
    for (uint32_t l_nRead; (l_nRead = l_pAudio->Read(l_aChunk.data(), 700)) != 0;) {
        l_aAll.insert(l_aAll.end(), l_aChunk.begin(), l_aChunk.begin() + l_nRead * 2);
    }
    // 0.3 seconds of the sine, sample for sample, on both channels.
    ASSERT_EQ(l_aAll.size(), 2u * 6615u);
    // Mismatches are counted and checked once, so a wrong tone gives one failure instead of
    // thousands.
    int l_nWrong = 0;
    for (size_t i = 0; i < l_aAll.size(); i += 2) {
        const double l_fPhase = 2.0 * M_PI * 441.0 * static_cast<double>(i / 2) / 22050.0;
        const auto l_nExpected = static_cast<int16_t>(std::lround(16000.0 * std::sin(l_fPhase)));
        l_nWrong += (l_aAll[i] != l_nExpected || l_aAll[i + 1] != l_nExpected) ? 1 : 0;
    }
    EXPECT_EQ(l_nWrong, 0);
    // Reading on after the end keeps giving zero.
    EXPECT_EQ(l_pAudio->Read(l_aChunk.data(), 700), 0u);
}

TEST_F(MovieTest, AMovieWithoutSoundHasNoTrack)
{
    std::unique_ptr<Movie> l_pMovie = Open(Write(ThreeFrames()));
    ASSERT_NE(l_pMovie, nullptr);
    // Missing sound is no error of the movie, which opens as usual.
    EXPECT_EQ(l_pMovie->OpenAudio(), nullptr);
}

TEST_F(MovieTest, FilesThatAreNoMovieAreRefused)
{
    struct Case {
        const char* m_pName;
        std::string m_sContent;
    };
    const Case l_aCases[] = {{"empty.bik", ""}, {"text.bik", "not a movie at all, just words\n"},
                             {"zeros.bik", std::string(4096, '\0')}};
    for (const Case& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        ASSERT_TRUE(m_install.WriteFile(r_case.m_pName, r_case.m_sContent));
        std::string l_sError;
        EXPECT_EQ(qdv::movie::OpenMovie(m_install.Path(r_case.m_pName), l_sError), nullptr);
        EXPECT_FALSE(l_sError.empty());
    }
    std::string l_sError;
    EXPECT_EQ(qdv::movie::OpenMovie(m_install.Path("missing.bik"), l_sError), nullptr);
    // A colon in the name is part of the file name, never a protocol.
    const std::string l_sPath = Write(ThreeFrames(), "clip.bik");
    // OpenMovie puts "file:" in front of the path, so this names a local file that does not exist
    // and no connection is tried.
    EXPECT_EQ(qdv::movie::OpenMovie("http://127.0.0.1:9/clip.bik", l_sError), nullptr);
    // l_sError still holds the earlier message, since a successful open does not clear it; only
    // the pointer tells success.
    EXPECT_NE(qdv::movie::OpenMovie(l_sPath, l_sError), nullptr);
}

TEST_F(MovieTest, ACutOffMovieEndsAtTheLastFrameThatDecodes)
{
    MovieClip l_clip;
    l_clip.m_nWidth = 64;
    l_clip.m_nHeight = 64;
    std::vector<uint32_t> l_aColours;
    for (uint32_t i = 0; i < 24; ++i) {
        // The factor runs from 1 to 208 in steps of 9, which gives 24 different colours that all
        // fit in 24 bits.
        l_aColours.push_back(0x010203u * (i * 9 + 1));
    }
    l_clip.m_aFrames = qdv::test::SolidFrames(l_aColours);
    const std::string l_sPath = Write(l_clip);
    std::string l_sBytes;
    {
        // The inner block closes the reader before the same path is written again.
        std::ifstream l_in(l_sPath, std::ios::binary);
        l_sBytes.assign(std::istreambuf_iterator<char>(l_in), {});
    }
    // Keeps the first 60 percent of the bytes, enough for some frames but not for all.
    ASSERT_TRUE(m_install.WriteFile("clip.bik", l_sBytes.substr(0, l_sBytes.size() * 6 / 10)));
    std::unique_ptr<Movie> l_pMovie = Open(l_sPath);
    ASSERT_NE(l_pMovie, nullptr);
    uint32_t l_nSteps = 0;
    // The bound of 100 ends the loop even if the movie never reports its last frame.
    while (!l_pMovie->IsLastFrame() && l_nSteps < 100) {
        EXPECT_FALSE(l_pMovie->Wait());
        AdvanceMs(100);
        l_pMovie->NextFrame();
        ++l_nSteps;
    }
    EXPECT_GT(l_nSteps, 0u);
    // The whole clip would take 23 steps from the first to the last of its 24 frames, so fewer
    // shows that the cut ended it.
    EXPECT_LT(l_nSteps, 23u);
    // Asking for more at the end changes nothing.
    l_pMovie->NextFrame();
    EXPECT_EQ(l_pMovie->GetFrameNumber(), l_nSteps);
}

}  // namespace
