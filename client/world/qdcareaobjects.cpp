// The area's side of the triggers and areas of effect that stand in it.
#include "clientworld/qdcarea.h"
#include "clientworld/qdcareaofeffect.h"
#include "clientworld/qdctrigger.h"
#include "math3d/vector.h"

CQDCArea::~CQDCArea()
{
    // The objects outlive the area in the object array: they must not reach back into it.
    for (CQDCTrigger* l_pTrigger : m_aTriggers) {
        l_pTrigger->ForgetArea();
    }
    for (CQDCAreaOfEffectObject* l_pEffect : m_aAreaOfEffects) {
        l_pEffect->ForgetArea();
    }
}

int CQDCArea::IsPositionExplored(const Vector& /*a_vPosition*/) const
{
    return 1;
}
