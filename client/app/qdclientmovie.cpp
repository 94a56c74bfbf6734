// The client application's side of the movies: one player and its panel at a time, the end of a
// movie (the area report of a movie before play, else the main-menu music), and the main-menu
// music itself.
#include <memory>

#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/tavmovieplayer.h"
#include "clientgui/panelmovie.h"
#include "clientprotocol/qdcmessage.h"
#include "sound/tavsoundsource.h"
#include "tavbase/resref.h"

namespace client_movie {

void SetGuiDrawing(int32_t a_bDrawing)
{
    CQDClientProgram& r_program = GetClientProgram();
    if (r_program.m_pGuiMan != nullptr) {
        r_program.m_pGuiMan->m_bEnabled = a_bDrawing;
    }
}

}  // namespace client_movie

// ---------------------------------------------------------------------------------------------
// CQDClientAppInternal

void CQDClientAppInternal::PlayMovie(const CTavString& a_sName, int32_t a_bTextureMode)
{
    // 1. The main-menu music waits while the movie plays.
    if (m_pMainThemeStream != nullptr && m_pMainThemeStream->IsPlaying()) {
        m_pMainThemeStream->Pause();
    }
    // 2. A fresh panel that ends with the movie.
    m_pMoviePanel.reset();
    m_pMoviePanel = std::make_unique<CPanelMovie>(GetClientProgram().m_pGuiMan.get(), this, &OnMoviePanelDone);
    // 3-5. A fresh player, made while the GUI does not draw. The movie draws into the program's
    // only window, which holds the keyboard already.
    m_pMoviePlayer.reset();
    client_movie::SetGuiDrawing(0);
    m_pMoviePlayer = std::make_unique<CTavMoviePlayer>(a_sName, a_bTextureMode);
    client_movie::SetGuiDrawing(1);
}

void CQDClientAppInternal::StopMovie()
{
    m_pMoviePlayer.reset();
    client_movie::SetGuiDrawing(1);
}

void CQDClientAppInternal::OnMoviePanelDone(CPanel* /*a_pPanel*/, uint32_t /*a_nResult*/, void* a_pContext)
{
    static_cast<CQDClientAppInternal*>(a_pContext)->OnMovieEnd();
}

void CQDClientAppInternal::OnMovieEnd()
{
    // The panel may be the caller: it is taken out of its slot before it goes.
    std::unique_ptr<CPanelMovie> l_pPanel = std::move(m_pMoviePanel);
    l_pPanel.reset();
    m_pMoviePlayer.reset();
    client_movie::SetGuiDrawing(1);
    if (m_bStopMovieSends == 0) {
        PlayMainTheme();
        return;
    }
    m_bStopMovieSends = 0;
    if (m_pClientMessage != nullptr) {
        m_pClientMessage->SendAreaMessage();
    }
}

int CQDClientAppInternal::PlayMainTheme()
{
    if (m_bPlayMainTheme == 0) {
        return 0;
    }
    m_bPlayMainTheme = 0;
    if (m_pMainThemeStream == nullptr) {
        m_pMainThemeStream = std::make_unique<CTavStreamingSoundSource>();
        m_pMainThemeStream->SetLooping(1);
        const bool l_bSecondExpansion = m_pApp != nullptr && m_pApp->HasExpansion(2, 0) != 0;
        m_pMainThemeStream->Open(CResRef(l_bSecondExpansion ? "mus_x2theme" : "mus_theme_main"), TAV_RESTYPE_BMU);
    } else if (!m_pMainThemeStream->IsPlaying()) {
        m_pMainThemeStream->Open(m_pMainThemeStream->GetResRef(), TAV_RESTYPE_BMU);
    }
    return m_pMainThemeStream->IsPlaying();
}

void CQDClientAppInternal::DeleteMainThemeStream()
{
    m_pMainThemeStream.reset();
}

// ---------------------------------------------------------------------------------------------
// CQDClientApp

int CQDClientApp::IsMoviePlaying() const
{
    return m_pInternal->m_pMoviePlayer != nullptr ? 1 : 0;
}

void CQDClientApp::PlayMovie(const CTavString& a_sName, int32_t a_bTextureMode, int32_t a_bRestart)
{
    m_pInternal->PlayMovie(a_sName, a_bTextureMode);
    if (a_bRestart != 0) {
        m_pInternal->StopMovie();
        m_pInternal->PlayMovie(a_sName, a_bTextureMode);
    }
}

void CQDClientApp::StopMovie()
{
    if (m_pInternal->m_pMoviePlayer == nullptr) {
        return;
    }
    // A stopped movie ends as a finished one does, so that a movie before play still lets the
    // server know that the area is loaded.
    m_pInternal->StopMovie();
    m_pInternal->OnMovieEnd();
}

void CQDClientApp::UpdateMovie()
{
    CTavMoviePlayer* l_pPlayer = m_pInternal->m_pMoviePlayer.get();
    if (l_pPlayer != nullptr && l_pPlayer->PlayFrame() == 0) {
        m_pInternal->OnMovieEnd();
    }
}

void CQDClientApp::PauseMovie()
{
    if (m_pInternal->m_pMoviePlayer != nullptr) {
        m_pInternal->m_pMoviePlayer->Pause();
    }
}

void CQDClientApp::ResumeMovie()
{
    if (m_pInternal->m_pMoviePlayer != nullptr) {
        m_pInternal->m_pMoviePlayer->Resume();
    }
}

void CQDClientApp::ToggleMoviePause()
{
    CTavMoviePlayer* l_pPlayer = m_pInternal->m_pMoviePlayer.get();
    if (l_pPlayer == nullptr) {
        return;
    }
    if (l_pPlayer->IsPaused() != 0) {
        l_pPlayer->Resume();
    } else {
        l_pPlayer->Pause();
    }
}

void CQDClientApp::OnRendererReset()
{
    if (m_pInternal->m_pMoviePlayer != nullptr) {
        m_pInternal->m_pMoviePlayer->OnRendererReset();
    }
}

qdv::window::GLWindow* CQDClientApp::GetMovieWindow() const
{
    return m_pInternal->m_pMoviePlayer != nullptr ? m_pInternal->m_pMoviePlayer->GetWindow() : nullptr;
}

void CQDClientApp::SetMovieEndSendsArea(int32_t a_bSends)
{
    m_pInternal->m_bStopMovieSends = a_bSends != 0 ? 1 : 0;
}

void CQDClientApp::SetPlayMainTheme(int32_t a_bPlay)
{
    m_pInternal->m_bPlayMainTheme = a_bPlay != 0 ? 1 : 0;
}

void CQDClientApp::SetEndOfLoadCode(int32_t a_nCode)
{
    m_pInternal->m_nEndOfLoadCode = a_nCode;
}

int32_t CQDClientApp::GetEndOfLoadCode() const
{
    return m_pInternal->m_nEndOfLoadCode;
}

int CQDClientApp::PlayMainTheme()
{
    return m_pInternal->PlayMainTheme();
}

void CQDClientApp::DeleteMainThemeStream()
{
    m_pInternal->DeleteMainThemeStream();
}
