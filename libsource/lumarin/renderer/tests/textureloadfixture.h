// The fixture of the texture load and upload tests: a scratch installation, the engine's own
// readers, no capabilities and no driver unless a test asks for them, and every texture released.
#pragma once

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
inline Bytes Ramp(size_t a_nCount, int a_nStep = 7)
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

// The texts of the calls of one function.
inline std::vector<std::string> Texts(const std::vector<qdv::test::GLCall>& a_calls)
{
    std::vector<std::string> l_texts;
    for (const qdv::test::GLCall& l_call : a_calls) {
        l_texts.push_back(l_call.m_sText);
    }
    return l_texts;
}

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

}  // namespace textureload_test
