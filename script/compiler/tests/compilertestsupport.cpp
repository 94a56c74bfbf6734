/*
 * Feeds scripts held in memory to the compiler and turns the resulting parse tree into text that
 * tests can compare. A compile stores its source by name, and the compiler then fetches it through
 * the loader interface, which counts what is taken and given back. The tree is read directly from
 * the compiler's parse stack, so a compile has to succeed before a tree can be looked up, searched
 * for a function or printed. The printed form is a contract with the tests: they compare whole
 * strings, so changing a label or a space here changes their expected texts.
 */
#include "compilertestsupport.h"

#include <cstdio>

namespace qdv::test {

// The raw string ends at the first closing parenthesis followed by a double quote, so no line of
// the specification may contain that pair. The first line, though it looks like a C++ comment, is
// part of the text the compiler reads.
const char* const kFixtureSpecification = R"(// Fixture identifier specification.
#define ENGINE_NUM_STRUCTURES 2
#define ENGINE_STRUCTURE_0 effect
#define ENGINE_STRUCTURE_1 location

int    TRUE     = 1;
int    FALSE    = 0;
int    NEGATIVE = -1;
float  HALF     = 0.5;
string GREETING = "hello";
vector ORIGIN   = [0.0, 0.0, 0.0];

void     PrintString(string sText);
int      Random(int nMaxInteger);
float    GetDistance(object oA = OBJECT_SELF, object oB = OBJECT_INVALID);
void     DelayCommand(float fSeconds, action aActionToDelay);
effect   EffectHeal(int nAmount = 1);
vector   GetPosition(object oTarget = OBJECT_SELF, vector vOffset = [1.0, 2.0, 3.0]);
location Location(vector vPosition, float fFacing = -1.5);
string   IntToString(int nInteger);
)";

// The name must match the stored key exactly, including case. The text is lent, not copied: the
// pointer leads into the map's string and holds until the same name is added again, while adding
// other names does not move it. Both counters change only on success, so a failed demand must not
// be paired with a release.
bool MemorySources::DemandSource(const CTavString& a_sResName, const char*& r_pText, uint32_t& r_nSize)
{
    auto l_it = m_texts.find(a_sResName.CStr());
    if (l_it == m_texts.end()) {
        return false;
    }
    r_pText = l_it->second.data();
    r_nSize = static_cast<uint32_t>(l_it->second.size());
    ++m_nOutstanding;
    ++m_nDemands;
    return true;
}

// The count covers all sources together, so the name plays no part; a release without a matching
// demand would take it below zero.
void MemorySources::ReleaseSource(const CTavString& /*a_sResName*/)
{
    --m_nOutstanding;
}

CompilerFixture::CompilerFixture()
{
    // The specification is stored before the compiler is given its name, so the text can be found
    // whenever the compiler asks for it. The compiler keeps using the loader of this fixture,
    // which is declared before it and therefore outlives it.
    m_sources.Add("testspec", kFixtureSpecification);
    m_compiler.SetSourceLoader(&m_sources);
    // The front-end tests look at the parse tree, which code generation would consume.
    m_compiler.SetStopAfterParsing(1);
    m_compiler.SetIdentifierSpecification("testspec");
}

int CompilerFixture::Compile(const std::string& a_sName, const std::string& a_sText)
{
    // A second compile under the same name replaces the earlier text.
    m_sources.Add(a_sName, a_sText);
    return m_compiler.CompileFile(a_sName.c_str());
}

// The tree counts as finished only when the top stack entry carries the end-of-program rule; an
// empty stack or any other rule gives null. The stack index is tested first because it is used as
// an array index right after.
const CScriptParseTreeNode* CompilerFixture::Tree() const
{
    const CScriptCompiler& c = m_compiler;
    if (c.m_nSRStackTop < 0 || c.m_pSRStack[c.m_nSRStackTop].m_nRule != RULE_END_OF_PROGRAM) {
        return nullptr;
    }
    return c.m_pSRStack[c.m_nSRStackTop].m_pReturnTree;
}

const CScriptParseTreeNode* CompilerFixture::FirstStatement(const std::string& a_sFunction) const
{
    // Items are chained through their right child and each holds its declaration on the left.
    // Items without a declaration, or with one that is not a function, are passed over.
    for (const CScriptParseTreeNode* l_pItem = Tree(); l_pItem != nullptr; l_pItem = l_pItem->m_pRight) {
        const CScriptParseTreeNode* l_pFunction = l_pItem->m_pLeft;
        if (l_pFunction == nullptr || l_pFunction->m_nKind != NODE_FUNCTION) {
            continue;
        }
        const CScriptParseTreeNode* l_pIdentifier = l_pFunction->m_pLeft->m_pLeft;
        if (l_pIdentifier->m_psStringData == nullptr || a_sFunction != l_pIdentifier->m_psStringData->CStr()) {
            continue;
        }
        const CScriptParseTreeNode* l_pBody = l_pFunction->m_pRight;  // compound statement
        // The first function of that name decides: without a body or a first item the answer is
        // null, and later items are not tried.
        if (l_pBody == nullptr || l_pBody->m_pLeft == nullptr || l_pBody->m_pLeft->m_pLeft == nullptr) {
            return nullptr;
        }
        return l_pBody->m_pLeft->m_pLeft->m_pLeft;  // list -> first item -> statement
    }
    return nullptr;
}

namespace {

// Null means the kind has no label, and DumpTree then prints its number instead.
const char* KindName(int32_t a_nKind)
{
    switch (a_nKind) {
    case NODE_COMPOUND_STATEMENT: return "COMPOUND";
    case NODE_STATEMENT_ITEM: return "ITEM";
    case NODE_VARIABLE_DECLARATION: return "DECL";
    case NODE_TYPE_INT: return "int";
    case NODE_TYPE_FLOAT: return "float";
    case NODE_TYPE_STRING: return "string";
    case NODE_TYPE_OBJECT: return "object";
    case NODE_VARIABLE_LIST: return "VARLIST";
    case NODE_STATEMENT_LIST: return "LIST";
    case NODE_IF: return "IF";
    case NODE_IF_CHOICE: return "CHOICE";
    case NODE_IF_CONDITION: return "IFCOND";
    case NODE_CALL: return "CALL";
    case NODE_ASSIGNMENT: return "=";
    case NODE_ARGUMENT: return "ARG";
    case NODE_INTEGER_EXPRESSION: return "INT";
    case NODE_VALUE_EXPRESSION: return "VAL";
    case NODE_LOGICAL_OR: return "||";
    case NODE_LOGICAL_AND: return "&&";
    case NODE_BITWISE_OR: return "|";
    case NODE_BITWISE_XOR: return "^";
    case NODE_BITWISE_AND: return "&";
    case NODE_EQUAL: return "==";
    case NODE_NOT_EQUAL: return "!=";
    case NODE_GREATER_EQUAL: return ">=";
    case NODE_GREATER: return ">";
    case NODE_LESS: return "<";
    case NODE_LESS_EQUAL: return "<=";
    case NODE_SHIFT_LEFT: return "<<";
    case NODE_SHIFT_RIGHT: return ">>";
    case NODE_UNSIGNED_SHIFT_RIGHT: return ">>>";
    case NODE_ADD: return "+";
    case NODE_SUBTRACT: return "-";
    case NODE_MULTIPLY: return "*";
    case NODE_DIVIDE: return "/";
    case NODE_MODULUS: return "%";
    case NODE_NEGATE: return "NEG";
    case NODE_ACTION_ARGUMENT: return "ACTION";
    case NODE_STRUCTURE_PART: return ".";
    case NODE_ONES_COMPLEMENT: return "~";
    case NODE_WHILE: return "WHILE";
    case NODE_LOOP_BODY: return "BODY";
    case NODE_LOOP_CONDITION: return "LOOPCOND";
    case NODE_DO_WHILE: return "DO";
    case NODE_DO_CONDITION: return "DOCOND";
    case NODE_DECLARATION_ITEM: return "DITEM";
    case NODE_TYPE_STRUCT: return "struct";
    case NODE_STRUCTURE_DEFINITION: return "STRUCTDEF";
    case NODE_FUNCTION: return "FUNCTION";
    case NODE_TYPE_VOID: return "void";
    case NODE_RETURN: return "RETURN";
    case NODE_LOGICAL_NOT: return "!";
    case NODE_GLOBAL_VARIABLES: return "GLOBALS";
    case NODE_POST_INCREMENT: return "POST++";
    case NODE_POST_DECREMENT: return "POST--";
    case NODE_PRE_INCREMENT: return "PRE++";
    case NODE_PRE_DECREMENT: return "PRE--";
    case NODE_CONDITIONAL: return "?:";
    case NODE_CONDITIONAL_CHOICE: return "CHOICES";
    case NODE_CONDITIONAL_CONDITION: return "COND";
    case NODE_SWITCH: return "SWITCH";
    case NODE_SWITCH_CONDITION: return "SWCOND";
    case NODE_DEFAULT: return "DEFAULT";
    case NODE_CASE: return "CASE";
    case NODE_BREAK: return "BREAK";
    case NODE_CONTINUE: return "CONTINUE";
    case NODE_CONTINUE_POINT: return "CONTPOINT";
    case NODE_CONTROL_ITEM: return "CTRL";
    case NODE_FOR: return "FOR";
    case NODE_CONST: return "CONST";
    default: return nullptr;
    }
}

}  // namespace

std::string DumpTree(const CScriptParseTreeNode* a_pNode)
{
    // Reached for an empty tree or a missing left child, since a missing right child is never
    // passed down: an argument with only a right child holding 1 prints as (ARG - (VAL 1)).
    if (a_pNode == nullptr) {
        return "-";
    }
    const std::string l_sText = a_pNode->m_psStringData != nullptr ? a_pNode->m_psStringData->CStr() : "";
    char l_aNumber[64];
    switch (a_pNode->m_nKind) {
    case NODE_VARIABLE:
        return l_sText;
    case NODE_CALL_NAME:
        return l_sText;
    case NODE_CONSTANT_INT:
        return std::to_string(a_pNode->m_nIntegerData);
    case NODE_CONSTANT_FLOAT:
        // The suffix keeps floats apart from integers: 1.0 prints as 1f, the integer as 1. With
        // six significant digits, values that differ only beyond those print alike.
        snprintf(l_aNumber, sizeof l_aNumber, "%gf", static_cast<double>(a_pNode->m_fFloatData));
        return l_aNumber;
    case NODE_CONSTANT_STRING:
        return "\"" + l_sText + "\"";
    case NODE_CONSTANT_OBJECT:
        return a_pNode->m_nIntegerData == 0 ? "OBJECT_SELF" : "OBJECT_INVALID";
    case NODE_CONSTANT_VECTOR:
        snprintf(l_aNumber, sizeof l_aNumber, "[%g,%g,%g]", static_cast<double>(a_pNode->m_fVectorData[0]),
                 static_cast<double>(a_pNode->m_fVectorData[1]), static_cast<double>(a_pNode->m_fVectorData[2]));
        return l_aNumber;
    case NODE_TYPE_INT:
    case NODE_TYPE_FLOAT:
    case NODE_TYPE_STRING:
    case NODE_TYPE_OBJECT:
        // A type without children prints as its bare word, such as int; with children it takes the
        // bracketed form below.
        if (a_pNode->m_pLeft == nullptr && a_pNode->m_pRight == nullptr) {
            return KindName(a_pNode->m_nKind);
        }
        break;
    default:
        break;
    }
    const char* l_pName = KindName(a_pNode->m_nKind);
    std::string l_sOut = "(";
    l_sOut += l_pName != nullptr ? l_pName : std::to_string(a_pNode->m_nKind);
    if (!l_sText.empty()) {
        l_sOut += ":" + l_sText;
    }
    // A node without children prints its label alone, as in (BREAK). For x = 1 the value is the
    // left child and the variable the right one, giving (= 1 x).
    if (a_pNode->m_pLeft != nullptr || a_pNode->m_pRight != nullptr) {
        l_sOut += " " + DumpTree(a_pNode->m_pLeft);
    }
    if (a_pNode->m_pRight != nullptr) {
        l_sOut += " " + DumpTree(a_pNode->m_pRight);
    }
    return l_sOut + ")";
}

std::string ErrorLine(const std::string& a_sFile, int a_nLine, int a_nCode)
{
    return a_sFile + ".nss(" + std::to_string(a_nLine) + "): Error " + std::to_string(a_nCode) + "\n";
}

}  // namespace qdv::test
