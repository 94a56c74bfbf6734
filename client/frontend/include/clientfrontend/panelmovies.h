// CPanelMovies ("PRE_MOVIES"): the movies of one campaign that the player has reached, to watch
// again, and its credits (a movie for the base game, the picture pages of CPanelCredits for the
// expansions). The campaign panel opens it in its movies mode.
#pragma once

#include <cstdint>

#include "guitoolkit/guilabel.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panel.h"

class CPanelMovies : public CPanelCentered {
public:
    enum EButton : int32_t { kClose = 0, kPrelude, kChapter1, kChapter2, kChapter3, kChapter4, kEnd, kCredits, kButtons };
    static constexpr const char* kButtonTags[kButtons] = {"CloseButton", "PreludeButton", "Chpt1Button",
                                                          "Chpt2Button", "Chpt3Button",   "Chpt4Button",
                                                          "EndButton",   "CreditsButton"};
    static constexpr int32_t kCampaigns = 3;

    explicit CPanelMovies(int32_t a_nCampaign);

    // The binding, and which buttons the campaign's progress offers.
    void OnModelLoaded() override;
    // As Close: closes on top with 0, deletes the panel and answers 1.
    int OnEscape() override;

    // The movie of a button for a campaign; null where the campaign has none (hidden buttons, the
    // expansions' credits).
    static const char* MovieOf(int32_t a_nCampaign, int32_t a_nButton);
    // Whether the button is offered (enabled) at the chapter level reached; a_nCachedLevel is the
    // client's cached level, which decides the base game's ending.
    static bool IsOffered(int32_t a_nCampaign, int32_t a_nButton, int32_t a_nLevel, int32_t a_nCachedLevel);
    // Whether the campaign shows the button at all.
    static bool IsShown(int32_t a_nCampaign, int32_t a_nButton);

    using CPanelCentered::OnClose;  // the close with a result stays the panel's own
    void OnClose();
    void OnPrelude() { PlayButton(kPrelude); }
    void OnChapter1() { PlayButton(kChapter1); }
    void OnChapter2() { PlayButton(kChapter2); }
    void OnChapter3() { PlayButton(kChapter3); }
    void OnChapter4() { PlayButton(kChapter4); }
    void OnEnd() { PlayButton(kEnd); }
    void OnCredits();

    CGuiLayoutTextButton m_aButtons[kButtons];
    CGuiLabel m_title;
    int32_t m_nCampaign = 0;

private:
    void PlayButton(int32_t a_nButton);
    void CloseAndDelete();
};
