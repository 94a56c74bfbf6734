// Scripts compiled by our compiler and run by our machine against the command object.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "scriptcommandsfixture.h"
#include "scriptcompiler/scriptcompiler.h"
#include "scriptvm/ncsformat.h"
#include "scriptvm/scriptsituation.h"
#include "tavbase/resgff.h"
#include "tavbase/tavresman.h"
#include "testsupport/textsources.h"

namespace qdv::test {
namespace {

// A file that can't be opened yields an empty string, because inserting an unreadable buffer adds
// no characters. A caller has to test for emptiness itself.
std::string ReadText(const std::string& a_sPath)
{
    std::ifstream l_file(a_sPath);
    std::stringstream l_text;
    l_text << l_file.rdbuf();
    return l_text.str();
}

// The command numbers of the ACTION instructions of compiled code, in code order.
std::vector<int32_t> CalledCommands(const uint8_t* a_pCode, int32_t a_nSize)
{
    std::vector<int32_t> l_commands;
    int32_t l_nPos = ncs::kHeaderSize;
    // The lookup below reads the opcode and the byte after it, so both have to lie inside the code
    // before the loop goes on.
    while (l_nPos + 2 <= a_nSize) {
        const uint8_t l_nOpcode = a_pCode[l_nPos];
        int32_t l_nLength = ncs::GetFixedInstructionSize(l_nOpcode, a_pCode[l_nPos + 1]);
        // A negative size means the length depends on the instruction's own data. Of those only a
        // string constant is known here: four bytes, the last two holding the text length, then
        // the text. The argument "x" therefore takes 4 + 1 = 5 bytes.
        if (l_nLength < 0) {
            if (l_nOpcode != ncs::OP_CONST || l_nPos + 4 > a_nSize) {
                // The failure doesn't end the test, and without a length the start of the next
                // instruction is unknown. The walk stops and the numbers gathered so far are
                // returned.
                ADD_FAILURE() << "unknown instruction at " << l_nPos;
                break;
            }
            l_nLength = 4 + ncs::ReadUInt16(a_pCode + l_nPos + 2);
        }
        // The number is the two-byte value at offset 2. The bound keeps a cut-off instruction at
        // the end from being read past the buffer.
        if (l_nOpcode == ncs::OP_ACTION && l_nPos + 5 <= a_nSize) {
            l_commands.push_back(ncs::ReadUInt16(a_pCode + l_nPos + 2));
        }
        l_nPos += l_nLength;
    }
    return l_commands;
}

// Joins the compiler to the machine: Compile reads its text from m_sources, the result lands in
// the install's override directory, and m_vm can then run it by name because that directory is
// registered as a resource source.
class CompiledScriptTest : public ScriptCommandsTest {
protected:
    void SetUp() override
    {
        ScriptCommandsTest::SetUp();
        ASSERT_TRUE(m_install.MakeDir("override"));
        // The directory has to exist before it is registered. A fatal failure here keeps the test
        // body from running at all.
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        m_compiler.SetSourceLoader(&m_sources);
        m_compiler.SetGenerateDebuggerOutput(0);
    }
    // Returns the compiler's own result, 0 for success. The specification is given by name, so its
    // text must already be in m_sources; the script's text is added here.
    int Compile(const std::string& a_sSpecification, const std::string& a_sName, const std::string& a_sText)
    {
        m_compiler.SetIdentifierSpecification(a_sSpecification.c_str());
        m_sources.Add(a_sName, a_sText);
        return m_compiler.CompileFile(a_sName.c_str());
    }

    // Declared before the compiler, which holds a pointer to it, so it is destroyed after the
    // compiler.
    TextSources m_sources;
    CScriptCompiler m_compiler;
};

TEST_F(CompiledScriptTest, TheGamesDeclarationsCompileAndNumberEveryCommandInOrder)
{
    const std::string l_sDeclarations = ReadText(QDV_RULES_DATA_DIR "/qdscript.nss");
    ASSERT_FALSE(l_sDeclarations.empty());
    m_sources.Add("qdscript", l_sDeclarations);

    // Each declaration ends with its number and what it does; call every command with values of its types, once
    // with the defaults left out and, where it has defaults, once more with every argument.
    const std::regex l_declaration(R"(^\s*(\w+)\s+(\w+)\((.*)\);\s*//\s*(\d+)(:.*)?$)");
    // Group 1 is the type and group 2 the default, matched only when there is one: "int nWalk = 1"
    // gives "int" and "= 1", while "object oTarget" leaves group 2 unmatched.
    const std::regex l_parameter(R"(^\s*(\w+)\s+\w+\s*(=.*)?$)");
    std::string l_sBody;
    std::vector<int32_t> l_expected;
    int32_t l_nNext = 0;
    std::istringstream l_lines(l_sDeclarations);
    for (std::string l_sLine; std::getline(l_lines, l_sLine);) {
        std::smatch l_match;
        if (!std::regex_match(l_sLine, l_match, l_declaration)) {
            continue;
        }
        // The written numbers must run from 0 without gaps. A declaration the pattern fails to
        // match is skipped silently, and shows up here as a mismatch on the next one that does
        // match.
        ASSERT_EQ(std::stoi(l_match[4]), l_nNext) << l_sLine;
        std::vector<std::string> l_arguments;
        size_t l_nRequired = 0;
        int32_t l_nActions = 0;
        // The list is cut at every comma, so a default must not contain one. An empty list yields
        // no parameters, which leaves both counts at 0 and produces a single call without
        // arguments.
        std::stringstream l_parameters(l_match[3].str());
        for (std::string l_sParameter; std::getline(l_parameters, l_sParameter, ',');) {
            std::smatch l_parameterMatch;
            ASSERT_TRUE(std::regex_match(l_sParameter, l_parameterMatch, l_parameter)) << l_sLine;
            const std::string l_sType = l_parameterMatch[1];
            // Types without a literal in this list use a variable named after the type, such as
            // v_effect. A new type in the declarations needs a matching variable in the script
            // text below.
            l_arguments.push_back(l_sType == "int"      ? "1"
                                  : l_sType == "float"  ? "1.0"
                                  : l_sType == "string" ? "\"x\""
                                  : l_sType == "object" ? "OBJECT_SELF"
                                  : l_sType == "action" ? "ClearAllActions()"
                                                        : "v_" + l_sType);
            if (!l_parameterMatch[2].matched) {
                // The index of this parameter equals the number of required ones only while no
                // default has come before it. That is what lets the first l_nRequired arguments
                // form a valid short call.
                ASSERT_EQ(l_nRequired, l_arguments.size() - 1) << "a required argument after a default: " << l_sLine;
                ++l_nRequired;
                l_nActions += l_sType == "action" ? 1 : 0;
            }
        }
        // The short call comes first, then the full one; when both lengths are equal the loop
        // leaves after one. A command with two required arguments and one default is thus called
        // with 2 and then with 3.
        for (const size_t l_nGiven : {l_nRequired, l_arguments.size()}) {
            std::string l_sCall = l_match[2].str() + "(";
            for (size_t i = 0; i < l_nGiven; ++i) {
                l_sCall += (i > 0 ? ", " : "") + l_arguments[i];
            }
            l_sBody += "    " + l_sCall + ");\n";
            // An action argument compiles to its own code, which calls its command first.
            for (int32_t i = 0; i < l_nActions; ++i) {
                // 9 is the number of ClearAllActions, the argument used for every action. Command
                // 7 with one action argument therefore adds 9 and then 7.
                l_expected.push_back(9);
            }
            l_expected.push_back(l_nNext);
            if (l_nRequired == l_arguments.size()) {
                break;
            }
        }
        ++l_nNext;
    }
    // Catches what the check inside the loop can't: declarations missing or unmatched at the end
    // of the text, where no later number would be out of step.
    ASSERT_EQ(l_nNext, CQDSScriptCommands::kCommandCount);

    const std::string l_sScript = "void main()\n{\n"
                                  "    vector v_vector; effect v_effect; event v_event; location v_location;\n"
                                  "    talent v_talent; itemproperty v_itemproperty;\n" +
                                  l_sBody + "}\n";
    ASSERT_EQ(Compile("qdscript", "allcommands", l_sScript), 0) << m_compiler.GetLastError().CStr();
    const std::string l_code = m_install.ReadFile("override/allcommands.ncs");
    EXPECT_EQ(CalledCommands(reinterpret_cast<const uint8_t*>(l_code.data()), static_cast<int32_t>(l_code.size())),
              l_expected);
}

// A fixture identifier specification: the commands the script uses at their numbers, unused ones
// in between.
std::string FixtureSpecification()
{
    const std::map<int32_t, std::string> l_used = {
        {7, "void DelayCommand(float fSeconds, action aCode);"},
        {8, "void ExecuteScript(string sScript, object oTarget);"},
        {10, "void SetFacing(float fDegrees);"},
        {196, "void ActionJumpToObject(object oTarget, int nWalk = 1);"},
    };
    std::string l_sText = "#define ENGINE_NUM_STRUCTURES 5\n#define ENGINE_STRUCTURE_0 effect\n"
                          "#define ENGINE_STRUCTURE_1 event\n#define ENGINE_STRUCTURE_2 location\n"
                          "#define ENGINE_STRUCTURE_3 talent\n#define ENGINE_STRUCTURE_4 itemproperty\n";
    // A command's number is its place among the declarations, so each number up to 196 needs a
    // line. Dropping one filler would shift all the commands after it.
    for (int32_t i = 0; i <= 196; ++i) {
        auto l_it = l_used.find(i);
        l_sText += l_it != l_used.end() ? l_it->second + "\n" : "void Unused" + std::to_string(i) + "();\n";
    }
    return l_sText;
}

TEST_F(CompiledScriptTest, ADelayedMoveResumesFromASavedSituation)
{
    m_sources.Add("fixturespec", FixtureSpecification());
    CQDSCreature* l_pCreature = NewCreature();
    const std::string l_sScript = "void main()\n{\n"
                                  "    object oTarget = OBJECT_SELF;  // kept in the saved stack\n"
                                  "    SetFacing(90.0);\n"
                                  "    DelayCommand(1.5, ActionJumpToObject(oTarget, 0));\n"
                                  "}\n";
    ASSERT_EQ(Compile("fixturespec", "jumplater", l_sScript), 0) << m_compiler.GetLastError().CStr();
    ASSERT_EQ(m_vm.RunScript("jumplater", l_pCreature->m_idSelf, 1), 1);

    // Facing 90 degrees points along y, so the immediate command has run, while the jump is not
    // yet among the creature's actions and waits in the event.
    EXPECT_NEAR(l_pCreature->m_vOrientation[1], 1.0f, 1e-6);
    EXPECT_TRUE(Actions(l_pCreature).empty());
    auto l_events = Events();
    ASSERT_EQ(l_events.size(), 1u);
    EXPECT_EQ(l_events[0]->m_nEventId, QD_AI_EVENT_RUN_SITUATION);
    // The delay of 1.5 seconds adds 1500 to the time of day of 1000.
    EXPECT_EQ(l_events[0]->m_nTimeOfDay, 1000u + 1500u);

    // The saved game keeps the situation; the one read back runs the jump.
    CResGFF l_gff;
    CResGFFStructRef l_root;
    ASSERT_EQ(l_gff.CreateGFFFile(&l_root, "GFF ", "V3.2"), 1);
    auto* l_pSaved = static_cast<CScriptSituation*>(l_events[0]->m_pEventData);
    ASSERT_EQ(m_vm.SaveSituationToGFF(l_pSaved, &l_gff, &l_root), 1);
    // The situation goes through written bytes and a second reader, so nothing in the loaded one
    // can come from the structure built above.
    ASSERT_EQ(l_gff.WriteGFFToPath(m_install.Path("situation.gff").c_str()), 1);
    const std::string l_bytes = m_install.ReadFile("situation.gff");
    CResGFF l_read;
    ASSERT_EQ(l_read.LoadFromMemory(l_bytes.data(), static_cast<uint32_t>(l_bytes.size())), 1);
    CResGFFStructRef l_readRoot;
    ASSERT_EQ(l_read.GetTopLevelStruct(&l_readRoot), 1);
    CScriptSituation* l_pLoaded = nullptr;
    ASSERT_EQ(m_vm.LoadSituationFromGFF(l_pLoaded, &l_read, &l_readRoot), 1);
    ASSERT_NE(l_pLoaded, nullptr);

    // Only now does the delayed part run. It takes oTarget from the restored stack, since main
    // itself is not run again.
    ASSERT_EQ(m_vm.RunScriptSituation(l_pLoaded, l_pCreature->m_idSelf, 1), 1);
    const auto l_actions = Actions(l_pCreature);
    ASSERT_EQ(l_actions.size(), 1u);
    EXPECT_EQ(l_actions[0]->m_nActionId, 48u);
    EXPECT_EQ(l_actions[0]->GetObjectId(0), l_pCreature->m_idSelf);
    // The script passes 0 where the declaration's default is 1, so this value shows that the
    // argument itself survived.
    EXPECT_EQ(l_actions[0]->GetInteger(1), 0);
}

TEST_F(CompiledScriptTest, ExecuteScriptRunsOnTheTargetOnlyFromAScriptWithAnObject)
{
    m_sources.Add("fixturespec", FixtureSpecification());
    // The inner script has to be compiled too, since "caller" looks it up by name when it runs.
    ASSERT_EQ(Compile("fixturespec", "turn", "void main()\n{\n    SetFacing(90.0);\n}\n"), 0);
    ASSERT_EQ(Compile("fixturespec", "caller", "void main()\n{\n    ExecuteScript(\"turn\", OBJECT_SELF);\n}\n"), 0)
        << m_compiler.GetLastError().CStr();
    for (const int32_t l_bValid : {1, 0}) {
        SCOPED_TRACE(l_bValid);
        CQDSCreature* l_pCreature = NewCreature();
        // The outer script succeeds in both rounds; only the creature's facing tells whether the
        // inner one ran. A new creature each round starts with 0 in y, so an earlier turn can't be
        // mistaken for this one.
        ASSERT_EQ(m_vm.RunScript("caller", l_pCreature->m_idSelf, l_bValid), 1);
        EXPECT_NEAR(l_pCreature->m_vOrientation[1], l_bValid != 0 ? 1.0f : 0.0f, 1e-6);
        // The outer run reads its own object again afterwards.
        EXPECT_EQ(m_commands.m_bValidObjectRunScript, l_bValid);
    }
}

}  // namespace
}  // namespace qdv::test
