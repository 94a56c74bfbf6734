// PartTrigger: the game client's trigger area, a flat polygon laid on the ground along a client
// object's outline, optionally with a wall band around its edge. Its main job is picking: the scene
// files it under its box among its trigger parts, and a ray test that asks for trigger parts (bit 30
// of the request's mask) and passes through one of its triangles reports the part's owner. It also
// draws itself: flat, as its outline and a translucent fill (Render), or, once its walls are shown,
// as a closed volume whose inside the scene tints through the stencil buffer in one of two passes
// (kind 0 before the objects, kind 1 after them). Only the game client makes such parts; the module
// editor has none, so its trigger passes draw nothing.
//
// The triangles come from the outline by cutting off, again and again, the corner at the vertex of
// smallest x. The inside test of that cut is one-sided (lumarin/hitinfo.h, math3d/intersect.h), so
// only outlines that run counter-clockwise seen from above are cut soundly and hit by rays from
// above; a clockwise outline still gets its fan of triangles, all facing down.
//
// Ownership: the part owns its point lists; the scene and the owner only point at it. The owner is
// the caller's and never touched. Engine thread only.
#pragma once

#include <cstdint>

#include "lumarin/part.h"
#include "math3d/list.h"
#include "math3d/vector.h"

class Scene;
struct MdlNode;

class PartTrigger : public Part {
public:
    // A part on the "trigger" node: white and opaque, no walls, kind 0, not pulsing, empty, the
    // style white at half alpha.
    PartTrigger();
    // Leaves the scene's render lists first, so that no frame draws a dead part.
    ~PartTrigger() override;

    PartTrigger* AsTriggerPart() override { return this; }
    // The segment against the triangles, in list order, when the request asks for trigger parts and
    // the segment meets the box; the first triangle hit moves r_end to the crossing, copies it to
    // r_pPoint (when given), puts the owner into the request and bit 30 alone into its result kind.
    // The scale is not used: trigger parts hold world points.
    int HitTest(const Vector& a_start, Vector& r_end, Vector* r_pPoint, CHitInfo* a_pHitInfo, float a_fScale) override;
    // The outline as one closed line and the triangles blended over the ground, in the colour,
    // in the current matrices; nothing while the colour's alpha is 0.
    void Render() override;
    // The wall band as one strip, then the top and the bottom ring, each a polygon, in the current
    // colour and state: a closed volume, faces counter-clockwise seen from outside for an outline
    // that runs counter-clockwise.
    virtual void DrawVolume();

    // Cuts the polygon of the outline points of the indices into triangles appended to the
    // triangle list.
    void Triangulate(List<int32_t> a_indices);
    // Keeps the values; with show set and at least two outline points the wall band runs the
    // absolute half height above and below the outline and the box becomes the band's.
    int BuildWalls(uint8_t a_nShow, float a_fHalfHeight, uint8_t a_nValue);

    // Red, green, blue, alpha of Render.
    float m_aColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // World box, for the view walk, the partition and the hit test.
    Vector m_vBoxMin{0.0f, 0.0f, 0.0f};
    Vector m_vBoxMax{0.0f, 0.0f, 0.0f};
    // World points of the outline, in order.
    List<Vector> m_outline;
    // The wall band: a triangle strip, its upper edge in the outline's order, its lower edge in
    // reverse order.
    List<Vector> m_wallStrip;
    List<Vector> m_topRing;
    List<Vector> m_bottomRing;
    // Reported by hit tests; not owned.
    void* m_pOwner = nullptr;
    // The last show flag given to BuildWalls; 1: the scene draws the part as a tinted volume, 0: as
    // its outline.
    uint8_t m_nVolume = 0;
    // Absolute value of the last half height given to BuildWalls.
    float m_fHalfHeight = 0.0f;
    // The last value given to BuildWalls: which volume pass draws the part, 0 or 1.
    uint8_t m_nPassKind = 0;
    // The style its owner gives: red, green, blue and alpha of the volume's tint, ...
    float m_aStyleColour[4] = {1.0f, 1.0f, 1.0f, 0.5f};
    // ... while set, the tint's alpha swings with the scene's trigger phase at the pulse rate.
    uint8_t m_nPulse = 0;
    float m_fPulseRate = 1.0f;
    // World points, three per triangle, of the flat polygon.
    List<Vector> m_triangles;
};

// The "trigger" node every trigger part is made on, named "trigger"; made on first use, never freed.
MdlNode* GetTriggerNodePrototype();

// A new trigger part of the count points in order. With keepHeights 0 each point is laid on what
// the scene's ray test finds straight below it (every kind but trigger parts), and raised by 0.01;
// with keepHeights nonzero the points are taken as they are. The colour (4 floats, null: all 0) and
// the owner are stored, the outline cut into triangles, and the part is placed in the scene (null:
// none). A negative count, or null points, give an empty part. The caller owns the part.
PartTrigger* CreateTriggerPart(Scene* a_pScene, const Vector* a_pPoints, int32_t a_nCount, int32_t a_nKeepHeights,
                               const float* a_pColour, void* a_pOwner);
// The tint colour (3 floats; null keeps it), its alpha, the pulse flag and the pulse rate.
void SetTriggerPartStyle(PartTrigger* a_pPart, const float* a_pColour, float a_fAlpha, uint8_t a_nFlag,
                         float a_fValue);
// PartTrigger::BuildWalls; 0 for a null part.
int BuildTriggerPartWalls(PartTrigger* a_pPart, uint8_t a_nShow, float a_fHalfHeight, uint8_t a_nValue);
// Takes the part out of the scene's partition (either may be null).
void RemoveTriggerPart(Scene* a_pScene, PartTrigger* a_pPart);
// Deletes the part; null is allowed.
void DeleteTriggerPart(PartTrigger* a_pPart);
