// The object action runner with its shared handlers: the time budget, the turn-ending actions,
// the queue and effect guards, animation lengths, waits, speech, conversation pause and resume,
// stored scripts, the commandable flag, the script constants and the item orders.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "actionfixture.h"
#include "gamerules/qdfeedbackmessage.h"
#include "scriptvm/scriptsituation.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdsdialog.h"
#include "tavbase/tavtimers.h"

namespace qdv::test {
namespace qdsobject_runner_test {

using Ids = std::vector<uint32_t>;

// An object whose every action takes a fixed time on the microsecond clock and completes.
class TimedObject : public ListedObject {
public:
    TimedObject(StillClock& r_clock, int64_t a_nMicroseconds)
        : ListedObject(QD_OBJECT_TYPE_PLACEABLE), m_clock(r_clock), m_nCost(a_nMicroseconds)
    {
    }
    int HandleAction(CQDSActionNode*) override
    {
        // Time passes here only by moving the still clock, so the runner's budget check gives the
        // same result on every machine. The cost is added in raw clock ticks; the budget test
        // converts 400 microseconds into ticks before passing it in.
        m_clock.m_nValue += m_nCost;
        ++m_nRuns;
        return ACTION_COMPLETE;
    }
    // Held by reference so that the cost lands on the same clock the timers read; the clock must
    // outlive the object.
    StillClock& m_clock;
    int64_t m_nCost;
    int m_nRuns = 0;
};

// Builds a conversation that knows its partner and nothing else. The caller gets the sole pointer;
// the pause test parks it in the owner's m_pDialog and doesn't delete it itself.
CQDSDialog* ConversationWithPartner(uint32_t a_oidPartner)
{
    auto* l_pDialog = new CQDSDialog;
    l_pDialog->SetPartner(a_oidPartner, 0);
    return l_pDialog;
}

// Helpers for driving one object's queue by hand: the Queue functions add nodes, Run performs one
// update at a later time, and FeedbackIds and ChatLines turn what was sent into values that
// compare in one line.
class RunnerHandlerTest : public ActionTest {
public:
    // The feedback ids the players were sent, in order.
    std::vector<int32_t> FeedbackIds() const
    {
        std::vector<int32_t> l_ids;
        for (const SentFeedback& r_sent : m_messages.Feedback()) {
            l_ids.push_back(r_sent.m_nNumber);
        }
        return l_ids;
    }
    // The chat lines (major 9) the players were sent: "player:minor:" and the speaker with the
    // text, or the string reference of minor 8.
    std::vector<std::string> ChatLines() const
    {
        std::vector<std::string> l_lines;
        for (const SentMessage& r_sent : m_messages.m_sent) {
            if (r_sent.m_nMajor != QD_MAJOR_CHAT) {
                continue;
            }
            WireDecoder l_in = r_sent.Reader();
            // The speaker is taken off the wire here and the text or reference two lines on,
            // because the decoder reads in sequence. Player 5 hearing reference 777 from object
            // 1234 becomes "5:8:1234:ref777".
            std::string l_sLine = std::to_string(r_sent.m_nPlayerId) + ":" + std::to_string(r_sent.m_nMinor) + ":" +
                                  std::to_string(l_in.ObjectId()) + ":";
            l_sLine += r_sent.m_nMinor == 8 ? "ref" + std::to_string(l_in.Dword()) : l_in.String();
            l_lines.push_back(l_sLine);
        }
        return l_lines;
    }
    // One update of the object, a_nMilliseconds after the last one. The microsecond start is read
    // after the advance, so the time skipped isn't charged to the update's own budget.
    void Run(CQDSObject* a_pObject, uint32_t a_nMilliseconds = 100)
    {
        Advance(a_nMilliseconds);
        a_pObject->RunActions(m_nDay, m_nTime, g_pTavBase->m_pTimers->GetMicroseconds());
    }
    // Each call opens a new action group. Parameters are passed by address and typed by their tag,
    // so a tag must match the variable it points to, and the variable must live until AddAction
    // returns.
    static void Queue(CQDSObject* a_pObject, uint32_t a_nActionId, std::initializer_list<CQDSActionParam> a_params)
    {
        a_pObject->AddAction(a_nActionId, CQDSObject::kNewGroup, a_params);
    }
    static void QueueAnimation(CQDSObject* a_pObject, int32_t a_nAnimation, float a_fSpeed, float a_fDuration)
    {
        int32_t l_nFirst = 1;
        // The handler finds its parameters by position: animation, speed, duration in seconds,
        // then the integer flag. Changing the order would make it read a value under the wrong
        // type.
        Queue(a_pObject, 6,
              {{CQDSActionNode::PARAM_INTEGER, &a_nAnimation}, {CQDSActionNode::PARAM_FLOAT, &a_fSpeed},
               {CQDSActionNode::PARAM_FLOAT, &a_fDuration}, {CQDSActionNode::PARAM_INTEGER, &l_nFirst}});
    }
    static void QueueWait(CQDSObject* a_pObject, float a_fSeconds)
    {
        Queue(a_pObject, 30, {{CQDSActionNode::PARAM_FLOAT, &a_fSeconds}});
    }
};

// The budget is checked after a node has run, not before. An update therefore always gets through
// at least one node, and may overrun by the cost of the last.
TEST_F(RunnerHandlerTest, BudgetStopsAfterTheNodeThatCrossesAMillisecond)
{
    // The timers convert clock ticks at the rate they found when they were made.
    const uint64_t l_nBefore = g_pTavBase->m_pTimers->GetMicroseconds();
    // A billion ticks are put on the clock and divided by the microseconds the timers say have
    // passed. If they report 1,000,000 microseconds, the rate is 1000 ticks each and a 400
    // microsecond action costs 400,000 ticks.
    m_clock.m_nValue += 1000000000;
    const uint64_t l_nTicksPerMicrosecond = 1000000000 / (g_pTavBase->m_pTimers->GetMicroseconds() - l_nBefore);
    auto l_pObject = std::make_unique<TimedObject>(m_clock, static_cast<int64_t>(400 * l_nTicksPerMicrosecond));
    // The waits are just filler: TimedObject overrides HandleAction, so neither the action id nor
    // the zero seconds matters, only the number of nodes.
    for (int i = 0; i < 5; ++i) {
        QueueWait(l_pObject.get(), 0.0f);
    }
    Run(l_pObject.get());
    // 400, 800, 1200 microseconds: the third node crosses the budget and is the last of the update.
    EXPECT_EQ(l_pObject->m_nRuns, 3);
    EXPECT_EQ(l_pObject->GetActionQueue().Count(), 2);

    // A start reading a whole 32-bit span ago is long past the budget, not at its start.
    auto l_pLate = std::make_unique<TimedObject>(m_clock, 0);
    QueueWait(l_pLate.get(), 0.0f);
    QueueWait(l_pLate.get(), 0.0f);
    // Cut to 32 bits, the difference between this start and the present would be 0 and both free
    // actions would run. Kept at 64 bits it is over 4 billion microseconds, so the update ends
    // after the first node.
    l_pLate->RunActions(m_nDay, m_nTime, g_pTavBase->m_pTimers->GetMicroseconds() - 0x100000000ULL);
    EXPECT_EQ(l_pLate->m_nRuns, 1);
}

TEST_F(RunnerHandlerTest, CreatureOnlyAndUnknownIdsFailOnAPlaceableAndSharedOnesRun)
{
    CQDSObject* l_pPlaceable = AddObject(QD_OBJECT_TYPE_PLACEABLE, 5.0f, 5.0f);
    int32_t l_nFlag = 0;
    // These ids have to fail one by one without taking the rest of the queue with them: action 47
    // stands last, and the commandable flag can drop to 0 only if the runner still reaches it.
    for (uint32_t l_nId : {12u, 46u, 20u, 24u, 34u, 35u, 40u}) {
        Queue(l_pPlaceable, l_nId, {});
    }
    Queue(l_pPlaceable, 47, {{CQDSActionNode::PARAM_INTEGER, &l_nFlag}});
    l_pPlaceable->m_nCurrentHitPoints = 5;
    Run(l_pPlaceable);
    EXPECT_EQ(QueuedIds(l_pPlaceable), Ids{});
    EXPECT_EQ(l_pPlaceable->m_bCommandable, 0);
    // Not commandable: the queue operations refuse.
    EXPECT_EQ(l_pPlaceable->AddOpenInventoryAction(l_pPlaceable->m_idSelf), 0);
    // The test keeps no pointer to the situation, so a refused call is left to deal with it just
    // as an accepted one is.
    EXPECT_EQ(l_pPlaceable->AddRunScriptAction(new CScriptSituation), 0);
    EXPECT_EQ(QueuedIds(l_pPlaceable), Ids{});
}

TEST_F(RunnerHandlerTest, GuardsWarnAboveSeventyFiveAndCutAboveFiveHundred)
{
    m_app.SetDebugMode(1);
    CQDSCreature* l_pWatcher = AddCreature(2.0f, 2.0f);
    // Feedback is read back from messages sent to players, so a player has to be present before
    // the guards fire.
    AddPlayer(l_pWatcher);
    CQDSObject* l_pBusy = AddObject(QD_OBJECT_TYPE_PLACEABLE, 5.0f, 5.0f);
    l_pBusy->m_nCurrentHitPoints = 5;
    // 76 is the smallest count above the warning limit. Waits of 100 seconds outlast both 100 ms
    // updates, so the queue is still full the second time: the warning comes on each update and
    // removes nothing.
    for (int i = 0; i < 76; ++i) {
        QueueWait(l_pBusy, 100.0f);
    }
    Run(l_pBusy);
    Run(l_pBusy);
    EXPECT_EQ(FeedbackIds(), (std::vector<int32_t>{161, 161}));
    EXPECT_EQ(l_pBusy->GetActionQueue().Count(), 76);

    m_messages.Clear();
    CQDSObject* l_pFlooded = AddObject(QD_OBJECT_TYPE_PLACEABLE, 6.0f, 5.0f);
    l_pFlooded->m_nCurrentHitPoints = 5;
    for (int i = 0; i < 501; ++i) {
        QueueWait(l_pFlooded, 100.0f);
    }
    Run(l_pFlooded);
    // At 501 nodes both limits are passed in the same update: first the warning 161, then 164
    // together with the emptied queue.
    EXPECT_EQ(FeedbackIds(), (std::vector<int32_t>{161, 164}));
    EXPECT_EQ(l_pFlooded->GetActionQueue().Count(), 0);
}

TEST_F(RunnerHandlerTest, EffectGuardWarnsAboveFiveHundredEffects)
{
    m_app.SetDebugMode(1);
    AddPlayer(AddCreature(2.0f, 2.0f));
    CQDSObject* l_pObject = AddObject(QD_OBJECT_TYPE_PLACEABLE, 5.0f, 5.0f);
    // 501 is one above the limit. The effects are put straight into the list, without going
    // through any code that applies them.
    for (int i = 0; i < 501; ++i) {
        auto* l_pEffect = new CGameEffect;
        l_pEffect->SetDurationType(2);
        l_pObject->m_lstEffects.Add(l_pEffect);
    }
    Run(l_pObject);
    EXPECT_EQ(FeedbackIds(), (std::vector<int32_t>{162}));
    // The test made these effects, so it frees them, and then empties the list so that the object
    // isn't torn down with pointers to freed memory.
    for (int32_t i = 0; i < l_pObject->m_lstEffects.num; ++i) {
        delete l_pObject->m_lstEffects[i];
    }
    l_pObject->m_lstEffects.SetSize(0);
}

struct AnimationCase {
    int32_t m_nAnimation;
    float m_fSpeed;
    float m_fDuration;
    uint32_t m_nLength;
};

// Found by GoogleTest through the argument's namespace, so it has to stay in the same namespace as
// AnimationCase.
void PrintTo(const AnimationCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << "animation " << a_case.m_nAnimation << " at speed " << a_case.m_fSpeed << " for " << a_case.m_fDuration
               << " s";
}

// Needs no fixture with a server behind it, since GetAnimationLength is static and works from its
// three arguments alone.
class AnimationLengths : public ::testing::TestWithParam<AnimationCase> {};

TEST_P(AnimationLengths, ByTableSpeedAndDuration)
{
    const AnimationCase& r_case = GetParam();
    EXPECT_EQ(CQDSObject::GetAnimationLength(r_case.m_nAnimation, r_case.m_fSpeed, r_case.m_fDuration),
              r_case.m_nLength);
}

// Lengths are in milliseconds. Some animations follow the duration (0 for 5 s gives 5000), others
// ignore it (29 for 5 s gives 2000, 46 for 9 s gives 1000). A negative speed still gives a
// positive length (57 at -2 gives 1417), and speed 0 gives a finite one (36 gives 1000).
INSTANTIATE_TEST_SUITE_P(Table, AnimationLengths,
                         ::testing::Values(AnimationCase{33, 2.0f, 0.0f, 3500}, AnimationCase{0, 1.0f, 5.0f, 5000},
                                           AnimationCase{29, 1.0f, 5.0f, 2000}, AnimationCase{57, -2.0f, 0.0f, 1417},
                                           AnimationCase{36, 0.0f, 0.0f, 1000}, AnimationCase{46, 1.0f, 9.0f, 1000},
                                           AnimationCase{59, 1.0f, 0.0f, 867}),
                         [](const ::testing::TestParamInfo<AnimationCase>& a_info) {
                             // Test names allow only letters, digits and underscores, so speeds
                             // such as -2.0 can't go in. The index keeps names unique if one
                             // animation is listed twice.
                             return "Animation" + std::to_string(a_info.param.m_nAnimation) + "_" +
                                    std::to_string(a_info.index);
                         });

TEST_F(RunnerHandlerTest, AnimationPlaysItsLengthAndALoopIsNotQueuedTwice)
{
    CQDSCreature* l_pCreature = AddCreature(5.0f, 5.0f);
    // The table gives 3500 ms for animation 33 at speed 2. The first update starts it, 3400 ms
    // later the node is still queued, and the next 100 ms complete it, which also puts the
    // creature's speed back to 1.
    QueueAnimation(l_pCreature, 33, 2.0f, 0.0f);
    Run(l_pCreature);
    EXPECT_EQ(l_pCreature->m_nAnimation, 33);
    Run(l_pCreature, 3400);
    EXPECT_EQ(QueuedIds(l_pCreature), Ids{6});
    Run(l_pCreature, 100);
    EXPECT_EQ(QueuedIds(l_pCreature), Ids{});
    EXPECT_FLOAT_EQ(l_pCreature->m_fAnimationSpeed, 1.0f);

    // The second order equals the first and is dropped. The third differs in speed alone, which is
    // enough to keep it, so two nodes remain.
    QueueAnimation(l_pCreature, 40, 1.0f, 60.0f);
    QueueAnimation(l_pCreature, 40, 1.0f, 60.0f);
    QueueAnimation(l_pCreature, 40, 2.0f, 60.0f);
    Run(l_pCreature);
    EXPECT_EQ(QueuedIds(l_pCreature), (Ids{6, 6}));
}

TEST_F(RunnerHandlerTest, HalfSecondWaitAndTheDeadFail)
{
    CQDSObject* l_pObject = AddObject(QD_OBJECT_TYPE_PLACEABLE, 5.0f, 5.0f);
    l_pObject->m_nCurrentHitPoints = 5;
    QueueWait(l_pObject, 0.5f);
    Run(l_pObject);
    // The wait counts from the update that starts it, not from when it was queued: 499 ms later it
    // still holds and the 500th ends it.
    Run(l_pObject, 499);
    EXPECT_EQ(QueuedIds(l_pObject), Ids{30});
    Run(l_pObject, 1);
    EXPECT_EQ(QueuedIds(l_pObject), Ids{});

    // With no hit points both orders leave the queue in a single update, where a living object
    // would have been held by the wait for 5000 ms.
    l_pObject->m_nCurrentHitPoints = 0;
    QueueWait(l_pObject, 5.0f);
    QueueAnimation(l_pObject, 0, 1.0f, 0.0f);
    Run(l_pObject);
    EXPECT_EQ(QueuedIds(l_pObject), Ids{});
}

TEST_F(RunnerHandlerTest, SpeechGoesOutAtItsVolumeAndNearbyTextReachesPlayersWithinTwenty)
{
    CQDSCreature* l_pSpeaker = AddCreature(5.0f, 5.0f);
    CTavString l_sText("hello");
    // The volumes go to the message object as they are: talk (1) for the text, spoken talk (8)
    // for the string reference, both heard within 20.
    int32_t l_nVolume = 1;
    int32_t l_nRefVolume = 8;
    int32_t l_nRef = 777;
    // Set beforehand so that the check after the update can show that speaking ends stealth.
    l_pSpeaker->m_nActivityFlags |= CQDSCreature::ACTIVITY_STEALTH;
    Queue(l_pSpeaker, 14, {{CQDSActionNode::PARAM_STRING, &l_sText}, {CQDSActionNode::PARAM_INTEGER, &l_nVolume}});
    Queue(l_pSpeaker, 33,
          {{CQDSActionNode::PARAM_INTEGER, &l_nRef}, {CQDSActionNode::PARAM_INTEGER, &l_nRefVolume}});
    CQDSPlayer* l_pNear = AddPlayer(AddCreature(15.0f, 5.0f));
    // The speaker stands at x 5, so the near player at 15 is 10 away and this one 20.1, just past
    // the limit.
    AddPlayer(AddCreature(25.1f, 5.0f));
    Queue(l_pSpeaker, 23, {{CQDSActionNode::PARAM_STRING, &l_sText}});
    Run(l_pSpeaker);
    EXPECT_EQ(l_pSpeaker->GetActivity(CQDSCreature::ACTIVITY_STEALTH), 0);
    // Only the near player hears: talk (minor 1), the string (8) and the nearby text (7).
    const std::string l_sTo = std::to_string(l_pNear->m_nPlayerId) + ":";
    const std::string l_sFrom = std::to_string(l_pSpeaker->m_idSelf) + ":";
    EXPECT_EQ(ChatLines(), (std::vector<std::string>{l_sTo + "1:" + l_sFrom + "hello", l_sTo + "8:" + l_sFrom + "ref777",
                                                     l_sTo + "7:" + l_sFrom + "hello"}));
}

TEST_F(RunnerHandlerTest, PauseAndResumeReachThePartnerThatTheOwnConversationNames)
{
    CQDSCreature* l_pOwner = AddCreature(5.0f, 5.0f);
    CQDSCreature* l_pPartner = AddCreature(6.0f, 5.0f);
    // The owner names itself as its dialog partner, so the handler can't take the other side from
    // this field; it has to look up the partner inside the conversation object.
    l_pOwner->m_oidDialogPartner = l_pOwner->m_idSelf;
    l_pOwner->m_pDialog = ConversationWithPartner(l_pPartner->m_idSelf);
    Queue(l_pOwner, 31, {});
    Run(l_pOwner);
    EXPECT_EQ(l_pOwner->m_bDialogPaused, 1);
    EXPECT_EQ(l_pPartner->m_bDialogPaused, 1);
    EXPECT_NE(l_pPartner->m_nActivityFlags & CQDSCreature::ACTIVITY_CONVERSATION, 0u);
    Queue(l_pOwner, 32, {});
    Run(l_pOwner);
    EXPECT_EQ(l_pOwner->m_bDialogPaused, 0);
    EXPECT_EQ(l_pPartner->m_nActivityFlags & CQDSCreature::ACTIVITY_CONVERSATION, 0u);

    // A dead object gives up its orientation lock and fails.
    l_pPartner->m_nCurrentHitPoints = -20;
    l_pPartner->SetLockOrientationTarget(l_pOwner->m_idSelf);
    l_pPartner->m_nActionStartDay = 0;
    RunnerHandlerTest::Queue(l_pPartner, 31, {});
    // The node is taken off the queue and handed to the handler directly, because an update
    // wouldn't show the returned code. From here on the node belongs to the test, which deletes it
    // at the end.
    CQDSActionNode* l_pNode = l_pPartner->GetActionQueue().RemoveHead();
    EXPECT_EQ(l_pPartner->RunPauseConversationAction(l_pNode), CQDSObject::ACTION_FAILED);
    EXPECT_EQ(l_pPartner->GetLockOrientationToObject(), QD_OBJECT_INVALID);
    delete l_pNode;
}

TEST_F(RunnerHandlerTest, StoredScriptIsHandedOnOnceOnEveryPath)
{
    CQDSObject* l_pObject = AddObject(QD_OBJECT_TYPE_PLACEABLE, 5.0f, 5.0f);
    l_pObject->m_nCurrentHitPoints = 5;
    ASSERT_EQ(l_pObject->AddRunScriptAction(new CScriptSituation), 1);
    Run(l_pObject);
    EXPECT_EQ(QueuedIds(l_pObject), Ids{});

    // Cleared, and failed on a dead object: the node frees what it still holds.
    ASSERT_EQ(l_pObject->AddRunScriptAction(new CScriptSituation), 1);
    l_pObject->ClearAllActions();
    ASSERT_EQ(l_pObject->AddRunScriptAction(new CScriptSituation), 1);
    l_pObject->m_nCurrentHitPoints = 0;
    Run(l_pObject);
    EXPECT_EQ(QueuedIds(l_pObject), Ids{});

    CQDSActionNode l_node(37);
    l_node.SetParameter(0, CQDSActionNode::PARAM_SCRIPT, new CScriptSituation);
    // TakeScript empties the slot as it hands the situation over. Otherwise the node's destructor
    // and the delete below would both free it.
    CScriptSituation* l_pTaken = l_node.TakeScript(0);
    EXPECT_NE(l_pTaken, nullptr);
    EXPECT_EQ(l_node.GetScript(0), nullptr);
    delete l_pTaken;
}

// The second argument picks the kind of id: 12 is known as kind 0 but not as kind 2. The two
// directions aren't exact inverses, since 866 of kind 1 gives constant 27, while 27 leads back to
// 204.
TEST(ScriptActionConstants, MapBothWaysAndUnknownsAre65535)
{
    EXPECT_EQ(CQDSObject::GetScriptActionConstant(12, 0), 3);
    EXPECT_EQ(CQDSObject::GetScriptActionConstant(45, 0), 43);
    EXPECT_EQ(CQDSObject::GetScriptActionConstant(866, 1), 27);
    EXPECT_EQ(CQDSObject::GetScriptActionConstant(947, 1), 42);
    EXPECT_EQ(CQDSObject::GetScriptActionConstant(6, 0), 65535);
    EXPECT_EQ(CQDSObject::GetScriptActionConstant(12, 2), 65535);
    EXPECT_EQ(CQDSObject::GetActionFromScriptConstant(20), 9);
    EXPECT_EQ(CQDSObject::GetActionFromScriptConstant(26), 39);
    EXPECT_EQ(CQDSObject::GetActionFromScriptConstant(36), 30);
    EXPECT_EQ(CQDSObject::GetActionFromScriptConstant(27), 204);
    EXPECT_EQ(CQDSObject::GetActionFromScriptConstant(44), 65535);
    EXPECT_EQ(CQDSObject::HasScriptActionConstant(59), 1);
    EXPECT_EQ(CQDSObject::HasScriptActionConstant(6), 0);
}

TEST_F(RunnerHandlerTest, GiveAndTakeOrdersCheckPossessionAndTakeWalksFirst)
{
    CQDSCreature* l_pTaker = AddCreature(5.0f, 5.0f);
    CQDSObject* l_pChest = AddObject(QD_OBJECT_TYPE_PLACEABLE, 12.0f, 5.0f);
    std::unique_ptr<CQDSItem> l_pItem(NewItem(QD_OBJECT_INVALID, 1, l_pChest->m_idSelf));
    // The item starts out with the chest, so the taker can't give it away, nor take it from an id
    // that belongs to no object here. Neither refusal leaves a node behind, as the queue check
    // below confirms.
    EXPECT_EQ(l_pTaker->AddGiveItemAction(l_pItem->m_idSelf, l_pChest->m_idSelf, 0), 0);
    EXPECT_EQ(l_pTaker->AddTakeItemAction(l_pItem->m_idSelf, 0x7ffffff0u, 0), 0);
    ASSERT_EQ(l_pTaker->AddTakeItemAction(l_pItem->m_idSelf, l_pChest->m_idSelf, 1), 1);
    // The chest is 7 away, so a walk (1) goes in ahead of the take (35). The later give adds 34
    // without a walk of its own.
    EXPECT_EQ(QueuedIds(l_pTaker), (Ids{1, 35}));
    // Possession is changed by hand, without running the queue, and the answers swap: taking is
    // now refused and giving accepted.
    l_pItem->m_oidPossessor = l_pTaker->m_idSelf;
    EXPECT_EQ(l_pTaker->AddTakeItemAction(l_pItem->m_idSelf, l_pChest->m_idSelf, 1), 0);
    ASSERT_EQ(l_pTaker->AddGiveItemAction(l_pItem->m_idSelf, l_pChest->m_idSelf, 1), 1);
    ASSERT_EQ(l_pTaker->AddOpenInventoryAction(l_pChest->m_idSelf), 1);
    EXPECT_EQ(QueuedIds(l_pTaker), (Ids{1, 35, 34, 40}));
}

}  // namespace qdsobject_runner_test
}  // namespace qdv::test
