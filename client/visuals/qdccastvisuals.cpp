#include "clientvisuals/qdccastvisuals.h"

namespace qdccastvisuals {

void StartOne(std::vector<CQDCCastVisuals::CVisual>& r_visuals, const CResRef& a_cModel, const char* a_pObject,
              const char* a_pNode, int32_t a_bFades)
{
    if (!a_cModel.IsValid()) {
        return;
    }
    CQDCCastVisuals::CVisual l_visual;
    if (l_visual.m_pModel->RecordModelPart(a_cModel, CQDCAnimBase::kBodyPart, 0) == 0) {
        return;
    }
    l_visual.m_sObject = CTavString(a_pObject);
    l_visual.m_sNode = CTavString(a_pNode);
    l_visual.m_sAnimation = CTavString("cast01");
    l_visual.m_pModel->PlayNamedAnimation(l_visual.m_sAnimation);
    l_visual.m_bFades = a_bFades;
    r_visuals.push_back(std::move(l_visual));
}

}  // namespace qdccastvisuals

void CQDCCastVisuals::Start(const CResRef& a_cHead, const CResRef& a_cHand, const CResRef& a_cGround,
                            const CQDCAnimBase* a_pModel)
{
    if (a_pModel == nullptr || !a_pModel->HasModel()) {
        return;
    }
    qdccastvisuals::StartOne(m_aVisuals, a_cHead, "castvisual", "headconjure", 1);
    qdccastvisuals::StartOne(m_aVisuals, a_cHand, "castvisual", "handconjure", 1);
    qdccastvisuals::StartOne(m_aVisuals, a_cGround, "castgroundvisual", "root", 0);
}
