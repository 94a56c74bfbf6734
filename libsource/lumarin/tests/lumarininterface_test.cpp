/*
 * Calls the interface's static engine functions as the engine would and checks the sizes, the
 * pixel bytes and the small tag kept beside the data. Tests usually write resource files first,
 * then make the interface, then load and free. The engine holds bare pointers, so a free finds its
 * holder through that tag, and the tests look for it at its exact offset for each kind of
 * resource. CLumarinHolderBase::CountLive() is the leak check throughout: it must return to 0 once
 * loads are freed or the interface is destroyed.
 */
#include "lumarin/lumarininterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lumarin/consolefunc.h"
#include "lumarin/enginehooks.h"
#include "lumarin/glcaps.h"
#include "lumarin/lumerrorlog.h"
#include "lumarinfixture.h"

namespace lumarin_test {

// The interface is not made during set-up: a test first writes its files and then calls Start(),
// because making the interface already loads the palettes present at that moment.
class LumarinInterface : public LumarinFixture {
protected:
    // The interface is destroyed before the base fixture tears down, so its holders are released
    // first. Tests that already reset the pointer are fine, since resetting an empty unique_ptr
    // does nothing.
    void TearDown() override
    {
        m_pInterface.reset();
        LumarinFixture::TearDown();
    }
    void Start() { m_pInterface = std::make_unique<CLumarinInterface>(); }

    std::unique_ptr<CLumarinInterface> m_pInterface;
};

// Start() changes global state and reset() has to clear the hooks and the palette table again. One
// good palette and one in a refused format show that a bad one is logged without stopping the
// other.
TEST_F(LumarinInterface, MakingItInstallsTheHooksLoadsThePalettesAndSetsTheBudget)
{
    // A palette is 256 x 256 texels of 4 bytes; the blue byte of texel 0 of each row tells the row.
    std::string l_tattoo = Tga(256, 256, 32, 100);
    // Blue comes first in a targa texel and pixels begin after the 18-byte header, so row r starts
    // at 18 + r * 1024. Row 2, for example, is marked at byte 2066.
    for (int l_nRow = 0; l_nRow < 256; ++l_nRow) {
        l_tattoo[18 + static_cast<size_t>(l_nRow) * 1024] = static_cast<char>(l_nRow);
    }
    WriteOverride({{"pal_skin01.tga", Tga(256, 256, 24)}, {"pal_tattoo01.tga", l_tattoo}});
    // The log path is global, so the old one is kept here and put back further down.
    const std::string l_sSavedLog = GetLumErrorLogPath();
    SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
    EXPECT_EQ(ConsoleFunc::Find("g_nMaxTexMem"), &g_nMaxTexMem);
    EXPECT_EQ(g_nMaxTexMem, 16777216);
    Start();
    EXPECT_EQ(g_engineHooks.LoadResource, &CLumarinInterface::EngineLoadResource);
    EXPECT_EQ(g_engineHooks.Get16BitTextureInfo, &CLumarinInterface::EngineGet16BitTextureInfo);
    EXPECT_EQ(GetTextureMemoryBudget(), 16777216);

    const std::vector<uint8_t>& l_palette = GetPaletteTable();
    ASSERT_EQ(l_palette.size(), size_t{7} * kPaletteRowsPerLayer * kPaletteRowBytes);
    // Layer 0 is a palette of 3 bytes per texel: refused, its rows stay empty.
    EXPECT_EQ(std::vector<uint8_t>(l_palette.begin(), l_palette.begin() + kPaletteRowBytes),
              std::vector<uint8_t>(kPaletteRowBytes, 0));
    // Layer 6: the image's rows top first, blue-green-red-alpha as red-green-blue-alpha.
    const size_t l_nLayer6 = size_t{6} * kPaletteRowsPerLayer * kPaletteRowBytes;
    // Texel 0 is stored as 255, 101, 102, 103 and comes out as 102, 101, 255, 103. Its blue is 255
    // because the file keeps its bottom row first: table row 0 is file row 255, row 1 is file row
    // 254 and row 255 is file row 0.
    EXPECT_EQ(std::vector<uint8_t>(l_palette.begin() + l_nLayer6, l_palette.begin() + l_nLayer6 + 8),
              (std::vector<uint8_t>{102, 101, 255, 103, 106, 105, 104, 107}));
    EXPECT_EQ(l_palette[l_nLayer6 + kPaletteRowBytes + 2], 254);
    EXPECT_EQ(l_palette[l_nLayer6 + 255 * kPaletteRowBytes + 2], 0);
    EXPECT_NE(m_install.ReadFile("LM_ERROR.LOG").find("pal_skin01 is 256 x 256 x 3"), std::string::npos);
    SetLumErrorLogPath(l_sSavedLog);
    // The palette textures went back to the resource system.
    EXPECT_EQ(CLumarinHolderBase::CountLive(), 0);

    m_pInterface.reset();
    EXPECT_TRUE(GetPaletteTable().empty());
    EXPECT_EQ(g_engineHooks.LoadResource, nullptr);
}

// Where a file comes from counts before its type; type decides only within one source. The three
// flags admit compressed, 16-bit and targa files in that order, and -1 means nothing admitted was
// found.
TEST_F(LumarinInterface, BestTextureTypePrefersLooseFilesThenArchivesThenKeyFiles)
{
    WriteKeySet({{"rock", TAV_RESTYPE_DDS, Dds(4, 4, 4)},
                 {"sand", TAV_RESTYPE_DDS, Dds(4, 4, 4)},
                 {"moss", TAV_RESTYPE_TGA, Tga(1, 1, 24)},
                 {"mud", TAV_RESTYPE_4PC, FourPC(1, 1)}});
    WriteErf("tpa", {{"sand", TAV_RESTYPE_4PC, FourPC(1, 1)}, {"moss", TAV_RESTYPE_4PC, FourPC(1, 1)}});
    ASSERT_EQ(ResMan().AddEncapsulatedResourceFile("HAK:tpa"), 1);
    WriteOverride({{"rock.tga", Tga(2, 2, 24)}, {"tile.dds", Values({4, 4, 3, 8, 0}, std::string(24, 'd'))}, {"tile.4pc", FourPC(2, 2)}, {"tile.tga", Tga(1, 1, 8)}});
    Start();

    struct Case {
        const char* m_pName;
        int m_nAllTypes;
        int m_nWithoutCompressed;
    };
    const Case l_aCases[] = {
        {"rock", TAV_RESTYPE_TGA, TAV_RESTYPE_TGA},  // loose targa beats the compressed one in the key file
        {"tile", TAV_RESTYPE_DDS, TAV_RESTYPE_4PC},  // one folder: compressed, then 16-bit, then targa
        {"sand", TAV_RESTYPE_4PC, TAV_RESTYPE_4PC},  // archive beats key file
        {"moss", TAV_RESTYPE_4PC, TAV_RESTYPE_4PC},
        {"mud", TAV_RESTYPE_4PC, TAV_RESTYPE_4PC},
        {"none", -1, -1},
    };
    for (const Case& l_case : l_aCases) {
        EXPECT_EQ(CLumarinInterface::BestTextureType(l_case.m_pName, 1, 1, 1), l_case.m_nAllTypes) << l_case.m_pName;
        // Ruling out compressed files changes the answer for tile alone, whose other types lie in
        // the same folder. The other names do not resolve to a compressed file in the first place.
        EXPECT_EQ(CLumarinInterface::BestTextureType(l_case.m_pName, 0, 1, 1), l_case.m_nWithoutCompressed) << l_case.m_pName;
    }
    EXPECT_EQ(CLumarinInterface::BestTextureType("tile", 0, 0, 1), TAV_RESTYPE_TGA);

    // The engine's loader order: the compressed loader answers null for rock, the targa loader serves it.
    int l_nWidth = 0, l_nHeight = 0, l_nFourth = 0, l_nFifth = 0, l_nDepth = 0;
    uint8_t l_nBytes = 0;
    // A compressed rock does exist in the key set, but the best type for the name is targa, so
    // this loader declines and leaves the name to a later one.
    EXPECT_EQ(CLumarinInterface::EngineLoadCompressedTexture("rock", &l_nWidth, &l_nHeight, &l_nBytes, &l_nFourth, &l_nFifth), nullptr);
    // Compressed images are asked for only where the driver takes them.
    ResetGLCapabilities();
    // The fake driver must be active while DetectGLExtensions() runs. It is a local object, so the
    // active dispatch is cleared right afterwards and not left pointing at the stack.
    qdv::gl::Dispatch l_driver;
    l_driver.glGetString = [](GLenum) -> const GLubyte* {
        return reinterpret_cast<const GLubyte*>("GL_ARB_texture_compression GL_EXT_texture_compression_s3tc");
    };
    qdv::gl::SetActiveDispatch(&l_driver);
    DetectGLExtensions();
    qdv::gl::SetActiveDispatch(nullptr);
    EngineLoadedTexture l_texture;
    ASSERT_TRUE(EngineLoadAnyTexture("rock", true, l_texture));
    EXPECT_EQ(l_texture.m_bCompressed, 0);
    EXPECT_EQ(l_texture.m_nBytesPerPixel, 3);
    EXPECT_EQ(l_texture.m_nWidth, 2);
    EngineFreeLoadedTexture(l_texture);
    // The same name gives the compressed file with the flag on and the 16-bit one with it off.
    // Each texture is freed before l_texture is reused, or its holder would be lost.
    ASSERT_TRUE(EngineLoadAnyTexture("tile", true, l_texture));
    EXPECT_EQ(l_texture.m_bCompressed, 1);
    EngineFreeLoadedTexture(l_texture);
    ASSERT_TRUE(EngineLoadAnyTexture("tile", false, l_texture));
    EXPECT_EQ(l_texture.m_nBytesPerPixel, 2);
    EngineFreeLoadedTexture(l_texture);
    ResetGLCapabilities();
    // The 16-bit loader serves only names whose best type without compression is 16-bit.
    EXPECT_EQ(CLumarinInterface::EngineLoad16BitTexture("rock", &l_nWidth, &l_nHeight, &l_nDepth, &l_nFourth), nullptr);
    void* l_pSand = CLumarinInterface::EngineLoad16BitTexture("sand", &l_nWidth, &l_nHeight, &l_nDepth, &l_nFourth);
    ASSERT_NE(l_pSand, nullptr);
    CLumarinInterface::EngineFreeTexture(l_pSand, l_nWidth, l_nHeight, 2, 0);
    EXPECT_EQ(CLumarinHolderBase::CountLive(), 0);
}

// One holder serves all loads of a model name, whatever the case of the name or the spelling of
// the extension. Each load counts as a user and needs its own free before the holder goes away.
TEST_F(LumarinInterface, ModelsAreSharedByNameAndTaggedInFrontOfTheirData)
{
    WriteOverride({{"chair01.mdl", "model bytes"}, {"stone.txi", "mipmap 0"}});
    Start();
    const char* l_aExtensions[] = {"mdl", ".MDL", "Mdl"};
    void* l_apData[3] = {};
    for (int i = 0; i < 3; ++i) {
        int l_nSize = 0;
        l_apData[i] = CLumarinInterface::EngineLoadResource("Chair01", l_aExtensions[i], &l_nSize);
        ASSERT_NE(l_apData[i], nullptr) << l_aExtensions[i];
        EXPECT_EQ(l_nSize, 11);
    }
    EXPECT_EQ(l_apData[1], l_apData[0]);
    EXPECT_EQ(l_apData[2], l_apData[0]);
    EXPECT_EQ(std::string(static_cast<const char*>(l_apData[0]), 11), "model bytes");
    ASSERT_EQ(CLumarinInterface::GetModelCount(), 1);
    CLumarinModel* l_pModel = CLumarinInterface::FindModel("chair01");
    ASSERT_NE(l_pModel, nullptr);
    EXPECT_EQ(l_pModel->GetEngineUsers(), 3);
    EXPECT_EQ(l_pModel->m_pRes->GetDemands(), 3);
    // Header-room tag: type 2002, then the holder's handle.
    const uint8_t* l_pTag = static_cast<const uint8_t*>(l_apData[0]) - 6;
    EXPECT_EQ(TagType(l_pTag), TAV_RESTYPE_MDL);
    EXPECT_EQ(TagHandle(l_pTag), l_pModel->GetHandle());
    // The handle in the tag leads back to the holder, which is how a free can work from the data
    // pointer alone.
    EXPECT_EQ(CLumarinHolderBase::FromHandle(l_pModel->GetHandle()), l_pModel);

    // Each free gives one load back; the last one removes the holder.
    CResMDL* l_pRes = l_pModel->m_pRes;
    CLumarinInterface::EngineFreeResource(l_apData[0]);
    CLumarinInterface::EngineFreeResource(l_apData[0]);
    EXPECT_EQ(CLumarinInterface::GetModelCount(), 1);
    EXPECT_EQ(l_pRes->GetDemands(), 1);
    CLumarinInterface::EngineFreeResource(l_apData[0]);
    EXPECT_EQ(CLumarinInterface::GetModelCount(), 0);
    EXPECT_EQ(CLumarinHolderBase::CountLive(), 0);
    // A pointer no holder handed out is ignored, as is a second free.
    CLumarinInterface::EngineFreeResource(l_apData[0]);
    int l_nUnused = 0;
    CLumarinInterface::EngineFreeResource(&l_nUnused);

    int l_nSize = 0;
    void* l_pText = CLumarinInterface::EngineLoadResource("stone", "txi", &l_nSize);
    ASSERT_NE(l_pText, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(l_pText), static_cast<size_t>(l_nSize)), "mipmap 0");
    EXPECT_EQ(TagType(static_cast<const uint8_t*>(l_pText) - 6), TAV_RESTYPE_TXI);
    EXPECT_EQ(CLumarinInterface::GetModelCount(), 0);
    CLumarinInterface::EngineFreeResource(l_pText);
    EXPECT_EQ(CLumarinHolderBase::CountLive(), 0);

    // None of these failures may leave a holder behind. chair01.mdl exists, so in the last two
    // calls the refusal comes from the null argument and not from a missing file.
    EXPECT_EQ(CLumarinInterface::EngineLoadResource("missing", "mdl", &l_nSize), nullptr);
    EXPECT_EQ(CLumarinInterface::GetModelCount(), 0);
    EXPECT_EQ(CLumarinInterface::EngineLoadResource("chair01", "wok", &l_nSize), nullptr);
    EXPECT_EQ(CLumarinInterface::EngineLoadResource("chair01", nullptr, &l_nSize), nullptr);
    EXPECT_EQ(CLumarinInterface::EngineLoadResource("chair01", "mdl", nullptr), nullptr);
    EXPECT_EQ(CLumarinHolderBase::CountLive(), 0);
}

// The tag follows the pixels, so a free works out its place from width, height and bytes per
// pixel. For 3 x 2 at 3 bytes it starts at offset 18; any wrong size looks elsewhere.
TEST_F(LumarinInterface, TargaTexturesAreTaggedBehindTheirPixelsAndFreedOnlyWithTheirOwnSize)
{
    WriteOverride({{"wall.tga", Tga(3, 2, 24, 1, "trailing")}, {"hi.tga", Tga(2, 2, 16)}, {"grey.tga", Tga(2, 1, 8)}});
    Start();
    const char* l_aExtensions[] = {"tga", ".tga", "TGA"};
    for (const char* l_pExtension : l_aExtensions) {
        int l_nSize = 0;
        void* l_pPixels = CLumarinInterface::EngineLoadResource("wall", l_pExtension, &l_nSize);
        ASSERT_NE(l_pPixels, nullptr) << l_pExtension;
        EXPECT_EQ(l_nSize, 18) << l_pExtension;
        CLumarinInterface::EngineFreeTexture(l_pPixels, 3, 2, 3, 0);
        EXPECT_EQ(CLumarinHolderBase::CountLive(), 0) << l_pExtension;
    }

    int l_nWidth = 0, l_nHeight = 0, l_nBytes = 0;
    uint8_t* l_pPixels = static_cast<uint8_t*>(CLumarinInterface::EngineLoadTexture("wall", &l_nWidth, &l_nHeight, &l_nBytes));
    ASSERT_NE(l_pPixels, nullptr);
    EXPECT_EQ(l_nWidth, 3);
    EXPECT_EQ(l_nHeight, 2);
    EXPECT_EQ(l_nBytes, 3);
    EXPECT_EQ(l_pPixels[0], 3);  // red first
    // Behind pixels the type lies 4 bytes into the tag. In front of model data it is the other way
    // round, with the type first.
    EXPECT_EQ(TagType(l_pPixels + 18 + 4), TAV_RESTYPE_TGA);
    // The same texture loaded again gets a holder of its own on the same pixels.
    uint8_t* l_pAgain = static_cast<uint8_t*>(CLumarinInterface::EngineLoadTexture("WALL", &l_nWidth, &l_nHeight, &l_nBytes));
    EXPECT_EQ(l_pAgain, l_pPixels);
    EXPECT_EQ(CLumarinHolderBase::CountLive(), 2);

    // Sizes other than the texture's own find no tag: nothing is read there and nothing is freed.
    CLumarinInterface::EngineFreeTexture(l_pPixels, 300, 200, 3, 0);
    // Four bytes per pixel would put the tag at offset 24 instead of 18. The next call has the
    // right size but claims a compressed image, whose tag is kept in front.
    CLumarinInterface::EngineFreeTexture(l_pPixels, 3, 2, 4, 0);
    CLumarinInterface::EngineFreeTexture(l_pPixels, 3, 2, 3, 1);
    EXPECT_EQ(CLumarinHolderBase::CountLive(), 2);
    // Both holders share one place for their tag, so removing one has to leave the other's tag
    // there, or the second free would find nothing.
    CLumarinInterface::EngineFreeTexture(l_pPixels, 3, 2, 3, 0);
    EXPECT_EQ(CLumarinHolderBase::CountLive(), 1);
    EXPECT_EQ(TagType(l_pPixels + 18 + 4), TAV_RESTYPE_TGA);  // the tag now names the remaining holder
    CLumarinInterface::EngineFreeTexture(l_pPixels, 3, 2, 3, 0);
    EXPECT_EQ(CLumarinHolderBase::CountLive(), 0);

    // A run-length targa decodes into a buffer of its own; the tag goes into its 10 spare bytes.
    std::string l_rle(18, '\0');
    l_rle[2] = 10;
    l_rle[12] = 3;
    l_rle[14] = 1;
    l_rle[16] = 24;
    // Packet byte 0x82 has its top bit set, so it is a run, and its low seven bits hold the count
    // less one: 2 + 1 = 3 pixels of the blue-green-red colour that follows.
    l_rle += std::string("\x82\x10\x20\x30", 4);
    ASSERT_TRUE(m_install.WriteFile("override/runs.tga", l_rle));
    ASSERT_EQ(ResMan().UpdateResourceDirectory("OVERRIDE:"), 1);
    uint8_t* l_pRuns = static_cast<uint8_t*>(CLumarinInterface::EngineLoadTexture("runs", &l_nWidth, &l_nHeight, &l_nBytes));
    ASSERT_NE(l_pRuns, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(l_pRuns, l_pRuns + 9), (std::vector<uint8_t>{0x30, 0x20, 0x10, 0x30, 0x20, 0x10, 0x30, 0x20, 0x10}));
    EXPECT_EQ(TagType(l_pRuns + 9 + 4), TAV_RESTYPE_TGA);
    CLumarinInterface::EngineFreeTexture(l_pRuns, 3, 1, 3, 0);
    EXPECT_EQ(CLumarinHolderBase::CountLive(), 0);

    EXPECT_EQ(CLumarinInterface::EngineLoadTexture("hi", &l_nWidth, &l_nHeight, &l_nBytes), nullptr);  // 16 bits
    void* l_pGrey = CLumarinInterface::EngineLoadTexture("grey", &l_nWidth, &l_nHeight, &l_nBytes);
    ASSERT_NE(l_pGrey, nullptr);
    EXPECT_EQ(l_nBytes, 1);
    CLumarinInterface::EngineFreeTexture(l_pGrey, 2, 1, 1, 0);
    EXPECT_EQ(CLumarinInterface::EngineLoadTexture("absent", &l_nWidth, &l_nHeight, &l_nBytes), nullptr);
    EXPECT_EQ(CLumarinHolderBase::CountLive(), 0);
}

// Layered textures combine both schemes: one shared holder per name, as with models, and a tag
// behind the pixels, as with targas. At 4 x 2 with 2 bytes per pixel the tag starts at offset 16.
TEST_F(LumarinInterface, LayeredTexturesAreSharedAndTaggedBehindTwoBytesPerPixel)
{
    WriteOverride({{"pmh0_head001.plt", Plt(4, 2)}});
    Start();
    int l_nWidth = 0, l_nHeight = 0, l_nValue = 0;
    uint8_t* l_pPixels =
        static_cast<uint8_t*>(CLumarinInterface::EngineLoadLayeredTexture("PMH0_Head001", &l_nWidth, &l_nHeight, &l_nValue));
    ASSERT_NE(l_pPixels, nullptr);
    EXPECT_EQ(l_nWidth, 4);
    EXPECT_EQ(l_nHeight, 2);
    EXPECT_EQ(l_nValue, 77);
    EXPECT_EQ(TagType(l_pPixels + 16 + 4), TAV_RESTYPE_PLT);
    // The second load returns the same pointer and adds a user to the one holder, so the count
    // stays 1 until the second free with the right size.
    EXPECT_EQ(CLumarinInterface::EngineLoadLayeredTexture("pmh0_head001", &l_nWidth, &l_nHeight, &l_nValue), l_pPixels);
    EXPECT_EQ(CLumarinInterface::GetLayeredTextureCount(), 1);
    CLumarinInterface::EngineFreeLayeredTexture(l_pPixels, 4, 3);  // wrong size: ignored
    CLumarinInterface::EngineFreeLayeredTexture(l_pPixels, 4, 2);
    EXPECT_EQ(CLumarinInterface::GetLayeredTextureCount(), 1);
    CLumarinInterface::EngineFreeLayeredTexture(l_pPixels, 4, 2);
    EXPECT_EQ(CLumarinInterface::GetLayeredTextureCount(), 0);
    EXPECT_EQ(CLumarinInterface::EngineLoadLayeredTexture("absent", &l_nWidth, &l_nHeight, &l_nValue), nullptr);
    EXPECT_EQ(CLumarinHolderBase::CountLive(), 0);
}

// The tag sits a fixed distance before the pixels, so here the size does not locate it. The
// compressed flag must still match the format, or the free has no effect.
TEST_F(LumarinInterface, CompressedAndSixteenBitTexturesAreTaggedInFrontOfTheirHeaders)
{
    WriteOverride({{"glass.dds", Dds(8, 4, 4, 'g')}, {"brick.4pc", FourPC(3, 1)}});
    Start();
    int l_nWidth = 0, l_nHeight = 0, l_nFourth = 0, l_nFifth = 0, l_nThird = 0;
    uint8_t l_nBytes = 0;
    uint8_t* l_pImage = static_cast<uint8_t*>(
        CLumarinInterface::EngineLoadCompressedTexture("glass", &l_nWidth, &l_nHeight, &l_nBytes, &l_nFourth, &l_nFifth));
    ASSERT_NE(l_pImage, nullptr);
    EXPECT_EQ(l_nWidth, 8);
    EXPECT_EQ(l_nHeight, 4);
    EXPECT_EQ(l_nBytes, 4);
    EXPECT_EQ(l_nFourth, 444);
    EXPECT_EQ(l_nFifth, 555);
    EXPECT_EQ(l_pImage[0], 'g');
    // The step back of 26 bytes is 20 bytes of header plus the 6-byte tag.
    EXPECT_EQ(TagType(l_pImage - 26), TAV_RESTYPE_DDS);
    CLumarinInterface::EngineFreeTexture(l_pImage, 8, 4, 4, 0);  // not as compressed: ignored
    EXPECT_EQ(CLumarinHolderBase::CountLive(), 1);
    CLumarinInterface::EngineFreeTexture(l_pImage, 8, 4, 4, 1);
    EXPECT_EQ(CLumarinHolderBase::CountLive(), 0);

    l_pImage = static_cast<uint8_t*>(CLumarinInterface::EngineLoad16BitTexture("brick", &l_nWidth, &l_nHeight, &l_nThird, &l_nFourth));
    ASSERT_NE(l_pImage, nullptr);
    EXPECT_EQ(l_nWidth, 3);
    EXPECT_EQ(l_nThird, 33);
    EXPECT_EQ(l_nFourth, 44);
    // This header is 16 bytes long, so with the 6-byte tag the step is 22.
    EXPECT_EQ(TagType(l_pImage - 22), TAV_RESTYPE_4PC);
    CLumarinInterface::EngineFreeTexture(l_pImage, 3, 1, 2, 1);  // as compressed: ignored
    EXPECT_EQ(CLumarinHolderBase::CountLive(), 1);
    CLumarinInterface::EngineFreeTexture(l_pImage, 3, 1, 2, 0);
    EXPECT_EQ(CLumarinHolderBase::CountLive(), 0);
}

// Size queries must not bring an image into memory or leave a holder behind, so the test ends by
// looking at the resource object itself.
TEST_F(LumarinInterface, TextureInfoReadsHeadersWithoutLoading)
{
    WriteOverride({{"wall.tga", Tga(3, 2, 32)}, {"glass.dds", Dds(8, 4, 3)}, {"brick.4pc", FourPC(5, 1)}});
    Start();
    int l_nWidth = 0, l_nHeight = 0, l_nDepth = 0, l_nFourth = 0, l_nFifth = 0;
    uint8_t l_nBytes = 0;
    ASSERT_EQ(CLumarinInterface::EngineGetTextureInfo("wall", &l_nWidth, &l_nHeight, &l_nDepth), 1);
    EXPECT_EQ(l_nWidth, 3);
    EXPECT_EQ(l_nHeight, 2);
    EXPECT_EQ(l_nDepth, 4);
    ASSERT_EQ(CLumarinInterface::EngineGetCompressedTextureInfo("glass", &l_nWidth, &l_nHeight, &l_nBytes, &l_nFourth, &l_nFifth), 1);
    EXPECT_EQ(l_nWidth, 8);
    EXPECT_EQ(l_nBytes, 3);
    EXPECT_EQ(l_nFifth, 555);
    ASSERT_EQ(CLumarinInterface::EngineGet16BitTextureInfo("brick", &l_nWidth, &l_nHeight, &l_nDepth, &l_nFourth), 1);
    EXPECT_EQ(l_nWidth, 5);
    EXPECT_EQ(l_nDepth, 33);
    EXPECT_EQ(CLumarinInterface::EngineGetTextureInfo("a_name_of_17_char", &l_nWidth, &l_nHeight, &l_nDepth), 0);
    EXPECT_EQ(CLumarinInterface::EngineGetTextureInfo("absent", &l_nWidth, &l_nHeight, &l_nDepth), 0);
    CResHelper<CResTGA, TAV_RESTYPE_TGA> l_watch;
    l_watch.SetResRef("wall");
    ASSERT_NE(l_watch.m_pRes, nullptr);
    EXPECT_FALSE(l_watch.m_pRes->IsLoaded());
    EXPECT_EQ(CLumarinHolderBase::CountLive(), 0);
}

// Slots run from 0 to 8, so 9 and -1 lie just outside. The width reported for rock tells which
// archive is in use: 1 for tpa, 2 for tpb.
TEST_F(LumarinInterface, TexturePacksFillNineSlots)
{
    WriteErf("tpa", {{"rock", TAV_RESTYPE_TGA, Tga(1, 1, 24)}});
    WriteErf("tpb", {{"rock", TAV_RESTYPE_TGA, Tga(2, 2, 24)}});
    Start();
    EXPECT_EQ(m_pInterface->SetTexturePack(9, "HAK:tpa"), 0);
    EXPECT_EQ(m_pInterface->SetTexturePack(-1, "HAK:tpa"), 0);
    ASSERT_EQ(m_pInterface->SetTexturePack(0, "HAK:tpa"), 1);
    EXPECT_EQ(m_pInterface->GetTexturePack(0), "HAK:tpa");
    int l_nWidth = 0, l_nHeight = 0, l_nDepth = 0;
    ASSERT_EQ(CLumarinInterface::EngineGetTextureInfo("rock", &l_nWidth, &l_nHeight, &l_nDepth), 1);
    EXPECT_EQ(l_nWidth, 1);

    ASSERT_EQ(m_pInterface->SetTexturePack(0, "HAK:tpb"), 1);
    ASSERT_EQ(CLumarinInterface::EngineGetTextureInfo("rock", &l_nWidth, &l_nHeight, &l_nDepth), 1);
    EXPECT_EQ(l_nWidth, 2);
    EXPECT_EQ(m_pInterface->SetTexturePack(8, "HAK:absent"), 0);
    EXPECT_TRUE(m_pInterface->GetTexturePack(8).IsEmpty());

    // An archive that can no longer be removed keeps its slot, and the call fails.
    ASSERT_EQ(ResMan().RemoveEncapsulatedResourceFile("HAK:tpb"), 1);
    EXPECT_EQ(m_pInterface->SetTexturePack(0, "HAK:tpa"), 0);
    EXPECT_EQ(m_pInterface->GetTexturePack(0), "HAK:tpb");
    // An empty name empties the slot and fails.
    ASSERT_EQ(m_pInterface->SetTexturePack(1, "HAK:tpa"), 1);
    EXPECT_EQ(m_pInterface->SetTexturePack(1, ""), 0);
    EXPECT_TRUE(m_pInterface->GetTexturePack(1).IsEmpty());
}

// The three loads stay unfreed on purpose. They make three live holders, and the destructor has to
// release them all.
TEST_F(LumarinInterface, DestroyingItGivesBackEveryHolderTheEngineKept)
{
    WriteOverride({{"chair01.mdl", "model"}, {"skin.plt", Plt(1, 1)}, {"wall.tga", Tga(1, 1, 24)}});
    Start();
    int l_nSize = 0, l_nWidth = 0, l_nHeight = 0, l_nValue = 0;
    ASSERT_NE(CLumarinInterface::EngineLoadResource("chair01", "mdl", &l_nSize), nullptr);
    ASSERT_NE(CLumarinInterface::EngineLoadLayeredTexture("skin", &l_nWidth, &l_nHeight, &l_nValue), nullptr);
    ASSERT_NE(CLumarinInterface::EngineLoadTexture("wall", &l_nWidth, &l_nHeight, &l_nValue), nullptr);
    CRes* l_pModelRes = CLumarinInterface::FindModel("chair01")->m_pRes;
    CResHelper<CResMDL, TAV_RESTYPE_MDL> l_watch;  // keeps the resource object to look at
    l_watch.SetResRef("chair01");
    // The watching helper adds no demand of its own, so this 1 is the engine's load and must fall
    // to 0 with the interface.
    EXPECT_EQ(l_pModelRes->GetDemands(), 1);
    EXPECT_EQ(CLumarinHolderBase::CountLive(), 3);
    m_pInterface.reset();
    EXPECT_EQ(CLumarinHolderBase::CountLive(), 0);
    EXPECT_EQ(CLumarinInterface::GetModelCount(), 0);
    EXPECT_EQ(CLumarinInterface::GetLayeredTextureCount(), 0);
    EXPECT_EQ(l_pModelRes->GetDemands(), 0);
}

}  // namespace lumarin_test
