/*
 * Writes a delayed action's ids, target area, target object and target position to a GFF struct
 * and reads them back under the same labels.
 */
#include "serverworld/qdsdelayedaction.h"

#include "tavbase/resgff.h"

int CQDSDelayedAction::Save(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) const
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    bool l_bOk = a_pGFF->WriteFieldDWORD(a_pStruct, m_nActionId, "ActionId") != 0;
    // The &= keeps writing after a failure: the remaining fields are still stored, and the result
    // is 0 if one of the writes failed.
    l_bOk &= a_pGFF->WriteFieldWORD(a_pStruct, m_nGroupId, "GroupId") != 0;
    l_bOk &= a_pGFF->WriteFieldDWORD(a_pStruct, m_oidTargetArea, "Target_Area") != 0;
    l_bOk &= a_pGFF->WriteFieldDWORD(a_pStruct, m_oidTargetObject, "Target_Object") != 0;
    l_bOk &= a_pGFF->WriteFieldFLOAT(a_pStruct, m_vTargetLocation[0], "Target_LocX") != 0;
    l_bOk &= a_pGFF->WriteFieldFLOAT(a_pStruct, m_vTargetLocation[1], "Target_LocY") != 0;
    l_bOk &= a_pGFF->WriteFieldFLOAT(a_pStruct, m_vTargetLocation[2], "Target_LocZ") != 0;
    return l_bOk ? 1 : 0;
}

int CQDSDelayedAction::Load(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    // This flag is required by the read calls but not examined. A missing field takes its default,
    // 0 or kInvalidObject, so the load returns 1 even for an empty struct and fails only on null
    // pointers.
    int32_t l_bOk = 0;
    m_nActionId = a_pGFF->ReadFieldDWORD(a_pStruct, "ActionId", &l_bOk, 0);
    m_nGroupId = a_pGFF->ReadFieldWORD(a_pStruct, "GroupId", &l_bOk, 0);
    m_oidTargetArea = a_pGFF->ReadFieldDWORD(a_pStruct, "Target_Area", &l_bOk, kInvalidObject);
    m_oidTargetObject = a_pGFF->ReadFieldDWORD(a_pStruct, "Target_Object", &l_bOk, kInvalidObject);
    m_vTargetLocation[0] = a_pGFF->ReadFieldFLOAT(a_pStruct, "Target_LocX", &l_bOk, 0.0f);
    m_vTargetLocation[1] = a_pGFF->ReadFieldFLOAT(a_pStruct, "Target_LocY", &l_bOk, 0.0f);
    m_vTargetLocation[2] = a_pGFF->ReadFieldFLOAT(a_pStruct, "Target_LocZ", &l_bOk, 0.0f);
    return 1;
}
