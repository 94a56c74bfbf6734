// Finds every place in the source tree where a 2DA table's cell or column is read, and which table
// and column each place reads: the calls of C2DA's lookups (GetINTEntry, GetCTavStringEntry,
// GetFLOATEntry, GetColumnIndex) and of every function that passes its own table or column
// argument on to one of them (RulesTable::Int, a file's own IntCell helper...), followed to their
// callers.
//
// The table of a call is found from the expression the call is made on: a member of the rules'
// table set (m_pArmor is "Armor"), a C2DA built or fetched with a literal name, a local variable or
// member bound to one of those, a function that returns one, or a table named by a column of
// another table (the cost tables that "IPRP_COSTTABLE" lists). The column is a literal, a choice
// of literals, an array of literals or a parameter followed to its callers. Whatever cannot be
// followed this way is returned with the reason, for the caller to list.
//
// The scanner reads C++ text without compiling it; it relies on the tree's style (one statement
// a line is not needed, but balanced brackets and function bodies in braces are).
#pragma once

#include <set>
#include <string>
#include <vector>

namespace qdv::test {

struct TwoDARead {
    std::string m_sFile;  // relative to the source root, with '/'
    int m_nLine = 0;
    std::string m_sFunction;  // the enclosing function's name, "" at file scope
    std::string m_sTableExpression;
    std::string m_sColumnExpression;
    // Resolved tables, lower-case; m_indirect holds "table.column" pairs naming tables by a column.
    std::set<std::string> m_tables;
    std::set<std::string> m_indirect;
    // Resolved columns, lower-case; empty when the column is taken by number (m_bByIndex).
    std::set<std::string> m_columns;
    bool m_bByIndex = false;
    // Why the table or the column could not be followed; empty when both were.
    std::string m_sUnresolved;
};

// Every read in the .cpp and .h files under the folders (relative to a_sRoot), leaving out tests/.
std::vector<TwoDARead> ScanTwoDAReads(const std::string& a_sRoot, const std::vector<std::string>& a_folders);

// The same for sources given as text (path, text), for the scanner's own tests.
struct SourceText {
    std::string m_sPath;
    std::string m_sText;
};
std::vector<TwoDARead> ScanTwoDAReadsInTexts(const std::vector<SourceText>& a_sources);

}  // namespace qdv::test
