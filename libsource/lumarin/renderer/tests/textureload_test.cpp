// Reading texture images through the loader table and making them ready for upload.
#include <gtest/gtest.h>

#include <ostream>
#include <utility>

#include "textureloadfixture.h"

namespace textureload_test {

// --- reading ---------------------------------------------------------------------------------

struct ReadCase {
    // Name without extension, so one row can match several files beside each other; which file is
    // read depends on the extensions and on m_bAllowCompressed.
    const char* m_pName;
    const char* m_pExtensions;
    bool m_bAllowCompressed;
    int32_t m_nWidth, m_nHeight, m_nBytesPerPixel, m_nCompressedSize;
    int m_nFormat;  // -1: left as it was
    float m_fAlphaMean;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the same namespace as the
// struct. PrintToString in the test's trace then gives the name instead of the raw bytes.
void PrintTo(const ReadCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

TEST_F(TextureLoadTest, ReadingTakesTheFirstLoaderThatHasTheImage)
{
    // 8 x 4 texels are two 4 x 4 blocks of 8 bytes, hence the compressed size 16 in the table. The
    // 4 x 4 image of depth 4 below also gives 16, but as a single block of 16 bytes.
    Write("dxt1.dds", CompressedImage(8, 4, 3, Ramp(8 * 4 * 4), 0.25f));
    Write("dxt5.dds", CompressedImage(4, 4, 4, Ramp(64), -1.0f));
    // The header field takes raw bits, so the float goes in through bit_cast and is expected back
    // as alpha mean 0.5. The file shares its base name with dxt5.dds so that the two compete for
    // one name.
    Write("dxt5.4pc", PackedImage(2, 2, std::bit_cast<uint32_t>(0.5f), 9, {1, 2, 3, 4}));
    Write("grey.tga", TargaImage(2, 1, 1, {5, 6}));
    Write("rgb.tga", TargaImage(1, 1, 3, {1, 2, 3}));
    Write("rgba.tga", TargaImage(1, 1, 4, {1, 2, 3, 4}));
    // The targa rows expect alpha mean 9.0, which is the value the variable starts with below:
    // reading a targa leaves it untouched.
    const ReadCase l_aCases[] = {
        {"dxt1", kCompression, true, 8, 4, 3, 16, 7, 0.25f},
        {"dxt5", kCompression, true, 4, 4, 4, 16, 8, -1.0f},
        // Not allowed, or not supported: the packed image beside it.
        {"dxt5", kCompression, false, 2, 2, 2, 0, 9, 0.5f},
        {"dxt5", "", true, 2, 2, 2, 0, 9, 0.5f},
        {"grey", kCompression, true, 2, 1, 1, 0, 3, 9.0f},
        {"rgb", kCompression, true, 1, 1, 3, 0, 1, 9.0f},
        {"rgba", kCompression, true, 1, 1, 4, 0, 0, 9.0f},
    };
    for (const ReadCase& c : l_aCases) {
        SCOPED_TRACE(::testing::PrintToString(c) + (c.m_bAllowCompressed ? " allowed" : "") + " [" + c.m_pExtensions +
                     "]");
        // Has to come before Detect, so that the row with no extensions does not inherit
        // compression support from the row before it.
        ResetGLCapabilities();
        Detect(c.m_pExtensions);
        // Start values that no row expects, so a result the reader forgets to write fails the
        // comparison.
        int32_t w = -5, h = -5, b = -5, l_nSize = -5;
        uint8_t l_nFormat = 77;
        float l_fAlpha = 9.0f;
        uint8_t* l_pData = ReadTextureImage(c.m_pName, &w, &h, &b, &l_nSize, &l_nFormat, &l_fAlpha, c.m_bAllowCompressed);
        ASSERT_NE(l_pData, nullptr);
        EXPECT_EQ(w, c.m_nWidth);
        EXPECT_EQ(h, c.m_nHeight);
        EXPECT_EQ(b, c.m_nBytesPerPixel);
        EXPECT_EQ(l_nSize, c.m_nCompressedSize);
        EXPECT_EQ(l_nFormat, c.m_nFormat);
        EXPECT_EQ(l_fAlpha, c.m_fAlphaMean);
        bool l_bOwned = false;
        ReleaseImageData(l_pData, w, h, b, l_nSize, &l_bOwned, false);
    }
    // The size starts at 5 to show that a failed read still resets it to 0.
    int32_t w = 0, h = 0, b = 0, l_nSize = 5;
    uint8_t l_nFormat = 0;
    float l_fAlpha = 0.0f;
    EXPECT_EQ(ReadTextureImage("none", &w, &h, &b, &l_nSize, &l_nFormat, &l_fAlpha, true), nullptr);
    EXPECT_EQ(l_nSize, 0);
    // Content names are plain names: nothing outside the installation folder is read.
    ASSERT_TRUE(m_install.MakeDir("sub"));
    // The same bytes load without trouble as rgb.tga above, so the null result comes from the
    // folder in the name and not from the file's content.
    Write("sub/rgb.tga", TargaImage(1, 1, 3, {1, 2, 3}));
    EXPECT_EQ(ReadTextureImage("sub/rgb", &w, &h, &b, &l_nSize, &l_nFormat, &l_fAlpha, true), nullptr);
}

TEST_F(TextureLoadTest, ACompressedImageOfAnotherDepthIsLoggedInTheEditorAndUsedAsItCame)
{
    Detect(kCompression);
    // Built as depth 3, so the chain starts with one block of 8 bytes. Only the header byte is
    // changed afterwards, which is why the expected size stays 8 while the depth reads 5.
    std::string l_file = CompressedImage(4, 4, 3, Ramp(64), 1.0f);
    l_file[8] = 5;  // bytes per pixel
    Write("odd.dds", l_file);
    // The client goes first, while the log must still be empty. The single line expected after the
    // loop is then the editor's.
    for (LumHostKind l_eKind : {LumHostKind::kClient, LumHostKind::kEditor}) {
        SetLumHostKind(l_eKind);
        int32_t w = 0, h = 0, b = 0, l_nSize = 0;
        uint8_t l_nFormat = 42;
        float l_fAlpha = 0.0f;
        uint8_t* l_pData = ReadTextureImage("odd", &w, &h, &b, &l_nSize, &l_nFormat, &l_fAlpha, true);
        ASSERT_NE(l_pData, nullptr);
        EXPECT_EQ(b, 5);
        EXPECT_EQ(l_nSize, 8);
        // 42 is the start value: a depth that is neither 3 nor 4 selects no format.
        EXPECT_EQ(l_nFormat, 42);
        delete[] l_pData;
        if (l_eKind == LumHostKind::kClient) {
            EXPECT_EQ(ErrorLog(), "");
        }
    }
    EXPECT_EQ(ErrorLog(), "Invalid compressed texture format! : Texture = odd : bpp = 5\n");
}

// A host's loaders: they count what they hand out and what comes back.
namespace host {
// Plain globals, because the hooks are bare function pointers and cannot carry state. They outlive
// a test, so a test that counts has to reset them first.
int s_nOut = 0;
int s_nBack = 0;
// -1 means nothing has come back yet; a returned byte lies between 0 and 255.
int s_nFirstByteBack = -1;
void* Load(const char*, int* r_pWidth, int* r_pHeight, int* r_pBytesPerPixel)
{
    *r_pWidth = 2;
    *r_pHeight = 2;
    *r_pBytesPerPixel = 4;
    ++s_nOut;
    // 2 x 2 texels of 4 bytes. The alpha bytes are 0, 0, 255 and 255, which makes the mean 0.5,
    // and the leading 64 is the value the gamma check follows.
    return new uint8_t[16]{64, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255};
}
int s_nLayeredBack = 0;
void* LoadLayered(const char*, int* r_pWidth, int* r_pHeight, int* r_pValue)
{
    *r_pWidth = 1;
    *r_pHeight = 1;
    *r_pValue = 0;
    // One texel of two bytes, column 0 and layer 0, the same pair layout as the .plt image in the
    // palette test.
    return new uint8_t[2]{0, 0};
}
void FreeLayered(void* a_pData, int, int)
{
    ++s_nLayeredBack;
    delete[] static_cast<uint8_t*>(a_pData);
}
void Free(void* a_pData, int, int, int, int)
{
    ++s_nBack;
    // Read before the delete. It shows whether the caller wrote into the loader's buffer before
    // handing it back.
    s_nFirstByteBack = static_cast<uint8_t*>(a_pData)[0];
    delete[] static_cast<uint8_t*>(a_pData);
}
}  // namespace host

TEST_F(TextureLoadTest, LoaderOwnedPixelsGoBackThroughTheLoadersRelease)
{
    qdv::test::GLRecorder l_recorder;
    g_engineHooks.LoadTexture = &host::Load;
    g_engineHooks.FreeTexture = &host::Free;
    g_engineHooks.Load16BitTexture = nullptr;
    host::s_nOut = host::s_nBack = 0;
    CLumTextureBasic* l_pTexture = Make("hosted");
    // Load runs the whole way, from reading through upload to release, so one buffer goes out, one
    // comes back and no pixels remain.
    l_pTexture->Load();
    EXPECT_EQ(host::s_nOut, 1);
    EXPECT_EQ(host::s_nBack, 1);
    EXPECT_EQ(l_pTexture->m_pPixels, nullptr);
    EXPECT_FLOAT_EQ(l_pTexture->m_fAlphaMean, 0.5f);
    EXPECT_FALSE(l_pTexture->m_bMissing);

    // Gamma corrects a copy: the loader's bytes are its own.
    CLumTextureBasic* l_pBright = Make("bright", "gamma 2.0\n");
    // LoadImageData stops before the upload and leaves the pixels in place for inspection. The
    // caller then has to call ReleasePixels.
    l_pBright->LoadImageData();
    // The loader's buffer is returned as soon as the corrected copy exists, not when the texture
    // releases its pixels.
    EXPECT_EQ(host::s_nBack, 2);
    EXPECT_EQ(host::s_nFirstByteBack, 64);
    EXPECT_FALSE(l_pBright->m_bLoaderOwned);
    ASSERT_NE(l_pBright->m_pPixels, nullptr);
    // 255 * (64 / 255)^(1 / 2.0) is about 127.75, cut to 127.
    EXPECT_EQ(l_pBright->m_pPixels[0], 127);
    l_pBright->ReleasePixels();
    // Still 2: the copy belongs to the texture, so releasing it must not go through the host's
    // hook.
    EXPECT_EQ(host::s_nBack, 2);

    // Paletted data goes back through the paletted release, also when the palette table refuses it.
    g_engineHooks.LoadLayeredTexture = &host::LoadLayered;
    g_engineHooks.FreeLayeredTexture = &host::FreeLayered;
    host::s_nLayeredBack = 0;
    CLumTextureBasic* l_pCloth = Make("cloth");
    const int32_t l_aRows[1] = {0};
    // The selection applies to the handle of the latest Make, so no other texture may be made in
    // between. No palette layer is loaded in this test, so the lookup has nothing to take colours
    // from.
    ApplyPaletteSelection(m_handles.back(), nullptr, l_aRows, 1);
    l_pCloth->LoadImageData();
    EXPECT_EQ(host::s_nLayeredBack, 1);
    EXPECT_EQ(l_pCloth->m_pPixels, nullptr);
    EXPECT_FALSE(l_pCloth->m_bLoaderOwned);
}

// --- loading -----------------------------------------------------------------------------------

TEST_F(TextureLoadTest, AMissingImageMarksTheTextureMissingUnlessAControllerDrawsIntoASubstitute)
{
    qdv::test::GLRecorder l_recorder;
    CLumTextureBasic* l_pMissing = Make("nothing_here");
    l_pMissing->Load();
    EXPECT_TRUE(l_pMissing->m_bMissing);
    // A failed read still counts as loaded; m_bMissing is what tells the two outcomes apart.
    EXPECT_TRUE(l_pMissing->m_bLoaded);
    EXPECT_EQ(l_pMissing->m_pGLNames, nullptr);
    EXPECT_TRUE(l_recorder.CallsOf("glTexImage2D").empty());

    CLumTextureBasic* l_pWater = Make("water_here", "proceduretype water\ndefaultwidth 4\ndefaultheight 8\n");
    ASSERT_NE(l_pWater->m_pController, nullptr);
    // The controller needs an image to draw into, so a substitute of the default size is made: 4 x
    // 8 texels of 4 bytes are 128 bytes, each set to 127.
    l_pWater->LoadImageData();
    EXPECT_FALSE(l_pWater->m_bMissing);
    ASSERT_NE(l_pWater->m_pPixels, nullptr);
    EXPECT_EQ(l_pWater->m_nWidth, 4);
    EXPECT_EQ(l_pWater->m_nHeight, 8);
    EXPECT_EQ(l_pWater->m_nBytesPerPixel, 4);
    EXPECT_EQ(Bytes(l_pWater->m_pPixels, l_pWater->m_pPixels + 128), Bytes(128, 127));
    l_pWater->Load();
    EXPECT_EQ(l_pWater->m_pPixels, nullptr);
    ASSERT_EQ(l_recorder.CallsOf("glTexImage2D").size(), 0u);
    // Mipmapped without generation or GLU in the table: through GLU's builder.
    ASSERT_EQ(l_recorder.CallsOf("gluBuild2DMipmaps").size(), 1u);
    // After the target come 4 components, width 4 and height 8, so the substitute is uploaded at
    // the size the text asked for.
    EXPECT_EQ(l_recorder.CallsOf("gluBuild2DMipmaps")[0].m_sText, "gluBuild2DMipmaps(3553, 4, 4, 8, 6408, 5121, ptr)");
}

TEST_F(TextureLoadTest, AlphaMeanIsComputedOnlyWhenItIsUnset)
{
    qdv::test::GLRecorder l_recorder;
    Bytes l_pixels(4 * 4 * 4, 9);
    // Each step covers two texels, one opaque and one fully transparent. Of 16 texels 8 have alpha
    // 255, so the mean is 0.5.
    for (size_t i = 3; i < l_pixels.size(); i += 8) {
        l_pixels[i] = 255;
        l_pixels[i + 4] = 0;
    }
    Write("half.tga", TargaImage(4, 4, 4, l_pixels));
    Write("kept.tga", TargaImage(4, 4, 4, l_pixels));
    Write("rgb.tga", TargaImage(1, 1, 3, {1, 2, 3}));
    CLumTextureBasic* l_pHalf = Make("half");
    // Same pixels as half.tga, so a recomputed mean would show up as 0.5 instead of 0.75.
    CLumTextureBasic* l_pKept = Make("kept", "alphamean 0.75\n");
    CLumTextureBasic* l_pRgb = Make("rgb");
    for (CLumTextureBasic* l_pTexture : {l_pHalf, l_pKept, l_pRgb}) {
        l_pTexture->Load();
    }
    EXPECT_FLOAT_EQ(l_pHalf->m_fAlphaMean, 0.5f);
    EXPECT_FLOAT_EQ(l_pKept->m_fAlphaMean, 0.75f);
    // Three bytes per texel carry no alpha, which counts as fully opaque.
    EXPECT_FLOAT_EQ(l_pRgb->m_fAlphaMean, 1.0f);
}

// --- making the image ready --------------------------------------------------------------------

struct DownsampleCase {
    const char* m_pName;
    std::string m_file;  // written as "image" plus the extension
    const char* m_pExtension;
    int16_t m_nLevel;
    int32_t m_nWidth, m_nHeight;
    // Expected in both m_nRequestedLevel and m_nAppliedLevel, since loading lowers the request to
    // what could be reached.
    int16_t m_nLevelAfter;
    int32_t m_nCompressedSize;
};

void PrintTo(const DownsampleCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

TEST_F(TextureLoadTest, DownsamplingHalvesTheImageAsFarAsItGoes)
{
    Detect(kCompression);
    // Level n divides each side by 2^n: 256 x 64 at level 2 gives 64 x 16. The compressed chain
    // runs 16 x 8, 8 x 4, 4 x 2, 2 x 1, 1 x 1, so a request for level 9 ends at level 4 with one
    // block of 8 bytes.
    const DownsampleCase l_aCases[] = {
        {"4 bytes 256 x 64 at level 2", TargaImage(256, 64, 4, Ramp(256 * 64 * 4)), ".tga", 2, 64, 16, 2, 0},
        // Block averaging stops at the shorter side; the level asked for stays.
        {"4 bytes 8 x 2 at level 3", TargaImage(8, 2, 4, Ramp(64)), ".tga", 3, 4, 1, 3, 0},
        {"3 bytes 8 x 8 at level 2", TargaImage(8, 8, 3, Ramp(192)), ".tga", 2, 2, 2, 2, 0},
        // Halving stops at a side of 2; the level becomes the halvings done.
        {"3 bytes 8 x 8 at level 3", TargaImage(8, 8, 3, Ramp(192)), ".tga", 3, 2, 2, 2, 0},
        {"16 bits 8 x 4 at level 1", PackedImage(8, 4, 0, 9, std::vector<uint16_t>(32, 0x1234)), ".4pc", 1, 4, 2, 1, 0},
        {"compressed 16 x 8 at level 2", CompressedImage(16, 8, 4, Ramp(16 * 8 * 4), 1.0f), ".dds", 2, 4, 2, 2, 16},
        // The chain's last level (1 x 1) is as far as compressed data goes.
        {"compressed 16 x 8 at level 9", CompressedImage(16, 8, 3, Ramp(16 * 8 * 4), 1.0f), ".dds", 9, 1, 1, 4, 8},
    };
    for (const DownsampleCase& c : l_aCases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        // The row's index makes the name unique, so a .tga from one row cannot stand in for the
        // .dds of another. The loop variable must stay a reference for this subtraction to work.
        const std::string l_sName = std::string("image") + std::to_string(&c - l_aCases);
        Write(l_sName + c.m_pExtension, c.m_file);
        CLumTextureBasic* l_pTexture = Make(l_sName.c_str(), "downsamplemin " + std::to_string(c.m_nLevel) + "\n");
        ASSERT_EQ(l_pTexture->m_nRequestedLevel, c.m_nLevel);
        l_pTexture->LoadImageData();
        ASSERT_NE(l_pTexture->m_pPixels, nullptr);
        EXPECT_EQ(l_pTexture->m_nWidth, c.m_nWidth);
        EXPECT_EQ(l_pTexture->m_nHeight, c.m_nHeight);
        EXPECT_EQ(l_pTexture->m_nRequestedLevel, c.m_nLevelAfter);
        EXPECT_EQ(l_pTexture->m_nAppliedLevel, c.m_nLevelAfter);
        EXPECT_EQ(l_pTexture->m_nCompressedSize, c.m_nCompressedSize);
        // m_nCompressedSize covers the top level alone, while the pixels hold the remaining chain.
        // For 4 x 2 at depth 4 that is 16 bytes against three levels of 16, so 48 bytes are
        // compared.
        if (c.m_nCompressedSize > 0) {
            // What is left is the tail of the file's chain.
            const std::string l_tail = c.m_file.substr(c.m_file.size() - CompressedChainSize(c.m_nWidth, c.m_nHeight,
                                                                                               l_pTexture->m_nBytesPerPixel));
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(l_pTexture->m_pPixels), l_tail.size()), l_tail);
        }
        l_pTexture->ReleasePixels();
    }

    // Raised after the upload, the level is only recorded: the GL images stay as they are.
    qdv::test::GLRecorder l_recorder;
    Write("later.tga", TargaImage(8, 8, 3, Ramp(192)));
    CLumTextureBasic* l_pLater = Make("later");
    l_pLater->Load();
    // Drops the calls of the first upload, so the empty list below speaks for the second Load
    // alone.
    l_recorder.Clear();
    l_pLater->m_nRequestedLevel = 2;
    l_pLater->Load();
    EXPECT_EQ(l_pLater->m_nAppliedLevel, 2);
    EXPECT_EQ(l_pLater->m_nWidth, 8);
    EXPECT_TRUE(l_recorder.Calls().empty());
}

struct FrameCase {
    const char* m_pSource;
    // A negative side stands for an image of that size with 4 bytes per texel.
    std::vector<std::pair<const char*, int>> m_files;  // name after the source, side (3 bytes per texel)
    bool m_bImage;
};

void PrintTo(const FrameCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pSource << ":";
    for (const auto& l_file : a_case.m_files) {
        *a_pOut << " " << l_file.first << " " << l_file.second;
    }
}

TEST_F(TextureLoadTest, AFileRangeStacksItsFramesOrGivesNoImageAtAll)
{
    // Each source has its own prefix, so files written for an earlier row cannot fill a gap in a
    // later one. The firc row shows that the name form is chosen for each frame, not once for the
    // range.
    const FrameCase l_aCases[] = {
        {"fire", {{"0", 2}, {"1", 2}, {"2", 2}}, true},
        // The second form where the first is missing.
        {"firb", {{"00", 2}, {"01", 2}, {"02", 2}}, true},
        {"firc", {{"0", 2}, {"01", 2}, {"2", 2}}, true},
        {"fird", {{"0", 2}, {"2", 2}}, false},
        {"fire_sized", {{"0", 2}, {"1", 4}, {"2", 2}}, false},
        {"fire_deep", {{"0", 2}, {"1", -2}, {"2", 2}}, false},  // 4 bytes per texel
    };
    for (const FrameCase& c : l_aCases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        Bytes l_expected;
        int l_nStep = 1;
        for (const auto& [l_pFile, l_nSide] : c.m_files) {
            const int l_nBytes = l_nSide > 0 ? 3 : 4;
            const int l_nAbsSide = l_nSide > 0 ? l_nSide : -l_nSide;
            // A different step for each frame gives them different bytes, so swapped or repeated
            // frames would not match.
            const Bytes l_pixels = Ramp(size_t(l_nAbsSide * l_nAbsSide * l_nBytes), l_nStep++);
            Write(std::string(c.m_pSource) + l_pFile + ".tga", TargaImage(l_nAbsSide, l_nAbsSide, l_nBytes, l_pixels));
            // Frames are stacked top to bottom in file order: three of 2 x 2 x 3 = 12 bytes make
            // 36 bytes, width 2 and height 6.
            l_expected.insert(l_expected.end(), l_pixels.begin(), l_pixels.end());
        }
        CLumTextureBasic* l_pFrames = Make(c.m_pSource, "filerange 3\n");
        l_pFrames->LoadImageData();
        EXPECT_EQ(l_pFrames->m_pPixels != nullptr, c.m_bImage);
        EXPECT_EQ(l_pFrames->m_bMissing, !c.m_bImage);
        if (c.m_bImage && l_pFrames->m_pPixels != nullptr) {
            EXPECT_EQ(l_pFrames->m_nWidth, 2);
            EXPECT_EQ(l_pFrames->m_nHeight, 6);
            EXPECT_EQ(l_pFrames->m_nBytesPerPixel, 3);
            EXPECT_EQ(Bytes(l_pFrames->m_pPixels, l_pFrames->m_pPixels + 36), l_expected);
        }
        l_pFrames->ReleasePixels();
    }
    // With a controller the refused range leaves the substitute image.
    Write("smoke0.tga", TargaImage(2, 2, 3, Ramp(12)));
    CLumTextureBasic* l_pSmoke = Make("smoke", "filerange 2\nproceduretype wave\n");
    l_pSmoke->LoadImageData();
    EXPECT_FALSE(l_pSmoke->m_bMissing);
    EXPECT_EQ(l_pSmoke->m_nWidth, 2);
    EXPECT_EQ(l_pSmoke->m_nBytesPerPixel, 4);
    l_pSmoke->ReleasePixels();
}

TEST_F(TextureLoadTest, BumpMapsAreHeightsOfOneByteOrABlankImage)
{
    // Compression has to be available, or blocks.dds would not be read and the case would test a
    // missing image instead.
    Detect(kCompression);
    Write("grey.tga", TargaImage(4, 4, 1, Ramp(16)));
    Write("colour.tga", TargaImage(4, 4, 3, Ramp(48)));
    Write("blocks.dds", CompressedImage(8, 8, 3, Ramp(256), 1.0f));
    struct Case {
        const char* m_pName;
        int32_t m_nWidth, m_nHeight;
        bool m_bBlank;
    };
    for (const Case& c : {Case{"grey", 4, 4, false}, Case{"colour", 2, 2, true}, Case{"blocks", 2, 2, true}}) {
        SCOPED_TRACE(c.m_pName);
        CLumTextureBasic* l_pBump = Make(c.m_pName, "isbumpmap 1\n");
        l_pBump->LoadImageData();
        ASSERT_NE(l_pBump->m_pPixels, nullptr);
        EXPECT_EQ(l_pBump->m_nBytesPerPixel, 1);
        EXPECT_EQ(l_pBump->m_nCompressedSize, 0);
        EXPECT_EQ(l_pBump->m_nWidth, c.m_nWidth);
        EXPECT_EQ(l_pBump->m_nHeight, c.m_nHeight);
        // The blank image is 2 x 2 with one zero byte per texel, a flat height field. The texture
        // still reports itself as a bump map.
        if (c.m_bBlank) {
            EXPECT_EQ(Bytes(l_pBump->m_pPixels, l_pBump->m_pPixels + 4), Bytes(4, 0));
        }
        EXPECT_TRUE(m_handles.back()->IsBumpMap());
        l_pBump->ReleasePixels();
    }
    CLumTextureBasic* l_pNone = Make("no_heights", "isbumpmap 1\n");
    // Starts off at 1 so that the 2 below must have been set by the load. Unlike an unusable
    // image, an absent one is also marked missing.
    l_pNone->m_nWidth = 1;
    l_pNone->LoadImageData();
    EXPECT_TRUE(l_pNone->m_bMissing);
    EXPECT_EQ(l_pNone->m_nBytesPerPixel, 1);
    EXPECT_EQ(l_pNone->m_nWidth, 2);
    EXPECT_EQ(l_pNone->m_nHeight, 2);
}

TEST_F(TextureLoadTest, APalettedImageTakesItsColoursFromTheSelectedPaletteRows)
{
    // Layer 0 of the table: in palette row r, colour c is (c, r, 7, 255).
    Bytes l_palette(256 * 256 * 4);
    for (size_t l_nRow = 0; l_nRow < 256; ++l_nRow) {
        for (size_t c = 0; c < 256; ++c) {
            // The image is filled from its last row upwards: palette row 0 lies in image row 255,
            // and row 5 in image row 250.
            uint8_t* l_pColour = l_palette.data() + ((255 - l_nRow) * 256 + c) * 4;
            l_pColour[0] = static_cast<uint8_t>(c);
            l_pColour[1] = static_cast<uint8_t>(l_nRow);
            l_pColour[2] = 7;
            l_pColour[3] = 255;
        }
    }
    Write("pal_test.tga", TargaImage(256, 256, 4, l_palette));
    ASSERT_EQ(LoadPaletteLayer(0, "pal_test"), 0);
    EXPECT_EQ(LoadPaletteLayer(1, "pal_missing"), -1);
    // The layer that failed to load still takes its place in the table, so there are 2 * 256 = 512
    // rows and row 511 is the last.
    EXPECT_EQ(GetPaletteTable().size(), size_t{2} * 256 * kPaletteRowBytes);
    // (column, layer) texels: layer 2 is past the selection, layer 20 past any palette.
    Write("cloak.plt", qdv::test::PalettedImage(4, 1, {10, 0, 11, 1, 12, 2, 13, 20}));
    CLumTextureBasic* l_pCloak = Make("cloak_a", "");
    // Indexed by a texel's layer: (10, 0) looks up colour 10 in row 5 and gives (10, 5, 7, 255),
    // and (11, 1) uses row 200. Layers without an entry give four zero bytes.
    const int32_t l_aRows[2] = {5, 200};
    ApplyPaletteSelection(m_handles.back(), "cloak", l_aRows, 2);
    l_pCloak->LoadImageData();
    ASSERT_NE(l_pCloak->m_pPixels, nullptr);
    EXPECT_EQ(l_pCloak->m_nBytesPerPixel, 4);
    // Not the average of the result: two of the four texels have alpha 0, which would make 0.5.
    EXPECT_FLOAT_EQ(l_pCloak->m_fAlphaMean, 1.0f);
    EXPECT_EQ(Bytes(l_pCloak->m_pPixels, l_pCloak->m_pPixels + 16),
              (Bytes{10, 5, 7, 255, 11, 200, 7, 255, 0, 0, 0, 0, 0, 0, 0, 0}));
    l_pCloak->ReleasePixels();
    // A row beyond the table gives no image.
    const int32_t l_aFarRows[1] = {512};
    // The cloak's handle is still the last one made, so this replaces its selection. The pixels of
    // the first load were released just before.
    ApplyPaletteSelection(m_handles.back(), "cloak", l_aFarRows, 1);
    l_pCloak->LoadImageData();
    EXPECT_EQ(l_pCloak->m_pPixels, nullptr);
    EXPECT_TRUE(l_pCloak->m_bMissing);
    // The table is shared state outside the texture objects, so it is emptied here to keep these
    // colours out of other tests.
    FreePaletteTable();
}

}  // namespace textureload_test
