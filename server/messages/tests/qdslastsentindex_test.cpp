// The index of what a player was last sent, as one object update uses it: it answers what the
// player's list answers (the first record of an object), forgets removed records, finds records
// added during the update in the list, and stands aside for any other player.
#include <gtest/gtest.h>

#include <vector>

#include "../qdslastsentindex.h"
#include "updatefixture.h"

namespace qdv::test {
namespace {

class LastSentIndexTest : public UpdateTest {
public:
    CQDSLastUpdateObject* Record(uint32_t a_nObjectId)
    {
        auto* l_pRecord = new CQDSLastUpdateObject();
        l_pRecord->m_nObjectId = a_nObjectId;
        Player()->m_lstLastUpdateObjects.AddTail(l_pRecord);
        return l_pRecord;
    }
    // Removes the record from the list as the update's delete records do.
    void Remove(CQDSLastUpdateObject* a_pRecord)
    {
        CTavLinkedList<CQDSLastUpdateObject>& r_list = Player()->m_lstLastUpdateObjects;
        for (TavListPos l_pos = r_list.GetHeadPos(); l_pos != nullptr; r_list.GetNext(l_pos)) {
            if (r_list.GetAtPos(l_pos) == a_pRecord) {
                CQDSLastSentIndex::Forget(Player(), a_pRecord);
                r_list.Remove(l_pos);
                delete a_pRecord;
                return;
            }
        }
    }
};

TEST_F(LastSentIndexTest, AnswersAsTheListDoesThroughRemovalsAndAdditions)
{
    // Ids out of order, one of them twice: the earlier record is the one the list answers.
    const std::vector<uint32_t> l_ids{0x700, 0x120, 0x455, 0x120, 0x001, 0x9ff};
    std::vector<CQDSLastUpdateObject*> l_records;
    for (const uint32_t l_nId : l_ids) {
        l_records.push_back(Record(l_nId));
    }
    const auto l_expectAsList = [&](const char* a_pWhen) {
        for (const uint32_t l_nId : {0x001u, 0x120u, 0x455u, 0x700u, 0x9ffu, 0x500u, 0u}) {
            EXPECT_EQ(CQDSLastSentIndex::Find(Player(), l_nId), Player()->GetLastSentObject(l_nId))
                << a_pWhen << ", object " << l_nId;
        }
    };
    l_expectAsList("without an index");
    {
        const CQDSLastSentIndex l_index(*Player());
        l_expectAsList("indexed");
        EXPECT_EQ(CQDSLastSentIndex::Find(Player(), 0x120), l_records[1]);
        // The first record of 0x120 goes: the second one answers; 0x455 goes: nothing does.
        Remove(l_records[1]);
        Remove(l_records[2]);
        EXPECT_EQ(CQDSLastSentIndex::Find(Player(), 0x120), l_records[3]);
        EXPECT_EQ(CQDSLastSentIndex::Find(Player(), 0x455), nullptr);
        // Added during the update: found in the list.
        CQDSLastUpdateObject* l_pAdded = Record(0x500);
        EXPECT_EQ(CQDSLastSentIndex::Find(Player(), 0x500), l_pAdded);
        l_expectAsList("after the changes");
        // A nested update of the same player builds no second index and changes nothing.
        {
            const CQDSLastSentIndex l_nested(*Player());
            l_expectAsList("nested");
        }
        l_expectAsList("after the nested one");
    }
    l_expectAsList("after the update");
    EXPECT_EQ(CQDSLastSentIndex::Find(nullptr, 0x700), nullptr);
}

}  // namespace
}  // namespace qdv::test
