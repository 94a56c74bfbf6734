// The own-creature comparisons and the character record: what each comparison collects, the
// record's parts as the decoder reads them back, and the copy that makes the next mask quiet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamerules/qdspell.h"
#include "updatefixture.h"

namespace qdv::test {
namespace {

class CharacterTest : public UpdateTest {
public:
    CharacterTest()
    {
        auto l_pSpells = std::make_unique<CQDSpellArray>();
        l_pSpells->m_nNumSpells = 50;
        l_pSpells->m_pSpells = std::make_unique<CQDSpell[]>(50);
        m_pRules->m_pSpellArray = std::move(l_pSpells);
        Stats().m_aClasses[0].m_nClass = 10;  // a preparing class
    }

    CQDSCreatureStats& Stats() { return *Creature().m_pStats; }
    std::vector<uint32_t> List(int a_nGroup, int a_nEntry = 0) { return *m_copy.ChangeList(a_nGroup, a_nEntry); }
    void Memorise(int a_nLevel, int a_nSlot, int32_t a_nSpell, int a_bReady, uint8_t a_nMeta)
    {
        auto& r_slots = Stats().m_aClasses[0].m_lstMemorizedSpells[a_nLevel];
        if (r_slots.size() <= static_cast<size_t>(a_nSlot)) {
            r_slots.resize(static_cast<size_t>(a_nSlot) + 1);
        }
        auto l_pSlot = std::make_unique<CQDSMemorizedSpell>();
        l_pSlot->m_nSpellId = a_nSpell;
        l_pSlot->m_bReady = a_bReady;
        l_pSlot->m_nMetaType = a_nMeta;
        r_slots[static_cast<size_t>(a_nSlot)] = std::move(l_pSlot);
    }
    // Records the full character state into the copy, as after a record.
    void Settle() { m_server.Message().CopyCharacterValues(&Creature(), &m_copy, &m_record, 0xffff); }
    WireDecoder Record(uint16_t a_nMask)
    {
        return Written([&](CQDSMessage& r_message) {
            r_message.WriteCharacterRecord(&Creature(), &m_copy, &m_record, a_nMask);
        });
    }
    static void Header(WireDecoder& r_wire, uint32_t a_oid, uint16_t a_nMask)
    {
        EXPECT_EQ(r_wire.Char(), 'I');
        EXPECT_EQ(r_wire.ObjectId(), a_oid);
        EXPECT_EQ(r_wire.Word(), a_nMask);
    }

    CQDSLastSentCharacter m_copy;
    CQDSLastSentObject m_record;
};

TEST_F(CharacterTest, KnownSpellsCollectAdditionsAtTheEndAndRemovalsAtTheStart)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> sent;
        std::vector<uint32_t> now;
        std::vector<uint32_t> added;
        std::vector<uint32_t> removed;
    };
    const Case l_cases[] = {
        {"gained at the end", {3, 4}, {3, 4, 7}, {7}, {}},
        {"lost the first", {3, 4, 7}, {4, 7}, {}, {3}},
        {"unchanged", {3, 4}, {3, 4}, {}, {}},
    };
    for (const Case& r_case : l_cases) {
        SCOPED_TRACE(r_case.name);
        m_copy.ClearKnownSpells();
        m_copy.ClearChangeLists();
        for (uint32_t l_nSpell : r_case.sent) {
            m_copy.AddKnownSpell(0, 1, l_nSpell);
        }
        Stats().m_aClasses[0].m_lstKnownSpells[1] = r_case.now;
        EXPECT_EQ(CQDSMessage::CollectKnownSpellChanges(&Creature(), &m_copy), r_case.added.empty() && r_case.removed.empty() ? 0 : 1);
        EXPECT_EQ(List(CQDSMessage::CHANGES_KNOWN_ADDED), r_case.added);
        EXPECT_EQ(List(CQDSMessage::CHANGES_KNOWN_REMOVED), r_case.removed);
    }
}

TEST_F(CharacterTest, MemorisedSlotsReportReadinessAndSpellsButNotMetamagicAlone)
{
    Memorise(2, 0, 5, 1, 0);
    Memorise(2, 1, 6, 1, 0);
    Settle();
    struct Case {
        const char* name;
        int slot;
        int32_t spell;
        int ready;
        uint8_t meta;
        size_t changes;
        size_t cleared;
    };
    const Case l_cases[] = {
        {"ready flag changed", 0, 5, 0, 0, 1, 0},
        {"metamagic alone", 0, 5, 1, 3, 0, 0},
        {"another spell", 1, 7, 1, 0, 1, 1},
    };
    for (const Case& r_case : l_cases) {
        SCOPED_TRACE(r_case.name);
        Memorise(2, r_case.slot, r_case.spell, r_case.ready, r_case.meta);
        m_copy.ClearChangeLists();
        CQDSMessage::CollectMemorizedSlotChanges(&Creature(), &m_copy);
        // A change travels as two words.
        EXPECT_EQ(List(CQDSMessage::CHANGES_SLOTS).size(), 2 * r_case.changes);
        EXPECT_EQ(List(CQDSMessage::CHANGES_SLOTS_CLEARED).size(), r_case.cleared);
        Memorise(2, r_case.slot, r_case.slot == 0 ? 5 : 6, 1, 0);
    }
}

TEST_F(CharacterTest, ASpellTheRulesDoNotKnowCountsAsAnEmptySlot)
{
    Memorise(2, 0, 5, 1, 0);
    Settle();
    // The table holds spells 0 to 49: 99 replaces a sent spell, which the client must forget.
    Memorise(2, 0, 99, 1, 0);
    m_copy.ClearChangeLists();
    EXPECT_EQ(CQDSMessage::CollectMemorizedSlotChanges(&Creature(), &m_copy), 1);
    EXPECT_TRUE(List(CQDSMessage::CHANGES_SLOTS).empty());
    EXPECT_EQ(List(CQDSMessage::CHANGES_SLOTS_CLEARED).size(), 1u);
    // Once that went out, the slot is quiet in every later update.
    Settle();
    for (int l_nUpdate = 0; l_nUpdate < 2; ++l_nUpdate) {
        m_copy.ClearChangeLists();
        EXPECT_EQ(CQDSMessage::CollectMemorizedSlotChanges(&Creature(), &m_copy), 0);
        EXPECT_EQ(m_server.Message().GetCharacterMask(&Creature(), &m_copy, &m_record) & 0x20, 0);
    }
}

TEST_F(CharacterTest, SpecialAbilityListThatGrewWritesItsNewLengthAndTheNewEntry)
{
    Stats().m_lstSpecialAbilities.Add({10, 1, 3});
    Stats().m_lstSpecialAbilities.Add({11, 1, 3});
    CQDSMessage::CopySpecialAbilities(&Creature(), &m_copy);
    Stats().m_lstSpecialAbilities.Add({12, 0, 9});
    EXPECT_EQ(CQDSMessage::CountSpecialAbilityChanges(&Creature(), &m_copy), 2);
    WireDecoder l_wire =
        Written([&](CQDSMessage& r_message) { r_message.WriteSpecialAbilityChanges(&Creature(), &m_copy); });
    EXPECT_EQ(l_wire.Word(), 2);
    EXPECT_EQ(l_wire.Char(), 'S');
    EXPECT_EQ(l_wire.Word(), 3);
    EXPECT_EQ(l_wire.Char(), 'U');
    EXPECT_EQ(l_wire.Word(), 2);
    EXPECT_FALSE(l_wire.Bit());
    EXPECT_EQ(l_wire.Byte(), 9);
    EXPECT_EQ(l_wire.Word(), 12);
    EXPECT_TRUE(l_wire.Finished());
}

TEST_F(CharacterTest, PerceptionInAnotherOrderCountsAsChanged)
{
    Creature().m_lstPerception.Add({0x100, CQDSPerceptionEntry::kSeen});
    Creature().m_lstPerception.Add({0x200, CQDSPerceptionEntry::kHeard});
    CQDSMessage::CopyPerceptionList(&Creature(), &m_copy);
    EXPECT_EQ(CQDSMessage::PerceptionListChanged(&Creature(), &m_copy), 0);
    // Concealment bits take no part.
    Creature().m_lstPerception[0].m_nFlags |= 0x04;
    EXPECT_EQ(CQDSMessage::PerceptionListChanged(&Creature(), &m_copy), 0);
    std::swap(Creature().m_lstPerception[0], Creature().m_lstPerception[1]);
    EXPECT_EQ(CQDSMessage::PerceptionListChanged(&Creature(), &m_copy), 1);
}

TEST_F(CharacterTest, ActionQueueMatchesOnIdTypeAndValueOnly)
{
    auto& r_queue = Creature().m_aQueueDisplay;
    r_queue[0] = {1, 3, -1, -1, {0.0f, 0.0f, 0.0f}, 0x300};
    r_queue[1] = {2, 5, -1, -1, {0.0f, 0.0f, 0.0f}, 0x300};
    CQDSMessage::CopyActionQueue(&Creature(), &m_copy);
    // A new target alone is a change, but it writes no entry.
    r_queue[0].m_oidTarget = 0x301;
    EXPECT_EQ(CQDSMessage::ActionQueueChanged(&Creature(), &m_copy), 1);
    WireDecoder l_quiet = Written([&](CQDSMessage& r_message) { r_message.WriteActionQueuePart(&Creature(), &m_copy); });
    EXPECT_EQ(l_quiet.Byte(), 0);

    r_queue[1] = {};                                           // group 2 gone
    r_queue[2] = {7, -1, 40, -1, {0.0f, 0.0f, 0.0f}, 0x302};   // a special action
    r_queue[3] = {8, 4, -1, 99, {1.0f, 2.0f, 3.0f}, 0x303};    // typed 4: target, location, value
    WireDecoder l_wire = Written([&](CQDSMessage& r_message) { r_message.WriteActionQueuePart(&Creature(), &m_copy); });
    EXPECT_EQ(l_wire.Byte(), 3);
    EXPECT_EQ(l_wire.Char(), 'D');
    EXPECT_EQ(l_wire.Short(), 5);
    EXPECT_EQ(l_wire.Short(), 2);
    EXPECT_EQ(l_wire.Char(), 'S');
    EXPECT_EQ(l_wire.Short(), 40);
    EXPECT_EQ(l_wire.Short(), 7);
    EXPECT_EQ(l_wire.ObjectId(), 0x302u);
    EXPECT_EQ(l_wire.Char(), 'A');
    EXPECT_EQ(l_wire.Short(), 4);
    EXPECT_EQ(l_wire.Short(), 8);
    EXPECT_EQ(l_wire.ObjectId(), 0x303u);
    EXPECT_EQ(l_wire.Dword(), 0x3f800000u);
    EXPECT_EQ(l_wire.Dword(), 0x40000000u);
    EXPECT_EQ(l_wire.Dword(), 0x40400000u);
    EXPECT_EQ(l_wire.Dword(), 99u);
    EXPECT_TRUE(l_wire.Finished());
}

TEST_F(CharacterTest, BonusFeatsTravelAsBAndX)
{
    Stats().m_lstFeats.Add(4);
    Settle();
    Stats().m_lstBonusFeats.Add(9);
    EXPECT_EQ(CQDSMessage::FeatListsChanged(&Creature(), &m_copy), 1);
    WireDecoder l_gained = Record(0x4);
    Header(l_gained, Creature().m_idSelf, 0x4);
    EXPECT_EQ(l_gained.Word(), 1);
    EXPECT_EQ(l_gained.Char(), 'B');
    EXPECT_EQ(l_gained.Word(), 9);
    EXPECT_EQ(l_gained.Word(), 0);
    EXPECT_TRUE(l_gained.Finished());
    Settle();
    EXPECT_EQ(CQDSMessage::FeatListsChanged(&Creature(), &m_copy), 0);
    Stats().m_lstBonusFeats.RemoveAt(0);
    WireDecoder l_lost = Record(0x4);
    Header(l_lost, Creature().m_idSelf, 0x4);
    EXPECT_EQ(l_lost.Word(), 1);
    EXPECT_EQ(l_lost.Char(), 'X');
    EXPECT_EQ(l_lost.Word(), 9);
}

TEST_F(CharacterTest, AHeavyLoadIsNotResentEveryUpdate)
{
    Creature().m_nCarriedWeight = 40000;
    Creature().m_nGold = 12;
    WireDecoder l_wire = Record(0x1);
    Header(l_wire, Creature().m_idSelf, 0x1);
    l_wire.Short();
    EXPECT_EQ(l_wire.Dword(), 12u);
    EXPECT_EQ(l_wire.Dword(), 40000u);
    // A creature that cannot level up ends the part with the bit 0.
    EXPECT_FALSE(l_wire.Bit());
    EXPECT_TRUE(l_wire.Finished());
    Settle();
    EXPECT_EQ(m_server.Message().GetCharacterMask(&Creature(), &m_copy, &m_record) & 0x1, 0);
    Creature().m_nGold = 13;
    EXPECT_EQ(m_server.Message().GetCharacterMask(&Creature(), &m_copy, &m_record) & 0x1, 1);
}

TEST_F(CharacterTest, ARecountToAnotherWeightSendsTheWeightPartOnce)
{
    Settle();
    // The weight went up and came back to the sent value between two updates: the copy's weight
    // matches, yet the client is told again.
    Creature().m_nCarriedWeight = 7;
    Creature().UpdateEncumbranceState(0);
    EXPECT_EQ(Creature().m_nCarriedWeight, 0);
    EXPECT_EQ(m_server.Message().GetCharacterMask(&Creature(), &m_copy, &m_record) & 0x1, 1);
    Settle();
    EXPECT_EQ(Creature().m_bWeightChanged, 0);
    EXPECT_EQ(m_server.Message().GetCharacterMask(&Creature(), &m_copy, &m_record) & 0x1, 0);
    // A recount that finds the same weight reports nothing.
    Creature().UpdateEncumbranceState(0);
    EXPECT_EQ(m_server.Message().GetCharacterMask(&Creature(), &m_copy, &m_record) & 0x1, 0);
}

TEST_F(CharacterTest, TheFirstRecordCarriesTheFullMaskAndTheNextNothing)
{
    m_server.Message().CreateWriteMessage(64, kPlayer);
    // The client must know the creature first.
    auto* l_pRecord = new CQDSLastSentObject();
    l_pRecord->m_nObjectId = Creature().m_idSelf;
    Player()->m_lstLastUpdateObjects.AddTail(l_pRecord);
    m_server.Message().WriteOwnCharacter(Player());
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    ASSERT_EQ(m_server.Message().GetWriteMessage(&l_pBytes, &l_nSize), 1);
    WireDecoder l_wire(std::vector<uint8_t>(l_pBytes, l_pBytes + l_nSize));
    Header(l_wire, Creature().m_idSelf, CQDSMessage::kFirstCharacterMask);
    CQDSLastSentCharacter* l_pCopy = Player()->GetLastSentCharacter();
    ASSERT_NE(l_pCopy, nullptr);
    // The parts the first mask leaves out follow in the next record; then nothing is due.
    const uint16_t l_nSecond = m_server.Message().GetCharacterMask(&Creature(), l_pCopy, l_pRecord);
    EXPECT_EQ(l_nSecond & CQDSMessage::kFirstCharacterMask, 0);
    m_server.Message().CopyCharacterValues(&Creature(), l_pCopy, l_pRecord, l_nSecond);
    EXPECT_EQ(m_server.Message().GetCharacterMask(&Creature(), l_pCopy, l_pRecord), 0);
}

// The explored map of a 10 x 10 area: 13 bytes; the encoding follows how many tiles changed.
class ExploredMapTest : public CharacterTest {
public:
    ExploredMapTest()
    {
        Area().m_nWidth = 10;
        Area().m_nHeight = 10;
        Area().m_nExploreBytes = 13;
        Creature().m_aExploredAreas.Add(Area().m_idSelf);
        Creature().m_lstExploredBlocks.push_back(std::make_unique<uint8_t[]>(CQDSCreature::kExploredBlock));
        CQDSMessage::ExploredMapChanged(&Creature(), &m_copy);
    }
    uint8_t* Block() { return Creature().m_lstExploredBlocks.back().get(); }
    // The two leading bits of the part.
    std::pair<bool, bool> Kind(WireDecoder& r_wire)
    {
        Header(r_wire, Creature().m_idSelf, 0x200);
        const bool l_bFirst = r_wire.Bit();
        return {l_bFirst, r_wire.Bit()};
    }
};

TEST_F(ExploredMapTest, FewChangesSendTheTilesManySendTheMap)
{
    // Bytes past the area's map length are never read.
    Block()[20] = 0xff;
    // 10 tiles is 10 %: still the list of tiles.
    Block()[0] = 0xff;
    Block()[1] = 0x03;
    WireDecoder l_few = Record(0x200);
    EXPECT_EQ(Kind(l_few), std::make_pair(false, false));
    EXPECT_EQ(l_few.Dword(), 10u);
    EXPECT_TRUE(l_few.Bit());
    l_few.Byte();
    l_few.Byte();

    // 11 tiles: the whole map.
    Block()[1] = 0x07;
    WireDecoder l_more = Record(0x200);
    EXPECT_EQ(Kind(l_more), std::make_pair(false, true));
    EXPECT_EQ(l_more.Byte(), 13);
}

TEST_F(ExploredMapTest, NinetyPercentSendsTheSetTilesOnlyWhenSomeWereCleared)
{
    for (int j = 0; j < 12; ++j) {
        Block()[j] = 0xff;
    }
    Block()[12] = 0x0f;  // 100 tiles set, every one a change
    WireDecoder l_all = Record(0x200);
    EXPECT_EQ(Kind(l_all), std::make_pair(true, false));
    EXPECT_EQ(l_all.Dword(), 0u);
    EXPECT_TRUE(l_all.Finished());

    CQDSMessage::CopyExploredMap(&Creature(), &m_copy);
    EXPECT_EQ(CQDSMessage::ExploredMapChanged(&Creature(), &m_copy), 0);
    // The area is explored and forgotten again: 90 tiles cleared, 10 still set.
    for (int j = 0; j < 12; ++j) {
        Block()[j] = 0;
    }
    Block()[12] = 0x0f;
    Block()[0] = 0x3f;
    WireDecoder l_cleared = Record(0x200);
    EXPECT_EQ(Kind(l_cleared), std::make_pair(true, false));
    EXPECT_EQ(l_cleared.Dword(), 10u);
}

TEST_F(ExploredMapTest, ATileClearedBesideSetTilesOfItsByteCountsAsCleared)
{
    // The client last had tile 0 explored; now it is forgotten while its byte's other tiles and
    // the rest of the map became explored: 100 changes, one of them a clearing.
    m_copy.m_pExploredMap[0] = 0x01;
    Block()[0] = 0xfe;
    for (int j = 1; j < 12; ++j) {
        Block()[j] = 0xff;
    }
    Block()[12] = 0x0f;
    WireDecoder l_wire = Record(0x200);
    EXPECT_EQ(Kind(l_wire), std::make_pair(true, false));
    ASSERT_EQ(l_wire.Dword(), 99u) << "a clearing makes the set tiles travel";
    for (int i = 0; i < 99; ++i) {
        l_wire.Byte();
        l_wire.Byte();
    }
    EXPECT_TRUE(l_wire.Finished());
}

TEST_F(ExploredMapTest, ACopyOfAnotherAreaIsClearedFirst)
{
    Block()[0] = 1;
    CQDSMessage::CopyExploredMap(&Creature(), &m_copy);
    EXPECT_EQ(CQDSMessage::ExploredMapChanged(&Creature(), &m_copy), 0);
    // The copy still holds the map of the area the creature came from.
    m_copy.m_oidExploredArea = Area().m_idSelf + 1;
    EXPECT_EQ(CQDSMessage::ExploredMapChanged(&Creature(), &m_copy), 1);
    EXPECT_EQ(m_copy.m_oidExploredArea, Area().m_idSelf);
}

}  // namespace
}  // namespace qdv::test
