#include "guitoolkit/guimodelchain.h"

#include <algorithm>
#include <cmath>

#include "guitoolkit/guiobject.h"
#include "lumarin/gob.h"

void CGuiModelChain::SetParent(CGuiObject* a_pParent, const char* a_pAttachNode, const char* a_pLinkNode)
{
    m_pParent = a_pParent;
    m_sAttachNode = a_pAttachNode != nullptr ? a_pAttachNode : "";
    m_sLinkNode = a_pLinkNode != nullptr ? a_pLinkNode : "NextLink";
    ReadRestTransform();
}

void CGuiModelChain::ReadRestTransform()
{
    Gob* l_pModel = m_pParent != nullptr ? m_pParent->m_pModel : nullptr;
    if (l_pModel == nullptr || l_pModel->FindPart(m_sAttachNode.c_str()) == nullptr) {
        return;
    }
    l_pModel->GetPartTransform(m_sAttachNode.c_str(), &m_vRestPosition, &m_restRotation);
}

void CGuiModelChain::PlaceAttachNode(const Vector& a_vOffset)
{
    Gob* l_pModel = m_pParent != nullptr ? m_pParent->m_pModel : nullptr;
    if (l_pModel == nullptr || l_pModel->FindPart(m_sAttachNode.c_str()) == nullptr) {
        return;
    }
    l_pModel->SetPartTransform(m_sAttachNode.c_str(), m_vRestPosition + a_vOffset, m_restRotation);
}

CGuiObject* CGuiModelChain::GetAt(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < m_items.num ? m_items.element[a_nIndex] : nullptr;
}

void CGuiModelChain::HangOnParent(int32_t a_nIndex)
{
    if (CGuiObject* l_pItem = GetAt(a_nIndex)) {
        l_pItem->AttachToNode(m_pParent, m_sAttachNode.c_str());
    }
}

void CGuiModelChain::HangInColumn(int32_t a_nIndex)
{
    if (a_nIndex == 0) {
        HangOnParent(0);
    } else if (CGuiObject* l_pItem = GetAt(a_nIndex)) {
        l_pItem->AttachToNode(m_items.element[a_nIndex - 1], m_sLinkNode.c_str());
    }
}

void CGuiModelChain::HideHead()
{
    if (m_nFirst > 0 && m_items.num > 0) {
        m_items.element[0]->DislodgeModel();
    }
}

void CGuiModelChain::SetFirst(int32_t a_nIndex)
{
    const int32_t l_nCount = m_items.num;
    if (m_nFirst >= 0 && m_nFirst < l_nCount) {
        m_items.element[m_nFirst]->DislodgeModel();
        if (m_nFirst > 0) {
            HangInColumn(m_nFirst);
        }
    }
    if (a_nIndex < 0) {
        return;
    }
    if (a_nIndex < l_nCount) {
        HangOnParent(a_nIndex);
        m_nFirst = a_nIndex;
        HideHead();
    } else {
        m_nFirst = l_nCount >= 2 ? l_nCount - 1 : 0;
    }
}

void CGuiModelChain::SetLast(int32_t a_nIndex)
{
    m_nRequestedEnd = a_nIndex;
    const int32_t l_nEnd = std::max(a_nIndex, -1);
    const int32_t l_nCount = m_items.num;
    const int32_t l_nKeptFirst = m_nFirst;
    SetFirst(l_nCount);
    if (m_nLast >= 0 && m_nLast + 1 < l_nCount) {
        HangInColumn(m_nLast + 1);
    }
    if (l_nEnd + 1 < l_nCount - 1) {
        m_items.element[l_nEnd + 1]->DislodgeModel();
        m_nLast = l_nEnd;
    } else {
        m_nLast = l_nCount - 1;
    }
    SetFirst(l_nKeptFirst);
}

void CGuiModelChain::InsertAt(CGuiObject* a_pItem, int32_t a_nIndex)
{
    if (a_pItem == nullptr) {
        return;
    }
    const int32_t l_nIndex = std::clamp(a_nIndex, 0, m_items.num);
    const bool l_bWindow = IsWindowActive();
    const int32_t l_nFirst = m_nFirst;
    const int32_t l_nEnd = m_nRequestedEnd;
    if (l_bWindow) {
        SetFirst(0);
        SetLast(m_items.num);
    }
    if (l_nIndex == 0) {
        a_pItem->AttachToNode(m_pParent, m_sAttachNode.c_str());
    } else {
        a_pItem->AttachToNode(m_items.element[l_nIndex - 1], m_sLinkNode.c_str());
    }
    const int32_t l_nBefore = m_items.num;
    m_items.InsertAt(a_pItem, l_nIndex);
    if (m_items.num == l_nBefore) {
        return;  // no room could be made; the item hangs but is not filed
    }
    if (l_nIndex + 1 < m_items.num) {
        m_items.element[l_nIndex + 1]->AttachToNode(a_pItem, m_sLinkNode.c_str());
    }
    if (l_bWindow) {
        SetFirst(l_nFirst);
        SetLast(l_nEnd);
    }
}

CGuiObject* CGuiModelChain::RemoveAt(int32_t a_nIndex)
{
    CGuiObject* l_pItem = GetAt(a_nIndex);
    if (l_pItem == nullptr) {
        return nullptr;
    }
    const bool l_bWindow = IsWindowActive();
    const int32_t l_nFirst = m_nFirst;
    const int32_t l_nEnd = m_nRequestedEnd;
    if (l_bWindow) {
        SetFirst(0);
        SetLast(m_items.num);
    }
    if (a_nIndex + 1 < m_items.num) {
        CGuiObject* l_pNext = m_items.element[a_nIndex + 1];
        if (a_nIndex == 0) {
            l_pNext->AttachToNode(m_pParent, m_sAttachNode.c_str());
        } else {
            l_pNext->AttachToNode(m_items.element[a_nIndex - 1], m_sLinkNode.c_str());
        }
    }
    l_pItem->DislodgeModel();
    m_items.RemoveAt(a_nIndex);
    if (l_bWindow) {
        SetFirst(l_nFirst);
        SetLast(l_nEnd);
    }
    return l_pItem;
}

float CGuiModelChain::GetExtent() const
{
    CGuiObject* l_pFirst = GetAt(0);
    CGuiObject* l_pLast = GetAt(m_items.num - 1);
    if (l_pFirst == nullptr || l_pFirst->m_pModel == nullptr || l_pLast->m_pModel == nullptr) {
        return 0.0f;
    }
    Vector l_vRoot{0.0f, 0.0f, 0.0f};
    Vector l_vLink{0.0f, 0.0f, 0.0f};
    Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    l_pFirst->m_pModel->GetPartWorldTransform("root", &l_vRoot, &l_rotation);
    l_pLast->m_pModel->GetPartWorldTransform(m_sLinkNode.c_str(), &l_vLink, &l_rotation);
    return std::fabs(l_vRoot.y - l_vLink.y) * 100.0f;
}
