/*
 * Keeps a camera behind a moving target, with smoothed motion that can be steered by text
 * commands. HandleCommand writes straight into the fields, and the next Update applies, clamps and
 * smooths them. Turn, tilt and speed are one-shot inputs that Update clears once used, while yaw,
 * pitch and distance persist.
 */
#include <cmath>

#include "../models/asciimodelparse.h"
#include "lumarin/behavior.h"
#include "lumarin/gob.h"
#include "math3d/quaternion.h"

namespace camerafollow_cpp {

// If the limits are crossed, the minimum wins.
float Clamp(float a_fValue, float a_fMin, float a_fMax) { return std::fmax(a_fMin, std::fmin(a_fValue, a_fMax)); }

}  // namespace camerafollow_cpp

CLumBehaviorCameraFollow::CLumBehaviorCameraFollow(Gob* a_pCamera, CLumObject* a_pTarget)
    : CLumBehavior(a_pCamera), m_target(a_pTarget)
{
    if (a_pTarget != nullptr) {
        m_vFocus = a_pTarget->GetPosition();
    }
}

int CLumBehaviorCameraFollow::Update(float a_fTimeStep)
{
    if (CLumBehavior::Update(a_fTimeStep) == 0) {
        return 0;
    }
    // The target can disappear while it is being followed; the following then ends.
    if (m_target.Get() == nullptr) {
        // Deletes this behaviour: nothing of it may be touched afterwards.
        m_pObject->SetAttachBehavior(nullptr);
        return 0;
    }
    m_fYaw += m_fTurn * a_fTimeStep;
    m_fTurn = 0.0f;
    if (m_fClampYaw != 0.0f) {
        m_fYaw = camerafollow_cpp::Clamp(m_fYaw, m_fMinYaw, m_fMaxYaw);
    }
    m_fPitch += m_fTilt * a_fTimeStep;
    m_fTilt = 0.0f;
    if (m_fClampPitch != 0.0f) {
        m_fPitch = camerafollow_cpp::Clamp(m_fPitch, m_fMinPitch, m_fMaxPitch);
    }
    // Zooming multiplies, so the distance never changes sign: a speed of 2 held for one second
    // halves it, and -2 doubles it.
    m_fDist *= std::pow(2.0f, -0.5f * m_fSpeed * a_fTimeStep);
    m_fSpeed = 0.0f;
    if (m_fClampDist != 0.0f) {
        m_fDist = camerafollow_cpp::Clamp(m_fDist, m_fMinDist, m_fMaxDist);
    }
    // Share of the remaining gap closed in this step. A spring of 2 halves the gap every half
    // second, whether that time comes as one step (0.5) or as two (0.7071 * 0.7071).
    const float l_fK = 1.0f - std::pow(0.5f, a_fTimeStep * m_fSpring);
    m_vFocus = (m_target.Get()->GetPosition() + m_vOffset) * l_fK + m_vFocus * (1.0f - l_fK);
    const Quaternion l_wanted = EulerToQuaternion(m_fYaw, m_fPitch, 0.0f);
    m_pObject->m_orientation = NormalizeQuaternion(Slerp(m_pObject->m_orientation, l_wanted, l_fK));
    // Uses the orientation just smoothed, so the camera, looking along -z, keeps the focus in the
    // centre of its view even while it turns.
    m_pObject->m_position =
        m_vFocus + RotateVectorByQuaternion(m_pObject->m_orientation, Vector{0.0f, 0.0f, 1.0f}) * m_fDist;
    return 1;
}

int CLumBehaviorCameraFollow::HandleCommand(const char* a_pText)
{
    struct Keyword {
        const char* m_pWord;
        float* m_pValue;
    };
    const Keyword l_aKeywords[] = {
        {"dist", &m_fDist},           {"speed", &m_fSpeed},         {"spring", &m_fSpring},
        {"yaw", &m_fYaw},             {"turn", &m_fTurn},           {"pitch", &m_fPitch},
        {"tilt", &m_fTilt},           {"clampyaw", &m_fClampYaw},   {"minyaw", &m_fMinYaw},
        {"maxyaw", &m_fMaxYaw},       {"clamppitch", &m_fClampPitch}, {"minpitch", &m_fMinPitch},
        {"maxpitch", &m_fMaxPitch},   {"clampdist", &m_fClampDist}, {"mindist", &m_fMinDist},
        {"maxdist", &m_fMaxDist},
    };
    const char* l_pText = asciimodel::SkipBlanks(a_pText);
    const char* l_pValue = nullptr;
    if (asciimodel::Keyword(l_pText, "offset", &l_pValue)) {
        // Starting from the present offset lets a command with one or two numbers leave the other
        // components alone.
        float l_aValues[3] = {m_vOffset.x, m_vOffset.y, m_vOffset.z};
        const int l_nRead = asciimodel::ReadFloats(l_pValue, l_aValues, 3);
        m_vOffset = Vector{l_aValues[0], l_aValues[1], l_aValues[2]};
        return l_nRead > 0 ? 1 : 0;
    }
    for (const Keyword& r_keyword : l_aKeywords) {
        if (asciimodel::Keyword(l_pText, r_keyword.m_pWord, &l_pValue)) {
            // The limits are not applied here but in the next Update.
            return asciimodel::ReadFloats(l_pValue, r_keyword.m_pValue, 1) > 0 ? 1 : 0;
        }
    }
    return 0;
}
