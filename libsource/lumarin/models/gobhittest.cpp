// Ray tests of an object: the segment is carried into the object's frame and tested against its
// part tree, which shortens the segment's end to the nearest hit.
//
// So far the geometry path stands; the hit-information record's switches (faded doors, the
// scratch record) and the fields written into it come with picking.
#include "lumarin/gob.h"
#include "lumarin/part.h"
#include "math3d/intersect.h"

namespace gobhittest_cpp {

CLumObject* TestTree(Gob* a_pObject, Part* a_pPart, const Vector& a_vStart, const Vector& a_vEnd, Vector* r_pPoint,
                     CHitInfo* a_pHitInfo, float a_fScale)
{
    if (a_pObject->m_pModel == nullptr || a_pPart == nullptr) {
        return nullptr;
    }
    const Vector l_vCentre =
        a_pObject->m_position + RotateVectorByQuaternion(a_pObject->m_orientation, a_pObject->m_vSphereCentre);
    if (!SegmentSphereTest(a_vStart, a_vEnd, l_vCentre, a_pObject->m_fSphereRadius)) {
        return nullptr;
    }
    const Quaternion l_inverse = a_pObject->m_orientation.Inverse();
    const Vector l_vStart = RotateVectorByQuaternion(l_inverse, a_vStart - a_pObject->m_position);
    Vector l_vEnd = RotateVectorByQuaternion(l_inverse, a_vEnd - a_pObject->m_position);
    Vector l_vPoint = l_vEnd;
    if (a_pPart->HitTest(l_vStart, l_vEnd, &l_vPoint, a_pHitInfo, a_fScale) == 0) {
        return nullptr;
    }
    if (r_pPoint != nullptr) {
        *r_pPoint = RotateVectorByQuaternion(a_pObject->m_orientation, l_vEnd) + a_pObject->m_position;
    }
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
    return gobhittest_cpp::TestTree(this, a_pPart, a_vStart, a_vEnd, r_pPoint, a_pHitInfo, 1.0f);
}

CLumObject* Gob::HitTestScaled(const Vector& a_vStart, const Vector& a_vEnd, Vector* r_pPoint, CHitInfo* a_pHitInfo)
{
    return gobhittest_cpp::TestTree(this, m_pRoot, a_vStart, a_vEnd, r_pPoint, a_pHitInfo, m_fScale);
}
