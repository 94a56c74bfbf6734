#include "lumarin/part.h"

#include "lumarin/gob.h"
#include "lumarin/mdlnode.h"

Part::Part(MdlNode* a_pNode) : m_pNode(a_pNode)
{
    if (a_pNode != nullptr) {
        m_nNodeNumber = a_pNode->m_nNodeNumber;
    }
}

Part::~Part()
{
    for (int32_t i = m_children.Num() - 1; i >= 0; --i) {
        delete m_children[i];
    }
}

const char* Part::GetName() const { return m_pNode != nullptr ? m_pNode->m_aName : ""; }

void Part::GetWorldTransform(Vector& r_position, Quaternion& r_orientation) const
{
    if (m_pObject == nullptr) {
        r_position = m_position;
        r_orientation = m_orientation;
        return;
    }
    Vector l_position{0.0f, 0.0f, 0.0f};
    Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    for (const Part* l_pPart = this; l_pPart != nullptr; l_pPart = l_pPart->m_pParent) {
        l_position = RotateVectorByQuaternion(l_pPart->m_orientation, l_position * l_pPart->m_fScale) +
                     l_pPart->m_position;
        l_orientation = l_pPart->m_orientation * l_orientation;
    }
    if (m_pObject->GetScale() != 1.0f) {
        l_position = l_position * m_pObject->GetScale();
    }
    r_position = RotateVectorByQuaternion(m_pObject->GetOrientation(), l_position) + m_pObject->GetPosition();
    r_orientation = m_pObject->GetOrientation() * l_orientation;
}

bool Part::AddChild(Part* a_pChild)
{
    if (a_pChild == nullptr || a_pChild->m_pParent != nullptr || m_children.Add(a_pChild) < 0) {
        return false;
    }
    a_pChild->m_pParent = this;
    return true;
}

PartLight::PartLight(MdlNodeLight* a_pNode, Gob* a_pObject) : Part(a_pNode)
{
    m_pObject = a_pObject;
    if (a_pNode != nullptr) {
        m_nShadow = a_pNode->m_nShadow;
        m_nAffectDynamic = a_pNode->m_nAffectDynamic;
        m_nIsDynamic = a_pNode->m_nIsDynamic;
        m_nAmbientOnly = a_pNode->m_nAmbientOnly;
    }
}

MdlNodeLight* PartLight::GetLightNode() const { return m_pNode != nullptr ? m_pNode->AsLight() : nullptr; }

int32_t PartLight::GetNodeLightPriority() const
{
    const MdlNodeLight* l_pNode = GetLightNode();
    return l_pNode != nullptr ? l_pNode->m_nLightPriority : 5;
}

bool PartLight::IsFadingLight() const
{
    const MdlNodeLight* l_pNode = GetLightNode();
    return l_pNode == nullptr || l_pNode->m_nFadingLight != 0;
}

int32_t PartLight::CountFlareColorShifts() const
{
    const MdlNodeLight* l_pNode = GetLightNode();
    return l_pNode != nullptr ? l_pNode->m_flareColorShifts.Num() : 0;
}

void PartLight::UpdateWorldPosition()
{
    Quaternion l_orientation;
    GetWorldTransform(m_worldPosition, l_orientation);
}
