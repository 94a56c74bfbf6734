// The name hash table, the keyword table, the identifier list's script functions and constants,
// and the built-in structure table.
//
// Hash table: 16384 slots of (hash, kind, index) at first. A name's first probe is slot h AND 0x3FFF;
// every further probe steps through the lower 8192 slots, (slot + 1) AND 0x1FFF, and the search
// gives up at a free slot or at slot (h - 1) AND 0x1FFF. A slot matches only when the stored name
// equals the looked-up name over its full length. When a quarter of the slots is in use the table
// doubles (the masks with it) and every name is entered again, so no name is ever left out; a
// removed name's slot is freed and the names stored after it on the same run of slots are
// entered again, so no later name's path is cut.
#include <cstring>

#include "scriptcompiler/scriptcompiler.h"
#include "scriptcompiler/scriptcompilererrors.h"

namespace {

// Keeps the compiler's names and the tables they lead to. The hash table holds no text, only a
// hash, a kind and an index, and SlotName turns the last two back into the stored name; so a name
// must be in its table before AddNameToHashTable and still be there at RemoveNameFromHashTable.
// BuildKeyWords enters the keywords, while AddUserFunction and AddGlobalConstants turn parse tree
// nodes into identifier entries through NewIdentifierEntry and CommitIdentifierEntry, and
// ClearUserSymbols takes those out again. Adding, removing and growing raise a table version,
// which makes the answers remembered by LookupHashedName stale. InitializeStructures stands apart
// and sets up the structure lists with "vector".
struct KeyWordDefinition {
    const char* m_pText;
    int32_t m_nToken;
};

// ORDER KEYWORD: the index of a keyword is its slot index in the hash table.
constexpr KeyWordDefinition kKeyWordDefinitions[CScriptCompiler::kKeyWords] = {
    {"if", TOKEN_KEYWORD_IF},
    {"do", TOKEN_KEYWORD_DO},
    {"else", TOKEN_KEYWORD_ELSE},
    {"int", TOKEN_KEYWORD_INT},
    {"float", TOKEN_KEYWORD_FLOAT},
    {"string", TOKEN_KEYWORD_STRING},
    {"object", TOKEN_KEYWORD_OBJECT},
    {"return", TOKEN_KEYWORD_RETURN},
    {"while", TOKEN_KEYWORD_WHILE},
    {"for", TOKEN_KEYWORD_FOR},
    {"void", TOKEN_KEYWORD_VOID},
    {"case", TOKEN_KEYWORD_CASE},
    {"break", TOKEN_KEYWORD_BREAK},
    {"struct", TOKEN_KEYWORD_STRUCT},
    {"action", TOKEN_KEYWORD_ACTION},
    {"switch", TOKEN_KEYWORD_SWITCH},
    {"default", TOKEN_KEYWORD_DEFAULT},
    {"#include", TOKEN_KEYWORD_INCLUDE},
    {"continue", TOKEN_KEYWORD_CONTINUE},
    {"vector", TOKEN_KEYWORD_VECTOR},
    {"const", TOKEN_KEYWORD_CONST},
    {"#define", TOKEN_KEYWORD_DEFINE},
    {"OBJECT_SELF", TOKEN_KEYWORD_OBJECT_SELF},
    {"OBJECT_INVALID", TOKEN_KEYWORD_OBJECT_INVALID},
    {"ENGINE_NUM_STRUCTURES", TOKEN_KEYWORD_ENGINE_NUM_STRUCTURES},
    {"ENGINE_STRUCTURE_0", TOKEN_KEYWORD_ENGINE_STRUCTURE_DEFINITION},
    {"ENGINE_STRUCTURE_1", TOKEN_KEYWORD_ENGINE_STRUCTURE_DEFINITION},
    {"ENGINE_STRUCTURE_2", TOKEN_KEYWORD_ENGINE_STRUCTURE_DEFINITION},
    {"ENGINE_STRUCTURE_3", TOKEN_KEYWORD_ENGINE_STRUCTURE_DEFINITION},
    {"ENGINE_STRUCTURE_4", TOKEN_KEYWORD_ENGINE_STRUCTURE_DEFINITION},
    {"ENGINE_STRUCTURE_5", TOKEN_KEYWORD_ENGINE_STRUCTURE_DEFINITION},
    {"ENGINE_STRUCTURE_6", TOKEN_KEYWORD_ENGINE_STRUCTURE_DEFINITION},
    {"ENGINE_STRUCTURE_7", TOKEN_KEYWORD_ENGINE_STRUCTURE_DEFINITION},
    {"ENGINE_STRUCTURE_8", TOKEN_KEYWORD_ENGINE_STRUCTURE_DEFINITION},
    {"ENGINE_STRUCTURE_9", TOKEN_KEYWORD_ENGINE_STRUCTURE_DEFINITION},
};


// The declared type code of a function's return type node; 0 when it is no type.
int32_t ReturnTypeCode(const CScriptParseTreeNode* a_pType)
{
    // Null is accepted so that AddUserFunction can pass the identifier node's left child unchecked
    // and treat a missing type like a wrong one.
    if (a_pType == nullptr) {
        return 0;
    }
    switch (a_pType->m_nKind) {
    case NODE_TYPE_INT: return TOKEN_INT_IDENTIFIER;
    case NODE_TYPE_FLOAT: return TOKEN_FLOAT_IDENTIFIER;
    case NODE_TYPE_STRING: return TOKEN_STRING_IDENTIFIER;
    case NODE_TYPE_OBJECT: return TOKEN_OBJECT_IDENTIFIER;
    case NODE_TYPE_STRUCT: return TOKEN_STRUCT_IDENTIFIER;
    case NODE_TYPE_VOID: return TOKEN_VOID_IDENTIFIER;
    default:
        // The ten engine structure kinds and their ten type codes must both stay consecutive and
        // in the same order, since the code is found by offset: NODE_TYPE_ENGINE_STRUCTURE_0 + 3
        // gives TOKEN_ENGINE_STRUCTURE_IDENTIFIER_0 + 3.
        if (a_pType->m_nKind >= NODE_TYPE_ENGINE_STRUCTURE_0 && a_pType->m_nKind <= NODE_TYPE_ENGINE_STRUCTURE_9) {
            return TOKEN_ENGINE_STRUCTURE_IDENTIFIER_0 + (a_pType->m_nKind - NODE_TYPE_ENGINE_STRUCTURE_0);
        }
        return 0;
    }
}

// The parameter type code of a parameter's type node; 0 when it is no type.
int32_t ParameterTypeCode(const CScriptParseTreeNode* a_pType)
{
    if (a_pType == nullptr) {
        return 0;
    }
    // Parameters are coded by keyword tokens, not by the identifier tokens that ReturnTypeCode
    // gives. The specification reader stores its parameters in the same coding, so a script's
    // declaration can be compared with an engine command code by code. A vector arrives here as a
    // structure and is told apart only by its structure name.
    switch (a_pType->m_nKind) {
    case NODE_TYPE_INT: return TOKEN_KEYWORD_INT;
    case NODE_TYPE_FLOAT: return TOKEN_KEYWORD_FLOAT;
    case NODE_TYPE_STRING: return TOKEN_KEYWORD_STRING;
    case NODE_TYPE_OBJECT: return TOKEN_KEYWORD_OBJECT;
    case NODE_TYPE_STRUCT: return TOKEN_KEYWORD_STRUCT;
    case NODE_TYPE_VOID: return TOKEN_KEYWORD_VOID;
    default:
        // Same offset rule as for return types, but counted from TOKEN_ENGINE_STRUCTURE_0.
        if (a_pType->m_nKind >= NODE_TYPE_ENGINE_STRUCTURE_0 && a_pType->m_nKind <= NODE_TYPE_ENGINE_STRUCTURE_9) {
            return TOKEN_ENGINE_STRUCTURE_0 + (a_pType->m_nKind - NODE_TYPE_ENGINE_STRUCTURE_0);
        }
        return 0;
    }
}

// Exact, case-sensitive comparison. The lengths are compared first, so memcmp never reads past the
// end of the shorter text and a name never matches its own prefix.
bool SameText(const CTavString& a_sName, const char* a_pText, int32_t a_nLength)
{
    return a_sName.GetLength() == a_nLength && memcmp(a_sName.CStr(), a_pText, static_cast<size_t>(a_nLength)) == 0;
}

// Negates in unsigned arithmetic, where wrap-around is defined; negating the lowest int directly
// would overflow. Negate(5) is -5, and Negate(-2147483648) stays -2147483648.
int32_t Negate(int32_t a_nValue)
{
    return static_cast<int32_t>(0u - static_cast<uint32_t>(a_nValue));
}

}  // namespace


// Every hash kept in the table or in an entry must come from the same HashText, or a lookup would
// start at another slot than the one the name was placed from.
uint32_t CScriptCompiler::HashName(const CTavString& a_sName) const
{
    return HashText(a_sName.CStr(), a_sName.GetLength());
}

// The stored name a slot stands for; null when the slot's index is out of its table.
__attribute__((always_inline)) static inline const CTavString* SlotName(const CScriptCompiler& a_compiler,
                                                                        int32_t a_nKind, int32_t a_nIndex)
{
    // An index outside its table gives null instead of a stray reference; lookups then treat the
    // slot as no match, and adding or removing does nothing.
    switch (a_nKind) {
    case SCRIPT_HASH_IDENTIFIER:
        if (a_compiler.m_pcIdentifierList.Holds(a_nIndex)) {
            return &a_compiler.m_pcIdentifierList[a_nIndex].m_sIdentifier;
        }
        return nullptr;
    case SCRIPT_HASH_KEYWORD:
        if (a_compiler.m_pcKeyWords != nullptr && a_nIndex >= 0 && a_nIndex < CScriptCompiler::kKeyWords) {
            return &a_compiler.m_pcKeyWords[a_nIndex].m_sAlphanumericName;
        }
        return nullptr;
    case SCRIPT_HASH_ENGINE_STRUCTURE:
        if (a_nIndex >= 0 && a_nIndex < CScriptCompiler::kMaxEngineStructures) {
            return &a_compiler.m_sEngineDefinedStructureNames[a_nIndex];
        }
        return nullptr;
    default:
        return nullptr;
    }
}

// The probes after a name's first slot, from a_nSlot on.
__attribute__((noinline)) static int32_t ProbeHashedName(const CScriptCompiler& a_compiler, const char* a_pText,
                                                         int32_t a_nLength, uint32_t a_nHash, uint32_t a_nSlot)
{
    const uint32_t l_nProbeMask = a_compiler.m_nProbeMask;
    // Unsigned arithmetic makes this work for hash 0 too: 0 - 1 wraps to all ones, and the mask
    // turns it into the last slot of the lower half.
    const uint32_t l_nStop = (a_nHash - 1) & l_nProbeMask;
    uint32_t l_nSlot = a_nSlot;
    // Every slot of the lower half is probed at most once before the stop slot is reached.
    for (uint32_t l_nProbes = 1; l_nProbes <= a_compiler.m_nHashTableSize; ++l_nProbes) {
        const CScriptCompilerHashEntry& l_entry = a_compiler.m_pHashTable[l_nSlot];
        // The hash comparison is a cheap filter that spares most slots the name lookup; different
        // names can share a hash, so the text still decides.
        if (l_entry.m_nKind != SCRIPT_HASH_FREE && l_entry.m_nHashValue == a_nHash) {
            const CTavString* l_psName = SlotName(a_compiler, l_entry.m_nKind, l_entry.m_nIndex);
            if (l_psName != nullptr && SameText(*l_psName, a_pText, a_nLength)) {
                return static_cast<int32_t>(l_nSlot);
            }
        }
        // Tested after the match, so the stop slot itself is still examined before the search
        // gives up.
        if (l_entry.m_nKind == SCRIPT_HASH_FREE || l_nSlot == l_nStop) {
            break;
        }
        l_nSlot = (l_nSlot + 1) & l_nProbeMask;
    }
    return SCRIPT_ERROR_UNDEFINED_IDENTIFIER;
}

// Most names are found at their first slot, without the probe loop.
int32_t CScriptCompiler::LookupHashedName(const char* a_pText, int32_t a_nLength, uint32_t a_nHash) const
{
    // The first probe ranges over the whole table, later ones only over its lower half, so a slot
    // in the upper half holds only names that start there. In a table of 16384 slots, hash 0x2005
    // tries slot 0x2005, then 0x0006, 0x0007 and so on, wrapping at 0x1FFF and ending at 0x0004.
    const uint32_t l_nSlot = a_nHash & m_nFirstProbeMask;
    const CScriptCompilerHashEntry& l_entry = m_pHashTable[l_nSlot];
    if (l_entry.m_nKind != SCRIPT_HASH_FREE && l_entry.m_nHashValue == a_nHash) {
        const CTavString* l_psName = SlotName(*this, l_entry.m_nKind, l_entry.m_nIndex);
        if (l_psName != nullptr && SameText(*l_psName, a_pText, a_nLength)) {
            return static_cast<int32_t>(l_nSlot);
        }
    }
    // A free first slot proves the name absent: placing takes the first free slot on a name's
    // path, and removing closes the gaps it makes.
    if (l_entry.m_nKind == SCRIPT_HASH_FREE || l_nSlot == ((a_nHash - 1) & m_nProbeMask)) {
        return SCRIPT_ERROR_UNDEFINED_IDENTIFIER;
    }
    // The probe's answer depends only on the table and the name, so a name asked for again while
    // the table is unchanged gets the same answer.
    CNameProbeMemo* l_pMemo = nullptr;
    // Only names that fit the memo's text buffer are remembered; longer ones are probed anew each
    // time. The lower bound also keeps a negative length from becoming a huge size in memcmp and
    // memcpy.
    if (a_nLength >= 0 && a_nLength <= static_cast<int32_t>(sizeof(CNameProbeMemo::m_aText))) {
        // Mixes higher hash bits into the memo index. The mask works only while kNameProbeMemos is
        // a power of two. Two names that land on the same memo simply overwrite each other.
        l_pMemo = &m_pNameProbeMemos[(a_nHash ^ (a_nHash >> 11)) & (kNameProbeMemos - 1)];
        // Version, hash, length and full text must all agree. The version check is what rejects
        // slot numbers from before an addition, a removal or a growth.
        if (l_pMemo->m_nVersion == m_nHashTableVersion && l_pMemo->m_nHash == a_nHash && l_pMemo->m_nLength == a_nLength &&
            std::memcmp(l_pMemo->m_aText, a_pText, static_cast<size_t>(a_nLength)) == 0) {
            return l_pMemo->m_nSlot;
        }
    }
    const int32_t l_nAnswer = ProbeHashedName(*this, a_pText, a_nLength, a_nHash, (l_nSlot + 1) & m_nProbeMask);
    // A failed search is remembered as well, so m_nSlot may hold the negative error code, which is
    // returned unchanged on the next request.
    if (l_pMemo != nullptr) {
        l_pMemo->m_nVersion = m_nHashTableVersion;
        l_pMemo->m_nHash = a_nHash;
        l_pMemo->m_nSlot = l_nAnswer;
        l_pMemo->m_nLength = a_nLength;
        std::memcpy(l_pMemo->m_aText, a_pText, static_cast<size_t>(a_nLength));
    }
    return l_nAnswer;
}

// Puts an entry into the first free slot on its path and counts it; false means the path had no
// free slot and nothing changed. It does not look for an equal name, and it does not raise the
// table version: that is left to the callers, which must do so before the next lookup.
bool CScriptCompiler::PlaceInHashTable(const CScriptCompilerHashEntry& a_entry)
{
    const uint32_t l_nStop = (a_entry.m_nHashValue - 1) & m_nProbeMask;
    uint32_t l_nSlot = a_entry.m_nHashValue & m_nFirstProbeMask;
    for (uint32_t l_nProbes = 0; l_nProbes <= m_nHashTableSize; ++l_nProbes) {
        CScriptCompilerHashEntry& l_slot = m_pHashTable[l_nSlot];
        if (l_slot.m_nKind == SCRIPT_HASH_FREE) {
            l_slot = a_entry;
            ++m_nHashTableUsed;
            return true;
        }
        if (l_nSlot == l_nStop) {
            break;
        }
        l_nSlot = (l_nSlot + 1) & m_nProbeMask;
    }
    return false;
}

// Doubles the table and enters every used slot again, because the wider masks change the paths.
// From 16384 slots it goes to 32768, with masks 0x7FFF and 0x3FFF. Slot numbers held from before
// the call are no longer valid.
void CScriptCompiler::GrowHashTable()
{
    const uint32_t l_nOldSize = m_nHashTableSize;
    std::unique_ptr<CScriptCompilerHashEntry[]> l_pOld = std::move(m_pHashTable);
    m_nHashTableSize = l_nOldSize * 2;
    // Both masks must be set before any entry is placed again, and they rely on the size being a
    // power of two, which doubling preserves.
    m_nFirstProbeMask = m_nHashTableSize - 1;
    m_nProbeMask = m_nHashTableSize / 2 - 1;
    m_pHashTable = std::make_unique<CScriptCompilerHashEntry[]>(m_nHashTableSize);
    // Starts from zero because PlaceInHashTable counts each entry as it goes back in.
    m_nHashTableUsed = 0;
    ++m_nHashTableVersion;
    for (uint32_t i = 0; i < l_nOldSize; ++i) {
        if (l_pOld[i].m_nKind != SCRIPT_HASH_FREE && !PlaceInHashTable(l_pOld[i])) {
            // Twice the room with at most an eighth in use: a path without a free slot cannot occur,
            // but a name must never be lost, so the table grows once more.
            m_pHashTable = std::move(l_pOld);
            m_nHashTableSize = l_nOldSize;
            GrowHashTable();
            return;
        }
    }
}

// Enters the name already stored under this kind and index, reading it back through SlotName to
// find its hash. Answers 0 in all cases, also when the index stands for no name and nothing is
// entered.
int32_t CScriptCompiler::AddNameToHashTable(int32_t a_nKind, int32_t a_nIndex)
{
    const CTavString* l_psName = SlotName(*this, a_nKind, a_nIndex);
    if (l_psName == nullptr) {
        return 0;
    }
    ++m_nHashTableVersion;
    // The name about to be added is counted in: with 16384 slots the limit is 4096, so the 4097th
    // name makes the table grow before it is placed.
    if (m_nHashTableUsed + 1 > m_nHashTableSize / 4) {
        GrowHashTable();
    }
    const CScriptCompilerHashEntry l_entry = {HashName(*l_psName), a_nKind, a_nIndex};
    while (!PlaceInHashTable(l_entry)) {
        GrowHashTable();
    }
    return 0;
}

// Finds the slot by hashing the name as it is stored now, so the caller must remove it before
// clearing or changing that name; otherwise the search starts elsewhere and the old slot stays
// behind. A name that is not in the table is no error.
int32_t CScriptCompiler::RemoveNameFromHashTable(int32_t a_nKind, int32_t a_nIndex)
{
    const CTavString* l_psName = SlotName(*this, a_nKind, a_nIndex);
    if (l_psName == nullptr) {
        return 0;
    }
    const uint32_t l_nHash = HashName(*l_psName);
    ++m_nHashTableVersion;
    const uint32_t l_nStop = (l_nHash - 1) & m_nProbeMask;
    uint32_t l_nSlot = l_nHash & m_nFirstProbeMask;
    for (uint32_t l_nProbes = 0; l_nProbes <= m_nHashTableSize; ++l_nProbes) {
        CScriptCompilerHashEntry& l_entry = m_pHashTable[l_nSlot];
        // Kind and index are compared rather than text, so when two entries carry the same name
        // only the slot of the requested one is freed.
        if (l_entry.m_nHashValue == l_nHash && l_entry.m_nKind == a_nKind && l_entry.m_nIndex == a_nIndex) {
            l_entry = {0, SCRIPT_HASH_FREE, 0};
            --m_nHashTableUsed;
            // The names after the freed slot on its run may have passed it on their way: each is
            // entered again, which puts it back where its own path now first finds room.
            uint32_t l_nNext = (l_nSlot + 1) & m_nProbeMask;
            // The run ends at the first free slot: a name beyond it cannot have passed the slot
            // just freed. The count bounds the walk should no free slot turn up.
            for (uint32_t l_nMoved = 0; l_nMoved < m_nHashTableSize && m_pHashTable[l_nNext].m_nKind != SCRIPT_HASH_FREE;
                 ++l_nMoved) {
                // Copied before its slot is freed, since the entry may well be placed back into
                // that same slot. That slot lies on its own path, so there is room for it and the
                // result of PlaceInHashTable needs no check.
                const CScriptCompilerHashEntry l_moved = m_pHashTable[l_nNext];
                m_pHashTable[l_nNext] = {0, SCRIPT_HASH_FREE, 0};
                --m_nHashTableUsed;
                PlaceInHashTable(l_moved);
                l_nNext = (l_nNext + 1) & m_nProbeMask;
            }
            return 0;
        }
        if (l_entry.m_nKind == SCRIPT_HASH_FREE || l_nSlot == l_nStop) {
            break;
        }
        l_nSlot = (l_nSlot + 1) & m_nProbeMask;
    }
    return 0;
}

// Gives the index in the identifier list, not the slot. A name that resolves to a keyword or an
// engine structure counts as undefined here.
int32_t CScriptCompiler::FindIdentifier(const CTavString& a_sName) const
{
    const int32_t l_nSlot = LookupName(a_sName.CStr(), a_sName.GetLength());
    if (l_nSlot < 0 || m_pHashTable[l_nSlot].m_nKind != SCRIPT_HASH_IDENTIFIER) {
        return SCRIPT_ERROR_UNDEFINED_IDENTIFIER;
    }
    return m_pHashTable[l_nSlot].m_nIndex;
}

// Makes the keyword table and enters each word in the hash table, with its position in
// kKeyWordDefinitions as its index.
void CScriptCompiler::BuildKeyWords()
{
    m_pcKeyWords = std::make_unique<CScriptCompilerKeyWordEntry[]>(kKeyWords);
    for (int32_t i = 0; i < kKeyWords; ++i) {
        CScriptCompilerKeyWordEntry& l_keyWord = m_pcKeyWords[i];
        l_keyWord.m_sAlphanumericName = kKeyWordDefinitions[i].m_pText;
        l_keyWord.m_nNameLength = l_keyWord.m_sAlphanumericName.GetLength();
        l_keyWord.m_nHashValue = HashName(l_keyWord.m_sAlphanumericName);
        l_keyWord.m_nTokenToTranslate = kKeyWordDefinitions[i].m_nToken;
        // Must follow the assignment of the name, because the hash is taken from the stored text.
        AddNameToHashTable(SCRIPT_HASH_KEYWORD, i);
    }
}

// The next free entry of the identifier list; -577 when the list is full (or was never made).
int32_t CScriptCompiler::NewIdentifierEntry(int32_t& r_nIndex)
{
    // Only entries beyond the predefined ones count against the limit. While the specification is
    // being read the predefined count is 0, so its own entries are measured against the same
    // limit.
    if (!m_pcIdentifierList.IsOpen() || m_nOccupiedIdentifiers - m_nPredefinedIdentifiers >= kMaxCompileIdentifiers) {
        return SCRIPT_ERROR_TOO_MANY_IDENTIFIERS;
    }
    // The entry is not reserved yet: the count moves only in CommitIdentifierEntry, so a second
    // call before that gives the same index, and a caller that gives up in between has nothing to
    // undo.
    r_nIndex = m_nOccupiedIdentifiers;
    m_pcIdentifierList[r_nIndex].Clear();
    return 0;
}

// Counts a filled entry and enters its name; reaching the debug file's count of a compile's own
// entries is an error, but the entry stays so that the clean-up finds it.
int32_t CScriptCompiler::CommitIdentifierEntry(int32_t a_nIndex)
{
    ++m_nOccupiedIdentifiers;
    AddNameToHashTable(SCRIPT_HASH_IDENTIFIER, a_nIndex);
    // The entry that brings the count up to kMaxCompileIdentifiers is stored and findable, yet
    // already answered with the error.
    return m_nOccupiedIdentifiers - m_nPredefinedIdentifiers >= kMaxCompileIdentifiers ? SCRIPT_ERROR_TOO_MANY_IDENTIFIERS : 0;
}

// Records a script function from its declaration (a_bDefined 0) or its definition (a_bDefined not
// 0). The whole signature is built in a local entry first, so an error in it leaves the identifier
// list untouched. Then it is either compared with a function already known by that name or moved
// into a new entry.
int32_t CScriptCompiler::AddUserFunction(CScriptParseTreeNode* a_pFunction, int32_t a_bDefined)
{
    CScriptParseTreeNode* l_pDeclaration = a_pFunction != nullptr ? a_pFunction->m_pLeft : nullptr;
    CScriptParseTreeNode* l_pIdentifier = l_pDeclaration != nullptr ? l_pDeclaration->m_pLeft : nullptr;
    if (l_pIdentifier == nullptr || l_pIdentifier->m_psStringData == nullptr) {
        return SCRIPT_ERROR_SYNTAX;
    }

    CScriptCompilerIdListEntry l_entry;
    l_entry.m_sIdentifier = *l_pIdentifier->m_psStringData;
    l_entry.m_nIdentifierLength = l_entry.m_sIdentifier.GetLength();
    l_entry.m_nIdentifierHash = HashName(l_entry.m_sIdentifier);
    l_entry.m_nIdentifierType = SCRIPT_IDENTIFIER_FUNCTION;
    l_entry.m_nReturnType = ReturnTypeCode(l_pIdentifier->m_pLeft);
    if (l_entry.m_nReturnType == 0) {
        return SCRIPT_ERROR_INVALID_FUNCTION_TYPE;
    }
    if (l_entry.m_nReturnType == TOKEN_STRUCT_IDENTIFIER && l_pIdentifier->m_pLeft->m_psStringData != nullptr) {
        l_entry.m_sStructureReturnName = *l_pIdentifier->m_pLeft->m_psStringData;
    }
    // Script functions carry no engine command number; the specification reader hands those out
    // from 0 upwards.
    l_entry.m_nIdIdentifier = -1;

    // Counts the parameters first, so that the limit is checked and the arrays are sized once
    // before anything is written into them. Parameters are chained through their left children,
    // each with its type on the right.
    int32_t l_nCount = 0;
    for (CScriptParseTreeNode* l_pParameter = l_pDeclaration->m_pRight; l_pParameter != nullptr;
         l_pParameter = l_pParameter->m_pLeft) {
        if (++l_nCount > CScriptCompilerIdListEntry::kMaxParameters) {
            return SCRIPT_ERROR_TOO_MANY_PARAMETERS;
        }
    }
    const int32_t l_nSpaceResult = l_entry.ReserveParameterSpace(l_nCount);
    if (l_nSpaceResult < 0) {
        return l_nSpaceResult;
    }

    bool l_bDefaultSeen = false;
    int32_t i = 0;
    for (CScriptParseTreeNode* l_pParameter = l_pDeclaration->m_pRight; l_pParameter != nullptr;
         l_pParameter = l_pParameter->m_pLeft, ++i) {
        CScriptParseTreeNode* l_pType = l_pParameter->m_pRight;
        const int32_t l_nType = ParameterTypeCode(l_pType);
        if (l_nType == 0) {
            return SCRIPT_ERROR_INVALID_FUNCTION_TYPE;
        }
        // Type codes are stored as single bytes, so each parameter token must fit in 8 bits.
        l_entry.m_pchParameters[i] = static_cast<uint8_t>(l_nType);
        if (l_nType == TOKEN_KEYWORD_STRUCT && l_pType->m_psStringData != nullptr) {
            l_entry.m_psStructureParameterNames[i] = *l_pType->m_psStringData;
        }
        l_entry.m_pbOptionalParameters[i] = 0;

        // The type node cannot be null here, because ParameterTypeCode answers 0 for null. A
        // default hangs on the type node's right side.
        CScriptParseTreeNode* l_pDefault = l_pType->m_pRight;
        if (l_pDefault == nullptr) {
            if (l_bDefaultSeen) {
                return SCRIPT_ERROR_REQUIRED_AFTER_DEFAULT;
            }
        } else {
            // Vector is the only structure that may have a default; the structure name stored just
            // above is what identifies it.
            const bool l_bVector = l_nType == TOKEN_KEYWORD_STRUCT && l_entry.m_psStructureParameterNames[i] == "vector";
            if (l_nType == TOKEN_KEYWORD_VOID || IsEngineStructureTypeToken(l_nType) ||
                (l_nType == TOKEN_KEYWORD_STRUCT && !l_bVector)) {
                return SCRIPT_ERROR_DEFAULT_NOT_ALLOWED;
            }
            // A negated number is a NODE_NEGATE whose right child is the constant.
            const bool l_bNegated = l_pDefault->m_nKind == NODE_NEGATE;
            const CScriptParseTreeNode* l_pValue = l_bNegated ? l_pDefault->m_pRight : l_pDefault;
            const int32_t l_nValueKind = l_pValue != nullptr ? l_pValue->m_nKind : -1;
            bool l_bAccepted = true;
            // The constant's kind must match the parameter's type exactly, with no conversion: an
            // integer constant as the default of a float parameter is refused. A minus is accepted
            // only before int and float constants.
            if (l_nType == TOKEN_KEYWORD_INT && l_nValueKind == NODE_CONSTANT_INT) {
                l_entry.m_pnOptionalParameterIntegerData[i] =
                    l_bNegated ? Negate(l_pValue->m_nIntegerData) : l_pValue->m_nIntegerData;
            } else if (l_nType == TOKEN_KEYWORD_FLOAT && l_nValueKind == NODE_CONSTANT_FLOAT) {
                l_entry.m_pfOptionalParameterFloatData[i] = l_bNegated ? -l_pValue->m_fFloatData : l_pValue->m_fFloatData;
            } else if (!l_bNegated && l_nType == TOKEN_KEYWORD_STRING && l_nValueKind == NODE_CONSTANT_STRING) {
                l_entry.m_psOptionalParameterStringData[i] =
                    l_pValue->m_psStringData != nullptr ? *l_pValue->m_psStringData : CTavString();
            } else if (!l_bNegated && l_nType == TOKEN_KEYWORD_OBJECT && l_nValueKind == NODE_CONSTANT_OBJECT) {
                l_entry.m_poidOptionalParameterObjectData[i] = static_cast<uint32_t>(l_pValue->m_nIntegerData);
            } else if (!l_bNegated && l_bVector && l_nValueKind == NODE_CONSTANT_VECTOR) {
                for (int k = 0; k < 3; ++k) {
                    l_entry.m_pfOptionalParameterVectorData[i * 3 + k] = l_pValue->m_fVectorData[k];
                }
            } else {
                l_bAccepted = false;
            }
            // The value has been copied into the entry, so the default's subtree is freed and
            // unlinked before the result is judged; the tree then holds no dangling pointer on
            // either way out. l_pValue must not be used after this.
            DeleteParseTree(0, l_pDefault);
            l_pType->m_pRight = nullptr;
            if (!l_bAccepted) {
                return SCRIPT_ERROR_DEFAULT_NOT_CONSTANT;
            }
            l_entry.m_pbOptionalParameters[i] = 1;
            l_bDefaultSeen = true;
        }
        l_entry.m_nParameters = i + 1;
        // Stops following the parameter count at the first default: for (int a, int b = 2) the
        // entry ends with two parameters, one of them required.
        if (!l_bDefaultSeen) {
            l_entry.m_nNonOptionalParameters = i + 1;
        }
    }

    const int32_t l_nExisting = FindIdentifier(l_entry.m_sIdentifier);
    // A function already known must agree in parameter count, type codes and structure names. The
    // entry built above is then dropped, so the defaults of the first declaration stay in force.
    if (l_nExisting >= 0 && m_pcIdentifierList[l_nExisting].m_nIdentifierType == SCRIPT_IDENTIFIER_FUNCTION) {
        CScriptCompilerIdListEntry& l_existing = m_pcIdentifierList[l_nExisting];
        if (l_existing.m_nParameters != l_entry.m_nParameters) {
            return SCRIPT_ERROR_FUNCTION_DECLARATIONS_DIFFER;
        }
        for (int32_t k = 0; k < l_entry.m_nParameters; ++k) {
            if (l_existing.m_pchParameters[k] != l_entry.m_pchParameters[k]) {
                return SCRIPT_ERROR_FUNCTION_DECLARATIONS_DIFFER;
            }
            if (l_entry.m_pchParameters[k] == TOKEN_KEYWORD_STRUCT &&
                l_existing.m_psStructureParameterNames[k] != l_entry.m_psStructureParameterNames[k]) {
                return SCRIPT_ERROR_FUNCTION_DECLARATIONS_DIFFER;
            }
        }
        if (a_bDefined) {
            // A declaration followed by one definition passes; a second definition does not.
            // Engine commands are marked as implemented when the specification is read, so a
            // script cannot define a function over a command with the same parameters.
            if (l_existing.m_bImplementationInPlace) {
                return OutputIdentifierError(l_entry.m_sIdentifier, SCRIPT_ERROR_FUNCTION_DEFINED_TWICE,
                                             m_nCompileFileLevel);
            }
            l_existing.m_bImplementationInPlace = 1;
        }
        return 0;
    }

    int32_t l_nIndex = 0;
    int32_t l_nResult = NewIdentifierEntry(l_nIndex);
    if (l_nResult < 0) {
        return l_nResult;
    }
    l_entry.m_bImplementationInPlace = a_bDefined ? 1 : 0;
    m_pcIdentifierList[l_nIndex] = std::move(l_entry);
    return CommitIdentifierEntry(l_nIndex);
}

// Walks the statement items, chained through their right children, and adds a constant entry for
// each variable declaration. Stops at the first error; constants added before it stay in the list
// until ClearUserSymbols.
int32_t CScriptCompiler::AddGlobalConstants(CScriptParseTreeNode* a_pDeclarations)
{
    for (CScriptParseTreeNode* l_pItem = a_pDeclarations; l_pItem != nullptr; l_pItem = l_pItem->m_pRight) {
        CScriptParseTreeNode* l_pDeclaration = l_pItem->m_pLeft;
        // Initialiser items are passed over here: the declaration before them has already read
        // their value.
        if (l_pDeclaration == nullptr || l_pDeclaration->m_nKind != NODE_VARIABLE_DECLARATION) {
            continue;
        }
        const CScriptParseTreeNode* l_pList = l_pDeclaration->m_pRight;
        const CScriptParseTreeNode* l_pVariable = l_pList != nullptr ? l_pList->m_pLeft : nullptr;
        if (l_pVariable == nullptr || l_pVariable->m_nKind != NODE_VARIABLE || l_pVariable->m_psStringData == nullptr) {
            continue;
        }
        const CScriptParseTreeNode* l_pType = l_pDeclaration->m_pLeft;
        int32_t l_nType = 0;
        if (l_pType != nullptr) {
            switch (l_pType->m_nKind) {
            case NODE_TYPE_INT: l_nType = TOKEN_INT_IDENTIFIER; break;
            case NODE_TYPE_FLOAT: l_nType = TOKEN_FLOAT_IDENTIFIER; break;
            case NODE_TYPE_STRING: l_nType = TOKEN_STRING_IDENTIFIER; break;
            default: break;
            }
        }
        // Only int, float and string can be constants; any other type ends here.
        if (l_nType == 0) {
            return OutputWalkTreeError(SCRIPT_ERROR_SYNTAX, l_pDeclaration);
        }

        int32_t l_nInteger = 0;
        float l_fFloat = 0.0f;
        // The text form for a constant without an initialiser; when there is one, it replaces this
        // together with the number.
        CTavString l_sText = l_nType == TOKEN_INT_IDENTIFIER ? "0" : (l_nType == TOKEN_FLOAT_IDENTIFIER ? "0.0f" : "");
        // The initialiser, when there is one, is the statement item that follows the declaration.
        const CScriptParseTreeNode* l_pNext = l_pItem->m_pRight;
        if (l_pNext != nullptr && l_pNext->m_pLeft != nullptr && l_pNext->m_pLeft->m_nKind == NODE_ASSIGNMENT) {
            const CScriptParseTreeNode* l_pValue = l_pNext->m_pLeft->m_pLeft;
            if (l_pValue != nullptr && l_pValue->m_nKind == NODE_VALUE_EXPRESSION) {
                l_pValue = l_pValue->m_pLeft;
            }
            bool l_bNegated = false;
            // The operand is the left child here, whereas a parameter default has it on the right.
            // Only one minus is unwrapped, so a doubly negated number ends in
            // SCRIPT_ERROR_CONST_VALUE.
            if (l_pValue != nullptr && l_pValue->m_nKind == NODE_NEGATE) {
                l_bNegated = true;
                l_pValue = l_pValue->m_pLeft;
            }
            const int32_t l_nKind = l_pValue != nullptr ? l_pValue->m_nKind : -1;
            if (l_nType == TOKEN_INT_IDENTIFIER && l_nKind == NODE_CONSTANT_INT) {
                l_nInteger = l_bNegated ? Negate(l_pValue->m_nIntegerData) : l_pValue->m_nIntegerData;
                // The text is formatted from the final value, sign included: -5 gives "-5", and
                // 1.5 as a float gives "1.500000".
                l_sText.Format("%d", l_nInteger);
            } else if (l_nType == TOKEN_FLOAT_IDENTIFIER && l_nKind == NODE_CONSTANT_FLOAT) {
                l_fFloat = l_bNegated ? -l_pValue->m_fFloatData : l_pValue->m_fFloatData;
                l_sText.Format("%f", static_cast<double>(l_fFloat));
            } else if (l_nType == TOKEN_STRING_IDENTIFIER && l_nKind == NODE_CONSTANT_STRING && !l_bNegated) {
                l_sText = l_pValue->m_psStringData != nullptr ? *l_pValue->m_psStringData : CTavString();
            } else {
                return OutputWalkTreeError(SCRIPT_ERROR_CONST_VALUE, l_pDeclaration);
            }
        }

        // Taken only once type and value are accepted, since from here on the entry is filled in
        // place in the list.
        int32_t l_nIndex = 0;
        int32_t l_nResult = NewIdentifierEntry(l_nIndex);
        if (l_nResult < 0) {
            return OutputWalkTreeError(l_nResult, l_pDeclaration);
        }
        CScriptCompilerIdListEntry& l_entry = m_pcIdentifierList[l_nIndex];
        l_entry.m_sIdentifier = *l_pVariable->m_psStringData;
        l_entry.m_nIdentifierLength = l_entry.m_sIdentifier.GetLength();
        l_entry.m_nIdentifierHash = HashName(l_entry.m_sIdentifier);
        l_entry.m_nIdentifierType = SCRIPT_IDENTIFIER_CONSTANT;
        l_entry.m_nReturnType = l_nType;
        l_entry.m_nIntegerData = l_nInteger;
        l_entry.m_fFloatData = l_fFloat;
        l_entry.m_sStringData = l_sText;
        l_nResult = CommitIdentifierEntry(l_nIndex);
        if (l_nResult < 0) {
            return OutputWalkTreeError(l_nResult, l_pDeclaration);
        }
    }
    return 0;
}

// Removes what a compile added and keeps the predefined entries. With 800 predefined and 812
// occupied entries, indices 811 down to 800 are removed and the count returns to 800.
void CScriptCompiler::ClearUserSymbols()
{
    if (!m_pcIdentifierList.IsOpen()) {
        return;
    }
    for (int32_t i = m_nOccupiedIdentifiers - 1; i >= m_nPredefinedIdentifiers; --i) {
        // Must come before Clear: removal hashes the stored name, and a cleared entry would leave
        // its slot in the table.
        RemoveNameFromHashTable(SCRIPT_HASH_IDENTIFIER, i);
        m_pcIdentifierList[i].Clear();
    }
    if (m_nOccupiedIdentifiers > m_nPredefinedIdentifiers) {
        m_nOccupiedIdentifiers = m_nPredefinedIdentifiers;
    }
}

// Resets the structure lists to the one built-in type. Setting the counts to 1 and 3 drops any
// structures registered after it.
void CScriptCompiler::InitializeStructures()
{
    if (m_pcStructList == nullptr || m_pcStructFieldList == nullptr) {
        return;
    }
    m_pcStructList[0].m_sName = "vector";
    m_pcStructList[0].m_nFieldStart = 0;
    // The field range is inclusive: fields 0 to 2 are x, y and z.
    m_pcStructList[0].m_nFieldEnd = 2;
    m_pcStructList[0].m_nByteSize = 12;
    m_nMaxStructures = 1;
    const char* const l_aFields[3] = {"x", "y", "z"};
    for (int32_t i = 0; i < 3; ++i) {
        CScriptCompilerStructureFieldEntry& l_field = m_pcStructFieldList[i];
        l_field.m_pchType = TOKEN_KEYWORD_FLOAT;
        l_field.m_sStructureName = CTavString();
        l_field.m_sVarName = l_aFields[i];
        // Byte offsets 0, 4 and 8, one 4-byte float each, which adds up to the size of 12 given
        // above.
        l_field.m_nLocation = i * 4;
    }
    m_nMaxStructureFields = 3;
}
