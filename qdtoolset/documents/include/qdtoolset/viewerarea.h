// What the area document reads of the area view: the window that owns its message boxes, the
// list of selected tiles it hands to the area, and its multi-tile flag. The area view's own
// operations (drawing, painting, its undo controls) belong to the view.
#pragma once

#include <vector>

class CHitInfo;
class CLumScene;
class QWidget;
class TAreaTile;
struct Vector;

class TfrmViewerArea {
public:
    // The view's window; null before it has one.
    QWidget* Window = nullptr;
    std::vector<TAreaTile*> SelectedTiles;
    // Set while more than one tile is selected and by the group operations.
    bool MultiTile = false;

    // The view's ray test: clears the record's results and casts the segment into the scene; a
    // segment that slips between two tiles' faces (nothing hit) is cast again up to four times,
    // both points shifted a little in x and y. The last answer: 0 nothing, 1 the area's static
    // ground (the record holds the hit point), 2 an object (the record names it).
    static int SegmentHitsScene(CLumScene* a_pScene, const Vector& a_vStart, const Vector& a_vEnd, Vector& r_vHit,
                                CHitInfo& r_hitInfo);
};
