// Drawing the objects of a flat scene (the GUI's layers) with fewer texture changes: an object may
// be drawn before an earlier one only where the two cannot touch the same pixel, so the picture
// stays the one that list order gives, while objects of one texture come together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "math3d/quaternion.h"
#include "math3d/vector.h"

class Gob;

// Where an object draws, as the columns and rows of the pixels whose centres it may cover (an
// empty range when the last is before the first), and the texture it draws with first. An area
// that is not known (an object whose drawing is not described by its meshes and text) keeps the
// object in its place: nothing passes it, and it passes nothing.
struct DrawArea {
    bool m_bKnown = false;
    int32_t m_nFirstColumn = 0;
    int32_t m_nLastColumn = -1;
    int32_t m_nFirstRow = 0;
    int32_t m_nLastRow = -1;
    uint32_t m_nTexture = 0;
};

// The order to draw a_areas in (indices into it): the first a_nFixed in list order, then each
// time the earliest object that no earlier undrawn one may share a pixel with, or, among those,
// the earliest of the texture drawn last. Objects that may share a pixel keep their list order.
void OrderDrawsByTexture(const std::vector<DrawArea>& a_areas, size_t a_nFixed, std::vector<int32_t>& r_order);

// The view an orthographic camera draws: its placement and its pixels per world unit.
struct OrthographicView {
    Vector m_vPosition{0.0f, 0.0f, 0.0f};
    Quaternion m_qOrientation{1.0f, 0.0f, 0.0f, 0.0f};
    float m_fPixelsPerUnit = 100.0f;
};

// The pixels a_object may cover in a_view, without multisampling. Only plain meshes and text are
// described; anything else leaves the area unknown.
DrawArea ObjectDrawArea(Gob& a_object, const OrthographicView& a_view);
