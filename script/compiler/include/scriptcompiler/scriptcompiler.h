// CScriptCompiler: the script compiler of the module editor. A caller creates one, names the
// identifier specification, sets its options and compiles scripts one at a time by name.
//
// The front end works like this:
//   source text --ParseSource--> NextToken (runs of characters; ParseCharacter for the rest) --> tokens
//   tokens --FeedCharacters--> HandleParserToken (token-driven stack machine over the parse stack)
//                     or HandleSpecificationToken (while the identifier specification is read)
//   a block's statements and every expression --> Descend* (recursive descent pulling its own
//        tokens with NextToken; the same trees and errors; past kMaxDescentDepth levels the parse
//        stack reads on, see DescendByStack)
//   "#include" --> CompileFile of the named file, whose tokens run through the same parse stack
// Names are classified through one open-addressing hash table of keywords, identifier-list entries
// and engine structure names. Errors travel as negative codes to ParseSource, which reports them
// once ("%s.nss(%d): %s", message from the talk table) and unwinds the open files.
//
// The back end walks the finished tree once and writes byte code straight into the output buffer:
//   tree --WalkParseTree--> the pre-, in- and post-visits of each node (stack model, type checks,
//        variables in scope) --> instructions, labels and references, line and variable traces
//   LinkFunctions (only what "#loader" reaches) --> ResolveLabels (relative offsets) -->
//   RelocateDebugInfo --> CompactFinalCode --> "<alias>:<name>.ncs" (and ".ndb")
//
// The member functions are spread over scriptcompiler*.cpp by concern: the driver, the lexer, the
// symbol tables, the identifier specification, the parse tree, the grammar, the emitters and the
// stack model (_emit), the code generation of expressions and statements (_codegen), of calls and
// control flow (_calls), of functions, the linking and the output (_output), and the debug traces
// (_debuginfo).
//
// Single-threaded: one object must not be used by two threads.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "scriptcompiler/scriptcompilererrors.h"
#include "scriptcompiler/scriptcompileridlist.h"
#include "scriptcompiler/scripterrorreporter.h"
#include "scriptcompiler/scriptparsetree.h"
#include "scriptcompiler/scriptsourcefile.h"
#include "scriptcompiler/scriptsourceresourceloader.h"
#include "scriptcompiler/scripttokens.h"
#include "tavbase/tavstring.h"

// Kinds of a name hash table slot.
constexpr int32_t SCRIPT_HASH_FREE = 0;
constexpr int32_t SCRIPT_HASH_IDENTIFIER = 1;
constexpr int32_t SCRIPT_HASH_KEYWORD = 2;
constexpr int32_t SCRIPT_HASH_ENGINE_STRUCTURE = 3;

// Rules of the parse stack (the grammar is in scriptcompiler_parser.cpp). ORDER RULE.
enum : int32_t {
    RULE_PROGRAM = 0,
    RULE_DECLARATION = 1,
    RULE_END_OF_PROGRAM = 2,
    RULE_PARAMETER_LIST = 3,
    RULE_PARAMETER_SEPARATOR = 4,
    RULE_STRUCTURE_FIELDS = 5,
    RULE_FIELD_NAMES = 6,
    RULE_FIELD_NAME_SEPARATOR = 7,
    RULE_BLOCK = 8,
    RULE_STATEMENT_LIST = 9,
    RULE_STATEMENT = 10,
    RULE_RETURN_TYPE = 11,
    RULE_TYPE = 12,
    RULE_VARIABLE_LIST = 13,
    RULE_VARIABLE_SEPARATOR = 14,
    RULE_ARGUMENT_LIST = 15,
    RULE_ARGUMENT_SEPARATOR = 16,
    RULE_CONDITION = 17,
    RULE_VALUE = 18,
    RULE_EXPRESSION = 19,
    RULE_ASSIGNMENT = 20,
    RULE_CONDITIONAL = 21,
    RULE_LOGICAL_OR = 22,
    RULE_LOGICAL_AND = 23,
    RULE_BITWISE_OR = 24,
    RULE_BITWISE_XOR = 25,
    RULE_BITWISE_AND = 26,
    RULE_EQUALITY = 27,
    RULE_RELATIONAL = 28,
    RULE_SHIFT = 29,
    RULE_ADDITIVE = 30,
    RULE_MULTIPLICATIVE = 31,
    RULE_UNARY = 32,
    RULE_POSTFIX = 33,
    RULE_PRIMARY = 34,
    RULE_CONSTANT = 35,
    // A run of binary levels, all waiting for their left operand: the alternative is the outermost
    // level, the step the innermost.
    RULE_OPERATOR_LEVELS = 36,
    // What waits after the first operand of a conditional (alternative 1: the conditional and
    // every binary level), of an assignment (2: the assignment as well), of a value (3: and the
    // value) or of a condition (4: and the condition), as one entry; it stands for those entries
    // until the token shows which of them acts. At step 1 it also stands for the operand's postfix
    // rule, which waits for "." , "++" or "--".
    RULE_OPERAND_TAIL = 37,
    // Marks where an expression read by recursive descent handed its nesting to the parse stack:
    // never run, it takes the returned tree (see DescendByStack).
    RULE_DESCENT_RETURN = 38,
};

struct CScriptCompilerHashEntry {
    uint32_t m_nHashValue;
    int32_t m_nKind;   // SCRIPT_HASH_*
    int32_t m_nIndex;  // into the table of that kind
};

// One slot of the include stack: the file, its source and the includer's lexer state.
struct CScriptCompilerIncludeSlot {
    CTavString m_sFileName;
    CScriptSourceFile m_cSourceFile;
    int32_t m_nSavedLine = 1;
    int32_t m_nSavedCharacterOnLine = 1;
    int32_t m_nSavedTokenStatus = TOKEN_NONE;
    int32_t m_nSavedTokenCharacters = 0;
};

// Kinds of the label and reference tables: where calls, returns, breaks, continues and switch
// cases find their targets after generation.
enum : int32_t {
    SCRIPT_LABEL_FUNCTION_ENTRY = 1,
    SCRIPT_LABEL_FUNCTION_EXIT = 2,
    SCRIPT_LABEL_BREAK = 3,
    SCRIPT_LABEL_CONTINUE = 4,
    SCRIPT_LABEL_CASE = 5,
    SCRIPT_LABEL_DEFAULT = 6,
};

// A place in the generated code: kind and identifiers (see AddLabel), its output position, and the
// next label of its hash chain (-1 at the end).
struct CScriptCompilerLabelEntry {
    int32_t m_nKind = 0;
    int32_t m_nIdentifier = 0;
    int32_t m_nSecondIdentifier = 0;
    int32_t m_nPosition = 0;
    int32_t m_nNext = -1;
};

// A jump or call whose 4-byte operand at m_nPosition waits for the label of the same kind and
// identifiers.
struct CScriptCompilerReferenceEntry {
    int32_t m_nKind = 0;
    int32_t m_nIdentifier = 0;
    int32_t m_nSecondIdentifier = 0;
    int32_t m_nPosition = 0;
};

// A traced source line: which file, which line, the code it covers.
struct CScriptCompilerLineTrace {
    int32_t m_nFile = 0;  // index into the debug file-name table
    int32_t m_nLine = 0;
    int32_t m_nStart = -1;
    int32_t m_nEnd = -1;
    int32_t m_bRelocated = 0;
};

// A traced variable: where it lives (location relative to the end of the globals) and the code
// over which it is in scope (-1: unknown). Its names are kept in the compile's trace texts
// (m_acTraceTexts), each by its offset and length and followed by a zero byte, so that a trace
// holds no text of its own.
struct CScriptCompilerVariableTrace {
    int32_t m_nType = 0;
    int32_t m_nLocation = 0;
    int32_t m_nStart = -1;
    int32_t m_nEnd = -1;
    int32_t m_bRelocated = 0;
    uint32_t m_nName = 0;
    uint32_t m_nNameLength = 0;
    uint32_t m_nStructureName = 0;  // a structure variable's type name (length 0 for the others)
    uint32_t m_nStructureNameLength = 0;
};

// Code bytes are always written before they are read: a buffer that grows or is made for them
// need not clear its new bytes first.
template <class T>
struct CScriptUnclearedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = CScriptUnclearedAllocator<U>;
    };
    CScriptUnclearedAllocator() = default;
    template <class U>
    CScriptUnclearedAllocator(const CScriptUnclearedAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* a_pAt) noexcept
    {
        ::new (static_cast<void*>(a_pAt)) U;
    }
    template <class U, class... Args>
    void construct(U* a_pAt, Args&&... a_args)
    {
        ::new (static_cast<void*>(a_pAt)) U(std::forward<Args>(a_args)...);
    }
};
using CScriptCodeBuffer = std::vector<uint8_t, CScriptUnclearedAllocator<uint8_t>>;

class CScriptCompiler {
public:
    // The name hash table starts with this many slots and doubles whenever a quarter of it is in use
    // (or a name finds no free slot on its path), so that it holds as many names as a script declares.
    static constexpr int32_t kHashTableSize = 16384;
    static constexpr int32_t kRandomTableSize = 256;
    static constexpr int32_t kKeyWords = 35;
    // The identifier list grows with the names it is given. Its limits are those of the output
    // formats: a command's number is the 16-bit operand of ACTION, so the identifier specification
    // declares at most 32768 commands; the debug file counts a compile's own entries in seven
    // digits. Either limit reached gives -577.
    static constexpr int32_t kMaxEngineCommands = 32768;
    static constexpr int32_t kMaxCompileIdentifiers = 9999999;
    static constexpr int32_t kFirstIdentifierCapacity = 8192;
    static constexpr int32_t kMaxEngineStructures = 10;
    static constexpr int32_t kMaxIncludeLevels = 16;
    static constexpr int32_t kMaxCompileFileNames = 64;
    static constexpr int32_t kTokenBufferSize = 512;  // a token holds at most 511 characters
    static constexpr int32_t kInitialParseStackSize = 1024;
    // Expressions nested deeper than this are read by the parse stack, not on the C++ stack.
    static constexpr int32_t kMaxDescentDepth = 128;
    static constexpr int32_t kMaxStructures = 256;
    static constexpr int32_t kMaxStructureFields = 4096;
    static constexpr int32_t kMaxVariables = 1024;
    // The output buffer starts at the power of two that holds the main source (code takes about as
    // many bytes as its source), at least this, and doubles as it fills: a short script clears no
    // large buffer, and a long listing is not copied over and over.
    static constexpr int32_t kOutputBufferFirst = 16384;
    static constexpr int32_t kLabelBuckets = 4096;
    static constexpr int32_t kMaxCallArguments = 32;
    static constexpr int32_t kMaxDebugFileNames = 64;

    // Sets the default options, builds the random table and the empty hash table, and prepares the
    // first compile.
    CScriptCompiler();
    ~CScriptCompiler();
    CScriptCompiler(const CScriptCompiler&) = delete;
    CScriptCompiler& operator=(const CScriptCompiler&) = delete;

    // --- Options ---------------------------------------------------------------------------
    // Reads the named identifier specification (callers pass "qdscript") unless it is the one
    // already set. Errors are reported; the part read before an error stays.
    void SetIdentifierSpecification(const CTavString& a_sName);
    // The directory alias compiled files are written under (callers pass "WORKTEMP").
    void SetOutputAlias(const CTavString& a_sAlias) { m_sOutputAlias = a_sAlias; }
    void SetGenerateDebuggerOutput(int32_t a_bFlag) { m_bGenerateDebuggerOutput = a_bFlag; }
    void SetOutputListing(int32_t a_bFlag) { m_bOutputListing = a_bFlag; }
    void SetCompileConditionalFile(int32_t a_bFlag) { m_bCompileConditionalFile = a_bFlag; }
    void SetAutoRefreshOutput(int32_t a_bFlag) { m_bAutomaticRefreshOutput = a_bFlag; }
    // Where sources come from. The compiler does not own the loader; it must outlive the compiles.
    // Without one the compiler reads script source resources (type 2009) through the program's
    // resource manager, when there is one.
    void SetSourceLoader(CScriptSourceLoader* a_pLoader) { m_pSourceLoader = a_pLoader; }
    // The loader in use: the one set, else the resource loader while a resource manager exists.
    CScriptSourceLoader* GetSourceLoader();
    // Test support: a main compile stops after parsing and leaves its tree on the parse stack and
    // its global declarations in m_pGlobalVariableParseTree, so that tests can look at them. No
    // code is generated and nothing is written.
    void SetStopAfterParsing(int32_t a_bFlag) { m_bStopAfterParsing = a_bFlag; }

    // --- Driver ------------------------------------------------------------------------------
    // Compiles the script of that name; also called by the parser for each "#include". Answers 0,
    // -1 when an error was reported, or an unreported code: -603 (main script missing), -604
    // (recursive include), -605 (more than 16 nested files).
    int32_t CompileFile(const CTavString& a_sName);
    // Feeds a source text to the lexer, as signed bytes; 0xFF ends it as the end of the length
    // does. Answers 0, or -1 after reporting an error.
    int32_t ParseSource(const char* a_pText, int32_t a_nLength);
    // Resets everything a main compile starts from.
    void Initialize();
    // Frees the tables of the identifier specification and of the compiles.
    void ShutDown();
    // After a batch of compiles: the resource manager re-reads the output folder, and the code
    // buffers are freed.
    void CleanUpAfterCompiles();
    // The last error line written ("<file>.nss(<line>): <message>\n").
    const CTavString& GetLastError() const { return m_cErrorReporter.GetLastError(); }
    // Error lines written so far, including those of reading the identifier specification.
    int32_t GetErrorLineCount() const { return m_cErrorReporter.GetErrorLineCount(); }
    // Short texts of the error codes for when the talk table has none (see CScriptErrorReporter).
    void SetOwnErrorTexts(std::unordered_map<int32_t, CTavString> a_texts) { m_cErrorReporter.SetOwnTexts(std::move(a_texts)); }
    const CScriptErrorReporter& GetErrorReporter() const { return m_cErrorReporter; }

    // --- Lexer (scriptcompiler_lexer.cpp) ------------------------------------------------
    // One character with the one after it (both -1 at the end of the text): 0 when only the
    // character was used, 1 when the next one was used too, or a negative error code.
    int32_t ParseCharacter(int32_t a_nCharacter, int32_t a_nNext);
    // What ParseCharacter answers, while tokens are pulled, when it finished the token under way
    // and the character must be read again with no token under way (a name or number ended by it).
    static constexpr int32_t kReadCharacterAgain = 0x40000000;
    // Hands the finished token to the parser or the identifier specification reader; clears it on
    // success. While tokens are pulled (NextToken) it only marks the token ready. Inline: every
    // token passes.
    int32_t EmitToken()
    {
        if (m_bPullingTokens) {
            m_bTokenReady = 1;
            return 0;
        }
        const int32_t l_nResult = m_bCompileIdentifierList ? HandleSpecificationToken() : HandleParserToken();
        if (l_nResult < 0) {
            return l_nResult;
        }
        ClearToken();
        return 0;
    }
    // Every token ends here: inline.
    void ClearToken()
    {
        m_nTokenStatus = TOKEN_NONE;
        m_nTokenCharacters = 0;
        m_pTokenText = m_pchToken;
    }
    // Classifies the pending word: keyword, engine structure, function or named constant. A name
    // the symbol table does not hold (a free first slot) is a plain identifier, inline.
    int32_t ClassifyName() { return ClassifyName(HashText(m_pTokenText, m_nTokenCharacters)); }
    // The same with the word's hash already taken, as the token reader does while it scans a name.
    int32_t ClassifyName(uint32_t a_nHash)
    {
        if (m_pHashTable[a_nHash & m_nFirstProbeMask].m_nKind == SCRIPT_HASH_FREE) {
            if (m_nTokenCharacters > 0 && m_pTokenText[0] == '#') {
                return SCRIPT_ERROR_UNKNOWN_DIRECTIVE;
            }
            m_nTokenStatus = TOKEN_IDENTIFIER;
            return 0;
        }
        return ClassifyHashedName(a_nHash);
    }
    int32_t ClassifyHashedName(uint32_t a_nHash);
    // Classifies a pending word, then emits the token; inline, as every name ends here.
    int32_t FinishName()
    {
        if (m_nTokenStatus == TOKEN_NAME) {
            const int32_t l_nResult = ClassifyName();
            if (l_nResult < 0) {
                return l_nResult;
            }
        }
        return EmitToken();
    }
    // The float value of the token text.
    float ParseFloatLiteral() const;
    static float ParseFloatLiteral(const char* a_pText, int32_t a_nLength);

    // --- Symbol tables (scriptcompiler_symbols.cpp) ----------------------------------------
    // Every name the lexer finishes is hashed: inline.
    uint32_t HashText(const char* a_pText, int32_t a_nLength) const
    {
        uint32_t l_nHash = 0;
        for (int32_t i = 0; i < a_nLength; ++i) {
            const uint32_t l_nRandom = static_cast<uint32_t>(m_pnRandomTable[static_cast<uint8_t>(a_pText[i])]);
            l_nHash = (l_nRandom ^ l_nHash) + static_cast<uint32_t>(i) + 512u;
        }
        return l_nHash;
    }
    uint32_t HashName(const CTavString& a_sName) const;
    // The hash table slot of a name, or -622. Names match only over their full length. Most
    // names a script uses are its own variables, which the table does not hold: a free first
    // slot answers them inline.
    int32_t LookupName(const char* a_pText, int32_t a_nLength) const
    {
        const uint32_t l_nHash = HashText(a_pText, a_nLength);
        if (m_pHashTable[l_nHash & m_nFirstProbeMask].m_nKind == SCRIPT_HASH_FREE) {
            return SCRIPT_ERROR_UNDEFINED_IDENTIFIER;
        }
        return LookupHashedName(a_pText, a_nLength, l_nHash);
    }
    int32_t LookupHashedName(const char* a_pText, int32_t a_nLength, uint32_t a_nHash) const;
    int32_t AddNameToHashTable(int32_t a_nKind, int32_t a_nIndex);
    int32_t RemoveNameFromHashTable(int32_t a_nKind, int32_t a_nIndex);
    // The identifier-list index of a function or constant name, or -622.
    int32_t FindIdentifier(const CTavString& a_sName) const;
    // Enters a script function's prototype (0) or definition (1) into the identifier list.
    int32_t AddUserFunction(CScriptParseTreeNode* a_pFunction, int32_t a_bDefined);
    // Makes named constants of a chain of const global declarations; 0 or -1 after reporting.
    int32_t AddGlobalConstants(CScriptParseTreeNode* a_pDeclarations);
    // Cuts the identifier list back to the entries of the identifier specification.
    void ClearUserSymbols();
    // Starts the structure table with the built-in structure "vector".
    void InitializeStructures();

    // --- Identifier specification (scriptcompiler_specification.cpp) -------------------------
    int32_t ParseIdentifierSpecification();
    int32_t HandleSpecificationToken();
    CScriptCompilerIdListEntry* SpecificationEntry();
    int32_t SpecificationParameter();
    int32_t SpecificationMove(int32_t a_nFrom, int32_t a_nTo);
    int32_t SpecificationComma();
    int32_t SpecificationEndOfDeclaration();
    int32_t SpecificationType(int32_t a_nToken);
    int32_t SpecificationName();
    int32_t SpecificationNewEntry();
    int32_t SpecificationAssign();
    int32_t SpecificationMinus();
    int32_t SpecificationInteger();
    int32_t SpecificationStructureCount();
    int32_t SpecificationFloat();
    int32_t SpecificationString();
    int32_t SpecificationObject(int32_t a_nValue);
    int32_t SpecificationVectorStart();
    int32_t SpecificationVectorEnd();
    int32_t SpecificationStructureDefinition();

    // --- Parse tree and parse stack (scriptcompiler_tree.cpp) ------------------------------
    // Every node of a script comes through here: inline.
    CScriptParseTreeNode* CreateNode(int32_t a_nKind, CScriptParseTreeNode* a_pLeft = nullptr,
                                     CScriptParseTreeNode* a_pRight = nullptr)
    {
        CScriptParseTreeNode* l_pNode = AllocateNode();
        // Kinds past either end of the stored width stay past every known kind.
        l_pNode->m_nKind = static_cast<int16_t>(std::clamp<int32_t>(a_nKind, INT16_MIN, INT16_MAX));
        l_pNode->m_pLeft = a_pLeft;
        l_pNode->m_pRight = a_pRight;
        l_pNode->m_nLine = m_nLines;
        l_pNode->m_nChar = m_nCharacterOnLine;
        l_pNode->m_nFileReference = FileNameIndex();
        return l_pNode;
    }
    void ClearNode(CScriptParseTreeNode* a_pNode);
    CScriptParseTreeNode* DuplicateTree(const CScriptParseTreeNode* a_pTree);
    // DuplicateTree's work list, kept between calls: every compound assignment copies its target.
    std::vector<std::pair<const CScriptParseTreeNode*, CScriptParseTreeNode**>> m_aDuplicateWork;
    int32_t IsInvalidAssignmentTarget(const CScriptParseTreeNode* a_pTree) const;
    void AddToGlobalVariableList(CScriptParseTreeNode* a_pDeclaration);
    // Clears a tree; mode 1 also drops every parse-stack reference to its nodes.
    void DeleteParseTree(int32_t a_nMode, CScriptParseTreeNode* a_pTree);
    void DeleteStackTrees();
    // Every token passes through several entries: the common case stays inline.
    void PushStackEntry(int32_t a_nRule, int32_t a_nAlternative, int32_t a_nStep,
                        CScriptParseTreeNode* a_pNode = nullptr)
    {
        // Without a stack the capacity is 0, so this also makes the first one.
        if (m_nSRStackTop + 2 >= m_nSRStackEntries) {
            GrowParseStack();
        }
        ++m_nSRStackTop;
        m_pSRStack[m_nSRStackTop] = {a_nRule, a_nAlternative, a_nStep, a_pNode, nullptr};
    }
    bool PopStackEntry(int32_t& r_nRule, int32_t& r_nAlternative, int32_t& r_nStep,
                       CScriptParseTreeNode*& r_pNode, CScriptParseTreeNode*& r_pReturnTree)
    {
        if (m_nSRStackTop < 0 || m_pSRStack == nullptr) {
            return false;
        }
        const CScriptParseStackEntry& l_entry = m_pSRStack[m_nSRStackTop];
        r_nRule = l_entry.m_nRule;
        r_nAlternative = l_entry.m_nAlternative;
        r_nStep = l_entry.m_nStep;
        r_pNode = l_entry.m_pNode;
        r_pReturnTree = l_entry.m_pReturnTree;
        --m_nSRStackTop;
        return true;
    }
    void SetStackReturnTree(CScriptParseTreeNode* a_pTree)
    {
        if (m_nSRStackTop >= 0 && m_pSRStack != nullptr) {
            m_pSRStack[m_nSRStackTop].m_pReturnTree = a_pTree;
        }
    }
    void GrowParseStack();
    // The end of a compile: every node of it is dead; the pool starts over at its first block.
    void DropCompileTrees();

    // --- Grammar (scriptcompiler_parser.cpp) ------------------------------------------------
    // One token: 0 when consumed, else a negative error code.
    int32_t HandleParserToken()
    {
        const int32_t l_nResult = ParseToken();
        if (l_nResult >= 0 && m_bCompileFileNamesFull) {
            return SCRIPT_ERROR_INCLUDE_TOO_DEEP;  // a 65th source file in one compile
        }
        return l_nResult;
    }

    // --- Error reporting (scriptcompiler.cpp) ------------------------------------------------
    int32_t ReportParseError(int32_t a_nCode);
    int32_t ReportSpecificationError(int32_t a_nCode);
    int32_t OutputError(int32_t a_nCode, const CTavString& a_sFileName, int32_t a_nLine, const CTavString& a_sMessage,
                        int32_t a_nColumn = 0);
    // "%s (%s)" with the name, against the compiled script at line 0; answers -1.
    int32_t OutputIdentifierError(const CTavString& a_sName, int32_t a_nCode, int32_t a_nIncludeDepth);
    // Against the node's file and line (the current file without a node); answers -1.
    int32_t OutputWalkTreeError(int32_t a_nCode, const CScriptParseTreeNode* a_pNode);
    // For an unknown name, the closest declared one as "; did you mean \"<name>\"?", or empty
    // when none is close enough to help (scriptcompiler_suggest.cpp). A called name is compared
    // with the functions; any other with the variables in scope and the constants.
    CTavString SuggestName(const CTavString& a_sName, bool a_bCalled) const;
    void AbortFile();

    // --- Code generation (scriptcompiler_codegen.cpp, scriptcompiler_calls.cpp) -------------
    // Walks a tree: pre-visit, left subtree, in-visit, right subtree, post-visit per node, each
    // called straight from a table of the visits of every node kind. A positive pre-visit answer
    // skips the node's subtree. 0 or -1 after a reported error.
    int32_t WalkParseTree(CScriptParseTreeNode* a_pNode);
    struct CWalkVisits;  // the visits of every node kind (scriptcompiler_codegen.cpp)
    // Pushes a type's slots onto the stack model (a structure field by field), with RSADD for each
    // slot when a_bEmit is set. Void and action have no slot. 0, or -611 for an unknown structure.
    int32_t AddToTypeStack(int32_t a_nType, const CTavString& a_sStructureName, int32_t a_bEmit);
    int32_t AddStructureToTypeStack(const CTavString& a_sStructureName, int32_t a_bEmit);
    // Bytes of a structure, 0 when no structure has the name.
    int32_t GetStructureSize(const CTavString& a_sName) const;
    // Index of a field of a structure; -611 for an unknown structure, -614 for an unknown field.
    int32_t FindStructureField(const CTavString& a_sStructureName, const CTavString& a_sFieldName) const;
    // The case tests of a switch and the jump to its default or end; 0 or -1 after a reported error.
    int32_t GenerateSwitchJumpTable(CScriptParseTreeNode* a_pSwitch);
    // Whether every path through a function body ends in a return.
    int32_t AllPathsReturn(const CScriptParseTreeNode* a_pTree) const;

    // --- Functions, linking and output (scriptcompiler_output.cpp) ---------------------------
    void InitializeFinalCode();
    // Generation after parsing: entry stub, globals, the walk, linking, output of the debug
    // information. 0, -1 after a reported error, or the entry stub's reported code.
    int32_t GenerateCode(const CTavString& a_sScriptName);
    int32_t GenerateEntryStub();
    void InsertGlobalVariablesInParseTree(CScriptParseTreeNode*& r_pTree);
    void FinalizeFinalCode();
    // 0, or -4836 when the file cannot be opened or written.
    int32_t WriteFinalCodeToFile(const CTavString& a_sScriptName);
    static uint32_t LabelHash(int32_t a_nKind, int32_t a_nIdentifier, int32_t a_nSecondIdentifier);
    uint32_t LabelBucket(int32_t a_nKind, int32_t a_nIdentifier, int32_t a_nSecondIdentifier) const
    {
        return LabelHash(a_nKind, a_nIdentifier, a_nSecondIdentifier) & static_cast<uint32_t>(m_anLabelBuckets.size() - 1);
    }
    // Links a placed label at the end of its chain.
    void LinkLabel(int32_t a_nIndex);
    int32_t AddLabel(int32_t a_nPosition, int32_t a_nKind, int32_t a_nIdentifier, int32_t a_nSecondIdentifier);
    int32_t AddReference(int32_t a_nPosition, int32_t a_nKind, int32_t a_nIdentifier, int32_t a_nSecondIdentifier);
    CTavString GetLabelFunctionName(int32_t a_nIdentifier, int32_t a_nSecondIdentifier) const;
    int32_t LinkFunctions(int32_t a_bDropUnreached);
    int32_t PlaceFunction(const CTavString& a_sName);
    int32_t ResolveLabels();
    void CompactFinalCode();
    int32_t FinishGeneration(int32_t a_nResult, CScriptParseTreeNode* a_pTree);
    void ClearLabelTables();
    void ReleaseOutputBuffer();
    // The entry function's name: "StartingConditional" or "main".
    const char* EntryFunctionName() const;
    // The finished code: header and instructions (binary) or the listing text.
    const uint8_t* GetOutputCode() const { return m_aOutputCode.data(); }
    int32_t GetOutputCodeLength() const { return m_nOutputCodeLength; }

    // --- Debug information (scriptcompiler_debuginfo.cpp) -----------------------------------
    // Every statement starts and ends a line: what decides whether a line is recorded is inline,
    // the recording is not.
    void TraceLineStart(int32_t a_nFileReference, int32_t a_nLine, int32_t a_nAddress)
    {
        if (!m_bGenerateDebuggerOutput) {
            return;
        }
        if (m_bOutputListing) {
            WriteListingText("Line %05d Starts Here\n", a_nLine);
        }
        if (a_nLine == m_nOpenLine && a_nFileReference == m_nOpenLineFile) {
            ++m_nOpenLineNesting;
            return;
        }
        m_nOpenLine = a_nLine;
        m_nOpenLineFile = a_nFileReference;
        m_nOpenLineNesting = 1;
        m_nOpenLineStart = a_nAddress;
    }
    void TraceLineEnd(int32_t a_nFileReference, int32_t a_nLine, int32_t a_nAddress)
    {
        if (!m_bGenerateDebuggerOutput) {
            return;
        }
        if (m_bOutputListing) {
            WriteListingText("Line %05d Ends Here\n", a_nLine);
        }
        if (a_nLine != m_nOpenLine || a_nFileReference != m_nOpenLineFile) {
            m_nOpenLine = -1;
            m_nOpenLineFile = -1;
            m_nOpenLineNesting = 0;
            return;
        }
        if (m_nOpenLineNesting >= 2) {
            --m_nOpenLineNesting;
            return;
        }
        RecordLineTrace(a_nFileReference, a_nLine, a_nAddress);
    }
    // The open line's trace, from its start to a_nAddress; the line stays open.
    void RecordLineTrace(int32_t a_nFileReference, int32_t a_nLine, int32_t a_nAddress);
    // a_nPosition: the variable's stack position in bytes.
    void TraceVariableIn(int32_t a_nVariable, int32_t a_nPosition);
    void TraceVariableOut(int32_t a_nVariable, int32_t a_nPosition);
    void RelocateDebugInfo();
    void RelocateFunctionDebugInfo(const CScriptCompilerIdListEntry& a_function);
    bool RelocateDisjointFunctionDebugInfo(const std::vector<const CScriptCompilerIdListEntry*>& a_functions);
    // "i" "f" "s" "o" "v", "t%04d" (structure index), "e%01d" (engine structure), "?".
    CTavString GetDebugTypeCode(int32_t a_nType, const CTavString& a_sStructureName) const;
    // The same as a constant text, or made in r_aText when it is numbered.
    const char* DebugTypeText(int32_t a_nType, const char* a_pStructureName, int32_t a_nStructureNameLength,
                              char (&r_aText)[16]) const;
    // A text kept for the traces: its offset in m_acTraceTexts.
    uint32_t KeepTraceText(const CTavString& a_sText);
    bool IsTraceText(uint32_t a_nOffset, uint32_t a_nLength, const CTavString& a_sText) const
    {
        return a_nLength == static_cast<uint32_t>(a_sText.GetLength()) &&
               (a_nLength == 0 || memcmp(m_acTraceTexts.data() + a_nOffset, a_sText.CStr(), a_nLength) == 0);
    }
    // 0 or -4836; nothing without the debugger output option.
    int32_t WriteDebuggerOutputFile(const CTavString& a_sScriptName);

    // --- State --------------------------------------------------------------------------------
    // Options.
    int32_t m_bGenerateDebuggerOutput;
    int32_t m_bOutputListing;
    int32_t m_bCompileConditionalFile;
    int32_t m_bAutomaticRefreshOutput;
    CTavString m_sOutputAlias;
    CTavString m_sIdentifierSpecification;
    CScriptSourceLoader* m_pSourceLoader;

    // Include stack; the current file is slot m_nCompileFileLevel - 1.
    CScriptCompilerIncludeSlot m_aIncludeSlots[kMaxIncludeLevels];
    int32_t m_nCompileFileLevel;
    CScriptSourceFile m_cSpecificationSourceFile;

    // Lexer.
    int32_t m_nLines;
    int32_t m_nCharacterOnLine;
    int32_t m_nTokenStatus;
    int32_t m_nTokenCharacters;
    char m_pchToken[kTokenBufferSize];
    // Where the token's characters are: the buffer above, or, for a script's name read in one
    // run, the source text itself (loaded until the file is parsed, so for as long as the token
    // is read). Numbers, strings and every token of the identifier specification are in the buffer.
    const char* m_pTokenText;
    int32_t m_bCompileIdentifierList;  // identifier specification mode
    // Where the token reader stands in the text being read. A token's position is the one at its
    // end, before the character after it is taken: the columns (and lines) that character takes
    // are kept pending until the next token is asked for.
    struct CScriptLexerCursor {
        const char* m_pText = nullptr;
        int32_t m_nLength = 0;
        int32_t m_nPosition = 0;
        int32_t m_bPending = 0;
        int32_t m_nPendingLines = 1;
        int32_t m_nPendingColumn = 1;
        int32_t m_bEnded = 0;  // the end-of-file token was given
    };
    CScriptLexerCursor m_cLexer;
    int32_t m_bPullingTokens = 0;  // EmitToken only marks the token ready
    int32_t m_bTokenReady = 0;

    // Name hash table and the random numbers of its hash. A name's first probe is slot hash AND
    // m_nFirstProbeMask (all slots), every further probe stays within the lower half
    // (m_nProbeMask); with the first size these are 0x3FFF and 0x1FFF.
    std::unique_ptr<CScriptCompilerHashEntry[]> m_pHashTable;
    uint32_t m_nHashTableSize = kHashTableSize;
    uint32_t m_nFirstProbeMask = kHashTableSize - 1;
    uint32_t m_nProbeMask = kHashTableSize / 2 - 1;
    uint32_t m_nHashTableUsed = 0;
    // Stores the entry in the first free slot on its hash's path; false when the path has none.
    bool PlaceInHashTable(const CScriptCompilerHashEntry& a_entry);
    // Doubles the table and enters every stored name again.
    void GrowHashTable();
    // Answers of the probe past a name's first slot, kept while the table stays as it is: the
    // probe walks a run of occupied slots, and those runs grow with the names a large script
    // declares, while a function's body asks for the same few names again and again. Every change
    // of the table counts up m_nHashTableVersion, which outdates them all.
    struct CNameProbeMemo {
        uint32_t m_nVersion = 0;
        uint32_t m_nHash = 0;
        int32_t m_nSlot = 0;
        int32_t m_nLength = -1;
        char m_aText[48] = {};
    };
    static constexpr int32_t kNameProbeMemos = 256;
    mutable std::unique_ptr<CNameProbeMemo[]> m_pNameProbeMemos;
    uint32_t m_nHashTableVersion = 1;
    int32_t m_pnRandomTable[kRandomTableSize];

    // Keywords, built at the first Initialize.
    std::unique_ptr<CScriptCompilerKeyWordEntry[]> m_pcKeyWords;

    // Identifier list: the identifier specification's entries first, then those of the current compile.
    CScriptCompilerIdList m_pcIdentifierList;
    int32_t m_nOccupiedIdentifiers;
    int32_t m_nPredefinedIdentifiers;
    // An entry of the identifier list by index (an unused entry past the filled ones).
    const CScriptCompilerIdListEntry& GetIdentifier(int32_t a_nIndex) const { return m_pcIdentifierList[a_nIndex]; }

    // Identifier specification reader.
    int32_t m_nIdentifierListState;
    int32_t m_nIdentifierListReturnType;
    int32_t m_bIdentifierListMinus;
    int32_t m_nIdentifierListVectorComponent;
    int32_t m_nIdentifierListEngineStructure;
    int32_t m_nMaxPredefinedIdentifierId;     // engine commands numbered so far
    int32_t m_nPredefinedIdentifierDeclarations;

    // Engine structures.
    int32_t m_nNumEngineDefinedStructures;
    int32_t m_bEngineDefinedStructureValid[kMaxEngineStructures];
    CTavString m_sEngineDefinedStructureNames[kMaxEngineStructures];

    // Node pool.
    CScriptParseTreeNodeBlock* m_pParseTreeNodeBlockHead;
    CScriptParseTreeNodeBlock* m_pCurrentParseTreeNodeBlock;
    int32_t m_nParseTreeNodeBlockEmptyNodes;  // nodes left in the current block, handed out from the top
    CScriptNodeTextPool m_cNodeTexts;

    // Parse stack.
    std::unique_ptr<CScriptParseStackEntry[]> m_pSRStack;
    int32_t m_nSRStackEntries;  // capacity
    int32_t m_nSRStackTop;      // -1 when empty
    int32_t m_nDescentDepth = 0;  // levels of expression nesting read on the C++ stack

    // File names of the current compile; nodes refer to them by index.
    std::unique_ptr<CTavString[]> m_psCompileFileNames;
    int32_t m_nNumCompileFileNames;
    int32_t m_nLastCompileFileName;
    CTavString m_sMissingFile;  // the file an include could not find, named by its error
    const CTavString* m_pFileNameIndexSlot;  // the include slot whose name m_nLastCompileFileName is, or null
    int32_t m_bCompileFileNamesFull;  // a file could not be entered: the compile fails
    // The index of the file being read (its slot is m_pFileNameIndexSlot), -1 while not known:
    // forgotten whenever the file, the slot or the table changes.
    int32_t m_nNodeFileReference = -1;

    // Global variable declarations and structure definitions of the compile.
    CScriptParseTreeNode* m_pGlobalVariableParseTree;
    CScriptParseTreeNode* m_pGlobalVariableTail;  // last item of its chain; set with the root

    // Tables of the code generator, reset at every compile.
    std::unique_ptr<CScriptCompilerStructureEntry[]> m_pcStructList;
    int32_t m_nMaxStructures;
    std::unique_ptr<CScriptCompilerStructureFieldEntry[]> m_pcStructFieldList;
    int32_t m_nMaxStructureFields;
    std::unique_ptr<CScriptCompilerVarStackEntry[]> m_pcVarStackList;
    int32_t m_nOccupiedVariables;  // -1 when empty
    // The first letter of each occupied variable's name, side by side: a lookup passes over the
    // names that cannot match without reaching their texts.
    char m_acVarNameFirst[kMaxVariables] = {};

    // The name reported with error -622.
    CTavString m_sUnknownIdentifier;

    // --- Back end ---------------------------------------------------------------------------
    // Output: the buffer (capacity = its size), the write position and the code address of the
    // next instruction. In binary form position and address are equal.
    CScriptCodeBuffer m_aOutputCode;
    int32_t m_nOutputCodeLength;
    int32_t m_nOutputCodeAddress;
    int32_t m_bStopAfterParsing;

    // Stack model: the run-time type byte of every 4-byte slot, from the bottom of the script's
    // stack; the globals are the first slots.
    std::vector<uint8_t> m_aStackTypes;
    int32_t m_nStackCurrentDepth;
    int32_t m_nGlobalVariableSize;  // bytes
    int32_t m_nGlobalVariables;
    int32_t m_bGlobalVariableDefinition;  // the globals function is being generated
    int32_t m_bGlobalsGenerated;
    int32_t m_nVarStackRecursionLevel;    // scope depth

    // Declarations and structure definitions.
    int32_t m_nVarStackVariableType;  // type code being declared; 2 when no declaration is under way
    CTavString m_sVarStackVariableTypeName;
    int32_t m_nStructureDefinition;   // 0 none, 1 name next, 2 fields
    int32_t m_nStructureDefinitionFieldStart;
    int32_t m_bAssignmentToVariable;
    int32_t m_bInStructurePart;

    // The function being generated.
    int32_t m_bFunctionImp;
    int32_t m_nFunctionImpIndex;
    CTavString m_sFunctionImpName;
    int32_t m_nFunctionImpReturnType;
    CTavString m_sFunctionImpReturnStructureName;
    int32_t m_nFunctionImpAbortStackPointer;  // depth right above the parameters
    int32_t m_nFunctionImpRetvalVariable;     // variable-stack index of "#retval", -1 when none

    // Loops and switches (identifiers are output positions, 0 outside).
    int32_t m_nLoopIdentifier;
    int32_t m_nLoopStackDepth;
    int32_t m_nSwitchIdentifier;
    int32_t m_nSwitchStackDepth;
    int32_t m_nSwitchLevel;
    std::vector<int32_t> m_aSwitchCaseValues;
    std::vector<CScriptParseTreeNode*> m_apSwitchWork;  // the nodes the case search has still to look at
    int32_t m_bSwitchLabelDefault;

    // Argument types of the call being checked.
    int32_t m_anCallArgumentTypes[kMaxCallArguments];
    CTavString m_asCallArgumentStructureNames[kMaxCallArguments];

    // Label and reference tables; labels chained in buckets by identifier modulo 512.
    std::vector<CScriptCompilerLabelEntry> m_aLabels;
    // Chains of labels by key; the table grows with the labels, so that a chain stays short however
    // large the script. Its size is a power of two.
    std::vector<int32_t> m_anLabelBuckets;
    std::vector<int32_t> m_anLabelTails;  // last label of each chain, -1 when empty
    std::vector<CScriptCompilerReferenceEntry> m_aReferences;
    int32_t m_nFinalBinarySize;
    CScriptCodeBuffer m_aCompactScratch;

    // Debug traces.
    std::vector<CTavString> m_asDebugFileNames;
    int32_t m_nLastTraceFileReference = -1;  // the file of the last line trace and its number
    int32_t m_nLastTraceFile = -1;
    int32_t m_nOpenLine;
    int32_t m_nOpenLineFile;
    int32_t m_nOpenLineNesting;
    int32_t m_nOpenLineStart;
    std::vector<CScriptCompilerLineTrace> m_aLineTraces;
    std::vector<int32_t> m_anLineOrder;
    std::vector<CScriptCompilerVariableTrace> m_aVariableTraces;
    std::vector<char> m_acTraceTexts;  // the names of the variable traces
    std::vector<int32_t> m_anVariableOrder;

private:
    // The character loop shared by scripts and the identifier specification: 0, or the first error code
    // (not yet reported).
    int32_t FeedCharacters(const char* a_pText, int32_t a_nLength);
    // Reads the next token of the text under the cursor into the token members (no token may be
    // under way): 0, or the first error code (not yet reported). After the end-of-file token it
    // gives that token again.
    int32_t NextToken();
    // The token reader's rest: the text from the cursor's position, with no pending position.
    __attribute__((noinline)) int32_t ReadTokenOnward();

    // Grammar rules, one function each; every one answers kParseConsumed, kParsePass (look at the
    // same token with the next entry) or a negative error code.
    int32_t ParseToken();
    // The rule of an entry, inline in the token loop. A rule that would push the next rule and
    // pass the token on calls that rule's function at once with the entry instead: the entry
    // would be popped again at once, so the stack ends the same.
    inline int32_t DispatchRule(const CScriptParseStackEntry& a_entry);
    int32_t ParseProgram(const CScriptParseStackEntry& a_entry);
    int32_t ParseEndOfProgram(const CScriptParseStackEntry& a_entry);
    int32_t ParseDeclaration(const CScriptParseStackEntry& a_entry);
    int32_t ParseParameterList(const CScriptParseStackEntry& a_entry);
    int32_t ParseParameterSeparator(const CScriptParseStackEntry& a_entry);
    int32_t ParseStructureFields(const CScriptParseStackEntry& a_entry);
    int32_t ParseFieldNames(const CScriptParseStackEntry& a_entry);
    int32_t ParseFieldNameSeparator(const CScriptParseStackEntry& a_entry);
    int32_t ParseBlock(const CScriptParseStackEntry& a_entry);
    int32_t ParseStatementList(const CScriptParseStackEntry& a_entry);
    int32_t ParseStatement(const CScriptParseStackEntry& a_entry);
    int32_t ParseStatementStart();
    int32_t ParseBlockStatement(const CScriptParseStackEntry& a_entry);
    int32_t ParseCallStatement(const CScriptParseStackEntry& a_entry);
    int32_t ParseIfStatement(const CScriptParseStackEntry& a_entry);
    int32_t ParseSwitchStatement(const CScriptParseStackEntry& a_entry);
    int32_t ParseReturnStatement(const CScriptParseStackEntry& a_entry);
    int32_t ParseWhileStatement(const CScriptParseStackEntry& a_entry);
    int32_t ParseDoStatement(const CScriptParseStackEntry& a_entry);
    int32_t ParseForStatement(const CScriptParseStackEntry& a_entry);
    int32_t ParseDeclarationStatement(const CScriptParseStackEntry& a_entry);
    int32_t ParseExpressionStatement(const CScriptParseStackEntry& a_entry);
    int32_t ParseLabelOrJumpStatement(const CScriptParseStackEntry& a_entry);
    int32_t ParseReturnType(const CScriptParseStackEntry& a_entry);
    int32_t ParseType(const CScriptParseStackEntry& a_entry);
    int32_t ParseVariableList(const CScriptParseStackEntry& a_entry);
    int32_t ParseVariableSeparator(const CScriptParseStackEntry& a_entry);
    int32_t ParseArgumentList(const CScriptParseStackEntry& a_entry);
    int32_t ParseArgumentSeparator(const CScriptParseStackEntry& a_entry);
    int32_t ParseCondition(const CScriptParseStackEntry& a_entry);
    int32_t ParseValue(const CScriptParseStackEntry& a_entry);
    int32_t ParseExpression(const CScriptParseStackEntry& a_entry);
    int32_t ParseAssignment(const CScriptParseStackEntry& a_entry);
    int32_t ParseConditional(const CScriptParseStackEntry& a_entry);
    int32_t ParseBinaryLevel(const CScriptParseStackEntry& a_entry);
    int32_t ParseOperatorLevels(const CScriptParseStackEntry& a_entry);
    int32_t ParseOperandTail(const CScriptParseStackEntry& a_entry);
    void PushOperandTailEntries(int32_t a_nAlternative, bool a_bAssignment, bool a_bConditional);
    int32_t ParseFirstOperand();
    int32_t ParseUnary(const CScriptParseStackEntry& a_entry);
    int32_t ParsePostfix(const CScriptParseStackEntry& a_entry);
    int32_t ParsePrimary(const CScriptParseStackEntry& a_entry);
    int32_t ParseConstant(const CScriptParseStackEntry& a_entry);
    CScriptParseTreeNode* CreateNamedNode(int32_t a_nKind);
    int32_t UnknownIdentifier(const CScriptParseTreeNode* a_pVariable);

    // Expressions by recursive descent (the same trees and errors as the rules above): each
    // starts at the current token and leaves the token after its expression current. 0, or a
    // negative error code.
    int32_t ConsumeToken();
    int32_t DescendByStack(const CScriptParseStackEntry& a_entry, CScriptParseTreeNode*& r_pTree);
    int32_t DescendValue(CScriptParseTreeNode*& r_pTree);
    int32_t DescendCondition(CScriptParseTreeNode*& r_pTree);
    int32_t DescendAssignment(CScriptParseTreeNode*& r_pTree);
    int32_t DescendConditional(CScriptParseTreeNode*& r_pTree);
    int32_t DescendConditionalHere(CScriptParseTreeNode*& r_pTree);
    int32_t DescendLevels(int32_t a_nLowest, CScriptParseTreeNode*& r_pTree);
    int32_t DescendUnary(CScriptParseTreeNode*& r_pTree);
    int32_t DescendPostfix(CScriptParseTreeNode*& r_pTree);
    int32_t DescendPrimary(CScriptParseTreeNode*& r_pTree);
    int32_t DescendArguments(CScriptParseTreeNode*& r_pTree);
    int32_t DescendConstant(CScriptParseTreeNode*& r_pTree);
    CScriptParseTreeNode* CreateLiteralNode(int32_t t);
    int32_t DescendBlock(CScriptParseTreeNode*& r_pTree);
    int32_t DescendStatement(CScriptParseTreeNode*& r_pTree);
    int32_t DescendIf(CScriptParseTreeNode*& r_pTree);
    int32_t DescendWhile(CScriptParseTreeNode*& r_pTree);
    int32_t DescendDo(CScriptParseTreeNode*& r_pTree);
    int32_t DescendFor(CScriptParseTreeNode*& r_pTree);
    int32_t DescendType(CScriptParseTreeNode*& r_pTree);
    int32_t DescendDeclaration(CScriptParseTreeNode*& r_pTree);
    int32_t ExpectToken(int32_t a_nToken, int32_t a_nCode);
    // The rule of a block, value, condition, expression or conditional entry read by recursive
    // descent, its tree returned to the entry below: kParsePass at the token after it, or an error
    // code.
    int32_t DescendFromStack(int32_t a_nRule);

    void BuildKeyWords();
    void DropIdentifierSpecification();
    int32_t ReadIdentifierSpecification();
    void SaveLexerState(CScriptCompilerIncludeSlot& r_slot);
    void RestoreLexerState(const CScriptCompilerIncludeSlot& a_slot);
    const CTavString& CurrentFileName() const;
    int32_t AppendToken(char a_cCharacter)
    {
        if (m_nTokenCharacters >= kTokenBufferSize - 1) {
            return SCRIPT_ERROR_TOKEN_TOO_LONG;
        }
        m_pchToken[m_nTokenCharacters++] = a_cCharacter;
        return 0;
    }
    int32_t ReadOperator(int32_t a_nCharacter, int32_t a_nNext);
    // Emits a one- or more-character operator whose characters are all known now: inline, as
    // most tokens are these.
    int32_t SetToken(int32_t a_nKind)
    {
        m_nTokenStatus = a_nKind;
        m_nTokenCharacters = 0;
        return EmitToken();
    }
    CTavString TokenText() const;
    // The next node of the current block; a new block when it is used up.
    CScriptParseTreeNode* AllocateNode()
    {
        // Nodes are left only in a block: without one the count is 0.
        if (m_nParseTreeNodeBlockEmptyNodes > 0) {
            --m_nParseTreeNodeBlockEmptyNodes;
            // In address order: the nodes made one after the other are read one after the other too.
            return m_pCurrentParseTreeNodeBlock->NewNode(CScriptParseTreeNodeBlock::kNodes - 1 -
                                                         m_nParseTreeNodeBlockEmptyNodes);
        }
        return AllocateNodeInNextBlock();
    }
    CScriptParseTreeNode* AllocateNodeInNextBlock();
    // Every node asks: the answer for the file being read is kept at hand until another file is.
    int32_t FileNameIndex()
    {
        if (m_nNodeFileReference >= 0) {
            return m_nNodeFileReference;
        }
        return LookUpFileNameIndex();
    }
    int32_t LookUpFileNameIndex();
    CScriptParseTreeNode* WrapBody(CScriptParseTreeNode* a_pStatement);
    int32_t NewIdentifierEntry(int32_t& r_nIndex);
    int32_t CommitIdentifierEntry(int32_t a_nIndex);

    // Back end (scriptcompiler_emit.cpp): emitters write the binary form or the listing line and
    // advance the code address by the binary size.
    void ResetGenerator();
    void EnsureOutputRoom(int32_t a_nBytes)
    {
        if (static_cast<size_t>(m_nOutputCodeLength) + static_cast<size_t>(a_nBytes) > m_aOutputCode.size()) {
            GrowOutput(a_nBytes);
        }
    }
    void GrowOutput(int32_t a_nBytes);
    int32_t m_nMainSourceLength = 0;  // bytes of the main script of the compile under way
    void WriteOutputBytes(const void* a_pBytes, int32_t a_nCount)
    {
        EnsureOutputRoom(a_nCount);
        std::memcpy(m_aOutputCode.data() + m_nOutputCodeLength, a_pBytes, static_cast<size_t>(a_nCount));
        m_nOutputCodeLength += a_nCount;
    }
    void WriteListingLine(const char* a_pText);
    void WriteListingText(const char* a_pFormat, ...) __attribute__((format(printf, 2, 3)));
    // The binary form is written here, so that the emitters' fixed sizes become plain moves.
    int32_t EmitInstruction(const uint8_t* a_pBytes, int32_t a_nCount, const CTavString& a_sListing)
    {
        if (m_bOutputListing) {
            return EmitListingInstruction(a_nCount, a_sListing);
        }
        return EmitBinary(a_pBytes, a_nCount);
    }
    // The binary form alone: an emitter makes its listing text only for the listing.
    int32_t EmitBinary(const uint8_t* a_pBytes, int32_t a_nCount)
    {
        const int32_t l_nPosition = m_nOutputCodeLength;
        WriteOutputBytes(a_pBytes, a_nCount);
        m_nOutputCodeAddress += a_nCount;
        return l_nPosition;
    }
    int32_t EmitListingInstruction(int32_t a_nCount, const CTavString& a_sListing);
    // Room for a fixed-size instruction at the end of the code, which it takes at once: its output
    // position, and in r_pBytes where its bytes go.
    int32_t TakeBinary(int32_t a_nCount, uint8_t*& r_pBytes)
    {
        EnsureOutputRoom(a_nCount);
        const int32_t l_nPosition = m_nOutputCodeLength;
        r_pBytes = m_aOutputCode.data() + l_nPosition;
        m_nOutputCodeLength += a_nCount;
        m_nOutputCodeAddress += a_nCount;
        return l_nPosition;
    }
    // The listing forms of the most frequent instructions, out of the emitters' way.
    int32_t EmitCopyListing(uint8_t a_nOpcode, int32_t a_nOffset, int32_t a_nSize);
    int32_t EmitConstIntegerListing(int32_t a_nValue);
    int32_t EmitMovspListing(int32_t a_nBytes);
    int32_t EmitSimpleListing(uint8_t a_nOpcode, uint8_t a_nType);
    int32_t EmitRsaddListing(uint8_t a_nSlotType);
    int32_t EmitJumpListing(uint8_t a_nOpcode, const CTavString& a_sLabel);
    int32_t EmitSimple(uint8_t a_nOpcode, uint8_t a_nType);
    int32_t EmitCopy(uint8_t a_nOpcode, int32_t a_nOffset, int32_t a_nSize);
    int32_t EmitRsadd(uint8_t a_nSlotType);
    int32_t EmitConstInteger(int32_t a_nValue);
    int32_t EmitConstFloat(float a_fValue);
    int32_t EmitConstString(const CTavString& a_sValue);
    int32_t EmitConstObject(int32_t a_nValue);
    int32_t EmitAction(int32_t a_nCommand, int32_t a_nArguments);
    int32_t EmitCompareStructures(uint8_t a_nOpcode, int32_t a_nSize);
    int32_t EmitMovsp(int32_t a_nBytes);
    // A jump whose operand is given (binary) or whose label is named (listing). Answers the
    // output position of the instruction, from which PatchJump finds its operand.
    // A jump label's text for the listing (printf format, two unsigned values); empty without one.
    CTavString ListingLabel(const char* a_pFormat, int32_t a_nFirst, int32_t a_nSecond = 0) const;
    int32_t EmitJump(uint8_t a_nOpcode, int32_t a_nOffset, const CTavString& a_sLabel);
    void PatchJump(int32_t a_nJumpPosition, int32_t a_nTargetAddress);
    int32_t EmitIncrement(uint8_t a_nOpcode, int32_t a_nOffset);
    void RewriteIncrement(int32_t a_nPosition, uint8_t a_nOpcode, int32_t a_nOffset);
    int32_t EmitDestruct(int32_t a_nTotal, int32_t a_nOffset, int32_t a_nKept);
    int32_t EmitStoreState(int32_t a_nGlobals, int32_t a_nLocals);
    int32_t EmitReturn(const char* a_pListing);

    // Code generation helpers.
    // Most pushes are one slot with room left: those stay inline.
    void PushSlots(uint8_t a_nSlotType, int32_t a_nCount)
    {
        if (a_nCount == 1 && static_cast<size_t>(m_nStackCurrentDepth) < m_aStackTypes.size()) {
            m_aStackTypes[static_cast<size_t>(m_nStackCurrentDepth++)] = a_nSlotType;
            return;
        }
        PushSlotsGrowing(a_nSlotType, a_nCount);
    }
    void PushSlotsGrowing(uint8_t a_nSlotType, int32_t a_nCount);
    void PopSlots(int32_t a_nCount)
    {
        m_nStackCurrentDepth = a_nCount >= m_nStackCurrentDepth ? 0 : m_nStackCurrentDepth - a_nCount;
    }
    uint8_t TopSlotType() const
    {
        return m_nStackCurrentDepth > 0 ? m_aStackTypes[static_cast<size_t>(m_nStackCurrentDepth - 1)] : 0;
    }
    // Bytes of a value of a type: a structure's size, one slot for int, float, string, object and
    // the engine structures, none for void and action. Asked for every operand: inline.
    int32_t TypeSize(int32_t a_nType, const CTavString& a_sStructureName) const
    {
        if (a_nType == TOKEN_KEYWORD_STRUCT) {
            return GetStructureSize(a_sStructureName);
        }
        return (a_nType >= TOKEN_KEYWORD_INT && a_nType <= TOKEN_KEYWORD_OBJECT) || IsEngineStructureTypeToken(a_nType) ? 4 : 0;
    }
    // Every typed node comes through here, and most types are no structure: inline.
    static_assert(TOKEN_KEYWORD_CONST <= INT8_MAX, "a node's result type is a token code that fits a byte");
    void SetNodeType(CScriptParseTreeNode* a_pNode, int32_t a_nType, const CTavString& a_sStructureName)
    {
        a_pNode->m_nResultType = a_nType;
        a_pNode->m_psResultTypeName = a_nType == TOKEN_KEYWORD_STRUCT ? m_cNodeTexts.Intern(a_sStructureName) : nullptr;
    }
    // Most copied types are no structure: inline, the structure's name out of line.
    void CopyNodeType(CScriptParseTreeNode* a_pNode, const CScriptParseTreeNode* a_pFrom)
    {
        if (a_pFrom != nullptr && a_pFrom->m_nResultType == TOKEN_KEYWORD_STRUCT) {
            CopyStructureNodeType(a_pNode, a_pFrom);
            return;
        }
        a_pNode->m_nResultType = a_pFrom != nullptr ? a_pFrom->m_nResultType : 0;
        a_pNode->m_psResultTypeName = nullptr;
    }
    void CopyStructureNodeType(CScriptParseTreeNode* a_pNode, const CScriptParseTreeNode* a_pFrom);
    int32_t FindVariable(const CTavString& a_sName) const;
    int32_t DeclareVariable(const CTavString& a_sName, int32_t a_nType, const CTavString& a_sStructureName,
                            int32_t a_bEmit);
    void PopVariable();
    int32_t VariableOffset(int32_t a_nPosition, uint8_t& r_nCopyOpcode, bool a_bDown) const;
    int32_t IsEntryFunction(const CTavString& a_sName) const;
    int32_t PreVisitFunction(CScriptParseTreeNode* a_pNode);
    int32_t PostVisitFunction(CScriptParseTreeNode* a_pNode);
    int32_t PostVisitFunctionIdentifier(CScriptParseTreeNode* a_pNode);
    int32_t PostVisitParameter(CScriptParseTreeNode* a_pNode);
    int32_t PostVisitReturn(CScriptParseTreeNode* a_pNode);
    int32_t PreVisitGlobals(CScriptParseTreeNode* a_pNode);
    int32_t PostVisitGlobals(CScriptParseTreeNode* a_pNode);
    int32_t PostVisitVariable(CScriptParseTreeNode* a_pNode);
    int32_t PostVisitAssignment(CScriptParseTreeNode* a_pNode);
    int32_t PostVisitStructurePart(CScriptParseTreeNode* a_pNode);
    int32_t PostVisitBinaryOperator(CScriptParseTreeNode* a_pNode);
    int32_t PostVisitUnaryOperator(CScriptParseTreeNode* a_pNode);
    int32_t PostVisitIncrement(CScriptParseTreeNode* a_pNode);
    int32_t PostVisitCompoundStatement(CScriptParseTreeNode* a_pNode);
    int32_t PostVisitExpression(CScriptParseTreeNode* a_pNode);
    int32_t InVisitStructureDefinition(CScriptParseTreeNode* a_pNode);
    int32_t PostVisitStructureDefinition(CScriptParseTreeNode* a_pNode);
    int32_t PreVisitCall(CScriptParseTreeNode* a_pNode);
    int32_t PostVisitCall(CScriptParseTreeNode* a_pNode);
    int32_t PushDefaultArgument(const CScriptCompilerIdListEntry& a_function, int32_t a_nParameter,
                                CScriptParseTreeNode* a_pNode);
    int32_t PreVisitControlFlow(CScriptParseTreeNode* a_pNode);
    int32_t InVisitControlFlow(CScriptParseTreeNode* a_pNode);
    int32_t PostVisitControlFlow(CScriptParseTreeNode* a_pNode);
    int32_t CaseValue(const CScriptParseTreeNode* a_pCase, int32_t& r_nValue) const;
    const CTavString& NodeFileName(const CScriptParseTreeNode* a_pNode) const;
    void WriteListingTypeLine(const char* a_pPrefix, int32_t a_nType, const CTavString& a_sStructureName);

    CScriptErrorReporter m_cErrorReporter;
    CScriptSourceResourceLoader m_cResourceSourceLoader;
};
