// Geometry fading: the upper meshes of the tiles between the camera and the character it follows
// fade out, and the caps of those tiles are swapped in while they are not opaque.
#include <cmath>

#include "lumarin/behavior.h"
#include "lumarin/camera.h"
#include "lumarin/engineclock.h"
#include "lumarin/material.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "lumarin/tiledata.h"

namespace scenefading_cpp {

// Below this share of the view direction in the horizontal plane the camera looks down too
// steeply for a fade plane to mean anything.
constexpr float kMinimumHorizontalShare = 0.4f;
// Scales the horizontal part of the view direction, which is not normalised again, so the real
// half width lies between 0.4 and 1.0.
constexpr float kSidePlaneHalfWidth = 1.0f;
// The share of the way from camera to target that is left over, on the target's side, where the
// two side planes meet.
constexpr float kSidePlaneFraction = 0.3333f;
constexpr float kFadePlaneOffset = 0.0f;
// Compared with a timer that sums frame times; a tile has to stay on one side this long before its
// alpha moves.
constexpr float kFadeDelay = 0.1f;
constexpr float kFadeTime = 0.25f;

// A mesh without material goes under name 0 instead of being dropped.
int32_t GLNameOf(PartTriMesh* a_pMesh)
{
    return a_pMesh->m_pMaterial != nullptr ? a_pMesh->m_pMaterial->GetGLName() : 0;
}

void AddToListB(PartTriMesh* a_pMesh) { GetFadingMeshBuckets().Add(GLNameOf(a_pMesh), a_pMesh); }

void AddToListBWithShadows(PartTriMesh* a_pMesh)
{
    AddToListB(a_pMesh);
    GetShadowReceivers().Add(a_pMesh);
}

void MeshWorldBox(const PartTriMesh* a_pMesh, Vector& r_vMin, Vector& r_vMax)
{
    r_vMin = a_pMesh->m_vWorldBoxMin;
    r_vMax = a_pMesh->m_vWorldBoxMax;
}

// The plane through a_vPoint, positive on the side the normal points to; IsBoxBeyondPlaneXY relies
// on that sign.
Plane SidePlane(const Vector& a_vNormal, const Vector& a_vPoint)
{
    const Vector l_vNormal = NormalizeVector(a_vNormal);
    return Plane{l_vNormal, -DotProduct(l_vNormal, a_vPoint)};
}

}  // namespace scenefading_cpp

// Sets the camera's planes from the line between it and the object it follows. State 2 means the
// planes are valid, state 1 that there are none, and DecideMeshFading in mode 1 then treats meshes
// as not fading. With the camera at (0,0,8) and the target at (6,0,0) the direction is
// (0.6,0,-0.8), its horizontal share 0.6 passes, and the fade plane becomes x - 6 = 0.
void Scene::ComputeFadePlanes()
{
    Camera* l_pCamera = GetCurrentCamera();
    CLumBehavior* l_pBehavior = l_pCamera != nullptr ? l_pCamera->GetAttachBehavior(-1) : nullptr;
    CLumBehaviorCameraFollow* l_pFollow = l_pBehavior != nullptr ? l_pBehavior->AsCameraFollow() : nullptr;
    CLumObject* l_pTarget = l_pFollow != nullptr ? l_pFollow->m_target.Get() : nullptr;
    // A follow behaviour whose target died has nothing to measure against either.
    if (l_pTarget == nullptr) {
        m_nFadePlanesState = 1;
        return;
    }
    const Vector l_vTarget = l_pTarget->GetPosition();
    const Vector l_vCamera = l_pCamera->GetPosition();
    Vector l_vD = l_vTarget - l_vCamera;
    Vector l_vE = NormalizeVector(l_vD);
    const float l_fH = std::sqrt(l_vE.x * l_vE.x + l_vE.y * l_vE.y);
    if (l_fH < scenefading_cpp::kMinimumHorizontalShare) {
        m_nFadePlanesState = 1;
        return;
    }
    // Flattened only after l_fH is taken. l_vE now has length l_fH, not 1, which is why l_vU
    // divides by it; the test above keeps that divisor at 0.4 or more.
    l_vD.z = 0.0f;
    l_vE.z = 0.0f;
    const Vector l_vUp{0.0f, 0.0f, 1.0f};
    const Vector l_vA1 = Vector{-l_vE.y, l_vE.x, 0.0f} * scenefading_cpp::kSidePlaneHalfWidth;
    const Vector l_vA2 = l_vA1 * -1.0f;
    const Vector l_vM = l_vD * (1.0f - scenefading_cpp::kSidePlaneFraction);
    // Both planes are upright and run from a point beside the camera to the common point l_vM. The
    // operands of the second cross product are swapped so that both normals point out of the
    // wedge.
    const Plane l_side1 = scenefading_cpp::SidePlane(CrossProduct(l_vUp, l_vM - l_vA1), l_vCamera + l_vA1);
    const Plane l_side2 = scenefading_cpp::SidePlane(CrossProduct(l_vM - l_vA2, l_vUp), l_vCamera + l_vA2);
    const float l_aFirst[4] = {l_side1.n.x, l_side1.n.y, l_side1.n.z, l_side1.d};
    const float l_aSecond[4] = {l_side2.n.x, l_side2.n.y, l_side2.n.z, l_side2.d};
    l_pCamera->SetHostValues(l_aFirst, l_aSecond);
    const Vector l_vU{l_vE.x / l_fH, l_vE.y / l_fH, 0.0f};
    const Vector l_vF = l_vTarget - l_vD * scenefading_cpp::kFadePlaneOffset;
    // Positive beyond the target as seen from the camera, so whatever lies wholly behind the
    // target does not fade.
    l_pCamera->SetFadePlane(Plane{l_vU, -DotProduct(l_vU, l_vF)});
    m_nFadePlanesState = 2;
}

// Height is ignored, which suits the fade plane because its normal has no z part. With the plane x
// - 6 = 0, a box from x = 7 to 9 is beyond it, while one from 5 to 7 is not.
bool IsBoxBeyondPlaneXY(const Vector& a_vMin, const Vector& a_vMax, const Plane& a_plane)
{
    const float l_aX[4] = {a_vMin.x, a_vMax.x, a_vMin.x, a_vMax.x};
    const float l_aY[4] = {a_vMin.y, a_vMax.y, a_vMax.y, a_vMin.y};
    for (int i = 0; i < 4; ++i) {
        // A corner exactly on the plane counts as not beyond.
        if (!(a_plane.n.x * l_aX[i] + a_plane.n.y * l_aY[i] + a_plane.d > 0.0f)) {
            return false;
        }
    }
    return true;
}

// Sorts each mesh into the opaque list, the fading buckets or neither. Mode 4 fades out the tiles
// of all meshes marked for it, whatever the camera sees; mode 1 asks ClassifyTileFade and needs
// valid planes.
void Scene::DecideMeshFading(const List<PartTriMesh*>& a_meshes, const List<Plane>* a_pPlanes)
{
    const int32_t l_nMode = GetFadeMode();
    const bool l_bFading = l_nMode == 4 || (l_nMode == 1 && m_nFadePlanesState == 2);
    for (int32_t i = 0; i < a_meshes.Num(); ++i) {
        PartTriMesh* l_pMesh = a_meshes[i];
        TileData* l_pTile = l_pMesh->m_pTileData;
        // A mesh of no tile has no alpha to fade with: it is drawn as the other meshes are.
        const bool l_bFadingMesh = l_bFading && l_pMesh->m_nTileFade == 1 && l_pTile != nullptr;
        if (l_bFadingMesh && l_nMode == 4) {
            GetFadingOutTiles().AddUnique(l_pTile);
            if (l_pTile->m_fUpperAlpha > 0.0f) {
                scenefading_cpp::AddToListBWithShadows(l_pMesh);
            }
            continue;
        }
        // The first mesh of an undecided tile settles the state for its other meshes too. This
        // stands before the culling test, so a tile is entered for fading even when this mesh is
        // culled.
        if (l_bFadingMesh && l_pTile->m_nFadeState == TileData::kFadeUndecided) {
            l_pTile->m_nFadeState = ClassifyTileFade(l_pMesh);
        }
        Vector l_vMin;
        Vector l_vMax;
        scenefading_cpp::MeshWorldBox(l_pMesh, l_vMin, l_vMax);
        if (IsBoxOutside(l_vMin, l_vMax, a_pPlanes, MeshCullingStart())) {
            ++GetCullingCounters().m_nMeshes;
            continue;
        }
        // A tile that starts to fade leaves the opaque list while its alpha is still 1, and one
        // coming back returns only once it has reached 1. At alpha 0 the mesh goes into no list.
        if (!l_bFadingMesh) {
            AddToListA(l_pMesh);
        } else if (l_pTile->m_nFadeState != TileData::kFadeFading && l_pTile->m_fUpperAlpha >= 1.0f) {
            AddToListA(l_pMesh);
        } else if (l_pTile->m_fUpperAlpha > 0.0f) {
            scenefading_cpp::AddToListBWithShadows(l_pMesh);
        }
    }
}

// One marked part that is not wholly beyond the fade plane is enough to fade the whole tile.
// Without a camera the loop does not run and the tile counts as not fading.
int32_t ClassifyTileFade(PartTriMesh* a_pMesh)
{
    TileData* l_pTile = a_pMesh->m_pTileData;
    if (l_pTile == nullptr) {
        return TileData::kFadeNotFading;
    }
    Camera* l_pCamera = GetCurrentCamera();
    bool l_bReaches = false;
    for (int32_t i = 0; l_pCamera != nullptr && i < l_pTile->m_parts.Num() && !l_bReaches; ++i) {
        PartTriMesh* l_pPart = l_pTile->m_parts[i] != nullptr ? l_pTile->m_parts[i]->AsTriMesh() : nullptr;
        if (l_pPart == nullptr || l_pPart->m_nTileFade != 1) {
            continue;
        }
        Vector l_vMin;
        Vector l_vMax;
        scenefading_cpp::MeshWorldBox(l_pPart, l_vMin, l_vMax);
        l_bReaches = !IsBoxBeyondPlaneXY(l_vMin, l_vMax, l_pCamera->GetFadePlane());
    }
    if (l_bReaches) {
        GetFadingOutTiles().AddUnique(l_pTile);
        return TileData::kFadeFading;
    }
    GetFadingInTiles().AddUnique(l_pTile);
    return TileData::kFadeNotFading;
}

void AddToListA(PartTriMesh* a_pMesh)
{
    // Dangly meshes are advanced here, so one that is culled or fading is not updated by this
    // pass.
    if (a_pMesh->AsDanglyMesh() != nullptr) {
        a_pMesh->Update(GetFrameTime());
    }
    GetStaticMeshBuckets().Add(scenefading_cpp::GLNameOf(a_pMesh), a_pMesh);
    GetShadowReceivers().Add(a_pMesh);
}

void AddToListC(PartTriMesh* a_pMesh) { GetPlainTileMeshes().Add(a_pMesh); }

// The timer runs upwards from 0 here and downwards in AdvanceFadingInTiles; its sign tells which
// way the tile was last heading. With frames of 0.04 the timer reads 0.04, 0.08, 0.12, so the
// third call is the first to lower the alpha, from 1 to 0.84.
void AdvanceFadingOutTiles()
{
    const float l_fElapsed = GetFrameTime();
    List<TileData*>& r_tiles = GetFadingOutTiles();
    for (int32_t i = 0; i < r_tiles.Num(); ++i) {
        TileData* l_pTile = r_tiles[i];
        if (!(l_pTile->m_fFadeTimer > scenefading_cpp::kFadeDelay)) {
            // A negative value is left from fading in; the delay starts afresh.
            if (l_pTile->m_fFadeTimer < 0.0f) {
                l_pTile->m_fFadeTimer = 0.0f;
            }
            l_pTile->m_fFadeTimer += l_fElapsed;
        }
        if (l_pTile->m_fFadeTimer > scenefading_cpp::kFadeDelay) {
            const float l_fAlpha = l_pTile->m_fUpperAlpha - l_fElapsed / scenefading_cpp::kFadeTime;
            // Only the pending value is written. CollectFadingTileMeshes reads m_fUpperAlpha, also
            // that of other tiles, and so does not depend on the order of the list.
            l_pTile->m_fPendingUpperAlpha = l_fAlpha < 0.0f ? 0.0f : l_fAlpha;
        }
        CollectFadingTileMeshes(l_pTile);
    }
}

// The mirror of AdvanceFadingOutTiles: the delay has passed once the timer is below -kFadeDelay,
// and the pending alpha climbs to 1 at most.
void AdvanceFadingInTiles()
{
    const float l_fElapsed = GetFrameTime();
    List<TileData*>& r_tiles = GetFadingInTiles();
    for (int32_t i = 0; i < r_tiles.Num(); ++i) {
        TileData* l_pTile = r_tiles[i];
        if (!(l_pTile->m_fFadeTimer < -scenefading_cpp::kFadeDelay)) {
            if (l_pTile->m_fFadeTimer > 0.0f) {
                l_pTile->m_fFadeTimer = 0.0f;
            }
            l_pTile->m_fFadeTimer -= l_fElapsed;
        }
        if (l_pTile->m_fFadeTimer < -scenefading_cpp::kFadeDelay) {
            const float l_fAlpha = l_pTile->m_fUpperAlpha + l_fElapsed / scenefading_cpp::kFadeTime;
            l_pTile->m_fPendingUpperAlpha = l_fAlpha > 1.0f ? 1.0f : l_fAlpha;
        }
        CollectFadingTileMeshes(l_pTile);
    }
}

void CollectFadingTileMeshes(TileData* a_pTile)
{
    if (a_pTile->m_fUpperAlpha >= 1.0f) {
        return;
    }
    for (int32_t i = 0; i < a_pTile->m_tileFade2Meshes.Num(); ++i) {
        AddToListC(a_pTile->m_tileFade2Meshes[i]);
    }
    for (int32_t i = 0; i < a_pTile->m_secondMeshes.Num(); ++i) {
        PartTriMesh* l_pMesh = a_pTile->m_secondMeshes[i];
        // A second mesh may belong to another tile, so that tile's alpha decides: opaque goes to
        // the plain list, partly faded to the buckets without receiving shadows, and fully faded
        // is left out.
        const float l_fOwnAlpha = l_pMesh->m_pTileData != nullptr ? l_pMesh->m_pTileData->m_fUpperAlpha : 1.0f;
        if (l_fOwnAlpha >= 1.0f) {
            AddToListC(l_pMesh);
        } else if (l_fOwnAlpha > 0.0f) {
            scenefading_cpp::AddToListB(l_pMesh);
        }
    }
}
