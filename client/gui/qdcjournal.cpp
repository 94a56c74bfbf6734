#include "clientgui/qdcjournal.h"

#include <algorithm>

#include "tavbase/tlktable.h"

namespace qdcjournal {

bool Earlier(const CQDCJournalEntry& a_first, const CQDCJournalEntry& a_second)
{
    if (a_first.m_nDay != a_second.m_nDay) {
        return a_first.m_nDay < a_second.m_nDay;
    }
    return a_first.m_nTime < a_second.m_nTime;
}

bool Has(uint16_t a_nMask, uint16_t a_nBit)
{
    return (a_nMask & (a_nBit | CQDCJournal::kEverything)) != 0;
}

}  // namespace qdcjournal

CQDCJournalEntry* CQDCJournal::FindEntry(const CTavString& a_sPlotTag)
{
    for (std::vector<CQDCJournalEntry>* l_pList : {&m_aFirst, &m_aSecond}) {
        for (CQDCJournalEntry& r_entry : *l_pList) {
            if (r_entry.m_sPlotTag == a_sPlotTag) {
                return &r_entry;
            }
        }
    }
    return nullptr;
}

int CQDCJournal::AddOrMerge(const CQDCJournalEntry& a_entry, uint16_t a_nMask)
{
    using namespace qdcjournal;
    const int32_t l_bSecond = a_entry.m_bSecondList != 0 ? 1 : 0;
    CQDCJournalEntry* l_pEntry = FindEntry(a_entry.m_sPlotTag);
    if (l_pEntry == nullptr) {
        std::vector<CQDCJournalEntry>& r_list = List(l_bSecond);
        if (r_list.size() >= kMaxEntriesPerList) {
            return 0;
        }
        r_list.push_back(a_entry);
        r_list.back().m_bSecondList = l_bSecond;
    } else {
        if (Has(a_nMask, kName)) {
            l_pEntry->m_sName = a_entry.m_sName;
        }
        if (Has(a_nMask, kText)) {
            l_pEntry->m_sText = a_entry.m_sText;
        }
        if (Has(a_nMask, kDay)) {
            l_pEntry->m_nDay = a_entry.m_nDay;
        }
        if (Has(a_nMask, kTime)) {
            l_pEntry->m_nTime = a_entry.m_nTime;
        }
        if (Has(a_nMask, kNumber)) {
            l_pEntry->m_nNumber = a_entry.m_nNumber;
        }
        if (Has(a_nMask, kPriority)) {
            l_pEntry->m_nPriority = a_entry.m_nPriority;
        }
        if (Has(a_nMask, kValueE)) {
            l_pEntry->m_nValueE = a_entry.m_nValueE;
        }
        if (a_entry.m_bNew != 0) {
            l_pEntry->m_bNew = 1;
        }
        if (Has(a_nMask, kListFlag) && l_pEntry->m_bSecondList != l_bSecond) {
            // The entry changes lists: it leaves its own and joins the end of the other.
            CQDCJournalEntry l_moved = *l_pEntry;
            l_moved.m_bSecondList = l_bSecond;
            std::vector<CQDCJournalEntry>& r_from = List(1 - l_bSecond);
            r_from.erase(r_from.begin() + (l_pEntry - r_from.data()));
            List(l_bSecond).push_back(l_moved);
        }
    }
    if (m_bSortOnChange != 0) {
        SortLists();
    }
    return 1;
}

int CQDCJournal::RemoveEntries(const CTavString& a_sPlotTag)
{
    int l_nRemoved = 0;
    for (std::vector<CQDCJournalEntry>* l_pList : {&m_aFirst, &m_aSecond}) {
        l_nRemoved += static_cast<int>(std::erase_if(
            *l_pList, [&a_sPlotTag](const CQDCJournalEntry& a_entry) { return a_entry.m_sPlotTag == a_sPlotTag; }));
    }
    return l_nRemoved;
}

int CQDCJournal::SetValueE(const CTavString& a_sPlotTag, uint16_t a_nValue)
{
    int l_nChanged = 0;
    for (std::vector<CQDCJournalEntry>* l_pList : {&m_aFirst, &m_aSecond}) {
        for (CQDCJournalEntry& r_entry : *l_pList) {
            if (r_entry.m_sPlotTag == a_sPlotTag) {
                r_entry.m_nValueE = a_nValue;
                r_entry.m_bNew = 1;
                ++l_nChanged;
            }
        }
    }
    return l_nChanged;
}

void CQDCJournal::SortLists()
{
    std::stable_sort(m_aFirst.begin(), m_aFirst.end(), qdcjournal::Earlier);
    std::stable_sort(m_aSecond.begin(), m_aSecond.end(), qdcjournal::Earlier);
    ++m_nSorts;
}

void CQDCJournal::Clear()
{
    m_aFirst.clear();
    m_aSecond.clear();
}

void CQDCJournal::AddNotice(int32_t a_bFirst, int32_t a_bSecond, const CTavString& a_sText, int32_t a_bQueue)
{
    std::vector<CNotice>& r_notices = a_bQueue != 0 ? m_aQueuedNotices : m_aNotices;
    if (r_notices.size() >= kMaxNotices) {
        r_notices.erase(r_notices.begin());
    }
    r_notices.push_back({a_sText, a_bFirst, a_bSecond});
}

void CQDCJournal::ShowQueuedNotices()
{
    for (const CNotice& r_notice : m_aQueuedNotices) {
        AddNotice(r_notice.m_bFirst, r_notice.m_bSecond, r_notice.m_sText, 0);
    }
    m_aQueuedNotices.clear();
}

int CQDCJournalQuests::AddRecord(int32_t a_nKey, const CTavString& a_sFirst, const CTavString& a_sSecond,
                                 uint32_t a_nFirstValue, uint32_t a_nSecondValue)
{
    if (m_aRecords.size() >= kMaxRecords) {
        return 0;
    }
    m_aRecords.push_back({a_nKey, a_sFirst, a_sSecond, a_nFirstValue, a_nSecondValue});
    ++m_nChanges;
    return 1;
}

int CQDCJournalQuests::AddEntry(uint32_t a_nFirstStrRef, uint32_t a_nSecondStrRef, uint32_t a_nFirstValue,
                                uint32_t a_nSecondValue, uint8_t a_nGender)
{
    CTavString l_asTexts[2];
    const uint32_t l_anStrRefs[2] = {a_nFirstStrRef, a_nSecondStrRef};
    for (int i = 0; i < 2; ++i) {
        CTlkFetchResult l_result;
        if (g_pTlkTable != nullptr) {
            g_pTlkTable->m_nGender = a_nGender;
            if (g_pTlkTable->Fetch(l_anStrRefs[i], l_result) != 0) {
                l_asTexts[i] = l_result.m_sText;
            }
        }
    }
    return AddRecord(static_cast<int32_t>(a_nFirstValue), l_asTexts[0], l_asTexts[1], a_nFirstValue, a_nSecondValue);
}

int CQDCJournalQuests::RemoveEntries(int32_t a_nKey)
{
    const auto l_matches = [a_nKey](const CQDCJournalQuestRecord& a_record) { return a_record.m_nKey == a_nKey; };
    const int l_nRemoved = static_cast<int>(std::erase_if(m_aRecords, l_matches));
    if (l_nRemoved != 0) {
        ++m_nChanges;
    }
    return l_nRemoved;
}

int CQDCJournalQuests::RemoveRecord(uint32_t a_nId)
{
    for (size_t i = 0; i < m_aRecords.size(); ++i) {
        if (static_cast<uint32_t>(m_aRecords[i].m_nKey) == a_nId) {
            m_aRecords.erase(m_aRecords.begin() + static_cast<std::ptrdiff_t>(i));
            ++m_nChanges;
            return 1;
        }
    }
    return 0;
}

void CQDCJournalQuests::RemoveAll()
{
    if (!m_aRecords.empty()) {
        ++m_nChanges;
    }
    m_aRecords.clear();
}
