/*
 * Manages triggers: an outline of points that can be laid over the ground and cleaned of
 * crossings, joined with trigger data read from and written to GFF. The polygon keeps two lists,
 * the outline itself and a draped one that may hold extra points where the ground rises or falls
 * between vertices. Points are relative to the polygon's position in x and y. NormalizeOutline
 * repairs and orients the outline, Drape computes heights and the draped list, and UpdateBounds
 * works from that list, so it has to run last. A placed trigger inherits both halves, while a
 * blueprint has the data alone and no outline.
 */
#include "qdtoolset/qdttrigger.h"

#include <cassert>
#include <cmath>
#include <memory>

#include "lumarin/hitinfo.h"
#include "lumarin/scene.h"
#include "qdtoolset/portraits.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/resgff.h"

namespace qdttrigger_cpp {

// Compares x and y separately against the tolerance and ignores the height, so two points one
// above the other count as the same.
bool SamePoint(const Vector& a_a, const Vector& a_b)
{
    return std::fabs(a_a.x - a_b.x) <= TQDPolygon::kSamePoint && std::fabs(a_a.y - a_b.y) <= TQDPolygon::kSamePoint;
}

// The two corners may come in any order, and a point on the border counts as inside.
// FindIntersection uses it to check that a crossing lies within an edge.
bool InsideBox(const Vector& a_vPoint, const Vector& a_a, const Vector& a_b)
{
    return a_vPoint.x >= std::fmin(a_a.x, a_b.x) && a_vPoint.x <= std::fmax(a_a.x, a_b.x) &&
           a_vPoint.y >= std::fmin(a_a.y, a_b.y) && a_vPoint.y <= std::fmax(a_a.y, a_b.y);
}

// Length in the ground plane without the height. Extreme coordinates can make it infinite, which
// Drape checks for.
float PlanarDistance(const Vector& a_a, const Vector& a_b)
{
    return std::sqrt((a_b.x - a_a.x) * (a_b.x - a_a.x) + (a_b.y - a_a.y) * (a_b.y - a_a.y));
}

}  // namespace qdttrigger_cpp

// ---- polygon ----

TQDPolygon::TQDPolygon() : TQDBase(nullptr) {}

TQDPolygon::TQDPolygon(Scene* a_pScene) : TQDBase(a_pScene), m_bShown(1) {}

TQDPolygon::TQDPolygon(Scene* a_pScene, float a_fW, float a_fX, float a_fY, float a_fZ, float a_fPosX, float a_fPosY,
                       float a_fPosZ)
    : TQDBase(a_pScene), m_bShown(1)
{
    m_qOrientation = Quaternion{a_fW, a_fX, a_fY, a_fZ};
    m_vPosition = Vector{a_fPosX, a_fPosY, a_fPosZ};
}

// Copies outline, draped points and placement, but not a model pointer. The bounds are copied
// explicitly because UpdateBounds leaves them unchanged when there are no draped points.
TQDPolygon::TQDPolygon(const TQDPolygon& a_other)
    : TQDBase(a_other.m_pScene),
      m_lPoints(a_other.m_lPoints),
      m_lDrapedPoints(a_other.m_lDrapedPoints),
      m_nPickOrder(a_other.m_nPickOrder),
      m_bShown(a_other.m_bShown)
{
    m_vPosition = a_other.m_vPosition;
    m_qOrientation = a_other.m_qOrientation;
    m_vBoundsMin = a_other.m_vBoundsMin;
    m_vBoundsMax = a_other.m_vBoundsMax;
    UpdateBounds();
}

TQDPolygon::~TQDPolygon() = default;

// A polygon has no model object of its own, so callers must be ready for null.
CLumObject* TQDPolygon::CreateModel(const TQDNameList& /*a_models*/, const TQDNameList& /*a_others*/)
{
    return nullptr;
}

// Encloses the draped points in their own coordinates, without adding m_vPosition. The margin
// widens the box in x and y but not in height. With no draped points the old bounds stay.
void TQDPolygon::UpdateBounds()
{
    if (m_lDrapedPoints.empty()) {
        return;
    }
    Vector l_vMin = m_lDrapedPoints.front();
    Vector l_vMax = l_vMin;
    for (const Vector& r_point : m_lDrapedPoints) {
        l_vMin = VectorMin(l_vMin, r_point);
        l_vMax = VectorMax(l_vMax, r_point);
    }
    l_vMin.x -= kBoundsMargin;
    l_vMin.y -= kBoundsMargin;
    l_vMax.x += kBoundsMargin;
    l_vMax.y += kBoundsMargin;
    m_vBoundsMin = l_vMin;
    m_vBoundsMax = l_vMax;
}

// Makes the draped list equal to the plain outline, which gives UpdateBounds something to work
// with before the ground has been sampled.
void TQDPolygon::ResetDrapedPoints() { m_lDrapedPoints = m_lPoints; }

// Casts down at one point and reports whether ground was found; the hit itself is left in
// r_hitInfo. The x and y passed in are relative to the polygon and get its position added, whereas
// the start height is used as given. Objects passed on the way stay in the excluded list of
// r_hitInfo, so later samples skip them too.
bool TQDPolygon::SampleGround(CLumScene* a_pScene, CHitInfo& r_hitInfo, float a_fX, float a_fY,
                              float a_fStartHeight) const
{
    const float l_fX = m_vPosition.x + a_fX;
    const float l_fY = m_vPosition.y + a_fY;
    float l_fStart = a_fStartHeight;
    Vector l_vHit{0.0f, 0.0f, 0.0f};
    // Captures by reference, so each call starts from the current l_fStart, which the code below
    // lowers or raises between casts.
    auto l_cast = [&]() {
        return TfrmViewerArea::SegmentHitsScene(a_pScene, Vector{l_fX, l_fY, l_fStart},
                                                Vector{l_fX, l_fY, kDrapeEndHeight}, l_vHit, r_hitInfo);
    };
    // Objects standing on the ground are passed through, each once: an object the scene answers
    // again although ignored ends the search, so the loop is bounded by the objects of the scene.
    auto l_passObjects = [&](int a_nKind) {
        while (a_nKind == CHitInfo::kResultObject) {
            CLumObject* l_pObject = r_hitInfo.m_hitObject.Get();
            if (l_pObject == nullptr || r_hitInfo.m_excludedObjects.Contains(l_pObject)) {
                break;
            }
            r_hitInfo.m_excludedObjects.Add(l_pObject);
            // The next cast goes on from where the object was hit instead of repeating the way
            // down from the top.
            l_fStart = r_hitInfo.m_vHitPoint.z;
            a_nKind = l_cast();
        }
        return a_nKind;
    };
    int l_nKind = l_passObjects(l_cast());
    // Hitting nothing can mean that the start already lay below the ground, so one more attempt is
    // made from higher up.
    if (l_nKind == CHitInfo::kResultNothing) {
        l_fStart += kDrapeRaise;
        l_nKind = l_passObjects(l_cast());
    }
    // Just a static hit counts as ground. An object that ended the search yields false, like
    // finding nothing at all.
    return l_nKind == CHitInfo::kResultStatic;
}

// Rebuilds the draped list: each vertex is set on the ground, then the edge to the next vertex is
// sampled for changes in height. The vertex heights in m_lPoints are changed as well. The draped
// list can become longer than the outline, so an index into one is not valid for the other.
void TQDPolygon::Drape(CLumScene* a_pScene, CHitInfo& r_hitInfo)
{
    m_lDrapedPoints.clear();
    r_hitInfo.m_nStaticOnly = 0;
    // SampleGround adds the objects it meets to the excluded list. The caller's list is kept here
    // and put back at the end, so that draping leaves no exclusions behind.
    const List<CLumObject*> l_ignored = r_hitInfo.m_excludedObjects;
    const size_t l_nCount = m_lPoints.size();
    for (size_t i = 0; i < l_nCount; ++i) {
        Vector& r_vertex = m_lPoints[i];
        Vector l_draped = r_vertex;
        // Where no ground is found, the vertex keeps the height it had.
        if (SampleGround(a_pScene, r_hitInfo, r_vertex.x, r_vertex.y, r_vertex.z + kDrapeStartHeight)) {
            // The offset lifts the outline slightly off the surface that was hit.
            l_draped.z = r_hitInfo.m_vHitPoint.z + kGroundOffset;
        }
        m_lDrapedPoints.push_back(l_draped);
        r_vertex.z = l_draped.z;
        float l_fLastHeight = r_hitInfo.m_vHitPoint.z;

        // The modulo closes the outline, so the last vertex leads back to the first. The height of
        // the next point may not have been sampled yet, but just its x and y are used.
        const Vector l_next = m_lPoints[(i + 1) % l_nCount];
        const float l_fDistance = qdttrigger_cpp::PlanarDistance(r_vertex, l_next);
        // Skips edges without length, which would divide by zero below. The negated comparison
        // also catches NaN.
        if (!(l_fDistance > 0.0f) || !std::isfinite(l_fDistance)) {
            continue;
        }
        // Every unit of the edge, or evenly kMaxEdgeSamples of a longer one.
        int64_t l_nSamples = kMaxEdgeSamples;
        float l_fStep = l_fDistance / static_cast<float>(kMaxEdgeSamples + 1);
        // Bounds the number of casts per edge. The check comes before the conversion to an
        // integer, so a huge length is not converted.
        if (static_cast<double>(l_fDistance) <= static_cast<double>(kMaxEdgeSamples) + 1.0) {
            // Counts just the points strictly between the two vertices: a length of 4.5 gives 5 -
            // 1 = 4 samples, and a length of exactly 5 also gives 4, since the fifth would be the
            // next vertex.
            l_nSamples = static_cast<int64_t>(std::ceil(l_fDistance)) - 1;
            l_fStep = kDrapeStep;
        }
        for (int64_t s = 1; s <= l_nSamples; ++s) {
            const float l_fAlong = static_cast<float>(s) * l_fStep;
            // Rounding could put the last sample on or behind the next vertex, which gets its own
            // turn in the outer loop.
            if (!(l_fAlong < l_fDistance)) {
                break;
            }
            const float l_fPart = l_fAlong / l_fDistance;
            const float l_fX = r_vertex.x + l_fPart * (l_next.x - r_vertex.x);
            const float l_fY = r_vertex.y + l_fPart * (l_next.y - r_vertex.y);
            r_hitInfo.Reset();
            // A point is added just where the ground differs from the last kept height by more
            // than kDrapeHeightStep. A level edge therefore adds nothing, however long it is.
            if (SampleGround(a_pScene, r_hitInfo, l_fX, l_fY, l_fLastHeight + kDrapeStartHeight) &&
                std::fabs(r_hitInfo.m_vHitPoint.z - l_fLastHeight) > kDrapeHeightStep) {
                m_lDrapedPoints.push_back(Vector{l_fX, l_fY, r_hitInfo.m_vHitPoint.z + kGroundOffset});
                l_fLastHeight = m_lDrapedPoints.back().z;
            }
        }
    }
    r_hitInfo.m_excludedObjects = l_ignored;
}

// The two steps belong together in this order, because the bounds are taken from the draped
// points.
void TQDPolygon::DrapeAndUpdateBounds(CLumScene* a_pScene, CHitInfo& r_hitInfo)
{
    Drape(a_pScene, r_hitInfo);
    UpdateBounds();
}

// Outlines are closed implicitly, so a last point equal to the first is dropped, and then of equal
// neighbours the earlier one is kept.
void TQDPolygon::RemoveDuplicatePoints()
{
    using qdttrigger_cpp::SamePoint;
    if (m_lPoints.size() > 1 && SamePoint(m_lPoints.front(), m_lPoints.back())) {
        m_lPoints.pop_back();
    }
    // Goes backwards so that erasing point i + 1 does not shift the points still to be compared.
    // The signed index matters: with fewer than two points it starts below zero and the loop does
    // not run.
    for (int64_t i = static_cast<int64_t>(m_lPoints.size()) - 2; i >= 0; --i) {
        if (SamePoint(m_lPoints[static_cast<size_t>(i)], m_lPoints[static_cast<size_t>(i) + 1])) {
            m_lPoints.erase(m_lPoints.begin() + i + 1);
        }
    }
}

// Finds where edge a_nEdge is first crossed by another edge, seen from its start. It returns the
// index of the crossing edge's end point and puts the crossing into r_vPoint, or returns -1 with
// r_vPoint at zero. The list must not be empty and the edge index must be within it.
int32_t TQDPolygon::FindIntersection(const TQDPointList& a_points, int32_t a_nEdge, Vector& r_vPoint) const
{
    using qdttrigger_cpp::SamePoint;
    const int32_t l_nCount = static_cast<int32_t>(a_points.size());
    const Vector& p = a_points[static_cast<size_t>(a_nEdge)];
    const Vector& q = a_points[static_cast<size_t>((a_nEdge + 1) % l_nCount)];
    int32_t l_nBest = -1;
    float l_fBest = 0.0f;
    r_vPoint = Vector{0.0f, 0.0f, 0.0f};
    for (int32_t j = 0; j < l_nCount; ++j) {
        // Leaves out the edge itself and the neighbour across the end of the list. Other
        // neighbours meet this edge at a shared vertex, which the SamePoint tests below reject.
        if (j == a_nEdge || (a_nEdge == 0 && j == l_nCount - 1) || (a_nEdge == l_nCount - 1 && j == 0)) {
            continue;
        }
        const int32_t l_nEnd = (j + 1) % l_nCount;
        const Vector& s = a_points[static_cast<size_t>(j)];
        const Vector& r = a_points[static_cast<size_t>(l_nEnd)];
        const float l_fDen = (q.x - p.x) * (r.y - s.y) - (q.y - p.y) * (r.x - s.x);
        // Zero means that the edges are parallel or one has no length, so there is no single
        // crossing point.
        if (l_fDen == 0.0f) {
            continue;
        }
        // The fraction of the way from p to q at which the lines cross. For p (0,0), q (4,0), s
        // (2,-1) and r (2,1) the divisor is 8 and the fraction 4 / 8 = 0.5, so the crossing is
        // (2,0). The height is simply that of p.
        const float l_fT = ((p.y - s.y) * (r.x - s.x) - (p.x - s.x) * (r.y - s.y)) / l_fDen;
        const Vector l_vCross{p.x + l_fT * (q.x - p.x), p.y + l_fT * (q.y - p.y), p.z};
        // The lines are endless, so the crossing has to lie within the boxes of both edges. Mere
        // touching at an end point is not counted, or neighbouring edges would appear to cross.
        if (!qdttrigger_cpp::InsideBox(l_vCross, p, q) || !qdttrigger_cpp::InsideBox(l_vCross, s, r) ||
            SamePoint(l_vCross, p) || SamePoint(l_vCross, q) || SamePoint(l_vCross, s) || SamePoint(l_vCross, r)) {
            continue;
        }
        const float l_fDistance = qdttrigger_cpp::PlanarDistance(p, l_vCross);
        // Several edges can cross this one; the crossing nearest to p is the one a walk along the
        // edge meets first.
        if (l_nBest < 0 || l_fDistance < l_fBest) {
            l_nBest = l_nEnd;
            l_fBest = l_fDistance;
            r_vPoint = l_vCross;
        }
    }
    return l_nBest;
}

// Turns a self-crossing outline into a simple one by walking along it and changing to the other
// edge at a crossing. For (0,0), (4,4), (4,0), (0,4) the first edge is crossed at (2,2) by the
// edge ending in (0,4), which leaves the triangle (0,0), (2,2), (0,4). The result is true if at
// least three points remain.
bool TQDPolygon::NormalizeOutline()
{
    if (m_lPoints.empty()) {
        return false;
    }
    RemoveDuplicatePoints();
    const int32_t l_nCount = static_cast<int32_t>(m_lPoints.size());
    // The leftmost vertex lies on the outer border, so the walk cannot begin on an inner loop. Of
    // several equal ones the first is taken.
    int32_t l_nStart = 0;
    for (int32_t i = 1; i < l_nCount; ++i) {
        if (m_lPoints[static_cast<size_t>(i)].x < m_lPoints[static_cast<size_t>(l_nStart)].x) {
            l_nStart = i;
        }
    }
    TQDPointList l_outline;
    l_outline.push_back(m_lPoints[static_cast<size_t>(l_nStart)]);
    int32_t l_nCurrent = l_nStart;
    int32_t l_nSteps = 0;
    do {
        // Changing edges can lead into a cycle that does not pass the start again, so the number
        // of steps is limited. On this exit the outline has lost its duplicates but is otherwise
        // unchanged.
        if (l_nSteps++ >= kMaxWalkSteps) {
            return false;
        }
        Vector l_vCross;
        const int32_t l_nEnd = FindIntersection(m_lPoints, l_nCurrent, l_vCross);
        if (l_nEnd < 0) {
            l_nCurrent = (l_nCurrent + 1) % l_nCount;
            l_outline.push_back(m_lPoints[static_cast<size_t>(l_nCurrent)]);
        } else {
            // Both the crossing and the end of the crossed edge become outline points; the
            // vertices between are left out.
            l_outline.push_back(l_vCross);
            l_outline.push_back(m_lPoints[static_cast<size_t>(l_nEnd)]);
            l_nCurrent = l_nEnd;
        }
    } while (l_nCurrent != l_nStart);
    m_lPoints = l_outline;
    // The walk ends by adding the start point again, and this call removes that closing copy.
    RemoveDuplicatePoints();
    // Brings the outline into one fixed direction, with the inside to the left. Fewer than three
    // points also come through here, and reversing them has no effect.
    if (!HasInteriorOnLeft()) {
        ReverseOrder();
    }
    return m_lPoints.size() > 2;
}

void TQDPolygon::CopyFrom(const TQDPolygon& a_other)
{
    TQDBase::CopyFrom(a_other);
    m_nPickOrder = a_other.m_nPickOrder;
    m_bShown = a_other.m_bShown;
    m_lPoints.insert(m_lPoints.end(), a_other.m_lPoints.begin(), a_other.m_lPoints.end());
    m_lDrapedPoints.insert(m_lDrapedPoints.end(), a_other.m_lDrapedPoints.begin(), a_other.m_lDrapedPoints.end());
}

// Steps a little to the left from the middle of the first two edges and checks that both test
// points are inside. For an edge from (0,0) to (4,0) the point tested is (2, 0.01). Fewer than
// three points have no inside and give false.
bool TQDPolygon::HasInteriorOnLeft() const
{
    if (m_lPoints.size() < 3) {
        return false;
    }
    for (size_t i = 0; i < 2; ++i) {
        const Vector& a = m_lPoints[i];
        const Vector& b = m_lPoints[i + 1];
        // The edge's left normal; its third component is the edge start's height, as the area
        // view has always tested it.
        const Vector l_vOffset = NormalizeVector(Vector{-(b.y - a.y), b.x - a.x, a.z}) * 0.01f;
        // The position is added because ContainsPoint expects scene coordinates and subtracts it
        // again.
        const Vector l_vTest = m_vPosition + (a + b) * 0.5f + l_vOffset;
        if (!ContainsPoint(l_vTest)) {
            return false;
        }
    }
    return true;
}

// Counts how many edges lie to the right of the point at its height in y; an odd number means
// inside. In a square from 0 to 4 the point (1,2) has just the edge at x 4 to its right, so it is
// inside. Heights and the polygon's orientation play no part.
bool TQDPolygon::ContainsPoint(const Vector& a_vPoint) const
{
    const float l_fX = a_vPoint.x - m_vPosition.x;
    const float l_fY = a_vPoint.y - m_vPosition.y;
    bool l_bInside = false;
    const size_t l_nCount = m_lPoints.size();
    // With no points j starts at a wrapped-around value, but the loop body does not run and the
    // result is false.
    for (size_t i = 0, j = l_nCount - 1; i < l_nCount; j = i++) {
        const Vector& r_i = m_lPoints[i];
        const Vector& r_j = m_lPoints[j];
        // One end of the edge is included and the other is not, so a vertex exactly at this y is
        // not counted twice. It also guarantees that the two y values differ, which keeps the
        // division below valid.
        if ((r_j.y <= l_fY && l_fY < r_i.y) || (r_i.y <= l_fY && l_fY < r_j.y)) {
            const float l_fEdgeX = r_j.x + (l_fY - r_j.y) * (r_i.x - r_j.x) / (r_i.y - r_j.y);
            if (l_fEdgeX > l_fX) {
                l_bInside = !l_bInside;
            }
        }
    }
    return l_bInside;
}

// Reverses the direction but leaves the first point in place: A B C D E becomes A E D C B. The
// draped list is not touched and must be rebuilt afterwards.
void TQDPolygon::ReverseOrder()
{
    const size_t l_nCount = m_lPoints.size();
    for (size_t i = 1; i < l_nCount / 2 + 1; ++i) {
        std::swap(m_lPoints[i], m_lPoints[l_nCount - i]);
    }
}

// ---- trigger data ----

TQDTrigger::TQDTrigger() { Reset(); }

TQDTrigger::~TQDTrigger() = default;

// Values for a newly made trigger. ReadGFF uses partly different ones for absent fields: the
// faction is 1 here but 0 there, and the two DCs are 10 here but 0 there.
void TQDTrigger::Reset()
{
    Type = 0;
    Faction = 1;
    AutoRemoveKey = 0;
    HighlightHeight = 3.0f;
    KeyName = CTavString();
    PortraitId = 0;
    Portrait = CResRef();
    Cursor = 0;
    OnClick = ScriptHeartbeat = ScriptOnEnter = ScriptOnExit = ScriptUserDefine = CResRef();
    LinkedTo = CTavString();
    LinkedToFlags = 0;
    LoadScreenID = 0;
    TrapDetectable = 1;
    TrapDetectDC = 10;
    TrapDisarmable = 1;
    DisarmDC = 10;
    TrapFlag = 0;
    TrapOneShot = 1;
    TrapType = 0;
    OnDisarm = OnTrapTriggered = CResRef();
}

// Takes over the data without any outline or placement, so a trigger keeps its shape when a
// template is applied to it.
void TQDTrigger::CopyFrom(const TQDTrigger& a_other)
{
    TQDObject::CopyFrom(a_other);
    Type = a_other.Type;
    Faction = a_other.Faction;
    AutoRemoveKey = a_other.AutoRemoveKey;
    HighlightHeight = a_other.HighlightHeight;
    KeyName = a_other.KeyName;
    PortraitId = a_other.PortraitId;
    Portrait = a_other.Portrait;
    Cursor = a_other.Cursor;
    OnClick = a_other.OnClick;
    ScriptHeartbeat = a_other.ScriptHeartbeat;
    ScriptOnEnter = a_other.ScriptOnEnter;
    ScriptOnExit = a_other.ScriptOnExit;
    ScriptUserDefine = a_other.ScriptUserDefine;
    LinkedTo = a_other.LinkedTo;
    LinkedToFlags = a_other.LinkedToFlags;
    LoadScreenID = a_other.LoadScreenID;
    TrapDetectable = a_other.TrapDetectable;
    TrapDetectDC = a_other.TrapDetectDC;
    TrapDisarmable = a_other.TrapDisarmable;
    DisarmDC = a_other.DisarmDC;
    TrapFlag = a_other.TrapFlag;
    TrapOneShot = a_other.TrapOneShot;
    TrapType = a_other.TrapType;
    OnDisarm = a_other.OnDisarm;
    OnTrapTriggered = a_other.OnTrapTriggered;
    m_pVarTable->CopyFrom(*a_other.m_pVarTable);
}

// The portrait is compared by its row number. The name in Portrait is left out, as it is not
// written to a file either.
bool TQDTrigger::IsEqual(const TQDTrigger& a_other) const
{
    return TQDObject::IsEqual(a_other) && Type == a_other.Type && Faction == a_other.Faction &&
           AutoRemoveKey == a_other.AutoRemoveKey && HighlightHeight == a_other.HighlightHeight &&
           KeyName == a_other.KeyName && PortraitId == a_other.PortraitId && Cursor == a_other.Cursor &&
           OnClick == a_other.OnClick && ScriptHeartbeat == a_other.ScriptHeartbeat &&
           ScriptOnEnter == a_other.ScriptOnEnter && ScriptOnExit == a_other.ScriptOnExit &&
           ScriptUserDefine == a_other.ScriptUserDefine && LinkedTo == a_other.LinkedTo &&
           LinkedToFlags == a_other.LinkedToFlags && LoadScreenID == a_other.LoadScreenID &&
           TrapDetectable == a_other.TrapDetectable && TrapDetectDC == a_other.TrapDetectDC &&
           TrapDisarmable == a_other.TrapDisarmable && DisarmDC == a_other.DisarmDC &&
           TrapFlag == a_other.TrapFlag && TrapOneShot == a_other.TrapOneShot && TrapType == a_other.TrapType &&
           OnDisarm == a_other.OnDisarm && OnTrapTriggered == a_other.OnTrapTriggered &&
           m_pVarTable->IsEqual(*a_other.m_pVarTable);
}

// The first three fields, LinkedToFlags and LoadScreenID keep their present value when absent; the
// others get a fixed fallback or come back empty.
void TQDTrigger::ReadGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    int32_t l_bFound = 0;
    TemplateResRef = a_pGFF->ReadFieldCResRef(a_pStruct, "TemplateResRef", &l_bFound, TemplateResRef);
    Tag = a_pGFF->ReadFieldCTavString(a_pStruct, "Tag", &l_bFound, Tag);
    LocalizedName = a_pGFF->ReadFieldCTavLocString(a_pStruct, "LocalizedName", &l_bFound, LocalizedName);
    AutoRemoveKey = a_pGFF->ReadFieldBYTE(a_pStruct, "AutoRemoveKey", &l_bFound, 0);
    Faction = a_pGFF->ReadFieldDWORD(a_pStruct, "Faction", &l_bFound, 0);
    Cursor = a_pGFF->ReadFieldBYTE(a_pStruct, "Cursor", &l_bFound, 0);
    HighlightHeight = a_pGFF->ReadFieldFLOAT(a_pStruct, "HighlightHeight", &l_bFound, 0.0f);
    KeyName = a_pGFF->ReadFieldCTavString(a_pStruct, "KeyName", &l_bFound);
    LinkedTo = a_pGFF->ReadFieldCTavString(a_pStruct, "LinkedTo", &l_bFound);
    LinkedToFlags = a_pGFF->ReadFieldBYTE(a_pStruct, "LinkedToFlags", &l_bFound, LinkedToFlags);
    LoadScreenID = a_pGFF->ReadFieldWORD(a_pStruct, "LoadScreenID", &l_bFound, LoadScreenID);
    PortraitId = a_pGFF->ReadFieldWORD(a_pStruct, "PortraitId", &l_bFound, 0);
    // Has to be tested directly after the PortraitId read, since every further read is handed the
    // same l_bFound. A file without the number is searched for a portrait name instead.
    if (l_bFound) {
        Portrait = CResRef();
    } else {
        // The name only finds the row; the trigger keeps the row.
        PortraitId = GetPortraitId(a_pGFF->ReadFieldCResRef(a_pStruct, "Portrait", &l_bFound));
    }
    Type = a_pGFF->ReadFieldINT(a_pStruct, "Type", &l_bFound, 0);
    TrapDetectable = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapDetectable", &l_bFound, 1);
    TrapDetectDC = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapDetectDC", &l_bFound, 0);
    TrapDisarmable = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapDisarmable", &l_bFound, 1);
    DisarmDC = a_pGFF->ReadFieldBYTE(a_pStruct, "DisarmDC", &l_bFound, 0);
    TrapFlag = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapFlag", &l_bFound, 0);
    TrapOneShot = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapOneShot", &l_bFound, 0);
    TrapType = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapType", &l_bFound, 0);
    OnDisarm = a_pGFF->ReadFieldCResRef(a_pStruct, "OnDisarm", &l_bFound);
    OnTrapTriggered = a_pGFF->ReadFieldCResRef(a_pStruct, "OnTrapTriggered", &l_bFound);
    OnClick = a_pGFF->ReadFieldCResRef(a_pStruct, "OnClick", &l_bFound);
    ScriptHeartbeat = a_pGFF->ReadFieldCResRef(a_pStruct, "ScriptHeartbeat", &l_bFound);
    ScriptOnEnter = a_pGFF->ReadFieldCResRef(a_pStruct, "ScriptOnEnter", &l_bFound);
    ScriptOnExit = a_pGFF->ReadFieldCResRef(a_pStruct, "ScriptOnExit", &l_bFound);
    ScriptUserDefine = a_pGFF->ReadFieldCResRef(a_pStruct, "ScriptUserDefine", &l_bFound);
    m_pVarTable->ReadGFF(a_pGFF, a_pStruct);
}

// Writes the portrait as a number only, so a trigger that was loaded by portrait name is stored by
// row from then on.
void TQDTrigger::WriteGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct) const
{
    a_pGFF->WriteFieldCTavString(a_pStruct, Tag, "Tag");
    a_pGFF->WriteFieldCResRef(a_pStruct, TemplateResRef, "TemplateResRef");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, LocalizedName, "LocalizedName");
    a_pGFF->WriteFieldBYTE(a_pStruct, AutoRemoveKey, "AutoRemoveKey");
    a_pGFF->WriteFieldDWORD(a_pStruct, Faction, "Faction");
    a_pGFF->WriteFieldBYTE(a_pStruct, Cursor, "Cursor");
    a_pGFF->WriteFieldFLOAT(a_pStruct, HighlightHeight, "HighlightHeight");
    a_pGFF->WriteFieldCTavString(a_pStruct, KeyName, "KeyName");
    a_pGFF->WriteFieldCTavString(a_pStruct, LinkedTo, "LinkedTo");
    a_pGFF->WriteFieldBYTE(a_pStruct, LinkedToFlags, "LinkedToFlags");
    a_pGFF->WriteFieldWORD(a_pStruct, LoadScreenID, "LoadScreenID");
    // The field is 16 bits wide; a row of 65537 would be written as 1.
    a_pGFF->WriteFieldWORD(a_pStruct, static_cast<uint16_t>(PortraitId & 0xFFFF), "PortraitId");
    a_pGFF->WriteFieldINT(a_pStruct, Type, "Type");
    a_pGFF->WriteFieldBYTE(a_pStruct, TrapDetectable, "TrapDetectable");
    a_pGFF->WriteFieldBYTE(a_pStruct, TrapDetectDC, "TrapDetectDC");
    a_pGFF->WriteFieldBYTE(a_pStruct, TrapDisarmable, "TrapDisarmable");
    a_pGFF->WriteFieldBYTE(a_pStruct, DisarmDC, "DisarmDC");
    a_pGFF->WriteFieldBYTE(a_pStruct, TrapFlag, "TrapFlag");
    a_pGFF->WriteFieldBYTE(a_pStruct, TrapOneShot, "TrapOneShot");
    a_pGFF->WriteFieldBYTE(a_pStruct, TrapType, "TrapType");
    a_pGFF->WriteFieldCResRef(a_pStruct, OnDisarm, "OnDisarm");
    a_pGFF->WriteFieldCResRef(a_pStruct, OnTrapTriggered, "OnTrapTriggered");
    a_pGFF->WriteFieldCResRef(a_pStruct, OnClick, "OnClick");
    a_pGFF->WriteFieldCResRef(a_pStruct, ScriptHeartbeat, "ScriptHeartbeat");
    a_pGFF->WriteFieldCResRef(a_pStruct, ScriptOnEnter, "ScriptOnEnter");
    a_pGFF->WriteFieldCResRef(a_pStruct, ScriptOnExit, "ScriptOnExit");
    a_pGFF->WriteFieldCResRef(a_pStruct, ScriptUserDefine, "ScriptUserDefine");
    m_pVarTable->WriteGFF(a_pGFF, a_pStruct);
}

// ---- trigger blueprint ----

TQDTriggerTemplate::TQDTriggerTemplate() { m_nResType = kTriggerResType; }

TQDTriggerTemplate::~TQDTriggerTemplate() = default;

int TQDTriggerTemplate::Load(const CTavString& a_sResName, int32_t a_nResType)
{
    return LoadBlueprint(*this, *this, a_sResName, a_nResType, GetBlueprintKind(EQDBlueprintKind::kTrigger));
}

// Reads the trigger data first and the blueprint fields second, both from the top-level struct. No
// outline is read for a blueprint.
void TQDTriggerTemplate::ReadGFF(CResGFF* a_pGFF)
{
    CResGFFStructRef l_top;
    a_pGFF->GetTopLevelStruct(&l_top);
    TQDTrigger::ReadGFF(a_pGFF, &l_top);
    ReadBlueprintFields(*this, *this, a_pGFF, &l_top);
}

// SaveBlueprint calls back into WriteGFF to fill the struct, and the result it returns is passed
// on.
int TQDTriggerTemplate::Save(const CTavString& a_sPath)
{
    return SaveBlueprint(*this, *this, a_sPath, "UTT ",
                         [this](CResGFF* a_pGFF, const CResGFFStructRef* a_pTop) { WriteGFF(a_pGFF, a_pTop); });
}

// Reads the name from LocalizedName, whereas placeables and sounds use LocName. Both outputs stay
// as they were if the template cannot be loaded.
bool ReadTriggerPaletteInfo(const CTavString& a_sResRef, uint32_t& r_nPaletteID, CTavLocString& r_lsName)
{
    std::unique_ptr<CResGFF> l_pGFF;
    CResGFFStructRef l_top;
    if (!LoadTemplateGFF(l_pGFF, l_top, CResRef(a_sResRef), "UTT ", kTriggerResType)) {
        return false;
    }
    int32_t l_bFound = 0;
    r_lsName = l_pGFF->ReadFieldCTavLocString(&l_top, "LocalizedName", &l_bFound);
    r_nPaletteID = l_pGFF->ReadFieldBYTE(&l_top, "PaletteID", &l_bFound, kNoPaletteID);
    return true;
}

// ---- placed trigger ----

TQDTriggerInstance::TQDTriggerInstance() = default;

// A new trigger has no points yet, so its draped list is empty and UpdateBounds has nothing to
// enclose. The outline must be filled and draped afterwards.
TQDTriggerInstance::TQDTriggerInstance(Scene* a_pScene, TQDTemplate* a_pTemplate) : TQDPolygon(a_pScene)
{
    if (a_pTemplate != nullptr) {
        SetTemplate(a_pTemplate);
        ResetDrapedPoints();
        UpdateBounds();
    }
}

// Unlike placeables and sounds, a trigger does use the rotation values it is given.
TQDTriggerInstance::TQDTriggerInstance(Scene* a_pScene, TQDTemplate* a_pTemplate, float a_fW, float a_fX, float a_fY,
                                       float a_fZ, float a_fPosX, float a_fPosY, float a_fPosZ)
    : TQDPolygon(a_pScene, a_fW, a_fX, a_fY, a_fZ, a_fPosX, a_fPosY, a_fPosZ)
{
    if (a_pTemplate != nullptr) {
        SetTemplate(a_pTemplate);
        ResetDrapedPoints();
        UpdateBounds();
    }
}

// The trigger half starts from its defaults and is then filled by CopyTriggerData, so the variable
// table is copied by content.
TQDTriggerInstance::TQDTriggerInstance(const TQDTriggerInstance& a_other) : TQDPolygon(a_other), TQDTrigger()
{
    CopyTriggerData(a_other);
    UpdateBounds();
}

TQDTriggerInstance::~TQDTriggerInstance() = default;

// Replaces the trigger data and keeps outline, position and orientation. A template of another
// kind changes nothing when asserts are disabled.
void TQDTriggerInstance::SetTemplate(TQDTemplate* a_pNewTemplate)
{
    assert(a_pNewTemplate != nullptr && "a_pNewTemplate");
    TQDTriggerTemplate* l_pTemplate =
        a_pNewTemplate != nullptr ? dynamic_cast<TQDTriggerTemplate*>(a_pNewTemplate) : nullptr;
    assert(l_pTemplate != nullptr && "lp_NewTemplate");
    if (l_pTemplate != nullptr) {
        TQDTrigger::CopyFrom(*l_pTemplate);
    }
}

// Writes data, placement and outline to the GIT struct and the comment to the GIC, if there is
// one. Of the orientation x, y and z are stored; the reader leaves w as it is.
void TQDTriggerInstance::WriteGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct,
                                        const CResGFFStructRef* a_pComment, CResGFF* a_pGIC)
{
    TQDTrigger::WriteGFF(a_pGIT, a_pStruct);
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_vPosition.x, "XPosition");
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_vPosition.y, "YPosition");
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_vPosition.z, "ZPosition");
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_qOrientation.x, "XOrientation");
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_qOrientation.y, "YOrientation");
    a_pGIT->WriteFieldFLOAT(a_pStruct, m_qOrientation.z, "ZOrientation");
    if (a_pComment != nullptr && a_pGIC != nullptr) {
        a_pGIC->WriteFieldCTavString(a_pComment, Comment, "Comment");
    }
    CResGFFListRef l_list;
    a_pGIT->AddList(&l_list, a_pStruct, "Geometry");
    // The plain outline is saved, not the draped list, which Drape can compute again from the
    // scene. The heights are those that Drape last wrote back into the vertices.
    for (const Vector& r_point : m_lPoints) {
        CResGFFStructRef l_element;
        a_pGIT->AddListElement(&l_element, &l_list, 3);
        a_pGIT->WriteFieldFLOAT(&l_element, r_point.x, "PointX");
        a_pGIT->WriteFieldFLOAT(&l_element, r_point.y, "PointY");
        a_pGIT->WriteFieldFLOAT(&l_element, r_point.z, "PointZ");
    }
}

// Fills the outline but neither the draped points nor the bounds. The caller has to drape the
// trigger, or call ResetDrapedPoints and UpdateBounds, before those can be used.
void TQDTriggerInstance::ReadGITFields(CResGFF* a_pGIT, const CResGFFStructRef* a_pStruct,
                                       const CResGFFStructRef* a_pComment, CResGFF* a_pGIC)
{
    TQDTrigger::ReadGFF(a_pGIT, a_pStruct);
    int32_t l_bFound = 0;
    m_vPosition.x = a_pGIT->ReadFieldFLOAT(a_pStruct, "XPosition", &l_bFound, 0.0f);
    m_vPosition.y = a_pGIT->ReadFieldFLOAT(a_pStruct, "YPosition", &l_bFound, 0.0f);
    m_vPosition.z = a_pGIT->ReadFieldFLOAT(a_pStruct, "ZPosition", &l_bFound, 0.0f);
    m_qOrientation.x = a_pGIT->ReadFieldFLOAT(a_pStruct, "XOrientation", &l_bFound, 0.0f);
    m_qOrientation.y = a_pGIT->ReadFieldFLOAT(a_pStruct, "YOrientation", &l_bFound, 0.0f);
    m_qOrientation.z = a_pGIT->ReadFieldFLOAT(a_pStruct, "ZOrientation", &l_bFound, 0.0f);
    if (a_pComment != nullptr && a_pGIC != nullptr) {
        Comment = a_pGIC->ReadFieldCTavString(a_pComment, "Comment", &l_bFound, Comment);
    }
    CResGFFListRef l_list;
    // Without a Geometry list the trigger data and placement are still taken over; just the
    // outline gains no points.
    if (!a_pGIT->GetList(&l_list, a_pStruct, "Geometry")) {
        return;
    }
    const uint32_t l_nCount = a_pGIT->GetListCount(&l_list);
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_element;
        if (!a_pGIT->GetListElement(&l_element, &l_list, i)) {
            break;
        }
        m_lPoints.push_back(Vector{a_pGIT->ReadFieldFLOAT(&l_element, "PointX", &l_bFound, 0.0f),
                                   a_pGIT->ReadFieldFLOAT(&l_element, "PointY", &l_bFound, 0.0f),
                                   a_pGIT->ReadFieldFLOAT(&l_element, "PointZ", &l_bFound, 0.0f)});
    }
}

// True for any trigger template, whichever one this trigger was made from.
bool TQDTriggerInstance::MatchesTemplate(TQDTemplate* a_pTemplate)
{
    return a_pTemplate != nullptr && dynamic_cast<TQDTriggerTemplate*>(a_pTemplate) != nullptr;
}

// Copies just the trigger half of the other instance; outline, position and scene are the business
// of the polygon part.
void TQDTriggerInstance::CopyTriggerData(const TQDTriggerInstance& a_other) { TQDTrigger::CopyFrom(a_other); }
