/*
 * Runs an expansion's credits as a series of picture pages, each faded in, held and faded out.
 * CPanelCredits::Update steps the state machine and owns one CPanelCreditPage at a time; the page
 * records clicks and Escape in m_bSkipped and m_bEscaped, which Update reads between fades. The
 * run ends at the first page with no front picture or after Escape. The panel then deletes itself,
 * and its destructor calls the finish callback.
 */
#include "clientfrontend/panelcredits.h"

#include "clientapp/qdclientapp.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "lumarin/safepointer.h"
#include "tavbase/resref.h"
#include "tavbase/tavresman.h"

namespace panelcredits_cpp {

const char* Prefix(int32_t a_nCampaign)
{
    return a_nCampaign == 2 ? "xp2" : "xp1";
}

CTavString Picture(int32_t a_nCampaign, const char* a_pSide, int32_t a_nPage)
{
    CTavString l_sBase;
    l_sBase.Format("%sCredits_%s_", Prefix(a_nCampaign), a_pSide);
    CTavString l_sName;
    // Campaign 2, side "f" and page 3 give "xp2Credits_f_3".
    l_sName.Format("%s%d", l_sBase.CStr(), a_nPage);
    return l_sName;
}

bool PictureExists(const CTavString& a_sName)
{
    return g_pTavResMan != nullptr &&
           g_pTavResMan->Exists(CResRef(a_sName.CStr()), CPanelCredits::kPictureType, nullptr) != 0;
}

}  // namespace panelcredits_cpp

// ---------------------------------------------------------------------------------------------
// CPanelCreditPage

CPanelCreditPage::CPanelCreditPage(int32_t a_nCampaign) : CPanelFade(ModelOfCampaign(a_nCampaign))
{
    m_catcher.SetSkipCallback<CGuiObject>(this, &CGuiObject::OnLeftButtonDown);
    m_catcher.SetEscapeCallback(this, &CPanelCreditPage::Escape);
}

const char* CPanelCreditPage::ModelOfCampaign(int32_t a_nCampaign)
{
    return a_nCampaign == 2 ? "credit_splashxp2" : "credit_splash";
}

void CPanelCreditPage::CutFadeShort()
{
    // A fade already over stays over; one still running has its remaining time set to
    // kSkippedRemainder.
    if (m_fRemaining > 0.0f) {
        m_fRemaining = kSkippedRemainder;
    }
}

void CPanelCreditPage::OnLeftButtonDown()
{
    m_bSkipped = 1;
    CutFadeShort();
}

void CPanelCreditPage::Escape()
{
    m_bEscaped = 1;
    // Escape counts as a skip too, so the page leaves by the short fade before Update sees
    // m_bEscaped and ends the run.
    m_bSkipped = 1;
    CutFadeShort();
}

// ---------------------------------------------------------------------------------------------
// CPanelCredits

CPanelCredits::CPanelCredits(int32_t a_nCampaign) : m_nCampaign(a_nCampaign == 2 ? 2 : 1)
{
    LoadModel("credit_back");
    StartUpdates();
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        l_pApp->SetCreditsPanel(this);
    }
}

CPanelCredits::~CPanelCredits()
{
    DeletePage();
    // Called through a copy, so that the callback may change or clear m_finish while it runs.
    const CGuiCallback<void()> l_finish = m_finish;
    l_finish();
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->ShowMousePointer();
    }
    if (CQDClientApp* l_pApp = GetQDClientApp(); l_pApp != nullptr && l_pApp->GetCreditsPanel() == this) {
        l_pApp->SetCreditsPanel(nullptr);
    }
}

CTavString CPanelCredits::FrontPicture(int32_t a_nCampaign, int32_t a_nPage)
{
    return panelcredits_cpp::Picture(a_nCampaign, "f", a_nPage);
}

CTavString CPanelCredits::SidePicture(int32_t a_nCampaign, int32_t a_nPage)
{
    return panelcredits_cpp::Picture(a_nCampaign, "s", a_nPage);
}

void CPanelCredits::DeletePage()
{
    if (m_pPage == nullptr) {
        return;
    }
    CPanelCreditPage* l_pPage = m_pPage;
    // Cleared before the page is taken down, so nothing called from here can find a page that is
    // half gone.
    m_pPage = nullptr;
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->RemoveTopPanel(l_pPage);
    }
    delete l_pPage;
}

void CPanelCredits::Abort()
{
    StopUpdates();
    DeletePage();
    delete this;
}

int32_t CPanelCredits::Update(float /*a_fSeconds*/)
{
    CGuiMan* l_pGui = GetGuiMan();
    switch (m_nState) {
    case kNextPage: {
        if (l_pGui != nullptr) {
            l_pGui->HideMousePointer();
        }
        const CTavString l_sFront = FrontPicture(m_nCampaign, m_nPage);
        // No page count is stored: a missing front picture ends the credits. The check comes
        // before DeletePage, so the last page stays in place until kEnd removes it.
        if (!panelcredits_cpp::PictureExists(l_sFront)) {
            m_nState = kEnd;
            return 0;
        }
        DeletePage();
        m_pPage = new CPanelCreditPage(m_nCampaign);
        // The model carries the pictures of page 0, so a later page swaps them for its own.
        if (m_nPage > 0 && m_pPage->m_pModel != nullptr) {
            m_pPage->m_pModel->ReplaceTexture(FrontPicture(m_nCampaign, 0).CStr(), l_sFront.CStr());
            m_pPage->m_pModel->ReplaceTexture(SidePicture(m_nCampaign, 0).CStr(),
                                              SidePicture(m_nCampaign, m_nPage).CStr());
        }
        if (l_pGui != nullptr) {
            l_pGui->AddTopPanel(m_pPage, nullptr);
        }
        m_nState = kFadeIn;
        return 0;
    }
    case kFadeIn:
        m_pPage->Start(0.0f, 1.0f, kFadeInSeconds);
        m_pPage->m_nSkipFrames = kFadeSkipFrames;
        if (l_pGui != nullptr) {
            l_pGui->SetCapture(m_pPage, 0);
        }
        m_nState = kHold;
        return 0;
    case kHold:
        // Each wait is for the fade that the state before it started: kHold waits for the fade in,
        // kFadeOut for the hold.
        if (m_pPage->IsOver()) {
            // A skipped page starts no hold, so its fade is still over at the next update and
            // kFadeOut goes on at once.
            if (m_pPage->m_bSkipped == 0) {
                m_pPage->Start(1.0f, 1.0f, kHoldSeconds);
            }
            m_nState = kFadeOut;
        }
        return 0;
    case kFadeOut:
        if (m_pPage->IsOver()) {
            if (m_pPage->m_bSkipped != 0) {
                m_pPage->Start(0.0f, 0.0f, kSkippedFadeOutSeconds);
            } else {
                m_pPage->Start(1.0f, 0.0f, kFadeOutSeconds);
                m_pPage->m_nSkipFrames = kFadeSkipFrames;
            }
            m_nState = kPageDone;
        }
        return 0;
    case kPageDone:
        if (m_pPage->IsOver()) {
            if (m_pPage->IsEscaped() != 0) {
                m_nState = kEnd;
            } else {
                ++m_nPage;
                m_nState = kNextPage;
            }
        }
        return 0;
    case kEnd:
    default:
        // A movie still playing keeps the panel, and with it the finish callback, waiting.
        if (CQDClientApp* l_pApp = GetQDClientApp(); l_pApp != nullptr && l_pApp->IsMoviePlaying() != 0) {
            return 0;
        }
        StopUpdates();
        DeletePage();
        // Nothing of the panel may be used after this; the return value is a constant.
        delete this;
        return 0;
    }
}
