/*
 * Shows one marker for the player's current target and takes it away again. Show picks a model
 * name from the action and the target, then either puts the walk order's marker into the scene or
 * creates a ring that this object owns and deletes. Hide undoes both cases, told apart by
 * m_pMarker and m_bShared. Show does nothing while IsShown reports a marker, so a change of target
 * needs Hide first.
 */
#include "clientworld/qdctargetmarker.h"

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clientapp/qdcwalkorder.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcvisualeffectobject.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/gob.h"
#include "tavbase/twoda.h"

namespace qdctargetmarker_cpp {

constexpr const char* kWalkModel = "gui_walkto";
constexpr const char* kUnknownAttackModel = "gui_hostilem";
constexpr const char* kRingClass = "feedbackvfx";
// A reaction byte above this stands for a hostile creature.
constexpr uint8_t kLastFriendlyReaction = 1;
constexpr int kPlayLooping = 1;
constexpr int kAttachFollow = 0;

Scene* CurrentAreaScene(CQDClientApp* a_pApp)
{
    CQDCModule* l_pModule = a_pApp != nullptr ? a_pApp->GetModule() : nullptr;
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    return l_pArea != nullptr ? l_pArea->GetMainScene() : nullptr;
}

// Gives a borrowed pointer, or null when the application, its internals or the walk order is
// absent.
CQDCVisualEffectObject* WalkMarker(CQDClientApp* a_pApp)
{
    CQDClientAppInternal* l_pIn = a_pApp != nullptr ? a_pApp->GetInternal() : nullptr;
    return l_pIn != nullptr && l_pIn->m_pWalkOrder != nullptr ? l_pIn->m_pWalkOrder->GetMarker() : nullptr;
}

}  // namespace qdctargetmarker_cpp

namespace qtm = qdctargetmarker_cpp;

// Turns the SIZECATEGORY of an appearance into the last letter of a ring model name. Categories 1
// and 2 share "s"; 3, unknown numbers and unreadable cells give "m".
const char* CQDCTargetMarker::SizeLetterFor(uint16_t a_nAppearanceType)
{
    const CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    int32_t l_nSize = 0;
    if (l_pTables == nullptr || l_pTables->m_pAppearance == nullptr ||
        l_pTables->m_pAppearance->GetINTEntry(a_nAppearanceType, CTavString("SIZECATEGORY"), l_nSize) == 0) {
        return "m";
    }
    switch (l_nSize) {
    case 1:
    case 2:
        return "s";
    case 4:
        return "l";
    case 5:
        return "h";
    default:
        return "m";
    }
}

// The name is a reaction stem plus a size letter: a creature with reaction byte 2 and size
// category 4 gives "gui_hostile" + "l" = "gui_hostilel". Objects that are not creatures get the
// walk model. A target that cannot be found gets the medium hostile ring for an attack, else the
// walk model.
CTavString CQDCTargetMarker::ModelNameFor(uint16_t a_nActionType, uint32_t a_oidTarget)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidTarget) : nullptr;
    CQDCObject* l_pClientObject = l_pObject != nullptr ? l_pObject->AsClientObject() : nullptr;
    if (l_pClientObject == nullptr) {
        return CTavString(a_nActionType == kActionAttack ? qtm::kUnknownAttackModel : qtm::kWalkModel);
    }
    const CQDCCreature* l_pCreature = l_pClientObject->AsClientCreature();
    if (l_pCreature == nullptr) {
        return CTavString(qtm::kWalkModel);
    }
    CTavString l_sName(l_pCreature->m_nReactionByte > qtm::kLastFriendlyReaction ? "gui_hostile" : "gui_nonhostile");
    return l_sName + CTavString(SizeLetterFor(l_pCreature->m_nAppearanceType));
}

bool CQDCTargetMarker::MarkersAllowed()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDClientOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetOptions() : nullptr;
    if (l_pOptions == nullptr) {
        return false;
    }
    switch (l_pOptions->m_nTargetingFeedbackMode) {
    case 0:
        return false;
    case 1: {
        // The input state is the click mode of the player's input: 2 while the keyboard drives.
        const CQDClientAppInternal* l_pIn = l_pApp->GetInternal();
        return l_pIn != nullptr && l_pIn->m_nClickMode == kMarkingInputState;
    }
    default:
        return true;
    }
}

void CQDCTargetMarker::Show(uint16_t a_nActionType, uint32_t a_oidTarget, const Vector& a_vPoint)
{
    if (IsShown() || a_nActionType == kActionNoMarkerA || a_nActionType == kActionNoMarkerB || !MarkersAllowed()) {
        return;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    m_nActionType = a_nActionType;
    m_sModel = ModelNameFor(a_nActionType, a_oidTarget);
    // Walking creates no ring: the walk order's marker is borrowed, and m_bShared makes Hide take
    // it out of the scene without deleting it.
    if (a_nActionType == kActionWalk) {
        CQDCVisualEffectObject* l_pWalk = qtm::WalkMarker(l_pApp);
        if (l_pWalk == nullptr) {
            m_sModel = CTavString();
            return;
        }
        m_bShared = 1;
        const CQDClientAppInternal* l_pIn = l_pApp->GetInternal();
        if (l_pIn->m_bWalkMarkerWanted != 0) {
            l_pWalk->SetScene(qtm::CurrentAreaScene(l_pApp));
        }
        return;
    }
    Gob* l_pRing = NewGob(m_sModel.CStr(), qtm::kRingClass, nullptr);
    if (l_pRing == nullptr) {
        m_sModel = CTavString();
        return;
    }
    m_pMarker = l_pRing;
    // The given point is the fallback place; it holds when the target is missing or is a creature
    // without a model.
    l_pRing->SetPosition(a_vPoint.x, a_vPoint.y, a_vPoint.z);
    l_pRing->PlayAnimation("default", 1.0f, qtm::kPlayLooping, 0.0f);
    l_pRing->SetAnimateAlways();
    l_pRing->SetIllumination(1.0f, 1.0f, 1.0f, 1);
    l_pRing->SetColorShift(1.0f, 1.0f, 1.0f, 1.0f, 1);
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidTarget) : nullptr;
    CQDCObject* l_pTarget = l_pObject != nullptr ? l_pObject->AsClientObject() : nullptr;
    Scene* l_pScene = nullptr;
    if (l_pTarget != nullptr && l_pTarget->AsClientCreature() == nullptr) {
        const Vector& r_vAt = l_pTarget->GetPosition();
        l_pRing->SetPosition(r_vAt.x, r_vAt.y, r_vAt.z);
    } else if (l_pTarget != nullptr) {
        // Hung on the root node, the ring moves with the creature, and it joins the scene the
        // model is in.
        if (Gob* l_pModel = l_pTarget->GetPartObject(CQDCObject::kWholeModel)) {
            l_pRing->AttachTo(l_pModel, "root", qtm::kAttachFollow);
            l_pScene = l_pModel->GetScene();
        }
    }
    l_pRing->SetScene(l_pScene != nullptr ? l_pScene : qtm::CurrentAreaScene(l_pApp));
}

// Can be called with nothing shown: both branches test their own state and reset it.
void CQDCTargetMarker::Hide()
{
    if (m_pMarker != nullptr) {
        // Detached and out of the scene before the delete, so that neither the creature's model
        // nor the scene is left holding a freed ring.
        m_pMarker->AttachTo(nullptr, nullptr, 0);
        m_pMarker->SetScene(nullptr);
        delete m_pMarker;
        m_pMarker = nullptr;
    }
    if (m_bShared != 0) {
        if (CQDCVisualEffectObject* l_pWalk = qtm::WalkMarker(GetQDClientApp())) {
            l_pWalk->SetScene(nullptr);
        }
        m_bShared = 0;
    }
    m_sModel = CTavString();
}
