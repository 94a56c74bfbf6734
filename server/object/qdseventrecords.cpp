/*
 * Saves and loads three kinds of event record, for spells, attacks and body bags, as labelled
 * fields of one GFF struct. Each SaveData sends its fields through a Writer that gathers failures
 * into one result, and each LoadData fetches them through a Reader that supplies defaults. The two
 * sides meet only in the label strings, so a label or field width changed in one has to change in
 * the other. Both return 0 at once for a null file or struct.
 */
#include "serverobject/qdseventrecords.h"

#include "gamerules/qdgameobject.h"
#include "tavbase/resgff.h"

namespace qdseventrecords_detail {

// Reads of one struct: a missing field gives the default.
class Reader {
public:
    Reader(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) : m_pGFF(a_pGFF), m_pStruct(a_pStruct) {}
    uint8_t Byte(const char* a_pLabel) { return m_pGFF->ReadFieldBYTE(m_pStruct, a_pLabel, &m_bFound, 0); }
    uint16_t Word(const char* a_pLabel) { return m_pGFF->ReadFieldWORD(m_pStruct, a_pLabel, &m_bFound, 0); }
    uint32_t Dword(const char* a_pLabel, uint32_t a_nDefault = 0)
    {
        return m_pGFF->ReadFieldDWORD(m_pStruct, a_pLabel, &m_bFound, a_nDefault);
    }
    // A missing object id reads as QD_OBJECT_INVALID and not as 0, so an absent reference cannot
    // be taken for a real object.
    uint32_t Object(const char* a_pLabel) { return Dword(a_pLabel, QD_OBJECT_INVALID); }
    int32_t Int(const char* a_pLabel, int32_t a_nDefault = 0)
    {
        return m_pGFF->ReadFieldINT(m_pStruct, a_pLabel, &m_bFound, a_nDefault);
    }
    float Float(const char* a_pLabel) { return m_pGFF->ReadFieldFLOAT(m_pStruct, a_pLabel, &m_bFound, 0.0f); }
    CTavString Text(const char* a_pLabel) { return m_pGFF->ReadFieldCTavString(m_pStruct, a_pLabel, &m_bFound); }

private:
    CResGFF* m_pGFF;
    CResGFFStructRef* m_pStruct;
    int32_t m_bFound = 0;
};

// Writes into one struct; Ok() tells whether every write succeeded.
class Writer {
public:
    Writer(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) : m_pGFF(a_pGFF), m_pStruct(a_pStruct) {}
    // The compound assignment always evaluates its right side, so this field is still written
    // after an earlier one failed.
    void Byte(const char* a_pLabel, uint8_t a_nValue) { m_bOk &= m_pGFF->WriteFieldBYTE(m_pStruct, a_nValue, a_pLabel) != 0; }
    void Word(const char* a_pLabel, uint16_t a_nValue) { m_bOk &= m_pGFF->WriteFieldWORD(m_pStruct, a_nValue, a_pLabel) != 0; }
    void Dword(const char* a_pLabel, uint32_t a_nValue)
    {
        m_bOk &= m_pGFF->WriteFieldDWORD(m_pStruct, a_nValue, a_pLabel) != 0;
    }
    void Int(const char* a_pLabel, int32_t a_nValue) { m_bOk &= m_pGFF->WriteFieldINT(m_pStruct, a_nValue, a_pLabel) != 0; }
    void Float(const char* a_pLabel, float a_fValue)
    {
        m_bOk &= m_pGFF->WriteFieldFLOAT(m_pStruct, a_fValue, a_pLabel) != 0;
    }
    void Text(const char* a_pLabel, const CTavString& a_sValue)
    {
        m_bOk &= m_pGFF->WriteFieldCTavString(m_pStruct, a_sValue, a_pLabel) != 0;
    }
    // Lets a caller add a failure from a write made outside this class, as the damage list loop
    // does.
    void Fail() { m_bOk = false; }
    int Result() const { return m_bOk ? 1 : 0; }

private:
    CResGFF* m_pGFF;
    CResGFFStructRef* m_pStruct;
    bool m_bOk = true;
};

}  // namespace qdseventrecords_detail

// ---- Spell record ----

int CQDSSpellScriptData::SaveData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) const
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    qdseventrecords_detail::Writer l_out(a_pGFF, a_pStruct);
    l_out.Int("SpellId", m_nSpellId);
    l_out.Dword("CasterId", m_oidCaster);
    l_out.Dword("TargetId", m_oidTarget);
    l_out.Dword("AreaId", m_oidArea);
    l_out.Dword("ItemId", m_oidItem);
    l_out.Word("FeatId", m_nFeatId);
    l_out.Text("Script", m_sScript);
    l_out.Float("TargetPosX", m_vTargetPosition[0]);
    l_out.Float("TargetPosY", m_vTargetPosition[1]);
    l_out.Float("TargetPosZ", m_vTargetPosition[2]);
    // A result of 0 can therefore stand for a partly written struct: the fields that did succeed
    // remain in it.
    return l_out.Result();
}

int CQDSSpellScriptData::LoadData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    qdseventrecords_detail::Reader l_in(a_pGFF, a_pStruct);
    // A missing spell id becomes -1, which keeps it apart from spell 0.
    m_nSpellId = l_in.Int("SpellId", -1);
    m_oidCaster = l_in.Object("CasterId");
    m_oidTarget = l_in.Object("TargetId");
    m_oidArea = l_in.Object("AreaId");
    m_oidItem = l_in.Object("ItemId");
    m_nFeatId = l_in.Word("FeatId");
    m_sScript = l_in.Text("Script");
    m_vTargetPosition[0] = l_in.Float("TargetPosX");
    m_vTargetPosition[1] = l_in.Float("TargetPosY");
    m_vTargetPosition[2] = l_in.Float("TargetPosZ");
    // Loading reports success even when fields were absent; they simply hold their defaults.
    return 1;
}

// ---- Attack record ----

int CQDSAttackRecord::SaveData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) const
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    qdseventrecords_detail::Writer l_out(a_pGFF, a_pStruct);
    l_out.Byte("AttackGroup", m_nAttackGroup);
    l_out.Byte("ToHitRoll", m_nToHitRoll);
    l_out.Int("ToHitModifier", m_nToHitModifier);
    l_out.Byte("AttackResult", m_nAttackResult);
    l_out.Byte("CriticalThreat", m_bCriticalThreat);
    CResGFFListRef l_list;
    // Without the list the save stops here, and the weapon, ranged and debug fields below are not
    // written.
    if (a_pGFF->AddList(&l_list, a_pStruct, "DamageList") == 0) {
        return 0;
    }
    // One element is written per damage type, zeros included, because the position in the list is
    // the only thing that tells which type an amount belongs to.
    for (int i = 0; i < kDamageTypes; ++i) {
        CResGFFStructRef l_element;
        // If the element cannot be added, its amount is not attempted. The loop still goes on, and
        // the failure shows in the final result.
        if (a_pGFF->AddListElement(&l_element, &l_list, kDamageStructId) == 0 ||
            a_pGFF->WriteFieldINT(&l_element, m_aDamage[i], "Damage") == 0) {
            l_out.Fail();
        }
    }
    l_out.Byte("WeaponAttackType", m_nWeaponAttackType);
    l_out.Word("AttackType", m_nAttackType);
    l_out.Byte("RangedAttack", m_bRangedAttack);
    l_out.Float("RangedTargetX", m_vRangedTarget[0]);
    l_out.Float("RangedTargetY", m_vRangedTarget[1]);
    l_out.Float("RangedTargetZ", m_vRangedTarget[2]);
    l_out.Dword("AmmoItem", m_oidAmmoItem);
    l_out.Text("AttackDebugText", m_sAttackDebugText);
    return l_out.Result();
}

int CQDSAttackRecord::LoadData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    qdseventrecords_detail::Reader l_in(a_pGFF, a_pStruct);
    m_nAttackGroup = l_in.Byte("AttackGroup");
    m_nToHitRoll = l_in.Byte("ToHitRoll");
    m_nToHitModifier = l_in.Int("ToHitModifier");
    m_nAttackResult = l_in.Byte("AttackResult");
    m_bCriticalThreat = l_in.Byte("CriticalThreat");
    CResGFFListRef l_list;
    // If the list is absent, m_aDamage keeps the values it had before the call, unlike the plain
    // fields, which fall back to defaults.
    if (a_pGFF->GetList(&l_list, a_pStruct, "DamageList")) {
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        // Stops at the shorter of the stored list and the array. A longer list cannot write past
        // the array, and a shorter one leaves the remaining amounts as they were.
        for (uint32_t i = 0; i < l_nCount && i < static_cast<uint32_t>(kDamageTypes); ++i) {
            CResGFFStructRef l_element;
            if (a_pGFF->GetListElement(&l_element, &l_list, i)) {
                // Each element is a struct of its own and needs its own Reader; an element without
                // a Damage field gives 0.
                m_aDamage[i] = qdseventrecords_detail::Reader(a_pGFF, &l_element).Int("Damage");
            }
        }
    }
    m_nWeaponAttackType = l_in.Byte("WeaponAttackType");
    m_nAttackType = l_in.Word("AttackType");
    m_bRangedAttack = l_in.Byte("RangedAttack");
    m_vRangedTarget[0] = l_in.Float("RangedTargetX");
    m_vRangedTarget[1] = l_in.Float("RangedTargetY");
    m_vRangedTarget[2] = l_in.Float("RangedTargetZ");
    m_oidAmmoItem = l_in.Object("AmmoItem");
    m_sAttackDebugText = l_in.Text("AttackDebugText");
    return 1;
}

// ---- Body-bag record ----

int CQDSBodyBagRecord::SaveData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) const
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    qdseventrecords_detail::Writer l_out(a_pGFF, a_pStruct);
    l_out.Dword("BodyBagId", m_oidBodyBag);
    l_out.Float("PositionX", m_vPosition[0]);
    l_out.Float("PositionY", m_vPosition[1]);
    l_out.Float("PositionZ", m_vPosition[2]);
    return l_out.Result();
}

int CQDSBodyBagRecord::LoadData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    qdseventrecords_detail::Reader l_in(a_pGFF, a_pStruct);
    // A missing id gives QD_OBJECT_INVALID, while missing coordinates give 0.
    m_oidBodyBag = l_in.Object("BodyBagId");
    m_vPosition[0] = l_in.Float("PositionX");
    m_vPosition[1] = l_in.Float("PositionY");
    m_vPosition[2] = l_in.Float("PositionZ");
    return 1;
}
