// The panel's mouse in every edit mode: the press hands the click to the mode's operation, the
// moves carry strokes and drags on (and enter the rubber bands and the camera drag), the release
// ends them, and a double click closes the trigger or encounter being drawn. The handlers keep the
// button and cursor state of the view; the operations they call belong to the painting, tile,
// selection, placement and polygon code.
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

#include "lumarin/hitinfo.h"
#include "lumarin/lumobject.h"
#include "lumarin/scene.h"
#include "math3d/vector.h"
#include "qdtoolset/area.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/openglpanel.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/startposition.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/viewerarea.h"
#include "qdtoolset/toolsetshared.h"

namespace areamouse_cpp {

// The text behind this number is a format: the move handler fills it with the cursor's whole x and
// y, the tile row and column and the model name, in that order.
constexpr int32_t kStrRefCursorHint = 67331;
constexpr int32_t kStrRefBadPolygon = 67328;
constexpr int32_t kStrRefCaption = 63838;

// The comparison is exact, with no tolerance. That suits points that were copied or snapped to the
// same spot, and the -1, -1, -1 marker for no point; two freshly computed positions that merely
// lie close count as different.
bool SamePoint(const Vector& a, const Vector& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Double clicks and a lost capture reach the view through the panel's events.
class PanelMouseFilter : public QObject {
public:
    // The view is passed on as the QObject parent, so the filter is destroyed together with the
    // view it points at.
    explicit PanelMouseFilter(TfrmViewerArea* a_pView) : QObject(a_pView), m_pView(a_pView) {}

    // Returning true ends the event here, while false lets the panel go on to handle it. The
    // double click is swallowed because this method has already forwarded it; the focus and
    // visibility events still need their normal treatment.
    bool eventFilter(QObject* a_pObject, QEvent* a_pEvent) override
    {
        switch (a_pEvent->type()) {
        case QEvent::MouseButtonDblClick: {
            auto* l_pMouse = static_cast<QMouseEvent*>(a_pEvent);
            const QPoint l_pos = l_pMouse->position().toPoint();
            // The grabber has to be read before the double click is handled, because the
            // comparison below looks for a grab that was lost during that call.
            const bool l_bHeld = QWidget::mouseGrabber() == a_pObject;
            m_pView->GLPanelDblClick(a_pObject);
            // A window the double click opened (a property sheet) took the mouse: its button was
            // released there, so the press is over and the view must not take the mouse again.
            if (l_bHeld && QWidget::mouseGrabber() != a_pObject) {
                m_pView->MouseCaptureLost();
                return true;
            }
            // The double click stands for the second press of the click as well.
            m_pView->GLPanelMouseDown(a_pObject, l_pMouse->button(), l_pMouse->modifiers(), l_pos.x(), l_pos.y());
            return true;
        }
        case QEvent::FocusOut:
        case QEvent::Hide:
        case QEvent::WindowDeactivate:
            // Once the focus or the window is gone the button release may never arrive, so the
            // press is ended here rather than leaving a button flag set.
            m_pView->MouseCaptureLost();
            return false;
        default:
            return false;
        }
    }

private:
    TfrmViewerArea* m_pView;
};

}  // namespace areamouse_cpp

void TfrmViewerArea::InstallPanelMouseFilter()
{
    // Calling this again does nothing. A second filter on the same panel would handle each double
    // click twice.
    if (GLView == nullptr || m_pPanelMouseFilter != nullptr) {
        return;
    }
    m_pPanelMouseFilter = new areamouse_cpp::PanelMouseFilter(this);
    GLView->installEventFilter(m_pPanelMouseFilter);
}

void TfrmViewerArea::MouseCaptureLost()
{
    // Focus changes also arrive when no button was pressed, and the flag makes those harmless
    // no-ops. It is cleared before the mouse is released, so a nested call returns at once.
    if (!m_bMouseCaptured) {
        return;
    }
    m_bMouseCaptured = false;
    if (GLView != nullptr && QWidget::mouseGrabber() == GLView) {
        GLView->releaseMouse();
    }
    // Only the press is dropped: the edit mode, the selection and an outline still in progress
    // stay as they are. PolygonClosed goes too, because the release that would have consumed it
    // may not come and the next press would otherwise be ignored.
    LeftDown = false;
    RightDown = false;
    MiddleDown = false;
    PolygonClosed = false;
}

// Takes a press through cursor update, camera drag check and then the operation of the current
// mode. PrevCursorPoint is saved at the start and put back on both later ways out, so the
// operations can change it without disturbing the next move, which compares against it.
void TfrmViewerArea::GLPanelMouseDown(QObject* /*a_pSender*/, Qt::MouseButton a_button, Qt::KeyboardModifiers a_shift,
                                      int a_nX, int a_nY)
{
    using namespace areamouse_cpp;
    // 1.
    const Vector l_vPrevious = PrevCursorPoint;
    // 2.
    if (GLView != nullptr && GLView->isVisible()) {
        GLView->grabMouse();
        m_bMouseCaptured = true;
    }
    // The flags come from the button of this press alone, so at most one is set. Pressing the
    // right button while the left is held turns LeftDown off.
    LeftDown = a_button == Qt::LeftButton;
    MiddleDown = a_button == Qt::MiddleButton;
    RightDown = a_button == Qt::RightButton;
    LastMouseX = a_nX;
    LastMouseY = a_nY;
    // 3. The press that follows a closing double click.
    if (PolygonClosed) {
        return;
    }
    // 4.
    if (HitInfo) {
        HitInfo->Set(0, kHitSurfacesButTriggers, 0);
    }
    UpdateCursorPoint(a_nX, a_nY);
    // CursorPoint is the member refreshed by the call above, so the snapping has to come after it.
    Vector P = SnapToTileCentre(CursorPoint.x, CursorPoint.y);
    const bool l_bShift = (a_shift & Qt::ShiftModifier) != 0;
    const bool l_bCtrl = (a_shift & Qt::ControlModifier) != 0;
    // 5.
    if ((l_bCtrl && (LeftDown || RightDown)) || MiddleDown) {
        SetEditMode(CameraDrag);
        PrevCursorPoint = l_vPrevious;
        return;
    }
    // 6.
    switch (EditMode) {
    case Paint:
        if (PlacementObjectType == 2) {
            P = SnapToCrosserEdge(CursorPoint, PrevCursorPoint, P);
            PaintCrosser(false, P.x, P.y, 0.0f);
        } else if (PaintAtCursor(a_button, a_shift, false)) {
            P = SnapToCorner(CursorPoint, P);
            CursorValid = CheckCursor(false, P.x, P.y, 0.0f);
            // For a brush of type 0 the press settles the result itself: CursorValid is forced to
            // 1 whatever the check just returned. Moves with the left button held do not check
            // again, so the 1 is still there at the release, which reads it to end the painting.
            // With Shift held the brush stays for another stamp.
            if (PlacementObjectType == 0 && !l_bShift) {
                HoverMarker = Vector{-1.0f, -1.0f, 0.0f};
                CursorValid = 1;
                if (Frame != nullptr) {
                    Frame->SetStatusHint(1);
                }
            }
        }
        break;
    case SelectTiles:
        if (LeftDown) {
            SelectedTiles.clear();
            // The raw cursor point is kept, not the snapped one, so that the move handler can tell
            // a real drag from a click that stays in place.
            DragStartPoint = CursorPoint;
        }
        if (Area != nullptr && IsInsideArea(P.x, P.y)) {
            // Tiles are 10 units wide and P is a tile centre: with a minimum of 0, y 25 gives 2.5
            // and so row 2. The cast cuts towards zero, so -5 would also give row 0; the inside
            // test above keeps such points out.
            const int32_t l_nRow = static_cast<int32_t>((P.y - static_cast<float>(Area->GetMinY())) / 10.0f);
            const int32_t l_nColumn = static_cast<int32_t>((P.x - static_cast<float>(Area->GetMinX())) / 10.0f);
            TAreaTile* l_pTile = Area->GetTileAt(l_nRow, l_nColumn);
            // A tile that is already selected leaves the selection alone, so a right click on one
            // tile of a group keeps the whole group for the popup menu. A left press has cleared
            // the list before, so it ends with the one tile.
            if (l_pTile != nullptr &&
                std::find(SelectedTiles.begin(), SelectedTiles.end(), l_pTile) == SelectedTiles.end()) {
                SelectedTiles.assign(1, l_pTile);
            }
            if (RightDown && !l_bShift && !l_bCtrl) {
                PreparePopupMenu(a_nX, a_nY, a_shift);
            }
        } else {
            SelectedTiles.clear();
        }
        break;
    case RaiseLower: {
        // The area's brush tile is remembered and put back, so a change made to it while the
        // corner is raised or lowered does not outlast the press.
        TTileSetTile* l_pBrush = Area != nullptr ? Area->GetBrushTile() : nullptr;
        RaiseLowerCorner(a_button, a_shift, false);
        if (Area != nullptr) {
            Area->SetBrushTile(l_pBrush);
        }
        break;
    }
    case Eraser:
        if (LeftDown) {
            EraseTileAt(true, P.x, P.y);
        }
        break;
    case PasteTiles:
        if (LeftDown) {
            // The release reads this result: a paste that was placed ends the mode, a refused one
            // leaves it on for another try.
            PastePlaced = PlacePastedTiles() ? 1 : 0;
        }
        break;
    case SelectObjects:
        if (LeftDown) {
            SelectedCreature = nullptr;
            // Objects win over triggers, and triggers over encounters. A spawn point counts as its
            // encounter, which becomes the edited polygon. The assignments inside the conditions
            // matter: when nothing is hit, EditedPolygon ends up null.
            TQDBase* l_pPicked = PickInstance(a_nX, a_nY, a_shift);
            if (auto* l_pSpawn = dynamic_cast<TQDEncounterSpawnPoint*>(l_pPicked)) {
                EditedPolygon = l_pSpawn->m_pEncounter;
                RankEncounters(1);
            } else if (l_pPicked != nullptr) {
                EditedPolygon = nullptr;
            } else if ((EditedPolygon = PickTrigger(a_nX, a_nY, a_shift)) != nullptr) {
                RankTriggers(1);
            } else if ((EditedPolygon = PickEncounter(a_nX, a_nY, a_shift)) != nullptr) {
                RankEncounters(1);
            } else if (!l_bCtrl && !l_bShift) {
                Selection.clear();
                if (Frame != nullptr && Frame->fraInventory != nullptr) {
                    Frame->fraInventory->ClearSelection();
                }
            }
            if (InstanceKindCode(l_pPicked) == TGITFile::kCodeCreature) {
                // A creature is remembered only when it is the sole selected object; with two or
                // more selected the pointer stays null.
                SelectedCreature = Selection.size() == 1 ? l_pPicked : nullptr;
            }
        } else if (RightDown && !l_bShift) {
            PreparePopupMenu(a_nX, a_nY, a_shift);
        }
        break;
    case PlaceObject:
        if (LeftDown) {
            PlaceAtClick(a_button, a_shift, a_nX, a_nY);
            DragStartPoint = CursorPoint;
        }
        break;
    case PasteObjects:
        if (LeftDown) {
            PlacePastedInstances(a_nX, a_nY);
        }
        break;
    default:
        break;
    }
    // 7.
    PrevCursorPoint = l_vPrevious;
}

// Moves carry on what the press began, or switch a held click to its rubber band mode. The
// previous cursor and mouse positions are compared first and replaced at the very end.
void TfrmViewerArea::GLPanelMouseMove(QObject* /*a_pSender*/, Qt::KeyboardModifiers a_shift, int a_nX, int a_nY)
{
    using namespace areamouse_cpp;
    // 1. The main window forwards its keys to the view only while the view has the focus.
    if (GLPanel != nullptr && Frame != nullptr && QApplication::activeWindow() == Frame->window() &&
        !GLPanel->hasFocus()) {
        GLPanel->setFocus(Qt::MouseFocusReason);
    }
    // 2.
    UpdateCursorPoint(a_nX, a_nY);
    Vector P = SnapToTileCentre(CursorPoint.x, CursorPoint.y);
    // The snap depends on what is being edited: corners for terrain and height, edges for
    // crossers, and tile centres for the rest. The edge snap also takes the previous point, which
    // is why that is still the old one here.
    if ((EditMode == Paint && PlacementObjectType == 1) || EditMode == RaiseLower) {
        P = SnapToCorner(CursorPoint, P);
    } else if (EditMode == Paint && PlacementObjectType == 2) {
        P = SnapToCrosserEdge(CursorPoint, PrevCursorPoint, P);
    }
    // 3.
    if (GLPanel != nullptr) {
        if (Area != nullptr && IsInsideArea(P.x, P.y)) {
            const int32_t l_nRow = static_cast<int32_t>((P.y - static_cast<float>(Area->GetMinY())) / 10.0f);
            const int32_t l_nColumn = static_cast<int32_t>((P.x - static_cast<float>(Area->GetMinX())) / 10.0f);
            const TAreaTile* l_pTile = Area->InArea(l_nRow, l_nColumn) ? Area->GetTileAt(l_nRow, l_nColumn) : nullptr;
            const CTavString l_sModel(l_pTile != nullptr ? l_pTile->GetModelName() : "");
            const CTavString l_sHint =
                FormatTlkString(kStrRefCursorHint, static_cast<int32_t>(std::trunc(CursorPoint.x)),
                                static_cast<int32_t>(std::trunc(CursorPoint.y)), l_nRow, l_nColumn, l_sModel);
            GLPanel->setToolTip(QString::fromLatin1(l_sHint.CStr()));
        } else {
            // An empty tool tip shows nothing, so the text of the last tile does not linger
            // outside the area.
            GLPanel->setToolTip(QString());
        }
    }
    const bool l_bShift = (a_shift & Qt::ShiftModifier) != 0;
    const bool l_bCtrl = (a_shift & Qt::ControlModifier) != 0;
    // 4.
    switch (EditMode) {
    case Paint:
        if (LeftDown) {
            // Shift or Ctrl pauses the stroke without ending it. PrevCursorPoint still advances
            // below, so painting picks up from the new place when the key is let go.
            if (l_bShift || l_bCtrl) {
                break;
            }
            if (PlacementObjectType == 1 && IsInsideArea(P.x, P.y)) {
                PaintTerrainOnMove(P.x, P.y, 0.0f);
            } else if (PlacementObjectType == 2 && !SamePoint(P, PrevCursorPoint)) {
                PaintCrosser(false, P.x, P.y, 0.0f);
            }
        } else {
            CursorValid = CheckCursor(false, P.x, P.y, 0.0f);
        }
        break;
    case SelectTiles:
        // The value -1, -1, -1 stands for no start point. Until the cursor really leaves the
        // start, the mode stays SelectTiles, so the release treats it as a click on one tile.
        if (LeftDown && !SamePoint(DragStartPoint, Vector{-1.0f, -1.0f, -1.0f}) &&
            !SamePoint(DragStartPoint, CursorPoint)) {
            EditMode = SelectTilesDrag;
        }
        break;
    case CameraDrag:
        CameraDragMove(a_nX, a_nY);
        break;
    case RaiseLower:
        CursorValid = CheckCursor(false, P.x, P.y, 0.0f);
        break;
    case SelectObjects:
        if (RightDown && l_bShift) {
            // Only the direction of the move counts: going from x 200 to 203 or to 260 makes the
            // same single call, and a purely vertical move turns nothing.
            if (a_nX > LastMouseX) {
                RotateSelection(1, 16);
            } else if (a_nX < LastMouseX) {
                RotateSelection(0, 16);
            }
        } else if (LeftDown &&
                   (!SamePoint(CursorPoint, DragStartPoint) || !SamePoint(CursorPoint, MoveAnchorPoint))) {
            EditMode = SelectObjectsDrag;
        }
        break;
    case MoveObjects:
        if (LeftDown) {
            MoveSelectionTo(a_nX, a_nY, HitInfo ? HitInfo->m_vHitPoint : CursorPoint);
        }
        break;
    default:
        break;
    }
    // 5.
    PrevCursorPoint = P;
    LastMouseX = a_nX;
    LastMouseY = a_nY;
}

// Ends the press: the mouse and button flags are let go first, then the mode's case finishes the
// work and often changes the mode. The release position is ignored; the point comes from the last
// cursor update.
void TfrmViewerArea::GLPanelMouseUp(QObject* /*a_pSender*/, Qt::MouseButton a_button, Qt::KeyboardModifiers a_shift,
                                    int /*a_nX*/, int /*a_nY*/)
{
    // 1.
    if (GLPanel != nullptr) {
        GLPanel->setFocus(Qt::MouseFocusReason);
    }
    const Vector P = SnapToTileCentre(CursorPoint.x, CursorPoint.y);
    PaintedTiles.clear();
    PaintedTiles.shrink_to_fit();
    if (GLView != nullptr && QWidget::mouseGrabber() == GLView) {
        GLView->releaseMouse();
    }
    m_bMouseCaptured = false;
    // 2.
    if (MiddleDown) {
        SetEditMode(PreviousEditMode);
    }
    // 3.
    LeftDown = false;
    MiddleDown = false;
    RightDown = false;
    // 4.
    const int16_t l_nLastPaintIndex = LastPaintIndex;
    const Vector l_vLastPaintPoint = LastPaintPoint;
    LastPaintIndex = -1;
    LastPaintPoint = Vector{-1.0f, -1.0f, -1.0f};
    const bool l_bShift = (a_shift & Qt::ShiftModifier) != 0;
    // 5. The start location follows its marker.
    if ((EditMode == SelectObjects || EditMode == MoveObjects) && Frame != nullptr && Frame->StartPosition != nullptr &&
        Area != nullptr) {
        const TQDBase* l_pMarker = Frame->StartPosition;
        // Selection holds base pointers, so the marker is looked up as one. When it is not among
        // the selected objects, the recorded start stays unchanged.
        if (std::find(Selection.begin(), Selection.end(), l_pMarker) != Selection.end()) {
            // Where the drag left the marker's model is what the module records.
            Frame->SetStartLocation(Area->ResRef, Frame->StartPosition->GetModelOrientation(),
                                    Frame->StartPosition->GetModelPosition());
        }
    }
    // 6.
    switch (EditMode) {
    case Paint:
        PolygonInProgress = false;
        HoverMarker = Vector{-1.0f, -1.0f, 0.0f};
        if (a_button == Qt::RightButton) {
            if (PlacementObjectType == 0 && Brush != nullptr && !MovingModels.empty()) {
                const float l_fQuarter = l_bShift ? -1.5707963f : 1.5707963f;
                // Adding 3 modulo 4 is one step back without going below zero: with Shift 0
                // becomes 3, without it 3 becomes 0.
                BrushRotation = static_cast<uint8_t>((BrushRotation + (l_bShift ? 3 : 1)) % 4);
                // A quaternion takes half the angle: a quarter turn about z gives w and z of about
                // 0.707, and Shift makes z negative. Multiplying it from the left turns each ghost
                // about the world's z axis, whatever its present orientation.
                const Quaternion l_qTurn{std::cos(l_fQuarter * 0.5f), 0.0f, 0.0f, std::sin(l_fQuarter * 0.5f)};
                for (CLumObject* l_pGhost : MovingModels) {
                    if (l_pGhost != nullptr) {
                        l_pGhost->SetOrientation(l_qTurn * l_pGhost->GetOrientation());
                    }
                }
                // A turned brush may fit where it did not before, or the other way round, so the
                // cursor is checked again.
                CursorValid = CheckCursor(true, P.x, P.y, 0.0f);
            }
        } else if (PlacementObjectType == 0 && a_button == Qt::LeftButton && !l_bShift && CursorValid == 1) {
            // One stamp of a tile or group brush ends the painting.
            SetEditMode(SelectTiles);
        }
        // This runs for whichever button was released, even after the mode has just been changed
        // above. A commit that fails is rolled back by the undo.
        if (!CommitTileObjects()) {
            Undo();
        }
        break;
    case SelectTiles:
        if (Area != nullptr && IsInsideArea(P.x, P.y)) {
            // Shift with the right button swaps the tile for another variant instead of opening
            // the menu, which the press held back for that combination.
            if (a_button == Qt::RightButton && l_bShift) {
                const int32_t l_nRow = static_cast<int32_t>((P.y - static_cast<float>(Area->GetMinY())) / 10.0f);
                const int32_t l_nColumn = static_cast<int32_t>((P.x - static_cast<float>(Area->GetMinX())) / 10.0f);
                TAreaTile* l_pTile = Area->GetTileAt(l_nRow, l_nColumn);
                if (l_pTile != nullptr) {
                    Area->CycleTileVariant(l_nRow, l_nColumn, l_pTile);
                    SetModified(true);
                }
            } else if (a_button == Qt::LeftButton) {
                SelectTileAt(false);
            }
        }
        break;
    case RaiseLower:
        CursorValid = CheckCursor(false, P.x, P.y, 0.0f);
        HoverMarker = Vector{-1.0f, -1.0f, 0.0f};
        break;
    case PasteTiles:
        if (a_button == Qt::LeftButton && PastePlaced != 0) {
            EditMode = SelectTiles;
        } else if (a_button == Qt::RightButton) {
            RotatePasteList();
        }
        break;
    case SelectTilesDrag:
        BandSelectTiles();
        EditMode = SelectTiles;
        break;
    case SelectObjectsDrag:
        // Without Shift the band replaces the selection; with it the objects in the band join
        // those already selected.
        if (!l_bShift) {
            Selection.clear();
        }
        BandSelectShownKinds();
        EditMode = SelectObjects;
        break;
    case MoveObjects: {
        // A single moved door snaps onto a free tile door slot under its ghost.
        auto* l_pDoor = Selection.size() == 1 ? dynamic_cast<TQDDoorInstance*>(Selection.front()) : nullptr;
        // The snap needs exactly one ghost, the door's own. With several objects moved, or
        // something other than a door, the block is skipped and just the mode changes.
        if (l_pDoor != nullptr && MovingModels.size() == 1 && MovingModels.front() != nullptr) {
            CLumObject* l_pGhost = MovingModels.front();
            const Vector l_vAt = l_pGhost->GetPosition();
            const TTileDoor* l_pSlot = TileDoorAt(l_vAt.x, l_vAt.y, l_vAt.z);
            if (l_pSlot != nullptr && Area != nullptr && GitFile != nullptr) {
                const int32_t l_nRow = static_cast<int32_t>((l_vAt.y - static_cast<float>(Area->GetMinY())) / 10.0f);
                const int32_t l_nColumn =
                    static_cast<int32_t>((l_vAt.x - static_cast<float>(Area->GetMinX())) / 10.0f);
                // The slot is stored relative to its tile, so both copies go through
                // TileLocalToWorld before they can be compared with doors in the area or given to
                // the moved one.
                Quaternion l_qPose = l_pSlot->Orientation;
                Vector l_vPose{l_pSlot->X, l_pSlot->Y, l_pSlot->Z};
                TileLocalToWorld(Area->GetTileAt(l_nRow, l_nColumn), l_nRow, l_qPose, l_vPose, l_nColumn);
                std::vector<TQDBase*> l_doors;
                for (const auto& l_pOther : GitFile->Doors) {
                    // The moved door is left out of the list, since otherwise it could block its
                    // own slot when it is dropped close to where it stood.
                    if (l_pOther.get() != l_pDoor) {
                        l_doors.push_back(l_pOther.get());
                    }
                }
                // Another door within 0.1 of the slot means that it is taken, and the moved door
                // keeps its present position and look.
                if (InstanceNear(l_doors, 0.1f, l_vPose.x, l_vPose.y, l_vPose.z) == nullptr) {
                    l_pDoor->SetPosition(l_vPose.x, l_vPose.y, l_vPose.z);
                    l_pDoor->SetOrientation(l_qPose.w, l_qPose.x, l_qPose.y, l_qPose.z);
                    // Appearance is unsigned, so a negative type is raised to 0 first; -1 would
                    // otherwise turn into 4294967295. The model is rebuilt only when the value
                    // really changes.
                    const uint32_t l_nType = static_cast<uint32_t>(l_pSlot->Type < 0 ? 0 : l_pSlot->Type);
                    if (l_pDoor->Appearance != l_nType) {
                        l_pDoor->Appearance = l_nType;
                        l_pDoor->RecreateModel();
                    }
                }
            }
            l_pDoor->ShowModel(true);
            if (HitInfo) {
                // The exclusion list is emptied and the ghost taken out of MovingModels before it
                // is deleted, so neither keeps a pointer to the dead object.
                HitInfo->m_excludedObjects.SetEmpty();
            }
            MovingModels.erase(MovingModels.begin());
            delete l_pGhost;
        }
        EditMode = SelectObjects;
        break;
    }
    case PlaceObject:
        // Types 7 and 5, triggers and encounters, need many clicks, so only a closed outline ends
        // their placement. Other types end after one release unless ShiftDown keeps them going.
        // Clearing PolygonClosed here lets the next press through again.
        if ((!ShiftDown && PlacementObjectType != 7 && PlacementObjectType != 5) || PolygonClosed) {
            SetEditMode(SelectObjects);
            PlacementTemplate = nullptr;
            if (Frame != nullptr) {
                Frame->PlacementBlueprint = CTavString();
            }
            BeginPlacementGhost(nullptr);
            PolygonClosed = false;
        }
        break;
    case PasteObjects:
        // Any button ends the paste. The press places objects for the left button only, so a right
        // click simply cancels.
        ClearPasteList();
        SetEditMode(SelectObjects);
        break;
    default:
        break;
    }
    LastPaintIndex = l_nLastPaintIndex;
    LastPaintPoint = l_vLastPaintPoint;
}

// Does nothing unless a trigger or encounter outline is being drawn, so double clicks elsewhere
// pass through as ordinary presses.
void TfrmViewerArea::GLPanelDblClick(QObject* /*a_pSender*/)
{
    // 1.
    if ((PlacementObjectType != 7 && PlacementObjectType != 5) || !PolygonInProgress || EditedPolygon == nullptr ||
        GitFile == nullptr) {
        return;
    }
    // 2.
    PolygonClosed = true;
    auto* l_pPolygon = dynamic_cast<TQDPolygon*>(EditedPolygon);
    const size_t l_nCount = PlacementObjectType == 7 ? GitFile->Triggers.size() : GitFile->Encounters.size();
    if (l_pPolygon != nullptr) {
        // The order is the last index of the list: with four triggers it becomes 3.
        l_pPolygon->m_nPickOrder = static_cast<int32_t>(l_nCount) - 1;
    }
    // 3. A closing click that hits no ground leaves the outline open.
    AddPolygonPoint(LastMouseX, LastMouseY, true);
    // A successful close clears PolygonInProgress inside AddPolygonPoint, so a value that is still
    // true means the point was not accepted.
    if (PolygonInProgress) {
        PolygonClosed = false;
        return;
    }
    // 4.
    if (PolygonIsValid(EditedPolygon)) {
        // ReplacedPolygon is set when an existing outline was redrawn. The old one is deleted only
        // now that the new one has proved valid, and the selection is pointed at the new polygon
        // so it does not refer to the deleted one.
        if (ReplacedPolygon != nullptr) {
            const std::vector<TQDBase*> l_old{ReplacedPolygon};
            GitFile->DeleteInstances(&l_old, 0);
            ReplacedPolygon = nullptr;
            Selection.assign(1, EditedPolygon);
        }
        if (l_pPolygon != nullptr && MainScene != nullptr && HitInfo) {
            l_pPolygon->DrapeAndUpdateBounds(MainScene, *HitInfo);
        }
    } else {
        // 5.
        RejectClosedPolygon();
    }
    // 6.
    if (Frame != nullptr) {
        Frame->SetStatusHint(1);
    }
}

// Relies on its caller for a non-null GitFile and EditedPolygon. Afterwards EditedPolygon is
// either null or the polygon that was to be replaced, so the caller must not assume it is still
// the outline just drawn.
void TfrmViewerArea::RejectClosedPolygon()
{
    using namespace areamouse_cpp;
    MessageBoxHidingPreview(this, QString::fromLatin1(GetTlkString(kStrRefBadPolygon).CStr()),
                            QString::fromLatin1(GetTlkString(kStrRefCaption).CStr()), qdv::forms::Icon::kWarning,
                            qdv::forms::Buttons::kOk);
    const std::vector<TQDBase*> l_failed{EditedPolygon};
    // The failed polygon leaves the selection before it is deleted, so no pointer to it stays
    // behind there.
    Selection.erase(std::remove(Selection.begin(), Selection.end(), EditedPolygon), Selection.end());
    GitFile->DeleteInstances(&l_failed, 1);
    EditedPolygon = nullptr;
    if (ReplacedPolygon != nullptr) {
        // The redrawn outline failed: the old polygon is the current one again.
        EditedPolygon = ReplacedPolygon;
        ReplacedPolygon = nullptr;
        // The old polygon was never removed from the file during the redraw, so showing its model,
        // draping it again and selecting it is enough to bring it back.
        EditedPolygon->ShowModel(true);
        if (auto* l_pOld = dynamic_cast<TQDPolygon*>(EditedPolygon); l_pOld != nullptr && MainScene != nullptr && HitInfo) {
            l_pOld->DrapeAndUpdateBounds(MainScene, *HitInfo);
        }
        Selection.assign(1, EditedPolygon);
    }
}
