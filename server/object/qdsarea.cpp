/*
 * Keeps an area's object ids sorted by the x position of their objects, so that a position can be
 * found by binary search. AddObject finds the place, RemoveObject gives it up, and
 * UpdateObjectPosition does both for a listed object that has moved. It has to run after an x
 * position changes, since FindObjectIndex relies on the order.
 */
#include "serverobject/qdsarea.h"

#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdsobject.h"

namespace qdsarea_detail {

CQDSObject* AreaObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

}  // namespace qdsarea_detail

void CQDSArea::UpdateObjectPosition(CQDSObject* a_pObject)
{
    if (a_pObject == nullptr || m_lstObjects.Contains(a_pObject->m_idSelf) == 0) {
        return;
    }
    // Removed first, because AddObject refuses an id that is still listed.
    RemoveObject(a_pObject->m_idSelf);
    AddObject(a_pObject);
}

void CQDSArea::AddObject(CQDSObject* a_pObject)
{
    if (a_pObject == nullptr || m_lstObjects.Contains(a_pObject->m_idSelf) != 0) {
        return;
    }
    int32_t l_nIndex = 0;
    while (l_nIndex < m_lstObjects.num) {
        CQDSObject* l_pOther = qdsarea_detail::AreaObject(m_lstObjects[l_nIndex]);
        // Only a strictly greater x stops the scan, so equal ones keep the order in which they
        // came; adding x 4 to 1, 4, 9 gives index 2.
        if (l_pOther != nullptr && l_pOther->m_vPosition[0] > a_pObject->m_vPosition[0]) {
            break;
        }
        ++l_nIndex;
    }
    m_lstObjects.Insert(a_pObject->m_idSelf, l_nIndex);
}

void CQDSArea::RemoveObject(uint32_t a_oidObject)
{
    for (int32_t i = 0; i < m_lstObjects.num; ++i) {
        if (m_lstObjects[i] == a_oidObject) {
            m_lstObjects.RemoveAt(i);
            return;
        }
    }
}

// Finds the first object whose x is not below a_fX: for x values 1, 4, 4, 9 and a_fX 4 the result
// is 1. Returns false, leaving r_nIndex alone, when all lie below or when a probed id has no
// object.
bool CQDSArea::FindObjectIndex(float a_fX, int32_t& r_nIndex) const
{
    int32_t l_nLow = 0;
    int32_t l_nHigh = m_lstObjects.num;
    while (l_nLow < l_nHigh) {
        const int32_t l_nMiddle = l_nLow + (l_nHigh - l_nLow) / 2;
        CQDSObject* l_pObject = qdsarea_detail::AreaObject(m_lstObjects[l_nMiddle]);
        if (l_pObject == nullptr) {
            return false;
        }
        if (l_pObject->m_vPosition[0] < a_fX) {
            l_nLow = l_nMiddle + 1;
        } else {
            l_nHigh = l_nMiddle;
        }
    }
    if (l_nLow >= m_lstObjects.num) {
        return false;
    }
    r_nIndex = l_nLow;
    return true;
}

void CQDSArea::ApplyEffectAtLocation(CGameEffect* a_pEffect, float /*a_fX*/, float /*a_fY*/, float /*a_fZ*/)
{
    delete a_pEffect;
}
