/*
 * Reads C++ sources as plain text, without compiling them, and collects the resource names and
 * talk-table numbers they pass to loading functions. The Census class does this in passes over one
 * shared list of sources: it first records definitions and loader parameters from the whole tree,
 * then resolves call arguments back to literals, so a call can be read before the file that
 * declares its loader. The resulting names carry a place and go on to functions that compare them
 * with an installation, with .needs lists or with the rules' tables. The rest reads the data side,
 * namely 2DA tables, GFF texts, scripts and text lists, with the same bracket and literal helpers,
 * so that numbers used twice can be found.
 */
#include "qddemobuild/democensus.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <tuple>
#include <utility>

#include "platform/path.h"
#include "qddemobuild/gfftext.h"
#include "tavbase/resref.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/twoda.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"

namespace qdv::demobuild {
namespace democensus_cpp {

namespace fs = std::filesystem;

// Names that the client builds at run time from a pattern and a value it only knows then are not
// seen by the census and not checked: the mouse pointers gui_mp_<row>u / d (from the pointer
// table), portraits po_<name><size>, item, spell and feat icons (from 2DA rows), and the sheets'
// rows (from the class, race and skill tables). The few literal names below are not the
// installation's either, and are left out.
const std::set<std::pair<std::string, std::string>> kRunTimeNames = {
    // The pictures a saved game's own folder holds, which the load panel shows.
    {"texture", "portrait"},
    {"texture", "screen"},
};

// Inside the census a name carries this enum. Results handed out carry the word from KindName
// instead, so a new kind needs a word there and a branch in InstallationReader::Has.
enum class Kind { kLayout, kModel, kFont, kTexture, kGff, kText };

// The words returned here are a contract: InstallationReader::Has compares against them, and
// MissingFromNeeds matches them with the first word of a .needs line.
const char* KindName(Kind a_kind)
{
    switch (a_kind) {
    case Kind::kLayout: return "layout";
    case Kind::kModel: return "model";
    case Kind::kFont: return "font";
    case Kind::kTexture: return "texture";
    case Kind::kGff: return "gff";
    case Kind::kText: return "text";
    }
    // Reached only by a value outside the enum; the switch covers the named ones.
    return "?";
}

// One source file held in memory. Its index in Census::m_sources serves as the file's identity in
// Def, Loader and Found, and offsets count characters of the text field.
struct Source {
    std::string path;  // below the source root, '/' separated
    std::string stem;  // file name without extension: a header and its source share it
    std::string top;   // the first folder of the path: the program or library it belongs to
    bool gui = false;  // below client/gui
    // Below client/world or client/visuals: their objects' LoadModel loads world models.
    bool world = false;
    std::string text;  // comments blanked, line ends kept
    // The offset just after each line end, ascending. The first line's start at 0 is not stored,
    // which is why LineOf adds 1.
    std::vector<size_t> lineStarts;

    int LineOf(size_t a_nOffset) const
    {
        return 1 + static_cast<int>(std::upper_bound(lineStarts.begin(), lineStarts.end(), a_nOffset) - lineStarts.begin());
    }
};

// One assignment, or one range-for variable, found for a name. Scopes are not tracked, so a name
// may own many of these and Lookup picks the ones that fit a place.
struct Def {
    size_t file = 0;
    size_t begin = 0;  // the expression after '='
    // One past the expression's last character. The expression is kept as offsets, not as a copy,
    // so that a literal inside it can still be given its line.
    size_t end = 0;
    size_t at = 0;     // the name's offset
    std::string type;  // the word before the name (a table's element type)
    bool table = false;
    int dimensions = 0;  // of a table: kTable[3][3] has two
    std::string aliasOf;  // a range-for variable: the table it walks
};

// One parameter of a function or constructor through which a resource name or text number passes.
// A function with two such parameters gets two entries under its name.
struct Loader {
    // Position of the argument, counted from 0.
    size_t index = 0;
    Kind kind = Kind::kText;
    // Only calls in the GUI's own code count (the engine's loader also loads the world's models).
    bool guiCallsOnly = false;
    // The source that declares it (npos for the seeds): a program's loader is seen by that program
    // and, when declared in a shared library, by all.
    size_t file = std::string::npos;
};

// A literal the census has reached. File and offset are those of the literal, so a name that comes
// through a constant is reported where the constant is defined, not where the call stands.
struct Found {
    Kind kind;
    std::string name;
    size_t file;
    size_t offset;
};

// Digits count too, so code looking for the start of a name has to rule out a leading digit
// itself. The cast is needed because the ctype functions are undefined for a negative char.
bool IsIdent(char a_c)
{
    return std::isalnum(static_cast<unsigned char>(a_c)) != 0 || a_c == '_';
}

bool IsSpace(char a_c)
{
    return std::isspace(static_cast<unsigned char>(a_c)) != 0;
}

// Works byte by byte on its own copy. It is used for keys and comparisons; Run keeps the spelling
// found in the source for its output.
std::string Lower(std::string a_s)
{
    for (char& r_c : a_s) {
        r_c = static_cast<char>(std::tolower(static_cast<unsigned char>(r_c)));
    }
    return a_s;
}

// Blanks comments (keeping line ends) and leaves literals as they are.
std::string StripComments(const std::string& a_sText)
{
    // The copy keeps its length, since comment characters become blanks rather than being removed.
    // Offsets into the result therefore fit the file's own lines.
    std::string l_s = a_sText;
    const size_t l_n = l_s.size();
    size_t i = 0;
    while (i < l_n) {
        const char c = l_s[i];
        if (c == '/' && i + 1 < l_n && l_s[i + 1] == '/') {
            while (i < l_n && l_s[i] != '\n') {
                l_s[i++] = ' ';
            }
        } else if (c == '/' && i + 1 < l_n && l_s[i + 1] == '*') {
            l_s[i++] = ' ';
            l_s[i++] = ' ';
            while (i < l_n && !(l_s[i] == '*' && i + 1 < l_n && l_s[i + 1] == '/')) {
                if (l_s[i] != '\n') {
                    l_s[i] = ' ';
                }
                ++i;
            }
            // Blanks the closing star and slash. The bound matters for a comment that runs to the
            // end of the text, where there is no closer left.
            for (int k = 0; k < 2 && i < l_n; ++k) {
                l_s[i++] = ' ';
            }
        } else if (c == 'R' && i + 1 < l_n && l_s[i + 1] == '"' && (i == 0 || !IsIdent(l_s[i - 1]))) {
            // A raw literal: skip to its closing delimiter.
            const size_t l_nOpen = l_s.find('(', i + 2);
            if (l_nOpen == std::string::npos) {
                break;
            }
            // Rebuilds the closer from the delimiter between the quote and the bracket: for
            // R"x(a)x" the delimiter is x and the closer is )x". Quotes and comment marks before
            // it are skipped as content.
            const std::string l_sClose = ")" + l_s.substr(i + 2, l_nOpen - i - 2) + "\"";
            const size_t l_nEnd = l_s.find(l_sClose, l_nOpen);
            i = l_nEnd == std::string::npos ? l_n : l_nEnd + l_sClose.size();
        } else if (c == '"' || (c == '\'' && (i == 0 || !std::isxdigit(static_cast<unsigned char>(l_s[i - 1]))))) {
            // A literal (a quote after a hex digit is a digit separator).
            ++i;
            // Stops at a line end as well as at the quote, so an unclosed quote hides no more than
            // the rest of its line.
            while (i < l_n && l_s[i] != c && l_s[i] != '\n') {
                // A backslash takes the next character with it, so an escaped quote does not end
                // the literal.
                i += l_s[i] == '\\' ? 2 : 1;
            }
            ++i;
        } else {
            ++i;
        }
    }
    return l_s;
}

// The offset after the bracket closing the one at a_nOpen; npos when it never closes.
size_t SkipBracket(const std::string& a_s, size_t a_nOpen, size_t a_nLimit)
{
    // Counts depth for the three bracket kinds together and steps over literals, so a bracket in a
    // string is not counted. Callers often compare the result with the end of a range to learn
    // whether one pair wraps all of it: "(a)+(b)" gives 3, not 7, so its outer characters are not
    // a pair.
    int l_nDepth = 0;
    for (size_t i = a_nOpen; i < a_nLimit; ++i) {
        const char c = a_s[i];
        if (c == '"' || c == '\'') {
            for (++i; i < a_nLimit && a_s[i] != c && a_s[i] != '\n'; ++i) {
                if (a_s[i] == '\\') {
                    ++i;
                }
            }
        } else if (c == '(' || c == '[' || c == '{') {
            ++l_nDepth;
        } else if (c == ')' || c == ']' || c == '}') {
            if (--l_nDepth == 0) {
                return i + 1;
            }
            // A closer came before an opener, so the start was not at a bracket and there is
            // nothing to match.
            if (l_nDepth < 0) {
                return std::string::npos;
            }
        }
    }
    return std::string::npos;
}

using Range = std::pair<size_t, size_t>;

// Ranges are half open. A range of blanks ends up with first equal to second, which is how callers
// recognise an empty part.
Range Trim(const std::string& a_s, Range a_r)
{
    while (a_r.first < a_r.second && IsSpace(a_s[a_r.first])) {
        ++a_r.first;
    }
    while (a_r.second > a_r.first && IsSpace(a_s[a_r.second - 1])) {
        --a_r.second;
    }
    return a_r;
}

// Splits at the separator where no bracket or literal is open.
std::vector<Range> SplitTop(const std::string& a_s, Range a_r, char a_sep)
{
    // The parts are offsets into the same string, trimmed. Callers can pass them straight on to
    // Resolve and still find the line.
    std::vector<Range> l_parts;
    int l_nDepth = 0;
    size_t l_nStart = a_r.first;
    for (size_t i = a_r.first; i < a_r.second; ++i) {
        const char c = a_s[i];
        if (c == '"' || c == '\'') {
            for (++i; i < a_r.second && a_s[i] != c && a_s[i] != '\n'; ++i) {
                if (a_s[i] == '\\') {
                    ++i;
                }
            }
        } else if (c == '(' || c == '[' || c == '{') {
            ++l_nDepth;
        } else if (c == ')' || c == ']' || c == '}') {
            --l_nDepth;
        } else if (c == a_sep && l_nDepth == 0) {
            // Empty parts in the middle are kept, because a part's position is used as an argument
            // or member index.
            l_parts.emplace_back(Trim(a_s, {l_nStart, i}));
            l_nStart = i + 1;
        }
    }
    const Range l_last = Trim(a_s, {l_nStart, a_r.second});
    // A blank range gives no parts, so "f()" has no arguments. After a separator the last part is
    // added even when blank: "a, b," gives three parts, the third empty, and callers have to
    // expect that.
    if (l_last.first < l_last.second || !l_parts.empty()) {
        l_parts.push_back(l_last);
    }
    return l_parts;
}

// The top-level '?' and its ':' of a conditional expression; false when there is none.
bool FindTernary(const std::string& a_s, Range a_r, size_t& r_nQuestion, size_t& r_nColon)
{
    // Nested conditionals are paired by counting. In "a ? b ? 1 : 2 : 3" the second question mark
    // raises the count, the first colon lowers it again, and the second colon is the one returned.
    int l_nDepth = 0;
    int l_nNested = 0;
    // The question's position can be set even when the function returns false, and the colon's is
    // written only on success, so both are to be used only after true.
    r_nQuestion = std::string::npos;
    for (size_t i = a_r.first; i < a_r.second; ++i) {
        const char c = a_s[i];
        if (c == '"' || c == '\'') {
            for (++i; i < a_r.second && a_s[i] != c; ++i) {
                if (a_s[i] == '\\') {
                    ++i;
                }
            }
        } else if (c == '(' || c == '[' || c == '{') {
            ++l_nDepth;
        } else if (c == ')' || c == ']' || c == '}') {
            --l_nDepth;
        } else if (l_nDepth == 0 && c == '?') {
            if (r_nQuestion == std::string::npos) {
                r_nQuestion = i;
            } else {
                ++l_nNested;
            }
        } else if (l_nDepth == 0 && c == ':' && r_nQuestion != std::string::npos) {
            // Two colons are a scope operator, as in ns::kName, and not the conditional's colon;
            // both are stepped over.
            if (i + 1 < a_r.second && a_s[i + 1] == ':') {
                ++i;
            } else if (l_nNested > 0) {
                --l_nNested;
            } else {
                r_nColon = i;
                return true;
            }
        }
    }
    return false;
}

// A literal's text (escapes taken as the character after them); the literal's end in r_nEnd. A
// character literal ends at its own quote: ',' must not run on to the next string and hide the
// code between.
std::string ReadLiteral(const std::string& a_s, size_t a_nQuote, size_t a_nLimit, size_t& r_nEnd)
{
    // Adjacent literals are not joined here; Resolve does that by calling this once for each.
    std::string l_sValue;
    const char l_cQuote = a_s[a_nQuote];
    size_t i = a_nQuote + 1;
    for (; i < a_nLimit && a_s[i] != l_cQuote && a_s[i] != '\n'; ++i) {
        if (a_s[i] == '\\' && i + 1 < a_nLimit) {
            ++i;
        }
        l_sValue += a_s[i];
    }
    // One past the closing quote. When the literal is cut by the limit instead, this lies one past
    // the limit, so callers compare with "less than" before reading there.
    r_nEnd = i + 1;
    return l_sValue;
}

// The folders of the libraries every program shares: their constants are seen from all.
const std::set<std::string> kSharedFolders = {"libsource", "game", "net"};

// Wrappers that pass a name through unchanged.
const std::set<std::string> kWrappers = {"CResRef", "CTavString", "string", "std::string", "GetLanguageFont", "Lower",
                                         "LowerCase"};

// Holds what one scan gathers and is meant for a single Run per object: the found names,
// definitions and loaders pile up in the members and are not cleared.
class Census {
public:
    // a_folders: the folders below a_root whose sources are read (the client's by default).
    explicit Census(const fs::path& a_root, std::vector<std::string> a_folders = {"client"})
        : m_root(a_root), m_folders(std::move(a_folders))
    {
    }

    // a_bTextPlaces: only the talk-table texts, each at every place that names it.
    std::vector<CensusName> Run(bool a_bTextPlaces = false)
    {
        // The order of the passes is fixed. Sources must be loaded before offsets into them are
        // stored, and definitions and loaders from all of them must be known before a call is
        // judged, since a function may be declared in a file that is read later than its caller.
        ReadSources();
        for (size_t f = 0; f < m_sources.size(); ++f) {
            CollectDefinitions(f);
        }
        for (size_t f = 0; f < m_sources.size(); ++f) {
            CollectCalls(f);
        }
        // Needs the complete definitions, because a table's rows are kept or dropped by the tag
        // constants of its window's other files.
        CollectCaptionTables();
        std::vector<CensusName> l_names;
        std::set<std::pair<Kind, std::string>> l_seen;
        std::set<std::pair<std::string, std::string>> l_seenPlaces;
        // Sources are stored in path order, so sorting by file and offset makes the kept place the
        // first one in path order and the output the same on each run.
        std::sort(m_found.begin(), m_found.end(), [](const Found& a, const Found& b) {
            return std::tie(a.file, a.offset) < std::tie(b.file, b.offset);
        });
        for (const Found& r_found : m_found) {
            // The lower-cased name is compared, as kRunTimeNames is written in lower case.
            if (r_found.name.empty() || kRunTimeNames.count({KindName(r_found.kind), Lower(r_found.name)}) != 0) {
                continue;
            }
            const Source& r_source = m_sources[r_found.file];
            std::string l_sWhere = r_source.path + ":" + std::to_string(r_source.LineOf(r_found.offset));
            // The two modes differ in what counts as a repeat. With the number 112 at a.cpp:5 and
            // b.cpp:9, the place mode returns both entries and leaves other kinds out, while the
            // normal mode returns 112 once, with the first place.
            if (a_bTextPlaces ? r_found.kind != Kind::kText || !l_seenPlaces.insert({r_found.name, l_sWhere}).second
                              : !l_seen.insert({r_found.kind, Lower(r_found.name)}).second) {
                continue;
            }
            l_names.push_back({KindName(r_found.kind), r_found.name, std::move(l_sWhere)});
        }
        return l_names;
    }

private:
    void ReadSources()
    {
        // The set sorts the paths and drops repeats. The talk table's header, added below, may
        // already have been met in one of the folders.
        std::set<fs::path> l_files;
        for (const std::string& r_folder : m_folders) {
            // A folder that can't be opened sets the error and ends its loop at once, so it adds
            // nothing and the next folder is still read.
            std::error_code l_error;
            for (fs::recursive_directory_iterator l_it(m_root / r_folder, l_error), l_end; !l_error && l_it != l_end;
                 l_it.increment(l_error)) {
                // Names used in tests are not the program's own needs, so these folders are not
                // entered.
                if (l_it->is_directory() && l_it->path().filename() == "tests") {
                    l_it.disable_recursion_pending();
                    continue;
                }
                const std::string l_sExtension = l_it->path().extension().string();
                if (l_it->is_regular_file() && (l_sExtension == ".cpp" || l_sExtension == ".h")) {
                    l_files.insert(l_it->path());
                }
            }
        }
        // The talk table's own lookups are loaders too.
        l_files.insert(m_root / "libsource/tavbase/include/tavbase/tlktable.h");
        for (const fs::path& r_file : l_files) {
            std::ifstream l_in(r_file, std::ios::binary);
            if (!l_in) {
                continue;
            }
            std::ostringstream l_text;
            l_text << l_in.rdbuf();
            Source l_source;
            // Paths are kept relative to the root and with '/' on each platform. The prefix tests
            // below and the reported places rely on that.
            l_source.path = fs::relative(r_file, m_root).generic_string();
            l_source.stem = r_file.stem().string();
            // For "client/gui/panel.cpp" this is "client". LoaderSeenFrom and Lookup use it to
            // keep one program's names apart from another's.
            l_source.top = l_source.path.substr(0, l_source.path.find('/'));
            // rfind with position 0 tests for a prefix only, without searching further on.
            l_source.gui = l_source.path.rfind("client/gui/", 0) == 0;
            l_source.world = l_source.path.rfind("client/world/", 0) == 0 || l_source.path.rfind("client/visuals/", 0) == 0;
            // Comments go once, here, so the later passes cannot take a name in a comment for
            // code.
            l_source.text = StripComments(l_text.str());
            for (size_t i = 0; i < l_source.text.size(); ++i) {
                if (l_source.text[i] == '\n') {
                    l_source.lineStarts.push_back(i + 1);
                }
            }
            // The position it gets here is the file number used everywhere else. The list must not
            // be reordered or grow once definitions refer to it.
            m_sources.push_back(std::move(l_source));
        }
    }

    // Returns the text's size when only blanks are left, so callers check the bound before they
    // read the character.
    static size_t SkipSpace(const std::string& a_s, size_t i)
    {
        while (i < a_s.size() && IsSpace(a_s[i])) {
            ++i;
        }
        return i;
    }

    // The end of an initializer: the first ',' ';' or unmatched closer outside brackets.
    size_t ExpressionEnd(const std::string& a_s, size_t i) const
    {
        // Brackets and literals are stepped over whole, so the commas inside {1, 2} or "a,b" do
        // not end the expression.
        while (i < a_s.size()) {
            const char c = a_s[i];
            if (c == '(' || c == '[' || c == '{') {
                const size_t l_nNext = SkipBracket(a_s, i, a_s.size());
                if (l_nNext == std::string::npos) {
                    // A bracket that does not close leaves no better end than the text's own.
                    return a_s.size();
                }
                i = l_nNext;
                continue;
            }
            if (c == '"' || c == '\'') {
                size_t l_nEnd = 0;
                ReadLiteral(a_s, i, a_s.size(), l_nEnd);
                i = l_nEnd;
                continue;
            }
            if (c == ',' || c == ';' || c == ')' || c == ']' || c == '}') {
                return i;
            }
            ++i;
        }
        return i;
    }

    // The identifier ending right before a_nEnd (spaces, '*', '&' and "const" skipped).
    static std::string WordBefore(const std::string& a_s, size_t a_nEnd)
    {
        // Reads backwards. For "const LocalizeRow* kRows" it skips the star and returns
        // "LocalizeRow"; for "int const x" it meets "const", moves the end before it and returns
        // "int". A scope is left out, so std::string gives "string", and a type ending in '>'
        // gives an empty word.
        for (;;) {
            size_t i = a_nEnd;
            while (i > 0 && (IsSpace(a_s[i - 1]) || a_s[i - 1] == '*' || a_s[i - 1] == '&')) {
                --i;
            }
            size_t l_nStart = i;
            while (l_nStart > 0 && IsIdent(a_s[l_nStart - 1])) {
                --l_nStart;
            }
            std::string l_sWord = a_s.substr(l_nStart, i - l_nStart);
            if (l_sWord == "const" || l_sWord == "constexpr" || l_sWord == "static" || l_sWord == "inline") {
                a_nEnd = l_nStart;
                continue;
            }
            return l_sWord;
        }
    }

    // A typed parameter "<type> a_<name> [= default]" of a declaration: its kind, when its name
    // and type say it names a resource or a text.
    bool ParameterKind(const Source& a_source, Range a_param, Kind& r_kind) const
    {
        const std::string& s = a_source.text;
        // Cuts off a default value first, so that words in the default can't decide the kind.
        std::vector<Range> l_parts = SplitTop(s, a_param, '=');
        if (l_parts.empty()) {
            return false;
        }
        Range l_decl = l_parts[0];
        // Walks back over the last identifier: "const char* a_pLayoutName" splits into the name
        // a_pLayoutName and the type "const char* ".
        size_t l_nNameStart = l_decl.second;
        while (l_nNameStart > l_decl.first && IsIdent(s[l_nNameStart - 1])) {
            --l_nNameStart;
        }
        const std::string l_sName = s.substr(l_nNameStart, l_decl.second - l_nNameStart);
        const std::string l_sType = s.substr(l_decl.first, l_nNameStart - l_decl.first);
        // The prefix alone is not enough. An argument such as a_pLayoutName or *a_pLayoutName
        // passed on in a call has no type before it and must not make a loader.
        if (l_sName.rfind("a_", 0) != 0 || l_sType.find_first_not_of(" \t\n*&") == std::string::npos) {
            return false;
        }
        const bool l_bNameType = l_sType.find("char") != std::string::npos ||
                                 l_sType.find("CResRef") != std::string::npos ||
                                 l_sType.find("CTavString") != std::string::npos ||
                                 l_sType.find("string") != std::string::npos;
        const bool l_bNumberType = l_sType.find("int") != std::string::npos || l_sType.find("DWORD") != std::string::npos;
        const auto l_has = [&](const char* a_pWord) { return l_sName.find(a_pWord) != std::string::npos; };
        // Texts are named by number, so this asks for an integer type and a name like a_nStrRef;
        // the kinds below are named by strings.
        if (l_bNumberType && l_sName.rfind("a_n", 0) == 0 && (l_has("StrRef") || l_has("Strref"))) {
            r_kind = Kind::kText;
            return true;
        }
        if (!l_bNameType) {
            return false;
        }
        // The first word that matches wins, so a name holding both Font and Texture is a font.
        // Model, Texture and Picture count only in client/gui, since other code uses such
        // parameters for things the census does not check.
        if (l_has("Layout")) {
            r_kind = Kind::kLayout;
        } else if (l_has("Font")) {
            r_kind = Kind::kFont;
        } else if (a_source.gui && l_has("Model")) {
            r_kind = Kind::kModel;
        } else if (a_source.gui && (l_has("Texture") || l_has("Picture"))) {
            r_kind = Kind::kTexture;
        } else {
            return false;
        }
        return true;
    }

    // Walks the identifiers of one source and sorts them by what follows: '=' makes a definition,
    // ':' in a range-for makes an alias of a table, and '(' makes a possible function declaration.
    // Calls are judged later by CollectCalls.
    void CollectDefinitions(size_t a_nFile)
    {
        const Source& r_source = m_sources[a_nFile];
        const std::string& s = r_source.text;
        for (size_t i = 0; i < s.size();) {
            if (s[i] == '"' || s[i] == '\'') {
                size_t l_nEnd = 0;
                ReadLiteral(s, i, s.size(), l_nEnd);
                i = l_nEnd;
                continue;
            }
            // Goes on only at the first character of a name. In "0x1F" the 0 is refused as a digit
            // and the x because an identifier character stands before it.
            if (!IsIdent(s[i]) || (i > 0 && IsIdent(s[i - 1])) || std::isdigit(static_cast<unsigned char>(s[i])) != 0) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < s.size() && IsIdent(s[j])) {
                ++j;
            }
            const std::string l_sName = s.substr(i, j - i);
            size_t k = SkipSpace(s, j);
            bool l_bTable = false;
            int l_nDimensions = 0;
            // Each bracket pair after the name is one dimension, so kTable[3][3] counts two.
            // ResolveTable uses the count to tell a nested row from a struct.
            while (k < s.size() && s[k] == '[') {
                const size_t l_nNext = SkipBracket(s, k, s.size());
                if (l_nNext == std::string::npos) {
                    break;
                }
                l_bTable = true;
                ++l_nDimensions;
                k = SkipSpace(s, l_nNext);
            }
            // A doubled '=' is a comparison and defines nothing.
            if (k < s.size() && s[k] == '=' && (k + 1 >= s.size() || s[k + 1] != '=')) {
                const size_t l_nBegin = SkipSpace(s, k + 1);
                const size_t l_nEnd = ExpressionEnd(s, l_nBegin);
                // Plain assignments are stored as well as declarations. A local set in two
                // branches thus has two definitions, and both values are followed.
                m_defs[l_sName].push_back({a_nFile, l_nBegin, l_nEnd, i, WordBefore(s, i), l_bTable, l_nDimensions, {}});
                // Resolved at its definition, before the other definitions are complete. That
                // works because the value starts with a literal, which needs no lookup.
                if (l_sName.rfind("kLayout", 0) == 0 && l_nBegin < s.size() && s[l_nBegin] == '"') {
                    // A panel's layout constant names a layout whatever path it takes to the loader.
                    Resolve(a_nFile, {l_nBegin, l_nEnd}, Kind::kLayout, 0, i);
                }
            } else if (!l_bTable && k < s.size() && s[k] == ':' && (k + 1 >= s.size() || s[k + 1] != ':') &&
                       RangeForBefore(s, i)) {
                // for (... l_pName : kTable): the variable stands for each element of the table.
                const size_t l_nBegin = SkipSpace(s, k + 1);
                size_t l_nEnd = l_nBegin;
                while (l_nEnd < s.size() && (IsIdent(s[l_nEnd]) || s[l_nEnd] == ':')) {
                    ++l_nEnd;
                }
                // Reduces a scoped name such as ns::kTable to kTable, because definitions are
                // stored under the bare name.
                std::string l_sTable = s.substr(l_nBegin, l_nEnd - l_nBegin);
                const size_t l_nColon = l_sTable.rfind("::");
                if (l_nColon != std::string::npos) {
                    l_sTable = l_sTable.substr(l_nColon + 2);
                }
                // The type is left empty and the table's name goes into aliasOf. ResolveTable
                // follows that name to the table that holds the rows.
                m_defs[l_sName].push_back({a_nFile, l_nBegin, l_nEnd, i, {}, true, 1, l_sTable});
            } else if (k < s.size() && s[k] == '(') {
                const size_t l_nClose = SkipBracket(s, k, s.size());
                // A function whose name holds StrRef gives its numbers by return and not by a
                // parameter, so its body is read here.
                if (l_nClose != std::string::npos && l_sName.find("StrRef") != std::string::npos) {
                    CollectReturnedTexts(a_nFile, i, l_nClose);
                }
                if (l_nClose != std::string::npos) {
                    // Calls come through here as well as declarations. Their arguments lack the
                    // "type a_name" form and so leave no loader behind.
                    const std::vector<Range> l_params = SplitTop(s, {k + 1, l_nClose - 1}, ',');
                    for (size_t p = 0; p < l_params.size(); ++p) {
                        Kind l_kind = Kind::kText;
                        if (ParameterKind(r_source, l_params[p], l_kind)) {
                            AddLoader(l_sName, {p, l_kind, false, a_nFile});
                        }
                        // Recorded for a function's typed parameters even when none of them names
                        // a resource. LoaderSeenFrom needs to know that a file has its own
                        // function of that name.
                        if (IsParameterDeclaration(s, l_params[p])) {
                            m_declaredIn[l_sName].insert(a_nFile);
                        }
                    }
                }
            }
            // Goes on right after the name, not after its brackets, so names inside an argument
            // list or an initializer are looked at too.
            i = j;
        }
    }

    // The tables of captions and hints that windows are localized from (a LocalizeRow table, or a
    // table or rows named for captions): every number in them is a text, whichever tag reads it.
    void CollectCaptionTables()
    {
        // Chooses the tables in two ways: by the element type LocalizeRow, or by a name holding
        // "caption" or "rows" along with a file that mentions Localize and a value shaped like
        // caption rows. The second way is stricter because the name alone also fits unrelated
        // tables.
        for (const auto& [r_sName, r_defs] : m_defs) {
            const std::string l_sName = Lower(r_sName);
            const bool l_bNamed = l_sName.find("caption") != std::string::npos || l_sName.find("rows") != std::string::npos;
            for (const Def& r_def : r_defs) {
                // A name alone counts only in a file that localizes windows by such tables.
                const bool l_bLocalizes = m_sources[r_def.file].text.find("Localize") != std::string::npos;
                if (r_def.table && r_def.aliasOf.empty() &&
                    (r_def.type == "LocalizeRow" || (l_bNamed && l_bLocalizes && IsCaptionRows(r_def)))) {
                    ResolveCaptionRows(r_def);
                }
            }
        }
    }

    // A table named for captions or rows holds caption rows when it is one row of three plain
    // members (caption, short hint, long hint) or a list of such rows.
    bool IsCaptionRows(const Def& a_def) const
    {
        const std::string& s = m_sources[a_def.file].text;
        // Accepts a braced group of exactly three members, none of them blank, braced, a string or
        // an address. {112, 113, 0} is a row, and {"a", 1, 2} is not.
        const auto l_isRow = [&](Range a_r) {
            a_r = Trim(s, a_r);
            if (a_r.first >= a_r.second || s[a_r.first] != '{' || SkipBracket(s, a_r.first, a_r.second) != a_r.second) {
                return false;
            }
            const std::vector<Range> l_members = SplitTop(s, {a_r.first + 1, a_r.second - 1}, ',');
            // Refusing braced members matters for a list of exactly three rows: it has three
            // members as well, and without this test the list would pass for a single row.
            return l_members.size() == 3 && std::none_of(l_members.begin(), l_members.end(), [&](Range a_m) {
                       a_m = Trim(s, a_m);
                       return a_m.first >= a_m.second || s[a_m.first] == '{' || s[a_m.first] == '"' || s[a_m.first] == '&';
                   });
        };
        const Range l_all = Trim(s, {a_def.begin, a_def.end});
        if (l_isRow(l_all)) {
            return true;
        }
        if (l_all.first >= l_all.second || s[l_all.first] != '{') {
            return false;
        }
        // Not one row, so the outer braces are taken off and the items have to be rows themselves;
        // a single item of another shape rejects the table.
        const std::vector<Range> l_items = SplitTop(s, {l_all.first + 1, l_all.second - 1}, ',');
        return !l_items.empty() && std::all_of(l_items.begin(), l_items.end(), l_isRow);
    }

    // The rows of a caption table that a control can read: a table indexed by Tag holds rows for
    // controls its window may not have, so a row counts when its window's sources name its index
    // (a number, or a constant named for a tag). A single row (rows[kTag] = {...}) always counts.
    void ResolveCaptionRows(const Def& a_def)
    {
        const std::string& s = m_sources[a_def.file].text;
        const Range l_all = Trim(s, {a_def.begin, a_def.end});
        if (l_all.first >= l_all.second || s[l_all.first] != '{') {
            return;
        }
        const std::vector<Range> l_items = SplitTop(s, {l_all.first + 1, l_all.second - 1}, ',');
        // The first item decides: {112, 113, 0} starts with a number and is one row, {{112, 113,
        // 0}, {114, 0, 0}} starts with a brace and is a list.
        const bool l_bOneRow = !l_items.empty() && s[Trim(s, l_items[0]).first] != '{';
        if (l_bOneRow) {
            ResolveEveryItem(a_def.file, l_all, 0);
            return;
        }
        for (size_t i = 0; i < l_items.size(); ++i) {
            // The row's position in the list is the tag it belongs to. Dropping rows without a
            // matching tag keeps texts that no control shows out of the result.
            if (IndexNamed(a_def, i)) {
                ResolveEveryItem(a_def.file, l_items[i], 0);
            }
        }
    }

    // Decides whether a window uses a row's index, in two stages. If files with the table's stem
    // define number constants with "Tag" in their name, those alone decide; otherwise the index is
    // searched as a separate number in those files' text.
    bool IndexNamed(const Def& a_def, size_t a_nIndex)
    {
        const std::string l_sIndex = std::to_string(a_nIndex);
        const std::string& r_sStem = m_sources[a_def.file].stem;
        // A window that names its tags by constants ("kTagName = 24") names them only so.
        bool l_bTagConstants = false;
        for (const auto& [r_sName, r_defs] : m_defs) {
            if (r_sName.find("Tag") == std::string::npos) {
                continue;
            }
            for (const Def& r_def : r_defs) {
                const std::string& s = m_sources[r_def.file].text;
                const Range l_value = Trim(s, {r_def.begin, r_def.end});
                // Looks only at the table's own file and files sharing its stem, that is a header
                // and its source, and at single values that start with a digit.
                if ((r_def.file != a_def.file && m_sources[r_def.file].stem != r_sStem) || r_def.table ||
                    l_value.first >= l_value.second || std::isdigit(static_cast<unsigned char>(s[l_value.first])) == 0) {
                    continue;
                }
                l_bTagConstants = true;
                // Compares the spelling and not the value: row 24 matches "kTagName = 24", and
                // another notation for the same number would not match.
                if (s.compare(l_value.first, l_value.second - l_value.first, l_sIndex) == 0) {
                    return true;
                }
            }
        }
        // Constants exist but none has this index. Searching the text now would let a size or a
        // coordinate of the same value keep the row.
        if (l_bTagConstants) {
            return false;
        }
        for (size_t f = 0; f < m_sources.size(); ++f) {
            if (f != a_def.file && m_sources[f].stem != r_sStem) {
                continue;
            }
            const std::string& s = m_sources[f].text;
            for (size_t l_nAt = s.find(l_sIndex); l_nAt != std::string::npos; l_nAt = s.find(l_sIndex, l_nAt + 1)) {
                const size_t l_nEnd = l_nAt + l_sIndex.size();
                // The number must stand alone: for 24, neither x24 nor 240 nor 1.24 counts.
                const bool l_bWord = (l_nAt == 0 || (!IsIdent(s[l_nAt - 1]) && s[l_nAt - 1] != '.')) &&
                                     (l_nEnd >= s.size() || (!IsIdent(s[l_nEnd]) && s[l_nEnd] != '.'));
                // Numbers inside the table itself are its texts, not uses of a row, and are left
                // out.
                const bool l_bInTable = f == a_def.file && l_nAt >= a_def.begin && l_nAt < a_def.end;
                if (l_bWord && !l_bInTable) {
                    return true;
                }
            }
        }
        return false;
    }

    // Goes down through nested braces and resolves each innermost item as a text. A named constant
    // among them is followed by Resolve like a literal.
    void ResolveEveryItem(size_t a_nFile, Range a_r, int a_nDepth)
    {
        const std::string& s = m_sources[a_nFile].text;
        a_r = Trim(s, a_r);
        if (a_nDepth > 4 || a_r.first >= a_r.second) {
            return;
        }
        // The closing brace must be the item's last character. Otherwise the braces are part of a
        // longer expression, which Resolve has to judge as a whole.
        if (s[a_r.first] != '{' || SkipBracket(s, a_r.first, a_r.second) != a_r.second) {
            Resolve(a_nFile, a_r, Kind::kText, 0, a_r.first);
            return;
        }
        for (const Range& r_item : SplitTop(s, {a_r.first + 1, a_r.second - 1}, ',')) {
            ResolveEveryItem(a_nFile, r_item, a_nDepth + 1);
        }
    }

    // A function named for a text number ("uint32_t AttackModeStrRef(...) {"): what it returns is
    // a text the caller looks up.
    void CollectReturnedTexts(size_t a_nFile, size_t a_nName, size_t a_nParamsEnd)
    {
        // Called for each use of such a name, so it filters twice: an integer type must stand
        // before the name, and a body must follow the parameters. In "return AttackModeStrRef(x);"
        // the word before is "return", and the call is dropped.
        const std::string& s = m_sources[a_nFile].text;
        const std::string l_sType = WordBefore(s, a_nName);
        if (l_sType.find("int") == std::string::npos && l_sType != "DWORD") {
            return;
        }
        size_t l_nOpen = SkipSpace(s, a_nParamsEnd);
        // Steps over the const of a member function to reach its body.
        if (s.compare(l_nOpen, 5, "const") == 0) {
            l_nOpen = SkipSpace(s, l_nOpen + 5);
        }
        if (l_nOpen >= s.size() || s[l_nOpen] != '{') {
            return;
        }
        const size_t l_nClose = SkipBracket(s, l_nOpen, s.size());
        if (l_nClose == std::string::npos) {
            return;
        }
        for (size_t l_nAt = s.find("return", l_nOpen); l_nAt != std::string::npos && l_nAt < l_nClose;
             l_nAt = s.find("return", l_nAt + 6)) {
            // Accepts the whole word only, not l_returned or returns. Six is the length of
            // "return".
            if (IsIdent(s[l_nAt - 1]) || IsIdent(s[l_nAt + 6])) {
                continue;
            }
            const size_t l_nBegin = SkipSpace(s, l_nAt + 6);
            // The return's own offset is passed as the place of use, so a local assigned earlier
            // in the body can be looked up.
            Resolve(a_nFile, {l_nBegin, ExpressionEnd(s, l_nBegin)}, Kind::kText, 0, l_nBegin);
        }
    }

    // Tells "for (const char* l_pName : kNames)" from the other uses of a colon, such as a case
    // label or a conditional. The nearest "for" must begin at most 80 characters before the name,
    // and no ';' or ')' may stand between its bracket and the name, which also rules out a classic
    // loop.
    static bool RangeForBefore(const std::string& a_s, size_t a_nAt)
    {
        const size_t l_nFrom = a_nAt > 80 ? a_nAt - 80 : 0;
        const size_t l_nFor = a_s.rfind("for", a_nAt);
        if (l_nFor == std::string::npos || l_nFor < l_nFrom) {
            return false;
        }
        const size_t l_nOpen = SkipSpace(a_s, l_nFor + 3);
        return l_nOpen < a_nAt && a_s[l_nOpen] == '(' && a_s.find_first_of(";)", l_nOpen) > a_nAt;
    }

    // A function declared and defined in one file, or overloaded there, would otherwise add the
    // same entry again. Entries from different files stay apart because LoaderSeenFrom judges them
    // by file.
    void AddLoader(const std::string& a_sName, const Loader& a_loader)
    {
        std::vector<Loader>& r_list = m_loaders[a_sName];
        for (const Loader& r_loader : r_list) {
            if (r_loader.index == a_loader.index && r_loader.kind == a_loader.kind && r_loader.file == a_loader.file) {
                return;
            }
        }
        r_list.push_back(a_loader);
    }

    // "<type> a_<name>": a parameter of a declaration, not an argument of a call.
    static bool IsParameterDeclaration(const std::string& a_s, Range a_param)
    {
        // Applies the name test of ParameterKind without asking for a kind. "int a_nCount" is a
        // declaration, while a_nCount or *a_pName on its own is an argument.
        const std::vector<Range> l_parts = SplitTop(a_s, a_param, '=');
        if (l_parts.empty()) {
            return false;
        }
        const Range l_decl = Trim(a_s, l_parts[0]);
        size_t l_nNameStart = l_decl.second;
        while (l_nNameStart > l_decl.first && IsIdent(a_s[l_nNameStart - 1])) {
            --l_nNameStart;
        }
        return a_s.compare(l_nNameStart, 2, "a_") == 0 && l_nNameStart > l_decl.first &&
               a_s.find_first_not_of(" \t\n*&", l_decl.first) < l_nNameStart;
    }

    // Whether a loader applies to a call in a_nFile: a file that declares a function of the name
    // itself calls its own (the seeds and the same file's or its header's loaders); otherwise the
    // same program's loaders and those of the shared libraries apply.
    bool LoaderSeenFrom(const std::string& a_sName, const Loader& a_loader, size_t a_nFile) const
    {
        // The seeds have no file and apply to each source.
        if (a_loader.file == std::string::npos) {
            return true;
        }
        const Source& r_call = m_sources[a_nFile];
        const Source& r_decl = m_sources[a_loader.file];
        const auto l_declared = m_declaredIn.find(a_sName);
        if (l_declared != m_declaredIn.end()) {
            for (const size_t l_nFile : l_declared->second) {
                // Once the calling file or its partner of the same stem declares the name, only
                // loaders declared in those files apply. A panel's own function is then not
                // confused with a loader elsewhere that shares its name.
                if (l_nFile == a_nFile || m_sources[l_nFile].stem == r_call.stem) {
                    return a_loader.file == l_nFile || r_decl.stem == r_call.stem;
                }
            }
        }
        // No declaration of its own, so the name means a function of the same program or of a
        // shared library. Another program's loader does not apply.
        return r_decl.top == r_call.top || kSharedFolders.count(r_decl.top) != 0;
    }

    // Walks the identifiers again, now looking for names with loaders, and hands the matching
    // arguments to Resolve. Declarations are met here too, but an argument like "const char*
    // a_pName" yields nothing, because Resolve gives up when a second word follows the first.
    void CollectCalls(size_t a_nFile)
    {
        const Source& r_source = m_sources[a_nFile];
        const std::string& s = r_source.text;
        for (size_t i = 0; i < s.size();) {
            if (s[i] == '"' || s[i] == '\'') {
                size_t l_nEnd = 0;
                ReadLiteral(s, i, s.size(), l_nEnd);
                i = l_nEnd;
                continue;
            }
            if (!IsIdent(s[i]) || (i > 0 && IsIdent(s[i - 1]))) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < s.size() && IsIdent(s[j])) {
                ++j;
            }
            std::string l_sName = s.substr(i, j - i);
            size_t k = SkipSpace(s, j);
            if ((l_sName == "make_unique" || l_sName == "make_shared") && k < s.size() && s[k] == '<') {
                // std::make_unique<CPanel>(...) constructs a CPanel.
                const size_t l_nClose = s.find('>', k);
                if (l_nClose != std::string::npos) {
                    // Takes the bare type name, so make_unique<gui::CPanel>("x") is treated as
                    // CPanel("x") and k moves on to the argument list.
                    const std::string l_sType = s.substr(k + 1, l_nClose - k - 1);
                    const size_t l_nColon = l_sType.rfind("::");
                    l_sName = l_nColon == std::string::npos ? l_sType : l_sType.substr(l_nColon + 2);
                    k = SkipSpace(s, l_nClose + 1);
                }
            }
            const auto l_it = m_loaders.find(l_sName);
            if (l_it == m_loaders.end()) {
                i = j;
                continue;
            }
            if (k < s.size() && IsIdent(s[k])) {
                // "CGuiIcon l_icon{...}": a declaration constructs the type.
                size_t l_nVar = k;
                while (l_nVar < s.size() && IsIdent(s[l_nVar])) {
                    ++l_nVar;
                }
                k = SkipSpace(s, l_nVar);
            }
            // Braces count like round brackets, since a constructor can be called with either.
            if (k < s.size() && (s[k] == '(' || s[k] == '{')) {
                const size_t l_nClose = SkipBracket(s, k, s.size());
                if (l_nClose != std::string::npos) {
                    const std::vector<Range> l_args = SplitTop(s, {k + 1, l_nClose - 1}, ',');
                    for (const Loader& r_loader : l_it->second) {
                        // An argument left to its default is not in the list, so the index is
                        // checked first. Model names are dropped for world sources, where
                        // LoadModel means another loader.
                        if (r_loader.index < l_args.size() && (!r_loader.guiCallsOnly || r_source.gui) &&
                            (r_loader.kind != Kind::kModel || !r_source.world) &&
                            LoaderSeenFrom(l_sName, r_loader, a_nFile)) {
                            Resolve(a_nFile, l_args[r_loader.index], r_loader.kind, 0, l_args[r_loader.index].first);
                        }
                    }
                }
            }
            i = j;
        }
    }

    // The definitions a name used at a place stands for: of the same file first, then of its
    // header or source, then anywhere. A local ("l_") only by an assignment shortly before.
    std::vector<const Def*> Lookup(const std::string& a_sName, size_t a_nFile, size_t a_nUse) const
    {
        std::vector<const Def*> l_result;
        const auto l_it = m_defs.find(a_sName);
        if (l_it == m_defs.end()) {
            return l_result;
        }
        // By the naming used in these sources, l_ and r_ mark locals. Such names repeat in many
        // functions, so they are tied to a nearby place.
        const bool l_bLocal = a_sName.rfind("l_", 0) == 0 || a_sName.rfind("r_", 0) == 0;
        for (const Def& r_def : l_it->second) {
            if (r_def.file == a_nFile &&
                (!l_bLocal || (r_def.at < a_nUse && m_sources[a_nFile].LineOf(a_nUse) - m_sources[a_nFile].LineOf(r_def.at) < 80))) {
                l_result.push_back(&r_def);
            }
        }
        // A local without a fitting assignment stays unresolved; one of the same name in another
        // file would be a different variable.
        if (!l_result.empty() || l_bLocal) {
            return l_result;
        }
        for (const Def& r_def : l_it->second) {
            if (m_sources[r_def.file].stem == m_sources[a_nFile].stem) {
                l_result.push_back(&r_def);
            }
        }
        // Then the same program's, then the shared libraries': another program's constant of the
        // same name is not the one meant.
        for (const Def& r_def : l_it->second) {
            if (m_sources[r_def.file].top == m_sources[a_nFile].top) {
                l_result.push_back(&r_def);
            }
        }
        // Shared libraries are asked last, so a program's own constant hides a library's constant
        // of the same name.
        if (l_result.empty()) {
            for (const Def& r_def : l_it->second) {
                if (kSharedFolders.count(m_sources[r_def.file].top) != 0) {
                    l_result.push_back(&r_def);
                }
            }
        }
        return l_result;
    }

    // The index of a member in the struct or class of that name; npos when unknown.
    size_t FieldIndex(const std::string& a_sType, const std::string& a_sField, size_t a_nFile) const
    {
        for (size_t f = 0; f < m_sources.size(); ++f) {
            // Starts with the given file and wraps round: with three sources and file 2 the order
            // is 2, 0, 1. A struct declared beside the table is thus found before one of the same
            // name elsewhere.
            const size_t l_nFile = (a_nFile + f) % m_sources.size();
            const std::string& s = m_sources[l_nFile].text;
            for (const char* l_pKey : {"struct ", "class "}) {
                for (size_t l_nAt = s.find(l_pKey + a_sType); l_nAt != std::string::npos;
                     l_nAt = s.find(l_pKey + a_sType, l_nAt + 1)) {
                    size_t l_nOpen = l_nAt + std::string(l_pKey).size() + a_sType.size();
                    // The type's name was matched as text, so a longer name such as RowSet must be
                    // refused when Row is wanted.
                    if (l_nOpen < s.size() && IsIdent(s[l_nOpen])) {
                        continue;
                    }
                    l_nOpen = SkipSpace(s, l_nOpen);
                    // Passes over forward declarations and other mentions: only a brace directly
                    // after the name opens a member list that can be counted.
                    if (l_nOpen >= s.size() || s[l_nOpen] != '{') {
                        continue;
                    }
                    const size_t l_nClose = SkipBracket(s, l_nOpen, s.size());
                    if (l_nClose == std::string::npos) {
                        continue;
                    }
                    size_t l_nIndex = 0;
                    for (const Range& r_member : SplitTop(s, {l_nOpen + 1, l_nClose - 1}, ';')) {
                        const std::string l_sMember = s.substr(r_member.first, r_member.second - r_member.first);
                        // Functions, static members and blank parts take no place in a brace
                        // initializer, so they must not move the count.
                        if (l_sMember.find('(') != std::string::npos || l_sMember.find("static") != std::string::npos ||
                            l_sMember.empty()) {
                            continue;
                        }
                        // Cuts the member at its default value or array size, so the word before
                        // the cut is its name: "int size[3]" gives size. In {int tag; const char*
                        // name;} the field name has index 1.
                        size_t l_nEnd = l_sMember.find_first_of("={[");
                        l_nEnd = l_nEnd == std::string::npos ? l_sMember.size() : l_nEnd;
                        if (WordBefore(l_sMember, l_nEnd) == a_sField) {
                            return l_nIndex;
                        }
                        ++l_nIndex;
                    }
                }
            }
        }
        return std::string::npos;
    }

    // Resolves the elements of a table, or one field of them when a field is given. The index used
    // in the code is not evaluated, so the element at each position is taken as possible.
    void ResolveTable(const Def& a_def, const std::string& a_sField, Kind a_kind, int a_nDepth)
    {
        if (!a_def.aliasOf.empty()) {
            // The table is looked up from the loop's own place, so a local table must be assigned
            // shortly before the loop.
            for (const Def* l_pTable : Lookup(a_def.aliasOf, a_def.file, a_def.at)) {
                if (l_pTable->table) {
                    ResolveTable(*l_pTable, a_sField, a_kind, a_nDepth + 1);
                }
            }
            return;
        }
        const std::string& s = m_sources[a_def.file].text;
        // A table set from something other than a brace list has no items to read.
        if (a_def.begin >= a_def.end || s[a_def.begin] != '{') {
            return;
        }
        const size_t l_nField = a_sField.empty() ? std::string::npos : FieldIndex(a_def.type, a_sField, a_def.file);
        for (const Range& r_item : SplitTop(s, {a_def.begin + 1, a_def.end - 1}, ',')) {
            if (r_item.first >= r_item.second) {
                continue;
            }
            if (s[r_item.first] != '{') {
                // Plain items answer NAME[i]. With a field asked for, an item that isn't braced
                // can't be split and is skipped.
                if (a_sField.empty()) {
                    Resolve(a_def.file, r_item, a_kind, a_nDepth + 1, r_item.first);
                }
                continue;
            }
            if (a_sField.empty()) {
                // A row of a table of several dimensions.
                if (a_def.dimensions > 1 && SkipBracket(s, r_item.first, r_item.second) == r_item.second) {
                    // Narrows a copy of the definition to one row and takes a dimension off. A row
                    // of kTable[3][3] is then read as a table of one dimension whose items are
                    // plain.
                    Def l_row = a_def;
                    l_row.begin = r_item.first;
                    l_row.end = r_item.second;
                    --l_row.dimensions;
                    ResolveTable(l_row, a_sField, a_kind, a_nDepth + 1);
                }
                continue;
            }
            const std::vector<Range> l_members = SplitTop(s, {r_item.first + 1, r_item.second - 1}, ',');
            for (size_t m = 0; m < l_members.size(); ++m) {
                const std::string l_sMember = s.substr(l_members[m].first, l_members[m].second - l_members[m].first);
                const std::string l_sDesignated = "." + a_sField;
                // A member can be written ".name = value" or by position. The first form is
                // matched by its label, the second by the index from FieldIndex.
                if (l_sMember.rfind(l_sDesignated, 0) == 0) {
                    const size_t l_nEq = s.find('=', l_members[m].first);
                    Resolve(a_def.file, {l_nEq + 1, l_members[m].second}, a_kind, a_nDepth + 1, l_nEq + 1);
                } else if (m == l_nField && l_sMember[0] != '.') {
                    Resolve(a_def.file, l_members[m], a_kind, a_nDepth + 1, l_members[m].first);
                }
            }
        }
    }

    // Follows an expression to the literals it can stand for and adds them to m_found. The forms
    // are tried in a fixed order, each one returning, and an expression that fits none adds
    // nothing. a_nUse is the place where the expression is used and limits which locals Lookup
    // accepts.
    void Resolve(size_t a_nFile, Range a_r, Kind a_kind, int a_nDepth, size_t a_nUse)
    {
        // Bounds definitions that lead back to themselves, such as a = b with b = a.
        if (a_nDepth > 8) {
            return;
        }
        const std::string& s = m_sources[a_nFile].text;
        a_r = Trim(s, a_r);
        if (a_r.first >= a_r.second) {
            return;
        }
        // Takes the brackets off only when they are one pair round the whole range; "(a) + (b)"
        // stays as it is.
        if (s[a_r.first] == '(' && SkipBracket(s, a_r.first, a_r.second) == a_r.second) {
            Resolve(a_nFile, {a_r.first + 1, a_r.second - 1}, a_kind, a_nDepth + 1, a_nUse);
            return;
        }
        size_t l_nQuestion = 0;
        size_t l_nColon = 0;
        // Either branch may be loaded at run time, so both are followed and the condition is
        // ignored: l_bOn ? "a" : "b" adds a and b.
        if (FindTernary(s, a_r, l_nQuestion, l_nColon)) {
            Resolve(a_nFile, {l_nQuestion + 1, l_nColon}, a_kind, a_nDepth + 1, a_nUse);
            Resolve(a_nFile, {l_nColon + 1, a_r.second}, a_kind, a_nDepth + 1, a_nUse);
            return;
        }
        if (s[a_r.first] == '"') {
            std::string l_sValue;
            size_t i = a_r.first;
            // Adjacent literals are one string in C++, so "gui_" "main" becomes gui_main.
            while (i < a_r.second && s[i] == '"') {
                size_t l_nEnd = 0;
                l_sValue += ReadLiteral(s, i, a_r.second, l_nEnd);
                i = SkipSpace(s, l_nEnd);
            }
            // The literals must fill the whole range. With something after them, as in "gui_" +
            // l_sName, the full name is not known here and nothing is added. A string is no text
            // number either.
            if (i >= a_r.second && a_kind != Kind::kText) {
                m_found.push_back({a_kind, l_sValue, a_nFile, a_r.first});
            }
            return;
        }
        if (a_kind == Kind::kText) {
            // "kBase[i] + (second set ? kOffset : 0)", "112 + band": the first term is a text (the
            // first of a run the code counts through).
            const std::vector<Range> l_terms = SplitTop(s, a_r, '+');
            // Has to come before the number test, because "112 + band" also starts with a digit
            // and would be refused there for what follows the number.
            if (l_terms.size() > 1) {
                Resolve(a_nFile, l_terms[0], a_kind, a_nDepth + 1, a_nUse);
                return;
            }
        }
        std::string l_sExpr = s.substr(a_r.first, a_r.second - a_r.first);
        if (std::isdigit(static_cast<unsigned char>(l_sExpr[0])) != 0) {
            if (a_kind != Kind::kText) {
                return;
            }
            char* l_pEnd = nullptr;
            // Base 0 reads the C++ prefixes, so 0x70 and 112 are both added as "112".
            const unsigned long long l_nValue = std::strtoull(l_sExpr.c_str(), &l_pEnd, 0);
            const std::string l_sRest = l_pEnd;
            // 0 is the code's "no text" (a fallback it tests before showing anything).
            if (l_sRest.find_first_not_of("uUlL") == std::string::npos && l_nValue != 0 && l_nValue < 0xFFFFFFFFull) {
                m_found.push_back({a_kind, std::to_string(l_nValue), a_nFile, a_r.first});
            }
            return;
        }
        // Calls that pass the name through.
        for (const char* l_pSuffix : {".CStr()", ".c_str()", ".GetResRefStr()"}) {
            const std::string l_sSuffix = l_pSuffix;
            if (l_sExpr.size() > l_sSuffix.size() && l_sExpr.compare(l_sExpr.size() - l_sSuffix.size(), l_sSuffix.size(), l_sSuffix) == 0) {
                // Drops the suffix and resolves what stands before it: kPanel.CStr() goes on as
                // kPanel.
                Resolve(a_nFile, {a_r.first, a_r.second - l_sSuffix.size()}, a_kind, a_nDepth + 1, a_nUse);
                return;
            }
        }
        size_t l_nOpen = 0;
        while (l_nOpen < l_sExpr.size() && (IsIdent(l_sExpr[l_nOpen]) || l_sExpr[l_nOpen] == ':')) {
            ++l_nOpen;
        }
        std::string l_sHead = l_sExpr.substr(0, l_nOpen);
        const size_t l_nAfter = SkipSpace(s, a_r.first + l_nOpen);
        if (l_nAfter < a_r.second && (s[l_nAfter] == '(' || s[l_nAfter] == '{')) {
            // Only functions known to hand the name on are looked into, and only when their
            // brackets reach the end of the expression. The result of another call can't be told
            // from its arguments, so it ends here.
            if ((kWrappers.count(l_sHead) != 0 || l_sHead.rfind("static_cast", 0) == 0) &&
                SkipBracket(s, l_nAfter, a_r.second) == a_r.second) {
                Resolve(a_nFile, {l_nAfter + 1, a_r.second - 1}, a_kind, a_nDepth + 1, a_nUse);
            }
            return;
        }
        if (l_sHead.rfind("static_cast", 0) == 0) {
            // After static_cast comes '<', so the test for a bracket above does not catch it.
            // static_cast<uint32_t>(kTitle) goes on as kTitle.
            const size_t l_nParen = s.find('(', a_r.first);
            if (l_nParen != std::string::npos && l_nParen < a_r.second && SkipBracket(s, l_nParen, a_r.second) == a_r.second) {
                Resolve(a_nFile, {l_nParen + 1, a_r.second - 1}, a_kind, a_nDepth + 1, a_nUse);
            }
            return;
        }
        const size_t l_nColons = l_sHead.rfind("::");
        // Definitions are stored without their scope, so ns::kName is looked up as kName.
        const std::string l_sName = l_nColons == std::string::npos ? l_sHead : l_sHead.substr(l_nColons + 2);
        // A one-letter name is a loop's counter: it counts through numbers, it names none.
        if (l_sName.size() < 2) {
            return;
        }
        // NAME, NAME[i], NAME[i].field, NAME.field (a range-for variable's member).
        size_t i = l_nAfter;
        bool l_bIndexed = false;
        while (i < a_r.second && s[i] == '[') {
            const size_t l_nNext = SkipBracket(s, i, a_r.second);
            if (l_nNext == std::string::npos) {
                return;
            }
            // The index expressions themselves are not evaluated; it matters only that there was
            // one.
            l_bIndexed = true;
            i = SkipSpace(s, l_nNext);
        }
        std::string l_sField;
        if (i < a_r.second) {
            if (s[i] == '.') {
                ++i;
            } else if (s.compare(i, 2, "->") == 0) {
                i += 2;
            } else {
                return;
            }
            i = SkipSpace(s, i);
            const size_t l_nField = i;
            while (i < a_r.second && IsIdent(s[i])) {
                ++i;
            }
            l_sField = s.substr(l_nField, i - l_nField);
            // Anything after the field, such as a second member or a call, makes the value
            // unknown.
            if (SkipSpace(s, i) < a_r.second) {
                return;
            }
        }
        for (const Def* l_pDef : Lookup(l_sName, a_nFile, a_nUse)) {
            // A table needs an index or a range-for alias, and a plain value must have neither
            // index nor field. A definition that does not fit the way the name is used is passed
            // over.
            if (l_pDef->table && (l_bIndexed || !l_pDef->aliasOf.empty())) {
                ResolveTable(*l_pDef, l_sField, a_kind, a_nDepth + 1);
            } else if (!l_pDef->table && !l_bIndexed && l_sField.empty() &&
                       !(a_kind == Kind::kText && l_sName.rfind("l_", 0) == 0 &&
                         s.compare(l_pDef->begin, l_pDef->end - l_pDef->begin, "0") == 0)) {
                // (A local's "= 0" is where a reference starts before the code finds one.)
                Resolve(l_pDef->file, {l_pDef->begin, l_pDef->end}, a_kind, a_nDepth + 1, l_pDef->begin);
            }
        }
    }

    fs::path m_root;
    std::vector<std::string> m_folders;
    std::vector<Source> m_sources;
    // Bare name to its definitions in the order the sources were read. Lookup returns pointers
    // into these lists, so nothing may be added while they are in use.
    std::map<std::string, std::vector<Def>> m_defs;
    // The sources that declare a function of a name.
    std::map<std::string, std::set<size_t>> m_declaredIn;
    // Starts with functions whose parameters can't be recognised from their declaration alone;
    // CollectDefinitions adds the rest by parameter name and type.
    std::map<std::string, std::vector<Loader>> m_loaders = {
        // The engine's model loader, as the GUI calls it (the world's models are not the GUI's).
        {"NewGob", {{0, Kind::kModel, true}}},
        {"SetLayoutName", {{0, Kind::kLayout, false}}},
        {"SetLayoutResRef", {{0, Kind::kLayout, false}}},
        // A plain GFF resource read by name: CResGFF(type, "GFF ", name).
        {"CResGFF", {{2, Kind::kGff, false}}},
    };
    std::vector<Found> m_found;
};

// The installation's resource manager and talk table, set up as the client sets up its own, and
// the program-wide pointers they publish put back afterwards.
class InstallationReader {
public:
    // The initializers save the old folder and pointers before the body replaces them.
    explicit InstallationReader(const fs::path& a_installation)
        : m_sPreviousFolder(qdv::path::GetInstallFolder()), m_pPreviousBase(g_pTavBase),
          m_pPreviousResMan(g_pTavResMan), m_pPreviousTalkTable(g_pTlkTable)
    {
        // Set first, since the aliases added below are relative paths.
        qdv::path::SetInstallFolder(a_installation.string());
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        m_pBase->m_pAliases->Add("HD0", ".\\");
        m_pBase->m_pAliases->Add("OVERRIDE", ".\\override");
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        m_pResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
        m_pResMan->AddKeyTableFile(CTavString("HD0:chitin"));
        m_pTalkTable = std::make_unique<CTlkTable>();
        // Remembers whether the talk table opened. If it did not, Has answers false for each text
        // instead of asking a table that holds nothing.
        m_bTalkTable = m_pTalkTable->OpenMainTable(CTavString("HD0:dialog")) == 1;
    }
    ~InstallationReader()
    {
        // Goes in reverse order of creation: the resource manager is still in place while the talk
        // table is destroyed, and the base while the manager is. Each old pointer is put back
        // after its object is gone.
        m_pTalkTable.reset();
        g_pTlkTable = m_pPreviousTalkTable;
        m_pResMan.reset();
        g_pTavResMan = m_pPreviousResMan;
        m_pBase.reset();
        g_pTavBase = m_pPreviousBase;
        qdv::path::SetInstallFolder(m_sPreviousFolder);
    }
    // A copy would put the old folder and pointers back a second time.
    InstallationReader(const InstallationReader&) = delete;
    InstallationReader& operator=(const InstallationReader&) = delete;

    // Picks the lookup by the kind's word. A kind not named here falls through to the texture test
    // at the end.
    bool Has(const CensusName& a_name)
    {
        if (a_name.kind == "text") {
            CTlkFetchResult l_result;
            const uint32_t l_nStrRef = static_cast<uint32_t>(std::strtoul(a_name.name.c_str(), nullptr, 10));
            // An entry that exists but is empty counts as missing, because it would show nothing.
            return m_bTalkTable && m_pTalkTable->Fetch(l_nStrRef, l_result, 0) == 1 && l_result.m_sText.GetLength() > 0;
        }
        // Tested before a CResRef is built from it: a resource name holds at most 16 characters,
        // so a longer one can't be in the installation.
        if (a_name.name.size() > 16) {
            return false;
        }
        const CResRef l_cName(a_name.name.c_str());
        const auto l_exists = [&](uint16_t a_nType) { return m_pResMan->Exists(l_cName, a_nType, nullptr) != 0; };
        if (a_name.kind == "layout") {
            return l_exists(2047);
        }
        if (a_name.kind == "gff") {
            return l_exists(2037);
        }
        if (a_name.kind == "model") {
            return l_exists(2002);
        }
        if (a_name.kind == "font") {
            // A font needs both of its resources, whereas a texture below is found when one of
            // three types exists.
            return l_exists(3) && l_exists(2022);
        }
        return l_exists(3) || l_exists(2033) || l_exists(6);
    }

private:
    std::string m_sPreviousFolder;
    CTavBase* m_pPreviousBase;
    CTavResMan* m_pPreviousResMan;
    CTlkTable* m_pPreviousTalkTable;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CTlkTable> m_pTalkTable;
    bool m_bTalkTable = false;
};

// The columns of the rules' 2DA tables whose cells are talk-table numbers (a name, plural,
// description...); the other numbers in them count something else. feat's names are in FEAT.
const std::set<std::string> kTextColumns = {"name",       "plural",       "lower",      "description", "strref",
                                            "stringref",  "string_ref",   "spelldesc",  "nameplural",  "convername",
                                            "convernamelower", "biography", "altmessage", "actionstrref"};

// A 2DA column whose cells are talk-table numbers.
bool IsTextColumn(const std::string& a_sTable, const std::string& a_sColumn)
{
    // Compares in lower case, so NAME and Name both match, and a column with strref anywhere in
    // its name counts without being listed.
    const std::string l_sColumn = Lower(a_sColumn);
    return kTextColumns.count(l_sColumn) != 0 || l_sColumn.find("strref") != std::string::npos ||
           (l_sColumn == "feat" && Lower(a_sTable) == "feat");
}

// Declared ahead because the template below calls both with arguments that don't depend on its
// type parameter, and such names must be known where the template is written.
std::vector<std::string> SplitCells(const std::string& a_sLine);
bool ParseStrRef(const std::string& a_s, uint32_t& r_nStrRef);

// Calls a_visit (number, "<table>.2da:<row label>:<column>", line) for every number in a text
// column of the 2DA tables of a_folder (and the folders below it when a_bDeep).
template <typename Visit>
void ForEachTextCell(const fs::path& a_folder, bool a_bDeep, Visit a_visit)
{
    // Collected and sorted before reading, as a directory is walked in no promised order and
    // visitors keep the first cell they see.
    std::vector<fs::path> l_tables;
    std::error_code l_error;
    for (fs::recursive_directory_iterator l_it(a_folder, l_error), l_end; !l_error && l_it != l_end;
         l_it.increment(l_error)) {
        if (!a_bDeep && l_it->is_directory()) {
            // Keeps the walk in the top folder by not entering the folder just met.
            l_it.disable_recursion_pending();
        }
        if (l_it->is_regular_file() && Lower(l_it->path().extension().string()) == ".2da") {
            l_tables.push_back(l_it->path());
        }
    }
    std::sort(l_tables.begin(), l_tables.end());
    for (const fs::path& r_table : l_tables) {
        std::ifstream l_in(r_table);
        std::vector<std::string> l_columns;
        bool l_bSignature = false;
        int l_nLine = 0;
        for (std::string l_sLine; std::getline(l_in, l_sLine);) {
            ++l_nLine;
            const std::vector<std::string> l_words = SplitCells(l_sLine);
            if (!l_bSignature) {
                // The first line is passed over as the signature, whatever it holds.
                l_bSignature = true;
                continue;
            }
            // Blank lines are skipped throughout, but a DEFAULT: line only before the column
            // names, since later a row may carry any label.
            if (l_words.empty() || (l_columns.empty() && l_words[0].rfind("DEFAULT:", 0) == 0)) {
                continue;
            }
            if (l_columns.empty()) {
                // The first line left holds the column names. It has no entry for the row label,
                // so cell c of a row belongs to column c - 1.
                l_columns = l_words;
                continue;
            }
            // A row: its label, then one cell a column (a short row leaves the rest empty).
            for (size_t c = 1; c < l_words.size() && c - 1 < l_columns.size(); ++c) {
                uint32_t l_nStrRef = 0;
                // With the columns "Name Cost", the row "0 112 5" visits 112 as Name in row 0 and
                // ignores Cost. A cell such as **** is not a number and is dropped by ParseStrRef.
                if (IsTextColumn(r_table.stem().string(), l_columns[c - 1]) && ParseStrRef(l_words[c], l_nStrRef)) {
                    a_visit(l_nStrRef, r_table.filename().string() + ":" + l_words[0] + ":" + l_columns[c - 1], l_nLine);
                }
            }
        }
    }
}

// The numbers the client names that are the rules' own texts by design: the code shows what the
// rules table holds at that number, so both must say the same. None so far: every clash found
// was a client text of its own (a label, a mode, an alignment) and its rules text was moved.
const std::map<uint32_t, const char*> kSharedWithRules = {};

// A talk-table number written as decimal digits; false for anything else or past 32 bits.
bool ParseStrRef(const std::string& a_s, uint32_t& r_nStrRef)
{
    // Ten digits at most keeps strtoull far from overflow, so the comparison below is made with
    // the true value. Signs and blanks are refused too, as they are not digits.
    if (a_s.empty() || a_s.size() > 10 || a_s.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const unsigned long long l_nValue = std::strtoull(a_s.c_str(), nullptr, 10);
    // Refuses 4294967295, the "no text" value, along with larger ones; 4294967294 is the highest
    // accepted. The output is left untouched on failure.
    if (l_nValue >= 0xFFFFFFFFull) {
        return false;
    }
    r_nStrRef = static_cast<uint32_t>(l_nValue);
    return true;
}

// A 2DA line's cells: words apart by blanks, a quoted cell taken whole without its quotes.
std::vector<std::string> SplitCells(const std::string& a_sLine)
{
    std::vector<std::string> l_cells;
    size_t i = 0;
    while (i < a_sLine.size()) {
        while (i < a_sLine.size() && IsSpace(a_sLine[i])) {
            ++i;
        }
        if (i >= a_sLine.size()) {
            break;
        }
        if (a_sLine[i] == '"') {
            const size_t l_nClose = a_sLine.find('"', i + 1);
            // Without a closing quote the cell takes the rest of the line.
            const size_t l_nEnd = l_nClose == std::string::npos ? a_sLine.size() : l_nClose;
            l_cells.push_back(a_sLine.substr(i + 1, l_nEnd - i - 1));
            i = l_nEnd + 1;
            continue;
        }
        const size_t l_nStart = i;
        while (i < a_sLine.size() && !IsSpace(a_sLine[i])) {
            ++i;
        }
        l_cells.push_back(a_sLine.substr(l_nStart, i - l_nStart));
    }
    return l_cells;
}

// dialog.txt's entries: "<strref> <text>" a line, '#' lines are comments.
std::map<uint32_t, std::string> ReadRulesTexts(const fs::path& a_file)
{
    std::map<uint32_t, std::string> l_texts;
    std::ifstream l_in(a_file);
    for (std::string l_sLine; std::getline(l_in, l_sLine);) {
        // getline leaves the carriage return of a file with Windows line ends, which would
        // otherwise become part of the text.
        if (!l_sLine.empty() && l_sLine.back() == '\r') {
            l_sLine.pop_back();
        }
        const size_t l_nBlank = l_sLine.find(' ');
        uint32_t l_nStrRef = 0;
        if (l_sLine.empty() || l_sLine[0] == '#' || l_nBlank == std::string::npos ||
            !ParseStrRef(l_sLine.substr(0, l_nBlank), l_nStrRef)) {
            continue;
        }
        // The first entry of a repeated number stays; emplace ignores later ones.
        l_texts.emplace(l_nStrRef, l_sLine.substr(l_nBlank + 1));
    }
    return l_texts;
}

}  // namespace democensus_cpp

using democensus_cpp::Census;
using democensus_cpp::InstallationReader;

std::vector<CensusName> ScanClientSources(const std::filesystem::path& a_sourceRoot)
{
    // Uses the defaults: the client folder, and one entry for each kind and name with its first
    // place.
    return Census(a_sourceRoot).Run();
}

std::vector<CensusName> MissingFromInstallation(const std::vector<CensusName>& a_names,
                                                const std::filesystem::path& a_installation)
{
    std::vector<CensusName> l_missing;
    // One reader serves the whole loop, since setting it up opens the key and talk tables. Until
    // it is destroyed, the process's install folder and pointers belong to a_installation.
    InstallationReader l_reader(a_installation);
    for (const CensusName& r_name : a_names) {
        if (!l_reader.Has(r_name)) {
            l_missing.push_back(r_name);
        }
    }
    return l_missing;
}

std::vector<CensusName> MissingFromNeeds(const std::vector<CensusName>& a_names,
                                         const std::filesystem::path& a_guiFolder)
{
    // Pairs of kind and lower-cased name from the .needs files. The kind must be spelled as
    // KindName writes it, and words after the second are ignored.
    std::set<std::pair<std::string, std::string>> l_listed;
    std::error_code l_error;
    for (std::filesystem::recursive_directory_iterator l_it(a_guiFolder, l_error), l_end; !l_error && l_it != l_end;
         l_it.increment(l_error)) {
        if (!l_it->is_regular_file() || l_it->path().extension() != ".needs") {
            continue;
        }
        std::ifstream l_in(l_it->path());
        for (std::string l_sLine; std::getline(l_in, l_sLine);) {
            std::istringstream l_words(l_sLine);
            std::string l_sKind;
            std::string l_sName;
            // Lines with fewer than two words and lines starting with '#' list nothing.
            if (l_words >> l_sKind >> l_sName && l_sKind[0] != '#') {
                l_listed.insert({l_sKind, democensus_cpp::Lower(l_sName)});
            }
        }
    }
    std::vector<CensusName> l_missing;
    for (const CensusName& r_name : a_names) {
        // Text numbers are not the concern of the .needs lists and are left out. If the folder
        // can't be read, nothing is listed and each remaining name is returned.
        if (r_name.kind != "text" && l_listed.count({r_name.kind, democensus_cpp::Lower(r_name.name)}) == 0) {
            l_missing.push_back(r_name);
        }
    }
    return l_missing;
}

std::vector<CensusName> ScanClientTextUses(const std::filesystem::path& a_sourceRoot)
{
    // The mode that keeps repeats of a number at different places, which the clash search needs to
    // show each use.
    return Census(a_sourceRoot).Run(true);
}

std::vector<RulesTextCell> RulesTextCells(const std::filesystem::path& a_rules)
{
    const std::map<uint32_t, std::string> l_texts = democensus_cpp::ReadRulesTexts(a_rules / "dialog.txt");
    std::vector<RulesTextCell> l_cells;
    democensus_cpp::ForEachTextCell(a_rules, false, [&](uint32_t a_nStrRef, const std::string& a_sWhere, int) {
        const auto l_text = l_texts.find(a_nStrRef);
        // A cell whose number has no entry in dialog.txt is dropped, so the result holds just the
        // numbers the rules supply a text for.
        if (l_text != l_texts.end()) {
            l_cells.push_back({a_nStrRef, l_text->second, a_sWhere});
        }
    });
    return l_cells;
}

std::vector<TextClash> ClientRulesTextClashes(const std::vector<CensusName>& a_textUses,
                                              const std::filesystem::path& a_rules)
{
    // One cell for each number, the first in table order. A clash needs a single example on the
    // rules' side, even if several cells share the number.
    std::map<uint32_t, RulesTextCell> l_first;
    for (RulesTextCell& r_cell : RulesTextCells(a_rules)) {
        l_first.emplace(r_cell.strRef, std::move(r_cell));
    }
    std::vector<TextClash> l_clashes;
    for (const CensusName& r_use : a_textUses) {
        uint32_t l_nStrRef = 0;
        if (r_use.kind != "text" || !democensus_cpp::ParseStrRef(r_use.name, l_nStrRef) ||
            democensus_cpp::kSharedWithRules.count(l_nStrRef) != 0) {
            continue;
        }
        const auto l_cell = l_first.find(l_nStrRef);
        // Sharing the number is enough. The client's own text is not known here, so nothing is
        // compared.
        if (l_cell != l_first.end()) {
            l_clashes.push_back({l_nStrRef, r_use.where, l_cell->second.where, l_cell->second.text});
        }
    }
    // Sorted by number and then by client place, so uses of one number stand together.
    std::sort(l_clashes.begin(), l_clashes.end(), [](const TextClash& a, const TextClash& b) {
        return std::tie(a.strRef, a.client) < std::tie(b.strRef, b.client);
    });
    return l_clashes;
}

std::string ClashLine(const TextClash& a_clash)
{
    // Gives a line like: 112: client client/gui/a.cpp:40 / rules feat.2da:3:FEAT "Dodge".
    return std::to_string(a_clash.strRef) + ": client " + a_clash.client + " / rules " + a_clash.rules + " \"" +
           a_clash.text + "\"";
}

namespace democensus_cpp {

// A rules table of the rules folder, read by the game's own table reader; a missing cell, row or
// column reads as empty.
class RulesTable {
public:
    // A file that is absent or no longer than the signature loads nothing. Read in binary, so that
    // the byte count passed on is the file's own.
    explicit RulesTable(const fs::path& a_file)
    {
        std::ifstream l_in(a_file, std::ios::binary);
        std::ostringstream l_text;
        l_text << l_in.rdbuf();
        // The table reader takes the text after the file's eight-byte signature.
        constexpr size_t kSignature = 8;
        const std::string l_sText = l_text.str();
        if (l_sText.size() > kSignature) {
            m_table.Load2DArrayFromText(l_sText.data() + kSignature, static_cast<uint32_t>(l_sText.size() - kSignature));
        }
    }

    std::string Cell(const std::string& a_sRow, const std::string& a_sColumn) const
    {
        CTavString l_sValue;
        // The row is found by its label and not by its position in the file; a negative index
        // means there is none.
        const int32_t l_nRow = m_table.GetRowIndex(CTavString(a_sRow.c_str()));
        if (l_nRow < 0 || m_table.GetCTavStringEntry(l_nRow, CTavString(a_sColumn.c_str()), l_sValue) == 0 ||
            l_sValue.CStr() == nullptr) {
            return std::string();
        }
        return l_sValue.CStr();
    }

private:
    C2DA m_table;
};

// Searches the direct children only and returns the first match. The pointer refers into a_root
// and is good as long as that tree is neither changed nor destroyed.
const GffTextNode* TopField(const GffTextNode& a_root, const char* a_pLabel)
{
    for (const GffTextNode& r_child : a_root.children) {
        if (r_child.label == a_pLabel) {
            return &r_child;
        }
    }
    return nullptr;
}

// A whole number field in the range, false when absent or not a number.
bool NumberField(const GffTextNode& a_root, const char* a_pLabel, long a_nMax, long& r_nValue)
{
    const GffTextNode* l_pField = TopField(a_root, a_pLabel);
    // Nine digits at most fit a long even where it has 32 bits. A negative number is refused
    // because of its sign.
    if (l_pField == nullptr || l_pField->value.empty() ||
        l_pField->value.find_first_not_of("0123456789") != std::string::npos || l_pField->value.size() > 9) {
        return false;
    }
    // Written before the range test, so a number above the limit is left in the output although
    // the result is false. Callers must not use it then.
    r_nValue = std::strtol(l_pField->value.c_str(), nullptr, 10);
    return r_nValue <= a_nMax;
}

// The icon name of one model part, as the base items build it: "i", the item class cut to its
// first ten letters, the part letter of a three-part item or the gender letter of a gendered one,
// and the part number of three digits; lower-cased and cut to a resource name.
std::string ItemIconName(const std::string& a_sClass, int a_nModelType, char a_cLetter, long a_nNumber)
{
    // For the class WSwLs, model type 2, letter b and number 11 this gives iwswls_b_011. For the
    // class Helm with type 0, no letter and number 5 it gives ihelm_005.
    constexpr size_t kClassLetters = 10;
    char l_aNumber[8];
    std::snprintf(l_aNumber, sizeof(l_aNumber), "%03ld", a_nNumber);
    std::string l_sName = "i" + a_sClass.substr(0, kClassLetters) + "_";
    // Letter 0 means none, so the letter and its underscore are left out for a simple item without
    // genders.
    if (a_nModelType == 2 || a_cLetter != 0) {
        l_sName += std::string(1, a_cLetter) + "_";
    }
    return Lower((l_sName + l_aNumber).substr(0, 16));
}

// The field's own file and line (an included part's, when it comes from one); the blueprint's
// first line without a field.
std::string ShownPlace(const fs::path& a_file, const GffTextNode* a_pField)
{
    // Shows the last folder and the file name, as in module/sword.uti:12, whatever the path before
    // them.
    const fs::path l_folder = a_file.parent_path().filename();
    if (a_pField == nullptr) {
        return (l_folder / a_file.filename()).generic_string() + ":1";
    }
    return (l_folder / a_pField->file).generic_string() + ":" + std::to_string(a_pField->line);
}

// Adds the icon names an item blueprint needs: its base item selects a row of the base item table,
// which gives the class and the model type, and the blueprint gives the part numbers. Without a
// usable base item or row nothing is added.
void AddItemIcons(const fs::path& a_file, const GffTextNode& a_root, const RulesTable& a_baseItems,
                  std::vector<CensusName>& r_names)
{
    long l_nBase = 0;
    const GffTextNode* l_pBase = TopField(a_root, "BaseItem");
    if (l_pBase == nullptr || !NumberField(a_root, "BaseItem", 0xFFFF, l_nBase)) {
        return;
    }
    const std::string l_sRow = std::to_string(l_nBase);
    const std::string l_sClass = a_baseItems.Cell(l_sRow, "ItemClass");
    const std::string l_sModelType = a_baseItems.Cell(l_sRow, "ModelType");
    // A missing row reads as empty cells and ends here. The model type must be one of three single
    // digits, which makes the conversion below valid.
    if (l_sClass.empty() || (l_sModelType != "0" && l_sModelType != "1" && l_sModelType != "2")) {
        return;
    }
    const int l_nModelType = l_sModelType[0] - '0';
    const std::string l_sWhere = ShownPlace(a_file, l_pBase);
    const char* const kParts[] = {"ModelPart1", "ModelPart2", "ModelPart3"};
    const int l_nParts = l_nModelType == 2 ? 3 : 1;
    for (int l_nPart = 0; l_nPart < l_nParts; ++l_nPart) {
        long l_nNumber = 0;
        if (!NumberField(a_root, kParts[l_nPart], 255, l_nNumber)) {
            // A part that is absent or above 255 counts as number 0. The reset is needed because
            // NumberField may have stored the refused value.
            l_nNumber = 0;
        }
        std::vector<char> l_letters;
        if (l_nModelType == 2) {
            // Part 1 takes b, part 2 m and part 3 t. Parts 11, 12 and 13 of one item end in
            // _b_011, _m_012 and _t_013.
            l_letters.push_back("bmt"[l_nPart]);
        } else if (a_baseItems.Cell(l_sRow, "GenderSpecific").find_first_not_of("0") != std::string::npos) {
            // The owner's gender picks the letter: both must be there.
            l_letters = {'m', 'f'};
        } else {
            l_letters.push_back(0);
        }
        for (const char l_cLetter : l_letters) {
            r_names.push_back({"texture", ItemIconName(l_sClass, l_nModelType, l_cLetter, l_nNumber), l_sWhere});
        }
    }
}

// Adds exactly one portrait name for a creature, trying the numbered portrait, then the named one,
// then the default face.
void AddPortrait(const fs::path& a_file, const GffTextNode& a_root, const RulesTable& a_portraits,
                 std::vector<CensusName>& r_names)
{
    // Ids from 0xFFFE on name no row; the examine panel then shows the named portrait or, when
    // there is none, the default face.
    constexpr long kFirstNamed = 0xFFFE;
    long l_nId = 0;
    const GffTextNode* l_pId = TopField(a_root, "PortraitId");
    if (l_pId != nullptr && NumberField(a_root, "PortraitId", 0xFFFF, l_nId) && l_nId < kFirstNamed) {
        // The table holds the middle of the name: hu_m_01_ in the row becomes po_hu_m_01_m. The
        // closing m is added to the named portrait as well.
        r_names.push_back({"texture", Lower("po_" + a_portraits.Cell(std::to_string(l_nId), "BaseResRef") + "m"),
                           ShownPlace(a_file, l_pId)});
        return;
    }
    const GffTextNode* l_pName = TopField(a_root, "Portrait");
    if (l_pName != nullptr && !l_pName->value.empty()) {
        r_names.push_back({"texture", Lower(l_pName->value + "m"), ShownPlace(a_file, l_pName)});
        return;
    }
    // No field gives this name, so the blueprint's first line is reported.
    r_names.push_back({"texture", "po_hu_m_99_m", ShownPlace(a_file, nullptr)});
}

}  // namespace democensus_cpp

std::vector<CensusName> ScanModuleTableNames(const std::filesystem::path& a_module,
                                             const std::filesystem::path& a_rules)
{
    namespace dc = democensus_cpp;
    // Read once and used for each blueprint of the module.
    const dc::RulesTable l_baseItems(a_rules / "baseitems.2da");
    const dc::RulesTable l_portraits(a_rules / "portraits.2da");
    std::vector<std::filesystem::path> l_files;
    std::error_code l_error;
    for (std::filesystem::directory_iterator l_it(a_module, l_error), l_end; !l_error && l_it != l_end;
         l_it.increment(l_error)) {
        const std::string l_sExtension = dc::Lower(l_it->path().extension().string());
        if (l_it->is_regular_file() && (l_sExtension == ".uti" || l_sExtension == ".utc")) {
            l_files.push_back(l_it->path());
        }
    }
    // Names are reported once, with the first blueprint that needs them; sorting makes that the
    // same file on each run.
    std::sort(l_files.begin(), l_files.end());
    // Supplies the parser with parts that a blueprint includes. It holds a_module by reference,
    // which is enough because it is used only within this function.
    const GffIncludeReader l_include = [&a_module](const std::string& a_sName, std::string& r_sText,
                                                   std::string& r_sShownName) {
        // An include names a file directly in the module folder, so a name with a folder in it is
        // refused.
        if (a_sName.find('/') != std::string::npos) {
            return false;
        }
        std::ifstream l_in(a_module / a_sName, std::ios::binary);
        if (!l_in) {
            return false;
        }
        std::ostringstream l_text;
        l_text << l_in.rdbuf();
        r_sText = l_text.str();
        r_sShownName = a_sName;
        return true;
    };
    std::vector<CensusName> l_names;
    std::set<std::string> l_seen;
    for (const std::filesystem::path& r_file : l_files) {
        std::ifstream l_in(r_file, std::ios::binary);
        std::ostringstream l_text;
        l_text << l_in.rdbuf();
        GffTextNode l_root;
        std::string l_sError;
        // A blueprint that does not read is the demo build's fault to report.
        if (!ParseGffText(l_text.str(), r_file.filename().string(), l_include, l_root, l_sError)) {
            continue;
        }
        std::vector<CensusName> l_found;
        if (dc::Lower(r_file.extension().string()) == ".uti") {
            dc::AddItemIcons(r_file, l_root, l_baseItems, l_found);
        } else {
            dc::AddPortrait(r_file, l_root, l_portraits, l_found);
        }
        for (CensusName& r_name : l_found) {
            // The name alone is the key, as the names gathered here are all textures.
            if (l_seen.insert(r_name.name).second) {
                l_names.push_back(std::move(r_name));
            }
        }
    }
    return l_names;
}

std::vector<CensusName> ScanProgramTextUses(const std::filesystem::path& a_sourceRoot)
{
    // Same place mode as for the client, over the folders of all the programs and their shared
    // libraries.
    return Census(a_sourceRoot, {"client", "server", "hostshell", "qdtoolset", "utilities", "game", "libsource", "net"})
        .Run(true);
}

namespace democensus_cpp {

// The GFF texts of the data (layouts, plain GUI resources, the module's and the standard
// blueprints, the vault's characters and their parts).
const std::set<std::string> kGffTextExtensions = {".gui", ".gff", ".ifo", ".are", ".git", ".utc", ".uti",
                                                  ".utp", ".utd", ".utt", ".ute", ".utm", ".utw", ".uts",
                                                  ".dlg", ".fac", ".jrl", ".itp", ".part", ".bic"};

std::vector<fs::path> FilesBelow(const fs::path& a_folder)
{
    // A walk that fails to open or go on ends early, and the files met until then are returned.
    std::vector<fs::path> l_files;
    std::error_code l_error;
    for (fs::recursive_directory_iterator l_it(a_folder, l_error), l_end; !l_error && l_it != l_end;
         l_it.increment(l_error)) {
        if (l_it->is_regular_file()) {
            l_files.push_back(l_it->path());
        }
    }
    std::sort(l_files.begin(), l_files.end());
    return l_files;
}

// A GFF text line's number that names a text: a field whose label holds "StrRef", the "Text" of
// a GUI resource (the quick chat's phrases), or a LOCSTRING's reference when it has one.
bool GffTextReference(const std::string& a_sLine, bool a_bGui, uint32_t& r_nStrRef)
{
    // Reads a line of the form "Label: TYPE value". "NameStrRef: DWORD 112" gives 112, and lines
    // without a type and a value are passed over.
    const size_t l_nColon = a_sLine.find(": ");
    if (l_nColon == std::string::npos) {
        return false;
    }
    const size_t l_nLabel = a_sLine.find_first_not_of(' ');
    const std::string l_sLabel = a_sLine.substr(l_nLabel, l_nColon - l_nLabel);
    std::istringstream l_words(a_sLine.substr(l_nColon + 2));
    std::string l_sType;
    std::string l_sValue;
    if (!(l_words >> l_sType >> l_sValue)) {
        return false;
    }
    const bool l_bNumber = l_sType == "DWORD" || l_sType == "INT" || l_sType == "WORD";
    // The label Text is a reference only among GUI resources; elsewhere it may be something else.
    const bool l_bNamed = Lower(l_sLabel).find("strref") != std::string::npos || (a_bGui && l_sLabel == "Text");
    // A number needs a label that says so, but a LOCSTRING carries its reference by type, whatever
    // its label.
    if ((l_bNumber && l_bNamed) || l_sType == "LOCSTRING") {
        // -1 and its unsigned form are "no text"; so is 0 in a field that counts from 1.
        return ParseStrRef(l_sValue, r_nStrRef) && r_nStrRef != 0;
    }
    return false;
}

// The commands of the identifier specification that take a string reference: name, index.
std::map<std::string, size_t> StrRefCommands(const fs::path& a_specification)
{
    // Reads declarations one line at a time: "void Say(object oWho, int nStrRef=0);" is stored as
    // Say with index 1.
    std::map<std::string, size_t> l_commands;
    std::ifstream l_in(a_specification);
    for (std::string l_sLine; std::getline(l_in, l_sLine);) {
        const size_t l_nOpen = l_sLine.find('(');
        const size_t l_nClose = l_sLine.find(')');
        // A comment mark before the bracket means the line describes a command and does not
        // declare it. When there is no mark, find returns its largest value and the test fails as
        // wanted.
        if (l_nOpen == std::string::npos || l_nClose == std::string::npos || l_nClose < l_nOpen ||
            l_sLine.find("//") < l_nOpen) {
            continue;
        }
        size_t l_nName = l_nOpen;
        while (l_nName > 0 && IsIdent(l_sLine[l_nName - 1])) {
            --l_nName;
        }
        const std::string l_sName = l_sLine.substr(l_nName, l_nOpen - l_nName);
        const std::vector<Range> l_params = SplitTop(l_sLine, {l_nOpen + 1, l_nClose}, ',');
        for (size_t p = 0; p < l_params.size(); ++p) {
            const std::string l_sParam = l_sLine.substr(l_params[p].first, l_params[p].second - l_params[p].first);
            // The default value is cut off, so a constant named there cannot make the parameter
            // count.
            const std::string l_sDecl = l_sParam.substr(0, l_sParam.find('='));
            if (!l_sName.empty() && (l_sDecl.find("StringReference") != std::string::npos ||
                                     l_sDecl.find("StrRef") != std::string::npos)) {
                // Keeps the first such parameter of a command; emplace ignores later ones.
                l_commands.emplace(l_sName, p);
            }
        }
    }
    return l_commands;
}

}  // namespace democensus_cpp

std::vector<CensusName> ScanDataTextReferences(const std::filesystem::path& a_data)
{
    namespace fs = std::filesystem;
    using namespace democensus_cpp;
    // Gathers three kinds of use in turn: cells of 2DA tables, fields of GFF texts, and arguments
    // of script commands. Repeats are kept, since each place matters to whoever moves a number.
    std::vector<CensusName> l_names;
    ForEachTextCell(a_data, true, [&](uint32_t a_nStrRef, const std::string& a_sWhere, int) {
        if (a_nStrRef != 0) {
            l_names.push_back({"text", std::to_string(a_nStrRef), a_sWhere});
        }
    });
    const std::map<std::string, size_t> l_commands = StrRefCommands(a_data / "rules" / "qdscript.nss");
    for (const fs::path& r_file : FilesBelow(a_data)) {
        const std::string l_sExtension = Lower(r_file.extension().string());
        const std::string l_sPath = fs::relative(r_file, a_data).generic_string();
        if (kGffTextExtensions.count(l_sExtension) != 0) {
            const bool l_bGui = l_sPath.find("gui/") != std::string::npos;
            std::ifstream l_in(r_file);
            int l_nLine = 0;
            for (std::string l_sLine; std::getline(l_in, l_sLine);) {
                ++l_nLine;
                uint32_t l_nStrRef = 0;
                if (GffTextReference(l_sLine, l_bGui, l_nStrRef)) {
                    l_names.push_back({"text", std::to_string(l_nStrRef), l_sPath + ":" + std::to_string(l_nLine)});
                }
            }
        } else if (l_sExtension == ".nss" && r_file.filename() != "qdscript.nss") {
            // The specification is left out above because it declares the commands and does not
            // call them.
            std::ifstream l_in(r_file);
            std::ostringstream l_text;
            l_text << l_in.rdbuf();
            // Line ends survive the stripping, so the line number counted below is the file's own.
            const std::string l_sText = StripComments(l_text.str());
            for (const auto& [r_sCommand, r_nIndex] : l_commands) {
                for (size_t l_nAt = l_sText.find(r_sCommand); l_nAt != std::string::npos;
                     l_nAt = l_sText.find(r_sCommand, l_nAt + 1)) {
                    const size_t l_nOpen = l_nAt + r_sCommand.size();
                    // The match must be the whole command name with its bracket directly after it;
                    // a longer name that begins or ends with it is passed over.
                    if ((l_nAt > 0 && IsIdent(l_sText[l_nAt - 1])) || l_nOpen >= l_sText.size() || l_sText[l_nOpen] != '(') {
                        continue;
                    }
                    const size_t l_nClose = SkipBracket(l_sText, l_nOpen, l_sText.size());
                    if (l_nClose == std::string::npos) {
                        continue;
                    }
                    const std::vector<Range> l_args = SplitTop(l_sText, {l_nOpen + 1, l_nClose - 1}, ',');
                    if (r_nIndex >= l_args.size()) {
                        continue;
                    }
                    const Range l_arg = Trim(l_sText, l_args[r_nIndex]);
                    uint32_t l_nStrRef = 0;
                    // Only a plain decimal argument is taken. Variables and expressions are not
                    // followed in scripts as they are in the C++ sources.
                    if (ParseStrRef(l_sText.substr(l_arg.first, l_arg.second - l_arg.first), l_nStrRef)) {
                        // Counts the line ends before the command, so a call over several lines is
                        // reported where it begins.
                        const int l_nLine = 1 + static_cast<int>(std::count(l_sText.begin(), l_sText.begin() + static_cast<std::ptrdiff_t>(l_nAt), '\n'));
                        l_names.push_back({"text", std::to_string(l_nStrRef), l_sPath + ":" + std::to_string(l_nLine)});
                    }
                }
            }
        }
    }
    return l_names;
}

namespace democensus_cpp {

// The entries of one text source ("<strref> <text>" a line, '#' lines and blank lines skipped);
// a_bCodes: the numbers are the compiler's negative error codes.
void ReadTextSource(const fs::path& a_file, const fs::path& a_data, bool a_bCodes, std::vector<SourceText>& r_texts)
{
    std::ifstream l_in(a_file);
    const std::string l_sPath = fs::relative(a_file, a_data).generic_string();
    int l_nLine = 0;
    for (std::string l_sLine; std::getline(l_in, l_sLine);) {
        // Counted before lines are skipped, so the number fits the file as an editor shows it.
        ++l_nLine;
        if (!l_sLine.empty() && l_sLine.back() == '\r') {
            l_sLine.pop_back();
        }
        if (l_sLine.empty() || l_sLine[0] == '#') {
            continue;
        }
        const size_t l_nBlank = l_sLine.find(' ');
        std::string l_sNumber = l_sLine.substr(0, l_nBlank);
        if (a_bCodes) {
            // Here an entry must look like "-573 text", and the sign is taken off so that 573 can
            // be parsed. A line without the sign is skipped.
            if (l_sNumber.size() < 2 || l_sNumber[0] != '-') {
                continue;
            }
            l_sNumber.erase(0, 1);
        }
        uint32_t l_nStrRef = 0;
        if (ParseStrRef(l_sNumber, l_nStrRef)) {
            // A number with nothing after it is kept with an empty text, where ReadRulesTexts
            // would skip the line.
            r_texts.push_back({l_nStrRef, l_nBlank == std::string::npos ? std::string() : l_sLine.substr(l_nBlank + 1),
                               l_sPath + ":" + std::to_string(l_nLine)});
        }
    }
}

}  // namespace democensus_cpp

std::vector<SourceText> ReadTextSources(const std::filesystem::path& a_data)
{
    namespace fs = std::filesystem;
    // The order of reading shows later: TextNumberClashes lists the entries of a number in this
    // order, the rules' text first. A file that is absent adds nothing.
    std::vector<SourceText> l_texts;
    democensus_cpp::ReadTextSource(a_data / "rules" / "dialog.txt", a_data, false, l_texts);
    democensus_cpp::ReadTextSource(a_data / "rules" / "scripterrors.txt", a_data, true, l_texts);
    std::vector<fs::path> l_others;
    std::error_code l_error;
    for (fs::directory_iterator l_it(a_data, l_error), l_end; !l_error && l_it != l_end; l_it.increment(l_error)) {
        // The rules folder's list has been read already; reading it again would repeat its
        // entries.
        if (l_it->is_directory() && l_it->path().filename() != "rules" && fs::is_regular_file(l_it->path() / "dialog.txt")) {
            l_others.push_back(l_it->path() / "dialog.txt");
        }
    }
    // Sorts the folders' lists before the .texts files are added, which FilesBelow returns in
    // order already.
    std::sort(l_others.begin(), l_others.end());
    for (const fs::path& r_file : democensus_cpp::FilesBelow(a_data / "demo" / "gui")) {
        if (democensus_cpp::Lower(r_file.extension().string()) == ".texts") {
            l_others.push_back(r_file);
        }
    }
    for (const fs::path& r_file : l_others) {
        democensus_cpp::ReadTextSource(r_file, a_data, false, l_texts);
    }
    return l_texts;
}

std::vector<std::string> TextNumberClashes(const std::vector<SourceText>& a_texts)
{
    // Holds pointers into a_texts, so nothing is copied; they stay good because the vector isn't
    // changed here.
    std::map<uint32_t, std::vector<const SourceText*>> l_byNumber;
    for (const SourceText& r_text : a_texts) {
        l_byNumber[r_text.strRef].push_back(&r_text);
    }
    std::vector<std::string> l_clashes;
    for (const auto& [r_nStrRef, r_entries] : l_byNumber) {
        // The first text by name: clang does not capture a structured binding.
        const std::string& l_sFirst = r_entries[0]->text;
        // A number repeated with the same text is no clash. The comparison is exact, so a
        // difference in case or in blanks counts.
        const bool l_bDiffer = std::any_of(r_entries.begin(), r_entries.end(),
                                           [&](const SourceText* a_pText) { return a_pText->text != l_sFirst; });
        if (!l_bDiffer) {
            continue;
        }
        std::string l_sLine = std::to_string(r_nStrRef) + ":";
        // Names all entries of the number, those that agree with the first included, so a reader
        // sees each place that uses it.
        for (const SourceText* l_pText : r_entries) {
            l_sLine += " " + l_pText->where + " \"" + l_pText->text + "\"";
        }
        l_clashes.push_back(std::move(l_sLine));
    }
    return l_clashes;
}

std::string CensusLine(const CensusName& a_name)
{
    // Gives a line like: layout mainmenu (client/gui/a.cpp:12).
    return a_name.kind + " " + a_name.name + " (" + a_name.where + ")";
}

}  // namespace qdv::demobuild
