// C2DA and CRes2DA: two-dimensional tables of text (resource type 2017, "2da"), the form in which
// every rule table and many content lists are stored.
//
//   2DA V2.0                          the first eight bytes, on a line of their own
//   DEFAULT: 5                        optional; also "DEFAULT:5", "DEFAULT : 5", "DEFAULT 5"
//          Label      Cost   Name     column names (lower-cased when read)
//   0      Longsword  15     "Long sword"
//   1      Dagger     ****            "****" is an empty cell; missing trailing cells take the
//                                     default; surplus tokens are ignored
//
// Tokens are separated by spaces and tabs and never run past the end of their line. A token that
// starts with '"' runs to the next '"' (both dropped) or to the end of the line. A token keeps at
// most 255 characters; the rest of a longer one is skipped. Blank lines anywhere after the header
// are skipped.
//
// A module's own copy (one from an archive: the module, a hak pack) overrides the installation's
// copy behind it; a column the module's copy lacks is read from the installation's copy, and a
// module's copy that does not load gives way to the installation's, each with one warning in the
// log, so that a module written for fewer columns never reads a silent zero.
//
// Ownership: C2DA is a CResHelper of CRes2DA; while loaded it holds one demand of its resource and
// gives it back in Unload2DArray. The cells are copies, so the resource's text is not read after
// loading.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "tavbase/res.h"
#include "tavbase/tavstring.h"

constexpr uint16_t TAV_RESTYPE_2DA = 2017;

class CRes2DA : public CRes {
public:
    static constexpr uint32_t kHeaderSize = 8;

    CRes2DA();
    ~CRes2DA() override;

    // Clears the four fields below; 1.
    int OnResourceRelease() override;
    // Checks the "2DA V2.0" header and points the text past it; 0 (after the release step) for data
    // that is missing, shorter than the header or of another kind.
    int OnResourceParse() override;

    // The text after the header and its size in bytes; null and 0 until parsed.
    const char* GetText() const { return m_pText; }
    uint32_t GetTextSize() const { return m_nTextSize; }

    int32_t m_bLoaded;
    uint32_t m_nTextSize;
    const char* m_pText;
    void* m_pData;
};

class C2DA : public CResHelper<CRes2DA, TAV_RESTYPE_2DA> {
public:
    // The longest token a cell, label or name keeps.
    static constexpr int kMaxTokenLength = 255;

    explicit C2DA(const CResRef& a_cResRef = CResRef(), int a_bRequest = 0);
    ~C2DA() override;

    // Demands the resource and parses it into the table; 1 on success, also for a table with
    // columns and no rows. On failure the table is empty and holds no demand.
    int Load2DArray();
    // Parses a table text (the bytes after the eight-byte header) without the resource system; the
    // same rules and answers as Load2DArray. For tools, tests and fuzzing.
    int Load2DArrayFromText(const char* a_pText, uint32_t a_nSize);
    // Frees the table and gives back the demand Load2DArray took.
    void Unload2DArray();

    // Index of the first column whose name equals the text ignoring ASCII case; -1 when none.
    int32_t GetColumnIndex(const CTavString& a_sColumn) const;
    // Index of the first row whose label equals the text ignoring ASCII case; -1 when none.
    int32_t GetRowIndex(const CTavString& a_sRowLabel) const;

    // Typed lookups; each answers 1 when it gave a value from a cell, else 0:
    //   row or column out of range, or column not found  -> the default value, 0
    //   empty cell ("****" or "")                        -> empty text, 0.0 or 0, 0
    //   otherwise                                        -> the cell's value, 1 (text: 1 if not empty)
    int GetCTavStringEntry(int32_t a_nRow, int32_t a_nColumn, CTavString& r_sValue) const;
    int GetCTavStringEntry(int32_t a_nRow, const CTavString& a_sColumn, CTavString& r_sValue) const;
    // Floats are read as the C library's decimal conversion does, whatever the process locale.
    int GetFLOATEntry(int32_t a_nRow, int32_t a_nColumn, float& r_fValue) const;
    int GetFLOATEntry(int32_t a_nRow, const CTavString& a_sColumn, float& r_fValue) const;
    // Integers: "0x"/"0X" followed by more is hexadecimal, anything else decimal with atol rules;
    // both with the results of a 32-bit long (saturating).
    int GetINTEntry(int32_t a_nRow, int32_t a_nColumn, int32_t& r_nValue) const;
    int GetINTEntry(int32_t a_nRow, const CTavString& a_sColumn, int32_t& r_nValue) const;
    // By row label and column name, both ignoring ASCII case; the same answers as above.
    int GetINTEntry(const CTavString& a_sRowLabel, const CTavString& a_sColumn, int32_t& r_nValue) const;

    // The integer and float readings of a cell text, as the lookups use them.
    static int32_t CellToInt(const CTavString& a_sCell);
    static float CellToFloat(const CTavString& a_sCell);

    CTavString m_sDefault;
    // One per row, lower-cased.
    CTavString* m_pRowLabel;
    // One per column, lower-cased.
    CTavString* m_pColumnLabel;
    // One per row: the cells the row's line holds, at most one per column, case kept; "****" is
    // stored as the empty text. Cells a short row lacks hold the default value; they are not
    // stored, so that a file of few bytes cannot make a table of rows times columns copies.
    struct Row {
        CTavString* m_pCells = nullptr;
        int32_t m_nCells = 0;
    };
    Row* m_pArrayData;
    int32_t m_nNumRows;
    int32_t m_nNumColumns;
    int32_t m_bLoaded;

private:
    // The installation's copy behind a module's, loaded at the first need (null when this copy is
    // not a module's, or no copy stands behind it or it does not load).
    C2DA* Behind() const;
    // For a column this copy lacks: the copy behind when it has the column (warned once per column).
    const C2DA* BehindForColumn(const CTavString& a_sColumn) const;
    // The index of the column in this copy alone; -1 when none.
    int32_t ColumnOf(const CTavString& a_sColumn) const;
    // This copy, or the copy behind it when only that one has the column; the column's index in
    // the table answered (-1 when neither has it).
    const C2DA& TableOfColumn(const CTavString& a_sColumn, int32_t& r_nColumn) const;
    // Takes the cells of the copy behind when this module's copy did not load; 1 when it did.
    int TakeBehind();
    mutable std::unique_ptr<C2DA> m_pBehind;
    mutable int32_t m_bBehindTried = 0;
    mutable std::vector<CTavString> m_lstWarnedColumns;

    // The cell at (row, column): null when out of range; the default value for a missing trailing cell.
    const CTavString* Cell(int32_t a_nRow, int32_t a_nColumn) const;
    int Parse(const char* a_pText, uint32_t a_nSize);
    void FreeTable();

    // Set while the table holds a demand of its resource.
    int32_t m_bDemanded;
};
