// CLumarinInterface: the resource system's side of the engine resource hooks. It installs the
// hooks when it is made, loads the engine's seven colour palettes, sets its texture memory budget
// from the console variable "g_nMaxTexMem" (default 16777216) and manages up to nine texture-pack
// archives. The module editor makes one at start-up and destroys it at exit.
//
// Shared holders: one model holder and one layered-texture holder per (lower-cased) name, kept in
// two process-wide lists sorted by name, so the engine's repeated loads of one model share its
// data. Every other load makes a holder of its own. Each engine free gives back one load; a
// holder goes away with the last. Ownership: the lists own the shared holders, and the library
// keeps every other holder whose pointer the engine holds until the engine frees that pointer;
// the engine owns nothing but its pointers into the data.
//
// Best texture type for a name: the first that exists in this order: compressed, 16-bit, targa
// in a directory; the same three in an encapsulated file; the same three in a key file. A loose
// file in the override folder beats any archive, and within one kind compressed beats 16-bit
// beats targa.
//
// Main thread only; the resource manager (g_pTavResMan) must outlive the interface.
#pragma once

#include <cstdint>

#include "lumarin/lumarinholders.h"
#include "tavbase/tavstring.h"

// The engine's texture memory budget in bytes, a console variable.
extern int g_nMaxTexMem;

class CLumarinInterface {
public:
    static constexpr int kTexturePackSlots = 9;
    static constexpr int kPaletteCount = 7;
    // Palette layer i comes from kPaletteTextures[i].
    static const char* const kPaletteTextures[kPaletteCount];

    CLumarinInterface();
    // Deletes every holder (giving its demands back), empties both lists, frees the engine's
    // palette table and empties the hook slots.
    ~CLumarinInterface();
    CLumarinInterface(const CLumarinInterface&) = delete;
    CLumarinInterface& operator=(const CLumarinInterface&) = delete;

    // Empties the slot (removing its archive from the resource manager) and adds the named
    // archive in its place; 1 on success. 0 for a slot outside 0-8, for an archive that cannot be
    // removed (the old one stays), and for an empty name or an archive that cannot be added (the
    // slot is then empty).
    int SetTexturePack(int a_nSlot, const CTavString& a_sArchive);
    const CTavString& GetTexturePack(int a_nSlot) const;

    // 2033, 2059 or 3 for the best type of the name among those allowed; -1 when none exists.
    static int BestTextureType(const char* a_pName, int a_bCompressed, int a_bSixteenBit, int a_bTarga);

    // The hooks (installed into g_engineHooks).
    static void* EngineLoadResource(const char* a_pName, const char* a_pExtension, int* r_pSize);
    static void EngineFreeResource(void* a_pData);
    static void* EngineLoadTexture(const char* a_pName, int* r_pWidth, int* r_pHeight, int* r_pBytesPerPixel);
    static void EngineFreeTexture(void* a_pData, int a_nWidth, int a_nHeight, int a_nBytesPerPixel, int a_bCompressed);
    static void* EngineLoadLayeredTexture(const char* a_pName, int* r_pWidth, int* r_pHeight, int* r_pValue);
    static void EngineFreeLayeredTexture(void* a_pPixels, int a_nWidth, int a_nHeight);
    static int EngineGetTextureInfo(const char* a_pName, int* r_pWidth, int* r_pHeight, int* r_pBytesPerPixel);
    static void* EngineLoadCompressedTexture(const char* a_pName, int* r_pWidth, int* r_pHeight,
                                             uint8_t* r_pBytesPerPixel, int* r_pFourth, int* r_pFifth);
    static int EngineGetCompressedTextureInfo(const char* a_pName, int* r_pWidth, int* r_pHeight,
                                              uint8_t* r_pBytesPerPixel, int* r_pFourth, int* r_pFifth);
    static void* EngineLoad16BitTexture(const char* a_pName, int* r_pWidth, int* r_pHeight, int* r_pThird,
                                        int* r_pFourth);
    static int EngineGet16BitTextureInfo(const char* a_pName, int* r_pWidth, int* r_pHeight, int* r_pThird,
                                         int* r_pFourth);

    // The shared lists, for inspection.
    static int32_t GetModelCount();
    static int32_t GetLayeredTextureCount();
    static CLumarinModel* FindModel(const char* a_pName);

private:
    CTavString m_aTexturePacks[kTexturePackSlots];
};
