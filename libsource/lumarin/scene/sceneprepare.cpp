// Frame preparation of a scene with an area: the dynamic things move in the partition, the walk
// against the view volume fills the render lists, and the grass near the camera grows its blades.
#include <cmath>

#include "lumarin/camera.h"
#include "lumarin/engineclock.h"
#include "lumarin/gob.h"
#include "lumarin/grass.h"
#include "lumarin/lightmanager.h"
#include "lumarin/lumhost.h"
#include "lumarin/maxtree.h"
#include "lumarin/nodedata.h"
#include "lumarin/part.h"
#include "lumarin/parttrigger.h"
#include "lumarin/scene.h"
#include "lumarin/scenelighting.h"
#include "lumarin/shadow.h"
#include "lumarin/tiledata.h"
#include "math3d/bsp.h"
#include "math3d/plane.h"

namespace sceneprepare_cpp {

// A revealed tile fades in over a quarter of a second.
constexpr float kRevealTime = 0.25f;
// The editor's squared grass range; the game client sets its own.
constexpr float kEditorGrassRange = 900.0f;

// The grass range pass in progress: the walk's visitor takes no context.
Vector s_vGrassEye{0.0f, 0.0f, 0.0f};
// A squared distance: the default of 900 stands for 30 units.
float s_fGrassRange = kEditorGrassRange;

// Both sources are squared ranges, so the result can be compared with squared distances directly.
float SquaredGrassRange() { return GetLumHostKind() == LumHostKind::kClient ? GetGrassRange() : kEditorGrassRange; }

// Visitor that adds the bins in range to the near list. It works from the two statics above and
// not from its arguments, so RunGrassRangePass must set them before the walk.
void CollectNearGrass(BSPNode* a_pNode, const Vector& /*a_vCentre*/, float /*a_fSquaredRadius*/)
{
    const nodedata* l_pData = a_pNode != nullptr ? static_cast<const nodedata*>(a_pNode->m_pUserData) : nullptr;
    for (int32_t i = 0; l_pData != nullptr && i < l_pData->m_grassBins.Num(); ++i) {
        CLumTriangleBin* l_pBin = l_pData->m_grassBins[i];
        const Vector l_vOffset = l_pBin->m_vCentre - s_vGrassEye;
        // Distance from the eye to the surface of the bin's sphere, 0 when the eye is inside it. A
        // centre 35 units away with radius 6 gives 29, and 29 squared is 841, so with a range of
        // 900 the bin is near although its centre is not.
        float l_fD = l_vOffset.Magnitude() - l_pBin->m_fRadius;
        l_fD = l_fD > 0.0f ? l_fD : 0.0f;
        if (l_fD * l_fD < s_fGrassRange) {
            GetNearGrassBins().Add(l_pBin);
            l_pBin->SetDistance(l_fD * l_fD);
        }
    }
}

// The node's projected shadows that the remaining planes keep; the shadow pass's switches decide
// whether the walk asks.
void CollectShadows(const nodedata& a_data, const List<Plane>* a_pPlanes)
{
    for (int32_t i = 0; i < a_data.m_shadows.Num(); ++i) {
        PartProjection* l_pProjection = a_data.m_shadows[i];
        PartShadow* l_pShadow = l_pProjection->AsShadow();
        if (l_pShadow == nullptr) {
            continue;
        }
        if (IsBoxOutside(l_pProjection->m_vBoundsMin, l_pProjection->m_vBoundsMax, a_pPlanes,
                         ProjectionCullingStart())) {
            ++GetCullingCounters().m_nShadows;
            continue;
        }
        GetVisibleShadows().Add(l_pShadow);
    }
}

// The grass within range of the camera grows its blades; what left the range lets them go.
void RunGrassRangePass(BSPNode* a_pRoot, const Vector& a_vEye)
{
    // Both values have to be set before VisitNear, since CollectNearGrass reads them.
    s_vGrassEye = a_vEye;
    s_fGrassRange = SquaredGrassRange();
    BSPNode::VisitNear(a_pRoot, a_vEye, s_fGrassRange, CollectNearGrass);
    const List<CLumTriangleBin*>& r_near = GetNearGrassBins();
    for (int32_t i = 0; i < r_near.Num(); ++i) {
        r_near[i]->BuildAll();
    }
    const List<CLumTriangleBin*>& r_previous = GetPreviousNearGrassBins();
    for (int32_t i = 0; i < r_previous.Num(); ++i) {
        // A bin that was near before and still is keeps its blades; only those missing from the
        // new list release them.
        if (r_near.IndexOf(r_previous[i]) < 0) {
            r_previous[i]->ReleaseAll();
        }
    }
}

CullingCounters s_culling;
// The plane that last rejected a box, kept for each kind of box. Neighbouring boxes tend to fail
// against the same plane, so testing it first often ends the test early. Shadows and beams share
// the projection start.
int32_t s_nMeshStart = 0;
int32_t s_nProjectionStart = 0;
int32_t s_nTriggerStart = 0;

}  // namespace sceneprepare_cpp

CullingCounters& GetCullingCounters() { return sceneprepare_cpp::s_culling; }

// Returned by reference because IsBoxOutside writes the rejecting plane back through it.
int32_t& MeshCullingStart() { return sceneprepare_cpp::s_nMeshStart; }

int32_t& ProjectionCullingStart() { return sceneprepare_cpp::s_nProjectionStart; }

int32_t& TriggerCullingStart() { return sceneprepare_cpp::s_nTriggerStart; }

// The planes' positive side is outside. With radius 2, a centre 3 units out gives 3 - 2 = 1 and is
// rejected, while one exactly 2 out gives 0 and is kept. Without planes nothing is outside. A
// sphere near a corner of the volume may be kept although it lies outside, which costs drawing
// time but never loses anything visible.
bool IsSphereOutside(const Vector& a_vCentre, float a_fRadius, const List<Plane>* a_pPlanes)
{
    for (int32_t i = 0; a_pPlanes != nullptr && i < a_pPlanes->Num(); ++i) {
        if ((*a_pPlanes)[i].Value(a_vCentre) - a_fRadius > 0.0f) {
            return true;
        }
    }
    return false;
}

// True as soon as one plane has the whole box on its outer side. r_nStartPlane is changed only on
// a rejection, so a box that is kept leaves the hint as it was.
bool IsBoxOutside(const Vector& a_vMin, const Vector& a_vMax, const List<Plane>* a_pPlanes, int32_t& r_nStartPlane)
{
    const int32_t l_nCount = a_pPlanes != nullptr ? a_pPlanes->Num() : 0;
    if (l_nCount == 0) {
        return false;
    }
    // The lists shrink as the walk goes down, so a start kept from a longer list may lie past the end.
    const int32_t l_nStart = r_nStartPlane >= 0 && r_nStartPlane < l_nCount ? r_nStartPlane : 0;
    for (int32_t k = 0; k < l_nCount; ++k) {
        // Wraps around so that each plane is tested once: with 6 planes and start 4 the order is
        // 4, 5, 0, 1, 2, 3.
        const int32_t l_nPlane = (l_nStart + k) % l_nCount;
        // The corner nearest the inside: the box's smallest plane value.
        if (BoxPlaneExtreme(a_vMin, a_vMax, (*a_pPlanes)[l_nPlane]) > 0.0f) {
            r_nStartPlane = l_nPlane;
            return true;
        }
    }
    return false;
}

// Does nothing without a partition. The order inside is fixed: flags and lists are cleared, moving
// things are filed anew, and only then does the walk read the records, so that it sees this
// frame's positions.
void Scene::PrepareFrame()
{
    BSPNode* l_pRoot = GetPartitionRoot();
    if (l_pRoot == nullptr) {
        return;
    }
    Camera* l_pCamera = GetCurrentCamera();
    m_visibleTiles.SetEmpty();
    // CollectVisible only ever sets this flag, so last frame's marks must go before the walk.
    for (int32_t i = 0; i < m_objects.Num(); ++i) {
        m_objects[i]->ClearInView();
    }
    ComputeFadePlanes();
    ProcessRelightQueue();
    ClearRenderLists();
    // Without a camera these values stand, and the lights are then collected with a far distance
    // of 0.
    float l_fNear = 0.1f;
    float l_fFar = 0.0f;
    if (l_pCamera != nullptr) {
        l_pCamera->GetNearFar(l_fNear, l_fFar);
    }
    m_pLightManager->ClearFrameLights();
    m_pLightManager->UpdateLightPositions();
    m_pLightManager->CollectLightsNear(m_vFocus, l_fFar);
    // Placing a light again takes it out of the manager's lists and back in.
    List<PartLight*> l_dynamic(m_pLightManager->GetOwnedDynamicLights());
    for (int32_t i = 0; i < l_dynamic.Num(); ++i) {
        UnplacePart(l_dynamic[i]);
        PlacePart(l_dynamic[i], nullptr);
    }
    for (int32_t i = 0; i < m_emitters.Num(); ++i) {
        PartEmitter* l_pEmitter = m_emitters[i];
        // An emitter without an object is static and stays where it was filed.
        if (l_pEmitter->GetObject() == nullptr) {
            continue;
        }
        Quaternion l_qOrientation{1.0f, 0.0f, 0.0f, 0.0f};
        // Writes the new position before the emitter is taken out. The removal merely starts its
        // search there, and PlacePart then files the emitter by the same point.
        l_pEmitter->GetWorldTransform(l_pEmitter->m_partitionPosition, l_qOrientation);
        UnplacePart(l_pEmitter);
        // No model is passed, so filing the emitter again takes no further reference.
        PlacePart(l_pEmitter, nullptr);
    }
    for (int32_t i = 0; i < m_objects.Num(); ++i) {
        if (m_objects[i]->GetModel() != nullptr) {
            UnplaceObject(m_objects[i]);
            PlaceObject(m_objects[i]);
        }
    }
    GetCullingCounters() = CullingCounters{};
    if (l_pCamera != nullptr) {
        List<Plane> l_planes;
        // A camera without a frustum yields an empty plane list, and with no planes the sphere and
        // box tests reject nothing.
        for (int i = 0; i < Camera::kPlaneCount && l_pCamera->HasFrustum() != 0; ++i) {
            l_planes.Add(l_pCamera->GetFrustumPlane(i));
        }
        BSPNode::WalkViewVolume(l_pRoot, l_pCamera->GetPosition(), l_planes, CollectVisible, this);
        if (IsGrassEnabled() != 0 && HasTriangleBinGrid() != 0) {
            // Works by distance alone, so grass behind the camera has its blades ready when the
            // view turns.
            sceneprepare_cpp::RunGrassRangePass(l_pRoot, l_pCamera->GetPosition());
        }
    }
    m_pLightManager->UpdateForPoint(m_vFocus);
    // The walk only marks objects; gathering them here lists them in the order of m_objects and
    // not in that of the tree.
    for (int32_t i = 0; i < m_objects.Num(); ++i) {
        if (m_objects[i]->IsInView() != 0) {
            GetVisibleObjects().Add(m_objects[i]);
        }
    }
    if (l_pCamera != nullptr) {
        l_pCamera->SetInView();
    }
    AdvanceFadingInTiles();
    AdvanceFadingOutTiles();
    // Without a camera the values of the last frame that had one remain.
    if (l_pCamera != nullptr) {
        m_vFrameCameraPosition = l_pCamera->GetPosition();
        m_qFrameCameraOrientation = l_pCamera->GetOrientation();
        m_fFrameCameraNear = l_fNear;
        m_fFrameCameraFar = l_fFar;
    }
}

// Called for the nodes that the walk reaches, with the scene passed through the untyped context.
// It tests the node's contents against the planes it is given, counts what fails and adds the rest
// to the render lists.
void Scene::CollectVisible(BSPNode* a_pNode, List<Plane>* a_pPlanes, void* a_pScene)
{
    nodedata* l_pData = a_pNode != nullptr ? static_cast<nodedata*>(a_pNode->m_pUserData) : nullptr;
    Scene* l_pScene = static_cast<Scene*>(a_pScene);
    if (l_pData == nullptr || l_pScene == nullptr) {
        return;
    }
    CullingCounters& r_culled = GetCullingCounters();
    // Inner nodes never report a tile, even if their record has one.
    TileData* l_pTile = a_pNode->IsLeaf() ? l_pData->m_pTile : nullptr;
    if (l_pTile != nullptr) {
        l_pScene->m_visibleTiles.Add(l_pTile);
    }
    // In this mode the walkmesh takes the place of the ordinary meshes, which DecideMeshFading
    // would otherwise handle below.
    const bool l_bWalkmeshOnly = l_pScene->m_nWalkmeshOnly != 0;
    if (l_bWalkmeshOnly && l_pData->m_pWalkmesh != nullptr) {
        if (PartTriMesh* l_pWalkmesh = l_pData->m_pWalkmesh->AsTriMesh()) {
            AddToListA(l_pWalkmesh);
        }
    }
    Camera* l_pCamera = GetCurrentCamera();
    const Vector l_vEye = l_pCamera != nullptr ? l_pCamera->GetPosition() : Vector{0.0f, 0.0f, 0.0f};
    for (int32_t i = 0; i < l_pData->m_objects.Num(); ++i) {
        Gob* l_pObject = l_pData->m_objects[i];
        // The sphere's centre is an offset in the object's own space, so it turns with the object
        // before its position is added.
        const Vector l_vOffset = RotateVectorByQuaternion(l_pObject->GetOrientation(), l_pObject->m_vSphereCentre);
        const Vector l_vCentre = l_pObject->GetPosition() + l_vOffset;
        if (IsSphereOutside(l_vCentre, l_pObject->m_fSphereRadius, a_pPlanes)) {
            ++r_culled.m_nObjects;
            continue;
        }
        l_pObject->SetInView();
        // Measured from the object's position, not from the centre of the sphere used for culling.
        l_pObject->m_fCameraDistance = (l_pObject->GetPosition() - l_vEye).Magnitude();
    }
    for (int32_t i = 0; i < l_pData->m_emitters.Num(); ++i) {
        PartEmitter* l_pEmitter = l_pData->m_emitters[i];
        if (IsSphereOutside(l_pEmitter->m_worldPosition, l_pEmitter->m_fBoundingRadius, a_pPlanes)) {
            ++r_culled.m_nEmitters;
            continue;
        }
        GetVisibleEmitters().Add(l_pEmitter);
    }
    // Only tiles that the walk reaches fade in, and hidden ones do not. A frame of 0.05 seconds
    // adds 0.05 / 0.25 = 0.2, so a tile starting at 0 is full after five such frames; the value is
    // capped at 1.
    if (l_pTile != nullptr && l_pTile->m_fFadeValue < 1.0f && l_pTile->m_nHidden == 0) {
        const float l_fReveal = l_pTile->m_fFadeValue + GetFrameTime() / sceneprepare_cpp::kRevealTime;
        l_pTile->m_fFadeValue = l_fReveal < 1.0f ? l_fReveal : 1.0f;
    }
    if (!l_bWalkmeshOnly) {
        l_pScene->DecideMeshFading(l_pData->m_meshes, a_pPlanes);
    }
    // Both switches must be on for the shadows filed in the node to be collected.
    if (GetDynamicShadowSwitch() != 0 && GetStaticShadowsSwitch() != 0) {
        sceneprepare_cpp::CollectShadows(*l_pData, a_pPlanes);
    }
    // Other hosts, such as the editor, get no triggers from this walk.
    if (GetLumHostKind() == LumHostKind::kClient) {
        for (int32_t i = 0; i < l_pData->m_triggers.Num(); ++i) {
            // Only trigger parts are filed as triggers; the kind is asked all the same.
            Part* l_pPart = l_pData->m_triggers[i];
            PartTrigger* l_pTrigger = l_pPart != nullptr ? l_pPart->AsTriggerPart() : nullptr;
            if (l_pTrigger == nullptr) {
                continue;
            }
            if (IsBoxOutside(l_pTrigger->m_vBoxMin, l_pTrigger->m_vBoxMax, a_pPlanes, TriggerCullingStart())) {
                ++r_culled.m_nTriggers;
                continue;
            }
            GetVisibleTriggers().Add(l_pTrigger);
        }
    }
    for (int32_t i = 0; i < l_pData->m_beams.Num(); ++i) {
        PartProjection* l_pBeam = l_pData->m_beams[i];
        PartBeam* l_pAsBeam = l_pBeam->AsBeam();
        if (l_pAsBeam == nullptr) {
            continue;
        }
        if (IsBoxOutside(l_pBeam->m_vBoundsMin, l_pBeam->m_vBoundsMax, a_pPlanes, ProjectionCullingStart())) {
            ++r_culled.m_nBeams;
            continue;
        }
        GetVisibleBeams().Add(l_pAsBeam);
    }
    // This list follows the view volume, while CollectNearGrass fills its own by distance, so a
    // bin can be in either, both or neither.
    for (int32_t i = 0; i < l_pData->m_grassBins.Num(); ++i) {
        CLumTriangleBin* l_pBin = l_pData->m_grassBins[i];
        if (IsSphereOutside(l_pBin->m_vCentre, l_pBin->m_fRadius, a_pPlanes)) {
            ++r_culled.m_nGrassBins;
            continue;
        }
        GetVisibleGrassBins().Add(l_pBin);
    }
}
