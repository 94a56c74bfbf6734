// CGuiSlider: a thumb that moves along a straight track between the nodes "min" and "max" of its
// GUI model and stands for an integer position in 0 .. range - 1. CGuiScrollBar is a slider with
// two auto-repeat arrow buttons hung on its nodes "up" and "down".
//
// Model contract: nodes "min" (start of the track), "max" (end), "thumb" (the thumb's origin, which
// moves from "min" towards "max"; the thumb's own parts have names beginning with "thumb"), and two
// states used as poses: "size" (the track's length) and "thumbsize" (the thumb's). A length of L
// pixels (at least 3.01) shows as the pose frozen at (L - 3) / 30.
//
// Geometry, in GUI scene units (100 pixels): A = "min", B = "max", axis = B - A, Lt = |axis|,
// u = axis / Lt, T = thumb length, usable length m = Lt - T. Position p of range r puts the thumb
// origin at A + u x round(p / (r - 1) x m x 100) / 100. A usable length of 0 or less (a thumb as
// long as the track) or a track of length 0 keeps the thumb at "min" and divides by nothing.
//
// Pressing the thumb drags it (snapped to positions; the dragging callback hears each new
// position, the position-set callback the final one); pressing the track pages by the visible
// count towards the pointer at once, after 333333 us and then every 100000 us, never reversing.
// Without a model, positions, ranges and counts are still kept.
//
// Ownership: sliders are owned by value by their panel or control; the scroll bar owns its arrows.
#pragma once

#include <cstdint>

#include "guitoolkit/guibutton.h"
#include "guitoolkit/guicallback.h"
#include "guitoolkit/guiobject.h"
#include "math3d/vector.h"

class CGuiSlider : public CGuiObject {
public:
    static constexpr int32_t kRepeatInterval = 100000;
    static constexpr int32_t kFirstRepeatDelay = 333333;
    // The pointer may wander this far (scene units) from the track before a drag lets go.
    static constexpr float kDragEscape = 3.2f;
    static constexpr float kMinLength = 3.01f;

    // Paging modes.
    static constexpr int32_t kNotPaging = 0;
    static constexpr int32_t kPagingPressed = 1;
    static constexpr int32_t kPagingForward = 2;
    static constexpr int32_t kPagingBackward = 3;

    using Callback = CGuiCallback<void(int32_t)>;

    CGuiSlider();

    // "SliderLength": the track's length in pixels.
    void ReadLayoutFields(CResGFF* a_pLayout, const CResGFFStructRef& a_entry) override;
    void OnCaptureTick(int32_t a_nMicroseconds) override;
    void OnCapturedMouseMove(int32_t a_nX, int32_t a_nY) override;
    void OnLeftButtonDown() override;
    void OnLeftButtonUp() override;
    void OnCaptureLost() override;

    template <class T>
    void SetPositionCallback(T* a_pTarget, void (T::*a_pFunction)(int32_t))
    {
        m_positionSet.Set(a_pTarget, a_pFunction);
    }
    template <class T>
    void SetDraggingCallback(T* a_pTarget, void (T::*a_pFunction)(int32_t))
    {
        m_dragging.Set(a_pTarget, a_pFunction);
    }

    // Clamps into 0 .. range - 1, places the thumb and, with a_bNotify, tells the position-set
    // callback; an unchanged position does nothing unless notify-always is set. Answers the
    // position set.
    int32_t SetPosition(int32_t a_nPosition, int a_bNotify);
    void SetRange(int32_t a_nCount);
    void SetVisibleCount(int32_t a_nCount);
    void RefreshThumb();
    void SetLength(float a_fPixels);
    void SetThumbLength(float a_fPixels);
    // The track reaches from "min" to the node of the other model.
    void FitToNode(Gob* a_pOther, const char* a_pNodeName);

    Callback m_positionSet;
    Callback m_dragging;
    int32_t m_nPosition = 0;
    int32_t m_nRange = 1;
    int32_t m_nVisibleCount = 0;
    // Pixels.
    float m_fTrackLength = 20.0f;
    // Scene units.
    float m_fThumbLength = 3.0f;
    int32_t m_nPagingMode = kNotPaging;
    Vector m_vGrabOffset{0.0f, 0.0f, 0.0f};
    Vector m_vThumbAtPress{0.0f, 0.0f, 0.0f};
    int32_t m_nLastReported = 0;
    int32_t m_nRepeatInterval = kRepeatInterval;
    int32_t m_nFirstRepeatDelay = kFirstRepeatDelay;
    int32_t m_nRepeatTime = 0;
    int32_t m_nRepeatCount = 0;
    int32_t m_bSnap = 1;
    int32_t m_bNotifyAlways = 0;

protected:
    struct Track {
        Vector m_vMin{0.0f, 0.0f, 0.0f};
        Vector m_vAxis{0.0f, 0.0f, 0.0f};
        Vector m_vUnit{0.0f, 0.0f, 0.0f};
        float m_fLength = 0.0f;
        float m_fUsable = 0.0f;
    };
    // The track as the model shows it now (its transforms brought up to date first).
    Track MeasureTrack();
    // The thumb's origin in the GUI scene.
    Vector GetThumbPosition();
    // Moves the node "thumb" so that its origin lies at the scene point, keeping its orientation.
    void PlaceThumb(const Vector& a_vAt);
    // The thumb's size from the visible count's share of the range, then placed again.
    void ResizeThumb();
    // Freezes the "thumbsize" pose at the fraction, beside the "size" pose.
    void PoseThumb(float a_fFraction);
    // Places the thumb for the current position without telling anyone.
    void ReplaceThumb();
    // Measures the track's length in pixels.
    void MeasureTrackLength();
};

// The scroll bar's arrows press silently, move the position by the step at once and then repeat
// while held; "GUI_SCROLL" sounds once a press.
class CGuiScrollBar : public CGuiSlider {
public:
    static constexpr const char* kSound = "GUI_SCROLL";

    CGuiScrollBar();

    // "SliderLength", then the arrows' models from "Obj_Model_Up" and "Obj_Model_Down".
    void ReadLayoutFields(CResGFF* a_pLayout, const CResGFFStructRef& a_entry) override;

    // The arrows' models, then the bar's; the arrows hang on the bar's "up" and "down".
    void LoadModels(const char* a_pBarModel, const char* a_pUpModel, const char* a_pDownModel);

    void OnArrowPressed();
    void StepBack();
    void StepForward();

    CGuiRepeatButton m_up;
    CGuiRepeatButton m_down;
    int32_t m_nStep = 1;

private:
    // One arrow's model from a layout struct: "Obj_ResRef" (through the arrow's model loading) hung
    // with the offsets "Obj_X", "Obj_Y", "Obj_Z" on the bar model's "root".
    void LoadArrowModel(CGuiRepeatButton& r_arrow, CResGFF* a_pLayout, const CResGFFStructRef& a_arrow);
    void HangArrows();
};
