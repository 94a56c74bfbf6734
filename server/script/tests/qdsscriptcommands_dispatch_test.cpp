#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "scriptcommandsfixture.h"
#include "servermessages/qdsmessagemajors.h"

namespace qdv::test {
namespace {

using DispatchTest = ScriptCommandsTest;

TEST_F(DispatchTest, NumbersWithoutImplementationAnswerNoSuchCommand)
{
    m_vm.PushInteger(5);
    for (const int32_t l_nCommand : {848, -1, 100000}) {
        SCOPED_TRACE(l_nCommand);
        EXPECT_EQ(Run(l_nCommand, 1), CQDSScriptCommands::kNoSuchCommand);
    }
    EXPECT_EQ(StackSize(), 1);
}

// Each case puts a stack whose arguments do not fit the command; nothing may be popped or queued.
struct MismatchCase {
    const char* m_pName;
    int32_t m_nCommand;
    int32_t m_nArguments;
    void (*m_push)(CVirtualMachine&);
};

void PrintTo(const MismatchCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

const MismatchCase kMismatches[] = {
    {"EmptyStack", 10, 1, [](CVirtualMachine&) {}},
    {"IntWhereFloat", 10, 1, [](CVirtualMachine& vm) { vm.PushInteger(90); }},
    // ActionMoveAwayFromObject(object, int, float): the third argument is wrong, the first two fit.
    {"LaterArgumentWrong", 23, 3,
     [](CVirtualMachine& vm) {
         vm.PushString("not a float");
         vm.PushInteger(1);
         vm.PushObject(0x7f000000);
     }},
    {"FewerCellsThanDeclared", 736, 3,
     [](CVirtualMachine& vm) {
         vm.PushInteger(1);
         vm.PushObject(0x7f000000);
     }},
    {"VectorWithAnIntCell", 143, 1,
     [](CVirtualMachine& vm) {
         vm.PushFloat(1.0f);
         vm.PushInteger(2);
         vm.PushFloat(3.0f);
     }},
    {"EngineStructureOfAnotherKind", 214, 1,
     [](CVirtualMachine& vm) {
         CQDSTalent l_talent;
         vm.PushEngineStructure(CQDSScriptCommands::STRUCTURE_TALENT, &l_talent);
     }},
    {"RequiredArgumentLeftOutByTheCount", 7, 0, [](CVirtualMachine& vm) { vm.PushFloat(1.0f); }},
    // An item property of one int called with five: no compiler emits it, so nothing is popped.
    {"MoreArgumentsThanDeclared", 845, 5,
     [](CVirtualMachine& vm) {
         vm.PushString("below");
         vm.PushInteger(2);
     }},
};

class DispatchMismatchTest : public ScriptCommandsTest, public ::testing::WithParamInterface<MismatchCase> {};

TEST_P(DispatchMismatchTest, AnswersPopFailedAndLeavesTheStackAsItWas)
{
    CQDSCreature* l_pCreature = NewCreature();
    RunAs(l_pCreature->m_idSelf);
    m_vm.m_nRecursionLevel = 0;
    GetParam().m_push(m_vm);
    const int32_t l_nCells = StackSize();
    std::vector<uint8_t> l_types;
    for (int32_t i = 0; i < l_nCells; ++i) {
        l_types.push_back(m_vm.m_cRunTimeStack.GetType(i));
    }

    EXPECT_EQ(Run(GetParam().m_nCommand, GetParam().m_nArguments), CQDSScriptCommands::kPopFailed);

    ASSERT_EQ(StackSize(), l_nCells);
    for (int32_t i = 0; i < l_nCells; ++i) {
        EXPECT_EQ(m_vm.m_cRunTimeStack.GetType(i), l_types[static_cast<size_t>(i)]);
    }
    EXPECT_TRUE(Actions(l_pCreature).empty());
    EXPECT_TRUE(Events().empty());
    m_vm.m_nRecursionLevel = -1;
}

INSTANTIATE_TEST_SUITE_P(Stacks, DispatchMismatchTest, ::testing::ValuesIn(kMismatches),
                         [](const ::testing::TestParamInfo<MismatchCase>& a_info) { return a_info.param.m_pName; });

TEST_F(DispatchTest, OptionalArgumentsLeftOutTakeTheirDefaults)
{
    // ActionJumpToObject with one argument: the flag defaults to 1, and the int below the target
    // belongs to the caller.
    CQDSCreature* l_pCreature = NewCreature();
    RunAs(l_pCreature->m_idSelf);
    m_vm.PushInteger(77);
    m_vm.PushObject(0x1234);
    ASSERT_EQ(Run(196, 1), 0);
    EXPECT_EQ(StackSize(), 1);
    const auto l_actions = Actions(l_pCreature);
    ASSERT_EQ(l_actions.size(), 1u);
    EXPECT_EQ(l_actions[0]->GetObjectId(0), 0x1234u);
    EXPECT_EQ(l_actions[0]->GetInteger(1), 1);
}

// What one player read of a script error report (feedback 160 of the client-side minor 11).
struct ScriptErrorLine {
    int32_t m_nPlayerId;
    uint16_t m_nNumber;
    uint32_t m_oidRunner;
    std::string m_sScript;
    std::string m_sTag;
    int32_t m_nError;
};

std::vector<ScriptErrorLine> ScriptErrorsSent(const SentMessages& a_message)
{
    std::vector<ScriptErrorLine> l_lines;
    for (const SentMessages::Sent* l_pSent : a_message.Of(QD_MAJOR_CLIENT_SIDE_MESSAGE, 11)) {
        CQDSMessage l_reader;
        SentMessages::Read(l_reader, *l_pSent);
        ScriptErrorLine l_line{l_pSent->m_nPlayerId, l_reader.ReadWord(), 0, "", "", 0};
        l_line.m_oidRunner = l_reader.ReadObjectId();
        l_line.m_sScript = l_reader.ReadString().CStr();
        l_line.m_sTag = l_reader.ReadString().CStr();
        l_line.m_nError = l_reader.ReadInt();
        EXPECT_FALSE(l_reader.IsReadOverflow());
        EXPECT_FALSE(l_reader.IsReadUnderflow());
        l_lines.push_back(l_line);
    }
    return l_lines;
}

TEST_F(DispatchTest, ScriptErrorReachesThePlayersOfCreaturesOnly)
{
    CQDSCreature* l_pRunner = NewCreature();
    l_pRunner->m_sTag = "guard_01";
    CQDSCreature* l_pOther = NewCreature();
    NewArea(0x900);
    AddPlayer(1, l_pRunner->m_idSelf);
    AddPlayer(2, 0x900);  // a player whose object is no creature
    AddPlayer(3, l_pOther->m_idSelf);
    RunAs(l_pRunner->m_idSelf);

    m_commands.ReportScriptError("nw_c2_default9", 639);

    std::vector<ScriptErrorLine> l_lines = ScriptErrorsSent(m_sent);
    ASSERT_EQ(l_lines.size(), 2u);
    EXPECT_EQ(l_lines[0].m_nPlayerId + l_lines[1].m_nPlayerId, 1 + 3);
    for (const ScriptErrorLine& l_line : l_lines) {
        EXPECT_EQ(l_line.m_nNumber, 160);
        EXPECT_EQ(l_line.m_sScript, "nw_c2_default9");
        EXPECT_EQ(l_line.m_nError, 639);
        EXPECT_EQ(l_line.m_oidRunner, l_pRunner->m_idSelf);
        EXPECT_EQ(l_line.m_sTag, "guard_01");
    }
    // The record names no first object: the feedback of a script error is about the runner alone.
    ASSERT_EQ(m_sent.m_records.size(), 2u);
    EXPECT_EQ(m_sent.m_records[0]->m_lstObjects[0], kInvalid);

    // Run by an area: no tag.
    m_sent.m_messages.clear();
    RunAs(0x900);
    m_commands.ReportScriptError("area_enter", 642);
    l_lines = ScriptErrorsSent(m_sent);
    ASSERT_EQ(l_lines.size(), 2u);
    EXPECT_EQ(l_lines[0].m_sTag, "");
    EXPECT_EQ(l_lines[0].m_oidRunner, 0x900u);
}

TEST_F(DispatchTest, ScriptNamesGatherInTheAIMastersText)
{
    m_commands.NoteScriptRun("first");
    m_commands.NoteScriptRun("");
    m_commands.NoteScriptRun("second");
    EXPECT_STREQ(m_pMaster->m_sDiagnosticText.CStr(), "first,second,");
}

}  // namespace
}  // namespace qdv::test
