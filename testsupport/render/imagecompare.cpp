/*
 * Holds RGBA images in memory, compares two of them pixel by pixel and saves them as TGA files.
 * Pixel access goes through Contains, so coordinates outside an image neither read nor write its
 * buffer. CompareImages checks the sizes, then the mask, then the pixels, and gathers its findings
 * in one result. Unless the images match or the mask is the wrong size, it hands both to
 * WriteImageTGA when an output name is set.
 */
#include "testsupport/imagecompare.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tavbase/restga.h"
#include "tavbase/tavstring.h"

namespace qdv::test {

namespace imagecompare_detail {

constexpr size_t kBytesPerPixel = 4;

size_t PixelOffset(int a_nX, int a_nY, int a_nWidth)
{
    // Widening before the multiplication keeps large images from overflowing int. In an image 4
    // wide, pixel (2, 1) starts at byte (1 * 4 + 2) * 4 = 24.
    return (size_t(a_nY) * size_t(a_nWidth) + size_t(a_nX)) * kBytesPerPixel;
}

void AppendU16(std::vector<uint8_t>& r_bytes, int a_nValue)
{
    r_bytes.push_back(static_cast<uint8_t>(a_nValue & 0xFF));
    r_bytes.push_back(static_cast<uint8_t>((a_nValue >> 8) & 0xFF));
}

}  // namespace imagecompare_detail

RgbaImage::RgbaImage(int a_nWidth, int a_nHeight, Rgba a_fill)
{
    // Either size at zero or below leaves both at 0 and no pixels, so Contains rejects every
    // coordinate.
    if (a_nWidth <= 0 || a_nHeight <= 0) {
        return;
    }
    m_nWidth = a_nWidth;
    m_nHeight = a_nHeight;
    m_pixels.resize(size_t(a_nWidth) * size_t(a_nHeight) * imagecompare_detail::kBytesPerPixel);
    for (size_t i = 0; i < m_pixels.size(); i += imagecompare_detail::kBytesPerPixel) {
        m_pixels[i] = a_fill.m_nR;
        m_pixels[i + 1] = a_fill.m_nG;
        m_pixels[i + 2] = a_fill.m_nB;
        m_pixels[i + 3] = a_fill.m_nA;
    }
}

RgbaImage RgbaImage::FromBytes(int a_nWidth, int a_nHeight, const uint8_t* a_pBytes, size_t a_nBytes)
{
    RgbaImage l_image(a_nWidth, a_nHeight);
    // A buffer longer than the image needs is accepted, and its surplus ignored.
    if (l_image.IsEmpty() || a_pBytes == nullptr || a_nBytes < l_image.m_pixels.size()) {
        return RgbaImage();
    }
    std::copy(a_pBytes, a_pBytes + l_image.m_pixels.size(), l_image.m_pixels.begin());
    return l_image;
}

Rgba RgbaImage::Get(int a_nX, int a_nY) const
{
    if (!Contains(a_nX, a_nY)) {
        return {};
    }
    const uint8_t* l_p = &m_pixels[imagecompare_detail::PixelOffset(a_nX, a_nY, m_nWidth)];
    return {l_p[0], l_p[1], l_p[2], l_p[3]};
}

void RgbaImage::Set(int a_nX, int a_nY, Rgba a_colour)
{
    if (!Contains(a_nX, a_nY)) {
        return;
    }
    uint8_t* l_p = &m_pixels[imagecompare_detail::PixelOffset(a_nX, a_nY, m_nWidth)];
    l_p[0] = a_colour.m_nR;
    l_p[1] = a_colour.m_nG;
    l_p[2] = a_colour.m_nB;
    l_p[3] = a_colour.m_nA;
}

bool PixelMask::IsSet(int a_nX, int a_nY) const
{
    if (a_nX < 0 || a_nY < 0 || a_nX >= m_nWidth || a_nY >= m_nHeight) {
        return false;
    }
    const size_t l_nIndex = size_t(a_nY) * size_t(m_nWidth) + size_t(a_nX);
    // The fields are public and may disagree, so a pixel past the end of m_bits counts as not
    // forgiven.
    return l_nIndex < m_bits.size() && m_bits[l_nIndex] != 0;
}

int PixelMask::Count() const
{
    return static_cast<int>(std::count_if(m_bits.begin(), m_bits.end(), [](uint8_t a_n) { return a_n != 0; }));
}

int WriteImageTGA(const RgbaImage& a_image, const std::string& a_sName)
{
    using imagecompare_detail::AppendU16;
    // The TGA header has 16 bits for each dimension, so 65535 is the largest that fits.
    if (a_image.IsEmpty() || a_image.Width() > 0xFFFF || a_image.Height() > 0xFFFF) {
        return 0;
    }
    // True colour, 32 bits, 8 alpha bits, origin at the lower left: rows go out as they are held.
    std::vector<uint8_t> l_file;
    l_file.reserve(CResTGA::kHeaderSize + a_image.Bytes().size());
    // No ID field, no colour map, type 2 (uncompressed true colour), then five unused colour map
    // bytes. With the four 16-bit fields and the last two bytes the header comes to 18 bytes.
    l_file.insert(l_file.end(), {0, 0, 2, 0, 0, 0, 0, 0});
    AppendU16(l_file, 0);
    AppendU16(l_file, 0);
    AppendU16(l_file, a_image.Width());
    AppendU16(l_file, a_image.Height());
    l_file.push_back(32);
    l_file.push_back(0x08);
    const std::vector<uint8_t>& l_pixels = a_image.Bytes();
    for (size_t i = 0; i + 3 < l_pixels.size(); i += imagecompare_detail::kBytesPerPixel) {
        // TGA stores blue first, so red and blue change places: (1, 2, 3, 4) goes out as 3, 2, 1,
        // 4.
        l_file.insert(l_file.end(), {l_pixels[i + 2], l_pixels[i + 1], l_pixels[i], l_pixels[i + 3]});
    }

    // The TGA object parses the bytes in place as it would a loaded resource's; they are lent to
    // it for the write and taken back before it goes away, so it never frees them.
    CResTGA l_tga;
    l_tga.m_pResource = l_file.data();
    l_tga.m_nSize = static_cast<uint32_t>(l_file.size());
    int l_bWritten = 0;
    if (l_tga.OnResourceParse()) {
        l_bWritten = l_tga.WriteToFile(CTavString(a_sName.c_str()));
    }
    // The release comes while the pointer is still set, and also after a failed parse.
    l_tga.OnResourceRelease();
    l_tga.m_pResource = nullptr;
    l_tga.m_nSize = 0;
    return l_bWritten;
}

ImageCompareResult CompareImages(const RgbaImage& a_expected, const RgbaImage& a_actual,
                                 const ImageCompareOptions& a_options)
{
    ImageCompareResult l_result;
    const int l_nWidth = a_expected.Width();
    const int l_nHeight = a_expected.Height();
    const PixelMask* l_pMask = a_options.m_pForgiven;
    // A size mismatch leaves the pixel counters at their defaults but still goes on to write the
    // images below.
    if (a_actual.Width() != l_nWidth || a_actual.Height() != l_nHeight) {
        l_result.m_sMessage = "image sizes differ: expected " + std::to_string(l_nWidth) + "x" +
                              std::to_string(l_nHeight) + ", actual " + std::to_string(a_actual.Width()) + "x" +
                              std::to_string(a_actual.Height());
    } else if (l_pMask != nullptr && (l_pMask->m_nWidth != l_nWidth || l_pMask->m_nHeight != l_nHeight ||
                                      l_pMask->m_bits.size() != size_t(l_nWidth) * size_t(l_nHeight))) {
        l_result.m_sMessage = "the mask of forgiven pixels is not the images' size";
        return l_result;
    } else {
        // Two empty images reach this branch and match, as there is no pixel to differ.
        for (int y = 0; y < l_nHeight; ++y) {
            for (int x = 0; x < l_nWidth; ++x) {
                if (l_pMask != nullptr && l_pMask->IsSet(x, y)) {
                    continue;
                }
                const Rgba l_want = a_expected.Get(x, y);
                const Rgba l_got = a_actual.Get(x, y);
                // The channels widen to int before the subtraction, so it can go negative. The
                // worst channel decides: red 10 against 13 gives 3, which the default tolerance of
                // 2 rejects.
                const int l_nDiff = std::max({std::abs(l_want.m_nR - l_got.m_nR), std::abs(l_want.m_nG - l_got.m_nG),
                                              std::abs(l_want.m_nB - l_got.m_nB), std::abs(l_want.m_nA - l_got.m_nA)});
                // Recorded before the tolerance check, so a match also reports how far the images
                // strayed.
                l_result.m_nMaxDifference = std::max(l_result.m_nMaxDifference, l_nDiff);
                if (l_nDiff <= a_options.m_nTolerance) {
                    continue;
                }
                // The count is read before it is raised, so only the first bad pixel sets the
                // position.
                if (l_result.m_nBadPixels++ == 0) {
                    l_result.m_nFirstBadX = x;
                    l_result.m_nFirstBadY = y;
                }
            }
        }
        if (l_result.m_nBadPixels == 0) {
            l_result.m_bMatch = true;
            return l_result;
        }
        const Rgba l_want = a_expected.Get(l_result.m_nFirstBadX, l_result.m_nFirstBadY);
        const Rgba l_got = a_actual.Get(l_result.m_nFirstBadX, l_result.m_nFirstBadY);
        auto l_text = [](Rgba a_c) {
            return "(" + std::to_string(a_c.m_nR) + "," + std::to_string(a_c.m_nG) + "," + std::to_string(a_c.m_nB) +
                   "," + std::to_string(a_c.m_nA) + ")";
        };
        l_result.m_sMessage = std::to_string(l_result.m_nBadPixels) + " pixels differ by more than " +
                              std::to_string(a_options.m_nTolerance) + " (largest " +
                              std::to_string(l_result.m_nMaxDifference) + "); first at (" +
                              std::to_string(l_result.m_nFirstBadX) + "," + std::to_string(l_result.m_nFirstBadY) +
                              ") expected " + l_text(l_want) + " actual " + l_text(l_got);
    }

    if (!a_options.m_sOutputName.empty()) {
        // Both writes run before the results are combined, so a failed first one does not keep the
        // second from being tried.
        const int l_bExpected = WriteImageTGA(a_expected, a_options.m_sOutputName + "_expected");
        const int l_bActual = WriteImageTGA(a_actual, a_options.m_sOutputName + "_actual");
        l_result.m_bWritten = l_bExpected && l_bActual;
        l_result.m_sMessage += l_result.m_bWritten ? "; images written as " + a_options.m_sOutputName +
                                                         "_expected.tga and _actual.tga"
                                                   : "; the images could not be written";
    }
    return l_result;
}

}  // namespace qdv::test
