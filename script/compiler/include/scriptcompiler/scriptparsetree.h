// Parse-tree nodes of the script compiler, the blocks they are pooled in and the pool of their
// texts.
//
// One tree per compile (the main script and every file it includes). Nodes are never freed one
// by one: they live in blocks of 4096 owned by the compiler and are built afresh each time the
// pool hands one out, so a block costs nothing until its nodes are used. Their texts (names,
// string constants, structure names) live in the compile's text pool, one copy per distinct
// text, and are never changed once made. The node kinds are shared with the code generator
// (ORDER NODE).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "tavbase/tavstring.h"

enum : int32_t {
    NODE_COMPOUND_STATEMENT = 0,  // also the kind of a type node before its type is set
    NODE_STATEMENT_ITEM = 1,
    NODE_VARIABLE_DECLARATION = 2,
    NODE_TYPE_INT = 3,
    NODE_TYPE_FLOAT = 4,
    NODE_TYPE_STRING = 5,
    NODE_TYPE_OBJECT = 6,
    NODE_VARIABLE_LIST = 7,
    NODE_VARIABLE = 8,
    NODE_STATEMENT_LIST = 9,
    NODE_IF = 10,
    NODE_IF_CHOICE = 11,
    NODE_IF_CONDITION = 12,
    NODE_CALL = 13,
    NODE_CALL_NAME = 14,
    NODE_ASSIGNMENT = 15,
    NODE_ARGUMENT = 16,
    NODE_CONSTANT_INT = 17,
    NODE_CONSTANT_FLOAT = 18,
    NODE_CONSTANT_STRING = 19,
    NODE_INTEGER_EXPRESSION = 20,
    NODE_VALUE_EXPRESSION = 21,
    NODE_LOGICAL_OR = 22,
    NODE_LOGICAL_AND = 23,
    NODE_BITWISE_OR = 24,
    NODE_BITWISE_XOR = 25,
    NODE_BITWISE_AND = 26,
    NODE_EQUAL = 27,
    NODE_NOT_EQUAL = 28,
    NODE_GREATER_EQUAL = 29,
    NODE_GREATER = 30,
    NODE_LESS = 31,
    NODE_LESS_EQUAL = 32,
    NODE_SHIFT_LEFT = 33,
    NODE_SHIFT_RIGHT = 34,
    NODE_ADD = 35,
    NODE_SUBTRACT = 36,
    NODE_MULTIPLY = 37,
    NODE_DIVIDE = 38,
    NODE_MODULUS = 39,
    NODE_NEGATE = 40,
    NODE_ACTION_ARGUMENT = 41,
    NODE_UNSIGNED_SHIFT_RIGHT = 42,
    NODE_STRUCTURE_PART = 43,
    NODE_ONES_COMPLEMENT = 44,
    NODE_WHILE = 45,
    NODE_LOOP_BODY = 46,
    NODE_LOOP_CONDITION = 47,
    NODE_DO_WHILE = 48,
    NODE_DO_CONDITION = 49,
    NODE_DECLARATION_ITEM = 50,
    NODE_TYPE_STRUCT = 51,
    NODE_STRUCTURE_DEFINITION = 52,
    NODE_FUNCTION_IDENTIFIER = 53,
    NODE_FUNCTION_DECLARATION = 54,
    NODE_FUNCTION = 55,
    NODE_PARAMETER = 56,
    NODE_TYPE_VOID = 57,
    NODE_RETURN = 58,
    NODE_LOGICAL_NOT = 59,
    NODE_TYPE_ENGINE_STRUCTURE_0 = 60,  // .. 69
    NODE_TYPE_ENGINE_STRUCTURE_9 = 69,
    NODE_CONSTANT_OBJECT = 70,
    // 71 is unused.
    NODE_CONSTANT_VECTOR = 72,
    NODE_GLOBAL_VARIABLES = 73,
    NODE_POST_INCREMENT = 74,
    NODE_POST_DECREMENT = 75,
    NODE_PRE_INCREMENT = 76,
    NODE_PRE_DECREMENT = 77,
    NODE_CONDITIONAL = 78,
    NODE_CONDITIONAL_CHOICE = 79,
    NODE_CONDITIONAL_CONDITION = 80,
    NODE_SWITCH = 81,
    NODE_SWITCH_CONDITION = 82,
    NODE_DEFAULT = 83,
    NODE_CASE = 84,
    NODE_BREAK = 85,
    NODE_CONTINUE = 86,
    NODE_CONTINUE_POINT = 87,
    NODE_CONTROL_ITEM = 88,
    NODE_FOR = 89,
    NODE_CONST = 90,
};

class CScriptParseTreeNode {
public:
    CScriptParseTreeNode() : m_nIntegerData2(0), m_nIntegerData3(0), m_nIntegerData4(0) {}
    CScriptParseTreeNode(const CScriptParseTreeNode&) = delete;
    CScriptParseTreeNode& operator=(const CScriptParseTreeNode&) = delete;

    // Zeroes every field and drops both texts; the file index becomes -1.
    void Clear()
    {
        m_nKind = 0;
        m_psStringData = nullptr;
        m_nIntegerData = m_nIntegerData2 = m_nIntegerData3 = m_nIntegerData4 = 0;
        m_nFileReference = -1;
        m_nLine = m_nChar = 0;
        m_pLeft = m_pRight = nullptr;
        m_nResultType = 0;
        m_psResultTypeName = nullptr;
        m_nStackPointer = 0;
    }

    // Pointers and 32-bit words are grouped so that a node carries no padding, the values of
    // constants share their words with the code generator's, and the small codes (node kinds,
    // token codes of types below 128, the compile's file index below 64) take a byte or two:
    // a node fills one cache line, and a large script holds over a million of them.
    const CTavString* m_psStringData = nullptr;      // names, string constants, structure names (text pool)
    CScriptParseTreeNode* m_pLeft = nullptr;
    CScriptParseTreeNode* m_pRight = nullptr;
    const CTavString* m_psResultTypeName = nullptr;  // result structure name (text pool), filled by the code generator
    int32_t m_nIntegerData = 0;                      // integer constants; 0/1 of object constants
    union {
        // Three words of the code generator, on operator, call and control-flow nodes.
        struct {
            int32_t m_nIntegerData2;
            int32_t m_nIntegerData3;
            int32_t m_nIntegerData4;
        };
        float m_fFloatData;       // the value of a NODE_CONSTANT_FLOAT
        float m_fVectorData[3];   // the value of a NODE_CONSTANT_VECTOR
    };
    int16_t m_nKind = 0;                             // node kind (a kind beyond int16 is kept as its nearest end)
    int8_t m_nFileReference = -1;                    // index into the compile's file-name table, -1 when unset
    int8_t m_nResultType = 0;                        // result type code (a token code), filled by the code generator
    int32_t m_nLine = 0;
    int32_t m_nChar = 0;
    int32_t m_nStackPointer = 0;                     // saved stack depth, filled by the code generator
};
static_assert(sizeof(CScriptParseTreeNode) == 64, "a node fills one cache line");

// Storage for 4096 nodes; a node exists once the pool has handed out its place (NewNode builds it).
class CScriptParseTreeNodeBlock {
public:
    static constexpr int32_t kNodes = 4096;

    CScriptParseTreeNodeBlock() {}  // the storage stays untouched until its nodes are handed out
    CScriptParseTreeNodeBlock(const CScriptParseTreeNodeBlock&) = delete;
    CScriptParseTreeNodeBlock& operator=(const CScriptParseTreeNodeBlock&) = delete;

    // Blocks come from large regions that the system may back with huge pages: a large script
    // fills thousands of small pages otherwise, each first touch a fault.
    static void* operator new(size_t a_nSize);
    static void operator delete(void* a_pBlock) noexcept;
    // A program whose heap is itself backed by huge pages (the compiler tool advises its heap at
    // start-up) takes blocks from the heap: regions of their own would each add a huge page that
    // a small script barely uses.
    static void TakeBlocksFromHeap(bool a_bHeap);

    // A fresh node in place a_nIndex (0 to 4095); whatever stood there before is forgotten.
    CScriptParseTreeNode* NewNode(int32_t a_nIndex)
    {
        return new (m_aStorage + static_cast<size_t>(a_nIndex) * sizeof(CScriptParseTreeNode)) CScriptParseTreeNode();
    }

    CScriptParseTreeNodeBlock* m_pNextBlock = nullptr;

private:
    alignas(CScriptParseTreeNode) unsigned char m_aStorage[kNodes * sizeof(CScriptParseTreeNode)];
};

// The texts of one compile's nodes: each distinct text is made once and shared by every node
// that carries it. Texts stay valid until Clear (the start of the next compile).
class CScriptNodeTextPool {
public:
    // The pool's text with these bytes, made on first use.
    const CTavString* Intern(const char* a_pText, int32_t a_nLength);
    const CTavString* Intern(const CTavString& a_sText) { return Intern(a_sText.CStr(), a_sText.GetLength()); }
    // A text of its own with the same characters, shared with no other node.
    const CTavString* Copy(const CTavString& a_sText);
    void Clear();

private:
    // Open addressing over a power-of-two table of slots, kept at most half full; a slot holds
    // its key's hash beside it so that a probe compares keys only on a full hash match. The key
    // is the bytes asked for: the text's own characters, or, for bytes with a zero among them
    // (the text ends at the zero), a copy of them kept aside.
    struct Slot {
        uint32_t m_nHash = 0;
        uint32_t m_nKeyLength = 0;
        const char* m_pKey = nullptr;
        const CTavString* m_pText = nullptr;
    };
    // FNV-1a over the bytes; inline, since every named node asks.
    static uint32_t Hash(const char* a_pText, size_t a_nLength)
    {
        uint32_t l_nHash = 2166136261u;
        for (size_t i = 0; i < a_nLength; ++i) {
            l_nHash = (l_nHash ^ static_cast<uint8_t>(a_pText[i])) * 16777619u;
        }
        return l_nHash;
    }
    void Grow();

    std::vector<Slot> m_slots;
    size_t m_nUsed = 0;
    // The texts themselves: a deque never moves what it holds.
    std::deque<CTavString> m_texts;
    std::deque<std::string> m_keys;
};

// One entry of the parse stack: which grammar rule is active and how far it has got, the subtree
// the rule is building and the subtree handed back by the rule that ran above it.
struct CScriptParseStackEntry {
    int32_t m_nRule;
    int32_t m_nAlternative;
    int32_t m_nStep;
    CScriptParseTreeNode* m_pNode;
    CScriptParseTreeNode* m_pReturnTree;
};
