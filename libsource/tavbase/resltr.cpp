/*
 * Loads a table of floats for single letters, pairs and triples. OnResourceParse checks the header
 * and size, then copies the numbers into three arrays that the object owns, while m_pHeader keeps
 * pointing into the resource. A refusal of the data goes through OnResourceRelease, and Letter and
 * LetterIndex convert between table positions and characters.
 */
#include "tavbase/resltr.h"

#include <bit>
#include <cstring>
#include <new>

#include "tavbase/tavbytereader.h"
#include "tavbase/tavreslog.h"

CResLTR::CResLTR() : m_bParsed(0), m_nLetters(0), m_pHeader(nullptr), m_nTableBytes(0) {}

CResLTR::~CResLTR() { OnResourceRelease(); }

int CResLTR::OnResourceRelease()
{
    m_pSingle.reset();
    m_pDouble.reset();
    m_pTriple.reset();
    m_bParsed = 0;
    m_nLetters = 0;
    m_pHeader = nullptr;
    m_nTableBytes = 0;
    return 1;
}

char CResLTR::Letter(int a_nIndex)
{
    if (a_nIndex == 26) {
        return '\'';
    }
    if (a_nIndex == 27) {
        return '-';
    }
    return static_cast<char>('a' + a_nIndex);
}

// Reverses Letter for 'a' to 'z', the apostrophe and the hyphen. Other characters get an index
// outside the table, such as -32 for 'A', so callers pass lower case.
int CResLTR::LetterIndex(char a_cLetter)
{
    if (a_cLetter == '\'') {
        return 26;
    }
    if (a_cLetter == '-') {
        return 27;
    }
    return a_cLetter - 'a';
}

int CResLTR::OnResourceParse()
{
    if (m_pResource == nullptr) {
        return 0;
    }
    if (m_bParsed) {
        return 1;
    }
    const uint8_t* l_pData = static_cast<const uint8_t*>(m_pResource);
    if (m_nSize < kHeaderSize || std::memcmp(l_pData, "LTR V1.0", 8) != 0) {
        TavResLog("Letter table of %u bytes has no LTR V1.0 header", m_nSize);
        OnResourceRelease();
        return 0;
    }
    const int l_nLetters = l_pData[8];
    const uint64_t l_nN = static_cast<uint64_t>(l_nLetters);
    // With 2 letters this is 3 * 2 * (1 + 2 + 4) = 42 floats or 168 bytes, split below into 6, 12
    // and 24. The letter count comes from one byte, so 64 bits cannot overflow.
    const uint64_t l_nFloats = 3 * l_nN * (1 + l_nN + l_nN * l_nN);
    if (l_nLetters == 0 || l_nLetters > kMaxLetters || l_nFloats * 4 > m_nSize - kHeaderSize) {
        TavResLog("Letter table of %u bytes with %d letters is refused", m_nSize, l_nLetters);
        OnResourceRelease();
        return 0;
    }
    const size_t l_nSingle = 3 * l_nN;
    const size_t l_nDouble = l_nN * l_nSingle;
    const size_t l_nTriple = l_nN * l_nDouble;
    m_pSingle.reset(new (std::nothrow) float[l_nSingle]);
    m_pDouble.reset(new (std::nothrow) float[l_nDouble]);
    m_pTriple.reset(new (std::nothrow) float[l_nTriple]);
    if (!m_pSingle || !m_pDouble || !m_pTriple) {
        OnResourceRelease();
        return 0;
    }
    CTavByteReader l_reader(l_pData + kHeaderSize, m_nSize - kHeaderSize);
    auto l_readFloats = [&l_reader](float* r_pOut, size_t a_nCount) {
        for (size_t i = 0; i < a_nCount; ++i) {
            // ReadU32 delivers the bits and bit_cast keeps them unchanged, so the resource needs
            // no float alignment.
            r_pOut[i] = std::bit_cast<float>(l_reader.ReadU32());
        }
    };
    l_readFloats(m_pSingle.get(), l_nSingle);
    l_readFloats(m_pDouble.get(), l_nDouble);
    l_readFloats(m_pTriple.get(), l_nTriple);
    m_nLetters = l_nLetters;
    m_pHeader = l_pData;
    m_nTableBytes = m_nSize - kHeaderSize;
    m_bParsed = 1;
    return 1;
}
