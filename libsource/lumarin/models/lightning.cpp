// The lightning emitter: its particles are the points of a bolt from the emitter (first) to the
// target (last). Every lightningDelay seconds the bolt strikes anew by recursive midpoint
// displacement; between strikes it pivots about the emitter to follow the target.
#include <cmath>

#include "lumarin/emitter.h"
#include "lumarin/gob.h"
#include "platform/crtrand.h"

namespace lightning_cpp {

// Below this radius (and this segment length) a bolt is not displaced.
constexpr float kLeastDisplacement = 0.01f;

bool IsOdd(int a_n) { return (a_n & 1) != 0; }

// rand() mod k hundredths; a range below 1 gives 0 but still takes the draw.
float DrawHundredths(int32_t a_nRange)
{
    const int l_nDraw = qdv::CrtRand();
    return a_nRange > 0 ? static_cast<float>(l_nDraw % a_nRange) * 0.01f : 0.0f;
}

}  // namespace lightning_cpp

void LightningEmitter::Subdivide(int32_t a_nIndex, int32_t a_nHalf, int32_t a_nDepth, const Vector& a_first,
                                 const Vector& a_second, float a_fScale)
{
    using namespace lightning_cpp;
    const int32_t l_nLast = m_activeParticles.Num() - 1;
    if (l_nLast < 0) {
        return;
    }
    const auto l_point = [&](int32_t a_n) -> Particle& {
        return *m_activeParticles[a_n < 0 ? 0 : (a_n > l_nLast ? l_nLast : a_n)];
    };
    const bool l_bDisplace = m_fLightningRadius >= kLeastDisplacement;
    const int32_t l_nRange = EmitterTrunc(m_fLightningRadius * 100.0f);
    Vector l_mid = (l_point(a_nIndex - a_nHalf).m_position + l_point(a_nIndex + a_nHalf).m_position) * 0.5f;
    const Vector l_first = IsOdd(qdv::CrtRand()) ? a_first : a_first * -1.0f;
    if (l_bDisplace) {
        l_mid = l_mid + l_first * (a_fScale * DrawHundredths(l_nRange));
    }
    const Vector l_second = IsOdd(qdv::CrtRand()) ? a_second : a_second * -1.0f;
    if (l_bDisplace) {
        l_mid = l_mid + l_second * (a_fScale * DrawHundredths(l_nRange));
    }
    // With an even count the split reaches the last point, which must stay on the target.
    if (a_nIndex > 0 && a_nIndex < l_nLast) {
        m_activeParticles[a_nIndex]->m_position = l_mid;
    }
    if (a_nHalf != 0) {
        const int32_t l_nHalf = EmitterTrunc(static_cast<float>(a_nHalf) * 0.5f);
        Subdivide(a_nIndex - l_nHalf, l_nHalf, a_nDepth + 1, a_first, a_second, a_fScale);
        Subdivide(a_nIndex + l_nHalf, l_nHalf, a_nDepth + 1, a_first, a_second, a_fScale);
    }
}

void LightningEmitter::UpdateParticles(float a_fElapsed)
{
    const int32_t l_nCount = EmitterTrunc(m_fBirthrate);
    const float l_fScale = GetOwnerScale();
    m_fEventTimer += a_fElapsed;
    if (l_nCount <= 0 || m_pTarget == nullptr) {
        for (int32_t i = m_activeParticles.Num() - 1; i >= 0; --i) {
            m_freeParticles.Add(m_activeParticles[i]);
        }
        m_activeParticles.SetCount(0);
        return;
    }
    while (m_activeParticles.Num() < l_nCount) {
        Particle* l_pParticle = nullptr;
        // A point taken back keeps its place until the next strike.
        if (m_freeParticles.Num() > 0) {
            l_pParticle = m_freeParticles[m_freeParticles.Num() - 1];
            m_freeParticles.RemoveAt(m_freeParticles.Num() - 1);
        }
        else {
            l_pParticle = new Particle(this, a_fElapsed);
        }
        PickStartFrame(l_pParticle);
        if (m_activeParticles.Add(l_pParticle) < 0) {
            delete l_pParticle;
            return;
        }
    }
    while (m_activeParticles.Num() > l_nCount) {
        m_freeParticles.Add(m_activeParticles[m_activeParticles.Num() - 1]);
        m_activeParticles.RemoveAt(m_activeParticles.Num() - 1);
    }
    const bool l_bBlur = m_nRenderStyle == kStyleMotionBlur;
    // blurlength is expected above 0; at 0 or below the trail joins the head at once.
    const float l_fBlur = m_fBlurLength > 0.0f ? std::fmin(a_fElapsed, m_fBlurLength) / m_fBlurLength : 1.0f;
    for (int32_t i = 0; i < m_activeParticles.Num(); ++i) {
        Particle& r_point = *m_activeParticles[i];
        if (r_point.m_fAge == r_point.m_fFrameTime) {
            r_point.m_fAge = 0.0f;
            r_point.m_fFrameTime = 0.0f;
        }
        r_point.m_fAge += a_fElapsed;
        if (l_bBlur) {
            r_point.m_previousPosition = r_point.m_previousPosition * (1.0f - l_fBlur) + r_point.m_position * l_fBlur;
        }
    }
    if (m_fEventTimer <= m_fLightningDelay) {
        Follow();
    }
    else {
        Strike(l_fScale);
    }
}

void LightningEmitter::Follow()
{
    const Vector l_toTarget = m_pTarget->m_position - m_worldPosition;
    // Without a length on either side there is no turn to follow.
    Quaternion l_turn{1.0f, 0.0f, 0.0f, 0.0f};
    if (l_toTarget.Magnitude() > 0.0f && m_targetDirection.Magnitude() > 0.0f) {
        l_turn = QuaternionFromVectors(m_targetDirection, l_toTarget);
    }
    for (int32_t i = 0; i < m_activeParticles.Num(); ++i) {
        Particle& r_point = *m_activeParticles[i];
        r_point.m_position = RotateVectorByQuaternion(l_turn, r_point.m_position - m_emitterPosition) + m_worldPosition;
    }
    m_targetDirection = l_toTarget;
    m_emitterPosition = m_worldPosition;
}

void LightningEmitter::Strike(float a_fScale)
{
    using namespace lightning_cpp;
    const int32_t l_nCount = m_activeParticles.Num();
    Particle& r_first = *m_activeParticles[0];
    Particle& r_last = *m_activeParticles[l_nCount - 1];
    if (m_fXSize != 0.0f || m_fYSize != 0.0f) {
        r_first.PlaceInRect(EmitterTrunc(m_fXSize * 100.0f * a_fScale), EmitterTrunc(m_fYSize * 100.0f * a_fScale));
    }
    else {
        r_first.m_position = m_worldPosition;
    }
    r_last.m_position = m_pTarget->m_position;
    const Vector l_span = r_first.m_position - r_last.m_position;
    const float l_fLength = l_span.Magnitude();
    // A bolt of no length keeps its old points; the strike is tried again next frame.
    if (!(l_fLength > 0.0f)) {
        return;
    }
    m_fEventTimer = 0.0f;
    const int32_t l_nMiddle = EmitterTrunc(static_cast<float>(l_nCount) * 0.5f);
    const Vector l_along = l_span * (1.0f / l_fLength);
    const Vector l_first{-l_along.y, l_along.z, -l_along.x};
    const Vector l_second = CrossProduct(l_along, l_first);
    Subdivide(l_nMiddle, l_nMiddle, 1, l_first, l_second, a_fScale);

    const float l_fSegment = l_fLength / static_cast<float>(l_nCount) * 0.5f;
    if (l_fSegment < kLeastDisplacement) {
        return;
    }
    const int32_t l_nRange = EmitterTrunc(l_fSegment * 100.0f);
    for (int32_t j = 1; j < l_nCount - 1; ++j) {
        const Vector l_direction = IsOdd(qdv::CrtRand()) ? l_along : l_along * -1.0f;
        const float l_fAmount = DrawHundredths(l_nRange);
        Particle& r_point = *m_activeParticles[j];
        r_point.m_position = r_point.m_position + l_direction * (l_fAmount * m_fLightningScale * m_fScale);
    }
}
