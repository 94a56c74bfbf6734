// The opening of the client: the logo movies (the partner's only with the first expansion), the
// intro, the legal screen's 7.2 s with the main menu opening behind it, the skips, the module of
// the command line that passes everything by, and the closing mode's ending and credits.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "clientfrontend/guilogosequence.h"
#include "clientfrontend/panelcredits.h"
#include "clientfrontend/panelmainmenu.h"
#include "frontendfixture.h"
#include "testsupport/imagewriters.h"

namespace frontend_test {
namespace {

// Steps the client through its opening and closing sequences frame by frame and records which
// movie, legal screen, menu or credit page shows and when. The opening tests write their clips,
// start the client, adjust its settings and only then start the shell, since the sequence exists
// from that point on. The application's link to the sequence is the shared signal: it turns null
// when the sequence ends or is aborted, and most waits watch it. The closing tests set the ending
// movie first, then create the sequence in closing mode or request the return to the main menu.
// The short frame keeps measured times well within the tolerance of 0.1 s.
constexpr double kFrame = 0.01;

// A single white pixel of four bytes is enough for a credit page, as the tests count pages and
// never look at the picture.
std::string Picture()
{
    return qdv::test::TargaImage(1, 1, 4, {255, 255, 255, 255});
}

class LogoSequenceTest : public FrontEndTest {
protected:
    // Fetched anew on each call, because the link goes null once the sequence is over; a kept
    // pointer would dangle.
    CGuiLogoSequence* Sequence() { return static_cast<CGuiLogoSequence*>(App().GetLogoSequence()); }
    CPanelLegalScreen* Legal() { return Sequence() != nullptr ? Sequence()->GetLegalScreen() : nullptr; }
    bool LegalOpen() { return Legal() != nullptr && Legal()->IsOpen(); }
    bool MenuUp() { return Driver().FindPanel("PRE_MAIN") != nullptr; }
    // Frames until the sequence is gone, writing down each movie as it starts.
    std::vector<std::string> MoviesUntilTheEnd(double a_fMaxSeconds = 30.0)
    {
        std::vector<std::string> l_movies;
        Driver().RunUntil(
            [&] {
                const std::string l_sMovie = CurrentMovie();
                // A movie shows over many frames, so a name is added only when it differs from the
                // last one recorded. The same movie twice in a row would therefore count once.
                if (!l_sMovie.empty() && (l_movies.empty() || l_movies.back() != l_sMovie)) {
                    l_movies.push_back(l_sMovie);
                }
                return App().GetLogoSequence() == nullptr;
            },
            a_fMaxSeconds, kFrame);
        return l_movies;
    }
};

struct WalkCase {
    const char* m_pName;
    uint32_t m_nExpansions;
    std::vector<std::string> m_movies;
};

void PrintTo(const WalkCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

class LogoWalk : public LogoSequenceTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(LogoWalk, PlaysTheMoviesInOrderThenTheLegalScreenOpensTheMenu)
{
    // All five clips exist in both cases, so a missing PartnerLogo comes from the expansion
    // setting and not from a missing file.
    for (const char* l_pMovie : {"PellcrestLogo", "AmbervaleLogo", "LicensorLogo", "PartnerLogo", "QDVIntro"}) {
        WriteClip(l_pMovie, 2);
    }
    StartClient();
    // Must come before the shell starts the sequence.
    SetExpansions(GetParam().m_nExpansions);
    Driver().StartShell();
    ASSERT_NE(Sequence(), nullptr);
    EXPECT_EQ(MoviesUntilTheEnd(), GetParam().m_movies);
    EXPECT_TRUE(MenuUp());
    EXPECT_FALSE(LegalOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Table, LogoWalk,
    ::testing::Values(WalkCase{"WithoutTheFirstExpansion", 0,
                               {"PellcrestLogo", "AmbervaleLogo", "LicensorLogo", "QDVIntro"}},
                      WalkCase{"WithTheFirstExpansion", 1,
                               {"PellcrestLogo", "AmbervaleLogo", "LicensorLogo", "PartnerLogo", "QDVIntro"}}),
    [](const ::testing::TestParamInfo<WalkCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(LogoSequenceTest, MoviesThatCannotBeOpenedCountAsEnded)
{
    StartClient();
    Driver().StartShell();
    // No clip was written. The bound only rules out extra movies, and none at all passes too; the
    // check that matters is the next one, since a step stuck on a movie would leave the sequence
    // alive after 20 s.
    EXPECT_TRUE(MoviesUntilTheEnd(20.0).size() <= 4u);
    EXPECT_EQ(App().GetLogoSequence(), nullptr) << "no step waited for a movie that never played";
    EXPECT_TRUE(MenuUp());
}

TEST_F(LogoSequenceTest, WithoutIntroMoviesTheLegalScreenShowsSevenSecondsAndTheMenuOpensAtFiveSix)
{
    // The clip is there to be played, so only the setting can keep it off the screen.
    WriteClip("PellcrestLogo", 2);
    StartClient("Disable Intro Movies=1\n");
    Driver().StartShell();
    // Negative means not seen yet; the times count from the start of the run.
    double l_fMenuAt = -1.0;
    double l_fLegalFrom = -1.0;
    double l_fLegalUntil = -1.0;
    bool l_bMovie = false;
    const double l_fStart = Driver().Seconds();
    Driver().RunUntil(
        [&] {
            l_bMovie = l_bMovie || !CurrentMovie().empty();
            const double l_fNow = Driver().Seconds() - l_fStart;
            if (l_fMenuAt < 0.0 && MenuUp()) {
                l_fMenuAt = l_fNow;
            }
            if (LegalOpen()) {
                // The first open frame is kept while the last one moves along, so their difference
                // is how long the screen showed.
                l_fLegalFrom = l_fLegalFrom < 0.0 ? l_fNow : l_fLegalFrom;
                l_fLegalUntil = l_fNow;
            }
            return App().GetLogoSequence() == nullptr;
        },
        20.0, kFrame);
    EXPECT_FALSE(l_bMovie);
    // The flag is also 0 if the music was never asked for, so the stream is checked as well.
    EXPECT_EQ(Internal().m_bPlayMainTheme, 0) << "the menu music was asked for and started at once";
    EXPECT_NE(Internal().m_pMainThemeStream, nullptr);
    EXPECT_NEAR(l_fLegalUntil - l_fLegalFrom, 7.2, 0.1);
    // The menu opens 5.6 s into the 7.2 s, leaving about 1.6 s in which the legal screen is still
    // open with the menu behind it.
    EXPECT_NEAR(l_fMenuAt - l_fLegalFrom, 5.6, 0.1);
}

TEST_F(LogoSequenceTest, AKeyDuringTheFadeInEndsItAndSkipsTheHold)
{
    StartClient("Disable Movies=1\n");
    Driver().StartShell();
    ASSERT_TRUE(Driver().RunUntil([&] { return LegalOpen(); }, 1.0, kFrame));
    Driver().Run(0.1, kFrame);
    CPanelLegalScreen* l_pLegal = Sequence()->GetLegalScreen();
    ASSERT_NE(l_pLegal, nullptr);
    ASSERT_GT(l_pLegal->m_fRemaining, 0.0f) << "still fading in";
    const double l_fKey = Driver().Seconds();
    Driver().Type('x');
    EXPECT_EQ(l_pLegal->m_bSkipped, 1);
    // Exactly one frame: the key only marks the screen as skipped, and the fade ends when the next
    // frame runs.
    Driver().Run(kFrame, kFrame);
    EXPECT_TRUE(l_pLegal->IsOver()) << "the fade ended on the next frame";
    ASSERT_TRUE(Driver().RunUntil([&] { return MenuUp(); }, 1.0, kFrame)) << "no 5-second hold";
    const double l_fMenu = Driver().Seconds();
    EXPECT_LT(l_fMenu - l_fKey, 0.1);
    EXPECT_FLOAT_EQ(Sequence()->GetLegalScreen()->m_fAlpha, 0.0f) << "invisible as the menu opens";
    // The bound below is as long as one kFrame, so finer steps of 0.002 s are needed to measure
    // it; the 1e-6 absorbs rounding in the summed times.
    ASSERT_TRUE(Driver().RunUntil([&] { return App().GetLogoSequence() == nullptr; }, 1.0, 0.002));
    EXPECT_LE(Driver().Seconds() - l_fMenu, 0.01 + 1e-6);
    EXPECT_FALSE(LegalOpen());
}

TEST_F(LogoSequenceTest, AModuleOnTheCommandLineShowsTheMenuAtOnce)
{
    // The clip could play, so the empty movie name shows that the sequence stays idle.
    WriteClip("PellcrestLogo", 2);
    StartClient();
    App().SetNewModuleName(CTavString("nowhere"));
    Driver().StartShell();
    EXPECT_TRUE(MenuUp());
    EXPECT_EQ(CurrentMovie(), "");
    ASSERT_NE(Sequence(), nullptr) << "idle until aborted";
    Driver().Run(0.5, 0.05);
    EXPECT_EQ(CurrentMovie(), "");
    EXPECT_FALSE(LegalOpen());
    EXPECT_EQ(Sequence()->GetState(), CGuiLogoSequence::kFirstLogo);
}

TEST_F(LogoSequenceTest, AbortMidFadeFreesTheLegalScreenOnceAndClearsTheLink)
{
    StartClient("Disable Movies=1\n");
    Driver().StartShell();
    ASSERT_TRUE(Driver().RunUntil([&] { return LegalOpen(); }, 1.0, kFrame));
    Sequence()->Abort();
    EXPECT_EQ(App().GetLogoSequence(), nullptr);
    EXPECT_FALSE(LegalOpen());
    // Time for a sequence that had ended normally to bring up the menu; an aborted one must not.
    Driver().Run(0.2);
    EXPECT_FALSE(MenuUp());
}

// ---- The closing mode ----

class ClosingTest : public LogoSequenceTest {
protected:
    // The credit pages that showed (by their page models), and whether a movie played.
    void RunClosing(const char* a_pEnding)
    {
        App().SetEndGameMovie(CTavString(a_pEnding));
        // The argument 1 selects the closing mode. The ending's name is set beforehand so that the
        // sequence finds it.
        new CGuiLogoSequence(1);
        Driver().RunUntil(
            [&] {
                const std::string l_sMovie = CurrentMovie();
                if (!l_sMovie.empty() && (m_movies.empty() || m_movies.back() != l_sMovie)) {
                    m_movies.push_back(l_sMovie);
                }
                if (auto* l_pCredits = static_cast<CPanelCredits*>(App().GetCreditsPanel())) {
                    m_campaign = l_pCredits->m_nCampaign;
                    // A page counts only once its model exists and its state lies between the hold
                    // and the end of the page. m_nPage starts at 0, so page 0 counts as one page.
                    if (l_pCredits->m_pPage != nullptr && l_pCredits->m_nState >= CPanelCredits::kHold &&
                        l_pCredits->m_nState <= CPanelCredits::kPageDone) {
                        m_nPages = std::max(m_nPages, l_pCredits->m_nPage + 1);
                    }
                }
                return MenuUp();
            },
            30.0, 0.05);
    }
    std::vector<std::string> m_movies;
    int32_t m_campaign = 0;
    int32_t m_nPages = 0;
};

// The server's end of the game (a return to the main menu with an ending movie): the main loop
// starts the closing sequence itself, and once it is over a later return plays nothing.
TEST_F(ClosingTest, TheGamesEndReturnsToTheMenuAndTheMainLoopPlaysTheEnding)
{
    WriteClip("XP1_Closing", 2);
    ASSERT_TRUE(m_install.WriteFile("override/xp1Credits_f_0.tga", Picture()));
    StartClient();
    App().SetEndGameMovie(CTavString("XP1_Closing"));
    App().RequestReturnToMainMenu(1);
    Driver().RunUntil(
        [&] {
            const std::string l_sMovie = CurrentMovie();
            if (!l_sMovie.empty() && (m_movies.empty() || m_movies.back() != l_sMovie)) {
                m_movies.push_back(l_sMovie);
            }
            if (auto* l_pCredits = static_cast<CPanelCredits*>(App().GetCreditsPanel())) {
                m_campaign = l_pCredits->m_nCampaign;
            }
            // The link is also null before the main loop has started the sequence. Without the
            // campaign check the wait would end on the first frame.
            return m_campaign != 0 && App().GetLogoSequence() == nullptr;
        },
        30.0, 0.05);
    EXPECT_EQ(m_movies, std::vector<std::string>{"XP1_Closing"});
    EXPECT_EQ(m_campaign, 1);
    EXPECT_EQ(App().GetLogoSequence(), nullptr);
    EXPECT_EQ(App().GetEndGameMovie(), CTavString("")) << "the ending is played once";
    // The same request again, now with the ending's name empty, so no closing sequence may start.
    App().RequestReturnToMainMenu(1);
    Driver().Run(0.2);
    EXPECT_EQ(App().GetLogoSequence(), nullptr) << "a later return starts no ending";
}

TEST_F(ClosingTest, TheSecondExpansionsEndingShowsOnlyItsCreditPages)
{
    // The clip is written although no movie is expected, so its absence is the sequence's choice
    // and not a missing file.
    WriteClip("XP2_Closing", 2);
    ASSERT_TRUE(m_install.WriteFile("override/xp2Credits_f_0.tga", Picture()));
    StartClient();
    RunClosing("XP2_Closing");
    EXPECT_TRUE(m_movies.empty());
    EXPECT_EQ(m_campaign, 2);
    EXPECT_EQ(m_nPages, 1);
    EXPECT_TRUE(MenuUp()) << "the credits' end opens the main menu";
}

TEST_F(ClosingTest, WithMoviesDisabledTheEndOnlyStartsTheMenuMusic)
{
    // Movie and credit page both exist, so the setting alone keeps them away.
    WriteClip("XP1_Closing", 2);
    ASSERT_TRUE(m_install.WriteFile("override/xp1Credits_f_0.tga", Picture()));
    StartClient("Disable Movies=1\n");
    App().SetEndGameMovie(CTavString("XP1_Closing"));
    new CGuiLogoSequence(1);
    // A fixed half second instead of RunClosing, which waits for the main menu.
    Driver().Run(0.5);
    EXPECT_EQ(CurrentMovie(), "");
    EXPECT_EQ(App().GetCreditsPanel(), nullptr);
    EXPECT_EQ(Internal().m_bPlayMainTheme, 0);
    EXPECT_NE(Internal().m_pMainThemeStream, nullptr);
}

TEST_F(ClosingTest, TheFirstExpansionsEndingPlaysItsMovieThenItsCreditPages)
{
    WriteClip("XP1_Closing", 2);
    ASSERT_TRUE(m_install.WriteFile("override/xp1Credits_f_0.tga", Picture()));
    StartClient();
    RunClosing("XP1_Closing");
    EXPECT_EQ(m_movies, std::vector<std::string>{"XP1_Closing"});
    EXPECT_EQ(m_campaign, 1);
    // Only the file for page 0 was written, so one page is the most that can show.
    EXPECT_EQ(m_nPages, 1);
}

}  // namespace
}  // namespace frontend_test
