/*
 * Gives GUI objects their Lumarin model, their place under a parent and their links to the GUI
 * manager, and supplies the attachment that can take a model out of its scene and bring it back.
 * AttachToNode hangs a model through AttachGuiModel, which creates a CGuiAttachBehavior; after
 * that the text commands Dislodge and Reattach move the model between no scene and a remembered
 * one. The flags in m_nFlags go with entries in two outside lists, the manager's update list and
 * the root panel's notice list, and the destructor leaves both. A model has to be loaded before it
 * is attached, since attaching a null model answers 0.
 */
#include "guitoolkit/guiobject.h"

#include <cstring>
#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "guitoolkit/guiman.h"
#include "guitoolkit/guislider.h"
#include "guitoolkit/panel.h"
#include "lumarin/gob.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "tavbase/tavreslog.h"
#include "tavbase/tlktable.h"

namespace guiobject_cpp {

constexpr const char* kEmptyModel = "GUI_empty";

// The first word of a command text equals the keyword (without regard to case).
bool IsCommand(const char* a_pText, const char* a_pKeyword)
{
    // Leading blanks and tabs do not count, so "  dislodge" still matches Dislodge.
    while (*a_pText == ' ' || *a_pText == '\t') {
        ++a_pText;
    }
    const size_t l_nLength = strlen(a_pKeyword);
    if (strncasecmp(a_pText, a_pKeyword, l_nLength) != 0) {
        return false;
    }
    // The match has to end a word: for the keyword Dislodge, "Dislodge now" passes and "Dislodged"
    // fails. The read stays inside the text, because a match of l_nLength characters proves the
    // text is at least that long.
    const char l_cAfter = a_pText[l_nLength];
    return l_cAfter == '\0' || l_cAfter == ' ' || l_cAfter == '\t' || l_cAfter == '\n' || l_cAfter == '\r';
}

}  // namespace guiobject_cpp

// ---------------------------------------------------------------------------------------------
// CGuiObject

CGuiObject::CGuiObject() = default;

CGuiObject::~CGuiObject()
{
    // First of all: no focus, capture, hover or tooltip may keep pointing at a dying object.
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->ForgetObject(this);
    }
    // The update list holds a plain pointer to this object, so it has to come off before the
    // memory goes.
    if ((m_nFlags & kFlagUpdating) != 0) {
        StopUpdates();
    }
    LeaveNoticePanel();
    delete m_pModel;
    m_pModel = nullptr;
}

// Replaces the model and falls back to the empty one when the named model cannot be created, so
// m_pModel ends up null only if both fail. OnModelLoaded runs in either case and has to cope with
// a null model.
void CGuiObject::LoadModel(const char* a_pModelName)
{
    Gob* l_pOld = m_pModel;
    Gob* l_pNew = NewGob(a_pModelName != nullptr ? a_pModelName : "", "", nullptr);
    if (l_pNew == nullptr) {
        TavResLog("Gui Model %s not loaded.  \"Ignore\" to use empty model.",
                  a_pModelName != nullptr ? a_pModelName : "");
        l_pNew = NewGob(guiobject_cpp::kEmptyModel, "", nullptr);
    }
    if (l_pNew != nullptr) {
        // The tag marks the gob as a GUI model, and the other user slot leads from the gob back to
        // this object. ClearModelOwner cuts that way back.
        l_pNew->SetUserData2(reinterpret_cast<void*>(kGuiModelTag));
        l_pNew->SetUserData(this);
    }
    // The member is switched before the old model is deleted, so m_pModel does not point at a
    // dying gob while its destructor runs.
    m_pModel = l_pNew;
    delete l_pOld;
    OnModelLoaded();
}

// Hangs the model through the gob's own AttachTo instead of AttachGuiModel. Without a model
// nothing changes, not even the parent link; with one, the link is set and Refresh runs even if
// the attachment fails.
int CGuiObject::AttachToParent(CGuiObject* a_pParent, const char* a_pNodeName)
{
    if (m_pModel == nullptr) {
        return 0;
    }
    m_pParent = a_pParent;
    CLumBehavior* l_pBehavior = m_pModel->AttachTo(a_pParent != nullptr ? a_pParent->m_pModel : nullptr,
                                                   a_pNodeName != nullptr ? a_pNodeName : "", 0);
    Refresh();
    return l_pBehavior != nullptr ? 1 : 0;
}

// The parent link is set and Refresh runs whatever AttachGuiModel answers, so a result of 0 means
// that the object has a parent but its model hangs on no node. Derived classes use Refresh to set
// up what depends on the parent, such as their place in the root panel's notices.
int CGuiObject::AttachToNode(CGuiObject* a_pParent, const char* a_pNodeName)
{
    m_pParent = a_pParent;
    const int l_nResult = AttachGuiModel(m_pModel, a_pParent != nullptr ? a_pParent->m_pModel : nullptr, a_pNodeName);
    Refresh();
    return l_nResult;
}

int CGuiObject::DislodgeModel()
{
    return m_pModel != nullptr ? DislodgeGuiModel(m_pModel) : 0;
}

int CGuiObject::ReattachModel()
{
    return m_pModel != nullptr ? m_pModel->SendToAttachBehavior("Reattach") : 0;
}

// Clears the back pointer and nothing else: m_pModel still belongs to this object and is deleted
// with it.
void CGuiObject::ClearModelOwner()
{
    if (m_pModel != nullptr) {
        m_pModel->SetUserData(nullptr);
    }
}

// A call that changes nothing returns early, so the state animation does not start over. Without a
// model the flag still changes, but no animation is played and m_pState keeps its value.
void CGuiObject::SetEnabled(int a_bEnable)
{
    const bool l_bEnabled = (m_nFlags & kFlagDisabled) == 0;
    if ((a_bEnable != 0) == l_bEnabled) {
        return;
    }
    if (a_bEnable != 0) {
        m_nFlags &= ~kFlagDisabled;
    } else {
        m_nFlags |= kFlagDisabled;
    }
    if (m_pModel != nullptr) {
        m_pState = a_bEnable != 0 ? "active" : "disabled";
        m_pModel->PlayAnimation(m_pState, 1.0f, 0, 0.0f);
    }
}

// The flag stands for an entry in the manager's update list, so repeated calls add the object
// once. Callers can therefore ask for updates after any change without checking first.
void CGuiObject::StartUpdates()
{
    if ((m_nFlags & kFlagUpdating) != 0) {
        return;
    }
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->m_updateList.Add(this);
    }
    m_nFlags |= kFlagUpdating;
}

void CGuiObject::StopUpdates()
{
    if ((m_nFlags & kFlagUpdating) == 0) {
        return;
    }
    if (CGuiMan* l_pGui = GetGuiMan()) {
        if (l_pGui->m_updateList.Contains(this) != 0) {
            l_pGui->m_updateList.Remove(this);
        }
    }
    m_nFlags &= ~kFlagUpdating;
}

CGuiObject* CGuiObject::GetRoot()
{
    CGuiObject* l_pRoot = this;
    // Parent links form a tree; the bound only guards against a loop made by mistake.
    for (int i = 0; i < 4096 && l_pRoot->m_pParent != nullptr; ++i) {
        l_pRoot = l_pRoot->m_pParent;
    }
    return l_pRoot;
}

// The panel may have died since the registration. Its life pointer is tested before m_pNoticePanel
// is followed, so the order of these conditions matters.
void CGuiObject::LeaveNoticePanel()
{
    if (m_pNoticePanel != nullptr && m_noticePanelLife.Get() != nullptr &&
        m_pNoticePanel->m_notices.Contains(this) != 0) {
        m_pNoticePanel->m_notices.Remove(this);
    }
    m_pNoticePanel = nullptr;
    m_noticePanelLife.Assign(nullptr);
}

// Puts the object at the end of the root panel's notice list and returns its index, or 0 when the
// root is no panel. A repeated call moves the entry instead of doubling it: in a list of three
// with this object at 1, the removal leaves two and the new index is 2.
int32_t CGuiObject::RegisterWithRoot()
{
    CPanel* l_pPanel = GetRoot()->AsPanel();
    if (l_pPanel == nullptr) {
        return 0;
    }
    if ((m_nFlags & kFlagRegistered) != 0) {
        LeaveNoticePanel();
        if (l_pPanel->m_notices.Contains(this) != 0) {
            l_pPanel->m_notices.Remove(this);
        }
    }
    m_nFlags |= kFlagRegistered;
    // The count before Add is the index the new entry will get.
    const int32_t l_nIndex = l_pPanel->m_notices.num;
    l_pPanel->m_notices.Add(this);
    m_pNoticePanel = l_pPanel;
    m_noticePanelLife.Assign(&l_pPanel->m_life);
    return l_nIndex;
}

// Looks in two places, the panel remembered at registration and the present root, because the
// object may have been hung elsewhere in between. The answer is 1 if it was found in either.
int CGuiObject::UnregisterFromRoot()
{
    m_nFlags &= ~kFlagRegistered;
    // Has to be worked out before LeaveNoticePanel, which clears both fields it reads.
    const bool l_bRemembered = m_pNoticePanel != nullptr && m_noticePanelLife.Get() != nullptr &&
                               m_pNoticePanel->m_notices.Contains(this) != 0;
    LeaveNoticePanel();
    CPanel* l_pPanel = GetRoot()->AsPanel();
    if (l_pPanel == nullptr || l_pPanel->m_notices.Contains(this) == 0) {
        return l_bRemembered ? 1 : 0;
    }
    l_pPanel->m_notices.Remove(this);
    return 1;
}

// An object counts as within itself. The walk has the same bound as GetRoot.
bool CGuiObject::IsWithin(const CGuiObject* a_pAncestor) const
{
    if (a_pAncestor == nullptr) {
        return false;
    }
    const CGuiObject* l_pObject = this;
    for (int i = 0; i < 4096 && l_pObject != nullptr; ++i) {
        if (l_pObject == a_pAncestor) {
            return true;
        }
        l_pObject = l_pObject->m_pParent;
    }
    return false;
}

void CGuiObject::MoveTo(float a_fX, float a_fY)
{
    if (m_pModel != nullptr) {
        m_pModel->SetPosition(a_fX, a_fY, m_pModel->GetPosition().z);
    }
}

void CGuiObject::SetScreenPosition(int32_t a_nX, int32_t a_nY)
{
    if (m_pModel == nullptr) {
        return;
    }
    // The model's present depth goes into the conversion, as a screen point has none of its own.
    const Vector l_vGui = CGuiMan::ScreenToGui(GetGuiMan(), a_nX, a_nY, m_pModel->GetPosition().z);
    m_pModel->SetPosition(l_vGui.x, l_vGui.y, l_vGui.z);
}

// Slides the "scrollpane" part of the model: 100 pixels make one model unit, so 250 gives a y of
// 2.5. The other coordinates and the orientation are read first and written back unchanged.
void CGuiObject::SetScrollOffset(float a_fPixels)
{
    if (m_pModel == nullptr) {
        return;
    }
    Vector l_vPosition{0.0f, 0.0f, 0.0f};
    Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    if (m_pModel->GetPartTransform("scrollpane", &l_vPosition, &l_orientation) == 0) {
        return;
    }
    l_vPosition.y = a_fPixels * 0.01f;
    m_pModel->SetPartTransform("scrollpane", l_vPosition, l_orientation);
}

// Holds an animation at a given time. The run is stopped, restarted at a rate of nearly 1000 times
// the value, advanced by 0.001 in PoseNow, and then frozen at rate 0. A value of 0.5 runs at about
// 500 and so stops at about 0.5; values above 1 reach further into the animation.
void CGuiObject::SetAnimationFraction(const char* a_pState, float a_fValue)
{
    if (m_pModel == nullptr) {
        return;
    }
    m_pModel->PlayAnimation(a_pState, 1.0f, AnimRun::kStop, 0.0f);
    m_pModel->PlayAnimation(a_pState, a_fValue * 999.9999f, 0, 0.0f);
    PoseNow(m_pModel);
    m_pModel->PlayAnimation(a_pState, 0.0f, 0, 0.0f);
}

void CGuiObject::PoseNow(Gob* a_pModel)
{
    // A model in a scene updates once a frame, and one the last frame did not see (a panel that
    // opens, a bar hung on it this frame) not at all: a pose must hold at once, measured by what
    // follows, so this update is forced. The pose's run advances its time by exactly the pose.
    const bool l_bUnseen = a_pModel->IsInView() == 0;
    if (l_bUnseen) {
        a_pModel->SetInView();
    }
    a_pModel->m_nLastUpdateFrame = -2;
    a_pModel->Update(0.001f);
    // The in-view mark was set just for this update and is taken back, so posing does not make an
    // unseen model count as seen.
    if (l_bUnseen) {
        a_pModel->ClearInView();
    }
}

// Moves the bar three steps per notch, with positive notches going towards the start: from
// position 10 with a step of 1, two notches lead to 4. The wheel counts as handled even without a
// bar.
int CGuiObject::ScrollByWheel(CGuiScrollBar* a_pScrollBar, int32_t a_nNotches)
{
    if (a_pScrollBar != nullptr) {
        const int64_t l_nTarget = static_cast<int64_t>(a_pScrollBar->m_nPosition) -
                                  static_cast<int64_t>(a_nNotches) * 3 * a_pScrollBar->m_nStep;
        a_pScrollBar->SetPosition(static_cast<int32_t>(std::clamp<int64_t>(l_nTarget, INT32_MIN, INT32_MAX)), 1);
    }
    return 1;
}

// A reference of -1 means that the object has no tooltip. Without a talk table the manager is
// still called, with an empty text.
void CGuiObject::ShowTooltip()
{
    if (m_nTooltipStrRef == -1) {
        return;
    }
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui == nullptr) {
        return;
    }
    CTavString l_sText;
    if (g_pTlkTable != nullptr) {
        l_sText = g_pTlkTable->FetchText(static_cast<uint32_t>(m_nTooltipStrRef));
    }
    l_pGui->ShowTooltip(l_sText, 0);
}

void CGuiObject::HideTooltip()
{
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->HideTooltip();
    }
}

// ---------------------------------------------------------------------------------------------
// The GUI attachment

CGuiAttachBehavior::CGuiAttachBehavior(Gob* a_pChild, Gob* a_pParent, Part* a_pAttachPoint)
    : CLumBehaviorAttach(a_pChild, a_pParent, a_pAttachPoint)
{
}

Scene* CGuiAttachBehavior::GetRememberedScene() const
{
    return static_cast<Scene*>(m_rememberedScene.Get());
}

// Lets the model follow its parent in and out of scenes without losing its own scene. If the model
// is in scene A and the parent leaves its scene, A is remembered and the model leaves too; when
// the parent is in a scene again, the model returns to A and not to the parent's scene. With
// nothing remembered it joins the parent's scene. A dislodged or frozen model stays as it is.
void CGuiAttachBehavior::UpdateScene()
{
    if (m_bDislodged || m_bFrozen) {
        return;
    }
    Gob* l_pParent = GetParent();
    Scene* l_pParentScene = l_pParent != nullptr ? l_pParent->m_pScene : nullptr;
    if (l_pParentScene != nullptr && GetRememberedScene() != nullptr) {
        m_pObject->SetScene(GetRememberedScene());
        return;
    }
    m_rememberedScene.Assign(m_pObject->m_pScene);
    m_pObject->SetScene(l_pParentScene);
}

int CGuiAttachBehavior::HandleCommand(const char* a_pText)
{
    if (a_pText == nullptr) {
        return 0;
    }
    if (guiobject_cpp::IsCommand(a_pText, "Dislodge")) {
        // Remembered before SetScene, which clears the scene that Reattach will need.
        m_rememberedScene.Assign(m_pObject->m_pScene);
        m_bDislodged = true;
        m_pObject->SetScene(nullptr);
        return 1;
    }
    if (guiobject_cpp::IsCommand(a_pText, "Reattach")) {
        Scene* l_pScene = GetRememberedScene();
        // With no scene to go back to, the model takes the one its parent is in now, which may be
        // none.
        if (l_pScene == nullptr) {
            Gob* l_pParent = GetParent();
            l_pScene = l_pParent != nullptr ? l_pParent->m_pScene : nullptr;
        }
        m_bDislodged = false;
        m_pObject->SetScene(l_pScene);
        return 1;
    }
    // Stops UpdateScene from following the parent. Dislodge and Reattach still work, and no
    // command here lifts the stop.
    if (guiobject_cpp::IsCommand(a_pText, "StopSceneChanges")) {
        m_bFrozen = true;
        return 1;
    }
    return CLumBehaviorAttach::HandleCommand(a_pText);
}

CGuiAttachOffsetBehavior::CGuiAttachOffsetBehavior(Gob* a_pChild, Gob* a_pParent, Part* a_pAttachPoint,
                                                   const Vector& a_vOffset, const Quaternion& a_offsetOrientation)
    : CGuiAttachBehavior(a_pChild, a_pParent, a_pAttachPoint),
      m_vOffset(a_vOffset),
      m_offsetOrientation(a_offsetOrientation)
{
    // Counts on the caller having set the model to the node's transform already, as AttachGuiModel
    // does.
    ApplyOffset();
}

// Adds the offset to whatever transform the model has now, so it may run once per fresh placement
// on the node; a second run would shift the model twice. The position comes first because the
// offset is turned by the node's orientation, which the second line changes.
void CGuiAttachOffsetBehavior::ApplyOffset()
{
    m_pObject->m_position = m_pObject->m_position + RotateVectorByQuaternion(m_pObject->m_orientation, m_vOffset);
    m_pObject->m_orientation = m_pObject->m_orientation * m_offsetOrientation;
}

int CGuiAttachOffsetBehavior::Update(float a_fTimeStep)
{
    const int l_nResult = CGuiAttachBehavior::Update(a_fTimeStep);
    // A zero answer means the behaviour or its object may be gone: touch neither.
    if (l_nResult != 0 && GetParent() != nullptr) {
        ApplyOffset();
    }
    return l_nResult;
}

void CGuiAttachOffsetBehavior::UpdateDependentPosition()
{
    m_pAttachPoint->GetWorldTransform(m_pObject->m_position, m_pObject->m_orientation);
    ApplyOffset();
    // Fired last, so that listeners read the final place, offset included.
    m_pObject->FireEvent("UpdateDependentPosition", nullptr);
}

// Hangs a model on a named node of the parent and moves it into the parent's scene. A missing
// parent or node takes the model off whatever it hung on, while a refused loop leaves the old
// attachment alone.
int AttachGuiModel(Gob* a_pModel, Gob* a_pParent, const char* a_pNodeName, const Vector* a_pOffset,
                   const Quaternion* a_pOffsetOrientation)
{
    if (a_pModel == nullptr) {
        return 0;
    }
    Part* l_pNode = a_pParent != nullptr ? a_pParent->FindPart(a_pNodeName != nullptr ? a_pNodeName : "") : nullptr;
    if (l_pNode == nullptr) {
        a_pModel->SetAttachBehavior(nullptr);
        return 0;
    }
    // Attaching into a loop (the parent hangs below the model) is refused as the engine refuses it.
    List<CLumObject*> l_below;
    a_pModel->CollectAttached(l_below);
    if (a_pParent == a_pModel || l_below.Contains(a_pParent) != 0) {
        return 0;
    }
    // The model is placed before the behaviour is created, because the offset variant adds its
    // offset in the constructor.
    l_pNode->GetWorldTransform(a_pModel->m_position, a_pModel->m_orientation);
    CGuiAttachBehavior* l_pBehavior = nullptr;
    // Either part of the offset is enough; the other becomes a zero shift or no turn.
    if (a_pOffset != nullptr || a_pOffsetOrientation != nullptr) {
        l_pBehavior = new CGuiAttachOffsetBehavior(
            a_pModel, a_pParent, l_pNode, a_pOffset != nullptr ? *a_pOffset : Vector{0.0f, 0.0f, 0.0f},
            a_pOffsetOrientation != nullptr ? *a_pOffsetOrientation : Quaternion{1.0f, 0.0f, 0.0f, 0.0f});
    } else {
        l_pBehavior = new CGuiAttachBehavior(a_pModel, a_pParent, l_pNode);
    }
    a_pModel->SetAttachBehavior(l_pBehavior);
    a_pModel->SetScene(a_pParent->m_pScene);
    return 1;
}

// A GUI attachment is kept and just loses its scene, so Reattach can undo it. Other attachments
// are removed, and the answer is then 1 if the model is both detached and out of its scene.
int DislodgeGuiModel(Gob* a_pModel)
{
    if (a_pModel == nullptr) {
        return 0;
    }
    if (a_pModel->GetAttachBehavior(CGuiAttachBehavior::kTypeGuiAttach) != nullptr) {
        a_pModel->SendToAttachBehavior("Dislodge");
        return 1;
    }
    a_pModel->AttachTo(nullptr, "", 0);
    const bool l_bDetached = a_pModel->GetAttachBehavior(-1) == nullptr;
    const bool l_bOut = a_pModel->SetScene(nullptr) != 0;
    return l_bDetached && l_bOut ? 1 : 0;
}

int DislodgeGuiModel(CLumObject* a_pModel)
{
    return DislodgeGuiModel(GobOf(a_pModel));
}
