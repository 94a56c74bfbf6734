/*
 * Loads textures through ReadTextureImage into an EngineLoadedTexture and releases them again, and
 * builds a layered palette table on top of that pair. LoadPaletteLayer copies the pixels into the
 * shared table and frees the texture on every path after a successful load.
 */
#include "lumarin/enginehooks.h"

#include <cstring>

#include "lumarin/lumerrorlog.h"
#include "lumarin/texture.h"

EngineHooks g_engineHooks;

namespace {

std::vector<uint8_t> s_paletteTable;

}  // namespace

bool EngineLoadAnyTexture(const char* a_pName, bool a_bAllowCompressed, EngineLoadedTexture& r_texture)
{
    r_texture = EngineLoadedTexture();
    int32_t l_nCompressedSize = 0;
    uint8_t l_nFormat = 0;
    float l_fAlphaMean = -1.0f;
    uint8_t* l_pPixels = ReadTextureImage(a_pName, &r_texture.m_nWidth, &r_texture.m_nHeight,
                                          &r_texture.m_nBytesPerPixel, &l_nCompressedSize, &l_nFormat, &l_fAlphaMean,
                                          a_bAllowCompressed);
    if (l_pPixels == nullptr) {
        r_texture = EngineLoadedTexture();
        return false;
    }
    r_texture.m_pPixels = l_pPixels;
    r_texture.m_bCompressed = l_nCompressedSize > 0 ? 1 : 0;
    // Ownership is recorded at load time, from whether a FreeTexture hook is installed, and handed
    // to ReleaseImageData later.
    r_texture.m_bLoaderOwned = g_engineHooks.FreeTexture != nullptr;
    return true;
}

void EngineFreeLoadedTexture(EngineLoadedTexture& r_texture)
{
    ReleaseImageData(static_cast<uint8_t*>(r_texture.m_pPixels), r_texture.m_nWidth, r_texture.m_nHeight,
                     r_texture.m_nBytesPerPixel, r_texture.m_bCompressed, &r_texture.m_bLoaderOwned, false);
    r_texture = EngineLoadedTexture();
}

int LoadPaletteLayer(int a_nLayer, const char* a_pTextureName)
{
    if (a_nLayer < 0 || a_nLayer >= kMaxPaletteTableLayers) {
        return -1;
    }
    // Layers lie back to back, so layer 2 needs room for three. Growing keeps the loaded layers
    // and zero-fills the new ones; it happens before the load, so a failed load still leaves the
    // table enlarged. It can also move the data, which is why the layer's address is taken
    // afterwards.
    const size_t l_nNeeded = static_cast<size_t>(a_nLayer + 1) * kPaletteRowsPerLayer * kPaletteRowBytes;
    if (s_paletteTable.size() < l_nNeeded) {
        s_paletteTable.resize(l_nNeeded, 0);
    }
    EngineLoadedTexture l_texture;
    if (!EngineLoadAnyTexture(a_pTextureName, false, l_texture)) {
        return -1;
    }
    if (l_texture.m_nWidth != 256 || l_texture.m_nHeight != kPaletteRowsPerLayer || l_texture.m_nBytesPerPixel != 4) {
        LumLogError("Palette: %.64s is %d x %d x %d, a palette is 256 x 256 x 4", a_pTextureName, l_texture.m_nWidth,
                    l_texture.m_nHeight, l_texture.m_nBytesPerPixel);
        EngineFreeLoadedTexture(l_texture);
        return -1;
    }
    // The image's top row (its last, bottom row first) is the layer's row 0.
    const uint8_t* l_pPixels = static_cast<const uint8_t*>(l_texture.m_pPixels);
    uint8_t* l_pLayer = s_paletteTable.data() + static_cast<size_t>(a_nLayer) * kPaletteRowsPerLayer * kPaletteRowBytes;
    // Rows are copied in reverse: row 0 comes from image row kPaletteRowsPerLayer - 1, and the
    // last row from image row 0.
    for (int l_nRow = 0; l_nRow < kPaletteRowsPerLayer; ++l_nRow) {
        std::memcpy(l_pLayer + static_cast<size_t>(l_nRow) * kPaletteRowBytes,
                    l_pPixels + static_cast<size_t>(kPaletteRowsPerLayer - 1 - l_nRow) * kPaletteRowBytes,
                    kPaletteRowBytes);
    }
    EngineFreeLoadedTexture(l_texture);
    return a_nLayer;
}

// Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
void FreePaletteTable() { std::vector<uint8_t>().swap(s_paletteTable); }

const std::vector<uint8_t>& GetPaletteTable() { return s_paletteTable; }

int EngineInitialize() { return 0; }

