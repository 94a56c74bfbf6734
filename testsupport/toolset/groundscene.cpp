/*
 * Answers casts from a height function and a list of boxes instead of real geometry. Only the
 * start's x and y are used, so a segment counts as vertical, and a surface is met when its height
 * lies between the segment's ends, both included.
 */
#include "testsupport/groundscene.h"

#include "lumarin/hitinfo.h"

namespace qdv::test {

int GroundScene::HitCheck(const Vector& a_vStart, const Vector& a_vEnd, Vector* r_pHitPoint, CHitInfo* a_pRequest)
{
    m_casts.push_back(Cast{a_vStart, a_vEnd});
    // The cast is already recorded here, so forced misses show up in m_casts too.
    if (m_nMisses > 0) {
        --m_nMisses;
        return CHitInfo::kResultNothing;
    }
    const float l_fX = a_vStart.x;
    const float l_fY = a_vStart.y;
    const float l_fLow = a_vEnd.z < a_vStart.z ? a_vEnd.z : a_vStart.z;
    // The highest object top under the start that the request does not ignore.
    const Standing* l_pBest = nullptr;
    for (const Standing& r_object : m_objects) {
        if (l_fX < r_object.m_fMinX || l_fX > r_object.m_fMaxX || l_fY < r_object.m_fMinY || l_fY > r_object.m_fMaxY ||
            r_object.m_fTop > a_vStart.z || r_object.m_fTop < l_fLow) {
            continue;
        }
        if (a_pRequest != nullptr && a_pRequest->m_excludedObjects.Contains(r_object.m_pObject)) {
            continue;
        }
        if (l_pBest == nullptr || r_object.m_fTop > l_pBest->m_fTop) {
            l_pBest = &r_object;
        }
    }
    const std::optional<float> l_ground = m_ground(l_fX, l_fY);
    const bool l_bGround = l_ground.has_value() && *l_ground <= a_vStart.z && *l_ground >= l_fLow;
    int l_nKind = CHitInfo::kResultNothing;
    Vector l_vHit{l_fX, l_fY, 0.0f};
    // An object wins a tie with the ground. From 10 down to -10, a top at 3 over ground at 0 gives
    // the object at 3; a top at -1 gives the ground.
    if (l_pBest != nullptr && (!l_bGround || l_pBest->m_fTop >= *l_ground)) {
        l_nKind = CHitInfo::kResultObject;
        l_vHit.z = l_pBest->m_fTop;
    } else if (l_bGround) {
        l_nKind = CHitInfo::kResultStatic;
        l_vHit.z = *l_ground;
    }
    // A miss leaves the hit point and the request as the caller passed them.
    if (l_nKind != CHitInfo::kResultNothing) {
        if (r_pHitPoint != nullptr) {
            *r_pHitPoint = l_vHit;
        }
        if (a_pRequest != nullptr) {
            a_pRequest->m_nResultKind = l_nKind;
            a_pRequest->m_vHitPoint = l_vHit;
            a_pRequest->m_hitObject.Assign(l_nKind == CHitInfo::kResultObject ? l_pBest->m_pObject : nullptr);
        }
    }
    return l_nKind;
}

}  // namespace qdv::test
