// The engine side of the resource hooks: the eleven hook slots through which the 3D engine asks
// for models, texture information and textures without knowing the resource system, and the few
// engine services the resource interface drives (palette layers, initialisation, the texture
// memory budget).
//
// The texture slots are the engine's image loader table. They start with the engine's own readers
// of plain files in the installation folder (imageloaders.h), which leave the release slots
// empty; CLumarinInterface puts the host's readers and releases in their place, and a table set
// back to EngineHooks() has the engine's readers again. The resource slots are empty until a host
// fills them.
//
// The engine's texture loader (ReadTextureImage) tries, in this order, the compressed loader (when
// compression is allowed and supported), the 16-bit loader and the targa loader. A texture loaded while
// the texture free hook is set goes back through it with the same width, height, bytes per pixel
// and compressed flag; any other texture is the engine's and is deleted. Models, texture
// information texts and console batches come from the resource load hook and go back through the
// resource free hook. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "lumarin/imageloaders.h"
#include "lumarin/texturebudget.h"

struct EngineHooks {
    // (name, extension, out size) -> data or null
    void* (*LoadResource)(const char* a_pName, const char* a_pExtension, int* r_pSize) = nullptr;
    void (*FreeResource)(void* a_pData) = nullptr;
    // (name, out width, out height, out bytes per pixel) -> pixels or null
    void* (*LoadTexture)(const char* a_pName, int* r_pWidth, int* r_pHeight, int* r_pBytesPerPixel) = &DefaultLoadImage;
    void (*FreeTexture)(void* a_pData, int a_nWidth, int a_nHeight, int a_nBytesPerPixel, int a_bCompressed) = nullptr;
    // (name, out width, out height, out header value) -> pixels or null
    void* (*LoadLayeredTexture)(const char* a_pName, int* r_pWidth, int* r_pHeight,
                                int* r_pValue) = &DefaultLoadPalettedImage;
    void (*FreeLayeredTexture)(void* a_pPixels, int a_nWidth, int a_nHeight) = nullptr;
    int (*GetTextureInfo)(const char* a_pName, int* r_pWidth, int* r_pHeight,
                          int* r_pBytesPerPixel) = &DefaultGetImageInfo;
    // (name, out width, out height, out bytes per pixel, out top-level size, out alpha value as the
    // bits of its float) -> level chain or null
    void* (*LoadCompressedTexture)(const char* a_pName, int* r_pWidth, int* r_pHeight, uint8_t* r_pBytesPerPixel,
                                   int* r_pFourth, int* r_pFifth) = &DefaultLoadCompressedImage;
    int (*GetCompressedTextureInfo)(const char* a_pName, int* r_pWidth, int* r_pHeight, uint8_t* r_pBytesPerPixel,
                                    int* r_pFourth, int* r_pFifth) = &DefaultGetCompressedImageInfo;
    // (name, out width, out height, out value word, out pixel format) -> image or null
    void* (*Load16BitTexture)(const char* a_pName, int* r_pWidth, int* r_pHeight, int* r_pThird,
                              int* r_pFourth) = &DefaultLoadPackedImage;
    int (*Get16BitTextureInfo)(const char* a_pName, int* r_pWidth, int* r_pHeight, int* r_pThird,
                               int* r_pFourth) = &DefaultGetPackedImageInfo;
};

extern EngineHooks g_engineHooks;

// A texture as the engine's loader got it, to be given back with EngineFreeLoadedTexture.
struct EngineLoadedTexture {
    void* m_pPixels = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nBytesPerPixel = 0;
    int m_bCompressed = 0;
    // Whether the loader keeps the data (a texture free hook was set when it was loaded).
    bool m_bLoaderOwned = false;
};

// ReadTextureImage (texture.h), the one place of the loaders' order, into a record; false when no
// loader gives the texture.
bool EngineLoadAnyTexture(const char* a_pName, bool a_bAllowCompressed, EngineLoadedTexture& r_texture);
void EngineFreeLoadedTexture(EngineLoadedTexture& r_texture);

// Rows of the engine's palette table: 256 colours of 4 bytes (red, green, blue, alpha); each layer
// holds 256 rows.
constexpr int kPaletteRowsPerLayer = 256;
constexpr int kPaletteRowBytes = 256 * 4;

// The most layers the palette table takes (a palette selection names rows up to 256 x this).
constexpr int kMaxPaletteTableLayers = 256;
// Grows the palette table to at least (layer + 1) x 256 rows (the rows present stay), loads the
// texture (compression not allowed) and copies its rows, top row first, into the layer's rows; the
// layer, or -1 when the texture is missing or not a 256 x 256 image of 4 bytes per pixel (its rows
// then stay as they were).
int LoadPaletteLayer(int a_nLayer, const char* a_pTextureName);
// Frees the palette table; its size becomes 0.
void FreePaletteTable();
const std::vector<uint8_t>& GetPaletteTable();
// An empty stub that answers 0.
int EngineInitialize();
