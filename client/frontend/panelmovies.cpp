/*
 * Lets the player replay a campaign's movies, with buttons driven by two tables indexed by
 * campaign and button. When the model loads, the tables and the player's progress settle which
 * chapter buttons are removed, greyed or enabled. A click plays the table's movie, except that
 * credits outside campaign 0 open a panel of their own. Escape and the close button both end in
 * CloseAndDelete, which frees the panel.
 */
#include "clientfrontend/panelmovies.h"

#include "clientapp/qdclientapp.h"
#include "clientfrontend/panelcredits.h"
#include "lumarin/safepointer.h"
#include "serverapp/qdappmanager.h"

namespace panelmovies_cpp {

constexpr int32_t kModeWindow = 0;

// By campaign, in button order from the Prelude to the credits.
constexpr const char* kMovies[CPanelMovies::kCampaigns][CPanelMovies::kButtons] = {
    {nullptr, "Prelude", "Prelude_Chap1", "Chap1_Chap2", "Chap2_Chap3", "Chap3_Chap4", "Ending", "Credits"},
    {nullptr, "XP1_Intro", "XP1_Chap1_Chap2", "XP1_Chap2_Chap3", "XP1_Closing", nullptr, nullptr, nullptr},
    {nullptr, "XP2_Intro", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};
// The chapter level each button needs, by campaign (0: always offered).
constexpr int32_t kLevels[CPanelMovies::kCampaigns][CPanelMovies::kButtons] = {
    {0, 0, 1, 3, 5, 6, 7, 0},
    {0, 0, 1, 2, 3, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
};
constexpr uint32_t kFirstExpansionTitle = 9033;
constexpr uint32_t kSecondExpansionTitle = 9034;
constexpr uint32_t kFirstExpansionCaptions[CPanelMovies::kButtons] = {0, 67555, 40157, 67556, 67559, 0, 0, 0};
constexpr uint32_t kPreludeCaption = 67555;

// An unknown campaign falls back to 0, so 3 or -1 both give the base game; m_nCampaign is
// therefore a valid table row from construction on.
int32_t ClampCampaign(int32_t a_nCampaign)
{
    return a_nCampaign >= 0 && a_nCampaign < CPanelMovies::kCampaigns ? a_nCampaign : 0;
}

}  // namespace panelmovies_cpp

CPanelMovies::CPanelMovies(int32_t a_nCampaign) : m_title(-1), m_nCampaign(panelmovies_cpp::ClampCampaign(a_nCampaign))
{
    SetLayoutName("PRE_MOVIES");
}

const char* CPanelMovies::MovieOf(int32_t a_nCampaign, int32_t a_nButton)
{
    if (a_nCampaign < 0 || a_nCampaign >= kCampaigns || a_nButton < 0 || a_nButton >= kButtons) {
        return nullptr;
    }
    return panelmovies_cpp::kMovies[a_nCampaign][a_nButton];
}

bool CPanelMovies::IsShown(int32_t a_nCampaign, int32_t a_nButton)
{
    // These three count as shown even where the table holds no movie: campaign 1 has a null
    // credits entry, yet OnCredits still has something to open.
    if (a_nButton == kClose || a_nButton == kPrelude || a_nButton == kCredits) {
        return true;
    }
    return MovieOf(a_nCampaign, a_nButton) != nullptr;
}

bool CPanelMovies::IsOffered(int32_t a_nCampaign, int32_t a_nButton, int32_t a_nLevel, int32_t a_nCachedLevel)
{
    // The campaign is checked again because IsShown accepts the close, prelude and credits buttons
    // before looking at it, and kLevels must not be indexed with a bad row.
    if (!IsShown(a_nCampaign, a_nButton) || a_nCampaign < 0 || a_nCampaign >= kCampaigns) {
        return false;
    }
    const int32_t l_nNeeded = panelmovies_cpp::kLevels[a_nCampaign][a_nButton];
    // The base game's ending follows the client's cached level, the rest the stored progress.
    const int32_t l_nReached = a_nCampaign == 0 && a_nButton == kEnd ? a_nCachedLevel : a_nLevel;
    // For campaign 0 at level 4, the fourth entry (needs 3) is offered and the fifth (needs 5) is
    // not.
    return l_nReached >= l_nNeeded;
}

void CPanelMovies::OnModelLoaded()
{
    using namespace panelmovies_cpp;
    using Handler = void (CPanelMovies::*)();
    static constexpr Handler s_aHandlers[kButtons] = {
        &CPanelMovies::OnClose,    &CPanelMovies::OnPrelude,  &CPanelMovies::OnChapter1, &CPanelMovies::OnChapter2,
        &CPanelMovies::OnChapter3, &CPanelMovies::OnChapter4, &CPanelMovies::OnEnd,      &CPanelMovies::OnCredits};
    m_title.BindByTag(this, "Title");
    for (int32_t i = 0; i < kButtons; ++i) {
        m_aButtons[i].BindByTag(this, kButtonTags[i]);
        m_aButtons[i].SetClickCallback(this, s_aHandlers[i]);
    }
    const int32_t l_nLevel = CQDAppManager::GetCampaignChapterLevel(m_nCampaign);
    CQDClientApp* l_pApp = GetQDClientApp();
    const int32_t l_nCached = l_pApp != nullptr ? l_pApp->GetChapterFlag(m_nCampaign) : 0;
    // Close, prelude and credits lie outside this range and keep the state that binding gave them.
    for (int32_t i = kChapter1; i <= kEnd; ++i) {
        if (!IsShown(m_nCampaign, i)) {
            // A button without a movie loses its model as well as its input: campaign 1 drops
            // Chapter4 and the ending, campaign 2 all five.
            DislodgeGuiModel(m_aButtons[i].m_pModel);
            m_aButtons[i].SetEnabled(0);
            continue;
        }
        m_aButtons[i].SetEnabled(IsOffered(m_nCampaign, i, l_nLevel, l_nCached) ? 1 : 0);
    }
    // Campaign 0 matches neither branch and keeps the texts of the layout.
    if (m_nCampaign == 1) {
        m_title.m_text.SetTextByStrRef(kFirstExpansionTitle);
        for (int32_t i = kPrelude; i <= kChapter3; ++i) {
            m_aButtons[i].m_text.SetTextByStrRef(kFirstExpansionCaptions[i]);
        }
    } else if (m_nCampaign == 2) {
        m_title.m_text.SetTextByStrRef(kSecondExpansionTitle);
        m_aButtons[kPrelude].m_text.SetTextByStrRef(kPreludeCaption);
    }
}

int CPanelMovies::OnEscape()
{
    CloseAndDelete();
    return 1;
}

void CPanelMovies::OnClose()
{
    CloseAndDelete();
}

void CPanelMovies::PlayButton(int32_t a_nButton)
{
    const char* l_pMovie = MovieOf(m_nCampaign, a_nButton);
    CQDClientApp* l_pApp = GetQDClientApp();
    // A null table entry ends here, before the menu music is requested.
    if (l_pMovie == nullptr || l_pApp == nullptr) {
        return;
    }
    l_pApp->RequestMenuMusic();
    l_pApp->PlayMovie(CTavString(l_pMovie), panelmovies_cpp::kModeWindow, 1);
}

void CPanelMovies::OnCredits()
{
    if (m_nCampaign == 0) {
        PlayButton(kCredits);
        return;
    }
    auto* l_pCredits = new CPanelCredits(m_nCampaign);
    l_pCredits->OpenOnTop();
}

void CPanelMovies::CloseAndDelete()
{
    // CloseOnTop may already destroy the panel, so the safe pointer, a local that outlives it,
    // decides whether the delete is still due. Callers must not touch members afterwards.
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    CloseOnTop(0);
    if (l_alive.Get() != nullptr) {
        delete this;
    }
}
