// CQDCSelectionBox: the rectangle a game master drags on the ground with Control held, drawn in
// the area's scene while the drag lasts. The rectangle stands along the camera's horizontal axes:
// the two corners the player gave are opposite corners, the other two follow from the camera's
// yaw. The outline is an engine trigger part owned by the box, which is no trigger of the area,
// so picks look through it.
#pragma once

#include <array>
#include <cstdint>

#include "lumarin/safepointer.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"

class CLumScene;
class PartTrigger;
class Scene;

class CQDCSelectionBox {
public:
    // Opaque cyan (0xff00ffff, alpha first).
    static constexpr float kColour[4] = {0.0f, 1.0f, 1.0f, 1.0f};

    CQDCSelectionBox() = default;
    CQDCSelectionBox(const CQDCSelectionBox&) = delete;
    CQDCSelectionBox& operator=(const CQDCSelectionBox&) = delete;
    // Takes the outline out of its scene, unless the scene went first.
    ~CQDCSelectionBox();

    // The four corners, in order start, along the camera's right axis, opposite, along its forward
    // axis; the heights of the start. A camera looking straight down without a yaw uses the world
    // axes.
    static std::array<Vector, 4> Corners(const Vector& a_vStart, const Vector& a_vOpposite,
                                         const Quaternion& a_cameraOrientation);

    // Draws the rectangle anew in the scene (null: nothing is drawn, an old outline goes).
    void Show(Scene* a_pScene, const Vector& a_vStart, const Vector& a_vOpposite, const Quaternion& a_cameraOrientation);
    void Remove();
    int32_t IsShown() const { return m_pPart != nullptr ? 1 : 0; }
    PartTrigger* GetPart() const { return m_pPart; }

private:
    PartTrigger* m_pPart = nullptr;
    SafePointer<CLumScene> m_scene;
};
