#include "testsupport/twodareads.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <utility>

namespace qdv::test {

namespace {

namespace fs = std::filesystem;
constexpr size_t npos = std::string::npos;
constexpr int kMaxDepth = 12;

std::string Lower(std::string a_s)
{
    std::transform(a_s.begin(), a_s.end(), a_s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return a_s;
}

bool IsIdent(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string Trim(const std::string& a_s)
{
    size_t b = 0;
    size_t e = a_s.size();
    while (b < e && IsSpace(a_s[b])) {
        ++b;
    }
    while (e > b && IsSpace(a_s[e - 1])) {
        --e;
    }
    return a_s.substr(b, e - b);
}

bool IsIdentifier(const std::string& a_s)
{
    return !a_s.empty() && std::isdigit(static_cast<unsigned char>(a_s[0])) == 0 && std::all_of(a_s.begin(), a_s.end(), IsIdent);
}

// One source text in two forms of equal length: m_sCode without comments, m_sMask also without
// the contents of string and character literals, so that brackets and commas in texts do not count.
struct Source {
    std::string m_sPath;
    std::string m_sCode;
    std::string m_sMask;
    std::vector<std::pair<size_t, size_t>> m_braces;  // every {...} pair
    std::vector<size_t> m_match;                      // the matching bracket of each bracket, else npos
    std::set<std::string> m_includes;                 // basenames of the files it includes

    int LineOf(size_t a_nPos) const
    {
        return 1 + static_cast<int>(std::count(m_sCode.begin(), m_sCode.begin() + static_cast<std::ptrdiff_t>(a_nPos), '\n'));
    }
};

void Prepare(Source& r_source, const std::string& a_sText)
{
    std::string l_sCode = a_sText;
    std::string l_sMask = a_sText;
    const size_t n = a_sText.size();
    for (size_t i = 0; i < n;) {
        if (a_sText.compare(i, 2, "//") == 0) {
            for (; i < n && a_sText[i] != '\n'; ++i) {
                l_sCode[i] = l_sMask[i] = ' ';
            }
        } else if (a_sText.compare(i, 2, "/*") == 0) {
            const size_t l_nStar = a_sText.find("*/", i + 2);
            const size_t l_nEnd = l_nStar == npos ? n : l_nStar + 2;
            for (; i < l_nEnd; ++i) {
                if (a_sText[i] != '\n') {
                    l_sCode[i] = l_sMask[i] = ' ';
                }
            }
        } else if (a_sText[i] == '"' || (a_sText[i] == '\'' && !(i > 0 && IsIdent(a_sText[i - 1])))) {
            // A quote after a digit is a digit separator (1'000), not a character literal.
            const char l_cQuote = a_sText[i++];
            while (i < n && a_sText[i] != l_cQuote && a_sText[i] != '\n') {
                if (a_sText[i] == '\\' && i + 1 < n) {
                    l_sMask[i++] = '_';
                }
                l_sMask[i++] = '_';
            }
            ++i;
        } else {
            ++i;
        }
    }
    r_source.m_sCode = std::move(l_sCode);
    r_source.m_sMask = std::move(l_sMask);
    const std::string& m = r_source.m_sMask;
    r_source.m_match.assign(n, npos);
    std::vector<size_t> l_stack;
    for (size_t i = 0; i < n; ++i) {
        const char c = m[i];
        if (c == '(' || c == '[' || c == '{') {
            l_stack.push_back(i);
        } else if ((c == ')' || c == ']' || c == '}') && !l_stack.empty()) {
            const size_t l_nOpen = l_stack.back();
            l_stack.pop_back();
            r_source.m_match[l_nOpen] = i;
            r_source.m_match[i] = l_nOpen;
            if (c == '}') {
                r_source.m_braces.emplace_back(l_nOpen, i);
            }
        }
    }
    std::sort(r_source.m_braces.begin(), r_source.m_braces.end());
    static const std::regex s_include(R"re(#include\s*"([^"]+)")re");
    for (std::sregex_iterator it(r_source.m_sCode.begin(), r_source.m_sCode.end(), s_include), end; it != end; ++it) {
        r_source.m_includes.insert(fs::path((*it)[1].str()).filename().string());
    }
}

size_t SkipSpaceBack(const std::string& a_s, size_t a_nEnd)
{
    while (a_nEnd > 0 && IsSpace(a_s[a_nEnd - 1])) {
        --a_nEnd;
    }
    return a_nEnd;
}

size_t SkipSpace(const std::string& a_s, size_t a_nPos)
{
    while (a_nPos < a_s.size() && IsSpace(a_s[a_nPos])) {
        ++a_nPos;
    }
    return a_nPos;
}

size_t IdentStartBack(const std::string& a_s, size_t a_nEnd)
{
    while (a_nEnd > 0 && IsIdent(a_s[a_nEnd - 1])) {
        --a_nEnd;
    }
    return a_nEnd;
}

// The [begin, end) ranges of the arguments between the brackets at a_nOpen and its match.
std::vector<std::pair<size_t, size_t>> SplitArguments(const Source& a_source, size_t a_nOpen)
{
    std::vector<std::pair<size_t, size_t>> l_args;
    const size_t l_nClose = a_source.m_match[a_nOpen];
    if (l_nClose == npos) {
        return l_args;
    }
    size_t l_nStart = a_nOpen + 1;
    for (size_t i = a_nOpen + 1; i < l_nClose; ++i) {
        const char c = a_source.m_sMask[i];
        if ((c == '(' || c == '[' || c == '{') && a_source.m_match[i] != npos) {
            i = a_source.m_match[i];
        } else if (c == ',') {
            l_args.emplace_back(l_nStart, i);
            l_nStart = i + 1;
        }
    }
    if (!Trim(a_source.m_sMask.substr(l_nStart, l_nClose - l_nStart)).empty() || !l_args.empty()) {
        l_args.emplace_back(l_nStart, l_nClose);
    }
    return l_args;
}

struct Function {
    std::string m_sName;
    std::vector<std::string> m_params;
    size_t m_nNamePos = npos;
    size_t m_nBodyOpen = 0;
    size_t m_nBodyClose = 0;
    bool m_bLambda = false;
};

bool IsControlWord(const std::string& a_s)
{
    static const std::set<std::string> s_words = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype"};
    return s_words.count(a_s) != 0;
}

// The function whose body is the brace at a_nOpen; false for the braces of a block, a lambda, a
// class, a namespace or an initializer.
bool FunctionOfBrace(const Source& a_source, size_t a_nOpen, Function& r_function)
{
    const std::string& m = a_source.m_sMask;
    size_t e = SkipSpaceBack(m, a_nOpen);
    for (;;) {
        const size_t b = IdentStartBack(m, e);
        const std::string l_sWord = m.substr(b, e - b);
        if (l_sWord == "const" || l_sWord == "override" || l_sWord == "noexcept" || l_sWord == "final" || l_sWord == "mutable") {
            e = SkipSpaceBack(m, b);
            continue;
        }
        break;
    }
    if (e == 0 || m[e - 1] != ')') {
        return false;
    }
    size_t l_nParamOpen = a_source.m_match[e - 1];
    if (l_nParamOpen == npos) {
        return false;
    }
    size_t l_nNameEnd = SkipSpaceBack(m, l_nParamOpen);
    size_t l_nNameStart = IdentStartBack(m, l_nNameEnd);
    r_function.m_bLambda = false;
    if (l_nNameEnd > 0 && m[l_nNameEnd - 1] == ']' && a_source.m_match[l_nNameEnd - 1] != npos) {
        // A lambda kept in a variable ("auto l_byte = [&](const char* a_pColumn) {...}") is named
        // after it; its calls are the variable's.
        const size_t l_nAssign = SkipSpaceBack(m, a_source.m_match[l_nNameEnd - 1]);
        if (l_nAssign == 0 || m[l_nAssign - 1] != '=') {
            return false;
        }
        l_nNameEnd = SkipSpaceBack(m, l_nAssign - 1);
        l_nNameStart = IdentStartBack(m, l_nNameEnd);
        if (l_nNameStart == l_nNameEnd) {
            return false;
        }
        r_function.m_bLambda = true;
    } else if (l_nNameStart == l_nNameEnd || IsControlWord(m.substr(l_nNameStart, l_nNameEnd - l_nNameStart))) {
        return false;
    }
    // A constructor's initializers: walk back over "m_a(x), m_b{y}" to the ':' and its parameters.
    for (size_t l_nGuard = 0; l_nGuard < 64 && !r_function.m_bLambda; ++l_nGuard) {
        const size_t p = SkipSpaceBack(m, l_nNameStart);
        if (p > 0 && m[p - 1] == ',') {
            const size_t l_nPrev = SkipSpaceBack(m, p - 1);
            if (l_nPrev == 0 || (m[l_nPrev - 1] != ')' && m[l_nPrev - 1] != '}') || a_source.m_match[l_nPrev - 1] == npos) {
                return false;
            }
            l_nNameEnd = SkipSpaceBack(m, a_source.m_match[l_nPrev - 1]);
            l_nNameStart = IdentStartBack(m, l_nNameEnd);
            continue;
        }
        if (p > 1 && m[p - 1] == ':' && m[p - 2] != ':') {
            const size_t l_nPrev = SkipSpaceBack(m, p - 1);
            if (l_nPrev == 0 || m[l_nPrev - 1] != ')' || a_source.m_match[l_nPrev - 1] == npos) {
                return false;
            }
            l_nParamOpen = a_source.m_match[l_nPrev - 1];
            l_nNameEnd = SkipSpaceBack(m, l_nParamOpen);
            l_nNameStart = IdentStartBack(m, l_nNameEnd);
        }
        break;
    }
    r_function.m_sName = m.substr(l_nNameStart, l_nNameEnd - l_nNameStart);
    r_function.m_nNamePos = l_nNameStart;
    r_function.m_nBodyOpen = a_nOpen;
    r_function.m_nBodyClose = a_source.m_match[a_nOpen];
    r_function.m_params.clear();
    for (const auto& [b, e2] : SplitArguments(a_source, l_nParamOpen)) {
        std::string l_sParam = m.substr(b, e2 - b);
        // Leave out a default value.
        int l_nDepth = 0;
        for (size_t i = 0; i < l_sParam.size(); ++i) {
            const char c = l_sParam[i];
            l_nDepth += (c == '(' || c == '<' || c == '[' || c == '{') ? 1 : (c == ')' || c == '>' || c == ']' || c == '}') ? -1 : 0;
            if (c == '=' && l_nDepth == 0) {
                l_sParam.resize(i);
                break;
            }
        }
        const size_t l_nEnd = SkipSpaceBack(l_sParam, l_sParam.size());
        r_function.m_params.push_back(l_sParam.substr(IdentStartBack(l_sParam, l_nEnd), l_nEnd - IdentStartBack(l_sParam, l_nEnd)));
    }
    return true;
}

Function EnclosingFunction(const Source& a_source, size_t a_nPos)
{
    std::vector<size_t> l_opens;
    for (const auto& [o, c] : a_source.m_braces) {
        if (o < a_nPos && a_nPos < c) {
            l_opens.push_back(o);
        }
    }
    for (auto it = l_opens.rbegin(); it != l_opens.rend(); ++it) {
        Function l_function;
        if (FunctionOfBrace(a_source, *it, l_function)) {
            return l_function;
        }
    }
    Function l_none;
    l_none.m_nBodyClose = a_source.m_sMask.size();
    return l_none;
}

// What an expression was found to name: tables or columns, a parameter of the enclosing function,
// a column taken by number, or nothing with the reason.
struct Resolution {
    std::set<std::string> m_names;
    std::set<std::string> m_indirect;  // "table.column"
    int m_nParam = -1;
    // m_nParam is one of the function around a lambda, which the lambda captures.
    bool m_bOuter = false;
    bool m_bByIndex = false;
    std::string m_sWhy;

    bool Named() const { return !m_names.empty() || !m_indirect.empty() || m_bByIndex; }
    static Resolution Why(std::string a_sWhy)
    {
        Resolution l_r;
        l_r.m_sWhy = std::move(a_sWhy);
        return l_r;
    }
};

enum class Kind { Table, Name, Column };

// A function whose calls read a table: C2DA's own lookups (the table is the object the call is
// made on) and the functions found to pass their own table or column on to one.
struct Accessor {
    std::string m_sName;
    bool m_bMethod = false;
    int m_nTableArg = -1;
    Resolution m_fixedTable;
    int m_nColumnArg = -1;
    Resolution m_fixedColumn;
    // Where its calls count: every file when empty.
    std::set<std::string> m_files;
    std::string m_sDefinedIn;
    size_t m_nDefinedAt = npos;
    // Column resolution when the column argument is an output (GetCTavStringEntry's last).
    bool m_bTextOut = false;
};

std::vector<std::string> Literals(const std::string& a_sCode)
{
    std::vector<std::string> l_literals;
    for (size_t i = 0; i < a_sCode.size(); ++i) {
        if (a_sCode[i] == '"') {
            const size_t l_nEnd = a_sCode.find('"', i + 1);
            if (l_nEnd == npos) {
                break;
            }
            l_literals.push_back(a_sCode.substr(i + 1, l_nEnd - i - 1));
            i = l_nEnd;
        }
    }
    return l_literals;
}

class Scanner {
public:
    explicit Scanner(const std::vector<SourceText>& a_texts)
    {
        for (const SourceText& l_text : a_texts) {
            auto l_pSource = std::make_unique<Source>();
            l_pSource->m_sPath = l_text.m_sPath;
            Prepare(*l_pSource, l_text.m_sText);
            m_sources.push_back(std::move(l_pSource));
        }
        FindSymbols();
        for (const auto& l_pSource : m_sources) {
            for (const auto& [o, c] : l_pSource->m_braces) {
                Function l_function;
                if (FunctionOfBrace(*l_pSource, o, l_function)) {
                    m_definitions[l_function.m_sName].emplace_back(l_pSource.get(), o);
                }
            }
        }
    }

    std::vector<TwoDARead> Run()
    {
        for (const char* l_pName : {"GetINTEntry", "GetCTavStringEntry", "GetFLOATEntry", "GetColumnIndex"}) {
            Accessor l_accessor;
            l_accessor.m_sName = l_pName;
            l_accessor.m_bMethod = true;
            l_accessor.m_nColumnArg = std::string(l_pName) == "GetColumnIndex" ? 0 : 1;
            l_accessor.m_bTextOut = std::string(l_pName) == "GetCTavStringEntry";
            m_accessors.push_back(l_accessor);
        }
        // Wrappers found late can name the tables of reads seen before them (a table name read
        // through a wrapper); scan again until no new wrapper appears.
        for (int l_nPass = 0; l_nPass < 4; ++l_nPass) {
            const size_t l_nKnown = m_accessors.size();
            m_reads.clear();
            for (size_t i = 0; i < m_accessors.size() && i < 400; ++i) {
                const Accessor l_accessor = m_accessors[i];
                for (const auto& l_pSource : m_sources) {
                    if (!l_accessor.m_files.empty() && l_accessor.m_files.count(l_pSource->m_sPath) == 0) {
                        continue;
                    }
                    ScanCalls(l_accessor, *l_pSource);
                }
            }
            if (l_nPass > 0 && m_accessors.size() == l_nKnown) {
                break;
            }
        }
        std::sort(m_reads.begin(), m_reads.end(), [](const TwoDARead& a, const TwoDARead& b) {
            return std::tie(a.m_sFile, a.m_nLine) < std::tie(b.m_sFile, b.m_nLine);
        });
        return m_reads;
    }

private:
    // Member names of the rules' table set and the editor's table slots, with the table each holds.
    void FindSymbols()
    {
        static const std::regex s_member(R"re(\{\s*"(\w+)"\s*,\s*&\w+::(m_p\w+))re");
        for (const auto& l_pSource : m_sources) {
            const std::string& c = l_pSource->m_sCode;
            for (std::sregex_iterator it(c.begin(), c.end(), s_member), end; it != end; ++it) {
                m_symbols[(*it)[2].str()] = Lower((*it)[1].str());
            }
        }
        // The editor's slots: enum TTwoDimArrays::Table in order, and kTableNames in the same order.
        std::vector<std::string> l_enum;
        std::vector<std::string> l_names;
        for (const auto& l_pSource : m_sources) {
            const std::string& c = l_pSource->m_sCode;
            size_t p = c.find("enum Table : int {");
            if (p != npos && l_pSource->m_sPath.find("qdttwodimarrays") != npos) {
                const size_t e = c.find('}', p);
                std::stringstream l_list(c.substr(p + 18, e - p - 18));
                std::string l_sItem;
                while (std::getline(l_list, l_sItem, ',')) {
                    l_enum.push_back(Trim(l_sItem));
                }
            }
            p = c.find("kTableNames[TTwoDimArrays::TableCount] = {");
            if (p != npos) {
                for (const std::string& l_s : Literals(c.substr(p, c.find("};", p) - p))) {
                    l_names.push_back(Lower(l_s));
                }
            }
        }
        for (size_t i = 0; i < l_enum.size() && i < l_names.size(); ++i) {
            m_symbols["TTwoDimArrays::" + l_enum[i]] = l_names[i];
        }
    }

    const Accessor* FindWrapper(const std::string& a_sName) const
    {
        for (const Accessor& l_accessor : m_accessors) {
            if (!l_accessor.m_bMethod && l_accessor.m_sName == a_sName) {
                return &l_accessor;
            }
        }
        return nullptr;
    }

    static bool IsDeclarationAt(const std::string& m, size_t a_nNamePos)
    {
        size_t p = SkipSpaceBack(m, a_nNamePos);
        while (p >= 2 && m[p - 1] == ':' && m[p - 2] == ':') {
            p = SkipSpaceBack(m, IdentStartBack(m, p - 2));
        }
        if (p == 0) {
            return true;
        }
        const char c = m[p - 1];
        if (IsIdent(c)) {
            const std::string l_sWord = m.substr(IdentStartBack(m, p), p - IdentStartBack(m, p));
            return !(l_sWord == "return" || l_sWord == "else" || l_sWord == "case" || l_sWord == "throw");
        }
        if (c == '*' || c == '&') {
            const size_t q = SkipSpaceBack(m, p - 1);
            return q > 0 && (IsIdent(m[q - 1]) || m[q - 1] == '>');
        }
        if (c == '>') {
            return !(p >= 2 && m[p - 2] == '-');
        }
        if (c == '~') {
            return true;
        }
        return false;
    }

    void ScanCalls(const Accessor& a_accessor, const Source& a_source)
    {
        const std::string& m = a_source.m_sMask;
        const std::string& l_sName = a_accessor.m_sName;
        for (size_t p = m.find(l_sName); p != npos; p = m.find(l_sName, p + 1)) {
            if ((p > 0 && IsIdent(m[p - 1])) || (p + l_sName.size() < m.size() && IsIdent(m[p + l_sName.size()]))) {
                continue;
            }
            const size_t l_nOpen = SkipSpace(m, p + l_sName.size());
            if (l_nOpen >= m.size() || m[l_nOpen] != '(' || a_source.m_match[l_nOpen] == npos) {
                continue;
            }
            if (a_source.m_sPath == a_accessor.m_sDefinedIn && p == a_accessor.m_nDefinedAt) {
                continue;
            }
            const size_t l_nBefore = SkipSpaceBack(m, p);
            const bool l_bOnObject = (l_nBefore >= 1 && m[l_nBefore - 1] == '.') ||
                                     (l_nBefore >= 2 && m[l_nBefore - 1] == '>' && m[l_nBefore - 2] == '-');
            if (a_accessor.m_bMethod ? !l_bOnObject : (!l_bOnObject && IsDeclarationAt(m, p))) {
                continue;
            }
            const std::vector<std::pair<size_t, size_t>> l_args = SplitArguments(a_source, l_nOpen);
            const Function l_function = EnclosingFunction(a_source, p);
            if (l_function.m_nNamePos == p) {
                continue;
            }
            std::string l_sTable;
            Resolution l_table;
            if (a_accessor.m_bMethod) {
                const size_t l_nObjectEnd = SkipSpaceBack(m, l_nBefore - (m[l_nBefore - 1] == '.' ? 1 : 2));
                const size_t l_nObjectStart = ObjectStart(a_source, l_nObjectEnd);
                l_sTable = Trim(a_source.m_sCode.substr(l_nObjectStart, l_nObjectEnd - l_nObjectStart));
                l_table = ResolveTable(a_source, l_function, p, l_sTable, 0);
            } else if (a_accessor.m_nTableArg >= 0) {
                if (static_cast<size_t>(a_accessor.m_nTableArg) >= l_args.size()) {
                    continue;
                }
                const auto& [b, e] = l_args[static_cast<size_t>(a_accessor.m_nTableArg)];
                l_sTable = Trim(a_source.m_sCode.substr(b, e - b));
                l_table = ResolveTable(a_source, l_function, p, l_sTable, 0);
            } else {
                l_sTable = "(" + a_accessor.m_sName + ")";
                l_table = a_accessor.m_fixedTable;
            }
            std::string l_sColumn;
            Resolution l_column;
            if (a_accessor.m_nColumnArg >= 0) {
                if (static_cast<size_t>(a_accessor.m_nColumnArg) >= l_args.size()) {
                    continue;
                }
                const auto& [b, e] = l_args[static_cast<size_t>(a_accessor.m_nColumnArg)];
                l_sColumn = Trim(a_source.m_sCode.substr(b, e - b));
                l_column = ResolveColumn(a_source, l_function, p, l_sColumn, 0);
            } else {
                l_sColumn = "(" + a_accessor.m_sName + ")";
                l_column = a_accessor.m_fixedColumn;
            }
            if (l_table.m_nParam >= 0 || l_column.m_nParam >= 0) {
                AddWrapper(a_source, l_function, l_table, l_column);
                continue;
            }
            TwoDARead l_read;
            l_read.m_sFile = a_source.m_sPath;
            l_read.m_nLine = a_source.LineOf(p);
            l_read.m_sFunction = l_function.m_sName;
            l_read.m_sTableExpression = l_sTable;
            l_read.m_sColumnExpression = l_sColumn;
            l_read.m_tables = l_table.m_names;
            l_read.m_indirect = l_table.m_indirect;
            l_read.m_columns = l_column.m_names;
            l_read.m_bByIndex = l_column.m_bByIndex;
            if (!l_table.Named() || l_table.m_bByIndex) {
                l_read.m_sUnresolved = "table: " + (l_table.m_sWhy.empty() ? l_sTable : l_table.m_sWhy);
            } else if (!l_column.Named()) {
                l_read.m_sUnresolved = "column: " + (l_column.m_sWhy.empty() ? l_sColumn : l_column.m_sWhy);
            }
            m_reads.push_back(std::move(l_read));
        }
    }

    void AddWrapper(const Source& a_source, const Function& a_function, const Resolution& a_table, const Resolution& a_column)
    {
        Accessor l_wrapper;
        l_wrapper.m_sName = a_function.m_sName;
        // A parameter a lambda captures stays a parameter of the function its calls are made in.
        l_wrapper.m_nTableArg = a_table.m_bOuter ? -1 : a_table.m_nParam;
        if (l_wrapper.m_nTableArg < 0) {
            l_wrapper.m_fixedTable = a_table;
            l_wrapper.m_fixedTable.m_bOuter = false;
        }
        l_wrapper.m_nColumnArg = a_column.m_bOuter ? -1 : a_column.m_nParam;
        if (l_wrapper.m_nColumnArg < 0) {
            l_wrapper.m_fixedColumn = a_column;
            l_wrapper.m_fixedColumn.m_bOuter = false;
        }
        l_wrapper.m_sDefinedIn = a_source.m_sPath;
        l_wrapper.m_nDefinedAt = a_function.m_nNamePos;
        l_wrapper.m_files = CallersOf(a_source, a_function.m_sName);
        std::ostringstream l_key;
        l_key << l_wrapper.m_sName << '|' << l_wrapper.m_sDefinedIn << '|' << l_wrapper.m_nTableArg << '|'
              << l_wrapper.m_nColumnArg << '|';
        for (const std::string& s : l_wrapper.m_fixedTable.m_names) {
            l_key << s << ',';
        }
        for (const std::string& s : l_wrapper.m_fixedTable.m_indirect) {
            l_key << s << ',';
        }
        l_key << '|';
        for (const std::string& s : l_wrapper.m_fixedColumn.m_names) {
            l_key << s << ',';
        }
        l_key << l_wrapper.m_fixedColumn.m_bByIndex << l_wrapper.m_fixedTable.m_sWhy << l_wrapper.m_fixedColumn.m_sWhy << '|'
              << l_wrapper.m_fixedTable.m_nParam << '|' << l_wrapper.m_fixedColumn.m_nParam;
        if (m_wrapperKeys.insert(l_key.str()).second) {
            m_accessors.push_back(l_wrapper);
        }
    }

    // The files whose calls of a function defined in a_source can reach it: the file itself, the
    // headers declaring a function of that name and the files including one of them (or including
    // the file, when it is a header).
    std::set<std::string> CallersOf(const Source& a_source, const std::string& a_sName)
    {
        std::set<std::string> l_headers;
        const std::string l_sOwn = fs::path(a_source.m_sPath).filename().string();
        if (fs::path(a_source.m_sPath).extension() == ".h") {
            l_headers.insert(l_sOwn);
        }
        for (const auto& l_pSource : m_sources) {
            // Only a header of the defining file: its own or one it includes, so that another
            // function of the same name elsewhere does not count.
            const fs::path l_header(l_pSource->m_sPath);
            if (l_header.extension() != ".h" ||
                (a_source.m_includes.count(l_header.filename().string()) == 0 && l_header.filename().string() != l_sOwn)) {
                continue;
            }
            const std::string& m = l_pSource->m_sMask;
            for (size_t p = m.find(a_sName); p != npos; p = m.find(a_sName, p + 1)) {
                if ((p > 0 && IsIdent(m[p - 1])) || IsIdent(m[p + a_sName.size()])) {
                    continue;
                }
                const size_t q = SkipSpace(m, p + a_sName.size());
                if (q < m.size() && m[q] == '(' && IsDeclarationAt(m, p)) {
                    l_headers.insert(fs::path(l_pSource->m_sPath).filename().string());
                    break;
                }
            }
        }
        std::set<std::string> l_files = {a_source.m_sPath};
        for (const auto& l_pSource : m_sources) {
            const std::string l_sBase = fs::path(l_pSource->m_sPath).filename().string();
            if (l_headers.count(l_sBase) != 0) {
                l_files.insert(l_pSource->m_sPath);
                continue;
            }
            for (const std::string& h : l_headers) {
                if (l_pSource->m_includes.count(h) != 0) {
                    l_files.insert(l_pSource->m_sPath);
                    break;
                }
            }
        }
        return l_files;
    }

    // The start of the postfix expression ending at a_nEnd: names joined by ".", "->" or "::",
    // calls and subscripts.
    static size_t ObjectStart(const Source& a_source, size_t a_nEnd)
    {
        const std::string& m = a_source.m_sMask;
        size_t p = a_nEnd;
        for (;;) {
            p = SkipSpaceBack(m, p);
            if (p > 0 && (m[p - 1] == ')' || m[p - 1] == ']') && a_source.m_match[p - 1] != npos) {
                p = a_source.m_match[p - 1];
                continue;
            }
            if (p > 0 && IsIdent(m[p - 1])) {
                p = IdentStartBack(m, p);
                const size_t q = SkipSpaceBack(m, p);
                if (q >= 1 && m[q - 1] == '.') {
                    p = q - 1;
                    continue;
                }
                if (q >= 2 && ((m[q - 1] == '>' && m[q - 2] == '-') || (m[q - 1] == ':' && m[q - 2] == ':'))) {
                    p = q - 2;
                    continue;
                }
                const size_t l_nDeref = q;
                if (l_nDeref >= 1 && m[l_nDeref - 1] == '*') {
                    const size_t r = SkipSpaceBack(m, l_nDeref - 1);
                    if (r == 0 || !IsIdent(m[r - 1])) {
                        p = l_nDeref - 1;
                    }
                }
                return p;
            }
            return p;
        }
    }

    // The expression's text with its outer "&", "*", brackets, ".get()" and casts taken off.
    static std::string Unwrap(std::string a_s)
    {
        for (;;) {
            a_s = Trim(a_s);
            if (!a_s.empty() && (a_s[0] == '&' || a_s[0] == '*')) {
                a_s.erase(0, 1);
                continue;
            }
            if (a_s.size() > 6 && a_s.compare(a_s.size() - 6, 6, ".get()") == 0) {
                a_s.resize(a_s.size() - 6);
                continue;
            }
            if (a_s.size() > 7 && a_s.compare(a_s.size() - 7, 7, ".CStr()") == 0) {
                a_s.resize(a_s.size() - 7);
                continue;
            }
            if (a_s.size() >= 2 && a_s.front() == '(' && a_s.back() == ')') {
                Source l_s;
                Prepare(l_s, a_s);
                if (l_s.m_match[0] == a_s.size() - 1) {
                    a_s = a_s.substr(1, a_s.size() - 2);
                    continue;
                }
            }
            for (const char* l_pWrap : {"CTavString(", "CResRef(", "std::move(", "static_cast<const C2DA*>(", "std::string("}) {
                const std::string l_sWrap = l_pWrap;
                if (a_s.size() > l_sWrap.size() && a_s.compare(0, l_sWrap.size(), l_sWrap) == 0 && a_s.back() == ')') {
                    Source l_s;
                    Prepare(l_s, a_s);
                    if (l_s.m_match[l_sWrap.size() - 1] == a_s.size() - 1) {
                        a_s = a_s.substr(l_sWrap.size(), a_s.size() - l_sWrap.size() - 1);
                        goto again;
                    }
                }
            }
            return a_s;
        again:;
        }
    }

    Resolution ResolveTable(const Source& a_source, const Function& a_function, size_t a_nPos, const std::string& a_sExpr,
                            int a_nDepth)
    {
        if (a_nDepth > kMaxDepth) {
            return Resolution::Why("too deep: " + a_sExpr);
        }
        const std::string e = Unwrap(a_sExpr);
        Resolution l_r;
        if (e.find("GetIPRPCostTable(") != npos) {
            l_r.m_indirect.insert("iprp_costtable.name");
            return l_r;
        }
        if (e.size() >= 2 && e.front() == '"' && e.back() == '"' && e.find('"', 1) == e.size() - 1) {
            l_r.m_names.insert(Lower(e.substr(1, e.size() - 2)));
            return l_r;
        }
        Source l_s;
        Prepare(l_s, e);
        for (size_t i = 0; i < l_s.m_sMask.size(); ++i) {
            if (!IsIdent(l_s.m_sMask[i]) || (i > 0 && IsIdent(l_s.m_sMask[i - 1]))) {
                continue;
            }
            size_t j = i;
            while (j < l_s.m_sMask.size() && IsIdent(l_s.m_sMask[j])) {
                ++j;
            }
            std::string l_sWord = l_s.m_sMask.substr(i, j - i);
            if (l_sWord == "TTwoDimArrays" && e.compare(j, 2, "::") == 0) {
                size_t k = j + 2;
                while (k < e.size() && IsIdent(e[k])) {
                    ++k;
                }
                l_sWord = e.substr(i, k - i);
            }
            const auto it = m_symbols.find(l_sWord);
            if (it != m_symbols.end()) {
                l_r.m_names.insert(it->second);
            }
        }
        if (!l_r.m_names.empty()) {
            return l_r;
        }
        for (const char* l_pMaker : {"CResRef(", "GetCached2DA(", "Load(", "LoadTable(", "C2DA("}) {
            const size_t p = l_s.m_sMask.find(l_pMaker);
            if (p == npos || (p > 0 && IsIdent(l_s.m_sMask[p - 1]))) {
                continue;
            }
            const size_t l_nOpen = p + std::string(l_pMaker).size() - 1;
            const auto l_args = SplitArguments(l_s, l_nOpen);
            if (!l_args.empty()) {
                return ResolveName(a_source, a_function, a_nPos, e.substr(l_args[0].first, l_args[0].second - l_args[0].first), a_nDepth + 1);
            }
        }
        // A choice: every table either side names ("x != nullptr ? x->m_pA.get() : nullptr").
        for (size_t i = 0; i < l_s.m_sMask.size(); ++i) {
            const char c = l_s.m_sMask[i];
            if ((c == '(' || c == '[' || c == '{') && l_s.m_match[i] != npos) {
                i = l_s.m_match[i];
            } else if (c == '?') {
                size_t l_nColon = i + 1;
                int l_nDepth = 0;
                for (; l_nColon < e.size(); ++l_nColon) {
                    const char d = l_s.m_sMask[l_nColon];
                    l_nDepth += d == '?' ? 1 : 0;
                    if (d == ':' && (l_nColon + 1 >= e.size() || l_s.m_sMask[l_nColon + 1] != ':') && l_s.m_sMask[l_nColon - 1] != ':') {
                        if (l_nDepth-- == 0) {
                            break;
                        }
                    }
                }
                Resolution l_all;
                for (const std::string& l_sSide : {e.substr(i + 1, l_nColon - i - 1), l_nColon < e.size() ? e.substr(l_nColon + 1) : std::string()}) {
                    if (Trim(l_sSide) == "nullptr" || Trim(l_sSide).empty()) {
                        continue;
                    }
                    Resolution l_side = ResolveTable(a_source, a_function, a_nPos, l_sSide, a_nDepth + 1);
                    if (!l_side.Named()) {
                        return l_side;
                    }
                    l_all.m_names.insert(l_side.m_names.begin(), l_side.m_names.end());
                    l_all.m_indirect.insert(l_side.m_indirect.begin(), l_side.m_indirect.end());
                }
                return l_all;
            }
        }
        // A member chosen by a pointer to member ("(l_pTables->*a_pMember).get()").
        const size_t l_nPointer = l_s.m_sMask.find("->*");
        if (l_nPointer != npos) {
            size_t j = SkipSpace(e, l_nPointer + 3);
            size_t k = j;
            while (k < e.size() && IsIdent(e[k])) {
                ++k;
            }
            return ResolveIdent(a_source, a_function, a_nPos, e.substr(j, k - j), Kind::Table, a_nDepth + 1);
        }
        if (IsIdentifier(e)) {
            return ResolveIdent(a_source, a_function, a_nPos, e, Kind::Table, a_nDepth + 1);
        }
        // A call of a function of this file that returns the table.
        if (!e.empty() && e.back() == ')' && l_s.m_match[e.size() - 1] != npos) {
            const size_t l_nOpen = l_s.m_match[e.size() - 1];
            const size_t l_nEnd = SkipSpaceBack(l_s.m_sMask, l_nOpen);
            const std::string l_sCallee = e.substr(IdentStartBack(l_s.m_sMask, l_nEnd), l_nEnd - IdentStartBack(l_s.m_sMask, l_nEnd));
            if (!l_sCallee.empty()) {
                Resolution l_returned = ResolveReturns(a_source, l_sCallee, a_nDepth + 1);
                if (l_returned.m_nParam >= 0) {
                    // The function makes its table from an argument: follow the argument here.
                    const auto l_args = SplitArguments(l_s, l_nOpen);
                    if (static_cast<size_t>(l_returned.m_nParam) < l_args.size()) {
                        const auto& [b, x] = l_args[static_cast<size_t>(l_returned.m_nParam)];
                        return ResolveTable(a_source, a_function, a_nPos, e.substr(b, x - b), a_nDepth + 1);
                    }
                }
                if (l_returned.Named()) {
                    return l_returned;
                }
                return Resolution::Why("table from " + l_sCallee + "(): " + l_returned.m_sWhy);
            }
        }
        // The element of an array of tables, or a choice between tables.
        return Resolution::Why("table expression '" + e + "'");
    }

    // The tables a function of that name returns: its definition in this file, else in the file of
    // a header this one includes. A table made from one of its parameters answers that parameter.
    Resolution ResolveReturns(const Source& a_source, const std::string& a_sFunction, int a_nDepth)
    {
        const auto it = m_definitions.find(a_sFunction);
        if (it == m_definitions.end()) {
            return Resolution::Why("no definition of " + a_sFunction);
        }
        // The definition in this file, else in the file of a header this one includes, else the
        // only one there is.
        const std::pair<const Source*, size_t>* l_pChosen = nullptr;
        for (const auto& l_definition : it->second) {
            if (l_definition.first == &a_source) {
                l_pChosen = &l_definition;
                break;
            }
        }
        for (const auto& l_definition : it->second) {
            const fs::path l_path(l_definition.first->m_sPath);
            if (l_pChosen == nullptr && a_source.m_includes.count(l_path.stem().string() + ".h") != 0) {
                l_pChosen = &l_definition;
            }
        }
        if (l_pChosen == nullptr && it->second.size() == 1) {
            l_pChosen = &it->second.front();
        }
        if (l_pChosen == nullptr) {
            return Resolution::Why("no definition of " + a_sFunction + " here");
        }
        const Source& l_source = *l_pChosen->first;
        const std::string& m = l_source.m_sMask;
        const size_t o = l_pChosen->second;
        const size_t c = l_source.m_match[o];
        Function l_function;
        FunctionOfBrace(l_source, o, l_function);
        Resolution l_all;
        for (size_t p = m.find("return", o); p != npos && p < c; p = m.find("return", p + 1)) {
            if (IsIdent(m[p - 1]) || IsIdent(m[p + 6])) {
                continue;
            }
            const size_t l_nEnd = m.find(';', p);
            const std::string l_sReturned = Trim(l_source.m_sCode.substr(p + 6, l_nEnd - p - 6));
            if (l_sReturned == "nullptr" || l_sReturned.empty()) {
                continue;
            }
            Resolution l_r = ResolveTable(l_source, l_function, p, l_sReturned, a_nDepth + 1);
            if (l_r.m_nParam >= 0) {
                return l_r;
            }
            l_all.m_names.insert(l_r.m_names.begin(), l_r.m_names.end());
            l_all.m_indirect.insert(l_r.m_indirect.begin(), l_r.m_indirect.end());
            if (!l_r.Named() && l_all.m_sWhy.empty()) {
                l_all.m_sWhy = l_r.m_sWhy.empty() ? "returns " + l_sReturned : l_r.m_sWhy;
            }
        }
        if (!l_all.m_sWhy.empty()) {
            l_all.m_names.clear();
            l_all.m_indirect.clear();
        } else if (!l_all.Named()) {
            l_all.m_sWhy = "no return of a table";
        }
        return l_all;
    }

    Resolution ResolveName(const Source& a_source, const Function& a_function, size_t a_nPos, const std::string& a_sExpr, int a_nDepth)
    {
        const std::string e = Unwrap(a_sExpr);
        Resolution l_r;
        for (const std::string& l_s : Literals(e)) {
            l_r.m_names.insert(Lower(l_s));
        }
        if (!l_r.m_names.empty()) {
            return l_r;
        }
        if (IsIdentifier(e)) {
            return ResolveIdent(a_source, a_function, a_nPos, e, Kind::Name, a_nDepth + 1);
        }
        const size_t l_nBracket = e.find('[');
        if (l_nBracket != npos && IsIdentifier(e.substr(0, l_nBracket))) {
            return ArrayLiterals(a_source, e.substr(0, l_nBracket));
        }
        return Resolution::Why("table name '" + e + "'");
    }

    Resolution ResolveColumn(const Source& a_source, const Function& a_function, size_t a_nPos, const std::string& a_sExpr, int a_nDepth)
    {
        if (a_nDepth > kMaxDepth) {
            return Resolution::Why("too deep: " + a_sExpr);
        }
        const std::string e = Unwrap(a_sExpr);
        Resolution l_r;
        for (const std::string& l_s : Literals(e)) {
            l_r.m_names.insert(Lower(l_s));
        }
        if (!l_r.m_names.empty()) {
            Source l_s;
            Prepare(l_s, e);
            if (l_s.m_sMask.find('+') != npos) {
                return Resolution::Why("a column name composed at run time ('" + e + "')");
            }
            return l_r;
        }
        if (!e.empty() && std::isdigit(static_cast<unsigned char>(e[0])) != 0) {
            l_r.m_bByIndex = true;
            return l_r;
        }
        if (IsIdentifier(e)) {
            return ResolveIdent(a_source, a_function, a_nPos, e, Kind::Column, a_nDepth + 1);
        }
        const size_t l_nBracket = e.find('[');
        if (l_nBracket != npos && IsIdentifier(e.substr(0, l_nBracket))) {
            return ArrayLiterals(a_source, e.substr(0, l_nBracket));
        }
        if (e.find_first_of("+-") != npos && e.find('"') == npos) {
            l_r.m_bByIndex = true;  // a column number computed from another
            return l_r;
        }
        return Resolution::Why("column expression '" + e + "'");
    }

    // The literals of an array "name[...] = {...}" of this file.
    static Resolution ArrayLiterals(const Source& a_source, const std::string& a_sArray)
    {
        static std::map<std::string, std::regex> s_cache;
        const std::regex l_pattern("\\b" + a_sArray + R"(\s*\[[^\]]*\]\s*=\s*\{)");
        std::smatch l_match;
        if (!std::regex_search(a_source.m_sCode, l_match, l_pattern)) {
            return Resolution::Why("array " + a_sArray + " not found");
        }
        const size_t l_nOpen = static_cast<size_t>(l_match.position(0) + l_match.length(0) - 1);
        const size_t l_nClose = a_source.m_match[l_nOpen];
        Resolution l_r;
        for (const std::string& l_s : Literals(a_source.m_sCode.substr(l_nOpen, l_nClose - l_nOpen))) {
            l_r.m_names.insert(Lower(l_s));
        }
        if (l_r.m_names.empty()) {
            l_r.m_sWhy = "array " + a_sArray + " holds no texts";
        }
        return l_r;
    }

    Resolution ResolveBound(const Source& a_source, const Function& a_function, size_t a_nPos, const std::string& a_sExpr,
                            Kind a_eKind, int a_nDepth)
    {
        switch (a_eKind) {
        case Kind::Table: return ResolveTable(a_source, a_function, a_nPos, a_sExpr, a_nDepth);
        case Kind::Name: return ResolveName(a_source, a_function, a_nPos, a_sExpr, a_nDepth);
        case Kind::Column: return ResolveColumn(a_source, a_function, a_nPos, a_sExpr, a_nDepth);
        }
        return Resolution();
    }

    // The last binding of a name in [a_nFrom, a_nTo): "x = ...;", "x{...}", "x(...)", or x as the
    // text output of a lookup (a table named by a column of another). True when one was found.
    bool FindBinding(const Source& a_source, size_t a_nFrom, size_t a_nTo, const std::string& a_sName, Kind a_eKind,
                     int a_nDepth, Resolution& r_result)
    {
        const std::string& m = a_source.m_sMask;
        size_t l_nBest = npos;
        size_t l_nExprStart = 0;
        size_t l_nExprEnd = 0;
        bool l_bOutput = false;
        size_t l_nOutputCall = 0;
        for (size_t p = m.find(a_sName, a_nFrom); p != npos && p < a_nTo; p = m.find(a_sName, p + 1)) {
            if ((p > 0 && IsIdent(m[p - 1])) || IsIdent(m[p + a_sName.size()])) {
                continue;
            }
            const size_t l_nBefore = SkipSpaceBack(m, p);
            if (l_nBefore > 0 && (m[l_nBefore - 1] == '.' || (m[l_nBefore - 1] == '>' && l_nBefore > 1 && m[l_nBefore - 2] == '-'))) {
                continue;
            }
            const size_t q = SkipSpace(m, p + a_sName.size());
            if (q >= m.size()) {
                continue;
            }
            if (m[q] == '=' && m[q + 1] != '=') {
                size_t l_nEnd = q + 1;
                while (l_nEnd < m.size() && m[l_nEnd] != ';' && m[l_nEnd] != '}' && m[l_nEnd] != ')') {
                    if ((m[l_nEnd] == '(' || m[l_nEnd] == '{' || m[l_nEnd] == '[') && a_source.m_match[l_nEnd] != npos) {
                        l_nEnd = a_source.m_match[l_nEnd];
                    }
                    if (m[l_nEnd] == ',' ) {
                        break;
                    }
                    ++l_nEnd;
                }
                l_nBest = p;
                l_nExprStart = q + 1;
                l_nExprEnd = l_nEnd;
                l_bOutput = false;
            } else if ((m[q] == '{' || m[q] == '(') && a_source.m_match[q] != npos && l_nBefore > 0 &&
                       (IsIdent(m[l_nBefore - 1]) || m[l_nBefore - 1] == '*' || m[l_nBefore - 1] == '&' || m[l_nBefore - 1] == '>' ||
                        m[l_nBefore - 1] == ',' || m[l_nBefore - 1] == ':')) {
                // A declaration "C2DA x{...}" or a constructor's initializer "m_x(...)".
                l_nBest = p;
                l_nExprStart = q + 1;
                l_nExprEnd = a_source.m_match[q];
                l_bOutput = false;
            } else if (m[q] == ')' && l_nBefore > 0 && m[l_nBefore - 1] == ',') {
                const size_t l_nOpen = a_source.m_match[q];
                const size_t l_nCalleeEnd = SkipSpaceBack(m, l_nOpen);
                const std::string l_sCallee = m.substr(IdentStartBack(m, l_nCalleeEnd), l_nCalleeEnd - IdentStartBack(m, l_nCalleeEnd));
                if (l_sCallee == "GetCTavStringEntry" || FindWrapper(l_sCallee) != nullptr) {
                    l_nBest = p;
                    l_bOutput = true;
                    l_nOutputCall = l_nOpen;
                }
            }
        }
        if (l_nBest == npos) {
            return false;
        }
        const Function l_function = EnclosingFunction(a_source, l_nBest);
        if (!l_bOutput) {
            r_result = ResolveBound(a_source, l_function, l_nBest, a_source.m_sCode.substr(l_nExprStart, l_nExprEnd - l_nExprStart),
                                    a_eKind, a_nDepth + 1);
            return true;
        }
        // The name of a table read from a column of another table.
        const auto l_args = SplitArguments(a_source, l_nOutputCall);
        const size_t l_nCalleeEnd = SkipSpaceBack(m, l_nOutputCall);
        const size_t l_nCalleeStart = IdentStartBack(m, l_nCalleeEnd);
        Resolution l_table;
        Resolution l_column;
        if (m.substr(l_nCalleeStart, l_nCalleeEnd - l_nCalleeStart) == "GetCTavStringEntry" && l_args.size() == 3) {
            const size_t l_nObjectEnd = SkipSpaceBack(m, SkipSpaceBack(m, l_nCalleeStart) - (m[SkipSpaceBack(m, l_nCalleeStart) - 1] == '.' ? 1 : 2));
            const size_t l_nObjectStart = ObjectStart(a_source, l_nObjectEnd);
            l_table = ResolveTable(a_source, l_function, l_nBest, a_source.m_sCode.substr(l_nObjectStart, l_nObjectEnd - l_nObjectStart), a_nDepth + 1);
            l_column = ResolveColumn(a_source, l_function, l_nBest, a_source.m_sCode.substr(l_args[1].first, l_args[1].second - l_args[1].first), a_nDepth + 1);
        } else if (const Accessor* l_pWrapper = FindWrapper(m.substr(l_nCalleeStart, l_nCalleeEnd - l_nCalleeStart))) {
            const auto l_arg = [&](int a_nIndex) {
                return a_nIndex >= 0 && static_cast<size_t>(a_nIndex) < l_args.size()
                           ? a_source.m_sCode.substr(l_args[static_cast<size_t>(a_nIndex)].first,
                                                     l_args[static_cast<size_t>(a_nIndex)].second - l_args[static_cast<size_t>(a_nIndex)].first)
                           : std::string();
            };
            l_table = l_pWrapper->m_nTableArg >= 0 ? ResolveTable(a_source, l_function, l_nBest, l_arg(l_pWrapper->m_nTableArg), a_nDepth + 1)
                                                   : l_pWrapper->m_fixedTable;
            l_column = l_pWrapper->m_nColumnArg >= 0 ? ResolveColumn(a_source, l_function, l_nBest, l_arg(l_pWrapper->m_nColumnArg), a_nDepth + 1)
                                                     : l_pWrapper->m_fixedColumn;
        }
        if (l_table.m_names.empty() || l_column.m_names.empty()) {
            r_result = Resolution::Why("a table named by a cell of a table not followed");
            return true;
        }
        Resolution l_r;
        for (const std::string& t : l_table.m_names) {
            for (const std::string& c : l_column.m_names) {
                l_r.m_indirect.insert(t + "." + c);
            }
        }
        if (a_eKind == Kind::Column) {
            r_result = Resolution::Why("a column named by a cell of " + *l_r.m_indirect.begin());
            return true;
        }
        r_result = l_r;
        return true;
    }

    Resolution ResolveIdent(const Source& a_source, const Function& a_function, size_t a_nPos, const std::string& a_sName,
                            Kind a_eKind, int a_nDepth)
    {
        if (a_nDepth > kMaxDepth) {
            return Resolution::Why("too deep: " + a_sName);
        }
        if (a_eKind == Kind::Table) {
            const auto it = m_symbols.find(a_sName);
            if (it != m_symbols.end()) {
                Resolution l_r;
                l_r.m_names.insert(it->second);
                return l_r;
            }
        }
        for (size_t i = 0; i < a_function.m_params.size(); ++i) {
            if (a_function.m_params[i] == a_sName) {
                Resolution l_r;
                l_r.m_nParam = static_cast<int>(i);
                return l_r;
            }
        }
        Resolution l_r;
        if (a_function.m_nNamePos != npos &&
            FindBinding(a_source, a_function.m_nBodyOpen, a_nPos, a_sName, a_eKind, a_nDepth, l_r)) {
            return l_r;
        }
        if (a_function.m_bLambda) {
            // A name the lambda captures: look in the function around it.
            const Function l_outer = EnclosingFunction(a_source, a_function.m_nNamePos);
            Resolution l_captured = ResolveIdent(a_source, l_outer, a_function.m_nNamePos, a_sName, a_eKind, a_nDepth + 1);
            l_captured.m_bOuter = l_captured.m_nParam >= 0;
            return l_captured;
        }
        // A constant or member of this file, then a member bound in another file of the folder.
        if (FindBinding(a_source, 0, a_source.m_sMask.size(), a_sName, a_eKind, a_nDepth, l_r) && (l_r.Named() || a_sName.rfind("m_", 0) != 0)) {
            return l_r;
        }
        if (a_sName.rfind("m_", 0) == 0) {
            const fs::path l_folder = fs::path(a_source.m_sPath).parent_path();
            for (const auto& l_pSource : m_sources) {
                if (l_pSource.get() == &a_source || fs::path(l_pSource->m_sPath).parent_path() != l_folder) {
                    continue;
                }
                Resolution l_other;
                if (FindBinding(*l_pSource, 0, l_pSource->m_sMask.size(), a_sName, a_eKind, a_nDepth, l_other) && l_other.Named()) {
                    return l_other;
                }
            }
        }
        return Resolution::Why("no binding of " + a_sName + (l_r.m_sWhy.empty() ? "" : " (" + l_r.m_sWhy + ")"));
    }

    std::vector<std::unique_ptr<Source>> m_sources;
    std::map<std::string, std::string> m_symbols;
    std::map<std::string, std::vector<std::pair<const Source*, size_t>>> m_definitions;
    std::vector<Accessor> m_accessors;
    std::set<std::string> m_wrapperKeys;
    std::vector<TwoDARead> m_reads;
};

}  // namespace

std::vector<TwoDARead> ScanTwoDAReadsInTexts(const std::vector<SourceText>& a_sources)
{
    Scanner l_scanner(a_sources);
    return l_scanner.Run();
}

std::vector<TwoDARead> ScanTwoDAReads(const std::string& a_sRoot, const std::vector<std::string>& a_folders)
{
    std::vector<SourceText> l_texts;
    for (const std::string& l_sFolder : a_folders) {
        std::error_code l_error;
        for (fs::recursive_directory_iterator it(fs::path(a_sRoot) / l_sFolder, l_error), end; it != end; it.increment(l_error)) {
            if (l_error) {
                break;
            }
            const fs::path& l_path = it->path();
            if (it->is_directory() && l_path.filename() == "tests") {
                it.disable_recursion_pending();
                continue;
            }
            const std::string l_sExtension = l_path.extension().string();
            if (!it->is_regular_file() || (l_sExtension != ".cpp" && l_sExtension != ".h")) {
                continue;
            }
            std::ifstream l_in(l_path, std::ios::binary);
            std::ostringstream l_text;
            l_text << l_in.rdbuf();
            l_texts.push_back({fs::relative(l_path, a_sRoot).generic_string(), l_text.str()});
        }
    }
    std::sort(l_texts.begin(), l_texts.end(), [](const SourceText& a, const SourceText& b) { return a.m_sPath < b.m_sPath; });
    return ScanTwoDAReadsInTexts(l_texts);
}

}  // namespace qdv::test
