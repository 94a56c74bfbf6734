/*
 * Turns a whole-number position into the place and length of a thumb on a model's track, and
 * presses and drags back into positions. The track runs from the node "min" to the node "max", and
 * one scene unit counts as 100 pixels. Paging, arrow steps and a shrinking range go through
 * SetPosition, which clamps, moves the thumb and reports; a drag moves the thumb alone and commits
 * its value when the capture is lost. Callbacks may delete the slider, so code that needs it
 * afterwards checks m_life first.
 */
#include "guitoolkit/guislider.h"

#include "guitoolkit/panel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "lumarin/safepointer.h"
#include "tavbase/resgff.h"

namespace guislider_cpp {

constexpr const char* kThumb = "thumb";

// The whole part of v + 0.5: the rounding of every pixel length and offset here.
float Round(float a_fValue)
{
    // This is the nearest whole number only from zero up: 2.5 gives 3, but -1.2 gives 0.
    return std::trunc(a_fValue + 0.5f);
}

// A length in pixels as the poses take it: rounded, at least 3.01.
float PoseLength(float a_fPixels)
{
    const float l_fLength = Round(a_fPixels);
    // A NaN from a hostile layout falls to the shortest pose as well.
    return l_fLength >= CGuiSlider::kMinLength ? l_fLength : CGuiSlider::kMinLength;
}

// Gives 0 at 3 pixels and grows by 1 for each further 30: 33 gives 1 and 183 gives 6. Callers pass
// the length through PoseLength first, which keeps the fraction above zero.
float PoseFraction(float a_fLength)
{
    return (a_fLength - 3.0f) / 30.0f;
}

int32_t ClampToInt(int64_t a_nValue)
{
    return static_cast<int32_t>(std::clamp<int64_t>(a_nValue, INT32_MIN, INT32_MAX));
}

// Matches the beginning of the name, so a part called "thumb_top" counts as well.
bool IsThumbPart(const char* a_pPartName)
{
    return a_pPartName != nullptr && std::strncmp(a_pPartName, kThumb, std::strlen(kThumb)) == 0;
}

Vector NodePosition(Gob* a_pModel, const char* a_pNode)
{
    Vector l_vPosition{0.0f, 0.0f, 0.0f};
    Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    a_pModel->GetPartWorldTransform(a_pNode, &l_vPosition, &l_orientation);
    return l_vPosition;
}

// The pointer's place in the GUI scene (its depth does not matter along the track).
Vector PointerInScene(const CGuiMan* a_pGui, int32_t a_nX, int32_t a_nY)
{
    return CGuiMan::ScreenToGui(a_pGui, a_nX, a_nY, 0.0f);
}

}  // namespace guislider_cpp

namespace gsc = guislider_cpp;

CGuiSlider::CGuiSlider() = default;

void CGuiSlider::ReadLayoutFields(CResGFF* a_pLayout, const CResGFFStructRef& a_entry)
{
    if (a_pLayout == nullptr) {
        return;
    }
    int32_t l_bFound = 0;
    const int32_t l_nLength = a_pLayout->ReadFieldINT(&a_entry, "SliderLength", &l_bFound, 0);
    // A layout without the field leaves the track at its present length.
    if (l_bFound != 0) {
        SetLength(static_cast<float>(l_nLength));
    }
}

// Distances are in scene units and start at m_vMin. m_fUsable is how far the thumb can travel; it
// falls below zero when the thumb is longer than the track, so callers clip it before use. Without
// a model a default Track comes back.
CGuiSlider::Track CGuiSlider::MeasureTrack()
{
    Track l_track;
    if (m_pModel == nullptr) {
        return l_track;
    }
    m_pModel->Update(0.0f);
    l_track.m_vMin = gsc::NodePosition(m_pModel, "min");
    l_track.m_vAxis = gsc::NodePosition(m_pModel, "max") - l_track.m_vMin;
    l_track.m_fLength = l_track.m_vAxis.Magnitude();
    // A track of no length keeps its zero axis, which avoids a division by zero.
    l_track.m_vUnit = l_track.m_fLength > 0.0f ? l_track.m_vAxis * (1.0f / l_track.m_fLength) : l_track.m_vAxis;
    l_track.m_fUsable = l_track.m_fLength - m_fThumbLength;
    return l_track;
}

Vector CGuiSlider::GetThumbPosition()
{
    if (m_pModel == nullptr) {
        return Vector{0.0f, 0.0f, 0.0f};
    }
    m_pModel->Update(0.0f);
    return gsc::NodePosition(m_pModel, gsc::kThumb);
}

// Adds the distance from the thumb's present scene position to its local position, and writes the
// orientation back as it was read.
void CGuiSlider::PlaceThumb(const Vector& a_vAt)
{
    if (m_pModel == nullptr) {
        return;
    }
    Vector l_vLocal{0.0f, 0.0f, 0.0f};
    Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    if (m_pModel->GetPartTransform(gsc::kThumb, &l_vLocal, &l_orientation) == 0) {
        return;
    }
    // GUI models lie unturned and unscaled in the GUI plane, so a move in the scene is the same
    // move of the node below its parent.
    const Vector l_vNow = GetThumbPosition();
    m_pModel->SetPartTransform(gsc::kThumb, l_vLocal + (a_vAt - l_vNow), l_orientation);
    m_pModel->Update(0.0f);
}

// Returns the position after clamping it to 0..m_nRange - 1. An unchanged position ends here
// unless m_bNotifyAlways is set. Fields and thumb are settled before m_positionSet runs, and no
// field is read after it, since the callback may delete the slider.
int32_t CGuiSlider::SetPosition(int32_t a_nPosition, int a_bNotify)
{
    int32_t l_nPosition = a_nPosition;
    if (l_nPosition >= m_nRange) {
        l_nPosition = m_nRange - 1;
    }
    // Tested after the upper bound, so that a range of zero, which gives -1 above, still ends at
    // 0.
    if (l_nPosition < 0) {
        l_nPosition = 0;
    }
    if (l_nPosition == m_nPosition && m_bNotifyAlways == 0) {
        return l_nPosition;
    }
    m_nPosition = l_nPosition;
    m_nLastReported = l_nPosition;
    ReplaceThumb();
    if (a_bNotify != 0) {
        m_positionSet(l_nPosition);
    }
    return l_nPosition;
}

void CGuiSlider::ReplaceThumb()
{
    if (m_pModel == nullptr) {
        return;
    }
    const Track l_track = MeasureTrack();
    const float l_fFraction =
        m_nRange < 2 ? 0.0f : static_cast<float>(m_nPosition) / static_cast<float>(m_nRange - 1);
    // With no room to move (a thumb as long as the track) the thumb stays at "min".
    const float l_fUsable = l_track.m_fUsable > 0.0f ? l_track.m_fUsable : 0.0f;
    const float l_fPixels = gsc::Round(l_fFraction * l_fUsable * 100.0f);
    PlaceThumb(l_track.m_vMin + l_track.m_vUnit * (l_fPixels / 100.0f));
}

// The range counts the places a view can start at, so range plus visible count minus one is the
// number of rows. A range of 41 with 10 visible makes 50 rows and a share of 0.2; on a track of
// 200 pixels the thumb becomes 40 pixels long, kept as 0.4 units.
void CGuiSlider::ResizeThumb()
{
    // Summed in 64 bits, because two large counts would overflow 32.
    const int64_t l_nSpan = static_cast<int64_t>(m_nRange) + m_nVisibleCount - 1;
    const float l_fShare = l_nSpan > 0 ? static_cast<float>(m_nVisibleCount) / static_cast<float>(l_nSpan) : 1.0f;
    if (m_pModel != nullptr) {
        const float l_fLength = gsc::PoseLength(l_fShare * m_fTrackLength);
        PoseThumb(gsc::PoseFraction(l_fLength));
        m_fThumbLength = l_fLength * 0.01f;
    }
    // A new thumb length changes the room to move, so the same position now lies at another place.
    ReplaceThumb();
}

// Changes the look alone. Both callers store m_fThumbLength themselves, and MeasureTrack needs it
// to match the pose.
void CGuiSlider::PoseThumb(float a_fFraction)
{
    if (m_pModel == nullptr) {
        return;
    }
    // The thumb's pose runs beside the track's: as a pose of its own it would end the track's
    // run, and a model whose thumb stretches by moving nodes would lose its track's length.
    constexpr int kBeside = AnimRun::kOverlay | AnimRun::kNoFadeIn;
    m_pModel->PlayAnimation("thumbsize", 1.0f, AnimRun::kStop, 0.0f);
    m_pModel->PlayAnimation("thumbsize", a_fFraction * 999.9999f, kBeside, 0.0f);
    PoseNow(m_pModel);
    m_pModel->PlayAnimation("thumbsize", 0.0f, kBeside, 0.0f);
}

// A count below 1 becomes 1, so that position 0 exists. If the position no longer fits, it drops
// to the last one and the owner is told: position 30 with a new count of 21 becomes 20.
void CGuiSlider::SetRange(int32_t a_nCount)
{
    m_nRange = a_nCount < 1 ? 1 : a_nCount;
    if (m_nPosition >= m_nRange) {
        SafePointer<CGuiObjectLife> l_alive(&m_life);
        SetPosition(m_nRange - 1, 1);
        // The owner may have deleted the slider in its callback, and ResizeThumb would then work
        // on freed memory.
        if (l_alive.Get() == nullptr) {
            return;
        }
    }
    ResizeThumb();
}

void CGuiSlider::SetVisibleCount(int32_t a_nCount)
{
    m_nVisibleCount = a_nCount;
    ResizeThumb();
}

void CGuiSlider::RefreshThumb()
{
    ReplaceThumb();
    ResizeThumb();
}

// Takes the length from the posed nodes and not from the length asked for, which PoseLength may
// have changed. ResizeThumb takes its share of this figure.
void CGuiSlider::MeasureTrackLength()
{
    if (m_pModel != nullptr) {
        m_fTrackLength = MeasureTrack().m_fLength * 100.0f;
    }
}

// Poses and measures the track but leaves the thumb alone; RefreshThumb fits it to the new length.
void CGuiSlider::SetLength(float a_fPixels)
{
    SetAnimationFraction("size", gsc::PoseFraction(gsc::PoseLength(a_fPixels)));
    MeasureTrackLength();
}

// Sets a length that does not depend on the counts. It lasts until the next ResizeThumb, and the
// thumb is not placed again here.
void CGuiSlider::SetThumbLength(float a_fPixels)
{
    if (m_pModel == nullptr) {
        return;
    }
    const float l_fLength = gsc::PoseLength(a_fPixels);
    PoseThumb(gsc::PoseFraction(l_fLength));
    m_fThumbLength = l_fLength * 0.01f;
}

// Makes the track as long as the distance from "min" to a node of another model: 1.5 units are 150
// pixels, a pose fraction of 4.9. The direction to the node plays no part.
void CGuiSlider::FitToNode(Gob* a_pOther, const char* a_pNodeName)
{
    if (m_pModel == nullptr || a_pOther == nullptr) {
        return;
    }
    a_pOther->Update(0.0f);
    m_pModel->Update(0.0f);
    const Vector l_vNode = gsc::NodePosition(a_pOther, a_pNodeName != nullptr ? a_pNodeName : "");
    const Vector l_vMin = gsc::NodePosition(m_pModel, "min");
    SetAnimationFraction("size", gsc::PoseFraction(gsc::PoseLength((l_vNode - l_vMin).Magnitude() * 100.0f)));
    MeasureTrackLength();
    ReplaceThumb();
}

void CGuiSlider::OnLeftButtonDown()
{
    if ((m_nFlags & kFlagDisabled) != 0) {
        return;
    }
    // Starting from the first delay and not from zero lets the very first tick page, provided that
    // delay is longer than the repeat interval.
    m_nRepeatTime = m_nFirstRepeatDelay;
    m_nRepeatCount = 0;
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui == nullptr) {
        return;
    }
    l_pGui->SetCapture(this, 0x1);
    if (gsc::IsThumbPart(l_pGui->m_hit.m_pPartName)) {
        int32_t l_nX = 0;
        int32_t l_nY = 0;
        l_pGui->GetMousePosition(l_nX, l_nY);
        m_vThumbAtPress = GetThumbPosition();
        // Added to the pointer during the drag, so the thumb keeps the spot where it was grabbed
        // and does not jump to the pointer.
        m_vGrabOffset = m_vThumbAtPress - gsc::PointerInScene(l_pGui, l_nX, l_nY);
        m_nLastReported = m_nPosition;
        m_nPagingMode = kNotPaging;
    } else {
        // No direction is chosen yet; the first tick that pages sets it.
        m_nPagingMode = kPagingPressed;
    }
}

// Pages towards the pointer while the button is held beside the thumb. A drag leaves at once,
// since OnCapturedMouseMove handles it.
void CGuiSlider::OnCaptureTick(int32_t a_nMicroseconds)
{
    if (m_nPagingMode == kNotPaging) {
        return;
    }
    const int32_t l_nStep = a_nMicroseconds > 0 ? a_nMicroseconds : 0;
    // Stops at INT32_MAX instead of overflowing; a negative tick counts as zero.
    m_nRepeatTime = m_nRepeatTime > INT32_MAX - l_nStep ? INT32_MAX : m_nRepeatTime + l_nStep;
    // The count is 1 just after the first tick that passed, so the long wait falls between the
    // first page and the second.
    const int32_t l_nThreshold = m_nRepeatCount == 1 ? m_nFirstRepeatDelay : m_nRepeatInterval;
    if (m_nRepeatTime <= l_nThreshold) {
        return;
    }
    m_nRepeatTime = 0;
    if (m_nRepeatCount < INT32_MAX) {
        ++m_nRepeatCount;
    }
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui == nullptr || m_pModel == nullptr) {
        return;
    }
    int32_t l_nX = 0;
    int32_t l_nY = 0;
    l_pGui->GetMousePosition(l_nX, l_nY);
    // Picked afresh, because the last page may have brought the thumb under the pointer, and then
    // there is nothing to page towards.
    l_pGui->PickObject(l_nX, l_nY, 0);
    const char* l_pPart = l_pGui->m_hit.m_pPartName;
    if (l_pPart == nullptr || l_pPart[0] == '\0' || gsc::IsThumbPart(l_pPart)) {
        return;
    }
    const Track l_track = MeasureTrack();
    // Pointer and thumb are compared as distances along the track, so the track may lie at any
    // angle.
    const float l_fPointer =
        std::clamp(DotProduct(l_track.m_vUnit, l_pGui->m_hit.m_vHitPoint - l_track.m_vMin), 0.0f, l_track.m_fLength);
    const float l_fThumb = DotProduct(l_track.m_vUnit, GetThumbPosition() - l_track.m_vMin);
    const int32_t l_nDirection = l_fThumb > l_fPointer ? kPagingBackward : kPagingForward;
    // A press that paged one way never pages back when the thumb passes the pointer.
    if ((m_nPagingMode == kPagingForward || m_nPagingMode == kPagingBackward) && m_nPagingMode != l_nDirection) {
        return;
    }
    m_nPagingMode = l_nDirection;
    // A visible count below 1 still pages by 1. From position 35 a page of 10 aims at 45, which
    // SetPosition cuts to 40 when the range is 41.
    const int64_t l_nPage = std::max(m_nVisibleCount, 1);
    SetPosition(gsc::ClampToInt(l_nDirection == kPagingForward ? static_cast<int64_t>(m_nPosition) + l_nPage
                                                               : static_cast<int64_t>(m_nPosition) - l_nPage),
                1);
}

// Moves the thumb with the pointer and reports the value beneath it through m_dragging.
// m_nPosition keeps its old value for now; the new one waits in m_nLastReported until
// OnCaptureLost commits it.
void CGuiSlider::OnCapturedMouseMove(int32_t a_nX, int32_t a_nY)
{
    if (m_nPagingMode != kNotPaging || m_nRange == 0 || m_pModel == nullptr) {
        return;
    }
    const Track l_track = MeasureTrack();
    const Vector l_vDragged = gsc::PointerInScene(GetGuiMan(), a_nX, a_nY) + m_vGrabOffset;
    const float l_fUsable = l_track.m_fUsable > 0.0f ? l_track.m_fUsable : 0.0f;
    float l_fAlong = std::clamp(DotProduct(l_track.m_vUnit, l_vDragged - l_track.m_vMin), 0.0f, l_fUsable);
    if (m_bSnap != 0 && m_nRange >= 2 && l_fUsable > 0.0f) {
        // With a range of 5, 1.0 unit of room and the thumb at 0.6, the step is 2.4, rounded to 2,
        // and the thumb snaps to 0.5.
        const float l_fSteps = static_cast<float>(m_nRange - 1);
        const float l_fStep = gsc::Round(l_fAlong / l_fUsable * l_fSteps);
        l_fAlong = gsc::Round(l_fStep / l_fSteps * l_fUsable * 100.0f) / 100.0f;
    }
    const Vector l_vThumb = l_track.m_vMin + l_track.m_vUnit * l_fAlong;
    // These values stand if the pointer has strayed, so letting go out there commits the position
    // the drag began with.
    int32_t l_nReported = m_nPosition;
    Vector l_vShown = m_vThumbAtPress;
    // A pointer that wandered far from the track lets the thumb go back to where it was.
    if ((l_vDragged - l_vThumb).Magnitude() <= kDragEscape) {
        // With no room to move the thumb stays at "min" and the position is kept.
        if (l_fUsable > 0.0f) {
            l_nReported = static_cast<int32_t>(gsc::Round(l_fAlong / l_fUsable * static_cast<float>(m_nRange - 1)));
        }
        l_vShown = l_vThumb;
    }
    // The thumb moves before the callback, which may delete the slider.
    PlaceThumb(l_vShown);
    if (l_nReported != m_nLastReported || m_bNotifyAlways != 0) {
        m_nLastReported = l_nReported;
        m_dragging(l_nReported);
    }
}

void CGuiSlider::OnLeftButtonUp()
{
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    if (CGuiMan* l_pGui = GetGuiMan()) {
        // The paging mode is reset after this call and not before, because an OnCaptureLost during
        // the release reads it to tell a drag from a paging press.
        l_pGui->ReleaseCapture(this);
    }
    if (l_alive.Get() != nullptr) {
        m_nPagingMode = kNotPaging;
    }
}

void CGuiSlider::OnCaptureLost()
{
    if (m_nPagingMode != kNotPaging) {
        return;
    }
    // After a drag the thumb snaps exactly to its position and the owner hears it once.
    const int32_t l_bNotifyAlways = m_bNotifyAlways;
    // Without this SetPosition would return early when a drag ends on its starting position, and
    // the thumb could stay between two places.
    m_bNotifyAlways = 1;
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    SetPosition(m_nLastReported, 1);
    // The flag is put back only if the slider outlived its owner's callback.
    if (l_alive.Get() != nullptr) {
        m_bNotifyAlways = l_bNotifyAlways;
    }
}

// ---------------------------------------------------------------------------------------------
// CGuiScrollBar

CGuiScrollBar::CGuiScrollBar()
{
    // The press callback plays the sound, while the repeat callbacks move the position.
    for (CGuiRepeatButton* l_pArrow : {&m_up, &m_down}) {
        l_pArrow->m_nFlags |= kFlagSilent;
        l_pArrow->SetPressCallback(this, &CGuiScrollBar::OnArrowPressed);
    }
    m_up.SetRepeatCallback(this, &CGuiScrollBar::StepBack);
    m_down.SetRepeatCallback(this, &CGuiScrollBar::StepForward);
}

void CGuiScrollBar::OnArrowPressed()
{
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->PlayGuiSound(kSound);
    }
}

void CGuiScrollBar::StepBack()
{
    // Worked out in 64 bits and then clamped twice: position 3 with a step of 5 gives -2, which
    // SetPosition raises to 0.
    SetPosition(gsc::ClampToInt(static_cast<int64_t>(m_nPosition) - m_nStep), 1);
}

void CGuiScrollBar::StepForward()
{
    SetPosition(gsc::ClampToInt(static_cast<int64_t>(m_nPosition) + m_nStep), 1);
}

void CGuiScrollBar::HangArrows()
{
    m_up.AttachToNode(this, "up");
    m_down.AttachToNode(this, "down");
}

void CGuiScrollBar::LoadModels(const char* a_pBarModel, const char* a_pUpModel, const char* a_pDownModel)
{
    m_up.LoadModel(a_pUpModel);
    m_down.LoadModel(a_pDownModel);
    LoadModel(a_pBarModel);
    // The nodes "up" and "down" are looked for on the bar, so its model has to be loaded by now.
    HangArrows();
}

void CGuiScrollBar::ReadLayoutFields(CResGFF* a_pLayout, const CResGFFStructRef& a_entry)
{
    CGuiSlider::ReadLayoutFields(a_pLayout, a_entry);
    if (a_pLayout == nullptr) {
        return;
    }
    CResGFFStructRef l_arrow{};
    // Each arrow's entry is optional; an arrow without one is left as it is.
    if (a_pLayout->GetStructFromStruct(&l_arrow, &a_entry, "Obj_Model_Up") != 0) {
        LoadArrowModel(m_up, a_pLayout, l_arrow);
    }
    if (a_pLayout->GetStructFromStruct(&l_arrow, &a_entry, "Obj_Model_Down") != 0) {
        LoadArrowModel(m_down, a_pLayout, l_arrow);
    }
}

void CGuiScrollBar::LoadArrowModel(CGuiRepeatButton& r_arrow, CResGFF* a_pLayout, const CResGFFStructRef& a_arrow)
{
    // Read as every layout object is read, hung on the bar's model; a missing model leaves the
    // arrow without one.
    Gob* l_pModel = CPanel::LoadLayoutObjectModel(a_pLayout, a_arrow, m_pModel);
    if (l_pModel == nullptr) {
        return;
    }
    // The arrow owns its model. The old one is freed only now that a new one has loaded.
    delete r_arrow.m_pModel;
    r_arrow.m_pModel = l_pModel;
    // The tag marks this as a GUI model and the user data names the arrow as its owner, so that a
    // pick on the model can be led to the arrow.
    l_pModel->SetUserData2(reinterpret_cast<void*>(kGuiModelTag));
    l_pModel->SetUserData(&r_arrow);
    // The arrow lies inside the bar, so presses on it count as inside the bar's panel.
    r_arrow.m_pParent = this;
    r_arrow.OnModelLoaded();
    r_arrow.ReadLayoutFields(a_pLayout, CResGFFStructRef{});
}
