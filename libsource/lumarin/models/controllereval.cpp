// Controller values at a time, and the key reports of runs that ask for them.
#include "lumarin/controllereval.h"

#include <cmath>

#include "lumarin/engineclock.h"
#include "lumarin/gob.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"

namespace controllereval_cpp {

// EvaluateQuaternion needs four columns, the widest row handled here, so GetRows turns down the 5
// to 15 that the low four bits could also hold.
constexpr int32_t kMaxColumns = 4;

// One controller's rows, checked against the node's data.
struct Rows {
    // Both pointers lead into the node's own m_controllerData. Nothing is copied, so a Rows must
    // not outlive that array or be used after it has been reallocated.
    const float* m_pTimes = nullptr;
    const float* m_pValues = nullptr;
    int32_t m_nRows = 0;
    int32_t m_nColumns = 0;
    // Values from one row to the next.
    int32_t m_nStride = 0;
    // Bezier rows hold three groups of m_nColumns floats: the values, then the in-tangents, then
    // the out-tangents.
    bool m_bBezier = false;

    // Does no range check: callers keep a_nRow between 0 and m_nRows - 1. The index is widened
    // first so that the product is not computed in 32 bits.
    const float* Row(int32_t a_nRow) const { return m_pValues + static_cast<ptrdiff_t>(a_nRow) * m_nStride; }
};

// On false r_rows may be half filled, with counts set but both pointers still null, so callers
// must not read it. On true there is at least one row and every row lies inside the node's data.
bool GetRows(const MdlNode* a_pNode, const NewController& a_controller, Rows& r_rows)
{
    if (a_pNode == nullptr) {
        return false;
    }
    r_rows.m_nRows = a_controller.m_nRows;
    // The low four bits are the column count and a high half of 1 marks bezier rows. For example
    // 0x13 gives 3 columns, bezier, and a stride of 9 floats.
    r_rows.m_nColumns = a_controller.m_nColumns & 0x0F;
    r_rows.m_bBezier = (a_controller.m_nColumns & 0xF0) == 0x10;
    r_rows.m_nStride = r_rows.m_bBezier ? r_rows.m_nColumns * 3 : r_rows.m_nColumns;
    const int64_t l_nData = a_pNode->m_controllerData.Num();
    // The sums are made in 64 bits, so a huge index or row count cannot wrap around and pass. Ten
    // rows of 0x13 with their data at index 10 need 10 + 10 * 9 = 100 floats.
    if (r_rows.m_nRows <= 0 || r_rows.m_nColumns <= 0 || r_rows.m_nColumns > kMaxColumns ||
        a_controller.m_nTimeIndex < 0 || a_controller.m_nDataIndex < 0 ||
        a_controller.m_nTimeIndex + static_cast<int64_t>(r_rows.m_nRows) > l_nData ||
        a_controller.m_nDataIndex + static_cast<int64_t>(r_rows.m_nRows) * r_rows.m_nStride > l_nData) {
        return false;
    }
    r_rows.m_pTimes = a_pNode->m_controllerData.Data() + a_controller.m_nTimeIndex;
    r_rows.m_pValues = a_pNode->m_controllerData.Data() + a_controller.m_nDataIndex;
    return true;
}

// Finds the first key whose time is not before a_fTime. Key 0 means at or before the first key,
// m_nRows means past the last. With keys at 0, 1 and 3, time 2 gives key 2 and fraction (2 - 1) /
// 2 = 0.5, counted from key 1 towards key 2. A time that is no number compares false and gives key
// 0.
void FindKeyIn(const Rows& a_rows, float a_fTime, int32_t& r_nKey, float& r_fFraction)
{
    int32_t l_nKey = 0;
    while (l_nKey < a_rows.m_nRows && a_fTime > a_rows.m_pTimes[l_nKey]) {
        ++l_nKey;
    }
    r_nKey = l_nKey;
    r_fFraction = 1.0f;
    if (l_nKey > 0 && l_nKey < a_rows.m_nRows) {
        const float l_fSpan = a_rows.m_pTimes[l_nKey] - a_rows.m_pTimes[l_nKey - 1];
        // Keys out of order, or at times that are no numbers, leave no span to divide by: the
        // later key holds.
        if (l_fSpan > 0.0f && std::isfinite(l_fSpan)) {
            r_fFraction = (a_fTime - a_rows.m_pTimes[l_nKey - 1]) / l_fSpan;
        }
    }
}

// The values of one row at the time, component by component.
void EvaluateRows(const Rows& a_rows, float a_fTime, float* r_aValue)
{
    int32_t l_nKey = 0;
    float l_fFraction = 1.0f;
    FindKeyIn(a_rows, a_fTime, l_nKey, l_fFraction);
    const int32_t l_nColumns = a_rows.m_nColumns;
    // Outside the keys the nearest end row holds. This must return before the code below, which
    // would otherwise read row -1 or the row after the last.
    if (l_nKey == 0 || l_nKey == a_rows.m_nRows) {
        const float* l_pRow = a_rows.Row(l_nKey == 0 ? 0 : a_rows.m_nRows - 1);
        for (int32_t c = 0; c < l_nColumns; ++c) {
            r_aValue[c] = l_pRow[c];
        }
        return;
    }
    const float* l_pFrom = a_rows.Row(l_nKey - 1);
    const float* l_pTo = a_rows.Row(l_nKey);
    const float l_fKeep = 1.0f - l_fFraction;
    for (int32_t c = 0; c < l_nColumns; ++c) {
        if (!a_rows.m_bBezier) {
            r_aValue[c] = l_fKeep * l_pFrom[c] + l_fFraction * l_pTo[c];
            continue;
        }
        // Control points: the value before, plus its out-tangent; the value after, plus its
        // in-tangent; the value after. Repeated linear steps along them.
        float l_aPoints[4] = {l_pFrom[c], l_pFrom[c] + l_pFrom[2 * l_nColumns + c], l_pTo[c] + l_pTo[l_nColumns + c],
                              l_pTo[c]};
        // Each pass blends neighbours in place, which works because i + 1 still holds the previous
        // pass's value when i is written. Points 0, 3, 3, 0 at fraction 0.5 become 1.5, 3, 1.5,
        // then 2.25, 2.25, then 2.25.
        for (int l_nLevel = 3; l_nLevel > 0; --l_nLevel) {
            for (int i = 0; i < l_nLevel; ++i) {
                l_aPoints[i] = l_fKeep * l_aPoints[i] + l_fFraction * l_aPoints[i + 1];
            }
        }
        r_aValue[c] = l_aPoints[0];
    }
}

// Rows store x, y, z, w while Quaternion takes w first. Tangents of a bezier row are not read. The
// row must have four columns.
Quaternion StoredQuaternion(const Rows& a_rows, int32_t a_nRow)
{
    const float* l_pRow = a_rows.Row(a_nRow);
    return Quaternion{l_pRow[3], l_pRow[0], l_pRow[1], l_pRow[2]};
}

// The controller may be a copy of the node's record.
bool IsSameController(const NewController& a_a, const NewController& a_b)
{
    // Compares the fields because addresses would differ for a copy.
    return a_a.m_nType == a_b.m_nType && a_a.m_nRows == a_b.m_nRows && a_a.m_nTimeIndex == a_b.m_nTimeIndex &&
           a_a.m_nDataIndex == a_b.m_nDataIndex && a_a.m_nColumns == a_b.m_nColumns;
}

struct ReportTarget {
    AnimRun* m_pRun = nullptr;
    bool m_bBackwards = false;
    float m_fLength = 0.0f;
};

// One target shared by all calls: ReportControllerKeys does nothing while its run is null.
ReportTarget s_reportTarget;

// Fires one "ReportKey" for key i of the controller: a position controller reports its value and
// the node's orientation at the key's time, an orientation controller its value and the node's
// position. False when the object died in the handler.
bool ReportOneKey(SafePointer<CLumObject>& a_alive, const Rows& a_rows, const NewController& a_controller,
                  const MdlNode* a_pNode, int32_t a_nKey, float a_fSpan)
{
    // Single-column controllers fire no event per key. Returning true lets the caller go on to its
    // closing event.
    if (a_rows.m_nColumns != 3 && a_rows.m_nColumns != 4) {
        return true;
    }
    const float l_fKeyTime = a_rows.m_pTimes[a_nKey];
    Vector l_position{0.0f, 0.0f, 0.0f};
    Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    ReportKey l_report;
    l_report.m_fSpan = a_fSpan;
    l_report.m_fKeyTime = l_fKeyTime;
    // The companion value comes from the node's first other controller of the matching type.
    const int32_t l_nOtherType = a_rows.m_nColumns == 3 ? kControllerOrientation : kControllerPosition;
    const NewController* l_pOther = nullptr;
    // Stops at the first match; l_pOther stays null if the node has none.
    for (int32_t i = 0; i < a_pNode->m_controllers.Num() && l_pOther == nullptr; ++i) {
        const NewController& r_candidate = a_pNode->m_controllers[i];
        if (r_candidate.m_nType == l_nOtherType && !IsSameController(r_candidate, a_controller)) {
            l_pOther = &r_candidate;
        }
    }
    if (a_rows.m_nColumns == 3) {
        EvaluateVector(a_controller, l_fKeyTime, a_pNode, l_position);
        // Without an orientation controller the report still carries an orientation, the identity
        // set above. The other branch differs: it hands over a position only if one could be
        // evaluated.
        if (l_pOther != nullptr) {
            EvaluateQuaternion(*l_pOther, l_fKeyTime, a_pNode, l_orientation);
        }
        l_report.m_pPosition = &l_position;
        l_report.m_pOrientation = &l_orientation;
        l_report.m_nFromPosition = 1;
    }
    else {
        EvaluateQuaternion(a_controller, l_fKeyTime, a_pNode, l_orientation);
        l_report.m_pOrientation = &l_orientation;
        if (l_pOther != nullptr && EvaluateVector(*l_pOther, l_fKeyTime, a_pNode, l_position) != 0) {
            l_report.m_pPosition = &l_position;
        }
        l_report.m_nFromPosition = 0;
    }
    // The report points at locals of this function, so a handler must copy what it wants to keep.
    GobOf(a_alive.Get())->FireEvent("ReportKey", &l_report);
    return a_alive.Get() != nullptr;
}

}  // namespace controllereval_cpp

// Even on false the outputs are set, to key 0 and fraction 1.
bool FindKey(const NewController& a_controller, float a_fTime, const MdlNode* a_pNode, int32_t& r_nKey,
             float& r_fFraction)
{
    controllereval_cpp::Rows l_rows;
    if (!controllereval_cpp::GetRows(a_pNode, a_controller, l_rows)) {
        r_nKey = 0;
        r_fFraction = 1.0f;
        return false;
    }
    controllereval_cpp::FindKeyIn(l_rows, a_fTime, r_nKey, r_fFraction);
    return true;
}

// Returns 0 and leaves r_fValue alone unless the controller has exactly one column; that check
// also keeps EvaluateRows from writing past the single float.
int EvaluateFloat(const NewController& a_controller, float a_fTime, const MdlNode* a_pNode, float& r_fValue)
{
    controllereval_cpp::Rows l_rows;
    if (!controllereval_cpp::GetRows(a_pNode, a_controller, l_rows) || l_rows.m_nColumns != 1) {
        return 0;
    }
    controllereval_cpp::EvaluateRows(l_rows, a_fTime, &r_fValue);
    return 1;
}

int EvaluateVector(const NewController& a_controller, float a_fTime, const MdlNode* a_pNode, Vector& r_value)
{
    controllereval_cpp::Rows l_rows;
    if (!controllereval_cpp::GetRows(a_pNode, a_controller, l_rows) || l_rows.m_nColumns != 3) {
        return 0;
    }
    float l_aValue[3] = {0.0f, 0.0f, 0.0f};
    controllereval_cpp::EvaluateRows(l_rows, a_fTime, l_aValue);
    r_value = Vector{l_aValue[0], l_aValue[1], l_aValue[2]};
    // The scale applies to position controllers alone; other three-column types come back as
    // stored.
    if (a_controller.m_nType == kControllerPosition) {
        r_value = r_value * GetControllerPositionScale();
    }
    return 1;
}

int EvaluateQuaternion(const NewController& a_controller, float a_fTime, const MdlNode* a_pNode, Quaternion& r_value)
{
    using namespace controllereval_cpp;
    Rows l_rows;
    if (!GetRows(a_pNode, a_controller, l_rows) || l_rows.m_nColumns != 4) {
        return 0;
    }
    int32_t l_nKey = 0;
    float l_fFraction = 1.0f;
    FindKeyIn(l_rows, a_fTime, l_nKey, l_fFraction);
    if (l_nKey == 0) {
        r_value = StoredQuaternion(l_rows, 0);
    }
    else if (l_nKey == l_rows.m_nRows) {
        r_value = StoredQuaternion(l_rows, l_rows.m_nRows - 1);
    }
    else {
        // Both bezier and linear keys take this path, turning from the earlier key to the later
        // one by the fraction.
        r_value = Slerp(StoredQuaternion(l_rows, l_nKey - 1), StoredQuaternion(l_rows, l_nKey), l_fFraction);
    }
    return 1;
}

// Must be called before ReportControllerKeys for it to report anything. The run is kept as a bare
// pointer until the next set or clear.
void SetControllerReportTarget(AnimRun* a_pRun, bool a_bBackwards, float a_fLength)
{
    controllereval_cpp::s_reportTarget = controllereval_cpp::ReportTarget{a_pRun, a_bBackwards, a_fLength};
}

void ClearControllerReportTarget() { controllereval_cpp::s_reportTarget = controllereval_cpp::ReportTarget{}; }

AnimRun* GetControllerReportRun() { return controllereval_cpp::s_reportTarget.m_pRun; }

// Fires an event for each key passed since the previous time, then one for the remaining time.
// False means the object died in a handler and the caller must stop using it; having nothing to
// report gives true.
bool ReportControllerKeys(const NewController& a_controller, Part* a_pPart, const MdlNode* a_pNode,
                          float a_fPreviousTime, float a_fTime)
{
    using namespace controllereval_cpp;
    // Works from a copy, so a handler that sets or clears the target does not disturb this call.
    const ReportTarget l_target = s_reportTarget;
    Rows l_rows;
    if (l_target.m_pRun == nullptr || a_pPart == nullptr || a_pPart->GetObject() == nullptr ||
        !GetRows(a_pNode, a_controller, l_rows) ||
        (l_rows.m_nColumns != 1 && l_rows.m_nColumns != 3 && l_rows.m_nColumns != 4)) {
        return true;
    }
    // Backward runs fire nothing, not even the closing event.
    if (l_target.m_bBackwards) {
        return true;
    }
    SafePointer<CLumObject> l_alive(a_pPart->GetObject());
    const float l_fLength = l_target.m_fLength;
    const float l_fTime = a_fTime > l_fLength ? l_fLength : a_fTime;
    const float l_fFrom = a_fPreviousTime > 0.0f ? a_fPreviousTime : 0.0f;
    int32_t l_nFirst = 0;
    int32_t l_nEnd = 0;
    float l_fUnused = 0.0f;
    // A key exactly at the start time counts as passed, one exactly at the end time waits for the
    // next call. With keys at 0, 1 and 2, going from 0.5 to 1 reports none, and from 1 to 1.5
    // reports key 1 with span 0, so no key is reported twice.
    FindKeyIn(l_rows, l_fFrom, l_nFirst, l_fUnused);
    FindKeyIn(l_rows, l_fTime, l_nEnd, l_fUnused);
    float l_fReported = 0.0f;
    // Keys a_nFirst up to a_nLast - 1; the first one's span is given, the others' run from the key
    // before.
    const auto l_report = [&](int32_t a_nFirst, int32_t a_nLast, float a_fFirstSpan) {
        for (int32_t i = a_nFirst; i < a_nLast; ++i) {
            const float l_fSpan = i == a_nFirst ? a_fFirstSpan : l_rows.m_pTimes[i] - l_rows.m_pTimes[i - 1];
            // Single-column keys fired no event, so their spans stay in the closing one.
            if (l_rows.m_nColumns != 1) {
                l_fReported += l_fSpan;
            }
            if (!ReportOneKey(l_alive, l_rows, a_controller, a_pNode, i, l_fSpan)) {
                return false;
            }
        }
        return true;
    };
    if (l_fFrom < l_fTime) {
        if (l_nFirst < l_nEnd && !l_report(l_nFirst, l_nEnd, l_rows.m_pTimes[l_nFirst] - l_fFrom)) {
            return false;
        }
    }
    else if (l_fFrom > l_fTime) {
        // The run wrapped: the keys up to the end of the animation, then those from its start. A
        // run whose time stood still (speed 0, or held at its end while it fades out) passed no
        // key at all.
        const float l_fTail =
            l_nFirst == l_rows.m_nRows ? l_fLength - l_fFrom : l_fLength - l_rows.m_pTimes[l_rows.m_nRows - 1];
        // With keys at 0, 1 and 2, length 2.5, and a move from 1.5 to 0.5, key 2 is reported with
        // span 0.5. The tail is 2.5 - 2 = 0.5, so key 0 follows with span 0 + 0.5.
        if (l_nFirst < l_rows.m_nRows && !l_report(l_nFirst, l_rows.m_nRows, l_rows.m_pTimes[l_nFirst] - l_fFrom)) {
            return false;
        }
        if (l_nEnd > 0 && !l_report(0, l_nEnd, l_rows.m_pTimes[0] + l_fTail)) {
            return false;
        }
    }
    // Fired even if no key was passed, with the frame time that the key events did not cover.
    ReportKey l_rest;
    l_rest.m_fSpan = GetFrameTime() - l_fReported;
    l_rest.m_nFromPosition = l_rows.m_nColumns == 3 ? 1 : 0;
    GobOf(l_alive.Get())->FireEvent("ReportKey", &l_rest);
    return l_alive.Get() != nullptr;
}
