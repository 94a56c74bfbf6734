// Movies: a clip written for the test plays offscreen in the texture mode or the window mode, at
// its own size and centred; its end reports the area or starts the main-menu music; names,
// sizes and files that are no movie end at once; its sound plays through the sound system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "clientapp/clientsound.h"
#include "clientapp/qdclientwindowproc.h"
#include "clientapp/tavmovieplayer.h"
#include "clientfixture.h"
#include "clientgui/panelmovie.h"
#include "clientprotocol/qdcmessage.h"
#include "platform/gldispatch.h"
#include "sound/openaldevice.h"
#include "sound/tavsound.h"
#include "sound/tavsoundsource.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavdebug.h"
#include "platform/window.h"
#include "testsupport/moviewriter.h"

namespace qdv::test {
namespace client_movie_test {

// Plays small generated clips through the client's own movie calls and checks what lands in the
// render window, the sound output, the message buffer and the log. A test writes its clips into
// the fixture's install folder, calls PlayMovie, then alternates UpdateMovie with steps of
// m_clock, which counts microseconds. The first UpdateMovie shows the first frame without a wait,
// and the one that shows the last frame also ends the movie. That last picture stays in the
// window, so pixels can still be read back after the end.
constexpr int32_t kDisplayWidth = 800;
constexpr int32_t kDisplayHeight = 600;
// Where a 64x48 movie shows at its own size in the middle: columns 368 to 431, rows 276 to 323
// counted from the top, the top half down to row 299. The regions keep a pixel off the edges.
constexpr int32_t kLeft = 369;
// Right and bottom bounds are exclusive in RegionIs, so 431 stops at column 430, one short of the
// movie's last: (800 - 64) / 2 = 368 is its first column and 368 + 63 = 431 its last.
constexpr int32_t kRight = 431;
constexpr int32_t kTop = 277;
constexpr int32_t kMiddle = 299;
constexpr int32_t kBottom = 323;
constexpr uint32_t kRed = 0xff0000;
constexpr uint32_t kBlue = 0x0000ff;
constexpr uint32_t kGreen = 0x00ff00;
constexpr uint32_t kGrey = 0x808080;

class MovieTest : public ClientTest {
public:
    void SetUp() override
    {
        ClientTest::SetUp();
        ASSERT_TRUE(StartClient());
        // The client's own render window, headless.
        ASSERT_NE(Program().m_pRenderWindow, nullptr);
        // The constants above were worked out for a window of exactly this size, so another size
        // must stop the test here and not show up as wrong pixels later.
        ASSERT_EQ(Program().m_pRenderWindow->GetClientWidth(), kDisplayWidth);
        ASSERT_EQ(Program().m_pRenderWindow->GetClientHeight(), kDisplayHeight);
        ASSERT_NE(qdv::window::GetCurrentContext(), nullptr);
        // The checks outside the movie's rectangle want black with no tolerance, so the window
        // starts out black before a movie draws into it.
        qdv::gl::GL().glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        qdv::gl::GL().glClear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override
    {
        // The order matters. The theme stream goes before the sound system it belongs to, and the
        // global pointer is compared while m_pSound still holds its object; after the reset the
        // comparison would fail and g_pTavSound would be left dangling.
        Internal().m_pMainThemeStream.reset();
        if (g_pTavSound == Program().m_pSound.get()) {
            g_pTavSound = nullptr;
        }
        Program().m_pSound.reset();
        ClientTest::TearDown();
    }

    // A 64x48 clip at ten frames a second under the folder, as "<name>.bik".
    void WriteClip(const char* a_pFolder, const char* a_pName, std::vector<MovieClipFrame> a_aFrames,
                   int32_t a_nWidth = 64, int32_t a_nHeight = 48, int32_t a_nToneHz = 0)
    {
        MovieClip l_clip;
        l_clip.m_nWidth = a_nWidth;
        l_clip.m_nHeight = a_nHeight;
        l_clip.m_aFrames = std::move(a_aFrames);
        l_clip.m_nToneHz = a_nToneHz;
        l_clip.m_nChannels = 2;
        std::string l_sError;
        ASSERT_TRUE(m_install.WriteFile(std::string(a_pFolder) + "/keep", ""));
        // A failed ASSERT here returns from this helper alone. The test goes on, records the
        // failure, and will usually fail again at HasMovie or at the pixels.
        ASSERT_TRUE(WriteMovieClip(m_install.Path(std::string(a_pFolder) + "/" + a_pName + ".bik"), l_clip, l_sError))
            << l_sError;
    }

    // Each pair gives a frame's top and bottom colour. The first frame is red over blue, so a
    // flipped picture is noticed; the plain green and grey ones tell which frame is showing.
    void WriteIntro() { WriteClip("movies", "intro", {{kRed, kBlue}, {kGreen, kGreen}, {kGrey, kGrey}}); }

    // Passes of the main loop's movie step, 100 ms apart, until the movie ends; how many there were.
    int32_t PlayToEnd()
    {
        int32_t l_nPasses = 0;
        // The cap keeps a movie that doesn't end from hanging the test; 50 then comes back as the
        // count. The clock moves after each update, so the three-frame intro is updated at 0, 100
        // and 200 ms and gives 3.
        while (App().IsMoviePlaying() != 0 && l_nPasses < 50) {
            App().UpdateMovie();
            m_clock.m_nValue += 100000;
            ++l_nPasses;
        }
        return l_nPasses;
    }

    // Whether every pixel of the rectangle (x, y from the top) is the colour within a tolerance.
    ::testing::AssertionResult RegionIs(int32_t a_nLeft, int32_t a_nTop, int32_t a_nRight, int32_t a_nBottom,
                                        uint32_t a_nColour, int32_t a_nTolerance = 8)
    {
        const int32_t l_nWidth = a_nRight - a_nLeft;
        const int32_t l_nHeight = a_nBottom - a_nTop;
        std::vector<uint8_t> l_aPixels(static_cast<size_t>(l_nWidth * l_nHeight * 4), 0);
        // The index below takes a row to be exactly width * 4 bytes. An alignment of 8 left set by
        // other code would pad rows of odd width and shift every row after the first.
        qdv::gl::GL().glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Asked from the window because one test runs at 1024x768. OpenGL counts rows from the
        // bottom, so a region ending at row 323 of 600 is read from y = 600 - 323 = 277.
        const int32_t l_nWindowHeight = Program().m_pRenderWindow->GetClientHeight();
        qdv::gl::GL().glReadPixels(a_nLeft, l_nWindowHeight - a_nBottom, l_nWidth, l_nHeight, GL_RGBA,
                                   GL_UNSIGNED_BYTE, l_aPixels.data());
        for (int32_t y = a_nTop; y < a_nBottom; ++y) {
            for (int32_t x = a_nLeft; x < a_nRight; ++x) {
                // Rows come bottom first.
                const size_t l_nRow = static_cast<size_t>(a_nBottom - 1 - y);
                const size_t l_nColumn = static_cast<size_t>(x - a_nLeft);
                // For rows 277 to 322 the buffer's row 0 is screen row 322 and its row 45 is
                // screen row 277.
                const uint8_t* l_p = &l_aPixels[(l_nRow * static_cast<size_t>(l_nWidth) + l_nColumn) * 4];
                for (int c = 0; c < 3; ++c) {
                    // Channel 0 takes the top byte of 0xRRGGBB (shift 16), channel 1 the middle
                    // (shift 8) and channel 2 the lowest (shift 0), matching the R, G, B order of
                    // GL_RGBA. Alpha is read but not compared.
                    const int32_t l_nWanted = static_cast<int32_t>((a_nColour >> (16 - 8 * c)) & 0xff);
                    if (std::abs(l_p[c] - l_nWanted) > a_nTolerance) {
                        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " channel " << c << " is "
                                                             << int{l_p[c]} << ", not " << l_nWanted;
                    }
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    // The inside checks take the caller's tolerance for lossy colours, while the surroundings must
    // be exactly black. Between the two, a pixel on both sides of each outer edge goes unchecked:
    // the black above ends at row 274 and the red starts at row 277, though the movie itself
    // starts at 276.
    void ExpectFirstFrameCentred(int32_t a_nTolerance)
    {
        EXPECT_TRUE(RegionIs(kLeft, kTop, kRight, kMiddle, kRed, a_nTolerance));
        EXPECT_TRUE(RegionIs(kLeft, kMiddle + 1, kRight, kBottom, kBlue, a_nTolerance));
        // Nothing outside the movie's own pixels.
        EXPECT_TRUE(RegionIs(0, 0, kDisplayWidth, kTop - 2, 0x000000, 0));
        EXPECT_TRUE(RegionIs(0, kBottom + 2, kDisplayWidth, kDisplayHeight, 0x000000, 0));
        EXPECT_TRUE(RegionIs(0, kTop, kLeft - 2, kBottom, 0x000000, 0));
        EXPECT_TRUE(RegionIs(kRight + 2, kTop, kDisplayWidth, kBottom, 0x000000, 0));
    }
};

// One way of asking for a mode and the mode expected from it. m_pIni is the whole text of qdv.ini,
// m_bRequest is what PlayMovie is given, and m_bTextureMode is what the player must end up with,
// which differs from the request when the ini overrules it.
struct ModeCase {
    const char* m_pName;
    const char* m_pIni;
    int32_t m_bRequest;
    uint32_t m_nColourBits;
    int32_t m_bTextureMode;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ModeCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const ModeCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

class MovieModeTest : public MovieTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(MovieModeTest, TheFirstFrameShowsAtItsOwnSizeInTheMiddleAndTheMoviePlaysToItsEnd)
{
    const ModeCase& r_case = GetParam();
    // The client is already running by now, so a case passes only if the setting is looked up
    // after start-up, when a movie is played.
    ASSERT_TRUE(WriteIni("qdv.ini", r_case.m_pIni));
    Program().m_nColourBits = r_case.m_nColourBits;
    WriteIntro();
    App().PlayMovie(CTavString("intro"), r_case.m_bRequest, 0);
    ASSERT_EQ(App().IsMoviePlaying(), 1);
    // A borrowed pointer: m_pInternal keeps ownership. The test reads through it while the movie
    // plays and leaves it alone after the end.
    CTavMoviePlayerInternal* l_pPlayer = Internal().m_pMoviePlayer->m_pInternal.get();
    ASSERT_TRUE(l_pPlayer->HasMovie());
    EXPECT_EQ(l_pPlayer->m_bTextureMode, r_case.m_bTextureMode);
    EXPECT_EQ(App().GetMovieWindow() == nullptr, r_case.m_bTextureMode != 0);
    // The panel that ends with the movie holds the keys and the mouse.
    ASSERT_NE(Internal().m_pMoviePanel, nullptr);
    EXPECT_EQ(Program().m_pGuiMan->GetFocus(), Internal().m_pMoviePanel.get());
    EXPECT_EQ(Program().m_pGuiMan->GetCapture(), Internal().m_pMoviePanel.get());
    EXPECT_EQ(Program().m_pGuiMan->m_bEnabled, 1);

    App().UpdateMovie();
    // 5-6-5 pixels keep 5 or 6 bits of each channel.
    ExpectFirstFrameCentred(r_case.m_nColourBits == 32 ? 2 : 8);
    if (r_case.m_bTextureMode != 0) {
        // Each side of the texture is a power of two that holds the frame: 64 fits as it is, 48
        // goes up to 64.
        EXPECT_EQ(l_pPlayer->m_nTextureWidth, 64);
        EXPECT_EQ(l_pPlayer->m_nTextureHeight, 64);
        EXPECT_GE(l_pPlayer->m_nTexture, 2u);
    }

    // The frame after is not due before 100 ms.
    App().UpdateMovie();
    EXPECT_TRUE(RegionIs(kLeft, kTop, kRight, kMiddle, kRed, 8));
    m_clock.m_nValue += 100000;
    App().UpdateMovie();
    EXPECT_TRUE(RegionIs(kLeft, kTop, kRight, kBottom, kGreen, 8));
    m_clock.m_nValue += 100000;
    // The last frame is shown; the pass that shows it ends the movie.
    EXPECT_EQ(PlayToEnd(), 1);
    // The movie is over by now, yet its last frame is still in the window: ending a movie doesn't
    // wipe the picture.
    EXPECT_TRUE(RegionIs(kLeft, kTop, kRight, kBottom, kGrey, 8));
    EXPECT_EQ(App().IsMoviePlaying(), 0);
    EXPECT_EQ(Internal().m_pMoviePanel, nullptr);
    EXPECT_EQ(Program().m_pGuiMan->GetFocus(), nullptr);
    EXPECT_EQ(Program().m_pGuiMan->GetCapture(), nullptr);
}

// SafeMovie=0 turns a request for the texture mode into the window mode, while SafeMovie=1 or no
// entry lets that request stand. The names must be unique and made of letters, digits or
// underscores, since GoogleTest builds the test names from them.
INSTANTIATE_TEST_SUITE_P(
    Modes, MovieModeTest,
    ::testing::Values(ModeCase{"TextureAsAsked", "", 1, 32, 1},
                      ModeCase{"TextureWithSafeMovieOne", "[Display Options]\nSafeMovie=1\n", 1, 32, 1},
                      ModeCase{"SafeMovieZeroForcesTheWindow", "[Display Options]\nSafeMovie=0\n", 1, 32, 0},
                      ModeCase{"WindowAsAsked", "", 0, 32, 0}, ModeCase{"TextureAt16Bits", "", 1, 16, 1},
                      ModeCase{"WindowAt16Bits", "", 0, 16, 0}),
    [](const ::testing::TestParamInfo<ModeCase>& a_info) { return std::string(a_info.param.m_pName); });

// Both ends of a movie run in one client, first without and then with the area report, so what the
// first run leaves behind has to be undone at the top of the loop.
TEST_F(MovieTest, TheEndOfAMovieBeforePlayReportsTheAreaInsteadOfTheMusic)
{
    WriteIntro();
    CQDCMessage& r_message = *Internal().m_pClientMessage;
    for (const int32_t l_bSends : {0, 1}) {
        SCOPED_TRACE(l_bSends);
        // Zeroed so that the bytes checked below can come from this run alone; in the run without
        // a report they must still be zero.
        std::fill(std::begin(r_message.m_aHeaderOnly), std::end(r_message.m_aHeaderOnly), uint8_t{0});
        // The first run leaves a theme stream behind and uses up the play flag. Without this reset
        // and the new SetPlayMainTheme the second run's checks for no stream and a flag of 1 would
        // fail.
        Internal().m_pMainThemeStream.reset();
        App().SetPlayMainTheme(1);
        App().SetMovieEndSendsArea(l_bSends);
        App().PlayMovie(CTavString("intro"), 1, 0);
        EXPECT_EQ(PlayToEnd(), 3);
        const std::vector<uint8_t> l_aSent(r_message.m_aHeaderOnly, r_message.m_aHeaderOnly + 3);
        if (l_bSends != 0) {
            EXPECT_EQ(l_aSent, (std::vector<uint8_t>{'p', 4, 3}));
            // The request holds for one movie end: the flag is back to 0 once the report has gone
            // out.
            EXPECT_EQ(Internal().m_bStopMovieSends, 0);
            // The music waits for its own chance.
            EXPECT_EQ(Internal().m_pMainThemeStream, nullptr);
            EXPECT_EQ(Internal().m_bPlayMainTheme, 1);
        } else {
            EXPECT_EQ(l_aSent, (std::vector<uint8_t>{0, 0, 0}));
            ASSERT_NE(Internal().m_pMainThemeStream, nullptr);
            EXPECT_STREQ(Internal().m_pMainThemeStream->GetResRef().GetResRefStr().CStr(), "mus_theme_main");
            EXPECT_EQ(Internal().m_bPlayMainTheme, 0);
        }
    }
}

TEST_F(MovieTest, AStoppedMovieEndsAsAFinishedOneAndRestartingLeavesOneMovie)
{
    WriteIntro();
    App().PlayMovie(CTavString("intro"), 1, 1);
    EXPECT_EQ(App().IsMoviePlaying(), 1);
    EXPECT_NE(Internal().m_pMoviePanel, nullptr);
    App().UpdateMovie();
    // Set while the movie is already running, unlike in the test above, so the flag must be looked
    // at when the movie ends and not when it starts.
    App().SetMovieEndSendsArea(1);
    Internal().m_pClientMessage->m_aHeaderOnly[2] = 0;
    App().StopMovie();
    EXPECT_EQ(App().IsMoviePlaying(), 0);
    EXPECT_EQ(Internal().m_pMoviePanel, nullptr);
    // The same third byte as in the report {'p', 4, 3} of a movie that played out, here after a
    // single frame.
    EXPECT_EQ(Internal().m_pClientMessage->m_aHeaderOnly[2], 3);
    // Without a movie the movie calls change nothing.
    App().StopMovie();
    App().PauseMovie();
    App().UpdateMovie();
    EXPECT_EQ(App().GetMovieWindow(), nullptr);
}

TEST_F(MovieTest, APausedMovieHoldsItsFrameAndPausingTwiceChangesNothing)
{
    WriteIntro();
    App().PlayMovie(CTavString("intro"), 1, 0);
    App().UpdateMovie();
    App().PauseMovie();
    // Pauses aren't counted. If they were, the single toggle further down would leave the movie
    // paused and the green frame would not come.
    App().PauseMovie();
    // A whole second, ten frame times, passes during the pause and the red frame has to stay.
    m_clock.m_nValue += 1000000;
    App().UpdateMovie();
    EXPECT_TRUE(RegionIs(kLeft, kTop, kRight, kMiddle, kRed, 2));
    App().ToggleMoviePause();
    // No time has passed since the toggle, so red must still show. If the paused second counted,
    // the next frame would be overdue and appear right here; it takes a further 100 ms instead.
    App().UpdateMovie();
    EXPECT_TRUE(RegionIs(kLeft, kTop, kRight, kMiddle, kRed, 2));
    m_clock.m_nValue += 100000;
    App().UpdateMovie();
    EXPECT_TRUE(RegionIs(kLeft, kTop, kRight, kBottom, kGreen, 2));
    // Resuming a movie that isn't paused has no effect, and the grey frame still comes one frame
    // time later.
    App().ResumeMovie();
    EXPECT_EQ(Internal().m_pMoviePlayer->IsPaused(), 0);
    // A renderer made again gets a new texture at the next frame, and the picture stays.
    App().OnRendererReset();
    m_clock.m_nValue += 100000;
    App().UpdateMovie();
    EXPECT_TRUE(RegionIs(kLeft, kTop, kRight, kBottom, kGrey, 2));
}

TEST_F(MovieTest, TheWindowsFocusPausesAndResumesTheMovieAndAResizeOfTheRenderWindowEndsIt)
{
    WriteIntro();
    App().PlayMovie(CTavString("intro"), 1, 0);
    App().UpdateMovie();
    qdv::window::Event l_event;
    l_event.m_eKind = qdv::window::EventKind::kFocusLost;
    MainWindowProc(ClientWindow::kMain, l_event);
    EXPECT_EQ(Internal().m_pMoviePlayer->IsPaused(), 1);
    l_event.m_eKind = qdv::window::EventKind::kFocusGained;
    MainWindowProc(ClientWindow::kMain, l_event);
    EXPECT_EQ(Internal().m_pMoviePlayer->IsPaused(), 0);
    l_event.m_eKind = qdv::window::EventKind::kSize;
    // The render window has this size already. The movie therefore ends on the size event itself,
    // not on a change of measurements.
    l_event.m_nWidth = 800;
    l_event.m_nHeight = 600;
    MainWindowProc(ClientWindow::kMain, l_event);
    EXPECT_EQ(App().IsMoviePlaying(), 1) << "only the render window's size counts";
    MainWindowProc(ClientWindow::kRender, l_event);
    EXPECT_EQ(App().IsMoviePlaying(), 0);
}

TEST_F(MovieTest, TheInstalledCopyIsPreferredAndTheGamesFolderServesWhenItIsMissing)
{
    m_pBase->m_pAliases->Remove(CTavString("MOVIESINSTALL"));
    m_pBase->m_pAliases->Add(CTavString("MOVIESINSTALL"), CTavString(".\\installed"));
    // The same name gets a different colour in each folder, so the colour on the screen tells
    // which file was opened. "logo" exists in the games folder alone and shows the fallback.
    WriteClip("movies", "intro", {{kBlue, kBlue}});
    WriteClip("movies", "logo", {{kGreen, kGreen}});
    WriteClip("installed", "intro", {{kRed, kRed}});
    for (const auto& [l_pName, l_nColour] : {std::pair{"intro", kRed}, std::pair{"logo", kGreen}}) {
        SCOPED_TRACE(l_pName);
        App().PlayMovie(CTavString(l_pName), 1, 0);
        App().UpdateMovie();
        EXPECT_TRUE(RegionIs(kLeft, kTop, kRight, kBottom, l_nColour, 2));
        // One frame is the whole clip, so a single update both shows it and ends the movie, and
        // the next name starts with none playing.
        EXPECT_EQ(App().IsMoviePlaying(), 0);
    }
}

// m_pMovie is handed to PlayMovie as it stands and also names the file when one is written.
// m_pLogLine tells the reasons apart, since every refusal looks the same from the outside.
struct RefusedCase {
    const char* m_pName;
    const char* m_pMovie;
    // The clip of that name to write first: its size, or 0 for none; or a file of text.
    int32_t m_nWidth;
    int32_t m_nHeight;
    bool m_bText;
    // What the log says about it.
    const char* m_pLogLine;
};

void PrintTo(const RefusedCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

// Searched for word for word, with the movie's name and a line end straight after, so the trailing
// space is part of the text.
constexpr const char* kCantOpen = "Can't open movie: ";
constexpr const char* kTooLarge = "Movie larger than 800x600: ";
constexpr const char* kRefusedName = "Refused movie name: ";

class MovieRefusedTest : public MovieTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(MovieRefusedTest, EndsAtTheFirstFrameLikeAFinishedMovie)
{
    const RefusedCase& r_case = GetParam();
    // With the intro in place "../movies/intro" leads to a real clip, so that case shows the name
    // being turned down and not a file that can't be found.
    WriteIntro();
    if (r_case.m_nWidth != 0) {
        WriteClip("movies", r_case.m_pMovie, {{kRed, kRed}}, r_case.m_nWidth, r_case.m_nHeight);
    }
    if (r_case.m_bText) {
        ASSERT_TRUE(m_install.WriteFile(std::string("movies/") + r_case.m_pMovie + ".bik", "no movie in here\n"));
    }
    App().SetMovieEndSendsArea(1);
    App().PlayMovie(CTavString(r_case.m_pMovie), 1, 0);
    // PlayMovie itself doesn't end a refused movie: it counts as playing with no clip behind it
    // until the first update, which then ends it and sends the area report as usual.
    ASSERT_EQ(App().IsMoviePlaying(), 1);
    EXPECT_FALSE(Internal().m_pMoviePlayer->m_pInternal->HasMovie());
    App().UpdateMovie();
    EXPECT_EQ(App().IsMoviePlaying(), 0);
    EXPECT_EQ(Internal().m_pClientMessage->m_aHeaderOnly[2], 3);
    EXPECT_TRUE(RegionIs(0, 0, kDisplayWidth, kDisplayHeight, 0x000000, 0));
    // Written out first, because lines still held in memory would not be found in the file read
    // below.
    m_pBase->m_pDebug->FlushLogFile();
    // The client's own log, opened by its start-up; the line ends there, so the next one starts
    // on a line of its own.
    const std::string l_sLine = std::string("CTavMoviePlayerInternal::CTavMoviePlayerInternal()  ") +
                                r_case.m_pLogLine + r_case.m_pMovie + "\n";
    EXPECT_NE(m_install.ReadFile("logs/qdgameLog1.txt").find(l_sLine), std::string::npos) << l_sLine;
}

// The two oversized clips break one limit each: 808x8 is too wide but not too high, 8x608 the
// other way round. "intro_intro_intro" has 5 + 1 + 5 + 1 + 5 = 17 characters.
INSTANTIATE_TEST_SUITE_P(
    Refused, MovieRefusedTest,
    ::testing::Values(RefusedCase{"Missing", "nosuchmovie", 0, 0, false, kCantOpen},
                      RefusedCase{"NotAMovie", "text", 0, 0, true, kCantOpen},
                      RefusedCase{"WiderThan800", "wide", 808, 8, false, kTooLarge},
                      RefusedCase{"HigherThan600", "high", 8, 608, false, kTooLarge},
                      RefusedCase{"ParentFolder", "../movies/intro", 0, 0, false, kRefusedName},
                      RefusedCase{"Separator", "movies\\intro", 0, 0, false, kRefusedName},
                      RefusedCase{"WithExtension", "intro.bik", 0, 0, false, kRefusedName},
                      RefusedCase{"Empty", "", 0, 0, false, kRefusedName},
                      RefusedCase{"SeventeenCharacters", "intro_intro_intro", 0, 0, false, kRefusedName},
                      RefusedCase{"Absolute", "/tmp/intro", 0, 0, false, kRefusedName}),
    [](const ::testing::TestParamInfo<RefusedCase>& a_info) { return std::string(a_info.param.m_pName); });

// The largest size allowed, the other side of the limit that 808 and 608 cross. Both sides of the
// texture go up to 1024, the next power of two above 800 and above 600.
TEST_F(MovieTest, AMovieOf800By600Plays)
{
    WriteClip("movies", "largest", {{kRed, kBlue}, {kRed, kRed}}, 800, 600);
    App().PlayMovie(CTavString("largest"), 1, 0);
    ASSERT_TRUE(Internal().m_pMoviePlayer->m_pInternal->HasMovie());
    EXPECT_EQ(Internal().m_pMoviePlayer->m_pInternal->m_nTextureWidth, 1024);
    EXPECT_EQ(Internal().m_pMoviePlayer->m_pInternal->m_nTextureHeight, 1024);
    EXPECT_EQ(PlayToEnd(), 2);
}

TEST_F(MovieTest, TheMainLoopLeavesTheScreenToTheMovieAndAModeChangeKeepsItGoing)
{
    WriteIntro();
    App().PlayMovie(CTavString("intro"), 1, 0);
    int64_t l_nExitCode = 0;
    ASSERT_TRUE(RunMainLoopPass(l_nExitCode));
    ExpectFirstFrameCentred(2);
    // Not due yet: the pass neither clears nor draws.
    ASSERT_TRUE(RunMainLoopPass(l_nExitCode));
    ExpectFirstFrameCentred(2);

    // A new context holds still around the change and makes the texture again.
    SetDisplayMode(kDisplayWidth, kDisplayHeight, 32, 0);
    ASSERT_EQ(App().IsMoviePlaying(), 1);
    EXPECT_EQ(Internal().m_pMoviePlayer->IsPaused(), 0);
    // The size is the same as before, yet the player is back in its first-frame state. The movie's
    // position is kept all the same: green, the second frame, comes next and not red again.
    EXPECT_EQ(Internal().m_pMoviePlayer->m_pInternal->m_bFirstFrame, 1);
    m_clock.m_nValue += 100000;
    ASSERT_TRUE(RunMainLoopPass(l_nExitCode));
    EXPECT_TRUE(RegionIs(kLeft, kTop, kRight, kBottom, kGreen, 2));
    m_clock.m_nValue += 100000;
    ASSERT_TRUE(RunMainLoopPass(l_nExitCode));
    EXPECT_EQ(App().IsMoviePlaying(), 0);
}

TEST_F(MovieTest, InFullScreenTheTextureModeScalesTheMovieToTheScreensShareOf800By600)
{
    SetDisplayMode(1024, 768, 32, 1);
    ASSERT_TRUE(App().IsFullScreen());
    ASSERT_EQ(Program().m_pRenderWindow->GetClientWidth(), 1024);
    qdv::gl::GL().glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    WriteIntro();
    // 64x48 of 800x600 is 81.92x61.44 of 1024x768: columns 471 to 552, rows 354 to 414, the
    // halves meeting at row 384.
    App().PlayMovie(CTavString("intro"), 1, 0);
    App().UpdateMovie();
    // The scaled edges fall between pixels, at (1024 - 81.92) / 2 = 471.04 and (768 - 61.44) / 2 =
    // 353.28, so the regions stay about two pixels or more off the edges and a pixel or two off
    // the seam at row 384.
    EXPECT_TRUE(RegionIs(473, 356, 551, 383, kRed, 2));
    EXPECT_TRUE(RegionIs(473, 386, 551, 413, kBlue, 2));
    EXPECT_TRUE(RegionIs(0, 0, 1024, 352, 0x000000, 0));
    EXPECT_TRUE(RegionIs(0, 356, 469, 413, 0x000000, 0));
    EXPECT_TRUE(RegionIs(555, 356, 1024, 413, 0x000000, 0));
    EXPECT_TRUE(RegionIs(0, 416, 1024, 768, 0x000000, 0));
}

TEST_F(MovieTest, TheSoundTrackPlaysThroughTheSoundSystem)
{
    // A loopback device hands its mix to the caller instead of a sound card, so the test decides
    // when sound is made and can look at the samples.
    LoadSoundOptions(Program(), qdv::sound::CreateOpenALLoopbackDevice());
    CTavSoundInternal* l_pSound = TavProgramSoundSystem();
    ASSERT_NE(l_pSound, nullptr);
    auto* l_pDevice = dynamic_cast<qdv::sound::COpenALDevice*>(l_pSound->GetDevice());
    ASSERT_NE(l_pDevice, nullptr);
    WriteClip("movies", "tone", std::vector<MovieClipFrame>(5, {kRed, kRed}), 64, 48, 441);
    App().PlayMovie(CTavString("tone"), 1, 0);
    ASSERT_NE(Internal().m_pMoviePlayer->m_pInternal->m_pSoundStream, nullptr);
    // PlayMovie prepares the stream but doesn't start it. The first update does, which keeps the
    // sound from running ahead of the picture.
    EXPECT_EQ(Internal().m_pMoviePlayer->m_pInternal->m_bSoundStarted, 0);
    App().UpdateMovie();
    EXPECT_EQ(Internal().m_pMoviePlayer->m_pInternal->m_bSoundStarted, 1);
    l_pDevice->Service();
    // Render counts in frames of two samples, so 4410 frames fill 8820 values; a buffer of 4410
    // would be overrun.
    std::vector<int16_t> l_aFrames(2 * 4410);
    ASSERT_TRUE(l_pDevice->Render(l_aFrames.data(), 4410));
    int32_t l_nPeak = 0;
    for (int16_t l_nSample : l_aFrames) {
        // Widened first: the magnitude of -32768 is 32768, which doesn't fit in 16 bits.
        l_nPeak = std::max<int32_t>(l_nPeak, std::abs(int32_t{l_nSample}));
    }
    EXPECT_GT(l_nPeak, 2000);
    // Paused with the movie: silence once the library's short fade is over.
    App().PauseMovie();
    l_pDevice->Service();
    ASSERT_TRUE(l_pDevice->Render(l_aFrames.data(), 4410));
    // Rendered twice into the same buffer: the first pass takes up the fade, the second overwrites
    // it and is the one measured.
    ASSERT_TRUE(l_pDevice->Render(l_aFrames.data(), 4410));
    l_nPeak = 0;
    for (int16_t l_nSample : l_aFrames) {
        l_nPeak = std::max<int32_t>(l_nPeak, std::abs(int32_t{l_nSample}));
    }
    EXPECT_LT(l_nPeak, 100);
    // Stopped while the sound system its stream plays through still exists; TearDown destroys that
    // next.
    App().StopMovie();
}

}  // namespace client_movie_test
}  // namespace qdv::test
