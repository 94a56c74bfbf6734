#include "clientvisuals/qdcanimbase.h"

#include "lumarin/gob.h"

CTavString CQDCAnimBase::GetAnimationName(uint16_t) { return CTavString(); }

int32_t CQDCAnimBase::PlayAnimation(uint16_t a_nAnimation, float a_fSpeed, int32_t a_nFlags, float a_fStartTime)
{
    const CTavString l_sName = GetAnimationName(a_nAnimation);
    if (m_pModel == nullptr) {
        return 0;
    }
    m_pModel->PlayAnimation(l_sName.CStr(), a_fSpeed == 0.0f ? 1.0f : a_fSpeed, a_nFlags, a_fStartTime);
    return 1;
}

int32_t CQDCAnimBase::PlayPartAnimation(uint8_t a_nPart, uint16_t a_nAnimation, float a_fSpeed, int32_t a_nFlags,
                                        float a_fStartTime)
{
    return a_nPart == kBodyPart ? PlayAnimation(a_nAnimation, a_fSpeed, a_nFlags, a_fStartTime) : 0;
}

int32_t CQDCAnimBase::PlayOverlayAnimation(uint16_t, int32_t) { return 0; }
int32_t CQDCAnimBase::HasOverlayAnimation(uint16_t) { return 0; }
int32_t CQDCAnimBase::IsOverlayAnimationRunning(uint16_t) { return 0; }
int32_t CQDCAnimBase::HasAnimation(uint16_t) { return 0; }
float CQDCAnimBase::GetAnimationLength(uint16_t) { return 0.0f; }
float CQDCAnimBase::GetAnimationTime(uint16_t) { return 0.0f; }
void CQDCAnimBase::UpdateWeaponOverlays(int32_t, int32_t) {}
