// Frame preparation of a scene with an area: the dynamic things move in the partition, the walk
// against the view volume fills the render lists, and the grass near the camera grows its blades.
#include "lumarin/scene.h"

#include "math3d/plane.h"

namespace sceneprepare_cpp {

CullingCounters s_culling;
int32_t s_nMeshStart = 0;
int32_t s_nProjectionStart = 0;
int32_t s_nTriggerStart = 0;

}  // namespace sceneprepare_cpp

CullingCounters& GetCullingCounters() { return sceneprepare_cpp::s_culling; }

int32_t& MeshCullingStart() { return sceneprepare_cpp::s_nMeshStart; }

int32_t& ProjectionCullingStart() { return sceneprepare_cpp::s_nProjectionStart; }

int32_t& TriggerCullingStart() { return sceneprepare_cpp::s_nTriggerStart; }

bool IsSphereOutside(const Vector& a_vCentre, float a_fRadius, const List<Plane>* a_pPlanes)
{
    for (int32_t i = 0; a_pPlanes != nullptr && i < a_pPlanes->Num(); ++i) {
        if ((*a_pPlanes)[i].Value(a_vCentre) - a_fRadius > 0.0f) {
            return true;
        }
    }
    return false;
}

bool IsBoxOutside(const Vector& a_vMin, const Vector& a_vMax, const List<Plane>* a_pPlanes, int32_t& r_nStartPlane)
{
    const int32_t l_nCount = a_pPlanes != nullptr ? a_pPlanes->Num() : 0;
    if (l_nCount == 0) {
        return false;
    }
    // The lists shrink as the walk goes down, so a start kept from a longer list may lie past the end.
    const int32_t l_nStart = r_nStartPlane >= 0 && r_nStartPlane < l_nCount ? r_nStartPlane : 0;
    for (int32_t k = 0; k < l_nCount; ++k) {
        const int32_t l_nPlane = (l_nStart + k) % l_nCount;
        // The corner nearest the inside: the box's smallest plane value.
        if (BoxPlaneExtreme(a_vMin, a_vMax, (*a_pPlanes)[l_nPlane]) > 0.0f) {
            r_nStartPlane = l_nPlane;
            return true;
        }
    }
    return false;
}

void Scene::PrepareFrame()
{
    // Waits for the area partition.
}
