// Area editing: the undo records of tile edits, placing, replacing, raising and lowering tiles and
// tileset groups, pasting, the terrain grid operations that choose tiles from patterns, and the
// undo and redo of the application's stack with the kept-tile bookkeeping.
//
// Kept tiles are the undo's memory: a tile leaves the grid only into a kept list and comes back
// only from one, last in first out, so that the functors never need to hold the tiles they take
// back. A kept tile is deleted only when no action on either list can name it any more.
#include <QApplication>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "lumarin/scene.h"
#include "platform/crtrand.h"
#include "qdtoolset/area.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/command.h"
#include "qdtoolset/defaultfile.h"
#include "qdtoolset/progress.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/useraction.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/tavreslog.h"

// Shared by the whole application and bound to at most one area at a time; Subject() tells which
// one. It may be null, so each use here tests it first.
TCommand<TArea>* g_pAreaUndo = nullptr;

namespace areaedit_cpp {

constexpr int32_t kStrRefResizeWarning = 67276;
constexpr int32_t kStrRefResizeCaption = 63840;

using TRotateFunc = TBMemFuncP4<TArea, void, int, TUserAction*>;
using TTileFunc = TBMemFuncP4<TArea, void, TAreaTile*, TUserAction*>;
using TWarningFunc = TBMemFuncP3<TArea, void, TUserAction*>;
using TResizeFunc = TBMemFuncP5<TArea, void, unsigned char, int, TUserAction*>;
using TRemoveFunc = TBMemFuncP6<TArea, void, TAreaTile*, int, int, TUserAction*>;
using TPlaceFunc = TBMemFuncP7<TArea, void, int, int, Vector, int, TUserAction*>;

// Without loaded options the depth falls back to 1. Both cases go through ClampDepth, so a stored
// setting is never used raw.
int32_t UndoDepth()
{
    return TCommand<TArea>::ClampDepth(g_pQDTOptions != nullptr ? g_pQDTOptions->UndoStackSize : 1);
}

QWidget* OwnerOf(const TfrmViewerArea* a_pView)
{
    return a_pView != nullptr ? a_pView->Window : nullptr;
}

}  // namespace areaedit_cpp

// ---- The undo stack ----

TCommand<TArea>* TArea::UndoStack()
{
    // The choice is made anew on each call: an area that holds the shared stack uses it, and any
    // other area gets its own. Callers should therefore ask again rather than keep the pointer
    // across a bind or unbind.
    if (g_pAreaUndo != nullptr && g_pAreaUndo->Subject() == this) {
        return g_pAreaUndo;
    }
    // An area made without the editor's main window (the module's new areas, tools) keeps a stack
    // of its own, so that its recorded edits are still recorded.
    if (!m_pOwnUndo) {
        m_pOwnUndo = std::make_unique<TCommand<TArea>>(this, areaedit_cpp::UndoDepth());
        m_pOwnUndo->SetNotification(&TArea::OnUndoStackChange);
    }
    return m_pOwnUndo.get();
}

void TArea::BindUndoStack()
{
    if (g_pAreaUndo == nullptr) {
        return;
    }
    // The application's stack serves the open area; an area made while another one holds it (a
    // new area of the wizard) records into a stack of its own, so that no action ever names an
    // area other than the one it is undone on.
    if (g_pAreaUndo->Subject() == nullptr) {
        g_pAreaUndo->Reset(this, areaedit_cpp::UndoDepth());
        g_pAreaUndo->SetNotification(&TArea::OnUndoStackChange);
    }
}

// Releases the shared stack by resetting it to no subject, which is the state BindUndoStack looks
// for before another area can claim it. The area's own stack is destroyed with its recorded
// actions, so pointers obtained from CurrentAction are dead afterwards.
void TArea::UnbindUndoStack()
{
    if (g_pAreaUndo != nullptr && g_pAreaUndo->Subject() == this) {
        g_pAreaUndo->Reset(nullptr, areaedit_cpp::UndoDepth());
    }
    m_pOwnUndo.reset();
}

// Gives the action that further edits are added to, so that several calls are taken back by one
// undo. On an empty stack a new action is pushed first, hence the result is never null. The stack
// owns it: callers must neither delete it nor pass it to CommitAction.
TUserAction* TArea::CurrentAction()
{
    TCommand<TArea>* l_pStack = UndoStack();
    if (l_pStack->Newest() == nullptr) {
        l_pStack->Push(std::make_unique<TUserAction>());
    }
    return l_pStack->Newest();
}

void TArea::Undo()
{
    TCommand<TArea>* l_pStack = UndoStack();
    // Leaves before any age is touched. Ages have to move in step with actions, so an undo that
    // does nothing must not lower them.
    if (l_pStack->UndoCount() == 0) {
        return;
    }
    l_pStack->Undo();
    if (View != nullptr && View->GitFile != nullptr) {
        View->GitFile->DecrementRemovedAges();
    }
    UnageParkedTiles();
}

void TArea::Redo()
{
    TCommand<TArea>* l_pStack = UndoStack();
    // Ages move only with an action that really moves, or a later commit would delete a tile
    // that an action on the undo list still names.
    if (l_pStack->RedoCount() == 0) {
        return;
    }
    // A redo gives back the age an undo took; it never deletes: the tiles kept for redo are named
    // by the actions still on the redo list, and the undo list grows back only to where it was.
    if (View != nullptr && View->GitFile != nullptr) {
        View->GitFile->IncrementRemovedAges();
    }
    // Raised before the replay, not after it: a tile that the redo itself parks in UndoTiles has
    // its age reset by ReplaceTile and must not be counted up in the same step.
    for (TAreaTile* l_pTile : UndoTiles) {
        l_pTile->IncrementUndoAge();
    }
    l_pStack->Redo();
}

// Runs as the notification of either stack. An area without a view has no controls to refresh and
// does nothing.
void TArea::OnUndoStackChange()
{
    if (View != nullptr) {
        TCommand<TArea>* l_pStack = UndoStack();
        View->UpdateUndoRedoControls(l_pStack->UndoCount(), l_pStack->RedoCount());
    }
}

void TArea::ShowResizeWarning(TUserAction* a_pAction)
{
    // The undo half is empty and the redo half is this same method, so the warning appears again
    // on redo but not on undo. The recorded call carries a null action, which keeps a replay from
    // recording itself again.
    if (a_pAction != nullptr) {
        a_pAction->Add(nullptr,
                       BindMember<areaedit_cpp::TWarningFunc>(this, &TArea::ShowResizeWarning, nullptr));
    }
    MessageBoxHidingPreview(areaedit_cpp::OwnerOf(View),
                            QString::fromLatin1(FormatTlkString(areaedit_cpp::kStrRefResizeWarning).CStr()),
                            QString::fromLatin1(FormatTlkString(areaedit_cpp::kStrRefResizeCaption).CStr()),
                            qdv::forms::Icon::kWarning, qdv::forms::Buttons::kOk);
}

// Closes an edit that has already been carried out and takes ownership of a_pAction; the caller
// must not delete it or commit it twice. Edits that extend CurrentAction do not come through here,
// so they neither purge the redo tiles nor age the parked ones.
void TArea::CommitAction(TUserAction* a_pAction)
{
    // The redo list is about to go: no undone addition of an object can come back.
    TGITFile* l_pInstances = View != nullptr ? View->GitFile : nullptr;
    if (l_pInstances != nullptr) {
        l_pInstances->PurgeUndoneAdditions();
    }
    // Tiles parked for redo are named only by undone actions, which the new action makes
    // unreachable. They go before the push, while both lists still describe the state the tiles
    // were parked in.
    PurgeRedoTiles();
    if (l_pInstances != nullptr) {
        l_pInstances->IncrementRemovedAges();
    }
    // Ageing happens after the edit, so it also meets the tiles this very action parked. That is
    // why PlaceBrush, PasteTiles and others take one step off a tile's age right after replacing
    // it.
    AgeParkedTiles();
    TCommand<TArea>* l_pStack = UndoStack();
    l_pStack->Push(std::unique_ptr<TUserAction>(a_pAction));
    if (View != nullptr) {
        View->UndoCount = l_pStack->UndoCount();
    }
}

// ---- Cells ----

float TArea::HeightStep() const
{
    // The step of 1 without a tileset keeps the conversion from level to z defined.
    return TileSet != nullptr ? TileSet->Transition : 1.0f;
}

// Rows run along y and columns along x, with cells 10 units wide. With MinX and MinY 0 and a
// height step of 5, row 2, column 3, level 1 gives (35, 25, 5).
Vector TArea::CellCentre(int a_nRow, int a_nColumn, int32_t a_nLevel) const
{
    return Vector{static_cast<float>(10 * a_nColumn + MinX + 5), static_cast<float>(10 * a_nRow + MinY + 5),
                  static_cast<float>(a_nLevel) * HeightStep()};
}

// Inverse of CellCentre for x and y. On failure both results are -1, which InArea rejects. The
// undo replays rely on it to find a tile's cell from its position alone.
bool TArea::CellOf(const Vector& a_vPosition, int& r_nRow, int& r_nColumn) const
{
    r_nRow = -1;
    r_nColumn = -1;
    const float l_fY = a_vPosition.y - static_cast<float>(MinY);
    const float l_fX = a_vPosition.x - static_cast<float>(MinX);
    // Written as a negated conjunction so that a NaN coordinate also fails, since every comparison
    // with NaN is false. It also guarantees that the conversions to int below stay in range.
    if (!(l_fY >= 0.0f && l_fX >= 0.0f && l_fY < 10.0f * Height && l_fX < 10.0f * Width)) {
        return false;
    }
    // The offset is not negative here, so truncation rounds down: 29.9 becomes 29 and then row 2,
    // while 30.0 gives row 3.
    r_nRow = static_cast<int>(l_fY) / 10;
    r_nColumn = static_cast<int>(l_fX) / 10;
    return r_nRow < Height && r_nColumn < Width;
}

// Besides the bounds it demands that Tiles has its full size, so a true result means that row *
// Width + column is a valid index. An area whose tiles are not allocated yet has no cells by this
// test.
bool TArea::InArea(int a_nRow, int a_nColumn) const
{
    return a_nRow >= 0 && a_nColumn >= 0 && a_nRow < Height && a_nColumn < Width &&
           Tiles.size() == static_cast<size_t>(Width) * Height;
}

// Overwrites the pointer without deleting or parking the tile that stood there; the caller has to
// deal with that tile first. A cell outside the area is ignored silently.
void TArea::SetCell(int a_nRow, int a_nColumn, TAreaTile* a_pTile)
{
    if (InArea(a_nRow, a_nColumn)) {
        Tiles[static_cast<size_t>(a_nRow) * Width + static_cast<size_t>(a_nColumn)] = a_pTile;
    }
}

// Stamps whichever tile stands in the cell at this moment, so it has to follow SetCell, PlaceTile
// or ReplaceTile.
void TArea::StampCell(int a_nRow, int a_nColumn)
{
    if (InArea(a_nRow, a_nColumn)) {
        StampTile(a_nRow * Width + a_nColumn, GetTileAt(a_nRow, a_nColumn));
    }
}

// Taking from the back matches the order in which tiles were parked. The caller becomes
// responsible for the tile and must put it in the grid or back into a list, or it is lost.
TAreaTile* TArea::TakeLast(std::vector<TAreaTile*>& r_list)
{
    if (r_list.empty()) {
        return nullptr;
    }
    TAreaTile* l_pTile = r_list.back();
    r_list.pop_back();
    return l_pTile;
}

TAreaTile* TArea::NewBrushTile(int a_nOrientation, const Vector& a_vPosition)
{
    // The orientation is brought into 0 to 3 whatever its sign, because the remainder of a
    // negative number is negative in C++: -1 becomes 3 and 5 becomes 1. BrushTile must be set
    // before the call; the callers check it.
    auto* l_pTile = new TAreaTile(BrushTile, ViewScene, ((a_nOrientation % 4) + 4) % 4, HeightStep(), a_vPosition.x,
                                  a_vPosition.y, a_vPosition.z);
    return l_pTile;
}

// ---- Placement ----

void TArea::PlaceTile(int a_nRow, int a_nColumn, Vector a_vPosition, int a_nOrientation, TUserAction* a_pAction)
{
    // The action selects the mode. With one, this is a new edit that creates a tile from the brush
    // and records it. With null, it is the redo of an earlier placement: the arguments are ignored
    // and the tile comes from RedoPlacedTiles.
    if (a_pAction != nullptr) {
        if (BrushTile == nullptr) {
            return;
        }
        if (!InArea(a_nRow, a_nColumn)) {
            TavResLog("Area %.16s: no tile placed at row %d, column %d outside the area", ResRef.GetResRef(), a_nRow,
                      a_nColumn);
            return;
        }
        if (GetTileAt(a_nRow, a_nColumn) != nullptr) {
            // A placement never drops the tile it would cover: it becomes a replacement.
            ReplaceTile(a_nRow, a_nColumn, a_vPosition, a_nOrientation, a_pAction);
            return;
        }
        TAreaTile* l_pTile = NewBrushTile(a_nOrientation, a_vPosition);
        SetCell(a_nRow, a_nColumn, l_pTile);
        RandomizeTileLights(l_pTile);
        // The undo half holds the tile by pointer, so the tile object must live as long as the
        // action. RemoveTile does not read the two -1 values. The null action in the redo half
        // leads to the replay branch below.
        a_pAction->Add(BindMember<areaedit_cpp::TRemoveFunc>(this, &TArea::RemoveTile, l_pTile, -1, -1, nullptr),
                       BindMember<areaedit_cpp::TPlaceFunc>(this, &TArea::PlaceTile, a_nRow, a_nColumn, a_vPosition,
                                                            a_nOrientation, nullptr));
        return;
    }
    TAreaTile* l_pTile = TakeLast(RedoPlacedTiles);
    if (l_pTile == nullptr) {
        return;
    }
    int l_nRow = 0;
    int l_nColumn = 0;
    // The cell follows from the tile's own position. If it is outside the area or already
    // occupied, the tile goes back on the list, so that it still has an owner and no other tile is
    // overwritten.
    if (!CellOf(l_pTile->Position, l_nRow, l_nColumn) || GetTileAt(l_nRow, l_nColumn) != nullptr) {
        TavResLog("Area %.16s: the kept tile at (%.1f, %.1f) has no free cell to go back to", ResRef.GetResRef(),
                  static_cast<double>(l_pTile->Position.x), static_cast<double>(l_pTile->Position.y));
        RedoPlacedTiles.push_back(l_pTile);
        return;
    }
    l_pTile->ResetUndoAge();
    l_pTile->AddToScene();
    SetCell(l_nRow, l_nColumn, l_pTile);
}

// Serves as the undo of PlaceTile and records nothing. The tile is not deleted but parked in
// RedoPlacedTiles, from which the redo branch of PlaceTile fetches it.
void TArea::RemoveTile(TAreaTile* a_pTile, int /*a_nRow*/, int /*a_nColumn*/, TUserAction* /*a_pAction*/)
{
    if (a_pTile == nullptr) {
        return;
    }
    int l_nRow = 0;
    int l_nColumn = 0;
    // The cell is cleared only if it still holds this tile; a different tile standing there is
    // left alone.
    if (CellOf(a_pTile->Position, l_nRow, l_nColumn) && GetTileAt(l_nRow, l_nColumn) == a_pTile) {
        SetCell(l_nRow, l_nColumn, nullptr);
    }
    RedoPlacedTiles.push_back(a_pTile);
    a_pTile->RemoveFromScene();
    // The selection holds plain tile pointers and may name the tile just taken out, so it is
    // emptied as a whole.
    if (SelectedTiles != nullptr) {
        SelectedTiles->clear();
    }
}

void TArea::ReplaceTile(int a_nRow, int a_nColumn, Vector a_vPosition, int a_nOrientation, TUserAction* a_pAction)
{
    // With an action a new tile is made and the old one is parked; with null a parked tile is
    // swapped back in. Say B replaces A: A goes to UndoTiles. Undo fetches A and parks B in
    // RedoTiles, and redo fetches B and parks A in UndoTiles again.
    if (a_pAction != nullptr) {
        if (BrushTile == nullptr) {
            return;
        }
        if (!InArea(a_nRow, a_nColumn)) {
            TavResLog("Area %.16s: no tile replaced at row %d, column %d outside the area", ResRef.GetResRef(), a_nRow,
                      a_nColumn);
            return;
        }
        TAreaTile* l_pOld = GetTileAt(a_nRow, a_nColumn);
        // An empty cell has nothing to park, so the edit becomes a placement, whose undo empties
        // the cell. PlaceTile hands occupied cells back here, and the two opposite tests keep the
        // calls from looping.
        if (l_pOld == nullptr) {
            PlaceTile(a_nRow, a_nColumn, a_vPosition, a_nOrientation, a_pAction);
            return;
        }
        UndoTiles.push_back(l_pOld);
        l_pOld->ResetUndoAge();
        l_pOld->RemoveFromScene();
        TAreaTile* l_pTile = NewBrushTile(a_nOrientation, a_vPosition);
        SetCell(a_nRow, a_nColumn, l_pTile);
        RandomizeTileLights(l_pTile);
        // Both halves call this method; only the row and column tell them apart. The undo half
        // carries the real cell, the redo half -2 and -2, a pair that InArea would refuse for a
        // real edit.
        a_pAction->Add(BindMember<areaedit_cpp::TPlaceFunc>(this, &TArea::ReplaceTile, a_nRow, a_nColumn, a_vPosition,
                                                            a_nOrientation, nullptr),
                       BindMember<areaedit_cpp::TPlaceFunc>(this, &TArea::ReplaceTile, -2, -2, a_vPosition,
                                                            a_nOrientation, nullptr));
        return;
    }
    // On replay the row and column serve only as this direction mark. The cell itself is worked
    // out below from the parked tile's position.
    const bool l_bRedo = a_nRow == -2 && a_nColumn == -2;
    std::vector<TAreaTile*>& r_from = l_bRedo ? RedoTiles : UndoTiles;
    std::vector<TAreaTile*>& r_to = l_bRedo ? UndoTiles : RedoTiles;
    TAreaTile* l_pKept = TakeLast(r_from);
    if (l_pKept == nullptr) {
        return;
    }
    l_pKept->ResetUndoAge();
    int l_nRow = 0;
    int l_nColumn = 0;
    if (!CellOf(l_pKept->Position, l_nRow, l_nColumn)) {
        r_from.push_back(l_pKept);
        return;
    }
    // The tile now in the cell moves to the opposite list before the cell is overwritten, so that
    // the reverse step can find it there as the last entry.
    if (TAreaTile* l_pCurrent = GetTileAt(l_nRow, l_nColumn)) {
        l_pCurrent->RemoveFromScene();
        l_pCurrent->ResetUndoAge();
        r_to.push_back(l_pCurrent);
    }
    SetCell(l_nRow, l_nColumn, l_pKept);
    // A replay has no caller that stamps the cell, as PlaceBrush and the others do after a new
    // edit, so it is done here.
    StampTile(l_nRow * Width + l_nColumn, l_pKept);
    l_pKept->AddToScene();
}

void TArea::LowerTile(TAreaTile* a_pTile, TUserAction* a_pAction)
{
    if (a_pTile == nullptr) {
        return;
    }
    // Out of the scene where it stands now, so that the scene finds it.
    a_pTile->RemoveFromScene();
    const int32_t l_nLevel = a_pTile->Height - 1;
    // The height is computed from the whole level and not by subtracting a step from z, so
    // repeated moves gather no rounding error. At level 2 with a step of 5 the tile goes to level
    // 1 and z = 5.
    a_pTile->SetPosition(HeightStep(), a_pTile->Position.x, a_pTile->Position.y,
                         static_cast<float>(l_nLevel) * HeightStep());
    a_pTile->Height = l_nLevel;
    a_pTile->AddToScene();
    // The reverse of lowering is raising the same tile. Both halves name it by pointer and carry a
    // null action, so a replay moves the tile without recording again.
    if (a_pAction != nullptr) {
        a_pAction->Add(BindMember<areaedit_cpp::TTileFunc>(this, &TArea::RaiseTile, a_pTile, nullptr),
                       BindMember<areaedit_cpp::TTileFunc>(this, &TArea::LowerTile, a_pTile, nullptr));
    }
    int l_nRow = 0;
    int l_nColumn = 0;
    // Only x and y decide the cell, and they have not changed. The test keeps a tile that is not
    // in the grid from being stamped over the one that is.
    if (CellOf(a_pTile->Position, l_nRow, l_nColumn) && GetTileAt(l_nRow, l_nColumn) == a_pTile) {
        StampTile(l_nRow * Width + l_nColumn, a_pTile);
    }
}

// Mirror image of LowerTile, with the recorded halves swapped. The two undo each other, so a
// change to the order of steps in one has to be made in the other.
void TArea::RaiseTile(TAreaTile* a_pTile, TUserAction* a_pAction)
{
    if (a_pTile == nullptr) {
        return;
    }
    a_pTile->RemoveFromScene();
    const int32_t l_nLevel = a_pTile->Height + 1;
    a_pTile->SetPosition(HeightStep(), a_pTile->Position.x, a_pTile->Position.y,
                         static_cast<float>(l_nLevel) * HeightStep());
    a_pTile->Height = l_nLevel;
    a_pTile->AddToScene();
    if (a_pAction != nullptr) {
        a_pAction->Add(BindMember<areaedit_cpp::TTileFunc>(this, &TArea::LowerTile, a_pTile, nullptr),
                       BindMember<areaedit_cpp::TTileFunc>(this, &TArea::RaiseTile, a_pTile, nullptr));
    }
    int l_nRow = 0;
    int l_nColumn = 0;
    if (CellOf(a_pTile->Position, l_nRow, l_nColumn) && GetTileAt(l_nRow, l_nColumn) == a_pTile) {
        StampTile(l_nRow * Width + l_nColumn, a_pTile);
    }
}

// With a_bNewAction false the move joins the newest action, which lets a caller raise several
// tiles and take them back with one undo. With true the move becomes an action of its own and is
// committed here.
void TArea::ChangeTileHeight(TAreaTile* a_pTile, bool a_bRaise, bool a_bNewAction)
{
    if (a_pTile == nullptr) {
        return;
    }
    TUserAction* l_pAction = a_bNewAction ? new TUserAction() : CurrentAction();
    if (a_bRaise) {
        RaiseTile(a_pTile, l_pAction);
    } else {
        LowerTile(a_pTile, l_pAction);
    }
    if (a_bNewAction) {
        CommitAction(l_pAction);
    }
}

// Places the brush tile, or the whole group it belongs to, as one action. PlaceTile and
// ReplaceTile read BrushTile, so for a group the member is set to each cell's tile in turn and
// restored at the end.
void TArea::PlaceBrush(int a_nRow, int a_nColumn, Vector a_vPosition, int a_nOrientation)
{
    auto* l_pAction = new TUserAction();
    TTileSetTile* const l_pBrush = BrushTile;
    const TTileGroup* l_pSource = l_pBrush != nullptr ? l_pBrush->Group : nullptr;
    TAreaGroup* l_pGroup = nullptr;
    int32_t l_nCount = 1;
    // (column step per group column, row step per group column, column step per group row, row
    // step per group row) by orientation.
    static const int32_t kSteps[4][4] = {{1, 0, 0, 1}, {0, 1, -1, 0}, {-1, 0, 0, -1}, {0, -1, 1, 0}};
    // Orientation 1 turns group columns into area rows. For a group of 2 rows and 3 columns, entry
    // 4 is group row 1, column 1: the column offset is 0 * 1 - 1 * 1 = -1 and the row offset 1 * 1
    // + 0 * 1 = 1, so x falls by 10 and y grows by 10.
    const int32_t* l_pStep = kSteps[((a_nOrientation % 4) + 4) % 4];
    // A group with no extent, or with fewer cells than its shape needs, is not used; the brush is
    // then placed as a single tile and the cell lookup below cannot run past the end.
    if (l_pSource != nullptr && l_pSource->Rows > 0 && l_pSource->Columns > 0 &&
        l_pSource->Cells.size() >= static_cast<size_t>(l_pSource->Rows) * static_cast<size_t>(l_pSource->Columns)) {
        l_nCount = l_pSource->Rows * l_pSource->Columns;
        l_pGroup = new TAreaGroup();
        // The group is registered before it is filled, so Groups holds it even if some of its
        // cells are skipped.
        Groups.push_back(l_pGroup);
        l_pGroup->SetShape(l_pSource->Rows, l_pSource->Columns, 0);
    }
    for (int32_t i = 0; i < l_nCount; ++i) {
        int l_nRow = a_nRow;
        int l_nColumn = a_nColumn;
        Vector l_vAt = a_vPosition;
        if (l_pGroup != nullptr) {
            BrushTile = l_pSource->Cells[static_cast<size_t>(i)];
            const int32_t l_nW = i % l_pSource->Columns;
            const int32_t l_nV = i / l_pSource->Columns;
            const int32_t l_nDc = l_pStep[0] * l_nW + l_pStep[2] * l_nV;
            const int32_t l_nDr = l_pStep[1] * l_nW + l_pStep[3] * l_nV;
            l_nRow = a_nRow + l_nDr;
            l_nColumn = a_nColumn + l_nDc;
            l_vAt.x = a_vPosition.x + 10.0f * static_cast<float>(l_nDc);
            l_vAt.y = a_vPosition.y + 10.0f * static_cast<float>(l_nDr);
        }
        if (BrushTile == nullptr) {
            // A hole in the source group is passed on as a null entry, so that the new group's
            // entries do not move up past it.
            if (l_pGroup != nullptr) {
                l_pGroup->AddTile(nullptr);
            }
            continue;
        }
        // The view checks the fit before it calls; the area never writes outside its cells.
        if (!InArea(l_nRow, l_nColumn)) {
            TavResLog("Area %.16s: the brush's cell at row %d, column %d lies outside the area; skipped",
                      ResRef.GetResRef(), l_nRow, l_nColumn);
            continue;
        }
        if (GetTileAt(l_nRow, l_nColumn) != nullptr) {
            ReplaceTile(l_nRow, l_nColumn, l_vAt, a_nOrientation, l_pAction);
            // CommitAction will age the parked tiles once this action is complete. Taking one step
            // off now keeps the replaced tile from counting its own action as a later one.
            if (!UndoTiles.empty()) {
                UndoTiles.back()->DecrementUndoAge();
            }
        } else {
            PlaceTile(l_nRow, l_nColumn, l_vAt, a_nOrientation, l_pAction);
        }
        // Neither PlaceTile nor ReplaceTile returns the new tile, so it is read back from the
        // grid.
        TAreaTile* l_pPlaced = GetTileAt(l_nRow, l_nColumn);
        if (l_pGroup != nullptr && l_pPlaced != nullptr) {
            l_pPlaced->Group = l_pGroup;
            l_pGroup->AddTile(l_pPlaced);
        }
        StampCell(l_nRow, l_nColumn);
    }
    BrushTile = l_pBrush;
    CommitAction(l_pAction);
}

// Pastes the copied tiles at the positions they carry, all in one action. The group that ties them
// together is always created, even if no tile fits, and is returned without being entered in
// Groups.
TAreaGroup* TArea::PasteTiles(const std::vector<TClipboardEntry>& a_clipboard, TdlgProgress* a_pProgress)
{
    auto* l_pAction = new TUserAction();
    TTileSetTile* const l_pBrush = BrushTile;
    auto* l_pGroup = new TAreaGroup();
    for (const TClipboardEntry& r_entry : a_clipboard) {
        // Only entries of kind 2 that carry a tile with a tileset tile are pasted; the others
        // merely advance the progress.
        const TAreaTile* l_pCopy = r_entry.Kind == 2 ? r_entry.Tile : nullptr;
        if (l_pCopy != nullptr && l_pCopy->TileSetTile != nullptr) {
            BrushTile = l_pCopy->TileSetTile;
            const Vector l_vAt = l_pCopy->Position;
            const float l_fRow = l_vAt.y * 0.1f;
            const float l_fColumn = l_vAt.x * 0.1f;
            // The range is tested before the conversion because casting a float that does not fit
            // an int is undefined. A NaN fails the test too and gives -1, which InArea refuses. A
            // y of 35 gives 3.5 and so row 3.
            const int l_nRow = (l_fRow >= 0.0f && l_fRow < 64.0f) ? static_cast<int>(l_fRow) : -1;
            const int l_nColumn = (l_fColumn >= 0.0f && l_fColumn < 64.0f) ? static_cast<int>(l_fColumn) : -1;
            if (!InArea(l_nRow, l_nColumn)) {
                TavResLog("Area %.16s: a pasted tile at (%.1f, %.1f) lies outside the area; skipped", ResRef.GetResRef(),
                          static_cast<double>(l_vAt.x), static_cast<double>(l_vAt.y));
            } else {
                if (GetTileAt(l_nRow, l_nColumn) != nullptr) {
                    ReplaceTile(l_nRow, l_nColumn, l_vAt, l_pCopy->Orientation, l_pAction);
                    if (!UndoTiles.empty()) {
                        UndoTiles.back()->DecrementUndoAge();
                    }
                } else {
                    PlaceTile(l_nRow, l_nColumn, l_vAt, l_pCopy->Orientation, l_pAction);
                }
                if (TAreaTile* l_pPlaced = GetTileAt(l_nRow, l_nColumn)) {
                    l_pPlaced->Group = l_pGroup;
                    l_pGroup->AddTile(l_pPlaced);
                    StampCell(l_nRow, l_nColumn);
                    // Placing the tile rolled random lights; the copy's own settings replace them,
                    // and the call after these assignments applies them to the new tile.
                    l_pPlaced->MainLight1 = l_pCopy->MainLight1;
                    l_pPlaced->MainLight2 = l_pCopy->MainLight2;
                    l_pPlaced->SourceLight1 = l_pCopy->SourceLight1;
                    l_pPlaced->SourceLight2 = l_pCopy->SourceLight2;
                    l_pPlaced->AnimLoop1 = l_pCopy->AnimLoop1;
                    l_pPlaced->AnimLoop2 = l_pCopy->AnimLoop2;
                    l_pPlaced->AnimLoop3 = l_pCopy->AnimLoop3;
                    l_pPlaced->ApplyLightsAndAnimations(l_pPlaced->ViewScene, nullptr);
                }
            }
        }
        // Stepped once per clipboard entry, including skipped ones, so the count of steps matches
        // the size of the clipboard.
        if (a_pProgress != nullptr) {
            a_pProgress->StepTask();
        }
    }
    BrushTile = l_pBrush;
    CommitAction(l_pAction);
    return l_pGroup;
}

// ---- Terrain grid and tile matching ----

TTilePattern TArea::PatternFromGrids(const std::vector<int16_t>& a_terrain, const std::vector<int16_t>& a_corners,
                                     int a_nTerrainWidth, int a_nCornerWidth, int a_nRow, int a_nColumn,
                                     int32_t* r_pLevel)
{
    // Reads outside the grid give -1, the same value GenerateTiles writes where no terrain is set.
    // The column is tested by itself, since a column past the width would otherwise land in the
    // next row. The 64-bit index keeps the product from overflowing.
    const auto l_grid = [&](int a_nGridRow, int a_nGridColumn) -> int16_t {
        const int64_t l_nIndex = static_cast<int64_t>(a_nGridRow) * a_nTerrainWidth + a_nGridColumn;
        if (a_nGridRow < 0 || a_nGridColumn < 0 || a_nGridColumn >= a_nTerrainWidth || l_nIndex < 0 ||
            static_cast<size_t>(l_nIndex) >= a_terrain.size()) {
            return -1;
        }
        return a_terrain[static_cast<size_t>(l_nIndex)];
    };
    // Corners outside the grid count as height 0, so a cell at the rim still gets a complete
    // pattern.
    const auto l_corner = [&](int a_nCornerRow, int a_nCornerColumn) -> int32_t {
        const int64_t l_nIndex = static_cast<int64_t>(a_nCornerRow) * a_nCornerWidth + a_nCornerColumn;
        if (a_nCornerRow < 0 || a_nCornerColumn < 0 || a_nCornerColumn >= a_nCornerWidth || l_nIndex < 0 ||
            static_cast<size_t>(l_nIndex) >= a_corners.size()) {
            return 0;
        }
        return a_corners[static_cast<size_t>(l_nIndex)];
    };
    // Each cell covers a 3 by 3 block of the terrain grid and shares its border entries with its
    // neighbours. Rows grow upward, so the top is r + 2. Cell (1, 2) has its bottom left at grid
    // (2, 4) and its top right at (4, 6); the middle entry (3, 5) is not read.
    const int r = 2 * a_nRow;
    const int c = 2 * a_nColumn;
    TTilePattern l_pattern;
    l_pattern.TopLeft = l_grid(r + 2, c);
    l_pattern.Top = l_grid(r + 2, c + 1);
    l_pattern.TopRight = l_grid(r + 2, c + 2);
    l_pattern.Right = l_grid(r + 1, c + 2);
    l_pattern.BottomRight = l_grid(r, c + 2);
    l_pattern.Bottom = l_grid(r, c + 1);
    l_pattern.BottomLeft = l_grid(r, c);
    l_pattern.Left = l_grid(r + 1, c);
    const int32_t l_nTopLeft = l_corner(a_nRow + 1, a_nColumn);
    const int32_t l_nTopRight = l_corner(a_nRow + 1, a_nColumn + 1);
    const int32_t l_nBottomRight = l_corner(a_nRow, a_nColumn + 1);
    const int32_t l_nBottomLeft = l_corner(a_nRow, a_nColumn);
    // Truncated toward zero, as integer division does.
    const int32_t l_nLevel = (l_nTopLeft + l_nTopRight + l_nBottomRight + l_nBottomLeft) / 4;
    // Heights are kept relative to the level, so the same slope gives the same pattern at any
    // height. Corners 2, 2, 1, 1 sum to 6, giving level 1 and offsets 1, 1, 0, 0; corners 1, 1, 0,
    // 0 give level 0 and the same offsets.
    l_pattern.TopLeftHeight = static_cast<int16_t>(l_nTopLeft - l_nLevel);
    l_pattern.TopRightHeight = static_cast<int16_t>(l_nTopRight - l_nLevel);
    l_pattern.BottomRightHeight = static_cast<int16_t>(l_nBottomRight - l_nLevel);
    l_pattern.BottomLeftHeight = static_cast<int16_t>(l_nBottomLeft - l_nLevel);
    if (r_pLevel != nullptr) {
        *r_pLevel = l_nLevel;
    }
    return l_pattern;
}

// Applies PatternFromGrids to the area's own grids. Both outputs may be null; the z value is the
// cell's level times the height step, ready to be used as a tile position.
TTilePattern TArea::GetCellPattern(int a_nRow, int a_nColumn, int32_t* r_pLevel, float* r_pZ) const
{
    int32_t l_nLevel = 0;
    const TTilePattern l_pattern =
        PatternFromGrids(TerrainGrid, CornerHeights, TerrainGridWidth, CornerGridWidth, a_nRow, a_nColumn, &l_nLevel);
    if (r_pLevel != nullptr) {
        *r_pLevel = l_nLevel;
    }
    if (r_pZ != nullptr) {
        *r_pZ = static_cast<float>(l_nLevel) * HeightStep();
    }
    return l_pattern;
}

// Builds a flat area in two passes: the terrain grid is filled first, then each cell gets a random
// tile that matches its pattern. The second pass reads corners shared by neighbouring cells, so
// the grid must be complete before it starts. No undo is recorded.
void TArea::GenerateTiles()
{
    if (TileSet == nullptr || Width == 0 || Height == 0) {
        return;
    }
    const auto l_index = [&](const CTavString& a_sName) -> int16_t {
        const int16_t l_nIndex = TileSet->GetTerrainIndex(a_sName);
        // A terrain name the tileset does not know counts as index 0, so the grid corners never
        // receive a negative index.
        return l_nIndex < 0 ? 0 : l_nIndex;
    };
    const int16_t l_nBorder = l_index(TileSet->Border);
    const int16_t l_nFill = l_index(TileSet->Default);
    const int16_t l_nCentre = l_index(TileSet->Floor);
    const int l_nGridWidth = TerrainGridWidth;
    const int l_nGridHeight = TerrainGridHeight;
    const auto l_middle = [](int a_nCells, int a_nGrid) {
        const int l_nFirst = 2 * (a_nCells / 2);
        return a_nGrid == l_nFirst || ((a_nCells % 2) != 0 && a_nGrid == l_nFirst + 2);
    };
    for (int l_nGridRow = 0; l_nGridRow < l_nGridHeight; ++l_nGridRow) {
        for (int l_nGridColumn = 0; l_nGridColumn < l_nGridWidth; ++l_nGridColumn) {
            int16_t& r_value = TerrainGrid[static_cast<size_t>(l_nGridRow) * l_nGridWidth + l_nGridColumn];
            // Entries with both indices even are cell corners and carry terrain. The rest are
            // edges and cell middles, which start out as -1, without a crosser.
            if ((l_nGridRow % 2) != 0 || (l_nGridColumn % 2) != 0) {
                // Tested before the middle, so that in an area one cell wide, where the middle
                // lines are also the outer ones, the border terrain wins.
                r_value = -1;
            } else if (l_nGridRow == 0 || l_nGridRow == 2 * Height || l_nGridColumn == 0 ||
                       l_nGridColumn == 2 * Width) {
                r_value = l_nBorder;
            } else if (l_middle(Width, l_nGridColumn) && l_middle(Height, l_nGridRow)) {
                r_value = l_nCentre;
            } else {
                r_value = l_nFill;
            }
        }
    }
    qdv::CrtSrand(static_cast<uint32_t>(std::time(nullptr)));
    TTilePattern l_running;
    l_running.TopLeftHeight = l_running.TopRightHeight = l_running.BottomRightHeight = l_running.BottomLeftHeight = 0;
    bool l_bSearched = false;
    for (int l_nRow = 0; l_nRow < Height; ++l_nRow) {
        for (int l_nColumn = 0; l_nColumn < Width; ++l_nColumn) {
            TTilePattern l_cell = GetCellPattern(l_nRow, l_nColumn, nullptr, nullptr);
            l_cell.TopLeftHeight = l_cell.TopRightHeight = l_cell.BottomRightHeight = l_cell.BottomLeftHeight = 0;
            // The search runs again only when the pattern differs from the previous cell's, as the
            // candidates stay valid for a run of equal cells. The flag forces the first search,
            // when l_running holds no real pattern yet. The random pick is still made for each
            // cell.
            if (!l_bSearched || l_cell != l_running) {
                l_running = l_cell;
                TileSet->FindCandidates(l_running);
                l_bSearched = true;
            }
            int32_t l_nRotation = 0;
            TTileSetTile* l_pCandidate = TileSet->RandomCandidate(l_nRotation);
            // Without a matching tile the cell keeps what it had, which may be null.
            if (l_pCandidate == nullptr) {
                continue;
            }
            TAreaTile*& r_pCell = Tiles[static_cast<size_t>(l_nRow) * Width + static_cast<size_t>(l_nColumn)];
            // The old tile is deleted outright and not parked, so no recorded action may still
            // name it when an area is generated.
            if (r_pCell != nullptr) {
                r_pCell->RemoveFromScene();
                delete r_pCell;
            }
            auto* l_pTile = new TAreaTile(nullptr);
            l_pTile->TileId = l_pCandidate->ID;
            l_pTile->Orientation = l_nRotation;
            l_pTile->Height = 0;
            l_pTile->TileSetTile = l_pCandidate;
            l_pTile->Position = CellCentre(l_nRow, l_nColumn, 0);
            l_pTile->MainLight1 = l_pCandidate->MainLight1;
            l_pTile->MainLight2 = l_pCandidate->MainLight2;
            l_pTile->SourceLight1 = l_pCandidate->SourceLight1;
            l_pTile->SourceLight2 = l_pCandidate->SourceLight2;
            l_pTile->AnimLoop1 = l_pCandidate->AnimLoop1;
            l_pTile->AnimLoop2 = l_pCandidate->AnimLoop2;
            l_pTile->AnimLoop3 = l_pCandidate->AnimLoop3;
            // The precision limits the read to 16 characters, which matters if the name fills its
            // field without a terminator; snprintf terminates the result in any case.
            std::snprintf(l_pTile->ModelResRef, sizeof(l_pTile->ModelResRef), "%.16s", l_pCandidate->Model.GetResRef());
            r_pCell = l_pTile;
        }
    }
    {
        TDefaultFile l_defaults(2012);
        std::string l_sName = TileSet->Name.CStr();
        // The lambda takes an unsigned char because tolower is undefined for negative values,
        // which a plain char can hold for accented letters.
        std::transform(l_sName.begin(), l_sName.end(), l_sName.begin(),
                       [](unsigned char a_c) { return static_cast<char>(std::tolower(a_c)); });
        l_defaults.ApplyToArea(this, CTavString(l_sName.c_str()));
    }
    ApplyLightingScheme();
}

// Picks new tiles for the selected tiles and the listed grid entries so that they match the
// terrain grid. Cells without a tile, or whose pattern has no candidate, stay as they are. With
// a_bNewAction false the replacements join the newest action and nothing is committed.
void TArea::RetileSelection(const std::vector<int32_t>* a_pCells, bool a_bNewAction)
{
    if (TileSet == nullptr || View == nullptr || !View->MultiTile) {
        return;
    }
    TUserAction* l_pAction = a_bNewAction ? new TUserAction() : CurrentAction();
    TTileSetTile* const l_pBrush = BrushTile;
    bool l_bFound = false;
    const auto l_retile = [&](int a_nRow, int a_nColumn, bool a_bKeepCrossers) {
        if (!InArea(a_nRow, a_nColumn) || GetTileAt(a_nRow, a_nColumn) == nullptr) {
            return;
        }
        int32_t l_nLevel = 0;
        TTilePattern l_pattern = GetCellPattern(a_nRow, a_nColumn, &l_nLevel, nullptr);
        // Selected tiles are matched by their corners alone, with the edges cleared. Cells named
        // by a_pCells keep their edges, so crossers drawn there take part in the match.
        if (!a_bKeepCrossers) {
            l_pattern.Top = l_pattern.Right = l_pattern.Bottom = l_pattern.Left = -1;
        }
        TileSet->FindCandidates(l_pattern);
        if (TileSet->CandidateTiles.empty()) {
            return;
        }
        l_bFound = true;
        int32_t l_nRotation = 0;
        BrushTile = TileSet->RandomCandidate(l_nRotation);
        if (BrushTile == nullptr) {
            return;
        }
        ReplaceTile(a_nRow, a_nColumn, CellCentre(a_nRow, a_nColumn, l_nLevel), l_nRotation, l_pAction);
        // Only a new action is committed at the end and ages the parked tiles, so only then is a
        // step taken off in advance.
        if (a_bNewAction && !UndoTiles.empty()) {
            UndoTiles.back()->DecrementUndoAge();
        }
        StampCell(a_nRow, a_nColumn);
    };
    // Works on a copy, so that a change of the selection during the replacements cannot upset the
    // loop. The replaced tiles stay alive in UndoTiles, so their pointers in the copy remain
    // valid.
    const std::vector<TAreaTile*> l_selected = SelectedTiles != nullptr ? *SelectedTiles : std::vector<TAreaTile*>();
    for (const TAreaTile* l_pTile : l_selected) {
        int l_nRow = 0;
        int l_nColumn = 0;
        if (l_pTile != nullptr && CellOf(l_pTile->Position, l_nRow, l_nColumn)) {
            l_retile(l_nRow, l_nColumn, false);
        }
    }
    if (a_pCells != nullptr && TerrainGridWidth > 0) {
        for (const int32_t l_nEntry : *a_pCells) {
            // Each entry is a flat terrain grid index, turned into the cell containing it. In a
            // grid 9 wide, entry 32 is grid row 3, column 5: 32 / 18 gives row 1, and (32 - 9) % 9
            // = 5, halved, gives column 2.
            const int l_nRow = l_nEntry / (2 * TerrainGridWidth);
            const int l_nColumn = ((l_nEntry - TerrainGridWidth) % TerrainGridWidth) / 2;
            // Entries of the lowest grid row, and negative ones, are passed over; the subtraction
            // above would go below zero for them.
            if (l_nEntry >= TerrainGridWidth) {
                l_retile(l_nRow, l_nColumn, true);
            }
        }
    }
    // If no cell had candidates, BrushTile was never changed and needs no restoring.
    if (l_bFound) {
        BrushTile = l_pBrush;
        if (a_bNewAction) {
            CommitAction(l_pAction);
        }
    } else if (a_bNewAction) {
        // Only an action this call made; one taken from the undo list stays there.
        delete l_pAction;
    }
}

// Swaps the tile for the next one that fits the same place and keeps its light and animation
// settings. a_pTile should be the tile standing in the given cell, since the pattern comes from
// the cell and the rest from the tile.
void TArea::CycleTileVariant(int a_nRow, int a_nColumn, TAreaTile* a_pTile)
{
    if (TileSet == nullptr || a_pTile == nullptr || !InArea(a_nRow, a_nColumn)) {
        return;
    }
    TTilePattern l_pattern = GetCellPattern(a_nRow, a_nColumn, nullptr, nullptr);
    // Heights relative to the tile's own level rather than the average.
    const auto l_corner = [&](int a_nCornerRow, int a_nCornerColumn) {
        // Reads the corner grid without a bounds test: the InArea check above covers the cell, and
        // CornerHeights must hold one more row and column than the area has cells.
        return static_cast<int16_t>(
            CornerHeights[static_cast<size_t>(a_nCornerRow) * CornerGridWidth + static_cast<size_t>(a_nCornerColumn)] -
            a_pTile->Height);
    };
    // This matters where the average hides an offset. A tile at level 0 with all four corners at 1
    // gives 1, 1, 1, 1 here, while GetCellPattern would take level 1 and give 0, 0, 0, 0.
    l_pattern.TopLeftHeight = l_corner(a_nRow + 1, a_nColumn);
    l_pattern.TopRightHeight = l_corner(a_nRow + 1, a_nColumn + 1);
    l_pattern.BottomRightHeight = l_corner(a_nRow, a_nColumn + 1);
    l_pattern.BottomLeftHeight = l_corner(a_nRow, a_nColumn);
    int32_t l_nRotation = a_pTile->Orientation;
    TTileSetTile* l_pNext = TileSet->NextVariant(l_pattern, l_nRotation, CTavString(a_pTile->GetModelName()));
    if (l_pNext == nullptr) {
        return;
    }
    auto* l_pAction = new TUserAction();
    BrushTile = l_pNext;
    // Saved because the replacement is a new tile with freshly rolled lights; the values are
    // written over those below.
    const uint8_t l_aBytes[7] = {a_pTile->MainLight1, a_pTile->MainLight2, a_pTile->SourceLight1,
                                 a_pTile->SourceLight2, a_pTile->AnimLoop1, a_pTile->AnimLoop2,
                                 a_pTile->AnimLoop3};
    ReplaceTile(a_nRow, a_nColumn, a_pTile->Position, l_nRotation, l_pAction);
    if (!UndoTiles.empty()) {
        UndoTiles.back()->DecrementUndoAge();
    }
    if (TAreaTile* l_pNew = GetTileAt(a_nRow, a_nColumn)) {
        l_pNew->MainLight1 = l_aBytes[0];
        l_pNew->MainLight2 = l_aBytes[1];
        l_pNew->SourceLight1 = l_aBytes[2];
        l_pNew->SourceLight2 = l_aBytes[3];
        l_pNew->AnimLoop1 = l_aBytes[4];
        l_pNew->AnimLoop2 = l_aBytes[5];
        l_pNew->AnimLoop3 = l_aBytes[6];
        l_pNew->ApplyLightsAndAnimations(l_pNew->ViewScene, nullptr);
    }
    StampCell(a_nRow, a_nColumn);
    CommitAction(l_pAction);
}

// Draws from the candidates of the last FindCandidates call and does not search itself, so the
// caller must have searched for this cell's pattern first. The change joins the current action and
// is not committed, hence no age is adjusted.
void TArea::RepickTile(int a_nRow, int a_nColumn, float a_fX, float a_fY, float a_fZ)
{
    if (TileSet == nullptr || !InArea(a_nRow, a_nColumn)) {
        return;
    }
    TUserAction* l_pAction = CurrentAction();
    TTileSetTile* const l_pBrush = BrushTile;
    int32_t l_nRotation = 0;
    BrushTile = TileSet->RandomCandidate(l_nRotation);
    if (BrushTile != nullptr) {
        const Vector l_vAt{a_fX, a_fY, a_fZ};
        if (GetTileAt(a_nRow, a_nColumn) != nullptr) {
            ReplaceTile(a_nRow, a_nColumn, l_vAt, l_nRotation, l_pAction);
        } else {
            PlaceTile(a_nRow, a_nColumn, l_vAt, l_nRotation, l_pAction);
        }
        StampCell(a_nRow, a_nColumn);
    }
    BrushTile = l_pBrush;
}

// Fills an empty cell from the current candidates without recording an undo. An occupied cell is
// refused, because the tile in it would be neither parked nor deleted.
void TArea::PutCandidateTile(int a_nRow, int a_nColumn, float a_fX, float a_fY, float a_fZ)
{
    if (TileSet == nullptr || !InArea(a_nRow, a_nColumn) || GetTileAt(a_nRow, a_nColumn) != nullptr) {
        return;
    }
    TTileSetTile* const l_pBrush = BrushTile;
    int32_t l_nRotation = 0;
    BrushTile = TileSet->RandomCandidate(l_nRotation);
    if (BrushTile != nullptr) {
        TAreaTile* l_pTile = NewBrushTile(l_nRotation, Vector{a_fX, a_fY, a_fZ});
        SetCell(a_nRow, a_nColumn, l_pTile);
        RandomizeTileLights(l_pTile);
        StampCell(a_nRow, a_nColumn);
    }
    BrushTile = l_pBrush;
}

// Draws a new candidate for a cell without recording anything, relying on the action that first
// placed the tile. That action's undo removes the tile by pointer, whatever it looks like by then.
void TArea::RecreateTile(int a_nRow, int a_nColumn, float a_fX, float a_fY, float a_fZ)
{
    if (TileSet == nullptr || !InArea(a_nRow, a_nColumn)) {
        return;
    }
    TTileSetTile* const l_pBrush = BrushTile;
    int32_t l_nRotation = 0;
    BrushTile = TileSet->RandomCandidate(l_nRotation);
    if (BrushTile != nullptr) {
        TAreaTile* l_pTile = GetTileAt(a_nRow, a_nColumn);
        if (l_pTile == nullptr) {
            l_pTile = NewBrushTile(l_nRotation, Vector{a_fX, a_fY, a_fZ});
            SetCell(a_nRow, a_nColumn, l_pTile);
        } else {
            // The stroke's action names the tile it placed here (its undo takes that tile out):
            // the tile object stays and takes the new candidate, so that the action never names a
            // deleted tile.
            l_pTile->RemoveFromScene();
            // A temporary without a scene, used only as the source of the copy; it never appears
            // in the view.
            TAreaTile l_fresh(BrushTile, nullptr, l_nRotation, HeightStep(), a_fX, a_fY, a_fZ);
            // The tile's scene is saved and put back because the copy comes from a tile that has
            // none, and AddToScene needs the real one.
            Scene* l_pScene = l_pTile->ViewScene;
            l_pTile->CopyFrom(l_fresh);
            l_pTile->ViewScene = l_pScene;
            l_pTile->AddToScene();
        }
        RandomizeTileLights(l_pTile);
        StampCell(a_nRow, a_nColumn);
    }
    BrushTile = l_pBrush;
}
