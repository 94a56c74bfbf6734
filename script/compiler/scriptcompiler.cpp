// The compile driver: options, the per-compile reset, the include stack and error reporting.
#include "scriptcompiler/scriptcompiler.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstring>

#include "platform/crtrand.h"
#include "scriptvm/ncsformat.h"
#include "scriptcompiler/scriptcompilererrors.h"
#include "tavbase/tavresman.h"

CScriptCompiler::CScriptCompiler()
    : m_bGenerateDebuggerOutput(1),
      m_bOutputListing(0),
      m_bCompileConditionalFile(0),
      m_bAutomaticRefreshOutput(1),
      m_sOutputAlias("OVERRIDE"),
      m_pSourceLoader(nullptr),
      m_nCompileFileLevel(0),
      m_nLines(1),
      m_nCharacterOnLine(1),
      m_nTokenStatus(TOKEN_NONE),
      m_nTokenCharacters(0),
      m_pchToken{},
      m_pTokenText(m_pchToken),
      m_bCompileIdentifierList(0),
      m_pHashTable(std::make_unique<CScriptCompilerHashEntry[]>(kHashTableSize)),
      m_pNameProbeMemos(std::make_unique<CNameProbeMemo[]>(kNameProbeMemos)),
      m_pnRandomTable{},
      m_nOccupiedIdentifiers(0),
      m_nPredefinedIdentifiers(0),
      m_nIdentifierListState(0),
      m_nIdentifierListReturnType(0),
      m_bIdentifierListMinus(0),
      m_nIdentifierListVectorComponent(0),
      m_nIdentifierListEngineStructure(0),
      m_nMaxPredefinedIdentifierId(0),
      m_nPredefinedIdentifierDeclarations(0),
      m_nNumEngineDefinedStructures(0),
      m_bEngineDefinedStructureValid{},
      m_pParseTreeNodeBlockHead(nullptr),
      m_pCurrentParseTreeNodeBlock(nullptr),
      m_nParseTreeNodeBlockEmptyNodes(0),
      m_nSRStackEntries(0),
      m_nSRStackTop(-1),
      m_nNumCompileFileNames(0),
      m_nLastCompileFileName(-1),
      m_pFileNameIndexSlot(nullptr),
      m_bCompileFileNamesFull(0),
      m_pGlobalVariableParseTree(nullptr),
      m_pGlobalVariableTail(nullptr),
      m_nMaxStructures(0),
      m_nMaxStructureFields(0),
      m_nOccupiedVariables(-1),
      m_nOutputCodeLength(0),
      m_nOutputCodeAddress(ncs::kHeaderSize),
      m_bStopAfterParsing(0),
      m_nStackCurrentDepth(0),
      m_nGlobalVariableSize(0),
      m_nGlobalVariables(0),
      m_bGlobalVariableDefinition(0),
      m_bGlobalsGenerated(0),
      m_nVarStackRecursionLevel(0),
      m_nVarStackVariableType(2),
      m_nStructureDefinition(0),
      m_nStructureDefinitionFieldStart(0),
      m_bAssignmentToVariable(0),
      m_bInStructurePart(0),
      m_bFunctionImp(0),
      m_nFunctionImpIndex(-1),
      m_nFunctionImpReturnType(0),
      m_nFunctionImpAbortStackPointer(0),
      m_nFunctionImpRetvalVariable(-1),
      m_nLoopIdentifier(0),
      m_nLoopStackDepth(0),
      m_nSwitchIdentifier(0),
      m_nSwitchStackDepth(0),
      m_nSwitchLevel(0),
      m_bSwitchLabelDefault(0),
      m_anCallArgumentTypes{},
      m_anLabelBuckets(kLabelBuckets, -1),
      m_anLabelTails(kLabelBuckets, -1),
      m_nFinalBinarySize(0),
      m_nOpenLine(-1),
      m_nOpenLineFile(-1),
      m_nOpenLineNesting(0),
      m_nOpenLineStart(-1)
{
    // The hash values only have to agree within one compiler object.
    for (int32_t& l_nRandom : m_pnRandomTable) {
        l_nRandom = qdv::CrtRand();
    }
    Initialize();
}

CScriptCompiler::~CScriptCompiler()
{
    // Nothing looks names up once the compiler goes: the identifier list and the keywords are
    // dropped whole instead of each name being taken out of the name table first.
    m_nOccupiedIdentifiers = 0;
    m_nPredefinedIdentifiers = 0;
    m_pcIdentifierList.Close();
    m_pcKeyWords.reset();
    ShutDown();
    CScriptParseTreeNodeBlock* l_pBlock = m_pParseTreeNodeBlockHead;
    while (l_pBlock != nullptr) {
        CScriptParseTreeNodeBlock* l_pNext = l_pBlock->m_pNextBlock;
        delete l_pBlock;
        l_pBlock = l_pNext;
    }
}

void CScriptCompiler::ShutDown()
{
    for (CScriptCompilerIncludeSlot& l_slot : m_aIncludeSlots) {
        l_slot.m_cSourceFile.UnloadScript();
    }
    m_cSpecificationSourceFile.UnloadScript();
    m_nCompileFileLevel = 0;
    m_nNodeFileReference = -1;
    m_pSRStack.reset();
    m_nSRStackEntries = 0;
    m_nSRStackTop = -1;
    DropIdentifierSpecification();
    m_pcIdentifierList.Close();
    m_sIdentifierSpecification = CTavString();
    m_pcVarStackList.reset();
    m_nOccupiedVariables = -1;
    if (m_pcKeyWords != nullptr) {
        for (int32_t i = kKeyWords - 1; i >= 0; --i) {
            RemoveNameFromHashTable(SCRIPT_HASH_KEYWORD, i);
        }
        m_pcKeyWords.reset();
    }
    m_pcStructList.reset();
    m_nMaxStructures = 0;
    m_pcStructFieldList.reset();
    m_nMaxStructureFields = 0;
    m_psCompileFileNames.reset();
    m_nNumCompileFileNames = 0;
    m_nLastCompileFileName = -1;
    m_pFileNameIndexSlot = nullptr;
    m_nNodeFileReference = -1;
    m_pGlobalVariableParseTree = nullptr;
}

void CScriptCompiler::Initialize()
{
    m_cErrorReporter.ClearLastError();
    m_nLines = 1;
    m_nCharacterOnLine = 1;

    // A compile that ended after parsing leaves its own functions and constants in the list.
    ClearUserSymbols();

    if (m_pSRStack == nullptr) {
        m_pSRStack = std::make_unique<CScriptParseStackEntry[]>(kInitialParseStackSize);
        m_nSRStackEntries = kInitialParseStackSize;
    }
    m_nSRStackTop = -1;

    if (m_pcStructList == nullptr) {
        m_pcStructList = std::make_unique<CScriptCompilerStructureEntry[]>(kMaxStructures);
    }
    if (m_pcStructFieldList == nullptr) {
        m_pcStructFieldList = std::make_unique<CScriptCompilerStructureFieldEntry[]>(kMaxStructureFields);
    }
    if (m_psCompileFileNames == nullptr) {
        m_psCompileFileNames = std::make_unique<CTavString[]>(kMaxCompileFileNames);
    }
    for (int32_t i = 0; i < m_nNumCompileFileNames; ++i) {
        m_psCompileFileNames[i] = CTavString();
    }
    m_nNumCompileFileNames = 0;
    m_nLastCompileFileName = -1;
    m_pFileNameIndexSlot = nullptr;
    m_nNodeFileReference = -1;
    m_bCompileFileNamesFull = 0;
    if (m_pcVarStackList == nullptr) {
        m_pcVarStackList = std::make_unique<CScriptCompilerVarStackEntry[]>(kMaxVariables);
    }
    m_nOccupiedVariables = -1;

    if (m_pParseTreeNodeBlockHead == nullptr) {
        m_pParseTreeNodeBlockHead = new CScriptParseTreeNodeBlock();
    }
    m_pCurrentParseTreeNodeBlock = m_pParseTreeNodeBlockHead;
    m_nParseTreeNodeBlockEmptyNodes = CScriptParseTreeNodeBlock::kNodes;
    m_cNodeTexts.Clear();  // every node of the last compile is gone with the pool's restart

    PushStackEntry(RULE_PROGRAM, 0, 0, nullptr);

    if (m_pcKeyWords == nullptr) {
        BuildKeyWords();
    }
    InitializeStructures();
    m_bCompileIdentifierList = 0;
    m_pGlobalVariableParseTree = nullptr;
    ClearToken();
    m_sUnknownIdentifier = CTavString();
    ResetGenerator();
    ClearLabelTables();
}

CScriptSourceLoader* CScriptCompiler::GetSourceLoader()
{
    if (m_pSourceLoader != nullptr) {
        return m_pSourceLoader;
    }
    return g_pTavResMan != nullptr ? &m_cResourceSourceLoader : nullptr;
}

void CScriptCompiler::CleanUpAfterCompiles()
{
    if (g_pTavResMan != nullptr) {
        CTavString l_sFolder;
        l_sFolder.Format("%s:", m_sOutputAlias.CStr());
        g_pTavResMan->UpdateResourceDirectory(l_sFolder);
    }
    m_aCompactScratch = CScriptCodeBuffer();
    ReleaseOutputBuffer();
}

void CScriptCompiler::SaveLexerState(CScriptCompilerIncludeSlot& r_slot)
{
    r_slot.m_nSavedLine = m_nLines;
    r_slot.m_nSavedCharacterOnLine = m_nCharacterOnLine;
    r_slot.m_nSavedTokenStatus = m_nTokenStatus;
    r_slot.m_nSavedTokenCharacters = m_nTokenCharacters;
}

void CScriptCompiler::RestoreLexerState(const CScriptCompilerIncludeSlot& a_slot)
{
    m_nLines = a_slot.m_nSavedLine;
    m_nCharacterOnLine = a_slot.m_nSavedCharacterOnLine;
    m_nTokenStatus = a_slot.m_nSavedTokenStatus;
    m_nTokenCharacters = a_slot.m_nSavedTokenCharacters;
    m_pTokenText = m_pchToken;
}

const CTavString& CScriptCompiler::CurrentFileName() const
{
    return m_aIncludeSlots[m_nCompileFileLevel > 0 ? m_nCompileFileLevel - 1 : 0].m_sFileName;
}

int32_t CScriptCompiler::CompileFile(const CTavString& a_sName)
{
    if (m_nCompileFileLevel == 0) {
        Initialize();
    }
    if (m_nCompileFileLevel >= kMaxIncludeLevels) {
        return SCRIPT_ERROR_INCLUDE_TOO_DEEP;
    }
    if (m_nCompileFileLevel > 0) {
        for (int32_t i = 0; i < m_nCompileFileLevel; ++i) {
            if (m_aIncludeSlots[i].m_sFileName == a_sName) {
                return SCRIPT_ERROR_INCLUDE_RECURSIVE;
            }
        }
        SaveLexerState(m_aIncludeSlots[m_nCompileFileLevel - 1]);
        m_nLines = 1;
        m_nCharacterOnLine = 1;
        ClearToken();
    }

    const int32_t l_nSlot = m_nCompileFileLevel;
    CScriptCompilerIncludeSlot& l_slot = m_aIncludeSlots[l_nSlot];
    l_slot.m_sFileName = a_sName;
    m_pFileNameIndexSlot = nullptr;
    m_nNodeFileReference = -1;
    const char* l_pText = nullptr;
    uint32_t l_nSize = 0;
    int32_t l_nResult = l_slot.m_cSourceFile.LoadScript(GetSourceLoader(), a_sName, l_pText, l_nSize);
    if (l_nResult < 0) {
        if (l_nSlot > 0) {
            RestoreLexerState(m_aIncludeSlots[l_nSlot - 1]);
        }
        m_sMissingFile = a_sName;
        return l_nResult;
    }

    ++m_nCompileFileLevel;
    m_nNodeFileReference = -1;
    const int32_t l_nLength = static_cast<int32_t>(std::min<uint32_t>(l_nSize, INT32_MAX));
    if (l_nSlot == 0) {
        m_nMainSourceLength = l_nLength;
    }
    l_nResult = ParseSource(l_pText, l_nLength);
    l_slot.m_cSourceFile.UnloadScript();
    if (l_nResult < 0) {
        // Reported, and this file already left through AbortFile.
        return l_nResult;
    }

    --m_nCompileFileLevel;
    m_nNodeFileReference = -1;
    if (m_nCompileFileLevel > 0) {
        RestoreLexerState(m_aIncludeSlots[m_nCompileFileLevel - 1]);
        return 0;
    }

    // The main script is parsed. Its tree is the returned tree of the last parse-stack entry,
    // which only the end-of-program rule leaves; anything else is a parser fault, not a script.
    if (m_nSRStackTop < 0 || m_pSRStack[m_nSRStackTop].m_nRule != RULE_END_OF_PROGRAM ||
        m_pSRStack[m_nSRStackTop].m_nAlternative != 1) {
        OutputError(SCRIPT_ERROR_SYNTAX, a_sName, m_nLines, m_cErrorReporter.GetErrorText(SCRIPT_ERROR_SYNTAX));
        DeleteStackTrees();
        DeleteParseTree(0, m_pGlobalVariableParseTree);
        m_pGlobalVariableParseTree = nullptr;
        ClearUserSymbols();
        return SCRIPT_ERROR_ALREADY_REPORTED;
    }
    if (m_bStopAfterParsing) {
        return 0;
    }
    // The back end takes the finished tree from the parse stack and the global declarations from
    // m_pGlobalVariableParseTree.
    InitializeFinalCode();
    const int32_t l_nGenerated = GenerateCode(a_sName);
    if (l_nGenerated < 0) {
        return l_nGenerated;
    }
    FinalizeFinalCode();
    return WriteFinalCodeToFile(a_sName);
}

int32_t CScriptCompiler::ParseSource(const char* a_pText, int32_t a_nLength)
{
    if (m_nOccupiedIdentifiers == 0) {
        if (ParseIdentifierSpecification() < 0) {
            // The identifier specification's error is reported; leave this file as after any other error.
            return ReportParseError(SCRIPT_ERROR_ALREADY_REPORTED);
        }
    }

    const int32_t l_nResult = FeedCharacters(a_pText, a_nLength);
    if (l_nResult < 0) {
        return ReportParseError(l_nResult);
    }
    return 0;
}

namespace {

// What the feeding loop takes by itself: blanks and line ends between tokens, and the characters
// that go on a name.
constexpr uint8_t kFeedBlank = 1;
constexpr uint8_t kFeedLineEnd = 2;
constexpr uint8_t kFeedNameCharacter = 4;
constexpr uint8_t kFeedNameStart = 8;  // a letter or '_': starts a name where no token is under way

constexpr std::array<uint8_t, 256> MakeFeedClasses()
{
    std::array<uint8_t, 256> l_classes{};
    l_classes[' '] = kFeedBlank;
    l_classes['\t'] = kFeedBlank;
    l_classes['\r'] = kFeedBlank;
    l_classes['\n'] = kFeedLineEnd;
    for (int c = 0; c < 256; ++c) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') {
            l_classes[static_cast<size_t>(c)] = kFeedNameCharacter | kFeedNameStart;
        } else if (c >= '0' && c <= '9') {
            l_classes[static_cast<size_t>(c)] = kFeedNameCharacter;
        }
    }
    return l_classes;
}

constexpr std::array<uint8_t, 256> kFeedClasses = MakeFeedClasses();

// The one-character tokens (punctuation that starts no longer token), TOKEN_NONE for the rest.
constexpr std::array<int32_t, 256> MakeFeedSingles()
{
    std::array<int32_t, 256> l_singles{};
    for (int32_t& l_nToken : l_singles) {
        l_nToken = TOKEN_NONE;
    }
    l_singles['('] = TOKEN_LEFT_PARENTHESIS;
    l_singles[')'] = TOKEN_RIGHT_PARENTHESIS;
    l_singles['['] = TOKEN_LEFT_SQUARE_BRACKET;
    l_singles[']'] = TOKEN_RIGHT_SQUARE_BRACKET;
    l_singles['{'] = TOKEN_LEFT_BRACE;
    l_singles['}'] = TOKEN_RIGHT_BRACE;
    l_singles[';'] = TOKEN_SEMICOLON;
    l_singles[','] = TOKEN_COMMA;
    l_singles['~'] = TOKEN_TILDE;
    l_singles['?'] = TOKEN_QUESTION_MARK;
    l_singles[':'] = TOKEN_COLON;
    return l_singles;
}

constexpr std::array<int32_t, 256> kFeedSingles = MakeFeedSingles();

// The operators of one or two characters that depend only on the character after them: the token
// alone, with '=' after it, and doubled. TOKEN_NONE where the pair is no token of its own, or is
// more ("<<", ">>" go on to a third character): the lexer reads those.
struct FeedOperator {
    int32_t m_nAlone = TOKEN_NONE;
    int32_t m_nWithEquals = TOKEN_NONE;
    int32_t m_nDoubled = TOKEN_NONE;
    bool m_bDoubledIsToken = false;  // otherwise a doubled character goes to the lexer
};

constexpr std::array<FeedOperator, 256> MakeFeedOperators()
{
    std::array<FeedOperator, 256> l_operators{};
    l_operators['&'] = {TOKEN_BITWISE_AND, TOKEN_ASSIGN_AND, TOKEN_LOGICAL_AND, true};
    l_operators['|'] = {TOKEN_BITWISE_OR, TOKEN_ASSIGN_OR, TOKEN_LOGICAL_OR, true};
    l_operators['*'] = {TOKEN_MULTIPLY, TOKEN_ASSIGN_MULTIPLY, TOKEN_MULTIPLY, false};
    l_operators['-'] = {TOKEN_MINUS, TOKEN_ASSIGN_MINUS, TOKEN_DECREMENT, true};
    l_operators['+'] = {TOKEN_PLUS, TOKEN_ASSIGN_PLUS, TOKEN_INCREMENT, true};
    l_operators['%'] = {TOKEN_MODULUS, TOKEN_ASSIGN_MODULUS, TOKEN_MODULUS, false};
    l_operators['^'] = {TOKEN_BITWISE_XOR, TOKEN_ASSIGN_XOR, TOKEN_BITWISE_XOR, false};
    l_operators['!'] = {TOKEN_BOOLEAN_NOT, TOKEN_NOT_EQUAL, TOKEN_BOOLEAN_NOT, false};
    l_operators['='] = {TOKEN_ASSIGN, TOKEN_EQUAL, TOKEN_ASSIGN, false};
    l_operators['<'] = {TOKEN_LESS, TOKEN_LESS_EQUAL, TOKEN_NONE, true};
    l_operators['>'] = {TOKEN_GREATER, TOKEN_GREATER_EQUAL, TOKEN_NONE, true};
    return l_operators;
}

constexpr std::array<FeedOperator, 256> kFeedOperators = MakeFeedOperators();

// Takes the run of blanks and line ends that starts at i: answers where it ends, and counts the
// lines and the column as one character after another would. Most runs are one space between two
// tokens; longer ones count the column from their last line end, and take indentation, runs of
// spaces, eight bytes at a time.
inline int32_t TakeBlankRun(const uint8_t* a_pBytes, int32_t a_nLength, int32_t i, int32_t& r_nLines,
                            int32_t& r_nColumn)
{
    if (a_pBytes[i] == ' ' && i + 1 < a_nLength && (kFeedClasses[a_pBytes[i + 1]] & (kFeedBlank | kFeedLineEnd)) == 0) {
        ++r_nColumn;
        return i + 1;
    }
    const int32_t l_nStart = i;
    int32_t l_nLineStart = -1;
    int32_t l_nLines = r_nLines;
    do {
        const uint8_t b = a_pBytes[i];
        if (b == ' ' && a_nLength - i >= 8) {
            uint64_t l_nWord = 0;
            std::memcpy(&l_nWord, a_pBytes + i, sizeof(l_nWord));
            const uint64_t l_nOther = l_nWord ^ 0x2020202020202020ull;
            // The first byte read is a space, so at least one is taken.
            const int l_nZeroBits =
                std::endian::native == std::endian::little ? std::countr_zero(l_nOther) : std::countl_zero(l_nOther);
            i += l_nZeroBits >> 3;
            continue;
        }
        if (b == '\n') {
            ++l_nLines;
            l_nLineStart = i + 1;
        }
        ++i;
    } while (i < a_nLength && (kFeedClasses[a_pBytes[i]] & (kFeedBlank | kFeedLineEnd)) != 0);
    r_nColumn = l_nLineStart >= 0 ? 1 + (i - l_nLineStart) : r_nColumn + (i - l_nStart);
    r_nLines = l_nLines;
    return i;
}

}  // namespace

int32_t CScriptCompiler::FeedCharacters(const char* a_pText, int32_t a_nLength)
{
    // An include, or the identifier specification read at the start of one, reads its own text
    // in the middle of a token of another: that text's cursor comes back afterwards.
    const CScriptLexerCursor l_savedCursor = m_cLexer;
    const int32_t l_bSavedPulling = m_bPullingTokens;
    m_cLexer = CScriptLexerCursor{a_pText, a_nLength, 0, 0, 1, 1, 0};
    m_bPullingTokens = 1;
    int32_t l_nResult = 0;
    for (;;) {
        l_nResult = NextToken();
        if (l_nResult < 0) {
            break;
        }
        const bool l_bEnd = m_nTokenStatus == TOKEN_END_OF_FILE;
        l_nResult = m_bCompileIdentifierList ? HandleSpecificationToken() : HandleParserToken();
        if (l_nResult < 0) {
            break;
        }
        ClearToken();
        if (l_bEnd) {
            break;
        }
    }
    m_cLexer = l_savedCursor;
    m_bPullingTokens = l_bSavedPulling;
    return l_nResult;
}

int32_t CScriptCompiler::NextToken()
{
    CScriptLexerCursor& l_cursor = m_cLexer;
    // The end of the text is held as pending too, so that most tokens ask one question here.
    if (l_cursor.m_bPending) {
        if (l_cursor.m_bEnded) {
            m_nTokenStatus = TOKEN_END_OF_FILE;
            m_nTokenCharacters = 0;
            return 0;
        }
        m_nLines = l_cursor.m_nPendingLines;
        m_nCharacterOnLine = l_cursor.m_nPendingColumn;
        l_cursor.m_bPending = 0;
    }
    // Most tokens are found here, after the blanks before them: a name, a number, punctuation, or
    // an operator that its next character decides. Everything else is read on from the same position by
    // ReadTokenOnward, as if it had taken the blanks itself; this part stays small, for it runs at
    // every token.
    if (m_nTokenStatus == TOKEN_NONE && m_nTokenCharacters == 0) {
        const uint8_t* const l_pBytes = reinterpret_cast<const uint8_t*>(l_cursor.m_pText);
        const int32_t l_nLength = l_cursor.m_nLength;
        int32_t i = l_cursor.m_nPosition;
        if (i < l_nLength && (kFeedClasses[l_pBytes[i]] & (kFeedBlank | kFeedLineEnd)) != 0) {
            i = TakeBlankRun(l_pBytes, l_nLength, i, m_nLines, m_nCharacterOnLine);
            l_cursor.m_nPosition = i;
        }
        if (i < l_nLength) {
            const uint8_t l_nByte = l_pBytes[i];
            if ((kFeedClasses[l_nByte] & kFeedNameStart) != 0) {
                if (m_bCompileIdentifierList == 0) {
                    // A name whole in one run is hashed while it is scanned and read where it
                    // stands. Any character after it but byte 0xFF ends it; it is classified and
                    // given with that character still to read.
                    const int32_t l_nMost = std::min(l_nLength, i + kTokenBufferSize - 1);
                    uint32_t l_nHash = 0;
                    int32_t l_nEnd = i;
                    do {
                        const uint32_t l_nRandom = static_cast<uint32_t>(m_pnRandomTable[l_pBytes[l_nEnd]]);
                        l_nHash = (l_nRandom ^ l_nHash) + static_cast<uint32_t>(l_nEnd - i) + 512u;
                        ++l_nEnd;
                    } while (l_nEnd < l_nMost && (kFeedClasses[l_pBytes[l_nEnd]] & kFeedNameCharacter) != 0);
                    if (l_nEnd < l_nLength && l_pBytes[l_nEnd] != 0xFF &&
                        (kFeedClasses[l_pBytes[l_nEnd]] & kFeedNameCharacter) == 0) {
                        m_nTokenStatus = TOKEN_NAME;
                        m_pTokenText = l_cursor.m_pText + i;
                        m_nTokenCharacters = l_nEnd - i;
                        m_nCharacterOnLine += l_nEnd - i;
                        l_cursor.m_nPosition = l_nEnd;
                        return ClassifyName(l_nHash);
                    }
                }
            } else if (static_cast<uint8_t>(l_nByte - '0') < 10) {
                // So is a number that a blank, a line end or punctuation ends.
                int32_t l_nEnd = i + 1;
                while (l_nEnd < l_nLength && static_cast<uint8_t>(l_pBytes[l_nEnd] - '0') < 10) {
                    ++l_nEnd;
                }
                if (l_nEnd < l_nLength && l_nEnd - i < kTokenBufferSize) {
                    const uint8_t l_nAfter = l_pBytes[l_nEnd];
                    if ((kFeedClasses[l_nAfter] & (kFeedBlank | kFeedLineEnd)) != 0 ||
                        kFeedSingles[l_nAfter] != TOKEN_NONE || kFeedOperators[l_nAfter].m_nAlone != TOKEN_NONE) {
                        std::memcpy(m_pchToken, l_pBytes + i, static_cast<size_t>(l_nEnd - i));
                        m_nTokenStatus = TOKEN_INTEGER_LITERAL;
                        m_nTokenCharacters = l_nEnd - i;
                        m_nCharacterOnLine += l_nEnd - i;
                        l_cursor.m_nPosition = l_nEnd;
                        return 0;
                    }
                }
            } else if (const int32_t l_nSingle = kFeedSingles[l_nByte]; l_nSingle != TOKEN_NONE) {
                m_nTokenStatus = l_nSingle;
                l_cursor.m_nPosition = i + 1;
                l_cursor.m_bPending = 1;
                l_cursor.m_nPendingLines = m_nLines;
                l_cursor.m_nPendingColumn = m_nCharacterOnLine + 1;
                return 0;
            } else if (const FeedOperator& l_operator = kFeedOperators[l_nByte]; l_operator.m_nAlone != TOKEN_NONE) {
                const int32_t l_nNextByte = i + 1 < l_nLength ? l_pBytes[i + 1] : -1;
                int32_t l_nKind = l_operator.m_nAlone;
                int32_t l_nWidth = 1;
                if (l_nNextByte == '=') {
                    l_nKind = l_operator.m_nWithEquals;
                    l_nWidth = 2;
                } else if (l_nNextByte == l_nByte && l_operator.m_bDoubledIsToken) {
                    l_nKind = l_operator.m_nDoubled;
                    l_nWidth = 2;
                }
                if (l_nKind != TOKEN_NONE) {
                    m_nTokenStatus = l_nKind;
                    l_cursor.m_nPosition = i + l_nWidth;
                    l_cursor.m_bPending = 1;
                    l_cursor.m_nPendingLines = m_nLines;
                    l_cursor.m_nPendingColumn = m_nCharacterOnLine + l_nWidth;
                    return 0;
                }
            }
        }
    }
    return ReadTokenOnward();
}

int32_t CScriptCompiler::ReadTokenOnward()
{
    CScriptLexerCursor& l_cursor = m_cLexer;
    const char* const a_pText = l_cursor.m_pText;
    const int32_t a_nLength = l_cursor.m_nLength;
    const uint8_t* l_pBytes = reinterpret_cast<const uint8_t*>(a_pText);
    int32_t i = l_cursor.m_nPosition;
    // The token is given with the position where it ended; what its last character takes of the
    // line is counted when the next token is asked for.
    auto Pending = [&](int32_t a_nColumns) {
        l_cursor.m_nPosition = i + a_nColumns;
        l_cursor.m_bPending = 1;
        l_cursor.m_nPendingLines = m_nLines;
        l_cursor.m_nPendingColumn = m_nCharacterOnLine + a_nColumns;
        return 0;
    };
    while (i < a_nLength) {
        // White space between tokens and the rest of a name are most of a source: they are taken
        // here a run at a time, with the same effect as one character after another through the
        // lexer.
        const uint8_t l_nClass = kFeedClasses[l_pBytes[i]];
        if (m_nTokenStatus == TOKEN_NONE && (l_nClass & (kFeedBlank | kFeedLineEnd)) != 0) {
            i = TakeBlankRun(l_pBytes, a_nLength, i, m_nLines, m_nCharacterOnLine);
            continue;
        }
        if (m_nTokenStatus == TOKEN_NONE && (l_nClass & kFeedNameStart) != 0) {
            m_nTokenStatus = TOKEN_NAME;  // and the name is taken on below, this letter first
        }
        if (m_nTokenStatus == TOKEN_NAME && (l_nClass & kFeedNameCharacter) != 0) {
            int32_t l_nEnd = i + 1;
            while (l_nEnd < a_nLength && (kFeedClasses[l_pBytes[l_nEnd]] & kFeedNameCharacter) != 0) {
                ++l_nEnd;
            }
            // As many as the token buffer holds go on the name; a name that outgrows it is an error.
            const int32_t l_nRoom = kTokenBufferSize - 1 - m_nTokenCharacters;
            const int32_t l_nTaken = std::min(l_nEnd - i, std::max(l_nRoom, 0));
            if (m_nTokenCharacters == 0 && l_nTaken == l_nEnd - i && m_bCompileIdentifierList == 0) {
                // A whole name in one run is read where it stands: nothing goes on it after this
                // run, which stops only before a character that ends it or at the end of the text.
                m_pTokenText = a_pText + i;
            } else if (l_nTaken <= 16 && a_nLength - i >= 16 && m_nTokenCharacters <= kTokenBufferSize - 16) {
                // Most names are short: one fixed copy of 16 bytes, the bytes past the name being
                // left in the buffer beyond the token's end, where nothing reads them.
                std::memcpy(m_pchToken + m_nTokenCharacters, a_pText + i, 16);
            } else {
                std::memcpy(m_pchToken + m_nTokenCharacters, a_pText + i, static_cast<size_t>(l_nTaken));
            }
            m_nTokenCharacters += l_nTaken;
            m_nCharacterOnLine += l_nTaken;
            if (l_nTaken < l_nEnd - i) {
                return SCRIPT_ERROR_TOKEN_TOO_LONG;
            }
            i = l_nEnd;
            // A blank or a line end after a name ends it, and the blanks are then taken as a run.
            if (i < a_nLength && (kFeedClasses[l_pBytes[i]] & (kFeedBlank | kFeedLineEnd)) != 0) {
                l_cursor.m_nPosition = i;
                return ClassifyName();
            }
            continue;
        }
        // Punctuation right after a blank or a name is a token of its own, as the lexer would find;
        // a name before it is a token first.
        if (const int32_t l_nSingle = kFeedSingles[l_pBytes[i]];
            l_nSingle != TOKEN_NONE && (m_nTokenStatus == TOKEN_NONE || m_nTokenStatus == TOKEN_NAME)) {
            if (m_nTokenStatus == TOKEN_NAME) {
                l_cursor.m_nPosition = i;
                return ClassifyName();
            }
            m_nTokenStatus = l_nSingle;
            return Pending(1);
        }
        // So is an operator whose kind the next character alone decides.
        if (const FeedOperator& l_operator = kFeedOperators[l_pBytes[i]];
            l_operator.m_nAlone != TOKEN_NONE && (m_nTokenStatus == TOKEN_NONE || m_nTokenStatus == TOKEN_NAME)) {
            const int32_t l_nNextByte = i + 1 < a_nLength ? l_pBytes[i + 1] : -1;
            int32_t l_nKind = l_operator.m_nAlone;
            int32_t l_nWidth = 1;
            if (l_nNextByte == '=') {
                l_nKind = l_operator.m_nWithEquals;
                l_nWidth = 2;
            } else if (l_nNextByte == l_pBytes[i] && l_operator.m_bDoubledIsToken) {
                l_nKind = l_operator.m_nDoubled;
                l_nWidth = 2;
            }
            if (l_nKind != TOKEN_NONE) {
                if (m_nTokenStatus == TOKEN_NAME) {
                    l_cursor.m_nPosition = i;
                    return ClassifyName();
                }
                m_nTokenStatus = l_nKind;
                return Pending(l_nWidth);
            }
        }
        // Comments are taken a run at a time too: a line comment up to its line end, a block
        // comment up to the '/' that closes it. Byte 0xFF, which ends the text, and those closing
        // characters go on through the lexer.
        if (m_nTokenStatus == TOKEN_LINE_COMMENT) {
            const void* l_pLineEnd = std::memchr(l_pBytes + i, '\n', static_cast<size_t>(a_nLength - i));
            int32_t l_nEnd = l_pLineEnd != nullptr ? static_cast<int32_t>(static_cast<const uint8_t*>(l_pLineEnd) - l_pBytes)
                                                   : a_nLength;
            if (const void* l_pStop = std::memchr(l_pBytes + i, 0xFF, static_cast<size_t>(l_nEnd - i)); l_pStop != nullptr) {
                l_nEnd = static_cast<int32_t>(static_cast<const uint8_t*>(l_pStop) - l_pBytes);
            }
            const int32_t l_nRun = l_nEnd - i;
            if (l_nRun > 0) {
                if (m_bCompileIdentifierList) {
                    // The identifier specification's comments are collected, bounded like every token.
                    const int32_t l_nRoom = std::max(kTokenBufferSize - 1 - m_nTokenCharacters, 0);
                    const int32_t l_nTaken = std::min(l_nRun, l_nRoom);
                    std::memcpy(m_pchToken + m_nTokenCharacters, a_pText + i, static_cast<size_t>(l_nTaken));
                    m_nTokenCharacters += l_nTaken;
                    m_nCharacterOnLine += l_nTaken;
                    if (l_nTaken < l_nRun) {
                        return SCRIPT_ERROR_TOKEN_TOO_LONG;
                    }
                } else {
                    m_nCharacterOnLine += l_nRun;
                }
                i = l_nEnd;
                continue;
            }
        } else if (m_nTokenStatus == TOKEN_BLOCK_COMMENT) {
            // The token length is the flag "the last character was *".
            int32_t l_nStar = m_nTokenCharacters;
            int32_t l_nColumn = m_nCharacterOnLine;
            int32_t l_nLines = m_nLines;
            const int32_t l_nStart = i;
            while (i < a_nLength) {
                const uint8_t b = l_pBytes[i];
                if (b == 0xFF || (b == '/' && l_nStar == 1)) {
                    break;
                }
                l_nStar = b == '*' ? 1 : 0;
                if (b == '\n') {
                    ++l_nLines;
                    l_nColumn = 1;
                } else {
                    ++l_nColumn;
                }
                ++i;
            }
            m_nTokenCharacters = l_nStar;
            m_nCharacterOnLine = l_nColumn;
            m_nLines = l_nLines;
            if (i > l_nStart) {
                continue;
            }
        }
        // A number's digits are taken as a run; when a blank, a line end or punctuation follows,
        // the number is whole and is the token. Whatever else follows (a point, an 'x', a letter)
        // goes on through the lexer, which decides what the number becomes.
        if (m_nTokenStatus == TOKEN_NONE && static_cast<uint8_t>(l_pBytes[i] - '0') < 10) {
            int32_t l_nEnd = i + 1;
            while (l_nEnd < a_nLength && static_cast<uint8_t>(l_pBytes[l_nEnd] - '0') < 10) {
                ++l_nEnd;
            }
            const int32_t l_nTaken = std::min(l_nEnd - i, kTokenBufferSize - 1);
            std::memcpy(m_pchToken, a_pText + i, static_cast<size_t>(l_nTaken));
            m_nTokenStatus = TOKEN_INTEGER_LITERAL;
            m_nTokenCharacters = l_nTaken;
            m_nCharacterOnLine += l_nTaken;
            if (l_nTaken < l_nEnd - i) {
                return SCRIPT_ERROR_TOKEN_TOO_LONG;
            }
            i = l_nEnd;
            if (i < a_nLength) {
                const uint8_t l_nAfter = l_pBytes[i];
                if ((kFeedClasses[l_nAfter] & (kFeedBlank | kFeedLineEnd)) != 0 ||
                    kFeedSingles[l_nAfter] != TOKEN_NONE || kFeedOperators[l_nAfter].m_nAlone != TOKEN_NONE) {
                    l_cursor.m_nPosition = i;
                    return 0;
                }
            }
            continue;
        }
        const int32_t l_nCharacter = static_cast<signed char>(a_pText[i]);
        if (l_nCharacter == -1) {
            break;  // byte 0xFF ends the text
        }
        const int32_t l_nNext = i + 1 < a_nLength ? static_cast<signed char>(a_pText[i + 1]) : -1;
        int32_t l_nUsed = 0;
        m_bTokenReady = 0;
        if ((m_nTokenStatus == TOKEN_NONE || m_nTokenStatus == TOKEN_NAME) && (l_nClass & kFeedNameCharacter) == 0 &&
            l_nCharacter != '.') {
            // Neither a digit, a letter nor a point: whatever name was under way ends (and the
            // character is read again after it), or the character is an operator's or is skipped,
            // as the lexer would find.
            if (m_nTokenStatus == TOKEN_NAME) {
                l_cursor.m_nPosition = i;
                return ClassifyName();
            }
            l_nUsed = ReadOperator(l_nCharacter, l_nNext);
        } else {
            l_nUsed = ParseCharacter(l_nCharacter, l_nNext);
        }
        if (l_nUsed < 0) {
            return l_nUsed;
        }
        if (m_bTokenReady) {
            m_bTokenReady = 0;
            if (l_nUsed == kReadCharacterAgain) {
                l_cursor.m_nPosition = i;
                return 0;
            }
            // What the characters used take of the line is counted when the next token is asked for.
            int32_t l_nLines = m_nLines;
            int32_t l_nColumn = m_nCharacterOnLine;
            int32_t j = i;
            if (l_nUsed == 0 && l_nCharacter != '\n') {
                ++l_nColumn;
                ++j;
            } else {
                for (int32_t k = 0; k <= l_nUsed && j < a_nLength; ++k, ++j) {
                    if (a_pText[j] == '\n') {
                        ++l_nLines;
                        l_nColumn = 1;
                    } else {
                        ++l_nColumn;
                    }
                }
            }
            l_cursor.m_nPosition = j;
            l_cursor.m_bPending = 1;
            l_cursor.m_nPendingLines = l_nLines;
            l_cursor.m_nPendingColumn = l_nColumn;
            return 0;
        }
        if (l_nUsed == 0 && l_nCharacter != '\n') {
            ++m_nCharacterOnLine;
            ++i;
            continue;
        }
        for (int32_t k = 0; k <= l_nUsed && i < a_nLength; ++k, ++i) {
            if (a_pText[i] == '\n') {
                ++m_nLines;
                m_nCharacterOnLine = 1;
            } else {
                ++m_nCharacterOnLine;
            }
        }
    }
    l_cursor.m_nPosition = i;
    l_cursor.m_bEnded = 1;
    l_cursor.m_bPending = 1;
    m_bTokenReady = 0;
    const int32_t l_nResult = ParseCharacter(-1, -1);
    m_bTokenReady = 0;
    return l_nResult;
}

int32_t CScriptCompiler::ReportParseError(int32_t a_nCode)
{
    if (a_nCode != SCRIPT_ERROR_ALREADY_REPORTED) {
        CTavString l_sMessage =
            m_cErrorReporter.GetErrorText(a_nCode, a_nCode == SCRIPT_ERROR_FILE_NOT_FOUND ? m_sMissingFile : CTavString());
        if (a_nCode == SCRIPT_ERROR_UNDEFINED_IDENTIFIER) {
            CTavString l_sText;
            l_sText.Format("%s (%s)%s", l_sMessage.CStr(), m_sUnknownIdentifier.CStr(),
                           SuggestName(m_sUnknownIdentifier, true).CStr());
            l_sMessage = l_sText;
        }
        OutputError(a_nCode, CurrentFileName(), m_nLines, l_sMessage, m_nCharacterOnLine);
    }
    AbortFile();
    return SCRIPT_ERROR_ALREADY_REPORTED;
}

int32_t CScriptCompiler::ReportSpecificationError(int32_t a_nCode)
{
    if (a_nCode != SCRIPT_ERROR_ALREADY_REPORTED) {
        OutputError(a_nCode, m_sIdentifierSpecification, m_nLines,
                    m_cErrorReporter.GetErrorText(a_nCode, a_nCode == SCRIPT_ERROR_FILE_NOT_FOUND ? m_sIdentifierSpecification
                                                                                                 : CTavString()));
    }
    m_cSpecificationSourceFile.UnloadScript();
    return SCRIPT_ERROR_ALREADY_REPORTED;
}

int32_t CScriptCompiler::OutputError(int32_t a_nCode, const CTavString& a_sFileName, int32_t a_nLine,
                                     const CTavString& a_sMessage, int32_t a_nColumn)
{
    return m_cErrorReporter.OutputError(a_nCode, a_sFileName, a_nLine, a_sMessage, a_nColumn);
}

int32_t CScriptCompiler::OutputIdentifierError(const CTavString& a_sName, int32_t a_nCode, int32_t /*a_nIncludeDepth*/)
{
    CTavString l_sMessage;
    l_sMessage.Format("%s (%s)", m_cErrorReporter.GetErrorText(a_nCode).CStr(), a_sName.CStr());
    OutputError(a_nCode, m_aIncludeSlots[0].m_sFileName, 0, l_sMessage);
    return SCRIPT_ERROR_ALREADY_REPORTED;
}

int32_t CScriptCompiler::OutputWalkTreeError(int32_t a_nCode, const CScriptParseTreeNode* a_pNode)
{
    const CTavString* l_psFile = &CurrentFileName();
    int32_t l_nLine = 0;
    int32_t l_nColumn = 0;
    if (a_pNode != nullptr) {
        l_nLine = a_pNode->m_nLine;
        l_nColumn = a_pNode->m_nChar;
        if (a_pNode->m_nFileReference >= 0 && a_pNode->m_nFileReference < m_nNumCompileFileNames) {
            l_psFile = &m_psCompileFileNames[a_pNode->m_nFileReference];
        }
    }
    // The node's name, when it has one, is the identifier the error is about.
    const CTavString l_sDetail =
        a_pNode != nullptr && a_pNode->m_psStringData != nullptr ? *a_pNode->m_psStringData : CTavString();
    CTavString l_sMessage = m_cErrorReporter.GetErrorText(a_nCode, l_sDetail);
    if (a_nCode == SCRIPT_ERROR_UNDEFINED_VARIABLE && !l_sDetail.IsEmpty()) {
        l_sMessage = l_sMessage + SuggestName(l_sDetail, false);
    }
    OutputError(a_nCode, *l_psFile, l_nLine, l_sMessage, l_nColumn);
    return SCRIPT_ERROR_ALREADY_REPORTED;
}

void CScriptCompiler::AbortFile()
{
    DeleteStackTrees();
    if (m_nCompileFileLevel > 0) {
        --m_nCompileFileLevel;
    }
    m_nNodeFileReference = -1;
    if (m_nCompileFileLevel > 0) {
        RestoreLexerState(m_aIncludeSlots[m_nCompileFileLevel - 1]);
    }
    DeleteParseTree(0, m_pGlobalVariableParseTree);
    m_pGlobalVariableParseTree = nullptr;
    ClearUserSymbols();
    ClearLabelTables();
}
