/*
 * Reads script source one character at a time and lists the functions it declares, each with a
 * tidied signature, its name and a description. ScanDeclaredCommands gathers a statement up to its
 * semicolon, keeps it if it had a parenthesis outside brackets, and hands the text to Collapse and
 * then NameOf. The description comes from the comment lines right above the declaration, unless a
 * comment behind it on the same line has text of its own, which then replaces them.
 */
#include "commandlist.h"

#include <cctype>

namespace qdscriptc {

namespace {

// The casts matter here and below: the character tests of cctype are undefined for negative
// values, which a plain char can have for bytes above 127.
std::string Trim(const std::string& a_s)
{
    size_t l_nBegin = 0;
    size_t l_nEnd = a_s.size();
    while (l_nBegin < l_nEnd && std::isspace(static_cast<unsigned char>(a_s[l_nBegin]))) {
        ++l_nBegin;
    }
    while (l_nEnd > l_nBegin && std::isspace(static_cast<unsigned char>(a_s[l_nEnd - 1]))) {
        --l_nEnd;
    }
    return a_s.substr(l_nBegin, l_nEnd - l_nBegin);
}

// Runs of white space outside strings become one space; none stays next to a bracket or before a
// comma.
std::string Collapse(const std::string& a_s)
{
    std::string l_out;
    // White space is only noted here and written when the next character is known, so none is left
    // at either end: "void  Foo ( int a , int b )" becomes "void Foo(int a, int b)".
    bool l_bSpace = false;
    bool l_bString = false;
    for (size_t i = 0; i < a_s.size(); ++i) {
        const char c = a_s[i];
        if (l_bString) {
            l_out += c;
            // The escaped character is copied along with its backslash, so \" does not end the
            // string.
            if (c == '\\' && i + 1 < a_s.size()) {
                l_out += a_s[++i];
            } else if (c == '"') {
                l_bString = false;
            }
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            l_bSpace = true;
            continue;
        }
        const bool l_bTight = c == '(' || c == ')' || c == ',' || c == ']';
        if (l_bSpace && !l_out.empty() && !l_bTight && l_out.back() != '(' && l_out.back() != '[') {
            l_out += ' ';
        }
        l_bSpace = false;
        l_out += c;
        l_bString = c == '"';
    }
    return l_out;
}

// The comment after a declaration without the command number that may open it.
std::string DescriptionOf(const std::string& a_sComment)
{
    std::string l_s = Trim(a_sComment);
    size_t l_nDigits = 0;
    while (l_nDigits < l_s.size() && std::isdigit(static_cast<unsigned char>(l_s[l_nDigits]))) {
        ++l_nDigits;
    }
    // Digits count as a command number only if a colon, white space or nothing follows: "12: //
    // Get it" gives "Get it", "12" gives an empty text, and "3D point" stays whole.
    if (l_nDigits > 0 && (l_nDigits == l_s.size() || l_s[l_nDigits] == ':' ||
                          std::isspace(static_cast<unsigned char>(l_s[l_nDigits])))) {
        l_s = Trim(l_s.substr(l_nDigits + (l_nDigits < l_s.size() && l_s[l_nDigits] == ':' ? 1 : 0)));
        if (l_s.rfind("//", 0) == 0) {
            l_s = Trim(l_s.substr(2));
        }
    }
    return l_s;
}

// "<result> <name>(": the name is the word before the first opening parenthesis.
std::string NameOf(const std::string& a_sSignature)
{
    const size_t l_nParen = a_sSignature.find('(');
    if (l_nParen == std::string::npos) {
        return std::string();
    }
    // Walks back from the parenthesis over letters, digits and underscores, so "void Foo(int a)"
    // gives "Foo". A space before the parenthesis would give an empty name; Collapse has removed
    // it by then.
    size_t l_nBegin = l_nParen;
    while (l_nBegin > 0 && (std::isalnum(static_cast<unsigned char>(a_sSignature[l_nBegin - 1])) ||
                            a_sSignature[l_nBegin - 1] == '_')) {
        --l_nBegin;
    }
    return a_sSignature.substr(l_nBegin, l_nParen - l_nBegin);
}

}  // namespace

std::vector<DeclaredCommand> ScanDeclaredCommands(const std::string& a_sText)
{
    constexpr size_t kNone = static_cast<size_t>(-1);
    std::vector<DeclaredCommand> l_commands;
    std::string l_sStatement;
    std::string l_sAbove;    // comment lines right above the statement to come
    std::string l_sLeading;  // those of the statement being read
    bool l_bCommand = false;  // a parenthesis outside brackets: a function, not a constant
    int l_nDepth = 0;
    bool l_bLineEmpty = true;
    bool l_bLineHasCode = false;
    size_t l_nAwaiting = kNone;  // a declaration ended on this line: its comment may follow
    const size_t l_nSize = a_sText.size();
    auto l_lineEnd = [&](size_t a_nFrom) {
        const size_t l_nEnd = a_sText.find('\n', a_nFrom);
        return l_nEnd == std::string::npos ? l_nSize : l_nEnd;
    };
    for (size_t i = 0; i < l_nSize; ++i) {
        const char c = a_sText[i];
        if (c == '\n') {
            if (l_bLineEmpty) {
                l_sAbove.clear();  // a blank line parts a comment from what follows
            }
            l_bLineEmpty = true;
            l_bLineHasCode = false;
            l_nAwaiting = kNone;
            // Keeps words on two lines apart; Collapse later shrinks the run to one space.
            l_sStatement += ' ';
            continue;
        }
        // Handled before the line is marked as not empty, so a line of mere spaces still parts a
        // comment from what follows.
        if (std::isspace(static_cast<unsigned char>(c))) {
            l_sStatement += c;
            continue;
        }
        l_bLineEmpty = false;
        if (c == '/' && i + 1 < l_nSize && a_sText[i + 1] == '/') {
            const size_t l_nEnd = l_lineEnd(i);
            const std::string l_sComment = a_sText.substr(i + 2, l_nEnd - i - 2);
            if (l_nAwaiting != kNone) {
                const std::string l_sText = DescriptionOf(l_sComment);
                // A comment holding just a command number yields no text and leaves the
                // description from above in place.
                if (!l_sText.empty()) {
                    l_commands[l_nAwaiting].m_sComment = l_sText;
                }
            } else if (!l_bLineHasCode && Trim(l_sStatement).empty()) {
                const std::string l_sLine = Trim(l_sComment);
                l_sAbove += (l_sAbove.empty() || l_sLine.empty() ? "" : " ") + l_sLine;
            }
            // Stops one short of the line's end, so the loop's increment lands on the newline and
            // its branch still resets the line's state.
            i = l_nEnd - 1;
            continue;
        }
        if (c == '/' && i + 1 < l_nSize && a_sText[i + 1] == '*') {
            const size_t l_nEnd = a_sText.find("*/", i + 2);
            // Moves to the closing slash; a block comment that never closes ends the scan.
            i = l_nEnd == std::string::npos ? l_nSize : l_nEnd + 1;
            continue;
        }
        // A directive is no part of a statement, and the comment lines above it are dropped so
        // that they do not pass to the next declaration.
        if (c == '#' && !l_bLineHasCode && Trim(l_sStatement).empty()) {
            i = l_lineEnd(i) - 1;
            l_sAbove.clear();
            continue;
        }
        // First character of a new statement: the comments gathered so far become its own. This
        // has to run before the character is appended, while the statement still holds only white
        // space.
        if (Trim(l_sStatement).empty()) {
            l_sLeading = l_sAbove;
            l_sAbove.clear();
        }
        l_bLineHasCode = true;
        // More code on the line ends the wait, so in "void A(); void B(); // x" the comment goes
        // to B.
        l_nAwaiting = kNone;
        // Strings are taken in one piece, so a semicolon, bracket or "//" inside one has no effect
        // on the scan.
        if (c == '"') {
            const size_t l_nStart = i;
            for (++i; i < l_nSize && a_sText[i] != '"' && a_sText[i] != '\n'; ++i) {
                if (a_sText[i] == '\\' && i + 1 < l_nSize) {
                    ++i;
                }
            }
            l_sStatement += a_sText.substr(l_nStart, i + 1 - l_nStart);
            continue;
        }
        if (c == '(' || c == '[') {
            l_bCommand = l_bCommand || (c == '(' && l_nDepth == 0);
            ++l_nDepth;
        } else if ((c == ')' || c == ']') && l_nDepth > 0) {
            --l_nDepth;
        }
        if (c != ';' || l_nDepth != 0) {
            l_sStatement += c;
            continue;
        }
        // A constant such as "int N = 1;" gets here without the flag and is dropped.
        if (l_bCommand) {
            DeclaredCommand l_command;
            l_command.m_sSignature = Collapse(l_sStatement);
            l_command.m_sName = NameOf(l_command.m_sSignature);
            l_command.m_sComment = l_sLeading;
            l_commands.push_back(std::move(l_command));
            l_nAwaiting = l_commands.size() - 1;
        }
        l_sStatement.clear();
        l_sLeading.clear();
        l_bCommand = false;
    }
    // Text after the last semicolon never became a declaration and is left out.
    return l_commands;
}

}  // namespace qdscriptc
