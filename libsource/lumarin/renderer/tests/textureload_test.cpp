// Reading texture images through the loader table and uploading them: what reaches GL (recorder)
// and what GL then holds (offscreen context).
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lumarin/enginehooks.h"
#include "lumarin/glcaps.h"
#include "lumarin/imageops.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/lumhost.h"
#include "lumarin/texture.h"
#include "lumarin/textureupload.h"
#include "testsupport/glrecorder.h"
#include "testsupport/imagewriters.h"
#include "testsupport/offscreengl.h"
#include "testsupport/tempinstall.h"

namespace textureload_test {

using Bytes = std::vector<uint8_t>;
using qdv::test::CompressedImage;
using qdv::test::GLCall;
using qdv::test::PackedImage;
using qdv::test::TargaImage;

constexpr const char* kCompression = "GL_ARB_texture_compression GL_EXT_texture_compression_s3tc";
constexpr const char* kCubeMaps = "GL_ARB_multitexture GL_EXT_texture_cube_map";
constexpr const char* kGenerateMipmap = "GL_SGIS_generate_mipmap";
constexpr const char* kNVShaderPath =
    "GL_EXT_bgra GL_ARB_multitexture GL_NV_register_combiners GL_EXT_texture_cube_map GL_NV_vertex_program";

// Bytes 0, 1, 2 ... scaled so that neighbours differ.
Bytes Ramp(size_t a_nCount, int a_nStep = 7)
{
    Bytes l_bytes(a_nCount);
    for (size_t i = 0; i < a_nCount; ++i) {
        l_bytes[i] = static_cast<uint8_t>(i * static_cast<size_t>(a_nStep) + 3);
    }
    return l_bytes;
}

class TextureLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedHooks = g_engineHooks;
        g_engineHooks = EngineHooks();
        m_sSavedLog = GetLumErrorLogPath();
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        ResetGLCapabilities();
        SetLumHostKind(LumHostKind::kEditor);
        m_nRegistered = GetTextureRegistry().Num();
        // No driver behind the recorder: a context of an earlier test is gone.
        m_savedDriver = qdv::gl::DriverDispatch();
        qdv::gl::DriverDispatch() = qdv::gl::Dispatch();
    }
    void TearDown() override
    {
        for (CLumTexture* l_pHandle : m_handles) {
            CLumTexture::Release(l_pHandle);
        }
        EXPECT_EQ(GetTextureRegistry().Num(), m_nRegistered);
        ResetGLCapabilities();
        SetLumHostKind(LumHostKind::kEditor);
        SetLumErrorLogPath(m_sSavedLog);
        g_engineHooks = m_savedHooks;
        qdv::gl::DriverDispatch() = m_savedDriver;
    }
    void Write(const std::string& a_sName, const std::string& a_bytes)
    {
        ASSERT_TRUE(m_install.WriteFile(a_sName, a_bytes));
    }
    // Capability detection over a fake extension string, through the recorder when one is active.
    // Detection loads the driver's entries again; without a context of the test's own they go.
    void Detect(const std::string& a_sExtensions)
    {
        if (qdv::test::GLRecorder* l_pActive = qdv::test::GLRecorder::Active()) {
            l_pActive->SetString(GL_EXTENSIONS, a_sExtensions);
            DetectGLExtensions();
        } else {
            qdv::test::GLRecorder l_recorder;
            l_recorder.SetString(GL_EXTENSIONS, a_sExtensions);
            DetectGLExtensions();
        }
        if (!m_bOwnContext) {
            qdv::gl::DriverDispatch() = qdv::gl::Dispatch();
        }
    }
    // The basic texture of a new handle on the name (its texture-info file written first when given).
    CLumTextureBasic* Make(const char* a_pName, const std::string& a_sTextureInfo = "")
    {
        if (!a_sTextureInfo.empty()) {
            m_install.WriteFile(std::string(a_pName) + ".txi", a_sTextureInfo);
        }
        CLumTexture* l_pHandle = GetTexture(a_pName, nullptr);
        if (l_pHandle == nullptr) {
            return nullptr;
        }
        m_handles.push_back(l_pHandle);
        return l_pHandle->Basic();
    }
    std::string ErrorLog() const { return m_install.ReadFile("LM_ERROR.LOG"); }

    qdv::test::TempInstall m_install;
    EngineHooks m_savedHooks;
    qdv::gl::Dispatch m_savedDriver;
    std::string m_sSavedLog;
    int32_t m_nRegistered = 0;
    std::vector<CLumTexture*> m_handles;
    bool m_bOwnContext = false;
};

// --- reading ---------------------------------------------------------------------------------

struct ReadCase {
    const char* m_pName;
    const char* m_pExtensions;
    bool m_bAllowCompressed;
    int32_t m_nWidth, m_nHeight, m_nBytesPerPixel, m_nCompressedSize;
    int m_nFormat;  // -1: left as it was
    float m_fAlphaMean;
};

void PrintTo(const ReadCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

TEST_F(TextureLoadTest, ReadingTakesTheFirstLoaderThatHasTheImage)
{
    Write("dxt1.dds", CompressedImage(8, 4, 3, Ramp(8 * 4 * 4), 0.25f));
    Write("dxt5.dds", CompressedImage(4, 4, 4, Ramp(64), -1.0f));
    Write("dxt5.4pc", PackedImage(2, 2, std::bit_cast<uint32_t>(0.5f), 9, {1, 2, 3, 4}));
    Write("grey.tga", TargaImage(2, 1, 1, {5, 6}));
    Write("rgb.tga", TargaImage(1, 1, 3, {1, 2, 3}));
    Write("rgba.tga", TargaImage(1, 1, 4, {1, 2, 3, 4}));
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
        ResetGLCapabilities();
        Detect(c.m_pExtensions);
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
    int32_t w = 0, h = 0, b = 0, l_nSize = 5;
    uint8_t l_nFormat = 0;
    float l_fAlpha = 0.0f;
    EXPECT_EQ(ReadTextureImage("none", &w, &h, &b, &l_nSize, &l_nFormat, &l_fAlpha, true), nullptr);
    EXPECT_EQ(l_nSize, 0);
    // Content names are plain names: nothing outside the installation folder is read.
    ASSERT_TRUE(m_install.MakeDir("sub"));
    Write("sub/rgb.tga", TargaImage(1, 1, 3, {1, 2, 3}));
    EXPECT_EQ(ReadTextureImage("sub/rgb", &w, &h, &b, &l_nSize, &l_nFormat, &l_fAlpha, true), nullptr);
}

TEST_F(TextureLoadTest, ACompressedImageOfAnotherDepthIsLoggedInTheEditorAndUsedAsItCame)
{
    Detect(kCompression);
    std::string l_file = CompressedImage(4, 4, 3, Ramp(64), 1.0f);
    l_file[8] = 5;  // bytes per pixel
    Write("odd.dds", l_file);
    for (LumHostKind l_eKind : {LumHostKind::kClient, LumHostKind::kEditor}) {
        SetLumHostKind(l_eKind);
        int32_t w = 0, h = 0, b = 0, l_nSize = 0;
        uint8_t l_nFormat = 42;
        float l_fAlpha = 0.0f;
        uint8_t* l_pData = ReadTextureImage("odd", &w, &h, &b, &l_nSize, &l_nFormat, &l_fAlpha, true);
        ASSERT_NE(l_pData, nullptr);
        EXPECT_EQ(b, 5);
        EXPECT_EQ(l_nSize, 8);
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
int s_nOut = 0;
int s_nBack = 0;
int s_nFirstByteBack = -1;
void* Load(const char*, int* r_pWidth, int* r_pHeight, int* r_pBytesPerPixel)
{
    *r_pWidth = 2;
    *r_pHeight = 2;
    *r_pBytesPerPixel = 4;
    ++s_nOut;
    return new uint8_t[16]{64, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255};
}
void Free(void* a_pData, int, int, int, int)
{
    ++s_nBack;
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
    l_pTexture->Load();
    EXPECT_EQ(host::s_nOut, 1);
    EXPECT_EQ(host::s_nBack, 1);
    EXPECT_EQ(l_pTexture->m_pPixels, nullptr);
    EXPECT_FLOAT_EQ(l_pTexture->m_fAlphaMean, 0.5f);
    EXPECT_FALSE(l_pTexture->m_bMissing);

    // Gamma corrects a copy: the loader's bytes are its own.
    CLumTextureBasic* l_pBright = Make("bright", "gamma 2.0\n");
    l_pBright->LoadImageData();
    EXPECT_EQ(host::s_nBack, 2);
    EXPECT_EQ(host::s_nFirstByteBack, 64);
    EXPECT_FALSE(l_pBright->m_bLoaderOwned);
    ASSERT_NE(l_pBright->m_pPixels, nullptr);
    EXPECT_EQ(l_pBright->m_pPixels[0], 127);
    l_pBright->ReleasePixels();
    EXPECT_EQ(host::s_nBack, 2);
}

// --- loading -----------------------------------------------------------------------------------

TEST_F(TextureLoadTest, AMissingImageMarksTheTextureMissingUnlessAControllerDrawsIntoASubstitute)
{
    qdv::test::GLRecorder l_recorder;
    CLumTextureBasic* l_pMissing = Make("nothing_here");
    l_pMissing->Load();
    EXPECT_TRUE(l_pMissing->m_bMissing);
    EXPECT_TRUE(l_pMissing->m_bLoaded);
    EXPECT_EQ(l_pMissing->m_pGLNames, nullptr);
    EXPECT_TRUE(l_recorder.CallsOf("glTexImage2D").empty());

    CLumTextureBasic* l_pWater = Make("water_here", "proceduretype water\ndefaultwidth 4\ndefaultheight 8\n");
    ASSERT_NE(l_pWater->m_pController, nullptr);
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
    EXPECT_EQ(l_recorder.CallsOf("gluBuild2DMipmaps")[0].m_sText, "gluBuild2DMipmaps(3553, 4, 4, 8, 6408, 5121, ptr)");
}

TEST_F(TextureLoadTest, AlphaMeanIsComputedOnlyWhenItIsUnset)
{
    qdv::test::GLRecorder l_recorder;
    Bytes l_pixels(4 * 4 * 4, 9);
    for (size_t i = 3; i < l_pixels.size(); i += 8) {
        l_pixels[i] = 255;
        l_pixels[i + 4] = 0;
    }
    Write("half.tga", TargaImage(4, 4, 4, l_pixels));
    Write("kept.tga", TargaImage(4, 4, 4, l_pixels));
    Write("rgb.tga", TargaImage(1, 1, 3, {1, 2, 3}));
    CLumTextureBasic* l_pHalf = Make("half");
    CLumTextureBasic* l_pKept = Make("kept", "alphamean 0.75\n");
    CLumTextureBasic* l_pRgb = Make("rgb");
    for (CLumTextureBasic* l_pTexture : {l_pHalf, l_pKept, l_pRgb}) {
        l_pTexture->Load();
    }
    EXPECT_FLOAT_EQ(l_pHalf->m_fAlphaMean, 0.5f);
    EXPECT_FLOAT_EQ(l_pKept->m_fAlphaMean, 0.75f);
    EXPECT_FLOAT_EQ(l_pRgb->m_fAlphaMean, 1.0f);
}

// --- upload ------------------------------------------------------------------------------------

// The arguments of the calls of one function, each as its text.
std::vector<std::string> Texts(const std::vector<GLCall>& a_calls)
{
    std::vector<std::string> l_texts;
    for (const GLCall& l_call : a_calls) {
        l_texts.push_back(l_call.m_sText);
    }
    return l_texts;
}

TEST_F(TextureLoadTest, CompressedImagesGoUpWithTheirOwnLevels)
{
    qdv::test::GLRecorder l_recorder;
    Detect(kCompression);
    Write("chain.dds", CompressedImage(8, 4, 4, Ramp(8 * 4 * 4), 1.0f));
    Write("flat.dds", CompressedImage(5, 2, 3, Ramp(5 * 2 * 4), 1.0f));
    CLumTextureBasic* l_pChain = Make("chain", "clamp 3\n");
    l_pChain->Load();
    EXPECT_EQ(Texts(l_recorder.CallsOf("glCompressedTexImage2DARB")),
              (std::vector<std::string>{"glCompressedTexImage2DARB(3553, 0, 33779, 8, 4, 0, 32, ptr)",
                                        "glCompressedTexImage2DARB(3553, 1, 33779, 4, 2, 0, 16, ptr)",
                                        "glCompressedTexImage2DARB(3553, 2, 33779, 2, 1, 0, 16, ptr)",
                                        "glCompressedTexImage2DARB(3553, 3, 33779, 1, 1, 0, 16, ptr)"}));
    EXPECT_FLOAT_EQ(l_pChain->m_fAlphaMean, 1.0f);
    EXPECT_EQ(Texts(l_recorder.CallsOf("glTexParameteri")),
              (std::vector<std::string>{"glTexParameteri(3553, 10242, 10496)", "glTexParameteri(3553, 10243, 10496)",
                                        "glTexParameteri(3553, 10240, 9729)", "glTexParameteri(3553, 10241, 9987)"}));
    l_recorder.Clear();
    CLumTextureBasic* l_pFlat = Make("flat", "mipmap 0\nfilter 0\n");
    l_pFlat->Load();
    EXPECT_EQ(Texts(l_recorder.CallsOf("glCompressedTexImage2DARB")),
              (std::vector<std::string>{"glCompressedTexImage2DARB(3553, 0, 33776, 5, 2, 0, 16, ptr)"}));
    EXPECT_EQ(Texts(l_recorder.CallsOf("glTexParameteri")),
              (std::vector<std::string>{"glTexParameteri(3553, 10242, 10497)", "glTexParameteri(3553, 10243, 10497)",
                                        "glTexParameteri(3553, 10240, 9728)", "glTexParameteri(3553, 10241, 9728)"}));
}

// Which GL call carries each level of a mipmapped plain image.
struct MipCase {
    const char* m_pName;
    const char* m_pExtensions;
    LumHostKind m_eHost;
    bool m_bPacked;
    std::vector<std::string> m_calls;
};

void PrintTo(const MipCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

TEST_F(TextureLoadTest, MipmappedImagesGetTheirLevelsFromGLFromGLUOrFromTheEngine)
{
    Write("packed.4pc", PackedImage(4, 2, std::bit_cast<uint32_t>(-1.0f), 9, {0xFFFF, 0, 0xF0F0, 0x0F0F, 1, 2, 3, 4}));
    Write("plain.tga", TargaImage(4, 2, 3, Ramp(24)));
    const MipCase l_aCases[] = {
        {"packed without generation: the engine's chain, 4444 at every level", "", LumHostKind::kEditor, true,
         {"glTexImage2D(3553, 0, 4, 4, 4, 0, 6408, 32819, ptr)", "glTexImage2D(3553, 1, 4, 2, 2, 0, 6408, 32819, ptr)",
          "glTexImage2D(3553, 2, 4, 1, 1, 0, 6408, 32819, ptr)"}},
        {"plain without generation: GLU", "", LumHostKind::kEditor, false,
         {"gluBuild2DMipmaps(3553, 3, 4, 2, 6407, 5121, ptr)"}},
        {"packed with generation", kGenerateMipmap, LumHostKind::kEditor, true,
         {"glTexParameteri(3553, 33169, 1)", "glTexImage2D(3553, 0, 4, 4, 2, 0, 6408, 32819, ptr)"}},
        {"client on the fragment-shader path: no generation", "GL_SGIS_generate_mipmap GL_ATI_fragment_shader",
         LumHostKind::kClient, false, {"gluBuild2DMipmaps(3553, 3, 4, 2, 6407, 5121, ptr)"}},
    };
    for (const MipCase& c : l_aCases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        qdv::test::GLRecorder l_recorder;
        ResetGLCapabilities();
        SetLumHostKind(c.m_eHost);
        Detect(c.m_pExtensions);
        CLumTextureBasic* l_pTexture = Make(c.m_bPacked ? "packed" : "plain");
        l_recorder.Clear();
        l_pTexture->Unload();
        l_pTexture->Load();
        std::vector<std::string> l_uploads;
        for (const GLCall& l_call : l_recorder.Calls()) {
            if (l_call.m_sName == "glTexImage2D" || l_call.m_sName == "gluBuild2DMipmaps" ||
                (l_call.m_sName == "glTexParameteri" && l_call.m_args[1] == GL_GENERATE_MIPMAP_SGIS)) {
                l_uploads.push_back(l_call.m_sText);
            }
        }
        EXPECT_EQ(l_uploads, c.m_calls);
    }
}

TEST_F(TextureLoadTest, UpdatesReuseTheNamesAsSubImagesAndAStandInBufferLeavesNoPixels)
{
    qdv::test::GLRecorder l_recorder;
    Write("anim.tga", TargaImage(2, 2, 4, Ramp(16)));
    CLumTextureBasic* l_pTexture = Make("anim", "mipmap 0\n");
    l_pTexture->Load();
    ASSERT_NE(l_pTexture->m_pGLNames, nullptr);
    const int32_t l_nName = l_pTexture->m_nCurrentGLName;
    EXPECT_EQ(l_nName, 2);
    ASSERT_EQ(l_recorder.CallsOf("glTexImage2D").size(), 1u);
    EXPECT_EQ(l_recorder.CallsOf("glTexImage2D")[0].m_sText, "glTexImage2D(3553, 0, 4, 2, 2, 0, 6408, 5121, ptr)");
    l_recorder.Clear();

    Bytes l_frame(16, 1);
    EXPECT_EQ(m_handles.front()->UploadPixels(true, l_frame.data()), l_nName);
    EXPECT_EQ(l_pTexture->m_pPixels, nullptr);
    EXPECT_TRUE(l_recorder.CallsOf("glTexImage2D").empty());
    EXPECT_EQ(Texts(l_recorder.CallsOf("glTexSubImage2D")),
              (std::vector<std::string>{"glTexSubImage2D(3553, 0, 0, 0, 2, 2, 6408, 5121, ptr)"}));
    EXPECT_EQ(l_recorder.CallsOf("glBindTexture").front().m_sText, "glBindTexture(3553, 2)");
    // Without pixels or a stand-in there is nothing to upload, and no current name.
    EXPECT_EQ(m_handles.front()->UploadPixels(false, nullptr), 0);
    EXPECT_EQ(l_pTexture->m_nCurrentGLName, 0);
}

// --- offscreen ---------------------------------------------------------------------------------

class TextureOffscreenTest : public TextureLoadTest {
protected:
    void SetUp() override
    {
        TextureLoadTest::SetUp();
        m_bOwnContext = true;
        m_pContext = std::make_unique<qdv::test::OffscreenGL>(32, 32);
        ASSERT_TRUE(m_pContext->IsReady()) << m_pContext->Error();
    }
    void TearDown() override
    {
        // Textures go before their context.
        for (CLumTexture* l_pHandle : m_handles) {
            CLumTexture::Release(l_pHandle);
        }
        m_handles.clear();
        m_pRecorder.reset();
        m_pContext.reset();
        TextureLoadTest::TearDown();
    }
    // The driver's capabilities, as far as the test allows them.
    void DetectOver(const std::string& a_sExtensions)
    {
        m_pRecorder = std::make_unique<qdv::test::GLRecorder>();
        Detect(a_sExtensions);
    }
    // Level 0 of the texture bound on the target, as RGBA bytes.
    static Bytes ReadBack(GLenum a_nTarget, int32_t a_nWidth, int32_t a_nHeight)
    {
        qdv::gl::Dispatch& l_gl = qdv::gl::DriverDispatch();
        Bytes l_bytes(size_t(a_nWidth) * size_t(a_nHeight) * 4);
        l_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        l_gl.glGetTexImage(a_nTarget, 0, GL_RGBA, GL_UNSIGNED_BYTE, l_bytes.data());
        return l_bytes;
    }
    static GLint LevelSize(GLenum a_nTarget, GLenum a_nWhich)
    {
        GLint l_nValue = 0;
        qdv::gl::DriverDispatch().glGetTexLevelParameteriv(a_nTarget, 0, a_nWhich, &l_nValue);
        return l_nValue;
    }

    std::unique_ptr<qdv::test::OffscreenGL> m_pContext;
    std::unique_ptr<qdv::test::GLRecorder> m_pRecorder;
};

TEST_F(TextureOffscreenTest, TilesGetANameEachHoldingTheirPartOfTheImage)
{
    DetectOver(kGenerateMipmap);
    const Bytes l_pixels = Ramp(8 * 6 * 4, 5);
    Write("tiles.tga", TargaImage(8, 6, 4, l_pixels));
    CLumTextureBasic* l_pTexture = Make("tiles", "numx 2\nnumy 2\n");
    l_pTexture->Load();
    ASSERT_NE(l_pTexture->m_pGLNames, nullptr);
    for (int32_t t = 0; t < 4; ++t) {
        SCOPED_TRACE(t);
        m_handles.front()->SelectTile(t);
        EXPECT_EQ(GetTextureGLName(m_handles.front()), l_pTexture->m_pGLNames[t]);
        m_handles.front()->Bind();
        EXPECT_EQ(LevelSize(GL_TEXTURE_2D, GL_TEXTURE_WIDTH), 4);
        EXPECT_EQ(LevelSize(GL_TEXTURE_2D, GL_TEXTURE_HEIGHT), 3);
        uint8_t* l_pTile = CopyRect(l_pixels.data(), 8, 6, 4, (t % 2) * 4, (t / 2) * 3, 4, 3);
        EXPECT_EQ(ReadBack(GL_TEXTURE_2D, 4, 3), Bytes(l_pTile, l_pTile + 48));
        delete[] l_pTile;
    }
    std::set<int32_t> l_names(l_pTexture->m_pGLNames, l_pTexture->m_pGLNames + 4);
    EXPECT_EQ(l_names.size(), 4u);
}

}  // namespace textureload_test
