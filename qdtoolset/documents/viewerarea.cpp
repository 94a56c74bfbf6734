/*
 * Tests a line segment against a scene and, when the exact segment meets nothing, retries with up
 * to four slightly shifted copies until one hits.
 */
#include "qdtoolset/viewerarea.h"

#include "lumarin/hitinfo.h"
#include "lumarin/scene.h"
#include "math3d/vector.h"

int TfrmViewerArea::SegmentHitsScene(CLumScene* a_pScene, const Vector& a_vStart, const Vector& a_vEnd, Vector& r_vHit,
                                     CHitInfo& r_hitInfo)
{
    r_hitInfo.Reset();
    if (a_pScene == nullptr) {
        return CHitInfo::kResultNothing;
    }
    int l_nKind = a_pScene->HitCheck(a_vStart, a_vEnd, &r_vHit, &r_hitInfo);
    static constexpr float kJitter[4][2] = {{0.04f, 0.1f}, {-0.1f, -0.04f}, {0.04f, -0.1f}, {-0.04f, 0.1f}};
    for (int i = 0; i < 4 && l_nKind == CHitInfo::kResultNothing; ++i) {
        // Both ends move alike, so a retry keeps the segment's direction and length.
        const Vector l_vShift{kJitter[i][0], kJitter[i][1], 0.0f};
        l_nKind = a_pScene->HitCheck(a_vStart + l_vShift, a_vEnd + l_vShift, &r_vHit, &r_hitInfo);
    }
    return l_nKind;
}
