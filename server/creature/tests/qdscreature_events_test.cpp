// The creature's record-carrying events (spell impacts, attacks, ranged attacks, feedback,
// summons, destruction, spells cast at it), its stacks and keys, the runner's clean-ups and the
// AI update's periodic companions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "actionfixture.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "serverarea/qdsambientsound.h"
#include "serverobject/qdseventrecords.h"
#include "serverstats/qdscombatround.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdstrigger.h"
#include "tavbase/twoda.h"

namespace qdv::test {
namespace qdscreature_events_test {

// Rows of the base item table that SetUp fills. SetUp indexes its 80-row array with them directly,
// so both must stay below 80.
constexpr int32_t kArrows = 20;
constexpr int32_t kGold = 76;

// Shared fixture for the tests below. Events go straight into the creature's handler through
// Deliver, and two of the creature's fields are copied at the moment a script starts, because the
// handler puts them back before it returns and a check after delivery would come too late.
class EventTest : public ActionTest {
public:
    void SetUp() override
    {
        ActionTest::SetUp();
        // RunCount counts runs by these names, so a test that hangs another script on a creature
        // needs its name added here.
        DefineScripts({"impact", "attacked", "spawned", "castat", "beat"});
        // What the creature carries while a script runs for it.
        m_scripts.m_onStart = [this](const std::string&, uint32_t a_oidCaller) {
            // The caller of a script need not be a creature; for any other object the last noted
            // values stay as they are.
            if (CQDSCreature* l_pCaller = m_app.GetCreatureById(a_oidCaller)) {
                m_spellDuringScript = l_pCaller->GetCurrentSpellId();
                m_itemDuringScript = l_pCaller->m_oidSpellCastItem;
            }
        };
        // Arrows stack to 99, gold to far more; every row takes one cell.
        if (g_pRules->m_pBaseItemArray == nullptr) {
            // The array hangs on the global rules object, so one may already be there. It is then
            // reused, and the fresh rows below replace whatever it held, which gives each test the
            // same table.
            g_pRules->m_pBaseItemArray = std::make_unique<CQDBaseItemArray>();
        }
        CQDBaseItemArray& r_items = *g_pRules->m_pBaseItemArray;
        r_items.m_nNumBaseItems = 80;
        r_items.m_pBaseItems = std::make_unique<CQDBaseItem[]>(80);
        for (int i = 0; i < 80; ++i) {
            r_items.m_pBaseItems[i].m_nInvSlotWidth = 1;
            r_items.m_pBaseItems[i].m_nInvSlotHeight = 1;
            r_items.m_pBaseItems[i].m_nStackSize = 1;
        }
        // The merge test relies on this limit: 20 and 30 arrows make 50, which fits into one stack
        // and leaves no rest.
        r_items.m_pBaseItems[kArrows].m_nStackSize = 99;
        // Arrows go into the arrows slot.
        r_items.m_pBaseItems[kArrows].m_nEquipableSlots = 0x800;
        r_items.m_pBaseItems[kGold].m_nStackSize = 50000;
        m_pCreature = AddCreature(5.0f, 5.0f);
        // Above zero, so the creature counts as living; the destroy cases use -20 for a dead one.
        m_pCreature->m_nCurrentHitPoints = 10;
    }
    void TearDown() override
    {
        // The callback captures this fixture and looks creatures up in the application. It goes
        // before the base tear-down so that no script started there can call back into it.
        m_scripts.m_onStart = nullptr;
        ActionTest::TearDown();
    }
    // Puts a new item into the holder's pack, in any free cell, and returns it. A failed placement
    // is reported but does not stop the test.
    CQDSItem* Carried(CQDSCreature* a_pHolder, uint32_t a_oidItem, int32_t a_nBaseItem, int32_t a_nStack)
    {
        CQDSItem* l_pItem = NewItem(a_oidItem, a_nBaseItem, a_pHolder->m_idSelf);
        l_pItem->m_nStackSize = a_nStack;
        // One unit of weight for each arrow lets the merge test read the equipped weight as an
        // arrow count. It is set before the item enters the pack.
        l_pItem->m_nWeight = 1;
        // AddItem gets its own pointer variable, so the returned pointer is the new item whatever
        // the call does to its argument.
        CQDSItem* l_pPlaced = l_pItem;
        EXPECT_EQ(a_pHolder->m_pItemRepository->AddItem(l_pPlaced, CQDSItemRepository::kAnyCell,
                                                         CQDSItemRepository::kAnyCell, 0),
                  1);
        return l_pItem;
    }
    // Calls the handler at once with the fixture's current day and time, bypassing the event
    // queue. The data travels as an untyped pointer, so its real type must be the one that the
    // event number stands for. The tests create these records with new and do not delete them
    // after delivery.
    void Deliver(CQDSCreature* a_pTo, uint32_t a_oidCaller, int32_t a_nEvent, void* a_pData)
    {
        a_pTo->EventHandler(static_cast<uint32_t>(a_nEvent), a_oidCaller, a_pData, m_nDay, m_nTime);
    }

    CQDSCreature* m_pCreature = nullptr;
    // Starts at -2 because -1 is already the value for "no spell" after a cast; -2 therefore means
    // that no creature's script has started yet.
    int32_t m_spellDuringScript = -2;
    uint32_t m_itemDuringScript = 0;
};

TEST_F(EventTest, SpellImpactRunsWithTheCastersSpellAndOnlyForTheCaster)
{
    // Builds a fresh record for each delivery, since one that has been handed over must not be
    // used again.
    auto l_record = [&](uint32_t a_oidCaster, uint32_t a_oidItem) {
        auto* l_pRecord = new CQDSSpellScriptData;
        l_pRecord->m_nSpellId = 7;
        l_pRecord->m_oidCaster = a_oidCaster;
        l_pRecord->m_oidItem = a_oidItem;
        l_pRecord->m_sScript = "impact";
        return l_pRecord;
    };
    // Stands away from the caster at (5, 5). The record is given no position, so the 8.0 checked
    // below can only come from looking the target up.
    CQDSCreature* l_pTarget = AddCreature(8.0f, 6.0f);
    CQDSSpellScriptData* l_pAimed = l_record(m_pCreature->m_idSelf, QD_OBJECT_INVALID);
    l_pAimed->m_oidTarget = l_pTarget->m_idSelf;
    Deliver(m_pCreature, m_pCreature->m_idSelf, QD_AI_EVENT_SPELL, l_pAimed);
    EXPECT_EQ(RunCount("impact"), 1);
    // Seen through the start callback. By the time Deliver returns the spell id is back at -1, as
    // the check further down shows.
    EXPECT_EQ(m_spellDuringScript, 7);
    // A creature target is aimed at where it stands now.
    EXPECT_FLOAT_EQ(m_pCreature->m_vSpellTargetPosition[0], 8.0f);
    EXPECT_EQ(m_pCreature->GetCurrentSpellId(), -1);

    // A record of another caster changes nothing.
    Deliver(m_pCreature, l_pTarget->m_idSelf, QD_AI_EVENT_SPELL, l_record(m_pCreature->m_idSelf, QD_OBJECT_INVALID));
    // The record names m_pCreature as the caster while the event comes from the target. That
    // mismatch is what keeps the count at 1.
    EXPECT_EQ(RunCount("impact"), 1);

    // From an item: the item is known while the script runs, and conjuring ends first, leaving
    // no cast flags of an earlier cast behind.
    m_pCreature->m_nSpellFlag = 0x80;
    // No item with the id 0x55 is created, so the handler has to pass the id on without needing
    // the item itself.
    Deliver(m_pCreature, m_pCreature->m_idSelf, QD_AI_EVENT_SPELL_2, l_record(m_pCreature->m_idSelf, 0x55));
    EXPECT_EQ(RunCount("impact"), 2);
    EXPECT_EQ(m_itemDuringScript, 0x55u);
    EXPECT_EQ(m_pCreature->m_nSpellFlag, 0);
    // The item fields hold only for the length of the script; left set, a later cast would look as
    // if it came from the item.
    EXPECT_EQ(m_pCreature->m_oidSpellCastItem, QD_OBJECT_INVALID);
    EXPECT_EQ(m_pCreature->m_bSpellFromItem, 0);
}

TEST_F(EventTest, AttackedCreatureRunsItsScriptAndAPlayersCreatureStrikesBack)
{
    CQDSCreature* l_pAttacker = AddCreature(6.0f, 5.0f);
    l_pAttacker->m_bPlayerCharacter = 1;
    l_pAttacker->m_nCurrentHitPoints = 10;
    CQDSCreature* l_pHenchman = AddCreature(7.0f, 5.0f);
    // The association is made before the blow, because the attack event on the victim is what
    // sends word to the attacker's associates.
    l_pAttacker->AddAssociate(l_pHenchman->m_idSelf, 1);
    CQDSItem* l_pSword = NewItem(0x66, 1, l_pAttacker->m_idSelf);
    // The record below carries no weapon id. The handler has to find 0x66 in the attacker's
    // equipment, going by the weapon attack type 6.
    l_pAttacker->m_pEquippedItems->EquipItem(0x10, l_pSword);
    // Entry 3 of the script list is the one run for an attack. The other tests use 0 for the
    // heartbeat, 2 for a spell cast at the creature and 8 for the spawn.
    m_pCreature->m_sScripts[3] = "attacked";

    auto* l_pRecord = new CQDSAttackRecord;
    l_pRecord->m_nWeaponAttackType = 6;
    // Too large for one byte on purpose: cut to eight bits, 300 would come back as 44, and the
    // check on m_nLastEventWord would fail.
    l_pRecord->m_nAttackType = 300;
    l_pRecord->m_nAttackResult = 4;
    Deliver(m_pCreature, l_pAttacker->m_idSelf, QD_AI_EVENT_ATTACK, l_pRecord);
    EXPECT_EQ(RunCount("attacked"), 1);
    EXPECT_EQ(l_pAttacker->m_oidLastWeaponUsed, 0x66u);
    EXPECT_EQ(m_pCreature->m_oidLastAttacker, l_pAttacker->m_idSelf);
    EXPECT_EQ(m_pCreature->m_oidLastHostileActor, l_pAttacker->m_idSelf);
    EXPECT_EQ(m_pCreature->m_nLastEventWord, 300);
    EXPECT_EQ(m_pCreature->m_nLastEventByte, 4);
    // The henchman hears that its master attacked.
    EXPECT_EQ(l_pHenchman->m_nLastAssociateCommand, -15);
    // This creature is not a player's, so the reaction is left to its script and the handler
    // queues nothing.
    EXPECT_TRUE(QueuedIds(m_pCreature).empty());

    // A player's idle creature answers with an attack instead of a script.
    CQDSCreature* l_pPlayer = AddCreature(4.0f, 5.0f);
    l_pPlayer->m_bPlayerCharacter = 1;
    l_pPlayer->m_nCurrentHitPoints = 10;
    // The same script is set here too, so that the unchanged count below shows it was passed over
    // and not merely missing.
    l_pPlayer->m_sScripts[3] = "attacked";
    // Standing still, without any order.
    l_pPlayer->m_nAnimation = 0;
    Deliver(l_pPlayer, l_pAttacker->m_idSelf, QD_AI_EVENT_ATTACK, new CQDSAttackRecord);
    EXPECT_EQ(RunCount("attacked"), 1);
    // Action 12 is the attack. This is an ASSERT because the next check takes the head of the
    // queue without testing for an empty one.
    ASSERT_EQ(QueuedIds(l_pPlayer), (std::vector<uint32_t>{12}));
    EXPECT_EQ(l_pPlayer->GetActionQueue().GetAtPos(l_pPlayer->GetActionQueue().GetHeadPos())->GetObjectId(0),
              l_pAttacker->m_idSelf);
}

// A player's creature that stands still with its player's orders queued (a walk waiting at the
// door it leads through, the talk at its end) keeps them when a blow lands.
TEST_F(EventTest, APlayersQueuedOrdersSurviveABlow)
{
    CQDSCreature* l_pAttacker = AddCreature(6.0f, 5.0f);
    l_pAttacker->m_nCurrentHitPoints = 10;
    CQDSCreature* l_pPlayer = AddCreature(4.0f, 5.0f);
    l_pPlayer->m_bPlayerCharacter = 1;
    l_pPlayer->m_nCurrentHitPoints = 10;
    l_pPlayer->m_nAnimation = 0;
    // Gives the queue one entry, which appears below as action 1. Apart from this order the
    // creature is set up like the idle one in the test before, which answers a blow with action
    // 12.
    l_pPlayer->AddMoveToPointAction(CQDSObject::kNewGroup, 9.0f, 5.0f, 0.0f, m_pArea->m_idSelf, QD_OBJECT_INVALID, 0,
                                    0.0f, 0.0f, 1, 1, 0, 0, 0, 0);
    Deliver(l_pPlayer, l_pAttacker->m_idSelf, QD_AI_EVENT_ATTACK, new CQDSAttackRecord);
    // Neither replaced nor joined by an attack, while the attacker is still remembered: only the
    // automatic answer is held back, not the bookkeeping.
    EXPECT_EQ(QueuedIds(l_pPlayer), (std::vector<uint32_t>{1}));
    EXPECT_EQ(l_pPlayer->m_oidLastAttacker, l_pAttacker->m_idSelf);
}

// One row for the feedback test: kind goes into the record's type, and sent is the full list of
// messages expected from it.
struct FeedbackCase {
    const char* name;
    uint8_t kind;
    // Players (1 this creature's, 2 the caller's) and the message kinds they got, in order.
    std::vector<std::pair<int32_t, int>> sent;
};

// Googletest finds this by overload and uses it to print a parameter. Without it a failing case
// would be shown as the raw bytes of the struct.
void PrintTo(const FeedbackCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class FeedbackEvents : public EventTest, public ::testing::WithParamInterface<FeedbackCase> {};

TEST_P(FeedbackEvents, KindChoosesWhoSendsTheRecord)
{
    CQDSCreature* l_pCaller = AddCreature(6.0f, 5.0f);
    // The order matters: the first player added gets id 1 and the second id 2, and the table names
    // the receivers by these ids.
    AddPlayer(m_pCreature);
    AddPlayer(l_pCaller);
    auto* l_pRecord = new CQDFeedbackMessage;
    l_pRecord->m_nType = GetParam().kind;
    l_pRecord->SetInteger(0, 12);
    Deliver(m_pCreature, l_pCaller->m_idSelf, QD_AI_EVENT_FEEDBACK, l_pRecord);
    std::vector<std::pair<int32_t, int>> l_sent;
    // Reduced to player and kind but kept in sending order, so the comparison also fails when the
    // right messages go out the wrong way round.
    for (const SentFeedback& r_sent : m_messages.Feedback()) {
        l_sent.emplace_back(r_sent.m_nPlayerId, r_sent.m_nKind);
    }
    EXPECT_EQ(l_sent, GetParam().sent);
}

// Type 1 reaches both players as message kind 7, the other three go out as kind 11. Type 9 expects
// the caller's player first and this creature's own player second.
INSTANTIATE_TEST_SUITE_P(Table, FeedbackEvents,
                         ::testing::Values(FeedbackCase{"Both", 1, {{1, 7}, {2, 7}}},
                                           FeedbackCase{"ByTheCaller", 3, {{2, 11}}},
                                           FeedbackCase{"ByThisCreature", 4, {{1, 11}}},
                                           FeedbackCase{"CopyToTheCaller", 9, {{2, 11}, {1, 11}}}),
                         [](const ::testing::TestParamInfo<FeedbackCase>& a_info) {
                             // Becomes the last part of the test's name. Googletest wants it
                             // unique within the table and made only of letters, digits and
                             // underscores.
                             return std::string(a_info.param.name);
                         });

TEST_F(EventTest, SummonedCreatureArrivesAsAnAssociateWithItsLink)
{
    // Made by hand and not put into any area, because placing it is the event's work. The unique
    // pointer owns it until the last line, so a failed ASSERT on the way does not leak it.
    auto l_pSummoned = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
    l_pSummoned->m_sScripts[8] = "spawned";
    auto* l_pEvent = new CQDScriptEvent;
    l_pEvent->SetObject(0, l_pSummoned->m_idSelf);
    // Floats 0 and 1 are the place of arrival and integer 0 is the kind of associate.
    l_pEvent->SetFloat(0, 12.0f);
    l_pEvent->SetFloat(1, 13.0f);
    l_pEvent->SetInteger(0, 3);
    Deliver(m_pCreature, m_pCreature->m_idSelf, QD_AI_EVENT_SUMMON_ARRIVES, l_pEvent);
    EXPECT_EQ(l_pSummoned->m_oidArea, m_pArea->m_idSelf);
    EXPECT_FLOAT_EQ(l_pSummoned->m_vPosition[0], 12.0f);
    EXPECT_EQ(l_pSummoned->m_bSpawnScriptFired, 1);
    EXPECT_EQ(RunCount("spawned"), 1);
    EXPECT_EQ(l_pSummoned->m_oidMaster, m_pCreature->m_idSelf);
    // The event's 3 is stored as 4, one higher, while the link effect checked below keeps the
    // plain 3. A change to either number has to keep that offset.
    EXPECT_EQ(l_pSummoned->m_nAssociateType, 4);
    // Must hold before the checks below index the list.
    ASSERT_EQ(l_pSummoned->m_lstEffects.num, 1);
    EXPECT_EQ(l_pSummoned->m_lstEffects[0]->m_nType, 81);
    EXPECT_EQ(l_pSummoned->m_lstEffects[0]->m_oidCreator, m_pCreature->m_idSelf);
    EXPECT_EQ(l_pSummoned->m_lstEffects[0]->GetInteger(0), 3);
    // The fixture takes over ownership here. l_pSummoned is null afterwards, so no check may
    // follow this line.
    m_creatures.push_back(std::move(l_pSummoned));
}

// dead and lootable describe the creature; remains is the number of body bag events that its
// destruction should post.
struct DestroyCase {
    const char* name;
    int dead;
    int lootable;
    int remains;
};

void PrintTo(const DestroyCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class DestroyEvents : public EventTest, public ::testing::WithParamInterface<DestroyCase> {};

// Whatever becomes of the body, the traps, the encounter, the object table and the area must all
// let go of the creature. Only the body bag depends on the case.
TEST_P(DestroyEvents, RemainsOnlyForADeadCorpseThatIsNotLooted)
{
    auto* l_pTrap = static_cast<CQDSTrigger*>(AddObject(QD_OBJECT_TYPE_TRIGGER, 2.0f, 2.0f));
    auto* l_pChest = static_cast<CQDSPlaceable*>(AddObject(QD_OBJECT_TYPE_PLACEABLE, 3.0f, 2.0f));
    // The creature refers to it by id. It lives on the stack, so it has to stay in scope until the
    // destroy event has been handled.
    CQDSEncounter l_encounter;
    l_encounter.m_nNumberSpawned = 2;
    // Not kept by the fixture: the event deletes it.
    auto* l_pDoomed = new CQDSCreature(QD_OBJECT_INVALID, 1);
    // Gold: something for its remains to hold.
    l_pDoomed->m_nGold = 10;
    // Trap finder lists hold ids, and both a trigger and a placeable keep one. An id left in
    // either would point to a creature that no longer exists.
    l_pTrap->m_lstTrapFinders.Add(l_pDoomed->m_idSelf);
    l_pChest->m_lstTrapFinders.Add(l_pDoomed->m_idSelf);
    l_pDoomed->m_bDestroyable = 1;
    l_pDoomed->m_nCurrentHitPoints = GetParam().dead != 0 ? -20 : 5;
    l_pDoomed->m_bLootable = GetParam().lootable;
    l_pDoomed->m_oidEncounter = l_encounter.m_idSelf;
    l_pDoomed->m_bSpawnScriptFired = 1;
    // Gives the last check something to prove: the id has to be among the area's objects before
    // its removal can be seen.
    l_pDoomed->AddToArea(m_pArea.get(), 6.0f, 6.0f, 0.0f, 0);
    // Read now because the event frees the creature; after Deliver the pointer must not be
    // touched, and the checks go by this id.
    const uint32_t l_oidDoomed = l_pDoomed->m_idSelf;
    Deliver(l_pDoomed, QD_OBJECT_INVALID, QD_AI_EVENT_DESTROY, nullptr);
    // The remains: a body bag that the area takes in by an event.
    int l_nBags = 0;
    for (const PostedEvent& r_event : Events()) {
        // Counts an event only if it is a body bag and addressed to this area, as the destruction
        // may post others.
        l_nBags += r_event.m_nEventId == QD_AI_EVENT_BODY_BAG && r_event.m_oidObject == m_pArea->m_idSelf ? 1 : 0;
    }
    EXPECT_EQ(l_nBags, GetParam().remains);
    EXPECT_EQ(l_pTrap->m_lstTrapFinders.num, 0);
    EXPECT_EQ(l_pChest->m_lstTrapFinders.num, 0);
    EXPECT_EQ(l_encounter.m_nNumberSpawned, 1);
    EXPECT_EQ(m_app.GetCreatureById(l_oidDoomed), nullptr);
    EXPECT_EQ(m_pArea->m_aGameObjects.Contains(l_oidDoomed), 0);
}

// Two flags, three cases: a bag appears only for dead 1 with lootable 0.
INSTANTIATE_TEST_SUITE_P(Table, DestroyEvents,
                         ::testing::Values(DestroyCase{"DeadCorpse", 1, 0, 1}, DestroyCase{"LootableCorpse", 1, 1, 0},
                                           DestroyCase{"Alive", 0, 0, 0}),
                         [](const ::testing::TestParamInfo<DestroyCase>& a_info) {
                             return std::string(a_info.param.name);
                         });

TEST_F(EventTest, HarmfulSpellExcitesBothSidesAndAnAreaEffectNamesItsCreator)
{
    // Excitement lasts 1000 ms for row 1 (the target) and 2000 ms for row 2 (the caster).
    // (The data set's table, as the rules cache it, is filled with these rows.)
    C2DA* l_pExcited = g_pRules->GetTwoDimArrays()->GetCached2DA(CTavString("ExcitedDuration"), 0);
    ASSERT_NE(l_pExcited, nullptr);
    const std::string l_sExcited = "   DURATION\n0  0\n1  1000\n2  2000\n";
    ASSERT_EQ(l_pExcited->Load2DArrayFromText(l_sExcited.c_str(), static_cast<uint32_t>(l_sExcited.size())), 1);
    CQDSCreature* l_pCaster = AddCreature(8.0f, 5.0f);
    OtherFaction(m_pCreature);
    // A charm (state 1) of the caster's faction holds the target.
    auto* l_pCharm = new CGameEffect(1);
    l_pCharm->m_nType = 8;
    l_pCharm->SetDurationType(1);
    l_pCharm->SetInteger(0, 1);
    l_pCharm->m_oidCreator = l_pCaster->m_idSelf;
    m_pCreature->ApplyEffect(l_pCharm, 0, 0);
    // The charm has to be in place first, otherwise the empty effect list at the end would prove
    // nothing.
    ASSERT_EQ(m_pCreature->m_lstEffects.num, 1);
    // Has no part in the harmless cast; it is the source of the harmful one, where the handler
    // must go from the cloud to m_oidCreator.
    CQDSAreaOfEffectObject l_cloud(QD_OBJECT_INVALID, 1);
    l_cloud.m_oidCreator = l_pCaster->m_idSelf;
    m_pCreature->m_sScripts[2] = "castat";
    // Posts the script event of type 2: object 0 is the source, integer 0 the spell id and integer
    // 1 whether the spell is harmful. The source is also the caller of the event.
    auto l_post = [&](uint32_t a_oidSource, int32_t a_bHarmful) {
        auto* l_pEvent = new CQDScriptEvent;
        l_pEvent->m_nType = 2;
        l_pEvent->SetObject(0, a_oidSource);
        l_pEvent->SetInteger(0, 9);
        l_pEvent->SetInteger(1, a_bHarmful);
        Deliver(m_pCreature, a_oidSource, QD_AI_EVENT_SCRIPT_EVENT, l_pEvent);
    };
    // The harmless cast comes first, while excitement, charm and hostile actor are still
    // untouched. The script must run and nothing else may change.
    l_post(l_pCaster->m_idSelf, 0);
    EXPECT_EQ(RunCount("castat"), 1);
    EXPECT_EQ(m_pCreature->m_nExcitedDuration, 0);
    EXPECT_EQ(l_pCaster->m_nExcitedDuration, 0);
    EXPECT_EQ(m_pCreature->m_lstEffects.num, 1);
    EXPECT_EQ(m_pCreature->m_oidLastHostileActor, QD_OBJECT_INVALID);

    // Now the source is the cloud and not the caster, so each check on l_pCaster below also shows
    // that the creator was looked up.
    l_post(l_cloud.m_idSelf, 1);
    EXPECT_EQ(RunCount("castat"), 2);
    EXPECT_EQ(m_pCreature->m_nLastSpellCastAtId, 9);
    EXPECT_EQ(m_pCreature->m_oidLastSpellCaster, l_pCaster->m_idSelf) << "the cloud's creator";
    EXPECT_EQ(m_pCreature->m_oidLastHostileActor, l_pCaster->m_idSelf);
    EXPECT_EQ(l_pCaster->m_nExcitedDuration, 2000);
    EXPECT_EQ(m_pCreature->m_nExcitedDuration, 1000);
    // The charm breaks, and its caster takes the target for a foe.
    EXPECT_EQ(m_pCreature->m_lstEffects.num, 0);
    // Guards the indexing below. The entry is in the caster's list and names the target, not the
    // other way round.
    ASSERT_EQ(l_pCaster->m_lstPersonalReputation.num, 1);
    EXPECT_EQ(l_pCaster->m_lstPersonalReputation[0].m_oidObject, m_pCreature->m_idSelf);
    EXPECT_EQ(l_pCaster->m_lstPersonalReputation[0].m_nAmount, -100);
}

// type, subType and param make up the arrow's item property, flag goes into the record's
// m_bRangedAttack, and look and second are the two bytes expected in the projectile message.
struct LookCase {
    const char* name;
    uint16_t type;
    uint16_t subType;
    uint8_t param;
    uint8_t flag;
    int32_t look;
    int32_t second;
};

void PrintTo(const LookCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class RangedEvents : public EventTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(RangedEvents, WeaponsDamageKindPicksTheProjectileLook)
{
    const LookCase& c = GetParam();
    // The target's player sees the arrow fly.
    const auto l_nViewer = static_cast<int32_t>(AddPlayer(m_pCreature)->m_nPlayerId);
    CQDSCreature* l_pArcher = AddCreature(8.0f, 5.0f);
    // Only created, neither carried nor equipped; the handler reaches it through the ammunition id
    // in the record.
    CQDSItem* l_pArrow = NewItem(0x77, kArrows, l_pArcher->m_idSelf);
    // Type 0 stands for an arrow without any property, which must still give a projectile.
    if (c.type != 0) {
        CQDItemProperty l_property;
        l_property.m_nPropertyName = c.type;
        l_property.m_nSubType = c.subType;
        l_property.m_nParam1Value = c.param;
        l_pArrow->AddPassiveProperty(l_property);
    }
    auto* l_pRecord = new CQDSAttackRecord;
    l_pRecord->m_oidAmmoItem = 0x77;
    l_pRecord->m_bRangedAttack = c.flag;
    l_pRecord->m_nAttackResult = 2;
    // Comes back unchanged as the flight time in the message below.
    l_pRecord->m_nReactionDelay = 640;
    Deliver(m_pCreature, l_pArcher->m_idSelf, QD_AI_EVENT_ATTACK_2, l_pRecord);
    // The projectile (major 34, minor 1): archer, target, both ends, flight time, look, then the
    // second look, the base item (none in the hand: 255) and the result.
    const std::vector<SentMessage> l_projectiles = m_messages.Of(QD_MAJOR_SAFE_PROJECTILE, 1);
    ASSERT_EQ(l_projectiles.size(), 1u);
    EXPECT_EQ(l_projectiles[0].m_nPlayerId, l_nViewer);
    // The fields are read strictly in order. A read of the wrong width would shift all that
    // follow, so the reads have to change together with the message's layout.
    WireDecoder l_in = l_projectiles[0].Reader();
    EXPECT_EQ(l_in.ObjectId(), l_pArcher->m_idSelf);
    EXPECT_EQ(l_in.ObjectId(), m_pCreature->m_idSelf);
    // Skips the two ends of the flight, three coordinates each, which this test does not check.
    for (int i = 0; i < 6; ++i) {
        l_in.Dword();
    }
    EXPECT_EQ(l_in.Dword(), 640u) << "the flight time";
    EXPECT_EQ(l_in.Byte(), c.look);
    EXPECT_EQ(l_in.Byte(), c.second);
    EXPECT_EQ(l_in.Byte(), 255);
    EXPECT_EQ(l_in.Byte(), 2) << "the attack's result";
    // Reports whether a read ran past the end, which would make the values above meaningless.
    EXPECT_FALSE(l_in.Failed());
    // The arrow never went into a pack or a slot, so the test frees it.
    delete l_pArrow;
}

// Type 16 gives its kind in the subtype, types 17 to 19 in the parameter: subtype 6 becomes look
// 1, parameter 7 look 2 and parameter 13 look 5. The second byte is non-zero only in the case that
// sets the flag.
INSTANTIATE_TEST_SUITE_P(Table, RangedEvents,
                         ::testing::Values(LookCase{"SubtypeSix", 16, 6, 0, 1, 1, 13},
                                           LookCase{"ParameterSeven", 17, 0, 7, 0, 2, 0},
                                           LookCase{"LowKindIsItself", 18, 0, 2, 0, 0, 0},
                                           LookCase{"ParameterThirteen", 19, 0, 13, 0, 5, 0},
                                           LookCase{"NoDamageProperty", 0, 0, 0, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<LookCase>& a_info) {
                             return std::string(a_info.param.name);
                         });

TEST_F(EventTest, ArrowsOntoTheSameArrowsMergeAndAnswerNotEquipped)
{
    m_pCreature->m_bPlayerCharacter = 1;
    AddPlayer(m_pCreature);
    Carried(m_pCreature, 0x81, kArrows, 20);
    // Takes the first stack out of the pack and into the arrows slot 0x800, so that the second one
    // finds it occupied.
    ASSERT_EQ(m_pCreature->ExecuteEquip(0x81, 0x800, QD_OBJECT_INVALID), 1);
    Carried(m_pCreature, 0x82, kArrows, 30);
    // Answers 0 although all the arrows are taken in: 20 + 30 = 50 is below 99, nothing is left of
    // 0x82, and so it never becomes the worn item. Callers must not read the 0 as "nothing
    // happened".
    EXPECT_EQ(m_pCreature->ExecuteEquip(0x82, 0x800, QD_OBJECT_INVALID), 0);
    CQDSItem* l_pWorn = m_pCreature->m_pEquippedItems->GetItemInSlot(0x800);
    ASSERT_NE(l_pWorn, nullptr);
    EXPECT_EQ(l_pWorn->m_idSelf, 0x81u);
    EXPECT_EQ(l_pWorn->m_nStackSize, 50);
    EXPECT_EQ(GetServerItem(0x82), nullptr);
    EXPECT_EQ(m_pCreature->m_pItemRepository->GetItemCount(), 0);
    // 50 arrows of weight 1: the merge has to add the 30 to the equipped weight as well.
    EXPECT_EQ(m_pCreature->m_nEquippedWeight, 50);
    std::vector<std::pair<int, uint32_t>> l_replies;
    for (const InventoryReply& r_reply : InventoryReplies()) {
        l_replies.emplace_back(r_reply.m_nMinor, r_reply.m_oidItem);
    }
    // Minor 1 confirms the first stack, minor 2 turns down the second, even though its arrows were
    // merged.
    EXPECT_EQ(l_replies, (std::vector<std::pair<int, uint32_t>>{{1, 0x81}, {2, 0x82}}));

    // Merging a carried stack into the worn one, and splitting part of it off again.
    CQDSItem* l_pLoose = Carried(m_pCreature, 0x83, kArrows, 5);
    // Destroys the carried stack once its 5 arrows have moved over, so l_pLoose must not be used
    // after this call.
    m_pCreature->MergeItemIntoStack(l_pWorn, l_pLoose);
    EXPECT_EQ(l_pWorn->m_nStackSize, 55);
    EXPECT_EQ(GetServerItem(0x83), nullptr);
    EXPECT_EQ(m_pCreature->m_nEquippedWeight, 55);
    CQDSItem* l_pPack = Carried(m_pCreature, 0x84, kArrows, 40);
    // The given number is what leaves the stack: 15 of 40 go into a new stack in the same pack and
    // 25 stay.
    m_pCreature->SplitItemStack(l_pPack, 15);
    EXPECT_EQ(l_pPack->m_nStackSize, 25);
    ASSERT_EQ(m_pCreature->m_pItemRepository->GetItemCount(), 2);
    const int32_t l_nFirst = m_pCreature->m_pItemRepository->GetItemAtPos(0)->m_nStackSize;
    const int32_t l_nSecond = m_pCreature->m_pItemRepository->GetItemAtPos(1)->m_nStackSize;
    // Compared as smallest and largest, so the test does not depend on where in the pack the new
    // stack lands.
    EXPECT_EQ(std::min(l_nFirst, l_nSecond), 15);
    EXPECT_EQ(std::max(l_nFirst, l_nSecond), 25);
}

// lock is the state asked for, 1 to lock and 0 to unlock; result is what UseKey returns. carried
// puts the key into the pack, worn into an equipment slot.
struct KeyCase {
    const char* name;
    const char* keyTag;
    bool locked;
    int lock;
    bool carried;
    bool worn;
    bool autoRemove;
    int result;
    bool lockedAfter;
    // Events posted: the key's destroy event, then the script event type to the door.
    std::vector<uint32_t> events;
};

void PrintTo(const KeyCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class KeyCases : public EventTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyCases, KeyTurnsTheLockOnlyWhenCarried)
{
    const KeyCase& c = GetParam();
    auto* l_pDoor = static_cast<CQDSDoor*>(AddObject(QD_OBJECT_TYPE_DOOR, 6.0f, 6.0f));
    l_pDoor->m_sKeyName = c.keyTag;
    l_pDoor->m_bLocked = c.locked ? 1 : 0;
    l_pDoor->m_bAutoRemoveKey = c.autoRemove ? 1 : 0;
    if (c.carried) {
        Carried(m_pCreature, 0x91, 1, 1)->SetItemTag(CTavString("cellar_key"));
    }
    if (c.worn) {
        // Goes only into the equipment, not into the pack, so a search of the pack alone would
        // miss it.
        CQDSItem* l_pRing = NewItem(0x92, 1, m_pCreature->m_idSelf);
        l_pRing->SetItemTag(CTavString("cellar_key"));
        m_pCreature->m_pEquippedItems->EquipItem(0x80, l_pRing);
    }
    // Drops what the set-up may have posted, since the list compared below has to hold only the
    // events of UseKey.
    m_pMaster->ClearEventQueue();
    EXPECT_EQ(m_pCreature->UseKey(l_pDoor->m_idSelf, c.lock), c.result);
    EXPECT_EQ(l_pDoor->m_bLocked != 0, c.lockedAfter);
    std::vector<uint32_t> l_posted;
    for (const PostedEvent& r_event : Events()) {
        // Puts two kinds of event into one list of numbers: a script event counts as its type, any
        // other as 1000 plus its id. The key's destruction, event 16, therefore reads 1016 and
        // cannot be taken for a script type such as 28.
        l_posted.push_back(r_event.m_nEventId == QD_AI_EVENT_SCRIPT_EVENT ? r_event.m_nScriptType : 1000 + r_event.m_nEventId);
    }
    EXPECT_EQ(l_posted, c.events);
}

// Asking for the state the door is already in succeeds without a key and posts nothing. Unlocking
// sends script event 29, locking 28. The name "cellar_key!" on the door still matches the tag
// "cellar_key". A key that is used up posts its destruction before the door's event.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyCases,
    ::testing::Values(KeyCase{"AlreadyInThatState", "", true, 1, false, false, false, 1, true, {}},
                      KeyCase{"NoKeyTag", "", true, 0, true, false, false, 0, true, {}},
                      KeyCase{"NoKeyCarried", "cellar_key", true, 0, false, false, false, 0, true, {}},
                      KeyCase{"KeyInThePack", "cellar_key", true, 0, true, false, false, 1, false, {29}},
                      KeyCase{"WornKeyByCleanedTag", "cellar_key!", false, 1, false, true, false, 1, true, {28}},
                      KeyCase{"KeyThatIsUsedUp", "cellar_key", false, 1, true, false, true, 1, true, {1016, 28}}),
    [](const ::testing::TestParamInfo<KeyCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(EventTest, RunnerCutsOverflowingEffectsAndFailedBarterGivesTheGoldBack)
{
    for (int i = 0; i < 1100; ++i) {
        auto* l_pEffect = new CGameEffect(1);
        // 600 effects get duration type 2 and the other 500 type 1, so the list is overfull with
        // both sorts together.
        l_pEffect->SetDurationType(i < 600 ? 2 : 1);
        l_pEffect->m_nType = 50;
        m_pCreature->ApplyEffect(l_pEffect, 1, 0);
    }
    ASSERT_EQ(m_pCreature->m_lstEffects.num, 1100);
    m_pCreature->RunActions(m_nDay, m_nTime, 0);
    // One run takes off two lots of 21, which leaves 1058.
    EXPECT_EQ(m_pCreature->m_lstEffects.num, 1100 - 21 - 21);

    // The offered gold is out of the inventory while the trade is open.
    CQDSItem* l_pGold = NewItem(0xa1, kGold, m_pCreature->m_idSelf);
    ASSERT_NE(l_pGold, nullptr);
    l_pGold->m_nStackSize = 300;
    CQDSItem* l_pSword = NewItem(0xa2, 1, m_pCreature->m_idSelf);
    // No trade partner stands behind this id, so the barter cannot open and each action has to
    // hand back what was offered.
    uint32_t l_oidNobody = QD_OBJECT_INVALID;
    // The sword goes first and the gold second, so the gold's return also shows that the first
    // failure did not hold up the queue. One Update has to work through both.
    for (uint32_t l_oidOffer : {0xa2u, 0xa1u}) {
        int32_t l_nApproach = 0;
        m_pCreature->AddAction(59, CQDSObject::kNewGroup,
                               {{CQDSActionNode::PARAM_OBJECT, &l_oidNobody},
                                {CQDSActionNode::PARAM_INTEGER, &l_nApproach},
                                {CQDSActionNode::PARAM_OBJECT, &l_oidOffer}});
    }
    Update(m_pCreature);
    EXPECT_TRUE(QueuedIds(m_pCreature).empty());
    // Gold that reaches the inventory turns into the creature's gold; the sword stays out.
    EXPECT_EQ(GetServerItem(0xa1), nullptr);
    EXPECT_EQ(m_pCreature->m_pItemRepository->ContainsItem(l_pSword), 0);
    // It was not put into the inventory, so it is still the test's to free.
    delete l_pSword;
}

TEST_F(EventTest, HeartbeatCompanionsAndTheRunningChatKeepTheirPace)
{
    CQDSCreature* l_pPlayer = AddCreature(6.0f, 5.0f);
    l_pPlayer->m_pStats->m_bIsPC = 1;
    l_pPlayer->m_bPlayerCharacter = 1;
    l_pPlayer->m_nCurrentHitPoints = 10;
    const auto l_nPlayerId = static_cast<int32_t>(AddPlayer(l_pPlayer)->m_nPlayerId);
    l_pPlayer->m_sScripts[0] = "beat";
    // Counts the first interval from now, so the first beat falls due after six seconds and the
    // totals below come out even.
    l_pPlayer->m_nLastHeartbeatDay = m_nDay;
    l_pPlayer->m_nLastHeartbeatTime = m_nTime;
    m_app.GetInternal()->m_bRunningSpeedReport = 1;
    // Runs out in the second step of 1000 ms; the battle music switched on below has to stop with
    // it.
    l_pPlayer->m_nExcitedDuration = 1500;
    ASSERT_NE(m_pArea->m_pAmbientSound, nullptr);
    m_pArea->m_pAmbientSound->m_bBattleMusicOn = 1;
    // A grudge that ran out after a second, forgotten by the next reputation pass.
    CQDSPersonalReputation l_grudge;
    l_grudge.m_oidObject = m_pCreature->m_idSelf;
    l_grudge.m_nAmount = -20;
    l_grudge.m_bDecays = 1;
    l_grudge.m_fDuration = 1.0f;
    l_grudge.m_nDay = m_nDay;
    l_grudge.m_nTimeOfDay = m_nTime;
    l_pPlayer->m_lstPersonalReputation.Add(l_grudge);
    for (int i = 0; i < 60; ++i) {
        Update(l_pPlayer, 1000);
        // Put back after each step so that the beats stay six seconds apart whatever the update
        // makes of the interval.
        l_pPlayer->m_nHeartbeatInterval = 6000;
    }
    // A heartbeat every six seconds, the reputation pass on every thirtieth check.
    EXPECT_EQ(RunCount("beat"), 10);
    // The grudge ran out long ago but is still listed: after 60 seconds there have been only 10
    // checks, and the pass comes with the thirtieth.
    EXPECT_EQ(l_pPlayer->m_lstPersonalReputation.num, 1);
    for (int i = 0; i < 120; ++i) {
        Update(l_pPlayer, 1000);
        l_pPlayer->m_nHeartbeatInterval = 6000;
    }
    // 180 seconds in all make 30 beats, and with the thirtieth the reputation pass has run as
    // well.
    EXPECT_EQ(RunCount("beat"), 30);
    EXPECT_EQ(l_pPlayer->m_lstPersonalReputation.num, 0);
    // The first line at once, then one every eight seconds, as server chat (major 9, minor 5).
    const std::vector<SentMessage> l_lines = m_messages.Of(QD_MAJOR_CHAT, 5);
    // One line in the first second, then one at each eighth second after it: 179 / 8 gives 22
    // more, 23 together.
    ASSERT_EQ(l_lines.size(), 23u);
    EXPECT_EQ(l_lines[0].m_nPlayerId, l_nPlayerId);
    // rfind with position 0 tests for a prefix, so whatever follows the speed's first digits is
    // left open.
    EXPECT_EQ(l_lines[0].Reader().String().rfind("Wooohoo! I'm running! Look at me run! I'm movin' at about: 1.0", 0),
              0u);
    // The excitement ran out: the area's battle music stops.
    EXPECT_EQ(m_pArea->m_pAmbientSound->m_bBattleMusicOn, 0);
    EXPECT_EQ(m_pMaster->m_bTrapSearched, 1);
}

// Cancelling a cast drops the round's spell entries; cancelling an attack, or the end of combat,
// ends the round.
TEST_F(EventTest, CancelledCastsAndAttacksAndTheCombatTimeOutLeaveTheRound)
{
    ASSERT_NE(m_pCreature->m_pCombatRound, nullptr);
    CQDSCombatRound& r_round = *m_pCreature->m_pCombatRound;
    uint32_t l_oidTarget = AddCreature(7.0f, 5.0f)->m_idSelf;
    // Queues one action and clears the queue at once, so that what happens to the round comes from
    // cancelling that action, not from running it.
    auto l_clear = [&](uint32_t a_nActionId) {
        m_pCreature->AddAction(a_nActionId, CQDSObject::kNewGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}});
        m_pCreature->ClearAllActions();
    };
    r_round.StartCombatRound(l_oidTarget);
    r_round.AddSpellAction();
    // A bystander: it has to survive the cancelled cast, which shows that only the spell entries
    // are dropped.
    r_round.AddParryAction();
    auto l_count = [&](uint8_t a_nType) {
        int l_nCount = 0;
        for (const auto& r_pAction : r_round.GetActions()) {
            l_nCount += r_pAction->m_nActionType == a_nType ? 1 : 0;
        }
        return l_nCount;
    };
    ASSERT_EQ(l_count(CQDSCombatRoundAction::kSpell), 1);
    // Action 15 is the cast. The round itself goes on.
    l_clear(15);
    EXPECT_EQ(l_count(CQDSCombatRoundAction::kSpell), 0);
    EXPECT_EQ(l_count(CQDSCombatRoundAction::kParry), 1);
    EXPECT_EQ(r_round.m_bRoundStarted, 1);
    // Action 12 is the attack; cancelling it ends the round, and the parry entry goes too.
    l_clear(12);
    EXPECT_EQ(r_round.m_bRoundStarted, 0);
    EXPECT_TRUE(r_round.GetActions().empty());

    // The cancelled attack closed the round, so a new one is needed for the time-out to end.
    r_round.StartCombatRound(l_oidTarget);
    m_pCreature->m_bInCombat = 1;
    // Nothing left on the clock while still in combat, so the next update has to end the fight.
    m_pCreature->m_nCombatTimeout = 0;
    Update(m_pCreature);
    EXPECT_EQ(m_pCreature->m_bInCombat, 0);
    EXPECT_EQ(r_round.m_bRoundStarted, 0);
}

TEST_F(EventTest, PersonalReputationForgetsTheGoneAndTheRunOut)
{
    CQDSCreature* l_pStranger = AddCreature(8.0f, 5.0f);
    // Each entry starts at the present time of day; only the day, the length and the decay flag
    // vary, so each line below differs from its neighbours in what should decide its fate.
    auto l_entry = [&](uint32_t a_oidObject, int32_t a_bDecays, float a_fSeconds, uint32_t a_nDay) {
        CQDSPersonalReputation l_reputation;
        l_reputation.m_oidObject = a_oidObject;
        l_reputation.m_nAmount = -20;
        l_reputation.m_bDecays = a_bDecays;
        l_reputation.m_fDuration = a_fSeconds;
        l_reputation.m_nDay = a_nDay;
        l_reputation.m_nTimeOfDay = m_nTime;
        m_pCreature->m_lstPersonalReputation.Add(l_reputation);
    };
    l_entry(0x7654, 1, 180.0f, m_nDay);                   // its object is gone
    l_entry(l_pStranger->m_idSelf, 1, 180.0f, m_nDay);    // still running
    l_entry(l_pStranger->m_idSelf, 1, 60.0f, m_nDay);     // ran out
    // By time of day alone this entry would be 90 seconds old and stay, so the pass has to count
    // the day as well.
    l_entry(l_pStranger->m_idSelf, 1, 180.0f, m_nDay - 1);  // a day old, same time of day
    l_entry(l_pStranger->m_idSelf, 0, 1.0f, m_nDay - 1);  // never decays
    // 90 seconds lie between the 60 second entry, which must go, and the 180 second one, which
    // must stay.
    Advance(90000);
    m_pCreature->UpdatePersonalReputation();
    ASSERT_EQ(m_pCreature->m_lstPersonalReputation.num, 2);
    EXPECT_FLOAT_EQ(m_pCreature->m_lstPersonalReputation[0].m_fDuration, 180.0f);
    // Two entries last 180 seconds; the day tells that the younger one was kept.
    EXPECT_EQ(m_pCreature->m_lstPersonalReputation[0].m_nDay, m_nDay);
    EXPECT_EQ(m_pCreature->m_lstPersonalReputation[1].m_bDecays, 0);
}

// What the script events leave on the creature for its scripts. Each case starts from a creature
// that last saw object 0x41, still holds a text heard before and talks through "talk".
struct StoredCase {
    const char* name;
    uint32_t type;
    std::vector<int32_t> integers;
    std::vector<const char*> texts;
    std::vector<uint32_t> objects;
    // Only what the event changes; every other field keeps its starting value.
    std::vector<std::pair<const char*, const char*>> changed;
};

void PrintTo(const StoredCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

// Lower case without a prefix, so 0x41 becomes "41", the form the table uses. The buffer has room
// for the eight digits of a 32-bit value and the end mark.
std::string Hex(uint32_t a_nValue)
{
    char l_buffer[16];
    std::snprintf(l_buffer, sizeof(l_buffer), "%x", a_nValue);
    return l_buffer;
}

// Flattens the fields that these events may touch into text under short names. One comparison of
// two maps then covers them all, and a field changed by mistake fails just like one that was not
// changed. A field not listed here goes unchecked.
std::map<std::string, std::string> StoredFields(CQDSCreature* a_pCreature)
{
    std::string l_sTexts;
    for (int32_t i = 0; i < a_pCreature->m_lstHeardTexts.num; ++i) {
        l_sTexts += std::string(i == 0 ? "" : ",") + a_pCreature->m_lstHeardTexts[i]->CStr();
    }
    const CQDSCreature& c = *a_pCreature;
    return {{"perceived", Hex(c.m_oidLastPerceived)},
            {"flags", std::to_string(c.m_bLastPerceptionHeard) + std::to_string(c.m_bLastPerceptionSeen) +
                          std::to_string(c.m_bLastPerceptionInaudible) + std::to_string(c.m_bLastPerceptionVanished)},
            {"speaker", Hex(c.m_oidLastSpeaker)},
            {"pattern", std::to_string(c.m_nListenPatternNumber)},
            {"talkflags", std::to_string(c.m_nConversationFlag1) + "," + std::to_string(c.m_nConversationFlag2)},
            {"override", c.m_sConversationResRef.CStr()},
            {"texts", l_sTexts},
            {"dialog", c.m_pStats->m_cConversation.GetResRef()},
            {"user", std::to_string(c.m_nUserDefinedEventNumber)},
            {"disturber", Hex(c.m_oidLastDisturber)},
            {"hostile", Hex(c.m_oidLastHostileActor)},
            {"disturbtype", std::to_string(c.m_nLastDisturbType)},
            {"disturbitem", Hex(c.m_oidLastDisturbItem)}};
}

class StoredEvents : public EventTest, public ::testing::WithParamInterface<StoredCase> {
public:
    // Fills the event's integer, string and object slots from 0 upwards and delivers it from
    // kCaller. Slots beyond the given lists are left unset, which some cases rely on.
    void Signal(uint32_t a_nType, const std::vector<int32_t>& a_integers, const std::vector<const char*>& a_texts,
                const std::vector<uint32_t>& a_objects)
    {
        auto* l_pEvent = new CQDScriptEvent;
        l_pEvent->m_nType = a_nType;
        for (size_t i = 0; i < a_integers.size(); ++i) {
            l_pEvent->SetInteger(static_cast<int32_t>(i), a_integers[i]);
        }
        for (size_t i = 0; i < a_texts.size(); ++i) {
            l_pEvent->SetString(static_cast<int32_t>(i), CTavString(a_texts[i]));
        }
        for (size_t i = 0; i < a_objects.size(); ++i) {
            l_pEvent->SetObject(static_cast<int32_t>(i), a_objects[i]);
        }
        Deliver(m_pCreature, kCaller, QD_AI_EVENT_SCRIPT_EVENT, l_pEvent);
    }
    // No object with this id is created; it only has to turn up again as the speaker, the
    // disturber or the hostile actor.
    static constexpr uint32_t kCaller = 0x99;
};

TEST_P(StoredEvents, EventLeavesWhatItCarries)
{
    const StoredCase& c = GetParam();
    m_pCreature->m_pStats->m_cConversation = CResRef("talk");
    m_pCreature->AddHeardText(CTavString("old"));
    // Perception value 2 sets the second flag, giving "0100". In the table 0 gives "1000", 1 gives
    // "0010" and 3 gives "0001", while 4 and -1 leave the flags alone but still change the
    // perceived object.
    Signal(1, {2}, {}, {0x41});
    std::map<std::string, std::string> l_expected = StoredFields(m_pCreature);
    // Every case builds on this start; without it a case that expects the flags to be kept could
    // pass on flags that were never set.
    ASSERT_EQ(l_expected["flags"], "0100");
    for (const auto& [r_key, r_value] : c.changed) {
        // Writing to an unknown key would quietly add it to the map, so a misspelt name in the
        // table is caught here by name.
        ASSERT_EQ(l_expected.count(r_key), 1u) << r_key;
        l_expected[r_key] = r_value;
    }
    Signal(c.type, c.integers, c.texts, c.objects);
    EXPECT_EQ(StoredFields(m_pCreature), l_expected);
}

// For a conversation the integers are the string count, the pattern number and the two talk flags,
// with missing ones read as 0. The count includes string 0, the dialogue name: a count of 3 keeps
// "first" and "second" but not "third". A count of 40 stops at the strings there are, and -3
// stores none, yet the text heard before is still dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, StoredEvents,
    ::testing::Values(
        StoredCase{"PerceptionHeard", 1, {0}, {}, {0x42}, {{"perceived", "42"}, {"flags", "1000"}}},
        StoredCase{"PerceptionNoLongerHeard", 1, {1}, {}, {0x42}, {{"perceived", "42"}, {"flags", "0010"}}},
        StoredCase{"PerceptionVanished", 1, {3}, {}, {0x42}, {{"perceived", "42"}, {"flags", "0001"}}},
        StoredCase{"PerceptionOddValueKeepsFlags", 1, {4}, {}, {0x42}, {{"perceived", "42"}}},
        StoredCase{"PerceptionNegativeValueKeepsFlags", 1, {-1}, {}, {0x42}, {{"perceived", "42"}}},
        StoredCase{"Conversation",
                   7,
                   {3, 5, 6, 8},
                   {"chat2", "first", "second", "third"},
                   {},
                   {{"speaker", "99"}, {"pattern", "5"}, {"talkflags", "6,8"}, {"override", "chat2"},
                    {"texts", "first,second"}}},
        StoredCase{"ConversationCountBeyondItsTexts",
                   7,
                   {40, 2},
                   {"", "only"},
                   {},
                   {{"speaker", "99"}, {"pattern", "2"}, {"talkflags", "0,0"}, {"texts", "only"}}},
        StoredCase{"ConversationNegativeCount",
                   7,
                   {-3},
                   {"x", "y"},
                   {},
                   {{"speaker", "99"}, {"pattern", "0"}, {"talkflags", "0,0"}, {"override", "x"}, {"texts", ""}}},
        StoredCase{"UserDefined", 11, {1234}, {}, {}, {{"user", "1234"}}},
        StoredCase{"Disturbed",
                   27,
                   {2},
                   {},
                   {0x55},
                   {{"disturber", "99"}, {"hostile", "99"}, {"disturbtype", "2"}, {"disturbitem", "55"}}}),
    [](const ::testing::TestParamInfo<StoredCase>& a_info) { return std::string(a_info.param.name); });

}  // namespace qdscreature_events_test
}  // namespace qdv::test
