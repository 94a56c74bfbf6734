// The console command "ConvertPortrait": a player's photograph in the portraits folder becomes the
// five character portraits beside it, which character generation offers at once.
//
//   portraits\<name>.jpg  ->  portraits\<name>H.tga  256 x 400 in 256 x 512
//                             portraits\<name>L.tga  128 x 200 in 128 x 256
//                             portraits\<name>M.tga   64 x 100 in  64 x 128
//                             portraits\<name>S.tga   32 x  50 in  32 x  64
//                             portraits\<name>T.tga   16 x  25 in  16 x  32
//
// The photograph is cut to the portrait aspect (width / height 0.64) around its centre, scaled
// by area averaging, and laid on the bottom rows of a zero-filled picture of the file's height.
// The name is cut to 15 characters and may hold only letters, digits, '_' and '-', so both files
// stay in the portraits folder.
#pragma once

#include <cstdint>
#include <vector>

constexpr const char* kConvertPortraitReadError =
    "Read error. Usage: \"ConvertPortrait file\" converts ./Portraits/file.jpg to QDV portrait files.";
constexpr const char* kConvertPortraitDone = "Portrait file converted.  Proceed to character gen.";
constexpr const char* kConvertPortraitWriteError = "Write error. The portrait files could not be written.";
constexpr int32_t kPortraitNameLength = 15;

struct CPortraitSize {
    const char* m_pSuffix;
    int32_t m_nWidth;
    // The integer part of width x 1.5625.
    int32_t m_nImageHeight;
    // The integer part of image height x 128 / 100.
    int32_t m_nFileHeight;
};
inline constexpr CPortraitSize kPortraitSizes[] = {
    {"H", 256, 400, 512}, {"L", 128, 200, 256}, {"M", 64, 100, 128}, {"S", 32, 50, 64}, {"T", 16, 25, 32}};

// The centre part of a width x height picture with the portrait aspect: the columns or rows kept
// and where they start. A picture of exactly the aspect stays whole. False for an empty picture.
struct CPortraitCrop {
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
};
bool PortraitCrop(int32_t a_nWidth, int32_t a_nHeight, CPortraitCrop& r_crop);

// One portrait's pixels, rows top first, bytes per pixel kept: the crop, scaled to the size, on
// the bottom rows of a zero picture of the file height. Empty when a size does not fit.
std::vector<uint8_t> BuildPortrait(const uint8_t* a_pPixels, int32_t a_nWidth, int32_t a_nHeight,
                                   int32_t a_nBytesPerPixel, const CPortraitSize& a_size);

// The whole command for the argument text; the answer is one of the three messages above.
const char* ConvertPortrait(const char* a_pArgument);

void RegisterConvertPortraitCommand();
void UnregisterConvertPortraitCommand();
