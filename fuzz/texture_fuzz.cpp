// Feeds arbitrary bytes to the parse steps of the texture resources (DDS, 4PC, PLT) and the
// letter tables, then touches every byte each of them says is there: no crash and no read or
// write outside the data (the data block gets exactly the room the resource manager would give
// it: 6 bytes in front for header room, 10 behind for tail room).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tavbase/res4pc.h"
#include "tavbase/resdds.h"
#include "tavbase/resltr.h"
#include "tavbase/resplt.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::TouchBytes;

// Gives the resource a data block as the manager would and parses it; the resource frees it.
template <class T>
int ParseTexture(T& r_res, const uint8_t* a_pData, size_t a_nSize)
{
    const size_t l_nFront = r_res.m_bAllocHeaderData ? 6 : 0;
    const size_t l_nBlock = a_nSize + l_nFront + (r_res.m_bAllocTailData ? 10 : 0);
    uint8_t* l_pBlock = static_cast<uint8_t*>(std::malloc(l_nBlock > 0 ? l_nBlock : 1));
    std::memcpy(l_pBlock + l_nFront, a_pData, a_nSize);
    r_res.m_pResource = l_pBlock + l_nFront;
    r_res.m_nSize = static_cast<uint32_t>(a_nSize);
    return r_res.OnResourceParse();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize > (1u << 20)) {
        return 0;
    }
    {
        CResDDS l_dds;
        uint32_t l_nWidth = 0, l_nHeight = 0, l_nFourth = 0, l_nFifth = 0;
        uint8_t l_nDepth = 0;
        if (ParseTexture(l_dds, a_pData, a_nSize) && l_dds.GetInfo(l_nWidth, l_nHeight, l_nDepth, l_nFourth, l_nFifth)) {
            TouchBytes(l_dds.GetImage(), CResDDS::FullImageSize(l_nWidth, l_nHeight, l_nDepth));
            TouchBytes(l_dds.GetHeader() - 6, 6);
        }
    }
    {
        CRes4PC l_4pc;
        uint32_t l_aValues[4] = {};
        if (ParseTexture(l_4pc, a_pData, a_nSize) && l_4pc.GetInfo(l_aValues[0], l_aValues[1], l_aValues[2], l_aValues[3])) {
            TouchBytes(l_4pc.GetImage(), uint64_t{l_aValues[0]} * l_aValues[1] * 2);
        }
    }
    {
        CResPLT l_plt;
        uint32_t l_nWidth = 0, l_nHeight = 0, l_nValue = 0;
        if (ParseTexture(l_plt, a_pData, a_nSize) && l_plt.GetInfo(l_nWidth, l_nHeight, l_nValue)) {
            // The engine reads the pixels and the holder writes its tag into the 10 bytes behind them.
            uint8_t* l_pEnd = l_plt.GetPixels() + uint64_t{l_nWidth} * l_nHeight * 2;
            TouchBytes(l_plt.GetPixels(), uint64_t{l_nWidth} * l_nHeight * 2);
            std::memset(l_pEnd, 0xAB, 10);
        }
    }
    {
        CResLTR l_ltr;
        if (ParseTexture(l_ltr, a_pData, a_nSize)) {
            const int N = l_ltr.GetLetterCount();
            for (int l_nPart = 0; l_nPart < 3; ++l_nPart) {
                const CResLTR::Part l_ePart = static_cast<CResLTR::Part>(l_nPart);
                TouchBytes(reinterpret_cast<const uint8_t*>(l_ltr.GetSingle(l_ePart)), 4u * N);
                for (int i = 0; i < N; ++i) {
                    TouchBytes(reinterpret_cast<const uint8_t*>(l_ltr.GetDouble(l_ePart, i)), 4u * N);
                    for (int j = 0; j < N; ++j) {
                        TouchBytes(reinterpret_cast<const uint8_t*>(l_ltr.GetTriple(l_ePart, i, j)), 4u * N);
                    }
                }
            }
        }
    }
    return 0;
}
