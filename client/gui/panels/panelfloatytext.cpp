/*
 * Shows a short text that rises above a game object and fades out, then deletes itself. SetText
 * starts the clock and OpenOnce opens the panel and its updates; from then on Update projects the
 * object's position to the screen, recolours the labels and counts the time down. Panels must be
 * created with new, since both Update and DeleteAll free them with delete. A shared list, kept by
 * the constructor and destructor, lets DeleteAll and CountShown reach the living panels.
 */
#include "clientpanels/panelfloatytext.h"

#include <cmath>

#include "clientapp/qdclientapp.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcobject.h"
#include "gamerules/qdgameobject.h"
#include "lumarin/camera.h"
#include "lumarin/lumstring.h"

#include <algorithm>
#include <vector>

namespace panelfloatytext_cpp {

// A static inside the function is built on first use, so the list exists before the first panel
// registers, whatever the order of static initialisation.
std::vector<CPanelFloatyText*>& Shown()
{
    static std::vector<CPanelFloatyText*> s_aShown;
    return s_aShown;
}

}  // namespace panelfloatytext_cpp

CPanelFloatyText::CPanelFloatyText() : m_foreground(-1), m_background(-1)
{
    SetLayoutName("pnl_floatytext");
    // A passive overlay: it never takes the hover or the tooltip from the top panel.
    m_nFlags |= 0x100;
    for (CGuiLabel* l_pLabel : {&m_foreground, &m_background}) {
        l_pLabel->m_text.SetFont("fnt_galahad14");
        l_pLabel->m_text.GetString()->SetHorizontalAlignment(0.5f);
    }
    m_background.m_text.SetColor(0.0f, 0.0f, 0.0f, 1.0f);
    panelfloatytext_cpp::Shown().push_back(this);
}

CPanelFloatyText::~CPanelFloatyText()
{
    std::vector<CPanelFloatyText*>& r_aShown = panelfloatytext_cpp::Shown();
    r_aShown.erase(std::remove(r_aShown.begin(), r_aShown.end(), this), r_aShown.end());
}

void CPanelFloatyText::DeleteAll()
{
    // Each delete removes its panel from the list through the destructor, so the loop asks for
    // back() anew every time; an iterator held across the delete would be invalid.
    while (!panelfloatytext_cpp::Shown().empty()) {
        delete panelfloatytext_cpp::Shown().back();
    }
}

size_t CPanelFloatyText::CountShown()
{
    return panelfloatytext_cpp::Shown().size();
}

void CPanelFloatyText::OnModelLoaded()
{
    m_foreground.AttachToParent(this, "Foreground");
    if (m_bShadow != 0) {
        m_background.AttachToParent(this, "Background");
    }
}

void CPanelFloatyText::SetFont(const char* a_pFont)
{
    m_foreground.m_text.SetFont(a_pFont);
    if (m_bShadow != 0) {
        m_background.m_text.SetFont(a_pFont);
    }
}

void CPanelFloatyText::SetText(const CTavString& a_sText, float a_fRed, float a_fGreen, float a_fBlue)
{
    m_foreground.m_text.SetColor(a_fRed, a_fGreen, a_fBlue, 1.0f);
    // m_fTotal stays fixed while m_fRemaining falls, and their difference is the text's age in
    // Update. A new text on a living panel therefore starts again at the bottom and fully opaque.
    m_fTotal = kLifetime;
    m_fRemaining = kLifetime;
    m_foreground.m_text.SetText(a_sText);
    // The background gets the text even with the shadow off, so that SetShadow can attach it later
    // with the right words.
    m_background.m_text.SetText(a_sText);
    m_afColor[0] = a_fRed;
    m_afColor[1] = a_fGreen;
    m_afColor[2] = a_fBlue;
}

void CPanelFloatyText::SetShadow(int32_t a_bOn)
{
    const int32_t l_bOn = a_bOn != 0 ? 1 : 0;
    // Reducing the argument to 0 or 1 first makes this comparison reliable, and a repeated call
    // neither attaches nor dislodges the label twice.
    if (l_bOn == m_bShadow) {
        return;
    }
    m_bShadow = l_bOn;
    if (l_bOn != 0) {
        m_background.AttachToParent(this, "Background");
    } else {
        m_background.DislodgeModel();
    }
}

void CPanelFloatyText::OpenOnce()
{
    if (!IsOpen()) {
        Open();
        SendLayerToBack();
    }
    StartUpdates();
}

// Below kFadeTime the alpha falls in a straight line to 0: with 0.2 seconds left it is 0.4. The
// factor 2 reaches 1 at half a second, so it has to be changed together with kFadeTime.
float CPanelFloatyText::AlphaFor(float a_fRemaining)
{
    return a_fRemaining >= kFadeTime ? 1.0f : a_fRemaining * 2.0f;
}

int32_t CPanelFloatyText::Update(float a_fSeconds)
{
    // The panel ends in the step that would use up its time: 0.03 left and a step of 0.04 deletes
    // it. The negated test also ends it if either number is NaN. After the delete no member may be
    // touched, hence the immediate return.
    if (!(m_fRemaining > a_fSeconds)) {
        delete this;
        return kUpdateStop;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(m_oidObject) : nullptr;
    const CQDCObject* l_pClient = l_pObject != nullptr ? l_pObject->AsClientObject() : nullptr;
    const CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    Camera* l_pCamera = l_pModule != nullptr ? l_pModule->GetEngineCamera() : nullptr;
    m_fAlpha = AlphaFor(m_fRemaining);
    // When the object or camera is gone the text keeps its last place and colour, but the
    // countdown below still runs, so the panel cannot linger.
    if (l_pClient != nullptr && l_pCamera != nullptr) {
        const Vector& r_vAt = l_pClient->GetPosition();
        const Vector l_vPoint{r_vAt.x, r_vAt.y,
                              r_vAt.z + kStartHeight + kRisePerSecond * (m_fTotal - m_fRemaining)};
        const Vector l_vScreen = l_pCamera->WorldToScreen(l_vPoint, 0);
        m_foreground.m_text.SetColor(m_afColor[0], m_afColor[1], m_afColor[2], m_fAlpha);
        if (m_bShadow != 0) {
            m_background.m_text.SetColor(0.0f, 0.0f, 0.0f, m_fAlpha);
        }
        // Adding 0.5 before truncating rounds coordinates from zero up to the nearest pixel: 10.6
        // becomes 11 and 10.4 becomes 10.
        MoveToScreen(static_cast<int32_t>(std::trunc(l_vScreen.x + 0.5f)),
                     static_cast<int32_t>(std::trunc(l_vScreen.y + 0.5f)), kDepth);
    }
    m_fRemaining -= a_fSeconds;
    return 0;
}
