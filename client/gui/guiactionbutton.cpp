#include "clientgui/guiactionbutton.h"

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "lumarin/gob.h"

namespace guiactionbutton_cpp {

// Actions that never mark a target.
constexpr uint16_t kActionWithoutMarkerA = 17;
constexpr uint16_t kActionWithoutMarkerB = 36;
constexpr const char* kMarkerModel = "gui_targetmark";

}  // namespace guiactionbutton_cpp

CGuiActionButton::~CGuiActionButton()
{
    RemoveTargetMarker();
    delete m_pIconModel;
    m_pIconModel = nullptr;
}

void CGuiActionButton::ShowTargetMarker()
{
    using namespace guiactionbutton_cpp;
    if (m_bMarkerShown != 0 || m_nActionId == kActionWithoutMarkerA || m_nActionId == kActionWithoutMarkerB) {
        return;
    }
    const bool l_bTarget = m_oidTarget != QD_OBJECT_INVALID || m_vTarget.Magnitude() > 0.0f;
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDClientOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetOptions() : nullptr;
    if (!l_bTarget || l_pOptions == nullptr || l_pOptions->m_nTargetingFeedbackMode == 0) {
        return;
    }
    m_bMarkerShown = 1;
    m_pTargetMarker = NewGob(kMarkerModel, "", nullptr);
    if (m_pTargetMarker != nullptr) {
        m_pTargetMarker->SetPosition(m_vTarget.x, m_vTarget.y, m_vTarget.z);
    }
}

void CGuiActionButton::RemoveTargetMarker()
{
    delete m_pTargetMarker;
    m_pTargetMarker = nullptr;
    m_bMarkerShown = 0;
}
