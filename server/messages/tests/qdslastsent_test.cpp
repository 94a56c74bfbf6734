// The per-player memory itself and the lists it keeps by difference: start values and resets of
// the containers, bounded accessors, the effect-icon walk with its send-flag filter, the quick-bar
// uses block and the localized-text test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "updatefixture.h"

namespace qdv::test {
namespace {

// The first tests work on the record classes alone; later ones take the UpdateTest fixture, which
// gives them a player and creatures. Effect icons and quick-bar uses both go through one cycle:
// ask whether anything differs, write the difference into a message, decode the bytes again and
// compare them with plain values. They differ in who brings the copy up to date. For icons the
// copy is refreshed by a separate CopyEffectIcons call after writing, while writing the quick-bar
// block refreshes its record itself, so a second write finds nothing to send.
TEST(LastSentInventoryTest, StartValuesResetsAndListsOutOfRange)
{
    CQDSLastSentInventory l_sent;
    for (int i = 0; i < CQDSLastSentInventory::kEquipmentSlots; ++i) {
        EXPECT_EQ(l_sent.m_aEquipmentIds[i], QD_OBJECT_INVALID);
        EXPECT_EQ(l_sent.m_aEquipmentWords[i], -1);
    }
    EXPECT_EQ(l_sent.m_nStoreCategory, 255);
    // Runs one step past both ends of the four lists. The id is built from k + 1, so list 0 gets
    // 0x101 and list 3 gets 0x104; an append for -1 or 4 that landed in a real list would show as
    // a count of 2 or as a foreign id.
    for (int k = -1; k <= 4; ++k) {
        l_sent.Append(k, 0x100u + static_cast<uint32_t>(k + 1), 1, 2, 3, 4);
    }
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(l_sent.GetCount(k), 1) << k;
        EXPECT_EQ(l_sent.GetId(k, 0), 0x100u + static_cast<uint32_t>(k + 1)) << k;
        EXPECT_EQ(l_sent.GetId(k, 1), QD_OBJECT_INVALID) << "at the end";
        EXPECT_EQ(l_sent.GetPrevious(k, 0), nullptr);
    }
    // A list number outside 0 to 3 reads as an empty list, and removing from it has to return
    // without touching the others.
    for (int k : {-1, 4}) {
        EXPECT_EQ(l_sent.GetCount(k), 0) << k;
        EXPECT_EQ(l_sent.GetFirst(k), nullptr) << k;
        l_sent.RemoveAt(k, 0);
    }
    // List 1 does hold id 0x102 at this position, so the null comes from there being no object
    // behind the id and not from an empty list.
    EXPECT_EQ(l_sent.GetItem(1, 0), nullptr) << "no such item";
    // These fields are moved away from their start values first; otherwise the checks after the
    // resets would pass even if nothing were reset.
    l_sent.m_nContainerPageCount = 3;
    l_sent.m_nStorePageCount = 4;
    l_sent.m_nStoreCategory = 2;
    l_sent.m_aEquipmentIds[3] = 0x55;
    // Between them the two list calls empty lists 0 and 3, put both page counts back to 1 and the
    // category back to 255. List 1 must come through untouched.
    l_sent.ClearContainerList();
    l_sent.ClearStoreList();
    l_sent.ResetEquipment();
    EXPECT_EQ(l_sent.GetCount(0), 0);
    EXPECT_EQ(l_sent.GetCount(3), 0);
    EXPECT_EQ(l_sent.GetCount(1), 1) << "the inventory list stays";
    EXPECT_EQ(l_sent.m_nContainerPageCount, 1);
    EXPECT_EQ(l_sent.m_nStorePageCount, 1);
    EXPECT_EQ(l_sent.m_nStoreCategory, 255);
    EXPECT_EQ(l_sent.m_aEquipmentIds[3], QD_OBJECT_INVALID);
    // Position 5 is past the single entry, so the call has to leave the count at 1; only the
    // removal at position 0 takes it to 0.
    l_sent.RemoveAt(1, 5);
    EXPECT_EQ(l_sent.GetCount(1), 1);
    l_sent.RemoveAt(1, 0);
    EXPECT_EQ(l_sent.GetCount(1), 0);
}

TEST(LastSentCharacterTest, ReadsBeyondTheArraysGiveTheirDefaultsAndWritesAreIgnored)
{
    CQDSLastSentCharacter l_sent;
    // Row 2, slot 9 is the last cell of the table. The three writes after it each miss by one
    // step: a row too many, a slot too many, a row below zero.
    l_sent.SetUses(2, 9, 7);
    l_sent.SetUses(3, 0, 7);
    l_sent.SetUses(0, 10, 7);
    l_sent.SetUses(-1, 0, 7);
    EXPECT_EQ(l_sent.GetUses(2, 9), 7);
    EXPECT_EQ(l_sent.GetUses(3, 0), 0);
    EXPECT_EQ(l_sent.GetUses(0, 10), 0);
    l_sent.ResetUses();
    EXPECT_EQ(l_sent.GetUses(2, 9), 0);

    // A spell added under 3 is dropped, and reading it back gives -1, the same answer as reading
    // past the end of a real list. For uses the default is 0 instead.
    l_sent.AddKnownSpell(1, 3, 44);
    l_sent.AddKnownSpell(3, 3, 45);
    EXPECT_EQ(l_sent.GetKnownSpell(1, 3, 0), 44);
    EXPECT_EQ(l_sent.GetKnownSpell(1, 3, 1), -1);
    EXPECT_EQ(l_sent.GetKnownSpell(3, 3, 0), -1);
    l_sent.ClearKnownSpells();
    EXPECT_EQ(l_sent.GetKnownSpellCount(1, 3), 0);

    // Three slots make 0 to 2 valid. Slot 2 is empty and slot 3 does not exist, yet both read as
    // -1, so a caller cannot tell the two apart by the value.
    l_sent.ResizeMemorisedSlots(0, 1, 3);
    EXPECT_EQ(l_sent.GetMemorisedSpell(0, 1, 2), -1) << "an empty slot";
    EXPECT_EQ(l_sent.GetMemorisedSpell(0, 1, 3), -1) << "beyond the slots";
    // Slot 5 is out of range but slot 1 is not, so a result of 0 does not by itself mean a bad
    // index.
    EXPECT_EQ(l_sent.SetMemorisedSpell(0, 1, 5, CQDSSentMemorisedSpell{1, 1, 0, 0}), 0);
    EXPECT_EQ(l_sent.SetMemorisedSpell(0, 1, 1, CQDSSentMemorisedSpell{1, 1, 0, 0}), 0) << "no rules, no spell";

    // An assertion and not an expectation, because the next line writes through the pointer. The
    // valid range is 0 to 3 by 0 to 2, and clearing empties the lists but leaves them reachable.
    ASSERT_NE(l_sent.ChangeList(3, 2), nullptr);
    l_sent.ChangeList(3, 2)->push_back(9);
    EXPECT_EQ(l_sent.ChangeList(4, 0), nullptr);
    EXPECT_EQ(l_sent.ChangeList(0, 3), nullptr);
    l_sent.ClearChangeLists();
    EXPECT_TRUE(l_sent.ChangeList(3, 2)->empty());

    for (const CQDSSentActionEntry& r_entry : l_sent.m_aActionEntries) {
        EXPECT_EQ(r_entry.m_nId, -1);
        EXPECT_EQ(r_entry.m_nValue, -1);
        EXPECT_EQ(r_entry.m_oidTarget, QD_OBJECT_INVALID);
    }
}

TEST(LastSentCharacterTest, TheExploredMapCopyStaysWithinBothBuffers)
{
    CQDSLastSentCharacter l_sent;
    EXPECT_EQ(l_sent.m_pExploredMap, nullptr);
    const uint8_t l_aNone[4] = {1, 2, 3, 4};
    l_sent.CopyExploredMap(l_aNone, 4);  // nothing allocated: nothing written
    l_sent.AllocateExploredMap();
    // Allocating gives a buffer but ties it to no area; that takes the bind below.
    EXPECT_EQ(l_sent.m_oidExploredArea, QD_OBJECT_INVALID);
    std::vector<uint8_t> l_long(300, 0xab);
    // The source has 300 bytes, so the length of the copy has to be limited by the map's own
    // buffer and not by the source.
    l_sent.CopyExploredMap(l_long.data(), l_long.size());
    EXPECT_EQ(l_sent.m_pExploredMap[127], 0xab);
    // Binding also zeroes the bytes: 127 goes from 0xab to 0. Left as they were, tiles explored in
    // the former area would pass for ones already sent in the new one.
    l_sent.BindExploredMap(0x44);
    EXPECT_EQ(l_sent.m_oidExploredArea, 0x44u);
    EXPECT_EQ(l_sent.m_pExploredMap[127], 0) << "a new area starts unexplored";
    // A small area's map is shorter than the copy: only its bytes are read.
    const std::vector<uint8_t> l_short(5, 0xcd);
    // Bytes 0 to 4 take the new value, while byte 5 keeps the 0 that binding gave it.
    l_sent.CopyExploredMap(l_short.data(), l_short.size());
    EXPECT_EQ(l_sent.m_pExploredMap[4], 0xcd);
    EXPECT_EQ(l_sent.m_pExploredMap[5], 0);
    l_sent.FreeExploredMap();
    EXPECT_EQ(l_sent.m_pExploredMap, nullptr);
    EXPECT_EQ(l_sent.m_oidExploredArea, QD_OBJECT_INVALID);
}

TEST(LastSentObjectTest, TheQuickBarCopyStartsUnsent)
{
    CQDSLastSentObject l_record;
    EXPECT_EQ(l_record.m_nObjectId, QD_OBJECT_INVALID);
    EXPECT_EQ(l_record.m_fAnimationSpeed, 1.0f);
    EXPECT_EQ(l_record.m_pQuickbar, nullptr);
    // The copy is made on first request. The second request returns the same pointer, so pointers
    // taken earlier stay good and values already recorded are not lost.
    CQDSSentQuickbarSlot* l_pCopy = l_record.CreateQuickbarCopy();
    ASSERT_NE(l_pCopy, nullptr);
    EXPECT_EQ(l_record.CreateQuickbarCopy(), l_pCopy) << "made once";
    EXPECT_EQ(l_pCopy[35].m_oidItem, QD_OBJECT_INVALID);
    // 255 cannot be confused with property 0, which a real button can carry, as the potions in the
    // quick-bar test do.
    EXPECT_EQ(l_pCopy[35].m_nPropertyValue, 255u);
    EXPECT_EQ(l_pCopy[35].m_nUses, 0);
}

TEST_F(UpdateTest, ThePlayersCharacterCopyIsMadeAfreshAndGoesWithItsCreature)
{
    EXPECT_EQ(Player()->GetLastSentCharacter(), nullptr);
    CQDSLastSentCharacter* l_pFirst = Player()->CreateLastSentCharacter();
    ASSERT_NE(l_pFirst, nullptr);
    l_pFirst->SetUses(1, 1, 4);
    // The second call replaces the first copy, so l_pFirst is not used from here on. The proof is
    // the use count, 4 before and 0 now; comparing addresses would prove little, as an allocator
    // may hand out the same one again.
    CQDSLastSentCharacter* l_pSecond = Player()->CreateLastSentCharacter();
    EXPECT_EQ(Player()->GetLastSentCharacter(), l_pSecond);
    EXPECT_EQ(l_pSecond->GetUses(1, 1), 0);
    // The copy describes one creature, so giving the player another must drop it; kept, it would
    // hide differences of the new creature.
    Player()->SetGameObject(NewCreature());
    EXPECT_EQ(Player()->GetLastSentCharacter(), nullptr);
}

// ---- Effect icons ----

class EffectIconTest : public UpdateTest {
public:
    CQDSCreature* m_pCreature = nullptr;
    EffectIconTest() { m_pCreature = NewCreature(); }
    // Replaces the creature's whole icon list. Each entry is given as icon id, expiring flag and
    // send flag, so {8, 1, 1} is icon 8, expiring and flagged for sending.
    void Icons(std::initializer_list<CQDSEffectIcon> a_icons)
    {
        m_pCreature->m_lstEffectIcons.SetSize(0);
        for (const CQDSEffectIcon& r_icon : a_icons) {
            m_pCreature->m_lstEffectIcons.Add(r_icon);
        }
    }
    // Turns the copy into plain pairs that can be compared whole with an expected list.
    static std::vector<std::pair<int, uint32_t>> Entries(const CTavArrayList<CQDSSheetListEntry>& a_lstCopy)
    {
        std::vector<std::pair<int, uint32_t>> l_out;
        for (int32_t i = 0; i < a_lstCopy.num; ++i) {
            l_out.emplace_back(a_lstCopy[i].m_nId, a_lstCopy[i].m_nValue);
        }
        return l_out;
    }
    struct Difference {
        std::vector<uint8_t> removed;
        std::vector<std::pair<uint8_t, bool>> added;
        bool finished = false;
    };
    // Hides the fixture's function of the same name, which is why the call inside has to be
    // qualified. The copy is taken as const: writing a difference does not refresh it.
    Difference Written(const CTavArrayList<CQDSSheetListEntry>& a_lstCopy, int a_bAll)
    {
        WireDecoder l_in = UpdateTest::Written([&](CQDSMessage& r_message) {
            CQDSMessage::WriteEffectIconDifference(r_message, m_pCreature, a_lstCopy, a_bAll);
        });
        Difference l_out;
        // The block is a count byte with that many removed ids, then a count byte with an id byte
        // and one bit per addition. The check for failure ends the loop on a short message, where
        // the count would otherwise go on yielding entries that were never sent.
        for (uint8_t i = 0, n = l_in.Byte(); i < n && !l_in.Failed(); ++i) {
            l_out.removed.push_back(l_in.Byte());
        }
        for (uint8_t i = 0, n = l_in.Byte(); i < n && !l_in.Failed(); ++i) {
            // Read in a statement of its own because the order in which call arguments are
            // evaluated is not fixed, and the id comes before the bit in the message.
            const uint8_t l_nId = l_in.Byte();
            l_out.added.emplace_back(l_nId, l_in.Bit());
        }
        l_out.finished = l_in.Finished();
        return l_out;
    }
};

TEST_F(EffectIconTest, AChangedValueIsARemovalAndAnAdditionOfTheSameIcon)
{
    // Against an empty copy all three icons are additions, and the bit carries the expiring flag:
    // false, false, true.
    Icons({{3, 0, 1}, {5, 0, 1}, {8, 1, 1}});
    CTavArrayList<CQDSSheetListEntry> l_lstCopy;
    EXPECT_EQ(CQDSMessage::EffectIconsDiffer(m_pCreature, l_lstCopy, 0), 1);
    Difference l_first = Written(l_lstCopy, 0);
    EXPECT_TRUE(l_first.finished);
    EXPECT_TRUE(l_first.removed.empty());
    EXPECT_EQ(l_first.added, (std::vector<std::pair<uint8_t, bool>>{{3, false}, {5, false}, {8, true}}));
    CQDSMessage::CopyEffectIcons(m_pCreature, l_lstCopy, 0);
    EXPECT_EQ(CQDSMessage::EffectIconsDiffer(m_pCreature, l_lstCopy, 0), 0);

    // Only icon 5 changes, from 0 to 1. It is written as removal 5 and addition (5, true), while 3
    // and 8 match the copy and are left out.
    m_pCreature->m_lstEffectIcons[1].m_bExpiring = 1;
    EXPECT_EQ(CQDSMessage::EffectIconsDiffer(m_pCreature, l_lstCopy, 0), 1);
    const Difference l_change = Written(l_lstCopy, 0);
    EXPECT_EQ(l_change.removed, (std::vector<uint8_t>{5}));
    EXPECT_EQ(l_change.added, (std::vector<std::pair<uint8_t, bool>>{{5, true}}));
    CQDSMessage::CopyEffectIcons(m_pCreature, l_lstCopy, 0);
    EXPECT_EQ(Entries(l_lstCopy), (std::vector<std::pair<int, uint32_t>>{{3, 0}, {5, 1}, {8, 1}}));
}

TEST_F(EffectIconTest, RemovedAndSurplusIconsAreWrittenAsRemovals)
{
    CTavArrayList<CQDSSheetListEntry> l_lstCopy;
    Icons({{3, 0, 1}, {5, 0, 1}, {8, 0, 1}});
    CQDSMessage::CopyEffectIcons(m_pCreature, l_lstCopy, 0);
    // Icon 8 moves from the third place to the second, but the walk goes by id, so only 5 is
    // written as removed.
    Icons({{3, 0, 1}, {8, 0, 1}});
    EXPECT_EQ(CQDSMessage::EffectIconsDiffer(m_pCreature, l_lstCopy, 0), 1);
    EXPECT_EQ(Written(l_lstCopy, 0).removed, (std::vector<uint8_t>{5}));
    CQDSMessage::CopyEffectIcons(m_pCreature, l_lstCopy, 0);
    EXPECT_EQ(Entries(l_lstCopy), (std::vector<std::pair<int, uint32_t>>{{3, 0}, {8, 0}}));
    // With no icons left, the entries still in the copy are surplus and both become removals;
    // copying then shrinks the list to 0.
    Icons({});
    const Difference l_gone = Written(l_lstCopy, 0);
    EXPECT_EQ(l_gone.removed, (std::vector<uint8_t>{3, 8}));
    EXPECT_TRUE(l_gone.added.empty());
    CQDSMessage::CopyEffectIcons(m_pCreature, l_lstCopy, 0);
    EXPECT_EQ(l_lstCopy.num, 0);
}

TEST_F(EffectIconTest, AnIconNotFlaggedForSendingCountsOnlyWithAll)
{
    Icons({{3, 0, 0}, {5, 0, 1}});
    CTavArrayList<CQDSSheetListEntry> l_lstCopy;
    CQDSMessage::CopyEffectIcons(m_pCreature, l_lstCopy, 0);
    EXPECT_EQ(Entries(l_lstCopy), (std::vector<std::pair<int, uint32_t>>{{5, 0}}));
    EXPECT_EQ(CQDSMessage::EffectIconsDiffer(m_pCreature, l_lstCopy, 0), 0);
    // Icon 3 is not flagged, so a change to it makes no difference and the written block has two
    // zero counts.
    m_pCreature->m_lstEffectIcons[0].m_bExpiring = 1;
    EXPECT_EQ(CQDSMessage::EffectIconsDiffer(m_pCreature, l_lstCopy, 0), 0);
    const Difference l_filtered = Written(l_lstCopy, 0);
    EXPECT_TRUE(l_filtered.removed.empty() && l_filtered.added.empty());

    // The copy was made with the filter, so asking without it reports icon 3 as new. Comparing,
    // writing and copying therefore have to use the same setting.
    EXPECT_EQ(CQDSMessage::EffectIconsDiffer(m_pCreature, l_lstCopy, 1), 1);
    CQDSMessage::CopyEffectIcons(m_pCreature, l_lstCopy, 1);
    EXPECT_EQ(Entries(l_lstCopy), (std::vector<std::pair<int, uint32_t>>{{3, 1}, {5, 0}}));
}

// ---- Quick-bar uses ----

class QuickbarTest : public UpdateTest {
public:
    QuickbarTest()
    {
        Creature().m_pQuickBar = std::make_unique<CQDSQuickBarButton[]>(CQDSCreature::kQuickBarButtons);
    }
    // Puts a new item on the given slot of the bar. The fixture owns the item, so the returned
    // pointer is good only while m_items holds it.
    CQDSItem* OnSlot(int a_nSlot, int32_t a_nStack, int32_t a_nProperty)
    {
        CQDSItem* l_pItem = NewItem(kSimple);
        l_pItem->m_nStackSize = a_nStack;
        CQDSQuickBarButton& r_button = Creature().m_pQuickBar[a_nSlot];
        r_button.m_nType = 1;
        r_button.m_oidItem = l_pItem->m_idSelf;
        r_button.m_nParameter = a_nProperty;
        return l_pItem;
    }
    struct Block {
        char letters[2] = {};
        std::vector<std::tuple<uint8_t, uint8_t, uint32_t, uint8_t, uint16_t>> slots;
        bool finished = false;
    };
    // Writes the block and reads it back: two letters, a slot count, then for each slot its
    // number, type, item id, property and 16-bit uses. Writing also updates m_record, so calling
    // this twice without a change in between gives an empty second block.
    Block Write()
    {
        WireDecoder l_in = Written([&](CQDSMessage& r_message) {
            CQDSMessage::WriteQuickbarUses(r_message, &Creature(), &m_record);
        });
        Block l_out;
        l_out.letters[0] = static_cast<char>(l_in.Char());
        l_out.letters[1] = static_cast<char>(l_in.Char());
        for (uint8_t i = 0, n = l_in.Byte(); i < n && !l_in.Failed(); ++i) {
            const uint8_t l_nSlot = l_in.Byte();
            const uint8_t l_nType = l_in.Byte();
            const uint32_t l_oidItem = l_in.ObjectId();
            const uint8_t l_nProperty = l_in.Byte();
            l_out.slots.emplace_back(l_nSlot, l_nType, l_oidItem, l_nProperty, l_in.Word());
        }
        l_out.finished = l_in.Finished();
        return l_out;
    }
    // Kept between the writes of one test, since it is what the next write is compared with.
    CQDSLastSentObject m_record;
};

TEST_F(QuickbarTest, ChangedUsesAreWrittenAndADestroyedItemIsSkipped)
{
    CQDSItem* l_pPotions = OnSlot(2, 5, 0);
    CQDSItem* l_pWand = OnSlot(7, 1, 0x10001);
    CQDItemProperty l_property;
    l_property.m_nPropertyName = CQDSItem::kPropertyCastSpell;
    l_property.m_nCostValue = 1;  // single use: the stack counts
    l_pWand->m_lstActiveProperties.Add(l_property);
    l_property.m_nCostValue = 5;  // charges: the uses left count
    l_pWand->m_lstActiveProperties.Add(l_property);
    l_pWand->m_lstActiveProperties[1].m_bUseable = 1;
    l_pWand->m_nCharges = 10;
    const uint16_t l_nWandUses = static_cast<uint16_t>(l_pWand->GetUsesAvailable(1));
    // The wand's stack is 1, so a use count of 1 would not show whether the stack or the charges
    // had been sent.
    ASSERT_NE(l_nWandUses, 1);

    // Asking does not refresh the record: the block written next still holds both slots, and only
    // after it does the answer turn to 0.
    EXPECT_EQ(CQDSMessage::QuickbarUsesChanged(&Creature(), &m_record), 1);
    Block l_first = Write();
    ASSERT_TRUE(l_first.finished);
    EXPECT_EQ(std::string(l_first.letters, 2), "GQ");
    ASSERT_EQ(l_first.slots.size(), 2u);
    EXPECT_EQ(l_first.slots[0], std::make_tuple(uint8_t{2}, uint8_t{1}, l_pPotions->m_idSelf, uint8_t{0}, uint16_t{5}));
    EXPECT_EQ(l_first.slots[1], std::make_tuple(uint8_t{7}, uint8_t{1}, l_pWand->m_idSelf, uint8_t{1}, l_nWandUses));
    EXPECT_EQ(CQDSMessage::QuickbarUsesChanged(&Creature(), &m_record), 0);
    EXPECT_TRUE(Write().slots.empty());

    l_pPotions->m_nStackSize = 4;
    EXPECT_EQ(CQDSMessage::QuickbarUsesChanged(&Creature(), &m_record), 1);
    // The potions are gone before the next update: the slot is not counted and keeps its copy.
    const uint32_t l_oidPotions = l_pPotions->m_idSelf;
    // Destroys the item by erasing its owner. l_pPotions dangles afterwards, which is why its id
    // was read beforehand.
    m_items.erase(std::find_if(m_items.begin(), m_items.end(), [&](auto& p) { return p.get() == l_pPotions; }));
    EXPECT_EQ(CQDSMessage::QuickbarUsesChanged(&Creature(), &m_record), 0);
    EXPECT_TRUE(Write().slots.empty());
    // The copy still says 5 and not 4, because the change to 4 was never written before the item
    // went.
    EXPECT_EQ(m_record.m_pQuickbar[2].m_oidItem, l_oidPotions);
    EXPECT_EQ(m_record.m_pQuickbar[2].m_nUses, 5);

    // A stack the 16-bit uses field cannot carry shows 0 uses.
    CQDSItem* l_pArrows = OnSlot(9, 70000, 0);
    // 70000 is above 65535; cut to 16 bits it would read as 4464, a wrong but believable number.
    // Slots 2 and 7 have nothing new, so slot 9 stands alone.
    Block l_arrows = Write();
    ASSERT_EQ(l_arrows.slots.size(), 1u);
    EXPECT_EQ(l_arrows.slots[0], std::make_tuple(uint8_t{9}, uint8_t{1}, l_pArrows->m_idSelf, uint8_t{0}, uint16_t{0}));
}

// ---- Localized text ----

TEST_F(UpdateTest, ALocalizedStringHasTextByTheLanguagesItHolds)
{
    // Player 2 is admitted with language 2, so the same text can give different answers for the
    // two players.
    m_server.Admit(2, "Dora", true, false, false, 2);
    auto l_make = [](std::initializer_list<std::pair<int, const char*>> a_entries, int32_t a_nRef) {
        CTavLocString l_text;
        for (const auto& [l_nLanguage, l_pText] : a_entries) {
            l_text.AddString(l_nLanguage, CTavString(l_pText));
        }
        l_text.m_nStringRef = a_nRef;
        return l_text;
    };
    // An entry in the player's own language decides, even when it is empty: {0: "", 2: "Tuer"}
    // gives 0 for player 1. Without such an entry, text in another language counts, and so does a
    // string reference other than -1.
    const struct {
        const char* name;
        int32_t player;
        CTavLocString text;
        int expected;
    } l_aCases[] = {
        {"own language", 1, l_make({{0, "Door"}}, -1), 1},
        {"own language empty", 1, l_make({{0, ""}, {2, "Tuer"}}, -1), 0},
        {"another language only", 1, l_make({{2, "Tuer"}}, -1), 1},
        {"another language, empty", 1, l_make({{2, ""}}, -1), 0},
        {"talk-table reference only", 1, l_make({}, 44), 1},
        {"nothing at all", 1, l_make({}, -1), 0},
        {"the player's language first", 2, l_make({{0, "Door"}, {2, ""}}, -1), 0},
        {"language 0 for another player", 2, l_make({{3, ""}, {0, "Door"}}, -1), 1},
    };
    for (const auto& r_case : l_aCases) {
        // HasLocStringText is not told the player; it goes by the one the message was begun for,
        // so a message is begun for each case.
        m_server.Message().CreateWriteMessage(16, r_case.player);
        EXPECT_EQ(m_server.Message().HasLocStringText(r_case.text, 0), r_case.expected) << r_case.name;
    }
}

}  // namespace
}  // namespace qdv::test
