// What the engine scene does not show by itself: door arrows, trigger and encounter outlines with
// the spawn points, sound ranges, walk routes, the translucent ghosts that follow the cursor, and
// the 3D sound listener that moves with the camera. Also the two transforms between a tile's own
// frame and the world.
#include <QApplication>
#include <QCursor>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "lumarin/camera.h"
#include "lumarin/hitinfo.h"
#include "lumarin/lightmanager.h"
#include "lumarin/lumobject.h"
#include "lumarin/scene.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "platform/gldispatch.h"
#include "qdtoolset/area.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/openglpanel.h"
#include "qdtoolset/qdtclassdef.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/viewerarea.h"
#include "sound/tavsound.h"
#include "tavbase/tavbase.h"

namespace instanceoverlay_cpp {

// Outline colours as red, green and blue from 0 to 1. Where a kind has a second, Selected colour,
// that one is the lighter of the pair, so a new kind should keep the same relation to stay
// readable.
const Vector kTrigger{0.4f, 0.4f, 1.0f};
const Vector kTriggerSelected{0.8f, 0.8f, 1.0f};
const Vector kEncounter{0.75f, 0.4f, 1.0f};
const Vector kEncounterSelected{0.95f, 0.8f, 1.0f};
const Vector kSound{0.4f, 0.7f, 1.0f};
const Vector kSoundSelected{0.8f, 0.85f, 1.0f};
const Vector kDoor{0.35f, 0.7f, 0.8f};
const Vector kDoorSelected{0.5f, 0.95f, 1.0f};
const Vector kRoute{1.0f, 1.0f, 1.0f};
const Vector kListener{0.75f, 0.75f, 0.75f};
constexpr float kPi = 3.14159265358979f;
// Added to the height of the ground point in UpdateSoundListener before that point is blended
// towards the camera, so it is not the listener's final height above the ground.
constexpr float kListenerHeight = 1.8f;
// Tags of the module are at most this long; a route prefix never grows past it.
constexpr size_t kMaxTag = 32;

// Compares addresses, not contents: two instances with equal data count as different. The search
// is linear, which matters where it runs once per drawn instance.
bool Contains(const std::vector<TQDBase*>& a_list, const TQDBase* a_pInstance)
{
    return std::find(a_list.begin(), a_list.end(), a_pInstance) != a_list.end();
}

// The result borrows its pointers and the unique_ptrs keep ownership, so it must not outlive the
// list or a removal from it. The drawing code builds it afresh for each call.
template <class T>
std::vector<TQDBase*> AsBases(const std::vector<std::unique_ptr<T>>& a_list)
{
    std::vector<TQDBase*> l_bases;
    for (const auto& l_p : a_list) {
        l_bases.push_back(l_p.get());
    }
    return l_bases;
}

// Uses the half-angle form with the scalar part first. The axis has to be of unit length, or the
// result is no pure rotation. A quarter turn about z gives about (0.707, 0, 0, 0.707).
Quaternion TurnAbout(const Vector& a_vAxis, float a_fRadians)
{
    const float s = std::sin(a_fRadians * 0.5f);
    return Quaternion{std::cos(a_fRadians * 0.5f), a_vAxis.x * s, a_vAxis.y * s, a_vAxis.z * s};
}

// Quarter turns of a tile, exact in x and y.
void TurnQuarters(int32_t a_nQuarters, float a_fX, float a_fY, float& r_fX, float& r_fY)
{
    // The remainder of a negative number is negative in C++, so 4 is added and the remainder taken
    // again. For -1 this gives -1, then 3, then 3, which is the turn that undoes 1.
    // WorldToTileLocal relies on this when it passes a negated turn.
    switch (((a_nQuarters % 4) + 4) % 4) {
    case 1:
        // One quarter is counterclockwise seen from above: (1, 0) becomes (0, 1). Swapping and
        // negating avoids the rounding that sine and cosine would bring.
        r_fX = -a_fY;
        r_fY = a_fX;
        break;
    case 2:
        r_fX = -a_fX;
        r_fY = -a_fY;
        break;
    case 3:
        r_fX = a_fY;
        r_fY = -a_fX;
        break;
    default:
        r_fX = a_fX;
        r_fY = a_fY;
        break;
    }
}

// Gives an empty text, not null, for a null instance, one that is no TQDObject, or a tag without
// text. WalkRouteOf builds std::string from the result, which must not be done from null.
const char* TagText(const TQDBase* a_pInstance)
{
    const auto* l_pObject = dynamic_cast<const TQDObject*>(a_pInstance);
    return l_pObject != nullptr && l_pObject->Tag.CStr() != nullptr ? l_pObject->Tag.CStr() : "";
}

}  // namespace instanceoverlay_cpp

// Changes the point and the orientation in place. The point is turned about the tile's centre and
// then moved to its cell, 10 units wide with the origin in the middle. With Orientation 1, row 2
// and column 3, the point (5, 0) turns to (0, 5) and lands at (35, 30). A null tile counts as
// unturned and at height 0, but the shift to the cell still applies.
void TfrmViewerArea::TileLocalToWorld(const TAreaTile* a_pTile, int32_t a_nRow, Quaternion& r_qOrientation,
                                      Vector& r_vPoint, int32_t a_nColumn) const
{
    const int32_t l_nTurn = a_pTile != nullptr ? a_pTile->Orientation : 0;
    const float l_fHeight = a_pTile != nullptr && Area != nullptr ? static_cast<float>(a_pTile->Height) * Area->HeightStep()
                                                                 : 0.0f;
    // The tile's turn stands on the left, so it applies after the orientation the object already
    // has within the tile. Swapping the factors would go wrong for objects that are tilted.
    r_qOrientation = instanceoverlay_cpp::TurnAbout(Vector{0.0f, 0.0f, 1.0f}, static_cast<float>(l_nTurn) * instanceoverlay_cpp::kPi * 0.5f) *
                     r_qOrientation;
    float x = 0.0f;
    float y = 0.0f;
    instanceoverlay_cpp::TurnQuarters(l_nTurn, r_vPoint.x, r_vPoint.y, x, y);
    r_vPoint = Vector{x + 10.0f * static_cast<float>(a_nColumn) + 5.0f, y + 10.0f * static_cast<float>(a_nRow) + 5.0f,
                      r_vPoint.z + l_fHeight};
}

// Undoes TileLocalToWorld for a point, in reverse order: first the cell's centre is subtracted,
// then the turn is taken back. With Orientation 1, row 2 and column 3, (35, 30) becomes (0, 5) and
// then (5, 0). Both methods must keep the same tile size, centre and height rule, or a round trip
// drifts.
Vector TfrmViewerArea::WorldToTileLocal(const TAreaTile* a_pTile, int32_t a_nRow, float a_fX, float a_fY, float a_fZ,
                                        int32_t a_nColumn) const
{
    const int32_t l_nTurn = a_pTile != nullptr ? a_pTile->Orientation : 0;
    const float l_fHeight = a_pTile != nullptr && Area != nullptr ? static_cast<float>(a_pTile->Height) * Area->HeightStep()
                                                                 : 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    instanceoverlay_cpp::TurnQuarters(-l_nTurn, a_fX - (10.0f * static_cast<float>(a_nColumn) + 5.0f),
                                      a_fY - (10.0f * static_cast<float>(a_nRow) + 5.0f), x, y);
    return Vector{x, y, a_fZ - l_fHeight};
}

void TfrmViewerArea::DrawDoorArrows()
{
    using namespace instanceoverlay_cpp;
    // The form's own Preferences win over the global options. Both may be null, which is why the
    // result is tested before use here and in the other methods that choose this way.
    const TQDTOptions* l_pOptions = Preferences != nullptr ? Preferences : g_pQDTOptions;
    if (GitFile == nullptr || l_pOptions == nullptr || l_pOptions->ShowDoorOrientation == 0) {
        return;
    }
    for (const auto& l_pDoor : GitFile->Doors) {
        // Raised by one unit so that the arrow does not start at the door's foot.
        const Vector l_vAt = l_pDoor->m_vPosition + Vector{0.0f, 0.0f, 1.0f};
        DrawArrow(l_vAt, l_pDoor->m_qOrientation, Contains(Selection, l_pDoor.get()) ? kDoorSelected : kDoor, -2.0f,
                  2.0f);
    }
}

// Marks a single instance, whatever its kind, in the selected door's colour. Unlike DrawDoorArrows
// it asks no option, so the caller decides whether the arrow is wanted.
void TfrmViewerArea::DrawFacingArrow(const TQDBase* a_pInstance)
{
    if (a_pInstance == nullptr) {
        return;
    }
    DrawArrow(a_pInstance->m_vPosition + Vector{0.0f, 0.0f, 0.5f}, a_pInstance->m_qOrientation,
              instanceoverlay_cpp::kDoorSelected, -2.0f, 1.0f);
}

void TfrmViewerArea::DrawSoundRanges()
{
    using namespace instanceoverlay_cpp;
    if (GitFile == nullptr) {
        return;
    }
    for (const auto& l_pSound : GitFile->Sounds) {
        // A sound that is not positional has no place in the world, so it has no range to show.
        if (l_pSound->Positional == 0) {
            continue;
        }
        const Vector& r_colour = Contains(Selection, l_pSound.get()) ? kSoundSelected : kSound;
        // Elevation is kept apart from the instance's position, so it is added here. Both ranges
        // and the random box share this raised centre.
        const Vector l_vCentre = l_pSound->m_vPosition + Vector{0.0f, 0.0f, l_pSound->Elevation};
        DrawSoundRange(l_vCentre, l_pSound->MinDistance, r_colour);
        DrawSoundRange(l_vCentre, l_pSound->MaxDistance, r_colour);
        // One range other than zero is enough; the box then shrinks to a line along that axis. The
        // ranges are full widths, so a RandomRangeX of 10 runs from -5 to 5 about the centre. The
        // identity orientation keeps the box parallel to the world's axes.
        if (l_pSound->RandomPosition != 0 && (l_pSound->RandomRangeX != 0.0f || l_pSound->RandomRangeY != 0.0f)) {
            const float l_fHalfX = l_pSound->RandomRangeX / 2.0f;
            const float l_fHalfY = l_pSound->RandomRangeY / 2.0f;
            DrawColouredBox(Vector{-l_fHalfX, -l_fHalfY, 0.0f}, Vector{l_fHalfX, l_fHalfY, 0.0f}, l_vCentre,
                            Quaternion{1.0f, 0.0f, 0.0f, 0.0f}, r_colour.x, r_colour.y, r_colour.z);
        }
    }
}

// Shared by triggers and encounters, which differ here just in their colours. Entries that are
// null, no polygon or not shown are passed over. It also runs picks while drawing, so HitInfo does
// not keep the settings it had before the call.
void TfrmViewerArea::DrawPolygonOutlines(uint8_t a_nKind, const TQDBase* a_pCurrent, const Vector& a_vColour,
                                         const Vector& a_vSelectedColour, const std::vector<TQDBase*>& a_polygons)
{
    for (TQDBase* l_pInstance : a_polygons) {
        const auto* l_pPolygon = dynamic_cast<const TQDPolygon*>(l_pInstance);
        if (l_pPolygon == nullptr || l_pPolygon->m_bShown == 0) {
            continue;
        }
        // 1.
        const bool l_bSelected = l_pInstance == a_pCurrent || instanceoverlay_cpp::Contains(Selection, l_pInstance);
        // Three things must hold: this is the current instance, the kind is 5 or 7, and a polygon
        // is in progress. Without the first test, finished outlines would also be drawn with a
        // loose end at the cursor.
        const bool l_bDrawing = l_pInstance == a_pCurrent && (a_nKind == 7 || a_nKind == 5) && PolygonInProgress;
        // 2.
        if (!l_bDrawing && HitInfo) {
            // The outline in progress skips this pick and uses the hit point that HitInfo already
            // holds. Code that picks after this method has to call Set again for its own needs.
            HitInfo->Set(EditMode == SelectObjects || EditMode == MoveObjects ? 0 : 1, kHitSurfacesButTriggers, 0);
            PickAtPanel(LastMouseX, LastMouseY);
        }
        // 3. The outline being drawn runs on to the cursor.
        const Vector l_vLoose = HitInfo ? HitInfo->m_vHitPoint : CursorPoint;
        // An unfinished outline is drawn from its raw corners, a finished one from its draped
        // points. Both lists are read relative to the instance's position and orientation.
        DrawPolygonOutline(l_bDrawing ? &l_pPolygon->m_lPoints : &l_pPolygon->m_lDrapedPoints, l_pPolygon->m_vPosition,
                           l_pPolygon->m_qOrientation, l_vLoose, l_bSelected ? a_vSelectedColour : a_vColour,
                           l_bDrawing);
    }
}

void TfrmViewerArea::DrawTriggerOutlines(uint8_t a_nKind, const TQDBase* a_pCurrent)
{
    using namespace instanceoverlay_cpp;
    if (GitFile != nullptr) {
        DrawPolygonOutlines(a_nKind, a_pCurrent, kTrigger, kTriggerSelected, AsBases(GitFile->Triggers));
    }
}

// Draws the outlines first and then the spawn points, which show just for the current encounter.
// This is more than drawing: it switches spawn points on and off and takes points out of
// Selection, so do not call it while iterating over Selection.
void TfrmViewerArea::DrawEncounterOutlines(uint8_t a_nKind, const TQDBase* a_pCurrent)
{
    using namespace instanceoverlay_cpp;
    if (GitFile == nullptr) {
        return;
    }
    DrawPolygonOutlines(a_nKind, a_pCurrent, kEncounter, kEncounterSelected, AsBases(GitFile->Encounters));
    const TQDTOptions* l_pOptions = Preferences != nullptr ? Preferences : g_pQDTOptions;
    for (const auto& l_pEncounter : GitFile->Encounters) {
        if (l_pEncounter->m_bShown == 0) {
            continue;
        }
        if (l_pEncounter.get() != a_pCurrent) {
            l_pEncounter->ShowSpawnPoints(false);
            for (const auto& l_pSpawn : l_pEncounter->m_lSpawnPoints) {
                // The points of an encounter that is not current have just been hidden, so they
                // must not stay selected where the user can't see them. The instances themselves
                // are not deleted, as Selection merely refers to them.
                Selection.erase(std::remove(Selection.begin(), Selection.end(), l_pSpawn.get()), Selection.end());
            }
            continue;
        }
        // True when the selection holds nothing but this encounter and its own spawn points. An
        // empty selection passes too, because all_of is true for an empty range, so the current
        // encounter shows its points with nothing selected.
        const bool l_bOwnOnly = std::all_of(Selection.begin(), Selection.end(), [&](const TQDBase* a_p) {
            if (a_p == l_pEncounter.get()) {
                return true;
            }
            const auto* l_pSpawn = dynamic_cast<const TQDEncounterSpawnPoint*>(a_p);
            return l_pSpawn != nullptr && l_pSpawn->m_pEncounter == l_pEncounter.get();
        });
        // With a foreign object in the selection no markers are drawn, and the spawn points keep
        // the visibility they had, since ShowSpawnPoints is not reached.
        if (!l_bOwnOnly) {
            continue;
        }
        l_pEncounter->ShowSpawnPoints(true);
        if (l_pOptions == nullptr || l_pOptions->ShowSpawnpointMarkers == 0) {
            continue;
        }
        const float l_fLength = static_cast<float>(l_pOptions->SpawnpointMarkerHeight);
        const float l_fWidth = static_cast<float>(l_pOptions->SpawnpointMarkerWidth);
        // These four turns are constant, so they are computed once, on the first pass through
        // here. A turn of -90 degrees about x takes the y axis to straight down, +90 degrees to
        // straight up. The turned versions first roll a quarter about y, so the two arrows of a
        // pair cross and can be seen from every side.
        static const Quaternion s_qDown = TurnAbout(Vector{1.0f, 0.0f, 0.0f}, -kPi / 2.0f);
        static const Quaternion s_qDownTurned = s_qDown * TurnAbout(Vector{0.0f, 1.0f, 0.0f}, kPi / 2.0f);
        static const Quaternion s_qUp = TurnAbout(Vector{1.0f, 0.0f, 0.0f}, kPi / 2.0f);
        static const Quaternion s_qUpTurned = s_qUp * TurnAbout(Vector{0.0f, 1.0f, 0.0f}, kPi / 2.0f);
        for (const auto& l_pSpawn : l_pEncounter->m_lSpawnPoints) {
            const Vector& r_colour = Contains(Selection, l_pSpawn.get()) ? kEncounterSelected : kEncounter;
            // The distance grows with the marker so that a longer arrow does not run into the
            // point: a length of 3 places the arrows 5 units above and below it.
            const Vector l_vAbove = l_pSpawn->m_vPosition + Vector{0.0f, 0.0f, l_fLength + 2.0f};
            const Vector l_vBelow = l_pSpawn->m_vPosition - Vector{0.0f, 0.0f, l_fLength + 2.0f};
            const Quaternion& q = l_pSpawn->m_qOrientation;
            // The constant turn is on the right, so it applies in the spawn point's own frame
            // before the point's orientation. Each point gets two arrows above and two below.
            DrawArrow(l_vAbove, q * s_qDown, r_colour, l_fLength, l_fWidth);
            DrawArrow(l_vAbove, q * s_qDownTurned, r_colour, l_fLength, l_fWidth);
            DrawArrow(l_vBelow, q * s_qUp, r_colour, l_fLength, l_fWidth);
            DrawArrow(l_vBelow, q * s_qUpTurned, r_colour, l_fLength, l_fWidth);
        }
    }
}

// Collects a creature's waypoints in walking order. For the tag "guard", waypoints ending in _01,
// _02 and _04 give the first two, as 03 is missing. The pointers are borrowed from the instances.
// Without a GitFile, a creature or a waypoint numbered 01 the route is empty.
std::vector<TQDBase*> TfrmViewerArea::WalkRouteOf(const TQDBase* a_pCreature) const
{
    using namespace instanceoverlay_cpp;
    std::vector<TQDBase*> l_route;
    if (GitFile == nullptr || a_pCreature == nullptr) {
        return l_route;
    }
    // "WP_<tag>_" with the tag cut to what a module's tags can hold.
    const std::string l_sTag(TagText(a_pCreature));
    // Cutting the tag affects the prefix's length too, and that length is the offset at which the
    // number is read below.
    const std::string l_sPrefix = "WP_" + l_sTag.substr(0, std::min(l_sTag.size(), kMaxTag)) + "_";
    std::vector<TQDBase*> l_candidates;
    FindRouteWaypoints(l_candidates, a_pCreature, nullptr);
    // The numbers run from 1 to the first missing one; no route is longer than its waypoints.
    for (size_t n = 1; n <= l_candidates.size() && n <= 99; ++n) {
        char l_aNumber[4];
        // Numbers below 10 get a leading zero. Up to 99 the text is two digits and the terminator,
        // which fits the buffer, and the comparison below counts on exactly two digits.
        std::snprintf(l_aNumber, sizeof(l_aNumber), "%02d", static_cast<int>(n));
        const auto l_it = std::find_if(l_candidates.begin(), l_candidates.end(), [&](const TQDBase* a_p) {
            // Compares just the two characters after the prefix and not the prefix itself, so it
            // depends on what FindRouteWaypoints let through. A candidate's tag must be at least
            // as long as the prefix, since compare throws for a start beyond the end. If two
            // candidates carry the same number, the first one wins.
            return std::string(TagText(a_p)).compare(l_sPrefix.size(), 2, l_aNumber) == 0;
        });
        if (l_it == l_candidates.end()) {
            break;
        }
        l_route.push_back(*l_it);
    }
    return l_route;
}

void TfrmViewerArea::DrawWalkRoutes()
{
    // 1.
    if (Selection.empty() || PlacementObjectType == 0 || PlacementObjectType == 1 || !IsObjectMode(EditMode)) {
        return;
    }
    // 3.
    for (const TQDBase* l_pInstance : Selection) {
        if (dynamic_cast<const TQDCreatureInstance*>(l_pInstance) == nullptr) {
            continue;
        }
        // The first line starts at the creature itself; after that each waypoint becomes the start
        // of the next line. A creature without a route draws nothing.
        Vector l_vFrom = l_pInstance->m_vPosition;
        for (const TQDBase* l_pWaypoint : WalkRouteOf(l_pInstance)) {
            const Vector l_aLine[2] = {l_vFrom, l_pWaypoint->m_vPosition};
            // Both ends are already world positions, so the outline gets a zero origin and the
            // identity orientation.
            DrawOutline(l_aLine, 2, false, Vector{0.0f, 0.0f, 0.0f}, Quaternion{1.0f, 0.0f, 0.0f, 0.0f},
                        instanceoverlay_cpp::kRoute, 1.0f, 1.0f);
            l_vFrom = l_pWaypoint->m_vPosition;
        }
    }
}

// Draws what the current edit mode would place: moved or new objects, pasted objects, a tile brush
// or pasted tiles. The GL state set here is undone after the switch, so a case must leave by
// break. A return would leave arrays, blending and texturing switched on for the drawing that
// follows.
void TfrmViewerArea::DrawGhostModels()
{
    using namespace instanceoverlay_cpp;
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    EnableLight0();
    l_gl.glEnableClientState(GL_VERTEX_ARRAY);
    l_gl.glEnableClientState(GL_NORMAL_ARRAY);
    l_gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    l_gl.glDisable(GL_COLOR_MATERIAL);
    l_gl.glEnable(GL_BLEND);
    l_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    l_gl.glEnable(GL_TEXTURE_2D);
    const float l_fMaxX = Area != nullptr ? 10.0f * static_cast<float>(Area->Width) : 0.0f;
    const float l_fMaxY = Area != nullptr ? 10.0f * static_cast<float>(Area->Height) : 0.0f;
    switch (EditMode) {
    case MoveObjects:
    case PlaceObject: {
        // A door ghost comes either from placing type 12 or from moving a selection that is
        // exactly one door. A door among several selected objects does not snap.
        const bool l_bDoor = PlacementObjectType == 12 ||
                             (Selection.size() == 1 && dynamic_cast<const TQDDoorInstance*>(Selection.front()) != nullptr);
        CLumObject* l_pFirst = MovingModels.empty() ? nullptr : MovingModels.front();
        if (l_bDoor && l_pFirst != nullptr) {
            const TTileDoor* l_pSlot = TileDoorAt(CursorPoint.x, CursorPoint.y, CursorPoint.z);
            if (l_pSlot != nullptr && Area != nullptr) {
                // Cells are counted from the area's lower corner: with a minimum of 0 and the
                // cursor at y 27, 2.7 is cut to row 2.
                const int32_t l_nRow = static_cast<int32_t>((CursorPoint.y - static_cast<float>(Area->GetMinY())) / 10.0f);
                const int32_t l_nColumn =
                    static_cast<int32_t>((CursorPoint.x - static_cast<float>(Area->GetMinX())) / 10.0f);
                Quaternion l_q = l_pSlot->Orientation;
                Vector l_vAt{l_pSlot->X, l_pSlot->Y, l_pSlot->Z};
                // The slot's place and orientation are given in the tile's frame, so they need the
                // tile's turn, cell and height before the model can use them.
                TileLocalToWorld(Area->GetTileAt(l_nRow, l_nColumn), l_nRow, l_q, l_vAt, l_nColumn);
                l_pFirst->SetOrientation(l_q);
                l_pFirst->SetPosition(l_vAt.x, l_vAt.y, l_vAt.z);
                l_pFirst->Render(0);
            } else {
                // An unsnapped door ghost spins, so that the user sees it fits no slot there.
                l_pFirst->SetOrientation(TurnAbout(Vector{0.0f, 0.0f, 1.0f}, kPi / 32.0f) * l_pFirst->GetOrientation());
                l_pFirst->SetPosition(CursorPoint.x, CursorPoint.y, CursorPoint.z);
            }
        }
        for (CLumObject* l_pGhost : MovingModels) {
            if (l_pGhost != nullptr) {
                l_pGhost->SetPosition(CursorPoint.x, CursorPoint.y, CursorPoint.z);
                l_pGhost->Render(1);
            }
        }
        break;
    }
    case PasteObjects:
        if (HitInfo) {
            HitInfo->Set(1, kHitSurfacesButTriggers, 0);
        }
        for (const PasteStruct& r_paste : PasteList) {
            if (r_paste.Kind == 0 && r_paste.Instance != nullptr && r_paste.Instance->m_pModel != nullptr && HitInfo &&
                MainScene != nullptr) {
                // Each object is held inside the area by itself. With a width of 8 tiles the limit
                // is 80, so a cursor at 78 and an offset of 5 give 80 instead of 83. Near an edge
                // the objects of a group may thus move closer together.
                const float x = std::clamp(CursorPoint.x + r_paste.X, 0.0f, l_fMaxX);
                const float y = std::clamp(CursorPoint.y + r_paste.Y, 0.0f, l_fMaxY);
                const float z = CursorPoint.z + r_paste.Z;
                Vector l_vGround{x, y, z};
                // Searches straight down, from 500 above to 100 below the wanted height. If
                // nothing is hit, the ghost is not drawn, so the user sees no object where there
                // is no ground.
                if (SegmentHitsScene(MainScene, Vector{x, y, z + 500.0f}, Vector{x, y, z - 100.0f}, l_vGround,
                                     *HitInfo) != CHitInfo::kResultNothing) {
                    r_paste.Instance->m_pModel->SetPosition(l_vGround.x, l_vGround.y, l_vGround.z);
                    r_paste.Instance->m_pModel->Render(1);
                }
            } else if (r_paste.Kind == 1 && r_paste.Instance != nullptr) {
                const auto* l_pPolygon = dynamic_cast<const TQDPolygon*>(r_paste.Instance);
                if (l_pPolygon == nullptr || l_pPolygon->m_lPoints.empty()) {
                    continue;
                }
                const Vector l_vAt = PastedOutlinePosition(r_paste);
                const bool l_bTrigger = dynamic_cast<const TQDTriggerInstance*>(l_pPolygon) != nullptr;
                DrawPolygonOutline(&l_pPolygon->m_lPoints, l_vAt, l_pPolygon->m_qOrientation, l_vAt,
                                   l_bTrigger ? kTriggerSelected : kEncounterSelected, false);
            }
        }
        break;
    case Paint:
        // The column count must be positive because it divides the cell index below. A negative
        // row count is raised to 0 before it is made unsigned; otherwise it would turn into a huge
        // number of cells.
        if (Brush != nullptr && Brush->Group != nullptr && Area != nullptr && Brush->Group->Columns > 0) {
            const int32_t w = Brush->Group->Columns;
            const size_t l_nCells = static_cast<size_t>(w) * static_cast<size_t>(std::max(0, Brush->Group->Rows));
            float l_fHeight = 0.0f;
            for (size_t k = 0; k < l_nCells; ++k) {
                // Cells are numbered row by row: with 3 columns, cell 4 is column 1 of row 1.
                const float c = static_cast<float>(static_cast<int32_t>(k) % w);
                const float d = static_cast<float>(static_cast<int32_t>(k) / w);
                Vector l_vOffset{10.0f * c, 10.0f * d, 0.0f};
                // Turns the cell's offset by the brush's quarter turns, in the same sense as
                // TurnQuarters. With rotation 1 the cell one column to the right moves from (10,
                // 0) to (0, 10). Cell 0 stays under the cursor at every rotation.
                switch (BrushRotation) {
                case 1:
                    l_vOffset = Vector{-10.0f * d, 10.0f * c, 0.0f};
                    break;
                case 2:
                    l_vOffset = Vector{-10.0f * c, -10.0f * d, 0.0f};
                    break;
                case 3:
                    l_vOffset = Vector{10.0f * d, -10.0f * c, 0.0f};
                    break;
                default:
                    break;
                }
                const Vector l_vCell = SnapToTileCentre(CursorPoint.x + l_vOffset.x, CursorPoint.y + l_vOffset.y);
                // Cell 0 comes first and sets the height for the whole group, so the brush stays
                // level even over uneven tiles. Where no tile lies beneath, the height stays 0.
                if (k == 0) {
                    const int32_t l_nRow = static_cast<int32_t>(std::trunc(l_vCell.y / 10.0f));
                    const int32_t l_nColumn = static_cast<int32_t>(std::trunc(l_vCell.x / 10.0f));
                    const TAreaTile* l_pTile = Area->InArea(l_nRow, l_nColumn) ? Area->GetTileAt(l_nRow, l_nColumn) : nullptr;
                    l_fHeight = l_pTile != nullptr ? l_pTile->Position.z : 0.0f;
                } else {
                    DrawPlacementBox(l_vCell.x, l_vCell.y, l_fHeight, SelectorHeight, CursorValid);
                }
                // MovingModels runs parallel to the group's cells. A cell without a model has to
                // keep its place as null, or later models would slip into the wrong cells.
                if (k < MovingModels.size() && MovingModels[k] != nullptr) {
                    MovingModels[k]->SetPosition(l_vCell.x, l_vCell.y, l_fHeight);
                    MovingModels[k]->Render(0);
                }
            }
        }
        break;
    case PasteTiles:
        if (Area != nullptr) {
            const Vector l_vBase = SnapToTileCentre(CursorPoint.x, CursorPoint.y);
            const int32_t l_nRow = static_cast<int32_t>(std::trunc(l_vBase.y / 10.0f));
            const int32_t l_nColumn = static_cast<int32_t>(std::trunc(l_vBase.x / 10.0f));
            const TAreaTile* l_pUnder = Area->InArea(l_nRow, l_nColumn) ? Area->GetTileAt(l_nRow, l_nColumn) : nullptr;
            const float l_fBase = l_pUnder != nullptr ? l_pUnder->Position.z : 0.0f;
            for (const PasteStruct& r_paste : PasteList) {
                if (r_paste.Kind == 2 && r_paste.Tile != nullptr && r_paste.Tile->Model != nullptr) {
                    // Tiles snap to a cell centre one by one. Doors need not stand at a centre, so
                    // they take their offset from the snapped base instead and keep their place
                    // relative to the tiles.
                    const Vector l_vAt = SnapToTileCentre(CursorPoint.x + r_paste.X, CursorPoint.y + r_paste.Y);
                    r_paste.Tile->SetPosition(HeightStep, l_vAt.x, l_vAt.y, l_fBase + r_paste.Z);
                    r_paste.Tile->Model->Render(1);
                } else if (r_paste.Kind == 3 && r_paste.Door != nullptr && r_paste.Door->m_pModel != nullptr) {
                    r_paste.Door->SetPosition(l_vBase.x + r_paste.X, l_vBase.y + r_paste.Y, l_fBase + r_paste.Z);
                    r_paste.Door->m_pModel->Render(1);
                }
            }
        }
        break;
    default:
        break;
    }
    const TQDTOptions* l_pOptions = Preferences != nullptr ? Preferences : g_pQDTOptions;
    // Light 0 is switched off just when area lighting is in use. Otherwise it stays on after this
    // method.
    if (l_pOptions != nullptr && l_pOptions->UseAreaLighting != 0) {
        DisableLight0();
    }
    l_gl.glDisableClientState(GL_VERTEX_ARRAY);
    l_gl.glDisableClientState(GL_NORMAL_ARRAY);
    l_gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    l_gl.glDisable(GL_BLEND);
    l_gl.glDisable(GL_TEXTURE_2D);
}

// Used for the ghost of a pasted outline. Without points or an area there is nothing to limit, and
// the cursor position plus the entry's offset is returned as it is.
Vector TfrmViewerArea::PastedOutlinePosition(const PasteStruct& a_paste) const
{
    const auto* l_pPolygon = dynamic_cast<const TQDPolygon*>(a_paste.Instance);
    Vector l_vAt{CursorPoint.x + a_paste.X, CursorPoint.y + a_paste.Y, CursorPoint.z + a_paste.Z};
    if (l_pPolygon == nullptr || l_pPolygon->m_lPoints.empty() || Area == nullptr) {
        return l_vAt;
    }
    // Every vertex stays within the area: the outline is shifted, not squeezed.
    float l_fLowX = l_pPolygon->m_lPoints.front().x;
    float l_fHighX = l_fLowX;
    float l_fLowY = l_pPolygon->m_lPoints.front().y;
    float l_fHighY = l_fLowY;
    for (const Vector& r_point : l_pPolygon->m_lPoints) {
        l_fLowX = std::min(l_fLowX, r_point.x);
        l_fHighX = std::max(l_fHighX, r_point.x);
        l_fLowY = std::min(l_fLowY, r_point.y);
        l_fHighY = std::max(l_fHighY, r_point.y);
    }
    const float l_fMaxX = 10.0f * static_cast<float>(Area->Width);
    const float l_fMaxY = 10.0f * static_cast<float>(Area->Height);
    // The points are relative to the position, so the limits are shifted by the outline's extent.
    // With points from -3 to 4 and a width of 80, x may run from 3 to 76, and a cursor at 79 gives
    // 76. If the outline is wider than the area the limits cross, and the upper one wins because
    // it is applied last; std::clamp would be undefined there.
    l_vAt.x = std::min(std::max(l_vAt.x, -l_fLowX), l_fMaxX - l_fHighX);
    l_vAt.y = std::min(std::max(l_vAt.y, -l_fLowY), l_fMaxY - l_fHighY);
    return l_vAt;
}

// Replaces the previous ghost, so earlier models are deleted even when the new blueprint is null.
// A null blueprint returns to selecting; with a blueprint, the edit mode is left to the caller.
void TfrmViewerArea::BeginPlacementGhost(TQDTemplate* a_pBlueprint)
{
    ClearMovingModels();
    if (a_pBlueprint == nullptr) {
        SetEditMode(SelectObjects);
        return;
    }
    // Qt keeps override cursors on a stack, so each set needs its restore. Do not put a return
    // between the two.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CLumObject* l_pGhost = a_pBlueprint->BuildModel();
    QApplication::restoreOverrideCursor();
    if (l_pGhost != nullptr) {
        // Half transparent, as the ghosts of pasted objects are. MovingModels takes the model
        // over, and ClearMovingModels deletes it later.
        l_pGhost->SetColorShift(1.0f, 1.0f, 1.0f, 0.5f, 1);
        MovingModels.push_back(l_pGhost);
    }
}

// Places the listener between the ground in the middle of the view and the camera, so that sounds
// follow what the user looks at. It does its work on each call, previews included, and is meant to
// run again whenever the camera may have moved.
void TfrmViewerArea::UpdateSoundListener()
{
    using namespace instanceoverlay_cpp;
    if (g_pTavSound == nullptr || ViewCamera == nullptr || GLView == nullptr) {
        return;
    }
    const TQDTOptions* l_pOptions = Preferences != nullptr ? Preferences : g_pQDTOptions;
    const bool l_bPreview = l_pOptions != nullptr && l_pOptions->EnableAreaSounds != 0 && SoundAvailable;
    // 1.
    if (GitFile != nullptr) {
        const float l_fDepth = Area != nullptr ? 10.0f * static_cast<float>(Area->Height) : 0.0f;
        const float l_fWidth = Area != nullptr ? 10.0f * static_cast<float>(Area->Width) : 0.0f;
        for (const auto& l_pSound : GitFile->Sounds) {
            if (l_bPreview) {
                l_pSound->UpdatePreview(SoundTimeOfDay, l_fDepth, l_fWidth);
            } else {
                // Previews are stopped on each call while they are not wanted, so switching the
                // option off takes effect at the next update without further code.
                l_pSound->StartPreview(false);
            }
        }
    }
    // 2. The ground at the panel's centre.
    const int l_nX = GLView->width() / 2;
    const int l_nY = GLView->height() / 2;
    // The ground plane gives a point even where the scene has nothing at the centre. The pick
    // writes to its own variable, so a miss can't spoil this fallback.
    Vector l_vGround = GroundPlanePoint(l_nX, l_nY);
    if (HitInfo) {
        HitInfo->Set(1, kHitSurfacesButTriggers, 0);
        Vector l_vHit = l_vGround;
        const int l_nHeight = GLPanel != nullptr ? GLPanel->height() : 0;
        // Qt counts y from the top while the pick counts from the bottom, hence the subtraction
        // from the panel's height.
        if (ViewCamera->Pick(l_nX, l_nHeight - l_nY, &l_vHit, HitInfo.get()) != CHitInfo::kResultNothing) {
            l_vGround = l_vHit;
        }
    }
    // 3.
    l_vGround.z += kListenerHeight;
    const Vector l_vEye = ViewCamera->GetPosition();
    // One sixth of the way from the raised ground point to the eye. With ground at 0 and the eye
    // at 60, the height is 1.8 + 58.2 / 6 = 11.5. Zooming out thus lifts the listener and makes
    // sounds fainter, but far less than the camera's full distance would.
    ListenerPosition = l_vGround + (l_vEye - l_vGround) * (1.0f / 6.0f);
    const Quaternion l_q = ViewCamera->GetOrientation();
    // 4.
    if (l_pOptions != nullptr && l_pOptions->ShowListenerPosition != 0 && l_bPreview && IsKindShown(shown::kSounds)) {
        DrawListenerGlyph(ListenerPosition, l_q, kListener, 1.0f, 1.0f);
    }
    // 5.
    ListenerForward = RotateVectorByQuaternion(l_q, Vector{0.0f, 0.0f, -1.0f});
    ListenerUp = RotateVectorByQuaternion(l_q, Vector{0.0f, 1.0f, 0.0f});
    g_pTavSound->SetListenerPosition(ListenerPosition.x, ListenerPosition.y, ListenerPosition.z);
    g_pTavSound->SetListenerOrientation(ListenerForward.x, ListenerForward.y, ListenerForward.z, ListenerUp.x,
                                        ListenerUp.y, ListenerUp.z);
    g_pTavSound->Update();
}
