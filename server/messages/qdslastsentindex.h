// What a player was last sent, indexed for one object update: the pass looks up the record of
// every nearby object in the player's list, a plain list that a crowd makes long, so the pass
// sorts the records by object id once and finds each by a binary search.
//
// The index holds while the update that made it runs and only for that player; a record the pass
// removes is forgotten, and an object the index does not hold (a record added during the pass)
// is looked for in the list itself, so the answer is always the list's first record of the id.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "serverapp/qdsplayer.h"
#include "serverapp/qdsplayerrecords.h"

class CQDSLastSentIndex {
public:
    explicit CQDSLastSentIndex(CQDSPlayer& r_player);
    ~CQDSLastSentIndex();
    CQDSLastSentIndex(const CQDSLastSentIndex&) = delete;
    CQDSLastSentIndex& operator=(const CQDSLastSentIndex&) = delete;

    // The player's first record of the object; null when it has none.
    static CQDSLastUpdateObject* Find(const CQDSPlayer* a_pPlayer, uint32_t a_nObjectId);
    // The record leaves the player's list (and is deleted) now.
    static void Forget(const CQDSPlayer* a_pPlayer, const CQDSLastUpdateObject* a_pRecord);

private:
    static CQDSLastSentIndex*& Current();
    // The records sorted by object id, list order kept among equal ids (reused between passes).
    static std::vector<std::pair<uint32_t, CQDSLastUpdateObject*>>& Records();

    const CQDSPlayer* m_pPlayer = nullptr;  // null: another index was current, this one stands aside
};
