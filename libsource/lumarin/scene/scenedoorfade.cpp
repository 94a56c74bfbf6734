// The game client's door fade. For each door, the camera's offset from the box centre is turned
// into the door's own frame and a segment is laid from there through the centre's far side, at the
// centre's height; the face of the box it enters tells from which side the camera looks at the
// door. A camera inside the box, or one looking at a face that turns away from the focus, fades
// the door out; any other view brings it back.
#include <algorithm>

#include "lumarin/camera.h"
#include "lumarin/engineclock.h"
#include "lumarin/gob.h"
#include "lumarin/lumhost.h"
#include "lumarin/maxtree.h"
#include "lumarin/scene.h"
#include "math3d/intersect.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"

namespace scenedoorfade_cpp {

// The outward normal of a face that SegmentBoxEntryFace answers; a miss counts as the x face.
Vector FaceNormal(int a_nFace)
{
    switch (a_nFace) {
    case 1: return {-1.0f, 0.0f, 0.0f};
    case 2: return {1.0f, 0.0f, 0.0f};
    case 3: return {0.0f, -1.0f, 0.0f};
    case 4: return {0.0f, 1.0f, 0.0f};
    case 5: return {0.0f, 0.0f, -1.0f};
    case 6: return {0.0f, 0.0f, 1.0f};
    default: return {1.0f, 0.0f, 0.0f};
    }
}

}  // namespace scenedoorfade_cpp

int32_t Scene::FadeDoors()
{
    using namespace scenedoorfade_cpp;
    const List<Gob*>& r_objects = Gob::GetRegistry();
    Camera* l_pCamera = GetCurrentCamera();
    if (GetLumHostKind() != LumHostKind::kClient || l_pCamera == nullptr) {
        return r_objects.Num();
    }
    const float l_fStep = kDoorFadeRate * GetFrameTime();
    const Vector l_vCamera = l_pCamera->m_position;
    for (int32_t i = 0; i < r_objects.Num(); ++i) {
        Gob* l_pObject = r_objects[i];
        const Model* l_pModel = l_pObject->GetModel();
        if (l_pModel == nullptr || l_pModel->m_nClassification != Model::kClassDoor) {
            continue;
        }
        const Vector& r_vMin = l_pObject->m_vBoundsMin;
        const Vector& r_vMax = l_pObject->m_vBoundsMax;
        const Vector l_vCentre = (r_vMin + r_vMax) * 0.5f;
        const Vector l_vTurnedCentre = RotateVectorByQuaternion(l_pObject->m_orientation, l_vCentre);
        const Vector l_vWorldCentre = l_vTurnedCentre + l_pObject->m_position;
        const Vector l_vLocal =
            RotateVectorByQuaternion(l_pObject->m_orientation.Inverse(), l_vCamera - l_vWorldCentre);
        const Vector l_vStart{l_vLocal.x, l_vLocal.y, l_vTurnedCentre.z};
        const Vector l_vEnd{2.0f * l_vTurnedCentre.x - l_vLocal.x, 2.0f * l_vTurnedCentre.y - l_vLocal.y,
                            l_vTurnedCentre.z};
        const int l_nFace = SegmentBoxEntryFace(l_vStart, l_vEnd, r_vMin, r_vMax);
        float l_fFade = l_pObject->m_fDoorAlpha;
        if (l_nFace == -1) {
            l_fFade -= l_fStep;
        } else {
            const Vector l_vNormal = RotateVectorByQuaternion(l_pObject->m_orientation, FaceNormal(l_nFace));
            const Vector l_vToFocus = NormalizeVector(m_vFocus - l_vWorldCentre);
            l_fFade += DotProduct(l_vNormal, l_vToFocus) > kDoorFacingThreshold ? l_fStep : -l_fStep;
        }
        l_pObject->m_fDoorAlpha = std::clamp(l_fFade, kDoorFadeFloor, kDoorFadeCeiling);
    }
    return r_objects.Num();
}
