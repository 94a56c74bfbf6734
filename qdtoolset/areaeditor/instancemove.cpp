// Moving and turning the selected instances of the area view: the drag of MoveObjects, the ghost of
// a moving door, the polygons' move with their ground fitting, and the turns of the camera pane's
// object buttons and of the Shift-right drag.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "gamerules/qdbaseitem.h"
#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "lumarin/hitinfo.h"
#include "lumarin/lumobject.h"
#include "lumarin/scene.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "platform/crtrand.h"
#include "qdtoolset/area.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/startposition.h"
#include "qdtoolset/viewerarea.h"

namespace instancemove_cpp {

// Half a turn in radians. RotateSelection divides it by the step count, so its angle is one step
// of the 180 / N degree grid in TurnAndSnap.
constexpr float kPi = 3.14159265358979f;
constexpr float kDegreesToRadians = 0.017453292f;
// A polygon drag waits for this much in x or y.
constexpr float kPolygonMoveThreshold = 0.6f;

// Picks out the classes that MoveSelectedInstances passes over: doors are dragged through the
// ghost of BeginDoorMove, encounters and triggers through MoveSelectedPolygons. A null pointer
// gives false.
bool IsPolygonOrDoor(const TQDBase* a_pInstance)
{
    return dynamic_cast<const TQDDoorInstance*>(a_pInstance) != nullptr ||
           dynamic_cast<const TQDEncounterInstance*>(a_pInstance) != nullptr ||
           dynamic_cast<const TQDTriggerInstance*>(a_pInstance) != nullptr;
}

// The pure turn about z by the angle in radians.
Quaternion TurnAboutZ(float a_fRadians)
{
    // A quaternion holds half the turning angle, in the order w, x, y, z: a quarter turn gives w
    // and z of about 0.7071.
    return Quaternion{std::cos(a_fRadians * 0.5f), 0.0f, 0.0f, std::sin(a_fRadians * 0.5f)};
}

// The quarter turn of an item lying on the ground; an item whose base item the table lacks stands
// upright.
Quaternion GroundCorrection(const TQDBase* a_pInstance)
{
    const auto* l_pItem = dynamic_cast<const TQDItemInstance*>(a_pInstance);
    if (l_pItem == nullptr) {
        // The identity, so that TurnInstance can multiply by the correction and its inverse for
        // every class without a special case.
        return Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
    }
    const CQDBaseItem* l_pBaseItem = FindToolsetBaseItem(l_pItem->BaseItem);
    return ItemGroundTurn(l_pBaseItem != nullptr ? l_pBaseItem->m_nRotateOnGround : 0);
}

// Turns the heading orientation by the angle and snaps its heading to the grid of 180 / N degrees;
// a heading exactly halfway between two grid headings keeps the turned orientation.
Quaternion TurnAndSnap(const Quaternion& a_qHeading, float a_fAngle, int a_nSteps)
{
    // The caller must pass a nonzero step count and a heading freed of any ground correction,
    // since a snapped result is rebuilt from its heading alone and loses every tilt.
    const Quaternion l_qTurned = TurnAboutZ(a_fAngle) * a_qHeading;
    const float l_fGrid = 180.0f / static_cast<float>(a_nSteps);
    const float l_fSteps = QuaternionHeadingDegrees(l_qTurned) / l_fGrid;
    // Because floor rounds downwards for negative headings too, the fraction stays between 0 and 1
    // and both signs snap to the nearest step. With 16 steps the grid is 11.25 degrees: 30 degrees
    // is 2.67 steps and becomes 33.75, while -30 is -2.67 steps, has the fraction 0.33 and becomes
    // -33.75.
    const float l_fFraction = l_fSteps - std::floor(l_fSteps);
    if (l_fFraction < 0.5f) {
        return TurnAboutZ(std::floor(l_fSteps) * l_fGrid * kDegreesToRadians);
    }
    if (l_fFraction > 0.5f) {
        return TurnAboutZ(std::ceil(l_fSteps) * l_fGrid * kDegreesToRadians);
    }
    return l_qTurned;
}

}  // namespace instancemove_cpp

// Applies the distance dragged since the previous call, not since the start of the drag, and drops
// each moved instance onto the surface under its new x and y.
void TfrmViewerArea::MoveSelectedInstances(const Vector& a_vPoint)
{
    if (Selection.empty() || !HitInfo || Area == nullptr) {
        return;
    }
    const float l_fDx = a_vPoint.x - DragStartPoint.x;
    const float l_fDy = a_vPoint.y - DragStartPoint.y;
    // The loop uses the shared exclusion list for the instances' own models, so its first entry is
    // remembered here and put back at the end.
    CLumObject* l_pPassedOver = HitInfo->m_excludedObjects.IsEmpty() ? nullptr : HitInfo->m_excludedObjects[0];
    const float l_fMaxX = 10.0f * static_cast<float>(Area->Width);
    const float l_fMaxY = 10.0f * static_cast<float>(Area->Height);
    for (auto l_it = Selection.rbegin(); l_it != Selection.rend(); ++l_it) {
        TQDBase* l_pInstance = *l_it;
        // The address test may read Frame only because StartMarkerSelected comes first and is
        // false when Frame is null.
        if (StartMarkerSelected() && static_cast<const void*>(l_pInstance) == static_cast<const void*>(Frame->StartPosition)) {
            continue;
        }
        if (instancemove_cpp::IsPolygonOrDoor(l_pInstance)) {
            continue;
        }
        // Each instance is clamped on its own, so a group pushed against the border closes up:
        // with a limit of 40 and a step of 5, an instance at 38 stops at 40 while one at 10 goes
        // on to 15.
        const float x = std::clamp(l_pInstance->m_vPosition.x + l_fDx, 0.0f, l_fMaxX);
        const float y = std::clamp(l_pInstance->m_vPosition.y + l_fDy, 0.0f, l_fMaxY);
        HitInfo->Set(0, kHitSurfacesButTriggers, 0);
        // Without this the ray from above could strike the instance's own model and lift the
        // instance onto itself.
        if (l_pInstance->m_pModel != nullptr) {
            HitInfo->m_excludedObjects.Add(l_pInstance->m_pModel);
        }
        Vector l_vGround{x, y, 0.0f};
        // The ray runs straight down from z 500 to -100. Where it finds nothing the instance keeps
        // its old position, although the drag start still advances.
        if (GroundHit(Vector{x, y, 500.0f}, Vector{x, y, -100.0f}, 0, true, l_vGround) != CHitInfo::kResultNothing) {
            l_pInstance->SetPosition(l_vGround.x, l_vGround.y, l_vGround.z);
        }
    }
    DragStartPoint = a_vPoint;
    HitInfo->m_excludedObjects.SetEmpty();
    if (l_pPassedOver != nullptr) {
        HitInfo->m_excludedObjects.Add(l_pPassedOver);
    }
}

// Works on a single selected door only. The first successful call creates the ghost; later calls
// find it in MovingModels and just renew the drag start.
void TfrmViewerArea::BeginDoorMove(const Vector& a_vPoint)
{
    if (Selection.size() != 1 || MovingModels.size() > 1) {
        return;
    }
    auto* l_pDoor = dynamic_cast<TQDDoorInstance*>(Selection.front());
    if (l_pDoor == nullptr || l_pDoor->m_pModel == nullptr) {
        return;
    }
    if (MovingModels.empty()) {
        if (HitInfo && ViewCamera != nullptr) {
            HitInfo->Set(0, kHitSurfacesButTriggers, 0);
            Vector l_vHit;
            // The pick takes y counted from the opposite edge to the stored mouse position: in a
            // panel 600 high, 100 becomes 500.
            const int l_nHeight = GLPanel != nullptr ? GLPanel->height() : 0;
            ViewCamera->Pick(LastMouseX, l_nHeight - LastMouseY, &l_vHit, HitInfo.get());
            // While the pointer is still on the door itself no ghost is made, and the drag start
            // stays as it was.
            if (HitInfo->m_hitObject.Get() == l_pDoor->m_pModel) {
                return;
            }
        }
        CLumObject* l_pGhost = NewGob(l_pDoor->m_pModel->GetModelName(), nullptr, nullptr);
        if (l_pGhost != nullptr) {
            l_pGhost->SetScene(MainScene);
            l_pGhost->SetPosition(l_pDoor->m_vPosition.x, l_pDoor->m_vPosition.y, l_pDoor->m_vPosition.z);
            l_pGhost->SetOrientation(l_pDoor->m_qOrientation);
            // A door drawn open shows no opening.
            if (l_pDoor->VisibleModel != 0) {
                l_pGhost->PlayAnimation("trans", 1.0f, 0, 0.0f);
            }
            MovingModels.push_back(l_pGhost);
            // The door is hidden only once its ghost exists, so a failed NewGob leaves it visible.
            // Its own position is not touched here.
            l_pDoor->ShowModel(false);
        }
    }
    DragStartPoint = a_vPoint;
}

void TfrmViewerArea::MoveSelectedPolygons(const Vector& a_vPoint)
{
    if (Selection.empty() || Area == nullptr) {
        return;
    }
    const float l_fDx = a_vPoint.x - MoveAnchorPoint.x;
    const float l_fDy = a_vPoint.y - MoveAnchorPoint.y;
    // Returning without touching the anchor lets small movements add up until one axis reaches the
    // threshold. Then the whole offset counts on both axes: 0.7 in x and 0.1 in y moves by both.
    if (std::fabs(l_fDx) < instancemove_cpp::kPolygonMoveThreshold &&
        std::fabs(l_fDy) < instancemove_cpp::kPolygonMoveThreshold) {
        return;
    }
    const float l_fMaxX = 10.0f * static_cast<float>(Area->Width);
    const float l_fMaxY = 10.0f * static_cast<float>(Area->Height);
    // The selection's rectangle, moved as a whole.
    Vector l_vLow{0.0f, 0.0f, 0.0f};
    Vector l_vHigh{0.0f, 0.0f, 0.0f};
    bool l_bFirst = true;
    for (TQDBase* l_pInstance : Selection) {
        if (static_cast<const void*>(l_pInstance) == static_cast<const void*>(Frame != nullptr ? Frame->StartPosition : nullptr)) {
            continue;
        }
        const Vector l_vMin = l_pInstance->m_vBoundsMin + l_pInstance->m_vPosition;
        const Vector l_vMax = l_pInstance->m_vBoundsMax + l_pInstance->m_vPosition;
        // The first instance sets the rectangle; merging it with the zero start values would
        // always pull the area's origin in.
        if (l_bFirst) {
            l_vLow = l_vMin;
            l_vHigh = l_vMax;
            l_bFirst = false;
        } else {
            l_vLow = Vector{std::min(l_vLow.x, l_vMin.x), std::min(l_vLow.y, l_vMin.y), std::min(l_vLow.z, l_vMin.z)};
            l_vHigh = Vector{std::max(l_vHigh.x, l_vMax.x), std::max(l_vHigh.y, l_vMax.y), std::max(l_vHigh.z, l_vMax.z)};
        }
    }
    // The move is all or nothing, which keeps the spacing of the polygons. The rectangle also
    // covers selected instances that are not polygons, so one of those near the border can hold
    // the others back.
    if (l_vLow.x + l_fDx >= 0.0f && l_vLow.y + l_fDy >= 0.0f && l_vHigh.x + l_fDx <= l_fMaxX &&
        l_vHigh.y + l_fDy <= l_fMaxY) {
        for (TQDBase* l_pInstance : Selection) {
            if (dynamic_cast<TQDEncounterInstance*>(l_pInstance) == nullptr &&
                dynamic_cast<TQDTriggerInstance*>(l_pInstance) == nullptr) {
                continue;
            }
            // The result is used unchecked, which relies on encounters and triggers both being
            // TQDPolygon.
            auto* l_pPolygon = dynamic_cast<TQDPolygon*>(l_pInstance);
            l_pPolygon->SetPosition(l_pPolygon->m_vPosition.x + l_fDx, l_pPolygon->m_vPosition.y + l_fDy,
                                    l_pPolygon->m_vPosition.z);
            if (HitInfo && MainScene != nullptr) {
                // Must follow SetPosition, as the fitting depends on where the polygon now lies;
                // the z passed above is still the old one.
                l_pPolygon->Drape(MainScene, *HitInfo);
            }
        }
    }
    // The anchor follows the pointer inside the area even when the rectangle test refused the
    // move, so a refused offset is not made up later. Outside the area it stays at the last point
    // accepted.
    if (a_vPoint.x >= 0.0f && a_vPoint.x < l_fMaxX && a_vPoint.y >= 0.0f && a_vPoint.y < l_fMaxY) {
        MoveAnchorPoint = a_vPoint;
    }
}

// Hands each selected sound its own current position as source position, so it has to run after
// the instances have been moved.
void TfrmViewerArea::MoveSelectedSoundSources()
{
    for (TQDBase* l_pInstance : Selection) {
        if (static_cast<const void*>(l_pInstance) == static_cast<const void*>(Frame != nullptr ? Frame->StartPosition : nullptr)) {
            continue;
        }
        if (auto* l_pSound = dynamic_cast<TQDSoundInstance*>(l_pInstance)) {
            l_pSound->SetSourcePosition(l_pSound->m_vPosition.x, l_pSound->m_vPosition.y, l_pSound->m_vPosition.z);
        }
    }
}

bool TfrmViewerArea::StartMarkerSelected() const
{
    // The marker is the main window's and no instance: it is known by its address only.
    if (Frame == nullptr || Frame->StartPosition == nullptr) {
        return false;
    }
    const void* l_pMarker = Frame->StartPosition;
    return std::any_of(Selection.begin(), Selection.end(),
                       [l_pMarker](const TQDBase* a_p) { return static_cast<const void*>(a_p) == l_pMarker; });
}

// Returns false, with nothing changed or marked as modified, for doors and for instances without a
// model.
bool TfrmViewerArea::TurnInstance(TQDBase* a_pInstance, float a_fAngle, int a_nSteps)
{
    using namespace instancemove_cpp;
    if (dynamic_cast<TQDDoorInstance*>(a_pInstance) != nullptr || a_pInstance->m_pModel == nullptr) {
        return false;
    }
    const Quaternion l_qCorrection = GroundCorrection(a_pInstance);
    // The stored orientation is heading times ground correction, so multiplying by the inverse on
    // the right leaves the bare heading. The correction is put back after snapping; otherwise a
    // lying item would be stood upright.
    const Quaternion l_qHeading = a_pInstance->m_qOrientation * QuaternionInverse(l_qCorrection);
    const Quaternion l_q = TurnAndSnap(l_qHeading, a_fAngle, a_nSteps) * l_qCorrection;
    a_pInstance->SetOrientation(l_q.w, l_q.x, l_q.y, l_q.z);
    SetModified(true);
    return true;
}

// Frame and its StartPosition must not be null; both callers have matched the marker's address in
// the selection before calling.
void TfrmViewerArea::TurnStartMarker(float a_fAngle, int a_nSteps)
{
    TQDStartPositionInstance* l_pMarker = Frame->StartPosition;
    const Quaternion l_q = instancemove_cpp::TurnAndSnap(l_pMarker->m_qOrientation, a_fAngle, a_nSteps);
    l_pMarker->SetOrientation(l_q.w, l_q.x, l_q.y, l_q.z);
    SetModified(true);
    // The marker turns in every mode, but the start location is written to the main window only in
    // these two.
    if ((EditMode == SelectObjects || EditMode == MoveObjects) && Area != nullptr) {
        Frame->SetStartLocation(Area->ResRef, l_pMarker->GetModelOrientation(), l_pMarker->GetModelPosition());
    }
}

void TfrmViewerArea::RotateSelection(int a_nDirection, int a_nSteps)
{
    // Guards the division below and the grid in TurnAndSnap, which both need a positive count.
    if (a_nSteps <= 0) {
        return;
    }
    // With 16 steps this is 11.25 degrees, so a heading already on the grid moves to its
    // neighbour. Direction 1 turns positively about z, any other value negatively.
    float l_fAngle = instancemove_cpp::kPi / static_cast<float>(a_nSteps);
    if (a_nDirection != 1) {
        l_fAngle = -l_fAngle;
    }
    const void* l_pMarker = Frame != nullptr ? static_cast<const void*>(Frame->StartPosition) : nullptr;
    bool l_bMarker = false;
    for (TQDBase* l_pInstance : Selection) {
        if (l_pMarker != nullptr && static_cast<const void*>(l_pInstance) == l_pMarker) {
            l_bMarker = true;
            // The marker must not reach TurnInstance, as it is no instance; it is turned once
            // after the loop.
            continue;
        }
        TurnInstance(l_pInstance, l_fAngle, a_nSteps);
    }
    if (l_bMarker) {
        TurnStartMarker(l_fAngle, a_nSteps);
    }
}

void TfrmViewerArea::bGobRotateRandomClick()
{
    constexpr int kRandomSteps = 16;
    const void* l_pMarker = Frame != nullptr ? static_cast<const void*>(Frame->StartPosition) : nullptr;
    for (TQDBase* l_pInstance : Selection) {
        // Whole degrees 0-179 from the project's generator, the sign from a second draw's parity.
        const int l_nDegrees = qdv::CrtRand() % 180;
        const bool l_bPositive = (qdv::CrtRand() & 1) != 0;
        const float l_fAngle =
            static_cast<float>(l_bPositive ? l_nDegrees : -l_nDegrees) * instancemove_cpp::kDegreesToRadians;
        if (l_pMarker != nullptr && static_cast<const void*>(l_pInstance) == l_pMarker) {
            TurnStartMarker(l_fAngle, kRandomSteps);
            continue;
        }
        // An instance out of the scene has nothing to show the new facing on.
        if (l_pInstance->m_pScene == nullptr) {
            continue;
        }
        // The random angle is snapped as well: a heading of 0 turned by 100 degrees is 8.89 steps
        // of 11.25 and ends at 101.25.
        TurnInstance(l_pInstance, l_fAngle, kRandomSteps);
    }
}
