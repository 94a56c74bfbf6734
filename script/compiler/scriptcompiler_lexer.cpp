// The character-driven lexer. The token reader hands over one character and the one after it, so
// two-character operators need no buffer; a finished token goes at once to its receiver, or, while
// tokens are pulled, waits in the token members for whoever asked for it.
#include <cstring>

#include "scriptcompiler/scriptcompiler.h"
#include "scriptcompiler/scriptcompilererrors.h"

namespace {

bool IsDigit(int32_t c)
{
    // Takes the character as an integer, so the end-of-text value -1 can be tested too. The result
    // does not depend on the locale.
    return c >= '0' && c <= '9';
}

bool IsLetter(int32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

CTavString CScriptCompiler::TokenText() const
{
    // The length is passed on, so the text needs no terminating zero. m_pTokenText need not point
    // to m_pchToken: ClassifyHashedName redirects it when a constant replaces a name.
    return CTavString(m_pTokenText, m_nTokenCharacters);
}

int32_t CScriptCompiler::ClassifyHashedName(uint32_t a_nHash)
{
    // Decides what a finished name is. The answer is left in m_nTokenStatus, and the return value
    // only tells success (0) from an error.
    const int32_t l_nSlot = LookupHashedName(m_pTokenText, m_nTokenCharacters, a_nHash);
    if (l_nSlot < 0) {
        // A name that is not in the table is an ordinary identifier, unless it starts with '#':
        // directives must be known ones.
        if (m_nTokenCharacters > 0 && m_pTokenText[0] == '#') {
            return SCRIPT_ERROR_UNKNOWN_DIRECTIVE;
        }
        m_nTokenStatus = TOKEN_IDENTIFIER;
        return 0;
    }
    const CScriptCompilerHashEntry& l_entry = m_pHashTable[l_nSlot];
    switch (l_entry.m_nKind) {
    case SCRIPT_HASH_KEYWORD:
        m_nTokenStatus = m_pcKeyWords[l_entry.m_nIndex].m_nTokenToTranslate;
        return 0;
    case SCRIPT_HASH_ENGINE_STRUCTURE:
        // The engine structure tokens must be numbered consecutively, as the entry's index is
        // added to the first.
        m_nTokenStatus = TOKEN_ENGINE_STRUCTURE_0 + l_entry.m_nIndex;
        return 0;
    case SCRIPT_HASH_IDENTIFIER: {
        const CScriptCompilerIdListEntry& l_id = m_pcIdentifierList[l_entry.m_nIndex];
        if (l_id.m_nIdentifierType == SCRIPT_IDENTIFIER_FUNCTION) {
            // Here the token kind is the entry's m_nReturnType itself, and the text stays the
            // name.
            m_nTokenStatus = l_id.m_nReturnType;
            return 0;
        }
        int32_t l_nLiteral = TOKEN_NAME;  // a constant of another type: the parser rejects it
        switch (l_id.m_nReturnType) {
        case TOKEN_INT_IDENTIFIER:
            l_nLiteral = TOKEN_INTEGER_LITERAL;
            break;
        case TOKEN_FLOAT_IDENTIFIER:
            l_nLiteral = TOKEN_FLOAT_LITERAL;
            break;
        case TOKEN_STRING_IDENTIFIER:
            l_nLiteral = TOKEN_STRING_LITERAL;
            break;
        default:
            // Leaves before anything is replaced: the token keeps its name as text and the status
            // it had on entry.
            return 0;
        }
        const int32_t l_nLength = l_id.m_sStringData.GetLength();
        // At most kTokenBufferSize - 1 characters are accepted, and the test has to come before
        // the copy.
        if (l_nLength >= kTokenBufferSize) {
            return SCRIPT_ERROR_TOKEN_TOO_LONG;
        }
        // The constant's value takes the place of its name, so the receiver sees a literal as if
        // it had been typed: a float constant with the value "2.5" arrives as a float literal with
        // that text. The value must go into m_pchToken, since ParseFloatLiteral reads that buffer
        // and not m_pTokenText.
        memcpy(m_pchToken, l_id.m_sStringData.CStr(), static_cast<size_t>(l_nLength));
        m_pTokenText = m_pchToken;
        m_nTokenCharacters = l_nLength;
        m_nTokenStatus = l_nLiteral;
        return 0;
    }
    default:
        m_nTokenStatus = TOKEN_IDENTIFIER;
        return 0;
    }
}

float CScriptCompiler::ParseFloatLiteral() const
{
    return ParseFloatLiteral(m_pchToken, m_nTokenCharacters);
}

// Every step is rounded to float, as the byte code's floats are.
float CScriptCompiler::ParseFloatLiteral(const char* a_pText, int32_t a_nLength)
{
    // Digits are added from left to right. "1.25" goes from 1 to 1 + 2 * 0.1 and then to that plus
    // 5 * 0.01. An empty text gives 0, and characters that are neither digits nor a point are
    // passed over.
    float l_fValue = 0.0f;
    float l_fSign = 1.0f;
    float l_fFactor = 1.0f;
    bool l_bFraction = false;
    for (int32_t i = 0; i < a_nLength; ++i) {
        const char c = a_pText[i];
        // The lexer makes a token of its own from '-', so a sign in the token buffer can only come
        // with the value of a constant.
        if (i == 0 && c == '-') {
            l_fSign = -1.0f;
        } else if (c == '.') {
            l_bFraction = true;
        } else if (IsDigit(c)) {
            const float l_fDigit = static_cast<float>(c - '0');
            if (!l_bFraction) {
                l_fValue = l_fDigit + l_fValue * 10.0f;
            } else {
                // The product is formed in double and then rounded to float. Doing it in float, or
                // dividing at the end, could change the last bits of the constants.
                l_fFactor = static_cast<float>(static_cast<double>(l_fFactor) * 0.1);
                l_fValue = l_fDigit * l_fFactor + l_fValue;
            }
        }
    }
    return l_fValue * l_fSign;
}

// Operators and punctuation; each needs that no token is under way, except the second and third
// characters of "<<", ">>" and ">>>". Answers how many characters beyond the first were used.
int32_t CScriptCompiler::ReadOperator(int32_t c, int32_t a_nNext)
{
    // Passes an error on and otherwise answers the number of extra characters used, so each branch
    // can finish its token in one return.
    auto Emit = [this](int32_t a_nKind, int32_t a_nUsed) {
        const int32_t l_nResult = SetToken(a_nKind);
        return l_nResult < 0 ? l_nResult : a_nUsed;
    };

    if (c == '<') {
        if (m_nTokenStatus == TOKEN_NONE) {
            if (a_nNext == '=') {
                return Emit(TOKEN_LESS_EQUAL, 1);
            }
            if (a_nNext == '<') {
                // Nothing is emitted yet: the status marks a half-read operator and the second '<'
                // arrives with the next call. For "<<=" that call sees '=' as the following
                // character and emits the assignment, using one more.
                m_nTokenStatus = TOKEN_SHIFT_LEFT;
                return 0;
            }
            return Emit(TOKEN_LESS, 0);
        }
        if (m_nTokenStatus == TOKEN_SHIFT_LEFT) {
            return a_nNext == '=' ? Emit(TOKEN_ASSIGN_SHIFT_LEFT, 1) : Emit(TOKEN_SHIFT_LEFT, 0);
        }
        return SCRIPT_ERROR_UNEXPECTED_CHARACTER;
    }
    if (c == '>') {
        switch (m_nTokenStatus) {
        case TOKEN_NONE:
            if (a_nNext == '=') {
                return Emit(TOKEN_GREATER_EQUAL, 1);
            }
            if (a_nNext == '>') {
                m_nTokenStatus = TOKEN_SHIFT_RIGHT;
                return 0;
            }
            return Emit(TOKEN_GREATER, 0);
        case TOKEN_SHIFT_RIGHT:
            if (a_nNext == '=') {
                return Emit(TOKEN_ASSIGN_SHIFT_RIGHT, 1);
            }
            if (a_nNext == '>') {
                // The same method one step further. For ">>>=" the first '>' sets
                // TOKEN_SHIFT_RIGHT, the second sets this status, and the third sees '=' and emits
                // TOKEN_ASSIGN_UNSIGNED_SHIFT_RIGHT.
                m_nTokenStatus = TOKEN_UNSIGNED_SHIFT_RIGHT;
                return 0;
            }
            return Emit(TOKEN_SHIFT_RIGHT, 0);
        case TOKEN_UNSIGNED_SHIFT_RIGHT:
            return a_nNext == '=' ? Emit(TOKEN_ASSIGN_UNSIGNED_SHIFT_RIGHT, 1) : Emit(TOKEN_UNSIGNED_SHIFT_RIGHT, 0);
        default:
            return SCRIPT_ERROR_UNEXPECTED_CHARACTER;
        }
    }

    int32_t l_nSingle = TOKEN_NONE;
    switch (c) {
    case '(': l_nSingle = TOKEN_LEFT_PARENTHESIS; break;
    case ')': l_nSingle = TOKEN_RIGHT_PARENTHESIS; break;
    case '[': l_nSingle = TOKEN_LEFT_SQUARE_BRACKET; break;
    case ']': l_nSingle = TOKEN_RIGHT_SQUARE_BRACKET; break;
    case '{': l_nSingle = TOKEN_LEFT_BRACE; break;
    case '}': l_nSingle = TOKEN_RIGHT_BRACE; break;
    case ';': l_nSingle = TOKEN_SEMICOLON; break;
    case ',': l_nSingle = TOKEN_COMMA; break;
    case '~': l_nSingle = TOKEN_TILDE; break;
    case '?': l_nSingle = TOKEN_QUESTION_MARK; break;
    case ':': l_nSingle = TOKEN_COLON; break;
    case '/': case '&': case '|': case '*': case '-': case '+': case '%': case '^': case '!': case '=':
    case '#': case '"':
        // These characters can begin something longer. They leave l_nSingle unset and go through
        // the status check below to the second switch.
        break;
    default:
        return 0;  // no reader: white space and every other character are skipped
    }
    if (m_nTokenStatus != TOKEN_NONE) {
        return SCRIPT_ERROR_UNEXPECTED_CHARACTER;
    }
    if (l_nSingle != TOKEN_NONE) {
        return Emit(l_nSingle, 0);
    }

    switch (c) {
    case '/':
        if (a_nNext == '*') {
            m_nTokenStatus = TOKEN_BLOCK_COMMENT;
            m_nTokenCharacters = 0;
            return 1;
        }
        if (a_nNext == '/') {
            m_nTokenStatus = TOKEN_LINE_COMMENT;
            m_nTokenCharacters = 0;
            return 1;
        }
        return a_nNext == '=' ? Emit(TOKEN_ASSIGN_DIVIDE, 1) : Emit(TOKEN_DIVIDE, 0);
    case '&':
        if (a_nNext == '&') {
            return Emit(TOKEN_LOGICAL_AND, 1);
        }
        return a_nNext == '=' ? Emit(TOKEN_ASSIGN_AND, 1) : Emit(TOKEN_BITWISE_AND, 0);
    case '|':
        if (a_nNext == '|') {
            return Emit(TOKEN_LOGICAL_OR, 1);
        }
        return a_nNext == '=' ? Emit(TOKEN_ASSIGN_OR, 1) : Emit(TOKEN_BITWISE_OR, 0);
    case '*':
        return a_nNext == '=' ? Emit(TOKEN_ASSIGN_MULTIPLY, 1) : Emit(TOKEN_MULTIPLY, 0);
    // A minus is not joined to a number: "-5" gives TOKEN_MINUS and then the integer literal 5.
    case '-':
        if (a_nNext == '=') {
            return Emit(TOKEN_ASSIGN_MINUS, 1);
        }
        return a_nNext == '-' ? Emit(TOKEN_DECREMENT, 1) : Emit(TOKEN_MINUS, 0);
    case '+':
        if (a_nNext == '=') {
            return Emit(TOKEN_ASSIGN_PLUS, 1);
        }
        return a_nNext == '+' ? Emit(TOKEN_INCREMENT, 1) : Emit(TOKEN_PLUS, 0);
    case '%':
        return a_nNext == '=' ? Emit(TOKEN_ASSIGN_MODULUS, 1) : Emit(TOKEN_MODULUS, 0);
    case '^':
        return a_nNext == '=' ? Emit(TOKEN_ASSIGN_XOR, 1) : Emit(TOKEN_BITWISE_XOR, 0);
    case '!':
        return a_nNext == '=' ? Emit(TOKEN_NOT_EQUAL, 1) : Emit(TOKEN_BOOLEAN_NOT, 0);
    case '=':
        return a_nNext == '=' ? Emit(TOKEN_EQUAL, 1) : Emit(TOKEN_ASSIGN, 0);
    case '#':
        m_nTokenStatus = TOKEN_NAME;
        // The '#' is kept as the first character of the name, which is how ClassifyHashedName
        // recognises a directive.
        return AppendToken('#');
    case '"':
        m_nTokenStatus = TOKEN_STRING_LITERAL;
        m_nTokenCharacters = 0;
        // The opening quote is not stored. The characters after it are collected by ParseCharacter
        // until the closing quote.
        return 0;
    default:
        return 0;
    }
}

int32_t CScriptCompiler::ParseCharacter(int32_t a_nCharacter, int32_t a_nNext)
{
    // A negative result is an error, 0 means the character is done, 1 that the next one was used
    // too, and kReadCharacterAgain that this one must be offered again. Comments and strings are
    // tested first, because inside them digits, letters and operators have no meaning of their
    // own.
    const int32_t c = a_nCharacter;

    // End of text: whatever was pending is dropped.
    if (c == -1) {
        m_nTokenStatus = TOKEN_END_OF_FILE;
        m_nTokenCharacters = 0;
        return EmitToken();
    }

    if (m_nTokenStatus == TOKEN_LINE_COMMENT) {
        if (c == '\n') {
            ClearToken();
            return 0;
        }
        // The identifier specification's comments are collected (and bounded like every token).
        return m_bCompileIdentifierList ? AppendToken(static_cast<char>(c)) : 0;
    }
    if (m_nTokenStatus == TOKEN_BLOCK_COMMENT) {
        // The length is the flag "the last character was *".
        if (c == '/' && m_nTokenCharacters == 1) {
            ClearToken();
            return 0;
        }
        m_nTokenCharacters = c == '*' ? 1 : 0;
        return 0;
    }

    if (m_nTokenStatus == TOKEN_STRING_LITERAL) {
        if (c == '"') {
            return EmitToken();
        }
        if (c == '\n') {
            return SCRIPT_ERROR_LINE_BREAK_IN_STRING;
        }
        if (c == '\\') {
            if (a_nNext == 'n') {
                const int32_t l_nResult = AppendToken('\n');
                // Backslash and 'n' become one line break character; the 1 keeps the 'n' from
                // being added to the string.
                return l_nResult < 0 ? l_nResult : 1;
            }
            return 0;  // dropped; the next character is read as it is
        }
        return AppendToken(static_cast<char>(c));
    }

    if (IsDigit(c)) {
        switch (m_nTokenStatus) {
        case TOKEN_NONE:
            m_nTokenStatus = TOKEN_INTEGER_LITERAL;
            return AppendToken(static_cast<char>(c));
        case TOKEN_INTEGER_LITERAL:
        case TOKEN_FLOAT_LITERAL:
        case TOKEN_HEX_INTEGER_LITERAL:
        // Digits may continue a name but not begin one: with no token under way the case above
        // starts a number.
        case TOKEN_NAME:
            return AppendToken(static_cast<char>(c));
        default:
            return SCRIPT_ERROR_UNEXPECTED_CHARACTER;
        }
    }

    if (c == '.') {
        if (m_nTokenStatus == TOKEN_INTEGER_LITERAL) {
            m_nTokenStatus = TOKEN_FLOAT_LITERAL;
            return AppendToken('.');
        }
        if (m_nTokenStatus == TOKEN_NAME) {
            const int32_t l_nResult = FinishName();
            // While tokens are pulled, the name waits in the token members, and a token for the
            // '.' would overwrite it. The '.' is therefore read again; otherwise the code goes on
            // and handles it in this same call.
            if (l_nResult < 0 || m_bPullingTokens) {
                return l_nResult < 0 ? l_nResult : kReadCharacterAgain;
            }
        }
        // A point with no number before it is a structure access, so ".5" is not read as a float.
        if (m_nTokenStatus == TOKEN_NONE) {
            return SetToken(TOKEN_STRUCTURE_PART);
        }
        return SCRIPT_ERROR_UNEXPECTED_CHARACTER;
    }

    // Only a lone '0' may turn into a hexadecimal number. This must be tested before the block
    // below, which would end the integer at the 'x'.
    if ((c == 'x' || c == 'X') && m_nTokenStatus == TOKEN_INTEGER_LITERAL && m_nTokenCharacters == 1 &&
        m_pchToken[0] == '0') {
        m_nTokenStatus = TOKEN_HEX_INTEGER_LITERAL;
        return AppendToken(static_cast<char>(c));
    }

    if (m_nTokenStatus == TOKEN_INTEGER_LITERAL || m_nTokenStatus == TOKEN_FLOAT_LITERAL) {
        const bool l_bFloat = m_nTokenStatus == TOKEN_FLOAT_LITERAL;
        // Any other character ends the number. In "12;" the ';' first emits the 12 and then,
        // unless tokens are pulled, continues below and is emitted itself.
        const int32_t l_nResult = EmitToken();
        if (l_nResult < 0) {
            return l_nResult;
        }
        // Tested before the pulling case, so the 'f' is used up in both modes and does not start a
        // name. After an integer it is not used up: "5f" is 5 followed by a name.
        if (l_bFloat && c == 'f') {
            return 0;  // 1.5f
        }
        if (m_bPullingTokens) {
            return kReadCharacterAgain;
        }
    }

    const bool l_bWordCharacter = IsLetter(c) || c == '_';
    if (!l_bWordCharacter) {
        if (m_nTokenStatus == TOKEN_NAME) {
            const int32_t l_nResult = FinishName();
            if (l_nResult < 0 || m_bPullingTokens) {
                return l_nResult < 0 ? l_nResult : kReadCharacterAgain;
            }
        } else if (m_nTokenStatus == TOKEN_HEX_INTEGER_LITERAL) {
            const int32_t l_nResult = EmitToken();
            if (l_nResult < 0 || m_bPullingTokens) {
                return l_nResult < 0 ? l_nResult : kReadCharacterAgain;
            }
        }
        // White space comes here too: it has already ended a name or hexadecimal number above, and
        // ReadOperator then skips it.
        return ReadOperator(c, a_nNext);
    }

    switch (m_nTokenStatus) {
    case TOKEN_NONE:
        m_nTokenStatus = TOKEN_NAME;
        return AppendToken(static_cast<char>(c));
    case TOKEN_HEX_INTEGER_LITERAL:
        if (c >= 'a' && c <= 'f') {
            return AppendToken(static_cast<char>(c));
        }
        if (c >= 'A' && c <= 'F') {
            // Hexadecimal letters are stored in lower case, so "0xAB" and "0xab" give the same
            // text. The 'x' keeps the case it was written in.
            return AppendToken(static_cast<char>(c - 'A' + 'a'));
        }
        return SCRIPT_ERROR_UNEXPECTED_CHARACTER;
    case TOKEN_NAME:
        return AppendToken(static_cast<char>(c));
    default:
        return SCRIPT_ERROR_UNEXPECTED_CHARACTER;
    }
}
