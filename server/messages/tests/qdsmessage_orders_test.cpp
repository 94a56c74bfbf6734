// The Input orders of spells, items, pause and associates: what reaches the creature, what is
// refused with which feedback, and what the log names.
#include <memory>
#include <string>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdplayoptions.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "inputfixture.h"
#include "serverobject/gameeffect.h"
#include "serverapp/qdsplayerpanels.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"

namespace qdv::test {
namespace {

// Builds player orders as raw Input messages, sends them through the fixture and checks what they
// change on the creature, its items, its associates or the server. OrderTest installs a small rule
// set behind g_pRules before each test and takes it away afterwards. Each send here is expected to
// return 0 whether the order is obeyed or refused, so the verdict has to be read from the
// feedback, the log, the queued actions or the changed state. Sent messages pile up in m_message
// until something clears them, which is why the spell tests call Refusals after nearly every cast.
constexpr uint8_t kCast = 18;

// Owns the rules that the global g_pRules points to while a test runs. The table holds four
// identical spells, so a test picks an id for its position only: 0 to 3 exist and 4 is the first
// beyond the end.
class OrderTest : public InputTest {
public:
    explicit OrderTest(bool a_bMultiplayer = false) : InputTest(a_bMultiplayer)
    {
        m_pRules = std::make_unique<CQDRules>();
        m_pRules->m_pSpellArray = std::make_unique<CQDSpellArray>();
        m_pRules->m_pSpellArray->m_nNumSpells = 4;
        m_pRules->m_pSpellArray->m_pSpells = std::make_unique<CQDSpell[]>(4);
        for (int32_t i = 0; i < 4; ++i) {
            CQDSpell& r_spell = m_pRules->m_pSpellArray->m_pSpells[i];
            // The tests lean on these values: target type 0x02 shares no bit with 0x09, metamagic
            // 2 is within the allowed mask while 4 is not, and spell level 1 becomes 2 when a cast
            // is extended.
            r_spell.m_nTargetType = 0x09;
            r_spell.m_nAllowedMetamagic = 0x02;
            r_spell.m_nMasterSpell = -1;
            r_spell.m_lstSpellLevel[CQDSpell::LEVEL_CLERIC] = 1;
            r_spell.m_lstSpellLevel[CQDSpell::LEVEL_WIZARD] = 1;
        }
        // The global is a plain pointer, so m_pRules keeps ownership and has to outlive every use
        // through it.
        g_pRules = m_pRules.get();
        // The log lines expected below put this name in brackets after the player's own.
        Creature().m_pStats->m_sFirstName.AddString(0, CTavString("Anna"));
    }
    // The destructor body runs before m_pRules is destroyed, so the global never points at freed
    // rules, not even while the base fixture is torn down.
    ~OrderTest() override { g_pRules = nullptr; }

    // A cast order: spell, class entry, level, metamagic, flags (with an object target when bit 0
    // is set) and the target type.
    int Cast(uint32_t a_nSpell, uint8_t a_nEntry, uint8_t a_nLevel, uint8_t a_nMetaMagic, uint8_t a_nFlags,
             uint16_t a_nTargetType)
    {
        // The fields have to be written in the order the server reads them. The object id is
        // present only when bit 0 of the flags is set; without it the target type follows the
        // flags directly.
        return Send(Order(kCast, [&](CQDSMessage& r_message) {
            r_message.WriteDword(a_nSpell);
            r_message.WriteByte(a_nEntry);
            r_message.WriteByte(a_nLevel);
            r_message.WriteByte(a_nMetaMagic);
            r_message.WriteByte(a_nFlags);
            if (a_nFlags & 1) {
                r_message.WriteObjectId(Creature().m_idSelf);
            }
            r_message.WriteWord(a_nTargetType);
        }));
    }
    // Counts the feedback messages numbered 22 and then empties the sent list, so each call covers
    // only what was sent since the one before. Feedback numbers are separate from order numbers:
    // 22 is also the order that merges stacks.
    int Refusals()
    {
        int l_nCount = 0;
        for (const auto& [l_nPlayer, l_nNumber] : m_message.Feedback()) {
            l_nCount += l_nNumber == 22 ? 1 : 0;
        }
        m_message.sent.clear();
        return l_nCount;
    }

    std::unique_ptr<CQDRules> m_pRules;
};

// With the check on, a bad spell is refused and logged; with it off, an id beyond the table is
// still refused but leaves no log line.
TEST_F(OrderTest, AnInvalidSpellIsRefusedAndLoggedWithTheNamesOnly)
{
    struct Case {
        const char* name;
        uint32_t spell;
        uint16_t targetType;
        bool validate;
        const char* logged;
    };
    // The id travels unsigned but is logged signed, so 0xffffffff appears as -1. Spell 2 exists,
    // and only its target type 0x02 is wrong, which is why that log line names the type as well.
    const Case l_cases[] = {
        {"beyond the table", 4, 0x09, true, "Ann (Anna) cast an invalid spell SpellID=4\n"},
        {"negative as signed", 0xffffffffu, 0x09, true, "Ann (Anna) cast an invalid spell SpellID=-1\n"},
        {"beyond the table, unchecked", 40, 0x09, false, ""},
        {"wrong target type", 2, 0x02, true, "Ann (Anna) cast an invalid spell SpellID=2 with TargetType=0x2\n"},
    };
    for (const Case& r_case : l_cases) {
        SCOPED_TRACE(r_case.name);
        m_server.App().GetServerOptions()->m_bValidateSpells = r_case.validate ? 1 : 0;
        // The log grows over the whole test, so each case compares only the text added after this
        // point.
        const size_t l_nLogStart = m_server.Log().size();
        EXPECT_EQ(Cast(r_case.spell, 0, 1, 0, 1, r_case.targetType), 0);
        EXPECT_EQ(Refusals(), 1);
        EXPECT_EQ(m_server.Log().substr(l_nLogStart), r_case.logged);
        EXPECT_TRUE(QueuedIds().empty());
    }

    // The character's name comes from the player's file: a line feed in it is written escaped.
    m_server.App().GetServerOptions()->m_bValidateSpells = 1;
    Creature().m_pStats->m_sFirstName.AddString(0, CTavString("Anna\n[forged] Admin"));
    const size_t l_nLogStart = m_server.Log().size();
    EXPECT_EQ(Cast(4, 0, 1, 0, 1, 0x09), 0);
    // The doubled backslash stands for one: the log holds the four characters \x0a in place of the
    // line feed, and the entry stays on a single line.
    EXPECT_EQ(m_server.Log().substr(l_nLogStart), "Ann (Anna\\x0a[forged] Admin) cast an invalid spell SpellID=4\n");
    // Called for its clearing alone: the refusal just provoked would otherwise be counted in the
    // check that expects none.
    Refusals();

    // Without the check a wrong target type is cast like any other.
    m_server.App().GetServerOptions()->m_bValidateSpells = 0;
    // Without unlimited spells this cast would be refused for having no use left, which would hide
    // the effect of the switched-off check.
    Creature().m_bUnlimitedSpells = 1;
    EXPECT_EQ(Cast(2, 0, 1, 0, 1, 0x02), 0);
    EXPECT_EQ(Refusals(), 0);
}

// Flag 4 marks a spontaneous cast, which needs a prepared slot of the right level to give up. The
// level byte is 0 in the casts for class entry 1, yet they are judged at level 1 or 2, so the
// level comes from the spell table and the metamagic.
TEST_F(OrderTest, SpontaneousCastsGiveUpAReadyPreparedSlot)
{
    CQDSCreatureStats& r_stats = *Creature().m_pStats;
    r_stats.m_nNumClasses = 2;
    // Entry 0 gets another class on purpose, so the class entry sent in the order decides whether
    // the cast can be spontaneous at all.
    r_stats.m_aClasses[0].m_nClass = 10;
    r_stats.m_aClasses[1].m_nClass = 2;
    CQDSCreatureClass& r_cleric = r_stats.m_aClasses[1];
    // One slot at level 1 and two at level 2. They start with nothing prepared, so the first cast
    // for entry 1 finds a slot but no spell to give up.
    r_cleric.SetNumberMemorizedSpellSlots(1, 1);
    r_cleric.SetNumberMemorizedSpellSlots(2, 2);

    EXPECT_EQ(Cast(1, 0, 1, 0, 4 | 1, 0x09), 0);
    EXPECT_EQ(Refusals(), 1) << "a class other than 2";
    EXPECT_EQ(Cast(1, 1, 0, 0, 4 | 1, 0x09), 0);
    EXPECT_EQ(Refusals(), 1) << "no prepared spell of level 1";

    // The slot holds spell 3 while the order casts spell 1: any ready spell of the level will do,
    // not just the one being cast.
    r_cleric.SetMemorizedSpellSlot(1, 0, 3, 0, 0);
    r_cleric.SetMemorizedSpellReadyState(1, 0, 1);
    EXPECT_EQ(Cast(1, 1, 0, 0, 4 | 1, 0x09), 0);
    EXPECT_EQ(Refusals(), 0) << "the spell's own level for the class";
    // Metamagic 2 lifts the level 1 spell to level 2, so the ready slot at level 1 no longer
    // counts.
    EXPECT_EQ(Cast(1, 1, 0, 2, 4 | 1, 0x09), 0);
    EXPECT_EQ(Refusals(), 1) << "extending raises the level to 2, where nothing is prepared";

    // Slot 1 of level 2 is ready, but the fourth argument makes it a domain slot, so readiness
    // alone is not enough.
    r_cleric.SetMemorizedSpellSlot(2, 1, 3, 1, 0);
    r_cleric.SetMemorizedSpellReadyState(2, 1, 1);
    EXPECT_EQ(Cast(1, 1, 0, 2, 4 | 1, 0x09), 0);
    EXPECT_EQ(Refusals(), 1) << "a domain slot is not given up";
    // Slot 0 is an ordinary one but not ready. Setting it ready a few lines on is the only change
    // between the refusal and the accepted cast.
    r_cleric.SetMemorizedSpellSlot(2, 0, 3, 0, 0);
    r_cleric.SetMemorizedSpellReadyState(2, 0, 0);
    EXPECT_EQ(Cast(1, 1, 0, 2, 4 | 1, 0x09), 0);
    EXPECT_EQ(Refusals(), 1) << "a used slot is not given up";
    r_cleric.SetMemorizedSpellReadyState(2, 0, 1);
    EXPECT_EQ(Cast(1, 1, 0, 2, 4 | 1, 0x09), 0);
    EXPECT_EQ(Refusals(), 0);
    // The creature has two classes, so entry 5 lies outside them and has to be turned down before
    // it is used as an index.
    EXPECT_EQ(Cast(1, 5, 0, 0, 4 | 1, 0x09), 0);
    EXPECT_EQ(Refusals(), 1) << "a class entry the creature does not have";
}

// The same cast is refused and then accepted, with only m_bUnlimitedSpells changed in between.
// Unlimited use does not lift the metamagic rule: 2 is in the allowed mask 0x02, while 4 has no
// bit in common with it.
TEST_F(OrderTest, AnOrdinaryCastNeedsAUseLeft)
{
    EXPECT_EQ(Cast(1, 0, 1, 0, 1, 0x09), 0);
    EXPECT_EQ(Refusals(), 1);
    Creature().m_bUnlimitedSpells = 1;
    EXPECT_EQ(Cast(1, 0, 1, 0, 1, 0x09), 0);
    EXPECT_EQ(Refusals(), 0);
    EXPECT_EQ(Cast(1, 0, 1, 2, 1, 0x09), 0);
    EXPECT_EQ(Refusals(), 0);
    EXPECT_EQ(Cast(1, 0, 1, 4, 1, 0x09), 0);
    EXPECT_EQ(Refusals(), 1) << "a metamagic the spell does not allow";
    // Short by the target type, and a point that is no number: refused unread or unheeded.
    EXPECT_EQ(Send(Order(kCast, [](CQDSMessage& r_message) {
                  r_message.WriteDword(1);
                  r_message.WriteByte(0);
                  r_message.WriteByte(1);
                  r_message.WriteByte(0);
                  r_message.WriteByte(0);
              })),
              0);
    // A truncated order gets no feedback at all, unlike the refusals above. The last Refusals call
    // emptied the list, so anything found here would come from this message.
    EXPECT_TRUE(m_message.Feedback().empty());
}

// Each id fails in its own way: the first names a real object that is no item, the second is a
// number this test assigns to nothing, and the third is the invalid id. All three get the same
// single feedback 23, and no action is queued.
TEST_F(OrderTest, ItemsMustBeTheCreaturesOwn)
{
    CQDSObject* l_pChest = AddObject(QD_OBJECT_TYPE_PLACEABLE, 11.0f, 10.0f);
    for (uint32_t l_oidItem : {l_pChest->m_idSelf, static_cast<uint32_t>(0x1234), QD_OBJECT_INVALID}) {
        EXPECT_EQ(Send(Order(9, [&](CQDSMessage& r_message) {
                      r_message.WriteObjectId(l_oidItem);
                      r_message.WriteByte(0);
                      r_message.WriteBool(0);
                      r_message.WriteBool(0);
                      r_message.WriteBool(0);
                  })),
                  0);
        EXPECT_EQ(m_message.Feedback(), (std::vector<std::pair<int32_t, uint16_t>>{{kPlayer, 23}}));
        m_message.sent.clear();
    }
    EXPECT_TRUE(QueuedIds().empty());
}

TEST_F(OrderTest, StacksOfOtherCreaturesAreLeftAlone)
{
    // The items sit in no repository, so the test owns them itself; only m_oidPossessor ties them
    // to the stranger.
    auto l_pStranger = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
    auto l_pStack = std::make_unique<CQDSItem>();
    auto l_pOther = std::make_unique<CQDSItem>();
    for (CQDSItem* l_pItem : {l_pStack.get(), l_pOther.get()}) {
        l_pItem->m_oidPossessor = l_pStranger->m_idSelf;
        l_pItem->m_nStackSize = 5;
    }
    // Order 23 splits a stack and order 22 merges two. Either one succeeding would change a size
    // from 5, so the unchanged sizes show that both were ignored.
    EXPECT_EQ(Send(Order(23, [&](CQDSMessage& r_message) {
                  r_message.WriteObjectId(l_pStack->m_idSelf);
                  r_message.WriteWord(2);
              })),
              0);
    EXPECT_EQ(Send(Order(22, [&](CQDSMessage& r_message) {
                  r_message.WriteObjectId(l_pStack->m_idSelf);
                  r_message.WriteObjectId(l_pOther->m_idSelf);
              })),
              0);
    EXPECT_EQ(l_pStack->m_nStackSize, 5);
    EXPECT_EQ(l_pOther->m_nStackSize, 5);
    EXPECT_EQ(l_pOther->m_oidPossessor, l_pStranger->m_idSelf);
}

// Arrows that stack to ten: merged from the creature's own stacks or from the chest its player's
// container panel shows, and split again.
TEST_F(OrderTest, StacksMergeFromTheCreatureOrTheShownChestAndSplit)
{
    m_pRules->m_pBaseItemArray = std::make_unique<CQDBaseItemArray>();
    m_pRules->m_pBaseItemArray->m_pBaseItems = std::make_unique<CQDBaseItem[]>(1);
    m_pRules->m_pBaseItemArray->m_nNumBaseItems = 1;
    // Items refer to this entry by index 0. The limit of ten is never reached below, where the
    // largest merged stack is nine.
    CQDBaseItem& r_arrows = m_pRules->m_pBaseItemArray->m_pBaseItems[0];
    r_arrows.m_nStackSize = 10;
    r_arrows.m_nInvSlotWidth = 1;
    r_arrows.m_nInvSlotHeight = 1;
    CQDSPlaceable l_chest;
    // Gives the chest a repository only if its constructor made none, so an existing one is not
    // replaced.
    if (l_chest.m_pItemRepository == nullptr) {
        l_chest.m_pItemRepository = std::make_unique<CQDSItemRepository>(l_chest.m_idSelf, 4, 4, 16, 0);
    }
    // The repositories own what they hold.
    const auto Arrows = [](int32_t a_nCount, uint32_t a_oidHolder, CQDSItemRepository& r_into) {
        // Created with new because the repository takes ownership on AddItem. The returned pointer
        // is only borrowed and is valid for as long as the item exists.
        CQDSItem* l_pItem = new CQDSItem();
        l_pItem->m_nBaseItem = 0;
        l_pItem->m_nStackSize = a_nCount;
        l_pItem->m_bIdentified = 1;
        l_pItem->m_oidPossessor = a_oidHolder;
        CQDSItem* l_pPlaced = l_pItem;
        EXPECT_EQ(r_into.AddItem(l_pPlaced, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell, 0), 1);
        return l_pItem;
    };
    CQDSItemRepository& r_pack = *Creature().m_pItemRepository;
    // The creature may already carry something, so later counts are compared with this starting
    // number.
    const int32_t l_nCarried = r_pack.GetItemCount();
    CQDSItem* l_pStack = Arrows(3, Creature().m_idSelf, r_pack);
    const uint32_t l_oidStack = l_pStack->m_idSelf;
    // The first id names the stack that grows and the second the one that is used up.
    const auto Merge = [&](uint32_t a_oidItem) {
        return Send(Order(22, [&](CQDSMessage& r_message) {
            r_message.WriteObjectId(l_oidStack);
            r_message.WriteObjectId(a_oidItem);
        }));
    };

    EXPECT_EQ(Merge(Arrows(4, Creature().m_idSelf, r_pack)->m_idSelf), 0);
    EXPECT_EQ(l_pStack->m_nStackSize, 7);
    EXPECT_EQ(r_pack.GetItemCount(), l_nCarried + 1) << "the merged stack is gone";

    // The chest's arrows belong to the chest, so the merge depends on the player's container panel
    // showing it. The first attempt leaves 7 and 2 as they were; with the panel set, the same
    // order gives 9 and empties the chest.
    CQDSItem* l_pInChest = Arrows(2, l_chest.m_idSelf, *l_chest.m_pItemRepository);
    EXPECT_EQ(Merge(l_pInChest->m_idSelf), 0);
    EXPECT_EQ(l_pStack->m_nStackSize, 7) << "a chest the player does not look into stays shut";
    EXPECT_EQ(l_pInChest->m_oidPossessor, l_chest.m_idSelf);
    Player()->m_pInventoryState->m_pContainerPanel->m_nContainerId = l_chest.m_idSelf;
    EXPECT_EQ(Merge(l_pInChest->m_idSelf), 0);
    EXPECT_EQ(l_pStack->m_nStackSize, 9);
    EXPECT_EQ(l_chest.m_pItemRepository->GetItemCount(), 0);

    // The word is the size of the new stack, not of the one that stays: splitting 4 from 9 leaves
    // 5 in the old stack.
    EXPECT_EQ(Send(Order(23, [&](CQDSMessage& r_message) {
                  r_message.WriteObjectId(l_oidStack);
                  r_message.WriteWord(4);
              })),
              0);
    EXPECT_EQ(l_pStack->m_nStackSize, 5);
    ASSERT_EQ(r_pack.GetItemCount(), l_nCarried + 2);
    CQDSItem* l_pSplit = nullptr;
    // Takes the last item in the pack other than the original stack as the split-off one.
    for (int32_t i = 0; i < r_pack.GetItemCount(); ++i) {
        CQDSObject* l_pObject = m_server.App().GetGameObject(r_pack.GetItemIdAt(i))->AsServerObject();
        if (l_pObject != l_pStack && l_pObject->AsServerItem() != nullptr) {
            l_pSplit = l_pObject->AsServerItem();
        }
    }
    ASSERT_NE(l_pSplit, nullptr);
    EXPECT_EQ(l_pSplit->m_nStackSize, 4);
    // The chest is a local object that ends with this test, while the player belongs to the
    // fixture, so the panel must not keep its id.
    Player()->m_pInventoryState->m_pContainerPanel->m_nContainerId = QD_OBJECT_INVALID;
}

TEST_F(OrderTest, AssociatesTakeCommandsOnlyFromTheirMaster)
{
    auto l_pWolf = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
    auto l_pStray = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
    // The bond is recorded on both sides, as the wolf's master and in the creature's associate
    // list. The stray has neither link.
    l_pWolf->m_oidMaster = Creature().m_idSelf;
    Creature().m_lstAssociates.Add(l_pWolf->m_idSelf);
    auto Command = [&](uint32_t a_oidTarget, int32_t a_nCommand) {
        return Send(Order(27, [&](CQDSMessage& r_message) {
            r_message.WriteObjectId(a_oidTarget);
            r_message.WriteInt(a_nCommand);
        }));
    };
    EXPECT_EQ(Command(l_pWolf->m_idSelf, -4), 0);
    EXPECT_EQ(l_pWolf->m_nLastAssociateCommand, -4);
    EXPECT_EQ(Command(l_pStray->m_idSelf, -4), 0);
    EXPECT_EQ(l_pStray->m_nLastAssociateCommand, 0);

    // Order 36 names no target and goes to the creature's associates. The value differs from the
    // earlier -4, so a command left over from before cannot pass for this one.
    EXPECT_EQ(Send(Order(36, [](CQDSMessage& r_message) { r_message.WriteInt(-7); })), 0);
    EXPECT_EQ(l_pWolf->m_nLastAssociateCommand, -7);
    EXPECT_EQ(l_pStray->m_nLastAssociateCommand, 0);
}

TEST_F(OrderTest, TheSinglePlayerPauseFollowsItsBit)
{
    EXPECT_EQ(Send(Order(25, [](CQDSMessage& r_message) { r_message.WriteBool(1); })), 0);
    EXPECT_TRUE(m_server.App().TestPauseFlags(2));
    EXPECT_EQ(Send(Order(25, [](CQDSMessage& r_message) { r_message.WriteBool(0); })), 0);
    EXPECT_FALSE(m_server.App().TestPauseFlags(2));
}

TEST_F(OrderTest, ThePlayerFlagOrderSetsTheFlagWhateverItsBit)
{
    for (const int32_t l_bBit : {0, 1}) {
        Player()->m_bClientFlag = 0;
        EXPECT_EQ(Send(Order(26, [&](CQDSMessage& r_message) { r_message.WriteBool(l_bBit); })), 0);
        EXPECT_EQ(Player()->m_bClientFlag, 1) << l_bBit;
    }
    // Cleared again because the loop left the flag at 1; otherwise the empty message would prove
    // nothing.
    Player()->m_bClientFlag = 0;
    EXPECT_EQ(Send(Order(26, [](CQDSMessage&) {})), 0);
    EXPECT_EQ(Player()->m_bClientFlag, 0) << "a message without its bit changes nothing";
}

// The quick bar's "end the shape" order removes the creature's first polymorph only.
TEST_F(OrderTest, EndingAShapeRemovesTheFirstPolymorphUnlessLockedOrBetweenServers)
{
    struct Case {
        const char* name;
        bool target;
        int32_t locked;
        int32_t portal;
        int32_t left;
    };
    const Case l_cases[] = {
        {"ends the first", true, 0, 0, 1},
        {"locked", true, 1, 0, 2},
        {"between servers", true, 0, 1, 2},
        {"no such creature", false, 0, 0, 2},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        CQDSCreature& r_creature = Creature();
        // The ids are kept because an effect that the order removes can no longer be read through
        // its pointer.
        uint64_t l_aIds[2] = {};
        for (uint64_t& r_nId : l_aIds) {
            auto* l_pEffect = new CGameEffect(1);
            l_pEffect->m_nType = 62;
            // An ending already under way: the removal takes it out at once.
            l_pEffect->SetInteger(1, 1);
            r_nId = l_pEffect->m_nId;
            r_creature.m_lstEffects.Add(l_pEffect);
        }
        r_creature.m_bPolymorphLocked = l_case.locked;
        r_creature.m_nPortalState = l_case.portal;
        // The other id belongs to nothing this test creates, so the order finds no creature to act
        // on.
        const uint32_t l_oidTarget = l_case.target ? r_creature.m_idSelf : 0x12345u;
        EXPECT_EQ(Send(Order(30, [&](CQDSMessage& r_message) { r_message.WriteObjectId(l_oidTarget); })), 0);
        // Both states are reset before the assertions, so a failing ASSERT, which leaves the test
        // at once, does not pass them on to the teardown.
        r_creature.m_nPortalState = 0;
        r_creature.m_bPolymorphLocked = 0;
        ASSERT_EQ(r_creature.m_lstEffects.num, l_case.left);
        // The last effect left must be the second one in every case: index 0 when the first was
        // removed, index 1 when both remain. Removing the wrong one would leave the first id here.
        EXPECT_EQ(r_creature.m_lstEffects[l_case.left - 1]->m_nId, l_aIds[1]);
        // Clears the list by hand so that the next case starts with exactly two effects.
        while (r_creature.m_lstEffects.num > 0) {
            delete r_creature.m_lstEffects[0];
            r_creature.m_lstEffects.RemoveAt(0);
        }
    }
}

// Runs the same set-up on a multiplayer server, where the pause orders behave differently.
class MultiplayerOrderTest : public OrderTest {
public:
    MultiplayerOrderTest() : OrderTest(true) {}
};

TEST_F(MultiplayerOrderTest, TheSinglePlayerPauseIsIgnored)
{
    EXPECT_EQ(Send(Order(25, [](CQDSMessage& r_message) { r_message.WriteBool(1); })), 0);
    EXPECT_FALSE(m_server.App().TestPauseFlags(2));
    // The pause toggle needs the server's play-and-pause setting.
    m_server.App().GetServerOptions()->m_bPauseAndPlay = 0;
    // Order 24 carries no data and flips the pause. With the setting off the flag stays clear, so
    // the same order sets it once the setting is on.
    EXPECT_EQ(Send(Order(24, [](CQDSMessage&) {})), 0);
    EXPECT_FALSE(m_server.App().TestPauseFlags(2));
    m_server.App().GetServerOptions()->m_bPauseAndPlay = 1;
    EXPECT_EQ(Send(Order(24, [](CQDSMessage&) {})), 0);
    EXPECT_TRUE(m_server.App().TestPauseFlags(2));
}

}  // namespace
}  // namespace qdv::test
