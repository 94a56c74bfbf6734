#include "serverobject/qdscreaturestats.h"

int CQDSCreatureStats::HasFeat(uint16_t a_nFeat) const
{
    return m_lstFeats.Contains(a_nFeat) > 0 || m_lstBonusFeats.Contains(a_nFeat) > 0 ? 1 : 0;
}

uint8_t CQDSCreatureStats::GetClass(uint8_t a_nEntry) const
{
    return a_nEntry < m_nNumClasses && a_nEntry < kClassEntries ? m_aClasses[a_nEntry].m_nClass : 0xff;
}

uint8_t CQDSCreatureStats::GetClassLevel(uint8_t a_nEntry, int a_bSubtractDrain) const
{
    if (a_nEntry >= m_nNumClasses || a_nEntry >= kClassEntries) {
        return 0;
    }
    const ClassEntry& l_entry = m_aClasses[a_nEntry];
    if (a_bSubtractDrain == 0) {
        return l_entry.m_nLevel;
    }
    return l_entry.m_nLevel > l_entry.m_nNegativeLevels ? static_cast<uint8_t>(l_entry.m_nLevel - l_entry.m_nNegativeLevels)
                                                        : 0;
}

int32_t CQDSCreatureStats::GetLevelInClass(uint8_t a_nClassId) const
{
    int32_t l_nLevel = 0;
    for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries; ++i) {
        if (m_aClasses[i].m_nClass == a_nClassId) {
            l_nLevel += m_aClasses[i].m_nLevel;
        }
    }
    return l_nLevel;
}
