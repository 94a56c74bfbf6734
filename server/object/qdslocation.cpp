/*
 * Holds two plain value types, a place in an area and a talent, and moves them to and from GFF
 * structs. For both types loading overwrites every member and saving writes the same labels back,
 * so a label changed on one side must be changed on the other. CopyFrom takes a pointer and leaves
 * the target as it is when that pointer is null.
 */
#include "serverobject/qdslocation.h"

#include "gamerules/qdgameobject.h"
#include "tavbase/resgff.h"

CQDSLocation::CQDSLocation() : m_vPosition{0.0f, 0.0f, 0.0f}, m_vOrientation{0.0f, 0.0f, 0.0f}, m_oidArea(QD_OBJECT_INVALID)
{
}

void CQDSLocation::CopyFrom(const CQDSLocation* a_pOther)
{
    if (a_pOther != nullptr) {
        *this = *a_pOther;
    }
}

// Returns 1 whatever the struct holds, so the result cannot tell a caller that a field was absent.
// The last argument of each read is the fallback value.
int CQDSLocation::LoadFromGFF(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    int32_t l_bFound = 0;
    m_oidArea = a_pGFF->ReadFieldDWORD(a_pStruct, "Area", &l_bFound, 0);
    m_vOrientation[0] = a_pGFF->ReadFieldFLOAT(a_pStruct, "OrientationX", &l_bFound, 0.0f);
    m_vOrientation[1] = a_pGFF->ReadFieldFLOAT(a_pStruct, "OrientationY", &l_bFound, 0.0f);
    m_vOrientation[2] = a_pGFF->ReadFieldFLOAT(a_pStruct, "OrientationZ", &l_bFound, 0.0f);
    m_vPosition[0] = a_pGFF->ReadFieldFLOAT(a_pStruct, "PositionX", &l_bFound, 0.0f);
    m_vPosition[1] = a_pGFF->ReadFieldFLOAT(a_pStruct, "PositionY", &l_bFound, 0.0f);
    m_vPosition[2] = a_pGFF->ReadFieldFLOAT(a_pStruct, "PositionZ", &l_bFound, 0.0f);
    return 1;
}

int CQDSLocation::SaveToGFF(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) const
{
    int l_bOk = a_pGFF->WriteFieldDWORD(a_pStruct, m_oidArea, "Area");
    // The bitwise AND does not short-circuit: the remaining fields are still written after one
    // write has failed, and that failure stays in the result. It also means the write results must
    // share a bit, as with plain 0 and 1.
    l_bOk &= a_pGFF->WriteFieldFLOAT(a_pStruct, m_vOrientation[0], "OrientationX");
    l_bOk &= a_pGFF->WriteFieldFLOAT(a_pStruct, m_vOrientation[1], "OrientationY");
    l_bOk &= a_pGFF->WriteFieldFLOAT(a_pStruct, m_vOrientation[2], "OrientationZ");
    l_bOk &= a_pGFF->WriteFieldFLOAT(a_pStruct, m_vPosition[0], "PositionX");
    l_bOk &= a_pGFF->WriteFieldFLOAT(a_pStruct, m_vPosition[1], "PositionY");
    l_bOk &= a_pGFF->WriteFieldFLOAT(a_pStruct, m_vPosition[2], "PositionZ");
    return l_bOk;
}

CQDSTalent::CQDSTalent()
    : m_nType(-1), m_nId(-1), m_nMultiClass(0), m_oidItem(QD_OBJECT_INVALID), m_nItemPropertyIndex(-1),
      m_nCasterLevel(255), m_nMetaType(255)
{
}

void CQDSTalent::CopyFrom(const CQDSTalent* a_pOther)
{
    if (a_pOther != nullptr) {
        *this = *a_pOther;
    }
}

// Compares all seven members, so the same talent with another caster level or item is not equal.
// Two freshly constructed talents are.
bool CQDSTalent::operator==(const CQDSTalent& a_other) const
{
    return m_nType == a_other.m_nType && m_nId == a_other.m_nId && m_nMultiClass == a_other.m_nMultiClass &&
           m_oidItem == a_other.m_oidItem && m_nItemPropertyIndex == a_other.m_nItemPropertyIndex &&
           m_nCasterLevel == a_other.m_nCasterLevel && m_nMetaType == a_other.m_nMetaType;
}

// Replaces the -1 and 255 starting values of the constructor in all seven members and, as with the
// location, reports 1 in any case.
int CQDSTalent::LoadFromGFF(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    int32_t l_bFound = 0;
    m_nId = a_pGFF->ReadFieldINT(a_pStruct, "ID", &l_bFound, 0);
    m_nType = a_pGFF->ReadFieldINT(a_pStruct, "Type", &l_bFound, 0);
    m_nMultiClass = a_pGFF->ReadFieldBYTE(a_pStruct, "MultiClass", &l_bFound, 0);
    m_oidItem = a_pGFF->ReadFieldDWORD(a_pStruct, "Item", &l_bFound, 0);
    m_nItemPropertyIndex = a_pGFF->ReadFieldINT(a_pStruct, "ItemPropertyIndex", &l_bFound, 0);
    m_nCasterLevel = a_pGFF->ReadFieldBYTE(a_pStruct, "CasterLevel", &l_bFound, 0);
    m_nMetaType = a_pGFF->ReadFieldBYTE(a_pStruct, "MetaType", &l_bFound, 0);
    return 1;
}

int CQDSTalent::SaveToGFF(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) const
{
    // Writes take the value before the label, while the reads above take the label first.
    int l_bOk = a_pGFF->WriteFieldINT(a_pStruct, m_nId, "ID");
    l_bOk &= a_pGFF->WriteFieldINT(a_pStruct, m_nType, "Type");
    l_bOk &= a_pGFF->WriteFieldBYTE(a_pStruct, m_nMultiClass, "MultiClass");
    l_bOk &= a_pGFF->WriteFieldDWORD(a_pStruct, m_oidItem, "Item");
    l_bOk &= a_pGFF->WriteFieldINT(a_pStruct, m_nItemPropertyIndex, "ItemPropertyIndex");
    l_bOk &= a_pGFF->WriteFieldBYTE(a_pStruct, m_nCasterLevel, "CasterLevel");
    l_bOk &= a_pGFF->WriteFieldBYTE(a_pStruct, m_nMetaType, "MetaType");
    return l_bOk;
}
