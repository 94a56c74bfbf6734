// The opening and closing of the client. In its opening mode CGuiLogoSequence plays the logo
// movies and the intro, then shows the legal screen and opens the main menu behind it; in its
// closing mode it plays a campaign's ending movie and the credits. It has no model: the GUI
// manager steps it once a frame until it deletes itself.
//
//   opening  0 logo 1 -> 1 logo 2 -> 2 licensor -> 3 (partner, with the first expansion -> 4)
//            -> 5 intro -> 6 legal screen fades in (0.6 s) -> 7 holds (5 s) -> 8 main menu
//            opens behind it, it fades out (1.6 s) -> 9 -> 10 gone
//            either movie switch: 0 -> 6 at once, no movie
//   closing  11 ending movie (or credits pages) -> 12 credits -> 13 gone
//
// A movie that cannot be opened ends at once (the client's player reports no movie playing), so
// no step waits for ever. Any key or click skips the movie that plays (the movie's own catcher)
// and shortens the legal screen (its embedded catcher).
//
// Ownership: the sequence owns the legal screen; it deletes itself (Abort, or its last step),
// freeing the legal screen exactly once, and its destructor calls the completion.
#pragma once

#include <cstdint>
#include <memory>

#include "guitoolkit/guiobject.h"
#include "guitoolkit/guiskipcatcher.h"
#include "guitoolkit/panelfade.h"
#include "tavbase/tavstring.h"

// CPanelLegalScreen: the full-screen fade of "LOAD_LEGAL" with a catcher that skips it.
class CPanelLegalScreen : public CPanelFade {
public:
    static constexpr const char* kModel = "LOAD_LEGAL";
    // What is left of a fade that a skip cuts short: it ends on the next update.
    static constexpr float kSkippedRemainder = 0.00001f;

    CPanelLegalScreen();

    // The skip: the rest of the running fade is cut short, and the hold will not come.
    void OnLeftButtonDown() override;

    int32_t m_bSkipped = 0;
    CGuiSkipCatcher m_catcher;
};

class CGuiLogoSequence : public CGuiObject {
public:
    enum EState : int32_t {
        kFirstLogo = 0,
        kSecondLogo = 1,
        kLicensorLogo = 2,
        kPartnerOrIntro = 3,
        kIntroAfterPartner = 4,
        kAfterIntro = 5,
        kLegalFadeIn = 6,
        kLegalHold = 7,
        kLegalFadeOut = 8,
        kLegalGone = 9,
        kDone = 10,
        kEnding = 11,
        kCredits = 12,
        kClosed = 13,
    };
    // The movies of the opening; the licensor's and the partner's are ours to name.
    static constexpr const char* kFirstLogoMovie = "PellcrestLogo";
    static constexpr const char* kSecondLogoMovie = "AmbervaleLogo";
    static constexpr const char* kLicensorMovie = "LicensorLogo";
    static constexpr const char* kPartnerMovie = "PartnerLogo";
    static constexpr const char* kIntroMovie = "QDVIntro";
    static constexpr const char* kCreditsMovie = "Credits";
    static constexpr const char* kFirstExpansionEnding = "XP1_Closing";
    static constexpr const char* kSecondExpansionEnding = "XP2_Closing";
    static constexpr float kFadeInSeconds = 0.6f;
    static constexpr float kHoldSeconds = 5.0f;
    static constexpr float kFadeOutSeconds = 1.6f;
    static constexpr float kSkippedFadeOutSeconds = 0.01f;
    static constexpr int32_t kFadeSkipFrames = 2;

    using Completion = void (*)(void* a_pOwner);

    // State 0 (opening) or 11 (closing). A module named on the command line shows the main menu
    // at once, and the sequence stays idle (off the update list) until it is aborted.
    explicit CGuiLogoSequence(int32_t a_bClosing, void* a_pOwner = nullptr, Completion a_pCompletion = nullptr);
    ~CGuiLogoSequence() override;

    // One step; always 0 (the sequence leaves the update list only by deleting itself).
    int32_t Update(float a_fSeconds) override;
    // Leaves the update list, stops a movie this sequence started, deletes the legal screen and
    // the sequence itself.
    void Abort();

    int32_t GetState() const { return m_nState; }
    CPanelLegalScreen* GetLegalScreen() const { return m_pLegalScreen.get(); }

    void* m_pOwner = nullptr;
    Completion m_pCompletion = nullptr;
    int32_t m_nState = 0;
    std::unique_ptr<CPanelLegalScreen> m_pLegalScreen;
    int32_t m_bMovieStarted = 0;

private:
    void CreateLegalScreen();
    // The end of the closing mode: the credits panel of the campaign opened on top.
    void OpenCredits(int32_t a_nCampaign);
    void StepOpening();
    void StepClosing();
};

// The opening sequence of the client's start-up: made unless the sequence already runs, linked to
// the client application (its end clears the link).
CGuiLogoSequence* StartOpeningSequence();
// The closing sequence of a campaign's end, when the game asked for the end with a movie: made
// unless a sequence already runs, linked to the client application; its end clears the link and
// the end-game movie, so a later return to the main menu plays nothing.
CGuiLogoSequence* StartClosingSequence();
