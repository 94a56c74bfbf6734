// Ray tests of an object: the segment is rejected by the object's bounding sphere, carried into the
// object's frame and tested against a part tree (parthittest.cpp), which shortens the segment's end
// to the nearest hit; the hit point and the normal come back in world space.
//
// With the request's alpha check on, a faded object is not hit: a door model compares its door
// alpha with the pick threshold, and a test of one given part also the colour-shift alpha of any
// other model; the alpha must exceed the threshold.
#include "lumarin/gob.h"
#include "lumarin/hitinfo.h"
#include "lumarin/maxtree.h"
#include "lumarin/part.h"
#include "math3d/intersect.h"

namespace gobhittest_cpp {

bool IsDoor(const Model* a_pModel) { return (a_pModel->m_nClassification & Model::kClassDoor) != 0; }

CLumObject* TestTree(Gob* a_pObject, Part* a_pPart, const Vector& a_vStart, const Vector& a_vEnd, Vector* r_pPoint,
                     CHitInfo& r_info, float a_fScale)
{
    // A part tree whose mesh flags are stale would hide its meshes from the test.
    a_pObject->UpdateCache();
    const Vector l_vCentre =
        a_pObject->m_position + RotateVectorByQuaternion(a_pObject->m_orientation, a_pObject->m_vSphereCentre);
    if (a_pPart == nullptr || !SegmentSphereTest(a_vStart, a_vEnd, l_vCentre, a_pObject->m_fSphereRadius)) {
        return nullptr;
    }
    const Quaternion l_inverse = a_pObject->m_orientation.Inverse();
    const Vector l_vStart = RotateVectorByQuaternion(l_inverse, a_vStart - a_pObject->m_position);
    Vector l_vEnd = RotateVectorByQuaternion(l_inverse, a_vEnd - a_pObject->m_position);
    Vector l_vPoint = l_vEnd;
    if (a_pPart->HitTest(l_vStart, l_vEnd, &l_vPoint, &r_info, a_fScale) == 0) {
        return nullptr;
    }
    const Vector l_vWorld = RotateVectorByQuaternion(a_pObject->m_orientation, l_vEnd) + a_pObject->m_position;
    r_info.m_vHitPoint = l_vWorld;
    if (r_pPoint != nullptr) {
        *r_pPoint = l_vWorld;
    }
    r_info.m_vHitNormal = RotateVectorByQuaternion(a_pObject->m_orientation, r_info.m_vHitNormal);
    return a_pObject;
}

}  // namespace gobhittest_cpp

CLumObject* Gob::HitTest(const Vector& a_vStart, const Vector& a_vEnd, Vector* r_pPoint)
{
    return HitTestScaled(a_vStart, a_vEnd, r_pPoint, nullptr);
}

CLumObject* Gob::HitTestPart(Part* a_pPart, const Vector& a_vStart, const Vector& a_vEnd, Vector* r_pPoint,
                             CHitInfo* a_pHitInfo)
{
    CHitInfo& r_info = *HitInfoOrScratch(a_pHitInfo);
    if (m_pModel == nullptr) {
        return nullptr;
    }
    if (r_info.m_nAlphaCheck != 0) {
        const float l_fAlpha = gobhittest_cpp::IsDoor(m_pModel) ? m_fDoorAlpha : m_aColorShift[3];
        if (!(l_fAlpha > GetPickThreshold())) {
            return nullptr;
        }
    }
    return gobhittest_cpp::TestTree(this, a_pPart, a_vStart, a_vEnd, r_pPoint, r_info, 1.0f);
}

CLumObject* Gob::HitTestScaled(const Vector& a_vStart, const Vector& a_vEnd, Vector* r_pPoint, CHitInfo* a_pHitInfo)
{
    CHitInfo& r_info = *HitInfoOrScratch(a_pHitInfo);
    if (m_pModel == nullptr) {
        return nullptr;
    }
    if (r_info.m_nAlphaCheck != 0 && gobhittest_cpp::IsDoor(m_pModel) && !(m_fDoorAlpha > GetPickThreshold())) {
        return nullptr;
    }
    return gobhittest_cpp::TestTree(this, m_pRoot, a_vStart, a_vEnd, r_pPoint, r_info, m_fScale);
}
