#include "client/qdccreaturestats.h"

#include <algorithm>

#include "tavbase/resgff.h"
#include "tavbase/tavlocstring.h"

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

int CQDCCreatureStats::ReadGff(CResGFF* a_pGff, CResGFFStructRef* a_pTop)
{
    if (a_pGff == nullptr || a_pTop == nullptr) {
        return 0;
    }
    int32_t l_bOk = 0;
    const auto l_text = [&](const char* a_pLabel) {
        CTavString l_sText;
        a_pGff->ReadFieldCTavLocString(a_pTop, a_pLabel, &l_bOk).GetString(0, l_sText);
        return l_sText;
    };
    m_sFirstName = l_text("FirstName");
    m_sLastName = l_text("LastName");
    m_nGender = a_pGff->ReadFieldBYTE(a_pTop, "Gender", &l_bOk, 0);
    m_nRace = a_pGff->ReadFieldBYTE(a_pTop, "Race", &l_bOk, 0);
    m_nBaseHitPoints = a_pGff->ReadFieldSHORT(a_pTop, "HitPoints", &l_bOk, 0);
    m_nCurrentHitPoints = a_pGff->ReadFieldSHORT(a_pTop, "CurrentHitPoints", &l_bOk, 0);
    m_nMaxHitPoints = a_pGff->ReadFieldSHORT(a_pTop, "MaxHitPoints", &l_bOk, 0);
    CResGFFListRef l_classes;
    if (a_pGff->GetList(&l_classes, a_pTop, "ClassList")) {
        // A file may list more classes than a creature has slots; the rest has no place here.
        const uint32_t l_nCount = std::min<uint32_t>(a_pGff->GetListCount(&l_classes), kClassSlots);
        m_nNumClasses = static_cast<uint8_t>(l_nCount);
        for (uint8_t i = 0; i < kClassSlots; ++i) {
            m_ClassInfo[i] = CQDCCreatureClassInfo();
            m_ClassInfo[i].m_nClass = QD_CLASS_NONE;
            CResGFFStructRef l_class;
            if (i < l_nCount && a_pGff->GetListElement(&l_class, &l_classes, i)) {
                m_ClassInfo[i].m_nClass = static_cast<uint8_t>(a_pGff->ReadFieldINT(&l_class, "Class", &l_bOk, 0));
                m_ClassInfo[i].m_nLevel =
                    static_cast<uint8_t>(a_pGff->ReadFieldSHORT(&l_class, "ClassLevel", &l_bOk, 0));
            }
        }
    }
    return 1;
}

void CQDCCreatureStats::ClearFeats()
{
    m_aFeats.clear();
    m_aBonusFeats.clear();
    m_aFeatUses.clear();
}

void CQDCCreatureStats::AddFeatOnce(std::vector<uint16_t>& r_list, uint16_t a_nFeat)
{
    if (std::find(r_list.begin(), r_list.end(), a_nFeat) == r_list.end()) {
        r_list.push_back(a_nFeat);
    }
}
