// CQDCWalkOrder: the player's walk order as far as the world shows it: the click marker
// "gui_walkto" at the place the creature walks to. The marker is one effect object made on the
// first order and kept: each later order restarts it at the new place instead of making another.
// It plays its impact once, looping its animation, and then leaves the scene until the next order.
#pragma once

#include <memory>

#include "math3d/vector.h"

class CQDCVisualEffectObject;
class Scene;

class CQDCWalkOrder {
public:
    static constexpr const char* kMarkerModel = "gui_walkto";

    CQDCWalkOrder();
    ~CQDCWalkOrder();
    CQDCWalkOrder(const CQDCWalkOrder&) = delete;
    CQDCWalkOrder& operator=(const CQDCWalkOrder&) = delete;

    // The marker at the point, started; in the scene unless it is null (while the player drags a
    // walk, the marker is not drawn). Null when the marker's model does not load.
    CQDCVisualEffectObject* ShowMarker(const Vector& a_vPoint, Scene* a_pScene);
    // The kept marker; null before the first order.
    CQDCVisualEffectObject* GetMarker() const { return m_pMarker.get(); }

private:
    std::unique_ptr<CQDCVisualEffectObject> m_pMarker;
};
