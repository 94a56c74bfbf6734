// NV vertex program texts: the parser, the writer of ARB program texts and the CPU runner of
// state programs.
//
// Grammar of the texts read here (tokens may be separated by blanks, tabs, line feeds and "#"
// comments running to the end of a line):
//   program      -> "!!VP1.0" { instruction ";" } "END"        ("!!VSP1.0" for state programs)
//   instruction  -> "ARL" "A0.x" "," scalarSrc
//                 | ("MOV" | "LIT") dst "," swizzleSrc
//                 | ("RCP" | "RSQ" | "EXP" | "LOG") dst "," scalarSrc
//                 | ("MUL" | "ADD" | "DP3" | "DP4" | "DST" | "MIN" | "MAX" | "SLT" | "SGE") dst "," swizzleSrc ","
//                   swizzleSrc
//                 | "MAD" dst "," swizzleSrc "," swizzleSrc "," swizzleSrc
//   dst          -> ("Rn" | "o[" name "]" | "c[" n "]" (state programs)) [ "." mask in xyzw order ]
//   swizzleSrc   -> [ "-" ] src [ "." c | "." cccc ]              scalarSrc -> [ "-" ] src "." c
//   src          -> "Rn" | "v[" n or name "]" | "c[" n "]" | "c[A0.x" [ ("+" | "-") n ] "]"
// An instruction reads at most one distinct c[] and one distinct v[] register; a program has at
// most 128 instructions and a vertex program writes o[HPOS].
#include <cmath>
#include <cstring>

#include "nvprogramcode.h"

namespace qdv::gl::nvprog {
namespace nvprogramtranslate_cpp {

// ORDER: Op.
const char* const g_aOpNames[] = {"MOV", "LIT", "RCP", "RSQ", "EXP", "LOG", "MUL", "ADD", "DP3",
                                  "DP4", "DST", "MIN", "MAX", "SLT", "SGE", "MAD", "ARL"};
// ORDER: Output.
const char* const g_aOutputNames[kOutputCount] = {"HPOS", "COL0", "COL1", "BFC0", "BFC1", "FOGC", "PSIZ", "TEX0",
                                                  "TEX1", "TEX2", "TEX3", "TEX4", "TEX5", "TEX6", "TEX7"};
// Indexed by the same number as g_aOutputNames: ParseDst stores the position it finds there in
// m_nIndex, and EmitARB looks the ARB name up here with it. An entry moved in one table alone
// would send a result to the wrong output without any error.
const char* const g_aOutputBindings[kOutputCount] = {
    "result.position",      "result.color",        "result.color.secondary", "result.color.back",
    "result.color.back.secondary", "result.fogcoord", "result.pointsize",     "result.texcoord[0]",
    "result.texcoord[1]",   "result.texcoord[2]",  "result.texcoord[3]",     "result.texcoord[4]",
    "result.texcoord[5]",   "result.texcoord[6]",  "result.texcoord[7]"};
// Attribute names by number; empty where only the number names it.
const char* const g_aAttribNames[kAttribCount] = {"OPOS", "WGHT", "NRML", "COL0", "COL1", "FOGC", "", "",
                                                  "TEX0", "TEX1", "TEX2", "TEX3", "TEX4", "TEX5", "TEX6", "TEX7"};
// The position of a letter is its component number, used in both directions: the parser searches
// it to turn letters into numbers, and AppendSwizzle and AppendMask index it with 0 to 3.
const char g_aComponents[] = "xyzw";

enum class TokenKind { kIdent, kNumber, kPunct, kEnd };

// A default token is the end of the text, with an empty m_sText. It therefore matches no keyword,
// and parsing code that compares only the text still fails properly when the text stops short.
struct Token {
    TokenKind m_eKind = TokenKind::kEnd;
    std::string m_sText;
    int32_t m_nPosition = 0;
};

// Recursive descent parser with one token of lookahead, used for a single Run. Each parsing step
// returns false as soon as something fails and its callers pass that straight up. It holds
// references to the caller's Code and ParseError and a plain pointer to the text, so all three
// must outlive it.
class Parser {
public:
    Parser(const char* a_pText, size_t a_nLength, bool a_bStateProgram, Code& r_code, ParseError& r_error)
        : m_pText(a_pText), m_nLength(a_nLength), m_bState(a_bStateProgram), m_code(r_code), m_error(r_error)
    {
    }

    bool Run();

private:
    bool Fail(int32_t a_nPosition, const std::string& a_sMessage)
    {
        // Only the first failure is recorded. A caller may report again on its way out, and the
        // position nearest to the real cause still wins.
        if (!m_bFailed) {
            m_error.m_nPosition = a_nPosition;
            m_error.m_sMessage = a_sMessage;
            m_bFailed = true;
        }
        return false;
    }
    bool FailAt(const Token& a_token, const std::string& a_sMessage)
    {
        return Fail(a_token.m_nPosition, a_sMessage + (a_token.m_eKind == TokenKind::kEnd
                                                           ? std::string(" (at the end of the text)")
                                                           : " (at '" + a_token.m_sText + "')"));
    }
    Token Next();
    // The reference points at m_peeked and stays good only until the next token is scanned. Copy
    // the token, as Take does, if it must survive further parsing.
    const Token& Peek()
    {
        if (!m_bPeeked) {
            m_peeked = Next();
            m_bPeeked = true;
        }
        return m_peeked;
    }
    Token Take()
    {
        // Filling the lookahead first makes this work whether or not Peek was called before.
        // Clearing the flag is what consumes the token; m_peeked itself keeps the old text until
        // the next scan.
        Peek();
        m_bPeeked = false;
        return m_peeked;
    }
    bool Expect(const char* a_pPunct, const char* a_pWhat)
    {
        // The token is consumed even when it does not match, which does no harm because a mismatch
        // ends the whole parse.
        Token l_token = Take();
        if (l_token.m_eKind != TokenKind::kPunct || l_token.m_sText != a_pPunct) {
            return FailAt(l_token, std::string("expected ") + a_pWhat);
        }
        return true;
    }
    bool ParseNumber(int32_t a_nMax, int32_t& r_nValue, const char* a_pWhat);
    bool ParseInstruction(const Token& a_opToken);
    bool ParseDst(Dst& r_dst);
    bool ParseSrc(Src& r_src, bool a_bScalar, int32_t& r_nPosition);
    bool ParseTemp(const Token& a_token, int32_t& r_nIndex);
    bool CheckReads(const Instruction& a_instruction, const int32_t a_aPositions[3]);
    void Track(const Instruction& a_instruction);

    const char* m_pText;
    size_t m_nLength;
    size_t m_nPos = 0;
    bool m_bState;
    Code& m_code;
    ParseError& m_error;
    bool m_bFailed = false;
    Token m_peeked;
    bool m_bPeeked = false;
    // Laid out like Code::m_nTempsReadUnwritten, bit 4n + k for component k of Rn, so the two can
    // be combined directly. Twelve registers take 48 of the 64 bits.
    uint64_t m_nTempsWritten = 0;
    bool m_bAddressWritten = false;
    bool m_bWritesPosition = false;
};

bool IsIdentStart(char a_c)
{
    return (a_c >= 'A' && a_c <= 'Z') || (a_c >= 'a' && a_c <= 'z') || a_c == '_';
}

bool IsDigit(char a_c)
{
    return a_c >= '0' && a_c <= '9';
}

// Splits by character class alone and knows nothing of registers. "R10" is one identifier, while
// "c[A0.x+5]" becomes c, [, A0, ., x, +, 5 and ]. A character that starts neither an identifier
// nor a number becomes a one-character punctuation token, so unknown characters are refused later
// by whichever rule meets them.
Token Parser::Next()
{
    // Blanks and comments can alternate, so the loop goes on until neither is found. A comment
    // stops before its line feed, which the next pass then skips as a blank.
    while (m_nPos < m_nLength) {
        const char l_c = m_pText[m_nPos];
        if (l_c == ' ' || l_c == '\t' || l_c == '\n' || l_c == '\r') {
            ++m_nPos;
        } else if (l_c == '#') {
            while (m_nPos < m_nLength && m_pText[m_nPos] != '\n') {
                ++m_nPos;
            }
        } else {
            break;
        }
    }
    Token l_token;
    // Taken after the skipping, so an error points at the token itself and not at the blanks
    // before it. At the end of the text it equals m_nLength.
    l_token.m_nPosition = static_cast<int32_t>(m_nPos);
    if (m_nPos >= m_nLength) {
        return l_token;
    }
    const size_t l_nStart = m_nPos;
    const char l_c = m_pText[m_nPos];
    if (IsIdentStart(l_c)) {
        l_token.m_eKind = TokenKind::kIdent;
        while (m_nPos < m_nLength && (IsIdentStart(m_pText[m_nPos]) || IsDigit(m_pText[m_nPos]))) {
            ++m_nPos;
        }
    } else if (IsDigit(l_c)) {
        l_token.m_eKind = TokenKind::kNumber;
        while (m_nPos < m_nLength && IsDigit(m_pText[m_nPos])) {
            ++m_nPos;
        }
    } else {
        l_token.m_eKind = TokenKind::kPunct;
        ++m_nPos;
    }
    l_token.m_sText.assign(m_pText + l_nStart, m_nPos - l_nStart);
    return l_token;
}

// a_nMax is inclusive and the lower bound is always 0, since a sign is a separate token. Leading
// zeros pass as long as there are at most three digits: "007" gives 7, while "0007" is refused for
// its length.
bool Parser::ParseNumber(int32_t a_nMax, int32_t& r_nValue, const char* a_pWhat)
{
    Token l_token = Take();
    if (l_token.m_eKind != TokenKind::kNumber) {
        return FailAt(l_token, std::string("expected ") + a_pWhat);
    }
    // Long digit runs are refused by length before they could overflow.
    if (l_token.m_sText.size() > 3 || std::stoi(l_token.m_sText) > a_nMax) {
        return FailAt(l_token, std::string(a_pWhat) + " out of range");
    }
    r_nValue = std::stoi(l_token.m_sText);
    return true;
}

// Reports no error itself, so that the caller can go on to try the other register kinds. Accepts
// R0 to R11 without leading zeros: "R01" fails the digit test and "R12" fails the final range
// test. In the latter case r_nIndex has already been changed, so it means something only when the
// result is true.
bool Parser::ParseTemp(const Token& a_token, int32_t& r_nIndex)
{
    const std::string& l_s = a_token.m_sText;
    if (l_s.size() < 2 || l_s.size() > 3 || l_s[0] != 'R' || !IsDigit(l_s[1]) ||
        (l_s.size() == 3 && (!IsDigit(l_s[2]) || l_s[1] == '0'))) {
        return false;
    }
    r_nIndex = std::stoi(l_s.substr(1));
    return r_nIndex < kTempCount;
}

bool Parser::ParseDst(Dst& r_dst)
{
    Token l_token = Take();
    int32_t l_nTemp = 0;
    // The temporary is tried first, then the one bank the program kind may write: o[] for a vertex
    // program, c[] for a state program. The wrong bank for the kind falls through to the last
    // branch and gets the message listing what is allowed.
    if (l_token.m_eKind == TokenKind::kIdent && ParseTemp(l_token, l_nTemp)) {
        r_dst.m_eFile = DstFile::kTemp;
        r_dst.m_nIndex = l_nTemp;
    } else if (l_token.m_eKind == TokenKind::kIdent && l_token.m_sText == "o" && !m_bState) {
        if (!Expect("[", "'['")) {
            return false;
        }
        Token l_name = Take();
        int l_nOutput = 0;
        // The position found is the Output value itself. Reaching kOutputCount means that no name
        // matched.
        while (l_nOutput < kOutputCount && l_name.m_sText != g_aOutputNames[l_nOutput]) {
            ++l_nOutput;
        }
        if (l_name.m_eKind != TokenKind::kIdent || l_nOutput == kOutputCount) {
            return FailAt(l_name, "unknown result register");
        }
        if (!Expect("]", "']'")) {
            return false;
        }
        r_dst.m_eFile = DstFile::kOutput;
        r_dst.m_nIndex = l_nOutput;
    } else if (l_token.m_eKind == TokenKind::kIdent && l_token.m_sText == "c" && m_bState) {
        if (!Expect("[", "'['") || !ParseNumber(kParamCount - 1, r_dst.m_nIndex, "program parameter number") ||
            !Expect("]", "']'")) {
            return false;
        }
        r_dst.m_eFile = DstFile::kParam;
    } else {
        return FailAt(l_token, m_bState ? "expected a temporary or a program parameter to write"
                                        : "expected a temporary or a result register to write");
    }
    // Without a suffix all four components are written. The "." is only peeked at, because the
    // token that follows is otherwise the "," that ParseInstruction expects.
    r_dst.m_nMask = 0xF;
    if (Peek().m_eKind == TokenKind::kPunct && Peek().m_sText == ".") {
        Take();
        Token l_mask = Take();
        // Components in xyzw order, each at most once.
        uint8_t l_nMask = 0;
        // Starting at -1 lets one comparison cover three faults: an unknown letter gives -1, a
        // repeat gives an equal number and a wrong order gives a smaller one. ".xz" goes 0, 2 and
        // yields mask 0x5; ".zx" fails at x because 0 <= 2.
        int l_nLast = -1;
        bool l_bValid = l_mask.m_eKind == TokenKind::kIdent && !l_mask.m_sText.empty();
        for (char l_c : l_mask.m_sText) {
            const char* l_pAt = std::strchr(g_aComponents, l_c);
            const int l_nComponent = l_pAt != nullptr && l_c != '\0' ? static_cast<int>(l_pAt - g_aComponents) : -1;
            if (l_nComponent <= l_nLast) {
                l_bValid = false;
                break;
            }
            l_nLast = l_nComponent;
            l_nMask |= static_cast<uint8_t>(1u << l_nComponent);
        }
        if (!l_bValid) {
            return FailAt(l_mask, "bad write mask");
        }
        r_dst.m_nMask = l_nMask;
    }
    return true;
}

bool Parser::ParseSrc(Src& r_src, bool a_bScalar, int32_t& r_nPosition)
{
    // Puts the swizzle back to x, y, z, w, which is what a source without a suffix means, and
    // clears the negation.
    r_src = Src{};
    Token l_token = Take();
    // Taken before a "-" is consumed, so an error raised later by CheckReads points at the start
    // of the whole operand, sign included.
    r_nPosition = l_token.m_nPosition;
    if (l_token.m_eKind == TokenKind::kPunct && l_token.m_sText == "-") {
        r_src.m_bNegate = true;
        l_token = Take();
    }
    int32_t l_nTemp = 0;
    if (l_token.m_eKind == TokenKind::kIdent && ParseTemp(l_token, l_nTemp)) {
        r_src.m_eFile = SrcFile::kTemp;
        r_src.m_nIndex = l_nTemp;
    } else if (l_token.m_eKind == TokenKind::kIdent && l_token.m_sText == "v") {
        if (!Expect("[", "'['")) {
            return false;
        }
        r_src.m_eFile = SrcFile::kAttrib;
        if (Peek().m_eKind == TokenKind::kNumber) {
            if (!ParseNumber(kAttribCount - 1, r_src.m_nIndex, "vertex attribute number")) {
                return false;
            }
        } else {
            Token l_name = Take();
            int l_nAttrib = 0;
            // Attributes 6 and 7 have empty names and are passed over here, so they can be written
            // only as v[6] and v[7].
            while (l_nAttrib < kAttribCount &&
                   (g_aAttribNames[l_nAttrib][0] == '\0' || l_name.m_sText != g_aAttribNames[l_nAttrib])) {
                ++l_nAttrib;
            }
            if (l_name.m_eKind != TokenKind::kIdent || l_nAttrib == kAttribCount) {
                return FailAt(l_name, "unknown vertex attribute");
            }
            r_src.m_nIndex = l_nAttrib;
        }
        // Tested after a name has been turned into its number, so v[0] and v[OPOS] are both
        // accepted in a state program and any other attribute is refused in either spelling.
        if (m_bState && r_src.m_nIndex != 0) {
            return Fail(l_token.m_nPosition, "a state program reads only v[0]");
        }
        if (!Expect("]", "']'")) {
            return false;
        }
    } else if (l_token.m_eKind == TokenKind::kIdent && l_token.m_sText == "c") {
        if (!Expect("[", "'['")) {
            return false;
        }
        if (Peek().m_eKind == TokenKind::kNumber) {
            r_src.m_eFile = SrcFile::kParam;
            if (!ParseNumber(kParamCount - 1, r_src.m_nIndex, "program parameter number")) {
                return false;
            }
        } else {
            Token l_address = Take();
            if (l_address.m_sText != "A0" || !Expect(".", "'.x' after A0")) {
                // Two failures share this branch. When A0 was present but the "." was not, Expect
                // has already recorded the error and only false is passed on.
                return l_address.m_sText != "A0" ? FailAt(l_address, "expected a number or A0.x") : false;
            }
            Token l_x = Take();
            if (l_x.m_sText != "x") {
                return FailAt(l_x, "the address register has only x");
            }
            r_src.m_eFile = SrcFile::kParamRelative;
            r_src.m_nIndex = 0;
            const Token& l_sign = Peek();
            if (l_sign.m_eKind == TokenKind::kPunct && (l_sign.m_sText == "+" || l_sign.m_sText == "-")) {
                const bool l_bMinus = Take().m_sText == "-";
                int32_t l_nOffset = 0;
                // The offset range is -64 to 63, hence the different limits for the two signs.
                // Execute counts on this bound when it picks an address that reads zero with every
                // offset.
                if (!ParseNumber(l_bMinus ? 64 : 63, l_nOffset, "address offset")) {
                    return false;
                }
                r_src.m_nIndex = l_bMinus ? -l_nOffset : l_nOffset;
            }
        }
        if (!Expect("]", "']'")) {
            return false;
        }
    } else {
        return FailAt(l_token, "expected a source register");
    }
    if (Peek().m_eKind == TokenKind::kPunct && Peek().m_sText == ".") {
        Take();
        Token l_swizzle = Take();
        const std::string& l_s = l_swizzle.m_sText;
        // One letter is allowed for every operation, four only for vector operations; two or three
        // letters are always refused. The scalar case ends up with that one component in all four
        // lanes.
        bool l_bValid = l_swizzle.m_eKind == TokenKind::kIdent && (l_s.size() == 1 || (l_s.size() == 4 && !a_bScalar));
        for (size_t i = 0; l_bValid && i < l_s.size(); ++i) {
            const char* l_pAt = std::strchr(g_aComponents, l_s[i]);
            l_bValid = l_pAt != nullptr;
            if (l_bValid) {
                // Each letter fills its own lane and all later ones, so a single letter spreads to
                // the whole register without a special case. ".y" gives 1, 1, 1, 1. ".yzxw" passes
                // through 1111, 1222 and 1200 before it ends as 1203.
                for (size_t j = i; j < 4; ++j) {
                    r_src.m_aSwizzle[j] = static_cast<uint8_t>(l_pAt - g_aComponents);
                }
            }
        }
        if (!l_bValid) {
            return FailAt(l_swizzle, a_bScalar ? "expected one component" : "bad swizzle");
        }
    } else if (a_bScalar) {
        // A scalar operation has no default component, so a bare "R0" is refused here although it
        // is a complete source for a vector operation.
        return FailAt(Peek(), "a scalar operation needs one source component");
    }
    return true;
}

// Compares each source with those before it, by bank and number only. Swizzle and sign do not
// count: "MUL R0, c[1].x, -c[1].y" reads one register and passes, while "ADD R0, c[1], c[2]" is
// refused. c[1] and c[A0.x + 1] count as different even if A0.x happens to be 0, because the
// address is not known while parsing.
bool Parser::CheckReads(const Instruction& a_instruction, const int32_t a_aPositions[3])
{
    for (int i = 1; i < a_instruction.m_nSrcCount; ++i) {
        const Src& l_src = a_instruction.m_aSrc[i];
        for (int j = 0; j < i; ++j) {
            const Src& l_other = a_instruction.m_aSrc[j];
            const bool l_bParam = l_src.m_eFile == SrcFile::kParam || l_src.m_eFile == SrcFile::kParamRelative;
            const bool l_bOtherParam =
                l_other.m_eFile == SrcFile::kParam || l_other.m_eFile == SrcFile::kParamRelative;
            const bool l_bSame = l_src.m_eFile == l_other.m_eFile && l_src.m_nIndex == l_other.m_nIndex;
            if (l_bParam && l_bOtherParam && !l_bSame) {
                return Fail(a_aPositions[i], "an instruction reads at most one program parameter");
            }
            if (l_src.m_eFile == SrcFile::kAttrib && l_other.m_eFile == SrcFile::kAttrib && !l_bSame) {
                return Fail(a_aPositions[i], "an instruction reads at most one vertex attribute");
            }
        }
    }
    return true;
}

// The source components an instruction reads, by source: bit k of the result is component k of
// the register (after the swizzle is applied).
uint8_t ComponentsRead(const Instruction& a_instruction, const Src& a_src)
{
    // A lane is a position in the operand after swizzling, a component is a position in the
    // register. The switch picks lanes by operation, then the loop maps them back through the
    // swizzle. DP3 with a source ".wzyx" uses lanes x, y, z and so reads components w, z, y, which
    // is 0xE.
    uint8_t l_nLanes = 0;
    switch (a_instruction.m_eOp) {
        case Op::kRCP:
        case Op::kRSQ:
        case Op::kEXP:
        case Op::kLOG:
        case Op::kARL: l_nLanes = 0x1; break;
        case Op::kDP3: l_nLanes = 0x7; break;
        case Op::kDP4:
        case Op::kDST:
        case Op::kLIT: l_nLanes = 0xF; break;
        // The remaining operations work lane by lane, so only the lanes that the write mask keeps
        // are read. LIT and DST above are counted as reading all four; LanesNeeded narrows them
        // when EmitARB decides what to clear.
        default: l_nLanes = a_instruction.m_dst.m_nMask; break;
    }
    uint8_t l_nComponents = 0;
    for (int k = 0; k < 4; ++k) {
        if ((l_nLanes & (1u << k)) != 0) {
            l_nComponents |= static_cast<uint8_t>(1u << a_src.m_aSwizzle[k]);
        }
    }
    return l_nComponents;
}

// Collects the facts about the program while it is parsed. The instruction set has no jumps, so
// text order is run order and "not written so far" is known exactly. Sources must be handled
// before the destination: in "MOV R0, R0" the read sees the start value, and marking the write
// first would hide that.
void Parser::Track(const Instruction& a_instruction)
{
    for (int i = 0; i < a_instruction.m_nSrcCount; ++i) {
        const Src& l_src = a_instruction.m_aSrc[i];
        switch (l_src.m_eFile) {
            case SrcFile::kTemp: {
                m_code.m_nTempsUsed |= 1u << l_src.m_nIndex;
                // Shifted into the layout of the register masks: reading y of R2 sets bit 4 * 2 +
                // 1 = 9. Components written earlier are then taken out, so a register written only
                // in part still counts as unwritten for the rest.
                const uint64_t l_nRead = static_cast<uint64_t>(ComponentsRead(a_instruction, l_src))
                                         << (4 * l_src.m_nIndex);
                m_code.m_nTempsReadUnwritten |= l_nRead & ~m_nTempsWritten;
                break;
            }
            case SrcFile::kAttrib: m_code.m_nAttribsRead |= 1u << l_src.m_nIndex; break;
            case SrcFile::kParamRelative:
                m_code.m_bUsesAddress = true;
                m_code.m_bAddressReadUnwritten |= !m_bAddressWritten;
                m_code.m_bReadsParams = true;
                break;
            case SrcFile::kParam: m_code.m_bReadsParams = true; break;
        }
    }
    const Dst& l_dst = a_instruction.m_dst;
    if (l_dst.m_eFile == DstFile::kTemp) {
        m_code.m_nTempsUsed |= 1u << l_dst.m_nIndex;
        m_nTempsWritten |= static_cast<uint64_t>(l_dst.m_nMask) << (4 * l_dst.m_nIndex);
    } else if (l_dst.m_eFile == DstFile::kAddress) {
        m_code.m_bUsesAddress = true;
        m_bAddressWritten = true;
    } else if (l_dst.m_eFile == DstFile::kOutput && l_dst.m_nIndex == kOutHPOS) {
        // A write of any component of o[HPOS] is enough for the check at END; the mask is not
        // looked at.
        m_bWritesPosition = true;
    }
}

bool Parser::ParseInstruction(const Token& a_opToken)
{
    Instruction l_instruction;
    l_instruction.m_nPosition = a_opToken.m_nPosition;
    int l_nOp = 0;
    constexpr int l_nOpCount = static_cast<int>(sizeof(g_aOpNames) / sizeof(g_aOpNames[0]));
    // The index found is cast to Op below, so g_aOpNames has to list its names in exactly the
    // order of the enumerators.
    while (l_nOp < l_nOpCount && a_opToken.m_sText != g_aOpNames[l_nOp]) {
        ++l_nOp;
    }
    if (a_opToken.m_eKind != TokenKind::kIdent || l_nOp == l_nOpCount) {
        return FailAt(a_opToken, "unknown instruction");
    }
    // Tested before the instruction is added, so the 128th is accepted and the 129th is refused at
    // its own position.
    if (m_code.m_instructions.size() >= static_cast<size_t>(kMaxInstructions)) {
        return Fail(a_opToken.m_nPosition, "more than 128 instructions");
    }
    l_instruction.m_eOp = static_cast<Op>(l_nOp);
    bool l_bScalar = false;
    switch (l_instruction.m_eOp) {
        case Op::kARL: {
            Token l_a0 = Take();
            if (l_a0.m_sText != "A0") {
                return FailAt(l_a0, "ARL writes A0.x");
            }
            if (!Expect(".", "'.x'")) {
                return false;
            }
            Token l_x = Take();
            if (l_x.m_sText != "x") {
                return FailAt(l_x, "ARL writes A0.x");
            }
            // ARL spells its destination in a fixed way, so it is filled in here and ParseDst is
            // skipped. The mask of x alone also makes EmitARB print "A0.x" through the ordinary
            // mask code.
            l_instruction.m_dst.m_eFile = DstFile::kAddress;
            l_instruction.m_dst.m_nMask = 0x1;
            l_instruction.m_nSrcCount = 1;
            l_bScalar = true;
            break;
        }
        case Op::kRCP:
        case Op::kRSQ:
        case Op::kEXP:
        case Op::kLOG:
            l_bScalar = true;
            l_instruction.m_nSrcCount = 1;
            break;
        case Op::kMOV:
        case Op::kLIT: l_instruction.m_nSrcCount = 1; break;
        case Op::kMAD: l_instruction.m_nSrcCount = 3; break;
        default: l_instruction.m_nSrcCount = 2; break;
    }
    if (l_instruction.m_eOp != Op::kARL && !ParseDst(l_instruction.m_dst)) {
        return false;
    }
    int32_t l_aPositions[3] = {};
    for (int i = 0; i < l_instruction.m_nSrcCount; ++i) {
        if (!Expect(",", "','") || !ParseSrc(l_instruction.m_aSrc[i], l_bScalar, l_aPositions[i])) {
            return false;
        }
    }
    // The register check needs all sources, so it runs once the list is complete. Only an
    // instruction that is accepted down to its ";" reaches Track and the list.
    if (!CheckReads(l_instruction, l_aPositions) || !Expect(";", "';'")) {
        return false;
    }
    Track(l_instruction);
    m_code.m_instructions.push_back(l_instruction);
    return true;
}

bool Parser::Run()
{
    m_code = Code{};
    m_code.m_bStateProgram = m_bState;
    const char* l_pHeader = m_bState ? "!!VSP1.0" : "!!VP1.0";
    const size_t l_nHeader = std::strlen(l_pHeader);
    // The header is compared as raw characters, not tokens, and must be the very first bytes:
    // leading blanks or a comment before it are refused. The character after it must not continue
    // the version or a word, so "!!VP1.01" and "!!VP1.0MOV" fail, while a line feed, a blank or
    // "#" may follow.
    if (m_pText == nullptr || m_nLength < l_nHeader || std::strncmp(m_pText, l_pHeader, l_nHeader) != 0 ||
        (m_nLength > l_nHeader && (IsIdentStart(m_pText[l_nHeader]) || IsDigit(m_pText[l_nHeader]) ||
                                   m_pText[l_nHeader] == '.'))) {
        return Fail(0, std::string("the text does not start with ") + l_pHeader);
    }
    m_nPos = l_nHeader;
    // Each round takes one token, which is either END or the name of an operation. A text that
    // stops early is caught here as a missing END, or inside ParseInstruction when it stops in the
    // middle of an instruction.
    for (;;) {
        Token l_token = Take();
        if (l_token.m_eKind == TokenKind::kEnd) {
            return FailAt(l_token, "missing END");
        }
        if (l_token.m_eKind == TokenKind::kIdent && l_token.m_sText == "END") {
            // What follows END is not part of the program.
            if (!m_bState && !m_bWritesPosition) {
                return Fail(l_token.m_nPosition, "the program does not write o[HPOS]");
            }
            return true;
        }
        if (!ParseInstruction(l_token)) {
            return false;
        }
    }
}

// Writes the shortest form: nothing for x, y, z, w in order, one letter when all lanes agree,
// otherwise four. The single letter is required for scalar operations, whose ARB operand takes
// exactly one component; ParseSrc has spread that component over all lanes, so it comes out as one
// letter again.
void AppendSwizzle(std::string& r_sText, const Src& a_src)
{
    const uint8_t* l_a = a_src.m_aSwizzle;
    if (l_a[0] == 0 && l_a[1] == 1 && l_a[2] == 2 && l_a[3] == 3) {
        return;
    }
    r_sText += '.';
    r_sText += g_aComponents[l_a[0]];
    if (l_a[1] != l_a[0] || l_a[2] != l_a[0] || l_a[3] != l_a[0]) {
        r_sText += g_aComponents[l_a[1]];
        r_sText += g_aComponents[l_a[2]];
        r_sText += g_aComponents[l_a[3]];
    }
}

void AppendMask(std::string& r_sText, uint8_t a_nMask)
{
    if (a_nMask == 0xF) {
        return;
    }
    r_sText += '.';
    for (int k = 0; k < 4; ++k) {
        if ((a_nMask & (1u << k)) != 0) {
            r_sText += g_aComponents[k];
        }
    }
}

// Chooses between the conventional attribute and the generic array of the same number. With bit 10
// of a_nGenericArrays clear, v[10] becomes vertex.texcoord[2]; with it set, vertex.attrib[10].
// Numbers 1, 6 and 7 are not in kAliasedAttribs and always read the generic attribute. The text
// therefore depends on which arrays are on.
std::string AttribBinding(int a_nAttrib, uint32_t a_nGenericArrays)
{
    const bool l_bGeneric = (a_nGenericArrays & (1u << a_nAttrib)) != 0;
    if (a_nAttrib == 0) {
        return "vertex.position";  // generic array 0 replaces the vertex array by itself
    }
    if ((kAliasedAttribs & (1u << a_nAttrib)) == 0 || l_bGeneric) {
        return "vertex.attrib[" + std::to_string(a_nAttrib) + "]";
    }
    switch (a_nAttrib) {
        case 2: return "vertex.normal";
        case 3: return "vertex.color";
        case 4: return "vertex.color.secondary";
        case 5: return "vertex.fogcoord";
        default: return "vertex.texcoord[" + std::to_string(a_nAttrib - 8) + "]";
    }
}

// Declares the whole c[] as one array of 96 entries, because a relative read may reach any of them
// and the numbers must stay those of the NV program. Each matrix supplies four rows, the size of
// one block, so later blocks keep their place. With only block 0 tracked as state.matrix.mvp the
// list is "state.matrix.mvp, program.env[4..95]".
std::string ParamArray(const EmitSettings& a_settings)
{
    std::string l_sItems;
    int l_nBlock = 0;
    constexpr int l_nBlocks = kParamCount / 4;
    while (l_nBlock < l_nBlocks) {
        if (!l_sItems.empty()) {
            l_sItems += ", ";
        }
        const TrackedBlock& l_block = a_settings.m_aBlocks[l_nBlock];
        if (!l_block.m_sMatrix.empty()) {
            l_sItems += l_block.m_sMatrix + l_block.m_sTransform;
            ++l_nBlock;
            continue;
        }
        const int l_nFirst = l_nBlock;
        // Gathers neighbouring untracked blocks into one range. Blocks 2 to 4 give l_nFirst = 2
        // and l_nBlock = 5, hence program.env[8..19]. The inner loop moves at least one block on,
        // since the block at l_nFirst is already known to be untracked, so the outer loop ends.
        while (l_nBlock < l_nBlocks && a_settings.m_aBlocks[l_nBlock].m_sMatrix.empty()) {
            ++l_nBlock;
        }
        l_sItems += "program.env[" + std::to_string(4 * l_nFirst) + ".." + std::to_string(4 * l_nBlock - 1) + "]";
    }
    return "PARAM c[" + std::to_string(kParamCount) + "] = { " + l_sItems + " };\n";
}

void AppendSrc(std::string& r_sText, const Src& a_src, uint32_t a_nGenericArrays)
{
    if (a_src.m_bNegate) {
        r_sText += '-';
    }
    switch (a_src.m_eFile) {
        case SrcFile::kTemp: r_sText += "R" + std::to_string(a_src.m_nIndex); break;
        case SrcFile::kAttrib: r_sText += AttribBinding(a_src.m_nIndex, a_nGenericArrays); break;
        case SrcFile::kParam: r_sText += "c[" + std::to_string(a_src.m_nIndex) + "]"; break;
        case SrcFile::kParamRelative:
            r_sText += "c[A0.x";
            // The sign is written apart from the digits, so a negative offset is negated first: -3
            // prints as "c[A0.x - 3]". An offset of 0 prints nothing.
            if (a_src.m_nIndex > 0) {
                r_sText += " + " + std::to_string(a_src.m_nIndex);
            } else if (a_src.m_nIndex < 0) {
                r_sText += " - " + std::to_string(-a_src.m_nIndex);
            }
            r_sText += "]";
            break;
    }
    AppendSwizzle(r_sText, a_src);
}

// The lanes of source a_nSource (before its swizzle) that the components a_nLive of the result
// depend on.
uint8_t LanesNeeded(Op a_eOp, int a_nSource, uint8_t a_nLive)
{
    // If nothing of the result is used the instruction has no effect on any output, so none of its
    // sources matter either. This is how a dead value stops the chain of reads behind it.
    if (a_nLive == 0) {
        return 0;
    }
    switch (a_eOp) {
        case Op::kRCP:
        case Op::kRSQ:
        case Op::kARL: return 0x1;
        // The w of both is the constant 1.
        case Op::kEXP:
        case Op::kLOG: return (a_nLive & 0x7) != 0 ? 0x1 : 0;
        case Op::kDP3: return 0x7;
        case Op::kDP4: return 0xF;
        // x and w are 1; y is max(x, 0); z reads x, y and w.
        case Op::kLIT:
            return static_cast<uint8_t>(((a_nLive & 0x2) != 0 ? 0x1 : 0) | ((a_nLive & 0x4) != 0 ? 0xB : 0));
        // (1, a.y * b.y, a.z, b.w).
        case Op::kDST:
            return static_cast<uint8_t>(((a_nLive & 0x2) != 0 ? 0x2 : 0) |
                                        (a_nSource == 0 ? (a_nLive & 0x4) : (a_nLive & 0x8)));
        // Operations that work lane by lane need just the lanes whose result is live.
        default: return a_nLive;
    }
}

// What the program can still read of its starting temporaries and address register: the
// components whose start value reaches a result, by a backward pass over the instructions.
struct StartReads {
    uint64_t m_nTemps = 0;
    bool m_bAddress = false;
};

// Walks from the last instruction to the first, holding the components whose value at that point
// can still reach a result. What is left before the first instruction depends on the start values.
// In "MOV R1, R0; MOV R1, c[0]; MOV o[HPOS], R1" the first write to R1 is dead, so R0 is not
// reported.
StartReads LiveAtStart(const Code& a_code)
{
    StartReads l_live;
    for (auto l_it = a_code.m_instructions.rbegin(); l_it != a_code.m_instructions.rend(); ++l_it) {
        const Instruction& l_instruction = *l_it;
        const Dst& l_dst = l_instruction.m_dst;
        uint8_t l_nLiveWritten = 0;
        switch (l_dst.m_eFile) {
            case DstFile::kTemp: {
                const int l_nShift = 4 * l_dst.m_nIndex;
                l_nLiveWritten = static_cast<uint8_t>(l_dst.m_nMask & (l_live.m_nTemps >> l_nShift) & 0xF);
                // The written components are dropped before the sources are added, because going
                // backwards the value from before the write is no longer wanted unless this same
                // instruction reads it. In "ADD R0, R0, c[1]" R0 is removed and then put back by
                // its source. Only masked components are dropped; the others keep an earlier
                // value.
                l_live.m_nTemps &= ~(static_cast<uint64_t>(l_dst.m_nMask) << l_nShift);
                break;
            }
            case DstFile::kAddress:
                l_nLiveWritten = l_live.m_bAddress ? 0x1 : 0;
                l_live.m_bAddress = false;
                break;
            case DstFile::kOutput:
            // Results and program parameters outlive the run, so a write to them is always live.
            // These are the starting points of the whole pass.
            case DstFile::kParam: l_nLiveWritten = l_dst.m_nMask; break;
        }
        for (int i = 0; i < l_instruction.m_nSrcCount; ++i) {
            const Src& l_src = l_instruction.m_aSrc[i];
            const uint8_t l_nLanes = LanesNeeded(l_instruction.m_eOp, i, l_nLiveWritten);
            if (l_nLanes == 0) {
                continue;
            }
            if (l_src.m_eFile == SrcFile::kTemp) {
                uint64_t l_nComponents = 0;
                for (int k = 0; k < 4; ++k) {
                    if ((l_nLanes & (1u << k)) != 0) {
                        l_nComponents |= 1u << l_src.m_aSwizzle[k];
                    }
                }
                l_live.m_nTemps |= l_nComponents << (4 * l_src.m_nIndex);
            } else if (l_src.m_eFile == SrcFile::kParamRelative) {
                // The address is needed only if the value read through it is needed, which is why
                // this comes after the test for unused lanes.
                l_live.m_bAddress = true;
            }
        }
    }
    return l_live;
}

}  // namespace nvprogramtranslate_cpp

namespace npt = nvprogramtranslate_cpp;

bool Parse(const char* a_pText, size_t a_nLength, bool a_bStateProgram, Code& r_code, ParseError& r_error)
{
    r_error = ParseError{};
    npt::Parser l_parser(a_pText, a_nLength, a_bStateProgram, r_code, r_error);
    if (!l_parser.Run()) {
        // Whatever was parsed before the fault is thrown away, so a caller gets either a whole
        // program or an empty one. On success r_error keeps its default position of -1.
        r_code = Code{};
        return false;
    }
    return true;
}

std::string EmitARB(const Code& a_code, const EmitSettings& a_settings)
{
    std::string l_sText = "!!ARBvp1.0\n";
    if (a_code.m_bReadsParams) {
        l_sText += npt::ParamArray(a_settings);
    }
    // The NV machine starts every run with zeroed temporaries and address register; ARB's are
    // undefined, so what the program reads before it writes is cleared first, where that start
    // value can reach a result (a component read only into one that is overwritten unread, as the
    // w of a blended position, needs nothing).
    const npt::StartReads l_live = npt::LiveAtStart(a_code);
    // Both masks use bit 4n + k. In "MOV R0.xyz, c[0]; MOV R1, R0; MOV o[HPOS], R1.xyzx" w of R0
    // is read unwritten but goes no further than w of R1, which is never used, so nothing is
    // cleared.
    const uint64_t l_nTempsToClear = a_code.m_nTempsReadUnwritten & l_live.m_nTemps;
    const bool l_bClearAddress = a_code.m_bAddressReadUnwritten && l_live.m_bAddress;
    // Declared only when one of the clearing instructions below uses it. The name cannot clash
    // with the others in the text, which are c, A0 and R with a number.
    if (l_nTempsToClear != 0 || l_bClearAddress) {
        l_sText += "PARAM zero = { 0, 0, 0, 0 };\n";
    }
    if (a_code.m_bUsesAddress) {
        l_sText += "ADDRESS A0;\n";
    }
    if (a_code.m_nTempsUsed != 0) {
        std::string l_sTemps;
        for (int i = 0; i < kTempCount; ++i) {
            if ((a_code.m_nTempsUsed & (1u << i)) != 0) {
                l_sTemps += (l_sTemps.empty() ? "" : ", ") + ("R" + std::to_string(i));
            }
        }
        l_sText += "TEMP " + l_sTemps + ";\n";
    }
    for (int i = 0; i < kTempCount; ++i) {
        // Takes the four bits of one register. A mask of 0x8 for R3 gives "MOV R3.w, zero;", and
        // 0xF gives "MOV R3, zero;" because a full mask is not printed.
        const uint8_t l_nMask = static_cast<uint8_t>((l_nTempsToClear >> (4 * i)) & 0xF);
        if (l_nMask != 0) {
            l_sText += "MOV R" + std::to_string(i);
            npt::AppendMask(l_sText, l_nMask);
            l_sText += ", zero;\n";
        }
    }
    if (l_bClearAddress) {
        l_sText += "ARL A0.x, zero.x;\n";
    }
    for (const Instruction& l_instruction : a_code.m_instructions) {
        // The operations carry the same names in ARB programs, so each instruction is written one
        // for one in its original order. Only the names of results and attributes and the
        // declarations differ.
        l_sText += npt::g_aOpNames[static_cast<int>(l_instruction.m_eOp)];
        l_sText += ' ';
        const Dst& l_dst = l_instruction.m_dst;
        switch (l_dst.m_eFile) {
            case DstFile::kTemp: l_sText += "R" + std::to_string(l_dst.m_nIndex); break;
            case DstFile::kOutput: l_sText += npt::g_aOutputBindings[l_dst.m_nIndex]; break;
            case DstFile::kAddress: l_sText += "A0"; break;
            case DstFile::kParam: l_sText += "c[" + std::to_string(l_dst.m_nIndex) + "]"; break;
        }
        npt::AppendMask(l_sText, l_dst.m_nMask);
        for (int i = 0; i < l_instruction.m_nSrcCount; ++i) {
            l_sText += ", ";
            npt::AppendSrc(l_sText, l_instruction.m_aSrc[i], a_settings.m_nGenericArrays);
        }
        l_sText += ";\n";
    }
    l_sText += "END\n";
    return l_sText;
}

namespace nvprogramtranslate_cpp {

// The registers that live for one run. Execute makes a new one each time, so the zero initialisers
// provide the start values that EmitARB has to write out as instructions.
struct Machine {
    float m_aTemp[kTempCount][4] = {};
    int32_t m_nAddress = 0;
};

// Copies the operand out with swizzle and sign applied, so later writes to the register do not
// change it. Only relative reads are checked for range here; the other numbers are used as they
// are and rely on the limits enforced by the parser.
void Fetch(const Machine& a_machine, const Src& a_src, const float a_aAttribs[kAttribCount][4],
           const float a_aParams[kParamCount][4], float r_a[4])
{
    static const float s_aZero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const float* l_p = s_aZero;
    switch (a_src.m_eFile) {
        case SrcFile::kTemp: l_p = a_machine.m_aTemp[a_src.m_nIndex]; break;
        case SrcFile::kAttrib: l_p = a_aAttribs[a_src.m_nIndex]; break;
        case SrcFile::kParam: l_p = a_aParams[a_src.m_nIndex]; break;
        case SrcFile::kParamRelative: {
            // Outside the registers the NV machine reads zero.
            const int64_t l_nIndex = static_cast<int64_t>(a_machine.m_nAddress) + a_src.m_nIndex;
            l_p = l_nIndex >= 0 && l_nIndex < kParamCount ? a_aParams[l_nIndex] : s_aZero;
            break;
        }
    }
    for (int k = 0; k < 4; ++k) {
        r_a[k] = a_src.m_bNegate ? -l_p[a_src.m_aSwizzle[k]] : l_p[a_src.m_aSwizzle[k]];
    }
}

void Replicate(float r_a[4], float a_fValue)
{
    r_a[0] = r_a[1] = r_a[2] = r_a[3] = a_fValue;
}

// Computes all four lanes and leaves the write mask to Execute. r_r must not overlap a source:
// LIT, for example, writes r_r[0] and afterwards still reads a_a[0]. Scalar operations read lane
// 0, which holds their one component after Fetch, and ARL is passed through because Execute does
// the rounding.
void Compute(Op a_eOp, const float a_a[4], const float a_b[4], const float a_c[4], float r_r[4])
{
    switch (a_eOp) {
        case Op::kMOV:
        case Op::kARL:
            for (int k = 0; k < 4; ++k) {
                r_r[k] = a_a[k];
            }
            break;
        case Op::kLIT: {
            const float l_fDiffuse = a_a[0] > 0.0f ? a_a[0] : 0.0f;
            const float l_fBase = a_a[1] > 0.0f ? a_a[1] : 0.0f;
            float l_fPower = a_a[3];
            l_fPower = l_fPower < -127.9961f ? -127.9961f : (l_fPower > 127.9961f ? 127.9961f : l_fPower);
            r_r[0] = 1.0f;
            r_r[1] = l_fDiffuse;
            // The specular term depends on the sign of x as well as on y and w, so it is 0 on the
            // side facing away. A source with x = 0.5, y = 0.5 and w = 2 gives (1, 0.5, 0.25, 1).
            r_r[2] = a_a[0] > 0.0f ? std::pow(l_fBase, l_fPower) : 0.0f;
            r_r[3] = 1.0f;
            break;
        }
        case Op::kRCP: Replicate(r_r, 1.0f / a_a[0]); break;
        case Op::kRSQ: Replicate(r_r, 1.0f / std::sqrt(std::fabs(a_a[0]))); break;
        case Op::kEXP: {
            // Floor rounds down for negative values too, so the fraction in y stays non-negative.
            // 2.5 gives (4, 0.5, about 5.66, 1), and -1.25 gives (0.25, 0.75, about 0.42, 1).
            const float l_fFloor = std::floor(a_a[0]);
            r_r[0] = std::exp2(l_fFloor);
            r_r[1] = a_a[0] - l_fFloor;
            r_r[2] = std::exp2(a_a[0]);
            r_r[3] = 1.0f;
            break;
        }
        case Op::kLOG: {
            const float l_fValue = std::fabs(a_a[0]);
            int l_nExponent = 0;
            // frexp returns a mantissa from 0.5 up to 1, while the result wants 1 up to 2, so the
            // mantissa is doubled and the exponent lowered by one. For 12 it returns 0.75 and 4,
            // giving x = 3, y = 1.5 and z of about 3.58, where 1.5 * 8 = 12. Zero has no such form
            // and is handled apart on each line.
            const float l_fMantissa = std::frexp(l_fValue, &l_nExponent);
            r_r[0] = l_fValue == 0.0f ? -INFINITY : static_cast<float>(l_nExponent - 1);
            r_r[1] = l_fValue == 0.0f ? 1.0f : l_fMantissa * 2.0f;
            r_r[2] = l_fValue == 0.0f ? -INFINITY : std::log2(l_fValue);
            r_r[3] = 1.0f;
            break;
        }
        case Op::kMUL:
            for (int k = 0; k < 4; ++k) {
                r_r[k] = a_a[k] * a_b[k];
            }
            break;
        case Op::kADD:
            for (int k = 0; k < 4; ++k) {
                r_r[k] = a_a[k] + a_b[k];
            }
            break;
        case Op::kMAD:
            for (int k = 0; k < 4; ++k) {
                r_r[k] = a_a[k] * a_b[k] + a_c[k];
            }
            break;
        case Op::kDP3: Replicate(r_r, a_a[0] * a_b[0] + a_a[1] * a_b[1] + a_a[2] * a_b[2]); break;
        case Op::kDP4: Replicate(r_r, a_a[0] * a_b[0] + a_a[1] * a_b[1] + a_a[2] * a_b[2] + a_a[3] * a_b[3]); break;
        case Op::kDST:
            r_r[0] = 1.0f;
            r_r[1] = a_a[1] * a_b[1];
            r_r[2] = a_a[2];
            r_r[3] = a_b[3];
            break;
        case Op::kMIN:
            for (int k = 0; k < 4; ++k) {
                // If either operand is not a number the comparison is false and the second operand
                // is returned. The same holds for MAX below, so swapping operands can change the
                // result.
                r_r[k] = a_a[k] < a_b[k] ? a_a[k] : a_b[k];
            }
            break;
        case Op::kMAX:
            for (int k = 0; k < 4; ++k) {
                r_r[k] = a_a[k] >= a_b[k] ? a_a[k] : a_b[k];
            }
            break;
        case Op::kSLT:
            for (int k = 0; k < 4; ++k) {
                r_r[k] = a_a[k] < a_b[k] ? 1.0f : 0.0f;
            }
            break;
        case Op::kSGE:
            for (int k = 0; k < 4; ++k) {
                r_r[k] = a_a[k] >= a_b[k] ? 1.0f : 0.0f;
            }
            break;
    }
}

}  // namespace nvprogramtranslate_cpp

void Execute(const Code& a_code, const float a_aAttribs[kAttribCount][4], float r_aParams[kParamCount][4],
             float r_aOutputs[kOutputCount][4])
{
    // Runs the instructions strictly in order. Temporaries start at zero on every call, and only
    // r_aParams and r_aOutputs carry anything out. A value a state program writes to c[] is seen
    // by its later instructions, because Fetch reads the same array.
    npt::Machine l_machine;
    for (const Instruction& l_instruction : a_code.m_instructions) {
        // Cleared so that Compute gets defined values for sources the operation does not have. All
        // operands are copied before anything is written, which lets "MOV R0, R0.yxzw" swap x and
        // y correctly.
        float l_aSrc[3][4] = {};
        for (int i = 0; i < l_instruction.m_nSrcCount; ++i) {
            npt::Fetch(l_machine, l_instruction.m_aSrc[i], a_aAttribs, r_aParams, l_aSrc[i]);
        }
        float l_aResult[4] = {};
        npt::Compute(l_instruction.m_eOp, l_aSrc[0], l_aSrc[1], l_aSrc[2], l_aResult);
        const Dst& l_dst = l_instruction.m_dst;
        float* l_pTarget = nullptr;
        switch (l_dst.m_eFile) {
            case DstFile::kTemp: l_pTarget = l_machine.m_aTemp[l_dst.m_nIndex]; break;
            case DstFile::kParam: l_pTarget = r_aParams[l_dst.m_nIndex]; break;
            case DstFile::kAddress: {
                // Rounds down before the conversion, since a plain cast goes towards zero: -0.5
                // must become -1, not 0. The range test comes before the cast because converting a
                // float that does not fit an integer is undefined. Even with the lowest offset,
                // 1024 - 64 = 960 is still past the last register, 95.
                const float l_fFloor = std::floor(l_aResult[0]);
                // Far outside the registers (or not a number) every offset reads zero.
                l_machine.m_nAddress =
                    l_fFloor >= -1024.0f && l_fFloor <= 1024.0f ? static_cast<int32_t>(l_fFloor) : 1024;
                break;
            }
            case DstFile::kOutput: l_pTarget = r_aOutputs[l_dst.m_nIndex]; break;
        }
        // Stays null for ARL, whose result has already gone into m_nAddress. For the others only
        // the masked components are stored and the rest keep their old value.
        if (l_pTarget != nullptr) {
            for (int k = 0; k < 4; ++k) {
                if ((l_dst.m_nMask & (1u << k)) != 0) {
                    l_pTarget[k] = l_aResult[k];
                }
            }
        }
    }
}

}  // namespace qdv::gl::nvprog
