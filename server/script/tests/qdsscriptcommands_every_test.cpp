// Every command the game's declarations list, called the way compiled scripts call it: with values
// of its declared types, with every argument, with the defaults left out and with every count in
// between, against several kinds of objects and values. Each must exist, take exactly its
// arguments off the stack, leave the caller's values below them alone and push exactly its
// declared result. The declarations themselves keep every command's number and signature, and a
// call by each declared name compiles to its number.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "scriptcommandsfixture.h"
#include "scriptcompiler/scriptcompiler.h"
#include "scriptcompiler/scripttokens.h"
#include "scriptvm/ncsformat.h"
#include "scriptvm/virtualmachinestack.h"
#include "serverobject/qdslocation.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "testsupport/textsources.h"

namespace qdv::test {
namespace everycommand {

// Numbers that no command owns: they answer -642 as every number without an implementation does.
const std::set<int32_t> kReserved = {369};

struct Parameter {
    std::string m_sType;
    bool m_bOptional = false;
};

struct Declaration {
    int32_t m_nNumber = -1;
    std::string m_sName;
    std::string m_sResult;
    std::vector<Parameter> m_parameters;
    size_t Required() const
    {
        return static_cast<size_t>(std::count_if(m_parameters.begin(), m_parameters.end(),
                                                 [](const Parameter& p) { return !p.m_bOptional; }));
    }
};

int32_t StructureKind(const std::string& a_sType)
{
    static const char* const kKinds[] = {"effect", "event", "location", "talent", "itemproperty"};
    for (int32_t i = 0; i < 5; ++i) {
        if (a_sType == kKinds[i]) {
            return i;
        }
    }
    return -1;
}

// The declarations in number order; empty when the file cannot be read or a line breaks the order.
// A declaration ends with its number comment, which a description may follow ("// 51: ...").
const std::vector<Declaration>& Declarations()
{
    static const std::vector<Declaration> s_declarations = [] {
        std::vector<Declaration> l_out;
        std::ifstream l_file(QDV_RULES_DATA_DIR "/qdscript.nss");
        const std::regex l_declaration(R"(^\s*(\w+)\s+(\w+)\((.*?)\);\s*//\s*(\d+)\b.*$)");
        const std::regex l_parameter(R"(^\s*(\w+)\s+\w+\s*(=.*)?$)");
        for (std::string l_sLine; std::getline(l_file, l_sLine);) {
            std::smatch l_match;
            if (!std::regex_match(l_sLine, l_match, l_declaration)) {
                continue;
            }
            Declaration l_command;
            l_command.m_nNumber = std::stoi(l_match[4]);
            l_command.m_sResult = l_match[1];
            l_command.m_sName = l_match[2];
            std::stringstream l_parameters(l_match[3].str());
            for (std::string l_sParameter; std::getline(l_parameters, l_sParameter, ',');) {
                std::smatch l_parameterMatch;
                if (!std::regex_match(l_sParameter, l_parameterMatch, l_parameter)) {
                    return std::vector<Declaration>{};
                }
                l_command.m_parameters.push_back({l_parameterMatch[1], l_parameterMatch[2].matched});
            }
            if (l_command.m_nNumber != static_cast<int32_t>(l_out.size())) {
                return std::vector<Declaration>{};
            }
            l_out.push_back(l_command);
        }
        return l_out;
    }();
    return s_declarations;
}

// The argument letters the command table checks a call against, as the declaration gives them.
std::string SignatureOf(const Declaration& a_command)
{
    std::string l_s;
    bool l_bOptional = false;
    for (const Parameter& l_parameter : a_command.m_parameters) {
        if (l_parameter.m_bOptional && !l_bOptional) {
            l_s += '|';
            l_bOptional = true;
        }
        const std::string& t = l_parameter.m_sType;
        const int32_t l_nKind = StructureKind(t);
        l_s += l_nKind >= 0        ? static_cast<char>('0' + l_nKind)
               : t == "int"        ? 'i'
               : t == "float"      ? 'f'
               : t == "string"     ? 's'
               : t == "object"     ? 'o'
               : t == "vector"     ? 'v'
               : t == "action"     ? 'a'
                                   : '?';
    }
    return l_s;
}

// Whether the table takes every call the declaration allows and nothing of another type: the
// declared types lead the table's letters in order, the table asks for no more arguments than the
// declaration requires, and letters beyond the declared ones are optional. A table may be more
// lenient than the declaration where a command pops only what the call carries.
bool TakesTheDeclaredCalls(const std::string& a_sTable, const std::string& a_sDeclared)
{
    auto l_types = [](const std::string& a_s) {
        std::string l_out;
        std::copy_if(a_s.begin(), a_s.end(), std::back_inserter(l_out), [](char c) { return c != '|'; });
        return l_out;
    };
    auto l_required = [](const std::string& a_s) { return std::min(a_s.find('|'), a_s.size()); };
    const std::string l_sTable = l_types(a_sTable);
    const std::string l_sDeclared = l_types(a_sDeclared);
    return l_sTable.compare(0, l_sDeclared.size(), l_sDeclared) == 0 && l_required(a_sTable) <= l_required(a_sDeclared);
}

// Stack cells of a value of the type, and the type of each.
std::vector<uint8_t> CellsOf(const std::string& a_sType)
{
    const int32_t l_nKind = StructureKind(a_sType);
    if (l_nKind >= 0) {
        return {static_cast<uint8_t>(CVirtualMachineStack::kTypeEngineStructure + l_nKind)};
    }
    if (a_sType == "int") {
        return {CVirtualMachineStack::kTypeInt};
    }
    if (a_sType == "float") {
        return {CVirtualMachineStack::kTypeFloat};
    }
    if (a_sType == "string") {
        return {CVirtualMachineStack::kTypeString};
    }
    if (a_sType == "object") {
        return {CVirtualMachineStack::kTypeObject};
    }
    if (a_sType == "vector") {
        return {CVirtualMachineStack::kTypeFloat, CVirtualMachineStack::kTypeFloat, CVirtualMachineStack::kTypeFloat};
    }
    return {};  // void, action
}

// How one call is made: which object every object argument names, whether the script runs on an
// object, and whether the optional arguments are given.
struct Variant {
    const char* m_pName;
    int m_nObject;  // 0 the caller, 1 another creature, 2 an item the caller holds, 3 the area, 4 invalid
    bool m_bRunsOnObject;
    bool m_bAllArguments;
    int32_t m_nInt = 1;
    float m_fFloat = 1.0f;
    const char* m_pText = "x";
};

const Variant kVariants[] = {
    {"caller, all arguments", 0, true, true},
    {"caller, defaults", 0, true, false},
    {"another creature", 1, true, true},
    {"an item", 2, true, true},
    {"the area", 3, true, true},
    {"invalid objects", 4, true, true},
    {"no object runs the script", 4, false, false},
    {"negative numbers, empty texts", 0, true, true, -1, -1.0f, ""},
    {"large numbers", 1, true, true, 1000000, 1.0e6f, "a text much longer than any tag or resource name"},
};

constexpr int32_t kSentinel = 0x5eed;
constexpr int32_t kBlock = 53;  // commands per test: 16 tests cover 0 to 847

class EveryCommandTest : public ScriptCommandsTest, public ::testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override
    {
        ScriptCommandsTest::SetUp();
        InstallRules();
        MakeRules();
    }

    // A fresh little world for each command: an area, the caller and another creature standing
    // in it, and an item the caller holds.
    void MakeWorld()
    {
        m_pArea = NewArea(m_nNextArea);
        m_nNextArea += 0x10;
        m_pCaller = NewCreature();
        m_pCaller->SetArea(m_pArea);
        m_pCaller->m_vPosition[0] = 5.0f;
        m_pCaller->m_vPosition[1] = 5.0f;
        m_pOther = NewCreature();
        m_pOther->SetArea(m_pArea);
        m_pOther->m_vPosition[0] = 7.0f;
        m_pOther->m_vPosition[1] = 5.0f;
        auto* l_pItem = new CQDSItem;
        CQDSItem* l_pAdded = l_pItem;
        if (m_pCaller->m_pItemRepository != nullptr &&
            m_pCaller->m_pItemRepository->AddItem(l_pAdded, CQDSItemRepository::kAnyCell,
                                                  CQDSItemRepository::kAnyCell, 0) == 1) {
            l_pItem->m_oidPossessor = m_pCaller->m_idSelf;
        }
        m_oidItem = l_pItem->m_idSelf;
    }

    uint32_t ObjectFor(const Variant& a_variant) const
    {
        switch (a_variant.m_nObject) {
        case 0: return m_pCaller->m_idSelf;
        case 1: return m_pOther->m_idSelf;
        case 2: return m_oidItem;
        case 3: return m_pArea->m_idSelf;
        default: return kInvalid;
        }
    }

    void Push(const std::string& a_sType, const Variant& a_variant)
    {
        const int32_t l_nKind = StructureKind(a_sType);
        if (l_nKind == CQDSScriptCommands::STRUCTURE_LOCATION) {
            CQDSLocation l_location;
            // Where objects are invalid, so is the place.
            l_location.m_oidArea = a_variant.m_nObject == 4 ? kInvalid : m_pArea->m_idSelf;
            l_location.m_vPosition[0] = 6.0f;
            l_location.m_vPosition[1] = 6.0f;
            PushLocation(l_location);
        } else if (l_nKind >= 0) {
            void* l_pValue = m_commands.CreateEngineStructure(l_nKind);
            m_vm.PushEngineStructure(l_nKind, l_pValue);
            m_commands.DestroyEngineStructure(l_nKind, l_pValue);
        } else if (a_sType == "int") {
            m_vm.PushInteger(a_variant.m_nInt);
        } else if (a_sType == "float") {
            m_vm.PushFloat(a_variant.m_fFloat);
        } else if (a_sType == "string") {
            m_vm.PushString(a_variant.m_pText);
        } else if (a_sType == "object") {
            m_vm.PushObject(ObjectFor(a_variant));
        } else if (a_sType == "vector") {
            m_vm.PushVector(CScriptVector{6.0f, 6.0f, 0.0f});
        }
        // An action argument is no stack value: the command saves the running script's situation.
    }

    void Call(const Declaration& a_command, const Variant& a_variant)
    {
        Call(a_command, a_variant, a_variant.m_bAllArguments ? a_command.m_parameters.size() : a_command.Required());
    }
    void Call(const Declaration& a_command, const Variant& a_variant, size_t l_nGiven)
    {
        SCOPED_TRACE(std::string(a_variant.m_pName) + ", " + std::to_string(l_nGiven) + " arguments");
        m_vm.m_cRunTimeStack.SetStackPointer(0);
        m_vm.PushInteger(kSentinel);
        RunAs(m_pCaller->m_idSelf, a_variant.m_bRunsOnObject ? 1 : 0);
        for (size_t i = l_nGiven; i-- > 0;) {
            Push(a_command.m_parameters[i].m_sType, a_variant);
        }

        const int32_t l_nResult = Run(a_command.m_nNumber, static_cast<int32_t>(l_nGiven));
        ASSERT_EQ(l_nResult, 0);

        const std::vector<uint8_t> l_cells = CellsOf(a_command.m_sResult);
        const CVirtualMachineStack& l_stack = m_vm.m_cRunTimeStack;
        ASSERT_EQ(StackSize(), 1 + static_cast<int32_t>(l_cells.size())) << "cells left above the caller's value";
        for (size_t i = 0; i < l_cells.size(); ++i) {
            EXPECT_EQ(l_stack.GetType(static_cast<int32_t>(1 + i)), l_cells[i]) << "result cell " << i;
        }
        m_vm.m_cRunTimeStack.SetStackPointer(1);
        int32_t l_nBelow = 0;
        ASSERT_TRUE(m_vm.PopInteger(l_nBelow));
        EXPECT_EQ(l_nBelow, kSentinel);
    }

    CQDSArea* m_pArea = nullptr;
    CQDSCreature* m_pCaller = nullptr;
    CQDSCreature* m_pOther = nullptr;
    uint32_t m_oidItem = kInvalid;
    uint32_t m_nNextArea = 0x900;
};

TEST(EveryCommandDeclarationTest, TheDeclarationsNumberEveryCommandOnce)
{
    ASSERT_EQ(Declarations().size(), static_cast<size_t>(CQDSScriptCommands::kCommandCount));
}

TEST_P(EveryCommandTest, RunsAndKeepsTheStackToItsDeclaration)
{
    const std::vector<Declaration>& l_declarations = Declarations();
    ASSERT_EQ(l_declarations.size(), static_cast<size_t>(CQDSScriptCommands::kCommandCount));
    // Commands that act on a script's own running level need one.
    m_vm.m_nRecursionLevel = 0;
    const int32_t l_nEnd = std::min(GetParam() + kBlock, CQDSScriptCommands::kCommandCount);
    for (int32_t l_nCommand = GetParam(); l_nCommand < l_nEnd; ++l_nCommand) {
        const Declaration& l_command = l_declarations[static_cast<size_t>(l_nCommand)];
        SCOPED_TRACE(std::to_string(l_nCommand) + " " + l_command.m_sName);
        const char* l_pSignature = m_commands.GetSignature(l_nCommand);
        m_vm.m_cRunTimeStack.SetStackPointer(0);
        const bool l_bBuilt = Run(l_nCommand, 0) != CQDSScriptCommands::kNoSuchCommand;
        m_vm.m_cRunTimeStack.SetStackPointer(0);
        if (kReserved.count(l_nCommand) != 0) {
            EXPECT_FALSE(l_bBuilt) << "a reserved number runs";
            continue;
        }
        if (!l_bBuilt) {
            ADD_FAILURE() << "not built";
            continue;
        }
        // A command without table letters checks its own arguments.
        if (l_pSignature != nullptr) {
            EXPECT_TRUE(TakesTheDeclaredCalls(l_pSignature, SignatureOf(l_command)))
                << "table " << l_pSignature << ", declared " << SignatureOf(l_command);
        }
        MakeWorld();
        for (const Variant& l_variant : kVariants) {
            Call(l_command, l_variant);
            if (HasFatalFailure()) {
                break;
            }
        }
        // Some but not all of the optional arguments: the values below them are the caller's.
        for (size_t l_nGiven = l_command.Required() + 1; l_nGiven < l_command.m_parameters.size(); ++l_nGiven) {
            Call(l_command, kVariants[0], l_nGiven);
        }
        m_pMaster->ClearEventQueue();
    }
    m_vm.m_nRecursionLevel = -1;
}

INSTANTIATE_TEST_SUITE_P(Commands, EveryCommandTest, ::testing::Range(0, CQDSScriptCommands::kCommandCount, kBlock),
                         [](const ::testing::TestParamInfo<int32_t>& a_info) {
                             return "From" + std::to_string(a_info.param);
                         });

// ---- The declarations as scripts compile against them ----

// A type code of the compiler's identifier list (a parameter's or a result's) as the declaration
// spells it.
std::string TypeName(int32_t a_nCode, const CTavString& a_sStructure)
{
    static const char* const kKinds[] = {"effect", "event", "location", "talent", "itemproperty"};
    switch (a_nCode) {
    case TOKEN_KEYWORD_INT:
    case TOKEN_INT_IDENTIFIER: return "int";
    case TOKEN_KEYWORD_FLOAT:
    case TOKEN_FLOAT_IDENTIFIER: return "float";
    case TOKEN_KEYWORD_STRING:
    case TOKEN_STRING_IDENTIFIER: return "string";
    case TOKEN_KEYWORD_OBJECT:
    case TOKEN_OBJECT_IDENTIFIER: return "object";
    case TOKEN_VOID_IDENTIFIER: return "void";
    case TOKEN_KEYWORD_ACTION: return "action";
    case TOKEN_KEYWORD_STRUCT:
    case TOKEN_STRUCT_IDENTIFIER: return a_sStructure.CStr();
    default: break;
    }
    for (int32_t l_nBase : {int32_t{TOKEN_ENGINE_STRUCTURE_0}, int32_t{TOKEN_ENGINE_STRUCTURE_IDENTIFIER_0}}) {
        if (a_nCode >= l_nBase && a_nCode - l_nBase < 5) {
            return kKinds[a_nCode - l_nBase];
        }
    }
    return "?" + std::to_string(a_nCode);
}

// The last ACTION of compiled code: its command and argument count, or -1 and -1 without one. An
// action argument compiles to code of its own before the call, so the call's ACTION is the last.
std::pair<int32_t, int32_t> LastAction(const std::string& a_code)
{
    const auto* l_pCode = reinterpret_cast<const uint8_t*>(a_code.data());
    const auto l_nSize = static_cast<int32_t>(a_code.size());
    std::pair<int32_t, int32_t> l_last{-1, -1};
    for (int32_t l_nPos = ncs::kHeaderSize; l_nPos + 2 <= l_nSize;) {
        int32_t l_nLength = ncs::GetFixedInstructionSize(l_pCode[l_nPos], l_pCode[l_nPos + 1]);
        if (l_nLength < 0) {
            if (l_pCode[l_nPos] != ncs::OP_CONST || l_nPos + 4 > l_nSize) {
                return {-1, -1};
            }
            l_nLength = ncs::kSizeConstStringHead + ncs::ReadUInt16(l_pCode + l_nPos + 2);
        }
        if (l_pCode[l_nPos] == ncs::OP_ACTION && l_nPos + ncs::kSizeAction <= l_nSize) {
            l_last = {ncs::ReadUInt16(l_pCode + l_nPos + 2), l_pCode[l_nPos + 4]};
        }
        l_nPos += l_nLength;
    }
    return l_last;
}

class DeclarationsCompileTest : public ScriptCommandsTest {
protected:
    void SetUp() override
    {
        ScriptCommandsTest::SetUp();
        InstallRules();
        MakeRules();
        std::ifstream l_file(QDV_RULES_DATA_DIR "/qdscript.nss");
        std::stringstream l_text;
        l_text << l_file.rdbuf();
        m_sources.Add("qdscript", l_text.str());
        m_compiler.SetSourceLoader(&m_sources);
        m_compiler.SetGenerateDebuggerOutput(0);
        m_compiler.SetIdentifierSpecification("qdscript");
        ASSERT_EQ(m_compiler.GetErrorLineCount(), 0) << m_compiler.GetLastError().CStr();
    }

    TextSources m_sources;
    CScriptCompiler m_compiler;
};

// The golden list beside this file was written from the declarations once; names may change, but
// a command's number, argument types, defaults and result never do, or compiled scripts break.
TEST_F(DeclarationsCompileTest, EveryCommandKeepsItsNumberAndSignature)
{
    std::ifstream l_golden(std::filesystem::path(__FILE__).parent_path() / "qdscriptsignatures.txt");
    std::vector<std::string> l_expected;
    for (std::string l_sLine; std::getline(l_golden, l_sLine);) {
        if (!l_sLine.empty() && l_sLine[0] != '#') {
            l_expected.push_back(l_sLine);
        }
    }
    ASSERT_EQ(l_expected.size(), static_cast<size_t>(CQDSScriptCommands::kCommandCount));

    std::vector<std::string> l_compiled(l_expected.size());
    std::vector<std::string> l_names(l_expected.size());
    for (int32_t i = 0; i < m_compiler.m_nPredefinedIdentifiers; ++i) {
        const CScriptCompilerIdListEntry& l_entry = m_compiler.m_pcIdentifierList[i];
        if (l_entry.m_nIdentifierType != SCRIPT_IDENTIFIER_FUNCTION) {
            continue;
        }
        ASSERT_GE(l_entry.m_nIdIdentifier, 0) << l_entry.m_sIdentifier.CStr();
        const auto l_nNumber = static_cast<size_t>(l_entry.m_nIdIdentifier);
        ASSERT_LT(l_nNumber, l_compiled.size()) << l_entry.m_sIdentifier.CStr();
        std::string l_sArguments;
        for (int32_t k = 0; k < l_entry.m_nParameters; ++k) {
            l_sArguments += (k > 0 ? "," : "") +
                            TypeName(l_entry.m_pchParameters[k], l_entry.m_psStructureParameterNames[k]) +
                            (l_entry.m_pbOptionalParameters[k] ? "=" : "");
        }
        l_compiled[l_nNumber] = std::to_string(l_nNumber) + " " +
                                TypeName(l_entry.m_nReturnType, l_entry.m_sStructureReturnName) + " " +
                                (l_sArguments.empty() ? "-" : l_sArguments);
        l_names[l_nNumber] = l_entry.m_sIdentifier.CStr();
    }
    for (size_t i = 0; i < l_expected.size(); ++i) {
        EXPECT_EQ(l_compiled[i], l_expected[i]) << "command " << i << " " << l_names[i];
    }
}

// Every command has its final name: none is still a topic with its number.
TEST_F(DeclarationsCompileTest, NoCommandKeepsANameMadeOfItsNumber)
{
    const std::regex l_numbered("[A-Za-z]+[0-9]+");
    for (const Declaration& l_command : Declarations()) {
        EXPECT_FALSE(std::regex_match(l_command.m_sName, l_numbered))
            << l_command.m_nNumber << " " << l_command.m_sName;
    }
}

// The calls and constants that the editor's wizards write into the scripts they generate, in the
// shapes they write them, compile against the declarations and the game's include scripts.
TEST_F(DeclarationsCompileTest, TheCallsTheWizardsWriteCompile)
{
    for (const char* l_pInclude : {"qd_i0_tool", "qd_i0_generic", "qd_i0_plot", "qd_i0_plotwizard"}) {
        std::ifstream l_file(std::string(QDV_RULES_DATA_DIR "/") + l_pInclude + ".nss");
        std::stringstream l_text;
        l_text << l_file.rdbuf();
        ASSERT_FALSE(l_text.str().empty()) << l_pInclude;
        m_sources.Add(l_pInclude, l_text.str());
    }
    m_sources.Add("wizard", R"(#include "qd_i0_tool"
#include "qd_i0_generic"
#include "qd_i0_plot"
#include "qd_i0_plotwizard"

int StartingConditional()
{
    int nShow = GetLocalInt(GetPCSpeaker(), "p001state") >= 2;
    nShow = nShow && (GetGold(GetPCSpeaker()) >= 10);
    nShow = nShow && OBJECT_INVALID != GetItemPossessedBy(GetPCSpeaker(), "gem");
    nShow = nShow && GetLocalFloat(GetPCSpeaker(), "f") > 1.5 && GetLocalString(GetPCSpeaker(), "s") == "abc";
    if (!(GetAbilityScore(GetPCSpeaker(), ABILITY_STRENGTH) >= 12))
        return FALSE;
    if (!GetHasFeat(FEAT_DODGE, GetPCSpeaker()) || !GetHasSkill(SKILL_HIDE, GetPCSpeaker()))
        return FALSE;
    if (!HasItem(GetPCSpeaker(), "gem") || !AutoDC(DC_EASY, SKILL_HEAL, GetPCSpeaker()))
        return FALSE;
    if (GetAlignmentGoodEvil(GetPCSpeaker()) != ALIGNMENT_GOOD || GetAlignmentLawChaos(GetPCSpeaker()) == ALIGNMENT_CHAOTIC)
        return FALSE;
    if (GetGender(GetPCSpeaker()) != GENDER_MALE || GetRacialType(GetPCSpeaker()) == RACIAL_TYPE_GOBLIN)
        return FALSE;
    if (GetHitDice(GetPCSpeaker()) < 3 || GetLevelByClass(CLASS_TYPE_FIGHTER, GetPCSpeaker()) < 2)
        return FALSE;
    if (Random(100) >= 50)
        return FALSE;
    return nShow && !GetLocalInt(OBJECT_SELF, "done");
}

void main()
{
    object oItemToTake = GetItemPossessedBy(GetPCSpeaker(), "gem");
    if (GetIsObjectValid(oItemToTake) != 0)
    {
        ActionTakeItem(oItemToTake, GetPCSpeaker());
        DestroyObject(oItemToTake);
    }
    object oItemToGive = GetItemPossessedBy(OBJECT_SELF, "gem");
    ActionGiveItem(oItemToGive, GetPCSpeaker());
    CreateItemOnObject("gem", GetPCSpeaker(), 1);
    CreateItemOnObject("gem", GetPCSpeaker());
    GiveGoldToCreature(GetPCSpeaker(), 10);
    TakeGoldFromCreature(10, GetPCSpeaker());
    TakeGoldFromCreature(10, GetPCSpeaker(), TRUE);
    GiveXPToCreature(GetPCSpeaker(), 10);
    GiveXPToCreature(GetPCSpeaker(), -10);
    RewardPartyGP(10, GetPCSpeaker());
    RewardPartyXP(10, GetPCSpeaker());
    AdjustReputation(GetPCSpeaker(), OBJECT_SELF, -100);
    SetLocalInt(OBJECT_SELF, "done", 1);
    SetLocalFloat(GetPCSpeaker(), "f", 2.000000);
    SetLocalString(GetPCSpeaker(), "s", "abc");
    object oStore = GetNearestObjectByTag("store");
    if (GetObjectType(oStore) == OBJECT_TYPE_STORE)
    {
        OpenStore(oStore, GetPCSpeaker());
        gplotAppraiseOpenStore(oStore, GetPCSpeaker());
    }
    else
    {
        ActionSpeakStringByStrRef(53090, TALKVOLUME_TALK);
    }
    object oTarget = GetNearestObjectByTag("door");
    SetLocked(oTarget, FALSE);
    ActionStartConversation(GetLastUsedBy());
    AddJournalQuestEntry("p001", 2, GetPCSpeaker(), TRUE, FALSE, FALSE);
    AddJournalQuestEntry("p001", 3, GetLastKiller(), TRUE);
    PWSetMinLocalIntPartyPCSpeaker("p001state", 2);
    PWSetMinLocalIntParty(GetLastKiller(), "p001state", 3);
    PWGiveExperienceParty(GetPCSpeaker(), 50);
    PWSetMinLocalIntAndJournalForOpenerParty("p001state", "p001", 4, 0);
    PWSetMinLocalIntAndJournalForItemAcquired("p001state", "", 5, "gem", 10);
    ClearAllActions();
    ChangeToStandardFaction(OBJECT_SELF, STANDARD_FACTION_HOSTILE);
    DetermineCombatRound(GetPCSpeaker());
    ActionAttack(GetPCSpeaker());
}
)");
    EXPECT_EQ(m_compiler.CompileFile("wizard"), 0) << m_compiler.GetLastError().CStr();
}

// Each command called by its declared name with the required arguments of its types compiles to an
// ACTION of its number and its declared argument count, and the server has a handler at that number.
TEST_F(DeclarationsCompileTest, ACallByEachNameCompilesToItsNumberWhichTheServerHandles)
{
    const std::vector<Declaration>& l_declarations = Declarations();
    ASSERT_EQ(l_declarations.size(), static_cast<size_t>(CQDSScriptCommands::kCommandCount));
    m_vm.m_nRecursionLevel = 0;
    for (const Declaration& l_command : l_declarations) {
        SCOPED_TRACE(std::to_string(l_command.m_nNumber) + " " + l_command.m_sName);
        std::string l_sCall = l_command.m_sName + "(";
        for (size_t i = 0; i < l_command.Required(); ++i) {
            const std::string& t = l_command.m_parameters[i].m_sType;
            l_sCall += (i > 0 ? ", " : "") + (t == "int"      ? std::string("1")
                                              : t == "float"  ? std::string("1.0")
                                              : t == "string" ? std::string("\"x\"")
                                              : t == "object" ? std::string("OBJECT_SELF")
                                              : t == "action" ? std::string("ClearAllActions()")
                                                              : "v_" + t);
        }
        const std::string l_sScript = "void main()\n{\n"
                                      "    vector v_vector; effect v_effect; event v_event; location v_location;\n"
                                      "    talent v_talent; itemproperty v_itemproperty;\n    " +
                                      l_sCall + ");\n}\n";
        m_sources.Add("call", l_sScript);
        ASSERT_EQ(m_compiler.CompileFile("call"), 0) << m_compiler.GetLastError().CStr();
        const std::pair<int32_t, int32_t> l_action = LastAction(m_install.ReadFile("override/call.ncs"));
        EXPECT_EQ(l_action.first, l_command.m_nNumber);
        // The compiler pushes the defaults that the call leaves out.
        EXPECT_EQ(l_action.second, static_cast<int32_t>(l_command.m_parameters.size()));

        m_vm.m_cRunTimeStack.SetStackPointer(0);
        const bool l_bHandled = Run(l_command.m_nNumber, 0) != CQDSScriptCommands::kNoSuchCommand;
        m_vm.m_cRunTimeStack.SetStackPointer(0);
        EXPECT_EQ(l_bHandled, kReserved.count(l_command.m_nNumber) == 0);
    }
    m_pMaster->ClearEventQueue();
    m_vm.m_nRecursionLevel = -1;
}

}  // namespace everycommand
}  // namespace qdv::test
