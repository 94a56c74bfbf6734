// Feeds arbitrary bytes to the 2DA resource check and text parser, then reads every cell of the
// table that results in every way a rules loader does: no crash, no read outside the input, and
// lookups that agree with the table's shape.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tavbase/twoda.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::Check;

// A lookup by name walks the labels from the first, so looking every column up by its own label
// would cost the square of the column count. The lookups go to the first and last columns and to
// evenly spaced ones between: a bounded number, each checked in full.
constexpr int32_t kLookupsAtEachEnd = 64;
constexpr int32_t kSpacedLookups = 64;

bool LooksUp(int32_t a_nColumn, int32_t a_nColumns)
{
    const int32_t l_nStride = a_nColumns / kSpacedLookups > 1 ? a_nColumns / kSpacedLookups : 1;
    return a_nColumn < kLookupsAtEachEnd || a_nColumn >= a_nColumns - kLookupsAtEachEnd || a_nColumn % l_nStride == 0;
}

void ReadEveryCell(const C2DA& a_table)
{
    Check(a_table.m_nNumRows >= 0 && a_table.m_nNumColumns >= 0);
    const int32_t l_nRows = a_table.m_nNumRows < 64 ? a_table.m_nNumRows : 64;
    for (int32_t l_nColumn = -1; l_nColumn <= a_table.m_nNumColumns; ++l_nColumn) {
        const bool l_bColumnInRange = l_nColumn >= 0 && l_nColumn < a_table.m_nNumColumns;
        if (l_bColumnInRange && LooksUp(l_nColumn, a_table.m_nNumColumns)) {
            const int32_t l_nFound = a_table.GetColumnIndex(a_table.m_pColumnLabel[l_nColumn]);
            Check(l_nFound >= 0 && l_nFound <= l_nColumn);
        }
        for (int32_t l_nRow = -1; l_nRow <= l_nRows; ++l_nRow) {
            const bool l_bInRange = l_bColumnInRange && l_nRow >= 0 && l_nRow < a_table.m_nNumRows;
            CTavString l_sText;
            const int l_nTextAnswer = a_table.GetCTavStringEntry(l_nRow, l_nColumn, l_sText);
            Check(l_bInRange || l_nTextAnswer == 0);
            Check(l_sText.GetLength() <= C2DA::kMaxTokenLength);
            int32_t l_nValue = 0;
            const int l_nIntAnswer = a_table.GetINTEntry(l_nRow, l_nColumn, l_nValue);
            Check(l_nIntAnswer == l_nTextAnswer);
            float l_fValue = 0.0f;
            Check(a_table.GetFLOATEntry(l_nRow, l_nColumn, l_fValue) == l_nTextAnswer);
            if (l_bInRange && l_nColumn == 0) {
                a_table.GetINTEntry(a_table.m_pRowLabel[l_nRow], a_table.m_pColumnLabel[0], l_nValue);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize > 1 << 20) {
        return 0;
    }
    // An exactly sized copy, so that a read one byte past the text is caught.
    char* l_pCopy = static_cast<char*>(std::malloc(a_nSize == 0 ? 1 : a_nSize));
    if (a_nSize > 0) {
        std::memcpy(l_pCopy, a_pData, a_nSize);
    }

    // The text parser on the whole input.
    {
        C2DA l_table;
        const int l_nAnswer = l_table.Load2DArrayFromText(l_pCopy, static_cast<uint32_t>(a_nSize));
        Check(l_nAnswer == l_table.m_bLoaded);
        ReadEveryCell(l_table);
    }

    // The resource check, and the parser on what it accepts. The resource frees its data block.
    CRes2DA l_res;
    l_res.m_pResource = l_pCopy;
    l_res.m_nSize = static_cast<uint32_t>(a_nSize);
    if (l_res.OnResourceParse()) {
        Check(a_nSize >= CRes2DA::kHeaderSize && l_res.GetTextSize() == a_nSize - CRes2DA::kHeaderSize);
        Check(l_res.OnResourceParse() == 1);
        C2DA l_table;
        l_table.Load2DArrayFromText(l_res.GetText(), l_res.GetTextSize());
        ReadEveryCell(l_table);
    } else {
        Check(l_res.GetText() == nullptr);
    }
    return 0;
}
