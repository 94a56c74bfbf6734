// CResLTR: letter tables of the random name generator (resource type 2036, "ltr"). All numbers
// are little-endian; every float is an IEEE single.
//
//   offset 0              "LTR "
//          4              "V1.0"
//          8              letter count N (8-bit)
//          9              single-letter tables: start, middle, end                   (3 x N floats)
//          9 + 12N        for each letter i: start, middle, end after i               (N x 3N floats)
//          9 + 12N + 12N^2  for each pair (i, j), i outer: start, middle, end after i, j  (N^2 x 3N floats)
//
// A table of N floats holds cumulative probabilities in letter order (entry k: the letter is k or
// an earlier one). Letters 0-25 are "a"-"z", 26 the apostrophe, 27 the hyphen; a table of more than
// 28 letters, or of none, is refused, so that every letter the generator can pick is one of these.
// Bytes after the tables are ignored.
#pragma once

#include <cstdint>
#include <memory>

#include "tavbase/res.h"

constexpr uint16_t TAV_RESTYPE_LTR = 2036;

class CResLTR : public CRes {
public:
    static constexpr uint32_t kHeaderSize = 9;
    static constexpr int kMaxLetters = 28;
    enum Part { START = 0, MIDDLE = 1, END = 2 };

    CResLTR();
    ~CResLTR() override;

    // Frees the tables and clears the parsed flag.
    int OnResourceRelease() override;
    // Checks header and size and copies the tables out of the data; 0 for anything else.
    int OnResourceParse() override;

    bool IsParsed() const { return m_bParsed != 0; }
    int GetLetterCount() const { return m_nLetters; }
    // The N floats of a table; a_nFirst and a_nSecond must be below the letter count.
    const float* GetSingle(Part a_ePart) const { return m_pSingle.get() + a_ePart * m_nLetters; }
    const float* GetDouble(Part a_ePart, int a_nFirst) const
    {
        return m_pDouble.get() + (a_nFirst * 3 + a_ePart) * m_nLetters;
    }
    const float* GetTriple(Part a_ePart, int a_nFirst, int a_nSecond) const
    {
        return m_pTriple.get() + ((a_nFirst * m_nLetters + a_nSecond) * 3 + a_ePart) * m_nLetters;
    }

    // The letter of an index (0-27).
    static char Letter(int a_nIndex);
    // The index of a letter the generator wrote: apostrophe 26, hyphen 27, others their offset from "a".
    static int LetterIndex(char a_cLetter);

private:
    int32_t m_bParsed;
    int m_nLetters;
    const uint8_t* m_pHeader;
    uint32_t m_nTableBytes;
    std::unique_ptr<float[]> m_pSingle;
    std::unique_ptr<float[]> m_pDouble;
    std::unique_ptr<float[]> m_pTriple;
};
