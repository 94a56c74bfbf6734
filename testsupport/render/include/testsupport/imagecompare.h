// Images of rendering tests and their comparison.
//
// RgbaImage holds 8-bit red, green, blue and alpha per pixel with row 0 at the bottom, the order
// glReadPixels returns and a TGA with its origin at the lower left stores, so a read-back buffer is
// copied in as it comes and written out without flipping.
//
// CompareImages checks a rendered image against an expected one channel by channel within a
// tolerance, skipping the pixels a mask forgives (those on triangle edges, where two correct
// rasterizers may decide a centre differently). On a mismatch it writes both images as TGA files
// through CResTGA::WriteToFile, so the failure can be looked at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qdv::test {

struct Rgba {
    uint8_t m_nR = 0;
    uint8_t m_nG = 0;
    uint8_t m_nB = 0;
    uint8_t m_nA = 0;
    bool operator==(const Rgba&) const = default;
};

class RgbaImage {
public:
    RgbaImage() = default;
    // A w x h image filled with one colour; negative sizes give an empty image.
    RgbaImage(int a_nWidth, int a_nHeight, Rgba a_fill = {});
    // A w x h image from 4 * w * h bytes (rows bottom first); empty when the bytes fall short.
    static RgbaImage FromBytes(int a_nWidth, int a_nHeight, const uint8_t* a_pBytes, size_t a_nBytes);

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    bool IsEmpty() const { return m_pixels.empty(); }
    bool Contains(int a_nX, int a_nY) const { return a_nX >= 0 && a_nY >= 0 && a_nX < m_nWidth && a_nY < m_nHeight; }
    // Pixel (x, y), y counted from the bottom; a pixel outside reads as transparent black.
    Rgba Get(int a_nX, int a_nY) const;
    // Ignored outside the image.
    void Set(int a_nX, int a_nY, Rgba a_colour);
    const std::vector<uint8_t>& Bytes() const { return m_pixels; }

private:
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<uint8_t> m_pixels;
};

// One byte per pixel, row 0 at the bottom; non-zero marks a forgiven pixel.
struct PixelMask {
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<uint8_t> m_bits;

    bool IsSet(int a_nX, int a_nY) const;
    int Count() const;
};

struct ImageCompareOptions {
    // Largest difference allowed in any channel of a pixel.
    int m_nTolerance = 2;
    // Pixels this mask sets are not compared; null compares every pixel. A mask of another size
    // than the images is an error of the test.
    const PixelMask* m_pForgiven = nullptr;
    // Alias-qualified base name of the files written on a mismatch ("LOGS:flat" gives
    // LOGS:flat_expected.tga and LOGS:flat_actual.tga); empty writes nothing.
    std::string m_sOutputName{};
};

struct ImageCompareResult {
    bool m_bMatch = false;
    int m_nBadPixels = 0;
    int m_nMaxDifference = 0;
    // The first bad pixel in row order from the bottom; -1 when none.
    int m_nFirstBadX = -1;
    int m_nFirstBadY = -1;
    // Both TGA files were written (only tried on a mismatch).
    bool m_bWritten = false;
    // One line for the test's failure message: what differed and where the files went.
    std::string m_sMessage;
};

ImageCompareResult CompareImages(const RgbaImage& a_expected, const RgbaImage& a_actual,
                                 const ImageCompareOptions& a_options = {});

// Writes the image as an uncompressed 32-bit TGA through CResTGA::WriteToFile (the name is
// alias-qualified, without extension); 1, or 0 when it is empty or cannot be written.
int WriteImageTGA(const RgbaImage& a_image, const std::string& a_sName);

}  // namespace qdv::test
