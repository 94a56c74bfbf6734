#include "lumarin/enginehooks.h"

#include <cstring>

EngineHooks g_engineHooks;

namespace {

std::vector<uint8_t> s_paletteTable;

}  // namespace

bool EngineLoadAnyTexture(const char* a_pName, bool a_bAllowCompressed, EngineLoadedTexture& r_texture)
{
    r_texture = EngineLoadedTexture();
    r_texture.m_bLoaderOwned = g_engineHooks.FreeTexture != nullptr;
    if (a_bAllowCompressed && g_engineHooks.LoadCompressedTexture != nullptr) {
        uint8_t l_nBytesPerPixel = 0;
        int l_nFourth = 0;
        int l_nFifth = 0;
        void* l_pImage = g_engineHooks.LoadCompressedTexture(a_pName, &r_texture.m_nWidth, &r_texture.m_nHeight,
                                                             &l_nBytesPerPixel, &l_nFourth, &l_nFifth);
        if (l_pImage != nullptr) {
            r_texture.m_pPixels = l_pImage;
            r_texture.m_nBytesPerPixel = l_nBytesPerPixel;
            r_texture.m_bCompressed = 1;
            if (l_nBytesPerPixel == 3 || l_nBytesPerPixel == 4) {
                return true;
            }
            EngineFreeLoadedTexture(r_texture);
            return false;
        }
    }
    if (g_engineHooks.Load16BitTexture != nullptr) {
        int l_nThird = 0;
        int l_nFourth = 0;
        void* l_pImage =
            g_engineHooks.Load16BitTexture(a_pName, &r_texture.m_nWidth, &r_texture.m_nHeight, &l_nThird, &l_nFourth);
        if (l_pImage != nullptr) {
            r_texture.m_pPixels = l_pImage;
            r_texture.m_nBytesPerPixel = 2;
            return true;
        }
    }
    if (g_engineHooks.LoadTexture != nullptr) {
        r_texture.m_pPixels = g_engineHooks.LoadTexture(a_pName, &r_texture.m_nWidth, &r_texture.m_nHeight,
                                                        &r_texture.m_nBytesPerPixel);
        if (r_texture.m_pPixels != nullptr) {
            return true;
        }
    }
    r_texture = EngineLoadedTexture();
    return false;
}

void EngineFreeLoadedTexture(EngineLoadedTexture& r_texture)
{
    if (r_texture.m_pPixels != nullptr && !r_texture.m_bLoaderOwned) {
        delete[] static_cast<uint8_t*>(r_texture.m_pPixels);
    } else if (r_texture.m_pPixels != nullptr && g_engineHooks.FreeTexture != nullptr) {
        g_engineHooks.FreeTexture(r_texture.m_pPixels, r_texture.m_nWidth, r_texture.m_nHeight,
                                  r_texture.m_nBytesPerPixel, r_texture.m_bCompressed);
    }
    r_texture = EngineLoadedTexture();
}

int LoadPaletteLayer(int a_nLayer, const char* a_pTextureName)
{
    if (a_nLayer < 0 || a_nLayer >= 256) {
        return -1;
    }
    const size_t l_nNeeded = static_cast<size_t>(a_nLayer + 1) * kPaletteRowsPerLayer * kPaletteRowBytes;
    if (s_paletteTable.size() < l_nNeeded) {
        s_paletteTable.resize(l_nNeeded, 0);
    }
    EngineLoadedTexture l_texture;
    if (!EngineLoadAnyTexture(a_pTextureName, false, l_texture)) {
        return -1;
    }
    const int l_nDepth = l_texture.m_nBytesPerPixel;
    if (l_nDepth != 1 && l_nDepth != 3 && l_nDepth != 4) {
        EngineFreeLoadedTexture(l_texture);
        return -1;
    }
    const uint8_t* l_pPixels = static_cast<const uint8_t*>(l_texture.m_pPixels);
    const int l_nRows = l_texture.m_nHeight < kPaletteRowsPerLayer ? l_texture.m_nHeight : kPaletteRowsPerLayer;
    const int l_nColours = l_texture.m_nWidth < 256 ? l_texture.m_nWidth : 256;
    for (int l_nRow = 0; l_nRow < l_nRows; ++l_nRow) {
        uint8_t* l_pOut = s_paletteTable.data() +
                          (static_cast<size_t>(a_nLayer) * kPaletteRowsPerLayer + static_cast<size_t>(l_nRow)) *
                              kPaletteRowBytes;
        const uint8_t* l_pIn = l_pPixels + static_cast<size_t>(l_nRow) * static_cast<size_t>(l_texture.m_nWidth) *
                                               static_cast<size_t>(l_nDepth);
        for (int l_nColour = 0; l_nColour < l_nColours; ++l_nColour, l_pIn += l_nDepth, l_pOut += 4) {
            l_pOut[0] = l_pIn[0];
            l_pOut[1] = l_pIn[l_nDepth == 1 ? 0 : 1];
            l_pOut[2] = l_pIn[l_nDepth == 1 ? 0 : 2];
            l_pOut[3] = l_nDepth == 4 ? l_pIn[3] : 255;
        }
    }
    EngineFreeLoadedTexture(l_texture);
    return a_nLayer;
}

void FreePaletteTable() { std::vector<uint8_t>().swap(s_paletteTable); }

const std::vector<uint8_t>& GetPaletteTable() { return s_paletteTable; }

int EngineInitialize() { return 0; }

