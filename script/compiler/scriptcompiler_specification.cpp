// The identifier specification: a script-source resource that declares, in script syntax, every
// engine command with its parameters and defaults, the named constants and the engine structure
// types. It is read once per setting by a small state machine over the lexer's tokens; the
// commands are numbered in declaration order.
//
//   #define ENGINE_NUM_STRUCTURES 3
//   #define ENGINE_STRUCTURE_0 effect
//   int    TRUE = 1;                               constant: type, name, "=", value, ";"
//   vector ORIGIN = [0.0, 0.0, 0.0];
//   void   PrintString(string s);                  command 0: type, name, "(", parameters, ")", ";"
//   float  Random(float f = 1.0, int n = -1);      command 1, defaults after "="
#include <algorithm>
#include <climits>

#include "scriptcompiler/scriptcompiler.h"
#include "scriptcompiler/scriptcompilererrors.h"

namespace {

// States of the identifier specification reader.
enum : int32_t {
    SPEC_START = 0,
    SPEC_TYPE = 1,             // a type was read
    SPEC_NAME = 2,             // a name was read
    SPEC_PARAMETERS = 3,       // inside a parameter list
    SPEC_CONSTANT = 4,         // "=" after a name
    SPEC_CONSTANT_DONE = 5,    // the constant's value was read
    SPEC_DEFINE = 6,           // "#define" was read
    SPEC_STRUCTURE_COUNT = 7,  // "ENGINE_NUM_STRUCTURES" was read
    SPEC_STRUCTURE_NAME = 8,   // "ENGINE_STRUCTURE_n" was read
    SPEC_DEFAULT_VECTOR = 9,   // inside "[" of a parameter default
    SPEC_CONSTANT_VECTOR = 10, // inside "[" of a constant
    SPEC_DEFAULT = 11,         // "=" after a parameter
};

bool IsSpecificationType(int32_t a_nToken)
{
    switch (a_nToken) {
    case TOKEN_KEYWORD_INT:
    case TOKEN_KEYWORD_FLOAT:
    case TOKEN_KEYWORD_STRING:
    case TOKEN_KEYWORD_OBJECT:
    case TOKEN_KEYWORD_ACTION:
    case TOKEN_KEYWORD_VOID:
    case TOKEN_KEYWORD_VECTOR:
        return true;
    default:
        return IsEngineStructureTypeToken(a_nToken);
    }
}

// Decimal digits of a literal, a leading "-" negating; 32-bit wrap-around like the byte code's ints.
int32_t DecimalValue(const char* a_pText, int32_t a_nLength)
{
    uint32_t l_nValue = 0;
    int32_t i = a_nLength > 0 && a_pText[0] == '-' ? 1 : 0;
    for (; i < a_nLength; ++i) {
        if (a_pText[i] >= '0' && a_pText[i] <= '9') {
            l_nValue = l_nValue * 10u + static_cast<uint32_t>(a_pText[i] - '0');
        }
    }
    if (a_nLength > 0 && a_pText[0] == '-') {
        l_nValue = 0u - l_nValue;
    }
    return static_cast<int32_t>(l_nValue);
}

}  // namespace

void CScriptCompiler::SetIdentifierSpecification(const CTavString& a_sName)
{
    if (a_sName == m_sIdentifierSpecification) {
        return;
    }
    m_sIdentifierSpecification = a_sName;
    ParseIdentifierSpecification();
}

void CScriptCompiler::DropIdentifierSpecification()
{
    if (m_pcIdentifierList.IsOpen()) {
        for (int32_t i = m_nOccupiedIdentifiers - 1; i >= 0; --i) {
            RemoveNameFromHashTable(SCRIPT_HASH_IDENTIFIER, i);
            m_pcIdentifierList[i].Clear();
        }
    }
    m_nOccupiedIdentifiers = 0;
    m_nPredefinedIdentifiers = 0;
    for (int32_t i = 0; i < kMaxEngineStructures; ++i) {
        if (m_bEngineDefinedStructureValid[i]) {
            RemoveNameFromHashTable(SCRIPT_HASH_ENGINE_STRUCTURE, i);
            m_bEngineDefinedStructureValid[i] = 0;
        }
        m_sEngineDefinedStructureNames[i] = CTavString();
    }
    m_nNumEngineDefinedStructures = 0;
}

int32_t CScriptCompiler::ParseIdentifierSpecification()
{
    DropIdentifierSpecification();
    if (!m_pcIdentifierList.IsOpen()) {
        m_pcIdentifierList.Open(kFirstIdentifierCapacity);
    }
    m_nIdentifierListState = SPEC_START;
    m_bIdentifierListMinus = 0;
    m_nIdentifierListVectorComponent = 0;
    m_nMaxPredefinedIdentifierId = 0;
    m_nPredefinedIdentifierDeclarations = 0;

    // The read may happen at the start of a file of a compile; that file's position comes back.
    const int32_t l_nLines = m_nLines;
    const int32_t l_nCharacterOnLine = m_nCharacterOnLine;
    const int32_t l_nTokenStatus = m_nTokenStatus;
    const int32_t l_nTokenCharacters = m_nTokenCharacters;
    m_bCompileIdentifierList = 1;
    m_nLines = 1;
    m_nCharacterOnLine = 1;
    ClearToken();

    int32_t l_nResult = 0;
    const char* l_pText = nullptr;
    uint32_t l_nSize = 0;
    const int32_t l_nLoad = m_cSpecificationSourceFile.LoadScript(GetSourceLoader(), m_sIdentifierSpecification,
                                                                  l_pText, l_nSize);
    if (l_nLoad < 0) {
        l_nResult = ReportSpecificationError(l_nLoad);
    } else {
        const int32_t l_nError = FeedCharacters(l_pText, static_cast<int32_t>(std::min<uint32_t>(l_nSize, INT32_MAX)));
        if (l_nError < 0) {
            l_nResult = ReportSpecificationError(l_nError);
        }
    }
    m_cSpecificationSourceFile.UnloadScript();
    m_nPredefinedIdentifiers = m_nOccupiedIdentifiers;
    m_bCompileIdentifierList = 0;

    if (m_nCompileFileLevel > 0) {
        m_nLines = l_nLines;
        m_nCharacterOnLine = l_nCharacterOnLine;
        m_nTokenStatus = l_nTokenStatus;
        m_nTokenCharacters = l_nTokenCharacters;
        m_pTokenText = m_pchToken;
    } else {
        m_nLines = 1;
        m_nCharacterOnLine = 1;
        ClearToken();
        m_nSRStackTop = -1;
    }
    return l_nResult;
}

// The reader's receiver: each kind of token has a step of its own, which either moves the state
// on or answers -607 for a token out of place.
int32_t CScriptCompiler::HandleSpecificationToken()
{
    const int32_t t = m_nTokenStatus;
    if (IsSpecificationType(t)) {
        return SpecificationType(t);
    }
    switch (t) {
    case TOKEN_END_OF_FILE:
    case TOKEN_RIGHT_PARENTHESIS:
        return 0;
    case TOKEN_COMMA: return SpecificationComma();
    case TOKEN_SEMICOLON: return SpecificationEndOfDeclaration();
    case TOKEN_IDENTIFIER: return SpecificationName();
    case TOKEN_LEFT_PARENTHESIS: return SpecificationMove(SPEC_NAME, SPEC_PARAMETERS);
    case TOKEN_ASSIGN: return SpecificationAssign();
    case TOKEN_MINUS: return SpecificationMinus();
    case TOKEN_INTEGER_LITERAL: return SpecificationInteger();
    case TOKEN_FLOAT_LITERAL: return SpecificationFloat();
    case TOKEN_STRING_LITERAL: return SpecificationString();
    case TOKEN_KEYWORD_OBJECT_SELF:
    case TOKEN_KEYWORD_OBJECT_INVALID: return SpecificationObject(t == TOKEN_KEYWORD_OBJECT_SELF ? 0 : 1);
    case TOKEN_LEFT_SQUARE_BRACKET: return SpecificationVectorStart();
    case TOKEN_RIGHT_SQUARE_BRACKET: return SpecificationVectorEnd();
    case TOKEN_KEYWORD_DEFINE: return SpecificationMove(SPEC_START, SPEC_DEFINE);
    case TOKEN_KEYWORD_ENGINE_NUM_STRUCTURES: return SpecificationMove(SPEC_DEFINE, SPEC_STRUCTURE_COUNT);
    case TOKEN_KEYWORD_ENGINE_STRUCTURE_DEFINITION: return SpecificationStructureDefinition();
    default: return SCRIPT_ERROR_SPECIFICATION_SYNTAX;
    }
}

CScriptCompilerIdListEntry* CScriptCompiler::SpecificationEntry()
{
    return m_nOccupiedIdentifiers > 0 ? &m_pcIdentifierList[m_nOccupiedIdentifiers - 1] : nullptr;
}

// The parameter that "=" and defaults refer to: the last one of the declaration, -1 when none.
int32_t CScriptCompiler::SpecificationParameter()
{
    const CScriptCompilerIdListEntry* l_pEntry = SpecificationEntry();
    return l_pEntry != nullptr ? l_pEntry->m_nParameters - 1 : -1;
}

int32_t CScriptCompiler::SpecificationMove(int32_t a_nFrom, int32_t a_nTo)
{
    if (m_nIdentifierListState != a_nFrom) {
        return SCRIPT_ERROR_SPECIFICATION_SYNTAX;
    }
    m_nIdentifierListState = a_nTo;
    return 0;
}

// "," separates parameters (ignored) and the components of a vector.
int32_t CScriptCompiler::SpecificationComma()
{
    const int32_t l_nState = m_nIdentifierListState;
    if ((l_nState == SPEC_DEFAULT_VECTOR || l_nState == SPEC_CONSTANT_VECTOR) && m_nIdentifierListVectorComponent < 3) {
        ++m_nIdentifierListVectorComponent;
    }
    return 0;
}

// ";" ends every declaration; after a parameter list it completes an engine command.
int32_t CScriptCompiler::SpecificationEndOfDeclaration()
{
    CScriptCompilerIdListEntry* l_pEntry = SpecificationEntry();
    if (m_nIdentifierListState == SPEC_PARAMETERS && l_pEntry != nullptr) {
        // The number must fit the 16-bit operand of ACTION that calls the command.
        if (m_nMaxPredefinedIdentifierId >= kMaxEngineCommands) {
            return SCRIPT_ERROR_TOO_MANY_IDENTIFIERS;
        }
        l_pEntry->m_nIdIdentifier = m_nMaxPredefinedIdentifierId++;
        l_pEntry->m_bImplementationInPlace = 1;
        l_pEntry->m_nNonOptionalParameters = 0;
        for (int32_t i = l_pEntry->m_nParameters - 1; i >= 0; --i) {
            if (!l_pEntry->m_pbOptionalParameters[i]) {
                l_pEntry->m_nNonOptionalParameters = i + 1;
                break;
            }
        }
    }
    ++m_nPredefinedIdentifierDeclarations;
    m_nIdentifierListState = SPEC_START;
    m_bIdentifierListMinus = 0;
    return 0;
}

// A type starts a declaration, or adds a parameter to the command being declared.
int32_t CScriptCompiler::SpecificationType(int32_t a_nToken)
{
    if (m_nIdentifierListState == SPEC_START) {
        m_nIdentifierListReturnType = a_nToken;
        m_nIdentifierListState = SPEC_TYPE;
        return 0;
    }
    CScriptCompilerIdListEntry* l_pEntry = SpecificationEntry();
    if (m_nIdentifierListState != SPEC_PARAMETERS || l_pEntry == nullptr) {
        return SCRIPT_ERROR_SPECIFICATION_SYNTAX;
    }
    if (l_pEntry->m_nParameters >= l_pEntry->m_nParameterSpace) {
        const int32_t l_nResult = l_pEntry->ExpandParameterSpace();
        if (l_nResult < 0) {
            return l_nResult;
        }
    }
    const int32_t i = l_pEntry->m_nParameters;
    if (a_nToken == TOKEN_KEYWORD_VECTOR) {
        l_pEntry->m_pchParameters[i] = TOKEN_KEYWORD_STRUCT;
        l_pEntry->m_psStructureParameterNames[i] = "vector";
    } else {
        l_pEntry->m_pchParameters[i] = static_cast<uint8_t>(a_nToken);
    }
    l_pEntry->m_pbOptionalParameters[i] = 0;
    ++l_pEntry->m_nParameters;
    return 0;
}

// A name: a new entry after a type, a parameter's name (ignored), or an engine structure's name.
int32_t CScriptCompiler::SpecificationName()
{
    switch (m_nIdentifierListState) {
    case SPEC_TYPE: return SpecificationNewEntry();
    case SPEC_PARAMETERS: return 0;
    case SPEC_STRUCTURE_NAME: {
        const int32_t n = m_nIdentifierListEngineStructure;
        if (m_bEngineDefinedStructureValid[n]) {
            RemoveNameFromHashTable(SCRIPT_HASH_ENGINE_STRUCTURE, n);
        }
        m_sEngineDefinedStructureNames[n] = TokenText();
        m_bEngineDefinedStructureValid[n] = 1;
        AddNameToHashTable(SCRIPT_HASH_ENGINE_STRUCTURE, n);
        m_nIdentifierListState = SPEC_START;
        return 0;
    }
    default: return SCRIPT_ERROR_SPECIFICATION_SYNTAX;
    }
}

// The entry of a declared name, typed by the remembered type; a command until "=" makes it a constant.
int32_t CScriptCompiler::SpecificationNewEntry()
{
    int32_t l_nType = 0;
    switch (m_nIdentifierListReturnType) {
    case TOKEN_KEYWORD_INT: l_nType = TOKEN_INT_IDENTIFIER; break;
    case TOKEN_KEYWORD_FLOAT: l_nType = TOKEN_FLOAT_IDENTIFIER; break;
    case TOKEN_KEYWORD_STRING: l_nType = TOKEN_STRING_IDENTIFIER; break;
    case TOKEN_KEYWORD_OBJECT: l_nType = TOKEN_OBJECT_IDENTIFIER; break;
    case TOKEN_KEYWORD_VOID: l_nType = TOKEN_VOID_IDENTIFIER; break;
    case TOKEN_KEYWORD_VECTOR: l_nType = TOKEN_STRUCT_IDENTIFIER; break;
    default:
        if (!IsEngineStructureTypeToken(m_nIdentifierListReturnType)) {
            return SCRIPT_ERROR_SPECIFICATION_SYNTAX;  // "action" names no value
        }
        l_nType = TOKEN_ENGINE_STRUCTURE_IDENTIFIER_0 + (m_nIdentifierListReturnType - TOKEN_ENGINE_STRUCTURE_0);
        break;
    }
    int32_t l_nIndex = 0;
    const int32_t l_nResult = NewIdentifierEntry(l_nIndex);
    if (l_nResult < 0) {
        return l_nResult;
    }
    CScriptCompilerIdListEntry& l_entry = m_pcIdentifierList[l_nIndex];
    l_entry.m_sIdentifier = TokenText();
    l_entry.m_nIdentifierLength = l_entry.m_sIdentifier.GetLength();
    l_entry.m_nIdentifierHash = HashName(l_entry.m_sIdentifier);
    l_entry.m_nIdentifierType = SCRIPT_IDENTIFIER_FUNCTION;
    l_entry.m_nReturnType = l_nType;
    if (l_nType == TOKEN_STRUCT_IDENTIFIER) {
        l_entry.m_sStructureReturnName = "vector";
    }
    m_nIdentifierListState = SPEC_NAME;
    return CommitIdentifierEntry(l_nIndex);
}

// "=" after a name makes it a constant; after a parameter it starts the default.
int32_t CScriptCompiler::SpecificationAssign()
{
    CScriptCompilerIdListEntry* l_pEntry = SpecificationEntry();
    if (m_nIdentifierListState == SPEC_NAME && l_pEntry != nullptr) {
        l_pEntry->m_nIdentifierType = SCRIPT_IDENTIFIER_CONSTANT;
        m_nIdentifierListState = SPEC_CONSTANT;
        return 0;
    }
    if (m_nIdentifierListState == SPEC_PARAMETERS && SpecificationParameter() >= 0) {
        m_nIdentifierListState = SPEC_DEFAULT;
        return 0;
    }
    return SCRIPT_ERROR_SPECIFICATION_SYNTAX;
}

// A minus before a constant's or a default's number.
int32_t CScriptCompiler::SpecificationMinus()
{
    if (m_nIdentifierListState != SPEC_CONSTANT && m_nIdentifierListState != SPEC_DEFAULT) {
        return SCRIPT_ERROR_SPECIFICATION_SYNTAX;
    }
    m_bIdentifierListMinus = 1;
    return 0;
}

// An integer: the number of engine structures, an int constant's value or a default.
int32_t CScriptCompiler::SpecificationInteger()
{
    if (m_nIdentifierListState == SPEC_STRUCTURE_COUNT) {
        return SpecificationStructureCount();
    }
    int32_t l_nValue = DecimalValue(m_pchToken, m_nTokenCharacters);
    if (m_bIdentifierListMinus) {
        l_nValue = static_cast<int32_t>(0u - static_cast<uint32_t>(l_nValue));
    }
    CScriptCompilerIdListEntry* l_pEntry = SpecificationEntry();
    const int32_t l_nParameter = SpecificationParameter();
    if (m_nIdentifierListState == SPEC_CONSTANT && l_pEntry != nullptr) {
        if (l_pEntry->m_nReturnType != TOKEN_INT_IDENTIFIER) {
            return SCRIPT_ERROR_SPECIFICATION_INTEGER_MISMATCH;
        }
        l_pEntry->m_nIntegerData = l_nValue;
        l_pEntry->m_sStringData = m_bIdentifierListMinus ? CTavString("-") + TokenText() : TokenText();
        m_bIdentifierListMinus = 0;
        m_nIdentifierListState = SPEC_CONSTANT_DONE;
        return 0;
    }
    if (m_nIdentifierListState == SPEC_DEFAULT && l_nParameter >= 0) {
        l_pEntry->m_pnOptionalParameterIntegerData[l_nParameter] = l_nValue;
        l_pEntry->m_pbOptionalParameters[l_nParameter] = 1;
        m_bIdentifierListMinus = 0;
        m_nIdentifierListState = SPEC_PARAMETERS;
        return 0;
    }
    return SCRIPT_ERROR_SPECIFICATION_SYNTAX;
}

// "#define ENGINE_NUM_STRUCTURES n": only the digits count; more than ten structures are ten.
int32_t CScriptCompiler::SpecificationStructureCount()
{
    int32_t l_nCount = 0;
    for (int32_t i = 0; i < m_nTokenCharacters && l_nCount <= kMaxEngineStructures; ++i) {
        if (m_pchToken[i] >= '0' && m_pchToken[i] <= '9') {
            l_nCount = l_nCount * 10 + (m_pchToken[i] - '0');
        }
    }
    for (int32_t i = 0; i < kMaxEngineStructures; ++i) {
        if (m_bEngineDefinedStructureValid[i]) {
            RemoveNameFromHashTable(SCRIPT_HASH_ENGINE_STRUCTURE, i);
            m_bEngineDefinedStructureValid[i] = 0;
        }
        m_sEngineDefinedStructureNames[i] = CTavString();
    }
    m_nNumEngineDefinedStructures = l_nCount > 9 ? kMaxEngineStructures : l_nCount;
    m_nIdentifierListState = SPEC_START;
    return 0;
}

// A float: a float constant's value, a vector component or a default.
int32_t CScriptCompiler::SpecificationFloat()
{
    float l_fValue = ParseFloatLiteral();
    if (m_bIdentifierListMinus) {
        l_fValue = -l_fValue;
    }
    const int32_t l_nState = m_nIdentifierListState;
    CScriptCompilerIdListEntry* l_pEntry = SpecificationEntry();
    const int32_t l_nParameter = SpecificationParameter();
    if (l_nState == SPEC_CONSTANT && l_pEntry != nullptr) {
        if (l_pEntry->m_nReturnType != TOKEN_FLOAT_IDENTIFIER) {
            return SCRIPT_ERROR_SPECIFICATION_FLOAT_MISMATCH;
        }
        l_pEntry->m_fFloatData = l_fValue;
        l_pEntry->m_sStringData = m_bIdentifierListMinus ? CTavString("-") + TokenText() : TokenText();
        m_bIdentifierListMinus = 0;
        m_nIdentifierListState = SPEC_CONSTANT_DONE;
        return 0;
    }
    if ((l_nState == SPEC_DEFAULT_VECTOR && l_nParameter >= 0) || (l_nState == SPEC_CONSTANT_VECTOR && l_pEntry != nullptr)) {
        const int32_t k = m_nIdentifierListVectorComponent;
        if (k >= 3) {
            return SCRIPT_ERROR_SPECIFICATION_SYNTAX;  // a vector has three components
        }
        if (l_nState == SPEC_DEFAULT_VECTOR) {
            l_pEntry->m_pfOptionalParameterVectorData[l_nParameter * 3 + k] = l_fValue;
        } else {
            l_pEntry->m_fVectorData[k] = l_fValue;
        }
        m_bIdentifierListMinus = 0;
        return 0;
    }
    if (l_nState == SPEC_DEFAULT && l_nParameter >= 0) {
        l_pEntry->m_pfOptionalParameterFloatData[l_nParameter] = l_fValue;
        l_pEntry->m_pbOptionalParameters[l_nParameter] = 1;
        m_bIdentifierListMinus = 0;
        m_nIdentifierListState = SPEC_PARAMETERS;
        return 0;
    }
    return SCRIPT_ERROR_SPECIFICATION_SYNTAX;
}

// A string: a string constant's value or a default.
int32_t CScriptCompiler::SpecificationString()
{
    CScriptCompilerIdListEntry* l_pEntry = SpecificationEntry();
    const int32_t l_nParameter = SpecificationParameter();
    if (m_nIdentifierListState == SPEC_CONSTANT && l_pEntry != nullptr) {
        if (l_pEntry->m_nReturnType != TOKEN_STRING_IDENTIFIER) {
            return SCRIPT_ERROR_SPECIFICATION_STRING_MISMATCH;
        }
        l_pEntry->m_sStringData = TokenText();
        m_nIdentifierListState = SPEC_CONSTANT_DONE;
        return 0;
    }
    if (m_nIdentifierListState == SPEC_DEFAULT && l_nParameter >= 0) {
        l_pEntry->m_psOptionalParameterStringData[l_nParameter] = TokenText();
        l_pEntry->m_pbOptionalParameters[l_nParameter] = 1;
        m_nIdentifierListState = SPEC_PARAMETERS;
        return 0;
    }
    return SCRIPT_ERROR_SPECIFICATION_SYNTAX;
}

// "OBJECT_SELF" (0) or "OBJECT_INVALID" (1), only as a default.
int32_t CScriptCompiler::SpecificationObject(int32_t a_nValue)
{
    const int32_t l_nParameter = SpecificationParameter();
    if (m_nIdentifierListState != SPEC_DEFAULT || l_nParameter < 0) {
        return SCRIPT_ERROR_SPECIFICATION_SYNTAX;
    }
    CScriptCompilerIdListEntry* l_pEntry = SpecificationEntry();
    l_pEntry->m_poidOptionalParameterObjectData[l_nParameter] = static_cast<uint32_t>(a_nValue);
    l_pEntry->m_pbOptionalParameters[l_nParameter] = 1;
    m_nIdentifierListState = SPEC_PARAMETERS;
    return 0;
}

// "[" starts a vector constant or a vector default, x, y, z zero until given.
int32_t CScriptCompiler::SpecificationVectorStart()
{
    CScriptCompilerIdListEntry* l_pEntry = SpecificationEntry();
    const int32_t l_nParameter = SpecificationParameter();
    if (m_nIdentifierListState == SPEC_CONSTANT && l_pEntry != nullptr) {
        l_pEntry->m_fVectorData[0] = l_pEntry->m_fVectorData[1] = l_pEntry->m_fVectorData[2] = 0.0f;
        m_nIdentifierListVectorComponent = 0;
        m_nIdentifierListState = SPEC_CONSTANT_VECTOR;
        return 0;
    }
    if (m_nIdentifierListState == SPEC_DEFAULT && l_nParameter >= 0) {
        l_pEntry->m_pbOptionalParameters[l_nParameter] = 1;
        for (int32_t k = 0; k < 3; ++k) {
            l_pEntry->m_pfOptionalParameterVectorData[l_nParameter * 3 + k] = 0.0f;
        }
        m_nIdentifierListVectorComponent = 0;
        m_nIdentifierListState = SPEC_DEFAULT_VECTOR;
        return 0;
    }
    return SCRIPT_ERROR_SPECIFICATION_SYNTAX;
}

int32_t CScriptCompiler::SpecificationVectorEnd()
{
    switch (m_nIdentifierListState) {
    case SPEC_DEFAULT_VECTOR: m_nIdentifierListState = SPEC_PARAMETERS; return 0;
    case SPEC_CONSTANT_VECTOR: m_nIdentifierListState = SPEC_CONSTANT_DONE; return 0;
    default: return SCRIPT_ERROR_SPECIFICATION_SYNTAX;
    }
}

// "#define ENGINE_STRUCTURE_n": n is the 18th character. A structure must be declared by
// "ENGINE_NUM_STRUCTURES" first, or its name would land outside the table.
int32_t CScriptCompiler::SpecificationStructureDefinition()
{
    if (m_nIdentifierListState != SPEC_DEFINE || m_nTokenCharacters < 18) {
        return SCRIPT_ERROR_SPECIFICATION_SYNTAX;
    }
    const char l_cDigit = m_pchToken[17];
    if (l_cDigit < '0' || l_cDigit > '9' || l_cDigit - '0' >= m_nNumEngineDefinedStructures) {
        return SCRIPT_ERROR_SPECIFICATION_SYNTAX;
    }
    m_nIdentifierListEngineStructure = l_cDigit - '0';
    m_nIdentifierListState = SPEC_STRUCTURE_NAME;
    return 0;
}
