// The client area load tests that draw: an offscreen GL context the engine draws into, an empty
// sun model and a tile model per tile of the generated tileset, and a camera looking straight
// down on the loaded area.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "arealoadfixture.h"
#include "lumarin/camera.h"
#include "lumarin/engineswitches.h"
#include "lumarin/glbackends.h"
#include "lumarin/glcaps.h"
#include "lumarin/lumhost.h"
#include "lumarin/maxtree.h"
#include "lumarin/scene.h"
#include "platform/gldispatch.h"
#include "testsupport/generatedtileset.h"
#include "testsupport/offscreengl.h"

namespace qdv::test {

class AreaPictureFixture : public AreaLoadFixture {
public:
    AreaPictureFixture(const char* a_pTileSet, int a_nSize, const char* a_pCamera)
        : AreaLoadFixture(a_pTileSet), m_sTileSet(a_pTileSet), m_nSize(a_nSize), m_context(a_nSize, a_nSize),
          m_camera(a_pCamera)
    {
    }

    // The engine set up for the context as the client sets it up; the sun carries no geometry of
    // its own, and tile i of the tileset gets the model a_fnModel writes for its name and index.
    void PrepareEngine(const std::function<std::string(const std::string&, int)>& a_fnModel)
    {
        ASSERT_TRUE(m_context.IsReady()) << m_context.Error();
        ResetGLCapabilities();
        ResetEngineSwitches();
        DetectGLExtensions();
        ConnectGLBackends();
        SetLumHostKind(LumHostKind::kClient);
        ASSERT_TRUE(m_install.WriteFile("gidy_sun.mdl",
                                        "newmodel gidy_sun\nbeginmodelgeom gidy_sun\nnode dummy "
                                        "gidy_sun\n parent NULL\nendnode\nendmodelgeom gidy_sun\n"
                                        "donemodel gidy_sun\n"));
        for (int i = 0; i < kGeneratedTileCount; ++i) {
            const std::string l_sModel = GeneratedTileModel(m_sTileSet.c_str(), i);
            ASSERT_TRUE(m_install.WriteFile(l_sModel + ".mdl", a_fnModel(l_sModel, i)));
        }
    }
    void TearDown() override
    {
        m_camera.SetScene(nullptr);
        Area().UnloadArea();
        while (GetModelRegistry().Num() > 0) {
            MaxTree::Delete(GetModelRegistry()[0]);
        }
        SetLumHostKind(LumHostKind::kEditor);
        DisconnectGLBackends();
        ResetGLCapabilities();
        ResetEngineSwitches();
    }
    // The loaded area seen from (10, 10, a_fHeight) straight down over black, RGBA with the bottom
    // row first.
    std::vector<uint8_t> RenderFromAbove(float a_fHeight)
    {
        Scene* l_pScene = Area().GetLoadedScene();
        EXPECT_NE(l_pScene, nullptr);
        m_camera.SetScene(l_pScene);
        m_camera.SetFieldOfView(90.0f);
        m_camera.SetNearFar(0.5f, 100.0f);
        m_camera.SetViewport(0, 0, m_nSize, m_nSize);
        m_camera.SetPosition(10.0f, 10.0f, a_fHeight);
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glViewport(0, 0, m_nSize, m_nSize);
        r_gl.glDisable(GL_DITHER);
        r_gl.glEnable(GL_DEPTH_TEST);
        r_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        r_gl.glClearDepth(1.0);
        r_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_camera.Render();
        r_gl.glFinish();
        std::vector<uint8_t> l_pixels(static_cast<size_t>(m_nSize * m_nSize * 4));
        r_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        r_gl.glReadPixels(0, 0, m_nSize, m_nSize, GL_RGBA, GL_UNSIGNED_BYTE, l_pixels.data());
        return l_pixels;
    }

    std::string m_sTileSet;
    int m_nSize;
    OffscreenGL m_context;
    Camera m_camera;
};

}  // namespace qdv::test
