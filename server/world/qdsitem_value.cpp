#include <cmath>

#include "gamerules/qdtwodimarrays.h"
#include "serverobject/gameeffect.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "tavbase/twoda.h"
#include "worldinternal.h"

using namespace qdsworld_internal;

namespace qdsitem_value {

C2DA* CostTable(uint8_t a_nIndex)
{
    if (g_pRules == nullptr || g_pRules->GetTwoDimArrays() == nullptr) {
        return nullptr;
    }
    return g_pRules->GetTwoDimArrays()->GetIPRPCostTable(a_nIndex);
}

float FloatCell(C2DA* a_pTable, int32_t a_nRow, const char* a_pColumn, bool* r_pFound = nullptr)
{
    float l_fValue = 0.0f;
    const bool l_bFound = a_pTable != nullptr && a_pTable->GetFLOATEntry(a_nRow, CTavString(a_pColumn), l_fValue) != 0;
    if (r_pFound != nullptr) {
        *r_pFound = l_bFound;
    }
    return l_bFound ? l_fValue : 0.0f;
}

int32_t IntCell(C2DA* a_pTable, int32_t a_nRow, const char* a_pColumn, bool* r_pFound = nullptr)
{
    int32_t l_nValue = 0;
    const bool l_bFound = a_pTable != nullptr && a_pTable->GetINTEntry(a_nRow, CTavString(a_pColumn), l_nValue) != 0;
    if (r_pFound != nullptr) {
        *r_pFound = l_bFound;
    }
    return l_bFound ? l_nValue : 0;
}

constexpr int32_t kCategoryArmour = 4;
constexpr uint8_t kModelArmour = 3;
constexpr uint8_t kModelComposite = 2;

}  // namespace qdsitem_value

using namespace qdsitem_value;

uint32_t CQDSItem::GetCost(int a_bMultiplyByStack, int a_bIdentifiedValue, int a_bMultiplyByILRStack, int a_bIgnorePlot)
{
    if (a_bIgnorePlot == 0 && (m_bPlot != 0 || (m_nBaseItem >= 69 && m_nBaseItem <= 73))) {
        return 0;
    }
    if (m_bCostDirty != 0) {
        CalculateBaseCosts();
        m_bCostDirty = 0;
    }
    uint32_t l_nValue = a_bIdentifiedValue != 0 || m_bIdentified != 0 ? m_nCost + static_cast<uint32_t>(m_nAddCost)
                                                                       : m_nUnidentifiedCost;
    CQDBaseItem* l_pBase = GetBaseItem();
    if (a_bMultiplyByILRStack == 1) {
        l_nValue *= l_pBase != nullptr ? l_pBase->m_nILRStackSize : 0u;
    } else if (a_bMultiplyByStack == 1) {
        const int32_t l_nStacking = l_pBase != nullptr ? l_pBase->m_nStackSize : 0;
        if (l_nValue == 0 && m_nStackSize < l_nStacking) {
            return 0;
        }
        l_nValue *= static_cast<uint32_t>(m_nStackSize);
    }
    return l_nValue < 1 ? 1 : l_nValue;
}

void CQDSItem::CalculateBaseCosts()
{
    CQDBaseItem* l_pBase = GetBaseItem();
    float l_fBase = 0.0f;
    float l_fMultiplier = 1.0f;
    if (l_pBase != nullptr) {
        if (l_pBase->m_nCategory == kCategoryArmour) {
            l_fBase = FloatCell(Table(&CQDTwoDimArrays::m_pArmor), m_nArmorValue, "Cost");
        } else {
            l_fBase = l_pBase->m_nBaseCost;
        }
        l_fMultiplier = l_pBase->m_nCostMultiplier;
    }
    float l_fPositive = 0.0f;
    float l_fNegative = 0.0f;
    const auto l_add = [&](float a_fCost) {
        if (a_fCost > 0.0f) {
            l_fPositive += a_fCost;
        } else {
            l_fNegative += a_fCost;
        }
    };
    for (int32_t i = 0; i < m_lstPassiveProperties.num; ++i) {
        l_add(GetPropertyCost(m_lstPassiveProperties[i]));
    }
    float l_fSpells = 0.0f;
    if (m_lstActiveProperties.num > 0) {
        float l_fBest = 0.0f;
        float l_fSecond = 0.0f;
        float l_fHalf = 0.0f;
        for (int32_t i = 0; i < m_lstActiveProperties.num; ++i) {
            const CQDItemProperty& l_property = m_lstActiveProperties[i];
            if (l_property.m_nDurationType != CGameEffect::DURATION_PERMANENT) {
                continue;
            }
            if (l_property.m_nPropertyName != kPropertyCastSpell) {
                l_add(GetPropertyCost(l_property));
                continue;
            }
            float l_fSpell = FloatCell(Table(&CQDTwoDimArrays::m_pIPRP_Spells), l_property.m_nSubType, "Cost") *
                             FloatCell(CostTable(3), l_property.m_nCostValue, "Cost");
            if (l_property.m_nCostValue >= 2 && l_property.m_nCostValue <= 6) {
                l_fSpell = static_cast<float>(m_nCharges) * l_fSpell * 0.02f;
            }
            if (l_fSpell > l_fBest) {
                l_fBest = l_fSpell;
            } else if (l_fSpell > l_fSecond) {
                l_fSecond = l_fSpell;
            }
            l_fHalf += 0.5f * l_fSpell;
        }
        l_fSpells = 0.25f * l_fSecond + 0.5f * l_fBest + l_fHalf;
    }
    const int32_t l_nBase = static_cast<int32_t>(l_fBase);
    m_nUnidentifiedCost = static_cast<uint32_t>(static_cast<int32_t>(static_cast<float>(l_nBase) * l_fMultiplier));
    const uint32_t l_nTotal = static_cast<uint32_t>(l_nBase + static_cast<int32_t>(l_fSpells) +
                                                    static_cast<int32_t>(1000.0f * l_fPositive * l_fPositive));
    const uint32_t l_nDown = static_cast<uint32_t>(static_cast<int32_t>(1000.0f * l_fNegative * l_fNegative));
    if (l_nDown > l_nTotal) {
        m_nCost = 0;
    } else {
        m_nCost = static_cast<uint32_t>(static_cast<int64_t>(static_cast<float>(l_nTotal - l_nDown) * l_fMultiplier));
    }
}

float CQDSItem::GetPropertyCost(const CQDItemProperty& a_property)
{
    if (a_property.m_nDurationType == CGameEffect::DURATION_TEMPORARY) {
        return 0.0f;
    }
    C2DA* l_pDefinitions = Table(&CQDTwoDimArrays::m_pItemPropDef);
    bool l_bFound = false;
    float l_fCost = FloatCell(l_pDefinitions, a_property.m_nPropertyName, "Cost", &l_bFound);
    if (!l_bFound) {
        l_fCost = 0.0f;
        CTavString l_sSubTable;
        if (l_pDefinitions != nullptr &&
            l_pDefinitions->GetCTavStringEntry(a_property.m_nPropertyName, CTavString("SubTypeResRef"), l_sSubTable) != 0 &&
            IsPlainResourceName(l_sSubTable) && g_pRules != nullptr && g_pRules->GetTwoDimArrays() != nullptr) {
            C2DA* l_pSubTable = g_pRules->GetTwoDimArrays()->GetCached2DA(l_sSubTable, 0);
            l_fCost = FloatCell(l_pSubTable, a_property.m_nSubType, "Cost");
        }
    }
    const int32_t l_nCostTable = IntCell(l_pDefinitions, a_property.m_nPropertyName, "CostTableResRef", &l_bFound);
    if (l_bFound && l_nCostTable != 0) {
        // A cost table that does not exist multiplies by 1.
        C2DA* l_pCosts = l_nCostTable > 0 && l_nCostTable < 256 ? CostTable(static_cast<uint8_t>(l_nCostTable)) : nullptr;
        bool l_bMultiplier = false;
        const float l_fMultiplier = FloatCell(l_pCosts, a_property.m_nCostValue, "Cost", &l_bMultiplier);
        if (l_pCosts != nullptr) {
            l_fCost *= l_bMultiplier ? l_fMultiplier : 0.0f;
        }
    }
    return l_fCost;
}

void CQDSItem::UpdateWeight()
{
    CQDBaseItem* l_pBase = GetBaseItem();
    int32_t l_nBase = 0;
    if (l_pBase != nullptr) {
        l_nBase = l_pBase->m_nModelType == kModelArmour ? IntCell(Table(&CQDTwoDimArrays::m_pArmor), m_nArmorValue, "WEIGHT")
                                                        : l_pBase->m_nWeight;
    }
    float l_fFactor = 1.0f;
    int32_t l_nIncrease = 0;
    for (int32_t i = 0; i < m_lstPassiveProperties.num; ++i) {
        const CQDItemProperty& l_property = m_lstPassiveProperties[i];
        if (l_property.m_nPropertyName == 11) {
            bool l_bFound = false;
            const float l_fValue = FloatCell(CostTable(l_property.m_nCostTable), l_property.m_nCostValue, "Value", &l_bFound);
            if (l_bFound && l_fValue < l_fFactor) {
                l_fFactor = l_fValue;
            }
        } else if (l_property.m_nPropertyName == 81) {
            l_nIncrease += IntCell(Table(&CQDTwoDimArrays::m_pIPRP_WEIGHTINC), l_property.m_nParam1Value, "Value");
        }
    }
    m_nWeight = static_cast<int32_t>(static_cast<float>(l_nBase + l_nIncrease) * l_fFactor);
}

int32_t CQDSItem::GetWeight()
{
    if (m_pItemRepository != nullptr) {
        return m_nWeight + m_pItemRepository->CalculateContentsWeight();
    }
    return m_nStackSize >= 2 ? m_nWeight * m_nStackSize : m_nWeight;
}

int32_t CQDSItem::ComputeArmorClass()
{
    CQDBaseItem* l_pBase = GetBaseItem();
    if (l_pBase != nullptr && l_pBase->m_nModelType == kModelArmour) {
        const float l_fBonus = FloatCell(Table(&CQDTwoDimArrays::m_pParts_Chest), m_nArmorPart[1], "ACBonus");
        return static_cast<int32_t>(std::floor(l_fBonus + 0.5f));
    }
    switch (m_nBaseItem) {
    case 14:
        return 1;
    case 56:
        return 2;
    case 57:
        return 3;
    default:
        return 0;
    }
}

uint8_t CQDSItem::GetMinEquipLevel()
{
    C2DA* l_pTable = Table(&CQDTwoDimArrays::m_pItemValue);
    if (l_pTable == nullptr) {
        return 255;
    }
    const uint32_t l_nValue = GetCost(0, 0, 1, 1);
    const int32_t l_nRows = l_pTable->m_nNumRows;
    for (int32_t i = 0; i < l_nRows; ++i) {
        if (static_cast<uint32_t>(IntCell(l_pTable, i, "MAXSINGLEITEMVALUE")) >= l_nValue) {
            return static_cast<uint8_t>(i + 1);
        }
    }
    return static_cast<uint8_t>(l_nRows + 1);
}

uint16_t CQDSItem::GetDamageFlags()
{
    CQDBaseItem* l_pBase = GetBaseItem();
    if (l_pBase == nullptr) {
        return 0;
    }
    uint16_t l_nFlags = 0;
    switch (l_pBase->m_nWeaponType) {
    case 1:
        l_nFlags = 2;
        break;
    case 2:
        l_nFlags = 1;
        break;
    case 3:
        l_nFlags = 4;
        break;
    case 4:
        l_nFlags = 4 | 2;
        break;
    case 5:
        l_nFlags = 1 | 2;
        break;
    default:
        return 4;
    }
    CQDItemProperty l_property;
    if (GetItemProperty(l_property, l_pBase->m_nWeaponRanged == 0 ? 33 : 34, 0) != 0) {
        if (l_property.m_nSubType == 0) {
            l_nFlags |= 1;
        } else if (l_property.m_nSubType == 1) {
            l_nFlags |= 2;
        } else if (l_property.m_nSubType == 2) {
            l_nFlags |= 4;
        }
    }
    return l_nFlags;
}

void CQDSItem::UpdateVisualEffect()
{
    CQDBaseItem* l_pBase = GetBaseItem();
    m_nWeaponVisualEffect = 0;
    if (l_pBase == nullptr || l_pBase->m_nModelType != kModelComposite) {
        return;
    }
    for (int32_t i = 0; i < m_lstPassiveProperties.num; ++i) {
        if (m_lstPassiveProperties[i].m_nPropertyName == 83) {
            m_nWeaponVisualEffect = static_cast<uint8_t>(m_lstPassiveProperties[i].m_nSubType + 1);
            return;
        }
    }
    for (int32_t i = 0; i < m_lstPassiveProperties.num; ++i) {
        const CQDItemProperty& l_property = m_lstPassiveProperties[i];
        int32_t l_nType = -1;
        if (l_property.m_nPropertyName == 16) {
            l_nType = l_property.m_nSubType;
        } else if (l_property.m_nPropertyName >= 17 && l_property.m_nPropertyName <= 19) {
            l_nType = l_property.m_nParam1Value;
        } else {
            continue;
        }
        if (l_nType > 2) {
            l_nType -= 2;
        }
        if (IntCell(Table(&CQDTwoDimArrays::m_pIPRP_DAMAGECOST), l_property.m_nCostValue, "VFX") == 0) {
            return;
        }
        static const int32_t kTypes[] = {4, 5, 7, 8, 11};
        for (int k = 0; k < 5; ++k) {
            if (kTypes[k] == l_nType) {
                m_nWeaponVisualEffect = static_cast<uint8_t>(k + 1);
                return;
            }
        }
    }
    for (int32_t i = 0; i < m_lstPassiveProperties.num; ++i) {
        const CQDItemProperty& l_property = m_lstPassiveProperties[i];
        const uint16_t l_nName = l_property.m_nPropertyName;
        const uint16_t l_nSub = l_property.m_nSubType;
        uint8_t l_nResult = 0;
        if (l_nName == 7 || l_nName == 17 || l_nName == 57) {
            l_nResult = l_nSub == 4 ? 7 : (l_nSub == 5 ? 6 : 0);
        } else if (l_nName == 9 || l_nName == 19 || l_nName == 59) {
            l_nResult = (l_nSub == 0 || l_nSub == 3 || l_nSub == 6) ? 7 : ((l_nSub == 2 || l_nSub == 5 || l_nSub == 8) ? 6 : 0);
        } else if (l_nName == 36) {
            l_nResult = 6;
        } else if (l_nName == 48) {
            l_nResult = (l_nSub == 17 || l_nSub == 24 || l_nSub == 25) ? 7 : 0;
        } else if (l_nName == 67) {
            l_nResult = IntCell(Table(&CQDTwoDimArrays::m_pIPRP_MeleeCost), l_property.m_nCostValue, "VFX") != 0 ? 7 : 0;
        }
        if (l_nResult != 0) {
            m_nWeaponVisualEffect = l_nResult;
            return;
        }
    }
}
