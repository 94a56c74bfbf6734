#include "serverworld/qdspolygon.h"

#include <cmath>
#include <utility>

#include "serverarea/qdsarea.h"
#include "tavbase/tavstring.h"
#include "worldinternal.h"

namespace qdspolygon_detail {

bool CoordinateInRange(float a_fValue)
{
    return std::isfinite(a_fValue) && std::fabs(a_fValue) <= CQDSPolygon::kMaxCoordinate;
}

template <class... Args>
void LogLine(const char* a_pFormat, Args... a_args)
{
    CTavString l_sLine;
    l_sLine.Format(a_pFormat, a_args...);
    qdsworld_internal::Log(l_sLine);
}

float GroundHeight(CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ)
{
    return a_pArea != nullptr ? a_pArea->ComputeHeight(a_fX, a_fY, a_fZ) : 0.0f;
}

}  // namespace qdspolygon_detail

bool CQDSPolygon::SetOutline(std::vector<Point> a_aCorners, std::vector<uint32_t> a_aOrder, const char* a_pWhat)
{
    const char* l_pWhat = a_pWhat != nullptr ? a_pWhat : "outline";
    Clear();
    if (a_aCorners.size() > kMaxCorners || a_aOrder.size() > kMaxCorners) {
        qdspolygon_detail::LogLine("%s: %u corners, more than %u; outline dropped\n", l_pWhat,
                                                   static_cast<unsigned>(a_aCorners.size()),
                                                   static_cast<unsigned>(kMaxCorners));
        return false;
    }
    for (const Point& r_corner : a_aCorners) {
        for (float l_fValue : r_corner) {
            if (!qdspolygon_detail::CoordinateInRange(l_fValue)) {
                qdspolygon_detail::LogLine("%s: corner out of range; outline dropped\n", l_pWhat);
                return false;
            }
        }
    }
    for (uint32_t l_nIndex : a_aOrder) {
        if (l_nIndex >= a_aCorners.size()) {
            qdspolygon_detail::LogLine("%s: edge names corner %u of %u; outline dropped\n", l_pWhat, l_nIndex,
                                       static_cast<unsigned>(a_aCorners.size()));
            return false;
        }
    }
    if (a_aOrder.size() < 3) {
        qdspolygon_detail::LogLine("%s: %u edges, it contains nothing\n", l_pWhat,
                                                   static_cast<unsigned>(a_aOrder.size()));
    }
    m_aCorners = std::move(a_aCorners);
    m_aOrder = std::move(a_aOrder);
    return true;
}

void CQDSPolygon::Clear()
{
    m_aCorners.clear();
    m_aOrder.clear();
}

int CQDSPolygon::IsPointInside(float a_fX, float a_fY) const
{
    const size_t l_nEdges = m_aOrder.size();
    if (l_nEdges < 3) {
        return 0;
    }
    const float l_fPX = a_fX;
    const float l_fPY = a_fY;
    uint32_t l_nCount = 0;
    for (size_t i = 0; i < l_nEdges; ++i) {
        const Point& r_a = m_aCorners[m_aOrder[i]];
        const Point& r_b = m_aCorners[m_aOrder[(i + 1) % l_nEdges]];
        const float l_fAX = r_a[0];
        const float l_fAY = r_a[1];
        const float l_fBX = r_b[0];
        const float l_fBY = r_b[1];
        if (l_fAX != l_fBX) {
            const float l_fSlope = (l_fBY - l_fAY) / (l_fBX - l_fAX);
            const float l_fYI = l_fAY - l_fSlope * (l_fAX - l_fPX);
            if (l_fYI > l_fPY) {
                bool l_bHit = false;
                if (std::fabs(l_fBX - l_fAX) >= std::fabs(l_fBY - l_fAY)) {
                    // Flat: x-range half-open at B's end.
                    l_bHit = l_fBX > l_fAX ? (l_fAX <= l_fPX && l_fPX < l_fBX) : (l_fBX < l_fPX && l_fPX <= l_fAX);
                } else {
                    // Steep: the height reached must lie in the y-range, half-open at B's end.
                    l_bHit = l_fBY > l_fAY ? (l_fAY <= l_fYI && l_fYI < l_fBY)
                                           : (l_fBY < l_fYI && l_fYI <= l_fAY);
                }
                l_nCount += l_bHit ? 1 : 0;
            }
        }
        // A corner straight above (or at) the point counts on its own, vertical edges included.
        if (l_fBX == l_fPX && (l_fBY > l_fPY || l_fAY >= l_fPY)) {
            ++l_nCount;
        }
    }
    return (l_nCount & 1) != 0 ? 1 : 0;
}

void CQDSPolygon::RecomputeBoundingBox()
{
    if (m_aCorners.empty()) {
        return;
    }
    m_fMinX = m_fMaxX = m_aCorners[0][0];
    m_fMinY = m_fMaxY = m_aCorners[0][1];
    for (const Point& r_corner : m_aCorners) {
        m_fMinX = std::fmin(m_fMinX, r_corner[0]);
        m_fMaxX = std::fmax(m_fMaxX, r_corner[0]);
        m_fMinY = std::fmin(m_fMinY, r_corner[1]);
        m_fMaxY = std::fmax(m_fMaxY, r_corner[1]);
    }
}

void CQDSPolygon::GetBoundingBox(float& r_fMinX, float& r_fMinY, float& r_fMaxX, float& r_fMaxY)
{
    if (m_fMinX == m_fMaxX && m_fMinY == m_fMaxY) {
        RecomputeBoundingBox();
    }
    r_fMinX = m_fMinX;
    r_fMinY = m_fMinY;
    r_fMaxX = m_fMaxX;
    r_fMaxY = m_fMaxY;
}

void CQDSPolygon::GetCenter(CQDSArea* a_pArea, float* r_vPoint)
{
    float l_fMinX = 0.0f;
    float l_fMinY = 0.0f;
    float l_fMaxX = 0.0f;
    float l_fMaxY = 0.0f;
    GetBoundingBox(l_fMinX, l_fMinY, l_fMaxX, l_fMaxY);
    r_vPoint[0] = l_fMinX + (l_fMaxX - l_fMinX) / 2.0f;
    r_vPoint[1] = l_fMinY + (l_fMaxY - l_fMinY) / 2.0f;
    r_vPoint[2] = qdspolygon_detail::GroundHeight(a_pArea, r_vPoint[0], r_vPoint[1], 0.0f);
}

int CQDSPolygon::FindNearestPointOnEdge(const float* a_vPoint, float* r_vPoint) const
{
    r_vPoint[0] = r_vPoint[1] = r_vPoint[2] = 0.0f;
    float l_fBest = 1e8f;
    const size_t l_nEdges = m_aOrder.size();
    for (size_t i = 0; i < l_nEdges; ++i) {
        const Point& r_a = m_aCorners[m_aOrder[i]];
        const Point& r_b = m_aCorners[m_aOrder[(i + 1) % l_nEdges]];
        float l_vAB[3];
        float l_vAP[3];
        float l_fLength = 0.0f;
        float l_fDot = 0.0f;
        for (int k = 0; k < 3; ++k) {
            l_vAB[k] = r_b[k] - r_a[k];
            l_vAP[k] = a_vPoint[k] - r_a[k];
            l_fLength += l_vAB[k] * l_vAB[k];
            l_fDot += l_vAP[k] * l_vAB[k];
        }
        // An edge of no length offers its corner.
        const float l_fT = l_fLength > 0.0f ? l_fDot / l_fLength : 0.0f;
        float l_vCandidate[3];
        for (int k = 0; k < 3; ++k) {
            l_vCandidate[k] = l_fT > 1.0f ? r_b[k] : (l_fT < 0.0f ? r_a[k] : r_a[k] + l_fT * l_vAB[k]);
        }
        float l_fDistance = 0.0f;
        for (int k = 0; k < 3; ++k) {
            const float l_fD = a_vPoint[k] - l_vCandidate[k];
            l_fDistance += l_fD * l_fD;
        }
        if (l_fDistance < l_fBest) {
            l_fBest = l_fDistance;
            for (int k = 0; k < 3; ++k) {
                r_vPoint[k] = l_vCandidate[k];
            }
        }
    }
    return 1;
}

int CQDSPolygon::FindNearestPointInside(const float* a_vPoint, float* r_vPoint)
{
    float l_fMinX = 0.0f;
    float l_fMinY = 0.0f;
    float l_fMaxX = 0.0f;
    float l_fMaxY = 0.0f;
    GetBoundingBox(l_fMinX, l_fMinY, l_fMaxX, l_fMaxY);
    if (l_fMinX > l_fMaxX || l_fMinY > l_fMaxY) {
        return 0;
    }
    const float l_fStepX = (l_fMaxX - l_fMinX) / 5.0f;
    const float l_fStepY = (l_fMaxY - l_fMinY) / 5.0f;
    const float l_fZ2 = a_vPoint[2] * a_vPoint[2];
    float l_fBest = 1e22f;
    float l_fBestX = 0.0f;
    float l_fBestY = 0.0f;
    // Six samples an axis; a step too small to move the sum (or none at all) gives one.
    constexpr int kSamples = 6;
    float l_fX = l_fMinX;
    for (int i = 0; i < kSamples && l_fX <= l_fMaxX; ++i) {
        float l_fY = l_fMinY;
        for (int j = 0; j < kSamples && l_fY <= l_fMaxY; ++j) {
            const float l_fDX = a_vPoint[0] - l_fX;
            const float l_fDY = a_vPoint[1] - l_fY;
            const float l_fDistance = l_fDX * l_fDX + l_fDY * l_fDY + l_fZ2;
            if (l_fDistance < l_fBest && IsPointInside(l_fX, l_fY) != 0) {
                l_fBest = l_fDistance;
                l_fBestX = l_fX;
                l_fBestY = l_fY;
            }
            const float l_fNextY = l_fY + l_fStepY;
            if (!(l_fNextY > l_fY)) {
                break;
            }
            l_fY = l_fNextY;
        }
        const float l_fNextX = l_fX + l_fStepX;
        if (!(l_fNextX > l_fX)) {
            break;
        }
        l_fX = l_fNextX;
    }
    if (!(l_fBest < 1e22f)) {
        return 0;
    }
    r_vPoint[0] = l_fBestX;
    r_vPoint[1] = l_fBestY;
    r_vPoint[2] = 0.0f;
    return 1;
}

int CQDSPolygon::IntersectsSegment(float a_fX1, float a_fY1, float a_fX2, float a_fY2) const
{
    const float l_vStart[2] = {a_fX1, a_fY1};
    const float l_vEnd[2] = {a_fX2, a_fY2};
    const size_t l_nEdges = m_aOrder.size();
    for (size_t i = 0; i < l_nEdges; ++i) {
        const Point& r_a = m_aCorners[m_aOrder[i]];
        const Point& r_b = m_aCorners[m_aOrder[(i + 1) % l_nEdges]];
        const float l_vA[2] = {r_a[0], r_a[1]};
        const float l_vB[2] = {r_b[0], r_b[1]};
        float l_vMeet[2];
        if (CQDArea::IntersectSegments(l_vStart, l_vEnd, l_vA, l_vB, l_vMeet) != 0) {
            return 1;
        }
    }
    return 0;
}

void CQDSPolygon::SetSquare(float a_fX, float a_fY, float a_fZ, float a_fHalfSize, CQDSArea* a_pArea)
{
    Clear();
    if (a_pArea == nullptr) {
        return;
    }
    const float l_fS = a_fHalfSize;
    const float l_aXY[4][2] = {
        {a_fX - l_fS, a_fY + l_fS}, {a_fX - l_fS, a_fY - l_fS}, {a_fX + l_fS, a_fY - l_fS}, {a_fX + l_fS, a_fY + l_fS}};
    for (uint32_t i = 0; i < 4; ++i) {
        m_aCorners.push_back({l_aXY[i][0], l_aXY[i][1], a_pArea->ComputeHeight(l_aXY[i][0], l_aXY[i][1], a_fZ)});
        m_aOrder.push_back(i);
    }
}

void CQDSPolygon::SetFacingSquare(float a_fHalfSize, const float* a_vCentre, const float* a_vFacing, CQDSArea* a_pArea)
{
    Clear();
    if (a_pArea == nullptr) {
        return;
    }
    float l_fFX = a_vFacing[0];
    float l_fFY = a_vFacing[1];
    const float l_fLength = std::sqrt(l_fFX * l_fFX + l_fFY * l_fFY);
    if (l_fLength < 1e-9f || !std::isfinite(l_fLength)) {
        l_fFX = 1.0f;
        l_fFY = 0.0f;
    } else {
        l_fFX /= l_fLength;
        l_fFY /= l_fLength;
    }
    // The facing turned by 45 degrees points at a corner.
    constexpr float kHalfRoot2 = 0.707107f;
    const float l_fUX = l_fFX * kHalfRoot2 - l_fFY * kHalfRoot2;
    const float l_fUY = l_fFX * kHalfRoot2 + l_fFY * kHalfRoot2;
    const float l_fE = std::sqrt(2.0f * a_fHalfSize * a_fHalfSize);
    const float l_aOffsets[4][2] = {{l_fUX, l_fUY}, {-l_fUY, l_fUX}, {-l_fUX, -l_fUY}, {l_fUY, -l_fUX}};
    for (uint32_t i = 0; i < 4; ++i) {
        const float l_fX = a_vCentre[0] + l_fE * l_aOffsets[i][0];
        const float l_fY = a_vCentre[1] + l_fE * l_aOffsets[i][1];
        m_aCorners.push_back({l_fX, l_fY, a_pArea->ComputeHeight(l_fX, l_fY, a_vCentre[2])});
        m_aOrder.push_back(i);
    }
}
