// The area view's ground tests: where an object can stand on a vertical ray, the point under the
// mouse, and whether a picked model's kind is shown.
#include <cmath>
#include <cstdint>

#include "lumarin/camera.h"
#include "lumarin/consolefunc.h"
#include "lumarin/hitinfo.h"
#include "lumarin/lumobject.h"
#include "lumarin/scene.h"
#include "math3d/vector.h"
#include "qdtoolset/openglpanel.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/viewerarea.h"

namespace groundtest_cpp {

// The tag the scene reports for a picked model: what its owner stored beside itself.
int32_t ModelTag(CLumObject* a_pModel)
{
    return a_pModel != nullptr ? static_cast<int32_t>(reinterpret_cast<uintptr_t>(a_pModel->GetUserData2())) : 0;
}

// The static tests through the walkmesh (the engine's normal state) or through the area's meshes.
void TestWalkmesh()
{
    RunConsoleCommand("hitcheck_static_trimesh_parts 0");
    RunConsoleCommand("hitcheck_static_bsp_parts 1");
}

void TestMeshParts()
{
    RunConsoleCommand("hitcheck_static_trimesh_parts 1");
    RunConsoleCommand("hitcheck_static_bsp_parts 0");
}

// Puts the walkmesh tests back however the ground test leaves.
struct RestoreWalkmesh {
    ~RestoreWalkmesh() { TestWalkmesh(); }
};

}  // namespace groundtest_cpp

void TfrmViewerArea::Render()
{
    FormPaint();
}

int TfrmViewerArea::GroundHit(const Vector& a_vStart, const Vector& a_vEnd, int32_t a_nTag, bool a_bGroundOnly,
                              Vector& r_vPoint)
{
    using namespace groundtest_cpp;
    if (!HitInfo || MainScene == nullptr) {
        return CHitInfo::kResultNothing;
    }
    const RestoreWalkmesh l_restore;
    CHitInfo& r_hit = *HitInfo;
    // 1. Walkable ground first, through the walkmesh.
    TestWalkmesh();
    r_hit.m_nStaticOnly = 1;
    const Vector l_vNone{-1.0f, -1.0f, -1.0f};
    Vector l_vBest = l_vNone;
    Vector l_vLast = l_vNone;
    Vector l_vHit{0.0f, 0.0f, 0.0f};
    // 2.
    if (SegmentHitsScene(MainScene, a_vStart, a_vEnd, l_vHit, r_hit) == CHitInfo::kResultNothing) {
        return CHitInfo::kResultNothing;
    }
    // 3.
    const bool l_bWalkable = (r_hit.m_nSurfaceBit & WalkableMaterials) != 0;
    const Vector l_vFirst = r_hit.m_vHitPoint;
    // 4. Then the visible surfaces, from the top down.
    TestMeshParts();
    r_hit.m_nStaticOnly = a_bGroundOnly ? 1 : 0;
    int l_nAnswer = SegmentHitsScene(MainScene, a_vStart, a_vEnd, l_vHit, r_hit);
    const auto l_tagged = [&](int a_nAnswer) {
        return !a_bGroundOnly && a_nAnswer == CHitInfo::kResultObject && ModelTag(r_hit.m_hitObject.Get()) == a_nTag;
    };
    // 5.
    if (l_tagged(l_nAnswer)) {
        return CHitInfo::kResultObject;
    }
    // 6.
    if (l_nAnswer == CHitInfo::kResultStatic) {
        l_vBest = r_hit.m_vHitPoint;
    }
    // 7. The lowest surface on the ray is the last one a test finds before the next finds none.
    for (;;) {
        if ((!l_bWalkable && a_bGroundOnly) || l_nAnswer == CHitInfo::kResultNothing) {
            if (!l_bWalkable) {
                r_vPoint = l_vBest;
                r_hit.m_vHitPoint = l_vBest;
            } else if (!(l_vFirst.z > l_vLast.z)) {
                r_vPoint = l_vLast;
                r_hit.m_vHitPoint = l_vLast;
            } else {
                r_vPoint = l_vFirst;
                r_hit.m_vHitPoint = l_vBest;
            }
            return CHitInfo::kResultStatic;
        }
        l_vLast = r_hit.m_vHitPoint;
        const Vector l_vBelow{l_vLast.x, l_vLast.y, l_vLast.z - 1.0f};
        if (!(l_vBelow.z > a_vEnd.z)) {
            // Nothing lies between the last surface and the ray's end.
            l_nAnswer = CHitInfo::kResultNothing;
            continue;
        }
        l_nAnswer = SegmentHitsScene(MainScene, l_vBelow, a_vEnd, l_vHit, r_hit);
        if (l_tagged(l_nAnswer)) {
            return CHitInfo::kResultObject;
        }
    }
}

bool TfrmViewerArea::IsModelKindShown(int32_t a_nTag) const
{
    switch (a_nTag) {
    case 1:
        return IsKindShown(shown::kCreatures);
    case 2:
        return IsKindShown(shown::kItems);
    case 6:
        return IsKindShown(shown::kWaypoints);
    case 7:
        return IsKindShown(shown::kEncounters);
    case 8:
        return IsKindShown(shown::kDoors);
    case 9:
        return IsKindShown(shown::kPlaceables);
    case 12:
        return IsKindShown(shown::kStores);
    case 14:
        return IsKindShown(shown::kStartLocation);
    case 15:
        return IsKindShown(shown::kSounds);
    default:
        return false;
    }
}

bool TfrmViewerArea::PolygonIsValid(const TQDBase* a_pPolygon)
{
    const auto* l_pPolygon = dynamic_cast<const TQDPolygon*>(a_pPolygon);
    if (a_pPolygon == nullptr) {
        return true;
    }
    if (l_pPolygon == nullptr) {
        return false;
    }
    // The outline is tested on a copy: the test must not change the polygon being drawn.
    TQDTriggerInstance l_outline;
    l_outline.m_lPoints = l_pPolygon->m_lPoints;
    return l_outline.NormalizeOutline();
}

Vector TfrmViewerArea::GroundPlanePoint(int a_nX, int a_nY)
{
    if (ViewCamera == nullptr) {
        return Vector{0.0f, 0.0f, 0.0f};
    }
    const int l_nHeight = GLPanel != nullptr ? GLPanel->height() : 0;
    const Vector l_vEye = ViewCamera->GetPosition();
    const Vector l_vDirection = ViewCamera->ScreenToDirection(a_nX, l_nHeight - a_nY);
    // The line from the eye through eye + direction meets z = 0 at t = -eye.z / direction.z; a
    // level ray (no crossing) gives t = 0, the eye itself.
    const float l_fDenominator = l_vDirection.z;
    const float l_fT = l_fDenominator != 0.0f ? -l_vEye.z / l_fDenominator : 0.0f;
    return Vector{l_vEye.x + l_fT * l_vDirection.x, l_vEye.y + l_fT * l_vDirection.y,
                  l_vEye.z + l_fT * l_vDirection.z};
}

void TfrmViewerArea::UpdateCursorPoint(int a_nX, int a_nY)
{
    if (ViewCamera == nullptr) {
        return;
    }
    if (HitInfo) {
        HitInfo->Set(EditMode == SelectObjects || EditMode == MoveObjects ? 0 : 1, kHitSurfacesButTriggers, 0);
    }
    const int l_nHeight = GLPanel != nullptr ? GLPanel->height() : 0;
    if (ViewCamera->Pick(a_nX, l_nHeight - a_nY, &CursorPoint, HitInfo.get()) != CHitInfo::kResultNothing) {
        return;
    }
    CursorPoint = GroundPlanePoint(a_nX, a_nY);
}
