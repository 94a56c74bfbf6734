/*
 * Reads an indented text form into a tree of GffTextNode, writes such a tree into a CResGFF and
 * walks its fields. Parsing cuts the text into numbered lines first; structures and lists then
 * consume those lines recursively through one shared position. An include runs a nested parser on
 * another text and merges that text's top-level fields, with one include counter shared by the
 * whole nesting. Values are checked against their type while they are parsed, and the writer
 * converts them later without checking again, so a tree handed to the writer must have passed the
 * same checks. The first error stops the work and comes back as "file:line: message".
 */
#include "qddemobuild/gfftext.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <set>

#include "tavbase/resgff.h"
#include "tavbase/resref.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

namespace qdv::demobuild {

namespace gfftext {

// Includes nest at most this deep: a file that includes itself stops here.
constexpr int kMaxIncludeDepth = 8;
// Includes in all of one file's nesting: a file that takes another many times, which takes the
// next many times, would otherwise be read a number of times that grows with the power of its depth.
constexpr int kMaxIncludes = 1000;
constexpr size_t kMaxLabel = 16;

// A line that carries content. Blank and comment lines leave no entry, so the index in the list
// does not match the place in the file, and the number is kept for messages.
struct Line {
    int number = 0;
    // Count of leading spaces. Split refuses odd counts, so a stored value is even and half of it
    // is the nesting level.
    size_t indent = 0;
    std::string text;
};

class Parser {
public:
    // The include reader and the counter are kept as references: both must outlive the parser.
    // Nested parsers get the same two, so a count made deep inside is seen by the outer ones.
    Parser(const std::string& a_sFile, const GffIncludeReader& a_include, int a_nDepth, int& r_nIncludes)
        : m_sFile(a_sFile), m_include(a_include), m_nDepth(a_nDepth), m_rIncludes(r_nIncludes)
    {
    }

    // If the text cannot be split into lines, r_root is left as it was; if a structure is wrong,
    // r_root holds the fields read up to the error. A caller uses the tree only when this returns
    // true.
    bool Run(std::string_view a_sText, GffTextNode& r_root, std::string& r_sError)
    {
        if (!Split(a_sText)) {
            r_sError = m_sError;
            return false;
        }
        r_root = GffTextNode{};
        r_root.type = "STRUCT";
        // WriteGffTree does not pass this id on: it starts from the top structure that the GFF
        // itself hands out and writes the children into that.
        r_root.structId = 0xFFFFFFFFu;
        r_root.file = m_sFile;
        size_t l_nAt = 0;
        // At indentation 0 no line can be indented less, so this call ends only at the last line
        // or at an error. That is why nothing checks for leftover lines afterwards.
        if (!StructBody(l_nAt, 0, r_root)) {
            r_sError = m_sError;
            return false;
        }
        return true;
    }

private:
    // Returns false so that a caller can record the message and give up in one return statement.
    bool Fail(int a_nLine, const std::string& a_sMessage)
    {
        m_sError = m_sFile + ":" + std::to_string(a_nLine) + ": " + a_sMessage;
        return false;
    }

    bool Split(std::string_view a_sText)
    {
        int l_nNumber = 0;
        size_t l_nStart = 0;
        // The bound includes the size itself, so the text after the last newline is read too:
        // "a\n" gives "a" and then an empty line, which is skipped.
        while (l_nStart <= a_sText.size()) {
            size_t l_nEnd = a_sText.find('\n', l_nStart);
            if (l_nEnd == std::string_view::npos) {
                l_nEnd = a_sText.size();
            }
            std::string l_sLine(a_sText.substr(l_nStart, l_nEnd - l_nStart));
            l_nStart = l_nEnd + 1;
            ++l_nNumber;
            if (!l_sLine.empty() && l_sLine.back() == '\r') {
                l_sLine.pop_back();
            }
            // A '#' opens a comment only as the first character after the spaces; further along it
            // belongs to the value.
            const size_t l_nIndent = l_sLine.find_first_not_of(' ');
            if (l_nIndent == std::string::npos || l_sLine[l_nIndent] == '#') {
                continue;
            }
            if (l_sLine[l_nIndent] == '\t') {
                return Fail(l_nNumber, "indentation by tab; use two spaces a level");
            }
            if (l_nIndent % 2 != 0) {
                return Fail(l_nNumber, "indentation of an odd number of spaces; use two spaces a level");
            }
            // Trailing blanks go, so a STRING cannot end in a space, and "- " arrives as "-",
            // which is why ListBody also accepts the bare dash. The character at the indentation
            // is not blank, so the loop stops there at the latest.
            while (!l_sLine.empty() && (l_sLine.back() == ' ' || l_sLine.back() == '\t')) {
                l_sLine.pop_back();
            }
            m_lines.push_back({l_nNumber, l_nIndent, l_sLine.substr(l_nIndent)});
        }
        return true;
    }

    // Reads the fields that stand at exactly a_nIndent and returns at the first line indented
    // less, leaving r_nAt on it for the caller. With "A: STRUCT" at 0 and its fields at 2, the
    // next line at 0 ends the inner call and becomes the outer structure's next field.
    bool StructBody(size_t& r_nAt, size_t a_nIndent, GffTextNode& r_struct)
    {
        // Holds the labels written directly in this structure. Labels that come from an include
        // are not entered, so a direct field may replace an included one but may not repeat
        // another direct one.
        std::set<std::string> l_own;
        while (r_nAt < m_lines.size() && m_lines[r_nAt].indent >= a_nIndent) {
            const Line& l_line = m_lines[r_nAt];
            // This also catches lines indented below a plain field such as an INT, because only
            // STRUCT and LIST consume a deeper level.
            if (l_line.indent > a_nIndent) {
                return Fail(l_line.number, "indented deeper than its structure's fields");
            }
            // The position moves on before the line is handled, so that a nested body starts at
            // the line after its header. The reference to the line stays good because the list no
            // longer changes once Split is done.
            ++r_nAt;
            if (l_line.text.rfind("+ ", 0) == 0) {
                if (!Include(l_line, r_struct)) {
                    return false;
                }
                continue;
            }
            GffTextNode l_field;
            if (!Field(l_line, l_field)) {
                return false;
            }
            if (l_field.type == "STRUCT" && !StructBody(r_nAt, a_nIndent + 2, l_field)) {
                return false;
            }
            if (l_field.type == "LIST" && !ListBody(r_nAt, a_nIndent + 2, l_field)) {
                return false;
            }
            if (!l_own.insert(l_field.label).second) {
                return Fail(l_line.number, "field \"" + l_field.label + "\" given twice in one structure");
            }
            Put(r_struct, std::move(l_field));
        }
        return true;
    }

    // Each "-" line opens an element, whose fields stand two spaces deeper than the dash. A line
    // indented less than the dashes ends the list.
    bool ListBody(size_t& r_nAt, size_t a_nIndent, GffTextNode& r_list)
    {
        while (r_nAt < m_lines.size() && m_lines[r_nAt].indent >= a_nIndent) {
            const Line& l_line = m_lines[r_nAt];
            if (l_line.indent > a_nIndent) {
                return Fail(l_line.number, "indented deeper than the list's elements");
            }
            if (l_line.text != "-" && l_line.text.rfind("- ", 0) != 0) {
                return Fail(l_line.number, "a list element starts with \"- [id]\"");
            }
            GffTextNode l_element;
            l_element.type = "ELEMENT";
            l_element.file = m_sFile;
            l_element.line = l_line.number;
            // "- 5" sets the id to 5, while a bare "-" leaves the id at the node's default.
            if (l_line.text.size() > 2 && !Unsigned(l_line.text.substr(2), l_element.structId)) {
                return Fail(l_line.number, "the element's structure id is not a number: " + l_line.text.substr(2));
            }
            ++r_nAt;
            if (!StructBody(r_nAt, a_nIndent + 2, l_element)) {
                return false;
            }
            r_list.children.push_back(std::move(l_element));
        }
        return true;
    }

    // A later field of a label replaces an earlier one (an included one) in its place.
    static void Put(GffTextNode& r_struct, GffTextNode&& a_field)
    {
        // The replaced field is overwritten whole: a nested structure is not merged with the
        // earlier one. Since the last one put wins, an include placed after a direct field of the
        // same label overrides that field.
        for (GffTextNode& l_child : r_struct.children) {
            if (l_child.label == a_field.label) {
                l_child = std::move(a_field);
                return;
            }
        }
        r_struct.children.push_back(std::move(a_field));
    }

    // Takes the top-level fields of another text into the structure at this place; the id of the
    // included root is dropped.
    bool Include(const Line& a_line, GffTextNode& r_struct)
    {
        const std::string l_sName = a_line.text.substr(2);
        // The outermost parser has depth 0, so parsers of depth 1 to 8 can run and an include met
        // at depth 8 is refused.
        if (m_nDepth >= kMaxIncludeDepth) {
            return Fail(a_line.number, "includes nest deeper than " + std::to_string(kMaxIncludeDepth) + " at " + l_sName);
        }
        // Counted before the text is read and shared through the reference: the thousandth include
        // passes and the next one fails, at whatever depth it stands.
        if (++m_rIncludes > kMaxIncludes) {
            return Fail(a_line.number, "more than " + std::to_string(kMaxIncludes) + " includes in all, at " + l_sName);
        }
        std::string l_sText;
        std::string l_sShown;
        if (!m_include || !m_include(l_sName, l_sText, l_sShown)) {
            return Fail(a_line.number, "no file " + l_sName + " to take fields from");
        }
        GffTextNode l_included;
        Parser l_parser(l_sShown, m_include, m_nDepth + 1, m_rIncludes);
        // The nested parser writes straight into this parser's error, so the message names the
        // included file and its line, not the line of the include.
        if (!l_parser.Run(l_sText, l_included, m_sError)) {
            return false;
        }
        for (GffTextNode& l_child : l_included.children) {
            Put(r_struct, std::move(l_child));
        }
        return true;
    }

    bool Field(const Line& a_line, GffTextNode& r_field)
    {
        // Splits at the first colon, so a value may hold further ones: "Name: STRING a: b" gives
        // the label "Name", the type "STRING" and the value "a: b".
        const size_t l_nColon = a_line.text.find(':');
        if (l_nColon == std::string::npos || l_nColon == 0) {
            return Fail(a_line.number, "expected \"Label: TYPE value\"");
        }
        r_field.label = a_line.text.substr(0, l_nColon);
        r_field.file = m_sFile;
        r_field.line = a_line.number;
        if (r_field.label.size() > kMaxLabel) {
            return Fail(a_line.number, "label \"" + r_field.label + "\" is longer than 16 characters");
        }
        std::string l_sRest = a_line.text.substr(l_nColon + 1);
        if (l_sRest.empty() || l_sRest[0] != ' ') {
            return Fail(a_line.number, "expected a type after \"" + r_field.label + ":\"");
        }
        // Just one space is dropped after the colon. With two, the type comes out empty and
        // CheckValue refuses it as unknown.
        l_sRest.erase(0, 1);
        const size_t l_nSpace = l_sRest.find(' ');
        r_field.type = l_sRest.substr(0, l_nSpace);
        r_field.value = l_nSpace == std::string::npos ? std::string() : l_sRest.substr(l_nSpace + 1);
        std::string l_sProblem;
        if (!CheckValue(r_field, l_sProblem)) {
            return Fail(a_line.number, l_sProblem);
        }
        return true;
    }

    // The whole text must be digits: from_chars takes no blanks and no '+', fails on an empty text
    // and reports a number above 4294967295 as out of range.
    static bool Unsigned(const std::string& a_sText, uint32_t& r_nValue)
    {
        const auto l_result = std::from_chars(a_sText.data(), a_sText.data() + a_sText.size(), r_nValue);
        return l_result.ec == std::errc() && l_result.ptr == a_sText.data() + a_sText.size();
    }

    // The same whole-text rule for the wider and the signed types; a leading '-' is accepted only
    // where T is signed.
    template <class T>
    static bool Integer(const std::string& a_sText, T& r_nValue)
    {
        const auto l_result = std::from_chars(a_sText.data(), a_sText.data() + a_sText.size(), r_nValue);
        return !a_sText.empty() && l_result.ec == std::errc() && l_result.ptr == a_sText.data() + a_sText.size();
    }

public:
    // Checks a value against its type and describes the problem without a place, which Field adds.
    // The node is not const because a STRUCT's value is stored as its structure id.
    static bool CheckValue(GffTextNode& r_field, std::string& r_sProblem)
    {
        const std::string& t = r_field.type;
        const std::string& v = r_field.value;
        const auto l_bad = [&](const char* a_pWhat) {
            r_sProblem = "\"" + v + "\" is not " + a_pWhat + " (field \"" + r_field.label + "\")";
            return false;
        };
        int64_t l_nSigned = 0;
        uint64_t l_nUnsigned = 0;
        if (t == "BYTE" || t == "WORD" || t == "DWORD" || t == "DWORD64") {
            // The number is read into 64 bits and then compared, so "256" parses but fails as a
            // BYTE. A DWORD64 has no smaller limit to meet, and from_chars itself reports its
            // overflow.
            const uint64_t l_nMax = t == "BYTE" ? 0xFFu : t == "WORD" ? 0xFFFFu : t == "DWORD" ? 0xFFFFFFFFu : ~uint64_t{0};
            return Integer(v, l_nUnsigned) && l_nUnsigned <= l_nMax ? true : l_bad(("a " + t + " value").c_str());
        }
        if (t == "CHAR" || t == "SHORT" || t == "INT") {
            const int64_t l_nMax = t == "CHAR" ? 127 : t == "SHORT" ? 32767 : 2147483647;
            // The lower limit is one further from zero than the upper: -128 to 127 for a CHAR.
            return Integer(v, l_nSigned) && l_nSigned <= l_nMax && l_nSigned >= -l_nMax - 1
                       ? true
                       : l_bad(("an " + t + " value").c_str());
        }
        if (t == "FLOAT") {
            float l_fValue = 0.0f;
            const auto l_result = std::from_chars(v.data(), v.data() + v.size(), l_fValue);
            // from_chars also reads "inf" and "nan" as numbers, hence the finite test.
            return !v.empty() && l_result.ec == std::errc() && l_result.ptr == v.data() + v.size() &&
                           std::isfinite(l_fValue)
                       ? true
                       : l_bad("a FLOAT value");
        }
        if (t == "STRING") {
            return true;
        }
        if (t == "RESREF") {
            if (v.size() > static_cast<size_t>(CResRef::kLength) || v.find(' ') != std::string::npos) {
                return l_bad("a resource name (at most 16 characters, no spaces)");
            }
            return true;
        }
        if (t == "LOCSTRING") {
            // "-1 Hello world" splits at the first space into the reference -1 and the text "Hello
            // world". Without a space the whole value is the reference.
            const size_t l_nSpace = v.find(' ');
            int32_t l_nRef = 0;
            if (!Integer(v.substr(0, l_nSpace), l_nRef) || l_nRef < -1) {
                return l_bad("a LOCSTRING (a talk-table reference or -1, then the text)");
            }
            return true;
        }
        if (t == "STRUCT") {
            return v.empty() || Unsigned(v, r_field.structId) ? true : l_bad("a structure id");
        }
        if (t == "LIST") {
            if (!v.empty()) {
                r_sProblem = "a LIST takes no value; its elements follow on lines of their own";
                return false;
            }
            return true;
        }
        // "ELEMENT" ends here too, so a field cannot pose as a list element, the type that
        // ListBody gives its nodes and Visit relies on.
        r_sProblem = "unknown type \"" + t + "\" (field \"" + r_field.label + "\")";
        return false;
    }

private:
    std::string m_sFile;
    const GffIncludeReader& m_include;
    int m_nDepth;
    int& m_rIncludes;
    std::vector<Line> m_lines;
    std::string m_sError;
};

// Writes the children in order and goes down into structures and list elements. The conversions
// throw on text that is no number, so the values must have passed CheckValue. A failure stops the
// walk, and what was written before it stays in r_gff.
bool WriteStruct(CResGFF& r_gff, const CResGFFStructRef& a_struct, const GffTextNode& a_node, std::string& r_sError)
{
    for (const GffTextNode& f : a_node.children) {
        const char* l = f.label.c_str();
        const std::string& v = f.value;
        int l_bOk = 1;
        if (f.type == "BYTE") {
            l_bOk = r_gff.WriteFieldBYTE(&a_struct, static_cast<uint8_t>(std::stoul(v)), l);
        } else if (f.type == "CHAR") {
            l_bOk = r_gff.WriteFieldCHAR(&a_struct, static_cast<int8_t>(std::stoi(v)), l);
        } else if (f.type == "WORD") {
            l_bOk = r_gff.WriteFieldWORD(&a_struct, static_cast<uint16_t>(std::stoul(v)), l);
        } else if (f.type == "SHORT") {
            l_bOk = r_gff.WriteFieldSHORT(&a_struct, static_cast<int16_t>(std::stoi(v)), l);
        } else if (f.type == "DWORD") {
            l_bOk = r_gff.WriteFieldDWORD(&a_struct, static_cast<uint32_t>(std::stoul(v)), l);
        } else if (f.type == "INT") {
            l_bOk = r_gff.WriteFieldINT(&a_struct, static_cast<int32_t>(std::stol(v)), l);
        } else if (f.type == "DWORD64") {
            l_bOk = r_gff.WriteFieldDWORD64(&a_struct, static_cast<uint64_t>(std::stoull(v)), l);
        } else if (f.type == "FLOAT") {
            float l_fValue = 0.0f;
            std::from_chars(v.data(), v.data() + v.size(), l_fValue);
            l_bOk = r_gff.WriteFieldFLOAT(&a_struct, l_fValue, l);
        } else if (f.type == "STRING") {
            l_bOk = r_gff.WriteFieldCTavString(&a_struct, CTavString(v.c_str()), l);
        } else if (f.type == "RESREF") {
            l_bOk = r_gff.WriteFieldCResRef(&a_struct, CResRef(v.c_str()), l);
        } else if (f.type == "LOCSTRING") {
            const size_t l_nSpace = v.find(' ');
            CTavLocString l_text;
            l_text.m_nStringRef = static_cast<int32_t>(std::stol(v.substr(0, l_nSpace)));
            // A value without a space has no text, so only the reference is written.
            if (l_nSpace != std::string::npos) {
                l_text.AddString(0, CTavString(v.substr(l_nSpace + 1).c_str()));
            }
            l_bOk = r_gff.WriteFieldCTavLocString(&a_struct, l_text, l);
        } else if (f.type == "STRUCT") {
            CResGFFStructRef l_child;
            l_bOk = r_gff.AddStruct(&l_child, &a_struct, l, f.structId) && WriteStruct(r_gff, l_child, f, r_sError);
        } else if (f.type == "LIST") {
            CResGFFListRef l_list;
            l_bOk = r_gff.AddList(&l_list, &a_struct, l);
            for (size_t i = 0; l_bOk && i < f.children.size(); ++i) {
                CResGFFStructRef l_element;
                l_bOk = r_gff.AddListElement(&l_element, &l_list, f.children[i].structId) &&
                        WriteStruct(r_gff, l_element, f.children[i], r_sError);
            }
        }
        if (!l_bOk) {
            // A nested call may already have named the innermost field that failed; the outer
            // levels keep that message. This relies on r_sError being empty when the writing
            // starts.
            if (r_sError.empty()) {
                r_sError = f.file + ":" + std::to_string(f.line) + ": the field \"" + f.label + "\" cannot be written";
            }
            return false;
        }
    }
    return true;
}

void Visit(const GffTextNode& a_node, const std::string& a_sList,
           const std::function<void(const GffTextNode&, const std::string&)>& a_visit)
{
    // Elements are stepped through without being reported themselves; their fields get the label
    // of the list around them. For a LIST "Items" with an element holding "Tag", the visitor sees
    // "Items" with an empty list name, then "Tag" with "Items". The fields of a STRUCT get an
    // empty list name, even inside an element.
    for (const GffTextNode& l_child : a_node.children) {
        if (l_child.type == "ELEMENT") {
            Visit(l_child, a_node.label, a_visit);
            continue;
        }
        a_visit(l_child, a_sList);
        if (l_child.type == "STRUCT") {
            Visit(l_child, std::string(), a_visit);
        } else if (l_child.type == "LIST") {
            Visit(l_child, l_child.label, a_visit);
        }
    }
}

}  // namespace gfftext

bool ParseGffText(std::string_view a_sText, const std::string& a_sFile, const GffIncludeReader& a_include,
                  GffTextNode& r_root, std::string& r_sError)
{
    // The counter lives here, so the limit on includes applies afresh to each text parsed.
    int l_nIncludes = 0;
    gfftext::Parser l_parser(a_sFile, a_include, 0, l_nIncludes);
    return l_parser.Run(a_sText, r_root, r_sError);
}

bool WriteGffTree(const GffTextNode& a_root, const std::string& a_sFileType, CResGFF& r_gff, std::string& r_sError)
{
    CResGFFStructRef l_top;
    if (!r_gff.CreateGFFFile(&l_top, CTavString(a_sFileType.c_str()), CTavString("V3.2"))) {
        r_sError = a_root.file + ":1: cannot start a GFF of type " + a_sFileType;
        return false;
    }
    return gfftext::WriteStruct(r_gff, l_top, a_root, r_sError);
}

// Reports a field before the fields below it, in the order of the tree; those directly in the root
// get an empty list name.
void VisitGffFields(const GffTextNode& a_root,
                    const std::function<void(const GffTextNode& a_field, const std::string& a_sList)>& a_visit)
{
    gfftext::Visit(a_root, std::string(), a_visit);
}

}  // namespace qdv::demobuild
