// Feeds arbitrary bytes to the engine's default image readers as a file in a scratch installation
// folder, then runs the pixel operations of texture loading and controllers on whatever image a
// reader accepts: no crash and no read or write outside any buffer. Every input is also read as the
// texture-info text of a texture (its keywords, lists in their three forms, raw blocks).
//
// The first byte picks the file (mod 5): 0 targa, 1 JPEG, 2 compressed, 3 packed, 4 paletted; the
// rest is its content. The same file is then loaded and uploaded as a texture, without a GL context
// but with every capability claimed, so that the whole load and upload path runs on it (GL calls
// themselves are left out); the first byte divided by 5 picks the texture's options (bit 0 cube,
// 1 bump map, 2 tiles, 3 downsampling, 4 no mipmap, 5 gamma). Seeds (made with the fixture writers) are in fuzz/corpus/engineimage:
//   mkdir -p build-fuzz/corpus-engineimage
//   build-fuzz/fuzz/engineimage_fuzz -max_total_time=300 build-fuzz/corpus-engineimage fuzz/corpus/engineimage
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "lumarin/enginehooks.h"
#include "lumarin/glcaps.h"
#include "lumarin/imageloaders.h"
#include "lumarin/imageops.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/texture.h"
#include "platform/gldispatch.h"
#include "platform/path.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::TouchBytes;

std::string& ScratchFolder()
{
    static std::string s_sFolder;
    if (s_sFolder.empty()) {
        char l_aTemplate[] = "/tmp/engineimage_fuzz_XXXXXX";
        if (mkdtemp(l_aTemplate) == nullptr) {
            std::abort();
        }
        s_sFolder = l_aTemplate;
        // Every input's file is removed after it ran, so only the empty folder is left to go.
        std::atexit([] { rmdir(ScratchFolder().c_str()); });
        qdv::path::SetInstallFolder(s_sFolder);
        SetLumErrorLogPath("/dev/null");
    }
    return s_sFolder;
}

// libjpeg decodes a frame of any size its header claims, slowly; the reader's own cap is far above
// what a fuzzing run can afford per input, so frames above 4 million pixels are left out here.
bool ClaimsHugeJpeg(const uint8_t* a_pData, size_t a_nSize)
{
    for (size_t i = 0; i + 8 < a_nSize; ++i) {
        if (a_pData[i] == 0xFF && a_pData[i + 1] >= 0xC0 && a_pData[i + 1] <= 0xCF && a_pData[i + 1] != 0xC4 &&
            a_pData[i + 1] != 0xC8 && a_pData[i + 1] != 0xCC) {
            const uint64_t l_nHeight = (uint64_t(a_pData[i + 5]) << 8) | a_pData[i + 6];
            const uint64_t l_nWidth = (uint64_t(a_pData[i + 7]) << 8) | a_pData[i + 8];
            if (l_nWidth * l_nHeight > (uint64_t{1} << 22)) {
                return true;
            }
        }
    }
    return false;
}

void TouchOwned(uint8_t* a_pBuffer, uint64_t a_nCount)
{
    std::unique_ptr<uint8_t[]> l_pOwned(a_pBuffer);
    if (a_pBuffer != nullptr) {
        TouchBytes(a_pBuffer, a_nCount);
    }
}

// The operations a texture applies to an uncompressed image it loaded.
void RunOperations(uint8_t* a_pPixels, int w, int h, int b)
{
    const uint64_t l_nBytes = ImageByteCount(w, h, b);
    TouchBytes(a_pPixels, l_nBytes);
    FlipRows(a_pPixels, w, h, b);
    SwapRedBlue(a_pPixels, w, h, b);
    qdv::fuzz::g_nSink = static_cast<uint8_t>(MeanAlpha(a_pPixels, w, h, b) * 255.0f);
    ApplyGamma(w, h, b, a_pPixels, 2.2f);
    const float l_aColour[3] = {0.25f, 0.5f, 1.0f};
    FlattenAlpha(a_pPixels, w, h, b, l_aColour);
    TouchOwned(HalveImage(w, h, b, a_pPixels), ImageByteCount(w / 2, h / 2, b));
    TouchOwned(CopyRect(a_pPixels, w, h, b, w / 2, h / 3, (w + 1) / 2, h / 2), ImageByteCount((w + 1) / 2, h / 2, b));
    if (b == 4) {
        TouchOwned(AverageBlocks(w, h, a_pPixels, 2), ImageByteCount(w / 2, h / 2, 4));
    }
    // The slower filters only on images of modest size.
    if (l_nBytes <= (uint64_t{1} << 16)) {
        Blur(a_pPixels, w, h, b);
        const int l_nNewWidth = w / 3 + 1, l_nNewHeight = h * 2 / 3 + 1;
        TouchOwned(ResampleImage(a_pPixels, w, h, b, l_nNewWidth, l_nNewHeight),
                   ImageByteCount(l_nNewWidth, l_nNewHeight, b));
        if (b == 1 && w == h) {
            const uint8_t* l_apOctaves[1] = {a_pPixels};
            qdv::fuzz::g_nSink = SampleOctaves(l_apOctaves, 0.3f, -0.7f, w, 1, 1.0f);
        }
    }
}

// The bytes as the texture-info text of a texture, then line by line on the same texture.
void RunTextureInfo(const uint8_t* a_pData, size_t a_nSize)
{
    const std::string l_sPath = ScratchFolder() + "/info.txi";
    std::FILE* l_pFile = std::fopen(l_sPath.c_str(), "wb");
    if (l_pFile == nullptr || std::fwrite(a_pData, 1, a_nSize, l_pFile) != a_nSize || std::fclose(l_pFile) != 0) {
        std::abort();
    }
    CLumTexture* l_pHandle = GetTexture("info", nullptr);
    if (l_pHandle == nullptr) {
        std::abort();
    }
    const std::string l_sText(reinterpret_cast<const char*>(a_pData), a_nSize);
    size_t l_nStart = 0;
    while (l_nStart < l_sText.size()) {
        const size_t l_nEnd = std::min(l_sText.find('\n', l_nStart), l_sText.size());
        ApplyTextureInfoLine(l_pHandle, l_sText.substr(l_nStart, l_nEnd - l_nStart).c_str());
        l_nStart = l_nEnd + 1;
    }
    if (CLumFontInfo* l_pInfo = l_pHandle->GetFontInfo()) {
        TouchBytes(reinterpret_cast<const uint8_t*>(l_pInfo->upperleftcoords.Data()),
                   uint64_t(l_pInfo->upperleftcoords.Num()) * sizeof(Vector));
        TouchBytes(reinterpret_cast<const uint8_t*>(l_pInfo->dbmapping.Data()),
                   uint64_t(l_pInfo->dbmapping.Num()) * sizeof(int32_t));
    }
    l_pHandle->Bind(0);
    CLumTexture::Release(l_pHandle);
    std::remove(l_sPath.c_str());
    // The last handle takes its basic texture along: nothing may stay registered.
    if (GetTextureRegistry().Num() != 0) {
        std::abort();
    }
}

// Every capability the texture paths ask for, claimed once; no driver entry is filled, so no GL call
// is made. One palette layer of the table comes from a palette image of our own.
void PrepareTextureRun()
{
    static bool s_bDone = false;
    if (s_bDone) {
        return;
    }
    s_bDone = true;
    qdv::gl::Dispatch l_fake;
    l_fake.glGetString = [](GLenum) -> const GLubyte* {
        return reinterpret_cast<const GLubyte*>(
            "GL_EXT_bgra GL_ARB_multitexture GL_NV_register_combiners GL_EXT_texture_cube_map GL_NV_vertex_program "
            "GL_ARB_texture_compression GL_EXT_texture_compression_s3tc");
    };
    qdv::gl::SetActiveDispatch(&l_fake);
    DetectGLExtensions();
    qdv::gl::SetActiveDispatch(nullptr);
    std::string l_palette(18, '\0');
    l_palette[2] = 2;
    l_palette[12] = 0;
    l_palette[13] = 1;
    l_palette[14] = 0;
    l_palette[15] = 1;
    l_palette[16] = 32;
    l_palette.append(size_t(256) * 256 * 4, '\x40');
    const std::string l_sPath = ScratchFolder() + "/fuzzpal.tga";
    std::FILE* l_pFile = std::fopen(l_sPath.c_str(), "wb");
    if (l_pFile == nullptr || std::fwrite(l_palette.data(), 1, l_palette.size(), l_pFile) != l_palette.size() ||
        std::fclose(l_pFile) != 0 || LoadPaletteLayer(0, "fuzzpal") != 0) {
        std::abort();
    }
    std::remove(l_sPath.c_str());
}

// The image file "img" as a texture: read, made ready and uploaded with the options of the bits.
void RunTextureLoad(int a_nOptions, bool a_bPaletted)
{
    PrepareTextureRun();
    CLumTexture* l_pHandle = GetTexture("imgtexture", "img");
    if (l_pHandle == nullptr) {
        std::abort();
    }
    static const char* const s_aOptions[6] = {"cube 1", "isbumpmap 1", "numx 2", "downsamplemin 2", "mipmap 0",
                                              "gamma 2.2"};
    for (int i = 0; i < 6; ++i) {
        if ((a_nOptions >> i) & 1) {
            ApplyTextureInfoLine(l_pHandle, s_aOptions[i]);
        }
    }
    if ((a_nOptions >> 2) & 1) {
        ApplyTextureInfoLine(l_pHandle, "numy 3");
    }
    if (a_bPaletted) {
        // Row 0 is in the table, row 300 is not: layers that select it refuse the image.
        const int32_t l_aRows[2] = {0, (a_nOptions & 1) != 0 ? 300 : 0};
        ApplyPaletteSelection(l_pHandle, "img", l_aRows, 2);
    }
    CLumTextureBasic* l_pBasic = l_pHandle->Basic();
    l_pBasic->Load();
    l_pBasic->Unload();
    CLumTexture::Release(l_pHandle);
    if (GetTextureRegistry().Num() != 0) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize < 1 || a_nSize > (1u << 20)) {
        return 0;
    }
    static const char* const s_aExtensions[5] = {".tga", ".jpg", ".dds", ".4pc", ".plt"};
    const int l_nKind = a_pData[0] % 5;
    if (l_nKind == 1 && ClaimsHugeJpeg(a_pData + 1, a_nSize - 1)) {
        return 0;
    }
    const std::string l_sPath = ScratchFolder() + "/img" + s_aExtensions[l_nKind];
    std::FILE* l_pFile = std::fopen(l_sPath.c_str(), "wb");
    if (l_pFile == nullptr || std::fwrite(a_pData + 1, 1, a_nSize - 1, l_pFile) != a_nSize - 1 ||
        std::fclose(l_pFile) != 0) {
        std::abort();
    }
    int w = 0, h = 0, b = 0, l_nValue = 0, l_nFormat = 0;
    uint8_t l_nDepth = 0;
    switch (l_nKind) {
        case 0:
        case 1: {
            DefaultGetImageInfo("img", &w, &h, &b);
            std::unique_ptr<uint8_t[]> l_pPixels(static_cast<uint8_t*>(DefaultLoadImage("img", &w, &h, &b)));
            if (l_pPixels != nullptr) {
                RunOperations(l_pPixels.get(), w, h, b);
            }
            break;
        }
        case 2: {
            DefaultGetCompressedImageInfo("img", &w, &h, &l_nDepth, &l_nValue, &l_nFormat);
            std::unique_ptr<uint8_t[]> l_pChain(
                static_cast<uint8_t*>(DefaultLoadCompressedImage("img", &w, &h, &l_nDepth, &l_nValue, &l_nFormat)));
            if (l_pChain != nullptr) {
                TouchBytes(l_pChain.get(), CompressedChainSize(w, h, l_nDepth));
                TouchOwned(ExtractCompressedLevels(w, h, l_nDepth, l_pChain.get(), 1),
                           CompressedChainSize(w, h, l_nDepth) - CompressedLevelSize(w, h, l_nDepth));
            }
            break;
        }
        case 3: {
            DefaultGetPackedImageInfo("img", &w, &h, &l_nValue, &l_nFormat);
            std::unique_ptr<uint8_t[]> l_pPixels(
                static_cast<uint8_t*>(DefaultLoadPackedImage("img", &w, &h, &l_nValue, &l_nFormat)));
            if (l_pPixels != nullptr) {
                RunOperations(l_pPixels.get(), w, h, 2);
            }
            break;
        }
        default: {
            std::unique_ptr<uint8_t[]> l_pIndex(
                static_cast<uint8_t*>(DefaultLoadPalettedImage("img", &w, &h, &l_nValue)));
            if (l_pIndex != nullptr) {
                // A table of two rows and selections that reach past it: both must be safe.
                static const std::vector<uint8_t> s_table(2 * 1024, 0x5A);
                const int l_aRows[kMaxPaletteLayers] = {
                    0, 1, 1, 0, 1, 0, 0, 1, 1, 1, 0, 0, 1, 0, static_cast<int>(l_nValue & 3)};
                TouchOwned(ApplyPalette(l_pIndex.get(), w, h, s_table.data(), 2, l_aRows, (l_nValue >> 2) & 15),
                           ImageByteCount(w, h, 4));
            }
            break;
        }
    }
    if (l_nKind != 1 || a_nSize < (1u << 16)) {
        RunTextureLoad(a_pData[0] / 5, l_nKind == 4);
    }
    std::remove(l_sPath.c_str());
    RunTextureInfo(a_pData, a_nSize);
    return 0;
}
