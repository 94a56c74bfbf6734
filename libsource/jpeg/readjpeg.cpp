/*
 * Opens the file, has QdvJpegDecode turn it into pixels within kMaxJpegBytes, and closes it
 * whether or not that worked, so only the buffer passes to the caller.
 */
#include "readjpeg/readjpeg.h"

#include <cstdio>

#include "jpegdecode.h"

uint8_t* ReadJpeg(const char* a_pPath, int* r_pWidth, int* r_pHeight, int* r_pComponents)
{
    if (a_pPath == nullptr || r_pWidth == nullptr || r_pHeight == nullptr || r_pComponents == nullptr) {
        return nullptr;
    }
    std::FILE* l_pFile = std::fopen(a_pPath, "rb");
    if (l_pFile == nullptr) {
        return nullptr;
    }
    unsigned char* l_pPixels = QdvJpegDecode(l_pFile, kMaxJpegBytes, r_pWidth, r_pHeight, r_pComponents);
    std::fclose(l_pFile);
    return l_pPixels;
}
