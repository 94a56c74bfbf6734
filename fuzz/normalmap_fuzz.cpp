// Feeds arbitrary bytes to the normal-map building of bump-mapped textures: a module's height
// image of any size and a texture-info scaling become a normal map, its chain of smaller levels,
// and a bump-map upload through the GL recorder (no display).
//
// Input layout:
//   byte 0     the width (1 + bits 0-6; bit 7 adds 0 or makes it a power of two plus one)
//   byte 1     the height, the same way
//   byte 2     the used width: the full width less (byte 2 % (width + 2)) + 1 (so that it can
//              also lie outside the heights)
//   byte 3     the used height, the same way
//   bytes 4-7  the scaling, a little-endian float
//   the rest   the heights, row by row, in a buffer of exactly width x height bytes (cut, or
//              padded with zeros)
// Checks: a map is made exactly when the used sides lie inside the heights; whatever the scaling
// (a texture-info value: not a number, infinite or huge too) every texel is a unit vector (to the
// byte rounding) with an alpha of 255, so no float becomes a byte undefined; every
// level down to 1 x 1 is made; the upload answers true exactly when both sides are a power of two
// or one more. No crash, no read or write outside the heights or a level.
//
// Seeds are in fuzz/corpus/normalmap. Run it with a fresh folder first:
//   mkdir -p build-fuzz/corpus-normalmap
//   build-fuzz/fuzz/normalmap_fuzz -max_total_time=180 build-fuzz/corpus-normalmap fuzz/corpus/normalmap
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "lumarin/textureupload.h"
#include "testsupport/glrecorder.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::Check;

int32_t Side(uint8_t a_nByte)
{
    const int32_t l_nSide = 1 + (a_nByte & 0x7F);
    if ((a_nByte & 0x80) == 0) {
        return l_nSide;
    }
    int32_t l_nPower = 1;
    while (l_nPower * 2 <= l_nSide) {
        l_nPower *= 2;
    }
    return l_nPower + 1;
}

bool PowerOfTwoOrOneMore(int32_t a_nSide)
{
    const auto l_power = [](int32_t a_n) { return a_n > 0 && (a_n & (a_n - 1)) == 0; };
    return l_power(a_nSide) || (a_nSide > 2 && l_power(a_nSide - 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize < 8) {
        return 0;
    }
    const int32_t l_nWidth = Side(a_pData[0]);
    const int32_t l_nHeight = Side(a_pData[1]);
    const int32_t l_nUsedWidth = l_nWidth - a_pData[2] % (l_nWidth + 2) + 1;
    const int32_t l_nUsedHeight = l_nHeight - a_pData[3] % (l_nHeight + 2) + 1;
    float l_fScaling = 0.0f;
    std::memcpy(&l_fScaling, a_pData + 4, 4);
    const size_t l_nTexels = static_cast<size_t>(l_nWidth) * static_cast<size_t>(l_nHeight);
    std::unique_ptr<uint8_t[]> l_pHeights(new uint8_t[l_nTexels]);
    std::memset(l_pHeights.get(), 0, l_nTexels);
    std::memcpy(l_pHeights.get(), a_pData + 8, std::min(l_nTexels, a_nSize - 8));

    const bool l_bInside =
        l_nUsedWidth >= 1 && l_nUsedHeight >= 1 && l_nUsedWidth <= l_nWidth && l_nUsedHeight <= l_nHeight;
    uint8_t* l_pNormals =
        BuildNormalMap(l_pHeights.get(), l_nWidth, l_nHeight, l_nUsedWidth, l_nUsedHeight, l_fScaling);
    Check((l_pNormals != nullptr) == l_bInside);
    if (l_pNormals != nullptr) {
        for (size_t i = 0; i < static_cast<size_t>(l_nUsedWidth) * l_nUsedHeight; ++i) {
            const uint8_t* l_pTexel = l_pNormals + i * 4;
            float l_fLength = 0.0f;
            for (int c = 0; c < 3; ++c) {
                const float l_fComponent = (static_cast<float>(l_pTexel[c]) - 128.0f) / 127.0f;
                l_fLength += l_fComponent * l_fComponent;
            }
            Check(l_pTexel[3] == 255 && std::fabs(std::sqrt(l_fLength) - 1.0f) < 0.05f);
        }
        int32_t l_nLevelWidth = l_nUsedWidth;
        int32_t l_nLevelHeight = l_nUsedHeight;
        uint8_t* l_pLevel = l_pNormals;
        while (l_nLevelWidth > 1 || l_nLevelHeight > 1) {
            uint8_t* l_pNext = DownsampleNormalMap(l_pLevel, l_nLevelWidth, l_nLevelHeight);
            Check(l_pNext != nullptr);
            delete[] l_pLevel;
            l_pLevel = l_pNext;
            l_nLevelWidth = std::max(l_nLevelWidth / 2, 1);
            l_nLevelHeight = std::max(l_nLevelHeight / 2, 1);
        }
        delete[] l_pLevel;
    }

    qdv::test::GLRecorder l_recorder;
    const bool l_bUploaded = UploadBumpMap(l_pHeights.get(), l_fScaling, l_nWidth, l_nHeight);
    Check(l_bUploaded == (PowerOfTwoOrOneMore(l_nWidth) && PowerOfTwoOrOneMore(l_nHeight)));
    return 0;
}
