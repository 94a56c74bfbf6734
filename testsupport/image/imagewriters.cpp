/*
 * Encodes pixel buffers into complete image files, returned as byte strings; nothing here touches
 * the disk. For block compression EncodeBlocks cuts a level into 4 x 4 tiles and hands each to
 * AppendAlphaBlock, if wanted, and then AppendColourBlock, while CompressedImage repeats this down
 * the level chain, shrinking the last level with HalveLevel. Only JpegImage turns the rows over;
 * the other writers keep the buffer's order. The functions share no state, and those that index
 * into a buffer need it to hold width times height pixels.
 */
#include "testsupport/imagewriters.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "testsupport/bytes.h"

namespace qdv::test {

namespace imagewriters_detail {

struct Colour {
    int r, g, b;
};

uint16_t To565(const Colour& a_c)
{
    return static_cast<uint16_t>(((a_c.r >> 3) << 11) | ((a_c.g >> 2) << 5) | (a_c.b >> 3));
}

Colour From565(uint16_t a_n)
{
    const int r = (a_n >> 11) & 31, g = (a_n >> 5) & 63, b = a_n & 31;
    // The top bits are repeated in the low ones, so that 31 expands to the full 255 and 0 stays 0;
    // red 25 gives 206.
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

int Distance(const Colour& a_a, const Colour& a_b)
{
    return (a_a.r - a_b.r) * (a_a.r - a_b.r) + (a_a.g - a_b.g) * (a_a.g - a_b.g) + (a_a.b - a_b.b) * (a_a.b - a_b.b);
}

void AppendColourBlock(std::vector<uint8_t>& r_out, const uint8_t (&a_block)[16][4])
{
    // Endpoints: the brightest and darkest texels; the indices pick the nearest of the four colours.
    int l_nMax = 0, l_nMin = 0;
    const auto Luma = [&](int i) { return 2 * a_block[i][0] + 5 * a_block[i][1] + a_block[i][2]; };
    for (int i = 1; i < 16; ++i) {
        if (Luma(i) > Luma(l_nMax))
            l_nMax = i;
        if (Luma(i) < Luma(l_nMin))
            l_nMin = i;
    }
    uint16_t c0 = To565({a_block[l_nMax][0], a_block[l_nMax][1], a_block[l_nMax][2]});
    uint16_t c1 = To565({a_block[l_nMin][0], a_block[l_nMin][1], a_block[l_nMin][2]});
    // In an 8-byte colour block a first endpoint greater than the second selects four colours;
    // otherwise index 3 means black. The brighter texel need not pack to the greater number: green
    // is 0x07E0, the darker red 0xF800.
    if (c0 < c1) {
        std::swap(c0, c1);
    }
    // The palette is built from the packed endpoints, not the source texels, so each index is
    // chosen against colours as a decoder sees them.
    const Colour p0 = From565(c0), p1 = From565(c1);
    const Colour l_aPalette[4] = {p0,
                                  p1,
                                  {(2 * p0.r + p1.r) / 3, (2 * p0.g + p1.g) / 3, (2 * p0.b + p1.b) / 3},
                                  {(p0.r + 2 * p1.r) / 3, (p0.g + 2 * p1.g) / 3, (p0.b + 2 * p1.b) / 3}};
    uint32_t l_nIndices = 0;
    for (int i = 0; i < 16; ++i) {
        const Colour l_texel = {a_block[i][0], a_block[i][1], a_block[i][2]};
        int l_nBest = 0;
        // With equal endpoints the loop does not run and all indices stay 0, which keeps clear of
        // the black index 3.
        for (int k = 1; k < (c0 == c1 ? 1 : 4); ++k) {
            if (Distance(l_texel, l_aPalette[k]) < Distance(l_texel, l_aPalette[l_nBest]))
                l_nBest = k;
        }
        l_nIndices |= uint32_t(l_nBest) << (2 * i);
    }
    for (uint32_t v : {uint32_t(c0), uint32_t(c0) >> 8, uint32_t(c1), uint32_t(c1) >> 8}) {
        r_out.push_back(static_cast<uint8_t>(v));
    }
    for (int i = 0; i < 4; ++i) {
        r_out.push_back(static_cast<uint8_t>(l_nIndices >> (8 * i)));
    }
}

void AppendAlphaBlock(std::vector<uint8_t>& r_out, const uint8_t (&a_block)[16][4])
{
    int a0 = 0, a1 = 255;
    for (int i = 0; i < 16; ++i) {
        a0 = std::max(a0, int(a_block[i][3]));
        a1 = std::min(a1, int(a_block[i][3]));
    }
    // a0 > a1: eight alphas, a0, a1 and six steps between them.
    int l_aAlphas[8] = {a0, a1};
    // For ends 255 and 45 the steps are 30 apart: 225, 195, 165, 135, 105 and 75, at indices 2 to
    // 7.
    for (int k = 1; k < 7; ++k) {
        l_aAlphas[k + 1] = ((7 - k) * a0 + k * a1) / 7;
    }
    uint64_t l_nIndices = 0;
    // If all alphas are equal, index 0 serves every texel. Equal endpoints also select the
    // format's other mode, where 6 and 7 mean 0 and 255, so those indices must not appear.
    for (int i = 0; i < 16 && a0 != a1; ++i) {
        int l_nBest = 0;
        for (int k = 1; k < 8; ++k) {
            if (std::abs(l_aAlphas[k] - a_block[i][3]) < std::abs(l_aAlphas[l_nBest] - a_block[i][3]))
                l_nBest = k;
        }
        l_nIndices |= uint64_t(l_nBest) << (3 * i);
    }
    r_out.push_back(static_cast<uint8_t>(a0));
    r_out.push_back(static_cast<uint8_t>(a1));
    for (int i = 0; i < 6; ++i) {
        r_out.push_back(static_cast<uint8_t>(l_nIndices >> (8 * i)));
    }
}

// The next smaller level: 2 x 2 means, a side of 1 staying 1.
std::vector<uint8_t> HalveLevel(int a_nWidth, int a_nHeight, const std::vector<uint8_t>& a_rgba)
{
    // Halving rounds down, so an odd side loses its last line: of 5 columns, 0 to 3 feed two
    // results and column 4 none.
    const int l_nWidth = std::max(a_nWidth / 2, 1), l_nHeight = std::max(a_nHeight / 2, 1);
    std::vector<uint8_t> l_out(size_t(l_nWidth) * size_t(l_nHeight) * 4);
    for (int y = 0; y < l_nHeight; ++y) {
        for (int x = 0; x < l_nWidth; ++x) {
            for (int c = 0; c < 4; ++c) {
                int l_nSum = 0;
                for (int k = 0; k < 4; ++k) {
                    // The clamp acts only on a side of 1, where the same texel is read twice; the
                    // sum thus always has four parts to divide by.
                    const int sx = std::min(2 * x + (k & 1), a_nWidth - 1),
                              sy = std::min(2 * y + (k >> 1), a_nHeight - 1);
                    l_nSum += a_rgba[(size_t(sy) * size_t(a_nWidth) + size_t(sx)) * 4 + size_t(c)];
                }
                l_out[(size_t(y) * size_t(l_nWidth) + size_t(x)) * 4 + size_t(c)] = static_cast<uint8_t>(l_nSum / 4);
            }
        }
    }
    return l_out;
}

void PutBytes(std::string& r_bytes, const uint8_t* a_pBytes, size_t a_nCount)
{
    r_bytes.append(reinterpret_cast<const char*>(a_pBytes), a_nCount);
}

}  // namespace imagewriters_detail

namespace iwd = imagewriters_detail;

std::string TargaImage(int a_nWidth, int a_nHeight, int a_nBytesPerPixel, const std::vector<uint8_t>& a_pixels)
{
    std::string l_bytes;
    l_bytes.push_back(0);  // image id length
    l_bytes.push_back(0);  // no colour map
    l_bytes.push_back(static_cast<char>(a_nBytesPerPixel == 1 ? 3 : 2));
    l_bytes.append(9, '\0');  // colour map and origin
    AppendU16(l_bytes, static_cast<uint16_t>(a_nWidth));
    AppendU16(l_bytes, static_cast<uint16_t>(a_nHeight));
    l_bytes.push_back(static_cast<char>(a_nBytesPerPixel * 8));
    // The low bits of this byte give the alpha depth. Leaving bit 5 clear says the rows start at
    // the bottom, which is why they can go out as they come.
    l_bytes.push_back(static_cast<char>(a_nBytesPerPixel == 4 ? 8 : 0));
    std::vector<uint8_t> l_pixels = a_pixels;
    for (size_t i = 0; a_nBytesPerPixel >= 3 && i + 2 < l_pixels.size(); i += size_t(a_nBytesPerPixel)) {
        std::swap(l_pixels[i], l_pixels[i + 2]);
    }
    iwd::PutBytes(l_bytes, l_pixels.data(), l_pixels.size());
    return l_bytes;
}

std::string JpegImage(int a_nWidth, int a_nHeight, int a_nComponents, const std::vector<uint8_t>& a_pixels)
{
    unsigned char* l_pOut = nullptr;
    unsigned long l_nOut = 0;
    jpeg_compress_struct l_info;
    jpeg_error_mgr l_error;
    // The error handler must be in place before the compressor is created. The standard one ends
    // the program on a fatal error, so no result is checked below.
    l_info.err = jpeg_std_error(&l_error);
    jpeg_create_compress(&l_info);
    jpeg_mem_dest(&l_info, &l_pOut, &l_nOut);
    l_info.image_width = static_cast<JDIMENSION>(a_nWidth);
    l_info.image_height = static_cast<JDIMENSION>(a_nHeight);
    l_info.input_components = a_nComponents;
    l_info.in_color_space = a_nComponents == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&l_info);
    jpeg_set_quality(&l_info, 100, TRUE);
    // The defaults halve the colour channels' resolution, so the factors are set back to 1 after
    // jpeg_set_defaults, which fills comp_info, and before compression starts.
    for (int c = 0; c < l_info.num_components; ++c) {
        l_info.comp_info[c].h_samp_factor = 1;
        l_info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&l_info, TRUE);
    const size_t l_nRow = size_t(a_nWidth) * size_t(a_nComponents);
    std::vector<JSAMPLE> l_row(l_nRow);
    while (l_info.next_scanline < l_info.image_height) {
        // The file's first row is the engine's last.
        const size_t l_nSource = size_t(a_nHeight - 1 - static_cast<int>(l_info.next_scanline)) * l_nRow;
        std::memcpy(l_row.data(), a_pixels.data() + l_nSource, l_nRow);
        JSAMPROW l_pRow = l_row.data();
        jpeg_write_scanlines(&l_info, &l_pRow, 1);
    }
    jpeg_finish_compress(&l_info);
    jpeg_destroy_compress(&l_info);
    // jpeg_finish_compress has flushed the data and set pointer and length, so they are valid only
    // from here. The library allocated the buffer and leaves it to the caller to free.
    std::string l_bytes(reinterpret_cast<const char*>(l_pOut), l_nOut);
    std::free(l_pOut);
    return l_bytes;
}

std::vector<uint8_t> EncodeBlocks(int a_nWidth, int a_nHeight, int a_nBytesPerPixel, const std::vector<uint8_t>& a_rgba)
{
    std::vector<uint8_t> l_out;
    for (int by = 0; by < (a_nHeight + 3) / 4; ++by) {
        for (int bx = 0; bx < (a_nWidth + 3) / 4; ++bx) {
            uint8_t l_aBlock[16][4];
            for (int i = 0; i < 16; ++i) {
                const int x = std::min(bx * 4 + (i & 3), a_nWidth - 1), y = std::min(by * 4 + (i >> 2), a_nHeight - 1);
                std::memcpy(l_aBlock[i], a_rgba.data() + (size_t(y) * size_t(a_nWidth) + size_t(x)) * 4, 4);
            }
            if (a_nBytesPerPixel == 4) {
                iwd::AppendAlphaBlock(l_out, l_aBlock);
            }
            iwd::AppendColourBlock(l_out, l_aBlock);
        }
    }
    return l_out;
}

std::string CompressedImage(int a_nWidth, int a_nHeight, int a_nBytesPerPixel, const std::vector<uint8_t>& a_rgba,
                            float a_fAlpha)
{
    std::vector<uint8_t> l_chain;
    std::vector<uint8_t> l_level = a_rgba;
    int l_nLevelWidth = a_nWidth, l_nLevelHeight = a_nHeight;
    uint32_t l_nTopSize = 0;
    // A 5 x 2 image gives levels 5 x 2, 2 x 1 and 1 x 1: the loop runs until both sides reach 0,
    // and max holds the shorter one at 1 meanwhile.
    for (int w = a_nWidth, h = a_nHeight; w > 0 || h > 0; w /= 2, h /= 2) {
        const int l_nWidth = std::max(w, 1), l_nHeight = std::max(h, 1);
        // False only on the first pass, which encodes the given pixels unchanged; the stored sides
        // must always describe l_level, as HalveLevel indexes with them.
        if (l_nWidth != l_nLevelWidth || l_nHeight != l_nLevelHeight) {
            l_level = iwd::HalveLevel(l_nLevelWidth, l_nLevelHeight, l_level);
            l_nLevelWidth = l_nWidth;
            l_nLevelHeight = l_nHeight;
        }
        const std::vector<uint8_t> l_blocks = EncodeBlocks(l_nWidth, l_nHeight, a_nBytesPerPixel, l_level);
        if (l_chain.empty()) {
            l_nTopSize = static_cast<uint32_t>(l_blocks.size());
        }
        l_chain.insert(l_chain.end(), l_blocks.begin(), l_blocks.end());
    }
    std::string l_bytes;
    AppendU32(l_bytes, static_cast<uint32_t>(a_nWidth));
    AppendU32(l_bytes, static_cast<uint32_t>(a_nHeight));
    AppendU32(l_bytes, static_cast<uint32_t>(a_nBytesPerPixel));
    AppendU32(l_bytes, l_nTopSize);
    uint32_t l_nAlphaBits = 0;
    std::memcpy(&l_nAlphaBits, &a_fAlpha, 4);
    AppendU32(l_bytes, l_nAlphaBits);
    iwd::PutBytes(l_bytes, l_chain.data(), l_chain.size());
    return l_bytes;
}

std::string PackedImage(int a_nWidth, int a_nHeight, uint32_t a_nValue, uint32_t a_nFormat,
                        const std::vector<uint16_t>& a_pixels)
{
    std::string l_bytes;
    AppendU32(l_bytes, static_cast<uint32_t>(a_nWidth));
    AppendU32(l_bytes, static_cast<uint32_t>(a_nHeight));
    AppendU32(l_bytes, a_nValue);
    AppendU32(l_bytes, a_nFormat);
    for (uint16_t l_nPixel : a_pixels) {
        AppendU16(l_bytes, l_nPixel);
    }
    return l_bytes;
}

std::string PalettedImage(int a_nWidth, int a_nHeight, const std::vector<uint8_t>& a_pairs, uint32_t a_nValue)
{
    // The signature is eight characters with its two trailing spaces, so the pairs start at byte
    // 24.
    std::string l_bytes = "PLT V1  ";
    AppendU32(l_bytes, a_nValue);
    AppendU32(l_bytes, 0);
    AppendU32(l_bytes, static_cast<uint32_t>(a_nWidth));
    AppendU32(l_bytes, static_cast<uint32_t>(a_nHeight));
    iwd::PutBytes(l_bytes, a_pairs.data(), a_pairs.size());
    return l_bytes;
}

}  // namespace qdv::test
