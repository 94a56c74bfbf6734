#include "clientvisuals/qdcanimbase.h"

#include "tavbase/tavresman.h"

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

int CQDCAnimBase::LoadModel(const CResRef& a_cModel, uint8_t a_nPart, uint8_t a_nKind)
{
    if (!a_cModel.IsValid() || g_pTavResMan == nullptr ||
        g_pTavResMan->Exists(a_cModel, kModelResourceType, nullptr) == 0) {
        return 0;
    }
    bool l_bReplaced = false;
    for (CModelPart& r_part : m_aParts) {
        if (r_part.m_nPart == a_nPart) {
            r_part.m_cModel = a_cModel;
            l_bReplaced = true;
        }
    }
    if (!l_bReplaced) {
        m_aParts.push_back(CModelPart{a_nPart, a_cModel});
    }
    m_nModelKind = a_nKind;
    if (a_nPart == kBodyPart) {
        SetModel(a_cModel);
    }
    return 1;
}

CResRef CQDCAnimBase::GetModelPart(uint8_t a_nPart) const
{
    for (const CModelPart& r_part : m_aParts) {
        if (r_part.m_nPart == a_nPart) {
            return r_part.m_cModel;
        }
    }
    return CResRef();
}

void CQDCAnimBase::SetNode(const CTavString& a_sName, const Vector& a_vOffset)
{
    for (CNode& r_node : m_aNodes) {
        if (r_node.m_sName.CompareNoCase(a_sName)) {
            r_node.m_vOffset = a_vOffset;
            return;
        }
    }
    m_aNodes.push_back(CNode{a_sName, a_vOffset});
}

int CQDCAnimBase::GetNodeWorldPosition(const CTavString& a_sName, const Vector& a_vObject, Vector& r_vPosition) const
{
    if (!HasModel()) {
        return 0;
    }
    for (const CNode& r_node : m_aNodes) {
        if (r_node.m_sName.CompareNoCase(a_sName)) {
            r_vPosition = Vector{a_vObject.x + r_node.m_vOffset.x, a_vObject.y + r_node.m_vOffset.y,
                                 a_vObject.z + r_node.m_vOffset.z};
            return 1;
        }
    }
    return 0;
}

CTavString CQDCAnimBase::ChooseHitNode() const
{
    return m_sHitNode.IsEmpty() ? CTavString("impact") : m_sHitNode;
}
