// The timed-event bar (see paneltimedevent.h).
#include "clienthud/paneltimedevent.h"

#include <algorithm>
#include <memory>

#include "clientapp/qdclientapp.h"
#include "clienthud/qdguiingame.h"
#include "clientprotocol/qdcmessage.h"
#include "guitoolkit/guifont.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"

CPanelTimedEvent::CPanelTimedEvent() : m_caption(1)
{
    LoadModel("PNL_PLRTIMEDEVNT");
}

CPanelTimedEvent::~CPanelTimedEvent() = default;

void CPanelTimedEvent::OnModelLoaded()
{
    m_cancelButton.LoadModel("CTL_BTN_X");
    m_cancelButton.AttachToNode(this, "CancelButton");
    // The button is attached and wired here, after the panel's own model has loaded, because its
    // place is a node of that model.
    m_cancelButton.SetClickCallback(this, &CPanelTimedEvent::OnCancel);
    m_progressBar.LoadModel("CTL_TIMEDEVNTBAR");
    m_progressBar.AttachToNode(this, "Status");
    m_caption.m_text.SetFont(GetLanguageFont("fnt_galahad14").CStr());
    m_caption.AttachBetweenNodes(this, "text0", "text1");
    if (StringGob* l_pString = m_caption.m_text.GetString()) {
        l_pString->SetHorizontalAlignment(0.5f);
        l_pString->SetVerticalAlignment(0.5f);
    }
}

int32_t CPanelTimedEvent::Update(float a_fSeconds)
{
    m_fElapsed += a_fSeconds;
    // The total is raised to the shortest length before the division, so an event of 0
    // milliseconds does not divide by zero.
    m_fTotal = std::max(m_fTotal, kShortestSeconds);
    // With a total of 3 seconds, 1.5 elapsed seconds show as 50 percent. The last step can pass
    // 100, since the elapsed time is not cut to the total.
    m_progressBar.SetPercentage(m_fElapsed / m_fTotal * 100.0f);
    return m_fElapsed > m_fTotal ? kUpdateStop : 0;
}

void CPanelTimedEvent::Reposition()
{
    // The centre of the screen, as a centred panel places itself, in front of the other panels.
    const CGuiMan* l_pGui = GetGuiMan();
    const int32_t l_nWidth = l_pGui != nullptr ? l_pGui->m_nScreenWidth : 800;
    const int32_t l_nHeight = l_pGui != nullptr ? l_pGui->m_nScreenHeight : 600;
    // Half the width and height: 1024 by 768 gives 512, 384. Without a GUI manager the screen
    // counts as 800 by 600.
    SetScreenPosition(l_nWidth / 2, l_nHeight / 2);
    if (m_pModel != nullptr) {
        // The position is read back after the centring so that x and y are kept and just the depth
        // changes.
        const Vector l_vPosition = m_pModel->GetPosition();
        m_pModel->SetPosition(l_vPosition.x, l_vPosition.y, -1.0f);
    }
}

void CPanelTimedEvent::SetCaption(int32_t a_nStrRef)
{
    m_nCaptionStrRef = a_nStrRef;
    m_caption.m_text.SetTextByStrRef(static_cast<uint32_t>(a_nStrRef));
}

void CPanelTimedEvent::OnCancel()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr) {
        // This only asks the server to cancel the player's actions; the bar itself is not closed
        // here.
        l_pMessage->SendCancelActions();
    }
}

// ---- The HUD's timed event ----

void CQDGuiInGame::ShowTimedEvent(uint32_t a_nMilliseconds, int32_t a_nCaptionStrRef)
{
    // The previous bar is destroyed first, so a new event replaces the old one and its time starts
    // from zero.
    DestroyMember(m_pTimedEvent);
    m_pTimedEvent = std::make_unique<CPanelTimedEvent>();
    CPanelTimedEvent& r_panel = *m_pTimedEvent;
    if (m_pInGameLayer != nullptr) {
        r_panel.SetLayer(m_pInGameLayer);
    }
    r_panel.SetCaption(a_nCaptionStrRef);
    r_panel.m_fElapsed = 0.0f;
    // Milliseconds become seconds, the unit Update adds up: 2500 gives 2.5.
    r_panel.m_fTotal = static_cast<float>(a_nMilliseconds) * 0.001f;
    r_panel.Open();
}

void CQDGuiInGame::RemoveTimedEvent()
{
    DestroyMember(m_pTimedEvent);
}
