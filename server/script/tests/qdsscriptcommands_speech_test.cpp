/*
 * Checks the script commands that make an object speak, animate, attack, use doors or start a
 * conversation. Arguments are pushed last one first, Run executes the command, and the effect is
 * then read from the object's action queue or, for speech, from a recorder that stands in for the
 * message system. Doors are the exception among the animated objects, since their state changes at
 * once and nothing is queued. RunAs sets the calling object, and its flag can be switched off to
 * see which commands insist on it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "scriptcommandsfixture.h"
#include "servermessages/qdsmessage.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsplaceable.h"

namespace qdv::test {
namespace {

struct SpokenLine {
    uint8_t m_nMode;
    uint32_t m_oidSpeaker;
    std::string m_sText;
    uint32_t m_nPlayer;
};

// Keeps each chat line in memory instead of sending it, in the order of the calls, and reports
// success. The last text argument is not recorded.
class ChatRecorder : public CQDSMessage {
public:
    bool SendChatMessage(uint8_t a_nMode, uint32_t a_nSpeakerId, const CTavString& a_sText, uint32_t a_nPlayerId,
                         const CTavString&) override
    {
        m_lines.push_back({a_nMode, a_nSpeakerId, a_sText.CStr(), a_nPlayerId});
        return true;
    }
    std::vector<SpokenLine> m_lines;
};

class SpeechTest : public ScriptCommandsTest {
protected:
    void SetUp() override
    {
        ScriptCommandsTest::SetUp();
        // The app borrows a member of the fixture here, so TearDown must take the pointer back
        // before the base class cleans up.
        m_app.GetInternal()->m_pMessage = &m_chat;
    }
    void TearDown() override
    {
        m_app.GetInternal()->m_pMessage = nullptr;
        ScriptCommandsTest::TearDown();
    }
    // Pushes the three arguments in reverse, so the animation ends up on top with 1.5 below it and
    // 2.5 at the bottom. The queued action shows them as float 1 and float 2.
    void PushAnimation(int32_t a_nAnimation)
    {
        m_vm.PushFloat(2.5f);
        m_vm.PushFloat(1.5f);
        m_vm.PushInteger(a_nAnimation);
    }
    ChatRecorder m_chat;
};

TEST_F(SpeechTest, VolumesBecomeChatModesQueuedOrSpokenAtOnce)
{
    CQDSCreature* l_pCreature = NewCreature();
    RunAs(l_pCreature->m_idSelf);
    // Each pair is a script volume and the chat mode it becomes. The numbers do not run in
    // parallel, for example 1 becomes 3 and 2 stays 2. Unknown volumes such as 7 and -1 fall back
    // to mode 1, the same as volume 0.
    const std::pair<int32_t, int32_t> l_volumes[] = {{0, 1}, {1, 3}, {2, 2}, {3, 13}, {4, 14}, {7, 1}, {-1, 1}};
    for (const auto& [l_nVolume, l_nMode] : l_volumes) {
        // Between them the two commands leave one chat line and one queued action, and both must
        // carry the same mode.
        for (const int32_t l_nCommand : {39, 221}) {
            m_vm.PushInteger(l_nVolume);
            m_vm.PushString(CTavString("Halt!"));
            ASSERT_EQ(Run(l_nCommand, 2), 0);
        }
        ASSERT_FALSE(m_chat.m_lines.empty());
        EXPECT_EQ(m_chat.m_lines.back().m_nMode, l_nMode) << l_nVolume;
        const std::vector<CQDSActionNode*> l_actions = Actions(l_pCreature);
        ASSERT_FALSE(l_actions.empty());
        EXPECT_EQ(l_actions.back()->m_nActionId, 14u);
        EXPECT_EQ(l_actions.back()->GetInteger(1), l_nMode) << l_nVolume;
        ASSERT_NE(l_actions.back()->GetString(0), nullptr);
        EXPECT_STREQ(l_actions.back()->GetString(0)->CStr(), "Halt!");
    }
    EXPECT_EQ(m_chat.m_lines.back().m_oidSpeaker, l_pCreature->m_idSelf);
    EXPECT_EQ(m_chat.m_lines.back().m_nPlayer, 0xffffffffu);
    EXPECT_EQ(StackSize(), 0);

    // Without the running object's flag nothing is said or queued.
    const size_t l_nLines = m_chat.m_lines.size();
    const size_t l_nActions = Actions(l_pCreature).size();
    // The id is still a real creature; just the flag is gone. Both commands must still return 0,
    // so a script carries on after them.
    RunAs(l_pCreature->m_idSelf, 0);
    for (const int32_t l_nCommand : {39, 221}) {
        m_vm.PushInteger(0);
        m_vm.PushString(CTavString("x"));
        ASSERT_EQ(Run(l_nCommand, 2), 0);
    }
    EXPECT_EQ(m_chat.m_lines.size(), l_nLines);
    EXPECT_EQ(Actions(l_pCreature).size(), l_nActions);
}

TEST_F(SpeechTest, AnimationsMapByObjectKind)
{
    CQDSCreature* l_pCreature = NewCreature();
    auto* l_pPlaceable = new CQDSPlaceable();
    l_pPlaceable->m_bCommandable = 1;
    struct Case {
        const char* m_pName;
        CQDSObject* m_pObject;
        int32_t m_nScript;
        const char* m_pModelType;
        int32_t m_nEngine;
    };
    // The same script number can mean different things: 116 is 23 for a creature but 0 for a
    // placeable. Animations 112 and 113 also depend on the model type, so 112 gives 71 with type P
    // and 0 with type S. A number without a match still queues an action, with animation 0.
    const Case l_cases[] = {
        {"creature 116", l_pCreature, 116, "", 23},
        {"creature 1", l_pCreature, 1, "", 52},
        {"creature 42", l_pCreature, 42, "", 120},
        {"creature 43 unknown", l_pCreature, 43, "", 0},
        {"creature 112 without the extra parts", l_pCreature, 112, "S", 0},
        {"creature 112 with them", l_pCreature, 112, "P", 71},
        {"creature 113 with them", l_pCreature, 113, "F", 70},
        {"placeable 116", l_pPlaceable, 116, "", 0},
        {"placeable 200", l_pPlaceable, 200, "", 73},
        {"placeable 203", l_pPlaceable, 203, "", 76},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pName);
        l_pCreature->SetModelType(CTavString(l_case.m_pModelType));
        RunAs(l_case.m_pObject->m_idSelf);
        PushAnimation(l_case.m_nScript);
        ASSERT_EQ(Run(40, 3), 0);
        const std::vector<CQDSActionNode*> l_actions = Actions(l_case.m_pObject);
        ASSERT_FALSE(l_actions.empty());
        // Rows share their creature or placeable and the queue keeps growing, so the newest action
        // is the one that belongs to this row.
        const CQDSActionNode* l_pAction = l_actions.back();
        EXPECT_EQ(l_pAction->m_nActionId, 6u);
        EXPECT_EQ(l_pAction->GetInteger(0), l_case.m_nEngine);
        EXPECT_EQ(l_pAction->GetFloat(1), 1.5f);
        EXPECT_EQ(l_pAction->GetFloat(2), 2.5f);
        EXPECT_EQ(l_pAction->GetInteger(3), 1);
    }
}

TEST_F(SpeechTest, PlayAnimationNowLeavesOnlyTheAnimation)
{
    CQDSCreature* l_pCreature = NewCreature();
    RunAs(l_pCreature->m_idSelf);
    // Two animations are queued first, so that there is something for command 300 to throw away.
    for (int i = 0; i < 2; ++i) {
        PushAnimation(1);
        ASSERT_EQ(Run(40, 3), 0);
    }
    ASSERT_EQ(Actions(l_pCreature).size(), 2u);
    PushAnimation(2);
    ASSERT_EQ(Run(300, 3), 0);
    const std::vector<CQDSActionNode*> l_actions = Actions(l_pCreature);
    ASSERT_EQ(l_actions.size(), 1u);
    // Script animation 2 becomes 30. Command 40 queued animation 1, so this value also shows that
    // the survivor is the new action and not an old one.
    EXPECT_EQ(l_actions[0]->GetInteger(0), 30);
}

TEST_F(SpeechTest, DoorsAnimateAtOnceWhileTheirModelIsVisible)
{
    auto* l_pDoor = new CQDSDoor();
    RunAs(l_pDoor->m_idSelf);
    struct Step {
        int32_t m_nScript;
        int32_t m_nAnimation;
        int32_t m_bVisible;
    };
    // The steps build on one another and must stay in this order. Step 207 sets animation 72 and
    // hides the model. The final 205, which gave 50 in the first step, then changes nothing
    // because the model is no longer visible.
    const Step l_steps[] = {{205, 50, 1}, {206, 51, 1}, {204, 22, 1}, {208, 22, 1}, {207, 72, 0}, {205, 72, 0}};
    for (const Step& l_step : l_steps) {
        PushAnimation(l_step.m_nScript);
        ASSERT_EQ(Run(40, 3), 0);
        EXPECT_EQ(l_pDoor->m_nAnimation, l_step.m_nAnimation) << l_step.m_nScript;
        EXPECT_EQ(l_pDoor->m_bVisibleModel, l_step.m_bVisible) << l_step.m_nScript;
    }
    EXPECT_TRUE(Actions(l_pDoor).empty());
}

TEST_F(SpeechTest, AttackOpenAndCloseQueueForTheRunningCreature)
{
    CQDSArea* l_pArea = NewArea(0x900);
    CQDSCreature* l_pCreature = NewCreature();
    CQDSCreature* l_pTarget = NewCreature();
    auto* l_pDoor = new CQDSDoor();

    // Open and close need the caller in an area.
    RunAs(l_pCreature->m_idSelf);
    m_vm.PushObject(l_pDoor->m_idSelf);
    // The command reports success even though it queues nothing.
    ASSERT_EQ(Run(43, 1), 0);
    EXPECT_TRUE(Actions(l_pCreature).empty());

    l_pCreature->SetArea(l_pArea);
    for (const int32_t l_nCommand : {43, 44}) {
        m_vm.PushObject(l_pDoor->m_idSelf);
        ASSERT_EQ(Run(l_nCommand, 1), 0);
    }
    std::vector<CQDSActionNode*> l_actions = Actions(l_pCreature);
    ASSERT_EQ(l_actions.size(), 2u);
    EXPECT_EQ(l_actions[0]->m_nActionId, 20u);
    EXPECT_EQ(l_actions[1]->m_nActionId, 21u);
    EXPECT_EQ(l_actions[1]->GetObjectId(0), l_pDoor->m_idSelf);

    // The attacker is the id in the command object even without the flag.
    l_pCreature->ClearAllActions();
    RunAs(l_pCreature->m_idSelf, 0);
    m_vm.PushObject(l_pTarget->m_idSelf);
    ASSERT_EQ(Run(37, 1), 0);
    EXPECT_FALSE(Actions(l_pCreature).empty());
    char l_aTrace[64];
    // Both ids appear in plain hex, the attacker first, and the line ends with a newline.
    std::snprintf(l_aTrace, sizeof(l_aTrace), "%x attempts to attack %x\n", l_pCreature->m_idSelf, l_pTarget->m_idSelf);
    EXPECT_EQ(m_traces.back(), l_aTrace);
}

TEST_F(SpeechTest, ConversationLineTakesBothArgumentsAsOptional)
{
    CQDSCreature* l_pCreature = NewCreature();
    RunAs(l_pCreature->m_idSelf);
    // The argument count passed to Run tells the command what is on the stack. The text is the
    // first argument and the object the second, so the object is pushed first and can be left out
    // on its own. The empty stack shows that no more and no less was taken.
    for (const int32_t l_nCount : {0, 1, 2}) {
        if (l_nCount >= 2) {
            m_vm.PushObject(kInvalid);
        }
        if (l_nCount >= 1) {
            m_vm.PushString(CTavString("nodialog"));
        }
        EXPECT_EQ(Run(417, l_nCount), 0) << l_nCount;
        EXPECT_EQ(StackSize(), 0);
    }
    m_vm.PushInteger(3);
    // An optional argument may be missing but not of the wrong type: an integer in place of the
    // text fails the call.
    EXPECT_EQ(Run(417, 1), -639);
}

}  // namespace
}  // namespace qdv::test
