/*
 * Runs a small assembled script on the virtual machine, lets it ask for the debugger, and checks
 * the messages exchanged in the session. DebuggerCommands is an in-memory link that plays queued
 * chunks of commands and gathers what the machine sends; Run executes the script and decodes the
 * result, and Answer picks the part that follows a given chunk. BuildScript supplies code with
 * matching debug information, and Install puts both where the machine finds them, so it must come
 * before the run. The last tests use a TCP link instead, with a peer thread on loopback.
 */
#include "scriptvm/scriptdebugger.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/os.h"
#include "scriptvm/ndbformat.h"
#include "scriptvm/scriptdebuggerlink.h"
#include "debuggerwire.h"
#include "vmtestsupport.h"

namespace {

using qdv::test::FakeCommands;
using qdv::test::NcsAssembler;
using qdv::test::VmResourceTest;
using namespace qdv::test::wire;

constexpr uint16_t kCmdDebugBreak = 40;  // asks for the debugger

// The fake implementer with an in-memory debugger link: the debugger's messages are handed out
// one received chunk at a time, and once they run out the link reports itself broken.
class DebuggerCommands : public FakeCommands {
public:
    int32_t RunCommand(int32_t a_nCommand, int32_t a_nArguments) override
    {
        if (a_nCommand == kCmdDebugBreak) {
            m_pVM->RequestDebugger(1);
            return 0;
        }
        return FakeCommands::RunCommand(a_nCommand, a_nArguments);
    }

    // The index in the text shows which caption ended up in which message.
    void GetDebuggerCaption(CTavString& r_sCaption, int32_t a_nIndex) override { r_sCaption.Format("cap%d", a_nIndex); }

    void DebugViewObject(uint32_t a_oidObject, int32_t& r_nCount, CTavString* r_pNames, CTavString* r_pValues) override
    {
        // The identifier is hexadecimal and the hit points are decimal, so object 0x10 with 10 hit
        // points shows 10 for both.
        r_nCount = 2;
        r_pNames[0] = "Id";
        r_pValues[0].Format("%x", a_oidObject);
        r_pNames[1] = "HP";
        r_pValues[1] = CTavString(m_nHitPoints);
    }

    void DebugViewEngineStructure(int32_t a_nKind, void* a_pObject, int32_t& r_nCount, CTavString* r_pNames,
                                CTavString* r_pValues) override
    {
        // A null structure reports no entries, but the first name and value are filled all the
        // same, so the arrays need room for one.
        r_nCount = a_pObject != nullptr ? 1 : 0;
        r_pNames[0].Format("Kind%d", a_nKind);
        r_pValues[0] = CTavString(a_pObject != nullptr ? static_cast<qdv::test::FakeStructure*>(a_pObject)->m_nValue : 0);
    }

    int32_t OpenDebuggerLink() override
    {
        // Counted before the answer is given, so a link that is refused still counts as an
        // attempt.
        ++m_nOpened;
        return m_bLinkAvailable;
    }
    void CloseDebuggerLink() override { ++m_nClosed; }
    int32_t SendToDebugger(const uint8_t* a_pBytes, int32_t a_nLength) override
    {
        m_sSent.append(reinterpret_cast<const char*>(a_pBytes), static_cast<size_t>(a_nLength));
        return 1;
    }
    int32_t ReceiveFromDebugger(uint8_t* r_pBuffer, int32_t& r_nSize) override
    {
        // This end message stands for a broken link. It is returned on each call once the queue is
        // empty, so a session cannot hang for lack of input.
        std::string l_sChunk = "D0Xe";
        if (!m_incoming.empty()) {
            l_sChunk = m_incoming.front();
            m_incoming.pop_front();
            // Chunks are numbered from 0 as they are handed out, empty ones included. New hit
            // points are set before the debugger works on the chunk, so its answer already shows
            // them.
            const auto l_it = m_hitPointsAtChunk.find(m_nChunk++);
            if (l_it != m_hitPointsAtChunk.end()) {
                m_nHitPoints = l_it->second;
            }
            if (!l_sChunk.empty()) {
                m_sSent += "|";  // marks where the answer to each chunk begins
            }
        }
        // A result of 0 with size 0 means that nothing has arrived yet, which is different from
        // the end message. A queued empty string stands for one such poll.
        if (l_sChunk.empty()) {
            r_nSize = 0;
            return 0;
        }
        r_nSize = static_cast<int32_t>(l_sChunk.size());
        std::copy(l_sChunk.begin(), l_sChunk.end(), r_pBuffer);
        return 1;
    }

    int32_t m_bLinkAvailable = 1;
    int32_t m_nOpened = 0;
    int32_t m_nClosed = 0;
    int32_t m_nHitPoints = 10;
    std::deque<std::string> m_incoming;
    // Hit points the object view shows from the given chunk (0 = first) on.
    std::map<int, int32_t> m_hitPointsAtChunk;
    int m_nChunk = 0;
    std::string m_sSent;
};

// BuildScript ties its instructions to the line numbers of this text and the tests expect them, so
// a line added or removed here shifts them both.
const char kSource[] =
    "void Helper(int nX)\r\n"
    "{\r\n"
    "    int nY = nX + 1;\r\n"
    "}\r\n"
    "void main()\r\n"
    "{\r\n"
    "    int nA = 5;\r\n"
    "    DebugBreak();\r\n"
    "    Helper(nA);\r\n"
    "    nA = 7;\r\n"
    "}\r\n";

// The script of kSource, compiled by hand, with its debug information:
//   #loader  0: JSR main; RETN
//   main     line 7  CONSTI 5              (nA lives from here)
//            line 8  ACTION DebugBreak
//            line 9  CPTOPSP nA; JSR Helper
//            line 10 CONSTI 7; CPDOWNSP nA; MOVSP
//            line 11 MOVSP (nA); RETN
//   Helper   line 3  CPTOPSP nX; CONSTI 1; ADD   (nY lives from here)
//            line 4  MOVSP -8; RETN
struct Fixture {
    std::string m_sCode;
    CScriptDebugInfo m_info;
    int32_t m_nHelper = 0;
};

Fixture BuildScript()
{
    Fixture l_fixture;
    // The labels let the jumps to main and Helper be assembled before their positions are known;
    // Bind fixes each one later.
    NcsAssembler l_asm;
    NcsAssembler::Label l_main = l_asm.NewLabel();
    NcsAssembler::Label l_helper = l_asm.NewLabel();
    std::vector<std::pair<int32_t, int32_t>> l_lines;  // line number, start
    // Notes that a source line begins at the current position, so it has to be called before the
    // instructions of that line are emitted.
    auto l_line = [&](int32_t a_nLine) { l_lines.push_back({a_nLine, l_asm.Here()}); };

    l_asm.JSR(l_main).RETN();
    const int32_t l_nMain = l_asm.Here();
    l_asm.Bind(l_main);
    l_line(7);
    l_asm.CONSTI(5);
    // nA exists once CONSTI has pushed it, so its range starts behind that instruction.
    const int32_t l_nAStart = l_asm.Here();
    l_line(8);
    l_asm.ACTION(kCmdDebugBreak, 0);
    l_line(9);
    l_asm.CPTOPSP(-4, 4).JSR(l_helper);
    l_line(10);
    // The 7 lies on top of nA, so the copy goes down to offset -8; MOVSP then drops the 7 and
    // leaves nA in place.
    l_asm.CONSTI(7).CPDOWNSP(-8, 4).MOVSP(-4);
    l_line(11);
    const int32_t l_nAEnd = l_asm.Here();
    l_asm.MOVSP(-4).RETN();
    const int32_t l_nHelper = l_asm.Here();
    l_asm.Bind(l_helper);
    l_line(3);
    // The sum stays on the stack and becomes nY, which is why nX has location 0 and nY location 4.
    l_asm.CPTOPSP(-4, 4).CONSTI(1).Op(ncs::OP_ADD, ncs::TYPE_INT_INT);
    const int32_t l_nYStart = l_asm.Here();
    l_line(4);
    // Removes nY and nX together, 8 bytes: the called function clears its own parameter from the
    // stack.
    l_asm.MOVSP(-8);
    const int32_t l_nYEnd = l_asm.Here();
    l_asm.RETN();
    const int32_t l_nEnd = l_asm.Here();
    l_fixture.m_sCode = l_asm.Build();
    l_fixture.m_nHelper = l_nHelper;

    // Positions from Here count from the start of the code, while addresses in debug information
    // include the header, so k is added to each of them.
    const int32_t k = ncs::kHeaderSize;
    CScriptDebugInfo& l_info = l_fixture.m_info;
    CScriptDebugFile l_file;
    l_file.m_sName = "dbgtest";
    l_file.m_bCompiledScript = 1;
    l_info.m_lFiles.Add(l_file);
    auto l_function = [&](int32_t a_nStart, int32_t a_nEnd, const char* a_pName, const char* a_pParam) {
        CScriptDebugFunction l_func;
        l_func.m_nStart = a_nStart + k;
        l_func.m_nEnd = a_nEnd + k;
        l_func.m_sReturnType = "v";
        l_func.m_sName = a_pName;
        if (a_pParam != nullptr) {
            l_func.m_lParameterTypes.Add(CTavString(a_pParam));
        }
        l_info.m_lFunctions.Add(l_func);
    };
    l_function(0, l_nMain, "#loader", nullptr);
    l_function(l_nMain, l_nHelper, "main", nullptr);
    l_function(l_nHelper, l_nEnd, "Helper", "i");
    auto l_variable = [&](int32_t a_nStart, int32_t a_nEnd, int32_t a_nLocation, const char* a_pName) {
        CScriptDebugVariable l_var;
        l_var.m_nStart = a_nStart + k;
        // A negative end means unknown and is kept as -1; adding k would turn it into an ordinary
        // address.
        l_var.m_nEnd = a_nEnd < 0 ? -1 : a_nEnd + k;
        l_var.m_nLocation = a_nLocation;
        l_var.m_sType = "i";
        l_var.m_sName = a_pName;
        l_info.m_lVariables.Add(l_var);
    };
    l_variable(l_nAStart, l_nAEnd, 0, "nA");
    // nX starts exactly with Helper, which makes it count as the parameter and not as a local.
    l_variable(l_nHelper, -1, 0, "nX");
    l_variable(l_nYStart, l_nYEnd, 4, "nY");
    for (size_t i = 0; i < l_lines.size(); ++i) {
        CScriptDebugLine l_entry;
        l_entry.m_nLine = l_lines[i].first;
        l_entry.m_nStart = l_lines[i].second + k;
        const int32_t l_nNext = i + 1 < l_lines.size() ? l_lines[i + 1].second : l_nEnd;
        l_entry.m_nEnd = (l_lines[i].first == 11 ? l_nHelper : l_nNext) + k;
        l_info.m_lLines.Add(l_entry);
    }
    return l_fixture;
}

class ScriptDebugger : public VmResourceTest {
protected:
    void SetUp() override
    {
        // The base class comes first, since m_pVM is used right below.
        VmResourceTest::SetUp();
        m_debugCommands.m_pVM = m_pVM.get();
        // From here on the script's commands go to m_debugCommands, so the errors and command log
        // of a run are found there.
        m_pVM->SetCommandImplementer(&m_debugCommands);
        // The option is off unless the settings turn it on, and without it a request does not even
        // open the link.
        m_pVM->m_bEnableDebugger = 1;
    }

    // Writes the script, its debug information and its source into the override folder.
    void Install(const Fixture& a_fixture, const std::string& a_sNdb = "")
    {
        const CTavString l_sNdb = a_fixture.m_info.WriteText();
        // An empty a_sNdb selects the fixture's own debug information. Other text replaces it,
        // which lets a test supply a broken one.
        ASSERT_TRUE(m_install.WriteFile("override/dbgtest.ndb", a_sNdb.empty() ? std::string(l_sNdb.CStr()) : a_sNdb));
        ASSERT_TRUE(m_install.WriteFile("override/dbgtest.nss", kSource));
        AddScript("dbgtest", a_fixture.m_sCode);
    }

    std::vector<std::string> Run()
    {
        // EXPECT and not ASSERT, because the function returns a value. The sent text is not
        // cleared here, so a second run in one test would add to the messages of the first.
        EXPECT_EQ(m_pVM->RunScript("dbgtest", kSelf, 1), 1);
        return Decode(m_debugCommands.m_sSent);
    }

    DebuggerCommands m_debugCommands;
};

TEST_F(ScriptDebugger, StartSendsGreetingSourceCallStackAndVariables)
{
    Install(BuildScript());
    // D41e is continue: the state is sent once on stopping, and then the session ends.
    m_debugCommands.m_incoming = {"D41e"};
    const std::vector<std::string> l_lines = Run();

    // The comparison covers the order as well: type names and captions, the source file from G1C
    // to G1U, the line to mark, the call stack after G2C and the variables after G3C. The bar at
    // the end is the fake's marker for the continue chunk, with nothing sent after it.
    const std::vector<std::string> l_expected = {
        "G1K effect", "G1K event", "G1K location", "G1K talent", "G1K itemproperty",
        "G2T cap0", "G3T cap1", "G3O cap2", "G3V cap3", "G4E cap4", "G4O cap5", "G4I cap6", "G4G cap7",
        "G1C", "G1N",
        "G1L 1 void Helper(int nX)", "G1L 2 {", "G1L 3     int nY = nX + 1;", "G1L 4 }", "G1L 5 void main()",
        "G1L 6 {", "G1L 7     int nA = 5;", "G1L 8     DebugBreak();", "G1L 9     Helper(nA);",
        "G1L 10     nA = 7;", "G1L 11 }",
        "G1U", "G1D 9",
        "G2C", "G2L 1 void main() at line 9",
        "G3C", "G3L 1 1 OBJECT_SELF 0 00000010", "G3L 2 0 nA 0 5",
        "|",
    };
    EXPECT_EQ(l_lines, l_expected);
    EXPECT_EQ(m_debugCommands.m_nOpened, 1);
    EXPECT_EQ(m_debugCommands.m_nClosed, 1);
}

TEST_F(ScriptDebugger, StepIntoAndStepOverWalkTheSourceLines)
{
    Install(BuildScript());
    // One step into, three steps over, then continue. Answer 1 belongs to the first step, because
    // part 0 is the state sent on stopping.
    m_debugCommands.m_incoming = {"D42e", "D43e", "D43e", "D43e", "D41e"};
    const std::vector<std::string> l_lines = Run();

    // Into Helper at line 3 with its parameter and both frames on the call stack.
    const std::vector<std::string> l_into = Answer(l_lines, 1);
    EXPECT_EQ(Only(l_into, "G1D"), std::vector<std::string>{"G1D 3"});
    EXPECT_EQ(Only(l_into, "G1N"), std::vector<std::string>{}) << "the file shown stays";
    EXPECT_EQ(Only(l_into, "G2L"),
              (std::vector<std::string>{"G2L 1 void Helper(int nX = 5) at line 3", "G2L 2 void main() at line 10"}));
    EXPECT_EQ(Only(l_into, "G3L"), (std::vector<std::string>{"G3L 1 1 OBJECT_SELF 0 00000010", "G3L 2 0 nX 0 5"}));
    // Over the addition: nY is live.
    EXPECT_EQ(Only(Answer(l_lines, 2), "G1D"), std::vector<std::string>{"G1D 4"});
    EXPECT_EQ(Only(Answer(l_lines, 2), "G3L"),
              (std::vector<std::string>{"G3L 1 1 OBJECT_SELF 0 00000010", "G3L 2 0 nX 0 5", "G3L 3 0 nY 0 6"}));
    // Out of Helper back into main, then over the assignment, which marks nA changed.
    EXPECT_EQ(Only(Answer(l_lines, 3), "G1D"), std::vector<std::string>{"G1D 10"});
    EXPECT_EQ(Only(Answer(l_lines, 3), "G2L"), std::vector<std::string>{"G2L 1 void main() at line 10"});
    EXPECT_EQ(Only(Answer(l_lines, 4), "G1D"), std::vector<std::string>{"G1D 11"});
    // The 1 behind nA is the changed flag: the value is 7 where the state before showed 5.
    EXPECT_EQ(Only(Answer(l_lines, 4), "G3L"),
              (std::vector<std::string>{"G3L 1 1 OBJECT_SELF 0 00000010", "G3L 2 0 nA 1 7"}));
    EXPECT_TRUE(m_commands.m_errors.empty());
}

TEST_F(ScriptDebugger, StepOverRunsCalledFunctionsWithoutStopping)
{
    Install(BuildScript());
    // Both steps in one received buffer are done in order.
    m_debugCommands.m_incoming = {"D43eD43e", "D41e"};
    const std::vector<std::string> l_lines = Run();
    EXPECT_EQ(Only(Answer(l_lines, 1), "G1D"), (std::vector<std::string>{"G1D 10", "G1D 11"}));
}

TEST_F(ScriptDebugger, SteppingIntoACompilerMadeFunctionEndsTheSession)
{
    Install(BuildScript());
    // From line 9: line 10, line 11, then out of main into the loader stub, which ends the
    // session before the last step is read; the script still finishes normally.
    m_debugCommands.m_incoming = {"D43e", "D43e", "D43e", "D43e"};
    const std::vector<std::string> l_lines = Run();
    EXPECT_EQ(Only(Answer(l_lines, 2), "G1D"), std::vector<std::string>{"G1D 11"});
    // The third step was read, but it leads out of main into #loader, and no state is sent for
    // that function.
    EXPECT_EQ(Answer(l_lines, 3), std::vector<std::string>{});
    // Four steps were queued and three were read; a session still open would have taken the
    // fourth.
    EXPECT_EQ(m_debugCommands.m_incoming.size(), 1u);
    EXPECT_EQ(m_debugCommands.m_nClosed, 1);
    EXPECT_TRUE(m_commands.m_errors.empty());
}

TEST_F(ScriptDebugger, SelectingAFrameShowsItsLineAndVariables)
{
    Install(BuildScript());
    m_debugCommands.m_incoming = {"D42e", SelectFrame(2), SelectFrame(9), SelectFrame(1), "D41e"};
    const std::vector<std::string> l_lines = Run();
    // Frame 2 is main, waiting at line 10 with nA = 5 below Helper's frame.
    EXPECT_EQ(Only(Answer(l_lines, 2), "G1D"), std::vector<std::string>{"G1D 10"});
    EXPECT_EQ(Only(Answer(l_lines, 2), "G3L"), (std::vector<std::string>{"G3L 1 1 OBJECT_SELF 0 00000010", "G3L 2 0 nA 0 5"}));
    EXPECT_EQ(Answer(l_lines, 3), std::vector<std::string>{}) << "a frame that does not exist sends nothing";
    EXPECT_EQ(Only(Answer(l_lines, 4), "G1D"), std::vector<std::string>{"G1D 3"});
    const std::vector<std::string> l_variables = Only(Answer(l_lines, 4), "G3L");
    EXPECT_EQ(l_variables, (std::vector<std::string>{"G3L 1 1 OBJECT_SELF 0 00000010", "G3L 2 0 nX 0 5"}));
}

TEST_F(ScriptDebugger, AnExpandedObjectShowsItsFieldsOnEveryUpdateAndMarksChanges)
{
    Install(BuildScript());
    // OBJECT_SELF (id 1) is expanded; its hit points drop before the step.
    m_debugCommands.m_incoming = {Toggle("1"), "D42e", "D41e"};
    // Chunk 1 is the step, as the toggle is chunk 0. The 7 then differs from the 10 shown before,
    // so HP gets the changed flag while Id keeps 0.
    m_debugCommands.m_hitPointsAtChunk[1] = 7;
    const std::vector<std::string> l_lines = Run();

    // The number behind an entry's identifier goes from 1 to 2 when it is expanded, and values
    // without fields have 0. The fields take identifiers built from the parent's, 1.1 and 1.2, and
    // G3S names the entry that was toggled.
    const std::vector<std::string> l_toggle = Answer(l_lines, 1);
    EXPECT_EQ(Only(l_toggle, "G3L"), (std::vector<std::string>{"G3L 1 2 OBJECT_SELF 0 00000010", "G3L 1.1 0 Id 0 10",
                                                               "G3L 1.2 0 HP 0 10", "G3L 2 0 nA 0 5"}));
    EXPECT_EQ(Only(l_toggle, "G3S"), std::vector<std::string>{"G3S 1"});
    // The expansion outlives the step: the object keeps its 2 and its fields although the frame
    // shown is now Helper's.
    EXPECT_EQ(Only(Answer(l_lines, 2), "G3L"), (std::vector<std::string>{"G3L 1 2 OBJECT_SELF 0 00000010",
                                                                        "G3L 1.1 0 Id 0 10", "G3L 1.2 0 HP 1 7",
                                                                        "G3L 2 0 nX 0 5"}));
}

TEST_F(ScriptDebugger, ToggleWithAnEmptyIdResendsWithoutAnswer)
{
    Install(BuildScript());
    // An empty identifier toggles nothing. The two variables are sent again, but no G3S follows.
    m_debugCommands.m_incoming = {Toggle(""), "D41e"};
    const std::vector<std::string> l_answer = Answer(Run(), 1);
    EXPECT_EQ(Only(l_answer, "G3L").size(), 2u);
    EXPECT_EQ(Only(l_answer, "G3S"), std::vector<std::string>{});
}

TEST_F(ScriptDebugger, MessagesThatRunPastTheReceivedBytesAreDropped)
{
    Install(BuildScript());
    // A toggle whose text claims 4096 bytes, a frame selection cut short, an unknown message
    // followed by a step: each ends the reading of its buffer, and the session goes on.
    m_debugCommands.m_incoming = {"D3Fs" + Int32Bytes(4096) + "abce", "D2Fi\x00\x00", "D9Xe" + std::string("D42e"),
                                  "D3Fs" + Int32Bytes(-1) + "1e", "D41e"};
    // A claimed length of 4096 or -1 must not move the reading outside the received bytes. The
    // valid step behind the unknown message is dropped as well, so a message of unknown kind also
    // gives up what follows it in the buffer.
    const std::vector<std::string> l_lines = Run();
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(Answer(l_lines, i), std::vector<std::string>{}) << "chunk " << i;
    }
    // The empty queue shows that the session lived through the four bad chunks and took the final
    // continue.
    EXPECT_EQ(m_debugCommands.m_incoming.size(), 0u);
    EXPECT_EQ(m_pVM->m_nInstructionsExecuted > 0, true);
}

TEST_F(ScriptDebugger, ParserReadsOnlyWholeKnownMessages)
{
    // The position is where reading goes on: behind the message after a success, and unchanged at
    // 0 after a refusal. The kind is compared for successes alone, so End in the refused rows is a
    // filler.
    struct Case {
        const char* name;
        std::string bytes;
        int32_t result;
        int32_t position;
        CScriptDebuggerCommand::Kind kind;
    };
    // A frame selection is 4 bytes of tag, 4 of number and the closing e, 9 in all; a toggle of
    // "2.1" is 4 + 4 + 3 + 1 = 12. In "D41eD42e" one call reads the first message alone. A claimed
    // length of 0x7fffffff would overflow a 32-bit sum with the position, so it must be refused
    // without the sum wrapping round.
    const Case l_aCases[] = {
        {"end", "D0Xe", 1, 4, CScriptDebuggerCommand::End},
        {"continue", "D41eD42e", 1, 4, CScriptDebuggerCommand::Continue},
        {"step over", "D43e", 1, 4, CScriptDebuggerCommand::StepOver},
        {"frame", SelectFrame(3), 1, 9, CScriptDebuggerCommand::SelectFrame},
        {"frame without end", SelectFrame(3).substr(0, 8) + "x", 0, 0, CScriptDebuggerCommand::End},
        {"toggle", Toggle("2.1"), 1, 12, CScriptDebuggerCommand::Toggle},
        {"toggle one byte short", Toggle("2.1").substr(0, 11), 0, 0, CScriptDebuggerCommand::End},
        {"toggle length past the end", "D3Fs" + Int32Bytes(0x7fffffff) + "e", 0, 0, CScriptDebuggerCommand::End},
        {"toggle with a string item missing", "D3Fe", 0, 0, CScriptDebuggerCommand::End},
        {"three bytes", "D41", 0, 0, CScriptDebuggerCommand::End},
        {"from the game", "G1Ce", 0, 0, CScriptDebuggerCommand::End},
    };
    for (const Case& l_case : l_aCases) {
        CScriptDebuggerCommand l_command;
        int32_t l_nPosition = 0;
        EXPECT_EQ(ParseDebuggerCommand(reinterpret_cast<const uint8_t*>(l_case.bytes.data()),
                                       static_cast<int32_t>(l_case.bytes.size()), l_nPosition, l_command),
                  l_case.result)
            << l_case.name;
        EXPECT_EQ(l_nPosition, l_case.position) << l_case.name;
        if (l_case.result) {
            EXPECT_EQ(l_command.m_eKind, l_case.kind) << l_case.name;
        }
    }
    CScriptDebuggerCommand l_command;
    int32_t l_nPosition = 0;
    // The parser passes negative frame numbers on as they are. Whether such a frame exists is a
    // question for the session, which sends nothing for an unknown one.
    const std::string l_sFrame = SelectFrame(-7);
    ASSERT_EQ(ParseDebuggerCommand(reinterpret_cast<const uint8_t*>(l_sFrame.data()), 9, l_nPosition, l_command), 1);
    EXPECT_EQ(l_command.m_nFrame, -7);
    const std::string l_sToggle = Toggle("3.12");
    // The position is both input and output, so it is set back before another buffer is read.
    l_nPosition = 0;
    ASSERT_EQ(ParseDebuggerCommand(reinterpret_cast<const uint8_t*>(l_sToggle.data()), 13, l_nPosition, l_command), 1);
    EXPECT_EQ(std::string(l_command.m_sId.CStr()), "3.12");
}

TEST_F(ScriptDebugger, NoSessionWithoutTheOptionALinkOrDebugInformation)
{
    Fixture l_fixture = BuildScript();
    // The last field counts attempts to open the link. With the option off there is none, while
    // unusable debug information leaves a link that was opened and has to be closed again.
    struct Case {
        const char* name;
        int32_t enabled;
        int32_t link;
        std::string ndb;
        int32_t opened;
    };
    const Case l_aCases[] = {
        {"debugger option off", 0, 1, "", 0},
        {"no link", 1, 0, "", 1},
        {"wrong header", 1, 1, "NDB V2.0\n0 0 0 0 0\n", 1},
        {"text that does not parse", 1, 1, "NDB V1.0\n0 0 1 0 0\nf 0000000d\n", 1},
    };
    for (const Case& l_case : l_aCases) {
        // One fake serves the whole table, so its counters and sent text are cleared for each row.
        m_debugCommands.m_nOpened = 0;
        m_debugCommands.m_nClosed = 0;
        m_debugCommands.m_sSent.clear();
        m_debugCommands.m_bLinkAvailable = l_case.link;
        // A step waits in the queue: a session begun by mistake would read it and send text, which
        // the check for an empty m_sSent would catch.
        m_debugCommands.m_incoming = {"D42e"};
        m_pVM->m_bEnableDebugger = l_case.enabled;
        Install(l_fixture, l_case.ndb);
        EXPECT_EQ(m_pVM->RunScript("dbgtest", kSelf, 1), 1) << l_case.name;
        EXPECT_EQ(m_debugCommands.m_nOpened, l_case.opened) << l_case.name;
        EXPECT_EQ(m_debugCommands.m_nClosed, l_case.opened && l_case.link ? 1 : 0) << l_case.name;
        EXPECT_EQ(m_debugCommands.m_sSent, "") << l_case.name;
        // The request is cleared although no session came about, so it cannot carry over to a
        // later run.
        EXPECT_EQ(m_pVM->m_bDebuggerRequested, 0) << l_case.name;
    }
}

TEST_F(ScriptDebugger, TheOptionIsOffByDefaultAndReadFromThePlayerSettings)
{
    // A new machine is made for each check, because the option is taken from the settings on
    // construction.
    EXPECT_EQ(CVirtualMachine().m_bEnableDebugger, 0);
    // The default is also written to the file, where the entry can then be found and changed.
    EXPECT_NE(m_install.ReadFile("qdvplayer.ini").find("Enable Debugger=0"), std::string::npos);
    ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", "[Script Options]\nEnable Debugger=1\n"));
    EXPECT_EQ(CVirtualMachine().m_bEnableDebugger, 1);
}

class SteppingClock : public qdv::os::Clock {
public:
    bool CounterFrequency(int64_t& r_nFrequency) override
    {
        r_nFrequency = 1000;
        return true;
    }
    bool Counter(int64_t& r_nValue) override
    {
        // Reading the counter does not move the time on; TickCount alone does that.
        r_nValue = m_nNow;
        return true;
    }
    // Every reading moves a minute on, from just below the 32-bit wrap.
    uint32_t TickCount() override
    {
        // The start lies 65536 below the wrap, so the first reading is 4294961760 and the second
        // has wrapped to 54464. Their unsigned 32-bit difference is still 60000, which is what an
        // idle time measured across the wrap depends on.
        m_nNow += 60000;
        return m_nNow;
    }
    uint32_t m_nNow = 0xFFFF0000u;
};

TEST_F(ScriptDebugger, ASilentDebuggerEndsTheSessionAfterTheIdleTime)
{
    Install(BuildScript());
    SteppingClock l_clock;
    // SetClock gets a pointer to a local, so the clock is set back below before l_clock goes out
    // of scope.
    qdv::os::SetClock(&l_clock);
    // Nothing ever arrives; the fake would answer "D0Xe" only after these.
    m_debugCommands.m_incoming = std::deque<std::string>(100, "");
    EXPECT_EQ(m_pVM->RunScript("dbgtest", kSelf, 1), 1);
    qdv::os::SetClock(nullptr);
    // Each poll takes one empty chunk, so the missing ones count the polls. With a minute gone per
    // clock reading, the session ends after about kIdleTimeoutMs / 60000 of them; the slack of one
    // leaves open whether the clock is read before or after a poll.
    const size_t l_nPolls = 100 - m_debugCommands.m_incoming.size();
    EXPECT_GE(l_nPolls, CScriptDebugger::kIdleTimeoutMs / 60000 - 1);
    EXPECT_LE(l_nPolls, CScriptDebugger::kIdleTimeoutMs / 60000 + 1);
}

TEST_F(ScriptDebugger, LongSourceLinesAreCutAndBothLineEndPairsCountOnce)
{
    Fixture l_fixture = BuildScript();
    Install(l_fixture);
    const std::string l_sLong(5000, 'x');
    ASSERT_TRUE(m_install.WriteFile("override/dbgtest.nss", "a\n\rb\r\n" + l_sLong + "\rc\n\nd"));
    ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
    m_debugCommands.m_incoming = {"D41e"};
    const std::vector<std::string> l_lines = Run();
    EXPECT_EQ(Only(l_lines, "G1L"), (std::vector<std::string>{"G1L 1 a", "G1L 2 b", "G1L 3 " + l_sLong.substr(0, 4080),
                                                             "G1L 4 c", "G1L 5 ", "G1L 6 d"}));
}

TEST_F(ScriptDebugger, AMissingSourceSendsAnEmptyFile)
{
    Install(BuildScript());
    // Install has written the source, so it is taken away afterwards; the code and the debug
    // information stay.
    ASSERT_EQ(std::remove(m_install.Path("override/dbgtest.nss").c_str()), 0);
    ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
    m_debugCommands.m_incoming = {"D41e"};
    const std::vector<std::string> l_lines = Run();
    EXPECT_EQ(Only(l_lines, "G1L"), std::vector<std::string>{});
    EXPECT_EQ(Only(l_lines, "G1U"), std::vector<std::string>{"G1U"});
    EXPECT_EQ(Only(l_lines, "G1D"), std::vector<std::string>{"G1D 9"});
}

TEST_F(ScriptDebugger, StructuresShowTheirFieldsAndEngineStructuresExpandThroughTheView)
{
    // main: vector v = [1, 2, 3]; effect e = (structure of value 9); DebugBreak();
    NcsAssembler l_asm;
    NcsAssembler::Label l_main = l_asm.NewLabel();
    l_asm.JSR(l_main).RETN();
    const int32_t l_nMain = l_asm.Here();
    // The three floats make up v, 12 bytes from location 0. The action takes the 9 and leaves the
    // structure in its cell, so e lies at location 0c, and the MOVSP further down removes 16
    // bytes.
    l_asm.Bind(l_main).CONSTF(1.0f).CONSTF(2.0f).CONSTF(3.0f).CONSTI(9).ACTION(qdv::test::CMD_MAKE_STRUCTURE, 1);
    const int32_t l_nLine = l_asm.Here();
    l_asm.ACTION(kCmdDebugBreak, 0).MOVSP(-16);
    const int32_t l_nLast = l_asm.Here();
    l_asm.RETN();
    const int32_t l_nEnd = l_asm.Here();
    char l_ndb[1024];
    std::snprintf(l_ndb, sizeof(l_ndb),
                  "NDB V1.0\n0000001 0000001 0000001 0000002 0000002\nN00 dbgtest\n"
                  "s 03 vector\nsf f x\nsf f y\nsf f z\n"
                  "f %08x %08x 000 v main\n"
                  "v %08x %08x 00000000 t0000 v\n"
                  "v %08x %08x 0000000c e0 e\n"
                  "l00 0000001 %08x %08x\nl00 0000002 %08x %08x\n",
                  l_nMain + 13, l_nEnd + 13, l_nLine + 13, l_nLast + 13, l_nLine + 13, l_nLast + 13, l_nLine + 13,
                  l_nLast + 13, l_nLast + 13, l_nEnd + 13);
    Fixture l_fixture;
    l_fixture.m_sCode = l_asm.Build();
    Install(l_fixture, l_ndb);
    // Entry 3 is e, since OBJECT_SELF is 1 and v is 2.
    m_debugCommands.m_incoming = {Toggle("3"), "D41e"};
    const std::vector<std::string> l_lines = Run();
    // The fields of v are listed without a toggle and counted from 0, so they are 2.0 to 2.2. The
    // structure e shows a bare {} until it is toggled, and the entries of its view count from 1,
    // hence 3.1.
    EXPECT_EQ(Only(Answer(l_lines, 0), "G3L"),
              (std::vector<std::string>{"G3L 1 1 OBJECT_SELF 0 00000010", "G3L 2 1 v 0 {}", "G3L 2.0 0 x 0 1.000000",
                                        "G3L 2.1 0 y 0 2.000000", "G3L 2.2 0 z 0 3.000000", "G3L 3 1 e 0 {}"}));
    EXPECT_EQ(Only(Answer(l_lines, 1), "G3L 3"), (std::vector<std::string>{"G3L 3 2 e 0 {}", "G3L 3.1 0 Kind0 0 9"}));
}

TEST_F(ScriptDebugger, AStepThatFailsEndsTheSessionAndTheRunWithoutRepeatingTheCommand)
{
    // main: DebugBreak(); Fail(-700);  the failing command runs inside the step.
    NcsAssembler l_asm;
    NcsAssembler::Label l_main = l_asm.NewLabel();
    l_asm.JSR(l_main).RETN();
    const int32_t l_nMain = l_asm.Here();
    l_asm.Bind(l_main).ACTION(kCmdDebugBreak, 0);
    const int32_t l_nLine = l_asm.Here();
    l_asm.CONSTI(-700).ACTION(qdv::test::CMD_FAIL, 1);
    const int32_t l_nLast = l_asm.Here();
    l_asm.RETN();
    char l_ndb[512];
    std::snprintf(l_ndb, sizeof(l_ndb),
                  "NDB V1.0\n1 0 1 0 2\nN00 dbgtest\nf %08x %08x 000 v main\n"
                  "l00 0000001 %08x %08x\nl00 0000002 %08x %08x\n",
                  l_nMain + 13, l_nLast + 15, l_nMain + 13, l_nLine + 13, l_nLine + 13, l_nLast + 13);
    Fixture l_fixture;
    l_fixture.m_sCode = l_asm.Build();
    Install(l_fixture, l_ndb);
    m_debugCommands.m_incoming = {"D42e", "D41e"};
    // A failure inside a step is not swallowed by the session: the run returns 0, and the error
    // arrives with the script's name and the code 700.
    EXPECT_EQ(m_pVM->RunScript("dbgtest", kSelf, 1), 0);
    EXPECT_EQ(m_debugCommands.m_errors, std::vector<std::string>{"dbgtest:700"});
    // The log entry is the command number times 1000 plus the argument count, here 1. Finding it
    // once shows that the machine did not run the command again after the failed step.
    EXPECT_EQ(std::count(m_debugCommands.m_commands.begin(), m_debugCommands.m_commands.end(), qdv::test::CMD_FAIL * 1000 + 1), 1);
    // The continue was left unread, so it was the failure itself that ended the session.
    EXPECT_EQ(m_debugCommands.m_incoming.size(), 1u);
    EXPECT_EQ(m_debugCommands.m_nClosed, 1);
}

// The implementer's link operations served by the TCP link, as a game's command library does.
class TcpDebuggerCommands : public DebuggerCommands {
public:
    // Swaps the four link operations and inherits the rest, so the DebugBreak command and the
    // object views work as in the in-memory tests. The queue, the sent text and the counters of
    // the base play no part here.
    int32_t OpenDebuggerLink() override { return m_link.Open(); }
    void CloseDebuggerLink() override { m_link.Close(); }
    int32_t SendToDebugger(const uint8_t* a_pBytes, int32_t a_nLength) override { return m_link.Send(a_pBytes, a_nLength); }
    int32_t ReceiveFromDebugger(uint8_t* r_pBuffer, int32_t& r_nSize) override { return m_link.Receive(r_pBuffer, r_nSize); }

    CScriptDebuggerLink m_link;
};

// A debugger program on 127.0.0.1: it accepts the game's connection, reads the first state, then
// sends each command and reads the state that answers it. Every wait is bounded.
class LoopbackDebuggerPeer {
public:
    LoopbackDebuggerPeer()
    {
        // The port is left at 0, so the system picks a free one and getsockname tells which. If a
        // step fails, m_nPort stays 0, which the tests check first. Listening starts here and not
        // in the thread, so a connection made before accept waits in the queue instead of being
        // refused.
        m_hListen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in l_address{};
        l_address.sin_family = AF_INET;
        l_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t l_nLength = sizeof(l_address);
        if (m_hListen >= 0 && ::bind(m_hListen, reinterpret_cast<sockaddr*>(&l_address), sizeof(l_address)) == 0 &&
            ::listen(m_hListen, 1) == 0 &&
            ::getsockname(m_hListen, reinterpret_cast<sockaddr*>(&l_address), &l_nLength) == 0) {
            m_nPort = ntohs(l_address.sin_port);
        }
    }
    ~LoopbackDebuggerPeer()
    {
        // The thread uses m_hListen, so it has to end before the socket is closed. Destroying a
        // std::thread that is still joinable would also end the program.
        if (m_thread.joinable()) {
            m_thread.join();
        }
        if (m_hListen >= 0) {
            ::close(m_hListen);
        }
    }

    void Start(std::vector<std::string> a_commands)
    {
        // The commands are copied into the thread, since the caller's vector may be gone while it
        // runs.
        m_thread = std::thread([this, a_commands]() { Serve(a_commands); });
    }
    // Belongs after Start and before m_phases or m_bClosedByGame is read, because the thread
    // writes them without a lock.
    void Join() { m_thread.join(); }

    uint16_t m_nPort = 0;
    // What arrived before the first command and after each one.
    std::vector<std::string> m_phases;
    bool m_bClosedByGame = false;
    // Closes the connection as soon as it is made.
    bool m_bHangUp = false;

private:
    void Serve(const std::vector<std::string>& a_commands)
    {
        // Waiting with poll puts a limit on accept: without a connection the thread returns after
        // five seconds and m_phases stays empty.
        pollfd l_listen{m_hListen, POLLIN, 0};
        if (::poll(&l_listen, 1, 5000) != 1) {
            return;
        }
        const int l_hSocket = ::accept(m_hListen, nullptr, nullptr);
        if (l_hSocket < 0) {
            return;
        }
        if (m_bHangUp) {
            ::close(l_hSocket);
            return;
        }
        m_phases.push_back(ReadState(l_hSocket));
        for (const std::string& l_sCommand : a_commands) {
            // MSG_NOSIGNAL makes a write to a closed connection return an error, where SIGPIPE
            // would end the test program.
            if (::send(l_hSocket, l_sCommand.data(), l_sCommand.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(l_sCommand.size())) {
                break;
            }
            // An empty answer is stored too, so phase 0 is the first state and phase n answers
            // command n.
            m_phases.push_back(ReadState(l_hSocket));
        }
        // After "continue" the game closes its end.
        char l_byte = 0;
        pollfd l_wait{l_hSocket, POLLIN, 0};
        // A recv of 0 bytes is an orderly close by the other end. Data, an error or five seconds
        // of silence leave the flag false.
        m_bClosedByGame = ::poll(&l_wait, 1, 5000) == 1 && ::recv(l_hSocket, &l_byte, 1, 0) == 0;
        ::close(l_hSocket);
    }

    // Reads until the variables of a state began and the game then stayed quiet for a while (or
    // the overall limit passed).
    static std::string ReadState(int a_hSocket)
    {
        std::string l_sBytes;
        const auto l_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < l_deadline) {
            // The whole text so far is searched, because a message may arrive split over two
            // reads. Variable lines still follow G3Ce, so the end is taken from 200 ms of quiet;
            // before it, 50 ms of quiet just means waiting on.
            const bool l_bStateBegun = l_sBytes.find("G3Ce") != std::string::npos;
            pollfd l_wait{a_hSocket, POLLIN, 0};
            if (::poll(&l_wait, 1, l_bStateBegun ? 200 : 50) != 1) {
                if (l_bStateBegun) {
                    break;
                }
                continue;
            }
            char l_buffer[4096];
            const ssize_t l_nRead = ::recv(a_hSocket, l_buffer, sizeof(l_buffer), 0);
            // A closed connection ends the reading at once, which makes the phase after continue
            // an empty string without running into the time limit.
            if (l_nRead <= 0) {
                break;
            }
            l_sBytes.append(l_buffer, static_cast<size_t>(l_nRead));
        }
        return l_sBytes;
    }

    int m_hListen = -1;
    std::thread m_thread;
};

TEST_F(ScriptDebugger, APeerOnLoopbackGetsTheGreetingAndStateAndDrivesTheSteps)
{
    Install(BuildScript());
    LoopbackDebuggerPeer l_peer;
    ASSERT_NE(l_peer.m_nPort, 0);
    ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", "[Server Options]\nDebugger Port=" + std::to_string(l_peer.m_nPort) + "\n"));
    TcpDebuggerCommands l_commands;
    l_commands.m_pVM = m_pVM.get();
    m_pVM->SetCommandImplementer(&l_commands);

    l_peer.Start({"D42e", "D43e", "D41e"});
    EXPECT_EQ(m_pVM->RunScript("dbgtest", kSelf, 1), 1);
    l_peer.Join();
    // l_commands is a local of this test, so the machine is given the member again before the
    // local is gone.
    m_pVM->SetCommandImplementer(&m_debugCommands);

    // One state comes before the first command, and one phase follows for each of the three
    // commands.
    ASSERT_EQ(l_peer.m_phases.size(), 4u);
    const std::vector<std::string> l_first = Decode(l_peer.m_phases[0]);
    EXPECT_EQ(Only(l_first, "G1K").size(), 5u);
    EXPECT_EQ(Only(l_first, "G4G"), std::vector<std::string>{"G4G cap7"});
    EXPECT_EQ(Only(l_first, "G1L").size(), 11u);
    EXPECT_EQ(Only(l_first, "G1D"), std::vector<std::string>{"G1D 9"});
    EXPECT_EQ(Only(l_first, "G3L"), (std::vector<std::string>{"G3L 1 1 OBJECT_SELF 0 00000010", "G3L 2 0 nA 0 5"}));
    EXPECT_EQ(Only(Decode(l_peer.m_phases[1]), "G1D"), std::vector<std::string>{"G1D 3"});
    EXPECT_EQ(Only(Decode(l_peer.m_phases[1]), "G2L").size(), 2u);
    EXPECT_EQ(Only(Decode(l_peer.m_phases[2]), "G1D"), std::vector<std::string>{"G1D 4"});
    EXPECT_EQ(Only(Decode(l_peer.m_phases[2]), "G3L 3"), std::vector<std::string>{"G3L 3 0 nY 0 6"});
    // Continue brings no new state, just the end of the connection.
    EXPECT_EQ(l_peer.m_phases[3], "");
    EXPECT_TRUE(l_peer.m_bClosedByGame);
    // The address was not configured: the loopback default is written back.
    EXPECT_NE(m_install.ReadFile("qdvplayer.ini").find("Debugger IP Address=127.0.0.1"), std::string::npos);
}

TEST_F(ScriptDebugger, TheLinkRefusesBadSettingsAndReportsABrokenLinkAsTheEnd)
{
    struct Case {
        const char* name;
        const char* ini;
    };
    // A port has to lie between 1 and 65535, and names under .invalid are reserved so that they do
    // not resolve. In each row Open has to fail by its return value.
    const Case l_aCases[] = {
        {"unknown host name", "[Server Options]\nDebugger IP Address=debugger.invalid\nDebugger Port=5122\n"},
        {"port zero", "[Server Options]\nDebugger Port=0\n"},
        {"port too large", "[Server Options]\nDebugger Port=70000\n"},
    };
    for (const Case& l_case : l_aCases) {
        ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", l_case.ini));
        CScriptDebuggerLink l_link;
        EXPECT_EQ(l_link.Open(), 0) << l_case.name;
    }

    // A host name is looked up: "localhost" reaches a peer on loopback.
    {
        LoopbackDebuggerPeer l_named;
        ASSERT_NE(l_named.m_nPort, 0);
        ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", "[Server Options]\nDebugger IP Address=localhost\nDebugger Port=" +
                                                             std::to_string(l_named.m_nPort) + "\n"));
        // Set before Start, because the thread reads the flag without a lock.
        l_named.m_bHangUp = true;
        l_named.Start({});
        CScriptDebuggerLink l_link;
        EXPECT_EQ(l_link.Open(), 1);
        l_named.Join();
    }

    // A peer that accepts and hangs up at once.
    LoopbackDebuggerPeer l_peer;
    ASSERT_NE(l_peer.m_nPort, 0);
    CScriptDebuggerLink l_link;
    l_peer.m_bHangUp = true;
    l_peer.Start({});
    // Address and port are passed directly here, so the settings file written above has no say in
    // this connection.
    ASSERT_EQ(l_link.OpenTo(qdv::sock::kLoopbackAddress, l_peer.m_nPort), 1);
    l_peer.Join();
    uint8_t l_buffer[16];
    int32_t l_nSize = sizeof(l_buffer);
    const auto l_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int32_t l_bArrived = 0;
    // The connection can be made before the hang-up is noticed, so Receive is repeated for up to
    // five seconds until it reports something. The size goes in as the buffer's capacity and comes
    // out as the received length, hence it is set anew in each round.
    while (!l_bArrived && std::chrono::steady_clock::now() < l_deadline) {
        l_nSize = sizeof(l_buffer);
        l_bArrived = l_link.Receive(l_buffer, l_nSize);
    }
    ASSERT_EQ(l_bArrived, 1);
    // The peer sent nothing, so the link makes this message itself. A session can then treat a
    // broken link just like a debugger that says it is done.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(l_buffer), static_cast<size_t>(l_nSize)), "D0Xe");
}

}  // namespace
