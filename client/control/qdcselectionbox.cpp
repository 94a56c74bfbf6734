/*
 * Shows a rectangle dragged on the ground as a trigger part in a scene, its sides lined up with
 * the camera. Show gets the four points from Corners and builds the part from them. At most one
 * part is held: Show takes down the old one first, and the destructor does the same through
 * Remove.
 */
#include "clientcontrol/qdcselectionbox.h"

#include <utility>

#include "lumarin/parttrigger.h"
#include "lumarin/scene.h"

CQDCSelectionBox::~CQDCSelectionBox() { Remove(); }

std::array<Vector, 4> CQDCSelectionBox::Corners(const Vector& a_vStart, const Vector& a_vOpposite,
                                                const Quaternion& a_cameraOrientation)
{
    // The camera's right axis laid flat: the first column of its rotation.
    const float l_fX = a_cameraOrientation.x;
    const float l_fY = a_cameraOrientation.y;
    const float l_fZ = a_cameraOrientation.z;
    const float l_fW = a_cameraOrientation.w;
    Vector l_vRight{1.0f - 2.0f * (l_fY * l_fY + l_fZ * l_fZ), 2.0f * (l_fX * l_fY + l_fW * l_fZ), 0.0f};
    // A right axis that points straight up or down has no flat part to normalize, so the world's x
    // axis stands in.
    if (l_vRight.x * l_vRight.x + l_vRight.y * l_vRight.y < 1e-12f) {
        l_vRight = Vector{1.0f, 0.0f, 0.0f};
    }
    l_vRight.Normalize();
    const Vector l_vForward{-l_vRight.y, l_vRight.x, 0.0f};
    const float l_fDx = a_vOpposite.x - a_vStart.x;
    const float l_fDy = a_vOpposite.y - a_vStart.y;
    // With the right axis at (1, 0), a drag from (1, 1) to (4, 3) gives 3 along and 2 across, so
    // the corners are (1, 1), (4, 1), (4, 3) and (1, 3).
    const float l_fAlong = l_fDx * l_vRight.x + l_fDy * l_vRight.y;
    const float l_fAcross = l_fDx * l_vForward.x + l_fDy * l_vForward.y;
    return {a_vStart,
            Vector{a_vStart.x + l_vRight.x * l_fAlong, a_vStart.y + l_vRight.y * l_fAlong, a_vStart.z},
            Vector{a_vOpposite.x, a_vOpposite.y, a_vStart.z},
            Vector{a_vStart.x + l_vForward.x * l_fAcross, a_vStart.y + l_vForward.y * l_fAcross, a_vStart.z}};
}

void CQDCSelectionBox::Show(Scene* a_pScene, const Vector& a_vStart, const Vector& a_vOpposite,
                            const Quaternion& a_cameraOrientation)
{
    Remove();
    if (a_pScene == nullptr) {
        return;
    }
    std::array<Vector, 4> l_aCorners = Corners(a_vStart, a_vOpposite, a_cameraOrientation);
    // The outline's cut wants its points counter-clockwise seen from above.
    const float l_fCross = (l_aCorners[1].x - l_aCorners[0].x) * (l_aCorners[2].y - l_aCorners[0].y) -
                           (l_aCorners[1].y - l_aCorners[0].y) * (l_aCorners[2].x - l_aCorners[0].x);
    // A drag from (1, 1) to (-2, 3) gives -6 here; swapping the two side corners reverses the
    // order and keeps the dragged ones in place.
    if (l_fCross < 0.0f) {
        std::swap(l_aCorners[1], l_aCorners[3]);
    }
    // Laid on the ground below each corner. The box is its owner: no trigger of the area, so
    // picks pass through it.
    m_pPart = CreateTriggerPart(a_pScene, l_aCorners.data(), 4, 0, kColour, this);
    m_scene.Assign(a_pScene);
}

void CQDCSelectionBox::Remove()
{
    if (m_pPart == nullptr) {
        return;
    }
    // If the scene is already gone, only the part itself is left to delete.
    if (CLumScene* l_pScene = m_scene.Get()) {
        RemoveTriggerPart(static_cast<Scene*>(l_pScene), m_pPart);
    }
    DeleteTriggerPart(m_pPart);
    m_pPart = nullptr;
    m_scene.Assign(nullptr);
}
