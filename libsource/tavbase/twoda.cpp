// C2DA and CRes2DA: the text form of two-dimensional tables.
//
//   byte 0       8
//        "2DA V2.0" <text ......................................................>
//                   [blank lines] [DEFAULT line] [blank lines] column line
//                   { [blank lines] row line }
//
// The text comes from modules, hak packs and other players' files, so the parser works over a
// pointer and an end and never looks past either: no line, token or terminator is assumed. A
// token that the text cuts off ends with it, an unclosed quote ends with its line, and a token
// longer than 255 characters keeps its first 255.
#include "tavbase/twoda.h"

#include <cstring>
#include <utility>
#include <new>

#include "platform/numtext.h"
#include "tavbase/tavkeytable.h"
#include "tavbase/tavreslog.h"
#include "tavbase/tavresman.h"

namespace {

// Parses 2DA text into column labels, row labels and cells, and answers lookups by index or by
// label. CRes2DA checks the header of the raw resource and marks where its text starts; C2DA
// demands that resource, and Parse walks the text with a TwoDATextReader, counting before it
// allocates. If a table from an encapsulated file does not load, or lacks a column asked for by
// name, C2DA turns to a copy of the same resource behind it, which it loads at most once between
// unloads. Lookups then go through Cell and a shared set of converters.
constexpr int64_t kMaxCount = INT32_MAX;

bool IsBlank(char a_c) { return a_c == ' ' || a_c == '\t'; }
bool IsLineBreak(char a_c) { return a_c == '\r' || a_c == '\n'; }

// One token: a view into the text, already cut to the longest length kept.
struct Token {
    const char* m_pText = nullptr;
    int32_t m_nLength = 0;

    // An empty token, such as one made by "", becomes an empty string without touching the
    // pointer.
    CTavString ToString() const { return m_nLength > 0 ? CTavString(m_pText, m_nLength) : CTavString(); }
    bool Is(const char* a_pLiteral) const
    {
        const size_t l_nLength = std::strlen(a_pLiteral);
        return static_cast<size_t>(m_nLength) == l_nLength && std::memcmp(m_pText, a_pLiteral, l_nLength) == 0;
    }
};

// Walks one table text. Lines end at CR or LF; the cursor always lies in [begin, end].
class TwoDATextReader {
public:
    // Keeps only pointers, so the text must outlive the reader. Copying a reader gives an
    // independent cursor, which Parse uses to count rows ahead.
    TwoDATextReader(const char* a_pText, uint32_t a_nSize) : m_pEnd(a_pText + a_nSize), m_pCursor(a_pText) {}

    bool AtEnd() const { return m_pCursor >= m_pEnd; }

    // Moves over blank lines to the start of the line that holds the next token; the spaces and
    // tabs at the start of that line stay.
    void SkipBlankLines()
    {
        // The start of the line is remembered because the cursor has to go back there once a token
        // turns up. In " \n\t a" it ends on the tab and not on the 'a'.
        const char* l_pLineStart = m_pCursor;
        for (const char* p = m_pCursor; p < m_pEnd; ++p) {
            if (IsLineBreak(*p)) {
                l_pLineStart = p + 1;
            } else if (!IsBlank(*p)) {
                m_pCursor = l_pLineStart;
                return;
            }
        }
        // Nothing but blanks was left. Moving to the end makes AtEnd true, so trailing blank lines
        // never count as rows.
        m_pCursor = m_pEnd;
    }

    // The end of the current line (its first line break, or the end of the text).
    const char* LineEnd() const
    {
        const char* p = m_pCursor;
        while (p < m_pEnd && !IsLineBreak(*p)) {
            ++p;
        }
        return p;
    }

    // Past the current line and its line break, then past the blank lines after it.
    void NextLine()
    {
        m_pCursor = LineEnd();
        // Only one character of the line break is skipped. With CR LF the LF then looks like an
        // empty line, which SkipBlankLines passes over.
        if (m_pCursor < m_pEnd) {
            ++m_pCursor;
        }
        SkipBlankLines();
    }

    const char* Cursor() const { return m_pCursor; }

    // The next token of a line from r_pAt on; false when the line holds no more. Sets r_bCut when
    // the token was longer than the table keeps.
    static bool ReadToken(const char*& r_pAt, const char* a_pLineEnd, Token& r_token, bool& r_bCut)
    {
        const char* p = r_pAt;
        while (p < a_pLineEnd && IsBlank(*p)) {
            ++p;
        }
        if (p >= a_pLineEnd) {
            r_pAt = p;
            return false;
        }
        const char* l_pStart;
        const char* l_pStop;
        // A quote counts only at the start of a token; in ab"c it is an ordinary character. Quoted
        // tokens may hold blanks or be empty, and "" still returns true, so it fills a cell.
        if (*p == '"') {
            l_pStart = p + 1;
            l_pStop = l_pStart;
            while (l_pStop < a_pLineEnd && *l_pStop != '"') {
                ++l_pStop;
            }
            // Reading goes on right behind the closing quote, so "a"b gives the two tokens a and
            // b.
            r_pAt = l_pStop < a_pLineEnd ? l_pStop + 1 : l_pStop;
        } else {
            l_pStart = p;
            l_pStop = p;
            while (l_pStop < a_pLineEnd && !IsBlank(*l_pStop)) {
                ++l_pStop;
            }
            r_pAt = l_pStop;
        }
        int64_t l_nLength = l_pStop - l_pStart;
        // r_pAt already lies behind the whole token, so the part cut off is not read as another
        // cell.
        if (l_nLength > C2DA::kMaxTokenLength) {
            l_nLength = C2DA::kMaxTokenLength;
            r_bCut = true;
        }
        r_token.m_pText = l_pStart;
        r_token.m_nLength = static_cast<int32_t>(l_nLength);
        return true;
    }

private:
    const char* m_pEnd;
    const char* m_pCursor;
};

// The value of a default line whose first token is "DEFAULT:..." or "DEFAULT" (any case); false
// when the line is no default line.
bool ReadDefaultLine(const Token& a_first, const char*& r_pAt, const char* a_pLineEnd, CTavString& r_sValue,
                     bool& r_bCut)
{
    // The upper-case copy serves only for the comparison. Values are taken from the original text
    // and keep their case.
    const CTavString l_sKeyword = a_first.ToString().UpperCase();
    Token l_value;
    if (l_sKeyword.GetLength() >= 8 && std::memcmp(l_sKeyword.CStr(), "DEFAULT:", 8) == 0) {
        // "DEFAULT:5" holds the value itself; "DEFAULT: 5" has it in the next token.
        if (a_first.m_nLength > 8) {
            r_sValue = CTavString(a_first.m_pText + 8, a_first.m_nLength - 8);
        } else if (TwoDATextReader::ReadToken(r_pAt, a_pLineEnd, l_value, r_bCut)) {
            r_sValue = l_value.ToString();
        }
        return true;
    }
    // Only the whole word: a first column named "DefaultIcon" is a column, not a default line.
    if (l_sKeyword != "DEFAULT") {
        return false;
    }
    // A lone DEFAULT is still a default line, with an empty value. Returning false would make
    // Parse take it for the column line.
    if (!TwoDATextReader::ReadToken(r_pAt, a_pLineEnd, l_value, r_bCut)) {
        return true;
    }
    // Covers "DEFAULT : 5" with the colon as its own token; the branches after it take "DEFAULT
    // :5" and "DEFAULT 5".
    if (l_value.Is(":")) {
        if (TwoDATextReader::ReadToken(r_pAt, a_pLineEnd, l_value, r_bCut)) {
            r_sValue = l_value.ToString();
        }
    } else if (l_value.m_nLength > 0 && l_value.m_pText[0] == ':') {
        r_sValue = CTavString(l_value.m_pText + 1, l_value.m_nLength - 1);
    } else {
        r_sValue = l_value.ToString();
    }
    return true;
}

// Works on its own copy of the position, so the caller can read the same tokens again after
// allocating room for them. Counting stops at a_nLimit.
int64_t CountTokens(const char* a_pAt, const char* a_pLineEnd, int64_t a_nLimit)
{
    Token l_token;
    bool l_bCut = false;
    int64_t l_nCount = 0;
    while (l_nCount < a_nLimit && TwoDATextReader::ReadToken(a_pAt, a_pLineEnd, l_token, l_bCut)) {
        ++l_nCount;
    }
    return l_nCount;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CRes2DA

CRes2DA::CRes2DA() : m_bLoaded(0), m_nTextSize(0), m_pText(nullptr), m_pData(nullptr) {}

CRes2DA::~CRes2DA() = default;

// Forgets the parsed view but frees nothing, because m_pText points into the resource's own block.
int CRes2DA::OnResourceRelease()
{
    m_bLoaded = 0;
    m_nTextSize = 0;
    m_pText = nullptr;
    m_pData = nullptr;
    return 1;
}

int CRes2DA::OnResourceParse()
{
    if (m_pResource == nullptr) {
        return 0;
    }
    // Parsed fields count only for the block they were made from; data read anew is parsed anew.
    if (m_bLoaded && m_pData == m_pResource && m_nTextSize + kHeaderSize == m_nSize) {
        return 1;
    }
    const char* l_pData = static_cast<const char*>(m_pResource);
    // The size is tested first, so the comparisons do not read past a resource shorter than the
    // header.
    if (m_nSize < kHeaderSize || std::memcmp(l_pData, "2DA ", 4) != 0 || std::memcmp(l_pData + 4, "V2.0", 4) != 0) {
        OnResourceRelease();
        return 0;
    }
    m_pData = m_pResource;
    // A resource of 100 bytes leaves 92 bytes of text after the 8-byte header; the test above
    // keeps this from going below zero.
    m_nTextSize = m_nSize - kHeaderSize;
    m_pText = l_pData + kHeaderSize;
    m_bLoaded = 1;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// C2DA

C2DA::C2DA(const CResRef& a_cResRef, int a_bRequest)
    : m_pRowLabel(nullptr),
      m_pColumnLabel(nullptr),
      m_pArrayData(nullptr),
      m_nNumRows(0),
      m_nNumColumns(0),
      m_bLoaded(0),
      m_bDemanded(0)
{
    SetResRef(a_cResRef, a_bRequest);
}

C2DA::~C2DA() { Unload2DArray(); }

// Loads from the resource and falls back to the copy behind on failure. Everything from an earlier
// load goes first, so repeated calls neither leak cells nor leave a demand open.
int C2DA::Load2DArray()
{
    Unload2DArray();
    if (m_pRes == nullptr) {
        return 0;
    }
    if (m_pRes->Demand() == nullptr) {
        return TakeBehind();
    }
    // Set as soon as the demand succeeds, so that Unload2DArray releases it exactly once, also on
    // the failure paths below.
    m_bDemanded = 1;
    const char* l_pData = static_cast<const char*>(m_pRes->GetData());
    // The parsed view has to describe the very block just demanded. A different pointer or size
    // means the header was not accepted for this data, and the text is not used.
    if (!m_pRes->m_bLoaded || m_pRes->GetText() != l_pData + CRes2DA::kHeaderSize ||
        static_cast<uint64_t>(m_pRes->GetTextSize()) + CRes2DA::kHeaderSize != m_pRes->GetSize()) {
        Unload2DArray();
        return TakeBehind();
    }
    if (!Parse(m_pRes->GetText(), m_pRes->GetTextSize())) {
        Unload2DArray();
        return TakeBehind();
    }
    return 1;
}

// Finds and loads the copy behind on first use. Null means there is none or that it did not load.
C2DA* C2DA::Behind() const
{
    if (m_bBehindTried) {
        return m_pBehind.get();
    }
    // Set before the attempt, so a failure is remembered too and lookups do not repeat the search.
    // Unload2DArray clears it.
    m_bBehindTried = 1;
    CTavKeyTable* l_pTable = g_pTavResMan != nullptr && m_pRes != nullptr ? g_pTavResMan->GetKeyTableOfRes(m_pRes) : nullptr;
    // Only a resource from an encapsulated file has a copy looked up behind it.
    if (l_pTable == nullptr || l_pTable->m_nKind != CTavKeyTable::KIND_ENCAPSULATED) {
        return nullptr;
    }
    auto* l_pRes = new CRes2DA();
    if (!g_pTavResMan->AttachCopyBehind(m_pRes, l_pRes)) {
        delete l_pRes;
        return nullptr;
    }
    auto l_pBehind = std::make_unique<C2DA>();
    l_pBehind->m_pRes = l_pRes;
    l_pBehind->m_cResRef = m_cResRef;
    // This goes through the normal load, so the copy may itself turn to a further copy behind it.
    if (!l_pBehind->Load2DArray()) {
        return nullptr;
    }
    m_pBehind = std::move(l_pBehind);
    return m_pBehind.get();
}

const C2DA* C2DA::BehindForColumn(const CTavString& a_sColumn) const
{
    // Without a loaded table there is nothing to complete, so a lookup does not start a load here.
    if (m_bLoaded == 0) {
        return nullptr;
    }
    const C2DA* l_pBehind = Behind();
    if (l_pBehind == nullptr || l_pBehind->ColumnOf(a_sColumn) < 0) {
        return nullptr;
    }
    // Logs each missing column once per load, ignoring case. Without the list every cell lookup
    // would write a line.
    for (const CTavString& r_sWarned : m_lstWarnedColumns) {
        if (r_sWarned.CompareNoCase(a_sColumn)) {
            return l_pBehind;
        }
    }
    m_lstWarnedColumns.push_back(a_sColumn);
    TavResLog("2DA %s: the module's copy has no column %s; the installation's copy is read",
              m_cResRef.GetResRefStr().CStr(), a_sColumn.CStr());
    return l_pBehind;
}

// Expects this table to be empty, as it is after Unload2DArray. The swap then leaves the copy
// behind with no columns, so a later search for a missing column finds nothing there and the
// default applies.
int C2DA::TakeBehind()
{
    C2DA* l_pBehind = Behind();
    if (l_pBehind == nullptr) {
        return 0;
    }
    TavResLog("2DA %s: the module's copy does not load; the installation's copy is read", m_cResRef.GetResRefStr().CStr());
    // The cells move over; the copy behind keeps its demand until this table is unloaded.
    std::swap(m_sDefault, l_pBehind->m_sDefault);
    std::swap(m_pRowLabel, l_pBehind->m_pRowLabel);
    std::swap(m_pColumnLabel, l_pBehind->m_pColumnLabel);
    std::swap(m_pArrayData, l_pBehind->m_pArrayData);
    std::swap(m_nNumRows, l_pBehind->m_nNumRows);
    std::swap(m_nNumColumns, l_pBehind->m_nNumColumns);
    m_bLoaded = 1;
    return 1;
}

// Parses text given directly and, unlike Load2DArray, has no fallback to a copy behind. A null
// text is let through with size 0, but it fails in Parse because there is no column line.
int C2DA::Load2DArrayFromText(const char* a_pText, uint32_t a_nSize)
{
    Unload2DArray();
    if (a_pText == nullptr && a_nSize != 0) {
        return 0;
    }
    if (!Parse(a_pText, a_nSize)) {
        Unload2DArray();
        return 0;
    }
    return 1;
}

void C2DA::Unload2DArray()
{
    // Must run while m_nNumRows still tells how many rows own cell arrays.
    FreeTable();
    m_pBehind.reset();
    m_bBehindTried = 0;
    m_lstWarnedColumns.clear();
    // Balances the single demand made in Load2DArray. A table filled from text has made none and
    // releases nothing.
    if (m_bDemanded) {
        if (m_pRes != nullptr) {
            m_pRes->Release();
        }
        m_bDemanded = 0;
    }
    m_bLoaded = 0;
}

void C2DA::FreeTable()
{
    if (m_pArrayData != nullptr) {
        // Parse sets m_nNumRows only after both row arrays exist, so this loop also fits a table
        // whose parsing stopped halfway.
        for (int32_t i = 0; i < m_nNumRows; ++i) {
            delete[] m_pArrayData[i].m_pCells;
        }
    }
    delete[] m_pArrayData;
    delete[] m_pRowLabel;
    delete[] m_pColumnLabel;
    m_pArrayData = nullptr;
    m_pRowLabel = nullptr;
    m_pColumnLabel = nullptr;
    m_nNumRows = 0;
    m_nNumColumns = 0;
    m_sDefault = CTavString();
}

// On failure the table can be partly filled; both callers then run Unload2DArray, which frees what
// was allocated.
int C2DA::Parse(const char* a_pText, uint32_t a_nSize)
{
    TwoDATextReader l_reader(a_pText, a_nSize);
    bool l_bCut = false;
    Token l_token;

    // Optional default line.
    l_reader.SkipBlankLines();
    {
        // The first line is read through a local position. If it is no default line, the reader
        // has not moved and the same line is read as the column line.
        const char* l_pAt = l_reader.Cursor();
        const char* l_pLineEnd = l_reader.LineEnd();
        CTavString l_sValue;
        if (TwoDATextReader::ReadToken(l_pAt, l_pLineEnd, l_token, l_bCut) &&
            ReadDefaultLine(l_token, l_pAt, l_pLineEnd, l_sValue, l_bCut)) {
            m_sDefault = l_sValue;
            l_reader.NextLine();
        }
    }

    // Column line.
    l_reader.SkipBlankLines();
    const char* l_pLineEnd = l_reader.LineEnd();
    // Counting up to one more than the maximum tells "too many" from "exactly the maximum" without
    // counting on.
    const int64_t l_nColumns = CountTokens(l_reader.Cursor(), l_pLineEnd, kMaxCount + 1);
    if (l_nColumns == 0 || l_nColumns > kMaxCount) {
        m_bLoaded = 1;
        return 0;
    }
    m_pColumnLabel = new (std::nothrow) CTavString[static_cast<size_t>(l_nColumns)];
    if (m_pColumnLabel == nullptr) {
        return 0;
    }
    m_nNumColumns = static_cast<int32_t>(l_nColumns);
    const char* l_pAt = l_reader.Cursor();
    for (int32_t i = 0; i < m_nNumColumns && TwoDATextReader::ReadToken(l_pAt, l_pLineEnd, l_token, l_bCut); ++i) {
        // Column and row labels are stored in lower case, while cells keep their case.
        m_pColumnLabel[i] = l_token.ToString().LowerCase();
    }
    l_reader.NextLine();

    // Rows: every line that holds text, blank lines between them skipped.
    int64_t l_nRows = 0;
    {
        // Counts on a copy, so l_reader still stands at the first row for the reading pass below.
        TwoDATextReader l_counter = l_reader;
        while (!l_counter.AtEnd() && l_nRows <= kMaxCount) {
            ++l_nRows;
            l_counter.NextLine();
        }
    }
    if (l_nRows > kMaxCount) {
        return 0;
    }
    // A table with columns but no rows is valid, and no row arrays are allocated for it.
    if (l_nRows == 0) {
        m_bLoaded = 1;
        return 1;
    }
    m_pRowLabel = new (std::nothrow) CTavString[static_cast<size_t>(l_nRows)];
    m_pArrayData = new (std::nothrow) Row[static_cast<size_t>(l_nRows)];
    if (m_pRowLabel == nullptr || m_pArrayData == nullptr) {
        return 0;
    }
    // Set only now, because FreeTable trusts this count when it walks m_pArrayData.
    m_nNumRows = static_cast<int32_t>(l_nRows);

    for (int32_t l_nRow = 0; l_nRow < m_nNumRows; ++l_nRow) {
        l_pLineEnd = l_reader.LineEnd();
        l_pAt = l_reader.Cursor();
        if (TwoDATextReader::ReadToken(l_pAt, l_pLineEnd, l_token, l_bCut)) {
            m_pRowLabel[l_nRow] = l_token.ToString().LowerCase();
        }
        // Cells beyond the last column are ignored and short rows get only the cells they have.
        // With three columns, "0 a **** c d" has label 0 and cells a, empty and c, and the d is
        // dropped; "1 x" stores a single cell.
        const int32_t l_nCells = static_cast<int32_t>(CountTokens(l_pAt, l_pLineEnd, m_nNumColumns));
        if (l_nCells > 0) {
            Row& l_row = m_pArrayData[l_nRow];
            l_row.m_pCells = new (std::nothrow) CTavString[static_cast<size_t>(l_nCells)];
            if (l_row.m_pCells == nullptr) {
                return 0;
            }
            l_row.m_nCells = l_nCells;
            for (int32_t i = 0; i < l_nCells && TwoDATextReader::ReadToken(l_pAt, l_pLineEnd, l_token, l_bCut); ++i) {
                // "****" leaves the cell empty, which lookups report as no value. It does not take
                // the table's default. Tokens lose their quotes, so a quoted "****" counts the
                // same.
                if (!l_token.Is("****")) {
                    l_row.m_pCells[i] = l_token.ToString();
                }
            }
        }
        l_reader.NextLine();
    }

    if (l_bCut) {
        TavResLog("2DA %s: tokens longer than %d characters were cut", m_cResRef.GetResRefStr().CStr(),
                  kMaxTokenLength);
    }
    m_bLoaded = 1;
    return 1;
}

// Tells three cases apart: null for a position outside the table, m_sDefault for a column the row
// is too short to reach, otherwise the stored cell, which may be empty.
const CTavString* C2DA::Cell(int32_t a_nRow, int32_t a_nColumn) const
{
    if (a_nRow < 0 || a_nRow >= m_nNumRows || a_nColumn < 0 || a_nColumn >= m_nNumColumns) {
        return nullptr;
    }
    const Row& l_row = m_pArrayData[a_nRow];
    return a_nColumn < l_row.m_nCells ? &l_row.m_pCells[a_nColumn] : &m_sDefault;
}

int32_t C2DA::GetColumnIndex(const CTavString& a_sColumn) const
{
    return ColumnOf(a_sColumn);
}

// A linear search in which the first of several equal labels wins. CompareNoCase returns nonzero
// on a match.
int32_t C2DA::GetRowIndex(const CTavString& a_sRowLabel) const
{
    for (int32_t i = 0; i < m_nNumRows; ++i) {
        if (m_pRowLabel[i].CompareNoCase(a_sRowLabel)) {
            return i;
        }
    }
    return -1;
}

int32_t C2DA::CellToInt(const CTavString& a_sCell)
{
    // The length test asks for at least one character after the prefix, so a bare "0x" goes to the
    // plain decimal parser.
    if (a_sCell.GetLength() > 2 && a_sCell[0] == '0' && (a_sCell[1] == 'x' || a_sCell[1] == 'X')) {
        return qdv::num::ParseLong32Auto(a_sCell.CStr());
    }
    return qdv::num::ParseLong32(a_sCell.CStr());
}

float C2DA::CellToFloat(const CTavString& a_sCell)
{
    return static_cast<float>(qdv::num::ParseDouble(a_sCell.CStr()));
}

namespace {

// A cell's readings as the lookups answer them; a null cell (out of range, no such column) gives
// the table's default value and 0.
int TextOf(const CTavString* a_pCell, const CTavString& a_sDefault, CTavString& r_sValue)
{
    // An outside position returns 0 but still hands out the default. With default "5", a row too
    // short for the column gives "5" and 1, while a row number out of range gives "5" and 0.
    if (a_pCell == nullptr) {
        r_sValue = a_sDefault;
        return 0;
    }
    r_sValue = *a_pCell;
    return a_pCell->IsEmpty() ? 0 : 1;
}

int FloatOf(const CTavString* a_pCell, const CTavString& a_sDefault, float& r_fValue)
{
    if (a_pCell == nullptr) {
        r_fValue = C2DA::CellToFloat(a_sDefault);
        return 0;
    }
    // An empty cell gives 0 and not the default, so callers that need to tell it from a real zero
    // must look at the result.
    if (a_pCell->IsEmpty()) {
        r_fValue = 0.0f;
        return 0;
    }
    r_fValue = C2DA::CellToFloat(*a_pCell);
    return 1;
}

int IntOf(const CTavString* a_pCell, const CTavString& a_sDefault, int32_t& r_nValue)
{
    // The output is written in all three cases, so a caller that ignores the result still gets a
    // defined number.
    if (a_pCell == nullptr) {
        r_nValue = C2DA::CellToInt(a_sDefault);
        return 0;
    }
    if (a_pCell->IsEmpty()) {
        r_nValue = 0;
        return 0;
    }
    r_nValue = C2DA::CellToInt(*a_pCell);
    return 1;
}

}  // namespace

// The first match wins, ignoring case. Unlike TableOfColumn it looks only at this table, which
// BehindForColumn relies on when it asks the copy.
int32_t C2DA::ColumnOf(const CTavString& a_sColumn) const
{
    for (int32_t i = 0; i < m_nNumColumns; ++i) {
        if (m_pColumnLabel[i].CompareNoCase(a_sColumn)) {
            return i;
        }
    }
    return -1;
}

// Picks the table that has the column: this one first, then the copy behind. If neither has it,
// this table comes back with column -1, for which Cell gives null and lookups the default. The
// reference may lead into m_pBehind and ends with the next unload.
const C2DA& C2DA::TableOfColumn(const CTavString& a_sColumn, int32_t& r_nColumn) const
{
    r_nColumn = ColumnOf(a_sColumn);
    const C2DA* l_pBehind = r_nColumn < 0 ? BehindForColumn(a_sColumn) : nullptr;
    if (l_pBehind == nullptr) {
        return *this;
    }
    r_nColumn = l_pBehind->ColumnOf(a_sColumn);
    return *l_pBehind;
}

int C2DA::GetCTavStringEntry(int32_t a_nRow, int32_t a_nColumn, CTavString& r_sValue) const
{
    // Lookups by column index stay in this table; only those by column name can reach the copy
    // behind.
    return TextOf(Cell(a_nRow, a_nColumn), m_sDefault, r_sValue);
}

int C2DA::GetCTavStringEntry(int32_t a_nRow, const CTavString& a_sColumn, CTavString& r_sValue) const
{
    int32_t l_nColumn = -1;
    const C2DA& r_table = TableOfColumn(a_sColumn, l_nColumn);
    // Cell and default come from the same table, so a value read from the copy is not mixed with
    // this table's default. The row number is used there as it stands.
    return TextOf(r_table.Cell(a_nRow, l_nColumn), r_table.m_sDefault, r_sValue);
}

int C2DA::GetFLOATEntry(int32_t a_nRow, int32_t a_nColumn, float& r_fValue) const
{
    return FloatOf(Cell(a_nRow, a_nColumn), m_sDefault, r_fValue);
}

int C2DA::GetFLOATEntry(int32_t a_nRow, const CTavString& a_sColumn, float& r_fValue) const
{
    int32_t l_nColumn = -1;
    const C2DA& r_table = TableOfColumn(a_sColumn, l_nColumn);
    return FloatOf(r_table.Cell(a_nRow, l_nColumn), r_table.m_sDefault, r_fValue);
}

int C2DA::GetINTEntry(int32_t a_nRow, int32_t a_nColumn, int32_t& r_nValue) const
{
    return IntOf(Cell(a_nRow, a_nColumn), m_sDefault, r_nValue);
}

int C2DA::GetINTEntry(int32_t a_nRow, const CTavString& a_sColumn, int32_t& r_nValue) const
{
    int32_t l_nColumn = -1;
    const C2DA& r_table = TableOfColumn(a_sColumn, l_nColumn);
    return IntOf(r_table.Cell(a_nRow, l_nColumn), r_table.m_sDefault, r_nValue);
}

int C2DA::GetINTEntry(const CTavString& a_sRowLabel, const CTavString& a_sColumn, int32_t& r_nValue) const
{
    int32_t l_nColumn = -1;
    const C2DA& r_table = TableOfColumn(a_sColumn, l_nColumn);
    // The label is searched in the table that supplied the column, because the two copies can hold
    // their rows in a different order.
    const int32_t l_nRow = r_table.GetRowIndex(a_sRowLabel);
    return IntOf(l_nRow >= 0 ? r_table.Cell(l_nRow, l_nColumn) : nullptr, r_table.m_sDefault, r_nValue);
}
