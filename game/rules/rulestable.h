// RulesTable: how every rules loader reads a 2DA table. Cells are taken by row number and column
// name (names match regardless of case) in one of two modes:
//   read             the cell's value; "****" gives 0 or the empty text; a row or column that does
//                    not exist gives the table's default value
//   read if present  true and the value only when the cell exists and holds a value; the caller's
//                    field keeps its default otherwise
// A table that cannot be loaded is left with 0 rows, so every loader simply builds nothing; one
// line naming it goes to the debug log ("Rules table <name> is missing" / "... cannot be read").
#pragma once

#include <cstdint>
#include <memory>

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"
#include "tavbase/twoda.h"

namespace RulesTable {

// A table of that name, loaded; a table that does not load has 0 rows and is logged.
std::unique_ptr<C2DA> Load(const CTavString& a_sName);

// The number of rows as a count that can index an array: never negative.
inline int32_t Rows(const C2DA& a_table) { return a_table.m_nNumRows > 0 ? a_table.m_nNumRows : 0; }

int32_t Int(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn);
float Float(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn);
CTavString Text(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn);

bool IntIfPresent(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn, int32_t& r_nValue);
bool TextIfPresent(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn, CTavString& r_sValue);

// Read-if-present into a narrower field, keeping the low bits of the integer.
template <class T>
void IntIfPresentInto(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn, T& r_field)
{
    int32_t l_nValue = 0;
    if (IntIfPresent(a_table, a_nRow, a_pColumn, l_nValue)) {
        r_field = static_cast<T>(l_nValue);
    }
}

}  // namespace RulesTable
