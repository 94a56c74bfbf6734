/*
 * Keeps GUI objects in order and hangs their models in a chain: the first on the carrier's root
 * node, each later one on the link node of the object before it. A window shows part of that chain
 * by hanging its start on the carrier and dislodging the head and the object after its end.
 * SetCarrier has to come before any hanging. InsertAt changes only the list, and HangInChain does
 * the attaching.
 */
#include "guitoolkit/guiitemchain.h"

#include "guitoolkit/guiobject.h"

CGuiItemChain::CGuiItemChain()
{
    m_objects.Allocate(16);
}

void CGuiItemChain::SetCarrier(CGuiObject* a_pCarrier, const char* a_pRootNode, const char* a_pLinkNode)
{
    m_pCarrier = a_pCarrier;
    m_sRootNode = a_pRootNode != nullptr ? a_pRootNode : "root";
    m_sLinkNode = a_pLinkNode != nullptr ? a_pLinkNode : "next";
}

CGuiObject* CGuiItemChain::GetAt(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < m_objects.num ? m_objects[a_nIndex] : nullptr;
}

void CGuiItemChain::InsertAt(CGuiObject* a_pObject, int32_t a_nIndex)
{
    if (a_pObject == nullptr) {
        return;
    }
    if (a_nIndex < 0) {
        a_nIndex = 0;
    }
    if (a_nIndex >= m_objects.num) {
        m_objects.Add(a_pObject);
        return;
    }
    m_objects.Insert(a_pObject, a_nIndex);
    // The marks of the window follow the objects they name.
    if (m_nCut >= a_nIndex) {
        ++m_nCut;
    }
}

// After an insert in the middle, the object now behind the new one still hangs on its old
// predecessor and needs this call too.
void CGuiItemChain::HangInChain(int32_t a_nIndex)
{
    CGuiObject* l_pObject = GetAt(a_nIndex);
    if (l_pObject == nullptr) {
        return;
    }
    if (a_nIndex == 0) {
        l_pObject->AttachToNode(m_pCarrier, m_sRootNode.c_str());
    } else {
        l_pObject->AttachToNode(m_objects[a_nIndex - 1], m_sLinkNode.c_str());
    }
}

void CGuiItemChain::SetWindowStart(int32_t a_nIndex)
{
    const int32_t l_nCount = m_objects.num;
    if (l_nCount == 0) {
        return;
    }
    if (a_nIndex >= l_nCount) {
        a_nIndex = l_nCount - 1;
    }
    if (a_nIndex < 0) {
        a_nIndex = 0;
    }
    m_bMark = 1;
    const int32_t l_nPrevious = m_nFirstAttached;
    // Moving the start from 3 to 5 first puts object 3 back on object 2, then hangs object 5 on
    // the carrier. A start of 0 already has the carrier as its chain place.
    if (l_nPrevious > 0 && l_nPrevious < l_nCount && l_nPrevious != a_nIndex) {
        HangInChain(l_nPrevious);
    }
    m_objects[a_nIndex]->AttachToNode(m_pCarrier, m_sRootNode.c_str());
    // The objects before the window go out of view with the head of the chain, which still hangs
    // on the carrier where the window's start now hangs too.
    if (a_nIndex > 0 && !m_bHeadDislodged) {
        m_objects[0]->DislodgeModel();
        m_bHeadDislodged = true;
    } else if (a_nIndex == 0 && m_bHeadDislodged) {
        m_objects[0]->ReattachModel();
        m_bHeadDislodged = false;
    }
    m_nFirstAttached = a_nIndex;
}

void CGuiItemChain::SetWindowEnd(int32_t a_nIndex)
{
    if (a_nIndex < -1) {
        a_nIndex = -1;
    }
    m_bMark = 1;
    if (CGuiObject* l_pCut = GetAt(m_nCut)) {
        l_pCut->ReattachModel();
    }
    m_nCut = -1;
    m_nLastAttached = a_nIndex;
    // Only the object after the end is dislodged, as the rest hang on it: an end of 2 cuts at 3,
    // an end of -1 cuts at 0, and the last index cuts nothing.
    if (CGuiObject* l_pAfter = GetAt(a_nIndex + 1)) {
        l_pAfter->DislodgeModel();
        m_nCut = a_nIndex + 1;
    }
}

void CGuiItemChain::RemoveAt(int32_t a_nIndex)
{
    const int32_t l_nCount = m_objects.num;
    if (a_nIndex < 0 || a_nIndex >= l_nCount) {
        return;
    }
    const bool l_bWindow = m_bMark != 0;
    const int32_t l_nStart = m_nFirstAttached;
    const int32_t l_nEnd = m_nLastAttached;
    // The window is opened fully so that relinking works on a whole chain. Both calls overwrite
    // the marks, hence the copies above.
    if (l_bWindow) {
        SetWindowStart(0);
        SetWindowEnd(l_nCount - 1);
    }
    if (a_nIndex + 1 < l_nCount) {
        CGuiObject* l_pNext = m_objects[a_nIndex + 1];
        if (a_nIndex > 0) {
            l_pNext->AttachToNode(m_objects[a_nIndex - 1], m_sLinkNode.c_str());
        } else {
            l_pNext->AttachToNode(m_pCarrier, m_sRootNode.c_str());
        }
    }
    // The follower has been rehung by now; otherwise it would go out of view with this object.
    m_objects[a_nIndex]->DislodgeModel();
    m_objects.RemoveAt(a_nIndex);
    if (!l_bWindow) {
        return;
    }
    const int32_t l_nLeft = m_objects.num;
    m_nFirstAttached = 0;
    m_bHeadDislodged = false;
    if (l_nLeft == 0) {
        m_nFirstAttached = -1;
        m_nLastAttached = -1;
        m_nCut = -1;
        return;
    }
    SetWindowStart(l_nStart < 0 ? 0 : l_nStart);
    SetWindowEnd(l_nEnd >= l_nLeft ? l_nLeft - 1 : l_nEnd);
}
