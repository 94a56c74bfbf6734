// The engine's own image readers: plain files in the installation folder, for an engine that runs
// without a host (tools, tests). They are the defaults of the image slots of the engine's hook
// table (enginehooks.h); a host's resource interface puts its own readers in their place.
//
// Image kinds and the hook slots that read them:
//   LoadTexture / GetTextureInfo                     targa, else JPEG (1, 3 or 4 bytes per pixel)
//   LoadCompressedTexture / GetCompressedTextureInfo the engine's compressed layout (".dds")
//   Load16BitTexture / Get16BitTextureInfo           packed 16-bit pixels (".4pc")
//   LoadLayeredTexture                               paletted pixels (".plt")
// The release slots stay empty for these readers: their buffers are allocated with new[] and
// belong to the caller, who frees them with delete[].
//
// File layouts (little-endian):
//   targa:      18-byte header; width (16-bit at 12), height (16-bit at 14), bits per pixel (byte
//               16); the pixels follow at once, bottom row first, blue-green-red(-alpha). Image id,
//               colour map and run-length forms are not read.
//   compressed: width, height, bytes per pixel (3: 8-byte blocks, 4: 16-byte blocks), byte size of
//               the top level, alpha value (32-bit float); then the top level and every smaller
//               level (imageops.h: CompressedChainSize).
//   packed:     width, height, a value word, a pixel format word; then width x height 16-bit pixels.
//   paletted:   24-byte header, a value word at 8, width at 16, height at 20; then width x height
//               pixels of 2 bytes (palette column, palette layer).
//
// A name is a plain file name (no folder, no "..") of up to 255 characters with any added
// extension, so content can never make a reader leave the installation folder. Every size a header
// gives is checked against the file's length before anything is allocated: a short file, a size of
// 0, a top compressed level larger than its computed size, or an image above kMaxImageBytes is
// refused with a line in the engine's error log.
#pragma once

#include <cstdint>

// Pixels of the name, else of the name plus ".tga"; when neither file opens, the name plus ".jpg"
// decoded and flipped to bottom row first. Targa pixels come back red-green-blue(-alpha).
void* DefaultLoadImage(const char* a_pName, int* r_pWidth, int* r_pHeight, int* r_pBytesPerPixel);
// The size the same files give (outputs 0 first); 1, or 0 when no file gives an image.
int DefaultGetImageInfo(const char* a_pName, int* r_pWidth, int* r_pHeight, int* r_pBytesPerPixel);

// The whole level chain of the name, else of the name plus ".dds". The alpha value comes back as
// the bit pattern of its float (the slot's type); bytes per pixel above 255 are refused.
void* DefaultLoadCompressedImage(const char* a_pName, int* r_pWidth, int* r_pHeight, uint8_t* r_pBytesPerPixel,
                                 int* r_pTopLevelSize, int* r_pAlphaBits);
// The header only, after setting every output to 0 and the alpha value to -1.0.
int DefaultGetCompressedImageInfo(const char* a_pName, int* r_pWidth, int* r_pHeight, uint8_t* r_pBytesPerPixel,
                                  int* r_pTopLevelSize, int* r_pAlphaBits);

// The 16-bit pixels of the name, else of the name plus ".4pc", with the header's value and format.
void* DefaultLoadPackedImage(const char* a_pName, int* r_pWidth, int* r_pHeight, int* r_pValue, int* r_pFormat);
int DefaultGetPackedImageInfo(const char* a_pName, int* r_pWidth, int* r_pHeight, int* r_pValue, int* r_pFormat);

// The index pixels of the name plus ".plt" (only that name), with the header's value word.
void* DefaultLoadPalettedImage(const char* a_pName, int* r_pWidth, int* r_pHeight, int* r_pValue);
