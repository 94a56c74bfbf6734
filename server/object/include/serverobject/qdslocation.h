// CQDSLocation and CQDSTalent: the two small value records that scripts, local variables and
// objects pass around: a point in an area with a facing, and a spell, feat or skill that a creature
// can use (possibly through an item).
//
// GFF form, written into the struct the caller gives, in this order:
//   location  "Area" DWORD, "OrientationX/Y/Z" FLOAT, "PositionX/Y/Z" FLOAT
//   talent    "ID" INT, "Type" INT, "MultiClass" BYTE, "Item" DWORD, "ItemPropertyIndex" INT,
//             "CasterLevel" BYTE, "MetaType" BYTE
// A field missing on load reads 0 (not the constructor's default): a location without "Area"
// names object 0.
#pragma once

#include <cstdint>

class CResGFF;
struct CResGFFStructRef;

class CQDSLocation {
public:
    CQDSLocation();

    // Copies every member; a null source leaves the value as it is.
    void CopyFrom(const CQDSLocation* a_pOther);
    // Always 1.
    int LoadFromGFF(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    int SaveToGFF(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) const;

    float m_vPosition[3];
    float m_vOrientation[3];
    uint32_t m_oidArea;
};

class CQDSTalent {
public:
    enum : int32_t { TYPE_SPELL = 0, TYPE_FEAT = 1, TYPE_SKILL = 2 };

    CQDSTalent();

    void CopyFrom(const CQDSTalent* a_pOther);
    // Equal when all seven members are.
    bool operator==(const CQDSTalent& a_other) const;
    bool operator!=(const CQDSTalent& a_other) const { return !(*this == a_other); }
    // Always 1.
    int LoadFromGFF(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    int SaveToGFF(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) const;

    int32_t m_nType;
    int32_t m_nId;
    uint8_t m_nMultiClass;
    uint32_t m_oidItem;
    int32_t m_nItemPropertyIndex;
    uint8_t m_nCasterLevel;
    uint8_t m_nMetaType;
};
