// CGuiDragButton: a button that moves a model with the mouse (the character sheet's resize bar, the
// movable frames of the DM panels, the chat window and the store). Pressed and released on the spot
// it is an ordinary button with its click; dragged, it moves its target model by the pointer's
// steps, and its owner may change every step through the move filter before it is applied.
//
//   idle --press--> pressed ("down", not moved) --move--> dragging (capture, moved) --release--> idle
//   a press released without a move is a click
//
// Every press ends, moved or not, with one more call of the move filter with a zero delta at the
// target's place, then the release callback; the target is put where the filter left it.
//
// As a splitter (AttachAsSplitter) the button moves its own model, which hangs on a node of its
// panel's model, and clips the panel's whole GUI layer at the node: the layer's camera shows only
// what lies above the split line, so the visible part of the panel grows or shrinks as the bar is
// dragged. The owner's constraint callback limits the bar (each panel knows its own limits).
//
// Ownership: the button owns its model as every GUI object does; the target model, the panel and
// the callbacks' targets are not owned. A target model that is deleted mid-drag is let go (the
// drag then moves nothing).
#pragma once

#include <cstdint>

#include "guitoolkit/guibutton.h"
#include "guitoolkit/guicallback.h"
#include "lumarin/lumobject.h"
#include "lumarin/safepointer.h"
#include "math3d/vector.h"

class CPanel;
class Gob;

class CGuiDragButton : public CGuiButton {
public:
    // The layer's height when its camera uses the whole window (reports 0), and the width every
    // split layer is given: wider and taller than any screen the GUI is laid out for.
    static constexpr int32_t kDefaultLayerHeight = 1536;
    static constexpr int32_t kSplitLayerWidth = 2048;
    static constexpr int kNodeNameSize = 64;

    // (delta, position): may change the delta, which is what is applied.
    using MoveFilter = CGuiCallback<void(Vector*, Vector*)>;
    using ReleaseCallback = CGuiCallback<void()>;
    // (delta, proposed position): may change either.
    using ConstraintCallback = CGuiCallback<void(Vector*, Vector*)>;

    CGuiDragButton();

    // With no target, the parent's model (when the parent has one) becomes the target.
    void Refresh() override;
    void OnCapturedMouseMove(int32_t a_nX, int32_t a_nY) override;
    void OnLeftButtonDown() override;
    void OnLeftButtonUp() override;

    // The object's model is what the drag moves; null goes back to the parent's model at the next
    // refresh.
    void SetTarget(CGuiObject* a_pObject);
    Gob* GetTarget() const;

    // The button moves its own model, hung on the panel's node; each step also moves the node and
    // clips the panel's layer at it.
    void AttachAsSplitter(CPanel* a_pPanel, const char* a_pNodeName);
    // The move filter of a splitter; nothing when the panel has no GUI layer.
    void OnSplitterMoved(Vector* a_pDelta, Vector* a_pPosition);

    template <class T>
    void SetMoveFilter(T* a_pTarget, void (T::*a_pFunction)(Vector*, Vector*))
    {
        m_moveFilter.Set(a_pTarget, a_pFunction);
    }
    template <class T>
    void SetReleaseCallback(T* a_pTarget, void (T::*a_pFunction)())
    {
        m_release.Set(a_pTarget, a_pFunction);
    }
    template <class T>
    void SetConstraintCallback(T* a_pTarget, void (T::*a_pFunction)(Vector*, Vector*))
    {
        m_constraint.Set(a_pTarget, a_pFunction);
    }

    MoveFilter m_moveFilter;
    ReleaseCallback m_release;
    // Target position minus the pointer's at the press.
    Vector m_vGrabOffset{0.0f, 0.0f, 0.0f};
    uint8_t m_bMoved = 0;

    // Splitter only.
    ConstraintCallback m_constraint;
    CPanel* m_pSplitPanel = nullptr;
    char m_aSplitNode[kNodeNameSize] = {};
    int32_t m_nSplitLine = 0;

private:
    // The GUI pointer model's position, or the GUI place of the pixel when there is no pointer.
    static Vector PointerPosition(int32_t a_nX, int32_t a_nY);
    // Calls the move filter; false when the call deleted the button.
    bool Filter(Vector* a_pDelta, Vector* a_pPosition);

    // Null: the parent's model at the next refresh.
    SafePointer<CLumObject> m_target;
};
