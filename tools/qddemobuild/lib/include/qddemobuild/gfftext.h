// The text notation of GFF resources in the demo sources, read into a tree and written through
// CResGFF. One resource a file; every line is one field:
//
//   # a comment line (blank lines are skipped too)
//   Label: TYPE value        TYPE is BYTE CHAR WORD SHORT DWORD INT DWORD64 FLOAT STRING RESREF
//                            (value may be empty) or LOCSTRING (a talk-table reference, -1 for
//                            none, then the text of language 0)
//   Label: STRUCT [id]       its fields follow, indented two spaces deeper
//   Label: LIST              its elements follow two spaces deeper, each a line "- [id]" with the
//                            element's fields two spaces deeper again
//   + other.utc              (in a structure) the fields of that file of the same folder; fields
//                            written after it replace those of the same label
//
// Indentation is spaces only, two a level. Every fault is reported as "<file>:<line>: <message>".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CResGFF;
struct CResGFFStructRef;

namespace qdv::demobuild {

struct GffTextNode {
    std::string label;
    // One of the type words; "ELEMENT" for an element of a list.
    std::string type;
    std::string value;
    uint32_t structId = 0;
    std::vector<GffTextNode> children;
    std::string file;
    int line = 0;
};

// Answers the text of a file named by "+" (relative to the including file's folder) and the name
// its faults are reported under, or false when there is none.
using GffIncludeReader =
    std::function<bool(const std::string& a_sName, std::string& r_sText, std::string& r_sShownName)>;

// Reads one resource's text; the root node is a STRUCT (id 0xFFFFFFFF) holding the top fields.
// On a fault answers false with the message in r_sError.
bool ParseGffText(std::string_view a_sText, const std::string& a_sFile, const GffIncludeReader& a_include,
                  GffTextNode& r_root, std::string& r_sError);

// Writes the tree as a GFF of that file type ("UTC ") into r_gff; false with r_sError on a
// value that does not fit its type.
bool WriteGffTree(const GffTextNode& a_root, const std::string& a_sFileType, CResGFF& r_gff, std::string& r_sError);

// Walks every field of the tree, depth first, with the label of the list it lies in (empty at
// the top or in a structure).
void VisitGffFields(const GffTextNode& a_root,
                    const std::function<void(const GffTextNode& a_field, const std::string& a_sList)>& a_visit);

}  // namespace qdv::demobuild
