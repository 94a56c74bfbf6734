// CPanelCampaign ("PRE_CAMPAIGN", "PRE_CAMP_MOVIES" in its movies mode): the choice of the base
// game, an installed expansion, the official modules or any other module; in movies mode the
// campaign whose movies to watch. Campaign buttons of expansions that are not installed are hidden.
// The panel hands over and deletes itself, except in movies mode, where it waits hidden behind the
// movies panel.
#pragma once

#include <cstdint>

#include "guitoolkit/guilabel.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"

class CPanelCampaign final : public CPanelCentered {
public:
    enum EButton : int32_t { kBase = 0, kFirstExpansion, kSecondExpansion, kOfficial, kCancel, kOther, kButtons };
    static constexpr const char* kButtonTags[kButtons] = {"QDVButton",    "QDVXP1Button", "QDVXP2Button",
                                                          "QDVXP3Button", "CancelButton", "OtherButton"};
    static constexpr uint32_t kStrRefMoviesTitle = 9031;

    explicit CPanelCampaign(int32_t a_bMovies);

    void OnModelLoaded() override;
    // The cancel slot: as Cancel.
    int OnEscape() override;

    // Whether the button is shown for the installed expansions (bit 0 the first, bit 1 the second).
    static bool IsShown(int32_t a_nButton, uint32_t a_nExpansions, int32_t a_bMovies);

    void OnCampaign(int32_t a_nCampaign);
    void OnBase() { OnCampaign(0); }
    void OnFirstExpansion() { OnCampaign(1); }
    void OnSecondExpansion() { OnCampaign(2); }
    void OnOfficial();
    void OnOther();
    void OnCancel();
    void OnMoviesDone(uint32_t a_nResult);

    CGuiLayoutTextButton m_aButtons[kButtons];
    CGuiLabel m_title;
    int32_t m_bMovies = 0;

private:
    void CloseAndDelete();
};
