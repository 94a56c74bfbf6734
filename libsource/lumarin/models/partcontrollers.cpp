// Controller values given to parts. A controller's rows lie in the node's controller data: its
// key times from the time index, then per row its values from the data index. The low four bits
// of the column byte count the values of a row; 0x10 in the high four bits marks a Bezier
// controller, whose rows hold three groups of that many values: value, in-tangent, out-tangent.
// Orientations are stored x, y, z, w.
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"

namespace partcontrollers_cpp {

float s_fPositionScale = 1.0f;

constexpr int kMaxColumns = 4;

// One controller's rows, checked against the node's data.
struct Rows {
    const float* m_pTimes = nullptr;
    const float* m_pValues = nullptr;
    int32_t m_nRows = 0;
    int32_t m_nColumns = 0;
    // Values from one row to the next.
    int32_t m_nStride = 0;
    bool m_bBezier = false;

    const float* Row(int32_t a_nRow) const { return m_pValues + static_cast<ptrdiff_t>(a_nRow) * m_nStride; }
};

bool GetRows(const MdlNode& a_node, const NewController& a_controller, Rows& r_rows)
{
    r_rows.m_nRows = a_controller.m_nRows;
    r_rows.m_nColumns = a_controller.m_nColumns & 0x0F;
    r_rows.m_bBezier = (a_controller.m_nColumns & 0xF0) == 0x10;
    r_rows.m_nStride = r_rows.m_bBezier ? r_rows.m_nColumns * 3 : r_rows.m_nColumns;
    const int64_t l_nData = a_node.m_controllerData.Num();
    if (r_rows.m_nRows <= 0 || r_rows.m_nColumns <= 0 || r_rows.m_nColumns > kMaxColumns ||
        a_controller.m_nTimeIndex < 0 || a_controller.m_nDataIndex < 0 ||
        a_controller.m_nTimeIndex + static_cast<int64_t>(r_rows.m_nRows) > l_nData ||
        a_controller.m_nDataIndex + static_cast<int64_t>(r_rows.m_nRows) * r_rows.m_nStride > l_nData) {
        return false;
    }
    r_rows.m_pTimes = a_node.m_controllerData.Data() + a_controller.m_nTimeIndex;
    r_rows.m_pValues = a_node.m_controllerData.Data() + a_controller.m_nDataIndex;
    return true;
}

// The first key not before the time, and how far the time lies from the key before it towards
// it; 1 when there is no key on one side. Keys of equal times give the later key.
void FindKey(const Rows& a_rows, float a_fTime, int32_t& r_nKey, float& r_fFraction)
{
    int32_t l_nKey = 0;
    while (l_nKey < a_rows.m_nRows && a_fTime > a_rows.m_pTimes[l_nKey]) {
        ++l_nKey;
    }
    r_nKey = l_nKey;
    r_fFraction = 1.0f;
    if (l_nKey > 0 && l_nKey < a_rows.m_nRows) {
        const float l_fSpan = a_rows.m_pTimes[l_nKey] - a_rows.m_pTimes[l_nKey - 1];
        if (l_fSpan > 0.0f) {
            r_fFraction = (a_fTime - a_rows.m_pTimes[l_nKey - 1]) / l_fSpan;
        }
    }
}

// The controller's values at the time, component by component, into r_aValue.
void Evaluate(const Rows& a_rows, float a_fTime, float* r_aValue)
{
    int32_t l_nKey = 0;
    float l_fFraction = 1.0f;
    FindKey(a_rows, a_fTime, l_nKey, l_fFraction);
    const int32_t l_nColumns = a_rows.m_nColumns;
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
        for (int l_nLevel = 3; l_nLevel > 0; --l_nLevel) {
            for (int i = 0; i < l_nLevel; ++i) {
                l_aPoints[i] = l_fKeep * l_aPoints[i] + l_fFraction * l_aPoints[i + 1];
            }
        }
        r_aValue[c] = l_aPoints[0];
    }
}

Quaternion EvaluateQuaternion(const Rows& a_rows, float a_fTime)
{
    int32_t l_nKey = 0;
    float l_fFraction = 1.0f;
    FindKey(a_rows, a_fTime, l_nKey, l_fFraction);
    const auto l_stored = [&](int32_t a_nRow) {
        const float* l_pRow = a_rows.Row(a_nRow);
        return Quaternion{l_pRow[3], l_pRow[0], l_pRow[1], l_pRow[2]};
    };
    if (l_nKey == 0) {
        return l_stored(0);
    }
    if (l_nKey == a_rows.m_nRows) {
        return l_stored(a_rows.m_nRows - 1);
    }
    return Slerp(l_stored(l_nKey - 1), l_stored(l_nKey), l_fFraction);
}

// The part's properties a controller type names, by kind; null where the part has none of that
// type and value kind.
float* FloatProperty(Part& r_part, int32_t a_nType)
{
    if (a_nType == kControllerScale) {
        return &r_part.m_fScale;
    }
    if (PartLight* l_pLight = r_part.AsLight()) {
        switch (a_nType) {
            case kControllerLightRadius: return &l_pLight->m_fRadius;
            case kControllerLightShadowRadius: return &l_pLight->m_fShadowRadius;
            case kControllerLightVerticalDisplacement: return &l_pLight->m_fVerticalDisplacement;
            case kControllerLightMultiplier: return &l_pLight->m_fMultiplier;
            default: return nullptr;
        }
    }
    if (PartTriMesh* l_pMesh = r_part.AsTriMesh()) {
        return a_nType == kControllerAlpha ? &l_pMesh->m_fAlpha : nullptr;
    }
    return nullptr;
}

Vector* VectorProperty(Part& r_part, int32_t a_nType)
{
    if (a_nType == kControllerPosition) {
        return &r_part.m_position;
    }
    if (PartLight* l_pLight = r_part.AsLight()) {
        return a_nType == kControllerLightColor ? &l_pLight->m_colour : nullptr;
    }
    if (PartTriMesh* l_pMesh = r_part.AsTriMesh()) {
        return a_nType == kControllerSelfIllumColor ? &l_pMesh->m_selfIllumColor : nullptr;
    }
    return nullptr;
}

}  // namespace partcontrollers_cpp

void SetControllerPositionScale(float a_fScale) { partcontrollers_cpp::s_fPositionScale = a_fScale; }

float GetControllerPositionScale() { return partcontrollers_cpp::s_fPositionScale; }

void ApplyNodeControllers(MdlNode* a_pNode, Part* a_pPart, float a_fTime, float a_fWeight)
{
    using namespace partcontrollers_cpp;
    if (a_pNode == nullptr || a_pPart == nullptr) {
        return;
    }
    const float l_fKeep = 1.0f - a_fWeight;
    for (int32_t i = 0; i < a_pNode->m_controllers.Num(); ++i) {
        const NewController& l_controller = a_pNode->m_controllers[i];
        Rows l_rows;
        if (!GetRows(*a_pNode, l_controller, l_rows)) {
            continue;
        }
        // An emitter's parameter codes overlap other kinds' codes; the emitter takes its own.
        if (PartEmitter* l_pEmitter = a_pPart->AsEmitter();
            l_pEmitter != nullptr && PartEmitter::IsControllerCode(l_controller.m_nType)) {
            float l_aValue[kMaxColumns] = {0.0f, 0.0f, 0.0f, 0.0f};
            Evaluate(l_rows, a_fTime, l_aValue);
            l_pEmitter->SetControllerValue(l_controller.m_nType, l_aValue, l_rows.m_nColumns, a_fWeight);
            continue;
        }
        if (l_rows.m_nColumns == 1) {
            if (float* l_pValue = FloatProperty(*a_pPart, l_controller.m_nType)) {
                float l_fValue = 0.0f;
                Evaluate(l_rows, a_fTime, &l_fValue);
                *l_pValue = l_fKeep * *l_pValue + a_fWeight * l_fValue;
            }
        }
        else if (l_rows.m_nColumns == 3) {
            if (Vector* l_pValue = VectorProperty(*a_pPart, l_controller.m_nType)) {
                float l_aValue[3] = {0.0f, 0.0f, 0.0f};
                Evaluate(l_rows, a_fTime, l_aValue);
                Vector l_value{l_aValue[0], l_aValue[1], l_aValue[2]};
                if (l_controller.m_nType == kControllerPosition) {
                    l_value = l_value * s_fPositionScale;
                }
                *l_pValue = (*l_pValue) * l_fKeep + l_value * a_fWeight;
            }
        }
        else if (l_rows.m_nColumns == 4 && l_controller.m_nType == kControllerOrientation) {
            a_pPart->m_orientation = Slerp(a_pPart->m_orientation, EvaluateQuaternion(l_rows, a_fTime), a_fWeight);
        }
    }
    if (PartEmitter* l_pEmitter = a_pPart->AsEmitter()) {
        l_pEmitter->ComputeRadius();
    }
}
