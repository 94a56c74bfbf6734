// Where an object is and what it is made of after creation: its scene, its attachment to another
// object's part, parts placed by code, models added at parts and taken away again, its scale, and
// the bounds and random part choice that follow from its part trees.
#include <strings.h>

#include <cstring>

#include "lumarin/behavior.h"
#include "lumarin/gob.h"
#include "lumarin/iodispatcher.h"
#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "platform/crtrand.h"
#include "tavbase/tavreslog.h"

namespace gobplacement_cpp {

// The part and every part below it, parents before their children.
void CollectSubtree(Part* a_pPart, List<Part*>& r_parts)
{
    // The list serves as its own queue, so it should be empty on entry: parts already in it would
    // have their children added too. A root with children A and B, and C below A, gives root, A,
    // B, C.
    r_parts.Add(a_pPart);
    // Num() is read on each turn because the loop body lengthens the list. The walk ends when the
    // last parts added have no children.
    for (int32_t i = 0; i < r_parts.Num(); ++i) {
        const List<Part*>& r_children = r_parts[i]->m_children;
        for (int32_t j = 0; j < r_children.Num(); ++j) {
            r_parts.Add(r_children[j]);
        }
    }
}

// Parts that are no mesh, have no node or have a node of another kind count as area 0, so callers
// need no test of their own.
float MeshArea(Part* a_pPart)
{
    MdlNodeTriMesh* l_pNode = a_pPart->AsTriMesh() != nullptr && a_pPart->m_pNode != nullptr
                                  ? a_pPart->m_pNode->AsTriMesh()
                                  : nullptr;
    return l_pNode != nullptr ? l_pNode->m_fSurfaceArea : 0.0f;
}

float SumMeshArea(Part* a_pPart)
{
    float l_fArea = MeshArea(a_pPart);
    for (int32_t i = 0; i < a_pPart->m_children.Num(); ++i) {
        l_fArea += SumMeshArea(a_pPart->m_children[i]);
    }
    return l_fArea;
}

// Walks parents before children taking each mesh part's area from t; the part where t falls below
// the area is the choice.
Part* PickByArea(Part* a_pPart, float& r_fT)
{
    // The rest of t is passed by reference and so carries over from one branch to the next. With
    // areas 2, 3 and 5 and t at 4, the first mesh leaves 2, which is below 3, so the second is
    // chosen. A mesh of area 0 is never chosen while t is not negative.
    const float l_fArea = MeshArea(a_pPart);
    if (a_pPart->AsTriMesh() != nullptr) {
        if (r_fT < l_fArea) {
            return a_pPart;
        }
        r_fT -= l_fArea;
    }
    for (int32_t i = 0; i < a_pPart->m_children.Num(); ++i) {
        if (Part* l_pPicked = PickByArea(a_pPart->m_children[i], r_fT)) {
            return l_pPicked;
        }
    }
    return nullptr;
}

}  // namespace gobplacement_cpp

// Setting the scene the object already has does nothing and fires no event. A null scene takes the
// object out of its scene.
int Gob::SetScene(Scene* a_pScene)
{
    if (a_pScene == m_pScene) {
        return 1;
    }
    // The behavior is told while m_pScene still holds the old scene and the object is still listed
    // there.
    if (m_pAttachBehavior != nullptr) {
        m_pAttachBehavior->SceneChanged(m_pScene, a_pScene);
    }
    if (m_pScene != nullptr) {
        m_pScene->RemoveObject(this);
        m_pScene->RemoveHighlight(this);
    }
    m_pScene = a_pScene;
    if (a_pScene != nullptr) {
        a_pScene->AddObject(this);
    }
    // Fired once the new scene is in place, so handlers see the finished change. No member is used
    // afterwards.
    FireEvent("UpdateScenes", nullptr);
    return 1;
}

CLumBehavior* Gob::AttachTo(CLumObject* a_pObject, const char* a_pPartName, int a_nKind)
{
    Gob* l_pOther = GobOf(a_pObject);
    return AttachToPart(a_pObject, l_pOther != nullptr ? l_pOther->FindPart(a_pPartName) : nullptr, a_nKind);
}

// Without a target object or part the current attachment is ended. A refused loop also returns
// null but leaves the current attachment as it was.
CLumBehavior* Gob::AttachToPart(CLumObject* a_pObject, Part* a_pPart, int a_nKind)
{
    Gob* l_pOther = GobOf(a_pObject);
    if (l_pOther == nullptr || a_pPart == nullptr) {
        SetAttachBehavior(nullptr);
        return nullptr;
    }
    // An object that followed itself, or an object attached below it, would update and scale
    // round the loop for ever.
    List<CLumObject*> l_below;
    CollectAttached(l_below);
    if (l_pOther == this || l_below.Contains(l_pOther) != 0) {
        TavResLog("Object %s: attaching it to %s would close a loop of attachments, refused", m_aName,
                  l_pOther->m_aName);
        return nullptr;
    }
    // The object jumps to the part at once instead of waiting for the behavior's first update.
    a_pPart->GetWorldTransform(m_position, m_orientation);
    CLumBehavior* l_pBehavior = nullptr;
    switch (a_nKind) {
        case 0: l_pBehavior = new CLumBehaviorAttach(this, l_pOther, a_pPart); break;
        case 1: l_pBehavior = new CLumBehaviorAttachTranslate(this, l_pOther, a_pPart); break;
        case 2: l_pBehavior = new CLumBehaviorAttachRotate(this, l_pOther, a_pPart); break;
        case 3: l_pBehavior = new CLumBehaviorAttachNoOrientation(this, l_pOther, a_pPart); break;
        // An unknown kind makes no behavior, so the old attachment ends, though the object still
        // takes the part's placement and the other object's scene.
        default: break;
    }
    // Set before the scene changes, so that SetScene reports the change to the new behavior and
    // not to the old one.
    SetAttachBehavior(l_pBehavior);
    SetScene(l_pOther->m_pScene);
    return l_pBehavior;
}

int Gob::PlacePartAt(const char* a_pPartName, float a_fX, float a_fY, float a_fZ, const Quaternion& a_orientation)
{
    Part* l_pPart = FindPart(a_pPartName);
    if (l_pPart == nullptr) {
        return 0;
    }
    // With its own transform cleared, the part's world transform is the frame its local values are
    // measured in. Reading it earlier would mix the old placement into the result.
    l_pPart->m_position = Vector{0.0f, 0.0f, 0.0f};
    l_pPart->m_orientation = Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
    Vector l_position;
    Quaternion l_orientation;
    l_pPart->GetWorldTransform(l_position, l_orientation);
    const Quaternion l_inverse = l_orientation.Inverse();
    // The world offset is turned back into that frame: with an unturned frame at x = 10 and a
    // target at x = 12, the local position becomes x = 2.
    l_pPart->m_position = RotateVectorByQuaternion(l_inverse, Vector{a_fX, a_fY, a_fZ} - l_position);
    l_pPart->m_orientation = NormalizeQuaternion(l_inverse * a_orientation);
    l_pPart->m_nHeld = 1;
    return 1;
}

// Only references whose node is marked reattachable and that have an object take part. Given an
// object, they all attach to it at the named point; otherwise each attaches to this object at its
// own reference part.
void Gob::ReattachReferences(CLumObject* a_pObject, const char* a_pAttachPoint)
{
    List<Part*> l_parts;
    if (m_pRoot != nullptr) {
        gobplacement_cpp::CollectSubtree(m_pRoot, l_parts);
    }
    for (int32_t i = 0; i < l_parts.Num(); ++i) {
        PartReference* l_pReference = l_parts[i]->AsReference();
        MdlNodeReference* l_pNode = l_pReference != nullptr ? l_pReference->GetReferenceNode() : nullptr;
        Gob* l_pObject = l_pReference != nullptr ? l_pReference->m_pReferencedObject : nullptr;
        if (l_pNode == nullptr || l_pNode->m_nReattachable == 0 || l_pObject == nullptr) {
            continue;
        }
        if (a_pObject != nullptr) {
            l_pObject->AttachTo(a_pObject, a_pAttachPoint, 0);
        }
        else {
            l_pObject->AttachTo(this, l_pReference->GetName(), 0);
        }
        // Attaching has already moved the referenced object, so the direction to it is the new
        // one. The turn is built from this object's up axis and that direction and multiplied on
        // the left, so it applies in world space on top of the present orientation. Several
        // references turn the object one after another.
        const Vector l_up = RotateVectorByQuaternion(m_orientation, Vector{0.0f, 0.0f, 1.0f});
        const Quaternion l_turn = QuaternionFromVectors(l_up, l_pObject->m_position - m_position);
        m_orientation = l_turn * m_orientation;
    }
}

int Gob::AddModelAt(const char* a_pModelName, const char* a_pPartName)
{
    // Node names only: "root" is no special name here.
    Part* l_pPart = ::FindPart(m_pRoot, a_pPartName);
    if (l_pPart == nullptr) {
        return 0;
    }
    Model* l_pModel = FindOrLoadModel(a_pModelName);
    if (l_pModel == nullptr) {
        return 0;
    }
    // The reference is taken before parts are built from the model's nodes, and each failure below
    // gives it back after deleting those parts.
    Model::AddRef(l_pModel, this);
    Part* l_pRoot = BuildPartTree(l_pModel->m_pRoot, this);
    if (l_pRoot == nullptr || m_addedModels.Add(l_pModel) < 0) {
        delete l_pRoot;
        MaxTree::Unref(l_pModel, this);
        return 0;
    }
    // m_addedModels and m_addedRoots run in parallel, one index for one added model, so both must
    // grow or neither.
    if (m_addedRoots.Add(l_pRoot) < 0 || !l_pPart->AddChild(l_pRoot)) {
        // Equal counts mean the root was listed and AddChild failed, so it has to come out again.
        // With two pairs before, a failed listing leaves 3 models and 2 roots, and only the model
        // is removed.
        if (m_addedRoots.Num() == m_addedModels.Num()) {
            m_addedRoots.RemoveAt(m_addedRoots.Num() - 1);
        }
        m_addedModels.RemoveAt(m_addedModels.Num() - 1);
        delete l_pRoot;
        MaxTree::Unref(l_pModel, this);
        return 0;
    }
    CreateVertexPrimitives(l_pRoot);
    MarkChanged();
    CreateReferenceObjects(l_pRoot);
    // The scene knows the lights of the object's parts: the new ones join them.
    if (m_pScene != nullptr) {
        m_pScene->AddPartSubtree(l_pRoot);
    }
    FireEvent("_EmitterTarget", nullptr);
    return 1;
}

int Gob::RemovePartTree(const char* a_pPartName)
{
    Part* l_pPart = ::FindPart(m_pRoot, a_pPartName);
    if (l_pPart == nullptr) {
        return 0;
    }
    if (l_pPart == m_pRoot || l_pPart->m_pParent == nullptr) {
        TavResLog("Object %s: the root part %s cannot be removed from the object", m_aName, l_pPart->GetName());
        return 0;
    }
    // Added models may hang anywhere below the part, so the whole subtree is checked against
    // m_addedRoots. Each match drops its pair from both lists and notes the model for release.
    List<Part*> l_parts;
    gobplacement_cpp::CollectSubtree(l_pPart, l_parts);
    List<Model*> l_dropped;
    for (int32_t i = 0; i < l_parts.Num(); ++i) {
        const int32_t l_nAt = m_addedRoots.IndexOf(l_parts[i]);
        if (l_nAt >= 0) {
            l_dropped.Add(m_addedModels[l_nAt]);
            m_addedModels.RemoveAt(l_nAt);
            m_addedRoots.RemoveAt(l_nAt);
        }
    }
    // Nothing may keep pointing into the parts that go: objects attached to them let go, and the
    // scene forgets their lights.
    List<Gob*> l_attached(m_attached);
    for (int32_t i = 0; i < l_attached.Num(); ++i) {
        CLumBehavior* l_pBehavior = l_attached[i]->m_pAttachBehavior;
        CLumBehaviorAttach* l_pAttach = l_pBehavior != nullptr ? l_pBehavior->AsAttach() : nullptr;
        // Objects attached to parts that stay keep their attachment.
        if (l_pAttach != nullptr && l_pAttach->GetParent() == this && l_parts.Contains(l_pAttach->m_pAttachPoint) != 0) {
            l_attached[i]->SetAttachBehavior(nullptr);
        }
    }
    // The scene is told while the subtree is still linked and alive.
    if (m_pScene != nullptr) {
        m_pScene->RemovePartSubtree(l_pPart);
    }
    l_pPart->m_pParent->m_children.Remove(l_pPart);
    l_pPart->m_pParent = nullptr;
    delete l_pPart;
    // The models go after the parts that point at their nodes.
    for (int32_t i = 0; i < l_dropped.Num(); ++i) {
        MaxTree::Unref(l_dropped[i], this);
    }
    MarkChanged();
    return 1;
}

// With a_nKeepRatio at 1 the base is replaced and the ratio of scale to base is kept: base 2 and
// scale 3 set to 4 give scale 6 and base 4. Otherwise the value multiplies the base, which stays:
// 0.5 on base 2 gives 1.
int Gob::SetScale(float a_fScale, int a_nKeepRatio)
{
    if (m_pModel == nullptr) {
        return 0;
    }
    if (a_nKeepRatio == 1) {
        // A base of 0 has no ratio to keep.
        m_fScale = m_fBaseScale != 0.0f ? a_fScale * m_fScale / m_fBaseScale : a_fScale;
        m_fBaseScale = a_fScale;
    }
    else {
        m_fScale = a_fScale * m_fBaseScale;
    }
    // Each attached object multiplies the passed scale by its own base and hands the result on to
    // those attached to it. This ends because AttachToPart refuses loops.
    for (int32_t i = 0; i < m_attached.Num(); ++i) {
        m_attached[i]->SetScale(m_fScale, 0);
    }
    return 1;
}

void Gob::ComputeBounds()
{
    // The box starts inside out so that the first extent replaces both corners. Without a root
    // part it stays that way, with the minimum above the maximum.
    m_vBoundsMin = Vector{10000.0f, 10000.0f, 10000.0f};
    m_vBoundsMax = Vector{-10000.0f, -10000.0f, -10000.0f};
    if (m_pRoot != nullptr) {
        m_pRoot->ExtendBounds(m_vBoundsMin, m_vBoundsMax, m_fScale);
    }
}

void Gob::ComputeSphere()
{
    if (m_pRoot == nullptr) {
        return;
    }
    Vector l_centre{0.0f, 0.0f, 0.0f};
    float l_fRadius = 0.0f;
    m_pRoot->GetBoundingSphere(l_centre, l_fRadius);
    // The centre is relative to the object's position and not yet turned by its orientation, but
    // it includes the scale: centre height 1, root height 1 and scale 2 give 4.
    m_vSphereCentre = (l_centre + m_pRoot->m_position) * m_fScale;
    m_fSphereRadius = l_fRadius * m_fScale;
}

const char* Gob::PickRandomMeshPart()
{
    // -1 marks an area not yet summed; later calls use the stored sum.
    if (m_fMeshArea == -1.0f) {
        m_fMeshArea = m_pRoot != nullptr ? gobplacement_cpp::SumMeshArea(m_pRoot) : 0.0f;
    }
    if (m_pRoot == nullptr) {
        m_fMeshArea = 0.0f;
        return nullptr;
    }
    if (m_fMeshArea <= 0.0f) {
        return nullptr;
    }
    const int l_nDraw = qdv::CrtRand() % 10000;
    // The draw is at most 9999, so t stays just below the total: area 10 and draw 5000 give 5.
    // Larger meshes are thus chosen more often, in proportion to their area.
    float l_fT = static_cast<float>(l_nDraw) * m_fMeshArea * 0.0001f;
    Part* l_pPicked = gobplacement_cpp::PickByArea(m_pRoot, l_fT);
    // Rounding in the sums may let t outlast every mesh; the root's name is returned then.
    return l_pPicked != nullptr ? l_pPicked->GetName() : m_pRoot->GetName();
}

// Returns how many emitters were set, also when a null target clears them.
int32_t Gob::SetEmitterTarget(Gob* a_pTarget, const char* /*a_pNodeName*/)
{
    List<Part*> l_parts;
    CollectParts([](Part* a_pPart) { return a_pPart->AsEmitter() != nullptr ? 1 : 0; }, l_parts);
    for (int32_t i = 0; i < l_parts.Num(); ++i) {
        PartEmitter* l_pEmitter = l_parts[i]->AsEmitter();
        l_pEmitter->m_pTarget = a_pTarget;
        if (a_pTarget != nullptr) {
            // The distance is measured once, at this call, and a null target leaves the old radius
            // in place.
            l_pEmitter->m_fBoundingRadius = (a_pTarget->m_position - l_pEmitter->m_worldPosition).Magnitude();
        }
    }
    return l_parts.Num();
}
