// Procedural textures of the upload: normal maps made from bump-map heights, and the normalisation
// cube map "NormCubeMap" whose texels are the unit directions through them.
#include <cmath>
#include <cstring>
#include <new>

#include "lumarin/glcaps.h"
#include "lumarin/imageops.h"
#include "lumarin/texture.h"
#include "lumarin/textureupload.h"
#include "platform/gldispatch.h"

namespace normalmaps_cpp {

// A side the normal map can use: itself when a power of two, one less when that is one; else 0.
int32_t UsableSide(int32_t a_nSide)
{
    // Clearing the lowest set bit leaves zero only for a power of two: 64 & 63 is 0, 96 & 95 is
    // 64. The first test keeps out zero and negatives.
    const auto IsPowerOfTwo = [](int32_t a_n) { return a_n > 0 && (a_n & (a_n - 1)) == 0; };
    if (IsPowerOfTwo(a_nSide)) {
        return a_nSide;
    }
    // 65 gives 64, while 66 gives 0.
    return IsPowerOfTwo(a_nSide - 1) ? a_nSide - 1 : 0;
}

// Maps -1 to 1, 0 to 128 and 1 to 255, cutting off fractions. Components must stay within -1 to 1
// to fit the byte.
uint8_t ToByte(float a_fComponent) { return static_cast<uint8_t>(static_cast<int32_t>(a_fComponent * 127.0f + 128.0f)); }

void TexParameter(GLenum a_nTarget, GLenum a_nName, GLint a_nValue)
{
    if (qdv::gl::GL().glTexParameteri != nullptr) {
        qdv::gl::GL().glTexParameteri(a_nTarget, a_nName, a_nValue);
    }
}

void TexImage(GLenum a_nTarget, GLint a_nLevel, GLint a_nInternal, int32_t a_nWidth, int32_t a_nHeight,
              GLenum a_nFormat, const uint8_t* a_pData)
{
    if (qdv::gl::GL().glTexImage2D != nullptr) {
        qdv::gl::GL().glTexImage2D(a_nTarget, a_nLevel, a_nInternal, a_nWidth, a_nHeight, 0, a_nFormat,
                                   GL_UNSIGNED_BYTE, a_pData);
    }
}

void ActiveTexture(GLenum a_nUnit)
{
    if (HasMultitexture() && qdv::gl::GL().glActiveTextureARB != nullptr) {
        qdv::gl::GL().glActiveTextureARB(a_nUnit);
    }
}

}  // namespace normalmaps_cpp

namespace nmp = normalmaps_cpp;

// Turns one-byte heights into four-byte normals by comparing each texel with its right and lower
// neighbours. The result covers only the used area, comes from new[] and belongs to the caller;
// null means unusable sizes, no heights or no memory.
uint8_t* BuildNormalMap(const uint8_t* a_pHeights, int32_t a_nWidth, int32_t a_nHeight, int32_t a_nUsedWidth,
                        int32_t a_nUsedHeight, float a_fScaling)
{
    if (a_pHeights == nullptr || ImageByteCount(a_nWidth, a_nHeight, 1) == 0 || a_nUsedWidth < 1 ||
        a_nUsedHeight < 1 || a_nUsedWidth > a_nWidth || a_nUsedHeight > a_nHeight) {
        return nullptr;
    }
    uint8_t* l_pOut = new (std::nothrow) uint8_t[size_t(a_nUsedWidth) * size_t(a_nUsedHeight) * 4];
    if (l_pOut == nullptr) {
        return nullptr;
    }
    // Wraps at the full image size, not the used size. With 64 columns, column 63 compares with
    // column 0, so tiles join; with 65 columns of which 64 are used, it compares with the real
    // column 64.
    const auto Height = [&](int32_t x, int32_t y) {
        return static_cast<float>(a_pHeights[size_t(y % a_nHeight) * size_t(a_nWidth) + size_t(x % a_nWidth)]) /
               255.0f;
    };
    // The scaling comes from a module's texture info: one that is not a number gives a flat map,
    // and the slopes are squared in double so that a huge one cannot overflow to a normal of
    // infinities (whose bytes would be undefined).
    const double l_fScaling = std::isfinite(a_fScaling) ? static_cast<double>(a_fScaling) : 0.0;
    for (int32_t i = 0; i < a_nUsedHeight; ++i) {
        for (int32_t j = 0; j < a_nUsedWidth; ++j) {
            const float l_fHere = Height(j, i);
            const double dx = l_fScaling * static_cast<double>(l_fHere - Height(j + 1, i));
            const double dy = l_fScaling * static_cast<double>(l_fHere - Height(j, i + 1));
            // The 1.0 under the root keeps the divisor at 1 or more, so flat ground gives n = 1
            // and bytes 255, 128, 128. With scaling 1, height 255 here and below and 0 to the
            // right, dx is 1, n is about 0.707 and the bytes are 217, 38, 128.
            const double n = 1.0 / std::sqrt(dx * dx + dy * dy + 1.0);
            uint8_t* l_pTexel = l_pOut + (size_t(i) * size_t(a_nUsedWidth) + size_t(j)) * 4;
            l_pTexel[0] = nmp::ToByte(static_cast<float>(n));
            l_pTexel[1] = nmp::ToByte(static_cast<float>(-dx * n));
            l_pTexel[2] = nmp::ToByte(static_cast<float>(dy * n));
            // Full alpha marks a normal of full length; DownsampleNormalMap uses this byte as the
            // texel's weight.
            l_pTexel[3] = 255;
        }
    }
    return l_pOut;
}

// Makes the next mipmap level by summing each 2x2 block of normals, weighted by alpha, and scaling
// the sum back to unit length. How much the sum had shortened goes into alpha, so the level after
// it weighs uneven areas less. The caller frees the result with delete[].
uint8_t* DownsampleNormalMap(const uint8_t* a_pNormals, int32_t a_nWidth, int32_t a_nHeight)
{
    if (a_pNormals == nullptr || ImageByteCount(a_nWidth, a_nHeight, 4) == 0) {
        return nullptr;
    }
    const int32_t l_nWidth = a_nWidth / 2 > 0 ? a_nWidth / 2 : 1;
    const int32_t l_nHeight = a_nHeight / 2 > 0 ? a_nHeight / 2 : 1;
    uint8_t* l_pOut = new (std::nothrow) uint8_t[size_t(l_nWidth) * size_t(l_nHeight) * 4];
    if (l_pOut == nullptr) {
        return nullptr;
    }
    for (int32_t i = 0; i < l_nHeight; ++i) {
        for (int32_t j = 0; j < l_nWidth; ++j) {
            Vector l_sum{0.0f, 0.0f, 0.0f};
            for (int32_t k = 0; k < 4; ++k) {
                // k runs through the block as row k / 2, column k % 2. The remainder matters once
                // a side is 1: in an 8x1 image row 1 wraps to row 0, which then counts twice.
                const int32_t y = (2 * i + k / 2) % a_nHeight;
                const int32_t x = (2 * j + k % 2) % a_nWidth;
                const uint8_t* l_pTexel = a_pNormals + (size_t(y) * size_t(a_nWidth) + size_t(x)) * 4;
                const float a = static_cast<float>(l_pTexel[3]) / 255.0f;
                l_sum.x += a * (static_cast<float>(l_pTexel[2]) * (1.0f / 127.0f) - 1.0f);
                l_sum.y += a * (static_cast<float>(l_pTexel[1]) * (1.0f / 127.0f) - 1.0f);
                l_sum.z += a * (static_cast<float>(l_pTexel[0]) * (1.0f / 127.0f) - 1.0f);
            }
            const float L = std::sqrt(l_sum.x * l_sum.x + l_sum.y * l_sum.y + l_sum.z * l_sum.z);
            // Opposite normals can cancel to length zero; the straight-up normal then avoids a
            // division by zero.
            const Vector l_normal = L > 0.0f ? Vector{l_sum.x / L, l_sum.y / L, l_sum.z / L} : Vector{0.0f, 0.0f, 1.0f};
            uint8_t* l_pOutTexel = l_pOut + (size_t(i) * size_t(l_nWidth) + size_t(j)) * 4;
            l_pOutTexel[2] = nmp::ToByte(l_normal.x);
            l_pOutTexel[1] = nmp::ToByte(l_normal.y);
            l_pOutTexel[0] = nmp::ToByte(l_normal.z);
            // Byte 255 decodes to slightly more than 1, so four flat texels give L / 4 of about
            // 1.008. Without the limit, alpha would come to 257 and wrap to 1.
            const float l_fLength = L / 4.0f < 1.0f ? L / 4.0f : 1.0f;
            l_pOutTexel[3] = static_cast<uint8_t>(static_cast<int32_t>(255.0f * l_fLength));
        }
    }
    return l_pOut;
}

// Fills the texture currently bound to GL_TEXTURE_2D with the given normals and every smaller
// level down to 1x1. The base image stays the caller's to free.
void UploadNormalMap(const uint8_t* a_pNormals, int32_t a_nWidth, int32_t a_nHeight)
{
    if (a_pNormals == nullptr || ImageByteCount(a_nWidth, a_nHeight, 4) == 0) {
        return;
    }
    nmp::TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // This filter needs the whole mipmap chain; a texture with levels missing counts as incomplete
    // in OpenGL.
    nmp::TexParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    nmp::TexImage(GL_TEXTURE_2D, 0, GL_RGBA8, a_nWidth, a_nHeight, GL_BGRA_EXT, a_pNormals);
    const uint8_t* l_pLevel = a_pNormals;
    int32_t w = a_nWidth, h = a_nHeight;
    // Goes on until both sides are 1: 8x2 is followed by 4x1, 2x1 and 1x1.
    for (GLint l_nLevel = 1; w > 1 || h > 1; ++l_nLevel) {
        uint8_t* l_pNext = DownsampleNormalMap(l_pLevel, w, h);
        // The former level can go only after the next has been built from it, and the caller's
        // base image must not be freed here.
        if (l_pLevel != a_pNormals) {
            delete[] l_pLevel;
        }
        l_pLevel = l_pNext;
        if (l_pLevel == nullptr) {
            return;
        }
        // Must halve exactly as DownsampleNormalMap does, since w and h describe the buffer it
        // returned.
        w = w / 2 > 0 ? w / 2 : 1;
        h = h / 2 > 0 ? h / 2 : 1;
        nmp::TexImage(GL_TEXTURE_2D, l_nLevel, GL_RGBA8, w, h, GL_BGRA_EXT, l_pLevel);
    }
    if (l_pLevel != a_pNormals) {
        delete[] l_pLevel;
    }
}

// Returns false, with nothing uploaded, when a side is unusable or no normal map could be built.
bool UploadBumpMap(const uint8_t* a_pHeights, float a_fScaling, int32_t a_nTileWidth, int32_t a_nTileHeight)
{
    const int32_t l_nWidth = nmp::UsableSide(a_nTileWidth);
    const int32_t l_nHeight = nmp::UsableSide(a_nTileHeight);
    if (l_nWidth == 0 || l_nHeight == 0) {
        return false;
    }
    // Passes the full tile size as well as the usable one, because the tile width is the row
    // stride of the heights: a 65x64 tile is still read 65 bytes per row.
    uint8_t* l_pNormals = BuildNormalMap(a_pHeights, a_nTileWidth, a_nTileHeight, l_nWidth, l_nHeight, a_fScaling);
    if (l_pNormals == nullptr) {
        return false;
    }
    UploadNormalMap(l_pNormals, l_nWidth, l_nHeight);
    delete[] l_pNormals;
    return true;
}

// Gives the unit direction through the centre of one texel of a cube face. A null pointer or a
// size below 1 leaves the output untouched.
void CubeFaceDirection(int32_t a_nFace, int32_t a_nSize, int32_t a_nColumn, int32_t a_nRow, Vector* r_pDirection)
{
    if (r_pDirection == nullptr || a_nSize < 1) {
        return;
    }
    const float l_fSize = static_cast<float>(a_nSize);
    // The half steps to the texel centre: with size 2, columns 0 and 1 give -0.5 and 0.5.
    const float s = (static_cast<float>(a_nColumn) + 0.5f) / l_fSize * 2.0f - 1.0f;
    const float t = (static_cast<float>(a_nRow) + 0.5f) / l_fSize * 2.0f - 1.0f;
    Vector l_direction{0.0f, 0.0f, 0.0f};
    // Faces 0 to 5 are +X, -X, +Y, -Y, +Z and -Z, the order of OpenGL's face targets; any other
    // number is treated as -Z.
    switch (a_nFace) {
    case 0:
        l_direction = Vector{1.0f, -t, -s};
        break;
    case 1:
        l_direction = Vector{-1.0f, -t, s};
        break;
    case 2:
        l_direction = Vector{s, 1.0f, t};
        break;
    case 3:
        l_direction = Vector{s, -1.0f, -t};
        break;
    case 4:
        l_direction = Vector{s, -t, 1.0f};
        break;
    default:
        l_direction = Vector{-s, -t, -1.0f};
        break;
    }
    *r_pDirection = NormalizeVector(l_direction);
}

// Writes all six faces into the cube map bound on the active unit. Rows are packed without
// padding, so the caller must have set the unpack alignment to 1.
void BuildNormalisationCubeFaces(int32_t a_nSize)
{
    const uint64_t l_nBytes = ImageByteCount(a_nSize, a_nSize, 3);
    if (l_nBytes == 0) {
        return;
    }
    nmp::TexParameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    nmp::TexParameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    nmp::TexParameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    nmp::TexParameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // One buffer serves all the faces, since glTexImage2D has read the data by the time it
    // returns.
    uint8_t* l_pFace = new (std::nothrow) uint8_t[static_cast<size_t>(l_nBytes)];
    if (l_pFace == nullptr) {
        return;
    }
    for (int32_t f = 0; f < 6; ++f) {
        for (int32_t i = 0; i < a_nSize; ++i) {
            for (int32_t j = 0; j < a_nSize; ++j) {
                Vector l_direction;
                CubeFaceDirection(f, a_nSize, j, i, &l_direction);
                uint8_t* l_pTexel = l_pFace + (size_t(i) * size_t(a_nSize) + size_t(j)) * 3;
                l_pTexel[0] = nmp::ToByte(l_direction.x);
                l_pTexel[1] = nmp::ToByte(l_direction.y);
                l_pTexel[2] = nmp::ToByte(l_direction.z);
            }
        }
        // The six face targets are consecutive values, so adding f selects the face: 4 gives +Z.
        nmp::TexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(f), 0, GL_RGB8, a_nSize, a_nSize, GL_RGB, l_pFace);
    }
    delete[] l_pFace;
}

// Sets this texture up as a generated cube map and uploads its faces through unit 1, leaving unit
// 0 active at the end.
void CLumTextureBasic::BuildNormalisationCubeMap()
{
    constexpr int32_t kSide = 256;
    // Built again from nothing: names of an earlier build go first.
    Unload();
    m_nRequestedLevel = 0;
    m_nDownsampleMax = 0;
    m_nDownsampleMin = 0;
    m_bNormalisationCube = true;
    m_nBytesPerPixel = 3;
    m_nCompressedSize = 0;
    m_bMipmap = true;
    m_bFilter = true;
    m_bCube = true;
    m_nNumX = 1;
    m_nNumY = 1;
    m_nWidth = kSide;
    // The six faces count as one stacked strip, 256 wide and 1536 high.
    m_nHeight = kSide * 6;
    int32_t l_nName = 0;
    // Without a free name it returns before the texture is marked as loaded.
    if (!FindFreeTextureNames(1, &l_nName)) {
        return;
    }
    m_pGLNames = new int32_t[1]{l_nName};
    m_nCurrentGLName = l_nName;
    // Loaded: its image is these faces, there is nothing to read.
    m_bLoaded = true;
    m_bMissing = false;
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    if (r_gl.glEnable != nullptr) {
        r_gl.glEnable(GL_NORMALIZE);
    }
    nmp::ActiveTexture(GL_TEXTURE1_ARB);
    // Must come before the faces are built, because they go to whatever cube map is bound.
    BindTextureName(l_nName, true);
    if (r_gl.glPixelStorei != nullptr) {
        r_gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    BuildNormalisationCubeFaces(kSide);
    // Switches the cube-map target off in the tracked state as well.
    BindTextureName(0, false);
    nmp::ActiveTexture(GL_TEXTURE0_ARB);
}

// Returns the shared normalisation cube map, making it on first use. Null means that cube maps are
// unsupported or the texture could not be created.
CLumTextureBasic* GetNormalisationCubeMap()
{
    CLumTextureBasic* l_pCube = FindTexture("NormCubeMap", "NormCubeMap");
    if (l_pCube != nullptr && l_pCube->m_bNormalisationCube) {
        return l_pCube;
    }
    if (!HasCubeMap()) {
        return nullptr;
    }
    CLumTexture* l_pMade = FindOrCreateTexture("NormCubeMap", nullptr, nullptr);
    l_pCube = l_pMade != nullptr ? l_pMade->Basic() : nullptr;
    if (l_pCube == nullptr) {
        return nullptr;
    }
    // Both flags are set before Load so that it already finds them, and the first is what the
    // lookup above tests on later calls.
    l_pCube->m_bNormalisationCube = true;
    l_pCube->m_bCube = true;
    l_pCube->Load();
    return l_pCube;
}
