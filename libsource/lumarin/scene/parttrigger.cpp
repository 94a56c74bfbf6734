// The game client's trigger part: made from an outline, cut into triangles, given a wall band, hit
// by rays that ask for trigger parts, and drawn flat or as a volume.
#include "lumarin/parttrigger.h"

#include <cmath>
#include <new>

#include "lumarin/hitinfo.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/mdlnode.h"
#include "lumarin/scene.h"
#include "math3d/intersect.h"
#include "platform/gldispatch.h"

namespace parttrigger_cpp {

// Where the ground probes start and end, and how far a missed probe steps aside to try again.
constexpr float kProbeTop = 1000.0f;
constexpr float kProbeBottom = -11.0f;
constexpr float kProbeStep = 0.01f;
// How far a probed point lies above the ground, so the polygon is not lost in it.
constexpr float kGroundLift = 0.01f;
// The inside test's vertical reach, and the start of the smallest-x searches.
constexpr float kInsideReach = 1000.0f;
constexpr float kFarX = 1000000.0f;
constexpr float kBoxStart = 100000.0f;

void DrawPoints(GLenum a_nMode, const List<Vector>& a_points)
{
    if (a_points.IsEmpty()) {
        return;
    }
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glBegin(a_nMode);
    for (int32_t i = 0; i < a_points.Num(); ++i) {
        r_gl.glVertex3f(a_points[i].x, a_points[i].y, a_points[i].z);
    }
    r_gl.glEnd();
}

// The ground below (x, y) as the scene's ray test finds it, everything but trigger parts; false
// when the segment down meets nothing.
bool ProbeGround(Scene* a_pScene, CHitInfo& r_request, float a_fX, float a_fY, Vector& r_ground)
{
    r_request.Reset();
    Vector l_hit{a_fX, a_fY, 0.0f};
    if (a_pScene->HitCheck(Vector{a_fX, a_fY, kProbeTop}, Vector{a_fX, a_fY, kProbeBottom}, &l_hit, &r_request) ==
        CHitInfo::kResultNothing) {
        return false;
    }
    r_ground = l_hit;
    return true;
}

void WidenBox(Vector& r_min, Vector& r_max, const Vector& a_point)
{
    r_min.x = a_point.x < r_min.x ? a_point.x : r_min.x;
    r_min.y = a_point.y < r_min.y ? a_point.y : r_min.y;
    r_min.z = a_point.z < r_min.z ? a_point.z : r_min.z;
    r_max.x = a_point.x > r_max.x ? a_point.x : r_max.x;
    r_max.y = a_point.y > r_max.y ? a_point.y : r_max.y;
    r_max.z = a_point.z > r_max.z ? a_point.z : r_max.z;
}

}  // namespace parttrigger_cpp

MdlNode* GetTriggerNodePrototype()
{
    static MdlNode* s_pPrototype = new (std::nothrow) MdlNodeTrigger("trigger");
    return s_pPrototype;
}

PartTrigger::PartTrigger() : Part(GetTriggerNodePrototype()) {}

PartTrigger::~PartTrigger() { RemoveFromRenderLists(this); }

int PartTrigger::HitTest(const Vector& a_start, Vector& r_end, Vector* r_pPoint, CHitInfo* a_pHitInfo,
                         float /*a_fScale*/)
{
    CHitInfo* l_pRequest = HitInfoOrScratch(a_pHitInfo);
    if ((l_pRequest->m_nSurfaceMask & kHitTriggerParts) == 0 ||
        SegmentBoxEntry(a_start, r_end, m_vBoxMin, m_vBoxMax, nullptr) == 0) {
        return 0;
    }
    for (int32_t i = 0; i + 2 < m_triangles.Num(); i += 3) {
        Vector l_hit{0.0f, 0.0f, 0.0f};
        Vector l_normal{0.0f, 0.0f, 0.0f};
        if (!SegmentPolygonIntersectionAutoPlane(m_triangles.Data() + i, 3, a_start, r_end, &l_hit, &l_normal)) {
            continue;
        }
        r_end = l_hit;
        l_pRequest->m_vHitNormal = l_normal;
        if (r_pPoint != nullptr) {
            *r_pPoint = l_hit;
        }
        l_pRequest->m_pTriggerOwner = m_pOwner;
        l_pRequest->m_nResultKind = static_cast<int32_t>(kHitTriggerParts);
        return 1;
    }
    return 0;
}

void PartTrigger::Render()
{
    if (m_aColour[3] == 0.0f) {
        return;
    }
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glPushAttrib(GL_TEXTURE_BIT | GL_LIGHTING_BIT);
    r_gl.glDisable(GL_BLEND);
    r_gl.glDisable(GL_TEXTURE_2D);
    r_gl.glDisable(GL_LIGHTING);
    r_gl.glColor4fv(m_aColour);
    parttrigger_cpp::DrawPoints(GL_LINE_LOOP, m_outline);
    r_gl.glEnable(GL_BLEND);
    r_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    parttrigger_cpp::DrawPoints(GL_TRIANGLES, m_triangles);
    r_gl.glPopAttrib();
}

void PartTrigger::DrawVolume()
{
    parttrigger_cpp::DrawPoints(GL_TRIANGLE_STRIP, m_wallStrip);
    parttrigger_cpp::DrawPoints(GL_POLYGON, m_topRing);
    parttrigger_cpp::DrawPoints(GL_POLYGON, m_bottomRing);
}

void PartTrigger::Triangulate(List<int32_t> a_indices)
{
    // A split cuts the far side off as a polygon of its own, which is done before the rest: the
    // lists wait on a stack in place of a recursion, so that a long outline cannot use up the
    // stack. Every round appends one triangle and takes one vertex off the lists' total, so an
    // outline of n points ends after n - 2 rounds whatever its shape.
    List<List<int32_t>> l_pending;
    l_pending.Add(a_indices);
    while (l_pending.Num() > 0) {
        List<int32_t>& r_list = l_pending[l_pending.Num() - 1];
        const int32_t l_nCount = r_list.Num();
        if (l_nCount <= 2) {
            l_pending.RemoveAt(l_pending.Num() - 1);
            continue;
        }
        int32_t l_nAt = 0;
        float l_fSmallest = parttrigger_cpp::kFarX;
        for (int32_t i = 0; i < l_nCount; ++i) {
            if (m_outline[r_list[i]].x < l_fSmallest) {
                l_fSmallest = m_outline[r_list[i]].x;
                l_nAt = i;
            }
        }
        const int32_t l_nPrev = r_list[(l_nAt + l_nCount - 1) % l_nCount];
        const int32_t l_nCur = r_list[l_nAt];
        const int32_t l_nNext = r_list[(l_nAt + 1) % l_nCount];
        const Vector l_aFlat[3] = {{m_outline[l_nPrev].x, m_outline[l_nPrev].y, 0.0f},
                                   {m_outline[l_nCur].x, m_outline[l_nCur].y, 0.0f},
                                   {m_outline[l_nNext].x, m_outline[l_nNext].y, 0.0f}};
        int32_t l_nInside = -1;
        l_fSmallest = parttrigger_cpp::kFarX;
        for (int32_t i = 0; i < l_nCount; ++i) {
            const int32_t l_nOther = r_list[i];
            if (l_nOther == l_nPrev || l_nOther == l_nCur || l_nOther == l_nNext) {
                continue;
            }
            const Vector& r_other = m_outline[l_nOther];
            const Vector l_above{r_other.x, r_other.y, parttrigger_cpp::kInsideReach};
            const Vector l_below{r_other.x, r_other.y, -parttrigger_cpp::kInsideReach};
            if (SegmentPolygonIntersectionAutoPlane(l_aFlat, 3, l_above, l_below, nullptr, nullptr) &&
                r_other.x < l_fSmallest) {
                l_fSmallest = r_other.x;
                l_nInside = l_nOther;
            }
        }
        if (l_nInside < 0) {
            r_list.RemoveAt(l_nAt);
            m_triangles.Add(m_outline[l_nPrev]);
            m_triangles.Add(m_outline[l_nCur]);
            m_triangles.Add(m_outline[l_nNext]);
            continue;
        }
        // The diagonal from cur to the inside vertex: the triangle beside it goes, the polygon on
        // its far side is cut on its own and this one goes on without it.
        r_list.Insert(l_nInside, l_nAt + 1);
        m_triangles.Add(m_outline[l_nInside]);
        m_triangles.Add(m_outline[l_nCur]);
        m_triangles.Add(m_outline[l_nNext]);
        List<int32_t> l_farSide;
        const int32_t l_nFirst = r_list.IndexOf(l_nInside);
        while (l_nFirst + 1 < r_list.Num()) {
            const int32_t l_nTaken = r_list[l_nFirst + 1];
            r_list.RemoveAt(l_nFirst + 1);
            l_farSide.Add(l_nTaken);
            if (l_nTaken == l_nInside) {
                break;
            }
        }
        // r_list is not used past this point: the stack may move while it grows.
        l_pending.Add(l_farSide);
    }
}

int PartTrigger::BuildWalls(uint8_t a_nShow, float a_fHalfHeight, uint8_t a_nValue)
{
    const float l_fHalf = std::fabs(a_fHalfHeight);
    m_fHalfHeight = l_fHalf;
    m_nPassKind = a_nValue;
    m_nVolume = a_nShow;
    if (m_outline.Num() < 2 || a_nShow == 0) {
        return 0;
    }
    m_wallStrip.SetEmpty();
    m_topRing.SetEmpty();
    m_bottomRing.SetEmpty();
    for (int32_t i = 0; i < m_outline.Num(); ++i) {
        const Vector& r_point = m_outline[i];
        const Vector l_top{r_point.x, r_point.y, r_point.z + l_fHalf};
        m_wallStrip.Add(l_top);
        m_topRing.Add(l_top);
        m_wallStrip.Add(Vector{r_point.x, r_point.y, r_point.z - l_fHalf});
    }
    for (int32_t i = m_outline.Num() - 1; i >= 0; --i) {
        const Vector& r_point = m_outline[i];
        m_bottomRing.Add(Vector{r_point.x, r_point.y, r_point.z - l_fHalf});
    }
    const Vector l_first = m_wallStrip[0];
    const Vector l_second = m_wallStrip[1];
    m_wallStrip.Add(l_first);
    m_wallStrip.Add(l_second);
    m_vBoxMin = m_wallStrip[0];
    m_vBoxMax = m_wallStrip[0];
    for (int32_t i = 1; i < m_wallStrip.Num(); ++i) {
        parttrigger_cpp::WidenBox(m_vBoxMin, m_vBoxMax, m_wallStrip[i]);
    }
    return 1;
}

PartTrigger* CreateTriggerPart(Scene* a_pScene, const Vector* a_pPoints, int32_t a_nCount, int32_t a_nKeepHeights,
                               const float* a_pColour, void* a_pOwner)
{
    PartTrigger* l_pPart = new (std::nothrow) PartTrigger();
    if (l_pPart == nullptr) {
        LumLogError("CreateTriggerPart: no memory for a trigger part of %d points", a_nCount);
        return nullptr;
    }
    if (a_nCount < 0 || (a_nCount > 0 && a_pPoints == nullptr)) {
        LumLogError("CreateTriggerPart: %d points refused, the part stays empty", a_nCount);
        a_nCount = 0;
    }
    CHitInfo l_request(0, kHitSurfacesButTriggers, 0);
    for (int32_t i = 0; i < a_nCount; ++i) {
        Vector l_point = a_pPoints[i];
        if (a_nKeepHeights == 0) {
            Vector l_ground{0.0f, 0.0f, 0.0f};
            if (a_pScene != nullptr &&
                (parttrigger_cpp::ProbeGround(a_pScene, l_request, l_point.x, l_point.y, l_ground) ||
                 parttrigger_cpp::ProbeGround(a_pScene, l_request, l_point.x + parttrigger_cpp::kProbeStep,
                                              l_point.y + parttrigger_cpp::kProbeStep, l_ground))) {
                l_point = l_ground;
            }
            l_point.z += parttrigger_cpp::kGroundLift;
        }
        if (l_pPart->m_outline.Add(l_point) < 0) {
            LumLogError("CreateTriggerPart: the outline stopped at %d of %d points", i, a_nCount);
            break;
        }
    }
    l_pPart->m_vBoxMin = Vector{parttrigger_cpp::kBoxStart, parttrigger_cpp::kBoxStart, parttrigger_cpp::kBoxStart};
    l_pPart->m_vBoxMax = Vector{-parttrigger_cpp::kBoxStart, -parttrigger_cpp::kBoxStart, -parttrigger_cpp::kBoxStart};
    for (int32_t i = 0; i < l_pPart->m_outline.Num(); ++i) {
        parttrigger_cpp::WidenBox(l_pPart->m_vBoxMin, l_pPart->m_vBoxMax, l_pPart->m_outline[i]);
    }
    for (int32_t i = 0; i < 4; ++i) {
        l_pPart->m_aColour[i] = a_pColour != nullptr ? a_pColour[i] : 0.0f;
    }
    l_pPart->m_pOwner = a_pOwner;
    List<int32_t> l_indices;
    for (int32_t i = 0; i < l_pPart->m_outline.Num(); ++i) {
        l_indices.Add(i);
    }
    l_pPart->Triangulate(l_indices);
    if (a_pScene != nullptr) {
        a_pScene->PlacePart(l_pPart, nullptr);
    }
    return l_pPart;
}

void SetTriggerPartStyle(PartTrigger* a_pPart, const float* a_pColour, float a_fAlpha, uint8_t a_nFlag, float a_fValue)
{
    if (a_pPart == nullptr) {
        return;
    }
    for (int32_t i = 0; i < 3 && a_pColour != nullptr; ++i) {
        a_pPart->m_aStyleColour[i] = a_pColour[i];
    }
    a_pPart->m_aStyleColour[3] = a_fAlpha;
    a_pPart->m_nPulse = a_nFlag;
    a_pPart->m_fPulseRate = a_fValue;
}

int BuildTriggerPartWalls(PartTrigger* a_pPart, uint8_t a_nShow, float a_fHalfHeight, uint8_t a_nValue)
{
    return a_pPart != nullptr ? a_pPart->BuildWalls(a_nShow, a_fHalfHeight, a_nValue) : 0;
}

void RemoveTriggerPart(Scene* a_pScene, PartTrigger* a_pPart)
{
    if (a_pScene != nullptr && a_pPart != nullptr) {
        a_pScene->UnplacePart(a_pPart);
    }
}

void DeleteTriggerPart(PartTrigger* a_pPart) { delete a_pPart; }
