// Feeds arbitrary bytes to the parse steps of the TGA, BMP, wave and sound-set resources, then
// touches every byte each of them says is there: no crash and no read outside the data (the data
// block gets exactly the room the resource manager would give it). Every entry of a sound set is
// also read as a creature's voice reads it, its text fetched from a talk table of 100 entries: an
// entry answered names a sound of at most 16 characters, and its text is the table's or none.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tavbase/resbmp.h"
#include "tavbase/resssf.h"
#include "tavbase/restga.h"
#include "tavbase/reswave.h"
#include "tavbase/tlktable.h"
#include "testsupport/tlkwriter.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::Check;
using qdv::fuzz::TouchBytes;

// The talk table a creature's voice fetches its texts from: entry n reads "#n".
struct Voices {
    qdv::fuzz::ScratchInstall install;
    CTlkTable table;
    Voices()
    {
        Check(install.install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(100)));
        Check(table.OpenMainTable("HD0:dialog") != 0);
    }
};

// Gives the resource a data block as the manager would (with its tail room) and parses it.
template <class T>
int Parse(T& r_res, const uint8_t* a_pData, size_t a_nSize)
{
    const size_t l_nBlock = a_nSize + (r_res.m_bAllocTailData ? 10 : 0);
    void* l_pBlock = std::malloc(l_nBlock > 0 ? l_nBlock : 1);
    std::memcpy(l_pBlock, a_pData, a_nSize);
    r_res.m_pResource = l_pBlock;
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
        CResTGA l_tga;
        if (Parse(l_tga, a_pData, a_nSize)) {
            TouchBytes(l_tga.GetPixels(), l_tga.GetPixelDataSize());
        }
    }
    {
        CResBmp l_bmp;
        if (Parse(l_bmp, a_pData, a_nSize)) {
            const int64_t l_nHeight = l_bmp.GetHeight();
            TouchBytes(l_bmp.m_pPixels,
                       uint64_t(l_bmp.m_nStride) * 4 * uint64_t(l_nHeight < 0 ? -l_nHeight : l_nHeight));
            if (l_bmp.m_pPalette != nullptr) {
                TouchBytes(l_bmp.m_pPalette, 4u * (l_bmp.m_nColorsUsed > 0 ? uint32_t(l_bmp.m_nColorsUsed)
                                                                           : 1u << l_bmp.GetBitsPerPixel()));
            }
        }
    }
    {
        CResWave l_wave;
        if (Parse(l_wave, a_pData, a_nSize)) {
            CTavWaveInfo l_info;
            if (l_wave.GetWaveInfo(l_info)) {
                TouchBytes(l_info.m_pData, l_info.m_nDataLength);
            }
        }
    }
    {
        CResSSF l_set;
        if (Parse(l_set, a_pData, a_nSize)) {
            const uint32_t l_nCount = l_set.GetEntryCount() < 4096 ? l_set.GetEntryCount() : 4096;
            for (uint32_t i = 0; i <= l_nCount; ++i) {
                CResRef l_cSound;
                uint32_t l_nStrRef = 0;
                const int l_nFound = l_set.GetEntry(i, l_cSound, l_nStrRef);
                CTlkFetchResult l_result;
                l_result.m_sText = "unset";
                const int l_nRead = l_set.ReadEntry(i, &qdv::fuzz::Kept<Voices>().table, l_result);
                Check(l_nRead == l_nFound);
                if (l_nRead != 0) {
                    const CTavString l_sSound = l_result.m_cSound.GetResRefStr();
                    Check(l_sSound.CStr() == nullptr || std::strlen(l_sSound.CStr()) <= 16);
                    const std::string l_sText = l_result.m_sText.CStr() != nullptr ? l_result.m_sText.CStr() : "";
                    Check(l_nStrRef >= 100 || l_sText == "#" + std::to_string(l_nStrRef) || l_sText == "unset" ||
                          l_sText.empty());
                }
            }
        }
    }
    return 0;
}
