// Type codes of the code generator, shared by its source files.
//
// The generator names types by the token kinds of the type keywords: int 29, float 30, string 31,
// object 32, action 47, void 53, structure 54 (with a name; "vector" is a structure) and engine
// structures 63-72. Identifier-list entries declare their result with the typed identifier kinds
// (34-38, 56, 73-82), and the stack model holds the run-time type byte of every slot.
#pragma once

#include <cstdint>

#include "scriptcompiler/scriptparsetree.h"
#include "tavbase/tavstring.h"
#include "scriptcompiler/scripttokens.h"
#include "scriptvm/ncsformat.h"

namespace scriptcodegen {

constexpr int32_t kTypeInt = TOKEN_KEYWORD_INT;
constexpr int32_t kTypeFloat = TOKEN_KEYWORD_FLOAT;
constexpr int32_t kTypeString = TOKEN_KEYWORD_STRING;
constexpr int32_t kTypeObject = TOKEN_KEYWORD_OBJECT;
constexpr int32_t kTypeAction = TOKEN_KEYWORD_ACTION;
constexpr int32_t kTypeVoid = TOKEN_KEYWORD_VOID;
constexpr int32_t kTypeStruct = TOKEN_KEYWORD_STRUCT;
constexpr int32_t kTypeNone = 2;  // no declaration under way

inline bool IsEngineStructureType(int32_t a_nType)
{
    return a_nType >= TOKEN_ENGINE_STRUCTURE_0 && a_nType <= TOKEN_ENGINE_STRUCTURE_9;
}

// The type a type node names; 0 for any other node.
inline int32_t TypeOfTypeNode(const CScriptParseTreeNode* a_pNode)
{
    if (a_pNode == nullptr) {
        return 0;
    }
    switch (a_pNode->m_nKind) {
    case NODE_TYPE_INT: return kTypeInt;
    case NODE_TYPE_FLOAT: return kTypeFloat;
    case NODE_TYPE_STRING: return kTypeString;
    case NODE_TYPE_OBJECT: return kTypeObject;
    case NODE_TYPE_STRUCT: return kTypeStruct;
    case NODE_TYPE_VOID: return kTypeVoid;
    default:
        if (a_pNode->m_nKind >= NODE_TYPE_ENGINE_STRUCTURE_0 && a_pNode->m_nKind <= NODE_TYPE_ENGINE_STRUCTURE_9) {
            return TOKEN_ENGINE_STRUCTURE_0 + (a_pNode->m_nKind - NODE_TYPE_ENGINE_STRUCTURE_0);
        }
        return 0;
    }
}

// The type of an identifier-list entry's declared result (34-38, 56, 73-82); 0 for other codes.
inline int32_t TypeOfDeclaredCode(int32_t a_nCode)
{
    switch (a_nCode) {
    case TOKEN_INT_IDENTIFIER: return kTypeInt;
    case TOKEN_FLOAT_IDENTIFIER: return kTypeFloat;
    case TOKEN_STRING_IDENTIFIER: return kTypeString;
    case TOKEN_OBJECT_IDENTIFIER: return kTypeObject;
    case TOKEN_VOID_IDENTIFIER: return kTypeVoid;
    case TOKEN_STRUCT_IDENTIFIER: return kTypeStruct;
    default:
        if (a_nCode >= TOKEN_ENGINE_STRUCTURE_IDENTIFIER_0 && a_nCode <= TOKEN_ENGINE_STRUCTURE_IDENTIFIER_9) {
            return TOKEN_ENGINE_STRUCTURE_0 + (a_nCode - TOKEN_ENGINE_STRUCTURE_IDENTIFIER_0);
        }
        return 0;
    }
}

// The run-time type byte of a one-slot type; 0 for structures, void, action and unknown codes.
inline uint8_t SlotTypeOf(int32_t a_nType)
{
    switch (a_nType) {
    case kTypeInt: return ncs::TYPE_INT;
    case kTypeFloat: return ncs::TYPE_FLOAT;
    case kTypeString: return ncs::TYPE_STRING;
    case kTypeObject: return ncs::TYPE_OBJECT;
    default:
        if (IsEngineStructureType(a_nType)) {
            return static_cast<uint8_t>(ncs::TYPE_ENGST0 + (a_nType - TOKEN_ENGINE_STRUCTURE_0));
        }
        return 0;
    }
}

// A node's result structure name and its text; the empty text when it has none.
inline const CTavString& NameOf(const CScriptParseTreeNode* a_pNode)
{
    static const CTavString s_sEmpty;
    return a_pNode != nullptr && a_pNode->m_psResultTypeName != nullptr ? *a_pNode->m_psResultTypeName : s_sEmpty;
}

inline const CTavString& TextOf(const CScriptParseTreeNode* a_pNode)
{
    static const CTavString s_sEmpty;
    return a_pNode != nullptr && a_pNode->m_psStringData != nullptr ? *a_pNode->m_psStringData : s_sEmpty;
}

}  // namespace scriptcodegen
