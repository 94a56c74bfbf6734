/*
 * Hangs a child object on an attach point of a parent and keeps its position, scene and rendering
 * in step with it. The constructor places the child and registers six callbacks on the parent;
 * from then on the child follows both its own Update and the parent's events. The parent is held
 * through safe pointers, since either object can die first. An update may delete the object or
 * replace the behaviour, so the code asks a result or a safe pointer before it touches members
 * again. The derived kinds run the attach step first and then adjust the position or orientation
 * it wrote.
 */
#include "lumarin/behavior.h"

#include <strings.h>

#include <algorithm>

#include "asciimodelparse.h"
#include "lumarin/gob.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"

namespace behavior_cpp {

// Matched by index with l_apRoutines in the CLumBehaviorAttach constructor, so both lists must
// keep the same order. Entries 0 and 1 are registered with the behaviour as their data and the
// others with the child; an entry moved across that border would have its data cast to the wrong
// type.
constexpr const char* kHandlerNames[6] = {"*",
                                          "UpdateDependentPosition",
                                          "propagatecolorshift",
                                          "propagateillumination",
                                          "propagaterender",
                                          "propagateviewvolume"};

// Every event of the parent: a new scene for the parent is one for the child, and a parent that
// dies takes a child along that was told to die without it.
void OnParentEvent(CLumObject*, const char* a_pEvent, void* a_pData)
{
    auto* l_pBehavior = static_cast<CLumBehaviorAttach*>(a_pData);
    if (strcasecmp(a_pEvent, "UpdateScenes") == 0) {
        l_pBehavior->UpdateScene();
    }
    else if (strcasecmp(a_pEvent, "Dying") == 0 && l_pBehavior->m_nDieWithoutParent != 0) {
        delete l_pBehavior->m_pObject;
    }
}

void OnParentMoved(CLumObject*, const char*, void* a_pData)
{
    static_cast<CLumBehaviorAttach*>(a_pData)->UpdateDependentPosition();
}

void OnParentColorShift(CLumObject* a_pParent, const char*, void* a_pData)
{
    Gob* l_pChild = static_cast<Gob*>(a_pData);
    const Gob* l_pParent = GobOf(a_pParent);
    // A child whose m_nHighlight is 0 keeps its own colour shift; the illumination routine below
    // has the same condition.
    if (l_pChild->m_nHighlight != 0 && l_pParent != nullptr) {
        l_pChild->SetColorShift(l_pParent->m_aColorShift[0], l_pParent->m_aColorShift[1], l_pParent->m_aColorShift[2],
                                l_pParent->m_aColorShift[3], 1);
    }
}

void OnParentIllumination(CLumObject* a_pParent, const char*, void* a_pData)
{
    Gob* l_pChild = static_cast<Gob*>(a_pData);
    const Gob* l_pParent = GobOf(a_pParent);
    if (l_pChild->m_nHighlight != 0 && l_pParent != nullptr) {
        l_pChild->SetIllumination(l_pParent->m_illumination.x, l_pParent->m_illumination.y,
                                  l_pParent->m_illumination.z, 1);
    }
}

void OnParentRender(CLumObject*, const char*, void* a_pData)
{
    Gob* l_pChild = static_cast<Gob*>(a_pData);
    // The update below can delete the child, for example when its parent is gone and
    // m_nDieWithoutParent is set, so the safe pointer must exist before it and is asked before
    // Render.
    SafePointer<CLumObject> l_alive(l_pChild);
    if (l_pChild->m_pAttachBehavior != nullptr) {
        // A step of 0 places the child again just before it is drawn, without advancing time.
        l_pChild->m_pAttachBehavior->Update(0.0f);
    }
    if (l_alive.Get() != nullptr) {
        l_pChild->Render(1);
    }
}

void OnParentInView(CLumObject* a_pParent, const char*, void* a_pData)
{
    Gob* l_pParent = GobOf(a_pParent);
    if (l_pParent != nullptr && l_pParent->IsInView() != 0) {
        static_cast<Gob*>(a_pData)->SetInView();
    }
}

// A keyword's value: the text after the keyword.
bool ReadKeyword(const char* a_pText, const char* a_pKeyword, const char** r_pValue)
{
    return asciimodel::Keyword(asciimodel::SkipBlanks(a_pText), a_pKeyword, r_pValue);
}

}  // namespace behavior_cpp

CLumBehavior::~CLumBehavior()
{
    // The list owns the safe pointers, not the objects they point to, so the referenced objects
    // live on.
    for (int32_t i = m_referenced.Num() - 1; i >= 0; --i) {
        delete m_referenced[i];
    }
    m_referenced.SetCount(0);
}

// Returns 1 while this behaviour is still the current one of a living object and 0 once it is not.
// After a 0 the caller may not read a member. Walking from the last entry down lets a dead entry
// be removed without moving those still to be visited.
int CLumBehavior::Update(float a_fTimeStep)
{
    SafePointer<CLumObject> l_alive(m_pObject);
    for (int32_t i = m_referenced.Num() - 1; i >= 0; --i) {
        SafePointer<CLumObject>* l_pReferenced = m_referenced[i];
        if (l_pReferenced->Get() == nullptr) {
            m_referenced.RemoveAt(i);
            delete l_pReferenced;
            continue;
        }
        l_pReferenced->Get()->Update(a_fTimeStep);
        // That update may have deleted this object, or replaced this behaviour: then this
        // behaviour is gone and not one of its members may be read again.
        if (!IsCurrent(l_alive, this)) {
            return 0;
        }
        // The update may also have shortened the list. With i at 3 and one entry left, i becomes 1
        // and the loop's decrement makes it 0, the last valid index.
        i = std::min(i, m_referenced.Num());
    }
    return IsCurrent(l_alive, this) ? 1 : 0;
}

// Only compares the address of a_pBehavior and never reads through it, so it can be asked about a
// behaviour that has already been freed.
bool CLumBehavior::IsCurrent(const SafePointer<CLumObject>& a_object, const CLumBehavior* a_pBehavior)
{
    Gob* l_pObject = GobOf(a_object.Get());
    return l_pObject != nullptr && l_pObject->GetAttachBehavior(-1) == a_pBehavior;
}

CLumBehaviorAttach::CLumBehaviorAttach(Gob* a_pChild, Gob* a_pParent, Part* a_pAttachPoint)
    : CLumBehavior(a_pChild), m_pAttachPoint(a_pAttachPoint)
{
    // Being in m_referenced makes the base Update run the parent before the child is placed. If
    // the list cannot take the entry, the attachment itself still works through m_parent.
    SafePointer<CLumObject>* l_pReferenced = new SafePointer<CLumObject>(a_pParent);
    if (m_referenced.Add(l_pReferenced) < 0) {
        delete l_pReferenced;
    }
    m_parent.Assign(a_pParent);
    a_pChild->SetScene(nullptr);
    a_pChild->SetScene(a_pParent->m_pScene);
    a_pAttachPoint->GetWorldTransform(a_pChild->m_position, a_pChild->m_orientation);
    a_pChild->FireEvent("UpdateDependentPosition", nullptr);
    a_pParent->AttachChild(a_pChild);
    // The child takes the parent's scale on top of its own base scale. With a base of 2 and a
    // parent at 1.5, a child at scale 2 has ratio 1, so it is set to 3. A base of 0 is left out,
    // as it would divide by zero.
    if (a_pChild->m_fBaseScale != 0.0f && a_pChild->m_fScale / a_pChild->m_fBaseScale != a_pParent->m_fScale) {
        a_pChild->SetScale(a_pChild->m_fBaseScale * a_pParent->m_fScale, 0);
    }
    const LumEventRoutine l_apRoutines[6] = {&behavior_cpp::OnParentEvent,        &behavior_cpp::OnParentMoved,
                                             &behavior_cpp::OnParentColorShift,   &behavior_cpp::OnParentIllumination,
                                             &behavior_cpp::OnParentRender,       &behavior_cpp::OnParentInView};
    for (int i = 0; i < 6; ++i) {
        void* l_pData = i < 2 ? static_cast<void*>(this) : static_cast<void*>(a_pChild);
        m_apHandlers[i] = a_pParent->AddEventCallback(l_apRoutines[i], behavior_cpp::kHandlerNames[i], l_pData);
    }
}

CLumBehaviorAttach::~CLumBehaviorAttach()
{
    // With the parent gone there is no list to leave and no callback to remove. Otherwise the
    // callbacks must go, because they hold pointers to this behaviour and its child.
    Gob* l_pParent = GetParent();
    if (l_pParent != nullptr) {
        // A new attach behaviour to the same parent keeps the child listed there.
        CLumBehavior* l_pCurrent = m_pObject->GetAttachBehavior(-1);
        CLumBehaviorAttach* l_pAttach = l_pCurrent != nullptr && l_pCurrent != this ? l_pCurrent->AsAttach() : nullptr;
        if (l_pAttach == nullptr || l_pAttach->GetParent() != l_pParent) {
            l_pParent->DetachChild(m_pObject);
        }
        for (CallBack* l_pHandler : m_apHandlers) {
            if (l_pHandler != nullptr) {
                l_pParent->RemoveEventCallback(l_pHandler);
            }
        }
    }
}

Gob* CLumBehaviorAttach::GetParent() const
{
    CLumObject* l_pParent = m_parent.Get();
    return l_pParent != nullptr ? GobOf(l_pParent) : nullptr;
}

void CLumBehaviorAttach::UpdateScene()
{
    if (Gob* l_pParent = GetParent()) {
        m_pObject->SetScene(l_pParent->m_pScene);
    }
}

void CLumBehaviorAttach::UpdateDependentPosition()
{
    m_pAttachPoint->GetWorldTransform(m_pObject->m_position, m_pObject->m_orientation);
    m_pObject->FireEvent("UpdateDependentPosition", nullptr);
}

int CLumBehaviorAttach::Update(float a_fTimeStep)
{
    // The parent is updated here, before its attach point is read, so the child gets this step's
    // place and not the last one's.
    const int l_nResult = CLumBehavior::Update(a_fTimeStep);
    if (l_nResult == 0) {
        return 0;
    }
    if (GetParent() != nullptr) {
        m_pAttachPoint->GetWorldTransform(m_pObject->m_position, m_pObject->m_orientation);
    }
    else if (m_nDieWithoutParent != 0) {
        delete m_pObject;
    }
    else {
        m_pObject->SetAttachBehavior(nullptr);
    }
    // Returned from a local, because the branches above may have freed this behaviour. A 1 is
    // therefore no proof that it still exists, which is why the derived kinds ask IsCurrent again.
    return l_nResult;
}

int CLumBehaviorAttach::HandleCommand(const char* a_pText) { return HandleAttachCommand(a_pText); }

// The derived kinds fall back to this when the text is not their own keyword. Returns 1 only if
// the keyword was known and its value could be read.
int CLumBehaviorAttach::HandleAttachCommand(const char* a_pText)
{
    const char* l_pValue = nullptr;
    if (behavior_cpp::ReadKeyword(a_pText, "diewithoutparent", &l_pValue)) {
        return asciimodel::ReadIntValue(asciimodel::SkipBlanks(l_pValue), &m_nDieWithoutParent) ? 1 : 0;
    }
    return 0;
}

int CLumBehaviorAttachTranslate::Update(float a_fTimeStep)
{
    SafePointer<CLumObject> l_alive(m_pObject);
    const int l_nResult = CLumBehaviorAttach::Update(a_fTimeStep);
    // The attach step may have deleted this behaviour, and the object with it.
    if (l_nResult != 0 && IsCurrent(l_alive, this)) {
        // The offset is given in the attach point's axes, so it is turned by the orientation just
        // read. The attach step rewrites the position on each update, so the offset does not add
        // up over time.
        m_pObject->m_position += RotateVectorByQuaternion(m_pObject->m_orientation, m_vTranslation);
    }
    return l_nResult;
}

int CLumBehaviorAttachTranslate::HandleCommand(const char* a_pText)
{
    const char* l_pValue = nullptr;
    if (behavior_cpp::ReadKeyword(a_pText, "m_vTranslation", &l_pValue)) {
        // Starts from the current values, so a component that ReadFloats does not fill keeps what
        // it had. One number read is enough to count as success.
        float l_aValues[3] = {m_vTranslation.x, m_vTranslation.y, m_vTranslation.z};
        const int l_nRead = asciimodel::ReadFloats(l_pValue, l_aValues, 3);
        m_vTranslation = Vector{l_aValues[0], l_aValues[1], l_aValues[2]};
        return l_nRead > 0 ? 1 : 0;
    }
    return HandleAttachCommand(a_pText);
}

int CLumBehaviorAttachRotate::Update(float a_fTimeStep)
{
    SafePointer<CLumObject> l_alive(m_pObject);
    const int l_nResult = CLumBehaviorAttach::Update(a_fTimeStep);
    if (l_nResult != 0 && IsCurrent(l_alive, this)) {
        // Multiplied on the right of the orientation the attach step has just written, so the turn
        // is applied afresh and does not build up. The angles are passed in the order z, x, y.
        m_pObject->m_orientation =
            m_pObject->m_orientation * EulerToQuaternion(m_vRotation.z, m_vRotation.x, m_vRotation.y);
    }
    return l_nResult;
}

int CLumBehaviorAttachRotate::HandleCommand(const char* a_pText)
{
    const char* l_pValue = nullptr;
    if (behavior_cpp::ReadKeyword(a_pText, "m_vRotation", &l_pValue)) {
        float l_aValues[3] = {m_vRotation.x, m_vRotation.y, m_vRotation.z};
        const int l_nRead = asciimodel::ReadFloats(l_pValue, l_aValues, 3);
        m_vRotation = Vector{l_aValues[0], l_aValues[1], l_aValues[2]};
        return l_nRead > 0 ? 1 : 0;
    }
    return HandleAttachCommand(a_pText);
}

int CLumBehaviorAttachNoOrientation::Update(float a_fTimeStep)
{
    SafePointer<CLumObject> l_alive(m_pObject);
    // Saved before the attach step overwrites it and put back afterwards, so this update takes
    // only the position from the attach point.
    const Quaternion l_orientation = m_pObject->m_orientation;
    const int l_nResult = CLumBehaviorAttach::Update(a_fTimeStep);
    if (l_nResult != 0 && IsCurrent(l_alive, this)) {
        m_pObject->m_orientation = l_orientation;
    }
    return l_nResult;
}
