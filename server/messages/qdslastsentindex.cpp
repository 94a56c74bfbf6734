/*
 * Copies one player's sent records into a vector sorted by object id, so that lookups during a
 * pass take a binary search. The first instance alive claims the shared current pointer and
 * vector; one built while it lives stays inert and leaves both alone when destroyed. Find uses the
 * vector if the player matches and otherwise asks the player's own list. The vector holds raw
 * pointers, so Forget has to be called for a record before it is deleted.
 */
#include "qdslastsentindex.h"

#include <algorithm>

CQDSLastSentIndex*& CQDSLastSentIndex::Current()
{
    static CQDSLastSentIndex* s_pCurrent = nullptr;
    return s_pCurrent;
}

std::vector<std::pair<uint32_t, CQDSLastUpdateObject*>>& CQDSLastSentIndex::Records()
{
    static std::vector<std::pair<uint32_t, CQDSLastUpdateObject*>> s_records;
    return s_records;
}

CQDSLastSentIndex::CQDSLastSentIndex(CQDSPlayer& r_player)
{
    if (Current() != nullptr) {
        return;
    }
    std::vector<std::pair<uint32_t, CQDSLastUpdateObject*>>& r_records = Records();
    r_records.clear();
    const CTavLinkedList<CQDSLastUpdateObject>& r_list = r_player.m_lstLastUpdateObjects;
    for (TavListPos l_pPos = r_list.GetHeadPos(); l_pPos != nullptr; l_pPos = l_pPos->m_pNext) {
        auto* l_pRecord = static_cast<CQDSLastUpdateObject*>(l_pPos->m_pData);
        if (l_pRecord != nullptr) {
            r_records.emplace_back(l_pRecord->m_nObjectId, l_pRecord);
        }
    }
    std::stable_sort(r_records.begin(), r_records.end(),
                     [](const auto& a_left, const auto& a_right) { return a_left.first < a_right.first; });
    m_pPlayer = &r_player;
    Current() = this;
}

CQDSLastSentIndex::~CQDSLastSentIndex()
{
    // The player is set only by the instance that claimed the index, so an inert inner one cannot
    // clear the outer one's data.
    if (m_pPlayer != nullptr) {
        Current() = nullptr;
        Records().clear();
    }
}

CQDSLastUpdateObject* CQDSLastSentIndex::Find(const CQDSPlayer* a_pPlayer, uint32_t a_nObjectId)
{
    if (a_pPlayer == nullptr) {
        return nullptr;
    }
    const CQDSLastSentIndex* l_pIndex = Current();
    if (l_pIndex != nullptr && l_pIndex->m_pPlayer == a_pPlayer) {
        const std::vector<std::pair<uint32_t, CQDSLastUpdateObject*>>& r_records = Records();
        // The lower bound lands on the first of equal ids: with 5, 7, 7 a search for 7 gives index
        // 1, the record that came first in the list.
        const auto l_it = std::lower_bound(r_records.begin(), r_records.end(), a_nObjectId,
                                           [](const auto& a_entry, uint32_t a_nId) { return a_entry.first < a_nId; });
        if (l_it != r_records.end() && l_it->first == a_nObjectId && l_it->second != nullptr) {
            return l_it->second;
        }
    }
    return a_pPlayer->GetLastSentObject(a_nObjectId);
}

void CQDSLastSentIndex::Forget(const CQDSPlayer* a_pPlayer, const CQDSLastUpdateObject* a_pRecord)
{
    const CQDSLastSentIndex* l_pIndex = Current();
    if (l_pIndex == nullptr || l_pIndex->m_pPlayer != a_pPlayer || a_pRecord == nullptr) {
        return;
    }
    for (auto& r_entry : Records()) {
        if (r_entry.second == a_pRecord) {
            // The entry is emptied and not erased, which keeps the ids sorted; Find then sees null
            // and turns to the list.
            r_entry.second = nullptr;
        }
    }
}
