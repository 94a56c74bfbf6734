// The panel's mouse in the terrain modes: a press starts a stroke (a paint, a raise or lower, a
// stamp, a crossed edge, an erase, a tile pick, a paste), moves with the left button held carry a
// terrain or crosser stroke on, every other move previews the stroke under the cursor, and the
// release ends the stroke. In the object modes the cursor point follows the mouse, a click places
// a paste, a drag in MoveObjects moves the selection and a Shift-right drag turns it; in
// CameraDrag the mouse moves the camera.
#include <cmath>

#include "lumarin/camera.h"
#include "lumarin/hitinfo.h"
#include "lumarin/scene.h"
#include "math3d/vector.h"
#include "qdtoolset/area.h"
#include "qdtoolset/openglpanel.h"
#include "qdtoolset/viewerarea.h"

bool TfrmViewerArea::PanelToGround(int a_nX, int a_nY, Vector& r_vPoint)
{
    if (ViewCamera == nullptr || GLView == nullptr) {
        return false;
    }
    const Vector l_vEye = ViewCamera->GetPosition();
    const Vector l_vDirection = ViewCamera->ScreenToDirection(a_nX, GLView->height() - 1 - a_nY);
    // The ground the ray meets first; the plane z = 0 where it meets none.
    if (HitInfo && MainScene != nullptr) {
        Vector l_vHit{0.0f, 0.0f, 0.0f};
        const Vector l_vFar = l_vEye + l_vDirection * 1000.0f;
        if (SegmentHitsScene(MainScene, l_vEye, l_vFar, l_vHit, *HitInfo) == CHitInfo::kResultStatic) {
            r_vPoint = l_vHit;
            return true;
        }
    }
    if (std::fabs(l_vDirection.z) < 1e-6f) {
        return false;
    }
    const float l_fT = -l_vEye.z / l_vDirection.z;
    if (l_fT <= 0.0f) {
        return false;
    }
    r_vPoint = l_vEye + l_vDirection * l_fT;
    r_vPoint.z = 0.0f;
    return true;
}

void TfrmViewerArea::PanelMouseDown(Qt::MouseButton a_button, Qt::KeyboardModifiers a_shift, int a_nX, int a_nY)
{
    LastMouseX = a_nX;
    LastMouseY = a_nY;
    if (EditMode == CameraDrag || EditMode == PasteObjects || EditMode == SelectObjects || EditMode == MoveObjects) {
        LeftDown = a_button == Qt::LeftButton;
        RightDown = a_button == Qt::RightButton;
        MiddleDown = a_button == Qt::MiddleButton;
        UpdateCursorPoint(a_nX, a_nY);
        if (EditMode == PasteObjects && LeftDown) {
            PlacePastedInstances(a_nX, a_nY);
        } else if (EditMode == MoveObjects && LeftDown) {
            DragStartPoint = MoveAnchorPoint = CursorPoint;
        }
        return;
    }
    Vector l_vPoint;
    if (!PanelToGround(a_nX, a_nY, l_vPoint)) {
        return;
    }
    CursorPoint = l_vPoint;
    LeftDown = a_button == Qt::LeftButton;
    RightDown = a_button == Qt::RightButton;
    switch (EditMode) {
    case Paint:
        if (PlacementObjectType == 2) {
            if (LeftDown) {
                const Vector l_vEdge =
                    SnapToCrosserEdge(CursorPoint, PrevCursorPoint, SnapToTileCentre(CursorPoint.x, CursorPoint.y));
                PaintCrosser(false, l_vEdge.x, l_vEdge.y, 0.0f);
                PrevCursorPoint = l_vEdge;
            }
        } else {
            PaintAtCursor(a_button, a_shift, false);
        }
        break;
    case RaiseLower:
        RaiseLowerCorner(a_button, a_shift, false);
        break;
    case Eraser:
        if (LeftDown) {
            EraseTileAt(true, CursorPoint.x, CursorPoint.y);
        }
        break;
    case SelectTiles:
        if (LeftDown) {
            DragStartPoint = CursorPoint;
            SelectTileAt(false);
        }
        break;
    case PasteTiles:
        if (LeftDown) {
            PlacePastedTiles();
        } else if (RightDown) {
            RotatePasteList();
        }
        break;
    default:
        break;
    }
}

void TfrmViewerArea::PanelMouseMove(Qt::MouseButtons a_buttons, Qt::KeyboardModifiers a_shift, int a_nX, int a_nY)
{
    if (EditMode == CameraDrag) {
        CameraDragMove(a_nX, a_nY);
        LastMouseX = a_nX;
        LastMouseY = a_nY;
        return;
    }
    if (EditMode == SelectObjects || EditMode == MoveObjects || EditMode == PasteObjects) {
        UpdateCursorPoint(a_nX, a_nY);
        if (EditMode == SelectObjects && RightDown && (a_shift & Qt::ShiftModifier) && a_nX != LastMouseX) {
            // Shift and the right button turn the selection a sixteenth of a half turn per move.
            RotateSelection(a_nX > LastMouseX ? 1 : 0, 16);
        } else if (EditMode == MoveObjects && LeftDown && (a_buttons & Qt::LeftButton)) {
            const Vector l_vTo = HitInfo ? HitInfo->m_vHitPoint : CursorPoint;
            MoveSelectedInstances(l_vTo);
            BeginDoorMove(l_vTo);
            MoveSelectedPolygons(l_vTo);
            MoveSelectedSoundSources();
        }
        LastMouseX = a_nX;
        LastMouseY = a_nY;
        return;
    }
    Vector l_vPoint;
    if (!PanelToGround(a_nX, a_nY, l_vPoint)) {
        return;
    }
    CursorPoint = l_vPoint;
    const bool l_bHeld = LeftDown && (a_buttons & Qt::LeftButton);
    const bool l_bPlain = !(a_shift & (Qt::ShiftModifier | Qt::ControlModifier));
    if (l_bHeld && EditMode == Paint && PlacementObjectType == 1 && l_bPlain) {
        const Vector l_vCorner = SnapToCorner(CursorPoint, SnapToTileCentre(CursorPoint.x, CursorPoint.y));
        PaintTerrainOnMove(l_vCorner.x, l_vCorner.y, 0.0f);
    } else if (l_bHeld && EditMode == Paint && PlacementObjectType == 2) {
        const Vector l_vEdge =
            SnapToCrosserEdge(CursorPoint, PrevCursorPoint, SnapToTileCentre(CursorPoint.x, CursorPoint.y));
        if (l_vEdge.x != LastPaintPoint.x || l_vEdge.y != LastPaintPoint.y) {
            PaintCrosser(false, l_vEdge.x, l_vEdge.y, 0.0f);
        }
        PrevCursorPoint = l_vEdge;
    } else if (l_bHeld && EditMode == SelectTiles &&
               (std::fabs(CursorPoint.x - DragStartPoint.x) > 3.0f || std::fabs(CursorPoint.y - DragStartPoint.y) > 3.0f)) {
        // A drag from a tile opens a rubber band.
        EditMode = SelectTilesDrag;
    } else if (!l_bHeld) {
        CheckCursor(false, l_vPoint.x, l_vPoint.y, l_vPoint.z);
    }
}

void TfrmViewerArea::PanelMouseUp(Qt::MouseButton a_button, Qt::KeyboardModifiers /*a_shift*/, int a_nX, int a_nY)
{
    if (a_button == Qt::LeftButton && EditMode == PasteObjects) {
        // A click ends the paste, whether it placed anything or not.
        LeftDown = false;
        ClearPasteList();
        SetEditMode(SelectObjects);
        return;
    }
    if (a_button == Qt::LeftButton) {
        LeftDown = false;
        if (EditMode == SelectTilesDrag) {
            Vector l_vPoint;
            if (PanelToGround(a_nX, a_nY, l_vPoint)) {
                CursorPoint = l_vPoint;
            }
            BandSelectTiles();
            EditMode = SelectTiles;
        }
        if (EditMode == PasteTiles && PasteList.empty()) {
            // A placed block: back to selecting tiles.
            SetEditMode(SelectTiles);
        }
    } else if (a_button == Qt::RightButton) {
        RightDown = false;
    } else if (a_button == Qt::MiddleButton) {
        MiddleDown = false;
    }
    PolygonInProgress = false;
    PaintedTiles.clear();
    LastPaintIndex = -1;
    LastPaintPoint = Vector{-1.0f, -1.0f, -1.0f};
}
