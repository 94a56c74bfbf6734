#include "client/qdccreaturestats.h"

CQDCCreatureClassInfo::CQDCCreatureClassInfo()
    : m_nSchool(0), m_nDomain1(QD_CLASS_NONE), m_nDomain2(QD_CLASS_NONE), m_nClass(0), m_nLevel(0), m_nDrainedLevels(0)
{
}

CQDCCreatureStats::CQDCCreatureStats() : m_nNumClasses(1)
{
    m_ClassInfo[0].m_nClass = 4;
    m_ClassInfo[0].m_nLevel = 1;
    for (uint8_t i = 1; i < kClassSlots; ++i) {
        m_ClassInfo[i].m_nClass = QD_CLASS_NONE;
        m_ClassInfo[i].m_nLevel = 0;
    }
}

void CQDCCreatureStats::SetClassDrainedLevels(uint8_t a_nSlot, uint8_t a_nCount)
{
    // The count never exceeds the slots; the second test keeps a bad count from reaching past them.
    if (a_nSlot < m_nNumClasses && a_nSlot < kClassSlots) {
        m_ClassInfo[a_nSlot].m_nDrainedLevels = a_nCount;
    }
}

uint8_t CQDCCreatureStats::GetClassDrainedLevels(uint8_t a_nSlot) const
{
    if (a_nSlot < m_nNumClasses && a_nSlot < kClassSlots) {
        return m_ClassInfo[a_nSlot].m_nDrainedLevels;
    }
    return 0;
}

uint8_t CQDCCreatureStats::GetClassIndexById(uint8_t a_nClassId) const
{
    for (uint8_t i = 0; i < m_nNumClasses; ++i) {
        const uint8_t l_nClass = i < kClassSlots ? m_ClassInfo[i].m_nClass : QD_CLASS_NONE;
        if (l_nClass == a_nClassId) {
            return i;
        }
    }
    return QD_CLASS_NONE;
}

CTavString CQDCCreatureStats::GetFullName() const
{
    if (m_sFirstName.IsEmpty()) {
        return m_sLastName;
    }
    if (m_sLastName.IsEmpty()) {
        return m_sFirstName;
    }
    return m_sFirstName + CTavString(" ") + m_sLastName;
}

uint32_t CQDCCreatureStats::GetTotalLevel() const
{
    uint32_t l_nLevel = 0;
    for (uint8_t i = 0; i < m_nNumClasses && i < kClassSlots; ++i) {
        l_nLevel += m_ClassInfo[i].m_nLevel;
    }
    return l_nLevel;
}
