#include "serverarea/qdsarea.h"

#include "serverapp/serverappservices.h"
#include "serverapp/servertavapp.h"
#include "serverobject/qdsobject.h"

int CQDSArea::TestLineOfSight(float /*a_fStartX*/, float /*a_fStartY*/, float /*a_fStartZ*/, float /*a_fEndX*/,
                              float /*a_fEndY*/, float /*a_fEndZ*/, float* r_pHit, uint32_t* r_pDoor,
                              uint32_t /*a_oidSource*/, uint32_t /*a_oidTarget*/, int32_t /*a_bSeeThrough*/)
{
    if (r_pHit != nullptr) {
        r_pHit[0] = r_pHit[1] = r_pHit[2] = 0.0f;
    }
    if (r_pDoor != nullptr) {
        *r_pDoor = kInvalidObject;
    }
    return 1;
}

int CQDSArea::PassDoorForSight(float /*a_fX1*/, float /*a_fY1*/, float /*a_fX2*/, float /*a_fY2*/, float /*a_fBottom*/,
                               float /*a_fTop*/, float /*a_fRadius*/, uint32_t /*a_nExcludedDoor*/,
                               uint32_t* /*r_pBlocker*/, int /*a_bStrict*/, CQDAreaExclusionList* /*a_pList*/,
                               int /*a_bSeeThrough*/)
{
    return 0;
}

int CQDSArea::IsObjectInList(uint32_t a_nObjectId, const CQDAreaExclusionList* a_pList)
{
    return a_pList != nullptr ? a_pList->Contains(a_nObjectId) : 0;
}

int CQDSArea::TestDoorObstacle(uint32_t a_nDoorId, float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fBottom,
                               float a_fTop, float a_fRadius, uint32_t a_nExcludedDoor, int a_bStrict)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_nDoorId) : nullptr;
    CQDSObject* l_pDoor = l_pObject != nullptr && l_pObject->m_nObjectType == QD_OBJECT_TYPE_DOOR
                              ? l_pObject->AsServerObject()
                              : nullptr;
    CQDDoorObstacle* l_pObstacle = l_pDoor != nullptr ? GetServerAppServices().GetDoorObstacle(l_pDoor) : nullptr;
    return TestDoorObstacleRule(l_pObstacle, a_nDoorId == a_nExcludedDoor ? 1 : 0, a_fX1, a_fY1, a_fX2, a_fY2,
                                a_fBottom, a_fTop, a_fRadius, a_bStrict);
}
