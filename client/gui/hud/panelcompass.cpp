/*
 * Turns the engine camera's orientation into a compass needle. Update takes the camera's
 * quaternion, derives a heading and a pitch from it, and applies them to the needle's model as an
 * animation position and a tilt. Refresh supplies that model and puts it in the panel's own
 * viewport, so before it has run there is nothing to tilt. The tooltip is a separate path, built
 * from the module's month, day and hour at the moment it is asked for. Without a module or a
 * camera the needle keeps its last position.
 */
#include "clienthud/panelcompass.h"

#include <cmath>

#include "clientapp/qdclientapp.h"
#include "clientworld/qdcmodule.h"
#include "guitoolkit/guiman.h"
#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "math3d/quaternion.h"
#include "tavbase/tlktable.h"

namespace panelcompass_cpp {

constexpr float kDegreesPerRadian = 57.29578f;

// The components in the order the heading formula names them: the engine keeps the scalar first,
// so the formula's (x, y, z, w) are the quaternion's (w, x, y, z).
struct Components {
    float x;
    float y;
    float z;
    float w;
};

Components Of(const Quaternion& a_q)
{
    return Components{a_q.w, a_q.x, a_q.y, a_q.z};
}

CQDCModule* Module()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
}

}  // namespace panelcompass_cpp

CPanelCompass::CPanelCompass() : m_viewport("Viewport_Compass")
{
    m_nFlags |= kFlagRefreshingTooltip;
    LoadModel("pnl_compass");
    SetLayer(m_viewport.GetLayer());
    m_viewport.AttachToPanel(this);
}

CPanelCompass::~CPanelCompass()
{
    // The needle's model is deleted here and the pointer cleared, because the needle member is
    // destroyed after this body and must not find a dangling pointer.
    delete m_needle.m_pModel;
    m_needle.m_pModel = nullptr;
}

// Degrees from -180 to 180 for the turn about the z axis. For a quarter turn about z, l_q.x and
// l_q.w are both about 0.707, so l_fF is -1, l_fG is 0 and the result is 90.
float CPanelCompass::HeadingOf(const Quaternion& a_orientation)
{
    const panelcompass_cpp::Components l_q = panelcompass_cpp::Of(a_orientation);
    const float l_fF = 2.0f * (l_q.z * l_q.y - l_q.w * l_q.x);
    const float l_fG = 1.0f - 2.0f * (l_q.w * l_q.w + l_q.y * l_q.y);
    // With both terms zero the direction has no horizontal part and thus no heading, as after a
    // quarter turn about x; 0 is answered instead.
    if (l_fF == 0.0f && l_fG == 0.0f) {
        return 0.0f;
    }
    return std::atan2(-l_fF, l_fG) * panelcompass_cpp::kDegreesPerRadian;
}

// The square root is never negative, so the pitch stays within -90 to 90 degrees whatever the
// heading is. A turn of 60 degrees about x gives 60.
float CPanelCompass::PitchOf(const Quaternion& a_orientation)
{
    const panelcompass_cpp::Components l_q = panelcompass_cpp::Of(a_orientation);
    const float l_fF = 2.0f * (l_q.z * l_q.y - l_q.w * l_q.x);
    const float l_fG = 1.0f - 2.0f * (l_q.w * l_q.w + l_q.y * l_q.y);
    return std::atan2(2.0f * (l_q.z * l_q.w + l_q.y * l_q.x), std::sqrt(l_fF * l_fF + l_fG * l_fG)) *
           panelcompass_cpp::kDegreesPerRadian;
}

int32_t CPanelCompass::Update(float /*a_fSeconds*/)
{
    CQDCModule* l_pModule = panelcompass_cpp::Module();
    Camera* l_pCamera = l_pModule != nullptr ? l_pModule->GetEngineCamera() : nullptr;
    if (l_pCamera == nullptr) {
        return 0;
    }
    const Quaternion l_orientation = l_pCamera->GetOrientation();
    const float l_fHeading = HeadingOf(l_orientation);
    // One unit of the animation stands for 30 degrees, counted against the heading: heading 0
    // gives 12, 90 gives 9 and -90 gives 15.
    m_needle.SetAnimationFraction("angle", (360.0f - l_fHeading) * 0.033333335f);
    if (m_needle.m_pModel != nullptr) {
        // A step back in time makes the frozen frame take effect.
        m_needle.m_pModel->Update(-0.001f);
        const float l_fPitch = PitchOf(l_orientation);
        // The needle tilts against the camera by three quarters of its pitch, so a pitch of 60
        // gives -45.
        m_needle.m_pModel->SetPartTransform("root", Vector{0.0f, 0.0f, 0.0f},
                                            EulerToQuaternion(0.0f, -0.75f * l_fPitch, 0.0f));
    }
    return 0;
}

void CPanelCompass::Refresh()
{
    m_needle.LoadModel("ctl_compass");
    m_needle.AttachToNode(this, "compass");
    if (m_needle.m_pModel != nullptr) {
        m_viewport.AddModel(m_needle.m_pModel);
        m_needle.m_pModel->SetEnvironmentMap("chrome1");
    }
    if (m_pModel != nullptr) {
        m_pModel->PlayAnimation("default", 0.4f, 0, 0.0f);
    }
}

CTavString CPanelCompass::CalendarText(const CQDCModule& a_module)
{
    CTavString l_sMonth;
    CTavString l_sDay;
    CTavString l_sHour;
    if (g_pTlkTable != nullptr) {
        l_sMonth = g_pTlkTable->FetchText(kMonthStrRef);
        l_sDay = g_pTlkTable->FetchText(kDayStrRef);
        l_sHour = g_pTlkTable->FetchText(kHourStrRef);
    }
    CTavString l_sText;
    // CStr can be null, and a null pointer must not reach %s, so an empty string stands in for a
    // missing word and the numbers still show.
    l_sText.Format("%s %d, %s %d, %s %d", l_sMonth.CStr() != nullptr ? l_sMonth.CStr() : "",
                   static_cast<int>(a_module.m_nMonth), l_sDay.CStr() != nullptr ? l_sDay.CStr() : "",
                   static_cast<int>(a_module.m_nDay), l_sHour.CStr() != nullptr ? l_sHour.CStr() : "",
                   static_cast<int>(a_module.m_nHour));
    return l_sText;
}

void CPanelCompass::ShowTooltip()
{
    CQDCModule* l_pModule = panelcompass_cpp::Module();
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pModule == nullptr || l_pGui == nullptr) {
        return;
    }
    l_pGui->ShowTooltip(CalendarText(*l_pModule), 0);
}

void CPanelCompass::Reposition()
{
    const CGuiMan* l_pGui = GetGuiMan();
    const int32_t l_nWidth = l_pGui != nullptr ? l_pGui->m_nScreenWidth : 800;
    // The viewport is placed from the right edge of the screen, so this has to run again when the
    // width changes; 800 serves while there is no GUI manager.
    m_viewport.SetViewportRect(l_nWidth - kViewportRight, kViewportY, kViewportWidth, kViewportHeight);
    if (Camera* l_pCamera = m_viewport.GetCamera()) {
        const Vector l_vPosition = l_pCamera->GetPosition();
        m_afCameraPosition[0] = l_vPosition.x;
        m_afCameraPosition[1] = l_vPosition.y;
        m_afCameraPosition[2] = l_vPosition.z;
    }
}
