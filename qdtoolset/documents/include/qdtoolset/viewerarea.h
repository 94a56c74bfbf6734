// What the area document reads and writes of the area view: the window that owns its message
// boxes, the list of selected tiles it hands to the area, its multi-tile flag, its modified flag
// and undo controls, its instance file, and the working grids and lists of terrain painting that
// resizing renews and its no-undo re-tile pass. The view's own operations (drawing, painting,
// picking) belong to the view.
#pragma once

#include <cstdint>
#include <vector>

#include "tavbase/tavstring.h"

class CHitInfo;
class CLumScene;
class QWidget;
class TArea;
class TAreaTile;
class TGITFile;
class TQDBase;
struct Vector;

class TfrmViewerArea {
public:
    // Sets the view's flag and marks the module modified in the main window.
    void SetModified(bool a_bModified);
    // Undo and Redo of the main window (menu item and tool button) enabled by the counts.
    void UpdateUndoRedoControls(int a_nUndoCount, int a_nRedoCount);
    // The re-tile pass over TileKeys; only its no-undo form is built (growing an area uses it):
    // each listed cell gets a candidate of the pattern the working grids ask for.
    void RetilePendingTiles(bool a_bStartNewAction, bool a_bNoUndo);
    // Deletes every tile group with a tile in the strip a shrink step removes (direction 0: the
    // north row, 1: the east column).
    void DeleteStripGroups(uint8_t a_nDirection);
    // The view's ray test: clears the record's results and casts the segment into the scene; a
    // segment that slips between two tiles' faces (nothing hit) is cast again up to four times,
    // both points shifted a little in x and y. The last answer: 0 nothing, 1 the area's static
    // ground (the record holds the hit point), 2 an object (the record names it).
    static int SegmentHitsScene(CLumScene* a_pScene, const Vector& a_vStart, const Vector& a_vEnd, Vector& r_vHit,
                                CHitInfo& r_hitInfo);

    // The view's window; null before it has one.
    QWidget* Window = nullptr;
    TArea* Area = nullptr;
    // The area's live instance file (not owned here).
    TGITFile* GitFile = nullptr;
    std::vector<TAreaTile*> SelectedTiles;
    // Set while more than one tile is selected and by the group operations.
    bool MultiTile = false;
    bool Modified = false;
    // The undo count shown; set by every commit.
    int UndoCount = 0;
    // Working copies of the area's TerrainGrid and CornerHeights.
    std::vector<int16_t> CornerTerrain;
    std::vector<int16_t> CornerHeight;
    // Cell-centre indices of TerrainGrid still to be re-tiled, ascending.
    std::vector<int32_t> TileKeys;
    // The tiles placed during the current stroke.
    std::vector<TAreaTile*> PaintedTiles;

    // Edit mode 7 selects objects (1 selects tiles).
    static constexpr uint8_t SelectObjects = 7;
    // The selection description shown for the current object: its tag, empty without one.
    void RefreshSelectionDescription();
    // Selected instances (object modes) and the object the view's commands act on.
    std::vector<TQDBase*> Selection;
    TQDBase* CurrentObject = nullptr;
    uint8_t EditMode = 1;
    CTavString SelectionDescription;
};
