// CDMResizeBar: the resize bar of the game master's creator and chooser. The bar model
// "CTL_CHRSHT_RESIZ" hangs on the panel model's "resizebar" node, in a viewport of its own above the
// panel, and drags up and down only: the panel's height in the HUD's dock follows the node. A drag
// down stops where the in-game GUI's lowest place for the panel's foot lies; the tree box's text and
// scroll bar end 0.25 and 0.11 above the bar as it moves; the release lays the HUD out again
// (refresh flags 640).
//
// Ownership: the panel owns the bar; the panel and the tree box are not owned.
#pragma once

#include <cstdint>

#include "guitoolkit/guidragbutton.h"
#include "guitoolkit/guiviewport.h"
#include "math3d/vector.h"

class CPanel;
class CGuiScrollEdit;

class CDMResizeBar {
public:
    static constexpr const char* kNode = "resizebar";
    static constexpr const char* kModel = "CTL_CHRSHT_RESIZ";
    static constexpr float kTextAboveBar = 0.25f;
    static constexpr float kScrollAboveBar = 0.11f;
    static constexpr uint32_t kReleaseRefresh = 640;

    // Loads the bar onto the panel's node; the tree box follows the bar.
    void Bind(CPanel* a_pPanel, CGuiScrollEdit* a_pTree);
    // The bar's viewport goes to the panel's screen place (pixels, rounded) and is attached again.
    void Reposition();
    // The node's height in the panel model (0 without the node).
    float GetBarY() const;
    // Moves the bar by a_fMoveY (GUI units), clamped as a drag is; the tree box follows.
    void MoveBy(float a_fMoveY);

    CGuiDragButton m_bar;
    CGuiViewport m_viewport{"guiViewport"};

private:
    void OnMoved(Vector* a_pMove, Vector* a_pPosition);
    void OnReleased();
    void FitTree();

    CPanel* m_pPanel = nullptr;
    CGuiScrollEdit* m_pTree = nullptr;
};
