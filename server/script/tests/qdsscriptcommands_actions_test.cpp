/*
 * Runs script commands by number through the virtual machine and checks what they leave behind:
 * queued actions, AI events, messages to players or fields of a player. Arguments are pushed from
 * last to first, and Run gets the command number and the argument count. The caller of a command
 * is the object last named to RunAs, which is the speaker from SetUp unless a test changes it. A
 * recorder hooked in as the server's message object turns sends into text lines, and queued
 * actions are turned into text too, so both can be compared with plain strings.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scriptcommandsfixture.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdscriptevent.h"
#include "serverworld/qdsdoor.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test {
namespace {

using Commands = CQDSScriptCommands;

// Records what the action and speech commands send, one line each.
class ActionRecordingMessage : public CQDSMessage {
public:
    bool SendCameraSet(uint32_t a_nPlayerId, uint8_t a_nMask, float a_fFacing, float a_fDistance, float a_fPitch,
                       int32_t a_nTransition) override
    {
        char l_aLine[128];
        // Six decimals for the facing show the change from degrees to radians; one is enough for
        // distance and pitch, which arrive unchanged.
        std::snprintf(l_aLine, sizeof(l_aLine), "camera %u mask %u %.6f %.1f %.1f %d", a_nPlayerId, a_nMask,
                      static_cast<double>(a_fFacing), static_cast<double>(a_fDistance), static_cast<double>(a_fPitch),
                      a_nTransition);
        m_sent.emplace_back(l_aLine);
        return true;
    }
    bool SendCustomToken(int32_t a_nPlayerId, int32_t a_nNumber, const CTavString& a_sValue) override
    {
        m_sent.push_back("token " + std::to_string(a_nPlayerId) + " " + std::to_string(a_nNumber) + " " +
                         a_sValue.CStr());
        return true;
    }
    bool SendChatSpokenText(uint32_t a_nPlayerId, uint32_t a_oidSpeaker, const CTavString& a_sText) override
    {
        m_sent.push_back("spoken " + std::to_string(a_nPlayerId) + " " + std::to_string(a_oidSpeaker) + " " +
                         a_sText.CStr());
        return true;
    }
    bool SendChatSpokenStrRef(uint8_t a_nMinor, uint32_t a_oidSpeaker, uint32_t a_nStrRef) override
    {
        // The 9 is fixed text of this recorder; only the minor after the dot comes from the
        // command.
        m_sent.push_back("strref 9." + std::to_string(a_nMinor) + " " + std::to_string(a_oidSpeaker) + " " +
                         std::to_string(a_nStrRef));
        return true;
    }
    // Lines stay in sending order and pile up through a test, so it is cleared wherever a check
    // must see new sends only.
    std::vector<std::string> m_sent;
};

// One action as "id type:value ..." (o: the object id in hex).
std::string Describe(const CQDSActionNode* a_pNode)
{
    std::string l_sText = std::to_string(a_pNode->m_nActionId);
    for (int i = 0; i < a_pNode->m_nParamCount; ++i) {
        // Longer text is cut to 63 characters, so strings in expected actions have to stay short.
        char l_aValue[64];
        // The stored type picks the getter, so an integer is never read as a float. A type not
        // listed prints a question mark and makes the comparison fail visibly.
        switch (a_pNode->m_lstParamTypes[i]) {
        case CQDSActionNode::PARAM_INTEGER: std::snprintf(l_aValue, sizeof(l_aValue), " i:%d", a_pNode->GetInteger(i)); break;
        case CQDSActionNode::PARAM_FLOAT:
            std::snprintf(l_aValue, sizeof(l_aValue), " f:%g", static_cast<double>(a_pNode->GetFloat(i)));
            break;
        case CQDSActionNode::PARAM_OBJECT: std::snprintf(l_aValue, sizeof(l_aValue), " o:%x", a_pNode->GetObjectId(i)); break;
        case CQDSActionNode::PARAM_STRING:
            std::snprintf(l_aValue, sizeof(l_aValue), " s:'%s'", a_pNode->GetString(i)->CStr());
            break;
        default: std::snprintf(l_aValue, sizeof(l_aValue), " ?"); break;
        }
        l_sText += l_aValue;
    }
    return l_sText;
}

class ActionCommandsTest : public ScriptCommandsTest {
protected:
    void SetUp() override
    {
        ScriptCommandsTest::SetUp();
        m_app.GetInternal()->m_pMessage = &m_message;
        TlkWriter l_tlk;
        // Fills entry 0, so that reference 0 means an empty text in the tests and the greeting
        // gets a reference other than 0.
        l_tlk.AddText("");
        m_nGreeting = l_tlk.AddText("Well met");
        ASSERT_TRUE(m_install.WriteFile("speech.tlk", l_tlk.Build()));
        m_pTalk = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalk->OpenMainTable("HD0:speech"), 1);
        g_pTlkTable = m_pTalk.get();
        m_pSpeaker = NewCreature();
        // The speech test puts hearers into this area, or into 0x901 to have them close by but
        // elsewhere.
        m_pSpeaker->m_oidArea = 0x900;
        RunAs(m_pSpeaker->m_idSelf);
    }
    void TearDown() override
    {
        // Both pointers lead to members of this fixture, which die after TearDown; left set, they
        // would dangle in the next test.
        g_pTlkTable = nullptr;
        m_app.GetInternal()->m_pMessage = nullptr;
        ScriptCommandsTest::TearDown();
    }

    std::vector<std::string> Queue(CQDSObject* a_pObject)
    {
        std::vector<std::string> l_lines;
        for (CQDSActionNode* l_pNode : Actions(a_pObject)) {
            l_lines.push_back(Describe(l_pNode));
        }
        return l_lines;
    }
    // Clearing is itself an order: the object must take orders for it.
    void ClearQueue(CQDSObject* a_pObject)
    {
        const int32_t l_bCommandable = a_pObject->m_bCommandable;
        a_pObject->m_bCommandable = 1;
        a_pObject->ClearAllActions();
        // Putting the flag back lets the pass with an uncommandable speaker still test one that
        // takes no orders.
        a_pObject->m_bCommandable = l_bCommandable;
    }

    ActionRecordingMessage m_message;
    std::unique_ptr<CTlkTable> m_pTalk;
    uint32_t m_nGreeting = 0;
    CQDSCreature* m_pSpeaker = nullptr;
};

TEST_F(ActionCommandsTest, CameraSendsTheFieldsGivenToTheControllingPlayer)
{
    AddPlayer(3, m_pSpeaker->m_idSelf);
    struct Case {
        const char* m_pName;
        std::vector<float> m_floats;  // facing, distance, pitch as given
        int32_t m_nTransition;        // pushed when the call carries four arguments
        const char* m_pSent;          // null: nothing
    };
    // -1 means not given. The mask has 1 for facing, 2 for distance, and 12, which is 4 and 8, for
    // pitch and transition together. A facing of 90 degrees goes out as 1.570796 radians. A facing
    // of -1 is converted as well, to -0.017453, but its bit stays clear.
    const Case l_aCases[] = {
        {"facing only", {90.0f}, 0, "camera 3 mask 1 1.570796 -1.0 -1.0 -1"},
        {"nothing given", {-1.0f}, 0, nullptr},
        {"distance only", {-1.0f, 5.0f, -1.0f}, -1, "camera 3 mask 2 -0.017453 5.0 -1.0 -1"},
        {"pitch and transition", {-1.0f, -1.0f, 30.0f}, 2, "camera 3 mask 12 -0.017453 -1.0 30.0 2"},
    };
    for (const Case& l_case : l_aCases) {
        m_message.m_sent.clear();
        const int32_t l_nArguments = l_case.m_floats.size() == 1 ? 1 : 4;
        if (l_nArguments == 4) {
            // The transition is the fourth argument and so goes first. The loop below then counts
            // down, 2, 1, 0 for three floats, which leaves the facing on top of the stack.
            m_vm.PushInteger(l_case.m_nTransition);
        }
        for (size_t i = l_case.m_floats.size(); i-- > 0;) {
            m_vm.PushFloat(l_case.m_floats[i]);
        }
        EXPECT_EQ(Run(45, l_nArguments), 0) << l_case.m_pName;
        EXPECT_EQ(m_message.m_sent, l_case.m_pSent != nullptr ? std::vector<std::string>{l_case.m_pSent}
                                                               : std::vector<std::string>{})
            << l_case.m_pName;
    }
    // A door, or a creature nobody controls, moves no camera.
    m_message.m_sent.clear();
    auto* l_pDoor = new CQDSDoor();
    for (uint32_t l_oid : {l_pDoor->m_idSelf, NewCreature()->m_idSelf}) {
        RunAs(l_oid);
        m_vm.PushFloat(90.0f);
        EXPECT_EQ(Run(45, 1), 0);
    }
    EXPECT_TRUE(m_message.m_sent.empty());
    // Calls that move no camera must still pop their arguments, or the next command would read the
    // leftovers.
    EXPECT_EQ(StackSize(), 0);
}

TEST_F(ActionCommandsTest, QueueingCommandsQueueTheirActionOnlyWhileCommandable)
{
    CQDSCreature* l_pTarget = NewCreature();
    char l_aTarget[16];
    std::snprintf(l_aTarget, sizeof(l_aTarget), "o:%x", l_pTarget->m_idSelf);
    const std::string l_sTarget = l_aTarget;
    struct Case {
        int32_t m_nCommand;
        std::function<int32_t()> m_push;  // pushes the arguments, answers their count
        std::vector<std::string> m_queued;
    };
    const uint32_t l_oidTarget = l_pTarget->m_idSelf;
    // The comma in the short lambdas pushes first and then answers the count. Command 240 turns
    // its second argument 1, 2 or 3 into 10, 9 or 8. Command 720 looks its text up before queueing
    // and gives the same action 23 as command 46 does for a plain string.
    const Case l_aCases[] = {
        {46, [&] { return m_vm.PushString(CTavString("hello")), 1; }, {"23 s:'hello'"}},
        {202, [&] { return m_vm.PushFloat(2.5f), 1; }, {"30 f:2.5"}},
        {204, [&] { return m_vm.PushObject(l_oidTarget), 1; }, {"24 " + l_sTarget + " s:'' i:0 i:1 i:1"}},
        {204,
         [&] {
             // With the target alone, 204 fills in an empty string, 0 and a last value of 1. Here
             // bow, 7 and 0 take those places, while the i:1 before the last value is the same in
             // both calls.
             m_vm.PushInteger(0);
             m_vm.PushInteger(7);
             m_vm.PushString(CTavString("bow"));
             m_vm.PushObject(l_oidTarget);
             return 4;
         },
         {"24 " + l_sTarget + " s:'bow' i:7 i:1 i:0"}},
        {205, [] { return 0; }, {"31"}},
        {206, [] { return 0; }, {"32"}},
        {240, [&] { return m_vm.PushInteger(1), m_vm.PushInteger(44), 2; }, {"33 i:44 i:10"}},
        {240, [&] { return m_vm.PushInteger(2), m_vm.PushInteger(44), 2; }, {"33 i:44 i:9"}},
        {240, [&] { return m_vm.PushInteger(3), m_vm.PushInteger(44), 2; }, {"33 i:44 i:8"}},
        {720, [&] { return m_vm.PushInteger(static_cast<int32_t>(m_nGreeting)), 1; }, {"23 s:'Well met'"}},
    };
    // The second pass repeats the same calls with a speaker that takes no orders: nothing may be
    // queued, yet the command still returns 0 and empties the stack, so a refused order does not
    // stop the script.
    for (int32_t l_bCommandable : {1, 0}) {
        m_pSpeaker->m_bCommandable = l_bCommandable;
        for (const Case& l_case : l_aCases) {
            ClearQueue(m_pSpeaker);
            const int32_t l_nArguments = l_case.m_push();
            EXPECT_EQ(Run(l_case.m_nCommand, l_nArguments), 0) << l_case.m_nCommand;
            EXPECT_EQ(StackSize(), 0) << l_case.m_nCommand;
            EXPECT_EQ(Queue(m_pSpeaker), l_bCommandable != 0 ? l_case.m_queued : std::vector<std::string>{})
                << l_case.m_nCommand;
        }
    }
}

TEST_F(ActionCommandsTest, CounterspellQueuesTwoGroupsForACreatureOnly)
{
    CQDSCreature* l_pTarget = NewCreature();
    m_vm.PushInteger(3);
    m_vm.PushFloat(1.5f);
    m_vm.PushObject(l_pTarget->m_idSelf);
    ASSERT_EQ(Run(167, 3), 0);
    char l_aExpected[2][64];
    // The target, 1.5 and 3 come from the script; the i:1 after the target is added by the
    // command.
    std::snprintf(l_aExpected[0], sizeof(l_aExpected[0]), "55 o:%x i:1 f:1.5 i:3", l_pTarget->m_idSelf);
    std::snprintf(l_aExpected[1], sizeof(l_aExpected[1]), "58 o:%x i:1 f:1.5 i:3", l_pTarget->m_idSelf);
    EXPECT_EQ(Queue(m_pSpeaker), (std::vector<std::string>{l_aExpected[0], l_aExpected[1]}));
    const std::vector<CQDSActionNode*> l_nodes = Actions(m_pSpeaker);
    // The parameters are equal, so the group ids are checked on their own: two actions added under
    // one id would pass the text comparison above.
    EXPECT_NE(l_nodes[0]->m_nGroupId, l_nodes[1]->m_nGroupId);

    auto* l_pDoor = new CQDSDoor();
    // The door takes orders, so its empty queue can only come from its not being a creature. The
    // command still returns 0.
    l_pDoor->m_bCommandable = 1;
    RunAs(l_pDoor->m_idSelf);
    m_vm.PushObject(l_pTarget->m_idSelf);
    ASSERT_EQ(Run(167, 1), 0);
    EXPECT_TRUE(Actions(l_pDoor).empty());
}

TEST_F(ActionCommandsTest, ActionTwentyFourRaisesAnIdleObjectToLevelOne)
{
    // Entered at level 0, the speaker can reach the level 1 checked below only through command
    // 204. The number in the test's name is the id of the action that 204 queues, and raising the
    // level must not replace the queueing.
    ASSERT_EQ(m_pMaster->AddObject(m_pSpeaker, 0), 1);
    m_vm.PushObject(m_pSpeaker->m_idSelf);
    ASSERT_EQ(Run(204, 1), 0);
    EXPECT_EQ(m_pSpeaker->m_nAILevel, 1);
    EXPECT_EQ(Actions(m_pSpeaker).size(), 1u);
}

TEST_F(ActionCommandsTest, EventsAreBuiltAndSignalledThroughTheQueue)
{
    // 132 then 131: the user-defined event goes to the target with the caller as its sender.
    CQDSCreature* l_pTarget = NewCreature();
    m_vm.PushInteger(4711);
    ASSERT_EQ(Run(132, 1), 0);
    // The event made by 132 is still on the stack and serves as the second argument of 131. Only
    // the target is pushed, yet the count is 2.
    m_vm.PushObject(l_pTarget->m_idSelf);
    ASSERT_EQ(Run(131, 2), 0);
    EXPECT_EQ(StackSize(), 0);
    std::vector<CServerAIEvent*> l_events = Events();
    ASSERT_EQ(l_events.size(), 1u);
    EXPECT_EQ(l_events[0]->m_nEventId, QD_AI_EVENT_SCRIPT_EVENT);
    EXPECT_EQ(l_events[0]->m_oidCaller, m_pSpeaker->m_idSelf);
    EXPECT_EQ(l_events[0]->m_oidObject, l_pTarget->m_idSelf);
    auto* l_pEvent = static_cast<CQDScriptEvent*>(l_events[0]->m_pEventData);
    EXPECT_EQ(l_pEvent->m_nType, 11u);
    EXPECT_EQ(l_pEvent->GetInteger(0), 4711);

    // A missing target: nothing is queued and the command succeeds.
    m_vm.PushInteger(1);
    ASSERT_EQ(Run(132, 1), 0);
    m_vm.PushObject(0x4444);
    EXPECT_EQ(Run(131, 2), 0);
    // The one event is still the one from above. The empty stack shows that 131 takes its event
    // off even when nobody receives it.
    EXPECT_EQ(Events().size(), 1u);
    EXPECT_EQ(StackSize(), 0);

    // 244: a spell-cast-at event, harmful unless told otherwise.
    for (int32_t l_nArguments : {2, 3}) {
        // The optional third argument lies deepest, so it is pushed first. Its 0 ends up in
        // integer 1 of the event, which holds 1 when the argument is left out.
        if (l_nArguments == 3) {
            m_vm.PushInteger(0);
        }
        m_vm.PushInteger(27);
        m_vm.PushObject(l_pTarget->m_idSelf);
        ASSERT_EQ(Run(244, l_nArguments), 0);
        void* l_pData = nullptr;
        ASSERT_EQ(m_vm.PopEngineStructure(Commands::STRUCTURE_EVENT, l_pData), 1);
        // The popped event belongs to the test from here on; the pointer frees it at the end of
        // the round.
        std::unique_ptr<CQDScriptEvent> l_pSpell(static_cast<CQDScriptEvent*>(l_pData));
        EXPECT_EQ(l_pSpell->m_nType, 2u);
        EXPECT_EQ(l_pSpell->GetInteger(0), 27);
        EXPECT_EQ(l_pSpell->GetInteger(1), l_nArguments == 2 ? 1 : 0);
        EXPECT_EQ(l_pSpell->GetObjectID(0), l_pTarget->m_idSelf);
    }
}

TEST_F(ActionCommandsTest, SpokenTalkTableTextReachesThePlayersWithinTwentyUnits)
{
    m_pSpeaker->m_vPosition[0] = 100.0f;
    struct Hearer {
        int32_t m_nPlayer;
        float m_fX;
        uint32_t m_oidArea;
    };
    // With the speaker at 100, player 1 is 19.9 away and hears, player 2 is 20.1 away and does
    // not, and player 3 is 1 away but in another area.
    for (const Hearer& l_hearer : {Hearer{1, 119.9f, 0x900}, Hearer{2, 120.1f, 0x900}, Hearer{3, 101.0f, 0x901}}) {
        CQDSCreature* l_pCreature = NewCreature();
        l_pCreature->m_vPosition[0] = l_hearer.m_fX;
        l_pCreature->m_oidArea = l_hearer.m_oidArea;
        AddPlayer(l_hearer.m_nPlayer, l_pCreature->m_idSelf);
    }
    // A 0 as second argument makes 720 speak at once; left out, as in the queueing test, the text
    // becomes an action instead.
    m_vm.PushInteger(0);
    m_vm.PushInteger(static_cast<int32_t>(m_nGreeting));
    ASSERT_EQ(Run(720, 2), 0);
    EXPECT_EQ(m_message.m_sent, std::vector<std::string>{"spoken 1 " + std::to_string(m_pSpeaker->m_idSelf) + " Well met"});
    EXPECT_TRUE(Actions(m_pSpeaker).empty());

    // Outside every area the speaker is heard by nobody, not even by a player between areas.
    CQDSCreature* l_pTravelling = NewCreature();
    l_pTravelling->m_vPosition[0] = 100.0f;
    // This player shares both the speaker's spot and, in a moment, its invalid area id. Comparing
    // the two ids alone would let it hear, so an invalid area has to be ruled out separately.
    l_pTravelling->m_oidArea = kInvalid;
    AddPlayer(4, l_pTravelling->m_idSelf);
    const uint32_t l_oidArea = m_pSpeaker->m_oidArea;
    m_pSpeaker->m_oidArea = kInvalid;
    m_message.m_sent.clear();
    m_vm.PushInteger(0);
    m_vm.PushInteger(static_cast<int32_t>(m_nGreeting));
    ASSERT_EQ(Run(720, 2), 0);
    EXPECT_TRUE(m_message.m_sent.empty());
    // Back in its area, the speaker has players in reach again, so the silence checked next comes
    // from the empty text.
    m_pSpeaker->m_oidArea = l_oidArea;

    // An empty text says nothing, queued or not.
    m_message.m_sent.clear();
    for (int32_t l_nQueued : {0, 1}) {
        m_vm.PushInteger(l_nQueued);
        m_vm.PushInteger(0);
        ASSERT_EQ(Run(720, 2), 0);
    }
    EXPECT_TRUE(m_message.m_sent.empty());
    EXPECT_TRUE(Actions(m_pSpeaker).empty());

    // 691 speaks at once at the volume's minor.
    m_vm.PushInteger(2);
    m_vm.PushInteger(55);
    ASSERT_EQ(Run(691, 2), 0);
    // Volume 2 becomes minor 9, the same step as in command 240. The reference goes out as a
    // number, without a look-up, and in a single send that names no player.
    EXPECT_EQ(m_message.m_sent, std::vector<std::string>{"strref 9.9 " + std::to_string(m_pSpeaker->m_idSelf) + " 55"});
}

TEST_F(ActionCommandsTest, CustomTokensAboveNineGoToTheTableAndEveryPlayerInTheGame)
{
    AddPlayer(1, m_pSpeaker->m_idSelf);
    // Player 2 controls no creature and so does not count as in the game; the one line expected
    // below is for player 1.
    AddPlayer(2, kInvalid);
    // 9 and 10 lie on either side of the limit. The refused 9 still returns 0, so a script goes on
    // after it.
    for (int32_t l_nNumber : {9, 10}) {
        m_vm.PushString(CTavString("the key"));
        m_vm.PushInteger(l_nNumber);
        ASSERT_EQ(Run(284, 2), 0);
    }
    EXPECT_EQ(m_message.m_sent, std::vector<std::string>{"token 1 10 the key"});
    // The text is changed in place. Number 9 never reached the table and reads as unrecognized,
    // while 10 gives its value, which shows that the command filled the table as well as telling
    // the player.
    CTavString l_sText("<CUSTOM9>|<CUSTOM10>");
    g_pTlkTable->ParseStringTokens(l_sText);
    EXPECT_STREQ(l_sText.CStr(), "<UNRECOGNIZED TOKEN>|the key");
}

TEST_F(ActionCommandsTest, LoadingPictureGoesToTheControllingPlayer)
{
    CQDSPlayer* l_pPlayer = AddPlayer(4, m_pSpeaker->m_idSelf);
    m_vm.PushString(CTavString("load_swamp"));
    m_vm.PushInteger(1);
    ASSERT_EQ(Run(203, 2), 0);
    // The kind and the name are kept on the player who controls the caller, so they are read from
    // there and not from the recorded messages.
    EXPECT_EQ(l_pPlayer->m_nTransitionPictureKind, 1);
    EXPECT_STREQ(l_pPlayer->m_sTransitionPictureName.CStr(), "load_swamp");
}

}  // namespace
}  // namespace qdv::test
