#include "clientworld/qdcanimbase.h"

void CQDCAnimBase::SetModel(const CResRef& a_cModel)
{
    m_cModel = a_cModel;
    // A new model starts with its own body part, which does not play through a pause.
    m_bBodyPartAnimatesWhilePaused = 0;
    m_fAnimationTime = 0.0f;
}

void CQDCAnimBase::SetAnimateWhilePaused(int32_t a_bOn)
{
    if (!HasModel()) {
        return;
    }
    m_bBodyPartAnimatesWhilePaused = a_bOn != 0 ? 1 : 0;
}

int CQDCAnimBase::Advance(float a_fSeconds, int32_t a_bScenePaused)
{
    if (!HasModel() || (a_bScenePaused != 0 && m_bBodyPartAnimatesWhilePaused == 0)) {
        return 0;
    }
    m_fAnimationTime += a_fSeconds;
    return 1;
}
