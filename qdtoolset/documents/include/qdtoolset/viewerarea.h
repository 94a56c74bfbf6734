// What the area document reads of the area view: the window that owns its message boxes, the
// list of selected tiles it hands to the area, and its multi-tile flag. The area view's own
// operations (drawing, painting, its undo controls) belong to the view.
#pragma once

#include <vector>

class QWidget;
class TAreaTile;

class TfrmViewerArea {
public:
    // The view's window; null before it has one.
    QWidget* Window = nullptr;
    std::vector<TAreaTile*> SelectedTiles;
    // Set while more than one tile is selected and by the group operations.
    bool MultiTile = false;
};
