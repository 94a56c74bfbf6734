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
// Ownership: the button owns its model as every GUI object does; the target model and the
// callbacks' targets are not owned. A target model that is deleted mid-drag is let go (the
// drag then moves nothing).
#pragma once

#include <cstdint>

#include "guitoolkit/guibutton.h"
#include "guitoolkit/guicallback.h"
#include "lumarin/lumobject.h"
#include "lumarin/safepointer.h"
#include "math3d/vector.h"

class Gob;

class CGuiDragButton : public CGuiButton {
public:
    // (delta, position): may change the delta, which is what is applied.
    using MoveFilter = CGuiCallback<void(Vector*, Vector*)>;
    using ReleaseCallback = CGuiCallback<void()>;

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

    MoveFilter m_moveFilter;
    ReleaseCallback m_release;
    // Target position minus the pointer's at the press.
    Vector m_vGrabOffset{0.0f, 0.0f, 0.0f};
    uint8_t m_bMoved = 0;

private:
    // The GUI pointer model's position, or the GUI place of the pixel when there is no pointer.
    static Vector PointerPosition(int32_t a_nX, int32_t a_nY);
    // Calls the move filter; false when the call deleted the button.
    bool Filter(Vector* a_pDelta, Vector* a_pPosition);

    // Null: the parent's model at the next refresh.
    SafePointer<CLumObject> m_target;
};
