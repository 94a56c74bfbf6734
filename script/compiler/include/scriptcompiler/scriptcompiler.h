// CScriptCompiler: the script compiler of the module editor. A caller creates one, names the
// identifier specification, sets its options and compiles scripts one at a time by name.
//
// The front end works like this:
//   source text --ParseSource--> ParseCharacter (one character and the next) --> tokens
//   tokens --EmitToken--> HandleParserToken (token-driven stack machine over the parse stack)
//                     or HandleSpecificationToken (while the identifier specification is read)
//   "#include" --> CompileFile of the named file, whose tokens run through the same parse stack
// Names are classified through one open-addressing hash table of keywords, identifier-list entries
// and engine structure names. Errors travel as negative codes to ParseSource, which reports them
// once ("%s.nss(%d): %s", message from the talk table) and unwinds the open files.
//
// The member functions are spread over scriptcompiler*.cpp by concern: the driver, the lexer, the
// symbol tables, the identifier specification, the parse tree and the grammar.
//
// Single-threaded: one object must not be used by two threads.
#pragma once

#include <cstdint>
#include <memory>

#include "scriptcompiler/scriptcompileridlist.h"
#include "scriptcompiler/scripterrorreporter.h"
#include "scriptcompiler/scriptparsetree.h"
#include "scriptcompiler/scriptsourcefile.h"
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

class CScriptCompiler {
public:
    static constexpr int32_t kHashTableSize = 16384;
    static constexpr int32_t kRandomTableSize = 256;
    static constexpr int32_t kKeyWords = 35;
    static constexpr int32_t kMaxIdentifiers = 8192;
    static constexpr int32_t kMaxEngineStructures = 10;
    static constexpr int32_t kMaxIncludeLevels = 16;
    static constexpr int32_t kMaxCompileFileNames = 64;
    static constexpr int32_t kTokenBufferSize = 512;  // a token holds at most 511 characters
    static constexpr int32_t kInitialParseStackSize = 1024;
    static constexpr int32_t kMaxStructures = 256;
    static constexpr int32_t kMaxStructureFields = 4096;
    static constexpr int32_t kMaxVariables = 1024;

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
    void SetSourceLoader(CScriptSourceLoader* a_pLoader) { m_pSourceLoader = a_pLoader; }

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
    // The last error line written ("<file>.nss(<line>): <message>\n").
    const CTavString& GetLastError() const { return m_cErrorReporter.GetLastError(); }
    const CScriptErrorReporter& GetErrorReporter() const { return m_cErrorReporter; }

    // --- Lexer (scriptcompiler_lexer.cpp) ------------------------------------------------
    // One character with the one after it (both -1 at the end of the text): 0 when only the
    // character was used, 1 when the next one was used too, or a negative error code.
    int32_t ParseCharacter(int32_t a_nCharacter, int32_t a_nNext);
    // Hands the finished token to the parser or the identifier specification reader; clears it on success.
    int32_t EmitToken();
    void ClearToken();
    // Classifies the pending word: keyword, engine structure, function or named constant.
    int32_t ClassifyName();
    // Classifies a pending word, then emits the token.
    int32_t FinishName();
    // The float value of the token text.
    float ParseFloatLiteral() const;
    static float ParseFloatLiteral(const char* a_pText, int32_t a_nLength);

    // --- Symbol tables (scriptcompiler_symbols.cpp) ----------------------------------------
    uint32_t HashText(const char* a_pText, int32_t a_nLength) const;
    uint32_t HashName(const CTavString& a_sName) const;
    // The hash table slot of a name, or -622. Names match only over their full length.
    int32_t LookupName(const char* a_pText, int32_t a_nLength) const;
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

    // --- Parse tree and parse stack (scriptcompiler_tree.cpp) ------------------------------
    CScriptParseTreeNode* CreateNode(int32_t a_nKind, CScriptParseTreeNode* a_pLeft = nullptr,
                                     CScriptParseTreeNode* a_pRight = nullptr);
    void ClearNode(CScriptParseTreeNode* a_pNode);
    CScriptParseTreeNode* DuplicateTree(const CScriptParseTreeNode* a_pTree);
    int32_t IsInvalidAssignmentTarget(const CScriptParseTreeNode* a_pTree) const;
    void AddToGlobalVariableList(CScriptParseTreeNode* a_pDeclaration);
    // Clears a tree; mode 1 also drops every parse-stack reference to its nodes.
    void DeleteParseTree(int32_t a_nMode, CScriptParseTreeNode* a_pTree);
    void DeleteStackTrees();
    void PushStackEntry(int32_t a_nRule, int32_t a_nAlternative, int32_t a_nStep,
                        CScriptParseTreeNode* a_pNode = nullptr);
    bool PopStackEntry(int32_t& r_nRule, int32_t& r_nAlternative, int32_t& r_nStep,
                       CScriptParseTreeNode*& r_pNode, CScriptParseTreeNode*& r_pReturnTree);
    void SetStackReturnTree(CScriptParseTreeNode* a_pTree);

    // --- Grammar (scriptcompiler_parser.cpp) ------------------------------------------------
    // One token: 0 when consumed, else a negative error code.
    int32_t HandleParserToken();

    // --- Error reporting (scriptcompiler.cpp) ------------------------------------------------
    int32_t ReportParseError(int32_t a_nCode);
    int32_t ReportSpecificationError(int32_t a_nCode);
    int32_t OutputError(int32_t a_nCode, const CTavString& a_sFileName, int32_t a_nLine, const CTavString& a_sMessage);
    // "%s (%s)" with the name, against the compiled script at line 0; answers -1.
    int32_t OutputIdentifierError(const CTavString& a_sName, int32_t a_nCode, int32_t a_nIncludeDepth);
    // Against the node's file and line (the current file without a node); answers -1.
    int32_t OutputWalkTreeError(int32_t a_nCode, const CScriptParseTreeNode* a_pNode);
    void AbortFile();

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
    int32_t m_bCompileIdentifierList;  // identifier specification mode

    // Name hash table and the random numbers of its hash.
    std::unique_ptr<CScriptCompilerHashEntry[]> m_pHashTable;
    int32_t m_pnRandomTable[kRandomTableSize];

    // Keywords, built at the first Initialize.
    std::unique_ptr<CScriptCompilerKeyWordEntry[]> m_pcKeyWords;

    // Identifier list: the identifier specification's entries first, then those of the current compile.
    std::unique_ptr<CScriptCompilerIdListEntry[]> m_pcIdentifierList;
    int32_t m_nOccupiedIdentifiers;
    int32_t m_nPredefinedIdentifiers;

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

    // Parse stack.
    std::unique_ptr<CScriptParseStackEntry[]> m_pSRStack;
    int32_t m_nSRStackEntries;  // capacity
    int32_t m_nSRStackTop;      // -1 when empty

    // File names of the current compile; nodes refer to them by index.
    std::unique_ptr<CTavString[]> m_psCompileFileNames;
    int32_t m_nNumCompileFileNames;
    int32_t m_nLastCompileFileName;
    int32_t m_bCompileFileNamesFull;  // a file could not be entered: the compile fails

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

    // The name reported with error -622.
    CTavString m_sUnknownIdentifier;

private:
    // The character loop shared by scripts and the identifier specification: 0, or the first error code
    // (not yet reported).
    int32_t FeedCharacters(const char* a_pText, int32_t a_nLength);

    // Grammar rules, one function each; every one answers kParseConsumed, kParsePass (look at the
    // same token with the next entry) or a negative error code.
    int32_t ParseToken();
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
    int32_t ParseUnary(const CScriptParseStackEntry& a_entry);
    int32_t ParsePostfix(const CScriptParseStackEntry& a_entry);
    int32_t ParsePrimary(const CScriptParseStackEntry& a_entry);
    int32_t ParseConstant(const CScriptParseStackEntry& a_entry);
    CScriptParseTreeNode* CreateNamedNode(int32_t a_nKind);
    int32_t UnknownIdentifier(const CScriptParseTreeNode* a_pVariable);

    void BuildKeyWords();
    void DropIdentifierSpecification();
    int32_t ReadIdentifierSpecification();
    void SaveLexerState(CScriptCompilerIncludeSlot& r_slot);
    void RestoreLexerState(const CScriptCompilerIncludeSlot& a_slot);
    const CTavString& CurrentFileName() const;
    int32_t AppendToken(char a_cCharacter);
    int32_t ReadOperator(int32_t a_nCharacter, int32_t a_nNext);
    int32_t SetToken(int32_t a_nKind);
    CTavString TokenText() const;
    CScriptParseTreeNode* AllocateNode();
    int32_t FileNameIndex();
    CScriptParseTreeNode* WrapBody(CScriptParseTreeNode* a_pStatement);
    int32_t NewIdentifierEntry(int32_t& r_nIndex);
    int32_t CommitIdentifierEntry(int32_t a_nIndex);

    CScriptErrorReporter m_cErrorReporter;
};
