/*
 * Runs the engine's default image readers on small files written into a temporary installation
 * folder. The fixture puts the global hook table and the error log path into a known state before
 * a test and restores both afterwards. Load and Describe hide the four readers and their describe
 * entries behind one call chosen by Kind, so that one table of cases can run across formats. The
 * tests cover the hook table and the order in which file kinds are tried, then pixel layout, name
 * rules and header values, and last damaged files. Readers return new[] buffers, which the tests
 * take over and free.
 */
#include "lumarin/imageloaders.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "lumarin/enginehooks.h"
#include "lumarin/glcaps.h"
#include "lumarin/imageops.h"
#include "lumarin/lumerrorlog.h"
#include "testsupport/bytes.h"
#include "testsupport/glrecorder.h"
#include "testsupport/imagewriters.h"
#include "testsupport/tempinstall.h"

namespace imageloaders_test {

using Bytes = std::vector<uint8_t>;
using qdv::test::CompressedImage;
using qdv::test::JpegImage;
using qdv::test::PackedImage;
using qdv::test::PalettedImage;
using qdv::test::TargaImage;

// Hooks and log path are process-wide, so they are saved in SetUp and put back in TearDown;
// otherwise a test would pass its settings on to the next one in the same process.
class ImageLoaders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The save has to come before the reset, or TearDown would restore the fresh table instead
        // of the one found here.
        m_savedHooks = g_engineHooks;
        g_engineHooks = EngineHooks();
        m_sSavedLog = GetLumErrorLogPath();
        // Refusals are logged from here on into the temporary folder, where the last test reads
        // them back.
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
    }
    void TearDown() override
    {
        // TearDown runs before the members are destroyed, so the log path stops pointing into
        // m_install while that object still exists.
        SetLumErrorLogPath(m_sSavedLog);
        g_engineHooks = m_savedHooks;
    }
    void Write(const std::string& a_sName, const std::string& a_bytes)
    {
        // A fatal assertion in a helper returns from the helper only: the test is marked as
        // failed, but its body goes on.
        ASSERT_TRUE(m_install.WriteFile(a_sName, a_bytes));
    }

    qdv::test::TempInstall m_install;
    EngineHooks m_savedHooks;
    std::string m_sSavedLog;
};

// What a reader gave; the buffer is freed as the engine frees the default readers' buffers.
struct Image {
    Bytes m_pixels;
    int m_nWidth = 0, m_nHeight = 0, m_nBytesPerPixel = 0;
    bool m_bLoaded = false;
};

// The order matters: the last test uses the enumerator's value as an index into its list of file
// extensions.
enum class Kind { Targa, Compressed, Packed, Paletted };

// Calls the reader of the kind, works out how many bytes its buffer must hold from the sizes it
// reported, and copies them out. On a refusal m_bLoaded stays false and m_pixels empty.
Image Load(Kind a_eKind, const char* a_pName)
{
    Image l_image;
    void* l_pData = nullptr;
    uint64_t l_nBytes = 0;
    int l_nValue = 0, l_nFormat = 0;
    uint8_t l_nDepth = 0;
    switch (a_eKind) {
        case Kind::Targa:
            l_pData = DefaultLoadImage(a_pName, &l_image.m_nWidth, &l_image.m_nHeight, &l_image.m_nBytesPerPixel);
            // The first factor is widened, so the whole product is computed in 64 bits.
            l_nBytes = uint64_t(l_image.m_nWidth) * l_image.m_nHeight * l_image.m_nBytesPerPixel;
            break;
        case Kind::Compressed:
            l_pData = DefaultLoadCompressedImage(a_pName, &l_image.m_nWidth, &l_image.m_nHeight, &l_nDepth, &l_nValue,
                                                 &l_nFormat);
            l_image.m_nBytesPerPixel = l_nDepth;
            // This is the size computed from the dimensions, not the one in the file. A 5x2 image
            // at 3 bytes per pixel gives 16 + 8 + 8 = 32 bytes even when its stored top level is
            // shorter, so the reader has to hand out a buffer of the full size.
            l_nBytes = CompressedChainSize(l_image.m_nWidth, l_image.m_nHeight, l_nDepth);
            break;
        case Kind::Packed:
            l_pData = DefaultLoadPackedImage(a_pName, &l_image.m_nWidth, &l_image.m_nHeight, &l_nValue, &l_nFormat);
            // The packed and paletted readers report no pixel size; both formats hold two bytes
            // per pixel.
            l_image.m_nBytesPerPixel = 2;
            l_nBytes = uint64_t(l_image.m_nWidth) * l_image.m_nHeight * 2;
            break;
        case Kind::Paletted:
            l_pData = DefaultLoadPalettedImage(a_pName, &l_image.m_nWidth, &l_image.m_nHeight, &l_nValue);
            l_image.m_nBytesPerPixel = 2;
            l_nBytes = uint64_t(l_image.m_nWidth) * l_image.m_nHeight * 2;
            break;
    }
    // Ownership is taken before the copy, so the buffer is freed on return whether or not the copy
    // throws. A null pointer is fine here, as unique_ptr then deletes nothing.
    std::unique_ptr<uint8_t[]> l_pOwned(static_cast<uint8_t*>(l_pData));
    l_image.m_bLoaded = l_pData != nullptr;
    if (l_pData != nullptr) {
        l_image.m_pixels.assign(l_pOwned.get(), l_pOwned.get() + l_nBytes);
    }
    return l_image;
}

// The describe entry of the kind (paletted images have none): 1 or 0.
int Describe(Kind a_eKind, const char* a_pName)
{
    // The values are received only to satisfy the signatures; callers learn just whether the entry
    // accepted the file.
    int w = 0, h = 0, a = 0, b = 0;
    uint8_t l_nDepth = 0;
    switch (a_eKind) {
        case Kind::Targa:
            return DefaultGetImageInfo(a_pName, &w, &h, &a);
        case Kind::Compressed:
            return DefaultGetCompressedImageInfo(a_pName, &w, &h, &l_nDepth, &a, &b);
        case Kind::Packed:
            return DefaultGetPackedImageInfo(a_pName, &w, &h, &a, &b);
        case Kind::Paletted:
            break;
    }
    // Only the paletted kind gets here, and a full load stands in for the describe entry it lacks.
    return Load(a_eKind, a_pName).m_bLoaded ? 1 : 0;
}

// RGBA texels 0, 1, 2 … in every byte.
Bytes Ramp(size_t a_nCount)
{
    Bytes l_bytes(a_nCount);
    for (size_t i = 0; i < a_nCount; ++i) {
        // Byte i is (7i + 3) mod 256: 3, 10, 17 and so on, wrapping at i = 37, where 262 is stored
        // as 6. As 7 is odd, no value repeats within 256 bytes, so a shifted or swapped block of
        // the 40 bytes used below is likely to show.
        l_bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    return l_bytes;
}

TEST_F(ImageLoaders, TheEnginesReadersServeTheTableUntilAHostReplacesThem)
{
    // A newly built table is checked, not g_engineHooks, so the result does not depend on what
    // SetUp assigned. The null free hooks go with the default loaders, whose buffers the engine
    // deletes itself.
    const EngineHooks l_defaults;
    EXPECT_EQ(l_defaults.LoadTexture, &DefaultLoadImage);
    EXPECT_EQ(l_defaults.GetTextureInfo, &DefaultGetImageInfo);
    EXPECT_EQ(l_defaults.LoadCompressedTexture, &DefaultLoadCompressedImage);
    EXPECT_EQ(l_defaults.GetCompressedTextureInfo, &DefaultGetCompressedImageInfo);
    EXPECT_EQ(l_defaults.Load16BitTexture, &DefaultLoadPackedImage);
    EXPECT_EQ(l_defaults.Get16BitTextureInfo, &DefaultGetPackedImageInfo);
    EXPECT_EQ(l_defaults.LoadLayeredTexture, &DefaultLoadPalettedImage);
    EXPECT_EQ(l_defaults.FreeTexture, nullptr);
    EXPECT_EQ(l_defaults.FreeLayeredTexture, nullptr);
    EXPECT_EQ(l_defaults.LoadResource, nullptr);

    // Without a host the engine's loader finds the files in the installation folder in its order,
    // and deletes what the readers gave.
    Write("stone.tga", TargaImage(1, 1, 3, {10, 20, 30}));
    Write("stone.4pc", PackedImage(1, 1, 0, 0, {0x1234}));
    // The three files share the base name and differ in bytes per pixel (3, 2 and 4), so the size
    // reported below tells which one was picked.
    Write("stone.dds", CompressedImage(4, 4, 4, Bytes(64, 200), 1.0f));
    // Compressed images are asked for only where the driver takes them.
    ResetGLCapabilities();
    {
        qdv::test::GLRecorder l_recorder;
        // Detection reads this extension string through the recorder. The capabilities it stores
        // outlive the recorder's scope and are used by the loop below, hence the reset at the end
        // of the test.
        l_recorder.SetString(GL_EXTENSIONS, "GL_ARB_texture_compression GL_EXT_texture_compression_s3tc");
        DetectGLExtensions();
    }
    struct Case {
        bool m_bCompressedAllowed;
        int m_nBytesPerPixel, m_bCompressed;
    };
    // With compression allowed the .dds wins. Without it the .4pc at 2 bytes per pixel is taken
    // ahead of the .tga at 3, which fixes the order of the two uncompressed kinds.
    for (const Case& c : {Case{true, 4, 1}, Case{false, 2, 0}}) {
        EngineLoadedTexture l_texture;
        ASSERT_TRUE(EngineLoadAnyTexture("stone", c.m_bCompressedAllowed, l_texture));
        EXPECT_EQ(l_texture.m_nBytesPerPixel, c.m_nBytesPerPixel);
        EXPECT_EQ(l_texture.m_bCompressed, c.m_bCompressed);
        // A buffer that is not loader-owned is the engine's to delete; freeing also clears the
        // pointer, so the texture keeps no dangling address.
        EXPECT_FALSE(l_texture.m_bLoaderOwned);
        EngineFreeLoadedTexture(l_texture);
        EXPECT_EQ(l_texture.m_pPixels, nullptr);
    }
    ResetGLCapabilities();
}

TEST_F(ImageLoaders, TargaAndJpegComeBackRedGreenBlueBottomRowFirst)
{
    Write("grey.tga", TargaImage(2, 1, 1, {5, 6}));
    Write("rgb.tga", TargaImage(2, 1, 3, {1, 2, 3, 4, 5, 6}));
    // The upper-case file name is deliberate: the case below asks for "named" in lower case.
    Write("Named.TGA", TargaImage(1, 1, 4, {1, 2, 3, 4}));
    // Tone steps far apart, so the codec's rounding cannot blur which is which.
    Write("sky.jpg", JpegImage(2, 2, 1, {0, 80, 160, 240}));
    struct Case {
        const char* m_pName;
        int m_nWidth, m_nHeight, m_nBytesPerPixel;
        Bytes m_pixels;
    };
    const Case l_aCases[] = {
        {"grey", 2, 1, 1, {5, 6}},
        {"rgb", 2, 1, 3, {1, 2, 3, 4, 5, 6}},
        {"rgb.tga", 2, 1, 3, {1, 2, 3, 4, 5, 6}},  // the name as it is first
        {"named", 1, 1, 4, {1, 2, 3, 4}},          // case-blind on the file system
        {"sky", 2, 2, 1, {0, 80, 160, 240}},       // no targa: the JPEG, flipped back
    };
    // Each name goes through both the loader and the describe entry, which must agree on width,
    // height and bytes per pixel.
    for (const Case& c : l_aCases) {
        const Image l_image = Load(Kind::Targa, c.m_pName);
        ASSERT_TRUE(l_image.m_bLoaded) << c.m_pName;
        EXPECT_EQ(l_image.m_nWidth, c.m_nWidth) << c.m_pName;
        EXPECT_EQ(l_image.m_nHeight, c.m_nHeight) << c.m_pName;
        EXPECT_EQ(l_image.m_nBytesPerPixel, c.m_nBytesPerPixel) << c.m_pName;
        // Fatal, because the loop below indexes both vectors by the expected size.
        ASSERT_EQ(l_image.m_pixels.size(), c.m_pixels.size()) << c.m_pName;
        for (size_t i = 0; i < c.m_pixels.size(); ++i) {
            // JPEG is lossy, so its tones may be off by a little. A tolerance of 3 is far below
            // the steps of 80 between them and still separates the rows.
            EXPECT_NEAR(l_image.m_pixels[i], c.m_pixels[i], 3) << c.m_pName << " byte " << i;
        }
        int w = -1, h = -1, b = -1;
        EXPECT_EQ(DefaultGetImageInfo(c.m_pName, &w, &h, &b), 1) << c.m_pName;
        // Packs three single digits into one number, so 2 x 1 at 3 bytes is 213 and one comparison
        // covers them.
        EXPECT_EQ(w * 100 + h * 10 + b, c.m_nWidth * 100 + c.m_nHeight * 10 + c.m_nBytesPerPixel) << c.m_pName;
    }
    int w = -1, h = -1, b = -1;
    EXPECT_EQ(DefaultGetImageInfo("none", &w, &h, &b), 0);
    // A missing file sets the outputs to zero; left untouched they would add up to -3.
    EXPECT_EQ(w + h + b, 0);
    EXPECT_FALSE(Load(Kind::Targa, "").m_bLoaded);
}

TEST_F(ImageLoaders, NamesFromContentNeverLeaveTheInstallationFolder)
{
    // Both targas really exist, so for the targa reader a refusal below comes from the form of the
    // name and not from a missing file.
    Write("sub/stone.tga", TargaImage(1, 1, 1, {1}));
    Write("stone.tga", TargaImage(1, 1, 1, {1}));
    // Climbs out of the folder and straight back in: for a root ending in /abc this is
    // ../abc/stone, which leads to the existing stone.tga. The name is refused although its target
    // lies inside.
    const std::string l_sUp = "../" + m_install.Root().substr(m_install.Root().rfind('/') + 1) + "/stone";
    for (Kind l_eKind : {Kind::Targa, Kind::Compressed, Kind::Packed, Kind::Paletted}) {
        for (const std::string& l_sName :
             {std::string("sub/stone"), std::string("sub\\stone"), l_sUp, m_install.Path("stone")}) {
            EXPECT_FALSE(Load(l_eKind, l_sName.c_str()).m_bLoaded) << l_sName;
        }
    }
    // The counterpart: the same file loads by its bare name.
    EXPECT_TRUE(Load(Kind::Targa, "stone").m_bLoaded);
    // Up to 255 characters with the extension.
    const std::string l_sLong(251, 'l');
    // 251 letters and the 4 characters of ".tga" make exactly 255, so this name sits on the limit.
    Write(l_sLong + ".tga", TargaImage(1, 1, 1, {1}));
    EXPECT_TRUE(Load(Kind::Targa, l_sLong.c_str()).m_bLoaded);
}

TEST_F(ImageLoaders, CompressedChainsAreReadWholeWithTheirHeaderValues)
{
    Write("tiny.dds", CompressedImage(1, 1, 4, {9, 9, 9, 9}, 0.75f));
    // The writer takes four bytes per texel whatever the stored format: 5 x 2 x 4 = 40.
    Write("strip", CompressedImage(5, 2, 3, Ramp(40), 0.5f));  // the name as it is first
    struct Case {
        const char* m_pName;
        int m_nWidth, m_nHeight, m_nBytesPerPixel, m_nTop;
        float m_fAlpha;
        size_t m_nChain;
    };
    // At 4 bytes per pixel a block takes 16 bytes, at 3 it takes 8. So 1x1 is one block of 16, and
    // 5x2 has a top level of two blocks (16) followed by 8 each for 2x1 and 1x1, 32 in all.
    for (const Case& c : {Case{"tiny", 1, 1, 4, 16, 0.75f, 16}, Case{"strip", 5, 2, 3, 16, 0.5f, 32}}) {
        int w = 0, h = 0, l_nTop = 0, l_nAlpha = 0;
        uint8_t l_nDepth = 0;
        // The reader is called directly because Load drops the top level's size and the alpha
        // value.
        std::unique_ptr<uint8_t[]> l_pChain(
            static_cast<uint8_t*>(DefaultLoadCompressedImage(c.m_pName, &w, &h, &l_nDepth, &l_nTop, &l_nAlpha)));
        ASSERT_NE(l_pChain, nullptr) << c.m_pName;
        EXPECT_EQ(w, c.m_nWidth);
        EXPECT_EQ(h, c.m_nHeight);
        EXPECT_EQ(l_nDepth, c.m_nBytesPerPixel);
        EXPECT_EQ(l_nTop, c.m_nTop);
        // The alpha value travels as the bit pattern of a float inside an int, so it is
        // reinterpreted, not converted. 0.75 and 0.5 are exact in binary, which allows an exact
        // comparison.
        EXPECT_EQ(std::bit_cast<float>(l_nAlpha), c.m_fAlpha);
        const std::string l_file = m_install.ReadFile(std::string(c.m_pName) + (c.m_nWidth == 1 ? ".dds" : ""));
        // The file is a 20-byte header followed by the chain.
        ASSERT_EQ(l_file.size(), 20 + c.m_nChain);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(l_pChain.get()), c.m_nChain), l_file.substr(20))
            << c.m_pName;
        // Clears what the load left behind, so the values checked next must come from the describe
        // entry itself.
        w = h = l_nTop = l_nAlpha = -5;
        EXPECT_EQ(DefaultGetCompressedImageInfo(c.m_pName, &w, &h, &l_nDepth, &l_nTop, &l_nAlpha), 1);
        EXPECT_EQ(std::bit_cast<float>(l_nAlpha), c.m_fAlpha);
        EXPECT_EQ(l_nTop, c.m_nTop);
    }
    int w = -5, h = -5, l_nTop = -5, l_nAlpha = 0;
    uint8_t l_nDepth = 7;
    EXPECT_EQ(DefaultGetCompressedImageInfo("none", &w, &h, &l_nDepth, &l_nTop, &l_nAlpha), 0);
    // Left untouched, the four would add up to -8.
    EXPECT_EQ(w + h + l_nTop + l_nDepth, 0);
    // A missing file reports an alpha of -1, not 0, which keeps it apart from an image whose alpha
    // value is 0.
    EXPECT_EQ(std::bit_cast<float>(l_nAlpha), -1.0f);

    // A top level shorter than its computed size: the smaller levels keep their places.
    std::string l_short = CompressedImage(5, 2, 3, Ramp(40), 0.5f);
    // Skips the 20 header bytes and the 16 of the top level, leaving the 16 bytes of the two
    // smaller levels.
    const std::string l_levels = l_short.substr(36);
    // Keeps the header and only the first 8-byte block of the top level; the size field at offset
    // 12 is then set to 8 to match.
    l_short = l_short.substr(0, 28) + l_levels;
    qdv::test::PutU32(l_short, 12, 8);
    Write("short.dds", l_short);
    const Image l_image = Load(Kind::Compressed, "short");
    ASSERT_TRUE(l_image.m_bLoaded);
    const std::string l_full = m_install.ReadFile("strip");
    // The 32-byte result must hold the stored block at 0, zeros at 8 where the second block is
    // absent, and the smaller levels at 16, where the computed sizes put them. Closing the gap
    // would move them to 8, and code that finds levels by computed size would read the wrong
    // bytes.
    EXPECT_EQ(Bytes(l_image.m_pixels.begin(), l_image.m_pixels.begin() + 8),
              Bytes(l_full.begin() + 20, l_full.begin() + 28));
    EXPECT_EQ(Bytes(l_image.m_pixels.begin() + 8, l_image.m_pixels.begin() + 16), Bytes(8, 0));
    EXPECT_EQ(Bytes(l_image.m_pixels.begin() + 16, l_image.m_pixels.end()), Bytes(l_levels.begin(), l_levels.end()));
}

TEST_F(ImageLoaders, PackedAndPalettedImagesGiveTheirHeaderWords)
{
    Write("moss.4pc", PackedImage(2, 1, 7, 3, {0x1234, 0xABCD}));
    int w = 0, h = 0, l_nValue = 0, l_nFormat = 0;
    std::unique_ptr<uint8_t[]> l_pPacked(
        static_cast<uint8_t*>(DefaultLoadPackedImage("moss", &w, &h, &l_nValue, &l_nFormat)));
    ASSERT_NE(l_pPacked, nullptr);
    // The 16-bit pixels come back with their low byte first, so 0x1234 is 34 12 in memory.
    EXPECT_EQ(Bytes(l_pPacked.get(), l_pPacked.get() + 4), (Bytes{0x34, 0x12, 0xCD, 0xAB}));
    // Width 2, height 1 and the header words 7 and 3 as digits: 2173.
    EXPECT_EQ(w * 1000 + h * 100 + l_nValue * 10 + l_nFormat, 2173);
    // Zeroed so that the describe entry cannot pass on the loader's results. It is given the full
    // file name, which this kind accepts as well.
    w = h = l_nValue = l_nFormat = 0;
    EXPECT_EQ(DefaultGetPackedImageInfo("moss.4pc", &w, &h, &l_nValue, &l_nFormat), 1);
    EXPECT_EQ(w * 1000 + h * 100 + l_nValue * 10 + l_nFormat, 2173);

    Write("cloak.plt", PalettedImage(1, 2, {4, 0, 200, 14}, 99));
    Write("bare", PalettedImage(1, 1, {1, 1}));
    std::unique_ptr<uint8_t[]> l_pIndex(static_cast<uint8_t*>(DefaultLoadPalettedImage("cloak", &w, &h, &l_nValue)));
    ASSERT_NE(l_pIndex, nullptr);
    EXPECT_EQ(Bytes(l_pIndex.get(), l_pIndex.get() + 4), (Bytes{4, 0, 200, 14}));
    // Width 1, height 2 and the header value 99: 1000 + 200 + 99 = 1299.
    EXPECT_EQ(w * 1000 + h * 100 + l_nValue, 1299);
    // Paletted images are looked for only with their extension.
    EXPECT_FALSE(Load(Kind::Paletted, "bare").m_bLoaded);
    // The extension is added even to a name that already ends in it, so this one finds nothing.
    EXPECT_FALSE(Load(Kind::Paletted, "cloak.plt").m_bLoaded);
}

TEST_F(ImageLoaders, TruncatedAndLyingHeadersAreRefused)
{
    const std::string l_tga = TargaImage(2, 1, 3, {1, 2, 3, 4, 5, 6});
    const std::string l_dds = CompressedImage(5, 2, 3, Ramp(40), 1.0f);
    const std::string l_4pc = PackedImage(2, 1, 0, 0, {1, 2});
    const std::string l_plt = PalettedImage(2, 1, {1, 0, 2, 0});
    // Drops bytes from the end, where the pixel data lies.
    const auto Cut = [](const std::string& a_bytes, size_t a_nDrop) {
        return a_bytes.substr(0, a_bytes.size() - a_nDrop);
    };
    // The patch helpers take the file by value, so the intact originals stay usable for the next
    // case.
    const auto Patch16 = [](std::string a_bytes, size_t a_nAt, uint16_t a_nValue) {
        qdv::test::PutU16(a_bytes, a_nAt, a_nValue);
        return a_bytes;
    };
    const auto Patch32 = [](std::string a_bytes, size_t a_nAt, uint32_t a_nValue) {
        qdv::test::PutU32(a_bytes, a_nAt, a_nValue);
        return a_bytes;
    };
    const auto PatchByte = [](std::string a_bytes, size_t a_nAt, char a_nValue) {
        a_bytes[a_nAt] = a_nValue;
        return a_bytes;
    };
    struct Case {
        const char* m_pWhat;
        Kind m_eKind;
        std::string m_bytes;
        bool m_bLoads;
    };
    // Each kind starts with an intact file, which shows that the refusals come from the one change
    // made. The oversized top level gets 8 extra bytes, so the file is long enough and only the
    // bound of 16 is broken. Other cases aim at narrow arithmetic: 65536 x 65536 is 2^32 and would
    // be 0 in 32 bits, as would 2 x 0x40000000 x 2 for the packed image, and 256 does not fit the
    // 8-bit depth output.
    const Case l_aCases[] = {
        {"targa", Kind::Targa, l_tga, true},
        {"targa header cut", Kind::Targa, l_tga.substr(0, 17), false},
        {"targa pixels cut", Kind::Targa, Cut(l_tga, 1), false},
        {"targa wider than its pixels", Kind::Targa, Patch16(l_tga, 12, 3), false},
        {"targa of no width", Kind::Targa, Patch16(l_tga, 12, 0), false},
        {"targa of 4 bits", Kind::Targa, PatchByte(l_tga, 16, 4), false},
        {"targa of 48 bits", Kind::Targa, PatchByte(l_tga, 16, 48), false},
        {"compressed", Kind::Compressed, l_dds, true},
        {"compressed header cut", Kind::Compressed, l_dds.substr(0, 19), false},
        {"compressed last level cut", Kind::Compressed, Cut(l_dds, 1), false},
        {"compressed top level beyond its size", Kind::Compressed, Patch32(l_dds + std::string(8, 'x'), 12, 24), false},
        {"compressed taller than its data", Kind::Compressed, Patch32(l_dds, 4, 4000), false},
        {"compressed of no width", Kind::Compressed, Patch32(l_dds, 0, 0), false},
        {"compressed width past the int range", Kind::Compressed, Patch32(l_dds, 0, 0x80000001u), false},
        {"compressed of 256 bytes per pixel", Kind::Compressed, Patch32(l_dds, 8, 256), false},
        {"compressed of 65536 x 65536", Kind::Compressed, Patch32(Patch32(l_dds, 0, 65536), 4, 65536), false},
        {"packed", Kind::Packed, l_4pc, true},
        {"packed header cut", Kind::Packed, l_4pc.substr(0, 15), false},
        {"packed pixels cut", Kind::Packed, Cut(l_4pc, 1), false},
        {"packed taller than its pixels", Kind::Packed, Patch32(l_4pc, 4, 0x40000000), false},
        {"packed of no height", Kind::Packed, Patch32(l_4pc, 4, 0), false},
        {"paletted", Kind::Paletted, l_plt, true},
        {"paletted header cut", Kind::Paletted, l_plt.substr(0, 23), false},
        {"paletted pixels cut", Kind::Paletted, Cut(l_plt, 1), false},
        {"paletted wider than its pixels", Kind::Paletted, Patch32(l_plt, 16, 0xFFFFFFFFu), false},
    };
    const char* const l_aExtensions[] = {".tga", ".dds", ".4pc", ".plt"};
    for (const Case& c : l_aCases) {
        // Each case overwrites the file of its kind, so the cases stay independent of their order.
        Write(std::string("img") + l_aExtensions[static_cast<int>(c.m_eKind)], c.m_bytes);
        EXPECT_EQ(Load(c.m_eKind, "img").m_bLoaded, c.m_bLoads) << c.m_pWhat;
        // The describe entry must refuse what the loader refuses; otherwise a caller could size a
        // texture for an image that never loads.
        EXPECT_EQ(Describe(c.m_eKind, "img"), c.m_bLoads ? 1 : 0) << c.m_pWhat;
    }
    // Every refusal left a line for whoever looks afterwards.
    EXPECT_NE(m_install.ReadFile("LM_ERROR.LOG").find("img.dds has a top level of 24 bytes"), std::string::npos);
}

}  // namespace imageloaders_test
