// Reading a texture's image through the loader table and making it ready for upload: palette
// layers, frame ranges, bump maps, gamma and downsampling.
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>

#include "lumarin/enginehooks.h"
#include "lumarin/glcaps.h"
#include "lumarin/imageops.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/lumhost.h"
#include "lumarin/texture.h"
#include "lumarin/texturecontroller.h"
#include "platform/path.h"

namespace textureload_cpp {

// A reader's image the rest of the load can work on without reading outside it.
bool IsUsableImage(int32_t a_nWidth, int32_t a_nHeight, int32_t a_nBytesPerPixel, bool a_bCompressed)
{
    // For compressed data the size of the whole mip chain decides: a chain size of 0 or one above
    // kMaxImageBytes makes the image unusable. The bytes-per-pixel value takes part in that
    // computation, so it gets no range test of its own here.
    if (a_bCompressed) {
        return a_nWidth > 0 && a_nHeight > 0 && CompressedChainSize(a_nWidth, a_nHeight, a_nBytesPerPixel) > 0 &&
               CompressedChainSize(a_nWidth, a_nHeight, a_nBytesPerPixel) <= kMaxImageBytes;
    }
    // Plain pixels need 1 to 4 bytes each and a non-zero byte count; ImageByteCount giving 0 is
    // taken as a refusal, here and in the callers that size buffers with it.
    return a_nBytesPerPixel >= 1 && a_nBytesPerPixel <= 4 && ImageByteCount(a_nWidth, a_nHeight, a_nBytesPerPixel) > 0;
}

// Gives back what a reader returned, which the engine cannot use.
void Refuse(const char* a_pName, void* a_pData, int32_t a_nWidth, int32_t a_nHeight, int32_t a_nBytesPerPixel,
            int32_t a_nCompressedSize)
{
    // The precision in the format caps the printed name at 64 characters, however long the name
    // that was asked for.
    LumLogError("Texture: %.64s came back as %d x %d x %d, refused", a_pName, a_nWidth, a_nHeight, a_nBytesPerPixel);
    // The buffer goes back through the engine's free hook if there is one; with a null hook the
    // flag is false and ReleaseImageData uses delete[] instead.
    bool l_bOwned = g_engineHooks.FreeTexture != nullptr;
    ReleaseImageData(static_cast<uint8_t*>(a_pData), a_nWidth, a_nHeight, a_nBytesPerPixel, a_nCompressedSize,
                     &l_bOwned, false);
}

}  // namespace textureload_cpp

namespace tld = textureload_cpp;

// Tries up to three readers in a fixed order: compressed, 16-bit, then plain. A reader that
// returns null, or an image that is refused and given back, lets the next one try. The caller owns
// the returned buffer and must release it through ReleaseImageData. On null the size outputs are
// not written, apart from the compressed size, which is 0.
uint8_t* ReadTextureImage(const char* a_pName, int32_t* r_pWidth, int32_t* r_pHeight, int32_t* r_pBytesPerPixel,
                          int32_t* r_pCompressedSize, uint8_t* r_pCompressedFormat, float* r_pAlphaMean,
                          bool a_bAllowCompressed)
{
    // Cleared before the arguments are checked, so a caller sees 0 even after a refused name. Both
    // uncompressed paths depend on this too, as neither writes the value later.
    if (r_pCompressedSize != nullptr) {
        *r_pCompressedSize = 0;
    }
    // The name must be a plain file name before it reaches a reader. Every output pointer is
    // required, since the paths below write through them without further tests.
    if (a_pName == nullptr || !qdv::path::IsPlainFileName(a_pName) || r_pWidth == nullptr || r_pHeight == nullptr ||
        r_pBytesPerPixel == nullptr || r_pCompressedSize == nullptr || r_pCompressedFormat == nullptr ||
        r_pAlphaMean == nullptr) {
        return nullptr;
    }
    const EngineHooks& l_hooks = g_engineHooks;
    if (a_bAllowCompressed && l_hooks.LoadCompressedTexture != nullptr && HasTextureCompression()) {
        int l_nWidth = 0, l_nHeight = 0, l_nTopSize = 0, l_nAlphaBits = 0;
        uint8_t l_nBytesPerPixel = 0;
        void* l_pData =
            l_hooks.LoadCompressedTexture(a_pName, &l_nWidth, &l_nHeight, &l_nBytesPerPixel, &l_nTopSize, &l_nAlphaBits);
        // A chain without a top level would be taken for plain pixels, and a top level longer than
        // its computed size would send GL past the chain's end.
        if (l_pData != nullptr &&
            (l_nTopSize <= 0 || !tld::IsUsableImage(l_nWidth, l_nHeight, l_nBytesPerPixel, true) ||
             uint64_t(l_nTopSize) > CompressedLevelSize(l_nWidth, l_nHeight, l_nBytesPerPixel))) {
            // Passes at least 1 as the compressed size, because ReleaseImageData derives the
            // hook's compressed flag from it. A reported top size of 0 would otherwise send the
            // buffer back as plain pixels.
            tld::Refuse(a_pName, l_pData, l_nWidth, l_nHeight, l_nBytesPerPixel, l_nTopSize > 0 ? l_nTopSize : 1);
            l_pData = nullptr;
        }
        if (l_pData != nullptr) {
            // The format is an index that UploadTile adds to 61 for GetGLConstant, so 7 asks for
            // constant 68 and 8 for constant 69. Another byte count leaves the caller's format as
            // it was, and the image is still handed over.
            if (l_nBytesPerPixel == 3) {
                *r_pCompressedFormat = 7;
            } else if (l_nBytesPerPixel == 4) {
                *r_pCompressedFormat = 8;
            } else if (GetLumHostKind() != LumHostKind::kClient) {
                LumLogError("Invalid compressed texture format! : Texture = %s : bpp = %d", a_pName, l_nBytesPerPixel);
            }
            *r_pWidth = l_nWidth;
            *r_pHeight = l_nHeight;
            *r_pBytesPerPixel = l_nBytesPerPixel;
            *r_pCompressedSize = l_nTopSize;
            *r_pAlphaMean = std::bit_cast<float>(l_nAlphaBits);
            return static_cast<uint8_t*>(l_pData);
        }
    }
    // Reached when compressed data is not allowed, not supported or not found. This reader reports
    // no byte count, so 2 bytes per pixel is used for the check, for the release and for the
    // result.
    if (l_hooks.Load16BitTexture != nullptr) {
        int l_nWidth = 0, l_nHeight = 0, l_nAlphaBits = 0, l_nFormat = 0;
        void* l_pData = l_hooks.Load16BitTexture(a_pName, &l_nWidth, &l_nHeight, &l_nAlphaBits, &l_nFormat);
        if (l_pData != nullptr && !tld::IsUsableImage(l_nWidth, l_nHeight, 2, false)) {
            tld::Refuse(a_pName, l_pData, l_nWidth, l_nHeight, 2, 0);
            l_pData = nullptr;
        }
        if (l_pData != nullptr) {
            *r_pWidth = l_nWidth;
            *r_pHeight = l_nHeight;
            *r_pBytesPerPixel = 2;
            // The packed image's value word is the texture's alpha mean, as the compressed image's is.
            *r_pAlphaMean = std::bit_cast<float>(l_nAlphaBits);
            *r_pCompressedFormat = static_cast<uint8_t>(l_nFormat);
            return static_cast<uint8_t*>(l_pData);
        }
    }
    if (l_hooks.LoadTexture == nullptr) {
        return nullptr;
    }
    int l_nWidth = 0, l_nHeight = 0, l_nBytesPerPixel = 0;
    void* l_pData = l_hooks.LoadTexture(a_pName, &l_nWidth, &l_nHeight, &l_nBytesPerPixel);
    if (l_pData == nullptr) {
        return nullptr;
    }
    if (!tld::IsUsableImage(l_nWidth, l_nHeight, l_nBytesPerPixel, false)) {
        tld::Refuse(a_pName, l_pData, l_nWidth, l_nHeight, l_nBytesPerPixel, 0);
        return nullptr;
    }
    // A 2-byte image leaves the format untouched. The alpha mean is not written on this path at
    // all, so the caller's earlier value stays; Load measures the mean itself when that value is
    // -1.
    if (l_nBytesPerPixel == 1) {
        *r_pCompressedFormat = 3;
    } else if (l_nBytesPerPixel == 3) {
        *r_pCompressedFormat = 1;
    } else if (l_nBytesPerPixel == 4) {
        *r_pCompressedFormat = 0;
    }
    *r_pWidth = l_nWidth;
    *r_pHeight = l_nHeight;
    *r_pBytesPerPixel = l_nBytesPerPixel;
    return static_cast<uint8_t*>(l_pData);
}

// Frees one image by the route its owner needs: delete[] for our own buffers, the layered hook for
// paletted data, the texture hook for the rest. Sizes must be those the buffer was loaded with, as
// they are passed to the hook. Null data is accepted and just clears the flag.
void ReleaseImageData(uint8_t* a_pData, int32_t a_nWidth, int32_t a_nHeight, int32_t a_nBytesPerPixel,
                      int32_t a_nCompressedSize, bool* r_pLoaderOwned, bool a_bPaletted)
{
    // The flag is copied before it is cleared. Clearing it on every path means that whatever
    // buffer the caller stores next starts out as its own.
    const bool l_bOwned = r_pLoaderOwned != nullptr && *r_pLoaderOwned;
    if (r_pLoaderOwned != nullptr) {
        *r_pLoaderOwned = false;
    }
    if (a_pData == nullptr) {
        return;
    }
    if (!l_bOwned) {
        delete[] a_pData;
    } else if (a_bPaletted) {
        // With the flag set and the hook null, nothing would be freed. The loaders here therefore
        // set the flag only if the matching hook exists, and otherwise let the buffer go to
        // delete[].
        if (g_engineHooks.FreeLayeredTexture != nullptr) {
            g_engineHooks.FreeLayeredTexture(a_pData, a_nWidth, a_nHeight);
        }
    } else if (g_engineHooks.FreeTexture != nullptr) {
        g_engineHooks.FreeTexture(a_pData, a_nWidth, a_nHeight, a_nBytesPerPixel, a_nCompressedSize != 0 ? 1 : 0);
    }
}

// Reads an image of palette indices and expands it to 4-byte colours with the selected palette
// rows. On failure m_pPixels gets no new image, and LoadImageData decides what takes its place.
void CLumTextureBasic::LoadLayered()
{
    ReleasePixels();
    // An empty source name means the texture's own name is also the name of its image.
    const char* l_pSource = m_aSourceName[0] != '\0' ? m_aSourceName : m_aName;
    int l_nWidth = 0, l_nHeight = 0, l_nValue = 0;
    void* l_pData = g_engineHooks.LoadLayeredTexture != nullptr && qdv::path::IsPlainFileName(l_pSource)
                        ? g_engineHooks.LoadLayeredTexture(l_pSource, &l_nWidth, &l_nHeight, &l_nValue)
                        : nullptr;
    m_nBytesPerPixel = 2;
    m_nCompressedFormat = 0;
    m_nCompressedSize = 0;
    m_bLoaderOwned = l_pData != nullptr && g_engineHooks.FreeLayeredTexture != nullptr;
    // A fixed mean other than -1 keeps Load from measuring the alpha of the expanded pixels.
    m_fAlphaMean = 1.0f;
    if (l_pData == nullptr) {
        m_bLoaderOwned = false;
        return;
    }
    // Selected rows outside the palette table, or an image too large, give no image: the expansion
    // refuses them.
    const std::vector<uint8_t>& l_table = GetPaletteTable();
    // The table's row count is its byte size divided by the bytes of one row, so a partial last
    // row is not counted. This lets the expansion check the selected rows against what the table
    // really holds.
    uint8_t* l_pColours = ApplyPalette(static_cast<const uint8_t*>(l_pData), l_nWidth, l_nHeight, l_table.data(),
                                       static_cast<int>(l_table.size() / kPaletteRowBytes), m_pPaletteSelection,
                                       m_nPaletteCount);
    // The indices are released before the result is tested, so success and failure both give them
    // back. The flag still describes the loader's buffer at this point; the colours that replace
    // it are our own.
    ReleaseImageData(static_cast<uint8_t*>(l_pData), l_nWidth, l_nHeight, 2, 0, &m_bLoaderOwned, true);
    m_bLoaderOwned = false;
    m_nBytesPerPixel = 4;
    if (l_pColours == nullptr) {
        LumLogError("Texture: %.64s has a palette selection its image or the palette table cannot take", m_aName);
        return;
    }
    m_pPixels = l_pColours;
    m_nWidth = l_nWidth;
    m_nHeight = l_nHeight;
}

// Loads either one image or a numbered range of images stacked into one tall buffer. If reading
// fails, m_pPixels gets no new image and the stored width and height are not changed.
void CLumTextureBasic::LoadFrames()
{
    ReleasePixels();
    const char* l_pSource = m_aSourceName[0] != '\0' ? m_aSourceName : m_aName;
    const bool l_bLoaderRelease = g_engineHooks.FreeTexture != nullptr;
    if (m_nFileRange <= 0) {
        // Compressed data is accepted only for a single flat tile without a controller. UploadTile
        // sends a compressed chain whole and cannot cut tiles from it, UploadCubeTile refuses it,
        // and Load does not start a controller on it.
        const bool l_bAllowCompressed = !m_bCube && int32_t{m_nNumX} * m_nNumY == 1 && m_pController == nullptr;
        int32_t l_nWidth = 0, l_nHeight = 0, l_nBytesPerPixel = 0, l_nCompressedSize = 0;
        uint8_t* l_pData = ReadTextureImage(l_pSource, &l_nWidth, &l_nHeight, &l_nBytesPerPixel, &l_nCompressedSize,
                                            &m_nCompressedFormat, &m_fAlphaMean, l_bAllowCompressed);
        // Stored before the null test, so after a failed read the field holds 0 and not the size
        // of an earlier image.
        m_nCompressedSize = l_nCompressedSize;
        if (l_pData == nullptr) {
            return;
        }
        m_pPixels = l_pData;
        m_bLoaderOwned = l_bLoaderRelease;
        m_nWidth = l_nWidth;
        m_nHeight = l_nHeight;
        m_nBytesPerPixel = l_nBytesPerPixel;
        return;
    }
    // Frame i goes behind frame i - 1, so frame i is what tile i of a one-column image shows. Every
    // frame must be there and of the first one's size, or the range gives no image.
    const int32_t l_nFrames = m_nFileRange;
    uint8_t* l_pStack = nullptr;
    int32_t l_nWidth = 0, l_nHeight = 0, l_nBytesPerPixel = 0;
    uint64_t l_nFrameBytes = 0;
    // A local copy collects the format, so a range that fails halfway leaves the member as it was.
    uint8_t l_nFormat = m_nCompressedFormat;
    for (int32_t i = 0; i < l_nFrames; ++i) {
        char l_aName[64];
        int32_t w = 0, h = 0, b = 0, l_nCompressedSize = 0;
        float l_fAlpha = -1.0f;
        // The plain number is tried first, then one with a 0 before it: for source "fire" and
        // frame 3 that is "fire3", then "fire03". Frame 12 would fall back to "fire012".
        std::snprintf(l_aName, sizeof(l_aName), "%s%d", l_pSource, i);
        uint8_t* l_pFrame = ReadTextureImage(l_aName, &w, &h, &b, &l_nCompressedSize, &l_nFormat, &l_fAlpha, false);
        if (l_pFrame == nullptr) {
            std::snprintf(l_aName, sizeof(l_aName), "%s0%d", l_pSource, i);
            l_pFrame = ReadTextureImage(l_aName, &w, &h, &b, &l_nCompressedSize, &l_nFormat, &l_fAlpha, false);
        }
        // The first frame fixes the size for the whole range and allocates the stack. Eight frames
        // of 64 x 64 x 4 take 16384 bytes each, 131072 together. If the stacked height exceeds an
        // int32_t or the total exceeds kMaxImageBytes, the stack stays null and frame 0 is not
        // taken.
        if (l_pFrame != nullptr && i == 0) {
            l_nWidth = w;
            l_nHeight = h;
            l_nBytesPerPixel = b;
            l_nFrameBytes = ImageByteCount(w, h, b);
            const uint64_t l_nAll = l_nFrameBytes * uint64_t(l_nFrames);
            const bool l_bFits = int64_t{h} * l_nFrames <= INT32_MAX && l_nAll <= kMaxImageBytes;
            l_pStack = l_bFits ? new (std::nothrow) uint8_t[static_cast<size_t>(l_nAll)] : nullptr;
        }
        const bool l_bTaken = l_pFrame != nullptr && l_pStack != nullptr && w == l_nWidth && h == l_nHeight &&
                              b == l_nBytesPerPixel;
        if (l_bTaken) {
            std::memcpy(l_pStack + l_nFrameBytes * uint64_t(i), l_pFrame, static_cast<size_t>(l_nFrameBytes));
        }
        // Each frame is released right after its copy, so at most one loader buffer is held at a
        // time. This also covers a frame of the wrong size, and a null frame passes through
        // harmlessly.
        bool l_bOwned = l_bLoaderRelease;
        ReleaseImageData(l_pFrame, w, h, b, 0, &l_bOwned, false);
        if (!l_bTaken) {
            LumLogError("Texture: %.64s has no frame %d of %d x %d x %d", m_aName, i, l_nWidth, l_nHeight,
                        l_nBytesPerPixel);
            delete[] l_pStack;
            return;
        }
    }
    // The members change only after the last frame is in. The stack came from new[], so it must
    // not be marked as the loader's. Its height is that of all frames: eight of 64 rows give 512.
    m_pPixels = l_pStack;
    m_bLoaderOwned = false;
    m_nWidth = l_nWidth;
    m_nHeight = l_nHeight * l_nFrames;
    m_nBytesPerPixel = l_nBytesPerPixel;
    m_nCompressedFormat = l_nFormat;
    m_nCompressedSize = 0;
}

// Makes sure a bump map is one byte per texel, the form UploadTile turns into a normal map.
void CLumTextureBasic::FixBumpMap()
{
    if (!m_bIsBumpMap) {
        return;
    }
    // Without pixels only the description is adjusted, to at least 2 x 2. A controller's image may
    // still replace it in LoadImageData.
    if (m_pPixels == nullptr) {
        m_nBytesPerPixel = 1;
        m_nWidth = m_nWidth > 2 ? m_nWidth : 2;
        m_nHeight = m_nHeight > 2 ? m_nHeight : 2;
        return;
    }
    // Compressed blocks are no heights either, and their chain is shorter than width x height bytes.
    if (m_nBytesPerPixel > 1 || m_nCompressedSize > 0) {
        // Whatever was loaded gives way to a flat 2 x 2 map; the parentheses after new[] set its
        // four heights to zero. Clearing the compressed size matters as well, since UploadTile
        // would otherwise treat these bytes as blocks.
        ReleasePixels();
        m_pPixels = new uint8_t[4]();
        m_bLoaderOwned = false;
        m_nWidth = 2;
        m_nHeight = 2;
        m_nBytesPerPixel = 1;
        m_nCompressedSize = 0;
    }
}

// Shrinks the loaded pixels by the requested number of halvings, with a separate method for
// compressed, 4-byte and other images. Our smaller buffer then replaces the old one, and the level
// is recorded as applied even if there were no pixels to shrink.
void CLumTextureBasic::ApplyDownsample()
{
    if (m_nRequestedLevel == m_nAppliedLevel) {
        return;
    }
    const int32_t r = m_nRequestedLevel;
    if (m_pPixels != nullptr && r > 0) {
        uint8_t* l_pOld = m_pPixels;
        const int32_t l_nOldWidth = m_nWidth, l_nOldHeight = m_nHeight;
        uint8_t* l_pNew = nullptr;
        if (m_nCompressedSize > 0) {
            // The chain's last level is as far as its data goes.
            int32_t l_nLast = 0;
            // Counts the halvings until both sides reach 0. For 16 x 4 the loop sees 8 x 2, 4 x 1,
            // 2 x 0 and 1 x 0, so the last level is 4.
            for (int32_t w = m_nWidth / 2, h = m_nHeight / 2; w > 0 || h > 0; w /= 2, h /= 2) {
                ++l_nLast;
            }
            const int32_t d = r < l_nLast ? r : l_nLast;
            l_pNew = d > 0 ? ExtractCompressedLevels(m_nWidth, m_nHeight, m_nBytesPerPixel, l_pOld, d) : nullptr;
            if (l_pNew != nullptr) {
                // A side that shifts down to 0 is held at 1: 16 x 4 with d = 3 becomes 2 x 1. The
                // top size is then computed anew from these sides.
                m_nWidth = (m_nWidth >> d) > 0 ? m_nWidth >> d : 1;
                m_nHeight = (m_nHeight >> d) > 0 ? m_nHeight >> d : 1;
                m_nCompressedSize = static_cast<int32_t>(CompressedLevelSize(m_nWidth, m_nHeight, m_nBytesPerPixel));
            }
            m_nRequestedLevel = static_cast<int16_t>(d);
        } else if (m_nBytesPerPixel == 4) {
            // bit_width minus 1 is the base-2 logarithm rounded down, 6 for both 64 and 100. The
            // smaller of the two logarithms caps d, so the shifts below cannot bring a side to 0:
            // 256 x 64 with a request of 8 gets d = 6 and becomes 4 x 1.
            const int32_t l_nWidthLog = static_cast<int32_t>(std::bit_width(uint32_t(m_nWidth))) - 1;
            const int32_t l_nHeightLog = static_cast<int32_t>(std::bit_width(uint32_t(m_nHeight))) - 1;
            int32_t d = r < l_nWidthLog ? r : l_nWidthLog;
            d = d < l_nHeightLog ? d : l_nHeightLog;
            if (d > 0) {
                l_pNew = AverageBlocks(m_nWidth, m_nHeight, l_pOld, 1 << d);
                if (l_pNew != nullptr) {
                    m_nWidth >>= d;
                    m_nHeight >>= d;
                }
            }
        } else {
            int32_t l_nDone = 0;
            uint8_t* l_pCurrent = l_pOld;
            // Halves step by step and stops once a side is 2 or less. A request of 5 on 64 x 16
            // passes 32 x 8 and 16 x 4 and ends at 8 x 2 after three steps. A failed step keeps
            // what was reached so far.
            while (l_nDone < r && m_nWidth > 2 && m_nHeight > 2) {
                uint8_t* l_pHalf = HalveImage(m_nWidth, m_nHeight, m_nBytesPerPixel, l_pCurrent);
                if (l_pHalf == nullptr) {
                    break;
                }
                // Intermediate images are ours to delete. The original is left for the release
                // below, because it may belong to the loader.
                if (l_pCurrent != l_pOld) {
                    delete[] l_pCurrent;
                }
                l_pCurrent = l_pHalf;
                m_nWidth /= 2;
                m_nHeight /= 2;
                ++l_nDone;
            }
            l_pNew = l_pCurrent != l_pOld ? l_pCurrent : nullptr;
            // The request is lowered to what was reached, so the next call finds both levels equal
            // and does not try again.
            if (l_nDone < r) {
                m_nRequestedLevel = static_cast<int16_t>(l_nDone);
            }
        }
        if (l_pNew != nullptr) {
            // The loader must get the old sides, since the members already hold the new ones. The
            // compressed size has changed too, but only whether it is above 0 counts here.
            ReleaseImageData(l_pOld, l_nOldWidth, l_nOldHeight, m_nBytesPerPixel,
                             m_nCompressedSize > 0 ? 1 : 0, &m_bLoaderOwned, false);
            m_pPixels = l_pNew;
            m_bLoaderOwned = false;
        }
        m_bSizeDirty = true;
    }
    m_nAppliedLevel = m_nRequestedLevel;
}

// Reads the image, then applies gamma, the bump map form, the controller's fallback image and the
// downsampling, in that order. The loaded flag is set even if no image was found, so Load does not
// read again while it stays set.
void CLumTextureBasic::LoadImageData()
{
    // Its faces are built, not read (BuildNormalisationCubeMap).
    if (m_bNormalisationCube) {
        m_bLoaded = true;
        return;
    }
    if (m_pPaletteSelection != nullptr) {
        LoadLayered();
    } else {
        LoadFrames();
    }
    // New pixels are the image at its full size.
    m_nAppliedLevel = 0;
    m_bSizeDirty = true;
    // Gamma corrects the image just read. Compressed blocks and 16-bit texels are not bytes of one
    // channel each, so they stay as they are.
    if (m_pPixels != nullptr && m_fGamma != 1.0f && m_nCompressedSize == 0 && m_nBytesPerPixel != 2) {
        if (m_bLoaderOwned) {
            // The loader's buffer may be its resource's own bytes: correct a copy.
            const uint64_t l_nBytes = ImageByteCount(m_nWidth, m_nHeight, m_nBytesPerPixel);
            // If the copy cannot be allocated, the loader's buffer stays in place and the
            // ownership test below skips gamma, so the image is shown uncorrected.
            uint8_t* l_pCopy = new (std::nothrow) uint8_t[static_cast<size_t>(l_nBytes)];
            if (l_pCopy != nullptr) {
                std::memcpy(l_pCopy, m_pPixels, static_cast<size_t>(l_nBytes));
                ReleasePixels();
                m_pPixels = l_pCopy;
            }
        }
        if (!m_bLoaderOwned) {
            ApplyGamma(m_nWidth, m_nHeight, m_nBytesPerPixel, m_pPixels, m_fGamma);
        }
    }
    // Must come before the test for missing pixels, because it can replace an unsuitable image,
    // and after gamma, which works on the image as it was read.
    FixBumpMap();
    m_bMissing = false;
    if (m_pPixels == nullptr) {
        const uint64_t l_nBytes = ImageByteCount(m_nDefaultWidth, m_nDefaultHeight, 4);
        if (m_pController != nullptr && l_nBytes > 0) {
            // The controller draws into an image of the texture's default size.
            m_pPixels = new (std::nothrow) uint8_t[static_cast<size_t>(l_nBytes)];
            if (m_pPixels != nullptr) {
                // Fills colour and alpha alike with 127, about half of 255, so the image is
                // defined before the controller draws.
                std::memset(m_pPixels, 127, static_cast<size_t>(l_nBytes));
                m_bLoaderOwned = false;
                m_nWidth = m_nDefaultWidth;
                m_nHeight = m_nDefaultHeight;
                m_nBytesPerPixel = 4;
                m_nCompressedSize = 0;
            }
        }
        m_bMissing = m_pPixels == nullptr;
    }
    // Runs last so that a controller's default image is reduced as well. The applied level was
    // reset to 0 above, so any positive request takes effect on the new pixels.
    ApplyDownsample();
    // Environment-mapped images keep their alpha: environment blending is never on here
    // (IsEnvironmentBlendingOn), as the client's creature environment mapping option acts when
    // objects draw (SetObjectEnvironmentMapping), not on the loaded pixels.
    m_bLoaded = true;
}

// Brings the texture into GL and then drops the pixels. The order matters: measuring alpha and
// starting the controller both come before the release, as both may need the pixels.
void CLumTextureBasic::Load()
{
    if (m_bNormalisationCube) {
        // Of the textures marked as normalisation cubes, just the one with this name is built
        // here; the others return without any work.
        if (std::strcmp(m_aName, "NormCubeMap") == 0) {
            BuildNormalisationCubeMap();
        }
        return;
    }
    if (!m_bLoaded) {
        LoadImageData();
    } else {
        ApplyDownsample();
    }
    if (m_pPixels != nullptr) {
        Upload(false);
        // A mean of -1 stands for not yet known. Compressed blocks cannot be averaged as bytes, so
        // they count as 1.0; a mean delivered by the reader is kept.
        if (m_fAlphaMean == -1.0f) {
            m_fAlphaMean = m_nCompressedSize > 0 ? 1.0f : MeanAlpha(m_pPixels, m_nWidth, m_nHeight, m_nBytesPerPixel);
        }
    }
    if (m_nCompressedSize == 0 && m_pController != nullptr) {
        // The controller starts here: after the first upload, on the pixels that are still loaded.
        m_pController->Initialize();
    }
    ReleasePixels();
}
