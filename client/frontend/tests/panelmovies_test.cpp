// The movies panel: which movie each button plays per campaign, which the progress offers, the
// buttons a campaign's panel offers, and that the expansions' own credits are picture pages, not
// a movie.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "clientfrontend/panelcredits.h"
#include "clientfrontend/panelmovies.h"
#include "frontendfixture.h"

namespace frontend_test {
namespace {

// Tests the movies panel in two ways. The table tests call its static functions without a client:
// for a campaign and its progress they gather one answer per button and compare the whole list.
// The panel tests write a button layout, start the client and open real panels, then look at the
// buttons, the movie player and the credits panel. They create panels with new and never delete
// them; the close button or OnEscape ends each one.
struct OfferCase {
    const char* m_pName;
    int32_t m_nCampaign;
    int32_t m_nLevel;
    int32_t m_nCachedLevel;
    // Offered buttons from the Prelude to the End button.
    std::vector<bool> m_offered;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the same namespace
// as OfferCase. Without it a failing case would be reported as raw bytes instead of its name.
void PrintTo(const OfferCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

class MovieOffers : public ::testing::TestWithParam<OfferCase> {};

TEST_P(MovieOffers, FollowTheChapterLevelReached)
{
    std::vector<bool> l_offered;
    // Both ends are included and the answers are gathered in button order, so a row of the table
    // needs exactly six values. One value too few or too many fails the comparison as well.
    for (int32_t i = CPanelMovies::kPrelude; i <= CPanelMovies::kEnd; ++i) {
        l_offered.push_back(CPanelMovies::IsOffered(GetParam().m_nCampaign, i, GetParam().m_nLevel,
                                                    GetParam().m_nCachedLevel));
    }
    EXPECT_EQ(l_offered, GetParam().m_offered);
}

// The two levels are separate inputs: at level 7 with a cached level of 6 the fifth button is
// offered but not the sixth, which joins once the cached level is 7 too. The first expansion
// offers three buttons at level 2 and four at 9, while the second stays at its intro even at 9.
INSTANTIATE_TEST_SUITE_P(
    Table, MovieOffers,
    ::testing::Values(OfferCase{"BaseGameAtFive", 0, 5, 5, {true, true, true, true, false, false}},
                      OfferCase{"BaseGameAtNothing", 0, 0, 0, {true, false, false, false, false, false}},
                      OfferCase{"BaseGameEndingFollowsTheCachedLevel", 0, 7, 6, {true, true, true, true, true, false}},
                      OfferCase{"BaseGameDone", 0, 7, 7, {true, true, true, true, true, true}},
                      OfferCase{"FirstExpansionAtTwo", 1, 2, 2, {true, true, true, false, false, false}},
                      OfferCase{"FirstExpansionDone", 1, 9, 9, {true, true, true, true, false, false}},
                      OfferCase{"SecondExpansionOnlyTheIntro", 2, 9, 9, {true, false, false, false, false, false}}),
    [](const ::testing::TestParamInfo<OfferCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST(MovieTable, NamesEachButtonsMovieAndTheExpansionsHaveCreditPages)
{
    EXPECT_STREQ(CPanelMovies::MovieOf(0, CPanelMovies::kChapter4), "Chap3_Chap4");
    EXPECT_STREQ(CPanelMovies::MovieOf(0, CPanelMovies::kEnd), "Ending");
    EXPECT_STREQ(CPanelMovies::MovieOf(0, CPanelMovies::kCredits), "Credits");
    EXPECT_STREQ(CPanelMovies::MovieOf(1, CPanelMovies::kChapter3), "XP1_Closing");
    EXPECT_STREQ(CPanelMovies::MovieOf(2, CPanelMovies::kPrelude), "XP2_Intro");
    // Null means that the button has no movie. A campaign number outside the three known ones,
    // such as 3, gets the same answer.
    EXPECT_EQ(CPanelMovies::MovieOf(1, CPanelMovies::kCredits), nullptr);
    EXPECT_EQ(CPanelMovies::MovieOf(2, CPanelMovies::kCredits), nullptr);
    EXPECT_EQ(CPanelMovies::MovieOf(3, CPanelMovies::kPrelude), nullptr);
    std::vector<int32_t> l_shown;
    for (int32_t i = 0; i < CPanelMovies::kButtons; ++i) {
        if (CPanelMovies::IsShown(2, i)) {
            l_shown.push_back(i);
        }
    }
    // The credits button is shown here although MovieOf gives it no movie, so being shown must not
    // be derived from having a movie. The list is in ascending button order because the loop fills
    // it that way.
    EXPECT_EQ(l_shown, (std::vector<int32_t>{CPanelMovies::kClose, CPanelMovies::kPrelude, CPanelMovies::kCredits}));
}

}  // namespace
}  // namespace frontend_test

namespace frontend_test {
namespace {

class MoviesPanelTest : public FrontEndTest {};

TEST_F(MoviesPanelTest, TheSecondExpansionsPanelOffersOnlyItsIntroAndCreditsAndCloseDeletesIt)
{
    WriteButtonLayout("PRE_MOVIES", {"CloseButton", "PreludeButton", "Chpt1Button", "Chpt2Button", "Chpt3Button",
                                     "Chpt4Button", "EndButton", "CreditsButton"});
    StartClient();
    auto* l_pPanel = new CPanelMovies(2);
    l_pPanel->OpenOnTop();
    for (int32_t i = 0; i < CPanelMovies::kButtons; ++i) {
        // All buttons are checked, not just the offered ones, so a button wrongly left enabled
        // fails too. The tag in the message tells which one it was.
        const bool l_bOffered = i == CPanelMovies::kClose || i == CPanelMovies::kPrelude || i == CPanelMovies::kCredits;
        EXPECT_EQ(l_pPanel->m_aButtons[i].IsEnabled(), l_bOffered ? 1 : 0) << CPanelMovies::kButtonTags[i];
    }
    ASSERT_TRUE(Driver().Press("PRE_MOVIES", "CloseButton"));
    EXPECT_EQ(Driver().FindPanel("PRE_MOVIES"), nullptr);
}

TEST_F(MoviesPanelTest, TheBaseGamesCreditsAreAMovieAndTheExpansionsOpenTheirPages)
{
    WriteButtonLayout("PRE_MOVIES", {"CloseButton", "PreludeButton", "CreditsButton"});
    StartClient();
    auto* l_pBase = new CPanelMovies(0);
    l_pBase->OpenOnTop();
    l_pBase->OnCredits();
    EXPECT_EQ(Internal().m_bPlayMainTheme, 1) << "the menu music comes back when the movie ends";
    EXPECT_NE(Internal().m_pMoviePlayer, nullptr);
    EXPECT_EQ(App().GetCreditsPanel(), nullptr);
    // The movie is ended before the panel is left, so the second half starts without one playing.
    App().StopMovie();
    l_pBase->OnEscape();
    auto* l_pFirst = new CPanelMovies(1);
    l_pFirst->OpenOnTop();
    l_pFirst->OnCredits();
    // The next line reads through this pointer, so a missing credits panel has to stop the test
    // here.
    ASSERT_NE(App().GetCreditsPanel(), nullptr);
    EXPECT_EQ(static_cast<CPanelCredits*>(App().GetCreditsPanel())->m_nCampaign, 1);
    l_pFirst->OnEscape();
}

}  // namespace
}  // namespace frontend_test
