/*
 * Runs the movies and the legal screen before the main menu, and the ending movie and credits
 * after a campaign, as a state machine stepped by Update. The two start functions create the
 * sequence on the heap and link it to the client application, which holds at most one at a time
 * through them. StepOpening and StepClosing each handle the current state and return while a movie
 * or fade is still running. The sequence deletes itself when done or aborted, and its destructor
 * calls the completion that clears the application's link, so a pointer to it must not be used
 * after that.
 */
#include "clientfrontend/guilogosequence.h"

#include "clientapp/qdclientapp.h"
#include "clientfrontend/panelcredits.h"
#include "guitoolkit/guiman.h"
#include "lumarin/safepointer.h"

namespace guilogosequence_cpp {

constexpr int32_t kModeWindow = 0;
constexpr int32_t kModeTexture = 1;

// The closing completion: the credits' panel result reaches it after the sequence is gone, so it
// needs nothing of the sequence.
void OnClosingCreditsDone(CPanel* /*a_pPanel*/, uint32_t a_nResult, void* /*a_pContext*/)
{
    // On shutdown the menu must not be opened again, so nothing is done for that result.
    if (a_nResult == CPanel::kResultShutdown) {
        return;
    }
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        l_pApp->RequestMenuMusic();
        l_pApp->StartMenuMusic();
        l_pApp->ShowMainMenu();
    }
}

// Completion of the opening sequence, called from its destructor with the owner given at
// construction; without it the application would keep a link to a deleted object.
void ClearAppLink(void* a_pOwner)
{
    if (auto* l_pApp = static_cast<CQDClientApp*>(a_pOwner)) {
        l_pApp->SetLogoSequence(nullptr);
    }
}

// Completion of the closing sequence. Emptying the movie name as well keeps StartClosingSequence
// from playing the same ending again, since it returns null for an empty name.
void ClearClosingLink(void* a_pOwner)
{
    if (auto* l_pApp = static_cast<CQDClientApp*>(a_pOwner)) {
        l_pApp->SetLogoSequence(nullptr);
        l_pApp->SetEndGameMovie(CTavString());
    }
}

}  // namespace guilogosequence_cpp

// ---------------------------------------------------------------------------------------------
// CPanelLegalScreen

CPanelLegalScreen::CPanelLegalScreen() : CPanelFade(kModel)
{
    m_catcher.SetSkipCallback<CGuiObject>(this, &CGuiObject::OnLeftButtonDown);
}

void CPanelLegalScreen::OnLeftButtonDown()
{
    // The flag outlasts the current fade: StepOpening reads it later to leave out the hold and
    // shorten the fade out.
    m_bSkipped = 1;
    // Only a fade still running is cut to the short remainder; one that is over must not be given
    // time again.
    if (m_fRemaining > 0.0f) {
        m_fRemaining = kSkippedRemainder;
    }
}

// ---------------------------------------------------------------------------------------------
// CGuiLogoSequence

CGuiLogoSequence::CGuiLogoSequence(int32_t a_bClosing, void* a_pOwner, Completion a_pCompletion)
    : m_pOwner(a_pOwner), m_pCompletion(a_pCompletion), m_nState(a_bClosing != 0 ? kEnding : kFirstLogo)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    // When a module name is already set, the menu is shown straight away and updates are never
    // started, so no movie or legal screen follows.
    if (l_pApp != nullptr && (!l_pApp->GetNewDMModuleName().IsEmpty() || !l_pApp->GetNewModuleName().IsEmpty())) {
        l_pApp->ShowMainMenu();
        return;
    }
    StartUpdates();
}

CGuiLogoSequence::~CGuiLogoSequence()
{
    // The legal screen goes before the completion runs, so the owner is told only once the
    // sequence's panel is gone.
    m_pLegalScreen.reset();
    if (m_pCompletion != nullptr) {
        m_pCompletion(m_pOwner);
    }
}

// Ends the sequence from outside in any state. It deletes the object, so the caller must drop its
// pointer; the completion still runs through the destructor.
void CGuiLogoSequence::Abort()
{
    StopUpdates();
    CQDClientApp* l_pApp = GetQDClientApp();
    // Only a movie begun by this sequence is stopped; the flag is cleared once the opening's
    // movies are over, so a later movie of someone else is left alone.
    if (m_bMovieStarted != 0 && l_pApp != nullptr && l_pApp->IsMoviePlaying() != 0) {
        l_pApp->StopMovie();
    }
    m_pLegalScreen.reset();
    delete this;
}

void CGuiLogoSequence::CreateLegalScreen()
{
    m_pLegalScreen = std::make_unique<CPanelLegalScreen>();
}

int32_t CGuiLogoSequence::Update(float /*a_fSeconds*/)
{
    // Relies on the order of the states: those of the closing sequence start at kEnding and those
    // of the opening lie below it. Either step may delete this object, so no member may be touched
    // after the call.
    if (m_nState >= kEnding) {
        StepClosing();
    } else {
        StepOpening();
    }
    return 0;
}

// A state names what is to be done next, not what is playing: in kSecondLogo the first movie is
// still running, and the second starts once it has ended.
void CGuiLogoSequence::StepOpening()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        return;
    }
    CGuiMan* l_pGui = GetGuiMan();
    const auto l_waiting = [l_pApp]() { return l_pApp->IsMoviePlaying() != 0; };
    switch (m_nState) {
    case kFirstLogo:
        if (l_pApp->AreMoviesDisabled() == 0 && l_pApp->AreIntroMoviesDisabled() == 0) {
            if (l_pGui != nullptr) {
                l_pGui->HideMousePointer();
            }
            l_pApp->PlayMovie(CTavString(kFirstLogoMovie), guilogosequence_cpp::kModeWindow, 1);
            m_bMovieStarted = 1;
            m_nState = kSecondLogo;
        } else {
            // With movies off, the music starts at once and the sequence goes straight to the
            // legal screen.
            l_pApp->RequestMenuMusic();
            l_pApp->StartMenuMusic();
            m_bMovieStarted = 0;
            CreateLegalScreen();
            m_nState = kLegalFadeIn;
        }
        return;
    case kSecondLogo:
        if (l_waiting()) {
            return;
        }
        l_pApp->PlayMovie(CTavString(kSecondLogoMovie), guilogosequence_cpp::kModeWindow, 0);
        m_nState = kLicensorLogo;
        return;
    case kLicensorLogo:
        if (l_waiting()) {
            return;
        }
        l_pApp->PlayMovie(CTavString(kLicensorMovie), guilogosequence_cpp::kModeWindow, 0);
        m_nState = kPartnerOrIntro;
        return;
    case kPartnerOrIntro:
        if (l_waiting()) {
            return;
        }
        // The partner movie only adds a step: with the expansion the order is partner, intro,
        // legal screen; without it the intro starts here and kIntroAfterPartner is never entered.
        if (l_pApp->HasExpansion(1, 0) != 0) {
            l_pApp->PlayMovie(CTavString(kPartnerMovie), guilogosequence_cpp::kModeWindow, 0);
            m_nState = kIntroAfterPartner;
        } else {
            l_pApp->RequestMenuMusic();
            l_pApp->PlayMovie(CTavString(kIntroMovie), guilogosequence_cpp::kModeWindow, 0);
            m_nState = kAfterIntro;
        }
        return;
    case kIntroAfterPartner:
        if (l_waiting()) {
            return;
        }
        l_pApp->RequestMenuMusic();
        l_pApp->PlayMovie(CTavString(kIntroMovie), guilogosequence_cpp::kModeWindow, 0);
        m_nState = kAfterIntro;
        // Falls through to check the intro in the same step: if it is playing, later updates wait
        // in kAfterIntro; if it did not start, the legal screen is made right away.
        [[fallthrough]];
    case kAfterIntro:
        if (l_waiting()) {
            return;
        }
        m_bMovieStarted = 0;
        CreateLegalScreen();
        m_nState = kLegalFadeIn;
        return;
    case kLegalFadeIn:
        // The screen was made in the step before, and each state from here to kLegalGone depends
        // on it being there.
        m_pLegalScreen->Start(0.0f, 1.0f, kFadeInSeconds);
        m_pLegalScreen->m_nSkipFrames = kFadeSkipFrames;
        if (l_pGui != nullptr) {
            l_pGui->SetCapture(m_pLegalScreen.get(), 0);
        }
        m_nState = kLegalHold;
        return;
    case kLegalHold:
        if (!m_pLegalScreen->IsOver()) {
            return;
        }
        if (m_pLegalScreen->m_bSkipped == 0) {
            // The hold is a fade from 1 to 1, so the next state can wait for it with IsOver as for
            // a real fade. A skipped screen gets no hold.
            m_pLegalScreen->Start(1.0f, 1.0f, kHoldSeconds);
        }
        m_nState = kLegalFadeOut;
        return;
    case kLegalFadeOut:
        // Waits for the hold to end, not for the fade out, which is started further down.
        if (!m_pLegalScreen->IsOver()) {
            return;
        }
        if (l_pGui != nullptr) {
            // Released before the menu is shown, so that the legal screen does not hold the
            // capture while the menu is up.
            l_pGui->ReleaseCapture(m_pLegalScreen.get());
        }
        l_pApp->ShowMainMenu();
        // Closed and opened again, so that it lies in front of the main menu.
        m_pLegalScreen->Close(0);
        m_pLegalScreen->Open();
        if (m_pLegalScreen->m_bSkipped != 0) {
            // From 0 to 0 the screen is gone from sight at once, and only the short time runs
            // before the sequence ends.
            m_pLegalScreen->Start(0.0f, 0.0f, kSkippedFadeOutSeconds);
        } else {
            m_pLegalScreen->Start(1.0f, 0.0f, kFadeOutSeconds);
            m_pLegalScreen->m_nSkipFrames = kFadeSkipFrames;
        }
        m_nState = kLegalGone;
        return;
    case kLegalGone:
        if (m_pLegalScreen->IsOver()) {
            m_nState = kDone;
        }
        return;
    case kDone:
    default:
        m_bMovieStarted = 0;
        StopUpdates();
        m_pLegalScreen.reset();
        // The destructor clears the application's link through the completion; nothing of the
        // object may be used from here on.
        delete this;
        return;
    }
}

// Opens the credits panel without keeping a pointer to it. The callback gets a null context
// because the callers delete the sequence right afterwards.
void CGuiLogoSequence::OpenCredits(int32_t a_nCampaign)
{
    auto* l_pCredits = new CPanelCredits(a_nCampaign);
    l_pCredits->SetDoneCallback(&guilogosequence_cpp::OnClosingCreditsDone, nullptr);
    l_pCredits->OpenOnTop();
}

void CGuiLogoSequence::StepClosing()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        return;
    }
    CGuiMan* l_pGui = GetGuiMan();
    // Read anew at each step; the name stays set until the completion clears it, so kCredits can
    // still tell which ending was played.
    const CTavString l_sEnding = l_pApp->GetEndGameMovie();
    switch (m_nState) {
    case kEnding:
        if (l_pApp->AreMoviesDisabled() != 0) {
            StopUpdates();
            m_pLegalScreen.reset();
            l_pApp->RequestMenuMusic();
            l_pApp->StartMenuMusic();
            delete this;
            return;
        }
        // This ending has no movie here and goes straight to the credits panel. The first
        // expansion's plays its movie and then opens the panel, and any other ending is followed
        // by the credits movie.
        if (l_sEnding == CTavString(kSecondExpansionEnding)) {
            OpenCredits(2);
            l_pApp->RequestMenuMusic();
            l_pApp->StartMenuMusic();
            StopUpdates();
            delete this;
            return;
        }
        if (l_pGui != nullptr) {
            l_pGui->HideMousePointer();
        }
        l_pApp->PlayMovie(l_sEnding, guilogosequence_cpp::kModeTexture, 1);
        m_bMovieStarted = 1;
        m_nState = kCredits;
        return;
    case kCredits:
        // The credits must wait for the ending movie, whichever form they take.
        if (l_pApp->IsMoviePlaying() != 0) {
            return;
        }
        l_pApp->RequestMenuMusic();
        if (l_sEnding == CTavString(kFirstExpansionEnding)) {
            OpenCredits(1);
            // Updates stop before the deletion, so that no further step reaches the deleted
            // object; the credits panel's callback leads back to the main menu.
            StopUpdates();
            delete this;
            return;
        }
        l_pApp->PlayMovie(CTavString(kCreditsMovie), guilogosequence_cpp::kModeTexture, 1);
        m_nState = kClosed;
        return;
    case kClosed:
    default:
        if (l_pApp->IsMoviePlaying() != 0) {
            return;
        }
        if (l_pGui != nullptr) {
            // Undoes the hiding done before the ending movie.
            l_pGui->ShowMousePointer();
        }
        StopUpdates();
        delete this;
        return;
    }
}

CGuiLogoSequence* StartOpeningSequence()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        return nullptr;
    }
    // A sequence already linked is returned as it is, whether it is an opening or a closing one.
    if (l_pApp->GetLogoSequence() != nullptr) {
        return static_cast<CGuiLogoSequence*>(l_pApp->GetLogoSequence());
    }
    auto* l_pSequence = new CGuiLogoSequence(0, l_pApp, &guilogosequence_cpp::ClearAppLink);
    l_pApp->SetLogoSequence(l_pSequence);
    return l_pSequence;
}

CGuiLogoSequence* StartClosingSequence()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    // No ending movie set means there is nothing to close, and the caller gets null.
    if (l_pApp == nullptr || l_pApp->GetEndGameMovie().IsEmpty()) {
        return nullptr;
    }
    if (l_pApp->GetLogoSequence() != nullptr) {
        return static_cast<CGuiLogoSequence*>(l_pApp->GetLogoSequence());
    }
    auto* l_pSequence = new CGuiLogoSequence(1, l_pApp, &guilogosequence_cpp::ClearClosingLink);
    // Linked only after construction; the completion passed above removes the link when the
    // sequence goes.
    l_pApp->SetLogoSequence(l_pSequence);
    return l_pSequence;
}
