// The grammar: a token-driven stack machine over the parse stack, with no lookahead beyond the
// current token. For each token the top entry is popped and its rule, alternative and step decide:
// consume the token, pass it on to the next entry, or fail. "push A, B" pushes B last, so B runs
// first; "return T" stores T as the returned tree of the entry then on top. Each rule function
// carries its rule; the steps are written (alternative, step). Blocks, statements and expressions
// are read by recursive descent (at the end of this file), which takes over from the entries of
// those rules and hands their trees back to the stack; the rule functions still read all of it
// past the descent's depth limit, so they stay whole.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "scriptcompiler/scriptcompiler.h"
#include "scriptcompiler/scriptcompilererrors.h"

namespace {

// These are the two results of a rule function that are not errors; error codes are negative,
// which is why callers test for less than zero. Because consumed is 0, a helper's result of 0 can
// be returned straight from a rule, as ParseDeclaration does with AddUserFunction, and then counts
// as the token having been used.
constexpr int32_t kParseConsumed = 0;
constexpr int32_t kParsePass = 1;

// "const" and "void" are left out on purpose: statements test for "const" beside this call,
// structure fields do not accept it at all, and "void" is taken by ParseReturnType alone. A token
// accepted here must also be one that ParseType or DescendType can turn into a type node.
bool IsTypeKeyword(int32_t t)
{
    return t == TOKEN_KEYWORD_INT || t == TOKEN_KEYWORD_FLOAT || t == TOKEN_KEYWORD_STRING ||
           t == TOKEN_KEYWORD_OBJECT || t == TOKEN_KEYWORD_STRUCT || t == TOKEN_KEYWORD_VECTOR ||
           IsEngineStructureTypeToken(t);
}

// A compound statement is not in this list although WrapBody has it in its own. In a statement
// list a nested block therefore stays under a plain statement item, while the same block as the
// body of an if or a loop hangs under a control item.
bool IsControlStatement(const CScriptParseTreeNode* a_pNode)
{
    switch (a_pNode->m_nKind) {
    case NODE_IF:
    case NODE_SWITCH:
    case NODE_WHILE:
    case NODE_DO_WHILE:
    case NODE_FOR:
        return true;
    default:
        return false;
    }
}

// The variable an expression consists of, looking through the wrappers of conditions and values.
const CScriptParseTreeNode* PlainVariable(const CScriptParseTreeNode* a_pNode)
{
    // Parentheses leave no node of their own, so this loop only has to strip the two wrapper
    // kinds. For "while (foo(1))" with foo unknown, the tree at the second "(" is
    // INTEGER_EXPRESSION over VALUE_EXPRESSION over VARIABLE, and foo's node comes out.
    while (a_pNode != nullptr &&
           (a_pNode->m_nKind == NODE_INTEGER_EXPRESSION || a_pNode->m_nKind == NODE_VALUE_EXPRESSION)) {
        a_pNode = a_pNode->m_pLeft;
    }
    // Only a lone variable counts. In "x = 1 + foo(2);" the tree before the "(" is an assignment
    // over an addition, so the result is nullptr and the statement fails with the missing
    // semicolon code instead of naming foo. A null tree gives nullptr too.
    return a_pNode != nullptr && a_pNode->m_nKind == NODE_VARIABLE ? a_pNode : nullptr;
}

// Operator node of a binary level for a token; -1 when the token is not one of the level's.
// ORDER RULE: levels 22-31.
int32_t BinaryOperator(int32_t a_nRule, int32_t t)
{
    // The rule numbers double as precedence: the parser reads the right operand of level r with
    // rule r + 1, so a higher number binds tighter. The levels must stay consecutive and in this
    // order, and DispatchRule's range test over them depends on the same thing.
    switch (a_nRule) {
    case RULE_LOGICAL_OR:
        return t == TOKEN_LOGICAL_OR ? NODE_LOGICAL_OR : -1;
    case RULE_LOGICAL_AND:
        return t == TOKEN_LOGICAL_AND ? NODE_LOGICAL_AND : -1;
    case RULE_BITWISE_OR:
        return t == TOKEN_BITWISE_OR ? NODE_BITWISE_OR : -1;
    case RULE_BITWISE_XOR:
        return t == TOKEN_BITWISE_XOR ? NODE_BITWISE_XOR : -1;
    case RULE_BITWISE_AND:
        return t == TOKEN_BITWISE_AND ? NODE_BITWISE_AND : -1;
    case RULE_EQUALITY:
        return t == TOKEN_NOT_EQUAL ? NODE_NOT_EQUAL : t == TOKEN_EQUAL ? NODE_EQUAL : -1;
    case RULE_RELATIONAL:
        switch (t) {
        case TOKEN_GREATER_EQUAL: return NODE_GREATER_EQUAL;
        case TOKEN_LESS_EQUAL: return NODE_LESS_EQUAL;
        case TOKEN_LESS: return NODE_LESS;
        case TOKEN_GREATER: return NODE_GREATER;
        default: return -1;
        }
    case RULE_SHIFT:
        switch (t) {
        case TOKEN_SHIFT_LEFT: return NODE_SHIFT_LEFT;
        case TOKEN_SHIFT_RIGHT: return NODE_SHIFT_RIGHT;
        case TOKEN_UNSIGNED_SHIFT_RIGHT: return NODE_UNSIGNED_SHIFT_RIGHT;
        default: return -1;
        }
    case RULE_ADDITIVE:
        return t == TOKEN_PLUS ? NODE_ADD : t == TOKEN_MINUS ? NODE_SUBTRACT : -1;
    case RULE_MULTIPLICATIVE:
        switch (t) {
        case TOKEN_MULTIPLY: return NODE_MULTIPLY;
        case TOKEN_DIVIDE: return NODE_DIVIDE;
        case TOKEN_MODULUS: return NODE_MODULUS;
        default: return -1;
        }
    default:
        return -1;
    }
}

// The one binary level whose operator a token is, or -1: every operator token belongs to exactly
// one level.
int32_t OperatorLevel(int32_t t)
{
    // This is the inverse of BinaryOperator, and the two switches must be changed together. If a
    // token had a level here but no operator there, a node would be created with kind -1. The -1
    // for other tokens lies below every level, which DescendLevels uses as its signal to stop.
    switch (t) {
    case TOKEN_LOGICAL_OR: return RULE_LOGICAL_OR;
    case TOKEN_LOGICAL_AND: return RULE_LOGICAL_AND;
    case TOKEN_BITWISE_OR: return RULE_BITWISE_OR;
    case TOKEN_BITWISE_XOR: return RULE_BITWISE_XOR;
    case TOKEN_BITWISE_AND: return RULE_BITWISE_AND;
    case TOKEN_NOT_EQUAL:
    case TOKEN_EQUAL: return RULE_EQUALITY;
    case TOKEN_GREATER_EQUAL:
    case TOKEN_LESS_EQUAL:
    case TOKEN_LESS:
    case TOKEN_GREATER: return RULE_RELATIONAL;
    case TOKEN_SHIFT_LEFT:
    case TOKEN_SHIFT_RIGHT:
    case TOKEN_UNSIGNED_SHIFT_RIGHT: return RULE_SHIFT;
    case TOKEN_PLUS:
    case TOKEN_MINUS: return RULE_ADDITIVE;
    case TOKEN_MULTIPLY:
    case TOKEN_DIVIDE:
    case TOKEN_MODULUS: return RULE_MULTIPLICATIVE;
    default: return -1;
    }
}

// Assignment operators: the code is the alternative of the assignment entry (2 for "="), the
// node the operator a compound assignment applies.
struct AssignmentOperator {
    // The token is the key that the static_assert below compares with the switch in
    // FindAssignmentOperator.
    int32_t m_nToken;
    // The codes run from 2 to 13 without a gap, and ParseAssignment accepts exactly that range at
    // step 3. Another operator needs a row here, a case in FindAssignmentOperator, an entry in
    // kTokens and a wider range there.
    int32_t m_nCode;
    // A value of -1 marks plain "=", which has no operator to apply. Both assignment parsers test
    // for a negative value to decide whether the source goes directly under the assignment or
    // under the operator node.
    int32_t m_nNode;
};

// The position of a row matters, since FindAssignmentOperator returns rows by fixed index. Moving
// a row without its case stops the build at the static_assert below.
constexpr AssignmentOperator kAssignmentOperators[] = {
    {TOKEN_ASSIGN, 2, -1},
    {TOKEN_ASSIGN_MINUS, 3, NODE_SUBTRACT},
    {TOKEN_ASSIGN_PLUS, 4, NODE_ADD},
    {TOKEN_ASSIGN_MULTIPLY, 5, NODE_MULTIPLY},
    {TOKEN_ASSIGN_DIVIDE, 6, NODE_DIVIDE},
    {TOKEN_ASSIGN_MODULUS, 7, NODE_MODULUS},
    {TOKEN_ASSIGN_AND, 8, NODE_BITWISE_AND},
    {TOKEN_ASSIGN_XOR, 9, NODE_BITWISE_XOR},
    {TOKEN_ASSIGN_OR, 10, NODE_BITWISE_OR},
    {TOKEN_ASSIGN_SHIFT_LEFT, 11, NODE_SHIFT_LEFT},
    {TOKEN_ASSIGN_SHIFT_RIGHT, 12, NODE_SHIFT_RIGHT},
    {TOKEN_ASSIGN_UNSIGNED_SHIFT_RIGHT, 13, NODE_UNSIGNED_SHIFT_RIGHT},
};

// Asked at the end of nearly every operand: one switch instead of a search of the table.
const AssignmentOperator* FindAssignmentOperator(int32_t t)
{
    // The returned pointer refers to a row of the constant table, so it stays valid for the whole
    // run; DescendAssignment relies on that when it uses the row again after it has read the
    // source expression. nullptr means that the token ends the operand.
    switch (t) {
    case TOKEN_ASSIGN: return &kAssignmentOperators[0];
    case TOKEN_ASSIGN_MINUS: return &kAssignmentOperators[1];
    case TOKEN_ASSIGN_PLUS: return &kAssignmentOperators[2];
    case TOKEN_ASSIGN_MULTIPLY: return &kAssignmentOperators[3];
    case TOKEN_ASSIGN_DIVIDE: return &kAssignmentOperators[4];
    case TOKEN_ASSIGN_MODULUS: return &kAssignmentOperators[5];
    case TOKEN_ASSIGN_AND: return &kAssignmentOperators[6];
    case TOKEN_ASSIGN_XOR: return &kAssignmentOperators[7];
    case TOKEN_ASSIGN_OR: return &kAssignmentOperators[8];
    case TOKEN_ASSIGN_SHIFT_LEFT: return &kAssignmentOperators[9];
    case TOKEN_ASSIGN_SHIFT_RIGHT: return &kAssignmentOperators[10];
    case TOKEN_ASSIGN_UNSIGNED_SHIFT_RIGHT: return &kAssignmentOperators[11];
    default: return nullptr;
    }
}

// The switch above follows the table's order.
constexpr bool AssignmentOperatorsInOrder()
{
    // This list repeats the tokens in the order of the case labels in FindAssignmentOperator. The
    // check compares the table with this list, not with the switch itself, so a change to the
    // switch has to be made here as well.
    constexpr int32_t kTokens[] = {TOKEN_ASSIGN, TOKEN_ASSIGN_MINUS, TOKEN_ASSIGN_PLUS, TOKEN_ASSIGN_MULTIPLY,
                                   TOKEN_ASSIGN_DIVIDE, TOKEN_ASSIGN_MODULUS, TOKEN_ASSIGN_AND, TOKEN_ASSIGN_XOR,
                                   TOKEN_ASSIGN_OR, TOKEN_ASSIGN_SHIFT_LEFT, TOKEN_ASSIGN_SHIFT_RIGHT,
                                   TOKEN_ASSIGN_UNSIGNED_SHIFT_RIGHT};
    for (size_t i = 0; i < std::size(kAssignmentOperators); ++i) {
        if (kAssignmentOperators[i].m_nToken != kTokens[i]) {
            return false;
        }
    }
    // The loop runs over the table only, so this comparison catches a list that is longer than the
    // table.
    return std::size(kAssignmentOperators) == std::size(kTokens);
}
static_assert(AssignmentOperatorsInOrder());

// Integer literal: digits accumulated in 32 bits; a leading "-" (from a substituted constant)
// negates the result.
int32_t IntegerLiteralValue(const char* a_pText, int32_t a_nLength)
{
    // The sign is looked for in the first character only. The test of the length comes first, so
    // empty text reads nothing and yields 0.
    const bool l_bNegative = a_nLength > 0 && a_pText[0] == '-';
    uint32_t l_nValue = 0;
    for (int32_t i = l_bNegative ? 1 : 0; i < a_nLength; ++i) {
        if (a_pText[i] >= '0' && a_pText[i] <= '9') {
            // For "42" the value goes 0, 4, 42. The arithmetic is unsigned, so a literal that is
            // too long wraps modulo 2^32 instead of overflowing a signed type: "4294967297" gives
            // 1. Characters that are not digits are skipped without shifting the value.
            l_nValue = l_nValue * 10u + static_cast<uint32_t>(a_pText[i] - '0');
        }
    }
    // Negation is done in unsigned arithmetic as well, so that "-2147483648" is representable: 0 -
    // 2147483648 keeps the same bits, which read as the smallest signed integer. For "-5" the
    // result is 0xFFFFFFFB, that is -5.
    return static_cast<int32_t>(l_bNegative ? 0u - l_nValue : l_nValue);
}

// Hexadecimal literal "0x...": from the third character on, each digit (letters are lower case).
int32_t HexLiteralValue(const char* a_pText, int32_t a_nLength)
{
    uint32_t l_nValue = 0;
    // The first two characters are taken to be the "0x" prefix without being checked. "0xff" goes
    // 0, 15, 255, since 15 * 16 + 15 is 255, and text with nothing after the prefix gives 0.
    for (int32_t i = 2; i < a_nLength; ++i) {
        const char c = a_pText[i];
        uint32_t l_nDigit = 0;
        if (c >= '0' && c <= '9') {
            l_nDigit = static_cast<uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            l_nDigit = static_cast<uint32_t>(c - 'a' + 10);
        }
        // Each step moves the earlier digits up by four bits, so of more than eight digits the
        // last eight remain. "0xffffffff" fills all 32 bits and comes out as -1 after the cast.
        l_nValue = l_nValue * 16u + l_nDigit;
    }
    return static_cast<int32_t>(l_nValue);
}

}  // namespace

// The name is taken from the current token, so the node has to be created before ConsumeToken or
// ClearToken moves on. The text goes through m_cNodeTexts and the node keeps just a pointer, which
// is why other code here can share a name by copying that pointer.
CScriptParseTreeNode* CScriptCompiler::CreateNamedNode(int32_t a_nKind)
{
    CScriptParseTreeNode* l_pNode = CreateNode(a_nKind);
    l_pNode->m_psStringData = m_cNodeTexts.Intern(m_pTokenText, m_nTokenCharacters);
    return l_pNode;
}

// Callers return this result directly: the name is stored in the compiler first, then the error
// code stops the parse. It is called where an identifier that is no known function is followed by
// "(". The argument must not be null, though its text may be, which gives an empty name.
int32_t CScriptCompiler::UnknownIdentifier(const CScriptParseTreeNode* a_pVariable)
{
    m_sUnknownIdentifier = a_pVariable->m_psStringData != nullptr ? *a_pVariable->m_psStringData : CTavString();
    return SCRIPT_ERROR_UNDEFINED_IDENTIFIER;
}

// Where a statement is the body of if, else, while, for or do it hangs under an item of its own.
CScriptParseTreeNode* CScriptCompiler::WrapBody(CScriptParseTreeNode* a_pStatement)
{
    // This list of kinds is repeated at the end of ParseForStatement and of DescendFor, where the
    // body's item already exists and only its kind is changed. A new control statement has to be
    // added in all three places, and in IsControlStatement for statement lists.
    switch (a_pStatement->m_nKind) {
    case NODE_COMPOUND_STATEMENT:
    case NODE_IF:
    case NODE_WHILE:
    case NODE_DO_WHILE:
    case NODE_SWITCH:
    case NODE_FOR:
        return CreateNode(NODE_CONTROL_ITEM, a_pStatement, nullptr);
    default: {
        CScriptParseTreeNode* l_pItem = CreateNode(NODE_STATEMENT_ITEM, a_pStatement, nullptr);
        // The item is created only after the whole statement has been read, when the current token
        // may already be on a later line, so the statement's own line is copied onto it.
        l_pItem->m_nLine = a_pStatement->m_nLine;
        return l_pItem;
    }
    }
}

// Feeds the current token to the stack until a rule consumes it or fails. A pass means that the
// entry is finished with the token still unread, so the next entry down gets the same token. One
// closing token can end many entries this way: a ";" may finish an operand and a value before the
// return statement beneath takes it.
int32_t CScriptCompiler::ParseToken()
{
    for (;;) {
        // Running out of entries means that every rule passed the token on and nobody wanted it.
        // The test also stops a call made before the stack has been allocated or filled.
        if (m_nSRStackTop < 0 || m_pSRStack == nullptr) {
            return SCRIPT_ERROR_EMPTY_PARSE_STACK;
        }
        // The entry is copied, not referred to: popping frees its slot, and the rule's own pushes
        // write into that slot or make the stack grow while the rule still reads its node and
        // returned tree.
        const CScriptParseStackEntry l_entry = m_pSRStack[m_nSRStackTop--];
        const int32_t l_nResult = DispatchRule(l_entry);
        if (l_nResult != kParsePass) {
            return l_nResult;
        }
    }
}

// Shared by ParseToken and DescendByStack. The entry must already be off the stack, because each
// rule function pushes whatever is still to be done in its place. Rule functions also call one
// another directly with a temporary entry, which has the same effect as pushing that entry and
// popping it at once.
__attribute__((always_inline)) inline int32_t CScriptCompiler::DispatchRule(const CScriptParseStackEntry& e)
{
    int32_t l_nResult = SCRIPT_ERROR_SYNTAX;
    switch (e.m_nRule) {
    case RULE_PROGRAM: l_nResult = ParseProgram(e); break;
    case RULE_DECLARATION: l_nResult = ParseDeclaration(e); break;
    case RULE_END_OF_PROGRAM: l_nResult = ParseEndOfProgram(e); break;
    case RULE_PARAMETER_LIST: l_nResult = ParseParameterList(e); break;
    case RULE_PARAMETER_SEPARATOR: l_nResult = ParseParameterSeparator(e); break;
    case RULE_STRUCTURE_FIELDS: l_nResult = ParseStructureFields(e); break;
    case RULE_FIELD_NAMES: l_nResult = ParseFieldNames(e); break;
    case RULE_FIELD_NAME_SEPARATOR: l_nResult = ParseFieldNameSeparator(e); break;
    case RULE_BLOCK: l_nResult = ParseBlock(e); break;
    case RULE_STATEMENT_LIST: l_nResult = ParseStatementList(e); break;
    case RULE_STATEMENT: l_nResult = ParseStatement(e); break;
    case RULE_RETURN_TYPE: l_nResult = ParseReturnType(e); break;
    case RULE_TYPE: l_nResult = ParseType(e); break;
    case RULE_VARIABLE_LIST: l_nResult = ParseVariableList(e); break;
    case RULE_VARIABLE_SEPARATOR: l_nResult = ParseVariableSeparator(e); break;
    case RULE_ARGUMENT_LIST: l_nResult = ParseArgumentList(e); break;
    case RULE_ARGUMENT_SEPARATOR: l_nResult = ParseArgumentSeparator(e); break;
    case RULE_CONDITION: l_nResult = ParseCondition(e); break;
    case RULE_VALUE: l_nResult = ParseValue(e); break;
    case RULE_EXPRESSION: l_nResult = ParseExpression(e); break;
    case RULE_ASSIGNMENT: l_nResult = ParseAssignment(e); break;
    case RULE_CONDITIONAL: l_nResult = ParseConditional(e); break;
    case RULE_UNARY: l_nResult = ParseUnary(e); break;
    case RULE_POSTFIX: l_nResult = ParsePostfix(e); break;
    case RULE_PRIMARY: l_nResult = ParsePrimary(e); break;
    case RULE_CONSTANT: l_nResult = ParseConstant(e); break;
    case RULE_OPERATOR_LEVELS: l_nResult = ParseOperatorLevels(e); break;
    case RULE_OPERAND_TAIL: l_nResult = ParseOperandTail(e); break;
    default:
        // The binary levels share one function and are recognised by their range. Any other rule,
        // RULE_DESCENT_RETURN included, keeps the syntax error set at the start; that marker is
        // meant to be found by its position in DescendByStack and not to be dispatched.
        if (e.m_nRule >= RULE_LOGICAL_OR && e.m_nRule <= RULE_MULTIPLICATIVE) {
            l_nResult = ParseBinaryLevel(e);
        }
        break;
    }
    return l_nResult;
}

// program -> { "#include" string-literal | declaration } end-of-file
// An included file's declarations are spliced into the includer's list as parsing goes on.
int32_t CScriptCompiler::ParseProgram(const CScriptParseStackEntry& e)
{
    const int32_t t = m_nTokenStatus;
    CScriptParseTreeNode* l_pNode = e.m_pNode;
    if (e.m_nAlternative == 0 && e.m_nStep == 0) {
        // No preceding item on the level of the main script marks the start of the program. The
        // end-of-program entry goes beneath everything else so that it receives the finished list;
        // an included file must not push one, since its list goes back to the file that includes
        // it.
        if (l_pNode == nullptr && m_nCompileFileLevel <= 1) {
            PushStackEntry(RULE_END_OF_PROGRAM, 0, 0);
        }
        if (t == TOKEN_END_OF_FILE) {
            SetStackReturnTree(nullptr);
            // The end of an included file is used up here, so the waiting items of that file are
            // linked at the next token of the including file. In the main script the token is
            // passed on instead, because ParseEndOfProgram has to see it.
            return m_nCompileFileLevel > 1 ? kParseConsumed : kParsePass;
        }
        if (t == TOKEN_KEYWORD_INCLUDE) {
            PushStackEntry(RULE_PROGRAM, 3, 1, l_pNode);
            return kParseConsumed;
        }
        // Alternative 1, step 2 waits for the declaration's tree. The token that follows the
        // declaration is the first one that reaches it, and that token then starts the next
        // declaration.
        PushStackEntry(RULE_PROGRAM, 1, 2);
        return ParseDeclaration({RULE_DECLARATION, 0, 0, nullptr, nullptr});
    }
    if (e.m_nAlternative == 1 && e.m_nStep == 2) {
        CScriptParseTreeNode* l_pItem = CreateNode(NODE_DECLARATION_ITEM, e.m_pReturnTree, nullptr);
        PushStackEntry(RULE_PROGRAM, 1, 3, l_pItem);
        // The item just made is passed as the previous item, which tells the next round that the
        // program has already begun.
        return ParseProgram({RULE_PROGRAM, 0, 0, l_pItem, nullptr});
    }
    if (e.m_nAlternative == 1 && e.m_nStep == 3) {
        l_pNode->m_pRight = e.m_pReturnTree;
        SetStackReturnTree(l_pNode);
        return kParsePass;
    }
    if (e.m_nAlternative == 3 && e.m_nStep == 1) {
        // Without a string after "#include" nothing is pushed back, so the entry disappears and
        // the token goes to whatever waits beneath it.
        if (t != TOKEN_STRING_LITERAL) {
            return kParsePass;
        }
        // The name is copied because the token is cleared below, before CompileFile receives it.
        const CTavString l_sName = TokenText();
        for (int32_t i = 0; i < m_nNumCompileFileNames; ++i) {
            // Names are compared without regard to case, so including "Foo" after "foo" is skipped
            // and its declarations are not read a second time. The program then goes on with the
            // same previous item as before.
            if (m_psCompileFileNames[i].CompareNoCase(l_sName)) {
                PushStackEntry(RULE_PROGRAM, 0, 0, l_pNode);  // already read in this compile
                return kParseConsumed;
            }
        }
        // Entry (3, 2) waits below for the included file's list, and the entry above it starts
        // reading that file as a program of its own. Both carry the includer's last item, which
        // (3, 2) needs if the file turns out to hold no declarations.
        PushStackEntry(RULE_PROGRAM, 3, 2, l_pNode);
        PushStackEntry(RULE_PROGRAM, 0, 0, l_pNode);
        ClearToken();
        return CompileFile(l_sName);
    }
    if (e.m_nAlternative == 3 && e.m_nStep == 2) {
        CScriptParseTreeNode* l_pLast = nullptr;
        CScriptParseTreeNode* l_pItem = e.m_pReturnTree;
        // The returned list is taken apart and each item is put back on the stack as a waiting (1,
        // 3) entry, as if it had been read in this file. For a returned list A, B, the entries are
        // A, then B on top, and the next declaration C is linked behind B when the program ends.
        while (l_pItem != nullptr) {
            CScriptParseTreeNode* l_pNext = l_pItem->m_pRight;
            l_pItem->m_pRight = nullptr;
            PushStackEntry(RULE_PROGRAM, 1, 3, l_pItem);
            l_pLast = l_pItem;
            l_pItem = l_pNext;
        }
        // The last spliced item becomes the previous item. For a file without declarations the
        // loop runs zero times and the includer's own previous item is kept.
        return ParseProgram({RULE_PROGRAM, 0, 0, l_pLast != nullptr ? l_pLast : l_pNode, nullptr});
    }
    return SCRIPT_ERROR_SYNTAX;
}

// end-of-program -> end-of-file (of the main script); the finished tree stays in the last entry.
int32_t CScriptCompiler::ParseEndOfProgram(const CScriptParseStackEntry& e)
{
    if (e.m_nAlternative != 0 || e.m_nStep != 0 || m_nTokenStatus != TOKEN_END_OF_FILE) {
        return SCRIPT_ERROR_AFTER_END_OF_PROGRAM;
    }
    // Pushing the entry back as (1, 1) keeps the tree reachable on the stack after parsing. It
    // also guards the end: any further token reaches an entry whose alternative is not 0 and is
    // refused as text after the end of the program.
    PushStackEntry(RULE_END_OF_PROGRAM, 1, 1, e.m_pReturnTree);
    SetStackReturnTree(e.m_pReturnTree);
    return kParseConsumed;
}

// declaration -> return-type identifier "(" parameter-list ")" ( ";" | "{" block "}" )
//              | "struct" identifier "{" structure-fields "}" ";"
//              | type identifier [ "=" value ] { "," identifier [ "=" value ] } ";"
int32_t CScriptCompiler::ParseDeclaration(const CScriptParseStackEntry& e)
{
    const int32_t t = m_nTokenStatus;
    CScriptParseTreeNode* l_pNode = e.m_pNode;
    const int32_t a = e.m_nAlternative;
    const int32_t s = e.m_nStep;

    if (a == 0 && s == 0) {
        PushStackEntry(RULE_DECLARATION, 0, 2);
        return ParseReturnType({RULE_RETURN_TYPE, 0, 0, nullptr, nullptr});
    }
    if (a == 0 && s == 2) {
        CScriptParseTreeNode* l_pType = e.m_pReturnTree;
        // "struct S" followed by "{" is a definition, while "struct S name" uses S as a type; both
        // have the same tree up to this token. The type node with its name becomes the left child
        // of the definition.
        if (l_pType != nullptr && l_pType->m_nKind == NODE_TYPE_STRUCT && t == TOKEN_LEFT_BRACE) {
            CScriptParseTreeNode* l_pDefinition = CreateNode(NODE_STRUCTURE_DEFINITION, l_pType, nullptr);
            PushStackEntry(RULE_DECLARATION, 3, 4, l_pDefinition);
            PushStackEntry(RULE_STRUCTURE_FIELDS, 0, 0);
            return kParseConsumed;
        }
        // Names that already belong to a function are accepted too, so that a function can be
        // defined after its prototype. A global variable may not have such a name, but that is not
        // known until the next token, so alternative 4 checks it.
        if (t != TOKEN_IDENTIFIER && !IsTypedIdentifierToken(t)) {
            return SCRIPT_ERROR_DECLARATION_NAME_EXPECTED;
        }
        // The shape is FUNCTION with a FUNCTION_DECLARATION on its left, which has the identifier
        // on its left. The type hangs left of the identifier, the parameters will go right of the
        // declaration, and the body right of the function.
        CScriptParseTreeNode* l_pIdentifier = CreateNamedNode(NODE_FUNCTION_IDENTIFIER);
        l_pIdentifier->m_pLeft = l_pType;
        CScriptParseTreeNode* l_pDeclaration = CreateNode(NODE_FUNCTION_DECLARATION, l_pIdentifier, nullptr);
        CScriptParseTreeNode* l_pFunction = CreateNode(NODE_FUNCTION, l_pDeclaration, nullptr);
        PushStackEntry(RULE_DECLARATION, 0, 3, l_pFunction);
        return kParseConsumed;
    }
    if (a == 0 && s == 3) {
        if (t == TOKEN_LEFT_PARENTHESIS) {
            PushStackEntry(RULE_DECLARATION, 0, 5, l_pNode);
            PushStackEntry(RULE_PARAMETER_LIST, 0, 0);
            return kParseConsumed;
        }
        if (t == TOKEN_SEMICOLON || t == TOKEN_COMMA || t == TOKEN_ASSIGN) {
            // The token is passed, not used: alternative 4 runs at this same ";", "," or "=" and
            // leaves it for the variable list, which has to see it to choose between an
            // initialiser, another name and the end.
            PushStackEntry(RULE_DECLARATION, 4, 0, l_pNode);  // a global variable
            return kParsePass;
        }
        return SCRIPT_ERROR_BAD_DECLARATION;
    }
    if (a == 0 && s == 5) {
        if (t != TOKEN_RIGHT_PARENTHESIS) {
            return SCRIPT_ERROR_PARAMETER_LIST_NOT_CLOSED;
        }
        // The node's left is the FUNCTION_DECLARATION. For "()" no tree was returned and its right
        // stays empty.
        l_pNode->m_pLeft->m_pRight = e.m_pReturnTree;
        PushStackEntry(RULE_DECLARATION, 0, 6, l_pNode);
        return kParseConsumed;
    }
    if (a == 0 && s == 6) {
        // A prototype is registered with 0 as the second argument, a definition with 1. For the
        // prototype the result is returned as it is, so a negative code fails at this ";" and 0
        // counts as using it.
        if (t == TOKEN_SEMICOLON) {
            const int32_t l_nResult = AddUserFunction(l_pNode, 0);
            SetStackReturnTree(l_pNode);
            return l_nResult;
        }
        if (t == TOKEN_LEFT_BRACE) {
            // The function is registered before its body is read, so that a call to itself within
            // the body meets a name that has already been registered. A failure stops the parse
            // before any entry for the body is pushed.
            const int32_t l_nResult = AddUserFunction(l_pNode, 1);
            if (l_nResult < 0) {
                return l_nResult;
            }
            // From the top down: the block reads the statements, the statement entry takes the "}"
            // and makes the compound node, and this entry hangs that node right of the function.
            // It runs at the token after the "}" and therefore passes it on.
            PushStackEntry(RULE_DECLARATION, 2, 8, l_pNode);
            PushStackEntry(RULE_STATEMENT, 1, 2);
            PushStackEntry(RULE_BLOCK, 0, 0);
            return kParseConsumed;
        }
        return SCRIPT_ERROR_SYNTAX;
    }
    if (a == 2 && s == 8) {
        l_pNode->m_pRight = e.m_pReturnTree;
        SetStackReturnTree(l_pNode);
        return kParsePass;
    }
    if (a == 3 && s == 4) {
        if (t != TOKEN_RIGHT_BRACE) {
            return SCRIPT_ERROR_STRUCTURE_NOT_CLOSED;
        }
        l_pNode->m_pRight = e.m_pReturnTree;
        PushStackEntry(RULE_DECLARATION, 3, 5, l_pNode);
        return kParseConsumed;
    }
    if (a == 3 && s == 5) {
        if (t != TOKEN_SEMICOLON) {
            return SCRIPT_ERROR_STRUCTURE_MISSING_SEMICOLON;
        }
        // The definition is given to the global variable list and nothing is handed to the entry
        // beneath, so the program's item for it holds no tree.
        AddToGlobalVariableList(l_pNode);
        return kParseConsumed;
    }
    if (a == 4 && s == 0) {
        // The function-shaped header "type name" becomes a global variable declaration.
        CScriptParseTreeNode* l_pDeclaration = l_pNode->m_pLeft;
        CScriptParseTreeNode* l_pIdentifier = l_pDeclaration->m_pLeft;
        CScriptParseTreeNode* l_pType = l_pIdentifier->m_pLeft;
        // "void x;" reaches this point because the header accepted "void" as a return type; a
        // variable cannot have it.
        if (l_pType == nullptr || l_pType->m_nKind == NODE_TYPE_VOID) {
            return SCRIPT_ERROR_TYPE_EXPECTED;
        }
        // The name is copied out of the header node, since that node is cleared at the end of this
        // step while the name is still needed for two new nodes.
        const CTavString l_sName = l_pIdentifier->m_psStringData != nullptr ? *l_pIdentifier->m_psStringData : CTavString();

        // A global's name must be a plain identifier, not a function name.
        const int32_t l_nSavedStatus = m_nTokenStatus;
        // The name's own token is long gone, so the name is put back into the token buffer and
        // classified again. Status, length, text pointer and characters of the current token are
        // saved first: the variable list still has to read that ";", "," or "=".
        const int32_t l_nSavedCharacters = m_nTokenCharacters;
        char l_aSavedToken[kTokenBufferSize];
        const char* l_pSavedText = m_pTokenText;
        memcpy(l_aSavedToken, m_pchToken, static_cast<size_t>(l_nSavedCharacters));
        // The length is capped to leave room in the token buffer, whose size also bounds the local
        // copy.
        const int32_t l_nNameLength = std::min(l_sName.GetLength(), kTokenBufferSize - 1);
        memcpy(m_pchToken, l_sName.CStr(), static_cast<size_t>(l_nNameLength));
        m_nTokenCharacters = l_nNameLength;
        m_pTokenText = m_pchToken;
        m_nTokenStatus = TOKEN_NAME;
        const int32_t l_nClassified = ClassifyName();
        // The outcome has to be read before the old token is restored, because ClassifyName
        // reports it through the same m_nTokenStatus. The restore comes before the check, so the
        // token state is whole again on the error path as well.
        const int32_t l_nNameKind = m_nTokenStatus;
        memcpy(m_pchToken, l_aSavedToken, static_cast<size_t>(l_nSavedCharacters));
        m_nTokenCharacters = l_nSavedCharacters;
        m_pTokenText = l_pSavedText;
        m_nTokenStatus = l_nSavedStatus;
        if (l_nClassified < 0 || l_nNameKind != TOKEN_IDENTIFIER) {
            return SCRIPT_ERROR_IDENTIFIER_EXPECTED;
        }

        CScriptParseTreeNode* l_pVariableDeclaration = CreateNode(NODE_VARIABLE_DECLARATION);
        l_pVariableDeclaration->m_psStringData = m_cNodeTexts.Intern(l_sName);
        CScriptParseTreeNode* l_pItem = CreateNode(NODE_STATEMENT_ITEM, l_pVariableDeclaration, nullptr);
        CScriptParseTreeNode* l_pList = nullptr;
        if (l_pType->m_nKind == NODE_CONST) {
            // For a const global the declaration takes the plain type, and the const node itself
            // moves up to head the list with the items on its right. Step 3 looks for that node as
            // the list's first child to tell a constant from a variable.
            l_pVariableDeclaration->m_pLeft = l_pType->m_pLeft;
            l_pType->m_pRight = l_pItem;
            l_pList = CreateNode(NODE_STATEMENT_LIST, l_pType, nullptr);
        } else {
            l_pVariableDeclaration->m_pLeft = l_pType;
            l_pList = CreateNode(NODE_STATEMENT_LIST, l_pItem, nullptr);
        }
        // The type was the first thing read, so its line is where the declaration begins, even if
        // the name or the "=" stands on a later one.
        l_pList->m_nLine = l_pType->m_nLine;
        l_pItem->m_nLine = l_pType->m_nLine;
        CScriptParseTreeNode* l_pVariable = CreateNode(NODE_VARIABLE);
        l_pVariable->m_psStringData = m_cNodeTexts.Intern(l_sName);
        l_pVariableDeclaration->m_pRight = CreateNode(NODE_VARIABLE_LIST, l_pVariable, nullptr);
        PushStackEntry(RULE_DECLARATION, 4, 3, l_pList);
        // The variable list is entered at (1, 2), just after its name, because the header has
        // already read the name. The list node waits beneath as (4, 3) for the closing ";".
        PushStackEntry(RULE_VARIABLE_LIST, 1, 2, l_pItem);
        // Only the three header nodes are cleared, one at a time. The type node that hung under
        // them is now part of the new declaration and has to survive.
        ClearNode(l_pNode);
        ClearNode(l_pDeclaration);
        ClearNode(l_pIdentifier);
        return kParsePass;
    }
    if (a == 4 && s == 3) {
        if (t != TOKEN_SEMICOLON) {
            return SCRIPT_ERROR_MISSING_SEMICOLON;
        }
        CScriptParseTreeNode* l_pFirst = l_pNode->m_pLeft;
        if (l_pFirst != nullptr && l_pFirst->m_nKind == NODE_CONST) {
            // const globals become named constants, not variables
            const int32_t l_nResult = AddGlobalConstants(l_pFirst->m_pRight);
            DeleteParseTree(0, l_pNode);
            if (l_nResult < 0) {
                return l_nResult;
            }
        } else {
            AddToGlobalVariableList(l_pNode);
        }
        return kParseConsumed;
    }
    return SCRIPT_ERROR_SYNTAX;
}

// parameter-list -> [ type identifier [ "=" [ "-" ] primary ] { "," ... } ]
int32_t CScriptCompiler::ParseParameterList(const CScriptParseStackEntry& e)
{
    const int32_t t = m_nTokenStatus;
    CScriptParseTreeNode* l_pNode = e.m_pNode;
    const int32_t a = e.m_nAlternative;
    const int32_t s = e.m_nStep;

    if (a == 0 && s == 0) {
        if (t == TOKEN_RIGHT_PARENTHESIS) {
            return kParsePass;
        }
        PushStackEntry(RULE_PARAMETER_LIST, 1, 2);
        return ParseType({RULE_TYPE, 0, 0, nullptr, nullptr});
    }
    if (a == 1 && s == 2) {
        // Only a plain identifier will do: a name that is classified as a function is refused
        // here.
        if (t != TOKEN_IDENTIFIER) {
            return SCRIPT_ERROR_PARAMETER_NAME_EXPECTED;
        }
        CScriptParseTreeNode* l_pParameter = CreateNamedNode(NODE_PARAMETER);
        l_pParameter->m_pRight = e.m_pReturnTree;
        PushStackEntry(RULE_PARAMETER_LIST, 1, 3, l_pParameter);
        return kParseConsumed;
    }
    if (a == 1 && s == 3) {
        if (t == TOKEN_ASSIGN) {
            PushStackEntry(RULE_PARAMETER_LIST, 2, 4, l_pNode);
            return kParseConsumed;
        }
        PushStackEntry(RULE_PARAMETER_LIST, 0, 1, l_pNode);
        return ParseParameterSeparator({RULE_PARAMETER_SEPARATOR, 0, 0, nullptr, nullptr});
    }
    CScriptParseTreeNode* l_pType = l_pNode != nullptr ? l_pNode->m_pRight : nullptr;
    if (a == 2 && s == 4) {
        if (l_pType == nullptr) {
            return SCRIPT_ERROR_SYNTAX;
        }
        // The minus is handled here because a default is a primary, not a full expression. "= -1"
        // becomes a negation with 1 on its right, and "= 1 + 2" fails at the "+", since the
        // separator expects "," or ")".
        if (t == TOKEN_MINUS) {
            l_pType->m_pRight = CreateNode(NODE_NEGATE);  // a default's operand is the right child
            PushStackEntry(RULE_PARAMETER_LIST, 3, 6, l_pNode);
            PushStackEntry(RULE_PRIMARY, 0, 0);
            return kParseConsumed;
        }
        PushStackEntry(RULE_PARAMETER_LIST, 2, 5, l_pNode);
        return ParsePrimary({RULE_PRIMARY, 0, 0, nullptr, nullptr});
    }
    if ((a == 2 && s == 5) || (a == 3 && s == 6)) {
        if (l_pType == nullptr || (a == 3 && l_pType->m_pRight == nullptr)) {
            return SCRIPT_ERROR_SYNTAX;
        }
        // Alternative 2 hangs the value directly under the type; alternative 3 has put a negation
        // there, so the value goes one node further down.
        if (a == 2) {
            l_pType->m_pRight = e.m_pReturnTree;
        } else {
            l_pType->m_pRight->m_pRight = e.m_pReturnTree;
        }
        PushStackEntry(RULE_PARAMETER_LIST, 0, 1, l_pNode);
        return ParseParameterSeparator({RULE_PARAMETER_SEPARATOR, 0, 0, nullptr, nullptr});
    }
    if (a == 0 && s == 1) {
        // The returned tree is the chain of the later parameters, or null after the last one.
        // Handing on this node in turn makes the first parameter the head of the list.
        l_pNode->m_pLeft = e.m_pReturnTree;
        SetStackReturnTree(l_pNode);
        return kParsePass;
    }
    return SCRIPT_ERROR_SYNTAX;
}

// parameter-separator -> ")" | "," parameter-list
int32_t CScriptCompiler::ParseParameterSeparator(const CScriptParseStackEntry& /*e*/)
{
    if (m_nTokenStatus == TOKEN_RIGHT_PARENTHESIS) {
        // The null lands in the (0, 1) entry that ParseParameterList pushed just before calling
        // this function, and ends the chain there.
        SetStackReturnTree(nullptr);
        return kParsePass;
    }
    if (m_nTokenStatus == TOKEN_COMMA) {
        PushStackEntry(RULE_PARAMETER_LIST, 0, 0);
        return kParseConsumed;
    }
    return SCRIPT_ERROR_SYNTAX;
}

// structure-fields -> { type field-names ";" } "}"
int32_t CScriptCompiler::ParseStructureFields(const CScriptParseStackEntry& e)
{
    const int32_t t = m_nTokenStatus;
    CScriptParseTreeNode* l_pNode = e.m_pNode;
    const int32_t a = e.m_nAlternative;
    const int32_t s = e.m_nStep;

    if (a == 0 && s == 0) {
        if (IsTypeKeyword(t)) {
            PushStackEntry(RULE_STRUCTURE_FIELDS, 2, 2, CreateNode(NODE_STATEMENT_ITEM));
            return ParseType({RULE_TYPE, 0, 0, nullptr, nullptr});
        }
        if (t == TOKEN_RIGHT_BRACE) {
            // The "}" is passed on because ParseDeclaration takes it. The rounds that read later
            // lines start without a node, so null ends the chain here.
            SetStackReturnTree(l_pNode);
            return kParsePass;
        }
        return SCRIPT_ERROR_STRUCTURE_NOT_CLOSED;
    }
    if (a == 2 && s == 2) {
        l_pNode->m_pLeft = CreateNode(NODE_VARIABLE_DECLARATION, e.m_pReturnTree, nullptr);
        PushStackEntry(RULE_STRUCTURE_FIELDS, 2, 3, l_pNode);
        return ParseFieldNames({RULE_FIELD_NAMES, 0, 0, nullptr, nullptr});
    }
    if (a == 2 && s == 3) {
        if (t != TOKEN_SEMICOLON) {
            return SCRIPT_ERROR_MISSING_SEMICOLON;
        }
        l_pNode->m_pLeft->m_pRight = e.m_pReturnTree;
        PushStackEntry(RULE_STRUCTURE_FIELDS, 2, 4, l_pNode);
        // This entry runs first and reads the next line or meets the "}"; the (2, 4) entry under
        // it receives what it returns as the item's right neighbour.
        PushStackEntry(RULE_STRUCTURE_FIELDS, 0, 0);
        return kParseConsumed;
    }
    if (a == 2 && s == 4) {
        l_pNode->m_pRight = e.m_pReturnTree;
        SetStackReturnTree(l_pNode);
        return kParsePass;
    }
    return SCRIPT_ERROR_SYNTAX;
}

// field-names -> identifier { "," identifier }
int32_t CScriptCompiler::ParseFieldNames(const CScriptParseStackEntry& e)
{
    const int32_t t = m_nTokenStatus;
    if (e.m_nAlternative == 0 && e.m_nStep == 0) {
        if (t != TOKEN_IDENTIFIER) {
            return SCRIPT_ERROR_IDENTIFIER_EXPECTED;
        }
        CScriptParseTreeNode* l_pList = CreateNode(NODE_VARIABLE_LIST, CreateNamedNode(NODE_VARIABLE), nullptr);
        if (e.m_pNode != nullptr) {
            e.m_pNode->m_pRight = l_pList;
        }
        PushStackEntry(RULE_FIELD_NAMES, 1, 2, l_pList);
        // The separator entry carries the list node just made, so that after a "," the next name
        // knows which node to attach itself to.
        PushStackEntry(RULE_FIELD_NAME_SEPARATOR, 0, 0, l_pList);
        return kParseConsumed;
    }
    if (e.m_nAlternative == 1 && e.m_nStep == 2) {
        if (t != TOKEN_SEMICOLON) {
            return SCRIPT_ERROR_IDENTIFIER_EXPECTED;
        }
        SetStackReturnTree(e.m_pNode);
        return kParsePass;
    }
    return SCRIPT_ERROR_SYNTAX;
}

// field-name-separator -> ";" | "," field-names
int32_t CScriptCompiler::ParseFieldNameSeparator(const CScriptParseStackEntry& e)
{
    if (m_nTokenStatus == TOKEN_SEMICOLON) {
        SetStackReturnTree(e.m_pNode);
        return kParsePass;
    }
    if (m_nTokenStatus == TOKEN_COMMA) {
        PushStackEntry(RULE_FIELD_NAMES, 0, 0, e.m_pNode);
        return kParseConsumed;
    }
    return SCRIPT_ERROR_IDENTIFIER_EXPECTED;
}

// block -> [ statement-list ]            (the braces belong to the statement that holds it)
int32_t CScriptCompiler::ParseBlock(const CScriptParseStackEntry& e)
{
    // Within the depth limit the whole block is read by DescendBlock in one go. The steps below
    // serve blocks nested deeper than that, and have to build the same trees.
    if (e.m_nAlternative == 0 && e.m_nStep == 0 && m_nDescentDepth < kMaxDescentDepth) {
        return DescendFromStack(RULE_BLOCK);
    }
    if (e.m_nAlternative == 0 && e.m_nStep == 0) {
        if (m_nTokenStatus == TOKEN_RIGHT_BRACE) {
            // An empty block yields no list at all, so the compound statement around it has a null
            // left child.
            SetStackReturnTree(nullptr);
            return kParsePass;
        }
        PushStackEntry(RULE_BLOCK, 2, 1);
        return ParseStatementList({RULE_STATEMENT_LIST, 0, 0, nullptr, nullptr});
    }
    if (e.m_nAlternative == 2 && e.m_nStep == 1) {
        SetStackReturnTree(CreateNode(NODE_STATEMENT_LIST, e.m_pReturnTree, nullptr));
        return kParsePass;
    }
    return SCRIPT_ERROR_SYNTAX;
}

// statement-list -> statement { statement }       (up to "}" or the end of the file)
// The list is handed on as its first item, which links the rest: only the first item waits for
// the end of the list (alternative 1); the items after it (alternative 3) wait for nothing.
int32_t CScriptCompiler::ParseStatementList(const CScriptParseStackEntry& e)
{
    const int32_t t = m_nTokenStatus;
    CScriptParseTreeNode* l_pNode = e.m_pNode;
    if (e.m_nAlternative == 0 && e.m_nStep == 0) {
        if (t == TOKEN_RIGHT_BRACE || t == TOKEN_END_OF_FILE) {
            SetStackReturnTree(nullptr);
            return kParsePass;
        }
        CScriptParseTreeNode* l_pItem = CreateNode(NODE_STATEMENT_ITEM);
        if (l_pNode != nullptr) {
            l_pNode->m_pRight = l_pItem;
        }
        // Alternative 3 differs from 1 in that nothing is pushed for it at the end of the list.
        // Because a later item is already linked to its predecessor when it is created, the stack
        // does not grow with the number of statements in a block.
        PushStackEntry(RULE_STATEMENT_LIST, l_pNode != nullptr ? 3 : 1, 1, l_pItem);
        return ParseStatement({RULE_STATEMENT, 0, 0, nullptr, nullptr});
    }
    if ((e.m_nAlternative == 1 || e.m_nAlternative == 3) && e.m_nStep == 1) {
        // A lone ";" returns null, which leaves an item with no statement under it.
        l_pNode->m_pLeft = e.m_pReturnTree;
        if (e.m_pReturnTree != nullptr && IsControlStatement(e.m_pReturnTree)) {
            l_pNode->m_nKind = NODE_CONTROL_ITEM;
        }
        if (e.m_nAlternative == 1) {
            PushStackEntry(RULE_STATEMENT_LIST, 1, 2, l_pNode);
        }
        // The current token has not been used, since this step runs at the token after the
        // statement. It either starts the next item, linked behind this node, or ends the list.
        return ParseStatementList({RULE_STATEMENT_LIST, 0, 0, l_pNode, nullptr});
    }
    if (e.m_nAlternative == 1 && e.m_nStep == 2) {
        SetStackReturnTree(l_pNode);
        return kParsePass;
    }
    return SCRIPT_ERROR_SYNTAX;
}

// statement -> "{" block "}" | "return" [ value ] ";" | "switch" "(" condition ")" statement
//            | "default" ":" | "case" conditional ":" | "break" ";" | "continue" ";"
//            | void-function "(" argument-list ")" ";" | "if" "(" condition ")" statement [ "else" statement ]
//            | "while" "(" condition ")" statement | "do" statement "while" "(" condition ")" ";"
//            | "for" "(" [ condition ] ";" [ condition ] ";" [ condition ] ")" statement
//            | type variable-list ";" | expression ";" | ";"
// The first step chooses the kind by the token; each kind's alternative continues in a function
// of its own.
int32_t CScriptCompiler::ParseStatement(const CScriptParseStackEntry& e)
{
    if (e.m_nAlternative == 0 && e.m_nStep == 0) {
        return ParseStatementStart();
    }
    switch (e.m_nAlternative) {
    case 1: return ParseBlockStatement(e);
    case 2: return ParseCallStatement(e);
    case 3: return ParseIfStatement(e);
    case 5: return ParseSwitchStatement(e);
    case 6: return ParseReturnStatement(e);
    case 7: return ParseWhileStatement(e);
    case 8: return ParseDoStatement(e);
    case 9: return ParseForStatement(e);
    case 10: return ParseDeclarationStatement(e);
    case 11: return ParseExpressionStatement(e);
    case 12: case 13: case 14: case 15: return ParseLabelOrJumpStatement(e);
    default: return SCRIPT_ERROR_SYNTAX;
    }
}

// Chooses the statement by its first token alone. Most cases use that token and push the step that
// follows it; types and expressions have no keyword of their own, so their rules are called with
// the token still unread.
int32_t CScriptCompiler::ParseStatementStart()
{
    const int32_t t = m_nTokenStatus;
    switch (t) {
    case TOKEN_LEFT_BRACE:
        PushStackEntry(RULE_STATEMENT, 1, 2);
        PushStackEntry(RULE_BLOCK, 0, 0);
        return kParseConsumed;
    case TOKEN_KEYWORD_RETURN:
        PushStackEntry(RULE_STATEMENT, 6, 2, CreateNode(NODE_RETURN));
        return kParseConsumed;
    case TOKEN_KEYWORD_SWITCH:
        PushStackEntry(RULE_STATEMENT, 5, 2, CreateNode(NODE_SWITCH));
        return kParseConsumed;
    case TOKEN_KEYWORD_DEFAULT:
        PushStackEntry(RULE_STATEMENT, 12, 2, CreateNode(NODE_DEFAULT));
        return kParseConsumed;
    case TOKEN_KEYWORD_CASE:
        PushStackEntry(RULE_STATEMENT, 13, 3, CreateNode(NODE_CASE));
        // A case label is read as a conditional, so its tree gets neither the value wrapper nor
        // the integer wrapper that conditions have, and an assignment is not part of it.
        PushStackEntry(RULE_CONDITIONAL, 0, 0);
        return kParseConsumed;
    case TOKEN_KEYWORD_BREAK:
        PushStackEntry(RULE_STATEMENT, 14, 2, CreateNode(NODE_BREAK));
        return kParseConsumed;
    case TOKEN_KEYWORD_CONTINUE:
        PushStackEntry(RULE_STATEMENT, 15, 2, CreateNode(NODE_CONTINUE));
        return kParseConsumed;
    // Only functions without a result come here. A call to a function that returns something is an
    // ordinary expression and falls through to the end of this function.
    case TOKEN_VOID_IDENTIFIER:
        PushStackEntry(RULE_STATEMENT, 2, 2, CreateNode(NODE_CALL, nullptr, CreateNamedNode(NODE_CALL_NAME)));
        return kParseConsumed;
    case TOKEN_KEYWORD_IF:
        PushStackEntry(RULE_STATEMENT, 3, 2);
        return kParseConsumed;
    // A proper "else" is taken by the waiting entry of its if, at step 5. One that starts a
    // statement has no if to belong to.
    case TOKEN_KEYWORD_ELSE:
        return SCRIPT_ERROR_ELSE_WITHOUT_IF;
    case TOKEN_KEYWORD_WHILE:
        PushStackEntry(RULE_STATEMENT, 7, 2);
        return kParseConsumed;
    case TOKEN_KEYWORD_DO:
        PushStackEntry(RULE_STATEMENT, 8, 2);
        // The body is on top and runs first; entry (8, 2) below receives its tree and then expects
        // "while".
        PushStackEntry(RULE_STATEMENT, 0, 0);
        return kParseConsumed;
    case TOKEN_KEYWORD_FOR:
        PushStackEntry(RULE_STATEMENT, 9, 2);
        return kParseConsumed;
    case TOKEN_SEMICOLON:
        // The empty statement is reported as a null tree. If, switch and the loops turn that into
        // an error of their own, while a statement list accepts it.
        SetStackReturnTree(nullptr);
        return kParseConsumed;
    default:
        break;
    }
    if (t == TOKEN_KEYWORD_CONST || IsTypeKeyword(t)) {
        PushStackEntry(RULE_STATEMENT, 10, 2);
        return ParseType({RULE_TYPE, 0, 0, nullptr, nullptr});
    }
    PushStackEntry(RULE_STATEMENT, 11, 2);
    return ParseExpression({RULE_EXPRESSION, 0, 0, nullptr, nullptr});
}

// "{" block "}": the same "}" closes the compound statement at step 3.
int32_t CScriptCompiler::ParseBlockStatement(const CScriptParseStackEntry& e)
{
    if (m_nTokenStatus != TOKEN_RIGHT_BRACE) {
        return e.m_nStep == 2 || e.m_nStep == 3 ? SCRIPT_ERROR_MISSING_RIGHT_BRACE : SCRIPT_ERROR_SYNTAX;
    }
    if (e.m_nStep == 2) {
        // The compound node is built at step 2 and the step 3 entry is run at once with the same
        // "}", which uses it. Without this direct call the brace would have to be seen twice.
        return ParseStatement({RULE_STATEMENT, 1, 3, CreateNode(NODE_COMPOUND_STATEMENT, e.m_pReturnTree, nullptr), nullptr});
    }
    if (e.m_nStep == 3) {
        SetStackReturnTree(e.m_pNode);
        return kParseConsumed;
    }
    return SCRIPT_ERROR_SYNTAX;
}

// void-function "(" argument-list ")" ";"
int32_t CScriptCompiler::ParseCallStatement(const CScriptParseStackEntry& e)
{
    const int32_t t = m_nTokenStatus;
    CScriptParseTreeNode* l_pNode = e.m_pNode;
    switch (e.m_nStep) {
    case 2:
        if (t != TOKEN_LEFT_PARENTHESIS) {
            return SCRIPT_ERROR_CALL_MISSING_LEFT_PARENTHESIS;
        }
        PushStackEntry(RULE_STATEMENT, 2, 3, l_pNode);
        PushStackEntry(RULE_ARGUMENT_LIST, 0, 0);
        return kParseConsumed;
    case 3:
        if (t != TOKEN_RIGHT_PARENTHESIS) {
            return SCRIPT_ERROR_CALL_MISSING_RIGHT_PARENTHESIS;
        }
        l_pNode->m_pLeft = e.m_pReturnTree;
        // The arguments hang left of the call and the name right of it, as in calls used as
        // values.
        PushStackEntry(RULE_STATEMENT, 2, 4, l_pNode);
        return kParseConsumed;
    case 4:
        if (t != TOKEN_SEMICOLON) {
            return SCRIPT_ERROR_MISSING_SEMICOLON;
        }
        SetStackReturnTree(l_pNode);
        return kParseConsumed;
    default:
        return SCRIPT_ERROR_SYNTAX;
    }
}

// "if" "(" condition ")" statement [ "else" statement ]
int32_t CScriptCompiler::ParseIfStatement(const CScriptParseStackEntry& e)
{
    const int32_t t = m_nTokenStatus;
    CScriptParseTreeNode* l_pNode = e.m_pNode;
    CScriptParseTreeNode* l_pReturn = e.m_pReturnTree;
    switch (e.m_nStep) {
    case 2: {
        if (t != TOKEN_LEFT_PARENTHESIS) {
            return SCRIPT_ERROR_MISSING_LEFT_PARENTHESIS;
        }
        // The node has a fixed frame: the condition goes under IF_CONDITION on the left, and the
        // two branches go left and right under IF_CHOICE. The parts are filled in as they are
        // read, so the frame exists before any of them.
        CScriptParseTreeNode* l_pIf =
            CreateNode(NODE_IF, CreateNode(NODE_IF_CONDITION), CreateNode(NODE_IF_CHOICE));
        PushStackEntry(RULE_STATEMENT, 3, 3, l_pIf);
        PushStackEntry(RULE_CONDITION, 0, 0);
        return kParseConsumed;
    }
    case 3:
        if (t != TOKEN_RIGHT_PARENTHESIS) {
            return SCRIPT_ERROR_MISSING_RIGHT_PARENTHESIS;
        }
        l_pNode->m_pLeft->m_pLeft = l_pReturn;
        PushStackEntry(RULE_STATEMENT, 3, 5, l_pNode);
        PushStackEntry(RULE_STATEMENT, 0, 0);
        return kParseConsumed;
    case 5: {
        // "if (x) ;" arrives here with a null body and is refused.
        if (l_pReturn == nullptr) {
            return SCRIPT_ERROR_EMPTY_IF_BODY;
        }
        CScriptParseTreeNode* l_pChoice = l_pNode->m_pRight;
        l_pChoice->m_pLeft = WrapBody(l_pReturn);
        // This entry sees the token after the body. In "if (a) if (b) x; else y;" the inner if's
        // entry lies on top and takes the "else", so it belongs to the nearest if. Any other token
        // ends the statement and is passed on.
        if (t == TOKEN_KEYWORD_ELSE) {
            // The choice node moves to the line on which the "else" stands.
            l_pChoice->m_nLine = m_nLines;
            PushStackEntry(RULE_STATEMENT, 3, 7, l_pNode);
            PushStackEntry(RULE_STATEMENT, 0, 0);
            return kParseConsumed;
        }
        SetStackReturnTree(l_pNode);
        return kParsePass;
    }
    case 7:
        if (l_pReturn == nullptr) {
            return SCRIPT_ERROR_EMPTY_ELSE_BODY;
        }
        l_pNode->m_pRight->m_pRight = WrapBody(l_pReturn);
        SetStackReturnTree(l_pNode);
        return kParsePass;
    default:
        return SCRIPT_ERROR_SYNTAX;
    }
}

// "switch" "(" condition ")" statement
int32_t CScriptCompiler::ParseSwitchStatement(const CScriptParseStackEntry& e)
{
    const int32_t t = m_nTokenStatus;
    CScriptParseTreeNode* l_pNode = e.m_pNode;
    switch (e.m_nStep) {
    case 2:
        if (t != TOKEN_LEFT_PARENTHESIS) {
            return SCRIPT_ERROR_MISSING_LEFT_PARENTHESIS;
        }
        PushStackEntry(RULE_STATEMENT, 5, 4, l_pNode);
        PushStackEntry(RULE_CONDITION, 0, 0);
        return kParseConsumed;
    case 4:
        if (t != TOKEN_RIGHT_PARENTHESIS) {
            return SCRIPT_ERROR_MISSING_RIGHT_PARENTHESIS;
        }
        // The switch keeps its expression under SWITCH_CONDITION and its whole body under one
        // control item, whatever kind of statement the body is. Case and default labels are
        // ordinary statements inside that body.
        l_pNode->m_pLeft = CreateNode(NODE_SWITCH_CONDITION, e.m_pReturnTree, nullptr);
        l_pNode->m_pRight = CreateNode(NODE_CONTROL_ITEM);
        PushStackEntry(RULE_STATEMENT, 5, 5, l_pNode);
        PushStackEntry(RULE_STATEMENT, 0, 0);
        return kParseConsumed;
    case 5:
        if (e.m_pReturnTree == nullptr) {
            return SCRIPT_ERROR_EMPTY_SWITCH_BODY;
        }
        l_pNode->m_pRight->m_pLeft = e.m_pReturnTree;
        SetStackReturnTree(l_pNode);
        return kParsePass;
    default:
        return SCRIPT_ERROR_SYNTAX;
    }
}

// "return" [ value ] ";"
int32_t CScriptCompiler::ParseReturnStatement(const CScriptParseStackEntry& e)
{
    const int32_t t = m_nTokenStatus;
    CScriptParseTreeNode* l_pNode = e.m_pNode;
    switch (e.m_nStep) {
    case 2:
        // A return without a value leaves the node's right child empty; with one, step 3 puts the
        // value there.
        if (t == TOKEN_SEMICOLON) {
            SetStackReturnTree(l_pNode);
            return kParseConsumed;
        }
        PushStackEntry(RULE_STATEMENT, 6, 3, l_pNode);
        return ParseValue({RULE_VALUE, 0, 0, nullptr, nullptr});
    case 3:
        if (t != TOKEN_SEMICOLON) {
            return SCRIPT_ERROR_RETURN_MISSING_SEMICOLON;
        }
        l_pNode->m_pRight = e.m_pReturnTree;
        SetStackReturnTree(l_pNode);
        return kParseConsumed;
    default:
        return SCRIPT_ERROR_SYNTAX;
    }
}

// "while" "(" condition ")" statement
int32_t CScriptCompiler::ParseWhileStatement(const CScriptParseStackEntry& e)
{
    const int32_t t = m_nTokenStatus;
    CScriptParseTreeNode* l_pNode = e.m_pNode;
    CScriptParseTreeNode* l_pReturn = e.m_pReturnTree;
    switch (e.m_nStep) {
    case 2:
        if (t != TOKEN_LEFT_PARENTHESIS) {
            return SCRIPT_ERROR_MISSING_LEFT_PARENTHESIS;
        }
        PushStackEntry(RULE_STATEMENT, 7, 3, CreateNode(NODE_WHILE));
        PushStackEntry(RULE_CONDITION, 0, 0);
        return kParseConsumed;
    case 3:
        if (t == TOKEN_RIGHT_PARENTHESIS) {
            l_pNode->m_pLeft = CreateNode(NODE_LOOP_CONDITION, l_pReturn, nullptr);
            l_pNode->m_pRight = CreateNode(NODE_LOOP_BODY);
            PushStackEntry(RULE_STATEMENT, 7, 5, l_pNode);
            PushStackEntry(RULE_STATEMENT, 0, 0);
            return kParseConsumed;
        }
        // For "while (foo(1))" with an unknown foo, the condition ends after foo and the "("
        // arrives here. Naming foo says more than reporting a missing ")" would.
        if (t == TOKEN_LEFT_PARENTHESIS && PlainVariable(l_pReturn) != nullptr) {
            return UnknownIdentifier(PlainVariable(l_pReturn));
        }
        return SCRIPT_ERROR_MISSING_RIGHT_PARENTHESIS;
    case 5: {
        if (l_pReturn == nullptr) {
            return SCRIPT_ERROR_EMPTY_LOOP_BODY;
        }
        CScriptParseTreeNode* l_pBody = WrapBody(l_pReturn);
        // The continue point is the item that follows the body's item, so it comes after all of
        // the body's statements and still inside the loop.
        l_pBody->m_pRight = CreateNode(NODE_CONTROL_ITEM, CreateNode(NODE_CONTINUE_POINT), nullptr);
        l_pNode->m_pRight->m_pLeft = l_pBody;
        SetStackReturnTree(l_pNode);
        return kParsePass;
    }
    default:
        return SCRIPT_ERROR_SYNTAX;
    }
}

// "do" statement "while" "(" condition ")" ";"
int32_t CScriptCompiler::ParseDoStatement(const CScriptParseStackEntry& e)
{
    const int32_t t = m_nTokenStatus;
    CScriptParseTreeNode* l_pNode = e.m_pNode;
    switch (e.m_nStep) {
    case 2:
        // The missing "while" is reported before the empty body, so "do ;" followed by something
        // else gets the former error.
        if (t != TOKEN_KEYWORD_WHILE) {
            return SCRIPT_ERROR_DO_WITHOUT_WHILE;
        }
        if (e.m_pReturnTree == nullptr) {
            return SCRIPT_ERROR_EMPTY_LOOP_BODY;  // "do ; while" has no body to run
        }
        PushStackEntry(RULE_STATEMENT, 8, 3,
                       CreateNode(NODE_DO_WHILE, WrapBody(e.m_pReturnTree), CreateNode(NODE_DO_CONDITION)));
        return kParseConsumed;
    case 3:
        if (t != TOKEN_LEFT_PARENTHESIS) {
            return SCRIPT_ERROR_MISSING_LEFT_PARENTHESIS;
        }
        PushStackEntry(RULE_STATEMENT, 8, 5, l_pNode);
        PushStackEntry(RULE_CONDITION, 0, 0);
        return kParseConsumed;
    case 5:
        if (t != TOKEN_RIGHT_PARENTHESIS) {
            return SCRIPT_ERROR_MISSING_RIGHT_PARENTHESIS;
        }
        l_pNode->m_pRight->m_pLeft = e.m_pReturnTree;
        PushStackEntry(RULE_STATEMENT, 8, 6, l_pNode);
        return kParseConsumed;
    case 6:
        if (t != TOKEN_SEMICOLON) {
            return SCRIPT_ERROR_MISSING_SEMICOLON;
        }
        SetStackReturnTree(l_pNode);
        return kParseConsumed;
    default:
        return SCRIPT_ERROR_SYNTAX;
    }
}

// "for" "(" [ condition ] ";" [ condition ] ";" [ condition ] ")" statement
// NODE_FOR over the initialiser's item, which is followed by the loop:
//   FOR.left = item(init) -> .right = control-item(WHILE)
//   WHILE.left = LOOP_CONDITION; WHILE.right = LOOP_BODY
//   LOOP_BODY.left = item(body); LOOP_BODY.right = control-item(CONTINUE_POINT) -> .right = item(step)
int32_t CScriptCompiler::ParseForStatement(const CScriptParseStackEntry& e)
{
    const int32_t t = m_nTokenStatus;
    CScriptParseTreeNode* l_pNode = e.m_pNode;
    CScriptParseTreeNode* l_pReturn = e.m_pReturnTree;
    // The complete frame is built at the "(", with empty items for the initialiser, the condition,
    // the step and the body. The later steps only fill in what is present, so for "for (;;)" the
    // steps run 3, 5, 7, 9 and the initialiser's and step's items stay empty.
    if (e.m_nStep == 2) {
        if (t != TOKEN_LEFT_PARENTHESIS) {
            return SCRIPT_ERROR_MISSING_LEFT_PARENTHESIS;
        }
        CScriptParseTreeNode* l_pStep = CreateNode(NODE_STATEMENT_ITEM);
        CScriptParseTreeNode* l_pContinue = CreateNode(NODE_CONTROL_ITEM, CreateNode(NODE_CONTINUE_POINT), l_pStep);
        CScriptParseTreeNode* l_pBody =
            CreateNode(NODE_LOOP_BODY, CreateNode(NODE_STATEMENT_ITEM), l_pContinue);
        CScriptParseTreeNode* l_pWhile = CreateNode(NODE_WHILE, CreateNode(NODE_LOOP_CONDITION), l_pBody);
        CScriptParseTreeNode* l_pInit = CreateNode(NODE_STATEMENT_ITEM, nullptr, CreateNode(NODE_CONTROL_ITEM, l_pWhile, nullptr));
        PushStackEntry(RULE_STATEMENT, 9, 3, CreateNode(NODE_FOR, l_pInit, nullptr));
        return kParseConsumed;
    }

    // The parts of the loop, found from its node as built above.
    CScriptParseTreeNode* l_pInit = l_pNode->m_pLeft;
    // These links hold for each later step because step 2 pushed a node with this exact frame.
    // Note that l_pBody is the item inside the loop body here, not the LOOP_BODY node that had
    // that name in step 2.
    CScriptParseTreeNode* l_pWhile = l_pInit->m_pRight->m_pLeft;
    CScriptParseTreeNode* l_pCondition = l_pWhile->m_pLeft;
    CScriptParseTreeNode* l_pBody = l_pWhile->m_pRight->m_pLeft;
    CScriptParseTreeNode* l_pStep = l_pWhile->m_pRight->m_pRight->m_pRight;
    switch (e.m_nStep) {
    case 3:
        if (t == TOKEN_SEMICOLON) {
            PushStackEntry(RULE_STATEMENT, 9, 5, l_pNode);
            return kParseConsumed;
        }
        PushStackEntry(RULE_STATEMENT, 9, 4, l_pNode);
        return ParseCondition({RULE_CONDITION, 0, 0, nullptr, nullptr});
    case 4:
        if (t != TOKEN_SEMICOLON) {
            return SCRIPT_ERROR_MISSING_SEMICOLON;
        }
        l_pInit->m_pLeft = l_pReturn;
        PushStackEntry(RULE_STATEMENT, 9, 5, l_pNode);
        return kParseConsumed;
    case 5:
        if (t == TOKEN_SEMICOLON) {
            // No condition: the loop runs while the constant 1 holds.
            CScriptParseTreeNode* l_pOne = CreateNode(NODE_CONSTANT_INT);
            // The constant gets the same two wrappers as a condition that was read from the text,
            // so the loop's condition has one shape whether or not it was written.
            l_pOne->m_nIntegerData = 1;
            l_pCondition->m_pLeft =
                CreateNode(NODE_INTEGER_EXPRESSION, CreateNode(NODE_VALUE_EXPRESSION, l_pOne, nullptr), nullptr);
            PushStackEntry(RULE_STATEMENT, 9, 7, l_pNode);
            return kParseConsumed;
        }
        PushStackEntry(RULE_STATEMENT, 9, 6, l_pNode);
        return ParseCondition({RULE_CONDITION, 0, 0, nullptr, nullptr});
    case 6:
        if (t != TOKEN_SEMICOLON) {
            return SCRIPT_ERROR_MISSING_SEMICOLON;
        }
        l_pCondition->m_pLeft = l_pReturn;
        PushStackEntry(RULE_STATEMENT, 9, 7, l_pNode);
        return kParseConsumed;
    // Step 7 runs at the token after the second ";". A ")" there means that there is no step
    // expression, and the body follows at step 9.
    case 7:
        if (t == TOKEN_RIGHT_PARENTHESIS) {
            PushStackEntry(RULE_STATEMENT, 9, 9, l_pNode);
            return kParseConsumed;
        }
        PushStackEntry(RULE_STATEMENT, 9, 8, l_pNode);
        return ParseCondition({RULE_CONDITION, 0, 0, nullptr, nullptr});
    case 8:
        if (t != TOKEN_RIGHT_PARENTHESIS) {
            return SCRIPT_ERROR_MISSING_SEMICOLON;
        }
        l_pStep->m_pLeft = l_pReturn;
        PushStackEntry(RULE_STATEMENT, 9, 9, l_pNode);
        return kParseConsumed;
    case 9:
        // The ")" has been used already, so the body begins at the current token and its rule is
        // called directly.
        PushStackEntry(RULE_STATEMENT, 9, 10, l_pNode);
        return ParseStatement({RULE_STATEMENT, 0, 0, nullptr, nullptr});
    case 10:
        if (l_pReturn == nullptr) {
            return SCRIPT_ERROR_EMPTY_FOR_BODY;
        }
        l_pBody->m_pLeft = l_pReturn;
        // The body's item was made with the frame, so WrapBody cannot be used; the same
        // distinction is made by changing the item's kind or copying the statement's line.
        switch (l_pReturn->m_nKind) {
        case NODE_COMPOUND_STATEMENT:
        case NODE_IF:
        case NODE_WHILE:
        case NODE_DO_WHILE:
        case NODE_SWITCH:
        case NODE_FOR:
            l_pBody->m_nKind = NODE_CONTROL_ITEM;
            break;
        default:
            l_pBody->m_nLine = l_pReturn->m_nLine;
            break;
        }
        SetStackReturnTree(l_pNode);
        return kParsePass;
    default:
        return SCRIPT_ERROR_SYNTAX;
    }
}

// type variable-list ";"
int32_t CScriptCompiler::ParseDeclarationStatement(const CScriptParseStackEntry& e)
{
    switch (e.m_nStep) {
    case 2: {
        // A declaration statement returns a statement list of its own, because one line can give
        // several items: "int a = 1, b;" becomes the declaration of a, the assignment to a and the
        // declaration of b. The list node waits as (10, 3) while the variable list extends the
        // chain behind the first item.
        CScriptParseTreeNode* l_pItem =
            CreateNode(NODE_STATEMENT_ITEM, CreateNode(NODE_VARIABLE_DECLARATION, e.m_pReturnTree, nullptr), nullptr);
        PushStackEntry(RULE_STATEMENT, 10, 3, CreateNode(NODE_STATEMENT_LIST, l_pItem, nullptr));
        return ParseVariableList({RULE_VARIABLE_LIST, 0, 0, l_pItem, nullptr});
    }
    case 3:
        if (m_nTokenStatus != TOKEN_SEMICOLON) {
            return SCRIPT_ERROR_MISSING_SEMICOLON;
        }
        SetStackReturnTree(e.m_pNode);
        return kParseConsumed;
    default:
        return SCRIPT_ERROR_SYNTAX;
    }
}

// expression ";"
int32_t CScriptCompiler::ParseExpressionStatement(const CScriptParseStackEntry& e)
{
    if (e.m_nStep != 2) {
        return SCRIPT_ERROR_SYNTAX;
    }
    const int32_t t = m_nTokenStatus;
    if (t == TOKEN_SEMICOLON) {
        SetStackReturnTree(e.m_pReturnTree);
        return kParseConsumed;
    }
    // "foo(1);" with an unknown foo is read as the expression foo followed by "(", so the name is
    // reported. After any other expression the "(" counts as a missing semicolon.
    if (t == TOKEN_LEFT_PARENTHESIS && PlainVariable(e.m_pReturnTree) != nullptr) {
        return UnknownIdentifier(PlainVariable(e.m_pReturnTree));
    }
    return SCRIPT_ERROR_MISSING_SEMICOLON;
}

// "default" ":" | "case" conditional ":" | "break" ";" | "continue" ";"
int32_t CScriptCompiler::ParseLabelOrJumpStatement(const CScriptParseStackEntry& e)
{
    const int32_t t = m_nTokenStatus;
    CScriptParseTreeNode* l_pNode = e.m_pNode;
    // Alternative and step are joined into one number: alternative 12 at step 2 is 1202, a default
    // label waiting for its colon. Steps stay below 100, so two pairs cannot share a number.
    switch (e.m_nAlternative * 100 + e.m_nStep) {
    case 1202:
        if (t != TOKEN_COLON) {
            return SCRIPT_ERROR_DEFAULT_MISSING_COLON;
        }
        SetStackReturnTree(l_pNode);
        return kParseConsumed;
    case 1303:
        if (t != TOKEN_COLON) {
            return SCRIPT_ERROR_CASE_MISSING_COLON;
        }
        l_pNode->m_pLeft = e.m_pReturnTree;
        SetStackReturnTree(l_pNode);
        return kParseConsumed;
    case 1402:
    case 1502:
        if (t != TOKEN_SEMICOLON) {
            return SCRIPT_ERROR_JUMP_MISSING_SEMICOLON;
        }
        SetStackReturnTree(l_pNode);
        return kParseConsumed;
    default:
        return SCRIPT_ERROR_SYNTAX;
    }
}

// return-type -> "void" | type
int32_t CScriptCompiler::ParseReturnType(const CScriptParseStackEntry& /*e*/)
{
    // "void" is accepted at this place only. Everything else goes to ParseType, which also lets
    // "const" through, so a declaration that begins with "const" takes this path.
    if (m_nTokenStatus == TOKEN_KEYWORD_VOID) {
        SetStackReturnTree(CreateNode(NODE_TYPE_VOID));
        return kParseConsumed;
    }
    return ParseType({RULE_TYPE, 0, 0, nullptr, nullptr});
}

// type -> [ "const" ] ( "int" | "float" | "string" )
//       | "object" | "vector" | "struct" identifier | engine-structure
int32_t CScriptCompiler::ParseType(const CScriptParseStackEntry& e)
{
    const int32_t t = m_nTokenStatus;
    CScriptParseTreeNode* l_pNode = e.m_pNode;
    // Step (5, 1) reads the name after "struct" into the type node that was made at the keyword.
    if (e.m_nAlternative == 5 && e.m_nStep == 1) {
        if (t != TOKEN_IDENTIFIER) {
            return SCRIPT_ERROR_TYPE_EXPECTED;
        }
        l_pNode->m_psStringData = m_cNodeTexts.Intern(m_pTokenText, m_nTokenCharacters);
        SetStackReturnTree(l_pNode);
        return kParseConsumed;
    }
    if (e.m_nAlternative != 0 || e.m_nStep != 0) {
        return SCRIPT_ERROR_SYNTAX;
    }
    CScriptParseTreeNode* l_pConst = l_pNode;
    // A node on the starting entry means that "const" has just been read. Only three types may
    // follow it, so "const vector" fails here, and so does a second "const".
    if (l_pConst != nullptr && t != TOKEN_KEYWORD_INT && t != TOKEN_KEYWORD_FLOAT && t != TOKEN_KEYWORD_STRING) {
        return SCRIPT_ERROR_CONST_TYPE;
    }
    if (t == TOKEN_KEYWORD_CONST) {
        PushStackEntry(RULE_TYPE, 0, 0, CreateNode(NODE_CONST));
        return kParseConsumed;
    }
    if (t == TOKEN_KEYWORD_VECTOR) {
        // A vector is represented as a structure type named "vector", so it shares the node kind
        // and the name handling of structures; the 6 is the length of that name.
        CScriptParseTreeNode* l_pType = CreateNode(NODE_TYPE_STRUCT);
        l_pType->m_psStringData = m_cNodeTexts.Intern("vector", 6);
        SetStackReturnTree(l_pType);
        return kParseConsumed;
    }
    if (t == TOKEN_KEYWORD_STRUCT) {
        PushStackEntry(RULE_TYPE, 5, 1, CreateNode(NODE_TYPE_STRUCT));
        return kParseConsumed;
    }
    int32_t l_nKind = -1;
    if (t >= TOKEN_KEYWORD_INT && t <= TOKEN_KEYWORD_OBJECT) {
        // Kinds are found by offset: the token that comes k places after "int" gives the node kind
        // k places after NODE_TYPE_INT. The tokens from int to object and the node kinds must
        // therefore stay in the same order, and the same goes for the engine structures below.
        l_nKind = NODE_TYPE_INT + (t - TOKEN_KEYWORD_INT);
    } else if (IsEngineStructureTypeToken(t)) {
        l_nKind = NODE_TYPE_ENGINE_STRUCTURE_0 + (t - TOKEN_ENGINE_STRUCTURE_0);
    } else {
        return SCRIPT_ERROR_TYPE_EXPECTED;
    }
    CScriptParseTreeNode* l_pType = CreateNode(l_nKind);
    if (l_pConst != nullptr) {
        l_pConst->m_pLeft = l_pType;
        SetStackReturnTree(l_pConst);
    } else {
        SetStackReturnTree(l_pType);
    }
    return kParseConsumed;
}

// variable-list -> identifier [ "=" value ] variable-separator
int32_t CScriptCompiler::ParseVariableList(const CScriptParseStackEntry& e)
{
    const int32_t t = m_nTokenStatus;
    CScriptParseTreeNode* l_pItem = e.m_pNode;
    CScriptParseTreeNode* l_pDeclaration = l_pItem->m_pLeft;
    if (e.m_nAlternative == 0 && e.m_nStep == 0) {
        if (t != TOKEN_IDENTIFIER) {
            return SCRIPT_ERROR_IDENTIFIER_EXPECTED;
        }
        l_pDeclaration->m_pRight = CreateNode(NODE_VARIABLE_LIST, CreateNamedNode(NODE_VARIABLE), nullptr);
        PushStackEntry(RULE_VARIABLE_LIST, 1, 2, l_pItem);
        return kParseConsumed;
    }
    if (e.m_nAlternative == 1 && e.m_nStep == 2) {
        if (t == TOKEN_ASSIGN) {
            // The initialiser is an assignment to the variable, in an item after the declaration.
            const CScriptParseTreeNode* l_pNamed = l_pDeclaration->m_pRight->m_pLeft;
            CScriptParseTreeNode* l_pTarget = CreateNode(NODE_VARIABLE);
            // The target is a second node for the same variable that shares the name's stored
            // text. For "int a = 1" the declaration's item is followed by an item with an
            // assignment: the value on its left, a on its right.
            l_pTarget->m_psStringData = l_pNamed->m_psStringData;
            CScriptParseTreeNode* l_pAssignment = CreateNode(NODE_ASSIGNMENT, nullptr, l_pTarget);
            CScriptParseTreeNode* l_pInitialiser = CreateNode(NODE_STATEMENT_ITEM, l_pAssignment, nullptr);
            l_pInitialiser->m_nLine = l_pDeclaration->m_nLine;
            l_pItem->m_pRight = l_pInitialiser;
            PushStackEntry(RULE_VARIABLE_LIST, 2, 2, l_pItem);
            PushStackEntry(RULE_VALUE, 0, 0);
            return kParseConsumed;
        }
        return ParseVariableSeparator({RULE_VARIABLE_SEPARATOR, 0, 0, l_pItem, nullptr});
    }
    if (e.m_nAlternative == 2 && e.m_nStep == 2) {
        // From the declaration's item, right is the initialiser's item, its left is the
        // assignment, and the assignment's left is the place for the value.
        l_pItem->m_pRight->m_pLeft->m_pLeft = e.m_pReturnTree;
        return ParseVariableSeparator({RULE_VARIABLE_SEPARATOR, 0, 0, l_pItem, nullptr});
    }
    return SCRIPT_ERROR_SYNTAX;
}

// variable-separator -> ";" | "," variable-list       (each name gets a declaration of its own)
int32_t CScriptCompiler::ParseVariableSeparator(const CScriptParseStackEntry& e)
{
    const int32_t t = m_nTokenStatus;
    CScriptParseTreeNode* l_pItem = e.m_pNode;
    if (t == TOKEN_SEMICOLON) {
        SetStackReturnTree(l_pItem);
        return kParsePass;
    }
    if (t != TOKEN_COMMA) {
        return SCRIPT_ERROR_IDENTIFIER_EXPECTED;
    }
    const CScriptParseTreeNode* l_pType = l_pItem->m_pLeft->m_pLeft;
    // Every name has its own copy of the type node, because a node can hang in only one place of
    // the tree. A structure type needs its name carried over too.
    CScriptParseTreeNode* l_pNewType = CreateNode(l_pType != nullptr ? static_cast<int32_t>(l_pType->m_nKind) : static_cast<int32_t>(NODE_COMPOUND_STATEMENT));
    if (l_pType != nullptr && l_pType->m_nKind == NODE_TYPE_STRUCT && l_pType->m_psStringData != nullptr) {
        l_pNewType->m_psStringData = l_pType->m_psStringData;
    }
    CScriptParseTreeNode* l_pNewItem =
        CreateNode(NODE_STATEMENT_ITEM, CreateNode(NODE_VARIABLE_DECLARATION, l_pNewType, nullptr), nullptr);
    l_pNewItem->m_nLine = l_pItem->m_nLine;
    // The new item goes behind the initialiser's item if there is one, else behind the
    // declaration. In "int a = 1, b" it follows the assignment to a; linking it to a's item
    // directly would drop that assignment.
    CScriptParseTreeNode* l_pAfter = l_pItem->m_pRight != nullptr ? l_pItem->m_pRight : l_pItem;
    l_pAfter->m_pRight = l_pNewItem;
    PushStackEntry(RULE_VARIABLE_LIST, 0, 0, l_pNewItem);
    return kParseConsumed;
}

// argument-list -> [ value { "," value } ]
int32_t CScriptCompiler::ParseArgumentList(const CScriptParseStackEntry& e)
{
    const int32_t t = m_nTokenStatus;
    if (e.m_nAlternative == 0 && e.m_nStep == 0) {
        if (t == TOKEN_RIGHT_BRACE) {
            return SCRIPT_ERROR_SYNTAX;
        }
        if (t == TOKEN_RIGHT_PARENTHESIS) {
            return kParsePass;
        }
        PushStackEntry(RULE_ARGUMENT_LIST, 2, 1);
        return ParseValue({RULE_VALUE, 0, 0, nullptr, nullptr});
    }
    if (e.m_nAlternative == 2 && e.m_nStep == 1) {
        CScriptParseTreeNode* l_pArgument = CreateNode(NODE_ARGUMENT, nullptr, e.m_pReturnTree);
        PushStackEntry(RULE_ARGUMENT_LIST, 2, 2, l_pArgument);
        return ParseArgumentSeparator({RULE_ARGUMENT_SEPARATOR, 0, 0, l_pArgument, nullptr});
    }
    if (e.m_nAlternative == 2 && e.m_nStep == 2) {
        e.m_pNode->m_pLeft = e.m_pReturnTree;
        SetStackReturnTree(e.m_pNode);
        return kParsePass;
    }
    return SCRIPT_ERROR_SYNTAX;
}

// argument-separator -> ")" | "," value argument-separator
// The separator's entry holds the argument before it, so that "Foo(" after an unknown name can
// name it.
int32_t CScriptCompiler::ParseArgumentSeparator(const CScriptParseStackEntry& e)
{
    const int32_t t = m_nTokenStatus;
    if (e.m_nAlternative == 0 && e.m_nStep == 0) {
        if (t == TOKEN_RIGHT_PARENTHESIS) {
            SetStackReturnTree(nullptr);
            return kParsePass;
        }
        if (t == TOKEN_COMMA) {
            // After a comma a value is required: the value's entry is on top and gets the next
            // token, so "f(1, )" fails inside it.
            PushStackEntry(RULE_ARGUMENT_SEPARATOR, 2, 2);
            PushStackEntry(RULE_VALUE, 0, 0);
            return kParseConsumed;
        }
        // For "f(foo(1))" with an unknown foo, foo is read as the argument and the "(" reaches
        // this test, which can name it because the entry carries that argument.
        if (t == TOKEN_LEFT_PARENTHESIS && e.m_pNode != nullptr && PlainVariable(e.m_pNode->m_pRight) != nullptr) {
            return UnknownIdentifier(PlainVariable(e.m_pNode->m_pRight));
        }
        return SCRIPT_ERROR_SYNTAX;
    }
    if (e.m_nAlternative == 2 && e.m_nStep == 2) {
        CScriptParseTreeNode* l_pArgument = CreateNode(NODE_ARGUMENT, nullptr, e.m_pReturnTree);
        PushStackEntry(RULE_ARGUMENT_SEPARATOR, 2, 3, l_pArgument);
        return ParseArgumentSeparator({RULE_ARGUMENT_SEPARATOR, 0, 0, l_pArgument, nullptr});
    }
    if (e.m_nAlternative == 2 && e.m_nStep == 3) {
        e.m_pNode->m_pLeft = e.m_pReturnTree;
        SetStackReturnTree(e.m_pNode);
        return kParsePass;
    }
    return SCRIPT_ERROR_SYNTAX;
}

// condition -> value                   (an integer expression over the value)
int32_t CScriptCompiler::ParseCondition(const CScriptParseStackEntry& e)
{
    if (e.m_nAlternative == 0 && e.m_nStep == 0 && m_nDescentDepth < kMaxDescentDepth) {
        return DescendFromStack(RULE_CONDITION);
    }
    if (e.m_nAlternative == 0 && e.m_nStep == 0) {
        // Stands for CONDITION (1, 1), VALUE (1, 1), ASSIGNMENT (1, 1), CONDITIONAL (1, 1) and the levels.
        PushStackEntry(RULE_OPERAND_TAIL, 4, 0);
        return ParseFirstOperand();
    }
    // Step (1, 1) is reached when the tail had to put its entries back, for example for "a + b".
    // The value has been wrapped by its own entry by then, so only the outer wrapper is added.
    SetStackReturnTree(CreateNode(NODE_INTEGER_EXPRESSION, e.m_pReturnTree, nullptr));
    return kParsePass;
}

// value -> expression                  (a value expression over the expression)
int32_t CScriptCompiler::ParseValue(const CScriptParseStackEntry& e)
{
    if (e.m_nAlternative == 0 && e.m_nStep == 0 && m_nDescentDepth < kMaxDescentDepth) {
        return DescendFromStack(RULE_VALUE);
    }
    if (e.m_nAlternative == 0 && e.m_nStep == 0) {
        // Stands for VALUE (1, 1), ASSIGNMENT (1, 1), CONDITIONAL (1, 1) and the levels.
        PushStackEntry(RULE_OPERAND_TAIL, 3, 0);
        return ParseFirstOperand();
    }
    SetStackReturnTree(CreateNode(NODE_VALUE_EXPRESSION, e.m_pReturnTree, nullptr));
    return kParsePass;
}

// expression -> assignment
int32_t CScriptCompiler::ParseExpression(const CScriptParseStackEntry& /*e*/)
{
    if (m_nDescentDepth < kMaxDescentDepth) {
        return DescendFromStack(RULE_EXPRESSION);
    }
    return ParseAssignment({RULE_ASSIGNMENT, 0, 0, nullptr, nullptr});
}

// assignment -> unary-level-operand [ assignment-operator conditional ]
// The right-hand side is a conditional, so a = b = c is no chain.
int32_t CScriptCompiler::ParseAssignment(const CScriptParseStackEntry& e)
{
    const int32_t t = m_nTokenStatus;
    if (e.m_nAlternative == 0 && e.m_nStep == 0) {
        // Stands for ASSIGNMENT (1, 1), CONDITIONAL (1, 1) and every binary level.
        PushStackEntry(RULE_OPERAND_TAIL, 2, 0);
        return ParseFirstOperand();
    }
    // The operand has been read in full and the current token decides. Without an assignment
    // operator the tree goes on unchanged, so this rule leaves no trace for plain expressions.
    if (e.m_nAlternative == 1 && e.m_nStep == 1) {
        const AssignmentOperator* l_pOperator = FindAssignmentOperator(t);
        if (l_pOperator == nullptr) {
            SetStackReturnTree(e.m_pReturnTree);
            return kParsePass;
        }
        if (IsInvalidAssignmentTarget(e.m_pReturnTree)) {
            return SCRIPT_ERROR_INVALID_ASSIGNMENT_TARGET;
        }
        CScriptParseTreeNode* l_pAssignment = nullptr;
        if (l_pOperator->m_nNode < 0) {
            l_pAssignment = CreateNode(NODE_ASSIGNMENT, nullptr, e.m_pReturnTree);
        } else {
            // a += 1 assigns a + 1 to a: the operator's left is a copy of the target.
            CScriptParseTreeNode* l_pOperation =
                CreateNode(l_pOperator->m_nNode, DuplicateTree(e.m_pReturnTree), nullptr);
            l_pAssignment = CreateNode(NODE_ASSIGNMENT, l_pOperation, e.m_pReturnTree);
        }
        // The code from the table becomes the alternative of the waiting entry, which tells step 3
        // where the source belongs.
        PushStackEntry(RULE_ASSIGNMENT, l_pOperator->m_nCode, 3, l_pAssignment);
        PushStackEntry(RULE_CONDITIONAL, 0, 0);
        return kParseConsumed;
    }
    if (e.m_nAlternative >= 2 && e.m_nAlternative <= 13 && e.m_nStep == 3) {
        // In "a = foo(1)" with an unknown foo, the source ends at foo and the "(" comes here.
        if (t == TOKEN_LEFT_PARENTHESIS && PlainVariable(e.m_pReturnTree) != nullptr) {
            return UnknownIdentifier(PlainVariable(e.m_pReturnTree));
        }
        // Plain "=" has the source directly on the assignment's left. In a compound assignment the
        // left is the operator node, which already has the copied target on its own left, so the
        // source becomes its right operand.
        if (e.m_nAlternative == 2) {
            e.m_pNode->m_pLeft = e.m_pReturnTree;
        } else {
            e.m_pNode->m_pLeft->m_pRight = e.m_pReturnTree;
        }
        SetStackReturnTree(e.m_pNode);
        return kParsePass;
    }
    return SCRIPT_ERROR_SYNTAX;
}

// conditional -> logical-or [ "?" conditional ":" conditional ]
int32_t CScriptCompiler::ParseConditional(const CScriptParseStackEntry& e)
{
    const int32_t t = m_nTokenStatus;
    const int32_t a = e.m_nAlternative;
    const int32_t s = e.m_nStep;
    if (a == 0 && s == 0 && m_nDescentDepth < kMaxDescentDepth) {
        return DescendFromStack(RULE_CONDITIONAL);
    }
    if (a == 0 && s == 0) {
        // Stands for CONDITIONAL (1, 1) and every binary level, logical-or the outermost.
        PushStackEntry(RULE_OPERAND_TAIL, 1, 0);
        return ParseFirstOperand();
    }
    // The operand before a possible "?" is complete. The result is CONDITIONAL with the condition
    // under its left child and the two branches left and right under CONDITIONAL_CHOICE.
    if (a == 1 && s == 1) {
        if (t != TOKEN_QUESTION_MARK) {
            SetStackReturnTree(e.m_pReturnTree);
            return kParsePass;
        }
        CScriptParseTreeNode* l_pConditional =
            CreateNode(NODE_CONDITIONAL, CreateNode(NODE_CONDITIONAL_CONDITION, e.m_pReturnTree, nullptr),
                       CreateNode(NODE_CONDITIONAL_CHOICE));
        PushStackEntry(RULE_CONDITIONAL, 2, 3, l_pConditional);
        PushStackEntry(RULE_CONDITIONAL, 0, 0);
        return kParseConsumed;
    }
    if (a == 2 && s == 3) {
        if (t != TOKEN_COLON) {
            return SCRIPT_ERROR_CONDITIONAL_MISSING_COLON;
        }
        e.m_pNode->m_pRight->m_pLeft = e.m_pReturnTree;
        PushStackEntry(RULE_CONDITIONAL, 2, 5, e.m_pNode);
        // Both branches are conditionals themselves, so "a ? b : c ? d : e" groups as a ? b : (c ?
        // d : e).
        PushStackEntry(RULE_CONDITIONAL, 0, 0);
        return kParseConsumed;
    }
    if (a == 2 && s == 5) {
        e.m_pNode->m_pRight->m_pRight = e.m_pReturnTree;
        SetStackReturnTree(e.m_pNode);
        return kParsePass;
    }
    return SCRIPT_ERROR_SYNTAX;
}

// level(r) -> level(r + 1) { operator(r) level(r + 1) }     for r = logical-or .. multiplicative,
// left-associative; the level above multiplicative is unary.
int32_t CScriptCompiler::ParseBinaryLevel(const CScriptParseStackEntry& e)
{
    const int32_t r = e.m_nRule;
    if (e.m_nAlternative == 0 && e.m_nStep == 0) {
        // Rather than one entry per level, a single one covers all the levels from this one to the
        // tightest; its alternative and step fields hold the two ends of that range.
        PushStackEntry(RULE_OPERATOR_LEVELS, r, RULE_MULTIPLICATIVE);
        return ParseUnary({RULE_UNARY, 0, 0, nullptr, nullptr});
    }
    if (!(e.m_nAlternative == 1 && (e.m_nStep == 1 || e.m_nStep == 3))) {
        return SCRIPT_ERROR_SYNTAX;
    }
    // At step 1 the returned tree is the left operand; at step 3 it is the right operand of the
    // node that the entry carries. If the token is not an operator of this level, the expression
    // of this level is finished and passed on.
    const int32_t l_nOperator = BinaryOperator(r, m_nTokenStatus);
    if (l_nOperator < 0) {
        if (e.m_nStep == 3) {
            e.m_pNode->m_pRight = e.m_pReturnTree;
            SetStackReturnTree(e.m_pNode);
        } else {
            SetStackReturnTree(e.m_pReturnTree);
        }
        return kParsePass;
    }
    CScriptParseTreeNode* l_pLeft = e.m_pReturnTree;
    // The finished operation becomes the left operand of the next one, which makes the level
    // left-associative. For "a - b - c" the second "-" completes a - b and puts it left of the new
    // node, giving (a - b) - c.
    if (e.m_nStep == 3) {
        e.m_pNode->m_pRight = e.m_pReturnTree;
        l_pLeft = e.m_pNode;
    }
    PushStackEntry(r, e.m_nAlternative, 3, CreateNode(l_nOperator, l_pLeft, nullptr));
    // The right operand is read by the next tighter level, so it stops at another operator of
    // level r. For the multiplicative level this is the unary rule, whose number must therefore
    // follow directly.
    PushStackEntry(r + 1, 0, 0);
    return kParseConsumed;
}

// The left operand of the run of levels from the entry's alternative (the outermost) to its step
// (the innermost): the innermost level whose operator comes next takes it and the levels outside
// it wait on; with no operator the operand goes on as it is. The same as one entry per level,
// without the walk through them.
int32_t CScriptCompiler::ParseOperatorLevels(const CScriptParseStackEntry& e)
{
    const int32_t l_nOutermost = e.m_nAlternative;
    const int32_t l_nInnermost = e.m_nStep;
    if (l_nOutermost < RULE_LOGICAL_OR || l_nInnermost > RULE_MULTIPLICATIVE || l_nOutermost > l_nInnermost) {
        return SCRIPT_ERROR_SYNTAX;
    }
    // The token's own level, when it lies in the run, is the innermost one it continues.
    const int32_t r = OperatorLevel(m_nTokenStatus);
    if (r >= l_nOutermost && r <= l_nInnermost) {
        const int32_t l_nOperator = BinaryOperator(r, m_nTokenStatus);
        // For "a + b" in the full range, the additive level takes a, and the levels from
        // logical-or up to the one just outside additive wait beneath as a single range. The
        // multiplicative level is dropped, since the token was not its operator. At the outermost
        // level nothing is left to wait.
        if (r > l_nOutermost) {
            PushStackEntry(RULE_OPERATOR_LEVELS, l_nOutermost, r - 1);
        }
        // The entry starts at step 3, as if its level had already seen its operator, with the
        // operand as the left child.
        PushStackEntry(r, 1, 3, CreateNode(l_nOperator, e.m_pReturnTree, nullptr));
        PushStackEntry(r + 1, 0, 0);
        return kParseConsumed;
    }
    SetStackReturnTree(e.m_pReturnTree);
    return kParsePass;
}

// The first operand under an operand tail (on top of the stack): a unary expression, whose postfix
// rule, where no prefix operator comes first, is the tail's to stand for.
int32_t CScriptCompiler::ParseFirstOperand()
{
    switch (m_nTokenStatus) {
    case TOKEN_MINUS:
    case TOKEN_TILDE:
    case TOKEN_BOOLEAN_NOT:
    case TOKEN_INCREMENT:
    case TOKEN_DECREMENT:
        return ParseUnary({RULE_UNARY, 0, 0, nullptr, nullptr});
    default:
        break;
    }
    // This changes the tail entry that the caller has just pushed, so nothing may be pushed
    // between the two. Step 1 means that the tail must also handle ".", "++" and "--" after the
    // primary; after a prefix operator the step stays 0, because the operand then has a postfix
    // entry of its own.
    m_pSRStack[m_nSRStackTop].m_nStep = 1;
    return ParsePrimary({RULE_PRIMARY, 0, 0, nullptr, nullptr});
}

// The entries an operand tail stands for, outermost first, as far as the one that acts next.
void CScriptCompiler::PushOperandTailEntries(int32_t a_nAlternative, bool a_bAssignment, bool a_bConditional)
{
    // The order of the pushes is the nesting: the condition lies deepest and is reached last. For
    // a value followed by "+" the result is VALUE, ASSIGNMENT, CONDITIONAL, each at (1, 1), and
    // the caller goes on with the operator levels above them.
    if (a_nAlternative >= 4) {
        PushStackEntry(RULE_CONDITION, 1, 1);
    }
    if (a_nAlternative >= 3) {
        PushStackEntry(RULE_VALUE, 1, 1);
    }
    if (a_bAssignment && a_nAlternative >= 2) {
        PushStackEntry(RULE_ASSIGNMENT, 1, 1);
    }
    if (a_bConditional) {
        PushStackEntry(RULE_CONDITIONAL, 1, 1);
    }
}

// The entry after a first operand. An operator puts back the entries it stands for and the levels
// go on as they would have; "?" puts back the ones outside the conditional and goes on in it; an
// assignment operator puts back the ones outside the assignment and goes on in it; any other token
// ends the operand: the value and the condition wrap it and it is passed on.
int32_t CScriptCompiler::ParseOperandTail(const CScriptParseStackEntry& e)
{
    const int32_t a = e.m_nAlternative;
    if (a < 1 || a > 4) {
        return SCRIPT_ERROR_SYNTAX;
    }
    const int32_t t = m_nTokenStatus;
    // This test has to come first, since ".", "++" and "--" bind tighter than every operator
    // below. The call enters the postfix rule after its primary, with the operand as the returned
    // tree.
    if (e.m_nStep == 1 && (t == TOKEN_STRUCTURE_PART || t == TOKEN_INCREMENT || t == TOKEN_DECREMENT)) {
        // The postfix rule acts: the tail waits under it again, for the postfix rule no more.
        PushStackEntry(RULE_OPERAND_TAIL, a, 0);
        return ParsePostfix({RULE_POSTFIX, 1, 2, nullptr, e.m_pReturnTree});
    }
    if (OperatorLevel(t) >= 0) {
        // All the entries are put back, as the operation that starts here may still be followed by
        // "?" or an assignment operator, which the waiting conditional and assignment entries then
        // handle.
        PushOperandTailEntries(a, true, true);
        return ParseOperatorLevels({RULE_OPERATOR_LEVELS, RULE_LOGICAL_OR, RULE_MULTIPLICATIVE, nullptr, e.m_pReturnTree});
    }
    if (t == TOKEN_QUESTION_MARK) {
        PushOperandTailEntries(a, true, false);
        return ParseConditional({RULE_CONDITIONAL, 1, 1, nullptr, e.m_pReturnTree});
    }
    // A conditional ends at an assignment operator. In "a = b = c;" the source b is such a
    // conditional, so the second "=" is passed down to the statement, which expected ";" and
    // fails.
    if (a == 1) {
        SetStackReturnTree(e.m_pReturnTree);
        return kParsePass;
    }
    if (FindAssignmentOperator(t) != nullptr) {
        PushOperandTailEntries(a, false, false);
        return ParseAssignment({RULE_ASSIGNMENT, 1, 1, nullptr, e.m_pReturnTree});
    }
    // The common case, an operand with nothing behind it, adds the wrappers directly, the value
    // inside the condition, and returns one tree without touching the entries it stood for.
    CScriptParseTreeNode* l_pTree = e.m_pReturnTree;
    if (a >= 3) {
        l_pTree = CreateNode(NODE_VALUE_EXPRESSION, l_pTree, nullptr);
    }
    if (a >= 4) {
        l_pTree = CreateNode(NODE_INTEGER_EXPRESSION, l_pTree, nullptr);
    }
    SetStackReturnTree(l_pTree);
    return kParsePass;
}

// unary -> ( "-" | "~" | "!" | "++" | "--" ) postfix | postfix
// The operand of a prefix operator is a postfix expression: - -x needs parentheses.
int32_t CScriptCompiler::ParseUnary(const CScriptParseStackEntry& e)
{
    if (e.m_nAlternative == 0 && e.m_nStep == 0) {
        int32_t l_nAlternative = 6;
        int32_t l_nKind = -1;
        switch (m_nTokenStatus) {
        case TOKEN_MINUS: l_nAlternative = 1; l_nKind = NODE_NEGATE; break;
        case TOKEN_TILDE: l_nAlternative = 2; l_nKind = NODE_ONES_COMPLEMENT; break;
        case TOKEN_BOOLEAN_NOT: l_nAlternative = 3; l_nKind = NODE_LOGICAL_NOT; break;
        case TOKEN_INCREMENT: l_nAlternative = 4; l_nKind = NODE_PRE_INCREMENT; break;
        case TOKEN_DECREMENT: l_nAlternative = 5; l_nKind = NODE_PRE_DECREMENT; break;
        default: break;
        }
        if (l_nKind < 0) {
            // Without an operator the postfix expression is the unary one: an entry that would
            // only hand its tree on is left out, and the postfix rule hands it on itself.
            return ParsePostfix({RULE_POSTFIX, 0, 0, nullptr, nullptr});
        }
        // The operator's node waits for its operand, and all five operators finish alike at step
        // 1. Since the operand is a whole postfix expression, "-a.b" negates the field b of a.
        PushStackEntry(RULE_UNARY, l_nAlternative, 1, CreateNode(l_nKind));
        PushStackEntry(RULE_POSTFIX, 0, 0);
        return kParseConsumed;
    }
    if (e.m_nAlternative >= 1 && e.m_nAlternative <= 5 && e.m_nStep == 1) {
        e.m_pNode->m_pLeft = e.m_pReturnTree;
        SetStackReturnTree(e.m_pNode);
        return kParsePass;
    }
    SetStackReturnTree(e.m_pReturnTree);
    return kParsePass;
}

// postfix -> primary { "." field-name } [ "++" | "--" ]
int32_t CScriptCompiler::ParsePostfix(const CScriptParseStackEntry& e)
{
    const int32_t t = m_nTokenStatus;
    const int32_t a = e.m_nAlternative;
    const int32_t s = e.m_nStep;
    if (a == 0 && s == 0) {
        PushStackEntry(RULE_POSTFIX, 1, 2);
        return ParsePrimary({RULE_PRIMARY, 0, 0, nullptr, nullptr});
    }
    if (a == 2 && s == 3) {
        // The field name is the token's text, whatever kind of token it is; but the end of the
        // file is not a name, and a field name cannot swallow it.
        if (t == TOKEN_END_OF_FILE) {
            return SCRIPT_ERROR_SYNTAX;
        }
        SetStackReturnTree(CreateNamedNode(NODE_VARIABLE));
        return kParseConsumed;
    }
    if (!((a == 1 && s == 2) || (a == 2 && s == 4))) {
        return SCRIPT_ERROR_SYNTAX;
    }
    CScriptParseTreeNode* l_pExpression = e.m_pReturnTree;
    if (a == 2) {
        e.m_pNode->m_pRight = e.m_pReturnTree;  // the pending part takes its field name
        l_pExpression = e.m_pNode;
    }
    if (t == TOKEN_STRUCTURE_PART) {
        PushStackEntry(RULE_POSTFIX, 2, 4, CreateNode(NODE_STRUCTURE_PART, l_pExpression, nullptr));
        // Entry (2, 3) is on top and takes the field's name; the part's entry (2, 4) beneath it
        // receives that name together with the token that follows it.
        PushStackEntry(RULE_POSTFIX, 2, 3);
        return kParseConsumed;
    }
    if (t == TOKEN_INCREMENT || t == TOKEN_DECREMENT) {
        const int32_t l_nKind = t == TOKEN_INCREMENT ? NODE_POST_INCREMENT : NODE_POST_DECREMENT;
        // Nothing is pushed back after "++" or "--", so a postfix expression has at most one of
        // them and no "." can follow it.
        SetStackReturnTree(CreateNode(l_nKind, l_pExpression, nullptr));
        return kParseConsumed;
    }
    SetStackReturnTree(l_pExpression);
    return kParsePass;
}

// primary -> constant | identifier | "(" expression ")" | function "(" argument-list ")"
int32_t CScriptCompiler::ParsePrimary(const CScriptParseStackEntry& e)
{
    const int32_t t = m_nTokenStatus;
    const int32_t a = e.m_nAlternative;
    const int32_t s = e.m_nStep;
    if (a == 0 && s == 0) {
        switch (t) {
        case TOKEN_INTEGER_LITERAL:
        case TOKEN_HEX_INTEGER_LITERAL:
        case TOKEN_FLOAT_LITERAL:
        case TOKEN_STRING_LITERAL:
        case TOKEN_KEYWORD_OBJECT_SELF:
        case TOKEN_KEYWORD_OBJECT_INVALID:
        case TOKEN_LEFT_SQUARE_BRACKET:
            // The constant is the primary expression: no entry of our own to hand its tree on.
            return ParseConstant({RULE_CONSTANT, 0, 0, nullptr, nullptr});
        case TOKEN_IDENTIFIER:
            SetStackReturnTree(CreateNamedNode(NODE_VARIABLE));
            return kParseConsumed;
        case TOKEN_LEFT_PARENTHESIS:
            // Parentheses only group: the expression's tree is handed on as it is at the ")", with
            // no wrapper and no node. It is a full expression, so an assignment may stand inside.
            PushStackEntry(RULE_PRIMARY, 3, 2);
            PushStackEntry(RULE_EXPRESSION, 0, 0);
            return kParseConsumed;
        default:
            break;
        }
        // What remains must be the name of a known function; keywords, operators and closing
        // brackets fail here.
        if (!IsTypedIdentifierToken(t)) {
            return SCRIPT_ERROR_SYNTAX;
        }
        CScriptParseTreeNode* l_pCall = CreateNode(NODE_CALL, nullptr, CreateNamedNode(NODE_CALL_NAME));
        if (t == TOKEN_VOID_IDENTIFIER) {
            // A function without result used as a value is an action argument.
            PushStackEntry(RULE_PRIMARY, 5, 2, CreateNode(NODE_ACTION_ARGUMENT, l_pCall, nullptr));
        } else {
            PushStackEntry(RULE_PRIMARY, 1, 2, l_pCall);
        }
        return kParseConsumed;
    }
    // Alternative and step again form one number: 102 and 103 are the two parentheses of a call,
    // 502 and 503 those of a call wrapped as an action argument.
    switch (a * 100 + s) {
    case 201:
        SetStackReturnTree(e.m_pReturnTree);
        return kParsePass;
    case 302:
        if (t != TOKEN_RIGHT_PARENTHESIS) {
            return SCRIPT_ERROR_SYNTAX;
        }
        SetStackReturnTree(e.m_pReturnTree);
        return kParseConsumed;
    case 102:
    case 502:
        if (t != TOKEN_LEFT_PARENTHESIS) {
            return SCRIPT_ERROR_CALL_MISSING_LEFT_PARENTHESIS;
        }
        PushStackEntry(RULE_PRIMARY, a, 3, e.m_pNode);
        PushStackEntry(RULE_ARGUMENT_LIST, 0, 0);
        return kParseConsumed;
    case 103:
    case 503: {
        if (t != TOKEN_RIGHT_PARENTHESIS) {
            return SCRIPT_ERROR_CALL_MISSING_RIGHT_PARENTHESIS;
        }
        // With the wrapper, the entry's node is the action argument and the call is its left
        // child. The arguments belong to the call in either case, while the wrapper is what gets
        // returned.
        CScriptParseTreeNode* l_pCall = a == 5 ? e.m_pNode->m_pLeft : e.m_pNode;
        l_pCall->m_pLeft = e.m_pReturnTree;
        SetStackReturnTree(e.m_pNode);
        return kParseConsumed;
    }
    default:
        return SCRIPT_ERROR_SYNTAX;
    }
}

// The node of a literal token (a number, a string, OBJECT_SELF or OBJECT_INVALID); nullptr for any
// other token, which makes no node.
__attribute__((always_inline)) inline CScriptParseTreeNode* CScriptCompiler::CreateLiteralNode(int32_t t)
{
    CScriptParseTreeNode* l_pConstant = nullptr;
    switch (t) {
    case TOKEN_INTEGER_LITERAL:
        l_pConstant = CreateNode(NODE_CONSTANT_INT);
        l_pConstant->m_nIntegerData = IntegerLiteralValue(m_pchToken, m_nTokenCharacters);
        break;
    case TOKEN_HEX_INTEGER_LITERAL:
        l_pConstant = CreateNode(NODE_CONSTANT_INT);
        l_pConstant->m_nIntegerData = HexLiteralValue(m_pchToken, m_nTokenCharacters);
        break;
    case TOKEN_FLOAT_LITERAL:
        l_pConstant = CreateNode(NODE_CONSTANT_FLOAT);
        l_pConstant->m_fFloatData = ParseFloatLiteral();
        break;
    case TOKEN_STRING_LITERAL:
        l_pConstant = CreateNamedNode(NODE_CONSTANT_STRING);
        break;
    case TOKEN_KEYWORD_OBJECT_SELF:
    case TOKEN_KEYWORD_OBJECT_INVALID:
        l_pConstant = CreateNode(NODE_CONSTANT_OBJECT);
        // Both object constants share one node kind and are told apart by this number: 0 for
        // OBJECT_SELF, 1 for OBJECT_INVALID.
        l_pConstant->m_nIntegerData = t == TOKEN_KEYWORD_OBJECT_SELF ? 0 : 1;
        break;
    default:
        break;
    }
    return l_pConstant;
}

// constant -> integer | hexadecimal | float | string | "OBJECT_SELF" | "OBJECT_INVALID"
//           | "[" [ float [ "," float [ "," float ] ] ] "]"
int32_t CScriptCompiler::ParseConstant(const CScriptParseStackEntry& e)
{
    const int32_t t = m_nTokenStatus;
    if (e.m_nAlternative == 0 && e.m_nStep == 0) {
        if (t == TOKEN_LEFT_SQUARE_BRACKET) {
            PushStackEntry(RULE_CONSTANT, 6, 2, CreateNode(NODE_CONSTANT_VECTOR));
            return kParseConsumed;
        }
        CScriptParseTreeNode* l_pConstant = CreateLiteralNode(t);
        if (l_pConstant == nullptr) {
            return SCRIPT_ERROR_SYNTAX;
        }
        SetStackReturnTree(l_pConstant);
        return kParseConsumed;
    }
    if (e.m_nAlternative != 6 || e.m_nStep < 2 || e.m_nStep > 7) {
        return SCRIPT_ERROR_SYNTAX;
    }
    // Vector components: steps 2, 4 and 6 take x, y and z; steps 3 and 5 take "," or "]"; a
    // closing "]" may come at steps 2, 3, 5 and 7.
    CScriptParseTreeNode* l_pVector = e.m_pNode;
    const int32_t s = e.m_nStep;
    // Steps 4 and 6 follow a comma, where a component is due, so "[1.0, ]" is refused while "[]"
    // and "[1.0]" are accepted. After the third component, at step 7, the "]" is the only token
    // that fits.
    if (t == TOKEN_RIGHT_SQUARE_BRACKET && s != 4 && s != 6) {
        SetStackReturnTree(l_pVector);
        return kParseConsumed;
    }
    if ((s == 2 || s == 4 || s == 6) && t == TOKEN_FLOAT_LITERAL) {
        // Steps 2, 4 and 6 map to the indexes 0, 1 and 2. "[1.0, 2.0]" stores 1.0 at step 2 and
        // 2.0 at step 4 and closes at step 5; the third component keeps what the new node held.
        l_pVector->m_fVectorData[(s - 2) / 2] = ParseFloatLiteral();
        PushStackEntry(RULE_CONSTANT, 6, s + 1, l_pVector);
        return kParseConsumed;
    }
    if ((s == 3 || s == 5) && t == TOKEN_COMMA) {
        PushStackEntry(RULE_CONSTANT, 6, s + 1, l_pVector);
        return kParseConsumed;
    }
    return SCRIPT_ERROR_BAD_VECTOR_CONSTANT;
}

// --- Expressions by recursive descent ---------------------------------------------------------
// The rules above, from value, condition, expression and conditional down to constant, read the
// same way by functions that pull the tokens themselves: each starts at the current token and
// leaves the token after its expression current, not consumed. They build the same nodes at the
// same tokens, in the same order, and fail with the same codes at the same tokens as the entries
// of the parse stack would. Each level of nesting (parentheses, call arguments, the branches of a
// conditional) is counted; past kMaxDescentDepth the nested expression is read by the parse stack
// instead (DescendByStack), which grows on the heap, so no script can exhaust the C++ stack.

namespace {

// One level of nesting for as long as it lives.
class CDescentLevel {
public:
    // Because the count is undone in the destructor, each early return on an error restores it
    // without further code.
    explicit CDescentLevel(int32_t& r_nDepth) : m_rDepth(r_nDepth) { ++m_rDepth; }
    ~CDescentLevel() { --m_rDepth; }
    // A copy would lower the count a second time when it is destroyed, so copying and assigning
    // are ruled out.
    CDescentLevel(const CDescentLevel&) = delete;
    CDescentLevel& operator=(const CDescentLevel&) = delete;

private:
    // Refers to the compiler's m_nDescentDepth, which both parsers compare with the limit.
    int32_t& m_rDepth;
};

}  // namespace

// The current token is used: as after the parse stack consumed it, a compile that could not enter
// a file fails now, else the next token becomes current.
__attribute__((always_inline)) inline int32_t CScriptCompiler::ConsumeToken()
{
    if (m_bCompileFileNamesFull) {
        return SCRIPT_ERROR_INCLUDE_TOO_DEEP;
    }
    ClearToken();
    return NextToken();
}

// The entry's rule run by the parse stack from the current token until its tree is returned: the
// entry is dispatched over a marker entry, and tokens are read until the marker is on top again.
int32_t CScriptCompiler::DescendByStack(const CScriptParseStackEntry& a_entry, CScriptParseTreeNode*& r_pTree)
{
    // The marker is remembered by index and not by address, since the stack may move in memory
    // when it grows. It lies above all the entries that were there before, so the loop below
    // cannot run into them.
    const int32_t l_nMarker = m_nSRStackTop + 1;
    PushStackEntry(RULE_DESCENT_RETURN, 0, 0);
    // The depth count is still at the limit here, held by the callers' CDescentLevel objects, so
    // the rules take their step-by-step path instead of descending again.
    int32_t l_nResult = DispatchRule(a_entry);
    for (;;) {
        if (l_nResult < 0) {
            return l_nResult;
        }
        // The rule is finished when all it pushed is gone and the marker is on top;
        // SetStackReturnTree has then left the tree in the marker. This is tested before another
        // entry is popped, or the marker itself would be dispatched.
        if (m_nSRStackTop == l_nMarker) {
            r_pTree = m_pSRStack[m_nSRStackTop].m_pReturnTree;
            --m_nSRStackTop;
            // The caller expects the token after the construct to be current. If the last rule
            // passed its token, that is the case already; if it consumed it, for example the ";"
            // of a statement, the next one has to be fetched.
            return l_nResult == kParsePass ? 0 : ConsumeToken();
        }
        if (l_nResult == kParseConsumed) {
            l_nResult = ConsumeToken();
            if (l_nResult < 0) {
                return l_nResult;
            }
        }
        // After a pass the next entry gets the same token, after a consumed token the new one.
        // Popping a copy has the same reason as in ParseToken.
        const CScriptParseStackEntry l_entry = m_pSRStack[m_nSRStackTop--];
        l_nResult = DispatchRule(l_entry);
    }
}

// The bridge from the stack to the descent: the five rules that call it have just been popped, and
// the tree goes to the entry that is now on top. Value, condition, expression and block are named;
// the remaining caller is the conditional rule, which takes the default.
int32_t CScriptCompiler::DescendFromStack(int32_t a_nRule)
{
    CScriptParseTreeNode* l_pTree = nullptr;
    int32_t l_nResult = 0;
    switch (a_nRule) {
    case RULE_VALUE: l_nResult = DescendValue(l_pTree); break;
    case RULE_CONDITION: l_nResult = DescendCondition(l_pTree); break;
    case RULE_EXPRESSION: l_nResult = DescendAssignment(l_pTree); break;
    case RULE_BLOCK: l_nResult = DescendBlock(l_pTree); break;
    default: l_nResult = DescendConditional(l_pTree); break;
    }
    if (l_nResult < 0) {
        return l_nResult;
    }
    SetStackReturnTree(l_pTree);
    // The descent may have used many tokens, but it stops at one it has not used. That token is
    // passed, so the next entry handles it within the same ParseToken call.
    return kParsePass;
}

// value -> expression, under a value expression.
int32_t CScriptCompiler::DescendValue(CScriptParseTreeNode*& r_pTree)
{
    // At the limit the stack reads the value from the same token and delivers the same tree, so
    // callers cannot tell the difference. The test must come before the level is counted, so that
    // the count stays within the limit.
    if (m_nDescentDepth >= kMaxDescentDepth) {
        return DescendByStack({RULE_VALUE, 0, 0, nullptr, nullptr}, r_pTree);
    }
    // The assignment called below counts a level of its own, so one nested call argument uses two
    // levels of the limit and a pair of parentheses one.
    CDescentLevel l_level(m_nDescentDepth);
    CScriptParseTreeNode* l_pExpression = nullptr;
    const int32_t l_nResult = DescendAssignment(l_pExpression);
    if (l_nResult < 0) {
        return l_nResult;
    }
    r_pTree = CreateNode(NODE_VALUE_EXPRESSION, l_pExpression, nullptr);
    return 0;
}

// condition -> value, under an integer expression.
int32_t CScriptCompiler::DescendCondition(CScriptParseTreeNode*& r_pTree)
{
    if (m_nDescentDepth >= kMaxDescentDepth) {
        return DescendByStack({RULE_CONDITION, 0, 0, nullptr, nullptr}, r_pTree);
    }
    CDescentLevel l_level(m_nDescentDepth);
    CScriptParseTreeNode* l_pExpression = nullptr;
    // The assignment is called directly rather than through DescendValue, which saves a level; the
    // value wrapper is therefore made here, inside the integer wrapper.
    const int32_t l_nResult = DescendAssignment(l_pExpression);
    if (l_nResult < 0) {
        return l_nResult;
    }
    CScriptParseTreeNode* l_pValue = CreateNode(NODE_VALUE_EXPRESSION, l_pExpression, nullptr);
    r_pTree = CreateNode(NODE_INTEGER_EXPRESSION, l_pValue, nullptr);
    return 0;
}

// expression -> assignment -> conditional [ assignment-operator conditional ]
int32_t CScriptCompiler::DescendAssignment(CScriptParseTreeNode*& r_pTree)
{
    if (m_nDescentDepth >= kMaxDescentDepth) {
        return DescendByStack({RULE_EXPRESSION, 0, 0, nullptr, nullptr}, r_pTree);
    }
    CDescentLevel l_level(m_nDescentDepth);
    CScriptParseTreeNode* l_pTarget = nullptr;
    // The target is read as a complete conditional before it is known whether an assignment
    // follows. This variant does not count a level, since this function has just done so.
    int32_t l_nResult = DescendConditionalHere(l_pTarget);
    if (l_nResult < 0) {
        return l_nResult;
    }
    const AssignmentOperator* l_pOperator = FindAssignmentOperator(m_nTokenStatus);
    if (l_pOperator == nullptr) {
        r_pTree = l_pTarget;
        return 0;
    }
    // Checked while the operator is still the current token, before the source is read, so an
    // error in the target is reported ahead of one in the source.
    if (IsInvalidAssignmentTarget(l_pTarget)) {
        return SCRIPT_ERROR_INVALID_ASSIGNMENT_TARGET;
    }
    CScriptParseTreeNode* l_pAssignment = nullptr;
    if (l_pOperator->m_nNode < 0) {
        l_pAssignment = CreateNode(NODE_ASSIGNMENT, nullptr, l_pTarget);
    } else {
        // a += 1 assigns a + 1 to a: the operator's left is a copy of the target.
        CScriptParseTreeNode* l_pOperation = CreateNode(l_pOperator->m_nNode, DuplicateTree(l_pTarget), nullptr);
        l_pAssignment = CreateNode(NODE_ASSIGNMENT, l_pOperation, l_pTarget);
    }
    l_nResult = ConsumeToken();
    if (l_nResult < 0) {
        return l_nResult;
    }
    CScriptParseTreeNode* l_pSource = nullptr;
    // The source is a conditional, so it stops at another assignment operator: in "a = b = c" this
    // returns b and the caller then meets an unexpected "=".
    l_nResult = DescendConditional(l_pSource);
    if (l_nResult < 0) {
        return l_nResult;
    }
    if (m_nTokenStatus == TOKEN_LEFT_PARENTHESIS && PlainVariable(l_pSource) != nullptr) {
        return UnknownIdentifier(PlainVariable(l_pSource));
    }
    if (l_pOperator->m_nNode < 0) {
        l_pAssignment->m_pLeft = l_pSource;
    } else {
        l_pAssignment->m_pLeft->m_pRight = l_pSource;
    }
    r_pTree = l_pAssignment;
    return 0;
}

// A conditional of its own (a branch, an assignment's source, a case label): one level deeper.
int32_t CScriptCompiler::DescendConditional(CScriptParseTreeNode*& r_pTree)
{
    if (m_nDescentDepth >= kMaxDescentDepth) {
        return DescendByStack({RULE_CONDITIONAL, 0, 0, nullptr, nullptr}, r_pTree);
    }
    CDescentLevel l_level(m_nDescentDepth);
    return DescendConditionalHere(r_pTree);
}

// conditional -> logical-or [ "?" conditional ":" conditional ]
__attribute__((always_inline)) inline int32_t CScriptCompiler::DescendConditionalHere(CScriptParseTreeNode*& r_pTree)
{
    CScriptParseTreeNode* l_pCondition = nullptr;
    int32_t l_nResult = DescendLevels(RULE_LOGICAL_OR, l_pCondition);
    if (l_nResult < 0) {
        return l_nResult;
    }
    if (m_nTokenStatus != TOKEN_QUESTION_MARK) {
        r_pTree = l_pCondition;
        return 0;
    }
    // The frame is built while "?" is still the current token; the branches are hung into its
    // right child as they are read.
    CScriptParseTreeNode* l_pConditional =
        CreateNode(NODE_CONDITIONAL, CreateNode(NODE_CONDITIONAL_CONDITION, l_pCondition, nullptr),
                   CreateNode(NODE_CONDITIONAL_CHOICE));
    l_nResult = ConsumeToken();
    if (l_nResult < 0) {
        return l_nResult;
    }
    CScriptParseTreeNode* l_pChoice = nullptr;
    l_nResult = DescendConditional(l_pChoice);
    if (l_nResult < 0) {
        return l_nResult;
    }
    if (m_nTokenStatus != TOKEN_COLON) {
        return SCRIPT_ERROR_CONDITIONAL_MISSING_COLON;
    }
    l_pConditional->m_pRight->m_pLeft = l_pChoice;
    l_nResult = ConsumeToken();
    if (l_nResult < 0) {
        return l_nResult;
    }
    // The variable of the first branch can be used again, because that branch has already been
    // linked into the tree.
    l_nResult = DescendConditional(l_pChoice);
    if (l_nResult < 0) {
        return l_nResult;
    }
    l_pConditional->m_pRight->m_pRight = l_pChoice;
    r_pTree = l_pConditional;
    return 0;
}

// level(r) -> level(r + 1) { operator(r) level(r + 1) } for every level from a_nLowest on: an
// operator of a level below a_nLowest ends the operand, which the caller's level then takes.
int32_t CScriptCompiler::DescendLevels(int32_t a_nLowest, CScriptParseTreeNode*& r_pTree)
{
    CScriptParseTreeNode* l_pLeft = nullptr;
    int32_t l_nResult = DescendUnary(l_pLeft);
    if (l_nResult < 0) {
        return l_nResult;
    }
    for (;;) {
        const int32_t r = OperatorLevel(m_nTokenStatus);
        // This also ends the loop for tokens that are no binary operator, since their level is -1.
        if (r < a_nLowest) {
            break;
        }
        CScriptParseTreeNode* l_pOperator = CreateNode(BinaryOperator(r, m_nTokenStatus), l_pLeft, nullptr);
        l_nResult = ConsumeToken();
        if (l_nResult < 0) {
            return l_nResult;
        }
        CScriptParseTreeNode* l_pRight = nullptr;
        // The multiplicative level is the tightest, so its right operand is read as a unary
        // expression at once instead of asking for a level beyond the last.
        l_nResult = r == RULE_MULTIPLICATIVE ? DescendUnary(l_pRight) : DescendLevels(r + 1, l_pRight);
        if (l_nResult < 0) {
            return l_nResult;
        }
        l_pOperator->m_pRight = l_pRight;
        // The finished operation becomes the left operand for the next round, which gives
        // left-associativity for operators of equal level.
        l_pLeft = l_pOperator;
    }
    r_pTree = l_pLeft;
    return 0;
}

// unary -> ( "-" | "~" | "!" | "++" | "--" ) postfix | postfix
__attribute__((always_inline)) inline int32_t CScriptCompiler::DescendUnary(CScriptParseTreeNode*& r_pTree)
{
    int32_t l_nKind = -1;
    switch (m_nTokenStatus) {
    case TOKEN_MINUS: l_nKind = NODE_NEGATE; break;
    case TOKEN_TILDE: l_nKind = NODE_ONES_COMPLEMENT; break;
    case TOKEN_BOOLEAN_NOT: l_nKind = NODE_LOGICAL_NOT; break;
    case TOKEN_INCREMENT: l_nKind = NODE_PRE_INCREMENT; break;
    case TOKEN_DECREMENT: l_nKind = NODE_PRE_DECREMENT; break;
    default: return DescendPostfix(r_pTree);
    }
    CScriptParseTreeNode* l_pOperator = CreateNode(l_nKind);
    int32_t l_nResult = ConsumeToken();
    if (l_nResult < 0) {
        return l_nResult;
    }
    // The operand is written straight into the operator's left child. A second prefix operator
    // reaches DescendPrimary, which refuses it, so "- -x" fails here as it does on the stack.
    l_nResult = DescendPostfix(l_pOperator->m_pLeft);
    if (l_nResult < 0) {
        return l_nResult;
    }
    r_pTree = l_pOperator;
    return 0;
}

// postfix -> primary { "." field-name } [ "++" | "--" ]
__attribute__((always_inline)) inline int32_t CScriptCompiler::DescendPostfix(CScriptParseTreeNode*& r_pTree)
{
    CScriptParseTreeNode* l_pExpression = nullptr;
    int32_t l_nResult = DescendPrimary(l_pExpression);
    if (l_nResult < 0) {
        return l_nResult;
    }
    for (;;) {
        const int32_t t = m_nTokenStatus;
        if (t == TOKEN_STRUCTURE_PART) {
            // The part is created at the "." and gets its field afterwards. As it then becomes the
            // expression for the next round, "a.b.c" nests as (a.b).c.
            CScriptParseTreeNode* l_pPart = CreateNode(NODE_STRUCTURE_PART, l_pExpression, nullptr);
            l_nResult = ConsumeToken();
            if (l_nResult < 0) {
                return l_nResult;
            }
            // The field name is the token's text, whatever kind of token it is; but the end of
            // the file is not a name.
            if (m_nTokenStatus == TOKEN_END_OF_FILE) {
                return SCRIPT_ERROR_SYNTAX;
            }
            l_pPart->m_pRight = CreateNamedNode(NODE_VARIABLE);
            l_nResult = ConsumeToken();
            if (l_nResult < 0) {
                return l_nResult;
            }
            l_pExpression = l_pPart;
            continue;
        }
        if (t == TOKEN_INCREMENT || t == TOKEN_DECREMENT) {
            const int32_t l_nKind = t == TOKEN_INCREMENT ? NODE_POST_INCREMENT : NODE_POST_DECREMENT;
            r_pTree = CreateNode(l_nKind, l_pExpression, nullptr);
            // Returning here, rather than going round again, allows only one "++" or "--"; a "."
            // after it is left to the caller.
            return ConsumeToken();
        }
        r_pTree = l_pExpression;
        return 0;
    }
}

// primary -> constant | identifier | "(" expression ")" | function "(" argument-list ")"
int32_t CScriptCompiler::DescendPrimary(CScriptParseTreeNode*& r_pTree)
{
    const int32_t t = m_nTokenStatus;
    switch (t) {
    case TOKEN_INTEGER_LITERAL:
    case TOKEN_HEX_INTEGER_LITERAL:
    case TOKEN_FLOAT_LITERAL:
    case TOKEN_STRING_LITERAL:
    case TOKEN_KEYWORD_OBJECT_SELF:
    case TOKEN_KEYWORD_OBJECT_INVALID:
    case TOKEN_LEFT_SQUARE_BRACKET:
        return DescendConstant(r_pTree);
    case TOKEN_IDENTIFIER:
        r_pTree = CreateNamedNode(NODE_VARIABLE);
        return ConsumeToken();
    case TOKEN_LEFT_PARENTHESIS: {
        int32_t l_nResult = ConsumeToken();
        if (l_nResult < 0) {
            return l_nResult;
        }
        // Parentheses may hold an assignment and add no node, so the inner tree goes directly to
        // the caller. The level they add is counted inside this call.
        l_nResult = DescendAssignment(r_pTree);
        if (l_nResult < 0) {
            return l_nResult;
        }
        if (m_nTokenStatus != TOKEN_RIGHT_PARENTHESIS) {
            return SCRIPT_ERROR_SYNTAX;
        }
        return ConsumeToken();
    }
    default:
        break;
    }
    if (!IsTypedIdentifierToken(t)) {
        return SCRIPT_ERROR_SYNTAX;
    }
    // The name has to be stored before the token moves on to "(". The call and its possible
    // wrapper are two pointers: the arguments go into the call, and the outer one is returned.
    CScriptParseTreeNode* l_pCall = CreateNode(NODE_CALL, nullptr, CreateNamedNode(NODE_CALL_NAME));
    // A function without result used as a value is an action argument.
    CScriptParseTreeNode* l_pPrimary =
        t == TOKEN_VOID_IDENTIFIER ? CreateNode(NODE_ACTION_ARGUMENT, l_pCall, nullptr) : l_pCall;
    int32_t l_nResult = ConsumeToken();
    if (l_nResult < 0) {
        return l_nResult;
    }
    if (m_nTokenStatus != TOKEN_LEFT_PARENTHESIS) {
        return SCRIPT_ERROR_CALL_MISSING_LEFT_PARENTHESIS;
    }
    l_nResult = ConsumeToken();
    if (l_nResult < 0) {
        return l_nResult;
    }
    // The arguments are linked under the call as they are read. The closing ")" is left for the
    // check below, so that its absence gets the error code for calls.
    l_nResult = DescendArguments(l_pCall->m_pLeft);
    if (l_nResult < 0) {
        return l_nResult;
    }
    if (m_nTokenStatus != TOKEN_RIGHT_PARENTHESIS) {
        return SCRIPT_ERROR_CALL_MISSING_RIGHT_PARENTHESIS;
    }
    r_pTree = l_pPrimary;
    return ConsumeToken();
}

// argument-list -> [ value { "," value } ]: each argument's item links the next one on its left.
int32_t CScriptCompiler::DescendArguments(CScriptParseTreeNode*& r_pTree)
{
    const int32_t t = m_nTokenStatus;
    if (t == TOKEN_RIGHT_BRACE) {
        return SCRIPT_ERROR_SYNTAX;
    }
    if (t == TOKEN_RIGHT_PARENTHESIS) {
        // The call's left child is set to null for an empty list, and the ")" stays current.
        r_pTree = nullptr;
        return 0;
    }
    CScriptParseTreeNode* l_pValue = nullptr;
    int32_t l_nResult = DescendValue(l_pValue);
    if (l_nResult < 0) {
        return l_nResult;
    }
    CScriptParseTreeNode* l_pArgument = CreateNode(NODE_ARGUMENT, nullptr, l_pValue);
    // The caller gets the head of the chain at once; later arguments are appended behind
    // l_pArgument, so no waiting entries are needed as they are on the stack.
    r_pTree = l_pArgument;
    for (;;) {
        if (m_nTokenStatus == TOKEN_RIGHT_PARENTHESIS) {
            return 0;
        }
        if (m_nTokenStatus != TOKEN_COMMA) {
            // "Foo(" after an unknown name names it.
            if (m_nTokenStatus == TOKEN_LEFT_PARENTHESIS && PlainVariable(l_pArgument->m_pRight) != nullptr) {
                return UnknownIdentifier(PlainVariable(l_pArgument->m_pRight));
            }
            return SCRIPT_ERROR_SYNTAX;
        }
        l_nResult = ConsumeToken();
        if (l_nResult < 0) {
            return l_nResult;
        }
        // After a comma a value must follow, so a ")" there fails inside the value.
        l_nResult = DescendValue(l_pValue);
        if (l_nResult < 0) {
            return l_nResult;
        }
        CScriptParseTreeNode* l_pNext = CreateNode(NODE_ARGUMENT, nullptr, l_pValue);
        l_pArgument->m_pLeft = l_pNext;
        l_pArgument = l_pNext;
    }
}

// constant -> integer | hexadecimal | float | string | "OBJECT_SELF" | "OBJECT_INVALID"
//           | "[" [ float [ "," float [ "," float ] ] ] "]"
int32_t CScriptCompiler::DescendConstant(CScriptParseTreeNode*& r_pTree)
{
    const int32_t t = m_nTokenStatus;
    if (t != TOKEN_LEFT_SQUARE_BRACKET) {
        CScriptParseTreeNode* l_pConstant = CreateLiteralNode(t);
        if (l_pConstant == nullptr) {
            return SCRIPT_ERROR_SYNTAX;
        }
        r_pTree = l_pConstant;
        return ConsumeToken();
    }
    // Vector components: steps 2, 4 and 6 take x, y and z; steps 3 and 5 take "," or "]"; a
    // closing "]" may come at steps 2, 3, 5 and 7.
    CScriptParseTreeNode* l_pVector = CreateNode(NODE_CONSTANT_VECTOR);
    // s counts the same steps as the vector entries of ParseConstant. Each round uses the token
    // accepted in the round before, the first one the "[". The loop cannot run past step 7, since
    // at that step every token except "]" is an error.
    for (int32_t s = 2;; ++s) {
        const int32_t l_nResult = ConsumeToken();
        if (l_nResult < 0) {
            return l_nResult;
        }
        const int32_t l_nToken = m_nTokenStatus;
        if (l_nToken == TOKEN_RIGHT_SQUARE_BRACKET && s != 4 && s != 6) {
            r_pTree = l_pVector;
            return ConsumeToken();
        }
        if ((s == 2 || s == 4 || s == 6) && l_nToken == TOKEN_FLOAT_LITERAL) {
            // The component is read before the next round moves on, because ParseFloatLiteral
            // works on the current token.
            l_pVector->m_fVectorData[(s - 2) / 2] = ParseFloatLiteral();
        } else if (!((s == 3 || s == 5) && l_nToken == TOKEN_COMMA)) {
            return SCRIPT_ERROR_BAD_VECTOR_CONSTANT;
        }
    }
}

// --- Statements by recursive descent -----------------------------------------------------------
// The block, statement-list and statement rules read the same way: a block's statements up to
// its "}" (or the end of the file), which the caller then takes. Nested statements count as
// levels of nesting like nested expressions.

// block -> [ statement-list ]
int32_t CScriptCompiler::DescendBlock(CScriptParseTreeNode*& r_pTree)
{
    // Null for an empty block and a list node for any other, as ParseBlock does it. The block
    // itself does not count a level; each statement in it does.
    if (m_nTokenStatus == TOKEN_RIGHT_BRACE) {
        r_pTree = nullptr;
        return 0;
    }
    CScriptParseTreeNode* l_pFirst = nullptr;
    CScriptParseTreeNode* l_pLast = nullptr;
    // statement-list -> statement { statement }       (up to "}" or the end of the file)
    for (;;) {
        const int32_t t = m_nTokenStatus;
        // The end of the file ends the list without an error here. The caller then finds that the
        // current token is not "}" and reports the missing brace.
        if (t == TOKEN_RIGHT_BRACE || t == TOKEN_END_OF_FILE) {
            break;
        }
        // The item is created and linked before its statement is read, so it precedes the
        // statement's own nodes, in the order that ParseStatementList keeps.
        CScriptParseTreeNode* l_pItem = CreateNode(NODE_STATEMENT_ITEM);
        if (l_pLast != nullptr) {
            l_pLast->m_pRight = l_pItem;
        } else {
            l_pFirst = l_pItem;
        }
        l_pLast = l_pItem;
        CScriptParseTreeNode* l_pStatement = nullptr;
        const int32_t l_nResult = DescendStatement(l_pStatement);
        if (l_nResult < 0) {
            return l_nResult;
        }
        l_pItem->m_pLeft = l_pStatement;
        // A ";" gives null, so the item stays empty and its kind must not be looked up.
        if (l_pStatement != nullptr && IsControlStatement(l_pStatement)) {
            l_pItem->m_nKind = NODE_CONTROL_ITEM;
        }
    }
    r_pTree = CreateNode(NODE_STATEMENT_LIST, l_pFirst, nullptr);
    return 0;
}

// The token must be t, else the code; then it is used.
__attribute__((always_inline)) inline int32_t CScriptCompiler::ExpectToken(int32_t t, int32_t a_nCode)
{
    if (m_nTokenStatus != t) {
        return a_nCode;
    }
    return ConsumeToken();
}

// statement (see ParseStatement): one statement, or none for ";".
int32_t CScriptCompiler::DescendStatement(CScriptParseTreeNode*& r_pTree)
{
    if (m_nDescentDepth >= kMaxDescentDepth) {
        return DescendByStack({RULE_STATEMENT, 0, 0, nullptr, nullptr}, r_pTree);
    }
    CDescentLevel l_level(m_nDescentDepth);
    const int32_t t = m_nTokenStatus;
    int32_t l_nResult = 0;
    switch (t) {
    case TOKEN_LEFT_BRACE: {
        // "{" block "}"
        l_nResult = ConsumeToken();
        CScriptParseTreeNode* l_pBlock = nullptr;
        if (l_nResult >= 0) {
            l_nResult = DescendBlock(l_pBlock);
        }
        if (l_nResult < 0) {
            return l_nResult;
        }
        // Tested by hand and not with ExpectToken, because the compound node has to be made while
        // the "}" is still the current token.
        if (m_nTokenStatus != TOKEN_RIGHT_BRACE) {
            return SCRIPT_ERROR_MISSING_RIGHT_BRACE;
        }
        r_pTree = CreateNode(NODE_COMPOUND_STATEMENT, l_pBlock, nullptr);
        return ConsumeToken();
    }
    case TOKEN_KEYWORD_RETURN: {
        // "return" [ value ] ";"
        CScriptParseTreeNode* l_pReturn = CreateNode(NODE_RETURN);
        r_pTree = l_pReturn;
        l_nResult = ConsumeToken();
        if (l_nResult < 0) {
            return l_nResult;
        }
        if (m_nTokenStatus == TOKEN_SEMICOLON) {
            return ConsumeToken();
        }
        // The value is written into the return node, which r_pTree already refers to; without a
        // value the right child stays empty.
        l_nResult = DescendValue(l_pReturn->m_pRight);
        return l_nResult < 0 ? l_nResult : ExpectToken(TOKEN_SEMICOLON, SCRIPT_ERROR_RETURN_MISSING_SEMICOLON);
    }
    case TOKEN_KEYWORD_SWITCH: {
        // "switch" "(" condition ")" statement
        CScriptParseTreeNode* l_pSwitch = CreateNode(NODE_SWITCH);
        l_nResult = ConsumeToken();
        if (l_nResult >= 0) {
            l_nResult = ExpectToken(TOKEN_LEFT_PARENTHESIS, SCRIPT_ERROR_MISSING_LEFT_PARENTHESIS);
        }
        CScriptParseTreeNode* l_pCondition = nullptr;
        if (l_nResult >= 0) {
            l_nResult = DescendCondition(l_pCondition);
        }
        if (l_nResult < 0) {
            return l_nResult;
        }
        if (m_nTokenStatus != TOKEN_RIGHT_PARENTHESIS) {
            return SCRIPT_ERROR_MISSING_RIGHT_PARENTHESIS;
        }
        // The condition and body nodes are made at the ")", the point at which
        // ParseSwitchStatement makes them.
        l_pSwitch->m_pLeft = CreateNode(NODE_SWITCH_CONDITION, l_pCondition, nullptr);
        l_pSwitch->m_pRight = CreateNode(NODE_CONTROL_ITEM);
        l_nResult = ConsumeToken();
        CScriptParseTreeNode* l_pBody = nullptr;
        if (l_nResult >= 0) {
            l_nResult = DescendStatement(l_pBody);
        }
        if (l_nResult < 0) {
            return l_nResult;
        }
        // "switch (x) ;" ends up here, as the empty statement returns null without an error.
        if (l_pBody == nullptr) {
            return SCRIPT_ERROR_EMPTY_SWITCH_BODY;
        }
        l_pSwitch->m_pRight->m_pLeft = l_pBody;
        r_pTree = l_pSwitch;
        return 0;
    }
    case TOKEN_KEYWORD_DEFAULT:
        // "default" ":"
        r_pTree = CreateNode(NODE_DEFAULT);
        l_nResult = ConsumeToken();
        return l_nResult < 0 ? l_nResult : ExpectToken(TOKEN_COLON, SCRIPT_ERROR_DEFAULT_MISSING_COLON);
    case TOKEN_KEYWORD_CASE: {
        // "case" conditional ":"
        CScriptParseTreeNode* l_pCase = CreateNode(NODE_CASE);
        r_pTree = l_pCase;
        l_nResult = ConsumeToken();
        if (l_nResult >= 0) {
            // The label is read without the wrappers of a condition. Its level is counted by
            // DescendConditional, on top of the one for this statement.
            l_nResult = DescendConditional(l_pCase->m_pLeft);
        }
        return l_nResult < 0 ? l_nResult : ExpectToken(TOKEN_COLON, SCRIPT_ERROR_CASE_MISSING_COLON);
    }
    case TOKEN_KEYWORD_BREAK:
    case TOKEN_KEYWORD_CONTINUE:
        // "break" ";" | "continue" ";"
        r_pTree = CreateNode(t == TOKEN_KEYWORD_BREAK ? NODE_BREAK : NODE_CONTINUE);
        l_nResult = ConsumeToken();
        return l_nResult < 0 ? l_nResult : ExpectToken(TOKEN_SEMICOLON, SCRIPT_ERROR_JUMP_MISSING_SEMICOLON);
    case TOKEN_VOID_IDENTIFIER: {
        // void-function "(" argument-list ")" ";"
        CScriptParseTreeNode* l_pCall = CreateNode(NODE_CALL, nullptr, CreateNamedNode(NODE_CALL_NAME));
        r_pTree = l_pCall;
        l_nResult = ConsumeToken();
        if (l_nResult >= 0) {
            l_nResult = ExpectToken(TOKEN_LEFT_PARENTHESIS, SCRIPT_ERROR_CALL_MISSING_LEFT_PARENTHESIS);
        }
        if (l_nResult >= 0) {
            l_nResult = DescendArguments(l_pCall->m_pLeft);
        }
        if (l_nResult >= 0) {
            l_nResult = ExpectToken(TOKEN_RIGHT_PARENTHESIS, SCRIPT_ERROR_CALL_MISSING_RIGHT_PARENTHESIS);
        }
        return l_nResult < 0 ? l_nResult : ExpectToken(TOKEN_SEMICOLON, SCRIPT_ERROR_MISSING_SEMICOLON);
    }
    case TOKEN_KEYWORD_IF:
        return DescendIf(r_pTree);
    case TOKEN_KEYWORD_ELSE:
        return SCRIPT_ERROR_ELSE_WITHOUT_IF;
    case TOKEN_KEYWORD_WHILE:
        return DescendWhile(r_pTree);
    case TOKEN_KEYWORD_DO:
        return DescendDo(r_pTree);
    case TOKEN_KEYWORD_FOR:
        return DescendFor(r_pTree);
    case TOKEN_SEMICOLON:
        r_pTree = nullptr;
        // The ";" is used up and null is returned, which callers that need a body turn into their
        // own error.
        return ConsumeToken();
    default:
        break;
    }
    if (t == TOKEN_KEYWORD_CONST || IsTypeKeyword(t)) {
        return DescendDeclaration(r_pTree);
    }
    // expression ";"
    CScriptParseTreeNode* l_pExpression = nullptr;
    l_nResult = DescendAssignment(l_pExpression);
    if (l_nResult < 0) {
        return l_nResult;
    }
    if (m_nTokenStatus == TOKEN_SEMICOLON) {
        r_pTree = l_pExpression;
        return ConsumeToken();
    }
    // An unknown function name was read as a variable, and its "(" ends the expression. The check
    // comes after the one for ";" because it explains why the semicolon is missing.
    if (m_nTokenStatus == TOKEN_LEFT_PARENTHESIS && PlainVariable(l_pExpression) != nullptr) {
        return UnknownIdentifier(PlainVariable(l_pExpression));
    }
    return SCRIPT_ERROR_MISSING_SEMICOLON;
}

// "if" "(" condition ")" statement [ "else" statement ]
int32_t CScriptCompiler::DescendIf(CScriptParseTreeNode*& r_pTree)
{
    int32_t l_nResult = ConsumeToken();
    if (l_nResult < 0) {
        return l_nResult;
    }
    // The frame of the if is made between this test and the use of the "(", the same moment as
    // step 2 of ParseIfStatement; ExpectToken would already have moved on.
    if (m_nTokenStatus != TOKEN_LEFT_PARENTHESIS) {
        return SCRIPT_ERROR_MISSING_LEFT_PARENTHESIS;
    }
    CScriptParseTreeNode* l_pIf = CreateNode(NODE_IF, CreateNode(NODE_IF_CONDITION), CreateNode(NODE_IF_CHOICE));
    l_nResult = ConsumeToken();
    if (l_nResult >= 0) {
        l_nResult = DescendCondition(l_pIf->m_pLeft->m_pLeft);
    }
    if (l_nResult >= 0) {
        l_nResult = ExpectToken(TOKEN_RIGHT_PARENTHESIS, SCRIPT_ERROR_MISSING_RIGHT_PARENTHESIS);
    }
    CScriptParseTreeNode* l_pBody = nullptr;
    if (l_nResult >= 0) {
        l_nResult = DescendStatement(l_pBody);
    }
    if (l_nResult < 0) {
        return l_nResult;
    }
    if (l_pBody == nullptr) {
        return SCRIPT_ERROR_EMPTY_IF_BODY;
    }
    CScriptParseTreeNode* l_pChoice = l_pIf->m_pRight;
    l_pChoice->m_pLeft = WrapBody(l_pBody);
    r_pTree = l_pIf;
    // The nearest if sees the "else" first, because the body's own DescendIf has returned before
    // an outer one looks at the token. Without an "else", the right side of the choice stays empty
    // and the current token is left alone.
    if (m_nTokenStatus != TOKEN_KEYWORD_ELSE) {
        return 0;
    }
    l_pChoice->m_nLine = m_nLines;
    l_nResult = ConsumeToken();
    if (l_nResult >= 0) {
        // The variable of the first body is reused; DescendStatement sets it to null for a lone
        // ";", so the check below does not see the old body.
        l_nResult = DescendStatement(l_pBody);
    }
    if (l_nResult < 0) {
        return l_nResult;
    }
    if (l_pBody == nullptr) {
        return SCRIPT_ERROR_EMPTY_ELSE_BODY;
    }
    l_pIf->m_pRight->m_pRight = WrapBody(l_pBody);
    return 0;
}

// "while" "(" condition ")" statement
int32_t CScriptCompiler::DescendWhile(CScriptParseTreeNode*& r_pTree)
{
    int32_t l_nResult = ConsumeToken();
    if (l_nResult < 0) {
        return l_nResult;
    }
    if (m_nTokenStatus != TOKEN_LEFT_PARENTHESIS) {
        return SCRIPT_ERROR_MISSING_LEFT_PARENTHESIS;
    }
    CScriptParseTreeNode* l_pWhile = CreateNode(NODE_WHILE);
    CScriptParseTreeNode* l_pCondition = nullptr;
    l_nResult = ConsumeToken();
    if (l_nResult >= 0) {
        l_nResult = DescendCondition(l_pCondition);
    }
    if (l_nResult < 0) {
        return l_nResult;
    }
    if (m_nTokenStatus != TOKEN_RIGHT_PARENTHESIS) {
        // "while (foo(1))" with an unknown foo stops here at the second "(", and the name is
        // reported in place of a missing ")".
        if (m_nTokenStatus == TOKEN_LEFT_PARENTHESIS && PlainVariable(l_pCondition) != nullptr) {
            return UnknownIdentifier(PlainVariable(l_pCondition));
        }
        return SCRIPT_ERROR_MISSING_RIGHT_PARENTHESIS;
    }
    l_pWhile->m_pLeft = CreateNode(NODE_LOOP_CONDITION, l_pCondition, nullptr);
    l_pWhile->m_pRight = CreateNode(NODE_LOOP_BODY);
    CScriptParseTreeNode* l_pStatement = nullptr;
    l_nResult = ConsumeToken();
    if (l_nResult >= 0) {
        l_nResult = DescendStatement(l_pStatement);
    }
    if (l_nResult < 0) {
        return l_nResult;
    }
    if (l_pStatement == nullptr) {
        return SCRIPT_ERROR_EMPTY_LOOP_BODY;
    }
    // The loop body holds the statement's item followed by the item of the continue point, the
    // same chain that step 5 of ParseWhileStatement builds.
    CScriptParseTreeNode* l_pBody = WrapBody(l_pStatement);
    l_pBody->m_pRight = CreateNode(NODE_CONTROL_ITEM, CreateNode(NODE_CONTINUE_POINT), nullptr);
    l_pWhile->m_pRight->m_pLeft = l_pBody;
    r_pTree = l_pWhile;
    return 0;
}

// "do" statement "while" "(" condition ")" ";"
int32_t CScriptCompiler::DescendDo(CScriptParseTreeNode*& r_pTree)
{
    int32_t l_nResult = ConsumeToken();
    CScriptParseTreeNode* l_pStatement = nullptr;
    if (l_nResult >= 0) {
        l_nResult = DescendStatement(l_pStatement);
    }
    if (l_nResult < 0) {
        return l_nResult;
    }
    // The order of the two tests matters for which error is reported: a missing "while" comes
    // before an empty body.
    if (m_nTokenStatus != TOKEN_KEYWORD_WHILE) {
        return SCRIPT_ERROR_DO_WITHOUT_WHILE;
    }
    if (l_pStatement == nullptr) {
        return SCRIPT_ERROR_EMPTY_LOOP_BODY;  // "do ; while" has no body to run
    }
    // The body is wrapped and the node made while "while" is the current token; the condition goes
    // under the DO_CONDITION node on its right.
    CScriptParseTreeNode* l_pDo = CreateNode(NODE_DO_WHILE, WrapBody(l_pStatement), CreateNode(NODE_DO_CONDITION));
    l_nResult = ConsumeToken();
    if (l_nResult >= 0) {
        l_nResult = ExpectToken(TOKEN_LEFT_PARENTHESIS, SCRIPT_ERROR_MISSING_LEFT_PARENTHESIS);
    }
    if (l_nResult >= 0) {
        l_nResult = DescendCondition(l_pDo->m_pRight->m_pLeft);
    }
    if (l_nResult >= 0) {
        l_nResult = ExpectToken(TOKEN_RIGHT_PARENTHESIS, SCRIPT_ERROR_MISSING_RIGHT_PARENTHESIS);
    }
    r_pTree = l_pDo;
    return l_nResult < 0 ? l_nResult : ExpectToken(TOKEN_SEMICOLON, SCRIPT_ERROR_MISSING_SEMICOLON);
}

// "for" "(" [ condition ] ";" [ condition ] ";" [ condition ] ")" statement, built as
// ParseForStatement builds it.
int32_t CScriptCompiler::DescendFor(CScriptParseTreeNode*& r_pTree)
{
    int32_t l_nResult = ConsumeToken();
    if (l_nResult < 0) {
        return l_nResult;
    }
    if (m_nTokenStatus != TOKEN_LEFT_PARENTHESIS) {
        return SCRIPT_ERROR_MISSING_LEFT_PARENTHESIS;
    }
    CScriptParseTreeNode* l_pStep = CreateNode(NODE_STATEMENT_ITEM);
    CScriptParseTreeNode* l_pContinue = CreateNode(NODE_CONTROL_ITEM, CreateNode(NODE_CONTINUE_POINT), l_pStep);
    // Here l_pBody is the LOOP_BODY node; the item for the statement is its left child and is
    // picked up again at the end as l_pBodyItem.
    CScriptParseTreeNode* l_pBody = CreateNode(NODE_LOOP_BODY, CreateNode(NODE_STATEMENT_ITEM), l_pContinue);
    CScriptParseTreeNode* l_pWhile = CreateNode(NODE_WHILE, CreateNode(NODE_LOOP_CONDITION), l_pBody);
    CScriptParseTreeNode* l_pInit = CreateNode(NODE_STATEMENT_ITEM, nullptr, CreateNode(NODE_CONTROL_ITEM, l_pWhile, nullptr));
    CScriptParseTreeNode* l_pFor = CreateNode(NODE_FOR, l_pInit, nullptr);
    CScriptParseTreeNode* l_pCondition = l_pWhile->m_pLeft;
    l_nResult = ConsumeToken();
    if (l_nResult < 0) {
        return l_nResult;
    }
    // With a ";" at this place there is no initialiser: its item stays empty, and the ";" is used
    // by the call below, which serves both cases.
    if (m_nTokenStatus != TOKEN_SEMICOLON) {
        l_nResult = DescendCondition(l_pInit->m_pLeft);
        if (l_nResult < 0) {
            return l_nResult;
        }
        if (m_nTokenStatus != TOKEN_SEMICOLON) {
            return SCRIPT_ERROR_MISSING_SEMICOLON;
        }
    }
    l_nResult = ConsumeToken();
    if (l_nResult < 0) {
        return l_nResult;
    }
    if (m_nTokenStatus == TOKEN_SEMICOLON) {
        // No condition: the loop runs while the constant 1 holds.
        CScriptParseTreeNode* l_pOne = CreateNode(NODE_CONSTANT_INT);
        l_pOne->m_nIntegerData = 1;
        l_pCondition->m_pLeft =
            CreateNode(NODE_INTEGER_EXPRESSION, CreateNode(NODE_VALUE_EXPRESSION, l_pOne, nullptr), nullptr);
    } else {
        l_nResult = DescendCondition(l_pCondition->m_pLeft);
        if (l_nResult < 0) {
            return l_nResult;
        }
        if (m_nTokenStatus != TOKEN_SEMICOLON) {
            return SCRIPT_ERROR_MISSING_SEMICOLON;
        }
    }
    l_nResult = ConsumeToken();
    if (l_nResult < 0) {
        return l_nResult;
    }
    if (m_nTokenStatus != TOKEN_RIGHT_PARENTHESIS) {
        // The step expression goes into the item behind the continue point, so it comes after the
        // body and after the point to which "continue" belongs.
        l_nResult = DescendCondition(l_pStep->m_pLeft);
        if (l_nResult < 0) {
            return l_nResult;
        }
        if (m_nTokenStatus != TOKEN_RIGHT_PARENTHESIS) {
            return SCRIPT_ERROR_MISSING_SEMICOLON;
        }
    }
    CScriptParseTreeNode* l_pStatement = nullptr;
    l_nResult = ConsumeToken();
    if (l_nResult >= 0) {
        l_nResult = DescendStatement(l_pStatement);
    }
    if (l_nResult < 0) {
        return l_nResult;
    }
    if (l_pStatement == nullptr) {
        return SCRIPT_ERROR_EMPTY_FOR_BODY;
    }
    CScriptParseTreeNode* l_pBodyItem = l_pBody->m_pLeft;
    l_pBodyItem->m_pLeft = l_pStatement;
    // The item already exists in the frame, so its kind or line is adjusted instead of calling
    // WrapBody; the kinds listed have to match that function.
    switch (l_pStatement->m_nKind) {
    case NODE_COMPOUND_STATEMENT:
    case NODE_IF:
    case NODE_WHILE:
    case NODE_DO_WHILE:
    case NODE_SWITCH:
    case NODE_FOR:
        l_pBodyItem->m_nKind = NODE_CONTROL_ITEM;
        break;
    default:
        l_pBodyItem->m_nLine = l_pStatement->m_nLine;
        break;
    }
    r_pTree = l_pFor;
    return 0;
}

// type -> [ "const" ] ( "int" | "float" | "string" ) | "object" | "vector" | "struct" identifier
//       | engine-structure
int32_t CScriptCompiler::DescendType(CScriptParseTreeNode*& r_pTree)
{
    CScriptParseTreeNode* l_pConst = nullptr;
    if (m_nTokenStatus == TOKEN_KEYWORD_CONST) {
        l_pConst = CreateNode(NODE_CONST);
        const int32_t l_nResult = ConsumeToken();
        if (l_nResult < 0) {
            return l_nResult;
        }
        const int32_t t = m_nTokenStatus;
        // With the type restricted here, the vector and structure cases below cannot be reached
        // after "const", so they need not hang their node under it.
        if (t != TOKEN_KEYWORD_INT && t != TOKEN_KEYWORD_FLOAT && t != TOKEN_KEYWORD_STRING) {
            return SCRIPT_ERROR_CONST_TYPE;
        }
    }
    const int32_t t = m_nTokenStatus;
    if (t == TOKEN_KEYWORD_VECTOR) {
        CScriptParseTreeNode* l_pType = CreateNode(NODE_TYPE_STRUCT);
        // A vector is a structure type with this fixed name, as in ParseType.
        l_pType->m_psStringData = m_cNodeTexts.Intern("vector", 6);
        r_pTree = l_pType;
        return ConsumeToken();
    }
    if (t == TOKEN_KEYWORD_STRUCT) {
        CScriptParseTreeNode* l_pType = CreateNode(NODE_TYPE_STRUCT);
        const int32_t l_nResult = ConsumeToken();
        if (l_nResult < 0) {
            return l_nResult;
        }
        if (m_nTokenStatus != TOKEN_IDENTIFIER) {
            return SCRIPT_ERROR_TYPE_EXPECTED;
        }
        l_pType->m_psStringData = m_cNodeTexts.Intern(m_pTokenText, m_nTokenCharacters);
        r_pTree = l_pType;
        return ConsumeToken();
    }
    int32_t l_nKind = -1;
    if (t >= TOKEN_KEYWORD_INT && t <= TOKEN_KEYWORD_OBJECT) {
        // The distance from the token of "int" is added to the node kind of "int", so both
        // enumerations have to keep the same order.
        l_nKind = NODE_TYPE_INT + (t - TOKEN_KEYWORD_INT);
    } else if (IsEngineStructureTypeToken(t)) {
        l_nKind = NODE_TYPE_ENGINE_STRUCTURE_0 + (t - TOKEN_ENGINE_STRUCTURE_0);
    } else {
        return SCRIPT_ERROR_TYPE_EXPECTED;
    }
    CScriptParseTreeNode* l_pType = CreateNode(l_nKind);
    // After "const" the caller receives the const node with the type on its left, not the type
    // itself.
    if (l_pConst != nullptr) {
        l_pConst->m_pLeft = l_pType;
        r_pTree = l_pConst;
    } else {
        r_pTree = l_pType;
    }
    return ConsumeToken();
}

// type variable-list ";"     variable-list -> identifier [ "=" value ] { "," identifier [ "=" value ] }
// Each name gets a declaration item of its own, its initialiser an assignment item after it.
int32_t CScriptCompiler::DescendDeclaration(CScriptParseTreeNode*& r_pTree)
{
    CScriptParseTreeNode* l_pType = nullptr;
    int32_t l_nResult = DescendType(l_pType);
    if (l_nResult < 0) {
        return l_nResult;
    }
    CScriptParseTreeNode* l_pItem =
        CreateNode(NODE_STATEMENT_ITEM, CreateNode(NODE_VARIABLE_DECLARATION, l_pType, nullptr), nullptr);
    CScriptParseTreeNode* l_pList = CreateNode(NODE_STATEMENT_LIST, l_pItem, nullptr);
    for (;;) {
        CScriptParseTreeNode* l_pDeclaration = l_pItem->m_pLeft;
        if (m_nTokenStatus != TOKEN_IDENTIFIER) {
            return SCRIPT_ERROR_IDENTIFIER_EXPECTED;
        }
        l_pDeclaration->m_pRight = CreateNode(NODE_VARIABLE_LIST, CreateNamedNode(NODE_VARIABLE), nullptr);
        l_nResult = ConsumeToken();
        if (l_nResult < 0) {
            return l_nResult;
        }
        if (m_nTokenStatus == TOKEN_ASSIGN) {
            // The initialiser is an assignment to the variable, in an item after the declaration.
            const CScriptParseTreeNode* l_pNamed = l_pDeclaration->m_pRight->m_pLeft;
            // A separate variable node is needed as the target, since the one in the declaration's
            // name list already has its place in the tree; the text of the name is shared.
            CScriptParseTreeNode* l_pTarget = CreateNode(NODE_VARIABLE);
            l_pTarget->m_psStringData = l_pNamed->m_psStringData;
            CScriptParseTreeNode* l_pAssignment = CreateNode(NODE_ASSIGNMENT, nullptr, l_pTarget);
            CScriptParseTreeNode* l_pInitialiser = CreateNode(NODE_STATEMENT_ITEM, l_pAssignment, nullptr);
            l_pInitialiser->m_nLine = l_pDeclaration->m_nLine;
            l_pItem->m_pRight = l_pInitialiser;
            l_nResult = ConsumeToken();
            if (l_nResult >= 0) {
                // The value is read directly into the assignment's left child. The assignment's
                // item has been linked behind the declaration before that, so the separator below
                // finds it there.
                l_nResult = DescendValue(l_pAssignment->m_pLeft);
            }
            if (l_nResult < 0) {
                return l_nResult;
            }
        }
        // variable-separator -> ";" | "," variable-list
        const int32_t t = m_nTokenStatus;
        if (t == TOKEN_SEMICOLON) {
            r_pTree = l_pList;
            return ConsumeToken();
        }
        if (t != TOKEN_COMMA) {
            return SCRIPT_ERROR_IDENTIFIER_EXPECTED;
        }
        // The type is taken from the current item, so each further name copies the kind of the one
        // before it, and for structures the name as well.
        const CScriptParseTreeNode* l_pItemType = l_pItem->m_pLeft->m_pLeft;
        CScriptParseTreeNode* l_pNewType = CreateNode(l_pItemType != nullptr ? static_cast<int32_t>(l_pItemType->m_nKind) : static_cast<int32_t>(NODE_COMPOUND_STATEMENT));
        if (l_pItemType != nullptr && l_pItemType->m_nKind == NODE_TYPE_STRUCT && l_pItemType->m_psStringData != nullptr) {
            l_pNewType->m_psStringData = l_pItemType->m_psStringData;
        }
        CScriptParseTreeNode* l_pNewItem =
            CreateNode(NODE_STATEMENT_ITEM, CreateNode(NODE_VARIABLE_DECLARATION, l_pNewType, nullptr), nullptr);
        l_pNewItem->m_nLine = l_pItem->m_nLine;
        // If this name had an initialiser, the new item must go behind it; otherwise it follows
        // the declaration itself.
        CScriptParseTreeNode* l_pAfter = l_pItem->m_pRight != nullptr ? l_pItem->m_pRight : l_pItem;
        l_pAfter->m_pRight = l_pNewItem;
        // The new item becomes the current one, and the "," is used next, so the following round
        // starts at the next name.
        l_pItem = l_pNewItem;
        l_nResult = ConsumeToken();
        if (l_nResult < 0) {
            return l_nResult;
        }
    }
}
