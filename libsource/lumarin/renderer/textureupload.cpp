// Uploading a texture's pixels into its GL names: 2D tiles (plain, 16-bit, compressed, with mip
// levels made by GL, GLU or the engine), cube faces and the texture parameters.
#include <cstring>
#include <new>

#include "lumarin/glcaps.h"
#include "lumarin/imageops.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/lumhost.h"
#include "lumarin/texture.h"
#include "lumarin/textureupload.h"
#include "platform/gldispatch.h"

namespace textureupload_cpp {

// Each tile takes a GL name of its own, found by probing; texture-info counts beyond this are refused.
constexpr int32_t kMaxTextureTiles = 1 << 16;

// Two-byte texels hold four 4-bit channels, so they count as RGBA just like 4-byte ones. PlainType
// must be used along with this, as it tells GL how those channels are packed.
GLenum PlainFormat(int32_t a_nBytesPerPixel)
{
    return a_nBytesPerPixel == 4 || a_nBytesPerPixel == 2 ? GL_RGBA : a_nBytesPerPixel == 3 ? GL_RGB : GL_LUMINANCE;
}
GLenum PlainType(int32_t a_nBytesPerPixel)
{
    return a_nBytesPerPixel == 2 ? GL_UNSIGNED_SHORT_4_4_4_4 : GL_UNSIGNED_BYTE;
}
// The internal format is given as a number of components, 1 to 4, which older GL accepts. Two-byte
// texels have four components, hence 4 and not 2.
GLint PlainInternalFormat(int32_t a_nBytesPerPixel) { return a_nBytesPerPixel == 2 ? 4 : a_nBytesPerPixel; }

// Level 0 (or a later level) of the texture bound on the target, whole or as a sub-image.
void UploadLevel(GLenum a_nTarget, GLint a_nLevel, GLint a_nInternalFormat, int32_t a_nWidth, int32_t a_nHeight,
                 GLenum a_nFormat, GLenum a_nType, const uint8_t* a_pData, bool a_bUpdate)
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    // A sub-image writes into storage that an earlier full upload defined, and must fit inside it.
    // The full form defines the level anew. A GL entry point that is null makes the call do
    // nothing.
    if (a_bUpdate) {
        if (r_gl.glTexSubImage2D != nullptr) {
            r_gl.glTexSubImage2D(a_nTarget, a_nLevel, 0, 0, a_nWidth, a_nHeight, a_nFormat, a_nType, a_pData);
        }
    } else if (r_gl.glTexImage2D != nullptr) {
        r_gl.glTexImage2D(a_nTarget, a_nLevel, a_nInternalFormat, a_nWidth, a_nHeight, 0, a_nFormat, a_nType, a_pData);
    }
}

void TexParameter(GLenum a_nTarget, GLenum a_nName, GLint a_nValue)
{
    if (qdv::gl::GL().glTexParameteri != nullptr) {
        qdv::gl::GL().glTexParameteri(a_nTarget, a_nName, a_nValue);
    }
}

// 16-bit texels as four one-byte channels (nibble values 0-15) and back.
uint8_t* SpreadNibbles(const uint8_t* a_pTexels, uint64_t a_nTexels)
{
    uint8_t* l_pOut = new (std::nothrow) uint8_t[static_cast<size_t>(a_nTexels * 4)];
    for (uint64_t i = 0; l_pOut != nullptr && i < a_nTexels; ++i) {
        // The low nibble comes first in each byte: the bytes 0x21 0x43 spread to 1, 2, 3, 4. A
        // failed allocation ends the loop at once and returns null.
        l_pOut[4 * i + 0] = a_pTexels[2 * i] & 0x0F;
        l_pOut[4 * i + 1] = a_pTexels[2 * i] >> 4;
        l_pOut[4 * i + 2] = a_pTexels[2 * i + 1] & 0x0F;
        l_pOut[4 * i + 3] = a_pTexels[2 * i + 1] >> 4;
    }
    return l_pOut;
}
uint8_t* PackNibbles(const uint8_t* a_pChannels, uint64_t a_nTexels)
{
    uint8_t* l_pOut = new (std::nothrow) uint8_t[static_cast<size_t>(a_nTexels * 2)];
    for (uint64_t i = 0; l_pOut != nullptr && i < a_nTexels; ++i) {
        // Reverses SpreadNibbles: 1 and 2 become 1 | 0x20 = 0x21. Channels must stay within 0 to
        // 15, since a larger first value would spill into its neighbour's bits.
        l_pOut[2 * i] = static_cast<uint8_t>(a_pChannels[4 * i] | (a_pChannels[4 * i + 1] << 4));
        l_pOut[2 * i + 1] = static_cast<uint8_t>(a_pChannels[4 * i + 2] | (a_pChannels[4 * i + 3] << 4));
    }
    return l_pOut;
}

// The square start of an own mip chain. Resampling averages whole bytes, so 16-bit texels are
// resampled channel by channel.
uint8_t* SquareImage(const uint8_t* a_pData, int32_t a_nWidth, int32_t a_nHeight, int32_t a_nBytesPerPixel,
                     int32_t a_nSide)
{
    // A square image needs no resampling, but it is still copied: UploadMipChain deletes every
    // level it has used, and the caller's pixels must survive that.
    if (a_nWidth == a_nHeight) {
        const uint64_t l_nBytes = ImageByteCount(a_nWidth, a_nHeight, a_nBytesPerPixel);
        uint8_t* l_pCopy = new (std::nothrow) uint8_t[static_cast<size_t>(l_nBytes)];
        if (l_pCopy != nullptr) {
            std::memcpy(l_pCopy, a_pData, static_cast<size_t>(l_nBytes));
        }
        return l_pCopy;
    }
    if (a_nBytesPerPixel != 2) {
        return ResampleImage(a_pData, a_nWidth, a_nHeight, a_nBytesPerPixel, a_nSide, a_nSide);
    }
    // Spread, resample as four one-byte channels, pack again. A null from any stage passes through
    // the following ones to the result, and deleting a null buffer is harmless.
    uint8_t* l_pSpread = SpreadNibbles(a_pData, uint64_t(a_nWidth) * uint64_t(a_nHeight));
    uint8_t* l_pResampled = l_pSpread != nullptr ? ResampleImage(l_pSpread, a_nWidth, a_nHeight, 4, a_nSide, a_nSide)
                                                 : nullptr;
    delete[] l_pSpread;
    uint8_t* l_pPacked = l_pResampled != nullptr ? PackNibbles(l_pResampled, uint64_t(a_nSide) * uint64_t(a_nSide))
                                                 : nullptr;
    delete[] l_pResampled;
    return l_pPacked;
}

// These three tables turn the engine's small numbers into GL constants for SetTextureParameter.
// Their order is the meaning of those numbers, so entries cannot be moved without changing the
// callers.
constexpr GLenum kTargets[8] = {
    GL_TEXTURE_2D,
    GL_TEXTURE_CUBE_MAP,
    GL_TEXTURE_CUBE_MAP_POSITIVE_X,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
    GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
    GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
};
constexpr GLenum kParameters[4] = {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_MIN_FILTER};
// Entry 0 is a filler that SetTextureParameter refuses. UploadTile relies on 2 being GL_CLAMP and
// 3 being GL_REPEAT.
constexpr GLint kValues[8] = {
    0, GL_CLAMP_TO_EDGE, GL_CLAMP, GL_REPEAT, GL_NEAREST, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, GL_NEAREST_MIPMAP_NEAREST,
};

// The minification filter of a texture's mipmap and filter switches.
GLint MinFilter(bool a_bMipmap, bool a_bFilter)
{
    // A mipmap filter may be chosen only for a texture that has its full chain of levels; GL
    // treats a texture with an incomplete chain as if texturing were off.
    if (a_bMipmap) {
        return a_bFilter ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
    }
    return a_bFilter ? GL_LINEAR : GL_NEAREST;
}

// Face f of a cube image: its target and turn.
struct CubeFace {
    GLenum m_nTarget;
    CubeFaceTurn m_eTurn;
};
// The faces lie one below the other in the image, in this order, which starts with negative X and
// so differs from GL's own. Each is turned by its entry before upload, so target and turn have to
// stay paired.
constexpr CubeFace kCubeFaces[6] = {
    {GL_TEXTURE_CUBE_MAP_NEGATIVE_X, CubeFaceTurn::k270}, {GL_TEXTURE_CUBE_MAP_POSITIVE_X, CubeFaceTurn::k90},
    {GL_TEXTURE_CUBE_MAP_POSITIVE_Y, CubeFaceTurn::kNone}, {GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, CubeFaceTurn::k180},
    {GL_TEXTURE_CUBE_MAP_POSITIVE_Z, CubeFaceTurn::k180}, {GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, CubeFaceTurn::kNone},
};

}  // namespace textureupload_cpp

namespace tup = textureupload_cpp;

// Acts on the texture currently bound to the target. For example 0, 0, 3 sets GL_TEXTURE_WRAP_S of
// the 2D texture to GL_REPEAT. A number outside the tables is ignored.
void SetTextureParameter(int32_t a_nTarget, int32_t a_nParameter, int32_t a_nValue)
{
    if (a_nTarget < 0 || a_nTarget >= 8 || a_nParameter < 0 || a_nParameter >= 4 || a_nValue < 1 || a_nValue >= 8) {
        return;
    }
    tup::TexParameter(tup::kTargets[a_nTarget], tup::kParameters[a_nParameter], tup::kValues[a_nValue]);
}

// Builds and uploads a mip chain without help from GL or GLU. The tile is first made square on its
// longer side, then halved down to 1 x 1: a 64 x 32 tile becomes 64 x 64 and gives levels 0 to 6.
// For an update, the levels must already exist with these sizes.
void UploadMipChain(int32_t a_nTileWidth, int32_t a_nTileHeight, int32_t a_nBytesPerPixel, const uint8_t* a_pData,
                    bool a_bUpdate)
{
    const int32_t b = a_nBytesPerPixel;
    if (a_pData == nullptr || b < 1 || b > 4 || ImageByteCount(a_nTileWidth, a_nTileHeight, b) == 0) {
        return;
    }
    int32_t l_nSide = a_nTileWidth > a_nTileHeight ? a_nTileWidth : a_nTileHeight;
    // The square can be much larger than the tile, so its byte count is checked separately
    // although the tile itself passed.
    if (ImageByteCount(l_nSide, l_nSide, b) == 0) {
        return;
    }
    uint8_t* l_pLevel = tup::SquareImage(a_pData, a_nTileWidth, a_nTileHeight, b, l_nSide);
    const GLenum l_nFormat = tup::PlainFormat(b);
    const GLenum l_nType = tup::PlainType(b);
    const GLint l_nInternal = tup::PlainInternalFormat(b);
    for (GLint l_nLevel = 0; l_pLevel != nullptr; ++l_nLevel) {
        tup::UploadLevel(GL_TEXTURE_2D, l_nLevel, l_nInternal, l_nSide, l_nSide, l_nFormat, l_nType, l_pLevel,
                         a_bUpdate);
        // Leaves before another halving, with the 1 x 1 level still allocated; the delete after
        // the loop frees it. If a halving fails, the loop ends with a null pointer and the chain
        // stops at the level just uploaded.
        if (l_nSide <= 1) {
            break;
        }
        uint8_t* l_pHalf = HalveImage(l_nSide, l_nSide, b, l_pLevel);
        delete[] l_pLevel;
        l_pLevel = l_pHalf;
        l_nSide /= 2;
    }
    delete[] l_pLevel;
}

// Returns a turned copy that the caller must free with delete[]. Null input or an unusable size
// gives null, so UploadCubeTile can pass on a failed CopyRect without testing it first.
uint8_t* RotateCubeFace(const uint8_t* a_pFace, int32_t a_nSide, int32_t a_nBytesPerPixel, CubeFaceTurn a_eTurn)
{
    const uint64_t l_nBytes = ImageByteCount(a_nSide, a_nSide, a_nBytesPerPixel);
    if (a_pFace == nullptr || l_nBytes == 0) {
        return nullptr;
    }
    uint8_t* l_pOut = new (std::nothrow) uint8_t[static_cast<size_t>(l_nBytes)];
    if (l_pOut == nullptr) {
        return nullptr;
    }
    const int32_t S = a_nSide;
    const size_t B = size_t(a_nBytesPerPixel);
    for (int32_t i = 0; i < S; ++i) {
        for (int32_t j = 0; j < S; ++j) {
            int32_t l_nRow = i, l_nColumn = j;
            switch (a_eTurn) {
            // Row and column say where source texel (i, j) goes. Taking row 0 as the top, the top
            // left texel moves to the top right, a clockwise quarter turn.
            case CubeFaceTurn::k90:
                l_nRow = j;
                l_nColumn = S - 1 - i;
                break;
            case CubeFaceTurn::k180:
                l_nRow = S - 1 - i;
                l_nColumn = S - 1 - j;
                break;
            // The opposite quarter turn: with S = 2 the texel at (0, 0) goes to row 1, column 0.
            case CubeFaceTurn::k270:
                l_nRow = S - 1 - j;
                l_nColumn = i;
                break;
            case CubeFaceTurn::kNone:
                break;
            }
            std::memcpy(l_pOut + (size_t(l_nRow) * size_t(S) + size_t(l_nColumn)) * B,
                        a_pFace + (size_t(i) * size_t(S) + size_t(j)) * B, B);
        }
    }
    return l_pOut;
}

// Uploads the texture's own pixels, or a buffer given by the caller, which stays the caller's to
// free. The buffer must match the texture's current width, height and bytes per pixel, because
// Upload takes those from the members. Returns 0 if there is nothing that can be uploaded.
int32_t CLumTexture::UploadPixels(bool a_bUpdate, uint8_t* a_pBuffer)
{
    CLumTextureBasic* l_pBasic = Basic();
    if (l_pBasic == nullptr) {
        return 0;
    }
    if (a_pBuffer == nullptr) {
        return l_pBasic->Upload(a_bUpdate);
    }
    // A stand-in buffer holds plain texels of the texture's size; compressed names cannot take it.
    if (l_pBasic->m_nCompressedSize > 0) {
        return 0;
    }
    // The pixels the texture may still hold stay its own: the buffer stands in for this upload only.
    uint8_t* l_pOwnPixels = l_pBasic->m_pPixels;
    l_pBasic->m_pPixels = a_pBuffer;
    const int32_t l_nName = l_pBasic->Upload(a_bUpdate);
    // Without this step a later release would free the caller's buffer and lose the texture's own
    // pixels.
    l_pBasic->m_pPixels = l_pOwnPixels;
    return l_nName;
}

// Gives every tile its own GL name and fills it from the matching part of the image. The names are
// found on the first upload and used again afterwards, so both a reload and an update keep them.
int32_t CLumTextureBasic::Upload(bool a_bUpdate)
{
    if (m_pPixels == nullptr) {
        m_nCurrentGLName = 0;
        return 0;
    }
    const int32_t l_nTiles = int32_t{m_nNumX} * m_nNumY;
    // A cube image stacks six faces, so the tile rows are counted within one face.
    const int32_t l_nFaceHeight = m_bCube ? m_nHeight / 6 : m_nHeight;
    // Every tile must be at least one texel wide and high. The divisions round down: a width of
    // 100 cut into 3 tiles gives 33 each, and the last column is not used.
    if (m_nNumX < 1 || m_nNumY < 1 || m_nWidth / m_nNumX < 1 || l_nFaceHeight / m_nNumY < 1 ||
        l_nTiles > tup::kMaxTextureTiles || (m_bCube && !HasCubeMap())) {
        LumLogError("Texture: %.64s cannot be cut into %d x %d tiles of its %d x %d texels", m_aName, m_nNumX,
                    m_nNumY, m_nWidth, m_nHeight);
        return 0;
    }
    // The array is stored only after names for all tiles were found, so a failed search leaves the
    // texture without names and a later upload can try again.
    if (m_pGLNames == nullptr) {
        int32_t* l_pNames = new (std::nothrow) int32_t[static_cast<size_t>(l_nTiles)];
        if (l_pNames == nullptr || !FindFreeTextureNames(l_nTiles, l_pNames)) {
            delete[] l_pNames;
            return 0;
        }
        m_pGLNames = l_pNames;
        m_nCurrentGLName = m_pGLNames[0];
    } else if (m_nCurrentGLName == 0) {
        // An earlier call without pixels sets the current name to 0 but keeps the array, so the
        // first name is put back here.
        m_nCurrentGLName = m_pGLNames[0];
    }
    // Rows of the engine's images are packed tight.
    if (qdv::gl::GL().glPixelStorei != nullptr) {
        // GL expects rows to start at multiples of 4 bytes by default. A row of five 3-byte texels
        // takes 15 bytes, and GL would skip to 16 and shear the image.
        qdv::gl::GL().glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    for (int32_t t = 0; t < l_nTiles; ++t) {
        // The tile functions upload to whichever texture is bound, so the binding has to come
        // first.
        BindTextureName(m_pGLNames[t], m_bCube);
        if (m_bCube) {
            UploadCubeTile(a_bUpdate, t);
        } else {
            UploadTile(a_bUpdate, t);
        }
    }
    if (m_bCube) {
        // Switches the cube-map target off in the tracked state as well.
        BindTextureName(0, false);
    }
    return m_nCurrentGLName;
}

// Fills the bound 2D texture by one of several routes: normal map, compressed chain, single level,
// or mip levels made by GL, GLU or UploadMipChain. The wrap and filter settings at the end belong
// to the bound texture too, so they are set for each tile.
void CLumTextureBasic::UploadTile(bool a_bUpdate, int32_t a_nTile)
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    const int32_t b = m_nBytesPerPixel;
    const int32_t l_nTileWidth = m_nWidth / m_nNumX;
    const int32_t l_nTileHeight = m_nHeight / m_nNumY;
    const bool l_bOneTile = int32_t{m_nNumX} * m_nNumY == 1;
    uint8_t* l_pCopy = nullptr;
    const uint8_t* l_pTile = m_pPixels;
    // A single tile is read straight from the texture's pixels. Otherwise tiles are numbered row
    // by row: in a 4 x 2 grid, tile 5 is column 1, row 1. Compressed data is not copied, as it has
    // no rows of texels to cut.
    if (!l_bOneTile && m_nCompressedSize == 0) {
        l_pCopy = CopyRect(m_pPixels, m_nWidth, m_nHeight, b, (a_nTile % m_nNumX) * l_nTileWidth,
                           (a_nTile / m_nNumX) * l_nTileHeight, l_nTileWidth, l_nTileHeight);
        l_pTile = l_pCopy;
        if (l_pCopy == nullptr) {
            return;
        }
    }
    if (m_bIsBumpMap && b == 1 && m_nCompressedSize == 0) {
        // Heights become a normal map only on the NV path; elsewhere a bump map has no image.
        if (!HasNVShaderPath()) {
            delete[] l_pCopy;
            return;
        }
        UploadBumpMap(l_pTile, m_fBumpMapScaling, l_nTileWidth, l_nTileHeight);
    } else if (m_nCompressedSize > 0) {
        // A format index above 9, or a constant of 0, ends the upload before GL is called. No copy
        // exists in this branch, so returning here frees nothing.
        const GLenum l_nFormat = m_nCompressedFormat <= 9 ? GetGLConstant(61 + m_nCompressedFormat) : 0;
        if (l_nFormat == 0 || r_gl.glCompressedTexImage2DARB == nullptr) {
            return;
        }
        r_gl.glCompressedTexImage2DARB(GL_TEXTURE_2D, 0, l_nFormat, m_nWidth, m_nHeight, 0, m_nCompressedSize, m_pPixels);
        // The levels sit one behind the other at their computed sizes, as the readers lay them out.
        const uint64_t l_nBlock = b == 4 ? 16 : 8;
        // The first offset is the computed size of level 0. The reader's top size can be smaller,
        // but not larger, as ReadTextureImage refuses that.
        uint64_t l_nOffset = CompressedLevelSize(m_nWidth, m_nHeight, b);
        for (int32_t w = m_nWidth, h = m_nHeight, l_nLevel = 1; m_bMipmap && (w > 1 || h > 1); ++l_nLevel) {
            w = w / 2 > 0 ? w / 2 : 1;
            h = h / 2 > 0 ? h / 2 : 1;
            // Blocks cover 4 x 4 texels, and a partly filled block counts as a whole one. For 8 x
            // 2 with 8-byte blocks, the levels 4 x 1, 2 x 1 and 1 x 1 take 8 bytes each.
            const uint64_t l_nSize = ((uint64_t(w) + 3) / 4) * ((uint64_t(h) + 3) / 4) * l_nBlock;
            r_gl.glCompressedTexImage2DARB(GL_TEXTURE_2D, l_nLevel, l_nFormat, w, h, 0, static_cast<GLsizei>(l_nSize),
                                           m_pPixels + l_nOffset);
            l_nOffset += l_nSize;
        }
    } else {
        const GLenum l_nFormat = tup::PlainFormat(b);
        const GLenum l_nType = tup::PlainType(b);
        const GLint l_nInternal = tup::PlainInternalFormat(b);
        if (!m_bMipmap) {
            if (!a_bUpdate && r_gl.glGetError != nullptr) {
                r_gl.glGetError();
            }
            tup::UploadLevel(GL_TEXTURE_2D, 0, l_nInternal, l_nTileWidth, l_nTileHeight, l_nFormat, l_nType, l_pTile,
                             a_bUpdate);
        } else if (HasGenerateMipmap() &&
                   !(GetLumHostKind() == LumHostKind::kClient && UseFragmentShaderPath())) {
            // Has to be set before the upload, because GL makes the smaller levels when level 0
            // changes. The level is defined whole here, even for an update.
            tup::TexParameter(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, 1);
            tup::UploadLevel(GL_TEXTURE_2D, 0, l_nInternal, l_nTileWidth, l_nTileHeight, l_nFormat, l_nType, l_pTile,
                             false);
        } else if (!a_bUpdate && b != 2) {
            // GLU defines new images for its levels, so it serves first uploads; updates and
            // 16-bit texels go to UploadMipChain instead.
            if (r_gl.gluBuild2DMipmaps != nullptr) {
                r_gl.gluBuild2DMipmaps(GL_TEXTURE_2D, l_nInternal, l_nTileWidth, l_nTileHeight, l_nFormat, l_nType,
                                       l_pTile);
            }
        } else {
            UploadMipChain(l_nTileWidth, l_nTileHeight, b, l_pTile, a_bUpdate);
        }
    }
    // Bit 0 of m_nClamp clamps across and bit 1 clamps down; a cleared bit repeats the image in
    // that direction. A value of 3 clamps both ways.
    SetTextureParameter(0, 0, (m_nClamp & 1) != 0 ? 2 : 3);
    SetTextureParameter(0, 1, (m_nClamp & 2) != 0 ? 2 : 3);
    tup::TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, m_bFilter ? GL_LINEAR : GL_NEAREST);
    tup::TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, tup::MinFilter(m_bMipmap, m_bFilter));
    delete[] l_pCopy;
}

// Cuts the same tile out of all six faces, turns each copy and uploads it to its cube target. A
// tile that fails partway returns early, with the remaining faces and the parameters not set.
void CLumTextureBasic::UploadCubeTile(bool a_bUpdate, int32_t a_nTile)
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    const int32_t b = m_nBytesPerPixel;
    const int32_t l_nFaceHeight = m_nHeight / 6;
    const int32_t l_nSide = m_nWidth / m_nNumX;
    // Cube faces must be square for GL and for RotateCubeFace, which takes one side length. A 64 x
    // 384 image with one tile passes, as 384 / 6 is 64.
    if (m_nCompressedSize > 0 || l_nSide != l_nFaceHeight / m_nNumY || b < 1 || b > 4) {
        LumLogError("Texture: %.64s has cube faces of %d x %d texels, they must be square", m_aName, l_nSide,
                    l_nFaceHeight / m_nNumY);
        return;
    }
    // Two-byte texels are sent as one luminance byte and one alpha byte here, unlike the packed
    // four channels that PlainFormat and PlainType describe for flat tiles.
    const GLenum l_nFormat = b == 4 ? GL_RGBA : b == 3 ? GL_RGB : b == 2 ? GL_LUMINANCE_ALPHA : GL_LUMINANCE;
    const size_t l_nFaceBytes = size_t(m_nWidth) * size_t(l_nFaceHeight) * size_t(b);
    for (int32_t f = 0; f < 6; ++f) {
        // Face f starts f whole faces into the image, and the tile is then cut within that face.
        // The faces have the full image width, so their size does not depend on the tile.
        uint8_t* l_pTile = CopyRect(m_pPixels + l_nFaceBytes * size_t(f), m_nWidth, l_nFaceHeight, b,
                                    (a_nTile % m_nNumX) * l_nSide, (a_nTile / m_nNumX) * l_nSide, l_nSide, l_nSide);
        uint8_t* l_pTurned = RotateCubeFace(l_pTile, l_nSide, b, tup::kCubeFaces[f].m_eTurn);
        delete[] l_pTile;
        if (l_pTurned == nullptr) {
            return;
        }
        const GLenum l_nTarget = tup::kCubeFaces[f].m_nTarget;
        // With mipmaps GLU defines the face and its levels anew even for an update; the update
        // flag matters only for the single-level upload.
        if (m_bMipmap) {
            if (r_gl.gluBuild2DMipmaps != nullptr) {
                r_gl.gluBuild2DMipmaps(l_nTarget, b, l_nSide, l_nSide, l_nFormat, GL_UNSIGNED_BYTE, l_pTurned);
            }
        } else {
            tup::UploadLevel(l_nTarget, 0, b, l_nSide, l_nSide, l_nFormat, GL_UNSIGNED_BYTE, l_pTurned, a_bUpdate);
        }
        delete[] l_pTurned;
    }
    // Clamping to the edge on all three axes keeps border colour and texels from the opposite side
    // out of the filtering where faces meet.
    tup::TexParameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    tup::TexParameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    tup::TexParameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    tup::TexParameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, m_bFilter ? GL_LINEAR : GL_NEAREST);
    tup::TexParameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, tup::MinFilter(m_bMipmap, m_bFilter));
}
