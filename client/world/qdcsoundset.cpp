/*
 * Keeps the rows of the SoundSet table in memory and answers lookups by row number, and reads
 * single voice entries out of a sound set resource. The constructor and Reload both go through
 * Load; the getters then work on the copied rows and do not open the table again. Names are the
 * exception: a row holds only a string reference, which GetName looks up in the global talk table
 * at each call.
 */
#include "clientworld/qdcsoundset.h"

#include <algorithm>

#include "clientworld/qdccreature.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"

CQDCSoundSetTable::CQDCSoundSetTable()
{
    Load();
}

void CQDCSoundSetTable::Reload()
{
    m_aRows.clear();
    Load();
}

void CQDCSoundSetTable::Load()
{
    C2DA l_sets(CResRef("SoundSet"));
    if (l_sets.Load2DArray() == 0) {
        return;
    }
    // The kinds of voices are not read here, but a set of voices without them is no set.
    C2DA l_types(CResRef("SoundSetType"));
    if (l_types.Load2DArray() == 0) {
        return;
    }
    // A table of 70000 rows is cut to 65535, as the getters take 16-bit row numbers.
    m_aRows.resize(static_cast<size_t>(std::min<int32_t>(l_sets.m_nNumRows, UINT16_MAX)));
    for (size_t i = 0; i < m_aRows.size(); ++i) {
        const int32_t l_nRow = static_cast<int32_t>(i);
        Row& r_row = m_aRows[i];
        CTavString l_sName;
        l_sets.GetCTavStringEntry(l_nRow, CTavString("RESREF"), l_sName);
        r_row.m_cResRef.AssignLowerCase(CResRef(l_sName));
        int32_t l_nValue = 0;
        l_sets.GetINTEntry(l_nRow, CTavString("STRREF"), l_nValue);
        r_row.m_nStrRef = static_cast<uint32_t>(l_nValue);
        // Zeroed again before the read, so an unreadable cell cannot carry over the value of the
        // column before it.
        l_nValue = 0;
        l_sets.GetINTEntry(l_nRow, CTavString("GENDER"), l_nValue);
        r_row.m_nGender = static_cast<uint8_t>(l_nValue);
        l_nValue = 0;
        l_sets.GetINTEntry(l_nRow, CTavString("TYPE"), l_nValue);
        r_row.m_nType = static_cast<uint8_t>(l_nValue);
    }
}

CResRef CQDCSoundSetTable::GetResRef(uint16_t a_nRow) const
{
    return a_nRow < m_aRows.size() ? m_aRows[a_nRow].m_cResRef : CResRef();
}

uint8_t CQDCSoundSetTable::GetGender(uint16_t a_nRow) const
{
    return a_nRow < m_aRows.size() ? m_aRows[a_nRow].m_nGender : 0;
}

uint8_t CQDCSoundSetTable::GetType(uint16_t a_nRow) const
{
    return a_nRow < m_aRows.size() ? m_aRows[a_nRow].m_nType : 0;
}

CTavString CQDCSoundSetTable::GetName(uint16_t a_nRow) const
{
    if (a_nRow >= m_aRows.size() || g_pTlkTable == nullptr) {
        return CTavString();
    }
    g_pTlkTable->m_nGender = 0;
    CTlkFetchResult l_result;
    g_pTlkTable->Fetch(m_aRows[a_nRow].m_nStrRef, l_result, 0);
    return l_result.m_sText;
}

int CQDCSoundSet::GetEntry(uint16_t a_nIndex, CQDCSoundSetEntry& r_entry) const
{
    if (m_pRes == nullptr || m_pRes->GetData() == nullptr) {
        return 0;
    }
    CTlkFetchResult l_result;
    l_result.m_sText = r_entry.m_sText;
    if (m_pRes->ReadEntry(a_nIndex, g_pTlkTable, l_result) == 0) {
        return 0;
    }
    // Written only after a good read: on a 0 return the caller's text and sound stay as they were.
    r_entry.m_sText = l_result.m_sText;
    r_entry.m_cSound = l_result.m_cSound;
    return 1;
}
