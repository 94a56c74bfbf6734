// Token kinds of the script lexer. The numbers are fixed: the parser, the identifier
// identifier specification reader and the code generator use them, and the type keywords (29-32, 47, 53,
// 54, 59, 63-72) and the typed identifiers (34-38, 56, 73-82) double as type codes.
// ORDER TOKEN: the keyword table (scriptcompiler_symbols.cpp) and the parser's operator tables
// (scriptcompiler_parser.cpp) name these kinds; keep them in step.
#pragma once

#include <cstdint>

enum : int32_t {
    TOKEN_NONE = 0,
    TOKEN_DIVIDE = 1,
    TOKEN_LINE_COMMENT = 2,   // reading state
    TOKEN_BLOCK_COMMENT = 3,  // reading state
    TOKEN_INTEGER_LITERAL = 4,
    TOKEN_FLOAT_LITERAL = 5,
    TOKEN_NAME = 6,  // reading state: a word not yet classified
    TOKEN_STRING_LITERAL = 7,
    TOKEN_LOGICAL_AND = 8,
    TOKEN_LOGICAL_OR = 9,
    TOKEN_MINUS = 10,
    TOKEN_LEFT_BRACE = 11,
    TOKEN_RIGHT_BRACE = 12,
    TOKEN_LEFT_PARENTHESIS = 13,
    TOKEN_RIGHT_PARENTHESIS = 14,
    TOKEN_SEMICOLON = 15,
    TOKEN_COMMA = 16,
    TOKEN_KEYWORD_IF = 17,
    TOKEN_KEYWORD_ELSE = 18,
    TOKEN_END_OF_FILE = 19,
    TOKEN_GREATER_EQUAL = 20,
    TOKEN_LESS_EQUAL = 21,
    TOKEN_GREATER = 22,
    TOKEN_LESS = 23,
    TOKEN_NOT_EQUAL = 24,
    TOKEN_EQUAL = 25,
    TOKEN_PLUS = 26,
    TOKEN_MODULUS = 27,
    TOKEN_ASSIGN = 28,
    TOKEN_KEYWORD_INT = 29,
    TOKEN_KEYWORD_FLOAT = 30,
    TOKEN_KEYWORD_STRING = 31,
    TOKEN_KEYWORD_OBJECT = 32,
    TOKEN_IDENTIFIER = 33,
    TOKEN_INT_IDENTIFIER = 34,
    TOKEN_FLOAT_IDENTIFIER = 35,
    TOKEN_STRING_IDENTIFIER = 36,
    TOKEN_OBJECT_IDENTIFIER = 37,
    TOKEN_VOID_IDENTIFIER = 38,
    TOKEN_BITWISE_OR = 39,
    TOKEN_BITWISE_XOR = 40,
    TOKEN_BITWISE_AND = 41,
    TOKEN_SHIFT_LEFT = 42,   // also the reading state after one "<" of "<<"
    TOKEN_SHIFT_RIGHT = 43,  // also the reading state after ">>"
    TOKEN_MULTIPLY = 44,
    TOKEN_HEX_INTEGER_LITERAL = 45,
    TOKEN_UNSIGNED_SHIFT_RIGHT = 46,  // also the reading state after ">>>"
    TOKEN_KEYWORD_ACTION = 47,
    TOKEN_TILDE = 48,
    TOKEN_KEYWORD_RETURN = 49,
    TOKEN_KEYWORD_WHILE = 50,
    TOKEN_KEYWORD_FOR = 51,
    TOKEN_KEYWORD_DO = 52,
    TOKEN_KEYWORD_VOID = 53,
    TOKEN_KEYWORD_STRUCT = 54,
    TOKEN_STRUCTURE_PART = 55,
    TOKEN_STRUCT_IDENTIFIER = 56,
    TOKEN_KEYWORD_INCLUDE = 57,
    TOKEN_BOOLEAN_NOT = 58,
    TOKEN_KEYWORD_VECTOR = 59,
    TOKEN_KEYWORD_DEFINE = 60,
    TOKEN_KEYWORD_ENGINE_NUM_STRUCTURES = 61,
    TOKEN_KEYWORD_ENGINE_STRUCTURE_DEFINITION = 62,
    TOKEN_ENGINE_STRUCTURE_0 = 63,  // .. 72: engine structure type names
    TOKEN_ENGINE_STRUCTURE_9 = 72,
    TOKEN_ENGINE_STRUCTURE_IDENTIFIER_0 = 73,  // .. 82: functions returning engine structure n
    TOKEN_ENGINE_STRUCTURE_IDENTIFIER_9 = 82,
    TOKEN_KEYWORD_OBJECT_SELF = 83,
    TOKEN_KEYWORD_OBJECT_INVALID = 84,
    // 85 is unused.
    TOKEN_LEFT_SQUARE_BRACKET = 86,
    TOKEN_RIGHT_SQUARE_BRACKET = 87,
    TOKEN_INCREMENT = 88,
    TOKEN_DECREMENT = 89,
    TOKEN_ASSIGN_MINUS = 90,
    TOKEN_ASSIGN_PLUS = 91,
    TOKEN_ASSIGN_MULTIPLY = 92,
    TOKEN_ASSIGN_DIVIDE = 93,
    TOKEN_ASSIGN_MODULUS = 94,
    TOKEN_ASSIGN_AND = 95,
    TOKEN_ASSIGN_XOR = 96,
    TOKEN_ASSIGN_OR = 97,
    TOKEN_ASSIGN_SHIFT_LEFT = 98,
    TOKEN_ASSIGN_SHIFT_RIGHT = 99,
    TOKEN_ASSIGN_UNSIGNED_SHIFT_RIGHT = 100,
    TOKEN_QUESTION_MARK = 101,
    TOKEN_COLON = 102,
    TOKEN_KEYWORD_CASE = 103,
    TOKEN_KEYWORD_BREAK = 104,
    TOKEN_KEYWORD_SWITCH = 105,
    TOKEN_KEYWORD_DEFAULT = 106,
    TOKEN_KEYWORD_CONTINUE = 107,
    TOKEN_KEYWORD_CONST = 108,
};

// A function name token: its kind is the function's declared type code.
inline bool IsTypedIdentifierToken(int32_t a_nToken)
{
    return (a_nToken >= TOKEN_INT_IDENTIFIER && a_nToken <= TOKEN_VOID_IDENTIFIER) ||
           a_nToken == TOKEN_STRUCT_IDENTIFIER ||
           (a_nToken >= TOKEN_ENGINE_STRUCTURE_IDENTIFIER_0 && a_nToken <= TOKEN_ENGINE_STRUCTURE_IDENTIFIER_9);
}

inline bool IsEngineStructureTypeToken(int32_t a_nToken)
{
    return a_nToken >= TOKEN_ENGINE_STRUCTURE_0 && a_nToken <= TOKEN_ENGINE_STRUCTURE_9;
}
